// "采购配额" (VENITEMACODE): the bought and subcontracted items, and under the current one its
// vendors with their shares ("分配%"). A vendor is chosen among those valid for the item and
// starts at 100 %; the buyer lowers the shares by hand. "清除过期分配，并自动设置供应商" runs
// PurchaseQuotas::Cleanup over the items listed on the form's long run (progress, "取消", all
// or nothing).
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"

class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class TfrmVenItem_codeBase1 : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmVenItem_codeBase1";
    static constexpr const char* MenuCode = "VENITEMACODE";

    explicit TfrmVenItem_codeBase1(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmVenItem_codeBase1() override;

    int CurrentItem() const;
    // The vendors valid for the current item: "code name" texts and their keys.
    QList<QPair<int, QString>> ValidVendors() const;
    // A quota of the vendor for the current item at 100 %; false when the vendor is not valid.
    bool AddVendor(int vendorId);
    // "增加供应商": the vendor chosen among the valid ones.
    void btnAddClick();
    // "删除分配": the current quota.
    bool btnDeleteClick();
    // "清除过期分配，并自动设置供应商": true when the run started.
    bool BitBtn3Click();
    // "查询": the items of the text typed; a blank text says what to type instead (false).
    bool BitBtn2Click();

    QToolButton* btnAdd = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* BitBtn3 = nullptr;
    QToolButton* BitBtn1 = nullptr;

private:
    QString Msg(const char* key) const;

    TdmUpdata& dm_;
    // A quota is found by its item and vendor (the key "item:vendor").
    class QuotaEdits : public ui::ListEdits {
    public:
        QString table() const override { return QStringLiteral("inv_items_allot"); }
        void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
        int writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value) override;
    };
    QuotaEdits quotaEdits_;
};

} // namespace tarn::purchasing
