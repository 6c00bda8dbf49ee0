/*
 * Rewrites and inspects SQL statement text without a parser. The walk helper copies quoted text
 * and line comments untouched and hands every other character to a callback; findTopLevel finds
 * keyword sequences outside quotes and brackets. Placeholder binding, LIKE rewriting, adding a
 * WHERE condition, swapping the select list, building count statements and reading ORDER BY items
 * are all built on these two helpers. wholeReadReason instead looks at the upper-cased words
 * anywhere in the statement and names the first construct it refuses. Calls share no state beyond
 * compiled static regular expressions.
 */
#include "platform/db/sqltext.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace zdb {

namespace {
// Letters and digits of any script count, as well as the underscore, so a non-ASCII identifier is
// one word.
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The word that follows `at` past any white space, upper-cased (empty when
// none does); `start`, where given, learns where it begins.
QString wordAfter(const QString &s, int at, int *start = nullptr)
{
    int next = at;
    while (next < s.size() && s[next].isSpace())
        ++next;
    int wordEnd = next;
    while (wordEnd < s.size() && isIdentChar(s[wordEnd]))
        ++wordEnd;
    if (start)
        *start = next;
    // When nothing but spaces follows, next equals wordEnd and the result is empty; tableNamedOnce
    // relies on that empty word at the end of a statement.
    return s.mid(next, wordEnd - next).toUpper();
}

// Walks the statement, calling onCode for every character outside quoted
// text and comments; quoted parts are copied as they are.
template <typename F> QString walk(const QString &sql, F onCode)
{
    QString out;
    out.reserve(sql.size() + 16);
    const int n = sql.size();
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        // A quoted run is copied from its opening quote through its closing one, and a doubled
        // quote of the same kind stays inside. If the quote is never closed, j reaches n, the rest
        // is copied and i = n + 1 ends the loop.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out += sql.mid(i, j - i);
            i = j;
        } else {
            // onCode returns where to go on from and has to return more than i, or the loop never
            // ends.
            i = onCode(sql, i, out);
        }
    }
    return out;
}
} // namespace

// Each parameter gets placeholder(k), where k counts from 1 in order of appearance. A name used
// twice is listed twice in order. For "a = :id AND b::text = :Name" the order is id, Name and the
// cast is kept.
PreparedText bindPlaceholders(const QString &sql, const std::function<QString(int)> &placeholder)
{
    PreparedText p;
    p.sql = walk(sql, [&](const QString &s, int i, QString &out) {
        const int n = s.size();
        if (s[i] == QLatin1Char(':')) {
            if (i + 1 < n && s[i + 1] == QLatin1Char(':')) { // a cast, not a parameter
                out += QLatin1String("::");
                return i + 2;
            }
            int j = i + 1;
            while (j < n && isIdentChar(s[j]))
                ++j;
            // The colon must be followed by at least one identifier character and must not follow
            // one, so "x:y" and a lone ":" stay as text.
            if (j > i + 1 && (i == 0 || !isIdentChar(s[i - 1]))) {
                p.order << s.mid(i + 1, j - i - 1);
                out += placeholder(p.order.size());
                return j;
            }
        }
        out += s[i];
        return i + 1;
    });
    return p;
}

// Gives the names in order of first appearance, compared case-insensitively and spelt as first
// written: ":Id" and then ":ID" give only "Id".
QStringList parameterNames(const QString &sql)
{
    QStringList names;
    const auto p = bindPlaceholders(sql, [](int) { return QStringLiteral("?"); });
    for (const QString &n : p.order) {
        bool seen = false;
        for (const QString &m : names)
            seen = seen || m.compare(n, Qt::CaseInsensitive) == 0;
        if (!seen)
            names << n;
    }
    return names;
}

namespace {
// Top-level positions (outside quotes and brackets) of a keyword sequence.
int findTopLevel(const QString &sql, const QStringList &words, int from = 0)
{
    // depth counts brackets, so a keyword inside a subquery or function call never matches. An
    // unmatched ")" makes depth negative, and nothing after it matches either.
    int depth = 0;
    const int n = sql.size();
    for (int i = from; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && !(sql[j] == c && (j + 1 >= n || sql[j + 1] != c)))
                j += (sql[j] == c) ? 2 : 1;
            // i is left on the closing quote, and the loop's ++i moves past it.
            i = j;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        // A match starts at its first word, never at the space before it.
        if (depth != 0 || c.isSpace() || (i > 0 && isIdentChar(sql[i - 1])))
            continue;
        // Each word must match case-insensitively and end before a non-identifier character, with
        // any spaces between words. "ORDER   BY" matches {ORDER, BY}, but "ORDERS" does not. The
        // match's first position is returned.
        int at = i;
        bool all = true;
        for (const QString &w : words) {
            while (at < n && sql[at].isSpace())
                ++at;
            if (sql.mid(at, w.size()).compare(w, Qt::CaseInsensitive) != 0 ||
                (at + w.size() < n && isIdentChar(sql[at + w.size()]))) {
                all = false;
                break;
            }
            at += w.size();
        }
        if (all)
            return i;
    }
    return -1;
}
} // namespace

