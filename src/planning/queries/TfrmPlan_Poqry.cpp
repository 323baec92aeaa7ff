/*
 * Shows orders at the top, the lines of the current order below them and the stock receipts of the
 * current line below those. All statements come from TPlanOrderQuery, and kind_ decides whether
 * the list, lines and receipts are those of purchase or subcontract orders. Title clicks in the
 * order grid and the line grid both set column_, which the next search uses to list either orders
 * or matching lines. Printing and report design reload the current order by its ID instead of
 * using the rows on screen.
 */
#include "planning/queries/TfrmPlan_Poqry.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>

namespace tarn::planning {

// Delegates to the constructor that takes a kind, so the whole form is already built when the
// object name and title are set here.
TfrmPlan_Poqry::TfrmPlan_Poqry(TdmUpdata& dm, QWidget* parent) : TfrmPlan_Poqry(dm, TPlanOrderQuery::Kind::Purchase, parent)
{
    setObjectName(QStringLiteral("frmPlan_Poqry"));
    setWindowTitle(QStringLiteral("计划采购订单查询"));
}

// kind_ and column_ must be set before Build, which picks its columns and statements by the kind.
TfrmPlan_Poqry::TfrmPlan_Poqry(TdmUpdata& dm, TPlanOrderQuery::Kind kind, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), kind_(kind), column_(TPlanOrderQuery::DefaultColumn())
{
    Build();
}

// Builds the three grids from the top down and wires their signals, then sets the starting search
// column and loads an empty list. The widgets come first because the later steps write to the
// caption and hide grid columns.
void TfrmPlan_Poqry::Build()
{
    filterBar()->hide();
    printButton()->hide();
    exportButton()->hide();
    const QDate today = dm_.Today().date();
    DateTimePicker1 = new QDateEdit(QDate(today.year(), today.month(), 1));
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    // The period ends one day after the session date: on 2024-05-17 it runs from 2024-05-01 to
    // 2024-05-18.
    DateTimePicker2 = new QDateEdit(today.addDays(1));
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    lblCap = new QLabel;
    lblCap->setObjectName(QStringLiteral("lblCap"));
    edtInput = new QLineEdit;
    edtInput->setObjectName(QStringLiteral("edtInput"));
    edtInput->setMaxLength(100);   // the widest column searched (VENDOR_NAME, ITEM_NAME)
    addInput(QStringLiteral("确认日期从"), DateTimePicker1);
    addInput(QStringLiteral("到"), DateTimePicker2);
    addInput(QString(), lblCap);
    addInput(QString(), edtInput);
    connect(edtInput, &QLineEdit::returnPressed, this, &TfrmPlan_Poqry::BitBtn1Click);

    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    btnPrint = addButton(QStringLiteral("btnPrint"), QStringLiteral("打印当前订单"), [this] { btnPrintClick(); });
    ui::ListButtonRule design;
    // The design button follows the print right, except that the user ADMIN gets it without that
    // right. The name is trimmed and put in upper case, so "admin " matches too.
    design.formAllows = [this] {
        return rights().canPrint || dm_.GlobalParams().GetUserName().trimmed().toUpper() == QLatin1String("ADMIN");
    };
    btnPrnDesign = addButton(QStringLiteral("btnPrnDesign"), QStringLiteral("修改报表格式"), [this] { btnPrnDesignClick(); }, design);
    SpeedButton1 = addButton(QStringLiteral("SpeedButton1"), QStringLiteral("输出"), [this] { SpeedButton1Click(); });
    SpeedButton1->setToolTip(QStringLiteral("输出外协内容到EXCEL"));
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });

    setColumns({ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("厂商编码")),
                ui::GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("厂商名称")),
                ui::GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("订单编号")),
                ui::GridColumn::text(QStringLiteral("STATUS_CODE"), QStringLiteral("状态")),
                ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                ui::GridColumn::dateTime(QStringLiteral("FIRM_DATE"), QStringLiteral("确认日期")),
                ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("创建日期")),
                ui::GridColumn::number(QStringLiteral("MRP_ID"), QStringLiteral("MRP批次"), false, true),
                ui::GridColumn::text(QStringLiteral("AGENT_NAME"), QStringLiteral("采购员")),
                ui::GridColumn::number(QStringLiteral("TAXVALUE"), QStringLiteral("税率%")),
                ui::GridColumn::text(QStringLiteral("NOTE_TO_AUTHORIZER"), QStringLiteral("给审批人的说明")),
                ui::GridColumn::text(QStringLiteral("NOTE_TO_VENDOR"), QStringLiteral("给厂商的说明")),
                ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"))});
    grid()->setSortingEnabled(false);   // a title click chooses the column searched
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Grid1TitleButtonClick(listRows()->fieldOf(column)); });
    // Moving to another cell updates the tooltip for that cell's column. When no cell is current,
    // an empty field is passed and the tooltip is cleared.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        Grid1CellChanged(current.isValid() ? listRows()->fieldOf(current.column()) : QString());
    });

    QList<ui::GridColumn> lines{ui::GridColumn::number(QStringLiteral("LINE_NUM"), QStringLiteral("行号"), false, true),
                                ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                                ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                                ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                                ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                                ui::GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量")),
                                ui::GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已收数量")),
                                ui::GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("合格数量")),
                                ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价")),
                                ui::GridColumn::number(QStringLiteral("UNIT_PRICE_TAX"), QStringLiteral("含税单价")),
                                ui::GridColumn::dateTime(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("交货日期")),
                                ui::GridColumn::dateTime(QStringLiteral("ACT_RECEIVE_DATE"), QStringLiteral("实际收货日期")),
                                ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_CODE"), QStringLiteral("厂商物料编码")),
                                ui::GridColumn::text(QStringLiteral("NOTE_TO_VENDOR"), QStringLiteral("备注")),
                                ui::GridColumn::text(QStringLiteral("PR_CODE"), QStringLiteral("请购单号"))};
    // LinesSelect reads CUR_STATE for subcontract orders only, so the column is added under the
    // same condition; otherwise the grid would name a field the statement does not return.
    if (kind_ == TPlanOrderQuery::Kind::Subcontract)
        lines.append(ui::GridColumn::text(QStringLiteral("CUR_STATE"), QStringLiteral("已关闭")));
    // The '?' in LinesSelect stands for the order's ID, which the order list returns under the
    // name ID. In a search of the lines it is still the header's id, so the grid below shows the
    // whole order and not just the matching line.
    setDetail(lines, TPlanOrderQuery::LinesSelect(kind_), QStringLiteral("id"));
    setDetailParameter(QStringLiteral("ID"));
    detailGrid()->setSortingEnabled(false);
    // Clicks on the line titles choose a search column as well, which is the way to search by item
    // code or item name.
    connect(detailGrid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Grid4TitleButtonClick(detailRows()->fieldOf(column)); });

    // The third level hangs on the line grid: its '?' is the id of the current line, which
    // LinesSelect returns as id.
    setSubDetail({ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号")),
                  ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                  ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                  ui::GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("接收数量")),
                  ui::GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("合格数量")),
                  ui::GridColumn::text(QStringLiteral("WAREHOUSE_CODE"), QStringLiteral("仓库")),
                  ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_CODE"), QStringLiteral("库区")),
                  ui::GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("货位")),
                  ui::GridColumn::text(QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("结算单位")),
                  ui::GridColumn::number(QStringLiteral("QTY_INV_AFFIRM"), QStringLiteral("结算数量")),
                  ui::GridColumn::number(QStringLiteral("VenUnitChgeRate"), QStringLiteral("换算率")),
                  ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("入库时间")),
                  ui::GridColumn::number(QStringLiteral("CREATED_BY"), QStringLiteral("入库人"), false, true),
                  ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))},
                 TPlanOrderQuery::ReceiptsSelect(kind_), QStringLiteral("id"), {QStringLiteral("id")});
    // As the lines are read the first is current, and its receipts are shown.
    connect(detailGrid()->proxy(), &QAbstractItemModel::modelReset, this, [this] {
        QAbstractItemModel* lines = detailGrid()->model();
        // An order without lines has no row to select, and a cell that is already current is left
        // alone.
        if (lines->rowCount() > 0 && !detailGrid()->currentIndex().isValid())
            detailGrid()->setCurrentIndex(lines->index(0, 0));
    });

    // An empty field is not in the title map, so this falls back to VENDOR_CODE and sets column_
    // and the caption in one step.
    Grid1TitleButtonClick(QString());
    // The starting list carries no line data, and these two columns would stand empty.
    for (const char* field : {"ITEM_CODE", "ITEM_NAME"})
        grid()->setColumnHidden(listRows()->columnOf(QLatin1String(field)), true);
    // Empty until the first "查询".
    const BoundQuery nothing = TPlanOrderQuery::Nothing(kind_);
    // The empty statement names the same fields as a real search, so the grids are ready while no
    // orders are read on opening.
    setListQuery(nothing.sql, nothing.values, QStringLiteral("RN"));
    runQuery();
}

