/*
 * Data-aware controls bound to one field of a dataset through FieldLink, plus a navigator bar that
 * moves through and edits a dataset. FieldLink listens to its data source and calls the control's
 * load function when the data, the current row, the state or its own field changes. The control
 * calls write or holdUnreadable on user edits. The link's m_loading flag keeps the two directions
 * apart: edits that load makes are not written back, and the change notice a write causes does not
 * reload the control.
 */
#include "platform/ui/dbcontrols.h"
#include "platform/ui/guard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zui {

// ------------------------------------------------------------ link

FieldLink::FieldLink(QWidget *owner, std::function<void()> load) : QObject(owner), m_load(std::move(load)) {}

void FieldLink::setDataSource(zdb::DataSource *source)
{
    // Drops every connection from the old source to this link, including the fieldChanged lambda,
    // whose context is this.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &zdb::DataSource::dataChanged, this, &FieldLink::reload);
        connect(source, &zdb::DataSource::currentChanged, this, &FieldLink::reload);
        connect(source, &zdb::DataSource::stateChanged, this, &FieldLink::reload);
        // Reloads only for a change to the linked field.
        connect(source, &zdb::DataSource::fieldChanged, this, [this](zdb::Field *f) {
            if (f == field())
                reload();
        });
    }
    // The control shows the new source, or nothing, at once.
    reload();
}

void FieldLink::setDataField(const QString &name)
{
    m_fieldName = name;
    reload();
}

zdb::Field *FieldLink::field() const
{
    zdb::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    // Null without a source, with an inactive dataset, with no field name, or when findField finds
    // nothing; loaders test onRow before using field().
    return ds && ds->active() && !m_fieldName.isEmpty() ? ds->findField(m_fieldName) : nullptr;
}

bool FieldLink::onRow() const
{
    zdb::Field *f = field();
    // A negative current display row means no current row, as in an empty dataset.
    return f && f->dataSet()->currentDisplayRow() >= 0;
}

void FieldLink::reload()
{
    // A load that sets control values and so triggers another reload does not recurse.
    if (m_loading)
        return;
    m_loading = true;
    m_load();
    m_loading = false;
}

void FieldLink::write(const QVariant &value)
{
    zdb::Field *f = field();
    if (!f || m_loading)
        return;
    m_loading = true; // the field's change notice must not reload the control being typed in
    guard([&] {
        if (f->dataSet()->state() == zdb::DataSetState::Browse)
            f->dataSet()->edit();
        // A dataset that is only browsing is put into edit first, so setValue always lands in an
        // editing state.
        f->setValue(value);
    });
    m_loading = false;
}

void FieldLink::holdUnreadable(const QString &text, const QString &refusal)
{
    zdb::Field *f = field();
    if (!f || m_loading)
        return;
    m_loading = true;
    guard([&] {
        if (f->dataSet()->state() == zdb::DataSetState::Browse)
            f->dataSet()->edit();
        // The same edit-first path as write, but the dataset is given the typed text and the
        // refusal instead of a value.
        f->dataSet()->holdUnreadable(f, text, refusal);
    });
    m_loading = false;
}

// ------------------------------------------------------------ controls

DBMemo::DBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    m_link = new FieldLink(this, [this] {
        const QString text = m_link->onRow() ? m_link->field()->asString() : QString();
        // Compared first, because setPlainText emits textChanged and would send the unchanged text
        // back to the field.
        if (text != toPlainText())
            setPlainText(text);
    });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Changes made while read-only or while loading are not written.
        if (!isReadOnly() && !m_link->loading())
            m_link->write(toPlainText());
    });
}

DBCheckBox::DBCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    m_link = new FieldLink(this, [this] { setChecked(m_link->onRow() && m_link->field()->asBoolean()); });
    // clicked is emitted only for user clicks, not for the setChecked in the loader, so loading
    // never writes back.
    connect(this, &QCheckBox::clicked, this, [this](bool on) { m_link->write(on); });
}

DBRadioGroup::DBRadioGroup(const QString &title, QWidget *parent) : QGroupBox(title, parent)
{
    m_link = new FieldLink(this, [this] { load(); });
    new QGridLayout(this);
}

void DBRadioGroup::setColumns(int columns)
{
    // At least one column.
    m_columns = qMax(1, columns);
    place();
}

void DBRadioGroup::place()
{
    auto *grid = static_cast<QGridLayout *>(layout());
    for (QRadioButton *b : std::as_const(m_buttons))
        grid->removeWidget(b);
    // Items fill each column from the top before the next column starts.
    const int perColumn = int((m_buttons.size() + m_columns - 1) / m_columns);
    for (int i = 0; i < m_buttons.size(); ++i)
        grid->addWidget(m_buttons[i], i % qMax(1, perColumn), i / qMax(1, perColumn));
}

void DBRadioGroup::setItems(const QStringList &items, const QStringList &values)
{
    // Deleting the old buttons also takes them out of the layout.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_values = values;
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_buttons << b;
        connect(b, &QRadioButton::clicked, this, [this, i] {
            // The stored value is the button's entry in m_values, or its caption when m_values is
            // shorter.
            m_link->write(i < m_values.size() ? m_values[i] : m_buttons[i]->text());
        });
    }
    place();
    load();
}

