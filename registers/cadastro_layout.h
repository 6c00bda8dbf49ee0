#pragma once
// Small builders for the register window's pages: every bound control
// stands under its caption, at a fixed place of the page as designed.
#include "platform/ui/dbcontrols.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"

#include <QFrame>
#include <QLabel>

namespace cadastro_layout {

constexpr int kCaptionHeight = 15; // a caption's line above its control
constexpr int kEditHeight = 21;
constexpr int kRow = 40;           // a caption and its box, with a gap

QLabel *caption(const QString &text, QWidget *parent, int x, int y);

// A raised panel filled with colour; placed by the caller when geometry is empty.
QFrame *raisedPanel(const char *name, QWidget *parent, const QRect &geometry, const QColor &colour);

// An edit box bound to field on source, its caption above it at (x, y).
zui::DBEdit *dbEdit(const char *name, const QString &captionText, QWidget *parent, int x, int y, int width,
                    zdb::DataSource *source, const char *field);

// Widens a page's "ID" box to show a whole key (desk::widestKey), never cut
// to another; the box beside it, and its caption, give up the room.
void fitIdBox(zui::DBEdit *id, QWidget *beside);

zui::DBNavigator *navigator(const char *name, QWidget *parent, const QRect &geometry, zdb::DataSource *source);

// Binds a look-up box, already given its list (listSource), to field of
// source: it shows the list row whose key the field holds, and choosing a
// row writes that key unless the box is read-only. Call it after the box's
// setListSource, so that the box reloads its list before choosing again.
void bindLookup(zui::DBLookupComboBox *box, zdb::DataSource *listSource, zdb::DataSource *source,
                const QString &field, bool readOnly);

// The twelve columns of the window's visitor grids (the visitor page's list,
// the report page's picker and visitors result), fitted with
// desk::visitorWidest; free text keeps its width.
const std::vector<zui::GridColumn> &visitorColumns();

} // namespace cadastro_layout
