// The preview window's making, showing and closing, its status bar, and the
// keys and wheel that page and scroll it.
#include "reports/qrprev.h"
#include "reports/qrprevparts.h"

#include "platform/report/report.h"
#include "platform/ui/events.h"
#include "platform/ui/guard.h"
#include "platform/ui/screenplace.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

using namespace zrep;

namespace {

// One title text serves every preview window: each window's applyReportSettings overwrites it, and
// every window's UpdateStatusBar reads it.
QString &statusTitle()
{
    static QString text;
    return text;
}

// Empty until set; while empty, runDialog runs the dialog modally itself.
TQRStandardPreview::DialogRunner &dialogRunner()
{
    static TQRStandardPreview::DialogRunner runner;
    return runner;
}

// Empty until set; while empty, openWithDesktop hands the path to QDesktopServices as a local file
// URL.
TQRStandardPreview::FileOpener &fileOpener()
{
    static TQRStandardPreview::FileOpener opener;
    return opener;
}

} // namespace

// Until this runs, Report has no preview hook from this window. After it, each preview request
// makes a new window over that printer and shows it.
void TQRStandardPreview::install()
{
    Report::setPreviewHook([](TQRPrinter &printer) {
        // Owned by nobody: the window frees itself when it is closed.
        auto *window = new TQRStandardPreview(nullptr, &printer);
        window->ShowAndUpdate();
    });
}

TQRStandardPreview::DialogRunner TQRStandardPreview::setDialogRunner(DialogRunner runner)
{
    // Returns the runner that was set before, so a caller can put it back.
    return std::exchange(dialogRunner(), std::move(runner));
}

TQRStandardPreview::FileOpener TQRStandardPreview::setFileOpener(FileOpener opener)
{
    return std::exchange(fileOpener(), std::move(opener));
}

