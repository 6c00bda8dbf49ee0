// Running a tool hidden and reading its output, and turning a lister's output
// into the server box's entries.
#include "installer/capture.h"
#include "installer/serverlist.h"
#include "installer/uprincipal.h"
#include "wizardsite.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace morvante;

// QtTest runs these private slots in the order declared, and each name_data slot supplies the rows
// for the slot of the same name without the suffix.
class TstCapture : public QObject {
    Q_OBJECT
private slots:
    void wholeOutput_data();
    void wholeOutput();
    void childThatDoesNotStart_data();
    void childThatDoesNotStart();
    void standardErrorStaysOut();
    void windowsKeepWorkingWhileChildRuns();
    void removeSpaces_data();
    void removeSpaces();
    void listingRule_data();
    void listingRule();
    void clusterRows();
    void serverBoxFromLister_data();
    void serverBoxFromLister();

private:
    // One scratch folder for the whole object, removed when the object is destroyed; each
    // wholeOutput row overwrites the same output.txt in it.
    QTemporaryDir m_dir;
};

void TstCapture::wholeOutput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Builds n bytes of repeating lowercase letters with a newline at every index where i % 61 ==
    // 60, so filler(2400) holds 39 newlines, at 60, 121, … up to 2378.
    auto filler = [](qsizetype n) {
        QByteArray b;
        for (qsizetype i = 0; i < n; ++i)
            b += (i % 61 == 60) ? '\n' : char('a' + i % 26);
        return b;
    };
    QTest::newRow("nothing") << QByteArray();
    // The sizes sit just under, on and just over multiples of 2400, the piece size the row names
    // count in.
    QTest::newRow("short of one piece") << filler(2399);
    QTest::newRow("exactly one piece") << filler(2400);
    QTest::newRow("one byte over") << filler(2401);
    QTest::newRow("exactly two pieces") << filler(4800);
    QTest::newRow("ten pieces and a bit") << filler(24007);
    // "ç" is two bytes: the first ends one piece, the second starts the next.
    QTest::newRow("accented letter across pieces") << filler(2399) + QByteArray("ção acentuação\n");
}

void TstCapture::wholeOutput()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(QStringLiteral("output.txt"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();

    QElapsedTimer clock;
    clock.start();
    // cat writes the file back unchanged, so the capture must equal the bytes read as UTF-8,
    // including the "ç" split across pieces.
    const QString out = RunAndCaptureOutput(QStringLiteral("cat \"%1\"").arg(path));
    QCOMPARE(out, QString::fromUtf8(bytes));
    // The run ends when the child ends, not at the next look at a clock.
    QVERIFY2(clock.elapsed() < 700, qPrintable(QString::number(clock.elapsed())));
}

void TstCapture::childThatDoesNotStart_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::newRow("no such program") << QStringLiteral("/nonexistent/folder/pg_lsclusters -h");
    QTest::newRow("empty tools folder: bare name not on PATH") << QStringLiteral("no-such-lister-here -h");
    QTest::newRow("empty command line") << QString();
}

// A command line that cannot start a child, including an empty one, must give an empty string
// rather than partial text.
void TstCapture::childThatDoesNotStart()
{
    QFETCH(QString, commandLine);
    QCOMPARE(RunAndCaptureOutput(commandLine), QString());
}

void TstCapture::standardErrorStaysOut()
{
    // Only standard output is captured: "erro" goes to standard error and must not appear between
    // the two lines written to standard output.
    QCOMPARE(RunAndCaptureOutput(QStringLiteral("sh -c \"echo saida; echo erro >&2; echo fim\"")),
             QStringLiteral("saida\nfim\n"));
}

