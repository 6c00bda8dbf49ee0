/*
 * Writes a PDF whose every page is one image, streaming objects to the device as they are made.
 * Objects 1 and 2 (catalogue and page tree) are reserved in the constructor but written by finish,
 * because the tree needs every page's object number. addPage reserves and writes a page's three
 * objects at once. beginObject records each object's byte offset, and finish turns them into the
 * cross-reference table. Every write goes through write, which refuses further output after the
 * first failure and keeps its message, so calls chain with && and the error is read once. finish
 * comes after the last addPage.
 */
#include "platform/report/pdfwriter.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QImageWriter>
#include <algorithm>
#include <climits>
#include <zlib.h>

namespace zrep {

namespace {

// These match the numbers returned by the constructor's first two reserveObject calls.
constexpr int CatalogObject = 1, PagesObject = 2;

QByteArray flate(const QByteArray &data)
{
    // compressBound gives the worst-case size; compress2 replaces size with the actual length,
    // which the resize then trims to. On failure an empty array is returned, which addPage reports
    // as an error.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
                  uLong(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        return QByteArray();
    out.resize(qsizetype(size));
    return out;
}

// Text strings in PDF dictionaries: printable ASCII kept, the rest escaped
// as octal bytes of UTF-16 with its byte order mark.
QByteArray pdfText(const QString &text)
{
    // Starts with the UTF-16 byte order mark FE FF in octal. Each UTF-16 unit becomes two bytes of
    // three octal digits each; for example 'A' (0x0041) becomes \000\101.
    QByteArray out("(\\376\\377");
    for (const QChar c : text) {
        for (const uchar b : {uchar(c.unicode() >> 8), uchar(c.unicode() & 0xff)})
            out += QByteArray("\\") + QByteArray::number(b, 8).rightJustified(3, '0');
    }
    return out + ')';
}

// A page as at most 256 colours without dithering: dithered white paper
// shows speckles, and a page is mostly paper, text and lines. A page of few
// colours keeps them exactly; otherwise a colour cube for the photographs plus
// the page's most frequent other colours (the text's greys and colours), each
// pixel taking its nearest.
QImage indexed256(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    QList<QRgb> palette;
    // At most 256 distinct colours: the palette is exactly those colours and every pixel keeps its
    // own.
    if (counts.size() <= 256) {
        palette = counts.keys();
    } else {
        // A 6×6×6 cube in steps of 51 covers 0 to 255 with 216 entries, leaving 40 slots.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    palette << qRgb(r * 51, g * 51, b * 51);
        QList<std::pair<int, QRgb>> frequent;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (!palette.contains(it.key()))
                frequent.append({it.value(), it.key()});
        const qsizetype room = 256 - palette.size();
        // Only the 'room' most frequent colours need ordering; the rest stay unsorted.
        std::partial_sort(frequent.begin(), frequent.begin() + qMin(room, frequent.size()), frequent.end(),
                          [](const auto &a, const auto &b) { return a.first > b.first; });
        for (qsizetype i = 0; i < qMin(room, frequent.size()); ++i)
            palette << frequent[i].second;
    }
    QHash<QRgb, uchar> nearest;
    for (const QRgb colour : counts.keys()) {
        int best = 0, bestDistance = INT_MAX;
        // The search stops at an exact match, distance zero.
        for (int i = 0; i < palette.size() && bestDistance > 0; ++i) {
            const int dr = qRed(colour) - qRed(palette[i]), dg = qGreen(colour) - qGreen(palette[i]),
                      db = qBlue(colour) - qBlue(palette[i]);
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        // The palette never exceeds 256 entries (216 + 40 at most), so the index fits a byte.
        nearest.insert(colour, uchar(best));
    }
    QImage out(image.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            dst[x] = nearest.value(line[x] | 0xff000000u);
    }
    return out;
}

QByteArray num(double v)
{
    return QByteArray::number(v, 'f', 2);
}

} // namespace

PdfPictureWriter::PdfPictureWriter(QIODevice *device, PdfPicture kind, int jpegQuality)
    : m_device(device), m_kind(kind), m_quality(jpegQuality)
{
    reserveObject(); // catalogue
    reserveObject(); // page tree
    // The second line's high bytes tell transfer programs the file is binary.
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

int PdfPictureWriter::reserveObject()
{
    m_offsets.append(-1);
    // Returns the list's size after appending, so object numbers start at 1 and are the list index
    // plus one.
    return int(m_offsets.size());
}

bool PdfPictureWriter::beginObject(int number)
{
    // The number must have been reserved; its entry is -1 until this point.
    m_offsets[number - 1] = m_device->pos();
    return write(QByteArray::number(number) + " 0 obj\n");
}

bool PdfPictureWriter::write(const QByteArray &bytes)
{
    if (!m_error.isEmpty())
        return false;
    // A short write counts as a failure, as does an error.
    if (m_device->write(bytes) != bytes.size()) {
        m_error = m_device->errorString();
        return false;
    }
    return true;
}

bool PdfPictureWriter::writeStream(int number, const QByteArray &dictionary, const QByteArray &data)
{
    // Length counts only the data bytes, not the newline before endstream.
    return beginObject(number) && write("<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n")
           && write(data) && write("\nendstream\nendobj\n");
}

bool PdfPictureWriter::addPage(const QImage &picture, bool landscape)
{
    if (picture.isNull()) {
        m_error = QStringLiteral("A page has no picture.");
        return false;
    }
    const int w = picture.width(), h = picture.height();
    QByteArray dictionary = "/Type /XObject /Subtype /Image /Width " + QByteArray::number(w) + " /Height "
                            + QByteArray::number(h) + " /BitsPerComponent 8";
    QByteArray data;
    if (m_kind == PdfPicture::Jpeg) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(m_quality);
        if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) {
            m_error = writer.errorString();
            return false;
        }
        dictionary += " /ColorSpace /DeviceRGB /Filter /DCTDecode";
    } else {
        const QImage indexed = indexed256(picture);
        QByteArray palette;
        for (const QRgb c : indexed.colorTable())
            palette += QByteArray::number(qRed(c) << 16 | qGreen(c) << 8 | qBlue(c), 16).rightJustified(6, '0');
        QByteArray rows;
        rows.reserve(qsizetype(w) * h);
        // Whole rows of w bytes are copied one by one so that any padding at the end of a scanline
        // is left out.
        for (int y = 0; y < h; ++y)
            rows.append(reinterpret_cast<const char *>(indexed.constScanLine(y)), w);
        data = flate(rows);
        if (data.isEmpty()) {
            m_error = QStringLiteral("A page could not be compressed.");
            return false;
        }
        // The highest palette index, colorCount - 1, is given, not the count.
        dictionary += " /ColorSpace [/Indexed /DeviceRGB " + QByteArray::number(indexed.colorCount() - 1) + " <"
                      + palette + ">] /Filter /FlateDecode";
    }

    // The picture is as large as the sheet allows, in its own proportions, centred.
    const double sheetW = landscape ? 792 : 612, sheetH = landscape ? 612 : 792;
    // Example: a 2200×1700 picture on a portrait sheet gives min(612/2200, 792/1700) ≈ 0.278,
    // shown as 612×473 and moved up by (792 - 473) / 2 ≈ 159.5 to centre it.
    const double scale = qMin(sheetW / w, sheetH / h);
    const double shownW = w * scale, shownH = h * scale;
    // The cm matrix maps the image's unit square to the shown size at the centring offset.
    const QByteArray content = "q " + num(shownW) + " 0 0 " + num(shownH) + " " + num((sheetW - shownW) / 2) + " "
                               + num((sheetH - shownH) / 2) + " cm /Im0 Do Q\n";

    const int page = reserveObject(), contents = reserveObject(), image = reserveObject();
    m_pages.append(page);
    // The page object refers to the contents and image numbers reserved just above, then both
    // streams follow it.
    return beginObject(page)
           && write("<< /Type /Page /Parent " + QByteArray::number(PagesObject) + " 0 R /MediaBox [0 0 "
                    + QByteArray::number(int(sheetW)) + " " + QByteArray::number(int(sheetH))
                    + "] /Resources << /XObject << /Im0 " + QByteArray::number(image)
                    + " 0 R >> /ProcSet [/PDF /ImageC /ImageI] >> /Contents " + QByteArray::number(contents)
                    + " 0 R >>\nendobj\n")
           && writeStream(contents, QByteArray(), content) && writeStream(image, dictionary, data);
}

bool PdfPictureWriter::finish(const QString &title)
{
    QByteArray kids;
    for (int page : m_pages)
        kids += QByteArray::number(page) + " 0 R ";
    // Reserved after all pages, so the info dictionary has the highest object number.
    const int info = reserveObject();
    const QByteArray when = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    // The write order does not have to match the object numbers, since the table records each
    // object's offset.
    bool ok = beginObject(PagesObject)
              && write("<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " + QByteArray::number(m_pages.size())
                       + " >>\nendobj\n")
              && beginObject(CatalogObject)
              && write("<< /Type /Catalog /Pages " + QByteArray::number(PagesObject) + " 0 R >>\nendobj\n")
              && beginObject(info)
              && write("<< " + (title.isEmpty() ? QByteArray() : "/Title " + pdfText(title) + " ")
                       + "/Producer (Zelmora) /CreationDate (D:" + when + ") >>\nendobj\n");
    if (!ok)
        return false;
    const qint64 xref = m_device->pos();
    // Entry 0 is the head of the free list; the table's size counts it plus every reserved object.
    QByteArray table = "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qint64 offset : m_offsets)
        table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root "
             + QByteArray::number(CatalogObject) + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n"
             + QByteArray::number(xref) + "\n%%EOF\n";
    return write(table);
}

} // namespace zrep
