// The dataset layer at gatehouse scale, on both engines: a grid scrolled to
// the last of a million rows, and a report over every row of a query that
// nothing read before the report looked at it. The rows are made by the
// engine itself, so that the suite stays quick.
#include "data/designtexts.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/report/elements.h"
#include "platform/report/report.h"
#include "platform/ui/dbgrid.h"
#include "testdb.h"

#include <QScrollBar>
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

    // A visitor (id 1) who came `visits` times, a minute apart, the last
    // visit still open; the status, place and doorman the desk starts with.
    void makeFrequentVisitor(int visits)
    {
        QFETCH(QString, engine);
        desk = testdb::makeDesk(engine, false, false);
        const QString rows = engine == QLatin1String("sqlite")
                                 ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                  "SELECT 1, 1, 1, 1, 1, strftime('%Y-%m-%d %H:%M:%S', '2020-01-01', '+' || i || ' minutes'), "
                                                  "CASE WHEN i < %1 THEN strftime('%Y-%m-%d %H:%M:%S', '2020-01-01', '+' || i || ' minutes', "
                                                  "'+30 seconds') END FROM n;")
                                 : QStringLiteral("SELECT 1, 1, 1, 1, 1, TIMESTAMP '2020-01-01' + i * INTERVAL '1 minute', "
                                                  "CASE WHEN i < %1 THEN TIMESTAMP '2020-01-01' + i * INTERVAL '1 minute' "
                                                  "+ INTERVAL '30 seconds' END FROM generate_series(1, %1) AS i;");
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbDESTINO (ID_DESTINO, DESCRICAO) VALUES (1, 'SALA');"
                                           "INSERT INTO dbVISITANTE (ID_VISITANTE, NOME, ID_STATUS) VALUES (1, 'ANA', 1);"
                                           "INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, "
                                           "ZODAZADEFECHOU, ENTRADA, SAIDA) ") +
                                rows.arg(visits));
        conn = std::make_unique<Connection>();
        conn->setConnectionString(desk->connectionString);
        conn->open();
    }

    // The rows a check-in or an exit of the frequent visitor looks at while
    // its list of visits catches up with the unit it saved; -1 when another
    // commit on the server kept the list from catching up (then the run is
    // made again). The list must end as a whole read gives it.
    long long frequentVisitorWork(int visits)
    {
        QFETCH(QString, action);
        makeFrequentVisitor(visits);
        Driver &d = conn->driver();
        // Before the list reads its rows: a commit elsewhere after that read makes its requery a whole read.
        const QByteArray from = d.changeMark();
        Query list(conn.get());
        list.setSql(designtext::visitas);
        list.setFilter(QStringLiteral("ID_VISITANTE = 1"));
        list.setFiltered(true);
        list.open();
        if (list.recordCount() != visits)
            return -2;
        Table visitors(conn.get(), QStringLiteral("dbVISITANTE"));
        Table visitTable(conn.get(), QStringLiteral("dbVISITA"));
        visitors.open();
        visitTable.open();
        const std::uint64_t before = catchUpRowLooks();
        d.begin();
        if (action == QLatin1String("check-in")) {
            visitors.readAndLocate(1);
            visitors.edit();
            visitors.fieldByName(QStringLiteral("CRACHA"))->setValue(7);
            visitors.post();
            visitTable.insert();
            for (const char *c : {"ID_VISITANTE", "ID_LOCAL", "ID_DESTINO", "ZODAZADEABRIU", "ZODAZADEFECHOU"})
                visitTable.fieldByName(QString::fromLatin1(c))->setValue(1);
            visitTable.fieldByName(QStringLiteral("ENTRADA"))->setValue(QDateTime(QDate(2030, 1, 1), QTime(8, 0)));
            visitTable.post();
        } else {
            visitTable.readAndLocate(visits);
            visitTable.edit();
            visitTable.fieldByName(QStringLiteral("SAIDA"))->setValue(QDateTime(QDate(2030, 1, 1), QTime(9, 0)));
            visitTable.post();
            visitors.readAndLocate(1);
            visitors.edit();
            visitors.fieldByName(QStringLiteral("CRACHA"))->clear();
            visitors.post();
        }
        d.commit();
        list.requery();
        const std::uint64_t work = catchUpRowLooks() - before;
        if (d.foreignChangesBetween(from, d.changeMark()))
            return -1;
        Query whole(conn.get());
        whole.setSql(designtext::visitas);
        whole.setFilter(QStringLiteral("ID_VISITANTE = 1"));
        whole.setFiltered(true);
        whole.open();
        const auto dump = [](DataSet &ds) {
            QStringList out;
            for (ds.first(); !ds.eof(); ds.next())
                out << ds.fieldByName(QStringLiteral("ID_VISITA"))->asString() + QLatin1Char('=') +
                           ds.fieldByName(QStringLiteral("SAIDA"))->asString() + QLatin1Char('=') +
                           ds.fieldByName(QStringLiteral("CRACHA"))->asString();
            return out;
        };
        const QStringList expected = dump(whole);
        if (expected.size() != visits + (action == QLatin1String("check-in") ? 1 : 0) || dump(list) != expected)
            return -2;
        return (long long)work;
    }

