/*
 * Draws a tick mark whose colour shows the state; it paints nothing while the state is unknown.
 * The setters repaint only when the state actually changes.
 */
#include "platform/ui/statuslight.h"

#include <QPainter>
#include <QPainterPath>

namespace zui {

StatusLight::StatusLight(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void StatusLight::setLit(bool on)
{
    // Calling it again with the same known state does not repaint. Calling it from the unknown
    // state always repaints, even with the same lit value.
    if (m_lit == on && m_known)
        return;
    m_lit = on;
    m_known = true;
    update();
}

void StatusLight::setUnknown()
{
    if (!m_known)
        return;
    m_lit = false;
    m_known = false;
    update();
}

void StatusLight::paintEvent(QPaintEvent *)
{
    if (!m_known)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The tick is inset by 3 px on each side. For a 24x24 light, r is 18 wide, so the pen is
    // max(2, 3) = 3 px wide.
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    QPainterPath tick;
    tick.moveTo(r.left(), r.top() + r.height() * 0.55);
    tick.lineTo(r.left() + r.width() * 0.38, r.bottom());
    tick.lineTo(r.right(), r.top());
    QPen pen(m_lit ? QColor(0x00, 0xB0, 0x00) : QColor(0x90, 0x90, 0x90));
    pen.setWidthF(qMax(2.0, r.width() / 6));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawPath(tick);
}

} // namespace zui
