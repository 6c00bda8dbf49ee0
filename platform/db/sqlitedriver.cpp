#include "platform/db/sqlitedriver.h"
#include "platform/db/sqltext.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <algorithm>
#include <sqlite3.h>

namespace zdb {

namespace {

FieldType typeFromDecl(const char *decl)
{
    if (!decl)
        return FieldType::Variant;
    const QByteArray d = QByteArray(decl).toUpper();
    if (d.contains("BOOL"))
        return FieldType::Boolean;
    if (d.contains("DATE") || d.contains("TIME"))
        return FieldType::DateTime;
    if (d.contains("INT"))
        return FieldType::Integer;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("NUM") || d.contains("DEC"))
        return FieldType::Float;
    return FieldType::Text;
}

// The n of a declared "VARCHAR(n)" (any character type with a length): what
// the column is meant to hold. SQLite keeps longer texts whole, so the desk
// holds texts to it as PostgreSQL does.
int sizeFromDecl(const char *decl)
{
    if (!decl)
        return 0;
    const QByteArray d = QByteArray(decl).toUpper();
    const qsizetype open = d.indexOf('(');
    const qsizetype close = d.indexOf(')', open);
    if (open < 0 || close < 0 || typeFromDecl(decl) != FieldType::Text || !d.left(open).contains("CHAR"))
        return 0;
    bool ok = false;
    const int n = d.mid(open + 1, close - open - 1).trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// "yyyy-MM-dd HH:mm:ss" without going through QDateTime: the hot path of a
// million-row read.
bool fastMoment(const unsigned char *s, int n, Moment &out)
{
    if (n < 10)
        return false;
    auto num = [&](int at, int len, int &v) {
        v = 0;
        for (int i = 0; i < len; ++i) {
            const unsigned c = s[at + i] - '0';
            if (c > 9)
                return false;
            v = v * 10 + int(c);
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (s[4] != '-' || s[7] != '-' || !num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d))
        return false;
    if (n >= 19 && !(num(11, 2, h) && num(14, 2, mi) && num(17, 2, se)))
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31)
        return false;
    // Days from civil (proleptic Gregorian), then shifted to 1899-12-30.
    y -= mo <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = (long long)era * 146097 + doe - 719468; // from 1970-01-01
    out = (days + 25569) * 86400LL + h * 3600 + mi * 60 + se;
    return true;
}

// The match of LIKE, with one backtrack point for the last '%', on code
// units that fold(c) brings to one case; esc < 0 when there is no escape.
template <typename C, typename Fold>
bool wildcardMatch(const C *p, qsizetype pn, const C *t, qsizetype tn, long long esc, Fold fold)
{
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < tn) {
        if (pi < pn) {
            long long pc = fold(p[pi]);
            bool literal = false;
            if (esc >= 0 && pc == esc && pi + 1 < pn) {
                pc = fold(p[pi + 1]);
                literal = true;
            }
            if (!literal && pc == '%') {
                starP = ++pi;
                starT = ti;
                continue;
            }
            if ((!literal && pc == '_') || pc == fold(t[ti])) {
                pi += literal ? 2 : 1;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP;
        ti = ++starT;
    }
    while (pi < pn && p[pi] == '%')
        ++pi;
    return pi == pn;
}

// The same match as unicodeLike on texts of ASCII alone, where folding is
// A-Z to a-z: no text to decode, which is most of a scan's cost.
bool asciiLike(const unsigned char *p, int pn, const unsigned char *t, int tn, int esc)
{
    return wildcardMatch(p, pn, t, tn, esc, [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
}

bool isAscii(const unsigned char *s, int n)
{
    for (int i = 0; i < n; ++i)
        if (s[i] >= 0x80)
            return false;
    return true;
}

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return; // NULL
    {
        const unsigned char *p = sqlite3_value_text(argv[0]);
        const int pn = sqlite3_value_bytes(argv[0]);
        const unsigned char *t = sqlite3_value_text(argv[1]);
        const int tn = sqlite3_value_bytes(argv[1]);
        int esc = -1;
        if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
            const unsigned char *e = sqlite3_value_text(argv[2]);
            if (sqlite3_value_bytes(argv[2]) == 1 && e[0] > 0 && e[0] < 0x80)
                esc = e[0] >= 'A' && e[0] <= 'Z' ? e[0] + 32 : e[0];
            else
                esc = -2; // not a single ASCII character: the general path decides
        }
        if (esc != -2 && p && t && isAscii(p, pn) && isAscii(t, tn)) {
            sqlite3_result_int(ctx, asciiLike(p, pn, t, tn, esc) ? 1 : 0);
            return;
        }
    }
    const QString pattern = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])));
    QChar esc;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const QString e = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[2])));
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e[0];
    }
    sqlite3_result_int(ctx, unicodeLike(pattern, text, esc) ? 1 : 0);
}

} // namespace

