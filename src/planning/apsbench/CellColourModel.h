// A data-set model whose cells take their text colour from the form (blue input columns, red
// late dates); the grid passes the colour through.
#pragma once
#include "platform/ui/DataSetModel.h"
#include <QColor>
#include <functional>

namespace tarn::planning {

class CellColourModel : public ui::DataSetModel {
public:
    using Rule = std::function<QColor(int row, const QString& field)>;
    using ui::DataSetModel::DataSetModel;
    void setRule(Rule rule) { rule_ = std::move(rule); }
    QColor colourOf(int row, const QString& field) const { return rule_ ? rule_(row, field) : QColor(); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (role == Qt::ForegroundRole && rule_ && index.isValid() && index.column() < columns().size()) {
            const QColor c = rule_(index.row(), columns().at(index.column()).field);
            if (c.isValid())
                return c;
        }
        return ui::DataSetModel::data(index, role);
    }

private:
    Rule rule_;
};

} // namespace tarn::planning
