/*
 * Builds one linked set of demo records around a bought steel: lots in stock, orders that bring
 * more of it and orders that use it, with a plated part and a shaft beside it. Three item lookups
 * and one reference day come first, and later rows reuse the keys reserved for earlier ones, so
 * order lines, supply, receipt and inspection point at each other. Stock lots are gathered in one
 * data set and posted together, while the pending receipt is inserted directly. A single
 * transaction covers the inserts, so a new block belongs after the rows whose keys it uses and
 * before the commit.
 */
#include "DemoItemInquiry.h"
#include "DemoDay.h"
#include "DemoLots.h"
#include "DemoModule.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/AllocationMove.h"
#include "shared/KeyBlockReservation.h"

namespace tarn {

namespace {

// The default id of 0 doubles as "not found", which the caller tests before it writes.
struct InquiryDemoItem {
    int id = 0;
    QString code, name, unit;
};

// Reads the first row with this code; without one it returns a default item whose id is 0 and
// whose texts are empty.
InquiryDemoItem InquiryItemOfCode(db::Connection& c, const QString& code)
{
    db::Query q = c.query(QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE FROM inv_items WHERE CODE = ?"), {code});
    if (!q.next())
        return {};
    return {q.integer(QStringLiteral("ID")), q.text(QStringLiteral("CODE")), q.text(QStringLiteral("NAME")),
            q.text(QStringLiteral("UNIT_OF_ISSUE"))};
}

} // namespace

// Adds its rows only when the three items exist and the three places are free; otherwise it
// returns without inserting anything and without an error. Run it after the demo items, whose
// codes it looks up.
void AddDemoItemInquiry(db::Connection& conn)
{
    const DemoDays days(conn);
    DemoYesOperator op;
    TdmUpdata dm(op, QString());
    // The reference moment for the dates below. Changing it shifts the whole story while the
    // documents keep their distance from one another.
    const QDateTime today = days.at(-2, 9);
    // A document code of a day before the run: its letters and date digits, then the number.
    const auto code = [&today](const char* letters, int daysBefore, const char* number) -> QString {
        // For example, code("IN", 40, "001") gives IN, the eight digits of the day 40 days before
        // today, then 001: 13 characters. The same arguments give the same text, which is how the
        // pending receipt and the inspection quote the purchase order's code.
        return QString::fromLatin1(letters) + today.date().addDays(-daysBefore).toString(QStringLiteral("yyyyMMdd"))
            + QString::fromLatin1(number);
    };
    AttachDemoModule(dm, conn, today);
    // The statements below go through this connection, and dm is handed to the lot and allocation
    // helpers, so the module has to be attached before either is used.
    db::Connection& c = dm.Data_01();

    const InquiryDemoItem steel = InquiryItemOfCode(c, QStringLiteral("10110003"));     // 圆钢, in three shafts
    const InquiryDemoItem plated = InquiryItemOfCode(c, QStringLiteral("40210003"));    // 镀锌压板, subcontracted
    const InquiryDemoItem shaft = InquiryItemOfCode(c, QStringLiteral("30110003"));     // 输入轴, made
    const QStringList places{QStringLiteral("101103"), QStringLiteral("101104"), QStringLiteral("101105")};
    // The count must be exactly 3: a missing place, one assigned to an item or one with a quantity
    // lowers it and ends the run. COALESCE lets a place with NULL in either column count as free.
    if (!steel.id || !plated.id || !shaft.id
        || c.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE CODE IN (?, ?, ?) AND "
                                   "COALESCE(ITEM_ID, 0) = 0 AND COALESCE(current_Number, 0) = 0"),
                    {places[0], places[1], places[2]})
                   .toInt()
               != 3)
        return;

