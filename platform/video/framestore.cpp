/*
 * Keeps, under one mutex, the newest frame of each input and the newest frame overall. Frames are
 * numbered with a rising serial, so a reader can wait on the condition for one newer than the one
 * it holds.
 */
#include "framestore.h"
#include <QDeadlineTimer>
#include <QElapsedTimer>

namespace zvideo {

qint64 FrameStore::now()
{
    // The clock starts on the first call, so every store's times count from the same moment.
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

void FrameStore::put(int input, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    HeldFrame f{image, ++m_serial, now()};
    m_frames.insert(input, f);
    m_newest = f;
    // Every waiter wakes, whatever input it watches, and rechecks its own.
    m_arrived.wakeAll();
}

HeldFrame FrameStore::latestLocked(int input) const
{
    return input < 0 ? m_newest : m_frames.value(input);
}

HeldFrame FrameStore::latest(int input) const
{
    QMutexLocker lock(&m_mutex);
    return latestLocked(input);
}

HeldFrame FrameStore::waitNewer(int input, quint64 afterSerial, int timeoutMs) const
{
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(timeoutMs);
    // The loop covers wakes caused by other inputs. On timeout it returns whatever is held,
    // possibly the invalid frame with serial 0.
    while (latestLocked(input).serial <= afterSerial) {
        if (!m_arrived.wait(&m_mutex, deadline))
            break;
    }
    return latestLocked(input);
}

} // namespace zvideo
