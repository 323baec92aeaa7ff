// A database data set (rows read by tarn::db) as a report dataset, without copying it.
#pragma once
#include "platform/report/DataSource.h"

namespace tarn::db {
class DataSet;
}

namespace tarn::report {

class DbDataset : public Dataset {
public:
    // The data set must outlive this object.
    explicit DbDataset(const db::DataSet& data) : data_(data) {}
    QStringList columns() const override;
    int rowCount() const override;
    QVariant value(int row, int column) const override;
    int columnIndex(const QString& name) const override;

private:
    const db::DataSet& data_;
};

} // namespace tarn::report
