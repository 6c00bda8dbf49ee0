#include "installer/engine.h"
#include "installer/serverlist.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace morvante {

Engine engineFor(const QString &serverText)
{
    return serverText == QLatin1String(kSqliteEntry) ? Engine::SQLite : Engine::PostgreSQL;
}

QString scriptFolder(Engine engine)
{
    return engine == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
}

void splitDataSource(const QString &dataSource, QString *host, int *port)
{
    *host = dataSource;
    *port = -1;
    QString portText;
    if (dataSource.startsWith(QLatin1Char('['))) {
        const qsizetype close = dataSource.indexOf(QLatin1Char(']'));
        if (close < 0)
            return;
        *host = dataSource.mid(1, close - 1);
        if (dataSource.mid(close + 1).startsWith(QLatin1Char(':')))
            portText = dataSource.mid(close + 2);
    } else {
        const qsizetype colon = dataSource.lastIndexOf(QLatin1Char(':'));
        if (colon < 0 || dataSource.count(QLatin1Char(':')) > 1)
            return;
        *host = dataSource.left(colon);
        portText = dataSource.mid(colon + 1);
    }
    bool ok = false;
    const int p = portText.toInt(&ok);
    if (ok && p > 0 && p <= 65535)
        *port = p;
}

QString connectionValue(const QString &value)
{
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && value.trimmed() == value)
        return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QStringList connectionItems(const ConnParams &p)
{
    return {
        p.engine == Engine::SQLite ? QStringLiteral("Provider=SQLite;") : QStringLiteral("Provider=PostgreSQL;"),
        QStringLiteral("Persist Security Info=True;"),
        QStringLiteral("Data Source=") + connectionValue(p.dataSource) + QLatin1Char(';'),
        QStringLiteral("User ID=") + connectionValue(p.user) + QLatin1Char(';'),
        QStringLiteral("Password=") + connectionValue(p.password) + QLatin1Char(';'),
        QStringLiteral("Use Procedure for Prepare=1;"),
        QStringLiteral("Auto Translate=True;"),
        QStringLiteral("Packet Size=4096;"),
        QStringLiteral("Use Encryption for Data=False;"),
        QStringLiteral("Tag with column collation when possible=False;"),
    };
}

AdoConnection::AdoConnection(const QString &name) : m_name(name) {}

AdoConnection::~AdoConnection()
{
    close();
}

void AdoConnection::setParams(const ConnParams &params)
{
    m_params = params;
    m_hasParams = true;
}

void AdoConnection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool AdoConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

bool AdoConnection::open(QString *error)
{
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
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        } else {
            QString host;
            int port = -1;
            splitDataSource(m_params.dataSource, &host, &port);
            db.setHostName(host);
            if (port > 0)
                db.setPort(port);
            db.setUserName(m_params.user);
            db.setPassword(m_params.password);
            db.setDatabaseName(m_params.catalog.isEmpty() ? QString::fromLatin1(kMaintenanceDb) : m_params.catalog);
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
    if (!ok)
        close();
    return ok;
}

bool AdoTable::reopen(QString *error)
{
    m_hasRows = false;
    if (!m_connection.isOpen() && !m_connection.open(error))
        return false;
    // The table name is the program's own, never typed by a user.
    QSqlQuery q(QSqlDatabase::database(m_connection.name(), false));
    if (!q.exec(QStringLiteral("SELECT * FROM ") + m_table)) {
        *error = q.lastError().text();
        return false;
    }
    m_hasRows = q.next();
    return true;
}

} // namespace morvante