bool unicodeLike(const QString &patternIn, const QString &textIn, QChar escape)
{
    const QList<uint> p = patternIn.toCaseFolded().toUcs4();
    const QList<uint> t = textIn.toCaseFolded().toUcs4();
    const long long esc = escape.isNull() ? -1 : QString(escape).toCaseFolded().toUcs4().value(0);
    return wildcardMatch(p.constData(), p.size(), t.constData(), t.size(), esc, [](uint c) { return c; });
}

namespace {

// Every code point whose folded form is another one, by that folded form:
// the letters that one letter of a pattern stands for.
const QHash<char32_t, QList<char32_t>> &foldedFrom()
{
    static const QHash<char32_t, QList<char32_t>> map = [] {
        QHash<char32_t, QList<char32_t>> m;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            const char32_t f = QChar::toCaseFolded(c);
            if (f != c)
                m[f].append(c);
        }
        return m;
    }();
    return map;
}

// What SQLite's NOCASE compares: ASCII capitals as small letters, the rest as it is.
char32_t nocaseImage(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// A refusal of the files rather than of the statement: the disk is full, the
// file or its file system is read-only, a read or write of them failed, or a
// file beside the database (its log, its shared memory) could not be made.
bool isStorageFault(int extendedCode)
{
    switch (extendedCode & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<TextRange> nocaseRanges(const QString &patternIn, std::size_t most)
{
    // The like function reads its pattern from UTF-8, which drops a leading
    // byte order mark.
    QString pattern = patternIn;
    if (pattern.startsWith(QChar(0xFEFF)))
        pattern.remove(0, 1);
    std::vector<QList<char32_t>> prefixes{{}};
    for (char32_t c : pattern.toUcs4()) {
        if (c == '%' || c == '_')
            break;
        const char32_t f = QChar::toCaseFolded(c);
        QList<char32_t> images{nocaseImage(f)};
        for (char32_t from : foldedFrom().value(f))
            if (!images.contains(nocaseImage(from)))
                images.append(nocaseImage(from));
        if (prefixes.size() * std::size_t(images.size()) > most)
            break;
        std::vector<QList<char32_t>> longer;
        for (const auto &p : prefixes)
            for (char32_t i : images)
                longer.push_back(p + QList<char32_t>{i});
        prefixes = std::move(longer);
    }
    // No text follows the last code point: no end to write for its range.
    if (prefixes.front().isEmpty() ||
        std::any_of(prefixes.begin(), prefixes.end(), [](const QList<char32_t> &p) { return p.back() >= 0x10FFFF; }))
        return {};
    std::vector<TextRange> ranges;
    for (const auto &p : prefixes) {
        QList<char32_t> next = p;
        char32_t &last = next.back();
        last = last + 1 == 0xD800 ? 0xE000 : last + 1;
        ranges.push_back({QString::fromUcs4(p.constData(), p.size()), QString::fromUcs4(next.constData(), next.size())});
    }
    // A stored text that starts with a byte order mark is read without it:
    // all of those, which no keyword should be, make one range more.
    ranges.push_back({QString(QChar(0xFEFF)), QString(QChar(0xFF00))});
    return ranges;
}

struct SqliteDriver::Stmt {
    sqlite3_stmt *s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
    Stmt() = default;
    Stmt(Stmt &&o) noexcept : s(o.s) { o.s = nullptr; }
};

SqliteDriver::SqliteDriver() = default;

SqliteDriver::~SqliteDriver() { close(); }

void SqliteDriver::open(const QMap<QString, QString> &itemsIn)
{
    const QMap<QString, QString> items = itemsIn; // may be m_items itself
    closeHandle();
    m_items = items;
    ++m_opening;
    m_journal = -1;
    const QString file = items.value(QStringLiteral("DATA SOURCE"));
    // An absent file is a wrong connection file, not a new empty database.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        throw DbError(QStringLiteral("unable to open database file: %1").arg(file), DbError::Kind::Connection);
    m_db = static_cast<sqlite3 *>(m_link.open(
        QStringLiteral("QSQLITE"),
        [&file](QSqlDatabase &db) {
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        },
        {"sqlite3*"}));
    if (!m_db) {
        closeHandle();
        throw DbError(QStringLiteral("SQLite driver gave no connection handle"), DbError::Kind::Connection);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // A statement of the opening that fails closes the connection again.
    const auto run = [this](const char *sql, const char *otherwise) {
        char *err = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) == SQLITE_OK)
            return;
        const QString msg = QString::fromUtf8(err ? err : otherwise);
        // The file is there and is ours, but the disk will not let it be
        // read or written (no room for its log, read-only): say so as such.
        const DbError::Kind kind =
            isStorageFault(sqlite3_extended_errcode(m_db)) ? DbError::Kind::Storage : DbError::Kind::Connection;
        sqlite3_free(err);
        closeHandle();
        throw DbError(msg, kind);
    };
    // A save that returned is on disk.
    run("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;", "cannot set up the database");
    for (int argc : {2, 3})
        sqlite3_create_function(m_db, "like", argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
                                nullptr, nullptr);
    // Make sure the file really is a database of ours before saying "open".
    run("SELECT count(*) FROM sqlite_master", "not a database");
}

void SqliteDriver::close()
{
    closeHandle();
    m_items.clear();
}

void SqliteDriver::closeHandle()
{
    unitLost();
    m_db = nullptr;
    m_link.close();
}

DbError SqliteDriver::error(int rc) const
{
    const int ext = m_db ? sqlite3_extended_errcode(m_db) : rc;
    const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    DbError::Kind kind = DbError::Kind::Other;
    // Another connection held the database past the busy timeout.
    if ((ext & 0xff) == SQLITE_BUSY || (ext & 0xff) == SQLITE_LOCKED)
        kind = DbError::Kind::Busy;
    else if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
        kind = DbError::Kind::UniqueViolation;
    else if (ext == SQLITE_CONSTRAINT_NOTNULL)
        kind = DbError::Kind::NotNullViolation;
    else if (isStorageFault(ext))
        kind = DbError::Kind::Storage;
    QString table, column;
    // "UNIQUE constraint failed: dbVISITANTE.PALAVRA"
    const int colon = msg.indexOf(QLatin1String("failed: "));
    if (kind != DbError::Kind::Other && colon >= 0) {
        const QString target = msg.mid(colon + 8).section(QLatin1Char(','), 0, 0).trimmed();
        table = target.section(QLatin1Char('.'), 0, 0).toUpper();
        column = target.section(QLatin1Char('.'), 1).toUpper();
    }
    return DbError(msg, kind, QString::number(ext), table, column);
}

const QSet<QString> &SqliteDriver::nocaseColumns()
{
    const RowSet version = select(QStringLiteral("PRAGMA schema_version"), [](const QString &) { return QVariant(); });
    const qint64 now = version.rowCount() ? version.value(0, 0).toLongLong() : -1;
    if (now != m_nocaseVersion) {
        m_nocaseColumns.clear();
        // SQLite's affinity rule: INT first, then CHAR, CLOB or TEXT.
        static const QString textAffinity =
            QStringLiteral("instr(upper(%1.type), 'INT') = 0 AND (instr(upper(%1.type), 'CHAR') > 0 OR "
                           "instr(upper(%1.type), 'CLOB') > 0 OR instr(upper(%1.type), 'TEXT') > 0)");
        // A range only holds every match of a column whose values are all
        // texts: a column of that name anywhere without text affinity spoils it.
        const RowSet rs = select(
            QStringLiteral("SELECT upper(ix.tbl_name), upper(c.name), "
                           "(SELECT count(*) FROM sqlite_master t, pragma_table_info(t.name) o "
                           " WHERE t.type = 'table' AND upper(o.name) = upper(c.name) AND NOT (%1)) "
                           "FROM sqlite_master ix, pragma_index_xinfo(ix.name) k, pragma_table_info(ix.tbl_name) c "
                           "WHERE ix.type = 'index' AND k.seqno = 0 AND k.cid = c.cid AND upper(k.coll) = 'NOCASE' "
                           "AND (%2)")
                .arg(textAffinity.arg(QLatin1String("o")), textAffinity.arg(QLatin1String("c"))),
            [](const QString &) { return QVariant(); });
        for (std::size_t r = 0; r < rs.rowCount(); ++r) {
            const QString table = rs.value(r, 0).toString(), column = rs.value(r, 1).toString();
            m_nocaseColumns.insert(table + QLatin1Char('.') + column);
            if (rs.value(r, 2).toLongLong() == 0)
                m_nocaseColumns.insert(column);
        }
        m_nocaseVersion = now;
    }
    return m_nocaseColumns;
}

QString SqliteDriver::narrowLikes(const QString &sql, const std::function<QVariant(const QString &)> &value,
                                  std::vector<QVariant> &extra)
{
    // The desk's LIKE is a function of ours, which SQLite's own LIKE
    // shortcut never uses: the ranges of NOCASE order that hold every
    // possible match are added beside it, where an index can serve them.
    if (!sql.contains(QLatin1String("LIKE"), Qt::CaseInsensitive))
        return sql;
    const QSet<QString> *columns = nullptr;
    return rewriteLikeTerms(sql, [&](const LikeTerm &t) {
        const QVariant pattern = value(t.parameter);
        if (pattern.isNull() || !pattern.isValid() || pattern.typeId() != QMetaType::QString)
            return QString();
        if (!columns)
            columns = &nocaseColumns();
        if (!columns->contains(t.table.isEmpty() ? t.column : t.table + QLatin1Char('.') + t.column))
            return QString();
        const std::vector<TextRange> ranges = nocaseRanges(pattern.toString());
        if (ranges.empty())
            return QString();
        QStringList any;
        for (const TextRange &r : ranges) {
            const auto name = [&](const QString &bound) {
                extra.push_back(bound);
                return QStringLiteral(":zlike_range_%1").arg(extra.size() - 1);
            };
            any << QStringLiteral("(%1 >= %2 COLLATE NOCASE AND %1 < %3 COLLATE NOCASE)")
                       .arg(t.text, name(r.low), name(r.high));
        }
        return QStringLiteral("(%1 LIKE :%2 AND (%3))").arg(t.text, t.parameter, any.join(QLatin1String(" OR ")));
    });
}

SqliteDriver::Stmt SqliteDriver::prepare(const QString &sqlIn, const std::function<QVariant(const QString &)> &valueIn)
{
    // A connection lost while it was opened again comes back here, or
    // fails with the reason it cannot.
    if (!m_db && !m_items.isEmpty())
        open(m_items);
    if (!m_db)
        throw DbError(QStringLiteral("Conexão com o banco de dados fechada."), DbError::Kind::Connection);
    std::vector<QVariant> extra;
    const QString text = narrowLikes(sqlIn, valueIn, extra);
    static const QString extraName = QStringLiteral("zlike_range_");
    const auto value = [&](const QString &name) {
        return name.startsWith(extraName) ? extra.at(std::size_t(name.mid(extraName.size()).toInt())) : valueIn(name);
    };
    const PreparedText p = bindPlaceholders(text, [](int) { return QStringLiteral("?"); });
    Stmt st;
    const QByteArray sql = p.sql.toUtf8();
    int rc = sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st.s, nullptr);
    if (rc != SQLITE_OK)
        throw error(rc);
    for (int i = 0; i < p.order.size(); ++i) {
        const QVariant v = value(p.order[i]);
        const int at = i + 1;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(st.s, at);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool: rc = sqlite3_bind_int(st.s, at, v.toBool() ? 1 : 0); break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long: rc = sqlite3_bind_int64(st.s, at, v.toLongLong()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(st.s, at, v.toDouble()); break;
            case QMetaType::QDateTime: {
                const QByteArray t = storageText(momentFrom(v.toDateTime())).toUtf8();
                rc = sqlite3_bind_text(st.s, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(st.s, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw error(rc);
    }
    return st;
}

RowSet SqliteDriver::select(const QString &sql, const std::function<QVariant(const QString &)> &value)
{
    Stmt st = prepare(sql, value);
    RowSet rs;
    const int n = sqlite3_column_count(st.s);
    rs.columns.resize(n);
    std::vector<FieldType> types(n);
    for (int c = 0; c < n; ++c) {
        rs.columns[c].name = QString::fromUtf8(sqlite3_column_name(st.s, c)).toUpper();
        types[c] = typeFromDecl(sqlite3_column_decltype(st.s, c));
        rs.columns[c].type = types[c];
        rs.columns[c].size = sizeFromDecl(sqlite3_column_decltype(st.s, c));
        rs.stores.emplace_back(types[c]);
    }
    std::size_t rows = 0;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            ColumnStore &col = rs.stores[c];
            const int t = sqlite3_column_type(st.s, c);
            if (t == SQLITE_NULL) {
                col.appendNull();
                continue;
            }
            switch (types[c]) {
            case FieldType::Integer:
            case FieldType::Boolean:
                if (t == SQLITE_INTEGER)
                    col.appendInt(sqlite3_column_int64(st.s, c));
                else
                    col.appendVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.s, c))));
                break;
            case FieldType::DateTime: {
                const unsigned char *txt = sqlite3_column_text(st.s, c);
                const int len = sqlite3_column_bytes(st.s, c);
                Moment m;
                if (fastMoment(txt, len, m))
                    col.appendInt(m);
                else
                    col.appendVariant(QString::fromUtf8(reinterpret_cast<const char *>(txt), len));
                break;
            }
            case FieldType::Float: col.appendFloat(sqlite3_column_double(st.s, c)); break;
            case FieldType::Text: {
                const char *txt = reinterpret_cast<const char *>(sqlite3_column_text(st.s, c));
                col.appendText(txt, std::size_t(sqlite3_column_bytes(st.s, c)));
                break;
            }
            case FieldType::Variant:
                switch (t) {
                case SQLITE_INTEGER: col.appendVariant(QVariant::fromValue<qlonglong>(sqlite3_column_int64(st.s, c))); break;
                case SQLITE_FLOAT: col.appendVariant(sqlite3_column_double(st.s, c)); break;
                default:
                    col.appendVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.s, c)),
                                                        sqlite3_column_bytes(st.s, c)));
                }
                break;
            }
        }
        ++rows;
    }
    if (rc != SQLITE_DONE)
        throw error(rc);
    rs.setRowCountWithoutColumns(rows);
    return rs;
}

