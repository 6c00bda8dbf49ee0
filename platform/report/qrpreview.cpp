/*
 * Shows one page of a TQRPrinter in a scroll area. The sheet's pixel size comes from the shown
 * paper in millimetres, the screen's logical DPI and the zoom, and the scroll bar ranges come from
 * that size plus the desk margin and shadow. Painting asks pageImage for only the visible part of
 * the sheet and keeps that part in m_cache, which changes of page, zoom, engine or pages empty.
 * The fit modes recompute the zoom from the viewport on each resize and each replacement of pages,
 * while ZoomOther keeps its zoom and only re-ranges the bars. The engine's signals reach the
 * control through onPageAvailable and onPagesReplaced and go on as the control's own signals.
 */
#include "platform/report/qrpreview.h"
#include "platform/report/pagerender.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace zrep {

namespace {
constexpr int DeskMargin = 10; // pixels of desk around the sheet
// Offset in pixels of the dark shadow drawn below and right of the sheet; it counts in the
// scrolled extent but not in the centring test of pageRect.
constexpr int SheetShadow = 4;
// Zoom limits in per cent, applied both to setZoom and to the computed fit zooms.
constexpr double MinZoom = 5, MaxZoom = 800;
} // namespace

TQRPreview::TQRPreview(QWidget *parent) : QAbstractScrollArea(parent)
{
    // The vertical bar is always there, so fitting the width never makes it
    // appear and spoil the fit.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(43);
    horizontalScrollBar()->setSingleStep(52);
    // Tracking makes the bars change value while dragged, so scrollContentsBy repaints during the
    // drag and not only on release.
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setTracking(true);
    // Keys belong to the preview window, which pages and scrolls by them;
    // the control taking them too would move twice.
    setFocusPolicy(Qt::NoFocus);
    // The dark role is the desk that shows around the sheet.
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void TQRPreview::setQRPrinter(TQRPrinter *printer)
{
    // Removes every connection from the old engine to this control, so a previous engine no longer
    // moves pages or zoom here.
    if (m_printer)
        m_printer->disconnect(this);
    m_printer = printer;
    if (printer) {
        connect(printer, &TQRPrinter::pageAvailable, this, &TQRPreview::onPageAvailable);
        connect(printer, &TQRPrinter::progressUpdate, this, &TQRPreview::progressUpdate);
        connect(printer, &TQRPrinter::pagesReplaced, this, &TQRPreview::onPagesReplaced);
    }
    m_page = 1;
    m_cacheHoldsPage = false;
    m_cache = QImage();
    // A fit mode recomputes its zoom, since the new engine's paper may differ.
    if (m_mode != ZoomState::ZoomOther)
        fitZoom(m_mode == ZoomState::ZoomToFit);
    updateZoom();
}

void TQRPreview::setPageNumber(int page)
{
    // pageCount can include the page still being built; choosing it is allowed, and it shows as a
    // white sheet until its picture exists.
    if (!m_printer || page < 1 || page > m_printer->pageCount() || page == m_page)
        return;
    m_page = page;
    m_cache = QImage();
    // The sheet can change size here because each page may carry its own paper and orientation.
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit pageNumberChanged(page);
}

void TQRPreview::setZoom(int percent)
{
    m_mode = ZoomState::ZoomOther;
    // A request outside the limits is clamped: 1000 gives 800, 0 gives 5.
    m_zoom = qBound(MinZoom, double(percent), MaxZoom);
    updateZoom();
}

void TQRPreview::zoomToFit()
{
    m_mode = ZoomState::ZoomToFit;
    fitZoom(true);
    updateZoom();
}

void TQRPreview::zoomToWidth()
{
    m_mode = ZoomState::ZoomToWidth;
    fitZoom(false);
    updateZoom();
}

void TQRPreview::updateZoom()
{
    m_cache = QImage();
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

int TQRPreview::scrollRange() const
{
    // A4 portrait at 96 dpi and 100% is 1123 pixels high, giving 1123 + 20 + 4 = 1147.
    return sheetSize().height() + 2 * DeskMargin + SheetShadow;
}

int TQRPreview::verticalStep() const
{
    return verticalScrollBar()->singleStep();
}

int TQRPreview::horizontalStep() const
{
    return horizontalScrollBar()->singleStep();
}

QRect TQRPreview::pageRect() const
{
    const QSize sheet = sheetSize();
    const QSize view = viewport()->size();
    // Centred when it is smaller than the view, else at the desk's edge less the scrolling.
    const int x = sheet.width() + 2 * DeskMargin <= view.width() ? (view.width() - sheet.width()) / 2
                                                           : DeskMargin - horizontalScrollBar()->value();
    const int y = sheet.height() + 2 * DeskMargin <= view.height() ? (view.height() - sheet.height()) / 2
                                                             : DeskMargin - verticalScrollBar()->value();
    return QRect(QPoint(x, y), sheet);
}

void TQRPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QRect sheet = pageRect();
    // The shadow goes first and the sheet covers it, so only its offset strip shows.
    painter.fillRect(sheet.translated(SheetShadow, SheetShadow), QColor(64, 64, 64));
    painter.fillRect(sheet, Qt::white);
    // A sheet zoomed far beyond the view is drawn only where it shows.
    const QRect visible = sheet.intersected(viewport()->rect());
    if (!visible.isEmpty())
        painter.drawImage(visible.topLeft(), pageImage(sheet.size(), visible.translated(-sheet.topLeft())));
    painter.setPen(QPen(Qt::black, 0));
    // A zero-width pen is one pixel on screen; shrinking the rectangle by one keeps the frame on
    // the sheet's own pixels.
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));
}

