#pragma once
// Datasets: a static snapshot of rows taken at the first look after an open
// or requery, a current row, browse / insert / edit states with post and
// cancel, and the events the data module hangs its rules on.
#include "platform/db/connection.h"
#include "platform/db/field.h"
#include "platform/db/rowset.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace zdb {

enum class DataSetState { Inactive, Browse, Insert, Edit };

class DataSet : public QObject {
    Q_OBJECT
public:
    explicit DataSet(Connection *connection, QObject *parent = nullptr);
    ~DataSet() override;

    Connection *connection() const { return m_conn; }
    void setConnection(Connection *c) { m_conn = c; }

    void open();
    void close();
    bool active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    DataSetState state() const { return m_state; }

    // Runs the statement again; the dataset ends on its first row.
    void requery();
    // Runs it again and stays on the same row (by key) where it still exists.
    void refresh();

    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    bool eof() const { look(); return m_eof; }
    bool bof() const { look(); return m_bof; }
    // From 1; 0 when there is no current row.
    int recNo() const;
    void setRecNo(int n);
    // Every row's: rows still to be read in pages are read first.
    int recordCount() const;
    bool isEmpty() const;

    // Finds the first row whose field equals value and makes it current.
    bool locate(const QString &fieldName, const QVariant &value);

    void insert();
    void append() { insert(); }
    void edit();
    void post();
    void cancel();
    void remove();
    // Posts a changed row, drops an unchanged one.
    void checkBrowseMode();
    bool modified() const { return m_modified; }

    // A text typed for a field that does not read as the field's type. The
    // row keeps the field's last value and counts as changed; post refuses
    // the row with `refusal`, before anything reaches the database, until
    // the field is written again or the editing ends.
    void holdUnreadable(Field *field, const QString &text, const QString &refusal);
    // The text held for the field; none when nothing is held.
    std::optional<QString> unreadableText(const Field *field) const;

    // What the dataset holds before a unit of writes (Driver::begin) that
    // may be rolled back.
    struct Checkpoint {
        DataSetState state = DataSetState::Inactive;
        std::vector<QVariant> buffer;
        std::vector<bool> assigned;
        bool modified = false;
        QVariant currentKey; // of the row current before, or under a pending row
    };
    Checkpoint checkpoint() const;
    // After the unit was rolled back: the rows it saved are read again as
    // the database has them, the dataset goes back to the row it was on,
    // a row it left in editing is dropped, and a row that was pending (and
    // may have been saved in the unit) is pending again. A row still
    // pending keeps the values given to it since. No event runs. When the
    // database cannot be asked now, no row is held until the next look,
    // which reads them and comes back to the same row.
    void restore(const Checkpoint &mark);
    // Leaves any editing and holds no row until the next look reads them
    // again, on the row it stood on: for rows that may no longer be the
    // database's while the database cannot be asked.
    void forgetRows();

    // The only form used is "FIELD = integer"; empty means no filter.
    void setFilter(const QString &text);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    const std::vector<Field *> &fields() const { return m_fields; }
    Field *findField(const QString &name) const;
    // Unknown names throw while open; while closed they give a field that
    // keeps its format and mask for the next open.
    Field *fieldByName(const QString &name);
    QVariant fieldValue(const QString &name) { return fieldByName(name)->value(); }

    // Rows as a grid lists them: the rows that pass the filter, with a row
    // being inserted shown where it was inserted. Reading them moves nothing.
    // Rows held by key may be read in pages: those read so far, the rest
    // following as the grid is scrolled on (readMoreRows) or a move, a
    // locate or a count reaches them.
    int displayRowCount() const;
    // Whether rows remain to be read after the last one listed.
    bool rowsRemain() const { return active() && !m_unread && m_keysPending; }
    // Reads the next page of them; false when none came.
    bool readMoreRows();
    // Rows listed so far, read or held, for measuring.
    std::size_t rowsListed() const { return m_rows.rowCount(); }
    int currentDisplayRow() const; // -1 when there is no current row
    QVariant displayValue(int row, int column) const;
    // The record number the dataset gives that row (what RecNo would say on it).
    int displayRecNo(int row) const { return row + 1; }

