// The console's components and where they stand. Positions are fixed, in
// pixels of the frame's client area below the menu bar (1024 x 713), as the
// window was designed.
#include "console/principal.h"
#include "data/dms.h"
#include "desk/gridwidths.h"
#include "platform/ui/events.h"
#include "platform/ui/statuslight.h"
#include "platform/video/cameraview.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

namespace {

// A caption standing in a box's frame: as at the box's title, the frame's
// line stops at its text and goes on after it, instead of running through it.
class FrameCaption : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Paints the caption's background first and its text second, so that the box's frame line,
    // which runs under the label, is hidden only where the text stands. The filled width is the
    // text's advance plus 3 pixels on each side, matching the 3-pixel left padding in the
    // caption's style sheet; a caption 100 pixels wide fills 106 pixels.
    void paintEvent(QPaintEvent *event) override
    {
        // With no text nothing is filled, so the frame line shows unbroken while no filter caption
        // is set.
        if (!text().isEmpty()) {
            const int padding = 3;
            // Measured with the label's own font, so the fill follows the bold face that the style
            // sheet gives it.
            const int width = fontMetrics().horizontalAdvance(text()) + 2 * padding;
            // Clamped to the label's width, so a caption longer than the label never paints past
            // it.
            QPainter(this).fillRect(QRect(0, 0, std::min(width, this->width()), height()), QColor(0xE7, 0xE7, 0xE7));
        }
        // The base class draws the text last, over the filled band.
        QLabel::paintEvent(event);
    }
};

// Places a label at a point and sizes it to its text. A label built without a name keeps an empty
// object name, so it cannot be looked up by name like the named ones.
QLabel *label(const QString &text, QWidget *parent, int x, int y, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Each edit gets a name and a fixed geometry in its parent's coordinates; no layout manager moves
// it later.
QLineEdit *edit(const char *name, QWidget *parent, const QRect &geometry)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(geometry);
    return e;
}

// Background filling is turned on here so that a colour later given to the panel's palette, as
// setColour does, is actually painted.
QFrame *panel(const char *name, QWidget *parent, const QRect &geometry)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(geometry);
    p->setAutoFillBackground(true);
    return p;
}

// A panel whose caption is its text, as the class library's panels had.
QLabel *textPanel(const char *name, const QString &text, QWidget *parent, const QRect &geometry)
{
    // A sunken, framed label with centred text, used where a panel only has to show a value.
    auto *p = new QLabel(text, parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(geometry);
    p->setAlignment(Qt::AlignCenter);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    return p;
}

// The palette is copied, changed in its Window role and set back, then background filling is
// turned on. Without that last step a plain child widget does not paint its Window colour, and the
// change would not show.
void setColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Shared by the three visit grids built in buildListsArea, so the visitor's visits, the visitors
// on site and the period list show the same columns in the same order. Each entry gives the
// caption, the dataset field and a width.
const std::vector<zui::GridColumn> kVisitColumns = {
    {QStringLiteral("ID"), QStringLiteral("ID_VISITA"), 40},
    {QStringLiteral("Visitante"), QStringLiteral("NOME"), 100},
    {QStringLiteral("Data da Entrada"), QStringLiteral("ENTRADA"), 100},
    {QStringLiteral("Zodazade Ent."), QStringLiteral("NOME_1"), 70},
    {QStringLiteral("Data da Saída"), QStringLiteral("SAIDA"), 100},
    {QStringLiteral("Zodazade Sai."), QStringLiteral("NOME_2"), 70},
    {QStringLiteral("Previsão Saída"), QStringLiteral("SAIDA_P"), 100},
    {QStringLiteral("Atraso!"), QStringLiteral("ATRASO"), 40},
    {QStringLiteral("T. Visita"), QStringLiteral("TEMPO_V"), 45},
    {QStringLiteral("Local"), QStringLiteral("DESCRICAO"), 50},
    {QStringLiteral("Status"), QStringLiteral("STATUS"), 150},
    {QStringLiteral("Permitido"), QStringLiteral("PERMITIDO"), 50},
    {QStringLiteral("Destino da Visita"), QStringLiteral("DESCRICAO_1"), 150}};

// The picture stored with the design of the login cover.
QImage coverPicture()
{
    // Built at the full 1024 x 713 client area, the same size the login cover is given, so the
    // picture fills the cover without scaling.
    QImage img(1024, 713, QImage::Format_RGB32);
    QPainter p(&img);
    // A vertical gradient: its line runs from the top of the image to the bottom.
    QLinearGradient g(0, 0, 0, img.height());
    g.setColorAt(0, QColor(0xF5, 0xFA, 0xFF));
    g.setColorAt(0.55, QColor(0x9D, 0xC1, 0xEC));
    g.setColorAt(1, QColor(0x1C, 0x4E, 0x9A));
    p.fillRect(img.rect(), g);
    // Pixel sizes rather than point sizes keep the text the same size on the fixed-size picture
    // whatever the screen's resolution.
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x0B, 0x2A, 0x5C));
    // The title takes the band from 90 to 170 pixels and the subtitle the band from 170 to 210,
    // just below it; both are centred across the full width.
    p.drawText(QRect(0, 90, img.width(), 80), Qt::AlignCenter, QStringLiteral("Quelvaro"));
    f.setPixelSize(24);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 170, img.width(), 40), Qt::AlignCenter, QStringLiteral("Controle de Acesso de Visitantes"));
    return img;
}

} // namespace

