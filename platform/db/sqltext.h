#pragma once
#include <QString>
#include <QStringList>
#include <functional>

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

// Replaces the keyword LIKE by another operator outside quotes.
QString replaceLike(const QString &sql, const QString &op);

// A LIKE pattern matching exactly `text`: its "%", "_" and "\" stand for
// themselves under ESCAPE '\'.
QString likeLiteral(const QString &text);

} // namespace zdb
