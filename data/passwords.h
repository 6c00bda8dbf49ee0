#pragma once
// Passwords are kept as Argon2id hashes (libsodium's crypto_pwhash_str);
// what a user types is only ever checked against a hash, never compared as text.
#include <QString>

namespace zdb {
class DataSet;
class Query;
}

namespace passwords {

// True when typed is the password the stored hash was made from. A stored
// value that is not such a hash (empty, plain text) never matches.
bool verify(const QString &storedHash, const QString &typed);

// A new hash of plain, for the registers that save passwords.
QString hash(const QString &plain);

// Moves `rows` to its first row whose hash in `hashField` the typed password
// opens; false (the current row left anywhere) when none does.
bool locateVerified(zdb::DataSet &rows, const QString &hashField, const QString &typed);

// The desk's one login rule (doormen at the console and in the minutes book,
// administrators in the register window): rebuilds `q` as the rows of
// `table` (a table name of the program's own, never typed text) whose LOGIN
// equals `login` ignoring case, and leaves it on the first whose stored hash
// the typed password opens. False, with no row chosen, when none does.
bool matchLogin(zdb::Query &q, const QString &table, const QString &login, const QString &password);

} // namespace passwords
