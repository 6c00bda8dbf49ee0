/*
 * Saves and loads prepared reports as one binary file: eight raw magic bytes, a format version, a
 * length-prefixed body and a CRC-32 of that body. encodeBody first checks the report against the
 * same limits the reader enforces. It stores each distinct picture once as PNG and writes the
 * pages through Writer. decodeBody reverses this through Reader, which turns any short read or
 * out-of-range number into Damaged, while a breached limit throws Refused. Both exceptions stay
 * inside this file, and the two public functions turn them into a ReportError with a Portuguese
 * text.
 */
#include "platform/report/reportfile.h"
#include "platform/report/reporterror.h"
#include "platform/report/writerefusal.h"
#include "platform/wholefile.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLocale>
#include <QSaveFile>
#include <cmath>
#include <zlib.h>

namespace zrep {

namespace {

// Eight bytes that no text editor or line-ending conversion leaves alone.
const QByteArray Magic("ZQRP\r\n\x1a\n", 8);
// Written after the magic; loadPreparedReport refuses a file whose version is higher than this and
// reads any equal or lower one.
constexpr quint16 FormatVersion = 1;
// Fixes how QDataStream lays out Qt types such as QString and QByteArray, so the writer and the
// reader agree whatever Qt version runs them.
constexpr auto StreamVersion = QDataStream::Qt_6_0;

// What a file may ask of the desk. Reports the desk makes stay far inside
// these; a file beyond them was not made by a desk and is refused before it
// can take the memory or freeze the painter.
// A side of the largest sheet the desk prints on (A2 is 420 x 594 mm), mm.
constexpr double LargestPaper = 600;
// Items stand on their page or at most one page's width or height beyond it.
constexpr double ItemSlack = 1; // in pages
// Compared with the absolute pen width, so a negative width is bounded too.
constexpr double ThickestPen = 10;   // mm
constexpr double LargestFont = 1000; // points
// Both limits count per page; the characters are summed over Text items only.
constexpr qsizetype MostItemsOnAPage = 20000;
constexpr qsizetype MostCharactersOnAPage = 200000;
// The area all items of a page cover (boxes, fills, strokes), in pages.
constexpr double MostInkOnAPage = 50;
// A picture is decoded whole: this bounds the memory one takes (4 bytes a
// pixel), and the pictures of a file together.
constexpr qint64 MostPixelsInAPicture = 16'000'000;
// A running sum over distinct pictures: when saving, over the stored pictures after any scaling;
// when loading, over the pictures the pages actually draw.
constexpr qint64 MostPixelsInAReport = 64'000'000;
// Any number in a file beyond this is damage, not a measure.
constexpr double LargestNumber = 1e6;

// A file (or a report about to be saved) asks for more than the desk gives.
class Refused {
public:
    // The reason is a Portuguese phrase with no final period; the public functions wrap it in a
    // sentence and add the period.
    explicit Refused(QString reason) : reason(std::move(reason)) {}
    QString reason;
};

// A number as people here write it: "10.000", "0,35".
QString shown(double v)
{
    // Always Brazilian Portuguese, whatever the system locale, with at most 6 significant digits:
    // 0.35 shows as "0,35" and 20000 as "20.000".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'g', 6);
}

// Ink an item asks the painter for, mm².
double inkOf(const PageItem &item)
{
    const QRectF box = item.box.normalized();
    const double area = box.width() * box.height();
    // A negative pen width counts as no ink.
    const double pen = qMax(item.penWidth, 0.0);
    switch (item.kind) {
    // A line's ink is its diagonal times the pen: a 30 x 40 mm box with a 0.5 mm pen gives 50 *
    // 0.5 = 25 mm².
    case ItemKind::Line: return std::hypot(item.box.width(), item.box.height()) * pen;
    // The fill counts only when the colour is valid, plus the perimeter times the pen: a filled 10
    // x 20 mm box with a 1 mm pen gives 200 + 60 = 260 mm².
    case ItemKind::Rectangle: return (item.fill.isValid() ? area : 0) + 2 * (box.width() + box.height()) * pen;
    case ItemKind::Text:
    case ItemKind::CheckBox:
    case ItemKind::Picture: return area;
    }
    // Reached only for a kind value outside the listed cases.
    return area;
}

// Page n (from 1) within what the desk draws; throws Refused.
void checkPage(const ReportPage &page, qsizetype n)
{
    const QSizeF paper = page.paper;
    // Written negated so that a NaN size, for which every comparison is false, is refused too.
    if (!(paper.width() > 0 && paper.height() > 0))
        throw Refused(QStringLiteral("a página %1 não tem tamanho").arg(n));
    if (paper.width() > LargestPaper || paper.height() > LargestPaper)
        throw Refused(QStringLiteral("a página %1 mede %2 x %3 mm, maior que qualquer folha (até %4 mm)")
                          .arg(n)
                          .arg(shown(paper.width()), shown(paper.height()), shown(LargestPaper)));
    if (page.items.size() > MostItemsOnAPage)
        throw Refused(QStringLiteral("a página %1 tem mais de %2 itens").arg(n).arg(shown(MostItemsOnAPage)));
    // The page grown by ItemSlack pages on every side: for A4 (210 x 297), x may run from -210 to
    // 420 and y from -297 to 594.
    const QRectF reach(-ItemSlack * paper.width(), -ItemSlack * paper.height(), (1 + 2 * ItemSlack) * paper.width(),
                       (1 + 2 * ItemSlack) * paper.height());
    qsizetype characters = 0;
    double ink = 0;
    for (const PageItem &item : page.items) {
        // Normalised so that a box with a negative width or height is checked on its real edges.
        const QRectF box = item.box.normalized();
        if (box.left() < reach.left() || box.top() < reach.top() || box.right() > reach.right()
            || box.bottom() > reach.bottom())
            throw Refused(QStringLiteral("a página %1 tem um item muito fora da folha").arg(n));
        if (std::fabs(item.penWidth) > ThickestPen)
            throw Refused(QStringLiteral("a página %1 tem um traço de %2 mm (até %3 mm)")
                              .arg(n)
                              .arg(shown(item.penWidth), shown(ThickestPen)));
        if (item.kind == ItemKind::Text) {
            if (item.font.pointSize > LargestFont)
                throw Refused(QStringLiteral("a página %1 tem uma letra de %2 pontos (até %3)")
                                  .arg(n)
                                  .arg(shown(item.font.pointSize), shown(LargestFont)));
            // Counts UTF-16 code units of the text.
            characters += item.text.size();
        }
        ink += inkOf(item);
    }
    if (characters > MostCharactersOnAPage)
        throw Refused(QStringLiteral("a página %1 tem mais de %2 caracteres").arg(n).arg(shown(MostCharactersOnAPage)));
    // For A4 this allows 50 * 210 * 297 = 3,118,500 mm² of ink.
    if (ink > MostInkOnAPage * paper.width() * paper.height())
        throw Refused(QStringLiteral("a página %1 pede tinta para mais de %2 folhas inteiras").arg(n).arg(shown(MostInkOnAPage)));
}

QString pixelsText(qint64 pixels)
{
    // Integer division, so 16,000,000 reads "16 milhões de pontos".
    return QStringLiteral("%1 milhões de pontos").arg(pixels / 1'000'000);
}

void checkPicture(const QSize &size)
{
    // Widened to 64 bits before multiplying, so two int sides cannot overflow int.
    if (qint64(size.width()) * size.height() > MostPixelsInAPicture)
        throw Refused(QStringLiteral("uma figura de %1 x %2 pontos é maior que o limite de %3")
                          .arg(shown(size.width()), shown(size.height()), pixelsText(MostPixelsInAPicture)));
}

void checkPictureTotal(qint64 pixels)
{
    if (pixels > MostPixelsInAReport)
        throw Refused(QStringLiteral("as figuras somam mais que o limite de %1").arg(pixelsText(MostPixelsInAReport)));
}

quint32 checksum(const QByteArray &bytes)
{
    // zlib's CRC-32 from its initial value; it covers only the body, not the magic, version or
    // length.
    return quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

// Called on both the body stream and the file stream; the writer and the reader must set the same
// version, byte order and precision, or numbers read back differently.
void prepare(QDataStream &s)
{
    s.setVersion(StreamVersion);
    s.setByteOrder(QDataStream::BigEndian);
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// ---- writing ----

class Writer {
public:
    explicit Writer(QDataStream &s) : m_s(s) {}

    // Always a flag byte and four bytes of RGBA, zero when invalid, so the reader tells an invalid
    // colour apart from transparent black.
    void colour(const QColor &c) { m_s << quint8(c.isValid()) << quint32(c.isValid() ? c.rgba() : 0); }
    void rect(const QRectF &r) { m_s << r.x() << r.y() << r.width() << r.height(); }
    void font(const FontSpec &f)
    {
        // Style bits: bold 1, italic 2, underline 4, strike-out 8, so bold italic is 3; the reader
        // refuses anything over 15.
        m_s << f.family << f.pointSize
            << quint8((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.strikeOut ? 8 : 0));
        colour(f.color);
    }

    void item(const PageItem &item, const QHash<qint64, qint32> &pictures)
    {
        // Kind byte, box, then fields that depend on the kind; this order must match Reader::item
        // field for field.
        m_s << quint8(item.kind);
        rect(item.box);
        switch (item.kind) {
        case ItemKind::Text:
            m_s << item.text;
            font(item.font);
            m_s << quint32(item.alignment) << item.wordWrap;
            colour(item.fill);
            break;
        case ItemKind::Line:
            m_s << item.penWidth;
            colour(item.penColor);
            break;
        case ItemKind::Rectangle:
            m_s << item.penWidth;
            colour(item.penColor);
            colour(item.fill);
            break;
        case ItemKind::CheckBox:
            m_s << item.penWidth;
            colour(item.penColor);
            m_s << item.checked;
            break;
        case ItemKind::Picture:
            // -1 marks an item without a picture; otherwise the position that encodeBody gave this
            // image's cacheKey in the stored pictures.
            m_s << (item.picture.isNull() ? qint32(-1) : pictures.value(item.picture.cacheKey()));
            break;
        }
    }

private:
    QDataStream &m_s;
};

QByteArray encodeBody(const PreparedReport &report)
{
    // What the reader would refuse is not written.
    if (report.paperSize.width() > LargestPaper || report.paperSize.height() > LargestPaper)
        throw Refused(QStringLiteral("o papel mede %1 x %2 mm, maior que qualquer folha (até %3 mm)")
                          .arg(shown(report.paperSize.width()), shown(report.paperSize.height()), shown(LargestPaper)));
    // Every page is checked before any picture is encoded; page numbers in messages count from 1.
    for (qsizetype n = 0; n < report.pages.size(); ++n)
        checkPage(report.pages.at(n), n + 1);
    // A picture printed on many pages (a logo) is kept once.
    QHash<qint64, qint32> pictureIndex;
    // PNG bytes in order of first use; an entry's position is the index that pictureIndex maps its
    // cacheKey to.
    QList<QByteArray> pictures;
    qint64 pixels = 0;
    for (const ReportPage &page : report.pages)
        for (const PageItem &item : page.items) {
            // Keyed by the original image's cacheKey, not by the scaled copy's, so later items
            // that draw the same image find it.
            if (item.kind != ItemKind::Picture || item.picture.isNull() || pictureIndex.contains(item.picture.cacheKey()))
                continue;
            // A photograph of more pixels than a file may hold loses only
            // detail no sheet shows.
            QImage picture = item.picture;
            const double area = double(picture.width()) * picture.height();
            if (area > MostPixelsInAPicture) {
                // Scales both sides by the same factor: 8000 x 4000 is 32 million pixels, k =
                // sqrt(0.5) ≈ 0.707, giving 5656 x 2828 ≈ 15.99 million.
                const double k = std::sqrt(MostPixelsInAPicture / area);
                // Truncation keeps the result at or below the limit, and qMax keeps each side at
                // least 1 pixel.
                picture = picture.scaled(qMax(1, int(picture.width() * k)), qMax(1, int(picture.height() * k)),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            }
            // The total counts stored sizes after scaling; past 64 million, checkPictureTotal
            // throws Refused before more PNGs are made.
            pixels += qint64(picture.width()) * picture.height();
            checkPictureTotal(pixels);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // A ReportError, not a Refused, so it passes through savePreparedReport's catch
            // unchanged.
            if (!picture.save(&buffer, "PNG"))
                throw ReportError(QStringLiteral("A picture of the report could not be stored."));
            pictureIndex.insert(item.picture.cacheKey(), qint32(pictures.size()));
            pictures.append(png);
        }

    QByteArray body;
    QDataStream s(&body, QIODevice::WriteOnly);
    prepare(s);
    Writer w(s);
    // Report header: title, paper width and height as doubles, and the orientation as a byte;
    // decodeBody reads the same order.
    s << report.title << report.paperSize.width() << report.paperSize.height() << quint8(report.orientation);
    // Pictures come before pages, so the reader knows how many exist when it checks each item's
    // index.
    s << quint32(pictures.size());
    for (const QByteArray &png : pictures)
        s << png;
    s << quint32(report.pages.size());
    for (const ReportPage &page : report.pages) {
        // Each page carries its own paper size and item count before its items.
        s << page.paper.width() << page.paper.height() << quint32(page.items.size());
        for (const PageItem &item : page.items)
            w.item(item, pictureIndex);
    }
    return body;
}

// ---- reading ----

class Damaged {};

// Reads the body through a QDataStream; m_size is the body's length and bounds every count.
class Reader {
public:
    explicit Reader(QDataStream &s, qint64 size) : m_s(s), m_size(size) {}

    void check()
    {
        // On truncated data QDataStream sets a non-Ok status instead of failing, so every read is
        // followed by this check.
        if (m_s.status() != QDataStream::Ok)
            throw Damaged();
    }
    template <typename T> T get()
    {
        T v{};
        m_s >> v;
        check();
        return v;
    }
    double number()
    {
        const double v = get<double>();
        // Refuses NaN, infinities and any magnitude over LargestNumber.
        if (!std::isfinite(v) || std::fabs(v) > LargestNumber)
            throw Damaged();
        return v;
    }
    // A count can never be larger than the bytes left to hold what it counts.
    quint32 count()
    {
        const quint32 n = get<quint32>();
        // Each counted element takes at least one byte: in a 100-byte body at position 90, a count
        // of 20 exceeds the 10 bytes left and is Damaged, before any loop or reserve runs.
        if (qint64(n) > m_size - m_s.device()->pos())
            throw Damaged();
        return n;
    }
    QColor colour()
    {
        // Both fields are read before the flag is checked, so the stream stays in step with
        // Writer::colour.
        const quint8 valid = get<quint8>();
        const quint32 rgba = get<quint32>();
        if (valid > 1)
            throw Damaged();
        // Flag 0 gives an invalid QColor and ignores the stored RGBA.
        return valid ? QColor::fromRgba(rgba) : QColor();
    }
    QRectF rect()
    {
        const double x = number(), y = number(), w = number(), h = number();
        return QRectF(x, y, w, h);
    }
    FontSpec font()
    {
        FontSpec f;
        f.family = get<QString>();
        f.pointSize = number();
        const quint8 style = get<quint8>();
        // A zero or negative size, or bits beyond the four style flags, mark the file damaged.
        if (style > 15 || f.pointSize <= 0)
            throw Damaged();
        f.bold = style & 1;
        f.italic = style & 2;
        f.underline = style & 4;
        f.strikeOut = style & 8;
        f.color = colour();
        return f;
    }

    // A picture item's index into the file's pictures comes back in
    // `picture`; -1 for none.
    PageItem item(qsizetype pictureCount, qint32 *picture)
    {
        *picture = -1;
        PageItem item;
        const quint8 kind = get<quint8>();
        // Accepts underlying values from Text through Picture inclusive.
        if (kind < quint8(ItemKind::Text) || kind > quint8(ItemKind::Picture))
            throw Damaged();
        item.kind = ItemKind(kind);
        item.box = rect();
        switch (item.kind) {
        case ItemKind::Text:
            item.text = get<QString>();
            item.font = font();
            // Only the horizontal and vertical alignment bits are kept; other bits are dropped,
            // not refused.
            item.alignment = Qt::Alignment(int(get<quint32>() & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)));
            item.wordWrap = get<bool>();
            item.fill = colour();
            break;
        case ItemKind::Line:
            item.penWidth = number();
            item.penColor = colour();
            break;
        case ItemKind::Rectangle:
            item.penWidth = number();
            item.penColor = colour();
            item.fill = colour();
            break;
        case ItemKind::CheckBox:
            item.penWidth = number();
            item.penColor = colour();
            item.checked = get<bool>();
            break;
        case ItemKind::Picture: {
            const qint32 index = get<qint32>();
            // The index must be -1 or inside the file's picture list; the item's image stays null
            // here and decodeBody fills it in later.
            if (index < -1 || index >= pictureCount)
                throw Damaged();
            *picture = index;
            break;
        }
        }
        return item;
    }

private:
    QDataStream &m_s;
    qint64 m_size;
};

// A picture of the file is a PNG and nothing else: no other format is
// guessed from its bytes.
class PngReader {
public:
    // m_buffer is declared before m_reader, so it exists when the reader is handed its address;
    // its data is set afterwards.
    explicit PngReader(const QByteArray &png) : m_reader(&m_buffer, "PNG")
    {
        m_buffer.setData(png);
        m_buffer.open(QIODevice::ReadOnly);
        // With detection off, only the PNG decoder named in the constructor is tried.
        m_reader.setAutoDetectImageFormat(false);
    }
    // Lets a temporary be used as PngReader(png)->size().
    QImageReader *operator->() { return &m_reader; }

private:
    QBuffer m_buffer;
    QImageReader m_reader;
};

// A picture's size is read from its header, and only then, within bounds, is
// it decoded.
QSize pictureSize(const QByteArray &png)
{
    // size() reads only the PNG header, without decoding pixels.
    const QSize size = PngReader(png)->size();
    if (!size.isValid() || size.isEmpty())
        throw Damaged();
    return size;
}

QImage decodePicture(const QByteArray &png, const QSize &declared)
{
    const QImage picture = PngReader(png)->read();
    // The decoded image must match the header's size, so a picture cannot decode larger than the
    // limits already checked.
    if (picture.isNull() || picture.size() != declared)
        throw Damaged();
    return picture;
}

PreparedReport decodeBody(const QByteArray &body)
{
    QDataStream s(body);
    prepare(s);
    Reader r(s, body.size());
    PreparedReport report;
    report.title = r.get<QString>();
    // Zero or negative paper, or an orientation byte above 1, is damage; a size over LargestPaper
    // is a Refused with its measures.
    const double width = r.number(), height = r.number();
    const quint8 orientation = r.get<quint8>();
    if (width <= 0 || height <= 0 || orientation > 1)
        throw Damaged();
    if (width > LargestPaper || height > LargestPaper)
        throw Refused(QStringLiteral("o papel mede %1 x %2 mm, maior que qualquer folha (até %3 mm)")
                          .arg(shown(width), shown(height), shown(LargestPaper)));
    report.paperSize = QSizeF(width, height);
    report.orientation = QPageLayout::Orientation(orientation);

    // Pictures stay coded until the pages tell which of them are drawn.
    QList<QByteArray> pictures;
    // count() bounds the picture count by the bytes left before the loop allocates anything.
    for (quint32 n = r.count(); n > 0; --n)
        pictures.append(r.get<QByteArray>());
    // Which item of which page draws which picture, gathered so that pictures are sized and
    // decoded only after every page has passed checkPage.
    struct Use {
        qsizetype page, item;
        qint32 picture;
    };
    QList<Use> uses;
    const quint32 pageCount = r.count();
    for (quint32 p = 0; p < pageCount; ++p) {
        ReportPage page;
        const double w = r.number(), h = r.number();
        if (w <= 0 || h <= 0)
            throw Damaged();
        page.paper = QSizeF(w, h);
        const quint32 items = r.count();
        // Refused before reserve can allocate for that many items.
        if (items > MostItemsOnAPage)
            throw Refused(QStringLiteral("a página %1 tem mais de %2 itens").arg(p + 1).arg(shown(MostItemsOnAPage)));
        page.items.reserve(items);
        for (quint32 i = 0; i < items; ++i) {
            qint32 picture = -1;
            page.items.append(r.item(pictures.size(), &picture));
            if (picture >= 0)
                uses.append({qsizetype(p), qsizetype(i), picture});
        }
        // The same limits encodeBody applied when the file was saved.
        checkPage(page, p + 1);
        report.pages.append(page);
    }
    // Bytes left after the last page make the body damaged.
    if (!s.atEnd())
        throw Damaged();

    // Every size is known and within bounds before the first picture is decoded.
    QHash<qint32, QSize> sizes;
    qint64 pixels = 0;
    for (const Use &use : std::as_const(uses)) {
        // Each picture is sized once however many items draw it; pictures no item draws are never
        // read.
        if (sizes.contains(use.picture))
            continue;
        const QSize size = pictureSize(pictures.at(use.picture));
        checkPicture(size);
        pixels += qint64(size.width()) * size.height();
        checkPictureTotal(pixels);
        sizes.insert(use.picture, size);
    }
    QHash<qint32, QImage> decoded;
    for (const Use &use : std::as_const(uses)) {
        // Each drawn picture is decoded once, and every item that uses it gets that same QImage.
        auto at = decoded.find(use.picture);
        if (at == decoded.end())
            at = decoded.insert(use.picture, decodePicture(pictures.at(use.picture), sizes.value(use.picture)));
        report.pages[use.page].items[use.item].picture = at.value();
    }
    return report;
}

} // namespace

void savePreparedReport(const QString &path, const PreparedReport &report)
{
    QByteArray body;
    try {
        // A Refused from the checks becomes a sentence-long ReportError; a ReportError from
        // encodeBody passes through as it is.
        body = encodeBody(report);
    } catch (const Refused &refused) {
        throw ReportError(QStringLiteral("O relatório não pode ser salvo: %1.").arg(refused.reason));
    }
    // QSaveFile leaves the file at path untouched until it is committed.
    QSaveFile file(path);
    // Every disk failure below gives the same message: the native path plus the reason
    // writeRefusalReason finds.
    const auto refused = [&path](const zplatform::WriteFault &fault) {
        return ReportError(QStringLiteral("Não foi possível salvar o relatório em \"%1\".\n%2")
                               .arg(QDir::toNativeSeparators(path), writeRefusalReason(path, fault.error, fault.text)));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw refused({file.error(), file.errorString()});
    QDataStream s(&file);
    prepare(s);
    // Written raw, without a length prefix, so the loader can compare the first bytes directly.
    s.writeRawData(Magic.constData(), int(Magic.size()));
    // Streaming the body as a QByteArray puts a quint32 length before its bytes; the checksum
    // follows.
    s << FormatVersion << body << checksum(body);
    if (s.status() != QDataStream::Ok)
        throw refused({file.error(), file.errorString()});
    // A commit failure reports the fault that commitWhole fills in.
    if (zplatform::WriteFault fault; !zplatform::commitWhole(file, &fault))
        throw refused(fault);
}

PreparedReport loadPreparedReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Não foi possível abrir o arquivo de relatório %1: %2").arg(path, file.errorString()));
    const QString name = QFileInfo(path).fileName();
    const QString damaged = QStringLiteral("O arquivo de relatório %1 está danificado.").arg(name);
    // A file that is shorter than the magic or starts otherwise is not ours.
    if (file.read(Magic.size()) != Magic)
        throw ReportError(QStringLiteral("%1 não é um arquivo de relatório salvo por este programa.").arg(name));

    QDataStream s(&file);
    prepare(s);
    quint16 version = 0;
    s >> version;
    if (s.status() != QDataStream::Ok)
        throw ReportError(damaged);
    // Only a newer format is refused here; equal or older versions go on.
    if (version > FormatVersion)
        throw ReportError(QStringLiteral("O arquivo de relatório %1 foi feito por uma versão mais nova do programa (formato %2).")
                              .arg(name)
                              .arg(version));
    // The body's length prefix is checked against the file before anything
    // that large is allocated.
    quint32 length = 0;
    s >> length;
    // The length must fit in the bytes left: in a 1000-byte file with 14 bytes read, at most 986
    // are accepted, before file.read allocates.
    if (s.status() != QDataStream::Ok || qint64(length) > file.size() - file.pos())
        throw ReportError(damaged);
    // Read straight from the file, which yields the same bytes QDataStream would after the length
    // it already read.
    const QByteArray body = file.read(length);
    quint32 sum = 0;
    s >> sum;
    // Exactly the declared bytes, then the checksum, then the end of the file; trailing bytes also
    // count as damage.
    if (body.size() != qsizetype(length) || s.status() != QDataStream::Ok || !file.atEnd() || checksum(body) != sum)
        throw ReportError(damaged);
    try {
        // Damaged gives the general damaged text; Refused names the limit that was exceeded.
        return decodeBody(body);
    } catch (const Damaged &) {
        throw ReportError(damaged);
    } catch (const Refused &refused) {
        throw ReportError(QStringLiteral("O arquivo de relatório %1 foi recusado: %2.").arg(name, refused.reason));
    }
}

} // namespace zrep
