// The page engine: pages offered while they are made, the preview call that
// keeps events flowing, printing the pages held, prepared-report files
// through the engine and the loaded-file flag, and the text search.
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "reporttestsupport.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace zrep;
using namespace reporttest;
using zdb::FieldType;

namespace {

// Rows 1..n, one per 60 mm detail band under a 40 mm heading: four rows a page.
struct NumberedReport {
    // Two columns, an integer ID and a text NAME, held in memory; rows are added before the
    // dataset is opened.
    MemoryDataSet rows{{QStringLiteral("ID"), FieldType::Integer}, {QStringLiteral("NAME"), FieldType::Text}};
    Report report;

    // The tests expect ten rows to give three pages in either orientation: the detail band is 60
    // mm high in portrait and 38 mm in landscape.
    explicit NumberedReport(int n, QPageLayout::Orientation orientation = QPageLayout::Portrait)
    {
        for (int i = 1; i <= n; ++i)
            rows.addRow({i, QStringLiteral("Visitante %1").arg(i)});
        // Rows are added first and the dataset opened after, so the report reads all n rows.
        rows.open();
        report.dataSet = &rows;
        report.orientation = orientation;
        GroupBand *group = report.groupBand(40);
        // The page number prints after the caption, so the first page's text reads "Página:1"; the
        // print and search tests look for that text.
        group->add<SystemText>(QRectF(0, 0, 40, 5), SystemData::PageNumber, QStringLiteral("Página:"));
        Band *detail = report.detailBand(orientation == QPageLayout::Portrait ? 60 : 38);
        detail->add<DataText>(QRectF(0, 0, 20, 5), QStringLiteral("ID"));
        detail->add<DataText>(QRectF(20, 0, 60, 5), QStringLiteral("NAME"));
    }
};

} // namespace

