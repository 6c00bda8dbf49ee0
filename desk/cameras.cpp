#include "desk/cameras.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "platform/video/cameraview.h"

namespace desk {

namespace {

const QString kRunning = QStringLiteral("S");
const QString kStopped = QStringLiteral("N");

bool markedActive(int n)
{
    return DM->dbCFG->fieldByName(QStringLiteral("CAM%1_ATIVO").arg(n))->asBoolean();
}

} // namespace

DeskCameras &cameras()
{
    static DeskCameras owner;
    return owner;
}

void DeskCameras::setConsoleCameras(const std::array<zvideo::CameraView *, 4> &views, zvideo::CameraView *master)
{
    for (std::size_t i = 0; i < views.size(); ++i)
        m_cameras[i] = views[i];
    m_master = master;
}

void DeskCameras::setRegisterCamera(zvideo::CameraView *registerCamera) { m_registerCamera = registerCamera; }

zvideo::CameraView *DeskCameras::camera(int n) const { return m_cameras[std::size_t(n - 1)]; }

std::array<zvideo::CameraView *, 4> DeskCameras::cameras() const
{
    return {m_cameras[0], m_cameras[1], m_cameras[2], m_cameras[3]};
}

zvideo::CameraView *DeskCameras::master() const { return m_master; }

zvideo::CameraView *DeskCameras::registerCamera() const { return m_registerCamera; }

void DeskCameras::flagsFromConfiguration()
{
    for (int n = 1; n <= 4; ++n)
        CameraActive[std::size_t(n - 1)] = markedActive(n) ? kRunning : kStopped;
}

void DeskCameras::previewStarted(int n) { CameraActive[std::size_t(n - 1)] = kRunning; }

void DeskCameras::inactive(int n) { CameraActive[std::size_t(n - 1)] = kStopped; }

// The slaves raise no events of their own: the card's inputs count as
// cameras as the configuration marks them, for as long as the master runs.
void DeskCameras::masterPreviewStarted()
{
    flagsFromConfiguration();
    // An input lent to the register window's portrait feeds no console camera.
    for (int slot = 0; slot < 4; ++slot)
        if (m_master->MosaicSlotBinding(slot) != m_cameras[std::size_t(slot)]->GrabberInstanceId())
            CameraActive[std::size_t(slot)] = kStopped;
}

void DeskCameras::masterInactive() { CameraActive.fill(kStopped); }

void DeskCameras::lendToRegisterCamera(bool card, int camera)
{
    if (card) {
        if (camera) {
            m_master->BindMosaicSlot(camera - 1, m_registerCamera->GrabberInstanceId());
            // The input now reaches the portrait, not the console's camera:
            // no visit shot may be taken from it.
            CameraActive[std::size_t(camera - 1)] = kStopped;
        }
        m_master->StartPreview();
        return;
    }
    if (camera)
        this->camera(camera)->StopPreview();
    m_registerCamera->StartPreview();
}

void DeskCameras::giveBackFromRegisterCamera(bool card, int camera)
{
    if (card) {
        if (camera) {
            m_master->BindMosaicSlot(camera - 1, this->camera(camera)->GrabberInstanceId());
            CameraActive[std::size_t(camera - 1)] =
                markedActive(camera) && m_master->isPreviewing() ? kRunning : kStopped;
        }
        m_master->StartPreview();
        return;
    }
    m_registerCamera->StopPreview();
    if (camera)
        this->camera(camera)->StartPreview();
}

void DeskCameras::visitorPictureChanged(const QString &portraitFile) const
{
    if (visitorPictureChangedHook)
        visitorPictureChangedHook(portraitFile);
}

} // namespace desk
