// "采购退货" (POOUTINFO): purchasing prepares a return from a purchase order. Page "订单查询"
// finds the orders with a line accepted above 0 by the text of the vendor box (typed, or a
// vendor picked from its drop-down) in the column whose title was clicked, shows all the
// order's lines with the item's stock ("当前库存", blue) and finds the order holding an item
// ("查项目所在的订单"); "生成退货单" builds the return shown on page "订单退货处理", where lines
// are ticked ("全选", "全不选") and their "退货量" set, beside them the item picture and, with
// 711020, the barcodes of the line; "提交" passes it to the audit. The rules are PoReturn's.
#pragma once
#include "platform/ui/DocumentForm.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/PageHolder.h"
#include "shared/LineBarcodePanel.h"
#include <memory>

class QLabel;
class QLineEdit;
class QTabWidget;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupCombo; }

namespace tarn::purchasing {

class OrderItemSearch;
class PoReturn;

class TReturnOrdersPage : public ui::ListForm {
    Q_OBJECT
public:
    TReturnOrdersPage(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TReturnOrdersPage() override;
    // The vendor box: typed text, or a vendor picked from its drop-down.
    ui::LookupCombo* lkcpVencode() const { return box_; }
    QLineEdit* searchBox() const;
    QLabel* Label1() const { return label_; }
    QLineEdit* edtItemcode() const { return edtItemcode_; }
    // The search box's text changed: the orders searched anew. The return shown is left first
    // (asked once); kept, the box shows again the text whose orders are listed and false.
    bool searchChanged();
    // A title of the order grid makes its column the search column.
    void Grid2TitleButtonClick(int column);
    // "查项目所在的订单": the next line of the listed orders holding the text becomes current.
    bool SpeedButton3Click();
    // The buttons enabled again after the form's return changed ("生成退货单").
    void refreshActions() { updateActions(); }
    // Another order may be chosen (the grid, the vendor box, the item search), or none while
    // a generated return waits for its submission.
    void setChoiceEnabled(bool enabled);

private:
    void setSearchColumn(const QString& column);

    TdmUpdata& dm_;
    ui::LookupCombo* box_ = nullptr;
    QLabel* label_ = nullptr;
    QLineEdit* edtItemcode_ = nullptr;
    std::unique_ptr<OrderItemSearch> itemSearch_;
    QString column_;
    bool choiceEnabled_ = true;
    bool searchQueued_ = false;   // keys typed in one go are searched once
    QString listedText_;          // the box as it was when the orders listed were searched
    ui::LookupRow listedRow_;
};

class TReturnDocPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TReturnDocPage(TdmUpdata& dm, PoReturn& data, ui::FormContext ctx, QWidget* parent = nullptr);
    void showReturn();
    // "全选" / "全不选": every line ticked or not.
    void SpeedButton1Click();
    void SpeedButton2Click();
    // The barcode panel (711020): "增加" the code of edtBarcode to the current line,
    // "删除当前物料条码号".
    void BitBtn6Click();
    void BitBtn5Click();
    QWidget* pnelBarcode() const { return barcode_.panel; }
    QLineEdit* edtBarcode() const { return barcode_.edtBarcode; }
    QLineEdit* edtBarCount() const { return barcode_.edtBarCount; }
    QListWidget* barcodeList() const { return barcode_.barcodes; }
    // The quantity cell left: above the received quantity it is set back (MSG10).
    void EdtInQtyExit(int row);
    // "提交": the result of PoReturn::Submit (as int).
    int btn_OKClick();
    void setOnSubmitted(std::function<void()> done) { done_ = std::move(done); }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    void tickAll(bool ticked);
    void addBarcodePanel(QTabWidget& side);
    void showBarcodes();

    TdmUpdata& dm_;
    PoReturn& data_;
    std::function<void()> done_;
    LineBarcodePanel barcode_;
};

class TfrmPO_Out_Po : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmPO_Out_Po(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmPO_Out_Po() override;
    TReturnOrdersPage* ordersPage() const { return orders_; }
    TReturnDocPage* docPage() const { return doc_; }
    PoReturn& data() { return *data_; }
    // "生成退货单": true when a return was generated and is shown.
    bool BitBtn1Click();

private:
    // Another order became current (a source row of the list, -1: none): its unsubmitted
    // return (sent back) is shown, or none.
    void orderChanged(int row);
    // The return shown gives way to another order's: false keeps it, and the list on its order.
    bool leaveReturn();

    TdmUpdata& dm_;
    std::unique_ptr<PoReturn> data_;
    TReturnOrdersPage* orders_ = nullptr;
    TReturnDocPage* doc_ = nullptr;
};

} // namespace tarn::purchasing