void TQRPreview::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // With a set zoom a resize keeps the zoom and the scroll position, only the ranges change; a
    // fit mode refits and returns to the top-left.
    if (m_mode == ZoomState::ZoomOther) {
        updateScrollBars();
        return;
    }
    fitZoom(m_mode == ZoomState::ZoomToFit);
    updateZoom();
}

void TQRPreview::scrollContentsBy(int, int)
{
    // pageRect reads the bar values, so repainting alone moves the sheet; the new visible part
    // makes pageImage draw afresh.
    viewport()->update();
}

void TQRPreview::onPageAvailable(int pageCount)
{
    // The page on show may just have been finished, or replaced by a load.
    if (!m_cacheHoldsPage || m_page > pageCount) {
        m_cache = QImage();
        if (m_page > pageCount)
            m_page = 1;
        updateScrollBars();
        viewport()->update();
    }
    emit pageAvailable(pageCount);
}

void TQRPreview::onPagesReplaced()
{
    // The page on show stays when the new pages still have it; no pageNumberChanged is emitted
    // either way.
    if (m_page > m_printer->pageCount())
        m_page = 1;
    m_cache = QImage();
    if (m_mode != ZoomState::ZoomOther)
        fitZoom(m_mode == ZoomState::ZoomToFit);
    updateScrollBars();
    viewport()->update();
}

QSizeF TQRPreview::shownPaperMm() const
{
    if (m_printer) {
        // A page's own paper wins, so sheets of mixed orientation show each as it stands.
        if (const auto page = m_printer->pagePicture(m_page))
            return page->paper;
        const QSizeF paper = m_printer->paperSize();
        return m_printer->orientation() == QPageLayout::Landscape ? paper.transposed() : paper;
    }
    // With no engine the sheet is A4 portrait.
    return QSizeF(210, 297);
}

double TQRPreview::pixelsPerMmAt100() const
{
    // At 96 dpi this is about 3.78 pixels per millimetre, so 210 mm at 100% is 794 pixels.
    return logicalDpiX() / 25.4;
}

QSize TQRPreview::sheetSize() const
{
    const QSizeF mm = shownPaperMm();
    const double k = pixelsPerMmAt100() * m_zoom / 100;
    // Each side is at least one pixel, however small the zoom or paper.
    return QSize(qMax(1, qRound(mm.width() * k)), qMax(1, qRound(mm.height() * k)));
}

void TQRPreview::fitZoom(bool wholePage)
{
    const QSizeF mm = shownPaperMm();
    const double k = pixelsPerMmAt100();
    const QSize view = viewport()->size();
    // Room left by the margins and shadow over the paper's width at 100%: a view 818 wide holds A4
    // width at about 100.04%.
    double zoom = (view.width() - 2 * DeskMargin - SheetShadow) / (mm.width() * k) * 100;
    if (wholePage)
        zoom = qMin(zoom, (view.height() - 2 * DeskMargin - SheetShadow) / (mm.height() * k) * 100);
    // Sheet sizes are rounded to whole pixels; a hair less keeps the fit inside.
    m_zoom = qBound(MinZoom, zoom - 0.01, MaxZoom);
}

void TQRPreview::updateScrollBars()
{
    const QSize sheet = sheetSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, qMax(0, sheet.width() + 2 * DeskMargin + SheetShadow - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, qMax(0, scrollRange() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

const QImage &TQRPreview::pageImage(const QSize &sheet, const QRect &part)
{
    // The cache is reused only for the same sheet size and the same visible part; any scroll or
    // zoom redraws it.
    if (!m_cache.isNull() && m_cacheSheet == sheet && m_cachePart == part)
        return m_cache;
    m_cacheSheet = sheet;
    m_cachePart = part;
    m_cache = QImage(part.size(), QImage::Format_RGB32);
    m_cache.fill(Qt::white);
    // Stays false when the page has no picture yet, which lets onPageAvailable repaint once it
    // arrives.
    m_cacheHoldsPage = false;
    if (m_printer) {
        if (const auto page = m_printer->pagePicture(m_page)) {
            QPainter painter(&m_cache);
            // The whole sheet is rendered through the shifted painter, so only the requested part
            // lands in the image.
            painter.translate(-part.topLeft());
            renderPage(painter, *page, QRectF(QPointF(0, 0), QSizeF(sheet)));
            m_cacheHoldsPage = true;
        }
    }
    return m_cache;
}

} // namespace zrep
