// The minutes window walked as doormen use it, on both engines: memoranda
// written, contested by another doorman, confirmed by the author; the
// refusals with their warnings, the buttons by memorandum state, a refused
// save, logins that must name one doorman exactly with his password, no
// memorandum written while nobody is logged in at the console, and a second
// desk's contest or confirmation never overwritten by this one.
#include "consolesite.h"
#include "gridfit.h"
#include "peerdesk.h"
#include "smalldisk.h"
#include "minutessample.h"

#include "console/principal.h"
#include "data/dms.h"
#include "data/sharedstate.h"
#include "minutes/memorando.h"
#include "platform/db/dataset.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QtTest>

using zui::NavButton;

namespace {

const QString kInvalid = QStringLiteral("Digite um usuário ou senha válidos!");
const QString kOwnContest = QStringLiteral("Você não pode contestar seu próprio memorando. Solicitação rejeitada!");
const QString kNotAuthor = QStringLiteral(
    "Você não pode confirmar sua própria contestação solicite ao porteiro contestado que digite a senha!");

// One memorandum read from the database itself, not from the window's dataset.
struct Stored {
    std::unique_ptr<zdb::Query> q;
    explicit Stored(int id)
    {
        q = std::make_unique<zdb::Query>(DM->dbATA->connection());
        q->sql() << QStringLiteral("SELECT * FROM dbATA WHERE ID_ATA = %1").arg(id);
        q->open();
    }
    bool found() const { return !q->isEmpty(); }
    QString text(const char *f) const { return q->fieldByName(QString::fromLatin1(f))->asString(); }
    bool flag(const char *f) const { return q->fieldByName(QString::fromLatin1(f))->asBoolean(); }
    QDateTime moment(const char *f) const { return q->fieldByName(QString::fromLatin1(f))->asDateTime(); }
};

int storedCount()
{
    zdb::Query q(DM->dbATA->connection());
    q.sql() << QStringLiteral("SELECT COUNT(*) AS N FROM dbATA");
    q.open();
    return int(q.fieldByName(QStringLiteral("N"))->asInteger());
}

bool within(const QDateTime &t, const QDateTime &from, const QDateTime &to)
{
    return t.isValid() && t >= from.addSecs(-1) && t <= to.addSecs(1);
}

QDateTime now() { return QDateTime::currentDateTime(); }

// The other gatehouse, with its minutes window open
// (tests/minutes/minutes_peer.cpp).
class OtherDesk : public testdb::PeerDesk {
public:
    explicit OtherDesk(const QString &folder) : PeerDesk(QStringLiteral(MINUTES_PEER), folder) {}
};

} // namespace

class TestMinutes : public QObject {
    Q_OBJECT
    std::unique_ptr<ConsoleSite> site;
    std::unique_ptr<SmallDisk> disk; // outlives the desk whose folder it may hold
    TFrmAta *w = nullptr;

    // The desk with the extra doormen and rows, doorman 1 logged in at the
    // console, the minutes window opened from the console's menu; the desk's
    // folder a temporary one unless deskFolder names one, beforeStart run
    // before the program starts.
    void start(const QString &rows = {}, const QString &deskFolder = {},
               const std::function<void(testdb::Desk &)> &beforeStart = {})
    {
        QFETCH(QString, engine);
        site = std::make_unique<ConsoleSite>(engine, doormen() + rows, true, QString(), deskFolder, beforeStart);
        QVERIFY(ConsoleSite::showMain());
        site->login();
        QCOMPARE(LoggedDoormanId, QStringLiteral("1"));
        FrmPrincipal->AtaEletrnica1->trigger();
        w = FrmAta;
        QVERIFY(QTest::qWaitForWindowExposed(w));
        site->boxes.clear();
    }
    // The desk under its login cover, nobody logged in.
    void startLoggedOut(const QString &rows = {})
    {
        QFETCH(QString, engine);
        site = std::make_unique<ConsoleSite>(engine, doormen() + rows);
        QVERIFY(ConsoleSite::showMain());
        QVERIFY(LoggedDoormanId.isEmpty());
        w = FrmAta;
    }
    void nav(NavButton b)
    {
        QVERIFY2(w->DBNavigator1->button(b)->isEnabled(), "navigator button disabled");
        QTest::mouseClick(w->DBNavigator1->button(b), Qt::LeftButton);
    }
    void goTo(int id) { QVERIFY(DM->dbATA->locate(QStringLiteral("ID_ATA"), id)); }
    void contestLogin(const QString &login, const QString &password)
    {
        QTest::mouseClick(w->suiButton1, Qt::LeftButton);
        QVERIFY(w->Panel2->isVisible());
        w->Edit1->setText(login);
        w->Edit2->setText(password);
        QTest::mouseClick(w->suiButton2, Qt::LeftButton);
    }
    void confirmLogin(const QString &login, const QString &password)
    {
        QTest::mouseClick(w->suiButton3, Qt::LeftButton);
        QVERIFY(w->Panel4->isVisible());
        w->Edit3->setText(login);
        w->Edit4->setText(password);
        QTest::mouseClick(w->suiButton4, Qt::LeftButton);
    }
    void verifyButtons(bool contest, bool confirm)
    {
        QCOMPARE(w->suiButton1->isVisible(), contest);
        QCOMPARE(w->suiButton3->isVisible(), confirm);
    }
    void verifyPanels(bool memorandum, bool contest, bool confirmation)
    {
        QCOMPARE(w->Panel3->isEnabled(), memorandum);
        QCOMPARE(w->Panel1->isEnabled(), contest);
        QCOMPARE(w->Panel5->isEnabled(), confirmation);
    }
    void verifyOneWarning(const QString &text)
    {
        QCOMPARE(site->boxes.size(), 1);
        QCOMPARE(site->boxes[0].text, text);
        QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
        QCOMPARE(site->boxes[0].buttons, int(zui::MbOk));
        site->boxes.clear();
    }

private slots:
    void cleanup()
    {
        site.reset();
        disk.reset();
        w = nullptr;
    }

