// The desk at gatehouse scale: the real start-up, the console road and every
// read of the desk over a large desk, against the engine alone doing the
// least work the same screen needs (the keys and the rows on screen) or
// reading the same statement. One figure a line:
//
//   figure engine desk_value raw_value unit ratio
//
// ("-" where the engine alone has nothing to compare with). "login" runs from
// the click to the console following its first visitor and visit, and so
// holds the first periods of the list-switch timer and of the list's own
// (200 and 500 ms) the console waits by design; "login_console" up to the
// console uncovered and its events handled; "login_frozen" and
// "place_frozen", and every "frozen_" figure of the handlers' group, are the
// longest the window answered no event while the doorman's action ran. One
// line
//
//   FAILED figure engine: why
//
// for a read that failed or was given up, an exit that left its visit open
// or its badge given, a check-in that did not write its visit, or a handler
// that kept the window from answering for more than a second; any of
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
#include "minutes/memorando.h"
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

// The longest a handler may keep the window from answering.
constexpr double kMostFrozenMs = 1000;

// The longest time the window's thread handled no event while a drive ran:
// how late a timer due every few milliseconds came, at worst.
class FreezeWatch {
public:
    FreezeWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_timer.start();
    }
    // Called as soon as the drive returns: a handler still under way counts up to here.
    double stop()
    {
        tick();
        m_timer.stop();
        return m_longest;
    }

