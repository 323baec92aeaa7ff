// Page "待发货订单" of the release window: the approved standard orders with the available
// credit of each, their lines under them with the quantity the warehouse is told to ship and
// the quantity in stock; the receiver and the remark of an order are written when it is
// released (or with 保存), a line's edits at once. Beside the list the current line's item
// picture and the order's credit figures.
#pragma once
#include "platform/ui/ListForm.h"
#include "sales/release/TOrderRelease.h"
#include "sales/release/TReleaseLineEdits.h"
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;

namespace tarn { class TdmUpdata; class TPictureHolder; }
namespace tarn::ui { class RowInspector; }

namespace tarn::sales {

class TOrderSendPage : public ui::ListForm {
    Q_OBJECT
public:
    TOrderSendPage(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TOrderSendPage() override;

    // "通知库房---可以发货" for the current order; true when it was released.
    bool btnSendToClick();
    // "结束并关闭订单" for the current order; true when it was closed.
    bool btnFinishClick();
    // "后补客户定单号"; true when a number was stored.
    bool spbtnOdrCodeClick();
    // "重新计划授信余额": the credit figures of every listed order read again.
    void spbnCreditClick();
    // "查包括指定项目编码的订单": the approved orders with a line of the item typed.
    void BitBtn3Click();
    // A click on a column title of the order list: that column is searched (the order number
    // for a column the search does not offer), the caption before the text names it.
    void Grid1TitleButtonClick(int column);
    // The salesperson box: the orders of the one chosen (all with the empty choice).
    void cbbSellerNameChange();
    // Pop-up look-ups: the current line's item in the item search, the current order's
    // customer in the customer lookup, each searched at once.
    void N3Click();
    void N1_cstClick();

    QString searchColumn() const { return searchColumn_; }
    QComboBox* sellerBox() const { return seller_; }
    QLineEdit* itemCodeBox() const { return itemCode_; }
    QToolButton* sendButton() const { return send_; }
    QToolButton* finishButton() const { return finish_; }
    QToolButton* orderCodeButton() const { return orderCode_; }
    ui::RowInspector* creditPage() const { return credit_; }
    const TPictureHolder& itemPicture() const { return *picture_; }

    // Called when the last listed order has been released (the window closes).
    void setOnEmpty(std::function<void()> onEmpty) { onEmpty_ = std::move(onEmpty); }

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    QString msg(const char* key) const;
    // The list again (the current order kept current when it is still listed).
    void reopen(const QVariant& keepKey);
    QVariantList listedOrders();
    void showLineItem();
    void showCredit(int row);

    TdmUpdata& dm_;
    TOrderRelease data_;
    ui::TableListEdits headerEdits_;
    TReleaseLineEdits lineEdits_;
    QString searchColumn_;
    QString itemFilter_;          // "查包括指定项目编码的订单": the item code, else empty
    QComboBox* seller_ = nullptr;
    bool sellerNarrows_ = false;  // the box filters once the operator searches or changes it
    QLineEdit* itemCode_ = nullptr;
    QToolButton* send_ = nullptr;
    QToolButton* finish_ = nullptr;
    QToolButton* orderCode_ = nullptr;
    ui::RowInspector* credit_ = nullptr;
    std::unique_ptr<TPictureHolder> picture_;
    std::function<void()> onEmpty_;
};

} // namespace tarn::sales
