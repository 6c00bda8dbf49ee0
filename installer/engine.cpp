/*
 * Maps the server box's entries to the two engines and keeps the installer's connections. A
 * ConnParams set is turned into connection-string items, or read back from such a text.
 * AdoConnection adds a named Qt SQL connection from its parameters, dropping any earlier one
 * first. AdoTable reads a table over it to learn whether it has rows. Failures come back as text
 * through an error out parameter.
 */
#include "installer/engine.h"
#include "installer/serverlist.h"
#include "platform/db/connection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace morvante {

Engine engineFor(const QString &serverText)
{
    // Any entry other than the SQLite one, an empty box included, means PostgreSQL.
    return serverText == QLatin1String(kSqliteEntry) ? Engine::SQLite : Engine::PostgreSQL;
}

QString scriptFolder(Engine engine)
{
    return engine == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
}

QStringList connectionItems(const ConnParams &p)
{
    return {
        p.engine == Engine::SQLite ? QStringLiteral("Provider=SQLite;") : QStringLiteral("Provider=PostgreSQL;"),
        QStringLiteral("Persist Security Info=True;"),
        zdb::connectionItem(QStringLiteral("Data Source"), p.dataSource),
        zdb::connectionItem(QStringLiteral("User ID"), p.user),
        zdb::connectionItem(QStringLiteral("Password"), p.password),
        QStringLiteral("Use Procedure for Prepare=1;"),
        QStringLiteral("Auto Translate=True;"),
        QStringLiteral("Packet Size=4096;"),
        QStringLiteral("Use Encryption for Data=False;"),
        QStringLiteral("Tag with column collation when possible=False;"),
    };
}

bool paramsFromConnectionText(const QString &text, ConnParams *p, QString *error)
{
    const auto items = zdb::parseConnectionString(text);
    // Items are looked up by their upper-case key names.
    const QString provider = items.value(QStringLiteral("PROVIDER"));
    const auto engine = zdb::providerEngine(provider);
    // A provider that zdb does not recognise stops here, before any field of p is written.
    if (!engine) {
        *error = QStringLiteral("Provedor não reconhecido: %1").arg(provider);
        return false;
    }
    // Every engine that zdb reports other than SQLite becomes PostgreSQL.
    p->engine = *engine == zdb::Engine::SQLite ? Engine::SQLite : Engine::PostgreSQL;
    p->dataSource = items.value(QStringLiteral("DATA SOURCE"));
    p->user = items.value(QStringLiteral("USER ID"));
    p->password = items.value(QStringLiteral("PASSWORD"));
    p->catalog = items.value(QStringLiteral("INITIAL CATALOG"));
    return true;
}

AdoConnection::AdoConnection(const QString &name) : m_name(name) {}

AdoConnection::~AdoConnection()
{
    // Destruction closes, so the named connection leaves Qt's registry together with the object.
    close();
}

void AdoConnection::setParams(const ConnParams &params)
{
    m_params = params;
    m_hasParams = true;
}

void AdoConnection::close()
{
    // Nothing to do when no connection of this name was ever added.
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // The handle lives in its own scope so that it is gone before removeDatabase; Qt warns
        // when a connection still in use is removed.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool AdoConnection::isOpen() const
{
    // database(name, false) only looks the connection up, so asking never opens it.
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

bool AdoConnection::open(QString *error)
{
    // Each open starts afresh from the parameters, so a changed catalog or login takes effect.
    close();
    if (!m_hasParams) {
        *error = QStringLiteral("Nenhuma cadeia de conexão definida.");
        return false;
    }
    const bool sqlite = m_params.engine == Engine::SQLite;
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        *error = QStringLiteral("Driver %1 não disponível.").arg(driver);
        return false;
    }
    QString file;
    // Without a catalog, SQLite gets an in-memory database below; with one, dataSource must name
    // an existing file, or the open fails with that path.
    if (sqlite && !m_params.catalog.isEmpty()) {
        // The catalog named means the database itself: never make a new one here.
        file = m_params.dataSource;
        if (!QFileInfo(file).isFile()) {
            *error = QStringLiteral("Arquivo de banco de dados não encontrado: %1").arg(file);
            return false;
        }
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_name);
        if (sqlite) {
            db.setDatabaseName(file.isEmpty() ? QStringLiteral(":memory:") : file);
            // SQLite waits up to 5000 ms on a locked database before it fails.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        } else {
            const zdb::HostPort server = zdb::splitHostPort(m_params.dataSource);
            db.setHostName(server.host);
            // When splitHostPort gives no positive port, the driver's default port stays.
            if (server.port > 0)
                db.setPort(server.port);
            db.setUserName(m_params.user);
            db.setPassword(m_params.password);
            // With no catalog, the login reaches kMaintenanceDb.
            db.setDatabaseName(m_params.catalog.isEmpty() ? QString::fromLatin1(kMaintenanceDb) : m_params.catalog);
            // libpq's connect_timeout, in seconds, bounds how long an unreachable server holds the
            // wizard.
            db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        }
        ok = db.open();
        if (ok && sqlite) {
            // SQLite opens any file lazily; reading its schema proves it is a database.
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            if (!ok)
                *error = q.lastError().text();
        } else if (!ok) {
            *error = db.lastError().databaseText().trimmed();
            if (error->isEmpty())
                *error = db.lastError().text();
        }
    }
    // A failed open leaves nothing registered, so isOpen reports false and the next open starts
    // clean.
    if (!ok)
        close();
    return ok;
}

bool AdoTable::reopen(QString *error)
{
    // Reset first, so that a failed reopen never reports the rows of an earlier one.
    m_hasRows = false;
    // An open connection is reused; a closed one is opened from its parameters, and its reason is
    // returned on failure.
    if (!m_connection.isOpen() && !m_connection.open(error))
        return false;
    // The table name is the program's own, never typed by a user.
    QSqlQuery q(QSqlDatabase::database(m_connection.name(), false));
    if (!q.exec(QStringLiteral("SELECT * FROM ") + m_table)) {
        *error = q.lastError().text();
        return false;
    }
    // Only the first row is fetched: next() tells whether any row exists.
    m_hasRows = q.next();
    return true;
}

} // namespace morvante
