// A check-in and a check-out at the console over a large desk, four synthetic
// webcams running, against the raw engine doing the same writes and reads.
// Times "Confirmar Previsão" and the exit button, each up to the lists
// refreshed (the four shots of the after-save rule included), and prints the
// ratios to the raw engine.
//
//   bench_visits [sqlite|postgresql] [visitors=200000] [visits=1000000] [rounds=5]
#include "webcams.h"
#include "benchdesk.h"

#include "console/principal.h"
#include "data/ado.h"
#include "data/dms.h"
#include "data/designtexts.h"
#include "app/program.h"
#include "data/sharedstate.h"
#include "platform/db/moment.h"
#include "platform/ui/messagebox.h"
#include "platform/video/cameraview.h"
#include "platform/video/synthetic.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// Takes the vector by value, so sorting leaves the caller's samples in round order. For an even
// count it returns the upper middle element: sorted {3, 5, 8, 9} gives v[2] = 8.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The visit list for one visitor, as the raw engine replays it. It is built from the first two
// lines of the shared design text, a WHERE on that visitor, and newest entry first.
QString visitsOf(int visitor)
{
    const QStringList &v = designtext::visitas;
    return v[0] + QLatin1Char('\n') + v[1] + QStringLiteral("\nWHERE dbVISITA.ID_VISITANTE = ") +
           QString::number(visitor) + QStringLiteral("\nORDER BY dbVISITA.ENTRADA DESC");
}

// Joins the design text's lines and removes every semicolon, so the raw engine runs it as one
// statement.
QString nolocal()
{
    return designtext::nolocal.join(QLatin1Char('\n')).remove(QLatin1Char(';'));
}

} // namespace

