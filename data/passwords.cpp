#include "data/passwords.h"

#include <sodium.h>
#include <stdexcept>

namespace passwords {

namespace {
void ready()
{
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

bool verify(const QString &storedHash, const QString &typed)
{
    ready();
    const QByteArray stored = storedHash.toUtf8();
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

} // namespace passwords
