// The desk at gatehouse scale: the real start-up, the console road and every
// read of the desk over a large desk, against the engine alone doing the
// least work the same screen needs (the keys and the rows on screen) or
// reading the same statement. One figure a line:
//
//   figure engine desk_value raw_value unit ratio
//
// ("-" where the engine alone has nothing to compare with), and one line
//
//   FAILED figure engine: why
//
// for a read that failed or was given up, an exit that left its visit open
// or its badge given, or a check-in that did not write its visit; any of
// them, or a read that takes the desk's memory over the bench's limit, makes
// the bench end with a non-zero code.
//
//   bench_scale [sqlite|postgresql|both] [visitors=200000] [visits=1000000] [small_visits=250000]
//
// The desk's memory is watched: past ZELMORA_BENCH_MAX_MB (5500 by default)
// the read under way is failed and its process ended, so that a list that
// holds every row cannot take the machine down. The frequent visitor's
// selection, check-in and exit are bounded the same way in time: one that
// takes longer than ZELMORA_BENCH_FREQUENT_MAX_S (60 by default) is failed
// and its process ended.
//
// The generated desks are kept under build/bench-data and reused by the next
// run. The road and each group of reads run in a process of their own, so
// that one's memory does not weigh on the next one's figures.
#include "benchdesk.h"

#include "console/principal.h"
#include "data/ado.h"
#include "data/dms.h"
#include "app/program.h"
#include "data/designtexts.h"
#include "data/sharedstate.h"
#include "platform/report/qrpreview.h"
#include "platform/report/qrprinter.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "registers/cadastro.h"
#include "reports/qrprev.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

double residentMiB() { return double(residentKiB()) / 1024.0; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }


// What the screens show: a page of rows.
const QString kPage = QStringLiteral(" LIMIT 30");
const QString kVisitJoin = QStringLiteral(
    "SELECT dbVISITA.*, dbVISITANTE.*, dbSTATUS.*, dbZODAZADE.*, dbLOCAL.*, dbZODAZADE_1.*, dbDESTINO.* ") +
    designtext::visitJoins + QLatin1Char(' ');
const QString kVisitors = QStringLiteral("SELECT * FROM dbVISITANTE LEFT JOIN dbSTATUS ON dbSTATUS.ID_STATUS = "
                                         "dbVISITANTE.ID_STATUS ");

QStringList rawScreens(int visitor)
{
    return {kVisitors + QStringLiteral("ORDER BY ID_VISITANTE") + kPage,
            kVisitJoin + QStringLiteral("WHERE dbVISITA.ID_VISITANTE = %1 ORDER BY dbVISITA.ENTRADA DESC").arg(visitor) + kPage,
            kVisitJoin + QStringLiteral("WHERE dbVISITA.SAIDA IS NULL ORDER BY dbVISITA.ENTRADA DESC") + kPage};
}

void line(const QString &figure, const QString &engine, double desk, double raw, const char *unit)
{
    std::printf("%s %s %.1f %.1f %s %.2f\n", qPrintable(figure), qPrintable(engine), desk, raw, unit,
                raw > 0 ? desk / raw : 0.0);
    std::fflush(stdout);
}

// A figure the engine alone has no counterpart for.
void lineAlone(const QString &figure, const QString &engine, double desk, const char *unit)
{
    std::printf("%s %s %.1f - %s -\n", qPrintable(figure), qPrintable(engine), desk, unit);
    std::fflush(stdout);
}

int failed(const QString &figure, const QString &engine, const QString &why)
{
    std::printf("FAILED %s %s: %s\n", qPrintable(figure), qPrintable(engine), qPrintable(why));
    std::fflush(stdout);
    return 1;
}

// Everything the desk said or dropped while a read ran: a read given up or
// refused is said in a box (or dropped by the application's handler), and
// the bench must not print a figure for it.
struct Said {
    QStringList texts;
    int dropped = 0;
    void clear() { texts.clear(), dropped = 0; }
    bool any() const { return !texts.isEmpty() || dropped > 0; }
    QString why() const
    {
        return texts.isEmpty() ? QStringLiteral("an error was dropped by the desk's handler")
                               : QStringLiteral("the desk said \"%1\"").arg(texts.join(QStringLiteral("\" / \"")));
    }
};
Said g_said;