// The menu bar is kept inside the window rather than handed to the platform, and its height is
// fixed at 22, so the client area below it keeps the 713 pixels the fixed positions count on.
void TFrmPrincipal::buildMenu()
{
    suiMainMenu1 = new QMenuBar(this);
    suiMainMenu1->setObjectName(QStringLiteral("suiMainMenu1"));
    suiMainMenu1->setNativeMenuBar(false);
    suiMainMenu1->setFixedHeight(22);
    setMenuBar(suiMainMenu1);
    // Each action is owned by the form and gets an object name, so it can be looked up by name
    // like the widgets.
    auto item = [this](const char *name, const QString &caption) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // The registration submenu reaches the bar through its menu action, stored in Cadastro1, and
    // so it can be added at 295 alongside the plain actions.
    Cadastro1Menu = new QMenu(QStringLiteral("Cadastro"), this);
    Cadastro1 = Cadastro1Menu->menuAction();
    Cadastro1->setObjectName(QStringLiteral("Cadastro1"));
    CadastrarLocal1 = item("CadastrarLocal1", QStringLiteral("Cadastrar Local do Sistema"));
    CadastrarDestinodoVisitante1 = item("CadastrarDestinodoVisitante1", QStringLiteral("Cadastrar Destino do Visitante"));
    CadastrarStatusdoVisitante1 = item("CadastrarStatusdoVisitante1", QStringLiteral("Cadastrar Status do Visitante"));
    CadastrarZodazades1 = item("CadastrarZodazades1", QStringLiteral("Cadastrar Zodazades"));
    CadastrarSenhasdeAdministrador1 =
        item("CadastrarSenhasdeAdministrador1", QStringLiteral("Cadastrar Senhas de Administrador"));
    Cadastro1Menu->addActions({CadastrarLocal1, CadastrarDestinodoVisitante1, CadastrarStatusdoVisitante1,
                               CadastrarZodazades1, CadastrarSenhasdeAdministrador1});
    Visitante1 = item("Visitante1", QStringLiteral("Cadastro de Visitantes"));
    CadastrarAgenda1 = item("CadastrarAgenda1", QStringLiteral("Agenda Telefônica"));
    Configurao1 = item("Configurao1", QStringLiteral("Configuração"));
    Relatrio1 = item("Relatrio1", QStringLiteral("Relatório"));
    AtaEletrnica1 = item("AtaEletrnica1", QStringLiteral("Ata Eletrônica"));
    Logout1 = item("Logout1", QStringLiteral("Logout"));
    Sair1 = item("Sair1", QStringLiteral("Fechar"));
    // Only "Cadastro" opens a submenu; every other entry on the bar is a plain action that
    // triggers directly when clicked.
    suiMainMenu1->addAction(Cadastro1);
    suiMainMenu1->addActions({Visitante1, CadastrarAgenda1, Configurao1, Relatrio1, AtaEletrnica1, Logout1, Sair1});
}

