// The console's grid painting, read back from pictures of the real grids on
// both engines: bands, the yellow current row, check boxes, the permission
// colours of the visitor grid and the visit-state colours of the visit grids.
#include "consolesite.h"
#include "gridfit.h"

#include "console/principal.h"
#include "data/dms.h"
#include "desk/gridpaint.h"
#include "platform/db/moment.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>
#include <climits>

namespace {
const QColor kOdd(0xF3, 0xF3, 0xF3), kEven(Qt::white), kYellow(0xFF, 0xFF, 0x00);
const QColor kRed(0xFF, 0, 0), kGreen(0, 0x80, 0), kBlue(0, 0, 0xFF), kBlack(Qt::black);

// A picture of the grid's cells, drawn without smoothing so that text pixels keep their exact colour.
QImage shoot(zui::DBGrid *grid)
{
    QFont f = grid->font();
    f.setStyleStrategy(QFont::NoAntialias);
    grid->setFont(f);
    return grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
QRect inner(zui::DBGrid *g, int row, int column) { return g->cellRect(row, column).adjusted(1, 1, -2, -2); }
int count(const QImage &img, const QRect &r, const QColor &c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}
// The colour of the text drawn in a cell: the only colour besides its background.
QColor textColour(const QImage &img, const QRect &r, const QColor &background)
{
    QColor found;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c == background)
                continue;
            if (found.isValid() && c != found)
                return QColor(); // two colours: not one text colour
            found = c;
        }
    return found;
}
// Visits of 12/12/2026 seen at 14:00:00: 1 closed (and late), 2 past its
// forecast, 3 before it, 4 without one (visitor 5), 5 at its very second.
const QString kVisitsOfTheDay = QStringLiteral(
    "INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, ENTRADA, SAIDA,"
    " SAIDA_P, ATRASO) VALUES"
    " (1, 1, 1, 1, 1, '2026-12-12 08:00:00', '2026-12-12 13:00:00', '2026-12-12 12:00:00', TRUE),"
    " (2, 1, 1, 1, 1, '2026-12-12 09:00:00', NULL, '2026-12-12 13:59:59', FALSE),"
    " (3, 1, 1, 1, 1, '2026-12-12 10:00:00', NULL, '2026-12-12 14:00:01', FALSE),"
    " (5, 1, 1, 1, 1, '2026-12-12 11:00:00', NULL, NULL, FALSE),"
    " (1, 1, 1, 1, 1, '2026-12-12 12:00:00', NULL, '2026-12-12 14:00:00', FALSE);");
const QDateTime kVisitsSeenAt(QDate(2026, 12, 12), QTime(14, 0, 0));
int rowOfId(zui::DBGrid *g, const QString &id)
{
    for (int row = 0; row < g->model()->rowCount(); ++row)
        if (g->displayText(row, 0) == id)
            return row;
    return -1;
}
// Names, companies, descriptions: as long as anyone types them, cut at their end.
const QSet<QString> kFreeText{"NOME",      "NOME_1",    "NOME_2",      "EMPRESA",    "PALAVRA",
                              "AP_VISITA", "DESCRICAO", "DESCRICAO_1", "RESPONSAVEL"};
} // namespace

class TestConsoleGridPaint : public QObject {
    Q_OBJECT
    std::unique_ptr<ConsoleSite> site;


private slots:
    void cleanup()
    {
        zdb::setClockOverride(std::nullopt);
        site.reset();
    }

