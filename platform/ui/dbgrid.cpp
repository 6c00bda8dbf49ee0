/*
 * DataSetModel presents a dataset's display rows under a chosen list of columns as a Qt table
 * model, and DBGrid shows that model as a single-line, read-only row grid. The model resets on the
 * data source's data and state changes, inserts rows as they are appended, and repaints the
 * current row when a field changes. It reports the dataset's current row through
 * currentRowChanged, and DBGrid follows that report with its selection. A row the user picks moves
 * the dataset back in turn, with m_following keeping the two directions from feeding each other.
 * While nobody shows the grid and the dataset has read no rows, the model holds back and reports
 * none. Cells are painted by the default delegate and then by the grid's optional painter
 * callback.
 */
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"

#include <algorithm>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

namespace zui {

// ------------------------------------------------------------ model

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSource(zdb::DataSource *source)
{
    // Every connection from the old source to the model is dropped first, so switching sources
    // never leaves two sets of handlers.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &zdb::DataSource::dataChanged, this, &DataSetModel::reset);
        connect(source, &zdb::DataSource::stateChanged, this, &DataSetModel::reset);
        // Read by someone else while this grid showed none: show them.
        connect(source, &zdb::DataSource::rowsArrived, this, [this] {
            // A held-back model reports zero rows, so an append cannot be announced as an insert;
            // a full reset shows the rows instead.
            if (m_heldBack)
                reset();
        });
        connect(source, &zdb::DataSource::rowsAppended, this, [this](int first, int last) {
            if (m_heldBack || first > last)
                return;
            // While the insert is announced, rowCount answers with the count before it: with 50
            // rows shown and rows 50..74 appended, the view sees 50 until endInsertRows and 75
            // afterwards.
            m_rowsBeforePage = first;
            beginInsertRows({}, first, last);
            m_rowsBeforePage = -1;
            endInsertRows();
        });
        connect(source, &zdb::DataSource::currentChanged, this, [this] {
            zdb::DataSet *ds = dataSet();
            // While holding, -1 is sent, which makes the grid clear its selection instead of
            // pointing at a row it does not show.
            emit currentRowChanged(ds && !holding() ? ds->currentDisplayRow() : -1);
        });
        connect(source, &zdb::DataSource::fieldChanged, this, [this](zdb::Field *) {
            zdb::DataSet *ds = dataSet();
            // Only the current row is repainted, across all columns, since a field change is made
            // on the row being edited.
            const int row = ds ? ds->currentDisplayRow() : -1;
            if (row >= 0 && !m_columns.empty())
                emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        });
    }
    reset();
}

void DataSetModel::setColumns(const std::vector<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void DataSetModel::reset()
{
    // A reset drops the view's current index, so the dataset's current row is announced again
    // right after it.
    beginResetModel();
    endResetModel();
    zdb::DataSet *ds = dataSet();
    emit currentRowChanged(ds && !holding() ? ds->currentDisplayRow() : -1);
}

bool DataSetModel::holding() const
{
    zdb::DataSet *ds = dataSet();
    // Holding is true only when the dataset has read no rows, the model is not marked shown, and
    // the view is absent or hidden.
    return ds && !ds->rowsRead() && !m_shown && !(m_view && m_view->isVisible());
}

void DataSetModel::setShown(bool shown)
{
    m_shown = shown;
    // The page that shows the grid may rebuild its statement in its own show
    // handler, which runs after the grid's: the rows are fetched afterwards,
    // so a statement about to be replaced is never read.
    if (shown && m_heldBack)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_heldBack && !holding())
                    reset();
            },
            Qt::QueuedConnection);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    zdb::DataSet *ds = dataSet();
    if (parent.isValid() || !ds)
        return 0;
    if (m_rowsBeforePage >= 0)
        return m_rowsBeforePage;
    // The answer is cached in m_heldBack, which canFetchMore, setShown and the rowsArrived and
    // rowsAppended handlers consult.
    m_heldBack = holding();
    return m_heldBack ? 0 : ds->displayRowCount();
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    zdb::DataSet *ds = dataSet();
    // A held-back model never asks for more rows, so scrolling a hidden grid reads nothing.
    return !parent.isValid() && ds && !m_heldBack && ds->rowsRemain();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    zdb::DataSet *ds = dataSet();
    if (parent.isValid() || !ds)
        return;
    try {
        ds->readMoreRows();
    } catch (const std::exception &) {
        // met again by the next scroll or action
    }
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

