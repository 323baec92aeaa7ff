/*
 * Lists sales orders with the lines of the current one and lets the user search them by one column
 * at a time. column_ links the two steps: a title click only stores the column and changes the
 * label, and the search button or Enter then builds the query from that column and the typed text.
 * The opening list and the search both replace the form's list query and run it, with RN as the
 * row key.
 */
#include "planning/inquiry/TfrmPlanNoAuditSoQry.h"
#include "planning/inquiry/NoAuditOrders.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>

namespace tarn::planning {

// The columns, the detail and the signal handlers are set up before the first query runs at the
// end, so the first rows arrive in a finished form.
TfrmPlanNoAuditSoQry::TfrmPlanNoAuditSoQry(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), column_(TNoAuditOrders::DefaultColumn())
{
    setObjectName(QStringLiteral("frmPlanNoAuditSoQry"));
    setWindowTitle(QStringLiteral("未审核订单查询"));
    filterBar()->hide();
    lbl_text = new QLabel;
    lbl_text->setObjectName(QStringLiteral("lbl_text"));
    edtFind = new QLineEdit;
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setMaxLength(100);   // the widest column searched (CUSTOMER_NAME)
    addInput(QString(), lbl_text);
    addInput(QString(), edtFind);
    BtnRetuen = addButton(QStringLiteral("BtnRetuen"), QStringLiteral("检索"), [this] { BtnRetuenClick(); });
    // The export takes the lines of the current order, not the list of orders, though the title
    // passed is the window's.
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("输出内容"),
                        [this] { exportGrid(*detailGrid(), windowTitle()); });
    btnexit = addButton(QStringLiteral("btnexit"), QStringLiteral("退出"), [this] { close(); });
    connect(edtFind, &QLineEdit::returnPressed, this, &TfrmPlanNoAuditSoQry::BtnRetuenClick);

    // The choices of ORDER_TYPE map each value to itself, so 10 is shown as 10; Grid1CellChanged
    // supplies a hint for this column.
    setColumns({ui::GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
                ui::GridColumn::choice(QStringLiteral("ORDER_TYPE"), QStringLiteral("类别"),
                                       {{QStringLiteral("1"), QStringLiteral("1")}, {QStringLiteral("10"), QStringLiteral("10")}}),
                ui::GridColumn::text(QStringLiteral("CURRENT_STATE"), QStringLiteral("状态")),
                ui::GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
                ui::GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
                ui::GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
                ui::GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
                ui::GridColumn::dateTime(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
                ui::GridColumn::dateTime(QStringLiteral("DATE_REQUESTED_CURRENT"), QStringLiteral("要求交货日期")),
                ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    grid()->setSortingEnabled(false);   // a title click chooses the column searched
    // The header reports the logical index of the section, so a column the user has dragged
    // elsewhere still leads to its own field.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Grid1TitleButtonClick(listRows()->fieldOf(column)); });

    // The list is kept in a variable because a column may be taken out before setDetail receives
    // it: twelve columns with the add right, eleven without.
    QList<ui::GridColumn> lines{ui::GridColumn::text(QStringLiteral("cstItemCode"), QStringLiteral("客户物料编码")),
                                ui::GridColumn::text(QStringLiteral("cstItemName"), QStringLiteral("客户物料名称")),
                                ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                                ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
                                ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                                ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价")),
                                ui::GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订购数量")),
                                ui::GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("取消数量")),
                                ui::GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发数量")),
                                ui::GridColumn::dateTime(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求交货日期")),
                                ui::GridColumn::text(QStringLiteral("CstAddedInfo"), QStringLiteral("客户要求")),
                                ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("描述"))};
    // The prices are for those with the add right only.
    if (!rights().canAdd)
        lines.removeIf([](const ui::GridColumn& c) { return c.field == QLatin1String("UNIT_PRICE"); });
    // Only the statement text is wanted here, so Lines gets an empty id and the value bound with
    // it is dropped. The statement is the same with or without the price column.
    setDetail(lines, TNoAuditOrders::Lines({}).sql, QStringLiteral("id"));
    setDetailParameter(QStringLiteral("ID"));

    // When there is no current cell the field is passed as empty, which clears the hint.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        Grid1CellChanged(current.isValid() ? listRows()->fieldOf(current.column()) : QString());
    });

    // An empty field gives the label its text for no chosen column. The call also overwrites
    // column_, so the default has to be set after it, not before.
    Grid1TitleButtonClick(QString());
    column_ = TNoAuditOrders::DefaultColumn();
    const BoundQuery opening = TNoAuditOrders::Opening();
    setListQuery(opening.sql, opening.values, QStringLiteral("RN"));
    runQuery();
}

// Changes the label and the column for the next search but runs no query; the rows on screen stay
// until BtnRetuenClick.
void TfrmPlanNoAuditSoQry::Grid1TitleButtonClick(const QString& field)
{
    const TNoAuditOrders::SearchColumn chosen = TNoAuditOrders::OfTitle(field);
    column_ = chosen.field;
    lbl_text->setText(dm_.GetMsg(chosen.section, chosen.key));
}

// Serves both the button and Enter. The text goes to the search untrimmed, and the new query takes
// the place of the opening one or of the previous search.
void TfrmPlanNoAuditSoQry::BtnRetuenClick()
{
    const BoundQuery search = TNoAuditOrders::Search(edtFind->text(), column_);
    setListQuery(search.sql, search.values, QStringLiteral("RN"));
    runQuery();
}

// The hint belongs to the whole grid and follows the current cell, not the mouse. Every field
// other than ORDER_TYPE sets an empty text, which removes the hint left by an earlier cell; the
// field name is compared without regard to case.
void TfrmPlanNoAuditSoQry::Grid1CellChanged(const QString& field)
{
    grid()->setToolTip(field.compare(QLatin1String("ORDER_TYPE"), Qt::CaseInsensitive) == 0
                           ? dm_.GetMsg(QStringLiteral("SoOrderList_schedule"), QStringLiteral("MSG16"))
                           : QString());
}

} // namespace tarn::planning