// Ends the process when the desk's memory passes the limit, naming the read
// under way; a report over millions of rows would otherwise take the machine.
// A read given a bound in seconds is ended the same way when it takes longer:
// the window's thread cannot be stopped in the middle of a handler.
// The process ends at once, so that the desk meets nothing more to say; the
// bench's first process stops the cluster it leaves running.
class MemoryWatch {
public:
    MemoryWatch(const QString &engine, long limitMiB)
        : m_engine(engine.toStdString()), m_limit(limitMiB), m_thread([this](std::stop_token stop) { run(stop); })
    {
    }
    void setRead(const QString &read, long maxSeconds = 0)
    {
        std::lock_guard lock(m_mutex);
        m_read = read.toStdString();
        m_maxSeconds = maxSeconds;
        m_step.clear();
        m_since = std::chrono::steady_clock::now();
    }
    // Which step of the read is under way, said when it is ended.
    void setStep(const QString &step)
    {
        std::lock_guard lock(m_mutex);
        m_step = step.toStdString();
    }

private:
    void run(const std::stop_token &stop)
    {
        while (!stop.stop_requested()) {
            const long mib = residentKiB() / 1024;
            if (mib > m_limit) {
                std::lock_guard lock(m_mutex);
                // Memory still growing is rows still coming: how long the read went on without being given up.
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - m_since).count();
                std::printf("FAILED %s %s: the desk's memory reached %ld MB after %.1f s of the read, over the "
                            "bench's limit of %ld MB (ZELMORA_BENCH_MAX_MB)\n",
                            m_read.c_str(), m_engine.c_str(), mib, seconds, m_limit);
                std::fflush(stdout);
                _exit(3);
            }
            {
                std::lock_guard lock(m_mutex);
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - m_since).count();
                if (m_maxSeconds > 0 && seconds > double(m_maxSeconds)) {
                    std::printf("FAILED %s %s: not ended after %ld s, the bench's bound (ZELMORA_BENCH_FREQUENT_MAX_S), "
                                "in %s; the desk's memory %ld MB\n",
                                m_read.c_str(), m_engine.c_str(), m_maxSeconds,
                                m_step.empty() ? "its first step" : m_step.c_str(), mib);
                    std::fflush(stdout);
                    _exit(4);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    std::string m_engine;
    long m_limit;
    std::mutex m_mutex;
    std::string m_read = "start";
    std::string m_step;
    long m_maxSeconds = 0;
    std::chrono::steady_clock::time_point m_since = std::chrono::steady_clock::now();
    std::jthread m_thread;
};

long memoryLimitMiB()
{
    bool ok = false;
    const long limit = qEnvironmentVariable("ZELMORA_BENCH_MAX_MB").toLong(&ok);
    return ok && limit > 0 ? limit : 5500;
}

// How long one of the frequent visitor's actions may take: far over what a
// doorman waits, well under what makes a run of the bench useless.
long frequentBoundSeconds()
{
    bool ok = false;
    const long bound = qEnvironmentVariable("ZELMORA_BENCH_FREQUENT_MAX_S").toLong(&ok);
    return ok && bound > 0 ? bound : 60;
}

// The console settled after a login or a change of visitor: the lists follow
// the selected visitor and the current visit is the one selected in the list
// on view.
bool consoleSettled(TFrmPrincipal *w)
{
    if (LastSelectedVisitorId != w->DBEdit1->text())
        return false;
    zui::DBEdit *const probes[] = {w->DBEdit2, w->DBEdit3, w->DBEdit4};
    const QString selected = probes[std::clamp(w->PageControl1->currentIndex(), 0, 2)]->text();
    return selected.isEmpty() || w->DBEdit5->text() == selected;
}

// The periods a list or search is read over, from the first moment of the
// first day to the last of the last: one year (the desk's first, whole at
// 1,000,000 visits and more), and every year the desk can hold visits of.
struct Period {
    const char *name;
    QDate first, last;
};
const Period kOneYear{"one_year", QDate(2026, 1, 1), QDate(2026, 12, 31)};
const Period kEveryYear{"every_year", QDate(2000, 1, 1), QDate(2099, 12, 31)};

// The desk's statement with its period written in, as the engine alone runs it.
QString withLiterals(QString sql, const Period &p)
{
    const auto moment = [](const QDate &day, const char *time) {
        return QLatin1Char('\'') + day.toString(QStringLiteral("yyyy-MM-dd ")) + QLatin1String(time) + QLatin1Char('\'');
    };
    sql.replace(QStringLiteral(":Inicial"), moment(p.first, "00:00:00"));
    sql.replace(QStringLiteral(":Final"), moment(p.last, "23:59:59"));
    return sql;
}

void setPeriod(const Period &p, QDateEdit *fromDate, QTimeEdit *fromTime, QDateEdit *toDate, QTimeEdit *toTime)
{
    fromDate->setDate(p.first);
    fromTime->setTime(QTime(0, 0, 0));
    toDate->setDate(p.last);
    toTime->setTime(QTime(23, 59, 59));
}

QString named(const QString &figure, const Period &p) { return figure + QLatin1Char('_') + QLatin1String(p.name); }

struct Run {
    QString engine;
    BenchDesk *desk;
    RawEngine *raw;
    MemoryWatch *watch;
    TFrmPrincipal *w;
};

// One read of the desk driven as the user drives it (`drive`), checked
// against the engine alone reading the same statement whole: the desk must
// have said nothing, hold the dataset open and as many rows as the engine
// found. `sql` is read after the drive, as the desk built it.
int timedRead(const Run &run, const QString &figure, zdb::DataSet *ds, const std::function<void()> &drive,
              const std::function<QString()> &sql)
{
    run.watch->setRead(figure);
    g_said.clear();
    QElapsedTimer t;
    t.start();
    zui::guard(drive);
    QCoreApplication::processEvents();
    const double desk = msSince(t);
    if (g_said.any())
        return failed(figure, run.engine, g_said.why());
    if (!ds->active())
        return failed(figure, run.engine, QStringLiteral("its rows are not open and nothing was said"));
    // What the desk holds once the rows are on screen; the count then reads
    // the rest of a list read in pages, for the check against the engine.
    const double rss = residentMiB();
    const qint64 shown = ds->recordCount();
    qint64 rows = 0;
    const QString statement = sql();
    // The second walk is timed: it finds the cache as warm as the desk's read left it.
    run.raw->walk(statement, rows);
    const double raw = run.raw->walk(statement, rows);
    if (rows < 0)
        return failed(figure, run.engine, QStringLiteral("the engine alone could not read: ") + statement);
    // Every read here finds rows in the bench's desk: none means the desk
    // did not run the read it was asked for.
    if (rows == 0)
        return failed(figure, run.engine, QStringLiteral("nothing found: ") + statement.simplified().left(200));
    if (shown != rows)
        return failed(figure, run.engine,
                      QStringLiteral("the desk shows %1 rows, the engine alone reads %2").arg(shown).arg(rows));
    line(figure, run.engine, desk, raw, "ms");
    lineAlone(figure + QStringLiteral("_rows"), run.engine, double(rows), "rows");
    lineAlone(QStringLiteral("rss_after_") + figure, run.engine, rss, "MB");
    return 0;
}

// A report layout's preview over what its search read: the time until its
// first page is on screen, then the pages made per second. A preview cannot
// be closed while its pages are being made and a report over every year has
// tens of thousands of pages: after `budgetMs` the bench moves the report's
// rows to their end, so that the walk ends and the window can be closed.
int timedPreview(const Run &run, const QString &figure, const QString &layout, QAbstractButton *button,
                 zdb::DataSet *ds, double budgetMs)
{
    run.watch->setRead(figure);
    g_said.clear();
    QElapsedTimer t;
    double shown = 0, ended = 0;
    int pages = 0;
    bool stopped = false, seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<TQRStandardPreview *>(top);
            if (!window || !window->isVisible())
                continue;
            seen = true;
            zrep::TQRPrinter *printer = window->QRPreview->qrPrinter();
            if (shown == 0 && printer->pageCount() >= 1) {
                window->QRPreview->repaint();
                shown = msSince(t);
            }
            if (printer->isGenerating() && !stopped && msSince(t) > budgetMs) {
                stopped = true;
                ds->last();
            }
            if (printer->status() == zrep::PrinterState::Finished) {
                poll.stop();
                ended = msSince(t);
                pages = printer->pageCount();
                window->ExitButton->click();
            }
        }
    });
    poll.start(1);
    t.start();
    button->click(); // returns once the preview is closed
    poll.stop();
    if (g_said.any())
        return failed(figure, run.engine, g_said.why());
    if (!seen || shown == 0)
        return failed(figure, run.engine, QStringLiteral("no preview of %1 came on screen").arg(layout));
    lineAlone(figure + QStringLiteral("_first_page"), run.engine, shown, "ms");
    lineAlone(figure + QStringLiteral("_pages_per_s"), run.engine, ended > 0 ? pages * 1000.0 / ended : 0, "pages/s");
    std::fprintf(stderr, "%s: %s, %d pages made in %.1f s%s\n", qPrintable(figure), qPrintable(layout), pages,
                 ended / 1000, stopped ? ", then stopped by the bench (the rest of the report not made)" : "");
    lineAlone(QStringLiteral("rss_after_") + figure, run.engine, residentMiB(), "MB");
    return 0;
}

