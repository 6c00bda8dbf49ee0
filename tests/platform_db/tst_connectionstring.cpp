// The connection string's grammar and the connection file, as the desk reads
// them and the installer and first-run tool write them.
#include "platform/db/connectionstring.h"
#include "smalldisk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace zdb;

namespace {

// The items as one text, keys in order: "KEY=value|KEY=value".
QString itemsText(const QMap<QString, QString> &items)
{
    // QMap iterates in ascending key order, so the text is sorted by key whatever order the items
    // came in. In the installer row, PROVIDER is written first but listed fourth.
    QStringList out;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        out << it.key() + QLatin1Char('=') + it.value();
    return out.join(QLatin1Char('|'));
}

// Milliseconds (fractions kept) one parse of `text` takes.
double parseMs(const QString &text)
{
    // nsecsElapsed is divided by a million to give milliseconds with their fractions, so that a
    // parse well under one millisecond is not rounded to zero in the ratio below.
    QElapsedTimer clock;
    clock.start();
    parseConnectionString(text);
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

class TstConnectionString : public QObject {
    Q_OBJECT
private slots:
    void hostAndPort_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // A port of -1 stands for "no port". A text that is no valid port also gives -1 while the
        // host is kept, as the rows for "db:x" and "db:70000" show.
        QTest::newRow("host") << "localhost" << "localhost" << -1;
        QTest::newRow("host and port") << "localhost:5432" << "localhost" << 5432;
        QTest::newRow("v4 and port") << "127.0.0.1:6000" << "127.0.0.1" << 6000;
        QTest::newRow("v6 in brackets, port") << "[::1]:5432" << "::1" << 5432;
        QTest::newRow("v6 in brackets") << "[fe80::1]" << "fe80::1" << -1;
        // A bare address with more than one colon is kept whole as the host, with no port, while a
        // single colon splits host from port.
        QTest::newRow("bare v6") << "::1" << "::1" << -1;
        QTest::newRow("bare long v6") << "2001:db8::5" << "2001:db8::5" << -1;
        QTest::newRow("port not a number") << "db:x" << "db" << -1;
        QTest::newRow("port out of range") << "db:70000" << "db" << -1;
        // Blanks around the whole text are trimmed before it is split.
        QTest::newRow("blanks around") << " db:5433 " << "db" << 5433;
    }
    void hostAndPort()
    {
        QFETCH(QString, source);
        QFETCH(QString, host);
        QFETCH(int, port);
        const HostPort hp = splitHostPort(source);
        QCOMPARE(hp.host, host);
        QCOMPARE(hp.port, port);
        // Only a found port is joined back. joinHostPort must bracket an IPv6 host, or "::1" with
        // 5432 would not split back into the same pair.
        if (port > 0) {
            const HostPort again = splitHostPort(joinHostPort(hp.host, hp.port));
            QCOMPARE(again.host, host);
            QCOMPARE(again.port, port);
        }
    }

    // What the reader makes of every shape of item, odd ones included.
    void grammar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("items");
        // Keys come back upper-cased while values keep their case. The expected text is in key
        // order because itemsText walks the map.
        QTest::newRow("installer's items") << "Provider=SQLOLEDB.1;Password=kelpora;Persist Security Info=True;"
                                              "User ID=sa;Initial Catalog=ZUVEDEDU;"
                                           << "INITIAL CATALOG=ZUVEDEDU|PASSWORD=kelpora|PERSIST SECURITY INFO=True|"
                                              "PROVIDER=SQLOLEDB.1|USER ID=sa";
        QTest::newRow("empty") << "" << "";
        // Empty items between semicolons are skipped, leaving no item at all.
        QTest::newRow("only semicolons") << ";;;" << "";
        QTest::newRow("no closing semicolon") << "Provider=SQLite" << "PROVIDER=SQLite";
        QTest::newRow("item without equals") << "junk;Provider=SQLite;" << "PROVIDER=SQLite";
        // Words after the last semicolon with no "=" are dropped, while an item at the end without
        // a closing semicolon is kept, as the row before shows.
        QTest::newRow("trailing words") << "Provider=SQLite;tail" << "PROVIDER=SQLite";
        // Text up to a semicolon with no "=" before it is thrown away, so "a" is not joined to "b"
        // to make a key.
        QTest::newRow("semicolon before equals") << "a;b=c;" << "B=c";
        QTest::newRow("empty key") << "=x;Provider=SQLite;" << "PROVIDER=SQLite";
        QTest::newRow("blanks trimmed") << "  user id  =  sa  ;" << "USER ID=sa";
        QTest::newRow("equals in value") << "Password=a=b;" << "PASSWORD=a=b";
        QTest::newRow("later wins") << "Provider=SQLite;PROVIDER=PostgreSQL;" << "PROVIDER=PostgreSQL";
        // Inside quotes, a doubled quote stands for one quote and a semicolon does not end the
        // item, so the password reads a"b;c.
        QTest::newRow("quoted, doubled quote") << "Password=\"a\"\"b;c\";User ID=u;" << "PASSWORD=a\"b;c|USER ID=u";
        // After a closing quote, anything up to the next semicolon is ignored.
        QTest::newRow("quoted, words after") << "Password=\"ab\" cd;User ID=u;" << "PASSWORD=ab|USER ID=u";
        // A quote that is never closed takes the rest of the text as the value, semicolon
        // included.
        QTest::newRow("quoted, never closed") << "Password=\"ab;cd" << "PASSWORD=ab;cd";
        // Blanks before the opening quote are trimmed, while those inside the quotes are kept.
        QTest::newRow("quoted after blanks") << "Password=  \" x \";" << "PASSWORD= x ";
        // The compiler joins the two adjacent literals into one item, just as a file's lines are
        // joined before they are parsed.
        QTest::newRow("joined lines") << "Provider=SQLite;Data Sour" "ce=/srv/z.db;" << "DATA SOURCE=/srv/z.db|PROVIDER=SQLite";
    }
    void grammar()
    {
        QFETCH(QString, text);
        QFETCH(QString, items);
        QCOMPARE(itemsText(parseConnectionString(text)), items);
    }

