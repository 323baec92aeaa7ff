// Month end of the ledger: the carry-forward vouchers of the transfer rules, the fixed monthly
// vouchers, the balance update that throws the balance rows away and computes them again from
// the posted vouchers, and the numbering of the posted vouchers within each month.
//
// The update and the renumbering run under the run lock (row 3301 of Tarnsys_state) and in one
// transaction each: readers see the old balances until the commit, a failure leaves nothing.
// The rebuild is set-based: one grouped read of the posted lines per kind, running sums in
// memory, parents summed level by level, rows written in bulk with their keys as one block.
// Runs on the session's connection (Data_01), where the voucher writer writes.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarn {
class TdmUpdata;
namespace db {
class Connection;
}
} // namespace tarn

namespace tarn::finance {

class MonthEnd {
public:
    static constexpr int LockState = 3301;

    explicit MonthEnd(TdmUpdata& dm) : dm_(dm) {}

    // The closing balance of an account in a month as its side reads it: "J" debit minus
    // credit, any other side credit minus debit; 0 without a row.
    double GetMonthEndBalance(int accountId, int year, const QString& side, int month);

    // One voucher per transfer rule over the session month's closing balances of its source
    // accounts; a rule whose sources are all 0 writes none. Inside the caller's transaction;
    // the number of vouchers written. Raises db::DbError when a voucher cannot be written.
    int GenerateMonthEndVouchers();

    struct Generated {
        int vouchers = 0;
        QStringList notes;   // why a definition did not generate (stop date, unbalanced)
        QString error;       // a database failure: nothing of that definition written
    };
    // One voucher per active fixed definition, at most once a calendar month, until the month
    // of its stop date; each definition's voucher and its generation date in one transaction.
    Generated GenerateDepreciationVouchers();

    struct Run {
        bool locked = true;   // false: another computer (holder) runs the month end
        QString holder;
        bool pending = false; // a voucher is not posted: nothing was done
        QString error;        // the run failed and was rolled back
        int vouchers = 0;     // carry-forward vouchers written
        int changed = 0;      // renumbering: vouchers whose number changed
        bool ok() const { return locked && !pending && error.isEmpty(); }
    };
    // The balance update: the balance tables rebuilt, the carry-forward vouchers, the monthly
    // balances again when they are posted at once, the period date the session day less 30.
    Run UpdateBalances();
    // The posted vouchers numbered 1, 2, ... in key order within each month, from the month of
    // the earliest unnumbered one up to the database's current month.
    Run RenumberVouchers();

    // Steps of the rebuild, inside the caller's transaction (the tables already emptied).
    void RebuildMonthBalances();
    void RebuildCurrencyBalances();
    void RebuildDayBalances();

private:
    bool Pending();
    // Runs work under the run lock in one transaction, unless a voucher is unposted.
    Run Locked(const std::function<void(Run&)>& work);
    TdmUpdata& dm_;
};

} // namespace tarn::finance
