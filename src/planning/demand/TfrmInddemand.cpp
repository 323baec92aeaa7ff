/*
 * Builds the entry form for independent demands on top of the generic document form, with the
 * document itself in data_. The constructor sets up columns, item lookup and buttons, then shows
 * the first document. An item picked in the lines grid goes through wwDBLookupCombo6Exit into
 * data_, and the grid row is redrawn from there. The confirm button saves a pending edit before it
 * closes the form, and an accepted close ends with a purge of orphan lines.
 */
#include "planning/demand/TfrmInddemand.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"

#include <QCloseEvent>
#include <QTimer>
#include <QToolButton>

namespace tarn::planning {

namespace {

const QString IndSection = QStringLiteral("frmInddemand");

// Pairs of stored code and shown text for the ItemClass column, so a line shown as 二级 holds "2".
QList<QPair<QString, QString>> Classes()
{
    return {{QStringLiteral("1"), QStringLiteral("最好")},
            {QStringLiteral("2"), QStringLiteral("二级")},
            {QStringLiteral("3"), QStringLiteral("三级")}};
}

// Works on its own copy of the column and returns it, so a column can be made editable inside the
// list passed to setLineColumns.
ui::GridColumn IndEditable(ui::GridColumn c)
{
    c.editable = true;
    return c;
}

} // namespace

// The base class is initialised before the members, so it receives data_ as a reference to an
// object not yet constructed. Its constructor may bind that reference but must not use the
// document.
TfrmInddemand::TfrmInddemand(TdmUpdata& dm, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("独立需求维护"));
    // One list serves both the CURRENT_STATE column and setStateTexts, so the two show the same
    // wording. NEW appears as 新建, while 已安排 is stored and shown alike; plan generation stamps that
    // value on the demands it takes.
    const QList<QPair<QString, QString>> states{{QStringLiteral("NEW"), QStringLiteral("新建")},
                                                {QStringLiteral("已安排"), QStringLiteral("已安排")}};
    setDocumentColumns({ui::GridColumn::dateTime(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
                        ui::GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户或部门名称")),
                        ui::GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户或部门代码")),
                        ui::GridColumn::date(QStringLiteral("DATE_REQUESTED_CURRENT"), QStringLiteral("要求日期")),
                        ui::GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("请求人员")),
                        ui::GridColumn::choice(QStringLiteral("CURRENT_STATE"), QStringLiteral("当前状态"), states)});
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("ORDER_CODE"), QStringLiteral("需求编号"), true),
                   ui::InspectorRow::editableDateTime(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
                   ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
                   ui::InspectorRow::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户或部门名称")),
                   ui::InspectorRow::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户或部门代码")),
                   ui::InspectorRow::date(QStringLiteral("DATE_REQUESTED_CURRENT"), QStringLiteral("要求日期")),
                   ui::InspectorRow::text(QStringLiteral("SalesAgentName"), QStringLiteral("请求人员")),
                   ui::InspectorRow::text(QStringLiteral("CURRENT_STATE"), QStringLiteral("当前状态"), true)});
    setLineColumns({ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码"), true),
                    ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("名称"), true),
                    ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                    ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                    ui::GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("数量"), true),
                    ui::GridColumn::choice(QStringLiteral("ItemClass"), QStringLiteral("要求品质"), Classes(), true),
                    IndEditable(ui::GridColumn::date(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求日期"))),
                    ui::GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("状态"))});
    setStateTexts(states);
    db::ColumnFacts& facts = dm.Data_01().columnFacts();
    inspector()->limitTo(facts, QStringLiteral("OM_So_Headers"));
    linesModel()->limitTo(facts, QStringLiteral("OM_So_Lines"));

    // QryCode: every item, by code.
    QryCode = std::make_shared<ui::LookupSource>(
        dm.Data_01(),
        QStringLiteral("SELECT ID, CODE, NAME, MAP_NO, SPECIFICATION, UNIT_OF_ISSUE, DESCRIPTION, MRP_CUR_STOCK_NUM, "
                       "INV_PRICE FROM inv_items"));
    wwDBLookupCombo6 = new ui::LookupDelegate(QryCode, ui::LookupDelegate::Store::Code, linesGrid());
    wwDBLookupCombo6->setObjectName(QStringLiteral("wwDBLookupCombo6"));
    wwDBLookupCombo6->setColumns({{QStringLiteral("CODE"), QStringLiteral("项目编码")},
                                  {QStringLiteral("NAME"), QStringLiteral("名称")},
                                  {QStringLiteral("MAP_NO"), QStringLiteral("图号")},
                                  {QStringLiteral("SPECIFICATION"), QStringLiteral("规格")},
                                  {QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")},
                                  {QStringLiteral("MRP_CUR_STOCK_NUM"), QStringLiteral("库存")}});
    wwDBLookupCombo6->setOperator(&dm.Op());
    // The column is found by its name, so this has to come after setLineColumns.
    linesGrid()->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("INV_ITEM_CODE")), wwDBLookupCombo6);
    connect(wwDBLookupCombo6, &ui::LookupDelegate::rowChosen, this,
            [this](const QModelIndex& index, const ui::LookupRow& row) {
                // The index counts rows as the grid displays them; sourceRow turns it into the row
                // number that data_ and linesModel() work with.
                wwDBLookupCombo6Exit(linesGrid()->sourceRow(index.row()), row.key);
            });

    ui::DocumentActionRule ok;
    ok.text = QStringLiteral("确定");
    ok.mode = ui::ActionMode::Shown;
    // The zero timer lets this callback return to the button before BitBtn1Click runs, since that
    // call may close the form. With this as context, the call is dropped if the form is destroyed
    // first.
    ok.run = [this] { QTimer::singleShot(0, this, [this] { BitBtn1Click(); }); };
    ok_ = addAction(ok);
    button(ok_)->setObjectName(QStringLiteral("BitBtn1"));
    ui::DocumentActionRule exit;
    exit.text = QStringLiteral("退出");
    exit.rights = ui::NoRight;
    exit.mode = ui::ActionMode::Idle;
    exit.run = [this] { QTimer::singleShot(0, this, [this] { close(); }); };
    exit_ = addAction(exit);
    button(exit_)->setObjectName(QStringLiteral("btn_close5"));
    // Independent demands are planned, not passed on by hand.
    button(ui::DocumentAction::Submit)->hide();
    setCloseAction(CloseAction::Drop);
    // Comes last, when the columns, lookup and buttons that the first document needs are in place.
    showFirst();
}

