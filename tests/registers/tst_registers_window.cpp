// The register window in the real desk, on both engines where SQL is
// involved: the lock on every page by menu, hot key and tab; administrator
// logins, logout and the login's life across closing, ended by a doorman's logout;
// a visitor typed and saved, then found at the console; the duplicate-keyword
// panel; typed texts that do not read as their column's type; the destinations picker and the check-in offering its choice;
// doormen and administrators added with passwords; delete's confirmation, a
// register row still in use that is not deleted, and a delete the disk refuses; a save and a delete that meet a lost server
// connection; the closing roads.
#include "consolesite.h"
#include "serverroad.h"
#include "gridfit.h"
#include "smalldisk.h"

#include "console/principal.h"
#include "data/dms.h"
#include "data/passwords.h"
#include "data/sharedstate.h"
#include "registers/cadastro.h"
#include "registers/passwordbox.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

namespace {

// The one refusal text used by both the window's administrator lock and the console login, so both
// failures are checked against the same words.
const QString kRefused = QStringLiteral("Digite um usuário ou senha válidos!");

TFrmCadastro *cad() { return FrmCadastro; }
// isVisibleTo rather than isVisible, so the lock panel's own state is read even while the register
// window itself is hidden after Fechar.
bool covered() { return cad()->Panel1->isVisibleTo(cad()); }

// A real mouse click on the tab's centre, so the window's tab-change handling runs as a user's
// click would run it; setCurrentIndex is a separate path.
void clickTab(int page)
{
    QTabBar *bar = cad()->PageControl1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

// Fills the lock panel's login and password boxes and clicks its button; it also works while the
// panel is hidden, which loginOutlivesClosing relies on.
void logInAdmin(const QString &login, const QString &password)
{
    cad()->Edit3->setText(login);
    cad()->Edit4->setText(password);
    QTest::mouseClick(cad()->suiButton1, Qt::LeftButton);
}

void type(QWidget *w, const QString &text)
{
    w->setFocus();
    QTest::keyClicks(w, text);
}

void nav(zui::DBNavigator *n, zui::NavButton b) { QTest::mouseClick(n->button(b), Qt::LeftButton); }

// setCurrentIndex alone does not emit activated, which Qt sends only on user interaction, so the
// signal is emitted by hand to run the window's handler that writes the chosen status.
void chooseStatus(int index)
{
    zui::DBLookupComboBox *box = cad()->DBLookupComboBox1;
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Clicks land in column 1, away from the key column at the left edge.
QPoint rowCentre(zui::DBGrid *g, int row) { return g->cellRect(row, 1).center(); }

} // namespace

// Each slot builds a fresh desk through start or ConsoleSite directly; cleanup tears it down, so
// no row, login or open window carries into the next slot.
class TestRegistersWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<SmallDisk> disk; // outlives the desk on it
    std::unique_ptr<ConsoleSite> site;

    // Builds the desk with the given engine and seed SQL, shows the console and logs in the
    // default doorman; LoggedDoormanId "1" confirms that login took before any test step.
    void start(const QString &engine, const QString &sql = {})
    {
        site = std::make_unique<ConsoleSite>(engine, sql);
        QVERIFY(ConsoleSite::showMain());
        site->login();
        QVERIFY(LoggedDoormanId == QLatin1String("1"));
    }

private slots:
    // The desk goes before the disk it may sit on: machineRefusedDelete keeps its database files
    // on that disk.
    void cleanup()
    {
        site.reset();
        disk.reset();
    }

    void lockOnEveryPage_data();
    void lockOnEveryPage();
    void adminLogin_data();
    void adminLogin();
    void loginOutlivesClosing_data() { testdb::engineRows(); }
    void loginOutlivesClosing();
    void doormanLogoutLocksAgain_data();
    void doormanLogoutLocksAgain();
    void navigatorHints();
    void visitorSavedAndFoundAtConsole_data() { testdb::engineRows(); }
    void visitorSavedAndFoundAtConsole();
    void duplicateKeywordPanel_data() { testdb::engineRows(); }
    void duplicateKeywordPanel();
    void typedTextOnVisitorPage_data();
    void typedTextOnVisitorPage();
    void phoneOutsideItsMask_data();
    void phoneOutsideItsMask();
    void typedTextOnAgendaPage_data() { testdb::engineRows(); }
    void typedTextOnAgendaPage();
    void pickerWritesDestinationsForCheckIn_data() { testdb::engineRows(); }
    void pickerWritesDestinationsForCheckIn();
    void doormanAddedLogsInAtConsole_data() { testdb::engineRows(); }
    void doormanAddedLogsInAtConsole();
    void administratorAddedOpensLock_data();
    void administratorAddedOpensLock();
    void typedPasswordSavedOnLeavingRow_data();
    void typedPasswordSavedOnLeavingRow();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void machineRefusedDelete_data();
    void machineRefusedDelete();
    void rowInUseIsNotDeleted_data();
    void rowInUseIsNotDeleted();
    void lostConnection_data();
    void lostConnection();
    void commitAnswerLost_data();
    void commitAnswerLost();
    void visitorNavigatorAfterClick();
    void boxesFollowTheSelectionAfterASave_data();
    void boxesFollowTheSelectionAfterASave();
    void closingRoads();
    void gridsShowWhole_data() { testdb::engineRows(); }
    void gridsShowWhole();
};

// Two rows per page, by menu and by tab, with pages 2 to 8 expected locked; plus one Ctrl+Enter
// row, which opens page 0 and so is expected free.
void TestRegistersWindow::lockOnEveryPage_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("locked");
    const char *names[] = {"Visitante", "Agenda", "Local", "Destino", "Status", "Zodazade", "Senha", "Relatório",
                           "Configuração"};
    for (int page = 0; page < 9; ++page) {
        const bool locked = page >= 2;
        QTest::addRow("menu %s", names[page]) << "menu" << page << locked;
        QTest::addRow("tab %s", names[page]) << "tab" << page << locked;
    }
    QTest::newRow("hot key Ctrl+Enter") << "hotkey" << 0 << false;
}

void TestRegistersWindow::lockOnEveryPage()
{
    QFETCH(QString, how);
    QFETCH(int, page);
    QFETCH(bool, locked);
    start(QStringLiteral("sqlite"));
    // Start from the opposite state, so that the change itself must move the lock.
    ConsoleSite::registerMenuItem(locked ? 1 : 8)->trigger();
    // The first trigger also opens the register window, so every way of choosing a page is tested
    // on a window that is already shown.
    QVERIFY(cad()->isVisible());
    QCOMPARE(covered(), !locked);
    // Menu and tab name the page themselves; the hot key always goes to page 0, as the data row's
    // page says.
    if (how == QLatin1String("menu"))
        ConsoleSite::registerMenuItem(page)->trigger();
    else if (how == QLatin1String("tab"))
        clickTab(page);
    else
        QTest::keyClick(FrmPrincipal, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(cad()->PageControl1->currentIndex(), page);
    QCOMPARE(covered(), locked);
    if (locked) {
        // The panel lies under the tab row: the tabs stay clickable.
        QVERIFY(cad()->Panel1->geometry().top() >=
                cad()->PageControl1->geometry().top() + cad()->PageControl1->tabBar()->height());
        // QTRY: focus reaches the login box only after events are processed, not at the moment the
        // page changes.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(cad()->Edit3));
    }
}

// Login matching ignores case but must be exact: % and _ are SQL LIKE wildcards and must not match
// anything. The stored-form hash typed as a password must not open either, so only the password
// itself opens.
void TestRegistersWindow::adminLogin_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<bool>("opens");
    for (const QString &e : testdb::engines()) {
        const QByteArray n = e.toLatin1();
        QTest::addRow("%s: exact", n.data()) << e << "ZUVEDEDU" << "7095" << false << true;
        QTest::addRow("%s: other case, by Enter", n.data()) << e << "zuvededu" << "7095" << true << true;
        QTest::addRow("%s: wildcards", n.data()) << e << "%" << "%" << false << false;
        QTest::addRow("%s: wildcard password", n.data()) << e << "ZUVEDEDU" << "%" << true << false;
        QTest::addRow("%s: wildcard login", n.data()) << e << "ZUVE%" << "7095" << false << false;
        QTest::addRow("%s: one-character wildcard", n.data()) << e << "ZUVEDED_" << "7095" << false << false;
        QTest::addRow("%s: wrong password", n.data()) << e << "ZUVEDEDU" << "7096" << false << false;
        QTest::addRow("%s: no password", n.data()) << e << "ZUVEDEDU" << "" << false << false;
        QTest::addRow("%s: hash as password", n.data())
            << e << "ZUVEDEDU"
            << "$argon2id$v=19$m=65536,t=2,p=1$SNuTknaoqqCAL4QIzGBWMA$TT4KfNMpVXkyoZ2gQ/ZtqcuTh+0+DTqdqOfrWN6ZnV0"
            << false << false;
    }
}

void TestRegistersWindow::adminLogin()
{
    QFETCH(QString, engine);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(bool, byEnter);
    QFETCH(bool, opens);
    start(engine);
    // Configurao1 opens a locked page, so the test starts under the panel.
    FrmPrincipal->Configurao1->trigger();
    QVERIFY(covered());
    cad()->Edit3->setText(login);
    // Enter in the login box does nothing.
    QTest::keyClick(cad()->Edit3, Qt::Key_Return);
    QVERIFY(site->boxes.isEmpty());
    QVERIFY(covered());
    cad()->Edit4->setText(password);
    if (byEnter)
        QTest::keyClick(cad()->Edit4, Qt::Key_Return);
    else
        QTest::mouseClick(cad()->suiButton1, Qt::LeftButton);
    // On a refusal one Ok box appears; both boxes keep what was typed, and the flag stays empty
    // rather than becoming "N", because nobody has logged in yet.
    if (!opens) {
        QCOMPARE(site->boxes.size(), 1);
        QCOMPARE(site->boxes[0].text, kRefused);
        QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
        QCOMPARE(site->boxes[0].buttons, int(zui::MbOk));
        QVERIFY(covered());
        QCOMPARE(cad()->Edit3->text(), login);
        QCOMPARE(cad()->Edit4->text(), password);
        QCOMPARE(AdminLoggedFlag, QString());
        QVERIFY(cad()->Panel20->text().isEmpty());
        QVERIFY(!cad()->suiButton3->isVisibleTo(cad()));
        return;
    }
    // On success no box appears, the password box empties while the login stays, the flag becomes
    // "S", the banner names the administrator and the logout button shows.
    QVERIFY(site->boxes.isEmpty());
    QVERIFY(!covered());
    QCOMPARE(cad()->Edit3->text(), login);
    QCOMPARE(cad()->Edit4->text(), QString());
    QCOMPARE(AdminLoggedFlag, QStringLiteral("S"));
    QCOMPARE(cad()->Panel20->text(), QStringLiteral("ZUVEDEDU Você esta logado!"));
    QVERIFY(cad()->suiButton3->isVisibleTo(cad()));
}

