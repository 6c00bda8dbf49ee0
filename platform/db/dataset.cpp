// Datasets: open, close, requery, refresh, the fields, and the read the
// first look makes of the rows an open or requery left for later.
#include "platform/db/dataset_p.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace zdb {

namespace {
// A dropped snapshot of 8 MiB or more (8 << 20 bytes) makes replaceRows hand freed memory back.
constexpr std::size_t kTrimAfterBytes = 8u << 20;
} // namespace

void applyColumnNames(std::vector<ColumnInfo> &columns)
{
    QSet<QString> taken;
    std::vector<bool> named(columns.size(), false);
    // Names are given in select-list order; a later column that already
    // carries a name like "X_1" takes part in the count when it comes.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Names are upper-cased first, so "id" and "ID" clash. For example, columns ID, ID, ID_1
        // become ID, ID_1, then ID_1_1, because ID_1 is already taken when the third column comes.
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

// Throws while inactive; otherwise it reads every row left for later, so a failed read also throws
// from here.
void DataSet::requireActive() const
{
    if (m_state == DataSetState::Inactive)
        throw closedError();
    look();
}

// Unlike requireActive, this reads at most the first row, through lookAtCurrent.
void DataSet::requireRow() const
{
    if (m_state == DataSetState::Inactive)
        throw closedError();
    lookAtCurrent();
}

bool DataSet::holdAlone(const RowSet &one)
{
    // Only a single row whose stores match the held column types one by one may stand in, and only
    // while the rows are unread in browse with no non-empty filter.
    if (m_state != DataSetState::Browse || !m_unread || one.rowCount() != 1 ||
        one.columns.size() != m_rows.columns.size() || (m_filtered && !m_filterText.trimmed().isEmpty()))
        return false;
    for (std::size_t c = 0; c < one.columns.size(); ++c)
        if (one.stores[c].type() != m_rows.columns[c].type)
            return false;
    RowSet alone = one;
    // The copy takes the held column names, and replaceRows keeps m_fields, so the bound fields
    // read the new row by the same indices.
    alone.columns = m_rows.columns;
    replaceRows(std::move(alone));
    m_dead.assign(m_rows.rowCount(), false);
    rebuildOrder();
    // m_headRead together with m_unread makes this one of the rows read alone: readNow later finds
    // it again by key and keeps it current.
    m_headRead = true;
    m_current = 0;
    m_bof = m_eof = false;
    emit currentChanged();
    if (afterScroll)
        afterScroll(*this);
    return true;
}

// Any std::exception from the read is swallowed. readNow has already restored m_unread, so the
// next look tries again.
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
    // A row read alone stays current (by its key) once the rest is read.
    const Field *keyField = findField(keyFieldName());
    std::optional<qlonglong> keep;
    // A key is kept only when rows read alone were held. Otherwise the dataset starts on the first
    // listed row.
    if (m_headRead && keyField && m_current >= 0) {
        const QVariant k = m_rows.value(rowAt(m_current), keyField->index());
        if (!k.isNull())
            keep = k.toLongLong();
    }
    const bool wasHeadRead = m_headRead;
    m_unread = false;
    m_headRead = false;
    // On failure both flags go back, so the rows still count as unread and the next look retries.
    try {
        if (!readKeys())
            takeRows(fetch());
    } catch (...) {
        m_unread = true;
        m_headRead = wasHeadRead;
        throw;
    }
    // Reads at least the page holding listed row 0, when keys come in pages.
    readKeysUpTo(0);
    const int count = listedCount();
    int at = count > 0 ? 0 : -1;
    // The kept key is looked up among the stored rows. With an order in use, its stored index is
    // mapped to its listed position: stored row 7 at m_order[2] gives at = 2.
    if (keep && keyField && keyField->index() >= 0) {
        if (const long long r = findStoredRow(keyField->index(), *keep); r >= 0) {
            if (!m_useOrder) {
                at = int(r);
            } else if (const auto it = std::find(m_order.begin(), m_order.end(), std::uint32_t(r)); it != m_order.end()) {
                at = int(it - m_order.begin());
            }
        }
    }
    m_current = at;
    // A row being inserted stays at the new current position, never below 0.
    if (m_state == DataSetState::Insert)
        m_insertAt = std::max(at, 0);
    m_bof = at <= 0;
    m_eof = count == 0;
    // The relocation key is taken and cleared in one step; locate runs only when the dataset has a
    // key field.
    if (const QVariant back = std::exchange(m_relocate, {}); !back.isNull() && !keyFieldName().isEmpty())
        locate(keyFieldName(), back);
    emit rowsArrived();
}

