/*
 * Turns each vertical wheel event into one Up or Down key press, sent to the widget that got the
 * wheel. It does this through a single filter installed on the application.
 */
#include "platform/ui/wheelkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWheelEvent>

namespace zui {

bool WheelToArrowKeys::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets every other event, and wheel events aimed at non-widgets, go on
    // unchanged.
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    auto *we = static_cast<QWheelEvent *>(event);
    // A sideways wheel is another message; it passes unchanged.
    if (we->angleDelta().y() == 0 && we->angleDelta().x() != 0)
        return false;
    const int key = we->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // Only a key press is sent, synchronously, before the wheel event is consumed; no key release
    // goes with it.
    QCoreApplication::sendEvent(watched, &press);
    we->accept();
    // Returning true stops the wheel from reaching the widget, so it never scrolls it.
    return true;
}

void installWheelToArrowKeys()
{
    // The filter is parented to the application, so it dies with it and the QPointer becomes null.
    // A later application then gets a new filter.
    static QPointer<WheelToArrowKeys> installed;
    if (installed || !qApp)
        return;
    installed = new WheelToArrowKeys(qApp);
    qApp->installEventFilter(installed);
}

} // namespace zui
