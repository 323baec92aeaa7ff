// The confirmed orders' last purchasing steps: "通知库房收货" releases the ticked confirmed
// orders to the warehouse (5 -> 6) and "结束订单入库" ends the receiving of one order (5 -> 8,
// its expected supply cut to what was received, the open quantities logged).
#pragma once
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::purchasing {

class PoReceiveNotice {
public:
    static constexpr const char* Section = "frmPO_InInfo";

    explicit PoReceiveNotice(TdmUpdata& dm) : dm_(dm) {}

    // Ticked orders in 5, of any department and run.
    int CountTicked();
    // Every ticked order in 5 (listed or not) to 6 in one statement, in the operator's
    // department when 400001 is on and the operator has one; raises "InvInPO" by the orders
    // moved. Returns them; 0 when none is ticked. Throws db::DbError with nothing changed.
    int Notify();

    // The log text of the close: "采购结束订单入库：" + code + ",涉及：" and item:open quantity,
    // for each line with an ordered quantity still open.
    QString CloseText(int orderId);
    // Ends the receiving of an order still in 5: its supply rows' QUANTITY := QTY_RECEIVED,
    // state 8, log 10501, in one transaction. false, with nothing changed, when the order is
    // no longer in 5. Throws db::DbError with nothing changed.
    bool CloseReceiving(int orderId);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::purchasing
