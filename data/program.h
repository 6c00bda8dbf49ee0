#pragma once
// The main program's start: splash, connection module, data module and the
// windows, created in this order before the event loop runs.
class QApplication;

namespace program {
void createAll();
// Frees the windows and data modules, last created first.
void destroyAll();
int run(QApplication &app);
} // namespace program