private slots:
    // A check-in or an exit writes the visitor's badge, so every visit of his
    // list is touched: the list's catch-up must look at each row a bounded
    // number of times, whatever the number of his visits.
    void frequentVisitorCatchUpGrowsLinearly_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("action");
        for (const QString &e : testdb::engines())
            for (const char *a : {"check-in", "exit"})
                QTest::newRow(qPrintable(e + QLatin1Char(' ') + QString::fromLatin1(a))) << e << QString::fromLatin1(a);
    }
    void frequentVisitorCatchUpGrowsLinearly()
    {
        const auto measured = [&](int visits) {
            for (int attempt = 1; attempt <= 20; ++attempt) {
                const long long work = frequentVisitorWork(visits);
                cleanup();
                if (work != -1)
                    return work;
            }
            return -1LL;
        };
        const long long few = measured(500), many = measured(2000);
        QVERIFY2(few > 0 && many > 0, qPrintable(QStringLiteral("the list did not catch up as a whole read gives it "
                                                                "(%1, %2; -1: never without another commit on the server)")
                                                     .arg(few)
                                                     .arg(many)));
        // Four times the visits: about four times the work, far from sixteen.
        QVERIFY2(many <= 6 * few, qPrintable(QStringLiteral("500 visits: %1 rows looked at; 2000 visits: %2").arg(few).arg(many)));
    }

    // The console's visit table at login and through a check-in and an
    // exit: its current row is followed by key (the probe box, the visit
    // selected in a list, one opened at another desk since) and written, and
    // no key beyond those rows is read; the first look at the whole table
    // reads it as it stands then, the row on view still current.
    void visitTableReadByKeyAlone_data() { testdb::engineRows(); }
    void visitTableReadByKeyAlone()
    {
        const int visits = 50000;
        makeFrequentVisitor(visits);
        Table visit(conn.get(), QStringLiteral("dbVISITA"));
        visit.setReadByKey(true);
        visit.open();
        // What reading no table whole allows: the rows reached, not the table's keys.
        const auto fewHeld = [&] { return visit.rows().rowCount() <= 3; };
        // The probe box on the current visit.
        QCOMPARE(visit.fieldByName(QStringLiteral("ID_VISITA"))->asInteger(), 1);
        QVERIFY(fewHeld());
        // The list tick: the visit selected, then one opened at another desk since.
        QVERIFY(visit.readAndLocate(1234));
        QCOMPARE(visit.fieldByName(QStringLiteral("ENTRADA"))->asDateTime(), QDateTime(QDate(2020, 1, 1), QTime(20, 34)));
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, "
                                           "ZODAZADEFECHOU, ENTRADA) VALUES (1, 1, 1, 1, 1, '2030-01-01 07:00:00')"));
        QVERIFY(visit.readAndLocate(visits + 1));
        QVERIFY(!visit.readAndLocate(visits + 50));
        QCOMPARE(visit.fieldByName(QStringLiteral("ID_VISITA"))->asInteger(), visits + 1);
        QVERIFY(fewHeld());
        // An exit of the visit on view, then a check-in.
        visit.edit();
        visit.fieldByName(QStringLiteral("SAIDA"))->setValue(QDateTime(QDate(2030, 1, 1), QTime(9, 0)));
        visit.post();
        QVERIFY(fewHeld());
        visit.insert();
        visit.fieldByName(QStringLiteral("ID_VISITANTE"))->setValue(1);
        visit.fieldByName(QStringLiteral("ENTRADA"))->setValue(QDateTime(QDate(2030, 1, 2), QTime(8, 0)));
        visit.post();
        const int added = visit.fieldByName(QStringLiteral("ID_VISITA"))->asInteger();
        QVERIFY(added > visits + 1);
        QVERIFY(fewHeld());
        visit.requery();
        QVERIFY(visit.readAndLocate(visits + 1));
        QCOMPARE(visit.fieldByName(QStringLiteral("SAIDA"))->asDateTime(), QDateTime(QDate(2030, 1, 1), QTime(9, 0)));
        QVERIFY(fewHeld());

        // A look at the whole table reads it as it is now, on the same row.
        QCOMPARE(visit.recordCount(), visits + 2);
        QCOMPARE(visit.recNo(), visits + 1);
        QCOMPARE(visit.fieldByName(QStringLiteral("ID_VISITA"))->asInteger(), visits + 1);
        visit.next();
        QCOMPARE(visit.fieldByName(QStringLiteral("ID_VISITA"))->asInteger(), added);
        visit.first();
        QCOMPARE(visit.fieldByName(QStringLiteral("ID_VISITA"))->asInteger(), 1);
    }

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

    // A visit list's shape: the rows of one table, each joined to one row of
    // another, over a period that holds every row, in an order of a column
    // of either table, maybe filtered by the database (one visitor's
    // visits). A screen, the end of the list and a walk over every row (as a
    // report makes) give the rows and order of a whole read while only a
    // window of rows keeps its values; a row this desk saves shows.
    void joinHeldInAWindow_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("listed");
        for (const QString &e : testdb::engines()) {
            QTest::newRow(qPrintable(e + QStringLiteral(" by the joined table")))
                << e << QStringLiteral("ORDER BY dbGRUPO.ID_GRUPO ASC") << QString() << 300000;
            QTest::newRow(qPrintable(e + QStringLiteral(" by a column with ties, descending")))
                << e << QStringLiteral("ORDER BY dbLINHA.VALOR DESC") << QString() << 300000;
            QTest::newRow(qPrintable(e + QStringLiteral(" filtered by the joined key")))
                << e << QStringLiteral("ORDER BY dbLINHA.VALOR DESC") << QStringLiteral("ID_GRUPO = 5") << 3093;
        }
    }
    void joinHeldInAWindow()
    {
        QFETCH(QString, engine);
        QFETCH(QString, order);
        QFETCH(QString, filter);
        QFETCH(int, listed);
        const int rows = 300000, groups = 97;
        // Rows whose values may be held at once, however far the walk goes.
        const std::size_t window = 30000;
        desk = testdb::makeDesk(engine, false, false);
        const QString series = engine == QLatin1String("sqlite")
                                   ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                    "SELECT %2 FROM n")
                                   : QStringLiteral("SELECT %2 FROM generate_series(1, %1) AS i");
        testdb::exec(*desk, QStringLiteral("CREATE TABLE dbGRUPO (ID_GRUPO INTEGER PRIMARY KEY, DESCRICAO VARCHAR(30));"
                                           "CREATE TABLE dbLINHA (ID_LINHA INTEGER PRIMARY KEY, ID_GRUPO INTEGER, "
                                           "NOME VARCHAR(30), VALOR INTEGER);"
                                           "INSERT INTO dbGRUPO %1;INSERT INTO dbLINHA %2;")
                                .arg(series.arg(groups).arg(QStringLiteral("i, 'GRUPO ' || i")),
                                     series.arg(rows).arg(QStringLiteral("i, i % 97 + 1, 'LINHA ' || i, i % 1000"))));
        conn = std::make_unique<Connection>();
        conn->setConnectionString(desk->connectionString);
        conn->open();
        auto open = [&](Query &q) {
            q.sql() << QStringLiteral("SELECT dbLINHA.*, dbGRUPO.*")
                    << QStringLiteral("FROM dbGRUPO INNER JOIN dbLINHA ON dbGRUPO.ID_GRUPO = dbLINHA.ID_GRUPO")
                    << QStringLiteral("WHERE (dbLINHA.VALOR BETWEEN :Inicial AND :Final)") << order;
            q.paramByName(QStringLiteral("Inicial")).setValue(0);
            q.paramByName(QStringLiteral("Final")).setValue(999);
            q.setFilter(filter);
            q.setFiltered(!filter.isEmpty());
            q.open();
        };
        auto line = [](DataSet &ds, int row) {
            const int name = ds.fieldByName(QStringLiteral("NOME"))->index();
            const int group = ds.fieldByName(QStringLiteral("DESCRICAO"))->index();
            return ds.displayValue(row, name).toString() + QLatin1Char('/') + ds.displayValue(row, group).toString();
        };
        // What a whole read lists, row by row.
        QStringList whole;
        {
            Query all(conn.get());
            open(all);
            QCOMPARE(all.recordCount(), listed);
            for (int r = 0; r < listed; ++r)
                whole << line(all, r);
        }

        Query list(conn.get());
        list.setReadByKey(true);
        open(list);
        DataSource source(&list);
        zui::DBGrid grid;
        grid.resize(320, 240);
        grid.setDataSource(&source);
        grid.setColumns({{"Id", "ID_LINHA", 90}, {"Nome", "NOME", 120}, {"Grupo", "DESCRICAO", 120}});
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(line(list, 0), whole.first());
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(list.recordCount(), listed);
        QCOMPARE(grid.currentIndex().row(), listed - 1);
        QCOMPARE(line(list, listed - 1), whole.last());
        QVERIFY2(list.rowsWithValues() < 1000, qPrintable(QString::number(list.rowsWithValues())));

        QStringList walked;
        std::size_t mostHeld = 0;
        for (list.first(); !list.eof(); list.next()) {
            walked << list.fieldByName(QStringLiteral("NOME"))->asString() + QLatin1Char('/') +
                          list.fieldByName(QStringLiteral("DESCRICAO"))->asString();
            mostHeld = std::max(mostHeld, list.rowsWithValues());
        }
        QCOMPARE(walked.size(), listed);
        QVERIFY(walked == whole);
        QVERIFY2(mostHeld <= window, qPrintable(QString::number(mostHeld)));

        // A row this desk saves shows where it was at the next requery.
        list.first();
        const QVariant firstKey = list.fieldByName(QStringLiteral("ID_LINHA"))->value();
        Table lines(conn.get(), QStringLiteral("dbLINHA"));
        lines.setReadByKey(true);
        lines.open();
        QVERIFY(lines.readAndLocate(firstKey));
        lines.edit();
        lines.fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("LINHA ALTERADA"));
        lines.post();
        list.requery();
        QCOMPARE(list.recordCount(), listed);
        QCOMPARE(list.fieldByName(QStringLiteral("ID_LINHA"))->value(), firstKey);
        QCOMPARE(list.fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("LINHA ALTERADA"));
        QVERIFY2(list.rowsWithValues() <= window, qPrintable(QString::number(list.rowsWithValues())));
    }

    // A visit list over every year, ordered by visitor: the first rows come
    // with a page of keys, the grid reads on as it is scrolled and ends with
    // the rows and order of a whole read; this desk's check-ins, one among
    // the rows read and one beyond them, show where a whole read puts them
    // without the list being read whole.
    void visitListReadInPages_data() { testdb::engineRows(); }
    void visitListReadInPages()
    {
        QFETCH(QString, engine);
        const int visitors = 2000, visits = 150000;
        desk = testdb::makeDesk(engine, false, false);
        const QString series = engine == QLatin1String("sqlite")
                                   ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                    "SELECT %2 FROM n")
                                   : QStringLiteral("SELECT %2 FROM generate_series(1, %1) AS i");
        // Visitor v's visits are v, v + 2000 ... (in the order they are made): the visit keys do
        // not follow the visitors.
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbDESTINO (ID_DESTINO, DESCRICAO) VALUES (1, 'SALA');"
                                           "INSERT INTO dbVISITANTE (ID_VISITANTE, NOME, ID_STATUS) %1;"
                                           "INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, "
                                           "ZODAZADEFECHOU, ENTRADA, SAIDA) %2;")
                                .arg(series.arg(visitors).arg(QStringLiteral("i, 'VISITANTE ' || i, 1")),
                                     series.arg(visits).arg(engine == QLatin1String("sqlite")
                                                                ? QStringLiteral("(i - 1) % 2000 + 1, 1, 1, 1, 1, "
                                                                                 "'2010-01-01 08:00:00', '2010-01-01 09:00:00'")
                                                                : QStringLiteral("(i - 1) % 2000 + 1, 1, 1, 1, 1, "
                                                                                 "TIMESTAMP '2010-01-01 08:00:00', "
                                                                                 "TIMESTAMP '2010-01-01 09:00:00'"))));
        conn = std::make_unique<Connection>();
        conn->setConnectionString(desk->connectionString);
        conn->open();
        auto open = [&](Query &q) {
            q.setSql(designtext::ultimas);
            q.sql() << QStringLiteral(" WHERE (dbVISITA.ENTRADA BETWEEN :Inicial and :Final) ")
                    << QStringLiteral(" ORDER BY dbVISITANTE.ID_VISITANTE ASC ");
            q.paramByName(QStringLiteral("Inicial")).setValue(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
            q.paramByName(QStringLiteral("Final")).setValue(QDateTime(QDate(2040, 12, 31), QTime(23, 59, 59)));
            q.open();
        };
        auto wholeRead = [&] {
            Query all(conn.get());
            open(all);
            QList<qlonglong> ids;
            const int id = all.fieldByName(QStringLiteral("ID_VISITA"))->index();
            for (int r = 0; r < all.recordCount(); ++r)
                ids << all.displayValue(r, id).toLongLong();
            return ids;
        };
        const QList<qlonglong> whole = wholeRead();
        QCOMPARE(whole.size(), visits);
        // A page of keys holds a screen and more, far from every row.
        const std::size_t fewPages = 5000;

        Query list(conn.get());
        list.setReadByKey(true);
        open(list);
        DataSource source(&list);
        zui::DBGrid grid;
        grid.resize(320, 240);
        grid.setDataSource(&source);
        grid.setColumns({{"Visita", "ID_VISITA", 90}, {"Nome", "NOME", 150}});
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QAbstractItemModel *model = grid.model();
        const auto shownIds = [&] {
            QList<qlonglong> ids;
            for (int r = 0; r < model->rowCount(); ++r)
                ids << model->data(model->index(r, 0)).toLongLong();
            return ids;
        };
        QTRY_VERIFY(model->rowCount() > 0);
        QVERIFY2(list.rowsListed() < fewPages, qPrintable(QString::number(list.rowsListed())));
        QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("VISITANTE 1"));
        QCOMPARE(shownIds(), whole.mid(0, model->rowCount()));

        // Scrolled on, page after page, to the end.
        int pages = 0;
        while (list.rowsRemain() && pages < 1000) {
            const int before = model->rowCount(), bottom = grid.verticalScrollBar()->maximum();
            grid.verticalScrollBar()->setValue(bottom);
            QTRY_VERIFY(model->rowCount() > before || !list.rowsRemain());
            QTRY_VERIFY(grid.verticalScrollBar()->maximum() > bottom || !list.rowsRemain());
            ++pages;
        }
        QVERIFY2(pages > 2, qPrintable(QString::number(pages)));
        QCOMPARE(model->rowCount(), visits);
        QVERIFY(shownIds() == whole);
        QVERIFY2(list.rowsWithValues() < 30000, qPrintable(QString::number(list.rowsWithValues())));

        // Check-ins of this desk after the first page: visitor 1's lands
        // among the rows read, visitor 2000's beyond them.
        list.close();
        open(list);
        QCOMPARE(list.fieldByName(QStringLiteral("ID_VISITA"))->asInteger(), whole.first());
        QVERIFY2(list.rowsListed() < fewPages, qPrintable(QString::number(list.rowsListed())));
        Table visitTable(conn.get(), QStringLiteral("dbVISITA"));
        visitTable.open();
        QList<qlonglong> added;
        for (const int visitor : {1, visitors}) {
            visitTable.insert();
            visitTable.fieldByName(QStringLiteral("ID_VISITANTE"))->setValue(visitor);
            for (const char *c : {"ID_LOCAL", "ID_DESTINO", "ZODAZADEABRIU", "ZODAZADEFECHOU"})
                visitTable.fieldByName(QString::fromLatin1(c))->setValue(1);
            visitTable.fieldByName(QStringLiteral("ENTRADA"))->setValue(QDateTime(QDate(2020, 1, 1), QTime(8, 0)));
            visitTable.post();
            added << visitTable.fieldByName(QStringLiteral("ID_VISITA"))->asInteger();
        }
        list.requery();
        QVERIFY2(list.rowsListed() < fewPages, qPrintable(QString::number(list.rowsListed())));
        const QList<qlonglong> after = wholeRead();
        QCOMPARE(after.size(), visits + 2);
        QVERIFY(list.locate(QStringLiteral("ID_VISITA"), added.first()));
        QCOMPARE(list.recNo(), int(after.indexOf(added.first())) + 1);
        QVERIFY2(list.rowsListed() < fewPages, qPrintable(QString::number(list.rowsListed())));
        QVERIFY(list.locate(QStringLiteral("ID_VISITA"), added.last()));
        QCOMPARE(list.recNo(), int(after.indexOf(added.last())) + 1);
        QList<qlonglong> walked;
        for (list.first(); !list.eof(); list.next())
            walked << list.fieldByName(QStringLiteral("ID_VISITA"))->asInteger();
        QCOMPARE(walked.size(), after.size());
        QVERIFY(walked == after);
        QCOMPARE(list.recordCount(), visits + 2);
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
