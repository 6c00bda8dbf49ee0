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
    // A capture that writes nothing leaves no file; the visit is saved already
    // and the next cameras are still shot. The view adds ".jpg".
    for (int n = 0; n < 4; ++n)
        if (CameraActive[n] == QLatin1String("S"))
            views[n]->FrameCaptureToFile(zvideo::fc_JpegFile, base + suffixes[n]);
}
