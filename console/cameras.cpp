// The console's cameras: their start-up at login from the configuration row,
// the CameraActive flags kept by the views' events, and enlarging a view to
// the whole camera area. Full screen is switched on by FormKeyDown; the
// views leave it themselves on Esc or a click. The views are registered with
// the desk's camera owner, which lends one to the register window.
#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "desk/cameras.h"
#include "platform/ui/guard.h"
#include "platform/video/cameraview.h"

#include <QHBoxLayout>
#include <QPointer>

namespace {

constexpr int kCellWidth = 163;
constexpr int kCellHeight = 123;

QString cameraColumn(int n, const char *name)
{
    return QStringLiteral("CAM%1_%2").arg(n).arg(QLatin1String(name));
}

bool cfgYes(const QString &column)
{
    return DM->dbCFG->fieldByName(column)->asBoolean();
}

int cfgInt(const QString &column)
{
    return int(DM->dbCFG->fieldByName(column)->asInteger());
}

// The device first: the other positions index the lists of the device chosen.
void configureFromColumns(zvideo::CameraView *view, int n)
{
    view->setVideoDevice(cfgInt(cameraColumn(n, "DISPOSITIVO")));
    view->setVideoInput(cfgInt(cameraColumn(n, "ENTRADA")));
    view->setVideoSize(cfgInt(cameraColumn(n, "TAMANHO")));
    view->setVideoSubtype(cfgInt(cameraColumn(n, "SUBTYPE")));
    view->setAnalogStandardIndex(cfgInt(cameraColumn(n, "FORMATO")));
}

bool anyCameraMarkedActive()
{
    for (int n = 1; n <= 4; ++n)
        if (cfgYes(cameraColumn(n, "ATIVO")))
            return true;
    return false;
}

} // namespace

void TFrmPrincipal::connectCameras()
{
    using Handler = void (TFrmPrincipal::*)();
    auto on = [this](zvideo::CameraView *view, auto signal, Handler handler) {
        zui::connectGuarded(view, signal, this, handler);
    };
    const struct {
        QFrame *cell;
        zvideo::CameraView *view;
        Handler started, inactive, click;
    } cameras[] = {
        {Panel9, Camera1, &TFrmPrincipal::Camera1PreviewStarted, &TFrmPrincipal::Camera1Inactive,
         &TFrmPrincipal::Camera1Click},
        {Panel10, Camera2, &TFrmPrincipal::Camera2PreviewStarted, &TFrmPrincipal::Camera2Inactive,
         &TFrmPrincipal::Camera2Click},
        {Panel11, Camera3, &TFrmPrincipal::Camera3PreviewStarted, &TFrmPrincipal::Camera3Inactive,
         &TFrmPrincipal::Camera3Click},
        {Panel12, Camera4, &TFrmPrincipal::Camera4PreviewStarted, &TFrmPrincipal::Camera4Inactive,
         &TFrmPrincipal::Camera4Click},
    };
    for (const auto &c : cameras) {
        on(c.view, &zvideo::CameraView::OnPreviewStarted, c.started);
        on(c.view, &zvideo::CameraView::OnInactive, c.inactive);
        on(c.view, &zvideo::CameraView::OnClick, c.click);
        // The view fills its cell whatever size the cell takes.
        auto *fill = new QHBoxLayout(c.cell);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(c.view);
    }
    on(CameraMaster, &zvideo::CameraView::OnPreviewStarted, &TFrmPrincipal::CameraMasterPreviewStarted);
    on(CameraMaster, &zvideo::CameraView::OnInactive, &TFrmPrincipal::CameraMasterInactive);

    desk::cameras().setConsoleCameras({Camera1, Camera2, Camera3, Camera4}, CameraMaster);

    // The data module and the camera owner outlive this window; a save or a
    // portrait after it is gone touches nothing of it.
    DM->visitSavedHook = [self = QPointer<TFrmPrincipal>(this)] {
        if (self)
            self->VisitShots();
    };
    desk::cameras().visitorPictureChangedHook = [self = QPointer<TFrmPrincipal>(this)](const QString &portraitFile) {
        if (self)
            self->suiImagePanel1->loadPicture(portraitFile);
    };
}

