/*
 * Defines the desk's shared login, camera and photo state, and builds photo file paths.
 */
#include "data/sharedstate.h"

QString LoggedDoormanId;
QString LoggedDoormanName;
QString CurrentLocationId;
std::array<QString, 4> CameraActive;
QString PhotoFolder;
QString AdminLoggedFlag;

QString photoFile(const QString &name) { return PhotoFolder + QLatin1Char('/') + name + QStringLiteral(".jpg"); }
