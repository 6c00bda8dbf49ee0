#pragma once
// Pieces the desk's layouts share: their fonts, the heading of the tabular
// layouts, caption rows and detail lines. Used by the report window only.
#include "platform/report/report.h"

#include <initializer_list>

namespace zdb {
class DataSet;
}

namespace impbands {

// The metric twins of the faces the layouts were drawn with.
zrep::FontSpec sans(double points, bool bold = false, bool italic = false, bool underline = false,
                    QColor colour = Qt::black);
zrep::FontSpec serif(double points, bool bold = false, bool italic = false, bool underline = false);

// The company name of the configuration row, read when the pages are made,
// fitted into `box`.
zrep::DataText *addCompany(zrep::Band &band, const QRectF &box);

// Company, page number, title, row count and print date, at the top of
// `band`, a band of `report` whose orientation is already set.
void addHeading(zrep::Report &report, zrep::Band &band, const QString &title, const QString &countPrefix);

// A caption of a caption row.
void addCaption(zrep::Band &band, double left, double top, double width, const QString &text);

// A detail line: its height and the rule along its bottom.
zrep::Band *detailLine(zrep::Report &report);
// A value in a detail line, one line per line of its text.
zrep::DataText *addValue(zrep::Band &line, const QString &field, double left, double width,
                         Qt::Alignment alignment = Qt::AlignLeft);
// A yes/no value in a detail line.
void addCheck(zrep::Band &line, const QString &field, double left, double width);

// How a column's value stands in the detail line.
enum class ValueKind {
    Text,    // as addValue prints it
    Centred, // the same, centred
    Time,    // a time of day, centred
    Check,   // a yes/no box
    Stay,    // a visit's length, centred
};

// A column of a tabular layout: its caption in the caption row and its value
// in the detail line, where the caption stands unless the value has a place
// of its own.
struct Column {
    const char *caption;
    const char *field;
    double left, width;
    ValueKind kind = ValueKind::Text;
    double valueLeft = 0, valueWidth = 0; // a width of 0: the caption's place
};

// The columns, in order, as captions along `captionTop` of `captions` and as
// values of `line`.
void addColumns(zrep::Band &captions, double captionTop, zrep::Band &line, std::initializer_list<Column> columns);

// A label and its value in a heading's block (visitor or destination).
void addBlockPair(zrep::Band &band, const QString &label, double labelLeft, const QString &field, double valueLeft,
                  double top, double width, zdb::DataSet *dataSet = nullptr);

// A visit's length in hours, minutes and seconds, hours running past 23.
class StayText : public zrep::DataText {
public:
    using zrep::DataText::DataText;
    QString content(const zrep::PrintContext &context) const override;
};

} // namespace impbands
