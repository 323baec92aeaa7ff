// The grid's row and column colours and the texts a form gives its totals row.
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include <QFontMetrics>
#include <QHeaderView>

namespace tarn::ui {

void GridProxyModel::setRowColour(std::function<QColor(int sourceRow)> colour)
{
    rowColour_ = std::move(colour);
    // With no rows or columns index(0, 0) would be invalid, so nothing is signalled. Otherwise the
    // whole grid is announced, because the function may colour any row differently than before.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

void GridProxyModel::setCellColour(std::function<QColor(int sourceRow, int sourceColumn)> colour)
{
    // Replaces only the function for single cells; rowColour_ stays and still answers for cells
    // where this one returns an invalid colour.
    cellColour_ = std::move(colour);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

void GridProxyModel::setColumnColour(int sourceColumn, const QColor& background)
{
    // An invalid colour removes the entry, so data() falls back to the source's own background for
    // that column.
    if (background.isValid())
        columnColours_.insert(sourceColumn, background);
    else
        columnColours_.remove(sourceColumn);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void GridView::setRowColour(std::function<QColor(int sourceRow)> colour)
{
    proxy()->setRowColour(std::move(colour));
}

void GridView::setCellColour(std::function<QColor(int sourceRow, int sourceColumn)> colour)
{
    proxy()->setCellColour(std::move(colour));
}

void GridView::setColumnColour(int column, const QColor& background)
{
    proxy()->setColumnColour(column, background);
}

void GridView::setTotalTexts(const QHash<int, QString>& texts)
{
    if (texts == totalTexts_)
        return;
    // Taken before totalTexts_ is replaced: the row shows while there are total columns or texts,
    // and the geometry is laid out anew only when that answer changes. Going from one text to
    // another just repaints.
    const bool shownBefore = !totalColumns().isEmpty() || !totalTexts_.isEmpty();
    totalTexts_ = texts;
    horizontalHeader()->viewport()->update();
    if (shownBefore != (!totalColumns().isEmpty() || !totalTexts_.isEmpty()))
        updateGeometries();   // the row appears or goes
    if (!autoWidths_ || proxy_->rowCount() == 0)
        return;
    // Columns too narrow for their texts are measured again (widths the operator set stay).
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The texts are measured in bold with 12 pixels to spare: a text 90 pixels wide needs a
    // section of 102, and at 101 the columns are fitted. The first column found too narrow ends
    // the search, as one fit is asked for, not one for each column.
    for (auto it = totalTexts_.cbegin(); it != totalTexts_.cend(); ++it)
        if (horizontalHeader()->sectionSize(it.key()) < metrics.horizontalAdvance(it.value()) + 12) {
            fitColumns();
            return;
        }
    if (QTableView* frozen = frozenView())
        frozen->horizontalHeader()->viewport()->update();
}

} // namespace tarn::ui
