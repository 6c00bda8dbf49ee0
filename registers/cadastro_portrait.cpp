// Portrait capture on the visitor page. The register camera CameraCad has no
// device of its own: it borrows console camera c's device (webcam mode) or
// mosaic slot c - 1 of the console's card (capture-card mode) while a
// portrait is being taken, and gives it back afterwards, through the desk's
// camera owner. Mode and c are read from the configuration row at every press.
#include "registers/cadastro.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "desk/cameras.h"
#include "desk/pictures.h"
#include "platform/ui/events.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/video/cameraview.h"
#include "registers/cadastro_rules.h"

#include <QFileInfo>
#include <functional>
#include <exception>

namespace {

struct CameraSetting {
    bool card;  // capture-card mode
    int camera; // the console camera lending its device, 1 to 4; 0 for none
};

CameraSetting cameraSetting()
{
    zdb::DataSet *cfg = DM->dbCFG;
    return {cfg->fieldByName(QStringLiteral("DISPOSITIVO"))->asInteger() == 1,
            cadastro::registerCamera(cfg->fieldByName(QStringLiteral("CAMERAS"))->value())};
}

const QString kCaptureError = QStringLiteral("Foi detectado o seguinte erro na tentativa de capturar a imagem!\r");

} // namespace

void TFrmCadastro::buildPortraitArea()
{
    QWidget *pg = TabSheet1;
    suiImagePanel1 = new zui::ImagePanel(pg);
    suiImagePanel1->setObjectName(QStringLiteral("suiImagePanel1"));
    suiImagePanel1->setGeometry(470, 4, 548, 415);
    CameraCad = new zvideo::CameraView(pg);
    CameraCad->setObjectName(QStringLiteral("CameraCad"));
    CameraCad->setGeometry(470, 4, 548, 415);
    CameraCad->hide();
    desk::cameras().setRegisterCamera(CameraCad);

    const struct {
        QPushButton **button;
        const char *name;
        const char *caption;
        int x;
        bool visible;
    } buttons[] = {{&Button1, "Button1", "Capturar", 470, true},
                   {&Button5, "Button5", "Salvar Imagem", 576, false},
                   {&Button4, "Button4", "Ver Imagem", 682, false},
                   {&Button3, "Button3", "Conectar", 788, false}};
    for (const auto &b : buttons) {
        *b.button = new QPushButton(QString::fromUtf8(b.caption), pg);
        (*b.button)->setObjectName(QString::fromLatin1(b.name));
        (*b.button)->setGeometry(b.x, 424, 100, 26);
        (*b.button)->setVisible(b.visible);
    }
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                              QStringLiteral("Imprimir Crachá"), pg);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(898, 424, 120, 26);
}

void TFrmCadastro::connectPortrait()
{
    using Handler = void (TFrmCadastro::*)();
    const std::pair<QPushButton *, Handler> handlers[] = {{Button1, &TFrmCadastro::Button1Click},
                                                          {Button3, &TFrmCadastro::Button3Click},
                                                          {Button5, &TFrmCadastro::Button5Click},
                                                          {Button4, &TFrmCadastro::Button4Click},
                                                          {BitBtn1, &TFrmCadastro::BitBtn1Click}};
    for (const auto &[button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, [this, h = handler] { zui::guard([&] { (this->*h)(); }); });
    connect(DBEdit17, &QLineEdit::textChanged, this, [this] { zui::guard([this] { DBEdit17Change(); }); });
    // Showing the visitor page, by its tab or with the window, reloads the picture.
    zui::onShow(TabSheet1, [this] { DBEdit17Change(); }, zui::Shows::All);
}

void TFrmCadastro::lendCamera()
{
    const CameraSetting s = cameraSetting();
    desk::cameras().lendToRegisterCamera(s.card, s.camera);
}

void TFrmCadastro::giveCameraBack()
{
    const CameraSetting s = cameraSetting();
    desk::cameras().giveBackFromRegisterCamera(s.card, s.camera);
}

void TFrmCadastro::Button1Click()
{
    lendCamera();
    suiImagePanel1->hide();
    CameraCad->show();
    Button1->hide();
    Button3->show();
    Button4->show();
    Button5->hide();
    Button3Click();
}

void TFrmCadastro::Button3Click()
{
    lendCamera();
    CameraCad->show();
    suiImagePanel1->hide();
    Button5->show();
}

void TFrmCadastro::Button5Click()
{
    if (CameraCad->isVisibleTo(this)) {
        const QString id = DBEdit17->text();
        // Only what this capture wrote counts: an older portrait of the same
        // visitor must not make a failed capture look saved.
        bool written = false;
        QString failure;
        const auto logged = connect(CameraCad, &zvideo::CameraView::OnLog, this,
                                    [&failure](zvideo::CameraView *, const QString &message) { failure = message; });
        try {
            written = CameraCad->FrameCaptureToFile(zvideo::fc_JpegFile, PhotoFolder + QLatin1Char('\\') + id);
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        disconnect(logged);
        if (written && QFileInfo(photoFile(id)).isFile()) {
            zui::messageDlg(QStringLiteral("Imagem salva com sucesso!"), zui::MsgType::Information, zui::MbOk);
        } else {
            if (failure.isEmpty())
                failure = QStringLiteral("A câmera não entregou nenhuma imagem.");
            zui::messageDlg(kCaptureError + failure, zui::MsgType::Warning, zui::MbOk);
        }
    }
    Button4Click();
}

void TFrmCadastro::Button4Click()
{
    giveCameraBack();
    const QString selected = DM->dbFILTRO->active() && !DM->dbFILTRO->isEmpty()
                                 ? DM->dbFILTRO->fieldByName(QStringLiteral("ID_VISITANTE"))->asString()
                                 : QString();
    if (!selected.isEmpty() && QFileInfo(photoFile(selected)).isFile())
        desk::cameras().visitorPictureChanged(photoFile(selected));
    DBEdit17Change();
    suiImagePanel1->show();
    CameraCad->hide();
    Button1->show();
    Button3->hide();
    Button4->hide();
    Button5->hide();
}

void TFrmCadastro::DBEdit17Change()
{
    zdb::DataSet *visitor = DM->dbVISITANTE;
    const QString id = visitor->active() && visitor->currentDisplayRow() >= 0
                           ? visitor->fieldByName(QStringLiteral("ID_VISITANTE"))->asString()
                           : QString();
    // Portrait, else the main picture, else nothing: the console's rule.
    desk::showPictureFile(suiImagePanel1, id.isEmpty() ? QString() : photoFile(id));
    const bool saved = !DBEdit17->text().isEmpty();
    for (QPushButton *b : {Button1, Button5, BitBtn1})
        b->setEnabled(saved);
}