void TFrmPrincipal::CameraStartup()
{
    zvideo::CameraView *const views[] = {Camera1, Camera2, Camera3, Camera4};
    QList<zvideo::CameraView *> withRegisterCamera(std::begin(views), std::end(views));
    if (zvideo::CameraView *cad = desk::cameras().registerCamera())
        withRegisterCamera << cad;

    if (cfgInt(QStringLiteral("DISPOSITIVO")) == 1) {
        // Capture-card mode: one card, its four inputs shown by the four views.
        if (!anyCameraMarkedActive())
            return;
        desk::cameras().flagsFromConfiguration();
        configureFromColumns(CameraMaster, 1);
        for (zvideo::CameraView *v : std::as_const(withRegisterCamera))
            v->setVideoDevice(-1);
        for (zvideo::CameraView *v : std::as_const(withRegisterCamera))
            v->setMultiplexedRole(zvideo::mr_MultiplexedSlave);
        for (int slot = 0; slot < 4; ++slot)
            CameraMaster->BindMosaicSlot(slot, views[slot]->GrabberInstanceId());
        CameraMaster->StartPreview();
        return;
    }

    // Webcam mode: one device per view; camera 1 starts whenever any does.
    if (anyCameraMarkedActive()) {
        for (zvideo::CameraView *v : std::as_const(withRegisterCamera))
            v->setVideoDevice(-1);
        for (zvideo::CameraView *v : std::as_const(withRegisterCamera))
            v->setMultiplexedRole(zvideo::mr_NotMultiplexed);
        configureAndStartCamera(1);
    }
    for (int n = 2; n <= 4; ++n)
        if (cfgYes(cameraColumn(n, "ATIVO")))
            configureAndStartCamera(n);
}

void TFrmPrincipal::configureAndStartCamera(int n)
{
    zvideo::CameraView *const views[] = {Camera1, Camera2, Camera3, Camera4};
    zvideo::CameraView *view = views[n - 1];
    const bool mosaic = cfgYes(cameraColumn(n, "4IMPUTS"));
    if (mosaic)
        view->setMultiplexedRole(zvideo::mr_MultiplexedMosaic4);
    configureFromColumns(view, n);
    view->StartPreview();

    // The register camera takes the same device, left idle: the portrait
    // capture stops this view before it starts the register camera.
    zvideo::CameraView *cad = desk::cameras().registerCamera();
    if (cfgInt(QStringLiteral("CAMERAS")) == n && cad) {
        if (mosaic)
            cad->setMultiplexedRole(zvideo::mr_MultiplexedMosaic4);
        configureFromColumns(cad, n);
    }
}

void TFrmPrincipal::Camera1PreviewStarted() { desk::cameras().previewStarted(1); }
void TFrmPrincipal::Camera2PreviewStarted() { desk::cameras().previewStarted(2); }
void TFrmPrincipal::Camera3PreviewStarted() { desk::cameras().previewStarted(3); }
void TFrmPrincipal::Camera4PreviewStarted() { desk::cameras().previewStarted(4); }
void TFrmPrincipal::Camera1Inactive() { desk::cameras().inactive(1); }
void TFrmPrincipal::Camera2Inactive() { desk::cameras().inactive(2); }
void TFrmPrincipal::Camera3Inactive() { desk::cameras().inactive(3); }
void TFrmPrincipal::Camera4Inactive() { desk::cameras().inactive(4); }
void TFrmPrincipal::CameraMasterPreviewStarted() { desk::cameras().masterPreviewStarted(); }
void TFrmPrincipal::CameraMasterInactive() { desk::cameras().masterInactive(); }

void TFrmPrincipal::Camera1Click() { toggleCameraCell(1); }
void TFrmPrincipal::Camera2Click() { toggleCameraCell(2); }
void TFrmPrincipal::Camera3Click() { toggleCameraCell(3); }
void TFrmPrincipal::Camera4Click() { toggleCameraCell(4); }

void TFrmPrincipal::toggleCameraCell(int n)
{
    QFrame *const cells[] = {Panel9, Panel10, Panel11, Panel12};
    QFrame *cell = cells[n - 1];
    bool &filling = m_cellFillsCameraArea[n - 1];
    if (filling) {
        filling = false;
        const QPoint origin = Panel2->contentsRect().topLeft();
        cell->setGeometry(QRect(origin + QPoint((n - 1) % 2 * kCellWidth, (n - 1) / 2 * kCellHeight),
                                QSize(kCellWidth, kCellHeight)));
        cell->lower();
    } else {
        filling = true;
        cell->setGeometry(Panel2->contentsRect());
        cell->raise();
        Panel2Border->raise();
    }
}