    // Rows read by the last open, for measuring.
    const RowSet &rows() const { return m_rows; }
    // Open and requery only learn the columns; the rows are read when
    // something first needs them (a row, a count, a grid's paint, a locate).
    // False while that read is still to come.
    bool rowsRead() const { return !active() || !m_unread; }
    // Rows whose values are held (all of them, unless the rows are held by key).
    std::size_t rowsWithValues() const { return m_keyColumn >= 0 ? m_cache.rowCount() : m_rows.rowCount(); }
    // Requeries that read everything again rather than catch up, for measuring.
    std::uint64_t wholeRequeries() const { return m_wholeRequeries; }

    // Event handlers of the data module (one each, as the class library had).
    std::function<void(DataSet &)> afterOpen, afterInsert, afterEdit, beforePost, afterPost, afterCancel,
        afterScroll, afterDelete;
    std::function<void(DataSet &, const DbError &)> onPostError;
    // A delete the database refused; the row stays where it was, and the
    // error goes on to the caller after the hook.
    std::function<void(DataSet &, const DbError &)> onDeleteError;
    // Runs before the current row is deleted, in one unit of writes with the
    // delete (Driver::begin), so that what it reads still holds when the row
    // goes. It refuses the delete by throwing a DbError: the unit is rolled
    // back, the row stays, and onDeleteError hears the refusal.
    std::function<void(DataSet &)> beforeDelete;
    // A row that could not be put into edit (its values, held by key, could
    // not be read); the dataset stays in browse, and the error goes on to
    // the caller after the hook.
    std::function<void(DataSet &, const DbError &)> onEditError;

signals:
    void stateChanged();
    void dataChanged();        // whole contents changed (open, close, requery, filter)
    void currentChanged();     // another row became current
    void fieldChanged(zdb::Field *field);
    // The rows an open or requery left for later were read (by whatever
    // looked first); a view that showed none while waiting shows them now.
    void rowsArrived();
    // Rows of a later page were listed after the others: display rows
    // first to last, the rows before them unchanged.
    void rowsAppended(int first, int last);

protected:
    virtual RowSet fetch() = 0;
    // The columns fetch() would give, without reading a row; false when
    // only reading can tell.
    virtual bool describeColumns(std::vector<ColumnInfo> &) { return false; }
    // The first row alone, for a look at the current row before anything
    // needs the rest; false when the dataset cannot read it apart.
    virtual bool fetchHead(RowSet &) { return false; }
    // Rows held by key: the first look reads the keys (an integer column,
    // first) and what else the listing needs, in listing order; the other
    // values are read for the rows reached.
    void setRowsByKey(bool on) { m_byKey = on; }
    bool rowsByKey() const { return m_byKey; }
    // columns: the dataset column of each column read, the key first.
    virtual bool fetchKeys(RowSet &, std::vector<int> &) { return false; }
    // Keys read in pages: whether keys remain after the ones fetchKeys and
    // fetchMoreKeys gave so far; the next page of them, in the columns
    // fetchKeys gave, listed after those.
    virtual bool keysRemain() const { return false; }
    virtual RowSet fetchMoreKeys() { return {}; }
    // Whether the rows held carry that column's values for every row.
    bool valuesInRows(int column) const { return m_keyColumn < 0 || m_inRows[std::size_t(column)]; }
    // Whether stored row r holds every column's value now (rows held by
    // key: once reached); the values of a row that does not are read when
    // it is reached.
    bool rowValuesHeld(std::size_t r) const { return m_keyColumn < 0 || (r < m_cacheRow.size() && m_cacheRow[r]); }
    // The value of stored row r; a row held by key is read first.
    QVariant storedCell(std::size_t r, int column) const;
    // Whole rows of those keys, in any order; a key the database no longer
    // has gives no row.
    virtual RowSet fetchRowsByKey(const std::vector<qlonglong> &) { return {}; }
    // The keys, in order, of the rows whose column equals value; false when
    // the database cannot be asked for that column.
    virtual bool keysWhere(int, const QVariant &, std::vector<qlonglong> &) { return false; }
    // Whether a change of filter must read the rows again (the filter was
    // given to the database rather than applied to rows held).
    virtual bool filterReadsRows() { return false; }
    // Brings the rows held up to date without reading them all; false when
    // only a whole read can.
    virtual bool catchUp() { return false; }
    long long findStoredRow(int column, qlonglong key) const;
    // Replaces, adds (row < 0) or, when `one` is empty, drops a stored row.
    void putStoredRow(long long row, const RowSet &one);
    // Adds a row read from the database among the rows held, where a whole
    // read ordered by keyColumn would list it.
    void insertStoredRowInOrder(const RowSet &one, int keyColumn);
    qlonglong largestStored(int column) const;
    bool storedRowDead(std::size_t row) const { return row < m_dead.size() && m_dead[row]; }
    // While the rows are still unread: holds `one` (a row of the statement,
    // read alone) as the only row and the current one; the first look at
    // the rows reads them and keeps that row current. False when it cannot
    // (not in browse, a filter, other columns).
    bool holdAlone(const RowSet &one);
    // Whether the rows held are rows read alone (the first, one held alone,
    // rows saved since) while the rest are unread.
    bool rowsAlone() const { return m_unread && m_headRead; }
    // The live stored rows in the order the rows are listed before a filter.
    std::vector<std::uint32_t> storedSequence() const;
    template <typename Take>
    void forEachStoredInSequence(const Take &take) const;
    // Lists the stored rows in that order from now on (rows left out are
    // dropped; rows stored later follow it).
    void setStoredSequence(std::vector<std::uint32_t> sequence);
    // Adds row `row` of `from` to the stored rows (last in the sequence).
    std::size_t appendStoredRow(const RowSet &from, std::size_t row);
    // Writes row `row` of `from` over stored row `at`.
    void overwriteStoredRow(std::size_t at, const RowSet &from, std::size_t row);
    // Writes one value over stored row `at` (as the column's type).
    void overwriteStoredValue(std::size_t at, int column, const QVariant &value);
    // Saves the pending row; returns the key of an inserted row.
    virtual void saveInsert(const std::vector<QVariant> &buffer, const std::vector<bool> &assigned);
    virtual void saveEdit(const std::vector<QVariant> &buffer, const std::vector<bool> &assigned);
    virtual void saveDelete();
    void deleteWithRule();
    virtual QString keyFieldName() const { return {}; }
    // Puts a row read from the database after a save into the snapshot.
    std::size_t storeRow(const RowSet &one);
    void replaceCurrentRow(const RowSet &one);
    QVariant storedValue(int column) const;

private:
    friend class Field;
    QVariant currentValue(int column) const;
    void setCurrentValue(int column, const QVariant &v, Field *f);
    void takeRows(RowSet &&rows);
    void rebuildOrder();
    std::size_t rowAt(int visible) const { return m_useOrder ? m_order[std::size_t(visible)] : std::size_t(visible); }
    void setState(DataSetState s);
    void leaveEditing();
    void applyFilterChange();
    void moveTo(int index);
    void requireActive() const;
    // The same for work on the current row alone (its values, an edit, an
    // insert, a save): rows not read yet are left so, the current one is read.
    void requireRow() const;
    // Reads the rows an open or requery left for later.
    void look() const
    {
        if (m_unread)
            const_cast<DataSet *>(this)->readNow();
    }
    // The same for painting: a failed read shows no rows and is met again
    // by the next action.
    bool lookQuietly() const;
    void readNow();
    // Reads the first row alone when only the current row is looked at.
    void lookAtCurrent() const;
    // Takes the columns and leaves the rows for the first look; false when
    // the dataset cannot describe itself.
    bool deferRead();
    // Replaces the rows held, giving a large snapshot's memory back.
    void replaceRows(RowSet &&rows);
    // Takes the keys as the rows held; false when this dataset reads whole rows.
    bool readKeys();
    // Rows listed so far (read, or held since).
    int listedCount() const { return m_useOrder ? int(m_order.size()) : int(m_rows.rowCount()); }
    // Reads pages of keys until row `listed` (from 0) is listed or none remain.
    void readKeysUpTo(int listed);
    void readAllKeys() { readKeysUpTo(std::numeric_limits<int>::max()); }
    bool readKeyPage();
    // The same for the row listed at `visible`, reading its neighbours with it.
    QVariant listedCell(int visible, int column) const;
    void readListedAround(int visible);
    void readStoredRows(const std::vector<std::uint32_t> &stored);
    void readAllStored();
    // Appends a row to the rows held / writes a value of stored row r.
    std::size_t appendStored(const std::vector<QVariant> &values);
    void writeStored(std::size_t r, int column, const QVariant &v);
    std::size_t holdEmpty(std::size_t r);
    // Holds values as stored row r's; drops every value held, to be read again.
    std::size_t holdValues(std::size_t r, const std::vector<QVariant> &values);
    void dropHeldValues();
    // Whether stored row r's column equals want, for a locate or filter on a
    // column other than the key of rows held by key: held values decide for
    // the rows reached, the database's answer (hits) for the others.
    bool keyedMatch(std::size_t r, int column, const QVariant &want, const std::vector<qlonglong> &hits) const;
    // Asks the database for the keys of a column's value, or reads every row
    // when it cannot be asked; hits are sorted.
    std::vector<qlonglong> keyedHits(int column, const QVariant &want);

