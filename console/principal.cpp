#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "platform/ui/appevents.h"
#include "platform/ui/events.h"
#include "platform/ui/guard.h"
#include "platform/ui/kiosk.h"
#include "platform/ui/version.h"
#include "platform/ui/wheelkeys.h"
#include "platform/video/cameraview.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>

TFrmPrincipal *FrmPrincipal = nullptr;
QString LastSelectedVisitorId;

namespace {
// Colours as the design stores them.
const QColor kLightGrey(0xE7, 0xE7, 0xE7);
const QColor kBrightGreen(0x00, 0xFF, 0x00);
const QColor kHintYellow(0xFF, 0xFF, 0x00);
constexpr int kHintHideMs = 10000;
} // namespace

TFrmPrincipal::TFrmPrincipal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("Quelvaro"));
    setStyleSheet(zui::skinStyleSheet());
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    setFont(f);

    buildMenu();
    suiForm1 = new QWidget(this);
    suiForm1->setObjectName(QStringLiteral("suiForm1"));
    suiForm1->resize(1024, 713);
    setCentralWidget(suiForm1);
    buildSearchArea();
    buildListsArea();
    buildCameraArea();
    buildPhotoPanels();
    buildForecastPanel();
    buildProbes();
    buildLoginCover();
    buildTimers();

    ApplicationEvents1 = new zui::ApplicationEvents(this);
    ApplicationEvents1->setObjectName(QStringLiteral("ApplicationEvents1"));
    m_keyPreview = new zui::KeyPreview(this, zui::guarded(this, &TFrmPrincipal::FormKeyDown));
    connectHandlers();

    setMinimumSize(270, 50);
    setMaximumSize(1680, 1010);
    // The frame's client area under the menu bar as the menu bar stands (its
    // height is fixed, above what its items ask for).
    resize(1024, 713 + suiMainMenu1->height());
    pinToEdges();
    // Centred on the screen's available area; a window manager's borders may
    // make the window a few pixels narrower than drawn.
    zui::placeOnScreen(this);

    Timer1->start();
    // The window's error handler exists before its creation handler runs,
    // so an error there is already dropped.
    zui::setDropErrors(true);
    zui::guard([this] { FormCreate(); });
}

void TFrmPrincipal::pinToEdges()
{
    m_anchors = new zui::Anchors(this, size());
    constexpr Qt::Edges wide = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge;
    // The two bands across the window keep their frames' right edges on view;
    // what lies in them ends a few pixels short of the edge. The login cover
    // covers all of it.
    m_anchors->pin(GroupBox1, wide);
    m_anchors->pin(GroupBox2, wide);
    m_anchors->pin(suiImagePanel2, wide | Qt::BottomEdge);
}

TFrmPrincipal::~TFrmPrincipal()
{
    zui::setErrorDroppedHook(nullptr);
    LastSelectedVisitorId.clear();
    CurrentLocationId.clear();
    LoggedDoormanName.clear();
    LoggedDoormanId.clear();
}

void TFrmPrincipal::connectHandlers()
{
    auto on = [this](QAction *a, void (TFrmPrincipal::*handler)()) {
        zui::connectGuarded(a, &QAction::triggered, this, handler);
    };
    on(AtaEletrnica1, &TFrmPrincipal::AtaEletrnica1Click);
    on(Visitante1, &TFrmPrincipal::Visitante1Click);
    on(CadastrarAgenda1, &TFrmPrincipal::CadastrarAgenda1Click);
    on(CadastrarLocal1, &TFrmPrincipal::CadastrarLocal1Click);
    on(CadastrarDestinodoVisitante1, &TFrmPrincipal::CadastrarDestinodoVisitante1Click);
    on(CadastrarStatusdoVisitante1, &TFrmPrincipal::CadastrarStatusdoVisitante1Click);
    on(CadastrarZodazades1, &TFrmPrincipal::CadastrarZodazades1Click);
    on(CadastrarSenhasdeAdministrador1, &TFrmPrincipal::CadastrarSenhasdeAdministrador1Click);
    on(Relatrio1, &TFrmPrincipal::Relatrio1Click);
    on(Configurao1, &TFrmPrincipal::Configurao1Click);
    on(Sair1, &TFrmPrincipal::Sair1Click);

    zui::connectGuarded(Timer1, &QTimer::timeout, this, &TFrmPrincipal::Timer1Timer);
    ApplicationEvents1->onActivate = zui::guarded(this, &TFrmPrincipal::ApplicationEvents1Activate);
    ApplicationEvents1->onDeactivate = zui::guarded(this, &TFrmPrincipal::ApplicationEvents1Deactivate);
    ApplicationEvents1->onMinimize = zui::guarded(this, &TFrmPrincipal::ApplicationEvents1Minimize);
    ApplicationEvents1->onShowHint = [](zui::HintInfo &hint) { hint.hideTimeoutMs = kHintHideMs; };
    zui::setErrorDroppedHook([this] { ApplicationEvents1Exception(); });
    connectLogin();
    connectSearch();
    DBGrid1->setDrawColumnCell([this](const zui::GridCell &cell) { DBGrid1DrawColumnCell(cell); });
    for (zui::DBGrid *g : {DBGrid2, DBGrid4, DBGrid5})
        g->setDrawColumnCell([this](const zui::GridCell &cell) { DBGrid2DrawColumnCell(cell); });
    DBGrid11->setDrawColumnCell([this](const zui::GridCell &cell) { DBGrid11DrawColumnCell(cell); });
    connectCameras();
    connectLists();
    connectCheckIn();
    connectCheckOut();
}

