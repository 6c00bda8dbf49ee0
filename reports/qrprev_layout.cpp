// The preview window's toolbar, side panel and export panel, as the user sees them.
#include "reports/qrprev.h"
#include "reports/qrprevparts.h"

#include "platform/report/pagerender.h"
#include "platform/ui/events.h"
#include "platform/ui/guard.h"
#include "platform/ui/skin.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {

// Each value picks one picture in glyphIcon; Setup and Print share one drawing, and Setup only
// adds a stroke on top of it.
enum class Glyph { Fit, Width, Full, First, Prev, Next, Last, GoTo, Find, Setup, Print, Save, Load, Export };

// The toolbar's pictures, drawn here so the window needs no picture files.
QIcon glyphIcon(Glyph glyph)
{
    // The 20 by 20 size matches the icon size the toolbar is given in buildToolBar, so the
    // pictures are never scaled.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 60, 120);
    // Draws a white page with a black outline; callers give rectangles on half-pixel edges, such
    // as 5.5, so the one-pixel pen covers whole pixels instead of blurring over two.
    auto sheet = [&](const QRectF &r) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(r);
    };
    // Fills a triangle whose flat side stands at x from y 4 to y 16, with its tip at x + 7 * dir
    // and y 10; dir -1 points it left, so triangle(14, -1) has its tip at x 7.
    auto triangle = [&](double x, double dir) {
        QPainterPath path;
        path.moveTo(x, 4);
        path.lineTo(x + 7 * dir, 10);
        path.lineTo(x, 16);
        path.closeSubpath();
        p.fillPath(path, ink);
    };
    switch (glyph) {
    case Glyph::Fit:
        sheet(QRectF(5.5, 2.5, 9, 15));
        break;
    case Glyph::Width:
        sheet(QRectF(2.5, 4.5, 15, 15));
        p.setPen(QPen(ink, 1.5));
        p.drawLine(QPointF(4, 2), QPointF(16, 2));
        break;
    case Glyph::Full:
        sheet(QRectF(2.5, 2.5, 15, 15));
        p.setPen(ink);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 6, QFont::Bold));
        p.drawText(QRectF(2, 2, 16, 16), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    // The bar spans x 4 to 6, and the left-pointing triangle from x 14 ends at x 7, just right of
    // the bar.
    case Glyph::First:
        p.fillRect(QRectF(4, 4, 2, 12), ink);
        triangle(14, -1);
        break;
    case Glyph::Prev:
        triangle(13, -1);
        break;
    case Glyph::Next:
        triangle(7, 1);
        break;
    // This mirrors First: triangle(6, 1) reaches its tip at x 13, one pixel short of the bar at x
    // 14 to 16.
    case Glyph::Last:
        triangle(6, 1);
        p.fillRect(QRectF(14, 4, 2, 12), ink);
        break;
    case Glyph::GoTo:
        sheet(QRectF(3.5, 2.5, 11, 15));
        p.setPen(ink);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 7, QFont::Bold));
        p.drawText(QRectF(3, 3, 12, 14), Qt::AlignCenter, QStringLiteral("#"));
        break;
    case Glyph::Find:
        p.setPen(QPen(ink, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 3, 9, 9));
        p.drawLine(QPointF(11, 11), QPointF(17, 17));
        break;
    // Both draw the printer with its paper in and out; Setup then adds a diagonal stroke across
    // the lower right corner.
    case Glyph::Setup:
    case Glyph::Print:
        sheet(QRectF(6.5, 2.5, 7, 6));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(190, 190, 190));
        p.drawRect(QRectF(2.5, 8.5, 15, 7));
        sheet(QRectF(6.5, 13.5, 7, 5));
        if (glyph == Glyph::Setup) {
            p.setPen(QPen(ink, 2));
            p.drawLine(QPointF(13, 18), QPointF(19, 12));
        }
        break;
    case Glyph::Save:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(ink);
        p.drawRect(QRectF(2.5, 2.5, 15, 15));
        p.fillRect(QRectF(5, 3, 10, 6), Qt::white);
        p.fillRect(QRectF(6, 12, 8, 5), QColor(200, 200, 200));
        break;
    case Glyph::Load:
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(2.5, 6.5, 15, 10));
        p.drawRect(QRectF(2.5, 4.5, 6, 2));
        break;
    case Glyph::Export:
        sheet(QRectF(2.5, 2.5, 11, 15));
        p.fillRect(QRectF(4, 5, 8, 2), QColor(190, 30, 30));
        p.setPen(QPen(ink, 2));
        p.drawLine(QPointF(10, 12), QPointF(18, 12));
        p.drawLine(QPointF(15, 9), QPointF(18, 12));
        p.drawLine(QPointF(15, 15), QPointF(18, 12));
        break;
    }
    return QIcon(pixmap);
}

