#pragma once
// The latest frame of each input of one capture session, written by its worker
// thread and read by the user-interface thread, which may wait a little for a
// fresh one.
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QWaitCondition>

namespace zvideo {

struct HeldFrame {
    QImage image;
    quint64 serial = 0;   // 0 for no frame yet
    qint64 takenMs = 0;   // on the monotonic clock of FrameStore::now()
    bool isValid() const { return serial != 0; }
};

class FrameStore {
public:
    void put(int input, const QImage &image);
    // Input -1 stands for whichever input gave the newest frame.
    HeldFrame latest(int input) const;
    // The latest frame of the input once one newer than `afterSerial` came, or
    // when timeoutMs passed, whichever is first.
    HeldFrame waitNewer(int input, quint64 afterSerial, int timeoutMs) const;
    static qint64 now();

private:
    HeldFrame latestLocked(int input) const;

    mutable QMutex m_mutex;
    mutable QWaitCondition m_arrived;
    QHash<int, HeldFrame> m_frames;
    HeldFrame m_newest;
    quint64 m_serial = 0;
};

} // namespace zvideo