    // A connection file of nothing but ";" (or of items without "=") must not
    // freeze the splash: its text is read no slower than an ordinary
    // connection text of the same length, item after item. A parse that looks
    // for "=" over the rest of the text for each item takes hundreds of times
    // longer at a megabyte.
    void hostileTextsReadInTimeToTheirLength_data()
    {
        // 1 << 20 is 1048576 characters, the megabyte the comment above speaks of.
        const int size = 1 << 20;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("items");
        QTest::newRow("only semicolons") << QString(size, QLatin1Char(';')) << "";
        QTest::newRow("semicolons, one item at the end")
            << QString(size, QLatin1Char(';')) + QStringLiteral("Provider=SQLite;") << "PROVIDER=SQLite";
        QString words;
        // "x;" is repeated until the text reaches the size: 524288 items, each without "=".
        while (words.size() < size)
            words += QStringLiteral("x;");
        QTest::newRow("items without equals") << words + QStringLiteral("User ID=u") << "USER ID=u";
    }
    void hostileTextsReadInTimeToTheirLength()
    {
        QFETCH(QString, text);
        QFETCH(QString, items);
        QCOMPARE(itemsText(parseConnectionString(text)), items);

        // The ordinary text is built from whole items until it is at least as long as the hostile
        // one, so both parses cover the same length.
        QString ordinary;
        const QString item = QStringLiteral("Data Source=/srv/desk/ZUVEDEDU.db;");
        while (ordinary.size() < text.size())
            ordinary += item;
        // Best of a few tries, so a busy machine does not fail a good parse.
        double hostile = 0, usual = 0;
        // The hostile parse may take ten times the ordinary one plus 5 ms. With an ordinary parse
        // of 20 ms, up to 205 ms passes. The loop stops at the first of three tries that passes.
        for (int attempt = 0; attempt < 3; ++attempt) {
            usual = parseMs(ordinary);
            hostile = parseMs(text);
            if (hostile <= 10 * usual + 5)
                break;
        }
        QVERIFY2(hostile <= 10 * usual + 5,
                 qPrintable(QStringLiteral("%1 ms against %2 ms for an ordinary text").arg(hostile).arg(usual)));
    }