class TestReportPrinter : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Hooks set by a test capture its locals by reference, so each test's hook is dropped here
    // before the next test can call preview.
    void cleanup() { Report::setPreviewHook(nullptr); }

    void pagesAreOfferedWhileTheyAreMade()
    {
        NumberedReport r(10); // three pages
        TQRPrinter *printer = r.report.qrPrinter();
        struct Seen {
            int count;
            PrinterState state;
            bool lastHeldHasPicture;
            bool pageBeingBuiltHasPicture;
        };
        QList<Seen> seen;
        // Each page offer is recorded with the state at that moment; the count given is always the
        // printer's own page count.
        connect(printer, &TQRPrinter::pageAvailable, this, [&](int count) {
            QCOMPARE(count, printer->pageCount());
            // The last held page is asked for by its number (pages().size()), and the page with
            // the offered count only while pages are still being made.
            seen.append({count, printer->status(), printer->pagePicture(int(printer->pages().size())).has_value(),
                         printer->pagePicture(count).has_value() && printer->isGenerating()});
        });
        QList<int> progress;
        connect(printer, &TQRPrinter::progressUpdate, this, [&](int percent) { progress << percent; });
        r.report.prepare();

        // Three offers: counts 2 and 3 while generating, then 3 again once finished. The count
        // includes a page still being built, whose picture is not yet available.
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0].count, 2);
        QCOMPARE(seen[0].state, PrinterState::Generating);
        QVERIFY(seen[0].lastHeldHasPicture);
        QVERIFY(!seen[0].pageBeingBuiltHasPicture);
        QCOMPARE(seen[1].count, 3);
        QCOMPARE(seen[1].state, PrinterState::Generating);
        QCOMPARE(seen[2].count, 3);
        QCOMPARE(seen[2].state, PrinterState::Finished);
        QVERIFY(seen[2].lastHeldHasPicture);
        // Progress runs from 0 to 100 and never goes down.
        QCOMPARE(progress.first(), 0);
        QCOMPARE(progress.last(), 100);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        // Pages are numbered from 1, so with three pages both 0 and 4 give no picture.
        QVERIFY(!printer->pagePicture(0));
        QVERIFY(!printer->pagePicture(4));
    }

    void previewKeepsEventsFlowingUntilTheWindowEndsIt()
    {
        NumberedReport r(10);
        TQRPrinter *printer = r.report.qrPrinter();
        QList<PrinterState> statesSeenByTheWindow;
        int pagesShown = 0;
        // The hook plays the preview window: it gets the same printer, already marked as
        // previewing.
        Report::setPreviewHook([&](TQRPrinter &p) {
            QCOMPARE(&p, printer);
            QVERIFY(p.isPreviewing());
            // The window's own events: one while the pages are made, and a
            // close once they are all there.
            QTimer::singleShot(0, this, [&] { statesSeenByTheWindow << p.status(); });
            connect(&p, &TQRPrinter::pageAvailable, this, [&](int) {
                // Only the offer made after generating stops schedules the end, so pagesShown
                // holds the final count.
                if (!p.isGenerating()) {
                    pagesShown = p.pageCount();
                    // endPreview goes through the event loop 10 ms later; preview() returns only
                    // after it runs.
                    QTimer::singleShot(10, &p, &TQRPrinter::endPreview);
                }
            });
        });
        // Blocks until the hook's timer ends the preview.
        r.report.preview();

        QCOMPARE(statesSeenByTheWindow, QList<PrinterState>{PrinterState::Generating});
        QVERIFY(!printer->isPreviewing());
        QCOMPARE(pagesShown, 3);
        // Nobody looks at the pages any more: they are dropped.
        QCOMPARE(printer->pageCount(), 0);
    }

    // Page 0 in both range fields prints every page. A range running past the end stops at the
    // last page: pages 3 to 9 of three print one page.
    void printsThePagesHeld_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<int>("lastPage");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("firstText");
        // Page sizes are in points as pdfinfo reports them; landscape swaps width and height.
        QTest::newRow("portrait, all") << int(QPageLayout::Portrait) << 0 << 0 << 3 << "595 x 842" << "Página:1";
        QTest::newRow("landscape, all") << int(QPageLayout::Landscape) << 0 << 0 << 3 << "842 x 595" << "Página:1";
        QTest::newRow("pages 2 to 3") << int(QPageLayout::Portrait) << 2 << 3 << 2 << "595 x 842" << "Página:2";
        QTest::newRow("range past the end") << int(QPageLayout::Portrait) << 3 << 9 << 1 << "595 x 842" << "Página:3";
    }
    void printsThePagesHeld()
    {
        QFETCH(int, orientation);
        QFETCH(int, firstPage);
        QFETCH(int, lastPage);
        QFETCH(int, pages);
        QFETCH(QString, size);
        QFETCH(QString, firstText);
        const auto o = QPageLayout::Orientation(orientation);
        NumberedReport r(10, o);
        r.report.prepare();
        // Ten rows make three pages, the same count every row expects when all pages print.
        QCOMPARE(r.report.qrPrinter()->pageCount(), 3);
        // The data may change after preparing; printing shows what was prepared.
        r.rows.close();

        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The page range goes in the engine's own printer settings, not in the QPrinter.
        r.report.qrPrinter()->printerSettings().firstPage = firstPage;
        r.report.qrPrinter()->printerSettings().lastPage = lastPage;
        r.report.qrPrinter()->print(printer);

        // The written PDF is checked with the pdfinfo and pdftotext tools run as processes, so
        // they must be on the path.
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QCOMPARE(pdfField(info, "Pages"), QString::number(pages));
        QVERIFY2(pdfField(info, "Page size").startsWith(size), qPrintable(info));
        // Only page 1 goes to standard output, so firstText must be on the first page printed:
        // "Página:2" for the range that starts at page 2.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), "1", "-l", "1", pdf, "-"});
        QVERIFY2(text.contains(firstText) && text.contains(QStringLiteral("Visitante")), qPrintable(text));
    }

    void savingAndLoadingThroughTheEngine()
    {
        // An older file is removed so the existence checks reflect only this test's saves.
        const QString path = dir.filePath(QStringLiteral("engine.QRP"));
        QFile::remove(path);
        NumberedReport landscape(10, QPageLayout::Landscape);
        landscape.report.reportTitle = QStringLiteral("Visitas");
        TQRPrinter *printer = landscape.report.qrPrinter();
        // While pages are being made a save writes nothing.
        connect(printer, &TQRPrinter::pageAvailable, this, [&] {
            // Saves made from page offers while generating; the check after prepare shows they
            // wrote no file.
            if (printer->isGenerating())
                printer->save(path);
        });
        landscape.report.prepare();
        QVERIFY(!QFileInfo::exists(path));
        // Removes the handler so the next save runs after generation and writes the file.
        printer->disconnect(this);
        printer->save(path);
        QVERIFY(QFileInfo::exists(path));

        NumberedReport portrait(2);
        // No file has been loaded yet, though two reports exist.
        QVERIFY(!TQRPrinter::loadedFileFlag());
        // The two-row portrait report is prepared first, so the load must replace its own page and
        // its settings.
        portrait.report.prepare();
        TQRPrinter *other = portrait.report.qrPrinter();
        other->load(path);
        QCOMPARE(other->status(), PrinterState::Finished);
        QCOMPARE(other->pageCount(), 3);
        // Orientation and title come from the file, not from the portrait report that loaded it.
        QCOMPARE(other->orientation(), QPageLayout::Landscape);
        QCOMPARE(other->title(), QStringLiteral("Visitas"));
        // Page 3 of both printers holds the same item texts.
        QCOMPARE(texts(*other->pagePicture(3)), texts(*printer->pagePicture(3)));
        QVERIFY(TQRPrinter::loadedFileFlag());

        // A refused file leaves the pages as they were.
        const QString bad = dir.filePath(QStringLiteral("bad.QRP"));
        // The first 200 bytes of a good file, which load refuses with a ReportError.
        writeAll(bad, readAll(path).left(200));
        QVERIFY_THROWS_EXCEPTION(ReportError, other->load(bad));
        // Still the three pages loaded before.
        QCOMPARE(other->pageCount(), 3);

        // Creating a report clears the flag.
        Report fresh;
        QVERIFY(!TQRPrinter::loadedFileFlag());
    }

    // from is the page the search starts after and found is the page number hit, 0 for none. Ten
    // rows put Visitante 1 to 4 on page 1, 5 to 8 on page 2, and 9 and 10 on page 3.
    void findsTextOverPages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("found");
        QTest::newRow("next from the start") << "Visitante 6" << 0 << true << true << 2;
        QTest::newRow("next skips the page it starts on") << "Visitante" << 1 << true << true << 2;
        QTest::newRow("previous") << "Visitante 2" << 3 << false << true << 1;
        QTest::newRow("case ignored") << "VISITANTE 9" << 0 << true << false << 3;
        QTest::newRow("case kept") << "VISITANTE 9" << 0 << true << true << 0;
        QTest::newRow("accents by the locale's rules") << "PÁGINA:3" << 0 << true << false << 3;
        // Visitante 10 on page 3 matches, yet starting from page 3 skips it and no page follows,
        // so 0.
        QTest::newRow("none after the last") << "Visitante 1" << 3 << true << true << 0;
        QTest::newRow("empty text") << "" << 0 << true << false << 0;
        // The ID and NAME of a row are separate items, and text is matched within one item only.
        QTest::newRow("text across two items") << "1Visitante 1" << 0 << true << false << 0;
    }
    void findsTextOverPages()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(bool, matchCase);
        QFETCH(int, found);
        NumberedReport r(10);
        r.report.prepare();
        // The same ten-row, three-page report as the tests above.
        QCOMPARE(r.report.qrPrinter()->findText(text, from, forward, matchCase), found);
    }
};

QTEST_MAIN(TestReportPrinter)
#include "tst_reportprinter.moc"