    void visitorGrid_data() { testdb::engineRows(); }
    void visitorGrid()
    {
        QFETCH(QString, engine);
        site = std::make_unique<ConsoleSite>(engine, sampleVisitors());
        QVERIFY(ConsoleSite::showMain());
        zui::DBGrid *g = FrmPrincipal->DBGrid1;
        // In id order: JOÃO (permitted), MARIA (blocked), ANA, PEDRO (no status row), josé.
        DM->dbFILTRO->setRecNo(3);
        QImage img = shoot(g);
        const int empresa = 6, nome = 1, permitido = 12;
        QCOMPARE(count(img, inner(g, 0, empresa), kOdd), inner(g, 0, empresa).width() * inner(g, 0, empresa).height());
        QCOMPARE(textColour(img, inner(g, 1, empresa), kEven), QColor()); // empty cell: band only
        QCOMPARE(count(img, inner(g, 1, empresa), kEven), inner(g, 1, empresa).width() * inner(g, 1, empresa).height());
        QCOMPARE(count(img, inner(g, 2, empresa), kYellow), inner(g, 2, empresa).width() * inner(g, 2, empresa).height());
        QCOMPARE(count(img, inner(g, 3, empresa), kEven), inner(g, 3, empresa).width() * inner(g, 3, empresa).height());

        QCOMPARE(textColour(img, inner(g, 0, nome), kOdd), kGreen);
        QCOMPARE(textColour(img, inner(g, 1, nome), kEven), kRed);
        QCOMPARE(textColour(img, inner(g, 2, nome), kYellow), kGreen); // the current row keeps its colouring
        QCOMPARE(textColour(img, inner(g, 3, nome), kEven), kRed);     // status row missing
        QCOMPARE(textColour(img, inner(g, 4, 0), kOdd), kGreen);       // every cell of the row

        // Yes/no cells show the box alone, ticked by value, on the row's background;
        // the grid is scrolled to them, as the row is wider than the grid.
        g->scrollTo(g->model()->index(0, permitido));
        img = shoot(g);
        for (auto [row, ticked, band] : {std::tuple{0, true, kOdd}, std::tuple{1, false, kEven},
                                         std::tuple{2, true, kYellow}, std::tuple{3, false, kEven}}) {
            const QRect cell = g->cellRect(row, permitido);
            QImage expected(cell.size(), QImage::Format_RGB32);
            expected.fill(band);
            QPainter p(&expected);
            zui::drawCheckBox(&p, QRect(QPoint(0, 0), cell.size()).adjusted(1, 1, -1, -1), ticked, g);
            p.end();
            const QRect inside = QRect(QPoint(1, 1), cell.size() - QSize(3, 3));
            QCOMPARE(img.copy(cell).copy(inside), expected.copy(inside));
        }
    }

    void bandsFollowRecords()
    {
        site = std::make_unique<ConsoleSite>("sqlite", sampleVisitors());
        QVERIFY(ConsoleSite::showMain());
        zui::DBGrid *g = FrmPrincipal->DBGrid1;
        // Scrolled down, the first line on view is record 3: grey, not the first line's white.
        const int sideways = g->horizontalScrollBar()->isVisible() ? g->horizontalScrollBar()->height() : 0;
        g->resize(g->width(), g->horizontalHeader()->height() + 3 * g->rowHeight(0) + 4 + sideways);
        DM->dbFILTRO->last();
        g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
        const QImage img = shoot(g);
        const int top = g->rowAt(2);
        QCOMPARE(top % 2, 0);
        const QRect cell = inner(g, top, 6);
        QCOMPARE(count(img, cell, top % 2 ? kEven : kOdd), cell.width() * cell.height());
        QVERIFY(top > 0);
    }

    void visitGrids_data() { testdb::engineRows(); }
    void visitGrids()
    {
        QFETCH(QString, engine);
        // Visitor 4 has no status row, so the visit views, joining the status, would not show a visit of his.
        // The day of the visits, before the window reads today's visits.
        zdb::setClockOverride(kVisitsSeenAt);
        site = std::make_unique<ConsoleSite>(engine, sampleVisitors() + kVisitsOfTheDay);
        QVERIFY(ConsoleSite::showMain());
        const QList<QPair<QString, QColor>> expected = {
            {"1", kBlue}, {"2", kRed}, {"3", kGreen}, {"4", kBlack}, {"5", kBlack}};
        for (zui::DBGrid *g : {FrmPrincipal->DBGrid5, FrmPrincipal->DBGrid2}) {
            g->dataModel()->dataSet()->last(); // the current row away from the rows read
            const int current = g->dataModel()->dataSet()->currentDisplayRow();
            const QImage img = shoot(g);
            for (const auto &[id, colour] : expected) {
                const int row = rowOfId(g, id);
                QVERIFY2(row >= 0, qPrintable(g->objectName() + " visit " + id));
                const QColor band = row == current ? kYellow : row % 2 ? kEven : kOdd;
                QCOMPARE(textColour(img, inner(g, row, 1), band), colour);
            }
        }
        // Open visits only, on the page of visitors still on site.
        zui::DBGrid *onSite = FrmPrincipal->DBGrid4;
        FrmPrincipal->PageControl1->setCurrentIndex(1);
        QTRY_COMPARE(onSite->model()->rowCount(), 4);
        QCOMPARE(rowOfId(onSite, "1"), -1);
    }

