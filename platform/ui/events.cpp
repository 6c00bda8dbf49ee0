/*
 * Turns Qt events into the per-control callbacks this module offers: a filter object is made for
 * one widget, parented to it so it dies with it, and installed as that widget's event filter. Each
 * filter calls its handler and returns false, so the control still handles the event as usual. A
 * validator forces capitals and a proxy style supplies the password character. KeyPreview instead
 * filters the whole application and keeps only key presses aimed at its window, remembering the
 * last event so the same press is reported once.
 */
#include "platform/ui/events.h"
#include "platform/ui/guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QValidator>
#include <QWidget>

namespace zui {

namespace {

class KeyPressFilter : public QObject {
public:
    KeyPressFilter(QWidget *w, std::function<void(QChar)> h) : QObject(w), m_handler(std::move(h)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)
            m_handler(QChar(ke->modifiers() & Qt::ControlModifier ? 10 : 13)); // Ctrl+Enter types a line feed
        else if (!ke->text().isEmpty())
            m_handler(ke->text().at(0));
        return false;
    }

private:
    std::function<void(QChar)> m_handler;
};

class ClickFilter : public QObject {
public:
    ClickFilter(QWidget *w, std::function<void()> h) : QObject(w), m_widget(w), m_handler(std::move(h)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Any press records whether it was the left button, so a release after a right press never
        // counts as a click.
        if (event->type() == QEvent::MouseButtonPress)
            m_pressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
            m_pressed = false;
            auto *me = static_cast<QMouseEvent *>(event);
            // The release position is in the widget's own coordinates; a press dragged off the
            // widget before release is no click.
            if (me->button() == Qt::LeftButton && m_widget->rect().contains(me->position().toPoint()))
                m_handler();
        }
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_handler;
    bool m_pressed = false;
};

class ShowFilter : public QObject {
public:
    ShowFilter(QWidget *w, std::function<void()> h, Shows which) : QObject(w), m_handler(std::move(h)), m_which(which)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The window system's shows, such as a minimised window restored, are marked spontaneous,
        // and ByProgram skips them.
        if (event->type() == QEvent::Show && (m_which == Shows::All || !event->spontaneous()))
            guard(m_handler);
        return false;
    }

private:
    std::function<void()> m_handler;
    Shows m_which;
};

class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // The text is rewritten in place and always accepted, so nothing typed is ever refused,
        // only capitalised.
        input = input.toUpper();
        return Acceptable;
    }
};

// A style sheet's own password character is lost under a window that has a
// sheet too; a style of the box's own keeps it.
class PasswordCharStyle : public QProxyStyle {
public:
    explicit PasswordCharStyle(QChar c) : m_char(c) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_char.unicode();
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }

private:
    QChar m_char;
};

} // namespace

void setPasswordChar(QLineEdit *edit, QChar c)
{
    auto *style = new PasswordCharStyle(c);
    // The edit owns the style so it is deleted with it; setStyle itself takes no ownership.
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

void onKeyPress(QWidget *w, std::function<void(QChar)> handler)
{
    w->installEventFilter(new KeyPressFilter(w, std::move(handler)));
}

void onClick(QWidget *w, std::function<void()> handler)
{
    w->installEventFilter(new ClickFilter(w, std::move(handler)));
}

void onShow(QWidget *w, std::function<void()> handler, Shows which)
{
    w->installEventFilter(new ShowFilter(w, std::move(handler), which));
}

void setUpperCase(QLineEdit *edit) { edit->setValidator(new UpperCaseValidator(edit)); }

KeyPreview::KeyPreview(QWidget *window, std::function<void(QKeyEvent *)> handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    // An application-wide filter sees every event of every object, hence the checks on type and
    // window in eventFilter.
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    // At program exit the application may already be gone when this is destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !m_window)
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (w->window() != m_window)
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    // An ignored key climbs from the control to its parents as the same event.
    const bool climbing = event == m_lastEvent && ke->key() == m_lastKey && m_lastReceiver &&
                          static_cast<QWidget *>(m_lastReceiver.data())->parentWidget() == w;
    m_lastEvent = event;
    m_lastReceiver = watched;
    m_lastKey = ke->key();
    if (!climbing)
        m_handler(ke);
    return false;
}

} // namespace zui