    void writeMemorandum_data() { testdb::engineRows(); }
    void writeMemorandum()
    {
        start();
        // An empty book: nothing to contest or confirm, every panel closed.
        verifyButtons(false, false);
        verifyPanels(false, false, false);

        const QDateTime before = now();
        nav(NavButton::Insert);
        verifyPanels(true, false, false);
        QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Insert);
        // The author and the moment stand before a word is typed.
        QCOMPARE(w->DBLookupComboBox1->currentText(), QStringLiteral("PORTEIRO"));
        QCOMPARE(w->DBEdit1->text(), QString());
        QVERIFY(!w->DBEdit3->text().isEmpty());
        // A memorandum still being written is not contested: it offers the contest.
        verifyButtons(true, false);
        QTest::keyClicks(w->DBMemo1, QStringLiteral("Portao da garagem travado"));
        nav(NavButton::Post);
        const QDateTime after = now();

        verifyPanels(false, false, false);
        QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Browse);
        QCOMPARE(storedCount(), 1);
        const int id = w->DBEdit1->text().toInt();
        QVERIFY(id > 0);
        const Stored row(id);
        QCOMPARE(row.text("ATA"), QStringLiteral("Portao da garagem travado"));
        QCOMPARE(row.text("ID_ZODAZADE"), QStringLiteral("1"));
        QCOMPARE(row.text("ID_ZODAZADE_C"), QStringLiteral("1"));
        QVERIFY(within(row.moment("DATA"), before, after));
        QVERIFY(!row.flag("CONSTESTA"));
        QVERIFY(!row.flag("CONFIRMADO"));
        QVERIFY(row.text("DATA_C").isEmpty());
        verifyButtons(true, false);
        QVERIFY(site->boxes.isEmpty());

        // A second one, started on the first: after the post the view stands on the last memorandum.
        nav(NavButton::Insert);
        QTest::keyClicks(w->DBMemo1, QStringLiteral("Ronda feita"));
        nav(NavButton::Post);
        QCOMPARE(storedCount(), 2);
        QCOMPARE(DM->dbATA->recNo(), 2);
        QCOMPARE(w->DBMemo1->toPlainText(), QStringLiteral("Ronda feita"));
        QCOMPARE(w->DBGrid1->currentIndex().row(), 1);
    }

    void contestByAnotherDoorman_data() { testdb::engineRows(); }
    void contestByAnotherDoorman()
    {
        start(memoranda());
        goTo(1);
        verifyButtons(true, false);

        // The author's own contest is refused; the box stays open with both texts.
        contestLogin(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095"));
        verifyOneWarning(kOwnContest);
        QVERIFY(w->Panel2->isVisible());
        QCOMPARE(w->Edit1->text(), QStringLiteral("ZUVEDEDU"));
        QCOMPARE(w->Edit2->text(), QStringLiteral("7095"));
        QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Browse);
        verifyPanels(false, false, false);

        // "X" hides the box and leaves its texts.
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QVERIFY(!w->Panel2->isVisible());
        QCOMPARE(w->Edit1->text(), QStringLiteral("ZUVEDEDU"));

        // RONDA's contest is dropped with the navigator's cancel: nothing of it stays.
        contestLogin(QStringLiteral("ronda"), QStringLiteral("dia"));
        QVERIFY(site->boxes.isEmpty());
        QCOMPARE(DM->dbATA->fieldByName(QStringLiteral("ID_ZODAZADE_C"))->asString(), QStringLiteral("3"));
        nav(NavButton::Cancel);
        verifyPanels(false, false, false);
        QCOMPARE(DM->dbATA->recNo(), DM->dbATA->recordCount());
        QVERIFY(!Stored(1).flag("CONSTESTA"));
        QCOMPARE(Stored(1).text("ID_ZODAZADE_C"), QStringLiteral("1"));

        // VIGIA contests with Enter in the password box.
        goTo(1);
        verifyButtons(true, false);
        QTest::mouseClick(w->suiButton1, Qt::LeftButton);
        w->Edit1->setText(QStringLiteral("VIGIA"));
        w->Edit2->setText(QStringLiteral("noite"));
        const QDateTime before = now();
        QTest::keyClick(w->Edit2, Qt::Key_Return);
        QVERIFY(site->boxes.isEmpty());
        QVERIFY(!w->Panel2->isVisible());
        QCOMPARE(w->Edit1->text(), QStringLiteral("VIGIA"));
        QCOMPARE(w->Edit2->text(), QString());
        verifyPanels(false, true, false);
        QCOMPARE(w->focusWidget(), w->DBMemo2);
        QCOMPARE(w->DBLookupComboBox2->currentText(), QStringLiteral("VIGIA"));
        QVERIFY(!w->DBEdit6->text().isEmpty());
        QVERIFY(w->DBCheckBox1->isChecked());
        QTest::keyClicks(w->DBMemo2, QStringLiteral("O portao estava fechado"));
        nav(NavButton::Post);
        const QDateTime after = now();

        const Stored row(1);
        QVERIFY(row.flag("CONSTESTA"));
        QCOMPARE(row.text("ID_ZODAZADE_C"), QStringLiteral("2"));
        QCOMPARE(row.text("CONSTESTACAO"), QStringLiteral("O portao estava fechado"));
        QVERIFY(within(row.moment("DATA_C"), before, after));
        // The author and the text stay as written.
        QCOMPARE(row.text("ID_ZODAZADE"), QStringLiteral("1"));
        QCOMPARE(row.text("ATA"), QStringLiteral("Portao lateral aberto"));
        QVERIFY(!row.flag("CONFIRMADO"));
        verifyPanels(false, false, false);

        goTo(1);
        verifyButtons(false, true);
    }

    void confirmation_data() { testdb::engineRows(); }
    void confirmation()
    {
        start(memoranda());
        goTo(2);
        verifyButtons(false, true);

        // Nobody but the author confirms: not the contesting doorman, not a third one.
        for (const auto &[login, password] :
             {std::pair{QStringLiteral("VIGIA"), QStringLiteral("noite")}, {QStringLiteral("RONDA"), QStringLiteral("dia")}}) {
            confirmLogin(login, password);
            verifyOneWarning(kNotAuthor);
            QVERIFY(w->Panel4->isVisible());
            QCOMPARE(w->Edit4->text(), password);
            QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Browse);
            verifyPanels(false, false, false);
        }

        // The author, his login typed in lower case, with Enter in the password box.
        w->Edit3->setText(QStringLiteral("zuvededu"));
        w->Edit4->setText(QStringLiteral("7095"));
        const QDateTime before = now();
        QTest::keyClick(w->Edit4, Qt::Key_Return);
        QVERIFY(site->boxes.isEmpty());
        QVERIFY(!w->Panel4->isVisible());
        QCOMPARE(w->Edit3->text(), QStringLiteral("zuvededu"));
        QCOMPARE(w->Edit4->text(), QString());
        verifyPanels(false, false, true);
        QCOMPARE(w->focusWidget(), w->DBMemo3);
        QVERIFY(w->DBCheckBox2->isChecked());
        QTest::keyClicks(w->DBMemo3, QStringLiteral("Concordo"));
        nav(NavButton::Post);
        const QDateTime after = now();

        const Stored row(2);
        QVERIFY(row.flag("CONFIRMADO"));
        QCOMPARE(row.text("CONFIRMACAO"), QStringLiteral("Concordo"));
        QVERIFY(within(row.moment("DATA_CONF"), before, after));
        // The contest stays as it was signed.
        QCOMPARE(row.text("ID_ZODAZADE_C"), QStringLiteral("2"));
        QCOMPARE(row.text("CONSTESTACAO"), QStringLiteral("Estava acesa"));
        QCOMPARE(row.moment("DATA_C"), QDateTime(QDate(2026, 1, 5), QTime(10, 0)));
        goTo(2);
        verifyButtons(false, false);
    }

    // The list of memoranda shows its titles, whole keys and moments to the
    // second whole, beside the panels at the window's own size.
    void gridShowsWhole_data() { testdb::engineRows(); }
    void gridShowsWhole()
    {
        start(hardRows());
        QTRY_VERIFY(gridfit::shownIn(w->DBGrid1).contains(
            QSet<QString>{"2147483647", "12/12/2026 08:08:08", "12/12/2026 13:58:58"}));
        const QStringList cut = gridfit::cutInGrid(w->DBGrid1);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        QCOMPARE(w->DBGrid1->visibleRegion().boundingRect(), w->DBGrid1->rect());
        QVERIFY(w->DBGrid1->geometry().right() < w->Panel3->geometry().left());
        // So does the number box of the memorandum on view.
        QVERIFY(DM->dbATA->locate(QStringLiteral("ID_ATA"), qlonglong(2147483647)));
        QTRY_COMPARE(w->DBEdit1->text(), QStringLiteral("2147483647"));
        const QString box = gridfit::cutInBox(w->DBEdit1);
        QVERIFY2(box.isEmpty(), qPrintable(box));
    }

    void captions_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
    }
    void captions()
    {
        start();
        QCOMPARE(w->windowTitle(), QStringLiteral("Memorando (ATA Eletrônica)"));
        QStringList titles;
        for (const zui::GridColumn &c : w->DBGrid1->gridColumns())
            titles << c.title + '=' + c.fieldName;
        QCOMPARE(titles, QStringList({"ID=ID_ATA", "ID Port.=ID_ZODAZADE", "Data Lançamento=DATA",
                                      "Contestado=CONSTESTA", "Zodazade Cont.=ID_ZODAZADE_C",
                                      "Data Contestação=DATA_C", "Confirmado=CONFIRMADO"}));
        QCOMPARE(w->suiButton1->text(), QStringLiteral("Desejo contestar o memorando acima!"));
        QCOMPARE(w->suiButton3->text(), QStringLiteral("Desejo confirmar a contestação acima!"));
        for (QLineEdit *password : {w->Edit2, w->Edit4}) {
            password->setText(QStringLiteral("7095"));
            QCOMPARE(password->displayText(), QStringLiteral("****"));
        }
        // The navigator offers no delete and no edit, and carries no hints.
        for (int b = 0; b < zui::kNavButtons; ++b) {
            const bool shown = b != int(NavButton::Delete) && b != int(NavButton::Edit);
            QCOMPARE(w->DBNavigator1->button(NavButton(b))->isVisibleTo(w), shown);
            QCOMPARE(w->DBNavigator1->button(NavButton(b))->toolTip(), QString());
        }
    }

    // The buttons of each state, reached by the navigator and by the grid.
    void buttonsByState_data() { testdb::engineRows(); }
    void buttonsByState()
    {
        start(memoranda());
        // At first showing the window already fits the memorandum on view (the first).
        QCOMPARE(w->DBEdit1->text(), QStringLiteral("1"));
        verifyButtons(true, false);
        const QList<QPair<bool, bool>> byRow = {{true, false}, {false, true}, {false, false}, {true, true}};
        for (int i = 1; i < byRow.size(); ++i) {
            nav(NavButton::Next);
            QCOMPARE(w->DBEdit1->text(), QString::number(i + 1));
            verifyButtons(byRow[i].first, byRow[i].second);
        }
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, w->DBGrid1->cellRect(1, 0).center());
        QCOMPARE(w->DBEdit1->text(), QStringLiteral("2"));
        verifyButtons(false, true);
        // A new memorandum, even over a contested one, offers the contest only.
        nav(NavButton::Insert);
        verifyButtons(true, false);
        nav(NavButton::Cancel);
        QCOMPARE(w->DBEdit1->text(), QStringLiteral("4"));
        verifyButtons(true, true);
    }

    // Leaving a memorandum or a contest through the grid saves it; the
    // panels close, so their text boxes cannot rewrite the memorandum that
    // comes into view.
    void leavingByTheGrid_data() { testdb::engineRows(); }
    void leavingByTheGrid()
    {
        start(memoranda());
        auto clickRow = [this](int row) {
            QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, w->DBGrid1->cellRect(row, 0).center());
        };
        nav(NavButton::Insert);
        QTest::keyClicks(w->DBMemo1, QStringLiteral("Saiu pela grade"));
        clickRow(2); // memorandum 2, below the new one and memorandum 1
        QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Browse);
        QCOMPARE(storedCount(), 5);
        QCOMPARE(w->DBEdit1->text(), QStringLiteral("2"));
        verifyPanels(false, false, false);
        QVERIFY(!w->DBMemo1->isEnabled());
        QCOMPARE(Stored(5).text("ATA"), QStringLiteral("Saiu pela grade"));
        QCOMPARE(Stored(2).text("ATA"), QStringLiteral("Lampada queimada"));

        goTo(1);
        contestLogin(QStringLiteral("RONDA"), QStringLiteral("dia"));
        QTest::keyClicks(w->DBMemo2, QStringLiteral("Discordo"));
        clickRow(3);
        QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Browse);
        verifyPanels(false, false, false);
        const Stored contested(1);
        QVERIFY(contested.flag("CONSTESTA"));
        QCOMPARE(contested.text("ID_ZODAZADE_C"), QStringLiteral("3"));
        QCOMPARE(contested.text("CONSTESTACAO"), QStringLiteral("Discordo"));
    }

    // A move with the navigator while a memorandum is being written saves it
    // first and then moves; a save the database refuses keeps the memorandum
    // in writing where it was, without a message.
    void movingSavesTheNewMemorandum_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("landsOn");
        const struct {
            NavButton button;
            const char *name;
            const char *landsOn;
        } moves[] = {{NavButton::First, "first", "1"},
                     {NavButton::Prior, "prior", "2"},
                     {NavButton::Next, "next", "3"},
                     {NavButton::Last, "last", "4"}};
        for (const QString &e : testdb::engines())
            for (const auto &m : moves)
                for (bool refused : {false, true})
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2%3").arg(e, m.name, refused ? " refused" : "")))
                        << e << int(m.button) << refused << (refused ? QString() : QString::fromLatin1(m.landsOn));
    }
    void movingSavesTheNewMemorandum()
    {
        QFETCH(int, button);
        QFETCH(bool, refused);
        QFETCH(QString, landsOn);
        start(memoranda());
        // A new row is written in place of memorandum 3 and stays there once
        // saved, until the list is read again: between 2 and 3.
        goTo(3);
        nav(NavButton::Insert);
        QTest::keyClicks(w->DBMemo1, QStringLiteral("Salvo ao mover"));
        if (refused) // a column the database requires, emptied behind the window's back
            DM->dbATA->fieldByName(QStringLiteral("CONFIRMADO"))->clear();
        nav(NavButton(button));
        QVERIFY(site->boxes.isEmpty());
        QCOMPARE(w->DBEdit1->text(), landsOn);
        if (refused) {
            QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Insert);
            QCOMPARE(storedCount(), 4);
            QCOMPARE(w->DBMemo1->toPlainText(), QStringLiteral("Salvo ao mover"));
            verifyPanels(true, false, false);
            return;
        }
        QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Browse);
        QCOMPARE(storedCount(), 5);
        const Stored saved(5);
        QCOMPARE(saved.text("ATA"), QStringLiteral("Salvo ao mover"));
        QCOMPARE(saved.text("ID_ZODAZADE"), QStringLiteral("1"));
        // Its text box closes with it, as when it is left through the grid.
        verifyPanels(false, false, false);
    }

    // A memorandum the database holds without an author (written before
    // the desk refused it): anybody's contest is taken, nobody's confirmation.
    void memorandumWithoutAuthor_data() { testdb::engineRows(); }
    void memorandumWithoutAuthor()
    {
        start(QStringLiteral("INSERT INTO dbATA (ID_ZODAZADE, DATA, ATA, CONSTESTA, ID_ZODAZADE_C, CONFIRMADO) VALUES"
                             " (NULL, '2026-01-05 08:00:00', 'Turno sem porteiro', FALSE, NULL, FALSE);"));
        nav(NavButton::Refresh);
        goTo(1);
        QCOMPARE(w->DBLookupComboBox1->currentIndex(), -1);
        contestLogin(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095"));
        QVERIFY(site->boxes.isEmpty());
        nav(NavButton::Post);
        QCOMPARE(Stored(1).text("ID_ZODAZADE_C"), QStringLiteral("1"));
        goTo(1);
        verifyButtons(false, true);
        confirmLogin(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095"));
        verifyOneWarning(kNotAuthor);
        QVERIFY(!Stored(1).flag("CONFIRMADO"));
    }

    // Nothing is written in a doorman's name while nobody is logged in at
    // the console: "+" is refused aloud, and a memorandum begun before a
    // logout waits, typed, for a login before it is saved.
    void nothingWrittenWithoutDoorman_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("road");
        for (const QString &e : testdb::engines())
            for (const char *road : {"Ctrl+A before any login", "Ctrl+A in the password box", "left open at logout",
                                     "logout while writing, then save", "logout while writing, then the grid"})
                QTest::addRow("%s: %s", qPrintable(e), road) << e << QString::fromLatin1(road);
    }
    void nothingWrittenWithoutDoorman()
    {
        QFETCH(QString, road);
        const QString kNoDoorman = QStringLiteral(
            "Nenhum porteiro está logado!\nFaça o login na tela principal antes de escrever um memorando.");
        const QString kWaitsForLogin = QStringLiteral("Nenhum porteiro está logado!\nO memorando continua na tela:"
                                                      " faça o login na tela principal e salve novamente.");
        const bool writing = road.startsWith(QLatin1String("logout while writing"));
        if (road.startsWith(QLatin1String("Ctrl+A"))) {
            startLoggedOut(memoranda());
            QWidget *at = road.endsWith(QLatin1String("password box")) ? static_cast<QWidget *>(FrmPrincipal->Edit2)
                                                                       : FrmPrincipal->DBLookupComboBox1;
            QTest::keyClick(at, Qt::Key_A, Qt::ControlModifier);
            QVERIFY(QTest::qWaitForWindowExposed(w));
        } else {
            start(memoranda());
            if (writing) {
                nav(NavButton::Insert);
                QTest::keyClicks(w->DBMemo1, QStringLiteral("Escrito antes do logout"));
            }
            FrmPrincipal->Logout1->trigger();
            QVERIFY(LoggedDoormanId.isEmpty());
        }
        site->boxes.clear();

        if (!writing) {
            nav(NavButton::Insert);
            verifyOneWarning(kNoDoorman);
            QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Browse);
            verifyPanels(false, false, false);
            QCOMPARE(storedCount(), 4);
            return;
        }
        if (road.endsWith(QLatin1String("save")))
            nav(NavButton::Post);
        else
            QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, w->DBGrid1->cellRect(2, 0).center());
        verifyOneWarning(kWaitsForLogin);
        QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Insert);
        verifyPanels(true, false, false);
        QCOMPARE(w->DBMemo1->toPlainText(), QStringLiteral("Escrito antes do logout"));
        QCOMPARE(storedCount(), 4);

        // Once a doorman is on duty again it is saved, signed by its author.
        site->login();
        nav(NavButton::Post);
        QVERIFY(site->boxes.isEmpty());
        QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Browse);
        QCOMPARE(storedCount(), 5);
        QCOMPARE(Stored(5).text("ATA"), QStringLiteral("Escrito antes do logout"));
        QCOMPARE(Stored(5).text("ID_ZODAZADE"), QStringLiteral("1"));
    }

    // Two desks on one book. This desk still shows the memorandum as it read
    // it; the other desk contests or confirms it meanwhile. A contest or
    // confirmation made here on what this desk read is not saved over the
    // other desk's: the doorman is told, with the text he typed, and the
    // memorandum is shown as it now stands. A change elsewhere to another
    // memorandum stops nothing here.
    void twoDesksOneMemorandum_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("memorandum");
        QTest::addColumn<QStringList>("elsewhere"); // the other desk's steps
        QTest::addColumn<bool>("elsewhereFirst");   // before the login here, or between it and the save
        QTest::addColumn<bool>("confirm");          // here: confirm (the author) or contest (VIGIA)
        QTest::addColumn<bool>("byGrid");           // saved by leaving the row through the grid, not ✔
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("contestBy");     // ID_ZODAZADE_C then stored
        QTest::addColumn<QString>("contestText");
        QTest::addColumn<QString>("confirmText");   // empty: not confirmed
        const QStringList contestAndConfirm = {QStringLiteral("CONTEST 1 RONDA dia Contestado la"),
                                               QStringLiteral("CONFIRM 1 ZUVEDEDU 7095 Confirmado la")};
        for (const QString &e : testdb::engines()) {
            const auto row = [&e](const char *name) -> QTestData & { return QTest::addRow("%s: %s", qPrintable(e), name) << e; };
            row("contested and confirmed there, contested here")
                << 1 << contestAndConfirm << true << false << false << true << "3" << "Contestado la" << "Confirmado la";
            row("contested and confirmed there, contest here left by the grid")
                << 1 << contestAndConfirm << true << false << true << true << "3" << "Contestado la" << "Confirmado la";
            row("contested there while the contest here is typed")
                << 1 << QStringList{QStringLiteral("CONTEST 1 RONDA dia Contestado la")} << false << false << false
                << true << "3" << "Contestado la" << "";
            row("confirmed there while the confirmation here is typed")
                << 2 << QStringList{QStringLiteral("CONFIRM 2 ZUVEDEDU 7095 Confirmado la")} << false << true << false
                << true << "2" << "Estava acesa" << "Confirmado la";
            row("another memorandum contested there")
                << 1 << QStringList{QStringLiteral("CONTEST 4 RONDA dia Contestado la")} << true << false << false
                << false << "2" << "Digitado aqui" << "";
        }
    }
    void twoDesksOneMemorandum()
    {
        QFETCH(int, memorandum);
        QFETCH(QStringList, elsewhere);
        QFETCH(bool, elsewhereFirst);
        QFETCH(bool, confirm);
        QFETCH(bool, byGrid);
        QFETCH(bool, refused);
        QFETCH(QString, contestBy);
        QFETCH(QString, contestText);
        QFETCH(QString, confirmText);
        start(memoranda());
        OtherDesk other(site->desk->folder);
        QVERIFY(other.ready());
        goTo(memorandum);
        const auto there = [&] {
            for (const QString &step : elsewhere) {
                const QString reply = other.ask(step);
                QVERIFY2(!reply.startsWith(QLatin1String("FAILED")) && !reply.isEmpty(), qPrintable(step + " -> " + reply));
            }
        };
        if (elsewhereFirst)
            there();
        // This desk still shows what it read: the button offered then.
        verifyButtons(!confirm, confirm);
        if (confirm)
            confirmLogin(QStringLiteral("ZUVEDEDU"), QStringLiteral("7095"));
        else
            contestLogin(QStringLiteral("VIGIA"), QStringLiteral("noite"));
        QVERIFY(site->boxes.isEmpty());
        QTest::keyClicks(confirm ? w->DBMemo3 : w->DBMemo2, QStringLiteral("Digitado aqui"));
        if (!elsewhereFirst)
            there();
        if (byGrid)
            QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, w->DBGrid1->cellRect(2, 0).center());
        else
            nav(NavButton::Post);

        const Stored row(memorandum);
        QCOMPARE(row.text("ID_ZODAZADE_C"), contestBy);
        QCOMPARE(row.text("CONSTESTACAO"), contestText);
        QCOMPARE(row.flag("CONFIRMADO"), !confirmText.isEmpty());
        QCOMPARE(row.text("CONFIRMACAO"), confirmText);
        QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Browse);
        verifyPanels(false, false, false);
        if (!refused) {
            QVERIFY(site->boxes.isEmpty());
            return;
        }
        verifyOneWarning(QStringLiteral("Este memorando foi alterado em outra portaria depois que esta tela o leu!\n"
                                        "Nada foi gravado: o memorando aparece agora como ficou gravado.\n\n"
                                        "O texto digitado aqui:\nDigitado aqui"));
        // Shown afresh: the same memorandum, as the other desk left it.
        QCOMPARE(w->DBEdit1->text(), QString::number(memorandum));
        QCOMPARE(w->DBMemo2->toPlainText(), contestText);
        QCOMPARE(w->DBMemo3->toPlainText(), confirmText);
        QCOMPARE(w->DBLookupComboBox2->currentText(), contestBy == QLatin1String("3") ? QStringLiteral("RONDA")
                                                                                     : QStringLiteral("VIGIA"));
        verifyButtons(false, confirmText.isEmpty());
    }

    // Wildcards, wrong passwords and injected text name nobody, in both boxes.
    void refusedLogins_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("confirmBox");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        const QList<QPair<QString, QString>> typed = {
            {"%", "%"},         {"VIGIA", "%"},     {"VIGI_", "noite"}, {"V%", "noite"},  {"ZUVEDEDU", "____"},
            {"VIGIA", "NOITE"}, {"VIGIA", ""},      {"", ""},           {"VIGIA' OR '1'='1", "noite"}};
        for (const QString &e : testdb::engines())
            for (bool confirmBox : {false, true})
                for (const auto &[login, password] : typed)
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2: %3 / %4")
                                                 .arg(e, confirmBox ? "confirm" : "contest", login, password)))
                        << e << confirmBox << login << password;
    }
    void refusedLogins()
    {
        QFETCH(bool, confirmBox);
        QFETCH(QString, login);
        QFETCH(QString, password);
        start(memoranda());
        goTo(confirmBox ? 2 : 1);
        if (confirmBox)
            confirmLogin(login, password);
        else
            contestLogin(login, password);
        verifyOneWarning(kInvalid);
        QVERIFY((confirmBox ? w->Panel4 : w->Panel2)->isVisible());
        QCOMPARE((confirmBox ? w->Edit4 : w->Edit2)->text(), password);
        QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Browse);
        verifyPanels(false, false, false);
    }

    // A save the database refuses leaves the row in editing with what was
    // typed and the panels as they were; the doorman can still cancel.
    void refusedSave_data() { testdb::engineRows(); }
    void refusedSave()
    {
        start(memoranda());
        nav(NavButton::Insert);
        QTest::keyClicks(w->DBMemo1, QStringLiteral("Texto que nao se salva"));
        // A column the database requires, emptied behind the window's back.
        DM->dbATA->fieldByName(QStringLiteral("CONFIRMADO"))->clear();
        nav(NavButton::Post);
        QVERIFY(site->boxes.isEmpty());
        QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Insert);
        verifyPanels(true, false, false);
        QCOMPARE(w->DBMemo1->toPlainText(), QStringLiteral("Texto que nao se salva"));
        QCOMPARE(storedCount(), 4);
        nav(NavButton::Cancel);
        verifyPanels(false, false, false);
        QCOMPARE(storedCount(), 4);

        // The same for a contest: its stamps stay pending on the row.
        goTo(1);
        contestLogin(QStringLiteral("VIGIA"), QStringLiteral("noite"));
        DM->dbATA->fieldByName(QStringLiteral("CONFIRMADO"))->clear();
        nav(NavButton::Post);
        QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Edit);
        verifyPanels(false, true, false);
        QVERIFY(w->DBCheckBox1->isChecked());
        QCOMPARE(w->DBLookupComboBox2->currentText(), QStringLiteral("VIGIA"));
        QVERIFY(!Stored(1).flag("CONSTESTA"));
    }

    // A post the disk refuses (full, or read-only since the desk started) is
    // said, with the database's words; the row stays in editing with its
    // text, and the post saves once the disk is mended.
    void machineRefusedPost_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("contest");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reason"); // the database's own text
        const QString full = QStringLiteral("database or disk is full");
        const QString readOnly = QStringLiteral("attempt to write a readonly database");
        QTest::newRow("full disk, new memorandum") << QStringLiteral("sqlite") << false << false << full;
        QTest::newRow("full disk, contest") << QStringLiteral("sqlite") << true << false << full;
        QTest::newRow("read-only disk, new memorandum") << QStringLiteral("sqlite") << false << true << readOnly;
        QTest::newRow("read-only disk, contest") << QStringLiteral("sqlite") << true << true << readOnly;
    }
    void machineRefusedPost()
    {
        QFETCH(bool, contest);
        QFETCH(bool, readOnly);
        QFETCH(QString, reason);
        disk = std::make_unique<SmallDisk>();
        if (!disk->mounted())
            QSKIP(qPrintable(disk->why()));
        SmallDisk *d = disk.get();
        // SQLite reads a read-only file while the log a killed desk left stands beside it.
        const auto readOnlyDisk = [d](testdb::Desk &desk) {
            for (const char *file : {"ZUVEDEDU.db", "ZELMORA_ZODAZADE.db"})
                testdb::leaveSqliteOpen(QDir(desk.folder).filePath(QString::fromLatin1(file)));
            QVERIFY(d->setReadOnly(true));
        };
        start(memoranda(), disk->path(),
              readOnly ? std::function<void(testdb::Desk &)>(readOnlyDisk) : std::function<void(testdb::Desk &)>());
        const QString typed = QStringLiteral("Escrito com o disco cheio");
        if (contest) {
            goTo(1);
            contestLogin(QStringLiteral("VIGIA"), QStringLiteral("noite"));
            QTest::keyClicks(w->DBMemo2, typed);
        } else {
            nav(NavButton::Insert);
            QTest::keyClicks(w->DBMemo1, typed);
        }
        const int before = storedCount();
        if (!readOnly)
            QVERIFY(disk->fill());
        nav(NavButton::Post);
        QCOMPARE(site->boxes.size(), 1);
        QCOMPARE(site->boxes[0].text,
                 QStringLiteral("O banco de dados não conseguiu gravar por uma falha do computador (disco cheio,"
                                " arquivo somente leitura ou erro de disco). O que foi digitado continua na tela:"
                                " resolva a falha e salve novamente.\r\rMensagem do banco de dados: ") +
                     reason);
        QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
        site->boxes.clear();
        QCOMPARE(DM->dbATA->state(), contest ? zdb::DataSetState::Edit : zdb::DataSetState::Insert);
        verifyPanels(!contest, contest, false);
        QCOMPARE(contest ? w->DBMemo2->toPlainText() : w->DBMemo1->toPlainText(), typed);
        QCOMPARE(storedCount(), before);

        if (readOnly)
            QVERIFY(disk->setReadOnly(false));
        else
            disk->free();
        nav(NavButton::Post);
        QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
        QCOMPARE(DM->dbATA->state(), zdb::DataSetState::Browse);
        verifyPanels(false, false, false);
        // Another connection reads what was saved.
        zdb::Connection other;
        other.setConnectionString(site->desk->connectionString);
        other.open();
        zdb::Query q(&other);
        q.sql() << QStringLiteral("SELECT COUNT(*) AS N FROM dbATA WHERE %1 = '%2'")
                       .arg(contest ? QStringLiteral("CONSTESTACAO") : QStringLiteral("ATA"), typed);
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("N"))->asInteger(), 1);
        QCOMPARE(storedCount(), contest ? before : before + 1);
    }
};

QTEST_MAIN(TestMinutes)
#include "tst_minutes.moc"
