/*
 * Builds the common part of the customer query windows: filter bar, order grid, line grid and the
 * statement behind them. The constructor sets up the controls and columns but runs no order query;
 * setOrderQuery builds the statement from what the filter bar holds at that moment. period() is
 * the one place where the bar's dates and the customer box become a ConsumerPeriod, so the list
 * and the check for unreadable days work on the same selection.
 */
#include "sales/queries/TConsumerOrdersForm.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

namespace tarn::sales {

TConsumerOrdersForm::TConsumerOrdersForm(TdmUpdata& dm, QWidget* parent)
    : TQueryListForm(FormContextOf(dm), parent), dm_(dm)
{
    const QDate today = dm_.Today().date();
    filterBar()->setDateField(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期"));
    filterBar()->setSessionDate(today);
    // A session date of the 15th gives the 1st to the 16th. ConsumerConditions leaves out the last
    // moment of the end day, so the whole of the session day falls inside the range.
    filterBar()->setDateRange(QDate(today.year(), today.month(), 1), today.addDays(1));
    // The callback runs at each refill and reads the dates then, so the choices follow the period
    // now in the bar. When the read fails it returns nullopt, which makes refill keep the old
    // list; an empty list would clear it.
    lkpcCustCode = new TRefillingBox(this, QStringLiteral("lkpcCustCode"), [this]() -> std::optional<QStringList> {
        QStringList choices;
        if (!guarded([&] { choices = ConsumerChoices(dm_.Data_01(), filterBar()->dateFrom(), filterBar()->dateTo()); }))
            return std::nullopt;
        return choices;
    });
    lkpcCustCode->setMinimumContentsLength(16);
    filterBar()->addInput(QStringLiteral("客户："), lkpcCustCode);
    filterBar()->queryButton()->setObjectName(QStringLiteral("BitBtn2"));

    setBackgroundQuery(true);
    printButton()->hide();
    btnOut = exportButton();
    btnOut->setObjectName(QStringLiteral("BitBtn1"));
    btnOut->setVisible(rights().canAdd);

    setColumns({ui::GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
                ui::GridColumn::dateTime(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
                ui::GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
                ui::GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
                ui::GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
                ui::GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
                ui::GridColumn::text(QStringLiteral("CURRENT_STATE"), QStringLiteral("状态")),
                ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    grid()->setObjectName(QStringLiteral("Grid1"));
    // The price goes in through withMoney so that it stands right after the ordered quantity; the
    // columns that follow are appended whatever the right. The statement reads UNIT_PRICE in both
    // cases, so the right decides only whether the column is shown. The "ID" names the order's
    // key, the value the statement's one '?' needs.
    setDetail(withMoney({ui::GridColumn::number(QStringLiteral("LINE_NUMBER"), QStringLiteral("客户行号")),
                         ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
                         ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
                         ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                         ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                         ui::GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订货数量"))},
                        {ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("含税单价"))})
                  << ui::GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量"))
                  << ui::GridColumn::dateTime(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求交货日期"))
                  << ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明")),
              ConsumerOrderLines().select, QStringLiteral("ID"));
    resize(1100, 680);
}

QList<ui::GridColumn> TConsumerOrdersForm::withMoney(QList<ui::GridColumn> columns, const QList<ui::GridColumn>& money) const
{
    if (rights().canAdd)
        columns << money;
    return columns;
}

ConsumerPeriod TConsumerOrdersForm::period() const
{
    // The box may hold a picked "code__name" or a typed code; an empty box gives an empty code,
    // which means every customer.
    return {filterBar()->dateFrom(), filterBar()->dateTo(), ConsumerCodeOf(lkpcCustCode->currentText())};
}

void TConsumerOrdersForm::setOrderQuery()
{
    setStatement(ConsumerOrders(dm_.Data_01().dialect(), period()), QStringLiteral("ID"));
    // An order whose day is a text an older version kept lies in no period: said, not left out
    // in silence.
    QStringList unread;
    // If this read fails, unread stays empty and no message appears; the statement set above
    // stands either way.
    guarded([&] { unread = ConsumerUnreadDays(dm_.Data_01(), period()); });
    if (!unread.isEmpty())
        op().showMessage(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG_UndatedNotInPeriod"))
                             .arg(unread.join(QStringLiteral("，"))));
}

} // namespace tarn::sales
