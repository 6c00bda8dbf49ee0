// The console with four synthetic cameras running, as a doorman sees it on an
// X display: first the four cells, then camera 2 enlarged to the whole camera
// area. scripts/camera-screenshots.sh runs it under Xvfb and takes each
// picture of the whole screen when this program says it is ready.
#include "consolesite.h"

#include "console/principal.h"
#include "data/sharedstate.h"
#include "platform/video/cameraview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>


int cameraScene(const QString &out)
{
    QTemporaryDir photos;
    // The capture card's four inputs as the four cameras, 640x480.
    ConsoleSite site(QStringLiteral("sqlite"), sampleVisitors(), true,
                     cardCamerasSettings(photos.path()));
    if (!site.startCameras())
        return 3;
    TFrmPrincipal *w = FrmPrincipal;
    if (!pictureTaken(out, QStringLiteral("console-cameras")))
        return 4;
    QTest::mouseClick(w->Camera2, Qt::LeftButton);
    if (!pictureTaken(out, QStringLiteral("console-camera2-enlarged")))
        return 4;
    return 0;
}