// The console's lists: "Visitas" of the selected visitor, "Visitantes no
// local" (neither has a period), and "Últimas Visitas (Período)" over one
// year and over every year.
int readLists(const Run &run)
{
    TFrmPrincipal *w = run.w;
    const int visitor = 1 + 1000 % 7919;
    if (!DM->dbFILTRO->locate(QStringLiteral("ID_VISITANTE"), visitor))
        return failed(QStringLiteral("list_visitas"), run.engine, QStringLiteral("visitor %1 not found").arg(visitor));
    zui::guard([w] { w->Timer2Timer(); });
    int rc = 0;
    rc |= timedRead(run, QStringLiteral("list_visitas"), DM->dbVISITAS, [w] { w->PageControl1->setCurrentIndex(0); },
                    [visitor] {
                        return kVisitJoin +
                               QStringLiteral("WHERE dbVISITA.ID_VISITANTE = %1 ORDER BY dbVISITA.ENTRADA DESC").arg(visitor);
                    });
    rc |= timedRead(run, QStringLiteral("list_nolocal"), DM->dbNOLOCAL, [w] { w->PageControl1->setCurrentIndex(1); },
                    [] { return DM->dbNOLOCAL->sqlText(); });
    w->PageControl1->setCurrentIndex(2);
    w->RadioGroup1Entrada->setChecked(true);
    for (const Period &p : {kOneYear, kEveryYear}) {
        setPeriod(p, w->DateTimePicker1, w->DateTimePicker2, w->DateTimePicker3, w->DateTimePicker4);
        rc |= timedRead(run, named(QStringLiteral("list_ultimas"), p), DM->dbULTIMAS, [w] { w->suiButton2->click(); },
                        [p] { return withLiterals(DM->dbULTIMAS->sqlText(), p); });
    }
    return rc;
}

// The report page, behind the administrator's lock.
TFrmCadastro *reportPage()
{
    TFrmCadastro *c = FrmCadastro;
    c->PageControl1->setCurrentIndex(7);
    c->show();
    c->Edit3->setText(QStringLiteral("ZUVEDEDU"));
    c->Edit4->setText(QStringLiteral("7095"));
    c->suiButton1->click();
    QCoreApplication::processEvents();
    return c;
}

// The report page's visits over one year, then over every year, by visitor
// or by destination, and the layout's preview over every year.
int readVisitReport(const Run &run, bool byDestination, double budgetMs)
{
    TFrmCadastro *c = reportPage();
    if (c->Panel1->isVisible())
        return failed(QStringLiteral("report_page"), run.engine, QStringLiteral("the administrator's lock stayed: ") + g_said.why());
    c->PageControl2->setCurrentIndex(0);
    c->CheckBox1->setChecked(false);
    c->CheckBox2->setChecked(true);
    c->RadioGroup1Entrada->setChecked(true);
    c->CheckBox14->setChecked(byDestination);
    if (byDestination)
        c->DBLookupComboBox10->setCurrentIndex(0);
    const QString name = byDestination ? QStringLiteral("report_visitas_destino") : QStringLiteral("report_visitas");
    int rc = 0;
    for (const Period &p : {kOneYear, kEveryYear}) {
        setPeriod(p, c->DateTimePicker1, c->DateTimePicker2, c->DateTimePicker3, c->DateTimePicker4);
        rc |= timedRead(run, named(name, p), DM->dbRELATORIO, [c] { c->Button6->click(); },
                        [p] { return withLiterals(DM->dbRELATORIO->sqlText(), p); });
    }
    if (rc == 0)
        rc = timedPreview(run, QStringLiteral("preview_") + name.mid(7), byDestination ? "QuickRep3" : "QuickRep15",
                          c->Button8, DM->dbRELATORIO, budgetMs);
    return rc;
}

