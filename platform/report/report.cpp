/*
 * Report owns its band definitions and a TQRPrinter child, and generate runs a PageLayout over the
 * report into that engine after setting its title. preview hands the engine to a program-wide
 * hook, generates with events flowing, waits in a local event loop for previewEnded, then drops
 * the pages and reopens the dataset when the preview read rows beyond those held. estimatedPages
 * is arithmetic on band heights and counts alone.
 */
#include "platform/report/report.h"
#include "platform/report/pagelayout.h"

#include "platform/db/dataset.h"

#include <QEventLoop>

#include <algorithm>
#include <limits>

namespace zrep {

namespace {
Report::PreviewHook &previewHook()
{
    // One hook serves every report in the program.
    static Report::PreviewHook hook;
    return hook;
}
} // namespace

// The engine is a child of the report and goes with it.
Report::Report(QObject *parent) : QObject(parent), m_printer(new TQRPrinter(this, this))
{
    TQRPrinter::setLoadedFileFlag(false);
}

Report::~Report() = default;

Band *Report::titleBand(double height)
{
    // Each call replaces any band of that kind; a pointer from an earlier call no longer points to
    // a live band.
    m_title = std::make_unique<Band>(height);
    return m_title.get();
}

GroupBand *Report::groupBand(double height)
{
    m_group = std::make_unique<GroupBand>(height);
    return m_group.get();
}

Band *Report::detailBand(double height)
{
    m_detail = std::make_unique<Band>(height);
    return m_detail.get();
}

Band *Report::summaryBand(double height)
{
    m_summary = std::make_unique<Band>(height);
    return m_summary.get();
}

QSizeF Report::pageSize() const
{
    return orientation == QPageLayout::Landscape ? paperSize.transposed() : paperSize;
}

QRectF Report::printableArea() const
{
    const QSizeF page = pageSize();
    // A4 portrait with the default margins gives 194 by 281 mm at (8, 6).
    return QRectF(margins.left(), margins.top(), page.width() - margins.left() - margins.right(),
                  page.height() - margins.top() - margins.bottom());
}

int Report::estimatedPages(qlonglong rows, qlonglong groups) const
{
    // An absent or disabled band takes no height.
    const auto shown = [](const Band *band) { return band && band->enabled ? band->height : 0.0; };
    const double line = shown(m_detail.get());
    if (rows <= 0 || line <= 0)
        return 1;
    const double area = printableArea().height();
    const double heading = shown(m_group.get());
    const double repeated = m_group && m_group->reprintOnNewPage ? heading : 0;
    const auto fits = [&](double room) {
        // Lines that fit the room, at least one, times the columns; the 0.001 keeps an exact fit
        // from rounding down. Room 255 with 5 mm lines gives 51.
        return std::max<qlonglong>(1, qlonglong((room + 0.001) / line)) * std::max(1, columns);
    };
    const qlonglong first = fits(area - shown(m_title.get()) - heading);
    const qlonglong later = fits(area - repeated);
    // With 51 on the first page and 56 on later ones, 100 rows give 1 + (49 + 55) / 56 = 2 pages.
    const auto pagesOf = [&](qlonglong n) { return n <= first ? 1 : 1 + (n - first + later - 1) / later; };
    // Groups that each start a page, taken as equal in size.
    const bool paged = m_group && m_group->enabled && m_group->forceNewPage && !m_group->expression.isEmpty();
    // Rows are split evenly over groups, rounding up: 100 rows in 3 groups take 34 each, one page
    // each, 3 pages.
    const qlonglong pages = paged && groups > 1 ? groups * pagesOf((rows + groups - 1) / groups) : pagesOf(rows);
    // Huge row counts are held at the largest int.
    return int(std::min<qlonglong>(std::numeric_limits<int>::max(), pages));
}

void Report::prepare()
{
    generate(false);
}

void Report::generate(bool keepEventsFlowing)
{
    m_printer->setTitle(reportTitle);
    PageLayout(*this, *m_printer, keepEventsFlowing).run();
}

void Report::setPreviewHook(PreviewHook hook)
{
    previewHook() = std::move(hook);
}

void Report::preview()
{
    // Without a hook no window shows and no event loop runs.
    if (!previewHook()) {
        prepare();
        return;
    }
    // Previewing starts before the window gets the engine, so an endPreview from the window
    // counts.
    m_printer->beginPreview();
    previewHook()(*m_printer);
    // Where the dataset stood, to go back there when the rows the preview
    // read are dropped: a row that nothing had read yet is left unread.
    const bool open = dataSet && dataSet->active();
    const std::size_t rowsHeld = open ? dataSet->rowsWithValues() : 0;
    // The current record is noted only when some row was read; otherwise 0 leaves nothing to
    // restore.
    const int currentRow = open && dataSet->rowsRead() ? dataSet->recNo() : 0;
    generate(true);
    // A preview already ended during the making needs no loop.
    if (m_printer->isPreviewing()) {
        QEventLoop loop;
        connect(m_printer, &TQRPrinter::previewEnded, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // What the preview alone needed goes once nobody looks: the pages, and
    // the rows it read that were not held before.
    m_printer->releasePages();
    // Only extra rows cause the reopen; a current record of 1 or none is not set again.
    if (open && dataSet->active() && dataSet->rowsWithValues() > rowsHeld) {
        dataSet->close();
        dataSet->open();
        if (currentRow > 1)
            dataSet->setRecNo(currentRow);
    }
}

void Report::print()
{
    // Loaded pages are Finished as well, so they print without generating.
    if (m_printer->status() != PrinterState::Finished)
        prepare();
    m_printer->print();
}

} // namespace zrep
