// Finance's read-mostly queries: payable statements (FNPINVQRY), payments (FNPREVQRY),
// receivable statements (FNRINVQRY), receipts (FNRREVQRY), receipt lines on statements with
// what is unpaid (FNPNOPAYQRY), delivery lines not collected (FNOMSOQRY, FNRNOPAYQRY), open
// work orders (FNWIPQRY), orders in transit (FNPOSCQRY) and the monthly money plan (MI906092).
// The four statement queries find a document put into edtCode, as the voucher forms'
// "查看原始单据" asks (findCode).
#pragma once
#include "finance/statementqueries/StatementQueries.h"
#include "platform/ui/ListForm.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::ui { class LookupCombo; }

namespace tarn::finance {

// What the nine share: "查询" (btnFind), "输出" of the grid shown and "返回".
class TStatementQueryForm : public ui::ListForm {
    Q_OBJECT
public:
    QToolButton* btnFind = nullptr;
    // The code of the supplier or customer box: the chosen row's, else the typed "code__name"
    // or code.
    static QString PartyCode(const ui::LookupCombo& box);

protected:
    TStatementQueryForm(TdmUpdata& dm, const char* objectName, const QString& caption, QWidget* parent);
    // Buttons after the inputs: "查询" running `find`, "输出", and "返回" (or `closeText`).
    void addActions(std::function<void()> find, const QString& closeText = QStringLiteral("返回"));
    QLineEdit* addTextBox(const char* objectName, const QString& caption, int maxLength = 30);
    // A supplier (VENDOR_Detail) or customer (CONSUMER_Detail) box.
    ui::LookupCombo* addPartyBox(const char* objectName, const QString& caption, bool customers);
    QDateEdit* addDate(const char* objectName, const QString& caption, const QDate& date);
    void showRows(const LedgerQuery& q, const QString& key = QStringLiteral("id"));
    TdmUpdata& dm_;
};

// A statement or payment query by number: edtCode ("结账单号："); a blank box lists every one.
class TNumberQueryForm : public TStatementQueryForm {
    Q_OBJECT
public:
    QLineEdit* edtCode = nullptr;
    // "查看原始单据": the code in the box and the search run.
    Q_INVOKABLE void findCode(const QString& code);
    void btnFindClick();

protected:
    TNumberQueryForm(TdmUpdata& dm, const char* objectName, const QString& caption,
                     std::function<LedgerQuery(const QString&)> query, QWidget* parent);

private:
    std::function<LedgerQuery(const QString&)> query_;
};

class TfrmFNPINVQRY : public TNumberQueryForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNPINVQRY";
    explicit TfrmFNPINVQRY(TdmUpdata& dm, QWidget* parent = nullptr);
    // "查询采购入库单": the purchase receipt query on the current line's receipt.
    bool N1Click();
    QAction* N1 = nullptr;
};

class TfrmFNPREVQRY : public TNumberQueryForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNPREVQRY";
    explicit TfrmFNPREVQRY(TdmUpdata& dm, QWidget* parent = nullptr);
};

class TfrmFNRINVQRY : public TNumberQueryForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRINVQRY";
    explicit TfrmFNRINVQRY(TdmUpdata& dm, QWidget* parent = nullptr);
    // "查询出库单": the shipment query on the current line's delivery.
    bool N1Click();
    QAction* N1 = nullptr;
};

// Receipts from a start date, searched in the column whose title was clicked last.
class TfrmFNRREVQRY : public TStatementQueryForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRREVQRY";
    explicit TfrmFNRREVQRY(TdmUpdata& dm, QWidget* parent = nullptr);
    QDateEdit* DateTimePicker1 = nullptr;
    QLabel* lblField = nullptr;
    QLineEdit* edtCode = nullptr;
    Q_INVOKABLE void findCode(const QString& code);
    void btnFindClick();
    // A title click: the column searched from now on, when it is one a receipt is searched by.
    void gridTitleClick(const QString& field);
    QString searchedColumn() const { return column_; }

private:
    QString column_ = QStringLiteral("CustomerCode");
};

class TfrmPoItemCheckDoc : public TStatementQueryForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNPNOPAYQRY";
    explicit TfrmPoItemCheckDoc(TdmUpdata& dm, QWidget* parent = nullptr);
    ui::LookupCombo* edtVencode = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLineEdit* edtItem = nullptr;
    void btnFindClick();
};

class TfrmFNOMSOQRY : public TStatementQueryForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNOMSOQRY";
    static constexpr const char* OpenItemsCode = "FNRNOPAYQRY";
    explicit TfrmFNOMSOQRY(TdmUpdata& dm, QWidget* parent = nullptr);
    ui::LookupCombo* edtVencode = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QLineEdit* edtItem = nullptr;
    QCheckBox* ckb_ShowAll = nullptr;
    void btnFindClick();
    // "后补客户定单号" on the current row; true when a number was written.
    bool SpeedButton3Click();
    // The footer texts under MoneyAll, MoneyAll_Notax, RecMoney and SHIP_METHOD_ACT.
    QString footer(const QString& field) const;

private:
    void showFooters();
};

class TfrmFNWIPQRY : public TStatementQueryForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNWIPQRY";
    explicit TfrmFNWIPQRY(TdmUpdata& dm, QWidget* parent = nullptr);
    QLineEdit* edtItem = nullptr;
    void btnFindClick();
};

// "采购在途" and "外协在途": the list's tab and the second result page.
class TfrmFNPOSCQRY : public TStatementQueryForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNPOSCQRY";
    explicit TfrmFNPOSCQRY(TdmUpdata& dm, QWidget* parent = nullptr);
    ui::LookupCombo* edtVencode = nullptr;
    QLineEdit* edtItem = nullptr;
    void btnFindClick();
};

class TfrmFnMoneyPlan : public TStatementQueryForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "MI906092";
    explicit TfrmFnMoneyPlan(TdmUpdata& dm, QWidget* parent = nullptr);
    void btnFindClick();
};

void RegisterStatementQueryForms(FormRegistry& registry);

} // namespace tarn::finance
