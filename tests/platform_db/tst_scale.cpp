// The dataset layer at gatehouse scale, on both engines: a grid scrolled to
// the last of a million rows, and a report over every row of a query that
// nothing read before the report looked at it. The rows are made by the
// engine itself, so that the suite stays quick.
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/report/elements.h"
#include "platform/report/report.h"
#include "platform/ui/dbgrid.h"
#include "testdb.h"

#include <QtTest>

using namespace zdb;

class TestScale : public QObject {
    Q_OBJECT
    std::unique_ptr<testdb::Desk> desk;
    std::unique_ptr<Connection> conn;

    // LINHAS: ID 1..rows, NOME "LINHA <ID>", VALOR = ID % 7.
    void makeRows(int rows)
    {
        QFETCH(QString, engine);
        desk = testdb::makeDesk(engine, false, false);
        const QString create = QStringLiteral("CREATE TABLE LINHAS (ID INTEGER PRIMARY KEY, NOME VARCHAR(30), VALOR INTEGER);");
        testdb::exec(*desk, create + (engine == QLatin1String("sqlite")
                                          ? QStringLiteral("INSERT INTO LINHAS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                                           "SELECT i + 1 FROM n WHERE i < %1) "
                                                           "SELECT i, 'LINHA ' || i, i % 7 FROM n;")
                                          : QStringLiteral("INSERT INTO LINHAS SELECT i, 'LINHA ' || i, i % 7 "
                                                           "FROM generate_series(1, %1) AS i;"))
                                             .arg(rows));
        conn = std::make_unique<Connection>();
        conn->setConnectionString(desk->connectionString);
        conn->open();
    }

private slots:
    void cleanup()
    {
        conn.reset();
        desk.reset();
    }

    void gridScrolledToTheLastOfAMillion_data() { testdb::engineRows(); }
    void gridScrolledToTheLastOfAMillion()
    {
        const int rows = 1000000;
        makeRows(rows);
        Query q(conn.get());
        q.sql() << QStringLiteral("SELECT ID, NOME FROM LINHAS") << QStringLiteral("ORDER BY ID DESC");
        q.open();
        DataSource source(&q);
        zui::DBGrid grid;
        grid.resize(320, 240);
        grid.setDataSource(&source);
        grid.setColumns({{"Id", "ID", 90}, {"Nome", "NOME", 180}});
        int lowest = -1;
        QString lowestId, lowestName;
        grid.setDrawColumnCell([&](const zui::GridCell &cell) {
            if (cell.row >= lowest) {
                lowest = cell.row;
                (cell.column == 0 ? lowestId : lowestName) = cell.grid->displayText(cell.row, cell.column);
            }
            cell.grid->defaultDrawText(cell, Qt::black);
        });
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // At first the rows on view are the top of the order.
        QVERIFY(lowest > 0 && lowest < 50);
        QCOMPARE(lowestName, QStringLiteral("LINHA %1").arg(rows - lowest));

        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(q.recordCount(), rows);
        QCOMPARE(grid.model()->rowCount(), rows);
        QCOMPARE(q.recNo(), rows);
        QCOMPARE(q.fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("LINHA 1"));
        QCOMPARE(grid.currentIndex().row(), rows - 1);

        // What the grid paints now ends with the last row, inside its window.
        lowest = -1;
        grid.grab();
        QCOMPARE(lowest, rows - 1);
        QCOMPARE(lowestId, QStringLiteral("1"));
        QCOMPARE(lowestName, QStringLiteral("LINHA 1"));
        QVERIFY(grid.viewport()->rect().contains(grid.cellRect(rows - 1, 1)));
        QVERIFY(!grid.viewport()->rect().intersects(grid.cellRect(0, 1)));
    }

    void reportOverEveryRow_data() { testdb::engineRows(); }
    void reportOverEveryRow()
    {
        const int rows = 20000;
        makeRows(rows);
        Query q(conn.get());
        q.sql() << QStringLiteral("SELECT ID, NOME, VALOR FROM LINHAS") << QStringLiteral("ORDER BY ID DESC");
        q.open();
        QVERIFY(!q.rowsRead());

        zrep::Report report;
        report.dataSet = &q;
        zrep::Band *detail = report.detailBand(4);
        detail->add<zrep::DataText>(QRectF(0, 0, 30, 4), QStringLiteral("ID"));
        detail->add<zrep::DataText>(QRectF(40, 0, 60, 4), QStringLiteral("NOME"));
        qlonglong total = 0;
        detail->beforePrint = [&](zrep::Band &, bool &) { total += q.fieldByName(QStringLiteral("VALOR"))->asInteger(); };
        zrep::Band *summary = report.summaryBand(10);
        summary->add<zrep::SystemText>(QRectF(0, 0, 60, 5), zrep::SystemData::RowCount, QStringLiteral("Linhas: "));
        zrep::TextElement *sum = summary->add<zrep::TextElement>(QRectF(0, 5, 60, 5));
        summary->beforePrint = [&](zrep::Band &, bool &) { sum->text = QStringLiteral("Total: %1").arg(total); };
        report.prepare();

        QStringList printed;
        for (const zrep::ReportPage &page : report.qrPrinter()->pages())
            for (const zrep::PageItem &item : page.items)
                if (item.kind == zrep::ItemKind::Text)
                    printed << item.text;
        QStringList expected;
        qlonglong expectedTotal = 0;
        for (int id = rows; id >= 1; --id) {
            expected << QString::number(id) << QStringLiteral("LINHA %1").arg(id);
            expectedTotal += id % 7;
        }
        expected << QStringLiteral("Linhas: 20000") << QStringLiteral("Total: %1").arg(expectedTotal);
        QCOMPARE(printed.size(), expected.size());
        QCOMPARE(printed, expected);
        QVERIFY(report.qrPrinter()->pages().size() > 100);
    }
};

QTEST_MAIN(TestScale)
#include "tst_scale.moc"
