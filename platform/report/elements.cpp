/*
 * Turns the elements of a band into page items when the band prints. Text elements choose their
 * string through the virtual content() and share one layOut, which sizes, aligns, fits or
 * stretches the box. Shapes, pictures and check boxes build their items directly. Data-bound texts
 * and check boxes read their field through boundField, which prefers the element's own dataset
 * over the report's and returns null when there is no row. Each layOut appends its frame lines
 * after the element's own items.
 */
#include "platform/report/elements.h"
#include "platform/report/pagerender.h"

#include "platform/db/dataset.h"
#include "platform/db/displayformat.h"

#include <QFileInfo>

namespace zrep {

namespace {

// The field an element reads, or null when there is no row to read from.
zdb::Field *boundField(const PrintContext &context, zdb::DataSet *own, const QString &fieldName)
{
    // The element's own dataset takes precedence over the report's; an inactive or empty dataset,
    // or an empty field name, gives null.
    zdb::DataSet *ds = own ? own : context.dataSet;
    if (!ds || fieldName.isEmpty() || !ds->active() || ds->isEmpty())
        return nullptr;
    // noRow only silences the report's dataset: an element with its own dataset still reads that
    // dataset's current row.
    if (!own && context.noRow)
        return nullptr;
    return ds->fieldByName(fieldName);
}

// A field counts as a moment by its declared type or by the QVariant type its value holds, so a
// field of another type carrying a QDate or QTime is still formatted as a date.
bool isMoment(const zdb::Field &field)
{
    if (field.dataType() == zdb::FieldType::DateTime)
        return true;
    const int type = field.value().typeId();
    return type == QMetaType::QDateTime || type == QMetaType::QTime || type == QMetaType::QDate;
}

} // namespace

Frame Frame::box(double width)
{
    Frame f;
    f.left = f.top = f.right = f.bottom = true;
    f.width = width;
    return f;
}

Frame Frame::underline(double width)
{
    Frame f;
    f.bottom = true;
    f.width = width;
    return f;
}

void Frame::addLines(const QRectF &r, QList<PageItem> &out) const
{
    // Each line runs along the inner edge, so a frame never reaches past its box.
    const double h = width / 2;
    // With a 0.5 mm frame on a box whose top is at 10, the top line is drawn at y 10.25, so its
    // stroke covers 10 to 10.5.
    if (top)
        out << lineItem(QPointF(r.left(), r.top() + h), QPointF(r.right(), r.top() + h), width, color);
    if (bottom)
        out << lineItem(QPointF(r.left(), r.bottom() - h), QPointF(r.right(), r.bottom() - h), width, color);
    if (left)
        out << lineItem(QPointF(r.left() + h, r.top()), QPointF(r.left() + h, r.bottom()), width, color);
    if (right)
        out << lineItem(QPointF(r.right() - h, r.top()), QPointF(r.right() - h, r.bottom()), width, color);
}

QString TextElement::content(const PrintContext &) const
{
    return text;
}

LaidOut TextElement::layOut(const PrintContext &context, double bandWidth) const
{
    const QString shown = content(context);
    QRectF box = geometry;
    // The width is the text's single-line width (measured with width 0 and no wrap); with wordWrap
    // it is capped at the band width so that wrapping takes over.
    if (autoSize && !shown.isEmpty()) {
        double width = measureText(shown, font, 0, false).width();
        if (wordWrap)
            width = qMin(width, bandWidth);
        // The box keeps the edge (or the middle) its alignment holds to.
        double left = box.left();
        // A right-aligned box at left 10, width 40, whose text measures 25 becomes left 25, width
        // 25, so its right edge stays at 50.
        if (alignment & Qt::AlignRight)
            left = box.right() - width;
        else if (alignment & Qt::AlignHCenter)
            left = box.center().x() - width / 2;
        box = QRectF(left, box.top(), width, box.height());
    }
    // This runs after autoSize, so it places the resized box; Center with band width 190 and box
    // width 50 puts the left edge at 70.
    switch (alignToBand) {
    case BandAlign::None: break;
    case BandAlign::Left: box.moveLeft(0); break;
    case BandAlign::Center: box.moveLeft((bandWidth - box.width()) / 2); break;
    case BandAlign::Right: box.moveLeft(bandWidth - box.width()); break;
    }
    LaidOut out;
    FittedText drawn{shown, font};
    // fitToBox excludes autoStretch: a fitted box keeps its height and grownBy stays 0.
    if (fitToBox) {
        drawn = fitText(shown, font, box.size(), wordWrap, minimumPointSize);
    } else if (autoStretch && !shown.isEmpty()) {
        // Height is measured at the box's width so that wrapped lines count; the box only ever
        // grows, never shrinks below its designed height.
        const double needed = measureText(shown, font, box.width(), wordWrap).height();
        if (needed > box.height()) {
            out.grownBy = needed - box.height();
            box.setHeight(needed);
        }
    }
    PageItem item = textItem(box, drawn.text, drawn.font, alignment);
    item.wordWrap = wordWrap;
    // A transparent text leaves fill invalid, which the page item reads as no background.
    if (!transparent)
        item.fill = Qt::white;
    out.items << item;
    frame.addLines(box, out.items);
    return out;
}

QString DataText::content(const PrintContext &context) const
{
    const zdb::Field *field = boundField(context, dataSet, fieldName);
    if (!field)
        return QString();
    if (mask.isEmpty())
        return field->displayText();
    // Moments are checked before null, so a null moment with a mask still goes through
    // formatDateTime unless emptyMomentBlank is set.
    if (isMoment(*field))
        return emptyMomentBlank && field->isNull() ? QString() : zdb::formatDateTime(mask, field->asDateTime());
    if (field->isNull())
        return QString();
    // Only Integer and Float fields use the number mask; other types ignore the mask and print
    // their string.
    if (field->dataType() == zdb::FieldType::Integer || field->dataType() == zdb::FieldType::Float)
        return zdb::formatNumber(mask, field->asFloat());
    return field->asString();
}

QString SystemText::content(const PrintContext &context) const
{
    // The element's mask replaces the default form, and every moment is taken from the context's
    // print time.
    auto moment = [&](const char *form) {
        return zdb::formatDateTime(mask.isEmpty() ? QString::fromLatin1(form) : mask, context.printTime);
    };
    switch (data) {
    // The fixed text is a prefix: "Página:" on page 3 prints "Página:3".
    case SystemData::PageNumber: return text + QString::number(context.pageNumber);
    case SystemData::RowCount: return text + QString::number(context.rowCount);
    case SystemData::Date: return text + moment("dd/mm/yyyy");
    case SystemData::Time: return text + moment("hh:nn:ss");
    case SystemData::DateTime: return text + moment("dd/mm/yyyy hh:nn:ss");
    }
    return text;
}

LaidOut Shape::layOut(const PrintContext &, double) const
{
    LaidOut out;
    const QRectF &g = geometry;
    switch (kind) {
    case ShapeKind::Rectangle: out.items << rectangleItem(g, penWidth, fill); break;
    case ShapeKind::HorizontalLine:
        out.items << lineItem(QPointF(g.left(), g.center().y()), QPointF(g.right(), g.center().y()), penWidth, penColor);
        break;
    case ShapeKind::VerticalLine:
        out.items << lineItem(QPointF(g.center().x(), g.top()), QPointF(g.center().x(), g.bottom()), penWidth, penColor);
        break;
    }
    // rectangleItem takes no pen colour, so it is set here on the last item, which is the
    // rectangle just added.
    if (kind == ShapeKind::Rectangle)
        out.items.last().penColor = penColor;
    frame.addLines(g, out.items);
    return out;
}

bool Picture::loadFromFile(const QString &path)
{
    // A missing path gives a null image without trying to read it; a null image reports failure
    // and layOut then draws only the frame.
    image = QFileInfo::exists(path) ? QImage(path) : QImage();
    return !image.isNull();
}

LaidOut Picture::layOut(const PrintContext &, double) const
{
    LaidOut out;
    if (!image.isNull()) {
        QRectF box = geometry;
        // The image is scaled to the largest size inside the box that keeps its proportions, then
        // centred: a 200×100 px image in a 40×40 box becomes 40×20, starting 10 below the box's
        // top.
        if (!stretch) {
            QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
            box = QRectF(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                         fitted.width(), fitted.height());
        }
        out.items << pictureItem(box, image);
    }
    // The frame follows the designed geometry, not the fitted picture box.
    frame.addLines(geometry, out.items);
    return out;
}

LaidOut CheckBox::layOut(const PrintContext &context, double) const
{
    bool on = checked;
    // A field name lets the field decide and ignores `checked`; no row or a null value prints
    // unchecked.
    if (!fieldName.isEmpty()) {
        const zdb::Field *field = boundField(context, dataSet, fieldName);
        on = field && !field->isNull() && field->asBoolean();
    }
    LaidOut out;
    out.items << checkBoxItem(geometry, on, penWidth);
    return out;
}

} // namespace zrep