// The administrator's login lives in shared state, not in the window: closing with Button12 and
// reopening on another locked page finds it still open.
void TestRegistersWindow::loginOutlivesClosing()
{
    QFETCH(QString, engine);
    start(engine);
    FrmPrincipal->CadastrarZodazades1->trigger();
    logInAdmin(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095"));
    QVERIFY(!covered());

    QTest::mouseClick(cad()->Button12, Qt::LeftButton);
    QVERIFY(!cad()->isVisible());
    FrmPrincipal->Configurao1->trigger();
    QVERIFY(!covered());
    // Page 6 is a second locked page, so the login also holds across a change of page within the
    // window.
    clickTab(6);
    QVERIFY(!covered());

    // Logout: the page on view locks at once; the button stays.
    QTest::mouseClick(cad()->suiButton3, Qt::LeftButton);
    // Logout sets "N", which differs from the empty flag of a desk where nobody has logged in;
    // lockCovers treats both the same.
    QCOMPARE(AdminLoggedFlag, QStringLiteral("N"));
    QVERIFY(cad()->Panel20->text().isEmpty());
    QVERIFY(covered());
    QVERIFY(cad()->suiButton3->isVisibleTo(cad()));
    clickTab(1);
    QVERIFY(!covered());
    // On a free page a logout changes nothing visible until a locked page is chosen.
    logInAdmin(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095")); // panel hidden: the boxes still work
    // The login taken while the panel was hidden did reach the shared flag.
    QCOMPARE(AdminLoggedFlag, QStringLiteral("S"));
    QTest::mouseClick(cad()->suiButton3, Qt::LeftButton);
    QVERIFY(!covered());
    clickTab(3);
    QVERIFY(covered());
}

// Per engine, five roads: the window left open, reopened by menu on two pages, or reopened by
// Ctrl+Enter followed by a tab click.
void TestRegistersWindow::doormanLogoutLocksAgain_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("road"); // how the next doorman reaches the register window
    QTest::addColumn<int>("page");
    for (const QString &e : testdb::engines()) {
        // The window left open on the doormen page while the doorman logs out.
        QTest::addRow("%s: left open on Zodazade", qPrintable(e)) << e << "open" << 5;
        // Closed, then opened again by the next doorman from the menu.
        QTest::addRow("%s: menu Senha", qPrintable(e)) << e << "menu" << 6;
        QTest::addRow("%s: menu Configuração", qPrintable(e)) << e << "menu" << 8;
        // Closed, Ctrl+Enter opens the visitor page, then a tab is chosen.
        QTest::addRow("%s: Ctrl+Enter, tab Zodazade", qPrintable(e)) << e << "hotkey" << 5;
        QTest::addRow("%s: Ctrl+Enter, tab Senha", qPrintable(e)) << e << "hotkey" << 6;
    }
}

// The administrator's unlock was given to the doorman on duty: his logout at
// the console locks the window again for whoever logs in next.
void TestRegistersWindow::doormanLogoutLocksAgain()
{
    QFETCH(QString, engine);
    QFETCH(QString, road);
    QFETCH(int, page);
    start(engine);
    // Opens the window on the road's page and unlocks it there, so the later lock can be seen on
    // that same page.
    ConsoleSite::registerMenuItem(page)->trigger();
    logInAdmin(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095"));
    QVERIFY(!covered());
    QCOMPARE(cad()->Panel20->text(), QStringLiteral("ZUVEDEDU Você esta logado!"));
    // All roads but "open" close the window before the console logout, so the lock must come back
    // on the next opening.
    if (road != QLatin1String("open"))
        QTest::mouseClick(cad()->Button12, Qt::LeftButton);

    // The console logout clears the login box and also ends the administrator's unlock in the
    // shared flag.
    FrmPrincipal->Logout1->trigger();
    QVERIFY(FrmPrincipal->Edit2->text().isEmpty());
    // Only "not S" is required here: either "N" or an empty flag locks.
    QVERIFY(AdminLoggedFlag != QLatin1String("S"));
    QVERIFY(cad()->Panel20->text().isEmpty());
    if (road == QLatin1String("open")) {
        // Covered at once, on the page left on view, before anybody logs in.
        QVERIFY(cad()->isVisible());
        QVERIFY(covered());
        // The lock also disables the page widget under the panel, not only covering it.
        QVERIFY(!cad()->PageControl1->widget(page)->isEnabled());
    }

    // The next login is again doorman id 1, so the relock cannot depend on a change of doorman.
    site->login(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095"));
    QCOMPARE(LoggedDoormanId, QStringLiteral("1"));
    if (road == QLatin1String("menu")) {
        ConsoleSite::registerMenuItem(page)->trigger();
    } else if (road == QLatin1String("hotkey")) {
        QTest::keyClick(FrmPrincipal, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(cad()->isVisible());
        QCOMPARE(cad()->PageControl1->currentIndex(), 0);
        clickTab(page);
    }
    QCOMPARE(cad()->PageControl1->currentIndex(), page);
    QVERIFY(covered());
    QVERIFY(!cad()->PageControl1->widget(page)->isEnabled());

    // The administrator's login opens it again.
    logInAdmin(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095"));
    QVERIFY(!covered());
    QVERIFY(cad()->PageControl1->widget(page)->isEnabled());
}

// Every one of the seven navigators must show the ten tooltips in NavButton order; if kNavButtons
// ever differs from ten, the list comparison fails.
void TestRegistersWindow::navigatorHints()
{
    start(QStringLiteral("sqlite"));
    const QStringList hints = {QStringLiteral("Primeiro Registro"),
                               QStringLiteral("Anterior Registro"),
                               QStringLiteral("Próximo Registro"),
                               QStringLiteral("Último Registro"),
                               QStringLiteral("Inserir Registro"),
                               QStringLiteral("Deletar Registro (Não pode ser desfeito posteriormente)"),
                               QStringLiteral("Editar Registro"),
                               QStringLiteral("Salvar Registro"),
                               QStringLiteral("Cancelar Registro"),
                               QStringLiteral("Atualizar Registros")};
    TFrmCadastro *c = cad();
    for (zui::DBNavigator *n : {c->DBNavigator1, c->DBNavigator5, c->DBNavigator3, c->DBNavigator8, c->DBNavigator6,
                                c->DBNavigator2, c->DBNavigator4}) {
        QStringList shown;
        for (int b = 0; b < zui::kNavButtons; ++b)
            shown << n->button(zui::NavButton(b))->toolTip();
        QCOMPARE(shown, hints);
    }
}

void TestRegistersWindow::visitorSavedAndFoundAtConsole()
{
    QFETCH(QString, engine);
    start(engine, sampleVisitors());
    FrmPrincipal->Visitante1->trigger();
    TFrmCadastro *c = cad();
    nav(c->DBNavigator1, zui::NavButton::Insert);
    // The ID box stays empty on insert: the key comes from the database when the row is saved.
    QCOMPARE(c->DBEdit17->text(), QString());
    type(c->DBEdit18, QStringLiteral("Carlos Pereira"));
    type(c->DBEdit19, QStringLiteral("44.555"));
    type(c->DBEdit55, QStringLiteral("chave nova"));
    // The keyword box turns typed text to capitals as it is typed, before any save.
    QCOMPARE(c->DBEdit55->text(), QStringLiteral("CHAVE NOVA"));
    // The sixth radio item is stored as FUNCAO 6 below: the stored value is the item index plus
    // one.
    QTest::mouseClick(c->DBRadioGroup3->item(5), Qt::LeftButton);
    // Status index 0 is stored as ID_STATUS 1 below.
    chooseStatus(0);
    nav(c->DBNavigator1, zui::NavButton::Post);
    QVERIFY(!c->Panel6->isVisibleTo(c));
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Browse);

    const Row saved(QStringLiteral("SELECT * FROM dbVISITANTE WHERE RG = '44.555'"));
    QVERIFY(saved.found());
    QCOMPARE(saved.text("NOME"), QStringLiteral("Carlos Pereira"));
    QCOMPARE(saved.text("PALAVRA"), QStringLiteral("CHAVE NOVA"));
    QCOMPARE(saved.value("FUNCAO").toInt(), 6);
    QCOMPARE(saved.value("ID_STATUS").toInt(), 1);
    // The change stamp holds the logged doorman's id, 1 from start, and a non-null save moment.
    QCOMPARE(saved.value("ID_ALTERADO").toInt(), 1);
    QVERIFY(!saved.value("DATA_ALTERADO").isNull());
    // The search list was read again and stands on its last row, the new visitor.
    QCOMPARE(DM->dbFILTRO->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Carlos Pereira"));

    // A lower-case part of the name typed at the console finds the new visitor as one row, and the
    // register window follows to that row.
    FrmPrincipal->Edit3->setText(QStringLiteral("carlos"));
    QTest::keyClick(FrmPrincipal->Edit3, Qt::Key_Return);
    QCOMPARE(DM->dbFILTRO->recordCount(), 1);
    QCOMPARE(FrmPrincipal->DBGrid1->displayText(0, 1), QStringLiteral("Carlos Pereira"));
    QTRY_COMPARE(c->DBEdit18->text(), QStringLiteral("Carlos Pereira"));
    // The stamp: when and by whom.
    QCOMPARE(c->DBLookupComboBox11->currentText(), QStringLiteral("PORTEIRO"));
    QVERIFY(!c->DBEdit54->text().isEmpty());
    QCOMPARE(c->DBLookupComboBox1->currentText(), QStringLiteral("LIBERADO"));
}

// The seed already holds the keyword AZUL; "azul" is capitalised as typed and collides with it.
void TestRegistersWindow::duplicateKeywordPanel()
{
    QFETCH(QString, engine);
    start(engine, sampleVisitors());
    FrmPrincipal->Visitante1->trigger();
    TFrmCadastro *c = cad();
    nav(c->DBNavigator1, zui::NavButton::Insert);
    type(c->DBEdit18, QStringLiteral("OUTRO AZUL"));
    type(c->DBEdit55, QStringLiteral("azul"));
    chooseStatus(0);
    nav(c->DBNavigator1, zui::NavButton::Post);
    // On the visitor page the refusal shows in the page's own Panel6 with Label46, not in a
    // message box.
    QVERIFY(c->Panel6->isVisibleTo(c));
    QCOMPARE(c->Label46->text(), QStringLiteral("A Palavra Chave digitada já esta cadastrada!\n"
                                                "Por favor coloque uma nova Palavra e salve novamente!"));
    // Nothing typed is lost and the after-click did not run.
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Insert);
    QCOMPARE(c->DBEdit18->text(), QStringLiteral("OUTRO AZUL"));
    QVERIFY(!Row(QStringLiteral("SELECT * FROM dbVISITANTE WHERE NOME = 'OUTRO AZUL'")).found());

    // suiButton27 closes the panel and sends focus to the keyword box, the one to correct.
    QTest::mouseClick(c->suiButton27, Qt::LeftButton);
    QVERIFY(!c->Panel6->isVisibleTo(c));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c->DBEdit55));
    // Moving on saves the row first: the same refusal, and the row stays.
    QVERIFY(c->DBNavigator1->button(zui::NavButton::Next)->isEnabled());
    nav(c->DBNavigator1, zui::NavButton::Next);
    QVERIFY(c->Panel6->isVisibleTo(c));
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Insert);
    QCOMPARE(c->DBEdit18->text(), QStringLiteral("OUTRO AZUL"));
    QTest::mouseClick(c->suiButton27, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(c->DBEdit55));
    // Selecting all and typing replaces the keyword; it is stored capitalised as ANIL, which shows
    // the save went through.
    c->DBEdit55->selectAll();
    QTest::keyClicks(c->DBEdit55, QStringLiteral("anil"));
    nav(c->DBNavigator1, zui::NavButton::Post);
    QVERIFY(!c->Panel6->isVisibleTo(c));
    QCOMPARE(Row(QStringLiteral("SELECT PALAVRA FROM dbVISITANTE WHERE NOME = 'OUTRO AZUL'")).text("PALAVRA"),
             QStringLiteral("ANIL"));
}

namespace {

// Every column of a visitor as the database holds it.
QStringList storedVisitor(int id)
{
    // One "column=value" string per column, so comparing two lists shows exactly which column
    // changed.
    const Row row(QStringLiteral("SELECT * FROM dbVISITANTE WHERE ID_VISITANTE = %1").arg(id));
    QStringList out;
    for (zdb::Field *f : row.q->fields())
        out << f->fieldName() + QLatin1Char('=') + f->asString();
    return out;
}

} // namespace

// The refusal column names the panel text; stored is what the column holds after the save: the new
// value when taken, the seeded one when refused.
void TestRegistersWindow::typedTextOnVisitorPage_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // empty: the text is taken
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    // badge is for text that is not all digits; badgeRange is for digits outside 1 to 2147483647,
    // the signed 32-bit maximum. For example, "2147483648" is one past it and "0" is below it;
    // both are refused with the range text whatever the digit count.
    const QString badge = QStringLiteral("O número digitado em \"Nª do Crachá\" não é válido!\n"
                                         "Digite apenas algarismos e salve novamente!");
    // The time boxes take HH:MM from 00:00 to 23:59. "2215" is taken as 22:15, while "25:99" and a
    // single "9" are refused.
    const QString entry = QStringLiteral("A hora digitada em \"Entrada Permitida até\" não é válida!\n"
                                         "Digite a hora como HH:MM, de 00:00 a 23:59, e salve novamente!");
    const QString exit = QStringLiteral("A hora digitada em \"Saída Permitida até\" não é válida!\n"
                                        "Digite a hora como HH:MM, de 00:00 a 23:59, e salve novamente!");
    // The badges both engines hold, whatever the number of digits typed.
    const QString badgeRange = QStringLiteral("O número digitado em \"Nª do Crachá\" não é válido!\n"
                                              "Digite um número de 1 a 2.147.483.647 e salve novamente!");
    const struct {
        const char *name, *box, *typed;
        QString refusal;
        const char *column, *stored;
    } cases[] = {
        {"badge with letters", "DBEdit39", "12AB", badge, "CRACHA", "7"},
        {"badge past the range", "DBEdit39", "2147483648", badgeRange, "CRACHA", "7"},
        {"badge of ten nines", "DBEdit39", "9999999999", badgeRange, "CRACHA", "7"},
        {"badge of fourteen digits", "DBEdit39", "21474836470123", badgeRange, "CRACHA", "7"},
        {"badge of twenty-five digits", "DBEdit39", "1234567890123456789012345", badgeRange, "CRACHA", "7"},
        {"badge zero", "DBEdit39", "0", badgeRange, "CRACHA", "7"},
        {"badge at the top of the range", "DBEdit39", "2147483647", {}, "CRACHA", "2147483647"},
        {"badge of ten digits", "DBEdit39", "1000000000", {}, "CRACHA", "1000000000"},
        {"entry at 25:99", "DBEdit30", "25:99", entry, "ENTRADA", "08:00:00"},
        {"exit of one digit", "DBEdit31", "9", exit, "SAIDA", "18:00:00"},
        {"badge number", "DBEdit39", "123", {}, "CRACHA", "123"},
        {"entry time", "DBEdit30", "07:45", {}, "ENTRADA", "07:45:00"},
        {"exit time", "DBEdit31", "2215", {}, "SAIDA", "22:15:00"},
        {"badge emptied", "DBEdit39", "", {}, "CRACHA", ""},
        {"exit emptied", "DBEdit31", "", {}, "SAIDA", ""},
    };
    for (const QString &e : testdb::engines())
        for (const auto &c : cases)
            QTest::newRow(qPrintable(e + QLatin1Char(' ') + QLatin1String(c.name)))
                << e << QString::fromLatin1(c.box) << QString::fromLatin1(c.typed) << c.refusal
                << QString::fromLatin1(c.column) << QString::fromLatin1(c.stored);
}