std::vector<ColumnOrigin> SqliteDriver::describe(const QString &sql)
{
    // A statement is compiled against the schema this connection last saw; a
    // tiny read brings it up to date, so a table dropped by another
    // connection fails here as the read itself would.
    if (m_db)
        sqlite3_exec(m_db, "SELECT 1 FROM sqlite_master WHERE 0", nullptr, nullptr, nullptr);
    Stmt st = prepare(sql, [](const QString &) { return QVariant(); });
    std::vector<ColumnOrigin> out;
    const int n = sqlite3_column_count(st.s);
    for (int c = 0; c < n; ++c) {
        const char *table = sqlite3_column_table_name(st.s, c);
        const char *origin = sqlite3_column_origin_name(st.s, c);
        out.push_back({QString::fromUtf8(sqlite3_column_name(st.s, c)).toUpper(),
                       QString::fromUtf8(table ? table : "").toUpper(), QString::fromUtf8(origin ? origin : "").toUpper(),
                       typeFromDecl(sqlite3_column_decltype(st.s, c)), sizeFromDecl(sqlite3_column_decltype(st.s, c))});
    }
    return out;
}

qint64 SqliteDriver::step(const QString &sql, const std::function<QVariant(const QString &)> &value)
{
    Stmt st = prepare(sql, value);
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw error(rc);
    return sqlite3_changes64(m_db);
}

