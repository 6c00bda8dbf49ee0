// The Configuração page: the configuration row's general fields and the
// camera device settings. The settings pages drive the console's own cameras
// (Camera1 to Camera4, or CameraMaster for the capture card) and store every
// choice as a position in the list the camera reports, which is exactly what
// the console's login start-up applies to the same camera.
#include "data/dms.h"
#include "desk/cameras.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/events.h"
#include "platform/ui/guard.h"
#include "platform/video/cameraview.h"
#include "registers/cadastro.h"
#include "registers/camerasettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <functional>

using camerasettings::chooseItem;
using camerasettings::FillComboFromList;
using camerasettings::itemIndex;

// Holds the console camera and the controls of camera page n, as built by cameraPage(n).
// loadCameraPage, fillCameraLists, saveCameraPage and testCameraPage use it, so one body serves
// all four pages. The capture-card page does not use it and works on its own members.
struct TFrmCadastro::CameraPage {
    zvideo::CameraView *camera;
    QCheckBox *ativo, *fourInputs;
    QComboBox *devices, *inputs, *sizes, *subtypes, *standards;
};

namespace {

using Handler = void (TFrmCadastro::*)();

// Builds a per-camera column name of the configuration row. For example, cameraColumn(2, "ATIVO")
// gives "CAM2_ATIVO". n is not checked here, and callers pass 1 to 4.
QString cameraColumn(int n, const char *name)
{
    return QStringLiteral("CAM%1_%2").arg(n).arg(QLatin1String(name));
}

// Every read and write on this page goes through this lookup on DM->dbCFG, so all of them act on
// that dataset's current row.
zdb::Field *cfgField(const QString &column)
{
    return DM->dbCFG->fieldByName(column);
}

int cfgInt(const QString &column)
{
    // Narrows the field's integer to int. Stored positions and the mode are small indexes.
    return int(cfgField(column)->asInteger());
}

bool cfgYes(const QString &column)
{
    return cfgField(column)->asBoolean();
}

// An editable drop-down list of one of the camera's lists.
QComboBox *videoList(const QString &name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(name);
    // Editable so that a device can be typed, with NoInsert so that typing never adds an item. The
    // items stay the camera's own list, and a position taken from the combo stays an index into
    // that list.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumWidth(200);
    return combo;
}

QComboBox *deviceList(const QString &name)
{
    QComboBox *combo = videoList(name);
    combo->setEditText(QStringLiteral("SELECIONE O DISPOSITIVO DE VÍDEO"));
    // The prompt appears both as the starting text and as the placeholder once the text is
    // cleared.
    combo->lineEdit()->setPlaceholderText(QStringLiteral("SELECIONE O DISPOSITIVO DE VÍDEO"));
    combo->setMinimumWidth(300);
    return combo;
}

QPushButton *pageButton(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    b->setMinimumHeight(30);
    return b;
}

QLabel *caption(const QString &text)
{
    return new QLabel(text);
}

// The five lists of a device, as the pages lay them out.
QGroupBox *settingsGroup(const QString &name, QComboBox *devices, QCheckBox *fourInputs, QComboBox *inputs,
                         QComboBox *sizes, QComboBox *subtypes, QComboBox *standards)
{
    auto *group = new QGroupBox(QStringLiteral("Selecione as Configurações de vídeo"));
    group->setObjectName(name);
    auto *grid = new QGridLayout(group);
    grid->addWidget(devices, 0, 0, 1, 2);
    // The capture-card page passes no box here, so its grid cell at row 0, column 2 stays empty.
    if (fourInputs)
        grid->addWidget(fourInputs, 0, 2);
    grid->addWidget(caption(QStringLiteral("Entrada Vídeo")), 1, 0);
    grid->addWidget(caption(QStringLiteral("Tamanho")), 1, 1);
    grid->addWidget(inputs, 2, 0);
    grid->addWidget(sizes, 2, 1);
    grid->addWidget(caption(QStringLiteral("Vídeo Subtype")), 3, 0);
    grid->addWidget(caption(QStringLiteral("Formato")), 3, 1);
    grid->addWidget(subtypes, 4, 0);
    grid->addWidget(standards, 4, 1);
    return group;
}

QVBoxLayout *buttonColumn(const QList<QPushButton *> &buttons)
{
    auto *column = new QVBoxLayout;
    for (QPushButton *b : buttons)
        column->addWidget(b);
    column->addStretch(1);
    return column;
}

void connectClick(QAbstractButton *button, TFrmCadastro *form, Handler handler)
{
    // Takes a member-function pointer, so one helper wires every button of every page. Each click
    // runs the handler inside zui::guard.
    QObject::connect(button, &QAbstractButton::clicked, form, [form, handler] {
        zui::guard([form, handler] { (form->*handler)(); });
    });
}

// A change of the device list: a device picked from it, or text typed into it.
void connectDeviceChange(QComboBox *combo, TFrmCadastro *form, Handler handler)
{
    auto run = [form, handler] { zui::guard([form, handler] { (form->*handler)(); }); };
    // activated fires only on a user's pick and textEdited only on typing. Filling or choosing
    // items in code does not re-run the device-change handler while a page loads.
    QObject::connect(combo, &QComboBox::activated, form, run);
    // Typed text also triggers the handler. The handler then moves the camera to whatever position
    // itemIndex reports for the combo.
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, form, run);
}

} // namespace

