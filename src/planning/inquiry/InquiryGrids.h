// Read-only grids over the inquiry's data sets, keeping their layouts as the form's grids do.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"

namespace tarn::planning {

struct ReadGrid {
    ui::GridView* grid = nullptr;
    ui::DataSetModel* model = nullptr;
    // Shows the data set again after it was read.
    void reload() const;
};

ReadGrid NewReadGrid(ui::KitForm& form, QWidget* parent, const QString& name, db::DataSet& rows,
                     QList<ui::GridColumn> columns);

// Read-only columns: a text, a number, a date-time.
ui::GridColumn Text(const char* field, const char* caption);
ui::GridColumn Number(const char* field, const char* caption);
ui::GridColumn Date(const char* field, const char* caption);

// The states of purchase and subcontract orders, and of work orders, as the grids show them.
QList<QPair<QString, QString>> PoStateTexts();
QList<QPair<QString, QString>> WipStateTexts();

} // namespace tarn::planning
