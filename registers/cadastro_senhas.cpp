#include "registers/passwordbox.h"
#include "data/passwords.h"
#include "platform/ui/events.h"
#include "platform/ui/guard.h"

PasswordBox::PasswordBox(QWidget *parent) : QLineEdit(parent)
{
    zui::setPasswordChar(this, QLatin1Char('*'));
    connect(this, &QLineEdit::textEdited, this, [this] {
        zui::guard([this] {
            zdb::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
            if (!ds || !ds->active())
                return;
            if (ds->state() == zdb::DataSetState::Browse && !ds->isEmpty())
                ds->edit();
            if (ds->state() != zdb::DataSetState::Edit && ds->state() != zdb::DataSetState::Insert)
                return;
            // The hash is made only when the row is saved, yet the row is
            // changed from the first key on, like any other typed field: a
            // move off it saves the password instead of dropping it.
            zdb::Field *hash = ds->fieldByName(m_field);
            hash->setValue(hash->value());
        });
    });
}

void PasswordBox::bind(zdb::DataSource *source, const QString &hashField)
{
    m_source = source;
    m_field = hashField;
    zdb::DataSet *ds = source->dataSet();
    // Whatever the row was doing before it is saved runs first; the hash goes in last.
    ds->beforePost = [this, earlier = ds->beforePost, box = QPointer<PasswordBox>(this)](zdb::DataSet &rows) {
        if (earlier)
            earlier(rows);
        if (box && !box->text().isEmpty())
            rows.fieldByName(m_field)->setAsString(passwords::hash(box->text()));
    };
    connect(source, &zdb::DataSource::currentChanged, this, &PasswordBox::forget);
    connect(source, &zdb::DataSource::dataChanged, this, &PasswordBox::forget);
    connect(source, &zdb::DataSource::stateChanged, this, [this] {
        zdb::DataSet *rows = m_source ? m_source->dataSet() : nullptr;
        if (!rows || rows->state() == zdb::DataSetState::Browse || rows->state() == zdb::DataSetState::Inactive)
            forget();
    });
}

void PasswordBox::forget()
{
    if (!text().isEmpty())
        clear();
}
