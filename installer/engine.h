#pragma once
// The two database engines the installer can prepare: a PostgreSQL server
// named "host[:port]" and the embedded SQLite engine, whose database is a file.
#include <QString>
#include <QStringList>

namespace morvante {

enum class Engine { PostgreSQL, SQLite };

inline constexpr const char *kCatalog = "ZUVEDEDU";
inline constexpr const char *kSqliteFileName = "ZUVEDEDU.db";
inline constexpr const char *kConnectionFileName = "ZELMORAcfg.txt";

// The engine chosen by an entry of the server box.
Engine engineFor(const QString &serverText);

// Folder under DATA/ that holds an engine's table script.
QString scriptFolder(Engine engine);

struct ConnParams {
    Engine engine = Engine::PostgreSQL;
    QString dataSource; // host[:port], or the SQLite database file
    QString user;
    QString password;
    QString catalog;    // empty: the login's default database
};

// The ten items of the connection string, each ending with ";", in file
// order; the engine's provider first. The eleventh line of the connection
// file, the catalog, is added by the caller.
QStringList connectionItems(const ConnParams &params);

// The parameters a connection text gives, read as the desk reads them; false
// with the reason when it names no engine the installer knows.
bool paramsFromConnectionText(const QString &text, ConnParams *params, QString *error);

// A connection of the installer, made again from its parameters at each open.
class AdoConnection {
public:
    explicit AdoConnection(const QString &name);
    ~AdoConnection();
    AdoConnection(const AdoConnection &) = delete;
    AdoConnection &operator=(const AdoConnection &) = delete;

    void setParams(const ConnParams &params);
    bool hasParams() const { return m_hasParams; }
    const ConnParams &params() const { return m_params; }
    void setCatalog(const QString &catalog) { m_params.catalog = catalog; }

    // Opens with the parameters; on failure returns false with the reason.
    bool open(QString *error);
    void close();
    bool isOpen() const;
    QString name() const { return m_name; }

private:
    QString m_name;
    ConnParams m_params;
    bool m_hasParams = false;
};

// A table read whole over a connection, opened again at each use; opening it
// opens its connection when that is closed.
class AdoTable {
public:
    AdoTable(AdoConnection &connection, const QString &table) : m_connection(connection), m_table(table) {}
    // Closes and reopens the table; false when it cannot be read.
    bool reopen(QString *error);
    // Whether the last reopen found at least one row.
    bool hasRows() const { return m_hasRows; }

private:
    AdoConnection &m_connection;
    QString m_table;
    bool m_hasRows = false;
};

// The PostgreSQL maintenance database that a login without a named database
// reaches (the default of a user's own name often does not exist).
inline constexpr const char *kMaintenanceDb = "postgres";

} // namespace morvante