// Every widget here is parented to suiForm1, and the grid is bound to DM->dsFILTRO, so both must
// exist before this runs.
void TFrmPrincipal::buildSearchArea()
{
    // The box ends at 209 pixels, where the lists area begins.
    GroupBox1 = new QGroupBox(QStringLiteral("Pesquisar?"), suiForm1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(0, 0, 1024, 209);

    // Captions stand at y 16 and their edits at y 32. Each edit starts 6 pixels after the previous
    // one ends: 8 + 110 = 118, plus 6 gives 124; 124 + 220 = 344, plus 6 gives 350.
    label(QStringLiteral("Palavra Chave"), GroupBox1, 8, 16);
    Edit12 = edit("Edit12", GroupBox1, {8, 32, 110, 22});
    label(QStringLiteral("Nome do Visitante"), GroupBox1, 124, 16);
    Edit3 = edit("Edit3", GroupBox1, {124, 32, 220, 22});
    label(QStringLiteral("R.G."), GroupBox1, 350, 16);
    Edit4 = edit("Edit4", GroupBox1, {350, 32, 100, 22});
    label(QStringLiteral("CPF"), GroupBox1, 456, 16);
    Edit5 = edit("Edit5", GroupBox1, {456, 32, 110, 22});
    label(QStringLiteral("Crachá"), GroupBox1, 572, 16);
    Edit6 = edit("Edit6", GroupBox1, {572, 32, 70, 22});
    // Appended to every filter tooltip, since each of these edits filters only once Enter is
    // pressed.
    const QString confirm = QStringLiteral("\nApós escrever tecle (Enter) para confirmar.");
    Edit3->setToolTip(QStringLiteral("Filtra os visitantes pelo Nome!") + confirm);
    Edit4->setToolTip(QStringLiteral("Filtra os visitantes pelo R.G.!") + confirm);
    Edit5->setToolTip(QStringLiteral("Filtra os visitantes pelo CPF!") + confirm);
    Edit6->setToolTip(QStringLiteral("Filtra os visitantes pelo Número do Crachá!") + confirm);
    Edit12->setToolTip(QStringLiteral("Filtra os visitantes pela Palavra Chave!") + confirm);

    // From 650 to 746 pixels, ending just before the entry and exit panel, which starts at 750.
    suiButton1 = new zui::SkinButton(QStringLiteral("Retirar Filtro"), GroupBox1);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    // Left of the entry and exit buttons, which take the box's top right corner.
    suiButton1->setGeometry(650, 29, 96, 27);

    // The caption of the filter in force sits in the box's frame, after its title.
    Label32 = new FrameCaption(GroupBox1);
    // Drawn red and bold, so the filter in force stands out from the box's title.
    Label32->setObjectName(QStringLiteral("Label32"));
    Label32->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold; padding-left: 3px;"));
    QFont bold = font();
    bold.setBold(true);
    // The caption starts 16 pixels after the bold title, which begins at 8. A title 70 pixels wide
    // in bold puts it at 8 + 70 + 16 = 94. It is 16 pixels high at y 0, so it sits on the frame
    // line.
    Label32->setGeometry(8 + QFontMetrics(bold).horizontalAdvance(GroupBox1->title()) + 16, 0, 600, 16);

    // 1024 - 266 - 8 = 750, so the panel ends at 1016 and keeps the same 8-pixel right margin that
    // the search grid keeps (8 + 1008 = 1016).
    Panel5 = panel("Panel5", GroupBox1, {1024 - 266 - 8, 14, 266, 43});
    suiButton9 = new zui::SkinButton(QStringLiteral("Entrada do Visitante"), Panel5);
    suiButton9->setObjectName(QStringLiteral("suiButton9"));
    // The two buttons are 130 pixels wide, at 2 and at 134, with 2 pixels between them; the second
    // ends at 264, inside the 266-pixel panel.
    suiButton9->setGeometry(2, 2, 130, 39);
    suiButton9->setToolTip(QStringLiteral("Marca a entrada do visitante\nTecla Rápida (CTRL + E)"));
    suiButton10 = new zui::SkinButton(QStringLiteral("Saída do Visitante"), Panel5);
    suiButton10->setObjectName(QStringLiteral("suiButton10"));
    suiButton10->setGeometry(134, 2, 130, 39);
    suiButton10->setToolTip(QStringLiteral("Marca a saída do visitante.\nTecla Rápida (CTRL + S)"));
    // Hidden from the start; DBEdit5Change in the check-out code shows it only while the visit
    // probe has an id and the visit has no exit.
    suiButton10->hide();
    // Two captions side by side in 266 pixels: a smaller face keeps them whole.
    for (zui::SkinButton *b : {suiButton9, suiButton10})
        b->setStyleSheet(QStringLiteral("zui--SkinButton { font-size: 10px; padding: 0px; }"));
    // The entry and exit panel starts hidden as well.
    Panel5->hide();

    // Placed at y 62, below the edits (32 + 22 = 54), and ending at 203, inside the 209-pixel box.
    DBGrid1 = zui::makeGrid("DBGrid1", GroupBox1, {8, 62, 1008, 141}, DM->dsFILTRO,
                            {{QStringLiteral("ID"), QStringLiteral("ID_VISITANTE"), 40},
                             {QStringLiteral("Nome do Visitante"), QStringLiteral("NOME"), 150},
                             {QStringLiteral("Palavra"), QStringLiteral("PALAVRA"), 60},
                             {QStringLiteral("Nª Crachá"), QStringLiteral("CRACHA"), 60},
                             {QStringLiteral("R.G."), QStringLiteral("RG"), 60},
                             {QStringLiteral("CPF"), QStringLiteral("CPF"), 80},
                             {QStringLiteral("Empresa"), QStringLiteral("EMPRESA"), 120},
                             {QStringLiteral("Ap. p/ Visita"), QStringLiteral("AP_VISITA"), 80},
                             {QStringLiteral("Entrada"), QStringLiteral("ENTRADA"), 50},
                             {QStringLiteral("Saída"), QStringLiteral("SAIDA"), 50},
                             {QStringLiteral("Período"), QStringLiteral("PERIODO"), 50},
                             {QStringLiteral("Status"), QStringLiteral("STATUS"), 120},
                             {QStringLiteral("Permitido"), QStringLiteral("PERMITIDO"), 50}});
    // The column widths given above are replaced by a fit that fitColumns works out from
    // desk::visitorWidest().
    DBGrid1->fitColumns(desk::visitorWidest());

    // Tab follows the filter edits from left to right, then the grid, then the entry, exit and
    // clear buttons.
    setTabOrder(Edit12, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, Edit5);
    setTabOrder(Edit5, Edit6);
    setTabOrder(Edit6, DBGrid1);
    setTabOrder(DBGrid1, suiButton9);
    setTabOrder(suiButton9, suiButton10);
    setTabOrder(suiButton10, suiButton1);
}

// The box runs from 209 to 462 pixels (209 + 253), where the camera area begins.
void TFrmPrincipal::buildListsArea()
{
    GroupBox2 = new QGroupBox(suiForm1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(0, 209, 1024, 253);

    suiImagePanel1 = new zui::ImagePanel(GroupBox2);
    suiImagePanel1->setObjectName(QStringLiteral("suiImagePanel1"));
    // The visitor photo takes 6 to 326 pixels, and the tabs start 6 pixels later, at 332.
    suiImagePanel1->setGeometry(6, 10, 320, 240);
    suiImagePanel1->setToolTip(QStringLiteral("Foto do Visitante selecionado."));
    Label11 = suiImagePanel1->caption();
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setText(QStringLiteral("Visitante"));
    Label11->adjustSize();

    PageControl1 = new QTabWidget(GroupBox2);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // 332 + 686 = 1018, leaving 6 pixels at the right edge, as on the left.
    PageControl1->setGeometry(332, 6, 686, 244);
    // Each page is built without a parent; addTab makes the tab widget its parent, and the index
    // it returns is used to attach that tab's tooltip.
    auto page = [this](const char *name, const QString &caption, const QString &hint) {
        auto *w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        const int index = PageControl1->addTab(w, caption);
        PageControl1->setTabToolTip(index, hint);
        return w;
    };
    // The shared start of the three tab tooltips; each tab adds its own ending.
    const QString hint = QStringLiteral("Tela de visualização de todas a visitas \n");
    TabSheet1 = page("TabSheet1", QStringLiteral("Visitas"), hint + QStringLiteral("realizadas pelo visitante selecionado."));
    TabSheet2 = page("TabSheet2", QStringLiteral("Visitantes no local"),
                     hint + QStringLiteral("de visitantes que ainda estão no local."));
    TabSheet3 = page("TabSheet3", QStringLiteral("Últimas Visitas (Período)"),
                     hint + QStringLiteral("de todos os visitante no período selecionado."));
    // The first two tabs hold only a grid, so each takes the whole page.
    const QRect full(2, 2, 676, 212);
    DBGrid2 = zui::makeGrid("DBGrid2", TabSheet1, full, DM->dsVISITAS, kVisitColumns);
    DBGrid4 = zui::makeGrid("DBGrid4", TabSheet2, full, DM->dsNOLOCAL, kVisitColumns);
    DBGrid2->fitColumns(desk::visitWidest());
    DBGrid4->fitColumns(desk::visitWidest());

    // A 40-pixel filter bar across the top of the third tab; its grid starts at y 42, below it.
    GroupBox3 = new QGroupBox(TabSheet3);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(2, 0, 676, 40);
    RadioGroup1 = new QGroupBox(GroupBox3);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(4, 4, 150, 32);
    // Both radio buttons share one parent, so they exclude each other; "Entrada" is checked at
    // start.
    RadioGroup1Entrada = new QRadioButton(QStringLiteral("Entrada"), RadioGroup1);
    RadioGroup1Entrada->setGeometry(6, 8, 68, 20);
    RadioGroup1Entrada->setChecked(true);
    RadioGroup1Saida = new QRadioButton(QStringLiteral("Saída"), RadioGroup1);
    RadioGroup1Saida->setGeometry(78, 8, 68, 20);
    Label49 = label(QStringLiteral("De:"), GroupBox3, 162, 14, "Label49");
    // The range starts today at 00:00:00 and ends today at 23:59:59, so by default it covers the
    // whole current day.
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), GroupBox3);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setGeometry(184, 10, 96, 22);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker2 = new QTimeEdit(QTime(0, 0, 0), GroupBox3);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setGeometry(282, 10, 76, 22);
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    Label50 = label(QStringLiteral("Até:"), GroupBox3, 366, 14, "Label50");
    DateTimePicker3 = new QDateEdit(QDate::currentDate(), GroupBox3);
    DateTimePicker3->setObjectName(QStringLiteral("DateTimePicker3"));
    DateTimePicker3->setGeometry(392, 10, 96, 22);
    DateTimePicker3->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateTimePicker3->setCalendarPopup(true);
    DateTimePicker4 = new QTimeEdit(QTime(23, 59, 59), GroupBox3);
    DateTimePicker4->setObjectName(QStringLiteral("DateTimePicker4"));
    DateTimePicker4->setGeometry(490, 10, 76, 22);
    DateTimePicker4->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    suiButton2 = new zui::SkinButton(QStringLiteral("Buscar"), GroupBox3);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    suiButton2->setGeometry(576, 8, 94, 26);
    // The period grid is 172 pixels high, so from y 42 it ends at 214, the same bottom as the
    // full-page grids (2 + 212).
    DBGrid5 = zui::makeGrid("DBGrid5", TabSheet3, {2, 42, 676, 172}, DM->dsULTIMAS, kVisitColumns);
    DBGrid5->fitColumns(desk::visitWidest());

    // The console opens on the period tab. The check-out code compares the selected visitor with
    // the one last followed only while the first tab is current, so that check does not apply
    // until the user switches to it.
    PageControl1->setCurrentIndex(2);
}

