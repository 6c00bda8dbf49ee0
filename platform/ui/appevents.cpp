/*
 * Turns application activation changes, minimising of the main window and tooltip events into
 * optional callbacks. The object is a child of the main window and filters every event of the
 * application. onActivate and onDeactivate fire only on a real transition, and onShowHint may
 * change a widget's tooltip text and time-out before it is shown.
 */
#include "platform/ui/appevents.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace zui {

ApplicationEvents::ApplicationEvents(QWidget *mainWindow)
    : QObject(mainWindow), m_main(mainWindow), m_state(QGuiApplication::applicationState())
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &ApplicationEvents::stateChanged);
    qApp->installEventFilter(this);
}

ApplicationEvents::~ApplicationEvents()
{
    // qApp may already be gone when the window is destroyed after the application object.
    if (qApp)
        qApp->removeEventFilter(this);
}

void ApplicationEvents::stateChanged(Qt::ApplicationState state)
{
    const Qt::ApplicationState was = m_state;
    m_state = state;
    if (state == Qt::ApplicationActive && was != Qt::ApplicationActive) {
        if (onActivate)
            onActivate();
    } else if (state != Qt::ApplicationActive && was == Qt::ApplicationActive) {
        if (onDeactivate)
            onDeactivate();
    }
}

bool ApplicationEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange && watched == m_main && m_main->isMinimized()) {
        if (onMinimize)
            onMinimize();
        // Returning false lets the window handle the event as usual.
        return false;
    }
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType() || !onShowHint)
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w->toolTip().isEmpty())
        return false; // the hint of a parent may show instead
    HintInfo hint{w->toolTip()};
    onShowHint(hint);
    auto *he = static_cast<QHelpEvent *>(event);
    QToolTip::showText(he->globalPos(), hint.text, w, QRect(), hint.hideTimeoutMs);
    // True stops Qt from showing its own tooltip as well.
    return true;
}

} // namespace zui
