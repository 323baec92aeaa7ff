// "采购入库查询" (POINVQRY): purchase receipt lines with what their inspection found, by vendor,
// item and receipt date; 查询采购订单 opens the order of the current row. TfrmScInvQry (SCINVQRY)
// lists subcontract receipts the same way.
#pragma once
#include "purchasing/queries/PurchaseQueries.h"
#include "sales/queries/TQueryListForm.h"

class QAction;
class QDateEdit;
class QLineEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class TfrmPOINVQRY : public sales::TQueryListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPOINVQRY";
    static constexpr const char* MenuCode = "POINVQRY";

    explicit TfrmPOINVQRY(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": false (said) without a vendor.
    bool btnFindClick();
    // Opens the window (or brings it up) through its menu code, so that its rights are the
    // operator's, and lists the lines of one receipt; false when it could not be opened.
    static bool ShowReceipt(TdmUpdata& dm, const QString& receiptCode);
    void findReceipt(const QString& receiptCode);
    // "查询采购订单": the order query of the row's item source (subcontract unless 'PO'),
    // searching the row's order code; false without a row or when the shell has no such window.
    bool N1Click();

    QLineEdit* edtCode = nullptr;       // vendor
    QLineEdit* edtItemcode = nullptr;
    QDateEdit* dtpk1 = nullptr;
    QDateEdit* dtpk2 = nullptr;
    ui::GridView* Grid8 = nullptr;
    QAction* N1 = nullptr;

protected:
    TfrmPOINVQRY(TdmUpdata& dm, OrderKind kind, QWidget* parent);

private:
    TdmUpdata& dm_;
    OrderKind kind_;
};

class TfrmScInvQry : public TfrmPOINVQRY {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmScInvQry";
    static constexpr const char* MenuCode = "SCINVQRY";

    explicit TfrmScInvQry(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::purchasing
