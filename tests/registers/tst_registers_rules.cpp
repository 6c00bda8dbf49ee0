// The register window's rules on their own: which pages the lock covers,
// the AP_VISITA text of a choice of destinations, and which stored register
// camera numbers name a console camera.
#include "registers/cadastro_rules.h"

#include <QtTest>

// Each slot pairs a _data table with a test that compares one function of the cadastro namespace
// against it, so a new case is a new row and never a new check.
class TestRegistersRules : public QObject {
    Q_OBJECT
private slots:
    // Builds 27 rows, 9 pages by 3 login flags, plus 2 odd flags. Pages 0 and 1 are never covered;
    // pages 2 to 8 are covered unless the flag is "S". For example, page 5 with "N" gives true and
    // page 1 with an empty flag gives false.
    void lockCovers_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("covers");
        for (int page = 0; page < 9; ++page) {
            // free marks the two pages the lock never covers, so the same loop states both the
            // free pages and the locked ones.
            const bool free = page <= 1;
            QTest::addRow("page %d, never logged in", page) << page << QString() << !free;
            QTest::addRow("page %d, logged in", page) << page << QStringLiteral("S") << false;
            QTest::addRow("page %d, logged out", page) << page << QStringLiteral("N") << !free;
        }
        // Only the exact "S" opens.
        QTest::newRow("lower-case s") << 2 << QStringLiteral("s") << true;
        // A trailing blank is not trimmed: "S " covers page 8 just as a missing login does.
        QTest::newRow("S with a blank") << 8 << QStringLiteral("S ") << true;
    }
    void lockCovers()
    {
        QFETCH(int, page);
        QFETCH(QString, flag);
        QFETCH(bool, covers);
        QCOMPARE(cadastro::lockCovers(page, flag), covers);
    }

    // The ids are joined with ", " in the order given, and a single id has no separator.
    void destinationsText_data()
    {
        QTest::addColumn<QList<qlonglong>>("ids");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << QList<qlonglong>{7} << QStringLiteral("7");
        QTest::newRow("three") << QList<qlonglong>{1, 4, 7} << QStringLiteral("1, 4, 7");
        // 12345678901 is past the 32-bit range, so this row fails if the text is built through an
        // int conversion that wraps.
        QTest::newRow("large ids") << QList<qlonglong>{9, 10, 12345678901LL} << QStringLiteral("9, 10, 12345678901");
    }
    void destinationsText()
    {
        QFETCH(QList<qlonglong>, ids);
        QFETCH(QString, text);
        QCOMPARE(cadastro::destinationsText(ids), text);
    }

    // Only stored values 1 to 4 name a camera; anything else, including null and non-numeric text,
    // gives 0. An int, a long long and a digit string are all read as numbers.
    void registerCamera_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("camera");
        QTest::newRow("1") << QVariant(1) << 1;
        QTest::newRow("4") << QVariant(4LL) << 4;
        QTest::newRow("0") << QVariant(0) << 0;
        // 5 is the first value above the range, so the upper bound is checked right at its edge.
        QTest::newRow("5") << QVariant(5) << 0;
        QTest::newRow("-1") << QVariant(-1) << 0;
        QTest::newRow("null") << QVariant() << 0;
        QTest::newRow("text digit") << QVariant(QStringLiteral("2")) << 2;
        QTest::newRow("text") << QVariant(QStringLiteral("dois")) << 0;
    }
    void registerCamera()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, camera);
        QCOMPARE(cadastro::registerCamera(stored), camera);
    }
};

QTEST_MAIN(TestRegistersRules)
#include "tst_registers_rules.moc"
