#pragma once
// Every handler of the program runs through guard(): an error that escapes a
// handler must never take the desk down. Until the main window exists an error
// is shown in the standard error box; from then on it is dropped, only the
// taskbar being given back to the user.
#include <functional>
#include <exception>

namespace zui {

void guard(const std::function<void()> &handler);

// What to do with an error that reached the application.
void handleApplicationError(std::exception_ptr error);

// Switched on once the main window has been created.
void setDropErrors(bool drop);
bool dropErrors();

// Called whenever an error is dropped (the kiosk restores the taskbar).
void setErrorDroppedHook(std::function<void()> hook);

} // namespace zui
