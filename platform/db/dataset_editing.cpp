// Insert, edit, post, cancel and delete, their events, and the values of
// the row being edited.
#include "platform/db/dataset_p.h"

namespace zdb {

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
    requireRow();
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
    // A readable value now stands in this column, so any text held as unreadable for it is dropped
    // and no longer blocks post().
    std::erase_if(m_unreadable, [column](const Unreadable &u) { return u.column == column; });
    emit fieldChanged(f);
}

// At most one unreadable text is held per column, and a later one replaces the earlier. Setting
// m_modified makes checkBrowseMode() post rather than cancel, and post() then refuses with the
// held refusal.
void DataSet::holdUnreadable(Field *field, const QString &text, const QString &refusal)
{
    requireRow();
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

// Returns the text held for the field's column by holdUnreadable(), or nullopt when
// setCurrentValue() has since replaced it or none was held.
std::optional<QString> DataSet::unreadableText(const Field *field) const
{
    for (const Unreadable &u : m_unreadable)
        if (u.column == field->index())
            return u.text;
    return std::nullopt;
}

void DataSet::insert()
{
    requireRow();
    // A pending edit is posted if modified and cancelled otherwise, and a failing post throws
    // before the buffer is reset.
    checkBrowseMode();
    m_buffer.assign(m_rows.columns.size(), QVariant());
    m_assigned.assign(m_rows.columns.size(), false);
    m_modified = false;
    // The new row's visible position: the current row, or 0 when there is none (m_current -1).
    // storeRow() later places the saved row there.
    m_insertAt = std::max(m_current, 0);
    setState(DataSetState::Insert);
    emit currentChanged();
    if (afterInsert)
        afterInsert(*this);
}

void DataSet::edit()
{
    requireRow();
    // Calling edit() while already editing keeps the buffer and its assigned flags as they are.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (m_current < 0) {
        insert();
        return;
    }
    // The buffer starts as a copy of the stored row, so unassigned columns still hold their stored
    // values.
    m_buffer.resize(m_rows.columns.size());
    try {
        for (std::size_t c = 0; c < m_buffer.size(); ++c)
            m_buffer[c] = storedValue(int(c));
    } catch (const DbError &e) {
        // On a read failure the state stays as it was and the partly filled buffer is discarded
        // before the error is passed on.
        m_buffer.clear();
        if (onEditError)
            onEditError(*this, e);
        throw;
    }
    // No column counts as assigned yet, so post() checks and saves only what the user sets
    // afterwards.
    m_assigned.assign(m_rows.columns.size(), false);
    m_modified = false;
    setState(DataSetState::Edit);
    if (afterEdit)
        afterEdit(*this);
}

void DataSet::post()
{
    requireRow();
    if (m_state != DataSetState::Insert && m_state != DataSetState::Edit)
        return;
    if (!m_unreadable.empty()) {
        // Nothing of the row is saved while one of its texts cannot be read.
        const DbError refusal(m_unreadable.front().refusal, DbError::Kind::Unreadable);
        if (onPostError)
            onPostError(*this, refusal);
        throw refusal;
    }
    // A text longer than its column is refused here, in the user's words,
    // rather than cut or refused by the database in its own: both engines
    // then keep the same rows.
    // So is a number outside its field's range, rather than cut or stored
    // by one engine and refused by the other.
    for (const Field *f : m_fields) {
        const std::size_t c = std::size_t(f->index());
        // Only assigned, non-null values of fields with a size or a range are checked. Values
        // copied in by edit() pass unchecked.
        if ((f->size() <= 0 && !f->range) || !m_assigned[c] || m_buffer[c].isNull())
            continue;
        const QString box = f->displayLabel.isEmpty() ? f->fieldName() : f->displayLabel;
        QString why;
        if (f->range) {
            // For example, a 12-character text in a field of size 10 fails fitsText() and gets
            // tooLongRefusal(box, 12, 10), unless the field has a range, which takes precedence.
            if (!f->range->holds(m_buffer[c].toLongLong()))
                why = outOfRangeRefusal(box, *f->range);
        } else if (const QString text = m_buffer[c].toString(); !f->fitsText(text)) {
            why = tooLongRefusal(box, textLength(text), f->size());
        }
        if (why.isEmpty())
            continue;
        const DbError refusal(why, DbError::Kind::Unreadable);
        if (onPostError)
            onPostError(*this, refusal);
        throw refusal;
    }
    // beforePost runs outside the try, so if it throws, the state and buffer stay and onPostError
    // is not called.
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
    // The buffer is cleared only after a successful save, so a failed save leaves the user's
    // values to correct and post again.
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

// In Insert the pending row has no stored counterpart, so it is simply discarded. Otherwise any
// edit is cancelled before the current row is deleted.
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
    try {
        if (beforeDelete)
            deleteWithRule();
        else
            saveDelete();
    } catch (const DbError &e) {
        if (onDeleteError)
            onDeleteError(*this, e);
        throw;
    }
    // Drop the row from the visible order.
    if (!m_useOrder) {
        m_order.resize(m_rows.rowCount());
        for (std::size_t i = 0; i < m_order.size(); ++i)
            m_order[i] = std::uint32_t(i);
        m_useOrder = true;
    }
    m_dead.resize(m_rows.rowCount(), false);
    // The stored row is marked before the erase, while rowAt(m_current) still maps to it.
    m_dead[rowAt(m_current)] = true;
    m_order.erase(m_order.begin() + m_current);
    const int keep = m_current;
    m_current = -1;
    emit dataChanged();
    // The same position shows the next row, or the last one when the deleted row was last. For
    // example, keep 4 with recordCount() 4 moves to 3, and an emptied set gives -1.
    moveTo(std::min(keep, recordCount() - 1));
    if (afterDelete)
        afterDelete(*this);
}