void TestRegistersWindow::typedTextOnVisitorPage()
{
    QFETCH(QString, engine);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    // The seeded times are stored as moments on a fixed base day, so the time columns read back as
    // hh:mm:ss after a save.
    start(engine, QStringLiteral("INSERT INTO dbVISITANTE (NOME, CRACHA, ENTRADA, SAIDA, PALAVRA, ID_STATUS) VALUES"
                                 " ('LUCAS TEIXEIRA', 7, '1899-12-30 08:00:00', '1899-12-30 18:00:00', 'CINZA', 1);"));
    FrmPrincipal->Visitante1->trigger();
    TFrmCadastro *c = cad();
    QTRY_COMPARE(c->DBEdit18->text(), QStringLiteral("LUCAS TEIXEIRA"));
    const QStringList before = storedVisitor(1);
    auto *edit = c->findChild<zui::DBEdit *>(box);
    QVERIFY(edit);

    // Select all, Delete, then Home replaces the whole text and starts typing at the first place,
    // which matters for the masked time boxes.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, typed);
    const QString shown = edit->text();
    if (column == QLatin1String("CRACHA"))
        QCOMPARE(shown, typed); // never cut to another number
    nav(c->DBNavigator1, zui::NavButton::Post);

    // Even a refusal gives no message box on this page: it goes to Panel6 below.
    QVERIFY(site->boxes.isEmpty());
    if (refusal.isEmpty()) {
        QVERIFY(!c->Panel6->isVisibleTo(c));
        QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Browse);
        const Row saved(QStringLiteral("SELECT * FROM dbVISITANTE WHERE ID_VISITANTE = 1"));
        QCOMPARE(saved.text(qPrintable(column)), stored);
        // An emptied box must store NULL, not an empty text or a zero.
        QCOMPARE(saved.value(qPrintable(column)).isNull(), stored.isEmpty());
        return;
    }
    QVERIFY(c->Panel6->isVisibleTo(c));
    QCOMPARE(c->Label46->text(), refusal);
    // A refused save keeps the row in Edit with the typed text on screen, and every stored column
    // stays as it was before.
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Edit);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(storedVisitor(1), before);
    QCOMPARE(Row(QStringLiteral("SELECT * FROM dbVISITANTE WHERE ID_VISITANTE = 1")).text(qPrintable(column)), stored);
}

// A nine-digit mobile stored where the mask has eight places: the box shows
// it as stored, a save that did not touch it keeps it, and typed over, the
// box takes the mask's number again.
void TestRegistersWindow::phoneOutsideItsMask_data()
{
    // Per engine, two visitor phone boxes and one agenda phone box; other is a box on the same
    // page edited before the first save.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("agenda");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("other"); // a box typed in before the save
    const struct {
        const char *name;
        bool agenda;
        const char *box, *column, *other;
    } cases[] = {
        {"Fone 2 do Visitante", false, "DBEdit23", "FONEV2", "DBEdit18"},
        {"company's Fone 2", false, "DBEdit27", "FONEE2", "DBEdit18"},
        {"agenda's Fone 2", true, "DBEdit4", "FONE2", "DBEdit2"},
    };
    for (const QString &e : testdb::engines())
        for (const auto &c : cases)
            QTest::addRow("%s: %s", qPrintable(e), c.name)
                << e << c.agenda << QString::fromLatin1(c.box) << QString::fromLatin1(c.column)
                << QString::fromLatin1(c.other);
}

