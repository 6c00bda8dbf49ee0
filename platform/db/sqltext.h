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

// Replaces the keyword LIKE by another operator outside quotes.
QString replaceLike(const QString &sql, const QString &op);

} // namespace zdb
