/*
 * Lays out the order template window and passes its actions on to the template data. The
 * constructor defines the columns first, then attaches the item picker, the delete question and
 * the copy action, and shows the first template last. A picked item travels from the picker's
 * signal through DBLCItemCodeListExit to PickItem, and the changed row is then refreshed in the
 * grid. Closing runs the base's close handling before the tidying, and both the picking and the
 * tidying run inside guarded.
 */
#include "sales/templates/TfrmSoSellMode.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"

#include <QCloseEvent>
#include <QToolButton>

namespace tarn::sales {

namespace {

const QString SellModeSection = QStringLiteral("frmSoSellMode");

} // namespace

// The base is constructed before the members, so it receives a reference to data_ while data_ does
// not exist yet. data_ can be used from the constructor's body on, not earlier.
TfrmSoSellMode::TfrmSoSellMode(TdmUpdata& dm, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("订单类别"));
    setDocumentColumns({ui::GridColumn::text(QStringLiteral("stdCode"), QStringLiteral("订单类别码")),
                        ui::GridColumn::text(QStringLiteral("std_NAME"), QStringLiteral("类别名称")),
                        ui::GridColumn::text(QStringLiteral("std_DESCRIPTION"), QStringLiteral("说明")),
                        ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间"))});
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("stdCode"), QStringLiteral("订单类别码")),
                   ui::InspectorRow::text(QStringLiteral("std_NAME"), QStringLiteral("类别名称")),
                   ui::InspectorRow::text(QStringLiteral("std_DESCRIPTION"), QStringLiteral("说明")),
                   ui::InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间"))});
    setLineColumns({ui::GridColumn::number(QStringLiteral("Serial_Num"), QStringLiteral("序号"), true, true),
                    ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("销售物品编码"), true),
                    ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("销售物品名称")),
                    ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                    ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                    ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                    ui::GridColumn::number(QStringLiteral("QUANTITY_NEED"), QStringLiteral("数量"), true),
                    ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)});
    db::ColumnFacts& facts = dm.Data_01().columnFacts();
    // The limits come from the column facts of the two tables, the inspector's from the template
    // table and the grid's from the line table. They are set after the rows and columns they apply
    // to.
    inspector()->limitTo(facts, QString::fromLatin1(SellModeTable));
    linesModel()->limitTo(facts, QString::fromLatin1(SellModeLinesTable));

    // The item picker over the saleable items (qryItem_sell) on the item code: the line takes
    // the picked item's columns.
    DBLCItemCodeList = new ui::LookupDelegate(dm.qryItem_sell(), ui::LookupDelegate::Store::Code, linesGrid());
    DBLCItemCodeList->setObjectName(QStringLiteral("DBLCItemCodeList"));
    DBLCItemCodeList->setColumns({{QStringLiteral("CODE"), QStringLiteral("物品编码")},
                                  {QStringLiteral("NAME"), QStringLiteral("物品名称")},
                                  {QStringLiteral("SPECIFICATION"), QStringLiteral("规格")},
                                  {QStringLiteral("MAP_NO"), QStringLiteral("图号")},
                                  {QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")}});
    DBLCItemCodeList->setOperator(&dm.Op());
    // The delegate is bound to a column number, looked up by field name. This needs setLineColumns
    // to have run, and keeps working when columns are reordered there.
    linesGrid()->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("INV_ITEM_CODE")), DBLCItemCodeList);
    // The signal carries the row as the grid shows it, so it is mapped with sourceRow before it
    // reaches the data, which counts the template's own lines.
    connect(DBLCItemCodeList, &ui::LookupDelegate::rowChosen, this,
            [this](const QModelIndex& index, const ui::LookupRow& row) {
                DBLCItemCodeListExit(linesGrid()->sourceRow(index.row()), row.key);
            });

    setDeleteQuestion(dm.GetMsg(SellModeSection, QStringLiteral("MSG01")));
    copy_ = addCopyAction([this](const QVariant& key) { return data_.CopyTemplate(key); },
                          dm.GetMsg(QStringLiteral("frmInv_chkBlankOut"), QStringLiteral("MSG04")));
    // Templates are not passed on: no 提交.
    button(ui::DocumentAction::Submit)->hide();
    setCloseAction(CloseAction::Save);
    showFirst();
}

bool TfrmSoSellMode::DBLCItemCodeListExit(int row, const QVariant& itemId)
{
    // Two outcomes mean no change: guarded reports a failure, or PickItem finds no saleable item
    // and leaves taken false. In both the row is not refreshed.
    bool taken = false;
    if (!guarded([&] { taken = data_.PickItem(row, itemId); }) || !taken)
        return false;
    linesModel()->refreshRow(row);
    return true;
}

void TfrmSoSellMode::closeEvent(QCloseEvent* event)
{
    // The base decides first whether the window may close. If the event is not accepted the window
    // stays open, and tidying then would delete lines without an item code that the operator is
    // still filling in.
    ui::DocumentForm::closeEvent(event);
    if (event->isAccepted())
        guarded([this] { data_.CleanUp(); });
}

} // namespace tarn::sales
