// Page "任务令出库操作及查询 " of the work-order issue window: the unposted issue documents of
// the order (or all of them, "显示所有未提交的出库单！"), the lines of the one shown (Grid4: tick,
// need, location, lot, quantity), beside them the item picture and with order planning the
// requirement trees: "要求明细" (the order's sales-order line) and "当前选择批次的相关信息" (the
// sales-order line of the lot chosen last), each over that line's special material
// requirements. A line's location and lot are chosen from the item's locations and lots;
// the issuing department and a dispatch ticket are chosen for the document; "处理完成，提交此订单"
// posts, "取消出库" drops the document; "打印领料表" prints the material list, "输出" exports the
// locations and lots.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentForm.h"
#include <functional>
#include <memory>

class QStandardItemModel;
class QTableWidget;
class QToolButton;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class LookupDelegate; class LookupSource; }

namespace tarn::production {

class WipIssue;

inline constexpr char WipIssueTemplate[] = "Inv_wip_LingLiaodan.rmf";

class TWipIssueDocPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TWipIssueDocPage(TdmUpdata& dm, WipIssue& issue, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TWipIssueDocPage() override;

    void showIssue();
    // "处理完成，提交此订单" / "取消出库": the issue's result (as int).
    int BitBtn1Click();
    int BitBtn5Click();
    // The location and lot of the current line, asked of the operator; the issue's result.
    int dblc_LocExit();
    // A row of the location cell's drop-down chosen for line `row` (its key: location and lot).
    int lotChosen(int row, const QString& key);
    ui::LookupDelegate* lotPicker() const { return lotPicker_; }
    // The document's department / dispatch ticket, asked of the operator.
    bool lkpDeptExit();
    bool dblk_OpDocCodeExit();
    // "全选" / "全不选".
    void SpeedButton2Click();
    void SpeedButton3Click();
    // "打印领料表", "修改报表格式", "输出".
    void BitBtn2Click();
    void btnPrnDesignClick();
    void btnOutClick();
    // "显示所有未提交的出库单！".
    void sbtnOutDocAllClick();
    void edtTqtyExit(int row);

    QToolButton* submitButton() const { return submit_; }
    // The requirement trees (with order planning) and the requirement rows beside each.
    QStandardItemModel* tv1() const { return tv1_; }
    QStandardItemModel* TV2() const { return tv2_; }
    QTableWidget* requirements1() const { return req1_; }
    QTableWidget* requirements2() const { return req2_; }
    // A node of a tree chosen: its requirement row (New_Item_id the node's item) becomes
    // current; the row, -1 when none.
    int tv1Change(const QModelIndex& node);
    int TV2Change(const QModelIndex& node);
    // Whether the current line's location cell is closed (an order-made item whose lot the
    // build chose, with the order's kit complete).
    bool locationLocked() const { return locationLocked_; }

    using Finished = std::function<void(int result, bool cancelled)>;
    void setOnFinished(Finished finished) { finished_ = std::move(finished); }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    void keepEditing();
    void lineChanged();
    // The location cell's editor opens on a line: its item's locations are offered, none
    // without a department on the document (MSG28, and false: the editor takes no typing).
    bool locationEntered(int row);
    void afterRun(int result, bool cancelled);
    bool validatedCopy();
    // The tree's one root for the item (code_name), expanded on demand with the components of
    // the sales-order line, and that line's requirement rows.
    void fillTree(QStandardItemModel& tree, QTableWidget& requirements, int itemId, int soLineId);
    int locate(QStandardItemModel& tree, QTableWidget& requirements, const QModelIndex& node);
    // The lot's sales-order line into "当前选择批次的相关信息".
    void followLot(int row, const db::DataSet& choices, int chosen);

    TdmUpdata& dm_;
    WipIssue& issue_;
    std::unique_ptr<TPictureHolder> picture_;
    QToolButton* submit_ = nullptr;
    std::shared_ptr<ui::LookupSource> lots_;
    ui::LookupDelegate* lotPicker_ = nullptr;
    QStandardItemModel* tv1_ = nullptr;
    QStandardItemModel* tv2_ = nullptr;
    QTableWidget* req1_ = nullptr;
    QTableWidget* req2_ = nullptr;
    bool locationLocked_ = false;
    Finished finished_;
};

} // namespace tarn::production
