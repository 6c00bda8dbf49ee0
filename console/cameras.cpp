// The console's cameras: their start-up at login from the configuration row,
// the CameraActive flags kept by the views' events, and enlarging a view to
// the whole camera area. Full screen is switched on by FormKeyDown; the
// views leave it themselves on Esc or a click.
#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "platform/ui/guard.h"
#include "platform/video/cameraview.h"
#include "registers/cadastro.h"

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

void flagsFromConfiguration()
{
    for (int n = 1; n <= 4; ++n)
        CameraActive[n - 1] = cfgYes(cameraColumn(n, "ATIVO")) ? QStringLiteral("S") : QStringLiteral("N");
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

    // The data module outlives this window; a save after it is gone takes no shots.
    DM->visitSavedHook = [self = QPointer<TFrmPrincipal>(this)] {
        if (self)
            self->VisitShots();
    };
}

void TFrmPrincipal::CameraStartup()
{
    zvideo::CameraView *const views[] = {Camera1, Camera2, Camera3, Camera4};
    QList<zvideo::CameraView *> withRegisterCamera(std::begin(views), std::end(views));
    if (FrmCadastro)
        withRegisterCamera << FrmCadastro->CameraCad;

    if (cfgInt(QStringLiteral("DISPOSITIVO")) == 1) {
        // Capture-card mode: one card, its four inputs shown by the four views.
        if (!anyCameraMarkedActive())
            return;
        flagsFromConfiguration();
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
    if (cfgInt(QStringLiteral("CAMERAS")) == n && FrmCadastro) {
        zvideo::CameraView *cad = FrmCadastro->CameraCad;
        if (mosaic)
            cad->setMultiplexedRole(zvideo::mr_MultiplexedMosaic4);
        configureFromColumns(cad, n);
    }
}

void TFrmPrincipal::Camera1PreviewStarted() { CameraActive[0] = QStringLiteral("S"); }
void TFrmPrincipal::Camera2PreviewStarted() { CameraActive[1] = QStringLiteral("S"); }
void TFrmPrincipal::Camera3PreviewStarted() { CameraActive[2] = QStringLiteral("S"); }
void TFrmPrincipal::Camera4PreviewStarted() { CameraActive[3] = QStringLiteral("S"); }
void TFrmPrincipal::Camera1Inactive() { CameraActive[0] = QStringLiteral("N"); }
void TFrmPrincipal::Camera2Inactive() { CameraActive[1] = QStringLiteral("N"); }
void TFrmPrincipal::Camera3Inactive() { CameraActive[2] = QStringLiteral("N"); }
void TFrmPrincipal::Camera4Inactive() { CameraActive[3] = QStringLiteral("N"); }

// The slaves raise no events of their own: the card's inputs count as
// cameras as the configuration marks them, for as long as the master runs.
void TFrmPrincipal::CameraMasterPreviewStarted()
{
    flagsFromConfiguration();
    // An input lent to the register window's portrait feeds no console camera.
    zvideo::CameraView *const views[] = {Camera1, Camera2, Camera3, Camera4};
    for (int n = 0; n < 4; ++n)
        if (CameraMaster->MosaicSlotBinding(n) != views[n]->GrabberInstanceId())
            CameraActive[std::size_t(n)] = QStringLiteral("N");
}
void TFrmPrincipal::CameraMasterInactive() { CameraActive.fill(QStringLiteral("N")); }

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
    }
}
