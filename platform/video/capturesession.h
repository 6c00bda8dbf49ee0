#pragma once
// One running capture of one device on a worker thread of its own. The worker
// opens the device, then reads frames (cycling the inputs asked for) into the
// frame store. What it has to tell goes through the callbacks, which run on
// the worker thread: the caller posts them on to its own thread.
#include "devices.h"
#include "framestore.h"
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

namespace zvideo {

class CaptureSession {
public:
    struct Callbacks {
        std::function<void()> started;
        std::function<void(const QString &error)> failed; // open failed or the device was lost
        std::function<void()> framesReady;                // coalesced: see acknowledgeFrames()
    };

    CaptureSession(const DeviceDescription &device, const StreamConfig &config, Callbacks callbacks);
    ~CaptureSession(); // stops and waits for the worker

    void start();
    void stop();

    // Lets the next frame notify again; until then new frames only land in the store.
    void acknowledgeFrames() { m_notifyPending.store(false); }

    const FrameStore &store() const { return m_store; }
    const DeviceDescription &device() const { return m_device; }
    const StreamConfig &config() const { return m_config; }
    int frameIntervalMs() const { return m_frameInterval.load(); }

private:
    void run();

    DeviceDescription m_device;
    StreamConfig m_config;
    Callbacks m_callbacks;
    FrameStore m_store;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_notifyPending{false};
    std::atomic<int> m_frameInterval{33};
};

} // namespace zvideo