void TestRegistersWindow::phoneOutsideItsMask()
{
    QFETCH(QString, engine);
    QFETCH(bool, agenda);
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(QString, other);
    // Nine digits after the area code, one more than the eight-place mask holds.
    const QString mobile = QStringLiteral("(11)98765-4321");
    start(engine, QStringLiteral("INSERT INTO dbVISITANTE (NOME, FONEV1, FONEV2, FONEE2, PALAVRA, ID_STATUS) VALUES"
                                 " ('LUCAS TEIXEIRA', '(11)3333-4444', '%1', '%1', 'CINZA', 1);"
                                 "INSERT INTO dbAGENDA (DESCRICAO, TIPO, FONE1, FONE2) VALUES"
                                 " ('ZELADORIA', 6, '(11)3333-4444', '%1');")
                      .arg(mobile));
    const QString table = agenda ? QStringLiteral("dbAGENDA") : QStringLiteral("dbVISITANTE");
    zui::DBNavigator *navigator = agenda ? cad()->DBNavigator5 : cad()->DBNavigator1;
    (agenda ? FrmPrincipal->CadastrarAgenda1 : FrmPrincipal->Visitante1)->trigger();
    TFrmCadastro *c = cad();
    auto *phone = c->findChild<zui::DBEdit *>(box);
    auto *typedIn = c->findChild<zui::DBEdit *>(other);
    QVERIFY(phone && typedIn);
    QTRY_COMPARE(phone->text(), mobile);
    // Reads the column from the table itself, so the stored value is checked, not what the box
    // shows.
    auto stored = [&] { return Row(QStringLiteral("SELECT %1 FROM %2").arg(column, table)).text(qPrintable(column)); };

    // Another box typed in and saved: the mobile stays as stored, and shown.
    typedIn->setFocus();
    QTest::keyClick(typedIn, Qt::Key_End);
    QTest::keyClicks(typedIn, QStringLiteral(" JR"));
    QCOMPARE(phone->text(), mobile);
    nav(navigator, zui::NavButton::Post);
    QVERIFY(site->boxes.isEmpty());
    QCOMPARE(stored(), mobile);
    QTRY_COMPARE(phone->text(), mobile);

    // Emptied and typed over, the box writes through its mask again.
    phone->setFocus();
    phone->selectAll();
    QTest::keyClick(phone, Qt::Key_Delete);
    QTest::keyClick(phone, Qt::Key_Home);
    // Ten digits fill the mask's places, and the box formats them itself.
    QTest::keyClicks(phone, QStringLiteral("2133334444"));
    QCOMPARE(phone->text(), QStringLiteral("(21)3333-4444"));
    nav(navigator, zui::NavButton::Post);
    QVERIFY(site->boxes.isEmpty());
    QCOMPARE(stored(), QStringLiteral("(21)3333-4444"));
}

// Away from the visitor page, whose panel is not in sight, the refusal is a warning box.
void TestRegistersWindow::typedTextOnAgendaPage()
{
    QFETCH(QString, engine);
    start(engine);
    FrmPrincipal->CadastrarAgenda1->trigger();
    TFrmCadastro *c = cad();
    nav(c->DBNavigator5, zui::NavButton::Insert);
    type(c->DBEdit2, QStringLiteral("ELETRICISTA"));
    type(c->DBEdit1, QStringLiteral("3B"));
    nav(c->DBNavigator5, zui::NavButton::Post);
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
    QCOMPARE(site->boxes[0].text, QStringLiteral("O número digitado em \"ID\" não é válido!\n"
                                                 "Digite apenas algarismos e salve novamente!"));
    QVERIFY(!c->Panel6->isVisibleTo(c));
    QCOMPARE(DM->dbAGENDA->state(), zdb::DataSetState::Insert);
    QCOMPARE(c->DBEdit1->text(), QStringLiteral("3B"));
    QVERIFY(!Row(QStringLiteral("SELECT * FROM dbAGENDA WHERE DESCRICAO = 'ELETRICISTA'")).found());
}

void TestRegistersWindow::pickerWritesDestinationsForCheckIn()
{
    QFETCH(QString, engine);
    start(engine, sampleVisitors() + QStringLiteral("INSERT INTO dbDESTINO (DESCRICAO) VALUES ('APTO 202'),"
                                                    " ('APTO 303'), ('APTO 404');"));
    FrmPrincipal->Visitante1->trigger();
    TFrmCadastro *c = cad();
    // The check-in narrowed the shared query; the picker lists every destination anyway.
    DM->dbDESTINOS->setSql({QStringLiteral(" SELECT * FROM dbDESTINO WHERE ID_DESTINO = 2 ")});
    DM->dbDESTINOS->close();
    DM->dbDESTINOS->open();
    QTRY_COMPARE(c->DBEdit17->text(), QStringLiteral("1"));
    QTest::mouseClick(c->Button2, Qt::LeftButton);
    QVERIFY(c->Panel5->isVisibleTo(c));
    QCOMPARE(c->Label47->text(), QStringLiteral("Selecione os \"Destinos deste visitante\" segurando\r\n"
                                                "CTRL e clicando com o mouse nas opções abaixo."));
    zui::DBGrid *g = c->DBGrid12;
    // Four destinations, the three inserted plus one the seed already holds, show that the picker
    // reread the full list.
    QCOMPARE(DM->dbDESTINOS->recordCount(), 4);
    QVERIFY(g->selectedRows().isEmpty());

    // Each click writes AP_VISITA at once, sorted by id (row plus one), not in click order. A
    // plain click replaces the choice: row 2 gives "3". Ctrl toggles: rows 0 then 3 give "1, 3,
    // 4", and row 2 again gives "1, 4". A Ctrl-click that leaves nothing chosen keeps the last
    // text "2", and the next Ctrl-click on row 0 writes "1" alone.
    const struct {
        int row;
        bool ctrl;
        const char *apVisita;
    } clicks[] = {{2, false, "3"},      {0, true, "1, 3"},   {3, true, "1, 3, 4"}, {2, true, "1, 4"},
                  {1, false, "2"},      {1, true, "2"},      {0, true, "1"},       {3, true, "1, 4"}};
    for (const auto &k : clicks) {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, k.ctrl ? Qt::ControlModifier : Qt::NoModifier,
                          rowCentre(g, k.row));
        QCOMPARE(DM->dbVISITANTE->fieldByName(QStringLiteral("AP_VISITA"))->asString(),
                 QString::fromLatin1(k.apVisita));
    }
    // The picker writes into the visitor row, which stays in Edit until the navigator saves it.
    QCOMPARE(c->DBEdit29->text(), QStringLiteral("1, 4"));
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Edit);
    // Button13 closes the picker; the save that follows is what stores the list.
    QTest::mouseClick(c->Button13, Qt::LeftButton);
    QVERIFY(!c->Panel5->isVisibleTo(c));
    nav(c->DBNavigator1, zui::NavButton::Post);
    QCOMPARE(Row(QStringLiteral("SELECT AP_VISITA FROM dbVISITANTE WHERE ID_VISITANTE = 1")).text("AP_VISITA"),
             QStringLiteral("1, 4"));

    // Reopened, the picker starts with nothing chosen; the first click replaces the list.
    QTest::mouseClick(c->Button2, Qt::LeftButton);
    QVERIFY(g->selectedRows().isEmpty());
    QTest::mouseClick(c->Button13, Qt::LeftButton);

    // The check-in of that visitor offers exactly those destinations.
    QTest::mouseClick(c->Button12, Qt::LeftButton);
    QVERIFY(DM->dbFILTRO->locate(QStringLiteral("ID_VISITANTE"), 1));
    site->answer = zui::MbYes;
    FrmPrincipal->suiButton9Click();
    // The check-in panel shows, and dbDESTINOS now holds only the ids saved in AP_VISITA.
    QVERIFY(FrmPrincipal->Panel6->isVisible());
    QList<qlonglong> offered;
    for (DM->dbDESTINOS->first(); !DM->dbDESTINOS->eof(); DM->dbDESTINOS->next())
        offered << DM->dbDESTINOS->fieldByName(QStringLiteral("ID_DESTINO"))->asInteger();
    QCOMPARE(offered, (QList<qlonglong>{1, 4}));
    // Leaves the check-in panel, so no open check-in stays behind at cleanup.
    FrmPrincipal->Button12Click();
}

