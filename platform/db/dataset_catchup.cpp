// The catch-up after saves, this desk's own and other desks' (as the change
// journal tells them): the rows held are brought up to date by reading the
// rows of the keys saved, where that gives what a whole read would.
#include "platform/db/dataset_p.h"

#include <atomic>

namespace zdb {

namespace {
std::atomic<std::uint64_t> g_rowLooks{0};
} // namespace

std::uint64_t catchUpRowLooks() { return g_rowLooks.load(std::memory_order_relaxed); }

namespace {
// Rows held by key whose values a catch-up reads again at most: about what a
// grid's walk reads at a time.
constexpr std::size_t kKeyedCatchUpRows = 4096;
} // namespace

namespace {
// The writes since a read: this desk's own, logged from `logPos`, then those
// other desks committed since `mark`, as the journal tells them; `now` gets
// the mark the catch-up reads as of. Nothing when they cannot be told.
std::optional<std::vector<Driver::Change>> changesSince(Driver &d, const QByteArray &mark, std::size_t logPos, QByteArray &now)
{
    const auto &log = d.changes();
    if (mark.isEmpty() || logPos > log.size())
        return std::nullopt;
    now = d.changeMark();
    std::optional<std::vector<Driver::Change>> out = d.foreignChanges(mark, now);
    if (out)
        out->insert(out->begin(), log.begin() + std::ptrdiff_t(logPos), log.end());
    return out;
}
} // namespace

std::vector<std::uint32_t> DataSet::storedSequence() const
{
    std::vector<std::uint32_t> out;
    out.reserve(m_rows.rowCount());
    forEachStoredInSequence([&](std::size_t r) {
        if (!storedRowDead(r))
            out.push_back(std::uint32_t(r));
    });
    return out;
}

void DataSet::setStoredSequence(std::vector<std::uint32_t> sequence)
{
    m_sequence = std::move(sequence);
    m_sequenceEnd = m_rows.rowCount();
}

std::size_t DataSet::appendStoredRow(const RowSet &from, std::size_t row)
{
    std::vector<QVariant> values(m_rows.columns.size());
    for (std::size_t c = 0; c < values.size() && c < from.columns.size(); ++c)
        values[c] = coerce(m_rows.stores[c].type(), from.value(row, int(c)));
    return appendStored(values);
}

void DataSet::overwriteStoredRow(std::size_t at, const RowSet &from, std::size_t row)
{
    for (std::size_t c = 0; c < m_rows.columns.size() && c < from.columns.size(); ++c)
        writeStored(at, int(c), coerce(m_rows.stores[c].type(), from.value(row, int(c))));
}

void DataSet::overwriteStoredValue(std::size_t at, int column, const QVariant &value)
{
    writeStored(at, column, coerce(m_rows.stores[std::size_t(column)].type(), value));
}

long long DataSet::ascendingRows(int column) const
{
    if (column < 0 || !valuesInRows(column) || m_rows.stores[std::size_t(column)].type() != FieldType::Integer)
        return -1;
    const ColumnStore &store = m_rows.stores[std::size_t(column)];
    if (m_ascendingColumn != column) {
        m_ascendingColumn = column;
        m_ascendingEnd = 0;
    }
    // Rows added since the last call usually go on rising: only they are looked at.
    const std::size_t n = m_rows.rowCount();
    std::size_t end = m_ascendingEnd;
    while (end < n && !store.isNull(end) && (end == 0 || store.intAt(end) > store.intAt(end - 1)))
        ++end;
    m_ascendingEnd = end;
    return (long long)end;
}

long long DataSet::findStoredRow(int column, qlonglong key) const
{
    if (column < 0)
        return -1;
    const std::size_t n = m_rows.rowCount();
    if (!valuesInRows(column)) {
        for (std::size_t r = 0; r < n; ++r) {
            const QVariant v = storedCell(r, column);
            if (!v.isNull() && (r >= m_dead.size() || !m_dead[r]) && v.toLongLong() == key)
                return (long long)r;
        }
        return -1;
    }
    const ColumnStore &store = m_rows.stores[std::size_t(column)];
    std::size_t from = 0;
    if (const long long rising = ascendingRows(column); rising > 0) {
        // Each key shows at most once among the rising rows; the first live
        // row of that key is there, or after them.
        std::size_t lo = 0, hi = std::size_t(rising);
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (store.intAt(mid) < key)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < std::size_t(rising) && store.intAt(lo) == key && !storedRowDead(lo))
            return (long long)lo;
        from = std::size_t(rising);
    }
    for (std::size_t r = from; r < n; ++r)
        if (!store.isNull(r) && (r >= m_dead.size() || !m_dead[r]) &&
            (store.type() == FieldType::Integer ? store.intAt(r) == key : store.value(r).toLongLong() == key))
            return (long long)r;
    return -1;
}

