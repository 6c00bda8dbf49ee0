/*
 * Reads and writes connection strings and the file that carries them. parseConnectionString walks
 * the "Key=Value;" items once and unquotes the values that quoteConnectionValue wrapped;
 * connectionItem builds one item with that quoting. splitHostPort and joinHostPort turn a data
 * source into a host and a port and back, with IPv6 hosts in brackets. connectionFileLines cuts
 * long lines at kConnectionLineLength so that readConnectionFile, which keeps that many units of
 * each line and joins the lines with nothing, rebuilds the same text. writeConnectionFile writes
 * the bytes through QSaveFile with owner-only permissions.
 */
#include "platform/db/connectionstring.h"
#include "platform/wholefile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace zdb {

QMap<QString, QString> parseConnectionString(const QString &text)
{
    // One pass: every character is looked at once, so a file of any length
    // (a hostile one of nothing but ";" included) reads in time to its size.
    QMap<QString, QString> items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // An item without "=" before its ";" carries nothing.
        qsizetype eq = i;
        while (eq < n && text[eq] != QLatin1Char('=') && text[eq] != QLatin1Char(';'))
            ++eq;
        // With no "=" or ";" left, the trailing text is dropped: "A=1;B" gives only A.
        if (eq == n)
            break;
        if (text[eq] == QLatin1Char(';')) {
            i = eq + 1;
            continue;
        }
        // Keys are trimmed and upper-cased, so " provider =x" and "PROVIDER=x" name the same key,
        // and a later item overwrites an earlier one in the map.
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        qsizetype j = eq + 1;
        while (j < n && text[j] == QLatin1Char(' '))
            ++j;
        QString value;
        // In a quoted value a doubled quote stands for one: "a""b" gives a"b. A value with no
        // closing quote runs to the end of the text, any ";" included.
        if (j < n && text[j] == QLatin1Char('"')) {
            ++j;
            while (j < n) {
                if (text[j] == QLatin1Char('"')) {
                    if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            // Whatever follows the closing quote up to the ";" is dropped.
            while (j < n && text[j] != QLatin1Char(';'))
                ++j;
        } else {
            const qsizetype start = j;
            while (j < n && text[j] != QLatin1Char(';'))
                ++j;
            // Unquoted values are trimmed, so blanks at either end survive only inside quotes.
            value = text.mid(start, j - start).trimmed();
        }
        // j stands on the ";" or at n; stepping past it ends the outer loop once the text is used
        // up.
        i = j + 1;
        // An item with an empty key, as in "=x;", is skipped.
        if (!key.isEmpty())
            items.insert(key, value);
    }
    return items;
}

QString quoteConnectionValue(const QString &value)
{
    // A value goes as it is unless parsing would change it (a ";", a quote, blanks at an edge).
    // For example, " a;b" is written as "" a;b"".
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && value.trimmed() == value)
        return value;
    QString v = value;
    v.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString connectionItem(const QString &key, const QString &value)
{
    return key + QLatin1Char('=') + quoteConnectionValue(value) + QLatin1Char(';');
}

HostPort splitHostPort(const QString &dataSource)
{
    // hp starts as the trimmed text with port -1, so each early return gives the whole text as the
    // host and no port.
    HostPort hp{dataSource.trimmed(), -1};
    const QString s = hp.host;
    QString portText;
    if (s.startsWith(QLatin1Char('['))) {
        const qsizetype close = s.indexOf(QLatin1Char(']'));
        // An unclosed bracket is returned as the host, bracket included.
        if (close < 0)
            return hp;
        hp.host = s.mid(1, close - 1);
        // Text after "]" other than ":port" is ignored: "[::1]x" gives host ::1 and no port.
        if (s.mid(close + 1).startsWith(QLatin1Char(':')))
            portText = s.mid(close + 2);
    } else {
        // A bare IPv6 address has colons of its own and no port.
        if (s.count(QLatin1Char(':')) != 1)
            return hp;
        const qsizetype colon = s.indexOf(QLatin1Char(':'));
        hp.host = s.left(colon);
        portText = s.mid(colon + 1);
    }
    // A port that is not a number in 1..65535 stays -1, but the host is still cut: "db:0" gives
    // host "db" and port -1.
    bool ok = false;
    const int p = portText.toInt(&ok);
    if (ok && p > 0 && p <= 65535)
        hp.port = p;
    return hp;
}

QString joinHostPort(const QString &host, int port)
{
    // Any host holding a colon is bracketed so that splitHostPort reads it back. A port of 0 or
    // less writes no port.
    const QString h = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return port > 0 ? h + QLatin1Char(':') + QString::number(port) : h;
}

QStringList connectionFileLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        if (line.size() <= kConnectionLineLength) {
            out << line;
            continue;
        }
        qsizetype at = 0;
        while (at < line.size()) {
            // A line of 250 units is written as pieces of 100, 100 and 50.
            qsizetype len = qMin<qsizetype>(kConnectionLineLength, line.size() - at);
            // Never part a surrogate pair: the reader counts UTF-16 units.
            if (at + len < line.size() && line.at(at + len - 1).isHighSurrogate())
                --len;
            // A piece shortened by one unit ends before the high surrogate, which then begins the
            // next piece.
            out << line.mid(at, len);
            at += len;
        }
    }
    return out;
}

QByteArray connectionFileBytes(const QStringList &lines)
{
    return connectionFileLines(lines).join(QStringLiteral("\r\n")).toUtf8();
}

bool writeConnectionFile(const QString &path, const QStringList &lines, QString *error)
{
    const QByteArray bytes = connectionFileBytes(lines);
    // The file holds a password: written whole or not at all, owner only.
    QSaveFile file(path);
    // Without the direct-write fallback, a directory where no temporary file can be made fails the
    // write rather than writing over the target in place.
    file.setDirectWriteFallback(false);
    bool ok = file.open(QIODevice::WriteOnly);
    // Each step runs only if the ones before it succeeded, and a short write counts as a failure.
    ok = ok && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ok = ok && file.write(bytes) == bytes.size();
    ok = ok && zplatform::commitWhole(file);
    if (!ok) {
        if (error)
            *error = file.errorString();
        // Cancelling drops the temporary file, so an earlier file at the path is left as it was.
        file.cancelWriting();
    }
    return ok;
}

QString readConnectionFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                     .arg(QDir::toNativeSeparators(path), f.errorString())
                                     .toStdString());
    QString text;
    while (!f.atEnd()) {
        QByteArray raw = f.readLine();
        // readLine gives an empty array on failure, while even an empty line gives its line end,
        // so an empty array together with an error means the read failed.
        if (raw.isEmpty() && f.error() != QFileDevice::NoError)
            throw std::runtime_error(f.errorString().toStdString());
        // Trailing CR and LF are both stripped, so CR LF and LF files read alike. A CR inside a
        // line is kept.
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        // Each line is cut to the same limit connectionFileLines writes to, in UTF-16 units.
        text += QString::fromUtf8(raw).left(kConnectionLineLength);
    }
    if (f.error() != QFileDevice::NoError)
        throw std::runtime_error(f.errorString().toStdString());
    return text;
}

} // namespace zdb