zdb::Field *DataSetModel::field(int column) const
{
    zdb::DataSet *ds = dataSet();
    if (!ds || column < 0 || column >= int(m_columns.size()))
        return nullptr;
    // Columns are matched by field name on each call; a column naming no field of the dataset
    // shows blank and has no field.
    return ds->findField(m_columns[std::size_t(column)].fieldName);
}

QVariant DataSetModel::value(int row, int column) const
{
    zdb::Field *f = field(column);
    return f ? dataSet()->displayValue(row, f->index()) : QVariant();
}

QString DataSetModel::displayText(int row, int column) const
{
    zdb::Field *f = field(column);
    return f ? f->displayText(dataSet()->displayValue(row, f->index())) : QString();
}

Qt::Alignment DataSetModel::alignment(int column) const
{
    zdb::Field *f = field(column);
    // Numbers stand to the right, as the class library's numeric fields did.
    if (f && (f->dataType() == zdb::FieldType::Integer || f->dataType() == zdb::FieldType::Float))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Only display text and alignment are supplied; every other role gets an empty value.
    if (role == Qt::DisplayRole)
        return displayText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(index.column()) | Qt::AlignVCenter);
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[std::size_t(section)].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

// ------------------------------------------------------------ view

class GridDelegate : public QStyledItemDelegate {
public:
    // The grid is the delegate's parent, so the delegate lives as long as the grid.
    explicit GridDelegate(DBGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The default drawing comes first, so the grid's painter draws over the selection and the
        // text.
        QStyledItemDelegate::paint(painter, option, index);
        m_grid->paintCell(painter, option.rect, index);
    }

private:
    DBGrid *m_grid;
};

void DBGrid::showEvent(QShowEvent *event)
{
    // The model is marked shown before the view handles its show, and marked hidden only after the
    // view has handled its hide.
    m_model->setShown(true);
    QTableView::showEvent(event);
}

void DBGrid::hideEvent(QHideEvent *event)
{
    QTableView::hideEvent(event);
    m_model->setShown(false);
}

DBGrid::DBGrid(QWidget *parent) : QTableView(parent), m_model(new DataSetModel(this))
{
    // The view is given to the model so that holding can check whether it is visible.
    m_model->setView(this);
    setModel(m_model);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font's height plus 5 pixels, whatever their contents.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 5);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(m_model, &DataSetModel::currentRowChanged, this, &DBGrid::followDataSet);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // A change of the current index made by followDataSet is skipped, so it does not
                // move the dataset back.
                if (m_following || !current.isValid())
                    return;
                zdb::DataSet *ds = m_model->dataSet();
                if (!ds || !ds->active() || current.row() == ds->currentDisplayRow())
                    return;
                // Display rows count from 0 and setRecNo from 1, hence row + 1 below. A pending
                // unchanged insert at row 3 with row 6 clicked becomes row 5, so setRecNo(6).
                int row = current.row();
                // Moving drops an unchanged pending row but saves a changed one
                // where it stands, so only the first shifts the rows below it.
                if (ds->state() == zdb::DataSetState::Insert && !ds->modified() && row > ds->currentDisplayRow())
                    --row;
                guard([ds, row] { ds->setRecNo(row + 1); });
            });
}

QModelIndex DBGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    zdb::DataSet *ds = m_model->dataSet();
    // Ctrl+End on a dataset with unread rows first moves it to its last row, so the view's own
    // move lands on a real end.
    if (cursorAction == MoveEnd && (modifiers & Qt::ControlModifier) && ds && ds->rowsRemain())
        guard([ds] { ds->last(); });
    return QTableView::moveCursor(cursorAction, modifiers);
}

void DBGrid::setDataSource(zdb::DataSource *source) { m_model->setDataSource(source); }

void DBGrid::setColumns(const std::vector<GridColumn> &columns)
{
    m_model->setColumns(columns);
    // Widths are applied by position, so columns[c].width sizes view column c.
    for (std::size_t c = 0; c < columns.size(); ++c)
        setColumnWidth(int(c), columns[c].width);
    zdb::DataSet *ds = m_model->dataSet();
    // The column reset cleared the view's current index, so the dataset's row is followed again.
    followDataSet(ds ? ds->currentDisplayRow() : -1);
}