void TFrmPrincipal::buildCameraArea()
{
    // A frame line and a 3-pixel inner border in the area's colour (green with
    // no camera running) around the client area the cells stand in.
    Panel2 = panel("Panel2", suiForm1, {0, 462, 331, 251});
    // With a 4-pixel margin on each side, the 331 x 251 panel leaves a 323 x 243 client area,
    // while two cells make 326 x 246.
    Panel2->setFrameShape(QFrame::Box);
    Panel2->setLineWidth(1);
    Panel2->setContentsMargins(4, 4, 4, 4); // the line and the border
    // The contents' top left corner, (4, 4), is the offset every cell is placed from.
    const QPoint origin = Panel2->contentsRect().topLeft();
    // Pointers to the form's members, so the loop can store each cell and view it creates into the
    // right member.
    QFrame **cells[] = {&Panel9, &Panel10, &Panel11, &Panel12};
    zvideo::CameraView **views[] = {&Camera1, &Camera2, &Camera3, &Camera4};
    // Two columns and two rows of 163 x 123 cells, with no gap between them.
    const QPoint at[] = {{0, 0}, {163, 0}, {0, 123}, {163, 123}};
    for (int n = 0; n < 4; ++n) {
        // The name is a temporary string; panel copies it into the object name before the call
        // returns.
        QFrame *cell = panel(qPrintable(QStringLiteral("Panel%1").arg(9 + n)), Panel2, {origin + at[n], QSize(163, 123)});
        setColour(cell, Qt::white);
        auto *view = new zvideo::CameraView(cell);
        view->setObjectName(QStringLiteral("Camera%1").arg(n + 1));
        // The view fills its cell, so the white cell shows only where the view draws nothing.
        view->setGeometry(cell->rect());
        view->setMultiplexedStabilizationDelay(0);
        // The tooltip numbers the cameras 1 to 4, matching the object names Camera1 to Camera4.
        view->setToolTip(QStringLiteral("Câmera %1\nTecla Rápida (ALT + %1) Aumenta a Tela\nTecla Rápida (CTRL + %1) Tela Cheia")
                             .arg(n + 1));
        *cells[n] = cell;
        *views[n] = view;
    }
    // Two cells a row and a column are 3 pixels more than the client area
    // holds: the border is drawn again over the cells' outer edges, so that
    // it shows on all four sides. It takes no clicks and follows the area's
    // colours.
    Panel2Border = new QFrame(Panel2);
    // It covers the whole area, but the mask set below leaves only the border ring drawn.
    Panel2Border->setObjectName(QStringLiteral("Panel2Border"));
    Panel2Border->setFrameShape(QFrame::Box);
    Panel2Border->setLineWidth(1);
    Panel2Border->setAutoFillBackground(true);
    Panel2Border->setAttribute(Qt::WA_TransparentForMouseEvents);
    Panel2Border->setGeometry(Panel2->rect());
    // The mask is the panel's rectangle minus its client area: a ring 4 pixels wide around the 323
    // x 243 contents. The cells' overflow that lies under the ring is painted over.
    Panel2Border->setMask(QRegion(Panel2->rect()).subtracted(QRegion(Panel2->contentsRect())));
    // Kept above the four cells, so the ring stays drawn over their edges.
    Panel2Border->raise();
    // A separate, hidden view parented to the form rather than to the camera area; it alone is
    // given the multiplexed master role, while the four cells get no role here.
    CameraMaster = new zvideo::CameraView(suiForm1);
    CameraMaster->setObjectName(QStringLiteral("CameraMaster"));
    CameraMaster->setGeometry(0, 0, 320, 240);
    CameraMaster->setMultiplexedRole(zvideo::mr_MultiplexedMaster);
    CameraMaster->setMultiplexedStabilizationDelay(0);
    CameraMaster->hide();
}

