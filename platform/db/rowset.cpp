/*
 * ColumnStore keeps one result column in vectors picked by its FieldType, beside a null-flag
 * vector whose length is the row count. Each append pushes one null flag and one slot. A value not
 * of the column's kind goes through appendVariant, which adds an empty slot and then lets set()
 * coerce the value into it. Text is read from a UTF-8 arena cut by offsets, with later edits
 * overlaid in m_changed. RowSet holds one store per result column and sums their memory estimates.
 */
#include "platform/db/rowset.h"

#include <stdexcept>

namespace zdb {

void ColumnStore::reserve(std::size_t n)
{
    m_null.reserve(n);
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::DateTime: m_ints.reserve(n); break;
    case FieldType::Float: m_reals.reserve(n); break;
    // m_offsets already holds the leading 0, so n rows need n + 1 entries.
    case FieldType::Text: m_offsets.reserve(n + 1); break;
    case FieldType::Variant: m_variants.reserve(n); break;
    }
}

void ColumnStore::appendSlot()
{
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::DateTime: m_ints.push_back(0); break;
    case FieldType::Float: m_reals.push_back(0); break;
    // Pushing the arena's current size gives the row a zero-length range, so the offsets stay one
    // per row plus the end.
    case FieldType::Text: m_offsets.push_back(std::uint32_t(m_arena.size())); break;
    case FieldType::Variant: m_variants.emplace_back(); break;
    }
}

void ColumnStore::appendNull()
{
    m_null.push_back(true);
    appendSlot();
}

void ColumnStore::appendInt(std::int64_t v)
{
    // Boolean and DateTime columns take the raw int64 below unchecked; Text and Variant columns
    // get a qlonglong variant instead.
    if (m_type == FieldType::Float) {
        appendFloat(double(v));
        return;
    }
    if (m_type == FieldType::Text || m_type == FieldType::Variant) {
        appendVariant(QVariant::fromValue<qlonglong>(v));
        return;
    }
    m_null.push_back(false);
    m_ints.push_back(v);
}

void ColumnStore::appendFloat(double v)
{
    if (m_type != FieldType::Float) {
        appendVariant(v);
        return;
    }
    m_null.push_back(false);
    m_reals.push_back(v);
}

void ColumnStore::appendText(const char *utf8, std::size_t len)
{
    if (m_type != FieldType::Text) {
        appendVariant(QString::fromUtf8(utf8, qsizetype(len)));
        return;
    }
    // Offsets are 32-bit, so the arena must fit in 4 GiB; the check runs before any push, so a
    // refused text leaves the column unchanged.
    if (m_arena.size() + len > 0xFFFFFFFFu)
        throw std::length_error("text column larger than 4 GiB");
    m_null.push_back(false);
    m_arena.append(utf8, len);
    m_offsets.push_back(std::uint32_t(m_arena.size()));
}

void ColumnStore::appendVariant(const QVariant &v)
{
    if (m_type == FieldType::Variant) {
        // A Variant column's null flag follows the value's own nullness.
        m_null.push_back(v.isNull());
        m_variants.push_back(v);
        return;
    }
    // The flag pushed here is rewritten by set() from the coerced value, so a value that fails
    // coercion ends up null.
    m_null.push_back(false);
    appendSlot();
    set(m_null.size() - 1, v);
}

QVariant ColumnStore::value(std::size_t row) const
{
    // A null row reads as an invalid QVariant whatever its slot holds.
    if (m_null[row])
        return QVariant();
    switch (m_type) {
    case FieldType::Integer: return QVariant::fromValue<qlonglong>(m_ints[row]);
    case FieldType::Boolean: return QVariant(m_ints[row] != 0);
    case FieldType::DateTime: return toDateTime(m_ints[row]);
    case FieldType::Float: return m_reals[row];
    case FieldType::Text: {
        // An edited text overrides the bytes read from the database.
        auto it = m_changed.find(row);
        if (it != m_changed.end())
            return it->second;
        // The length is the next offset minus this one: with offsets {0,3,3,8}, row 1 is empty and
        // row 2 spans 5 bytes.
        return QString::fromUtf8(m_arena.data() + m_offsets[row], qsizetype(m_offsets[row + 1] - m_offsets[row]));
    }
    case FieldType::Variant: return m_variants[row];
    }
    return QVariant();
}

