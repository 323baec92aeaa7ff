// "生产余料入库" (INVINWIPRM): by-products and leftovers of work orders come into stock.
// "任务令导航" lists the orders with an open row (searched in the column whose title was
// clicked; a whole number also finds the order of that ID) and the order's rows; "生成入库数据"
// prepares the document of what is still due, shown on "任务令入库" where locations and
// quantities are set, "保存并更新系统" posts it and "取消入库" discards it; "结束入库" closes
// every row of an order. The rules are RemainReceipt's; the window asks, tells and shows.
#pragma once
#include "inventory/offcuts/RemainReceipt.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PageHolder.h"
#include "shared/ReceiptDocPage.h"
#include <memory>

class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::inventory {

inline constexpr const char* RemainReceiptCode = "INVINWIPRM";
inline constexpr const char* RemainReceiptClass = "TfrmInv_InWipRemainItem";

class TRemainOrdersPage : public ui::ListForm {
    Q_OBJECT
public:
    TRemainOrdersPage(TdmUpdata& dm, RemainReceipt& receipt, ui::FormContext ctx, QWidget* parent = nullptr);

    QLineEdit* searchBox() const { return edtFieldValue_; }
    QLabel* searchLabel() const { return label_; }
    const QString& searchField() const { return field_; }
    void TitleClick(int column);
    void Requery();
    int currentOrder() const;

private:
    TdmUpdata& dm_;
    RemainReceipt& receipt_;
    QLabel* label_ = nullptr;
    QLineEdit* edtFieldValue_ = nullptr;
    QString field_ = QStringLiteral("WIP_CODE");
};

class TRemainDocPage : public ReceiptDocPage<RemainReceipt> {
    Q_OBJECT
public:
    TRemainDocPage(TdmUpdata& dm, RemainReceipt& receipt, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TRemainDocPage() override;
    // "打印": the document with its lines on InvDoc_In.rmf.
    bool btnPrintClick();
};

class TfrmInv_InWipRemainItem : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmInv_InWipRemainItem(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_InWipRemainItem() override;

    TRemainOrdersPage* ordersPage() const { return orders_; }
    TRemainDocPage* docPage() const { return doc_; }
    RemainReceipt& receipt() { return *receipt_; }

    bool BitBtn1Click();    // "生成入库数据": true when a document is shown
    bool btn_In_OverClick(); // "结束入库": true when the order was closed

private:
    void afterPosting(int result, bool cancelled);

    TdmUpdata& dm_;
    std::unique_ptr<RemainReceipt> receipt_;
    TRemainOrdersPage* orders_ = nullptr;
    TRemainDocPage* doc_ = nullptr;
};

} // namespace tarn::inventory
