#include "DemoScReceipt.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "production/ProductionModule.h"
#include "purchasing/subcontract/issue/ScIssue.h"
#include "purchasing/subcontract/receipt/ScReceipt.h"
#include "shared/AllocationMove.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/SubItemKinds.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

// The demo's warehouse clerk confirms every question and reads nothing.
class DemoClerk : public QuietOperator {
public:
    bool confirm(const QString&, const QString&) override { return true; }
};

int ScLineOf(db::Connection& conn, const QString& orderCode)
{
    return conn
        .scalar(QStringLiteral("SELECT l.id FROM SC_LINE_ALL l JOIN SC_HEADERS_ALL h ON h.id = l.HEADER_ID "
                               "WHERE h.PO_CODE = ? AND h.STATUS_CODE IN ('5', '6') ORDER BY l.id"),
                {orderCode})
        .toInt();
}

// The line's outstanding material issued from stock lots by the material issue.
void Issue(TdmUpdata& dm, int lineId)
{
    purchasing::ScIssue issue(dm);
    if (issue.Generate(lineId) != purchasing::ScIssue::Result::Done)
        throw std::runtime_error("demo subcontract receipt: no material issue generated");
    if (issue.Submit() != purchasing::ScIssue::Result::Done) {
        issue.Cancel();
        throw std::runtime_error("demo subcontract receipt: the material issue was not posted");
    }
}

// Receives `quantity` (at most what the material covers) of the line onto its suggested
// location, or the first one it may go to.
void Receive(TdmUpdata& dm, int lineId, double quantity, const QString& deliveryNote)
{
    purchasing::ScReceipt receipt(dm);
    if (receipt.Generate(lineId) != purchasing::ScReceipt::Generated::Done)
        throw std::runtime_error("demo subcontract receipt: no receipt generated");
    db::DataSet& lines = receipt.Lines();
    if (lines.value(0, QStringLiteral("Trans_QUANTITY")).toDouble() > quantity)
        lines.setValue(0, QStringLiteral("Trans_QUANTITY"), quantity);
    if (lines.value(0, QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")).toString().trimmed().isEmpty()) {
        const db::DataSet choices = receipt.LocationChoices(0);
        if (choices.rowCount() == 0 || !receipt.SetLocation(0, choices.value(0, QStringLiteral("CODE")).toString()))
            throw std::runtime_error("demo subcontract receipt: no location");
    }
    receipt.Header().setValue(0, QStringLiteral("PlanPrtCode_cst"), deliveryNote);
    if (receipt.Submit() != purchasing::ScReceipt::Submitted::Done)
        throw std::runtime_error("demo subcontract receipt: the receipt was not posted");
}

} // namespace

void AddDemoScReceipt(db::Connection& conn)
{
    const DemoDays days(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'SC' AND "
                                   "Transaction_type = 'I' AND PlanPrtCode_cst LIKE 'WXD-%'"))
            .toInt()
        > 0)
        return;
    // The fourth subcontract order made from the plan, and the item inquiry's order.
    const int caps = ScLineOf(conn, QStringLiteral("SC%1%2").arg(days.digits(-1, QStringLiteral("yyyyMMdd")), QStringLiteral("0004")));
    const int plates = ScLineOf(conn, QStringLiteral("SC%1%2").arg(days.digits(-6, QStringLiteral("yyyyMMdd")), QStringLiteral("001")));
    if (caps == 0 || plates == 0)
        return;
    DemoClerk clerk;
    TdmUpdata dm(clerk, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 9));
    dm.LoadSysParams();
    // The warehouse's operator of the round bar and the plates.
    dm.GlobalParams().SetUserName(dm.Data_01().scalar(QStringLiteral("SELECT NAME FROM Detail WHERE ID = 4")).toString());
    dm.GlobalParams().SetUserID(4);
    // The demo's clerk handles every item, whoever the item master names for it.
    dm.GlobalParams().SetSys711095(false);
    dm.GlobalParams().SetSys711085(false);
    // A short component is taken from elsewhere rather than stopping the back-flush (801015).
    dm.GlobalParams().SetSys801015(false);
    production::ProductionModule production(dm); // the back-flush of the receipts

    // The plates are made for sales-order line 94 now and come in without inspection; their
    // material list names the round bar, issued from stock, and the gear unit (one per plate,
    // 0.5 planned), of which the subcontractor holds 15 already.
    db::Connection& c = dm.Data_01();
    // The plater's price of the plates, from its price list (a round one else): the work it
    // delivers counts in the month's subcontract costs.
    c.exec(QStringLiteral("UPDATE SC_LINE_ALL SET UNIT_PRICE = COALESCE((SELECT MAX(v.Ven_Item_PRICE_Notax) FROM VENDOR_items v "
                          "WHERE v.INV_ITEM_ID = SC_LINE_ALL.ITEM_ID AND v.Ven_Item_PRICE_Notax > 0), 4.5) "
                          "WHERE id = ? AND COALESCE(UNIT_PRICE, 0) = 0"),
           {plates});
    const int gear = c.scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = '20110002'")).toInt();
    const int bar = c.scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = '10110001'")).toInt();
    const double ordered = c.scalar(QStringLiteral("SELECT QUANTITY_COMMITTED FROM SC_LINE_ALL WHERE id = ?"), {plates}).toDouble();
    // A row added to the line's list holds its unissued need, as confirmation's rows do.
    auto material = [&](int item, double need, double issued) {
        const int id = dm.GetNextID(QStringLiteral("WIP_SubItems_ALL"), QStringLiteral("id"));
        AllocationMove move = AllocationMove::ScLines(dm, {plates});
        c.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                              "dept_id, NEED_QTY, QTY_ALLOTED, QTY_used, Qty_add, SoLineID) SELECT ?, ?, ID, CODE, NAME, "
                              "UNIT_OF_ISSUE, -9, ?, ?, 0, 0, 94 FROM inv_items WHERE ID = ?"),
               {id, plates, need, issued, item});
        move.SettleOrThrow();
    };
    {
        db::Transaction tx(c);
        c.exec(QStringLiteral("UPDATE SC_LINE_ALL SET SOURCE_LINE_id = 94 WHERE id = ?"), {plates});
        c.exec(QStringLiteral("UPDATE inv_items SET WareHouse_In_Check = 'N' WHERE ID = (SELECT ITEM_ID FROM SC_LINE_ALL WHERE id = ?)"),
               {plates});
        material(bar, ordered, 0);
        tx.commit();
    }
    // The end caps' material half issued by the material-issue step stays half issued (its
    // picture generates the rest); the receipt takes what that half covers.
    if (c.scalar(QStringLiteral("SELECT COALESCE(SUM(QTY_ALLOTED), 0) FROM WIP_SubItems_ALL WHERE WIP_ID = ? AND ") + ScMaterialRows(),
                 {caps})
            .toDouble()
        <= 0)
        Issue(dm, caps);
    Issue(dm, plates);
    {
        db::Transaction tx(c);
        material(gear, ordered / 2, 15);
        tx.commit();
    }
    Receive(dm, caps, 12, QStringLiteral("WXD-%1-01").arg(days.digits(0, QStringLiteral("MMdd"))));
    Receive(dm, plates, 20, QStringLiteral("WXD-%1-02").arg(days.digits(0, QStringLiteral("MMdd"))));
}

} // namespace tarn
