/*
 * Builds benchmark desks: a settings database, plus a visitor database in SQLite or a private
 * PostgreSQL cluster, plus the connection file that points the program at it. The visitor database
 * is filled with synthetic visitors, minute-spaced visits and one memorandum per day.
 * makeBenchDesk makes a throwaway desk in a fresh folder. keptBenchDesk reuses a cached folder
 * marked by a "ready" file, and builds one, with a frequent visitor, only when that mark is
 * missing, after removing folders of older makes. rawRead and RawEngine run SQL straight through
 * sqlite3 or libpq on the same desk as a baseline. Any generation error goes through die, which
 * stops a cluster this process started before exiting.
 */
#include "benchdesk.h"

#include "platform/db/connectionstring.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// Reads a script from the source tree's DATA folder. The open result is not checked, so a missing
// file gives an empty array.
QByteArray script(const QString &rel)
{
    QFile f(QStringLiteral(ZELMORA_SOURCE_DIR "/DATA/") + rel);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The cluster a generation started, stopped if the generation fails.
QString g_clusterStarted;

// Stops the cluster fillPostgres started, if any, then exits with 1. std::exit runs no destructors
// of local objects, so without this stop a BenchDesk being built would leave its server running.
[[noreturn]] void die(const std::string &what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    if (!g_clusterStarted.isEmpty())
        QProcess::execute("bash", {QStringLiteral(ZELMORA_SOURCE_DIR "/tests/fixtures/pg_cluster.sh"), "stop", g_clusterStarted});
    std::exit(1);
}

// Runs one or more statements. Any error ends the process through die, with sqlite's message or
// "sqlite" when none was given.
void sqliteRun(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK)
        die(err ? err : "sqlite");
}

// The seconds are read as UTC and written in the text layout the visit columns hold.
QByteArray moment(qint64 secs) { return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC).toString("yyyy-MM-dd HH:mm:ss").toUtf8(); }

// Visit i enters 60 * i seconds after this instant, so each day of visits spans 1440 of them.
const qint64 kFirstVisit = 1767261600LL; // 2026-01-01 10:00

// The days the visits span, one memorandum each.
int memorandumDays(int visits) { return std::max(1, visits / 1440 + 1); }

// Whose visit the i-th one is: the visitors in turn, except `frequent`
// visits spread evenly over the whole period, which go to the frequent
// visitor (and none other does).
struct VisitOwners {
    // visitors and visits are the totals; frequent is how many visits go to the frequent visitor,
    // 0 for none.
    int visitors, visits, frequent;
    bool isFrequent(int i) const
    {
        // True exactly frequent times over 0..visits-1, evenly spread. With frequent 3 and visits
        // 10, i = 3, 6 and 9 qualify: for i = 3, 4*3/10 = 1 differs from 3*3/10 = 0. The frequent
        // > 0 test short-circuits before any division when there are none. qint64 keeps (i + 1) *
        // frequent from overflowing.
        return frequent > 0 && (qint64(i) + 1) * frequent / visits != qint64(i) * frequent / visits;
    }
    int visitor(int i) const
    {
        // Other visits cycle through visitors 1..visitors. The turn that would name the frequent
        // visitor is given to visitor 1 instead, so only the spread indices land on him.
        if (isFrequent(i))
            return benchFrequentVisitor();
        const int turn = 1 + (i % visitors);
        return frequent > 0 && turn == benchFrequentVisitor() ? 1 : turn;
    }
    // One in a thousand still open, none of the frequent visitor's: he is
    // checked in by the bench.
    bool open(int i) const { return i % 1000 == 0 && !isFrequent(i); }
};

VisitOwners owners(int visitors, int visits, bool withFrequent)
{
    // Without withFrequent, or with fewer than two visitors, there is no frequent visitor.
    // Otherwise he gets min(kFrequentVisits, visits / 2), never more than half. With 3 visits that
    // is 1.
    return {visitors, visits, withFrequent && visitors >= 2 ? std::min(kFrequentVisits, visits / 2) : 0};
}

