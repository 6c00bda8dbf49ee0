// Page 2: making the database in the chosen folder. On PostgreSQL the folder
// becomes the location of a tablespace that holds the database; on SQLite the
// database is a new file in it.
#include "installer/uprincipal.h"
#include "platform/ui/messagebox.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace morvante;

namespace {

const QString kServerConnection = QStringLiteral("MORVANTE_server");

// The server's reason as one log line.
QString reasonOf(const QSqlError &e)
{
    const QString text = e.databaseText().simplified();
    return text.isEmpty() ? e.text().simplified() : text;
}

QString queryError(const QSqlQuery &q)
{
    return reasonOf(q.lastError());
}

// A value of the user's run through the server's own quoting, so that a
// folder name can never change the statement around it.
bool formatStatement(QSqlDatabase &db, const QString &format, const QStringList &values, QString *statement,
                     QString *error)
{
    QSqlQuery q(db);
    q.prepare(format);
    for (const QString &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        *error = queryError(q);
        return false;
    }
    *statement = q.value(0).toString();
    return true;
}

// Makes the database on the server; returns false with the server's reason.
bool createOnServer(QSqlDatabase &db, const QString &folder, QString *error)
{
    if (!db.isOpen()) {
        *error = reasonOf(db.lastError());
        if (error->isEmpty())
            *error = QStringLiteral("Sem conexão com o servidor.");
        return false;
    }
    // A second run in the same folder finds its tablespace again, so that
    // what it reports is about the database itself.
    QString tablespace;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT spcname FROM pg_tablespace "
                                 "WHERE pg_tablespace_location(oid) = ? AND spcname <> 'pg_global'"));
        q.addBindValue(folder);
        if (q.exec() && q.next())
            tablespace = q.value(0).toString();
    }
    QString statement;
    if (tablespace.isEmpty()) {
        tablespace = QLatin1String(kCatalog);
        if (!formatStatement(db, QStringLiteral("SELECT format('CREATE TABLESPACE %I LOCATION %L', ?::text, ?::text)"),
                             {tablespace, folder}, &statement, error))
            return false;
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            *error = queryError(q);
            return false;
        }
    }
    if (!formatStatement(db,
                         QStringLiteral("SELECT format('CREATE DATABASE %I TABLESPACE %I ENCODING ''UTF8'' "
                                        "TEMPLATE template0', ?::text, ?::text)"),
                         {QLatin1String(kCatalog), tablespace}, &statement, error))
        return false;
    QSqlQuery q(db);
    if (!q.exec(statement)) {
        *error = queryError(q);
        return false;
    }
    return true;
}

// Makes a new, empty database file; an existing file is never touched.
bool createFile(const QString &path, QString *error)
{
    QFile file(path);
    if (file.exists()) {
        *error = QStringLiteral("O arquivo \"%1\" já existe.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    file.close();
    return true;
}

} // namespace

void TFrmCriaBanco::Button1Click()
{
    TWaitCursor wait(Button1);
    Memo2->clear();
    auto log = [this](const QString &line) { Memo2->appendPlainText(line); };

    const QString server = ComboBox1->currentText();
    const Engine engine = engineFor(server);
    const QString driver = engine == Engine::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");

    log(QStringLiteral("Criando Objeto OLE SQLDMO.SQLServer"));
    const bool haveDriver = QSqlDatabase::isDriverAvailable(driver);
    if (!haveDriver)
        log(QStringLiteral("Por Favor instale o Microsoft SQL Server 2005 Express primeiro.\nErro: ") +
            QStringLiteral("driver %1 não disponível.").arg(driver));
    log(QStringLiteral("Server Name: ") + server);
    if (!haveDriver) {
        // Nothing can go on without the engine's driver.
        zui::showErrorBox(QStringLiteral("Driver %1 não disponível.").arg(driver));
        return;
    }

    log(QStringLiteral("Conectando no SQL Server 2005 Express"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, kServerConnection);
        if (engine == Engine::PostgreSQL) {
            QString host;
            int port = -1;
            splitDataSource(server, &host, &port);
            db.setHostName(host);
            if (port > 0)
                db.setPort(port);
            db.setUserName(Edit1->text());
            db.setPassword(Edit2->text());
            db.setDatabaseName(QLatin1String(kMaintenanceDb));
            db.setConnectOptions(QStringLiteral("connect_timeout=10"));
            if (db.open()) {
                log(QStringLiteral("Conectado com o Microsoft SQL Server 2005 Express '%1'.").arg(server));
            } else {
                const QString reason = reasonOf(db.lastError());
                log(QStringLiteral("Falha na conexão ao Banco de dados volte a tela Anterior e corrija a "
                                   "configuração de conexão!\nErro: ") + reason);
            }
        } else {
            log(QStringLiteral("Conectado com o Microsoft SQL Server 2005 Express '%1'.").arg(server));
        }

        log(QStringLiteral("Criando variáveis do Database ZUVEDEDU"));
        const QString folder = DirectoryEdit1->text();
        log(QStringLiteral("Criado variáveis do Database ZUVEDEDU com sucesso!"));
        log(QStringLiteral("Criando Database ZUVEDEDU"));
        QString error;
        const bool created = engine == Engine::PostgreSQL ? createOnServer(db, folder, &error)
                                                          : createFile(sqliteDatabaseFile(), &error);
        if (!created)
            log(QStringLiteral("Falha na Criação: ") + error);
        db.close();
    }
    QSqlDatabase::removeDatabase(kServerConnection);
    enableStep(Button13);
}
