#pragma once
// A read-only data grid over a data source: one row per record, the current
// record selected as a whole row, clicks moving the dataset. Every data cell
// is first drawn the default way, then handed to the grid's painter, which
// the window fills (the class library's DrawColumnCell event).
#include "platform/db/datasource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <vector>

namespace zui {

struct GridColumn {
    QString title;
    QString fieldName;
    int width = 64;
};

class DBGrid;

// What a painter gets for one cell. The row's values are read through the
// grid, so the dataset's current row does not move while painting.
struct GridCell {
    DBGrid *grid;
    QPainter *painter;
    QRect rect;
    int column;          // position in the grid's column list
    int row;             // position among the rows the grid lists
    bool selected;       // the row is the dataset's current row
    zdb::Field *field;   // the column's field; null when the dataset lacks it
};

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject *parent = nullptr);
    void setDataSource(zdb::DataSource *source);
    zdb::DataSource *dataSource() const { return m_source; }
    zdb::DataSet *dataSet() const { return m_source ? m_source->dataSet() : nullptr; }
    void setColumns(const std::vector<GridColumn> &columns);
    const std::vector<GridColumn> &columns() const { return m_columns; }
    // While its grid's window is hidden (and the grid too), a dataset whose
    // rows nobody has read yet shows none instead of being read for a grid
    // nobody sees.
    void setShown(bool shown);
    // The grid whose window decides, with the grid's own showing, whether it
    // is looked at.
    void setView(QWidget *view) { m_view = view; }

    int rowCount(const QModelIndex &parent = {}) const override;
    // Rows read in pages: the next page is read as the grid is scrolled on.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    zdb::Field *field(int column) const;
    QVariant value(int row, int column) const;
    QString displayText(int row, int column) const;
    Qt::Alignment alignment(int column) const;

signals:
    void currentRowChanged(int row);

private:
    void reset();
    bool holding() const;
    QPointer<zdb::DataSource> m_source;
    bool m_shown = false;
    QPointer<QWidget> m_view;
    mutable bool m_heldBack = false; // the view was told "no rows" while the rows were unread
    int m_rowsBeforePage = -1;        // while a page's rows are announced: the rows listed before them
    std::vector<GridColumn> m_columns;
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget *parent = nullptr);

    void setDataSource(zdb::DataSource *source);
    zdb::DataSource *dataSource() const { return m_model->dataSource(); }
    void setColumns(const std::vector<GridColumn> &columns);
    const std::vector<GridColumn> &gridColumns() const { return m_model->columns(); }
    DataSetModel *dataModel() const { return m_model; }

    // Several rows may be chosen at once: Ctrl+click adds or removes a row,
    // a plain click chooses one alone. Moving the dataset keeps the choice.
    void setMultiSelect(bool on);
    // Positions of the chosen rows, ascending.
    QList<int> selectedRows() const;

    using Painter = std::function<void(const GridCell &)>;
    void setDrawColumnCell(Painter painter) { m_painter = std::move(painter); }

    // Reading another row than the current one, for painters.
    QVariant value(int row, int column) const { return m_model->value(row, column); }
    QString displayText(int row, int column) const { return m_model->displayText(row, column); }
    // The cell's text drawn as the grid draws it: 2 pixels in from the left
    // and top, in the field's alignment, clipped to the cell; a text wider
    // than the cell starts at its left and is cut at its end.
    void defaultDrawText(const GridCell &cell, const QColor &textColour) const;

    // Rectangle of a cell in viewport coordinates (for tests and pictures).
    QRect cellRect(int row, int column) const;

    // Widens every column too narrow for its title, and each column whose
    // field widest names too narrow for the text given with it (the widest it
    // holds in practice); a column wide enough already keeps its width.
    // Call it once the grid has the font it is shown in.
    void fitColumns(const QHash<QString, QString> &widest = {});

private:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Ctrl+End goes to the dataset's last row, read or not.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    friend class GridDelegate;
    // Room the cell drawing leaves around a cell's text, both sides together.
    int cellTextMargins() const;
    void paintCell(QPainter *painter, const QRect &rect, const QModelIndex &index) const;
    void followDataSet(int row);

    DataSetModel *m_model;
    Painter m_painter;
    bool m_following = false;
    bool m_multiSelect = false;
};

// A grid as the windows lay theirs out: named, at a fixed place, showing
// columns of source.
DBGrid *makeGrid(const char *name, QWidget *parent, const QRect &geometry, zdb::DataSource *source,
                 const std::vector<GridColumn> &columns);

// A yes/no box as grids draw them, into rect.
void drawCheckBox(QPainter *painter, const QRect &rect, bool checked, const QWidget *widget);

} // namespace zui
