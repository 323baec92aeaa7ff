// The subcontractor's confirmation of an approved order ("外协厂商确认"): the order goes from
// 4 to 5 with its confirmation date, each line becomes one row of expected supply and gets
// the material list the company sends (one level of the item's product BOM times the ordered
// quantity, with the sales-order line's substitutions), each material row raising the
// item's allocated quantity. One transaction per order: a failure leaves the order in 4 with
// nothing written, and confirming again completes it.
#pragma once
#include <QList>
#include <QString>
#include <functional>

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

// One material row of a subcontract line.
struct ScMaterial {
    int itemId = 0;
    QString code, name, unit;
    double quantity = 0;
};

class ScConfirm {
public:
    static constexpr const char* Section = "frmSC_FIRM";

    enum class Outcome {
        Confirmed, // 4 -> 5 with supply and material rows
        Moved,     // no longer in 4 (another client moved or removed it): nothing written
        Declined,  // the operator kept off while purchasing work is open
        NoOrder,   // nothing to confirm (MSG03)
    };

    explicit ScConfirm(TdmUpdata& dm) : dm_(dm) {}

    // Asked (MSG01) when purchasing still has open work; false stops. Unset: go on.
    std::function<bool()> askOpenWork;

    // Called last inside the confirmation's transaction; a throw there rolls it all back.
    std::function<void()> beforeCommit;

    // Confirms the order on the shared connection, then moves firmed orders that have a line
    // without material to 6 and recounts the issue and receipt lists. Throws db::DbError
    // with nothing changed.
    Outcome Confirm(int orderId);

    // The material list of one line: `itemId`'s product-BOM node's components times
    // `quantity`, with the substitutions of sales-order line `soLine` when 201040 is on.
    QList<ScMaterial> MaterialOf(int itemId, double quantity, int soLine);

    // base = quantity x per-unit, divided by a yield strictly between 0 and 1 and by a
    // product quantity above 0 that differs from 1 by more than 0.001.
    static double Base(double quantity, double perUnit, double yield, double productQty);
    // Whole units of what is left: made items (source type set and not PO) round down,
    // purchased ones up.
    static double WholeRest(double rest, const QString& sourceType);
    // Decimals of substituted quantities from parameter 711901 (above 5 counts as 3).
    static int Decimals(int sys711901);

    // Writes one material row of a line under key `key` and adds its quantity to the item's
    // allocated quantity, with the sales-order component's comment. Throws db::DbError.
    void AddScMaterial(int key, int lineId, int lineItem, int soLine, const ScMaterial& m);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::purchasing
