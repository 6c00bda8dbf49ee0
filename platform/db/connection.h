#pragma once
// A database connection made from an ADO-style connection string
// ("Key=Value;" items). Provider=SQLite or Provider=PostgreSQL chooses the
// driver; items that do not apply to that engine are accepted and ignored.
#include "platform/db/connectionstring.h"
#include "platform/db/driver.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace zdb {

// The engine a connection string's Provider names; none for an unknown one.
std::optional<Engine> providerEngine(const QString &provider);

class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    void setConnectionString(const QString &text);
    QString connectionString() const { return m_text; }
    bool loginPrompt = false;

    void open();  // throws DbError
    void close();
    bool isOpen() const { return m_driver && m_driver->isOpen(); }
    // Opens on first use, as a dataset's open does.
    Driver &driver();
    Engine engine() const;

private:
    QString m_text;
    std::unique_ptr<Driver> m_driver;
};

} // namespace zdb
