/*
 * Turns tool output into the server box's entries. textLines splits text as a list box would.
 * ServerEntries strips the blanks and the two heading lines and names the local server.
 * clusterListing rewrites the cluster lister's rows into the heading-and-servers form that
 * ServerEntries reads.
 */
#include "installer/serverlist.h"
#include "installer/capture.h"

#include <QRegularExpression>

namespace morvante {

QStringList textLines(const QString &text)
{
    QStringList lines;
    QString current;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            // CR followed by LF counts as one line end: "a\r\nb" gives a and b, while "a\n\nb"
            // gives a, an empty line and b.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    // Only text after the last line end adds a final line, so "a\n" gives just a.
    if (!current.isEmpty())
        lines << current;
    return lines;
}

QStringList ServerEntries(const QString &listing)
{
    QStringList entries = textLines(RemoveSpaces(listing));
    // Up to two lines go; a shorter listing simply ends up empty.
    for (int i = 0; i < 2 && !entries.isEmpty(); ++i)
        entries.removeFirst();
    if (!entries.isEmpty() && entries.first() == QLatin1String(kLocalAlias)) {
        entries.removeFirst();
        entries.prepend(QLatin1String(kLocalServer));
    }
    return entries;
}

QString clusterListing(const QString &listerOutput)
{
    // The listing rule reads two heading lines before the servers.
    QString listing = QStringLiteral("Servidores PostgreSQL\n"
                                     "=====================\n");
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &row : textLines(listerOutput)) {
        const QStringList fields = row.split(blanks, Qt::SkipEmptyParts);
        // Rows with fewer than three fields have no port column.
        if (fields.size() < 3)
            continue;
        bool ok = false;
        const int port = fields.at(2).toInt(&ok);
        // A third field that is not a number from 1 to 65535 drops the row.
        if (!ok || port <= 0 || port > 65535)
            continue;
        listing += QStringLiteral("    localhost:%1\n").arg(port);
    }
    return listing;
}

} // namespace morvante
