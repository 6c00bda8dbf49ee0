// Rows held by key: the keys are read first, a row's values when it is
// first reached, a page of its neighbours with it.
#include "platform/db/dataset_p.h"

namespace zdb {

namespace {
// Rows read at a time for rows held by key: a grid's screen and some more;
// a walk from row to row doubles it up to the largest.
constexpr int kFirstPage = 64, kLargestPage = 4096, kPageBehind = 16;
// Rows whose values stay held: a walk over years of visits (a grid scrolled
// on, a report built) reads them again from the database when it comes back
// instead of holding each one it passed.
constexpr std::size_t kHeldRows = 20000;
} // namespace

std::size_t DataSet::holdValues(std::size_t r, const std::vector<QVariant> &values)
{
    m_cacheRow[r] = std::uint32_t(m_cache.appendRow(values) + 1);
    m_cacheOwner.push_back(std::uint32_t(r));
    return m_cacheRow[r] - 1;
}

void DataSet::dropHeldValues()
{
    for (std::uint32_t r : m_cacheOwner)
        if (r < m_cacheRow.size())
            m_cacheRow[r] = 0;
    m_cacheOwner.clear();
    RowSet empty;
    empty.columns = m_rows.columns;
    for (const ColumnInfo &c : empty.columns)
        empty.stores.emplace_back(c.type);
    m_cache = std::move(empty);
}

bool DataSet::readKeys()
{
    if (!m_byKey)
        return false;
    RowSet keys;
    std::vector<int> columns;
    if (!fetchKeys(keys, columns) || columns.empty() || columns.size() != keys.stores.size() ||
        keys.stores.front().type() != FieldType::Integer)
        return false;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] < 0 || std::size_t(columns[i]) >= m_rows.columns.size() ||
            keys.stores[i].type() != m_rows.columns[std::size_t(columns[i])].type)
            return false;
    const int column = columns.front();
    RowSet held;
    held.columns = m_rows.columns;
    for (const ColumnInfo &c : held.columns)
        held.stores.emplace_back(c.type);
    std::vector<bool> inRows(held.columns.size(), false);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        held.stores[std::size_t(columns[i])] = std::move(keys.stores[i]);
        inRows[std::size_t(columns[i])] = true;
    }
    held.countBy(std::size_t(column));
    replaceRows(std::move(held));
    m_keyColumn = column;
    m_inRows = std::move(inRows);
    m_cache.columns = m_rows.columns;
    for (const ColumnInfo &c : m_cache.columns)
        m_cache.stores.emplace_back(c.type);
    m_cacheRow.assign(m_rows.rowCount(), 0);
    m_cacheOwner.clear();
    m_holdAll = false;
    m_dead.assign(m_rows.rowCount(), false);
    m_keyColumns = std::move(columns);
    m_keysPending = keysRemain();
    rebuildOrder();
    return true;
}

bool DataSet::readKeyPage()
{
    if (!m_keysPending)
        return false;
    RowSet page = fetchMoreKeys();
    m_keysPending = keysRemain();
    if (page.rowCount() == 0)
        return false;
    if (page.stores.size() != m_keyColumns.size())
        throw DbError(QStringLiteral("%1: a page of keys does not match its columns").arg(objectName()));
    const int before = listedCount() + (m_state == DataSetState::Insert ? 1 : 0);
    const std::size_t from = m_rows.rowCount();
    for (std::size_t i = 0; i < m_keyColumns.size(); ++i) {
        ColumnStore &to = m_rows.stores[std::size_t(m_keyColumns[i])];
        const ColumnStore &got = page.stores[i];
        to.reserve(from + got.size());
        for (std::size_t r = 0; r < got.size(); ++r)
            to.appendVariant(got.value(r));
    }
    const std::size_t n = m_rows.rowCount();
    m_cacheRow.resize(n, 0);
    m_dead.resize(n, false);
    if (m_filtered && !m_filterText.trimmed().isEmpty()) {
        rebuildOrder();
    } else if (m_useOrder) {
        for (std::size_t r = from; r < n; ++r)
            m_order.push_back(std::uint32_t(r));
    }
    const int after = listedCount() + (m_state == DataSetState::Insert ? 1 : 0);
    if (after > before)
        emit rowsAppended(before, after - 1);
    return after > before;
}

void DataSet::readKeysUpTo(int listed)
{
    while (m_keysPending && listed >= listedCount())
        readKeyPage();
}

bool DataSet::readMoreRows()
{
    if (!rowsRemain())
        return false;
    // A page may list no row that passes the filter: the next one may.
    while (m_keysPending)
        if (readKeyPage())
            return true;
    return false;
}

QVariant DataSet::storedCell(std::size_t r, int column) const
{
    if (valuesInRows(column))
        return m_rows.value(r, column);
    if (!m_cacheRow[r]) {
        // Reached by stored row (a catch-up, a key search): its stored neighbours come with it.
        std::vector<std::uint32_t> page;
        for (std::size_t i = r; i < m_rows.rowCount() && page.size() < std::size_t(kFirstPage); ++i)
            if (!m_cacheRow[i])
                page.push_back(std::uint32_t(i));
        const_cast<DataSet *>(this)->readStoredRows(page);
    }
    return m_cache.value(m_cacheRow[r] - 1, column);
}

QVariant DataSet::listedCell(int visible, int column) const
{
    const std::size_t r = rowAt(visible);
    if (!valuesInRows(column) && !m_cacheRow[r])
        const_cast<DataSet *>(this)->readListedAround(visible);
    return storedCell(r, column);
}

