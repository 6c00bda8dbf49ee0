#pragma once
// The class library's per-control events that Qt lacks: the character a key
// press types (before the control takes it), a click in a control, a control
// coming on view, the form's preview of every key, and upper-case typing.
#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace zui {

// handler(c) runs for each key press in w that types a character c; Enter
// and Return give '\r', with Ctrl '\n'. The control still gets the key afterwards.
void onKeyPress(QWidget *w, std::function<void(QChar)> handler);

// handler runs when the left mouse button is released over w after a press in it.
void onClick(QWidget *w, std::function<void()> handler);

// Which shows of a control count as its coming on view.
enum class Shows {
    // Only those the program makes: its page chosen, its window first shown.
    // The window system showing it again (the minimised window restored) is
    // no new view, and must not undo what the user chose on it.
    ByProgram,
    // Every one, the window system's too.
    All,
};

// handler runs, through guard(), each time w is shown as `which` says.
void onShow(QWidget *w, std::function<void()> handler, Shows which = Shows::ByProgram);

// Letters typed into the box become capitals.
void setUpperCase(QLineEdit *edit);

// The box hides what is typed, showing c for every character.
void setPasswordChar(QLineEdit *edit, QChar c);

// Gives handler every key press that goes to `window` or one of its
// controls, before the control gets it, once per key (not again while the
// event climbs to the parents). The key is never consumed.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    KeyPreview(QWidget *window, std::function<void(QKeyEvent *)> handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    std::function<void(QKeyEvent *)> m_handler;
    // The last event seen and where it was, to tell a climbing event from a new one.
    const QEvent *m_lastEvent = nullptr;
    QPointer<QObject> m_lastReceiver;
    int m_lastKey = 0;
};

} // namespace zui
