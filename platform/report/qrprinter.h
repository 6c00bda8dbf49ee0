#pragma once
// The page engine: holds the prepared pages of a report (as they are made,
// while they are made), prints them, saves and loads them as a prepared-report
// file, and finds text in them. The preview, print and export work from these
// pages, never from a new run of the report.
#include "platform/report/pageitems.h"

#include <QObject>
#include <QPageLayout>
#include <QPrinter>
#include <optional>

namespace zrep {

class Report;

enum class PrinterState { Idle, Generating, Finished };

enum class ZoomState { ZoomToFit = 0, ZoomToWidth = 1, ZoomOther = 2 };

struct PrinterSettings {
    QString printerName; // empty: the system's default printer
    int copies = 1;
    bool collate = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode colorMode = QPrinter::Color;
    int printQuality = 0; // dots per inch; 0 leaves the printer's own
    QPrinter::PaperSource paperBin = QPrinter::Auto;
    bool useCustomBin = false;
    int customBinCode = 0;
    int firstPage = 0; // 0: from the first page
    int lastPage = 0;  // 0: to the last page
    // Not empty: the pages go to this PDF file instead of a printer (the
    // print dialog's "print to file").
    QString outputFileName;
};

class TQRPrinter : public QObject {
    Q_OBJECT
public:
    explicit TQRPrinter(Report *report = nullptr, QObject *parent = nullptr);

    Report *report() const { return m_report; }

    // While generating, the page being built counts but has no picture yet.
    int pageCount() const { return int(m_pages.size()) + (m_building ? 1 : 0); }
    PrinterState status() const { return m_state; }
    bool isGenerating() const { return m_state == PrinterState::Generating; }
    // Page n (from 1) as a copy; none outside the pages held.
    std::optional<ReportPage> pagePicture(int n) const;
    const QList<ReportPage> &pages() const { return m_pages; }

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Portrait measures of the paper in mm; only their ratio matters to a viewer.
    double paperWidth() const { return m_paper.width(); }
    double paperLength() const { return m_paper.height(); }
    QSizeF paperSize() const { return m_paper; }
    void setPaperSize(const QSizeF &portraitMm) { m_paper = portraitMm; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    void setOrientation(QPageLayout::Orientation orientation) { m_orientation = orientation; }

    PrinterSettings &printerSettings() { return m_settings; }
    const PrinterSettings &printerSettings() const { return m_settings; }

    // Prints the pages held (within the page range of the settings) on the
    // printer the settings name. Throws ReportError when it cannot print.
    void print();
    // The same on a printer the caller set up (a PDF file, a chosen printer).
    void print(QPrinter &printer);

    // Writes the pages held; does nothing until they are finished. Throws ReportError.
    void save(const QString &path) const;
    // Replaces the pages held by those of the file: the state becomes
    // finished; page count, title, paper and orientation those of the file. Throws
    // ReportError (and keeps the pages held) when the file is refused.
    void load(const QString &path);

    // Set by every load in the program, cleared when a report is created.
    static bool loadedFileFlag();
    static void setLoadedFileFlag(bool on);

    // The next page from `fromPage` (not included) in the direction given that
    // contains the text; 0 when none does.
    int findText(const QString &text, int fromPage, bool forward, bool matchCase) const;

    // A preview window is looking at these pages until it calls endPreview().
    // Ending it while the pages are made asks the making to stop: nobody
    // looks at them any more.
    bool isPreviewing() const { return m_previewing; }
    void beginPreview() { m_previewing = true; }
    void endPreview();
    bool stopRequested() const { return m_stopRequested; }

    // Drops the pages held and gives their memory back to the system.
    void releasePages();

    // Producing pages: the report calls these while it generates.
    void beginGeneration();
    void beginPage();
    void endPage(const ReportPage &page);
    void setProgress(int percent);
    void finishGeneration();
    // The making stopped before the last page: the pages so far stay, no
    // page arrival is told.
    void abandonGeneration();

signals:
    // After each page is finished (the count then includes the page now being
    // built) and once more when the last is done and the state is finished.
    void pageAvailable(int pageCount);
    void progressUpdate(int percent);
    // A load put other pages in place of those held.
    void pagesReplaced();
    void previewEnded();

private:
    Report *m_report;
    QList<ReportPage> m_pages;
    bool m_building = false;
    PrinterState m_state = PrinterState::Idle;
    QString m_title;
    QSizeF m_paper{210, 297};
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    PrinterSettings m_settings;
    int m_progress = -1;
    bool m_previewing = false;
    bool m_stopRequested = false;
};

} // namespace zrep
