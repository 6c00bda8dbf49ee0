#pragma once
// The cell painting every listing grid of the desk shares, and the two
// colourings laid over it. The colourings read the row's fields by name, so
// a grid may show its columns in any order.
#include "platform/db/moment.h"
#include "platform/ui/dbgrid.h"

#include <QColor>
#include <optional>

namespace desk {

// Bands by record number, the current row yellow, yes/no columns as boxes.
// textColour is the colour a colouring picked for the row, null for none.
void commonPaint(const zui::GridCell &cell, const QColor *textColour = nullptr);

// The visitor grids: green when the row's PERMITIDO lets the visitor in,
// red when not (a missing status counts as not permitted).
void permissionPaint(const zui::GridCell &cell);

// The visit grids: by the row's SAIDA and SAIDA_P, as visitMark says.
void visitStatePaint(const zui::GridCell &cell);

// An open visit is overdue once now is past its exit forecast, to the second;
// one without a forecast never is. The check-out records this decision, taken
// at the exit, as the visit's late flag.
bool overdue(std::optional<zdb::Moment> forecast, zdb::Moment now);

enum class VisitMark {
    None,     // open without forecast, or at the very second of its forecast
    Overdue,  // open and past its forecast
    OnTime,   // open and before its forecast
    Closed,   // the visitor has gone
};
VisitMark visitMark(bool closed, std::optional<zdb::Moment> forecast, zdb::Moment now);

} // namespace desk
