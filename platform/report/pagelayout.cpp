/*
 * Lays a report's bands onto pages and hands each finished page to a TQRPrinter. run sets up the
 * paper and the generation, produce walks the data set printing title, group headers, details and
 * summary, and printBand places each band, moving to the next column or page when it does not fit.
 * The position state (m_y, m_lowest, m_columnTop, m_column) is shared by printBand, openPage and
 * breakPage, and openPage resets it to the top of the printable area. A page must be open before
 * any band is printed. When letEventsThrough sees a stop request, the generation is abandoned
 * instead of finished.
 */
#include "platform/report/pagelayout.h"

#include "platform/db/dataset.h"
#include "platform/db/moment.h"

#include <QCoreApplication>

namespace zrep {

namespace {
// Measures come from text metrics; a hair of slack keeps a band that fits on
// paper from being pushed over by rounding.
constexpr double Slack = 0.001;

// Thrown where the events were let through and the preview had ended.
struct Stopped {};
} // namespace

PageLayout::PageLayout(Report &report, TQRPrinter &out, bool keepEventsFlowing)
    : m_report(report), m_out(out), m_flow(keepEventsFlowing)
{
    m_area = report.printableArea();
    m_context.dataSet = report.dataSet;
}

void PageLayout::run()
{
    m_out.setPaperSize(m_report.paperSize);
    m_out.setOrientation(m_report.orientation);
    m_out.beginGeneration();
    try {
        produce();
    } catch (const Stopped &) {
        // A stop leaves the open page unended; the printer is told to drop the generation as a
        // whole.
        m_out.abandonGeneration();
        return;
    } catch (...) {
        // Whatever was made stays viewable; the error goes on to the caller.
        if (m_pageOpen)
            closePage();
        m_out.finishGeneration();
        throw;
    }
    // A page is always open here: produce opens the first, and breakPage reopens right after each
    // close.
    closePage();
    m_out.finishGeneration();
}

void PageLayout::produce()
{
    zdb::DataSet *ds = m_report.dataSet;
    m_context.printTime = zdb::currentDateTime();
    // No data set, or one that is not active, counts as zero rows and takes the empty-result path
    // below.
    m_context.rowCount = ds && ds->active() ? ds->recordCount() : 0;
    m_context.noRow = m_context.rowCount == 0;
    openPage();

    if (Band *title = m_report.titleBand())
        printBand(*title, Kind::Title);

    if (m_context.noRow) {
        // An empty result still shows its layout: one detail band, no data.
        if (Band *detail = m_report.detailBand())
            printBand(*detail, Kind::Detail);
    } else {
        GroupBand *group = m_report.groupBand();
        QVariant lastKey;
        int done = 0;
        for (ds->first(); !ds->eof(); ds->next()) {
            if (group && group->enabled) {
                const QVariant key = groupKey();
                // The first row always starts a group; after it, only a changed key does.
                if (done == 0 || key != lastKey) {
                    if (done > 0 && group->forceNewPage) {
                        // Cleared before the break so breakPage does not reprint the old group's
                        // header above the new one.
                        m_groupOpen = false;
                        breakPage();
                    }
                    // A group header that itself breaks the page must not
                    // also be reprinted above itself.
                    m_groupOpen = false;
                    printBand(*group, Kind::Group);
                    m_groupOpen = true;
                    lastKey = key;
                }
            }
            if (Band *detail = m_report.detailBand())
                printBand(*detail, Kind::Detail);
            ++done;
            // Whole percent before and after this row. With 3 rows: 0→33, 33→66, 66→100. With 1000
            // rows only every tenth row changes it, so events are handled at most about a hundred
            // times. rowCount is nonzero in this branch.
            const int before = m_context.rowCount ? (done - 1) * 100 / m_context.rowCount : 0;
            const int now = done * 100 / m_context.rowCount;
            if (now != before) {
                m_out.setProgress(now);
                letEventsThrough();
            }
        }
    }
    // The summary is not a group's row, so a page break inside it does not reprint the group
    // header.
    m_groupOpen = false;
    if (Band *summary = m_report.summaryBand())
        printBand(*summary, Kind::Summary);
}

QVariant PageLayout::groupKey() const
{
    const QString &expression = m_report.groupBand()->expression;
    // With no expression every row has the same key, so the header prints once for the whole data
    // set.
    if (expression.isEmpty())
        return QVariant(true);
    return m_report.dataSet->fieldByName(expression)->value();
}

void PageLayout::openPage()
{
    m_page = ReportPage();
    m_page.paper = m_report.pageSize();
    // The number counts the pages already ended, plus one for this page.
    m_context.pageNumber = int(m_out.pages().size()) + 1;
    m_y = m_lowest = m_columnTop = m_area.top();
    m_column = 0;
    m_pageOpen = true;
    m_out.beginPage();
    letEventsThrough();
}

void PageLayout::closePage()
{
    m_pageOpen = false;
    m_out.endPage(m_page);
}

void PageLayout::breakPage()
{
    closePage();
    openPage();
    // Only a group still in progress is repeated at the top of the new page.
    if (m_groupOpen && m_report.groupBand()->reprintOnNewPage) {
        m_groupOpen = false;
        printBand(*m_report.groupBand(), Kind::Group);
        m_groupOpen = true;
    }
}

double PageLayout::columnWidth() const
{
    const int n = qMax(1, m_report.columns);
    // Example: width 190, 3 columns, spacing 5 gives (190 - 2·5) / 3 = 60 per column. Zero or
    // negative column counts are treated as one.
    return (m_area.width() - (n - 1) * m_report.columnSpace) / n;
}

void PageLayout::printBand(Band &band, Kind kind)
{
    if (!band.enabled)
        return;
    bool print = true;
    // The handler may set print to false to skip this band.
    if (band.beforePrint)
        band.beforePrint(band, print);
    if (!print)
        return;

    const bool columned = kind == Kind::Detail && m_report.columns > 1;
    const double width = band.width > 0 ? band.width : (kind == Kind::Detail ? columnWidth() : m_area.width());
    Laid laid = layOut(band, width);

    if (columned) {
        // Columns fill from top to bottom, then left to right, then a new page.
        const bool columnEmpty = m_y <= m_columnTop + Slack;
        // An empty column takes a band even if it is too tall, so an oversized band is printed cut
        // rather than breaking pages without end.
        if (m_y + laid.height > m_area.bottom() + Slack && !columnEmpty) {
            if (m_column + 1 < m_report.columns) {
                ++m_column;
                m_y = m_columnTop;
            } else {
                breakPage();
                // Laid out again because page expressions must read the new page.
                laid = layOut(band, width);
            }
        }
        const double x = m_area.left() + m_column * (columnWidth() + m_report.columnSpace);
        place(laid, x, m_y);
        m_y += laid.height;
        m_lowest = qMax(m_lowest, m_y);
        return;
    }

    const bool pageEmpty = m_lowest <= m_area.top() + Slack;
    // Full-width bands go below the lowest column, never beside a shorter one.
    if (m_lowest + laid.height > m_area.bottom() + Slack && !pageEmpty) {
        breakPage();
        // Page expressions read the new page.
        laid = layOut(band, width);
    }
    place(laid, m_area.left(), m_lowest);
    m_lowest += laid.height;
    // The next detail columns start under this band, from the first column.
    m_y = m_columnTop = m_lowest;
    m_column = 0;
}

PageLayout::Laid PageLayout::layOut(const Band &band, double width) const
{
    Laid laid;
    double growth = 0;
    for (const auto &element : band.elements()) {
        if (!element->enabled)
            continue;
        LaidOut out = element->layOut(m_context, width);
        laid.items += out.items;
        growth = qMax(growth, out.grownBy);
    }
    // A band grows by its tallest element's growth, not their sum.
    laid.height = band.height + growth;
    band.frame.addLines(QRectF(0, 0, width, laid.height), laid.items);
    return laid;
}

void PageLayout::place(const Laid &laid, double x, double y)
{
    for (PageItem item : laid.items) {
        // Each item is a copy, so translating it leaves laid unchanged for a later layout.
        item.box.translate(x, y);
        m_page.items.append(item);
    }
}

void PageLayout::letEventsThrough()
{
    if (!m_flow)
        return;
    QCoreApplication::processEvents();
    if (m_out.stopRequested())
        throw Stopped();
}

} // namespace zrep