void TFrmCadastro::createConfiguracaoPage()
{
    // The page fills TabSheet7 top to bottom: the general fields, then the mode row, then the
    // stacked camera area, then the restart note.
    auto *page = new QVBoxLayout(TabSheet7);

    // The configuration row's general fields.
    auto *general = new QGridLayout;
    // Each box is bound to a column of the configuration row through DM->dsCFG, so edits go
    // through the row's own edit and post cycle.
    auto cfgEdit = [](const char *name, const char *column) {
        auto *e = new zui::DBEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(DM->dsCFG);
        e->setDataField(QString::fromLatin1(column));
        return e;
    };
    DBEdit43 = cfgEdit("DBEdit43", "LOCAL_FOTO");
    DBEdit44 = cfgEdit("DBEdit44", "LOCAL_PRINCIPAL");
    DBEdit48 = cfgEdit("DBEdit48", "EMPRESA");
    DBNavigator7 = new zui::DBNavigator;
    DBNavigator7->setObjectName(QStringLiteral("DBNavigator7"));
    DBNavigator7->setDataSource(DM->dsCFG);
    // The row can be changed but neither added nor deleted.
    DBNavigator7->setVisibleButtons({zui::NavButton::Edit, zui::NavButton::Post, zui::NavButton::Cancel,
                                     zui::NavButton::Refresh});
    // Each caption names its box, in the refusals of what is typed there too.
    auto captioned = [general](const QString &text, zui::DBEdit *box, int row, int column) {
        QLabel *label = caption(text);
        // The buddy ties the caption to its box, so the box is known by the caption's text.
        label->setBuddy(box);
        general->addWidget(label, row, column);
        // The caption sits in the given row and its box in the row below. This is why the
        // captioned rows are 0 and 2, and the navigator goes in row 3.
        general->addWidget(box, row + 1, column);
    };
    captioned(QStringLiteral("Diretório para Base de Dados das Fotos de Visitantes"), DBEdit43, 0, 0);
    captioned(QStringLiteral("Arquivo para Foto Principal"), DBEdit44, 0, 1);
    captioned(QStringLiteral("Nome do Condomínio para o Relatório"), DBEdit48, 2, 0);
    general->addWidget(DBNavigator7, 3, 1, Qt::AlignLeft);
    page->addLayout(general);

    // The camera mode and the register camera.
    auto *modeRow = new QHBoxLayout;
    btDispositivo = new QGroupBox(QStringLiteral("Selecione o Dispositivo de Vídeo"));
    btDispositivo->setObjectName(QStringLiteral("btDispositivo"));
    btDispositivoWebCam = new QRadioButton(QStringLiteral("WebCam"));
    btDispositivoPlaca = new QRadioButton(QStringLiteral("Placa de Captura"));
    // Ids 0 and 1 are the values stored in DISPOSITIVO: 0 for webcam and 1 for capture card.
    // showMode and modeIndex find this group with findChild and rely on these ids.
    auto *modes = new QButtonGroup(btDispositivo);
    modes->setObjectName(QStringLiteral("btDispositivoItems"));
    modes->addButton(btDispositivoWebCam, 0);
    modes->addButton(btDispositivoPlaca, 1);
    auto *modeColumns = new QHBoxLayout(btDispositivo);
    modeColumns->addWidget(btDispositivoWebCam, 1);
    modeColumns->addWidget(btDispositivoPlaca, 1);
    // Only the administrator's choice runs the handler; the pages set the
    // radio with the group's signals blocked.
    connect(modes, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // idToggled fires for the button turned off as well as the one turned on. Acting only when
        // on is true runs the handler once per switch.
        if (on)
            zui::guard([this, id] { btDispositivoClick(id); });
    });
    modeRow->addWidget(btDispositivo, 1);
    auto *registerCamera = new QVBoxLayout;
    registerCamera->addWidget(caption(QStringLiteral("Câmera do Cadastro")));
    RxSpinEdit1 = new QSpinBox;
    RxSpinEdit1->setObjectName(QStringLiteral("RxSpinEdit1"));
    // The register camera is one of the four console cameras.
    RxSpinEdit1->setRange(1, 4);
    // Reaches the spin box's inner line edit, so only one digit can be typed.
    RxSpinEdit1->findChild<QLineEdit *>()->setMaxLength(1);
    registerCamera->addWidget(RxSpinEdit1, 0, Qt::AlignLeft);
    modeRow->addLayout(registerCamera);
    page->addLayout(modeRow);

    // The capture-card page, with the camera pages lying over it.
    PnWebcam = new QFrame;
    // PnWebcam must exist before buildCaptureCardPage, which parents the card page to it. The card
    // page is found again below by its object name.
    PnWebcam->setObjectName(QStringLiteral("PnWebcam"));
    PnWebcam->setFrameShape(QFrame::StyledPanel);
    auto *stack = new QGridLayout(PnWebcam);
    // The card page and the camera tabs share grid cell (0, 0), so showing or hiding PageControl3
    // switches which of the two is visible.
    stack->setContentsMargins(0, 0, 0, 0);
    buildCaptureCardPage();
    // Must be created before buildCameraPage, which adds each camera page as a tab of it.
    PageControl3 = new QTabWidget;
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    for (int n = 1; n <= 4; ++n)
        buildCameraPage(n);
    PageControl3->setCurrentIndex(0);
    // Filled background, so the card page underneath does not show through while the tabs are
    // visible.
    PageControl3->setAutoFillBackground(true);
    stack->addWidget(PnWebcam->findChild<QWidget *>(QStringLiteral("CaptureCardPage")), 0, 0);
    stack->addWidget(PageControl3, 0, 0);
    // Starts hidden. TabSheet7Show shows it or leaves it hidden, according to the stored mode.
    PageControl3->hide();
    page->addWidget(PnWebcam, 1);

    LabelReinicio = new QLabel(QStringLiteral("Obs.: Toda alteração realizada nesta aba só tera efeito após reiniciar o programa!"));
    LabelReinicio->setObjectName(QStringLiteral("LabelReinicio"));
    LabelReinicio->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    page->addWidget(LabelReinicio);

    // Each time the page is shown, the mode is read again and the matching settings page reloads
    // from the row.
    zui::onShow(TabSheet7, [this] { TabSheet7Show(); });
    const Handler shows[] = {&TFrmCadastro::pnCam1Show, &TFrmCadastro::pnCam2Show, &TFrmCadastro::pnCam3Show,
                             &TFrmCadastro::pnCam4Show};
    QWidget *const pages[] = {pnCam1, pnCam2, pnCam3, pnCam4};
    for (int i = 0; i < 4; ++i)
        zui::onShow(pages[i], [this, h = shows[i]] { (this->*h)(); });
}

