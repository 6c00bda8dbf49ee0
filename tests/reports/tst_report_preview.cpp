// The print preview window over real prepared reports: its making, zoom,
// paging by buttons, keys and wheel, the go-to-page box, thumbnails, search,
// the refusals while pages are made, save (also refused by the disk), load and
// print of prepared-report files, and the export panel with the files it writes read back by
// independent readers.
#include "reports/qrprev.h"
#include "reports/qrprevrules.h"
#include "platform/db/moment.h"
#include "platform/report/report.h"
#include "platform/report/reportfile.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/skin.h"
#include "filelocks.h"
#include "samplereports.h"
#include "smalldisk.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QFileDialog>
#include <QFrame>
#include <QHeaderView>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QtEndian>
#include <QtTest>

using namespace zrep;
using namespace reporttest;

using PreviewAction = std::function<void(TQRStandardPreview *)>;
// Registers the callable type with Qt's meta-type system; QTest::addColumn and QFETCH in
// dialogsKeepTheDatabaseLocks need this to carry a lambda per data row.
Q_DECLARE_METATYPE(PreviewAction)

namespace {

// Builds a one-item page, a text box 100 by 6 at offset 10,10 in the default font, so
// refusalsWhilePagesAreMade can feed finished pages to a printer by hand.
ReportPage textPage(const QString &text)
{
    ReportPage page;
    page.items << textItem(QRectF(10, 10, 100, 6), text, FontSpec());
    return page;
}

// pdfimages -list rows: the picture kind ("index", "rgb") and its coding.
QList<QPair<QString, QString>> pdfPictures(const QString &pdf)
{
    QList<QPair<QString, QString>> out;
    // The first two lines pdfimages prints are the column names and a rule of dashes, so mid(2)
    // starts at the first picture.
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split('\n', Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(2)) {
        const QStringList f = line.simplified().split(' ');
        // Rows that split into nine fields or fewer are dropped; of the rest, field 5 is the
        // picture kind and field 8 its coding.
        if (f.size() > 8)
            out << qMakePair(f.at(5), f.at(8));
    }
    return out;
}

} // namespace

// Each test builds preview windows over sample reports. Message boxes, modal dialogs and "open
// this file" requests go to hooks set here instead of the screen, so no test waits on a user. The
// fields record what those hooks saw and choose their answers, and init() resets them before every
// test.
class TestReportPreview : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    // QPointer turns null when a window deletes itself (on close or Escape), so cleanup() only
    // deletes windows still alive.
    QList<QPointer<TQRStandardPreview>> windows;
    // Every message box the window raises, in order; the tests read their text and type.
    QList<zui::MessageRecord> boxes;
    // What the message hook returns, used for yes/no offers; reset to No before every test.
    int boxAnswer = zui::MbNo;
    // Paths handed to the file opener, such as the exported file after a Yes to "go to the
    // folder".
    QStringList opened;
    // Object names of every dialog the window ran, in order, whether accepted or not.
    QStringList dialogsRun;
    // Decides each dialog: it may fill the dialog's fields and returns true to accept; when unset,
    // every dialog counts as cancelled.
    std::function<bool(QDialog &)> answerDialog;

    // Makes a top-level window over the given printer, records it for cleanup, shows it and waits
    // until it is on screen; a window not exposed only warns, so the test goes on.
    TQRStandardPreview *open(TQRPrinter *printer)
    {
        // No parent: the window's lifetime is managed by cleanup() or by the window itself when
        // closed.
        auto *w = new TQRStandardPreview(nullptr, printer);
        windows << w;
        w->ShowAndUpdate();
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("window not exposed");
        return w;
    }

    // The window opens first and the pages are made while it looks, as when
    // the engine previews a report.
    TQRStandardPreview *preview(SampleReport &sample)
    {
        TQRStandardPreview *w = open(sample.report.qrPrinter());
        sample.report.prepare();
        return w;
    }

    // The Desktop folder under the temporary HOME; the export panel proposes names there and
    // creates the folder when it is missing.
    QString desktop() const { return home.filePath(QStringLiteral("Desktop")); }
    // Status panel 0 shows the progress percentage, panel 1 "Página n de m", and panel 2 the
    // report title or the path of a loaded file.
    QString panelText(TQRStandardPreview *w, int n) const { return w->statusPanel(n)->text(); }

