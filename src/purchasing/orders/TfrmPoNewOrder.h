// "新建手工采购订单": the dialog in which a buyer enters a manual purchase order: vendor, buyer,
// remark and the lines of the vendor's purchased items. "保存退出" checks and saves the order,
// "取消" deletes it and gives its code back; it cannot be closed otherwise. The subcontract
// order dialog builds on it.
#pragma once
#include "platform/ui/DocumentForm.h"
#include "purchasing/orders/PoNewOrderData.h"

class QToolButton;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupCombo; }

namespace tarn::purchasing {

class TfrmPoNewOrder : public ui::DocumentForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPoNewOrder";

    // ctx: the preparation form's, whose function the order is made under.
    TfrmPoNewOrder(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TfrmPoNewOrder() override;

    PoNewOrderData& Data() { return data_; }
    // A new order, when the preparation form allows it (its insert allowance); false otherwise.
    bool NewOrder(bool insertAllowed);
    // The cell handlers of the lines (the grid calls them as the item code is written, the
    // others as their cell is left; tests too).
    void ItemCodeExit(int row);
    void VendorItemExit(int row);
    void QuantityExit(int row);
    // The header's vendor and buyer, as chosen or typed.
    bool VendorExit();
    bool BuyerExit();
    // "保存退出": true when the order was saved and the dialog closed.
    bool BitBtn3Click();
    // "取消": true when the order was cancelled (asked first) and the dialog closed.
    bool btnCloseClick();

    QToolButton* BitBtn3 = nullptr;
    QToolButton* btnClose = nullptr;
    ui::LookupCombo* wwDBLookupCombo3 = nullptr; // vendor
    ui::LookupCombo* wwDBLookupCombo1 = nullptr; // buyer

signals:
    // The order was saved or cancelled (the preparation form reads its list again).
    void orderEnded();

protected:
    // A dialog on other order tables (the subcontract order's).
    TfrmPoNewOrder(TdmUpdata& dm, ui::FormContext ctx, const NewOrderKind& kind, QWidget* parent);
    TdmUpdata& dm() const { return dm_; }
    bool actionAllowed(ui::DocumentAction action) const override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString Msg(const char* key) const;
    void say(const QString& text);
    void linesChanged();

    TdmUpdata& dm_;
    PoNewOrderData data_;
    QHash<int, QString> itemShown_; // the item code each line had when it was last checked
};

} // namespace tarn::purchasing
