#pragma once
// The device's own settings, one row per control it reports. Changes go to
// the device at once, as on a property page; there is nothing to confirm.
#include "devices.h"
#include <QDialog>

namespace zvideo {

class DeviceSettingsWindow : public QDialog {
    Q_OBJECT
public:
    DeviceSettingsWindow(const DeviceDescription &device, QWidget *parent = nullptr);
    int controlCount() const { return int(m_controls.size()); }

private:
    void apply(quint32 id, int value);
    void restoreDefaults();

    DeviceDescription m_device;
    QList<ControlInfo> m_controls;
};

} // namespace zvideo
