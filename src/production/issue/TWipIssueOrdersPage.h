// Page "任务令导航" of the work-order issue window: the firmed work orders that may draw
// material, found by the search box in the column whose title was clicked last (kept per
// operator), with their kit quantity ("可出库套数"); under them the current order's component
// lines with the stock on hand ("任务令全部物料"), its operations with what was finished
// ("生产安排及完成情况"), the operations with open components ("按工序领料"), its sales-order
// line ("销售订单") and with order planning the line's special material requirements.
#pragma once
#include "platform/ui/ListForm.h"
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QStandardItemModel;
class QTableWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupCombo; class LookupDelegate; class ListEdits; }

namespace tarn::production {

class WipIssue;

class TWipIssueOrdersPage : public ui::ListForm {
    Q_OBJECT
public:
    TWipIssueOrdersPage(TdmUpdata& dm, WipIssue& issue, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TWipIssueOrdersPage() override;

    ui::LookupCombo* lkcpcode() const { return lkcpcode_; }
    QLabel* lblCap() const { return lblCap_; }
    void lkcpcodeChange();
    void lkcpcodeCloseUp();
    void Grid2TitleButtonClick(int column);
    const QString& searchColumn() const { return searchColumn_; }
    const QString& searchText() const { return text_; }

    QVariant currentOrder() const;
    // The sets asked for the current order ("出库套数"), 0 when none.
    double currentWantSets() const;
    // The operation chosen on "按工序领料", empty when none.
    QString currentOperation() const;
    bool reopen(const QVariant& order);
    // The orders ticked in the list (UPDATE_TO_NEXT 'Y'), in list order.
    QList<int> tickedOrders() const;
    // "计算外购物料": the open material of the ticked orders summed by item; the rows shown.
    int btnCAlcuClick();
    // Shows every listed order again after the summary showed only the ticked ones.
    void SpeedButton1Click();
    // "输出清单" / "打印清单" of the summary.
    void BitBtn3Click();
    void btnGridPrnClick();
    QTableWidget* summaryGrid() const { return summaryGrid_; }
    // Whether the list shows the summed orders only (it then stays as it is across postings).
    bool summaryFilterInUse() const { return summaryFiltered_; }
    // The item cell of Grid3 (with 712055 and the edit right; nullptr otherwise): entering it
    // asks whether the line's item may change, a row chosen re-itemises the line.
    ui::LookupDelegate* itemPicker() const { return itemPicker_; }
    // The current line's item changed to the item of that code; true when it changed.
    bool dblkitemExit(int line, const QString& itemCode);
    // The current component line: "替换" by the current substitute, "填加到材料表中", and its
    // deletion; true when the list changed.
    bool btnChangeClick();
    bool N1Click();
    bool deleteComponentLine();

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    void setSearchColumn(const QString& column);
    void showOrderSides(int row);
    void fillTable(QTableWidget* table, const QString& sql, const QVariantList& values);
    // Hides the orders not in the summary.
    void applySummaryFilter();

    TdmUpdata& dm_;
    WipIssue& issue_;
    ui::LookupCombo* lkcpcode_ = nullptr;
    QLabel* lblCap_ = nullptr;
    QTableWidget* tech_ = nullptr;
    QListWidget* operations_ = nullptr;
    QTableWidget* salesLine_ = nullptr;
    QTableWidget* specials_ = nullptr;
    QTableWidget* summaryGrid_ = nullptr;
    QStandardItemModel* needs_ = nullptr;
    std::unique_ptr<ui::ListEdits> itemEdits_;
    ui::LookupDelegate* itemPicker_ = nullptr;
    QList<int> summaryOrders_;
    bool summaryFiltered_ = false;
    QString searchColumn_ = QStringLiteral("INV_ITEN_CODE");
    QString text_;
};

} // namespace tarn::production
