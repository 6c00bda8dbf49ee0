/*
 * Searches a prepared page for text and builds page items. Each builder starts from a default
 * PageItem and sets only the fields its kind uses, so the rest keep the struct's defaults.
 */
#include "platform/report/pageitems.h"

#include <QLocale>

namespace zrep {

bool pageContainsText(const ReportPage &page, const QString &text, bool matchCase)
{
    if (text.isEmpty())
        return false;
    const QLocale locale;
    // Without match case both sides are upper-cased by the default locale: "total" then finds an
    // item reading "Subtotal:". Only text items are searched.
    const QString wanted = matchCase ? text : locale.toUpper(text);
    for (const PageItem &item : page.items) {
        if (item.kind != ItemKind::Text || item.text.isEmpty())
            continue;
        if ((matchCase ? item.text : locale.toUpper(item.text)).contains(wanted))
            return true;
    }
    return false;
}

PageItem textItem(const QRectF &box, const QString &text, const FontSpec &font, Qt::Alignment alignment)
{
    PageItem item;
    item.kind = ItemKind::Text;
    item.box = box;
    item.text = text;
    item.font = font;
    item.alignment = alignment;
    return item;
}

PageItem lineItem(const QPointF &from, const QPointF &to, double penWidth, const QColor &color)
{
    PageItem item;
    item.kind = ItemKind::Line;
    // QRectF(from, to) is not normalised, so a line drawn right to left keeps its direction as a
    // negative width.
    item.box = QRectF(from, to);
    item.penWidth = penWidth;
    item.penColor = color;
    return item;
}

PageItem rectangleItem(const QRectF &box, double penWidth, const QColor &fill)
{
    PageItem item;
    item.kind = ItemKind::Rectangle;
    item.box = box;
    item.penWidth = penWidth;
    item.fill = fill;
    return item;
}

PageItem checkBoxItem(const QRectF &box, bool checked, double penWidth)
{
    PageItem item;
    item.kind = ItemKind::CheckBox;
    item.box = box;
    item.checked = checked;
    item.penWidth = penWidth;
    return item;
}

PageItem pictureItem(const QRectF &box, const QImage &picture)
{
    PageItem item;
    item.kind = ItemKind::Picture;
    item.box = box;
    item.picture = picture;
    return item;
}

} // namespace zrep
