#pragma once
// The capture devices the views can use: V4L2 capture nodes and, for tests and
// demonstrations without hardware, synthetic devices. A device is described on
// the user-interface thread; its frames are read on a worker thread through a
// FrameSource.
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

namespace zvideo {

enum class DeviceKind { V4l2, Synthetic };

struct DeviceDescription {
    DeviceKind kind = DeviceKind::V4l2;
    QString name;
    QString key;                     // node path or synthetic id; names the device for the busy check
    QStringList inputs;
    QList<QStringList> standards;    // per input, the analog standards it takes
    QStringList standardNames;       // every standard of the device, with its V4L2 id
    QList<quint64> standardIds;
    QList<QSize> sizes;
    QStringList subtypes;            // pixel formats as four-character codes
    QList<quint32> subtypeCodes;
    int syntheticIndex = -1;
};

// What one capture session asks of the device.
struct StreamConfig {
    QList<int> inputs;               // cycled in this order; one entry for an ordinary view
    QList<QString> standardPerInput; // standard name per entry of inputs, empty for none
    QSize size;
    int subtype = -1;                // position in the device's subtype list
    int stabilizationDelayMs = 0;    // frames dropped for this long after an input switch
};

enum class GrabResult { Frame, Timeout, Error };

// Lives on the worker thread from open() to its destruction.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual bool open(const StreamConfig &config, QString *error) = 0;
    // Waits for the next frame of the given input, switching to it when needed.
    virtual GrabResult grab(int input, QImage *frame, QString *error) = 0;
    virtual int frameIntervalMs() const = 0;
};

struct ControlInfo {
    enum Type { Integer, Boolean, Menu, Button };
    quint32 id = 0;
    QString name;
    Type type = Integer;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int value = 0;
    QList<QPair<int, QString>> menu; // value and text of each menu entry
};

// Every capture device, V4L2 nodes first, then the synthetic ones when
// ZELMORA_SYNTHETIC_CAMERAS is set. Positions index this list.
QList<DeviceDescription> enumerateDevices();

// The names of the video capture devices in position order.
QStringList VideoDeviceList();

std::unique_ptr<FrameSource> makeFrameSource(const DeviceDescription &device);

QList<ControlInfo> deviceControls(const DeviceDescription &device);
bool setDeviceControl(const DeviceDescription &device, quint32 id, int value);

} // namespace zvideo
