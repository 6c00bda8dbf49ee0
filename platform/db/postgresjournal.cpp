// The change journal on PostgreSQL: triggers on every table write the table
// and key of each row written to zdb_journal with the id of the transaction
// that wrote it. A change mark is the server's snapshot, which tells the
// transactions that committed between two marks: what they wrote is the
// journal's entries of those ids.
#include "platform/db/dataset.h"
#include "platform/db/postgresdriver.h"

namespace zdb {

namespace {

const auto kNone = [](const QString &) { return QVariant(); };

// Reading more changes back than this costs more than the whole read saves.
constexpr std::size_t kMostChanges = 2000;
// Transactions begun between two marks that are looked at one by one.
constexpr quint64 kMostTransactions = 100000;

// "xmin:xmax:xip,...": what was in progress when the snapshot was taken.
struct Snapshot {
    quint64 xmin = 0, xmax = 0;
    std::unordered_set<quint64> running;
};

bool parseSnapshot(const QByteArray &text, Snapshot &out)
{
    const QList<QByteArray> parts = text.split(':');
    if (parts.size() != 3)
        return false;
    bool okMin = false, okMax = false;
    out.xmin = parts[0].toULongLong(&okMin);
    out.xmax = parts[1].toULongLong(&okMax);
    for (const QByteArray &x : parts[2].split(','))
        if (!x.isEmpty())
            out.running.insert(x.toULongLong());
    return okMin && okMax;
}

// The tables of the desk's schema without both journal triggers.
const char *kUnjournaled =
    "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
    "WHERE n.nspname = current_schema() AND c.relkind = 'r' AND left(c.relname, 11) <> 'zdb_journal' "
    "AND (SELECT count(*) FROM pg_trigger g WHERE g.tgrelid = c.oid AND g.tgenabled <> 'D' "
    "AND g.tgname IN ('zdb_journal', 'zdb_journal_truncate')) < 2";

const char *kJournalWrite = R"(CREATE OR REPLACE FUNCTION zdb_journal_write() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path FROM CURRENT AS $$
DECLARE
  was text;
  now_ text;
BEGIN
  IF TG_LEVEL = 'STATEMENT' OR TG_NARGS = 0 THEN
    INSERT INTO zdb_journal (tab) VALUES (upper(TG_TABLE_NAME));
    RETURN NULL;
  END IF;
  IF TG_OP <> 'INSERT' THEN
    was := to_jsonb(OLD) ->> TG_ARGV[0];
    INSERT INTO zdb_journal (tab, row_key) VALUES (upper(TG_TABLE_NAME), was::bigint);
  END IF;
  IF TG_OP <> 'DELETE' THEN
    now_ := to_jsonb(NEW) ->> TG_ARGV[0];
    IF TG_OP = 'INSERT' OR now_ IS DISTINCT FROM was THEN
      INSERT INTO zdb_journal (tab, row_key) VALUES (upper(TG_TABLE_NAME), now_::bigint);
    END IF;
  END IF;
  RETURN NULL;
END
$$)";

} // namespace

bool PostgresDriver::journalReady()
{
    if (m_journal < 0) {
        try {
            const RowSet tables = select(QStringLiteral("SELECT to_regclass('zdb_journal') IS NOT NULL "
                                                        "AND to_regclass('zdb_journal_trim') IS NOT NULL"),
                                         kNone);
            m_journal = tables.rowCount() && tables.value(0, 0).toBool() &&
                        select(QString::fromLatin1(kUnjournaled), kNone).rowCount() == 0;
        } catch (const DbError &) {
            m_journal = 0;
        }
    }
    return m_journal == 1;
}

bool PostgresDriver::foreignChangesBetween(const QByteArray &from, const QByteArray &to)
{
    // Whatever committed between the two was in progress or not yet begun at
    // the first, and is no longer in progress at the second.
    Snapshot then, now;
    if (!parseSnapshot(from, then) || !parseSnapshot(to, now))
        return true;
    auto foreign = [&](quint64 x) { return !now.running.count(x) && !m_ownXids.count(x); };
    for (quint64 x : then.running)
        if (x < now.xmax && foreign(x))
            return true;
    if (now.xmax - then.xmax > kMostTransactions)
        return true;
    for (quint64 x = then.xmax; x < now.xmax; ++x)
        if (foreign(x))
            return true;
    return false;
}