QString TFrmPrincipal::ProgramVersionText()
{
    return zui::versionText(ZELMORA_VERSION_MAJOR, ZELMORA_VERSION_MINOR, ZELMORA_VERSION_PATCH,
                            ZELMORA_VERSION_TWEAK);
}

void TFrmPrincipal::FormCreate()
{
    setMenuEnabled(false);
    // Qt shows every hint that is set: there is no switch to turn on for the
    // skinned buttons, picture panels and camera views.
    zui::installWheelToArrowKeys();
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, kHintYellow);
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);
    setWindowTitle(QStringLiteral("Quelvaro V.") + ProgramVersionText());
    LastSelectedVisitorId = QStringLiteral("A");
    PhotoFolder = DM->dbCFG->fieldByName(QStringLiteral("LOCAL_FOTO"))->asString();
    Label30->setText(QStringLiteral("Versão: ") + DM->dbCFG->fieldByName(QStringLiteral("VERSAO"))->asString());
    for (zvideo::CameraView *view : {Camera1, Camera2, Camera3, Camera4, CameraMaster})
        view->setStoragePath(PhotoFolder);
    // 99, not -1: beyond the device list until the login's start-up picks one.
    Camera1->setVideoSource(zvideo::vs_VideoCaptureDevice);
    Camera1->setVideoDevice(99);

    const QString phone = QStringLiteral("!\\(99\\)0000-0000;1;_");
    const QString time = QStringLiteral(" 90:00;1;_");
    const struct {
        zdb::DataSet *ds;
        QStringList fields;
        QString mask;
    } masks[] = {
        {DM->dbAGENDA, {"FONE1", "FONE2"}, phone},
        {DM->dbVISITANTE, {"FONEV1", "FONEV2", "FONEE1", "FONEE2"}, phone},
        {DM->dbVISITANTE, {"CPF"}, QStringLiteral("999.999.999-99;1;_")},
        {DM->dbVISITANTE, {"CNPJ"}, QStringLiteral("99.999.999/9999-99;1;_")},
        {DM->dbVISITANTE, {"ENTRADA", "SAIDA", "PERIODO"}, time},
        {DM->dbZODAZADE, {QStringLiteral("ADMISSÃO")}, QStringLiteral("00/00/00")},
        {DM->dbZODAZADE, {"FONE1", "FONE2"}, phone},
        {DM->dbVISITA, {"ENTRADA", "SAIDA", "TEMPO_V"}, time},
        {DM->dbVISITA, {"SAIDA_P"}, QStringLiteral("00/00/00 00:00:00")},
        {DM->dbDESTINO, {"FONE1", "FONE2"}, phone},
    };
    for (const auto &m : masks)
        for (const QString &name : m.fields)
            m.ds->fieldByName(name)->editMask = m.mask;

    const QString hoursMinutes = QStringLiteral(" HH:nn");
    const struct {
        zdb::DataSet *ds;
        QStringList fields;
    } formats[] = {{DM->dbVISITANTE, {"ENTRADA", "SAIDA", "PERIODO"}},
                   {DM->dbVISITAS, {"TEMPO_V"}},
                   {DM->dbVISITA, {"TEMPO_V"}},
                   {DM->dbVISITANTE_R, {"ENTRADA", "SAIDA", "PERIODO"}},
                   // The search grid and the other two visit lists show the same times;
                   // a field keeps its format when its query is rebuilt and reopened.
                   {DM->dbFILTRO, {"ENTRADA", "SAIDA", "PERIODO"}},
                   {DM->dbNOLOCAL, {"TEMPO_V"}},
                   {DM->dbULTIMAS, {"TEMPO_V"}}};
    for (const auto &f : formats)
        for (const QString &name : f.fields) {
            zdb::Field *field = f.ds->fieldByName(name);
            field->displayFormat = hoursMinutes;
            // A visit's length is no time of day: a stay of a day and more shows its full hours.
            field->lengthOfTime = name == QLatin1String("TEMPO_V");
        }
}

