#pragma once
// Values the camera views take and give, with the names the desk's code uses.

namespace zvideo {

enum VideoSourceKind { vs_VideoCaptureDevice = 0 };

enum MultiplexedRoleKind {
    mr_NotMultiplexed = 0,     // an ordinary view of its own device
    mr_MultiplexedMosaic4 = 1, // the device's four inputs shown 2 x 2
    mr_MultiplexedMaster = 3,  // owns a card and cycles its inputs for its slaves
    mr_MultiplexedSlave = 4,   // shows one input of a master
};

enum FrameCaptureDestination { fc_JpegFile = 2 };

// Dialog kinds of DeviceSettingsDialog: only the device's own controls exist.
enum DeviceDialogKind { dk_DeviceProperties = 0 };

constexpr int MosaicSlots = 4;

} // namespace zvideo