void TstCapture::windowsKeepWorkingWhileChildRuns()
{
    // Timers fire while the child runs, and a run started by one of them
    // (a second click on the link) ends first, whole.
    int ticks = 0;
    QString inner;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
    tick.start(50);
    // Fires 100 ms into the outer run's wait, so this inner run nests inside it and must fill
    // inner completely before the outer call returns.
    QTimer::singleShot(100, this, [&] { inner = RunAndCaptureOutput(QStringLiteral("echo interno")); });
    const QString outer = RunAndCaptureOutput(QStringLiteral("sh -c \"sleep 0.6; echo externo\""));
    tick.stop();
    QCOMPARE(outer, QStringLiteral("externo\n"));
    QCOMPARE(inner, QStringLiteral("interno\n"));
    // A 50 ms timer over about 0.6 s could tick around a dozen times; requiring 5 still proves the
    // event loop kept running.
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
}

void TstCapture::removeSpaces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blanks anywhere") << QStringLiteral("  local host : 5433  ") << QStringLiteral("localhost:5433");
    QTest::newRow("tabs and line ends stay") << QStringLiteral("a\tb \r\n c\n") << QStringLiteral("a\tb\r\nc\n");
    QTest::newRow("no-break space stays") << QStringLiteral("a\u00a0b c") << QStringLiteral("a\u00a0bc");
    QTest::newRow("only blanks") << QStringLiteral("    ") << QString();
}

// Only the plain space U+0020 is removed; the rows show that tabs, CR, LF and the no-break space
// U+00A0 all remain.
void TstCapture::removeSpaces()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(RemoveSpaces(text), expected);
}

void TstCapture::listingRule_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("(local) first is named") << QStringLiteral("Servidores\n----------\n    (local)\n    localhost:5433\n")
                                            << QStringList{"localhost:5432", "localhost:5433"};
    QTest::newRow("(local) elsewhere stays") << QStringLiteral("h1\nh2\n  localhost:5433\n  (local)\n")
                                             << QStringList{"localhost:5433", "(local)"};
    QTest::newRow("(local) with blanks inside is still (local)") << QStringLiteral("h1\nh2\n ( local ) \n")
                                                                 << QStringList{"localhost:5432"};
    QTest::newRow("name with blanks arrives without them") << QStringLiteral("h1\nh2\n  gate house : 5433 \n")
                                                           << QStringList{"gatehouse:5433"};
    QTest::newRow("headings only") << QStringLiteral("h1\r\nh2\r\n") << QStringList{};
    QTest::newRow("one line only") << QStringLiteral("h1") << QStringList{};
    QTest::newRow("nothing") << QString() << QStringList{};
    // An empty line between entries becomes an empty entry, but a line break at the very end adds
    // none, as the first and CR LF rows also show.
    QTest::newRow("empty line is an empty entry") << QStringLiteral("h1\nh2\nlocalhost:1\n\nlocalhost:2")
                                                  << QStringList{"localhost:1", "", "localhost:2"};
    QTest::newRow("CR, LF and CR LF all end lines") << QStringLiteral("h1\rh2\r\nlocalhost:1\rlocalhost:2\nlocalhost:3\r\n")
                                                    << QStringList{"localhost:1", "localhost:2", "localhost:3"};
    // The two empty lines are the headings, so "(local)" is the first entry and is renamed to
    // localhost:5432.
    QTest::newRow("empty heading lines count") << QStringLiteral("\n\n(local)\n") << QStringList{"localhost:5432"};
    QTest::newRow("tabs stay") << QStringLiteral("h1\nh2\n\tlocalhost:1\n") << QStringList{"\tlocalhost:1"};
}

// The first two lines are headings and are dropped. A first entry that reads "(local)" once blanks
// are removed becomes localhost:5432, while later entries are kept as typed, minus their spaces.
void TstCapture::listingRule()
{
    QFETCH(QString, listing);
    QFETCH(QStringList, entries);
    QCOMPARE(ServerEntries(listing), entries);
}

void TstCapture::clusterRows()
{
    const QString rows = QStringLiteral(
        "15 main 5432 online postgres /var/lib/postgresql/15/main /var/log/postgresql/postgresql-15-main.log\n"
        "16 gate   5433 down,recovery postgres /srv/pg/16/gate /var/log/postgresql/postgresql-16-gate.log\n"
        "Warning: some line that is not a cluster\n"
        "\n");
    // Each cluster row contributes only its port, even the row marked down. The warning line and
    // the blank line contribute nothing, and an empty listing gives no entries.
    QCOMPARE(ServerEntries(clusterListing(rows)), (QStringList{"localhost:5432", "localhost:5433"}));
    QCOMPARE(ServerEntries(clusterListing(QString())), QStringList{});
}