void DBRadioGroup::load()
{
    const QString value = m_link->onRow() ? m_link->field()->asString() : QString();
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QString own = i < m_values.size() ? m_values[i] : m_buttons[i]->text();
        m_buttons[i]->setAutoExclusive(false); // lets every item be unticked
        // An empty field value leaves every button unticked.
        m_buttons[i]->setChecked(!value.isEmpty() && own == value);
        m_buttons[i]->setAutoExclusive(true);
    }
}

int DBRadioGroup::itemIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked())
            return i;
    // -1 when no button is ticked.
    return -1;
}

DBDateEdit::DBDateEdit(QWidget *parent) : QDateEdit(parent)
{
    // The first day of the range stands for "no date" and shows blank.
    setMinimumDate(QDate(1752, 9, 14));
    setSpecialValueText(QStringLiteral(" "));
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    m_link = new FieldLink(this, [this] {
        const bool has = m_link->onRow() && !m_link->field()->isNull();
        // A null field, or no current row, shows the minimum date, which displays blank.
        setDate(has ? m_link->field()->asDateTime().date() : minimumDate());
    });
    connect(this, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (!m_link->loading())
            m_link->write(d == minimumDate() ? QVariant() : QVariant(QDateTime(d, QTime(0, 0))));
    });
}

// ------------------------------------------------------------ navigator

DBNavigator::DBNavigator(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Index i is button NavButton(i); run's switch and the enabled array in updateButtons keep
    // this order.
    const char *glyphs[kNavButtons] = {"|◀", "◀", "▶", "▶|", "+", "−", "▲", "✔", "✘", "↻"};
    for (int i = 0; i < kNavButtons; ++i) {
        auto *b = new QToolButton(this);
        b->setText(QString::fromUtf8(glyphs[i]));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        row->addWidget(b);
        m_buttons[std::size_t(i)] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { click(NavButton(i)); });
    }
    updateButtons();
}

void DBNavigator::setDataSource(zdb::DataSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    // rowsArrived is included so the counts catch up as more rows are read.
    if (source)
        for (auto signal : {&zdb::DataSource::dataChanged, &zdb::DataSource::currentChanged,
                            &zdb::DataSource::stateChanged, &zdb::DataSource::rowsArrived})
            connect(source, signal, this, &DBNavigator::updateButtons);
    updateButtons();
}

void DBNavigator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Catches up on updates skipped while the navigator was hidden.
    updateButtons();
}

void DBNavigator::setVisibleButtons(const QList<NavButton> &buttons)
{
    // Buttons missing from the list are hidden.
    for (int i = 0; i < kNavButtons; ++i)
        m_buttons[std::size_t(i)]->setVisible(buttons.contains(NavButton(i)));
}

void DBNavigator::setHints(const QStringList &hints)
{
    for (int i = 0; i < kNavButtons; ++i)
        m_buttons[std::size_t(i)]->setToolTip(hints.value(i));
}

void DBNavigator::click(NavButton b)
{
    guard([&] {
        run(b);
        // onClick runs after the dataset call and is skipped if that call throws.
        if (onClick)
            onClick(b);
    });
}

void DBNavigator::run(NavButton b)
{
    zdb::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    if (!ds)
        return;
    switch (b) {
    case NavButton::First: ds->first(); break;
    case NavButton::Prior: ds->prior(); break;
    case NavButton::Next: ds->next(); break;
    case NavButton::Last: ds->last(); break;
    case NavButton::Insert: ds->insert(); break;
    case NavButton::Delete:
        // Without a confirmDelete callback the row is removed without asking.
        if (!confirmDelete || confirmDelete())
            ds->remove();
        break;
    case NavButton::Edit: ds->edit(); break;
    case NavButton::Post: ds->post(); break;
    case NavButton::Cancel: ds->cancel(); break;
    case NavButton::Refresh: ds->refresh(); break;
    }
}

void DBNavigator::updateButtons()
{
    zdb::DataSet *ds = m_source ? m_source->dataSet() : nullptr;
    // Its buttons need the record count: a navigator nobody sees does not
    // read the rows of the visitor register for it; it catches up when it
    // shows or when something else has read them.
    if (ds && !ds->rowsRead() && !isVisible())
        return;
    const bool active = ds && ds->active();
    const bool editing = active && ds->state() != zdb::DataSetState::Browse;
    const bool inserting = active && ds->state() == zdb::DataSetState::Insert;
    const bool browsing = active && !editing;
    // Rows read in pages: those listed so far, and more when some remain.
    const int count = active ? ds->displayRowCount() - (inserting ? 1 : 0) + (ds->rowsRemain() ? 1 : 0) : 0;
    const int rec = active ? ds->recNo() : 0;
    // A move while a row is being written saves it first (the dataset posts a
    // changed row before it moves off it). A new row has no place among the
    // others until it is saved, so every move is offered then.
    const bool back = active && (inserting || rec > 1);
    const bool on = active && (inserting || rec < count);
    // In glyph order: First and Prior need a row behind, Next and Last a row ahead; Delete and
    // Edit need at least one row; Post and Cancel work only while editing.
    const bool enabled[kNavButtons] = {back,     back,     on,      on,      browsing, browsing && count > 0,
                                       browsing && count > 0, editing, editing, browsing};
    for (int i = 0; i < kNavButtons; ++i)
        m_buttons[std::size_t(i)]->setEnabled(enabled[i]);
}

} // namespace zui