// The blocks start at 340, just right of the camera area, which ends at 331. Each block is 326
// pixels wide, so the left one ends at 666, and the right one starts 12 pixels later, at 678, and
// ends at 1004. From y 464, two rows of 123 end at 710, inside the 713-pixel area.
void TFrmPrincipal::buildPhotoPanels()
{
    // Each entry binds one form member to its name, caption, tooltip and position, so the loop
    // below needs no cases.
    struct Photo {
        zui::ImagePanel **member;
        const char *name;
        QString caption, hint;
        QPoint at;
    };
    // The first argument names the moment of the shot and the second the camera number; for
    // example, ("saída", 2) gives a tooltip for the exit shot by camera 2.
    auto hint = [](const char *moment, int camera) {
        return QStringLiteral("Foto da %1 do visitante selecionado\npela câmera %2.").arg(QString::fromUtf8(moment)).arg(camera);
    };
    // Two blocks laid out like the camera cells: entry shots left, exit shots right.
    const int left = 340, right = 340 + 326 + 12, top = 464;
    // The member numbers do not follow the screen order (3, 5, 6, 7 for entry; 4, 8, 9, 10 for
    // exit); the pointer in each entry is what ties a panel to its place.
    const Photo photos[] = {
        {&suiImagePanel3, "suiImagePanel3", QStringLiteral("Entrada - 1"), hint("entrada", 1), {left, top}},
        {&suiImagePanel5, "suiImagePanel5", QStringLiteral("Entrada - 2"), hint("entrada", 2), {left + 163, top}},
        {&suiImagePanel6, "suiImagePanel6", QStringLiteral("Entrada - 3"), hint("entrada", 3), {left, top + 123}},
        {&suiImagePanel7, "suiImagePanel7", QStringLiteral("Entrada - 4"), hint("entrada", 4), {left + 163, top + 123}},
        {&suiImagePanel4, "suiImagePanel4", QStringLiteral("Saída - 1"), hint("saída", 1), {right, top}},
        {&suiImagePanel8, "suiImagePanel8", QStringLiteral("Saída - 2"), hint("saída", 2), {right + 163, top}},
        {&suiImagePanel9, "suiImagePanel9", QStringLiteral("Saída - 3"), hint("saída", 3), {right, top + 123}},
        {&suiImagePanel10, "suiImagePanel10", QStringLiteral("Saída - 4"), hint("saída", 4), {right + 163, top + 123}}};
    for (const Photo &p : photos) {
        auto *panel = new zui::ImagePanel(suiForm1);
        panel->setObjectName(QString::fromLatin1(p.name));
        panel->setGeometry(QRect(p.at, QSize(163, 123)));
        panel->setToolTip(p.hint);
        // The caption is resized to its text, as the visitor photo's caption is in buildListsArea.
        panel->caption()->setText(p.caption);
        panel->caption()->adjustSize();
        *p.member = panel;
    }
}

