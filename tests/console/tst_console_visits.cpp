// The visit road at the console: the lists and their photos, the check-in
// with its forecast panel and the check-out, walked in the real window with
// synthetic cameras running, on both engines.
#include "consolesite.h"
#include "serverroad.h"
#include "silentproxy.h"
#include "peerdesk.h"
#include "smalldisk.h"

#include "console/principal.h"
#include "data/dms.h"
#include "data/passwords.h"
#include "data/sharedstate.h"
#include "desk/visitroad.h"
#include "platform/db/connectionstring.h"
#include "platform/db/dataset.h"
#include "platform/db/displayformat.h"
#include "platform/db/moment.h"
#include "platform/db/sqlitedriver.h"
#include "platform/ui/statuslight.h"
#include "platform/video/cameraview.h"
#include "platform/video/synthetic.h"
#include "registers/cadastro.h"

#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimeEdit>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include "platform/ui/dbcontrols.h"
#include "platform/ui/guard.h"
#include <QProcess>
#include <QRandomGenerator>
#include "data/ado.h"
#include "app/program.h"
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <libpq-fe.h>
#include <thread>
#include "platform/db/connectionstring.h"

namespace {

QString withPositions(QString text)
{
    const QStringList devices = zvideo::VideoDeviceList();
    return text.replace(QStringLiteral("%W1"), QString::number(devices.indexOf("Synthetic Webcam 1")))
        .replace(QStringLiteral("%W2"), QString::number(devices.indexOf("Synthetic Webcam 2")));
}

// Storage text of a moment as both engines take it in a statement.
QString sqlMoment(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

int count(const QString &sql) { return Row(sql).value("N").toInt(); }

void key(int k, Qt::KeyboardModifiers mods = Qt::ControlModifier) { QTest::keyClick(FrmPrincipal, Qt::Key(k), mods); }

// Ctrl+S for a visit that is to be closed: the exit also needs the selected
// visitor's visits read into "Visitas", which follows the selection on a
// timer of its own.
#define EXIT_KEY()                                                                                                     \
    do {                                                                                                               \
        QTRY_VERIFY(!FrmPrincipal->DBEdit2->text().isEmpty());                                                         \
        key(Qt::Key_S);                                                                                                \
    } while (false)

// Another program on the desk's SQLite database, taking its write lock
// without waiting for it.
class LockHolder {
public:
    explicit LockHolder(const QString &file)
    {
        sqlite3_open(file.toUtf8().constData(), &m_db);
        sqlite3_busy_timeout(m_db, 0);
    }
    ~LockHolder()
    {
        release();
        sqlite3_close(m_db);
    }
    bool take() { return m_held = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK; }
    void release()
    {
        if (std::exchange(m_held, false))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool held() const { return m_held; }

private:
    sqlite3 *m_db = nullptr;
    bool m_held = false;
};

// The other gatehouse, logged in as the second doorman; its answers are
// "IN <visit>", "OUT <visit>" or "FAILED <why>" (tests/console/desk_peer.cpp).
class OtherDesk : public testdb::PeerDesk {
public:
    explicit OtherDesk(const QString &folder) : PeerDesk(QStringLiteral(DESK_PEER), folder) {}
};

// Where the register window with a row typed in it lies out of the doorman's sight.
enum class OutOfSight { Minimised, Covered };

// The register window out of sight: minimised, or behind the console, which
// holds the keyboard.
void putOutOfSight(OutOfSight how)
{
    if (how == OutOfSight::Minimised) {
        FrmCadastro->showMinimized();
        QTRY_VERIFY(FrmCadastro->isMinimized());
        return;
    }
    FrmPrincipal->raise();
    FrmPrincipal->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(FrmPrincipal));
    QVERIFY(FrmCadastro->isVisible());
}

void registerNav(zui::NavButton b) { QTest::mouseClick(FrmCadastro->DBNavigator1->button(b), Qt::LeftButton); }

const QString kRegisterRowPending = QStringLiteral(
    "Há um cadastro de visitante digitado e ainda não salvo na janela \"Cadastro\" (Ctrl+Enter).\r"
    "O que foi digitado continua lá: salve ou cancele esse cadastro e tente novamente.");

// The desk waits ten seconds for a database another program holds: the
// suites give up sooner, on the desk's own connection.
void shortenDeskBusyWait()
{
    auto &driver = dynamic_cast<zdb::SqliteDriver &>(DM->dbVISITA->connection()->driver());
    sqlite3_busy_timeout(driver.handle(), 300);
}

// Followed by the database's own words.
const QString kBusySave = QStringLiteral(
    "O banco de dados não conseguiu gravar porque está ocupado por outro programa ou outra portaria. O que foi"
    " digitado continua na tela: aguarde um instante e salve novamente.\r\rMensagem do banco de dados: ");
const QString kNoDestinationChosen = QStringLiteral(
    "Nenhum destino foi escolhido!\rCadastre o destino do visitante em Cadastro > \"Cadastrar Destino do Visitante\""
    " ou escolha um na lista e confirme novamente.");

} // namespace

class TestConsoleVisits : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<ConsoleSite> site;
    QString photos, mainPicture;
    QDateTime t0; // the desk's clock at the start of a case
    // A small disk of the case's own: the desk's folder (its database) or the photo folder.
    std::unique_ptr<SmallDisk> disk;
    bool deskOnDisk = false, photosOnDisk = false;
    std::function<void(testdb::Desk &)> beforeStart; // run before the program starts

    static void engineRows()
    {
        QTest::addColumn<QString>("engine");
        for (const QString &e : testdb::engines())
            QTest::newRow(qPrintable(e)) << e;
    }

    // The program over the sample visitors, three destinations, a second
    // doorman, a main picture, the photo folder in a temporary folder;
    // cameras as `cameras` says; logged in.
    void start(const QString &engine, const QString &extraSql = {}, const QString &cameras = {})
    {
        t0 = QDateTime(QDate::currentDate(), QTime(10, 0, 0));
        zdb::setClockOverride(t0);
        folder = std::make_unique<QTemporaryDir>();
        photos = photosOnDisk ? disk->path() : folder->filePath(QStringLiteral("fotos"));
        QDir().mkpath(photos);
        mainPicture = folder->filePath(QStringLiteral("principal.png"));
        QImage logo(10, 10, QImage::Format_RGB32);
        logo.fill(Qt::red);
        logo.save(mainPicture);
        QString cfg = QStringLiteral("UPDATE dbCFG SET LOCAL_FOTO = '%1', LOCAL_PRINCIPAL = '%2'").arg(photos, mainPicture);
        if (!cameras.isEmpty())
            cfg += QStringLiteral(", ") + withPositions(cameras);
        const QString fresh = sqlMoment(t0.addDays(-1));
        const QString sql =
            sampleVisitors() +
            QStringLiteral("INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL) VALUES ('APTO 202', 'SRA. LIMA'),"
                           " ('SALA 3', 'DR. REIS');"
                           "INSERT INTO dbZODAZADE (NOME, LOGIN, SENHA, ATIVO, PERIODO) VALUES ('SEGUNDO', 'SEGUNDO', '%1', TRUE, 1);"
                           "UPDATE dbVISITANTE SET DATA_ALTERADO = '%2', AP_VISITA = '2, 3' WHERE ID_VISITANTE = 1;"
                           "UPDATE dbVISITANTE SET DATA_ALTERADO = '%2' WHERE ID_VISITANTE <> 1;")
                .arg(passwords::hash(QStringLiteral("senha2")), fresh) +
            extraSql;
        site = std::make_unique<ConsoleSite>(engine, sql, true, cfg + QStringLiteral(" WHERE ID_CFG = 1;"),
                                             deskOnDisk ? disk->path() : QString(), beforeStart);
        QVERIFY(ConsoleSite::showMain());
        site->login();
        QVERIFY(!FrmPrincipal->suiImagePanel2->isVisibleTo(FrmPrincipal));
    }

    // Filters the search grid by name as the doorman types it.
    static void filterByName(const QString &name, const QString &expectedId)
    {
        FrmPrincipal->Edit3->setText(name);
        QTest::keyClick(FrmPrincipal->Edit3, Qt::Key_Return);
        QTRY_COMPARE(FrmPrincipal->DBEdit1->text(), expectedId);
        QTRY_COMPARE(LastSelectedVisitorId, expectedId);
    }

    // Ctrl+E with or without the buttons panel, through the handler the key runs.
    static void entry() { FrmPrincipal->suiButton9Click(); }

    // A check-in typed up to its confirmation: visitor 1, badge 42,
    // destination 3; gives the forecast the panel shows.
    static QString typeCheckIn()
    {
        TFrmPrincipal *w = FrmPrincipal;
        filterByName(QStringLiteral("silva"), QStringLiteral("1"));
        entry();
        w->Button3Click();
        const QString forecast = w->Panel8->text();
        w->Edit11->setText(QStringLiteral("42"));
        DM->dbDESTINOS->next();
        return forecast;
    }

    // A refused confirmation left the panel open with all that was typed.
    static void keptForTheRetry(const QString &forecast)
    {
        TFrmPrincipal *w = FrmPrincipal;
        QVERIFY(w->Panel6->isVisibleTo(w));
        QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Insert);
        QCOMPARE(w->Edit11->text(), QStringLiteral("42"));
        QCOMPARE(w->Panel8->text(), forecast);
        QCOMPARE(w->DBEdit6->text(), QStringLiteral("3"));
    }

    // The same confirmation again, the fault gone: no word, the panel
    // closed, and the visit saved once.
    void retrySavesOnce(bool withForecast, const QString &forecast)
    {
        TFrmPrincipal *w = FrmPrincipal;
        site->boxes.clear();
        key(withForecast ? Qt::Key_C : Qt::Key_P);
        QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
        QVERIFY(!w->Panel6->isVisibleTo(w));
        QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Browse);
        savedOnceWithBadge42(withForecast, forecast);
    }

    // A new connection finds one visit, to destination 3 with `forecast` or
    // none, and the visitor holding badge 42.
    void savedOnceWithBadge42(bool withForecast, const QString &forecast)
    {
        zdb::Connection other;
        other.setConnectionString(site->desk->connectionString);
        other.open();
        zdb::Query visits(&other);
        visits.sql() << QStringLiteral("SELECT dbVISITA.SAIDA_P, dbVISITA.ID_DESTINO, dbVISITANTE.CRACHA FROM dbVISITA"
                                       " JOIN dbVISITANTE ON dbVISITANTE.ID_VISITANTE = dbVISITA.ID_VISITANTE");
        visits.open();
        QCOMPARE(visits.recordCount(), 1);
        QCOMPARE(visits.fieldByName(QStringLiteral("SAIDA_P"))->isNull(), !withForecast);
        if (withForecast)
            QCOMPARE(zdb::dateTimeText(visits.fieldByName(QStringLiteral("SAIDA_P"))->asDateTime()), forecast);
        QCOMPARE(visits.fieldByName(QStringLiteral("ID_DESTINO"))->asString(), QStringLiteral("3"));
        QCOMPARE(visits.fieldByName(QStringLiteral("CRACHA"))->asString(), QStringLiteral("42"));
    }

    static QString lastVisitId() { return Row(QStringLiteral("SELECT MAX(ID_VISITA) AS N FROM dbVISITA")).text("N"); }

    // The visit ids a visit grid lists, in its order.
    static QStringList listedVisits(zui::DBGrid *grid)
    {
        QStringList ids;
        for (int row = 0; row < grid->dataModel()->rowCount(); ++row)
            ids << grid->displayText(row, 0);
        return ids;
    }

    // A click on the row of that visit in a visit grid; false when the grid does not list it.
    static bool clickVisit(zui::DBGrid *grid, const QString &visit)
    {
        const int row = int(listedVisits(grid).indexOf(visit));
        if (row < 0)
            return false;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(row, 1).center());
        return true;
    }

private slots:
    void initTestCase() { qputenv("ZELMORA_SYNTHETIC_CAMERAS", "1"); }
    void cleanup()
    {
        site.reset();
        folder.reset();
        disk.reset();
        deskOnDisk = photosOnDisk = false;
        beforeStart = nullptr;
        zdb::setClockOverride(std::nullopt);
    }
    // A small disk for the case; false (and the case skipped) where no file
    // system may be mounted.
    bool mountDisk()
    {
        disk = std::make_unique<SmallDisk>();
        return disk->mounted();
    }

    void wholeRoad_data() { engineRows(); }
    void wholeRoad();
    void listsFollowTheSelection();
    void visitSavedElsewhere();
    void exitNeedsTheVisitorsOwnVisit();
    void allDestinationsChoiceKeptButNotApplied();
    void periodSearch_data();
    void periodSearch();
    void listsOverYearsHoldAWindow_data() { engineRows(); }
    void listsOverYearsHoldAWindow();
    void periodListFollowsAnotherDeskByKey_data() { engineRows(); }
    void periodListFollowsAnotherDeskByKey();
    void periodListReadInPages_data() { engineRows(); }
    void periodListReadInPages();
    void listOutOfViewWaitsForItsPage_data() { engineRows(); }
    void listOutOfViewWaitsForItsPage();
    void thirtyDayRule_data();
    void thirtyDayRule();
    void forecastText_data();
    void forecastText();
    void badge_data();
    void badge();
    void badgeRange_data();
    void badgeRange();
    void destinations_data();
    void destinations();
    void hotKeys_data();
    void hotKeys();
    void exitTimes_data();
    void exitTimes();
    void secondEntryWhilePending_data();
    void secondEntryWhilePending();
    void checkInWithoutDestination_data();
    void checkInWithoutDestination();
    void checkInWithARegisterGone_data();
    void checkInWithARegisterGone();
    void exitKeepsTheBadgeOfAVisitorStillInside_data();
    void exitKeepsTheBadgeOfAVisitorStillInside();
    void exitByADoormanGone_data() { engineRows(); }
    void exitByADoormanGone();
    void busyDatabaseKeepsThePanel_data();
    void busyDatabaseKeepsThePanel();
    void lockBetweenTheSaves_data();
    void lockBetweenTheSaves();
    void silentDeskLetsOtherDesksIn();
    void badgeCheckThatFails_data();
    void badgeCheckThatFails();
    void badgeGivenMeanwhileAtAnotherDesk_data();
    void badgeGivenMeanwhileAtAnotherDesk();
    void sameBadgeAtTwoDesksAtOnce();
    void refusedSecondSaveUndoesTheFirst_data();
    void refusedSecondSaveUndoesTheFirst();
    void refusedBadgeReleaseKeepsTheVisitOpen_data() { engineRows(); }
    void refusedBadgeReleaseKeepsTheVisitOpen();
    void busyDatabaseOnExit_data() { engineRows(); }
    void busyDatabaseOnExit();
    void refusedSaveKeepsThePanel_data() { engineRows(); }
    void refusedSaveKeepsThePanel();
    void machineRefusalKeepsThePanel_data();
    void machineRefusalKeepsThePanel();
    void lostConnectionKeepsThePanel_data();
    void lostConnectionKeepsThePanel();
    void commitAnswerLost_data();
    void commitAnswerLost();
    void secondWriteGivenUp_data();
    void secondWriteGivenUp();
    void startWhileTheIndexesAreMade();
    void refusedShotsLeaveNoFile_data();
    void refusedShotsLeaveNoFile();
    void killedDeskKeepsWholeVisits_data() { engineRows(); }
    void killedDeskKeepsWholeVisits();
    void visitorsOfAnotherDesk_data() { engineRows(); }
    void visitorsOfAnotherDesk();
    void exitClosesTheVisitSelected_data() { engineRows(); }
    void exitClosesTheVisitSelected();
    void exitOfAVisitGone_data() { engineRows(); }
    void exitOfAVisitGone();
    void exitOfAVisitClosedElsewhere_data()
    {
        // Whether the desk's visit table was read again after the other desk
        // closed the visit (so the row reached already carries that exit)
        // while the list on view still shows it open.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("visitTableReadAgain");
        for (const QString &e : testdb::engines()) {
            QTest::newRow(qPrintable(e + "/visit table as read")) << e << false;
            QTest::newRow(qPrintable(e + "/visit table read again")) << e << true;
        }
    }
    void exitOfAVisitClosedElsewhere();
    void stayLength_data();
    void stayLength();
    void timeColumnsAfterReopen_data() { engineRows(); }
    void timeColumnsAfterReopen();
    void staysOfADayAndMore_data() { engineRows(); }
    void staysOfADayAndMore();
    void restoringKeepsThePeriod();
    void listAfterTheServerEndedTheSession();
    void followerOutlivesAReadNotAnswered();
    void refusedRegisterRowKeepsTheConsoleFollowing_data();
    void refusedRegisterRowKeepsTheConsoleFollowing();
    void registerRowTypedOutOfSight_data();
    void registerRowTypedOutOfSight();
    void exitOfVisitsOpenedAtAnotherDesk_data() { engineRows(); }
    void exitOfVisitsOpenedAtAnotherDesk();
};

void TestConsoleVisits::listsFollowTheSelection()
{
    // Visitor 1 has two closed visits, the newer (2) with an entry photo; visitor 2 none.
    // The visit table starts on visit 1.
    const QDateTime day(QDate::currentDate().addDays(-1), QTime(9, 0));
    const QString visit = QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                         " ZODAZADEFECHOU, DATA, ENTRADA, SAIDA) VALUES (1, 1, 1, 1, 1, '%1', '%1', '%2');");
    start(QStringLiteral("sqlite"), visit.arg(sqlMoment(day.addDays(-1)), sqlMoment(day.addDays(-1).addSecs(60))) +
                                        visit.arg(sqlMoment(day), sqlMoment(day.addSecs(600))));
    TFrmPrincipal *w = FrmPrincipal;
    QImage shot(40, 30, QImage::Format_RGB32);
    shot.fill(Qt::blue);
    QVERIFY(shot.save(photos + "/E2.jpg", "JPEG"));
    QImage portrait(20, 20, QImage::Format_RGB32);
    portrait.fill(Qt::green);
    QVERIFY(portrait.save(photos + "/1.jpg", "JPEG"));
    w->PageControl1->setCurrentIndex(0);
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    QCOMPARE(w->suiImagePanel1->picture().size(), QSize(20, 20));
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("2"));
    QCOMPARE(w->suiImagePanel3->picture().size(), QSize(40, 30));
    QCOMPARE(w->suiImagePanel4->picture().size(), QSize(10, 10)); // no exit photo: the main picture

    // A search that finds nobody: an empty list; portrait, photos and the visitor row stay.
    filterByName(QStringLiteral("ninguém"), QString());
    QCOMPARE(DM->dbVISITAS->recordCount(), 0);
    QVERIFY(w->DBEdit2->text().isEmpty());
    QCOMPARE(w->Label11->text(), QStringLiteral(" - IMAGEM DO FILTRO DE VISITANTE"));
    QCOMPARE(w->suiImagePanel1->picture().size(), QSize(20, 20));
    QCOMPARE(DM->dbVISITANTE->fieldByName("ID_VISITANTE")->asString(), QStringLiteral("1"));
    QTest::qWait(600);
    QCOMPARE(w->suiImagePanel3->picture().size(), QSize(40, 30));
    QCOMPARE(w->DBEdit5->text(), QStringLiteral("2"));

    // A visitor without portrait and visits: the main picture, an empty list.
    filterByName(QStringLiteral("ávila"), QStringLiteral("2"));
    QCOMPARE(w->suiImagePanel1->picture().size(), QSize(10, 10));
    QCOMPARE(DM->dbVISITAS->recordCount(), 0);
    QCOMPARE(DM->dbVISITANTE->fieldByName("ID_VISITANTE")->asString(), QStringLiteral("2"));

    // Page "Visitantes no local" is empty; the period page on view again resets the
    // dates to today and keeps the times the doorman chose.
    w->DateTimePicker1->setDate(QDate(2020, 1, 1));
    w->DateTimePicker2->setTime(QTime(6, 30));
    w->PageControl1->setCurrentIndex(2);
    QCOMPARE(w->DateTimePicker1->date(), t0.date());
    QCOMPARE(w->DateTimePicker3->date(), t0.date());
    QCOMPARE(w->DateTimePicker2->time(), QTime(6, 30));
}

