#pragma once
// Small helpers shared by the camera suites: synthetic devices by name, waiting
// for pictures, and telling which input of a synthetic device a picture shows.
#include "platform/video/cameraview.h"
#include "platform/video/synthetic.h"
#include <QSignalSpy>
#include <QTest>

namespace videotest {

inline const QString Webcam1 = QStringLiteral("Synthetic Webcam 1");
inline const QString Webcam2 = QStringLiteral("Synthetic Webcam 2");
inline const QString Card = QStringLiteral("Synthetic Capture Card");
inline const QString Broken = QStringLiteral("Synthetic Broken Camera");

inline void enableSyntheticCameras()
{
    qputenv("ZELMORA_SYNTHETIC_CAMERAS", "1");
}

inline int position(const QString &deviceName)
{
    return int(zvideo::VideoDeviceList().indexOf(deviceName));
}

// Waits until the view shows a picture for which `accept` holds.
template <typename Accept>
bool waitForFrame(zvideo::CameraView *view, Accept accept, int timeoutMs = 3000)
{
    return QTest::qWaitFor([&] { return !view->currentFrame().isNull() && accept(view->currentFrame()); },
                           timeoutMs);
}

inline bool waitForFrame(zvideo::CameraView *view, int timeoutMs = 3000)
{
    return waitForFrame(view, [](const QImage &) { return true; }, timeoutMs);
}

// The input whose colour fills the left edge of `area` (the whole picture by
// default), or -1 when none does.
inline int inputShown(const QImage &image, QRect area = QRect())
{
    if (area.isNull())
        area = image.rect();
    const QColor c = image.pixelColor(area.left() + 2, area.center().y());
    for (int input = 0; input < 4; ++input) {
        const QColor want = zvideo::synthetic::inputColour(input);
        if (qAbs(c.red() - want.red()) < 12 && qAbs(c.green() - want.green()) < 12
            && qAbs(c.blue() - want.blue()) < 12)
            return input;
    }
    return -1;
}

inline QRect mosaicCell(const QImage &mosaic, int cell)
{
    const int w = mosaic.width() / 2, h = mosaic.height() / 2;
    return QRect((cell % 2) * w, (cell / 2) * h, w, h);
}

} // namespace videotest