    Connection *m_conn;
    DataSetState m_state = DataSetState::Inactive;
    RowSet m_rows;
    std::vector<Field *> m_fields;
    QHash<QString, Field *> m_byName; // upper-cased names
    std::vector<std::unique_ptr<Field>> m_owned;
    std::vector<std::uint32_t> m_order;
    std::vector<bool> m_dead; // stored rows deleted since the read
    // Listing order of the stored rows when a catch-up placed rows among
    // them; empty means stored order. Rows from m_sequenceEnd on follow it.
    std::vector<std::uint32_t> m_sequence;
    std::size_t m_sequenceEnd = 0;
    bool m_useOrder = false;
    int m_current = -1;
    bool m_eof = true, m_bof = true;
    std::vector<QVariant> m_buffer;
    std::vector<bool> m_assigned;
    bool m_modified = false;
    struct Unreadable {
        int column;
        QString text;
        QString refusal;
    };
    std::vector<Unreadable> m_unreadable; // in the order they were typed
    int m_insertAt = -1;
    QString m_filterText;
    bool m_filtered = false;
    bool m_unread = false;
    std::uint64_t m_wholeRequeries = 0;
    // The key of the row the next read of forgotten rows comes back to.
    QVariant m_relocate;
    void forgetRowsBackAt(const QVariant &key);
    bool m_headRead = false; // m_rows holds rows read alone (the first, one held alone, rows saved since)
    // Rows held by key: m_rows fills the key column and those read with it
    // (m_inRows); the rows reached live whole in m_cache (m_cacheRow: 1 +
    // their row there, 0 while unread).
    bool m_byKey = false;
    int m_keyColumn = -1;
    std::vector<bool> m_inRows; // the key and the columns read with it
    std::vector<int> m_keyColumns; // the dataset column of each column of a page of keys
    bool m_keysPending = false;    // pages of keys remain to be read
    RowSet m_cache;
    std::vector<std::uint32_t> m_cacheRow;
    // The stored row of each row of m_cache; m_holdAll: none is dropped.
    std::vector<std::uint32_t> m_cacheOwner;
    bool m_holdAll = false;
    int m_pageEnd = -1;
    int m_page = 0;
    // Stored rows [0, m_ascendingEnd) hold non-null integers rising strictly
    // in column m_ascendingColumn (a table read in key order, and the keys
    // the desk adds after), so a key among them is found by halving and the
    // largest is the last live one instead of a walk over every row.
    mutable int m_ascendingColumn = -1;
    mutable std::size_t m_ascendingEnd = 0;
    // How far the stored rows rise in that column; -1 when it is no integer
    // column of the rows held.
    long long ascendingRows(int column) const;
};

