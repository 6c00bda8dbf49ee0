// The console's grid painters: the visitor search grid coloured by
// permission, the visit grids by visit state, the destinations plain.
#include "console/principal.h"
#include "desk/gridpaint.h"

void TFrmPrincipal::DBGrid1DrawColumnCell(const zui::GridCell &cell) { desk::permissionPaint(cell); }

void TFrmPrincipal::DBGrid2DrawColumnCell(const zui::GridCell &cell) { desk::visitStatePaint(cell); }

void TFrmPrincipal::DBGrid11DrawColumnCell(const zui::GridCell &cell) { desk::commonPaint(cell); }