void TFrmPrincipal::buildForecastPanel()
{
    // Centred across the width: (1024 - 504) / 2 = 260. From y 2 and 708 pixels high, it ends at
    // 710.
    Panel6 = panel("Panel6", suiForm1, {(1024 - 504) / 2, 2, 504, 708});
    Panel6->setFrameShape(QFrame::Panel);
    Panel6->setFrameShadow(QFrame::Raised);
    // The same grey that FrameCaption fills behind its text.
    setColour(Panel6, QColor(0xE7, 0xE7, 0xE7));
    Label10 = new QLabel(QStringLiteral("Deseja inserir uma previsão de Saída?"), Panel6);
    Label10->setObjectName(QStringLiteral("Label10"));
    // The question banner spans 2 to 472 pixels, and the close button takes 476 to 500 at its
    // right.
    Label10->setGeometry(2, 2, 470, 24);
    Label10->setAlignment(Qt::AlignCenter);
    Label10->setStyleSheet(QStringLiteral("background-color: #FFFF00; font-weight: bold;"));
    Button13 = new QPushButton(QStringLiteral("X"), Panel6);
    Button13->setObjectName(QStringLiteral("Button13"));
    Button13->setGeometry(476, 2, 24, 24);
    Button13->setToolTip(QStringLiteral("Fechar Janela e Cancelar Entrada!\nTecla Rápida (ESC)."));
    Label7 = label(QStringLiteral("Data e Hora Atual"), Panel6, 40, 34, "Label7");
    const QString redBold = QStringLiteral("color: #FF0000; font-weight: bold; font-size: 14px;");
    // Both time panels start with a zero placeholder in the same red bold face.
    Panel7 = textPanel("Panel7", QStringLiteral("00/00/00 00:00:00"), Panel6, {20, 52, 200, 28});
    Panel7->setStyleSheet(redBold);
    Label9 = label(QStringLiteral("Previsão de Saída"), Panel6, 300, 34, "Label9");
    Panel8 = textPanel("Panel8", QStringLiteral("00/00/00 00:00:00"), Panel6, {280, 52, 200, 28});
    Panel8->setStyleSheet(redBold);
    Button6 = new QPushButton(QStringLiteral("Confirmar Previsão"), Panel6);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button6->setGeometry(20, 170, 220, 30);
    Button6->setToolTip(QStringLiteral("Confirma a previsão selecionada \nnos tempos acima e fecha a Janela.\n"
                                       "Tecla Rápida (CTRL + C)"));
    // The confirm and no-forecast buttons start hidden.
    Button6->hide();
    Button12 = new QPushButton(QStringLiteral("Sem Previsão"), Panel6);
    Button12->setObjectName(QStringLiteral("Button12"));
    Button12->setGeometry(264, 170, 220, 30);
    Button12->setToolTip(QStringLiteral("Fecha a janela marcando a entrada \ndo visitante sem previsão para a saída.\n"
                                        "Tecla Rápida (CTRL + P)"));
    Button12->hide();
    // Twelve forecast buttons in two rows of six.
    const struct {
        // The member pointer lets the loop store each button; the captions are UTF-8 literals.
        QPushButton **member;
        const char *name;
        const char *caption;
    } forecasts[] = {{&Button1, "Button1", "15 Min"},    {&Button2, "Button2", "30 Min"},
                     {&Button3, "Button3", "1 Hora"},    {&Button4, "Button4", "2 Horas"},
                     {&Button5, "Button5", "3 Horas"},   {&Button11, "Button11", "4 Horas"},
                     {&Button10, "Button10", "5 Horas"}, {&Button9, "Button9", "6 Horas"},
                     {&Button19, "Button19", "8 Horas"}, {&Button18, "Button18", "10 Horas"},
                     {&Button8, "Button8", "12 Horas"},  {&Button7, "Button7", "24 Horas"}};
    // i % 6 gives the column and i / 6 the row. Button i = 7 lands at x 12 + 80 = 92 and y 92 + 34
    // = 126. The buttons are 76 pixels wide with 4 pixels between them, and the second row ends at
    // 156, above the buttons at 170.
    for (int i = 0; i < 12; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(forecasts[i].caption), Panel6);
        b->setObjectName(QString::fromLatin1(forecasts[i].name));
        b->setGeometry(12 + (i % 6) * 80, 92 + (i / 6) * 34, 76, 30);
        *forecasts[i].member = b;
    }

    Label31 = label(QStringLiteral("Digite o Número do Crachá (Cofirme ao lado se este não esta em uso)"), Panel6, 20,
                    214, "Label31");
    // A large bold face for the badge number.
    Edit11 = edit("Edit11", Panel6, {20, 232, 300, 44});
    QFont big = font();
    big.setPixelSize(28);
    big.setBold(true);
    Edit11->setFont(big);
    // No bound on its length: a number too long is refused whole, never cut to another.
    Led = new zui::StatusLight(Panel6);
    Led->setObjectName(QStringLiteral("Led"));
    // The light stands at 330, 10 pixels after the badge edit ends (20 + 300), and shares its
    // 44-pixel height.
    Led->setGeometry(330, 232, 44, 44);

    Label23 = new QLabel(QStringLiteral("Indique o Destino do Visitante"), Panel6);
    Label23->setObjectName(QStringLiteral("Label23"));
    Label23->setGeometry(2, 292, 500, 22);
    Label23->setAlignment(Qt::AlignCenter);
    Label23->setStyleSheet(QStringLiteral("background-color: #FFFF00; font-weight: bold;"));
    // The two destination choices exclude each other; only authorised destinations are listed at
    // start.
    RadioGroup2 = new QGroupBox(Panel6);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->setGeometry(2, 318, 500, 40);
    RadioGroup2Autorizados = new QRadioButton(QStringLiteral("Somente os Destinos autorizados"), RadioGroup2);
    RadioGroup2Autorizados->setGeometry(8, 10, 240, 22);
    RadioGroup2Autorizados->setChecked(true);
    RadioGroup2Todos = new QRadioButton(QStringLiteral("Todos os Destinos"), RadioGroup2);
    RadioGroup2Todos->setGeometry(258, 10, 236, 22);

    // From y 364 and 342 pixels high, the grid ends at 706, inside the 708-pixel panel.
    DBGrid11 = zui::makeGrid("DBGrid11", Panel6, {2, 364, 500, 342}, DM->dsDESTINOS,
                             {{QStringLiteral("ID"), QStringLiteral("ID_DESTINO"), 40},
                              {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 130},
                              {QStringLiteral("Tipo"), QStringLiteral("RESPONSAVEL"), 100},
                              {QStringLiteral("Fone 1"), QStringLiteral("FONE1"), 90},
                              {QStringLiteral("Fone 2"), QStringLiteral("FONE2"), 90}});
    // The widths are fitted with ID_DESTINO as the id column of the phone-list layout.
    DBGrid11->fitColumns(desk::phoneListWidest(QStringLiteral("ID_DESTINO")));
    // Tab goes from the badge number straight to the first forecast button.
    setTabOrder(Edit11, Button1);
    // The whole forecast panel starts hidden.
    Panel6->hide();
}