void DataSet::putStoredRow(long long row, const RowSet &one)
{
    if (one.rowCount() == 0) {
        if (row >= 0)
            m_dead[std::size_t(row)] = true;
        return;
    }
    if (row < 0) {
        std::vector<QVariant> values(m_rows.columns.size());
        for (std::size_t c = 0; c < values.size() && c < one.columns.size(); ++c)
            values[c] = one.value(0, int(c));
        appendStored(values);
        return;
    }
    for (std::size_t c = 0; c < m_rows.columns.size() && c < one.columns.size(); ++c)
        writeStored(std::size_t(row), int(c), one.value(0, int(c)));
}

void DataSet::insertStoredRowInOrder(const RowSet &one, int keyColumn)
{
    putStoredRow(-1, one);
    const std::size_t added = m_rows.rowCount() - 1;
    if (!m_useOrder) {
        m_order.resize(added);
        for (std::size_t i = 0; i < added; ++i)
            m_order[i] = std::uint32_t(i);
        m_useOrder = true;
    }
    const ColumnStore &keys = m_rows.stores[std::size_t(keyColumn)];
    const qlonglong key = keys.value(added).toLongLong();
    const auto at = std::find_if(m_order.begin(), m_order.end(), [&](std::uint32_t r) {
        return !keys.isNull(r) && keys.value(r).toLongLong() > key;
    });
    // The current row stays the same row, whatever its position becomes.
    if (m_current >= 0 && at - m_order.begin() <= m_current)
        ++m_current;
    m_order.insert(at, std::uint32_t(added));
    emit dataChanged();
}

qlonglong DataSet::largestStored(int column) const
{
    qlonglong best = std::numeric_limits<qlonglong>::min();
    if (column < 0)
        return best;
    std::size_t from = 0;
    if (const long long rising = ascendingRows(column); rising > 0) {
        // The last live row among the rising ones holds their largest.
        for (std::size_t r = std::size_t(rising); r-- > 0;)
            if (!storedRowDead(r)) {
                best = m_rows.stores[std::size_t(column)].intAt(r);
                break;
            }
        from = std::size_t(rising);
    }
    for (std::size_t r = from; r < m_rows.rowCount(); ++r) {
        if (r < m_dead.size() && m_dead[r])
            continue;
        if (valuesInRows(column)) {
            const ColumnStore &store = m_rows.stores[std::size_t(column)];
            if (!store.isNull(r))
                best = std::max<qlonglong>(best, store.type() == FieldType::Integer ? store.intAt(r)
                                                                                    : store.value(r).toLongLong());
        } else if (const QVariant v = storedCell(r, column); !v.isNull()) {
            best = std::max<qlonglong>(best, v.toLongLong());
        }
    }
    return best;
}

bool Table::catchUp()
{
    Driver &d = connection()->driver();
    Field *keyField = findField(m_key);
    QByteArray mark;
    const std::optional<std::vector<Driver::Change>> log = keyField ? changesSince(d, m_mark, m_logPos, mark) : std::nullopt;
    if (!log)
        return false;
    const QString me = m_table.toUpper();
    std::vector<qlonglong> keys;
    QSet<qlonglong> seen;
    for (const Driver::Change &c : *log) {
        if (c.table.isEmpty())
            return false;
        if (c.table == me) {
            if (c.key.isNull())
                return false;
            const qlonglong k = c.key.toLongLong();
            if (!seen.contains(k)) {
                seen.insert(k);
                keys.push_back(k);
            }
        }
    }
    const int column = keyField->index();
    qlonglong largest = largestStored(column);
    for (qlonglong k : keys) {
        const RowSet one = readRow(QVariant::fromValue(k));
        const long long at = findStoredRow(column, k);
        // A row that would not sort last is left to a whole read.
        if (at < 0 && one.rowCount() > 0 && k < largest)
            return false;
        putStoredRow(at, one);
        largest = std::max(largest, k);
    }
    m_mark = mark;
    m_logPos = d.changes().size();
    return true;
}

