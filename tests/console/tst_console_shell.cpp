// The main window as a frame, driven as the program starts it over a test
// database: start-up state and creation steps, the cover over the work area,
// the clock timer, the hot keys, the menu and the hints.
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "minutes_reports/memorando.h"
#include "platform/video/cameraview.h"
#include "registers/cadastro.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

class TestConsoleShell : public QObject {
    Q_OBJECT
    std::unique_ptr<ConsoleSite> site;

    static void engineRows()
    {
        QTest::addColumn<QString>("engine");
        for (const QString &e : testdb::engines())
            QTest::newRow(qPrintable(e)) << e;
    }
    void start(const QString &engine = QStringLiteral("sqlite"))
    {
        site = std::make_unique<ConsoleSite>(engine, sampleVisitors());
        QVERIFY(ConsoleSite::showMain());
    }

private slots:
    void cleanup() { site.reset(); }

    void creationSteps_data() { engineRows(); }
    void creationSteps()
    {
        QFETCH(QString, engine);
        start(engine);
        TFrmPrincipal *w = FrmPrincipal;
        QCOMPARE(w->windowTitle(), QStringLiteral("Quelvaro V.1.0.0.1"));
        QCOMPARE(w->Label30->text(), QStringLiteral("Versão: 1.0"));
        QCOMPARE(PhotoFolder, QStringLiteral("FOTOS"));
        QCOMPARE(LastSelectedVisitorId, QStringLiteral("A"));
        QCOMPARE(w->Camera1->StoragePath(), PhotoFolder);
        QCOMPARE(w->CameraMaster->StoragePath(), PhotoFolder);
        QCOMPARE(w->Camera1->VideoDevice(), -1); // 99 lies beyond any device list
        // Masks and formats belong to the datasets' fields and outlive a reopening.
        DM->dbVISITANTE->close();
        DM->dbVISITANTE->open();
        QCOMPARE(DM->dbVISITANTE->fieldByName("CPF")->editMask, QStringLiteral("999.999.999-99;1;_"));
        QCOMPARE(DM->dbVISITANTE->fieldByName("FONEE2")->editMask, QStringLiteral("!\\(99\\)0000-0000;1;_"));
        QCOMPARE(DM->dbVISITANTE->fieldByName("PERIODO")->displayFormat, QStringLiteral(" HH:nn"));
        QCOMPARE(DM->dbZODAZADE->fieldByName("ADMISSÃO")->editMask, QStringLiteral("00/00/00"));
        QCOMPARE(DM->dbVISITA->fieldByName("SAIDA_P")->editMask, QStringLiteral("00/00/00 00:00:00"));
        QCOMPARE(DM->dbVISITA->fieldByName("TEMPO_V")->displayFormat, QStringLiteral(" HH:nn"));
        QCOMPARE(DM->dbVISITAS->fieldByName("TEMPO_V")->displayFormat, QStringLiteral(" HH:nn"));
        QCOMPARE(DM->dbVISITANTE_R->fieldByName("ENTRADA")->displayFormat, QStringLiteral(" HH:nn"));
    }

    void startsCoveredAndIdle()
    {
        start();
        TFrmPrincipal *w = FrmPrincipal;
        // The cover lies over the whole work area: whatever point is hit belongs to it.
        for (QPoint p : {QPoint(40, 40), QPoint(500, 300), QPoint(100, 600), QPoint(900, 700)}) {
            QWidget *hit = w->suiForm1->childAt(p);
            QVERIFY2(hit == w->suiImagePanel2 || w->suiImagePanel2->isAncestorOf(hit), qPrintable(hit->objectName()));
        }
        QCOMPARE(w->suiImagePanel2->geometry(), QRect(0, 0, 1024, 713));
        QCOMPARE(QApplication::focusWidget(), w->DBLookupComboBox1);
        QVERIFY(w->DBLookupComboBox1->keyValue().isNull());
        QVERIFY(!w->CheckBox1->isChecked());
        QCOMPARE(w->PageControl1->currentWidget(), w->TabSheet3);
        QVERIFY(!w->Panel5->isVisibleTo(w));
        QVERIFY(w->suiButton9->isVisibleTo(w->Panel5));
        QVERIFY(!w->suiButton10->isVisibleTo(w->Panel5));
        QVERIFY(!w->Panel6->isVisibleTo(w));
        QVERIFY(!w->CameraMaster->isVisibleTo(w));
        QCOMPARE(w->CameraMaster->size(), QSize(320, 240));
        for (zui::DBEdit *probe : {w->DBEdit1, w->DBEdit2, w->DBEdit3, w->DBEdit4, w->DBEdit5})
            QVERIFY(!probe->isVisibleTo(w) && !probe->isEnabled() && probe->isReadOnly());
        QCOMPARE(w->DBEdit1->text(), QStringLiteral("1"));
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 1000);
        for (QTimer *t : {w->Timer2, w->tVISITAS, w->tNOLOCAL, w->tULTIMAS})
            QVERIFY(!t->isActive());
        QCOMPARE(w->Timer2->interval(), 200);
        QCOMPARE(w->Label32->text(), QString());
        // Cells of the camera area, and the camera views filling them.
        const QPoint origin = w->Panel2->contentsRect().topLeft();
        QCOMPARE(w->Panel12->geometry(), QRect(origin + QPoint(163, 123), QSize(163, 123)));
        QCOMPARE(w->Camera4->parentWidget(), w->Panel12);
        QCOMPARE(w->Camera4->geometry(), w->Panel12->rect());
    }
};

QTEST_MAIN(TestConsoleShell)
#include "tst_console_shell.moc"