private:
    void tick()
    {
        m_longest = std::max(m_longest, msSince(m_since));
        m_since.start();
    }
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_longest = 0;
};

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
            qint64 &visit, double &ms, double *ctrlEMs = nullptr)
{
    TFrmPrincipal *w = run.w;
    RawEngine &raw = *run.raw;
    const QString doorman = LoggedDoormanId;
    g_said.clear();
    run.watch->setStep(QStringLiteral("Ctrl+E"));
    QElapsedTimer forecast;
    forecast.start();
    zui::guard([w] { w->suiButton9Click(); });
    QCoreApplication::processEvents();
    if (ctrlEMs)
        *ctrlEMs = msSince(forecast);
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
// list on view ("Visitas", the visitor's own, or "Últimas Visitas") and
// presses Ctrl+S once the console has made it the current visit (waited for
// up to `waitMs`); `ms` is the time of Ctrl+S. Checked through the engine
// alone: the visit closed by the logged doorman and the badge taken back.
int checkOut(const Run &run, const QString &figure, int visitor, qint64 visit, const QString &badge, int waitMs,
             double &ms, bool fromPeriodList = false)
{
    TFrmPrincipal *w = run.w;
    RawEngine &raw = *run.raw;
    const QString doorman = LoggedDoormanId;
    const QString listName = fromPeriodList ? QStringLiteral("\"Últimas Visitas\"") : QStringLiteral("\"Visitas\"");
    zdb::Query *list = fromPeriodList ? DM->dbULTIMAS : DM->dbVISITAS;
    run.watch->setStep(QStringLiteral("the visit selected in ") + listName);
    zui::guard([w] { w->Timer2Timer(); });
    const QString visitId = QString::number(visit);
    if (!list->locate(QStringLiteral("ID_VISITA"), visit))
        return failed(figure, run.engine, QStringLiteral("visit %1 is not in the list %2 on view").arg(visitId, listName));
    zui::guard([w, fromPeriodList] { fromPeriodList ? w->tULTIMASTimer() : w->tVISITASTimer(); });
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

// Every handler a doorman meets after the login, driven as he drives it, at
// the console, the register window and the minutes: how long the window
// answered no event while it ran, one figure a handler ("frozen_" and its
// name); one over a second fails. The lists' periods are one year here; the
// every-year lists and the reports have their own groups.
int handlers(const Run &run, int visitors)
{
    TFrmPrincipal *w = run.w;
    RawEngine &raw = *run.raw;
    int rc = 0;
    const auto frozenLine = [&](const QString &figure, double ms) {
        lineAlone(figure, run.engine, ms, "ms");
        if (ms > kMostFrozenMs)
            rc |= failed(figure, run.engine, QStringLiteral("the window answered nothing for %1 ms").arg(ms, 0, 'f', 0));
    };
    const auto frozen = [&](const QString &name, const std::function<void()> &drive) {
        const QString figure = QStringLiteral("frozen_") + name;
        run.watch->setRead(figure);
        g_said.clear();
        FreezeWatch freeze;
        freeze.start();
        zui::guard(drive);
        QCoreApplication::processEvents();
        const double ms = freeze.stop();
        if (g_said.any()) {
            rc |= failed(figure, run.engine, g_said.why());
            return false;
        }
        frozenLine(figure, ms);
        return true;
    };
    const auto search = [&](const QString &name, QLineEdit *box, const QString &text) {
        frozen(name, [box, text] {
            box->setText(text);
            QTest::keyClick(box, Qt::Key_Return);
        });
        lineAlone(QStringLiteral("frozen_%1_rows").arg(name), run.engine, double(DM->dbFILTRO->recordCount()), "rows");
    };
    // The searches: a keyword, names found by few and by every visitor, every
    // visitor's R.G. and CPF, the badges, and every visitor again.
    search(QStringLiteral("search_keyword"), w->Edit12, QStringLiteral("K%1").arg(1 + 7919 % visitors));
    search(QStringLiteral("search_name_few"), w->Edit3, QStringLiteral("NUMERO %1").arg(visitors / 3));
    search(QStringLiteral("search_name_all"), w->Edit3, QStringLiteral("VISITANTE"));
    search(QStringLiteral("search_rg_all"), w->Edit4, QStringLiteral("1"));
    search(QStringLiteral("search_cpf_all"), w->Edit5, QStringLiteral("123"));
    search(QStringLiteral("search_badge"), w->Edit6, QStringLiteral("9"));
    frozen(QStringLiteral("search_cleared"), [w] { w->suiButton1->click(); });

    // The lists' pages, from the period's (on view after the login) to the
    // visitor's own and back, and the period over one year.
    const auto tab = [&](const QString &name, int page) {
        frozen(name, [w, page] { w->PageControl1->setCurrentIndex(page); });
    };
    tab(QStringLiteral("tab_visitas"), 0);
    tab(QStringLiteral("tab_nolocal"), 1);
    tab(QStringLiteral("tab_ultimas_today"), 2);
    w->RadioGroup1Entrada->setChecked(true);
    setPeriod(kOneYear, w->DateTimePicker1, w->DateTimePicker2, w->DateTimePicker3, w->DateTimePicker4);
    frozen(QStringLiteral("period_one_year"), [w] { w->suiButton2->click(); });
    tab(QStringLiteral("tab_visitas_again"), 0);

    // The doorman picks a visitor in the grid and the console follows him,
    // the register window's boxes with it (a save there moves the grid to
    // its last row); `name` names the figure of the wait, when it is one.
    const auto pick = [&](const QString &name, int visitor) {
        const QString figure = name.isEmpty() ? QStringLiteral("pick") : name;
        if (!DM->dbFILTRO->locate(QStringLiteral("ID_VISITANTE"), visitor)) {
            rc |= failed(QStringLiteral("frozen_") + figure, run.engine, QStringLiteral("visitor %1 not found").arg(visitor));
            return false;
        }
        bool followed = false;
        const auto follow = [&] {
            followed = QTest::qWaitFor(
                [&] {
                    return consoleSettled(w) && DM->dbVISITANTE->state() == zdb::DataSetState::Browse &&
                           DM->dbVISITANTE->fieldByName(QStringLiteral("ID_VISITANTE"))->asInteger() == visitor;
                },
                60000);
        };
        if (name.isEmpty())
            follow();
        else
            frozen(name, follow);
        if (!followed)
            rc |= failed(QStringLiteral("frozen_") + figure, run.engine,
                         QStringLiteral("the console did not follow visitor %1").arg(visitor));
        return followed;
    };

    // A visitor picked in the grid, then his check-in and exit.
    int visitor = 0;
    for (int candidate = 0;; ++candidate) {
        visitor = 1 + (2000 + 7919 * candidate) % visitors;
        if (visitor != benchFrequentVisitor() &&
            raw.firstRow(QStringLiteral("SELECT COUNT(*) FROM dbVISITA WHERE ID_VISITANTE = %1 AND SAIDA IS NULL").arg(visitor))
                    .value(0) == QLatin1String("0"))
            break;
    }
    if (!pick(QStringLiteral("select_visitor"), visitor))
        return rc;
    const qint64 lastVisit = raw.firstRow(QStringLiteral("SELECT MAX(ID_VISITA) FROM dbVISITA")).value(0).toLongLong();
    const QString badge = QString::number(4000000 + QDateTime::currentSecsSinceEpoch() % 100000 * 1000);
    qint64 visit = 0;
    double ctrlE = 0, confirm = 0, exit = 0;
    run.watch->setRead(QStringLiteral("frozen_checkin"));
    if (checkIn(run, QStringLiteral("frozen_checkin"), visitor, badge, lastVisit, visit, confirm, &ctrlE) != 0)
        return 1;
    frozenLine(QStringLiteral("frozen_checkin_ctrl_e"), ctrlE);
    frozenLine(QStringLiteral("frozen_checkin_confirm"), confirm);
    run.watch->setRead(QStringLiteral("frozen_checkout"));
    if (checkOut(run, QStringLiteral("frozen_checkout"), visitor, visit, badge, 30000, exit) != 0)
        return 1;
    frozenLine(QStringLiteral("frozen_checkout"), exit);

    // The register window on that visitor: opened, a box of his changed and
    // saved, a new visitor saved, the window closed. What the bench writes
    // is given back through the engine alone, so that the kept desk stays
    // as it was made.
    TFrmCadastro *c = FrmCadastro;
    const auto post = [c] { QTest::mouseClick(c->DBNavigator1->button(zui::NavButton::Post), Qt::LeftButton); };
    const auto writtenAs = [&](const QString &figure, int who, const QString &column, const QString &text) {
        if (raw.firstRow(QStringLiteral("SELECT %1 FROM dbVISITANTE WHERE ID_VISITANTE = %2").arg(column).arg(who)).value(0) != text)
            rc |= failed(QStringLiteral("frozen_") + figure, run.engine,
                         QStringLiteral("%1 of visitor %2 was not saved as \"%3\"").arg(column).arg(who).arg(text));
    };
    const auto saveBox = [&](const QString &figure, int who, zui::DBEdit *box, const QString &column, const QString &text) {
        box->selectAll();
        QTest::keyClicks(box, text);
        if (frozen(figure, post))
            writtenAs(figure, who, column, text);
    };
    const QString street = QStringLiteral("RUA %1").arg(QDateTime::currentSecsSinceEpoch() % 1000);
    frozen(QStringLiteral("register_open"), [w] { QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier); });
    if (c->DBEdit17->text() != QString::number(visitor))
        return failed(QStringLiteral("frozen_register_open"), run.engine,
                      QStringLiteral("the register window shows visitor %1, not %2").arg(c->DBEdit17->text()).arg(visitor));
    saveBox(QStringLiteral("register_save_visitor"), visitor, c->DBEdit24, QStringLiteral("ENDERECO"), street);
    QTest::mouseClick(c->DBNavigator1->button(zui::NavButton::Insert), Qt::LeftButton);
    QTest::keyClicks(c->DBEdit18, QStringLiteral("VISITANTE NOVO DO BANCO"));
    c->DBLookupComboBox1->setCurrentIndex(0);
    emit c->DBLookupComboBox1->activated(0);
    if (frozen(QStringLiteral("register_save_new_visitor"), post) &&
        raw.firstRow(QStringLiteral("SELECT COUNT(*) FROM dbVISITANTE WHERE NOME = 'VISITANTE NOVO DO BANCO'")).value(0) !=
            QLatin1String("1"))
        rc |= failed(QStringLiteral("frozen_register_save_new_visitor"), run.engine,
                     QStringLiteral("the new visitor was not saved"));
    frozen(QStringLiteral("register_close"), [c] { c->close(); });
    raw.run({QStringLiteral("DELETE FROM dbVISITANTE WHERE NOME = 'VISITANTE NOVO DO BANCO'"),
             QStringLiteral("UPDATE dbVISITANTE SET ENDERECO = NULL WHERE ID_VISITANTE = %1").arg(visitor)});

    // Every other page of the register window from the console's menu, the
    // administrator's lock opened once.
    const struct {
        const char *name;
        QAction *entry;
    } pages[] = {{"register_agenda", w->CadastrarAgenda1},     {"register_local", w->CadastrarLocal1},
                 {"register_destino", w->CadastrarDestinodoVisitante1}, {"register_status", w->CadastrarStatusdoVisitante1},
                 {"register_zodazades", w->CadastrarZodazades1}, {"register_senhas", w->CadastrarSenhasdeAdministrador1},
                 {"register_relatorio", w->Relatrio1},          {"register_configuracao", w->Configurao1}};
    for (const auto &page : pages) {
        frozen(QLatin1String(page.name), [&page] { page.entry->trigger(); });
        if (c->Panel1->isVisible()) {
            c->Edit3->setText(QStringLiteral("ZUVEDEDU"));
            c->Edit4->setText(QStringLiteral("7095"));
            frozen(QStringLiteral("register_unlock"), [c] { c->suiButton1->click(); });
        }
    }
    // The report page's visitor picker: a first letter every visitor's name
    // holds, a whole name pasted, the boxes emptied.
    w->Relatrio1->trigger();
    c->PageControl2->setCurrentIndex(0);
    frozen(QStringLiteral("report_picker_letter"), [c] { QTest::keyClick(c->Edit1, Qt::Key_V); });
    lineAlone(QStringLiteral("frozen_report_picker_letter_rows"), run.engine, double(DM->dbVISITANTE_R->recordCount()), "rows");
    frozen(QStringLiteral("report_picker_name"),
           [c, visitors] { c->Edit1->setText(QStringLiteral("VISITANTE NUMERO %1").arg(visitors / 3)); });
    frozen(QStringLiteral("report_picker_cleared"), [c] { c->suiButton2->click(); });
    c->close();

    // The frequent visitor picked in the grid, then his boxes changed and
    // saved in the register window while the console lists his visits; his
    // name shows in every row of them.
    const int frequentVisitor = benchFrequentVisitor();
    if (!pick(QStringLiteral("select_frequent_visitor"), frequentVisitor))
        return rc;
    lineAlone(QStringLiteral("frozen_select_frequent_visitor_visits"), run.engine, double(DM->dbVISITAS->recordCount()),
              "visits");
    frozen(QStringLiteral("register_open_frequent_visitor"), [w] { QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier); });
    saveBox(QStringLiteral("register_save_frequent_visitor"), frequentVisitor, c->DBEdit24, QStringLiteral("ENDERECO"), street);
    if (pick({}, frequentVisitor))
        saveBox(QStringLiteral("register_rename_frequent_visitor"), frequentVisitor, c->DBEdit18, QStringLiteral("NOME"),
                QStringLiteral("VISITANTE FREQUENTE"));
    c->close();
    raw.run({QStringLiteral("UPDATE dbVISITANTE SET NOME = 'VISITANTE NUMERO %1', ENDERECO = NULL WHERE ID_VISITANTE = %1")
                 .arg(frequentVisitor)});

    // The minutes: opened, a memorandum written and saved (taken away after
    // through the engine alone), closed; the logout and the next login.
    frozen(QStringLiteral("minutes_open"), [w] { QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier); });
    const auto minutesNav = [](zui::NavButton b) { QTest::mouseClick(FrmAta->DBNavigator1->button(b), Qt::LeftButton); };
    frozen(QStringLiteral("minutes_new"), [&] { minutesNav(zui::NavButton::Insert); });
    QTest::keyClicks(FrmAta->DBMemo1, QStringLiteral("MEMORANDO DO BANCO"));
    if (frozen(QStringLiteral("minutes_save"), [&] { minutesNav(zui::NavButton::Post); }) &&
        raw.firstRow(QStringLiteral("SELECT COUNT(*) FROM dbATA WHERE ATA = 'MEMORANDO DO BANCO'")).value(0) != QLatin1String("1"))
        rc |= failed(QStringLiteral("frozen_minutes_save"), run.engine, QStringLiteral("the memorandum was not saved"));
    frozen(QStringLiteral("minutes_close"), [] { FrmAta->close(); });
    raw.run({QStringLiteral("DELETE FROM dbATA WHERE ATA = 'MEMORANDO DO BANCO'")});
    frozen(QStringLiteral("logout"), [w] { w->Logout1->trigger(); });
    w->Edit2->setText(QStringLiteral("7095"));
    frozen(QStringLiteral("login_again"), [w] { w->suiButton8->click(); });
    return rc;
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

