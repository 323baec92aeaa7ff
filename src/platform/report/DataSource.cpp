/*
 * Holds a report's data in memory: tables of rows, and lists of named datasets and variables.
 * Names are found by a linear search regardless of case, and setting a known name replaces its
 * entry in place, so the lists keep the order of first insertion.
 */
#include "platform/report/DataSource.h"

namespace tarn::report {

int Dataset::columnIndex(const QString& name) const
{
    const QStringList cols = columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TableData::setColumns(const QStringList& columns)
{
    // The old rows go because their width matched the old columns.
    columns_ = columns;
    rows_.clear();
}

void TableData::appendRow(const QVariantList& values)
{
    // Every stored row gets exactly as many values as there are columns, which value() relies on:
    // with three columns, {1} becomes {1, null, null} and a fourth value is cut off.
    QVariantList row = values.mid(0, columns_.size());
    while (row.size() < columns_.size())
        row.append(QVariant());
    rows_.push_back(std::move(row));
}

QVariant TableData::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns_.size())
        return {};
    return rows_[row].at(column);
}

void DataSource::addDataset(const QString& name, std::shared_ptr<const Dataset> dataset)
{
    // Taken before the moves below, which leave the shared pointer empty.
    const Dataset* raw = dataset.get();
    for (Entry& e : datasets_)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0) {
            e.owned = std::move(dataset);
            e.dataset = raw;
            return;
        }
    datasets_.push_back({name, std::move(dataset), raw});
}

void DataSource::addDataset(const QString& name, const Dataset& dataset)
{
    // A shared pointer with an empty owner: it points at the caller's dataset but will never
    // delete it.
    addDataset(name, std::shared_ptr<const Dataset>(std::shared_ptr<const Dataset>(), &dataset));
}

const Dataset* DataSource::dataset(const QString& name) const
{
    for (const Entry& e : datasets_)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e.dataset;
    return nullptr;
}

QStringList DataSource::datasetNames() const
{
    QStringList names;
    for (const Entry& e : datasets_)
        names << e.name;
    return names;
}

void DataSource::setVariable(const QString& name, const QVariant& value)
{
    for (auto& [n, v] : variables_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    variables_.emplace_back(name, value);
}

QVariant DataSource::variable(const QString& name) const
{
    for (const auto& [n, v] : variables_)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// Tells a variable that holds an invalid value from one that is absent; variable() answers both
// alike.
bool DataSource::hasVariable(const QString& name) const
{
    for (const auto& entry : variables_)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList DataSource::variableNames() const
{
    QStringList names;
    for (const auto& entry : variables_)
        names << entry.first;
    return names;
}

} // namespace tarn::report