void TestRegistersWindow::doormanAddedLogsInAtConsole()
{
    QFETCH(QString, engine);
    start(engine);
    FrmPrincipal->CadastrarZodazades1->trigger();
    logInAdmin(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095"));
    TFrmCadastro *c = cad();
    nav(c->DBNavigator2, zui::NavButton::Insert);
    type(c->DBEdit11, QStringLiteral("MARCOS NOVO"));
    type(c->DBEdit12, QStringLiteral("MARCOS"));
    type(c->DBEdit13, QStringLiteral("s3nh@"));
    // The password box shows one asterisk per typed character.
    QCOMPARE(c->DBEdit13->displayText(), QStringLiteral("*****"));
    nav(c->DBNavigator2, zui::NavButton::Post);
    QCOMPARE(DM->dbZODAZADE->state(), zdb::DataSetState::Browse);
    // After the save the password box empties; what the row keeps is a hash, checked below against
    // the typed password.
    QCOMPARE(c->DBEdit13->text(), QString());

    const QString sql = QStringLiteral("SELECT * FROM dbZODAZADE WHERE LOGIN = 'MARCOS'");
    const QString hash = Row(sql).text("SENHA");
    QVERIFY(hash.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(passwords::verify(hash, QStringLiteral("s3nh@")));

    // Saved again without a new password: the hash stays.
    c->DBEdit11->selectAll();
    // Only the name changes; the empty password box must leave SENHA as it was.
    type(c->DBEdit11, QStringLiteral("MARCOS SILVA"));
    QCOMPARE(c->DBEdit13->text(), QString());
    nav(c->DBNavigator2, zui::NavButton::Post);
    QCOMPARE(Row(sql).text("NOME"), QStringLiteral("MARCOS SILVA"));
    QCOMPARE(Row(sql).text("SENHA"), hash);

    // A new password typed on the next row goes to that row only.
    nav(c->DBNavigator2, zui::NavButton::First);
    type(c->DBEdit13, QStringLiteral("trocada"));
    QCOMPARE(DM->dbZODAZADE->state(), zdb::DataSetState::Edit);
    // Cancel drops the password typed on the first row, which is why the later console login with
    // it is refused.
    nav(c->DBNavigator2, zui::NavButton::Cancel);
    QCOMPARE(c->DBEdit13->text(), QString());
    QCOMPARE(Row(sql).text("SENHA"), hash);

    FrmPrincipal->Logout1->trigger();
    // The console login ignores case, and the changed name shows that the save of the name was
    // stored.
    site->login(QStringLiteral("marcos"), QStringLiteral("s3nh@"));
    QCOMPARE(LoggedDoormanName, QStringLiteral("MARCOS SILVA"));
    FrmPrincipal->Logout1->trigger();
    site->login(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095"));
    QCOMPARE(LoggedDoormanName, QStringLiteral("PORTEIRO"));
    FrmPrincipal->Logout1->trigger();
    site->boxes.clear();
    site->login(QStringLiteral("MARCOS"), QStringLiteral("trocada"));
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text, kRefused);
}

// A short login and one of 50 wide capitals, for the banner's width check.
void TestRegistersWindow::administratorAddedOpensLock_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("login");
    for (const QString &e : testdb::engines()) {
        QTest::addRow("%s: short login", qPrintable(e)) << e << QStringLiteral("SINDICO");
        // As long as the column holds, in the widest capitals.
        QTest::addRow("%s: login of 50 characters", qPrintable(e)) << e << QStringLiteral("W").repeated(50);
    }
}

void TestRegistersWindow::administratorAddedOpensLock()
{
    QFETCH(QString, engine);
    QFETCH(QString, login);
    start(engine);
    FrmPrincipal->CadastrarSenhasdeAdministrador1->trigger();
    logInAdmin(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095"));
    TFrmCadastro *c = cad();
    nav(c->DBNavigator4, zui::NavButton::Insert);
    type(c->DBEdit8, login);
    type(c->DBEdit9, QStringLiteral("chave-do-predio"));
    nav(c->DBNavigator4, zui::NavButton::Post);
    // The new administrator's password is stored as a hash that verifies.
    QVERIFY(passwords::verify(
        Row(QStringLiteral("SELECT SENHA FROM dbSENHA WHERE LOGIN = '%1'").arg(login)).text("SENHA"),
        QStringLiteral("chave-do-predio")));
    // The grid lists logins only.
    QCOMPARE(c->DBGrid2->model()->columnCount(), 2);

    QTest::mouseClick(c->suiButton3, Qt::LeftButton);
    QVERIFY(covered());
    // Logging out and back in as the new administrator, in lower case, shows that the new row
    // opens the lock.
    logInAdmin(login.toLower(), QStringLiteral("chave-do-predio"));
    QVERIFY(!covered());
    // The banner shows the login from its beginning and its greeting whole,
    // inside the banner: nothing is cut at either end.
    const QString banner = c->Panel20->text();
    const QString greeting = QStringLiteral(" Você esta logado!");
    QVERIFY2(banner.endsWith(greeting), qPrintable(banner));
    const QString shownLogin = banner.chopped(greeting.size());
    // A short login appears whole. A long one appears either whole or as more than 20 of its first
    // characters followed by an ellipsis (U+2026), never cut elsewhere.
    if (login.size() < 10)
        QCOMPARE(shownLogin, login);
    else // what does not fit ends in "…" after the login's beginning
        QVERIFY2(shownLogin.size() > 20 && (shownLogin == login || (shownLogin.endsWith(QChar(0x2026)) &&
                                                                     login.startsWith(shownLogin.chopped(1)))),
                 qPrintable(shownLogin));
    // The room inside the banner is its contents width less its margin on both sides; the whole
    // banner text must fit within it.
    const int room = c->Panel20->contentsRect().width() - 2 * c->Panel20->margin();
    QVERIFY2(c->Panel20->fontMetrics().horizontalAdvance(banner) <= room,
             qPrintable(QStringLiteral("%1 > %2").arg(c->Panel20->fontMetrics().horizontalAdvance(banner)).arg(room)));
}

// Per engine, two pages by three ways of leaving the row: grid click, Prior, or another tab and
// back.
void TestRegistersWindow::typedPasswordSavedOnLeavingRow_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("page"); // 5 doormen, 6 administrators
    QTest::addColumn<QString>("leave");
    for (const QString &e : testdb::engines())
        for (int page : {5, 6})
            for (const char *leave : {"grid", "prior", "tab"})
                QTest::addRow("%s: %s, %s", qPrintable(e), page == 5 ? "Zodazade" : "Senha", leave)
                    << e << page << QString::fromLatin1(leave);
}

// A new password typed into "Senha" and the row left without ✔ (another row
// chosen in the grid, the navigator's prior, another page and back) is saved
// as any other typed field is: the new password opens, the old one no more.
void TestRegistersWindow::typedPasswordSavedOnLeavingRow()
{
    QFETCH(QString, engine);
    QFETCH(int, page);
    QFETCH(QString, leave);
    const bool doormen = page == 5;
    // Both seeded rows share one hash of the old password; .arg fills both %1 places.
    start(engine, QStringLiteral("INSERT INTO dbZODAZADE (NOME, LOGIN, SENHA, ATIVO, PERIODO) VALUES "
                                 "('VIGIA', 'VIGIA', '%1', TRUE, 1);"
                                 "INSERT INTO dbSENHA (LOGIN, SENHA) VALUES ('SINDICO', '%1');")
                      .arg(passwords::hash(QStringLiteral("velha"))));
    ConsoleSite::registerMenuItem(page)->trigger();
    logInAdmin(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095"));
    TFrmCadastro *c = cad();
    zdb::DataSet *rows = doormen ? DM->dbZODAZADE : DM->dbSENHA;
    zui::DBGrid *grid = doormen ? c->DBGrid5 : c->DBGrid2;
    PasswordBox *box = doormen ? c->DBEdit13 : c->DBEdit9;
    const QString table = doormen ? QStringLiteral("dbZODAZADE") : QStringLiteral("dbSENHA");
    const QString stored = QStringLiteral("SELECT SENHA FROM %1 WHERE LOGIN = '%2'")
                               .arg(table, doormen ? QStringLiteral("VIGIA") : QStringLiteral("SINDICO"));

    // The second row, the one the test added, then the new password typed.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(grid, 1));
    QCOMPARE(rows->fieldByName(QStringLiteral("LOGIN"))->asString(), doormen ? QStringLiteral("VIGIA") : QStringLiteral("SINDICO"));
    type(box, QStringLiteral("1234"));
    QCOMPARE(rows->state(), zdb::DataSetState::Edit);

    // Each way ends on the first row: grid row 0, Prior from row 1, or First after coming back to
    // the page.
    if (leave == QLatin1String("grid")) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(grid, 0));
    } else if (leave == QLatin1String("prior")) {
        nav(doormen ? c->DBNavigator2 : c->DBNavigator4, zui::NavButton::Prior);
    } else {
        // Another page and back: the row stays in edit with its password until saved.
        clickTab(page == 5 ? 6 : 5);
        clickTab(page);
        QCOMPARE(rows->state(), zdb::DataSetState::Edit);
        nav(doormen ? c->DBNavigator2 : c->DBNavigator4, zui::NavButton::First);
    }
    // Leaving saved the row with no box: it is in Browse on the first row, the box is cleared, and
    // the stored hash takes the new password and not the old one.
    QVERIFY(site->boxes.isEmpty());
    QCOMPARE(rows->state(), zdb::DataSetState::Browse);
    QCOMPARE(rows->fieldByName(QStringLiteral("LOGIN"))->asString(), QStringLiteral("ZUVEDEDU"));
    QCOMPARE(box->text(), QString());
    const QString hash = Row(stored).text("SENHA");
    QVERIFY(passwords::verify(hash, QStringLiteral("1234")));
    QVERIFY(!passwords::verify(hash, QStringLiteral("velha")));

    // The new password opens where that login is used.
    if (doormen) {
        FrmPrincipal->Logout1->trigger();
        site->login(QStringLiteral("VIGIA"), QStringLiteral("1234"));
        QCOMPARE(LoggedDoormanName, QStringLiteral("VIGIA"));
    } else {
        QTest::mouseClick(c->suiButton3, Qt::LeftButton);
        QVERIFY(covered());
        logInAdmin(QStringLiteral("SINDICO"), QStringLiteral("1234"));
        QVERIFY(!covered());
    }
    QVERIFY(site->boxes.isEmpty());
}

void TestRegistersWindow::deleteAsksFirst_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    for (const QString &e : testdb::engines()) {
        QTest::addRow("%s: Cancel", qPrintable(e)) << e << int(zui::MbCancel) << false;
        QTest::addRow("%s: OK", qPrintable(e)) << e << int(zui::MbOk) << true;
    }
}

void TestRegistersWindow::deleteAsksFirst()
{
    QFETCH(QString, engine);
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    start(engine, QStringLiteral("INSERT INTO dbLOCAL (DESCRICAO) VALUES ('PORTARIA DOS FUNDOS');"));
    FrmPrincipal->CadastrarLocal1->trigger();
    logInAdmin(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095"));
    TFrmCadastro *c = cad();
    nav(c->DBNavigator3, zui::NavButton::Last);
    QCOMPARE(c->DBEdit6->text(), QStringLiteral("PORTARIA DOS FUNDOS"));
    // The message-box stub returns this answer to the delete question.
    site->answer = answer;
    nav(c->DBNavigator3, zui::NavButton::Delete);
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text, QStringLiteral("Apaga registro?"));
    QCOMPARE(site->boxes[0].buttons, int(zui::MbOk | zui::MbCancel));
    QCOMPARE(Row(QStringLiteral("SELECT * FROM dbLOCAL WHERE DESCRICAO = 'PORTARIA DOS FUNDOS'")).found(), !deleted);
    // dbLOCAL holds the seed's one row plus the inserted one, so a delete leaves 1.
    QCOMPARE(DM->dbLOCAL->recordCount(), deleted ? 1 : 2);
}

// SQLite only; reason is SQLite's own error text, which the window appends after its own words.
void TestRegistersWindow::machineRefusedDelete_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason"); // the database's own text
    const QString full = QStringLiteral("database or disk is full");
    const QString readOnly = QStringLiteral("attempt to write a readonly database");
    QTest::newRow("Local, read-only disk") << 2 << "dbLOCAL" << true << readOnly;
    QTest::newRow("Local, full disk") << 2 << "dbLOCAL" << false << full;
    QTest::newRow("Destino, read-only disk") << 3 << "dbDESTINO" << true << readOnly;
    QTest::newRow("Destino, full disk") << 3 << "dbDESTINO" << false << full;
}

