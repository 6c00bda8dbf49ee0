#include "platform/db/connection.h"
#include "platform/db/postgresdriver.h"
#include "platform/db/sqlitedriver.h"

namespace zdb {

QMap<QString, QString> parseConnectionString(const QString &text)
{
    QMap<QString, QString> items;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        int eq = text.indexOf(QLatin1Char('='), i);
        int semi = text.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // An item without "=": skipped, as ADO skips nothing useful here.
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        int j = eq + 1;
        while (j < n && text[j] == QLatin1Char(' '))
            ++j;
        QString value;
        if (j < n && text[j] == QLatin1Char('"')) {
            ++j;
            while (j < n) {
                if (text[j] == QLatin1Char('"')) {
                    if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            const int end = text.indexOf(QLatin1Char(';'), j);
            i = end < 0 ? n : end + 1;
        } else {
            const int end = text.indexOf(QLatin1Char(';'), j);
            value = text.mid(j, (end < 0 ? n : end) - j).trimmed();
            i = end < 0 ? n : end + 1;
        }
        if (!key.isEmpty())
            items.insert(key, value);
    }
    return items;
}

QString quoteConnectionValue(const QString &value)
{
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && value.trimmed() == value)
        return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

qint64 Driver::execute(const QString &sql, const std::function<QVariant(const QString &)> &value,
                      const QString &table, const QVariant &key)
{
    const qint64 n = runWrite(sql, value);
    m_changes.push_back({table.toUpper(), key});
    return n;
}

qint64 Driver::insert(const QString &table, const QString &keyColumn, const QStringList &columns,
                      const std::vector<QVariant> &values)
{
    const qint64 key = runInsert(table, keyColumn, columns, values);
    m_changes.push_back({table.toUpper(), QVariant::fromValue(key)});
    return key;
}

QString Driver::insertText(const QString &table, const QStringList &columns)
{
    QString sql = QStringLiteral("INSERT INTO ") + table;
    if (columns.isEmpty())
        return sql + QLatin1String(" DEFAULT VALUES");
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral(":p%1").arg(i);
    return sql + QLatin1String(" (") + columns.join(QLatin1String(", ")) + QLatin1String(") VALUES (") +
           marks.join(QLatin1String(", ")) + QLatin1Char(')');
}

std::unique_ptr<Driver> makeDriver(const QString &provider)
{
    const QString p = provider.trimmed().toUpper();
    if (p.startsWith(QLatin1String("SQLITE")))
        return std::make_unique<SqliteDriver>();
    if (p.startsWith(QLatin1String("POSTGRES")) || p == QLatin1String("PSQL") || p == QLatin1String("PGSQL"))
        return std::make_unique<PostgresDriver>();
    return nullptr;
}

Connection::Connection(QObject *parent) : QObject(parent) {}
Connection::~Connection() = default;

void Connection::setConnectionString(const QString &text)
{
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
    open();
    return *m_driver;
}

Engine Connection::engine() const
{
    if (m_driver)
        return m_driver->engine();
    const auto d = makeDriver(parseConnectionString(m_text).value(QStringLiteral("PROVIDER")));
    return d && d->engine() == Engine::PostgreSQL ? Engine::PostgreSQL : Engine::SQLite;
}

} // namespace zdb