// Draws each thumbnail row only when the grid paints it.
class ThumbDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the window, so it is deleted with it and its raw window pointer
    // never outlives it.
    ThumbDelegate(TQRStandardPreview *window) : QStyledItemDelegate(window), m_window(window) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The highlight is filled before the thumbnail is drawn, so the page picture sits on top
        // of it.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.highlight());
        // The drawing goes through the desk's guard like every other handler, so a failure while
        // drawing one page does not escape the grid's paint event.
        zui::guard([&] { m_window->ThumbGridDrawCell(index.column(), index.row(), option.rect, *painter); });
    }

private:
    TQRStandardPreview *m_window;
};

} // namespace

// The row count is clamped to at least one, so setRows(0) leaves a single row; going from 3 to 5
// inserts rows 3 and 4, going from 5 to 2 removes rows 2 to 4, and an equal count sends no
// signals.
void ThumbModel::setRows(int rows)
{
    rows = qMax(1, rows);
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        // The count changes between begin and end, as the model protocol requires for views to
        // follow the change.
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void TQRStandardPreview::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(20, 20));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Every handler button is connected through the guard; a null handler leaves the button with
    // no action at all.
    auto button = [this](const char *name, Glyph glyph, void (TQRStandardPreview::*handler)()) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(glyphIcon(glyph));
        b->setAutoRaise(true);
        b->setFixedSize(26, 26);
        if (handler)
            connect(b, &QToolButton::clicked, this, [this, handler] { zui::guard([&] { (this->*handler)(); }); });
        ToolBar1->addWidget(b);
        return b;
    };
    // Spacers are narrow unlabelled buttons with no handler; their enabled flag only changes how
    // they look.
    auto spacer = [this](const char *name, bool enabled) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setFixedSize(8, 26);
        b->setEnabled(enabled);
        ToolBar1->addWidget(b);
        return b;
    };
    ToolBar1->addSeparator(); // ToolButton1
    ZoomFit = button("ZoomFit", Glyph::Fit, &TQRStandardPreview::ZoomToFitClick);
    ZoomToWidth = button("ZoomToWidth", Glyph::Width, &TQRStandardPreview::ZoomToWidthClick);
    Zoom100 = button("Zoom100", Glyph::Full, &TQRStandardPreview::ZoomTo100Click);
    // The group is exclusive, so checking one zoom button unchecks the other two.
    auto *zoomGroup = new QButtonGroup(this);
    zoomGroup->setExclusive(true);
    for (QToolButton *b : {ZoomFit, ZoomToWidth, Zoom100}) {
        b->setCheckable(true);
        zoomGroup->addButton(b);
    }
    Spacer3 = spacer("Spacer3", false);
    FirstPage = button("FirstPage", Glyph::First, &TQRStandardPreview::FirstPageClick);
    PreviousPage = button("PreviousPage", Glyph::Prev, &TQRStandardPreview::PrevPageClick);
    nextPage = button("nextPage", Glyph::Next, &TQRStandardPreview::NextPageClick);
    LastPage = button("LastPage", Glyph::Last, &TQRStandardPreview::LastPageClick);
    Spacer2 = spacer("Spacer2", false);
    GotoPageButton = button("GotoPageButton", Glyph::GoTo, &TQRStandardPreview::GotoPageButtonClick);
    FindButton = button("FindButton", Glyph::Find, &TQRStandardPreview::FindButtonClick);
    Spacer1 = spacer("Spacer1", true);
    PrintSetup = button("PrintSetup", Glyph::Setup, &TQRStandardPreview::PrintSetupClick);
    Print = button("Print", Glyph::Print, &TQRStandardPreview::PrintClick);
    // Print starts disabled; LoadClick enables it after a file is loaded.
    Print->setEnabled(false);
    Spacer4 = spacer("Spacer4", true);
    SaveReport = button("SaveReport", Glyph::Save, &TQRStandardPreview::SaveClick);
    // Enabled once the pages are finished: a save while they are made would write nothing.
    SaveReport->setEnabled(false);
    LoadReport = button("LoadReport", Glyph::Load, &TQRStandardPreview::LoadClick);
    // Load starts disabled as well, so no file can replace the pages before something enables the
    // button.
    LoadReport->setEnabled(false);
    SavePDF = button("SavePDF", Glyph::Export, &TQRStandardPreview::SavePDFClick);
    SavePDF->setToolTip(QStringLiteral("Exportar Relatório para PDF, JPG, BMP, WMF e EMF"));
    // Export also starts disabled; LoadClick enables it once a file's pages are shown.
    SavePDF->setEnabled(false);
    Spacer5 = spacer("Spacer5", false);
    // The exit button is built without the helper: it shows text only and has no fixed width, so
    // its text decides how wide it is.
    ExitButton = new QToolButton(ToolBar1);
    ExitButton->setObjectName(QStringLiteral("ExitButton"));
    ExitButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ExitButton->setAutoRaise(true);
    ExitButton->setMinimumHeight(26);
    connect(ExitButton, &QToolButton::clicked, this, [this] { zui::guard([this] { ExitClick(); }); });
    ToolBar1->addWidget(ExitButton);
}

