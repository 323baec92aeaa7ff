// A grid of its own query's rows whose chosen columns the operator edits and that are held
// until the owner saves them (a page beside a list, a second list of a form): the held values
// are written through a data object (ListEdits) in one transaction; a failure writes nothing,
// says why and keeps them on screen. Without the edit right the grid is read-only.
//
//   auto* grid = new ui::EditableGrid(context(), QStringLiteral("gridPo"), page);
//   grid->setColumns(columns);
//   grid->setEdits(&poEdits);
//   grid->setEditable(QStringLiteral("PlanMoniType"));
//   grid->setQuery(select, {lineId}, QStringLiteral("ID"));
//   ... grid->save();   // before reading other rows, when the form closes
#pragma once
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FormContext.h"
#include "platform/ui/ListEdits.h"
#include <QColor>
#include <QWidget>
#include <functional>

namespace tarn::ui {

class GridView;
class ListRowsModel;

class EditableGrid : public QWidget {
    Q_OBJECT
public:
    EditableGrid(FormContext ctx, const QString& name, QWidget* parent = nullptr);

    void setColumns(QList<GridColumn> columns);
    // The data object of the rows' table (not owned; it outlives the grid).
    void setEdits(ListEdits* edits);
    // A shown column the operator edits, held until save().
    void setEditable(const QString& field);
    // Reads the rows of one SELECT without ORDER BY, ordered by `orderBy` (a column of its
    // result, the key when empty); false (said) when it failed. Held values of rows still
    // shown stay held.
    bool setQuery(const QString& select, const QVariantList& values, const QString& keyColumn,
                  const QString& orderBy = {});
    // Shows no rows.
    void clear();
    // Writes the held values in one transaction; true when nothing is held afterwards.
    bool save();
    bool hasHeldEdits() const;
    void dropHeld();
    // The colour of a cell's text from the row's values (an invalid colour keeps the grid's).
    void setCellColors(std::function<QColor(int row, const QString& field)> rule);

    GridView* grid() const { return grid_; }
    ListRowsModel* rows() const { return rows_; }
    // The keys of every row of the query (all read first).
    QVariantList keys();
    QVariant value(int row, const QString& field) const;
    int rowCount() const;
    int currentRow() const;

signals:
    // Another row (or none: -1) became current.
    void currentRowChanged(int row);

private:
    FormContext ctx_;
    GridView* grid_ = nullptr;
    ListRowsModel* rows_ = nullptr;
    ListEdits* edits_ = nullptr;
    QString select_;
    QVariantList values_;
    QString key_;
};

} // namespace tarn::ui
