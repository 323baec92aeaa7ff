// The states a voucher passes from entry to posting: each change is one conditional statement
// on the voucher's current state, so of two operators acting on the same voucher one wins and
// the other is told; the change stamps its audit step and raises the work list of the
// function that handles the voucher next.
#pragma once
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

class VoucherFlow {
public:
    enum class Result {
        Moved,
        NotAllowed, // the table of states has no such change
        Unbalanced, // debit and credit differ by more than 0.0001
        Lost,       // the voucher is no longer in the state it was read in
    };

    explicit VoucherFlow(TdmUpdata& dm) : dm_(dm) {}

    // Moves voucher `id` from state `from` to `to`, stamping the session date and the
    // operator's login name as the change asks.
    Result Move(int id, const QString& from, const QString& to);
    // Whether the table of states has the change.
    static bool Allowed(const QString& from, const QString& to);
    // The work-list code that a change raises; empty for none.
    static QString RaisedWork(const QString& from, const QString& to);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::finance