// The condition is bracketed, and so is any existing WHERE body, so an OR in either cannot bind
// across the AND. For "SELECT a FROM t WHERE x=1 ORDER BY a;" with "y=2", the result is "SELECT a
// FROM t WHERE ( x=1 ) AND (y=2) ORDER BY a".
QString addCondition(const QString &sqlIn, const QString &condition)
{
    QString sql = sqlIn;
    while (!sql.isEmpty() && (sql.back().isSpace() || sql.back() == QLatin1Char(';')))
        sql.chop(1);
    // tail is where GROUP BY or ORDER BY starts, whichever comes first, or the end. A new WHERE
    // goes just before it.
    int tail = sql.size();
    for (const QStringList &words : {QStringList{"GROUP", "BY"}, QStringList{"ORDER", "BY"}}) {
        const int at = findTopLevel(sql, words);
        if (at >= 0)
            tail = std::min(tail, at);
    }
    const int where = findTopLevel(sql, {QStringLiteral("WHERE")});
    // A WHERE after the tail is not this statement's own filter and is ignored.
    if (where >= 0 && where < tail) {
        const int body = where + 5;
        return sql.left(body) + QLatin1String(" (") + sql.mid(body, tail - body) + QLatin1String(") AND (") +
               condition + QLatin1String(") ") + sql.mid(tail);
    }
    return sql.left(tail) + QLatin1String(" WHERE ") + condition + QLatin1Char(' ') + sql.mid(tail);
}

// Gives an empty string unless the statement starts with a top-level SELECT followed by a
// non-empty list and a FROM; 6 is the length of "SELECT". "SELECT a, b FROM t" with "COUNT(*)"
// gives "SELECT COUNT(*) FROM t".
QString replaceSelectList(const QString &sql, const QString &columns)
{
    const int select = findTopLevel(sql, {QStringLiteral("SELECT")});
    if (select < 0 || !sql.left(select).trimmed().isEmpty())
        return {};
    const int from = findTopLevel(sql, {QStringLiteral("FROM")}, select + 6);
    if (from < 0 || sql.mid(select + 6, from - select - 6).trimmed().isEmpty())
        return {};
    return sql.left(select) + QLatin1String("SELECT ") + columns + QLatin1Char(' ') + sql.mid(from);
}

QString countStatement(const QString &sqlIn, const QString &distinct)
{
    QString sql = withoutClosingSemicolon(sqlIn);
    const auto has = [&](const QStringList &words) { return findTopLevel(sql, words) >= 0; };
    const bool limited = has({QStringLiteral("LIMIT")}) || has({QStringLiteral("OFFSET")}) || has({QStringLiteral("FETCH")});
    const int order = findTopLevel(sql, {QStringLiteral("ORDER"), QStringLiteral("BY")});
    // ORDER BY is dropped only when nothing limits the rows, because with a LIMIT the order
    // decides which rows are counted.
    if (order >= 0 && !limited)
        sql.truncate(order);
    const bool plain = !limited && !has({QStringLiteral("GROUP"), QStringLiteral("BY")}) &&
                       !has({QStringLiteral("HAVING")}) && !has({QStringLiteral("SELECT"), QStringLiteral("DISTINCT")}) &&
                       !has({QStringLiteral("UNION")}) && !has({QStringLiteral("INTERSECT")}) && !has({QStringLiteral("EXCEPT")});
    // Only then does the select list become two columns, the count and the distinct count.
    // Otherwise the statement is wrapped as the subquery COUNTED and only one column comes back.
    if (!distinct.isEmpty() && plain) {
        const QString counts = replaceSelectList(sql, QStringLiteral("COUNT(*), COUNT(DISTINCT %1)").arg(distinct));
        if (!counts.isEmpty())
            return counts;
    }
    return QStringLiteral("SELECT COUNT(*) FROM (\n%1\n) AS COUNTED").arg(sql);
}

