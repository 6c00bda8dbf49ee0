// The minutes book's rules without the window: which buttons a memorandum
// offers, and who may contest and confirm it.
#include "minutes/memorandorules.h"

#include <QtTest>

using minutes::Verdict;
// Registers Verdict with Qt's meta-type system, so that it can be a column type in verdicts_data
// and be fetched and compared by QTEST.
Q_DECLARE_METATYPE(minutes::Verdict)

class TestMinutesRules : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the four facts buttonsFor reads, then the two buttons expected. Read
    // together, the rows show that contest is offered on a row only while it is not contested, and
    // that confirm is offered only with a contest moment that is not yet confirmed.
    void buttons_data()
    {
        QTest::addColumn<bool>("onRow");
        QTest::addColumn<bool>("contested");
        QTest::addColumn<bool>("contestMoment");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("contest");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("nothing on view") << false << false << false << false << false << false;
        QTest::newRow("written") << true << false << false << false << true << false;
        // The confirmed flag alone changes nothing here: with no contest, the buttons are the same
        // as for the plain written row.
        QTest::newRow("written, confirmed flag set") << true << false << false << true << true << false;
        QTest::newRow("contested") << true << true << true << false << false << true;
        QTest::newRow("contest confirmed") << true << true << true << true << false << false;
        // The two buttons follow their own columns: a moment without the flag offers both.
        QTest::newRow("moment without flag") << true << false << true << false << true << true;
        QTest::newRow("flag without moment") << true << true << false << false << false << false;
    }
    void buttons()
    {
        QFETCH(bool, onRow);
        QFETCH(bool, contested);
        QFETCH(bool, contestMoment);
        QFETCH(bool, confirmed);
        // Brace initialisation is positional, so these four values must stay in the order of the
        // struct's members.
        const minutes::Buttons b = minutes::buttonsFor({onRow, contested, contestMoment, confirmed});
        QTEST(b.contest, "contest");
        QTEST(b.confirm, "confirm");
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("doorman");
        QTest::addColumn<QString>("author");
        QTest::addColumn<Verdict>("contest");
        QTest::addColumn<Verdict>("confirm");
        QTest::newRow("another doorman") << "2" << "1" << Verdict::Accepted << Verdict::NotTheAuthor;
        QTest::newRow("the author") << "1" << "1" << Verdict::OwnMemorandum << Verdict::Accepted;
        // "11" against "1" counts as another doorman, so a number that merely begins with the
        // author's is not a match.
        QTest::newRow("numbers are compared whole") << "11" << "1" << Verdict::Accepted << Verdict::NotTheAuthor;
        // An empty doorman is refused for both actions before any comparison with the author, as
        // the last row shows with both texts empty.
        QTest::newRow("nobody found") << "" << "1" << Verdict::NoSuchDoorman << Verdict::NoSuchDoorman;
        // Written while nobody was logged in at the console: anybody contests, nobody confirms.
        QTest::newRow("no author") << "1" << "" << Verdict::Accepted << Verdict::NotTheAuthor;
        QTest::newRow("no author, nobody found") << "" << "" << Verdict::NoSuchDoorman << Verdict::NoSuchDoorman;
    }
    void verdicts()
    {
        QFETCH(QString, doorman);
        QFETCH(QString, author);
        QTEST(minutes::contestVerdict(doorman, author), "contest");
        QTEST(minutes::confirmVerdict(doorman, author), "confirm");
    }
};

QTEST_GUILESS_MAIN(TestMinutesRules)
#include "tst_minutes_rules.moc"
