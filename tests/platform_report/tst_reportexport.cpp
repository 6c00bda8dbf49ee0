// Export files: PDF pages as indexed or JPEG pictures on Letter sheets, one
// JPEG, BMP, WMF or EMF file per page with its five-digit number, the inside
// of each kind of file, and targets that cannot be written leaving nothing.
#include "platform/report/exportqr.h"
#include "platform/report/pagerender.h"
#include "platform/report/report.h"
#include "platform/ui/messagebox.h"
#include "reporttestsupport.h"
#include "smalldisk.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

using namespace zrep;
using namespace reporttest;
using zdb::FieldType;

namespace {

// Also used by the checks to turn millimetres into pixels: 40 / 25.4 gives about 1.575 pixels a
// millimetre.
constexpr double Dpi = 40; // small pictures keep the suite quick

// Three pages of four rows under a heading; each row carries a black block
// 30 mm square at 20 mm from the left edge of the band.
struct BlockReport {
    // A single integer column; each row only needs its number.
    MemoryDataSet rows{{QStringLiteral("ID"), FieldType::Integer}};
    Report report;

    // Ten rows by default; the detail is shorter on a landscape sheet, and the pdf test expects
    // three pages in either orientation.
    explicit BlockReport(QPageLayout::Orientation orientation = QPageLayout::Portrait, int count = 10)
    {
        for (int i = 1; i <= count; ++i)
            rows.addRow({i});
        rows.open();
        report.dataSet = &rows;
        report.orientation = orientation;
        GroupBand *heading = report.groupBand(40);
        heading->add<SystemText>(QRectF(0, 0, 40, 5), SystemData::PageNumber, QStringLiteral("Página:"));
        // A photograph: far more colours than an indexed picture holds.
        QImage photo(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                photo.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
        // The photograph sits in the heading, so every page's picture holds its many colours.
        heading->add<Picture>(QRectF(100, 5, 30, 30))->image = photo;
        Band *detail = report.detailBand(orientation == QPageLayout::Portrait ? 60 : 38);
        // Placed 20 mm in and 2 mm down in the band; the pixel checks below are built on these
        // numbers.
        Shape *block = detail->add<Shape>(QRectF(20, 2, 30, 30));
        block->fill = Qt::black;
        detail->add<DataText>(QRectF(60, 2, 20, 5), QStringLiteral("ID"));
        // Pages are prepared while the rows are open; only then is the dataset closed.
        report.prepare();
        // What is exported are the pages prepared, not the data as it is now.
        rows.close();
    }
};

// Routes export errors into a list instead of a message box, and turns the progress window off so
// the tests stay quiet.
struct Exporter {
    TExportQR exporter;
    QStringList errors;
    explicit Exporter(Report &report)
    {
        exporter.setReport(&report);
        exporter.resolution = Dpi;
        exporter.showProgress = false;
        exporter.onError = [this](const QString &e) { errors << e; };
    }
};

// These read a little-endian value at byte offset `at`, the order BMP, WMF and EMF store their
// numbers in.
quint16 u16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
qint32 i32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<qint32>(b.constData() + at); }

// A packed bitmap from inside a metafile, read back by Qt's own BMP reader.
QImage decodeDib(const QByteArray &dib)
{
    // Puts a 14-byte file header before the DIB: "BM", the total size, four zero bytes, then the
    // pixel offset as 14 plus the DIB header size. For a 40-byte header this gives 54, which holds
    // while no colour table sits between header and bits.
    QByteArray file("BM");
    char b[4];
    qToLittleEndian<quint32>(quint32(14 + dib.size()), b);
    file.append(b, 4);
    file.append(QByteArray(4, '\0'));
    qToLittleEndian<quint32>(14 + u32(dib, 0), b);
    file.append(b, 4);
    // Converted to RGB32 so it compares equal to the page picture converted the same way.
    return QImage::fromData(file + dib, "BMP").convertToFormat(QImage::Format_RGB32);
}

// Titles of the program's windows on screen.
QStringList visibleWindowTitles()
{
    // Only visible top-level widgets count, so a closed progress window does not appear.
    QStringList titles;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            titles << w->windowTitle();
    return titles;
}

QStringList filesIn(const QString &folder)
{
    // Sorted by name and hidden files included, so any stray or half-written file makes the list
    // comparisons fail.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

class TestReportExport : public QObject {
    Q_OBJECT

private slots:
    // pictureMode 1 asks for indexed pictures and 0 for JPEG; colour and encoding are as pdfimages
    // reports them. The sheet is Letter in points: 8.5 by 11 inches at 72 points an inch gives 612
    // by 792.
    void pdf_data()
    {
        QTest::addColumn<int>("pictureMode");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("indexed, portrait") << 1 << int(QPageLayout::Portrait) << "index" << "image" << "612 x 792 pts";
        QTest::newRow("indexed, landscape") << 1 << int(QPageLayout::Landscape) << "index" << "image" << "792 x 612 pts";
        QTest::newRow("jpeg, portrait") << 0 << int(QPageLayout::Portrait) << "rgb" << "jpeg" << "612 x 792 pts";
        QTest::newRow("jpeg, landscape") << 0 << int(QPageLayout::Landscape) << "rgb" << "jpeg" << "792 x 612 pts";
    }
    void pdf()
    {
        QFETCH(int, pictureMode);
        QFETCH(int, orientation);
        QFETCH(QString, colour);
        QFETCH(QString, encoding);
        QFETCH(QString, sheet);
        const bool landscape = orientation == int(QPageLayout::Landscape);
        BlockReport r{QPageLayout::Orientation(orientation)};
        // Three pages are asserted first, since the per-page loops below count on it.
        QCOMPARE(r.report.qrPrinter()->pageCount(), 3);
        Exporter e(r.report);
        QTemporaryDir dir;
        // Given without an extension; the exporter adds ".PDF" in upper case, which the file list
        // check requires.
        const QString name = dir.filePath(QStringLiteral("REL05-03-2024--14-30-05"));
        QVERIFY(e.exporter.exportToPDF(name, pictureMode));
        QCOMPARE(e.errors, QStringList());
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("REL05-03-2024--14-30-05.PDF")});
        const QString pdf = name + QStringLiteral(".PDF");

        // If pdfinfo fails, run returns "failed: ..." and every field check fails with it; a
        // "Syntax" line means poppler complained while parsing.
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QCOMPARE(pdfField(info, "PDF version"), QStringLiteral("1.4"));
        QCOMPARE(pdfField(info, "Pages"), QStringLiteral("3"));
        QVERIFY2(pdfField(info, "Page size").startsWith(sheet), qPrintable(info));
        QVERIFY2(!info.contains(QStringLiteral("Syntax")), qPrintable(info));

        // One picture a page, of the kind asked for, the size of the page picture.
        const QImage picture = e.exporter.pagePicture(*r.report.qrPrinter()->pagePicture(1));
        // pdfimages -list prints two header lines, dropped by mid(2). The split columns are page,
        // number, type, width, height, colour, components, bits and encoding, so index 8 is the
        // encoding.
        const QStringList list = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(list.size(), 3);
        for (int n = 0; n < 3; ++n) {
            const QStringList c = list[n].simplified().split(' ');
            QCOMPARE(c[0], QString::number(n + 1)); // page
            QCOMPARE(c[2], QStringLiteral("image"));
            QCOMPARE(c[3], QString::number(picture.width()));
            QCOMPARE(c[4], QString::number(picture.height()));
            QCOMPARE(c[5], colour);
            QCOMPARE(c[8], encoding);
        }

        // Drawn by poppler at 72 dpi (one pixel a point): the A4 picture fills
        // the Letter sheet's height (or width) and stands in its middle.
        const QString prefix = dir.filePath(QStringLiteral("seen"));
        // Renders only page 2, which pdftoppm names with the suffix "-2".
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), "72", "-f", "2", "-l", "2", "-png", pdf, prefix});
        const QImage seen(prefix + QStringLiteral("-2.png"));
        QCOMPARE(seen.size(), landscape ? QSize(792, 612) : QSize(612, 792));
        // Portrait gives min(612 / 210 = 2.914, 792 / 297 = 2.667) = 2.667 pixels a millimetre.
        // The height fills, and 210 mm spans 560 pixels, leaving (612 - 560) / 2 = 26 on each
        // side; landscape is the same turned.
        const double scale = landscape ? qMin(792 / 297.0, 612 / 210.0) : qMin(612 / 210.0, 792 / 297.0);
        const QPointF origin((seen.width() - (landscape ? 297 : 210) * scale) / 2,
                             (seen.height() - (landscape ? 210 : 297) * scale) / 2);
        // The centring is checked to within one pixel.
        QVERIFY(qAbs(origin.x() - (landscape ? 0 : 26)) <= 1 && qAbs(origin.y() - (landscape ? 26 : 0)) <= 1);
        auto grey = [&](double xMm, double yMm) {
            return qGray(seen.pixel(qRound(origin.x() + xMm * scale), qRound(origin.y() + yMm * scale)));
        };
        // The first row's block: 8 + 20 mm in, 6 + 40 + 2 mm down, 30 mm square.
        QVERIFY(grey(8 + 20 + 3, 48 + 3) < 60);
        QVERIFY(grey(8 + 20 + 27, 48 + 27) < 60);
        QVERIFY(grey(8 + 20 - 3, 48 + 15) > 200);
        QVERIFY(grey(8 + 20 + 33, 48 + 15) > 200);
        // The paper stays paper: no speckles of dithering on it.
        if (pictureMode == 1)
            for (double y = 100; y < 110; y += 0.5)
                for (double x = 120; x < 180; x += 0.5)
                    QCOMPARE(seen.pixel(qRound(origin.x() + x * scale), qRound(origin.y() + y * scale)), qRgb(255, 255, 255));
    }

    // One row per file kind, each writing one file per page.
    void picturesPerPage_data()
    {
        QTest::addColumn<QString>("extension");
        for (const char *ext : {"JPG", "BMP", "WMF", "EMF"})
            QTest::newRow(ext) << QString::fromLatin1(ext);
    }
    void picturesPerPage()
    {
        QFETCH(QString, extension);
        BlockReport r;
        Exporter e(r.report);
        QTemporaryDir dir;
        // A bare base name: the exporter adds a five-digit page number and the extension, giving
        // REL00001.JPG and so on.
        const QString name = dir.filePath(QStringLiteral("REL"));
        bool ok = false;
        if (extension == "JPG")
            ok = e.exporter.exportToJPG(name);
        else if (extension == "BMP")
            ok = e.exporter.exportToBMP(name);
        else if (extension == "WMF")
            ok = e.exporter.exportToWMF(name);
        else
            ok = e.exporter.exportToEMF(name);
        QVERIFY(ok);
        QCOMPARE(e.errors, QStringList());
        const QStringList expected{"REL00001." + extension, "REL00002." + extension, "REL00003." + extension};
        QCOMPARE(filesIn(dir.path()), expected);
        // writtenFiles lists one file for each of the three pages.
        QCOMPARE(e.exporter.writtenFiles().size(), 3);

        // Page 3's picture is checked against the third file.
        const QImage picture = e.exporter.pagePicture(*r.report.qrPrinter()->pagePicture(3)).convertToFormat(QImage::Format_RGB32);
        const QByteArray bytes = readAll(dir.filePath(expected[2]));
        if (extension == "JPG") {
            const QImage back = QImage::fromData(bytes, "JPG").convertToFormat(QImage::Format_RGB32);
            QCOMPARE(back.size(), picture.size());
            // The block centre is 43 mm in and 63 mm down: 43 / 25.4 * 40 = 67.7, rounded to 68,
            // and 63 mm gives 99. Adding 30 mm (47 pixels) moves to 73 mm, past the block's right
            // edge at 58 mm.
            const QPoint block(qRound((8 + 20 + 15) / 25.4 * Dpi), qRound((48 + 15) / 25.4 * Dpi));
            QVERIFY(qGray(back.pixel(block)) < 60);
            QVERIFY(qGray(back.pixel(block + QPoint(qRound(30 / 25.4 * Dpi), 0))) > 200);
        } else if (extension == "BMP") {
            // The checks cover the file size at offset 2, the pixel offset 54 (14 + 40), the
            // 40-byte info header, width and height, 32 bits, no compression, and width * height *
            // 4 bytes of pixels. The height is positive, so rows are stored bottom-up.
            QCOMPARE(bytes.left(2), QByteArray("BM"));
            QCOMPARE(u32(bytes, 2), quint32(bytes.size()));
            QCOMPARE(u32(bytes, 10), 54u);
            QCOMPARE(u32(bytes, 14), 40u);
            QCOMPARE(i32(bytes, 18), picture.width());
            QCOMPARE(i32(bytes, 22), picture.height()); // bottom-up
            QCOMPARE(u16(bytes, 28), quint16(32));
            QCOMPARE(u32(bytes, 30), 0u); // uncompressed
            QCOMPARE(qsizetype(u32(bytes, 34)), qsizetype(picture.width()) * picture.height() * 4);
            QCOMPARE(QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_RGB32), picture);
        } else if (extension == "WMF") {
            // The first 22 bytes are a header whose first ten 16-bit words, XORed together, must
            // equal the word at offset 20; width and height are signed 16-bit, and units per inch
            // equal Dpi.
            QCOMPARE(u32(bytes, 0), 0x9AC6CDD7u);
            quint16 sum = 0;
            for (int i = 0; i < 20; i += 2)
                sum ^= u16(bytes, i);
            QCOMPARE(u16(bytes, 20), sum);
            QCOMPARE(int(qint16(u16(bytes, 10))), picture.width());
            QCOMPARE(int(qint16(u16(bytes, 12))), picture.height());
            QCOMPARE(u16(bytes, 14), quint16(qRound(Dpi)));
            // The metafile header starts after that 22-byte prefix: type 1, a size of 9 words and
            // version 0x0300, then the file size in words, which counts only the bytes after the
            // prefix.
            const qsizetype h = 22;
            QCOMPARE(u16(bytes, h), quint16(1));
            QCOMPARE(u16(bytes, h + 2), quint16(9));
            QCOMPARE(u16(bytes, h + 4), quint16(0x0300));
            QCOMPARE(qsizetype(u32(bytes, h + 6)) * 2, bytes.size() - 22);
            QList<quint16> functions;
            quint32 largest = 0;
            // Records start 9 words (18 bytes) into the header; each begins with its size in
            // 16-bit words and its function number, and stepping by size * 2 must end exactly at
            // the file's end.
            qsizetype at = h + 18;
            QImage dibPicture;
            while (at < bytes.size()) {
                const quint32 words = u32(bytes, at);
                const quint16 function = u16(bytes, at + 4);
                functions << function;
                largest = qMax(largest, words);
                // The record carrying the picture holds a raster operation at +6, the destination
                // height then width at +20 and +22, and the DIB from +28 to the record's end.
                if (function == 0x0F43) {
                    QCOMPARE(u32(bytes, at + 6), 0x00CC0020u);
                    QCOMPARE(int(u16(bytes, at + 20)), picture.height()); // destination height
                    QCOMPARE(int(u16(bytes, at + 22)), picture.width());
                    dibPicture = decodeDib(bytes.mid(at + 28, words * 2 - 28));
                }
                // A record under three words could not hold its own size and function, and the
                // walk would stop advancing or misalign.
                QVERIFY(words >= 3);
                at += qsizetype(words) * 2;
            }
            QCOMPARE(at, bytes.size());
            // Exactly four records, in this order; the last one, function 0, closes the file.
            QCOMPARE(functions, (QList<quint16>{0x020B, 0x020C, 0x0F43, 0x0000}));
            // The header's largest-record field must match the biggest size met during the walk.
            QCOMPARE(u32(bytes, h + 12), largest);
            QCOMPARE(dibPicture, picture);
        } else {
            // The first record, type 1, is the header: the signature at 40, the total bytes at 48
            // and the record count 3 at 52.
            QCOMPARE(u32(bytes, 0), 1u);
            QCOMPARE(u32(bytes, 40), 0x464D4520u);
            QCOMPARE(u32(bytes, 48), quint32(bytes.size()));
            QCOMPARE(u32(bytes, 52), 3u);
            // Bounds are inclusive, so they end one unit short of the size; the frame of 21000 by
            // 29700 hundredths of a millimetre is the 210 by 297 mm page.
            QCOMPARE(i32(bytes, 16), picture.width() - 1); // bounds, device units
            QCOMPARE(i32(bytes, 20), picture.height() - 1);
            QCOMPARE(i32(bytes, 32), 21000 - 1); // frame, hundredths of a millimetre
            QCOMPARE(i32(bytes, 36), 29700 - 1);
            QList<quint32> types;
            QImage dibPicture;
            qsizetype at = 0;
            while (at < bytes.size()) {
                const quint32 type = u32(bytes, at), size = u32(bytes, at + 4);
                types << type;
                // Every record size is at least its own 8-byte type and size, and a multiple of
                // four.
                QVERIFY(size >= 8 && size % 4 == 0);
                // In the picture record, offsets are from the record's start; the bits follow the
                // bitmap info and end the record, so one mid() call gives a whole DIB.
                if (type == 81) {
                    QCOMPARE(u32(bytes, at + 64), 0u); // colours given as RGB
                    QCOMPARE(u32(bytes, at + 68), 0x00CC0020u);
                    QCOMPARE(i32(bytes, at + 72), picture.width());
                    QCOMPARE(i32(bytes, at + 76), picture.height());
                    const quint32 offBmi = u32(bytes, at + 48), cbBmi = u32(bytes, at + 52);
                    const quint32 offBits = u32(bytes, at + 56), cbBits = u32(bytes, at + 60);
                    QCOMPARE(offBits, offBmi + cbBmi);
                    QCOMPARE(offBits + cbBits, size);
                    dibPicture = decodeDib(bytes.mid(at + offBmi, cbBmi + cbBits));
                }
                at += size;
            }
            QCOMPARE(at, bytes.size());
            // Three records: the header, the picture record and the closing record.
            QCOMPARE(types, (QList<quint32>{1, 81, 14}));
            QCOMPARE(dibPicture, picture);
        }
    }

    // Either the folder is missing, so the first file already fails, or a folder takes page 2's
    // file name, so page 1 is written before the failure.
    void failedExportsLeaveNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("laterPage"); // only a later page cannot be written
        for (const char *f : {"PDF1", "PDF0", "JPG", "BMP", "WMF", "EMF"})
            QTest::newRow(qPrintable(QStringLiteral("%1, no folder").arg(f))) << QString::fromLatin1(f) << false;
        for (const char *f : {"JPG", "BMP", "WMF", "EMF"})
            QTest::newRow(qPrintable(QStringLiteral("%1, page 2 blocked").arg(f))) << QString::fromLatin1(f) << true;
    }
    void failedExportsLeaveNothing()
    {
        QFETCH(QString, format);
        QFETCH(bool, laterPage);
        BlockReport r;
        Exporter e(r.report);
        QTemporaryDir dir;
        // The "missing" folder is never created.
        QString name = dir.filePath(QStringLiteral("missing/REL"));
        if (laterPage) {
            name = dir.filePath(QStringLiteral("REL"));
            // A folder where page 2's file should go.
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("REL00002.") + format));
        }
        bool ok = true;
        if (format == "PDF1")
            ok = e.exporter.exportToPDF(name, 1);
        else if (format == "PDF0")
            ok = e.exporter.exportToPDF(name, 0);
        else if (format == "JPG")
            ok = e.exporter.exportToJPG(name);
        else if (format == "BMP")
            ok = e.exporter.exportToBMP(name);
        else if (format == "WMF")
            ok = e.exporter.exportToWMF(name);
        else
            ok = e.exporter.exportToEMF(name);
        QVERIFY(!ok);
        // A single failure is reported once, with a non-empty message.
        QCOMPARE(e.errors.size(), 1);
        QVERIFY(!e.errors.first().isEmpty());
        // Only the blocking folder remains; page 1's file must have been removed.
        QCOMPARE(filesIn(dir.path()), laterPage ? QStringList{QStringLiteral("REL00002.") + format} : QStringList());
        QCOMPARE(e.exporter.writtenFiles(), QStringList());
    }

    // With no onError set, the exporter shows its own box; the hook records it and answers OK as a
    // user would.
    void theErrorBoxByDefault()
    {
        QList<zui::MessageRecord> shown;
        const auto previous = zui::setMessageHook([&](const zui::MessageRecord &m) {
            shown << m;
            return int(zui::MbOk);
        });
        BlockReport r;
        TExportQR exporter;
        exporter.setReport(&r.report);
        exporter.resolution = Dpi;
        QTemporaryDir dir;
        QVERIFY(!exporter.exportToBMP(dir.filePath(QStringLiteral("missing/REL"))));
        // The previous hook is restored before the comparisons.
        zui::setMessageHook(previous);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("Error exportando informe"));
        QCOMPARE(shown.first().type, zui::MsgType::Error);
        QCOMPARE(shown.first().buttons, int(zui::MbOk));
        // The error text names the first page's file, the one that could not be written.
        QVERIFY(exporter.errorString().contains(QStringLiteral("REL00001.BMP")));
    }

    // When writing fails the error box stands alone: the "Exportando..."
    // window is gone before it opens, and after it nothing is left on screen.
    void theErrorBoxIsNotCoveredByTheProgressWindow_data()
    {
        // Twelve rows: three disk cases times four formats.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("disk"); // "none": no folder; "full"; "read-only"
        for (const char *disk : {"none", "full", "read-only"})
            for (const char *format : {"PDF1", "PDF0", "JPG", "BMP"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(format, disk))) << QString::fromLatin1(format)
                                                                                 << QString::fromLatin1(disk);
    }
    void theErrorBoxIsNotCoveredByTheProgressWindow()
    {
        QFETCH(QString, format);
        QFETCH(QString, disk);
        QTemporaryDir dir;
        QString name = dir.filePath(QStringLiteral("missing/REL"));
        std::unique_ptr<SmallDisk> small;
        if (disk != "none") {
            // Needs a mountable small disk; where none can be mounted, the row is skipped rather
            // than failed.
            small = std::make_unique<SmallDisk>();
            if (!small->mounted())
                QSKIP(qPrintable(small->why()));
            QVERIFY(disk == "full" ? small->fill() : small->setReadOnly(true));
            name = small->filePath(QStringLiteral("REL"));
        }
        QStringList boxes;
        QList<QStringList> underTheBox;
        const auto previous = zui::setMessageHook([&](const zui::MessageRecord &m) {
            // A real box runs the event loop while it waits for the user:
            // whatever is due to show meanwhile, shows.
            QTest::qWait(20);
            // The windows on screen are recorded at the moment the box would open.
            underTheBox << visibleWindowTitles();
            boxes << m.text;
            return int(zui::MbOk);
        });
        BlockReport r;
        TExportQR exporter;
        exporter.setReport(&r.report);
        exporter.resolution = Dpi;
        // showProgress must default to true, or the progress window would never exist to be
        // checked.
        QVERIFY(exporter.showProgress);
        bool ok = true;
        if (format == "PDF1")
            ok = exporter.exportToPDF(name, 1);
        else if (format == "PDF0")
            ok = exporter.exportToPDF(name, 0);
        else if (format == "JPG")
            ok = exporter.exportToJPG(name);
        else
            ok = exporter.exportToBMP(name);
        zui::setMessageHook(previous);
        QVERIFY(!ok);
        QCOMPARE(boxes, QStringList{QStringLiteral("Error exportando informe")});
        QVERIFY2(!underTheBox.first().contains(QStringLiteral("Exportando...")), qPrintable(underTheBox.first().join(", ")));
        // Lets pending hides and deletions run before the final check that no progress window is
        // left.
        QCoreApplication::processEvents();
        QVERIFY(!visibleWindowTitles().contains(QStringLiteral("Exportando...")));
        QCOMPARE(exporter.writtenFiles(), QStringList());
        // Nothing cut short is left on the disk.
        if (small)
            QCOMPARE(small->files(), QStringList());
    }

    // The progress window shows while a good export writes, page by page.
    void theProgressWindowCountsThePages()
    {
        // Each progress signal runs the event loop so the dialog can paint, then records the
        // visible dialog's title and label.
        BlockReport r;
        TExportQR exporter;
        exporter.setReport(&r.report);
        exporter.resolution = Dpi;
        QStringList seen;
        connect(&exporter, &TExportQR::progress, this, [&](int, int) {
            QCoreApplication::processEvents();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QProgressDialog *>(w); dialog && dialog->isVisible())
                    seen << dialog->windowTitle() + QLatin1Char(' ') + dialog->labelText();
        });
        QTemporaryDir dir;
        QVERIFY(exporter.exportToJPG(dir.filePath(QStringLiteral("REL"))));
        QVERIFY(!seen.isEmpty());
        // The last record names the final page out of three.
        QCOMPARE(seen.last(), QStringLiteral("Exportando... Página... 3 de 3"));
        QCoreApplication::processEvents();
        QVERIFY(!visibleWindowTitles().contains(QStringLiteral("Exportando...")));
    }
};

// QTEST_MAIN creates a QApplication here, which the progress dialog and topLevelWidgets need.
QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