void TFrmCadastro::buildCameraPage(int n)
{
    // References to the members of one camera page, plus its five handlers. One body then assigns
    // the right member variables for any n.
    struct Names {
        QWidget *&page;
        QCheckBox *&ativo;
        QGroupBox *&group;
        const char *groupName;
        QComboBox *&devices;
        QCheckBox *&fourInputs;
        QComboBox *&inputs, *&sizes, *&subtypes, *&standards;
        QPushButton *&buscar, *&teste, *&salvar, *&dialog;
        Handler buscarClick, devicesChange, salvarClick, testeClick, dialogClick;
    };
    Names all[] = {
        {pnCam1, btCam_Ativo1, grbVsVideoCaptureDevice, "grbVsVideoCaptureDevice", cboVideoDevices1, bt4Inputs1,
         cboVideoInputs1, cboVideoSizes1, cboVideoSubtypes1, cboAnalogVideoStandard1, btBuscar1, btTeste1, btSalvar1,
         btnDeviceDialog1, &TFrmCadastro::btBuscar1Click, &TFrmCadastro::cboVideoDevices1Change,
         &TFrmCadastro::btSalvar1Click, &TFrmCadastro::btTeste1Click, &TFrmCadastro::btnDeviceDialog1Click},
        {pnCam2, btCam_Ativo2, GroupBox5, "GroupBox5", cboVideoDevices2, bt4Inputs2, cboVideoInputs2, cboVideoSizes2,
         cboVideoSubtypes2, cboAnalogVideoStandard2, btBuscar2, btTeste2, btSalvar2, btnDeviceDialog2,
         &TFrmCadastro::btBuscar2Click, &TFrmCadastro::cboVideoDevices2Change, &TFrmCadastro::btSalvar2Click,
         &TFrmCadastro::btTeste2Click, &TFrmCadastro::btnDeviceDialog2Click},
        {pnCam3, btCam_Ativo3, GroupBox6, "GroupBox6", cboVideoDevices3, bt4Inputs3, cboVideoInputs3, cboVideoSizes3,
         cboVideoSubtypes3, cboAnalogVideoStandard3, btBuscar3, btTeste3, btSalvar3, btnDeviceDialog3,
         &TFrmCadastro::btBuscar3Click, &TFrmCadastro::cboVideoDevices3Change, &TFrmCadastro::btSalvar3Click,
         &TFrmCadastro::btTeste3Click, &TFrmCadastro::btnDeviceDialog3Click},
        {pnCam4, btCam_Ativo4, GroupBox7, "GroupBox7", cboVideoDevices4, bt4Inputs4, cboVideoInputs4, cboVideoSizes4,
         cboVideoSubtypes4, cboAnalogVideoStandard4, btBuscar4, btTeste4, btSalvar4, btnDeviceDialog4,
         &TFrmCadastro::btBuscar4Click, &TFrmCadastro::cboVideoDevices4Change, &TFrmCadastro::btSalvar4Click,
         &TFrmCadastro::btTeste4Click, &TFrmCadastro::btnDeviceDialog4Click},
    };
    // n must be 1 to 4, because all[n - 1] has no other entries.
    Names &c = all[n - 1];
    const QString digit = QString::number(n);

    c.page = new QWidget;
    c.page->setObjectName(QStringLiteral("pnCam") + digit);
    c.ativo = new QCheckBox(QStringLiteral("Ativar Câmera"));
    c.ativo->setObjectName(QStringLiteral("btCam_Ativo") + digit);
    c.devices = deviceList(QStringLiteral("cboVideoDevices") + digit);
    c.fourInputs = new QCheckBox(QStringLiteral("4 Entradas"));
    c.fourInputs->setObjectName(QStringLiteral("bt4Inputs") + digit);
    c.inputs = videoList(QStringLiteral("cboVideoInputs") + digit);
    c.sizes = videoList(QStringLiteral("cboVideoSizes") + digit);
    c.subtypes = videoList(QStringLiteral("cboVideoSubtypes") + digit);
    c.standards = videoList(QStringLiteral("cboAnalogVideoStandard") + digit);
    c.group = settingsGroup(QString::fromLatin1(c.groupName), c.devices, c.fourInputs, c.inputs, c.sizes, c.subtypes,
                            c.standards);
    c.buscar = pageButton(QStringLiteral("btBuscar") + digit, QStringLiteral("Buscar Configuração Padrão"));
    c.teste = pageButton(QStringLiteral("btTeste") + digit, QStringLiteral("Testar Configuração"));
    c.salvar = pageButton(QStringLiteral("btSalvar") + digit, QStringLiteral("Salvar Configurações Padrão"));
    c.dialog = pageButton(QStringLiteral("btnDeviceDialog") + digit, QStringLiteral("Propriedades de Vídeo Windows"));

    auto *left = new QVBoxLayout;
    left->addWidget(c.ativo);
    left->addWidget(c.group);
    left->addStretch(1);
    auto *row = new QHBoxLayout(c.page);
    row->addLayout(left, 1);
    row->addLayout(buttonColumn({c.buscar, c.teste, c.salvar, c.dialog}));
    // Tabs appear in the order they are added. Building n = 1 to 4 in turn gives tab indexes 0 to
    // 3.
    PageControl3->addTab(c.page, QStringLiteral("Câmera ") + digit);

    connectClick(c.buscar, this, c.buscarClick);
    connectClick(c.teste, this, c.testeClick);
    connectClick(c.salvar, this, c.salvarClick);
    connectClick(c.dialog, this, c.dialogClick);
    connectDeviceChange(c.devices, this, c.devicesChange);
}

