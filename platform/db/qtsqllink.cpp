/*
 * Opens a Qt SQL connection under a new unique name and gives back the engine's own handle when Qt
 * names its type as one asked for; close() lets go of every copy before removing the name from Qt.
 */
#include "platform/db/qtsqllink.h"
#include "platform/db/dberror.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>
#include <QVariant>

namespace zdb {

void *QtSqlLink::open(const QString &qtDriver, const std::function<void(QSqlDatabase &)> &setUp,
                      std::initializer_list<const char *> handleTypes)
{
    close();
    const QString name =
        QStringLiteral("zdb-%1-%2").arg(qtDriver.toLower(), QUuid::createUuid().toString(QUuid::WithoutBraces));
    QSqlDatabase db = QSqlDatabase::addDatabase(qtDriver, name);
    setUp(db);
    if (!db.open()) {
        const QString msg = db.lastError().text();
        // The copy is emptied before removeDatabase, so no handle to the failed connection is
        // left.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(msg, DbError::Kind::Connection);
    }
    // Kept only after a successful open, so close() after a failure does nothing.
    m_name = name;
    const QVariant h = db.driver()->handle();
    if (!h.isValid())
        return nullptr;
    // The variant holds the handle pointer itself, read out as a void pointer.
    for (const char *type : handleTypes)
        if (qstrcmp(h.typeName(), type) == 0)
            return *static_cast<void *const *>(h.data());
    return nullptr;
}

void QtSqlLink::close()
{
    if (m_name.isEmpty())
        return;
    {
        // Qt gives the connection back only once no handle to it is left.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

} // namespace zdb