// The visitors (their list and their badges) and the memoranda over every year.
int readVisitorsAndMinutes(const Run &run, double budgetMs)
{
    TFrmCadastro *c = reportPage();
    if (c->Panel1->isVisible())
        return failed(QStringLiteral("report_page"), run.engine, QStringLiteral("the administrator's lock stayed: ") + g_said.why());
    c->PageControl2->setCurrentIndex(1);
    c->CheckBox8->setChecked(false);
    c->CheckBox9->setChecked(false);
    int rc = timedRead(run, QStringLiteral("report_visitantes"), DM->dbRELATORIO1, [c] { c->Button7->click(); },
                       [] { return DM->dbRELATORIO1->sqlText(); });
    if (rc == 0) {
        rc |= timedPreview(run, QStringLiteral("preview_visitantes"), QStringLiteral("QuickRep1"), c->Button9,
                           DM->dbRELATORIO1, budgetMs);
        rc |= timedPreview(run, QStringLiteral("preview_crachas"), QStringLiteral("QuickRep4"), c->BitBtn2,
                           DM->dbRELATORIO1, budgetMs);
    }
    c->PageControl2->setCurrentIndex(2);
    c->CheckBox10->setChecked(true);
    setPeriod(kEveryYear, c->DateTimePicker6, c->DateTimePicker7, c->DateTimePicker8, c->DateTimePicker9);
    for (QCheckBox *off : {c->CheckBox11, c->CheckBox12, c->CheckBox13})
        off->setChecked(false);
    const int minutes = timedRead(run, QStringLiteral("report_memorando_every_year"), DM->dbRELATORIO2,
                                  [c] { c->Button11->click(); }, [] { return withLiterals(DM->dbRELATORIO2->sqlText(), kEveryYear); });
    rc |= minutes;
    if (minutes == 0)
        rc |= timedPreview(run, QStringLiteral("preview_memorando"), QStringLiteral("QuickRep2"), c->Button10,
                           DM->dbRELATORIO2, budgetMs);
    return rc;
}

