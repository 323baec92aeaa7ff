// Colours of the cells of a list form's grids.
#include "platform/ui/ListForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"

namespace tarn::ui {

namespace {

// Hands a colour rule to the model behind the list's or the detail's grid and repaints that grid;
// the rule gets the field name in place of the column number, and an empty rule gives each cell an
// invalid QColor.
void PaintCellsBy(PagedQueryModel* model, GridView* grid, ListForm::CellColorRule rule)
{
    if (!model)
        return;
    model->setCellColor([model, rule = std::move(rule)](int row, int column) {
        return rule ? rule(row, model->fieldOf(column)) : QColor();
    });
    if (grid)
        grid->viewport()->update();
}

} // namespace

void ListForm::setCellColors(CellColorRule rule)
{
    PaintCellsBy(paged_, grid_, std::move(rule));
}

void ListForm::setDetailCellColors(CellColorRule rule)
{
    PaintCellsBy(detailRows_, detail_, std::move(rule));
}

} // namespace tarn::ui
