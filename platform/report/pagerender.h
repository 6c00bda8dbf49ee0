#pragma once
// Drawing prepared pages. The painter works in hundredths of a millimetre and
// fonts are sized in pixels of that unit, so a text breaks and measures the
// same on the screen, in a thumbnail, on paper and in an exported picture.
#include "platform/report/pageitems.h"

#include <QFont>
#include <QImage>

class QPainter;

namespace zrep {

constexpr double UnitsPerMm = 100.0;

QFont fontFor(const FontSpec &style);
int textFlags(Qt::Alignment alignment, bool wordWrap);

// The size in mm that `text` takes: lines broken at `widthMm` when wrapping
// (and only at line breaks otherwise).
QSizeF measureText(const QString &text, const FontSpec &font, double widthMm, bool wordWrap);

// The alignment a text item is drawn with. A line wider than its box is
// drawn from the box's left edge, whatever the item's alignment, so that its
// beginning shows and only its end is cut.
Qt::Alignment drawnAlignment(const PageItem &item);

// A text fitted into a box of `boxMm`: in the largest type, from `font`'s
// size down to `minimumPoints` in half-point steps, in which all of it fits;
// when it does not fit even in the smallest, the longest beginning that fits
// there followed by "…".
struct FittedText {
    QString text;
    FontSpec font;
};
FittedText fitText(const QString &text, const FontSpec &font, const QSizeF &boxMm, bool wordWrap,
                   double minimumPoints);

// Draws the page's items into `target` (device coordinates of the painter),
// stretched to fill it. Nothing is drawn outside `target`.
void renderPage(QPainter &painter, const ReportPage &page, const QRectF &target);

// The whole sheet as a picture at `dpi`, white paper.
QImage renderPageImage(const ReportPage &page, double dpi, QImage::Format format = QImage::Format_RGB32);

// The page as a sheet lying on a desk: white paper with a thin black border
// and a shadow at its right and bottom, the items drawn on it.
void paintPageSheet(QPainter &painter, const ReportPage &page, const QRectF &sheet);

} // namespace zrep
