#pragma once
// What a band holds: texts (fixed, bound to a field, or system values),
// shapes, pictures and check boxes, placed in millimetres from the band's
// top-left corner. Each element turns into drawn page items when its band
// prints; a before-print handler may change or disable elements first.
#include "platform/report/pageitems.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace zdb {
class DataSet;
}

namespace zrep {

// What elements may read while a band is being printed.
struct PrintContext {
    int pageNumber = 1;
    QDateTime printTime;          // when the preparation began
    zdb::DataSet *dataSet = nullptr; // the report's rows
    int rowCount = 0;             // rows of the report's dataset
    bool noRow = false;           // an empty dataset: its fields print nothing
};

// Lines along some sides of a box, drawn inside it.
struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width = MmPerPoint; // 1 pt
    QColor color = Qt::black;

    static Frame box(double width = MmPerPoint);
    static Frame underline(double width = MmPerPoint);
    bool any() const { return left || top || right || bottom; }
    void addLines(const QRectF &box, QList<PageItem> &out) const;
};

enum class BandAlign { None, Left, Center, Right };

// What an element leaves on the page, in band coordinates, and how much
// taller than designed it had to become.
struct LaidOut {
    QList<PageItem> items;
    double grownBy = 0;
};

class Element {
public:
    explicit Element(const QRectF &geometry) : geometry(geometry) {}
    virtual ~Element() = default;
    Element(const Element &) = delete;
    Element &operator=(const Element &) = delete;

    QString name;
    QRectF geometry;
    bool enabled = true;
    Frame frame;

    virtual LaidOut layOut(const PrintContext &context, double bandWidth) const = 0;
};

class TextElement : public Element {
public:
    TextElement(const QRectF &geometry, const QString &text = QString(), const FontSpec &font = FontSpec())
        : Element(geometry), text(text), font(font) {}

    QString text;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool transparent = false; // otherwise the box is painted white first
    bool wordWrap = false;
    // The box takes the width of its text (no wider than the band when wrapping).
    bool autoSize = false;
    // The box grows downwards when its text needs more lines; the band grows with it.
    bool autoStretch = false;
    // The box keeps its size and the text is made to fit it: printed in
    // smaller type, down to `minimumPointSize`, and what does not fit even
    // then is cut and ends in "…". Growth does not apply.
    bool fitToBox = false;
    double minimumPointSize = 6;
    BandAlign alignToBand = BandAlign::None;

    // The text printed; the fixed text unless a kind of element says otherwise.
    virtual QString content(const PrintContext &context) const;
    LaidOut layOut(const PrintContext &context, double bandWidth) const override;
};

// A field's value. Without a mask, the field's display text; with one,
// moments are formatted by it (an empty moment as midnight of day zero, so
// "hh:mm:ss" prints 00:00:00) and numbers by the number mask.
class DataText : public TextElement {
public:
    DataText(const QRectF &geometry, const QString &fieldName, const FontSpec &font = FontSpec(),
             zdb::DataSet *dataSet = nullptr)
        : TextElement(geometry, QString(), font), fieldName(fieldName), dataSet(dataSet) {}

    QString fieldName;
    QString mask;
    // An empty moment prints nothing instead of the mask's midnight: a time
    // that does not exist is not shown as one.
    bool emptyMomentBlank = false;
    // Another dataset than the report's, read at its current row.
    zdb::DataSet *dataSet;

    QString content(const PrintContext &context) const override;
};

enum class SystemData { PageNumber, Date, Time, DateTime, RowCount };

// A value of the run itself after the fixed text ("Página:" + page number).
class SystemText : public TextElement {
public:
    SystemText(const QRectF &geometry, SystemData data, const QString &prefix = QString(), const FontSpec &font = FontSpec())
        : TextElement(geometry, prefix, font), data(data) {}

    SystemData data;
    QString mask; // for the moments; the program's date and time forms when empty

    QString content(const PrintContext &context) const override;
};

enum class ShapeKind { Rectangle, HorizontalLine, VerticalLine };

class Shape : public Element {
public:
    Shape(const QRectF &geometry, ShapeKind kind = ShapeKind::Rectangle) : Element(geometry), kind(kind) {}

    ShapeKind kind;
    double penWidth = 0.25;
    QColor penColor = Qt::black;
    QColor fill = Qt::white; // rectangles only; invalid for none

    LaidOut layOut(const PrintContext &context, double bandWidth) const override;
};

class Picture : public Element {
public:
    explicit Picture(const QRectF &geometry) : Element(geometry) {}

    QImage image;
    // Filling the box; otherwise kept in proportion and centred in it.
    bool stretch = true;

    // A file that is missing or not a picture leaves the element empty.
    bool loadFromFile(const QString &path);

    LaidOut layOut(const PrintContext &context, double bandWidth) const override;
};

// A yes/no value as a box with a cross for yes.
class CheckBox : public Element {
public:
    CheckBox(const QRectF &geometry, const QString &fieldName = QString(), zdb::DataSet *dataSet = nullptr)
        : Element(geometry), fieldName(fieldName), dataSet(dataSet) {}

    QString fieldName;        // empty: `checked` is printed
    zdb::DataSet *dataSet;
    bool checked = false;
    double penWidth = MmPerPoint;

    LaidOut layOut(const PrintContext &context, double bandWidth) const override;
};

} // namespace zrep