void TestConsoleVisits::visitSavedElsewhere()
{
    const QDateTime day(QDate::currentDate().addDays(-1), QTime(9, 0));
    start(QStringLiteral("sqlite"), QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                                   " ZODAZADEFECHOU, DATA, ENTRADA) VALUES (1, 1, 1, 1, 1, '%1', '%1');")
                                        .arg(sqlMoment(day)));
    TFrmPrincipal *w = FrmPrincipal;
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("1"));
    // Another desk saves two visits of today; this desk's visit table has read neither.
    const QString elsewhere = QStringLiteral("INSERT INTO dbVISITA (ID_VISITA, ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                             " ZODAZADEFECHOU, DATA, ENTRADA) VALUES (%1, %2, 1, 1, 1, 1, '%3', '%3');");
    testdb::exec(*site->desk, elsewhere.arg(2).arg(2).arg(sqlMoment(t0)) + elsewhere.arg(3).arg(3).arg(sqlMoment(t0)));
    QTest::mouseClick(w->suiButton2, Qt::LeftButton);
    QCOMPARE(w->DBEdit4->text(), QStringLiteral("2"));
    // The selected visit is read alone and becomes the current one, its photos shown.
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("2"));
    QCOMPARE(w->suiImagePanel3->picture().size(), QSize(10, 10));
    QVERIFY(w->suiButton10->isVisibleTo(w->Panel5));

    // One the database no longer has is not located; its photos are loaded
    // again at every tick: one that appears now shows.
    testdb::exec(*site->desk, QStringLiteral("DELETE FROM dbVISITA WHERE ID_VISITA = 3;"));
    QVERIFY(clickVisit(w->DBGrid5, QStringLiteral("3")));
    QCOMPARE(w->DBEdit4->text(), QStringLiteral("3"));
    QImage shot(40, 30, QImage::Format_RGB32);
    shot.fill(Qt::blue);
    QVERIFY(shot.save(photos + "/E3.jpg", "JPEG"));
    QTRY_COMPARE(w->suiImagePanel3->picture().size(), QSize(40, 30));
    QCOMPARE(w->DBEdit5->text(), QStringLiteral("2"));
}

void TestConsoleVisits::exitNeedsTheVisitorsOwnVisit()
{
    start(QStringLiteral("sqlite"), QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                                   " ZODAZADEFECHOU, DATA, ENTRADA) VALUES (1, 1, 1, 1, 1, '%1', '%1');")
                                        .arg(sqlMoment(QDateTime(QDate::currentDate(), QTime(8, 0)))));
    TFrmPrincipal *w = FrmPrincipal;
    // Visitor 2 selected, who has no visit; visitor 1's open visit, made
    // current from "Visitantes no local", is no visit of "Visitas" on view.
    filterByName(QStringLiteral("ávila"), QStringLiteral("2"));
    w->PageControl1->setCurrentIndex(1);
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("1"));
    w->PageControl1->setCurrentIndex(0);
    QVERIFY(w->DBEdit2->text().isEmpty());
    QVERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    w->suiButton10Click();
    QVERIFY(Row(QStringLiteral("SELECT SAIDA FROM dbVISITA")).value("SAIDA").isNull());
    // The same visit closes once its visitor is the one selected.
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    w->suiButton10Click();
    QVERIFY(!Row(QStringLiteral("SELECT SAIDA FROM dbVISITA")).value("SAIDA").isNull());
    // A logged-out desk closes nothing: the visit would lose its closing doorman.
    testdb::exec(*site->desk, QStringLiteral("UPDATE dbVISITA SET SAIDA = NULL;"));
    DM->dbVISITA->requery();
    w->Logout1Click();
    w->suiButton10Click();
    QVERIFY(Row(QStringLiteral("SELECT SAIDA FROM dbVISITA")).value("SAIDA").isNull());
}

void TestConsoleVisits::allDestinationsChoiceKeptButNotApplied()
{
    start(QStringLiteral("sqlite"));
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    entry();
    QTest::mouseClick(w->RadioGroup2Todos, Qt::LeftButton, {}, QPoint(6, 10));
    QCOMPARE(DM->dbDESTINOS->recordCount(), 3);
    w->Button13Click();
    entry();
    QVERIFY(w->RadioGroup2Todos->isChecked());
    QCOMPARE(DM->dbDESTINOS->recordCount(), 2);
}

void TestConsoleVisits::periodSearch_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("byExit");
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QList<int>>("listed");
    for (const QString &e : testdb::engines()) {
        QTest::newRow(qPrintable(e + ", by entry, whole day")) << e << false << QTime(0, 0) << QList<int>{2, 3, 4};
        QTest::newRow(qPrintable(e + ", by entry, from 08:00:00")) << e << false << QTime(8, 0) << QList<int>{3, 4};
        QTest::newRow(qPrintable(e + ", by exit: only the visits closed today")) << e << true << QTime(0, 0)
                                                                                << QList<int>{1, 2};
    }
}

void TestConsoleVisits::periodSearch()
{
    QFETCH(QString, engine);
    QFETCH(bool, byExit);
    QFETCH(QTime, from);
    QFETCH(QList<int>, listed);
    const QDate today = QDate::currentDate();
    const QString visit = QStringLiteral(
        "INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA, ENTRADA, SAIDA)"
        " VALUES (%1, 1, 1, 1, 1, '%2', '%2', %3);");
    auto at = [&](int days, int h, int m = 0) { return sqlMoment(QDateTime(today.addDays(days), QTime(h, m))); };
    // 1: yesterday, closed today; 2: today 00:00, closed today; 3: 08:00 open; 4: 23:59 open; 5: tomorrow.
    start(engine, visit.arg(1).arg(at(-1, 22), "'" + at(0, 1) + "'") + visit.arg(2).arg(at(0, 0), "'" + at(0, 2) + "'") +
                      visit.arg(5).arg(at(0, 8), "NULL") + visit.arg(1).arg(at(0, 23, 59), "NULL") +
                      visit.arg(2).arg(at(1, 0, 1), "NULL"));
    TFrmPrincipal *w = FrmPrincipal;
    (byExit ? w->RadioGroup1Saida : w->RadioGroup1Entrada)->setChecked(true);
    w->DateTimePicker2->setTime(from);
    QTest::mouseClick(w->suiButton2, Qt::LeftButton);
    QList<int> ids;
    for (DM->dbULTIMAS->first(); !DM->dbULTIMAS->eof(); DM->dbULTIMAS->next())
        ids << int(DM->dbULTIMAS->fieldByName("ID_VISITA")->asInteger());
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, listed);
    // Ordered by visitor number.
    int last = 0;
    for (DM->dbULTIMAS->first(); !DM->dbULTIMAS->eof(); DM->dbULTIMAS->next()) {
        QVERIFY(DM->dbULTIMAS->fieldByName("ID_VISITANTE")->asInteger() >= last);
        last = int(DM->dbULTIMAS->fieldByName("ID_VISITANTE")->asInteger());
    }
}

// Twenty years of visits, a tenth of them still open, most of them visitor
// 1's: each list shows its first rows, its last ones once scrolled to the end,
// in the order a whole read gives, while only a window of rows keeps its
// values.
void TestConsoleVisits::listsOverYearsHoldAWindow()
{
    QFETCH(QString, engine);
    const int visits = 200000;
    start(engine, QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU,"
                                 " DATA, ENTRADA, SAIDA) %1;")
                      .arg(engineSeries(engine, visits,
                                        QStringLiteral("CASE WHEN i % 4 = 0 THEN 2 ELSE 1 END, 1, 1, 1, 1, %1, %1, "
                                                       "CASE WHEN i % 10 = 0 THEN NULL ELSE %2 END")
                                            .arg(engineMoment(engine, QStringLiteral("i * 3000")),
                                                 engineMoment(engine, QStringLiteral("i * 3000 + 600"))))));
    TFrmPrincipal *w = FrmPrincipal;
    auto wholeIds = [](zdb::Query *list) { return wholeReadKeys(list, QStringLiteral("ID_VISITA")); };
    auto shownId = [](zdb::Query *list) { return list->fieldByName(QStringLiteral("ID_VISITA"))->value().toLongLong(); };
    const struct {
        zdb::Query *list;
        zui::DBGrid *grid;
        int page;
    } lists[] = {{DM->dbVISITAS, w->DBGrid2, 0}, {DM->dbNOLOCAL, w->DBGrid4, 1}, {DM->dbULTIMAS, w->DBGrid5, 2}};
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    for (const auto &l : lists) {
        w->PageControl1->setCurrentIndex(l.page);
        if (l.list == DM->dbULTIMAS) {
            w->DateTimePicker1->setDate(QDate(2000, 1, 1));
            w->DateTimePicker2->setTime(QTime(0, 0));
            w->DateTimePicker3->setDate(QDate::currentDate().addDays(1));
            w->DateTimePicker4->setTime(QTime(23, 59, 59));
            QTest::mouseClick(w->suiButton2, Qt::LeftButton);
        }
        QTRY_VERIFY(l.grid->isVisible() && l.list->rowsRead());
        const QList<qlonglong> whole = wholeIds(l.list);
        QVERIFY2(whole.size() > visits / 20, qPrintable(l.list->objectName()));
        QCOMPARE(l.list->recordCount(), int(whole.size()));
        QCOMPARE(shownId(l.list), whole.first());
        l.grid->setFocus();
        QTest::keyClick(l.grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(l.grid->currentIndex().row(), int(whole.size()) - 1);
        QCOMPARE(shownId(l.list), whole.last());
        QVERIFY2(l.list->rowsWithValues() < 1000,
                 qPrintable(QStringLiteral("%1 holds %2 rows").arg(l.list->objectName()).arg(l.list->rowsWithValues())));
    }

    // A check-in of visitor 1 shows in each list where a whole read puts it.
    typeCheckIn();
    key(Qt::Key_P);
    QVERIFY(!w->Panel6->isVisibleTo(w));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), visits + 1);
    const qlonglong added = count(QStringLiteral("SELECT MAX(ID_VISITA) AS N FROM dbVISITA"));
    for (const auto &l : lists) {
        w->PageControl1->setCurrentIndex(l.page);
        QTRY_VERIFY(l.list->rowsRead());
        const QList<qlonglong> whole = wholeIds(l.list);
        const qsizetype at = whole.indexOf(added);
        QVERIFY2(at >= 0, qPrintable(l.list->objectName()));
        QCOMPARE(l.list->recordCount(), int(whole.size()));
        const int id = l.list->fieldByName(QStringLiteral("ID_VISITA"))->index();
        const int badge = l.list->fieldByName(QStringLiteral("CRACHA"))->index();
        QCOMPARE(l.list->displayValue(int(at), id).toLongLong(), added);
        QCOMPARE(l.list->displayValue(int(at), badge).toString(), QStringLiteral("42"));
        QCOMPARE(l.list->displayValue(int(whole.size()) - 1, id).toLongLong(), whole.last());
        QVERIFY2(l.list->rowsWithValues() < 1000,
                 qPrintable(QStringLiteral("%1 holds %2 rows").arg(l.list->objectName()).arg(l.list->rowsWithValues())));
    }
}

// The other gatehouse checks a visitor in, then out; this desk's check-in
// and exit, with "Últimas Visitas" on view over years, bring the list up to
// date with both desks' visits by key (the list is not read again whole),
// and it shows what a whole read gives.
void TestConsoleVisits::periodListFollowsAnotherDeskByKey()
{
    QFETCH(QString, engine);
    const int visits = 300;
    start(engine, QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU,"
                                 " DATA, ENTRADA, SAIDA) %1;")
                      .arg(engineSeries(engine, visits,
                                        QStringLiteral("1 + i % 3, 1, 1, 1, 1, %1, %1, %2")
                                            .arg(engineMoment(engine, QStringLiteral("i * 86400")),
                                                 engineMoment(engine, QStringLiteral("i * 86400 + 600"))))));
    TFrmPrincipal *w = FrmPrincipal;
    w->PageControl1->setCurrentIndex(2);
    w->DateTimePicker1->setDate(QDate(2000, 1, 1));
    w->DateTimePicker2->setTime(QTime(0, 0));
    w->DateTimePicker3->setDate(QDate::currentDate().addDays(1));
    w->DateTimePicker4->setTime(QTime(23, 59, 59));
    QTest::mouseClick(w->suiButton2, Qt::LeftButton);
    zdb::Query *list = DM->dbULTIMAS;
    QTRY_VERIFY(w->DBGrid5->isVisible() && list->rowsRead());
    QCOMPARE(list->recordCount(), visits);
    const auto shown = [list] {
        QList<qlonglong> keys;
        const int id = list->fieldByName(QStringLiteral("ID_VISITA"))->index();
        for (int r = 0; r < list->recordCount(); ++r)
            keys << list->displayValue(r, id).toLongLong();
        return keys;
    };
    const auto visitOf = [](const QString &visitor) {
        return Row(QStringLiteral("SELECT * FROM dbVISITA WHERE ID_VISITANTE = %1 AND SAIDA IS NULL").arg(visitor));
    };
    const std::uint64_t wholeBefore = list->wholeRequeries();

    OtherDesk other(site->desk->folder);
    QVERIFY(other.ready());
    const QString elsewhere = other.ask(QStringLiteral("IN 2 12"));
    QVERIFY2(elsewhere.startsWith(QLatin1String("IN ")), qPrintable(elsewhere));
    typeCheckIn();
    key(Qt::Key_C);
    QVERIFY(!w->Panel6->isVisibleTo(w));
    const QString own = visitOf(QStringLiteral("1")).text("ID_VISITA");
    QVERIFY(!own.isEmpty());
    QCOMPARE(list->wholeRequeries(), wholeBefore);
    QList<qlonglong> whole = wholeReadKeys(list, QStringLiteral("ID_VISITA"));
    QCOMPARE(whole.size(), visits + 2);
    QVERIFY(whole.contains(elsewhere.mid(3).toLongLong()) && whole.contains(own.toLongLong()));
    QCOMPARE(shown(), whole);

    // Its exit at the other gatehouse, then this desk's exit from the list.
    const QString out = other.ask(QStringLiteral("OUT 2 ") + elsewhere.mid(3));
    QVERIFY2(out.startsWith(QLatin1String("OUT ")), qPrintable(out));
    w->PageControl1->setCurrentIndex(2);
    QVERIFY(list->locate(QStringLiteral("ID_VISITA"), own));
    QTRY_COMPARE(w->DBEdit5->text(), own);
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    key(Qt::Key_S);
    QTRY_VERIFY(!visitOf(QStringLiteral("1")).found());
    QCOMPARE(list->wholeRequeries(), wholeBefore);
    whole = wholeReadKeys(list, QStringLiteral("ID_VISITA"));
    QCOMPARE(shown(), whole);
    const int exit = list->fieldByName(QStringLiteral("SAIDA"))->index();
    for (const QString &visit : {elsewhere.mid(3), own})
        QVERIFY2(!list->displayValue(int(whole.indexOf(visit.toLongLong())), exit).isNull(), qPrintable(visit));
}

// "Últimas Visitas (Período)" over every year of two thousand visitors'
// visits: the first rows come with a page of them, a check-in made then
// shows where a whole read puts it without the list being read whole, and
// the grid's end is the whole read's.
void TestConsoleVisits::periodListReadInPages()
{
    QFETCH(QString, engine);
    const int visitors = 2000, visits = 120000;
    start(engine, QStringLiteral("INSERT INTO dbVISITANTE (NOME, ID_STATUS) %1;"
                                 "INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU,"
                                 " DATA, ENTRADA, SAIDA) %2;")
                      .arg(engineSeries(engine, visitors, QStringLiteral("'VISITANTE ' || i, 1")),
                           engineSeries(engine, visits,
                                        QStringLiteral("i % %1 + 1, 1, 1, 1, 1, %2, %2, %3")
                                            .arg(QString::number(visitors), engineMoment(engine, QStringLiteral("i * 3000")),
                                                 engineMoment(engine, QStringLiteral("i * 3000 + 600"))))));
    TFrmPrincipal *w = FrmPrincipal;
    zdb::Query *list = DM->dbULTIMAS;
    const std::size_t fewPages = 5000;
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    w->PageControl1->setCurrentIndex(2);
    w->DateTimePicker1->setDate(QDate(2000, 1, 1));
    w->DateTimePicker2->setTime(QTime(0, 0));
    w->DateTimePicker3->setDate(QDate::currentDate().addDays(1));
    w->DateTimePicker4->setTime(QTime(23, 59, 59));
    QTest::mouseClick(w->suiButton2, Qt::LeftButton);
    QTRY_VERIFY(w->DBGrid5->isVisible() && list->rowsRead());
    QVERIFY2(list->rowsListed() < fewPages, qPrintable(QString::number(list->rowsListed())));
    QVERIFY(list->rowsRemain());
    const QList<qlonglong> before = wholeReadKeys(list, QStringLiteral("ID_VISITA"));
    QVERIFY2(before.size() > visits / 2, qPrintable(QString::number(before.size())));
    QCOMPARE(list->fieldByName(QStringLiteral("ID_VISITA"))->value().toLongLong(), before.first());

    typeCheckIn();
    key(Qt::Key_P);
    QVERIFY(!w->Panel6->isVisibleTo(w));
    const qlonglong added = count(QStringLiteral("SELECT MAX(ID_VISITA) AS N FROM dbVISITA"));
    QTRY_VERIFY(list->rowsRead());
    QVERIFY2(list->rowsListed() < fewPages, qPrintable(QString::number(list->rowsListed())));
    const QList<qlonglong> after = wholeReadKeys(list, QStringLiteral("ID_VISITA"));
    QCOMPARE(after.size(), before.size() + 1);
    const qsizetype at = after.indexOf(added);
    QVERIFY(at >= 0 && at < qsizetype(list->rowsListed()));
    const int id = list->fieldByName(QStringLiteral("ID_VISITA"))->index();
    for (int r = 0; r <= int(at); ++r)
        QCOMPARE(list->displayValue(r, id).toLongLong(), after[r]);

    w->DBGrid5->setFocus();
    QTest::keyClick(w->DBGrid5, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(w->DBGrid5->currentIndex().row(), int(after.size()) - 1);
    QCOMPARE(list->fieldByName(QStringLiteral("ID_VISITA"))->value().toLongLong(), after.last());
    QList<qlonglong> listed;
    for (int r = 0; r < list->displayRowCount(); ++r)
        listed << list->displayValue(r, id).toLongLong();
    QVERIFY(listed == after);
}

// "Visitantes no local" on a page not on view: a check-in does not read it
// (every open visit, at each check-in after the login); its page, once
// shown, lists the visit.
void TestConsoleVisits::listOutOfViewWaitsForItsPage()
{
    QFETCH(QString, engine);
    start(engine);
    TFrmPrincipal *w = FrmPrincipal;
    w->PageControl1->setCurrentIndex(0);
    QVERIFY(!DM->dbNOLOCAL->rowsRead());
    typeCheckIn();
    key(Qt::Key_P);
    QVERIFY(!w->Panel6->isVisibleTo(w));
    const qlonglong open = count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA WHERE SAIDA IS NULL"));
    QVERIFY(open > 0);
    QCoreApplication::processEvents();
    QVERIFY(!DM->dbNOLOCAL->rowsRead());
    w->PageControl1->setCurrentIndex(1);
    QTRY_VERIFY(DM->dbNOLOCAL->rowsRead());
    QTRY_COMPARE(w->DBGrid4->model()->rowCount(), int(open));
}

void TestConsoleVisits::thirtyDayRule_data()
{
    QTest::addColumn<QString>("changed"); // DATA_ALTERADO as seconds before now, "" for none
    QTest::addColumn<QString>("name");    // the filter typed
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("registerShown");
    const QString month = QString::number(30 * 86400);
    QTest::newRow("exactly 30 days: stale, No goes on") << month << "silva" << int(zui::MbNo) << true << true << false;
    QTest::newRow("a second younger: fresh") << QString::number(30 * 86400 - 1) << "silva" << int(zui::MbNo) << false
                                              << true << false;
    QTest::newRow("never changed, Yes opens the register") << QString() << "silva" << int(zui::MbYes) << true << false
                                                           << true;
    QTest::newRow("nobody selected, No does nothing") << month << "ninguém" << int(zui::MbNo) << true << false << false;
    QTest::newRow("nobody selected, Yes opens the register") << month << "ninguém" << int(zui::MbYes) << true << false
                                                             << true;
}

void TestConsoleVisits::thirtyDayRule()
{
    QFETCH(QString, changed);
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, pending);
    QFETCH(bool, registerShown);
    const QDateTime now(QDate::currentDate(), QTime(10, 0, 0));
    start(QStringLiteral("sqlite"),
          QStringLiteral("UPDATE dbVISITANTE SET DATA_ALTERADO = %1 WHERE ID_VISITANTE = 1;")
              .arg(changed.isEmpty() ? QStringLiteral("NULL")
                                     : QLatin1Char('\'') + sqlMoment(now.addSecs(-changed.toLongLong())) + QLatin1Char('\'')));
    filterByName(name, name == QLatin1String("silva") ? QStringLiteral("1") : QString());
    site->answer = answer;
    entry();
    QCOMPARE(site->boxes.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(site->boxes[0].type, zui::MsgType::Confirmation);
        QVERIFY(site->boxes[0].text.startsWith(QStringLiteral("O cadastro deste visitante esta a mais de 30 dias")));
    }
    QCOMPARE(FrmPrincipal->Panel6->isVisibleTo(FrmPrincipal), pending);
    QCOMPARE(DM->dbVISITA->state() == zdb::DataSetState::Insert, pending);
    QCOMPARE(FrmCadastro->isVisible(), registerShown);
    if (pending) // the same entry as a fresh register: the authorised destinations
        QCOMPARE(DM->dbDESTINOS->recordCount(), 2);
}