// Runs the search with the inputs as they stand, including the session's MRP run, which is read
// again each time. That run limits only the orders still in preparation or approval.
void TfrmPlan_Poqry::BitBtn1Click()
{
    // The braces fill Search by position, so the values must keep its order: run, from, to, text,
    // column.
    const BoundQuery q = TPlanOrderQuery::Orders(kind_, {dm_.GlobalParams().GetMrpMainID(), DateTimePicker1->date(),
                                                          DateTimePicker2->date(), edtInput->text(), column_});
    setListQuery(q.sql, q.values, QStringLiteral("RN"));
    // The line's item shows only while the lines are searched.
    const bool lines = !edtInput->text().trimmed().isEmpty() && TPlanOrderQuery::SearchesLines(column_);
    // The test above is the one Orders uses to choose the join. With ITEM_CODE chosen but the text
    // blank, orders are listed, the item fields are NULL and both columns stay hidden.
    for (const char* field : {"ITEM_CODE", "ITEM_NAME"})
        grid()->setColumnHidden(listRows()->columnOf(QLatin1String(field)), !lines);
    runQuery();
    grid()->fitColumns();   // hiding a column stops the grid fitting them by itself
}

// Affects the next search only; the rows shown stay as they are. A title outside the map, such as
// FIRM_DATE, chooses the vendor code.
void TfrmPlan_Poqry::Grid1TitleButtonClick(const QString& field)
{
    const TPlanOrderQuery::SearchColumn chosen = TPlanOrderQuery::OfHeaderTitle(field);
    column_ = chosen.field;
    lblCap->setText(dm_.GetMsg(QString::fromLatin1(Section), chosen.key));
}