void DataSet::deleteWithRule()
{
    Driver &db = connection()->driver();
    // Inside a unit the caller opened, the caller ends it.
    const bool ownUnit = !db.inTransaction();
    if (ownUnit)
        db.begin();
    try {
        beforeDelete(*this);
        saveDelete();
        if (ownUnit)
            db.commit();
    } catch (...) {
        if (ownUnit)
            db.rollback();
        throw;
    }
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

// Each save here refuses with a read-only error, so post() reports it through onPostError and the
// row stays in editing.
void DataSet::saveInsert(const std::vector<QVariant> &, const std::vector<bool> &)
{
    throw DbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

void DataSet::saveEdit(const std::vector<QVariant> &, const std::vector<bool> &)
{
    throw DbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
}

void DataSet::saveDelete() { throw DbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName())); }

// Appends the first row of `one` (nulls when it has none) as a stored row and makes it current at
// m_insertAt.
std::size_t DataSet::storeRow(const RowSet &one)
{
    m_relocate = QVariant(); // it stands on the row saved
    std::vector<QVariant> values(m_rows.columns.size());
    for (std::size_t c = 0; c < values.size() && c < one.columns.size(); ++c)
        values[c] = one.rowCount() ? one.value(0, int(c)) : QVariant();
    const std::size_t r = appendStored(values);
    // A new row shows where the pending row stood, and becomes current.
    if (!m_useOrder) {
        // An order is needed only when the new row must appear before the end. For example, with
        // 10 rows and m_insertAt 3, the order 0..9 is built and row 10 is inserted at position 3.
        // With m_insertAt 10, no order is built and current becomes 10.
        if (m_insertAt >= 0 && std::size_t(m_insertAt) < r) {
            m_order.resize(r);
            for (std::size_t i = 0; i < r; ++i)
                m_order[i] = std::uint32_t(i);
            m_useOrder = true;
        }
    }
    int at = int(r);
    if (m_useOrder) {
        // The position is clamped to the order's size, so a stale m_insertAt lands at the end.
        at = std::clamp(m_insertAt, 0, int(m_order.size()));
        m_order.insert(m_order.begin() + at, std::uint32_t(r));
    }
    m_current = at;
    m_bof = m_eof = false;
    return r;
}

// Overwrites the current row's stored cells from the first row of `one`, over the columns both
// have. It does nothing without a current row or without a row to copy.
void DataSet::replaceCurrentRow(const RowSet &one)
{
    if (m_current < 0 || one.rowCount() == 0)
        return;
    const std::size_t r = rowAt(m_current);
    for (std::size_t c = 0; c < m_rows.columns.size() && c < one.columns.size(); ++c)
        writeStored(r, int(c), one.value(0, int(c)));
}

} // namespace zdb
