// Opening the data module over a large desk against a plain read of the same
// rows through SQLite's C API. Prints the time ratio and the memory the
// snapshots hold against the size of the rows' data.
//
//   bench_datamodule [sqlite|postgresql] [visitors=200000] [visits=1000000]
#include "benchdesk.h"
#include "data/ado.h"
#include "data/dms.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <malloc.h>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString engine = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("sqlite");
    const int visitors = argc > 2 ? std::atoi(argv[2]) : 200000;
    const int visits = argc > 3 ? std::atoi(argv[3]) : 1000000;
    std::printf("%s: generating %d visitors and %d visits...\n", qPrintable(engine), visitors, visits);
    auto desk = makeBenchDesk(engine, visitors, visits);

    TDMAdo::setProgramFolder(desk->folder);
    DMAdo = new TDMAdo(&app);
    DMAdo->DataModuleCreate();
    DM = new TDM(DMAdo, &app);

    // Every dataset's statement over the desk's database (dbCFG lives in the
    // settings file and is left out of both sides).
    std::vector<QString> statements;
    for (zdb::DataSet *ds : DM->components()) {
        if (ds == DM->dbCFG)
            continue;
        if (auto *q = qobject_cast<zdb::Query *>(ds))
            statements.push_back(q->sqlText());
        else if (auto *t = qobject_cast<zdb::Table *>(ds))
            statements.push_back(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t->tableName(), t->keyFieldName()));
    }
    statements.push_back(QStringLiteral("SELECT * FROM dbVISITA ORDER BY ID_VISITA")); // the requery

    std::size_t dataBytes = 0;
    // The first read warms the page cache; the second is the figure.
    rawRead(*desk, statements, dataBytes);
    const double rawMs = rawRead(*desk, statements, dataBytes);
    malloc_trim(0);
    const long rssBefore = residentKiB();

    QElapsedTimer t;
    t.start();
    try {
        for (zdb::DataSet *ds : DM->components())
            if (ds != DM->dbCFG) {
                ds->open();
                ds->recordCount(); // rows are read at the first look: look at once
            }
        DM->dbVISITA->requery();
        DM->dbVISITA->recordCount();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "open failed: %s\n", e.what());
        return 1;
    }
    const double oursMs = double(t.nsecsElapsed()) / 1e6;
    // The requeries a check-in makes, one by one.
    for (zdb::DataSet *ds : {(zdb::DataSet *)DM->dbVISITA, (zdb::DataSet *)DM->dbVISITANTE, (zdb::DataSet *)DM->dbNOLOCAL,
                             (zdb::DataSet *)DM->dbFILTRO}) {
        QElapsedTimer one;
        one.start();
        ds->requery();
        const int rows = ds->recordCount();
        const double ms = double(one.nsecsElapsed()) / 1e6;
        std::printf("requery %-12s %8.1f ms (%d rows)\n", qPrintable(ds->objectName()), ms, rows);
    }
    std::size_t heldBytes = 0;
    for (zdb::DataSet *ds : DM->components())
        heldBytes += ds->rows().bytes();
    const long rssAfter = residentKiB();

    std::printf("rows' data: %.1f MiB\n", double(dataBytes) / 1048576.0);
    std::printf("raw C API read (%s): %9.1f ms\n", qPrintable(engine), rawMs);
    std::printf("data module opening: %9.1f ms\n", oursMs);
    std::printf("time ratio (data module / raw): %.2f\n", oursMs / rawMs);
    std::printf("snapshots hold %.1f MiB: ratio to the rows' data %.2f\n", double(heldBytes) / 1048576.0,
                double(heldBytes) / double(dataBytes));
    std::printf("resident memory grew by %.1f MiB (ratio to the rows' data %.2f)\n",
                double(rssAfter - rssBefore) / 1024.0, double(rssAfter - rssBefore) * 1024.0 / double(dataBytes));
    return 0;
}
