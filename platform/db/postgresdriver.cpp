#include "platform/db/postgresdriver.h"
#include "platform/db/connectionstring.h"
#include "platform/db/sqltext.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QSqlDatabase>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

namespace zdb {

namespace {

// Type oids of the server's catalogue that the desk's tables use.
FieldType typeFromOid(Oid oid)
{
    switch (oid) {
    case 16: return FieldType::Boolean;
    case 20:
    case 21:
    case 23:
    case 26: return FieldType::Integer;
    case 700:
    case 701:
    case 1700: return FieldType::Float;
    case 1082:
    case 1083:
    case 1114:
    case 1184: return FieldType::DateTime;
    case 17: return FieldType::Variant;
    default: return FieldType::Text;
    }
}

// The length a character column was declared with (varchar(n), char(n)):
// the server keeps it in the type modifier, with the 4 bytes of a value's
// header added; -1 for an unbounded text.
int sizeFromMod(Oid oid, int mod)
{
    constexpr Oid bpchar = 1042, varchar = 1043;
    return (oid == varchar || oid == bpchar) && mod > 4 ? mod - 4 : 0;
}

bool parseTimestamp(const char *s, int n, Moment &out)
{
    // "yyyy-MM-dd HH:mm:ss[.f][+tz]", "yyyy-MM-dd" or "HH:mm:ss"
    auto num = [&](int at, int len, int &v) {
        if (at + len > n)
            return false;
        v = 0;
        for (int i = 0; i < len; ++i) {
            const unsigned c = unsigned(s[at + i] - '0');
            if (c > 9)
                return false;
            v = v * 10 + int(c);
        }
        return true;
    };
    int y = 1899, mo = 12, d = 30, h = 0, mi = 0, se = 0;
    int at = 0;
    if (n >= 10 && s[4] == '-') {
        if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d))
            return false;
        at = 11;
    }
    if (at < n && !(num(at, 2, h) && num(at + 3, 2, mi) && num(at + 6, 2, se)))
        return false;
    const QDate date(y, mo, d);
    if (!date.isValid())
        return false;
    out = QDate(1899, 12, 30).daysTo(date) * 86400LL + h * 3600 + mi * 60 + se;
    return true;
}

constexpr int kAnswerSeconds = 15;
constexpr int kAnswerSecondsAtMost = 30;
// A report over every year of a large gatehouse, read whole, runs for
// minutes on a loaded server; nothing the desk asks runs longer.
constexpr int kStatementSeconds = 900;
// Asking the server about a silent session: to connect, and for the answer.
constexpr int kAskSeconds = 3;

// A short connection of its own to the desk's server, made as the desk's was,
// to ask about the desk's session while that one is silent. Nothing on it
// waits longer than its bound.
class SideConnection {
public:
    SideConnection(PGconn *like, int seconds) : m_seconds(seconds)
    {
        PQconninfoOption *options = PQconninfo(like);
        if (!options)
            return;
        std::vector<QByteArray> keys, values;
        for (const PQconninfoOption *o = options; o->keyword; ++o) {
            if (!o->val || !*o->val || qstrcmp(o->keyword, "connect_timeout") == 0)
                continue;
            keys.emplace_back(o->keyword);
            values.emplace_back(o->val);
        }
        PQconninfoFree(options);
        keys.emplace_back("connect_timeout");
        values.push_back(QByteArray::number(seconds));
        std::vector<const char *> k, v;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            k.push_back(keys[i].constData());
            v.push_back(values[i].constData());
        }
        k.push_back(nullptr);
        v.push_back(nullptr);
        m_conn = PQconnectdbParams(k.data(), v.data(), 0);
        if (PQstatus(m_conn) != CONNECTION_OK) {
            PQfinish(m_conn);
            m_conn = nullptr;
            return;
        }
        // A session that ended before it was asked to end is no news.
        PQsetNoticeProcessor(m_conn, [](void *, const char *) {}, nullptr);
    }
    ~SideConnection()
    {
        if (m_conn)
            PQfinish(m_conn);
    }
    SideConnection(const SideConnection &) = delete;
    SideConnection &operator=(const SideConnection &) = delete;

    // The first value of the answer, empty for no row or NULL; none when no
    // answer came in time or the statement failed.
    std::optional<QByteArray> ask(const QByteArray &sql)
    {
        if (!m_conn || !PQsendQuery(m_conn, sql.constData()))
            return std::nullopt;
        const QDeadlineTimer limit{std::chrono::seconds(m_seconds)};
        while (PQisBusy(m_conn)) {
            pollfd watch{PQsocket(m_conn), POLLIN, 0};
            const int ready = ::poll(&watch, 1, int(std::max<qint64>(0, limit.remainingTime())));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0 || !PQconsumeInput(m_conn)) {
                PQfinish(m_conn);
                m_conn = nullptr;
                return std::nullopt;
            }
        }
        std::optional<QByteArray> value;
        while (PGresult *r = PQgetResult(m_conn)) {
            if (PQresultStatus(r) == PGRES_TUPLES_OK)
                value = PQntuples(r) > 0 && !PQgetisnull(r, 0, 0) ? QByteArray(PQgetvalue(r, 0, 0)) : QByteArray();
            PQclear(r);
        }
        return value;
    }

