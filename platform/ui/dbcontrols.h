#pragma once
// The other data-aware controls the register and minutes windows use: memo,
// check box, radio group, date edit and the navigator bar. Each shows a field
// of its data source's current row; a change made in it puts the dataset in
// edit state and writes the field.
#include "platform/db/datasource.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <array>
#include <functional>

class QRadioButton;

namespace zui {

// What the controls share: the source, the field, reloading on every change.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QWidget *owner, std::function<void()> load);
    void setDataSource(zdb::DataSource *source);
    zdb::DataSource *dataSource() const { return m_source; }
    void setDataField(const QString &name);
    QString dataField() const { return m_fieldName; }
    zdb::Field *field() const;     // null without an open dataset or such a field
    bool onRow() const;            // the dataset has a current row
    void write(const QVariant &value);
    // Keeps a typed text that does not read as the field's type: the row is
    // put in edit state and will refuse its post with `refusal`.
    void holdUnreadable(const QString &text, const QString &refusal);
    bool loading() const { return m_loading; }

private:
    void reload();
    QPointer<zdb::DataSource> m_source;
    QString m_fieldName;
    std::function<void()> m_load;
    bool m_loading = false;
};

class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

private:
    FieldLink *m_link;
};

// A yes/no field as a box; a null value shows unticked.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(const QString &text, QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

private:
    FieldLink *m_link;
};

// One choice per item; the field holds the chosen item's value (its text
// when no values are given). A value matching no item chooses none.
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DBRadioGroup(const QString &title, QWidget *parent = nullptr);
    void setItems(const QStringList &items, const QStringList &values = {});
    // Items stand in this many columns, filling each from the top first.
    void setColumns(int columns);
    int itemIndex() const;
    QRadioButton *item(int i) const { return m_buttons.value(i); }
    FieldLink *link() const { return m_link; }

private:
    void load();
    void place();
    FieldLink *m_link;
    QList<QRadioButton *> m_buttons;
    QStringList m_values;
    int m_columns = 1;
};

// A date field; a null value shows blank.
class DBDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    FieldLink *link() const { return m_link; }

private:
    FieldLink *m_link;
};

enum class NavButton { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
constexpr int kNavButtons = 10;

// The record navigator bar: ten buttons acting on the data source's dataset,
// enabled by where the dataset stands and what state it is in.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit DBNavigator(QWidget *parent = nullptr);
    void setDataSource(zdb::DataSource *source);
    void setVisibleButtons(const QList<NavButton> &buttons);
    // Ten hints in button order; they stay with their buttons whichever are shown.
    void setHints(const QStringList &hints);
    QToolButton *button(NavButton b) const { return m_buttons[std::size_t(b)]; }
    void click(NavButton b);

    std::function<bool()> confirmDelete;          // asked before deleting; unset deletes at once
    std::function<void(NavButton)> onClick;       // after a button's action

protected:
    void showEvent(QShowEvent *event) override;

private:
    void run(NavButton b);
    void updateButtons();
    QPointer<zdb::DataSource> m_source;
    std::array<QToolButton *, kNavButtons> m_buttons{};
};

} // namespace zui
