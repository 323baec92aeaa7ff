// Subcontract orders from the suggested subcontract lines of the latest MRP run: one order in
// PREPARE per vendor code (a vendor's open order of the run takes the new lines), one line per
// suggestion, or with sales-order-specific planning (201040) one line per sales-order line that
// still needs the item. The whole conversion is one transaction on the caller's connection (a
// worker of a long run): a failing line or a cancel leaves orders and suggestions as they were.
// Widget-free; the form says the messages.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace tarn {
class TdmUpdata;
namespace db { class Connection; }
namespace ui { class RunContext; }
} // namespace tarn

namespace tarn::purchasing {

class ScFromPlan {
public:
    struct Result {
        int orders = 0;                // new orders
        int ordersExtended = 0;        // open orders of the run that took new lines
        int lines = 0;
        int taken = 0;                 // suggestions marked converted
        QStringList unknownVendors;    // vendor codes without a vendor row (their suggestions stay open)
        QStringList itemsWithoutPrice; // item codes priced 0 (no quota-and-price row)
        bool nothingOpen = false;      // the run had no open suggestion: nothing was done
    };

    // The session's values (operator, session date, parameters, the flow's first state and
    // the texts) are taken here, on the window's thread.
    explicit ScFromPlan(TdmUpdata& dm);

    // Converts the open suggestions of run `runId`. Throws db::DbError (naming the item of a
    // failing line) or ui::RunCancelled with nothing written.
    Result Convert(db::Connection& conn, int runId, ui::RunContext* ctx = nullptr);

    // The messages of a result in the order they are said after the commit: nothing open
    // (MSG01), one per unknown vendor, one per item without a price (MSG02 + code + MSG03),
    // then done (MSG04).
    QStringList Messages(const Result& result) const;

private:
    TdmUpdata& dm_;
    int userId_ = 0;
    QDate today_;
    QString firstState_;
    bool perSalesLine_ = false; // 201040
    int tolerance_ = -1;        // 711050
    QString lineFailed_, lineFailedEnd_, codeMissing_;
};

} // namespace tarn::purchasing