private:
    PGconn *m_conn = nullptr;
    int m_seconds;
};
constexpr int kRowLockWaitMs = 4000;
constexpr int kHoldSeconds = 30;
constexpr int kHoldSecondsAtMost = 60;

} // namespace

int serverAnswerSeconds()
{
    // A desk's statements are answered in well under a second; a server
    // silent for this long has stopped, or the road to it is cut.
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("ZELMORA_DB_ANSWER_SECONDS", &ok);
    return ok && set > 0 ? std::min(set, kAnswerSecondsAtMost) : kAnswerSeconds;
}

int serverStatementSeconds()
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("ZELMORA_DB_STATEMENT_SECONDS", &ok);
    return ok && set > 0 ? std::min(set, kStatementSeconds) : kStatementSeconds;
}

int rowLockWaitMilliseconds()
{
    // A third of the answer bound at most: a row held elsewhere is met well
    // before the desk would take the silence for a server that stopped.
    return std::min(kRowLockWaitMs, serverAnswerSeconds() * 1000 / 3);
}

int silentDeskHoldSeconds()
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("ZELMORA_DB_HOLD_SECONDS", &ok);
    return ok && set > 0 ? std::min(set, kHoldSecondsAtMost) : kHoldSeconds;
}

PostgresDriver::PostgresDriver() = default;
PostgresDriver::~PostgresDriver() { close(); }

void PostgresDriver::open(const QMap<QString, QString> &items)
{
    close();
    m_journal = -1;
    m_conn = static_cast<PGconn *>(m_link.open(
        QStringLiteral("QPSQL"),
        [&items](QSqlDatabase &db) {
            const QString source = items.value(QStringLiteral("DATA SOURCE"), QStringLiteral("localhost"));
            const HostPort server = splitHostPort(source);
            db.setHostName(server.host);
            if (server.port > 0)
                db.setPort(server.port);
            db.setUserName(items.value(QStringLiteral("USER ID")));
            db.setPassword(items.value(QStringLiteral("PASSWORD")));
            db.setDatabaseName(items.value(QStringLiteral("INITIAL CATALOG")));
            // Keepalives find a peer that went away while the desk sat idle;
            // the user timeout ends a connection whose sent data nobody
            // acknowledges. Neither helps when the server's kernel answers
            // for a server process that no longer does: awaitAnswer() does.
            db.setConnectOptions(QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=5;"
                                                "keepalives_interval=2;keepalives_count=3;tcp_user_timeout=%1")
                                     .arg(serverAnswerSeconds() * 1000));
        },
        {"PGconn*", "pg_conn*"}));
    if (!m_conn) {
        close();
        throw DbError(QStringLiteral("PostgreSQL driver gave no connection handle"), DbError::Kind::Connection);
    }
    try {
        setUpSession();
    } catch (...) {
        close();
        throw;
    }
}