// Gives an empty string when the statement already limits its rows. Otherwise the inner LIMIT
// stops counting at atMost, so with atMost 1000 a result of 1000 means at least that many rows.
QString boundedCountStatement(const QString &sqlIn, qlonglong atMost)
{
    QString sql = withoutClosingSemicolon(sqlIn);
    for (const char *word : {"LIMIT", "OFFSET", "FETCH"})
        if (findTopLevel(sql, {QString::fromLatin1(word)}) >= 0)
            return {};
    if (const int order = findTopLevel(sql, {QStringLiteral("ORDER"), QStringLiteral("BY")}); order >= 0)
        sql.truncate(order);
    return QStringLiteral("SELECT COUNT(*) FROM (\n%1\nLIMIT %2\n) AS COUNTED").arg(sql, QString::number(atMost));
}

// Counts the top-level places where FROM or JOIN is directly followed by the table. This is true
// only for exactly one such place with no alias after it: "FROM t x" gives the word X, which is
// not in follow, so it is false. "FROM a, t" counts nothing.
bool tableNamedOnce(const QString &sql, const QString &table)
{
    int count = 0;
    bool aliased = false;
    for (const char *kw : {"FROM", "JOIN"}) {
        int from = 0;
        while (true) {
            const int at = findTopLevel(sql, {QString::fromLatin1(kw), table}, from);
            if (at < 0)
                break;
            ++count;
            // The table's position is searched for from the keyword on, and the word after it is
            // checked against follow.
            const QString next = wordAfter(sql, sql.indexOf(table, at, Qt::CaseInsensitive) + table.size());
            static const QStringList follow{"", "ON", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "JOIN", "WHERE",
                                            "ORDER", "GROUP", "NATURAL", "OUTER", "UNION", "LIMIT"};
            if (!follow.contains(next))
                aliased = true;
            // Starting one past the match finds the next place rather than the same one.
            from = at + 1;
        }
    }
    return count == 1 && !aliased;
}

namespace {
QStringList upperWords(const QString &sql)
{
    // Words inside literals count too, as do runs of digits only.
    static const QRegularExpression word(QStringLiteral("\\w+"));
    QStringList out;
    for (auto it = word.globalMatch(sql); it.hasNext();)
        out << it.next().captured(0).toUpper();
    return out;
}
} // namespace

namespace {
// The statement with each literal that holds no letter, digit or underscore
// (the escape character of a LIKE) left out: it can hide no word. A literal
// not closed leaves the statement as it was.
QString withoutWordlessLiterals(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql[i] != QLatin1Char('\'')) {
            out += sql[i];
            continue;
        }
        qsizetype end = i + 1;
        for (;; ++end) {
            // An unclosed literal returns the input unchanged, so its quote is still seen by
            // wholeReadReason.
            if (end >= sql.size())
                return sql;
            if (sql[end] != QLatin1Char('\''))
                continue;
            if (end + 1 < sql.size() && sql[end + 1] == QLatin1Char('\'')) {
                ++end; // a quote written twice, inside the literal
                continue;
            }
            break;
        }
        // For "ESCAPE '\'" the content holds no letter, so the literal becomes one space and no
        // quote is left to force a whole read.
        const QStringView content = QStringView(sql).mid(i + 1, end - i - 1);
        if (std::any_of(content.begin(), content.end(),
                        [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }))
            out += QStringView(sql).mid(i, end - i + 1);
        else
            out += QLatin1Char(' ');
        i = end;
    }
    return out;
}
} // namespace

