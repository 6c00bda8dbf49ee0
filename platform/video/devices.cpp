/*
 * Lists the capture devices and routes each device operation to the V4L2 or synthetic backend
 * according to the description's kind.
 */
#include "devices.h"
#include "synthetic.h"
#include "v4l2device.h"

namespace zvideo {

QList<DeviceDescription> enumerateDevices()
{
    QList<DeviceDescription> all = v4l2::enumerate();
    // Any non-empty value adds the synthetic devices after the V4L2 nodes, so hardware positions
    // keep their numbers.
    if (!qEnvironmentVariableIsEmpty("ZELMORA_SYNTHETIC_CAMERAS"))
        all += synthetic::devices();
    return all;
}

QStringList VideoDeviceList()
{
    QStringList names;
    // Enumerates afresh on each call, so a position matches enumerateDevices() only while the set
    // of devices stays the same.
    for (const DeviceDescription &d : enumerateDevices())
        names << d.name;
    return names;
}

std::unique_ptr<FrameSource> makeFrameSource(const DeviceDescription &device)
{
    if (device.kind == DeviceKind::Synthetic)
        return synthetic::makeSource(device);
    return v4l2::makeSource(device);
}

QList<ControlInfo> deviceControls(const DeviceDescription &device)
{
    if (device.kind == DeviceKind::Synthetic)
        return synthetic::controls(device);
    return v4l2::controls(device);
}

bool setDeviceControl(const DeviceDescription &device, quint32 id, int value)
{
    if (device.kind == DeviceKind::Synthetic)
        return synthetic::setControl(device, id, value);
    return v4l2::setControl(device, id, value);
}

} // namespace zvideo