    // Opened after the checks, so the early return leaves no transaction behind.
    db::Transaction tx(c);
    // Stock: 12 counted on the first place, lots of 30 and 20 on the second, 15 on the third.
    const struct {
        // An index into places, not a place code: 1 is the second place and 2 the third. The lots
        // sum to 65, and the counted 12 brings the steel to the 77 that the safety stock is set
        // against.
        int place;
        double qty;
        int daysAgo;
    } lots[] = {{1, 30, 40}, {1, 20, 12}, {2, 15, 5}};
    // Every quantity is a lot with its code, as the receipts' posting makes it: the counted 12
    // came in as a count surplus.
    const int counted = ReserveKeyBlock(c, QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"), 1);
    // The header goes in under the reserved key, which the lot line below then names as its
    // document. The PD code carries only year and month, the PY code the full day.
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, "
                          "OPERATE_DOC_CODE, INV_DOC_CODE, CUR_STATE, CREATION_DATE, CREATED_BY) "
                          "VALUES (?, 'I', 'OTHER', '盘盈入库', ?, ?, '8', ?, 1)"),
           {counted, QStringLiteral("PD-%1-01").arg(today.date().addDays(-40).toString(QStringLiteral("yyMM"))),
            code("PY", 40, "001"), QDateTime(today.date().addDays(-40), QTime(16, 0))});
    // Collects four lines from two documents, one counted and three received, so that a single
    // posting handles them.
    db::DataSet steelLots;
    AddDemoLotLine(dm, steelLots, {counted, steel.id, places[0], 12, {}, 0, QDateTime(today.date().addDays(-40), QTime(16, 0))});
    const int doc = ReserveKeyBlock(c, QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"), 1);
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, "
                          "INV_DOC_CODE, CUR_STATE, CREATION_DATE, CREATED_BY) VALUES (?, 'I', 'PO', '采购入库', ?, '8', ?, 1)"),
           {doc, code("IN", 40, "001"), QDateTime(today.date().addDays(-40), QTime(10, 0))});
    // The three lots share one receipt header dated 40 days back, but each line has its own day,
    // 40, 12 and 5 days back, which gives the lots different ages.
    for (const auto& l : lots)
        AddDemoLotLine(dm, steelLots, {doc, steel.id, places[l.place], l.qty, {}, 0,
                                       QDateTime(today.date().addDays(-l.daysAgo), QTime(10, 0))});
    // Both headers and the four lines must be in place by now; a line added to steelLots later
    // would not be posted.
    PostDemoLots(dm, steelLots);
    c.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET SOURCE_TYPE = 'INV_CHECK', COMMENT = '盘点' WHERE CODE = ?"),
           {places[0]});
    // Safety stock above the 77 in stock, and on two more bought items with none.
    c.exec(QStringLiteral("UPDATE inv_items SET MRP_MIN_STOCK_NUM = 120, SHELF_LIFE_DAYS = 365 WHERE ID = ?"), {steel.id});
    // These two codes are not part of the opening check. If one is absent, the update simply
    // touches fewer rows.
    c.exec(QStringLiteral("UPDATE inv_items SET MRP_MIN_STOCK_NUM = 50 WHERE CODE IN ('10110004', '10110005')"));

    // Supply: an open purchase order of the steel, a subcontract order of the plated part with
    // its expected supply, a work order of the shaft; an inspection waiting.
    const int po = ReserveKeyBlock(c, QStringLiteral("PO_HEADERS_ALL"), QStringLiteral("id"), 1);
    c.exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, CREATION_DATE, "
                          "CREATED_BY) VALUES (?, ?, 'V003', '常州华达钢材贸易有限公司', '5', ?, 1)"),
           {po, code("PO", 5, "001"), QDateTime(today.date().addDays(-5), QTime(9, 0))});
    const int poLine = ReserveKeyBlock(c, QStringLiteral("PO_LINE_ALL"), QStringLiteral("id"), 1);
    // Of 200 ordered, 50 are received and accepted, which leaves 150 to come, due six days after
    // the reference day.
    c.exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_CODE, QUANTITY, "
                          "QUANTITY_COMMITTED, QTY_RECEIVED, QTY_ACCEPT, POR_RECEIVE_DATE, UNIT_PRICE) "
                          "VALUES (?, ?, ?, ?, ?, ?, 200, 200, 50, 50, ?, 5.2)"),
           {poLine, po, steel.id, steel.code, steel.name, steel.unit, QDateTime(today.date().addDays(6), QTime(0, 0))});
    const int sc = ReserveKeyBlock(c, QStringLiteral("SC_HEADERS_ALL"), QStringLiteral("id"), 1);
    c.exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, PO_CODE, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, CREATION_DATE, "
                          "CREATED_BY) VALUES (?, ?, 'V003', '常州华达钢材贸易有限公司', '5', ?, 1)"),
           {sc, code("SC", 4, "001"), QDateTime(today.date().addDays(-4), QTime(9, 0))});
    const int scLine = ReserveKeyBlock(c, QStringLiteral("SC_LINE_ALL"), QStringLiteral("id"), 1);
    c.exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_CODE, QUANTITY, "
                          "QUANTITY_COMMITTED, QTY_RECEIVED, QTY_ACCEPT, CUR_STATE, POR_RECEIVE_DATE) "
                          "VALUES (?, ?, ?, ?, ?, ?, 80, 80, 0, 0, 'NEW', ?)"),
           {scLine, sc, plated.id, plated.code, plated.name, plated.unit, QDateTime(today.date().addDays(8), QTime(0, 0))});
    const int supply = ReserveKeyBlock(c, QStringLiteral("INV_ITEMS_SUPPLY"), QStringLiteral("ID"), 1);
    // Repeats the subcontract line's quantity of 80 and its due day, eight days ahead, and names
    // its header and line keys. Change these together with SC_LINE_ALL, or the expected supply no
    // longer agrees with the order.
    c.exec(QStringLiteral("INSERT INTO INV_ITEMS_SUPPLY (ID, INV_ITEM_ID, SUPPLY_KIND, SUPPLY_HEADER_ID, SUPPLY_LINE_ID, "
                          "QUANTITY, QTY_RECEIVED, NEED_BY_DATE, CREATION_DATE, CREATED_BY) VALUES (?, ?, 'SC', ?, ?, 80, 0, ?, ?, 1)"),
           {supply, plated.id, sc, scLine, QDateTime(today.date().addDays(8), QTime(0, 0)), today});
    const int wip = ReserveKeyBlock(c, QStringLiteral("WIP_Main"), QStringLiteral("id"), 1);
    // 40 shafts are planned and 10 are received and accepted, so 30 remain. The steel need further
    // down is sized to match these figures.
    c.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, CUR_State, POR, "
                          "PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, DATE_PLAN_START, DATE_PLAN_END, SOURCE_TYPE, CREATION_DATE, "
                          "CREATED_BY) VALUES (?, ?, ?, ?, ?, '5', 40, 40, 10, 10, ?, ?, 'OM', ?, 1)"),
           {wip, code("WIP", 2, "001"), shaft.id, shaft.code, shaft.name, QDateTime(today.date().addDays(-2), QTime(8, 0)),
            QDateTime(today.date().addDays(5), QTime(17, 0)), today});
    // Issued by the machining shop, as the other shafts' orders are.
    c.exec(QStringLiteral("UPDATE WIP_Main SET InvOutDeptid = (SELECT ID FROM dept WHERE CODE = '10101'), InvOutDeptCode = "
                          "'10101', InvOUtDeptName = (SELECT NAME FROM dept WHERE CODE = '10101') WHERE id = ?"),
           {wip});
    const int need = ReserveKeyBlock(c, QStringLiteral("WIP_SubItems_ALL"), QStringLiteral("id"), 1);
    // The firmed order's open need holds the steel's allocation.
    AllocationMove allocation(dm, c, {wip}, {});
    // The need of 48 is 1.2 per shaft for 40 shafts, and the 12 allotted and used cover the 10
    // already received, leaving 36 open. The insert has to stay between the construction of
    // allocation and its settling.
    c.exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                          "dept_id, NEED_QTY, QTY_ALLOTED, QTY_used, CLOSEFLAG) VALUES (?, ?, ?, ?, ?, ?, 0, 48, 12, 12, 'N')"),
           {need, wip, steel.id, steel.code, steel.name, steel.unit});
    // If this throws, the commit at the end is not reached.
    allocation.SettleOrThrow();
    // The inspection's goods: a receipt line of 50 pending on the second place.
    const int received = ReserveKeyBlock(c, QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"), 1);
    // Unlike the two receipts above, this one names its purchase order as source and has state 2
    // instead of 8. It is kept out of steelLots, so its 50 are not part of the 77.
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, "
                          "OPERATE_DOC_CODE, INV_DOC_CODE, SOURCE_HEADER_ID, VENDOR_CODE, vendor_name, CUR_STATE, CREATION_DATE, "
                          "CREATED_BY) VALUES (?, 'I', 'PO', '采购入库', ?, ?, ?, 'V003', '常州华达钢材贸易有限公司', '2', ?, 1)"),
           {received, code("PO", 5, "001"), code("IN", 1, "001"), po, today.addDays(-1)});
    const int pending = ReserveKeyBlock(c, QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"), 1);
    // The quantity is 50, but the accepted and usable lot quantities are 0 because the goods still
    // wait for inspection. SOURCE_LINE_ID ties the line to the purchase order line.
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                          "UNIT_OF_ISSUE, Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, "
                          "WAREHOUSE_AREA_LOCATION_CODE, ItemClass, Line_STATE, VenUnitChgeRate, Has_Change_Other, CREATION_DATE, "
                          "CREATED_BY) VALUES (?, ?, ?, ?, ?, ?, ?, 50, 0, 0, '1', '1', ?, '1', '2', 1, 'Y', ?, 1)"),
           {pending, received, poLine, steel.id, steel.code, steel.name, steel.unit, places[1], today.addDays(-1)});
    // The line was inserted directly, so the place's incoming quantity is raised here by the same
    // 50. Without COALESCE a NULL would stay NULL after the addition.
    c.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET Source_Input_num = COALESCE(Source_Input_num, 0) + 50 WHERE CODE = ?"),
           {places[1]});
    // The inspection points both to the order line and to the pending receipt line, and its
    // quantities and place repeat those of that receipt line.
    const int check = ReserveKeyBlock(c, QStringLiteral("Qlt_Check_inWH"), QStringLiteral("id"), 1);
    c.exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (id, MAIN_LINE_ID, trans_Line_id, CHECK_TYPE, INV_ITEM_ID, INV_ITEM_CODE, "
                          "INV_ITEM_NAME, check_state, NUM_SEND, NUM_CHECK, DOC_CODE_SEND, DOC_CODE_MAIN, DOC_CODE_CHECK, "
                          "WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, VENDOR_CODE, vendor_name, "
                          "CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, 'PO', ?, ?, ?, 'NEW', 50, 50, ?, ?, ?, '1', '1', ?, "
                          "'V003', '常州华达钢材贸易有限公司', ?, 1)"),
           {check, poLine, pending, steel.id, steel.code, steel.name, code("PO", 5, "001"), code("PO", 5, "001"),
            code("JY", 1, "001"), places[1], today.addDays(-1)});

    // Demand: an approved order and a forecast of the steel as a spare.
    const int order = ReserveKeyBlock(c, QStringLiteral("OM_So_Headers"), QStringLiteral("ID"), 2);
    // Two keys are reserved for headers and two for lines, used as base + i. The block size must
    // grow with the loop, or the rows would use keys that were not reserved.
    const int soLine = ReserveKeyBlock(c, QStringLiteral("OM_So_Lines"), QStringLiteral("id"), 2);
    for (int i = 0; i < 2; ++i) {
        // The first pass writes the sales order: type 1, quantity 25, wanted in 10 days. The
        // second writes the forecast: type 10, quantity 60, wanted in 20 days. The type is stored
        // on header and line alike, so both must change together.
        const bool forecast = i == 1;
        c.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, CUSTOMER_CODE, "
                              "CUSTOMER_NAME, DATE_ORDERED, CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, '4', 'C001', "
                              "'江南机械制造有限公司', ?, ?, 1)"),
               {order + i, forecast ? code("FC", 1, "001") : code("SO", 1, "009"), forecast ? 10 : 1,
                today.addDays(-1), today.addDays(-1)});
        c.exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, LINE_NUMBER, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                              "UNIT_CODE, CUR_STATE, ORDER_QUANTITY, CANCELLED_QUANTITY, SHIPPED_QUANTITY, REQUESTED_DATE_CUR, "
                              "NeedPlan, ORDER_TYPE) VALUES (?, ?, 1, ?, ?, ?, ?, 'NEW', ?, 0, 0, ?, 'N', ?)"),
               {soLine + i, order + i, steel.id, steel.code, steel.name, steel.unit, forecast ? 60 : 25,
                QDateTime(today.date().addDays(forecast ? 20 : 10), QTime(0, 0)), forecast ? 10 : 1});
    }
    tx.commit();
}

} // namespace tarn