    // The colourings read the row's fields by name: a grid that shows them in
    // other places than the console's grids is coloured the same.
    void coloursFollowFieldNames()
    {
        zdb::setClockOverride(kVisitsSeenAt);
        site = std::make_unique<ConsoleSite>("sqlite", sampleVisitors() + kVisitsOfTheDay);
        QVERIFY(ConsoleSite::showMain());

        zui::DBGrid *visits = zui::makeGrid("visits", FrmPrincipal, QRect(0, 0, 600, 200), DM->dsVISITAS,
                                            {{"Previsão", "SAIDA_P", 100}, {"ID", "ID_VISITA", 40}, {"Saída", "SAIDA", 100},
                                             {"Visitante", "NOME", 100}});
        visits->setDrawColumnCell(desk::visitStatePaint);
        visits->show();
        DM->dbVISITAS->requery();
        DM->dbVISITAS->last();
        const int current = DM->dbVISITAS->currentDisplayRow();
        QImage img = shoot(visits);
        for (const auto &[id, colour] : QList<QPair<QString, QColor>>{
                 {"1", kBlue}, {"2", kRed}, {"3", kGreen}, {"4", kBlack}, {"5", kBlack}}) {
            int row = -1;
            for (int r = 0; r < visits->model()->rowCount(); ++r)
                if (visits->displayText(r, 1) == id)
                    row = r;
            QVERIFY2(row >= 0, qPrintable("visit " + id));
            const QColor band = row == current ? kYellow : row % 2 ? kEven : kOdd;
            QCOMPARE(textColour(img, inner(visits, row, 3), band), colour);
        }

        // JOÃO permitted, MARIA blocked, PEDRO without a status row; PERMITIDO left out of the grid.
        zui::DBGrid *visitors = zui::makeGrid("visitors", FrmPrincipal, QRect(0, 0, 300, 200), DM->dsFILTRO,
                                              {{"Nome", "NOME", 150}, {"ID", "ID_VISITANTE", 40}});
        visitors->setDrawColumnCell(desk::permissionPaint);
        visitors->show();
        DM->dbFILTRO->setRecNo(5);
        img = shoot(visitors);
        QCOMPARE(textColour(img, inner(visitors, 0, 0), kOdd), kGreen);
        QCOMPARE(textColour(img, inner(visitors, 1, 0), kEven), kRed);
        QCOMPARE(textColour(img, inner(visitors, 3, 0), kEven), kRed);
    }

