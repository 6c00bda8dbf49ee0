// The console's cameras. Their start-up, flags, enlarging and visit shots
// come with the cameras' own work; until then a login starts no camera.
#include "console/principal.h"

void TFrmPrincipal::CameraStartup() {}
