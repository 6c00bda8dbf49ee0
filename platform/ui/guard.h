#pragma once
// Every handler of the program runs through guard(): an error that escapes a
// handler must never take the desk down. Until the main window exists an error
// is shown in the standard error box; from then on it is dropped, only the
// taskbar being given back to the user. A row refused because a typed text
// does not read as its field's type is shown in a warning box, unless a
// window has already shown it.
#include <QObject>
#include <exception>
#include <functional>

namespace zui {

void guard(const std::function<void()> &handler);

// A handler of `receiver` that runs through guard() when called.
template <typename Receiver, typename... Args>
auto guarded(Receiver *receiver, void (Receiver::*handler)(Args...))
{
    return [receiver, handler](Args... args) { guard([&] { (receiver->*handler)(args...); }); };
}

// Connects a signal to a handler of `receiver` that runs through guard();
// the signal's arguments are not passed on.
template <typename Sender, typename Signal, typename Receiver>
QMetaObject::Connection connectGuarded(Sender *sender, Signal signal, Receiver *receiver, void (Receiver::*handler)())
{
    return QObject::connect(sender, signal, receiver, guarded(receiver, handler));
}

// What to do with an error that reached the application.
void handleApplicationError(std::exception_ptr error);

// Switched on once the main window has been created.
void setDropErrors(bool drop);
bool dropErrors();

// Called whenever an error is dropped (the kiosk restores the taskbar).
void setErrorDroppedHook(std::function<void()> hook);

} // namespace zui