WholeRead wholeReadReason(const QString &sqlIn, const QString &table)
{
    // Words are looked at wherever they stand: a literal or comment holding
    // one only costs a whole read.
    const QString sql = withoutWordlessLiterals(sqlIn);
    // Checks run in order, and the first hit gives the reason.
    if (sql.contains(QLatin1Char('\'')) || sql.contains(QLatin1Char('"')) || sql.contains(QLatin1String("--")) ||
        sql.contains(QLatin1String("/*")))
        return WholeRead::LiteralOrComment;
    // A parameter's name is no keyword (":Min", ":Count").
    static const QRegularExpression parameter(QStringLiteral(":\\w+"));
    // With parameters removed first, ":Count" is not read as the COUNT aggregate.
    const QStringList words = upperWords(QString(sql).remove(parameter));
    // Zero or more than one SELECT both count as a subquery.
    if (words.count(QStringLiteral("SELECT")) != 1)
        return WholeRead::Subquery;
    static const std::vector<std::pair<QString, WholeRead>> refused{
        {"DISTINCT", WholeRead::Distinct},
        {"GROUP", WholeRead::Grouping},
        {"HAVING", WholeRead::Grouping},
        {"UNION", WholeRead::SetOperation},
        {"INTERSECT", WholeRead::SetOperation},
        {"EXCEPT", WholeRead::SetOperation},
        {"LIMIT", WholeRead::Limit},
        {"OFFSET", WholeRead::Limit},
        {"FETCH", WholeRead::Limit},
        {"WITH", WholeRead::Subquery},
        {"OVER", WholeRead::Aggregate},
        {"RIGHT", WholeRead::OtherJoin},
        {"FULL", WholeRead::OtherJoin},
        {"NATURAL", WholeRead::OtherJoin},
        {"COUNT", WholeRead::Aggregate},
        {"SUM", WholeRead::Aggregate},
        {"MIN", WholeRead::Aggregate},
        {"MAX", WholeRead::Aggregate},
        {"AVG", WholeRead::Aggregate},
        {"TOTAL", WholeRead::Aggregate},
        {"GROUP_CONCAT", WholeRead::Aggregate},
        {"STRING_AGG", WholeRead::Aggregate},
        {"ARRAY_AGG", WholeRead::Aggregate},
        {"NOW", WholeRead::Clock},
        {"RANDOM", WholeRead::Clock},
        {"CURRENT_DATE", WholeRead::Clock},
        {"CURRENT_TIME", WholeRead::Clock},
        {"CURRENT_TIMESTAMP", WholeRead::Clock},
        {"LOCALTIME", WholeRead::Clock},
        {"LOCALTIMESTAMP", WholeRead::Clock},
        {"CLOCK_TIMESTAMP", WholeRead::Clock},
        {"STATEMENT_TIMESTAMP", WholeRead::Clock}};
    // Words are matched anywhere, so a column named TOTAL or MIN also gives Aggregate, and the
    // first listed word found wins.
    for (const auto &[w, reason] : refused)
        if (words.contains(w))
            return reason;
    if (!tableNamedOnce(sql, table))
        return WholeRead::TableNotOnce;
    // Under a LEFT JOIN only the first table's rows are all in the result.
    if (words.contains(QStringLiteral("LEFT")) || words.contains(QStringLiteral("OUTER"))) {
        // The table must be the word directly after the first FROM: "FROM a LEFT JOIN t" with
        // table t gives EmptySide.
        const int from = int(words.indexOf(QStringLiteral("FROM")));
        if (from < 0 || from + 1 >= words.size() || words[from + 1] != table.toUpper())
            return WholeRead::EmptySide;
    }
    return WholeRead::None;
}

QSet<QString> wordsOf(const QString &sql)
{
    const QStringList words = upperWords(sql);
    return QSet<QString>(words.begin(), words.end());
}