// One check-in of the visitor the console follows, driven as the doorman
// drives it: Ctrl+E, the badge typed, "Confirmar Previsão"; `ms` is the
// confirmation's time. Checked through the engine alone: the visitor's newest
// visit (given in `visit`) is newer than `lastVisit`, open and the logged
// doorman's, and he holds the badge.
int checkIn(const Run &run, const QString &figure, int visitor, const QString &badge, qint64 lastVisit,
            qint64 &visit, double &ms)
{
    TFrmPrincipal *w = run.w;
    RawEngine &raw = *run.raw;
    const QString doorman = LoggedDoormanId;
    g_said.clear();
    run.watch->setStep(QStringLiteral("Ctrl+E"));
    zui::guard([w] { w->suiButton9Click(); });
    run.watch->setStep(QStringLiteral("the badge typed"));
    w->Edit11->setText(badge);
    run.watch->setStep(QStringLiteral("\"Confirmar Previsão\""));
    QElapsedTimer t;
    t.start();
    zui::guard([w] { w->Button6Click(); });
    QCoreApplication::processEvents();
    ms = msSince(t);
    if (w->Panel6->isVisible())
        return failed(figure, run.engine,
                      QStringLiteral("the check-in of visitor %1 did not end: %2").arg(visitor).arg(g_said.why()));
    const QStringList row = raw.firstRow(QStringLiteral("SELECT ID_VISITA, SAIDA, ZODAZADEABRIU FROM dbVISITA WHERE "
                                                        "ID_VISITANTE = %1 ORDER BY ID_VISITA DESC LIMIT 1")
                                             .arg(visitor));
    visit = row.value(0).toLongLong();
    if (visit <= lastVisit || !row.value(1).isNull() || row.value(2) != doorman)
        return failed(figure, run.engine,
                      QStringLiteral("the check-in of visitor %1 wrote no open visit of doorman %2").arg(visitor).arg(doorman));
    if (raw.firstRow(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = %1").arg(visitor)).value(0) != badge)
        return failed(figure, run.engine,
                      QStringLiteral("the check-in of visitor %1 did not give badge %2").arg(visitor).arg(badge));
    return 0;
}

// The exit of `visit`, the visitor's open visit: the doorman selects it in the
// list on view ("Visitas", the visitor's own) and presses Ctrl+S once the
// console has made it the current visit (waited for up to `waitMs`); `ms` is
// the time of Ctrl+S. Checked through the engine alone: the visit closed by
// the logged doorman and the badge taken back.
int checkOut(const Run &run, const QString &figure, int visitor, qint64 visit, const QString &badge, int waitMs,
             double &ms)
{
    TFrmPrincipal *w = run.w;
    RawEngine &raw = *run.raw;
    const QString doorman = LoggedDoormanId;
    run.watch->setStep(QStringLiteral("the visit selected in \"Visitas\""));
    zui::guard([w] { w->Timer2Timer(); });
    const QString visitId = QString::number(visit);
    if (!DM->dbVISITAS->locate(QStringLiteral("ID_VISITA"), visit))
        return failed(figure, run.engine, QStringLiteral("visit %1 is not in the list \"Visitas\" on view").arg(visitId));
    zui::guard([w] { w->tVISITASTimer(); });
    if (!QTest::qWaitFor([&] { return w->DBEdit5->text() == visitId && w->suiButton10->isVisibleTo(w->Panel5); },
                         waitMs))
        return failed(figure, run.engine, QStringLiteral("the console did not offer the exit of visit %1").arg(visitId));
    g_said.clear();
    run.watch->setStep(QStringLiteral("Ctrl+S"));
    QElapsedTimer t;
    t.start();
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ms = msSince(t);
    const QStringList closed =
        raw.firstRow(QStringLiteral("SELECT SAIDA, ZODAZADEFECHOU FROM dbVISITA WHERE ID_VISITA = %1").arg(visit));
    const QString said = g_said.any() ? QStringLiteral("; ") + g_said.why() : QString();
    if (closed.value(0).isNull() || closed.value(1) != doorman)
        return failed(figure, run.engine,
                      QStringLiteral("visit %1 of visitor %2 is still open after its exit%3").arg(visitId).arg(visitor).arg(said));
    if (!raw.firstRow(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = %1").arg(visitor)).value(0).isNull())
        return failed(figure, run.engine,
                      QStringLiteral("badge %1 is still given to visitor %2 after the exit%3").arg(badge).arg(visitor).arg(said));
    return 0;
}

// The engine alone doing what a check-in and an exit of `visitorOf(round)`
// write, each followed by the reads of the screens after it, five rounds;
// the visits it made are deleted after each round, untimed, so that the kept
// desk does not grow with the runs. No desk writes meanwhile: the newest
// visit is the round's own.
void rawRounds(RawEngine &raw, const std::function<int(int)> &visitorOf, qint64 badges, std::vector<double> &rawIn,
               std::vector<double> &rawOut)
{
    for (int r = 0; r < 5; ++r) {
        const int visitor = visitorOf(r);
        const QString now = QStringLiteral("2026-12-12 10:00:%1").arg(10 + r);
        const QStringList ins = {QStringLiteral("UPDATE dbVISITANTE SET CRACHA = %1, DATA_ALTERADO = '%2', ID_ALTERADO = 1 "
                                                "WHERE ID_VISITANTE = %3").arg(badges + r).arg(now).arg(visitor),
                                 QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, "
                                                "ZODAZADEFECHOU, DATA, ENTRADA, SAIDA_P) VALUES (%1, 1, 1, 1, 1, '%2', '%2', '%2')")
                                     .arg(visitor).arg(now)};
        rawIn.push_back(raw.timed(ins + rawScreens(visitor)));
        const QStringList outs = {QStringLiteral("UPDATE dbVISITA SET SAIDA = '%1', ZODAZADEFECHOU = 1 WHERE ID_VISITA = "
                                                 "(SELECT MAX(ID_VISITA) FROM dbVISITA)").arg(now),
                                  QStringLiteral("UPDATE dbVISITANTE SET CRACHA = NULL WHERE ID_VISITANTE = %1").arg(visitor)};
        rawOut.push_back(raw.timed(outs + rawScreens(visitor)));
        raw.run({QStringLiteral("DELETE FROM dbVISITA WHERE ID_VISITA = (SELECT MAX(ID_VISITA) FROM dbVISITA)")});
    }
}

// 100 check-ins and exits of visitors of a few visits each, outside: a
// visitor the desk was made with inside keeps his badge after the exit of
// another visit of his.
int road(const Run &run, std::vector<double> &in, std::vector<double> &out, int visitors)
{
    TFrmPrincipal *w = run.w;
    RawEngine &raw = *run.raw;
    run.watch->setRead(QStringLiteral("road"));
    // The exit closes the visit selected in the list on view: the visitor's own "Visitas".
    w->PageControl1->setCurrentIndex(0);
    QCoreApplication::processEvents();
    // Badge numbers of this run alone: the kept desk remembers earlier runs.
    const qint64 badges = 1000000 + QDateTime::currentSecsSinceEpoch() % 100000 * 1000;
    qint64 lastVisit = raw.firstRow(QStringLiteral("SELECT MAX(ID_VISITA) FROM dbVISITA")).value(0).toLongLong();
    for (int r = 0, candidate = 0; r < 100; ++r) {
        int visitor = 0;
        do {
            visitor = 1 + (1000 + 7919 * candidate++) % visitors;
        } while (visitor == benchFrequentVisitor() ||
                 raw.firstRow(QStringLiteral("SELECT COUNT(*) FROM dbVISITA WHERE ID_VISITANTE = %1 AND SAIDA IS NULL")
                                  .arg(visitor))
                         .value(0) != QLatin1String("0"));
        const QString badge = QString::number(badges + r);
        if (!DM->dbFILTRO->locate(QStringLiteral("ID_VISITANTE"), visitor))
            return failed(QStringLiteral("checkin"), run.engine, QStringLiteral("visitor %1 not found").arg(visitor));
        zui::guard([w] { w->Timer2Timer(); });
        double ms = 0;
        qint64 visit = 0;
        if (checkIn(run, QStringLiteral("checkin"), visitor, badge, lastVisit, visit, ms) != 0)
            return 1;
        in.push_back(ms);
        lastVisit = visit;
        if (checkOut(run, QStringLiteral("checkout"), visitor, visit, badge, 30000, ms) != 0)
            return 1;
        out.push_back(ms);
    }
    return 0;
}

// The visitor of kFrequentVisits visits: his selection at the console and
// his check-in (mode "frequent_checkin"), or the exit of the visit that
// check-in opened ("frequent_checkout", the next process), each against the
// engine alone doing the same writes and reads on him. Each action is
// bounded by frequentBoundSeconds(): one that takes longer ends the process.
int frequent(const Run &run, bool checkingIn, int visitors, int visits)
{
    TFrmPrincipal *w = run.w;
    RawEngine &raw = *run.raw;
    const int visitor = benchFrequentVisitor();
    const long bound = frequentBoundSeconds();
    const QString figure = checkingIn ? QStringLiteral("frequent_checkin") : QStringLiteral("frequent_checkout");
    const qint64 count =
        raw.firstRow(QStringLiteral("SELECT COUNT(*) FROM dbVISITA WHERE ID_VISITANTE = %1").arg(visitor)).value(0).toLongLong();
    if (count < benchFrequentVisits(visitors, visits))
        return failed(figure, run.engine,
                      QStringLiteral("visitor %1 has %2 visits, not %3: the kept desk was made without him")
                          .arg(visitor).arg(count).arg(benchFrequentVisits(visitors, visits)));
    const QStringList open = raw.firstRow(QStringLiteral("SELECT ID_VISITA FROM dbVISITA WHERE ID_VISITANTE = %1 AND "
                                                         "SAIDA IS NULL ORDER BY ID_VISITA DESC LIMIT 1").arg(visitor));
    if (checkingIn && !open.isEmpty())
        return failed(figure, run.engine, QStringLiteral("visitor %1 is still inside (visit %2)").arg(visitor).arg(open.value(0)));
    if (!checkingIn && open.isEmpty())
        return failed(figure, run.engine,
                      QStringLiteral("visitor %1 has no open visit to close: his check-in did not happen").arg(visitor));
    w->PageControl1->setCurrentIndex(0);
    QCoreApplication::processEvents();

    // The doorman picks him in the visitor grid; the console follows him.
    run.watch->setRead(QStringLiteral("frequent_select"), bound);
    if (!DM->dbFILTRO->locate(QStringLiteral("ID_VISITANTE"), visitor))
        return failed(figure, run.engine, QStringLiteral("visitor %1 not found").arg(visitor));
    g_said.clear();
    QElapsedTimer t;
    t.start();
    zui::guard([w] { w->Timer2Timer(); });
    QCoreApplication::processEvents();
    const double select = msSince(t);
    if (g_said.any())
        return failed(QStringLiteral("frequent_select"), run.engine, g_said.why());
    if (!QTest::qWaitFor([w] { return consoleSettled(w); }, int(bound * 1000)))
        return failed(QStringLiteral("frequent_select"), run.engine,
                      QStringLiteral("the console did not follow visitor %1").arg(visitor));
    const QString visitsPage = rawScreens(visitor).value(1);
    const QString visitorRow = QStringLiteral("SELECT * FROM dbVISITANTE WHERE ID_VISITANTE = %1").arg(visitor);

    run.watch->setRead(figure, bound);
    double ms = 0;
    std::vector<double> rawIn, rawOut;
    // Badge numbers of this run alone, apart from the road's.
    const qint64 badges = 3000000 + QDateTime::currentSecsSinceEpoch() % 100000 * 1000;
    if (checkingIn) {
        raw.timed({visitsPage, visitorRow});
        std::vector<double> rawSelect;
        for (int r = 0; r < 5; ++r)
            rawSelect.push_back(raw.timed({visitsPage, visitorRow}));
        line(QStringLiteral("frequent_select"), run.engine, select, median(rawSelect), "ms");
        lineAlone(QStringLiteral("frequent_visits"), run.engine, double(count), "visits");
        const QString badge = QString::number(badges);
        const qint64 lastVisit = raw.firstRow(QStringLiteral("SELECT MAX(ID_VISITA) FROM dbVISITA")).value(0).toLongLong();
        qint64 visit = 0;
        if (checkIn(run, figure, visitor, badge, lastVisit, visit, ms) != 0)
            return 1;
        const double rss = residentMiB();
        run.watch->setRead(figure);
        rawRounds(raw, [visitor](int) { return visitor; }, badges + 1, rawIn, rawOut);
        // The rounds took his badge back: he is inside, as the desk left him, for the exit's process.
        raw.run({QStringLiteral("UPDATE dbVISITANTE SET CRACHA = %1 WHERE ID_VISITANTE = %2").arg(badge).arg(visitor)});
        line(figure, run.engine, ms, median(rawIn), "ms");
        lineAlone(QStringLiteral("rss_after_") + figure, run.engine, rss, "MB");
        return 0;
    }
    const QString badge =
        raw.firstRow(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = %1").arg(visitor)).value(0);
    if (checkOut(run, figure, visitor, open.value(0).toLongLong(), badge, int(bound * 1000), ms) != 0)
        return 1;
    const double rss = residentMiB();
    run.watch->setRead(figure);
    rawRounds(raw, [visitor](int) { return visitor; }, badges + 1, rawIn, rawOut);
    line(figure, run.engine, ms, median(rawOut), "ms");
    lineAlone(QStringLiteral("rss_after_") + figure, run.engine, rss, "MB");
    return 0;
}

// An earlier run ended in the middle of the frequent visitor's visit (its
// exit failed or was given up) leaves him inside: his visits closed and his
// badge taken back through the engine alone, before the desk starts.
void frequentOutside(RawEngine &raw)
{
    const QString visitor = QString::number(benchFrequentVisitor());
    const QStringList open =
        raw.firstRow(QStringLiteral("SELECT COUNT(*) FROM dbVISITA WHERE ID_VISITANTE = %1 AND SAIDA IS NULL").arg(visitor));
    if (open.value(0).toLongLong() == 0)
        return;
    std::fprintf(stderr, "visitor %s left inside by an earlier run: %s visits closed by the engine alone\n",
                 qPrintable(visitor), qPrintable(open.value(0)));
    raw.run({QStringLiteral("UPDATE dbVISITA SET SAIDA = ENTRADA, ZODAZADEFECHOU = 1 WHERE ID_VISITANTE = %1 AND "
                            "SAIDA IS NULL").arg(visitor),
             QStringLiteral("UPDATE dbVISITANTE SET CRACHA = NULL WHERE ID_VISITANTE = %1").arg(visitor)});
}

// One size of one engine, in this process: `mode` is "road" (start, login,
// search, badge check, check-ins and exits), "frequent_checkin" and
// "frequent_checkout" (the frequent visitor's), "start" (the start alone, for
// the growth figures) or one group of reads ("lists", "report_visits",
// "report_destinations", "report_visitors").
int measure(const QString &engine, int visitors, int visits, const QString &mode, const QString &cacheRoot)
{
    std::fprintf(stderr, "%s %s: %d visitors, %d visits (made or reused in %s)\n", qPrintable(engine), qPrintable(mode),
                 visitors, visits, qPrintable(cacheRoot));
    MemoryWatch watch(engine, memoryLimitMiB());
    QElapsedTimer made;
    made.start();
    auto desk = keptBenchDesk(engine, visitors, visits, cacheRoot);
    std::fprintf(stderr, "desk ready in %.1f s\n", msSince(made) / 1000);
    const bool isRoad = mode == QLatin1String("road"), startOnly = mode == QLatin1String("start");
    const QString suffix = startOnly ? QStringLiteral("_%1").arg(visits) : QString();

    RawEngine raw(*desk, false);
    // Warms the page cache for both sides alike, then the engine alone.
    raw.connect();
    raw.run(rawScreens(1));
    raw.disconnect();
    const double rssBare = residentMiB();
    QElapsedTimer t;
    t.start();
    raw.connect();
    raw.run(rawScreens(1));
    const double rawStart = msSince(t);
    const double rawRss = residentMiB();
    if (mode == QLatin1String("frequent_checkin"))
        frequentOutside(raw);

    // The registers are older than 30 days: the doorman goes on without updating them.
    // A report's size, asked before its preview, is what the doorman chose to build.
    zui::setMessageHook([](const zui::MessageRecord &m) {
        if (m.text.startsWith(QStringLiteral("O relatório terá ")))
            return int(zui::MbYes);
        g_said.texts << m.text;
        return int(zui::MbNo);
    });
    TDMAdo::setProgramFolder(desk->folder);
    t.start();
    g_said.clear();
    program::createAll();
    TFrmPrincipal *w = FrmPrincipal;
    w->show();
    QCoreApplication::processEvents();
    const double start = msSince(t);
    const double rssStart = residentMiB();
    if (g_said.any())
        return failed(QStringLiteral("start") + suffix, engine, g_said.why());
    zui::setErrorDroppedHook([w] {
        ++g_said.dropped;
        // Called while the handler's error is being handled: its text is still at hand.
        if (const std::exception_ptr error = std::current_exception()) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                g_said.texts << QStringLiteral("(dropped) ") + QString::fromUtf8(e.what());
            } catch (...) {
            }
        }
        w->ApplicationEvents1Exception();
    });
    if (isRoad || startOnly) {
        line(QStringLiteral("start") + suffix, engine, start, rawStart, "ms");
        line(QStringLiteral("rss_start") + suffix, engine, rssStart, rawRss, "MB");
    }
    if (startOnly) {
        program::destroyAll();
        return 0;
    }

    // The login, up to the console following its first visitor and visit.
    watch.setRead(QStringLiteral("login"));
    w->DBLookupComboBox1->setCurrentIndex(0);
    w->Edit1->setText(QStringLiteral("ZUVEDEDU"));
    w->Edit2->setText(QStringLiteral("7095"));
    g_said.clear();
    t.start();
    w->suiButton8->click();
    const bool settled = QTest::qWaitFor([w] { return consoleSettled(w); }, 600000);
    const double login = msSince(t);
    if (LoggedDoormanId.isEmpty() || g_said.any() || !settled)
        return failed(QStringLiteral("login"), engine,
                      LoggedDoormanId.isEmpty() ? QStringLiteral("no doorman logged in: ") + g_said.why()
                      : g_said.any()            ? g_said.why()
                                                : QStringLiteral("the console did not follow its first visitor in 10 minutes"));
    const double rawLogin =
        raw.timed(QStringList{QStringLiteral("SELECT * FROM dbZODAZADE WHERE LOGIN = 'ZUVEDEDU'")} + rawScreens(1));
    if (isRoad)
        line(QStringLiteral("login"), engine, login, rawLogin, "ms");

    const Run run{engine, desk.get(), &raw, &watch, w};
    // A preview is let run this long before the bench ends its walk.
    const double budgetMs = 10000;
    int rc = 0;
    if (mode == QLatin1String("lists"))
        rc = readLists(run);
    else if (mode == QLatin1String("report_visits"))
        rc = readVisitReport(run, false, budgetMs);
    else if (mode == QLatin1String("report_destinations"))
        rc = readVisitReport(run, true, budgetMs);
    else if (mode == QLatin1String("report_visitors"))
        rc = readVisitorsAndMinutes(run, budgetMs);
    else if (mode.startsWith(QLatin1String("frequent_")))
        rc = frequent(run, mode == QLatin1String("frequent_checkin"), visitors, visits);
    if (!isRoad) {
        program::destroyAll();
        return rc;
    }

    // One keyword filter, up to the grid showing it.
    watch.setRead(QStringLiteral("search"));
    std::vector<double> search, rawSearch, badge, rawBadge;
    for (int r = 0; r < 5; ++r) {
        const QString key = QStringLiteral("K%1").arg(1 + 7919 * (r + 1) % visitors);
        g_said.clear();
        t.start();
        w->Edit12->setText(key);
        zui::guard([w] { w->Edit12KeyPress(QChar(13)); });
        QCoreApplication::processEvents();
        search.push_back(msSince(t));
        if (g_said.any() || DM->dbFILTRO->recordCount() != 1)
            return failed(QStringLiteral("search"), engine,
                          g_said.any() ? g_said.why()
                                       : QStringLiteral("the search for %1 shows %2 visitors, not 1")
                                             .arg(key)
                                             .arg(DM->dbFILTRO->recordCount()));
        rawSearch.push_back(raw.timed({kVisitors + QStringLiteral("WHERE PALAVRA = '%1' ORDER BY NOME").arg(key) + kPage}));
        const QString number = QString::number(900000 + r);
        t.start();
        w->Edit11->setText(number);
        badge.push_back(msSince(t));
        rawBadge.push_back(raw.timed({QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE CRACHA = %1").arg(number)}));
    }
    w->Edit11->clear();
    zui::guard([w] { w->suiButton1Click(); });
    QCoreApplication::processEvents();

    std::vector<double> in, out, rawIn, rawOut;
    if (road(run, in, out, visitors) != 0)
        return 1;
    const double rssAfter = residentMiB();
    const qint64 badges = 2000000 + QDateTime::currentSecsSinceEpoch() % 100000 * 1000;
    rawRounds(raw, [visitors](int r) { return 1 + (5000 + 7919 * r) % visitors; }, badges + 500, rawIn, rawOut);
    line(QStringLiteral("rss_after_100_checkins"), engine, rssAfter, rawRss, "MB");
    line(QStringLiteral("checkin"), engine, median(in), median(rawIn), "ms");
    line(QStringLiteral("checkout"), engine, median(out), median(rawOut), "ms");
    line(QStringLiteral("search"), engine, median(search), median(rawSearch), "ms");
    line(QStringLiteral("badge_check"), engine, median(badge), median(rawBadge), "ms");
    std::fprintf(stderr, "bare process %.1f MB\n", rssBare);
    program::destroyAll();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString cacheRoot =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bench-data")));
    if (args.value(1) == QLatin1String("--one"))
        return measure(args.value(2), args.value(3).toInt(), args.value(4).toInt(), args.value(5), cacheRoot);

    const QString which = args.value(1, QStringLiteral("both"));
    const int visitors = args.value(2, QStringLiteral("200000")).toInt();
    const int visits = args.value(3, QStringLiteral("1000000")).toInt();
    const int small = args.value(4, QStringLiteral("250000")).toInt();
    QStringList engines = {QStringLiteral("sqlite"), QStringLiteral("postgresql")};
    if (which != QLatin1String("both"))
        engines = {which};
    QDir().mkpath(cacheRoot);
    std::printf("figure engine desk_value raw_value unit ratio\n");
    std::fflush(stdout);
    QStringList failures;
    for (const QString &engine : engines) {
        QMap<QString, double> figures;
        const std::pair<int, QString> runs[] = {{visits, QStringLiteral("road")},
                                                {visits, QStringLiteral("frequent_checkin")},
                                                {visits, QStringLiteral("frequent_checkout")},
                                                {visits, QStringLiteral("lists")},
                                                {visits, QStringLiteral("report_visits")},
                                                {visits, QStringLiteral("report_destinations")},
                                                {visits, QStringLiteral("report_visitors")},
                                                {small, QStringLiteral("start")}};
        for (const auto &[size, mode] : runs) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--one"), engine, QString::number(visitors), QString::number(size), mode});
            child.waitForFinished(-1);
            const QByteArray output = child.readAllStandardOutput();
            std::fwrite(output.constData(), 1, std::size_t(output.size()), stdout);
            std::fflush(stdout);
            for (const QByteArray &l : output.split('\n')) {
                const QList<QByteArray> parts = l.split(' ');
                if (parts.size() == 6)
                    figures.insert(QString::fromUtf8(parts[0]), parts[2].toDouble());
            }
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
                failures << QStringLiteral("%1 %2 at %3 visits").arg(engine, mode).arg(size);
                // A process ended by the memory watch left its cluster running.
                stopKeptBenchCluster(engine, visitors, size, cacheRoot);
            }
            // A desk that could not be made would only be made again, and fail again, by the next run.
            if (!keptBenchDeskReady(engine, visitors, size, cacheRoot)) {
                std::printf("FAILED desk %s: the desk of %d visits could not be made\n", qPrintable(engine), size);
                break;
            }
        }
        // How start and memory grow with the history: the large desk against the small one.
        for (const char *f : {"start", "rss_start"}) {
            const double big = figures.value(QString::fromLatin1(f)), little = figures.value(QStringLiteral("%1_%2").arg(QLatin1String(f)).arg(small));
            std::printf("%s_growth %s %.1f %.1f ratio %.2f\n", f, qPrintable(engine), big, little, little > 0 ? big / little : 0.0);
        }
        std::fflush(stdout);
    }
    if (!failures.isEmpty()) {
        std::fprintf(stderr, "bench_scale failed: %s\n", qPrintable(failures.join(QStringLiteral(", "))));
        return 1;
    }
    return 0;
}
