// Opening the data module over a large desk against a plain read of the same
// rows through SQLite's C API. Prints the time ratio and the memory the
// snapshots hold against the size of the rows' data.
//
//   bench_datamodule [visitors=200000] [visits=1000000]
#include "data/ado.h"
#include "data/dms.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

void run(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err);
        std::exit(1);
    }
}

void generate(const QString &file, int visitors, int visits)
{
    QFile script(QStringLiteral(ZELMORA_SOURCE_DIR "/DATA/sqlite/CRIAR_DATABASE.sql"));
    script.open(QIODevice::ReadOnly);
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    run(db, script.readAll().constData());
    run(db, "PRAGMA synchronous=OFF; BEGIN");
    run(db, "INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL) VALUES ('APTO 101', 'SR. SILVA'), ('APTO 202', 'SRA. LIMA')");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO dbVISITANTE (NOME, RG, CPF, FONEV1, EMPRESA, PLACA, DESCRICAO, ID_STATUS, "
                       "DATA_ALTERADO, ID_ALTERADO, PALAVRA) VALUES (?1, ?2, '123.456.789-00', '(11)5555-1234', "
                       "'EMPRESA EXEMPLO LTDA', 'ABC1234', 'CARRO PRATA', 1, '2026-01-01 08:00:00', 1, ?3)",
                       -1, &st, nullptr);
    for (int i = 1; i <= visitors; ++i) {
        const QByteArray name = "VISITANTE NUMERO " + QByteArray::number(i);
        const QByteArray rg = QByteArray::number(10000000 + i);
        const QByteArray key = "K" + QByteArray::number(i);
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, rg.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, key.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA, "
                       "ENTRADA, SAIDA, SAIDA_P, TEMPO_V, ATRASO) VALUES (?1, 1, ?2, 1, 1, ?3, ?3, ?4, ?4, "
                       "'1899-12-30 01:00:00', 0)",
                       -1, &st, nullptr);
    for (int i = 0; i < visits; ++i) {
        const qint64 t = 1767261600LL + qint64(i) * 60; // one a minute from 2026-01-01
        const QByteArray in = QDateTime::fromSecsSinceEpoch(t, Qt::UTC).toString("yyyy-MM-dd HH:mm:ss").toUtf8();
        const QByteArray out = QDateTime::fromSecsSinceEpoch(t + 3600, Qt::UTC).toString("yyyy-MM-dd HH:mm:ss").toUtf8();
        sqlite3_bind_int(st, 1, 1 + (i % visitors));
        sqlite3_bind_int(st, 2, 1 + (i % 2));
        sqlite3_bind_text(st, 3, in.constData(), -1, SQLITE_TRANSIENT);
        if (i % 1000 == 0)
            sqlite3_bind_null(st, 4); // still inside
        else
            sqlite3_bind_text(st, 4, out.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    run(db, "COMMIT");
    sqlite3_close(db);
}

// The same statements, read cell by cell through the C API: the limit.
double rawRead(const QString &file, const std::vector<QString> &statements, std::size_t &dataBytes)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QElapsedTimer t;
    t.start();
    dataBytes = 0;
    for (const QString &s : statements) {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = s.toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: (void)sqlite3_column_int64(st, c); dataBytes += 8; break;
                case SQLITE_FLOAT: (void)sqlite3_column_double(st, c); dataBytes += 8; break;
                case SQLITE_TEXT: (void)sqlite3_column_text(st, c); dataBytes += std::size_t(sqlite3_column_bytes(st, c)); break;
                default: break;
                }
            }
        }
        sqlite3_finalize(st);
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

long peakRssKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int visitors = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int visits = argc > 2 ? std::atoi(argv[2]) : 1000000;
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("ZUVEDEDU.db");
    std::printf("generating %d visitors and %d visits...\n", visitors, visits);
    generate(file, visitors, visits);
    {
        QFile cfg(QDir(dir.path()).filePath("Zelmoracfg.txt"));
        cfg.open(QIODevice::WriteOnly);
        cfg.write("Provider=SQLite;\r\nData Source=" + file.toUtf8() + ";");
    }

    TDMAdo::setProgramFolder(dir.path());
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
    rawRead(file, statements, dataBytes);
    const double rawMs = rawRead(file, statements, dataBytes);
    const long rssBefore = peakRssKiB();

    QElapsedTimer t;
    t.start();
    try {
        for (zdb::DataSet *ds : DM->components())
            if (ds != DM->dbCFG)
                ds->open();
        DM->dbVISITA->requery();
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
        std::printf("requery %-12s %8.1f ms (%d rows)\n", qPrintable(ds->objectName()), double(one.nsecsElapsed()) / 1e6,
                    ds->recordCount());
    }
    std::size_t heldBytes = 0;
    for (zdb::DataSet *ds : DM->components())
        heldBytes += ds->rows().bytes();
    const long rssAfter = peakRssKiB();

    std::printf("rows' data: %.1f MiB\n", double(dataBytes) / 1048576.0);
    std::printf("raw C API read:      %9.1f ms\n", rawMs);
    std::printf("data module opening: %9.1f ms\n", oursMs);
    std::printf("time ratio (data module / raw): %.2f\n", oursMs / rawMs);
    std::printf("snapshots hold %.1f MiB: ratio to the rows' data %.2f\n", double(heldBytes) / 1048576.0,
                double(heldBytes) / double(dataBytes));
    std::printf("peak resident memory grew by %.1f MiB (ratio to the rows' data %.2f)\n",
                double(rssAfter - rssBefore) / 1024.0, double(rssAfter - rssBefore) * 1024.0 / double(dataBytes));
    return 0;
}