void TestConsoleVisits::forecastText_data()
{
    QTest::addColumn<QTime>("clock");
    QTest::addColumn<QString>("button"); // empty: the entry's own default
    QTest::addColumn<int>("days");       // date of the forecast after today
    QTest::addColumn<QString>("time");   // empty: the date alone
    QTest::newRow("24 Horas at 10:00:00") << QTime(10, 0, 0) << "Button7" << 1 << "09:59:59";
    QTest::newRow("default 8 hours at 16:00:00 is midnight") << QTime(16, 0, 0) << "" << 1 << "";
    QTest::newRow("15 Min across midnight") << QTime(23, 50, 0) << "Button1" << 1 << "00:05:00";
    QTest::newRow("12 Horas") << QTime(8, 30, 15) << "Button8" << 0 << "20:30:15";
}

void TestConsoleVisits::forecastText()
{
    QFETCH(QTime, clock);
    QFETCH(QString, button);
    QFETCH(int, days);
    QFETCH(QString, time);
    start(QStringLiteral("sqlite"));
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    zdb::setClockOverride(QDateTime(t0.date(), clock));
    entry();
    if (!button.isEmpty())
        FrmPrincipal->Panel6->findChild<QPushButton *>(button)->click();
    const QString date = t0.date().addDays(days).toString(QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(FrmPrincipal->Panel8->text(), time.isEmpty() ? date : date + QLatin1Char(' ') + time);
    // The forecast is stored as the moment it names.
    FrmPrincipal->Button6Click();
    Row v(QStringLiteral("SELECT SAIDA_P FROM dbVISITA WHERE ID_VISITA = ") + lastVisitId());
    QCOMPARE(v.moment("SAIDA_P"), QDateTime(t0.date().addDays(days), time.isEmpty() ? QTime(0, 0) : QTime::fromString(time)));
}

void TestConsoleVisits::badge_data()
{
    QTest::addColumn<bool>("withForecast"); // "Confirmar Previsão" or "Sem Previsão"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("badge");   // the visitor's CRACHA afterwards, empty for none
    QTest::addColumn<bool>("stamped");    // DATA_ALTERADO renewed
    // Visitor 1 holds badge 7, visitor 2 badge 17.
    for (bool f : {true, false}) {
        const QString how = f ? QStringLiteral(", with forecast") : QStringLiteral(", without forecast");
        QTest::newRow(qPrintable("free badge" + how)) << f << "42" << int(zui::MbOk) << false << true << "42" << true;
        QTest::newRow(qPrintable("in use, Yes" + how)) << f << "17" << int(zui::MbYes) << true << true << "7" << false;
        QTest::newRow(qPrintable("in use, No" + how)) << f << "17" << int(zui::MbNo) << true << false << "7" << false;
        QTest::newRow(qPrintable("own badge counts, No" + how)) << f << "7" << int(zui::MbNo) << true << false << "7"
                                                                << false;
        QTest::newRow(qPrintable("empty box" + how)) << f << "" << int(zui::MbOk) << false << true << "" << true;
    }
}

void TestConsoleVisits::badge()
{
    QFETCH(bool, withForecast);
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, saved);
    QFETCH(QString, badge);
    QFETCH(bool, stamped);
    start(QStringLiteral("sqlite"));
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    const QDateTime before = Row(QStringLiteral("SELECT DATA_ALTERADO FROM dbVISITANTE WHERE ID_VISITANTE = 1")).moment("DATA_ALTERADO");
    entry();
    w->Edit11->setText(typed);
    QCOMPARE(w->Led->lit(), typed == QLatin1String("42"));
    const QString forecast = w->Panel8->text();
    site->answer = answer;
    zdb::setClockOverride(t0.addSecs(30));
    withForecast ? w->Button6Click() : w->Button12Click();

    QCOMPARE(site->boxes.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(site->boxes[0].text,
                 QStringLiteral("O crachá já esta em uso por outro visitante!\r \rDeseja continuar sem informar o crachá?"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), saved ? 1 : 0);
    QCOMPARE(w->Panel6->isVisibleTo(w), !saved);
    if (saved) {
        QVERIFY(w->Edit11->text().isEmpty());
        QVERIFY(!w->Led->lit());
        Row v(QStringLiteral("SELECT * FROM dbVISITA"));
        QCOMPARE(v.value("SAIDA_P").isNull(), !withForecast);
        if (withForecast)
            QCOMPARE(zdb::dateTimeText(v.moment("SAIDA_P")), forecast);
        QCOMPARE(v.text("ID_DESTINO"), QStringLiteral("2"));
    } else { // the panel keeps every choice
        QCOMPARE(w->Edit11->text(), typed);
        QCOMPARE(w->Panel8->text(), forecast);
        QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Insert);
    }
    Row who(QStringLiteral("SELECT CRACHA, DATA_ALTERADO FROM dbVISITANTE WHERE ID_VISITANTE = 1"));
    QCOMPARE(who.text("CRACHA"), badge);
    QCOMPARE(who.moment("DATA_ALTERADO"), stamped ? t0.addSecs(30) : before);
    QCOMPARE(w->DBEdit1->text(), QStringLiteral("1"));
}

// The badge box takes any number of digits and never cuts them: a number
// outside the badges both engines hold is refused at the confirmation,
// naming the box, and nothing is written; the light stays out for it.
void TestConsoleVisits::badgeRange_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("withForecast");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    const struct {
        const char *name, *typed;
        bool taken;
    } cases[] = {
        {"ten digits", "1000000000", true},
        {"the last badge", "2147483647", true},
        {"one past the last", "2147483648", false},
        {"ten nines", "9999999999", false},
        {"fourteen digits", "21474836470123", false},
        {"zero", "0", false},
    };
    for (const QString &e : testdb::engines())
        for (bool f : {true, false})
            for (const auto &c : cases)
                QTest::addRow("%s, %s, %s", qPrintable(e), f ? "with forecast" : "without forecast", c.name)
                    << e << f << QString::fromLatin1(c.typed) << c.taken;
}

void TestConsoleVisits::badgeRange()
{
    QFETCH(QString, engine);
    QFETCH(bool, withForecast);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    start(engine);
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    entry();
    w->Edit11->setFocus();
    QTest::keyClicks(w->Edit11, typed);
    QCOMPARE(w->Edit11->text(), typed);
    QCOMPARE(w->Led->lit(), taken);
    QTest::mouseClick(withForecast ? w->Button6 : w->Button12, Qt::LeftButton);

    Row who(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1"));
    if (taken) {
        QVERIFY(site->boxes.isEmpty());
        QCOMPARE(who.text("CRACHA"), typed);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 1);
        QVERIFY(!w->Panel6->isVisibleTo(w));
        return;
    }
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text, QStringLiteral("O número digitado em \"Número do Crachá\" não é válido!\n"
                                                 "Digite um número de 1 a 2.147.483.647 e salve novamente!"));
    QCOMPARE(site->boxes[0].type, zui::MsgType::Warning);
    QCOMPARE(who.text("CRACHA"), QStringLiteral("7"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 0);
    // The panel waits with the number as typed, to be mended.
    QVERIFY(w->Panel6->isVisibleTo(w));
    QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Insert);
    QCOMPARE(w->Edit11->text(), typed);
}

void TestConsoleVisits::destinations_data()
{
    QTest::addColumn<QString>("authorised"); // AP_VISITA of visitor 1
    QTest::addColumn<bool>("clickAuthorised");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<bool>("warned");
    QTest::newRow("authorised ones") << "2, 3" << false << QList<int>{2, 3} << false;
    QTest::newRow("none authorised: all, no warning") << "" << false << QList<int>{1, 2, 3} << false;
    QTest::newRow("none authorised, click: warning") << "" << true << QList<int>{1, 2, 3} << true;
    QTest::newRow("no longer there: empty") << "98, 99" << false << QList<int>{} << false;
    QTest::newRow("text among the ids is left out") << "3, 1) OR (1=1" << false << QList<int>{3} << false;
}

void TestConsoleVisits::destinations()
{
    QFETCH(QString, authorised);
    QFETCH(bool, clickAuthorised);
    QFETCH(QList<int>, listed);
    QFETCH(bool, warned);
    start(QStringLiteral("sqlite"));
    testdb::exec(*site->desk, QStringLiteral("UPDATE dbVISITANTE SET AP_VISITA = '%1' WHERE ID_VISITANTE = 1;")
                                  .arg(QString(authorised).replace(QLatin1Char('\''), QStringLiteral("''"))));
    DM->dbFILTRO->requery();
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    TFrmPrincipal *w = FrmPrincipal;
    entry();
    if (clickAuthorised)
        QTest::mouseClick(w->RadioGroup2Autorizados, Qt::LeftButton, {}, QPoint(6, 10));
    QList<int> ids;
    for (DM->dbDESTINOS->first(); !DM->dbDESTINOS->eof(); DM->dbDESTINOS->next())
        ids << int(DM->dbDESTINOS->fieldByName("ID_DESTINO")->asInteger());
    QCOMPARE(ids, listed);
    QCOMPARE(site->boxes.size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(site->boxes[0].text, QStringLiteral("Não possui destino cadastrado!\rSerá exibido todos os destinos!"));
        QVERIFY(w->RadioGroup2Todos->isChecked());
    }
    DM->dbDESTINOS->first();
    w->Button6Click();
    // With no destination to choose nothing is saved: the lists, which join
    // the destination, would never show the visit.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), listed.isEmpty() ? 0 : 1);
    QCOMPARE(site->boxes.size(), (warned ? 1 : 0) + (listed.isEmpty() ? 1 : 0));
    if (listed.isEmpty()) {
        QCOMPARE(site->boxes.last().text, kNoDestinationChosen);
        QVERIFY(w->Panel6->isVisibleTo(w));
        return;
    }
    Row v(QStringLiteral("SELECT ID_DESTINO FROM dbVISITA"));
    QCOMPARE(v.text("ID_DESTINO"), QString::number(listed.first()));
    QCOMPARE(DM->dbNOLOCAL->recordCount(), 1);
}

void TestConsoleVisits::hotKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("visits");   // visits saved afterwards
    QTest::addColumn<bool>("forecast"); // the saved visit has one
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, none = Qt::NoModifier;
    QTest::newRow("Esc, panel shown: cancelled") << int(Qt::Key_Escape) << none << true << 0 << false;
    QTest::newRow("Ctrl+C, panel shown: with forecast") << int(Qt::Key_C) << ctrl << true << 1 << true;
    QTest::newRow("Ctrl+P, panel shown: without forecast") << int(Qt::Key_P) << ctrl << true << 1 << false;
    QTest::newRow("Esc, panel hidden") << int(Qt::Key_Escape) << none << false << 0 << false;
    QTest::newRow("Ctrl+C, panel hidden") << int(Qt::Key_C) << ctrl << false << 0 << false;
    QTest::newRow("Ctrl+P, panel hidden") << int(Qt::Key_P) << ctrl << false << 0 << false;
}

void TestConsoleVisits::hotKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(bool, shown);
    QFETCH(int, visits);
    QFETCH(bool, forecast);
    start(QStringLiteral("sqlite"));
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    TFrmPrincipal *w = FrmPrincipal;
    if (shown) {
        entry();
        w->Edit11->setText(QStringLiteral("42"));
    }
    ::key(key, mods);
    QVERIFY(!w->Panel6->isVisibleTo(w));
    QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Browse);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), visits);
    if (visits)
        QCOMPARE(!Row(QStringLiteral("SELECT SAIDA_P FROM dbVISITA")).value("SAIDA_P").isNull(), forecast);
    if (shown && key == Qt::Key_Escape) {
        // After a cancel the next entry shows the badge typed before, the light as it was.
        entry();
        QCOMPARE(w->Edit11->text(), QStringLiteral("42"));
        QVERIFY(w->Led->lit());
    }
}

void TestConsoleVisits::exitTimes_data()
{
    QTest::addColumn<QTime>("entryAt");
    QTest::addColumn<bool>("withForecast"); // "2 Horas" from the entry
    QTest::addColumn<int>("stay");          // seconds from entry to exit
    QTest::addColumn<bool>("late");
    QTest::addColumn<int>("kept");       // seconds of TEMPO_V
    QTest::addColumn<QString>("listed"); // "T. Visita" of the list "Visitas"
    QTest::newRow("in the very second of the forecast") << QTime(10, 0) << true << 2 * 3600 << false << 2 * 3600 << " 02:00";
    QTest::newRow("one second later") << QTime(10, 0) << true << 2 * 3600 + 1 << true << 2 * 3600 + 1 << " 02:00";
    QTest::newRow("no forecast is never late") << QTime(10, 0) << false << 30 * 3600 << false << 30 * 3600 << " 30:00";
    QTest::newRow("across midnight") << QTime(23, 0) << false << 2 * 3600 << false << 2 * 3600 << " 02:00";
    // The clock set back, or the exit taken at a desk whose clock is behind.
    QTest::newRow("exit before entry") << QTime(10, 0) << false << -(3600 + 58 * 60 + 50) << false << 0 << " 00:00";
}

void TestConsoleVisits::exitTimes()
{
    QFETCH(QTime, entryAt);
    QFETCH(bool, withForecast);
    QFETCH(int, stay);
    QFETCH(bool, late);
    QFETCH(int, kept);
    QFETCH(QString, listed);
    start(QStringLiteral("sqlite"));
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    const QDateTime in(t0.date(), entryAt);
    zdb::setClockOverride(in);
    entry();
    if (withForecast) {
        w->Button4Click();
        w->Button6Click();
    } else {
        w->Button12Click();
    }
    const QString id = lastVisitId();
    w->PageControl1->setCurrentIndex(0);
    QCOMPARE(w->DBEdit2->text(), id);
    QTRY_COMPARE(w->DBEdit5->text(), id);
    QVERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    zdb::setClockOverride(in.addSecs(stay));
    w->suiButton10Click();
    Row v(QStringLiteral("SELECT * FROM dbVISITA WHERE ID_VISITA = ") + id);
    QCOMPARE(v.moment("SAIDA"), in.addSecs(stay));
    QCOMPARE(v.value("ATRASO").toBool(), late);
    QCOMPARE(v.moment("TEMPO_V"), QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addSecs(kept));
    QVERIFY(!w->suiButton10->isVisibleTo(w->Panel5));
    const int row = int(listedVisits(w->DBGrid2).indexOf(id));
    QVERIFY(row >= 0);
    QCOMPARE(w->DBGrid2->displayText(row, 8), listed);
    // A second exit on the closed visit does nothing.
    w->suiButton10Click();
    QCOMPARE(Row(QStringLiteral("SELECT SAIDA FROM dbVISITA WHERE ID_VISITA = ") + id).moment("SAIDA"), in.addSecs(stay));
}

void TestConsoleVisits::secondEntryWhilePending_data()
{
    QTest::addColumn<QString>("authorised"); // AP_VISITA of visitor 1
    QTest::addColumn<QString>("destination"); // of the first visit, saved by the second entry; empty: refused
    QTest::newRow("a destination on view: the first visit takes it") << "2, 3" << "2";
    QTest::newRow("no destination on view: the second entry is refused") << "98, 99" << "";
}

void TestConsoleVisits::secondEntryWhilePending()
{
    QFETCH(QString, authorised);
    QFETCH(QString, destination);
    start(QStringLiteral("sqlite"), QStringLiteral("UPDATE dbVISITANTE SET AP_VISITA = '%1' WHERE ID_VISITANTE = 1;").arg(authorised),
          QStringLiteral("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1"));
    QTRY_COMPARE(CameraActive[0], QStringLiteral("S"));
    QVERIFY(camerasShowing({1}));
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    entry();
    w->Button4Click();
    w->Edit11->setText(QStringLiteral("42"));
    site->boxes.clear();
    entry();
    if (destination.isEmpty()) {
        // Said, nothing saved, and the first visit still pending in its panel.
        QCOMPARE(site->boxes.size(), 1);
        QCOMPARE(site->boxes[0].text, kNoDestinationChosen);
        QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 0);
        QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Insert);
        QVERIFY(w->Panel6->isVisibleTo(w));
        QCOMPARE(QDir(photos).entryList(QDir::Files), QStringList());
        return;
    }
    // The first visit saved as it stood, with the destination on view: no
    // forecast, its entry shot taken.
    QVERIFY(site->boxes.isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 1);
    const QString first = lastVisitId();
    Row v(QStringLiteral("SELECT * FROM dbVISITA"));
    QVERIFY(v.value("SAIDA_P").isNull());
    QCOMPARE(v.text("ID_DESTINO"), destination);
    QVERIFY(wholeJpeg(photos + "/E" + first + ".jpg"));
    // Listed, so an exit reaches it.
    DM->dbNOLOCAL->requery();
    QVERIFY(DM->dbNOLOCAL->locate(QStringLiteral("ID_VISITA"), first));
    // The badge box keeps its number and a new visit is pending.
    QCOMPARE(w->Edit11->text(), QStringLiteral("42"));
    QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Insert);
    w->Button6Click();
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 2);
}

void TestConsoleVisits::checkInWithoutDestination_data()
{
    QTest::addColumn<bool>("withForecast");
    QTest::newRow("Confirmar Previsão") << true;
    QTest::newRow("Sem Previsão") << false;
}

// The first database, as the first run makes it, has no destination yet.
void TestConsoleVisits::checkInWithoutDestination()
{
    QFETCH(bool, withForecast);
    t0 = QDateTime(QDate::currentDate(), QTime(10, 0, 0));
    zdb::setClockOverride(t0);
    site = std::make_unique<ConsoleSite>(
        QStringLiteral("sqlite"), QStringLiteral("INSERT INTO dbVISITANTE (NOME, ID_STATUS, DATA_ALTERADO) VALUES"
                                                 " ('PRIMEIRO VISITANTE', 1, '%1');")
                                      .arg(sqlMoment(t0.addDays(-1))));
    QVERIFY(ConsoleSite::showMain());
    site->login();
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("primeiro"), QStringLiteral("1"));
    key(Qt::Key_E);
    QVERIFY(w->Panel6->isVisibleTo(w));
    QVERIFY(w->DBEdit6->text().isEmpty());
    w->Edit11->setText(QStringLiteral("44"));
    const QString forecast = w->Panel8->text();
    site->boxes.clear();
    key(withForecast ? Qt::Key_C : Qt::Key_P);

    // Refused aloud, nothing written, the panel as it was.
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text, kNoDestinationChosen);
    QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 0);
    QVERIFY(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1")).value("CRACHA").isNull());
    QVERIFY(w->Panel6->isVisibleTo(w));
    QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Insert);
    QCOMPARE(w->Edit11->text(), QStringLiteral("44"));
    QCOMPARE(w->Panel8->text(), forecast);

    // A destination registered meanwhile and chosen in the list: the same
    // confirmation saves a visit the lists show.
    testdb::exec(*site->desk, QStringLiteral("INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL) VALUES ('APTO 11', 'SR. LOPES');"));
    QTest::mouseClick(w->RadioGroup2Todos, Qt::LeftButton, {}, QPoint(6, 10));
    QCOMPARE(w->DBEdit6->text(), QStringLiteral("1"));
    site->boxes.clear();
    key(withForecast ? Qt::Key_C : Qt::Key_P);
    QVERIFY(site->boxes.isEmpty());
    QVERIFY(!w->Panel6->isVisibleTo(w));
    Row v(QStringLiteral("SELECT * FROM dbVISITA"));
    QCOMPARE(v.text("ID_DESTINO"), QStringLiteral("1"));
    QCOMPARE(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1")).text("CRACHA"),
             QStringLiteral("44"));
    QCOMPARE(DM->dbNOLOCAL->recordCount(), 1);
}

void TestConsoleVisits::checkInWithARegisterGone_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("how");  // C, P: the confirmations; E: a second entry saving the pending visit
    QTest::addColumn<QString>("gone"); // destination: deleted at another desk while the panel is open;
                                       // status: the visitor's status missing from the register
    for (const QString &e : testdb::engines()) {
        QTest::addRow("%s: Confirmar Previsão, destination deleted elsewhere", qPrintable(e)) << e << "C" << "destination";
        QTest::addRow("%s: Sem Previsão, destination deleted elsewhere", qPrintable(e)) << e << "P" << "destination";
        QTest::addRow("%s: second entry, destination deleted elsewhere", qPrintable(e)) << e << "E" << "destination";
        QTest::addRow("%s: Confirmar Previsão, status missing", qPrintable(e)) << e << "C" << "status";
        QTest::addRow("%s: Sem Previsão, status missing", qPrintable(e)) << e << "P" << "status";
    }
}

