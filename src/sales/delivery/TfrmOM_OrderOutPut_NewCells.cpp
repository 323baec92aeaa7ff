/*
 * Puts a drop-down of candidate locations and lots into one column of the lines grid. Opening the
 * editor asks the enter callback for the row's candidates, and their values are copied as text
 * into a table shown by a combo box. Committing the editor hands the source row and the picked
 * index to the leave callback, so the grid model is not written here. The index is the candidate's
 * row number, so the rows of the drop-down must stay in the order of the data set.
 */
#include "sales/delivery/TfrmOM_OrderOutPut_NewCells.h"
#include "platform/db/DataSet.h"
#include "platform/ui/GridView.h"
#include <QComboBox>
#include <QRegularExpression>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace tarn::sales {

namespace {

constexpr int DeliveryCandidateRole = Qt::UserRole + 1;

// Doubles are cut to three decimals and lose their trailing zeros: 12.5 becomes "12.500" and then
// "12.5", while 100 becomes "100.000" and then "100". The fixed decimals are needed first, since
// without a decimal point the pattern would also eat the zeros of a whole 100.
QString DeliveryCellText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    return value.toString().trimmed();
}

} // namespace

TDeliveryLocationCell::TDeliveryLocationCell(ui::GridView& grid, std::function<const db::DataSet*(int row)> enter,
                                             std::function<void(int row, int choice)> leave)
    : QStyledItemDelegate(&grid), grid_(grid), enter_(std::move(enter)), leave_(std::move(leave))
{
}

const QList<QPair<QString, QString>>& TDeliveryLocationCell::Columns()
{
    static const QList<QPair<QString, QString>> columns{
        {QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")},
        {QStringLiteral("locLotCode"), QStringLiteral("批号")},
        {QStringLiteral("Qty_LotCanUse"), QStringLiteral("批次数量")},
        {QStringLiteral("ItemClass"), QStringLiteral("等级")},
        {QStringLiteral("CanUse"), QStringLiteral("是否可选择")},
        {QStringLiteral("CREATION_DATE"), QStringLiteral("入库时间")},
        {QStringLiteral("COMMENT"), QStringLiteral("备注")},
        {QStringLiteral("current_Number"), QStringLiteral("库位数量")},
    };
    return columns;
}

QWidget* TDeliveryLocationCell::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // The callbacks count in source rows, so the view's row is mapped first.
    const int row = grid_.sourceRow(index.row());
    const db::DataSet* candidates = enter_ ? enter_(row) : nullptr;
    if (!candidates)
        return nullptr;
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("wwDBLookupCombo9"));
    const auto& columns = Columns();
    // The combo owns the model, and the texts are copies, so the candidates are no longer read
    // once the editor is built.
    auto* model = new QStandardItemModel(candidates->rowCount(), int(columns.size()), combo);
    for (int c = 0; c < columns.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, columns[c].second);
    for (int r = 0; r < candidates->rowCount(); ++r)
        for (int c = 0; c < columns.size(); ++c) {
            // A field absent from the candidates gives a negative index and an empty cell; the
            // remaining columns still fill.
            const int at = candidates->columnIndex(columns[c].first);
            auto* item = new QStandardItem(at < 0 ? QString() : DeliveryCellText(candidates->value(r, at)));
            item->setData(r, DeliveryCandidateRole);
            model->setItem(r, c, item);
        }
    auto* view = new QTableView(combo);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    combo->setModel(model);
    combo->setView(view);
    view->resizeColumnsToContents();
    view->setMinimumWidth(view->horizontalHeader()->length() + 24);
    // The source row travels with the editor, so setModelData reports the same row that enter was
    // asked about.
    combo->setProperty("choiceRow", row);
    return combo;
}

void TDeliveryLocationCell::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return;
    // The line's own location first chosen, else nothing until the operator picks.
    const QString code = index.data(Qt::EditRole).toString().trimmed();
    // The search runs over the first column, the location code. A code that is not among the
    // candidates gives -1, the same as no choice.
    combo->setCurrentIndex(code.isEmpty() ? -1 : combo->findText(code));
}

void TDeliveryLocationCell::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo || !leave_)
        return;
    // The line is written by the choice itself (location, lot, quantities), not as a typed code.
    leave_(combo->property("choiceRow").toInt(), combo->currentIndex());
}

void TDeliveryLocationCell::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

} // namespace tarn::sales
