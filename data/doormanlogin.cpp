#include "data/doormanlogin.h"
#include "data/passwords.h"
#include "platform/db/dataset.h"

namespace doormanlogin {

QString literalPattern(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

bool match(zdb::Query *q, const QString &login, const QString &password)
{
    q->close();
    q->sql().clear();
    q->sql() << QStringLiteral(" SELECT * ") << QStringLiteral(" FROM dbZODAZADE ")
             << QStringLiteral(" WHERE LOGIN LIKE :Login ESCAPE '\\' ");
    q->paramByName(QStringLiteral("Login")).setValue(literalPattern(login));
    q->open();
    // Two doormen may share a login spelled in other letter case: the
    // password decides which of them this is.
    for (q->first(); !q->eof(); q->next())
        if (passwords::verify(q->fieldByName(QStringLiteral("SENHA"))->asString(), password))
            return true;
    return false;
}

} // namespace doormanlogin