std::optional<std::vector<Driver::Change>> PostgresDriver::foreignChanges(const QByteArray &from, const QByteArray &to)
{
    Snapshot then, now;
    if (!parseSnapshot(from, then) || !parseSnapshot(to, now) || now.xmax < then.xmax)
        return std::nullopt;
    std::vector<Change> out;
    if (!foreignChangesBetween(from, to))
        return out;
    if (!journalReady())
        return std::nullopt;
    // Committed since the first mark: running then, or begun since, and no
    // longer running now; this connection's own are in its own log.
    auto committed = [&](quint64 x) {
        return (then.running.count(x) || x >= then.xmax) && x < now.xmax && !now.running.count(x) && !m_ownXids.count(x);
    };
    QStringList earlier;
    quint64 lowest = then.xmax;
    for (quint64 x : then.running)
        if (committed(x)) {
            earlier << QString::number(x);
            lowest = std::min(lowest, x);
        }
    QString which = QStringLiteral("(xid >= %1 AND xid < %2)").arg(then.xmax).arg(now.xmax);
    if (!earlier.isEmpty())
        which += QStringLiteral(" OR xid IN (%1)").arg(earlier.join(QLatin1Char(',')));
    try {
        // One statement, one snapshot: the entries and what has been let go of are of one moment.
        const RowSet rs = select(QStringLiteral("SELECT below, NULL::bigint, NULL::text, NULL::bigint FROM zdb_journal_trim "
                                                "UNION ALL (SELECT NULL, xid, tab, row_key FROM zdb_journal WHERE %1 LIMIT %2)")
                                     .arg(which)
                                     .arg(kMostChanges * 4),
                                 kNone);
        bool bounded = false;
        std::size_t entries = 0;
        for (std::size_t r = 0; r < rs.rowCount(); ++r) {
            if (!rs.value(r, 0).isNull()) {
                // Entries of transactions below it may be gone.
                if (rs.value(r, 0).toULongLong() > lowest)
                    return std::nullopt;
                bounded = true;
                continue;
            }
            ++entries;
            if (!committed(rs.value(r, 1).toULongLong()))
                continue;
            const QVariant key = rs.value(r, 3);
            out.push_back({rs.value(r, 2).toString(), key.isNull() ? QVariant() : QVariant::fromValue(key.toLongLong())});
        }
        if (!bounded || entries >= kMostChanges * 4 || out.size() > kMostChanges)
            return std::nullopt;
    } catch (const DbError &) {
        return std::nullopt;
    }
    return out;
}

void PostgresDriver::prepareJournal()
{
    m_journal = -1;
    try {
        begin();
        try {
            // Two desks starting at once make it one after the other.
            holdKey(QStringLiteral("zdb_journal"), 0);
            const RowSet tables = select(QStringLiteral("SELECT to_regclass('zdb_journal') IS NOT NULL "
                                                        "AND to_regclass('zdb_journal_trim') IS NOT NULL"),
                                         kNone);
            const RowSet missing = select(QString::fromLatin1(kUnjournaled), kNone);
            if (!tables.value(0, 0).toBool() || missing.rowCount() > 0) {
                for (const char *sql :
                     {"CREATE TABLE IF NOT EXISTS zdb_journal (xid BIGINT NOT NULL DEFAULT txid_current(), tab TEXT NOT NULL, "
                      "row_key BIGINT, made TIMESTAMPTZ NOT NULL DEFAULT now())",
                      "CREATE INDEX IF NOT EXISTS zdb_journal_xid ON zdb_journal (xid)",
                      "CREATE TABLE IF NOT EXISTS zdb_journal_trim (below BIGINT NOT NULL)",
                      "INSERT INTO zdb_journal_trim (below) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM zdb_journal_trim)",
                      kJournalWrite})
                    runWrite(QString::fromLatin1(sql), kNone);
                for (std::size_t r = 0; r < missing.rowCount(); ++r) {
                    const QString table = missing.value(r, 0).toString();
                    const QString keyColumn = keyColumnOf(table).toLower();
                    const bool keyed = select(QStringLiteral("SELECT 1 FROM information_schema.columns WHERE table_schema = "
                                                             "current_schema() AND table_name = '%1' AND column_name = '%2' "
                                                             "AND data_type IN ('smallint', 'integer', 'bigint')")
                                                  .arg(table, keyColumn),
                                              kNone)
                                           .rowCount() > 0;
                    const RowSet present = select(QStringLiteral("SELECT tgname FROM pg_trigger WHERE tgrelid = '%1'::regclass "
                                                                 "AND tgname IN ('zdb_journal', 'zdb_journal_truncate')")
                                                      .arg(table),
                                                  kNone);
                    const QString rowTrigger = QStringLiteral("AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW "
                                                              "EXECUTE FUNCTION zdb_journal_write(%2)")
                                                   .arg(table, keyed ? QStringLiteral("'%1'").arg(keyColumn) : QString());
                    const QString truncateTrigger =
                        QStringLiteral("AFTER TRUNCATE ON %1 FOR EACH STATEMENT EXECUTE FUNCTION zdb_journal_write()").arg(table);
                    for (const auto &[name, how] : {std::pair{QStringLiteral("zdb_journal"), rowTrigger},
                                                    std::pair{QStringLiteral("zdb_journal_truncate"), truncateTrigger}}) {
                        bool there = false;
                        for (std::size_t t = 0; t < present.rowCount(); ++t)
                            there = there || present.value(t, 0).toString() == name;
                        // One turned off is turned on again.
                        runWrite(there ? QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER %2").arg(table, name)
                                       : QStringLiteral("CREATE TRIGGER %1 %2").arg(name, how),
                                 kNone);
                    }
                }
            }
            // Entries older than a day go; marks from before them are told apart by zdb_journal_trim.
            runWrite(QStringLiteral("WITH gone AS (DELETE FROM zdb_journal WHERE made < now() - interval '1 day' RETURNING xid) "
                                    "UPDATE zdb_journal_trim SET below = greatest(below, (SELECT max(xid) + 1 FROM gone)) "
                                    "WHERE EXISTS (SELECT 1 FROM gone)"),
                     kNone);
            commit();
        } catch (...) {
            rollback();
            throw;
        }
    } catch (const DbError &) {
        // A login that may not make it: the desk works without it, as before.
    }
    m_journal = -1;
}

} // namespace zdb
