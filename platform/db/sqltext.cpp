#include "platform/db/sqltext.h"

namespace zdb {

namespace {
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Walks the statement, calling onCode for every character outside quoted
// text and comments; quoted parts are copied as they are.
template <typename F> QString walk(const QString &sql, F onCode)
{
    QString out;
    out.reserve(sql.size() + 16);
    const int n = sql.size();
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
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
            i = onCode(sql, i, out);
        }
    }
    return out;
}
} // namespace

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

QString replaceLike(const QString &sql, const QString &op)
{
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

} // namespace zdb
