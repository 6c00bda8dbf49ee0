#pragma once
// A two-state light: a green tick while lit, a grey one while not.
#include <QWidget>

namespace zui {

class StatusLight : public QWidget {
    Q_OBJECT
public:
    explicit StatusLight(QWidget *parent = nullptr);
    bool lit() const { return m_lit; }
    void setLit(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_lit = false;
};

} // namespace zui
