#pragma once
// Picture files of whole pages: Windows bitmaps and the two Windows
// metafile kinds, each holding the page as one device-independent bitmap.
#include <QByteArray>
#include <QImage>
#include <QSizeF>

namespace zrep {

// A BMP file, 32 bits per pixel, bottom-up, uncompressed.
QByteArray bmpFile(const QImage &image);

// A placeable Windows metafile: header, window origin and extent, one
// StretchDIB record drawing the picture over the whole window, end of file.
// `paperMm` gives the size the picture stands for.
QByteArray wmfFile(const QImage &image, const QSizeF &paperMm);

// An enhanced metafile: header, one STRETCHDIBITS record, end of file.
QByteArray emfFile(const QImage &image, const QSizeF &paperMm);

} // namespace zrep
