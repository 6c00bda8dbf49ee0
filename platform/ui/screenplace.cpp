#include "platform/ui/screenplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWidget>
#include <algorithm>

namespace zui {

namespace {

// One axis of fitFrame(): the position and length along it.
std::pair<int, int> fitAxis(int position, int length, int areaStart, int areaLength, int minimum)
{
    if (length > areaLength)
        length = std::max(areaLength, minimum);
    if (length > areaLength)
        return {areaStart, length};
    return {std::clamp(position, areaStart, areaStart + areaLength - length), length};
}

// Asked of the window system each time: the widget's own copy is brought up
// to date only when the window moves, and a window manager may frame a
// window where it stands.
QMargins frameMargins(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && window->isVisible() ? handle->frameMargins() : QMargins();
}

bool hasFrame(const QWidget *window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    const Qt::WindowType type = window->windowType();
    return !(flags & Qt::FramelessWindowHint) && type != Qt::SplashScreen && type != Qt::Popup &&
           type != Qt::ToolTip;
}

// The frame the window manager gave the last window it framed: the best
// guess for a window about to be shown, whose own frame comes only once it
// is on the screen.
QMargins &lastFrame()
{
    static QMargins margins;
    return margins;
}

// Watches one window: places it at each show, and again when its frame
// turns out other than the one it was placed with.
class ScreenPlacer : public QObject {
public:
    explicit ScreenPlacer(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("zui_ScreenPlacer"));
        window->installEventFilter(this);
    }

    void place()
    {
        QWidget *w = m_window;
        if (m_placing || (w->windowState() & Qt::WindowFullScreen))
            return;
        QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        QMargins margins = frameMargins(w);
        const bool framed = hasFrame(w);
        if (w->windowState() & Qt::WindowMaximized) {
            placeMaximized(screen->availableGeometry(), framed ? margins : QMargins());
            return;
        }
        // Until the window manager has framed the window its place is a guess:
        // it is centred again with its true frame.
        const bool frameKnown = !framed || !margins.isNull();
        if (!frameKnown)
            margins = lastFrame();
        else if (framed)
            lastFrame() = margins;

        QRect frame(w->geometry().topLeft() - QPoint(margins.left(), margins.top()), w->size().grownBy(margins));
        const QRect available = screen->availableGeometry();
        if (!m_placed)
            frame.moveCenter(available.center());
        const QRect fitted = fitFrame(frame, available, w->minimumSize().grownBy(margins));
        // Set as the client area: window managers differ on where a frame
        // goes for a requested position, not on where the client goes.
        const QRect client = fitted.marginsRemoved(margins);
        m_placing = true;
        if (client != w->geometry())
            w->setGeometry(client);
        m_placing = false;
        m_placed = m_placed || frameKnown;
        m_margins = frameKnown ? margins : QMargins();
    }

protected:
    // A window manager that maximizes places a maximized window itself, its
    // frame on the available area. A plain one leaves it where it was asked
    // to be, the whole area as its client and its title bar above the
    // screen: once its frame is known it is brought inside, frame and all.
    void placeMaximized(const QRect &available, const QMargins &margins)
    {
        QWidget *w = m_window;
        m_margins = margins;
        if (margins.isNull() || available.contains(w->geometry().marginsAdded(margins)))
            return;
        m_placing = true;
        w->setGeometry(available.marginsRemoved(margins));
        m_placing = false;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            switch (event->type()) {
            case QEvent::Show:
                place();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Paint:
                // The window manager's frame has come, or changed: placed
                // again once this event is done with.
                if (!m_pending && hasFrame(m_window) && frameMargins(m_window) != m_margins) {
                    m_pending = true;
                    QTimer::singleShot(0, this, [this] {
                        m_pending = false;
                        if (m_window->isVisible())
                            place();
                    });
                }
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    QMargins m_margins;
    bool m_placed = false;
    bool m_placing = false;
    bool m_pending = false;
};

} // namespace

QRect fitFrame(const QRect &frame, const QRect &available, const QSize &minimum)
{
    const auto [x, width] = fitAxis(frame.x(), frame.width(), available.x(), available.width(), minimum.width());
    const auto [y, height] =
        fitAxis(frame.y(), frame.height(), available.y(), available.height(), minimum.height());
    return {x, y, width, height};
}

void placeOnScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    auto *placer = window->findChild<ScreenPlacer *>(QStringLiteral("zui_ScreenPlacer"), Qt::FindDirectChildrenOnly);
    if (!placer)
        placer = new ScreenPlacer(window);
    placer->place();
}

Anchors::Anchors(QWidget *window, const QSize &drawnSize) : QObject(window), m_window(window), m_drawn(drawnSize)
{
    window->installEventFilter(this);
}

void Anchors::pin(QWidget *control, Qt::Edges edges)
{
    m_pinned.append({control, control->geometry(), edges});
}

void Anchors::apply()
{
    const int dx = m_window->width() - m_drawn.width(), dy = m_window->height() - m_drawn.height();
    for (const Pinned &p : std::as_const(m_pinned)) {
        if (!p.control)
            continue;
        QRect g = p.drawn;
        if (p.edges & Qt::RightEdge) {
            if (p.edges & Qt::LeftEdge)
                g.setWidth(std::max(0, g.width() + dx));
            else
                g.translate(dx, 0);
        }
        if (p.edges & Qt::BottomEdge) {
            if (p.edges & Qt::TopEdge)
                g.setHeight(std::max(0, g.height() + dy));
            else
                g.translate(0, dy);
        }
        if (p.control->geometry() != g)
            p.control->setGeometry(g);
    }
}

bool Anchors::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

} // namespace zui