// Every action whose widget is this button is changed, so the button stays hidden or shown through
// later layouts of the bar.
void TQRStandardPreview::setToolVisible(QToolButton *button, bool visible)
{
    // The bar shows and hides its widgets by their actions whenever it lays
    // itself out: a widget hidden directly comes back at the next layout.
    for (QAction *action : ToolBar1->actions())
        if (ToolBar1->widgetForAction(action) == button)
            action->setVisible(visible);
    // At once too, not only at the bar's next layout.
    button->setVisible(visible);
}

void TQRStandardPreview::buildSidePanel()
{
    // The side panel is two tabs, the thumbnail grid and the search results, and both tab captions
    // start empty.
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->setMinimumWidth(60);

    // The tab page is made without a parent; addTab reparents it to Tabs, which then owns it.
    TabThumbs = new QWidget;
    TabThumbs->setObjectName(QStringLiteral("TabThumbs"));
    auto *thumbLayout = new QVBoxLayout(TabThumbs);
    thumbLayout->setContentsMargins(0, 0, 0, 0);
    ThumbGrid = new QTableView(TabThumbs);
    ThumbGrid->setObjectName(QStringLiteral("ThumbGrid"));
    // The model is parented to the grid and is deleted with it.
    m_thumbModel = new ThumbModel(ThumbGrid);
    ThumbGrid->setModel(m_thumbModel);
    ThumbGrid->setItemDelegate(new ThumbDelegate(this));
    ThumbGrid->horizontalHeader()->hide();
    ThumbGrid->verticalHeader()->hide();
    // A minimum row height of one pixel keeps the style's default minimum from overriding the row
    // heights that the thumbnail size sets.
    ThumbGrid->verticalHeader()->setMinimumSectionSize(1);
    ThumbGrid->setShowGrid(false);
    // Together with single selection, this means only one whole row, which is one page, is
    // selected at a time.
    ThumbGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    ThumbGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ThumbGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThumbGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Rows are as tall as a thumbnail, so scrolling one item at a time would jump a whole page per
    // step.
    ThumbGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ThumbGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Keys page the preview itself; the grid moving its row too would page twice.
    ThumbGrid->setFocusPolicy(Qt::NoFocus);
    ThumbGrid->setBackgroundRole(QPalette::Button);
    ThumbGrid->viewport()->setBackgroundRole(QPalette::Button);
    // This fires only when the current row changes, so clicking the page already selected does
    // nothing; an invalid index, such as the one sent when the selection is cleared, is ignored.
    connect(ThumbGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    zui::guard([&] { ThumbGridSelectCell(current.column(), current.row()); });
            });
    thumbLayout->addWidget(ThumbGrid);
    Tabs->addTab(TabThumbs, QString());

    TabSearchResult = new QWidget;
    TabSearchResult->setObjectName(QStringLiteral("TabSearchResult"));
    auto *searchLayout = new QVBoxLayout(TabSearchResult);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    GroupBox1 = new QGroupBox(TabSearchResult);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedHeight(41);
    auto *groupLayout = new QVBoxLayout(GroupBox1);
    groupLayout->setContentsMargins(6, 0, 6, 2);
    SearchTextLabel = new QLabel(GroupBox1);
    SearchTextLabel->setObjectName(QStringLiteral("SearchTextLabel"));
    groupLayout->addWidget(SearchTextLabel);
    searchLayout->addWidget(GroupBox1);
    SearchResultBox = new QListWidget(TabSearchResult);
    SearchResultBox->setObjectName(QStringLiteral("SearchResultBox"));
    // The result list starts disabled, so it takes no clicks before a search has filled it.
    SearchResultBox->setEnabled(false);
    connect(SearchResultBox, &QListWidget::itemClicked, this,
            [this] { zui::guard([this] { SearchResultBoxClick(); }); });
    searchLayout->addWidget(SearchResultBox, 1);
    Tabs->addTab(TabSearchResult, QString());
    // The thumbnails tab is the one on view when the window opens.
    Tabs->setCurrentIndex(0);
}

