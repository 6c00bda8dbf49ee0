#pragma once
#include "platform/db/driver.h"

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
    std::vector<ColumnOrigin> describe(const QString &sql) override;
    QString dialect(const QString &sql) const override { return sql; }

    sqlite3 *handle() const { return m_db; }

protected:
    qint64 runWrite(const QString &sql, const std::function<QVariant(const QString &)> &value) override;
    qint64 runInsert(const QString &table, const QString &keyColumn, const QStringList &columns,
                     const std::vector<QVariant> &values) override;

private:
    DbError error(int rc) const;
    struct Stmt;
    Stmt prepare(const QString &sql, const std::function<QVariant(const QString &)> &value);

    QString m_connName;
    sqlite3 *m_db = nullptr;
};

// The LIKE of the desk: case-insensitive, accent-sensitive, on any Unicode text.
bool unicodeLike(const QString &pattern, const QString &text, QChar escape = QChar());

} // namespace zdb
