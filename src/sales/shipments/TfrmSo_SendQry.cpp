/*
 * Shows the unsettled shipments of a period as totals per customer, with a second page for the
 * order lines behind them. A query sets the totals statement and the details read from the same
 * period and starts both; afterwards the details are read again as the current customer or the
 * tick for all customers changes while their page is shown. The period and the tick are taken from
 * the widgets each time a read is set up. One right, looked up at construction, decides which
 * columns exist and whether the export button is visible.
 */
#include "sales/shipments/TfrmSo_SendQry.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::sales {

namespace {

using ui::GridColumn;

// Without the advanced right the money columns are left out.
QList<GridColumn> SettlementColumns(const QList<GridColumn>& all, bool withMoney)
{
    // Both pages are filtered by this one list, and fields are compared by their exact spelling,
    // case included.
    static const QStringList Money = {QStringLiteral("money"), QStringLiteral("moneyall"),
                                      QStringLiteral("Price_Of_Unit_FIN"), QStringLiteral("ManeyLine")};
    QList<GridColumn> shown;
    for (const GridColumn& column : all)
        if (withMoney || !Money.contains(column.field))
            shown << column;
    return shown;
}

QList<GridColumn> SettlementTotalColumns()
{
    return {GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::number(QStringLiteral("qty"), QStringLiteral("本期未收款数量")),
            GridColumn::number(QStringLiteral("money"), QStringLiteral("本期未收款金额")),
            GridColumn::number(QStringLiteral("qtyall"), QStringLiteral("累计未收款数量")),
            GridColumn::number(QStringLiteral("moneyall"), QStringLiteral("累计未收款金额")),
            GridColumn::text(QStringLiteral("CREDIT_DEGREE"), QStringLiteral("信用级别")),
            GridColumn::number(QStringLiteral("CREDIT_MONEY"), QStringLiteral("信用额度"))};
}

QList<GridColumn> SettlementDetailColumns()
{
    return {GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
            GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            GridColumn::text(QStringLiteral("cstItemCode"), QStringLiteral("客户项目编码")),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订货数量")),
            GridColumn::number(QStringLiteral("CANCELLED_QUANTITY"), QStringLiteral("取消数量")),
            GridColumn::dateTime(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求交货日期")),
            GridColumn::number(QStringLiteral("sendQty"), QStringLiteral("送货数量")),
            GridColumn::number(QStringLiteral("QTY_FIN_AFFIRM"), QStringLiteral("交货量")),
            GridColumn::number(QStringLiteral("Price_Of_Unit_FIN"), QStringLiteral("单价")),
            GridColumn::number(QStringLiteral("ManeyLine"), QStringLiteral("交货金额")),
            GridColumn::number(QStringLiteral("notSdQty"), QStringLiteral("欠交量")),
            GridColumn::number(QStringLiteral("BACK_QUANTITY"), QStringLiteral("退货量"))};
}

} // namespace

TfrmSo_SendQry::TfrmSo_SendQry(TdmUpdata& dm, QWidget* parent) : TShipmentListForm(dm, parent)
{
    setObjectName(QStringLiteral("frmSo_SendQry"));
    setWindowTitle(QStringLiteral("发货结算查询"));
    // Read once, so that the session date and the end of the range rest on the same day. The range
    // ends tomorrow: on 15 March it runs from 1 March to 16 March.
    const QDate today = dm_.Today().date();
    filterBar()->setDateField(QStringLiteral("CREATION_DATE"), QStringLiteral("出库日期"));
    filterBar()->setSessionDate(today);
    filterBar()->setDateRange(dm_.FirstOfMonth(), today.addDays(1));
    chkAllCst = new QCheckBox(QStringLiteral("所有客户交货信息"), this);
    chkAllCst->setObjectName(QStringLiteral("chkAllCst"));
    filterBar()->addInput(QString(), chkAllCst);
    btnQry = filterBar()->queryButton();
    btnQry->setObjectName(QStringLiteral("btnQry"));
    // The query goes through btnQryClick(), so that the details read is always set along with the
    // totals.
    routeQuery([this] { btnQryClick(); });
    setBackgroundQuery(true);

    // The columns are built from this value once, so they do not change while the window is open.
    const bool withMoney = rights().canAdd;
    exportButton()->setObjectName(QStringLiteral("BitBtn2"));
    exportButton()->setVisible(withMoney);
    // Cuts the button's existing connections to this window first; a handler left from the base
    // class would run on the same click as BitBtn2Click().
    disconnect(exportButton(), nullptr, this, nullptr);
    connect(exportButton(), &QToolButton::clicked, this, &TfrmSo_SendQry::BitBtn2Click);

    setColumns(SettlementColumns(SettlementTotalColumns(), withMoney));
    grid()->setObjectName(QStringLiteral("Grid1"));
    gridDetail = addSummaryPage(QStringLiteral("未收款统计"), QStringLiteral("Grid2"), QStringLiteral("订单交货信息"),
                                SettlementColumns(SettlementDetailColumns(), withMoney));
    // "查询" on the first page only; the details follow the customer while they are shown.
    connect(resultPages(), &QTabWidget::currentChanged, this,
            [this] { btnQry->setEnabled(resultPages()->currentWidget() != gridDetail); });
    followOnPage(gridDetail, [this] { showDetails(); });
    // A toggle reads at once only while the details are on show. On the first page nothing is
    // needed, because setDetailsRead() looks at the tick itself.
    connect(chkAllCst, &QCheckBox::toggled, this, [this] {
        if (resultPages()->currentWidget() == gridDetail)
            showDetails();
    });
    resize(1100, 640);
}

SettlementPeriod TfrmSo_SendQry::period() const
{
    return {filterBar()->dateFrom(), filterBar()->dateTo()};
}

void TfrmSo_SendQry::setDetailsRead(const QString& customer)
{
    // The read below captures copies and neither `this` nor a widget, so it keeps the period and
    // the tick of this moment whatever the operator changes before it runs.
    const SettlementPeriod chosen = period();
    const bool all = chkAllCst->isChecked();
    const QueryStatement totals = SettlementTotals(chosen);
    // Without a customer (a new query) the first customer found; nothing when none is.
    setSummaryRead(gridDetail, [chosen, all, customer, totals](db::Connection& conn) {
        QString code = customer;
        if (!all && code.isEmpty()) {
            db::DataSet first;
            // The ordering is appended as text, so the totals select must not end in an ORDER BY
            // of its own. Row 0 is then the customer with the lowest RN.
            first.load(conn, totals.select + QStringLiteral(" ORDER BY RN"), totals.values);
            if (first.rowCount() == 0)
                return db::DataSet();
            code = first.value(0, QStringLiteral("CUSTOMER_CODE")).toString();
        }
        // An empty code asks for every customer, which is why a missing customer is resolved above
        // and not simply passed on.
        const QueryStatement details = SettlementDetails(chosen, all ? QString() : code);
        db::DataSet rows;
        rows.load(conn, details.select, details.values);
        return rows;
    });
}

void TfrmSo_SendQry::btnQryClick()
{
    // The customer is left empty because the rows of the new list are not known yet. Both settings
    // have to be in place before runFollowedQuery() starts reading.
    setStatement(SettlementTotals(period()), QStringLiteral("RN"));
    setDetailsRead(QString());
    runFollowedQuery();
}

void TfrmSo_SendQry::showDetails()
{
    // Without a current row there is no customer to follow, so the page stays as it is. With the
    // tick set the customer does not matter and the read goes on.
    const int row = currentRow();
    if (row < 0 && !chkAllCst->isChecked())
        return;
    setDetailsRead(row >= 0 ? valueOfRow(row, QStringLiteral("CUSTOMER_CODE")).toString() : QString());
    readSummaryNow(gridDetail);
}

void TfrmSo_SendQry::BitBtn2Click()
{
    // Tested here as well as on the button's visibility, so that a direct call exports nothing
    // without the right.
    if (!rights().canAdd)
        return;
    ui::GridView* shown = shownGrid();
    exportGrid(*shown, shown == gridDetail ? QStringLiteral("订单交货信息")
                                           : dm_.GetMsg(QStringLiteral("frmSo_SendQry"), QStringLiteral("MSG01")));
}

} // namespace tarn::sales