// Each probe is hidden, disabled and read-only, so the user never sees or edits it. Its text
// follows the id field of its source's current row; the check-out code reads DBEdit1's text and
// watches DBEdit5 for changes.
void TFrmPrincipal::buildProbes()
{
    auto probe = [this](const char *name, zdb::DataSource *source, const char *field) {
        auto *e = new zui::DBEdit(suiForm1);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(source);
        e->setDataField(QString::fromLatin1(field));
        e->setReadOnly(true);
        e->setEnabled(false);
        e->hide();
        return e;
    };
    DBEdit1 = probe("DBEdit1", DM->dsFILTRO, "ID_VISITANTE");
    DBEdit2 = probe("DBEdit2", DM->dsVISITAS, "ID_VISITA");
    DBEdit3 = probe("DBEdit3", DM->dsNOLOCAL, "ID_VISITA");
    DBEdit4 = probe("DBEdit4", DM->dsULTIMAS, "ID_VISITA");
    DBEdit5 = probe("DBEdit5", DM->dsVISITA, "ID_VISITA");
    DBEdit6 = probe("DBEdit6", DM->dsDESTINOS, "ID_DESTINO");
}

// The cover takes the whole 1024 x 713 client area and is raised over everything at the end, so
// nothing else can be reached before login.
void TFrmPrincipal::buildLoginCover()
{
    suiImagePanel2 = new zui::ImagePanel(suiForm1);
    suiImagePanel2->setObjectName(QStringLiteral("suiImagePanel2"));
    suiImagePanel2->setGeometry(0, 0, 1024, 713);
    suiImagePanel2->setFrameShape(QFrame::NoFrame);
    suiImagePanel2->setPicture(coverPicture());

    // Built with empty text, so adjustSize leaves it with no room; the resize below gives it a
    // fixed 300 x 18.
    Label30 = label(QString(), suiImagePanel2, 8, 6, "Label30");
    Label30->setStyleSheet(QStringLiteral("background: transparent; color: #0B2A5C; font-weight: bold;"));
    Label30->resize(300, 18);

    QFont big = font();
    big.setPixelSize(16);
    // Lists DESCRICAO from DM->dsLOCAIS and keeps ID_LOCAL as the chosen key.
    DBLookupComboBox1 = new zui::DBLookupComboBox(suiImagePanel2);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setFont(big);
    // Centred across the width: (1024 - 300) / 2 = 362. The login box below uses the same x and
    // width.
    DBLookupComboBox1->setGeometry(362, 262, 300, 28);
    DBLookupComboBox1->setKeyField(QStringLiteral("ID_LOCAL"));
    DBLookupComboBox1->setListField(QStringLiteral("DESCRICAO"));
    DBLookupComboBox1->setListSource(DM->dsLOCAIS);

    Panel4 = panel("Panel4", suiImagePanel2, {362, 298, 300, 112});
    Panel4->setFrameShape(QFrame::Box);
    setColour(Panel4, Qt::white);
    Label2 = label(QStringLiteral("Login"), Panel4, 14, 8, "Label2");
    Edit1 = edit("Edit1", Panel4, {14, 24, 190, 24});
    Label1 = label(QStringLiteral("Senha"), Panel4, 14, 56, "Label1");
    Edit2 = edit("Edit2", Panel4, {14, 72, 190, 24});
    zui::setPasswordChar(Edit2, QLatin1Char('*'));
    suiButton8 = new zui::SkinButton(Panel4);
    suiButton8->setObjectName(QStringLiteral("suiButton8"));
    // The button is 72 pixels square, from y 24 to 96, matching the top of the login edit and the
    // bottom of the password edit (72 + 24).
    suiButton8->setGeometry(214, 24, 72, 72);
    suiButton8->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    suiButton8->setIconSize(QSize(40, 40));

    CheckBox1 = new QCheckBox(
        QStringLiteral("Desativar Inicialização automática das câmeras do sistema? (Modo Seguro)"), suiImagePanel2);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Centred as well: (1024 - 500) / 2 = 262.
    CheckBox1->setGeometry(262, 424, 500, 24);
    CheckBox1->setStyleSheet(QStringLiteral("QCheckBox { background-color: #FFFF00; padding-left: 4px; }"));

    // Tab runs from the place choice through login, password and the button to the camera option.
    setTabOrder(DBLookupComboBox1, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, suiButton8);
    setTabOrder(suiButton8, CheckBox1);
    // Raised after everything else in this function has been built, so it stands over all of it.
    suiImagePanel2->raise(); // over everything else
}

// Intervals are in milliseconds; the timers are owned by the form, and none is started here.
void TFrmPrincipal::buildTimers()
{
    auto timer = [this](const char *name, int ms) {
        auto *t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(ms);
        return t;
    };
    Timer1 = timer("Timer1", 1000);
    Timer2 = timer("Timer2", 200);
    tVISITAS = timer("tVISITAS", 500);
    tNOLOCAL = timer("tNOLOCAL", 500);
    tULTIMAS = timer("tULTIMAS", 500);
}
