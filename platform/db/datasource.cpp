/*
 * Forwards a dataset's signals as its own, so widgets tied to it keep their links when the dataset
 * behind it changes.
 */
#include "platform/db/datasource.h"

namespace zdb {

DataSource::DataSource(DataSet *ds, QObject *parent) : QObject(parent) { setDataSet(ds); }

void DataSource::setDataSet(DataSet *ds)
{
    // Every link from the former dataset goes first, or its signals would still arrive after the
    // swap.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (!ds)
        return;
    connect(ds, &DataSet::dataChanged, this, &DataSource::dataChanged);
    connect(ds, &DataSet::currentChanged, this, &DataSource::currentChanged);
    connect(ds, &DataSet::rowsArrived, this, &DataSource::rowsArrived);
    connect(ds, &DataSet::rowsAppended, this, &DataSource::rowsAppended);
    connect(ds, &DataSet::stateChanged, this, &DataSource::stateChanged);
    connect(ds, &DataSet::fieldChanged, this, &DataSource::fieldChanged);
    emit dataChanged();
}

} // namespace zdb
