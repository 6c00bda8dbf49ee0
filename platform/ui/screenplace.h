#pragma once
// Windows on the screen's available area. The desk's windows were drawn for a
// 1024x768 screen with a thin frame; a window manager adds a title bar and
// borders, and a desktop may keep panels, so a window at its drawn size can
// reach past the screen's edges. Every window of the desk and of the
// installer is placed here each time it is shown: whole on the available
// area when it fits, made smaller when it does not (its controls pinned to
// its right and bottom edges follow, see Anchors), and always with its title
// bar and top-left corner on the screen.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace zui {

// Where a window frame goes on `available`: unchanged when it lies inside;
// otherwise made smaller where it is larger (never below `minimum`) and moved
// the least that brings it inside. A frame larger than the area even at its
// minimum size keeps its top-left corner on the area's top-left in that
// direction, so its title bar stays on the screen.
QRect fitFrame(const QRect &frame, const QRect &available, const QSize &minimum);

// Places the top-level window on its screen's available area by fitFrame(),
// counting its frame: centred the first time, where it stands afterwards. A
// full-screen window is the window system's to place, and so is a maximised
// one, unless its window manager leaves its frame past the available area (a
// plain one, which does not maximize): it is then fitted there. The first
// call keeps watching the window: it is placed again each time it is shown,
// and once more when the window manager's frame comes (its size is known only
// then).
void placeOnScreen(QWidget *window);

// Controls that keep their distance to the right or bottom edge of their
// window when the window is not at its drawn size, as the class library's
// anchors do. Each control is pinned with the edges that hold it: pinned
// left and right it stretches with the window's width, pinned right alone it
// moves with it; likewise top and bottom. A control's drawn geometry is taken
// when it is pinned, with the window at the drawn size given to Anchors; the
// controls follow each resize of the window.
class Anchors : public QObject {
public:
    Anchors(QWidget *window, const QSize &drawnSize);
    void pin(QWidget *control, Qt::Edges edges);
    // Lays the pinned controls out for the window's present size.
    void apply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Pinned {
        QPointer<QWidget> control;
        QRect drawn;
        Qt::Edges edges;
    };
    QWidget *m_window;
    QSize m_drawn;
    QList<Pinned> m_pinned;
};

} // namespace zui
