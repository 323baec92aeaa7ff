// 销售订单录入: one sales order of the order list (TSoOrderList_schedule) entered on the list's
// own order data object, so that every rule of the order runs there. The header rows and the
// line columns are shaped by the company's parameters; the customer and the salesman are
// chosen from drop-downs, the contacts, delivery terms and remarks proposed; a line's item,
// customer item, quantity and prices fill the rest of the line when their cell is left, and the
// totals under the lines follow. The form ends with "提交审批", "保存退出" or "取消" (the whole
// order); until one of them succeeded closing is ignored. On closing the list takes over again.
#pragma once
#include "platform/ui/DocumentForm.h"
#include <memory>

class QCloseEvent;

namespace tarn {
class TPictureHolder;
class TdmUpdata;
}
namespace tarn::ui {
class GridCellWatch;
class GridView;
class LookupCombo;
class LookupDelegate;
class LookupSource;
class PictureBox;
class RowInspector;
}

namespace tarn::sales {

class TSoOrderDocs;
class TSoOrderList_schedule;
class TSoSubstitutionPanel;
class OrderEntryPages;

class TfrmOm_OrderInput : public ui::DocumentForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmOm_OrderInput";
    static constexpr const char* Section = "frmOm_OrderInput";
    static constexpr int Width = 800;
    static constexpr int Height = 600;

    // On the order the list holds (new or current); the list must be open.
    TfrmOm_OrderInput(TdmUpdata& dm, TSoOrderList_schedule& list, QWidget* parent = nullptr);
    ~TfrmOm_OrderInput() override;
    // The factory of the registry: null (nothing opens) without an open list.
    static QWidget* Create(TdmUpdata& dm, QWidget* parent);

    TSoOrderDocs& Orders() { return orders_; }

    // The exits (the buttons run them through runAction; tests too).
    ui::DocumentAction submitAction() const { return submit_; }
    ui::DocumentAction saveExitAction() const { return saveExit_; }
    ui::DocumentAction cancelOrderAction() const { return cancelOrder_; }
    ui::DocumentAction estimateAction() const { return estimate_; }

    // What leaving the cell the cursor is in does, now (before an exit, and for tests): false,
    // and the exit stops, when a text being typed is refused (said, and kept where it was typed).
    bool LeaveCurrentCell();
    // The totals under the lines, again.
    void RefreshFooter();
    // "交期预估" on a line: refused for a firmed or released line (MSG16) and for a line
    // estimated before (MSG22); nothing for a line without item, key or quantity. Otherwise
    // the estimate writes the line's promise and requested dates.
    void EstimateLine(int row);

    ui::LookupCombo* lkpCustomer = nullptr;
    ui::LookupCombo* lkpSalesman = nullptr;
    ui::LookupCombo* lkpTemplate = nullptr;
    ui::LookupDelegate* itemPicker = nullptr;
    ui::LookupDelegate* customerItemPicker = nullptr;
    ui::GridView* gridVendors = nullptr;
    ui::GridView* gridVendorItems = nullptr;
    ui::PictureBox* imgItem = nullptr;
    // The current line's component substitutions, below the lines (parameter 201040 on).
    TSoSubstitutionPanel* substitutions = nullptr;

protected:
    bool actionAllowed(ui::DocumentAction action) const override;
    bool mayClose() override;
    void closeEvent(QCloseEvent* event) override;
    // Opening a contact drop-down without a customer: MSG26 instead.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString msg(const char* key) const;
    void buildHeader();
    void buildLines();
    void buildPages();
    void headerEdited(const QString& field);
    void customerShown();
    void cellEntered(int row, const QString& field);
    void cellLeft(int row, const QString& field);
    void lineShown(int row);
    void showVendorItems();
    // The exits: each allows closing and closes when it succeeded.
    void finish(bool done);

    TdmUpdata& dm_;
    TSoOrderList_schedule& list_;
    TSoOrderDocs& orders_;
    ui::GridCellWatch* cells_ = nullptr;
    std::unique_ptr<TPictureHolder> picture_;
    std::unique_ptr<OrderEntryPages> pages_;
    std::shared_ptr<ui::LookupSource> customerItems_;
    ui::DocumentAction submit_{};
    ui::DocumentAction saveExit_{};
    ui::DocumentAction cancelOrder_{};
    ui::DocumentAction estimate_{};
    int shownLine_ = -1;
    bool leaving_ = false;
    bool cancelRefused_ = false;   // "取消" was refused for this order
};

} // namespace tarn::sales
