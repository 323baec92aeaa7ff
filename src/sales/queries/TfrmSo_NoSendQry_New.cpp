/*
 * Shows what is still undelivered, summed per customer on the main page and listed per order line
 * on a second one. The query handler builds one filter from the bar and makes both statements from
 * it, so the pages answer to the same conditions and are read in one run. The salesman box fetches
 * its names through a function it is given. The export button works on the page in view, and
 * creating the form starts a first query.
 */
#include "sales/queries/TfrmSo_NoSendQry_New.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <algorithm>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tarn::sales {

TfrmSo_NoSendQry_New::TfrmSo_NoSendQry_New(TdmUpdata& dm, QWidget* parent)
    : TQueryListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmSo_NoSendQry_New"));
    setWindowTitle(QStringLiteral("未送货订单查询"));
    filterBar()->setDateField(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求交货日期"));
    filterBar()->setSessionDate(dm_.Today().date());
    filterBar()->setDateRange(dm_.FirstOfMonth(), dm_.Today().date());
    // The box is given a function rather than a list, so the names can be read anew at each
    // refill. A failed read returns nullopt, which keeps it apart from a read that found nobody
    // and returns an empty list. The lambda may hold this because the box is a child of the form.
    lkpSellor = new TRefillingBox(this, QStringLiteral("lkpSellor"), [this]() -> std::optional<QStringList> {
        QStringList names;
        if (!guarded([&] { names = OpenOrderSalesmen(dm_.Data_01()); }))
            return std::nullopt;
        return names;
    });
    filterBar()->addInput(QStringLiteral("业务员："), lkpSellor);
    edtItemCode = new QLineEdit(this);
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    edtCstCode = new QLineEdit(this);
    edtCstCode->setObjectName(QStringLiteral("edtCstCode"));
    // The three sizes are read under one guard: when a read fails, the boxes after it keep their
    // default limit and the form still opens.
    guarded([&] {
        db::ColumnFacts& facts = dm_.Data_01().columnFacts();
        // The floor of 1 keeps a size of 0 from reaching setMaxLength, with which a box would take
        // no text at all. A size of 0 gives 1, a size of 20 stays 20.
        lkpSellor->lineEdit()->setMaxLength(std::max(1, facts.maxLength(QStringLiteral("OM_So_Headers"), QStringLiteral("SalesAgentName"))));
        edtItemCode->setMaxLength(std::max(1, facts.maxLength(QStringLiteral("inv_items"), QStringLiteral("CODE"))));
        edtCstCode->setMaxLength(std::max(1, facts.maxLength(QStringLiteral("OM_So_Headers"), QStringLiteral("CUSTOMER_CODE"))));
    });
    filterBar()->addInput(QStringLiteral("项目编码："), edtItemCode);
    filterBar()->addInput(QStringLiteral("客户编码："), edtCstCode);
    btnOK = filterBar()->queryButton();
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Keeps a slot tied to the signal earlier from running a query besides btnOKClick.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TfrmSo_NoSendQry_New::btnOKClick);

    setBackgroundQuery(true);
    printButton()->hide();
    exportButton()->setObjectName(QStringLiteral("BitBtn1"));
    // With no signal named, this drops all connections from the button to this form, so one click
    // does not export twice.
    disconnect(exportButton(), nullptr, this, nullptr);
    connect(exportButton(), &QToolButton::clicked, this, &TfrmSo_NoSendQry_New::BitBtn1Click);

    setColumns({ui::GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
                ui::GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
                ui::GridColumn::number(QStringLiteral("qtyLine"), QStringLiteral("未送货数量")),
                ui::GridColumn::number(QStringLiteral("MoneyLine"), QStringLiteral("未送货金额"))});
    grid()->setObjectName(QStringLiteral("Grid1"));
    // The pointer kept here is more than a handle for the query: BitBtn1Click compares it with the
    // grid in view to choose the export title.
    gridDetail = addSummaryPage(
        QStringLiteral("未送货总金额"), QStringLiteral("Grid2"), QStringLiteral("客户未送货项目明细"),
        {ui::GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
         ui::GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
         ui::GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
         ui::GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
         ui::GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
         ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
         ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
         ui::GridColumn::text(QStringLiteral("ItemDesc"), QStringLiteral("项目描述")),
         ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
         ui::GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订货数量")),
         ui::GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("取消数量")),
         ui::GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量")),
         ui::GridColumn::number(QStringLiteral("NoSendQty"), QStringLiteral("未送货数量")),
         ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("含税单价")),
         ui::GridColumn::number(QStringLiteral("MoneyLine"), QStringLiteral("未送货金额")),
         ui::GridColumn::dateTime(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求交货日期"))});
    resize(1100, 640);
    // Stands last because btnOKClick reads the three boxes and sets the statement of gridDetail,
    // which all have to exist.
    btnOKClick();
}

// Carries the values of the bar into both statements. The filter is local, so nothing of an
// earlier query lingers in it. The texts go in as typed; what a blank one means is left to the
// functions that build the statements.
void TfrmSo_NoSendQry_New::btnOKClick()
{
    OpenOrdersFilter filter;
    filter.from = filterBar()->dateFrom();
    filter.to = filterBar()->dateTo();
    filter.salesman = lkpSellor->currentText();
    filter.itemCode = edtItemCode->text();
    filter.customerCode = edtCstCode->text();
    // The customers are the form's main statement and the lines a summary beside it. Both are set
    // before the one runQuery, so neither page is left with the rows of an older filter.
    setStatement(OpenOrderCustomers(dm_.Data_01().dialect(), filter), QStringLiteral("RN"));
    const QueryStatement lines = OpenOrderLines(dm_.Data_01().dialect(), filter);
    setSummaryQuery(gridDetail, lines.select, lines.values);
    runQuery();
}

// The detail title is filed under the section frmPo_NoSendQry, not under this form's own name, so
// a change to that message changes the title here as well.
void TfrmSo_NoSendQry_New::BitBtn1Click()
{
    exportGrid(*shownGrid(), shownGrid() == gridDetail ? dm_.GetMsg(QStringLiteral("frmPo_NoSendQry"), QStringLiteral("MSG02"))
                                                       : windowTitle());
}

} // namespace tarn::sales
