/*
 * Adds the elements the tabular layouts and the badge share to zrep bands: the two font faces, the
 * company name, the heading of company, page number, title, row count and print date, and
 * underlined captions with the detail-line values under them. addColumns ties a caption row to a
 * detail line, turning each Column into one caption and one value element of the kind it names.
 * StayText reworks a DataText's content through imprules::stayText. The constants fix the heights
 * that the callers' bands are sized around.
 */
#include "reports/impbands.h"
#include "reports/imprules.h"

#include "data/dms.h"
#include "platform/report/report.h"

namespace impbands {

using namespace zrep;

namespace {
constexpr double HeadingLineHeight = 4.5;
constexpr double CompanyGap = 1.0; // between the company's box and the page number
constexpr double CaptionHeight = 3.2;
constexpr double LineHeight = 3.4;
// A value spans 0.3 to 3.2 of the 3.4 line, so it stays clear of the rule along the line's bottom.
constexpr double ValueTop = 0.3, ValueHeight = 2.9;

// autoSize together with band-centre alignment centres the text on the band whatever its length,
// so the box a caller gives only sets where the text starts.
TextElement *centred(TextElement *text)
{
    text->autoSize = true;
    text->alignToBand = BandAlign::Center;
    text->alignment = Qt::AlignHCenter;
    return text;
}
} // namespace

FontSpec sans(double points, bool bold, bool italic, bool underline, QColor colour)
{
    FontSpec f;
    f.family = QStringLiteral("Liberation Sans");
    f.pointSize = points;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    f.color = colour;
    return f;
}

FontSpec serif(double points, bool bold, bool italic, bool underline)
{
    // Built on sans, so every serif text is black.
    FontSpec f = sans(points, bold, italic, underline);
    f.family = QStringLiteral("Liberation Serif");
    return f;
}

DataText *addCompany(Band &band, const QRectF &box)
{
    // Reads the configuration dataset named here, not the report's own rows.
    auto *company = band.add<DataText>(box, QStringLiteral("EMPRESA"), serif(18, true), DM->dbCFG);
    company->name = QStringLiteral("company");
    company->transparent = true;
    // A long name takes smaller type (and more lines where the box holds
    // them), and at last is cut, so that it keeps to its box: what stands
    // around it keeps its place.
    company->wordWrap = true;
    company->fitToBox = true;
    company->alignment = Qt::AlignHCenter;
    return company;
}

void addHeading(Report &report, Band &band, const QString &title, const QString &countPrefix)
{
    const bool landscape = report.orientation == QPageLayout::Landscape;
    // A band without a width of its own spans the printable area.
    const double bandWidth = band.width > 0 ? band.width : report.printableArea().width();
    const double pageLeft = landscape ? 251.9 : 167.2;
    // Centred on the band and clear of the page number at its right.
    const double companyWidth = 2 * (pageLeft - CompanyGap) - bandWidth;
    // The box ends CompanyGap left of the page number and, being centred, starts the same distance
    // from the left edge: a portrait band of 190.0 gives 2 × (167.2 − 1.0) − 190.0 = 142.4, placed
    // at 23.8 and ending at 166.2.
    DataText *company = addCompany(band, QRectF((bandWidth - companyWidth) / 2, 2.1, companyWidth, 7.1));
    company->alignToBand = BandAlign::Center;
    // One line: a second one, in type small enough for two, would sit
    // right on the title below.
    company->wordWrap = false;

    // The page number starts at the fixed left for the orientation and grows with autoSize.
    auto *page = band.add<SystemText>(QRectF(pageLeft, 2.1, 20, HeadingLineHeight), SystemData::PageNumber,
                                      QStringLiteral("Página:"), sans(10));
    page->autoSize = true;
    centred(band.add<TextElement>(QRectF(0, 8.5, 100, HeadingLineHeight), title, sans(10)))->transparent = true;
    centred(band.add<SystemText>(QRectF(0, 12.7, 60, HeadingLineHeight), SystemData::RowCount, countPrefix, sans(10)));
    centred(band.add<SystemText>(QRectF(0, 16.9, 90, HeadingLineHeight), SystemData::DateTime,
                                 QStringLiteral("Data da Impressão: "), sans(10)));
}

void addCaption(Band &band, double left, double top, double width, const QString &text)
{
    auto *caption = band.add<TextElement>(QRectF(left, top, width, CaptionHeight), text, sans(7, true, true));
    caption->transparent = true;
    caption->frame = Frame::underline();
}

Band *detailLine(Report &report)
{
    Band *line = report.detailBand(LineHeight);
    line->frame = Frame::underline();
    return line;
}

DataText *addValue(Band &line, const QString &field, double left, double width, Qt::Alignment alignment)
{
    auto *value = line.add<DataText>(QRectF(left, ValueTop, width, ValueHeight), field, sans(6));
    value->alignment = alignment;
    // A text of several lines makes its line taller; nothing is wrapped.
    value->autoStretch = true;
    return value;
}

void addCheck(Band &line, const QString &field, double left, double width)
{
    line.add<CheckBox>(QRectF(left, 0.0, width, ValueHeight), field);
}

void addColumns(Band &captions, double captionTop, Band &line, std::initializer_list<Column> columns)
{
    for (const Column &c : columns) {
        addCaption(captions, c.left, captionTop, c.width, QString::fromUtf8(c.caption));
        // A valueWidth above zero takes both valueLeft and valueWidth; a valueLeft set on its own
        // is ignored.
        const double left = c.valueWidth > 0 ? c.valueLeft : c.left;
        const double width = c.valueWidth > 0 ? c.valueWidth : c.width;
        // Captions hold accented letters and are read as UTF-8, while field names are read as
        // Latin-1.
        const QString field = QString::fromLatin1(c.field);
        switch (c.kind) {
        case ValueKind::Text: addValue(line, field, left, width); break;
        case ValueKind::Centred: addValue(line, field, left, width, Qt::AlignHCenter); break;
        case ValueKind::Time:
            // The mask prints a time of day; visit lengths use Stay instead, whose hours are not
            // kept under 24.
            addValue(line, field, left, width, Qt::AlignHCenter)->mask = QStringLiteral("hh:mm:ss");
            break;
        case ValueKind::Check: addCheck(line, field, left, width); break;
        case ValueKind::Stay:
            line.add<StayText>(QRectF(left, ValueTop, width, ValueHeight), field, sans(6))->alignment =
                Qt::AlignHCenter;
            break;
        }
    }
}

void addBlockPair(Band &band, const QString &label, double labelLeft, const QString &field, double valueLeft,
                  double top, double width, zdb::DataSet *dataSet)
{
    const FontSpec block = serif(9, true, true, true);
    // The label's box fills the gap up to its value and grows with autoSize; the value reads
    // `dataSet` when one is given.
    auto *text = band.add<TextElement>(QRectF(labelLeft, top, valueLeft - labelLeft, 4.2), label, block);
    text->transparent = true;
    text->autoSize = true;
    band.add<DataText>(QRectF(valueLeft, top, width, 4.2), field, block, dataSet);
}

QString StayText::content(const PrintContext &context) const
{
    // A dataset of its own is used in preference to the printing one, and only the printing one's
    // no-row state blanks the text. No dataset, or an inactive or empty one, gives an empty text,
    // while a null field gives 00:00:00.
    zdb::DataSet *ds = dataSet ? dataSet : context.dataSet;
    if (!ds || !ds->active() || ds->isEmpty() || (!dataSet && context.noRow))
        return QString();
    const zdb::Field *field = ds->fieldByName(fieldName);
    return imprules::stayText(field->isNull() ? QDateTime() : field->asDateTime());
}

} // namespace impbands
