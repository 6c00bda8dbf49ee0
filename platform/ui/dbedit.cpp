#include "platform/ui/dbedit.h"
#include "platform/db/displayformat.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/guard.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace zui {

namespace {

// QLineEdit's own bound when the column sets none.
constexpr int kUnbounded = 32767;

QString boxName(const zdb::Field &f, const QString &caption)
{
    return caption.isEmpty() ? (f.displayLabel.isEmpty() ? f.fieldName() : f.displayLabel) : caption;
}

// What the user is told when a typed text does not read as the field's type.
QString unreadableRefusal(const zdb::Field &f, const QString &caption)
{
    const QString box = boxName(f, caption);
    switch (f.dataType()) {
    case zdb::FieldType::Integer:
        return QStringLiteral("O número digitado em \"%1\" não é válido!\n"
                              "Digite apenas algarismos e salve novamente!")
            .arg(box);
    case zdb::FieldType::Float:
        return QStringLiteral("O número digitado em \"%1\" não é válido!\n"
                              "Digite um número como 12,5 e salve novamente!")
            .arg(box);
    case zdb::FieldType::DateTime: {
        // The box's mask and format tell a time of day and a date apart.
        const QString shape = f.editMask.section(QLatin1Char(';'), 0, 0) + f.displayFormat.toLower();
        const bool hasDate = shape.contains(QLatin1Char('/')) || shape.contains(QLatin1Char('d')) ||
                             shape.contains(QLatin1Char('y'));
        const bool hasTime = shape.contains(QLatin1Char(':')) || shape.contains(QLatin1Char('h'));
        if (hasTime && !hasDate)
            return QStringLiteral("A hora digitada em \"%1\" não é válida!\n"
                                  "Digite a hora como HH:MM, de 00:00 a 23:59, e salve novamente!")
                .arg(box);
        if (hasDate && !hasTime)
            return QStringLiteral("A data digitada em \"%1\" não é válida!\n"
                                  "Digite a data como DD/MM/AAAA e salve novamente!")
                .arg(box);
        return QStringLiteral("A data e hora digitadas em \"%1\" não são válidas!\n"
                              "Digite-as como DD/MM/AAAA HH:MM:SS e salve novamente!")
            .arg(box);
    }
    default:
        return QStringLiteral("O valor digitado em \"%1\" não é válido!\n"
                              "Corrija o valor e salve novamente!")
            .arg(box);
    }
}

} // namespace

DBEdit::DBEdit(QWidget *parent) : QLineEdit(parent)
{
    m_link = new FieldLink(this, [this] { load(); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!isReadOnly())
            write(text);
    });
}

QString DBEdit::caption() const
{
    for (const QLabel *label : window()->findChildren<QLabel *>())
        if (label->buddy() == this)
            return label->text();
    return {};
}

void DBEdit::write(const QString &shown)
{
    zdb::Field *f = m_link->field();
    if (!f)
        return;
    const QScopedValueRollback typing(m_typing, true);
    const bool masked = !m_mask.isEmpty() && m_maskShown;
    if ((masked && zdb::maskLeftBlank(m_mask, shown)) || (!m_mask.isEmpty() && shown.isEmpty())) {
        m_link->write(QVariant());
        // Emptied, the box takes what is typed next through its mask.
        if (!masked) {
            m_maskShown = true;
            m_inputMask = zdb::translateEditMask(m_mask).inputMask;
            setInputMask(m_inputMask);
        }
        return;
    }
    // Unmasked, the box holds a stored text as it is, and what is typed into it.
    const QString value = masked ? zdb::maskedValue(m_mask, shown) : shown;
    const bool digits = !value.isEmpty() && std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.isDigit(); });
    // A number outside the field's range is held and refused whole, never
    // cut to one that fits: all digits, it is a number, however long.
    if (f->range && (digits || f->readsText(value)) && !value.isEmpty() && !f->range->holds(value))
        m_link->holdUnreadable(shown, zdb::outOfRangeRefusal(boxName(*f, caption()), *f->range));
    else if (f->readsText(value))
        m_link->write(value);
    else
        m_link->holdUnreadable(shown, unreadableRefusal(*f, caption()));
}

void DBEdit::load()
{
    zdb::Field *f = m_link->field();
    zdb::DataSet *ds = f ? f->dataSet() : nullptr;
    const bool onRow = m_link->onRow();
    const QString mask = f ? f->editMask : QString();
    m_mask = mask;
    // The box takes no more than the column holds, so what is typed is what
    // either engine stores. A masked box is bounded by its mask instead.
    const int size = f && f->size() > 0 ? f->size() : kUnbounded;
    if (size != maxLength())
        setMaxLength(size);
    // The dataset's refusal of a text too long for the column, or of a
    // number outside its range, names the box.
    if (f && (f->size() > 0 || f->range) && f->displayLabel.isEmpty())
        f->displayLabel = caption();
    // While the row is edited the box shows the value itself, not its display
    // format, or the text typed into it that the field could not take.
    const bool editing = ds && ds->state() != zdb::DataSetState::Browse;
    const std::optional<QString> held = editing ? ds->unreadableText(f) : std::nullopt;
    const QString text = !onRow ? QString() : held ? *held : editing ? f->asString() : f->displayText();
    // A stored text the mask cannot show (a nine-digit mobile under an
    // eight-digit mask) is shown as stored, without the mask, which would
    // drop or shift its characters. While the user types the box keeps its
    // way, so that the mask does not come and go under his keys.
    if (!m_typing && !held) {
        const bool stored = f && f->dataType() == zdb::FieldType::Text && onRow;
        m_maskShown = !mask.isEmpty() && !(stored && !zdb::fitsEditMask(mask, text));
        const QString inputMaskWanted = m_maskShown ? zdb::translateEditMask(mask).inputMask : QString();
        if (inputMaskWanted != m_inputMask) {
            m_inputMask = inputMaskWanted;
            setInputMask(inputMaskWanted);
        }
    }
    if (text != QLineEdit::text()) {
        setText(text);
        // A row is read from its beginning: a long name shows its first
        // words, not its last ones.
        setCursorPosition(0);
    }
}

QSize DBEdit::sizeHint() const { return widenedToWhole(QLineEdit::sizeHint()); }

QSize DBEdit::minimumSizeHint() const { return widenedToWhole(QLineEdit::minimumSizeHint()); }

void DBEdit::setWholeTextSample(const QString &sample)
{
    m_wholeSample = sample;
    updateGeometry();
}

int DBEdit::widthForText(const QString &text) const
{
    // As QLineEdit sizes itself: the text, the margins it keeps on both
    // sides of it (2 pixels each, and the text margins), then the frame
    // the style draws around that.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins tm = textMargins();
    const QMargins cm = contentsMargins();
    const int inner = fontMetrics().horizontalAdvance(text) + 2 * 2 + tm.left() + tm.right() + cm.left() + cm.right() + 1;
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, fontMetrics().height()), this).width();
}

QSize DBEdit::widenedToWhole(QSize hint) const
{
    if (m_wholeSample.isEmpty())
        return hint;
    // Digits are as wide as the widest of them, whatever the font.
    QChar widest = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (fontMetrics().horizontalAdvance(QLatin1Char(d)) > fontMetrics().horizontalAdvance(widest))
            widest = QLatin1Char(d);
    QString sample = m_wholeSample;
    for (QChar &c : sample)
        if (c.isDigit())
            c = widest;
    hint.setWidth(std::max(hint.width(), widthForText(sample)));
    return hint;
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