// A check-in and an exit of a visitor of a few visits, each after another
// desk's write (a check-in, then that visit's exit, by the engine alone),
// with "Últimas Visitas" on view over every year: the list catches up with
// both desks' writes. It must then hold as many rows as the engine finds,
// the other desk's visit among them.
int afterOtherDesk(const Run &run, int visitors)
{
    TFrmPrincipal *w = run.w;
    RawEngine &raw = *run.raw;
    run.watch->setRead(QStringLiteral("list_ultimas_every_year"));
    w->PageControl1->setCurrentIndex(2);
    w->RadioGroup1Entrada->setChecked(true);
    setPeriod(kEveryYear, w->DateTimePicker1, w->DateTimePicker2, w->DateTimePicker3, w->DateTimePicker4);
    g_said.clear();
    zui::guard([w] { w->suiButton2->click(); });
    QCoreApplication::processEvents();
    if (g_said.any() || !DM->dbULTIMAS->active())
        return failed(QStringLiteral("list_ultimas_every_year"), run.engine, g_said.why());
    const auto outside = [&](int from, int step) {
        for (int candidate = 0;; ++candidate) {
            const int v = 1 + (from + step * candidate) % visitors;
            if (v != benchFrequentVisitor() &&
                raw.firstRow(QStringLiteral("SELECT COUNT(*) FROM dbVISITA WHERE ID_VISITANTE = %1 AND SAIDA IS NULL").arg(v)).value(0) ==
                    QLatin1String("0"))
                return v;
        }
    };
    // Three rounds: the first also makes the first read of the lists not on
    // view ("Visitantes no local"), which the desk does once after its login;
    // the figures are the rounds' medians, the first round's given apart.
    const int rounds = 3;
    std::vector<double> ins, outs;
    std::vector<qint64> otherVisits;
    int visitor = 0;
    qint64 badges = 0;
    double rssIn = 0, rssOut = 0;
    for (int round = 0; round < rounds; ++round) {
        visitor = outside(3000 + 101 * round, 7919);
        const int other = outside(4000 + 103 * round, 6007);
        badges = 4000000 + QDateTime::currentSecsSinceEpoch() % 100000 * 1000 + 10 * round;
        const QString badge = QString::number(badges), otherBadge = QString::number(badges + 1);
        if (!DM->dbFILTRO->locate(QStringLiteral("ID_VISITANTE"), visitor))
            return failed(QStringLiteral("checkin_after_other_desk"), run.engine, QStringLiteral("visitor %1 not found").arg(visitor));
        zui::guard([w] { w->Timer2Timer(); });

        run.watch->setRead(QStringLiteral("checkin_after_other_desk"));
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        raw.run({QStringLiteral("UPDATE dbVISITANTE SET CRACHA = %1 WHERE ID_VISITANTE = %2").arg(otherBadge).arg(other),
                 QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA, "
                                "ENTRADA, SAIDA_P) VALUES (%1, 1, 1, 1, 1, '%2', '%2', '%2')").arg(other).arg(now)});
        const qint64 otherVisit = raw.firstRow(QStringLiteral("SELECT MAX(ID_VISITA) FROM dbVISITA")).value(0).toLongLong();
        otherVisits.push_back(otherVisit);
        double in = 0, out = 0;
        qint64 visit = 0;
        if (checkIn(run, QStringLiteral("checkin_after_other_desk"), visitor, badge, otherVisit, visit, in) != 0)
            return 1;
        rssIn = residentMiB();

        run.watch->setRead(QStringLiteral("checkout_after_other_desk"));
        raw.run({QStringLiteral("UPDATE dbVISITA SET SAIDA = '%1', ZODAZADEFECHOU = 1 WHERE ID_VISITA = %2").arg(now).arg(otherVisit),
                 QStringLiteral("UPDATE dbVISITANTE SET CRACHA = NULL WHERE ID_VISITANTE = %1").arg(other)});
        if (checkOut(run, QStringLiteral("checkout_after_other_desk"), visitor, visit, badge, 30000, out, true) != 0)
            return 1;
        rssOut = residentMiB();
        ins.push_back(in);
        outs.push_back(out);
    }

    // The list as the engine reads it: every row, the other desk's visit closed.
    run.watch->setRead(QStringLiteral("after_other_desk_checked"));
    const qint64 shown = DM->dbULTIMAS->recordCount();
    const qint64 rows = raw.firstRow(QStringLiteral("SELECT COUNT(*) FROM (%1) AS listed")
                                         .arg(withLiterals(DM->dbULTIMAS->sqlText(), kEveryYear)))
                            .value(0)
                            .toLongLong();
    if (shown != rows)
        return failed(QStringLiteral("after_other_desk"), run.engine,
                      QStringLiteral("\"Últimas Visitas\" shows %1 rows, the engine alone reads %2").arg(shown).arg(rows));
    for (const qint64 otherVisit : otherVisits)
        if (!DM->dbULTIMAS->locate(QStringLiteral("ID_VISITA"), otherVisit) ||
            DM->dbULTIMAS->fieldByName(QStringLiteral("SAIDA"))->isNull())
            return failed(QStringLiteral("after_other_desk"), run.engine,
                          QStringLiteral("\"Últimas Visitas\" does not show the other desk's visit %1 closed").arg(otherVisit));

    std::vector<double> rawIn, rawOut;
    rawRounds(raw, [visitor](int) { return visitor; }, badges + 2, rawIn, rawOut);
    for (const qint64 otherVisit : otherVisits)
        raw.run({QStringLiteral("DELETE FROM dbVISITA WHERE ID_VISITA = %1").arg(otherVisit)});
    line(QStringLiteral("checkin_after_other_desk"), run.engine, median(ins), median(rawIn), "ms");
    line(QStringLiteral("checkout_after_other_desk"), run.engine, median(outs), median(rawOut), "ms");
    line(QStringLiteral("checkin_after_other_desk_first"), run.engine, ins.front(), median(rawIn), "ms");
    line(QStringLiteral("checkout_after_other_desk_first"), run.engine, outs.front(), median(rawOut), "ms");
    lineAlone(QStringLiteral("rss_after_checkin_after_other_desk"), run.engine, rssIn, "MB");
    lineAlone(QStringLiteral("rss_after_checkout_after_other_desk"), run.engine, rssOut, "MB");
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
// the growth figures), "login" (the start and the login alone), "handlers"
// (the handlers a doorman meets, each one's frozen window), "after_other_desk"
// (a check-in and an exit after another desk's writes) or one group of reads
// ("lists", "report_visits", "report_destinations", "report_visitors").
int measure(const QString &engine, int visitors, int visits, const QString &mode, const QString &cacheRoot)
{
    std::fprintf(stderr, "%s %s: %d visitors, %d visits (made or reused in %s)\n", qPrintable(engine), qPrintable(mode),
                 visitors, visits, qPrintable(cacheRoot));
    MemoryWatch watch(engine, memoryLimitMiB());
    QElapsedTimer made;
    made.start();
    auto desk = keptBenchDesk(engine, visitors, visits, cacheRoot);
    std::fprintf(stderr, "desk ready in %.1f s\n", msSince(made) / 1000);
    const bool isRoad = mode == QLatin1String("road"), startOnly = mode == QLatin1String("start"),
               loginOnly = mode == QLatin1String("login");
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
    // The place chosen with the keyboard in the place box, then the login.
    watch.setRead(QStringLiteral("place"));
    FreezeWatch freeze;
    freeze.start();
    QTest::keyClick(w->DBLookupComboBox1, Qt::Key_Down);
    QCoreApplication::processEvents();
    const double placeFrozen = freeze.stop();
    if (w->DBLookupComboBox1->keyValue().isNull())
        return failed(QStringLiteral("place"), engine, QStringLiteral("no place chosen with the arrow key"));
    watch.setRead(QStringLiteral("login"));
    w->Edit1->setText(QStringLiteral("ZUVEDEDU"));
    w->Edit2->setText(QStringLiteral("7095"));
    g_said.clear();
    freeze.start();
    t.start();
    w->suiButton8->click();
    QCoreApplication::processEvents();
    const double toConsole = msSince(t);
    const bool uncovered = !w->suiImagePanel2->isVisible();
    const bool settled = QTest::qWaitFor([w] { return consoleSettled(w); }, 600000);
    const double login = msSince(t);
    const double loginFrozen = freeze.stop();
    if (LoggedDoormanId.isEmpty() || g_said.any() || !settled || !uncovered)
        return failed(QStringLiteral("login"), engine,
                      LoggedDoormanId.isEmpty() ? QStringLiteral("no doorman logged in: ") + g_said.why()
                      : g_said.any()            ? g_said.why()
                      : !uncovered              ? QStringLiteral("the login cover stayed on the console")
                                                : QStringLiteral("the console did not follow its first visitor in 10 minutes"));
    const double rawLogin =
        raw.timed(QStringList{QStringLiteral("SELECT * FROM dbZODAZADE WHERE LOGIN = 'ZUVEDEDU'")} + rawScreens(1));
    if (isRoad || loginOnly) {
        line(QStringLiteral("login"), engine, login, rawLogin, "ms");
        lineAlone(QStringLiteral("login_console"), engine, toConsole, "ms");
        lineAlone(QStringLiteral("login_frozen"), engine, loginFrozen, "ms");
        lineAlone(QStringLiteral("place_frozen"), engine, placeFrozen, "ms");
    }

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
    else if (mode == QLatin1String("handlers"))
        rc = handlers(run, visitors);
    else if (mode == QLatin1String("after_other_desk"))
        rc = afterOtherDesk(run, visitors);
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
                                                {visits, QStringLiteral("handlers")},
                                                {visits, QStringLiteral("lists")},
                                                {visits, QStringLiteral("after_other_desk")},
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
