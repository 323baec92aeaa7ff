// The finance forms of receivables: statements built from confirmed deliveries (FNRINVIN) and
// their transfer to the ledger (FNRINVADT), customer receipts (FNRREVIN) and their transfer
// and write-off (FNRREVTOGL).
#pragma once
#include "finance/ListedDocs.h"
#include "finance/MoneyDocument.h"
#include "finance/MoneyTransferForm.h"
#include "finance/StatementDraftPage.h"
#include "finance/StatementTransferForm.h"
#include "finance/receivables/Receivables.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/PageHolder.h"

class QDateEdit;
class QLineEdit;

namespace tarn { class TdmUpdata; class FormRegistry; }
namespace tarn::ui { class ListForm; class GridView; class DataSetModel; class RowInspector; class KitForm; class LookupCombo; }

namespace tarn::finance {

// The ticks of the deliveries a window listed, written at once and together: the window's own
// (what its operator sees and its statement takes) and the stored mark `opState`. The list has
// no tick-all of the kit (its "全选/全不选" is the window's own, MarkKept).
class DeliveryTickEdits : public ui::ListEdits {
public:
    explicit DeliveryTickEdits(ListedDocSet& kept) : kept_(kept) {}
    QString table() const override { return QStringLiteral("inv_material_transactions_main"); }
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;

private:
    ListedDocSet& kept_;
};

class TfrmFNRINVIN : public ui::PageHolder {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRINVIN";
    explicit TfrmFNRINVIN(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmFNRINVIN() override;

    ui::ListForm* deliveriesPage() const { return deliveries_; }
    ui::KitForm* statementPage() const { return statementPage_; }
    ui::LookupCombo* edtVencode() const { return customer_; }
    QDateEdit* DateTimePicker1() const { return from_; }
    QDateEdit* DateTimePicker2() const { return to_; }
    ReceivableStatement& statement() { return statement_; }
    ui::RowInspector* headerInspector() const { return statementPage_->header(); }

    void btnQryClick();
    void SpeedButton1Click(); // "全选/全不选"
    bool btnSendNewClick();
    bool btnAplyClick();
    void btnCancelClick();
    bool sendNewAllowed() const;

private:
    void build();
    // Lists the deliveries of the dates and code of listed_: their keys kept, with a code every
    // one of them ticked; false (said) when the list could not be read (nothing listed).
    bool listDeliveries();
    void showStatement();
    QString code() const;

    TdmUpdata& dm_;
    ReceivableStatement statement_;
    // What 查询 listed, with this window's ticks.
    ListedDocSet kept_;
    DeliveryTickEdits edits_{kept_};
    ui::ListForm* deliveries_ = nullptr;
    StatementDraftPage* statementPage_ = nullptr;
    ui::LookupCombo* customer_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    bool queried_ = false;
    // What the deliveries listed were queried with, and their keys (by day, then key): the
    // list shows those, its ticks act on those and the statement takes those.
    struct Listed {
        QDate from, to;
        QString code;
        QVariantList keys;
    } listed_;
};

class TfrmFNRINVADT : public StatementTransferForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRINVADT";
    explicit TfrmFNRINVADT(TdmUpdata& dm, QWidget* parent = nullptr);
};

// The entered receipts: header-only documents of FnReceipt in '1'.
class ReceiptDocument : public MoneyDocument {
public:
    explicit ReceiptDocument(TdmUpdata& dm);
};

class TfrmFNRREVIN : public ui::DocumentForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRREVIN";
    explicit TfrmFNRREVIN(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TfrmFNRREVIN() override;
    ui::LookupCombo* lkpcbbVencode() const { return customer_; }
    ReceiptDocument& document() { return data_; }
    // The customer chosen for the current receipt: its keys, and its invoice currency with
    // today's rate when it has one.
    void customerChosen(const QVariant& id, const QString& code, const QString& name);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TdmUpdata& dm_;
    ReceiptDocument data_;
    ui::LookupCombo* customer_ = nullptr;
};

class TfrmFNRREVTOGL : public MoneyTransferForm {
    Q_OBJECT
public:
    static constexpr const char* MenuCode = "FNRREVTOGL";
    explicit TfrmFNRREVTOGL(TdmUpdata& dm, QWidget* parent = nullptr);
};

void RegisterReceivableForms(FormRegistry& registry);

} // namespace tarn::finance
