#pragma once
// One driver per database engine: it holds everything that differs between
// them (how to connect, how rows are read, placeholders, LIKE, errors).
#include "platform/db/dberror.h"
#include "platform/db/rowset.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>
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
    // Runs a statement that returns no rows; gives the rows affected.
    virtual qint64 execute(const QString &sql, const std::function<QVariant(const QString &)> &value) = 0;
    // Inserts and gives the key the database made for keyColumn.
    virtual qint64 insert(const QString &table, const QString &keyColumn, const QStringList &columns,
                          const std::vector<QVariant> &values) = 0;

    // The columns a statement would give, without running it.
    virtual std::vector<ColumnOrigin> describe(const QString &sql) = 0;

    // The statement text as this engine wants it (LIKE rule ...).
    virtual QString dialect(const QString &sql) const = 0;
};

std::unique_ptr<Driver> makeDriver(const QString &provider);

} // namespace zdb