void PostgresDriver::setUpSession()
{
    // Every statement is sent without blocking and its answer waited for
    // with a bound (awaitAnswer).
    PQsetnonblocking(m_conn, 1);
    PGresult *r = exec("SET client_encoding TO 'UTF8'; SET DateStyle TO ISO, YMD; SET TimeZone TO 'UTC'");
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok)
        throw DbError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed(), DbError::Kind::Connection);
    m_backendPid = PQbackendPID(m_conn);
    setUpSessionBounds();
}

void PostgresDriver::setUpSessionBounds()
{
    // A row another desk holds is waited for briefly, then refused as busy
    // (55P03): the doorman saves again once it is free, on this connection.
    QStringList bounds;
    bounds << QStringLiteral("SET lock_timeout = %1").arg(rowLockWaitMilliseconds());
    // The server ends a statement that runs too long itself: a server that is
    // seen working is waited for, never beyond this.
    bounds << QStringLiteral("SET statement_timeout = %1").arg(serverStatementSeconds() * 1000);
    // A desk whose network goes silent in the middle of a unit leaves its
    // session holding that unit's rows; every other desk would wait on them
    // until the server's keepalive (hours). The server ends the session
    // itself: idle inside a unit, a peer that answers no keepalive, sent data
    // nobody acknowledges, a peer gone while a statement runs.
    const int hold = silentDeskHoldSeconds();
    bounds << QStringLiteral("SET idle_in_transaction_session_timeout = %1").arg(hold * 1000);
    bounds << QStringLiteral("SET tcp_keepalives_idle = %1").arg(std::max(1, hold / 3));
    bounds << QStringLiteral("SET tcp_keepalives_interval = %1").arg(std::max(1, hold / 6));
    bounds << QStringLiteral("SET tcp_keepalives_count = 3");
    bounds << QStringLiteral("SET tcp_user_timeout = %1").arg(hold * 1000);
    if (PQserverVersion(m_conn) >= 140000)
        bounds << QStringLiteral("SET client_connection_check_interval = %1").arg(std::max(1, hold / 3) * 1000);
    PGresult *r = exec(bounds.join(QStringLiteral("; ")).toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        const QString why = error(r).message();
        PQclear(r);
        throw DbError(why, DbError::Kind::Connection);
    }
    PQclear(r);
}

void PostgresDriver::reconnectIfLost()
{
    if (!m_conn)
        throw DbError(QStringLiteral("Conexão com o banco de dados fechada."), DbError::Kind::Connection);
    if (*m_givenUp)
        throw DbError(m_givenUpText, DbError::Kind::NoAnswer);
    if (PQstatus(m_conn) == CONNECTION_OK)
        return;
    unitLost();
    // A server that could not be reached a moment ago is not tried again at
    // once: every view that looks at its rows would wait for it in turn.
    if (!m_unreachableText.isEmpty() && !m_tryAgainAt.hasExpired())
        throw DbError(m_unreachableText, DbError::Kind::Connection);
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        m_unreachableText = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        m_tryAgainAt.setRemainingTime(std::chrono::seconds(serverAnswerSeconds()));
        throw DbError(m_unreachableText, DbError::Kind::Connection);
    }
    m_unreachableText.clear();
    setUpSession();
}

void PostgresDriver::awaitAnswer()
{
    if (!answerCame(true))
        giveUp();
}

