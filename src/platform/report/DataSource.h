// The data a report is printed from: named datasets (rows of column values) and variables.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace tarn::report {

// Rows of values under column names; what a band iterates.
class Dataset {
public:
    virtual ~Dataset() = default;
    virtual QStringList columns() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;
    // Regardless of case; -1 when absent.
    virtual int columnIndex(const QString& name) const;
};

// A dataset held in memory.
class TableData : public Dataset {
public:
    TableData() = default;
    explicit TableData(QStringList columns) : columns_(std::move(columns)) {}
    void setColumns(const QStringList& columns);
    // Missing trailing values are nulls.
    void appendRow(const QVariantList& values);
    void clearRows() { rows_.clear(); }

    QStringList columns() const override { return columns_; }
    int rowCount() const override { return int(rows_.size()); }
    QVariant value(int row, int column) const override;

private:
    QStringList columns_;
    std::vector<QVariantList> rows_;
};

// Named datasets and variables. Names are matched regardless of case; the first dataset
// added is the one a band without a dataset name iterates.
class DataSource {
public:
    virtual ~DataSource() = default;

    // A dataset the source keeps alive, or one the caller keeps alive as long as the source.
    void addDataset(const QString& name, std::shared_ptr<const Dataset> dataset);
    void addDataset(const QString& name, const Dataset& dataset);

    virtual const Dataset* dataset(const QString& name) const;
    virtual QStringList datasetNames() const;

    void setVariable(const QString& name, const QVariant& value);
    // Invalid QVariant when there is no such variable.
    QVariant variable(const QString& name) const;
    bool hasVariable(const QString& name) const;
    QStringList variableNames() const;

    // The moment [DATE] and [TIME] print; the computer's clock when not set.
    void setNow(const QDateTime& now) { now_ = now; }
    QDateTime now() const { return now_.isValid() ? now_ : QDateTime::currentDateTime(); }

private:
    struct Entry {
        QString name;
        std::shared_ptr<const Dataset> owned;
        const Dataset* dataset = nullptr;
    };
    std::vector<Entry> datasets_;
    std::vector<std::pair<QString, QVariant>> variables_;
    QDateTime now_;
};

} // namespace tarn::report
