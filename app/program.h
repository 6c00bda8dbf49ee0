#pragma once
// The main program's start: splash, connection module, data module and the
// windows, created in this order before the event loop runs.
class QApplication;

namespace program {
// False when the desk cannot work and must not open its windows: the disk
// would let the database be neither read nor written (the error box has
// said so). Only the splash and the data modules exist then.
bool createAll();
// Frees the windows and data modules, last created first.
void destroyAll();
int run(QApplication &app);
} // namespace program
