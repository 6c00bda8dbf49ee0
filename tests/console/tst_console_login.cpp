// Doorman login and logout on the real main window, on both engines: the
// place rule, refused logins (wildcards too), the caption, the login state,
// the menu, the list-switch timer and the cover.
#include "consolesite.h"

#include "console/principal.h"
#include "data/dms.h"
#include "data/passwords.h"
#include "data/sharedstate.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

namespace {
// The caption expected after a successful login as doorman 1 at place 1. It names the doorman, his
// number and the place chosen in the combo box.
const QString kWelcome = QStringLiteral("Quelvaro - Bem Vindo PORTEIRO Nª 1 Você esta no Local ( PORTARIA PRINCIPAL )");
// The warning text shown when the login button is pressed before any place is selected.
const QString kNoPlace = QStringLiteral("Selecione o Local Antes logar!");
// The single warning every refused login must raise. It is also raised by Enter after logout, when
// the password box is empty.
const QString kRefused = QStringLiteral("Digite um usuário ou senha válidos!");

// Collects each top-level action of the main menu followed by the actions of its submenu, one
// level down only. Deeper submenus would not be walked.
QList<QAction *> menuItems()
{
    QList<QAction *> all;
    for (QAction *top : FrmPrincipal->suiMainMenu1->actions()) {
        all << top;
        if (top->menu())
            all << top->menu()->actions();
    }
    return all;
}
// True only when exactly 13 items are found and all of them are in the asked state. Adding or
// removing a menu entry fails every test that calls this, even if the states all agree.
bool menuEnabled(bool on)
{
    const QList<QAction *> all = menuItems();
    return all.size() == 13 && std::all_of(all.begin(), all.end(), [on](QAction *a) { return a->isEnabled() == on; });
}
} // namespace

class TestConsoleLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<ConsoleSite> site;

    // Reads "engine" from the current data row, so it works only in tests whose _data function
    // supplies that column. The given SQL seeds the database; withDefaults decides whether the
    // login boxes start filled.
    void start(const QString &sql = {}, bool withDefaults = true)
    {
        QFETCH(QString, engine);
        site = std::make_unique<ConsoleSite>(engine, sql, withDefaults);
        QVERIFY(ConsoleSite::showMain());
    }
    // The full logged-out state, checked together. The cover is on the form, the caption matches,
    // and the three shared login globals are empty. The list-switch timer is stopped and all 13
    // menu items are disabled.
    void verifyLoggedOut(const QString &caption)
    {
        TFrmPrincipal *w = FrmPrincipal;
        QVERIFY(w->suiImagePanel2->isVisibleTo(w));
        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(LoggedDoormanId.isEmpty() && LoggedDoormanName.isEmpty() && CurrentLocationId.isEmpty());
        QVERIFY(!w->Timer2->isActive());
        QVERIFY(menuEnabled(false));
    }

