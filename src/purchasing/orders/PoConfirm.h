// The vendor's confirmation of an approved order ("供应商已确认并已经打印完成"): the order goes
// from 4 to 5 with its confirmation date and customs flag, each of its lines becomes one row
// of expected supply, its line ticks are cleared and the receive notice and the purchase
// monitor learn of it. One transaction: an order another client confirmed meanwhile is
// neither confirmed again nor given a second row.
#pragma once
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class PoConfirm {
public:
    static constexpr const char* Section = "frmPO_Firm";

    enum class Outcome {
        Confirmed, // 4 -> 5 with its supply rows
        Moved,     // no longer in 4 (another client moved or removed it): nothing written
    };

    explicit PoConfirm(TdmUpdata& dm) : dm_(dm) {}

    // Confirms the order on the shared connection. Throws db::DbError with nothing changed.
    Outcome Confirm(int orderId);

    // True when the order needs an import declaration: 761001 on and its vendor's ndCstDecl 'Y'.
    bool NeedsCustoms(int orderId);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::purchasing
