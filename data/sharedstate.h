#pragma once
// Program-wide state that the windows and the data module read: the login
// of the console, the camera flags, the photo folder and the administrator flag.
#include <QString>
#include <array>

extern QString LoggedDoormanId;    // ID_ZODAZADE of the doorman logged in, empty when none
extern QString LoggedDoormanName;
extern QString CurrentLocationId;  // ID_LOCAL chosen at login
extern std::array<QString, 4> CameraActive; // "S" / "N" per camera, empty until first set
extern QString PhotoFolder;
extern QString AdminLoggedFlag;    // "S" once an administrator logged in

// The photo file `name` + ".jpg" in PhotoFolder: a visitor's portrait is
// named after ID_VISITANTE, a visit's shots after the visit.
QString photoFile(const QString &name);
