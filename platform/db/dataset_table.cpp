// A whole table of the desk: its reads and its saves by key.
#include "platform/db/dataset_p.h"

namespace zdb {

QString keyColumnOf(const QString &table)
{
    QString base = table;
    if (base.startsWith(QLatin1String("db"), Qt::CaseInsensitive))
        base = base.mid(2);
    return QStringLiteral("ID_") + base.toUpper();
}

Table::Table(Connection *connection, const QString &tableName, QObject *parent)
    : DataSet(connection, parent), m_table(tableName), m_key(keyColumnOf(tableName))
{
}

RowSet Table::fetch()
{
    Driver &d = connection()->driver();
    if (const std::optional<qlonglong> largest = std::exchange(m_headLargest, std::nullopt)) {
        // The mark of the head read stays: whatever another desk committed
        // since then is left to the next requery, which reads it whole.
        return d.select(QStringLiteral("SELECT * FROM %1 WHERE %2 <= :k ORDER BY %2").arg(m_table, m_key),
                        [&](const QString &) { return QVariant::fromValue(*largest); });
    }
    // Taken before the read: a commit of another desk in between shows up as
    // a change at the next requery, never as one already seen.
    m_mark = d.changeMark();
    m_logPos = d.changes().size();
    return d.select(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(m_table, m_key),
                                         [](const QString &) { return QVariant(); });
}

bool Table::fetchKeys(RowSet &out, std::vector<int> &columns)
{
    const Field *key = findField(m_key);
    if (!key)
        return false;
    columns = {key->index()};
    Driver &d = connection()->driver();
    if (const std::optional<qlonglong> largest = std::exchange(m_headLargest, std::nullopt)) {
        // As in a whole read after a look at the first row: the keys are
        // those of that look, the rest is left to the next requery.
        out = d.select(QStringLiteral("SELECT %2 FROM %1 WHERE %2 <= :k ORDER BY %2").arg(m_table, m_key),
                       [&](const QString &) { return QVariant::fromValue(*largest); });
        return true;
    }
    m_mark = d.changeMark();
    m_logPos = d.changes().size();
    out = d.select(QStringLiteral("SELECT %2 FROM %1 ORDER BY %2").arg(m_table, m_key),
                   [](const QString &) { return QVariant(); });
    return true;
}

RowSet Table::fetchRowsByKey(const std::vector<qlonglong> &keys)
{
    if (keys.empty()) {
        RowSet none;
        none.columns = rows().columns;
        for (const ColumnInfo &c : none.columns)
            none.stores.emplace_back(c.type);
        return none;
    }
    return connection()->driver().select(QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3)").arg(m_table, m_key, keyList(keys)),
                                         [](const QString &) { return QVariant(); });
}

bool Table::keysWhere(int column, const QVariant &value, std::vector<qlonglong> &out)
{
    if (column < 0 || std::size_t(column) >= fields().size())
        return false;
    const RowSet keys = connection()->driver().select(
        QStringLiteral("SELECT %2 FROM %1 WHERE %3 = :v ORDER BY %2").arg(m_table, m_key, fields()[std::size_t(column)]->fieldName()),
        [&](const QString &) { return value; });
    out.clear();
    for (std::size_t r = 0; r < keys.rowCount(); ++r)
        out.push_back(keys.value(r, 0).toLongLong());
    return true;
}

bool Table::describeColumns(std::vector<ColumnInfo> &out)
{
    m_headLargest.reset();
    for (const ColumnOrigin &o : connection()->driver().describe(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(m_table, m_key)))
        out.push_back({o.name, o.type, o.size});
    return true;
}

bool Table::fetchHead(RowSet &out)
{
    // A probe box on a table of every visit ever made wants one row, not all.
    Driver &d = connection()->driver();
    const auto none = [](const QString &) { return QVariant(); };
    m_mark = d.changeMark();
    m_logPos = d.changes().size();
    const RowSet largest = d.select(QStringLiteral("SELECT MAX(%2) FROM %1").arg(m_table, m_key), none);
    out = d.select(QStringLiteral("SELECT * FROM %1 ORDER BY %2 LIMIT 1").arg(m_table, m_key), none);
    m_headLargest = largest.rowCount() == 0 || largest.value(0, 0).isNull() ? 0 : largest.value(0, 0).toLongLong();
    return true;
}

