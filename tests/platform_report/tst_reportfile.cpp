// Prepared-report files: what goes in comes back drawn the same, and a file
// that is not whole, not ours or not reachable is refused with a clear text.
#include "platform/report/pagerender.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportfile.h"
#include "reporttestsupport.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace zrep;
using namespace reporttest;

namespace {

QImage photo(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(5, 5, 10, 10, Qt::yellow);
    return image;
}

const QRectF CutBox(150, 10, 60, 8);

// Two landscape pages with every kind of item; the logo is the same picture
// on both, the photo differs.
PreparedReport sampleReport()
{
    const QImage logo = photo(Qt::darkBlue);
    PreparedReport report;
    report.title = QStringLiteral("Relatório de teste");
    report.orientation = QPageLayout::Landscape;
    for (int n = 1; n <= 2; ++n) {
        ReportPage page;
        page.paper = QSizeF(297, 210);
        FontSpec bold;
        bold.family = QStringLiteral("Times New Roman");
        bold.pointSize = 18;
        bold.bold = bold.italic = bold.underline = true;
        bold.color = Qt::red;
        PageItem title = textItem(QRectF(10, 10, 120, 8), QStringLiteral("Página %1 — ação").arg(n), bold, Qt::AlignHCenter);
        title.fill = Qt::white;
        page.items << title;
        PageItem wrapped = textItem(QRectF(10, 30, 30, 20), QStringLiteral("um texto longo que quebra em linhas"), FontSpec());
        wrapped.wordWrap = true;
        page.items << wrapped;
        // A text of several lines in a box about one line high: cut at the box.
        PageItem cut = textItem(CutBox, QStringLiteral("CONDOMÍNIO DAS PALMEIRAS IMPERIAIS"), bold, Qt::AlignHCenter);
        cut.wordWrap = true;
        page.items << cut;
        page.items << lineItem(QPointF(10, 60), QPointF(200, 60), 0.35);
        page.items << rectangleItem(QRectF(10, 70, 50, 20), 1.06, Qt::white);
        page.items << checkBoxItem(QRectF(70, 70, 10, 3), n == 1, 0.35);
        page.items << pictureItem(QRectF(100, 70, 40, 30), logo);
        page.items << pictureItem(QRectF(150, 70, 40, 30), photo(n == 1 ? Qt::green : Qt::magenta));
        report.pages << page;
    }
    return report;
}

QString refusal(const QString &path)
{
    try {
        loadPreparedReport(path);
    } catch (const ReportError &e) {
        return e.text();
    }
    return QString();
}

} // namespace

class TestReportFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void roundTripDrawsTheSamePages()
    {
        const PreparedReport saved = sampleReport();
        const QString path = dir.filePath(QStringLiteral("round.QRP"));
        savePreparedReport(path, saved);
        const PreparedReport loaded = loadPreparedReport(path);

        QCOMPARE(loaded.title, saved.title);
        QCOMPARE(loaded.orientation, QPageLayout::Landscape);
        QCOMPARE(loaded.pages.size(), 2);
        for (int n = 0; n < 2; ++n) {
            const ReportPage &a = saved.pages[n], &b = loaded.pages[n];
            QCOMPARE(b.paper, a.paper);
            QCOMPARE(texts(b), texts(a));
            QCOMPARE(b.items.size(), a.items.size());
            for (int i = 0; i < a.items.size(); ++i) {
                QCOMPARE(b.items[i].kind, a.items[i].kind);
                QCOMPARE(b.items[i].box, a.items[i].box);
                QCOMPARE(b.items[i].font, a.items[i].font);
                QCOMPARE(b.items[i].alignment, a.items[i].alignment);
                QCOMPARE(b.items[i].wordWrap, a.items[i].wordWrap);
                QCOMPARE(b.items[i].fill, a.items[i].fill);
                QCOMPARE(b.items[i].penWidth, a.items[i].penWidth);
                QCOMPARE(b.items[i].checked, a.items[i].checked);
                QCOMPARE(b.items[i].picture.convertToFormat(QImage::Format_RGB32),
                         a.items[i].picture.convertToFormat(QImage::Format_RGB32));
            }
            QCOMPARE(renderPageImage(b, 50), renderPageImage(a, 50));
            const QImage drawn = renderPageImage(b, 150);
            QVERIFY(inkIn(drawn, CutBox, 150) > 0);
            QCOMPARE(inkIn(drawn, CutBox.translated(0, CutBox.height() + 0.35), 150), 0);
        }
    }

    void aPictureOnManyPagesIsStoredOnce()
    {
        PreparedReport report;
        QImage big(300, 300, QImage::Format_RGB32);
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                big.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
        for (int n = 0; n < 10; ++n) {
            ReportPage page;
            page.items << pictureItem(QRectF(0, 0, 50, 50), big);
            report.pages << page;
        }
        const QString once = dir.filePath(QStringLiteral("once.QRP"));
        savePreparedReport(once, report);
        report.pages.resize(1);
        const QString single = dir.filePath(QStringLiteral("single.QRP"));
        savePreparedReport(single, report);
        QVERIFY(QFileInfo(once).size() < QFileInfo(single).size() + 2000);
        const PreparedReport loaded = loadPreparedReport(once);
        QCOMPARE(loaded.pages.size(), 10);
        QCOMPARE(loaded.pages.last().items.first().picture.convertToFormat(QImage::Format_RGB32), big);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing file") << QByteArray("missing") << "could not be opened";
        QTest::newRow("empty file") << QByteArray("empty") << "is not a prepared report file";
        QTest::newRow("foreign file") << QByteArray("foreign") << "is not a prepared report file";
        QTest::newRow("cut in half") << QByteArray("truncate") << "is damaged";
        QTest::newRow("cut after the header") << QByteArray("header only") << "is damaged";
        QTest::newRow("one byte changed") << QByteArray("flip") << "is damaged";
        QTest::newRow("bytes added at the end") << QByteArray("append") << "is damaged";
        QTest::newRow("huge length") << QByteArray("length") << "is damaged";
        QTest::newRow("newer format") << QByteArray("version") << "newer version";
    }
    void refusals()
    {
        QFETCH(QByteArray, damage);
        QFETCH(QString, expected);
        const QString good = dir.filePath(QStringLiteral("good.QRP"));
        savePreparedReport(good, sampleReport());
        QByteArray bytes = readAll(good);
        QVERIFY(bytes.size() > 100);

        const QString path = dir.filePath(QStringLiteral("bad.QRP"));
        QFile::remove(path);
        if (damage == "empty")
            bytes.clear();
        else if (damage == "foreign")
            bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + bytes.mid(8);
        else if (damage == "truncate")
            bytes.truncate(bytes.size() / 2);
        else if (damage == "header only")
            bytes.truncate(10);
        else if (damage == "flip")
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        else if (damage == "append")
            bytes += "xyz";
        else if (damage == "length")
            bytes[10] = char(0x7f); // high byte of the body length
        else if (damage == "version")
            bytes[9] = char(bytes[9] + 1);
        if (damage != "missing")
            writeAll(path, bytes);
        QVERIFY2(refusal(path).contains(expected), qPrintable(refusal(path)));
    }

    void aFailedSaveLeavesNothingBehind()
    {
        QTemporaryDir own;
        // A folder that cannot exist: its parent is a plain file.
        const QString plain = own.filePath(QStringLiteral("plain"));
        writeAll(plain, "x");
        const QString path = plain + QStringLiteral("/report.QRP");
        QVERIFY_THROWS_EXCEPTION(ReportError, savePreparedReport(path, sampleReport()));
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(QDir(own.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("plain")});
    }
};

QTEST_MAIN(TestReportFile)
#include "tst_reportfile.moc"
