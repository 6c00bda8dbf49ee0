/*
 * Checks and makes libsodium password hash strings, and finds the row whose stored hash a typed
 * password opens. Each call first initialises libsodium once; matchLogin reads a table's rows
 * whose LOGIN matches the typed one literally, then locateVerified walks them and stops on the
 * first match.
 */
#include "data/passwords.h"
#include "platform/db/dataset.h"
#include "platform/db/sqltext.h"

#include <sodium.h>
#include <stdexcept>

namespace passwords {

namespace {
void ready()
{
    // The initialisation runs once per process; a failure is kept and thrown again on every later
    // call.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

bool verify(const QString &storedHash, const QString &typed)
{
    ready();
    const QByteArray stored = storedHash.toUtf8();
    // An empty hash, or one with no room for libsodium's terminating zero, matches no password.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray pass = typed.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), pass.constData(), quint64(pass.size())) == 0;
}

QString hash(const QString &plain)
{
    ready();
    const QByteArray pass = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pass.constData(), quint64(pass.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool locateVerified(zdb::DataSet &rows, const QString &hashField, const QString &typed)
{
    // True leaves the rows on the matching row; false leaves them past the last.
    for (rows.first(); !rows.eof(); rows.next())
        if (verify(rows.fieldByName(hashField)->asString(), typed))
            return true;
    return false;
}

bool matchLogin(zdb::Query &q, const QString &table, const QString &login, const QString &password)
{
    q.close();
    q.sql().clear();
    q.sql() << QStringLiteral(" SELECT * ") << QStringLiteral(" FROM %1 ").arg(table)
            << QStringLiteral(" WHERE LOGIN LIKE :Login ESCAPE '\\' ");
    q.paramByName(QStringLiteral("Login")).setValue(zdb::likeLiteral(login));
    q.open();
    // Two logins may differ only in letter case: the password decides which
    // of them this is.
    return locateVerified(q, QStringLiteral("SENHA"), password);
}

} // namespace passwords
