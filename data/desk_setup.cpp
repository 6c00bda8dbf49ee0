// Fills in the files a fresh desk needs that hold paths: the settings file
// with its row's photo folder and main picture, and the connection file of a
// SQLite desk. Paths come in as arguments and go out as bound values and
// through the connection file's own writer, so no character of a folder name
// can change what is written.
//
//   desk_setup settings-file <settings file> <script> <photo folder> <main picture>
//   desk_setup connection-file <connection file> <database file>
#include "platform/db/connectionstring.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <sqlite3.h>

namespace {

int fail(const QString &why)
{
    QTextStream(stderr) << "desk_setup: " << why << '\n';
    return 1;
}

int settings(const QString &file, const QString &photos, const QString &picture)
{
    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("settings"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READWRITE"));
        if (!db.open())
            return fail(db.lastError().text());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE dbCFG SET LOCAL_FOTO = ?, LOCAL_PRINCIPAL = ? WHERE ID_CFG = 1"));
        q.addBindValue(photos);
        q.addBindValue(picture);
        if (!q.exec())
            rc = fail(q.lastError().text());
        else if (q.numRowsAffected() != 1)
            rc = fail(QStringLiteral("%1 has no settings row 1").arg(file));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("settings"));
    return rc;
}

// The settings file made from its script, its paths filled in, when there is
// none yet: a site's own settings are never replaced. It appears whole or
// not at all, so a failed run leaves nothing the desk would take for it.
int settingsFile(const QString &file, const QString &script, const QString &photos, const QString &picture)
{
    if (QFile::exists(file))
        return 0;
    QFile in(script);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(script, in.errorString()));
    const QByteArray sql = in.readAll();
    const QString tmp = file + QStringLiteral(".tmp");
    for (const QString &stale : {tmp, tmp + QStringLiteral("-wal"), tmp + QStringLiteral("-shm")})
        QFile::remove(stale);
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(tmp).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char *message = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
    const QString why = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        QFile::remove(tmp);
        return fail(QStringLiteral("%1: %2").arg(tmp, why));
    }
    if (const int filled = settings(tmp, photos, picture); filled != 0) {
        QFile::remove(tmp);
        return filled;
    }
    if (!QFile::rename(tmp, file)) {
        QFile::remove(tmp);
        return fail(QStringLiteral("%1 cannot be made").arg(file));
    }
    return 0;
}

int connectionFile(const QString &file, const QString &database)
{
    QString error;
    const QStringList lines{QStringLiteral("Provider=SQLite;"), zdb::connectionItem(QStringLiteral("Data Source"), database)};
    return zdb::writeConnectionFile(file, lines, &error) ? 0 : fail(error);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 5 && args[0] == QLatin1String("settings-file"))
        return settingsFile(args[1], args[2], args[3], args[4]);
    if (args.size() == 3 && args[0] == QLatin1String("connection-file"))
        return connectionFile(args[1], args[2]);
    return fail(QStringLiteral("usage: desk_setup settings-file FILE SCRIPT PHOTO_FOLDER MAIN_PICTURE | "
                               "connection-file FILE DATABASE_FILE"));
}