void DataSet::lookAtCurrent() const
{
    if (!m_unread || m_headRead || m_state != DataSetState::Browse)
        return;
    // The row to come back to is not the first.
    if (!m_relocate.isNull()) {
        look();
        return;
    }
    auto *self = const_cast<DataSet *>(this);
    // A filter applied to the rows held needs them all.
    RowSet head;
    bool ok = false;
    // fetchHead is tried only when no filter applies or the filter reads rows from the database. A
    // filter applied to held rows, a DbError, or a head of another width all fall back to the
    // whole read.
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
    // The current row is 0 when the head gave a row, and -1 when the result is empty.
    self->m_current = (m_useOrder ? m_order.size() : m_rows.rowCount()) > 0 ? 0 : -1;
}

bool DataSet::deferRead()
{
    std::vector<ColumnInfo> columns;
    if (!describeColumns(columns))
        return false;
    RowSet none;
    // One typed store per described column gives the fields their columns before any row exists.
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
    // With a deferred read the current row stays -1, so currentChanged is emitted directly. A
    // direct fetch moves to the first row instead. afterOpen runs either way.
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
    // The size is taken before the move, and it counts the cached rows as well as the held ones.
    const std::size_t dropped = m_rows.bytes() + m_cache.bytes();
    m_rows = std::move(rs);
    m_ascendingColumn = -1;
    m_ascendingEnd = 0;
    m_keyColumn = -1;
    // Every index derived from the rows held is reset here. m_dead and the listing order are left
    // for the caller to rebuild.
    m_inRows.clear();
    m_cache = RowSet();
    m_cacheRow.clear();
    m_cacheRow.shrink_to_fit();
    m_cacheOwner.clear();
    m_cacheOwner.shrink_to_fit();
    m_holdAll = false;
    m_keysPending = false;
    m_keyColumns.clear();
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
    // Fields of the last read are unbound first, so a field whose column is gone reads as absent
    // (findField gives null while the dataset is open). A field whose name comes back is the same
    // object, rebound.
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
        f->m_size = m_rows.columns[c].size;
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
    m_relocate = QVariant();
    replaceRows(RowSet());
    m_order.clear();
    m_useOrder = false;
    m_buffer.clear();
    m_assigned.clear();
    m_unreadable.clear();
    m_modified = false;
    m_current = -1;
    m_eof = m_bof = true;
    // Fields are unbound but stay in m_byName and m_owned, so the same objects are bound again by
    // the next open.
    for (Field *f : m_fields)
        f->m_column = -1;
    m_fields.clear();
    setState(DataSetState::Inactive);
    emit dataChanged();
}

void DataSet::requery()
{
    // Pending editing is cancelled first. A catch-up is tried only when the rows were already read
    // in full.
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
    // Only a requery of an open dataset counts as a whole requery, and afterOpen runs only when
    // the dataset was closed before.
    if (wasActive)
        ++m_wholeRequeries;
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
    // The row is kept by the key field, or by the first field when there is none, together with
    // its position as a fallback.
    const QString key = keyFieldName().isEmpty() && !m_fields.empty() ? m_fields.front()->fieldName() : keyFieldName();
    const QVariant keep = m_current >= 0 && findField(key) ? findField(key)->value() : QVariant();
    const int keepRec = m_current;
    // Rows held by key are read at once rather than left for the next look.
    if (m_byKey && deferRead())
        readNow();
    else
        takeRows(fetch());
    m_current = -1;
    emit dataChanged();
    if (!keep.isNull() && locate(key, keep))
        return;
    // On position 5 of a result that now has 3 rows, the move goes to position 2; an empty result
    // gives min(5, -1) = -1.
    moveTo(std::min(keepRec, recordCount() - 1));
}

Field *DataSet::findField(const QString &name) const
{
    Field *f = m_byName.value(name.toUpper());
    // While open, only a field bound to a column of the current read is found; while closed, any
    // field known by name is found.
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
    // While closed, an unknown name makes a new unbound field, which takeRows binds if the next
    // read has that column.
    m_owned.push_back(std::make_unique<Field>(this, key));
    f = m_owned.back().get();
    m_byName.insert(key, f);
    return f;
}

} // namespace zdb
