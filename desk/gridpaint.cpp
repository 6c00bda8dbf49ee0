/*
 * Paints the cells of the listing grids. Every cell gets a background band by record number, or
 * yellow when selected, and yes/no fields get a check box instead of text. permissionPaint and
 * visitStatePaint read fields of the painted row by name, without moving the dataset, pick a text
 * colour, and hand it to commonPaint. visitMark holds the visit rule apart from painting, so it
 * can be checked with any moment.
 */
#include "desk/gridpaint.h"

#include <QPainter>

namespace desk {

namespace {

const QColor kOddBand(0xF3, 0xF3, 0xF3);
const QColor kEvenBand(0xFF, 0xFF, 0xFF);
const QColor kSelected(0xFF, 0xFF, 0x00);
const QColor kText(0x00, 0x00, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);     // not permitted; visit overdue
const QColor kGreen(0x00, 0x80, 0x00);   // permitted; visit within its forecast
const QColor kBlue(0x00, 0x00, 0xFF);    // visit closed

zdb::DataSet *dataSetOf(const zui::GridCell &cell) { return cell.grid->dataModel()->dataSet(); }

bool hasRecords(const zui::GridCell &cell)
{
    zdb::DataSet *ds = dataSetOf(cell);
    return ds && !ds->isEmpty();
}

// The painted row's field, read without moving the dataset; null where the
// dataset has no such field.
QVariant rowValue(const zui::GridCell &cell, const QString &name)
{
    zdb::DataSet *ds = dataSetOf(cell);
    zdb::Field *f = ds ? ds->findField(name) : nullptr;
    // displayValue reads by grid row, so painting never changes the dataset's current record.
    return f ? ds->displayValue(cell.row, f->index()) : QVariant();
}

QString rowText(const zui::GridCell &cell, const QString &name)
{
    zdb::DataSet *ds = dataSetOf(cell);
    zdb::Field *f = ds ? ds->findField(name) : nullptr;
    return f ? f->displayText(ds->displayValue(cell.row, f->index())) : QString();
}

} // namespace

void commonPaint(const zui::GridCell &cell, const QColor *textColour)
{
    zdb::DataSet *ds = dataSetOf(cell);
    // Without a dataset the record number is the grid row plus one. Row 0 is then record 1, which
    // is odd and gets the grey band.
    const int recNo = ds ? ds->displayRecNo(cell.row) : cell.row + 1;
    const QColor background = cell.selected ? kSelected : (recNo % 2 ? kOddBand : kEvenBand);
    cell.painter->fillRect(cell.rect, background);
    if (cell.field && cell.field->dataType() == zdb::FieldType::Boolean) {
        // A yes/no cell shows its box only, never text.
        zui::drawCheckBox(cell.painter, cell.rect.adjusted(1, 1, -1, -1), cell.grid->value(cell.row, cell.column).toBool(),
                          cell.grid);
        return;
    }
    // The colouring's text lies over the default black text; drawn once, it looks the same.
    cell.grid->defaultDrawText(cell, textColour ? *textColour : kText);
}

void permissionPaint(const zui::GridCell &cell)
{
    // An empty dataset still paints the band, but gives no colour.
    if (!hasRecords(cell)) {
        commonPaint(cell);
        return;
    }
    // A missing field or a null status gives an invalid QVariant, whose toBool is false, so the
    // row is red.
    const QColor colour = rowValue(cell, QStringLiteral("PERMITIDO")).toBool() ? kGreen : kRed;
    commonPaint(cell, &colour);
}

void visitStatePaint(const zui::GridCell &cell)
{
    const QColor *colour = nullptr;
    if (hasRecords(cell)) {
        // A visit counts as closed when its exit field shows any text, whatever the forecast.
        const bool closed = !rowText(cell, QStringLiteral("SAIDA")).isEmpty();
        std::optional<zdb::Moment> forecast;
        if (!rowText(cell, QStringLiteral("SAIDA_P")).isEmpty())
            forecast = zdb::momentFrom(rowValue(cell, QStringLiteral("SAIDA_P")).toDateTime());
        switch (visitMark(closed, forecast, zdb::momentFrom(zdb::currentDateTime()))) {
        case VisitMark::Overdue: colour = &kRed; break;
        case VisitMark::OnTime: colour = &kGreen; break;
        case VisitMark::Closed: colour = &kBlue; break;
        case VisitMark::None: break;
        }
    }
    commonPaint(cell, colour);
}

// Strictly after: with a forecast of 14:00:00, now 14:00:00 is not overdue, while 14:00:01 is.
bool overdue(std::optional<zdb::Moment> forecast, zdb::Moment now) { return forecast && now > *forecast; }

VisitMark visitMark(bool closed, std::optional<zdb::Moment> forecast, zdb::Moment now)
{
    if (closed)
        return VisitMark::Closed;
    if (overdue(forecast, now))
        return VisitMark::Overdue;
    // At exactly the forecast second, neither overdue nor on time holds, so the mark is None.
    if (forecast && now < *forecast)
        return VisitMark::OnTime;
    return VisitMark::None;
}

} // namespace desk
