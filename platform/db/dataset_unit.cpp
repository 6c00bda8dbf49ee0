// A dataset put back as it was before a unit of writes that was rolled back.
#include "platform/db/dataset_p.h"

namespace zdb {

DataSet::Checkpoint DataSet::checkpoint() const
{
    Checkpoint mark;
    mark.state = m_state;
    if (m_state == DataSetState::Inactive)
        return mark;
    if (m_state == DataSetState::Insert || m_state == DataSetState::Edit) {
        mark.buffer = m_buffer;
        mark.assigned = m_assigned;
        mark.modified = m_modified;
    }
    if (const Field *key = findField(keyFieldName()); key && m_current >= 0)
        mark.currentKey = storedValue(key->index());
    return mark;
}

void DataSet::restore(const Checkpoint &mark)
{
    if (!active() || mark.state == DataSetState::Inactive)
        return;
    if (mark.state != DataSetState::Browse && m_state == mark.state)
        return; // never saved: still as the unit left it
    if (m_state != DataSetState::Browse)
        leaveEditing();
    // The rows the unit wrote are in the connection's log of writes: the
    // catch-up reads them again, and a row the rollback undid is gone.
    try {
        requery();
        if (!mark.currentKey.isNull())
            locate(keyFieldName(), mark.currentKey);
    } catch (const DbError &) {
        // The connection was given up or is gone: what the unit wrote in
        // the rows held is not the database's, and the read waits for it.
        forgetRowsBackAt(mark.currentKey);
    }
    if (mark.state == DataSetState::Browse || mark.buffer.size() != m_rows.columns.size())
        return;
    m_buffer = mark.buffer;
    m_assigned = mark.assigned;
    m_modified = mark.modified;
    m_unreadable.clear();
    if (mark.state == DataSetState::Insert)
        m_insertAt = std::max(m_current, 0);
    setState(mark.state);
    emit currentChanged();
}

void DataSet::forgetRows()
{
    if (!active())
        return;
    QVariant at;
    if (const Field *key = findField(keyFieldName()); key && m_current >= 0) {
        try {
            at = storedValue(key->index());
        } catch (const DbError &) {
        }
    }
    if (m_state != DataSetState::Browse)
        leaveEditing();
    forgetRowsBackAt(at.isNull() ? m_relocate : at);
}

void DataSet::forgetRowsBackAt(const QVariant &key)
{
    RowSet none;
    for (const ColumnInfo &c : m_rows.columns) {
        none.columns.push_back(c);
        none.stores.emplace_back(c.type);
    }
    replaceRows(std::move(none));
    m_dead.clear();
    rebuildOrder();
    m_unread = true;
    m_headRead = false;
    m_current = -1;
    m_eof = m_bof = true;
    m_relocate = key;
    // What shows the rows looks at them now, while the database cannot be
    // asked, and once more when the action is over; a look that fails shows
    // nothing and is met again by the next one.
    const auto tell = [this] {
        try {
            emit dataChanged();
            emit currentChanged();
        } catch (const std::exception &) {
        }
    };
    tell();
    QMetaObject::invokeMethod(this, tell, Qt::QueuedConnection);
}

} // namespace zdb
