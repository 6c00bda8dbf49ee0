// The common painting of the console's grids and their colourings: bands by
// record number, the current row in yellow, yes/no columns as check boxes,
// text coloured by permission (visitor grid) or by visit state (visit grids).
#include "console/principal.h"
#include "platform/db/moment.h"

#include <QPainter>

namespace {

const QColor kOddBand(0xF3, 0xF3, 0xF3);
const QColor kEvenBand(0xFF, 0xFF, 0xFF);
const QColor kSelected(0xFF, 0xFF, 0x00);
const QColor kText(0x00, 0x00, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);     // not permitted; visit overdue
const QColor kGreen(0x00, 0x80, 0x00);   // permitted; visit within its forecast
const QColor kBlue(0x00, 0x00, 0xFF);    // visit closed

bool hasRecords(const zui::GridCell &cell)
{
    zdb::DataSet *ds = cell.grid->dataModel()->dataSet();
    return ds && ds->recordCount() > 0;
}

} // namespace

// textColour: the colour a colouring picked for the row, or null for none.
void TFrmPrincipal::commonPaint(const zui::GridCell &cell, const QColor *textColour)
{
    zdb::DataSet *ds = cell.grid->dataModel()->dataSet();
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

void TFrmPrincipal::permissionPaint(const zui::GridCell &cell, int ruleColumn)
{
    if (!hasRecords(cell)) {
        commonPaint(cell, nullptr);
        return;
    }
    // The status's PERMITIDO: a missing status counts as not permitted.
    const QColor colour = cell.grid->value(cell.row, ruleColumn).toBool() ? kGreen : kRed;
    commonPaint(cell, &colour);
}

void TFrmPrincipal::DBGrid1DrawColumnCell(const zui::GridCell &cell) { permissionPaint(cell, 12); }

void TFrmPrincipal::DBGrid2DrawColumnCell(const zui::GridCell &cell)
{
    const QColor *colour = nullptr;
    if (hasRecords(cell)) {
        // Column 4 is the exit, column 6 the exit forecast.
        const bool open = cell.grid->displayText(cell.row, 4).isEmpty();
        const bool forecast = !cell.grid->displayText(cell.row, 6).isEmpty();
        if (open && forecast) {
            const zdb::Moment due = zdb::momentFrom(cell.grid->value(cell.row, 6).toDateTime());
            const zdb::Moment now = zdb::momentFrom(zdb::currentDateTime());
            if (now > due)
                colour = &kRed;
            else if (now < due)
                colour = &kGreen;
        } else if (!open) {
            colour = &kBlue;
        }
    }
    commonPaint(cell, colour);
}

void TFrmPrincipal::DBGrid11DrawColumnCell(const zui::GridCell &cell) { commonPaint(cell, nullptr); }
