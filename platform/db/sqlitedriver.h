#pragma once
#include "platform/db/driver.h"
#include "platform/db/qtsqllink.h"

#include <QSet>

struct sqlite3;

namespace zdb {

class SqliteDriver : public Driver {
public:
    SqliteDriver();
    ~SqliteDriver() override;
    Engine engine() const override { return Engine::SQLite; }
    void open(const QMap<QString, QString> &items) override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }
    RowSet select(const QString &sql, const std::function<QVariant(const QString &)> &value) override;
    QByteArray changeMark() override;
    bool textSortsByCodePoint() override { return true; }
    bool foreignChangesBetween(const QByteArray &from, const QByteArray &to) override;
    std::optional<std::vector<Change>> foreignChanges(const QByteArray &from, const QByteArray &to) override;
    void prepareJournal() override;
    std::vector<ColumnOrigin> describe(const QString &sql) override;
    QString dialect(const QString &sql) const override { return sql; }

    sqlite3 *handle() const { return m_db; }

protected:
    qint64 runWrite(const QString &sql, const std::function<QVariant(const QString &)> &value) override;
    qint64 runInsert(const QString &table, const QString &keyColumn, const QStringList &columns,
                     const std::vector<QVariant> &values) override;
    void runBegin() override;
    void runCommit() override;
    void runRollback() override;
    // A unit holds the whole database from its start: nothing more to hold.
    void runHoldKey(const QString &, qint64) override {}

private:
    // Runs a statement to its end; throws the database's refusal.
    qint64 step(const QString &sql, const std::function<QVariant(const QString &)> &value);
    void openAgainIfReadOnly();
    DbError error(int rc) const;
    struct Stmt;
    Stmt prepare(const QString &sql, const std::function<QVariant(const QString &)> &value);
    // The statement with each indexable "column LIKE :pattern" also bounded
    // to the pattern's NOCASE ranges, whose values go to `extra`.
    QString narrowLikes(const QString &sql, const std::function<QVariant(const QString &)> &value,
                        std::vector<QVariant> &extra);
    // "TABLE.COLUMN" (and "COLUMN" when unambiguous) of the text columns
    // that lead an index in NOCASE order; learned again when the schema changes.
    const QSet<QString> &nocaseColumns();

    // Lets the handle go and keeps what it was opened with.
    void closeHandle();

    QtSqlLink m_link;
    sqlite3 *m_db = nullptr;
    // What the connection was opened with; empty once it is closed on purpose.
    QMap<QString, QString> m_items;
    // Counts the openings: change marks of two openings never compare.
    int m_opening = 0;
    // Whether every table has its journal triggers: -1 until asked.
    bool journalReady();
    int m_journal = -1;
    QSet<QString> m_nocaseColumns;
    qint64 m_nocaseVersion = -1;
};

// The LIKE of the desk: case-insensitive, accent-sensitive, on any Unicode text.
bool unicodeLike(const QString &pattern, const QString &text, QChar escape = QChar());

// Where, in SQLite's NOCASE order, the texts lie that this LIKE can match
// with `pattern`: each match lies in one range [low, high) (not every text
// there matches). None when the pattern begins with a wildcard, or when
// its first letter alone stands for more than `most` beginnings.
struct TextRange {
    QString low, high;
};
std::vector<TextRange> nocaseRanges(const QString &pattern, std::size_t most = 8);

} // namespace zdb
