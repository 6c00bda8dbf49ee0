#pragma once
// Small widgets the wizard needs and Qt does not have as such.
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

// A text that acts as a link: clicking it runs an action.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLinkLabel(const QString &text, QWidget *parent = nullptr);
signals:
    void clicked();
protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A folder box: the path may be typed, or chosen in a folder dialog opened by
// the button at its right.
class TDirectoryEdit : public QWidget {
    Q_OBJECT
public:
    explicit TDirectoryEdit(QWidget *parent = nullptr);
    QString text() const { return edit->text(); }
    void setText(const QString &text) { edit->setText(text); }

    QLineEdit *edit;
    QToolButton *button;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void browse();
};

// The wait cursor over a working button for as long as its handler runs.
class TWaitCursor {
public:
    explicit TWaitCursor(QWidget *w) : m_w(w) { m_w->setCursor(Qt::WaitCursor); }
    ~TWaitCursor() { m_w->unsetCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
private:
    QWidget *m_w;
};
