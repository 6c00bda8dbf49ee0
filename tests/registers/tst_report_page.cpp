// The report page of the register window on SQLite and PostgreSQL: the
// statements its filters build, the visits, visitors and memoranda found
// with each filter alone and together (periods to the second, late exits,
// visit length with every comparison), the searches that cannot run, the
// visitor picker taking quotes and wildcards as typed, the previews of each
// inner page and the badges.
#include "consolesite.h"
#include "filelocks.h"
#include "gridfit.h"
#include "reportpagefixture.h"

#include "data/dms.h"
#include "reports/imp.h"
#include "reports/qrprev.h"
#include "platform/report/qrpreview.h"
#include "platform/report/qrprinter.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/messagebox.h"
#include "registers/cadastro.h"
#include "registers/relatoriofilters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QStyleOptionFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// The ids a result lists, in its order; reading them moves nothing.
QList<int> ids(zdb::DataSet *ds, const char *field)
{
    QList<int> out;
    // A closed result gives an empty list, so a search that could not run compares equal to an
    // expected empty list, and the column lookup below is only reached on an open dataset.
    if (!ds->active())
        return out;
    // The column index is taken once by name and then reused for every row read through
    // displayValue.
    const int column = ds->fieldByName(QString::fromLatin1(field))->index();
    for (int row = 0; row < ds->displayRowCount(); ++row)
        out << ds->displayValue(row, column).toInt();
    return out;
}

// Takes the list by value, so the caller's list keeps its order. It is used where only the set of
// ids is checked, for example visits, which the result lists by visitor rather than by visit id.
QList<int> sorted(QList<int> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

// Gives the NOME text of each displayed row in result order. The picker tests compare this order
// as it stands, so the list is not sorted here.
QStringList names(zdb::DataSet *ds)
{
    QStringList out;
    const int column = ds->fieldByName(QStringLiteral("NOME"))->index();
    for (int row = 0; row < ds->displayRowCount(); ++row)
        out << ds->displayValue(row, column).toString();
    return out;
}

// The page engine a preview window showed and the pages it held once they
// were made: the engine drops them when the window closes.
struct Shown {
    // Compared against a layout's qrPrinter() to tell which layout the preview showed. It stays
    // null when no visible preview reached the Finished state.
    zrep::TQRPrinter *printer = nullptr;
    // Copied while the window is still open. After ExitButton closes it, the engine's own page
    // count is zero, as largeResultAsksBeforeThePreview checks.
    QList<zrep::ReportPage> pages;
};

// Presses a preview button and takes what the preview window showed, once its
// pages are made; then closes that window.
Shown previewOf(QAbstractButton *button)
{
    // Stays default-constructed, with a null printer and no pages, if no preview ever finishes.
    Shown shown;
    // The timer is started before the click because the result is read right after click()
    // returns. Every tick must therefore run inside the event loop that the click itself runs
    // while the preview is open.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Each tick scans the top-level widgets for a visible preview. A preview whose engine is
        // missing or not yet Finished makes the tick return, and the next tick tries again 20 ms
        // later.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TQRStandardPreview *>(w); p && p->isVisible()) {
                zrep::TQRPrinter *printer = p->QRPreview->qrPrinter();
                if (!printer || printer->status() != zrep::PrinterState::Finished)
                    return;
                // The pages are taken before ExitButton closes the window, because the engine
                // drops them when it closes.
                shown = {printer, printer->pages()};
                // The timer is stopped before the window is closed, so no later tick looks at
                // another window.
                poll.stop();
                p->ExitButton->click();
            }
    });
    poll.start(20);
    button->click();
    return shown;
}

// What the sqlite3 program, a connection from outside the desk, answers.
QString outsideAnswer(const QString &file, const QString &sql)
{
    QProcess p;
    // Runs the sqlite3 command-line program as its own process, with the database file and one
    // statement as its two arguments. It therefore opens its own connection, apart from the
    // desk's.
    p.start(QStringLiteral("sqlite3"), {file, sql});
    // A run that takes longer than 10 s or exits with a non-zero code yields its error output
    // prefixed with "sqlite3: ". A failed comparison then shows the reason instead of an empty
    // answer.
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QStringLiteral("sqlite3: ") + QString::fromLocal8Bit(p.readAllStandardError());
    // Trimmed so that a one-value answer such as COUNT(*) compares as "4", without its line end.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool onPages(const Shown &shown, const QString &text)
{
    // True when any made page holds the text. With an empty page list, every text counts as
    // absent.
    return std::any_of(shown.pages.begin(), shown.pages.end(),
                       [&](const zrep::ReportPage &page) { return zrep::pageContainsText(page, text, true); });
}

void choose(zui::DBLookupComboBox *box, int id)
{
    // A negative id clears the key to a null QVariant, which gives the data rows' "ticked with
    // nothing chosen" case (-1). Zero is set as a real key value of 0.
    box->setKeyValue(id < 0 ? QVariant() : QVariant(id));
}

QDateTime at(const char *text)
{
    // The text must match the format exactly, for example at("2024-03-10 23:59:59"). Text in any
    // other shape gives an invalid QDateTime.
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}


} // namespace

// Each test function, and each data row, builds its own ConsoleSite through start() or directly,
// and cleanup() destroys it. No row sees another row's window or data.
class TestReportPage : public QObject {
    Q_OBJECT

private:
    // Owns the desk and its database for one test row. The window reached through w() belongs to
    // it.
    std::unique_ptr<ConsoleSite> site;
    // Returns the global FrmCadastro, which is only meaningful after start() or a direct
    // ConsoleSite construction.
    TFrmCadastro *w() const { return FrmCadastro; }
    // The page lies under the administrator lock: he opens it first.
    void start(const QString &engine)
    {
        // The engine name is one of the testdb engines. This file uses "sqlite" and "postgresql"
        // by name. Every site starts from reportPageFixture(), so the ids the rows expect refer to
        // that fixture.
        site = std::make_unique<ConsoleSite>(engine, reportPageFixture());
        ConsoleSite::logInAdministrator();
    }
    // A period spans four pickers: DateTimePicker1 holds the start date and 2 its time, while 3
    // holds the end date and 4 its time. Each QDateTime is split into its date and time parts.
    void setPeriod(const QDateTime &from, const QDateTime &to)
    {
        w()->DateTimePicker1->setDate(from.date());
        w()->DateTimePicker2->setTime(from.time());
        w()->DateTimePicker3->setDate(to.date());
        w()->DateTimePicker4->setTime(to.time());
    }

private slots:
    // QtTest runs cleanup after every data row, so destroying the site here gives every row a
    // fresh window and database.
    void cleanup() { site.reset(); }

    // ---- Rules without the window ----

