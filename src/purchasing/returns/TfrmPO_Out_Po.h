// "采购退货" (POOUTINFO): purchasing prepares a return from a purchase order. Page "订单查询"
// finds the orders with a line accepted above 0 by the text of the search box in the column
// whose title was clicked and shows all the order's lines with the item's stock ("当前库存",
// blue); "生成退货单" builds the return shown on page "订单退货处理", where lines are ticked and
// their "退货量" set, and "提交" passes it to the audit. The rules are PoReturn's.
#pragma once
#include "platform/ui/DocumentForm.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PageHolder.h"
#include <memory>

class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class PoReturn;

class TReturnOrdersPage : public ui::ListForm {
    Q_OBJECT
public:
    TReturnOrdersPage(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent = nullptr);
    QLineEdit* searchBox() const { return box_; }
    QLabel* Label1() const { return label_; }
    // The search box's text changed: the orders searched anew.
    void searchChanged();
    // A title of the order grid makes its column the search column.
    void Grid2TitleButtonClick(int column);

private:
    void setSearchColumn(const QString& column);

    TdmUpdata& dm_;
    QLineEdit* box_ = nullptr;
    QLabel* label_ = nullptr;
    QString column_;
};

class TReturnDocPage : public ui::DocumentForm {
    Q_OBJECT
public:
    TReturnDocPage(TdmUpdata& dm, PoReturn& data, ui::FormContext ctx, QWidget* parent = nullptr);
    void showReturn();
    // The quantity cell left: above the received quantity it is set back (MSG10).
    void EdtInQtyExit(int row);
    // "提交": the result of PoReturn::Submit (as int).
    int btn_OKClick();
    void setOnSubmitted(std::function<void()> done) { done_ = std::move(done); }

protected:
    bool actionAllowed(ui::DocumentAction action) const override;

private:
    TdmUpdata& dm_;
    PoReturn& data_;
    std::function<void()> done_;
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
    TdmUpdata& dm_;
    std::unique_ptr<PoReturn> data_;
    TReturnOrdersPage* orders_ = nullptr;
    TReturnDocPage* doc_ = nullptr;
};

} // namespace tarn::purchasing
