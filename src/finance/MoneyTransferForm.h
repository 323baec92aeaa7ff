// The transfer form shared by supplier payments and customer receipts: the submitted ones
// ticked and transferred to the ledger (or sent back for editing), and the used-up ones queried
// by date and partner code.
#pragma once
#include "platform/ui/GridView.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/PageHolder.h"
#include <functional>

class QDateEdit;
class QLineEdit;

namespace tarn { class TdmUpdata; }
namespace tarn::ui { class ListForm; }

namespace tarn::finance {

class MoneyTransferForm : public ui::PageHolder {
    Q_OBJECT
public:
    struct Kind {
        QString table;           // FnApPay1, FnReceipt
        QString className;
        QString title;
        QString menuCode;        // recounted on closing
        QString openTab, doneTab;
        QString pagePrefix;      // object names of the pages: <prefix>OpenPage, <prefix>DonePage
        QString partyCaption;    // "供商编码：", "客户编码："
        QString partyColumn;     // SupplierCode, CustomerCode
        QString closeCaption;    // "关闭", "返回"
        int toDays = 0;          // the end date: the session day plus these days
        bool descriptionEditable = false;
        QList<ui::GridColumn> openColumns, doneColumns;
        std::function<bool(TdmUpdata&, int)> transfer;
        std::function<bool(TdmUpdata&, int)> sendBack;
        QString refusedSection, refusedKey; // said for each selected one that cannot be sent back
    };
    MoneyTransferForm(TdmUpdata& dm, Kind kind, QWidget* parent);
    ~MoneyTransferForm() override;

    ui::ListForm* openPage() const { return open_; }
    ui::ListForm* donePage() const { return done_; }
    QLineEdit* edtVencode() const { return party_; }
    QDateEdit* DateTimePicker1() const { return from_; }
    QDateEdit* DateTimePicker2() const { return to_; }
    int BitBtn1Click();  // "结转到总帐并核减应付单据": the ones transferred
    int BitBtn2Click();  // "返回修改": the ones sent back
    void BitBtn4Click(); // "查询"

private:
    QList<int> ticked() const;

    TdmUpdata& dm_;
    Kind kind_;
    ui::TableListEdits edits_;
    ui::ListForm* open_ = nullptr;
    ui::ListForm* done_ = nullptr;
    QLineEdit* party_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
};

} // namespace tarn::finance