    void idList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written"); // empty: refused
        // An accepted list is written back with ", " between the ids and no blanks or line ends
        // around them. For example, " 12 ,\n 5,\r\n160 " becomes "12, 5, 160".
        QTest::newRow("two") << QStringLiteral("3, 7") << QStringLiteral("3, 7");
        QTest::newRow("blanks and lines") << QStringLiteral(" 12 ,\n 5,\r\n160 ") << QStringLiteral("12, 5, 160");
        QTest::newRow("one") << QStringLiteral("42") << QStringLiteral("42");
        // The memo's own start text holds letters and is refused like any other text that is not a
        // pure id list.
        QTest::newRow("start text") << QStringLiteral("Apague este texto e insira os ID's dos \nVisitantes separados por "
                                                      "virgula:\n\nEx.: 1, 2, 5, 10, 25, 79, 156, 160")
                                    << QString();
        // Empty text and text of only blanks are both refused rather than read as an empty list.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only blanks") << QStringLiteral(" \n ") << QString();
        // Each malformed shape is refused whole, never partly used: an empty item, a trailing
        // comma, another separator, a blank between digits, a sign, a decimal point, or SQL text.
        QTest::newRow("empty item") << QStringLiteral("1,,2") << QString();
        QTest::newRow("trailing comma") << QStringLiteral("1, 2,") << QString();
        QTest::newRow("semicolon") << QStringLiteral("1;2") << QString();
        QTest::newRow("blank inside") << QStringLiteral("1 2") << QString();
        QTest::newRow("negative") << QStringLiteral("-1") << QString();
        QTest::newRow("decimal") << QStringLiteral("1.5") << QString();
        QTest::newRow("sql") << QStringLiteral("1) OR (1=1") << QString();
        // A number beyond the integer range is refused instead of being wrapped or cut.
        QTest::newRow("too large") << QStringLiteral("99999999999999999999") << QString();
    }
    void idList()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        // The id clause is checked as the fourth statement line, at index 3, for this filter.
        const auto sql = relatorio::visitorsQuery({false, 0, true, text});
        // A refused text gives an empty optional, meaning no statement at all, not a statement
        // without the id clause.
        QCOMPARE(sql.has_value(), !written.isEmpty());
        if (sql)
            QCOMPARE(sql->at(3), QStringLiteral(" AND (dbVISITANTE.ID_VISITANTE IN (") + written + QStringLiteral("))"));
    }

    void comparison_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("accepted");
        // Only these six operators are accepted, each exactly as written.
        for (const char *op : {">", "<", "=", ">=", "<=", "<>"})
            QTest::newRow(op) << QString::fromLatin1(op) << true;
        // Anything else is refused, including an accepted operator with a blank added, a reversed
        // pair such as "=>", or an operator with SQL appended.
        for (const char *op : {"", "==", "!=", "> ", " >", "=>", "> :Tempo) OR (1=1", "LIKE"})
            QTest::newRow(op) << QString::fromLatin1(op) << false;
    }
    void comparison()
    {
        QFETCH(QString, op);
        QFETCH(bool, accepted);
        relatorio::VisitFilters f;
        f.length = true;
        f.comparison = op;
        // Only the length filter is ticked. The accepted operator is placed as text between the
        // TEMPO_V column and the :Tempo parameter, which is why acceptance goes by exact match.
        const auto sql = relatorio::visitsQuery(f);
        QCOMPARE(sql.has_value(), accepted);
        if (sql)
            QVERIFY(sql->contains(QStringLiteral(" AND (dbVISITA.TEMPO_V ") + op + QStringLiteral(" :Tempo)")));
    }

    // Every visit filter ticked: one line each, in the fixed order, the ids as numbers.
    void visitLines()
    {
        // The literal ids 12, 3, 4, 5 and 6 reappear in the expected lines below, showing where
        // each filter value lands in the statement.
        relatorio::VisitFilters f{true, true, true, QVariant(12), true, 3, true, 4, true, 5, true, true,
                                  QStringLiteral(">="), true, 6};
        // Dereferencing the result also asserts that a filter with every box ticked is accepted.
        const QStringList sql = *relatorio::visitsQuery(f);
        // The first two statement lines are not compared here. The fixed WHERE line, which every
        // row satisfies, lets each following filter line begin with AND.
        QCOMPARE(sql.mid(2), (QStringList{QStringLiteral(" WHERE (ID_VISITA <> -1) "),
                                          QStringLiteral(" AND (dbVISITA.SAIDA BETWEEN :Inicial and :Final) "),
                                          QStringLiteral(" AND (dbVISITANTE.ID_VISITANTE = 12)"),
                                          QStringLiteral(" AND (dbVISITA.ZODAZADEABRIU = 3)"),
                                          QStringLiteral(" AND (dbVISITA.ZODAZADEFECHOU = 4)"),
                                          QStringLiteral(" AND (dbLOCAL.ID_LOCAL = 5)"),
                                          QStringLiteral(" AND (dbVISITA.ATRASO = TRUE) "),
                                          QStringLiteral(" AND (dbVISITA.TEMPO_V >= :Tempo)"),
                                          QStringLiteral(" AND (dbDESTINO.ID_DESTINO = 6)"),
                                          QStringLiteral(" ORDER BY dbVISITANTE.ID_VISITANTE ASC ")}));
        // Every line begins with a blank, so lines written one after another never run two words
        // together.
        for (const QString &line : sql)
            QVERIFY2(line.startsWith(QLatin1Char(' ')), qPrintable(line));
        // No visitor in the picker, or an id that is not a number: no search.
        f.visitorId = QVariant();
        QVERIFY(!relatorio::visitsQuery(f));
        // An id given as text is refused even though it begins with digits.
        f.visitorId = QStringLiteral("12 OR 1=1");
        QVERIFY(!relatorio::visitsQuery(f));
        // A null visitor gives no badge statement. Visitor id 5 is placed as a literal in the
        // statement's last line.
        QVERIFY(!relatorio::badgeQuery(QVariant()));
        QCOMPARE(relatorio::badgeQuery(QVariant(5))->last(), QStringLiteral(" WHERE ID_VISITANTE = 5"));
        // Day, month and year are joined by dashes and the time keeps its seconds: 14 September
        // 2009 at 7:05:03 gives "14-09-2009 07:05:03".
        QCOMPARE(relatorio::periodText(QDate(2009, 9, 14), QTime(7, 5, 3)), QStringLiteral("14-09-2009 07:05:03"));
        // A lookup without a key counts as id 0.
        QCOMPARE(relatorio::lookupId(QVariant()), 0);
    }

    void containsPattern()
    {
        // The quote and the accented letter pass unchanged; only the surrounding % signs are
        // added.
        QCOMPARE(relatorio::containsPattern(QStringLiteral("D'Á")), QStringLiteral("%D'Á%"));
        // Each of %, _ and backslash gets a backslash in front of it before the wrapping, so
        // "100%_a\" becomes %100\%\_a\\%.
        QCOMPARE(relatorio::containsPattern(QStringLiteral("100%_a\\")), QStringLiteral("%100\\%\\_a\\\\%"));
    }

    // ---- The page at start ----

    void startState()
    {
        start(QStringLiteral("sqlite"));
        // The report page is tab 7 of the outer page control. The inner control opens on visits
        // (0), with visitors at 1 and memoranda at 2.
        QCOMPARE(w()->PageControl1->tabText(7), QStringLiteral("Relatório"));
        QCOMPARE(w()->PageControl2->currentIndex(), 0);
        QCOMPARE(w()->PageControl2->tabText(1), QStringLiteral("Visitantes"));
        QCOMPARE(w()->PageControl2->tabText(2), QStringLiteral("Memorando"));
        // The defaults are the visitor picker ticked, the period unticked, and the period counted
        // by entry.
        QVERIFY(w()->CheckBox1->isChecked());
        QVERIFY(!w()->CheckBox2->isChecked());
        QVERIFY(w()->RadioGroup1Entrada->isChecked());
        // The default period runs from a fixed start date to 23:59:59 of its end day.
        QCOMPARE(w()->DateTimePicker1->date(), QDate(2009, 9, 14));
        QCOMPARE(w()->DateTimePicker4->time(), QTime(23, 59, 59));
        QCOMPARE(w()->DateTimePicker8->date(), QDate(2009, 9, 15));
        // By default the length filter compares with ">" against one hour.
        QCOMPARE(w()->ComboBox1->currentText(), QStringLiteral(">"));
        QCOMPARE(w()->DateTimePicker5->time(), QTime(1, 0, 0));
        QCOMPARE(w()->ComboBox1->toolTip(),
                 QStringLiteral("> Maior\n< Menor\n= Igual\n>= Maior Igual\n<= Menor Igual\n<> Diferente"));
        QCOMPARE(w()->Memo1->toPlainText(),
                 QStringLiteral("Apague este texto e insira os ID's dos \nVisitantes separados por virgula:\n\n"
                                "Ex.: 1, 2, 5, 10, 25, 79, 156, 160"));
        // The entry doorman list starts with no key, and both of these lists hold the fixture's
        // two entries.
        QCOMPARE(w()->DBLookupComboBox2->keyValue(), QVariant());
        QCOMPARE(w()->DBLookupComboBox2->count(), 2);
        QCOMPARE(w()->DBLookupComboBox5->count(), 2);
        QCOMPARE(w()->BitBtn2->text(), QStringLiteral("Imprimir Crachás"));
        // Its picture stands above its caption.
        QVERIFY(!w()->BitBtn2->icon().isNull());
        QCOMPARE(w()->BitBtn2->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(w()->BitBtn1->text(), QStringLiteral("Imprimir Crachá"));
        // The picker hides with its check box and comes back with it.
        w()->CheckBox1->click();
        QVERIFY(w()->Panel2->isHidden());
        w()->CheckBox1->click();
        QVERIFY(!w()->Panel2->isHidden());
    }

    // ---- Visits ----

    void visits_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("period"); // 0 none, 1 by entry, 2 by exit
        QTest::addColumn<QDateTime>("from");
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<int>("openedBy"); // 0 not ticked, -1 ticked with nothing chosen
        QTest::addColumn<int>("closedBy");
        QTest::addColumn<int>("place");
        QTest::addColumn<bool>("late");
        QTest::addColumn<QString>("comparison"); // empty: length not ticked
        QTest::addColumn<int>("destination");
        QTest::addColumn<QList<int>>("visits");
        // An invalid QDateTime, used by rows with period 0, where setPeriod is never called.
        const QDateTime none;
        // Every row is repeated for each engine, with the engine name at the start of the row
        // name.
        for (const QString &engine : testdb::engines()) {
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name))) << engine;
            };
            // Visit 5 is open and visit 6 has no destination: no filter lists them both.
            row("nothing ticked") << 0 << none << none << 0 << 0 << 0 << false << QString() << 0 << QList<int>{1, 2, 3, 4, 5};
            // BETWEEN includes both of its ends, so a period only one second long, from 23:59:59
            // to midnight, still lists the visits that fall on its ends.
            row("entry, both ends to the second")
                << 1 << at("2024-03-10 23:59:59") << at("2024-03-11 00:00:00") << 0 << 0 << 0 << false << QString() << 0
                << QList<int>{2, 3};
            row("entry, a second inside each end")
                << 1 << at("2024-03-11 00:00:01") << at("2024-03-12 09:59:59") << 0 << 0 << 0 << false << QString() << 0
                << QList<int>{5};
            // A period whose start equals its end is a single moment and still matches visits that
            // exit at that second.
            row("exit, one second wide")
                << 2 << at("2024-03-11 01:00:00") << at("2024-03-11 01:00:00") << 0 << 0 << 0 << false << QString() << 0
                << QList<int>{2, 3};
            // Visit 5 has no exit moment, so any period counted by exit leaves it out.
            row("exit, the month: open visit left out")
                << 2 << at("2024-03-01 00:00:00") << at("2024-03-31 23:59:59") << 0 << 0 << 0 << false << QString() << 0
                << QList<int>{1, 2, 3, 4};
            row("exit, a second too late") << 2 << at("2024-03-12 13:00:01") << at("2024-03-31 00:00:00") << 0 << 0 << 0
                                           << false << QString() << 0 << QList<int>{};
            // The doorman, place and destination columns hold fixture ids. A 0 leaves that filter
            // unticked.
            row("entry doorman") << 0 << none << none << 2 << 0 << 0 << false << QString() << 0 << QList<int>{2, 4};
            row("exit doorman") << 0 << none << none << 0 << 2 << 0 << false << QString() << 0 << QList<int>{3, 4};
            row("place") << 0 << none << none << 0 << 0 << 2 << false << QString() << 0 << QList<int>{2, 5};
            row("late exits") << 0 << none << none << 0 << 0 << 0 << true << QString() << 0 << QList<int>{2, 4};
            // Against the default hour, the length rows show the fixture's lengths: visit 1 is
            // shorter, visit 3 is exactly one hour, and visits 2 and 4 are longer. So ">=" gives
            // 2, 3, 4 and "<>" gives 1, 2, 4.
            row("length >") << 0 << none << none << 0 << 0 << 0 << false << QStringLiteral(">") << 0 << QList<int>{2, 4};
            row("length <") << 0 << none << none << 0 << 0 << 0 << false << QStringLiteral("<") << 0 << QList<int>{1};
            row("length =") << 0 << none << none << 0 << 0 << 0 << false << QStringLiteral("=") << 0 << QList<int>{3};
            row("length >=") << 0 << none << none << 0 << 0 << 0 << false << QStringLiteral(">=") << 0
                             << QList<int>{2, 3, 4};
            row("length <=") << 0 << none << none << 0 << 0 << 0 << false << QStringLiteral("<=") << 0 << QList<int>{1, 3};
            row("length <>") << 0 << none << none << 0 << 0 << 0 << false << QStringLiteral("<>") << 0
                             << QList<int>{1, 2, 4};
            row("destination") << 0 << none << none << 0 << 0 << 0 << false << QString() << 2 << QList<int>{2, 4};
            // Ticked filters combine with AND: visits that are late and closed by doorman 2 leave
            // only visit 4.
            row("late and exit doorman") << 0 << none << none << 0 << 2 << 0 << true << QString() << 0 << QList<int>{4};
            row("entry day and place")
                << 1 << at("2024-03-10 00:00:00") << at("2024-03-10 23:59:59") << 0 << 0 << 1 << false << QString() << 0
                << QList<int>{1};
            row("destination, entry doorman, length")
                << 0 << none << none << 1 << 0 << 0 << false << QStringLiteral(">=") << 1 << QList<int>{3};
            // A ticked filter with nothing chosen finds nothing, rather than falling back to the
            // unfiltered list.
            row("doorman ticked, none chosen") << 0 << none << none << -1 << 0 << 0 << false << QString() << 0
                                               << QList<int>{};
            row("destination ticked, none chosen") << 0 << none << none << 0 << 0 << 0 << false << QString() << -1
                                                   << QList<int>{};
        }
    }
    void visits()
    {
        QFETCH(QString, engine);
        QFETCH(int, period);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(int, openedBy);
        QFETCH(int, closedBy);
        QFETCH(int, place);
        QFETCH(bool, late);
        QFETCH(QString, comparison);
        QFETCH(int, destination);
        QFETCH(QList<int>, visits);
        start(engine);
        // The visitor picker is unticked so that every visitor's visits count.
        w()->CheckBox1->setChecked(false);
        w()->CheckBox2->setChecked(period != 0);
        if (period) {
            (period == 1 ? w()->RadioGroup1Entrada : w()->RadioGroup1Saida)->setChecked(true);
            setPeriod(from, to);
        }
        // Pairs each data column with its check box and list. A box is ticked when its id is
        // non-zero, and choose() still sets a key when the id is 0.
        const std::tuple<int, QCheckBox *, zui::DBLookupComboBox *> lookups[] = {
            {openedBy, w()->CheckBox3, w()->DBLookupComboBox2},
            {closedBy, w()->CheckBox4, w()->DBLookupComboBox3},
            {place, w()->CheckBox5, w()->DBLookupComboBox4},
            {destination, w()->CheckBox14, w()->DBLookupComboBox10}};
        for (const auto &[id, box, list] : lookups) {
            box->setChecked(id != 0);
            choose(list, id);
        }
        w()->CheckBox6->setChecked(late);
        w()->CheckBox7->setChecked(!comparison.isEmpty());
        if (!comparison.isEmpty())
            w()->ComboBox1->setCurrentText(comparison);
        // Button6 runs the visits search into dbRELATORIO.
        w()->Button6->click();
        QVERIFY(DM->dbRELATORIO->active());
        const QList<int> found = ids(DM->dbRELATORIO, "ID_VISITA");
        QCOMPARE(sorted(found), visits);
        // The grid must show every result row, not just some of them.
        QCOMPARE(w()->DBGrid8->model()->rowCount(), visits.size());
        // Grouped by visitor, in ascending visitor id.
        const QList<int> visitors = ids(DM->dbRELATORIO, "ID_VISITANTE");
        // The unsorted ids must equal their sorted copy, which means visitor ids never decrease
        // down the result.
        QCOMPARE(visitors, sorted(visitors));
    }

    // One data row per engine.
    void oneVisitorAndLengthText_data() { testdb::engineRows(); }
    void oneVisitorAndLengthText()
    {
        QFETCH(QString, engine);
        start(engine);
        // At start the picker stands on the first visitor by id.
        w()->Button6->click();
        // At start the first visitor by id, with visits 1 and 2, is the one searched.
        QCOMPARE(sorted(ids(DM->dbRELATORIO, "ID_VISITA")), (QList<int>{1, 2}));
        // Typing in Edit1 filters dbVISITANTE_R straight away without any button, and case does
        // not matter. The next search uses the visitor the picker then stands on.
        w()->Edit1->setText(QStringLiteral("joão"));
        QCOMPARE(ids(DM->dbVISITANTE_R, "ID_VISITANTE"), QList<int>{2});
        w()->Button6->click();
        QCOMPARE(sorted(ids(DM->dbRELATORIO, "ID_VISITA")), (QList<int>{3, 4}));
        // The visit length shows hours and minutes after a blank.
        zdb::Field *length = DM->dbRELATORIO->fieldByName(QStringLiteral("TEMPO_V"));
        // Row 1 of the result is one of visits 3 and 4. Its three-hour length is shown with a
        // leading blank.
        QCOMPARE(length->displayText(DM->dbRELATORIO->displayValue(1, length->index())), QStringLiteral(" 03:00"));
        // A stay of a day and more shows its full hours in the result grid.
        testdb::exec(*site->desk, QStringLiteral("UPDATE dbVISITA SET TEMPO_V = '1899-12-31 01:10:00' WHERE ID_VISITA = 4;"));
        w()->Button6->click();
        QCOMPARE(sorted(ids(DM->dbRELATORIO, "ID_VISITA")), (QList<int>{3, 4}));
        QStringList shown;
        for (int row = 0; row < w()->DBGrid8->model()->rowCount(); ++row)
            shown << w()->DBGrid8->displayText(row, 0) + w()->DBGrid8->displayText(row, 8);
        shown.sort();
        QCOMPARE(shown, (QStringList{"3 01:00", "4 25:10"}));
        // Without the check box, every visitor's visits.
        w()->CheckBox1->click();
        w()->Button6->click();
        // With the picker unticked, all five visits with a destination are listed again.
        QCOMPARE(sorted(ids(DM->dbRELATORIO, "ID_VISITA")), (QList<int>{1, 2, 3, 4, 5}));
    }

    // Searches that cannot run leave the result closed and the grid blank,
    // also after a search that found rows.
    void failures_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("failure");
        for (const QString &engine : testdb::engines())
            for (const char *failure : {"no visitor in picker", "operator typed", "operator with sql", "ids start text",
                                        "ids with a letter", "ids empty"})
                QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(failure)))
                    << engine << QString::fromLatin1(failure);
    }
    void failures()
    {
        QFETCH(QString, engine);
        QFETCH(QString, failure);
        start(engine);
        // Failures whose names start with "ids" belong to the visitors page, with its own result,
        // grid and button. All other failures use the visits page.
        const bool visitsPage = !failure.startsWith(QLatin1String("ids"));
        zdb::Query *q = visitsPage ? DM->dbRELATORIO : DM->dbRELATORIO1;
        zui::DBGrid *grid = visitsPage ? w()->DBGrid8 : w()->DBGrid9;
        QPushButton *search = visitsPage ? w()->Button6 : w()->Button7;
        // The first search must find rows, so the later empty grid proves that the failed search
        // cleared them.
        search->click();
        QVERIFY(!ids(q, visitsPage ? "ID_VISITA" : "ID_VISITANTE").isEmpty());

        if (failure == QLatin1String("no visitor in picker")) {
            // A name that matches nobody leaves the picker empty, so no visitor id reaches the
            // filter.
            w()->Edit1->setText(QStringLiteral("NINGUÉM"));
            QCOMPARE(DM->dbVISITANTE_R->displayRowCount(), 0);
        } else if (failure.startsWith(QLatin1String("operator"))) {
            w()->CheckBox1->setChecked(false);
            w()->CheckBox7->setChecked(true);
            // The operator is typed, either not one of the six or one carrying SQL, with only the
            // length filter active.
            w()->ComboBox1->setCurrentText(failure == QLatin1String("operator typed") ? QStringLiteral("==")
                                                                                       : QStringLiteral("> 0) OR (1=1"));
        } else {
            // Only ticking the id list, with the memo still holding its start text, is the "ids
            // start text" case.
            w()->CheckBox9->setChecked(true);
            if (failure == QLatin1String("ids with a letter"))
                w()->Memo1->setPlainText(QStringLiteral("1, 2, x"));
            else if (failure == QLatin1String("ids empty"))
                w()->Memo1->clear();
        }
        search->click();
        // A refused search closes the result and empties the grid, and no message box is shown.
        QVERIFY(!q->active());
        QCOMPARE(grid->model()->rowCount(), 0);
        QVERIFY(site->boxes.isEmpty());
    }

    // The first search after the server failed the desk is never shown as an
    // empty result: a session the server ended (a restart) is met once more
    // and lists the rows; a server process that stopped answering is given
    // up and said, and the next search lists them.
    void searchesWhenTheServerFail_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QList<int>>("found");
        for (bool stopped : {false, true}) {
            const QString how = stopped ? QStringLiteral(", server stopped") : QStringLiteral(", session ended");
            // The expected ids are everything each page finds with nothing ticked: five visits,
            // four visitors and three memoranda.
            QTest::newRow(qPrintable("Visitas" + how)) << QStringLiteral("Visitas") << stopped << QList<int>{1, 2, 3, 4, 5};
            QTest::newRow(qPrintable("Visitantes" + how)) << QStringLiteral("Visitantes") << stopped << QList<int>{1, 2, 3, 4};
            QTest::newRow(qPrintable("Memorando" + how)) << QStringLiteral("Memorando") << stopped << QList<int>{1, 2, 3};
        }
    }
    void searchesWhenTheServerFail()
    {
        QFETCH(QString, page);
        QFETCH(bool, stopped);
        QFETCH(QList<int>, found);
        // The server failures can only be made with PostgreSQL.
        if (!testdb::pgAvailable())
            QSKIP("PostgreSQL is not available");
        // The 3 passed here is the number of seconds named twice in the expected message below.
        const testdb::AnswerWait answerWait(3);
        // A stopped server process looks to its server like one at work: it is
        // waited for as long as the server lets a statement run.
        const testdb::StatementWait statementWait(3);
        start(QStringLiteral("postgresql"));
        // The visitor picker is unticked so that the visits search lists every visit.
        w()->CheckBox1->setChecked(false);
        const struct {
            QPushButton *search;
            zdb::Query *result;
            const char *key;
        } pages[] = {{w()->Button6, DM->dbRELATORIO, "ID_VISITA"},
                     {w()->Button7, DM->dbRELATORIO1, "ID_VISITANTE"},
                     {w()->Button11, DM->dbRELATORIO2, "ID_ATA"}};
        // Picks the button, result and key column of the page the row names.
        const auto &p = pages[page == QLatin1String("Visitas") ? 0 : page == QLatin1String("Visitantes") ? 1 : 2];

        bool failed = false;
        // Makes the chosen failure happen. failed reports that it did, and stop is kept so the
        // stopped server can be resumed.
        const auto stop = site->failServerSession(stopped, &failed);
        QVERIFY(failed);
        // Only boxes raised by the search below are counted.
        site->boxes.clear();
        p.search->click();
        // After an ended session the search opens again without any box, and it lists the full
        // result on the first try.
        if (!stopped) {
            QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
            QCOMPARE(sorted(ids(p.result, p.key)), found);
            return;
        }
        // A server that no longer answers is given up after the waits above. The test allows up to
        // 40 s for exactly one box, then resumes the server so the next search can be answered.
        QTRY_COMPARE_WITH_TIMEOUT(site->boxes.size(), 1, 40000);
        stop->resume();
        QCOMPARE(site->boxes[0].text,
                 QStringLiteral("O banco de dados não conseguiu ler os dados pedidos porque o servidor não respondeu"
                                " dentro de 3 segundos. A lista na tela não é o resultado pedido: verifique a rede e o"
                                " servidor e repita a busca.\r\rMensagem do banco de dados: O servidor não respondeu em 3"
                                " s; a conexão foi desfeita."));
        QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));

        // The next search, once the desk went back to its event loop.
        QCoreApplication::processEvents();
        p.search->click();
        QCOMPARE(sorted(ids(p.result, p.key)), found);
        // Still only one box, meaning the repeated search raised none.
        QCOMPARE(site->boxes.size(), 1);
    }

    void picker_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        for (const QString &engine : testdb::engines()) {
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name))) << engine;
            };
            row("name anywhere, any case") << 1 << QStringLiteral("ana")
                                           << QStringList{QStringLiteral("ANA PAULA"), QStringLiteral("MARIANA 100% SILVA")};
            // A quote is matched as typed, and the lower-case accented letter matches the
            // upper-case one.
            row("quote") << 1 << QStringLiteral("d'á") << QStringList{QStringLiteral("JOÃO D'ÁVILA")};
            // % and _ are matched as the characters themselves, not as wildcards.
            row("percent as typed") << 1 << QStringLiteral("%") << QStringList{QStringLiteral("MARIANA 100% SILVA")};
            row("underscore as typed") << 2 << QStringLiteral("2_") << QStringList{QStringLiteral("JOÃO D'ÁVILA")};
            // A lone backslash matches no name rather than acting as an escape.
            row("backslash matches nothing") << 1 << QStringLiteral("\\") << QStringList{};
            row("cpf") << 3 << QStringLiteral("333") << QStringList{QStringLiteral("ANA PAULA")};
            row("badge") << 4 << QStringLiteral("7")
                         << QStringList{QStringLiteral("ANA PAULA"), QStringLiteral("JOÃO D'ÁVILA"),
                                        QStringLiteral("MARIANA 100% SILVA")};
        }
    }
    void picker()
    {
        QFETCH(QString, engine);
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        start(engine);
        // Slot 0 is null so that the data's box numbers 1 to 4 index the array directly.
        QLineEdit *boxes[] = {nullptr, w()->Edit1, w()->Edit2, w()->Edit5, w()->Edit6};
        // Another box's text plays no part.
        QLineEdit *other = box == 1 ? w()->Edit2 : w()->Edit1;
        // Text is put into a second box first, to show that only the box being typed in filters
        // the list.
        other->setText(QStringLiteral("PEDRO"));
        boxes[box]->setText(typed);
        QCOMPARE(names(DM->dbVISITANTE_R), listed);
        // Emptying the box empties all four and lists everyone with a status, by name.
        boxes[box]->clear();
        QVERIFY(other->text().isEmpty());
        QCOMPARE(names(DM->dbVISITANTE_R),
                 (QStringList{QStringLiteral("ANA PAULA"), QStringLiteral("JOÃO D'ÁVILA"),
                              QStringLiteral("MARIANA 100% SILVA"), QStringLiteral("PEDRO SEM VISITAS")}));
        QCOMPARE(w()->DBGrid7->model()->rowCount(), 4);
    }

    // ---- Visitors and memoranda ----

    void visitors_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("status"); // 0 not ticked
        QTest::addColumn<QString>("idText"); // empty: not ticked
        QTest::addColumn<QList<int>>("visitors");
        for (const QString &engine : testdb::engines()) {
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name))) << engine;
            };
            // With nothing ticked, all four visitors are listed in id order.
            row("nothing ticked") << 0 << QString() << QList<int>{1, 2, 3, 4};
            row("status") << 2 << QString() << QList<int>{2};
            // Ids given out of order still come back in id order.
            row("ids in id order") << 0 << QStringLiteral("3, 1") << QList<int>{1, 3};
            row("ids over lines") << 0 << QStringLiteral(" 4 ,\n 2 ") << QList<int>{2, 4};
            // Status and ids combine: of ids 1, 2 and 3, only 1 and 3 have status 1.
            row("status and ids") << 1 << QStringLiteral("1,2,3") << QList<int>{1, 3};
            row("unknown id") << 0 << QStringLiteral("99") << QList<int>{};
        }
    }
    void visitors()
    {
        QFETCH(QString, engine);
        QFETCH(int, status);
        QFETCH(QString, idText);
        QFETCH(QList<int>, visitors);
        start(engine);
        // choose() is called even for an unticked status, where it sets key 0. Only the tick
        // decides whether the filter applies.
        w()->CheckBox8->setChecked(status != 0);
        choose(w()->DBLookupComboBox5, status);
        w()->CheckBox9->setChecked(!idText.isEmpty());
        if (!idText.isEmpty())
            w()->Memo1->setPlainText(idText);
        w()->Button7->click();
        QCOMPARE(ids(DM->dbRELATORIO1, "ID_VISITANTE"), visitors);
        QCOMPARE(w()->DBGrid9->model()->rowCount(), visitors.size());
    }

    void memoranda_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("period");
        QTest::addColumn<bool>("contested");
        QTest::addColumn<int>("author");
        QTest::addColumn<int>("confirmer");
        QTest::addColumn<QList<int>>("memoranda");
        for (const QString &engine : testdb::engines()) {
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(engine + QLatin1Char(' ') + QLatin1String(name))) << engine;
            };
            // Memorandum 4 has no confirming doorman: never listed.
            row("nothing ticked, by date") << false << false << 0 << 0 << QList<int>{1, 2, 3};
            row("contested") << false << true << 0 << 0 << QList<int>{1, 3};
            row("author") << false << false << 2 << 0 << QList<int>{2};
            row("confirmer") << false << false << 0 << 1 << QList<int>{2, 3};
            // The period set below runs from 2024-03-10 08:00:00 to 2024-03-11 00:00:00, both ends
            // included, and holds memoranda 1 and 2.
            row("period to the second") << true << false << 0 << 0 << QList<int>{1, 2};
            row("period and contested") << true << true << 0 << 0 << QList<int>{1};
            // An author ticked with nothing chosen finds no memorandum.
            row("author chosen none") << false << false << -1 << 0 << QList<int>{};
        }
    }
    void memoranda()
    {
        QFETCH(QString, engine);
        QFETCH(bool, period);
        QFETCH(bool, contested);
        QFETCH(int, author);
        QFETCH(int, confirmer);
        QFETCH(QList<int>, memoranda);
        start(engine);
        // The period pickers are filled in every row, and only CheckBox10 decides whether the
        // period applies.
        w()->CheckBox10->setChecked(period);
        w()->DateTimePicker6->setDate(QDate(2024, 3, 10));
        w()->DateTimePicker7->setTime(QTime(8, 0, 0));
        w()->DateTimePicker8->setDate(QDate(2024, 3, 11));
        w()->DateTimePicker9->setTime(QTime(0, 0, 0));
        w()->CheckBox11->setChecked(contested);
        w()->CheckBox12->setChecked(author != 0);
        choose(w()->DBLookupComboBox6, author);
        w()->CheckBox13->setChecked(confirmer != 0);
        choose(w()->DBLookupComboBox7, confirmer);
        w()->Button11->click();
        QCOMPARE(ids(DM->dbRELATORIO2, "ID_ATA"), memoranda);
        QCOMPARE(w()->DBGrid10->model()->rowCount(), memoranda.size());
    }

    // At the window's own size the current memorandum's boxes show their
    // values whole, a memorandum's line stands on one line, and the result
    // grid shows its titles and moments whole.
    void memorandoShowsWhole()
    {
        start(QStringLiteral("sqlite"));
        // Memorandum 1 gets a confirmation moment and a contest text, so every box has a value.
        // Its moment is looked for below as "10/03/2024 09:15:00".
        testdb::exec(*site->desk, QStringLiteral("UPDATE dbATA SET DATA_C = '2024-03-10 09:15:00',"
                                                 " CONSTESTACAO = 'PORTÃO FECHADO PELO VIGIA' WHERE ID_ATA = 1;"));
        w()->PageControl1->setCurrentIndex(7);
        w()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        // The fit checks below only hold at the window's own size, so that size is asserted first.
        QCOMPARE(w()->size(), QSize(1035, 756));
        w()->Edit3->setText(QStringLiteral("ZUVEDEDU"));
        w()->Edit4->setText(QStringLiteral("7095"));
        QTest::mouseClick(w()->suiButton1, Qt::LeftButton);
        w()->PageControl2->setCurrentIndex(2);
        w()->Button11->click();
        // first() makes memorandum 1's row current, so the panels' boxes show its values.
        DM->dbRELATORIO2->first();
        // A short wait lets the window lay out and paint before anything is measured.
        QTest::qWait(50);

        // A widget counts as whole when its visible region's bounding rectangle equals its full
        // rectangle, meaning no parent or window edge clips it.
        auto wholeOnScreen = [](QWidget *box) { return box->visibleRegion().boundingRect() == box->rect(); };
        int boxes = 0;
        for (QFrame *panel : {w()->Panel3, w()->Panel4})
            for (zui::DBEdit *box : panel->findChildren<zui::DBEdit *>()) {
                QVERIFY2(!box->text().isEmpty(), qPrintable(box->dataField()));
                QVERIFY2(wholeOnScreen(box), qPrintable(box->dataField()));
                // The text area is computed the way the style computes it for a line edit,
                // including its frame width.
                QStyleOptionFrame frame;
                frame.initFrom(box);
                frame.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box);
                const QRect inside = box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box);
                // The line edit keeps a margin of 2 pixels at each side of its text.
                QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= inside.width() - 4,
                         qPrintable(box->dataField() + QStringLiteral(": ") + box->text()));
                ++boxes;
            }
        // The two panels together hold five data-bound line edits and two memos, and each of them
        // is checked.
        QCOMPARE(boxes, 5);
        const QList<zui::DBMemo *> memos = w()->Panel3->findChildren<zui::DBMemo *>() +
                                           w()->Panel4->findChildren<zui::DBMemo *>();
        QCOMPARE(memos.size(), 2);
        for (zui::DBMemo *memo : memos) {
            QVERIFY(wholeOnScreen(memo));
            const QString line = memo->toPlainText();
            QVERIFY(!line.isEmpty());
            // documentMargin applies on both sides, so twice its value is taken off the viewport
            // width.
            const int margins = 2 * int(memo->document()->documentMargin());
            QVERIFY2(memo->fontMetrics().horizontalAdvance(line) <= memo->viewport()->width() - margins, qPrintable(line));
        }

        QHeaderView *titles = w()->DBGrid10->horizontalHeader();
        QVERIFY(w()->DBGrid10->model()->rowCount() > 0);
        // The grid shows moments as dd/MM/yyyy with seconds.
        QVERIFY(gridfit::shownIn(w()->DBGrid10).contains(QStringLiteral("10/03/2024 09:15:00")));
        const QStringList cut = gridfit::cutInGrid(w()->DBGrid10);
        // cutInGrid lists the cell texts that do not fit, and the list must be empty.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        // Each header section must end within the header width, so that no title is partly out of
        // view.
        for (int column = 0; column < titles->count(); ++column)
            QVERIFY2(wholeOnScreen(w()->DBGrid10) &&
                         titles->sectionViewportPosition(column) + titles->sectionSize(column) <= titles->width(),
                     qPrintable(w()->DBGrid10->model()->headerData(column, Qt::Horizontal).toString()));
    }

    // At the window's own size the visitor picker, the visits result and the
    // visitors result show every title whole and the widest values their
    // columns hold: a whole CPF, a blocked status, allowed times, moments to
    // the second, a stay of more than a day, check boxes. Columns wider than
    // the grid together scroll.
    void visitorGridsShowWhole_data() { testdb::engineRows(); }
    void visitorGridsShowWhole()
    {
        QFETCH(QString, engine);
        start(engine);
        // These values are the widest each column holds: a long RG, the largest 32-bit badge,
        // times of day stored on 1899-12-30, an exit time with seconds, and a stay of one day and
        // two hours, shown as " 26:00".
        testdb::exec(*site->desk,
                     QStringLiteral("UPDATE dbVISITANTE SET RG = '12.345.678-9', CRACHA = 2147483647,"
                                    " ENTRADA = '1899-12-30 08:45:00',"
                                    " SAIDA = '1899-12-30 20:30:00', PERIODO = '1899-12-30 12:00:00', AP_VISITA = '1, 2'"
                                    " WHERE ID_VISITANTE = 2;"
                                    "UPDATE dbVISITA SET SAIDA_P = '2024-03-12 18:45:38', TEMPO_V = '1899-12-31 02:00:00'"
                                    " WHERE ID_VISITA = 4;"));
        w()->PageControl1->setCurrentIndex(7);
        w()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        // Every fit check below only holds at this window size.
        QCOMPARE(w()->size(), QSize(1035, 756));
        // A grid as its page shows it: whole in the window, nothing cut.
        auto faults = [](zui::DBGrid *grid) {
            // Gives an empty string when nothing is cut and the grid is whole in the window.
            // Otherwise it joins what is wrong, with the window fault listed first.
            QTest::qWait(50);
            QStringList found = gridfit::cutInGrid(grid);
            if (grid->visibleRegion().boundingRect() != grid->rect())
                found.prepend(QStringLiteral("not whole in the window"));
            return found.join(QStringLiteral(" | "));
        };
        const QStringList visitor{"555.666.777-88", "12.345.678-9", "2147483647", "1, 2", " 08:45", " 20:30", " 12:00",
                                  "BLOQUEADO"};
        const QSet<QString> visitorTexts(visitor.begin(), visitor.end());
        // After suiButton2 the picker grid must show each of these texts, which shows their
        // columns are shown.
        w()->suiButton2->click();
        QVERIFY(gridfit::shownIn(w()->DBGrid7).contains(visitorTexts));
        // A visitor's row is read at a glance: no part of it behind a scroll.
        auto wholeRow = [](zui::DBGrid *grid) {
            QTest::qWait(50);
            // A horizontal scroll bar with maximum 0 means every column fits without scrolling.
            return grid->horizontalScrollBar()->maximum() == 0;
        };
        QVERIFY(wholeRow(w()->DBGrid7));
        QString found = faults(w()->DBGrid7);
        QVERIFY2(found.isEmpty(), qPrintable(found));
        // The visits grid is checked over all visitors, so visit 4 with its stay of more than a
        // day is included.
        w()->CheckBox1->setChecked(false);
        w()->Button6->click();
        QVERIFY(gridfit::shownIn(w()->DBGrid8).contains(QSet<QString>{"12/03/2024 10:00:00", "12/03/2024 13:00:00",
                                                             "12/03/2024 18:45:38", " 26:00", "BLOQUEADO"}));
        found = faults(w()->DBGrid8);
        QVERIFY2(found.isEmpty(), qPrintable(found));
        // The visitors grid lives on inner tab 1, which must be current for it to be visible.
        w()->PageControl2->setCurrentIndex(1);
        w()->Button7->click();
        QVERIFY(gridfit::shownIn(w()->DBGrid9).contains(visitorTexts));
        QVERIFY(wholeRow(w()->DBGrid9));
        found = faults(w()->DBGrid9);
        QVERIFY2(found.isEmpty(), qPrintable(found));
        // The visitor page's list holds the same columns.
        w()->PageControl1->setCurrentIndex(0);
        QVERIFY(gridfit::shownIn(w()->DBGrid1).contains(visitorTexts));
        QVERIFY(wholeRow(w()->DBGrid1));
        found = faults(w()->DBGrid1);
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }

    // Twenty years of visits, memoranda and a long visitor register: each
    // search over all of it shows its first rows, and its last once its grid
    // is scrolled to the end, in the order a whole read gives, while only a
    // window of rows keeps its values. The visits and visitors, listed by
    // visitor, come a page at a time: the first rows without the rest. The
    // visits page's visitor picker too, as the page opens (every visitor) and
    // as a name is typed.
    void searchesOverYearsHoldAWindow_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("picked"); // typed in the picker's name box; "-" for no picker
        for (const QString &e : testdb::engines()) {
            for (const auto &[name, page] : {std::pair{"Visitas", 0}, {"Visitantes", 1}, {"Memorando", 2}})
                QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(name))) << e << page << QStringLiteral("-");
            QTest::newRow(qPrintable(e + QStringLiteral(" visitor picker as opened"))) << e << 0 << QString();
            QTest::newRow(qPrintable(e + QStringLiteral(" visitor picker typed"))) << e << 0 << QStringLiteral("visitante");
        }
    }
    void searchesOverYearsHoldAWindow()
    {
        QFETCH(QString, engine);
        QFETCH(int, page);
        QFETCH(QString, picked);
        // Adds this many visitors, visits and memoranda on top of the fixture.
        const int many = 100000;
        // Each generated row i gets a moment built from i * 6000, and its exit lies 600 units
        // later.
        const QString moment = engineMoment(engine, QStringLiteral("i * 6000"));
        site = std::make_unique<ConsoleSite>(
            engine, reportPageFixture() +
                        QStringLiteral("INSERT INTO dbVISITANTE (NOME, ID_STATUS) %1;"
                                       "INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU,"
                                       " DATA, ENTRADA, SAIDA) %2;"
                                       "INSERT INTO dbATA (ID_ZODAZADE, DATA, ATA, CONSTESTA, ID_ZODAZADE_C) %3;")
                            .arg(engineSeries(engine, many, QStringLiteral("'VISITANTE ' || i, 1")),
                                 engineSeries(engine, many,
                                              QStringLiteral("i % 2000 + 1, 1, 1, 1, 2, %1, %1, %2")
                                                  .arg(moment, engineMoment(engine, QStringLiteral("i * 6000 + 600")))),
                                 engineSeries(engine, many, QStringLiteral("1, %1, 'ATA ' || i, FALSE, 2").arg(moment))));
        ConsoleSite::logInAdministrator();
        w()->PageControl1->setCurrentIndex(7);
        w()->show();
        QVERIFY(QTest::qWaitForWindowExposed(w()));
        w()->PageControl2->setCurrentIndex(page);
        // The period is wide enough to hold every generated moment and every fixture moment.
        const QDateTime from(QDate(2000, 1, 1), QTime(0, 0)), to(QDate(2030, 12, 31), QTime(23, 59, 59));
        zdb::Query *list = nullptr;
        zui::DBGrid *grid = nullptr;
        QString key;
        // The picker rows need the picker ticked. keyClicks types each key as a user would, and an
        // empty text leaves the picker as it opened.
        if (picked != QLatin1String("-")) {
            QVERIFY(w()->CheckBox1->isChecked());
            if (!picked.isEmpty())
                QTest::keyClicks(w()->Edit1, picked);
            list = DM->dbVISITANTE_R, grid = w()->DBGrid7, key = QStringLiteral("ID_VISITANTE");
        } else if (page == 0) {
            w()->CheckBox1->setChecked(false);
            w()->CheckBox2->setChecked(true);
            w()->RadioGroup1Entrada->setChecked(true);
            setPeriod(from, to);
            w()->Button6->click();
            list = DM->dbRELATORIO, grid = w()->DBGrid8, key = QStringLiteral("ID_VISITA");
        } else if (page == 1) {
            w()->CheckBox8->setChecked(false);
            w()->CheckBox9->setChecked(false);
            w()->Button7->click();
            list = DM->dbRELATORIO1, grid = w()->DBGrid9, key = QStringLiteral("ID_VISITANTE");
        } else {
            w()->CheckBox10->setChecked(true);
            w()->DateTimePicker6->setDate(from.date());
            w()->DateTimePicker7->setTime(from.time());
            w()->DateTimePicker8->setDate(to.date());
            w()->DateTimePicker9->setTime(to.time());
            for (QCheckBox *box : {w()->CheckBox11, w()->CheckBox12, w()->CheckBox13})
                box->setChecked(false);
            w()->Button11->click();
            list = DM->dbRELATORIO2, grid = w()->DBGrid10, key = QStringLiteral("ID_ATA");
        }
        // QTRY polls until the grid is shown and its result has read some rows.
        QTRY_VERIFY(grid->isVisible() && list->rowsRead());
        // The rows on screen painted, as the window paints them.
        grid->viewport()->repaint();
        // The pickers are listed by name, which no range of keys can page.
        if (picked == QLatin1String("-") && page != 2) {
            // The paged results must have listed fewer than 5000 rows and still have rows left to
            // read.
            QVERIFY2(list->rowsListed() < 5000, qPrintable(QString::number(list->rowsListed())));
            QVERIFY(list->rowsRemain());
        }
        // A full read of the key column gives the reference order and count.
        const QList<qlonglong> whole = wholeReadKeys(list, key);
        QVERIFY(whole.size() >= many);
        // The record count must be the full total even though only part of the result has been
        // listed.
        QCOMPARE(list->recordCount(), int(whole.size()));
        QCOMPARE(list->fieldByName(key)->value().toLongLong(), whole.first());
        grid->setFocus();
        // Ctrl+End moves to the last row. The grid's current row and the result's current key must
        // both reach the end of the full read.
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->currentIndex().row(), int(whole.size()) - 1);
        QCOMPARE(list->fieldByName(key)->value().toLongLong(), whole.last());
        // Even after the jump to the end, fewer than 1000 rows keep their values.
        QVERIFY2(list->rowsWithValues() < 1000, qPrintable(QString::number(list->rowsWithValues())));
    }

    // ---- Previews and badges ----

    void previews_data() { testdb::engineRows(); }
    void previews()
    {
        QFETCH(QString, engine);
        start(engine);
        // Before any search each layout prints its empty dataset.
        Shown shown = previewOf(w()->BitBtn2);
        QCOMPARE(shown.printer, FrmImp->QuickRep4->qrPrinter());
        QVERIFY(!onPages(shown, QStringLiteral("ANA PAULA")));

        w()->CheckBox1->setChecked(false);
        w()->CheckBox5->setChecked(true);
        // Place 2 holds visits 2 and 5 (see the "place" row of visits_data), which gives the total
        // of 2 visits below.
        choose(w()->DBLookupComboBox4, 2);
        w()->Button6->click();
        shown = previewOf(w()->Button8);
        QCOMPARE(shown.printer, FrmImp->QuickRep15->qrPrinter());
        QVERIFY(onPages(shown, QStringLiteral("RELATÓRIO DE VISITAS POR VISITANTE")));
        QVERIFY(onPages(shown, QStringLiteral("Total de Visitas: 2")));
        QVERIFY(onPages(shown, QStringLiteral("ANA PAULA")));
        QVERIFY(onPages(shown, QStringLiteral("MARIANA 100% SILVA")));
        QVERIFY(!onPages(shown, QStringLiteral("JOÃO D'ÁVILA")));

        // The destination check box at the moment of the preview picks the layout,
        // headed by the destination chosen in its list.
        w()->DBLookupComboBox10->setCurrentIndex(w()->DBLookupComboBox10->findData(2));
        emit w()->DBLookupComboBox10->activated(w()->DBLookupComboBox10->currentIndex());
        w()->CheckBox14->setChecked(true);
        shown = previewOf(w()->Button8);
        QCOMPARE(shown.printer, FrmImp->QuickRep3->qrPrinter());
        QVERIFY(onPages(shown, QStringLiteral("RELATÓRIO DE VISITAS POR DESTINO")));
        QVERIFY(onPages(shown, QStringLiteral("SALA DE REUNIÕES")));

        w()->CheckBox9->setChecked(true);
        // Visitors 2 and 4 give a total of 2, including a visitor without visits.
        w()->Memo1->setPlainText(QStringLiteral("2, 4"));
        w()->Button7->click();
        shown = previewOf(w()->Button9);
        QCOMPARE(shown.printer, FrmImp->QuickRep1->qrPrinter());
        QVERIFY(onPages(shown, QStringLiteral("RELATÓRIO DE VISITANTES")));
        QVERIFY(onPages(shown, QStringLiteral("Total de Visitantes: 2")));
        QVERIFY(onPages(shown, QStringLiteral("PEDRO SEM VISITAS")));
        QVERIFY(!onPages(shown, QStringLiteral("ANA PAULA")));

        // Contested memoranda are 1 and 3 (see memoranda_data), which gives the total of 2.
        w()->CheckBox11->setChecked(true);
        w()->Button11->click();
        shown = previewOf(w()->Button10);
        QCOMPARE(shown.printer, FrmImp->QuickRep2->qrPrinter());
        QVERIFY(onPages(shown, QStringLiteral("Total de Memorandos: 2")));
        QVERIFY(onPages(shown, QStringLiteral("LÂMPADA QUEIMADA NO HALL")));
        QVERIFY(!onPages(shown, QStringLiteral("RONDA SEM OCORRÊNCIAS")));
    }

    void badges_data() { testdb::engineRows(); }
    void badges()
    {
        QFETCH(QString, engine);
        start(engine);
        // Several: the visitors result as it stands.
        w()->CheckBox9->setChecked(true);
        w()->Memo1->setPlainText(QStringLiteral("1, 3"));
        w()->Button7->click();
        Shown shown = previewOf(w()->BitBtn2);
        QCOMPARE(shown.printer, FrmImp->QuickRep4->qrPrinter());
        QVERIFY(onPages(shown, QStringLiteral("ANA PAULA")));
        QVERIFY(onPages(shown, QStringLiteral("MARIANA 100% SILVA")));

        // One: the visitor the visitor page shows, who then stays the visitors result.
        QVERIFY(DM->dbVISITANTE->locate(QStringLiteral("ID_VISITANTE"), 2));
        shown = previewOf(w()->BitBtn1);
        QCOMPARE(shown.printer, FrmImp->QuickRep4->qrPrinter());
        QVERIFY(onPages(shown, QStringLiteral("JOÃO D'ÁVILA")));
        QVERIFY(!onPages(shown, QStringLiteral("ANA PAULA")));
        QCOMPARE(ids(DM->dbRELATORIO1, "ID_VISITANTE"), QList<int>{2});
        QCOMPARE(w()->DBGrid9->model()->rowCount(), 1);
        shown = previewOf(w()->BitBtn2);
        QVERIFY(onPages(shown, QStringLiteral("JOÃO D'ÁVILA")));
        QVERIFY(!onPages(shown, QStringLiteral("MARIANA 100% SILVA")));
    }

    // A preview over more rows than are worth reading on paper names its size
    // first, from a count that reads no row; "Não" leaves the page as it was,
    // "Sim" makes the pages. A preview gives back what it alone read.
    void largeResultAsksBeforeThePreview_data() { testdb::engineRows(); }
    void largeResultAsksBeforeThePreview()
    {
        QFETCH(QString, engine);
        start(engine);
        // Sets the row count above which a preview first asks. The guard clears it again on every
        // way out of the test, including a failed check.
        qputenv("ZELMORA_REPORT_ASK_ROWS", "3");
        auto unset = qScopeGuard([] { qunsetenv("ZELMORA_REPORT_ASK_ROWS"); });
        zrep::TQRPrinter *visits = FrmImp->QuickRep15->qrPrinter();
        // Counts the page engine's progress signals. A count of zero shows that no page was made.
        QSignalSpy made(visits, &zrep::TQRPrinter::progressUpdate);

        w()->CheckBox1->setChecked(false);
        w()->CheckBox2->setChecked(true);
        // The wide period covers all five visits.
        setPeriod(at("2000-01-01 00:00:00"), at("2030-12-31 23:59:59"));
        w()->Button6->click();
        QCOMPARE(w()->DBGrid8->model()->rowCount(), 5);
        // Kept to show that the question and the "Não" answer read no further rows.
        const std::size_t held = DM->dbRELATORIO->rowsWithValues();
        site->boxes.clear();
        site->answer = zui::MbNo;
        int previewsOpened = 0;
        // Closes and counts any preview that opens. With "Não" none may open.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<TQRStandardPreview *>(top); p && p->isVisible()) {
                    ++previewsOpened;
                    p->close();
                }
        });
        watch.start(20);
        w()->Button8->click();
        watch.stop();
        QCOMPARE(previewsOpened, 0);
        QCOMPARE(site->boxes.size(), 1);
        QCOMPARE(site->boxes[0].caption, QStringLiteral("Confirmação"));
        // The question offers exactly Yes and No.
        QCOMPARE(site->boxes[0].buttons, zui::MbYes | zui::MbNo);
        // Three visitors, each on a page of his own.
        QCOMPARE(site->boxes[0].text,
                 QStringLiteral("O relatório terá 5 visitas (cerca de 3 páginas). Deseja continuar?"));
        QCOMPARE(made.count(), 0);
        QCOMPARE(DM->dbRELATORIO->rowsWithValues(), held);
        QCOMPARE(w()->DBGrid8->model()->rowCount(), 5);

        site->answer = zui::MbYes;
        Shown shown = previewOf(w()->Button8);
        QCOMPARE(site->boxes.size(), 2);
        QCOMPARE(shown.printer, visits);
        QCOMPARE(shown.pages.size(), 3);
        QVERIFY(onPages(shown, QStringLiteral("Total de Visitas: 5")));
        QCOMPARE(visits->pageCount(), 0); // the pages went with the window

        // The memoranda by their own name; at the limit nothing is asked.
        w()->Button11->click();
        QCOMPARE(w()->DBGrid10->model()->rowCount(), 3);
        // With a limit of 2, three memoranda exceed it and a question is asked. With a limit of 3
        // they do not, so the box count stays at 3.
        qputenv("ZELMORA_REPORT_ASK_ROWS", "2");
        site->answer = zui::MbNo;
        w()->Button10->click();
        QCOMPARE(site->boxes.size(), 3);
        QCOMPARE(site->boxes[2].text,
                 QStringLiteral("O relatório terá 3 memorandos (cerca de 1 página). Deseja continuar?"));
        qputenv("ZELMORA_REPORT_ASK_ROWS", "3");
        shown = previewOf(w()->Button10);
        QCOMPARE(site->boxes.size(), 3);
        QVERIFY(onPages(shown, QStringLiteral("Total de Memorandos: 3")));

        // The visitors and their badges, eight to a page.
        w()->Button7->click();
        QCOMPARE(w()->DBGrid9->model()->rowCount(), 4);
        // Both buttons are answered with "Não", and boxes 3 and 4 hold their questions. Four
        // badges at eight to a page come to one page.
        site->answer = zui::MbNo;
        w()->Button9->click();
        w()->BitBtn2->click();
        QCOMPARE(site->boxes.size(), 5);
        QCOMPARE(site->boxes[3].text,
                 QStringLiteral("O relatório terá 4 visitantes (cerca de 1 página). Deseja continuar?"));
        QCOMPARE(site->boxes[4].text,
                 QStringLiteral("O relatório terá 4 crachás (cerca de 1 página). Deseja continuar?"));

        // The visitor's badge: the preview alone read its row, and drops it.
        QVERIFY(DM->dbVISITANTE->locate(QStringLiteral("ID_VISITANTE"), 2));
        shown = previewOf(w()->BitBtn1);
        QVERIFY(onPages(shown, QStringLiteral("JOÃO D'ÁVILA")));
        // After the single-badge preview the visitors result holds no read rows and no rows with
        // values, and it still lists id 2.
        QVERIFY(!DM->dbRELATORIO1->rowsRead());
        QCOMPARE(DM->dbRELATORIO1->rowsWithValues(), std::size_t(0));
        QCOMPARE(ids(DM->dbRELATORIO1, "ID_VISITANTE"), QList<int>{2});
    }

    // ---- The database through a preview ----

    // A preview and its dialogs in the program folder, where the desk's
    // SQLite database lies, leave the desk's locks on the database files; an
    // outside reader that comes and goes afterwards therefore knows it is not
    // alone, and the desk's next save reaches the file, where a new
    // connection finds it.
    void savesReachTheFileAfterAPreview()
    {
        start(QStringLiteral("sqlite"));
        // The folder where the desk's SQLite database lies.
        const QString folder = site->desk->folder;
        const QString dbFile = QDir(folder).filePath(QStringLiteral("ZUVEDEDU.db"));
        const QString working = QDir::currentPath();
        // The working folder is moved there so that the dialogs open in it. The guard restores the
        // folder and the dialog runner even if a check fails.
        QVERIFY(QDir::setCurrent(folder));
        auto restore = qScopeGuard([&] {
            QDir::setCurrent(working);
            TQRStandardPreview::setDialogRunner(nullptr);
        });
        // The desk's locks on the database files before the preview; there must be some.
        const QStringList before = filelocks::held(dbFile);
        QVERIFY(!before.isEmpty());

        QStringList listed;
        // Every dialog the preview would run goes through this runner instead. It records each
        // dialog's class when filelocks::listFolder reports that the dialog listed the folder.
        TQRStandardPreview::setDialogRunner([&](QDialog &d) {
            if (filelocks::listFolder(d, folder))
                listed << QString::fromLatin1(d.metaObject()->className());
            return false;
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<TQRStandardPreview *>(top); p && p->isVisible()) {
                    // The buttons are only pressed once LoadReport is enabled. The timer is
                    // stopped before the clicks, so the sequence runs once.
                    if (!p->LoadReport->isEnabled())
                        return;
                    poll.stop();
                    p->SaveReport->click();
                    p->LoadReport->click();
                    p->SavePDF->click();
                    QTest::mouseClick(p->Edit5, Qt::LeftButton);
                    p->PrintSetup->click();
                    p->ExitButton->click();
                }
        });
        poll.start(20);
        w()->Button8->click();
        // Three file dialogs and one print dialog listed the folder.
        QCOMPARE(listed, (QStringList{"QFileDialog", "QFileDialog", "QFileDialog", "QPrintDialog"}));
        // The preview and its dialogs leave the desk's locks exactly as they were.
        QCOMPARE(filelocks::held(dbFile), before);

        // The outside reader sees the fixture's four memoranda.
        QCOMPARE(outsideAnswer(dbFile, QStringLiteral("SELECT COUNT(*) FROM dbATA;")), QStringLiteral("4"));
        const int visit = ConsoleSite::saveOpenVisit();
        // The visit the desk saves after the preview is found by a new outside connection.
        QCOMPARE(outsideAnswer(dbFile, QStringLiteral("SELECT COUNT(*) FROM dbVISITA WHERE ID_VISITA = %1;").arg(visit)),
                 QStringLiteral("1"));
    }
};

QTEST_MAIN(TestReportPage)
#include "tst_report_page.moc"
