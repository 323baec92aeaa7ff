// 呆滞物料分析 (menu code INVITEMLTQ): the stock by location and lot with its age against the
// shelf life ("全部物料"), the slow-moving locations with their values ("呆滞物料汇总"), the lots
// of those locations ("呆滞物料明细") and, with sales-order-specific material, the lots left
// from closed customer orders. Reads only; the data work is SlowStock's.
#pragma once
#include "inventory/slowstock/SlowStock.h"
#include "platform/ui/ListForm.h"

class QLabel;
class QLineEdit;

namespace tarn::inventory {

inline constexpr const char* SlowStockCode = "INVITEMLTQ";
inline constexpr const char* SlowStockClass = "TfrmInvItemLongTimeQry";

class TfrmInvItemLongTimeQry : public ui::ListForm {
    Q_OBJECT
public:
    TfrmInvItemLongTimeQry(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInvItemLongTimeQry() override;

    // "查询": the rows of the tab shown for the search box; the other tabs keep theirs.
    void BitBtn1Click();
    // A title of the stock grid clicked: the search field and the sort label.
    void Grid1TitleButtonClick(const QString& field);
    // The sales-order substitutions naming the item of the summary's current row (201040).
    void qryNotNdAfterScroll();
    // The special requirements of the sales-order line of the closed-order row (201040).
    void qryOrdSpeAfterScroll();
    const db::DataSet& ClosedOrderRows() const { return ordSpe_; }
    const db::DataSet& RequirementRows() const { return req_; }

    QLineEdit* edtSearch = nullptr;
    QLabel* lblSearch = nullptr;
    QLabel* lblSort = nullptr;
    ui::GridView* gridNond = nullptr;   // 呆滞物料汇总
    ui::GridView* gridDetail = nullptr; // 呆滞物料明细
    ui::GridView* gridOrdSpe = nullptr; // 客户定制订单关闭后产生的呆滞 (201040)
    ui::GridView* gridSubs = nullptr;   // 在销售订单中已经指定替代的情况 (201040)
    ui::GridView* gridReq = nullptr;    // the special requirements under gridOrdSpe (201040)
    QWidget* pageOrdSpe = nullptr;      // the page holding both

private:
    SlowStock::SearchIn searchIn() const;
    TdmUpdata& dm_;
    SlowStock data_;
    db::DataSet subs_, ordSpe_, req_;
    ui::DataSetModel* subsModel_ = nullptr;
    ui::DataSetModel* ordSpeModel_ = nullptr;
    ui::DataSetModel* reqModel_ = nullptr;
};

} // namespace tarn::inventory