bool TQRStandardPreview::runDialog(QDialog &dialog)
{
    // A set runner decides the result in place of exec; without one, only an accepted dialog gives
    // true.
    if (dialogRunner())
        return dialogRunner()(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void qrprev::openWithDesktop(const QString &path)
{
    if (fileOpener())
        fileOpener()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString TQRStandardPreview::statusTitleText()
{
    return statusTitle();
}

void qrprev::setStatusTitleText(const QString &text)
{
    statusTitle() = text;
}

// The widgets are built first and the report's settings are read through the printer next. The
// printer, thumbnails, tools and zoom are then set from those settings, and the signal and key
// links come last.
TQRStandardPreview::TQRStandardPreview(QWidget *owner, TQRPrinter *printer) : QWidget(owner, Qt::Window)
{
    // Pairs with install, which gives the window no owner: closing it deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("QRStandardPreview"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    buildToolBar();
    outer->addWidget(ToolBar1);

    Splitter2 = new QSplitter(Qt::Horizontal, this);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(4);
    Splitter2->setChildrenCollapsible(false);
    buildSidePanel();
    Splitter2->addWidget(Tabs);

    auto *previewSide = new QWidget(Splitter2);
    auto *previewLayout = new QVBoxLayout(previewSide);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(0);
    QRPreview = new TQRPreview(previewSide);
    QRPreview->setObjectName(QStringLiteral("QRPreview"));
    buildExportPanel();
    previewLayout->addWidget(pnExportar);
    previewLayout->addWidget(QRPreview, 1);
    Splitter2->addWidget(previewSide);
    Splitter2->setStretchFactor(0, 0);
    Splitter2->setStretchFactor(1, 1);
    Splitter2->setSizes({193, 800});
    outer->addWidget(Splitter2, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // The percent and page panels keep fixed widths of 40 and 120; the title panel starts at 50
    // and takes all the remaining stretch.
    const int widths[] = {40, 120, 50};
    const char *texts[] = {"0%", "Page", " "};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(QString::fromLatin1(texts[i]), StatusBar);
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        if (i < 2)
            m_panels[i]->setFixedWidth(widths[i]);
        else
            m_panels[i]->setMinimumWidth(widths[i]);
        StatusBar->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    m_panels[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    outer->addWidget(StatusBar);

    // FormCreate: the thumbnails follow the grid's size.
    ThumbGrid->installEventFilter(this);

    // Texts; the design's hints give way to these.
    Tabs->setTabText(0, QStringLiteral("Miniaturas"));
    Tabs->setTabText(1, QStringLiteral("Resultado da pesquisa"));
    GroupBox1->setTitle(QStringLiteral("Procurar texto"));
    // The side panel opens wide enough for both tab captions; the splitter
    // still lets the user narrow it.
    Tabs->ensurePolished();
    // The tab bar's own width plus a frame on each side: a bar of 220 with frame width 2 gives
    // 224, which beats the 193 default.
    const int tabsWidth = Tabs->tabBar()->sizeHint().width() +
                          2 * Tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Tabs);
    Splitter2->setSizes({qMax(193, tabsWidth), 800});
    const std::pair<QToolButton *, const char *> hints[] = {
        {ZoomFit, "Zoom para ajustar"},           {ZoomToWidth, "Zoom pela largura"},
        {Zoom100, "Zoom 100%"},                   {FirstPage, "Primeira página"},
        {PreviousPage, "Página anterior"},        {nextPage, "Próxima página"},
        {LastPage, "Última página"},              {GotoPageButton, "Selecione uma página"},
        {FindButton, "Procurar texto"},           {PrintSetup, "Configurar impressão"},
        {Print, "Imprimir"},                      {SaveReport, "Salvar relatório"},
        {LoadReport, "Abrir relatório"},          {ExitButton, "Fechar pré-visualizador"}};
    for (const auto &[button, hint] : hints)
        button->setToolTip(QString::fromUtf8(hint));
    setWindowTitle(QStringLiteral("Pré-visualizador do relatório : "));
    ExitButton->setText(QStringLiteral("&Fechar"));

    // Must be stored before applyReportSettings, which reads the report through it.
    m_printer = printer;
    applyReportSettings();
    QRPreview->setQRPrinter(printer);
    // The printer takes the orientation read from the report, and portrait when there is no
    // report.
    if (printer)
        printer->setOrientation(m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (printer && !printer->title().isEmpty())
        setWindowTitle(QStringLiteral("Pré-visualizador do relatório : ") + printer->title());
    setThumbnailRows(1);

    // The side panel shows when either thumbnails or search are on. A part that is off then loses
    // its tab, and the find button follows search.
    const bool sidePanel = m_showThumbs || m_showSearch;
    Tabs->setVisible(sidePanel);
    zui::guard([&] {
        if (sidePanel && printer && printer->pageCount() > 0)
            setThumbnailRows(printer->pageCount());
        if (sidePanel)
            Tabs->setTabVisible(0, m_showThumbs);
        setToolVisible(FindButton, m_showSearch);
        if (!m_showSearch && sidePanel)
            Tabs->setTabVisible(1, false);
    });

    // Each case checks the button that matches the zoom it applies; ZoomOther uses the report's
    // own percent and marks Zoom100.
    switch (m_initialZoom) {
    case ZoomState::ZoomToFit:
        QRPreview->zoomToFit();
        ZoomFit->setChecked(true);
        break;
    case ZoomState::ZoomToWidth:
        QRPreview->zoomToWidth();
        ZoomToWidth->setChecked(true);
        break;
    case ZoomState::ZoomOther:
        QRPreview->setZoom(m_zoomPercent);
        QRPreview->updateZoom();
        Zoom100->setChecked(true);
        break;
    }
    // Print, PDF and save are enabled here only when the pages were already finished when the
    // window was made.
    if (printer && printer->status() == PrinterState::Finished) {
        Print->setEnabled(true);
        SavePDF->setEnabled(true);
        // Saving waits for finished pages, as printing and export do.
        SaveReport->setEnabled(true);
    }

    // Page and progress notices from the preview widget reach this window's handlers.
    connect(QRPreview, &TQRPreview::pageAvailable, this,
            [this](int count) { zui::guard([&] { QRPreviewPageAvailable(count); }); });
    connect(QRPreview, &TQRPreview::progressUpdate, this,
            [this](int percent) { zui::guard([&] { QRPreviewProgressUpdate(percent); }); });
    // Key events are handed to FormKeyDown with their key and modifiers.
    new zui::KeyPreview(this, [this](QKeyEvent *key) {
        zui::guard([&] { FormKeyDown(key->key(), key->modifiers()); });
    });
    // Wheel turns reach this window before the program's own wheel rule.
    qApp->installEventFilter(this);
}

TQRStandardPreview::~TQRStandardPreview()
{
    // qApp may already be gone when the window is deleted at shutdown; then there is no filter to
    // remove.
    if (qApp)
        qApp->removeEventFilter(this);
}

void TQRStandardPreview::applyReportSettings()
{
    Report *report = m_printer ? m_printer->report() : nullptr;
    // Without a printer or report, the window only opens maximized and none of the report's
    // settings are read.
    if (!report) {
        setWindowState(Qt::WindowMaximized);
        return;
    }
    const PreviewSettings &s = report->previewSettings;
    setWindowFlag(Qt::WindowStaysOnTopHint, s.stayOnTop);
    // A width or height of zero or less falls back to 500.
    resize(s.width > 0 ? s.width : 500, s.height > 0 ? s.height : 500);
    setWindowState(s.initialState);
    m_showThumbs = s.showThumbs;
    m_showSearch = s.showSearch;
    m_initialZoom = s.initialZoom;
    // The report's title becomes both the shared status text and the printer's title, which the
    // constructor then adds to the window caption.
    qrprev::setStatusTitleText(report->reportTitle);
    m_printer->setTitle(report->reportTitle);
    m_landscape = report->orientation == QPageLayout::Landscape;
    m_zoomPercent = s.zoom;
}

void TQRStandardPreview::ShowAndUpdate()
{
    // A desktop without a window manager does not maximize by itself; a
    // window manager that does not maximize frames that geometry with its
    // title bar above the screen, and is then placed again once it framed it.
    if ((windowState() & Qt::WindowMaximized) && screen())
        setGeometry(screen()->availableGeometry());
    zui::placeOnScreen(this);
    show();
    UpdateStatusBar();
}

void TQRStandardPreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show the program asks for, not one coming from the window system, runs
    // ZoomToWidthClick, after the zoom chosen in the constructor.
    if (!event->spontaneous())
        zui::guard([this] { ZoomToWidthClick(); });
}

void TQRStandardPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    zui::guard([this] { QRPreview->updateZoom(); });
}

void TQRStandardPreview::closeEvent(QCloseEvent *event)
{
    // Closed while its pages are made, the window goes at once; the making
    // stops the next time it lets the window's events through.
    event->accept();
    if (m_printer)
        m_printer->endPreview();
    QCoreApplication::processEvents();
}

void TQRStandardPreview::ExitClick()
{
    close();
}

void TQRStandardPreview::UpdateStatusBar()
{
    // No printer counts as 0 pages; page 3 of 12 reads "Página 3 de 12".
    const int count = m_printer ? m_printer->pageCount() : 0;
    m_panels[1]->setText(QStringLiteral("Página %1 de %2").arg(QRPreview->pageNumber()).arg(count));
    m_panels[2]->setText(statusTitle());
}

bool TQRStandardPreview::ownsWidget(QObject *object) const
{
    // The filter sits on the whole application, so this limits it to widgets whose top-level
    // window is this one.
    return object->isWidgetType() && static_cast<QWidget *>(object)->window() == this;
}

bool TQRStandardPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Returns false so the grid still handles its own resize after the thumbnails are sized.
    if (watched == ThumbGrid && event->type() == QEvent::Resize) {
        zui::guard([this] { SizeThumbnails(); });
        return false;
    }
    if (event->type() != QEvent::Wheel || !ownsWidget(watched))
        return false;
    // The side lists scroll themselves; the rest of the window pages by wheel.
    if (Tabs->isAncestorOf(static_cast<QWidget *>(watched)))
        return false;
    auto *wheel = static_cast<QWheelEvent *>(event);
    // A turn with any vertical part counts by the sign of that part alone.
    if (wheel->angleDelta().y() == 0 && wheel->angleDelta().x() != 0)
        return false; // sideways: another kind of turn
    // Each wheel event makes one arrow step, however large its delta.
    const int key = wheel->angleDelta().y() > 0 ? Qt::Key_Up : Qt::Key_Down;
    zui::guard([&] { FormKeyDown(key, Qt::NoModifier); });
    wheel->accept();
    // Returning true stops the event here, so the widget under the pointer never handles this turn
    // itself.
    return true;
}

void TQRStandardPreview::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    // Control must be held without Shift and Alt: Ctrl+PageUp goes to the first page, while
    // Ctrl+Shift+PageUp goes only to the previous one.
    const bool ctrlAlone = (shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier;
    QScrollBar *bar = QRPreview->verticalScrollBar();
    const int step = QRPreview->verticalStep();
    switch (key) {
    case Qt::Key_Escape:
        ExitClick();
        break;
    case Qt::Key_PageUp:
        ctrlAlone ? FirstPageClick() : PrevPageClick();
        break;
    case Qt::Key_PageDown:
        ctrlAlone ? LastPageClick() : NextPageClick();
        break;
    case Qt::Key_Home:
        FirstPageClick();
        break;
    case Qt::Key_End:
        LastPageClick();
        break;
    case Qt::Key_Up: {
        const int p = bar->value() - step;
        // Zero counts as past the top: from value 30 with step 40, p is −10, so the previous page
        // is shown instead of scrolling.
        if (p > 0) {
            bar->setValue(p);
        } else {
            qrprev::PageChangeGuard guard;
            PrevPageClick();
            // The guard is released before the scroll position is set, so it spans only the page
            // change.
            guard.release();
            // Coming up from the page below lands near the bottom of this one.
            bar->setValue(QRPreview->scrollRange() - QRPreview->height() - step);
        }
        break;
    }
    case Qt::Key_Down: {
        const int p = bar->value() + step;
        // With range 1000 and height 600, value 380 plus step 40 gives 420, which is not below
        // 400, so the next page is shown instead of scrolling.
        if (p < QRPreview->scrollRange() - QRPreview->height()) {
            bar->setValue(p);
        } else {
            qrprev::PageChangeGuard guard;
            NextPageClick();
        }
        break;
    }
    default:
        break;
    }
}
