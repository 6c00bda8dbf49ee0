#pragma once
#include "platform/db/rowset.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace zdb {

class DataSet;

// The whole numbers a column takes, both ends included.
struct IntegerRange {
    qlonglong first = 0;
    qlonglong last = 0;
    bool holds(qlonglong v) const { return v >= first && v <= last; }
    // Whether a typed text is a number of the range (a number too long to
    // read is not).
    bool holds(const QString &text) const;
};

// One column of a dataset, read from and written to its current row. Fields
// outlive close and open, so display formats and edit masks set once stay.
class Field {
public:
    Field(DataSet *owner, const QString &name) : m_owner(owner), m_name(name) {}

    QString fieldName() const { return m_name; }
    FieldType dataType() const { return m_type; }
    // The most characters the column holds, as the database declares it
    // (VARCHAR(n)); 0 when it sets no bound.
    int size() const { return m_size; }
    // Whether a text fits the column: at most size() characters, counted as
    // the database counts them (code points).
    bool fitsText(const QString &text) const;
    int index() const { return m_column; }
    DataSet *dataSet() const { return m_owner; }

    QVariant value() const;
    void setValue(const QVariant &v);
    bool isNull() const { return value().isNull(); }
    void clear() { setValue(QVariant()); }

    QString asString() const;
    void setAsString(const QString &text) { setValue(text); }
    qlonglong asInteger() const;
    void setAsInteger(qlonglong v) { setValue(QVariant::fromValue(v)); }
    bool asBoolean() const;
    void setAsBoolean(bool v) { setValue(v); }
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime &v) { setValue(v); }
    double asFloat() const;
    // Whether a typed text reads as a value of this field's type; an empty
    // text reads as null.
    bool readsText(const QString &text) const;

    // The text a grid or edit shows: the display format applied.
    QString displayText() const { return displayText(value()); }
    // The same for another value of this field (another row's, for a grid).
    QString displayText(const QVariant &v) const;

    QString displayFormat;
    // The value is a length of time counted from day zero, not a moment: the
    // display format's hours are its whole hours (a stay of 25 h shows 25).
    bool lengthOfTime = false;
    QString editMask;
    // The numbers a whole-number field takes; a value outside it is refused
    // before the database, in the user's words, rather than stored as one
    // engine would store it (SQLite keeps any 64-bit number, PostgreSQL's
    // INTEGER refuses past 2147483647 in its own words).
    std::optional<IntegerRange> range;
    // The name the user knows the field by (the caption of its box); the
    // dataset's refusals name the field by it.
    QString displayLabel;
    bool visible = true;

private:
    friend class DataSet;
    DataSet *m_owner;
    QString m_name;
    FieldType m_type = FieldType::Variant;
    int m_size = 0;
    int m_column = -1;
};

// Text of a value as the class library printed it: moments as
// "dd/MM/yyyy HH:mm:ss" (the date alone at midnight), booleans "True"/"False".
QString valueText(FieldType type, const QVariant &v);

// What the user is told when a number lies outside its field's range.
QString outOfRangeRefusal(const QString &box, const IntegerRange &range);

// Characters in a text as the database counts them.
int textLength(const QString &text);

// What the user is told when a text is longer than its column holds.
QString tooLongRefusal(const QString &box, int length, int size);

} // namespace zdb
