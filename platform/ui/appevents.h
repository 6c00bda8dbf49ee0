#pragma once
// Application-wide events, as one component that a window owns: the
// program becoming active or losing the activation, its main window being
// minimised, and every hint about to be shown in any window.
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace zui {

struct HintInfo {
    QString text;
    int hideTimeoutMs = -1; // -1: Qt's own time-out
};

class ApplicationEvents : public QObject {
    Q_OBJECT
public:
    // mainWindow: the window whose minimising minimises the program.
    explicit ApplicationEvents(QWidget *mainWindow);
    ~ApplicationEvents() override;

    std::function<void()> onActivate, onDeactivate, onMinimize;
    std::function<void(HintInfo &)> onShowHint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stateChanged(Qt::ApplicationState state);
    QPointer<QWidget> m_main;
    Qt::ApplicationState m_state;
};

} // namespace zui
