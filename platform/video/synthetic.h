#pragma once
// Devices made up in software, so that the desk, its tests and demonstrations
// run without hardware: two one-input webcams, a four-input card with analog
// standards and a device that never opens (more webcams on request, see
// synthetic.cpp). Each frame shows its input number
// on a colour of that input, the device name, a frame counter and a clock.
#include "devices.h"
#include <QColor>

namespace zvideo::synthetic {

enum Index { Webcam1 = 0, Webcam2 = 1, Card = 2, Broken = 3 };

QList<DeviceDescription> devices();
std::unique_ptr<FrameSource> makeSource(const DeviceDescription &device);
QList<ControlInfo> controls(const DeviceDescription &device);
bool setControl(const DeviceDescription &device, quint32 id, int value);

// The background of an input's frames with the controls at their defaults.
QColor inputColour(int input);

enum ControlId : quint32 { Brightness = 1, Contrast = 2, HorizontalFlip = 3, PowerLineFrequency = 4 };

} // namespace zvideo::synthetic
