/*
 * Holds prepared pages in m_pages and the state of their making. A report's generation calls
 * beginGeneration, then beginPage and endPage for each page with setProgress between, and finally
 * finishGeneration or abandonGeneration; these drive m_state and the pageAvailable and
 * progressUpdate signals. Printing, saving and text search read m_pages, while load replaces it
 * from a file and emits pagesReplaced. A program-wide flag records whether a prepared file was
 * loaded.
 */
#include "platform/report/qrprinter.h"
#include "platform/report/pagerender.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportfile.h"

#include <QPainter>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zrep {

namespace {
// A function-local static, so one flag serves every engine in the program.
bool &loadedFlag()
{
    static bool flag = false;
    return flag;
}

void applySettings(const PrinterSettings &s, QPrinter &printer)
{
    // A file name turns the printer into PDF output, after which the printer name is no longer
    // applied.
    if (!s.outputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(s.outputFileName);
    }
    if (!s.printerName.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(s.printerName);
    printer.setCopyCount(qMax(1, s.copies));
    printer.setCollateCopies(s.collate);
    printer.setDuplex(s.duplex);
    printer.setColorMode(s.colorMode);
    // Zero or less leaves the printer's own resolution.
    if (s.printQuality > 0)
        printer.setResolution(s.printQuality);
    // useCustomBin chooses CustomSource in place of paperBin.
    printer.setPaperSource(s.useCustomBin ? QPrinter::CustomSource : s.paperBin);
}
} // namespace

TQRPrinter::TQRPrinter(Report *report, QObject *parent) : QObject(parent), m_report(report) {}

std::optional<ReportPage> TQRPrinter::pagePicture(int n) const
{
    // Pages run from 1 to the finished pages held; the page being built, counted by pageCount, has
    // no picture.
    if (n < 1 || n > m_pages.size())
        return std::nullopt;
    return m_pages.at(n - 1);
}

void TQRPrinter::print()
{
    QPrinter printer(QPrinter::HighResolution);
    applySettings(m_settings, printer);
    // Without a printing system Qt falls back to a PDF file that has no name.
    const bool noFile = printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty();
    if (!printer.isValid() || noFile)
        throw ReportError(QStringLiteral("Não há impressora disponível para imprimir."));
    print(printer);
}

void TQRPrinter::print(QPrinter &printer)
{
    // With no pages the printer is never opened.
    if (m_pages.isEmpty())
        return;
    // With 10 pages, 0 and 15 give pages 1 to 10; a first page of 12 gives 10 to 10; a last page
    // below the first is raised to it.
    const int first = qBound(1, m_settings.firstPage > 0 ? m_settings.firstPage : 1, int(m_pages.size()));
    const int last = qBound(first, m_settings.lastPage > 0 ? m_settings.lastPage : int(m_pages.size()), int(m_pages.size()));
    printer.setFullPage(true);
    // The first sheet takes the engine's paper and orientation, with no margins; later sheets turn
    // before newPage.
    printer.setPageLayout(QPageLayout(QPageSize(m_paper, QPageSize::Millimeter), m_orientation, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(printer.outputFormat() == QPrinter::PdfFormat
                              ? QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(printer.outputFileName())
                              : QStringLiteral("A impressora não pôde começar a impressão."));
    for (int n = first; n <= last; ++n) {
        const ReportPage &page = m_pages.at(n - 1);
        // A loaded file may mix orientations; each sheet turns as its page does.
        if (n > first) {
            printer.setPageOrientation(page.isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
            if (!printer.newPage())
                throw ReportError(QStringLiteral("A impressora recusou uma nova página."));
        }
        // Each page is drawn over the whole paper in device pixels.
        renderPage(painter, page, printer.paperRect(QPrinter::DevicePixel));
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("A impressora não pôde terminar a impressão."));
}

void TQRPrinter::save(const QString &path) const
{
    // Pages of an unfinished state are not written, and nothing reports it; an abandoned making is
    // Finished and saves its partial pages.
    if (m_state != PrinterState::Finished)
        return;
    PreparedReport file;
    file.title = m_title;
    file.paperSize = m_paper;
    file.orientation = m_orientation;
    file.pages = m_pages;
    savePreparedReport(path, file);
}

void TQRPrinter::load(const QString &path)
{
    if (isGenerating())
        throw ReportError(QStringLiteral("The report is still being prepared."));
    // loadPreparedReport is called before any member changes, so a refused file leaves the pages,
    // title and paper as they were.
    PreparedReport file = loadPreparedReport(path);
    m_pages = std::move(file.pages);
    m_title = file.title;
    m_paper = file.paperSize;
    m_orientation = file.orientation;
    m_building = false;
    m_state = PrinterState::Finished;
    setLoadedFileFlag(true);
    emit pagesReplaced();
}

bool TQRPrinter::loadedFileFlag()
{
    return loadedFlag();
}

void TQRPrinter::setLoadedFileFlag(bool on)
{
    loadedFlag() = on;
}

int TQRPrinter::findText(const QString &text, int fromPage, bool forward, bool matchCase) const
{
    const int step = forward ? 1 : -1;
    // The search starts one page past fromPage: 0 forward starts at page 1; a page being built is
    // never searched.
    for (int n = fromPage + step; n >= 1 && n <= m_pages.size(); n += step)
        if (pageContainsText(m_pages.at(n - 1), text, matchCase))
            return n;
    return 0;
}

void TQRPrinter::endPreview()
{
    if (!m_previewing)
        return;
    m_previewing = false;
    // Only a running making gets a stop request; otherwise ending only clears the previewing flag
    // and signals.
    if (isGenerating())
        m_stopRequested = true;
    emit previewEnded();
}

void TQRPrinter::releasePages()
{
    // Pages being made are kept.
    if (isGenerating())
        return;
    const bool held = !m_pages.isEmpty();
    // Assigning an empty list lets the old storage go, where clear would keep its capacity.
    m_pages = QList<ReportPage>();
    m_building = false;
    m_state = PrinterState::Idle;
    // The allocator keeps freed memory for the process; the pages of a long
    // report would stay with the desk for the rest of the day.
#ifdef __GLIBC__
    if (held)
        malloc_trim(0);
#endif
}

void TQRPrinter::beginGeneration()
{
    m_pages.clear();
    m_building = false;
    // -1 never equals a clamped percent, so setProgress(0) always emits.
    m_progress = -1;
    m_stopRequested = false;
    m_state = PrinterState::Generating;
    setProgress(0);
}

void TQRPrinter::beginPage()
{
    m_building = true;
    // A page is told available only when the next one begins, so the count includes the page now
    // being built; the first page begins silently.
    if (!m_pages.isEmpty())
        emit pageAvailable(pageCount());
}

void TQRPrinter::endPage(const ReportPage &page)
{
    m_pages.append(page);
    m_building = false;
}

void TQRPrinter::setProgress(int percent)
{
    percent = qBound(0, percent, 100);
    // Repeated percentages emit nothing; values outside 0 to 100 are clamped first.
    if (percent == m_progress)
        return;
    m_progress = percent;
    emit progressUpdate(percent);
}

void TQRPrinter::finishGeneration()
{
    m_building = false;
    m_state = PrinterState::Finished;
    setProgress(100);
    emit pageAvailable(pageCount());
}

void TQRPrinter::abandonGeneration()
{
    m_building = false;
    m_stopRequested = false;
    // The pages made stay and the stop request is cleared, without a pageAvailable.
    m_state = PrinterState::Finished;
}

} // namespace zrep
