// The dataset layer on both engines: snapshot, states, saves, keys, filters,
// parameters, the LIKE rule and the column naming rule.
#include "platform/db/dataset.h"
#include "platform/db/displayformat.h"
#include "platform/db/sqlitedriver.h"
#include "platform/db/sqltext.h"
#include "data/designtexts.h"
#include "serverroad.h"
#include "testdb.h"

#include <QtTest>
#include <atomic>
#include <functional>
#include <optional>
#include <QTemporaryDir>
#include <QProcess>
#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <sqlite3.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include "platform/db/connectionstring.h"
#include "platform/db/postgresdriver.h"

using namespace zdb;

// Opens the search over the rows held that the catch-up and the read of one
// row lean on, and the writes that change what it finds.
class HeldKeys : public Table {
public:
    using Table::Table;
    using DataSet::findStoredRow;
    using DataSet::largestStored;
    // Writes that key over held row `at`, adds a row of it (at < 0) or drops
    // held row `at` (no key).
    void put(long long at, std::optional<qlonglong> key)
    {
        // Builds a set of at most one row, with the held rows' columns and one store per column
        // type, so putStoredRow gets a row of the shape it holds.
        RowSet one;
        one.columns = rows().columns;
        for (const ColumnInfo &c : one.columns)
            one.stores.emplace_back(c.type);
        // Without a key the set stays empty, which is how put asks putStoredRow to drop held row
        // at.
        if (key) {
            std::vector<QVariant> values(one.columns.size());
            // Only the key column, found through keyFieldName, gets a value. Every other column of
            // the row stays an invalid QVariant.
            values[std::size_t(findField(keyFieldName())->index())] = QVariant::fromValue(*key);
            one.appendRow(values);
        }
        // A negative at adds the row after the held ones, as heldKeySearch's "add" steps use it.
        putStoredRow(at, one);
    }
};

// The reasons for a whole read as a test names them.
static QString reasonName(WholeRead r)
{
    // Turns each WholeRead into the words statementReading_data uses in its reason column. A value
    // outside these cases gives "?", which matches no row.
    switch (r) {
    case WholeRead::None: return QStringLiteral("none");
    case WholeRead::LiteralOrComment: return QStringLiteral("literal or comment");
    case WholeRead::Subquery: return QStringLiteral("subquery");
    case WholeRead::Grouping: return QStringLiteral("grouping");
    case WholeRead::Distinct: return QStringLiteral("distinct");
    case WholeRead::SetOperation: return QStringLiteral("set operation");
    case WholeRead::Limit: return QStringLiteral("limit");
    case WholeRead::Aggregate: return QStringLiteral("aggregate");
    case WholeRead::Clock: return QStringLiteral("clock");
    case WholeRead::OtherJoin: return QStringLiteral("other join");
    case WholeRead::TableNotOnce: return QStringLiteral("table not once");
    case WholeRead::EmptySide: return QStringLiteral("empty side");
    }
    return QStringLiteral("?");
}

class TestDataset : public QObject {
    Q_OBJECT
    std::unique_ptr<testdb::Desk> desk;
    // conn is declared after desk. Members are destroyed in reverse order, so the connection is
    // closed before the desk it was opened on goes.
    std::unique_ptr<Connection> conn;

