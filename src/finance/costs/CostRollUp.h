// Month-end roll-up of actual costs: flagged purchase orders first, then work and subcontract
// orders one low-level code at a time from the deepest component up, the material returned
// from workshops and stopped subcontract orders taking the cost of the issues it reverses,
// and the levels once more. One transaction under the run lock: any failure leaves nothing.
#pragma once
#include <QString>
#include <functional>

namespace tarn {
class TdmUpdata;
namespace db {
class Connection;
}
} // namespace tarn

namespace tarn::finance {

class CostRollUp {
public:
    struct Result {
        bool locked = true; // false: another computer (holder) runs costing
        QString holder;
        bool cancelled = false;
        QString error;      // set when the run failed and was rolled back
        int orders = 0;     // orders costed
        bool ok() const { return locked && !cancelled && error.isEmpty(); }
    };
    // Told the step reached (1 to 7) and asked whether to go on.
    using Progress = std::function<bool(int step)>;

    // Runs on `conn` (the window's, or a worker's of its own).
    CostRollUp(TdmUpdata& dm, db::Connection& conn) : dm_(dm), conn_(conn) {}
    Result Run(const Progress& progress = {});

private:
    void LevelPass(int top, Result& result);
    void CarryReturns(const QString& sourceKind, Result& result);
    TdmUpdata& dm_;
    db::Connection& conn_;
};

} // namespace tarn::finance
