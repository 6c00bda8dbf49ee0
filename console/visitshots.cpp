// Pictures of the running cameras stored after every save of a visit: entry
// shots while the visit has no exit time, exit shots once it has one. The
// visit lists read them back by the same names.
#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "platform/video/cameraview.h"

#include <QDir>

void TFrmPrincipal::VisitShots()
{
    const QString prefix = DM->dbVISITA->fieldByName(QStringLiteral("SAIDA"))->asString().isEmpty()
                               ? QStringLiteral("/E")
                               : QStringLiteral("/S");
    // A relative photo folder is the program's current folder's, as for
    // every other photo path; the views would otherwise put it under their
    // storage folder, which is that same relative folder once more.
    const QString base = QDir::current().absoluteFilePath(
        PhotoFolder + prefix + DM->dbVISITA->fieldByName(QStringLiteral("ID_VISITA"))->asString());
    zvideo::CameraView *const views[] = {Camera1, Camera2, Camera3, Camera4};
    const QString suffixes[] = {QString(), QStringLiteral("-2"), QStringLiteral("-3"), QStringLiteral("-4")};
    QList<zvideo::CameraView::Shot> shots;
    for (int n = 0; n < 4; ++n)
        if (CameraActive[n] == QLatin1String("S"))
            shots.append({views[n], base + suffixes[n]});
    // The cameras are shot side by side rather than one after the other: the
    // save waits for the slowest shot, not for the sum. A capture that writes
    // nothing leaves no file and the others are taken all the same; the visit
    // is saved already. The view adds ".jpg".
    zvideo::CameraView::FrameCapturesToFiles(zvideo::fc_JpegFile, shots);
}