void fillSqlite(const QString &file, int visitors, int visits, const VisitOwners &own)
{
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    // The schema goes first. Then synchronous is switched off and one transaction is opened for
    // every insert, so rows are not synced to disk one by one.
    sqliteRun(db, script("sqlite/CRIAR_DATABASE.sql").constData());
    sqliteRun(db, "PRAGMA synchronous=OFF; BEGIN");
    sqliteRun(db, "INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL) VALUES ('APTO 101', 'SR. SILVA'), ('APTO 202', 'SRA. LIMA')");
    // One prepared statement is reused per row: bind, step, reset. SQLITE_TRANSIENT makes sqlite
    // copy the text, because the QByteArrays die at the end of each iteration. Step results are
    // not checked.
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO dbVISITANTE (NOME, RG, CPF, FONEV1, EMPRESA, PLACA, DESCRICAO, ID_STATUS, "
                       "DATA_ALTERADO, ID_ALTERADO, PALAVRA, AP_VISITA) VALUES (?1, ?2, '123.456.789-00', '(11)5555-1234', "
                       "'EMPRESA EXEMPLO LTDA', 'ABC1234', 'CARRO PRATA', 1, '2026-01-01 08:00:00', 1, ?3, '1, 2')",
                       -1, &st, nullptr);
    for (int i = 1; i <= visitors; ++i) {
        // Visitor i gets a distinct name, RG 10000000 + i and key K<i>. The other columns are the
        // same for every visitor.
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
    // Visit i enters at kFirstVisit + 60 * i and leaves an hour later; destinations alternate 1,
    // 2. SAIDA and SAIDA_P share parameter 4, so an open visit has both null.
    for (int i = 0; i < visits; ++i) {
        const qint64 t = kFirstVisit + qint64(i) * 60;
        const QByteArray in = moment(t), out = moment(t + 3600);
        sqlite3_bind_int(st, 1, own.visitor(i));
        sqlite3_bind_int(st, 2, 1 + (i % 2));
        sqlite3_bind_text(st, 3, in.constData(), -1, SQLITE_TRANSIENT);
        if (own.open(i))
            sqlite3_bind_null(st, 4);
        else
            sqlite3_bind_text(st, 4, out.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // memorandumDays gives visits / 1440 + 1 days, at least 1: 1000000 visits give 695. The
    // recursive CTE counts i from 0 to 694, one memorandum a day, with every tenth one contested.
    const QByteArray minutes =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + QByteArray::number(memorandumDays(visits) - 1) +
        ") INSERT INTO dbATA (ID_ZODAZADE, DATA, ATA, CONSTESTA, ID_ZODAZADE_C, DATA_C, CONSTESTACAO) SELECT 1, "
        "datetime('2026-01-01 09:00:00', '+' || i || ' days'), 'MEMORANDO DO DIA ' || i, i % 10 = 0, 1, "
        "datetime('2026-01-01 12:00:00', '+' || i || ' days'), CASE WHEN i % 10 = 0 THEN 'CONTESTADO' END FROM n";
    sqliteRun(db, minutes.constData());
    // The history is no save another desk has to catch up with.
    sqliteRun(db, "DELETE FROM zdb_journal; COMMIT; ANALYZE");
    sqlite3_close(db);
}

// Splits each line of pgDir/conn.env at its first '='. Lines without '=' are skipped. An
// unreadable file gives an empty map, so every lookup in pgBase yields an empty value.
QMap<QByteArray, QByteArray> pgItems(const BenchDesk &d)
{
    QFile env(d.pgDir + "/conn.env");
    env.open(QIODevice::ReadOnly);
    QMap<QByteArray, QByteArray> kv;
    for (const QByteArray &line : env.readAll().split('\n'))
        if (line.contains('='))
            kv.insert(line.left(line.indexOf('=')), line.mid(line.indexOf('=') + 1));
    return kv;
}

// Builds a libpq keyword string from the four variables, with no database. Callers append dbname.
QByteArray pgBase(const BenchDesk &d)
{
    const QMap<QByteArray, QByteArray> kv = pgItems(d);
    return "host=" + kv["ZELMORA_TEST_PG_HOST"] + " port=" + kv["ZELMORA_TEST_PG_PORT"] + " user=" +
           kv["ZELMORA_TEST_PG_USER"] + " password=" + kv["ZELMORA_TEST_PG_PASSWORD"];
}

// Returns only a connection in the OK state; any other status ends the process with libpq's
// message.
PGconn *pgConnect(const QByteArray &conninfo)
{
    PGconn *c = PQconnectdb(conninfo.constData());
    if (PQstatus(c) != CONNECTION_OK)
        die(PQerrorMessage(c));
    return c;
}

// Both a command result and a row result count as success; any other status ends the process.
void pgRun(PGconn *c, const QByteArray &sql)
{
    PGresult *r = PQexec(c, sql.constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
        die(PQresultErrorMessage(r));
    PQclear(r);
}

// Rows sent a few megabytes at a time: the server takes no message of a
// gigabyte or more, and ten million visits make more.
void pgCopy(PGconn *c, const QByteArray &copy, int rows, const std::function<void(QByteArray &, int)> &row)
{
    // The COPY statement must leave the connection in the copy-in state before any data is sent.
    PGresult *r = PQexec(c, copy.constData());
    if (PQresultStatus(r) != PGRES_COPY_IN)
        die(PQresultErrorMessage(r));
    PQclear(r);
    QByteArray buf;
    // PQputCopyData returns 1 once the block is queued. The buffer is cleared only after that, so
    // no row is sent twice.
    auto send = [&] {
        if (PQputCopyData(c, buf.constData(), int(buf.size())) != 1)
            die(PQerrorMessage(c));
        buf.clear();
    };
    // Each callback appends one text-format row. The buffer is sent once it passes 8 << 20 =
    // 8388608 bytes, so each message stays near 8 MiB.
    for (int i = 0; i < rows; ++i) {
        row(buf, i);
        if (buf.size() > (8 << 20))
            send();
    }
    // Flushes whatever is left after the last row, then ends the copy. The single result
    // PQgetResult then returns must be a completed command.
    send();
    if (PQputCopyEnd(c, nullptr) != 1)
        die(PQerrorMessage(c));
    r = PQgetResult(c);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        die(PQresultErrorMessage(r));
    PQclear(r);
}

void writeConnectionFile(const BenchDesk &d);

// The kept desks' make: raised when the generation changes what a kept desk
// holds, so that a desk kept by an older bench is made again. 2: the
// frequent visitor.
const int kKeptMake = 2;

// The folder name is engine-visitors-visits. Make 1 keeps the bare name, later makes add
// "-m<make>": postgresql, 200000, 1000000 at make 2 gives "postgresql-200000-1000000-m2".
QString keptFolder(const QString &engine, int visitors, int visits, const QString &cacheRoot, int make = kKeptMake)
{
    const QString name = QStringLiteral("%1-%2-%3").arg(engine).arg(visitors).arg(visits);
    return QDir(cacheRoot).filePath(make == 1 ? name : name + QStringLiteral("-m%1").arg(make));
}

// Stops only when pg/data/postmaster.pid exists, that is when a server looks to be running in that
// folder.
void stopClusterIn(const QString &folder)
{
    const QString pg = QDir(folder).filePath(QStringLiteral("pg"));
    if (QFileInfo::exists(pg + QStringLiteral("/data/postmaster.pid")))
        QProcess::execute("bash", {QStringLiteral(ZELMORA_SOURCE_DIR "/tests/fixtures/pg_cluster.sh"), "stop", pg});
}

void fillPostgres(BenchDesk &d, int visitors, int visits, const VisitOwners &own)
{
    // The cluster lives in a pg folder under the desk base. conn.env is read from there by
    // pgItems.
    d.pgDir = QDir(d.base).filePath("pg");
    // The server runs as its own user, which must reach the cluster's folder.
    QFile::setPermissions(d.base, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup);
    // The start script must exit with 0. Only after that is the folder recorded for die to stop.
    const int rc = QProcess::execute("bash", {QStringLiteral(ZELMORA_SOURCE_DIR "/tests/fixtures/pg_cluster.sh"), "start", d.pgDir});
    if (rc != 0)
        die("cannot start the PostgreSQL cluster");
    g_clusterStarted = d.pgDir;
    const QByteArray base = pgBase(d);
    // An admin connection to the postgres database creates the desk's database from template0,
    // with C.UTF-8 collation. The desk connection is then made to that database.
    PGconn *admin = pgConnect(base + " dbname=postgres");
    pgRun(admin, "CREATE DATABASE \"ZUVEDEDU\" TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'");
    PQfinish(admin);
    d.pgConninfo = base + " dbname=ZUVEDEDU";
    PGconn *c = pgConnect(d.pgConninfo);
    pgRun(c, script("postgresql/CRIAR_DATABASE.sql"));
    // The history is no save another desk has to catch up with: loaded
    // without the change journal's triggers.
    pgRun(c, "SET session_replication_role = replica");
    pgRun(c, "INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL) VALUES ('APTO 101', 'SR. SILVA'), ('APTO 202', 'SRA. LIMA')");
    pgCopy(c, "COPY dbVISITANTE (NOME, RG, CPF, FONEV1, EMPRESA, PLACA, DESCRICAO, ID_STATUS, DATA_ALTERADO, ID_ALTERADO, "
              "PALAVRA, AP_VISITA) FROM STDIN",
           visitors, [](QByteArray &buf, int n) {
               // COPY text format: tab-separated fields, one newline per row. n is zero-based, so
               // visitors are numbered 1..visitors, as in the SQLite fill.
               const int i = n + 1;
               buf += "VISITANTE NUMERO " + QByteArray::number(i) + '\t' + QByteArray::number(10000000 + i) +
                      "\t123.456.789-00\t(11)5555-1234\tEMPRESA EXEMPLO LTDA\tABC1234\tCARRO PRATA\t1\t"
                      "2026-01-01 08:00:00\t1\tK" + QByteArray::number(i) + "\t1, 2\n";
           });
    pgCopy(c, "COPY dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA, ENTRADA, SAIDA, "
              "SAIDA_P, TEMPO_V, ATRASO) FROM STDIN",
           visits, [&own](QByteArray &buf, int i) {
               const qint64 t = kFirstVisit + qint64(i) * 60;
               // \N is COPY's null, so an open visit has null SAIDA and SAIDA_P. ATRASO is written
               // as f, the boolean false.
               const QByteArray in = moment(t), out = own.open(i) ? QByteArray("\\N") : moment(t + 3600);
               buf += QByteArray::number(own.visitor(i)) + "\t1\t" + QByteArray::number(1 + (i % 2)) + "\t1\t1\t" +
                      in + '\t' + in + '\t' + out + '\t' + out + "\t1899-12-30 01:00:00\tf\n";
           });
    // generate_series gives the same day count as the SQLite CTE. These rows, too, are loaded
    // while the replica role is in effect.
    pgRun(c, "INSERT INTO dbATA (ID_ZODAZADE, DATA, ATA, CONSTESTA, ID_ZODAZADE_C, DATA_C, CONSTESTACAO) SELECT 1, "
             "TIMESTAMP '2026-01-01 09:00:00' + i * INTERVAL '1 day', 'MEMORANDO DO DIA ' || i, i % 10 = 0, 1, "
             "TIMESTAMP '2026-01-01 12:00:00' + i * INTERVAL '1 day', CASE WHEN i % 10 = 0 THEN 'CONTESTADO' END "
             "FROM generate_series(0, " + QByteArray::number(memorandumDays(visits) - 1) + ") AS i");
    // Restores the session's normal role before ANALYZE and the end of the connection.
    pgRun(c, "RESET session_replication_role");
    pgRun(c, "ANALYZE");
    PQfinish(c);
}

// Through the desk's own writer: a database deep in a build tree makes a
// line longer than the reader keeps, which the writer carries on over more lines.
void writeConnectionFile(const BenchDesk &d)
{
    QStringList lines;
    // For PostgreSQL the items come from conn.env, with host and port joined into Data Source. For
    // SQLite only the database file path is written.
    if (d.engine == QLatin1String("postgresql")) {
        const QMap<QByteArray, QByteArray> kv = pgItems(d);
        lines << QStringLiteral("Provider=PostgreSQL;")
              << zdb::connectionItem(QStringLiteral("Data Source"),
                                     zdb::joinHostPort(QString::fromUtf8(kv["ZELMORA_TEST_PG_HOST"]),
                                                       kv["ZELMORA_TEST_PG_PORT"].toInt()))
              << zdb::connectionItem(QStringLiteral("User ID"), QString::fromUtf8(kv["ZELMORA_TEST_PG_USER"]))
              << zdb::connectionItem(QStringLiteral("Password"), QString::fromUtf8(kv["ZELMORA_TEST_PG_PASSWORD"]))
              << zdb::connectionItem(QStringLiteral("Initial Catalog"), QStringLiteral("ZUVEDEDU"));
    } else {
        lines << QStringLiteral("Provider=SQLite;") << zdb::connectionItem(QStringLiteral("Data Source"), d.sqliteFile);
    }
    QString error;
    // The file goes into the desk folder; a write failure ends the process with the writer's
    // message.
    if (!zdb::writeConnectionFile(QDir(d.folder).filePath(QStringLiteral("Zelmoracfg.txt")), lines, &error))
        die("cannot write the connection file: " + error.toStdString());
}


// Runs CONFIGURACAO.sql on the desk's settings database. It then points LOCAL_FOTO at a FOTOS
// folder inside the desk and creates that folder.
void makeSettings(BenchDesk *d)
{
    {
        sqlite3 *cfg = nullptr;
        sqlite3_open(QDir(d->folder).filePath("ZELMORA_ZODAZADE.db").toUtf8().constData(), &cfg);
        sqliteRun(cfg, script("CONFIGURACAO.sql").constData());
        const QByteArray photos = "UPDATE dbCFG SET LOCAL_FOTO = '" + QDir(d->folder).filePath("FOTOS").toUtf8() + "'";
        sqliteRun(cfg, photos.constData());
        sqlite3_close(cfg);
        QDir(d->folder).mkpath("FOTOS");
    }
}

// The owners are computed once and given to either fill, so SQLite and PostgreSQL desks of the
// same size hold the same visit owners. The connection file comes last, because for PostgreSQL it
// needs the conn.env the cluster start produced.
void fill(BenchDesk *d, const QString &engine, int visitors, int visits, bool withFrequent)
{
    const VisitOwners own = owners(visitors, visits, withFrequent);
    if (engine == "postgresql") {
        fillPostgres(*d, visitors, visits, own);
    } else {
        d->sqliteFile = QDir(d->folder).filePath("ZUVEDEDU.db");
        fillSqlite(d->sqliteFile, visitors, visits, own);
    }
    writeConnectionFile(*d);
}

} // namespace

// The destructor body runs before the members are destroyed, so the server is stopped while its
// folder still exists.
BenchDesk::~BenchDesk()
{
    if (!pgDir.isEmpty())
        QProcess::execute("bash", {QStringLiteral(ZELMORA_SOURCE_DIR "/tests/fixtures/pg_cluster.sh"), "stop", pgDir});
}

void stopKeptBenchCluster(const QString &engine, int visitors, int visits, const QString &cacheRoot)
{
    // Only a PostgreSQL kept desk has a server to stop.
    if (engine == QLatin1String("postgresql"))
        stopClusterIn(keptFolder(engine, visitors, visits, cacheRoot));
}

bool keptBenchDeskReady(const QString &engine, int visitors, int visits, const QString &cacheRoot)
{
    // The "ready" file is created only after a complete fill, so its presence means a finished
    // desk of the current make.
    return QFile::exists(QDir(keptFolder(engine, visitors, visits, cacheRoot)).filePath(QStringLiteral("ready")));
}

// The frequent count a kept desk of this size holds, since keptBenchDesk fills with withFrequent
// true.
int benchFrequentVisits(int visitors, int visits) { return owners(visitors, visits, true).frequent; }

std::unique_ptr<BenchDesk> makeBenchDesk(const QString &engine, int visitors, int visits)
{
    auto d = std::make_unique<BenchDesk>();
    d->engine = engine;
    // Base and folder are both the fresh directory. The settings are made before fill, and no
    // frequent visitor is generated.
    d->folder = d->base = d->dir.path();
    makeSettings(d.get());
    fill(d.get(), engine, visitors, visits, false);
    return d;
}

std::unique_ptr<BenchDesk> keptBenchDesk(const QString &engine, int visitors, int visits, const QString &cacheRoot)
{
    auto d = std::make_unique<BenchDesk>();
    d->engine = engine;
    d->base = d->folder = keptFolder(engine, visitors, visits, cacheRoot);
    const QString ready = QDir(d->base).filePath(QStringLiteral("ready"));
    // No mark means the folder is absent or was left half built by an interrupted fill, so it is
    // wiped and built again.
    if (!QFile::exists(ready)) {
        // The same desk made by an older bench is of no further use: its disk back.
        for (int make = 1; make < kKeptMake; ++make) {
            const QString older = keptFolder(engine, visitors, visits, cacheRoot, make);
            if (QFileInfo::exists(older)) {
                std::fprintf(stderr, "removing %s, made by an older bench\n", qPrintable(older));
                stopClusterIn(older);
                QDir(older).removeRecursively();
            }
        }
        QDir(d->base).removeRecursively();
        QDir().mkpath(d->base);
        makeSettings(d.get());
        fill(d.get(), engine, visitors, visits, true);
        // The mark is written last, so a fill cut short leaves none and the next run rebuilds. The
        // temporary QFile closes the empty file at once.
        QFile(ready).open(QIODevice::WriteOnly);
        return d;
    }
    if (engine == "postgresql") {
        d->pgDir = QDir(d->base).filePath("pg");
        // An existing cluster is resumed rather than started, and its connection string is rebuilt
        // from conn.env.
        if (QProcess::execute("bash", {QStringLiteral(ZELMORA_SOURCE_DIR "/tests/fixtures/pg_cluster.sh"), "resume", d->pgDir}) != 0)
            die("cannot start the kept PostgreSQL cluster");
        d->pgConninfo = pgBase(*d) + " dbname=ZUVEDEDU";
    } else {
        d->sqliteFile = QDir(d->folder).filePath("ZUVEDEDU.db");
    }
    // Written again each run: the port may have changed, and a desk kept by
    // an older run may hold a file cut short.
    writeConnectionFile(*d);
    return d;
}

// Opens its own connection per call and times only the statements, not the connect or close.
// dataBytes adds each non-null text value's length and 8 for each other non-null value. On
// PostgreSQL every statement must return rows, or the process ends.
double rawRead(const BenchDesk &desk, const std::vector<QString> &statements, std::size_t &dataBytes)
{
    dataBytes = 0;
    QElapsedTimer t;
    if (desk.engine == "postgresql") {
        PGconn *c = pgConnect(desk.pgConninfo);
        t.start();
        for (const QString &s : statements) {
            PGresult *r = PQexec(c, s.toUtf8().constData());
            if (PQresultStatus(r) != PGRES_TUPLES_OK)
                die(PQresultErrorMessage(r));
            const int rows = PQntuples(r), cols = PQnfields(r);
            std::vector<bool> text(static_cast<std::size_t>(cols), false);
            for (int col = 0; col < cols; ++col) {
                const Oid o = PQftype(r, col);
                // Only columns of these three type oids are counted by their byte length; every
                // other column type counts as 8.
                text[std::size_t(col)] = o == 25 || o == 1043 || o == 1042;
            }
            for (int row = 0; row < rows; ++row)
                for (int col = 0; col < cols; ++col)
                    if (!PQgetisnull(r, row, col)) {
                        (void)PQgetvalue(r, row, col);
                        dataBytes += text[std::size_t(col)] ? std::size_t(PQgetlength(r, row, col)) : 8;
                    }
            PQclear(r);
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        PQfinish(c);
        return ms;
    }
    sqlite3 *db = nullptr;
    // The file is opened read-only. NULL and blob cells fall to the default branch and add nothing
    // to dataBytes.
    sqlite3_open_v2(desk.sqliteFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    t.start();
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
                case SQLITE_TEXT:
                    (void)sqlite3_column_text(st, c);
                    dataBytes += std::size_t(sqlite3_column_bytes(st, c));
                    break;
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

bool runSettingsSql(const BenchDesk &desk, const QString &sql)
{
    sqlite3 *cfg = nullptr;
    const QByteArray file = QDir(desk.folder).filePath(QStringLiteral("ZELMORA_ZODAZADE.db")).toUtf8();
    // True only when both the open and the exec succeed. The handle is closed on either path.
    bool ok = sqlite3_open(file.constData(), &cfg) == SQLITE_OK &&
              sqlite3_exec(cfg, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "settings: %s\n", cfg ? sqlite3_errmsg(cfg) : "cannot open");
    sqlite3_close(cfg);
    return ok;
}

RawEngine::RawEngine(const BenchDesk &desk, bool connectNow)
    : m_desk(desk), m_pg(desk.engine == QLatin1String("postgresql"))
{
    if (connectNow)
        connect();
}

RawEngine::~RawEngine() { disconnect(); }

// Return codes are not checked here, so a failed connect shows up only as errors from later calls.
// SQLite opens read-write without create, in WAL mode with full sync for this connection.
void RawEngine::connect()
{
    if (m_pg) {
        m_conn = PQconnectdb(m_desk.pgConninfo.constData());
    } else {
        sqlite3_open_v2(m_desk.sqliteFile.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    }
}

// Frees whichever handle is set and nulls both, so a second call does nothing and connect can run
// again.
void RawEngine::disconnect()
{
    if (m_conn)
        PQfinish(m_conn);
    if (m_db)
        sqlite3_close(m_db);
    m_conn = nullptr;
    m_db = nullptr;
}

// Runs the statements in order. An error is printed and the loop goes on to the next statement.
// Every returned value is fetched, so reads cost what reading their rows costs.
void RawEngine::run(const QStringList &statements)
{
    for (const QString &s : statements) {
        const QByteArray sql = s.toUtf8();
        if (m_pg) {
            PGresult *r = PQexec(m_conn, sql.constData());
            if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
                std::fprintf(stderr, "raw: %s\n", PQresultErrorMessage(r));
            for (int row = 0; row < PQntuples(r); ++row)
                for (int col = 0; col < PQnfields(r); ++col)
                    (void)PQgetvalue(r, row, col);
            PQclear(r);
        } else {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
                std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(m_db));
            const int n = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < n; ++c)
                    if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                        (void)sqlite3_column_text(st, c);
                    else
                        (void)sqlite3_column_int64(st, c);
            sqlite3_finalize(st);
        }
    }
}

// Returns the first row's cells as text, with a null QString for each SQL null. No rows, or an
// error, give an empty list.
QStringList RawEngine::firstRow(const QString &sql)
{
    QStringList cells;
    const QByteArray text = sql.toUtf8();
    if (m_pg) {
        PGresult *r = PQexec(m_conn, text.constData());
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0)
            for (int col = 0; col < PQnfields(r); ++col)
                cells << (PQgetisnull(r, 0, col) ? QString() : QString::fromUtf8(PQgetvalue(r, 0, col)));
        else if (PQresultStatus(r) != PGRES_TUPLES_OK)
            std::fprintf(stderr, "raw: %s\n", PQresultErrorMessage(r));
        PQclear(r);
        return cells;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(m_db));
    if (st && sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            cells << (sqlite3_column_type(st, c) == SQLITE_NULL
                          ? QString()
                          : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c))));
    sqlite3_finalize(st);
    return cells;
}

// Streams the result instead of holding it whole. In single-row mode, PostgreSQL gives one result
// per row, then a final zero-row result. The loop must drain PQgetResult to null before the
// connection can take another query. rows becomes -1 on any failure, but the elapsed time is still
// returned.
double RawEngine::walk(const QString &sql, qint64 &rows)
{
    rows = 0;
    const QByteArray text = sql.toUtf8();
    QElapsedTimer t;
    t.start();
    bool ok = true;
    if (m_pg) {
        ok = PQsendQuery(m_conn, text.constData()) == 1 && PQsetSingleRowMode(m_conn) == 1;
        while (PGresult *r = PQgetResult(m_conn)) {
            const ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_SINGLE_TUPLE) {
                ++rows;
                for (int col = 0; col < PQnfields(r); ++col)
                    (void)PQgetvalue(r, 0, col);
            } else if (status != PGRES_TUPLES_OK) {
                std::fprintf(stderr, "raw: %s\n", PQresultErrorMessage(r));
                ok = false;
            }
            PQclear(r);
        }
    } else {
        sqlite3_stmt *st = nullptr;
        ok = sqlite3_prepare_v2(m_db, text.constData(), -1, &st, nullptr) == SQLITE_OK;
        const int n = ok ? sqlite3_column_count(st) : 0;
        int step = SQLITE_DONE;
        while (ok && (step = sqlite3_step(st)) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < n; ++c)
                if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                    (void)sqlite3_column_text(st, c);
                else
                    (void)sqlite3_column_int64(st, c);
        }
        if (!ok || step != SQLITE_DONE) {
            std::fprintf(stderr, "raw: %s\n", sqlite3_errmsg(m_db));
            ok = false;
        }
        sqlite3_finalize(st);
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!ok)
        rows = -1;
    return ms;
}

// Wall time of the whole run call in milliseconds, fetching included.
double RawEngine::timed(const QStringList &statements)
{
    QElapsedTimer t;
    t.start();
    run(statements);
    return double(t.nsecsElapsed()) / 1e6;
}

// Reads the VmRSS line of /proc/self/status: "VmRSS:   123456 kB" gives 123456. It returns 0 when
// the file cannot be read or has no such line.
long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}