void TestRegistersWindow::machineRefusedDelete()
{
    QFETCH(int, page);
    QFETCH(QString, table);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    // Needs a mountable small disk; without one the test is skipped rather than failed.
    disk = std::make_unique<SmallDisk>();
    if (!disk->mounted())
        QSKIP(qPrintable(disk->why()));
    std::function<void(testdb::Desk &)> beforeStart;
    if (readOnly) {
        // SQLite reads a read-only file while the log a killed desk left stands beside it.
        beforeStart = [d = disk.get()](testdb::Desk &desk) {
            for (const char *file : {"ZUVEDEDU.db", "ZELMORA_ZODAZADE.db"})
                testdb::leaveSqliteOpen(QDir(desk.folder).filePath(QString::fromLatin1(file)));
            // The disk turns read-only only after the files are opened, so the desk can start.
            QVERIFY(d->setReadOnly(true));
        };
    }
    site = std::make_unique<ConsoleSite>(
        QStringLiteral("sqlite"),
        QStringLiteral("INSERT INTO dbLOCAL (DESCRICAO) VALUES ('PORTARIA DOS FUNDOS');"
                       "INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL) VALUES ('SALA 9', 'DR. REIS');"),
        true, QString(), disk->path(), beforeStart);
    QVERIFY(ConsoleSite::showMain());
    site->login();
    ConsoleSite::registerMenuItem(page)->trigger();
    ConsoleSite::logInAdministrator();
    TFrmCadastro *c = cad();
    const bool local = page == 2;
    zui::DBNavigator *navigator = local ? c->DBNavigator3 : c->DBNavigator8;
    zui::DBEdit *name = local ? c->DBEdit6 : c->DBEdit50;
    zui::DBGrid *grid = local ? c->DBGrid3 : c->DBGrid11;
    zdb::DataSet *rows = local ? static_cast<zdb::DataSet *>(DM->dbLOCAL) : DM->dbDESTINO;
    const QString kept = local ? QStringLiteral("PORTARIA DOS FUNDOS") : QStringLiteral("SALA 9");
    const QString stored = QStringLiteral("SELECT * FROM %1 WHERE DESCRICAO = '%2'").arg(table, kept);
    nav(navigator, zui::NavButton::Last);
    QCOMPARE(name->text(), kept);
    const int count = rows->recordCount();
    QCOMPARE(grid->model()->rowCount(), count);

    // The full-disk case fills the disk only now, after the desk is running.
    if (!readOnly)
        QVERIFY(disk->fill());
    site->boxes.clear();
    site->answer = zui::MbOk;
    nav(navigator, zui::NavButton::Delete);
    // Two boxes: the question, then the failure in the window's words followed by the database's
    // message.
    QCOMPARE(site->boxes.size(), 2);
    QCOMPARE(site->boxes[0].text, QStringLiteral("Apaga registro?"));
    QCOMPARE(site->boxes[1].text,
             QStringLiteral("O banco de dados não conseguiu apagar por uma falha do computador (disco cheio, arquivo"
                            " somente leitura ou erro de disco). Nada foi apagado: resolva a falha e apague"
                            " novamente.\r\rMensagem do banco de dados: ") +
                 reason);
    QCOMPARE(site->boxes[1].caption, QStringLiteral("Aviso"));
    // The row is where it was, in the window and in the file.
    QCOMPARE(rows->recordCount(), count);
    QCOMPARE(grid->model()->rowCount(), count);
    QCOMPARE(grid->model()->index(count - 1, 1).data().toString(), kept);
    QCOMPARE(name->text(), kept);
    QVERIFY(Row(stored).found());

    // Once the fault is undone, the same delete goes through with only the question.
    if (readOnly)
        QVERIFY(disk->setReadOnly(false));
    else
        disk->free();
    site->boxes.clear();
    nav(navigator, zui::NavButton::Delete);
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text, QStringLiteral("Apaga registro?"));
    QVERIFY(!Row(stored).found());
    QCOMPARE(rows->recordCount(), count - 1);
    QCOMPARE(grid->model()->rowCount(), count - 1);
    QVERIFY(name->text() != kept);
}

// Per engine, five rows in use, each refused with a count of what uses it, and two unused rows
// that are deleted.
void TestRegistersWindow::rowInUseIsNotDeleted_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name"); // of the row, as its page's box shows it
    QTest::addColumn<QString>("refusal"); // empty: the row is free and goes
    QTest::addColumn<QString>("stored");
    for (const QString &e : testdb::engines()) {
        const auto row = [&](const char *what, int page, const char *name, const QString &refusal, const char *stored) {
            QTest::addRow("%s: %s", qPrintable(e), what) << e << page << QString::fromUtf8(name) << refusal
                                                         << QString::fromUtf8(stored);
        };
        row("status of a visitor inside", 4, "PRESTADOR",
            QStringLiteral("Este status não pode ser apagado, pois está em uso por 1 visitante!\rNada foi apagado."),
            "SELECT * FROM dbSTATUS WHERE STATUS = 'PRESTADOR'");
        row("destination of his visit", 3, "SALA 9",
            QStringLiteral("Este destino não pode ser apagado, pois está em uso por 1 visita!\rNada foi apagado."),
            "SELECT * FROM dbDESTINO WHERE DESCRICAO = 'SALA 9'");
        row("visitor with visits", 0, "BRUNO",
            QStringLiteral("Este visitante não pode ser apagado, pois está em uso por 1 visita!\rNada foi apagado."),
            "SELECT * FROM dbVISITANTE WHERE NOME = 'BRUNO'");
        row("place of his visit", 2, "PORTARIA DOS FUNDOS",
            QStringLiteral("Este local não pode ser apagado, pois está em uso por 1 visita!\rNada foi apagado."),
            "SELECT * FROM dbLOCAL WHERE DESCRICAO = 'PORTARIA DOS FUNDOS'");
        row("doorman of his visit and of a memorandum", 5, "SEGUNDO",
            QStringLiteral(
                "Este zodazade não pode ser apagado, pois está em uso por 1 visita e 1 memorando!\rNada foi apagado."),
            "SELECT * FROM dbZODAZADE WHERE NOME = 'SEGUNDO'");
        row("status nobody has", 4, "SEM USO", {}, "SELECT * FROM dbSTATUS WHERE STATUS = 'SEM USO'");
        row("destination nobody visited", 3, "SALA 10", {}, "SELECT * FROM dbDESTINO WHERE DESCRICAO = 'SALA 10'");
    }
}