private slots:
    // Destroying the site after each row lets the next row start from a new database and main
    // window.
    void cleanup() { site.reset(); }

    void placeFirst_data() { testdb::engineRows(); }
    // The default settings prefill the boxes, and the password shows as four asterisks. With no
    // place chosen, the button gives one OK-only warning.
    void placeFirst()
    {
        start();
        TFrmPrincipal *w = FrmPrincipal;
        QCOMPARE(w->Edit1->text(), QStringLiteral("ZUVEDEDU"));
        QCOMPARE(w->Edit2->text(), QStringLiteral("7095"));
        QCOMPARE(w->Edit2->displayText(), QStringLiteral("****"));
        QTest::mouseClick(w->suiButton8, Qt::LeftButton);
        QCOMPARE(site->boxes.size(), 1);
        QCOMPARE(site->boxes[0].text, kNoPlace);
        QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
        QCOMPARE(site->boxes[0].type, zui::MsgType::Warning);
        QCOMPARE(site->boxes[0].buttons, int(zui::MbOk));
        // No query ran: the login query still holds its design text.
        QCOMPARE(DM->dbLOGIN->sql().join(' ').simplified(), QStringLiteral("SELECT * FROM dbSENHA"));
        verifyLoggedOut(QStringLiteral("Quelvaro V.1.0.0.1"));
    }

    void withoutSettingTheBoxesStartEmpty_data() { testdb::engineRows(); }
    // Without the default settings, neither box is prefilled.
    void withoutSettingTheBoxesStartEmpty()
    {
        start({}, false);
        QCOMPARE(FrmPrincipal->Edit1->text(), QString());
        QCOMPARE(FrmPrincipal->Edit2->text(), QString());
    }

    // The cross product of every engine with ten typed pairs: wrong and empty passwords, % and _
    // wildcards in either box, an empty pair, the plain-text row and a quote in the login. With
    // two engines that makes 20 rows.
    void refused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        const QList<QPair<QString, QString>> typed = {
            {"ZUVEDEDU", "0000"},  {"ZUVEDEDU", ""},  {"%", "%"},        {"ZUVEDEDU", "%"},  {"ZUVEDEDU", "____"},
            {"Z%", "7095"},        {"ZUVEDED_", "7095"}, {"", ""},       {"TEXTO", "7095"}, {"ZUVEDEDU' OR '1'='1", "7095"}};
        for (const QString &e : testdb::engines())
            for (const auto &[login, password] : typed)
                QTest::newRow(qPrintable(e + ": " + login + " / " + password)) << e << login << password;
    }
    // Every row must end with exactly one refusal warning and the startup logged-out state. The
    // login box keeps the typed text upper-cased and the password exactly as typed.
    void refused()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        // A doorman whose password was stored as plain text before hashing: it opens nothing either.
        start(QStringLiteral("INSERT INTO dbZODAZADE (NOME, LOGIN, SENHA) VALUES ('ANTIGO', 'TEXTO', '7095');"));
        site->login(login, password);
        QCOMPARE(site->boxes.size(), 1);
        QCOMPARE(site->boxes[0].text, kRefused);
        QCOMPARE(site->boxes[0].type, zui::MsgType::Warning);
        verifyLoggedOut(QStringLiteral("Quelvaro V.1.0.0.1"));
        QCOMPARE(FrmPrincipal->Edit1->text(), login.toUpper());
        QCOMPARE(FrmPrincipal->Edit2->text(), password);
    }

    void loginAndLogout_data() { testdb::engineRows(); }
    // Key_Down in the combo box selects the first place. Typed lowercase letters land upper-cased
    // in the login box. Enter in the login box is ignored, while Enter in the password box logs
    // in.
    void loginAndLogout()
    {
        start();
        TFrmPrincipal *w = FrmPrincipal;
        w->DBLookupComboBox1->setFocus();
        QTest::keyClick(w->DBLookupComboBox1, Qt::Key_Down);
        QCOMPARE(w->DBLookupComboBox1->currentText(), QStringLiteral("PORTARIA PRINCIPAL"));
        w->Edit1->clear();
        QTest::keyClicks(w->Edit1, "zuvedEdu");
        QCOMPARE(w->Edit1->text(), QStringLiteral("ZUVEDEDU"));
        w->CheckBox1->setChecked(true);
        QTest::keyClick(w->Edit1, Qt::Key_Return); // Enter in the login box does nothing
        QVERIFY(w->suiImagePanel2->isVisibleTo(w));
        QTest::keyClick(w->Edit2, Qt::Key_Return);

        QVERIFY(site->boxes.isEmpty());
        QCOMPARE(w->windowTitle(), kWelcome);
        QCOMPARE(LoggedDoormanId, QStringLiteral("1"));
        QCOMPARE(LoggedDoormanName, QStringLiteral("PORTEIRO"));
        QCOMPARE(CurrentLocationId, QStringLiteral("1"));
        QVERIFY(!w->suiImagePanel2->isVisibleTo(w));
        QVERIFY(w->Timer2->isActive());
        QVERIFY(menuEnabled(true));
        QCOMPARE(w->Edit1->text(), QStringLiteral("ZUVEDEDU")); // a login does not empty the boxes
        QCOMPARE(w->Edit2->text(), QStringLiteral("7095"));

        // Logging out leaves a different caption from the startup one checked in placeFirst. That
        // is why verifyLoggedOut takes the caption as an argument.
        w->Logout1->trigger();
        verifyLoggedOut(QStringLiteral("Quelvaro - Informe seu usuário e senha para entrar no sistema"));
        QCOMPARE(w->Edit1->text(), QStringLiteral("ZUVEDEDU"));
        // The password goes with the doorman who left.
        QCOMPARE(w->Edit2->text(), QString());
        QCOMPARE(w->DBLookupComboBox1->currentText(), QStringLiteral("PORTARIA PRINCIPAL"));
        QVERIFY(w->CheckBox1->isChecked());
        // The cover is back on top of the work area.
        QWidget *hit = w->suiForm1->childAt(500, 100);
        QVERIFY(hit == w->suiImagePanel2 || w->suiImagePanel2->isAncestorOf(hit));

        // Enter alone does not log him in again; with his password typed it does.
        QTest::keyClick(w->DBLookupComboBox1, Qt::Key_Return);
        // Logout emptied the password, so this Enter is refused. The boxes list is then cleared so
        // the next login starts with no messages.
        QCOMPARE(site->boxes.size(), 1);
        QCOMPARE(site->boxes[0].text, kRefused);
        site->boxes.clear();
        verifyLoggedOut(QStringLiteral("Quelvaro - Informe seu usuário e senha para entrar no sistema"));
        QTest::keyClicks(w->Edit2, "7095");
        QTest::keyClick(w->DBLookupComboBox1, Qt::Key_Return);
        QCOMPARE(w->windowTitle(), kWelcome);
        QVERIFY(menuEnabled(true));

        // The end of the program clears the login state.
        site.reset();
        // The login globals outlive the site, so they are checked after its destruction.
        // LastSelectedVisitorId must be cleared as well.
        QVERIFY(LoggedDoormanId.isEmpty() && LoggedDoormanName.isEmpty() && CurrentLocationId.isEmpty());
        QVERIFY(LastSelectedVisitorId.isEmpty());
    }

    // Years of visits behind the desk: the login and the lists' first tick
    // follow the selected visit and visitor by key, and read no key of the
    // visit or visitor table beyond the rows they reach.
    void loginReadsNoTableWhole_data() { testdb::engineRows(); }
    // Seeded with hardRows, the test waits up to 20 seconds for both edits to show the largest
    // key. It then requires that the visit and visitor datasets were not read in full and hold at
    // most two rows each.
    void loginReadsNoTableWhole()
    {
        start(hardRows());
        TFrmPrincipal *w = FrmPrincipal;
        w->PageControl1->setCurrentIndex(0);
        site->login();
        QCOMPARE(w->windowTitle(), kWelcome);
        QTRY_COMPARE_WITH_TIMEOUT(w->DBEdit2->text(), QStringLiteral("2147483647"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(w->DBEdit5->text(), QStringLiteral("2147483647"), 20000);
        // The visitor dataset rests on the key one below the largest, 2147483646, while the edit
        // shows 2147483647.
        QCOMPARE(DM->dbVISITANTE->fieldByName(QStringLiteral("ID_VISITANTE"))->asInteger(), 2147483646);
        QVERIFY(!DM->dbVISITA->rowsRead());
        QVERIFY(!DM->dbVISITANTE->rowsRead());
        QVERIFY(DM->dbVISITA->rows().rowCount() <= 2);
        QVERIFY(DM->dbVISITANTE->rows().rowCount() <= 2);
    }

    void loginIgnoresCaseAndPicksTheMatchingRow_data() { testdb::engineRows(); }
    // The second place is chosen, and the uppercase "NOITE" matches the stored "Noite". The
    // password "lua" picks RITA, though both doormen are marked inactive. Her id 3 follows default
    // doorman 1 and JOÃO, inserted before her as 2.
    void loginIgnoresCaseAndPicksTheMatchingRow()
    {
        // Two inactive doormen share a login written in mixed case; the password says which one logs in.
        const QString sql = QStringLiteral("INSERT INTO dbLOCAL (DESCRICAO) VALUES ('PORTÃO DOS FUNDOS');"
                                           "INSERT INTO dbZODAZADE (NOME, LOGIN, SENHA, ATIVO) VALUES "
                                           "('JOÃO', 'Noite', '%1', FALSE), ('RITA', 'Noite', '%2', FALSE);")
                                .arg(passwords::hash("sol"), passwords::hash("lua"));
        start(sql);
        TFrmPrincipal *w = FrmPrincipal;
        w->DBLookupComboBox1->setCurrentIndex(1);
        w->Edit1->setText("NOITE");
        w->Edit2->setText("lua");
        QTest::mouseClick(w->suiButton8, Qt::LeftButton);
        QVERIFY(site->boxes.isEmpty());
        QCOMPARE(LoggedDoormanName, QStringLiteral("RITA"));
        QCOMPARE(LoggedDoormanId, QStringLiteral("3"));
        QCOMPARE(CurrentLocationId, QStringLiteral("2"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Quelvaro - Bem Vindo RITA Nª 3 Você esta no Local ( PORTÃO DOS FUNDOS )"));
    }

    void databaseFaultIsDropped_data() { testdb::engineRows(); }
    // Without the doorman table the login query fails. The failure must show no message and leave
    // the startup caption and logged-out state.
    void databaseFaultIsDropped()
    {
        start();
        testdb::exec(*site->desk, QStringLiteral("DROP TABLE dbZODAZADE;"));
        site->login();
        QVERIFY(site->boxes.isEmpty()); // dropped without a message
        verifyLoggedOut(QStringLiteral("Quelvaro V.1.0.0.1"));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestConsoleLogin)
#include "tst_console_login.moc"
