// "供应商物料价格" (VENITEM): the vendors on top (red when they expire within ten days) and the
// current vendor's price list under them. A price cell written works out the row's other
// prices at once (VendorPriceList::ApplyCellHandler); the percentage change, the filling of
// untaxed prices, "delete all" and the import each change the list in one transaction. With
// the edit right the form does not close while the current vendor has items without an
// untaxed price, and on closing rows of items no longer in the item master are deleted.
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include "purchasing/vendors/prices/VendorPriceList.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class TfrmVenItemPriceDoc : public ui::ListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmVenItemPriceDoc";
    static constexpr const char* MenuCode = "VENITEM";

    explicit TfrmVenItemPriceDoc(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmVenItemPriceDoc() override;

    // The current vendor's key (0: none).
    int CurrentVendor() const;
    // Makes a vendor current (the list read up to it); false when it is not listed.
    bool ShowVendor(int vendorId);
    // "报价维护" of the vendor master: the vendor's code searched for; locked (an operator there
    // without the add right) leaves the code box read-only and the query disabled.
    Q_INVOKABLE void ShowVendor(const QString& code, bool locked);
    // "增加物料": a row for the item code asked for; its key, 0 when none was added.
    int AddItem(const QString& itemCode);
    // "批量修改结算单价1": the percentage typed, then the decimals asked for.
    bool btnChgeClick();
    // "自动更新不含税单价" over the vendors listed.
    int SpeedButton2Click();
    // "查找": from the first vendor, the first item whose code contains the text (any case).
    bool SpeedButton1Click();
    // "导入": the import dialog for the current vendor, modal; the items read again after it.
    void SpeedButton3Click();
    // "全部删除".
    bool btnDelAllClick();
    // "输出" of the items.
    void btnOUtClick();
    // The closing rule: true when the form may close (the clean-up done).
    bool MayCloseForm();
    // Items of the vendor still without a price hold the close (for an operator who may edit).
    bool holdsClose(QString* why = nullptr) override;

    QCheckBox* chkPriceTax = nullptr;
    QLineEdit* edtPercent = nullptr;
    QLineEdit* edtFind = nullptr;
    QToolButton* btnAdd = nullptr;
    QToolButton* btnChge = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* btnDelAll = nullptr;
    QToolButton* btnOUt = nullptr;
    QToolButton* BitBtn1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Writes a cell, then runs the handler of its column.
    class ItemEdits : public ui::TableListEdits {
    public:
        explicit ItemEdits(TfrmVenItemPriceDoc& form)
            : TableListEdits(QStringLiteral("VENDOR_items"), QStringLiteral("ID")), form_(form) {}
        void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;

    private:
        TfrmVenItemPriceDoc& form_;
    };

    void SearchColumn(const QString& field);
    void ReadItemsAgain();
    QString Msg(const char* key) const;

    TdmUpdata& dm_;
    ItemEdits itemEdits_{*this};
    QString searchField_ = QStringLiteral("CODE");
    QStringList columnFields_; // of the vendor grid, by section
};

} // namespace tarn::purchasing
