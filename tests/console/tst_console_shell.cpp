// The main window as a frame, driven as the program starts it over a test
// database: start-up state and creation steps, the cover over the work area,
// the clock timer, the hot keys, the menu and the hints.
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "minutes/memorando.h"
#include "platform/db/moment.h"
#include "platform/video/cameraview.h"
#include "registers/cadastro.h"

#include <QAbstractButton>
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
#include <QToolTip>
#include <QtTest>

// Every case builds its own site through start() and cleanup() drops it, so each case meets the
// window as the program first shows it, with the sample visitors loaded.
class TestConsoleShell : public QObject {
    Q_OBJECT
    std::unique_ptr<ConsoleSite> site;

    // SQLite unless the case names an engine; the site is kept in a member so cleanup() can end it
    // after the case, passed or failed.
    void start(const QString &engine = QStringLiteral("sqlite"))
    {
        site = std::make_unique<ConsoleSite>(engine, sampleVisitors());
        QVERIFY(ConsoleSite::showMain());
    }

private slots:
    void cleanup()
    {
        // A failed comparison leaves a case before its own reset of the clock, so the override is
        // cleared here too, or a frozen clock would reach the next case.
        zdb::setClockOverride(std::nullopt);
        site.reset();
    }

    void creationSteps_data() { testdb::engineRows(); }
    // Runs once per engine from testdb::engineRows(), since the masks and formats are set on each
    // engine's datasets.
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
        // The cover's rectangle, 1024 by 713, is the whole work area the hit points above fall in.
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
        // Each probe box must be hidden, disabled and read-only at once; any one of the three
        // failing fails the case.
        for (zui::DBEdit *probe : {w->DBEdit1, w->DBEdit2, w->DBEdit3, w->DBEdit4, w->DBEdit5})
            QVERIFY(!probe->isVisibleTo(w) && !probe->isEnabled() && probe->isReadOnly());
        // Though hidden, the first box already holds visitor 1: the search grid starts on the
        // first visitor in id order.
        QCOMPARE(w->DBEdit1->text(), QStringLiteral("1"));
        // Of the clock and list timers only the clock runs at start, ticking each second; Timer2
        // has its 200 ms interval set but waits to be started.
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 1000);
        for (QTimer *t : {w->Timer2, w->tVISITAS, w->tNOLOCAL, w->tULTIMAS})
            QVERIFY(!t->isActive());
        QCOMPARE(w->Timer2->interval(), 200);
        QCOMPARE(w->Label32->text(), QString());
        // Cells of the camera area, and the camera views filling them.
        const QPoint origin = w->Panel2->contentsRect().topLeft();
        // Panel12 starts one cell width and one cell height from the area's content origin, a cell
        // being 163 by 123, so it is the lower right cell, and Camera4 fills it exactly.
        QCOMPARE(w->Panel12->geometry(), QRect(origin + QPoint(163, 123), QSize(163, 123)));
        QCOMPARE(w->Camera4->parentWidget(), w->Panel12);
        QCOMPARE(w->Camera4->geometry(), w->Panel12->rect());
    }

    // Every hot key with its condition, sent where the keyboard focus is (the place box).
    void hotKeys_data()
    {
        // Effects are compared as an ordered list, so a row's effects must be written in the order
        // hotKeys() gathers them: buttons and camera clicks first, then the keyword box, minutes,
        // register and full-screen views.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("forecastShown");
        QTest::addColumn<bool>("exitMarked");
        QTest::addColumn<QStringList>("effects");
        const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier, shift = Qt::ShiftModifier;
        // The keypad flag matters per key: Ctrl with keypad Enter opens the register, while Ctrl
        // with keypad 1 does nothing.
        const int pad = Qt::KeypadModifier;
        auto row = [](const char *tag, int key, int mods, bool forecast, bool exit, const QStringList &effects) {
            QTest::newRow(tag) << key << mods << forecast << exit << effects;
        };
        row("F3", Qt::Key_F3, 0, false, false, {"keyword box"});
        row("Shift+F3", Qt::Key_F3, shift, false, false, {"keyword box"});
        row("Esc, forecast shown", Qt::Key_Escape, 0, true, false, {"Button13"});
        row("Ctrl+Esc, forecast shown", Qt::Key_Escape, ctrl, true, false, {"Button13"});
        row("Esc, forecast hidden", Qt::Key_Escape, 0, false, false, {});
        row("Ctrl+A", Qt::Key_A, ctrl, false, false, {"minutes"});
        row("Ctrl+Shift+A", Qt::Key_A, ctrl | shift, false, false, {"minutes"});
        row("A alone", Qt::Key_A, 0, false, false, {});
        row("Ctrl+Enter", Qt::Key_Return, ctrl, false, false, {"register 0"});
        row("Ctrl+keypad Enter", Qt::Key_Enter, ctrl | pad, false, false, {"register 0"});
        row("Ctrl+E, buttons panel hidden", Qt::Key_E, ctrl, false, false, {"suiButton9"});
        row("Ctrl+Shift+E", Qt::Key_E, ctrl | shift, false, false, {"suiButton9"});
        row("Alt+E", Qt::Key_E, alt, false, false, {});
        row("Ctrl+S, exit not marked", Qt::Key_S, ctrl, false, false, {});
        row("Ctrl+S, exit marked", Qt::Key_S, ctrl, false, true, {"suiButton10"});
        row("Ctrl+C, forecast shown", Qt::Key_C, ctrl, true, false, {"Button6"});
        row("Ctrl+C, forecast hidden", Qt::Key_C, ctrl, false, false, {});
        row("Ctrl+P, forecast shown", Qt::Key_P, ctrl, true, false, {"Button12"});
        row("Ctrl+P, forecast hidden", Qt::Key_P, ctrl, false, false, {});
        row("Alt+1", Qt::Key_1, alt, false, false, {"click 1"});
        row("Alt+4", Qt::Key_4, alt, false, false, {"click 4"});
        row("Ctrl+2", Qt::Key_2, ctrl, false, false, {"full screen 2"});
        row("Ctrl+3", Qt::Key_3, ctrl, false, false, {"full screen 3"});
        // Ctrl+Alt+1 both clicks camera 1 and enlarges it, so two effects are listed for one key.
        row("Ctrl+Alt+1", Qt::Key_1, ctrl | alt, false, false, {"click 1", "full screen 1"});
        row("Ctrl+keypad 1", Qt::Key_1, ctrl | pad, false, false, {});
        row("Alt+5", Qt::Key_5, alt, false, false, {});
    }
    void hotKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, forecastShown);
        QFETCH(bool, exitMarked);
        QFETCH(QStringList, effects);
        start();
        TFrmPrincipal *w = FrmPrincipal;
        // The panel and the exit button are set by hand to pick the branch of Esc, Ctrl+C, Ctrl+P
        // and Ctrl+S being tested, without a real check-in.
        w->Panel6->setVisible(forecastShown);
        w->suiButton10->setVisible(exitMarked);
        QStringList seen;
        // The casts give the initializer list one element type, since suiButton9 and suiButton10
        // are declared with a type of their own.
        for (QPushButton *b : {static_cast<QPushButton *>(w->suiButton9), static_cast<QPushButton *>(w->suiButton10),
                               w->Button6, w->Button12, w->Button13})
            connect(b, &QPushButton::clicked, this, [&seen, b] { seen << b->objectName(); });
        zvideo::CameraView *views[] = {w->Camera1, w->Camera2, w->Camera3, w->Camera4};
        for (int n = 0; n < 4; ++n)
            connect(views[n], &zvideo::CameraView::OnClick, this, [&seen, n] { seen << QStringLiteral("click %1").arg(n + 1); });
        // The key goes to the focused widget, as a real key press would, so the window's handling
        // must reach it from the place box.
        QWidget *focus = QApplication::focusWidget();
        QCOMPARE(focus, w->DBLookupComboBox1);
        // Before login: the menu is greyed out, the hot keys act all the same.
        QVERIFY(!w->AtaEletrnica1->isEnabled() && !w->Visitante1->isEnabled());

        // Key and modifiers are kept as int in the data table and cast back here.
        QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        if (QApplication::focusWidget() == w->Edit12)
            seen << "keyword box";
        if (FrmAta->isVisible())
            seen << "minutes";
        if (FrmCadastro->isVisible())
            seen << QStringLiteral("register %1").arg(FrmCadastro->PageControl1->currentIndex());
        for (int n = 0; n < 4; ++n)
            if (views[n]->Display_FullScreen()) {
                seen << QStringLiteral("full screen %1").arg(n + 1);
                // An enlarged view is put back after it is counted, leaving the camera area in its
                // normal layout.
                views[n]->setDisplay_FullScreen(false);
            }
        QCOMPARE(seen, effects);
        QVERIFY(site->boxes.isEmpty()); // no login was tried by the Enter in the place box
    }

    void menuBeforeAndAfterLogin()
    {
        start();
        TFrmPrincipal *w = FrmPrincipal;
        QList<QAction *> items = w->suiMainMenu1->actions();
        items += w->Cadastro1Menu->actions();
        // 13 counts the main bar's own actions plus those of the register submenu together.
        QCOMPARE(items.size(), 13);
        for (QAction *a : items) {
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
            // On view in the bar, not folded away for lack of room.
            if (w->suiMainMenu1->actions().contains(a))
                QVERIFY(w->suiMainMenu1->rect().contains(w->suiMainMenu1->actionGeometry(a)));
        }
        // Disabled before login, these items do nothing when triggered: no register window opens
        // and the main window stays.
        w->Visitante1->trigger();
        w->Sair1->trigger();
        QVERIFY(!FrmCadastro->isVisible());
        QVERIFY(w->isVisible());

        site->login();
        const QList<QPair<QAction *, int>> pages = {
            {w->Visitante1, 0}, {w->CadastrarAgenda1, 1}, {w->CadastrarLocal1, 2}, {w->CadastrarDestinodoVisitante1, 3},
            {w->CadastrarStatusdoVisitante1, 4}, {w->CadastrarZodazades1, 5}, {w->CadastrarSenhasdeAdministrador1, 6},
            {w->Relatrio1, 7}, {w->Configurao1, 8}};
        for (const auto &[item, page] : pages) {
            // The page is first set to one the item must change, 1 for the visitor item and 0 for
            // the others, so the comparison proves the item itself chose the page.
            FrmCadastro->PageControl1->setCurrentIndex(page == 0 ? 1 : 0);
            item->trigger();
            QVERIFY(FrmCadastro->isVisible());
            QCOMPARE(FrmCadastro->PageControl1->currentIndex(), page);
        }
        QVERIFY(!FrmAta->isVisible());
        w->AtaEletrnica1->trigger();
        QVERIFY(FrmAta->isVisible());
        // "Fechar" closes the main window even with the other windows open.
        w->Sair1->trigger();
        QVERIFY(!w->isVisible());
    }

    void clockShowsButtonsWhileACameraRuns()
    {
        start();
        TFrmPrincipal *w = FrmPrincipal;
        // A frozen clock lets the panel text be exact; the 2500 ms bound covers at least two
        // one-second ticks.
        zdb::setClockOverride(QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9)));
        QTRY_COMPARE_WITH_TIMEOUT(w->Panel7->text(), QStringLiteral("12/12/2026 14:05:09"), 2500);
        zdb::setClockOverride(std::nullopt);
        // Green while no camera runs; the buttons panel stays hidden.
        QCOMPARE(w->Panel2->palette().color(QPalette::Window), QColor(0x00, 0xFF, 0x00));
        QVERIFY(!w->Panel5->isVisibleTo(w));
        // One camera marked "S" is enough to show the buttons and turn the area grey.
        CameraActive = {QStringLiteral("N"), QStringLiteral("S"), QString(), QString()};
        QTRY_VERIFY_WITH_TIMEOUT(w->Panel5->isVisibleTo(w), 2500);
        QCOMPARE(w->Panel2->palette().color(QPalette::Window), QColor(0xE7, 0xE7, 0xE7));
        // Only a capital "S" counts as running: with a lower-case "s" the buttons hide again and
        // the area turns green.
        CameraActive = {QStringLiteral("N"), QStringLiteral("s"), QStringLiteral("N"), QStringLiteral("N")};
        QTRY_VERIFY_WITH_TIMEOUT(!w->Panel5->isVisibleTo(w), 2500);
        QCOMPARE(w->Panel2->palette().color(QPalette::Window), QColor(0x00, 0xFF, 0x00));
    }

    // The camera area with no camera running, as drawn: white cells (the
    // idle views show them) inside a bright green border 3 pixels wide on
    // every side, also round a cell enlarged over the whole area.
    void idleCameraAreaIsWhiteInGreen()
    {
        start();
        TFrmPrincipal *w = FrmPrincipal;
        const QColor green(0x00, 0xFF, 0x00), white(0xFF, 0xFF, 0xFF);
        QTRY_COMPARE_WITH_TIMEOUT(w->Panel2->palette().color(QPalette::Window), green, 2500);
        // No entry of CameraActive reads "S", so every view is idle before the pixels are checked.
        QCOMPARE(std::count(CameraActive.begin(), CameraActive.end(), QStringLiteral("S")), 0);
        // First pixel of the area that is not as it should be, or nothing.
        auto misdrawn = [&]() -> QString {
            const QImage area = w->Panel2->grab().toImage();
            // A grab of another size would make every pixel test meaningless, so the size is
            // reported first.
            if (area.size() != QSize(331, 251))
                return QStringLiteral("size %1 x %2").arg(area.width()).arg(area.height());
            for (int y = 1; y < area.height() - 1; ++y)
                for (int x = 1; x < area.width() - 1; ++x) { // inside the frame line
                    // fromEdge is the distance to the nearest edge: at x = 3 far from the other
                    // edges it is 3, so green; at x = 4 it is 4, so white.
                    const int fromEdge = std::min({x, y, area.width() - 1 - x, area.height() - 1 - y});
                    const QColor wanted = fromEdge <= 3 ? green : white;
                    const QColor got = area.pixelColor(x, y);
                    if (got.rgb() != wanted.rgb())
                        return QStringLiteral("%1,%2 is %3, not %4").arg(x).arg(y).arg(got.name(), wanted.name());
                }
            return QString();
        };
        QCOMPARE(misdrawn(), QString());
        // The first click enlarges cell 1 over the whole area, the second puts it back; the border
        // must hold in both layouts.
        w->Camera1Click();
        QCOMPARE(w->Panel9->geometry(), w->Panel2->contentsRect());
        QCOMPARE(misdrawn(), QString());
        w->Camera1Click();
        QCOMPARE(misdrawn(), QString());
    }

    void wheelMovesTheVisitorGrid()
    {
        start();
        site->login();
        zui::DBGrid *g = FrmPrincipal->DBGrid1;
        // The grid starts on the first visitor once logged in.
        QCOMPARE(DM->dbFILTRO->recNo(), 1);
        auto wheel = [g](int dy) {
            // The vertical angle delta carries the turn; -120 is one notch away from the user.
            QWheelEvent ev(QPointF(20, 20), g->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, dy),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(g->viewport(), &ev);
        };
        // Each wheel event moves one record whatever its size: from 1, -120 gives 2, -240 gives 3,
        // and +120 goes back to 2.
        wheel(-120);
        wheel(-240);
        QCOMPARE(DM->dbFILTRO->recNo(), 3);
        wheel(120);
        QCOMPARE(DM->dbFILTRO->recNo(), 2);
    }

    // A hint is drawn on yellow and hides after ten seconds, however long its text.
    void hintsStayTenSeconds()
    {
        start();
        TFrmPrincipal *w = FrmPrincipal;
        const QString longHint = QString(300, QLatin1Char('x')); // Qt alone would keep it 18 s
        w->suiButton1->setToolTip(longHint);
        const QPoint at = w->suiButton1->rect().center();
        // The help event is sent straight to the button, so the tip shows without waiting for the
        // hover delay.
        QHelpEvent help(QEvent::ToolTip, at, w->suiButton1->mapToGlobal(at));
        QApplication::sendEvent(w->suiButton1, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), longHint);
        QWidget *tip = nullptr;
        // The tip is found as a visible top-level widget of Qt's tip label class, the only way to
        // read its pixels.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = top;
        QVERIFY(tip);
        // Three pixels in from the left edge at mid-height lies inside the tip's background, clear
        // of the text.
        QCOMPARE(tip->grab().toImage().pixelColor(3, tip->height() / 2), QColor(0xFF, 0xFF, 0x00));
        // Still shown at nine seconds and gone within two more: the hide falls in the tenth or
        // eleventh second whatever the text length.
        QTest::qWait(9000);
        QVERIFY(QToolTip::isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 2000);
    }
    // The hints of the entry and exit buttons and of the forecast panel's buttons.
    void buttonHints()
    {
        start();
        const struct {
            const char *button;
            QString hint;
        } hints[] = {
            {"suiButton9", QStringLiteral("Marca a entrada do visitante\nTecla Rápida (CTRL + E)")},
            {"suiButton10", QStringLiteral("Marca a saída do visitante.\nTecla Rápida (CTRL + S)")},
            {"Button6", QStringLiteral("Confirma a previsão selecionada \nnos tempos acima e fecha a Janela.\n"
                                       "Tecla Rápida (CTRL + C)")},
            {"Button12", QStringLiteral("Fecha a janela marcando a entrada \ndo visitante sem previsão para a saída.\n"
                                        "Tecla Rápida (CTRL + P)")},
            {"Button13", QStringLiteral("Fechar Janela e Cancelar Entrada!\nTecla Rápida (ESC).")},
        };
        for (const auto &h : hints) {
            auto *button = FrmPrincipal->findChild<QAbstractButton *>(QString::fromLatin1(h.button));
            // A missing button fails the case with its name instead of dereferencing a null
            // pointer.
            QVERIFY2(button, h.button);
            QCOMPARE(button->toolTip(), h.hint);
        }
    }
};

// QTEST_MAIN gives the test its main(); the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestConsoleShell)
#include "tst_console_shell.moc"
