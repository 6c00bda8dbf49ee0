#pragma once
// The Qt SQL connection a driver takes its engine's own handle from. Each is
// registered with Qt under a name of its own, so that any number of drivers
// live side by side, and is closed and given back to Qt as one.
#include <QString>
#include <functional>
#include <initializer_list>

class QSqlDatabase;

namespace zdb {

class QtSqlLink {
public:
    QtSqlLink() = default;
    QtSqlLink(const QtSqlLink &) = delete;
    QtSqlLink &operator=(const QtSqlLink &) = delete;
    ~QtSqlLink() { close(); }

    // Opens a connection of Qt's driver `qtDriver` (QSQLITE, QPSQL) that
    // `setUp` has told where and how to connect, closing any it held. Gives
    // the engine's handle when Qt names its type as one of `handleTypes`, null
    // otherwise (the connection stays open until close()). Throws a
    // connection DbError with Qt's message when it does not open.
    void *open(const QString &qtDriver, const std::function<void(QSqlDatabase &)> &setUp,
               std::initializer_list<const char *> handleTypes);
    void close();

private:
    QString m_name;
};

} // namespace zdb