void TstCapture::serverBoxFromLister_data()
{
    QTest::addColumn<int>("size");     // bytes the lister writes; 0: no lister at all
    QTest::addColumn<int>("clusters"); // servers it lists
    QTest::newRow("no lister") << 0 << 0;
    QTest::newRow("one server") << 100 << 1;
    QTest::newRow("more than one piece") << 2500 << 25;
    QTest::newRow("exactly two pieces") << 4800 << 48;
    QTest::newRow("exactly three pieces") << 7200 << 72;
}

void TstCapture::serverBoxFromLister()
{
    QFETCH(int, size);
    QFETCH(int, clusters);
    WizardSite site;
    QVERIFY(site.ok());
    // Clears any pg_lsclusters from the site's tools folder, so the "no lister" row truly runs
    // without one.
    QFile::remove(site.tools + QStringLiteral("pg_lsclusters"));
    QByteArray rows;
    if (size > 0) {
        // Rows of 100 bytes each; the log path pads them to size.
        for (int i = 0; i < clusters; ++i) {
            QByteArray row = QStringLiteral("15 c%1 %2 online postgres /srv/pg/c%1 /var/log/c%1")
                                 .arg(i, 3, 10, QLatin1Char('0'))
                                 .arg(6000 + i)
                                 .toUtf8();
            // Pads each row to 99 bytes with x, then adds the newline. Row 7 is "15 c007 6007
            // online postgres /srv/pg/c007 /var/log/c007", which is 55 bytes, so it gets 44 x and
            // ends at exactly 100.
            row += QByteArray(99 - row.size(), 'x') + '\n';
            rows += row;
        }
        // Checks that clusters × 100 matches the size in the row, for example 25 rows giving 2500
        // bytes.
        QCOMPARE(rows.size(), size);
        QFile data(site.root() + QStringLiteral("/rows.txt"));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write(rows);
        data.close();
        QFile lister(site.tools + QStringLiteral("pg_lsclusters"));
        QVERIFY(lister.open(QIODevice::WriteOnly));
        // The script prints the rows only when its first argument is -h and otherwise exits with
        // 2. The wizard's call therefore reaches the rows only if it passes -h.
        lister.write(QStringLiteral("#!/bin/sh\n[ \"$1\" = -h ] || exit 2\ncat '%1'\n").arg(data.fileName()).toUtf8());
        lister.close();
        // Sets owner read and execute only; without the execute bit the lister could not be
        // started.
        QVERIFY(lister.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    MessageRecorder messages;
    // Building the wizard fills the server box. The expected result is the listed ports in order,
    // then SQLite last, with the first entry selected and no typing allowed.
    TFrmCriaBanco w({QStringLiteral("MORVANTE")});
    QStringList expected;
    for (int i = 0; i < clusters; ++i)
        expected << QStringLiteral("localhost:%1").arg(6000 + i);
    expected << QStringLiteral("SQLite");
    QStringList shown;
    for (int i = 0; i < w.ComboBox1->count(); ++i)
        shown << w.ComboBox1->itemText(i);
    QCOMPARE(shown, expected);
    QCOMPARE(w.ComboBox1->currentIndex(), 0);
    QVERIFY(!w.ComboBox1->isEditable());

    // A new listing starts from an empty box and picks the first entry again.
    w.ComboBox1->setCurrentIndex(w.ComboBox1->count() - 1);
    w.Label6Click();
    // An unchanged count shows that relisting did not append a second copy of the entries.
    QCOMPARE(w.ComboBox1->count(), expected.size());
    QCOMPARE(w.ComboBox1->currentIndex(), 0);
}

// The macro creates the application object and runs every slot. The .moc include supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TstCapture)
#include "tst_capture.moc"