// BRUNO is inside: his status, his visit's destination, place and doormen,
// and he himself are in use. A delete of any of them is refused, naming what
// uses it, and BRUNO stays listed and can still be let out; a row nobody
// uses goes as before.
void TestRegistersWindow::rowInUseIsNotDeleted()
{
    QFETCH(QString, engine);
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    // The current moment is used so the seeded visit counts as one still open.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The visit, memorandum and visitor name the added rows by literal ids (2 for place,
    // destination and doormen, 3 for status); the refusal texts confirm that the ids reach them.
    start(engine,
          sampleVisitors() +
              QStringLiteral(
                  "INSERT INTO dbSTATUS (STATUS, PERMITIDO) VALUES ('PRESTADOR', TRUE), ('SEM USO', TRUE);"
                  "INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL) VALUES ('SALA 9', 'DR. REIS'), ('SALA 10', 'DR. REIS');"
                  "INSERT INTO dbLOCAL (DESCRICAO) VALUES ('PORTARIA DOS FUNDOS');"
                  "INSERT INTO dbZODAZADE (NOME, LOGIN, ATIVO, PERIODO) VALUES ('SEGUNDO', 'SEGUNDO', TRUE, 1);"
                  "INSERT INTO dbVISITANTE (NOME, ID_STATUS, CRACHA, DATA_ALTERADO) VALUES ('BRUNO', 3, 6, '%1');"
                  "INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA, ENTRADA)"
                  " SELECT ID_VISITANTE, 2, 2, 2, 2, '%1', '%1' FROM dbVISITANTE WHERE NOME = 'BRUNO';"
                  "INSERT INTO dbATA (ID_ZODAZADE, ID_ZODAZADE_C, DATA, ATA) VALUES (2, 2, '%1', 'RONDA SEM NOVIDADES');")
                  .arg(now));
    TFrmPrincipal *w = FrmPrincipal;
    const QString visit = Row(QStringLiteral("SELECT ID_VISITA FROM dbVISITA")).text("ID_VISITA");
    // The doorman selects BRUNO at the console, as he would to let him out.
    w->Edit3->setText(QStringLiteral("bruno"));
    QTest::keyClick(w->Edit3, Qt::Key_Return);
    // Selecting at the console records the visitor's id, 6, in LastSelectedVisitorId.
    QTRY_COMPARE(LastSelectedVisitorId, QStringLiteral("6"));

    ConsoleSite::registerMenuItem(page)->trigger();
    ConsoleSite::logInAdministrator();
    TFrmCadastro *c = cad();
    QVERIFY(!covered());
    struct Page {
        zui::DBNavigator *navigator;
        QLineEdit *name;
        zdb::DataSet *rows;
    };
    // Per page: its navigator, its name box and its dataset. Page 0 is not walked, because the
    // console selection already put the visitor's row in the boxes.
    const QMap<int, Page> pages{{0, {c->DBNavigator1, c->DBEdit18, DM->dbVISITANTE}},
                                {2, {c->DBNavigator3, c->DBEdit6, DM->dbLOCAL}},
                                {3, {c->DBNavigator8, c->DBEdit50, DM->dbDESTINO}},
                                {4, {c->DBNavigator6, c->DBEdit41, DM->dbSTATUS}},
                                {5, {c->DBNavigator2, c->DBEdit11, DM->dbZODAZADE}}};
    const Page p = pages.value(page);
    zdb::DataSet *rows = p.rows;
    // To the row by the navigator, as the administrator would.
    if (page != 0) {
        nav(p.navigator, zui::NavButton::First);
        // At most ten steps to the named row; if the row is missing, the comparison after the loop
        // fails.
        for (int i = 0; i < 10 && p.name->text() != name; ++i)
            nav(p.navigator, zui::NavButton::Next);
    }
    QCOMPARE(p.name->text(), name);
    const int count = rows->recordCount();

    site->boxes.clear();
    site->answer = zui::MbOk;
    nav(p.navigator, zui::NavButton::Delete);
    QVERIFY(!site->boxes.isEmpty());
    QCOMPARE(site->boxes[0].text, QStringLiteral("Apaga registro?"));
    if (refusal.isEmpty()) {
        QCOMPARE(site->boxes.size(), 1);
        QVERIFY(!Row(stored).found());
        QCOMPARE(rows->recordCount(), count - 1);
    } else {
        QCOMPARE(site->boxes.size(), 2);
        QCOMPARE(site->boxes[1].text, refusal);
        // A refusal is a warning box after the question; the row, its count, its box and the
        // Browse state all stay as they were.
        QCOMPARE(site->boxes[1].type, zui::MsgType::Warning);
        QVERIFY(Row(stored).found());
        QCOMPARE(rows->recordCount(), count);
        QCOMPARE(p.name->text(), name);
        QCOMPARE(rows->state(), zdb::DataSetState::Browse);
    }

    // BRUNO is still listed inside, and the doorman lets him out.
    QTest::mouseClick(c->Button12, Qt::LeftButton);
    QVERIFY(!c->isVisible());
    w->PageControl1->setCurrentIndex(1);
    DM->dbNOLOCAL->requery();
    QTRY_COMPARE(w->DBGrid4->dataModel()->rowCount(), 1);
    QCOMPARE(w->DBGrid4->displayText(0, 0), visit);
    QCOMPARE(w->DBGrid4->displayText(0, 1), QStringLiteral("BRUNO"));
    QTest::mouseClick(w->DBGrid4->viewport(), Qt::LeftButton, {}, rowCentre(w->DBGrid4, 0));
    QTRY_COMPARE(w->DBEdit5->text(), visit);
    QTRY_COMPARE(w->DBEdit2->text(), visit);
    site->boxes.clear();
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
    QVERIFY(!Row(QStringLiteral("SELECT SAIDA FROM dbVISITA WHERE ID_VISITA = ") + visit).value("SAIDA").isNull());
    QVERIFY(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE NOME = 'BRUNO'")).value("CRACHA").isNull());
    QTRY_COMPARE(w->DBGrid4->dataModel()->rowCount(), 0);
}

// One save on the visitor page and one delete on the Local page; lead is the window's text before
// the database's message.
void TestRegistersWindow::lostConnection_data()
{
    QTest::addColumn<bool>("save"); // a new visitor saved, or a place deleted
    QTest::addColumn<QString>("lead");
    QTest::newRow("Visitante, gravar")
        << true
        << QStringLiteral("O banco de dados não conseguiu gravar porque a conexão com o servidor foi perdida. O que foi"
                          " digitado continua na tela: verifique a rede e o servidor e salve novamente.\r\r"
                          "Mensagem do banco de dados: ");
    QTest::newRow("Local, apagar")
        << false
        << QStringLiteral("O banco de dados não conseguiu apagar porque a conexão com o servidor foi perdida. Nada foi"
                          " apagado: verifique a rede e o servidor e apague novamente.\r\r"
                          "Mensagem do banco de dados: ");
}

void TestRegistersWindow::lostConnection()
{
    QFETCH(bool, save);
    QFETCH(QString, lead);
    // Needs a PostgreSQL server; without one the test is skipped.
    if (!testdb::pgAvailable())
        QSKIP("PostgreSQL is not available");
    start(QStringLiteral("postgresql"),
          sampleVisitors() + QStringLiteral("INSERT INTO dbLOCAL (DESCRICAO) VALUES ('PORTARIA DOS FUNDOS');"));
    TFrmCadastro *c = cad();
    zui::DBNavigator *navigator = nullptr;
    QString stored;
    if (save) {
        FrmPrincipal->Visitante1->trigger();
        navigator = c->DBNavigator1;
        nav(navigator, zui::NavButton::Insert);
        type(c->DBEdit18, QStringLiteral("Carlos Pereira"));
        chooseStatus(0);
        stored = QStringLiteral("SELECT * FROM dbVISITANTE WHERE NOME = 'Carlos Pereira'");
    } else {
        ConsoleSite::registerMenuItem(2)->trigger();
        ConsoleSite::logInAdministrator();
        navigator = c->DBNavigator3;
        nav(navigator, zui::NavButton::Last);
        QCOMPARE(c->DBEdit6->text(), QStringLiteral("PORTARIA DOS FUNDOS"));
        stored = QStringLiteral("SELECT * FROM dbLOCAL WHERE DESCRICAO = 'PORTARIA DOS FUNDOS'");
    }
    const zui::NavButton button = save ? zui::NavButton::Post : zui::NavButton::Delete;
    // Opens its own connection from the desk's connection string, so the count comes from the
    // server and not through the desk's ended session.
    auto storedRows = [&] {
        zdb::Connection other;
        other.setConnectionString(site->desk->connectionString);
        other.open();
        zdb::Query q(&other);
        q.sql() << stored;
        q.open();
        return q.recordCount();
    };

    // Ends the desk's session on the server. The message checked below is the text PostgreSQL
    // sends when a backend is terminated.
    QVERIFY(site->endServerSession());
    site->boxes.clear();
    site->answer = zui::MbOk;
    // A click, not a mouse event: nothing else of the desk runs first.
    navigator->button(button)->click();
    // A save shows one box; a delete first shows its question, then the failure.
    QCOMPARE(site->boxes.size(), save ? 1 : 2);
    const zui::MessageRecord said = site->boxes.last();
    QVERIFY2(said.text.startsWith(lead), qPrintable(said.text));
    QVERIFY2(said.text.mid(lead.size()).contains(QStringLiteral("terminating connection due to administrator command")),
             qPrintable(said.text));
    QCOMPARE(said.caption, QStringLiteral("Aviso"));
    // Said as a refusal of the machine is: no panel of the visitor page.
    QVERIFY(!c->Panel6->isVisibleTo(c));
    // A failed save keeps the typed row in Insert; a failed delete keeps the row shown.
    if (save) {
        QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Insert);
        QCOMPARE(c->DBEdit18->text(), QStringLiteral("Carlos Pereira"));
    } else {
        QCOMPARE(c->DBEdit6->text(), QStringLiteral("PORTARIA DOS FUNDOS"));
    }
    QCOMPARE(storedRows(), save ? 0 : 1);

    // The same button again goes through on a new session.
    site->boxes.clear();
    navigator->button(button)->click();
    // On the retry a save shows no box and a delete shows only its question, and the stored count
    // changes by one.
    QCOMPARE(site->boxes.size(), save ? 0 : 1);
    QVERIFY(!c->Panel6->isVisibleTo(c));
    QCOMPARE(storedRows(), save ? 1 : 0);
}

// The commit of a new visitor reaches the server and its answer is lost, or
// the commit itself is lost: the window says what the server did, and the
// doorman who does what it says ends with the visitor saved once.
void TestRegistersWindow::commitAnswerLost_data()
{
    // then selects what the relay does to the COMMIT; saved says whether that commit reached the
    // server.
    QTest::addColumn<int>("then");
    QTest::addColumn<bool>("saved");
    QTest::newRow("its answer lost") << int(testdb::ServerRoad::Then::LoseAnswer) << true;
    QTest::newRow("the commit lost") << int(testdb::ServerRoad::Then::LoseIt) << false;
}

void TestRegistersWindow::commitAnswerLost()
{
    QFETCH(int, then);
    QFETCH(bool, saved);
    if (!testdb::pgAvailable())
        QSKIP("PostgreSQL is not available");
    // The 3 here is the wait the message below names as 3 segundos.
    const testdb::AnswerWait answerWait(3);
    // The desk connects through this relay, which acts on the statement named in when.
    testdb::ServerRoad road;
    QVERIFY(road.listening());
    site = std::make_unique<ConsoleSite>(QStringLiteral("postgresql"), sampleVisitors(), true, QString(), QString(),
                                         [&road](testdb::Desk &d) { road.route(d); });
    QVERIFY(ConsoleSite::showMain());
    site->login();
    TFrmCadastro *c = cad();
    FrmPrincipal->Visitante1->trigger();
    nav(c->DBNavigator1, zui::NavButton::Insert);
    type(c->DBEdit18, QStringLiteral("Carlos Pereira"));
    chooseStatus(0);
    const auto stored = [&] {
        zdb::Connection other;
        other.setConnectionString(site->desk->connectionString);
        zdb::Query q(&other);
        q.sql() << QStringLiteral("SELECT * FROM dbVISITANTE WHERE NOME = 'Carlos Pereira'");
        q.open();
        return q.recordCount();
    };
    road.when("COMMIT", testdb::ServerRoad::Then(then));
    site->boxes.clear();
    c->DBNavigator1->button(zui::NavButton::Post)->click();
    // met confirms the relay saw the COMMIT, so the case did run.
    QVERIFY(road.met());
    // A lost commit is reported with the typed row kept in Insert and nothing stored, and a second
    // save stores it. A lost answer shows no box at all. Both end with exactly one stored row.
    if (!saved) {
        QCOMPARE(site->boxes.size(), 1);
        QCOMPARE(site->boxes[0].text,
                 QStringLiteral("O banco de dados não conseguiu gravar porque o servidor não respondeu dentro de 3"
                                " segundos. O que foi digitado continua na tela: verifique a rede e o servidor e salve"
                                " novamente.\r\rMensagem do banco de dados: O servidor não respondeu em 3 s; nada foi"
                                " gravado."));
        QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Insert);
        QCOMPARE(c->DBEdit18->text(), QStringLiteral("Carlos Pereira"));
        QCOMPARE(stored(), 0);
        site->boxes.clear();
        c->DBNavigator1->button(zui::NavButton::Post)->click();
    }
    QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Browse);
    QVERIFY(!c->Panel6->isVisibleTo(c));
    QCOMPARE(stored(), 1);
}

void TestRegistersWindow::visitorNavigatorAfterClick()
{
    // No doorman logged in: the list-switch timer is stopped, so only the
    // navigator moves the boxes.
    QTemporaryDir photos;
    site = std::make_unique<ConsoleSite>(QStringLiteral("sqlite"), sampleVisitors(), true,
                                         QStringLiteral("UPDATE dbCFG SET LOCAL_FOTO = '%1';").arg(photos.path()));
    QVERIFY(ConsoleSite::showMain());
    // Visitante1Click is called directly, because no doorman is logged in.
    FrmPrincipal->Visitante1Click();
    TFrmCadastro *c = cad();
    QCOMPARE(c->DBEdit17->text(), QStringLiteral("1"));
    nav(c->DBNavigator1, zui::NavButton::Next);
    nav(c->DBNavigator1, zui::NavButton::Next);
    QCOMPARE(c->DBEdit17->text(), QStringLiteral("3"));
    // The navigator moves only the visitor table; the search list stays on its first row.
    QCOMPARE(DM->dbFILTRO->recNo(), 1);
    // The status box follows the row; a status that does not exist shows none.
    nav(c->DBNavigator1, zui::NavButton::Prior);
    QCOMPARE(c->DBLookupComboBox1->currentText(), QStringLiteral("BLOQUEADO"));
    nav(c->DBNavigator1, zui::NavButton::Next);
    nav(c->DBNavigator1, zui::NavButton::Next);
    QCOMPARE(c->DBEdit18->text(), QStringLiteral("PEDRO SEM STATUS"));
    // A status id with no matching status leaves the combo with no item, index -1.
    QCOMPARE(c->DBLookupComboBox1->currentIndex(), -1);
    nav(c->DBNavigator1, zui::NavButton::Prior);
    QCOMPARE(c->DBLookupComboBox1->currentText(), QStringLiteral("LIBERADO"));

    // Saved: the search list is read again and stands on its last row, the
    // boxes on the table's first visitor.
    nav(c->DBNavigator1, zui::NavButton::Edit);
    type(c->DBEdit38, QStringLiteral("MOTO"));
    nav(c->DBNavigator1, zui::NavButton::Post);
    QCOMPARE(Row(QStringLiteral("SELECT DESCRICAO FROM dbVISITANTE WHERE ID_VISITANTE = 3")).text("DESCRICAO"),
             QStringLiteral("MOTO"));
    // After the save the search list stands on its last row, and the boxes return to visitor 1.
    QCOMPARE(DM->dbFILTRO->recNo(), DM->dbFILTRO->recordCount());
    QCOMPARE(c->DBEdit17->text(), QStringLiteral("1"));

    // Refresh reloads the picture: a portrait stored meanwhile shows.
    QImage portrait(40, 30, QImage::Format_RGB32);
    portrait.fill(Qt::blue);
    QVERIFY(portrait.save(photos.filePath(QStringLiteral("1.jpg")), "JPEG"));
    QVERIFY(c->suiImagePanel1->picture().isNull());
    nav(c->DBNavigator1, zui::NavButton::Refresh);
    QCOMPARE(c->suiImagePanel1->picture().size(), portrait.size());
}