    void valuesSurviveTheirItem_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        // connectionItem quotes a value only when it holds a semicolon, a quote or blanks at its
        // ends. Inner blanks and "=" are written bare, as these rows show.
        QTest::newRow("plain") << "/srv/desk/ZUVEDEDU.db" << "Data Source=/srv/desk/ZUVEDEDU.db;";
        QTest::newRow("semicolon") << "se;nha" << "Data Source=\"se;nha\";";
        // A quote inside a quoted value is written doubled, the same rule the grammar rows read
        // back.
        QTest::newRow("quote") << "a\"b" << "Data Source=\"a\"\"b\";";
        QTest::newRow("blank inside") << "/srv/my desk/Z.db" << "Data Source=/srv/my desk/Z.db;";
        QTest::newRow("blanks around") << " x " << "Data Source=\" x \";";
        // An empty value is written as nothing between "=" and ";".
        QTest::newRow("empty") << "" << "Data Source=;";
        QTest::newRow("equals sign") << "a=b" << "Data Source=a=b;";
    }
    void valuesSurviveTheirItem()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        const QString item = connectionItem(QStringLiteral("Data Source"), value);
        QCOMPARE(item, written);
        // The item is placed between two others, so its own closing semicolon must end it and
        // leave the next item whole.
        const auto items = parseConnectionString(QStringLiteral("Provider=SQLite;") + item + QStringLiteral("User ID=u;"));
        QCOMPARE(items.value(QStringLiteral("DATA SOURCE")), value);
        QCOMPARE(items.value(QStringLiteral("USER ID")), QStringLiteral("u"));
    }

    // A value longer than the reader keeps of a line is written over several
    // lines and read back whole.
    void longValuesReadBackWhole_data()
    {
        QTest::addColumn<QString>("folder");
        const QString base = QStringLiteral("/tmp/");
        // Each folder is padded with "p" to 150 characters, so the data source item goes past the
        // 100 characters a line may hold.
        auto padded = [&](const QString &odd) {
            QString f = base + odd;
            while (f.size() < 150)
                f += QLatin1Char('p');
            return f;
        };
        QTest::newRow("150 characters") << padded(QString());
        QTest::newRow("blank") << padded(QStringLiteral("a folder "));
        QTest::newRow("quote") << padded(QStringLiteral("o'brien \"x\" "));
        QTest::newRow("semicolon") << padded(QStringLiteral("a;b;"));
        QTest::newRow("accents") << padded(QStringLiteral("portaria ção ")) ;
        // A pair of UTF-16 units must not be parted at a line's end.
        QTest::newRow("pair at the cut") << QString(87, QLatin1Char('x')) + QString::fromUtf8("\xF0\x9F\x9A\xAA") +
                                                QString(60, QLatin1Char('y'));
        // 12 for "Data Source=", 75 for the folder, 12 for the database name after it and 1 for
        // the semicolon make exactly 100. In the row above, 12 plus 87 units come before the pair,
        // so its first unit is the item's 100th, right where a line must end.
        QTest::newRow("item of exactly 100") << QString(75, QLatin1Char('d'));
    }
    void longValuesReadBackWhole()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        // The temporary folder and the file in it are removed when dir goes out of scope at the
        // end of each row.
        const QString path = dir.filePath(QStringLiteral("ZELMORAcfg.txt"));
        const QString database = folder + QStringLiteral("/ZUVEDEDU.db");
        const QStringList lines{QStringLiteral("Provider=SQLite;"),
                                connectionItem(QStringLiteral("Data Source"), database),
                                connectionItem(QStringLiteral("Password"), QString(120, QLatin1Char('s'))),
                                QStringLiteral("Initial Catalog=ZUVEDEDU;")};
        QString error;
        QVERIFY2(writeConnectionFile(path, lines, &error), qPrintable(error));
        // The file must end with mode 0600: read and write for the owner, nothing for group or
        // others.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The last line carries no line end. Lines are split on "\n", and any "\r" of a CRLF end
        // is removed before each line is measured.
        QVERIFY(!bytes.endsWith('\n'));
        for (const QByteArray &line : bytes.split('\n')) {
            const QString text = QString::fromUtf8(line).remove(QLatin1Char('\r'));
            QVERIFY2(text.size() <= 100, qPrintable(text));
        }

        const QString read = readConnectionFile(path);
        // Reading joins the file's lines with nothing between them. The text therefore equals the
        // written items run together, and a value split over lines comes back whole.
        QCOMPARE(read, lines.join(QString()));
        const auto items = parseConnectionString(read);
        QCOMPARE(items.value(QStringLiteral("DATA SOURCE")), database);
        QCOMPARE(items.value(QStringLiteral("PASSWORD")), QString(120, QLatin1Char('s')));
        QCOMPARE(items.value(QStringLiteral("INITIAL CATALOG")), QStringLiteral("ZUVEDEDU"));
    }

    // Lines the reader keeps whole stay as they are, one item a line.
    void shortLinesStayLines()
    {
        const QStringList lines{QStringLiteral("Provider=PostgreSQL;"), QStringLiteral("Data Source=[::1]:5432;")};
        // Lines that already fit are returned unchanged. Their bytes are joined with CRLF, with
        // none after the last line.
        QCOMPARE(connectionFileLines(lines), lines);
        QCOMPARE(connectionFileBytes(lines), QByteArray("Provider=PostgreSQL;\r\nData Source=[::1]:5432;"));
    }

    // A full or read-only disk: the failure is told, and no file (an empty
    // one would leave the desk without its connection) is left.
    void fullOrReadOnlyDiskIsReported_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full") << false;
        QTest::newRow("read-only") << true;
    }
    void fullOrReadOnlyDiskIsReported()
    {
        QFETCH(bool, readOnly);
        // Without the small disk mounted, the row is skipped with the disk's reason rather than
        // failed.
        SmallDisk disk;
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        // Filling or write-protecting the disk must succeed before the write is tried, or the row
        // would not test what it names.
        QVERIFY(readOnly ? disk.setReadOnly(true) : disk.fill());
        const QString path = disk.filePath(QStringLiteral("ZELMORAcfg.txt"));
        QString error;
        QVERIFY(!writeConnectionFile(path, {QStringLiteral("Provider=SQLite;"), QStringLiteral("Data Source=/srv/z.db;")}, &error));
        QVERIFY(!error.isEmpty());
        // After a failed write no file may be left at the path, not even an empty one.
        QVERIFY(!QFile::exists(path));
    }

    void unwritableFileIsReported()
    {
        QTemporaryDir dir;
        QString error;
        // The folder does not exist. The write must fail rather than make it.
        QVERIFY(!writeConnectionFile(dir.filePath(QStringLiteral("no/such/folder/ZELMORAcfg.txt")),
                                     {QStringLiteral("Provider=SQLite;")}, &error));
        QVERIFY(!error.isEmpty());
        // Not even the first missing folder may be created.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("no"))));
    }
};

QTEST_GUILESS_MAIN(TstConnectionString)
#include "tst_connectionstring.moc"
