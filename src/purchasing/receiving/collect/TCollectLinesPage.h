// Page "订单查询" of the collective receipt: the item code, the vendors with an open line of it,
// the due-date limit, the vendor's open lines of the item by due date with the tick "核消"
// kept in the window, "全选" / "全不选", and the calculation panel: "计算可汇总入库量" shows
// the totals of the ticked lines, "新入库量：" takes the delivered quantity and
// "生成汇总入库单" builds the receipt. The rules are the receipt's (PoCollectReceipt).
#pragma once
#include "platform/ui/ListForm.h"
#include <QVariant>
#include <functional>

class QDateEdit;
class QLineEdit;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupCombo; }

namespace tarn::purchasing {

class PoCollectReceipt;

class TCollectLinesPage : public ui::ListForm {
    Q_OBJECT
public:
    TCollectLinesPage(TdmUpdata& dm, PoCollectReceipt& receipt, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TCollectLinesPage() override;

    QLineEdit* edtItemcode() const { return edtItemcode_; }
    ui::LookupCombo* wwDBLookupCombo1() const { return vendors_; }
    QDateEdit* DateTimePicker1() const { return dueBy_; }
    QLineEdit* edtTatal() const { return edtTatal_; }
    QLineEdit* edtRev() const { return edtRev_; }
    QLineEdit* edtCanIn() const { return edtCanIn_; }
    QLineEdit* edtUnitPrice() const { return edtUnitPrice_; }
    QLineEdit* edtUnitPriceNotax() const { return edtUnitPriceNotax_; }
    QLineEdit* edtNdInQty() const { return edtNdInQty_; }
    QToolButton* btnCreate() const { return create_; }

    // The vendor box entered: its vendors of the typed item (a message without one).
    void wwDBLookupCombo1Enter();
    // "查询满足条件采购项": false after a message without a vendor.
    bool btnSerchClick();
    // "全选" / "全不选": every listed line ticked or not.
    void sbtnOkClick();
    void sbtnNoClick();
    // "计算可汇总入库量": the totals of the ticked lines.
    bool BitBtn5Click();
    int vendorId() const { return vendorId_; }
    // Locks or frees the query controls (locked while a generated receipt waits).
    void lockQuery(bool locked);
    void setCanCreate(bool can);
    // What "生成汇总入库单" runs (the window's generation).
    void setOnCreate(std::function<void()> create) { onCreate_ = std::move(create); }

private:
    void setTick(bool ticked);

    TdmUpdata& dm_;
    PoCollectReceipt& receipt_;
    QLineEdit* edtItemcode_ = nullptr;
    ui::LookupCombo* vendors_ = nullptr;
    QDateEdit* dueBy_ = nullptr;
    QLineEdit* edtTatal_ = nullptr;
    QLineEdit* edtRev_ = nullptr;
    QLineEdit* edtCanIn_ = nullptr;
    QLineEdit* edtUnitPrice_ = nullptr;
    QLineEdit* edtUnitPriceNotax_ = nullptr;
    QLineEdit* edtNdInQty_ = nullptr;
    QToolButton* search_ = nullptr;
    QToolButton* all_ = nullptr;
    QToolButton* none_ = nullptr;
    QToolButton* compute_ = nullptr;
    QToolButton* create_ = nullptr;
    std::function<void()> onCreate_;
    int vendorId_ = 0;
    bool locked_ = false;
    bool canCreate_ = false;
};

} // namespace tarn::purchasing
