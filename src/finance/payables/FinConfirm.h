// Finance confirmation of stock documents in '4': purchase and subcontract receipts, purchase
// returns and sales deliveries go to '5', where statements take them. A line whose finance
// mark is empty counts as not confirmed.
#pragma once
#include <QList>
#include <QString>

namespace tarn {
class TdmUpdata;
namespace db {
class DataSet;
}
}

namespace tarn::finance {

class FinConfirm {
public:
    // The documents each form lists: receipts of a supplier (empty: all), returns, deliveries
    // of a customer (empty: all).
    static QString ReceiptsSql();
    static QString ReturnsSql();
    static QString DeliveriesSql();
    // The condition a line must meet to be shown when confirmed lines are hidden.
    static QString UnconfirmedLine(const QString& alias = {});

    // One receipt: refused (MSG01) while a line is not marked; then '5' with the confirmation
    // date and its lines marked done.
    static bool ConfirmReceipt(TdmUpdata& dm, int docId);
    // Every listed receipt of the supplier (empty: all) whose shown lines agree with the order
    // in quantity and prices, with no order price 0; the number confirmed.
    static int AutoConfirm(TdmUpdata& dm, const QString& vendorCode, bool showConfirmed);
    // Every receipt (or delivery) in '4' without an unmarked line, of any supplier and date.
    static int ConfirmAll(TdmUpdata& dm, bool deliveries);
    // One return, whole: its quantities stored negative, its lines marked, '5'. `editedLines`
    // (when given) are the operator's pending line edits, saved with it.
    static bool ConfirmReturn(TdmUpdata& dm, int docId, db::DataSet* editedLines = nullptr);
    // One delivery: refused while a line is not confirmed by the department; then '5'.
    static bool ConfirmDelivery(TdmUpdata& dm, int docId);
};

} // namespace tarn::finance
