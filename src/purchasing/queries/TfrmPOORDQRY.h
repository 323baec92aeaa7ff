// "采购订单查询" (POORDQRY): orders of every state found by a text in the column whose title was
// clicked (order code at first), the lines of the current order and the receipts of the current
// line. TfrmSCORDQRY (SCORDQRY) is the same over subcontract orders.
#pragma once
#include "purchasing/queries/PurchaseQueries.h"
#include "sales/queries/TQueryListForm.h"

class QLabel;
class QLineEdit;

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class TfrmPOORDQRY : public sales::TQueryListForm {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmPOORDQRY";
    static constexpr const char* MenuCode = "POORDQRY";

    explicit TfrmPOORDQRY(TdmUpdata& dm, QWidget* parent = nullptr);

    // "查询": false (said) with no text typed.
    bool btnFindClick();
    // A title of Grid1 chooses the searched column and its label.
    void Grid1TitleButtonClick(const QString& field);
    // Searches the order code (the jump from the receipt query).
    void FindOrderCode(const QString& code);
    QString searchColumn() const { return search_; }

    QLabel* lblName = nullptr;
    QLineEdit* edtCode = nullptr;
    ui::GridView* Grid1 = nullptr;   // orders
    ui::GridView* Grid4 = nullptr;   // lines of the current order
    ui::GridView* Grid8 = nullptr;   // receipts of the current line

protected:
    TfrmPOORDQRY(TdmUpdata& dm, OrderKind kind, QWidget* parent);

private:
    TdmUpdata& dm_;
    OrderKind kind_;
    QString search_ = QStringLiteral("PO_CODE");
    QStringList fields_;
};

class TfrmSCORDQRY : public TfrmPOORDQRY {
    Q_OBJECT
public:
    static constexpr const char* ClassName = "TfrmSCORDQRY";
    static constexpr const char* MenuCode = "SCORDQRY";

    explicit TfrmSCORDQRY(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::purchasing
