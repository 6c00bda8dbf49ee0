/*
 * Reads a dataset column's current value as text or as typed values, and builds the Portuguese
 * messages shown when typed text is too long or out of range. Field reads and writes through its
 * owning DataSet's current row by column index, so every getter sees whichever row is current at
 * call time. displayText applies the display format to date-time and numeric fields and otherwise
 * falls back to valueText.
 */
#include "platform/db/field.h"
#include "platform/db/dataset.h"
#include "platform/db/displayformat.h"

#include <QLocale>

namespace zdb {

QString valueText(FieldType type, const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (type) {
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight prints the date alone; this check comes first, so midnight on 1899-12-30 prints
        // as "30/12/1899", not as a time.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        // A time of day on the base day prints alone: 14:30 becomes "14:30:00".
        if (dt.date() == QDate(1899, 12, 30))
            return dt.toString(QStringLiteral("HH:mm:ss"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case FieldType::Boolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Fifteen significant digits with a comma for the point: 2.5 becomes "2,5".
    case FieldType::Float: return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    default: return v.toString();
    }
}

int textLength(const QString &text)
{
    // Counts code points, so a character outside the BMP, two UTF-16 units, counts once.
    return int(text.toUcs4().size());
}

QString tooLongRefusal(const QString &box, int length, int size)
{
    return QStringLiteral("O texto digitado em \"%1\" tem %2 caracteres e cabe no máximo %3!\n"
                          "Encurte o texto e salve novamente!")
        .arg(box)
        .arg(length)
        .arg(size);
}

bool IntegerRange::holds(const QString &text) const
{
    bool ok = false;
    // Surrounding spaces are ignored; empty, non-numeric or overflowing text leaves ok false and
    // is refused.
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok && holds(v);
}

QString outOfRangeRefusal(const QString &box, const IntegerRange &range)
{
    const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("O número digitado em \"%1\" não é válido!\n"
                          "Digite um número de %2 a %3 e salve novamente!")
        .arg(box, pt.toString(range.first), pt.toString(range.last));
}

// A size of 0 or less sets no bound.
bool Field::fitsText(const QString &text) const { return m_size <= 0 || textLength(text) <= m_size; }

QVariant Field::value() const { return m_owner->currentValue(m_column); }

void Field::setValue(const QVariant &v) { m_owner->setCurrentValue(m_column, v, this); }

QString Field::asString() const { return valueText(m_type, value()); }

qlonglong Field::asInteger() const
{
    const QVariant v = value();
    // Text is trimmed before parsing; text that does not parse reads as 0.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toUpper();
        // Case and surrounding spaces are ignored: " s " and "true" read true; anything else reads
        // false.
        return t == QLatin1String("TRUE") || t == QLatin1String("S") || t == QLatin1String("1");
    }
    return v.toBool();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    // A null reads as the zero moment, the base day at midnight.
    if (v.isNull())
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    return coerce(FieldType::DateTime, v).toDateTime();
}

double Field::asFloat() const { return value().toDouble(); }

bool Field::readsText(const QString &text) const
{
    bool ok = true;
    // ok starts true, so the text counts as readable unless coerce clears it.
    coerce(m_type, QVariant(text), &ok);
    return ok;
}

QString Field::displayText(const QVariant &v) const
{
    if (v.isNull())
        return {};
    // With no display format, or for other types, the plain valueText form is used.
    if (!displayFormat.isEmpty()) {
        if (m_type == FieldType::DateTime)
            return lengthOfTime ? formatLength(displayFormat, v.toDateTime())
                                : formatDateTime(displayFormat, v.toDateTime());
        if (m_type == FieldType::Integer || m_type == FieldType::Float)
            return formatNumber(displayFormat, v.toDouble());
    }
    return valueText(m_type, v);
}

} // namespace zdb