void TFrmCadastro::buildCaptureCardPage()
{
    // Parented to PnWebcam at once, so createConfiguracaoPage can find it by the name
    // "CaptureCardPage".
    auto *card = new QWidget(PnWebcam);
    card->setObjectName(QStringLiteral("CaptureCardPage"));
    cboVideoDevices = deviceList(QStringLiteral("cboVideoDevices"));
    cboVideoInputs = videoList(QStringLiteral("cboVideoInputs"));
    cboVideoSizes = videoList(QStringLiteral("cboVideoSizes"));
    cboVideoSubtypes = videoList(QStringLiteral("cboVideoSubtypes"));
    cboAnalogVideoStandard = videoList(QStringLiteral("cboAnalogVideoStandard"));
    GroupBox8 = settingsGroup(QStringLiteral("GroupBox8"), cboVideoDevices, nullptr, cboVideoInputs, cboVideoSizes,
                              cboVideoSubtypes, cboAnalogVideoStandard);
    btBuscar = pageButton(QStringLiteral("btBuscar"), QStringLiteral("Buscar Configuração Padrão"));
    btTeste = pageButton(QStringLiteral("btTeste"), QStringLiteral("Testar Configuração"));
    btSalvar = pageButton(QStringLiteral("btSalvar"), QStringLiteral("Salvar Configurações Padrão"));
    btnDeviceDialog = pageButton(QStringLiteral("btnDeviceDialog"), QStringLiteral("Propriedades de Vídeo Windows"));

    auto *inputsInUse = new QHBoxLayout;
    // One box per console camera. saveCardPage writes box i into CAM(i+1)_ATIVO, and btBuscarClick
    // reads them back the same way.
    QCheckBox **boxes[] = {&btCam_Ativo, &btCam_Ativo12, &btCam_Ativo13, &btCam_Ativo14};
    const char *names[] = {"btCam_Ativo", "btCam_Ativo12", "btCam_Ativo13", "btCam_Ativo14"};
    for (int i = 0; i < 4; ++i) {
        *boxes[i] = new QCheckBox(QStringLiteral("Ativar Câmera%1").arg(i + 1));
        (*boxes[i])->setObjectName(QString::fromLatin1(names[i]));
        inputsInUse->addWidget(*boxes[i]);
    }
    inputsInUse->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addLayout(inputsInUse);
    left->addWidget(GroupBox8);
    left->addStretch(1);
    auto *row = new QHBoxLayout(card);
    row->addLayout(left, 1);
    row->addLayout(buttonColumn({btBuscar, btTeste, btSalvar, btnDeviceDialog}));

    connectClick(btBuscar, this, &TFrmCadastro::btBuscarClick);
    connectClick(btTeste, this, &TFrmCadastro::btTesteClick);
    connectClick(btSalvar, this, &TFrmCadastro::btSalvarClick);
    connectClick(btnDeviceDialog, this, &TFrmCadastro::btnDeviceDialogClick);
    connectDeviceChange(cboVideoDevices, this, &TFrmCadastro::cboVideoDevicesChange);
}

