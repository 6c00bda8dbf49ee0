// Prepared-report files: what goes in comes back drawn the same, and a file
// that is not whole, not ours or not reachable is refused with a clear text.
#include "platform/report/pagerender.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportfile.h"
#include "platform/report/writerefusal.h"
#include "reporttestsupport.h"
#include "smalldisk.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <zlib.h>

using namespace zrep;
using namespace reporttest;

namespace {

// A 40 x 30 picture of one colour with a 10 x 10 yellow square at (5, 5); equal colours give equal
// pictures, so one logo can serve both pages while the second photo differs from page to page.
QImage photo(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.fillRect(5, 5, 10, 10, Qt::yellow);
    return image;
}

// The cut text's box, 8 mm high; the round trip looks for ink inside it and for none in the strip
// right under it.
const QRectF CutBox(150, 10, 60, 8);

// Two landscape pages with every kind of item; the logo is the same picture
// on both, the photo differs.
PreparedReport sampleReport()
{
    // Made once, before the loop, so both pages hold the very same picture.
    const QImage logo = photo(Qt::darkBlue);
    PreparedReport report;
    report.title = QStringLiteral("Relatório de teste");
    report.orientation = QPageLayout::Landscape;
    // Page 1 gets a checked box and a green photo, page 2 an unchecked box and a magenta one, so
    // two pages swapped on the way back would not compare equal.
    for (int n = 1; n <= 2; ++n) {
        ReportPage page;
        page.paper = QSizeF(297, 210);
        FontSpec bold;
        bold.family = QStringLiteral("Times New Roman");
        bold.pointSize = 18;
        bold.bold = bold.italic = bold.underline = true;
        bold.color = Qt::red;
        // The title mixes the page number with letters outside ASCII and a long dash, so the
        // text's encoding is part of the round trip.
        PageItem title = textItem(QRectF(10, 10, 120, 8), QStringLiteral("Página %1 — ação").arg(n), bold, Qt::AlignHCenter);
        title.fill = Qt::white;
        page.items << title;
        // A 30 mm box much narrower than the sentence, so word wrap spreads it over several lines.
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

// The small hostile files kept beside this suite.
QString hostile(const QString &name)
{
    // Built from the ZELMORA_SOURCE_DIR macro, so the files are read from the source tree wherever
    // the test runs.
    return QStringLiteral(ZELMORA_SOURCE_DIR "/tests/platform_report/hostile/") + name;
}

// A prepared-report file written byte by byte, as a file the desk did not
// write may be: nothing is checked on the way.
class RawReport {
public:
    // Every write goes through m_s into m_body, big-endian and with doubles as eight bytes; save
    // then wraps m_body in the signature, the format number and a checksum.
    RawReport()
    {
        m_s.setByteOrder(QDataStream::BigEndian);
        m_s.setFloatingPointPrecision(QDataStream::DoublePrecision);
    }
    // An empty title, a 210 x 297 paper, one zero byte and the count of pictures. Calls must
    // follow the order header, that many picture calls, pages, then each page followed by its
    // items, as nothing here keeps track of what was written.
    void header(int pictures)
    {
        m_s << QString() << 210.0 << 297.0 << quint8(0) << quint32(pictures);
    }
    void picture(const QByteArray &png) { m_s << png; }
    void pages(int count) { m_s << quint32(count); }
    // Width, height and the count of items that should follow; the count is written as given,
    // matching the items or not.
    void page(int items, double w = 210, double h = 297) { m_s << w << h << quint32(items); }
    // Kind 2, the box, the pen width, a byte 1 and a fixed colour value.
    void line(const QRectF &r, double pen) { item(2, r) << pen << quint8(1) << quint32(0xff000000); }
    // Kind 5 and an index into the pictures written after the header; the index is not checked
    // against their count.
    void pictureItem(const QRectF &r, qint32 index) { item(5, r) << index; }

    // Writes eight signature bytes, the 16-bit format number 1 at offsets 8 and 9, the body as a
    // QByteArray (a 32-bit length from offset 10, then its bytes) and last the CRC-32 of the body
    // alone.
    bool save(const QString &path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        QDataStream s(&f);
        s.setByteOrder(QDataStream::BigEndian);
        s.writeRawData("ZQRP\r\n\x1a\n", 8);
        // crc32(0, nullptr, 0) yields zlib's starting value; the signature and format number are
        // outside the sum.
        const quint32 sum = quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(m_body.constData()), uInt(m_body.size())));
        s << quint16(1) << m_body << sum;
        // False when any write failed, such as on a full disk.
        return s.status() == QDataStream::Ok;
    }

private:
    // Writes the kind byte and the box as four doubles, then hands back the stream so each caller
    // appends the fields of its own kind.
    QDataStream &item(quint8 kind, const QRectF &r)
    {
        return m_s << kind << r.x() << r.y() << r.width() << r.height();
    }
    // Declared before m_s: members are built in declaration order, so the buffer exists when the
    // stream is opened on it.
    QByteArray m_body;
    QDataStream m_s{&m_body, QIODevice::WriteOnly};
};

// A PNG of `size` pixels, all transparent: a few bytes a million pixels,
// four bytes a pixel once decoded.
QByteArray emptyPng(const QSize &size)
{
    // Pixels all of one transparent value compress to a few bytes, while decoding takes four bytes
    // a pixel: 5600 x 5600 is 31,360,000 pixels, about 125 MB.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Quality 0 asks Qt's PNG writer for its smallest file.
    image.save(&buffer, "PNG", 0);
    return png;
}

// The most memory the process has held since the last reset, kB.
qint64 peakMemoryKb()
{
    // Linux only; -1 when the file can't be read or holds no VmHWM line.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:    51200 kB" loses its six-character label, is trimmed and split at
    // spaces, and its first word, 51200, is the result.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

bool resetPeakMemory()
{
    // Writing "5" to clear_refs resets the peak that VmHWM reports; true only when the file opens
    // and the single byte is written.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The text of the ReportError a load throws, or an empty string when the file loads; exceptions of
// other types pass through.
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

// dir lives as long as the test object, so all slots write into one folder and reuse names such as
// bad.QRP.
class TestReportFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Saves the sample, loads it back, compares every item field by field and then the pages as
    // drawn.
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
                // Both sides converted to RGB32, so only pixels are compared, not the format a
                // picture comes back in.
                QCOMPARE(b.items[i].picture.convertToFormat(QImage::Format_RGB32),
                         a.items[i].picture.convertToFormat(QImage::Format_RGB32));
            }
            // At 50 dpi the loaded page must draw pixel for pixel like the saved one.
            QCOMPARE(renderPageImage(b, 50), renderPageImage(a, 50));
            const QImage drawn = renderPageImage(b, 150);
            QVERIFY(inkIn(drawn, CutBox, 150) > 0);
            // The strip of the box's size starting 0.35 mm under it, where the name's later lines
            // would land: it must stay blank.
            QCOMPARE(inkIn(drawn, CutBox.translated(0, CutBox.height() + 0.35), 150), 0);
        }
    }

    // The pattern changes from pixel to pixel, so it compresses poorly and a second stored copy
    // would show plainly in the file size.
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
        // The same report cut to its first page, as the size to compare against.
        report.pages.resize(1);
        const QString single = dir.filePath(QStringLiteral("single.QRP"));
        savePreparedReport(single, report);
        // Ten pages may cost at most 2000 bytes more than one: the picture is in the file once and
        // each extra page adds only its item.
        QVERIFY(QFileInfo(once).size() < QFileInfo(single).size() + 2000);
        const PreparedReport loaded = loadPreparedReport(once);
        QCOMPARE(loaded.pages.size(), 10);
        // The tenth page still resolves to the full picture.
        QCOMPARE(loaded.pages.last().items.first().picture.convertToFormat(QImage::Format_RGB32), big);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<QString>("expected");
        // Only the beginning of the text is given; refusals checks with contains, so a reason may
        // follow it.
        QTest::newRow("missing file") << QByteArray("missing") << "Não foi possível abrir o arquivo de relatório";
        QTest::newRow("empty file") << QByteArray("empty") << "bad.QRP não é um arquivo de relatório salvo por este programa.";
        QTest::newRow("foreign file") << QByteArray("foreign") << "bad.QRP não é um arquivo de relatório salvo por este programa.";
        QTest::newRow("cut in half") << QByteArray("truncate") << "O arquivo de relatório bad.QRP está danificado.";
        QTest::newRow("cut after the header") << QByteArray("header only") << "O arquivo de relatório bad.QRP está danificado.";
        QTest::newRow("one byte changed") << QByteArray("flip") << "O arquivo de relatório bad.QRP está danificado.";
        QTest::newRow("bytes added at the end") << QByteArray("append") << "O arquivo de relatório bad.QRP está danificado.";
        QTest::newRow("huge length") << QByteArray("length") << "O arquivo de relatório bad.QRP está danificado.";
        QTest::newRow("newer format") << QByteArray("version")
                                      << "O arquivo de relatório bad.QRP foi feito por uma versão mais nova do programa (formato 2).";
    }
    void refusals()
    {
        QFETCH(QByteArray, damage);
        QFETCH(QString, expected);
        const QString good = dir.filePath(QStringLiteral("good.QRP"));
        savePreparedReport(good, sampleReport());
        // Over 100 bytes, so every offset changed below and both halves fall inside the file.
        QByteArray bytes = readAll(good);
        QVERIFY(bytes.size() > 100);

        const QString path = dir.filePath(QStringLiteral("bad.QRP"));
        // Removed first, so the missing row finds no file even after earlier rows wrote one.
        QFile::remove(path);
        // Each row damages the good file one way: foreign swaps the first eight bytes for another
        // format's signature; header only keeps ten bytes, the signature and format number; flip
        // XORs the middle byte with 0x20, one bit, size kept; version adds one to offset 9, the
        // format number's low byte, so 1 becomes the 2 the expected text names.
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
        // The missing row writes nothing, so the path has no file at all.
        if (damage != "missing")
            writeAll(path, bytes);
        // The load runs a second time only to print what came back when the text doesn't match.
        QVERIFY2(refusal(path).contains(expected), qPrintable(refusal(path)));
    }

    // Files no desk wrote, each asking for more than a report ever holds, are
    // refused with the reason, before anything large is made of them.
    void hostileFilesAreRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("page of 10000 mm") << "page-10000mm.QRP"
                                          << "a página 1 mede 10.000 x 10.000 mm, maior que qualquer folha (até 600 mm)";
        QTest::newRow("paper of 10000 mm") << "paper-10000mm.QRP"
                                           << "o papel mede 10.000 x 10.000 mm, maior que qualquer folha (até 600 mm)";
        QTest::newRow("pens of 10000 mm") << "pens-10000mm.QRP" << "a página 1 tem um traço de 10.000 mm (até 10 mm)";
        QTest::newRow("item far off the sheet") << "item-far-off.QRP" << "a página 1 tem um item muito fora da folha";
        QTest::newRow("letters of 5000 points") << "letters-5000pt.QRP" << "a página 1 tem uma letra de 5.000 pontos (até 1.000)";
        QTest::newRow("sixty sheets of ink") << "ink-flood.QRP" << "a página 1 pede tinta para mais de 50 folhas inteiras";
        // The empty name makes the test build this file itself.
        QTest::newRow("100000 lines") << "" << "a página 1 tem mais de 20.000 itens";
    }
    void hostileFilesAreRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QString path = hostile(file);
        if (file.isEmpty()) {
            // Too large to keep: made here.
            path = dir.filePath(QStringLiteral("lines.QRP"));
            RawReport raw;
            raw.header(0);
            raw.pages(1);
            // The page announces 100,000 items and all are written, each a line with a 10000 pen;
            // the reason expected is the item count, not the pen, so the count has to be the first
            // thing refused.
            raw.page(100000);
            for (int i = 0; i < 100000; ++i)
                raw.line(QRectF(10, 10, 190, 277), 10000);
            QVERIFY(raw.save(path));
        }
        const QString name = QFileInfo(path).fileName();
        // The whole message, with the file name and the reason, must match exactly.
        QCOMPARE(refusal(path), QStringLiteral("O arquivo de relatório %1 foi recusado: %2.").arg(name, reason));
    }

    // A picture is decoded only when a page draws it, and only once the
    // sizes of all drawn pictures are known to fit: a 2 MB file of sixteen
    // pictures of 125 MB each takes no memory worth the name, loaded or refused.
    void picturesAreDecodedWithinBounds_data()
    {
        QTest::addColumn<int>("side");     // pixels, square pictures
        QTest::addColumn<int>("pictures"); // in the file
        QTest::addColumn<bool>("drawn");   // each on a page of its own
        QTest::addColumn<QString>("reason"); // empty: the file loads
        // 5600 squared is 31,360,000 pixels, over the 16 million one picture may have; with no
        // page drawing them the file still loads.
        QTest::newRow("sixteen of 31 million, none drawn") << 5600 << 16 << false << "";
        QTest::newRow("sixteen of 31 million, drawn") << 5600 << 16 << true
                                                      << "uma figura de 5.600 x 5.600 pontos é maior que o limite de 16 milhões de pontos";
        // 4000 squared is exactly 16,000,000 pixels, which one picture may have, yet five of them
        // sum to 80 million, over 64 million.
        QTest::newRow("five of 16 million, drawn") << 4000 << 5 << true
                                                   << "as figuras somam mais que o limite de 64 milhões de pontos";
    }
    void picturesAreDecodedWithinBounds()
    {
        QFETCH(int, side);
        QFETCH(int, pictures);
        QFETCH(bool, drawn);
        QFETCH(QString, reason);
        const QString path = dir.filePath(QStringLiteral("pictures.QRP"));
        {
            // One PNG for every slot, made inside a block so the buffer and the writer are gone
            // before memory is measured.
            const QByteArray png = emptyPng(QSize(side, side));
            RawReport raw;
            raw.header(pictures);
            for (int n = 0; n < pictures; ++n)
                raw.picture(png);
            // Undrawn pictures get a single page without items, so nothing refers to them.
            raw.pages(drawn ? pictures : 1);
            if (drawn) {
                for (int n = 0; n < pictures; ++n) {
                    raw.page(1);
                    raw.pictureItem(QRectF(10, 10, 100, 100), n);
                }
            } else {
                raw.page(0);
            }
            QVERIFY(raw.save(path));
        }
        // The PNGs stay tiny: sixteen of them leave the whole file under 3 MB.
        QVERIFY(QFileInfo(path).size() < 3'000'000);
        // Needs a writable clear_refs, as Linux has; elsewhere the row is skipped.
        if (!resetPeakMemory())
            QSKIP("the peak of the process's memory cannot be reset here");
        const qint64 before = peakMemoryKb();
        const QString refused = refusal(path);
        const qint64 grown = peakMemoryKb() - before;
        if (reason.isEmpty())
            QCOMPARE(refused, QString());
        else
            QCOMPARE(refused, QStringLiteral("O arquivo de relatório pictures.QRP foi recusado: %1.").arg(reason));
        // 200 * 1024 kB is 200 MB: room for at most one of these pictures decoded at about 125 MB,
        // far below the 2 GB of all sixteen.
        QVERIFY2(grown < 200 * 1024, qPrintable(QStringLiteral("%1 MB more memory").arg(grown / 1024)));
    }

    // The desk never writes what it would refuse to read: a photograph larger
    // than a file may hold is stored scaled down to fit, its shape kept.
    void aHugePictureIsSavedScaledDown()
    {
        // 5000 x 4000 is 20 million pixels, over the 16 million a picture in a file may have.
        QImage big(5000, 4000, QImage::Format_RGB32);
        big.fill(Qt::darkGreen);
        PreparedReport report;
        ReportPage page;
        page.items << pictureItem(QRectF(10, 10, 50, 40), big);
        report.pages << page;
        const QString path = dir.filePath(QStringLiteral("photo.QRP"));
        savePreparedReport(path, report);
        const QImage back = loadPreparedReport(path).pages.first().items.first().picture;
        // Any 5:4 size under 16 million pixels and wider than 4000 passes, such as 4472 x 3577,
        // which is 15,996,344 pixels.
        QVERIFY2(qint64(back.width()) * back.height() <= 16'000'000, qPrintable(QStringLiteral("%1 x %2").arg(back.width()).arg(back.height())));
        QVERIFY(back.width() > 4000);
        // For 4472 x 3577, 4472 * 4 / 3577 is about 5.0008, which rounds to 5.
        QCOMPARE(qRound(back.width() * 4.0 / back.height()), 5);
        // The middle pixel keeps the fill colour through the scaling.
        QCOMPARE(back.pixel(back.width() / 2, back.height() / 2), QColor(Qt::darkGreen).rgb());
    }

    // A long report as the desk makes them (a logo on every page, forty rows
    // of texts and rules) goes through the bounds untouched.
    void aLongGenuineReportLoads()
    {
        // Each of the 400 pages has 2 + 40 x 7 = 282 items, far under the 20,000 allowed, and the
        // same logo throughout.
        const QImage logo = photo(Qt::darkBlue);
        PreparedReport report;
        for (int n = 1; n <= 400; ++n) {
            ReportPage page;
            page.items << pictureItem(QRectF(10, 5, 20, 14), logo);
            page.items << rectangleItem(QRectF(0, 0, 210, 297), 0.35, Qt::white);
            for (int row = 0; row < 40; ++row) {
                // The last row sits at 30 + 39 x 6.5 = 283.5 mm and its rule at 289.5, inside the
                // 297 mm page.
                const double y = 30 + row * 6.5;
                for (int column = 0; column < 6; ++column)
                    page.items << textItem(QRectF(8 + column * 32, y, 32, 5), QStringLiteral("VISITANTE %1.%2").arg(n).arg(row),
                                           FontSpec());
                page.items << lineItem(QPointF(8, y + 6), QPointF(202, y + 6), 0.35);
            }
            report.pages << page;
        }
        const QString path = dir.filePath(QStringLiteral("long.QRP"));
        savePreparedReport(path, report);
        const PreparedReport loaded = loadPreparedReport(path);
        QCOMPARE(loaded.pages.size(), 400);
        QCOMPARE(texts(loaded.pages.last()), texts(report.pages.last()));
        QCOMPARE(loaded.pages.last().items.first().picture.convertToFormat(QImage::Format_RGB32), logo);
    }

    // A disk that is full or read-only takes no report: the save is refused
    // and no file, whole or cut, is left.
    void aSaveOnAFullOrReadOnlyDiskIsRefused_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full") << false;
        QTest::newRow("read-only") << true;
    }
    void aSaveOnAFullOrReadOnlyDiskIsRefused()
    {
        QFETCH(bool, readOnly);
        // Skipped, with the reason SmallDisk gives, when its disk cannot be mounted.
        SmallDisk disk;
        if (!disk.mounted())
            QSKIP(qPrintable(disk.why()));
        // Made read-only or filled as the row asks; the set-up itself must succeed for the refusal
        // to mean anything.
        QVERIFY(readOnly ? disk.setReadOnly(true) : disk.fill());
        const QString path = disk.filePath(QStringLiteral("report.QRP"));
        QVERIFY_THROWS_EXCEPTION(ReportError, savePreparedReport(path, sampleReport()));
        // Neither a whole nor a cut file may remain at the path.
        QVERIFY(!QFileInfo::exists(path));
    }

    void aFailedSaveLeavesNothingBehind()
    {
        // A folder of its own, so the listing below sees only what this test made.
        QTemporaryDir own;
        // A folder that cannot exist: its parent is a plain file.
        const QString plain = own.filePath(QStringLiteral("plain"));
        writeAll(plain, "x");
        const QString path = plain + QStringLiteral("/report.QRP");
        QVERIFY_THROWS_EXCEPTION(ReportError, savePreparedReport(path, sampleReport()));
        QVERIFY(!QFileInfo::exists(path));
        // Only the plain file is left: the failed save put nothing, hidden or temporary, beside
        // it.
        QCOMPARE(QDir(own.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("plain")});
    }

    // The reason a refused write is given in: the writer's error decides a
    // full disk, the folder as it is decides the rest.
    void writeRefusalReasons_data()
    {
        QTest::addColumn<QString>("where"); // the file's place under a folder of the test
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        // An open error gives this same reason for a missing folder, a missing chain of folders
        // and a file in the folder's place.
        QTest::newRow("missing folder") << "sem-pasta/r.QRP" << int(QFileDevice::OpenError) << "A pasta não existe.";
        QTest::newRow("missing folder of a missing folder")
            << "sem-pasta/nem-esta/r.QRP" << int(QFileDevice::OpenError) << "A pasta não existe.";
        QTest::newRow("a plain file where the folder should be")
            << "plain/r.QRP" << int(QFileDevice::OpenError) << "A pasta não existe.";
        // A resource error means a full disk, whatever the folder looks like.
        QTest::newRow("disk full while writing") << "r.QRP" << int(QFileDevice::ResourceError) << "O disco está cheio.";
        // Any other error quotes the system's own text.
        QTest::newRow("anything else") << "r.QRP" << int(QFileDevice::WriteError)
                                       << "O sistema informou: Input/output error.";
    }
    void writeRefusalReasons()
    {
        QFETCH(QString, where);
        QFETCH(int, error);
        QFETCH(QString, reason);
        QTemporaryDir own;
        // Made for each row, so the plain/r.QRP row finds a file where its folder should be.
        writeAll(own.filePath(QStringLiteral("plain")), "x");
        // Takes the path, the writer's error and the system's text, and gives the reason alone.
        QCOMPARE(writeRefusalReason(own.filePath(where), QFileDevice::FileError(error), QStringLiteral("Input/output error")),
                 reason);
    }
};

QTEST_MAIN(TestReportFile)
#include "tst_reportfile.moc"