// Drives the real console over a generated desk. It times the check-in and check-out handlers,
// then replays comparable statements through the engine library for a baseline.
int main(int argc, char *argv[])
{
    // Offscreen rendering and synthetic cameras are set in the environment before QApplication is
    // built, so the platform plugin and anything started later find them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZELMORA_SYNTHETIC_CAMERAS", "1");
    qputenv("ZELMORA_SYNTHETIC_WEBCAMS", "4");
    QApplication app(argc, argv);
    const QString engine = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("sqlite");
    // Arguments are positional, so visits can only be given after visitors. std::atoi yields 0 for
    // text that is not a number.
    const int visitors = argc > 2 ? std::atoi(argv[2]) : 200000;
    const int visits = argc > 3 ? std::atoi(argv[3]) : 1000000;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
    std::printf("%s: generating %d visitors and %d visits...\n", qPrintable(engine), visitors, visits);
    std::fflush(stdout);
    // A fresh desk in its own folder each run, built without the frequent visitor, unlike the kept
    // desks.
    auto desk = makeBenchDesk(engine, visitors, visits);

    // The settings update below reads four entries of this list, so without them the bench exits
    // with 1.
    const QStringList positions = fourWebcamsAt25();
    if (positions.isEmpty())
        return 1;
    {
        // The camera positions go straight into the desk's settings database before the program is
        // created, so the console starts with all four cameras switched on. The sqlite return
        // codes are not checked.
        sqlite3 *cfg = nullptr;
        sqlite3_open(QDir(desk->folder).filePath("ZELMORA_ZODAZADE.db").toUtf8().constData(), &cfg);
        const QByteArray sql = QStringLiteral("UPDATE dbCFG SET DISPOSITIVO = 0, CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %1,"
                                              " CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %2, CAM3_ATIVO = 1, CAM3_DISPOSITIVO = %3,"
                                              " CAM4_ATIVO = 1, CAM4_DISPOSITIVO = %4 WHERE ID_CFG = 1;")
                                   .arg(positions[0], positions[1], positions[2], positions[3])
                                   .toUtf8();
        sqlite3_exec(cfg, sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(cfg);
    }

    // The registers are older than 30 days: the doorman goes on without updating them.
    zui::setMessageHook([](const zui::MessageRecord &) { return int(zui::MbNo); });
    // The folder is set before createAll, so the program is created over this desk and not
    // another.
    TDMAdo::setProgramFolder(desk->folder);
    QElapsedTimer startup;
    startup.start();
    program::createAll();
    TFrmPrincipal *w = FrmPrincipal;
    w->show();
    std::printf("program start over the desk: %.0f ms\n", double(startup.nsecsElapsed()) / 1e6);
    // Fills the first combo entry and the two edits, then calls the button handler directly
    // instead of clicking it.
    w->DBLookupComboBox1->setCurrentIndex(0);
    w->Edit1->setText(QStringLiteral("ZUVEDEDU"));
    w->Edit2->setText(QStringLiteral("7095"));
    w->suiButton8Click();
    // The exit closes the visit selected in the visitor's own list.
    w->PageControl1->setCurrentIndex(0);
    // Waits up to ten seconds for every CameraActive entry to read "S", then one second more. Each
    // timed check-in takes four shots, so timing must not start while a camera is still coming up.
    if (!QTest::qWaitFor([] { return std::all_of(CameraActive.begin(), CameraActive.end(),
                                                 [](const QString &f) { return f == QLatin1String("S"); }); },
                         10000)) {
        std::fprintf(stderr, "the four cameras did not start\n");
        return 1;
    }
    QTest::qWait(1000);

    std::vector<double> inMs, outMs, rawInMs, rawOutMs;
    // Taken once, before the rounds, so a run that crosses midnight still replays dbULTIMAS with
    // the first day's bounds.
    const QString today = zdb::currentDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    for (int r = 0; r < rounds; ++r) {
        // Binds as ((7919 * r) % visitors) + 1000. With 200000 visitors, rounds 0, 1 and 2 pick
        // 1000, 8919 and 16838.
        const int visitor = 1000 + 7919 * r % visitors;
        // Selects the row in dbFILTRO, then runs the Timer2 handler and button 9 as untimed steps
        // before the check-in. Edit11 gets a different number each round (500000 + r).
        DM->dbFILTRO->locate(QStringLiteral("ID_VISITANTE"), visitor);
        w->Timer2Timer();
        w->suiButton9Click();
        w->Edit11->setText(QString::number(500000 + r));
        QElapsedTimer t;
        t.start();
        // Only the button handler is inside the timer. A Panel6 still visible afterwards means the
        // check-in did not end, and the bench stops with 1.
        w->Button6Click();
        inMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (w->Panel6->isVisible()) {
            std::fprintf(stderr, "the check-in did not end\n");
            return 1;
        }
        // These waits let the event loop run between the timed calls, so queued work from one step
        // is not counted in the next.
        QTest::qWait(200);
        t.start();
        w->suiButton10Click();
        outMs.push_back(double(t.nsecsElapsed()) / 1e6);
        QTest::qWait(200);
    }
    // Where a refresh goes: each requery alone, and the four shots alone.
    std::printf("breakdown:");
    // Runs once after the rounds. It is printed for reading only and feeds none of the medians.
    for (zdb::DataSet *ds : std::initializer_list<zdb::DataSet *>{DM->dbVISITAS, DM->dbVISITANTE, DM->dbNOLOCAL,
                                                                   DM->dbULTIMAS, DM->dbFILTRO, DM->dbVISITA}) {
        QElapsedTimer one;
        one.start();
        ds->requery();
        std::printf(" %s %.1f ms (%d rows);", qPrintable(ds->objectName()), double(one.nsecsElapsed()) / 1e6,
                    ds->recordCount());
    }
    QElapsedTimer shots;
    shots.start();
    w->VisitShots();
    std::printf(" four shots %.1f ms\n", double(shots.nsecsElapsed()) / 1e6);
    // The raw replay works on the same desk through the engine's own library, after all console
    // rounds are done.
    RawEngine raw(*desk);
    // The raw engine afterwards: its writes come from another connection, and
    // a table of the desk reads itself whole again after a write it did not make.
    for (int r = 0; r < rounds; ++r) {
        const int visitor = 1000 + 7919 * r % visitors;
        // One above the console's visitor, so the raw writes touch another row. Round 0 writes to
        // 1001, round 1 to 8920.
        const int other = visitor + 1;
        const QString now = zdb::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString visitantes = QStringLiteral("SELECT * FROM dbVISITANTE ORDER BY ID_VISITANTE");
        const QString filtro = designtext::filtro.join(QLatin1Char('\n'));
        // The raw check-in sets the badge, inserts an open visit and then repeats the reads a
        // refresh makes. Those reads are his visits, all visitors, the no-local list, dbULTIMAS
        // and the filter. dbULTIMAS has :Inicial and :Final spelled out as literal bounds for
        // today.
        rawInMs.push_back(raw.timed(
            {QStringLiteral("UPDATE dbVISITANTE SET CRACHA = %1, DATA_ALTERADO = '%2', ID_ALTERADO = 1 WHERE ID_VISITANTE = %3")
                 .arg(600000 + r)
                 .arg(now)
                 .arg(other),
             QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA,"
                            " ENTRADA, SAIDA_P) VALUES (%1, 1, 1, 1, 1, '%2', '%2', '%2')")
                 .arg(other)
                 .arg(now),
             visitsOf(other), visitantes, nolocal(),
             DM->dbULTIMAS->sqlText()
                 .replace(QStringLiteral(":Inicial"), QLatin1Char('\'') + today + QStringLiteral(" 00:00:00'"))
                 .replace(QStringLiteral(":Final"), QLatin1Char('\'') + today + QStringLiteral(" 23:59:59'")),
             filtro}));
        // The raw check-out closes the visit with the highest ID_VISITA, which is the one just
        // inserted. It clears the badge, then rereads the filter, his visits, the no-local list
        // and the whole dbVISITA table in id order.
        rawOutMs.push_back(raw.timed(
            {QStringLiteral("UPDATE dbVISITA SET SAIDA = '%1', ZODAZADEFECHOU = 1, TEMPO_V = '1899-12-30 00:00:01'"
                            " WHERE ID_VISITA = (SELECT MAX(ID_VISITA) FROM dbVISITA)")
                 .arg(now),
             QStringLiteral("UPDATE dbVISITANTE SET CRACHA = NULL, DATA_ALTERADO = '%1', ID_ALTERADO = 1 WHERE ID_VISITANTE = %2")
                 .arg(now)
                 .arg(other),
             filtro, visitsOf(other), nolocal(), QStringLiteral("SELECT * FROM dbVISITA ORDER BY ID_VISITA")}));
    }
    // Medians keep one slow round from moving the result. A ratio above 1 means the console took
    // longer than the raw engine. An empty vector is not guarded, so at least one round is needed.
    const double in = median(inMs), out = median(outMs), rin = median(rawInMs), rout = median(rawOutMs);
    std::printf("check-in  (Confirmar Previsão to lists refreshed, 4 shots): median %7.1f ms  raw engine %7.1f ms  ratio %.2f\n",
                in, rin, in / rin);
    std::printf("check-out (exit button to lists refreshed, 4 shots):        median %7.1f ms  raw engine %7.1f ms  ratio %.2f\n",
                out, rout, out / rout);
    std::printf("rounds: %d; check-ins (ms):", rounds);
    for (double v : inMs)
        std::printf(" %.1f", v);
    std::printf("; check-outs (ms):");
    for (double v : outMs)
        std::printf(" %.1f", v);
    std::printf("\n");
    // The desk's unique_ptr goes out of scope after this. For PostgreSQL, the BenchDesk destructor
    // then stops the cluster.
    program::destroyAll();
    return 0;
}
