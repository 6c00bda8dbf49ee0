// Page 2: making the database in the chosen folder. On PostgreSQL the folder
// becomes the location of a tablespace that holds the database; on SQLite the
// database is a new file in it.
#include "installer/uprincipal.h"
#include "platform/db/connectionstring.h"
#include "platform/ui/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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
    // Letter case is ignored through lower(), which follows the database's
    // LC_CTYPE: under C it folds A to Z alone, and a name typed "joão" would
    // not find "JOÃO". The database takes a UTF-8 locale of the server,
    // whatever the server's default; C.UTF-8 first, whose order is by code
    // point, as the desk's catch-up of lists needs for texts.
    QString locale;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral(
                "SELECT collctype FROM pg_collation WHERE collprovider = 'c' AND collctype = collcollate "
                "AND collencoding IN (-1, pg_char_to_encoding('UTF8')) "
                "AND (lower(collctype) LIKE '%.utf8' OR lower(collctype) LIKE '%.utf-8') "
                "ORDER BY lower(collctype) IN ('c.utf8', 'c.utf-8') DESC, lower(collctype) LIKE 'pt\\_br.%' DESC, "
                "collctype LIMIT 1"))) {
            *error = queryError(q);
            return false;
        }
        if (q.next())
            locale = q.value(0).toString();
    }
    if (locale.isEmpty()) {
        *error = QStringLiteral("o servidor não tem nenhuma localidade UTF-8 (C.UTF-8, pt_BR.UTF-8): sem ela a busca "
                                "não acharia um nome acentuado digitado em outra caixa. Instale uma no servidor e "
                                "crie o banco novamente.");
        return false;
    }
    if (!formatStatement(db,
                         QStringLiteral("SELECT format('CREATE DATABASE %I TABLESPACE %I ENCODING ''UTF8'' "
                                        "LC_COLLATE %L LC_CTYPE %L TEMPLATE template0', ?::text, ?::text, ?::text, "
                                        "?::text)"),
                         {QLatin1String(kCatalog), tablespace, locale, locale}, &statement, error))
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

// Owner (uid, gid) of a path; false when it cannot be read.
bool ownerOf(const QString &path, uid_t *uid, gid_t *gid)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *uid = st.st_uid;
    *gid = st.st_gid;
    return true;
}

// Makes a missing database folder for the user who must own it: the server's
// system user, or the desk's user for an embedded database. Only root can
// make a folder for another user; anyone else leaves a foreign owner's folder
// alone, and the server then says why it cannot use it.
bool prepareFolder(const QString &folder, const QString &ownerSource, QString *error)
{
    if (QFileInfo(folder).isDir())
        return true;
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    const bool known = ownerOf(ownerSource, &uid, &gid);
    const bool root = ::geteuid() == 0;
    if (known && !root && uid != ::geteuid())
        return true;
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QByteArray path = QFile::encodeName(folder);
    if (::chmod(path.constData(), 0700) != 0 || (root && known && ::chown(path.constData(), uid, gid) != 0)) {
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

// A file made by root for the desk belongs to the owner of its folder.
void giveToFolderOwner(const QString &file)
{
    uid_t uid;
    gid_t gid;
    if (::geteuid() == 0 && ownerOf(QFileInfo(file).absolutePath(), &uid, &gid))
        (void)::chown(QFile::encodeName(file).constData(), uid, gid);
}

} // namespace

void TFrmCriaBanco::pointConnectionFileAt(const QString &databaseFile)
{
    // The folder is chosen on this page, after the file was saved on the
    // first: its data source follows the database actually made.
    const QString item = zdb::connectionItem(QStringLiteral("Data Source"), databaseFile);
    QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    bool changed = false;
    for (QString &line : lines) {
        if (line.trimmed().startsWith(QLatin1String("Data Source="), Qt::CaseInsensitive) && line != item) {
            line = item;
            changed = true;
        }
    }
    if (!changed)
        return;
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    const QString path = connectionFilePath();
    QString reason;
    if (QFileInfo(path).isFile() && !zdb::writeConnectionFile(path, lines, &reason))
        zui::showErrorBox(reason);
}

void TFrmCriaBanco::Button1Click()
{
    TWaitCursor wait(Button1);
    Memo2->clear();
    auto log = [this](const QString &line) { Memo2->appendPlainText(line); };

    const QString server = ComboBox1->currentText();
    const Engine engine = engineFor(server);
    const QString driver = engine == Engine::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");

    // A PostgreSQL server is named as what it is; the embedded engine keeps
    // the wizard's first words.
    const bool postgres = engine == Engine::PostgreSQL;
    const QString product = postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("Microsoft SQL Server 2005 Express");
    log(postgres ? QStringLiteral("Carregando o driver do PostgreSQL") : QStringLiteral("Criando Objeto OLE SQLDMO.SQLServer"));
    const bool haveDriver = QSqlDatabase::isDriverAvailable(driver);
    if (!haveDriver)
        log(QStringLiteral("Por Favor instale o %1 primeiro.\nErro: ").arg(product) +
            QStringLiteral("driver %1 não disponível.").arg(driver));
    log(QStringLiteral("Server Name: ") + server);
    if (!haveDriver) {
        // Nothing can go on without the engine's driver.
        zui::showErrorBox(QStringLiteral("Driver %1 não disponível.").arg(driver));
        return;
    }

    log(postgres ? QStringLiteral("Conectando no PostgreSQL") : QStringLiteral("Conectando no SQL Server 2005 Express"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, kServerConnection);
        if (postgres) {
            const zdb::HostPort hp = zdb::splitHostPort(server);
            db.setHostName(hp.host);
            if (hp.port > 0)
                db.setPort(hp.port);
            db.setUserName(Edit1->text());
            db.setPassword(Edit2->text());
            db.setDatabaseName(QLatin1String(kMaintenanceDb));
            db.setConnectOptions(QStringLiteral("connect_timeout=10"));
            if (db.open()) {
                log(QStringLiteral("Conectado com o %1 '%2'.").arg(product, server));
            } else {
                const QString reason = reasonOf(db.lastError());
                log(QStringLiteral("Falha na conexão ao Banco de dados volte a tela Anterior e corrija a "
                                   "configuração de conexão!\nErro: ") + reason);
            }
        } else {
            log(QStringLiteral("Conectado com o %1 '%2'.").arg(product, server));
        }

        log(QStringLiteral("Criando variáveis do Database ZUVEDEDU"));
        const QString folder = DirectoryEdit1->text();
        log(QStringLiteral("Criado variáveis do Database ZUVEDEDU com sucesso!"));
        log(QStringLiteral("Criando Database ZUVEDEDU"));
        QString error;
        const QString owner = engine == Engine::PostgreSQL ? SQLPath : ZodazadePath;
        bool created = prepareFolder(folder, owner, &error);
        if (created && engine == Engine::PostgreSQL) {
            created = createOnServer(db, folder, &error);
        } else if (created) {
            created = createFile(sqliteDatabaseFile(), &error);
            if (created) {
                giveToFolderOwner(sqliteDatabaseFile());
                pointConnectionFileAt(sqliteDatabaseFile());
            }
        }
        if (!created)
            log(QStringLiteral("Falha na Criação: ") + error);
        db.close();
    }
    QSqlDatabase::removeDatabase(kServerConnection);
    enableStep(Button13);
}