namespace {
// -1, 0, 1 as ORDER BY would put a before b in one column: NULL first on
// SQLite, last on PostgreSQL (ascending).
int compareStored(const ColumnStore &a, std::size_t ra, const ColumnStore &b, std::size_t rb, bool nullsLast)
{
    const bool na = a.isNull(ra), nb = b.isNull(rb);
    if (na || nb)
        return na == nb ? 0 : ((na ? 1 : -1) * (nullsLast ? 1 : -1));
    switch (a.type()) {
    case FieldType::Integer:
    case FieldType::Boolean:
    case FieldType::DateTime: {
        const auto x = a.intAt(ra), y = b.intAt(rb);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Float: {
        const double x = a.value(ra).toDouble(), y = b.value(rb).toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Text: {
        // UTF-8 bytes compare as code points do; UTF-16 units would not.
        const QByteArray x = a.value(ra).toString().toUtf8(), y = b.value(rb).toString().toUtf8();
        const int c = std::memcmp(x.constData(), y.constData(), std::size_t(std::min(x.size(), y.size())));
        return c != 0 ? (c < 0 ? -1 : 1) : (x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0));
    }
    case FieldType::Variant: break;
    }
    return 0;
}
} // namespace

bool Query::catchUpInPlace(const QString &table, int column, const QSet<qlonglong> &keys, const QSet<QString> &named)
{
    const RowSet &held = rows();
    if (!valuesInRows(column))
        return false;
    std::vector<int> own; // result columns of that table
    for (std::size_t c = 0; c < m_described.size(); ++c)
        if (m_described[c].table == table) {
            // Rows held by key carry the columns the statement names; the
            // others are compared on the rows whose values are held.
            if (!valuesInRows(int(c)) && named.contains(m_described[c].column))
                return false;
            own.push_back(int(c));
        }
    bool everyRowHeld = true;
    for (int c : own)
        everyRowHeld = everyRowHeld && valuesInRows(c);
    const ColumnStore &heldKeys = held.stores[std::size_t(column)];
    if (heldKeys.type() != FieldType::Integer)
        return false;
    // The rows holding each key; a key no row holds may bring rows in.
    QHash<qlonglong, std::vector<std::uint32_t>> holding;
    for (std::size_t r = 0; r < held.rowCount(); ++r) {
        if (storedRowDead(r) || heldKeys.isNull(r) || !keys.contains(heldKeys.intAt(r)))
            continue;
        g_rowLooks.fetch_add(1, std::memory_order_relaxed);
        holding[heldKeys.intAt(r)].push_back(std::uint32_t(r));
    }
    if (holding.size() != keys.size())
        return false;
    Driver &d = connection()->driver();
    const RowSet fresh = d.select(QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3)").arg(table, keyColumnOf(table), keyList(keys)),
                                  [](const QString &) { return QVariant(); });
    if (fresh.rowCount() != std::size_t(keys.size()))
        return false; // a row deleted: the rows holding it leave
    QHash<QString, int> freshColumn;
    for (std::size_t c = 0; c < fresh.columns.size(); ++c)
        freshColumn.insert(fresh.columns[c].name.toUpper(), int(c));
    const int freshKey = freshColumn.value(keyColumnOf(table), -1);
    if (freshKey < 0)
        return false;
    // What the saves changed, told from the first row holding each key (the
    // rows holding one key were read or caught up together); where rows are
    // held by key, from each row whose values are held (the others read
    // theirs when reached).
    std::vector<std::pair<int, QVariant>> changed;
    std::vector<QVariant> now(own.size());
    for (std::size_t f = 0; f < fresh.rowCount(); ++f) {
        const auto rowsOf = holding.constFind(fresh.value(f, freshKey).toLongLong());
        if (rowsOf == holding.constEnd())
            return false;
        for (std::size_t i = 0; i < own.size(); ++i) {
            const int c = own[i];
            const int from = freshColumn.value(m_described[std::size_t(c)].column, -1);
            if (from < 0)
                return false;
            now[i] = coerce(held.stores[std::size_t(c)].type(), fresh.value(f, from));
        }
        const auto take = [&](std::size_t r) {
            changed.clear();
            for (std::size_t i = 0; i < own.size(); ++i) {
                const int c = own[i];
                if (now[i] == storedCell(r, c))
                    continue;
                // A column a join, a condition or the order reads may move rows in or out.
                if (named.contains(m_described[std::size_t(c)].column))
                    return false;
                changed.emplace_back(c, now[i]);
            }
            return true;
        };
        if (everyRowHeld) {
            if (!take(rowsOf->front()))
                return false;
            for (std::uint32_t r : *rowsOf)
                for (const auto &[c, value] : changed)
                    overwriteStoredValue(r, c, value);
            continue;
        }
        for (std::uint32_t r : *rowsOf) {
            if (!rowValuesHeld(r)) {
                // Only the columns it carries: the rest come with the row.
                for (std::size_t i = 0; i < own.size(); ++i)
                    if (valuesInRows(own[i]) && now[i] != storedCell(r, own[i])) {
                        if (named.contains(m_described[std::size_t(own[i])].column))
                            return false;
                        overwriteStoredValue(r, own[i], now[i]);
                    }
                continue;
            }
            if (!take(r))
                return false;
            for (const auto &[c, value] : changed)
                overwriteStoredValue(r, c, value);
        }
    }
    return true;
}