// The key column of a table of the desk: "ID_" + the name without "db".
QString keyColumnOf(const QString &table);

// A whole table; saves go to it by its key "ID_" + the name without "db".
class Table : public DataSet {
    Q_OBJECT
public:
    Table(Connection *connection, const QString &tableName, QObject *parent = nullptr);
    QString tableName() const { return m_table; }
    QString keyFieldName() const override { return m_key; }
    // Makes the row of that key current. A row the rows held lack (saved
    // through another connection since they were read) is read alone from
    // the database first; false when the database has none either.
    bool readAndLocate(const QVariant &key);
    // A large table reached by key keeps its keys alone and reads a row's
    // values when it is first reached.
    void setReadByKey(bool on) { setRowsByKey(on); }
    // An edit is written only while these columns still hold in the database
    // what the row held here: a row another connection changed in them, or
    // deleted, since this one read it is left as it is, and post throws a
    // DbError of kind ChangedElsewhere with the row still in edit.
    void setPostOnlyIfUnchanged(const QStringList &columns) { m_unchanged = columns; }

protected:
    RowSet fetch() override;
    bool fetchKeys(RowSet &out, std::vector<int> &columns) override;
    RowSet fetchRowsByKey(const std::vector<qlonglong> &keys) override;
    bool keysWhere(int column, const QVariant &value, std::vector<qlonglong> &out) override;
    bool describeColumns(std::vector<ColumnInfo> &out) override;
    bool fetchHead(RowSet &out) override;
    bool catchUp() override;
    void saveInsert(const std::vector<QVariant> &buffer, const std::vector<bool> &assigned) override;
    void saveEdit(const std::vector<QVariant> &buffer, const std::vector<bool> &assigned) override;
    void saveDelete() override;

private:
    RowSet readRow(const QVariant &key);
    QString m_table;
    QString m_key;
    QStringList m_unchanged;
    QByteArray m_mark;
    std::size_t m_logPos = 0;
    // Set by a read of the first row alone: the keys there were then. The
    // rest, read later, holds no row added after it, as if read together.
    std::optional<qlonglong> m_headLargest;
};