private slots:
    void initTestCase()
    {
        // Every file the tests write goes under this temporary folder, removed with the test
        // object.
        QVERIFY(home.isValid());
        // The desktop folder Qt reports follows HOME; it does not exist yet.
        qputenv("HOME", home.path().toLocal8Bit());
        // Config reads go to a folder inside the temporary home as well, so settings from the
        // machine do not reach the window.
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        // Message boxes are recorded and answered with boxAnswer instead of being shown.
        zui::setMessageHook([this](const zui::MessageRecord &r) {
            boxes << r;
            return boxAnswer;
        });
        // Modal dialogs are never executed; their name is logged and answerDialog decides,
        // defaulting to cancel.
        TQRStandardPreview::setDialogRunner([this](QDialog &d) {
            dialogsRun << d.objectName();
            return answerDialog ? answerDialog(d) : false;
        });
        // Opening a file or folder only records the path.
        TQRStandardPreview::setFileOpener([this](const QString &path) { opened << path; });
    }

    void cleanupTestCase()
    {
        // The hooks and the clock override are static; clearing them leaves nothing behind after
        // the last test.
        zui::setMessageHook(nullptr);
        TQRStandardPreview::setDialogRunner(nullptr);
        TQRStandardPreview::setFileOpener(nullptr);
        zdb::setClockOverride(std::nullopt);
    }

    void init()
    {
        // Each test starts with no boxes, a No answer, nothing opened, no dialogs and no dialog
        // answerer.
        boxes.clear();
        boxAnswer = zui::MbNo;
        opened.clear();
        dialogsRun.clear();
        answerDialog = nullptr;
    }

    void cleanup()
    {
        // delete on a null QPointer target is a no-op, so windows that already closed themselves
        // are skipped.
        for (const QPointer<TQRStandardPreview> &w : std::as_const(windows))
            delete w.data();
        windows.clear();
    }

    // ---- rules -----------------------------------------------------------

    void goToAnswers_data()
    {
        // The go-to-page box takes the leading number of the answer after blanks; anything not in
        // 1..7, including text, empty, zero, negative or a number too big for an int, falls back
        // to page 1.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("page");
        QTest::newRow("number") << "3" << 3;
        QTest::newRow("number then letters") << "3x" << 3;
        QTest::newRow("leading blanks") << "  4" << 4;
        QTest::newRow("last page") << "7" << 7;
        QTest::newRow("letters") << "abc" << 1;
        QTest::newRow("empty") << "" << 1;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("negative") << "-2" << 1;
        QTest::newRow("above the count") << "8" << 1;
        QTest::newRow("huge") << "99999999999999999999" << 1;
    }
    void goToAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(int, page);
        // 7 is the page count; for example "3x" reads as 3, while "8" exceeds 7 and yields 1.
        QCOMPARE(qrprev::pageFromAnswer(answer, 7), page);
    }

    void progressPanel_data()
    {
        // Each row feeds a sequence of percentages to one panel, starting from the text "0%", and
        // states the final text.
        QTest::addColumn<QList<int>>("updates");
        QTest::addColumn<QString>("shown");
        QTest::newRow("below five keeps the design text") << QList<int>{3} << "0%";
        QTest::newRow("3 then 5") << QList<int>{3, 5} << "5%";
        QTest::newRow("steps under five are skipped") << QList<int>{5, 8} << "5%";
        QTest::newRow("steps of five") << QList<int>{5, 10, 16} << "16%";
        QTest::newRow("start clears") << QList<int>{0} << "";
        QTest::newRow("end clears") << QList<int>{40, 100} << "";
    }
    void progressPanel()
    {
        QFETCH(QList<int>, updates);
        QFETCH(QString, shown);
        // update() returns the text to show, given the percentage and the current text; the panel
        // object keeps what it last showed between calls.
        qrprev::ProgressPanel panel;
        QString text = QStringLiteral("0%");
        for (int percent : updates)
            text = panel.update(percent, text);
        // Traced: 3 stays "0%" (below five); 5 then 8 stays "5%" (a step of 3 is skipped); 5, 10,
        // 16 ends "16%"; 0 or 100 blanks the text.
        QCOMPARE(text, shown);
    }

    void thumbnailGeometry()
    {
        // Inputs: a 189-pixel column, 13, and an A4 sheet of 210 by 297 mm, portrait then
        // landscape.
        const qrprev::ThumbGeometry portrait = qrprev::thumbGeometry(189, 13, 210, 297, false);
        // In the expected figures the thumbnail is 20 pixels narrower than the column, and 10 is
        // half of that difference.
        QCOMPARE(portrait.columnWidth, 185);
        QCOMPARE(portrait.width, 165);
        QCOMPARE(portrait.height, 220); // 165 * 297 / 210 - 13 = 220.36
        QCOMPARE(portrait.leftOffset, 10);
        const qrprev::ThumbGeometry landscape = qrprev::thumbGeometry(189, 13, 210, 297, true);
        // Landscape swaps the ratio: 165 × 210 / 297 = 116.67, less 13 is 103.67, rounded to 104,
        // while portrait's 220.36 rounds down to 220, so the result is rounded to the nearest
        // pixel.
        QCOMPARE(landscape.height, 104); // 165 * 210 / 297 - 13 = 103.67
    }

    void exportNames()
    {
        // The default name is the folder plus "REL", the day-month-year with dashes, "--", then
        // hour-minute-second with dashes; no extension is added.
        QCOMPARE(qrprev::defaultExportName(QStringLiteral("/home/usuario/Desktop"), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 5))),
                 QStringLiteral("/home/usuario/Desktop/REL05-03-2024--14-30-05"));
        // A chosen file loses a known export extension in any case (".pdf", ".EMF", ".jpg") so the
        // format's own extension can be added later.
        QCOMPARE(qrprev::exportNameFromChoice(QStringLiteral("/tmp/a/meu.pdf")), QStringLiteral("/tmp/a/meu"));
        QCOMPARE(qrprev::exportNameFromChoice(QStringLiteral("/tmp/a/meu.EMF")), QStringLiteral("/tmp/a/meu"));
        // An extension that is not one of the export formats stays part of the name.
        QCOMPARE(qrprev::exportNameFromChoice(QStringLiteral("/tmp/a/meu.v2")), QStringLiteral("/tmp/a/meu.v2"));
        QCOMPARE(qrprev::exportNameFromChoice(QStringLiteral("meu.jpg")), QStringLiteral("meu"));
    }

    // ---- the window ----------------------------------------------------

    void madeOverAFinishedReport()
    {
        // The report is prepared before the window exists, so the window starts over a finished
        // printer.
        auto s = visitSample();
        s->report.prepare();
        const int pages = s->report.qrPrinter()->pageCount();
        QVERIFY(pages >= 4);
        TQRStandardPreview *w = open(s->report.qrPrinter());
        // The caption is fixed text followed by the report title, which this sample leaves empty.
        QCOMPARE(w->windowTitle(), QStringLiteral("Pré-visualizador do relatório : "));
        QVERIFY(w->windowState() & Qt::WindowMaximized);
        QCOMPARE(w->Tabs->tabText(0), QStringLiteral("Miniaturas"));
        QCOMPARE(w->Tabs->tabText(1), QStringLiteral("Resultado da pesquisa"));
        QCOMPARE(w->Tabs->currentWidget(), w->TabThumbs);
        QCOMPARE(w->GroupBox1->title(), QStringLiteral("Procurar texto"));
        QCOMPARE(w->ExitButton->text(), QStringLiteral("&Fechar"));
        // Each toolbar button paired with its Portuguese tooltip.
        const std::pair<QToolButton *, const char *> hints[] = {
            {w->ZoomFit, "Zoom para ajustar"},       {w->ZoomToWidth, "Zoom pela largura"},
            {w->Zoom100, "Zoom 100%"},               {w->FirstPage, "Primeira página"},
            {w->PreviousPage, "Página anterior"},    {w->nextPage, "Próxima página"},
            {w->LastPage, "Última página"},          {w->GotoPageButton, "Selecione uma página"},
            {w->FindButton, "Procurar texto"},       {w->PrintSetup, "Configurar impressão"},
            {w->Print, "Imprimir"},                  {w->SaveReport, "Salvar relatório"},
            {w->LoadReport, "Abrir relatório"},      {w->ExitButton, "Fechar pré-visualizador"},
            {w->SavePDF, "Exportar Relatório para PDF, JPG, BMP, WMF e EMF"}};
        for (const auto &[button, hint] : hints)
            QCOMPARE(button->toolTip(), QString::fromUtf8(hint));
        // Finished at creation: everything but loading is open to the user.
        QVERIFY(w->Print->isEnabled());
        QVERIFY(w->SavePDF->isEnabled());
        QVERIFY(w->SaveReport->isEnabled());
        // Unlike a window that watches generation end (see refusalsWhilePagesAreMade, where
        // LoadReport turns on), this one keeps loading off.
        QVERIFY(!w->LoadReport->isEnabled());
        QVERIFY(w->ZoomFit->isChecked());
        // The page panel counts from page 1 of all prepared pages.
        QCOMPARE(panelText(w, 1), QStringLiteral("Página 1 de %1").arg(pages));
        QCOMPARE(panelText(w, 2), QString());
        // One thumbnail row per page; the export panel starts hidden.
        QCOMPARE(w->thumbnailRows(), pages);
        QVERIFY(w->pnExportar->isHidden());
        // Every preview opens at the page width, the fit button still pressed.
        const QRect sheet = w->QRPreview->pageRect();
        // The sheet must be within 2 pixels of the viewport width less 24, the same bound
        // zoomModes applies after ZoomToWidth.
        QVERIFY(qAbs(sheet.width() - (w->QRPreview->viewport()->width() - 24)) <= 2);
    }

    void reportTitleNamesTheWindow()
    {
        // Three visits: a small report; its title is set before prepare.
        auto s = visitSample(3);
        s->report.reportTitle = QStringLiteral("Visitas");
        s->report.prepare();
        TQRStandardPreview *w = open(s->report.qrPrinter());
        QCOMPARE(w->windowTitle(), QStringLiteral("Pré-visualizador do relatório : Visitas"));
        // The title also fills status panel 2.
        QCOMPARE(panelText(w, 2), QStringLiteral("Visitas"));
    }

    void zoomModes()
    {
        // Ten visits; view is the viewport size with the toolbar and side panel in place.
        auto s = visitSample(10);
        s->report.prepare();
        TQRStandardPreview *w = open(s->report.qrPrinter());
        const QSize view = w->QRPreview->viewport()->size();

        w->ZoomFit->click();
        QVERIFY(w->ZoomFit->isChecked());
        // Fit: the whole sheet lies inside the visible area.
        QVERIFY(QRect(QPoint(0, 0), view).contains(w->QRPreview->pageRect()));
        QCOMPARE(w->QRPreview->zoomState(), ZoomState::ZoomToFit);

        w->Zoom100->click();
        QVERIFY(w->Zoom100->isChecked());
        QVERIFY(!w->ZoomFit->isChecked());
        // 100% zoom draws the page at the screen's logical DPI: at 96 DPI, 210 / 25.4 × 96 =
        // 793.7, so 794 pixels.
        QCOMPARE(w->QRPreview->zoom(), 100);
        // 210 mm at the screen's own resolution.
        QCOMPARE(w->QRPreview->pageRect().width(), qRound(210 / 25.4 * w->QRPreview->logicalDpiX()));

        // The three zoom buttons act as a group: pressing one releases the one before.
        w->ZoomToWidth->click();
        QVERIFY(w->ZoomToWidth->isChecked());
        QVERIFY(!w->Zoom100->isChecked());
        QVERIFY(qAbs(w->QRPreview->pageRect().width() - (view.width() - 24)) <= 2);
        // The whole A4 page keeps its proportions, however wide the side panel leaves the view.
        QVERIFY(qAbs(w->QRPreview->pageRect().height() - w->QRPreview->pageRect().width() * 297.0 / 210) <= 2);
    }

    void pagingByButtonsAndKeys_data()
    {
        // Each row is a key and modifiers pressed while page 3 is shown, and the page expected
        // afterwards.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected"); // 0: the last page
        QTest::newRow("home") << int(Qt::Key_Home) << 0 << 1;
        QTest::newRow("end") << int(Qt::Key_End) << 0 << 0;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 0 << 2;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << 4;
        // Control with PageUp or PageDown jumps to the first or last page; adding Shift gives
        // plain PageUp again, and the arrows left and right do not turn pages.
        QTest::newRow("ctrl page up") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << 1;
        QTest::newRow("ctrl page down") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 0;
        QTest::newRow("ctrl shift page up") << int(Qt::Key_PageUp) << int(Qt::ControlModifier | Qt::ShiftModifier) << 2;
        QTest::newRow("left arrow") << int(Qt::Key_Left) << 0 << 3;
        QTest::newRow("right arrow") << int(Qt::Key_Right) << 0 << 3;
    }
    void pagingByButtonsAndKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        auto s = visitSample();
        s->report.prepare();
        const int pages = s->report.qrPrinter()->pageCount();
        TQRStandardPreview *w = open(s->report.qrPrinter());
        // Two clicks from page 1 reach page 3, and the thumbnail list follows to row 2.
        w->nextPage->click();
        w->nextPage->click();
        QCOMPARE(w->QRPreview->pageNumber(), 3);
        QCOMPARE(panelText(w, 1), QStringLiteral("Página 3 de %1").arg(pages));
        QCOMPARE(w->ThumbGrid->currentIndex().row(), 2);
        // The key goes to the window itself, not to the page view.
        QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A zero in the data stands for the last page, whose number depends on how the sample
        // paged.
        const int page = expected ? expected : pages;
        QCOMPARE(w->QRPreview->pageNumber(), page);
        QCOMPARE(panelText(w, 1), QStringLiteral("Página %1 de %2").arg(page).arg(pages));
    }

    void firstAndLastPagesStopTheButtons()
    {
        auto s = visitSample();
        s->report.prepare();
        const int pages = s->report.qrPrinter()->pageCount();
        TQRStandardPreview *w = open(s->report.qrPrinter());
        // Previous on page 1 and Next on the last page leave the page as it is.
        w->PreviousPage->click();
        QCOMPARE(w->QRPreview->pageNumber(), 1);
        w->LastPage->click();
        QCOMPARE(w->QRPreview->pageNumber(), pages);
        w->nextPage->click();
        QCOMPARE(w->QRPreview->pageNumber(), pages);
        w->FirstPage->click();
        QCOMPARE(w->QRPreview->pageNumber(), 1);
    }

    void arrowsAndWheelScrollThenTurnPages()
    {
        auto s = visitSample();
        s->report.prepare();
        const int pages = s->report.qrPrinter()->pageCount();
        TQRStandardPreview *w = open(s->report.qrPrinter());
        // Scrolling within a page is on this scroll bar; the test drives it directly.
        QScrollBar *bar = w->QRPreview->verticalScrollBar();
        // At 100% the A4 page is taller than the view, leaving more than 300 pixels to scroll.
        w->Zoom100->click();
        QVERIFY(bar->maximum() > 300);
        // The position Up lands on when it goes back a page: one 43-pixel step above the point
        // where the page's bottom would meet the view's bottom, but never past the bar's maximum.
        const int nearBottom = qMin(bar->maximum(), w->QRPreview->scrollRange() - w->QRPreview->height() - 43);

        // Up at the top of the first page: same page, view near its bottom.
        QTest::keyClick(w, Qt::Key_Up);
        QCOMPARE(w->QRPreview->pageNumber(), 1);
        // Page 1 has no page before it, yet Up at its top still moves the view to nearBottom.
        QCOMPARE(bar->value(), nearBottom);

        // Down scrolls a step at a time; past the bottom it turns the page.
        bar->setValue(100);
        QTest::keyClick(w, Qt::Key_Down);
        // One Down moves 43 pixels: 100 becomes 143.
        QCOMPARE(bar->value(), 143);
        bar->setValue(bar->maximum());
        QTest::keyClick(w, Qt::Key_Down);
        QCOMPARE(w->QRPreview->pageNumber(), 2);
        // Down at the bar's maximum turns to page 2 and starts it at the top.
        QCOMPARE(bar->value(), 0);

        // One step below the top of a page, Up goes to the page before.
        bar->setValue(43);
        QTest::keyClick(w, Qt::Key_Up);
        QCOMPARE(w->QRPreview->pageNumber(), 1);
        // From 43, one step below the top, Up goes back to page 1 at nearBottom.
        QCOMPARE(bar->value(), nearBottom);

        // Near the bottom of the last page Down changes nothing.
        w->LastPage->click();
        bar->setValue(bar->maximum());
        QTest::keyClick(w, Qt::Key_Down);
        QCOMPARE(w->QRPreview->pageNumber(), pages);
        // The last page has no page after it, so the view stays at its maximum.
        QCOMPARE(bar->value(), bar->maximum());

        // The wheel: away from the user is Up, towards the user Down.
        bar->setValue(200);
        QWidget *viewport = w->QRPreview->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        // Sends a vertical wheel turn of the given angle to the middle of the viewport; 120 is one
        // notch.
        auto turn = [&](int delta) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        };
        turn(120);
        // One notch away from the user scrolls up 43: 200 becomes 157.
        QCOMPARE(bar->value(), 157);
        turn(-120);
        turn(-120);
        // Two notches towards the user add 86: 157 becomes 243.
        QCOMPARE(bar->value(), 243);
    }

    void goToPage_data()
    {
        // Each row is the text typed into the go-to-page box, whether it is accepted, and the page
        // expected; 400 lies beyond every sample's page count.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<int>("page");
        QTest::newRow("3") << "3" << true << 3;
        QTest::newRow("3x") << "3x" << true << 3;
        QTest::newRow("abc") << "abc" << true << 1;
        QTest::newRow("empty") << "" << true << 1;
        QTest::newRow("0") << "0" << true << 1;
        QTest::newRow("above the count") << "400" << true << 1;
        // A cancelled box keeps page 2, where the Next click left the view.
        QTest::newRow("cancelled keeps the page") << "3" << false << 2;
    }
    void goToPage()
    {
        QFETCH(QString, answer);
        QFETCH(bool, confirmed);
        QFETCH(int, page);
        auto s = visitSample();
        s->report.prepare();
        const int pages = s->report.qrPrinter()->pageCount();
        TQRStandardPreview *w = open(s->report.qrPrinter());
        w->nextPage->click();
        QString title, label, initial;
        // Records the title, label and starting text of the input box, then types the row's
        // answer; other dialog types are cancelled.
        answerDialog = [&](QDialog &d) {
            auto *box = qobject_cast<QInputDialog *>(&d);
            if (!box)
                return false;
            title = box->windowTitle();
            label = box->labelText();
            initial = box->textValue();
            box->setTextValue(answer);
            return confirmed;
        };
        // The box is proposed with the current page, "2", and its title names the page range.
        w->GotoPageButton->click();
        QCOMPARE(title, QStringLiteral("Selecione a página de 1 até %1").arg(pages));
        QCOMPARE(label, QStringLiteral("Entre com o número da página"));
        QCOMPARE(initial, QStringLiteral("2"));
        QCOMPARE(w->QRPreview->pageNumber(), page);
        // The thumbnail selection follows the page chosen.
        QCOMPARE(w->ThumbGrid->currentIndex().row(), page - 1);
    }

    void thumbnailsDrawnOnlyWhenPainted()
    {
        // 1500 visits give at least 20 pages, more than the side panel can show at once.
        auto s = visitSample(1500);
        s->report.prepare();
        const int pages = s->report.qrPrinter()->pageCount();
        QVERIFY(pages >= 20);
        TQRStandardPreview *w = open(s->report.qrPrinter());
        QCOMPARE(w->thumbnailRows(), pages);
        const QImage grid = w->ThumbGrid->viewport()->grab().toImage();
        const int rowHeight = w->ThumbGrid->rowHeight(0);
        QVERIFY(rowHeight > 100);
        // Visible rows are the viewport height over the row height, plus 2 for rows cut at the top
        // and bottom.
        const int visible = w->ThumbGrid->viewport()->height() / rowHeight + 2;
        QVERIFY(w->thumbnailPicturesDrawn() > 0);
        QVERIFY2(w->thumbnailPicturesDrawn() <= visible * 2, // each visible row, painted at most twice
                 qPrintable(QString::number(w->thumbnailPicturesDrawn())));
        // The first row shows the page's white sheet (its lower part holds no rows).
        const QPoint inSheet(w->ThumbGrid->columnWidth(0) / 2 - 10, rowHeight * 4 / 5);
        // A point left of the column's middle and four fifths down the first row falls on the
        // sheet's blank lower part, which must be white.
        QCOMPARE(QColor(grid.pixel(inSheet)), QColor(Qt::white));

        // A click on a thumbnail shows its page; paging moves the selection.
        w->ThumbGrid->scrollTo(w->ThumbGrid->model()->index(2, 0));
        QTest::mouseClick(w->ThumbGrid->viewport(), Qt::LeftButton, {},
                          w->ThumbGrid->visualRect(w->ThumbGrid->model()->index(2, 0)).center());
        QCOMPARE(w->QRPreview->pageNumber(), 3);
        QCOMPARE(panelText(w, 1), QStringLiteral("Página 3 de %1").arg(pages));
        w->LastPage->click();
        QCOMPARE(w->ThumbGrid->currentIndex().row(), pages - 1);
    }

    void searchWithAndWithoutResults()
    {
        auto s = visitSample();
        s->report.prepare();
        const int pages = s->report.qrPrinter()->pageCount();
        TQRStandardPreview *w = open(s->report.qrPrinter());
        QString text;
        // text and matchCase are what the dialog fills in next; confirm says whether it is
        // accepted.
        bool matchCase = false, confirm = true;
        QString caption, searchText, caseText;
        // Records the dialog's caption and labels, then fills the search text and the case box
        // from the variables above.
        answerDialog = [&](QDialog &d) {
            auto *box = qobject_cast<TSearchDlg *>(&d);
            if (!box)
                return false;
            caption = box->windowTitle();
            searchText = box->SearchButton->text();
            caseText = box->MatchCase->text();
            box->Edit->setText(text);
            box->MatchCase->setChecked(matchCase);
            return confirm;
        };

        // The third visitor's visits start a page of their own at the end.
        text = QStringLiteral("visitante 3");
        w->FindButton->click();
        QCOMPARE(caption, QStringLiteral("Procurar por texto"));
        QCOMPARE(searchText, QStringLiteral("Procurar"));
        QCOMPARE(caseText, QStringLiteral("Verificar maiúscula/minúscula"));
        QVERIFY(w->SearchResultBox->isEnabled());
        QCOMPARE(w->SearchTextLabel->text(), QStringLiteral("visitante 3"));
        QCOMPARE(w->SearchResultBox->count(), 1);
        // The search is case-insensitive here, so lower case "visitante 3" finds the capitals on
        // the last page only.
        QCOMPARE(w->SearchResultBox->item(0)->text(), QStringLiteral("Página %1").arg(pages));
        QCOMPARE(w->Tabs->currentWidget(), w->TabThumbs); // the list never takes the panel by itself

        w->SearchResultBox->setCurrentRow(0);
        QTest::mouseClick(w->SearchResultBox->viewport(), Qt::LeftButton, {},
                          w->SearchResultBox->visualItemRect(w->SearchResultBox->item(0)).center());
        // Clicking a result shows its page.
        QCOMPARE(w->QRPreview->pageNumber(), pages);

        // Case matters when asked: the report writes names in capitals.
        matchCase = true;
        w->FindButton->click();
        QCOMPARE(w->SearchResultBox->count(), 1);
        // With case matched, the lower-case text finds nothing; the list then holds one
        // placeholder line and is disabled.
        QCOMPARE(w->SearchResultBox->item(0)->text(), QStringLiteral("Nenhum texto encontrado"));
        QVERIFY(!w->SearchResultBox->isEnabled());

        // The visit rows are on every page but the last.
        matchCase = false;
        text = QStringLiteral("PORTEIRO");
        w->FindButton->click();
        // One result per page, as each page holds a visit row.
        QCOMPARE(w->SearchResultBox->count(), pages);

        text = QString();
        w->FindButton->click();
        // An empty search text also yields the placeholder.
        QCOMPARE(w->SearchResultBox->item(0)->text(), QStringLiteral("Nenhum texto encontrado"));

        // Cancel leaves the last results as they are.
        confirm = false;
        text = QStringLiteral("VISITANTE");
        w->FindButton->click();
        // The label still shows the previous, empty search text, since the cancelled dialog's text
        // is not taken.
        QCOMPARE(w->SearchTextLabel->text(), QString());
        QCOMPARE(w->SearchResultBox->item(0)->text(), QStringLiteral("Nenhum texto encontrado"));
    }

    void refusalsWhilePagesAreMade()
    {
        // A bare printer driven by hand, so each stage of generation can be checked in the window.
        TQRPrinter printer;
        QSignalSpy ended(&printer, &TQRPrinter::previewEnded);
        printer.beginPreview();
        // Both preview and generation are begun before the window opens, so it starts in the state
        // where pages are still being made.
        printer.beginGeneration();
        TQRStandardPreview *w = open(&printer);
        QPointer<TQRStandardPreview> alive(w);
        // While pages are made, print, export, save and load are all off.
        QVERIFY(!w->Print->isEnabled());
        QVERIFY(!w->SavePDF->isEnabled());
        QVERIFY(!w->SaveReport->isEnabled());
        QVERIFY(!w->LoadReport->isEnabled());
        QCOMPARE(panelText(w, 0), QStringLiteral("0%"));
        printer.setProgress(3);
        // 3% is below the five-point step, so the panel keeps "0%".
        QCOMPARE(panelText(w, 0), QStringLiteral("0%"));
        printer.setProgress(5);
        QCOMPARE(panelText(w, 0), QStringLiteral("5%"));

        // The first page being made: one row, numbered, with no picture.
        printer.beginPage();
        // The page being built already has a row, but no picture has been drawn for it.
        QCOMPARE(w->thumbnailRows(), 1);
        QCOMPARE(w->thumbnailPicturesDrawn(), 0);
        printer.endPage(textPage(QStringLiteral("primeira")));
        printer.beginPage();
        printer.endPage(textPage(QStringLiteral("segunda")));
        printer.beginPage(); // three pages counted, the third being built
        QCOMPARE(printer.pageCount(), 3);
        // The printer counts the third page as soon as it begins, but the list shows only the two
        // finished ones, and the page panel reports 3.
        QCOMPARE(w->thumbnailRows(), 2);
        QCOMPARE(panelText(w, 1), QStringLiteral("Página 1 de 3"));
        w->LastPage->click();
        // Last goes to the last finished page, 2, not the one still being built.
        QCOMPARE(w->QRPreview->pageNumber(), 2);

        w->FindButton->click();
        // Find opens no dialog while pages are made.
        QVERIFY(dialogsRun.isEmpty());
        w->SaveClick(); // the button is off; the handler refuses as well
        QVERIFY(dialogsRun.isEmpty());
        // None of these actions ended the preview.
        QCOMPARE(ended.count(), 0);

        printer.endPage(textPage(QStringLiteral("terceira")));
        printer.finishGeneration();
        // Finishing blanks the progress panel, adds the third row and turns on all file and print
        // buttons, LoadReport included.
        QCOMPARE(panelText(w, 0), QString());
        QCOMPARE(w->thumbnailRows(), 3);
        for (QToolButton *b : {w->PrintSetup, w->Print, w->SavePDF, w->SaveReport, w->LoadReport})
            QVERIFY(b->isEnabled());
        QVERIFY(w->close());
        // Closing the window ends the preview exactly once.
        QCOMPARE(ended.count(), 1);
        // The window deletes itself after closing; QTRY waits while events run until the QPointer
        // turns null.
        QTRY_VERIFY(alive.isNull());
    }

    void theEngineOpensTheWindowForEachPreview()
    {
        // install() sets the window up to be opened by Report::preview, which the test then relies
        // on.
        TQRStandardPreview::install();
        auto s = visitSample(300);
        TQRPrinter *printer = s->report.qrPrinter();
        QPointer<TQRStandardPreview> window;
        int pagesShown = 0;
        // Every 50 ms the timer looks for the visible preview window and clicks Exit once the
        // printer is Finished, which lets preview() return.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *w = qobject_cast<TQRStandardPreview *>(top); w && w->isVisible())
                    window = w;
            if (window && printer->status() == PrinterState::Finished) {
                // The window's own printer gives the page count it showed.
                pagesShown = window->QRPreview->qrPrinter()->pageCount();
                window->ExitButton->click();
            }
        });
        closer.start(50);
        s->report.preview(); // returns once the window ends the preview
        closer.stop();
        // Cleared so that no later test finds a preview hook still set.
        Report::setPreviewHook(nullptr);
        QVERIFY(pagesShown > 3);
        // The window goes away after Exit without the test deleting it.
        QTRY_VERIFY(window.isNull());
    }

    // Closed while its pages are made, the window goes at once, no page is
    // made after it, and the pages made go with it: a preview of every visit
    // ever made need not be waited for.
    void closingWhilePagesAreMadeStopsThem()
    {
        // 4000 visits make generation long enough for the timer to close the window midway.
        TQRStandardPreview::install();
        auto s = visitSample(4000);
        TQRPrinter *printer = s->report.qrPrinter();
        QPointer<TQRStandardPreview> window;
        int pagesAtClose = 0, pagesAfterClose = 0;
        bool goneAtOnce = false;
        // Counts every page finished after the close request; the close is recorded by
        // pagesAtClose turning positive.
        connect(printer, &TQRPrinter::pageAvailable, this, [&] {
            if (pagesAtClose > 0)
                ++pagesAfterClose;
        });
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *w = qobject_cast<TQRStandardPreview *>(top); w && w->isVisible())
                    window = w;
            if (window && pagesAtClose > 0 && window->isVisible())
                window->ExitButton->click(); // a window that stayed is asked again
            // Waits until at least three pages exist and generation is still running before
            // closing; after the first close the timer only re-clicks a window that is still
            // visible.
            if (!window || pagesAtClose > 0 || !printer->isGenerating() || printer->pageCount() < 3)
                return;
            pagesAtClose = printer->pageCount();
            window->ExitButton->click();
            // Checked right after the click, with no event loop in between, so "at once" means
            // during the click itself.
            goneAtOnce = !window->isVisible();
        });
        // A 5 ms interval makes it likely the close lands while pages are still being made.
        closer.start(5);
        s->report.preview();
        closer.stop();
        Report::setPreviewHook(nullptr);
        QVERIFY(pagesAtClose >= 3);
        QVERIFY(goneAtOnce);
        // After closing, no further pages are finished, generation and preview both stop, and the
        // printer is left with no pages.
        QCOMPARE(pagesAfterClose, 0);
        QVERIFY(!printer->isGenerating());
        QVERIFY(!printer->isPreviewing());
        QCOMPARE(printer->pageCount(), 0);
        QTRY_VERIFY(window.isNull());

        // The next preview of the same report makes every page again.
        int pagesShown = 0;
        QTimer again;
        // Closes the second window only once its pages are finished, recording how many there
        // were.
        connect(&again, &QTimer::timeout, this, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *w = qobject_cast<TQRStandardPreview *>(top); w && w->isVisible() &&
                                                                    printer->status() == PrinterState::Finished) {
                    pagesShown = printer->pageCount();
                    w->ExitButton->click();
                }
        });
        // The previous preview hook was cleared at 641, so it is set again.
        TQRStandardPreview::install();
        again.start(20);
        s->report.preview();
        again.stop();
        Report::setPreviewHook(nullptr);
        // More pages than at the earlier close shows the generation ran to its end rather than
        // stopping where it had been cut.
        QVERIFY(pagesShown > pagesAtClose);
        // The printer is empty again after its window closes.
        QCOMPARE(printer->pageCount(), 0);
    }

    void saveLoadAndPrintThePagesHeld()
    {
        // Two samples with different page counts, so a load into the other window shows by its
        // count.
        auto visits = visitSample();
        visits->report.prepare();
        const int visitPages = visits->report.qrPrinter()->pageCount();
        auto badges = badgeSample();
        badges->report.prepare();
        const int badgePages = badges->report.qrPrinter()->pageCount();
        QCOMPARE(badgePages, 2);
        QVERIFY(visitPages != badgePages);
        // No extension: the save dialog's default suffix adds ".QRP".
        const QString base = home.filePath(QStringLiteral("visitas"));

        TQRStandardPreview *a = preview(*visits);
        QString title, filter, suffix;
        // Records the save dialog's title, filters and default suffix, then chooses base without
        // an extension.
        answerDialog = [&](QDialog &d) {
            auto *files = qobject_cast<QFileDialog *>(&d);
            if (!files)
                return false;
            title = files->windowTitle();
            filter = files->nameFilters().join(QLatin1Char('|'));
            suffix = files->defaultSuffix();
            files->selectFile(base);
            return true;
        };
        // The saved file takes the upper-case default suffix.
        a->SaveReport->click();
        QCOMPARE(title, QStringLiteral("Salvar relatório"));
        QCOMPARE(filter, QStringLiteral("QuickReport file(*.QRP *.qrp)"));
        QCOMPARE(suffix, QStringLiteral("QRP"));
        QVERIFY(QFile::exists(base + QStringLiteral(".QRP")));
        // Files named in lower case load as well.
        QVERIFY(QFile::copy(base + QStringLiteral(".QRP"), base + QStringLiteral("2.qrp")));

        // A window over another report takes the saved pages in.
        TQRStandardPreview *b = preview(*badges);
        // Moved to page 2 so that the load's return to page 1 can be seen.
        b->nextPage->click();
        answerDialog = [&](QDialog &d) {
            auto *files = qobject_cast<QFileDialog *>(&d);
            if (!files)
                return false;
            title = files->windowTitle();
            filter = files->nameFilters().join(QLatin1Char('|'));
            files->selectFile(base + QStringLiteral("2.qrp"));
            return true;
        };
        b->LoadReport->click();
        QCOMPARE(title, QStringLiteral("Abrir relatório"));
        QCOMPARE(filter, QStringLiteral("QuickReport file (*.QRP *.qrp)"));
        // Loading replaces the pages of the printer this window shows: the badge report's printer
        // now holds the visit pages.
        QCOMPARE(badges->report.qrPrinter()->pageCount(), visitPages);
        QCOMPARE(b->QRPreview->pageNumber(), 1);
        QCOMPARE(b->ThumbGrid->currentIndex().row(), 0);
        QCOMPARE(b->thumbnailRows(), visitPages);
        // Panel 2 switches from the title to the absolute path of the file loaded.
        QCOMPARE(panelText(b, 2), QFileInfo(base + QStringLiteral("2.qrp")).absoluteFilePath());
        // After a load, saving is hidden, printing stays on, and loadedFile() reports true.
        QVERIFY(b->SaveReport->isHidden());
        QVERIFY(b->Print->isEnabled());
        QVERIFY(b->loadedFile());
        // The other window keeps its own state.
        QVERIFY(!a->loadedFile());
        QVERIFY(!a->SaveReport->isHidden());

        // A file that is not there: the message, and nothing changes.
        answerDialog = [&](QDialog &d) {
            // This answerer assumes the dialog is a file dialog; only LoadReport runs one here.
            auto *files = qobject_cast<QFileDialog *>(&d);
            files->selectFile(home.filePath(QStringLiteral("nada.QRP")));
            return true;
        };
        b->LoadReport->click();
        // A missing file raises exactly one box with this English text, and the loaded pages stay.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).text, QStringLiteral("File does not exist"));
        QCOMPARE(badges->report.qrPrinter()->pageCount(), visitPages);

        // Printing goes to a PDF file chosen in the printer set-up and holds the pages on view.
        const QString pdf = home.filePath(QStringLiteral("impresso.pdf"));
        // The printer set-up dialog is redirected to write a PDF file instead of using a device.
        answerDialog = [&](QDialog &d) {
            auto *setup = qobject_cast<QPrintDialog *>(&d);
            if (!setup)
                return false;
            setup->printer()->setOutputFormat(QPrinter::PdfFormat);
            setup->printer()->setOutputFileName(pdf);
            return true;
        };
        b->PrintSetup->click();
        b->Print->click();
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        // The printed PDF holds every loaded page on A4, and its text includes a visitor name from
        // the visit report.
        QCOMPARE(pdfField(info, QStringLiteral("Pages")), QString::number(visitPages));
        QCOMPARE(pdfField(info, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
        QVERIFY(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("VISITANTE 3")));
    }

    // "Imprimir" that prints nothing says so: no printer at all (no printing
    // system, as on this machine), a printer that is not there, or a PDF file
    // that cannot be written.
    void printThatDidNotPrintIsSaid_data()
    {
        // Each row sets a printer name and an output file (relative to the temporary home); an
        // empty printer name means no printer is named.
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        // No printing system and an unknown printer name give the same reason.
        QTest::newRow("no printer") << QString() << QString() << "Não há impressora disponível para imprimir.";
        QTest::newRow("a printer not there") << "IMPRESSORA_DO_SINDICO" << QString()
                                             << "Não há impressora disponível para imprimir.";
        // The folder "nada" is never made, so the file cannot be written; %1 takes the full output
        // path.
        QTest::newRow("file in a missing folder") << QString() << "nada/impresso.pdf"
                                                  << "Não foi possível gravar o arquivo \"%1\".";
    }
    void printThatDidNotPrintIsSaid()
    {
        QFETCH(QString, printer);
        QFETCH(QString, file);
        QFETCH(QString, reason);
        auto visits = visitSample();
        TQRStandardPreview *w = preview(*visits);
        // The window was opened before prepare (via preview), so the test waits for printing to
        // turn on.
        QTRY_VERIFY(w->Print->isEnabled());
        PrinterSettings &settings = visits->report.qrPrinter()->printerSettings();
        settings.printerName = printer;
        settings.outputFileName = file.isEmpty() ? QString() : home.filePath(file);
        // As in the running desk, where errors that reach the application are dropped.
        zui::setDropErrors(true);
        // A real mouse click, so the printer settings above are used as set.
        QTest::mouseClick(w->Print, Qt::LeftButton);
        zui::setDropErrors(false);
        QCOMPARE(boxes.size(), 1);
        // One warning joining the fixed heading and the reason; arg() fills %1 with the output
        // path in the file row and leaves the other reasons as they are.
        QCOMPARE(boxes.at(0).text, QStringLiteral("O relatório não foi impresso!\n") + reason.arg(settings.outputFileName));
        QCOMPARE(boxes.at(0).type, zui::MsgType::Warning);
        // The window stays open with printing still on after the failure.
        QVERIFY(w->isVisible());
        QVERIFY(w->Print->isEnabled());
    }

    // A save the disk refuses is said, naming the file and why; nothing is
    // left where it was to go and the pages stay on view. Once the fault is
    // mended the same save writes a file that loads.
    void refusedSaveIsSaid_data()
    {
        // The fault names which way the save is made to fail; the reason is the line expected
        // under the heading.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "missing" << "A pasta não existe.";
        QTest::newRow("read-only disk") << "read-only" << "A pasta ou o arquivo é somente leitura.";
        QTest::newRow("full disk") << "full" << "O disco está cheio.";
    }
    void refusedSaveIsSaid()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        std::unique_ptr<SmallDisk> disk;
        QString folder = home.filePath(QStringLiteral("relatorios"));
        // The missing-folder case needs no disk: "relatorios" under home is never created; the
        // others use a small mounted disk, skipped when it cannot be mounted.
        if (fault != QLatin1String("missing")) {
            disk = std::make_unique<SmallDisk>();
            if (!disk->mounted())
                QSKIP(qPrintable(disk->why()));
            folder = disk->path();
        }
        const QString path = folder + QStringLiteral("/visitas.QRP");
        QString chosen; // as the dialog gives it, the folder's links read
        auto visits = visitSample();
        TQRStandardPreview *w = preview(*visits);
        const int pages = visits->report.qrPrinter()->pageCount();
        QVERIFY(pages > 2);
        w->nextPage->click();
        answerDialog = [&](QDialog &d) {
            auto *files = qobject_cast<QFileDialog *>(&d);
            if (!files)
                return false;
            files->selectFile(path);
            chosen = files->selectedFiles().value(0);
            return true;
        };
        // The disk is made read-only or filled only after the window and its pages exist, so
        // preparing and previewing are unaffected.
        if (fault == QLatin1String("read-only"))
            QVERIFY(disk->setReadOnly(true));
        else if (fault == QLatin1String("full"))
            QVERIFY(disk->fill());

        // As in the running desk, where errors that reach the application are dropped.
        zui::setDropErrors(true);
        // One click runs the save dialog, which chooses path, then writes.
        w->SaveReport->click();
        zui::setDropErrors(false);
        QCOMPARE(boxes.size(), 1);
        // The message quotes the path as the dialog returned it and adds the reason on a second
        // line.
        QCOMPARE(boxes.at(0).text, QStringLiteral("Não foi possível salvar o relatório em \"") + chosen +
                                       QStringLiteral("\".\n") + reason);
        QCOMPARE(boxes.at(0).type, zui::MsgType::Warning);
        // No file, no partial file on the disk and no folder are left by the failed save.
        QVERIFY(!QFileInfo::exists(path));
        if (disk)
            QCOMPARE(disk->files(), QStringList());
        else
            QVERIFY(!QFileInfo::exists(folder));
        // The pages, the page shown (2) and the thumbnails are as before, and saving is still
        // offered.
        QCOMPARE(visits->report.qrPrinter()->pageCount(), pages);
        QCOMPARE(w->QRPreview->pageNumber(), 2);
        QCOMPARE(w->thumbnailRows(), pages);
        QVERIFY(w->SaveReport->isEnabled() && !w->SaveReport->isHidden());

        // The disk is put right to match each fault, then the same click saves again.
        if (fault == QLatin1String("missing"))
            QVERIFY(QDir().mkpath(folder));
        else if (fault == QLatin1String("read-only"))
            QVERIFY(disk->setReadOnly(false));
        else
            disk->free();
        boxes.clear();
        w->SaveReport->click();
        QVERIFY2(boxes.isEmpty(), boxes.isEmpty() ? "" : qPrintable(boxes.at(0).text));
        // The second save writes a file whose page count matches the report's.
        QCOMPARE(loadPreparedReport(path).pages.size(), pages);
    }

    // A file no desk wrote is refused with its reason; the pages on view stay.
    void aHostileFileIsRefusedOnLoad_data()
    {
        // Files under the source tree's hostile folder; each row gives the expected refusal text.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        // The page size exceeds the 600 mm limit quoted in the message.
        QTest::newRow("page of 10000 mm")
            << "page-10000mm.QRP"
            << "O arquivo de relatório page-10000mm.QRP foi recusado: a página 1 mede 10.000 x 10.000 mm, maior que "
               "qualquer folha (até 600 mm).";
        // The line width exceeds the 10 mm limit quoted in the message.
        QTest::newRow("pens of 10000 mm") << "pens-10000mm.QRP"
                                          << "O arquivo de relatório pens-10000mm.QRP foi recusado: a página 1 tem um "
                                             "traço de 10.000 mm (até 10 mm).";
    }
    void aHostileFileIsRefusedOnLoad()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        auto badges = badgeSample();
        TQRStandardPreview *w = preview(*badges);
        w->nextPage->click();
        const QString before = panelText(w, 2);
        answerDialog = [&](QDialog &d) {
            auto *files = qobject_cast<QFileDialog *>(&d);
            if (!files)
                return false;
            // The path is built at compile time from the source directory macro.
            files->selectFile(QStringLiteral(ZELMORA_SOURCE_DIR "/tests/platform_report/hostile/") + file);
            return true;
        };
        // As in the running desk, where errors that reach the application are dropped.
        zui::setDropErrors(true);
        w->LoadReport->click();
        zui::setDropErrors(false);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.at(0).text, text);
        QCOMPARE(boxes.at(0).type, zui::MsgType::Warning);
        // The badge report keeps its 2 pages, page 2 stays shown, panel 2 keeps its text, and the
        // window is not marked as loaded.
        QCOMPARE(badges->report.qrPrinter()->pageCount(), 2);
        QCOMPARE(w->QRPreview->pageNumber(), 2);
        QCOMPARE(panelText(w, 2), before);
        QVERIFY(!w->loadedFile());
        QVERIFY(!w->SaveReport->isHidden());
    }

    // A button taken off the bar stays off when the bar lays itself out
    // again; the side panel shows both its tab captions whole.
    void hiddenButtonsAndWholeTabs()
    {
        // Save and reload first, so that SaveReport is hidden by a load.
        auto visits = visitSample();
        const QString file = home.filePath(QStringLiteral("oculto.QRP"));
        TQRStandardPreview *w = preview(*visits);
        answerDialog = [&](QDialog &d) {
            auto *files = qobject_cast<QFileDialog *>(&d);
            if (!files)
                return false;
            files->selectFile(file);
            return true;
        };
        w->SaveReport->click();
        QVERIFY(QFile::exists(file));
        w->LoadReport->click();
        // loadedFile() true confirms the load happened before the layout check.
        QVERIFY(w->loadedFile());
        // The bar lays itself out again at every size change.
        w->setWindowState(Qt::WindowNoState);
        // Leaving the maximised state and resizing forces the toolbar to lay out again; the wait
        // lets that happen.
        w->resize(760, 500);
        QTest::qWait(50);
        QVERIFY(w->LoadReport->isVisible());
        // The relayout shows LoadReport again but leaves SaveReport hidden.
        QVERIFY(!w->SaveReport->isVisible());

        auto quiet = visitSample();
        // With search turned off in the report's preview settings, Find stays hidden while
        // go-to-page shows.
        quiet->report.previewSettings.showSearch = false;
        TQRStandardPreview *q = preview(*quiet);
        QTest::qWait(50);
        QVERIFY(q->GotoPageButton->isVisible());
        QVERIFY(!q->FindButton->isVisible());

        // The tab check uses the first window, which has been resized to 760 by 500.
        QTabBar *bar = w->Tabs->tabBar();
        QCOMPARE(bar->count(), 2);
        for (int i = 0; i < bar->count(); ++i) {
            const QRect tab = bar->tabRect(i);
            QVERIFY2(bar->rect().contains(tab), qPrintable(bar->tabText(i)));
            QVERIFY2(w->Tabs->rect().contains(bar->geometry()), qPrintable(bar->tabText(i)));
            // Each caption's width in the bar's font must fit inside its tab, so neither caption
            // is cut short.
            QVERIFY2(bar->fontMetrics().horizontalAdvance(bar->tabText(i)) < tab.width(), qPrintable(bar->tabText(i)));
        }
    }

    // ---- the export panel ------------------------------------------------

    void exportPanelDefaultName()
    {
        // The export panel exists from the start with its prompt text, six formats and two
        // buttons.
        auto s = visitSample(3);
        s->report.prepare();
        TQRStandardPreview *w = open(s->report.qrPrinter());
        QCOMPARE(w->Edit5->text(),
                 QStringLiteral("Selecione o local para exportar!!! >>>=====================================================>"));
        QCOMPARE(w->RadioGroup1->title(), QStringLiteral("Formato"));
        const char *items[] = {"PDF (Acrobat Reader) Preview", "PDF (Acrobat Reader)", "JPG (Imagem Compactada)",
                               "BMP (Imagem)", "WMF (Windows Media File)", "EMF (Imagem)"};
        // The six format choices in order; the tests use their indices 0 to 5.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(w->RadioGroup1Items->button(i)->text(), QString::fromLatin1(items[i]));
        // A new window starts at format 0.
        QCOMPARE(w->RadioGroup1ItemIndex(), 0);
        QCOMPARE(w->suiButton12->text(), QStringLiteral("Fechar"));
        QCOMPARE(w->suiButton10->text(), QStringLiteral("Salvar"));

        // The Desktop folder does not exist before the first opening.
        QVERIFY(!QFileInfo::exists(desktop()));
        // The clock override fixes the time the default name is built from.
        zdb::setClockOverride(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 5)));
        w->SavePDF->click();
        QVERIFY(w->pnExportar->isVisible());
        // Opening the panel fills the box with the default name on the Desktop.
        QCOMPARE(w->Edit5->text(), desktop() + QStringLiteral("/REL05-03-2024--14-30-05"));
        QVERIFY(QFileInfo(desktop()).isDir()); // made when missing
        // Three seconds later a second opening builds a new name from the new time, so the name is
        // remade on each opening.
        zdb::setClockOverride(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 8)));
        w->SavePDF->click();
        QCOMPARE(w->Edit5->text(), desktop() + QStringLiteral("/REL05-03-2024--14-30-08"));
        zdb::setClockOverride(std::nullopt);

        // "Fechar" keeps the format for the next opening; a new window starts over.
        w->RadioGroup1Items->button(3)->click();
        w->suiButton12->click();
        QVERIFY(w->pnExportar->isHidden());
        w->SavePDF->click();
        // The format index survives "Fechar" and a reopening of the same window.
        QCOMPARE(w->RadioGroup1ItemIndex(), 3);
        TQRStandardPreview *other = open(s->report.qrPrinter());
        // A second window over the same printer starts at format 0 again.
        QCOMPARE(other->RadioGroup1ItemIndex(), 0);
    }

    void exportWritesTheBoxNameAndNamesTheFile_data()
    {
        // Each row is a format index (0 and 1 PDF, 2 to 5 one picture file per page) and the page
        // orientation.
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("PDF, indexed pictures") << 0 << false;
        QTest::newRow("PDF, JPEG pictures") << 1 << false;
        QTest::newRow("PDF, landscape") << 0 << true;
        QTest::newRow("JPEG pages") << 2 << false;
        QTest::newRow("BMP pages") << 3 << false;
        QTest::newRow("WMF pages") << 4 << false;
        QTest::newRow("EMF pages") << 5 << false;
    }
    void exportWritesTheBoxNameAndNamesTheFile()
    {
        QFETCH(int, format);
        QFETCH(bool, landscape);
        // Forty visits in the chosen orientation, giving at least three pages.
        auto s = visitSample(40, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        s->report.prepare();
        const int pages = s->report.qrPrinter()->pageCount();
        QVERIFY(pages >= 3);
        TQRStandardPreview *w = open(s->report.qrPrinter());
        w->SavePDF->click();
        w->RadioGroup1Items->button(format)->click();
        // A folder per row, so the picture files of one row do not mix with another's.
        const QString folder = home.filePath(QStringLiteral("export%1%2").arg(format).arg(landscape));
        QVERIFY(QDir().mkpath(folder));
        const QString box = folder + QStringLiteral("/visitas");
        w->Edit5->setText(box); // typed over the default name
        // Yes to the offer to go to the file's folder, so the opener is called.
        boxAnswer = zui::MbYes;
        w->suiButton10->click();

        QCOMPARE(boxes.size(), 1);
        // A successful export raises exactly one confirmation box.
        QCOMPARE(boxes.at(0).type, zui::MsgType::Confirmation);
        // The offer names a file that is there: the PDF, or a picture export's first page.
        const QString firstFile = format <= 1 ? box + QStringLiteral(".PDF")
                                              : box + QStringLiteral("00001.")
                                                    + QStringList{"JPG", "BMP", "WMF", "EMF"}.at(format - 2);
        // The box names the first file: box plus ".PDF", or box plus the five-digit number of page
        // 1 and the format's upper-case extension.
        QCOMPARE(boxes.at(0).text, QStringLiteral("O relatório foi salvo em ") + firstFile
                                       + QStringLiteral("!\rDeseja ir para a pasta do arquivo?"));
        // Takes the path back out of the message and checks that such a file really exists.
        const QRegularExpressionMatch named =
            QRegularExpression(QStringLiteral("^O relatório foi salvo em (.+)!\r")).match(boxes.at(0).text);
        QVERIFY(named.hasMatch());
        QVERIFY2(QFileInfo(named.captured(1)).isFile(), qPrintable(named.captured(1)));
        // The opener receives that same path.
        QCOMPARE(opened, QStringList{named.captured(1)});
        QVERIFY(w->pnExportar->isHidden());
        // The busy cursor is gone after the export.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(QDir(desktop()).entryList(QDir::Files).isEmpty()); // not the default name

        if (format <= 1) {
            const QString pdf = box + QStringLiteral(".PDF");
            QCOMPARE(opened, QStringList{pdf});
            const QString info = run(QStringLiteral("pdfinfo"), {pdf});
            // PDF exports use version 1.4 and letter-size pages, 612 by 792 points, swapped in
            // landscape.
            QCOMPARE(pdfField(info, QStringLiteral("PDF version")), QStringLiteral("1.4"));
            QCOMPARE(pdfField(info, QStringLiteral("Page size")),
                     landscape ? QStringLiteral("792 x 612 pts (letter)") : QStringLiteral("612 x 792 pts (letter)"));
            QCOMPARE(pdfField(info, QStringLiteral("Pages")), QString::number(pages));
            // One picture per page: format 0 stores indexed-colour pictures with "image" coding,
            // format 1 RGB pictures with "jpeg" coding.
            const auto pictures = pdfPictures(pdf);
            QCOMPARE(pictures.size(), pages);
            for (const auto &[colour, coding] : pictures) {
                QCOMPARE(colour, format == 0 ? QStringLiteral("index") : QStringLiteral("rgb"));
                QCOMPARE(coding, format == 0 ? QStringLiteral("image") : QStringLiteral("jpeg"));
            }
            return;
        }
        // Indices 2 to 5 map to JPG, BMP, WMF and EMF.
        const QString ext = QStringList{"JPG", "BMP", "WMF", "EMF"}.at(format - 2);
        QStringList expected;
        for (int n = 1; n <= pages; ++n)
            expected << QStringLiteral("visitas%1.%2").arg(n, 5, 10, QLatin1Char('0')).arg(ext);
        // The folder holds exactly one file per page, sorted by name, and nothing else.
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
        QCOMPARE(expected.first(), QStringLiteral("visitas00001.") + ext);
        QCOMPARE(opened, QStringList{QDir(folder).filePath(expected.first())});
        // Picture pages are A4 at 150 dots per inch: 210 / 25.4 × 150 = 1240.2 gives 1240 and 297
        // / 25.4 × 150 = 1753.9 gives 1754.
        const QSize page(qRound(210 / 25.4 * 150), qRound(297 / 25.4 * 150));
        for (const QString &name : std::as_const(expected)) {
            const QString path = QDir(folder).filePath(name);
            switch (format) {
            case 2: {
                QImageReader reader(path);
                // Qt's reader must see a JPEG of the full page size.
                QCOMPARE(reader.format(), QByteArray("jpeg"));
                QCOMPARE(reader.size(), page);
                break;
            }
            case 3: {
                const QByteArray bmp = readAll(path);
                QVERIFY(bmp.startsWith("BM"));
                // In the BMP header, offset 28 holds bits per pixel and offset 18 the width, both
                // little-endian: 32 bits, page width.
                QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), quint16(32));
                QCOMPARE(qFromLittleEndian<qint32>(bmp.constData() + 18), page.width());
                break;
            }
            case 4: {
                const QString svg = path + QStringLiteral(".svg");
                // The WMF is converted to SVG; output starting with "failed" counts as a
                // conversion error.
                QVERIFY(!run(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), svg, path}).startsWith(QStringLiteral("failed")));
                const QString text = QString::fromUtf8(readAll(svg));
                QVERIFY(text.contains(QStringLiteral("<image")));
                const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<svg width=\"(\\d+)\" height=\"(\\d+)\"")).match(text);
                QVERIFY(m.hasMatch());
                // The SVG must carry a picture and keep the A4 ratio, 210 / 297 = 0.707, within
                // 0.01.
                QVERIFY(qAbs(m.captured(1).toDouble() / m.captured(2).toDouble() - 210.0 / 297.0) < 0.01);
                break;
            }
            case 5: {
                const QString svg = path + QStringLiteral(".svg");
                // The EMF is converted to SVG, whose embedded PNG is decoded and must be a full
                // page.
                QVERIFY(!run(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), path, QStringLiteral("-o"), svg})
                             .startsWith(QStringLiteral("failed")));
                const QString text = QString::fromUtf8(readAll(svg));
                const QRegularExpressionMatch m =
                    QRegularExpression(QStringLiteral("data:image/png;base64,([A-Za-z0-9+/=]+)")).match(text);
                QVERIFY(m.hasMatch());
                // The base64 data captured from the SVG is decoded back into a PNG image.
                const QImage picture = QImage::fromData(QByteArray::fromBase64(m.captured(1).toLatin1()), "PNG");
                QCOMPARE(picture.size(), page);
                QVERIFY(picture.pixelColor(picture.width() / 2, picture.height() / 2).isValid());
                break;
            }
            }
        }
    }

    void failedExportIsReportedWithoutTheOffer()
    {
        auto s = visitSample(3);
        s->report.prepare();
        TQRStandardPreview *w = open(s->report.qrPrinter());
        w->SavePDF->click();
        // A folder that cannot be made: a plain file stands where it should be.
        const QString blocker = home.filePath(QStringLiteral("um-arquivo"));
        writeAll(blocker, "x");
        // The box stands alone on screen: no "Exportando..." window over it.
        QList<QStringList> onScreen;
        // Passing null returns the hook set in initTestCase; the new hook calls it after recording
        // which windows are on screen.
        const auto answer = zui::setMessageHook(nullptr);
        zui::setMessageHook([&](const zui::MessageRecord &r) {
            QCoreApplication::processEvents(); // as a real box's own event loop does
            QStringList titles;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible())
                    titles << top->windowTitle();
            onScreen << titles;
            return answer(r);
        });
        // The guard puts the initTestCase hook back even when a check fails midway.
        const auto restore = qScopeGuard([&] { zui::setMessageHook(answer); });
        // PDF (0) and JPG (2), both exports going through the blocked folder.
        for (int format : {0, 2}) {
            boxes.clear();
            onScreen.clear();
            w->SavePDF->click();
            w->RadioGroup1Items->button(format)->click();
            // The box name points inside the plain file, so the write must fail.
            w->Edit5->setText(blocker + QStringLiteral("/REL"));
            boxAnswer = zui::MbYes;
            w->suiButton10->click();
            // One box only, and no "Exportando..." window visible while it is up.
            QCOMPARE(onScreen.size(), 1);
            QVERIFY2(!onScreen.first().contains(QStringLiteral("Exportando...")), qPrintable(onScreen.first().join(", ")));
            QCOMPARE(boxes.size(), 1);
            // The error box has this fixed text and Error type; the offer to open the folder never
            // comes.
            QCOMPARE(boxes.at(0).text, QStringLiteral("Error exportando informe"));
            QCOMPARE(boxes.at(0).type, zui::MsgType::Error);
            QVERIFY(opened.isEmpty());
            QVERIFY(!QApplication::overrideCursor());
        }
    }

    void emptyFileBoxAsksForAFile_data()
    {
        // An empty box or the unchanged prompt both count as no file chosen.
        QTest::addColumn<QString>("box");
        QTest::newRow("empty") << QString();
        QTest::newRow("prompt") << QStringLiteral("Selecione o local para exportar!!! >>>=====================================================>");
    }
    // Save with no name asks for one through the file dialog instead of writing.
    void emptyFileBoxAsksForAFile()
    {
        QFETCH(QString, box);
        auto s = visitSample(3);
        s->report.prepare();
        TQRStandardPreview *w = open(s->report.qrPrinter());
        w->SavePDF->click();
        w->Edit5->setText(box);
        QStringList filters;
        QString folder;
        // Records the dialog's filters and starting folder, then cancels.
        answerDialog = [&](QDialog &d) {
            auto *files = qobject_cast<QFileDialog *>(&d);
            filters = files->nameFilters();
            folder = files->directory().absolutePath();
            return false;
        };
        w->suiButton10->click();
        // Only the export dialog, OpenDialog1, ran.
        QCOMPARE(dialogsRun, QStringList{QStringLiteral("OpenDialog1")});
        QCOMPARE(filters, (QStringList{"Adobe Acrobat Reader (*.pdf *.PDF)", "Image Compactada JPG (*.jpg *.JPG)",
                                       "Image Bitmap (*.bmp *.BMP)", "Windows Media File (*.wmf *.WMF)",
                                       "Imagem de impressão EMF (*.emf *.EMF)"}));
        // The dialog starts on the Desktop folder.
        QCOMPARE(folder, QDir(desktop()).absolutePath());
        QVERIFY(boxes.isEmpty());
        QVERIFY(w->pnExportar->isVisible());
        // Cancelling leaves the panel open, the box unchanged, no message and no file on the
        // Desktop.
        QCOMPARE(w->Edit5->text(), box);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(QDir(desktop()).entryList(QDir::Files).isEmpty());
    }

    // Clicking the picture beside the box or the box itself opens the file dialog.
    void fileDialogChoiceFillsTheBox()
    {
        auto s = visitSample(3);
        s->report.prepare();
        TQRStandardPreview *w = open(s->report.qrPrinter());
        w->SavePDF->click();
        const QString chosen = home.filePath(QStringLiteral("escolhido.pdf"));
        answerDialog = [&](QDialog &d) {
            // The dialog returns a path ending in ".pdf".
            qobject_cast<QFileDialog *>(&d)->selectFile(chosen);
            return true;
        };
        QTest::mouseClick(w->suiImagePanel1, Qt::LeftButton);
        // The box gets the chosen path without its export extension.
        QCOMPARE(w->Edit5->text(), home.filePath(QStringLiteral("escolhido")));
        // A cancelled choice leaves the box as it was.
        answerDialog = [](QDialog &) { return false; };
        QTest::mouseClick(w->Edit5, Qt::LeftButton);
        // The click on the box ran a second dialog; its cancel left the text as it was.
        QCOMPARE(dialogsRun.size(), 2);
        QCOMPARE(w->Edit5->text(), home.filePath(QStringLiteral("escolhido")));
    }

    // A 2-page badge file loaded into a window over the visit report must be what the export
    // writes.
    void exportAfterALoadWritesTheLoadedPages()
    {
        auto badges = badgeSample();
        badges->report.prepare();
        const QString qrp = home.filePath(QStringLiteral("crachas.QRP"));
        // Saved straight from the printer, without the window's save dialog.
        badges->report.qrPrinter()->save(qrp);
        auto visits = visitSample();
        visits->report.prepare();
        // The visit report must not have 2 pages, or the check below could not tell the reports
        // apart.
        QVERIFY(visits->report.qrPrinter()->pageCount() != 2);
        TQRStandardPreview *w = preview(*visits);
        answerDialog = [&](QDialog &d) {
            qobject_cast<QFileDialog *>(&d)->selectFile(qrp);
            return true;
        };
        w->LoadReport->click();
        w->SavePDF->click();
        const QString box = home.filePath(QStringLiteral("apos-carga"));
        w->Edit5->setText(box);
        // boxAnswer is No from init(), so nothing is opened after the export.
        w->suiButton10->click();
        const QString info = run(QStringLiteral("pdfinfo"), {box + QStringLiteral(".PDF")});
        // The PDF holds the 2 loaded pages rather than the visit pages.
        QCOMPARE(pdfField(info, QStringLiteral("Pages")), QStringLiteral("2"));
    }

    // The desk's database lies in its program folder, which is also the
    // folder a preview's dialogs start in or are taken to: listing it must
    // leave the desk's locks on the database files.
    void dialogsKeepTheDatabaseLocks_data()
    {
        // Each row is an action that runs one dialog and the name that dialog shows, its class
        // name when it has no object name.
        QTest::addColumn<PreviewAction>("action");
        QTest::addColumn<QString>("dialog");
        // The export dialog opens from a click on the file box with the panel shown.
        QTest::newRow("export file") << PreviewAction([](TQRStandardPreview *w) {
            w->SavePDF->click();
            QTest::mouseClick(w->Edit5, Qt::LeftButton);
        }) << "OpenDialog1";
        QTest::newRow("save report") << PreviewAction([](TQRStandardPreview *w) { w->SaveReport->click(); })
                                     << "SaveDialog";
        QTest::newRow("load report") << PreviewAction([](TQRStandardPreview *w) { w->LoadReport->click(); })
                                     << "LoadDialog";
        QTest::newRow("printer set-up") << PreviewAction([](TQRStandardPreview *w) { w->PrintSetup->click(); })
                                        << "QPrintDialog";
    }
    void dialogsKeepTheDatabaseLocks()
    {
        QFETCH(PreviewAction, action);
        QFETCH(QString, dialog);
        // The program folder is made the current directory, where the dialogs start; the guard
        // restores the directory afterwards.
        const QString folder = home.filePath(QStringLiteral("programa"));
        QVERIFY(QDir().mkpath(folder));
        const QString working = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder));
        auto restore = qScopeGuard([&] { QDir::setCurrent(working); });
        // Holds a database in the folder, with its file locks in place before the window exists.
        filelocks::HeldDatabase db(folder);
        QVERIFY(db.ok());
        // The locks held before the window exists; every later check compares against this list.
        const QStringList before = filelocks::held(db.file());
        QVERIFY(!before.isEmpty());

        auto s = visitSample(3);
        TQRStandardPreview *w = preview(*s);
        QTRY_VERIFY(w->LoadReport->isEnabled());
        // No dialog waits in the window for its first use.
        QVERIFY(w->findChildren<QFileDialog *>().isEmpty());
        QCOMPARE(filelocks::held(db.file()), before);

        QString shown;
        bool listed = false;
        answerDialog = [&](QDialog &d) {
            // The print dialog has no object name, so its class name is used.
            shown = d.objectName().isEmpty() ? QString::fromLatin1(d.metaObject()->className()) : d.objectName();
            // The dialog is made to list the program folder, as browsing it would.
            listed = filelocks::listFolder(d, folder);
            return false;
        };
        action(w);
        QCOMPARE(shown, dialog);
        QVERIFY(listed);
        // Listing the folder through the dialog must leave the database's locks exactly as before.
        QCOMPARE(filelocks::held(db.file()), before);
    }

    // Paging keys typed into the export file box still page the report, and Escape closes the
    // window.
    void windowKeysActInTheFileBox()
    {
        auto s = visitSample();
        s->report.prepare();
        const int pages = s->report.qrPrinter()->pageCount();
        TQRStandardPreview *w = open(s->report.qrPrinter());
        QPointer<TQRStandardPreview> alive(w);
        w->SavePDF->click();
        // The window must be active for key clicks on its child to reach it.
        w->activateWindow();
        w->Edit5->setFocus();
        // End goes to the last page, PageUp one back, Home to page 1.
        QTest::keyClick(w->Edit5, Qt::Key_End);
        QCOMPARE(w->QRPreview->pageNumber(), pages);
        QTest::keyClick(w->Edit5, Qt::Key_PageUp);
        QCOMPARE(w->QRPreview->pageNumber(), pages - 1);
        QTest::keyClick(w->Edit5, Qt::Key_Home);
        QCOMPARE(w->QRPreview->pageNumber(), 1);
        // Escape closes the window, which then deletes itself.
        QTest::keyClick(w->Edit5, Qt::Key_Escape);
        QTRY_VERIFY(alive.isNull());
    }
};

// Creates the application object that the windows need and runs every test slot in order.
QTEST_MAIN(TestReportPreview)
#include "tst_report_preview.moc"