void DataSet::readListedAround(int visible)
{
    const int count = m_useOrder ? int(m_order.size()) : int(m_rows.rowCount());
    // A walk that goes on where the last page ended reads larger pages.
    m_page = visible == m_pageEnd ? std::min(m_page * 2, kLargestPage) : kFirstPage;
    std::vector<std::uint32_t> page;
    int i = visible;
    for (; i < count && int(page.size()) < m_page; ++i)
        if (!m_cacheRow[rowAt(i)])
            page.push_back(std::uint32_t(rowAt(i)));
    m_pageEnd = i;
    for (int b = visible - 1; b >= 0 && b >= visible - kPageBehind; --b)
        if (!m_cacheRow[rowAt(b)])
            page.push_back(std::uint32_t(rowAt(b)));
    readStoredRows(page);
}

void DataSet::readStoredRows(const std::vector<std::uint32_t> &stored)
{
    if (stored.empty())
        return;
    // The rows asked for are read again whether held or not: the ones held
    // go with the others.
    if (!m_holdAll && m_cache.rowCount() + stored.size() > kHeldRows)
        dropHeldValues();
    const ColumnStore &keys = m_rows.stores[std::size_t(m_keyColumn)];
    std::vector<qlonglong> wanted;
    QHash<qlonglong, std::uint32_t> rowOf;
    for (std::uint32_t r : stored) {
        if (keys.isNull(r))
            continue;
        wanted.push_back(keys.intAt(r));
        rowOf.insert(keys.intAt(r), r);
    }
    const RowSet got = fetchRowsByKey(wanted);
    if (got.columns.size() != m_rows.columns.size())
        throw DbError(QStringLiteral("%1: the rows read by key do not match its columns").arg(objectName()));
    const auto kc = std::size_t(m_keyColumn);
    std::vector<QVariant> values(m_rows.columns.size());
    for (std::size_t g = 0; g < got.rowCount(); ++g) {
        const auto at = rowOf.constFind(got.value(g, int(kc)).toLongLong());
        if (at == rowOf.constEnd() || m_cacheRow[*at])
            continue;
        for (std::size_t c = 0; c < values.size(); ++c)
            values[c] = got.value(g, int(c));
        holdValues(*at, values);
    }
    // A row another desk deleted since the keys were read keeps its key alone.
    for (std::uint32_t r : stored)
        if (!m_cacheRow[r])
            holdEmpty(r);
}

void DataSet::readAllStored()
{
    // A search on values the database cannot be asked for compares every
    // row here: they are all held from now on.
    m_holdAll = true;
    std::vector<std::uint32_t> page;
    for (std::size_t r = 0; r < m_rows.rowCount(); ++r) {
        if (m_cacheRow[r])
            continue;
        page.push_back(std::uint32_t(r));
        if (page.size() == std::size_t(kLargestPage)) {
            readStoredRows(page);
            page.clear();
        }
    }
    readStoredRows(page);
}

std::size_t DataSet::holdEmpty(std::size_t r)
{
    std::vector<QVariant> values(m_rows.columns.size());
    for (std::size_t c = 0; c < values.size(); ++c)
        if (m_inRows[c])
            values[c] = m_rows.value(r, int(c));
    return holdValues(r, values);
}

std::size_t DataSet::appendStored(const std::vector<QVariant> &values)
{
    if (m_keyColumn < 0) {
        const std::size_t r = m_rows.appendRow(values);
        m_dead.resize(m_rows.rowCount(), false);
        return r;
    }
    for (std::size_t c = 0; c < m_rows.stores.size(); ++c)
        if (m_inRows[c])
            m_rows.stores[c].appendVariant(c < values.size() ? values[c] : QVariant());
    m_cacheRow.push_back(0);
    holdValues(m_rows.rowCount() - 1, values);
    m_dead.resize(m_rows.rowCount(), false);
    return m_rows.rowCount() - 1;
}

void DataSet::writeStored(std::size_t r, int column, const QVariant &v)
{
    // A new value may break the rise from that row on.
    if (column == m_ascendingColumn && r < m_ascendingEnd)
        m_ascendingEnd = r;
    if (m_keyColumn < 0) {
        m_rows.stores[std::size_t(column)].set(r, v);
        return;
    }
    if (m_inRows[std::size_t(column)]) {
        // A row whose values are not held yet reads them when reached.
        m_rows.stores[std::size_t(column)].set(r, v);
        if (m_cacheRow[r])
            m_cache.stores[std::size_t(column)].set(m_cacheRow[r] - 1, v);
        return;
    }
    const std::size_t at = m_cacheRow[r] ? m_cacheRow[r] - 1 : holdEmpty(r);
    m_cache.stores[std::size_t(column)].set(at, v);
}

bool DataSet::keyedMatch(std::size_t r, int column, const QVariant &want, const std::vector<qlonglong> &hits) const
{
    if (m_inRows[std::size_t(column)] || m_cacheRow[r]) {
        const bool inRows = m_inRows[std::size_t(column)];
        const ColumnStore &s = (inRows ? m_rows : m_cache).stores[std::size_t(column)];
        const std::size_t at = inRows ? r : m_cacheRow[r] - 1;
        return !s.isNull(at) && s.value(at) == want;
    }
    const ColumnStore &keys = m_rows.stores[std::size_t(m_keyColumn)];
    return !keys.isNull(r) && std::binary_search(hits.begin(), hits.end(), keys.intAt(r));
}

std::vector<qlonglong> DataSet::keyedHits(int column, const QVariant &want)
{
    std::vector<qlonglong> hits;
    // Integers compare the same in the database as here; other kinds
    // (text collations, moments, booleans) are compared on rows held.
    if (m_rows.stores[std::size_t(column)].type() != FieldType::Integer || !keysWhere(column, want, hits)) {
        readAllKeys();
        readAllStored();
        hits.clear();
    }
    std::sort(hits.begin(), hits.end());
    return hits;
}

} // namespace zdb
