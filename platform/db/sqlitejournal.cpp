// The change journal on SQLite: triggers on every table write the table and
// key of each row written to zdb_journal, whose AUTOINCREMENT sequence is the
// order of the commits (SQLite writes one unit at a time). A change mark
// carries the sequence reached; what another desk committed between two
// marks is what the journal holds between their sequences.
#include "platform/db/dataset.h"
#include "platform/db/sqlitedriver.h"

#include <sqlite3.h>

namespace zdb {

namespace {

const auto kNone = [](const QString &) { return QVariant(); };

// Reading more changes back than this costs more than the whole read saves.
constexpr std::size_t kMostChanges = 2000;

// The tables with no journal trigger for each kind of write.
const char *kUnjournaled = "SELECT t.name FROM sqlite_master t WHERE t.type = 'table' "
                           "AND substr(t.name, 1, 7) <> 'sqlite_' AND substr(t.name, 1, 11) <> 'zdb_journal' "
                           "AND (SELECT count(*) FROM sqlite_master g WHERE g.type = 'trigger' AND g.tbl_name = t.name "
                           "AND g.name IN ('zdb_journal_' || t.name || '_i', 'zdb_journal_' || t.name || '_u', "
                           "'zdb_journal_' || t.name || '_d')) < 3";

} // namespace

bool SqliteDriver::journalReady()
{
    if (m_journal < 0) {
        try {
            const RowSet tables = select(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                                        "AND name IN ('zdb_journal', 'zdb_journal_trim')"),
                                         kNone);
            m_journal = tables.value(0, 0).toInt() == 2 && select(QString::fromLatin1(kUnjournaled), kNone).rowCount() == 0;
        } catch (const DbError &) {
            m_journal = 0;
        }
    }
    return m_journal == 1;
}

QByteArray SqliteDriver::changeMark()
{
    // Changes when another connection, of this process or another, commits.
    // The version is the opening's own: a mark of another opening differs.
    // Read in one statement with the journal's sequence, so that both are
    // of the same moment.
    const bool journal = journalReady();
    const RowSet rs = select(journal ? QStringLiteral("SELECT (SELECT data_version FROM pragma_data_version), "
                                                      "(SELECT seq FROM sqlite_sequence WHERE name = 'zdb_journal')")
                                     : QStringLiteral("PRAGMA data_version"),
                             kNone);
    if (!rs.rowCount())
        return {};
    QByteArray mark = QByteArray::number(m_opening) + ':' + rs.value(0, 0).toByteArray();
    if (journal)
        mark += ':' + QByteArray::number(rs.value(0, 1).toLongLong());
    return mark;
}

bool SqliteDriver::foreignChangesBetween(const QByteArray &from, const QByteArray &to)
{
    const QList<QByteArray> a = from.split(':'), b = to.split(':');
    return from.isEmpty() || a.size() < 2 || b.size() < 2 || a[0] != b[0] || a[1] != b[1];
}

std::optional<std::vector<Driver::Change>> SqliteDriver::foreignChanges(const QByteArray &from, const QByteArray &to)
{
    if (!foreignChangesBetween(from, to))
        return std::vector<Change>{};
    const QList<QByteArray> a = from.split(':'), b = to.split(':');
    if (a.size() != 3 || b.size() != 3 || a[0] != b[0])
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    const qint64 since = a[2].toLongLong(&ok1), until = b[2].toLongLong(&ok2);
    if (!ok1 || !ok2 || until < since)
        return std::nullopt;
    std::vector<Change> out;
    if (until == since)
        return out; // commits that wrote no row (an index made)
    try {
        // One statement: the entries and what has been let go of are of one moment.
        const RowSet rs = select(QStringLiteral("SELECT below, NULL, NULL FROM zdb_journal_trim UNION ALL "
                                                "SELECT * FROM (SELECT NULL, tab, row_key FROM zdb_journal "
                                                "WHERE seq > %1 AND seq <= %2 LIMIT %3)")
                                     .arg(since)
                                     .arg(until)
                                     .arg(kMostChanges + 1),
                                 kNone);
        bool bounded = false;
        for (std::size_t r = 0; r < rs.rowCount(); ++r) {
            if (!rs.value(r, 0).isNull()) {
                // Entries below it may be gone.
                if (rs.value(r, 0).toLongLong() > since + 1)
                    return std::nullopt;
                bounded = true;
                continue;
            }
            const QVariant key = rs.value(r, 2);
            out.push_back({rs.value(r, 1).toString(), key.isNull() ? QVariant() : QVariant::fromValue(key.toLongLong())});
        }
        if (!bounded || out.size() > kMostChanges)
            return std::nullopt;
    } catch (const DbError &) {
        return std::nullopt;
    }
    return out;
}

