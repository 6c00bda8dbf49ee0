#pragma once
#include "platform/db/driver.h"
#include "platform/db/qtsqllink.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QPair>
#include <memory>
#include <unordered_set>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace zdb {

// How long a statement waits for the server to answer before it is given up
// and the connection dropped, in seconds. The environment variable
// ZELMORA_DB_ANSWER_SECONDS may set it shorter, never beyond 30.
int serverAnswerSeconds();
// How long the server lets one statement of the desk run before it ends the
// statement itself, in seconds: long enough for a report over years. The
// environment variable ZELMORA_DB_STATEMENT_SECONDS may set it shorter.
int serverStatementSeconds();
// How long a statement waits for rows another session holds before it is
// refused as busy, in milliseconds: well under serverAnswerSeconds(), so
// that a held row is said as busy, never taken for a silent server.
int rowLockWaitMilliseconds();
// How long a session of a desk that went silent (its network cut in the
// middle of a unit of writes) may go on holding rows before the server ends
// it, in seconds. The environment variable ZELMORA_DB_HOLD_SECONDS may set
// it shorter, never beyond 60.
int silentDeskHoldSeconds();

class PostgresDriver : public Driver {
public:
    PostgresDriver();
    ~PostgresDriver() override;
    Engine engine() const override { return Engine::PostgreSQL; }
    void open(const QMap<QString, QString> &items) override;
    void close() override;
    bool isOpen() const override { return m_conn != nullptr; }
    RowSet select(const QString &sql, const std::function<QVariant(const QString &)> &value) override;
    QByteArray changeMark() override;
    bool textSortsByCodePoint() override;
    bool foreignChangesBetween(const QByteArray &from, const QByteArray &to) override;
    std::optional<std::vector<Change>> foreignChanges(const QByteArray &from, const QByteArray &to) override;
    void prepareJournal() override;
    std::vector<ColumnOrigin> describe(const QString &sql) override;
    // Every LIKE of the desk ignores letter case.
    QString dialect(const QString &sql) const override;

    PGconn *handle() const { return m_conn; }

protected:
    qint64 runWrite(const QString &sql, const std::function<QVariant(const QString &)> &value) override;
    qint64 runInsert(const QString &table, const QString &keyColumn, const QStringList &columns,
                     const std::vector<QVariant> &values) override;
    void runBegin() override;
    void runCommit() override;
    void runRollback() override;
    void runHoldKey(const QString &name, qint64 key) override;

private:
    // The id of the transaction a write ran in, kept to tell our commits from other desks'.
    void noteOwnTransaction();
    int m_codePointOrder = -1; // unknown until asked
    qint64 runStatement(const QString &sql, const std::function<QVariant(const QString &)> &value);
    void simple(const char *sql);
    // Waits until the server's answer can be taken without blocking; a
    // server silent past serverAnswerSeconds() that is not seen working on
    // the statement has its connection dropped and a NoAnswer error is thrown.
    void awaitAnswer();
    // The same wait; false instead of the error.
    // mayWork: a server seen working on the statement is waited for.
    bool answerCame(bool mayWork);
    // Makes the rest of the action fail at once with `text`, until the desk
    // goes back to its event loop.
    void holdOffUntilIdle(const QString &text);
    // What the server says of this desk's session, asked on a connection of
    // its own: working on the statement, done with it (its answer lost on
    // the way), or nothing at all.
    enum class Session { Working, AnswerLost, Unreachable };
    Session askAboutSession();
    // Ends the connection on this side; the next statement connects again.
    void dropConnection();
    [[noreturn]] void giveUp();
    // Sends COMMIT and learns whether it committed, also when its answer
    // does not come or the connection drops under it.
    void commitTransaction();
    enum class Outcome { Committed, RolledBack, Unknown };
    Outcome learnOutcome();
    // What PQexec, PQprepare and PQdescribePrepared give, waited for as above.
    PGresult *takeResult();
    PGresult *exec(const char *sql);
    // The next result of the statement sent, waited for as above.
    PGresult *nextResult();
    // Lets a command's result go; throws the server's error when it failed.
    void commandDone(PGresult *res) const;
    // A connection the server dropped (a restart) is made again before the
    // next statement; the statement that met the drop has already failed
    // with the server's message.
    void reconnectIfLost();
    void setUpSession();
    // The session's bounds on waiting for rows and on holding them.
    void setUpSessionBounds();
    std::unordered_set<quint64> m_ownXids;
    // Whether every table has its journal triggers: -1 until asked.
    bool journalReady();
    int m_journal = -1;
    // The transaction the writes since BEGIN ran in (0: none yet), and the
    // server process of the session: what a commit whose answer is lost is
    // looked up by.
    quint64 m_xid = 0;
    int m_backendPid = 0;
    DbError error(const PGresult *res) const;
    void send(const QString &sql, const std::function<QVariant(const QString &)> &value, bool singleRow);

    // Set when a statement was given up, until the desk goes back to its
    // event loop: the rest of the action that met the silent server fails at
    // once rather than connecting again and waiting once more.
    std::shared_ptr<bool> m_givenUp = std::make_shared<bool>(false);
    QString m_givenUpText;
    // The last connection made again that failed, and when to try again.
    QString m_unreachableText;
    QDeadlineTimer m_tryAgainAt;

    QHash<QPair<quint32, int>, QPair<QString, QString>> m_origins;
    QtSqlLink m_link;
    PGconn *m_conn = nullptr;
};

} // namespace zdb
