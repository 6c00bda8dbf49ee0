// The check-in as a doorman sees it on an X display: the forecast panel over
// the window with a badge typed, then the lists with the entry photos of the
// visit just saved, and a visitor's visits with a stay of more than a day.
// scripts/visit-screenshots.sh runs it under Xvfb and takes
// each picture of the whole screen when this program says it is ready.
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "platform/video/cameraview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>


namespace {

// A closed visit of the first visitor that lasted 25 h 10 min, from yesterday
// morning to this morning.
QString longStay()
{
    const QDateTime entry(QDate::currentDate().addDays(-1), QTime(7, 0));
    const QString form = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA,"
                          " ENTRADA, SAIDA, TEMPO_V) VALUES (1, 1, 1, 1, 1, '%1', '%1', '%2', '1899-12-31 01:10:00');")
        .arg(entry.toString(form), entry.addSecs(25 * 3600 + 600).toString(form));
}

} // namespace

int visitScene(const QString &out)
{
    QTemporaryDir photos;
    ConsoleSite site(QStringLiteral("sqlite"),
                     sampleVisitors() +
                         QStringLiteral("INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL) VALUES ('APTO 202', 'SRA. LIMA');"
                                        "UPDATE dbVISITANTE SET DATA_ALTERADO = CURRENT_TIMESTAMP, AP_VISITA = '1, 2';") +
                             longStay(),
                     true,
                     cardCamerasSettings(photos.path()));
    if (!site.startCameras())
        return 3;
    TFrmPrincipal *w = FrmPrincipal;
    if (!QTest::qWaitFor([w] { return w->Panel5->isVisible(); }, 3000))
        return 3;
    QTest::keyClick(w, Qt::Key_E, Qt::ControlModifier);
    QTest::mouseClick(w->Button4, Qt::LeftButton);
    QTest::keyClicks(w->Edit11, QStringLiteral("42"));
    if (!pictureTaken(out, QStringLiteral("visit-forecast-panel")))
        return 4;
    QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
    // A second visitor's entry, then the first visit picked in "Visitantes no local".
    DM->dbFILTRO->next();
    QTest::qWait(400);
    QTest::keyClick(w, Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
    w->PageControl1->setCurrentIndex(1);
    QTest::qWait(400);
    // The saved visit is already the current one: the doorman picks the other
    // visit in the list, and its photos load.
    DM->dbNOLOCAL->first();
    if (!pictureTaken(out, QStringLiteral("visit-lists-photos")))
        return 4;
    // The first visitor's visits, his stay of a day and more among them.
    DM->dbFILTRO->first();
    w->PageControl1->setCurrentIndex(0);
    QTest::qWait(600);
    if (!pictureTaken(out, QStringLiteral("visit-long-stay")))
        return 4;
    return 0;
}