// Writes the same column_ and caption as the order grid's titles, so the last click in either grid
// decides what is searched.
void TfrmPlan_Poqry::Grid4TitleButtonClick(const QString& field)
{
    const TPlanOrderQuery::SearchColumn chosen = TPlanOrderQuery::OfLineTitle(field);
    column_ = chosen.field;
    lblCap->setText(dm_.GetMsg(QString::fromLatin1(Section), chosen.key));
}

QString TfrmPlan_Poqry::StateHint() const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG05"));
}

// Explains the state codes only while the cursor is in the state column; an empty tooltip removes
// the hint everywhere else.
void TfrmPlan_Poqry::Grid1CellChanged(const QString& field)
{
    grid()->setToolTip(field.compare(QLatin1String("STATUS_CODE"), Qt::CaseInsensitive) == 0 ? StateHint() : QString());
}

// Returns 0 when no row is current, and the callers take that as no order. ID is the header's id
// even when the list shows lines, so each line of an order leads to the same order.
int TfrmPlan_Poqry::currentOrder() const
{
    const int row = currentRow();
    return row >= 0 ? valueOfRow(row, QStringLiteral("ID")).toInt() : 0;
}

// Without an order the user gets a message and nothing is read. The report opens only if guarded
// reports that the load succeeded.
void TfrmPlan_Poqry::btnPrintClick()
{
    const int order = currentOrder();
    if (order <= 0) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmPO_Firm"), QStringLiteral("MSG03")));
        return;
    }
    db::DataSet rows;
    const BoundQuery q = TPlanOrderQuery::PurchasePrintRows(order);
    if (guarded([&] { rows.load(dm_.Data_01(), q.sql, q.values); }))
        dm_.Shell().ShowReport(rows, QString::fromLatin1(TPlanOrderQuery::PurchaseTemplate), ShellServices::BandReport);
}

// The designer opens in every case, because a layout can be edited without data. With no current
// order the && stops before the query, and a failed load is treated the same way: the designer
// gets a null pointer instead of rows.
void TfrmPlan_Poqry::btnPrnDesignClick()
{
    const int order = currentOrder();
    db::DataSet rows;
    const BoundQuery q = TPlanOrderQuery::PurchasePrintRows(order);
    const bool loaded = order > 0 && guarded([&] { rows.load(dm_.Data_01(), q.sql, q.values); });
    // rows is a local, so the pointer handed over is valid only until this method returns.
    dm_.Shell().DesignReport(QString::fromLatin1(TPlanOrderQuery::PurchaseTemplate), ShellServices::BandReport,
                             loaded ? &rows : nullptr);
}

// Exports the lines of the current order, not the order list above them, under the window's title.
void TfrmPlan_Poqry::SpeedButton1Click()
{
    exportGrid(*detailGrid(), windowTitle());
}

} // namespace tarn::planning
