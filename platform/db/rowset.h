#pragma once
// The rows a dataset took from the database: one typed column store per
// result column, so a million visits cost little more than their data.
#include "platform/db/moment.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zdb {

enum class FieldType { Integer, Float, Boolean, DateTime, Text, Variant };

struct ColumnInfo {
    QString name;     // as the database reports it, upper-cased
    FieldType type = FieldType::Variant;
    // The most characters a text column holds (its declared VARCHAR(n));
    // 0 when the database sets no bound.
    int size = 0;
};

class ColumnStore {
public:
    explicit ColumnStore(FieldType type = FieldType::Variant) : m_type(type) {}

    FieldType type() const { return m_type; }
    std::size_t size() const { return m_null.size(); }

    void appendNull();
    void appendInt(std::int64_t v);      // Integer, Boolean, DateTime
    void appendFloat(double v);
    void appendText(const char *utf8, std::size_t len);
    void appendVariant(const QVariant &v);

    bool isNull(std::size_t row) const { return m_null[row]; }
    std::int64_t intAt(std::size_t row) const { return m_ints[row]; }
    QVariant value(std::size_t row) const;
    void set(std::size_t row, const QVariant &v); // v already of the column's kind

    std::size_t bytes() const;
    void reserve(std::size_t n);

private:
    void appendSlot();

    FieldType m_type;
    std::vector<bool> m_null;
    std::vector<std::int64_t> m_ints;
    std::vector<double> m_reals;
    // Text: UTF-8 arena with one start offset per row plus the end; values
    // changed after the read live in m_changed.
    std::string m_arena;
    std::vector<std::uint32_t> m_offsets{0};
    std::unordered_map<std::size_t, QString> m_changed;
    std::vector<QVariant> m_variants;
};

class RowSet {
public:
    std::vector<ColumnInfo> columns;
    std::vector<ColumnStore> stores;

    std::size_t rowCount() const { return stores.empty() ? m_rows : stores[m_countColumn].size(); }
    void setRowCountWithoutColumns(std::size_t n) { m_rows = n; }
    // Rows held by key fill that column alone; the others stay empty.
    void countBy(std::size_t column) { m_countColumn = column; }
    QVariant value(std::size_t row, int col) const { return stores[col].value(row); }
    std::size_t appendRow(const std::vector<QVariant> &values);
    std::size_t bytes() const;

private:
    std::size_t m_rows = 0;
    std::size_t m_countColumn = 0;
};

// Converts a value to a column's kind; an empty text is null.
QVariant coerce(FieldType type, const QVariant &v, bool *ok = nullptr);

} // namespace zdb
