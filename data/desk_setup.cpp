// Fills in the files a fresh SQLite desk needs that hold paths: the settings
// row's photo folder and main picture, and the connection file. Paths come in
// as arguments and go out as bound values and through the connection file's
// own writer, so no character of a folder name can change what is written.
//
//   desk_setup settings <settings file> <photo folder> <main picture>
//   desk_setup connection-file <connection file> <database file>
#include "platform/db/connectionstring.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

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
    if (args.size() == 4 && args[0] == QLatin1String("settings"))
        return settings(args[1], args[2], args[3]);
    if (args.size() == 3 && args[0] == QLatin1String("connection-file"))
        return connectionFile(args[1], args[2]);
    return fail(QStringLiteral("usage: desk_setup settings FILE PHOTO_FOLDER MAIN_PICTURE | "
                               "connection-file FILE DATABASE_FILE"));
}