bool Table::readAndLocate(const QVariant &key)
{
    Field *keyField = findField(m_key);
    bool whole = false;
    const qlonglong k = key.toLongLong(&whole);
    if (rowsByKey() && !rowsRead() && state() == DataSetState::Browse && keyField && whole) {
        // A table of every visit ever made is followed by key at the console:
        // the row is read alone, and the keys wait for a look at the table.
        if (rowsAlone()) {
            const QVariant on = keyField->value();
            if (!on.isNull() && on.toLongLong() == k)
                return true;
        }
        const RowSet one = readRow(QVariant::fromValue(k));
        if (one.rowCount() == 0)
            return false;
        // The look that reads the rest reads the table as it is then: it
        // holds this row, whenever it was added.
        const std::optional<qlonglong> head = std::exchange(m_headLargest, std::nullopt);
        if (holdAlone(one))
            return true;
        m_headLargest = head;
    }
    if (locate(m_key, key))
        return true;
    if (!keyField || !whole)
        return false;
    const RowSet one = readRow(QVariant::fromValue(k));
    if (one.rowCount() == 0)
        return false;
    // A row held yet not found, or one a filter may hide: only a whole read tells.
    if (filtered() || findStoredRow(keyField->index(), k) >= 0)
        requery();
    else
        insertStoredRowInOrder(one, keyField->index());
    return locate(m_key, key);
}

RowSet Table::readRow(const QVariant &key)
{
    return connection()->driver().select(QStringLiteral("SELECT * FROM %1 WHERE %2 = :k").arg(m_table, m_key),
                                         [&](const QString &) { return key; });
}

void Table::saveInsert(const std::vector<QVariant> &buffer, const std::vector<bool> &assigned)
{
    QStringList cols;
    std::vector<QVariant> values;
    for (std::size_t c = 0; c < buffer.size(); ++c) {
        if (!assigned[c])
            continue;
        const QString name = fields()[c]->fieldName();
        if (name == m_key && buffer[c].isNull())
            continue;
        cols << name;
        values.push_back(buffer[c]);
    }
    const qint64 key = connection()->driver().insert(m_table, m_key, cols, values);
    // Saved among rows read alone: the look that reads the rest must hold it.
    if (rowsAlone())
        m_headLargest.reset();
    storeRow(readRow(QVariant::fromValue<qlonglong>(key)));
}

void Table::saveEdit(const std::vector<QVariant> &buffer, const std::vector<bool> &assigned)
{
    Field *keyField = findField(m_key);
    if (!keyField)
        throw DbError(QStringLiteral("%1: key %2 not found").arg(m_table, m_key));
    const QVariant oldKey = storedValue(keyField->index());
    QStringList sets;
    std::vector<QVariant> values;
    for (std::size_t c = 0; c < buffer.size(); ++c) {
        if (!assigned[c])
            continue;
        sets << QStringLiteral("%1 = :p%2").arg(fields()[c]->fieldName()).arg(values.size());
        values.push_back(buffer[c]);
    }
    const bool changedKey = assigned[std::size_t(keyField->index())] && buffer[std::size_t(keyField->index())] != oldKey;
    if (!sets.isEmpty()) {
        values.push_back(oldKey);
        QStringList where{QStringLiteral("%1 = :p%2").arg(m_key).arg(values.size() - 1)};
        for (const QString &name : m_unchanged) {
            const Field *f = findField(name);
            if (!f)
                throw DbError(QStringLiteral("%1: field %2 not found").arg(m_table, name));
            const QVariant held = storedValue(f->index());
            if (held.isNull()) {
                where << QStringLiteral("%1 IS NULL").arg(f->fieldName());
            } else {
                values.push_back(held);
                where << QStringLiteral("%1 = :p%2").arg(f->fieldName()).arg(values.size() - 1);
            }
        }
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(m_table, sets.join(QLatin1String(", ")), where.join(QLatin1String(" AND ")));
        const qint64 written = connection()->driver().execute(
            sql, [&](const QString &n) { return values.at(std::size_t(n.mid(1).toInt())); }, m_table,
            changedKey ? QVariant() : oldKey);
        if (written == 0 && !m_unchanged.isEmpty())
            throw DbError(QStringLiteral("%1: the row %2 = %3 was changed or deleted through another connection"
                                         " since it was read; nothing was written")
                              .arg(m_table, m_key, oldKey.toString()),
                          DbError::Kind::ChangedElsewhere, {}, m_table.toUpper());
    }
    const QVariant newKey = assigned[std::size_t(keyField->index())] ? buffer[std::size_t(keyField->index())] : oldKey;
    replaceCurrentRow(readRow(newKey));
}

void Table::saveDelete()
{
    Field *keyField = fieldByName(m_key);
    const QVariant key = keyField->value();
    connection()->driver().execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(m_table, m_key),
                                   [&](const QString &) { return key; }, m_table, key);
}

} // namespace zdb
