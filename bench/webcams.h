#pragma once
// Four synthetic webcams at 25 frames a second, as at a real gatehouse: their
// positions in the device list, or nothing when one is missing.
#include "platform/video/devices.h"
#include "platform/video/synthetic.h"
#include "platform/video/cameraview.h"

#include <QStringList>
#include <cstdio>

inline QStringList fourWebcamsAt25()
{
    const QList<zvideo::DeviceDescription> devices = zvideo::enumerateDevices();
    QStringList positions;
    for (const char *name : {"Synthetic Webcam 1", "Synthetic Webcam 2", "Synthetic Webcam 3", "Synthetic Webcam 4"}) {
        const qsizetype at = zvideo::VideoDeviceList().indexOf(QString::fromLatin1(name));
        if (at < 0) {
            std::fprintf(stderr, "no device %s\n", name);
            return {};
        }
        // 50 Hz power line: 25 frames a second.
        zvideo::setDeviceControl(devices[at], zvideo::synthetic::PowerLineFrequency, 1);
        positions << QString::number(at);
    }
    return positions;
}