bool PostgresDriver::answerCame(bool mayWork)
{
    const auto bound = std::chrono::seconds(serverAnswerSeconds());
    // A server seen working on the statement is waited for as long as it
    // lets a statement run, and no longer: one that keeps saying so past its
    // own bound is not working.
    const qint64 workingAtMost = (qint64(serverStatementSeconds()) + serverAnswerSeconds()) * 1000;
    QDeadlineTimer silence(bound);
    QElapsedTimer quiet;
    quiet.start();
    for (;;) {
        const int flushed = PQflush(m_conn);
        if (flushed < 0)
            return true; // the connection failed: PQgetResult says how
        // Rows already read from the socket come first: reading more for
        // every row of a large result would move the whole buffer each time.
        if (flushed == 0 && (!PQisBusy(m_conn) || !PQconsumeInput(m_conn) || !PQisBusy(m_conn)))
            return true;
        pollfd watch{PQsocket(m_conn), short(POLLIN | (flushed ? POLLOUT : 0)), 0};
        if (watch.fd < 0)
            return true;
        const int ready = ::poll(&watch, 1, int(std::max<qint64>(0, silence.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0) {
            // A long read that keeps sending rows is a server that answers.
            if (watch.revents & POLLIN) {
                silence.setRemainingTime(bound);
                quiet.restart();
            }
            if (flushed && (watch.revents & POLLIN))
                PQconsumeInput(m_conn);
            continue;
        }
        // A server computing a long statement sends nothing until it is
        // done, as a stopped one does: a connection of its own tells them
        // apart.
        if (ready == 0 && mayWork && quiet.elapsed() < workingAtMost && askAboutSession() == Session::Working) {
            silence.setRemainingTime(bound);
            continue;
        }
        return false;
    }
}

PostgresDriver::Session PostgresDriver::askAboutSession()
{
    SideConnection side(m_conn, kAskSeconds);
    const auto state = side.ask("SELECT state FROM pg_stat_activity WHERE pid = " + QByteArray::number(m_backendPid));
    if (!state)
        return Session::Unreachable;
    return *state == "active" ? Session::Working : Session::AnswerLost;
}

void PostgresDriver::dropConnection()
{
    // A stopped server process ignores a cancel request while its kernel
    // still acknowledges what is sent: only ending the connection on this
    // side frees the desk. The next statement connects again.
    ::shutdown(PQsocket(m_conn), SHUT_RDWR);
    PQconsumeInput(m_conn);
    while (PGresult *r = PQgetResult(m_conn))
        PQclear(r);
}

void PostgresDriver::holdOffUntilIdle(const QString &text)
{
    m_givenUpText = text;
    // The next action connects again; this one, which may read on quietly
    // (a grid, a probe), is not held again by a server that may still be
    // unreachable.
    if (QCoreApplication *app = QCoreApplication::instance(); app && app->thread() == QThread::currentThread()) {
        *m_givenUp = true;
        QMetaObject::invokeMethod(
            app, [flag = m_givenUp] { *flag = false; }, Qt::QueuedConnection);
    }
}

void PostgresDriver::giveUp()
{
    dropConnection();
    holdOffUntilIdle(QStringLiteral("O servidor não respondeu em %1 s; a conexão foi desfeita.").arg(serverAnswerSeconds()));
    throw DbError(m_givenUpText, DbError::Kind::NoAnswer);
}

void PostgresDriver::commitTransaction()
{
    // A commit whose answer does not come may have been made: it is never
    // taken as refused until the server has said what became of it.
    std::optional<DbError> failure;
    bool ended = false; // the commit's answer was had
    QByteArray tag;
    if (PQsendQuery(m_conn, "COMMIT")) {
        while (answerCame(false)) {
            PGresult *r = PQgetResult(m_conn);
            if (!r) {
                ended = true;
                break;
            }
            if (PQresultStatus(r) == PGRES_COMMAND_OK)
                tag = PQcmdStatus(r);
            else if (!failure)
                failure = error(r);
            PQclear(r);
        }
    } else {
        failure = error(nullptr);
    }
    const bool lost = !ended || PQstatus(m_conn) != CONNECTION_OK;
    if (!lost) {
        if (failure)
            throw *failure;
        // The server answers COMMIT of a transaction a refusal had already
        // ended with ROLLBACK, and calls it done.
        if (tag != "COMMIT")
            throw DbError(QStringLiteral("O servidor desfez a transação em vez de confirmá-la; nada foi gravado."));
        return;
    }
    dropConnection();
    switch (learnOutcome()) {
    case Outcome::Committed: return;
    case Outcome::RolledBack:
        if (failure && failure->kind() == DbError::Kind::Connection)
            throw *failure;
        throw DbError(QStringLiteral("O servidor não respondeu em %1 s; nada foi gravado.").arg(serverAnswerSeconds()),
                      DbError::Kind::NoAnswer);
    case Outcome::Unknown: break;
    }
    holdOffUntilIdle(QStringLiteral("A conexão com o servidor se perdeu enquanto ele confirmava a gravação, e o servidor "
                                    "não pôde ser consultado depois."));
    throw DbError(m_givenUpText, DbError::Kind::OutcomeUnknown);
}

PostgresDriver::Outcome PostgresDriver::learnOutcome()
{
    if (m_xid == 0)
        return Outcome::RolledBack; // nothing was written
    SideConnection side(m_conn, kAskSeconds);
    const QByteArray status = "SELECT txid_status(" + QByteArray::number(m_xid) + ")";
    const QByteArray end = "SELECT pg_terminate_backend(" + QByteArray::number(m_backendPid) + ")";
    auto answer = side.ask(status);
    // Still in progress: the old session holds it, its COMMIT not yet read
    // or still on its way. Ended, the session takes it along, unless the
    // commit is made by then.
    QDeadlineTimer settled(std::chrono::seconds(2 * kAskSeconds));
    bool ending = false;
    while (answer && *answer == "in progress" && !settled.hasExpired()) {
        if (!ending && !side.ask(end))
            return Outcome::Unknown;
        ending = true;
        QThread::msleep(50);
        answer = side.ask(status);
    }
    if (!answer)
        return Outcome::Unknown;
    if (*answer == "committed") {
        // A commit made while its session waits on (a synchronous standby
        // that does not confirm it) is made: the session is of no more use.
        if (!ending)
            side.ask(end);
        return Outcome::Committed;
    }
    return *answer == "aborted" ? Outcome::RolledBack : Outcome::Unknown;
}

PGresult *PostgresDriver::takeResult()
{
    // As PQexec: the last result, unless one failed before it.
    PGresult *kept = nullptr;
    for (;;) {
        try {
            awaitAnswer();
        } catch (...) {
            PQclear(kept);
            throw;
        }
        PGresult *r = PQgetResult(m_conn);
        if (!r)
            return kept;
        if (kept && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            PQclear(r);
            continue;
        }
        PQclear(kept);
        kept = r;
    }
}

PGresult *PostgresDriver::nextResult()
{
    awaitAnswer();
    return PQgetResult(m_conn);
}

PGresult *PostgresDriver::exec(const char *sql) { return PQsendQuery(m_conn, sql) ? takeResult() : nullptr; }

void PostgresDriver::close()
{
    unitLost();
    m_conn = nullptr;
    m_link.close();
}

QString PostgresDriver::dialect(const QString &sql) const
{
    // ILIKE folds both sides with lower() on a UTF-8 database; written out,
    // the same match can be served by an index on lower(column) whose
    // operator class orders by character (text_pattern_ops). "~~" is the
    // server's own name for LIKE, which the ILIKE below leaves alone.
    const QString folded = rewriteLikeTerms(sql, [](const LikeTerm &t) {
        return QStringLiteral("lower(%1) ~~ lower(:%2)").arg(t.text, t.parameter);
    });
    return replaceLike(folded, QStringLiteral("ILIKE"));
}

DbError PostgresDriver::error(const PGresult *res) const
{
    const char *state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    const char *primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString msg = QString::fromUtf8(primary ? primary : PQerrorMessage(m_conn)).trimmed();
    const QString code = QString::fromLatin1(state ? state : "");
    DbError::Kind kind = DbError::Kind::Other;
    if (code == QLatin1String("23505"))
        kind = DbError::Kind::UniqueViolation;
    else if (code == QLatin1String("23502"))
        kind = DbError::Kind::NotNullViolation;
    // Rows another session held past the lock timeout (55P03), a deadlock
    // with another session (40P01) and a transaction that conflicted with
    // another's (40001): the same work goes through once they are done.
    else if (code == QLatin1String("55P03") || code == QLatin1String("40P01") || code == QLatin1String("40001"))
        kind = DbError::Kind::Busy;
    // Class 57P is the server ending the session (shut down, restarted, the
    // backend terminated): its error comes before the socket is seen closed.
    else if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")) ||
             PQstatus(m_conn) != CONNECTION_OK)
        kind = DbError::Kind::Connection;
    // Class 53 (the server ran out of disk or memory), class 58 (its files
    // failed it) and a server that takes no writes (a standby, a database
    // set read-only).
    else if (code.startsWith(QLatin1String("53")) || code.startsWith(QLatin1String("58")) ||
             code == QLatin1String("25006"))
        kind = DbError::Kind::Storage;
    // The desk cancels nothing: a cancelled statement is one that ran past
    // the session's statement_timeout.
    else if (code == QLatin1String("57014"))
        kind = DbError::Kind::TooLong;
    auto field = [&](int f) {
        const char *v = res ? PQresultErrorField(res, f) : nullptr;
        return QString::fromUtf8(v ? v : "").toUpper();
    };
    return DbError(msg, kind, code, field(PG_DIAG_TABLE_NAME), field(PG_DIAG_COLUMN_NAME),
                   field(PG_DIAG_CONSTRAINT_NAME));
}

void PostgresDriver::send(const QString &sqlIn, const std::function<QVariant(const QString &)> &value, bool singleRow)
{
    reconnectIfLost();
    const PreparedText p = bindPlaceholders(dialect(sqlIn), [](int i) { return QStringLiteral("$%1").arg(i); });
    std::vector<QByteArray> texts(std::size_t(p.order.size()));
    std::vector<const char *> ptrs(texts.size(), nullptr);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QVariant v = value(p.order[int(i)]);
        if (v.isNull() || !v.isValid())
            continue;
        switch (v.typeId()) {
        case QMetaType::Bool: texts[i] = v.toBool() ? "t" : "f"; break;
        case QMetaType::QDateTime: texts[i] = storageText(momentFrom(v.toDateTime())).toUtf8(); break;
        default: texts[i] = v.toString().toUtf8();
        }
        ptrs[i] = texts[i].constData();
    }
    const QByteArray sql = p.sql.toUtf8();
    if (!PQsendQueryParams(m_conn, sql.constData(), int(ptrs.size()), nullptr, ptrs.data(), nullptr, nullptr, 0))
        throw error(nullptr);
    if (singleRow)
        PQsetSingleRowMode(m_conn);
}

