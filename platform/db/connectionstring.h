#pragma once
// The connection string and the connection file, written and read in one
// place: the desk reads the file, the installer and the first-run tool write
// it, and all of them must agree on every character.
//
// A connection string is "Key=Value;" items. A value holding ";" or a double
// quote, or starting or ending with blanks, is written in double quotes with
// inner quotes doubled. The file holds the items one per line; the reader
// keeps the first 100 characters of each line and joins the lines with
// nothing between them, so a writer splits a longer item over several lines.
#include <QMap>
#include <QString>
#include <QStringList>

namespace zdb {

// Items of a connection string, keys upper-cased and trimmed.
QMap<QString, QString> parseConnectionString(const QString &text);
// A value as it is written after "Key=".
QString quoteConnectionValue(const QString &value);
// One item: "Key=" + the quoted value + ";".
QString connectionItem(const QString &key, const QString &value);

// A server data source: "host", "host:port" or "[v6 address]:port". A bare
// IPv6 address (more than one ":") is a host without a port. Port -1 when
// none is given or it is not a port number.
struct HostPort {
    QString host;
    int port = -1;
};
HostPort splitHostPort(const QString &dataSource);
// The data source naming a host and a port; IPv6 addresses in brackets.
QString joinHostPort(const QString &host, int port);

// Longest line the reader keeps whole.
inline constexpr int kConnectionLineLength = 100;

// The file's lines for the given text lines (one item each, as the user
// sees them): a line longer than the reader keeps goes on over as many
// lines as it needs, so the reader joins back exactly the same text.
QStringList connectionFileLines(const QStringList &lines);
// The file's bytes: those lines, UTF-8, separated by CR LF, no line end after
// the last.
QByteArray connectionFileBytes(const QStringList &lines);
// Writes the file whole or not at all, readable by its owner alone. On
// failure returns false with the system's reason.
bool writeConnectionFile(const QString &path, const QStringList &lines, QString *error);

// The connection text of a file: each line cut to its first 100 characters,
// the lines joined with nothing between them. Throws std::runtime_error when
// the file cannot be read.
QString readConnectionFile(const QString &path);

} // namespace zdb
