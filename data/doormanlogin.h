#pragma once
// The one doorman login of the desk, used by the console's login and by the
// minutes window's contest and confirmation: the typed login must equal a
// doorman's login (letter case ignored) and the typed password must open that
// doorman's stored Argon2id hash.
#include <QString>

namespace zdb {
class Query;
}

namespace doormanlogin {

// LIKE pattern that matches `text` only: the wildcards and the escape
// character are taken literally (escape character "\").
QString literalPattern(const QString &text);

// Rebuilds `q` (the data module's dbLOGIN) as the doormen with that login and
// leaves it on the first of them whose password the typed one is. False, and
// the query left open on no chosen row, when none is.
bool match(zdb::Query *q, const QString &login, const QString &password);

} // namespace doormanlogin