RowSet PostgresDriver::select(const QString &sql, const std::function<QVariant(const QString &)> &value)
{
    send(sql, value, true);
    RowSet rs;
    std::vector<FieldType> types;
    bool described = false;
    std::size_t rows = 0;
    std::optional<DbError> failure;
    while (PGresult *res = nextResult()) {
        const ExecStatusType st = PQresultStatus(res);
        if (st == PGRES_SINGLE_TUPLE || (st == PGRES_TUPLES_OK && !described)) {
            if (!described) {
                const int n = PQnfields(res);
                for (int c = 0; c < n; ++c) {
                    const FieldType t = typeFromOid(PQftype(res, c));
                    types.push_back(t);
                    rs.columns.push_back({QString::fromUtf8(PQfname(res, c)).toUpper(), t,
                                          sizeFromMod(PQftype(res, c), PQfmod(res, c))});
                    rs.stores.emplace_back(t);
                }
                described = true;
            }
            const int nr = PQntuples(res);
            for (int r = 0; r < nr; ++r, ++rows) {
                for (int c = 0; c < int(types.size()); ++c) {
                    ColumnStore &col = rs.stores[std::size_t(c)];
                    if (PQgetisnull(res, r, c)) {
                        col.appendNull();
                        continue;
                    }
                    const char *v = PQgetvalue(res, r, c);
                    const int len = PQgetlength(res, r, c);
                    switch (types[std::size_t(c)]) {
                    case FieldType::Integer: col.appendInt(std::strtoll(v, nullptr, 10)); break;
                    case FieldType::Boolean: col.appendInt(v[0] == 't' ? 1 : 0); break;
                    case FieldType::Float: col.appendFloat(std::strtod(v, nullptr)); break;
                    case FieldType::DateTime: {
                        Moment m;
                        if (parseTimestamp(v, len, m))
                            col.appendInt(m);
                        else
                            col.appendNull();
                        break;
                    }
                    case FieldType::Text: col.appendText(v, std::size_t(len)); break;
                    case FieldType::Variant: col.appendVariant(QByteArray(v, len)); break;
                    }
                }
            }
        } else if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK && !failure) {
            failure = error(res);
        }
        PQclear(res);
    }
    if (failure)
        throw *failure;
    rs.setRowCountWithoutColumns(rows);
    return rs;
}

