/*
 * Runs one device's capture on a worker thread: start() launches run(), which opens a FrameSource
 * and reports success or failure through the callbacks. It then grabs frames in turn from the
 * configured inputs into the store until stop() raises the flag and joins the thread.
 */
#include "capturesession.h"

namespace zvideo {

CaptureSession::CaptureSession(const DeviceDescription &device, const StreamConfig &config, Callbacks callbacks)
    : m_device(device), m_config(config), m_callbacks(std::move(callbacks))
{
}

CaptureSession::~CaptureSession()
{
    stop();
}

void CaptureSession::start()
{
    // A second start while a worker exists is ignored, so a session has at most one worker.
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->setObjectName(QStringLiteral("capture ") + m_device.name);
    m_thread->start();
}

void CaptureSession::stop()
{
    if (!m_thread)
        return;
    // The flag is only checked between grabs, so wait() returns once the current grab ends.
    m_stop.store(true);
    m_thread->wait();
    m_thread.reset();
}

void CaptureSession::run()
{
    QString error;
    std::unique_ptr<FrameSource> source = makeFrameSource(m_device);
    if (!source->open(m_config, &error)) {
        m_callbacks.failed(error);
        return;
    }
    // Stored before started(), so a caller reacting to started() reads the device's interval
    // rather than the default 33.
    m_frameInterval.store(source->frameIntervalMs());
    m_callbacks.started();

    for (qsizetype next = 0; !m_stop.load();) {
        const int input = m_config.inputs[next];
        QImage frame;
        switch (source->grab(input, &frame, &error)) {
        case GrabResult::Timeout:
            // A timeout retries the same input; next advances only after a frame arrives.
            continue;
        case GrabResult::Error:
            m_callbacks.failed(error);
            return;
        case GrabResult::Frame:
            break;
        }
        m_store.put(input, frame);
        // With inputs {2, 0}, next runs 0, 1, 0, ..., grabbing input 2, then 0, then 2.
        next = (next + 1) % m_config.inputs.size();
        // exchange() returns the old flag, so only the first frame after acknowledgeFrames()
        // raises framesReady.
        if (!m_notifyPending.exchange(true))
            m_callbacks.framesReady();
    }
}

} // namespace zvideo