// Puts the chosen item into a line and returns true only if the document accepted it. Without a
// header there is nothing for the line to belong to, so the user gets a message and the line is
// removed. The range check covers a row that does not exist: with no lines, row 0 fails 0 < 0 and
// nothing is removed.
bool TfrmInddemand::wwDBLookupCombo6Exit(int row, const QVariant& itemId)
{
    if (!hasDocument() || data_.header().rowCount() == 0) {
        op().showMessage(dm_.GetMsg(IndSection, QStringLiteral("MSG01")));
        if (row >= 0 && row < data_.lines().rowCount())
            data_.removeLine(row);
        return false;
    }
    // Two results count here: whether the guarded call went through, and whether ApplyItem took
    // the item. If the call succeeds but taken stays false, the method still returns false and the
    // row is not refreshed.
    bool taken = false;
    if (!guarded([&] { taken = data_.ApplyItem(row, itemId.toInt()); }) || !taken)
        return false;
    // ApplyItem changes data_ directly, so the grid model has to be told to show the row again.
    linesModel()->refreshRow(row);
    return true;
}

// A failed save returns false and leaves the form open with the edit still pending. With nothing
// being edited the save is skipped, but the message and the close still follow.
bool TfrmInddemand::BitBtn1Click()
{
    if (isEditing() && !saveDocument())
        return false;
    op().showMessage(dm_.GetMsg(IndSection, QStringLiteral("MSG02")));
    close();
    return true;
}

void TfrmInddemand::closeEvent(QCloseEvent* event)
{
    // The base class decides first whether the form may close; a refused close must leave the
    // lines alone, as the user goes on working with them. The result of the guarded purge is not
    // looked at, so a failure there does not take back the accepted close.
    ui::DocumentForm::closeEvent(event);
    if (event->isAccepted())
        guarded([this] { data_.PurgeOrphanLines(); });
}

} // namespace tarn::planning