std::vector<ColumnOrigin> PostgresDriver::describe(const QString &sqlIn)
{
    reconnectIfLost();
    const PreparedText p = bindPlaceholders(dialect(sqlIn), [](int i) { return QStringLiteral("$%1").arg(i); });
    const QByteArray sql = p.sql.toUtf8();
    commandDone(PQsendPrepare(m_conn, "", sql.constData(), int(p.order.size()), nullptr) ? takeResult() : nullptr);
    PGresult *d = PQsendDescribePrepared(m_conn, "") ? takeResult() : nullptr;
    if (PQresultStatus(d) != PGRES_COMMAND_OK) {
        DbError e = error(d);
        PQclear(d);
        throw e;
    }
    std::vector<ColumnOrigin> out;
    std::vector<std::pair<quint32, int>> missing;
    const int n = PQnfields(d);
    for (int c = 0; c < n; ++c) {
        out.push_back({QString::fromUtf8(PQfname(d, c)).toUpper(), {}, {}, typeFromOid(PQftype(d, c)),
                       sizeFromMod(PQftype(d, c), PQfmod(d, c))});
        const quint32 oid = PQftable(d, c);
        const int col = PQftablecol(d, c);
        if (oid != 0 && col > 0 && !m_origins.contains({oid, col}))
            missing.emplace_back(oid, col);
    }
    for (const auto &[oid, col] : missing) {
        const QByteArray q = QStringLiteral("SELECT c.relname, a.attname FROM pg_class c JOIN pg_attribute a "
                                            "ON a.attrelid = c.oid WHERE c.oid = %1 AND a.attnum = %2")
                                 .arg(oid)
                                 .arg(col)
                                 .toUtf8();
        PGresult *r = exec(q.constData());
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
            m_origins.insert({oid, col}, {QString::fromUtf8(PQgetvalue(r, 0, 0)).toUpper(),
                                          QString::fromUtf8(PQgetvalue(r, 0, 1)).toUpper()});
        PQclear(r);
    }
    for (int c = 0; c < n; ++c) {
        const auto origin = m_origins.value({quint32(PQftable(d, c)), PQftablecol(d, c)});
        out[std::size_t(c)].table = origin.first;
        out[std::size_t(c)].column = origin.second;
    }
    PQclear(d);
    return out;
}

