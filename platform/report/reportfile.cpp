#include "platform/report/reportfile.h"
#include "platform/report/reporterror.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <cmath>
#include <zlib.h>

namespace zrep {

namespace {

// Eight bytes that no text editor or line-ending conversion leaves alone.
const QByteArray Magic("ZQRP\r\n\x1a\n", 8);
constexpr quint16 FormatVersion = 1;
constexpr auto StreamVersion = QDataStream::Qt_6_0;
// A page is never larger than this (mm); anything bigger is damage.
constexpr double LargestPaper = 10000;

quint32 checksum(const QByteArray &bytes)
{
    return quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}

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

    void colour(const QColor &c) { m_s << quint8(c.isValid()) << quint32(c.isValid() ? c.rgba() : 0); }
    void rect(const QRectF &r) { m_s << r.x() << r.y() << r.width() << r.height(); }
    void font(const FontSpec &f)
    {
        m_s << f.family << f.pointSize
            << quint8((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.strikeOut ? 8 : 0));
        colour(f.color);
    }

    void item(const PageItem &item, const QHash<qint64, qint32> &pictures)
    {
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
            m_s << (item.picture.isNull() ? qint32(-1) : pictures.value(item.picture.cacheKey()));
            break;
        }
    }

private:
    QDataStream &m_s;
};

QByteArray encodeBody(const PreparedReport &report)
{
    // A picture printed on many pages (a logo) is kept once.
    QHash<qint64, qint32> pictureIndex;
    QList<QByteArray> pictures;
    for (const ReportPage &page : report.pages)
        for (const PageItem &item : page.items) {
            if (item.kind != ItemKind::Picture || item.picture.isNull() || pictureIndex.contains(item.picture.cacheKey()))
                continue;
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!item.picture.save(&buffer, "PNG"))
                throw ReportError(QStringLiteral("A picture of the report could not be stored."));
            pictureIndex.insert(item.picture.cacheKey(), qint32(pictures.size()));
            pictures.append(png);
        }

    QByteArray body;
    QDataStream s(&body, QIODevice::WriteOnly);
    prepare(s);
    Writer w(s);
    s << report.title << report.paperSize.width() << report.paperSize.height() << quint8(report.orientation);
    s << quint32(pictures.size());
    for (const QByteArray &png : pictures)
        s << png;
    s << quint32(report.pages.size());
    for (const ReportPage &page : report.pages) {
        s << page.paper.width() << page.paper.height() << quint32(page.items.size());
        for (const PageItem &item : page.items)
            w.item(item, pictureIndex);
    }
    return body;
}

// ---- reading ----

class Damaged {};

class Reader {
public:
    explicit Reader(QDataStream &s, qint64 size) : m_s(s), m_size(size) {}

    void check()
    {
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
        if (!std::isfinite(v) || std::fabs(v) > LargestPaper)
            throw Damaged();
        return v;
    }
    // A count can never be larger than the bytes left to hold what it counts.
    quint32 count()
    {
        const quint32 n = get<quint32>();
        if (qint64(n) > m_size - m_s.device()->pos())
            throw Damaged();
        return n;
    }
    QColor colour()
    {
        const quint8 valid = get<quint8>();
        const quint32 rgba = get<quint32>();
        if (valid > 1)
            throw Damaged();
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
        if (style > 15 || f.pointSize <= 0)
            throw Damaged();
        f.bold = style & 1;
        f.italic = style & 2;
        f.underline = style & 4;
        f.strikeOut = style & 8;
        f.color = colour();
        return f;
    }

    PageItem item(const QList<QImage> &pictures)
    {
        PageItem item;
        const quint8 kind = get<quint8>();
        if (kind < quint8(ItemKind::Text) || kind > quint8(ItemKind::Picture))
            throw Damaged();
        item.kind = ItemKind(kind);
        item.box = rect();
        switch (item.kind) {
        case ItemKind::Text:
            item.text = get<QString>();
            item.font = font();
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
            if (index < -1 || index >= pictures.size())
                throw Damaged();
            if (index >= 0)
                item.picture = pictures.at(index);
            break;
        }
        }
        return item;
    }

private:
    QDataStream &m_s;
    qint64 m_size;
};

PreparedReport decodeBody(const QByteArray &body)
{
    QDataStream s(body);
    prepare(s);
    Reader r(s, body.size());
    PreparedReport report;
    report.title = r.get<QString>();
    const double width = r.number(), height = r.number();
    const quint8 orientation = r.get<quint8>();
    if (width <= 0 || height <= 0 || orientation > 1)
        throw Damaged();
    report.paperSize = QSizeF(width, height);
    report.orientation = QPageLayout::Orientation(orientation);

    QList<QImage> pictures;
    for (quint32 n = r.count(); n > 0; --n) {
        const QImage picture = QImage::fromData(r.get<QByteArray>(), "PNG");
        if (picture.isNull())
            throw Damaged();
        pictures.append(picture);
    }
    for (quint32 n = r.count(); n > 0; --n) {
        ReportPage page;
        const double w = r.number(), h = r.number();
        if (w <= 0 || h <= 0)
            throw Damaged();
        page.paper = QSizeF(w, h);
        for (quint32 items = r.count(); items > 0; --items)
            page.items.append(r.item(pictures));
        report.pages.append(page);
    }
    if (!s.atEnd())
        throw Damaged();
    return report;
}

} // namespace

void savePreparedReport(const QString &path, const PreparedReport &report)
{
    const QByteArray body = encodeBody(report);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("The report could not be saved to %1: %2").arg(path, file.errorString()));
    QDataStream s(&file);
    prepare(s);
    s.writeRawData(Magic.constData(), int(Magic.size()));
    s << FormatVersion << body << checksum(body);
    if (s.status() != QDataStream::Ok || !file.commit())
        throw ReportError(QStringLiteral("The report could not be saved to %1: %2").arg(path, file.errorString()));
}

PreparedReport loadPreparedReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The report file %1 could not be opened: %2").arg(path, file.errorString()));
    const QString name = QFileInfo(path).fileName();
    if (file.read(Magic.size()) != Magic)
        throw ReportError(QStringLiteral("%1 is not a prepared report file.").arg(name));

    QDataStream s(&file);
    prepare(s);
    quint16 version = 0;
    s >> version;
    if (s.status() != QDataStream::Ok)
        throw ReportError(QStringLiteral("The report file %1 is damaged.").arg(name));
    if (version > FormatVersion)
        throw ReportError(QStringLiteral("The report file %1 was made by a newer version of the program (format %2).")
                              .arg(name)
                              .arg(version));
    // The body's length prefix is checked against the file before anything
    // that large is allocated.
    quint32 length = 0;
    s >> length;
    if (s.status() != QDataStream::Ok || qint64(length) > file.size() - file.pos())
        throw ReportError(QStringLiteral("The report file %1 is damaged.").arg(name));
    const QByteArray body = file.read(length);
    quint32 sum = 0;
    s >> sum;
    if (body.size() != qsizetype(length) || s.status() != QDataStream::Ok || !file.atEnd() || checksum(body) != sum)
        throw ReportError(QStringLiteral("The report file %1 is damaged.").arg(name));
    try {
        return decodeBody(body);
    } catch (const Damaged &) {
        throw ReportError(QStringLiteral("The report file %1 is damaged.").arg(name));
    }
}

} // namespace zrep