void DBGrid::setMultiSelect(bool on)
{
    m_multiSelect = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DBGrid::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        rows << i.row();
    // Selected row numbers come back in ascending order, whatever order the user picked them in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DBGrid::followDataSet(int row)
{
    m_following = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const int column = std::max(currentIndex().column(), 0);
        // A chosen set of rows stays chosen while the dataset walks over them.
        const auto how = m_multiSelect ? QItemSelectionModel::NoUpdate
                                       : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        selectionModel()->setCurrentIndex(m_model->index(row, column), how);
        scrollTo(m_model->index(row, column));
    } else if (!m_multiSelect) {
        selectionModel()->clearSelection();
    }
    viewport()->update();
    m_following = false;
}

QRect DBGrid::cellRect(int row, int column) const { return visualRect(m_model->index(row, column)); }

int DBGrid::cellTextMargins() const
{
    // The painters write 2 pixels in from each side, the default drawing keeps
    // the style's focus margin; the grid line takes a pixel of the column.
    const int styleMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // The margin counts twice, once for each side, and is at least 2 pixels. With a focus margin
    // of 1, styleMargin is 2, which gives 2*2 + 1 = 5 when grid lines are shown.
    return 2 * std::max(2, styleMargin) + (showGrid() ? 1 : 0);
}

void DBGrid::fitColumns(const QHash<QString, QString> &widest)
{
    const std::vector<GridColumn> &columns = gridColumns();
    for (int c = 0; c < int(columns.size()); ++c) {
        // A column never narrows below its current width or its header's hint; the widest-text
        // sample can only widen it.
        int width = std::max(columnWidth(c), horizontalHeader()->sectionSizeHint(c));
        const auto text = widest.constFind(columns[std::size_t(c)].fieldName);
        if (text != widest.cend())
            width = std::max(width, fontMetrics().horizontalAdvance(*text) + cellTextMargins());
        setColumnWidth(c, width);
    }
}

void DBGrid::paintCell(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    // Without a painter callback, only the delegate's default drawing appears.
    if (!m_painter)
        return;
    zdb::DataSet *ds = m_model->dataSet();
    const GridCell cell{const_cast<DBGrid *>(this), painter, rect, index.column(), index.row(),
                        ds && index.row() == ds->currentDisplayRow(), m_model->field(index.column())};
    // The callback draws with the grid's font and is clipped to the cell; the painter's state is
    // restored afterwards, so the callback cannot disturb the drawing of later cells.
    painter->save();
    painter->setFont(font());
    painter->setClipRect(rect);
    m_painter(cell);
    painter->restore();
}

void DBGrid::defaultDrawText(const GridCell &cell, const QColor &textColour) const
{
    // Text is inset 2 pixels from the left, top and right, with no inset at the bottom.
    const QRect r = cell.rect.adjusted(2, 2, -2, 0);
    const QString text = m_model->displayText(cell.row, cell.column);
    Qt::Alignment alignment = m_model->alignment(cell.column);
    // A number wider than its cell loses its last digits, never its first:
    // "2147483647" cut as ".7483647" would read as another number.
    if (cell.painter->fontMetrics().horizontalAdvance(text) > r.width())
        alignment = Qt::AlignLeft;
    cell.painter->save();
    cell.painter->setClipRect(cell.rect);
    cell.painter->setPen(textColour);
    cell.painter->drawText(r, int(alignment | Qt::AlignTop | Qt::TextSingleLine), text);
    cell.painter->restore();
}

void drawCheckBox(QPainter *painter, const QRect &rect, bool checked, const QWidget *widget)
{
    QStyleOptionButton opt;
    opt.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    // The box is at most 13 pixels on a side, smaller in a cell too small for that, and centred in
    // the cell.
    const int side = std::min({13, rect.width(), rect.height()});
    opt.rect = QRect(0, 0, side, side);
    opt.rect.moveCenter(rect.center());
    QStyle *style = widget ? widget->style() : nullptr;
    // Without a widget there is no style to draw with, so nothing is drawn.
    if (style)
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, painter, widget);
}

DBGrid *makeGrid(const char *name, QWidget *parent, const QRect &geometry, zdb::DataSource *source,
                 const std::vector<GridColumn> &columns)
{
    auto *g = new DBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(geometry);
    g->setDataSource(source);
    // The columns are set after the source, so setColumns can already follow the dataset's current
    // row.
    g->setColumns(columns);
    return g;
}

} // namespace zui
