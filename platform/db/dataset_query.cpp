// A statement held as lines: its parameters, its reads, the filter given to
// the database and the rows held by key of a query.
#include "platform/db/dataset_p.h"

namespace zdb {

namespace {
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
    out = d.select(keysText, [this](const QString &name) { return boundValue(name); });
    // A key listed twice or empty would make rows by key ambiguous.
    m_uniqueTable.clear();
    if (out.stores.empty() || out.stores.front().type() != FieldType::Integer)
        return false;
    const ColumnStore &keys = out.stores.front();
    std::vector<std::int64_t> sorted(keys.size());
    for (std::size_t r = 0; r < keys.size(); ++r) {
        if (keys.isNull(r))
            return false;
        sorted[r] = keys.intAt(r);
    }
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
        return false;
    m_uniqueTable = table;
    return true;
}

RowSet Query::fetchRowsByKey(const std::vector<qlonglong> &keys)
{
    // The statement and values the keys were read with.
    const QStringList names = zdb::parameterNames(m_readText);
    auto value = [&](const QString &name) {
        for (qsizetype i = 0; i < names.size() && i < m_readValues.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                return m_readValues[i];
        return QVariant();
    };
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