qint64 PostgresDriver::runStatement(const QString &sql, const std::function<QVariant(const QString &)> &value)
{
    send(sql, value, false);
    qint64 affected = 0;
    std::optional<DbError> failure;
    while (PGresult *res = nextResult()) {
        const ExecStatusType st = PQresultStatus(res);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) {
            affected = std::atoll(PQcmdTuples(res));
            if (st == PGRES_TUPLES_OK && PQntuples(res) == 1 && PQnfields(res) == 1 && !PQgetisnull(res, 0, 0))
                affected = std::atoll(PQgetvalue(res, 0, 0));
        } else if (!failure) {
            failure = error(res);
        }
        PQclear(res);
    }
    if (failure)
        throw *failure;
    return affected;
}

void PostgresDriver::commandDone(PGresult *res) const
{
    std::optional<DbError> failure;
    if (PQresultStatus(res) != PGRES_COMMAND_OK)
        failure = error(res);
    PQclear(res);
    if (failure)
        throw *failure;
}

void PostgresDriver::simple(const char *sql) { commandDone(exec(sql)); }

void PostgresDriver::noteOwnTransaction()
{
    m_xid = quint64(runStatement(QStringLiteral("SELECT txid_current()"), [](const QString &) { return QVariant(); }));
    m_ownXids.insert(m_xid);
}