// A visit naming a register row that is gone would be saved and never
// listed: the confirmation is refused aloud and nothing is written. Once
// another destination is chosen, the visit is saved, listed and closed.
void TestConsoleVisits::checkInWithARegisterGone()
{
    QFETCH(QString, engine);
    QFETCH(QString, how);
    QFETCH(QString, gone);
    start(engine);
    TFrmPrincipal *w = FrmPrincipal;
    const bool destination = gone == QLatin1String("destination");
    // JOÃO may visit 2 and 3; PEDRO's status 99 is not registered.
    const QString visitor = destination ? QStringLiteral("1") : QStringLiteral("4");
    const QString badgeBefore = destination ? QStringLiteral("7") : QStringLiteral("70");
    filterByName(destination ? QStringLiteral("silva") : QStringLiteral("pedro"), visitor);
    entry();
    QVERIFY(w->Panel6->isVisibleTo(w));
    w->Edit11->setText(QStringLiteral("42"));
    const QString chosen = w->DBEdit6->text();
    QCOMPARE(chosen, destination ? QStringLiteral("2") : QStringLiteral("1"));
    std::unique_ptr<OtherDesk> other;
    if (destination) {
        // The other gatehouse deletes destination 2: no visit names it yet.
        other = std::make_unique<OtherDesk>(site->desk->folder);
        QVERIFY(other->ready());
        QCOMPARE(other->ask(QStringLiteral("DEL 2")), QStringLiteral("DELETED 2"));
    }
    site->boxes.clear();
    key(how == QLatin1String("E") ? Qt::Key_E : how == QLatin1String("C") ? Qt::Key_C : Qt::Key_P);

    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text,
             (destination ? QStringLiteral("A entrada não foi gravada, pois o destino escolhido não está mais cadastrado!")
                          : QStringLiteral("A entrada não foi gravada, pois o status do visitante não está mais"
                                           " cadastrado!")) +
                 QStringLiteral("\rNada foi gravado: corrija o cadastro ou escolha outro destino e confirme novamente."));
    QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 0);
    QCOMPARE(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = ") + visitor).text("CRACHA"),
             badgeBefore);
    QVERIFY(w->Panel6->isVisibleTo(w));
    QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Insert);
    QCOMPARE(w->Edit11->text(), QStringLiteral("42"));
    if (!destination) {
        // The destination chosen stands.
        QCOMPARE(w->DBEdit6->text(), chosen);
        return;
    }

    // The list was read again without the deleted destination; the one on
    // view now is saved, listed, and the exit reaches it.
    QCOMPARE(w->DBEdit6->text(), QStringLiteral("3"));
    site->boxes.clear();
    key(how == QLatin1String("P") ? Qt::Key_P : Qt::Key_C);
    QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
    QVERIFY(!w->Panel6->isVisibleTo(w));
    const QString visit = lastVisitId();
    QCOMPARE(Row(QStringLiteral("SELECT ID_DESTINO FROM dbVISITA WHERE ID_VISITA = ") + visit).text("ID_DESTINO"),
             QStringLiteral("3"));
    QCOMPARE(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1")).text("CRACHA"),
             QStringLiteral("42"));
    w->PageControl1->setCurrentIndex(1);
    QTRY_COMPARE(listedVisits(w->DBGrid4), QStringList{visit});
    // Now that a visit names destination 3, the other gatehouse cannot delete it.
    QCOMPARE(other->ask(QStringLiteral("DEL 3")),
             QStringLiteral("KEPT 3 Este destino não pode ser apagado, pois está em uso por 1 visita! Nada foi apagado."));
    QVERIFY(Row(QStringLiteral("SELECT * FROM dbDESTINO WHERE ID_DESTINO = 3")).found());
    QVERIFY(clickVisit(w->DBGrid4, visit));
    QTRY_COMPARE(w->DBEdit5->text(), visit);
    EXIT_KEY();
    QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
    QVERIFY(!Row(QStringLiteral("SELECT SAIDA FROM dbVISITA WHERE ID_VISITA = ") + visit).value("SAIDA").isNull());
    QVERIFY(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1")).value("CRACHA").isNull());
    QTRY_VERIFY(listedVisits(w->DBGrid4).isEmpty());
}

void TestConsoleVisits::exitKeepsTheBadgeOfAVisitorStillInside_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("olderFirst"); // which of his two open visits is closed first
    for (const QString &e : testdb::engines()) {
        QTest::addRow("%s: the forgotten older visit first", qPrintable(e)) << e << true;
        QTest::addRow("%s: the newer visit first", qPrintable(e)) << e << false;
    }
}

// BRUNO has two open visits (the desk lets a visitor inside in again) and
// badge 8: the first exit leaves him inside with his badge, and only the
// exit of his last open visit takes it back.
void TestConsoleVisits::exitKeepsTheBadgeOfAVisitorStillInside()
{
    QFETCH(QString, engine);
    QFETCH(bool, olderFirst);
    const QString open = QStringLiteral(
        "INSERT INTO dbVISITA (ID_VISITA, ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA,"
        " ENTRADA) VALUES (%1, 6, 1, 1, 1, 1, '%2', '%2');");
    start(engine, QStringLiteral("INSERT INTO dbVISITANTE (NOME, ID_STATUS, CRACHA, DATA_ALTERADO) VALUES"
                                 " ('BRUNO', 1, 8, '%1');")
                          .arg(sqlMoment(QDateTime(QDate::currentDate().addDays(-1), QTime(10, 0)))) +
                      open.arg(1).arg(sqlMoment(QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0)))) +
                      open.arg(2).arg(sqlMoment(QDateTime(QDate::currentDate(), QTime(8, 0)))));
    TFrmPrincipal *w = FrmPrincipal;
    const auto badge = [] { return Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 6")).text("CRACHA"); };
    const auto closed = [](const QString &visit) {
        return !Row(QStringLiteral("SELECT SAIDA FROM dbVISITA WHERE ID_VISITA = ") + visit).value("SAIDA").isNull();
    };
    filterByName(QStringLiteral("bruno"), QStringLiteral("6"));
    w->PageControl1->setCurrentIndex(1);
    QTRY_COMPARE(listedVisits(w->DBGrid4).size(), 2);
    const QString first = olderFirst ? QStringLiteral("1") : QStringLiteral("2");
    const QString last = olderFirst ? QStringLiteral("2") : QStringLiteral("1");

    QVERIFY(clickVisit(w->DBGrid4, first));
    QTRY_COMPARE(w->DBEdit5->text(), first);
    EXIT_KEY();
    QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
    QVERIFY(closed(first));
    QVERIFY(!closed(last));
    QCOMPARE(badge(), QStringLiteral("8"));
    // Badge 8 still shows as in use at the next check-in.
    QTRY_COMPARE(listedVisits(w->DBGrid4), QStringList{last});
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    entry();
    w->Edit11->setText(QStringLiteral("8"));
    QVERIFY(!w->Led->lit());
    QTest::mouseClick(w->Button13, Qt::LeftButton);

    filterByName(QStringLiteral("bruno"), QStringLiteral("6"));
    QVERIFY(clickVisit(w->DBGrid4, last));
    QTRY_COMPARE(w->DBEdit5->text(), last);
    EXIT_KEY();
    QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
    QVERIFY(closed(last));
    QCOMPARE(badge(), QString());
    QTRY_VERIFY(listedVisits(w->DBGrid4).isEmpty());
}

// The doorman logged in here was deleted at another gatehouse (he had
// recorded nothing yet): a visit he closed would name no doorman and drop
// out of every list, so his exit is refused and the visitor stays listed.
void TestConsoleVisits::exitByADoormanGone()
{
    QFETCH(QString, engine);
    start(engine, QStringLiteral("INSERT INTO dbVISITA (ID_VISITA, ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                 " ZODAZADEFECHOU, DATA, ENTRADA) VALUES (1, 1, 1, 1, 2, 2, '%1', '%1');")
                      .arg(sqlMoment(QDateTime(QDate::currentDate(), QTime(8, 0)))));
    TFrmPrincipal *w = FrmPrincipal;
    QCOMPARE(LoggedDoormanId, QStringLiteral("1"));
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    w->PageControl1->setCurrentIndex(1);
    QTRY_COMPARE(listedVisits(w->DBGrid4), QStringList{QStringLiteral("1")});
    QVERIFY(clickVisit(w->DBGrid4, QStringLiteral("1")));
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("1"));
    testdb::exec(*site->desk, QStringLiteral("DELETE FROM dbZODAZADE WHERE ID_ZODAZADE = 1"));
    EXIT_KEY();
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text,
             QStringLiteral("A saída não foi gravada, pois o zodazade logado não está mais cadastrado!\rNada foi gravado:"
                            " entre com um zodazade cadastrado e registre a saída novamente."));
    QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
    QVERIFY(Row(QStringLiteral("SELECT SAIDA FROM dbVISITA WHERE ID_VISITA = 1")).value("SAIDA").isNull());
    QCOMPARE(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1")).text("CRACHA"),
             QStringLiteral("7"));
    QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Browse);
    DM->dbNOLOCAL->requery();
    QTRY_COMPARE(listedVisits(w->DBGrid4), QStringList{QStringLiteral("1")});
}

void TestConsoleVisits::busyDatabaseKeepsThePanel_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("withForecast");
    QTest::addColumn<QString>("reason"); // the database's own text
    for (const QString &e : testdb::engines()) {
        const QString reason = e == QLatin1String("sqlite") ? QStringLiteral("database is locked")
                                                            : QStringLiteral("canceling statement due to lock timeout");
        QTest::newRow(qPrintable(e + ", Confirmar Previsão")) << e << true << reason;
        QTest::newRow(qPrintable(e + ", Sem Previsão")) << e << false << reason;
    }
}

// Another program holds the database (SQLite: its write lock; PostgreSQL:
// the visitor's row, as a desk in the middle of its own check-in does) past
// the desk's wait for it. On PostgreSQL the desk waits as it is, a few
// seconds: the window is held no longer, and its connection stays.
void TestConsoleVisits::busyDatabaseKeepsThePanel()
{
    QFETCH(QString, engine);
    QFETCH(bool, withForecast);
    QFETCH(QString, reason);
    start(engine);
    const QString forecast = typeCheckIn();
    const bool sqlite = engine == QLatin1String("sqlite");
    const auto none = [](const QString &) { return QVariant(); };
    // SQLite waits ten seconds for its write lock: the suite gives up sooner.
    if (sqlite)
        shortenDeskBusyWait();
    const qint64 session = sqlite ? 0 : ConsoleSite::deskSession();
    zdb::Connection other;
    other.setConnectionString(site->desk->connectionString);
    other.driver().begin();
    if (!sqlite)
        other.driver().select(QStringLiteral("SELECT ID_VISITANTE FROM dbVISITANTE WHERE ID_VISITANTE = 1 FOR UPDATE"), none);
    site->boxes.clear();
    QElapsedTimer held;
    held.start();
    key(withForecast ? Qt::Key_C : Qt::Key_P);
    // Far from the 15 seconds the desk waits for a silent server.
    QVERIFY2(held.elapsed() < 10000, qPrintable(QStringLiteral("the window was held %1 ms").arg(held.elapsed())));

    // Said where it happened, and nothing written: no badge without its visit.
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text, kBusySave + reason);
    QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
    keptForTheRetry(forecast);
    if (!sqlite)
        QCOMPARE(ConsoleSite::deskSession(), session);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 0);
    QCOMPARE(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1")).text("CRACHA"),
             QStringLiteral("7"));
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Browse);
    // The register window, opened afterwards, has nothing of it to show.
    key(Qt::Key_Return);
    QTRY_VERIFY(FrmCadastro->isVisible());
    QVERIFY(!FrmCadastro->Panel6->isVisibleTo(FrmCadastro));
    FrmCadastro->hide();

    other.driver().rollback();
    retrySavesOnce(withForecast, forecast);
}

// This desk's network stops passing anything right after it wrote the
// visitor's badge inside its check-in: its session stays at the server,
// holding the visitor's row. The other desk's check-in of the same visitor is
// said as busy while it is held, and goes through once the server has ended
// the silent session.
void TestConsoleVisits::silentDeskLetsOtherDesksIn()
{
    if (!testdb::pgAvailable())
        QSKIP("PostgreSQL is not available");
    std::unique_ptr<testdb::SilentProxy> road;
    beforeStart = [&road](testdb::Desk &d) {
        const QString server = zdb::parseConnectionString(d.connectionString).value(QStringLiteral("DATA SOURCE"));
        const zdb::HostPort at = zdb::splitHostPort(server);
        road = std::make_unique<testdb::SilentProxy>(at.host, at.port);
        QString through = d.connectionString;
        through.replace(server, QStringLiteral("127.0.0.1:%1").arg(road->port()));
        testdb::writeFile(QDir(d.folder).filePath(QStringLiteral("Zelmoracfg.txt")),
                          through.replace(QStringLiteral(";"), QStringLiteral(";\r\n")).toUtf8());
    };
    const testdb::SilentHold hold(15);
    const testdb::AnswerWait answerWait(3);
    start(QStringLiteral("postgresql"));
    QVERIFY(road && road->port() > 0);
    QVERIFY(road->passedToServer() > 0);
    typeCheckIn();

    // The other gatehouse, straight to the server.
    QTemporaryDir otherFolder;
    const QDir here(site->desk->folder);
    for (const QString &f : here.entryList(QDir::Files))
        QVERIFY(QFile::copy(here.filePath(f), QDir(otherFolder.path()).filePath(f)));
    testdb::writeFile(QDir(otherFolder.path()).filePath(QStringLiteral("Zelmoracfg.txt")),
                      QString(site->desk->connectionString).replace(QStringLiteral(";"), QStringLiteral(";\r\n")).toUtf8());
    OtherDesk other(otherFolder.path());
    QVERIFY(other.ready());

    const auto rule = DM->dbVISITANTE->afterPost;
    DM->dbVISITANTE->afterPost = [&](zdb::DataSet &ds) {
        if (rule)
            rule(ds);
        road->stop();
    };
    site->boxes.clear();
    key(Qt::Key_C);
    DM->dbVISITANTE->afterPost = rule;
    QVERIFY(!site->boxes.isEmpty()); // this desk gave the check-in up

    zdb::Connection server;
    server.setConnectionString(site->desk->connectionString);
    server.open();
    const auto number = [&server](const QString &sql) {
        return server.driver().select(sql, [](const QString &) { return QVariant(); }).value(0, 0).toLongLong();
    };
    QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"
                                   " AND state = 'idle in transaction'")),
             1);

    QElapsedTimer waited;
    waited.start();
    QString reply;
    int busy = 0;
    // The other doorman confirms again while it is said busy, as he is told.
    for (reply = other.ask(QStringLiteral("IN 1 43"));
         reply.contains(QStringLiteral("ocupado por outro programa ou outra portaria")) && waited.elapsed() < 60000;
         reply = other.ask(QStringLiteral("AGAIN")))
        ++busy;
    QVERIFY2(reply.startsWith(QLatin1String("IN ")), qPrintable(reply));
    QVERIFY2(waited.elapsed() < 40000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(busy >= 1);
    QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"
                                   " AND state = 'idle in transaction'")),
             0);
    QCOMPARE(number(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1")), 43);
    QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM dbVISITA")), 1);
    QCOMPARE(number(QStringLiteral("SELECT ZODAZADEABRIU FROM dbVISITA")), 2);
}

void TestConsoleVisits::badgeCheckThatFails_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("server stops answering") << true;
    QTest::newRow("session ended at the server") << false;
}

// Maria holds badge 12. Ana's badge box: "1" (free), then the server fails,
// "2". A check that could not be read is said, and the light shows neither
// free nor in use; a lost session is connected again and read. Either way the
// confirmation asks the badge question and never gives 12 twice.
void TestConsoleVisits::badgeCheckThatFails()
{
    QFETCH(bool, stopped);
    if (!testdb::pgAvailable())
        QSKIP("PostgreSQL is not available");
    const testdb::AnswerWait answerWait(3);
    start(QStringLiteral("postgresql"), QStringLiteral("UPDATE dbVISITANTE SET CRACHA = 12 WHERE ID_VISITANTE = 2;"));
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("ana"), QStringLiteral("3"));
    entry();
    QTRY_VERIFY(!w->DBEdit6->text().isEmpty());
    QTest::keyClick(w->Edit11, Qt::Key_1);
    QVERIFY(w->Led->known() && w->Led->lit());

    bool failed = false;
    auto failure = site->failServerSession(stopped, &failed);
    QVERIFY(failed);
    site->boxes.clear();
    QTest::keyClick(w->Edit11, Qt::Key_2);
    failure.reset();
    QCOMPARE(w->Edit11->text(), QStringLiteral("12"));
    QVERIFY(!w->Led->lit());
    if (stopped) {
        QCOMPARE(site->boxes.size(), 1);
        const QString said = QStringLiteral(
            "O banco de dados não conseguiu verificar se o crachá está em uso porque o servidor não respondeu dentro"
            " de 3 segundos. A luz do crachá fica apagada: verifique a rede e o servidor e digite o número"
            " novamente.\r\rMensagem do banco de dados: ");
        QVERIFY2(site->boxes[0].text.startsWith(said), qPrintable(site->boxes[0].text));
        QCOMPARE(site->boxes[0].type, zui::MsgType::Warning);
        QVERIFY(!w->Led->known());
    } else {
        QVERIFY2(site->boxes.isEmpty(), qPrintable(site->boxes.value(0).text));
        QVERIFY(w->Led->known());
    }

    // The server answers again, the doorman confirms (a new action: the desk
    // went back to its event loop): the question, No keeps the panel and
    // writes nothing, Yes saves the visit without the badge.
    QCoreApplication::processEvents();
    const auto badgeOf = [](int visitor) {
        return Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = %1").arg(visitor)).text("CRACHA");
    };
    site->boxes.clear();
    site->answer = zui::MbNo;
    key(Qt::Key_C);
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text,
             QStringLiteral("O crachá já esta em uso por outro visitante!\r \rDeseja continuar sem informar o crachá?"));
    QVERIFY(w->Panel6->isVisibleTo(w));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 0);
    site->answer = zui::MbYes;
    key(Qt::Key_C);
    QVERIFY(!w->Panel6->isVisibleTo(w));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 1);
    QCOMPARE(badgeOf(3), QString());
    QCOMPARE(badgeOf(2), QStringLiteral("12"));
}

void TestConsoleVisits::badgeGivenMeanwhileAtAnotherDesk_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("goOn"); // the answer to the badge question
    for (const QString &e : testdb::engines()) {
        QTest::newRow(qPrintable(e + ", No")) << e << false;
        QTest::newRow(qPrintable(e + ", Yes")) << e << true;
    }
}

// Ana's badge box shows 12 free; the other gatehouse then gives 12 to Maria.
// The confirmation reads the badge again and asks the badge question.
void TestConsoleVisits::badgeGivenMeanwhileAtAnotherDesk()
{
    QFETCH(QString, engine);
    QFETCH(bool, goOn);
    start(engine);
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("ana"), QStringLiteral("3"));
    entry();
    QTRY_VERIFY(!w->DBEdit6->text().isEmpty());
    QTest::keyClicks(w->Edit11, QStringLiteral("12"));
    QVERIFY(w->Led->lit());
    OtherDesk other(site->desk->folder);
    QVERIFY(other.ready());
    const QString mariaIn = other.ask(QStringLiteral("IN 2 12"));
    QVERIFY2(mariaIn.startsWith(QLatin1String("IN ")), qPrintable(mariaIn));

    site->boxes.clear();
    site->answer = goOn ? zui::MbYes : zui::MbNo;
    key(Qt::Key_C);
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text,
             QStringLiteral("O crachá já esta em uso por outro visitante!\r \rDeseja continuar sem informar o crachá?"));
    QCOMPARE(site->boxes[0].type, zui::MsgType::Confirmation);
    QVERIFY(!w->Led->lit());
    QCOMPARE(w->Panel6->isVisibleTo(w), !goOn);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA WHERE ID_VISITANTE = 3")), goOn ? 1 : 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITANTE WHERE CRACHA = 12")), 1);
    QCOMPARE(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 2")).text("CRACHA"),
             QStringLiteral("12"));
    if (!goOn)
        QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Insert);
}

