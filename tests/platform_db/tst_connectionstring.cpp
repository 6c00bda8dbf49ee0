// The connection string's grammar and the connection file, as the desk reads
// them and the installer and first-run tool write them.
#include "platform/db/connectionstring.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace zdb;

class TstConnectionString : public QObject {
    Q_OBJECT
private slots:
    void hostAndPort_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host") << "localhost" << "localhost" << -1;
        QTest::newRow("host and port") << "localhost:5432" << "localhost" << 5432;
        QTest::newRow("v4 and port") << "127.0.0.1:6000" << "127.0.0.1" << 6000;
        QTest::newRow("v6 in brackets, port") << "[::1]:5432" << "::1" << 5432;
        QTest::newRow("v6 in brackets") << "[fe80::1]" << "fe80::1" << -1;
        QTest::newRow("bare v6") << "::1" << "::1" << -1;
        QTest::newRow("bare long v6") << "2001:db8::5" << "2001:db8::5" << -1;
        QTest::newRow("port not a number") << "db:x" << "db" << -1;
        QTest::newRow("port out of range") << "db:70000" << "db" << -1;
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
        if (port > 0) {
            const HostPort again = splitHostPort(joinHostPort(hp.host, hp.port));
            QCOMPARE(again.host, host);
            QCOMPARE(again.port, port);
        }
    }

    void valuesSurviveTheirItem_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "/srv/desk/ZUVEDEDU.db" << "Data Source=/srv/desk/ZUVEDEDU.db;";
        QTest::newRow("semicolon") << "se;nha" << "Data Source=\"se;nha\";";
        QTest::newRow("quote") << "a\"b" << "Data Source=\"a\"\"b\";";
        QTest::newRow("blank inside") << "/srv/my desk/Z.db" << "Data Source=/srv/my desk/Z.db;";
        QTest::newRow("blanks around") << " x " << "Data Source=\" x \";";
        QTest::newRow("empty") << "" << "Data Source=;";
        QTest::newRow("equals sign") << "a=b" << "Data Source=a=b;";
    }
    void valuesSurviveTheirItem()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        const QString item = connectionItem(QStringLiteral("Data Source"), value);
        QCOMPARE(item, written);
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
        QTest::newRow("item of exactly 100") << QString(75, QLatin1Char('d'));
    }
    void longValuesReadBackWhole()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ZELMORAcfg.txt"));
        const QString database = folder + QStringLiteral("/ZUVEDEDU.db");
        const QStringList lines{QStringLiteral("Provider=SQLite;"),
                                connectionItem(QStringLiteral("Data Source"), database),
                                connectionItem(QStringLiteral("Password"), QString(120, QLatin1Char('s'))),
                                QStringLiteral("Initial Catalog=ZUVEDEDU;")};
        QString error;
        QVERIFY2(writeConnectionFile(path, lines, &error), qPrintable(error));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(!bytes.endsWith('\n'));
        for (const QByteArray &line : bytes.split('\n')) {
            const QString text = QString::fromUtf8(line).remove(QLatin1Char('\r'));
            QVERIFY2(text.size() <= 100, qPrintable(text));
        }

        const QString read = readConnectionFile(path);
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
        QCOMPARE(connectionFileLines(lines), lines);
        QCOMPARE(connectionFileBytes(lines), QByteArray("Provider=PostgreSQL;\r\nData Source=[::1]:5432;"));
    }

    void unwritableFileIsReported()
    {
        QTemporaryDir dir;
        QString error;
        QVERIFY(!writeConnectionFile(dir.filePath(QStringLiteral("no/such/folder/ZELMORAcfg.txt")),
                                     {QStringLiteral("Provider=SQLite;")}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("no"))));
    }
};

QTEST_GUILESS_MAIN(TstConnectionString)
#include "tst_connectionstring.moc"