// A doorman logged in: whatever the visitor page's navigator does to the
// visitor table, the boxes come back to the visitor selected in the grid,
// also when that visitor is the one the console followed last, so that what
// is typed next goes into his row.
void TestRegistersWindow::boxesFollowTheSelectionAfterASave_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("saved") << int(zui::NavButton::Post);
    QTest::newRow("cancelled") << int(zui::NavButton::Cancel);
    QTest::newRow("refreshed") << int(zui::NavButton::Refresh);
}

void TestRegistersWindow::boxesFollowTheSelectionAfterASave()
{
    QFETCH(int, button);
    start(QStringLiteral("sqlite"), sampleVisitors());
    FrmPrincipal->Visitante1->trigger();
    TFrmCadastro *c = cad();
    // José (5), the search list's last row, chosen in the register window's grid.
    const int last = DM->dbFILTRO->recordCount() - 1;
    QCOMPARE(c->DBGrid1->displayText(last, 0), QStringLiteral("5"));
    QTest::mouseClick(c->DBGrid1->viewport(), Qt::LeftButton, {}, rowCentre(c->DBGrid1, last));
    QTRY_COMPARE(c->DBEdit17->text(), QStringLiteral("5"));
    // Refresh runs on a row with nothing typed; Post and Cancel run on a row in Edit.
    if (button != int(zui::NavButton::Refresh))
        type(c->DBEdit38, QStringLiteral("MOTO"));
    nav(c->DBNavigator1, zui::NavButton(button));
    // Whatever the button did, the search list and the boxes come back to visitor 5.
    QCOMPARE(DM->dbFILTRO->fieldByName(QStringLiteral("ID_VISITANTE"))->asString(), QStringLiteral("5"));
    QTRY_COMPARE(c->DBEdit17->text(), QStringLiteral("5"));
    QCOMPARE(c->DBEdit18->text(), QStringLiteral("josé de souza"));

    // The next edit goes into visitor 5's row, and visitor 1's RG stays as seeded.
    nav(c->DBNavigator1, zui::NavButton::Edit);
    c->DBEdit19->setFocus();
    c->DBEdit19->selectAll();
    QTest::keyClicks(c->DBEdit19, QStringLiteral("77.777"));
    nav(c->DBNavigator1, zui::NavButton::Post);
    QCOMPARE(Row(QStringLiteral("SELECT RG FROM dbVISITANTE WHERE ID_VISITANTE = 5")).text("RG"), QStringLiteral("77.777"));
    QCOMPARE(Row(QStringLiteral("SELECT RG FROM dbVISITANTE WHERE ID_VISITANTE = 1")).text("RG"), QStringLiteral("12.345"));
}

void TestRegistersWindow::closingRoads()
{
    start(QStringLiteral("sqlite"), sampleVisitors());
    TFrmCadastro *c = cad();
    FrmPrincipal->Visitante1->trigger();
    // "Fechar" discards a visitor being typed and reads the search list again.
    nav(c->DBNavigator1, zui::NavButton::Insert);
    type(c->DBEdit18, QStringLiteral("NINGUÉM"));
    // The search list is moved off its first row, so its reread shows as recNo 1.
    DM->dbFILTRO->last();
    QTest::mouseClick(c->Button12, Qt::LeftButton);
    QVERIFY(!c->isVisible());
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Browse);
    QCOMPARE(DM->dbFILTRO->recNo(), 1);
    QVERIFY(!Row(QStringLiteral("SELECT * FROM dbVISITANTE WHERE NOME = 'NINGUÉM'")).found());

    // The window manager's close runs none of that: the row stays pending.
    FrmPrincipal->Visitante1->trigger();
    nav(c->DBNavigator1, zui::NavButton::Insert);
    type(c->DBEdit18, QStringLiteral("PENDENTE"));
    DM->dbFILTRO->last();
    // close() returns true and the pending insert stays, while the search list keeps its place.
    QVERIFY(c->close());
    QVERIFY(!c->isVisible());
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Insert);
    QVERIFY(DM->dbFILTRO->recNo() > 1);
    // The active page and the picker survive closing.
    FrmPrincipal->CadastrarAgenda1->trigger();
    QCOMPARE(c->PageControl1->currentIndex(), 1);
    // The pending insert is cancelled here, so cleanup does not meet a row still in Insert.
    DM->dbVISITANTE->cancel();
}

// Every grid of the window, on every page, shows its titles and the keys,
// badges, masked numbers, telephones, moments and stays its rows hold whole;
// names and other free text are cut at their end. Rows wider than a grid scroll.
void TestRegistersWindow::gridsShowWhole()
{
    QFETCH(QString, engine);
    start(engine, hardRows());
    ConsoleSite::registerMenuItem(2)->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(cad()));
    ConsoleSite::logInAdministrator();
    QVERIFY(!covered());
    // Only these columns may be cut at their end; every other column must show its values whole.
    const QSet<QString> freeText{"NOME", "NOME_1", "NOME_2", "EMPRESA", "AP_VISITA", "DESCRICAO", "RESPONSAVEL", "LOGIN"};
    // The visitor texts checked on both the visitor page grid and the report grids: keys near the
    // int maximum, masked numbers and a time.
    const QStringList visitor{"2147483646", "2147483647", "12345678", "2147483647", "123.456.789-09", "12.345.678-9", " 08:45"};
    struct Shown {
        int page, inner; // inner: the report page's own page, -1 elsewhere
        zui::DBGrid *grid;
        std::function<void()> fill;
        QStringList texts;
    };
    TFrmCadastro *w = cad();
    // Each entry names its page, the report's own page when it has one, an action that fills the
    // grid, and the texts that must be seen whole.
    const QList<Shown> grids{
        {0, -1, w->DBGrid1, {}, visitor},
        {0, -1, w->DBGrid12, [w] { w->Button2->click(); }, {"1", "2147483647", "(11)3333-4444", "(99)9999-9999"}},
        {1, -1, w->DBGrid4, {}, {"2147483647", "(11)3333-4444", "(21)9876-5432"}},
        {2, -1, w->DBGrid3, {}, {"2147483647"}},
        {3, -1, w->DBGrid11, {}, {"2147483647", "(88)8888-8888", "(99)9999-9999"}},
        {4, -1, w->DBGrid6, {}, {"2147483647", "BLOQUEADO"}},
        {5, -1, w->DBGrid5, {}, {"2147483647", "12.345.678-9", "12345678901", "08/12/2026"}},
        {6, -1, w->DBGrid2, {}, {"2147483647"}},
        {7, 0, w->DBGrid7, [w] { w->suiButton2->click(); }, visitor},
        {7, 0, w->DBGrid8,
         [w] {
             w->CheckBox1->setChecked(false);
             w->Button6->click();
         },
         {"2147483644", "2147483645", "08/12/2026 10:00:00", "12/12/2026 13:59:38", "13/12/2026 07:45:38", " 100:21"}},
        {7, 1, w->DBGrid9, [w] { w->Button7->click(); }, visitor},
        {7, 2, w->DBGrid10, [w] { w->Button11->click(); }, {"2147483647", "12/12/2026 08:08:08", "12/12/2026 13:58:58"}}};
    for (const Shown &s : grids) {
        const QString name = s.grid->objectName();
        w->PageControl1->setCurrentIndex(s.page);
        if (s.inner >= 0)
            w->PageControl2->setCurrentIndex(s.inner);
        if (s.fill)
            s.fill();
        QVERIFY2(s.grid->isVisible(), qPrintable(name));
        // QTRY: a grid filled by a button shows its rows after events run.
        QTRY_VERIFY2(gridfit::shownIn(s.grid).contains(QSet<QString>(s.texts.begin(), s.texts.end())), qPrintable(name));
        const QStringList cut = gridfit::cutInGrid(s.grid, freeText);
        QVERIFY2(cut.isEmpty(), qPrintable(name + ": " + cut.join(QStringLiteral(" | "))));
        // The whole grid is on screen, not clipped by the window.
        QCOMPARE(s.grid->visibleRegion().boundingRect(), s.grid->rect());
    }
    // Each page's "ID" box shows a whole key, on the row that holds one.
    const struct {
        int page;
        zui::DBEdit *box;
        zdb::DataSet *rows;
    } ids[] = {{0, w->DBEdit17, DM->dbVISITANTE}, {1, w->DBEdit1, DM->dbAGENDA}, {2, w->DBEdit5, DM->dbLOCAL},
               {3, w->DBEdit49, DM->dbDESTINO},   {4, w->DBEdit40, DM->dbSTATUS}, {5, w->DBEdit10, DM->dbZODAZADE},
               {6, w->DBEdit7, DM->dbSENHA}};
    for (const auto &id : ids) {
        w->PageControl1->setCurrentIndex(id.page);
        // Each page's dataset is moved to the row whose key is the int maximum, and the ID box
        // must show all ten digits.
        QVERIFY(id.rows->locate(id.rows->fields().front()->fieldName(), qlonglong(2147483647)));
        QTRY_COMPARE(id.box->text(), QStringLiteral("2147483647"));
        const QString cut = gridfit::cutInBox(id.box);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }
}

QTEST_MAIN(TestRegistersWindow)
#include "tst_registers_window.moc"
