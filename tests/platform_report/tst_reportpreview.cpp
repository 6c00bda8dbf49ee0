// The preview control: which page it shows and when it refuses to move, its
// three zoom modes and the re-lay, the pages it shows while the rest are made,
// and the engine's news passed on.
#include "platform/report/qrpreview.h"
#include "platform/report/reportfile.h"
#include "reporttestsupport.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zrep;
using namespace reporttest;

namespace {

// Page n carries a black block 30 mm wide whose left edge is 20·n mm in.
ReportPage markedPage(int n, bool landscape = false)
{
    // Sizes are in millimetres, portrait 210 by 297 unless landscape; the block for page n runs
    // from 20n to 20n+30 across and 20 to 50 down, so page 3's block spans 60 to 90 mm, with a
    // label strip at 5 to 10 mm.
    ReportPage page;
    page.paper = landscape ? QSizeF(297, 210) : QSizeF(210, 297);
    page.items << rectangleItem(QRectF(20 * n, 20, 30, 30), 0, Qt::black);
    page.items << textItem(QRectF(10, 5, 60, 5), QStringLiteral("page %1").arg(n), FontSpec());
    return page;
}

// Runs one whole generation, giving each page from 1 to pages its own marked sheet between
// beginPage and endPage.
void feed(TQRPrinter &printer, int pages, bool landscape = false)
{
    printer.beginGeneration();
    for (int n = 1; n <= pages; ++n) {
        printer.beginPage();
        printer.endPage(markedPage(n, landscape));
    }
    printer.finishGeneration();
}

// The page whose block shows in the view; 0 for a blank sheet.
int pageShown(TQRPreview &preview)
{
    const QImage view = preview.viewport()->grab().toImage();
    const QRect sheet = preview.pageRect();
    // Both paper sizes have a 297 mm side, so the longer side in pixels gives the scale either way
    // up; a sheet 594 pixels tall gives k = 2.
    const double k = qMax(sheet.width(), sheet.height()) / 297.0; // pixels per mm
    for (int n = 1; n <= 5; ++n) {
        // Probes the middle of block n at (20n+15, 35) mm; block n-1 ends at 20n+10 and block n+1
        // starts at 20n+20, so only page n's own block covers this point, e.g. page 2 at (55, 35)
        // mm, which is (110, 70) pixels in at k = 2.
        const QPoint centre = sheet.topLeft() + QPoint(qRound((20 * n + 15) * k), qRound(35 * k));
        // A point off the grabbed image is skipped, so a block scrolled out of view reads as not
        // shown; only pages 1 to 5 are tried.
        if (view.rect().contains(centre) && qGray(view.pixel(centre)) < 64)
            return n;
    }
    return 0;
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void showsPagesAndIgnoresNonPages()
    {
        TQRPreview preview;
        preview.resize(500, 700);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // With no engine attached, asking for page 2 leaves the preview on page 1.
        preview.setPageNumber(2); // no engine yet
        QCOMPARE(preview.pageNumber(), 1);

        TQRPrinter printer;
        feed(printer, 3);
        preview.setQRPrinter(&printer);
        preview.zoomToFit();
        QSignalSpy changes(&preview, &TQRPreview::pageNumberChanged);
        QCOMPARE(pageShown(preview), 1);
        // Zero, a negative number and 4, one past the three pages fed, must each be refused
        // without a signal.
        for (int refused : {0, -1, 4})
            preview.setPageNumber(refused);
        QCOMPARE(preview.pageNumber(), 1);
        QCOMPARE(changes.count(), 0);

        preview.setPageNumber(3);
        QCOMPARE(preview.pageNumber(), 3);
        QCOMPARE(pageShown(preview), 3);
        // Asking again for the page already shown must not emit, so the count stays at the single
        // change to 3.
        preview.setPageNumber(3);
        QCOMPARE(changes.count(), 1);
    }

    void zoomModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("size");
        // With a portrait sheet, the first fit row is limited by the view's height and the second
        // by its width, so both sides of the fit rule are covered.
        QTest::newRow("fit, tall view") << int(ZoomState::ZoomToFit) << QSize(700, 500);
        QTest::newRow("fit, wide view") << int(ZoomState::ZoomToFit) << QSize(400, 900);
        QTest::newRow("width") << int(ZoomState::ZoomToWidth) << QSize(600, 400);
        // ZoomOther is reached here through setZoom(100), which check() compares against the
        // sheet's true size.
        QTest::newRow("100 per cent") << int(ZoomState::ZoomOther) << QSize(600, 400);
    }
    void zoomModes()
    {
        QFETCH(int, mode);
        QFETCH(QSize, size);
        TQRPrinter printer;
        feed(printer, 1);
        TQRPreview preview;
        preview.setQRPrinter(&printer);
        preview.resize(size);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));

        // The sheet's true width at the screen's logical DPI; at 96 dpi, 210 × 96 / 25.4 = 793.7,
        // rounded to 794 pixels.
        const int realWidth = qRound(210 * preview.logicalDpiX() / 25.4);
        auto check = [&] {
            const QRect view = preview.viewport()->rect();
            const QRect sheet = preview.pageRect();
            switch (ZoomState(mode)) {
            case ZoomState::ZoomToFit:
                // The fitted sheet lies wholly inside the view.
                QVERIFY(view.contains(sheet));
                // One side of the sheet reaches the desk's margin.
                QVERIFY(qAbs(sheet.width() - (view.width() - 24)) <= 1 || qAbs(sheet.height() - (view.height() - 24)) <= 1);
                break;
            case ZoomState::ZoomToWidth:
                // The sheet is 24 pixels narrower than the view, within a pixel of rounding; on a
                // 600-pixel view that is about 576, making a portrait sheet about 815 tall, taller
                // than the view.
                QVERIFY(qAbs(sheet.width() - (view.width() - 24)) <= 1);
                QVERIFY(sheet.height() > view.height());
                break;
            case ZoomState::ZoomOther: QCOMPARE(sheet.width(), realWidth); break;
            }
        };
        if (ZoomState(mode) == ZoomState::ZoomToFit)
            preview.zoomToFit();
        else if (ZoomState(mode) == ZoomState::ZoomToWidth)
            preview.zoomToWidth();
        else
            preview.setZoom(100);
        // The mode reported must be the one just chosen, whichever call chose it.
        QCOMPARE(int(preview.zoomState()), mode);
        check();
        // A resize keeps the mode in force.
        preview.resize(size.width() + 150, size.height() + 60);
        // Waits until the viewport has taken the new width, with the frame and scroll bar counted
        // as the difference between the widget and its viewport.
        QTRY_COMPARE(preview.viewport()->width(), size.width() + 150 - (preview.width() - preview.viewport()->width()));
        check();
        // Another engine, with pages on their side, under the same mode.
        if (ZoomState(mode) != ZoomState::ZoomOther) {
            TQRPrinter wide;
            feed(wide, 1, true);
            preview.setQRPrinter(&wide);
            QVERIFY(preview.pageRect().width() > preview.pageRect().height());
            check();
        }
    }

    void reLayCentresAndScrollsHome()
    {
        TQRPrinter printer;
        feed(printer, 2);
        TQRPreview preview;
        preview.setQRPrinter(&printer);
        preview.resize(600, 500);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));

        // At 25 per cent the sheet is smaller than the view and must sit centred to within a pixel
        // on both axes.
        preview.setZoom(25);
        const QRect view = preview.viewport()->rect();
        QVERIFY(qAbs(preview.pageRect().center().x() - view.center().x()) <= 1);
        QVERIFY(qAbs(preview.pageRect().center().y() - view.center().y()) <= 1);

        preview.setZoom(200);
        QScrollBar *v = preview.verticalScrollBar();
        QCOMPARE(v->singleStep(), 43);
        QCOMPARE(preview.horizontalScrollBar()->singleStep(), 52);
        // The vertical range ends where the last viewport-height of the scroll range is shown.
        QCOMPARE(v->maximum(), preview.scrollRange() - preview.viewport()->height());
        v->setValue(v->maximum());
        preview.horizontalScrollBar()->setValue(100);
        // Scrolled to the end, the sheet's bottom edge lies above the bottom of the view.
        QCOMPARE(preview.pageRect().bottom() < view.bottom(), true);
        // Re-laying the zoom returns both scroll bars to 0.
        preview.updateZoom();
        QCOMPARE(v->value(), 0);
        QCOMPARE(preview.horizontalScrollBar()->value(), 0);

        // Another page starts at its top-left corner.
        v->setValue(300);
        // Changing page returns the vertical bar to 0 even from a scrolled position.
        preview.setPageNumber(2);
        QCOMPARE(v->value(), 0);
        QCOMPARE(pageShown(preview), 2);
    }

    void showsFinishedPagesWhileTheNextIsMade()
    {
        TQRPrinter printer;
        TQRPreview preview;
        preview.setQRPrinter(&printer);
        preview.resize(500, 700);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.zoomToFit();
        QSignalSpy available(&preview, &TQRPreview::pageAvailable);
        QSignalSpy progress(&preview, &TQRPreview::progressUpdate);

        printer.beginGeneration();
        printer.beginPage();
        // Nothing is drawn while the first page is still open.
        QCOMPARE(pageShown(preview), 0); // page 1 is still being made
        printer.endPage(markedPage(1));
        printer.beginPage();
        // One pageAvailable so far, raised once page 1 was ended and page 2 begun, carrying 2.
        QCOMPARE(available.count(), 1);
        QCOMPARE(available.last().first().toInt(), 2);
        QCOMPARE(pageShown(preview), 1);
        printer.setProgress(50);
        printer.endPage(markedPage(2));
        printer.finishGeneration();
        // Finishing leaves the last pageAvailable still carrying 2.
        QCOMPARE(available.last().first().toInt(), 2);
        QList<int> percents;
        for (const auto &args : progress)
            percents << args.first().toInt();
        // Exactly three progress reports: 0 at the start, the 50 set by hand, and 100 at the
        // finish.
        QCOMPARE(percents, (QList<int>{0, 50, 100}));
        preview.setPageNumber(2);
        QCOMPARE(pageShown(preview), 2);
    }

    // However far a page is zoomed, the control keeps a picture of what the
    // view shows and no more, and it is the part of the page in view.
    void aZoomedPageIsDrawnOnlyWhereItShows_data()
    {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPointF>("centre"); // mm on the page brought to the middle of the view
        QTest::addColumn<QPointF>("block"); // mm: centre of a black block 4 mm square
        // In every row the probed block sits at the mm point scrolled to the middle of the view.
        QTest::newRow("800%, near the corner") << 800 << QPointF(20, 20) << QPointF(20, 20);
        QTest::newRow("800%, far corner") << 800 << QPointF(185, 265) << QPointF(185, 265);
        QTest::newRow("400%, middle") << 400 << QPointF(105, 150) << QPointF(105, 150);
        QTest::newRow("100%") << 100 << QPointF(185, 265) << QPointF(185, 265);
    }
    void aZoomedPageIsDrawnOnlyWhereItShows()
    {
        QFETCH(int, zoom);
        QFETCH(QPointF, centre);
        QFETCH(QPointF, block);
        TQRPrinter printer;
        ReportPage page;
        for (const QPointF &at : {QPointF(20, 20), QPointF(185, 265), QPointF(105, 150)})
            page.items << rectangleItem(QRectF(at - QPointF(2, 2), QSizeF(4, 4)), 0, Qt::black);
        printer.beginGeneration();
        printer.beginPage();
        printer.endPage(page);
        printer.finishGeneration();
        TQRPreview preview;
        preview.setQRPrinter(&printer);
        preview.resize(500, 600);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.setZoom(zoom);
        // At 96 dpi and 800 per cent, k = 96 / 25.4 × 8 ≈ 30.2 pixels per mm.
        const double k = preview.logicalDpiX() / 25.4 * zoom / 100; // pixels per mm
        const QSize view = preview.viewport()->size();
        // Scrolls so the chosen mm point lands in the middle of the view, adding 10 pixels before
        // the scaled position and taking off half the view.
        preview.horizontalScrollBar()->setValue(qRound(10 + centre.x() * k - view.width() / 2.0));
        preview.verticalScrollBar()->setValue(qRound(10 + centre.y() * k - view.height() / 2.0));

        const QImage seen = preview.viewport()->grab().toImage();
        const QSize drawn = preview.drawnImageSize();
        // The picture the control keeps must be no larger than the viewport, however far the page
        // is zoomed.
        QVERIFY2(drawn.width() <= view.width() && drawn.height() <= view.height(),
                 qPrintable(QStringLiteral("%1 x %2 drawn for a view of %3 x %4")
                                .arg(drawn.width()).arg(drawn.height()).arg(view.width()).arg(view.height())));
        const QRect sheet = preview.pageRect();
        auto grey = [&](QPointF mm) {
            const QPoint p = sheet.topLeft() + QPoint(qRound(mm.x() * k), qRound(mm.y() * k));
            // A point off the grabbed image yields -1, so a miss fails the comparison rather than
            // passing as paper.
            return seen.rect().contains(p) ? qGray(seen.pixel(p)) : -1;
        };
        // The centre and a point 1.5 mm towards the corner lie inside the 2 mm half-width and are
        // black; points 3 mm away lie past the edge and are white paper.
        QCOMPARE(grey(block), 0);
        QCOMPARE(grey(block + QPointF(-1.5, -1.5)), 0);
        QCOMPARE(grey(block + QPointF(3, 0)), 255); // paper beside the block
        QCOMPARE(grey(block + QPointF(0, -3)), 255);
    }

    void aLoadReplacesWhatIsShown()
    {
        PreparedReport file;
        // The saved report holds a single sheet on its side carrying page 4's block.
        file.orientation = QPageLayout::Landscape;
        file.pages << markedPage(4, true);
        const QString path = dir.filePath(QStringLiteral("one.QRP"));
        savePreparedReport(path, file);

        TQRPrinter printer;
        feed(printer, 3);
        TQRPreview preview;
        preview.setQRPrinter(&printer);
        preview.resize(500, 700);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.zoomToWidth();
        // The preview is left on page 3 before the load, so the reset to page 1 can be seen.
        preview.setPageNumber(3);
        // Loading the file replaces the three fed pages; the preview returns to page 1 and shows
        // the loaded sheet.
        printer.load(path);
        QCOMPARE(preview.pageNumber(), 1);
        QVERIFY(preview.pageRect().width() > preview.pageRect().height()); // the loaded sheet lies on its side
        QCOMPARE(pageShown(preview), 4);
    }
};

// Creates the application and runs every private slot of the test class as a test.
QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
