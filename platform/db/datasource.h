#pragma once
// Links data-aware widgets to a dataset and tells them of its changes.
#include "platform/db/dataset.h"

#include <QObject>
#include <QPointer>

namespace zdb {

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(DataSet *dataSet = nullptr, QObject *parent = nullptr);
    DataSet *dataSet() const { return m_ds; }
    void setDataSet(DataSet *ds);
    bool enabled = true;

signals:
    void dataChanged();
    void currentChanged();
    void stateChanged();
    void fieldChanged(zdb::Field *field);
    void rowsArrived();
    void rowsAppended(int first, int last);

private:
    QPointer<DataSet> m_ds;
};

} // namespace zdb
