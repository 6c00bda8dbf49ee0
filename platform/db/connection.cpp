/*
 * Chooses a database driver from the PROVIDER item of a connection string and keeps it in a
 * Connection that opens on demand. Driver tracks one unit of writes: begin opens it, and commit or
 * rollback close it. A failure inside the unit marks it rolled back, so the later commit throws
 * instead of committing. Every write made through execute or insert also records its upper-cased
 * table and key in a change list.
 */
#include "platform/db/connection.h"
#include "platform/db/postgresdriver.h"
#include "platform/db/sqlitedriver.h"

#include <utility>

namespace zdb {

qint64 Driver::execute(const QString &sql, const std::function<QVariant(const QString &)> &value,
                      const QString &table, const QVariant &key)
{
    const qint64 n = runWrite(sql, value);
    // The change is recorded only after runWrite returns, so a write that throws leaves no entry.
    m_changes.push_back({table.toUpper(), key});
    return n;
}

qint64 Driver::insert(const QString &table, const QString &keyColumn, const QStringList &columns,
                      const std::vector<QVariant> &values)
{
    const qint64 key = runInsert(table, keyColumn, columns, values);
    // The recorded key is the one runInsert returns for the new row.
    m_changes.push_back({table.toUpper(), QVariant::fromValue(key)});
    return key;
}

void Driver::begin()
{
    if (m_unit == Unit::Open)
        throw DbError(QStringLiteral("a unit of writes is already open"));
    runBegin();
    m_unit = Unit::Open;
}

void Driver::commit()
{
    // The state is reset to None before it is tested, so the unit is closed whether commit
    // succeeds or throws, and a commit after abandonUnit or unitLost throws.
    if (std::exchange(m_unit, Unit::None) != Unit::Open)
        throw DbError(QStringLiteral("the unit of writes was rolled back"));
    try {
        runCommit();
    } catch (...) {
        // A failed commit is rolled back before the error is passed on, so no unit is left half
        // open.
        runRollback();
        throw;
    }
}

void Driver::rollback()
{
    if (std::exchange(m_unit, Unit::None) == Unit::Open)
        runRollback();
}

void Driver::holdKey(const QString &name, qint64 key)
{
    if (m_unit != Unit::Open)
        throw DbError(QStringLiteral("a key is held inside a unit of writes only"));
    try {
        runHoldKey(name, key);
    } catch (...) {
        // A key that cannot be held abandons the whole unit, and its later commit then throws.
        abandonUnit();
        throw;
    }
}

void Driver::abandonUnit()
{
    if (m_unit != Unit::Open)
        return;
    m_unit = Unit::RolledBack;
    runRollback();
}

void Driver::unitLost()
{
    // Unlike abandonUnit, this only marks the unit as lost and calls no runRollback.
    if (m_unit == Unit::Open)
        m_unit = Unit::RolledBack;
}

QString Driver::insertText(const QString &table, const QStringList &columns)
{
    QString sql = QStringLiteral("INSERT INTO ") + table;
    // Without columns every value is a default. With table T and columns A and B the text is
    // "INSERT INTO T (A, B) VALUES (:p0, :p1)".
    if (columns.isEmpty())
        return sql + QLatin1String(" DEFAULT VALUES");
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral(":p%1").arg(i);
    return sql + QLatin1String(" (") + columns.join(QLatin1String(", ")) + QLatin1String(") VALUES (") +
           marks.join(QLatin1String(", ")) + QLatin1Char(')');
}

std::optional<Engine> providerEngine(const QString &provider)
{
    // The match ignores case and surrounding blanks. " sqlite3 " and "PostgreSQL" are recognised,
    // while "PG" is not.
    const QString p = provider.trimmed().toUpper();
    if (p.startsWith(QLatin1String("SQLITE")))
        return Engine::SQLite;
    if (p.startsWith(QLatin1String("POSTGRES")) || p == QLatin1String("PSQL") || p == QLatin1String("PGSQL"))
        return Engine::PostgreSQL;
    return std::nullopt;
}

std::unique_ptr<Driver> makeDriver(const QString &provider)
{
    const auto engine = providerEngine(provider);
    if (!engine)
        return nullptr;
    if (*engine == Engine::SQLite)
        return std::make_unique<SqliteDriver>();
    return std::make_unique<PostgresDriver>();
}

Connection::Connection(QObject *parent) : QObject(parent) {}
Connection::~Connection() = default;

void Connection::setConnectionString(const QString &text)
{
    // Changing the text closes any open driver, so the next open() reads the new text.
    close();
    m_text = text;
}

void Connection::open()
{
    if (isOpen())
        return;
    const auto items = parseConnectionString(m_text);
    const QString provider = items.value(QStringLiteral("PROVIDER"));
    m_driver = makeDriver(provider);
    if (!m_driver) {
        if (provider.isEmpty())
            throw DbError(QStringLiteral("Provedor não especificado na cadeia de conexão."), DbError::Kind::Connection);
        throw DbError(QStringLiteral("Provedor não reconhecido: %1").arg(provider), DbError::Kind::Connection);
    }
    try {
        m_driver->open(items);
    } catch (...) {
        // The driver that failed to open is dropped rather than kept half open.
        m_driver.reset();
        throw;
    }
}

void Connection::close()
{
    if (m_driver)
        m_driver->close();
    m_driver.reset();
}

Driver &Connection::driver()
{
    // The first call opens the connection and can throw the errors open() throws.
    open();
    return *m_driver;
}

Engine Connection::engine() const
{
    if (m_driver)
        return m_driver->engine();
    // Before opening, the engine is read from the text, and SQLite is assumed when the provider is
    // missing or unknown.
    return providerEngine(parseConnectionString(m_text).value(QStringLiteral("PROVIDER"))).value_or(Engine::SQLite);
}

} // namespace zdb