void SqliteDriver::prepareJournal()
{
    m_journal = -1;
    try {
        begin();
        try {
            for (const char *sql :
                 {"CREATE TABLE IF NOT EXISTS zdb_journal (seq INTEGER PRIMARY KEY AUTOINCREMENT, tab TEXT NOT NULL, "
                  "row_key INTEGER, made REAL NOT NULL DEFAULT (julianday('now')))",
                  "CREATE TABLE IF NOT EXISTS zdb_journal_trim (below INTEGER NOT NULL)",
                  "INSERT INTO zdb_journal_trim (below) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM zdb_journal_trim)"})
                runWrite(QString::fromLatin1(sql), kNone);
            const RowSet missing = select(QString::fromLatin1(kUnjournaled), kNone);
            for (std::size_t r = 0; r < missing.rowCount(); ++r) {
                const QString table = missing.value(r, 0).toString();
                const QString keyColumn = keyColumnOf(table);
                const bool keyed =
                    select(QStringLiteral("SELECT 1 FROM pragma_table_info('%1') WHERE upper(name) = '%2' AND upper(type) LIKE '%INT%'")
                               .arg(table, keyColumn),
                           kNone)
                        .rowCount() > 0;
                const QString oldKey = keyed ? QStringLiteral("OLD.") + keyColumn : QStringLiteral("NULL");
                const QString newKey = keyed ? QStringLiteral("NEW.") + keyColumn : QStringLiteral("NULL");
                const QString name = QStringLiteral("zdb_journal_") + table;
                const QString entry = QStringLiteral("INSERT INTO zdb_journal (tab, row_key) VALUES ('%1', %2);").arg(table.toUpper());
                runWrite(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_i AFTER INSERT ON %2 BEGIN %3 END")
                             .arg(name, table, entry.arg(newKey)),
                         kNone);
                // A key changed by the write leaves one row and makes another.
                runWrite(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_u AFTER UPDATE ON %2 BEGIN %3 "
                                        "INSERT INTO zdb_journal (tab, row_key) SELECT '%4', %5 WHERE %5 IS NOT %6; END")
                             .arg(name, table, entry.arg(oldKey), table.toUpper(), newKey, oldKey),
                         kNone);
                runWrite(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_d AFTER DELETE ON %2 BEGIN %3 END")
                             .arg(name, table, entry.arg(oldKey)),
                         kNone);
            }
            // Entries older than a day go; marks from before them are told apart by zdb_journal_trim.
            const RowSet old = select(QStringLiteral("SELECT max(seq) FROM zdb_journal WHERE made < julianday('now') - 1"), kNone);
            if (old.rowCount() && !old.value(0, 0).isNull()) {
                const qint64 last = old.value(0, 0).toLongLong();
                runWrite(QStringLiteral("DELETE FROM zdb_journal WHERE seq <= %1").arg(last), kNone);
                runWrite(QStringLiteral("UPDATE zdb_journal_trim SET below = max(below, %1)").arg(last + 1), kNone);
            }
            commit();
        } catch (...) {
            rollback();
            throw;
        }
    } catch (const DbError &) {
        // A read-only file or a busy database: the desk works without it, as before.
    }
    m_journal = -1;
}

} // namespace zdb