    // Whether a visit is overdue, and the colour its row gets, at one moment.
    void visitMark_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("forecastFromNow"); // seconds; INT_MIN for no forecast
        QTest::addColumn<bool>("pastForecast"); // what the check-out records as the late flag
        QTest::addColumn<int>("mark");
        const int none = INT_MIN;
        using M = desk::VisitMark;
        QTest::newRow("open, no forecast") << false << none << false << int(M::None);
        QTest::newRow("open, forecast a second ago") << false << -1 << true << int(M::Overdue);
        QTest::newRow("open, forecast a day ago") << false << -86400 << true << int(M::Overdue);
        QTest::newRow("open, forecast this second") << false << 0 << false << int(M::None);
        QTest::newRow("open, forecast in a second") << false << 1 << false << int(M::OnTime);
        QTest::newRow("closed, forecast passed") << true << -3600 << true << int(M::Closed);
        QTest::newRow("closed, forecast ahead") << true << 3600 << false << int(M::Closed);
        QTest::newRow("closed, no forecast") << true << none << false << int(M::Closed);
    }
    void visitMark()
    {
        QFETCH(bool, closed);
        QFETCH(int, forecastFromNow);
        QFETCH(bool, pastForecast);
        QFETCH(int, mark);
        const zdb::Moment now = zdb::momentFrom(kVisitsSeenAt);
        const std::optional<zdb::Moment> forecast =
            forecastFromNow == INT_MIN ? std::nullopt : std::optional(now + forecastFromNow);
        QCOMPARE(desk::overdue(forecast, now), pastForecast);
        QCOMPARE(int(desk::visitMark(closed, forecast, now)), mark);
    }

    void destinationsGridHasNoColouring_data() { testdb::engineRows(); }
    void destinationsGridHasNoColouring()
    {
        QFETCH(QString, engine);
        site = std::make_unique<ConsoleSite>(engine, sampleVisitors());
        QVERIFY(ConsoleSite::showMain());
        FrmPrincipal->Panel6->show();
        zui::DBGrid *g = FrmPrincipal->DBGrid11;
        DM->dbDESTINOS->requery();
        QCOMPARE(g->model()->rowCount(), 1);
        const QImage img = shoot(g);
        QCOMPARE(textColour(img, inner(g, 0, 1), kYellow), kBlack);
    }


    // The doorman reads every title and every number, moment and stay of the
    // console's lists whole at the window's own size; the lists scroll
    // sideways where their columns together are wider.
    void gridsShowWhole_data() { testdb::engineRows(); }
    void gridsShowWhole()
    {
        QFETCH(QString, engine);
        zdb::setClockOverride(hardRowsSeenAt);
        site = std::make_unique<ConsoleSite>(engine, hardRows());
        QVERIFY(ConsoleSite::showMain());
        TFrmPrincipal *w = FrmPrincipal;
        QCOMPARE(w->suiForm1->width(), 1024);
        QVERIFY(w->height() <= 768);
        const QStringList visits{"2147483644", "2147483645", "2147483646", "2147483647"};
        struct Shown {
            zui::DBGrid *grid;
            int page; // of the lists' page control; -1: not on it
            QStringList texts;
        };
        const QList<Shown> grids{
            {w->DBGrid1, -1, {"2147483646", "2147483647", "12345678", "2147483647", "123.456.789-09", "12.345.678-9", " 08:45",
                              " 20:30", " 12:00", "BLOQUEADO"}},
            {w->DBGrid2, 0, visits + QStringList{"08/12/2026 10:00:00", "12/12/2026 13:59:38", "13/12/2026 07:45:38",
                                                 " 100:21", " 05:50", "BLOQUEADO"}},
            {w->DBGrid4, 1, {"2147483644", "2147483646", "08/12/2026 10:00:00", "08/12/2026 18:00:00", "13/12/2026 07:45:38"}},
            {w->DBGrid5, 2, {"2147483646", "2147483647", "12/12/2026 07:45:38", "12/12/2026 13:58:58", "12/12/2026 16:08:08",
                             " 05:50"}},
            {w->DBGrid11, -1, {"2147483647", "(11)3333-4444", "(21)9876-5432", "(88)8888-8888", "(99)9999-9999"}}};
        for (const Shown &s : grids) {
            if (s.page >= 0)
                w->PageControl1->setCurrentIndex(s.page);
            if (s.grid == w->DBGrid11) { // the forecast panel, over the lists
                w->Panel6->show();
                DM->dbDESTINOS->requery();
            }
            QVERIFY2(s.grid->isVisible(), qPrintable(s.grid->objectName()));
            QTRY_VERIFY2(gridfit::shownIn(s.grid).contains(QSet<QString>(s.texts.begin(), s.texts.end())),
                         qPrintable(s.grid->objectName()));
            const QStringList cut = gridfit::cutInGrid(s.grid, kFreeText);
            QVERIFY2(cut.isEmpty(), qPrintable(s.grid->objectName() + ": " + cut.join(QStringLiteral(" | "))));
            // The grid stands whole in the window; what it cannot show it scrolls to.
            QCOMPARE(s.grid->visibleRegion().boundingRect(), s.grid->rect());
            QVERIFY(s.grid->mapTo(w, s.grid->rect().bottomRight()).x() < w->width());
        }
        // The long name is among the rows, cut at its end.
        QCOMPARE(w->DBGrid1->displayText(0, 1).size(), 100);
    }

    // A number wider than its cell shows its first digits and loses its last:
    // a badge never reads as another, shorter number.
    void overWideNumberShowsItsStart_data() { testdb::engineRows(); }
    void overWideNumberShowsItsStart()
    {
        QFETCH(QString, engine);
        site = std::make_unique<ConsoleSite>(engine, hardRows());
        QVERIFY(ConsoleSite::showMain());
        zui::DBGrid *g = zui::makeGrid("narrow", FrmPrincipal, QRect(0, 0, 300, 200), DM->dsFILTRO,
                                       {{"Crachá", "CRACHA", 40}, {"ID", "ID_VISITANTE", 200}});
        g->setDrawColumnCell([](const zui::GridCell &cell) { desk::commonPaint(cell); });
        g->show();
        int row = -1;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->displayText(r, 0) == QStringLiteral("2147483647"))
                row = r;
        QVERIFY(row >= 0);
        DM->dbFILTRO->setRecNo(row == 0 ? 2 : 1); // the badge's row in its band, not yellow
        const QImage img = shoot(g);
        const QRect cell = g->cellRect(row, 0);
        QVERIFY(g->fontMetrics().horizontalAdvance(QStringLiteral("2147483647")) > cell.width());
        // What the cell must show: the number from 2 pixels in, on its band, cut at the cell's right.
        QImage expected(cell.size(), QImage::Format_RGB32);
        expected.fill(row % 2 ? kEven : kOdd);
        QPainter p(&expected);
        p.setFont(g->font());
        p.setPen(kBlack);
        p.drawText(QRect(QPoint(0, 0), cell.size()).adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("2147483647"));
        p.end();
        const QRect inside(QPoint(0, 0), cell.size() - QSize(1, 1));
        QCOMPARE(img.copy(cell).copy(inside), expected.copy(inside));
        // A number that fits stays at the right of its cell.
        const QRect idCell = inner(g, row, 1);
        QCOMPARE(textColour(img, idCell.adjusted(0, 0, -idCell.width() / 2, 0), row % 2 ? kEven : kOdd), QColor());
        QCOMPARE(textColour(img, idCell, row % 2 ? kEven : kOdd), kBlack);
    }
};

QTEST_MAIN(TestConsoleGridPaint)
#include "tst_console_gridpaint.moc"
