// Page "外协出库操作及查询" of the subcontract issue window: the unsubmitted issue documents of
// the line (or all of them, for the add right), the lines of the one shown (Grid4: tick, need,
// outstanding, location, lot, quantity), beside them the trees "物料要求明细" (the line's
// sales-order components) and "当前选择批次的相关信息" (those of the chosen lot). The lot of a
// line is chosen from the item's locations and lots; "核消部门物料" uses material already at
// the vendor; "提交" posts, "取消入库" drops the document; "打印领料表" prints the material list.
#pragma once
#include "platform/ui/DocumentForm.h"
#include <functional>
#include <memory>

class QStandardItemModel;
class QToolButton;
class QTreeView;

namespace tarn { class TdmUpdata; class TPictureHolder; }

namespace tarn::purchasing {

class ScIssue;

inline constexpr char ScIssueTemplate[] = "Inv_SC_LingLiaodan.rmf";

class TScIssueDocPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TScIssueDocPage(TdmUpdata& dm, ScIssue& issue, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TScIssueDocPage() override;

    // The issue's current document shown, edited at once.
    void showIssue();
    // "提交" / "取消入库": the issue's result (as int).
    int BitBtn1Click();
    int BitBtn4Click();
    // The lot editor of the current line: the choice asked of the operator; the issue's result.
    // Refused without asking for a line whose location is locked (ScIssue::LocationLocked).
    int dblc_LocExit();
    // "核消部门物料".
    bool btnDeptItemClick();
    // "选择外协商": the document's vendor from the vendor list.
    bool lkpDeptExit();
    // "打印领料表", its design, "输出明细".
    void BitBtn3Click();
    void btnPrnDesignClick();
    void btnOUtdetailClick();
    // "全部未提交出库单": every unsubmitted issue document.
    void sbtnOutDocAllClick();
    // A quantity written (the 712075 cap; one set back keeps the cell's editor).
    void edtTqtyExit(int row);

    QStandardItemModel* tv1() const { return tv1_; }
    QStandardItemModel* TV2() const { return tv2_; }
    QToolButton* submitButton() const { return submit_; }

    using Finished = std::function<void(int result, bool cancelled)>;
    void setOnFinished(Finished finished) { finished_ = std::move(finished); }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    void keepEditing();
    void lineChanged();
    void fillTree(QStandardItemModel& tree, int itemId, int soLineId);
    void afterRun(int result, bool cancelled);

    TdmUpdata& dm_;
    ScIssue& issue_;
    std::unique_ptr<TPictureHolder> picture_;
    QStandardItemModel* tv1_ = nullptr;
    QStandardItemModel* tv2_ = nullptr;
    QToolButton* submit_ = nullptr;
    Finished finished_;
};

} // namespace tarn::purchasing
