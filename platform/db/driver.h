#pragma once
// One driver per database engine: it holds everything that differs between
// them (how to connect, how rows are read, placeholders, LIKE, errors).
#include "platform/db/dberror.h"
#include "platform/db/rowset.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace zdb {

enum class Engine { SQLite, PostgreSQL };

struct BoundStatement {
    QString sql;                  // with ":Name" parameters
    std::vector<QVariant> values; // one per placeholder, in text order (set by the caller)
};

// Where a result column comes from: its table and column, empty for an expression.
struct ColumnOrigin {
    QString name;
    QString table;  // upper-cased
    QString column; // upper-cased
    FieldType type = FieldType::Variant; // as a read of the statement would give it
    int size = 0; // as ColumnInfo::size
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual Engine engine() const = 0;

    // items: the connection string's items, keys upper-cased.
    virtual void open(const QMap<QString, QString> &items) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Runs a statement and returns its rows. Named parameters are resolved by
    // the caller through `value(name)`.
    virtual RowSet select(const QString &sql, const std::function<QVariant(const QString &)> &value) = 0;
    // Runs a statement that returns no rows, committed at once; gives the
    // rows affected. Naming the table and key of the row it writes lets the
    // tables read on this connection catch up without reading everything.
    qint64 execute(const QString &sql, const std::function<QVariant(const QString &)> &value,
                   const QString &table = {}, const QVariant &key = {});
    // Inserts and gives the key the database made for keyColumn.
    qint64 insert(const QString &table, const QString &keyColumn, const QStringList &columns,
                  const std::vector<QVariant> &values);

    // Writes made through this connection, in order. An empty table means the
    // write could have touched anything; an empty key, any row of the table.
    struct Change {
        QString table;
        QVariant key;
    };
    const std::vector<Change> &changes() const { return m_changes; }

    // A mark of what other connections had committed when it was taken, and
    // whether they have committed anything since (when unsure: true).
    virtual QByteArray changeMark() = 0;
    virtual bool foreignChangesBetween(const QByteArray &from, const QByteArray &to) = 0;
    // What other connections committed between two marks, told as this
    // connection's own writes are, from the change journal the database's
    // triggers write. Nothing when it cannot be told for sure (marks of two
    // openings, no journal, entries let go of since the first mark, more
    // writes than reading them back would save): then everything is read.
    virtual std::optional<std::vector<Change>> foreignChanges(const QByteArray &from, const QByteArray &to) = 0;
    // Makes the change journal where the database lacks it (made before it
    // was) and lets go of entries older than a day. Desks may start at once;
    // a login that may not make it leaves the database as it is, and without
    // a journal on every table foreignChanges() tells nothing.
    virtual void prepareJournal() = 0;

    // Whether ORDER BY puts texts in the order of their code points (what
    // the rows held can be compared by without asking the database).
    virtual bool textSortsByCodePoint() = 0;

    // The columns a statement would give, with their kinds, without running it.
    virtual std::vector<ColumnOrigin> describe(const QString &sql) = 0;

    // The statement text as this engine wants it (LIKE rule ...).
    virtual QString dialect(const QString &sql) const = 0;

    // One unit of writes, saved together or not at all: the writes between
    // begin() and commit() are committed by commit() alone. A statement
    // refused inside the unit rolls the whole unit back at once, so that
    // nothing stays held while the refusal is said; rollback() then has
    // nothing left to undo. Writes outside a unit commit one by one.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_unit == Unit::Open; }
    // Inside a unit: waits until no other session's unit holds `key` under
    // `name`, then holds it until this unit ends, so that units which read
    // something and write on what they read (a number given to one row only)
    // run one after another. The wait is bounded as a wait for rows is; a
    // refusal ends the unit.
    void holdKey(const QString &name, qint64 key);

protected:
    virtual qint64 runWrite(const QString &sql, const std::function<QVariant(const QString &)> &value) = 0;
    virtual qint64 runInsert(const QString &table, const QString &keyColumn, const QStringList &columns,
                             const std::vector<QVariant> &values) = 0;
    // "INSERT INTO table (columns) VALUES (:p0, ...)" or DEFAULT VALUES.
    static QString insertText(const QString &table, const QStringList &columns);

    virtual void runBegin() = 0;
    virtual void runCommit() = 0;
    // Never throws: what cannot be rolled back is gone with the session.
    virtual void runRollback() = 0;
    virtual void runHoldKey(const QString &name, qint64 key) = 0;
    // A statement of the unit was refused: the unit is rolled back now.
    void abandonUnit();
    // The session ended under the unit, which the database rolled back.
    void unitLost();

private:
    enum class Unit { None, Open, RolledBack };
    Unit m_unit = Unit::None;
    std::vector<Change> m_changes;
};

std::unique_ptr<Driver> makeDriver(const QString &provider);

} // namespace zdb