// A named parameter of a query. Moments given as text ("dd-mm-yyyy hh:mm:ss",
// "hh:mm:ss") are turned into moments when the parameter is a DateTime one.
struct Parameter {
    enum class Type { Unknown, Integer, Text, DateTime, Boolean };
    QString name;
    Type type = Type::Unknown;
    QVariant value;
    void setValue(const QVariant &v) { value = v; }
    QVariant bound() const;
};

// A statement held as lines; the result is read-only.
class Query : public DataSet {
    Q_OBJECT
public:
    explicit Query(Connection *connection, QObject *parent = nullptr);

    QStringList &sql() { return m_sql; }
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines) { m_sql = lines; }
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }
    bool prepared = false;

    // The parameter of that name in the current text (created on first use;
    // its type and value are kept across rebuilds of the text).
    Parameter &paramByName(const QString &name);
    // Declares a parameter ahead of the text that will use it (its type).
    Parameter &paramByNameOrDeclare(const QString &name);
    QStringList parameterNames() const;
    // A large result of one table's rows in a plain order keeps the keys
    // and order values alone and reads a row's values when it is reached.
    void setReadByKey(bool on) { setRowsByKey(on); }
    // How many rows an open query gives, counted by the database with the
    // statement's parameters and filter, reading none; with a column of the
    // result, also how many different values it holds there (-1 when the
    // statement cannot tell them apart cheaply). Nothing while closed.
    struct RowCount {
        qlonglong rows = 0;
        qlonglong distinct = -1;
    };
    RowCount countRows(const QString &distinctField = {});

protected:
    RowSet fetch() override;
    bool describeColumns(std::vector<ColumnInfo> &out) override;
    bool fetchHead(RowSet &out) override;
    bool filterReadsRows() override;
    bool catchUp() override;
    bool fetchKeys(RowSet &out, std::vector<int> &columns) override;
    RowSet fetchRowsByKey(const std::vector<qlonglong> &keys) override;
    bool keysRemain() const override { return m_pages.remain; }
    RowSet fetchMoreKeys() override;

