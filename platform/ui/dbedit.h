#pragma once
// Data-aware edit boxes and the look-up list.
#include "platform/db/datasource.h"
#include "platform/ui/dbcontrols.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace zui {

class FieldLink;

// Shows one field of the current row; empty when there is no current row.
// Its textChanged signal is the notice that the row or the value changed.
// Typing (unless read-only) puts the dataset in edit state and writes the field.
// A text that does not read as the field's type (letters for a number, 25:99
// for a time) is not written: the box keeps it and the row refuses its post
// with a message naming the box by its caption, the label whose buddy it is.
// A masked box left blank writes null; a text stored that the mask cannot
// show (more digits than its places) is shown as stored, without the mask,
// and kept unless typed over. The box takes no more characters
// than the field's column holds. Whenever the dataset puts a value in it,
// the box shows the value's beginning.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget *parent = nullptr);
    void setDataSource(zdb::DataSource *source) { m_link->setDataSource(source); }
    zdb::DataSource *dataSource() const { return m_link->dataSource(); }
    void setDataField(const QString &name) { m_link->setDataField(name); }
    QString dataField() const { return m_link->dataField(); }
    zdb::Field *field() const { return m_link->field(); }
    FieldLink *link() const { return m_link; }
    // The text of the label the user sees for the box (the label whose
    // buddy it is); empty when no label names it.
    QString caption() const;
    // The box is never narrower than this text needs in its font, frame
    // included, each digit taken as the font's widest (a moment that must
    // show whole); empty: its own size.
    void setWholeTextSample(const QString &sample);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // The width the box needs to show this text whole in its current font.
    int widthForText(const QString &text) const;
    QSize widenedToWhole(QSize hint) const;
    void load();
    void write(const QString &shown);
    FieldLink *m_link;
    QString m_mask;
    // Whether the field's mask is on the box; off while it shows a stored
    // text the mask cannot show.
    bool m_maskShown = false;
    QString m_inputMask; // the Qt input mask on the box
    bool m_typing = false;
    QString m_wholeSample;
};

// A list of the rows of a list dataset: it shows listField and gives the
// chosen row's keyField. Unbound, choosing writes nothing; bound to a record
// field (setDataSource, setDataField), it shows the list row whose key the
// field holds and a choice writes that key into the field.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);
    void setListSource(zdb::DataSource *source);
    void setKeyField(const QString &name) { m_keyField = name; reload(); }
    void setListField(const QString &name) { m_listField = name; reload(); }
    // Null while nothing is chosen.
    QVariant keyValue() const;
    void setKeyValue(const QVariant &key);

    void setDataSource(zdb::DataSource *source);
    void setDataField(const QString &name);
    zdb::Field *field() const; // the bound field; null when unbound or closed

private:
    void reload();
    void loadRecord();
    QPointer<zdb::DataSource> m_source;
    QString m_keyField, m_listField;
    FieldLink *m_link;
};

} // namespace zui
