// A statement held as lines: its parameters, its reads, the filter given to
// the database and the rows held by key of a query.
#include "platform/db/dataset_p.h"

namespace zdb {

namespace {
// A result of at least this many rows has its keys read in pages; a smaller
// one is read whole, by whatever index its conditions give, in one read.
constexpr qlonglong kPagedFrom = 100000;
// Rows of keys a page aims at: the first a screen and more, each next one
// twice the last (a grid scrolled on, a report walked), up to the largest.
constexpr int kFirstKeyPage = 500, kLargestKeyPage = 32768;

// Appends the rows of `part` to `to` (the same columns).
void appendRows(RowSet &to, const RowSet &part)
{
    if (to.stores.empty()) {
        to = part;
        return;
    }
    for (std::size_t c = 0; c < to.stores.size() && c < part.stores.size(); ++c)
        for (std::size_t r = 0; r < part.stores[c].size(); ++r)
            to.stores[c].appendVariant(part.stores[c].value(r));
}

// Whether a read of keys lists each once.
bool keysUnique(const RowSet &keys)
{
    if (keys.stores.empty() || keys.stores.front().type() != FieldType::Integer)
        return false;
    const ColumnStore &k = keys.stores.front();
    std::vector<std::int64_t> sorted(k.size());
    for (std::size_t r = 0; r < k.size(); ++r) {
        if (k.isNull(r))
            return false;
        sorted[r] = k.intAt(r);
    }
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// The statement with its first row alone.
QString firstRowOnly(const QString &text)
{
    return withoutClosingSemicolon(text) + QStringLiteral("\nLIMIT 1");
}
} // namespace

QVariant Parameter::bound() const
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (type) {
    case Type::DateTime: {
        if (value.typeId() == QMetaType::QString) {
            const auto m = parseMoment(value.toString());
            if (!m)
                throw DbError(QStringLiteral("'%1' is not a valid date and time").arg(value.toString()));
            return toDateTime(*m);
        }
        return coerce(FieldType::DateTime, value);
    }
    case Type::Integer: {
        bool ok = true;
        const QVariant v = coerce(FieldType::Integer, value, &ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
        return v;
    }
    case Type::Boolean: return coerce(FieldType::Boolean, value);
    case Type::Text: return value.toString();
    case Type::Unknown: break;
    }
    return value;
}

Query::Query(Connection *connection, QObject *parent) : DataSet(connection, parent) {}

Parameter &Query::paramByName(const QString &name)
{
    for (Parameter &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    if (!zdb::parameterNames(sqlText()).contains(name, Qt::CaseInsensitive))
        throw DbError(QStringLiteral("Parameter '%1' not found").arg(name));
    m_params.push_back(Parameter{name, Parameter::Type::Unknown, {}});
    return m_params.back();
}

Parameter &Query::paramByNameOrDeclare(const QString &name)
{
    for (Parameter &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    m_params.push_back(Parameter{name, Parameter::Type::Unknown, {}});
    return m_params.back();
}

QStringList Query::parameterNames() const { return zdb::parameterNames(sqlText()); }

QString Query::pushedCondition(const QString &text, int *column)
{
    QString field;
    qlonglong value = 0;
    if (!filtered() || !parseFilter(filter(), &field, &value))
        return {};
    const std::vector<ColumnInfo> names = resultNames(text);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].name != field)
            continue;
        const ColumnOrigin &o = m_described[i];
        if (o.table.isEmpty() || o.column.isEmpty() || !tableNamedOnce(text, o.table))
            return {};
        if (column)
            *column = int(i);
        return QStringLiteral("%1.%2 = %3").arg(o.table, o.column).arg(value);
    }
    return {};
}

bool Query::describeColumns(std::vector<ColumnInfo> &out)
{
    const QString text = sqlText();
    // A value that cannot be bound fails at the open, as it did when the
    // open read the rows.
    for (const Parameter &p : m_params)
        if (zdb::parameterNames(text).contains(p.name, Qt::CaseInsensitive))
            (void)p.bound();
    for (const ColumnOrigin &o : describedColumns(text))
        out.push_back({o.name, o.type, o.size});
    return true;
}

const std::vector<ColumnOrigin> &Query::describedColumns(const QString &text)
{
    if (m_describedText != text) {
        m_described = connection()->driver().describe(text);
        m_describedText = text;
    }
    return m_described;
}

std::vector<ColumnInfo> Query::resultNames(const QString &text)
{
    std::vector<ColumnInfo> names;
    for (const ColumnOrigin &o : describedColumns(text))
        names.push_back({o.name, FieldType::Variant});
    applyColumnNames(names);
    return names;
}

QString Query::leadingRowCondition(const QString &text) const
{
    const auto items = orderByColumns(text);
    if (!items || items->size() != 1 || items->front().table.isEmpty())
        return {};
    const OrderItem &by = items->front();
    // Only a table of the statement itself (not an alias), whose rows the
    // result follows, so that its first row, when the result has it, comes first.
    const bool described = std::any_of(m_described.begin(), m_described.end(), [&](const ColumnOrigin &o) {
        return o.table == by.table && o.column == by.column;
    });
    if (!described || !rowsFollowTable(text, by.table))
        return {};
    const QString key = keyColumnOf(by.table);
    return QStringLiteral("%1.%2 = (SELECT %2 FROM %1 ORDER BY %3%4 LIMIT 1)")
        .arg(by.table, key, by.column, by.descending ? QStringLiteral(" DESC") : QString());
}

bool Query::fetchHead(RowSet &out)
{
    const QString text = sqlText();
    const QString condition = pushedCondition(text);
    const QString statement = condition.isEmpty() ? text : addCondition(text, condition);
    Driver &d = connection()->driver();
    const auto bind = [this](const QString &name) { return boundValue(name); };
    // SQLite chooses the join order without weighing the LIMIT: once a desk's
    // statistics say the small tables hold a row or two, it joins every visit
    // and sorts them all for one row. The first row of the ordering table is
    // the first row of the result whenever the result has it.
    if (d.engine() == Engine::SQLite) {
        if (const QString lead = leadingRowCondition(text); !lead.isEmpty()) {
            try {
                out = d.select(firstRowOnly(addCondition(statement, lead)), bind);
                if (out.rowCount() > 0)
                    return true;
            } catch (const DbError &) {
                // the plain read below tells
            }
        }
    }
    out = d.select(firstRowOnly(statement), bind);
    return true;
}

QVariant Query::boundValue(const QString &name) const
{
    for (const Parameter &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.bound();
    return QVariant();
}

bool Query::filterReadsRows()
{
    return m_pushed || !pushedCondition(sqlText()).isEmpty();
}

QVariantList Query::boundValues(const QString &text) const
{
    QVariantList out;
    for (const QString &name : zdb::parameterNames(text))
        out << boundValue(name);
    return out;
}

bool Query::orderColumns(const QString &text, std::vector<std::pair<int, bool>> &order) const
{
    order.clear();
    const auto items = orderByColumns(text);
    if (!items || items->empty())
        return false;
    for (const OrderItem &item : *items) {
        int found = -1;
        for (std::size_t col = 0; col < m_described.size(); ++col) {
            const ColumnOrigin &o = m_described[col];
            const bool hit = item.table.isEmpty() ? (o.name.toUpper() == item.column || o.column == item.column)
                                                  : (o.table == item.table && o.column == item.column);
            if (!hit)
                continue;
            if (found >= 0 && (m_described[std::size_t(found)].table != o.table ||
                               m_described[std::size_t(found)].column != o.column)) {
                found = -2; // the name means two things
                break;
            }
            if (found < 0)
                found = int(col);
        }
        if (found < 0)
            return false;
        order.emplace_back(found, item.descending);
    }
    return true;
}

QString Query::orderedText(const QString &text) const
{
    std::vector<std::pair<int, bool>> order;
    if (m_describedText != text || !orderColumns(text, order))
        return text;
    QString out = withoutClosingSemicolon(text);
    const QString uniqueKey = keyColumnOf(m_uniqueTable);
    if (!m_uniqueTable.isEmpty() && std::any_of(order.begin(), order.end(), [&](const auto &item) {
            const ColumnOrigin &x = m_described[std::size_t(item.first)];
            return x.table == m_uniqueTable && x.column == uniqueKey;
        }))
        return out;
    QSet<QString> added;
    for (std::size_t col = 0; col < m_described.size(); ++col) {
        const ColumnOrigin &o = m_described[col];
        if (o.table.isEmpty() || added.contains(o.table))
            continue;
        if (o.column != keyColumnOf(o.table))
            continue;
        added.insert(o.table);
        if (std::any_of(order.begin(), order.end(), [&](const auto &item) {
                const ColumnOrigin &x = m_described[std::size_t(item.first)];
                return x.table == o.table && x.column == o.column;
            }))
            continue;
        // Only a table the statement itself names as "table.": one it
        // reaches under another name would not know this one.
        if (!qualifiesWith(text, o.table) || !rowsFollowTable(text, o.table))
            continue;
        out += QStringLiteral(", %1.%2").arg(o.table, o.column);
        if (o.table == m_uniqueTable)
            break;
    }
    return out;
}

QString Query::drivingTable(const QString &text) const
{
    // The table the select list starts with (the visit of a visit list),
    // else the first one after FROM; its key must be a column of the result.
    QStringList candidates;
    if (!m_described.empty() && !m_described.front().table.isEmpty())
        candidates << m_described.front().table;
    candidates << firstTableOf(text);
    for (const QString &table : candidates) {
        if (table.isEmpty() || !rowsFollowTable(text, table))
            continue;
        const QString key = keyColumnOf(table);
        if (std::any_of(m_described.begin(), m_described.end(),
                        [&](const ColumnOrigin &o) { return o.table == table && o.column == key; }))
            return table;
    }
    return {};
}

bool Query::fetchKeys(RowSet &out, std::vector<int> &columns)
{
    // Held by key: the rows of one table of the statement, each once (a
    // join that adds to each of its rows one row of the others), in an
    // order of plain columns; anything else is read whole.
    const QString text = sqlText();
    m_uniqueTable.clear();
    if (m_describedText != text || m_described.size() != rows().columns.size())
        return false;
    // A filter is held by key when the database applies it (one visitor's
    // visits); its column comes with the keys, for the rows held to pass it.
    int filterColumn = -1;
    QString condition;
    if (filtered() && !filter().trimmed().isEmpty()) {
        condition = pushedCondition(text, &filterColumn);
        if (condition.isEmpty() || filterColumn < 0)
            return false;
    }
    const QString table = drivingTable(text);
    if (table.isEmpty())
        return false;
    const QString keyColumn = keyColumnOf(table);
    columns.clear();
    for (std::size_t c = 0; c < m_described.size() && columns.empty(); ++c)
        if (m_described[c].table == table && m_described[c].column == keyColumn)
            columns.push_back(int(c));
    // Once its key orders the rows, the keys of the others order nothing;
    // should the key show twice the rows are read whole, with them.
    m_uniqueTable = table;
    std::vector<std::pair<int, bool>> order;
    const QString ordered = orderedText(text);
    if (columns.empty() || !orderColumns(ordered, order)) {
        m_uniqueTable.clear();
        return false;
    }
    QStringList list{QStringLiteral("%1.%2").arg(table, keyColumn)};
    std::vector<int> carried;
    for (const auto &[col, desc] : order)
        carried.push_back(col);
    if (filterColumn >= 0)
        carried.push_back(filterColumn);
    // The keys of the other tables each row joins, with their columns the
    // statement names: a save to a row many listed rows share (a visitor's
    // badge, on each of his visits) is then caught up on the rows holding
    // it rather than by reading the list again.
    const QSet<QString> named = wordsOf(ordered + QLatin1Char('\n') + condition);
    for (std::size_t c = 0; c < m_described.size(); ++c) {
        const ColumnOrigin &o = m_described[c];
        // Texts stay out: a name per row would weigh as much as the rows.
        if (o.table.isEmpty() || o.table == table || o.type == FieldType::Text || o.type == FieldType::Variant ||
            (o.column != keyColumnOf(o.table) && !named.contains(o.column)) || !tableNamedOnce(text, o.table))
            continue;
        if (std::find(carried.begin(), carried.end(), int(c)) == carried.end())
            carried.push_back(int(c));
    }
    for (const int col : carried) {
        const ColumnOrigin &o = m_described[std::size_t(col)];
        if (o.table.isEmpty() || o.column.isEmpty()) {
            m_uniqueTable.clear();
            return false;
        }
        if (std::find(columns.begin(), columns.end(), col) != columns.end())
            continue;
        columns.push_back(col);
        list << QStringLiteral("%1.%2").arg(o.table, o.column);
    }
    const QString keysText = replaceSelectList(condition.isEmpty() ? ordered : addCondition(ordered, condition),
                                               list.join(QLatin1String(", ")));
    if (keysText.isEmpty()) {
        m_uniqueTable.clear();
        return false;
    }
    m_keyedColumn = columns.front();
    Driver &d = connection()->driver();
    m_mark = d.changeMark();
    m_logPos = d.changes().size();
    m_pushed = !condition.isEmpty();
    m_readText = text;
    m_readCondition = condition;
    m_readValues = boundValues(text);
    if (startKeyPages(keysText, order))
        out = nextKeyPage();
    else
        out = d.select(keysText, [this](const QString &name) { return boundValue(name); });
    // A key listed twice or empty would make rows by key ambiguous.
    m_uniqueTable.clear();
    if (!keysUnique(out)) {
        m_pages = {};
        return false;
    }
    m_uniqueTable = table;
    return true;
}

bool Query::startKeyPages(const QString &keysText, const std::vector<std::pair<int, bool>> &order)
{
    m_pages = {};
    if (order.empty() || order.front().second)
        return false;
    // The key of a table each row follows: never null, and a range of its
    // values holds the same rows whatever the rest of the statement joins.
    const ColumnOrigin &o = m_described[std::size_t(order.front().first)];
    if (o.table.isEmpty() || o.type != FieldType::Integer || o.column != keyColumnOf(o.table) ||
        !qualifiesWith(m_readText, o.table) || !rowsFollowTable(m_readText, o.table))
        return false;
    const QString counting = boundedCountStatement(keysText, kPagedFrom);
    if (counting.isEmpty())
        return false;
    Driver &d = connection()->driver();
    const auto bind = [this](const QString &name) { return readValue(name); };
    const RowSet counted = d.select(counting, bind);
    if (counted.rowCount() == 0 || counted.value(0, 0).toLongLong() < kPagedFrom)
        return false;
    const QString column = QStringLiteral("%1.%2").arg(o.table, o.column);
    const RowSet span = d.select(QStringLiteral("SELECT MIN(%1), MAX(%1) FROM %2").arg(o.column, o.table), bind);
    if (span.rowCount() == 0 || span.value(0, 0).isNull() || span.value(0, 1).isNull())
        return false;
    const qlonglong low = span.value(0, 0).toLongLong(), high = span.value(0, 1).toLongLong();
    m_pages.text = keysText;
    m_pages.column = column;
    m_pages.orderColumn = order.front().first;
    m_pages.top = low > std::numeric_limits<qlonglong>::min() ? low - 1 : low;
    m_pages.end = high;
    m_pages.rows = kFirstKeyPage;
    // At least kPagedFrom rows over the span: a first range of a small part of
    // what would hold a page at that density, widened as the rows it gives tell.
    const double spanned = double(high) - double(low) + 1;
    m_pages.width = std::max<qlonglong>(1, qlonglong(spanned * kFirstKeyPage / double(kPagedFrom) / 16));
    m_pages.remain = true;
    return true;
}

RowSet Query::nextKeyPage()
{
    RowSet out;
    Driver &d = connection()->driver();
    const auto bind = [this](const QString &name) { return readValue(name); };
    while (m_pages.remain && int(out.rowCount()) < m_pages.rows) {
        const qlonglong room = std::numeric_limits<qlonglong>::max() - m_pages.top;
        const bool last = m_pages.width >= room || m_pages.top + m_pages.width >= m_pages.end;
        const qlonglong high = last ? m_pages.end : m_pages.top + m_pages.width;
        // The last range has no top: rows of values added since the pages began come with it.
        const QString range = last ? QStringLiteral("%1 > %2").arg(m_pages.column).arg(m_pages.top)
                                   : QStringLiteral("%1 > %2 AND %1 <= %3").arg(m_pages.column).arg(m_pages.top).arg(high);
        const RowSet part = d.select(addCondition(m_pages.text, range), bind);
        appendRows(out, part);
        const qlonglong got = qlonglong(part.rowCount());
        const qlonglong width = m_pages.width;
        const qlonglong sized = got > 0 ? qlonglong(double(width) * m_pages.rows / double(got)) : width * 16;
        const qlonglong narrowest = std::max<qlonglong>(1, width / 4);
        const qlonglong widest = std::max(narrowest, width > room / 16 ? room : width * 16);
        m_pages.width = std::clamp<qlonglong>(sized, narrowest, widest);
        m_pages.top = high;
        if (last)
            m_pages.remain = false;
    }
    m_pages.rows = std::min(m_pages.rows * 2, kLargestKeyPage);
    return out;
}

RowSet Query::fetchMoreKeys()
{
    RowSet page = nextKeyPage();
    if (page.rowCount() > 0 && !keysUnique(page))
        throw DbError(QStringLiteral("%1: a key listed twice in a page of keys").arg(objectName()));
    return page;
}

bool Query::beyondKeyPages(const RowSet &rs, std::size_t row) const
{
    if (!m_pages.remain || m_pages.orderColumn < 0 || std::size_t(m_pages.orderColumn) >= rs.stores.size())
        return false;
    const QVariant v = rs.value(row, m_pages.orderColumn);
    return !v.isNull() && v.toLongLong() > m_pages.top;
}

QVariant Query::readValue(const QString &name) const
{
    const QStringList names = zdb::parameterNames(m_readText);
    for (qsizetype i = 0; i < names.size() && i < m_readValues.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return m_readValues[i];
    return QVariant();
}

RowSet Query::fetchRowsByKey(const std::vector<qlonglong> &keys)
{
    // The statement and values the keys were read with.
    auto value = [this](const QString &name) { return readValue(name); };
    QString list = keyList(keys);
    if (list.isEmpty())
        list = QStringLiteral("NULL");
    const ColumnOrigin &o = m_described.at(std::size_t(m_keyedColumn));
    return connection()->driver().select(addCondition(m_readText, QStringLiteral("%1.%2 IN (%3)").arg(o.table, o.column, list)),
                                         value);
}

RowSet Query::fetch()
{
    const QString text = sqlText();
    Driver &d = connection()->driver();
    // Taken before the read, as a table does: a commit of another desk in
    // between shows up as a change at the next requery.
    m_mark = d.changeMark();
    m_logPos = d.changes().size();
    // A filtered view of a large join reads only the rows it shows: the
    // visits of one visitor out of every visit ever made.
    const QString condition = pushedCondition(text);
    m_pushed = !condition.isEmpty();
    m_readText = text;
    m_readCondition = condition;
    m_readValues = boundValues(text);
    m_uniqueTable.clear();
    m_pages = {};
    const QString ordered = orderedText(text);
    return connection()->driver().select(m_pushed ? addCondition(ordered, condition) : ordered,
                                         [this](const QString &name) { return boundValue(name); });
}

Query::RowCount Query::countRows(const QString &distinctField)
{
    RowCount count;
    if (!active())
        return count;
    const QString text = sqlText();
    QString distinct;
    if (!distinctField.isEmpty()) {
        // The result names its columns as applyColumnNames does; the count
        // needs the table's own name for it.
        const std::vector<ColumnInfo> names = resultNames(text);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i].name.compare(distinctField, Qt::CaseInsensitive) == 0 && !m_described[i].table.isEmpty() &&
                !m_described[i].column.isEmpty() && tableNamedOnce(text, m_described[i].table))
                distinct = m_described[i].table + QLatin1Char('.') + m_described[i].column;
    }
    const QString condition = pushedCondition(text);
    const RowSet counted = connection()->driver().select(
        countStatement(condition.isEmpty() ? text : addCondition(text, condition), distinct),
        [this](const QString &name) { return boundValue(name); });
    if (counted.rowCount() > 0) {
        count.rows = counted.value(0, 0).toLongLong();
        if (counted.columns.size() > 1)
            count.distinct = counted.value(0, 1).toLongLong();
    }
    return count;
}

} // namespace zdb