qint64 PostgresDriver::runWrite(const QString &sql, const std::function<QVariant(const QString &)> &value)
{
    reconnectIfLost();
    if (inTransaction()) {
        // Inside a unit: a refusal ends the unit, which the server would
        // otherwise keep open and refusing every statement.
        try {
            const qint64 n = runStatement(sql, value);
            noteOwnTransaction();
            return n;
        } catch (...) {
            abandonUnit();
            throw;
        }
    }
    // Each write is its own transaction whose id we keep: a requery can then
    // tell our own commits from other desks', and a commit whose answer is
    // lost can be looked up.
    simple("BEGIN");
    m_xid = 0;
    try {
        const qint64 n = runStatement(sql, value);
        noteOwnTransaction();
        commitTransaction();
        return n;
    } catch (...) {
        // A connection already lost or given up has no transaction left.
        runRollback();
        throw;
    }
}

void PostgresDriver::runBegin()
{
    reconnectIfLost();
    simple("BEGIN");
    m_xid = 0;
}

void PostgresDriver::runCommit() { commitTransaction(); }

void PostgresDriver::runRollback()
{
    // A transaction the server has already ended has nothing to roll back.
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK || PQtransactionStatus(m_conn) == PQTRANS_IDLE)
        return;
    try {
        PQclear(exec("ROLLBACK"));
    } catch (const DbError &) {
        // given up: the server ends the transaction with the connection
    }
}

void PostgresDriver::runHoldKey(const QString &name, qint64 key)
{
    reconnectIfLost();
    // The server's two-number advisory lock, let go with the transaction; a
    // key beyond 32 bits shares its lock with another, which only serialises more.
    runStatement(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(:Name), :Key)"), [&](const QString &p) {
        return p == QLatin1String("Name") ? QVariant(name) : QVariant(qint32(quint32(quint64(key))));
    });
}

qint64 PostgresDriver::runInsert(const QString &table, const QString &keyColumn, const QStringList &columns,
                                 const std::vector<QVariant> &values)
{
    // The one-row, one-column result of RETURNING comes back as the count.
    return runWrite(insertText(table, columns) + QLatin1String(" RETURNING ") + keyColumn,
                    [&](const QString &name) { return values.at(std::size_t(name.mid(1).toInt())); });
}

QByteArray PostgresDriver::changeMark()
{
    const RowSet rs = select(QStringLiteral("SELECT CAST(pg_current_snapshot() AS TEXT)"),
                             [](const QString &) { return QVariant(); });
    return rs.rowCount() ? rs.value(0, 0).toString().toLatin1() : QByteArray();
}

bool PostgresDriver::textSortsByCodePoint()
{
    if (m_codePointOrder < 0) {
        const RowSet rs = select(QStringLiteral("SELECT datcollate FROM pg_database WHERE datname = current_database()"),
                                 [](const QString &) { return QVariant(); });
        const QString collate = rs.rowCount() ? rs.value(0, 0).toString() : QString();
        static const QStringList plain{"C", "POSIX", "C.UTF-8", "C.UTF8"};
        m_codePointOrder = plain.contains(collate, Qt::CaseInsensitive) ? 1 : 0;
    }
    return m_codePointOrder == 1;
}

} // namespace zdb
