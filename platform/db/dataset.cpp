#include "platform/db/dataset.h"

#include "platform/db/sqltext.h"

#include <QRegularExpression>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <algorithm>
#include <limits>
#include <QSet>
#include <cstring>
#include <utility>

namespace zdb {

namespace {
constexpr std::size_t kTrimAfterBytes = 8u << 20;
// Rows read at a time for rows held by key: a grid's screen and some more;
// a walk from row to row doubles it up to the largest.
constexpr int kFirstPage = 64, kLargestPage = 4096, kPageBehind = 16;
DbError closedError() { return DbError(QStringLiteral("Cannot perform this operation on a closed dataset")); }
} // namespace

void applyColumnNames(std::vector<ColumnInfo> &columns)
{
    QSet<QString> taken;
    std::vector<bool> named(columns.size(), false);
    // Names are given in select-list order; a later column that already
    // carries a name like "X_1" takes part in the count when it comes.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        QString base = columns[i].name.toUpper();
        QString name = base;
        if (base.isEmpty()) {
            int k = 1;
            while (taken.contains(QStringLiteral("COLUMN%1").arg(k)))
                ++k;
            name = QStringLiteral("COLUMN%1").arg(k);
        } else if (taken.contains(base)) {
            int k = 1;
            while (taken.contains(QStringLiteral("%1_%2").arg(base).arg(k)))
                ++k;
            name = QStringLiteral("%1_%2").arg(base).arg(k);
        }
        taken.insert(name);
        columns[i].name = name;
    }
}

DataSet::DataSet(Connection *connection, QObject *parent) : QObject(parent), m_conn(connection) {}
DataSet::~DataSet() = default;

void DataSet::requireActive() const
{
    if (m_state == DataSetState::Inactive)
        throw closedError();
    look();
}