void TFrmPrincipal::setMenuEnabled(bool enabled)
{
    for (QAction *top : suiMainMenu1->actions()) {
        top->setEnabled(enabled);
        if (QMenu *sub = top->menu())
            for (QAction *a : sub->actions())
                a->setEnabled(enabled);
    }
}

void TFrmPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        zui::guard([this] { FormShow(); });
}

void TFrmPrincipal::FormShow()
{
    DBLookupComboBox1->setFocus();
    zui::setTaskbarVisible(false);
}

void TFrmPrincipal::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        zui::guard([this] { FormClose(); });
}

void TFrmPrincipal::FormClose()
{
    zui::setTaskbarVisible(true);
    // Closing the main window ends the program, other windows open or not.
    QCoreApplication::quit();
}

void TFrmPrincipal::ApplicationEvents1Activate() { zui::setTaskbarVisible(false); }
void TFrmPrincipal::ApplicationEvents1Deactivate() { zui::setTaskbarVisible(true); }
void TFrmPrincipal::ApplicationEvents1Minimize() { zui::setTaskbarVisible(true); }
void TFrmPrincipal::ApplicationEvents1Exception() { zui::setTaskbarVisible(true); }

void TFrmPrincipal::Timer1Timer()
{
    Panel7->setText(zdb::nowText());
    const bool running = std::any_of(CameraActive.begin(), CameraActive.end(),
                                     [](const QString &flag) { return flag == QLatin1String("S"); });
    QPalette p = Panel2->palette();
    p.setColor(QPalette::Window, running ? kLightGrey : kBrightGreen);
    Panel2->setPalette(p);
    // The window's style sheet stops a palette from passing to the children.
    Panel2Border->setPalette(p);
    Panel5->setVisible(running);
}

void TFrmPrincipal::FormKeyDown(QKeyEvent *key)
{
    const Qt::KeyboardModifiers mods = key->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    const int k = key->key();
    // Digits of the main keyboard row, also when Shift turned them into signs.
    int digit = 0;
    if (!(mods & Qt::KeypadModifier)) {
        if (k >= Qt::Key_1 && k <= Qt::Key_4)
            digit = k - Qt::Key_0;
        else if (QGuiApplication::platformName() == QLatin1String("xcb") && key->nativeScanCode() >= 10 &&
                 key->nativeScanCode() <= 13)
            digit = int(key->nativeScanCode()) - 9; // X keycodes of the keys 1 to 4
    }
    const bool forecastShown = Panel6->isVisibleTo(this);
    zvideo::CameraView *views[] = {Camera1, Camera2, Camera3, Camera4};

    if (k == Qt::Key_F3)
        Edit12->setFocus();
    if (k == Qt::Key_Escape && forecastShown)
        Button13->click();
    if (ctrl && k == Qt::Key_A)
        AtaEletrnica1Click();
    if (ctrl && (k == Qt::Key_Return || k == Qt::Key_Enter))
        Visitante1Click();
    if (ctrl && k == Qt::Key_E && suiButton9->isVisibleTo(Panel5))
        suiButton9->click();
    if (ctrl && k == Qt::Key_S && suiButton10->isVisibleTo(Panel5))
        suiButton10->click();
    if (ctrl && k == Qt::Key_C && forecastShown)
        Button6->click();
    if (ctrl && k == Qt::Key_P && forecastShown)
        Button12->click();
    if (alt && digit)
        emit views[digit - 1]->OnClick(views[digit - 1]); // as a click on the view would
    if (ctrl && digit)
        views[digit - 1]->setDisplay_FullScreen(true);
}

void TFrmPrincipal::openRegisterPage(int page)
{
    if (openRegisterWindow)
        openRegisterWindow(page);
}

void TFrmPrincipal::Visitante1Click() { openRegisterPage(0); }
void TFrmPrincipal::CadastrarAgenda1Click() { openRegisterPage(1); }
void TFrmPrincipal::CadastrarLocal1Click() { openRegisterPage(2); }
void TFrmPrincipal::CadastrarDestinodoVisitante1Click() { openRegisterPage(3); }
void TFrmPrincipal::CadastrarStatusdoVisitante1Click() { openRegisterPage(4); }
void TFrmPrincipal::CadastrarZodazades1Click() { openRegisterPage(5); }
void TFrmPrincipal::CadastrarSenhasdeAdministrador1Click() { openRegisterPage(6); }
void TFrmPrincipal::Relatrio1Click() { openRegisterPage(7); }
void TFrmPrincipal::Configurao1Click() { openRegisterPage(8); }

void TFrmPrincipal::AtaEletrnica1Click()
{
    if (openMinutesWindow)
        openMinutesWindow();
}

void TFrmPrincipal::Sair1Click() { close(); }
