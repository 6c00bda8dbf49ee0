// A desk that checks visitors in and out without end over the desk folder it
// is given, printing "IN id" once a check-in returned and "OUT id" once a
// check-out returned. tst_console_visits kills it at any moment and then
// looks at what a restarted desk finds.
#include "console/principal.h"
#include "data/ado.h"
#include "data/dms.h"
#include "app/program.h"
#include "data/sharedstate.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/statuslight.h"
#include "platform/video/cameraview.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("ZELMORA_SYNTHETIC_CAMERAS", "1");
    QApplication app(argc, argv);
    zui::setMessageHook([](const zui::MessageRecord &) { return int(zui::MbNo); });
    TDMAdo::setProgramFolder(app.arguments().value(1));
    program::createAll();
    TFrmPrincipal *w = FrmPrincipal;
    w->show();
    w->DBLookupComboBox1->setCurrentIndex(0);
    w->suiButton8Click();
    if (LoggedDoormanId.isEmpty())
        return 2;
    if (!QTest::qWaitFor([] { return CameraActive[0] == QLatin1String("S") && CameraActive[1] == QLatin1String("S"); },
                         5000))
        return 3;
    QTest::qWait(300);
    // Exits close the visit selected in the list on view: the visitor's own list.
    w->PageControl1->setCurrentIndex(0);
    const int first = 1000 + int(QDateTime::currentMSecsSinceEpoch() % 100000) * 1000;
    for (int i = 0;; ++i) {
        // Visitor 4 has no status row: the lists, which join it, never show him.
        const int visitor = std::array{1, 2, 3, 5}[std::size_t(i % 4)];
        DM->dbFILTRO->locate(QStringLiteral("ID_VISITANTE"), visitor);
        w->Timer2Timer();
        w->suiButton9Click();
        // Badge numbers no earlier run of this desk gave out.
        w->Edit11->setText(QString::number(first + i));

        w->Button6Click();
        if (w->Panel6->isVisible()) {
            std::fprintf(stderr, "panel open: led %d badge %s state %d\n", int(w->Led->lit()),
                         qPrintable(w->Edit11->text()), int(DM->dbVISITA->state()));
            return 4;
        }
        std::printf("IN %lld\n", DM->dbVISITA->fieldByName(QStringLiteral("ID_VISITA"))->asInteger());
        std::fflush(stdout);
        if (i % 2 == 1) {
            // The visit entered just now leaves again.
            const qlonglong id = DM->dbVISITAS->fieldByName(QStringLiteral("ID_VISITA"))->asInteger();
            DM->dbVISITA->locate(QStringLiteral("ID_VISITA"), id);
            w->suiButton10Click();
            std::printf("OUT %lld\n", id);
            std::fflush(stdout);
        }
        QCoreApplication::processEvents();
    }
}