void TQRStandardPreview::buildExportPanel()
{
    // The panel is parented to the preview's own parent, so QRPreview must already exist when this
    // runs.
    pnExportar = new QFrame(QRPreview->parentWidget());
    pnExportar->setObjectName(QStringLiteral("pnExportar"));
    pnExportar->setFixedHeight(97);
    // Without this automatic fill, the light grey set in the palette would never be painted behind
    // the panel.
    pnExportar->setAutoFillBackground(true);
    QPalette panelColour = pnExportar->palette();
    panelColour.setColor(QPalette::Window, QColor(231, 231, 231));
    pnExportar->setPalette(panelColour);
    pnExportar->setStyleSheet(zui::skinStyleSheet());
    pnExportar->hide();

    auto *row = new QHBoxLayout(pnExportar);
    row->setContentsMargins(6, 4, 6, 4);
    auto *left = new QVBoxLayout;
    left->setSpacing(3);
    RadioGroup1 = new QGroupBox(QStringLiteral("Formato"), pnExportar);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *grid = new QGridLayout(RadioGroup1);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(0);
    // The ids 0 to 5 given below are what RadioGroup1ItemIndex returns; the export switch in
    // suiButton10Click and the filter choice in chooseExportFile both rely on this order. For
    // example, id 3 (BMP) selects filter index 2, the bitmap filter.
    RadioGroup1Items = new QButtonGroup(this);
    const char *items[] = {"PDF (Acrobat Reader) Preview", "PDF (Acrobat Reader)", "JPG (Imagem Compactada)",
                           "BMP (Imagem)", "WMF (Windows Media File)", "EMF (Imagem)"};
    for (int i = 0; i < 6; ++i) {
        auto *item = new QRadioButton(QString::fromLatin1(items[i]), RadioGroup1);
        RadioGroup1Items->addButton(item, i);
        // Three columns, filled top to bottom.
        grid->addWidget(item, i % 2, i / 2);
    }
    // The first item is checked from the start, so checkedId begins at 0 and not -1.
    RadioGroup1Items->button(0)->setChecked(true);
    left->addWidget(RadioGroup1);

    auto *fileRow = new QHBoxLayout;
    fileRow->setSpacing(2);
    Edit5 = new QLineEdit(pnExportar);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    // The Save button treats this prompt text like an empty box and opens the file chooser instead
    // of exporting.
    Edit5->setText(qrprev::exportPromptText());
    fileRow->addWidget(Edit5, 1);
    suiImagePanel1 = new zui::ImagePanel(pnExportar);
    suiImagePanel1->setObjectName(QStringLiteral("suiImagePanel1"));
    suiImagePanel1->setFixedSize(16, 16);
    // The folder picture comes from the current style, so it needs no picture file either.
    suiImagePanel1->setPicture(style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16, 16).toImage());
    suiImagePanel1->setCursor(Qt::PointingHandCursor);
    fileRow->addWidget(suiImagePanel1);
    left->addLayout(fileRow);
    row->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    suiButton12 = new zui::SkinButton(QStringLiteral("Fechar"), pnExportar);
    suiButton12->setObjectName(QStringLiteral("suiButton12"));
    suiButton10 = new zui::SkinButton(QStringLiteral("Salvar"), pnExportar);
    // Salvar runs the export in suiButton10Click; Fechar only hides the panel.
    suiButton10->setObjectName(QStringLiteral("suiButton10"));
    // Both buttons are cast to QPushButton so the braced list has a single element type.
    for (QPushButton *b : {static_cast<QPushButton *>(suiButton12), static_cast<QPushButton *>(suiButton10)})
        b->setMinimumSize(75, 25);
    right->addWidget(suiButton12);
    right->addStretch(1);
    right->addWidget(suiButton10);
    row->addLayout(right);

    // The file dialog is made on its first use, by chooseExportFile().
    OpenDialog1 = nullptr;

    // The exporter is parented to the window; it is handed the printer again on each export, in
    // suiButton10Click.
    ExportQR1 = new zrep::TExportQR(this);
    ExportQR1->pixelFormat = QImage::Format_RGB32;

    // The file box and the folder picture do the same thing: both open the file chooser through
    // the guard.
    zui::onClick(Edit5, [this] { zui::guard([this] { Edit5Click(); }); });
    zui::onClick(suiImagePanel1, [this] { zui::guard([this] { suiImagePanel1Click(); }); });
    connect(suiButton10, &QPushButton::clicked, this, [this] { zui::guard([this] { suiButton10Click(); }); });
    connect(suiButton12, &QPushButton::clicked, this, [this] { zui::guard([this] { suiButton12Click(); }); });
}