void ColumnStore::set(std::size_t row, const QVariant &v)
{
    if (m_type == FieldType::Variant) {
        m_variants[row] = v;
        m_null[row] = v.isNull();
        return;
    }
    bool ok = true;
    // ok is not checked; a failed coercion already returns a null variant, which marks the row
    // null.
    const QVariant c = coerce(m_type, v, &ok);
    m_null[row] = c.isNull();
    if (c.isNull()) {
        // A text set to null also drops its edit, so bytes() stops counting it.
        if (m_type == FieldType::Text)
            m_changed.erase(row);
        return;
    }
    switch (m_type) {
    case FieldType::Integer: m_ints[row] = c.toLongLong(); break;
    case FieldType::Boolean: m_ints[row] = c.toBool() ? 1 : 0; break;
    case FieldType::DateTime: m_ints[row] = momentFrom(c.toDateTime()); break;
    case FieldType::Float: m_reals[row] = c.toDouble(); break;
    case FieldType::Text: m_changed[row] = c.toString(); break;
    case FieldType::Variant: break;
    }
}

std::size_t ColumnStore::bytes() const
{
    // The estimate uses capacities: one bit per null flag, 8 bytes per int or double, 4 per
    // offset.
    std::size_t b = m_null.capacity() / 8 + m_ints.capacity() * 8 + m_reals.capacity() * 8 +
                    m_arena.capacity() + m_offsets.capacity() * 4 + m_variants.capacity() * sizeof(QVariant);
    // Each edited text counts as 32 bytes of overhead plus 2 per UTF-16 unit.
    for (const auto &[k, s] : m_changed)
        b += 32 + std::size_t(s.size()) * 2;
    return b;
}

std::size_t RowSet::appendRow(const std::vector<QVariant> &values)
{
    // A row with too few values gets nulls for the missing columns; values beyond the last store
    // are ignored.
    for (std::size_t c = 0; c < stores.size(); ++c)
        stores[c].appendVariant(c < values.size() ? values[c] : QVariant());
    return rowCount() - 1;
}

std::size_t RowSet::bytes() const
{
    std::size_t b = 0;
    for (const auto &s : stores)
        b += s.bytes();
    return b;
}

QVariant coerce(FieldType type, const QVariant &v, bool *ok)
{
    if (ok)
        *ok = true;
    if (v.isNull() || !v.isValid())
        return QVariant();
    const bool isText = v.typeId() == QMetaType::QString;
    // An empty text is null for every kind except Text.
    if (isText && v.toString().isEmpty() && type != FieldType::Text)
        return QVariant();
    bool good = true;
    QVariant out;
    switch (type) {
    case FieldType::Integer: {
        if (isText) {
            // Surrounding blanks are dropped: " 42 " gives 42, while "4x" fails and yields null.
            const qlonglong n = v.toString().trimmed().toLongLong(&good);
            out = QVariant::fromValue(n);
        } else if (v.typeId() == QMetaType::Bool) {
            out = QVariant::fromValue<qlonglong>(v.toBool() ? 1 : 0);
        } else {
            out = QVariant::fromValue(v.toLongLong(&good));
        }
        break;
    }
    case FieldType::Float:
        // A decimal comma is read as a point: "3,5" gives 3.5.
        out = isText ? QVariant(v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&good))
                     : QVariant(v.toDouble(&good));
        break;
    case FieldType::Boolean:
        if (isText) {
            const QString t = v.toString().trimmed().toUpper();
            // The match is on the trimmed, upper-cased text; any other word fails and yields null.
            if (t == QLatin1String("TRUE") || t == QLatin1String("S") || t == QLatin1String("1"))
                out = true;
            else if (t == QLatin1String("FALSE") || t == QLatin1String("N") || t == QLatin1String("0"))
                out = false;
            else
                good = false;
        } else {
            out = v.toBool();
        }
        break;
    case FieldType::DateTime:
        if (isText) {
            const auto m = parseMoment(v.toString());
            good = m.has_value();
            if (good)
                out = toDateTime(*m);
        } else if (v.typeId() == QMetaType::QDateTime) {
            out = toDateTime(momentFrom(v.toDateTime())); // drops fractions of a second
        } else if (v.typeId() == QMetaType::QDate) {
            // A date alone becomes that day at midnight.
            out = QDateTime(v.toDate(), QTime(0, 0));
        } else if (v.typeId() == QMetaType::QTime) {
            // A time alone is put on 1899-12-30 before conversion.
            out = toDateTime(momentFrom(QDateTime(QDate(1899, 12, 30), v.toTime())));
        } else {
            good = false;
        }
        break;
    case FieldType::Text: out = v.toString(); break;
    case FieldType::Variant: out = v; break;
    }
    if (ok)
        *ok = good;
    // On failure *ok is false and the result is null.
    return good ? out : QVariant();
}

} // namespace zdb
