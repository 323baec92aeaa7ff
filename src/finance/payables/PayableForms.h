// The finance forms of payables: the review of receipts in '4' (FNPIINADT), the payable
// statements built from confirmed receipts (FNPINVIN) and their transfer to the ledger
// (FNPINVADT), supplier payments (FNPREVIN) and their transfer and write-off (FNPREVTOGL).
#pragma once
#include "finance/ListedDocs.h"
#include "finance/MoneyDocument.h"
#include "finance/MoneyTransferForm.h"
#include "finance/StatementDraftPage.h"
#include "finance/StatementTransferForm.h"
#include "finance/payables/Payables.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/PageHolder.h"
#include "purchasing/returns/TReturnList.h"
#include <QDate>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::ui { class ListForm; class GridView; class DataSetModel; class RowInspector; class KitForm; class LookupCombo; class PictureBox; }

namespace tarn::finance {

// The lines finance edits on a receipt still awaiting it.
class FinLineEdits : public ui::ListEdits {
public:
    QString table() const override { return QStringLiteral("inv_material_transactions_Detail"); }
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    int writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value) override;
    // The columns finance edits: every document's, deliveries' contract quantity and freight,
    // and on tab 2 of deliveries the order prices. Writes accept any of them.
    static QStringList Editable(bool deliveries = false, bool ordersTab = false);
};

class TfrmInv_InDoc_FinAudit : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNPIINADT";
    explicit TfrmInv_InDoc_FinAudit(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmInv_InDoc_FinAudit() override;

    ui::ListForm* docsPage() const { return docs_; }
    ui::ListForm* allPage() const { return all_; }
    QComboBox* cbxVendow() const { return vendor_; }
    QCheckBox* chk_ShowAll() const { return showAll_; }
    QLineEdit* edtItemcode() const { return itemCode_; }

    bool BitBtn1Click();   // "查询"
    bool BitBtn4Click();   // "财务已确认"
    int BitBtn5Click();    // "自动确认无差别单据"
    int BitBtn6Click();    // "确认并提交财务"
    void btnAllSelClick(); // "全选"
    void btnAll_NotClick();
    bool btnFindItemClick();
    QString exportTitle() const;
    // The footer texts of the current receipt's lines, by field.
    QHash<QString, QString> footers() const;

protected:
    // Sales deliveries in place of receipts: a customer box that may stay empty, every line
    // shown with the department's mark, confirmation towards receivables.
    TfrmInv_InDoc_FinAudit(TdmUpdata& dm, bool deliveries, QWidget* parent);

private:
    void build();
    void listDocuments();
    void showTotals();
    QString linesSql() const;

    TdmUpdata& dm_;
    FinLineEdits edits_;
    ui::ListForm* docs_ = nullptr;
    ui::ListForm* all_ = nullptr;
    QComboBox* vendor_ = nullptr;
    QCheckBox* showAll_ = nullptr;
    QLineEdit* itemCode_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QString vendorCode_;
    bool deliveries_ = false;
};

class TfrmInv_OutDoc_FinAudit_New1 : public TfrmInv_InDoc_FinAudit {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FINOUTDADT";
    explicit TfrmInv_OutDoc_FinAudit_New1(TdmUpdata& dm, QWidget* parent = nullptr);
};

// Purchase returns awaiting finance, ticked and confirmed whole ("完成并提交").
class TfrmPO_Out_FinFIRM_New : public purchasing::TReturnList {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNPORADT";
    explicit TfrmPO_Out_FinFIRM_New(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmPO_Out_FinFIRM_New() override;
    // "完成并提交": the returns confirmed.
    int btn_OKClick();
    ui::PictureBox* picture() const { return picture_; }

private:
    void showPicture();

    FinLineEdits edits_;
    ui::PictureBox* picture_ = nullptr;
};

class TfrmFNINVINPUT : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNPINVIN";
    explicit TfrmFNINVINPUT(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmFNINVINPUT() override;

    ui::ListForm* receiptsPage() const { return receipts_; }
    ui::KitForm* statementPage() const { return statementPage_; }
    QLineEdit* edtVencode() const { return vendor_; }
    QDateEdit* DateTimePicker1() const { return from_; }
    QDateEdit* DateTimePicker2() const { return to_; }
    PayableStatement& statement() { return statement_; }
    ui::RowInspector* headerInspector() const { return statementPage_->header(); }

    void btnQryClick();
    bool btnSendNewClick();
    bool btnAplyClick();
    void btnCancelClick();
    bool sendNewAllowed() const;

private:
    void build();
    void showStatement();

    TdmUpdata& dm_;
    PayableStatement statement_;
    ui::ListForm* receipts_ = nullptr;
    StatementDraftPage* statementPage_ = nullptr;
    QLineEdit* vendor_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    bool queried_ = false;
    // What the receipts listed were queried with, and their keys: the statement takes those.
    struct Listed {
        QDate from, to;
        QString vendor;
        QVariantList keys;
    } listed_;
    // What 查询 listed: the list shows those.
    ListedDocSet kept_;
};

class TfrmFNPINVADT : public StatementTransferForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNPINVADT";
    explicit TfrmFNPINVADT(TdmUpdata& dm, QWidget* parent = nullptr);
};

// The entered payments: header-only documents of FnApPay1 in '1'.
class PaymentDocument : public MoneyDocument {
public:
    explicit PaymentDocument(TdmUpdata& dm);
};

class TfrmFnApPay : public ui::DocumentForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNPREVIN";
    explicit TfrmFnApPay(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmFnApPay() override;
    ui::LookupCombo* lkpcbbVencode() const { return vendor_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TdmUpdata& dm_;
    PaymentDocument data_;
    ui::LookupCombo* vendor_ = nullptr;
};

class TfrmFNApPayAdt : public MoneyTransferForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNPREVTOGL";
    explicit TfrmFNApPayAdt(TdmUpdata& dm, QWidget* parent = nullptr);
};

void RegisterPayableForms(FormRegistry& registry);

} // namespace tarn::finance
