// The entered money documents of payables and receivables (supplier payments, customer
// receipts): header-only documents of one table in '1', numbered by their document-code kind,
// checked on submission and submitted to '2'.
#pragma once
#include "platform/ui/DocumentData.h"
#include <functional>

namespace tarn { class TdmUpdata; }

namespace tarn::finance {

class MoneyDocument : public ui::TableDocument {
public:
    struct Kind {
        QString table;       // FnApPay1, FnReceipt
        QString codeField;   // PayCode, RecCode
        int codeKind = 0;    // 8022, 8027
        QString partyField;  // SupplierID, CustomerID
        // The message key (of `faultSection`) that refuses submitting: party, money, used money.
        std::function<QString(int, double, double)> fault;
        QString faultSection;
        QString nextMenu;    // the work list raised on submission
    };
    MoneyDocument(TdmUpdata& dm, Kind kind);
    void submit() override;

protected:
    void initHeader(int row) override;

private:
    TdmUpdata& dm_;
    Kind kind_;
};

} // namespace tarn::finance
