// What the customer order query and the customer item query share: the period (from the first
// day of the session date's month to the day after it) and the customer box in the filter bar,
// the orders found with the lines of the current one under them, the money columns and 输出 only
// with the advanced right, and the output of the page shown (off while a chart is shown). Each
// query adds its figures as summary pages and its charts; the aggregates are read on the worker.
#pragma once
#include "sales/queries/TQueryListForm.h"

class QToolButton;

namespace tarn {
class TdmUpdata;
}

namespace tarn::sales {

class TConsumerOrdersForm : public TQueryListForm {
    Q_OBJECT
public:
    TConsumerOrdersForm(TdmUpdata& dm, QWidget* parent);

    TRefillingBox* lkpcCustCode = nullptr;   // the customer box
    QToolButton* btnOut = nullptr;       // 输出

    // The period and the customer chosen.
    ConsumerPeriod period() const;
    // Fills the customer box with the customers of orders dated within the period.
    void lkpcCustCodeEnter() { lkpcCustCode->refill(); }

protected:
    // Columns the advanced right shows (money): left out without it.
    QList<ui::GridColumn> withMoney(QList<ui::GridColumn> columns, const QList<ui::GridColumn>& money) const;
    // Orders of the period (the list) with their lines; the pages' statements are the subclass's.
    void setOrderQuery();

    TdmUpdata& dm_;
};

} // namespace tarn::sales
