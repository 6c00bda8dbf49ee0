// The desk at gatehouse scale: the real start-up and the console road over a
// large desk, against the engine alone doing the least work the same screen
// needs (the keys and the rows on screen). One figure a line:
//
//   figure engine desk_value raw_value unit ratio
//
//   bench_scale [sqlite|postgresql|both] [visitors=200000] [visits=1000000] [small_visits=250000]
//
// The generated desks are kept under build/bench-data and reused by the next
// run. Each size runs in a process of its own, so that one run's memory does
// not weigh on the next one's figures.
#include "benchdesk.h"

#include "console/principal.h"
#include "data/ado.h"
#include "data/dms.h"
#include "app/program.h"
#include "data/designtexts.h"
#include "data/sharedstate.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <sqlite3.h>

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

void line(const char *figure, const QString &engine, double desk, double raw, const char *unit)
{
    std::printf("%s %s %.1f %.1f %s %.2f\n", figure, qPrintable(engine), desk, raw, unit, raw > 0 ? desk / raw : 0.0);
    std::fflush(stdout);
}

// One size of one engine, in this process.
int measure(const QString &engine, int visitors, int visits, bool road, const QString &cacheRoot)
{
    std::fprintf(stderr, "%s: %d visitors, %d visits (made or reused in %s)\n", qPrintable(engine), visitors, visits,
                 qPrintable(cacheRoot));
    auto desk = keptBenchDesk(engine, visitors, visits, cacheRoot);
    const QString suffix = road ? QString() : QStringLiteral("_%1").arg(visits);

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

    // The registers are older than 30 days: the doorman goes on without updating them.
    zui::setMessageHook([](const zui::MessageRecord &) { return int(zui::MbNo); });
    TDMAdo::setProgramFolder(desk->folder);
    t.start();
    program::createAll();
    TFrmPrincipal *w = FrmPrincipal;
    w->show();
    QCoreApplication::processEvents();
    const double start = msSince(t);
    const double rssStart = residentMiB();
    line(qPrintable(QStringLiteral("start") + suffix), engine, start, rawStart, "ms");
    line(qPrintable(QStringLiteral("rss_start") + suffix), engine, rssStart, rawRss, "MB");
    if (!road) {
        program::destroyAll();
        return 0;
    }

    w->DBLookupComboBox1->setCurrentIndex(0);
    w->Edit1->setText(QStringLiteral("ZUVEDEDU"));
    w->Edit2->setText(QStringLiteral("7095"));
    w->suiButton8Click();
    // The exit closes the visit selected in the visitor's own list.
    w->PageControl1->setCurrentIndex(0);
    QTest::qWait(300);

    // One keyword filter, up to the grid showing it.
    std::vector<double> search, rawSearch, badge, rawBadge;
    for (int r = 0; r < 5; ++r) {
        const QString key = QStringLiteral("K%1").arg(1 + 7919 * (r + 1) % visitors);
        t.start();
        w->Edit12->setText(key);
        w->Edit12KeyPress(QChar(13));
        QCoreApplication::processEvents();
        search.push_back(msSince(t));
        rawSearch.push_back(raw.timed({kVisitors + QStringLiteral("WHERE PALAVRA = '%1' ORDER BY NOME").arg(key) + kPage}));
        const QString number = QString::number(900000 + r);
        t.start();
        w->Edit11->setText(number);
        badge.push_back(msSince(t));
        rawBadge.push_back(raw.timed({QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE CRACHA = %1").arg(number)}));
    }
    w->Edit11->clear();
    w->suiButton1Click();
    QCoreApplication::processEvents();

    // Badge numbers of this run alone: the kept desk remembers earlier runs.
    const qint64 badges = 1000000 + QDateTime::currentSecsSinceEpoch() % 100000 * 1000;
    std::vector<double> in, out, rawIn, rawOut;
    for (int r = 0; r < 100; ++r) {
        const int visitor = 1 + (1000 + 7919 * r) % visitors;
        if (!DM->dbFILTRO->locate(QStringLiteral("ID_VISITANTE"), visitor)) {
            std::fprintf(stderr, "visitor %d not found\n", visitor);
            return 1;
        }
        w->Timer2Timer();
        w->suiButton9Click();
        w->Edit11->setText(QString::number(badges + r));
        t.start();
        w->Button6Click();
        QCoreApplication::processEvents();
        in.push_back(msSince(t));
        if (w->Panel6->isVisible()) {
            std::fprintf(stderr, "the check-in did not end\n");
            return 1;
        }
        w->Timer2Timer();
        w->tVISITASTimer();
        t.start();
        w->suiButton10Click();
        QCoreApplication::processEvents();
        out.push_back(msSince(t));
    }
    const double rssAfter = residentMiB();
    for (int r = 0; r < 5; ++r) {
        const int other = 1 + (5000 + 7919 * r) % visitors;
        const QString now = QStringLiteral("2026-12-12 10:00:%1").arg(10 + r);
        QStringList ins = {QStringLiteral("UPDATE dbVISITANTE SET CRACHA = %1, DATA_ALTERADO = '%2', ID_ALTERADO = 1 "
                                          "WHERE ID_VISITANTE = %3").arg(badges + 500 + r).arg(now).arg(other),
                           QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, "
                                          "ZODAZADEFECHOU, DATA, ENTRADA, SAIDA_P) VALUES (%1, 1, 1, 1, 1, '%2', '%2', '%2')")
                               .arg(other).arg(now)};
        rawIn.push_back(raw.timed(ins + rawScreens(other)));
        QStringList outs = {QStringLiteral("UPDATE dbVISITA SET SAIDA = '%1', ZODAZADEFECHOU = 1 WHERE ID_VISITA = "
                                           "(SELECT MAX(ID_VISITA) FROM dbVISITA)").arg(now),
                            QStringLiteral("UPDATE dbVISITANTE SET CRACHA = NULL WHERE ID_VISITANTE = %1").arg(other)};
        rawOut.push_back(raw.timed(outs + rawScreens(other)));
    }
    line("rss_after_100_checkins", engine, rssAfter, rawRss, "MB");
    line("checkin", engine, median(in), median(rawIn), "ms");
    line("checkout", engine, median(out), median(rawOut), "ms");
    line("search", engine, median(search), median(rawSearch), "ms");
    line("badge_check", engine, median(badge), median(rawBadge), "ms");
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
        return measure(args.value(2), args.value(3).toInt(), args.value(4).toInt(), args.value(5) == QLatin1String("road"),
                       cacheRoot);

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
    for (const QString &engine : engines) {
        QMap<QString, double> figures;
        for (const auto &[size, road] : {std::pair{visits, true}, std::pair{small, false}}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--one"), engine, QString::number(visitors), QString::number(size),
                         road ? QStringLiteral("road") : QStringLiteral("start")});
            child.waitForFinished(-1);
            const QByteArray output = child.readAllStandardOutput();
            std::fwrite(output.constData(), 1, std::size_t(output.size()), stdout);
            for (const QByteArray &l : output.split('\n')) {
                const QList<QByteArray> parts = l.split(' ');
                if (parts.size() == 6)
                    figures.insert(QString::fromUtf8(parts[0]), parts[2].toDouble());
            }
            if (child.exitCode() != 0)
                std::fprintf(stderr, "%s at %d visits failed\n", qPrintable(engine), size);
        }
        // How start and memory grow with the history: the large desk against the small one.
        for (const char *f : {"start", "rss_start"}) {
            const double big = figures.value(QString::fromLatin1(f)), little = figures.value(QStringLiteral("%1_%2").arg(QLatin1String(f)).arg(small));
            std::printf("%s_growth %s %.1f %.1f ratio %.2f\n", f, qPrintable(engine), big, little, little > 0 ? big / little : 0.0);
        }
        std::fflush(stdout);
    }
    return 0;
}