bool DataSet::lookQuietly() const
{
    try {
        look();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void DataSet::readNow()
{
    m_unread = false;
    m_headRead = false;
    try {
        if (!readKeys())
            takeRows(fetch());
    } catch (...) {
        m_unread = true;
        throw;
    }
    const int count = recordCount();
    m_current = count > 0 ? 0 : -1;
    m_bof = true;
    m_eof = count == 0;
    emit rowsArrived();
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
    m_dead.assign(m_rows.rowCount(), false);
    rebuildOrder();
    return true;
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
        m_cacheRow[*at] = std::uint32_t(m_cache.appendRow(values) + 1);
    }
    // A row another desk deleted since the keys were read keeps its key alone.
    for (std::uint32_t r : stored)
        if (!m_cacheRow[r])
            holdEmpty(r);
}

void DataSet::readAllStored()
{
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
    m_cacheRow[r] = std::uint32_t(m_cache.appendRow(values) + 1);
    return m_cacheRow[r] - 1;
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
    m_cacheRow.push_back(std::uint32_t(m_cache.appendRow(values) + 1));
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
    if (m_inRows[std::size_t(column)])
        m_rows.stores[std::size_t(column)].set(r, v);
    const std::size_t at = m_cacheRow[r] ? m_cacheRow[r] - 1 : holdEmpty(r);
    m_cache.stores[std::size_t(column)].set(at, v);
}

bool DataSet::keyedMatch(std::size_t r, int column, const QVariant &want, const std::vector<qlonglong> &hits) const
{
    if (m_cacheRow[r]) {
        const ColumnStore &s = m_cache.stores[std::size_t(column)];
        const std::size_t at = m_cacheRow[r] - 1;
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
        readAllStored();
        hits.clear();
    }
    std::sort(hits.begin(), hits.end());
    return hits;
}

void DataSet::lookAtCurrent() const
{
    if (!m_unread || m_headRead || m_state != DataSetState::Browse)
        return;
    auto *self = const_cast<DataSet *>(this);
    // A filter applied to the rows held needs them all.
    RowSet head;
    bool ok = false;
    if (!m_filtered || m_filterText.trimmed().isEmpty() || self->filterReadsRows()) {
        try {
            ok = self->fetchHead(head);
        } catch (const DbError &) {
            ok = false; // the whole read tells
        }
    }
    if (!ok || head.columns.size() != m_rows.columns.size()) {
        look();
        return;
    }
    head.columns = m_rows.columns;
    self->replaceRows(std::move(head));
    self->m_dead.assign(m_rows.rowCount(), false);
    self->rebuildOrder();
    self->m_headRead = true;
    self->m_current = (m_useOrder ? m_order.size() : m_rows.rowCount()) > 0 ? 0 : -1;
}

bool DataSet::deferRead()
{
    std::vector<ColumnInfo> columns;
    if (!describeColumns(columns))
        return false;
    RowSet none;
    for (const ColumnInfo &c : columns) {
        none.columns.push_back(c);
        none.stores.emplace_back(c.type);
    }
    takeRows(std::move(none));
    m_unread = true;
    m_headRead = false;
    m_current = -1;
    m_eof = m_bof = true;
    return true;
}

void DataSet::setState(DataSetState s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void DataSet::open()
{
    if (active())
        return;
    if (deferRead()) {
        setState(DataSetState::Browse);
        emit dataChanged();
        emit currentChanged();
    } else {
        takeRows(fetch());
        setState(DataSetState::Browse);
        first();
        emit dataChanged();
    }
    if (afterOpen)
        afterOpen(*this);
}

void DataSet::replaceRows(RowSet &&rs)
{
    const std::size_t dropped = m_rows.bytes() + m_cache.bytes();
    m_rows = std::move(rs);
    m_ascendingColumn = -1;
    m_ascendingEnd = 0;
    m_keyColumn = -1;
    m_inRows.clear();
    m_cache = RowSet();
    m_cacheRow.clear();
    m_cacheRow.shrink_to_fit();
    m_pageEnd = -1;
    m_sequence.clear();
    m_sequenceEnd = 0;
    // The allocator keeps freed memory for the process; a desk that dropped
    // a large snapshot would hold on to it for the rest of the day.
#ifdef __GLIBC__
    if (dropped >= kTrimAfterBytes)
        malloc_trim(0);
#endif
}

void DataSet::takeRows(RowSet &&rs)
{
    applyColumnNames(rs.columns);
    replaceRows(std::move(rs));
    m_dead.assign(m_rows.rowCount(), false);
    for (Field *f : m_fields)
        f->m_column = -1;
    m_fields.clear();
    for (std::size_t c = 0; c < m_rows.columns.size(); ++c) {
        const QString name = m_rows.columns[c].name;
        Field *f = m_byName.value(name);
        if (!f) {
            m_owned.push_back(std::make_unique<Field>(this, name));
            f = m_owned.back().get();
            m_byName.insert(name, f);
        }
        f->m_type = m_rows.columns[c].type;
        f->m_column = int(c);
        m_fields.push_back(f);
    }
    rebuildOrder();
}

void DataSet::close()
{
    if (!active())
        return;
    m_unread = false;
    m_headRead = false;
    replaceRows(RowSet());
    m_order.clear();
    m_useOrder = false;
    m_buffer.clear();
    m_assigned.clear();
    m_unreadable.clear();
    m_modified = false;
    m_current = -1;
    m_eof = m_bof = true;
    for (Field *f : m_fields)
        f->m_column = -1;
    m_fields.clear();
    setState(DataSetState::Inactive);
    emit dataChanged();
}

void DataSet::requery()
{
    if (active() && m_state != DataSetState::Browse)
        cancel();
    if (active() && !m_unread && catchUp()) {
        // Same rows as reading everything again, got by reading what changed.
        rebuildOrder();
        m_current = -1;
        first();
        emit dataChanged();
        return;
    }
    const bool wasActive = active();
    if (deferRead()) {
        setState(DataSetState::Browse);
        emit dataChanged();
        emit currentChanged();
    } else {
        RowSet rs = fetch();
        takeRows(std::move(rs));
        setState(DataSetState::Browse);
        m_current = -1;
        first();
        emit dataChanged();
    }
    if (!wasActive && afterOpen)
        afterOpen(*this);
}

void DataSet::refresh()
{
    requireActive();
    checkBrowseMode();
    const QString key = keyFieldName().isEmpty() && !m_fields.empty() ? m_fields.front()->fieldName() : keyFieldName();
    const QVariant keep = m_current >= 0 && findField(key) ? findField(key)->value() : QVariant();
    const int keepRec = m_current;
    if (m_byKey && deferRead())
        readNow();
    else
        takeRows(fetch());
    m_current = -1;
    emit dataChanged();
    if (!keep.isNull() && locate(key, keep))
        return;
    moveTo(std::min(keepRec, recordCount() - 1));
}

bool parseFilter(const QString &text, QString *field, qlonglong *value)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*\[?(\w+)\]?\s*=\s*(-?\d+)\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    *field = m.captured(1).toUpper();
    *value = m.captured(2).toLongLong(&ok);
    return ok;
}

// Stored rows in the order they are listed before a filter, dead ones too.
template <typename Take>
void DataSet::forEachStoredInSequence(const Take &take) const
{
    const std::size_t n = m_rows.rowCount();
    if (m_sequence.empty()) {
        for (std::size_t r = 0; r < n; ++r)
            take(r);
        return;
    }
    for (std::uint32_t r : m_sequence)
        if (r < n)
            take(std::size_t(r));
    for (std::size_t r = m_sequenceEnd; r < n; ++r)
        take(r);
}

void DataSet::rebuildOrder()
{
    m_order.clear();
    m_useOrder = false;
    const std::size_t n = m_rows.rowCount();
    m_dead.resize(n, false);
    const bool anyDead = std::find(m_dead.begin(), m_dead.end(), true) != m_dead.end();
    const bool sequenced = !m_sequence.empty();
    if (!m_filtered || m_filterText.trimmed().isEmpty()) {
        if (anyDead || sequenced) {
            m_useOrder = true;
            forEachStoredInSequence([&](std::size_t r) {
                if (!m_dead[r])
                    m_order.push_back(std::uint32_t(r));
            });
        }
        return;
    }
    m_useOrder = true;
    QString name;
    qlonglong want = 0;
    if (!parseFilter(m_filterText, &name, &want))
        throw DbError(QStringLiteral("Filtro inválido: %1").arg(m_filterText));
    Field *f = findField(name);
    if (!f || f->index() < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    if (!valuesInRows(f->index())) {
        const QVariant wanted = coerce(f->dataType(), QVariant::fromValue(want));
        const std::vector<qlonglong> hits = keyedHits(f->index(), wanted);
        // A value held that is no integer compares as the whole read does.
        const bool integer = f->dataType() == FieldType::Integer;
        forEachStoredInSequence([&](std::size_t r) {
            if (m_dead[r])
                return;
            bool hit = false;
            if (integer || !m_cacheRow[r]) {
                hit = keyedMatch(r, f->index(), wanted, hits);
            } else {
                const QVariant v = storedCell(r, f->index());
                hit = !v.isNull() && v.toLongLong() == want;
            }
            if (hit)
                m_order.push_back(std::uint32_t(r));
        });
        return;
    }
    const ColumnStore &col = m_rows.stores[std::size_t(f->index())];
    forEachStoredInSequence([&](std::size_t r) {
        if (col.isNull(r) || m_dead[r])
            return;
        const bool hit = col.type() == FieldType::Integer ? col.intAt(r) == want : col.value(r).toLongLong() == want;
        if (hit)
            m_order.push_back(std::uint32_t(r));
    });
}

std::vector<std::uint32_t> DataSet::storedSequence() const
{
    std::vector<std::uint32_t> out;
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

void DataSet::applyFilterChange()
{
    checkBrowseMode();
    // Rows not read yet are read with the new filter; rows the database
    // filtered are read again at the next look.
    if (!m_unread && filterReadsRows() && !deferRead())
        takeRows(fetch());
    else
        rebuildOrder();
    m_current = -1;
    if (m_unread)
        emit currentChanged();
    else
        first();
    emit dataChanged();
}

void DataSet::setFilter(const QString &text)
{
    m_filterText = text;
    if (active() && m_filtered)
        applyFilterChange();
}

void DataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (active())
        applyFilterChange();
}

int DataSet::recordCount() const
{
    if (!active())
        return 0;
    look();
    return m_useOrder ? int(m_order.size()) : int(m_rows.rowCount());
}

int DataSet::recNo() const
{
    look();
    if (m_state == DataSetState::Insert)
        return m_insertAt + 1;
    return m_current < 0 ? 0 : m_current + 1;
}

void DataSet::moveTo(int index)
{
    const int count = recordCount();
    const int old = m_current;
    m_current = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    if (m_current != old) {
        emit currentChanged();
        if (afterScroll)
            afterScroll(*this);
    }
}

void DataSet::first()
{
    requireActive();
    checkBrowseMode();
    moveTo(0);
    m_bof = true;
    m_eof = recordCount() == 0;
}

void DataSet::last()
{
    requireActive();
    checkBrowseMode();
    moveTo(recordCount() - 1);
    m_eof = true;
    m_bof = recordCount() == 0;
}

void DataSet::next()
{
    requireActive();
    checkBrowseMode();
    if (m_current + 1 >= recordCount()) {
        m_eof = true;
        return;
    }
    moveTo(m_current + 1);
    m_bof = false;
    m_eof = false;
}

void DataSet::prior()
{
    requireActive();
    checkBrowseMode();
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_current - 1);
    m_bof = false;
    m_eof = false;
}

void DataSet::moveBy(int distance)
{
    requireActive();
    checkBrowseMode();
    const int target = m_current + distance;
    m_bof = target < 0;
    m_eof = target >= recordCount();
    moveTo(target);
}

void DataSet::setRecNo(int n)
{
    requireActive();
    checkBrowseMode();
    moveTo(n - 1);
    m_bof = m_eof = false;
}

bool DataSet::locate(const QString &fieldName, const QVariant &value)
{
    requireActive();
    checkBrowseMode();
    Field *f = fieldByName(fieldName);
    const int col = f->index();
    const QVariant want = coerce(f->dataType(), value);
    if (want.isNull())
        return false;
    const int count = recordCount();
    if (!valuesInRows(col)) {
        const std::vector<qlonglong> hits = keyedHits(col, want);
        for (int i = 0; i < count; ++i) {
            if (keyedMatch(rowAt(i), col, want, hits)) {
                moveTo(i);
                m_bof = m_eof = false;
                return true;
            }
        }
        return false;
    }
    const ColumnStore &store = m_rows.stores[std::size_t(col)];
    const bool intCompare = store.type() == FieldType::Integer;
    const qlonglong wantInt = intCompare ? want.toLongLong() : 0;
    for (int i = 0; i < count; ++i) {
        const std::size_t r = rowAt(i);
        if (store.isNull(r))
            continue;
        if (intCompare ? store.intAt(r) == wantInt : store.value(r) == want) {
            moveTo(i);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

Field *DataSet::findField(const QString &name) const
{
    Field *f = m_byName.value(name.toUpper());
    return f && (f->index() >= 0 || !active()) ? f : nullptr;
}

Field *DataSet::fieldByName(const QString &name)
{
    const QString key = name.toUpper();
    Field *f = m_byName.value(key);
    if (f && (f->index() >= 0 || !active()))
        return f;
    if (active())
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    m_owned.push_back(std::make_unique<Field>(this, key));
    f = m_owned.back().get();
    m_byName.insert(key, f);
    return f;
}

int DataSet::displayRowCount() const
{
    if (!active() || !lookQuietly())
        return 0;
    return recordCount() + (m_state == DataSetState::Insert ? 1 : 0);
}

int DataSet::currentDisplayRow() const
{
    try {
        lookAtCurrent();
    } catch (const std::exception &) {
        return -1;
    }
    if (m_state == DataSetState::Insert)
        return m_insertAt;
    return m_current;
}

namespace {
// The statement with its first row alone.
QString firstRowOnly(const QString &text)
{
    return withoutClosingSemicolon(text) + QStringLiteral("\nLIMIT 1");
}
} // namespace

QVariant DataSet::displayValue(int row, int column) const
{
    if (!active() || column < 0 || row < 0 || !lookQuietly() || row >= displayRowCount())
        return QVariant();
    if (m_state == DataSetState::Insert) {
        if (row == m_insertAt)
            return m_buffer[std::size_t(column)];
        if (row > m_insertAt)
            --row;
    } else if (m_state == DataSetState::Edit && row == m_current) {
        return m_buffer[std::size_t(column)];
    }
    try {
        return listedCell(row, column);
    } catch (const std::exception &) {
        return QVariant(); // met again by the next action
    }
}

QVariant DataSet::storedValue(int column) const
{
    if (m_current < 0 || column < 0)
        return QVariant();
    return listedCell(m_current, column);
}

QVariant DataSet::currentValue(int column) const
{
    if (m_state == DataSetState::Inactive)
        throw closedError();
    if (column < 0)
        return QVariant();
    if (m_state == DataSetState::Insert || m_state == DataSetState::Edit)
        return m_buffer[std::size_t(column)];
    lookAtCurrent();
    return storedValue(column);
}

void DataSet::setCurrentValue(int column, const QVariant &v, Field *f)
{
    requireActive();
    if (m_state != DataSetState::Insert && m_state != DataSetState::Edit)
        throw DbError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    if (column < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(f->fieldName()));
    bool ok = true;
    const QVariant c = coerce(f->dataType(), v, &ok);
    if (!ok)
        throw DbError(QStringLiteral("'%1' is not a valid value for field '%2'").arg(v.toString(), f->fieldName()));
    m_buffer[std::size_t(column)] = c;
    m_assigned[std::size_t(column)] = true;
    m_modified = true;
    std::erase_if(m_unreadable, [column](const Unreadable &u) { return u.column == column; });
    emit fieldChanged(f);
}

void DataSet::holdUnreadable(Field *field, const QString &text, const QString &refusal)
{
    requireActive();
    if (m_state != DataSetState::Insert && m_state != DataSetState::Edit)
        throw DbError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    const int column = field->index();
    if (column < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(field->fieldName()));
    auto held = std::find_if(m_unreadable.begin(), m_unreadable.end(),
                             [column](const Unreadable &u) { return u.column == column; });
    if (held == m_unreadable.end())
        m_unreadable.push_back({column, text, refusal});
    else
        *held = {column, text, refusal};
    m_modified = true;
}

std::optional<QString> DataSet::unreadableText(const Field *field) const
{
    for (const Unreadable &u : m_unreadable)
        if (u.column == field->index())
            return u.text;
    return std::nullopt;
}

void DataSet::insert()
{
    requireActive();
    checkBrowseMode();
    m_buffer.assign(m_rows.columns.size(), QVariant());
    m_assigned.assign(m_rows.columns.size(), false);
    m_modified = false;
    m_insertAt = std::max(m_current, 0);
    setState(DataSetState::Insert);
    emit currentChanged();
    if (afterInsert)
        afterInsert(*this);
}

void DataSet::edit()
{
    requireActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (m_current < 0) {
        insert();
        return;
    }
    m_buffer.resize(m_rows.columns.size());
    for (std::size_t c = 0; c < m_buffer.size(); ++c)
        m_buffer[c] = storedValue(int(c));
    m_assigned.assign(m_rows.columns.size(), false);
    m_modified = false;
    setState(DataSetState::Edit);
    if (afterEdit)
        afterEdit(*this);
}

void DataSet::post()
{
    requireActive();
    if (m_state != DataSetState::Insert && m_state != DataSetState::Edit)
        return;
    if (!m_unreadable.empty()) {
        // Nothing of the row is saved while one of its texts cannot be read.
        const DbError refusal(m_unreadable.front().refusal, DbError::Kind::Unreadable);
        if (onPostError)
            onPostError(*this, refusal);
        throw refusal;
    }
    if (beforePost)
        beforePost(*this);
    try {
        if (m_state == DataSetState::Insert)
            saveInsert(m_buffer, m_assigned);
        else
            saveEdit(m_buffer, m_assigned);
    } catch (const DbError &e) {
        // The row keeps its state and the user's values.
        if (onPostError)
            onPostError(*this, e);
        throw;
    }
    leaveEditing();
    emit dataChanged();
    emit currentChanged();
    if (afterPost)
        afterPost(*this);
}

void DataSet::leaveEditing()
{
    m_buffer.clear();
    m_assigned.clear();
    m_unreadable.clear();
    m_modified = false;
    setState(DataSetState::Browse);
}

void DataSet::cancel()
{
    if (m_state != DataSetState::Insert && m_state != DataSetState::Edit)
        return;
    leaveEditing();
    emit currentChanged();
    if (afterCancel)
        afterCancel(*this);
}

void DataSet::remove()
{
    requireActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_current < 0)
        throw DbError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    cancel();
    saveDelete();
    // Drop the row from the visible order.
    if (!m_useOrder) {
        m_order.resize(m_rows.rowCount());
        for (std::size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = std::uint32_t(i);
        m_useOrder = true;
    }
    m_dead.resize(m_rows.rowCount(), false);
    m_dead[rowAt(m_current)] = true;
    m_order.erase(m_order.begin() + m_current);
    const int keep = m_current;
    m_current = -1;
    emit dataChanged();
    moveTo(std::min(keep, recordCount() - 1));
    if (afterDelete)
        afterDelete(*this);
}

void DataSet::checkBrowseMode()
{
    if (m_state == DataSetState::Insert || m_state == DataSetState::Edit) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

void DataSet::saveInsert(const std::vector<QVariant> &, const std::vector<bool> &)
{
    throw DbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

void DataSet::saveEdit(const std::vector<QVariant> &, const std::vector<bool> &)
{
    throw DbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

void DataSet::saveDelete() { throw DbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName())); }

std::size_t DataSet::storeRow(const RowSet &one)
{
    std::vector<QVariant> values(m_rows.columns.size());
    for (std::size_t c = 0; c < values.size() && c < one.columns.size(); ++c)
        values[c] = one.rowCount() ? one.value(0, int(c)) : QVariant();
    const std::size_t r = appendStored(values);
    // A new row shows where the pending row stood, and becomes current.
    if (!m_useOrder) {
        if (m_insertAt >= 0 && std::size_t(m_insertAt) < r) {
            m_order.resize(r);
            for (std::size_t i = 0; i < r; ++i)
                m_order[i] = std::uint32_t(i);
            m_useOrder = true;
        }
    }
    int at = int(r);
    if (m_useOrder) {
        at = std::clamp(m_insertAt, 0, int(m_order.size()));
        m_order.insert(m_order.begin() + at, std::uint32_t(r));
    }
    m_current = at;
    m_bof = m_eof = false;
    return r;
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

void DataSet::replaceCurrentRow(const RowSet &one)
{
    if (m_current < 0 || one.rowCount() == 0)
        return;
    const std::size_t r = rowAt(m_current);
    for (std::size_t c = 0; c < m_rows.columns.size() && c < one.columns.size(); ++c)
        writeStored(r, int(c), one.value(0, int(c)));
}

// ---------------------------------------------------------------- Table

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
        out.push_back({o.name, o.type});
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

bool Table::catchUp()
{
    Driver &d = connection()->driver();
    const auto &log = d.changes();
    Field *keyField = findField(m_key);
    if (m_mark.isEmpty() || !keyField || m_logPos > log.size())
        return false;
    const QString me = m_table.toUpper();
    std::vector<qlonglong> keys;
    for (std::size_t i = m_logPos; i < log.size(); ++i) {
        if (log[i].table.isEmpty())
            return false;
        if (log[i].table == me) {
            if (log[i].key.isNull())
                return false;
            const qlonglong k = log[i].key.toLongLong();
            if (std::find(keys.begin(), keys.end(), k) == keys.end())
                keys.push_back(k);
        }
    }
    const QByteArray mark = d.changeMark();
    if (d.foreignChangesBetween(m_mark, mark))
        return false;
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
    m_logPos = log.size();
    return true;
}

bool Table::readAndLocate(const QVariant &key)
{
    if (locate(m_key, key))
        return true;
    Field *keyField = findField(m_key);
    bool whole = false;
    const qlonglong k = key.toLongLong(&whole);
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
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :p%4")
                                .arg(m_table, sets.join(QLatin1String(", ")), m_key)
                                .arg(values.size() - 1);
        connection()->driver().execute(sql, [&](const QString &n) { return values.at(std::size_t(n.mid(1).toInt())); },
                                       m_table, changedKey ? QVariant() : oldKey);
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

// ---------------------------------------------------------------- Query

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

QString Query::pushedCondition(const QString &text)
{
    QString field;
    qlonglong value = 0;
    if (!filtered() || !parseFilter(filter(), &field, &value))
        return {};
    if (m_describedText != text) {
        m_described = connection()->driver().describe(text);
        m_describedText = text;
    }
    std::vector<ColumnInfo> names;
    for (const ColumnOrigin &o : m_described)
        names.push_back({o.name, FieldType::Variant});
    applyColumnNames(names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].name != field)
            continue;
        const ColumnOrigin &o = m_described[i];
        if (o.table.isEmpty() || o.column.isEmpty() || !tableNamedOnce(text, o.table))
            return {};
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
    if (m_describedText != text) {
        m_described = connection()->driver().describe(text);
        m_describedText = text;
    }
    for (const ColumnOrigin &o : m_described)
        out.push_back({o.name, o.type});
    return true;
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
        const QRegularExpression named(QStringLiteral("\\b%1\\.").arg(QRegularExpression::escape(o.table)),
                                       QRegularExpression::CaseInsensitiveOption);
        if (!named.match(text).hasMatch() || !rowsFollowTable(text, o.table))
            continue;
        out += QStringLiteral(", %1.%2").arg(o.table, o.column);
    }
    return out;
}

bool Query::fetchKeys(RowSet &out, std::vector<int> &columns)
{
    // Held by key: the rows of the first table, each once, in an order of
    // plain columns; anything else is read whole.
    const QString text = sqlText();
    if ((filtered() && !filter().trimmed().isEmpty()) || m_describedText != text ||
        m_described.size() != rows().columns.size())
        return false;
    static const QRegularExpression firstTable(QStringLiteral("\\bFROM\\s+(\\w+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    const auto m = firstTable.match(text);
    if (!m.hasMatch())
        return false;
    const QString table = m.captured(1).toUpper();
    if (!rowsFollowTable(text, table))
        return false;
    const QString keyColumn = keyColumnOf(table);
    columns.clear();
    for (std::size_t c = 0; c < m_described.size() && columns.empty(); ++c)
        if (m_described[c].table == table && m_described[c].column == keyColumn)
            columns.push_back(int(c));
    std::vector<std::pair<int, bool>> order;
    const QString ordered = orderedText(text);
    if (columns.empty() || !orderColumns(ordered, order))
        return false;
    QStringList list{QStringLiteral("%1.%2").arg(table, keyColumn)};
    for (const auto &[col, desc] : order) {
        const ColumnOrigin &o = m_described[std::size_t(col)];
        if (o.table.isEmpty() || o.column.isEmpty())
            return false;
        if (std::find(columns.begin(), columns.end(), col) != columns.end())
            continue;
        columns.push_back(col);
        list << QStringLiteral("%1.%2").arg(o.table, o.column);
    }
    const QString keysText = replaceSelectList(ordered, list.join(QLatin1String(", ")));
    if (keysText.isEmpty())
        return false;
    m_keyedColumn = columns.front();
    Driver &d = connection()->driver();
    m_mark = d.changeMark();
    m_logPos = d.changes().size();
    m_pushed = false;
    m_readText = text;
    m_readCondition.clear();
    m_readValues = boundValues(text);
    out = d.select(keysText, [this](const QString &name) { return boundValue(name); });
    // A key listed twice or empty would make rows by key ambiguous.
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
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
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

bool Query::catchUp()
{
    // After this desk's own writes only the result rows of the keys written
    // are read again; whatever cannot be shown to give the rows and order of
    // a whole read (another desk's commit, a statement whose rows are not
    // tied to one row of the written table, a row whose place the order
    // cannot tell) reads everything. Changing rows before giving up is
    // harmless: the whole read replaces them.
    Driver &d = connection()->driver();
    const auto &log = d.changes();
    if (m_mark.isEmpty() || m_logPos > log.size())
        return false;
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

    static const QRegularExpression word(QStringLiteral("\\w+"));
    QSet<QString> named;
    for (auto it = word.globalMatch(text); it.hasNext();)
        named.insert(it.next().captured(0).toUpper());
    struct Written {
        QString table;
        int column = -1;
        QSet<qlonglong> keys;
    };
    std::vector<Written> written;
    for (std::size_t i = m_logPos; i < log.size(); ++i) {
        const Driver::Change &c = log[i];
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
    const QByteArray mark = d.changeMark();
    if (d.foreignChangesBetween(m_mark, mark))
        return false;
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
        auto keyOf = [&](const RowSet &rs, std::size_t r) {
            std::vector<QVariant> k;
            for (const Written &w : written)
                k.push_back(rs.value(r, w.column));
            return k;
        };
        auto isTouched = [&](std::size_t r) {
            for (const Written &w : written) {
                const ColumnStore &s = held.stores[std::size_t(w.column)];
                if (!s.isNull(r) && w.keys.contains(s.value(r).toLongLong()))
                    return true;
            }
            return false;
        };
        std::vector<std::uint32_t> sequence = storedSequence();
        std::vector<std::uint32_t> touchedHeld;
        for (std::uint32_t r : sequence)
            if (isTouched(r))
                touchedHeld.push_back(r);
        auto sameOrderValues = [&](std::size_t h, std::size_t f) {
            for (const auto &[col, desc] : order)
                if (held.value(h, col) != fresh.value(f, col))
                    return false;
            return true;
        };
        // A row that stays, with the values it is ordered by, keeps its place.
        std::vector<bool> freshDone(fresh.rowCount(), false);
        std::vector<std::uint32_t> leaving;
        for (std::uint32_t h : touchedHeld) {
            const auto k = keyOf(held, h);
            int match = -1, heldSame = 0;
            for (std::uint32_t o : touchedHeld)
                heldSame += keyOf(held, o) == k ? 1 : 0;
            for (std::size_t f = 0; f < fresh.rowCount(); ++f)
                if (keyOf(fresh, f) == k)
                    match = match == -1 ? int(f) : -2;
            if (heldSame == 1 && match >= 0 && (order.empty() || sameOrderValues(h, std::size_t(match)))) {
                overwriteStoredRow(h, fresh, std::size_t(match));
                freshDone[std::size_t(match)] = true;
            } else {
                leaving.push_back(h);
            }
        }
        for (std::uint32_t h : leaving)
            putStoredRow(h, RowSet());
        if (!leaving.empty())
            sequence.erase(std::remove_if(sequence.begin(), sequence.end(),
                                          [&](std::uint32_t r) { return storedRowDead(r); }),
                           sequence.end());
        bool placing = std::find(freshDone.begin(), freshDone.end(), false) != freshDone.end();
        if (placing) {
            if (!ordered)
                return false;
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
                if (freshDone[f])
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
    m_logPos = log.size();
    return true;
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
    const QString ordered = orderedText(text);
    return connection()->driver().select(m_pushed ? addCondition(ordered, condition) : ordered,
                                         [this](const QString &name) { return boundValue(name); });
}

} // namespace zdb
