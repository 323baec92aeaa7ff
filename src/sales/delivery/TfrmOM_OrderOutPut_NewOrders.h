// Page "销售订单" of the delivery window: the released orders found by the text of the customer
// box (in the column of the last order title clicked), the open lines of the current order
// under them with the quantity arranged for delivery ("安排出库", editable with the edit right,
// written when a document is generated) and what stock allows ("可出库数量"), and the search
// of an item over the listed orders.
#pragma once
#include "platform/ui/ListForm.h"
#include "platform/ui/ListEdits.h"

class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class LookupCombo; }

namespace tarn::sales {

class TSoDeliveryDocs;

class TOrderOutOrdersPage : public ui::ListForm {
    Q_OBJECT
public:
    TOrderOutOrdersPage(TdmUpdata& dm, TSoDeliveryDocs& docs, ui::FormContext ctx, QWidget* parent = nullptr);
    ~TOrderOutOrdersPage() override;

    // The customer box: its drop-down reads the customers of the released orders when entered;
    // each change of its text searches the orders anew (an empty text closes the list).
    ui::LookupCombo* lkcpcode() const { return lkcpcode_; }
    void lkcpcodeEnter();
    void lkcpcodeChange();
    void lkcpcodeCloseUp();
    // A click on an order title: that column is searched, the caption before the box names it.
    void Grid1TitleButtonClick(int column);
    // A click on a line title: the item search looks in that column, the box's hint names it.
    void Grid2TitleButtonClick(int column);
    // "查项目所在的订单": the first listed order with an open line whose searched column holds
    // the text of edtItemcode becomes current; false when none does.
    bool SpeedButton3Click();

    QLabel* searchLabel() const { return searchLabel_; }
    QLineEdit* edtItemcode() const { return edtItemcode_; }

    // The current order (null: none).
    QVariant currentOrder() const;
    // The orders read again with the text of the box, the given order made current when it is
    // still listed; false when it is not.
    bool reopen(const QVariant& order);

protected:
    QString queryText(const ui::BoundConditions& conditions) const override;
    QVariantList queryValues(const ui::BoundConditions& conditions) const override;

private:
    QString msg(const char* section, const char* key) const;
    // The hint of the item box names the column the item search looks in.
    void showLineColumn();

    TdmUpdata& dm_;
    TSoDeliveryDocs& docs_;
    ui::TableListEdits lineEdits_;
    ui::LookupCombo* lkcpcode_ = nullptr;
    QLabel* searchLabel_ = nullptr;
    QLineEdit* edtItemcode_ = nullptr;
    // The statement of the last search (empty: the list is closed).
    QString select_;
    QVariantList values_;
};

} // namespace tarn::sales