QString firstTableOf(const QString &sql)
{
    // The pattern needs a word straight after FROM, so for "FROM (SELECT x FROM t)" it skips the
    // bracket and gives T. A FROM inside a literal can match as well.
    static const QRegularExpression firstTable(QStringLiteral("\\bFROM\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const auto m = firstTable.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

bool qualifiesWith(const QString &sql, const QString &table)
{
    // The escaped name matches literally and must start a word and be followed by a dot, anywhere
    // in the text.
    const QRegularExpression named(QStringLiteral("\\b%1\\.").arg(QRegularExpression::escape(table)),
                                   QRegularExpression::CaseInsensitiveOption);
    return named.match(sql).hasMatch();
}

QString withoutClosingSemicolon(const QString &sqlIn)
{
    QString sql = sqlIn.trimmed();
    // Repeats, so "SELECT 1 ; ;" becomes "SELECT 1".
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    return sql;
}

// No top-level ORDER BY gives an empty list. Any item that is not a plain [table.]column with an
// optional ASC or DESC gives nullopt. "ORDER BY t.a DESC, b" gives (T, A, descending) and ("", B,
// ascending).
std::optional<std::vector<OrderItem>> orderByColumns(const QString &sqlIn)
{
    const QString sql = withoutClosingSemicolon(sqlIn);
    std::vector<OrderItem> items;
    const int at = findTopLevel(sql, {QStringLiteral("ORDER"), QStringLiteral("BY")});
    if (at < 0)
        return items;
    static const QRegularExpression byWords(QStringLiteral("^\\s*ORDER\\s+BY\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto head = byWords.match(sql.mid(at));
    if (!head.hasMatch())
        return std::nullopt;
    static const QRegularExpression item(QStringLiteral("^\\s*(?:(\\w+)\\.)?(\\w+)(?:\\s+(ASC|DESC))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Everything up to the end is split at commas, so a LIMIT after the ORDER BY makes the last
    // item fail.
    for (const QString &part : sql.mid(at + head.capturedLength()).split(QLatin1Char(','))) {
        const auto m = item.match(part);
        if (!m.hasMatch())
            return std::nullopt;
        items.push_back({m.captured(1).toUpper(), m.captured(2).toUpper(),
                         m.captured(3).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
    }
    return items;
}

QString replaceLike(const QString &sql, const QString &op)
{
    // Each whole-word LIKE outside quotes and line comments becomes op; "UNLIKELY" stays as
    // written.
    return walk(sql, [&](const QString &s, int i, QString &out) {
        const int n = s.size();
        if ((i == 0 || !isIdentChar(s[i - 1])) && i + 4 <= n &&
            s.mid(i, 4).compare(QLatin1String("LIKE"), Qt::CaseInsensitive) == 0 &&
            (i + 4 == n || !isIdentChar(s[i + 4]))) {
            out += op;
            return i + 4;
        }
        out += s[i];
        return i + 1;
    });
}

// Finds each "[table.]column LIKE :param" that stands alone as a condition and passes it to
// rewrite with the column as written, the upper-cased table and column, and the parameter name. A
// null result keeps the term as it was.
QString rewriteLikeTerms(const QString &sql, const std::function<QString(const LikeTerm &)> &rewrite)
{
    static const QRegularExpression term(
        QStringLiteral("\\G(?:([A-Za-z_]\\w*)\\.)?([A-Za-z_]\\w*)\\s+LIKE\\s+:(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList joinWords{"WHERE", "AND", "OR", "NOT", "ON", "HAVING", "WHEN", "THEN", "ELSE"};
    static const QStringList endWords{"AND", "OR", "ORDER", "GROUP", "HAVING", "LIMIT", "UNION",
                                      "THEN", "ELSE", "END", "WHEN"};
    if (!sql.contains(QLatin1String("LIKE"), Qt::CaseInsensitive))
        return sql;
    return walk(sql, [&](const QString &s, int i, QString &out) {
        // A term cannot start inside a word, after a dot, after a parameter's colon or after a
        // double quote.
        const bool wordStart = i == 0 || !(isIdentChar(s[i - 1]) || s[i - 1] == QLatin1Char('.') ||
                                           s[i - 1] == QLatin1Char(':') || s[i - 1] == QLatin1Char('"'));
        const auto m = wordStart ? term.match(s, i, QRegularExpression::NormalMatch,
                                              QRegularExpression::AnchorAtOffsetMatchOption)
                                 : QRegularExpressionMatch();
        if (m.hasMatch() && m.capturedStart() == i) {
            // What stands before must join conditions, not bind the column
            // to an operator ("a || b LIKE", "x = b LIKE").
            int k = i;
            while (k > 0 && s[k - 1].isSpace())
                --k;
            int w = k;
            while (w > 0 && isIdentChar(s[w - 1]))
                --w;
            const QString prev = s.mid(w, k - w).toUpper();
            // "WHERE name LIKE :p" passes, while "x = name LIKE :p" does not, because "=" stands
            // before the column.
            const bool okBefore = k == 0 || s[k - 1] == QLatin1Char('(') || s[k - 1] == QLatin1Char(',') ||
                                  (!prev.isEmpty() && joinWords.contains(prev));
            const int end = m.capturedEnd();
            int next = 0;
            const QString after = wordAfter(s, end, &next);
            // What follows must end the condition: the end, ")", ";" or one of endWords. "name
            // LIKE :p ESCAPE '\'" fails because ESCAPE is not one of them.
            const bool okAfter = next == s.size() || s[next] == QLatin1Char(')') || s[next] == QLatin1Char(';') ||
                                 endWords.contains(after);
            const QString column = m.captured(2);
            // In "a NOT LIKE :p" the pattern would read NOT as the column.
            if (okBefore && okAfter && column.compare(QLatin1String("NOT"), Qt::CaseInsensitive) != 0) {
                const QString table = m.captured(1);
                const QString replaced =
                    rewrite({table.isEmpty() ? column : table + QLatin1Char('.') + column, table.toUpper(),
                             column.toUpper(), m.captured(3)});
                out += replaced.isNull() ? m.captured(0) : replaced;
                return end;
            }
        }
        // Not a term: move on by a whole word, so that the rest of one is
        // never taken for a column.
        int j = i + 1;
        // An identifier is copied whole, so its tail is never tried as a term.
        if (isIdentChar(s[i]))
            while (j < s.size() && isIdentChar(s[j]))
                ++j;
        out += s.mid(i, j - i);
        return j;
    });
}

// Puts a backslash before each backslash, "%" and "_", so the text matches only itself under LIKE
// with the escape character backslash: "5%_a" gives "5\%\_a".
QString likeLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace zdb
