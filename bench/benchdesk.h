#pragma once
// A large desk for the benchmarks, on SQLite or on a private PostgreSQL
// cluster started for the run, and the raw engine's read of a statement.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

struct BenchDesk {
    QString engine;                // "sqlite" or "postgresql"
    QString folder;                // program folder with the connection and settings files
    QString sqliteFile;            // SQLite
    QByteArray pgConninfo;         // PostgreSQL
    QString pgDir;
    QTemporaryDir dir;
    QString base;                  // where the databases live: dir, or a kept folder
    ~BenchDesk();
};

// `visitors` visitors and `visits` visits, one a minute, one in a thousand
// still open; a memorandum a day over the same days, one in ten contested.
std::unique_ptr<BenchDesk> makeBenchDesk(const QString &engine, int visitors, int visits);

// The same desk kept in `cacheRoot` (one folder per engine and size) and
// reused by the next run: making a million visits takes longer than the
// measures themselves. It holds a frequent visitor besides: visitor
// benchFrequentVisitor() has benchFrequentVisits() of the visits, spread
// evenly over the whole period, all closed.
std::unique_ptr<BenchDesk> keptBenchDesk(const QString &engine, int visitors, int visits, const QString &cacheRoot);

// True once the kept desk for these arguments is made.
bool keptBenchDeskReady(const QString &engine, int visitors, int visits, const QString &cacheRoot);

// The cleaner or the courier who comes every day: a visitor the kept desk
// gives kFrequentVisits of its visits (half of them on a desk of fewer than
// twice that many).
constexpr int kFrequentVisits = 20000;
constexpr int benchFrequentVisitor() { return 2; }
int benchFrequentVisits(int visitors, int visits);

// Stops the PostgreSQL cluster of the desk keptBenchDesk() keeps for these
// arguments, left running by a process that ended without its destructors;
// nothing when it is not running or the engine is SQLite.
void stopKeptBenchCluster(const QString &engine, int visitors, int visits, const QString &cacheRoot);

// This process's resident memory now, in KiB, not its peak (which a raw
// read of the same rows would set); 0 when it cannot be read.
long residentKiB();

// Runs statements on the desk's settings file (dbCFG); false when they fail.
bool runSettingsSql(const BenchDesk &desk, const QString &sql);

// Reads every row and cell of each statement through the engine's C API;
// gives the milliseconds taken and the size of the rows' data.
double rawRead(const BenchDesk &desk, const std::vector<QString> &statements, std::size_t &dataBytes);

struct pg_conn;
struct sqlite3;

// The engine's own C API on one connection of its own: the statements run one
// after the other, every cell of every row read. Connected from the start
// unless told otherwise.
class RawEngine {
public:
    explicit RawEngine(const BenchDesk &desk, bool connectNow = true);
    ~RawEngine();
    RawEngine(const RawEngine &) = delete;
    RawEngine &operator=(const RawEngine &) = delete;
    void connect();
    void disconnect();
    void run(const QStringList &statements);
    // run(), and the milliseconds it took.
    double timed(const QStringList &statements);
    // The first row's cells as text (a null cell as a null string); empty
    // when the statement gives no row or fails.
    QStringList firstRow(const QString &sql);
    // Every row and cell of one statement, read as they come (PostgreSQL in
    // single-row mode), so that a read of millions of rows holds none of
    // them; the milliseconds it took, the rows in `rows`, -1 when it failed.
    double walk(const QString &sql, qint64 &rows);

private:
    const BenchDesk &m_desk;
    bool m_pg;
    pg_conn *m_conn = nullptr;
    sqlite3 *m_db = nullptr;
};
