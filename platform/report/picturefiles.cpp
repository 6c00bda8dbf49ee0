#include "platform/report/picturefiles.h"

#include <QtEndian>

namespace zrep {

namespace {

constexpr quint32 SrcCopy = 0x00CC0020;

// Little-endian fields appended one after the other.
class Bytes {
public:
    QByteArray data;

    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
    }
    void i16(qint16 v) { u16(quint16(v)); }
    void i32(qint32 v) { u32(quint32(v)); }
    void rect(qint32 l, qint32 t, qint32 r, qint32 b)
    {
        i32(l);
        i32(t);
        i32(r);
        i32(b);
    }
    void bytes(const QByteArray &b) { data.append(b); }
};

int rowBytes(int width, int bits)
{
    return ((width * bits + 31) / 32) * 4;
}

// BITMAPINFOHEADER followed by the rows, bottom row first, as BGR(A).
QByteArray packedDib(const QImage &source, int bits)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const int stride = rowBytes(w, bits);
    const int dpm = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 3780;
    Bytes out;
    out.u32(40);
    out.i32(w);
    out.i32(h);
    out.u16(1);
    out.u16(quint16(bits));
    out.u32(0); // BI_RGB
    out.u32(quint32(stride * h));
    out.i32(dpm);
    out.i32(image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : dpm);
    out.u32(0);
    out.u32(0);
    QByteArray rows(qsizetype(stride) * h, '\0');
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(h - 1 - y));
        uchar *dst = reinterpret_cast<uchar *>(rows.data()) + qsizetype(stride) * y;
        for (int x = 0; x < w; ++x) {
            *dst++ = uchar(qBlue(line[x]));
            *dst++ = uchar(qGreen(line[x]));
            *dst++ = uchar(qRed(line[x]));
            if (bits == 32)
                *dst++ = 0; // reserved
        }
    }
    out.bytes(rows);
    return out.data;
}

// Old metafile readers know 24-bit bitmaps best; the picture is the same.
constexpr int MetafileBits = 24;

} // namespace

QByteArray bmpFile(const QImage &image)
{
    const QByteArray dib = packedDib(image, 32);
    Bytes out;
    out.u8('B');
    out.u8('M');
    out.u32(quint32(14 + dib.size()));
    out.u16(0);
    out.u16(0);
    out.u32(14 + 40);
    out.bytes(dib);
    return out.data;
}

QByteArray wmfFile(const QImage &image, const QSizeF &paperMm)
{
    const QByteArray dib = packedDib(image, MetafileBits);
    const qint16 w = qint16(image.width()), h = qint16(image.height());
    // Logical units are the picture's pixels; "inch" says how many make an inch.
    const quint16 unitsPerInch = quint16(qBound(1, qRound(image.width() / (paperMm.width() / 25.4)), 1440));

    Bytes place;
    place.u32(0x9AC6CDD7);
    place.u16(0);
    place.i16(0);
    place.i16(0);
    place.i16(w);
    place.i16(h);
    place.u16(unitsPerInch);
    place.u32(0);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= qFromLittleEndian<quint16>(place.data.constData() + i);
    place.u16(sum);

    Bytes records;
    auto record = [&](quint16 function, const QByteArray &params) -> quint32 {
        const quint32 words = 3 + quint32(params.size() / 2);
        records.u32(words);
        records.u16(function);
        records.bytes(params);
        return words;
    };
    quint32 largest = 0;
    Bytes origin;
    origin.i16(0); // y
    origin.i16(0); // x
    largest = qMax(largest, record(0x020B, origin.data)); // META_SETWINDOWORG
    Bytes extent;
    extent.i16(h);
    extent.i16(w);
    largest = qMax(largest, record(0x020C, extent.data)); // META_SETWINDOWEXT
    Bytes stretch;
    stretch.u32(SrcCopy);
    stretch.u16(0); // DIB_RGB_COLORS
    stretch.i16(h); // source height, width, y, x
    stretch.i16(w);
    stretch.i16(0);
    stretch.i16(0);
    stretch.i16(h); // destination height, width, y, x
    stretch.i16(w);
    stretch.i16(0);
    stretch.i16(0);
    stretch.bytes(dib);
    if (stretch.data.size() % 2)
        stretch.u8(0);
    largest = qMax(largest, record(0x0F43, stretch.data)); // META_STRETCHDIB
    largest = qMax(largest, record(0x0000, QByteArray())); // META_EOF

    Bytes header;
    header.u16(1);      // in a file
    header.u16(9);      // header words
    header.u16(0x0300); // Windows 3.0
    header.u32(quint32(9 + records.data.size() / 2));
    header.u16(0); // objects
    header.u32(largest);
    header.u16(0);
    return place.data + header.data + records.data;
}

QByteArray emfFile(const QImage &image, const QSizeF &paperMm)
{
    const QByteArray dib = packedDib(image, MetafileBits);
    const qint32 w = image.width(), h = image.height();
    constexpr quint32 HeaderSize = 108, StretchFixed = 80, EofSize = 20;
    const quint32 stretchSize = StretchFixed + quint32(dib.size());
    const qint32 hundredthsW = qRound(paperMm.width() * 100), hundredthsH = qRound(paperMm.height() * 100);

    Bytes out;
    out.u32(1); // EMR_HEADER
    out.u32(HeaderSize);
    out.rect(0, 0, w - 1, h - 1);
    out.rect(0, 0, hundredthsW - 1, hundredthsH - 1);
    out.u32(0x464D4520); // " EMF"
    out.u32(0x00010000);
    out.u32(HeaderSize + stretchSize + EofSize);
    out.u32(3); // records
    out.u16(1); // handles: the first is reserved
    out.u16(0);
    out.u32(0); // no description
    out.u32(0);
    out.u32(0); // no palette
    // The reference device is the picture itself: its pixels over the paper's millimetres.
    out.i32(w);
    out.i32(h);
    out.i32(qRound(paperMm.width()));
    out.i32(qRound(paperMm.height()));
    out.u32(0); // no pixel format
    out.u32(0);
    out.u32(0); // not OpenGL
    out.u32(quint32(qRound(paperMm.width() * 1000)));
    out.u32(quint32(qRound(paperMm.height() * 1000)));

    out.u32(81); // EMR_STRETCHDIBITS
    out.u32(stretchSize);
    out.rect(0, 0, w - 1, h - 1);
    out.i32(0); // destination x, y
    out.i32(0);
    out.i32(0); // source x, y, width, height
    out.i32(0);
    out.i32(w);
    out.i32(h);
    out.u32(StretchFixed); // bitmap header right after the fixed part
    out.u32(40);
    out.u32(StretchFixed + 40);
    out.u32(quint32(dib.size() - 40));
    out.u32(0); // DIB_RGB_COLORS
    out.u32(SrcCopy);
    out.i32(w); // destination width, height
    out.i32(h);
    out.bytes(dib);

    out.u32(14); // EMR_EOF
    out.u32(EofSize);
    out.u32(0);
    out.u32(16);
    out.u32(EofSize);
    return out.data;
}

} // namespace zrep
