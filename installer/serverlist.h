#pragma once
// Turning a server-listing tool's output into the entries of the server box.
#include <QString>
#include <QStringList>

namespace morvante {

// The listing tool, appended to the tools folder as it stands.
inline constexpr const char *kListingTool = "pg_lsclusters -h";

// The name a listing gives the machine's default server, and the explicit
// name that replaces it when it comes first (the default PostgreSQL port).
inline constexpr const char *kLocalAlias = "(local)";
inline constexpr const char *kLocalServer = "localhost:5432";

// The entry that stands for the embedded engine, offered after the servers.
inline constexpr const char *kSqliteEntry = "SQLite";

// Lines of a text as a list box takes them: a line ends at CR LF, CR or LF,
// an empty line is an empty entry, and a final line end adds none.
QStringList textLines(const QString &text);

// The server box's entries from a listing: two heading lines, then one server
// per line, possibly padded with blanks. Blanks are removed, the two heading
// lines dropped, and a first "(local)" named explicitly.
QStringList ServerEntries(const QString &listing);

// The PostgreSQL cluster lister's rows ("version cluster port status owner
// data-dir log-file", no heading) as a listing of that form: one
// "localhost:PORT" per cluster, in the lister's order. Rows without a port
// are not servers and are left out.
QString clusterListing(const QString &listerOutput);

} // namespace morvante
