#include "platform/ui/dbedit.h"
#include "platform/db/displayformat.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/guard.h"

namespace zui {

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent)
{
    m_link = new FieldLink(this, [this] { load(); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!isReadOnly())
            m_link->write(m_mask.isEmpty() ? text : zdb::maskedValue(m_mask, text));
    });
}

void DBEdit::load()
{
    zdb::Field *f = m_link->field();
    zdb::DataSet *ds = f ? f->dataSet() : nullptr;
    const bool onRow = m_link->onRow();
    const QString mask = f ? f->editMask : QString();
    if (mask != m_mask) {
        m_mask = mask;
        setInputMask(mask.isEmpty() ? QString() : zdb::translateEditMask(mask).inputMask);
    }
    // While the row is edited the box shows the value itself, not its display format.
    const bool editing = ds && ds->state() != zdb::DataSetState::Browse;
    const QString text = !onRow ? QString() : editing ? f->asString() : f->displayText();
    if (text != QLineEdit::text())
        setText(text);
}

DBLookupComboBox::DBLookupComboBox(QWidget *parent) : QComboBox(parent)
{
    m_link = new FieldLink(this, [this] { loadRecord(); });
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            m_link->write(itemData(index));
    });
}

void DBLookupComboBox::setDataSource(zdb::DataSource *source) { m_link->setDataSource(source); }

void DBLookupComboBox::setDataField(const QString &name) { m_link->setDataField(name); }

zdb::Field *DBLookupComboBox::field() const { return m_link->field(); }

// Unbound, the box keeps whatever was chosen in it.
void DBLookupComboBox::loadRecord()
{
    if (!m_link->dataSource())
        return;
    setKeyValue(m_link->onRow() ? m_link->field()->value() : QVariant());
}

void DBLookupComboBox::setListSource(zdb::DataSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source)
        connect(source, &zdb::DataSource::dataChanged, this, &DBLookupComboBox::reload);
    reload();
}

void DBLookupComboBox::reload()
{
    const QVariant keep = keyValue();
    const QSignalBlocker quiet(this);
    clear();
    zdb::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    zdb::Field *key = ds && ds->active() ? ds->findField(m_keyField) : nullptr;
    zdb::Field *shown = ds && ds->active() ? ds->findField(m_listField) : nullptr;
    if (key && shown) {
        for (int row = 0; row < ds->recordCount(); ++row)
            addItem(shown->displayText(ds->displayValue(row, shown->index())), ds->displayValue(row, key->index()));
    }
    setCurrentIndex(keep.isNull() ? -1 : findData(keep));
    if (!m_link->loading())
        loadRecord();
}

QVariant DBLookupComboBox::keyValue() const { return currentIndex() < 0 ? QVariant() : currentData(); }

void DBLookupComboBox::setKeyValue(const QVariant &key) { setCurrentIndex(key.isNull() ? -1 : findData(key)); }

} // namespace zui