TFrmCadastro::CameraPage TFrmCadastro::cameraPage(int n) const
{
    // Parallel arrays indexed by n - 1. They hold null pointers until buildCameraPage has run for
    // all four pages.
    QCheckBox *const ativo[] = {btCam_Ativo1, btCam_Ativo2, btCam_Ativo3, btCam_Ativo4};
    QCheckBox *const fourInputs[] = {bt4Inputs1, bt4Inputs2, bt4Inputs3, bt4Inputs4};
    QComboBox *const devices[] = {cboVideoDevices1, cboVideoDevices2, cboVideoDevices3, cboVideoDevices4};
    QComboBox *const inputs[] = {cboVideoInputs1, cboVideoInputs2, cboVideoInputs3, cboVideoInputs4};
    QComboBox *const sizes[] = {cboVideoSizes1, cboVideoSizes2, cboVideoSizes3, cboVideoSizes4};
    QComboBox *const subtypes[] = {cboVideoSubtypes1, cboVideoSubtypes2, cboVideoSubtypes3, cboVideoSubtypes4};
    QComboBox *const standards[] = {cboAnalogVideoStandard1, cboAnalogVideoStandard2, cboAnalogVideoStandard3,
                                    cboAnalogVideoStandard4};
    const int i = n - 1;
    // The camera comes from desk::cameras().camera(n), the console's live camera of that number.
    return {desk::cameras().camera(n), ativo[i], fourInputs[i], devices[i],
            inputs[i], sizes[i], subtypes[i], standards[i]};
}