// Both gatehouses confirm badge 12, free at both, at the same moment: the
// other desk's confirmation reaches the server while this desk's is in its
// middle. One visitor gets the badge; the other desk is asked the question.
void TestConsoleVisits::sameBadgeAtTwoDesksAtOnce()
{
    if (!testdb::pgAvailable())
        QSKIP("PostgreSQL is not available");
    start(QStringLiteral("postgresql"));
    TFrmPrincipal *w = FrmPrincipal;
    OtherDesk other(site->desk->folder);
    QVERIFY(other.ready());
    filterByName(QStringLiteral("ana"), QStringLiteral("3"));
    entry();
    QTRY_VERIFY(!w->DBEdit6->text().isEmpty());
    QTest::keyClicks(w->Edit11, QStringLiteral("12"));
    QVERIFY(w->Led->lit());

    zdb::Connection server;
    server.setConnectionString(site->desk->connectionString);
    server.open();
    const auto waiting = [&server] {
        return server.driver()
            .select(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"
                                   " AND wait_event_type = 'Lock'"),
                    [](const QString &) { return QVariant(); })
            .value(0, 0)
            .toInt();
    };
    // Once this desk has written Ana's badge, inside its unit, the other desk
    // confirms Maria with 12; this desk goes on once the other waits on it.
    bool otherWaited = false;
    const auto rule = DM->dbVISITANTE->afterPost;
    DM->dbVISITANTE->afterPost = [&](zdb::DataSet &ds) {
        if (rule)
            rule(ds);
        other.send(QStringLiteral("IN 2 12"));
        QDeadlineTimer bound(20000);
        while (!(otherWaited = waiting() > 0) && !bound.hasExpired())
            QThread::msleep(20);
    };
    site->boxes.clear();
    key(Qt::Key_C);
    DM->dbVISITANTE->afterPost = rule;
    const QString mariaIn = other.reply();

    QVERIFY2(site->boxes.isEmpty(), qPrintable(site->boxes.value(0).text));
    QVERIFY(!w->Panel6->isVisibleTo(w));
    QVERIFY2(mariaIn.startsWith(QStringLiteral("FAILED said: O crachá já esta em uso por outro visitante!")),
             qPrintable(mariaIn));
    QVERIFY(otherWaited);
    QCOMPARE(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 3")).text("CRACHA"),
             QStringLiteral("12"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITANTE WHERE CRACHA = 12")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 1);
}

void TestConsoleVisits::lockBetweenTheSaves_data()
{
    QTest::addColumn<bool>("withForecast");
    QTest::newRow("Confirmar Previsão: after the badge") << true;
    QTest::newRow("Sem Previsão: after the visit") << false;
}

// Another program reaches for the write lock the moment the first of the
// confirmation's two saves is done: the badge and the visit are saved both
// or neither.
void TestConsoleVisits::lockBetweenTheSaves()
{
    QFETCH(bool, withForecast);
    start(QStringLiteral("sqlite"));
    const QString forecast = typeCheckIn();
    shortenDeskBusyWait();
    LockHolder other(QDir(site->desk->folder).filePath(QStringLiteral("ZUVEDEDU.db")));
    zdb::DataSet *first = withForecast ? static_cast<zdb::DataSet *>(DM->dbVISITANTE) : DM->dbVISITA;
    const auto rule = first->afterPost;
    bool tried = false;
    first->afterPost = [&](zdb::DataSet &ds) {
        if (rule)
            rule(ds);
        if (!std::exchange(tried, true))
            other.take();
    };
    site->boxes.clear();
    key(withForecast ? Qt::Key_C : Qt::Key_P);
    first->afterPost = rule;
    QVERIFY(tried);

    const int visits = count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA"));
    const QString badge = Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1")).text("CRACHA");
    QVERIFY2((visits == 1 && badge == QLatin1String("42")) || (visits == 0 && badge == QLatin1String("7")),
             qPrintable(QStringLiteral("%1 visit(s), badge %2").arg(visits).arg(badge)));
    // The unit holds the database from its first save to its end: the other
    // program waits, and the confirmation goes through.
    QVERIFY(!other.held());
    QVERIFY(site->boxes.isEmpty());
    QVERIFY(!FrmPrincipal->Panel6->isVisibleTo(FrmPrincipal));
    savedOnceWithBadge42(withForecast, forecast);
}

void TestConsoleVisits::refusedSecondSaveUndoesTheFirst_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("withForecast");
    for (const QString &e : testdb::engines()) {
        QTest::newRow(qPrintable(e + ", Confirmar Previsão: the visit refused after the badge")) << e << true;
        QTest::newRow(qPrintable(e + ", Sem Previsão: the badge refused after the visit")) << e << false;
    }
}

// The second save of a confirmation refused: the first is undone with it,
// the datasets are as before the confirmation and no shot stands for a
// visit that is not there.
void TestConsoleVisits::refusedSecondSaveUndoesTheFirst()
{
    QFETCH(QString, engine);
    QFETCH(bool, withForecast);
    start(engine, {}, QStringLiteral("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1"));
    QTRY_COMPARE(CameraActive[0], QStringLiteral("S"));
    const QString forecast = typeCheckIn();
    // Confirmar Previsão saves the badge first, Sem Previsão the visit.
    const QString refused = withForecast ? QStringLiteral("INSERT ON dbVISITA") : QStringLiteral("UPDATE ON dbVISITANTE");
    const bool sqlite = engine == QLatin1String("sqlite");
    testdb::exec(*site->desk,
                 sqlite ? QStringLiteral("CREATE TRIGGER recusa BEFORE %1 BEGIN SELECT RAISE(ABORT, 'recusada'); END;").arg(refused)
                        : QStringLiteral("CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'recusada';"
                                         " END $$ LANGUAGE plpgsql; CREATE TRIGGER recusa BEFORE %1 FOR EACH ROW"
                                         " EXECUTE FUNCTION recusa();")
                              .arg(refused));
    // While the refusal is said, the database is free for the others.
    int freeWhileSaid = 0;
    zui::MessageHook record;
    record = zui::setMessageHook([&](const zui::MessageRecord &r) {
        if (sqlite)
            freeWhileSaid += LockHolder(QDir(site->desk->folder).filePath(QStringLiteral("ZUVEDEDU.db"))).take() ? 1 : 0;
        return record(r);
    });
    site->boxes.clear();
    key(withForecast ? Qt::Key_C : Qt::Key_P);
    zui::setMessageHook(record);

    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 0);
    QCOMPARE(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1")).text("CRACHA"),
             QStringLiteral("7"));
    if (sqlite)
        QCOMPARE(freeWhileSaid, int(site->boxes.size()));
    keptForTheRetry(forecast);
    if (QTest::currentTestFailed())
        return;
    // The visitor's row as before, neither in editing nor holding the undone badge.
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Browse);
    QVERIFY(DM->dbVISITANTE->readAndLocate(1));
    QCOMPARE(DM->dbVISITANTE->fieldByName(QStringLiteral("CRACHA"))->asString(), QStringLiteral("7"));
    QCOMPARE(QDir(photos).entryList(QDir::Files), QStringList());
    // A refused visitor row is said where the doorman is, in the database's words.
    QCOMPARE(site->boxes.size(), withForecast ? 0 : 1);
    if (!withForecast)
        QVERIFY2(site->boxes[0].text.contains(QStringLiteral("recusada")), qPrintable(site->boxes[0].text));

    testdb::exec(*site->desk, sqlite ? QStringLiteral("DROP TRIGGER recusa;")
                                     : QStringLiteral("DROP TRIGGER recusa ON %1;").arg(refused.section(' ', 2)));
    retrySavesOnce(withForecast, forecast);
    if (QTest::currentTestFailed())
        return;
    const QString id = lastVisitId();
    QVERIFY(wholeJpeg(photos + "/E" + id + ".jpg"));
    QCOMPARE(QDir(photos).entryList(QDir::Files), QStringList{"E" + id + ".jpg"});
}

// The exit's second write, the badge taken back, refused: the exit is undone
// with it, so the visitor is never out with a badge on record; the retry
// closes the visit and takes the badge back.
void TestConsoleVisits::refusedBadgeReleaseKeepsTheVisitOpen()
{
    QFETCH(QString, engine);
    start(engine, QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                 " ZODAZADEFECHOU, DATA, ENTRADA) VALUES (1, 1, 1, 1, 1, '%1', '%1');")
                      .arg(sqlMoment(QDateTime(QDate::currentDate(), QTime(8, 0)))));
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    w->PageControl1->setCurrentIndex(1);
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("1"));
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    const bool sqlite = engine == QLatin1String("sqlite");
    testdb::exec(*site->desk,
                 sqlite ? QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON dbVISITANTE BEGIN"
                                         " SELECT RAISE(ABORT, 'recusada'); END;")
                        : QStringLiteral("CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'recusada';"
                                         " END $$ LANGUAGE plpgsql; CREATE TRIGGER recusa BEFORE UPDATE ON dbVISITANTE"
                                         " FOR EACH ROW EXECUTE FUNCTION recusa();"));
    const QString badgeBefore = Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1")).text("CRACHA");
    EXIT_KEY();
    QVERIFY(Row(QStringLiteral("SELECT SAIDA FROM dbVISITA WHERE ID_VISITA = 1")).value("SAIDA").isNull());
    QCOMPARE(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1")).text("CRACHA"), badgeBefore);
    QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Browse);
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Browse);

    testdb::exec(*site->desk, sqlite ? QStringLiteral("DROP TRIGGER recusa;")
                                     : QStringLiteral("DROP TRIGGER recusa ON dbVISITANTE;"));
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    EXIT_KEY();
    QVERIFY(!Row(QStringLiteral("SELECT SAIDA FROM dbVISITA WHERE ID_VISITA = 1")).value("SAIDA").isNull());
    QVERIFY(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1")).value("CRACHA").isNull());
}

// "Saída do Visitante" on a database another program holds (SQLite: its
// write lock; PostgreSQL: the visit's row, held by another session): said
// within a few seconds, the visit still open, and the same key closes it
// once the database is free.
void TestConsoleVisits::busyDatabaseOnExit()
{
    QFETCH(QString, engine);
    const bool sqlite = engine == QLatin1String("sqlite");
    start(engine, QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                 " ZODAZADEFECHOU, DATA, ENTRADA) VALUES (1, 1, 1, 1, 1, '%1', '%1');")
                      .arg(sqlMoment(QDateTime(QDate::currentDate(), QTime(8, 0)))));
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    w->PageControl1->setCurrentIndex(1);
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("1"));
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    std::unique_ptr<LockHolder> file;
    zdb::Connection session;
    if (sqlite) {
        shortenDeskBusyWait();
        file = std::make_unique<LockHolder>(QDir(site->desk->folder).filePath(QStringLiteral("ZUVEDEDU.db")));
        QVERIFY(file->take());
    } else {
        session.setConnectionString(site->desk->connectionString);
        session.driver().begin();
        session.driver().select(QStringLiteral("SELECT SAIDA FROM dbVISITA WHERE ID_VISITA = 1 FOR UPDATE"),
                                [](const QString &) { return QVariant(); });
    }
    const qint64 deskSession = sqlite ? 0 : ConsoleSite::deskSession();
    site->boxes.clear();
    QElapsedTimer held;
    held.start();
    EXIT_KEY();
    QVERIFY2(held.elapsed() < 10000, qPrintable(QStringLiteral("the window was held %1 ms").arg(held.elapsed())));
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text, kBusySave + (sqlite ? QStringLiteral("database is locked")
                                                       : QStringLiteral("canceling statement due to lock timeout")));
    QVERIFY(Row(QStringLiteral("SELECT SAIDA FROM dbVISITA")).value("SAIDA").isNull());
    if (!sqlite)
        QCOMPARE(ConsoleSite::deskSession(), deskSession);

    if (sqlite)
        file->release();
    else
        session.driver().rollback();
    site->boxes.clear();
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    EXIT_KEY();
    QVERIFY2(site->boxes.isEmpty(), qPrintable(site->boxes.value(0).text));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA WHERE SAIDA IS NOT NULL")), 1);
    QVERIFY(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 1")).value("CRACHA").isNull());
}

void TestConsoleVisits::refusedSaveKeepsThePanel()
{
    QFETCH(QString, engine);
    start(engine);
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    const QString refuse =
        engine == QLatin1String("sqlite")
            ? QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON dbVISITA BEGIN SELECT RAISE(ABORT, 'recusada'); END;")
            : QStringLiteral("CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'recusada'; END $$"
                             " LANGUAGE plpgsql; CREATE TRIGGER recusa BEFORE INSERT ON dbVISITA FOR EACH ROW"
                             " EXECUTE FUNCTION recusa();");
    testdb::exec(*site->desk, refuse);
    entry();
    w->Button3Click();
    const QString forecast = w->Panel8->text();
    w->Edit11->setText(QStringLiteral("42"));
    DM->dbDESTINOS->next();
    key(Qt::Key_C);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 0);
    QVERIFY(w->Panel6->isVisibleTo(w));
    QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Insert);
    QCOMPARE(w->Edit11->text(), QStringLiteral("42"));
    QCOMPARE(w->Panel8->text(), forecast);
    QCOMPARE(w->DBEdit6->text(), QStringLiteral("3"));
    // Once the database takes it again, the same confirmation saves the visit once.
    testdb::exec(*site->desk, engine == QLatin1String("sqlite") ? QStringLiteral("DROP TRIGGER recusa;")
                                                                : QStringLiteral("DROP TRIGGER recusa ON dbVISITA;"));
    key(Qt::Key_C);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 1);
    Row v(QStringLiteral("SELECT * FROM dbVISITA"));
    QCOMPARE(zdb::dateTimeText(v.moment("SAIDA_P")), forecast);
    QCOMPARE(v.text("ID_DESTINO"), QStringLiteral("3"));
    QVERIFY(!w->Panel6->isVisibleTo(w));
}

void TestConsoleVisits::machineRefusalKeepsThePanel_data()
{
    QTest::addColumn<bool>("withForecast");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason"); // the database's own text
    const QString full = QStringLiteral("database or disk is full");
    const QString readOnly = QStringLiteral("attempt to write a readonly database");
    QTest::newRow("Confirmar Previsão, full disk") << true << false << full;
    QTest::newRow("Sem Previsão, full disk") << false << false << full;
    QTest::newRow("Confirmar Previsão, read-only disk") << true << true << readOnly;
    QTest::newRow("Sem Previsão, read-only disk") << false << true << readOnly;
}

void TestConsoleVisits::machineRefusalKeepsThePanel()
{
    QFETCH(bool, withForecast);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    if (!mountDisk())
        QSKIP(qPrintable(disk->why()));
    deskOnDisk = true;
    if (readOnly) {
        // SQLite reads a read-only file while the log a killed desk left stands beside it.
        beforeStart = [d = disk.get()](testdb::Desk &desk) {
            for (const char *file : {"ZUVEDEDU.db", "ZELMORA_ZODAZADE.db"})
                testdb::leaveSqliteOpen(QDir(desk.folder).filePath(QString::fromLatin1(file)));
            QVERIFY(d->setReadOnly(true));
        };
    }
    start(QStringLiteral("sqlite"));
    const QString forecast = typeCheckIn();
    site->boxes.clear();
    if (!readOnly)
        QVERIFY(disk->fill());
    key(withForecast ? Qt::Key_C : Qt::Key_P);

    // Said with the database's own words, and everything typed kept for the retry.
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text,
             QStringLiteral("O banco de dados não conseguiu gravar por uma falha do computador (disco cheio, arquivo"
                            " somente leitura ou erro de disco). O que foi digitado continua na tela: resolva a falha e"
                            " salve novamente.\r\rMensagem do banco de dados: ") +
                 reason);
    QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
    keptForTheRetry(forecast);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 0);

    if (readOnly)
        QVERIFY(disk->setReadOnly(false));
    else
        disk->free();
    retrySavesOnce(withForecast, forecast);
}

void TestConsoleVisits::lostConnectionKeepsThePanel_data()
{
    QTest::addColumn<bool>("withForecast");
    QTest::addColumn<bool>("stopped"); // the server process stops answering instead of ending the session
    QTest::addColumn<QString>("lead");
    QTest::addColumn<QString>("databaseWords");
    const QString lost = QStringLiteral(
        "O banco de dados não conseguiu gravar porque a conexão com o servidor foi perdida. O que foi digitado"
        " continua na tela: verifique a rede e o servidor e salve novamente.\r\rMensagem do banco de dados: ");
    const QString silent = QStringLiteral(
        "O banco de dados não conseguiu gravar porque o servidor não respondeu dentro de 3 segundos. O que foi"
        " digitado continua na tela: verifique a rede e o servidor e salve novamente.\r\rMensagem do banco de dados: ");
    // The server's own words, which the client library may wrap in its own,
    // or the desk's when the server said nothing.
    const QString ended = QStringLiteral("terminating connection due to administrator command");
    const QString given = QStringLiteral("O servidor não respondeu em 3 s; a conexão foi desfeita.");
    QTest::newRow("Confirmar Previsão") << true << false << lost << ended;
    QTest::newRow("Sem Previsão") << false << false << lost << ended;
    QTest::newRow("Confirmar Previsão, server stopped") << true << true << silent << given;
    QTest::newRow("Sem Previsão, server stopped") << false << true << silent << given;
}

void TestConsoleVisits::lostConnectionKeepsThePanel()
{
    QFETCH(bool, withForecast);
    QFETCH(bool, stopped);
    QFETCH(QString, lead);
    QFETCH(QString, databaseWords);
    if (!testdb::pgAvailable())
        QSKIP("PostgreSQL is not available");
    const testdb::AnswerWait answerWait(3);
    // A stopped server process looks to its server like one at work: it is
    // waited for as long as the server lets a statement run.
    const testdb::StatementWait statementWait(3);
    start(QStringLiteral("postgresql"));
    const QString forecast = typeCheckIn();

    bool failed = false;
    const auto stop = site->failServerSession(stopped, &failed);
    QVERIFY(failed);

    site->boxes.clear();
    key(withForecast ? Qt::Key_C : Qt::Key_P);
    QTRY_COMPARE_WITH_TIMEOUT(site->boxes.size(), 1, 40000);
    if (stop)
        stop->resume();
    const QString said = site->boxes[0].text;
    QVERIFY2(said.startsWith(lead), qPrintable(said));
    QVERIFY2(said.mid(lead.size()).contains(databaseWords), qPrintable(said));
    QCOMPARE(site->boxes[0].caption, QStringLiteral("Aviso"));
    keptForTheRetry(forecast);
    if (QTest::currentTestFailed())
        return;
    // Nothing reached the database.
    zdb::Connection other;
    other.setConnectionString(site->desk->connectionString);
    other.open();
    zdb::Query visits(&other);
    visits.sql() << QStringLiteral("SELECT * FROM dbVISITA");
    visits.open();
    QVERIFY(visits.isEmpty());

    // The same confirmation, once the server takes the desk again, saves the
    // visit once: a next action, after the desk went back to its event loop.
    QCoreApplication::processEvents();
    retrySavesOnce(withForecast, forecast);
}

// A number read from the desk's database on a connection of the test's own,
// straight to the server.
int serverCount(const testdb::Desk &desk, const QString &sql)
{
    zdb::Connection other;
    other.setConnectionString(desk.connectionString);
    zdb::Query q(&other);
    q.sql() << sql;
    q.open();
    return int(q.fieldByName(QStringLiteral("N"))->asInteger());
}

const QString kNoAnswerSave = QStringLiteral(
    "O banco de dados não conseguiu gravar porque o servidor não respondeu dentro de 3 segundos. O que foi digitado"
    " continua na tela: verifique a rede e o servidor e salve novamente.\r\rMensagem do banco de dados: ");

// A visit of visitor 1 open since 08:00, badge 42 in his hand.
QString openVisitWithBadge42()
{
    return QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA,"
                          " ENTRADA) VALUES (1, 1, 1, 1, 1, '%1', '%1'); UPDATE dbVISITANTE SET CRACHA = 42 WHERE"
                          " ID_VISITANTE = 1;")
        .arg(sqlMoment(QDateTime(QDate::currentDate(), QTime(8, 0))));
}

// The commit of a check-in or an exit reaches the server and its answer is
// lost on the way back, or the commit itself is lost: the desk says what the
// server did, and the doorman who does what it says ends with one visit.
void TestConsoleVisits::commitAnswerLost_data()
{
    QTest::addColumn<QString>("action"); // "in": Confirmar Previsão, "out": Saída do Visitante
    QTest::addColumn<int>("then");
    QTest::addColumn<QString>("outcome");
    using Then = testdb::ServerRoad::Then;
    QTest::newRow("check-in, its answer lost") << "in" << int(Then::LoseAnswer) << "saved";
    QTest::newRow("check-in, the commit lost") << "in" << int(Then::LoseIt) << "not saved";
    QTest::newRow("exit, its answer lost") << "out" << int(Then::LoseAnswer) << "saved";
    QTest::newRow("exit, the commit lost") << "out" << int(Then::LoseIt) << "not saved";
    // Made, and the server out of reach until after the desk has spoken.
    QTest::newRow("check-in, the road cut after the commit") << "in" << int(Then::CutAfter) << "unknown";
}

