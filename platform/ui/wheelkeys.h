#pragma once
// Every window of the program takes a turn of the mouse wheel as one arrow
// key for the widget under the wheel: Up when turned away from the user,
// Down otherwise, one key per wheel event whatever its distance.
#include <QObject>

namespace zui {

class WheelToArrowKeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Installs the filter on the application once; later calls do nothing.
void installWheelToArrowKeys();

} // namespace zui
