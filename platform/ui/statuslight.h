#pragma once
// A two-state light: a green tick while lit, a grey one while not; and no
// tick at all while its state is not known.
#include <QWidget>

namespace zui {

class StatusLight : public QWidget {
    Q_OBJECT
public:
    explicit StatusLight(QWidget *parent = nullptr);
    bool lit() const { return m_lit; }
    bool known() const { return m_known; }
    void setLit(bool on);
    // Out, showing neither state, until setLit() gives it one again.
    void setUnknown();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_lit = false;
    bool m_known = true;
};

} // namespace zui