void TestConsoleVisits::commitAnswerLost()
{
    QFETCH(QString, action);
    QFETCH(int, then);
    QFETCH(QString, outcome);
    const bool saved = outcome == QLatin1String("saved");
    if (!testdb::pgAvailable())
        QSKIP("PostgreSQL is not available");
    const testdb::AnswerWait answerWait(3);
    testdb::ServerRoad road;
    QVERIFY(road.listening());
    beforeStart = [&road](testdb::Desk &d) { road.route(d); };
    const bool in = action == QLatin1String("in");
    start(QStringLiteral("postgresql"), in ? QString() : openVisitWithBadge42());
    TFrmPrincipal *w = FrmPrincipal;
    const testdb::Desk &desk = *site->desk;
    QString forecast;
    if (in) {
        forecast = typeCheckIn();
    } else {
        filterByName(QStringLiteral("silva"), QStringLiteral("1"));
        w->PageControl1->setCurrentIndex(1);
        QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("1"));
        QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    }
    // What the desk says, and the doorman doing what it says.
    const auto doorman = [&] {
        site->boxes.clear();
        if (in)
            key(Qt::Key_C);
        else
            EXIT_KEY();
    };
    road.when("COMMIT", testdb::ServerRoad::Then(then));
    doorman();
    QVERIFY(road.met());
    if (saved) {
        QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
        if (in) {
            QVERIFY(!w->Panel6->isVisibleTo(w));
            QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Browse);
        } else {
            QTRY_VERIFY(!w->suiButton10->isVisibleTo(w->Panel5));
        }
    } else if (outcome == QLatin1String("unknown")) {
        QCOMPARE(site->boxes.size(), 1);
        QCOMPARE(site->boxes[0].text,
                 QStringLiteral("O banco de dados não pôde confirmar se gravou porque a conexão com o servidor se perdeu"
                                " durante a gravação. Para não gravar duas vezes, o que foi digitado saiu da tela e as"
                                " listas serão lidas de novo: quando o servidor voltar, confira nas listas se foi gravado"
                                " antes de repetir.\r\rMensagem do banco de dados: A conexão com o servidor se perdeu"
                                " enquanto ele confirmava a gravação, e o servidor não pôde ser consultado depois."));
        // Nothing left that would save it a second time.
        QVERIFY(!w->Panel6->isVisibleTo(w));
        QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Browse);
        road.mend();
        QCoreApplication::processEvents();
    } else {
        QCOMPARE(site->boxes.size(), 1);
        QCOMPARE(site->boxes[0].text, kNoAnswerSave + QStringLiteral("O servidor não respondeu em 3 s; nada foi gravado."));
        QCOMPARE(serverCount(desk, QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA WHERE SAIDA IS NOT NULL")), 0);
        QCOMPARE(serverCount(desk, QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITANTE WHERE CRACHA = 42")),
                 in ? 0 : 1);
        // The same action saves, at once.
        if (in) {
            keptForTheRetry(forecast);
            if (QTest::currentTestFailed())
                return;
        } else {
            QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
        }
        doorman();
        QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
    }
    if (in) {
        savedOnceWithBadge42(true, forecast);
        // Its entry is listed once among the visitors inside.
        w->PageControl1->setCurrentIndex(1);
        const QString visit = QString::number(serverCount(desk, QStringLiteral("SELECT MAX(ID_VISITA) AS N FROM dbVISITA")));
        QTRY_COMPARE_WITH_TIMEOUT(listedVisits(w->DBGrid4), QStringList{visit}, 20000);
    } else {
        QCOMPARE(serverCount(desk, QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA WHERE SAIDA IS NULL")), 0);
        QCOMPARE(serverCount(desk, QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITANTE WHERE ID_VISITANTE = 1 AND CRACHA IS NOT NULL")), 0);
        QTRY_COMPARE(listedVisits(w->DBGrid4), QStringList());
    }
}

// The unit's second write meets a road that stopped: the desk gives it up,
// and once the road is back the desk holds what the database holds and the
// same action saves at once.
void TestConsoleVisits::secondWriteGivenUp_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("check-in: the visit after the badge") << "in" << QByteArray("INSERT INTO dbVISITA (");
    QTest::newRow("exit: the badge after the visit") << "out" << QByteArray("UPDATE dbVISITANTE ");
}

void TestConsoleVisits::secondWriteGivenUp()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, second);
    if (!testdb::pgAvailable())
        QSKIP("PostgreSQL is not available");
    const testdb::AnswerWait answerWait(3);
    testdb::ServerRoad road;
    QVERIFY(road.listening());
    beforeStart = [&road](testdb::Desk &d) { road.route(d); };
    const bool in = action == QLatin1String("in");
    start(QStringLiteral("postgresql"), in ? QString() : openVisitWithBadge42());
    TFrmPrincipal *w = FrmPrincipal;
    const testdb::Desk &desk = *site->desk;
    QString forecast;
    if (in) {
        forecast = typeCheckIn();
    } else {
        filterByName(QStringLiteral("silva"), QStringLiteral("1"));
        w->PageControl1->setCurrentIndex(1);
        QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("1"));
        QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    }
    road.when(second, testdb::ServerRoad::Then::CutBefore);
    site->boxes.clear();
    if (in)
        key(Qt::Key_C);
    else
        EXIT_KEY();
    QVERIFY(road.met());
    QCOMPARE(site->boxes.size(), 1);
    QVERIFY2(site->boxes[0].text.startsWith(kNoAnswerSave), qPrintable(site->boxes[0].text));
    road.mend();
    QCoreApplication::processEvents();

    // What the database holds: no visit written, badge 42 where it was.
    QCOMPARE(serverCount(desk, QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA WHERE SAIDA IS NULL")), in ? 0 : 1);
    QCOMPARE(serverCount(desk, QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITANTE WHERE CRACHA = 42")), in ? 0 : 1);
    // ... and what the desk holds.
    QTRY_COMPARE(DM->dbVISITANTE->fieldByName(QStringLiteral("ID_VISITANTE"))->asString(), QStringLiteral("1"));
    QCOMPARE(DM->dbVISITANTE->fieldByName(QStringLiteral("CRACHA"))->asInteger(),
             serverCount(desk, QStringLiteral("SELECT CRACHA AS N FROM dbVISITANTE WHERE ID_VISITANTE = 1")));
    site->boxes.clear();
    if (in) {
        keptForTheRetry(forecast);
        if (QTest::currentTestFailed())
            return;
        key(Qt::Key_C);
        QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
        savedOnceWithBadge42(true, forecast);
    } else {
        QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
        QVERIFY(DM->dbVISITA->fieldByName(QStringLiteral("SAIDA"))->isNull());
        EXIT_KEY();
        QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
        QCOMPARE(serverCount(desk, QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA WHERE SAIDA IS NULL")), 0);
        QCOMPARE(serverCount(desk, QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITANTE WHERE ID_VISITANTE = 1 AND CRACHA IS NOT NULL")), 0);
    }
}

// A database made by an older table script, whose visit indexes the desk
// makes at start while the server takes longer than the answer bound over
// them: the desk waits for a server at work, starts and logs in.
void TestConsoleVisits::startWhileTheIndexesAreMade()
{
    if (!testdb::pgAvailable())
        QSKIP("PostgreSQL is not available");
    const testdb::AnswerWait answerWait(2);
    // Another session holds the visit table against a new index for longer
    // than the bound: the server works on the creation all that time.
    struct TableHeld {
        PGconn *conn = nullptr;
        std::thread release;
        ~TableHeld()
        {
            if (release.joinable())
                release.join();
        }
    } held;
    beforeStart = [&held](testdb::Desk &d) {
        testdb::exec(d, QStringLiteral("DROP INDEX IX_dbVISITA_VISITANTE_SAIDA; DROP INDEX IX_dbVISITA_ENTRADA;"
                                       " DROP INDEX IX_dbVISITA_SAIDA;"));
        const auto items = zdb::parseConnectionString(d.connectionString);
        const zdb::HostPort server = zdb::splitHostPort(items.value(QStringLiteral("DATA SOURCE")));
        const QByteArray conninfo = QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
                                        .arg(server.host)
                                        .arg(server.port)
                                        .arg(items.value(QStringLiteral("USER ID")), items.value(QStringLiteral("PASSWORD")),
                                             items.value(QStringLiteral("INITIAL CATALOG")))
                                        .toUtf8();
        held.conn = PQconnectdb(conninfo.constData());
        PQclear(PQexec(held.conn, "BEGIN; LOCK TABLE dbVISITA IN ROW EXCLUSIVE MODE"));
        held.release = std::thread([conn = held.conn] {
            std::this_thread::sleep_for(std::chrono::seconds(6));
            PQclear(PQexec(conn, "COMMIT"));
            PQfinish(conn);
        });
    };
    start(QStringLiteral("postgresql"));
    QVERIFY(!LoggedDoormanId.isEmpty());
    const QString forecast = typeCheckIn();
    site->boxes.clear();
    key(Qt::Key_C);
    QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
    savedOnceWithBadge42(true, forecast);
}

void TestConsoleVisits::refusedShotsLeaveNoFile_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("full photo folder") << false;
    QTest::newRow("read-only photo folder") << true;
}

void TestConsoleVisits::refusedShotsLeaveNoFile()
{
    QFETCH(bool, readOnly);
    if (!mountDisk())
        QSKIP(qPrintable(disk->why()));
    photosOnDisk = true;
    // A small picture (320x240) fits whole in the file's write buffer, so the
    // disk refuses it only at the end; a large one (640x480) on the way.
    start(QStringLiteral("sqlite"), {},
          QStringLiteral("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1, CAM1_TAMANHO = 1,"
                         " CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %W2, CAM2_TAMANHO = 0"));
    QTRY_COMPARE(CameraActive[0], QStringLiteral("S"));
    QTRY_COMPARE(CameraActive[1], QStringLiteral("S"));
    QVERIFY(camerasShowing({1, 2}));
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    QVERIFY(readOnly ? disk->setReadOnly(true) : disk->fill());
    entry();
    key(Qt::Key_C);
    // The visit is saved; its shots are not, and no empty or half file stands for them.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) AS N FROM dbVISITA")), 1);
    QVERIFY(!w->Panel6->isVisibleTo(w));
    QCOMPARE(disk->files(), QStringList());

    if (readOnly)
        QVERIFY(disk->setReadOnly(false));
    else
        disk->free();
    entry();
    key(Qt::Key_C);
    const QString id = lastVisitId();
    QCOMPARE(disk->files(), QStringList({"E" + id + "-2.jpg", "E" + id + ".jpg"}));
    QVERIFY(wholeJpeg(photos + "/E" + id + ".jpg"));
    QVERIFY(wholeJpeg(photos + "/E" + id + "-2.jpg"));
}

void TestConsoleVisits::wholeRoad()
{
    QFETCH(QString, engine);
    // Yesterday's visit of the same visitor, closed.
    const QString yesterday = QStringLiteral(
        "INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA, ENTRADA, SAIDA)"
        " VALUES (1, 1, 1, 1, 1, '%1', '%1', '%2');");
    const QDateTime day = QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0));
    start(engine, yesterday.arg(sqlMoment(day), sqlMoment(day.addSecs(600))), QStringLiteral("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1, CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %W2"));
    TFrmPrincipal *w = FrmPrincipal;
    QTRY_COMPARE((QStringList{CameraActive[0], CameraActive[1]}), (QStringList{"S", "S"}));
    QVERIFY(camerasShowing({1, 2}));
    QTRY_VERIFY(w->Panel5->isVisibleTo(w));

    filterByName(QStringLiteral("joão"), QStringLiteral("1"));
    // No portrait file: the main picture stands in for it.
    QCOMPARE(w->Label11->text(), QStringLiteral("1 - IMAGEM DO FILTRO DE VISITANTE"));
    QCOMPARE(w->suiImagePanel1->picture().size(), QSize(10, 10));
    QCOMPARE(DM->dbVISITANTE->fieldByName("ID_VISITANTE")->asString(), QStringLiteral("1"));

    key(Qt::Key_E);
    QVERIFY(w->Panel6->isVisibleTo(w));
    QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Insert);
    QVERIFY(w->DBEdit5->text().isEmpty());
    QVERIFY(!w->suiButton10->isVisibleTo(w->Panel5));
    // The default forecast, then "2 Horas" clicked a minute later counts from the click.
    QCOMPARE(w->Panel8->text(), t0.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 18:00:00"));
    zdb::setClockOverride(t0.addSecs(60));
    QTest::mouseClick(w->Button4, Qt::LeftButton);
    const QString forecast = t0.date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 12:01:00");
    QCOMPARE(w->Panel8->text(), forecast);
    // The authorised destinations 2 and 3; the doorman takes the second.
    QCOMPARE(DM->dbDESTINOS->recordCount(), 2);
    DM->dbDESTINOS->next();
    QCOMPARE(w->DBEdit6->text(), QStringLiteral("3"));
    QVERIFY(w->Button6->isVisibleTo(w->Panel6));
    // Letters typed in the badge box are dropped.
    QTest::keyClicks(w->Edit11, QStringLiteral("4x2"));
    QCOMPARE(w->Edit11->text(), QStringLiteral("42"));
    QVERIFY(w->Led->lit());
    key(Qt::Key_C);

    QVERIFY(!w->Panel6->isVisibleTo(w));
    QVERIFY(w->Edit11->text().isEmpty());
    QVERIFY(site->boxes.isEmpty());
    const QString id = lastVisitId();
    QVERIFY(!id.isEmpty());
    {
        Row v(QStringLiteral("SELECT * FROM dbVISITA WHERE ID_VISITA = ") + id);
        QCOMPARE(v.text("ID_VISITANTE"), QStringLiteral("1"));
        QCOMPARE(v.text("ID_LOCAL"), QStringLiteral("1"));
        QCOMPARE(v.text("ZODAZADEABRIU"), QStringLiteral("1"));
        QCOMPARE(v.text("ZODAZADEFECHOU"), QStringLiteral("1"));
        QCOMPARE(v.moment("DATA"), t0);
        QCOMPARE(v.moment("ENTRADA"), t0);
        QCOMPARE(zdb::dateTimeText(v.moment("SAIDA_P")), forecast);
        QCOMPARE(v.text("ID_DESTINO"), QStringLiteral("3"));
        QVERIFY(v.value("SAIDA").isNull());
        QVERIFY(v.value("TEMPO_V").isNull());
        QCOMPARE(v.value("ATRASO").toBool(), false);
        Row who(QStringLiteral("SELECT * FROM dbVISITANTE WHERE ID_VISITANTE = 1"));
        QCOMPARE(who.text("CRACHA"), QStringLiteral("42"));
        QCOMPARE(who.moment("DATA_ALTERADO"), t0.addSecs(60));
        QCOMPARE(who.text("ID_ALTERADO"), QStringLiteral("1"));
    }
    QVERIFY(wholeJpeg(photos + "/E" + id + ".jpg"));
    QVERIFY(wholeJpeg(photos + "/E" + id + "-2.jpg"));
    QCOMPARE(QDir(photos).entryList(QDir::Files).size(), 2);
    // Lists refreshed, search grid back on the visitor.
    QCOMPARE(w->DBEdit1->text(), QStringLiteral("1"));
    QCOMPARE(DM->dbFILTRO->fieldByName("CRACHA")->asString(), QStringLiteral("42"));
    QCOMPARE(w->DBEdit2->text(), id);
    QCOMPARE(w->DBEdit3->text(), id);
    QCOMPARE(DM->dbULTIMAS->recordCount(), 1);
    QCOMPARE(w->DBEdit4->text(), id);

    // The saved visit stays the current one, so the period page's timer has
    // nothing to load; the exit button is offered for it.
    QCOMPARE(w->PageControl1->currentIndex(), 2);
    QCOMPARE(w->DBEdit5->text(), id);
    QVERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    // The doorman picks yesterday's visit, then the new one, in "Visitas".
    w->PageControl1->setCurrentIndex(0);
    QCOMPARE(DM->dbVISITAS->recordCount(), 2);
    DM->dbVISITAS->next();
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("1"));
    QTRY_VERIFY(!w->suiButton10->isVisibleTo(w->Panel5));
    for (zui::ImagePanel *p : {w->suiImagePanel3, w->suiImagePanel4, w->suiImagePanel5, w->suiImagePanel8})
        QCOMPARE(p->picture().size(), QSize(10, 10)); // no photos of it: the main picture
    DM->dbVISITAS->first();
    QTRY_COMPARE(w->DBEdit5->text(), id);
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    QCOMPARE(w->suiImagePanel3->picture(), QImage(photos + "/E" + id + ".jpg"));
    QCOMPARE(w->suiImagePanel5->picture(), QImage(photos + "/E" + id + "-2.jpg"));
    for (zui::ImagePanel *exitOrUnused : {w->suiImagePanel4, w->suiImagePanel8, w->suiImagePanel6, w->suiImagePanel7})
        QCOMPARE(exitOrUnused->picture().size(), QSize(10, 10));

    // The exit is recorded by another doorman, from "Visitantes no local".
    w->Logout1Click();
    site->login(QStringLiteral("SEGUNDO"), QStringLiteral("senha2"));
    QVERIFY(!w->suiImagePanel2->isVisibleTo(w));
    // The login starts the cameras again: the exit shots need their pictures.
    QVERIFY(camerasShowing({1, 2}));
    QTRY_VERIFY(w->Panel5->isVisibleTo(w));
    w->PageControl1->setCurrentIndex(1);
    QCOMPARE(DM->dbNOLOCAL->recordCount(), 1);
    QTRY_COMPARE(w->DBEdit5->text(), id);
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    const QDateTime out = t0.addSecs(60 + 2 * 3600 + 5);
    zdb::setClockOverride(out);
    EXIT_KEY();

    {
        Row v(QStringLiteral("SELECT * FROM dbVISITA WHERE ID_VISITA = ") + id);
        QCOMPARE(v.moment("SAIDA"), out);
        QCOMPARE(v.text("ZODAZADEABRIU"), QStringLiteral("1"));
        QCOMPARE(v.text("ZODAZADEFECHOU"), QStringLiteral("2"));
        QCOMPARE(v.moment("TEMPO_V"), QDateTime(QDate(1899, 12, 30), QTime(2, 1, 5)));
        QCOMPARE(v.value("ATRASO").toBool(), true);
        Row who(QStringLiteral("SELECT * FROM dbVISITANTE WHERE ID_VISITANTE = 1"));
        QVERIFY(who.value("CRACHA").isNull());
        QCOMPARE(who.moment("DATA_ALTERADO"), out);
        QCOMPARE(who.text("ID_ALTERADO"), QStringLiteral("2"));
    }
    QVERIFY(wholeJpeg(photos + "/S" + id + ".jpg"));
    QVERIFY(wholeJpeg(photos + "/S" + id + "-2.jpg"));
    QCOMPARE(DM->dbNOLOCAL->recordCount(), 0);
    QCOMPARE(DM->dbVISITAS->fieldByName("SAIDA")->asDateTime(), out);
    QCOMPARE(DM->dbVISITAS->fieldByName("TEMPO_V")->displayText(), QStringLiteral(" 02:01"));
    QCOMPARE(w->DBEdit1->text(), QStringLiteral("1"));
    QVERIFY(!w->suiButton10->isVisibleTo(w->Panel5));
    // On the visitor's own list the closed visit's exit photos show.
    w->PageControl1->setCurrentIndex(0);
    QTRY_COMPARE(w->suiImagePanel4->picture(), QImage(photos + "/S" + id + ".jpg"));
    QCOMPARE(w->suiImagePanel8->picture(), QImage(photos + "/S" + id + "-2.jpg"));
    QVERIFY(!w->suiButton10->isVisibleTo(w->Panel5));
}

void TestConsoleVisits::killedDeskKeepsWholeVisits()
{
    QFETCH(QString, engine);
    auto desk = testdb::makeDesk(engine);
    QTemporaryDir photoDir;
    const int w1 = int(zvideo::VideoDeviceList().indexOf(QStringLiteral("Synthetic Webcam 1")));
    testdb::execSettings(*desk, QStringLiteral("UPDATE dbCFG SET LOCAL_FOTO = '%1', CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %2,"
                                               " CAM2_ATIVO = 1, CAM2_DISPOSITIVO = %3 WHERE ID_CFG = 1;")
                                    .arg(photoDir.path())
                                    .arg(w1)
                                    .arg(w1 + 1));
    testdb::exec(*desk, sampleVisitors() + QStringLiteral("UPDATE dbVISITANTE SET DATA_ALTERADO = CURRENT_TIMESTAMP;"));
    testdb::writeFile(QDir(desk->folder).filePath(QStringLiteral("ZELMORA_ZODAZADE.ini")),
                      "[Defaults]\nLogin=ZUVEDEDU\nPassword=7095\n");

    QSet<QString> entered, left;
    for (int round = 0; round < 4; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(VISIT_CRASH_CHILD), {desk->folder});
        QVERIFY(child.waitForStarted());
        // A few acknowledged visits, then the power goes at some moment of the next one.
        const int acks = 2 + int(QRandomGenerator::global()->bounded(4));
        int seen = 0;
        while (seen < acks) {
            if (!child.waitForReadyRead(20000))
                QFAIL(qPrintable(QStringLiteral("the desk stopped acknowledging, exit code %1").arg(child.exitCode())));
            while (child.canReadLine()) {
                const QStringList words = QString::fromLatin1(child.readLine()).split(QLatin1Char(' '));
                (words[0] == QLatin1String("IN") ? entered : left) << words.value(1).trimmed();
                ++seen;
            }
        }
        QTest::qSleep(int(QRandomGenerator::global()->bounded(120)));
        child.kill();
        QVERIFY(child.waitForFinished());
        while (child.canReadLine()) { // acknowledged before the kill
            const QStringList words = QString::fromLatin1(child.readLine()).split(QLatin1Char(' '));
            (words[0] == QLatin1String("IN") ? entered : left) << words.value(1).trimmed();
        }
    }
    QVERIFY(!entered.isEmpty());

    // The desk started again over the same database.
    TDMAdo::setProgramFolder(desk->folder);
    program::createAll();
    zdb::Table *visits = DM->dbVISITA;
    QSet<QString> stored;
    for (visits->first(); !visits->eof(); visits->next()) {
        const QString id = visits->fieldByName("ID_VISITA")->asString();
        stored << id;
        for (const char *f : {"ID_VISITANTE", "ID_LOCAL", "ZODAZADEABRIU", "ZODAZADEFECHOU", "DATA", "ENTRADA"})
            QVERIFY2(!visits->fieldByName(QString::fromLatin1(f))->isNull(), qPrintable(id + " " + f));
        // An exit is whole or absent.
        const bool closed = !visits->fieldByName("SAIDA")->isNull();
        QCOMPARE(visits->fieldByName("TEMPO_V")->isNull(), !closed);
        QVERIFY2(closed || !left.contains(id), qPrintable(id));
    }
    for (const QString &id : entered)
        QVERIFY2(stored.contains(id), qPrintable(id));
    // Open visits are those on "Visitantes no local" after the restart.
    DM->dbNOLOCAL->requery();
    int open = 0;
    for (visits->first(); !visits->eof(); visits->next())
        open += visits->fieldByName("SAIDA")->isNull() ? 1 : 0;
    QCOMPARE(DM->dbNOLOCAL->recordCount(), open);
    program::destroyAll();
    zui::setDropErrors(false);
    CameraActive.fill(QString());
    PhotoFolder.clear();
    TDMAdo::setProgramFolder(QString());
    // Every photo file is a whole picture.
    const QStringList files = QDir(photoDir.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString &f : files)
        QVERIFY2(wholeJpeg(photoDir.filePath(f)), qPrintable(f));
}

QTEST_MAIN(TestConsoleVisits)
#include "tst_console_visits.moc"

// Two desks on one database: the visitors below are registered, and one of
// them checked in, by the other desk (a connection of its own) after this
// desk read its visitor table.
void TestConsoleVisits::visitorsOfAnotherDesk()
{
    QFETCH(QString, engine);
    start(engine);
    TFrmPrincipal *w = FrmPrincipal;
    auto registerElsewhere = [&](const QString &name, const QString &badge) {
        testdb::exec(*site->desk, QStringLiteral("INSERT INTO dbVISITANTE (NOME, CRACHA, ID_STATUS, DATA_ALTERADO)"
                                                 " VALUES ('%1', %2, 1, '%3');")
                                      .arg(name, badge, sqlMoment(t0.addDays(-1))));
        return Row(QStringLiteral("SELECT ID_VISITANTE FROM dbVISITANTE WHERE NOME = '%1'").arg(name)).text("ID_VISITANTE");
    };
    auto badgeOf = [](const QString &visitor) {
        return Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = ") + visitor).text("CRACHA");
    };
    auto visitOf = [](const QString &visitor) {
        return Row(QStringLiteral("SELECT * FROM dbVISITA WHERE ID_VISITANTE = ") + visitor);
    };

    // Checked in by "Confirmar Previsão" (Ctrl+C), then by "Sem Previsão" (Ctrl+P).
    const struct {
        const char *name, *typed, *badge;
        Qt::Key confirmation;
    } entries[] = {{"CARLOS DA OUTRA PORTARIA", "carlos", "42", Qt::Key_C},
                   {"DORA DA OUTRA PORTARIA", "dora", "43", Qt::Key_P}};
    QString dora;
    for (const auto &e : entries) {
        dora = registerElsewhere(QString::fromUtf8(e.name), QStringLiteral("NULL"));
        filterByName(QString::fromUtf8(e.typed), dora);
        entry();
        w->Edit11->setText(QString::fromUtf8(e.badge));
        key(e.confirmation);
        QVERIFY2(!w->Panel6->isVisibleTo(w), e.name);
        QVERIFY2(visitOf(dora).found(), e.name);
        QCOMPARE(visitOf(dora).value("SAIDA_P").isNull(), e.confirmation == Qt::Key_P);
        QCOMPARE(badgeOf(dora), QString::fromUtf8(e.badge));
    }
    const QString doraVisit = visitOf(dora).text("ID_VISITA");

    // Ester is registered and let in with badge 44 elsewhere; this desk's
    // visit table reads her visit when Dora leaves.
    const QString ester = registerElsewhere(QStringLiteral("ESTER DA OUTRA PORTARIA"), QStringLiteral("44"));
    testdb::exec(*site->desk, QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                             " ZODAZADEFECHOU, DATA, ENTRADA) VALUES (%1, 1, 1, 1, 1, '%2', '%2');")
                                  .arg(ester, sqlMoment(t0.addSecs(-3600))));
    const QString esterVisit = visitOf(ester).text("ID_VISITA");
    w->PageControl1->setCurrentIndex(0);
    QTRY_COMPARE(w->DBEdit5->text(), doraVisit);
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    EXIT_KEY();
    QVERIFY(!visitOf(dora).value("SAIDA").isNull());
    QCOMPARE(badgeOf(dora), QString());

    // Her exit from "Visitantes no local" takes her badge back.
    w->PageControl1->setCurrentIndex(1);
    QVERIFY(DM->dbNOLOCAL->locate(QStringLiteral("ID_VISITA"), esterVisit));
    QTRY_COMPARE(w->DBEdit5->text(), esterVisit);
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    EXIT_KEY();
    QVERIFY(!visitOf(ester).value("SAIDA").isNull());
    QCOMPARE(badgeOf(ester), QString());
    QVERIFY(site->boxes.isEmpty());
}

// Two desks on one database, the other one a connection of its own: a visit
// it opened after this desk read its visit table, selected in "Visitantes no
// local", is the one Ctrl+S closes, with its exit shots.
void TestConsoleVisits::exitClosesTheVisitSelected()
{
    QFETCH(QString, engine);
    const QString fresh = sqlMoment(QDateTime(QDate::currentDate().addDays(-1), QTime(10, 0)));
    start(engine,
          QStringLiteral("INSERT INTO dbVISITANTE (NOME, ID_STATUS, DATA_ALTERADO) VALUES ('BRUNO', 1, '%1'),"
                         " ('CARLA', 1, '%1');")
              .arg(fresh),
          QStringLiteral("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1"));
    QTRY_COMPARE(CameraActive[0], QStringLiteral("S"));
    TFrmPrincipal *w = FrmPrincipal;
    auto visit = [](const QString &id) { return Row(QStringLiteral("SELECT * FROM dbVISITA WHERE ID_VISITA = ") + id); };
    auto badgeOf = [](const char *name) {
        return Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE NOME = '%1'").arg(QLatin1String(name))).text("CRACHA");
    };

    // This desk lets Bruno in with badge 22, the other desk Carla with badge 33.
    filterByName(QStringLiteral("bruno"), QStringLiteral("6"));
    entry();
    w->Edit11->setText(QStringLiteral("22"));
    key(Qt::Key_P);
    QVERIFY(!w->Panel6->isVisibleTo(w));
    const QString bruno = lastVisitId();
    OtherDesk other(site->desk->folder);
    QVERIFY(other.ready());
    const QString carlaIn = other.ask(QStringLiteral("IN 7 33"));
    QVERIFY2(carlaIn.startsWith(QLatin1String("IN ")), qPrintable(carlaIn));
    const QString carla = carlaIn.section(QLatin1Char(' '), 1);
    QCOMPARE(carla, lastVisitId());
    QCOMPARE(badgeOf("CARLA"), QStringLiteral("33"));

    w->PageControl1->setCurrentIndex(1);
    QTRY_COMPARE(listedVisits(w->DBGrid4).size(), 2);
    QVERIFY(clickVisit(w->DBGrid4, bruno));
    QTRY_COMPARE(w->DBEdit5->text(), bruno);
    // Carla's row chosen, and her entry photo on view: the list has moved on to her.
    QImage shot(40, 30, QImage::Format_RGB32);
    shot.fill(Qt::blue);
    QVERIFY(shot.save(photos + "/E" + carla + ".jpg", "JPEG"));
    QVERIFY(clickVisit(w->DBGrid4, carla));
    QCOMPARE(w->DBEdit3->text(), carla);
    QTRY_COMPARE(w->suiImagePanel3->picture().size(), QSize(40, 30));
    QVERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    zdb::setClockOverride(t0.addSecs(600));
    EXIT_KEY();
    QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
    QVERIFY(visit(bruno).value("SAIDA").isNull());
    QCOMPARE(badgeOf("BRUNO"), QStringLiteral("22"));
    QVERIFY(!QFile::exists(photos + "/S" + bruno + ".jpg"));
    QCOMPARE(visit(carla).moment("SAIDA"), t0.addSecs(600));
    QCOMPARE(visit(carla).text("ZODAZADEFECHOU"), QStringLiteral("1"));
    QCOMPARE(badgeOf("CARLA"), QString());
    QVERIFY(wholeJpeg(photos + "/S" + carla + ".jpg"));
}

// A visit listed here that another desk then took out of the database is
// closed by nobody, and the doorman is told.
void TestConsoleVisits::exitOfAVisitGone()
{
    QFETCH(QString, engine);
    const QString open = QStringLiteral("INSERT INTO dbVISITA (ID_VISITA, ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                        " ZODAZADEFECHOU, DATA, ENTRADA) VALUES (%1, %2, 1, 1, 1, 1, '%3', '%3');");
    start(engine, open.arg(1).arg(1).arg(sqlMoment(QDateTime(QDate::currentDate(), QTime(8, 0)))));
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    // The other desk lets Maria in; this desk lists her visit, then the other desk removes it.
    testdb::exec(*site->desk, open.arg(2).arg(2).arg(sqlMoment(t0)));
    w->PageControl1->setCurrentIndex(1);
    QTRY_COMPARE(listedVisits(w->DBGrid4).size(), 2);
    QVERIFY(clickVisit(w->DBGrid4, QStringLiteral("1")));
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("1"));
    testdb::exec(*site->desk, QStringLiteral("DELETE FROM dbVISITA WHERE ID_VISITA = 2"));
    QImage shot(40, 30, QImage::Format_RGB32);
    shot.fill(Qt::blue);
    QVERIFY(shot.save(photos + "/E2.jpg", "JPEG"));
    QVERIFY(clickVisit(w->DBGrid4, QStringLiteral("2")));
    QCOMPARE(w->DBEdit3->text(), QStringLiteral("2"));
    QTRY_COMPARE(w->suiImagePanel3->picture().size(), QSize(40, 30));
    QVERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    EXIT_KEY();
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text,
             QStringLiteral("A visita selecionada não foi encontrada no banco de dados. Nenhuma saída foi registrada."));
    QCOMPARE(site->boxes[0].type, zui::MsgType::Warning);
    QVERIFY(Row(QStringLiteral("SELECT SAIDA FROM dbVISITA WHERE ID_VISITA = 1")).value("SAIDA").isNull());
    QCOMPARE(listedVisits(w->DBGrid4), QStringList{QStringLiteral("1")});
}

// An exit on a list read before the other desk closed that visit and let the
// visitor in again: the other desk's exit and the new badge stand, the
// doorman is told, and the lists are read again.
void TestConsoleVisits::exitOfAVisitClosedElsewhere()
{
    QFETCH(QString, engine);
    start(engine, {}, QStringLiteral("CAM1_ATIVO = 1, CAM1_DISPOSITIVO = %W1"));
    QTRY_COMPARE(CameraActive[0], QStringLiteral("S"));
    TFrmPrincipal *w = FrmPrincipal;
    auto visit = [](const QString &id) { return Row(QStringLiteral("SELECT * FROM dbVISITA WHERE ID_VISITA = ") + id); };
    filterByName(QStringLiteral("ana"), QStringLiteral("3"));
    entry();
    w->Edit11->setText(QStringLiteral("8"));
    key(Qt::Key_P);
    QVERIFY(!w->Panel6->isVisibleTo(w));
    const QString first = lastVisitId();
    w->PageControl1->setCurrentIndex(1);
    QTRY_COMPARE(w->DBEdit5->text(), first);
    // The exit needs her visits listed on "Visitas" too.
    QTRY_VERIFY(!w->DBEdit2->text().isEmpty());
    QVERIFY(w->suiButton10->isVisibleTo(w->Panel5));

    // The other desk closes her visit, by its doorman, and lets her in again with badge 77.
    OtherDesk other(site->desk->folder);
    QVERIFY(other.ready());
    QCOMPARE(other.ask(QStringLiteral("OUT 3 ") + first), QStringLiteral("OUT ") + first);
    const QString anaIn = other.ask(QStringLiteral("IN 3 77"));
    QVERIFY2(anaIn.startsWith(QLatin1String("IN ")), qPrintable(anaIn));
    const QString second = anaIn.section(QLatin1Char(' '), 1);
    QCOMPARE(second, lastVisitId());
    const Row closedElsewhere = visit(first);
    QVERIFY(!closedElsewhere.value("SAIDA").isNull());
    QCOMPARE(closedElsewhere.text("ZODAZADEFECHOU"), QStringLiteral("2"));
    QFETCH(bool, visitTableReadAgain);
    if (visitTableReadAgain) {
        // Ctrl+S before the list's tick: the visit table, read again, stands
        // on her open visit while the list still selects the one closed.
        w->Timer2->stop();
        w->tNOLOCAL->stop();
        DM->dbVISITA->requery();
        QVERIFY(DM->dbVISITA->locate(QStringLiteral("ID_VISITA"), second));
        QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    }
    QCOMPARE(w->DBEdit3->text(), first);
    QVERIFY(!w->DBEdit2->text().isEmpty());
    zdb::setClockOverride(t0.addSecs(3600));
    EXIT_KEY();
    const Row closed = visit(first);
    QCOMPARE(closed.moment("SAIDA"), closedElsewhere.moment("SAIDA"));
    QCOMPARE(closed.moment("TEMPO_V"), closedElsewhere.moment("TEMPO_V"));
    QCOMPARE(closed.text("ZODAZADEFECHOU"), QStringLiteral("2"));
    QVERIFY(visit(second).value("SAIDA").isNull());
    QCOMPARE(Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = 3")).text("CRACHA"), QStringLiteral("77"));
    QVERIFY(!QFile::exists(photos + "/S" + first + ".jpg"));
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text, QStringLiteral("Esta visita já foi encerrada em outra portaria."));
    QCOMPARE(site->boxes[0].type, zui::MsgType::Information);
    QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Browse);
    QCOMPARE(listedVisits(w->DBGrid4), QStringList{second});
}

void TestConsoleVisits::stayLength_data()
{
    QTest::addColumn<QDateTime>("entry");
    QTest::addColumn<QDateTime>("exit");
    QTest::addColumn<QDateTime>("kept");
    QTest::addColumn<QString>("shown");
    const QDate day(2026, 3, 2), zero(1899, 12, 30);
    QTest::newRow("exit before entry (clock set back)")
        << QDateTime(day, QTime(10, 0)) << QDateTime(day, QTime(8, 1, 10)) << QDateTime(zero, QTime(0, 0)) << " 00:00";
    QTest::newRow("exit a second before entry")
        << QDateTime(day, QTime(10, 0)) << QDateTime(day, QTime(9, 59, 59)) << QDateTime(zero, QTime(0, 0)) << " 00:00";
    QTest::newRow("exit a day before entry")
        << QDateTime(day, QTime(10, 0)) << QDateTime(day.addDays(-1), QTime(10, 0)) << QDateTime(zero, QTime(0, 0))
        << " 00:00";
    QTest::newRow("no time at all")
        << QDateTime(day, QTime(10, 0)) << QDateTime(day, QTime(10, 0)) << QDateTime(zero, QTime(0, 0)) << " 00:00";
    QTest::newRow("a few minutes")
        << QDateTime(day, QTime(10, 0)) << QDateTime(day, QTime(10, 7, 30)) << QDateTime(zero, QTime(0, 7, 30)) << " 00:07";
    QTest::newRow("across midnight")
        << QDateTime(day, QTime(23, 0)) << QDateTime(day.addDays(1), QTime(1, 0)) << QDateTime(zero, QTime(2, 0))
        << " 02:00";
    QTest::newRow("over a day")
        << QDateTime(day, QTime(9, 0)) << QDateTime(day.addDays(1), QTime(10, 10)) << QDateTime(zero.addDays(1), QTime(1, 10))
        << " 25:10";
}

void TestConsoleVisits::stayLength()
{
    QFETCH(QDateTime, entry);
    QFETCH(QDateTime, exit);
    QFETCH(QDateTime, kept);
    QFETCH(QString, shown);
    const QDateTime length = zdb::toDateTime(desk::stayLength(zdb::momentFrom(entry), zdb::momentFrom(exit)));
    QCOMPARE(length, kept);
    QCOMPARE(zdb::formatLength(QStringLiteral(" HH:nn"), length), shown);
}

// The time columns of the search grid and of the three visit lists read
// " HH:nn", also once their queries have been rebuilt or reopened.
void TestConsoleVisits::timeColumnsAfterReopen()
{
    QFETCH(QString, engine);
    const QDate day = QDate::currentDate();
    const QString visit = QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                         " ZODAZADEFECHOU, DATA, ENTRADA, SAIDA, TEMPO_V) VALUES (1, 1, 1, 1, 1,"
                                         " '%1', '%1', %2, '1899-12-30 %3');");
    start(engine,
          QStringLiteral("UPDATE dbVISITANTE SET ENTRADA = '1899-12-30 08:30:00', SAIDA = '1899-12-30 18:00:00',"
                         " PERIODO = '1899-12-30 09:30:00' WHERE ID_VISITANTE = 1;") +
              visit.arg(sqlMoment(QDateTime(day, QTime(7, 0))), QStringLiteral("'%1'").arg(sqlMoment(QDateTime(day, QTime(9, 5)))),
                        QStringLiteral("02:05:00")) +
              visit.arg(sqlMoment(QDateTime(day, QTime(9, 0))), QStringLiteral("NULL"), QStringLiteral("01:15:00")));
    TFrmPrincipal *w = FrmPrincipal;
    auto column = [](zui::DBGrid *grid, int col) {
        QStringList out;
        for (int row = 0; row < grid->dataModel()->rowCount(); ++row)
            out << grid->displayText(row, col);
        out.sort();
        return out;
    };
    auto check = [&] {
        QCOMPARE(w->DBEdit1->text(), QStringLiteral("1"));
        QCOMPARE(w->DBGrid1->gridColumns()[8].fieldName, QStringLiteral("ENTRADA"));
        QCOMPARE(column(w->DBGrid1, 8), QStringList{" 08:30"});
        QCOMPARE(column(w->DBGrid1, 9), QStringList{" 18:00"});
        QCOMPARE(column(w->DBGrid1, 10), QStringList{" 09:30"});
        QCOMPARE(w->DBGrid2->gridColumns()[8].fieldName, QStringLiteral("TEMPO_V"));
        QCOMPARE(column(w->DBGrid2, 8), (QStringList{" 01:15", " 02:05"}));
        // A list's grid reads its rows once its page is on view.
        w->PageControl1->setCurrentIndex(1);
        QTRY_COMPARE(column(w->DBGrid4, 8), QStringList{" 01:15"});
        w->PageControl1->setCurrentIndex(2);
        QTRY_COMPARE(column(w->DBGrid5, 8), (QStringList{" 01:15", " 02:05"}));
        w->PageControl1->setCurrentIndex(0);
    };
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    check();
    if (QTest::currentTestFailed())
        return;
    // The search rebuilds its query; the lists are requeried, rebuilt and reopened.
    filterByName(QStringLiteral("joão"), QStringLiteral("1"));
    for (zdb::DataSet *ds : std::initializer_list<zdb::DataSet *>{DM->dbVISITAS, DM->dbNOLOCAL, DM->dbULTIMAS}) {
        ds->close();
        ds->open();
    }
    w->PageControl1->setCurrentIndex(1);
    w->PageControl1->setCurrentIndex(0);
    QTest::mouseClick(w->suiButton2, Qt::LeftButton);
    check();
}

