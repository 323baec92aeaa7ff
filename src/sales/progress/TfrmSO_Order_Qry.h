// "订单查询" (SOORERQRY): sales follows an approved order through production and purchasing.
// Page "订单查询" finds the orders and prints their production order sheets; "查看进度信息" shows
// the current order line's product on page "项目进度及材料消耗情况" as a tree, whose nodes show
// the work orders, purchase and subcontract orders made for the line.
#pragma once
#include "platform/ui/PageHolder.h"
#include <memory>

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TSoOrderProgress;
class TSoOrderQryPage;
class TSoProgressPage;

class TfrmSO_Order_Qry : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "SOORERQRY";
    static constexpr const char* ClassName = "TfrmSO_Order_Qry";

    explicit TfrmSO_Order_Qry(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmSO_Order_Qry() override;

    TSoOrderQryPage* ordersPage() const { return orders_; }
    TSoProgressPage* progressPage() const { return progress_; }

    // "查看进度信息": the current order line's tree, and the progress page shown.
    void BitBtn4Click();

private:
    std::unique_ptr<TSoOrderProgress> data_;
    TSoOrderQryPage* orders_ = nullptr;
    TSoProgressPage* progress_ = nullptr;
};

} // namespace tarn::sales