    // Reads the engine column of the current data row, so only tests whose rows declare that
    // column may call it. Each call replaces the desk and the connection left by an earlier row.
    void openDesk()
    {
        QFETCH(QString, engine);
        desk = testdb::makeDesk(engine, false, false);
        conn = std::make_unique<Connection>();
        conn->setConnectionString(desk->connectionString);
        conn->open();
    }
    // Places 10 "A" and 20 "B", beside what the desk already holds.
    void addTwoPlaces()
    {
        // Together with the place the desk starts with, these make three rows, the count
        // requeryCatchesUp expects of dbLOCAL.
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (10, 'A');"
                                           "INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (20, 'B');"));
    }

    // Runs a catch-up case until one run saw no commit but this connection's
    // own, then checks that its requery caught up: the deleted row's slot is
    // still held, not read again whole. PostgreSQL numbers transactions for
    // the whole server, so a commit in another suite's database counts as
    // another desk's, and a requery after it rightly reads everything again.
    // `setup` is written by another connection before the run; `run` opens
    // `held`, saves, requeries and checks the rows shown.
    void untilQuietCatchUp(const QString &setup, const std::function<void(std::optional<Query> &held)> &run)
    {
        // Each attempt writes the setup again and starts a fresh held query. from is read before
        // run, so every commit the attempt makes falls between the two marks.
        for (int attempt = 1;; ++attempt) {
            testdb::exec(*desk, setup);
            const QByteArray from = conn->driver().changeMark();
            std::optional<Query> held;
            run(held);
            // A check that failed inside run ends the loop at once instead of repeating it.
            if (QTest::currentTestFailed())
                return;
            if (!conn->driver().foreignChangesBetween(from, conn->driver().changeMark())) {
                // With no foreign commit between the marks, the requery caught up by key. The held
                // rows are then one more than the records: the deleted row's slot is kept.
                QCOMPARE(held->rows().rowCount(), std::size_t(held->recordCount()) + 1);
                return;
            }
            // Checked only after a noisy run, so a noisy 20th attempt fails the test and returns.
            QVERIFY2(attempt < 20, "the server never went quiet for the length of one catch-up");
        }
    }

    // A diary of more rows than one read by key brings; TIPO repeats every
    // seven rows, DESCRICAO is "D0001" ... in key order.
    static void fillDiary(const testdb::Desk &d, int n)
    {
        QStringList rows;
        // For n = 10: DESCRICAO runs D0001 to D0010, TIPO runs 1 to 6 and then 0 at i = 7 and 3 at
        // i = 10, and OBS runs "nota 1" to "nota 10".
        for (int i = 1; i <= n; ++i)
            rows << QStringLiteral("('D%1', %2, 'nota %3')").arg(i, 4, 10, QLatin1Char('0')).arg(i % 7).arg(i);
        // All rows go in one INSERT with one VALUES list, so even 300 rows take a single
        // statement.
        testdb::exec(d, QStringLiteral("INSERT INTO dbAGENDA (DESCRICAO, TIPO, OBS) VALUES ") + rows.join(QLatin1Char(',')));
    }
    // Every row from first to last, as the columns' values joined by "=".
    static QStringList listed(DataSet &ds, std::initializer_list<const char *> columns)
    {
        // Walks with the dataset's own cursor, so ds is left on eof. Callers compare the returned
        // text, not the position.
        QStringList rows;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList values;
            for (const char *c : columns)
                values << ds.fieldByName(QString::fromLatin1(c))->asString();
            rows << values.join(QLatin1Char('='));
        }
        return rows;
    }
    // What a grid and the boxes of the current row show: the count, the
    // record number, the current row and every listed row.
    static QStringList picture(DataSet &ds)
    {
        // The first line holds recordCount and recNo, which a keyed dataset and a whole one must
        // report alike wherever picture is compared.
        QStringList out{QStringLiteral("count %1 rec %2").arg(ds.recordCount()).arg(ds.recNo())};
        QStringList current;
        // The current row's values in field order, as the boxes of a form show them.
        for (Field *f : ds.fields())
            current << f->asString();
        out << current.join(QLatin1Char('|'));
        // Then every display row by position. displayValue reads rows without moving the current
        // one (see displayRows).
        for (int r = 0; r < ds.displayRowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < int(ds.fields().size()); ++c)
                cells << ds.displayValue(r, c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Makes `d` a database made before the change journal was.
    static void dropJournal(const testdb::Desk &d)
    {
        QString drop;
        // SQLite: three triggers (i, u, d) on each of the nine tables, 27 in all, are dropped,
        // then the journal and its trim table.
        if (d.engine == QLatin1String("sqlite")) {
            for (const char *t : {"dbSTATUS", "dbLOCAL", "dbDESTINO", "dbZODAZADE", "dbSENHA", "dbAGENDA", "dbVISITANTE",
                                  "dbVISITA", "dbATA"})
                for (const char *w : {"i", "u", "d"})
                    drop += QStringLiteral("DROP TRIGGER zdb_journal_%1_%2;").arg(QString::fromLatin1(t), QString::fromLatin1(w));
            drop += QStringLiteral("DROP TABLE zdb_journal; DROP TABLE zdb_journal_trim;");
        } else {
            // PostgreSQL: dropping the trigger function with CASCADE removes every trigger that
            // calls it. client_min_messages is raised to warning so the notices CASCADE sends are
            // not printed.
            drop = QStringLiteral("SET client_min_messages = warning; DROP FUNCTION zdb_journal_write() CASCADE;"
                                  "DROP TABLE zdb_journal, zdb_journal_trim;");
        }
        testdb::exec(d, drop);
    }

    // The visitors' names the database holds, read apart from any dataset's rows.
    QStringList storedNames()
    {
        // A Query of its own reads what is stored now, so a dataset's held rows cannot hide
        // whether a write happened.
        Query q(conn.get());
        q.sql() << QStringLiteral("SELECT NOME FROM dbVISITANTE ORDER BY ID_VISITANTE");
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("NOME"))->asString();
        return out;
    }

private slots:
    void columnNaming_data()
    {
        QTest::addColumn<QStringList>("in");
        QTest::addColumn<QStringList>("out");
        // Repeats of a name get _1, _2 and _3 in the order they come, while the first keeps its
        // name.
        QTest::newRow("three of a name") << QStringList{"DESCRICAO", "X", "DESCRICAO", "DESCRICAO", "DESCRICAO"}
                                         << QStringList{"DESCRICAO", "X", "DESCRICAO_1", "DESCRICAO_2", "DESCRICAO_3"};
        // The dataset's own DESCRICAO_1 is already taken, so the repeat skips to _2 instead of
        // clashing with it.
        QTest::newRow("own _1 taken first") << QStringList{"DESCRICAO", "DESCRICAO_1", "DESCRICAO"}
                                            << QStringList{"DESCRICAO", "DESCRICAO_1", "DESCRICAO_2"};
        // Names are upper-cased and compared without case, so "Nome" and "NOME" collide and the
        // second becomes NOME_1.
        QTest::newRow("case ignored") << QStringList{"Nome", "NOME"} << QStringList{"NOME", "NOME_1"};
        // Nameless columns get COLUMN and a number counted over the nameless ones alone, so the
        // third column is COLUMN2, not COLUMN3.
        QTest::newRow("nameless") << QStringList{"", "A", ""} << QStringList{"COLUMN1", "A", "COLUMN2"};
    }
    void columnNaming()
    {
        QFETCH(QStringList, in);
        QFETCH(QStringList, out);
        // Text is the type given to every column. Only the names are under test.
        std::vector<ColumnInfo> cols;
        for (const QString &n : in)
            cols.push_back({n, FieldType::Text});
        applyColumnNames(cols);
        QStringList got;
        for (const auto &c : cols)
            got << c.name;
        QCOMPARE(got, out);
    }

    void momentTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // The program's text is day first. Storage is year first, to the second.
        QTest::newRow("program text") << "05/03/2026 14:05:09" << "2026-03-05 14:05:09";
        QTest::newRow("fraction dropped") << "05/03/2026 14:05:09.870" << "2026-03-05 14:05:09";
        // Dashes serve as date separators, as the period parameters give them.
        QTest::newRow("period parameter") << "01-12-2026 00:00:00" << "2026-12-01 00:00:00";
        // A time alone is placed on 1899-12-30.
        QTest::newRow("time of day") << "08:30:00" << "1899-12-30 08:30:00";
        QTest::newRow("date alone") << "31/12/2026" << "2026-12-31 00:00:00";
        // 31 February does not exist, so parseMoment gives nothing and the expected stored text is
        // empty.
        QTest::newRow("not a date") << "31/02/2026 10:00:00" << "";
        QTest::newRow("garbage") << "amanhã" << "";
    }
    void momentTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        const auto m = parseMoment(text);
        // An empty expected text stands for "parseMoment gave nothing".
        QCOMPARE(m ? storageText(*m) : QString(), stored);
        // A parsed moment must survive the trip to QDateTime and back unchanged.
        if (m)
            QCOMPARE(momentFrom(toDateTime(*m)), *m);
    }

    // A visit's length is kept as a moment counted from day zero; its hours
    // must not wrap at a day, while the minutes still read as minutes.
    void lengthTexts_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<qlonglong>("seconds");
        QTest::addColumn<QString>("text");
        const QString hoursMinutes = QStringLiteral(" HH:nn");
        // " HH:nn" keeps its leading blank in the text, and hours below ten get two digits.
        QTest::newRow("0:05") << hoursMinutes << 5 * 60LL << " 00:05";
        QTest::newRow("23:59") << hoursMinutes << 23 * 3600LL + 59 * 60 << " 23:59";
        // Exactly 24 hours reads 24:00, not 00:00: the hours go on counting past the day.
        QTest::newRow("24:00") << hoursMinutes << 24 * 3600LL << " 24:00";
        QTest::newRow("25:10") << hoursMinutes << 25 * 3600LL + 10 * 60 << " 25:10";
        // Hours past 99 take three digits.
        QTest::newRow("100:00") << hoursMinutes << 100 * 3600LL << " 100:00";
        // Lower-case hh and ss work the same way: 25 × 3600 + 10 × 60 + 7 seconds reads 25:10:07.
        QTest::newRow("seconds kept") << "hh:nn:ss" << 25 * 3600LL + 10 * 60 + 7 << "25:10:07";
        // A single h still counts past the day, and mm after the hours reads as minutes: 30 h 5
        // min gives 30:05.
        QTest::newRow("one-letter hours") << "h:mm" << 30 * 3600LL + 5 * 60 << "30:05";
        // Before day zero it is no length: the time of day of that moment.
        QTest::newRow("before day zero") << hoursMinutes << -(2 * 3600LL) << " 22:00";
    }
    void lengthTexts()
    {
        QFETCH(QString, format);
        QFETCH(qlonglong, seconds);
        QFETCH(QString, text);
        // toDateTime turns the seconds counted from day zero into the moment formatLength reads.
        // -7200 s thus gives 22:00 of the day before.
        QCOMPARE(formatLength(format, toDateTime(seconds)), text);
    }

    void likeRule_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escape");
        QTest::addColumn<bool>("match");
        // Case is folded for accented letters too, so "joão" matches "JOÃO".
        QTest::newRow("case ignored on accents") << "joão%" << "JOÃO DA SILVA" << "" << true;
        // Accents are not folded away: the pattern's "a" does not match the text's "Ã".
        QTest::newRow("accent kept") << "joao%" << "JOÃO DA SILVA" << "" << false;
        // "_" takes exactly one character, accented or not. The next row shows it cannot stand for
        // none.
        QTest::newRow("underscore one char") << "J_ÃO" << "JOÃO" << "" << true;
        QTest::newRow("underscore not zero chars") << "JO_ÃO" << "JOÃO" << "" << false;
        QTest::newRow("percent inside") << "%silva" << "João da Silva" << "" << true;
        // The pattern must cover the whole text: "SILVA" without a trailing % does not match
        // "SILVA JR".
        QTest::newRow("whole match") << "SILVA" << "SILVA JR" << "" << false;
        QTest::newRow("backtracking") << "%a%b%c" << "aXbYaZbc" << "" << true;
        // The rows with ASCII-only texts check the shorter road SQLite takes for them: case
        // ignored, "_" one character, % runs found.
        QTest::newRow("ascii, other case") << "azul%" << "AZULEJO" << "" << true;
        QTest::newRow("ascii underscore") << "a_ul" << "AZUL" << "" << true;
        QTest::newRow("ascii backtracking") << "%Z%L" << "azazul" << "" << true;
        // An ASCII pattern against an accented text: "a" does not match "Á", so the shorter road
        // must not be taken for this text.
        QTest::newRow("ascii pattern, accented text") << "a%" << "ÁGUA" << "" << false;
        // "_" needs one more character, and AZUL has none left.
        QTest::newRow("ascii, one char short") << "azul_" << "AZUL" << "" << false;
        // With "\" as the escape character, "\%" is a literal percent sign.
        QTest::newRow("escaped percent") << "100\\%" << "100%" << "\\" << true;
        // The escaped % must match "%" itself, never a run of characters.
        QTest::newRow("escaped percent is no run") << "100\\%" << "1000" << "\\" << false;
        QTest::newRow("escape letter ignores case") << "aXb" << "A_B" << "x" << false;
        // Case folding takes the Kelvin sign as k, so "k%" matches a text that begins with it.
        QTest::newRow("kelvin sign is a k") << "k%" << "\u212Aelvin" << "" << true;
        // The long s folds to s, so "SOL" matches it.
        QTest::newRow("long s is an s") << "SOL" << "ſol" << "" << true;
    }
    void likeRule()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(QString, escape);
        QFETCH(bool, match);
        // An empty escape column means no escape character, passed as a null QChar.
        QCOMPARE(unicodeLike(pattern, text, escape.isEmpty() ? QChar() : escape[0]), match);
        // The same through SQLite, where texts of ASCII alone take a shorter road.
        desk = testdb::makeDesk(QStringLiteral("sqlite"), false, false);
        conn = std::make_unique<Connection>();
        conn->setConnectionString(desk->connectionString);
        conn->open();
        // The ESCAPE clause is written only when the row has one. The lambda below answers any
        // name other than t and p with the escape text.
        const QString sql = escape.isEmpty() ? QStringLiteral("SELECT :t LIKE :p") : QStringLiteral("SELECT :t LIKE :p ESCAPE :e");
        const RowSet rs = conn->driver().select(sql, [&](const QString &name) {
            return name == QLatin1String("t") ? text : name == QLatin1String("p") ? pattern : escape;
        });
        // SQLite's LIKE gives 1 or 0 as an integer, compared against the row's expected match.
        QCOMPARE(rs.value(0, 0).toLongLong(), match ? 1 : 0);
    }

    // The terms an engine may serve from an index, and what must stay as written.
    void likeTerms_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("out");
        // A rewritten term is shown as <table|column|text as written|parameter>. With no
        // qualifier, the table part is empty.
        QTest::newRow("plain") << "SELECT * FROM t WHERE PALAVRA LIKE :Filtro ORDER BY NOME"
                               << "SELECT * FROM t WHERE <|PALAVRA|PALAVRA|Filtro> ORDER BY NOME";
        // Table and column come out upper-cased, while the text keeps its case and its qualifier.
        QTest::newRow("qualified, lower case") << "select * from t where t.palavra like :f"
                                               << "select * from t where <T|PALAVRA|t.palavra|f>";
        // Each term is rewritten on its own, inside parentheses too.
        QTest::newRow("two terms") << "WHERE (A LIKE :a) AND B LIKE :b OR C LIKE :c"
                                   << "WHERE (<|A|A|a>) AND <|B|B|b> OR <|C|C|c>";
        // A term spread over lines is replaced as a whole, with its inner line breaks dropped and
        // the text around it kept.
        QTest::newRow("on its own lines") << "WHERE\n  NOME\n  LIKE\n  :p\n;" << "WHERE\n  <|NOME|NOME|p>\n;";
        // Only a bare "column LIKE :parameter" is rewritten. NOT LIKE, an ESCAPE, an expression,
        // an operator on either side, a literal pattern, quoted or commented text and a parameter
        // in the column's place all stay as written, as the rows from here on show.
        QTest::newRow("NOT LIKE") << "WHERE NOME NOT LIKE :p" << "WHERE NOME NOT LIKE :p";
        QTest::newRow("ESCAPE") << "WHERE NOME LIKE :p ESCAPE '\\'" << "WHERE NOME LIKE :p ESCAPE '\\'";
        QTest::newRow("expression") << "WHERE CAST(CRACHA AS VARCHAR(20)) LIKE :c"
                                    << "WHERE CAST(CRACHA AS VARCHAR(20)) LIKE :c";
        QTest::newRow("operator before") << "WHERE A || B LIKE :p" << "WHERE A || B LIKE :p";
        QTest::newRow("operator after") << "WHERE A LIKE :p || '%'" << "WHERE A LIKE :p || '%'";
        QTest::newRow("comparison before") << "WHERE X = B LIKE :p" << "WHERE X = B LIKE :p";
        QTest::newRow("literal pattern") << "WHERE A LIKE 'x%'" << "WHERE A LIKE 'x%'";
        QTest::newRow("in quotes") << "SELECT 'WHERE A LIKE :p' FROM t" << "SELECT 'WHERE A LIKE :p' FROM t";
        QTest::newRow("in a comment") << "SELECT 1 -- AND A LIKE :p\nFROM t" << "SELECT 1 -- AND A LIKE :p\nFROM t";
        QTest::newRow("parameter as the column") << "WHERE :t LIKE :p" << "WHERE :t LIKE :p";
        // A one-letter qualifier and a two-letter column are still read as a name.
        QTest::newRow("short qualified name") << "WHERE X.AB LIKE :p" << "WHERE <X|AB|X.AB|p>";
    }
    void likeTerms()
    {
        QFETCH(QString, sql);
        QFETCH(QString, out);
        QCOMPARE(rewriteLikeTerms(sql, [](const LikeTerm &t) {
                     return QStringLiteral("<%1|%2|%3|%4>").arg(t.table, t.column, t.text, t.parameter);
                 }),
                 out);
    }

    // Every text the LIKE matches lies in one of the ranges its pattern gives,
    // in SQLite's NOCASE order; the ranges leave out what cannot match.
    void nocaseRangesHoldEveryMatch_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("ranges");
        QTest::addColumn<QString>("outside");
        // Each row gives how many ranges the pattern yields and a text that must fall outside all
        // of them.
        QTest::newRow("prefix") << "azul%" << 2 << "AZUM";
        QTest::newRow("whole word") << "AZUL" << 2 << "azuk";
        // An accented first letter yields three ranges where a plain prefix yields two.
        QTest::newRow("accented capital") << "ãgua%" << 3 << "agua";
        QTest::newRow("k also stands for the kelvin sign") << "k1" << 3 << "l1";
        QTest::newRow("s also stands for the long s") << "so%" << 3 << "sp";
        // Five s's, each of which may also be a long s, still give only nine ranges. "st" must
        // stay outside them.
        QTest::newRow("many variants stop the prefix") << "sssss" << 9 << "st";
        // A leading byte order mark still gives the two ranges of "azul%".
        QTest::newRow("pattern led by a byte order mark") << "\uFEFFazul%" << 2 << "b";
        // A leading wildcard leaves no prefix to bound, so no range is made, and the inside check
        // below is skipped.
        QTest::newRow("wildcard first") << "%zul" << 0 << "";
        QTest::newRow("underscore first") << "_zul" << 0 << "";
        QTest::newRow("underscore inside") << "az_l" << 2 << "b";
    }
    void nocaseRangesHoldEveryMatch()
    {
        QFETCH(QString, pattern);
        QFETCH(int, ranges);
        QFETCH(QString, outside);
        // SQLite's NOCASE order on the UTF-8 bytes.
        const auto compare = [](const QString &a, const QString &b) {
            const QByteArray x = a.toUtf8(), y = b.toUtf8();
            // sqlite3_strnicmp compares the first min(length) bytes without ASCII case. On a tie,
            // the shorter text sorts first.
            const int r = sqlite3_strnicmp(x.constData(), y.constData(), int(std::min(x.size(), y.size())));
            return r != 0 ? r : int(x.size() - y.size());
        };
        const std::vector<TextRange> got = nocaseRanges(pattern);
        QCOMPARE(int(got.size()), ranges);
        const auto inside = [&](const QString &t) {
            // A range holds its low end and excludes its high end.
            return std::any_of(got.begin(), got.end(),
                               [&](const TextRange &r) { return compare(t, r.low) >= 0 && compare(t, r.high) < 0; });
        };
        // The texts cover what the patterns aim at: case variants, accents, the Kelvin sign, the
        // long s, a byte order mark, an empty text, and wildcard characters as data.
        const QStringList texts = {"azul", "AZUL2", "Azulejo", "azuk", "AZUM", "ãgua", "ÃGUA", "água", "agua",
                                   "k1", "K1", "\u212A1", "\u212A1x", "l1", "sol", "SOL", "ſol", "ſſſs", "SSSST",
                                   "sſSſs", "st", "\uFEFFazul", "\uFEFFk1", "x_y", "", "%zul", "AZ_L"};
        int matches = 0;
        for (const QString &t : texts) {
            // Only texts the LIKE rule matches are checked against the ranges. A range may also
            // hold texts that do not match.
            if (!unicodeLike(pattern, t))
                continue;
            ++matches;
            // With no ranges there is nothing an index could serve, so no match is checked against
            // them.
            if (ranges > 0)
                QVERIFY2(inside(t), qPrintable(t));
        }
        // At least one text must match, or the loop would have proved nothing.
        QVERIFY(matches > 0);
        if (!outside.isEmpty())
            QVERIFY(!inside(outside));
    }

    // The keyword search as the console runs it: each engine's match, and an
    // index serving a pattern that does not begin with a wildcard.
    void keywordSearch_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("keywords");
        // Each case lists, in NOME order, the keywords each engine returns for the pattern.
        struct Case {
            const char *tag;
            QString pattern;
            QStringList sqlite, postgresql;
        };
        const QStringList azul{"azul", "AZUL2", "Azulejo"};
        const QStringList x{"x_y", "x%y", "xay"};
        // The long s is the one case where the engines differ: SQLite also returns "ſol" for
        // "so%", PostgreSQL returns "SOL" alone.
        const QList<Case> cases = {
            {"whole word, other case", "AZUL", {"azul"}, {"azul"}},
            {"prefix", "azul%", azul, azul},
            {"prefix in capitals", "AZU%", azul, azul},
            {"wildcard first", "%ul%", azul, azul},
            {"underscore inside", "az_l%", azul, azul},
            {"accented, other case", "ãgua%", {"ãgua", "ÃGUA2"}, {"ãgua", "ÃGUA2"}},
            {"accent kept", "agua%", {}, {}},
            {"underscore typed", "x_y", x, x},
            {"percent typed", "x%", x, x},
            {"kelvin sign", "kel%", {"kelvin", "\u212Aelvin2"}, {"kelvin", "\u212Aelvin2"}},
            {"long s", "so%", {"SOL", "ſol"}, {"SOL"}},
            {"nothing", "zz%", {}, {}},
        };
        // One row per engine and case. The row name joins both, so every row is told apart.
        for (const QString &e : testdb::engines())
            for (const Case &c : cases)
                QTest::newRow(qPrintable(e + ": " + c.tag))
                    << e << c.pattern << (e == QLatin1String("sqlite") ? c.sqlite : c.postgresql);
    }
    void keywordSearch()
    {
        QFETCH(QString, engine);
        QFETCH(QString, pattern);
        QFETCH(QStringList, keywords);
        openDesk();
        QString inserts;
        int n = 0;
        // Each keyword goes to a visitor named V01, V02 and so on in this order, so ORDER BY NOME
        // lists the matches in the order of this list.
        for (const char *k : {"azul", "AZUL2", "Azulejo", "verde", "ãgua", "ÃGUA2", "água", "x_y", "x%y", "xay", "kelvin",
                              "\u212Aelvin2", "SOL", "ſol"})
            inserts += QStringLiteral("INSERT INTO dbVISITANTE (NOME, ID_STATUS, PALAVRA) VALUES ('V%1', 1, '%2');")
                           .arg(++n, 2, 10, QLatin1Char('0'))
                           .arg(QString::fromUtf8(k));
        testdb::exec(*desk, inserts);
        const QString search = QStringLiteral("SELECT PALAVRA FROM dbVISITANTE WHERE PALAVRA LIKE :Filtro ORDER BY NOME ASC");
        Query q(conn.get());
        q.sql() << search;
        q.paramByName(QStringLiteral("Filtro")).setValue(pattern);
        q.open();
        QStringList got;
        for (q.first(); !q.eof(); q.next())
            got << q.fieldByName(QStringLiteral("PALAVRA"))->asString();
        QCOMPARE(got, keywords);

        // A pattern led by % has no prefix an index could serve, so only the match is checked.
        if (pattern.startsWith(QLatin1Char('%')))
            return;
        // A table this small is read whole unless that is ruled out.
        if (engine == QLatin1String("postgresql"))
            conn->driver().execute(QStringLiteral("SET enable_seqscan = off"), [](const QString &) { return QVariant(); });
        // The plan is read for the same statement. Every parameter is given the pattern, so the
        // planner sees the prefix.
        const RowSet plan = conn->driver().select(
            (engine == QLatin1String("sqlite") ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN ")) + search,
            [&](const QString &) { return QVariant(pattern); });
        QString text;
        // Every cell of the plan is joined into one text to search for the index's name, whatever
        // columns each engine's plan has.
        for (std::size_t r = 0; r < plan.rowCount(); ++r)
            for (int c = 0; c < int(plan.columns.size()); ++c)
                text += plan.value(r, c).toString() + QLatin1Char(' ');
        QVERIFY2(text.contains(QLatin1String("IX_dbVISITANTE_PALAVRA"), Qt::CaseInsensitive), qPrintable(text));
    }

    void saveAndReadBack_data() { testdb::engineRows(); }
    void saveAndReadBack()
    {
        openDesk();
        Table t(conn.get(), QStringLiteral("dbSTATUS"));
        t.setObjectName(QStringLiteral("dbSTATUS"));
        t.open();
        // The desk starts with a single status row.
        QCOMPARE(t.recordCount(), 1);
        t.insert();
        t.fieldByName(QStringLiteral("STATUS"))->setAsString(QStringLiteral("BLOQUEADO"));
        t.fieldByName(QStringLiteral("PERMITIDO"))->setAsBoolean(false);
        t.post();
        // post leaves the dataset browsing, with the key the database made already in its field.
        QCOMPARE(t.state(), DataSetState::Browse);
        const qlonglong key = t.fieldByName(QStringLiteral("ID_STATUS"))->asInteger();
        // The new key is one the database made, above the first row's 1.
        QVERIFY(key > 1);
        QCOMPARE(t.fieldByName(QStringLiteral("STATUS"))->asString(), QStringLiteral("BLOQUEADO"));
        QCOMPARE(t.fieldByName(QStringLiteral("PERMITIDO"))->value(), QVariant(false));

        // Edit then cancel leaves the row as it was; edit then post keeps it.
        t.edit();
        t.fieldByName(QStringLiteral("STATUS"))->setAsString(QStringLiteral("OUTRO"));
        t.cancel();
        QCOMPARE(t.fieldByName(QStringLiteral("STATUS"))->asString(), QStringLiteral("BLOQUEADO"));
        t.edit();
        t.fieldByName(QStringLiteral("STATUS"))->setAsString(QStringLiteral("SUSPENSO"));
        t.post();

        // Another dataset sees it only after its own requery (static snapshot).
        Table other(conn.get(), QStringLiteral("dbSTATUS"));
        other.open();
        QVERIFY(other.locate(QStringLiteral("ID_STATUS"), key));
        QCOMPARE(other.fieldByName(QStringLiteral("STATUS"))->asString(), QStringLiteral("SUSPENSO"));
        t.insert();
        t.fieldByName(QStringLiteral("STATUS"))->setAsString(QStringLiteral("TERCEIRO"));
        t.post();
        // other still holds two rows: a dataset holds the rows of its last read, not the table's
        // current ones.
        QCOMPARE(other.recordCount(), 2);
        other.requery();
        QCOMPARE(other.recordCount(), 3);
        // requery puts other back on its first row.
        QCOMPARE(other.recNo(), 1);

        // Refresh stays on the same row; requery goes back to the first.
        QVERIFY(other.locate(QStringLiteral("ID_STATUS"), key));
        // refresh reads the row again but stays on the located row.
        other.refresh();
        QCOMPARE(other.fieldByName(QStringLiteral("ID_STATUS"))->asInteger(), key);

        // Filter FIELD = integer.
        other.setFilter(QStringLiteral("ID_STATUS = %1").arg(key));
        // "ID_STATUS = key" keeps only that row. Turning the filter off shows all three again.
        other.setFiltered(true);
        QCOMPARE(other.recordCount(), 1);
        QCOMPARE(other.fieldByName(QStringLiteral("STATUS"))->asString(), QStringLiteral("SUSPENSO"));
        other.setFiltered(false);
        QCOMPARE(other.recordCount(), 3);

        // Moving off a changed row posts it.
        other.first();
        other.edit();
        other.fieldByName(QStringLiteral("STATUS"))->setAsString(QStringLiteral("MOVIDO"));
        // next on an edited row posts it before moving, so the dataset is browsing and t reads
        // MOVIDO after its own requery.
        other.next();
        QCOMPARE(other.state(), DataSetState::Browse);
        t.requery();
        QCOMPARE(t.fieldByName(QStringLiteral("STATUS"))->asString(), QStringLiteral("MOVIDO"));

        // Delete.
        QVERIFY(t.locate(QStringLiteral("ID_STATUS"), key));
        // remove deletes the row at once, and it leaves t's count and its locate.
        t.remove();
        QCOMPARE(t.recordCount(), 2);
        QVERIFY(!t.locate(QStringLiteral("ID_STATUS"), key));
    }

    // A row another connection saved after the read is read alone, into the
    // place a whole read would give it; the rows held stay as they were read.
    void readAndLocate_data() { testdb::engineRows(); }
    void readAndLocate()
    {
        openDesk();
        // The statuses are 1 LIBERADO, then B, C and D with keys 2, 3 and 4. Deleting 3 leaves 1,
        // 2 and 4 for open to hold.
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbSTATUS (STATUS, PERMITIDO) VALUES ('B', TRUE), ('C', TRUE),"
                                           " ('D', TRUE); DELETE FROM dbSTATUS WHERE ID_STATUS = 3;"));
        Table t(conn.get(), QStringLiteral("dbSTATUS"));
        t.open();
        QVERIFY(t.locate(QStringLiteral("ID_STATUS"), 4));
        // A write of key 3, a new key 9 and a change to row 2, all made after t read its rows.
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbSTATUS (ID_STATUS, STATUS, PERMITIDO) VALUES (3, 'NOVO', FALSE),"
                                           " (9, 'ULTIMO', TRUE); UPDATE dbSTATUS SET STATUS = 'MUDADO' WHERE ID_STATUS = 2;"));
        // locate searches the held rows only, so 3 is not found and the current row stays on 4.
        QVERIFY(!t.locate(QStringLiteral("ID_STATUS"), 3));
        QCOMPARE(t.fieldByName(QStringLiteral("ID_STATUS"))->asInteger(), 4);

        // readAndLocate reads key 3 alone and puts it between 2 and 4, third, where a whole read
        // would put it.
        QVERIFY(t.readAndLocate(3));
        QCOMPARE(t.fieldByName(QStringLiteral("STATUS"))->asString(), QStringLiteral("NOVO"));
        QCOMPARE(t.fieldByName(QStringLiteral("PERMITIDO"))->value(), QVariant(false));
        QCOMPARE(t.recNo(), 3);
        // A key the database lacks gives false and leaves the current row on 3.
        QVERIFY(!t.readAndLocate(42));
        QCOMPARE(t.fieldByName(QStringLiteral("ID_STATUS"))->asInteger(), 3);
        // Key 9 goes after 4, fifth of five.
        QVERIFY(t.readAndLocate(9));
        QCOMPARE(t.recNo(), 5);
        QCOMPARE(t.recordCount(), 5);
        QStringList order;
        for (t.first(); !t.eof(); t.next())
            order << t.fieldByName(QStringLiteral("ID_STATUS"))->asString() + t.fieldByName(QStringLiteral("STATUS"))->asString();
        // Row 2 still shows B: its change came after the read, and only the rows asked for were
        // read again.
        QCOMPARE(order, (QStringList{"1LIBERADO", "2B", "3NOVO", "4D", "9ULTIMO"}));
    }

    // An edit that asks to be written only while some columns hold what was
    // read: written while they do, refused without a write once another
    // connection changed them or deleted the row.
    void postOnlyIfUnchanged_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("elsewhere"); // what another connection does first
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("stored");    // ZODAZADEFECHOU afterwards, empty when the row is gone
        for (const QString &e : testdb::engines()) {
            // Untouched: post writes 3 over the 1 that was read.
            QTest::newRow(qPrintable(e + " untouched")) << e << QString() << true << QStringLiteral("3");
            // A column outside the two watched ones may change elsewhere, and the edit is still
            // written.
            QTest::newRow(qPrintable(e + " another column changed"))
                << e << QStringLiteral("UPDATE dbVISITA SET ID_DESTINO = 2") << true << QStringLiteral("3");
            // SAIDA was NULL when read. Filling it counts as a change, so the other connection's 2
            // stays.
            QTest::newRow(qPrintable(e + " empty moment filled"))
                << e << QStringLiteral("UPDATE dbVISITA SET SAIDA = '2026-03-02 11:00:00', ZODAZADEFECHOU = 2") << false
                << QStringLiteral("2");
            QTest::newRow(qPrintable(e + " moment changed"))
                << e << QStringLiteral("UPDATE dbVISITA SET ENTRADA = '2026-03-02 09:00:01', ZODAZADEFECHOU = 2") << false
                << QStringLiteral("2");
            // Deleted elsewhere: the post is refused and there is nothing left to read back.
            QTest::newRow(qPrintable(e + " row deleted")) << e << QStringLiteral("DELETE FROM dbVISITA") << false << QString();
        }
    }
    void postOnlyIfUnchanged()
    {
        QFETCH(QString, elsewhere);
        QFETCH(bool, written);
        QFETCH(QString, stored);
        openDesk();
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ZODAZADEFECHOU, ENTRADA)"
                                           " VALUES (1, 1, '2026-03-02 09:00:00');"));
        Table t(conn.get(), QStringLiteral("dbVISITA"));
        // The columns whose values as read must still be stored for the post to write.
        t.setPostOnlyIfUnchanged({QStringLiteral("SAIDA"), QStringLiteral("ENTRADA")});
        t.open();
        QCOMPARE(t.recordCount(), 1);
        if (!elsewhere.isEmpty())
            testdb::exec(*desk, elsewhere);
        t.edit();
        t.fieldByName(QStringLiteral("ZODAZADEFECHOU"))->setAsInteger(3);
        QList<DbError::Kind> errors;
        // Set after edit, so only the post's errors reach the list.
        t.onPostError = [&](DataSet &, const DbError &e) { errors << e.kind(); };
        if (written) {
            t.post();
            QCOMPARE(t.state(), DataSetState::Browse);
            QVERIFY(errors.isEmpty());
        } else {
            // A refused post both throws and calls the hook once with ChangedElsewhere. The row
            // stays in Edit with its change.
            QVERIFY_THROWS_EXCEPTION(DbError, t.post());
            QCOMPARE(errors, QList<DbError::Kind>{DbError::Kind::ChangedElsewhere});
            QCOMPARE(t.state(), DataSetState::Edit);
        }
        Query back(conn.get());
        back.sql() << QStringLiteral("SELECT ZODAZADEFECHOU FROM dbVISITA");
        back.open();
        // An empty expected value means the row must be gone.
        QCOMPARE(back.isEmpty(), stored.isEmpty());
        if (!stored.isEmpty())
            QCOMPARE(back.fieldByName(QStringLiteral("ZODAZADEFECHOU"))->asString(), stored);
    }

    void refusedSaveKeepsRow_data() { testdb::engineRows(); }
    void refusedSaveKeepsRow()
    {
        openDesk();
        Table v(conn.get(), QStringLiteral("dbVISITANTE"));
        v.setObjectName(QStringLiteral("dbVISITANTE"));
        v.open();
        // Two visitors with the same PALAVRA. Only the first is posted; the second stays pending
        // in Insert.
        for (int i = 0; i < 2; ++i) {
            v.insert();
            v.fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("VISITANTE %1").arg(i));
            v.fieldByName(QStringLiteral("ID_STATUS"))->setAsString(QStringLiteral("1"));
            v.fieldByName(QStringLiteral("PALAVRA"))->setAsString(QStringLiteral("CHAVE"));
            if (i == 0)
                v.post();
        }
        int errors = 0;
        DbError::Kind kind = DbError::Kind::Other;
        QString column;
        v.onPostError = [&](DataSet &, const DbError &e) {
            ++errors;
            kind = e.kind();
            column = e.column();
        };
        // The repeated PALAVRA is refused as a unique violation. The hook is called once, the post
        // throws, and the pending row keeps its values in Insert.
        QVERIFY_THROWS_EXCEPTION(DbError, v.post());
        QCOMPARE(errors, 1);
        QCOMPARE(kind, DbError::Kind::UniqueViolation);
        QCOMPARE(v.state(), DataSetState::Insert);
        QCOMPARE(v.fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("VISITANTE 1"));
        // Corrected and saved again.
        v.fieldByName(QStringLiteral("PALAVRA"))->setAsString(QStringLiteral("OUTRA"));
        // Changing PALAVRA alone lets the same pending row through, so the refusal came from that
        // column.
        v.post();
        QCOMPARE(v.recordCount(), 2);

        // Missing status on insert is a not-null refusal of ID_STATUS.
        v.insert();
        // ID_STATUS is never set, so the database refuses the null, and the error names that
        // column.
        v.fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("SEM STATUS"));
        QVERIFY_THROWS_EXCEPTION(DbError, v.post());
        QCOMPARE(kind, DbError::Kind::NotNullViolation);
        QCOMPARE(column, QStringLiteral("ID_STATUS"));
        // cancel drops the refused insert, and the count stays at the two saved.
        v.cancel();
        QCOMPARE(v.recordCount(), 2);
    }

    // The sizes the table scripts declare reach the fields, of a table as of
    // a query (a join, before and after its rows are read); a computed
    // column and an unbounded text have none.
    void columnSizes_data() { testdb::engineRows(); }
    void columnSizes()
    {
        openDesk();
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbVISITANTE (NOME, ID_STATUS) VALUES ('ANA', 1);"));
        Table v(conn.get(), QStringLiteral("dbVISITANTE"));
        v.open();
        Query q(conn.get());
        // A table and a join with a computed column. The sizes must come from the table scripts
        // either way.
        q.sql() << QStringLiteral("SELECT dbVISITANTE.*, dbSTATUS.*, UPPER(dbVISITANTE.NOME) AS GRANDE")
                << QStringLiteral("FROM dbVISITANTE LEFT JOIN dbSTATUS ON dbSTATUS.ID_STATUS = dbVISITANTE.ID_STATUS");
        q.open();
        const auto sizes = [](DataSet &ds) {
            QStringList out;
            // Text columns with declared sizes, then OBS, CRACHA and DATA_ALTERADO, which report
            // 0.
            for (const char *name : {"NOME", "ENDERECO", "PLACA", "CPF", "PALAVRA", "OBS", "CRACHA", "DATA_ALTERADO"})
                out << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(ds.fieldByName(QLatin1String(name))->size());
            return out;
        };
        const QStringList declared{"NOME=100", "ENDERECO=200", "PLACA=10", "CPF=14", "PALAVRA=50",
                                   "OBS=0",    "CRACHA=0",     "DATA_ALTERADO=0"};
        QCOMPARE(sizes(v), declared);
        QCOMPARE(sizes(q), declared);
        // STATUS comes from the joined table, with that table's own size.
        QCOMPARE(q.fieldByName(QStringLiteral("STATUS"))->size(), 50);
        // A computed column has no declared size.
        QCOMPARE(q.fieldByName(QStringLiteral("GRANDE"))->size(), 0);
        // Reopened and looked at, so the sizes are also checked once rows have been read.
        q.close();
        q.open();
        QCOMPARE(q.recordCount(), 1); // the rows read
        QCOMPARE(sizes(q), declared);
    }

    // Both table scripts give every text column the same size, so that a
    // box bounded by its column takes the same texts on either engine.
    void sizesAlikeOnBothEngines()
    {
        // Each engine's "table.field=size" list is built in the same table and field order, so the
        // two lists compare line by line.
        QMap<QString, QStringList> sizes;
        for (const QString &engine : testdb::engines()) {
            const auto d = testdb::makeDesk(engine, false, false);
            Connection c;
            c.setConnectionString(d->connectionString);
            c.open();
            for (const char *table : {"dbSTATUS", "dbLOCAL", "dbDESTINO", "dbZODAZADE", "dbSENHA", "dbAGENDA",
                                      "dbVISITANTE", "dbVISITA", "dbATA"}) {
                Table t(&c, QLatin1String(table));
                t.open();
                for (const Field *f : t.fields())
                    sizes[engine] << QStringLiteral("%1.%2=%3").arg(QLatin1String(table), f->fieldName()).arg(f->size());
            }
        }
        // One known size is checked first, so two empty lists cannot pass the comparison below.
        QVERIFY(sizes[QStringLiteral("sqlite")].contains(QStringLiteral("dbVISITANTE.NOME=100")));
        QCOMPARE(sizes[QStringLiteral("postgresql")], sizes[QStringLiteral("sqlite")]);
    }

    // A text longer than its column is refused by the dataset itself, before
    // the database, naming the field; one as long as the column holds is
    // stored whole, its characters counted as characters, not bytes.
    void textLongerThanColumn_data() { testdb::engineRows(); }
    void textLongerThanColumn()
    {
        openDesk();
        Table v(conn.get(), QStringLiteral("dbVISITANTE"));
        v.open();
        std::optional<DbError> seen;
        v.onPostError = [&](DataSet &, const DbError &e) { seen = e; };
        v.insert();
        v.fieldByName(QStringLiteral("ID_STATUS"))->setAsInteger(1);
        // 101 copies of a character outside ASCII: 101 characters but 202 UTF-8 bytes, one
        // character over NOME's 100.
        v.fieldByName(QStringLiteral("NOME"))->setAsString(QString(101, QChar(0x00C7)));
        QVERIFY_THROWS_EXCEPTION(DbError, v.post());
        QVERIFY(seen);
        // The dataset's own refusal has kind Unreadable. storedNames below shows nothing reached
        // the database.
        QCOMPARE(seen->kind(), DbError::Kind::Unreadable);
        QCOMPARE(seen->message(), QStringLiteral("O texto digitado em \"NOME\" tem 101 caracteres e cabe no máximo 100!\n"
                                                 "Encurte o texto e salve novamente!"));
        // The row stays in Insert, so the text can be shortened and posted again.
        QCOMPARE(v.state(), DataSetState::Insert);
        QCOMPARE(storedNames(), QStringList());

        // The name the user knows the field by names it.
        seen.reset();
        // displayLabel, when set, takes the field name's place in the message.
        v.fieldByName(QStringLiteral("NOME"))->displayLabel = QStringLiteral("Nome do Visitante");
        v.fieldByName(QStringLiteral("NOME"))->setAsString(QString(105, QLatin1Char('A')));
        QVERIFY_THROWS_EXCEPTION(DbError, v.post());
        QVERIFY(seen);
        QCOMPARE(seen->message(), QStringLiteral("O texto digitado em \"Nome do Visitante\" tem 105 caracteres e cabe no "
                                                 "máximo 100!\nEncurte o texto e salve novamente!"));

        // 100 such characters fit: 200 bytes, but 100 characters.
        v.fieldByName(QStringLiteral("NOME"))->setAsString(QString(100, QChar(0x00C7)));
        v.post();
        QCOMPARE(v.state(), DataSetState::Browse);
        QCOMPARE(storedNames(), QStringList{QString(100, QChar(0x00C7))});
    }

    // A server that takes no writes (a standby, a database set read-only)
    // refuses a save or a delete for the machine, not for the row; the same
    // post saves, and the same delete deletes, once the server takes writes
    // again.
    void readOnlyServerRefusesAsMachine_data()
    {
        QTest::addColumn<QString>("engine");
        // PostgreSQL rows only: the session is made read-only with a PostgreSQL command.
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }
    void readOnlyServerRefusesAsMachine()
    {
        openDesk();
        const auto noValues = [](const QString &) { return QVariant(); };
        // Every transaction of this session is read-only from here, so the server refuses the
        // insert.
        conn->driver().execute(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"), noValues);
        Table t(conn.get(), QStringLiteral("dbLOCAL"));
        t.open();
        t.insert();
        t.fieldByName(QStringLiteral("DESCRICAO"))->setAsString(QStringLiteral("PORTARIA 2"));
        DbError::Kind kind = DbError::Kind::Other;
        t.onPostError = [&](DataSet &, const DbError &e) { kind = e.kind(); };
        QVERIFY_THROWS_EXCEPTION(DbError, t.post());
        // A server that takes no writes gives kind Storage, a refusal for the machine and not for
        // the row.
        QCOMPARE(kind, DbError::Kind::Storage);
        QCOMPARE(t.state(), DataSetState::Insert);
        conn->driver().execute(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"), noValues);
        // Back to read-write, the same pending row posts without being typed again.
        t.post();
        QVERIFY(t.locate(QStringLiteral("DESCRICAO"), QStringLiteral("PORTARIA 2")));

        // The count before the refused delete, which must not change.
        const int count = t.recordCount();
        conn->driver().execute(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"), noValues);
        kind = DbError::Kind::Other;
        t.onDeleteError = [&](DataSet &, const DbError &e) { kind = e.kind(); };
        // The delete is refused the same way through onDeleteError. The row stays both counted and
        // current.
        QVERIFY_THROWS_EXCEPTION(DbError, t.remove());
        QCOMPARE(kind, DbError::Kind::Storage);
        QCOMPARE(t.recordCount(), count);
        QCOMPARE(t.fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("PORTARIA 2"));
        conn->driver().execute(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"), noValues);
        t.remove();
        QCOMPARE(t.recordCount(), count - 1);
        QVERIFY(!t.locate(QStringLiteral("DESCRICAO"), QStringLiteral("PORTARIA 2")));
    }

    void valuesStayValues_data() { testdb::engineRows(); }
    void valuesStayValues()
    {
        openDesk();
        // A quote and a percent sign in stored names, to show that patterns travel as values.
        testdb::exec(*desk, QStringLiteral(
            "INSERT INTO dbVISITANTE (NOME, ID_STATUS, CRACHA) VALUES ('JOÃO DA SILVA', 1, 12);"
            "INSERT INTO dbVISITANTE (NOME, ID_STATUS) VALUES ('O''BRIEN', 1);"
            "INSERT INTO dbVISITANTE (NOME, ID_STATUS) VALUES ('100% LTDA', 1);"));
        Query q(conn.get());
        q.sql() << QStringLiteral("SELECT NOME, CRACHA FROM dbVISITANTE") << QStringLiteral("WHERE NOME LIKE :p")
                << QStringLiteral("ORDER BY NOME");
        // Each call closes the same query, binds the new pattern and opens it again.
        auto names = [&](const QString &pattern) {
            q.close();
            q.paramByName(QStringLiteral("p")).setValue(pattern);
            q.open();
            QStringList out;
            for (q.first(); !q.eof(); q.next())
                out << q.fieldByName(QStringLiteral("NOME"))->asString();
            return out;
        };
        // Case folded, accent kept, as in likeRule.
        QCOMPARE(names(QStringLiteral("joão%")), QStringList{"JOÃO DA SILVA"});
        QCOMPARE(names(QStringLiteral("joao%")), QStringList{});
        // The quote is a parameter value, so the pattern just looks for a quote inside the name.
        QCOMPARE(names(QStringLiteral("%'%")), QStringList{"O'BRIEN"});
        QCOMPARE(names(QStringLiteral("%")).size(), 3);
        // Text that would change a statement built by joining strings is only a pattern here, and
        // it matches no name.
        QCOMPARE(names(QStringLiteral("' OR 1=1 --")), QStringList{});

        // The badge filter: CRACHA matched as text, empty badge is NULL.
        Query b(conn.get());
        b.sql() << QStringLiteral("SELECT NOME, CRACHA FROM dbVISITANTE")
                << QStringLiteral("WHERE CAST(CRACHA AS VARCHAR(20)) LIKE :c");
        b.paramByName(QStringLiteral("c")).setValue(QStringLiteral("1%"));
        b.open();
        // CRACHA is cast to text so LIKE can match its digits. Only badge 12 matches "1%"; the two
        // visitors without a badge have NULL and do not.
        QCOMPARE(b.recordCount(), 1);
        QCOMPARE(b.fieldByName(QStringLiteral("CRACHA"))->asInteger(), 12);
    }

    void periodParameters_data() { testdb::engineRows(); }
    void periodParameters()
    {
        openDesk();
        // The second visit falls on the period's last second, the third on the first second after
        // it.
        testdb::exec(*desk, QStringLiteral(
            "INSERT INTO dbVISITA (ID_VISITANTE, ENTRADA, SAIDA) VALUES (1, '2026-12-01 08:00:00', NULL);"
            "INSERT INTO dbVISITA (ID_VISITANTE, ENTRADA, SAIDA) VALUES (1, '2026-12-02 23:59:59', NULL);"
            "INSERT INTO dbVISITA (ID_VISITANTE, ENTRADA, SAIDA) VALUES (1, '2026-12-03 00:00:00', NULL);"));
        Query q(conn.get());
        // Both parameters are declared DateTime, so their day-first texts are read as moments.
        q.paramByNameOrDeclare(QStringLiteral("Inicial")).type = Parameter::Type::DateTime;
        q.paramByNameOrDeclare(QStringLiteral("Final")).type = Parameter::Type::DateTime;
        q.sql() << QStringLiteral(" SELECT * FROM dbVISITA ")
                << QStringLiteral(" WHERE ENTRADA BETWEEN :Inicial AND :Final ORDER BY ENTRADA ");
        q.paramByName(QStringLiteral("Inicial")).setValue(QStringLiteral("01-12-2026 00:00:00"));
        q.paramByName(QStringLiteral("Final")).setValue(QStringLiteral("02-12-2026 23:59:59"));
        q.open();
        // BETWEEN includes both ends: 08:00 on the 1st and 23:59:59 on the 2nd are in, midnight of
        // the 3rd is out.
        QCOMPARE(q.recordCount(), 2);
        q.last();
        QCOMPARE(q.fieldByName(QStringLiteral("ENTRADA"))->asDateTime(),
                 QDateTime(QDate(2026, 12, 2), QTime(23, 59, 59)));
        // SAIDA was stored NULL and reads as null, not as a zero moment.
        QCOMPARE(q.fieldByName(QStringLiteral("SAIDA"))->isNull(), true);

        // A moment saved from the program's text keeps no fraction of a second.
        Table v(conn.get(), QStringLiteral("dbVISITA"));
        v.open();
        v.insert();
        v.fieldByName(QStringLiteral("ENTRADA"))->setAsString(QStringLiteral("05/03/2026 14:05:09"));
        // TEMPO_V is given a QTime of 1 h 30 min, which the format below shows as " 01:30".
        v.fieldByName(QStringLiteral("TEMPO_V"))->setValue(QTime(1, 30, 0));
        v.post();
        v.requery();
        v.last();
        // asString gives the stored moment back in the program's day-first text.
        QCOMPARE(v.fieldByName(QStringLiteral("ENTRADA"))->asString(), QStringLiteral("05/03/2026 14:05:09"));
        v.fieldByName(QStringLiteral("TEMPO_V"))->displayFormat = QStringLiteral(" HH:nn");
        QCOMPARE(v.fieldByName(QStringLiteral("TEMPO_V"))->displayText(), QStringLiteral(" 01:30"));
        QCOMPARE(v.fieldByName(QStringLiteral("ATRASO"))->value(), QVariant(false));
        // Formats are kept across close and open.
        v.close();
        v.open();
        QCOMPARE(v.fieldByName(QStringLiteral("TEMPO_V"))->displayFormat, QStringLiteral(" HH:nn"));
    }

    void addCondition_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("out");
        // The condition goes before ORDER BY, and the trailing semicolon is dropped.
        QTest::newRow("no where") << "SELECT * FROM t ORDER BY a;" << "SELECT * FROM t WHERE c = 1 ORDER BY a";
        // The existing condition is wrapped in parentheses, so its OR cannot swallow the new AND.
        QTest::newRow("where with or") << "SELECT * FROM t WHERE a = 1 OR b = 2 ORDER BY a"
                                       << "SELECT * FROM t WHERE ( a = 1 OR b = 2 ) AND (c = 1) ORDER BY a";
        // A WHERE inside parentheses belongs to the subquery and is left alone; the new one is
        // added at the end.
        QTest::newRow("nested where left alone") << "SELECT * FROM (SELECT * FROM u WHERE x) s"
                                                 << "SELECT * FROM (SELECT * FROM u WHERE x) s WHERE c = 1 ";
        // Keywords inside quotes are not read, so the condition goes at the end.
        QTest::newRow("keyword in text") << "SELECT 'ORDER BY' FROM t" << "SELECT 'ORDER BY' FROM t WHERE c = 1 ";
        QTest::newRow("where on its own line") << "SELECT * FROM t\n WHERE a = 1 OR b = 2\n ORDER BY a"
                                               << "SELECT * FROM t WHERE ( a = 1 OR b = 2 ) AND (c = 1) ORDER BY a";
    }
    void addCondition()
    {
        QFETCH(QString, sql);
        QFETCH(QString, out);
        // Both sides are simplified, so only words and their order count, not blanks or line
        // breaks.
        QCOMPARE(zdb::addCondition(sql, QStringLiteral("c = 1")).simplified(), out.simplified());
    }

    void replaceSelectList_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("out");
        // The list between the first SELECT and the top-level FROM is replaced. Spaces and line
        // breaks collapse under simplified.
        QTest::newRow("the search list") << " SELECT * \n FROM dbVISITANTE \n WHERE NOME LIKE :Filtro \n ORDER BY NOME ASC "
                                         << "SELECT k, n FROM dbVISITANTE WHERE NOME LIKE :Filtro ORDER BY NOME ASC";
        // A FROM inside parentheses belongs to the subquery, so the replaced list ends at the
        // outer FROM.
        QTest::newRow("from inside the list") << "SELECT (SELECT MAX(a) FROM u), b FROM t"
                                              << "SELECT k, n FROM t";
        QTest::newRow("from in a text") << "SELECT 'x FROM y' AS a FROM t" << "SELECT k, n FROM t";
        // SELECT is written upper-case, while the rest keeps its case.
        QTest::newRow("lower case") << "select a from t" << "SELECT k, n from t";
        // A statement not led by SELECT, an empty list, or no FROM all give an empty text.
        QTest::newRow("no select first") << "WITH w AS (SELECT a FROM t) SELECT a FROM w" << "";
        QTest::newRow("empty list") << "SELECT FROM t" << "";
        QTest::newRow("no from") << "SELECT 1" << "";
    }
    void replaceSelectList()
    {
        QFETCH(QString, sql);
        QFETCH(QString, out);
        QCOMPARE(zdb::replaceSelectList(sql, QStringLiteral("k, n")).simplified(), out);
    }

    // A count reads no row and sorts nothing; a statement whose rows depend
    // on its order or on grouping is counted whole.
    void countStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("distinct");
        QTest::addColumn<QString>("out");
        // ORDER BY and the trailing semicolon are dropped before the statement is wrapped.
        QTest::newRow("plain, ordered") << " SELECT * FROM dbVISITA \n WHERE ENTRADA > :Inicial \n ORDER BY ENTRADA ; " << ""
                                        << "SELECT COUNT(*) FROM ( SELECT * FROM dbVISITA WHERE ENTRADA > :Inicial ) AS COUNTED";
        // Given a distinct key and nothing that forces a whole count, the join is counted in
        // place: all rows and the distinct keys at once, without ORDER BY.
        QTest::newRow("with its groups") << "SELECT a.*, b.* FROM a INNER JOIN b ON a.k = b.k ORDER BY b.n" << "A.K"
                                         << "SELECT COUNT(*), COUNT(DISTINCT A.K) FROM a INNER JOIN b ON a.k = b.k";
        // With LIMIT, the order decides which rows count, so the statement is wrapped whole with
        // its ORDER BY even though a key is given.
        QTest::newRow("limit keeps the order") << "SELECT a FROM t ORDER BY a LIMIT 5" << "T.A"
                                               << "SELECT COUNT(*) FROM ( SELECT a FROM t ORDER BY a LIMIT 5 ) AS COUNTED";
        // Grouped rows are counted as the groups the wrapped statement gives, with its order
        // dropped.
        QTest::newRow("grouped") << "SELECT a, COUNT(*) FROM t GROUP BY a ORDER BY a" << "T.A"
                                 << "SELECT COUNT(*) FROM ( SELECT a, COUNT(*) FROM t GROUP BY a ) AS COUNTED";
        QTest::newRow("distinct rows") << "SELECT DISTINCT a FROM t" << "T.A"
                                       << "SELECT COUNT(*) FROM ( SELECT DISTINCT a FROM t ) AS COUNTED";
        // An order inside a subquery belongs to that subquery and stays.
        QTest::newRow("order in a subquery") << "SELECT a FROM (SELECT a FROM t ORDER BY a LIMIT 2) s" << ""
                                             << "SELECT COUNT(*) FROM ( SELECT a FROM (SELECT a FROM t ORDER BY a LIMIT 2) s ) AS COUNTED";
    }
    void countStatement()
    {
        QFETCH(QString, sql);
        QFETCH(QString, distinct);
        QFETCH(QString, out);
        QCOMPARE(zdb::countStatement(sql, distinct).simplified(), out);
    }

    // A filtered view over a join reads only the rows it shows when the
    // filter's column is unambiguous, and stays right when it is not.
    void filteredViews_data() { testdb::engineRows(); }
    void filteredViews()
    {
        openDesk();
        testdb::exec(*desk, QStringLiteral(
            "INSERT INTO dbZODAZADE (NOME, LOGIN, SENHA, ATIVO) VALUES ('SEGUNDO', 'S', 'x', TRUE);"
            "INSERT INTO dbVISITANTE (NOME, ID_STATUS) VALUES ('ANA', 1);"
            "INSERT INTO dbVISITANTE (NOME, ID_STATUS) VALUES ('BIA', 1);"
            "INSERT INTO dbVISITA (ID_VISITANTE, ZODAZADEABRIU, ZODAZADEFECHOU) VALUES (1, 1, 1);"
            "INSERT INTO dbVISITA (ID_VISITANTE, ZODAZADEABRIU, ZODAZADEFECHOU) VALUES (2, 1, 2);"
            "INSERT INTO dbVISITA (ID_VISITANTE, ZODAZADEABRIU, ZODAZADEFECHOU) VALUES (2, 2, 2);"));
        Query q(conn.get());
        // dbZODAZADE is joined twice, the second time as dbZODAZADE_1. Their columns share names,
        // so the second copy's key becomes ID_ZODAZADE_1 under the naming rule.
        q.sql() << QStringLiteral("SELECT dbVISITA.*, dbVISITANTE.*, dbZODAZADE.*, dbZODAZADE_1.*")
                << QStringLiteral("FROM dbVISITANTE INNER JOIN dbVISITA ON dbVISITANTE.ID_VISITANTE = dbVISITA.ID_VISITANTE "
                                  "INNER JOIN dbZODAZADE ON dbZODAZADE.ID_ZODAZADE = dbVISITA.ZODAZADEABRIU "
                                  "INNER JOIN dbZODAZADE AS dbZODAZADE_1 ON dbZODAZADE_1.ID_ZODAZADE = dbVISITA.ZODAZADEFECHOU")
                << QStringLiteral("ORDER BY dbVISITA.ID_VISITA;");
        // Filtered before open, so the first read already carries the filter.
        q.setFiltered(true);
        q.setFilter(QStringLiteral("ID_VISITANTE = 2"));
        q.open();
        // BIA has visitor key 2 and two visits.
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(int(q.rows().rowCount()), 2); // only BIA's visits were read
        QCOMPARE(q.fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("BIA"));
        // A new filter on the same column is applied without reopening, and ANA's one visit shows.
        q.setFilter(QStringLiteral("ID_VISITANTE = 1"));
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("ANA"));
        // No visitor has key -1: the result is empty, not an error.
        q.setFilter(QStringLiteral("ID_VISITANTE = -1"));
        QCOMPARE(q.recordCount(), 0);
        // ID_ZODAZADE_1 is the closing doorman's key: its table is named twice,
        // so the rows are read whole and filtered here.
        q.setFilter(QStringLiteral("ID_ZODAZADE_1 = 2"));
        QCOMPARE(q.recordCount(), 2);
        // All three rows are held; two of them were closed by doorman 2.
        QCOMPARE(int(q.rows().rowCount()), 3);
        q.setFiltered(false);
        // Unfiltered again, all three visits.
        QCOMPARE(q.recordCount(), 3);
    }

    // A requery that catches up with what changed gives exactly the rows a
    // whole read gives, whoever made the change.
    void requeryCatchesUp_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("change");
        for (const QString &e : testdb::engines())
            for (const char *c : {"own insert", "own edit", "own delete", "own key change", "other desk insert",
                                  "other desk update", "other desk delete", "row below the last key"})
                QTest::newRow(qPrintable(e + " " + c)) << e << QString::fromLatin1(c);
    }
    void requeryCatchesUp()
    {
        openDesk();
        QFETCH(QString, change);
        addTwoPlaces();
        // held and writer share one connection, so the writer's posts are this desk's own writes.
        Table held(conn.get(), QStringLiteral("dbLOCAL"));
        Table writer(conn.get(), QStringLiteral("dbLOCAL"));
        held.open();
        writer.open();
        // A requery with nothing changed keeps the three rows.
        held.requery(); // nothing changed: stays as it is
        QCOMPARE(held.recordCount(), 3);
        if (change == "own insert") {
            writer.insert();
            writer.fieldByName(QStringLiteral("DESCRICAO"))->setAsString(QStringLiteral("NOVO"));
            writer.post();
        } else if (change == "own edit" || change == "own key change" || change == "own delete") {
            QVERIFY(writer.locate(QStringLiteral("ID_LOCAL"), 10));
            if (change == "own delete") {
                writer.remove();
            } else {
                writer.edit();
                writer.fieldByName(QStringLiteral("DESCRICAO"))->setAsString(QStringLiteral("MUDOU"));
                // The key drops to 5, below 10, so the edited row moves to the front of the
                // key-ordered table.
                if (change == "own key change")
                    writer.fieldByName(QStringLiteral("ID_LOCAL"))->setAsInteger(5);
                writer.post();
            }
        } else if (change == "other desk insert") {
            // testdb::exec writes from outside this connection, as another desk would.
            testdb::exec(*desk, QStringLiteral("INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (30, 'C')"));
        } else if (change == "other desk update") {
            testdb::exec(*desk, QStringLiteral("UPDATE dbLOCAL SET DESCRICAO = 'X' WHERE ID_LOCAL = 20"));
        } else if (change == "other desk delete") {
            testdb::exec(*desk, QStringLiteral("DELETE FROM dbLOCAL WHERE ID_LOCAL = 10"));
        } else if (change == "row below the last key") {
            // Key 15 lies below the largest held key, 20, so the row must be placed between held
            // rows rather than appended.
            writer.insert();
            writer.fieldByName(QStringLiteral("ID_LOCAL"))->setAsInteger(15);
            writer.fieldByName(QStringLiteral("DESCRICAO"))->setAsString(QStringLiteral("MEIO"));
            writer.post();
        }
        // After any change, the requery must give a fresh table's rows and stand on the first.
        held.requery();
        QCOMPARE(held.recNo(), 1);
        Table fresh(conn.get(), QStringLiteral("dbLOCAL"));
        fresh.open();
        const auto dump = [](DataSet &ds) { return listed(ds, {"ID_LOCAL", "DESCRICAO"}); };
        const QStringList expected = dump(fresh);
        QCOMPARE(dump(held), expected);
    }

    // A query's requery after this desk's own writes gives exactly the rows
    // and order of a whole read: rows changed in place, entering, leaving and
    // moving in the order, and whatever another desk committed in between.
    void queryCatchesUp_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("change");
        for (const QString &e : testdb::engines())
            for (const char *o : {"dbLOCAL.ID_LOCAL DESC", "DESCRICAO"})
                for (const char *c : {"insert entering", "insert outside", "edit in place", "edit entering",
                                      "edit leaving", "sort value moves", "sort value ties", "delete",
                                      "other desk in between", "parameter changed", "two saves"})
                    QTest::newRow(qPrintable(e + " by " + o + ": " + c))
                        << e << QString::fromLatin1(o) << QString::fromLatin1(c);
    }
    void queryCatchesUp()
    {
        openDesk();
        QFETCH(QString, order);
        QFETCH(QString, change);
        // Five places. With Min "B", the held query starts with four, "A" being below.
        testdb::exec(*desk, QStringLiteral("DELETE FROM dbLOCAL;"
                                           "INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (10, 'C');"
                                           "INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (20, 'M');"
                                           "INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (30, 'Q');"
                                           "INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (40, 'X');"
                                           "INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (50, 'A');"));
        // The order comes from the data row: by key descending or by description.
        const QStringList sql{QStringLiteral("SELECT dbLOCAL.ID_LOCAL, dbLOCAL.DESCRICAO"),
                              QStringLiteral("FROM dbLOCAL"), QStringLiteral("WHERE DESCRICAO >= :Min"),
                              QStringLiteral("ORDER BY ") + order};
        Query held(conn.get());
        held.setSql(sql);
        held.paramByName(QStringLiteral("Min")).setValue(QStringLiteral("B"));
        held.open();
        QCOMPARE(held.recordCount(), 4);
        Table writer(conn.get(), QStringLiteral("dbLOCAL"));
        writer.open();
        // Key 0 inserts a new place with the given text; any other key edits that place's text.
        auto save = [&](int id, const char *text) {
            if (id == 0) {
                writer.insert();
            } else {
                QVERIFY(writer.locate(QStringLiteral("ID_LOCAL"), id));
                writer.edit();
            }
            writer.fieldByName(QStringLiteral("DESCRICAO"))->setAsString(QString::fromLatin1(text));
            writer.post();
        };
        if (change == "insert entering") {
            // "P" is not below "B", so the new row enters the list.
            save(0, "P");
        } else if (change == "insert outside") {
            // "A" is below "B", so the new row stays out.
            save(0, "A");
        } else if (change == "edit in place") {
            save(20, "MM");
        } else if (change == "edit entering") {
            // Place 50 goes from "A" to "N" and enters.
            save(50, "N");
        } else if (change == "edit leaving") {
            save(30, "B");
        } else if (change == "sort value moves") {
            // Under the description order, place 10 moves from first to last.
            save(10, "Z");
        } else if (change == "sort value ties") {
            // "X" ties with place 40, and the held and whole reads must order the tie alike.
            save(20, "X");
        } else if (change == "delete") {
            QVERIFY(writer.locate(QStringLiteral("ID_LOCAL"), 30));
            writer.remove();
        } else if (change == "other desk in between") {
            // A save of our own, then another desk's change before the requery.
            save(20, "MM");
            testdb::exec(*desk, QStringLiteral("UPDATE dbLOCAL SET DESCRICAO = 'D' WHERE ID_LOCAL = 40"));
        } else if (change == "parameter changed") {
            // Min "N" leaves only Q and X, so the requery must read with the new value.
            held.paramByName(QStringLiteral("Min")).setValue(QStringLiteral("N"));
        } else if (change == "two saves") {
            // Three saves: R enters, 10 becomes Y, and 40 becomes A and leaves.
            save(0, "R");
            save(10, "Y");
            save(40, "A");
        }
        held.requery();
        QCOMPARE(held.recNo(), 1);
        Query whole(conn.get());
        whole.setSql(sql);
        // The whole read uses whatever Min the held query has now.
        whole.paramByName(QStringLiteral("Min")).setValue(held.paramByName(QStringLiteral("Min")).value);
        whole.open();
        const auto dump = [](DataSet &ds) { return listed(ds, {"ID_LOCAL", "DESCRICAO"}); };
        const QStringList expected = dump(whole);
        // An empty list on both sides would pass without testing anything.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(dump(held), expected);
        // The rows held stay right for the next catch-up as well.
        save(0, "K");
        held.requery();
        whole.requery();
        QCOMPARE(dump(held), dump(whole));
    }

    // Saves in two tables of a join: each table's rows are read again apart,
    // and a row holding keys written in both shows once, where a whole read
    // puts it.
    void joinCatchesUpAfterTwoTables_data() { testdb::engineRows(); }
    void joinCatchesUpAfterTwoTables()
    {
        openDesk();
        const QStringList sql{QStringLiteral("SELECT dbVISITA.ID_VISITA, dbVISITA.ENTRADA, dbLOCAL.ID_LOCAL, dbLOCAL.DESCRICAO"),
                              QStringLiteral("FROM dbVISITA INNER JOIN dbLOCAL ON dbLOCAL.ID_LOCAL = dbVISITA.ID_LOCAL"),
                              QStringLiteral("ORDER BY dbVISITA.ENTRADA DESC")};
        const auto dump = [](DataSet &ds) { return listed(ds, {"ID_VISITA", "DESCRICAO"}); };
        // Each attempt restores two places and two visits: 1001 at place 10 at 08:00, and 1002 at
        // place 20 at 09:00.
        untilQuietCatchUp(QStringLiteral("DELETE FROM dbVISITA; DELETE FROM dbLOCAL;"
                                         "INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (10, 'C');"
                                         "INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (20, 'M');"
                                         "INSERT INTO dbVISITA (ID_VISITA, ID_LOCAL, ENTRADA) "
                                         "VALUES (1001, 10, '2026-01-01 08:00:00');"
                                         "INSERT INTO dbVISITA (ID_VISITA, ID_LOCAL, ENTRADA) "
                                         "VALUES (1002, 20, '2026-01-01 09:00:00');"),
                          [&](std::optional<Query> &held) {
            // A fresh query each attempt, kept in the caller's optional for its final count check.
            held.emplace(conn.get());
            held->setSql(sql);
            held->open();
            QCOMPARE(held->recordCount(), 2);
            Table places(conn.get(), QStringLiteral("dbLOCAL"));
            Table visits(conn.get(), QStringLiteral("dbVISITA"));
            places.open();
            visits.open();
            QVERIFY(places.locate(QStringLiteral("ID_LOCAL"), 10));
            places.edit();
            // Place 10 becomes CC, so every visit at place 10 must show CC after the requery.
            places.fieldByName(QStringLiteral("DESCRICAO"))->setAsString(QStringLiteral("CC"));
            places.post();
            auto visit = [&](int place, int hour) {
                visits.insert();
                visits.fieldByName(QStringLiteral("ID_LOCAL"))->setValue(place);
                visits.fieldByName(QStringLiteral("ENTRADA"))->setValue(QDateTime(QDate(2026, 1, 1), QTime(hour, 0)));
                visits.post();
                return visits.fieldByName(QStringLiteral("ID_VISITA"))->asString();
            };
            // Two new visits, numbered by the engine: one at the edited place at 10:00, one at
            // place 20 at 07:00.
            const QString atEdited = visit(10, 10), atOther = visit(20, 7);
            // Deleting 1002 leaves its slot held, which untilQuietCatchUp counts.
            QVERIFY(visits.locate(QStringLiteral("ID_VISITA"), 1002));
            visits.remove();
            held->requery();
            // ENTRADA DESC gives the 10:00 visit, then 1001 at 08:00, then the 07:00 visit, each
            // with its place's current text.
            const QStringList expected{atEdited + QStringLiteral("=CC"), QStringLiteral("1001=CC"),
                                       atOther + QStringLiteral("=M")};
            QCOMPARE(dump(*held), expected);
            Query whole(conn.get());
            whole.setSql(sql);
            whole.open();
            QCOMPARE(dump(whole), expected);
        });
    }

    // A save to a row many listed rows share (a visitor's row on each of his
    // visits): a column the statement names nowhere is written over those
    // rows in place; one a join, a condition or the order reads, or a row
    // deleted, moves rows in, out or around as a whole read does.
    void sharedRowCatchesUp_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("byKey");
        for (const QString &e : testdb::engines())
            for (const bool byKey : {false, true})
                for (const char *c : {"badge written", "name in the order", "status joined", "status gone",
                                      "visitor deleted", "two visitors"})
                    QTest::newRow(qPrintable(e + ": " + c + (byKey ? ", held by key" : ""))) << e << QString::fromLatin1(c)
                                                                                           << byKey;
    }
    void sharedRowCatchesUp()
    {
        openDesk();
        QFETCH(QString, change);
        QFETCH(bool, byKey);
        // BRUNO (7) has visits 1, 3 and 4, ANA (8) has visit 2, and there are two statuses, LIVRE
        // and VETADO.
        testdb::exec(*desk, QStringLiteral("DELETE FROM dbVISITA; DELETE FROM dbVISITANTE; DELETE FROM dbSTATUS;"
                                           "INSERT INTO dbSTATUS (ID_STATUS, STATUS) VALUES (1, 'LIVRE');"
                                           "INSERT INTO dbSTATUS (ID_STATUS, STATUS) VALUES (2, 'VETADO');"
                                           "INSERT INTO dbVISITANTE (ID_VISITANTE, NOME, ID_STATUS) VALUES (7, 'BRUNO', 1);"
                                           "INSERT INTO dbVISITANTE (ID_VISITANTE, NOME, ID_STATUS) VALUES (8, 'ANA', 1);"
                                           "INSERT INTO dbVISITA (ID_VISITA, ID_VISITANTE, ENTRADA) VALUES (1, 7, '2026-01-01 08:00:00');"
                                           "INSERT INTO dbVISITA (ID_VISITA, ID_VISITANTE, ENTRADA) VALUES (2, 8, '2026-01-01 09:00:00');"
                                           "INSERT INTO dbVISITA (ID_VISITA, ID_VISITANTE, ENTRADA) VALUES (3, 7, '2026-01-01 10:00:00');"
                                           "INSERT INTO dbVISITA (ID_VISITA, ID_VISITANTE, ENTRADA) VALUES (4, 7, '2026-01-01 11:00:00');"));
        // ANA's many visits come first: BRUNO's rows are beyond the values
        // a list held by key reads with its first rows.
        QStringList many;
        // Visits 1000 to 1099 for ANA, dated 2025, so they come after her 2026 visit.
        for (int i = 0; i < 100; ++i)
            many << QStringLiteral("(%1, 8, '2025-01-01 08:00:00')").arg(1000 + i);
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbVISITA (ID_VISITA, ID_VISITANTE, ENTRADA) VALUES %1;").arg(many.join(',')));
        const QStringList sql{QStringLiteral("SELECT dbVISITA.*, dbVISITANTE.*, dbSTATUS.*"),
                              QStringLiteral("FROM dbVISITA INNER JOIN dbVISITANTE ON dbVISITANTE.ID_VISITANTE = dbVISITA.ID_VISITANTE"),
                              QStringLiteral("INNER JOIN dbSTATUS ON dbSTATUS.ID_STATUS = dbVISITANTE.ID_STATUS"),
                              QStringLiteral("ORDER BY dbVISITANTE.NOME, dbVISITA.ENTRADA DESC")};
        // Ordered by name, ANA's 101 rows come first and BRUNO's three after them, 104 in all.
        Query held(conn.get());
        held.setReadByKey(byKey);
        held.setSql(sql);
        held.open();
        QCOMPARE(held.recordCount(), 104);
        // Held by key, fewer than all 104 rows have their values after open.
        if (byKey)
            QVERIFY2(held.rowsWithValues() < 104, qPrintable(QString::number(held.rowsWithValues())));
        // Counts whole rereads, so a requery that caught up can be told from a whole one.
        const std::uint64_t wholeBefore = held.wholeRequeries();
        Table visitors(conn.get(), QStringLiteral("dbVISITANTE"));
        visitors.open();
        const auto write = [&](int id, const char *field, const QVariant &value) {
            // readAndLocate finds the visitor even when visitors' held rows lack it.
            QVERIFY(visitors.readAndLocate(id));
            visitors.edit();
            visitors.fieldByName(QString::fromLatin1(field))->setValue(value);
            visitors.post();
        };
        if (change == "badge written") {
            // CRACHA is named nowhere in the statement; it is reached only through dbVISITANTE.*.
            write(7, "CRACHA", 12);
        } else if (change == "name in the order") {
            // "AAA" sorts before ANA, so BRUNO's three rows move to the top.
            write(7, "NOME", QStringLiteral("AAA"));
        } else if (change == "status joined") {
            // The join now finds VETADO for BRUNO's rows.
            write(7, "ID_STATUS", 2);
        } else if (change == "status gone") {
            // There is no status 99, so the inner join drops BRUNO's rows.
            write(7, "ID_STATUS", 99);
        } else if (change == "visitor deleted") {
            QVERIFY(visitors.readAndLocate(7));
            // Without the visitor, the inner join drops his visits.
            visitors.remove();
        } else if (change == "two visitors") {
            // Saves to two visitors, then to a second column of the first.
            write(7, "CRACHA", 12);
            write(8, "CRACHA", 13);
            write(7, "RG", QStringLiteral("123"));
        }
        held.requery();
        // A save to columns the statement names nowhere is caught up on the
        // rows holding the visitor, also where rows are held by key.
        if (change == "badge written" || change == "two visitors")
            QCOMPARE(held.wholeRequeries(), wholeBefore);
        Query whole(conn.get());
        whole.setSql(sql);
        whole.open();
        // CRACHA, RG and STATUS come from the visitor and its joined status, so every change shows
        // in at least one of them.
        const auto dump = [](DataSet &ds) { return listed(ds, {"ID_VISITA", "NOME", "CRACHA", "RG", "STATUS"}); };
        const QStringList expected = dump(whole);
        QCOMPARE(dump(held), expected);
        // The rows held stay right for the next catch-up as well.
        write(8, "CRACHA", 21);
        held.requery();
        whole.requery();
        QCOMPARE(dump(held), dump(whole));
    }

    // Another desk's insert, change and delete of visits are caught up by
    // key, as the change journal tells them: a list over a period ends as a
    // whole read gives it, and the deleted row's slot is still held (a whole
    // read would have dropped it). Without the journal, or when it was let go
    // of since the list was read, the list is read whole and is as right.
    void otherDeskCaughtUpByKey_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<bool>("byKey");
        for (const QString &e : testdb::engines()) {
            // "made": the journal exists from the start, so the changes are caught up by key.
            QTest::newRow(qPrintable(e + ": made with the tables")) << e << QStringLiteral("made") << true;
            QTest::newRow(qPrintable(e + ": made at start")) << e << QStringLiteral("at start") << true;
            QTest::newRow(qPrintable(e + ": none")) << e << QStringLiteral("none") << false;
            QTest::newRow(qPrintable(e + ": a login that may not make it")) << e << QStringLiteral("may not") << false;
            QTest::newRow(qPrintable(e + ": let go of since")) << e << QStringLiteral("trimmed") << false;
        }
    }
    void otherDeskCaughtUpByKey()
    {
        QFETCH(QString, engine);
        QFETCH(QString, journal);
        QFETCH(bool, byKey);
        desk = testdb::makeDesk(engine, false, false);
        // These three rows start from a database without the journal; only "at start" makes it
        // again.
        if (journal == "at start" || journal == "none" || journal == "may not")
            dropJournal(*desk);
        // Four of the five visits fall in 2026; 104 is from 2025.
        testdb::exec(*desk, QStringLiteral(
            "INSERT INTO dbDESTINO (ID_DESTINO, DESCRICAO) VALUES (1, 'RH');"
            "INSERT INTO dbVISITANTE (ID_VISITANTE, NOME, ID_STATUS) VALUES (7, 'BRUNO', 1);"
            "INSERT INTO dbVISITANTE (ID_VISITANTE, NOME, ID_STATUS) VALUES (8, 'ANA', 1);"
            "INSERT INTO dbVISITA (ID_VISITA, ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, ENTRADA) "
            "VALUES (101, 7, 1, 1, 1, 1, '2026-02-01 08:00:00'), (102, 8, 1, 1, 1, 1, '2026-03-01 09:00:00'),"
            "(103, 7, 1, 1, 1, 1, '2026-04-01 10:00:00'), (104, 8, 1, 1, 1, 1, '2025-05-01 11:00:00'),"
            "(105, 7, 1, 1, 1, 1, '2026-06-01 12:00:00');"));
        conn = std::make_unique<Connection>();
        conn->setConnectionString(desk->connectionString);
        conn->open();
        // The journal is made on this connection's start, before the list is read.
        if (journal == "at start")
            conn->driver().prepareJournal();
        // Read-only for the session, so prepareJournal cannot make the journal and the desk goes
        // on without it.
        if (journal == "may not") {
            // The desk starts on as before, without the journal.
            conn->driver().execute(engine == QLatin1String("sqlite") ? QStringLiteral("PRAGMA query_only = ON")
                                                                     : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"),
                                   [](const QString &) { return QVariant(); });
            conn->driver().prepareJournal();
            Query made(conn.get());
            made.sql() << (engine == QLatin1String("sqlite") ? QStringLiteral("SELECT COUNT(*) AS N FROM sqlite_master WHERE name = 'zdb_journal'")
                                                             : QStringLiteral("SELECT COUNT(*) AS N FROM pg_class WHERE relname = 'zdb_journal'"));
            made.open();
            // The journal table is still missing after prepareJournal.
            QCOMPARE(made.fieldByName(QStringLiteral("N"))->asInteger(), 0);
        }
        const QStringList sql{QStringLiteral("SELECT dbVISITA.*, dbVISITANTE.*, dbSTATUS.*, dbZODAZADE.*, dbLOCAL.*, dbZODAZADE_1.*, dbDESTINO.*"),
                              designtext::visitJoins, QStringLiteral("WHERE (dbVISITA.ENTRADA BETWEEN :Inicial and :Final)"),
                              QStringLiteral("ORDER BY dbVISITANTE.ID_VISITANTE ASC")};
        // Both lists read the year 2026 through DateTime parameters, from its first second to its
        // last.
        const auto period = [&](Query &q) {
            q.setSql(sql);
            for (const char *p : {"Inicial", "Final"})
                q.paramByNameOrDeclare(QString::fromLatin1(p)).type = Parameter::Type::DateTime;
            q.paramByName(QStringLiteral("Inicial")).setValue(QStringLiteral("01-01-2026 00:00:00"));
            q.paramByName(QStringLiteral("Final")).setValue(QStringLiteral("31-12-2026 23:59:59"));
            q.open();
        };
        Query held(conn.get());
        period(held);
        const auto dump = [](DataSet &ds) { return listed(ds, {"ID_VISITA", "NOME", "SAIDA", "ENTRADA"}); };
        // Visits 101, 102, 103 and 105.
        QCOMPARE(dump(held).size(), 4);

        // The other desk: a connection of its own, writing as a desk does.
        Connection other;
        other.setConnectionString(desk->connectionString);
        other.open();
        Table visits(&other, QStringLiteral("dbVISITA"));
        visits.open();
        // A new visit for ANA on 1 July 2026, inside the period.
        visits.insert();
        for (const char *c : {"ID_LOCAL", "ID_DESTINO", "ZODAZADEABRIU", "ZODAZADEFECHOU"})
            visits.fieldByName(QString::fromLatin1(c))->setValue(1);
        visits.fieldByName(QStringLiteral("ID_VISITANTE"))->setValue(8);
        visits.fieldByName(QStringLiteral("ENTRADA"))->setValue(QDateTime(QDate(2026, 7, 1), QTime(8, 0)));
        visits.post();
        QVERIFY(visits.locate(QStringLiteral("ID_VISITA"), 102));
        visits.edit();
        // 102 gets a SAIDA. Only a caught-up or whole read shows the change.
        visits.fieldByName(QStringLiteral("SAIDA"))->setValue(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
        visits.post();
        QVERIFY(visits.locate(QStringLiteral("ID_VISITA"), 103));
        // 103 goes, so the count stays at four.
        visits.remove();
        // The entries are backdated two days, so the other desk's prepareJournal lets them all go.
        if (journal == "trimmed") {
            // A day later the other desk starts again and lets those entries go.
            testdb::exec(*desk, engine == QLatin1String("sqlite") ? QStringLiteral("UPDATE zdb_journal SET made = julianday('now') - 2")
                                                                  : QStringLiteral("UPDATE zdb_journal SET made = now() - interval '2 days'"));
            other.driver().prepareJournal();
            Query left(conn.get());
            left.sql() << QStringLiteral("SELECT COUNT(*) AS N FROM zdb_journal");
            left.open();
            // No entry is left, so the held list cannot learn the changes from the journal.
            QCOMPARE(left.fieldByName(QStringLiteral("N"))->asInteger(), 0);
        }

        held.requery();
        Query whole(conn.get());
        period(whole);
        const QStringList expected = dump(whole);
        // One visit in and one out: still four.
        QCOMPARE(expected.size(), 4);
        QCOMPARE(dump(held), expected);
        // Only a catch-up by key keeps 103's slot, so the held rows are one more than the records
        // exactly in the byKey rows.
        QCOMPARE(held.rows().rowCount() == std::size_t(held.recordCount()) + 1, byKey);

        // The rows held stay right for the next catch-up: a visit moved into the period.
        QVERIFY(visits.locate(QStringLiteral("ID_VISITA"), 104));
        visits.edit();
        // 104 moves into May 2026 and joins the period, making five.
        visits.fieldByName(QStringLiteral("ENTRADA"))->setValue(QDateTime(QDate(2026, 5, 1), QTime(11, 0)));
        visits.post();
        held.requery();
        whole.requery();
        QCOMPARE(dump(whole).size(), 5);
        QCOMPARE(dump(held), dump(whole));
    }

    // Two desks started at once on a database made before the journal:
    // neither fails, and the journal they make is whole (every table's triggers).
    void journalMadeByTwoDesksAtOnce_data() { testdb::engineRows(); }
    void journalMadeByTwoDesksAtOnce()
    {
        QFETCH(QString, engine);
        desk = testdb::makeDesk(engine, false, false);
        dropJournal(*desk);
        // Atomic, since both threads may count a failure.
        std::atomic<int> failed{0};
        // Each thread opens its own connection, so the two act as separate desks.
        auto start = [&] {
            try {
                Connection c;
                c.setConnectionString(desk->connectionString);
                c.open();
                c.driver().prepareJournal();
            } catch (...) {
                ++failed;
            }
        };
        // QThread::create runs the lambda on its own thread once started.
        std::unique_ptr<QThread> first(QThread::create(start)), second(QThread::create(start));
        first->start();
        second->start();
        // Up to 60 s each, so a deadlock fails the test instead of hanging it.
        QVERIFY(first->wait(QDeadlineTimer(60000)) && second->wait(QDeadlineTimer(60000)));
        QCOMPARE(failed.load(), 0);
        conn = std::make_unique<Connection>();
        conn->setConnectionString(desk->connectionString);
        conn->open();
        Query triggers(conn.get());
        triggers.sql() << (engine == QLatin1String("sqlite")
                               ? QStringLiteral("SELECT COUNT(*) AS N FROM sqlite_master WHERE type = 'trigger' AND substr(name, 1, 12) = 'zdb_journal_'")
                               : QStringLiteral("SELECT COUNT(*) AS N FROM pg_trigger WHERE tgname IN ('zdb_journal', 'zdb_journal_truncate')"));
        triggers.open();
        // SQLite: the nine tables dropJournal names, times their three triggers each, make 27.
        // PostgreSQL's count covers the two trigger names the query lists.
        QCOMPARE(triggers.fieldByName(QStringLiteral("N"))->asInteger(), engine == QLatin1String("sqlite") ? 27 : 18);
        Query trim(conn.get());
        trim.sql() << QStringLiteral("SELECT COUNT(*) AS N FROM zdb_journal_trim");
        trim.open();
        // The trim table must hold exactly one row, even though two desks made it.
        QCOMPARE(trim.fieldByName(QStringLiteral("N"))->asInteger(), 1);
    }

    // Rows equal in every value the statement orders by (a visitor's visits
    // in a list ordered by visitor) come in key order, on a whole read and
    // after a catch-up alike, so that a save among them is caught up too.
    void tiesCaughtUpInKeyOrder_data() { testdb::engineRows(); }
    void tiesCaughtUpInKeyOrder()
    {
        openDesk();
        const QStringList sql{QStringLiteral("SELECT dbVISITA.ID_VISITA, dbVISITA.ID_VISITANTE, dbLOCAL.DESCRICAO"),
                              QStringLiteral("FROM dbVISITA INNER JOIN dbLOCAL ON dbLOCAL.ID_LOCAL = dbVISITA.ID_LOCAL"),
                              QStringLiteral("ORDER BY dbVISITA.ID_VISITANTE ASC")};
        const auto dump = [](DataSet &ds) { return listed(ds, {"ID_VISITA"}); };
        // 1003 is inserted before 1001, so key order differs from insertion order.
        untilQuietCatchUp(QStringLiteral("DELETE FROM dbVISITA; DELETE FROM dbLOCAL;"
                                         "INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (10, 'C');"
                                         "INSERT INTO dbVISITA (ID_VISITA, ID_LOCAL, ID_VISITANTE) VALUES (1003, 10, 7);"
                                         "INSERT INTO dbVISITA (ID_VISITA, ID_LOCAL, ID_VISITANTE) VALUES (1001, 10, 7);"
                                         "INSERT INTO dbVISITA (ID_VISITA, ID_LOCAL, ID_VISITANTE) VALUES (1002, 10, 3);"),
                          [&](std::optional<Query> &held) {
            held.emplace(conn.get());
            held->setSql(sql);
            held->open();
            // Visitor 3 first, then visitor 7's two visits in key order, 1001 before 1003.
            QCOMPARE(dump(*held), (QStringList{"1002", "1001", "1003"}));
            Table visits(conn.get(), QStringLiteral("dbVISITA"));
            visits.open();
            visits.insert();
            visits.fieldByName(QStringLiteral("ID_LOCAL"))->setValue(10);
            visits.fieldByName(QStringLiteral("ID_VISITANTE"))->setValue(7);
            // A new visit for visitor 7, numbered by the engine.
            visits.post();
            const QString added = visits.fieldByName(QStringLiteral("ID_VISITA"))->asString();
            QVERIFY(visits.locate(QStringLiteral("ID_VISITA"), 1001));
            // 1001 goes, so visitor 7 keeps 1003 and the new one, still in key order.
            visits.remove();
            held->requery();
            // The engine numbers the new visit (PostgreSQL's counter ignores the keys given above).
            const QStringList expected = added.toInt() < 1003 ? QStringList{"1002", added, "1003"}
                                                              : QStringList{"1002", "1003", added};
            QCOMPARE(dump(*held), expected);
            Query whole(conn.get());
            whole.setSql(sql);
            whole.open();
            QCOMPARE(dump(whole), expected);
        });
    }

    // The rows held are searched by key without a walk over all of them
    // (they rise in key order as a table reads them); whatever was written
    // over them, added or dropped since, a key is found in the first live row
    // holding it and the largest is the largest of the live rows.
    void heldKeySearch_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("finds"); // key:row, -1 for none
        QTest::addColumn<QString>("largest");
        // Keys 10, 20 and 30 sit in rows 0, 1 and 2. Keys between them, below or above find no
        // row.
        QTest::newRow("as read") << "" << "10:0 20:1 30:2 25:-1 5:-1 35:-1" << "30";
        // With row 2 dropped, 30 is gone, and the largest is the largest of what is left.
        QTest::newRow("last row dropped") << "drop 2" << "30:-1 20:1" << "20";
        // Writing 5 over row 2 breaks the rising order: 30 is gone and the largest falls to 20.
        QTest::newRow("key written lower at the end") << "write 2 5" << "5:2 30:-1 20:1" << "20";
        // Writing 40 over row 0 puts the largest first, and 10 is gone.
        QTest::newRow("key written higher at the start") << "write 0 40" << "40:0 10:-1 20:1 30:2" << "40";
        // An added row goes after the held ones, at row 3.
        QTest::newRow("added in order") << "add 40" << "40:3 30:2" << "40";
        QTest::newRow("added below the largest") << "add 15" << "15:3 20:1 10:0" << "30";
        // A key dropped and added again is found only at its new row.
        QTest::newRow("dropped then added again") << "drop 1;add 20" << "20:3 30:2" << "30";
        // With no live row, largestStored gives the smallest qlonglong, shown as "none".
        QTest::newRow("every row dropped") << "drop 0;drop 1;drop 2" << "10:-1 30:-1" << "none";
        // Keys 10, 50, 30, 60 and 25 in rows 0 to 4; 20 is gone after the write.
        QTest::newRow("rows rising again after a break")
            << "write 1 50;add 60;add 25" << "10:0 50:1 30:2 60:3 25:4 20:-1" << "60";
    }
    void heldKeySearch()
    {
        QFETCH(QString, steps);
        QFETCH(QString, finds);
        QFETCH(QString, largest);
        desk = testdb::makeDesk(QStringLiteral("sqlite"), false, false);
        conn = std::make_unique<Connection>();
        conn->setConnectionString(desk->connectionString);
        conn->open();
        testdb::exec(*desk, QStringLiteral("DELETE FROM dbAGENDA;"
                                           "INSERT INTO dbAGENDA (ID_AGENDA, DESCRICAO, TIPO) VALUES (10, 'A', 1);"
                                           "INSERT INTO dbAGENDA (ID_AGENDA, DESCRICAO, TIPO) VALUES (20, 'B', 1);"
                                           "INSERT INTO dbAGENDA (ID_AGENDA, DESCRICAO, TIPO) VALUES (30, 'C', 1);"));
        HeldKeys t(conn.get(), QStringLiteral("dbAGENDA"));
        t.open();
        QCOMPARE(listed(t, {"ID_AGENDA"}), (QStringList{"10", "20", "30"}));
        // The key column's position among the fields, which the searches take.
        const int key = t.findField(QStringLiteral("ID_AGENDA"))->index();
        // Searched once before the writes, so that what it learnt then is put to the test.
        QCOMPARE(t.findStoredRow(key, 20), 1LL);
        QCOMPARE(t.largestStored(key), 30LL);
        for (const QString &step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Each step is "drop row", "write row key" or "add key".
            const QStringList w = step.split(QLatin1Char(' '));
            if (w[0] == "drop")
                t.put(w[1].toLongLong(), std::nullopt);
            else if (w[0] == "write")
                t.put(w[1].toLongLong(), w[2].toLongLong());
            else
                t.put(-1, w[1].toLongLong());
        }
        // Asked twice, so a search that learns from an earlier one must still answer the same.
        for (int round = 0; round < 2; ++round) {
            for (const QString &f : finds.split(QLatin1Char(' '))) {
                const QStringList kr = f.split(QLatin1Char(':'));
                // -1 in the expected text means no live row holds the key.
                QCOMPARE(t.findStoredRow(key, kr[0].toLongLong()), kr[1].toLongLong());
            }
            const qlonglong got = t.largestStored(key);
            QCOMPARE(got == std::numeric_limits<qlonglong>::min() ? QStringLiteral("none") : QString::number(got),
                     largest);
        }
    }

    // How the catch-up reads a statement: whether a written table is one of
    // its tables, what forces a whole read after writes to it, the first
    // table (whose rows a query held by key holds), whether the statement
    // names columns as "table.", and the ORDER BY terms. The desk's own
    // statements first, as the data module, the search boxes and the
    // period list write them, then one statement per reason.
    void statementReading_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("qualified");
        QTest::addColumn<QString>("order");
        const auto lines = [](const QStringList &l) { return l.join(QLatin1Char('\n')); };
        using namespace designtext;
        // DBSENHA is the login statement's only table, and its first.
        QTest::newRow("login") << lines(login) << "DBSENHA" << true << "none" << "DBSENHA" << false << "";
        // DBVISITA does not occur in the login statement at all, which is reported as "table not
        // once".
        QTest::newRow("login, another table") << lines(login) << "DBVISITA" << false << "table not once" << "DBSENHA"
                                              << false << "";
        QTest::newRow("visitors with their status") << lines(filtro) << "DBVISITANTE" << true << "none"
                                                    << "DBVISITANTE" << true << "ID_VISITANTE+";
        // DBSTATUS sits on the side of a left join that may be empty.
        QTest::newRow("status of the visitors list") << lines(filtro) << "DBSTATUS" << true << "empty side"
                                                     << "DBVISITANTE" << true << "ID_VISITANTE+";
        QTest::newRow("visitor register") << lines(visitanteR) << "DBSTATUS" << true << "none" << "DBSTATUS" << true
                                          << "ID_VISITANTE+";
        QTest::newRow("visits report, the visit") << lines(relatorio) << "DBVISITA" << true << "none" << "DBSTATUS"
                                                  << true << "DBVISITA.ENTRADA-";
        // The visits report joins dbZODAZADE more than once.
        QTest::newRow("visits report, a doorman") << lines(relatorio) << "DBZODAZADE" << true << "table not once"
                                                  << "DBSTATUS" << true << "DBVISITA.ENTRADA-";
        QTest::newRow("visitor report") << lines(relatorio1) << "DBVISITANTE" << true << "none" << "DBSTATUS" << true
                                        << "DBVISITANTE.ID_VISITANTE+";
        QTest::newRow("minutes report") << lines(relatorio2) << "DBATA" << true << "none" << "DBATA" << true
                                        << "DATA+";
        QTest::newRow("last visits, no order") << lines(ultimas) << "DBVISITA" << true << "none" << "DBSTATUS" << true
                                               << "";
        QTest::newRow("badge check") << lines(check) << "DBVISITANTE" << true << "none" << "DBVISITANTE" << true << "";
        QTest::newRow("visitors, no order") << lines(visitantes) << "DBVISITANTE" << true << "none" << "DBSTATUS"
                                            << true << "";
        QTest::newRow("visits") << lines(visitas) << "DBVISITA" << true << "none" << "DBSTATUS" << true
                                << "DBVISITA.ENTRADA-";
        QTest::newRow("visitors inside, the destination") << lines(nolocal) << "DBDESTINO" << true << "none"
                                                          << "DBSTATUS" << true << "DBVISITA.ENTRADA-";
        QTest::newRow("destinations") << lines(destinos) << "DBDESTINO" << true << "none" << "DBDESTINO" << false
                                      << "ID_DESTINO+";
        // The search template; %1 takes each search's WHERE line.
        const QString search = QStringLiteral(" SELECT * \n FROM dbVISITANTE \n LEFT JOIN dbSTATUS ON dbSTATUS.ID_STATUS "
                                              "= dbVISITANTE.ID_STATUS \n%1\n ORDER BY NOME ASC ");
        QTest::newRow("keyword search") << search.arg(" WHERE PALAVRA LIKE :Filtro ") << "DBVISITANTE" << true
                                        << "none" << "DBVISITANTE" << true << "NOME+";
        QTest::newRow("badge search") << search.arg(" WHERE CAST(CRACHA AS VARCHAR(20)) LIKE :Filtro ")
                                      << "DBVISITANTE" << true << "none" << "DBVISITANTE" << true << "NOME+";
        // The visits statement, with its order line replaced by a period condition and a visitor
        // order.
        QTest::newRow("period list")
            << lines(visitas).replace("ORDER BY dbVISITA.ENTRADA DESC;",
                                      " WHERE (dbVISITA.ENTRADA BETWEEN :Inicial and :Final) \n"
                                      " ORDER BY dbVISITANTE.ID_VISITANTE ASC ")
            << "DBVISITA" << true << "none" << "DBSTATUS" << true << "DBVISITANTE.ID_VISITANTE+";
        QTest::newRow("destinations of a place") << " SELECT * FROM dbDESTINO \n WHERE ID_DESTINO IN (3,7) \n ORDER BY "
                                                    "ID_DESTINO "
                                                 << "DBDESTINO" << true << "none" << "DBDESTINO" << false << "ID_DESTINO+";

        // One statement per reason, each naming DBVISITA once as its first table.
        const struct {
            const char *reason, *sql, *table;
            bool qualified;
            const char *order;
        } reasons[] = {
            {"literal or comment", "SELECT * FROM dbVISITA WHERE OBS = 'x'", "DBVISITA", false, ""},
            {"literal or comment", "SELECT * FROM dbVISITA -- as visitas\nORDER BY ENTRADA", "DBVISITA", false,
             "ENTRADA+"},
            {"literal or comment", "SELECT * FROM dbVISITA WHERE OBS LIKE :F ESCAPE '\\' OR OBS = 'it''s'", "DBVISITA",
             false, ""},
            {"literal or comment", "SELECT * FROM dbVISITA WHERE OBS = ' -- '' x'", "DBVISITA", false, ""},
            {"literal or comment", "SELECT * FROM dbVISITA WHERE OBS = '", "DBVISITA", false, ""},
            // A LIKE's escape character hides no word.
            {"none", "SELECT * FROM dbVISITA WHERE OBS LIKE :F ESCAPE '\\' AND SENHA <> '--' ORDER BY ENTRADA",
             "DBVISITA", false, "ENTRADA+"},
            {"subquery", "SELECT * FROM dbVISITA WHERE ID_LOCAL IN (SELECT ID_LOCAL FROM dbLOCAL)", "DBVISITA", false,
             ""},
            {"grouping", "SELECT ID_LOCAL FROM dbVISITA GROUP BY ID_LOCAL", "DBVISITA", false, ""},
            {"distinct", "SELECT DISTINCT ID_LOCAL FROM dbVISITA", "DBVISITA", false, ""},
            {"set operation", "SELECT ID_LOCAL FROM dbVISITA UNION VALUES (1)", "DBVISITA", false, ""},
            {"limit", "SELECT * FROM dbVISITA ORDER BY dbVISITA.ENTRADA LIMIT 5", "DBVISITA", true, "-"},
            {"aggregate", "SELECT MAX(ENTRADA) FROM dbVISITA", "DBVISITA", false, ""},
            {"clock", "SELECT * FROM dbVISITA WHERE SAIDA < CURRENT_TIMESTAMP", "DBVISITA", false, ""},
            {"other join", "SELECT * FROM dbVISITA RIGHT JOIN dbLOCAL ON dbLOCAL.ID_LOCAL = dbVISITA.ID_LOCAL",
             "DBVISITA", true, ""},
            {"table not once", "SELECT * FROM dbVISITA v ORDER BY v.ENTRADA DESC", "DBVISITA", false, "V.ENTRADA-"},
            {"empty side", "SELECT * FROM dbVISITA LEFT OUTER JOIN dbLOCAL ON dbLOCAL.ID_LOCAL = dbVISITA.ID_LOCAL",
             "DBLOCAL", true, ""},
            {"none", "SELECT * FROM dbVISITA WHERE ENTRADA BETWEEN :Min AND :Max ORDER BY UPPER(OBS)", "DBVISITA",
             false, "-"},
        };
        for (const auto &r : reasons)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(r.reason), QLatin1String(r.sql))))
                << QString::fromLatin1(r.sql) << r.table << true << r.reason << "DBVISITA" << r.qualified << r.order;
    }
    void statementReading()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QFETCH(bool, named);
        QFETCH(QString, reason);
        QFETCH(QString, first);
        QFETCH(bool, qualified);
        QFETCH(QString, order);
        // wordsOf gives the statement's words upper-cased, so table names are compared upper-case.
        QCOMPARE(wordsOf(sql).contains(table), named);
        QCOMPARE(reasonName(wholeReadReason(sql, table)), reason);
        // A statement follows a table's rows exactly when no reason forces a whole read.
        QCOMPARE(rowsFollowTable(sql, table), reason == "none");
        QCOMPARE(firstTableOf(sql), first);
        QCOMPARE(qualifiesWith(sql, table), qualified);
        // "-" when an ORDER BY term is more than a column.
        const auto items = orderByColumns(sql);
        QStringList parts;
        for (const OrderItem &i : items.value_or(std::vector<OrderItem>{}))
            parts << (i.table.isEmpty() ? QString() : i.table + QLatin1Char('.')) + i.column +
                         (i.descending ? QLatin1Char('-') : QLatin1Char('+'));
        // orderByColumns gives nothing when a term is more than a column, shown as "-". A
        // statement without ORDER BY gives an empty text.
        QCOMPARE(items ? parts.join(QLatin1Char(',')) : QStringLiteral("-"), order);
    }

    // Which statements may be brought up to date by re-reading the rows of
    // the keys written, and how their order is read.
    void catchUpRule_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("follows");
        QTest::addColumn<QString>("order");
        const QString join = QStringLiteral("SELECT * FROM dbVISITANTE LEFT JOIN dbSTATUS ON dbSTATUS.ID_STATUS = "
                                            "dbVISITANTE.ID_STATUS ");
        // The first table of a left join follows, ordered by its NOME.
        QTest::newRow("first table of a left join") << join + "ORDER BY NOME ASC" << "DBVISITANTE" << true << "NOME+";
        QTest::newRow("empty side of a left join") << join + "ORDER BY NOME" << "DBSTATUS" << false << "NOME+";
        // An inner join follows for either table. Both ORDER BY terms are qualified, and the
        // second is ascending by default.
        QTest::newRow("inner join, qualified order")
            << "SELECT * FROM dbSTATUS INNER JOIN dbVISITANTE ON dbSTATUS.ID_STATUS = dbVISITANTE.ID_STATUS\n"
               " WHERE (dbVISITANTE.CRACHA = :Cracha)\n ORDER BY dbVISITANTE.NOME DESC, dbVISITANTE.ID_VISITANTE;"
            << "DBSTATUS" << true << "DBVISITANTE.NOME-,DBVISITANTE.ID_VISITANTE+";
        // A table named twice cannot be followed.
        QTest::newRow("table named twice") << "SELECT * FROM dbZODAZADE INNER JOIN dbZODAZADE AS z ON z.ID_ZODAZADE = 1"
                                           << "DBZODAZADE" << false << "";
        QTest::newRow("subquery") << "SELECT * FROM dbVISITA WHERE ID_VISITANTE IN (SELECT ID_VISITANTE FROM dbVISITANTE)"
                                  << "DBVISITA" << false << "";
        QTest::newRow("grouped") << "SELECT ID_VISITANTE, COUNT(*) FROM dbVISITA GROUP BY ID_VISITANTE"
                                 << "DBVISITA" << false << "";
        QTest::newRow("distinct") << "SELECT DISTINCT ID_LOCAL FROM dbVISITA" << "DBVISITA" << false << "";
        QTest::newRow("clock") << "SELECT * FROM dbVISITA WHERE ENTRADA < CURRENT_TIMESTAMP ORDER BY ENTRADA"
                               << "DBVISITA" << false << "ENTRADA+";
        QTest::newRow("literal") << "SELECT * FROM dbVISITA WHERE OBS = 'x' ORDER BY ENTRADA" << "DBVISITA" << false
                                 << "ENTRADA+";
        QTest::newRow("limited") << "SELECT * FROM dbVISITA ORDER BY ENTRADA LIMIT 5" << "DBVISITA" << false << "-";
        // ":Min" and ":Max" are parameters, not calls to MIN and MAX, so the statement still
        // follows.
        QTest::newRow("parameters named like functions")
            << "SELECT * FROM dbVISITA WHERE ENTRADA BETWEEN :Min AND :Max ORDER BY dbVISITA.ENTRADA DESC"
            << "DBVISITA" << true << "DBVISITA.ENTRADA-";
        // It follows, but an order by an expression cannot be read as columns: "-".
        QTest::newRow("order by an expression") << "SELECT * FROM dbLOCAL ORDER BY UPPER(DESCRICAO)" << "DBLOCAL"
                                                << true << "-";
    }
    void catchUpRule()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QFETCH(bool, follows);
        QFETCH(QString, order);
        QCOMPARE(zdb::rowsFollowTable(sql, table), follows);
        const auto items = zdb::orderByColumns(sql);
        QString got = QStringLiteral("-");
        if (items) {
            QStringList parts;
            for (const zdb::OrderItem &i : *items)
                parts << (i.table.isEmpty() ? QString() : i.table + QLatin1Char('.')) + i.column +
                             (i.descending ? QLatin1Char('-') : QLatin1Char('+'));
            got = parts.join(QLatin1Char(','));
        }
        QCOMPARE(got, order);
    }

    // Open and requery leave the rows for the first look: what another desk
    // committed before that look shows, what it committed after shows at the
    // next requery.
    void firstLookReadsThen_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("lookedFirst");
        QTest::addColumn<QStringList>("atLook");
        const QStringList before = {"10=A", "20=B"};
        // An insert, an update and a delete, each committed before or after the first look.
        const struct {
            const char *change;
            QStringList after;
        } changes[] = {{"INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (30, 'C')", {"10=A", "20=B", "30=C"}},
                       {"UPDATE dbLOCAL SET DESCRICAO = 'X' WHERE ID_LOCAL = 20", {"10=A", "20=X"}},
                       {"DELETE FROM dbLOCAL WHERE ID_LOCAL = 10", {"20=B"}}};
        // The row name uses the statement's first word, the kind of change.
        for (const QString &e : testdb::engines())
            for (const auto &c : changes)
                for (bool looked : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(e, QString::fromLatin1(c.change).section(' ', 0, 0),
                                                                          looked ? "after the look" : "before the look")))
                        << e << QString::fromLatin1(c.change) << looked << (looked ? before : c.after);
    }
    void firstLookReadsThen()
    {
        openDesk();
        QFETCH(QString, change);
        QFETCH(bool, lookedFirst);
        QFETCH(QStringList, atLook);
        testdb::exec(*desk, QStringLiteral("DELETE FROM dbLOCAL;"));
        addTwoPlaces();
        const auto dump = [](DataSet &ds) { return listed(ds, {"ID_LOCAL", "DESCRICAO"}); };
        Table table(conn.get(), QStringLiteral("dbLOCAL"));
        Query query(conn.get());
        query.sql() << QStringLiteral("SELECT ID_LOCAL, DESCRICAO FROM dbLOCAL ORDER BY ID_LOCAL");
        // A table and a query over the same rows are checked alike.
        for (DataSet *ds : std::initializer_list<DataSet *>{&table, &query}) {
            ds->open();
            // open reads no row yet.
            QVERIFY(!ds->rowsRead());
            // The columns are known before any row is read.
            QCOMPARE(ds->findField(QStringLiteral("DESCRICAO"))->dataType(), FieldType::Text);
            // For lookedFirst rows, recordCount is the first look, so the rows are read before the
            // change.
            if (lookedFirst)
                QCOMPARE(ds->recordCount(), 2);
        }
        // The change is committed from outside this connection.
        testdb::exec(*desk, change);
        // Without an earlier look, listing is the first look and shows the change; after one, it
        // shows the two rows read then.
        QCOMPARE(dump(table), atLook);
        QCOMPARE(dump(query), atLook);
        // requery brings both up to a fresh read.
        table.requery();
        query.requery();
        Table fresh(conn.get(), QStringLiteral("dbLOCAL"));
        fresh.open();
        const QStringList whole = dump(fresh);
        QCOMPARE(dump(table), whole);
        QCOMPARE(dump(query), whole);
    }

    // A statement rebuilt, filtered or closed before anyone looked is never
    // run: this one fails as soon as it reads a row.
    void rebuildBeforeLookReadsNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("byKey");
        for (const QString &e : testdb::engines())
            for (const char *step : {"rebuild", "close", "requery with a new text"})
                for (bool byKey : {false, true})
                    QTest::newRow(qPrintable(e + " " + step + (byKey ? " held by key" : ""))) << e << QString::fromLatin1(step) << byKey;
    }
    void rebuildBeforeLookReadsNothing()
    {
        openDesk();
        QFETCH(QString, step);
        QFETCH(bool, byKey);
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (10, 'A')"));
        // An ESCAPE of two characters is refused when the statement runs, so any read of it
        // throws.
        const QStringList failing = {QStringLiteral("SELECT * FROM dbLOCAL WHERE DESCRICAO LIKE 'a' ESCAPE 'xy'")};
        Query probe(conn.get());
        probe.setSql(failing);
        probe.open();
        // open of the failing statement did not throw; the first look does.
        QVERIFY_THROWS_EXCEPTION(DbError, probe.recordCount());

        Query q(conn.get());
        q.setReadByKey(byKey);
        q.setSql(failing);
        q.open();
        if (step == "close") {
            // Closed before any look: no statement runs, and the count is 0 without an error.
            q.close();
            QCOMPARE(q.recordCount(), 0);
            return;
        }
        if (step == "rebuild")
            q.close();
        // The new text replaces the failing one before it was ever run.
        q.setSql({QStringLiteral("SELECT * FROM dbLOCAL WHERE ID_LOCAL = 10 ORDER BY DESCRICAO")});
        if (step == "rebuild")
            q.open();
        else
            q.requery();
        QCOMPARE(q.recordCount(), 1);
        // Held by key, the count read keys only, with no row values yet.
        if (byKey)
            QCOMPARE(q.rowsWithValues(), std::size_t(0));
        QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("A"));
    }

    // A filter the database applies, changed before the first look, reads
    // only the rows of the last filter.
    void filterBeforeLook_data() { testdb::engineRows(); }
    void filterBeforeLook()
    {
        openDesk();
        addTwoPlaces();
        Query q(conn.get());
        q.setSql({QStringLiteral("SELECT dbLOCAL.ID_LOCAL, dbLOCAL.DESCRICAO FROM dbLOCAL ORDER BY ID_LOCAL")});
        q.setFiltered(true);
        q.open();
        // A filter replaced before the look never reaches the database.
        q.setFilter(QStringLiteral("ID_LOCAL = 10"));
        QVERIFY(!q.rowsRead());
        q.setFilter(QStringLiteral("ID_LOCAL = 20"));
        QCOMPARE(q.recordCount(), 1);
        // One row read: the filter went to the database.
        QCOMPARE(q.rows().rowCount(), std::size_t(1));
        QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("B"));
        // Changed after the look: read again at the next look.
        q.setFilter(QStringLiteral("ID_LOCAL = 10"));
        QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("A"));
    }

    // A look at the current row alone reads the first row, filtered or not;
    // anything that needs more rows reads them all.
    void currentRowAlone_data() { testdb::engineRows(); }
    void currentRowAlone()
    {
        openDesk();
        addTwoPlaces();
        Query q(conn.get());
        // Ordered descending, so the first row is 20, "B".
        q.setSql({QStringLiteral("SELECT dbLOCAL.ID_LOCAL, dbLOCAL.DESCRICAO FROM dbLOCAL ORDER BY ID_LOCAL DESC;")});
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("B"));
        QCOMPARE(q.currentDisplayRow(), 0);
        // The current row was read alone.
        QVERIFY(!q.rowsRead());
        // A count needs every row and reads them all.
        QCOMPARE(q.recordCount(), 3);
        QVERIFY(q.rowsRead());
        q.setFiltered(true);
        q.setFilter(QStringLiteral("ID_LOCAL = 10"));
        QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("A"));
        q.setFilter(QStringLiteral("ID_LOCAL = 99"));
        // No row passes: no current row, empty values, an empty dataset.
        QCOMPARE(q.currentDisplayRow(), -1);
        QCOMPARE(q.fieldByName(QStringLiteral("DESCRICAO"))->asString(), QString());
        QVERIFY(q.isEmpty());
    }

    // The first row of a join ordered by a column of one of its tables:
    // that table's leading row when the join keeps it, else the next one
    // the join and the condition keep.
    void joinCurrentRowAlone_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("first");
        const struct {
            const char *name, *order, *where, *first;
        } cases[] = {{"latest without its place", "dbVISITA.ENTRADA DESC", "", "1003"},
                     {"earliest kept", "dbVISITA.ENTRADA", "", "1001"},
                     {"latest left out by the condition", "dbVISITA.ENTRADA DESC", "WHERE dbLOCAL.DESCRICAO = 'C'", "1001"},
                     {"ordered by the place", "dbLOCAL.DESCRICAO", "", "1001"},
                     {"nothing kept", "dbVISITA.ENTRADA DESC", "WHERE dbLOCAL.DESCRICAO = 'Z'", ""}};
        for (const QString &e : testdb::engines())
            for (const auto &c : cases)
                QTest::newRow(qPrintable(e + " " + c.name)) << e << QString::fromLatin1(c.order)
                                                            << QString::fromLatin1(c.where) << QString::fromLatin1(c.first);
    }
    void joinCurrentRowAlone()
    {
        openDesk();
        QFETCH(QString, order);
        QFETCH(QString, where);
        QFETCH(QString, first);
        // Visit 1004, the latest, has a place the join does not find.
        testdb::exec(*desk, QStringLiteral("DELETE FROM dbVISITA; DELETE FROM dbLOCAL;"
                                           "INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (10, 'C');"
                                           "INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (20, 'M');"
                                           "INSERT INTO dbVISITA (ID_VISITA, ID_LOCAL, ENTRADA) VALUES (1001, 10, '2026-01-01 08:00:00');"
                                           "INSERT INTO dbVISITA (ID_VISITA, ID_LOCAL, ENTRADA) VALUES (1002, 20, '2026-01-01 09:00:00');"
                                           "INSERT INTO dbVISITA (ID_VISITA, ID_LOCAL, ENTRADA) VALUES (1003, 20, '2026-01-01 10:00:00');"
                                           "INSERT INTO dbVISITA (ID_VISITA, ID_LOCAL, ENTRADA) VALUES (1004, 99, '2026-01-01 11:00:00');"));
        // Visits: 1001 at C at 08:00, 1002 and 1003 at M at 09:00 and 10:00, 1004 at the missing
        // place 99 at 11:00. Latest first therefore leads with 1003, and "Z" keeps nothing.
        Query q(conn.get());
        q.setSql({QStringLiteral("SELECT dbVISITA.*, dbLOCAL.*"),
                  QStringLiteral("FROM dbVISITA INNER JOIN dbLOCAL ON dbLOCAL.ID_LOCAL = dbVISITA.ID_LOCAL"), where,
                  QStringLiteral("ORDER BY ") + order});
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("ID_VISITA"))->asString(), first);
        // The leading row was read alone.
        QVERIFY(!q.rowsRead());
        // The whole read starts on the same row.
        q.last();
        q.first();
        QCOMPARE(q.fieldByName(QStringLiteral("ID_VISITA"))->asString(), first);
    }

    // A look at a table's current row reads its first row alone (a probe box
    // on the table of every visit); a filtered table, a count or an edit
    // reads the rows it needs. A row another desk adds after that look is
    // not among them until a requery, as if all had been read at once.
    void tableCurrentRowAlone_data() { testdb::engineRows(); }
    void tableCurrentRowAlone()
    {
        openDesk();
        testdb::exec(*desk, QStringLiteral("DELETE FROM dbLOCAL;"));
        addTwoPlaces();
        Table t(conn.get(), QStringLiteral("dbLOCAL"));
        t.open();
        // The table's first row is read alone: place 10, "A".
        QCOMPARE(t.fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("A"));
        QCOMPARE(t.currentDisplayRow(), 0);
        QVERIFY(!t.rowsRead());
        // Added after the look, by another connection.
        testdb::exec(*desk, QStringLiteral("INSERT INTO dbLOCAL (ID_LOCAL, DESCRICAO) VALUES (30, 'C');"));
        // 30 is not found: the table's rows are those of the moment of the look.
        QVERIFY(!t.locate(QStringLiteral("ID_LOCAL"), 30));
        QVERIFY(t.locate(QStringLiteral("ID_LOCAL"), 10));
        // Put into edit after the head read: the change lands on the row shown.
        t.edit();
        // edit reads the rest of the table's rows.
        QVERIFY(t.rowsRead());
        t.fieldByName(QStringLiteral("DESCRICAO"))->setAsString(QStringLiteral("AA"));
        t.post();
        // Still two: 30 came after the look.
        QCOMPARE(t.recordCount(), 2);
        t.requery();
        // A requery finds it.
        QCOMPARE(t.recordCount(), 3);
        Query saved(conn.get());
        saved.setSql({QStringLiteral("SELECT DESCRICAO FROM dbLOCAL WHERE ID_LOCAL = 10")});
        saved.open();
        // The edit was stored on row 10, the row shown before the whole read.
        QCOMPARE(saved.fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("AA"));

        Table filtered(conn.get(), QStringLiteral("dbLOCAL"));
        filtered.setFilter(QStringLiteral("ID_LOCAL = 20"));
        // Filtered before open, so the look reads only row 20.
        filtered.setFiltered(true);
        filtered.open();
        QCOMPARE(filtered.fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("B"));
        QCOMPARE(filtered.recordCount(), 1);
    }

    // Between two actions the desk holds no read open: SQLite's log can be
    // reset and PostgreSQL's vacuum is not held back by our snapshot.
    void noReadHeldBetweenActions_data() { testdb::engineRows(); }
    void noReadHeldBetweenActions()
    {
        openDesk();
        QFETCH(QString, engine);
        addTwoPlaces();
        Table table(conn.get(), QStringLiteral("dbLOCAL"));
        Query head(conn.get()), unread(conn.get());
        head.setSql({QStringLiteral("SELECT * FROM dbLOCAL ORDER BY ID_LOCAL")});
        unread.setSql(head.sql());
        table.open();
        // Moving to the second row reads the table's rows.
        table.next();
        head.open();
        // head looks at its first row alone, the desk's own place with key 1.
        QCOMPARE(head.fieldByName(QStringLiteral("ID_LOCAL"))->asInteger(), 1);
        // unread is opened but never looked at.
        unread.open();
        table.edit();
        table.fieldByName(QStringLiteral("DESCRICAO"))->setAsString(QStringLiteral("AA"));
        // A write between reads, as an action makes one.
        table.post();

        Connection other;
        other.setConnectionString(desk->connectionString);
        Query probe(&other);
        if (engine == QLatin1String("sqlite")) {
            probe.sql() << QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)");
            probe.open();
            QCOMPARE(probe.fields().front()->asInteger(), 0); // not busy: no reader holds the log
        } else {
            // The desk connection's server process id, to find its row in pg_stat_activity.
            Query pid(conn.get());
            pid.sql() << QStringLiteral("SELECT pg_backend_pid() AS PID");
            pid.open();
            probe.sql() << QStringLiteral("SELECT state, backend_xmin IS NULL AS NOSNAPSHOT FROM pg_stat_activity "
                                          "WHERE pid = %1").arg(pid.fieldByName(QStringLiteral("PID"))->asInteger());
            probe.open();
            QCOMPARE(probe.fieldByName(QStringLiteral("STATE"))->asString(), QStringLiteral("idle"));
            // backend_xmin NULL: the session holds no snapshot that could hold back vacuum.
            QVERIFY(probe.fieldByName(QStringLiteral("NOSNAPSHOT"))->asBoolean());
        }
    }

    // The server restarted under a running desk: the save that meets the
    // drop fails with the server's message and keeps its row; once the
    // server is back the same save goes through, and nothing saved is lost.
    void serverRestartUnderDesk()
    {
        if (!testdb::pgAvailable())
            QSKIP("PostgreSQL is not available");
        // The folder is opened to group and others for reading and entering, so the server's user
        // can reach the cluster inside it.
        QTemporaryDir tmp;
        // The server runs as its own user, which must reach the cluster's folder.
        QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup);
        const QString dir = tmp.filePath(QStringLiteral("pg"));
        auto cluster = [&](const char *command) {
            // The script takes a command and the cluster folder; exit status 0 is success.
            return QProcess::execute(QStringLiteral("bash"), {QStringLiteral(ZELMORA_SOURCE_DIR "/tests/fixtures/pg_cluster.sh"),
                                                              QString::fromLatin1(command), dir}) == 0;
        };
        QVERIFY(cluster("start"));
        // A unique_ptr with a dummy non-null pointer, so its deleter stops the cluster however the
        // test leaves. A null pointer would not call the deleter.
        const std::unique_ptr<void, std::function<void(void *)>> stopAtEnd(reinterpret_cast<void *>(1),
                                                                          [&](void *) { cluster("stop"); });
        QMap<QString, QString> env;
        QFile envFile(dir + QStringLiteral("/conn.env"));
        QVERIFY(envFile.open(QIODevice::ReadOnly));
        // Each line of conn.env is NAME=value. section splits at the first "=", so a value may
        // itself hold "=".
        for (const QString &line : QString::fromUtf8(envFile.readAll()).split(QLatin1Char('\n')))
            env.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        Connection c;
        c.setConnectionString(QStringLiteral("Provider=PostgreSQL;Data Source=%1:%2;User ID=%3;Password=%4;Initial Catalog=postgres;")
                                  .arg(env.value("ZELMORA_TEST_PG_HOST"), env.value("ZELMORA_TEST_PG_PORT"),
                                       env.value("ZELMORA_TEST_PG_USER"), env.value("ZELMORA_TEST_PG_PASSWORD")));
        // The test's own table, on the cluster's postgres database.
        c.driver().execute(QStringLiteral("CREATE TABLE dbLOCAL (ID_LOCAL SERIAL PRIMARY KEY, DESCRICAO VARCHAR(50))"),
                           [](const QString &) { return QVariant(); });
        Table t(&c, QStringLiteral("dbLOCAL"));
        t.open();
        t.insert();
        t.fieldByName(QStringLiteral("DESCRICAO"))->setAsString(QStringLiteral("ANTES"));
        t.post();

        // The server goes down between two saves.
        QVERIFY(cluster("stop"));
        t.insert();
        t.fieldByName(QStringLiteral("DESCRICAO"))->setAsString(QStringLiteral("DEPOIS"));
        QString message;
        try {
            t.post();
        } catch (const DbError &e) {
            message = e.message();
            // A save that meets a stopped server fails with kind Connection.
            QCOMPARE(e.kind(), DbError::Kind::Connection);
        }
        // An empty message means no DbError was thrown.
        QVERIFY2(!message.isEmpty(), "the save with the server down did not fail");
        QCOMPARE(t.state(), DataSetState::Insert);
        QCOMPARE(t.fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("DEPOIS"));

        // Back up, the pending row is posted again as it stands.
        QVERIFY(cluster("resume"));
        t.post();
        t.requery();
        QStringList saved;
        for (t.first(); !t.eof(); t.next())
            saved << t.fieldByName(QStringLiteral("DESCRICAO"))->asString();
        // Both saves kept, in the order read.
        QCOMPARE(saved, (QStringList{"ANTES", "DEPOIS"}));
    }

    // The server ended the desk's session (a restart, the backend
    // terminated): the statement that meets it fails as a lost connection,
    // the reading of the row that edit needs as well as the save, the hook
    // hears it and the row keeps its state; the next statement connects again.
    void sessionEndedAtServer_data()
    {
        QTest::addColumn<bool>("whileEditing"); // ended after edit began: the save meets it
        QTest::newRow("edit") << false;
        QTest::newRow("post") << true;
    }
    void sessionEndedAtServer()
    {
        QFETCH(bool, whileEditing);
        if (!testdb::pgAvailable())
            QSKIP("PostgreSQL is not available");
        const auto desk = testdb::makeDesk(QStringLiteral("postgresql"), false, false);
        // 300 rows, so the table held by key has values still unread when a row is reached.
        fillDiary(*desk, 300);
        const auto none = [](const QString &) { return QVariant(); };
        Connection c, other;
        c.setConnectionString(desk->connectionString);
        other.setConnectionString(desk->connectionString);
        c.open();
        other.open();
        Table t(&c, QStringLiteral("dbAGENDA"));
        t.setReadByKey(true);
        t.open();
        t.last(); // its values are read when they are first asked for
        std::vector<DbError::Kind> heard;
        // One lambda serves both hooks, so heard gathers the errors of edit and post alike.
        t.onEditError = t.onPostError = [&heard](DataSet &, const DbError &e) { heard.push_back(e.kind()); };
        if (whileEditing) {
            t.edit();
            t.fieldByName(QStringLiteral("OBS"))->setAsString(QStringLiteral("depois"));
        }

        // The session's server process, ended from the other connection below.
        const QString session = c.driver().select(QStringLiteral("SELECT pg_backend_pid()"), none).value(0, 0).toString();
        const QString alive = QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(session);
        QVERIFY(other.driver().select(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(session), none).value(0, 0).toBool());
        QDeadlineTimer gone(20000);
        // Waits up to 20 s, 10 ms apart, until the server no longer lists the session.
        while (other.driver().select(alive, none).value(0, 0).toInt() != 0 && !gone.hasExpired())
            QThread::msleep(10);
        QVERIFY(!gone.hasExpired());

        if (whileEditing) {
            // The post meets the ended session; the row stays in Edit with its typed value.
            QVERIFY_THROWS_EXCEPTION(DbError, t.post());
            QCOMPARE(t.state(), DataSetState::Edit);
            QCOMPARE(t.fieldByName(QStringLiteral("OBS"))->asString(), QStringLiteral("depois"));
        } else {
            // edit must read the row's values and so meets the ended session; the row stays in
            // Browse.
            QVERIFY_THROWS_EXCEPTION(DbError, t.edit());
            QCOMPARE(t.state(), DataSetState::Browse);
        }
        // Exactly one Connection error was heard.
        QCOMPARE(heard, std::vector<DbError::Kind>{DbError::Kind::Connection});

        if (!whileEditing) {
            t.edit();
            t.fieldByName(QStringLiteral("OBS"))->setAsString(QStringLiteral("depois"));
        }
        // The next statement opens a new session, and the save goes through.
        t.post();
        // D0300 is the row last() reached.
        QCOMPARE(other.driver()
                     .select(QStringLiteral("SELECT OBS FROM dbAGENDA WHERE DESCRICAO = 'D0300'"), none)
                     .value(0, 0)
                     .toString(),
                 QStringLiteral("depois"));
        // The retried edit and post add no error.
        QCOMPARE(heard.size(), std::size_t(1));
    }

    // A server process that stops answering while its server still says it
    // is at work holds a statement no longer than the server lets one run
    // and the time the desk waits for an answer: the statement is given up,
    // the connection dropped, and the next statement connects again.
    void serverStopsAnswering_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void serverStopsAnswering()
    {
        QFETCH(bool, write);
        if (!testdb::pgAvailable())
            QSKIP("PostgreSQL is not available");
        // The 2 is the seconds the expected messages below state.
        const testdb::AnswerWait answerWait(2);
        // A process that stopped looks to the server like one working on its
        // statement: it is waited for as long as the server lets one run.
        const testdb::StatementWait statementWait(2);
        const auto desk = testdb::makeDesk(QStringLiteral("postgresql"), false, false);
        fillDiary(*desk, 3);
        const auto none = [](const QString &) { return QVariant(); };
        Connection c, other;
        c.setConnectionString(desk->connectionString);
        other.setConnectionString(desk->connectionString);
        c.open();
        other.open();
        const QString pid = QStringLiteral("SELECT pg_backend_pid()");
        // The session's process id, to stop it and later to tell a new session from it.
        const qint64 session = c.driver().select(pid, none).value(0, 0).toLongLong();
        const QString update = QStringLiteral("UPDATE dbAGENDA SET OBS = 'depois' WHERE DESCRICAO = 'D0003'");
        const QString count = QStringLiteral("SELECT COUNT(*) FROM dbAGENDA");

        std::optional<DbError> failure;
        {
            // The process stays stopped only inside these braces, so it goes on before the checks
            // below.
            testdb::StoppedServerProcess stopped(session);
            QVERIFY(stopped.stopped());
            try {
                if (write)
                    c.driver().execute(update, none);
                else
                    c.driver().select(count, none);
            } catch (const DbError &e) {
                failure = e;
            }
        }
        // An unset failure means the statement waited for the process.
        QVERIFY2(failure, "the statement waited until the server process went on");
        QCOMPARE(failure->kind(), DbError::Kind::NoAnswer);
        // The message states the wait and that the connection was dropped.
        QCOMPARE(failure->message(), QStringLiteral("O servidor não respondeu em 2 s; a conexão foi desfeita."));
        // The rest of the action that met it is not held a second time.
        std::optional<DbError::Kind> again;
        try {
            // A second statement in the same action fails at once with NoAnswer, without a second
            // wait.
            c.driver().select(count, none);
        } catch (const DbError &e) {
            again = e.kind();
        }
        QCOMPARE(again, std::optional<DbError::Kind>(DbError::Kind::NoAnswer));

        // The next action, once the program went back to its event loop,
        // works on the same connection, on a session of its own.
        QCoreApplication::processEvents();
        // A different process id: a new session on the same Connection.
        QVERIFY(c.driver().select(pid, none).value(0, 0).toLongLong() != session);
        if (write)
            c.driver().execute(update, none);
        // Still three rows; the update changed none of them.
        QCOMPARE(c.driver().select(count, none).value(0, 0).toInt(), 3);
        // The stopped session's update never took effect, so only the update made after
        // reconnecting counts.
        QCOMPARE(other.driver()
                     .select(QStringLiteral("SELECT COUNT(*) FROM dbAGENDA WHERE OBS = 'depois'"), none)
                     .value(0, 0)
                     .toInt(),
                 write ? 1 : 0);
    }

    // A commit whose answer does not come may have been made: what it is
    // said to have done is what the server did, learnt before anything is
    // said, on a connection of its own.
    void commitAnswerLost_data()
    {
        using Then = testdb::ServerRoad::Then;
        QTest::addColumn<bool>("unit");
        QTest::addColumn<int>("then");
        QTest::addColumn<QString>("outcome");
        // The answer to COMMIT is lost: the write must be reported as saved and be found stored.
        QTest::newRow("unit, its answer lost") << true << int(Then::LoseAnswer) << "saved";
        QTest::newRow("single write, its answer lost") << false << int(Then::LoseAnswer) << "saved";
        // The commit itself is lost: nothing is stored, and the failure says so.
        QTest::newRow("unit, the commit lost") << true << int(Then::LoseIt) << "not saved";
        QTest::newRow("single write, the commit lost") << false << int(Then::LoseIt) << "not saved";
        // Made, and nobody to ask.
        QTest::newRow("unit, the road cut after the commit") << true << int(Then::CutAfter) << "unknown";
    }
    void commitAnswerLost()
    {
        QFETCH(bool, unit);
        QFETCH(int, then);
        QFETCH(QString, outcome);
        if (!testdb::pgAvailable())
            QSKIP("PostgreSQL is not available");
        const testdb::AnswerWait answerWait(2);
        const auto desk = testdb::makeDesk(QStringLiteral("postgresql"), false, false);
        fillDiary(*desk, 3);
        // c's statements pass through the road, which acts on the statement it is told of.
        testdb::ServerRoad road;
        QVERIFY(road.listening());
        const auto none = [](const QString &) { return QVariant(); };
        Connection c, other;
        // c goes through the road; other reaches the server directly, to see what was stored.
        c.setConnectionString(road.routed(desk->connectionString));
        other.setConnectionString(desk->connectionString);
        c.open();
        other.open();
        const auto saved = [&] {
            return other.driver()
                .select(QStringLiteral("SELECT COUNT(*) FROM dbAGENDA WHERE OBS = 'depois'"), none)
                .value(0, 0)
                .toInt();
        };
        // Acts when COMMIT passes. A single write is committed too, so both kinds of row meet it.
        road.when("COMMIT", testdb::ServerRoad::Then(then));
        std::optional<DbError> failure;
        try {
            const QString update = QStringLiteral("UPDATE dbAGENDA SET OBS = 'depois' WHERE DESCRICAO = '%1'");
            if (unit) {
                // Two updates in one unit: both stored or neither.
                c.driver().begin();
                c.driver().execute(update.arg(QLatin1String("D0001")), none);
                c.driver().execute(update.arg(QLatin1String("D0002")), none);
                c.driver().commit();
            } else {
                c.driver().execute(update.arg(QLatin1String("D0001")), none);
            }
        } catch (const DbError &e) {
            failure = e;
        }
        // road.met confirms that the COMMIT passed the road.
        QVERIFY(road.met());
        const int written = unit ? 2 : 1;
        if (outcome == QLatin1String("saved")) {
            QVERIFY2(!failure, failure ? qPrintable(failure->message()) : "");
            QCOMPARE(saved(), written);
        } else if (outcome == QLatin1String("not saved")) {
            QVERIFY(failure);
            QCOMPARE(failure->kind(), DbError::Kind::NoAnswer);
            QCOMPARE(failure->message(), QStringLiteral("O servidor não respondeu em 2 s; nada foi gravado."));
            QCOMPARE(saved(), 0);
        } else {
            QVERIFY(failure);
            QCOMPARE(failure->kind(), DbError::Kind::OutcomeUnknown);
            QCOMPARE(failure->message(), QStringLiteral("A conexão com o servidor se perdeu enquanto ele confirmava a"
                                                        " gravação, e o servidor não pôde ser consultado depois."));
            // With the road mended, the commit that was made must show, checked for up to 20 s.
            road.mend();
            QTRY_COMPARE_WITH_TIMEOUT(saved(), written, 20000);
            // The rest of the action does not wait for the server again.
            QVERIFY_THROWS_EXCEPTION(DbError, c.driver().select(QStringLiteral("SELECT 1"), none));
            // Returns to the event loop, which ends the action, so the next statement may
            // reconnect.
            QCoreApplication::processEvents();
        }
        // The same connection goes on, on a session of its own, and the
        // old one holds nothing.
        c.driver().execute(QStringLiteral("UPDATE dbAGENDA SET OBS = 'mais' WHERE DESCRICAO = 'D0003'"), none);
        QCOMPARE(other.driver()
                     .select(QStringLiteral("SELECT OBS FROM dbAGENDA WHERE DESCRICAO = 'D0003'"), none)
                     .value(0, 0)
                     .toString(),
                 QStringLiteral("mais"));
    }

    // A unit whose transaction a caught refusal ended is answered by the
    // server's COMMIT with ROLLBACK: it is not taken as saved.
    void commitOfAnEndedUnitFails()
    {
        if (!testdb::pgAvailable())
            QSKIP("PostgreSQL is not available");
        const auto desk = testdb::makeDesk(QStringLiteral("postgresql"), false, false);
        fillDiary(*desk, 3);
        const auto none = [](const QString &) { return QVariant(); };
        Connection c;
        c.setConnectionString(desk->connectionString);
        // A unit begun on c.
        c.driver().begin();
        c.driver().execute(QStringLiteral("UPDATE dbAGENDA SET OBS = 'depois' WHERE DESCRICAO = 'D0001'"), none);
        // TIPO - TIPO is zero, so the division fails and the server ends the unit's transaction.
        QVERIFY_THROWS_EXCEPTION(DbError, c.driver().select(QStringLiteral("SELECT 1 / (TIPO - TIPO) FROM dbAGENDA"), none));
        std::optional<DbError> failure;
        try {
            // COMMIT of an ended transaction is answered with ROLLBACK, and it must throw.
            c.driver().commit();
        } catch (const DbError &e) {
            failure = e;
        }
        QVERIFY(failure);
        QCOMPARE(failure->message(), QStringLiteral("O servidor desfez a transação em vez de confirmá-la; nada foi gravado."));
        // The unit's update is gone.
        QCOMPARE(c.driver().select(QStringLiteral("SELECT COUNT(*) FROM dbAGENDA WHERE OBS = 'depois'"), none).value(0, 0).toInt(), 0);
        // The failed commit leaves the connection out of any transaction.
        QVERIFY(!c.driver().inTransaction());
    }

    // The bound on silence tells a server working on a long statement from
    // one that stopped: the first is waited for, up to its own bound for a
    // statement, which it says; the second is given up.
    void longStatementIsWaitedFor_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("said"); // empty: answered
        // pg_sleep(5) runs past the 2 s answer bound but under the 8 s statement bound, so it is
        // waited for.
        QTest::newRow("working past the bound") << "open" << "SELECT pg_sleep(5), COUNT(*) FROM dbAGENDA" << "";
        // pg_sleep(30) runs past the 8 s bound set below, and the server cancels it with its own
        // message.
        QTest::newRow("working past its own bound")
            << "open" << "SELECT pg_sleep(30), COUNT(*) FROM dbAGENDA" << "canceling statement due to statement timeout";
        // A cut road answers nothing, and the 2 s answer bound gives up on it.
        QTest::newRow("the whole road stopped")
            << "cut" << "SELECT COUNT(*) FROM dbAGENDA" << "O servidor não respondeu em 2 s; a conexão foi desfeita.";
    }
    void longStatementIsWaitedFor()
    {
        QFETCH(QString, road);
        QFETCH(QString, sql);
        QFETCH(QString, said);
        if (!testdb::pgAvailable())
            QSKIP("PostgreSQL is not available");
        const testdb::AnswerWait answerWait(2);
        // An 8 s bound on a statement, for this test.
        const testdb::StatementWait statementWait(8);
        const auto desk = testdb::makeDesk(QStringLiteral("postgresql"), false, false);
        fillDiary(*desk, 3);
        testdb::ServerRoad between;
        QVERIFY(between.listening());
        const auto none = [](const QString &) { return QVariant(); };
        Connection c;
        c.setConnectionString(between.routed(desk->connectionString));
        c.open();
        // Cut after open, so the connection exists but nothing passes.
        if (road == QLatin1String("cut"))
            between.cut();
        std::optional<DbError> failure;
        QElapsedTimer took;
        took.start();
        try {
            // COUNT(*) is column 1 of the sleeping statements and column 0 otherwise; the diary
            // holds three rows.
            QCOMPARE(c.driver().select(sql, none).value(0, sql.contains(QLatin1String("sleep")) ? 1 : 0).toInt(), 3);
        } catch (const DbError &e) {
            failure = e;
        }
        if (said.isEmpty()) {
            QVERIFY2(!failure, failure ? qPrintable(failure->message()) : "");
            return;
        }
        QVERIFY(failure);
        QVERIFY2(failure->message().contains(said), qPrintable(failure->message()));
        // A cut road gives NoAnswer; the server's own cancel gives TooLong.
        QCOMPARE(failure->kind(), road == QLatin1String("cut") ? DbError::Kind::NoAnswer : DbError::Kind::TooLong);
        // Either way, the failure comes within 20 s.
        QVERIFY2(took.elapsed() < 20000, qPrintable(QString::number(took.elapsed())));
    }

    // A server that went away while the desk sat idle, or that stops
    // acknowledging what is sent, is found by the kernel: the desk's
    // connection asks for keepalives and a user timeout of the answer bound.
    void connectionWatchesItsPeer()
    {
        if (!testdb::pgAvailable())
            QSKIP("PostgreSQL is not available");
        // A 4 s answer bound, which the socket's user timeout must match.
        const testdb::AnswerWait answerWait(4);
        const auto desk = testdb::makeDesk(QStringLiteral("postgresql"), false, false);
        // The port of the desk's data source.
        const int port = splitHostPort(parseConnectionString(desk->connectionString).value("DATA SOURCE")).port;
        QVERIFY(port > 0);
        // The process's sockets connected to the server's port, by their
        // kernel names ("socket:[inode]").
        const auto serverSockets = [port] {
            QMap<QString, int> out;
            // /proc/self/fd lists this process's open descriptors; a socket's link reads
            // "socket:[inode]".
            const QDir fds(QStringLiteral("/proc/self/fd"));
            for (const QString &name : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
                const QString target = QFileInfo(fds.filePath(name)).symLinkTarget();
                if (!target.contains(QLatin1String("socket:")))
                    continue;
                const int fd = name.toInt();
                sockaddr_storage peer{};
                socklen_t length = sizeof peer;
                // Only IPv4 peers on the server's port are kept, named by their inode text.
                if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) == 0 && peer.ss_family == AF_INET &&
                    ntohs(reinterpret_cast<sockaddr_in *>(&peer)->sin_port) == port)
                    out.insert(target, fd);
            }
            return out;
        };
        // The sockets before the connection, so the new one can be told apart.
        const QMap<QString, int> before = serverSockets();
        Connection c;
        c.setConnectionString(desk->connectionString);
        c.open();
        QStringList said;
        int sockets = 0;
        const QMap<QString, int> after = serverSockets();
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (before.contains(it.key()))
                continue;
            // Counts the new sockets to the server; exactly one is expected.
            ++sockets;
            const int fd = it.value();
            auto option = [fd](int level, int name) {
                int value = -1;
                socklen_t size = sizeof value;
                // -1 when an option cannot be read.
                return getsockopt(fd, level, name, &value, &size) == 0 ? value : -1;
            };
            said << QStringLiteral("keepalive %1, idle %2, interval %3, count %4, user timeout %5")
                        .arg(option(SOL_SOCKET, SO_KEEPALIVE))
                        .arg(option(IPPROTO_TCP, TCP_KEEPIDLE))
                        .arg(option(IPPROTO_TCP, TCP_KEEPINTVL))
                        .arg(option(IPPROTO_TCP, TCP_KEEPCNT))
                        .arg(option(IPPROTO_TCP, TCP_USER_TIMEOUT));
        }
        QCOMPARE(sockets, 1);
        // Keepalive on, the first probe after 5 s idle, probes 2 s apart, three of them, and a
        // user timeout of 4000 ms, the 4 s answer bound.
        QCOMPARE(said, QStringList{"keepalive 1, idle 5, interval 2, count 3, user timeout 4000"});
    }

    // A row another session holds is waited for a few seconds, well under
    // the time the desk waits for an answer, then refused as busy on a
    // connection that stays: the same write goes through once it is free.
    void rowHeldElsewhere_data()
    {
        QTest::addColumn<bool>("inUnit");
        QTest::newRow("a write alone") << false;
        QTest::newRow("a write in a unit") << true;
    }
    void rowHeldElsewhere()
    {
        QFETCH(bool, inUnit);
        if (!testdb::pgAvailable())
            QSKIP("PostgreSQL is not available");
        const auto desk = testdb::makeDesk(QStringLiteral("postgresql"), false, false);
        fillDiary(*desk, 3);
        const auto none = [](const QString &) { return QVariant(); };
        Connection c, other;
        c.setConnectionString(desk->connectionString);
        other.setConnectionString(desk->connectionString);
        c.open();
        other.open();
        const QString pid = QStringLiteral("SELECT pg_backend_pid()");
        const qint64 session = c.driver().select(pid, none).value(0, 0).toLongLong();
        const QString update = QStringLiteral("UPDATE dbAGENDA SET OBS = 'depois' WHERE DESCRICAO = 'D0003'");
        // other holds D0003's row in an open transaction.
        other.driver().begin();
        other.driver().select(QStringLiteral("SELECT OBS FROM dbAGENDA WHERE DESCRICAO = 'D0003' FOR UPDATE"), none);

        QElapsedTimer waited;
        waited.start();
        std::optional<DbError> failure;
        try {
            // In a unit, the write is the unit's first statement.
            if (inUnit)
                c.driver().begin();
            c.driver().execute(update, none);
        } catch (const DbError &e) {
            failure = e;
        }
        QVERIFY2(failure, "the write went through a row another session holds");
        QCOMPARE(failure->kind(), DbError::Kind::Busy);
        // PostgreSQL's lock_timeout message: the wait was ended by the server's bound, not by the
        // desk's answer bound.
        QCOMPARE(failure->message(), QStringLiteral("canceling statement due to lock timeout"));
        // Under two thirds of the answer bound, in milliseconds.
        QVERIFY2(waited.elapsed() < serverAnswerSeconds() * 1000 * 2 / 3, qPrintable(QString::number(waited.elapsed())));
        // A refused write in a unit leaves no transaction open.
        QVERIFY(!c.driver().inTransaction());
        // The same process id: the connection was kept.
        QCOMPARE(c.driver().select(pid, none).value(0, 0).toLongLong(), session);

        // other lets the row go.
        other.driver().rollback();
        if (inUnit)
            c.driver().begin();
        c.driver().execute(update, none);
        if (inUnit)
            c.driver().commit();
        QCOMPARE(other.driver()
                     .select(QStringLiteral("SELECT COUNT(*) FROM dbAGENDA WHERE OBS = 'depois'"), none)
                     .value(0, 0)
                     .toInt(),
                 1);
        QCOMPARE(c.driver().select(pid, none).value(0, 0).toLongLong(), session);
    }

    // A desk gone silent in the middle of a unit, just after a write, leaves
    // its session idle with the row held: the server ends that session within
    // the bound the desk's sessions set, and another desk's write of the row
    // goes through. By default every such bound is a minute at most.
    void silentSessionLetsTheRowGo()
    {
        if (!testdb::pgAvailable())
            QSKIP("PostgreSQL is not available");
        const auto desk = testdb::makeDesk(QStringLiteral("postgresql"), false, false);
        fillDiary(*desk, 3);
        const auto none = [](const QString &) { return QVariant(); };
        {
            Connection plain;
            plain.setConnectionString(desk->connectionString);
            plain.open();
            const auto setting = [&](const char *name) {
                return plain.driver()
                    .select(QStringLiteral("SELECT setting FROM pg_settings WHERE name = '%1'").arg(QLatin1String(name)),
                            none)
                    .value(0, 0)
                    .toLongLong();
            };
            // idle_in_transaction_session_timeout and tcp_user_timeout are in milliseconds, the
            // keepalive settings in seconds. Keepalive time is the idle time plus count probes at
            // the interval.
            const qint64 idle = setting("idle_in_transaction_session_timeout");
            const qint64 unacknowledged = setting("tcp_user_timeout");
            const qint64 keepalive = setting("tcp_keepalives_idle") +
                                     setting("tcp_keepalives_interval") * setting("tcp_keepalives_count");
            QVERIFY2(idle > 0 && idle <= 60000, qPrintable(QString::number(idle)));
            QVERIFY2(unacknowledged > 0 && unacknowledged <= 60000, qPrintable(QString::number(unacknowledged)));
            QVERIFY2(keepalive > 0 && keepalive <= 60, qPrintable(QString::number(keepalive)));
        }

        // Held for the rest of the test.
        const testdb::SilentHold hold(2);
        Connection silent, other;
        silent.setConnectionString(desk->connectionString);
        other.setConnectionString(desk->connectionString);
        silent.open();
        other.open();
        const qint64 session =
            silent.driver().select(QStringLiteral("SELECT pg_backend_pid()"), none).value(0, 0).toLongLong();
        // The silent desk begins a unit and writes D0003, then sends nothing more, leaving the row
        // held.
        silent.driver().begin();
        silent.driver().execute(QStringLiteral("UPDATE dbAGENDA SET OBS = 'silent' WHERE DESCRICAO = 'D0003'"), none);
        // From here the desk says nothing more.
        QElapsedTimer waited;
        waited.start();
        bool written = false;
        // Retried for up to 30 s; each refusal must be Busy, not another kind.
        while (!written && waited.elapsed() < 30000) {
            try {
                other.driver().execute(QStringLiteral("UPDATE dbAGENDA SET OBS = 'other' WHERE DESCRICAO = 'D0003'"),
                                       none);
                written = true;
            } catch (const DbError &e) {
                QCOMPARE(e.kind(), DbError::Kind::Busy);
            }
        }
        QVERIFY2(written, "the silent session still holds the row");
        // The row was freed in under 15 s.
        QVERIFY2(waited.elapsed() < 15000, qPrintable(QString::number(waited.elapsed())));
        // The silent session is gone from the server.
        QCOMPARE(other.driver()
                     .select(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1").arg(session), none)
                     .value(0, 0)
                     .toInt(),
                 0);
        QCOMPARE(other.driver()
                     .select(QStringLiteral("SELECT OBS FROM dbAGENDA WHERE DESCRICAO = 'D0003'"), none)
                     .value(0, 0)
                     .toString(),
                 QStringLiteral("other"));
    }

    // A table held by key answers every question as a whole read does, on
    // two identical desks: one held by key, one read whole.
    void keyedTableEqualsWholeRead_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("step");
        for (const QString &e : testdb::engines())
            for (const char *step : {"navigate", "locate key", "locate integer column", "locate text column",
                                     "filter integer column", "filter on the key", "filter then unfiltered",
                                     "filtered edit", "edit", "insert", "delete", "own writes then requery",
                                     "refresh"})
                QTest::newRow(qPrintable(e + " " + step)) << e << QString::fromLatin1(step);
    }
    void keyedTableEqualsWholeRead()
    {
        QFETCH(QString, engine);
        QFETCH(QString, step);
        // Two desks built alike, so the keyed table and the whole one start from identical rows.
        const auto deskKeyed = testdb::makeDesk(engine, false, false);
        const auto deskWhole = testdb::makeDesk(engine, false, false);
        fillDiary(*deskKeyed, 300);
        fillDiary(*deskWhole, 300);
        Connection ck, cw;
        ck.setConnectionString(deskKeyed->connectionString);
        cw.setConnectionString(deskWhole->connectionString);
        ck.open();
        cw.open();
        Table keyed(&ck, QStringLiteral("dbAGENDA"));
        keyed.setReadByKey(true);
        Table whole(&cw, QStringLiteral("dbAGENDA"));
        // Runs one step on a table and returns what it said plus its picture; both tables must
        // give the same list.
        auto run = [&](Table &t) {
            QStringList said;
            auto text = [&](const char *name, const QString &v) {
                t.fieldByName(QString::fromLatin1(name))->setAsString(v);
            };
            t.open();
            said << QString::number(t.recordCount());
            if (step == "navigate") {
                t.first();
                t.next();
                t.next();
                said << t.fieldByName(QStringLiteral("DESCRICAO"))->asString();
                t.last();
                t.prior();
                said << t.fieldByName(QStringLiteral("DESCRICAO"))->asString();
                t.setRecNo(150);
                // Record 150 moved back 70 lands on 80.
                t.moveBy(-70);
            } else if (step == "locate key") {
                // Key 200 exists; 9999 does not.
                said << QString::number(t.locate(QStringLiteral("ID_AGENDA"), 200))
                     << QString::number(t.locate(QStringLiteral("ID_AGENDA"), 9999));
            } else if (step == "locate integer column") {
                t.setRecNo(250);
                // Locate TIPO 5 from record 250, then TIPO 9, which no row holds since TIPO runs 0
                // to 6.
                said << QString::number(t.locate(QStringLiteral("TIPO"), 5)) << QString::number(t.recNo())
                     << QString::number(t.locate(QStringLiteral("TIPO"), 9));
            } else if (step == "locate text column") {
                // "D0240" and "d0240": the keyed table must treat case as the whole read does.
                said << QString::number(t.locate(QStringLiteral("DESCRICAO"), QStringLiteral("D0240")))
                     << QString::number(t.locate(QStringLiteral("DESCRICAO"), QStringLiteral("d0240")));
            } else if (step == "filter integer column" || step == "filter then unfiltered" || step == "filtered edit") {
                // TIPO 3 holds 43 of the 300 rows: 3, 10 and so on up to 297.
                t.setFilter(QStringLiteral("TIPO = 3"));
                t.setFiltered(true);
                said << QString::number(t.recordCount());
                t.setRecNo(20);
                if (step == "filter then unfiltered")
                    t.setFiltered(false);
                if (step == "filtered edit") {
                    t.edit();
                    // The edited row no longer passes the filter.
                    t.fieldByName(QStringLiteral("TIPO"))->setAsInteger(4);
                    t.post();
                }
            } else if (step == "filter on the key") {
                // A filter on the key itself.
                t.setFilter(QStringLiteral("ID_AGENDA = 123"));
                t.setFiltered(true);
            } else if (step == "edit") {
                t.setRecNo(200);
                t.edit();
                text("DESCRICAO", QStringLiteral("MUDOU"));
                t.post();
            } else if (step == "insert") {
                t.setRecNo(120);
                t.insert();
                text("DESCRICAO", QStringLiteral("NOVO"));
                t.post();
            } else if (step == "delete") {
                t.setRecNo(180);
                t.remove();
            } else if (step == "own writes then requery") {
                t.setRecNo(100);
                t.edit();
                text("DESCRICAO", QStringLiteral("MUDOU"));
                t.post();
                t.insert();
                text("DESCRICAO", QStringLiteral("NOVO"));
                t.post();
                t.setRecNo(250);
                t.remove();
                // After an edit, an insert and a delete, the requery must give what a whole read
                // gives.
                t.requery();
            } else if (step == "refresh") {
                t.setRecNo(90);
                t.refresh();
            }
            return said + picture(t);
        };
        // The whole table's answers are the expected ones.
        const QStringList expected = run(whole);
        QCOMPARE(run(keyed), expected);
    }

    // A table held by key reads values only for the rows reached: the last
    // of the rows, a locate or a filter on an integer column read none of
    // the others.
    void keyedTableReadsRowsReached_data() { testdb::engineRows(); }
    void keyedTableReadsRowsReached()
    {
        openDesk();
        fillDiary(*desk, 300);
        Table t(conn.get(), QStringLiteral("dbAGENDA"));
        t.setReadByKey(true);
        t.open();
        QCOMPARE(t.recordCount(), 300);
        // Open and the count read keys only: no values yet.
        QCOMPARE(t.rowsWithValues(), std::size_t(0));
        const int description = t.fieldByName(QStringLiteral("DESCRICAO"))->index();
        // Row 299 is D0300; reading it gives values to one batch of rows.
        QCOMPARE(t.displayValue(299, description).toString(), QStringLiteral("D0300"));
        QCOMPARE(t.displayRowCount(), 300);
        const std::size_t afterGrid = t.rowsWithValues();
        // More than none and at most 100, what one read by key brings.
        QVERIFY2(afterGrid > 0 && afterGrid <= 100, qPrintable(QString::number(afterGrid)));

        QVERIFY(t.locate(QStringLiteral("TIPO"), 2));
        // Row 2 (i = 2) is the first with TIPO 2.
        QCOMPARE(t.recNo(), 2);
        t.setFilter(QStringLiteral("TIPO = 6"));
        t.setFiltered(true);
        // TIPO 6 holds rows 6, 13 and so on up to 300: 43 rows, counted without reading more
        // values.
        QCOMPARE(t.recordCount(), 43);
        QCOMPARE(t.rowsWithValues(), afterGrid);
        t.last();
        // 300 mod 7 is 6, so the filtered last row is D0300.
        QCOMPARE(t.fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("D0300"));
        QVERIFY(t.rowsWithValues() < 300);
        // A requery starts again from the keys.
        t.setFiltered(false);
        t.requery();
        QCOMPARE(t.recordCount(), 300);
        // After the requery, the values read are again at most one batch.
        QVERIFY(t.rowsWithValues() <= 100);
    }

    // Another desk's insert, change and delete, before the keys are read,
    // after them but before the row is reached, and after the row is
    // reached: what the row shows then, and a requery shows the whole read.
    void keyedTableAndOtherDesks_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("row250");
        QTest::addColumn<bool>("found99");
        const QString insert = QStringLiteral("INSERT INTO dbAGENDA (DESCRICAO, TIPO) VALUES ('NOVO', 99)");
        const QString update = QStringLiteral("UPDATE dbAGENDA SET DESCRICAO = 'X', TIPO = 99 WHERE DESCRICAO = 'D0250'");
        const QString remove = QStringLiteral("DELETE FROM dbAGENDA WHERE DESCRICAO = 'D0250'");
        // Before the look, the change is in both keys and values. After the keys but before the
        // row, a new key is missed but the row's values are read then, so an update shows and a
        // delete leaves empty values. After the row is reached, it keeps what was read.
        const struct {
            const char *name;
            QString sql;
            const char *when;
            int count;
            const char *row250;
            bool found99;
        } rows[] = {
            {"insert", insert, "before the look", 301, "D0250", true},
            {"insert", insert, "before the row is reached", 300, "D0250", false},
            {"insert", insert, "after the row is reached", 300, "D0250", false},
            {"update", update, "before the look", 300, "X", true},
            {"update", update, "before the row is reached", 300, "X", true},
            {"update", update, "after the row is reached", 300, "D0250", false},
            {"delete", remove, "before the look", 299, "D0251", false},
            {"delete", remove, "before the row is reached", 300, "", false},
            {"delete", remove, "after the row is reached", 300, "D0250", false},
        };
        for (const QString &e : testdb::engines())
            for (const auto &r : rows)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(e, QString::fromLatin1(r.name), QString::fromLatin1(r.when))))
                    << e << r.sql << QString::fromLatin1(r.when) << r.count << QString::fromLatin1(r.row250) << r.found99;
    }
    void keyedTableAndOtherDesks()
    {
        openDesk();
        QFETCH(QString, change);
        QFETCH(QString, when);
        QFETCH(int, count);
        QFETCH(QString, row250);
        QFETCH(bool, found99);
        fillDiary(*desk, 300);
        Table t(conn.get(), QStringLiteral("dbAGENDA"));
        t.setReadByKey(true);
        t.open();
        // A count reads the keys; a look at the first row alone would not.
        if (when != QLatin1String("before the look")) {
            // The count reads the 300 keys; the first row's values read D0001.
            QCOMPARE(t.recordCount(), 300);
            QCOMPARE(t.fieldByName(QStringLiteral("DESCRICAO"))->asString(), QStringLiteral("D0001"));
        }
        // Row 249, D0250, is reached, and its values are read before the change.
        if (when == QLatin1String("after the row is reached"))
            QCOMPARE(t.displayValue(249, t.fieldByName(QStringLiteral("DESCRICAO"))->index()).toString(),
                     QStringLiteral("D0250"));
        testdb::exec(*desk, change);
        // The count is that of the keys held.
        QCOMPARE(t.recordCount(), count);
        // Record 250 is D0250's row in every case.
        t.setRecNo(250);
        QCOMPARE(t.fieldByName(QStringLiteral("DESCRICAO"))->asString(), row250);
        // TIPO 99 is found only where changed values were read.
        QCOMPARE(t.locate(QStringLiteral("TIPO"), 99), found99);
        t.requery();
        Table fresh(conn.get(), QStringLiteral("dbAGENDA"));
        fresh.open();
        // After the requery, the keyed table must equal a fresh whole read.
        QCOMPARE(picture(t), picture(fresh));
    }

    // A query held by key (keys and order values first, rows by key when
    // reached) gives the rows and order of a whole read, before and after
    // this desk's saves and another desk's; a statement the rule cannot tie
    // to one table's rows is read whole.
    void keyedQueryEqualsWholeRead_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("step");
        // byKey says whether the statement can be held by key. Without an order, or ordered by an
        // expression, it is read whole.
        const struct {
            const char *name;
            const char *sql;
            bool byKey;
        } statements[] = {
            {"join ordered by text", "SELECT * FROM dbAGENDA LEFT JOIN dbLOCAL ON dbLOCAL.ID_LOCAL = dbAGENDA.TIPO ORDER BY OBS DESC", true},
            {"parameter and two orders", "SELECT * FROM dbAGENDA WHERE TIPO <> :t ORDER BY TIPO, OBS", true},
            {"no order", "SELECT * FROM dbAGENDA WHERE TIPO <> :t", false},
            {"order by an expression", "SELECT * FROM dbAGENDA ORDER BY TIPO + 1, OBS", false},
        };
        for (const QString &e : testdb::engines())
            for (const auto &st : statements)
                for (const char *step : {"paint", "locate", "own saves", "other desk"})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2: %3").arg(e, QString::fromLatin1(st.name), QString::fromLatin1(step))))
                        << e << QString::fromLatin1(st.sql) << st.byKey << QString::fromLatin1(step);
    }
    void keyedQueryEqualsWholeRead()
    {
        QFETCH(QString, engine);
        QFETCH(QString, statement);
        QFETCH(bool, byKey);
        QFETCH(QString, step);
        const auto deskKeyed = testdb::makeDesk(engine, false, false);
        const auto deskWhole = testdb::makeDesk(engine, false, false);
        // Each run fills its own desk and opens its own connection.
        auto run = [&](const testdb::Desk &d, bool keyed) -> QStringList {
            fillDiary(d, 300);
            Connection c;
            c.setConnectionString(d.connectionString);
            c.open();
            Query q(&c);
            q.setReadByKey(keyed);
            q.sql() << statement;
            if (statement.contains(QLatin1String(":t"))) {
                // t is declared Integer and given 3.
                q.paramByName(QStringLiteral("t")).type = Parameter::Type::Integer;
                q.paramByName(QStringLiteral("t")).setValue(3);
            }
            q.open();
            QStringList said{QString::number(q.recordCount())};
            // A mismatch between the rows with values and byKey is added to said, so it shows as a
            // difference from the whole run, which never adds it.
            if (keyed && (q.rowsWithValues() == 0) != byKey)
                said << QStringLiteral("held by key: %1").arg(q.rowsWithValues() == 0);
            // OBS of the current row after open.
            said << q.fieldByName(QStringLiteral("OBS"))->asString();
            if (step == "locate") {
                // Key 150, then "nota 77", each with the record it lands on.
                said << QString::number(q.locate(QStringLiteral("ID_AGENDA"), 150)) << QString::number(q.recNo())
                     << QString::number(q.locate(QStringLiteral("OBS"), QStringLiteral("nota 77"))) << QString::number(q.recNo());
            } else if (step == "own saves") {
                // Record 200 before the writes, which go through a table on the same connection.
                q.setRecNo(200);
                Table w(&c, QStringLiteral("dbAGENDA"));
                w.open();
                said << QString::number(w.locate(QStringLiteral("ID_AGENDA"), 50));
                w.edit();
                // 50's OBS becomes "nota 1999", 60 gets TIPO 3 (the value the parameter leaves
                // out), a new row is added, and 120 is deleted.
                w.fieldByName(QStringLiteral("OBS"))->setAsString(QStringLiteral("nota 1999"));
                w.post();
                said << QString::number(w.locate(QStringLiteral("ID_AGENDA"), 60));
                w.edit();
                w.fieldByName(QStringLiteral("TIPO"))->setAsInteger(3);
                w.post();
                w.insert();
                w.fieldByName(QStringLiteral("OBS"))->setAsString(QStringLiteral("nota 0500"));
                w.fieldByName(QStringLiteral("TIPO"))->setAsInteger(2);
                w.post();
                said << QString::number(w.locate(QStringLiteral("ID_AGENDA"), 120));
                w.remove();
                q.requery();
            } else if (step == "other desk") {
                q.setRecNo(100);
                said << q.fieldByName(QStringLiteral("OBS"))->asString();
                // Another desk changes row 7 between two looks.
                testdb::exec(d, QStringLiteral("UPDATE dbAGENDA SET OBS = 'nota 0' WHERE ID_AGENDA = 7"));
                q.requery();
            }
            return said + picture(q);
        };
        // The whole run's result is expected of the keyed one.
        const QStringList expected = run(*deskWhole, false);
        QCOMPARE(run(*deskKeyed, true), expected);
    }

    // What a grid reads: rows by position without moving the current row,
    // the filter applied, and a pending insert or edit shown in its place.
    void displayRows_data() { testdb::engineRows(); }
    void displayRows()
    {
        openDesk();
        Table t(conn.get(), QStringLiteral("dbSTATUS"));
        t.open();
        // With LIBERADO, the table holds four statuses.
        for (const char *name : {"B", "C", "D"}) {
            t.insert();
            t.fieldByName(QStringLiteral("STATUS"))->setAsString(QString::fromLatin1(name));
            t.post();
        }
        t.requery();
        const int status = t.fieldByName(QStringLiteral("STATUS"))->index();
        auto column = [&] {
            QStringList out;
            for (int r = 0; r < t.displayRowCount(); ++r)
                out << t.displayValue(r, status).toString();
            return out;
        };
        t.setRecNo(2);
        // The grid reads every row while the current row stays on 2.
        QCOMPARE(column(), (QStringList{"LIBERADO", "B", "C", "D"}));
        QCOMPARE(t.recNo(), 2);
        // Display rows count from 0, records from 1.
        QCOMPARE(t.currentDisplayRow(), 1);

        t.edit();
        t.fieldByName(QStringLiteral("STATUS"))->setAsString(QStringLiteral("B2"));
        // An edit in progress shows in its row before it is posted.
        QCOMPARE(column(), (QStringList{"LIBERADO", "B2", "C", "D"}));
        t.cancel();

        t.insert();
        t.fieldByName(QStringLiteral("STATUS"))->setAsString(QStringLiteral("NOVO"));
        // A pending insert adds a display row at the current place, before B.
        QCOMPARE(t.displayRowCount(), 5);
        QCOMPARE(t.currentDisplayRow(), 1);
        QCOMPARE(column(), (QStringList{"LIBERADO", "NOVO", "B", "C", "D"}));
        t.cancel();

        // The third display row, C.
        const qlonglong third = t.displayValue(2, t.fieldByName(QStringLiteral("ID_STATUS"))->index()).toLongLong();
        t.setFilter(QStringLiteral("ID_STATUS = %1").arg(third));
        t.setFiltered(true);
        QCOMPARE(column(), QStringList{"C"});
        // A row beyond the filtered ones gives an invalid QVariant.
        QCOMPARE(t.displayValue(1, status), QVariant());
        t.close();
        // Closed: no rows and no current row.
        QCOMPARE(t.displayRowCount(), 0);
        QCOMPARE(t.currentDisplayRow(), -1);
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