// A visit's length is kept as a moment counted from day zero: a stay of a day
// and more shows its full hours in the lists, as the printed report does.
void TestConsoleVisits::staysOfADayAndMore()
{
    QFETCH(QString, engine);
    const struct {
        int id;
        qlonglong seconds;
        const char *text;
    } stays[] = {{101, 5 * 60, " 00:05"},
                 {102, 23 * 3600 + 59 * 60, " 23:59"},
                 {103, 24 * 3600, " 24:00"},
                 {104, 25 * 3600 + 10 * 60, " 25:10"},
                 {105, 100 * 3600, " 100:00"}};
    const QDate day = QDate::currentDate();
    QString sql;
    for (const auto &stay : stays)
        sql += QStringLiteral("INSERT INTO dbVISITA (ID_VISITA, ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                              " ZODAZADEFECHOU, DATA, ENTRADA, SAIDA, TEMPO_V) VALUES (%1, 1, 1, 1, 1, 1, '%2', '%2',"
                              " '%3', '%4');")
                   .arg(stay.id)
                   .arg(sqlMoment(QDateTime(day, QTime(0, stay.id - 100))), sqlMoment(QDateTime(day, QTime(9, 0))),
                        sqlMoment(zdb::toDateTime(stay.seconds)));
    start(engine, sql);
    TFrmPrincipal *w = FrmPrincipal;
    filterByName(QStringLiteral("silva"), QStringLiteral("1"));
    const std::pair<int, zui::DBGrid *> lists[] = {{0, w->DBGrid2}, {2, w->DBGrid5}};
    for (const auto &[page, grid] : lists) {
        w->PageControl1->setCurrentIndex(page);
        QTRY_COMPARE(grid->dataModel()->rowCount(), int(std::size(stays)));
        QCOMPARE(grid->gridColumns()[8].fieldName, QStringLiteral("TEMPO_V"));
        QMap<QString, QString> shown;
        for (int row = 0; row < grid->dataModel()->rowCount(); ++row)
            shown.insert(grid->displayText(row, 0), grid->displayText(row, 8));
        for (const auto &stay : stays)
            QCOMPARE(shown.value(QString::number(stay.id)), QString::fromLatin1(stay.text));
    }
}