private:
    // Keys of a large result read in pages of values of its order's first
    // column (the key of a table its rows follow, ascending): every row
    // whose value there is at most `top` was read, the rows above it come
    // with later pages.
    struct KeyPages {
        QString text;         // the keys' statement, without a page's range
        QString column;       // that column as the statement names it
        int orderColumn = -1; // its result column
        qlonglong top = 0;
        qlonglong end = 0;   // the largest value when the pages began: the range reaching it has no top
        qlonglong width = 1; // values a range spans, sized by what the last one gave
        int rows = 0;        // rows the next page aims at
        bool remain = false;
    };
    KeyPages m_pages;
    // Whether the keys of keysText are read in pages (the result is large
    // and ordered as they need); sets the pages up.
    bool startKeyPages(const QString &keysText, const std::vector<std::pair<int, bool>> &order);
    RowSet nextKeyPage();
    // A row of `rs` that a page not read yet would bring.
    bool beyondKeyPages(const RowSet &rs, std::size_t row) const;
    // A parameter's value as the rows held were read with it.
    QVariant readValue(const QString &name) const;
    // The ORDER BY items as result columns (column, descending); false when
    // an item is no plain column of the result or there is no ORDER BY.
    bool orderColumns(const QString &text, std::vector<std::pair<int, bool>> &order) const;
    // The statement as it is read: an ORDER BY ended with the keys of the
    // tables its rows follow, so that rows equal in every value it orders
    // by still come in one order, the one a catch-up puts them in.
    QString orderedText(const QString &text) const;
    // The condition that gives the filter to the database, empty when the
    // filter's column cannot be named unambiguously in the statement.
    QString pushedCondition(const QString &text, int *column = nullptr);
    QVariant boundValue(const QString &name) const;
    // Brings the rows held up to date with rows saved in `table` (its key
    // in result column `column`) by writing that table's row over its
    // columns in each row holding it: true when that is what a whole read
    // would give (the columns the save changed are named nowhere in the
    // statement, so no row enters, leaves or moves), false to read the rows.
    bool catchUpInPlace(const QString &table, int column, const QSet<qlonglong> &keys, const QSet<QString> &named);
    // A condition that keeps the first row of the table the statement is
    // ordered by; empty when the order is not one column of such a table.
    QString leadingRowCondition(const QString &text) const;
    // The table whose rows the rows held by key are: one whose key is a
    // column of the result and whose rows the result follows; empty when
    // there is none.
    QString drivingTable(const QString &text) const;

    QStringList m_sql;
    std::vector<Parameter> m_params;
    // The statement's columns as the driver describes them, asked once a text.
    const std::vector<ColumnOrigin> &describedColumns(const QString &text);
    // Their names as a result names them (NAME, NAME_1 ...).
    std::vector<ColumnInfo> resultNames(const QString &text);
    QString m_describedText;
    std::vector<ColumnOrigin> m_described;
    bool m_pushed = false;
    int m_keyedColumn = -1; // the key column of rows held by key
    // The table whose key the rows held were found to list once: the keys
    // of the tables after it in the order decide nothing and are left out.
    QString m_uniqueTable;
    // What the rows held were read with, for the catch-up after own writes.
    QByteArray m_mark;
    std::size_t m_logPos = 0;
    QString m_readText;
    QString m_readCondition;
    QVariantList m_readValues;
    QVariantList boundValues(const QString &text) const;
};

// The rows the catch-ups of this process have looked at by key so far (a
// row of the rows held or of those read again, each look counted), for
// measuring how a catch-up's work grows with the rows it holds.
std::uint64_t catchUpRowLooks();

// "FIELD = integer", the only filter form the program uses.
bool parseFilter(const QString &text, QString *field, qlonglong *value);

// Names the columns of a result: repeated names get "_1", "_2" ... in
// select-list order; a nameless column gets "COLUMN1", "COLUMN2" ...
void applyColumnNames(std::vector<ColumnInfo> &columns);

} // namespace zdb
