// The register window's shell: the frame, the strip with the banner and its
// two buttons, the nine pages, creation and closing. Positions are fixed, in
// pixels of the window's client area (1035 x 756), as the window was designed.
#include "registers/cadastro.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "desk/gridpaint.h"
#include "platform/ui/guard.h"
#include "platform/video/cameraview.h"
#include "registers/cadastro_rules.h"

#include <QCloseEvent>
#include <QTabBar>
#include <QPointer>

TFrmCadastro *FrmCadastro = nullptr;

namespace {
QWidget *page(const char *name)
{
    auto *w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
} // namespace

TFrmCadastro::TFrmCadastro(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("FrmCadastro"));
    setWindowTitle(QStringLiteral("Cadastro"));
    setStyleSheet(zui::skinStyleSheet());
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE7, 0xE7, 0xE7));
    setPalette(p);
    setAutoFillBackground(true);
    resize(1035, 756);
    setMinimumSize(270, 50);
    setMaximumSize(1680, 1010);

    buildShell();
    buildVisitorPage();
    buildPortraitArea();
    buildPicker();
    buildSaveErrorPanel();
    buildAgendaPage();
    buildLocalPage();
    buildDestinoPage();
    buildStatusPage();
    buildZodazadePage();
    buildSenhaPage();
    buildLockPanel();

    connectShell();
    connectLock();
    connectVisitorPage();
    connectPortrait();
    pinToEdges();
    // Centred on the screen's available area, made smaller where the screen
    // is smaller than the window.
    zui::placeOnScreen(this);
    zui::guard([this] { FormCreate(); });
}

void TFrmCadastro::pinToEdges()
{
    m_anchors = new zui::Anchors(this, QSize(1035, 756));
    constexpr Qt::Edges right = Qt::TopEdge | Qt::RightEdge;
    constexpr Qt::Edges wide = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge;
    constexpr Qt::Edges all = wide | Qt::BottomEdge;
    for (QWidget *w : std::initializer_list<QWidget *>{Panel20, suiButton3, Button12, BitBtn1, Panel5})
        m_anchors->pin(w, right);
    // The pages and the lock panel over them (placed after the pages, see
    // placeLockPanel), the page-wide navigators and the grids to the pages' foot.
    m_anchors->pin(PageControl1, all);
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, suiImagePanel1, CameraCad, DBNavigator1, DBNavigator2,
                                                       DBNavigator3, DBNavigator4, DBNavigator5, DBNavigator6,
                                                       DBNavigator8})
        m_anchors->pin(w, wide);
    for (QWidget *w : std::initializer_list<QWidget *>{DBGrid1, DBGrid2, DBGrid3, DBGrid4, DBGrid5, DBGrid6, DBGrid11})
        m_anchors->pin(w, all);
}

void TFrmCadastro::buildShell()
{
    Panel20 = new QLabel(this);
    Panel20->setObjectName(QStringLiteral("Panel20"));
    // Wide enough for a login of the fifty characters its column holds, with its greeting.
    Panel20->setGeometry(200, 4, 660, 24);
    Panel20->setAlignment(Qt::AlignCenter);
    Panel20->setFrameShape(QFrame::Panel);
    Panel20->setFrameShadow(QFrame::Sunken);

    suiButton3 = new zui::SkinButton(QStringLiteral("Logout"), this);
    suiButton3->setObjectName(QStringLiteral("suiButton3"));
    suiButton3->setGeometry(866, 4, 75, 24);
    suiButton3->hide();

    Button12 = new QPushButton(QStringLiteral("Fechar"), this);
    Button12->setObjectName(QStringLiteral("Button12"));
    Button12->setGeometry(947, 4, 80, 24);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(4, 32, 1027, 720);
    TabSheet1 = page("TabSheet1");
    TabSheet2 = page("TabSheet2");
    TabSheet3 = page("TabSheet3");
    TabSheet4 = page("TabSheet4");
    TabSheet5 = page("TabSheet5");
    TabSheet6 = page("TabSheet6");
    TabSheet8 = page("TabSheet8");
    TabSheet9 = page("TabSheet9");
    TabSheet7 = page("TabSheet7");
    const struct {
        QWidget *page;
        const char *caption;
    } pages[] = {{TabSheet1, "Visitante"}, {TabSheet2, "Agenda"}, {TabSheet3, "Local"},
                 {TabSheet4, "Destino"},   {TabSheet5, "Status"}, {TabSheet6, "Zodazade"},
                 {TabSheet8, "Senha"},     {TabSheet9, "Relatório"}, {TabSheet7, "Configuração"}};
    for (const auto &pg : pages)
        PageControl1->addTab(pg.page, QString::fromUtf8(pg.caption));
    PageControl1->setCurrentIndex(0);
    createConfiguracaoPage();
    createRelatorioPage();
}

void TFrmCadastro::connectShell()
{
    connect(Button12, &QPushButton::clicked, this, [this] { zui::guard([this] { Button12Click(); }); });
    // Every change of page, by a tab or by program, fits the lock to it.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { zui::guard([this] { PageControl1Change(); }); });
    // The data module explains refused visitor saves on this window's error panel.
    if (DM)
        DM->visitorSaveErrorHook = [self = QPointer<TFrmCadastro>(this)](const QString &text) {
            // Only a panel the doorman sees explains anything: not one on a
            // page or window hidden, or minimised (isVisible() says yes to that).
            if (!self || !self->Panel6->parentWidget()->isVisible() || self->isMinimized())
                return false;
            self->Label46->setText(text);
            self->Panel6->setVisible(true);
            return true;
        };
}

void TFrmCadastro::FormCreate()
{
    const QStringList hints = cadastro::navigatorHints();
    for (zui::DBNavigator *n : findChildren<zui::DBNavigator *>())
        n->setHints(hints);
    CameraCad->setStoragePath(PhotoFolder);
}

void TFrmCadastro::Button12Click()
{
    if (CameraCad->isVisibleTo(this))
        Button4Click();
    if (DM->dbVISITANTE->state() != zdb::DataSetState::Browse)
        DM->dbVISITANTE->cancel();
    DM->dbFILTRO->requery();
    hide();
}

void TFrmCadastro::closeEvent(QCloseEvent *event)
{
    // A window-manager close runs none of "Fechar", but a console camera lent
    // to a portrait must not stay stopped behind a hidden window.
    if (CameraCad->isVisibleTo(this))
        zui::guard([this] { Button4Click(); });
    QWidget::closeEvent(event);
}

void TFrmCadastro::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLockPanel();
}

void TFrmCadastro::placeLockPanel()
{
    if (!Panel1)
        return;
    // Below the tab row, so the tabs stay visible and clickable.
    const int tabs = PageControl1->tabBar()->sizeHint().height();
    Panel1->setGeometry(PageControl1->geometry().adjusted(0, tabs, 0, 0));
    Panel1->raise();
}

void TFrmCadastro::DBGrid1DrawColumnCell(const zui::GridCell &cell) { desk::permissionPaint(cell); }

void TFrmCadastro::DBGrid4DrawColumnCell(const zui::GridCell &cell) { desk::commonPaint(cell); }