namespace {

// The radio as the stored mode says, without running its click handler; a
// mode outside the two items chooses none.
void showMode(QGroupBox *radio, int mode)
{
    // The group's signals are blocked, so setting the radio here never runs btDispositivoClick and
    // never writes the mode back to the row.
    auto *group = radio->findChild<QButtonGroup *>();
    const QSignalBlocker quiet(group);
    if (QAbstractButton *b = group->button(mode)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group will not let its checked button be unchecked. Exclusivity is dropped
    // while clearing, so a mode such as -1 or 2 leaves both radios empty.
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

int modeIndex(QGroupBox *radio)
{
    // saveCameraPage and saveCardPage store this value directly as DISPOSITIVO, so with no radio
    // chosen they store -1.
    return radio->findChild<QButtonGroup *>()->checkedId(); // -1 when none is chosen
}

void showRegisterCamera(QSpinBox *box, int number)
{
    box->setValue(number);
    // The box may have been emptied while holding the same value.
    box->findChild<QLineEdit *>()->setText(QString::number(box->value()));
}

// The camera's own lists of its device, each with the camera's position chosen.
void fillFromCamera(zvideo::CameraView *camera, QComboBox *inputs, QComboBox *sizes, QComboBox *subtypes,
                    QComboBox *standards)
{
    // Each list is refilled from the camera's current device, with the camera's current position
    // chosen.
    FillComboFromList(inputs, camera->VideoInputs(), camera->VideoInput());
    FillComboFromList(sizes, camera->VideoSizeList(), camera->VideoSize());
    FillComboFromList(subtypes, camera->VideoSubtypeList(), camera->VideoSubtype());
    FillComboFromList(standards, camera->AnalogStandardList(), camera->AnalogStandardIndex());
}

// Positions in the combos' lists, in the same form that the DISPOSITIVO, ENTRADA, TAMANHO, SUBTYPE
// and FORMATO columns hold them.
struct Positions {
    int device, input, size, subtype, standard;
};

Positions chosenPositions(QComboBox *devices, QComboBox *inputs, QComboBox *sizes, QComboBox *subtypes,
                          QComboBox *standards)
{
    // Reads the positions chosen on screen.
    return {itemIndex(devices), itemIndex(inputs), itemIndex(sizes), itemIndex(subtypes), itemIndex(standards)};
}

// The device first: the other positions index the lists of the device chosen.
void applyPositions(zvideo::CameraView *camera, const Positions &p)
{
    camera->setVideoDevice(p.device);
    camera->setVideoInput(p.input);
    camera->setVideoSize(p.size);
    camera->setVideoSubtype(p.subtype);
    camera->setAnalogStandardIndex(p.standard);
}

void writePositions(int n, const Positions &p)
{
    // For example, n = 3 writes CAM3_DISPOSITIVO, CAM3_ENTRADA, CAM3_TAMANHO, CAM3_SUBTYPE and
    // CAM3_FORMATO. The caller must have the row in edit mode.
    cfgField(cameraColumn(n, "DISPOSITIVO"))->setAsInteger(p.device);
    cfgField(cameraColumn(n, "ENTRADA"))->setAsInteger(p.input);
    cfgField(cameraColumn(n, "TAMANHO"))->setAsInteger(p.size);
    cfgField(cameraColumn(n, "SUBTYPE"))->setAsInteger(p.subtype);
    cfgField(cameraColumn(n, "FORMATO"))->setAsInteger(p.standard);
}

void chooseStoredPositions(int n, QComboBox *devices, QComboBox *inputs, QComboBox *sizes, QComboBox *subtypes,
                           QComboBox *standards)
{
    // Each combo shows the stored position. The camera itself is not changed here.
    chooseItem(devices, cfgInt(cameraColumn(n, "DISPOSITIVO")));
    chooseItem(inputs, cfgInt(cameraColumn(n, "ENTRADA")));
    chooseItem(sizes, cfgInt(cameraColumn(n, "TAMANHO")));
    chooseItem(subtypes, cfgInt(cameraColumn(n, "SUBTYPE")));
    chooseItem(standards, cfgInt(cameraColumn(n, "FORMATO")));
}

} // namespace

// ---- The page and the mode ----

void TFrmCadastro::TabSheet7Show()
{
    // Mode 1 hides the tabs, uncovering the card page. Any other stored value, including 0 or -1,
    // shows the camera tabs and loads page 1 whichever tab is current.
    if (cfgInt(QStringLiteral("DISPOSITIVO")) == 1) {
        PageControl3->hide();
        btBuscarClick();
    } else {
        PageControl3->show();
        btBuscar1Click();
    }
}

void TFrmCadastro::btDispositivoClick(int index)
{
    // The mode is stored at once, whether or not a page is saved afterwards.
    DM->dbCFG->edit();
    // Any index other than 1 is stored as 0. The row is edited and posted here on its own.
    cfgField(QStringLiteral("DISPOSITIVO"))->setAsInteger(index == 1 ? 1 : 0);
    DM->dbCFG->post();
    // The same switch as TabSheet7Show, driven by the new choice instead of the stored one.
    if (index == 1) {
        PageControl3->hide();
        btBuscarClick();
    } else {
        PageControl3->show();
        btBuscar1Click();
    }
}

// ---- Camera pages 1 to 4, each acting on the console camera of its number ----

void TFrmCadastro::loadCameraPage(int n)
{
    const CameraPage p = cameraPage(n);
    // The device list is filled with no item chosen. The stored device is chosen below with the
    // other positions.
    FillComboFromList(p.devices, zvideo::VideoDeviceList(), -1);
    // Loading puts the stored device back on the live console camera.
    p.camera->setVideoDevice(cfgInt(cameraColumn(n, "DISPOSITIVO")));
    fillCameraLists(n);
    // The radio follows the stored mode here without running its handler.
    showMode(btDispositivo, cfgInt(QStringLiteral("DISPOSITIVO")));
    p.ativo->setChecked(cfgYes(cameraColumn(n, "ATIVO")));
    // Shown only: the camera keeps what it has until the page is saved.
    chooseStoredPositions(n, p.devices, p.inputs, p.sizes, p.subtypes, p.standards);
    p.fourInputs->setChecked(cfgYes(cameraColumn(n, "4IMPUTS")));
    // Only page 1 shows the register camera, because only saveCameraPage(1) writes CAMERAS.
    if (n == 1)
        showRegisterCamera(RxSpinEdit1, cfgInt(QStringLiteral("CAMERAS")));
}

void TFrmCadastro::fillCameraLists(int n)
{
    const CameraPage p = cameraPage(n);
    fillFromCamera(p.camera, p.inputs, p.sizes, p.subtypes, p.standards);
}

bool TFrmCadastro::saveCameraPage(int n)
{
    const CameraPage p = cameraPage(n);
    const Positions chosen = chosenPositions(p.devices, p.inputs, p.sizes, p.subtypes, p.standards);
    // The camera takes the chosen positions first. It keeps them even if the register-camera check
    // below refuses the save.
    applyPositions(p.camera, chosen);
    int registerCamera = 0;
    // Checked before the row is touched: an empty box must not leave a
    // half-written row in edit mode for a later post to store.
    if (n == 1 && !camerasettings::registerCameraNumber(RxSpinEdit1->text(), &registerCamera))
        return false;
    DM->dbCFG->edit();
    // The mode on screen is stored along with every page save.
    cfgField(QStringLiteral("DISPOSITIVO"))->setAsInteger(modeIndex(btDispositivo));
    cfgField(cameraColumn(n, "ATIVO"))->setAsBoolean(p.ativo->isChecked());
    writePositions(n, chosen);
    cfgField(cameraColumn(n, "4IMPUTS"))->setAsBoolean(p.fourInputs->isChecked());
    if (n == 1)
        cfgField(QStringLiteral("CAMERAS"))->setAsInteger(registerCamera);
    DM->dbCFG->post();
    return true;
}

void TFrmCadastro::testCameraPage(int n)
{
    zvideo::CameraView *camera = cameraPage(n).camera;
    // The preview stays stopped if the save is refused, because the function returns before
    // restarting it.
    camera->StopPreview();
    if (!saveCameraPage(n))
        return;
    // The role is reset first. The mosaic role then applies only when the row just saved says the
    // camera has four inputs.
    camera->setMultiplexedRole(zvideo::mr_NotMultiplexed);
    if (cfgYes(cameraColumn(n, "4IMPUTS")))
        camera->setMultiplexedRole(zvideo::mr_MultiplexedMosaic4);
    camera->StartPreview();
}

void TFrmCadastro::pnCam1Show() { loadCameraPage(1); }
void TFrmCadastro::pnCam2Show() { loadCameraPage(2); }
void TFrmCadastro::pnCam3Show() { loadCameraPage(3); }
void TFrmCadastro::pnCam4Show() { loadCameraPage(4); }
// Reloading discards choices on the page that were not saved and puts the stored device back on
// the camera.
void TFrmCadastro::btBuscar1Click() { loadCameraPage(1); }
void TFrmCadastro::btBuscar2Click() { loadCameraPage(2); }
void TFrmCadastro::btBuscar3Click() { loadCameraPage(3); }
void TFrmCadastro::btBuscar4Click() { loadCameraPage(4); }

void TFrmCadastro::cboVideoDevices1Change()
{
    // A new device is applied to the live camera at once and its lists are reloaded. The row is
    // written only on save.
    desk::cameras().camera(1)->setVideoDevice(itemIndex(cboVideoDevices1));
    fillCameraLists(1);
}
void TFrmCadastro::cboVideoDevices2Change()
{
    desk::cameras().camera(2)->setVideoDevice(itemIndex(cboVideoDevices2));
    fillCameraLists(2);
}
void TFrmCadastro::cboVideoDevices3Change()
{
    desk::cameras().camera(3)->setVideoDevice(itemIndex(cboVideoDevices3));
    fillCameraLists(3);
}
void TFrmCadastro::cboVideoDevices4Change()
{
    desk::cameras().camera(4)->setVideoDevice(itemIndex(cboVideoDevices4));
    fillCameraLists(4);
}

void TFrmCadastro::btSalvar1Click() { saveCameraPage(1); }
void TFrmCadastro::btSalvar2Click() { saveCameraPage(2); }
void TFrmCadastro::btSalvar3Click() { saveCameraPage(3); }
void TFrmCadastro::btSalvar4Click() { saveCameraPage(4); }
void TFrmCadastro::btTeste1Click() { testCameraPage(1); }
void TFrmCadastro::btTeste2Click() { testCameraPage(2); }
void TFrmCadastro::btTeste3Click() { testCameraPage(3); }
void TFrmCadastro::btTeste4Click() { testCameraPage(4); }
void TFrmCadastro::btnDeviceDialog1Click()
{
    // Opens the device properties dialog of console camera 1.
    desk::cameras().camera(1)->DeviceSettingsDialog(zvideo::dk_DeviceProperties);
}
void TFrmCadastro::btnDeviceDialog2Click()
{
    desk::cameras().camera(2)->DeviceSettingsDialog(zvideo::dk_DeviceProperties);
}
void TFrmCadastro::btnDeviceDialog3Click()
{
    desk::cameras().camera(3)->DeviceSettingsDialog(zvideo::dk_DeviceProperties);
}
void TFrmCadastro::btnDeviceDialog4Click()
{
    desk::cameras().camera(4)->DeviceSettingsDialog(zvideo::dk_DeviceProperties);
}

// ---- The capture-card page, acting on CameraMaster ----

void TFrmCadastro::btBuscarClick()
{
    zvideo::CameraView *master = desk::cameras().master();
    // The device list first shows the master's current device. The stored positions then replace
    // that choice.
    FillComboFromList(cboVideoDevices, zvideo::VideoDeviceList(), master->VideoDevice());
    // The lists are the stored card's own: read from any other device they
    // would not hold the stored positions, and a save right after the load
    // would overwrite them with positions of that other device.
    master->setVideoDevice(cfgInt(cameraColumn(1, "DISPOSITIVO")));
    fillCardLists();
    showMode(btDispositivo, cfgInt(QStringLiteral("DISPOSITIVO")));
    // The four boxes show CAM1_ATIVO to CAM4_ATIVO.
    QCheckBox *const inUse[] = {btCam_Ativo, btCam_Ativo12, btCam_Ativo13, btCam_Ativo14};
    for (int n = 1; n <= 4; ++n)
        inUse[n - 1]->setChecked(cfgYes(cameraColumn(n, "ATIVO")));
    chooseStoredPositions(1, cboVideoDevices, cboVideoInputs, cboVideoSizes, cboVideoSubtypes, cboAnalogVideoStandard);
    // Shown on the card page too, because saveCardPage always writes CAMERAS.
    showRegisterCamera(RxSpinEdit1, cfgInt(QStringLiteral("CAMERAS")));
}

void TFrmCadastro::fillCardLists()
{
    zvideo::CameraView *master = desk::cameras().master();
    // Each list is read from the master's current device, with the master's current position
    // chosen.
    FillComboFromList(cboAnalogVideoStandard, master->AnalogStandardList(), master->AnalogStandardIndex());
    FillComboFromList(cboVideoSizes, master->VideoSizeList(), master->VideoSize());
    FillComboFromList(cboVideoSubtypes, master->VideoSubtypeList(), master->VideoSubtype());
    FillComboFromList(cboVideoInputs, master->VideoInputs(), master->VideoInput());
}

void TFrmCadastro::cboVideoDevicesChange()
{
    // A new device is applied to the master at once, and its lists are reloaded for the new
    // device.
    desk::cameras().master()->setVideoDevice(itemIndex(cboVideoDevices));
    fillCardLists();
}

bool TFrmCadastro::saveCardPage()
{
    // Positions are taken from the card's combos and applied to the master. They are stored as
    // camera 1's positions below.
    const Positions chosen =
        chosenPositions(cboVideoDevices, cboVideoInputs, cboVideoSizes, cboVideoSubtypes, cboAnalogVideoStandard);
    applyPositions(desk::cameras().master(), chosen);
    int registerCamera = 0;
    // Unlike the camera pages, the card page checks and stores the register camera on every save.
    if (!camerasettings::registerCameraNumber(RxSpinEdit1->text(), &registerCamera))
        return false;
    DM->dbCFG->edit();
    cfgField(QStringLiteral("DISPOSITIVO"))->setAsInteger(modeIndex(btDispositivo));
    QCheckBox *const inUse[] = {btCam_Ativo, btCam_Ativo12, btCam_Ativo13, btCam_Ativo14};
    for (int n = 1; n <= 4; ++n)
        cfgField(cameraColumn(n, "ATIVO"))->setAsBoolean(inUse[n - 1]->isChecked());
    writePositions(1, chosen);
    cfgField(QStringLiteral("CAMERAS"))->setAsInteger(registerCamera);
    DM->dbCFG->post();
    return true;
}

void TFrmCadastro::btSalvarClick() { saveCardPage(); }

// Stores nothing and leaves the card's settings as the page last left them:
// the four console cameras become the card's four inputs.
void TFrmCadastro::btTesteClick()
{
    const desk::DeskCameras &owner = desk::cameras();
    // The views are taken in order, so slot 0 gets the first console camera and slot 3 the fourth.
    const auto views = owner.cameras();
    for (zvideo::CameraView *v : views)
        v->StopPreview();
    for (zvideo::CameraView *v : views)
        v->setVideoDevice(-1);
    for (zvideo::CameraView *v : views)
        v->setMultiplexedRole(zvideo::mr_MultiplexedSlave);
    for (int slot = 0; slot < 4; ++slot)
        owner.master()->BindMosaicSlot(slot, views[std::size_t(slot)]->GrabberInstanceId());
    owner.master()->StartPreview();
}

void TFrmCadastro::btnDeviceDialogClick()
{
    // Opens the device properties dialog of the master camera.
    desk::cameras().master()->DeviceSettingsDialog(zvideo::dk_DeviceProperties);
}
