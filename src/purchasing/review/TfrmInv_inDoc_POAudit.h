// The purchasing review of stocked receipts, "采购送货复核" (POINVINDOC), and, derived, of
// subcontract receipts (POINVINSC). Two pages: "采购送货复核", the receipts of the chosen vendor
// with the lines of the current one, whose review columns are edited and stored at once, and
// "全部未复核项目", every line of the vendor's receipts under review. "确认并提交财务" passes
// documents on to finance (ReceiptReview).
#pragma once
#include "platform/ui/PageHolder.h"
#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::ui { class ListForm; }

namespace tarn::purchasing {

class ReceiptReview;

class TfrmInv_inDoc_POAudit : public ui::PageHolder {
    Q_OBJECT
public:
    explicit TfrmInv_inDoc_POAudit(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_inDoc_POAudit() override;

    ReceiptReview& review() const { return *review_; }
    ui::ListForm* docsPage() const { return docs_; }
    ui::ListForm* allPage() const { return all_; }
    QComboBox* cbxVendow() const { return vendor_; }
    QLineEdit* edtItemcode() const { return itemCode_; }
    QDateEdit* DateTimePicker1() const { return from_; }
    QDateEdit* DateTimePicker2() const { return to_; }

    // "查询": the receipts and lines of the vendor chosen; false after MSG01 without one.
    bool BitBtn1Click();
    // "确认并提交财务" of the current receipt: true when it went on.
    bool BitBtn4Click();
    // "全选" / "全不选" of the current receipt's lines.
    void btnAllSelClick();
    void btnAll_NotClick();
    // "查找": the next receipt holding a line of the item becomes current.
    bool btnFindItemClick();
    // "输出当前未复核项目" and its title.
    void BitBtn2Click();
    QString exportTitle() const;
    // "确认并提交财务" of the second page: the receipts passed on.
    int BitBtn5Click();

protected:
    enum class Kind { Purchase, Subcontract };
    TfrmInv_inDoc_POAudit(TdmUpdata& dm, Kind kind, QWidget* parent);

private:
    void build();
    void fillVendors();
    void listDocuments(bool atOpening);
    void showTotals();
    void afterConfirm();

    TdmUpdata& dm_;
    std::unique_ptr<ReceiptReview> review_;
    ui::ListForm* docs_ = nullptr;
    ui::ListForm* all_ = nullptr;
    QComboBox* vendor_ = nullptr;
    QLineEdit* itemCode_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QString vendorCode_;
};

// Subcontract receipts: the accepted quantity at the warehouse's prices, no colours on the
// receipt's lines.
class TfrmInv_inSC_POAudit : public TfrmInv_inDoc_POAudit {
    Q_OBJECT
public:
    explicit TfrmInv_inSC_POAudit(TdmUpdata& dm, QWidget* parent = nullptr);
};

void RegisterReviewForms(FormRegistry& registry);

} // namespace tarn::purchasing