void SqliteDriver::openAgainIfReadOnly()
{
    // SQLite opens a file it may not write (a read-only file or file system)
    // read-only, and the connection stays so when the file becomes writable:
    // every write (or unit of writes) opens it again first, so that a save
    // retried once the files are mended goes through.
    if (m_db && !inTransaction() && sqlite3_db_readonly(m_db, "main") == 1)
        open(m_items);
}

qint64 SqliteDriver::runWrite(const QString &sql, const std::function<QVariant(const QString &)> &value)
{
    openAgainIfReadOnly();
    try {
        return step(sql, value);
    } catch (...) {
        abandonUnit();
        throw;
    }
}

void SqliteDriver::runBegin()
{
    openAgainIfReadOnly();
    // The write lock is taken at the start, waiting as any write does: the
    // unit gets the database for all its writes, or writes nothing.
    step(QStringLiteral("BEGIN IMMEDIATE"), [](const QString &) { return QVariant(); });
}

void SqliteDriver::runCommit() { step(QStringLiteral("COMMIT"), [](const QString &) { return QVariant(); }); }

void SqliteDriver::runRollback()
{
    // A refusal for the disk or the lock may have rolled the unit back already.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

qint64 SqliteDriver::runInsert(const QString &table, const QString &, const QStringList &columns,
                               const std::vector<QVariant> &values)
{
    runWrite(insertText(table, columns), [&](const QString &name) { return values.at(std::size_t(name.mid(1).toInt())); });
    return sqlite3_last_insert_rowid(m_db);
}

} // namespace zdb