bool Query::catchUp()
{
    // After writes, this desk's or another's, only the result rows of the
    // keys written are read again; whatever cannot be shown to give the rows
    // and order of a whole read (another desk's commit the journal cannot
    // tell, a statement whose rows are not tied to one row of the written
    // table, a row whose place the order cannot tell) reads everything.
    // Changing rows before giving up is harmless: the whole read replaces them.
    Driver &d = connection()->driver();
    const QString text = sqlText();
    QString condition;
    QVariantList values;
    try {
        condition = pushedCondition(text);
        values = boundValues(text);
    } catch (const DbError &) {
        return false;
    }
    if (text != m_readText || condition != m_readCondition || values != m_readValues ||
        m_described.size() != rows().columns.size())
        return false;

    const QSet<QString> named = wordsOf(text);
    struct Written {
        QString table;
        int column = -1;
        QSet<qlonglong> keys;
    };
    std::vector<Written> written;
    QByteArray mark;
    const std::optional<std::vector<Driver::Change>> log = changesSince(d, m_mark, m_logPos, mark);
    if (!log)
        return false;
    for (const Driver::Change &c : *log) {
        if (c.table.isEmpty())
            return false;
        if (!named.contains(c.table))
            continue; // a table this statement does not read
        bool whole = false;
        const qlonglong key = c.key.toLongLong(&whole);
        if (c.key.isNull() || !whole)
            return false;
        auto w = std::find_if(written.begin(), written.end(), [&](const Written &x) { return x.table == c.table; });
        if (w == written.end()) {
            if (!rowsFollowTable(text, c.table))
                return false;
            const QString keyColumn = keyColumnOf(c.table);
            Written fresh{c.table, -1, {}};
            for (std::size_t col = 0; col < m_described.size() && fresh.column < 0; ++col)
                if (m_described[col].table == c.table && m_described[col].column == keyColumn)
                    fresh.column = int(col);
            if (fresh.column < 0)
                return false;
            written.push_back(fresh);
            w = written.end() - 1;
        }
        w->keys.insert(key);
    }
    // A table whose row many result rows share (a visitor's row on each of
    // his visits) is caught up in place when its saves changed no column the
    // statement names: one row read, not every row holding it.
    if (!written.empty()) {
        const QSet<QString> namedWords = wordsOf(orderedText(text) + QLatin1Char('\n') + condition);
        for (auto w = written.begin(); w != written.end();) {
            if (catchUpInPlace(w->table, w->column, w->keys, namedWords))
                w = written.erase(w);
            else
                ++w;
        }
    }
    if (!written.empty()) {
        std::vector<std::pair<int, bool>> order; // column, descending
        const QString orderedSql = orderedText(text);
        const bool ordered = orderColumns(orderedSql, order);
        // Rows held by key carry the key and order columns alone.
        for (const auto &[col, desc] : order)
            if (!valuesInRows(col))
                return false;
        for (const Written &w : written)
            if (!valuesInRows(w.column))
                return false;
        // Rows held by key read their values when reached: a save to a row
        // many of them share (a frequent visitor's) is left to a whole read,
        // which reads their keys alone, rather than read again for each row.
        if (std::any_of(m_described.begin(), m_described.end(),
                        [&](const ColumnOrigin &o) { return !valuesInRows(int(&o - m_described.data())); })) {
            std::size_t touchedRows = 0;
            const RowSet &held = rows();
            for (const Written &w : written) {
                const ColumnStore &s = held.stores[std::size_t(w.column)];
                for (std::size_t r = 0; r < held.rowCount(); ++r)
                    if (!storedRowDead(r) && !s.isNull(r) &&
                        w.keys.contains(s.type() == FieldType::Integer ? s.intAt(r) : s.value(r).toLongLong()))
                        ++touchedRows;
            }
            if (touchedRows > kKeyedCatchUpRows)
                return false;
        }
        // One read per written table: keys of two tables joined by OR keep
        // the engine from reaching the rows through either key's index, and
        // PostgreSQL then walks the whole statement for a handful of rows.
        RowSet fresh;
        for (std::size_t i = 0; i < written.size(); ++i) {
            const Written &w = written[i];
            QString touched = QStringLiteral("%1.%2 IN (%3)")
                                  .arg(w.table, m_described[std::size_t(w.column)].column, keyList(w.keys));
            if (!condition.isEmpty())
                touched = QStringLiteral("(%1) AND (%2)").arg(condition, touched);
            RowSet part = d.select(addCondition(orderedSql, touched), [this](const QString &name) { return boundValue(name); });
            if (part.columns.size() != rows().columns.size())
                return false;
            if (i == 0) {
                fresh = std::move(part);
                continue;
            }
            for (std::size_t r = 0; r < part.rowCount(); ++r) {
                // A row holding keys written in two tables came with the earlier read.
                bool seen = false;
                for (std::size_t j = 0; j < i && !seen; ++j) {
                    const ColumnStore &s = part.stores[std::size_t(written[j].column)];
                    seen = !s.isNull(r) && written[j].keys.contains(s.value(r).toLongLong());
                }
                if (seen)
                    continue;
                std::vector<QVariant> values(part.columns.size());
                for (std::size_t c = 0; c < values.size(); ++c)
                    values[c] = part.value(r, int(c));
                fresh.appendRow(values);
            }
        }

        const RowSet &held = rows();
        // A row's keys of the written tables, each as (null, value): rows are
        // matched through a hash of these, so that a visitor whose every visit
        // is touched costs one look per row, not one per pair of rows.
        auto keyOf = [&](const RowSet &rs, std::size_t r) {
            g_rowLooks.fetch_add(1, std::memory_order_relaxed);
            QList<qlonglong> k;
            k.reserve(qsizetype(2 * written.size()));
            for (const Written &w : written) {
                const ColumnStore &s = rs.stores[std::size_t(w.column)];
                const bool none = s.isNull(r);
                k << (none ? 1 : 0) << (none ? 0 : (s.type() == FieldType::Integer ? s.intAt(r) : s.value(r).toLongLong()));
            }
            return k;
        };
        // Each written table's keys in order: a list of millions of rows is
        // walked once, most rows told apart by the keys' range alone.
        struct Probe {
            const ColumnStore *held;
            std::vector<qlonglong> keys;
        };
        std::vector<Probe> probes;
        for (const Written &w : written) {
            Probe p{&held.stores[std::size_t(w.column)], {w.keys.begin(), w.keys.end()}};
            if (p.held->type() != FieldType::Integer || fresh.stores[std::size_t(w.column)].type() != FieldType::Integer)
                return false;
            std::sort(p.keys.begin(), p.keys.end());
            probes.push_back(std::move(p));
        }
        std::vector<std::uint32_t> touchedHeld;
        const std::size_t heldRows = held.rowCount();
        for (const Probe &p : probes) {
            const qlonglong low = p.keys.front();
            const auto span = quint64(p.keys.back() - low);
            const ColumnStore &s = *p.held;
            for (std::size_t r = 0; r < heldRows; ++r)
                if (quint64(s.intAt(r) - low) <= span && std::binary_search(p.keys.begin(), p.keys.end(), s.intAt(r)) &&
                    !s.isNull(r) && !storedRowDead(r))
                    touchedHeld.push_back(std::uint32_t(r));
        }
        if (probes.size() > 1) {
            std::sort(touchedHeld.begin(), touchedHeld.end());
            touchedHeld.erase(std::unique(touchedHeld.begin(), touchedHeld.end()), touchedHeld.end());
        }
        std::vector<QList<qlonglong>> touchedKeys;
        QHash<QList<qlonglong>, int> heldSame; // rows held of each key
        for (std::uint32_t r : touchedHeld) {
            touchedKeys.push_back(keyOf(held, r));
            ++heldSame[touchedKeys.back()];
        }
        QHash<QList<qlonglong>, int> freshOf; // the fresh row of each key, -2 for more than one
        freshOf.reserve(qsizetype(fresh.rowCount()));
        for (std::size_t f = 0; f < fresh.rowCount(); ++f) {
            const QList<qlonglong> k = keyOf(fresh, f);
            if (const auto at = freshOf.find(k); at != freshOf.end())
                *at = -2;
            else
                freshOf.insert(k, int(f));
        }
        auto sameOrderValues = [&](std::size_t h, std::size_t f) {
            for (const auto &[col, desc] : order)
                if (held.value(h, col) != fresh.value(f, col))
                    return false;
            return true;
        };
        // A row that stays, with the values it is ordered by, keeps its place.
        std::vector<bool> freshDone(fresh.rowCount(), false);
        std::vector<std::uint32_t> leaving;
        for (std::size_t i = 0; i < touchedHeld.size(); ++i) {
            const std::uint32_t h = touchedHeld[i];
            const int match = freshOf.value(touchedKeys[i], -1);
            if (heldSame.value(touchedKeys[i]) == 1 && match >= 0 &&
                (order.empty() || sameOrderValues(h, std::size_t(match)))) {
                overwriteStoredRow(h, fresh, std::size_t(match));
                freshDone[std::size_t(match)] = true;
            } else {
                leaving.push_back(h);
            }
        }
        for (std::uint32_t h : leaving)
            putStoredRow(h, RowSet());
        const bool placing = std::find(freshDone.begin(), freshDone.end(), false) != freshDone.end();
        if (placing && !ordered)
            return false;
        // Rows staying in place keep the sequence as it is.
        std::vector<std::uint32_t> sequence;
        if (!leaving.empty() || placing)
            sequence = storedSequence();
        if (placing) {
            const bool nullsLast = d.engine() == Engine::PostgreSQL;
            for (const auto &[col, desc] : order) {
                const FieldType t = held.stores[std::size_t(col)].type();
                if (t == FieldType::Variant || (t == FieldType::Text && !d.textSortsByCodePoint()))
                    return false;
            }
            const RowSet &rs = rows();
            auto compare = [&](std::size_t a, std::size_t b) {
                for (const auto &[col, desc] : order) {
                    const ColumnStore &s = rs.stores[std::size_t(col)];
                    const int c = compareStored(s, a, s, b, nullsLast);
                    if (c != 0)
                        return desc ? -c : c;
                }
                return 0;
            };
            for (std::size_t f = 0; f < fresh.rowCount(); ++f) {
                // A row a page not read yet lists comes with that page.
                if (freshDone[f] || beyondKeyPages(fresh, f))
                    continue;
                const auto added = std::uint32_t(appendStoredRow(fresh, f));
                const auto at = std::lower_bound(sequence.begin(), sequence.end(), added,
                                                 [&](std::uint32_t r, std::uint32_t x) { return compare(r, x) < 0; });
                // Among equal values the engine chooses the order.
                if ((at != sequence.end() && compare(*at, added) == 0))
                    return false;
                sequence.insert(at, added);
            }
        }
        if (!leaving.empty() || placing)
            setStoredSequence(std::move(sequence));
    }
    m_mark = mark;
    m_logPos = d.changes().size();
    return true;
}

} // namespace zdb
