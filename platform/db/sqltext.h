#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace zdb {

// Finds the named parameters (":Name") of a statement, outside quotes and
// comments, and writes each as the engine's positional placeholder.
struct PreparedText {
    QString sql;
    QStringList order; // parameter name of each placeholder, in text order
};
PreparedText bindPlaceholders(const QString &sql, const std::function<QString(int)> &placeholder);

// Names of the parameters of a statement, each once, in order of appearance.
QStringList parameterNames(const QString &sql);

// Adds a condition to a statement's top-level WHERE (made when missing),
// before GROUP BY / ORDER BY; a trailing ";" is dropped.
QString addCondition(const QString &sql, const QString &condition);

// Whether `table` is named exactly once after FROM or JOIN, without an alias,
// so that "table.column" means one thing in the statement.
bool tableNamedOnce(const QString &sql, const QString &table);

// Why re-reading the result rows of some keys of `table`, after writes to
// those rows, might not give what a whole read would; None when it gives it.
enum class WholeRead {
    None,
    LiteralOrComment, // quoted text or a comment, where a word may hide
    Subquery,         // a SELECT inside another, none at all, or WITH
    Grouping,         // GROUP BY or HAVING
    Distinct,
    SetOperation,     // UNION, INTERSECT, EXCEPT
    Limit,            // LIMIT, OFFSET, FETCH
    Aggregate,        // COUNT, SUM ... or a window (OVER)
    Clock,            // the clock or a random value
    OtherJoin,        // RIGHT, FULL or NATURAL join
    TableNotOnce,     // the table named twice, under an alias, or not at all
    EmptySide,        // the table on the side of a LEFT JOIN that may stand empty
};
// Every row of the statement must come from at most one row of `table` and
// from nothing that changes by itself: one SELECT, the table named once, not
// on the empty side of an outer join, no clock or random value, no literal.
// The first reason found, in the order above.
WholeRead wholeReadReason(const QString &sql, const QString &table);
inline bool rowsFollowTable(const QString &sql, const QString &table)
{
    return wholeReadReason(sql, table) == WholeRead::None;
}

// Every word of the statement, upper-cased, wherever it stands: a table none
// of them names is no table of the statement.
QSet<QString> wordsOf(const QString &sql);

// The first name after a FROM, upper-cased; empty when there is none.
QString firstTableOf(const QString &sql);

// Whether the statement writes "table." itself (a column of that table, not
// of one it reaches under another name).
bool qualifiesWith(const QString &sql, const QString &table);

// The top-level ORDER BY as plain column names, each with its direction;
// an empty list when there is no ORDER BY, nothing when an item is more than
// a (qualified) column name.
struct OrderItem {
    QString table;  // upper-cased, empty when not qualified
    QString column; // upper-cased
    bool descending = false;
    bool operator==(const OrderItem &o) const = default;
};
std::optional<std::vector<OrderItem>> orderByColumns(const QString &sql);

// A plain "column LIKE :parameter" term of a statement: a bare column name,
// maybe qualified, matched against one parameter, standing alone between
// the words and brackets that join conditions (no NOT LIKE, no ESCAPE, no
// operator binding either side). These are the terms an engine may serve
// from an index without changing what they match.
struct LikeTerm {
    QString text;      // the column as written ("dbVISITANTE.PALAVRA")
    QString table;     // upper-cased, empty when not qualified
    QString column;    // upper-cased
    QString parameter; // without its ":"
};
// Puts rewrite(term) in place of each such term outside quotes and
// comments; a null string from rewrite keeps the term as it is.
QString rewriteLikeTerms(const QString &sql, const std::function<QString(const LikeTerm &)> &rewrite);

// The statement without the spaces around it and its closing ";".
QString withoutClosingSemicolon(const QString &sql);

// Whole-number keys as an SQL list "1,2,3": numbers read from the
// database, written as such.
template <typename Keys>
QString keyList(const Keys &keys)
{
    QString list;
    list.reserve(qsizetype(keys.size()) * 8);
    for (const qlonglong k : keys) {
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += QString::number(k);
    }
    return list;
}

// The statement with another select list; empty when it is not one SELECT
// whose list runs to a top-level FROM.
QString replaceSelectList(const QString &sql, const QString &columns);

// A statement that counts the rows `sql` gives: its top-level ORDER BY
// dropped (unless a LIMIT, OFFSET or FETCH needs it), so that a count costs
// no sort. With `distinct` (a column as the statement names it) a second
// column counts its different values, when the statement is one plain SELECT
// whose select list can give way to the counts; otherwise the one column.
QString countStatement(const QString &sql, const QString &distinct = {});

// A statement that counts the rows `sql` gives up to `atMost` and stops
// there, its ORDER BY dropped: whether a result is large, at the cost of
// reading that many rows at most. Empty when `sql` limits its rows itself.
QString boundedCountStatement(const QString &sql, qlonglong atMost);

// Replaces the keyword LIKE by another operator outside quotes.
QString replaceLike(const QString &sql, const QString &op);

// A LIKE pattern matching exactly `text`: its "%", "_" and "\" stand for
// themselves under ESCAPE '\'.
QString likeLiteral(const QString &text);

} // namespace zdb
