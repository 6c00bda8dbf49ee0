#pragma once
// V4L2 capture nodes, read and streamed through libv4l2, with frames turned
// into RGB by libv4lconvert.
#include "devices.h"

namespace zvideo::v4l2 {

struct NodeInfo {
    QString path;
    QString busInfo;
    int number = 0; // the N of /dev/videoN
};

// Sorts by bus, then by node number, so a device keeps its position while the
// order in which the kernel registered the nodes changes between boots.
void sortNodes(QList<NodeInfo> &nodes);

// Capture nodes named video* in the folder.
QList<DeviceDescription> enumerate(const QString &folder = QStringLiteral("/dev"));

// Reads the description of one node; false when it is no video capture node.
bool describe(const QString &path, DeviceDescription *device, QString *busInfo);

std::unique_ptr<FrameSource> makeSource(const DeviceDescription &device);
QList<ControlInfo> controls(const DeviceDescription &device);
bool setControl(const DeviceDescription &device, quint32 id, int value);

} // namespace zvideo::v4l2