// Restoring the minimised desk is no new view of the period page: the
// period the doorman chose stays and the search is not run again.
void TestConsoleVisits::restoringKeepsThePeriod()
{
    start(QStringLiteral("sqlite"));
    TFrmPrincipal *w = FrmPrincipal;
    QCOMPARE(w->PageControl1->currentIndex(), 2);
    w->DateTimePicker1->setDate(QDate(2020, 1, 1));
    w->DateTimePicker3->setDate(QDate(2020, 1, 31));
    QTest::mouseClick(w->suiButton2, Qt::LeftButton);
    QCOMPARE(DM->dbULTIMAS->recordCount(), 0);
    testdb::exec(*site->desk, QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                             " ZODAZADEFECHOU, DATA, ENTRADA) VALUES (1, 1, 1, 1, 1, '%1', '%1');")
                                  .arg(sqlMoment(t0)));
    w->setWindowState(Qt::WindowMinimized);
    QTest::qWait(50);
    w->setWindowState(Qt::WindowNoState);
    QTest::qWait(50);
    QVERIFY(w->TabSheet3->isVisible());
    QCOMPARE(w->DateTimePicker1->date(), QDate(2020, 1, 1));
    QCOMPARE(w->DateTimePicker3->date(), QDate(2020, 1, 31));
    QCOMPARE(DM->dbULTIMAS->recordCount(), 0);
    // The page coming on view again is: today, and the search runs.
    w->PageControl1->setCurrentIndex(0);
    w->PageControl1->setCurrentIndex(2);
    QCOMPARE(w->DateTimePicker1->date(), t0.date());
    QCOMPARE(DM->dbULTIMAS->recordCount(), 1);
}

// The visitors inside, read again after the server ended the desk's session
// (a restart), show what the database holds or say why they cannot: never
// the rows of before as if they were still the list.
void TestConsoleVisits::listAfterTheServerEndedTheSession()
{
    if (!testdb::pgAvailable())
        QSKIP("PostgreSQL is not available");
    start(QStringLiteral("postgresql"));
    TFrmPrincipal *w = FrmPrincipal;
    w->PageControl1->setCurrentIndex(1);
    QCOMPARE(DM->dbNOLOCAL->recordCount(), 0);
    w->PageControl1->setCurrentIndex(0);
    // Another desk lets a visitor in.
    testdb::exec(*site->desk, QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                             " ZODAZADEFECHOU, DATA, ENTRADA) VALUES (2, 1, 1, 1, 1, '%1', '%1');")
                                  .arg(sqlMoment(t0)));
    QVERIFY(site->endServerSession());

    site->boxes.clear();
    w->PageControl1->setCurrentIndex(1);
    QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
    QCOMPARE(DM->dbNOLOCAL->recordCount(), 1);
    QCOMPARE(DM->dbNOLOCAL->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("MARIA D'ÁVILA"));
}

// The server stops answering while the console follows a new selection, a
// visitor registered at another desk whose row it must read: the read is
// said, the selection stays on the visitor on view, and the console follows
// the next selection once the server answers again.
void TestConsoleVisits::followerOutlivesAReadNotAnswered()
{
    if (!testdb::pgAvailable())
        QSKIP("PostgreSQL is not available");
    const testdb::AnswerWait answerWait(3);
    start(QStringLiteral("postgresql"));
    TFrmPrincipal *w = FrmPrincipal;
    w->PageControl1->setCurrentIndex(0);
    QTRY_COMPARE(LastSelectedVisitorId, QStringLiteral("1"));
    testdb::exec(*site->desk, QStringLiteral("INSERT INTO dbVISITANTE (ID_VISITANTE, NOME, ID_STATUS, DATA_ALTERADO)"
                                             " VALUES (40, 'RITA DA OUTRA PORTARIA', 1, '%1');"
                                             "INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                             " ZODAZADEFECHOU, DATA, ENTRADA) VALUES (40, 1, 1, 1, 1, '%1', '%1');")
                                  .arg(sqlMoment(t0)));
    const QString visit = Row(QStringLiteral("SELECT ID_VISITA FROM dbVISITA WHERE ID_VISITANTE = 40")).text("ID_VISITA");
    // "Retirar Filtro" lists her.
    QTest::mouseClick(w->suiButton1, Qt::LeftButton);
    QVERIFY(listedVisits(w->DBGrid1).contains(QStringLiteral("40")));
    QTRY_COMPARE(LastSelectedVisitorId, w->DBEdit1->text());
    const QString onView = LastSelectedVisitorId;
    {
        bool failed = false;
        const auto stop = site->failServerSession(true, &failed);
        QVERIFY(failed);
        site->boxes.clear();
        QVERIFY(clickVisit(w->DBGrid1, QStringLiteral("40")));
        QTRY_VERIFY_WITH_TIMEOUT(!site->boxes.isEmpty(), 30000);
        QVERIFY2(site->boxes[0].text.startsWith(QStringLiteral("O banco de dados não conseguiu ler os dados pedidos")),
                 qPrintable(site->boxes[0].text));
        QTRY_COMPARE(w->DBEdit1->text(), onView);
        QCOMPARE(LastSelectedVisitorId, onView);
        QCOMPARE(DM->dbVISITANTE->fieldByName(QStringLiteral("ID_VISITANTE"))->asString(), onView);
        QVERIFY(w->Timer2->isActive());
    }
    // The server answers again.
    QVERIFY(clickVisit(w->DBGrid1, QStringLiteral("40")));
    QTRY_COMPARE_WITH_TIMEOUT(LastSelectedVisitorId, QStringLiteral("40"), 30000);
    QCOMPARE(w->DBEdit2->text(), visit);
    QCOMPARE(DM->dbVISITANTE->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("RITA DA OUTRA PORTARIA"));
    QCOMPARE(site->boxes.size(), 1);
}

// A visitor row typed in the register window that cannot be saved, the
// window out of sight: a click on another visitor at the console is said
// there and undone, and the console goes on following the selection once
// that row is dropped; an exit closes only a visit of the visitor on view.
void TestConsoleVisits::refusedRegisterRowKeepsTheConsoleFollowing_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("register window minimised") << int(OutOfSight::Minimised);
    QTest::newRow("register window behind the console") << int(OutOfSight::Covered);
}

void TestConsoleVisits::refusedRegisterRowKeepsTheConsoleFollowing()
{
    QFETCH(int, how);
    // João (1, badge 7) and Ana (3, badge 9) are inside, visits 1 and 2.
    const QString open = QStringLiteral("INSERT INTO dbVISITA (ID_VISITA, ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                        " ZODAZADEFECHOU, DATA, ENTRADA) VALUES (%1, %2, 1, 1, 1, 1, '%3', '%3');");
    const QDateTime morning(QDate::currentDate(), QTime(8, 0));
    start(QStringLiteral("sqlite"), open.arg(1).arg(1).arg(sqlMoment(morning)) +
                                        open.arg(2).arg(3).arg(sqlMoment(morning.addSecs(1800))) +
                                        QStringLiteral("UPDATE dbVISITANTE SET CRACHA = 9 WHERE ID_VISITANTE = 3;"));
    TFrmPrincipal *w = FrmPrincipal;
    auto exitOf = [](const char *visit) {
        return Row(QStringLiteral("SELECT SAIDA FROM dbVISITA WHERE ID_VISITA = ") + QLatin1String(visit)).value("SAIDA");
    };
    auto badgeOf = [](const char *visitor) {
        return Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = ") + QLatin1String(visitor))
            .text("CRACHA");
    };
    w->PageControl1->setCurrentIndex(0);
    QTRY_COMPARE(LastSelectedVisitorId, QStringLiteral("1"));
    QTRY_COMPARE(w->DBEdit2->text(), QStringLiteral("1"));

    // A new visitor typed without a status, left out of sight.
    w->Visitante1->trigger();
    registerNav(zui::NavButton::Insert);
    FrmCadastro->DBEdit18->setFocus();
    QTest::keyClicks(FrmCadastro->DBEdit18, QStringLiteral("NOVO SEM STATUS"));
    putOutOfSight(OutOfSight(how));

    // A click on Ana: the row cannot be saved, the console says so, and
    // nothing moves: grid, list and boxes stay on João, the row typed stays.
    site->boxes.clear();
    QVERIFY(clickVisit(w->DBGrid1, QStringLiteral("3")));
    QTRY_COMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text,
             QStringLiteral("O Status do Visitante não foi cadastrado!\nPor favor escolha um Status e salve novamente!"));
    QVERIFY(!FrmCadastro->Panel6->isVisibleTo(FrmCadastro));
    QTRY_COMPARE(w->DBEdit1->text(), QStringLiteral("1"));
    QCOMPARE(LastSelectedVisitorId, QStringLiteral("1"));
    QCOMPARE(w->DBEdit2->text(), QStringLiteral("1"));
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Insert);
    QCOMPARE(FrmCadastro->DBEdit18->text(), QStringLiteral("NOVO SEM STATUS"));
    QVERIFY(w->Timer2->isActive());
    // Ctrl+S neither saves nor drops that row: it says why it waits.
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("1"));
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    key(Qt::Key_S);
    QCOMPARE(site->boxes.size(), 2);
    QCOMPARE(site->boxes[1].text, kRegisterRowPending);
    QVERIFY(exitOf("1").isNull());
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Insert);

    // The row dropped in the register window: Ana is followed by the list,
    // the portrait's caption and the register window's boxes.
    registerNav(zui::NavButton::Cancel);
    QVERIFY(clickVisit(w->DBGrid1, QStringLiteral("3")));
    QTRY_COMPARE(LastSelectedVisitorId, QStringLiteral("3"));
    QCOMPARE(w->DBEdit2->text(), QStringLiteral("2"));
    QCOMPARE(w->Label11->text(), QStringLiteral("3 - IMAGEM DO FILTRO DE VISITANTE"));
    QCOMPARE(FrmCadastro->DBEdit17->text(), QStringLiteral("3"));
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("2"));

    // João chosen before the list followed him (its tick not come yet):
    // Ctrl+S closes nobody's visit and the list catches up; then it closes his.
    w->Timer2->stop();
    QVERIFY(clickVisit(w->DBGrid1, QStringLiteral("1")));
    QCOMPARE(w->DBEdit2->text(), QStringLiteral("2"));
    QVERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    key(Qt::Key_S);
    QVERIFY(exitOf("2").isNull());
    QVERIFY(exitOf("1").isNull());
    QCOMPARE(w->DBEdit2->text(), QStringLiteral("1"));
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("1"));
    key(Qt::Key_S);
    QVERIFY(!exitOf("1").isNull());
    QCOMPARE(badgeOf("1"), QString());
    QVERIFY(exitOf("2").isNull());
    QCOMPARE(badgeOf("3"), QStringLiteral("9"));
    QCOMPARE(site->boxes.size(), 2);
}

// A visitor row typed in the register window, left unsaved out of sight
// (minimised or behind the console): the console's confirmation and exit
// neither save it nor drop it; they say why they wait, and go through once
// that row is saved or dropped there. Nothing typed is lost.
void TestConsoleVisits::registerRowTypedOutOfSight_data()
{
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("newVisitor"); // else Ana's R.G. typed
    for (const bool newVisitor : {true, false}) {
        const char *what = newVisitor ? "new visitor" : "R.G. typed";
        QTest::addRow("%s, minimised", what) << int(OutOfSight::Minimised) << newVisitor;
        QTest::addRow("%s, behind the console", what) << int(OutOfSight::Covered) << newVisitor;
    }
}

void TestConsoleVisits::registerRowTypedOutOfSight()
{
    QFETCH(int, how);
    QFETCH(bool, newVisitor);
    start(QStringLiteral("sqlite"), QStringLiteral("INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU,"
                                                   " ZODAZADEFECHOU, DATA, ENTRADA) VALUES (1, 1, 1, 1, 1, '%1', '%1');")
                                        .arg(sqlMoment(QDateTime(QDate::currentDate(), QTime(8, 0)))));
    TFrmPrincipal *w = FrmPrincipal;
    // Ana's entry typed up to its confirmation.
    filterByName(QStringLiteral("ana"), QStringLiteral("3"));
    entry();
    w->Edit11->setText(QStringLiteral("9"));
    QVERIFY(w->Panel6->isVisibleTo(w));

    w->Visitante1->trigger();
    QCOMPARE(FrmCadastro->DBEdit17->text(), QStringLiteral("3"));
    QLineEdit *typed = newVisitor ? static_cast<QLineEdit *>(FrmCadastro->DBEdit18) : FrmCadastro->DBEdit19;
    const QString text = newVisitor ? QStringLiteral("NOVO SEM STATUS") : QStringLiteral("55.555");
    const zdb::DataSetState pending = newVisitor ? zdb::DataSetState::Insert : zdb::DataSetState::Edit;
    if (newVisitor)
        registerNav(zui::NavButton::Insert);
    typed->setFocus();
    typed->selectAll();
    QTest::keyClicks(typed, text);
    QCOMPARE(DM->dbVISITANTE->state(), pending);
    putOutOfSight(OutOfSight(how));

    site->boxes.clear();
    key(Qt::Key_C);
    QCOMPARE(site->boxes.size(), 1);
    QCOMPARE(site->boxes[0].text, kRegisterRowPending);
    QVERIFY(w->Panel6->isVisibleTo(w));
    QCOMPARE(DM->dbVISITA->state(), zdb::DataSetState::Insert);
    QVERIFY(!Row(QStringLiteral("SELECT * FROM dbVISITA WHERE ID_VISITANTE = 3")).found());
    QCOMPARE(DM->dbVISITANTE->state(), pending);
    QCOMPARE(typed->text(), text);
    QVERIFY(!FrmCadastro->Panel6->isVisibleTo(FrmCadastro));
    key(Qt::Key_Escape, Qt::NoModifier);
    QVERIFY(!w->Panel6->isVisibleTo(w));

    // João's exit from "Visitantes no local": the same.
    w->PageControl1->setCurrentIndex(1);
    QTRY_COMPARE(w->DBEdit5->text(), QStringLiteral("1"));
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    key(Qt::Key_S);
    QCOMPARE(site->boxes.size(), 2);
    QCOMPARE(site->boxes[1].text, kRegisterRowPending);
    QVERIFY(Row(QStringLiteral("SELECT SAIDA FROM dbVISITA WHERE ID_VISITA = 1")).value("SAIDA").isNull());
    QCOMPARE(DM->dbVISITANTE->state(), pending);
    QCOMPARE(typed->text(), text);

    // Saved (Ana's R.G.) or dropped (the new visitor, who has no status)
    // there, the exit goes through.
    registerNav(newVisitor ? zui::NavButton::Cancel : zui::NavButton::Post);
    QCOMPARE(DM->dbVISITANTE->state(), zdb::DataSetState::Browse);
    if (!newVisitor)
        QCOMPARE(Row(QStringLiteral("SELECT RG FROM dbVISITANTE WHERE ID_VISITANTE = 3")).text("RG"), text);
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    key(Qt::Key_S);
    QVERIFY(!Row(QStringLiteral("SELECT SAIDA FROM dbVISITA WHERE ID_VISITA = 1")).value("SAIDA").isNull());
    QCOMPARE(site->boxes.size(), 2);
}

// A desk started on an empty visit table, the other desk (a process of its
// own) lets Ana and José in: this desk closes either from the lists, and
// the period list shows an exit at once on the row chosen, and a check-in.
void TestConsoleVisits::exitOfVisitsOpenedAtAnotherDesk()
{
    QFETCH(QString, engine);
    start(engine);
    TFrmPrincipal *w = FrmPrincipal;
    QTRY_COMPARE(LastSelectedVisitorId, QStringLiteral("1"));
    QVERIFY(w->DBEdit5->text().isEmpty());
    auto visit = [](const QString &id) { return Row(QStringLiteral("SELECT * FROM dbVISITA WHERE ID_VISITA = ") + id); };
    auto badgeOf = [](const char *visitor) {
        return Row(QStringLiteral("SELECT CRACHA FROM dbVISITANTE WHERE ID_VISITANTE = ") + QLatin1String(visitor))
            .text("CRACHA");
    };
    OtherDesk other(site->desk->folder);
    QVERIFY(other.ready());
    const QString anaIn = other.ask(QStringLiteral("IN 3 12"));
    QVERIFY2(anaIn.startsWith(QLatin1String("IN ")), qPrintable(anaIn));
    const QString joseIn = other.ask(QStringLiteral("IN 5 13"));
    QVERIFY2(joseIn.startsWith(QLatin1String("IN ")), qPrintable(joseIn));
    const QString ana = anaIn.section(QLatin1Char(' '), 1), jose = joseIn.section(QLatin1Char(' '), 1);

    // João, selected in the search grid, has no visit: José's is closed from "Visitantes no local".
    w->PageControl1->setCurrentIndex(1);
    QTRY_COMPARE(listedVisits(w->DBGrid4).size(), 2);
    QVERIFY(clickVisit(w->DBGrid4, jose));
    QTRY_COMPARE(w->DBEdit5->text(), jose);
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    key(Qt::Key_S);
    QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
    QVERIFY(!visit(jose).value("SAIDA").isNull());
    QCOMPARE(badgeOf("5"), QString());
    QCOMPARE(listedVisits(w->DBGrid4), QStringList{ana});

    // Ana's from "Últimas Visitas (Período)": her row shows the exit, still chosen.
    w->PageControl1->setCurrentIndex(2);
    QTRY_COMPARE(listedVisits(w->DBGrid5).size(), 2);
    QVERIFY(clickVisit(w->DBGrid5, ana));
    QTRY_COMPARE(w->DBEdit5->text(), ana);
    QTRY_VERIFY(w->suiButton10->isVisibleTo(w->Panel5));
    key(Qt::Key_S);
    QVERIFY2(site->boxes.isEmpty(), site->boxes.isEmpty() ? "" : qPrintable(site->boxes[0].text));
    const Row closed = visit(ana);
    QVERIFY(!closed.value("SAIDA").isNull());
    QCOMPARE(badgeOf("3"), QString());
    QCOMPARE(w->DBEdit4->text(), ana);
    const int row = int(listedVisits(w->DBGrid5).indexOf(ana));
    QCOMPARE(w->DBGrid5->displayText(row, 4), zdb::dateTimeText(closed.moment("SAIDA")));

    // João let in here without a forecast (Ctrl+P): the period list on view shows his visit.
    entry();
    w->Edit11->setText(QStringLiteral("14"));
    key(Qt::Key_P);
    QVERIFY(!w->Panel6->isVisibleTo(w));
    QVERIFY(listedVisits(w->DBGrid5).contains(lastVisitId()));
}
