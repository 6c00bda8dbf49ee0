// Moving over the rows: the listing order and the filter, the current row,
// locate, and the rows as a grid lists them.
#include "platform/db/dataset_p.h"

#include <QRegularExpression>

namespace zdb {

// Accepts only "name = integer", with the name optionally in brackets and any spacing around it,
// and upper-cases the name. For example, " [id] = -7 " gives ID and -7. It returns false when the
// text does not match or the digits overflow a qlonglong.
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

// Lists the stored rows that pass the filter, in sequence order, by their stored index. With no
// filter, no dead rows and no sequence, m_order stays empty and m_useOrder stays false, so rows
// are listed as stored.
void DataSet::rebuildOrder()
{
    m_order.clear();
    m_useOrder = false;
    const std::size_t n = m_rows.rowCount();
    // Rows stored since the last call are added as not dead.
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
    // By this point m_order is already cleared and m_useOrder is true when this throws.
    if (!parseFilter(m_filterText, &name, &want))
        throw DbError(QStringLiteral("Filtro inválido: %1").arg(m_filterText));
    Field *f = findField(name);
    if (!f || f->index() < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    // The column's values are not held in the rows, so rows are matched by key.
    if (!valuesInRows(f->index())) {
        const QVariant wanted = coerce(f->dataType(), QVariant::fromValue(want));
        const std::vector<qlonglong> hits = keyedHits(f->index(), wanted);
        // A value held that is no integer compares as the whole read does.
        const bool integer = f->dataType() == FieldType::Integer;
        forEachStoredInSequence([&](std::size_t r) {
            if (m_dead[r])
                return;
            bool hit = false;
            // Integer columns, and rows not cached, go through keyedMatch. A cached row of any
            // other type compares its stored cell converted to an integer.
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
    // Null cells never match. A non-integer column is converted through QVariant, so a text cell
    // of "12" passes "ID = 12".
    forEachStoredInSequence([&](std::size_t r) {
        if (col.isNull(r) || m_dead[r])
            return;
        const bool hit = col.type() == FieldType::Integer ? col.intAt(r) == want : col.value(r).toLongLong() == want;
        if (hit)
            m_order.push_back(std::uint32_t(r));
    });
}

void DataSet::applyFilterChange()
{
    checkBrowseMode();
    // Rows not read yet are read with the new filter; rows the database
    // filtered are read again at the next look.
    if (!m_unread && filterReadsRows() && !deferRead()) {
        takeRows(fetch());
    } else {
        // A filter applied here needs every row.
        if (!m_unread)
            readAllKeys();
        rebuildOrder();
    }
    // Resetting to -1 makes moveTo(0) in first() see a change, so currentChanged fires even if the
    // row was already 0.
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
    // The text is kept while inactive or unfiltered and applied once both hold.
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
    // Counting reads every key, so on a paged read it pulls in all remaining pages.
    const_cast<DataSet *>(this)->readAllKeys();
    return listedCount();
}

bool DataSet::isEmpty() const
{
    // An inactive dataset in Insert state still counts as not empty.
    if (!active())
        return m_state != DataSetState::Insert;
    look();
    // Reading keys up to index 0 is enough to learn whether any row exists.
    const_cast<DataSet *>(this)->readKeysUpTo(0);
    return listedCount() == 0 && m_state != DataSetState::Insert;
}

int DataSet::recNo() const
{
    look();
    if (m_state == DataSetState::Insert)
        return m_insertAt + 1;
    // Gives a 1-based number, or 0 when there is no current row.
    return m_current < 0 ? 0 : m_current + 1;
}

void DataSet::moveTo(int index)
{
    if (active()) {
        look();
        readKeysUpTo(index);
    }
    const int count = active() ? listedCount() : 0;
    const int old = m_current;
    // Out-of-range indexes are pinned. With 10 rows, -3 gives 0 and 15 gives 9. With no rows, the
    // result is -1.
    m_current = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    // Listeners and afterScroll run only when the row actually changes.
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
    m_eof = listedCount() == 0;
}

void DataSet::last()
{
    requireActive();
    checkBrowseMode();
    // recordCount reads every key, so last() on a paged read loads all pages.
    moveTo(recordCount() - 1);
    m_eof = true;
    m_bof = recordCount() == 0;
}

void DataSet::next()
{
    requireActive();
    checkBrowseMode();
    // Reading one row ahead lets next() at the end of a loaded page fetch the following page
    // before it decides on EOF.
    readKeysUpTo(m_current + 1);
    if (m_current + 1 >= listedCount()) {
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
    readKeysUpTo(target);
    // The flags come from the unclamped target. For example, moveBy(-5) from row 2 sets BOF and
    // lands on row 0.
    m_bof = target < 0;
    m_eof = target >= listedCount();
    moveTo(target);
}

void DataSet::setRecNo(int n)
{
    requireActive();
    checkBrowseMode();
    moveTo(n - 1);
    // Both flags are cleared even when n was clamped.
    m_bof = m_eof = false;
}

bool DataSet::locate(const QString &fieldName, const QVariant &value)
{
    requireActive();
    checkBrowseMode();
    Field *f = fieldByName(fieldName);
    const int col = f->index();
    const QVariant want = coerce(f->dataType(), value);
    // A value that coerces to null is never found, and the current row stays as it was.
    if (want.isNull())
        return false;
    // Rows still to be read in pages are read until the row is found.
    if (!valuesInRows(col)) {
        const std::vector<qlonglong> hits = keyedHits(col, want);
        for (int i = 0;; ++i) {
            // Keys are read one index at a time, so the scan stops in the page that holds the
            // first match.
            readKeysUpTo(i);
            if (i >= listedCount())
                break;
            if (keyedMatch(rowAt(i), col, want, hits)) {
                moveTo(i);
                m_bof = m_eof = false;
                return true;
            }
        }
        return false;
    }
    // Integer columns compare as integers; other types compare as QVariants, and null cells are
    // skipped.
    const bool intCompare = m_rows.stores[std::size_t(col)].type() == FieldType::Integer;
    const qlonglong wantInt = intCompare ? want.toLongLong() : 0;
    for (int i = 0;; ++i) {
        readKeysUpTo(i);
        if (i >= listedCount())
            break;
        const ColumnStore &store = m_rows.stores[std::size_t(col)];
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

int DataSet::displayRowCount() const
{
    if (!active() || !lookQuietly())
        return 0;
    // While inserting, the grid shows one extra row for the new record.
    return listedCount() + (m_state == DataSetState::Insert ? 1 : 0);
}

int DataSet::currentDisplayRow() const
{
    try {
        lookAtCurrent();
    } catch (const std::exception &) {
        // A failure looking at the current row reports no row rather than throwing into the grid.
        return -1;
    }
    if (m_state == DataSetState::Insert)
        return m_insertAt;
    return m_current;
}

QVariant DataSet::displayValue(int row, int column) const
{
    if (!active() || column < 0 || row < 0 || !lookQuietly() || row >= displayRowCount())
        return QVariant();
    if (m_state == DataSetState::Insert) {
        if (row == m_insertAt)
            return m_buffer[std::size_t(column)];
        // Rows below the inserted one map one up. With the insert at 2, display row 5 reads listed
        // row 4.
        if (row > m_insertAt)
            --row;
    } else if (m_state == DataSetState::Edit && row == m_current) {
        return m_buffer[std::size_t(column)];
    }
    try {
        return listedCell(row, column);
    } catch (const std::exception &) {
        // A cell that fails to read shows empty.
        return QVariant(); // met again by the next action
    }
}

} // namespace zdb
