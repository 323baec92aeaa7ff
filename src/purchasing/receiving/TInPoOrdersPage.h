// Page "订单查询" of the receiving window: the orders released for receipt whose search column
// (kept per operator) holds the text of the vendor box, the open lines of the current order
// under them (lines of the operator's item types in blue), and the item search over the
// listed orders. An order shown without open lines is closed ('8') as it becomes current.
#pragma once
#include "platform/ui/ListForm.h"
#include <memory>

class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupCombo; }

namespace tarn::purchasing {

class OrderItemSearch;
class PoReceipt;

class TInPoOrdersPage : public ui::ListForm {
    Q_OBJECT
public:
    TInPoOrdersPage(TdmUpdata& dm, PoReceipt& receipt, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TInPoOrdersPage() override;

    ui::LookupCombo* lkcpVencode() const { return lkcpVencode_; }
    QLabel* Label1() const { return label1_; }
    QLineEdit* edtItemcode() const { return edtItemcode_; }
    // The vendor box's text changed: the orders are searched anew (empty text: nothing).
    void lkcpVencodeChange();
    // A title of the order grid makes its column the search column.
    void Grid2TitleButtonClick(int column);
    // A title of the lines grid sets the column of the item search.
    void dbgPo_LineTitleButtonClick(int column);
    // "查项目所在的订单": the next open line whose search column holds the text becomes current,
    // after the current line of its order, then in the following orders; none: the first order.
    bool SpeedButton3Click();

    QVariant currentOrder() const;
    // The orders read again, the given one made current when still listed.
    bool reopen(const QVariant& order);
    // The search column of the orders (PO_CODE, VENDOR_CODE, VENDOR_NAME or NamePy).
    const QString& searchColumn() const { return searchColumn_; }

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    QString msg(const char* key) const;
    void setSearchColumn(const QString& column);

    TdmUpdata& dm_;
    PoReceipt& receipt_;
    ui::LookupCombo* lkcpVencode_ = nullptr;
    QLabel* label1_ = nullptr;
    QLineEdit* edtItemcode_ = nullptr;
    QString searchColumn_;
    std::unique_ptr<OrderItemSearch> itemSearch_;
    QString text_;
};

} // namespace tarn::purchasing
