/*
 * Enters four manual subcontract orders through the order dialog's data object and takes them
 * different distances along the flow. One module object, set to a fixed demo day, supplies the
 * connection and the user for entry, approval and confirmation. The order of the steps matters:
 * the plater's price row must exist before its order is entered, and the sales-order link and the
 * replaced component are written before the confirmation that ends the step. An order that could
 * not be made comes back as 0 and ends the step before the flow starts.
 */
#include "DemoSubcontractOrders.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "purchasing/subcontract/ScConfirm.h"
#include "purchasing/subcontract/ScFlow.h"
#include "purchasing/subcontract/flow/TfrmScNewOrder.h"
#include <QDir>

namespace tarn {

namespace {

// Items are named by drawing number and turned into item codes at entry, so the demo data does not
// depend on how the codes were assigned.
struct ScDemoLine {
    const char* mapNo;
    double quantity;
    int due; // days after the order is entered
};

// One manual order of the vendor through the order dialog's data object; 0 when it could
// not be made (an item missing from the vendor's list).
int EnterScOrder(TdmUpdata& dm, int& lineCounter, const char* vendor, const char* summary, std::initializer_list<ScDemoLine> lines)
{
    // The kind receives the address of the caller's counter, so the four orders of one call work
    // on the same variable instead of each starting afresh.
    purchasing::PoNewOrderData order(dm, dm.Data_01(), purchasing::TfrmScNewOrder::Kind(&lineCounter));
    order.setInsertAllowed(true);
    order.createNew();
    // The vendor goes in before the lines: SetLineVendorItem below is given only a row, so the
    // vendor has to be known to the order by then.
    if (!order.SetVendor(QString::fromLatin1(vendor)))
        return 0;
    order.header().setValue(0, QStringLiteral("AGENT_NAME"), QStringLiteral("李四"));
    order.header().setValue(0, QStringLiteral("COMMENTS"), QString::fromUtf8(summary));
    order.header().setValue(0, QStringLiteral("TAXVALUE"), 6);
    for (const ScDemoLine& l : lines) {
        // MIN gives a single code even when several items share the drawing number. Without a
        // match it is NULL, which arrives here as an empty code.
        const QString code = dm.Data_01()
                                 .scalar(QStringLiteral("SELECT MIN(CODE) FROM inv_items WHERE MAP_NO = ?"),
                                         {QString::fromLatin1(l.mapNo)})
                                 .toString();
        const int row = order.appendLine();
        // The result is a message, and an empty one means the item was accepted. Leaving here
        // skips save(), so a half-filled order is dropped.
        if (!order.SetLineItem(row, code).isEmpty())
            return 0;
        order.SetLineQuantity(row, l.quantity);
        order.SetLineVendorItem(row);
        // Written once more after the vendor item is set, so the line ends with the demo's
        // quantity whatever the two calls before put into the field.
        order.lines().setValue(row, QStringLiteral("QUANTITY"), l.quantity);
        // Counted from the module's day, not the computer's clock: a due of 22 gives midnight 22
        // days after that day.
        order.lines().setValue(row, QStringLiteral("POR_RECEIVE_DATE"), QDateTime(dm.TodayDateOnly().addDays(l.due), QTime(0, 0)));
        order.lines().setValue(row, QStringLiteral("FULL_LEAD_TIME"), 7);
    }
    if (!order.validate().isEmpty())
        return 0;
    // The key is read after saving and becomes the caller's handle for the flow steps; 0 stays
    // reserved for failure.
    order.save();
    return order.key().toInt();
}

// Sets the mark on the order's row before the flow steps run. The order in preparation is not
// ticked and keeps the state it was saved with.
void TickScOrder(db::Connection& conn, int order)
{
    conn.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET opState = 'Y' WHERE id = ?"), {order});
}

} // namespace

void AddDemoSubcontractOrders(db::Connection& conn)
{
    // The four summaries below begin with this prefix, which is how an earlier run is recognised.
    // Changing the prefix in one place only would let the orders be entered again.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL WHERE COMMENTS LIKE '演示外协%'")).toInt() > 0)
        return;
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, DemoDays(conn).at(-1, 10));
    db::Connection& c = dm.Data_01();
    // The plater also zinc-plates the JSQ-500 end cover (its product BOM brings the material).
    const int plating = c.scalar(QStringLiteral("SELECT id FROM VENDOR_Detail WHERE CODE = 'V005'")).toInt();
    // An existing price row is left as it is; the prices below are only for a plater that does not
    // list the item yet.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM VENDOR_items v JOIN inv_items i ON i.ID = v.INV_ITEM_ID "
                                "WHERE v.VENDOR_ID = ? AND i.MAP_NO = 'JSQ500-03-01Z'"),
                 {plating})
            .toInt()
        == 0) {
        const int id = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM VENDOR_items")).toInt();
        // The taxed price is the net price plus 6 percent: 4.5 * 1.06 = 4.77. LIMIT 1 matters
        // because the ID is a single bound value, so a second item with this drawing number would
        // get the same one.
        c.exec(QStringLiteral("INSERT INTO VENDOR_items (ID, VENDOR_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, CODE, NAME, "
                              "LOT_NUM1, PRICE1, PRICE1_tax, Ven_Item_PRICE, Ven_Item_PRICE_Notax, CanUselevel) "
                              "SELECT ?, ?, ID, CODE, NAME, CODE, NAME, 1, 4.5, 4.77, 4.77, 4.5, 100 FROM inv_items "
                              "WHERE MAP_NO = 'JSQ500-03-01Z' ORDER BY ID LIMIT 1"),
               {id, plating});
    }
    int counter = 0;
    const int prepared = EnterScOrder(dm, counter, "V004", "演示外协：热处理（准备中）", {{"JSQ300-01-01T", 20, 22}});
    const int toApprove = EnterScOrder(dm, counter, "V004", "演示外协：热处理（待批准）", {{"JSQ300-01-02T", 28, 24}});
    const int approved = EnterScOrder(dm, counter, "V005", "演示外协：电镀（已批准）", {{"JSQ300-03-01Z", 50, 28}});
    const int confirmed = EnterScOrder(dm, counter, "V005", "演示外协：电镀（已确认）",
                                     {{"JSQ500-03-01Z", 24, 30}});
    if (!prepared || !toApprove || !approved || !confirmed)
        return;

    // The confirmed order serves the run's sales-order line, one of its components replaced.
    const int soLine = c.scalar(QStringLiteral("SELECT MIN(DEMAND_SOURCE_LINE_id) FROM INV_ITEMS_DEMAND "
                                               "WHERE DEMAND_SOURCE_LINE_id > 0")).toInt();
    // Without a sales-order demand MIN is NULL and soLine is 0. The link and the replacement are
    // then skipped, but the flow below still runs.
    if (soLine > 0) {
        c.exec(QStringLiteral("UPDATE SC_LINE_ALL SET SOURCE_LINE_id = ?, SOURCE_TYPE = 'SO' WHERE HEADER_ID = ?"),
               {soLine, confirmed});
        // The first component of the first line's product BOM, replaced one for one by another item.
        db::Query q = c.query(QStringLiteral("SELECT b.INV_ITEM_ID, b.INV_ITEM_CODE, b.NAME, b.PARENT FROM SC_LINE_ALL l "
                                             "JOIN inv_items i ON i.ID = l.ITEM_ID JOIN BOM_BILL_OF_MATERIALS_PDT b "
                                             "ON b.PARENT = i.BOM_ID AND b.Ptype = 1 WHERE l.HEADER_ID = ? "
                                             "ORDER BY l.LINE_NUM, b.ID LIMIT 1"),
                              {confirmed});
        // An item without a product BOM, or whose BOM has no row of Ptype 1, gives no row here,
        // and no replacement is recorded.
        if (q.next()) {
            const int component = q.integer(QStringLiteral("INV_ITEM_ID"));
            // The component itself is excluded, so an item is not recorded as its own replacement.
            db::Query other = c.query(QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE FROM inv_items WHERE ID <> ? "
                                                     "AND ITEM_SOURCE_TYPE = 'PO' ORDER BY ID LIMIT 1"),
                                      {component});
            if (other.next()) {
                const int id = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) + 1 FROM OM_So_Lines_Item_Changes")).toInt();
                // The row names the sales-order line and the BOM parent but not the subcontract
                // order. The order reaches it through the SOURCE_LINE_id set above, so both must
                // carry the same soLine.
                c.exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, BomParentid, SUB_ITEM_ID, SUB_ITEM_CODE, "
                                      "SUB_ITEM_NAME, New_Item_id, New_ITEM_CODE, New_ITEM_NAME, UNIT_CODE, Need_QUANTITY, "
                                      "NdChgeToNum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1)"),
                       {id, soLine, q.integer(QStringLiteral("PARENT")), component, q.text(QStringLiteral("INV_ITEM_CODE")),
                        q.text(QStringLiteral("NAME")), other.integer(QStringLiteral("ID")), other.text(QStringLiteral("CODE")),
                        other.text(QStringLiteral("NAME")), other.text(QStringLiteral("UNIT_OF_ISSUE"))});
            }
        }
    }

    // Along the flow: the three later orders passed on, two approved, one confirmed.
    dm.GlobalParams().SetUserName(QStringLiteral("李四"));
    dm.GlobalParams().SetUserCode(QStringLiteral("lisi"));
    dm.GlobalParams().SetSys201040(true);
    purchasing::ScFlow flow(dm, c);
    const QList<int> shown{toApprove, approved, confirmed};
    for (const int id : shown)
        TickScOrder(c, id);
    flow.RunStep(purchasing::ScStep::PassOn, shown);
    // toApprove is left out and so stays passed on but not approved; approved goes no further than
    // this step.
    flow.RunStep(purchasing::ScStep::Approve, {approved, confirmed});
    purchasing::ScConfirm(dm).Confirm(confirmed);
}

} // namespace tarn
