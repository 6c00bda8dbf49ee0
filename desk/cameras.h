#pragma once
// The console's cameras and the register window's camera, held in one place.
// The register camera has no device of its own: it borrows console camera
// c's device (webcam mode) or mosaic slot c - 1 of the console's card
// (capture-card mode) while a portrait is taken, and gives it back. Each
// window registers its views here and reaches the other's only through
// here; the CameraActive flags are written here too, so that a lent camera
// is never counted as one of the console's.
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

namespace zvideo {
class CameraView;
}

namespace desk {

class DeskCameras {
public:
    // The console's four views and its hidden master, in camera order.
    void setConsoleCameras(const std::array<zvideo::CameraView *, 4> &views, zvideo::CameraView *master);
    // The register window's camera of the portrait capture.
    void setRegisterCamera(zvideo::CameraView *registerCamera);

    // Console camera n, 1 to 4; null while no console holds it.
    zvideo::CameraView *camera(int n) const;
    std::array<zvideo::CameraView *, 4> cameras() const;
    zvideo::CameraView *master() const;
    // Null while no register window exists.
    zvideo::CameraView *registerCamera() const;

    // The flags as the views' events set them: camera n started or stopped;
    // the master's inputs count as the configuration marks them, except an
    // input lent to the register camera; a stopped master stops them all.
    void flagsFromConfiguration();
    void previewStarted(int n);
    void inactive(int n);
    void masterPreviewStarted();
    void masterInactive();

    // camera is the console camera that lends, 1 to 4, or 0 for none: then
    // nothing is lent, yet the register camera (webcam mode) or the master
    // (capture-card mode) is still started.
    void lendToRegisterCamera(bool card, int camera);
    void giveBackFromRegisterCamera(bool card, int camera);

    // A visitor's portrait file was written or may have changed: whoever
    // shows the selected visitor's photo loads it. Set by the console.
    std::function<void(const QString &portraitFile)> visitorPictureChangedHook;
    void visitorPictureChanged(const QString &portraitFile) const;

private:
    std::array<QPointer<zvideo::CameraView>, 4> m_cameras;
    QPointer<zvideo::CameraView> m_master;
    QPointer<zvideo::CameraView> m_registerCamera;
};

// The program's one owner of the cameras.
DeskCameras &cameras();

} // namespace desk
