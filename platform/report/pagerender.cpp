#include "platform/report/pagerender.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace zrep {

namespace {

// Text measures are in hundredths of a millimetre; a hair over a box is still inside it.
constexpr double Fuzz = 0.5 / UnitsPerMm;

QRectF units(const QRectF &mm)
{
    return QRectF(mm.x() * UnitsPerMm, mm.y() * UnitsPerMm, mm.width() * UnitsPerMm, mm.height() * UnitsPerMm);
}

QPen outlinePen(const PageItem &item)
{
    QPen pen(item.penColor, item.penWidth * UnitsPerMm);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// Outlines are drawn inside their box, so a thick frame never spills over
// what stands beside it.
QRectF insideOutline(const QRectF &box, double penUnits)
{
    const double half = penUnits / 2;
    return box.normalized().adjusted(half, half, -half, -half);
}

void drawText(QPainter &p, const PageItem &item)
{
    const QRectF box = units(item.box);
    if (item.fill.isValid())
        p.fillRect(box, item.fill);
    if (item.text.isEmpty())
        return;
    p.setFont(fontFor(item.font));
    p.setPen(item.font.color);
    // Drawn without Qt::TextDontClip, a text never leaves its box: the lines
    // past its bottom are not drawn and one only partly inside is cut at the
    // edge. A box that grew with its text holds all of it.
    p.drawText(box, textFlags(drawnAlignment(item), item.wordWrap), item.text);
}

void drawLine(QPainter &p, const PageItem &item)
{
    if (item.penWidth <= 0)
        return;
    QPen pen = outlinePen(item);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(item.box.topLeft() * UnitsPerMm, item.box.bottomRight() * UnitsPerMm);
}

void drawRectangle(QPainter &p, const PageItem &item)
{
    const QRectF box = units(item.box);
    if (item.fill.isValid())
        p.fillRect(box, item.fill);
    if (item.penWidth <= 0)
        return;
    p.setPen(outlinePen(item));
    p.setBrush(Qt::NoBrush);
    p.drawRect(insideOutline(box, item.penWidth * UnitsPerMm));
}

void drawCheckBox(QPainter &p, const PageItem &item)
{
    const QRectF box = units(item.box);
    const double pen = qMax(item.penWidth, 0.1) * UnitsPerMm;
    p.setPen(outlinePen(item));
    p.setBrush(Qt::NoBrush);
    p.drawRect(insideOutline(box, pen));
    if (!item.checked)
        return;
    // The cross stands in a square in the middle, so a wide box does not
    // flatten it into a pair of shallow lines.
    const double side = qMin(box.width(), box.height()) - 2 * pen;
    if (side <= 0)
        return;
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QPen crossPen(item.penColor, pen);
    crossPen.setCapStyle(Qt::FlatCap);
    p.setPen(crossPen);
    p.drawLine(square.topLeft(), square.bottomRight());
    p.drawLine(square.topRight(), square.bottomLeft());
}

void drawPicture(QPainter &p, const PageItem &item)
{
    if (!item.picture.isNull())
        p.drawImage(units(item.box), item.picture);
}

} // namespace

QFont fontFor(const FontSpec &style)
{
    QFont font(style.family);
    font.setPixelSize(qMax(1, qRound(style.pointSize * MmPerPoint * UnitsPerMm)));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    // Hinting fits glyphs to the pixels of one device; without it the
    // measures taken while laying out hold on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

int textFlags(Qt::Alignment alignment, bool wordWrap)
{
    int flags = int(alignment & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask));
    if (!(alignment & Qt::AlignHorizontal_Mask))
        flags |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignVertical_Mask))
        flags |= Qt::AlignTop;
    if (wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QSizeF measureText(const QString &text, const FontSpec &font, double widthMm, bool wordWrap)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF metrics(fontFor(font));
    const double width = wordWrap ? qMax(widthMm, 0.0) * UnitsPerMm : 1e9;
    const QRectF r = metrics.boundingRect(QRectF(0, 0, width, 1e9), textFlags(Qt::AlignLeft | Qt::AlignTop, wordWrap), text);
    return QSizeF(r.width() / UnitsPerMm, r.height() / UnitsPerMm);
}

Qt::Alignment drawnAlignment(const PageItem &item)
{
    // Centred or right-aligned, a line wider than its box would lose its
    // beginning past the left edge; the beginning is what tells the value.
    const Qt::Alignment horizontal = item.alignment & Qt::AlignHorizontal_Mask;
    if (!(horizontal & (Qt::AlignHCenter | Qt::AlignRight)))
        return item.alignment;
    if (measureText(item.text, item.font, item.box.width(), item.wordWrap).width() <= item.box.width() + Fuzz)
        return item.alignment;
    return (item.alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
}

FittedText fitText(const QString &text, const FontSpec &font, const QSizeF &boxMm, bool wordWrap,
                   double minimumPoints)
{
    FittedText fitted{text, font};
    auto fits = [&](const QString &shown) {
        const QSizeF size = measureText(shown, fitted.font, boxMm.width(), wordWrap);
        return size.width() <= boxMm.width() + Fuzz && size.height() <= boxMm.height() + Fuzz;
    };
    if (text.isEmpty() || fits(text))
        return fitted;
    const double smallest = qMin(minimumPoints, font.pointSize);
    // Half points from the designed size down: the first that holds the text.
    for (int step = 1; font.pointSize - step * 0.5 >= smallest - Fuzz; ++step) {
        fitted.font.pointSize = font.pointSize - step * 0.5;
        if (fits(text))
            return fitted;
    }
    fitted.font.pointSize = smallest;
    // The longest beginning that fits with the ellipsis after it; a longer
    // beginning never needs less room, so halving the range finds it.
    const QString ellipsis(QChar(0x2026));
    auto cut = [&](qsizetype length) { return text.left(length).trimmed() + ellipsis; };
    qsizetype low = 0, high = text.size() - 1;
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (fits(cut(middle)))
            low = middle;
        else
            high = middle - 1;
    }
    fitted.text = cut(low);
    return fitted;
}

void renderPage(QPainter &painter, const ReportPage &page, const QRectF &target)
{
    if (page.paper.isEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.topLeft());
    painter.scale(target.width() / (page.paper.width() * UnitsPerMm),
                  target.height() / (page.paper.height() * UnitsPerMm));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case ItemKind::Text: drawText(painter, item); break;
        case ItemKind::Line: drawLine(painter, item); break;
        case ItemKind::Rectangle: drawRectangle(painter, item); break;
        case ItemKind::CheckBox: drawCheckBox(painter, item); break;
        case ItemKind::Picture: drawPicture(painter, item); break;
        }
    }
    painter.restore();
}

QImage renderPageImage(const ReportPage &page, double dpi, QImage::Format format)
{
    const QSize size(qMax(1, qRound(page.paper.width() / 25.4 * dpi)), qMax(1, qRound(page.paper.height() / 25.4 * dpi)));
    QImage image(size, format);
    image.fill(Qt::white);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    renderPage(painter, page, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

void paintPageSheet(QPainter &painter, const ReportPage &page, const QRectF &sheet)
{
    painter.save();
    const double shadow = qBound(2.0, sheet.width() / 100, 5.0);
    painter.fillRect(sheet.translated(shadow, shadow), QColor(96, 96, 96));
    painter.fillRect(sheet, Qt::white);
    renderPage(painter, page, sheet);
    QPen border(Qt::black, 0);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(sheet);
    painter.restore();
}

} // namespace zrep
