/*
 * Builds a month of stock movements with direct SQL instead of the windows' objects, so this code
 * itself must keep documents, lots and location balances in step. Source headers come first, since
 * the movements carry their ids; receipts come next, since their line keys are the lots that
 * issues draw on. WritePeriodMove posts each movement and changes the lot and the location
 * together. The safety stocks are set last, from the balances the movements leave. Everything
 * written lies in one transaction, and the CX- prefix on the document codes shows a later run that
 * the work is done.
 */
#include "DemoStockPeriod.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <cmath>

namespace tarn {

namespace {

// WritePeriodMove puts this before each document code, and the guard in AddDemoStockPeriod spells
// the same prefix out in its LIKE pattern, so the two must change together.
constexpr const char* PeriodMark = "CX-";

// One row of the movement tables below. The quantity is positive in both directions; the direction
// decides the sign when balances are changed.
struct PeriodMove {
    const char* direction;
    const char* type;
    // A null pointer is stored as NULL; only the customer return sets a value.
    const char* optype;
    // Zero stands for a movement without a source document and is stored as NULL.
    int source;       // the source header
    // Given without the prefix: PO-R1 is stored as CX-PO-R1, and the stock document's own code
    // becomes CX-PO-R1-I.
    const char* code; // the document and its source's code
    int item;
    double quantity;
    // The detail line key that WritePeriodMove returned for the receipt, or 0 when the movement
    // draws on no lot.
    int lot;          // the lot an issue takes from
    int day;          // days from the demo day
    const char* partner;
    const char* partnerName;
};

// One posted stock document with its line on the item's demo location; the line's key.
int WritePeriodMove(TdmUpdata& dm, const DemoDays& days, const QString& location, const PeriodMove& m)
{
    db::Connection& c = dm.Data_01();
    const int doc = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
    const int line = dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"));
    // Decides everything that differs between the two directions: the state, the code suffix, the
    // lot's opening quantity, its lot code and the sign of the balance change.
    const bool in = QLatin1String(m.direction) == QLatin1String("I");
    const QDateTime when = days.at(m.day, 10);
    const QString code = QString::fromLatin1(PeriodMark) + QString::fromLatin1(m.code);
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, optype, OPERATE_DOC_CODE, "
                          "INV_DOC_CODE, CUR_STATE, VENDOR_CODE, vendor_name, SOURCE_HEADER_ID, CREATION_DATE, DOC_CREATED_DATE, "
                          "CREATED_BY, opState) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 'N')"),
           {doc, QString::fromLatin1(m.direction), QString::fromLatin1(m.type),
            m.optype ? QVariant(QString::fromLatin1(m.optype)) : QVariant(), code, QString(code + (in ? QStringLiteral("-I") : QStringLiteral("-O"))),
            in ? QStringLiteral("4") : QStringLiteral("3"), QString::fromLatin1(m.partner), QString::fromUtf8(m.partnerName),
            m.source ? QVariant(m.source) : QVariant(), when, when});
    c.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_OF_ISSUE, "
                          "Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, intransLineID, WAREHOUSE_AREA_LOCATION_CODE, locLotCode, "
                          "CREATION_DATE, ItemClass, Price_Of_Unit_INV_Notax, Price_of_Unit, TEST_ID) "
                          "SELECT ?, ?, ID, CODE, NAME, UNIT_OF_ISSUE, ?, ?, ?, ?, ?, ?, ?, '1', INV_PRICE_UNIT, INV_PRICE_UNIT, 0 "
                          "FROM inv_items WHERE ID = ?"),
           {line, doc, m.quantity, m.quantity, in ? m.quantity : 0.0, m.lot ? QVariant(m.lot) : QVariant(), location,
            in ? QStringLiteral("CX%1").arg(line) : QString(), when, m.item});
    // Nothing here compares the quantity with what the lot has left, so the tables must stay
    // within it. The steel lot of 200 gives up 60, 30, 2 and 5 and keeps 103.
    if (m.lot)
        c.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = Qty_LotCanUse - ? WHERE id = ?"),
               {m.quantity, m.lot});
    // The location must move by the same quantity as the document, or stock and history disagree.
    c.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET current_Number = COALESCE(current_Number, 0) + ? WHERE CODE = ?"),
           {in ? m.quantity : -m.quantity, location});
    // For a receipt this key is the lot that later issues name.
    return line;
}

// A location of its own for an item, in the first area.
QString PeriodLocation(TdmUpdata& dm, int item, const QString& code)
{
    db::Connection& c = dm.Data_01();
    db::DataSet area;
    area.load(c, QStringLiteral("SELECT ID, WH_ID FROM inv_warehouse_AREA ORDER BY ID"));
    // Without an area there is nowhere to put a location; the empty text tells the caller so.
    if (area.rowCount() == 0)
        return {};
    // The balance starts at 0, so that the movements alone account for what the location holds.
    c.exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE, NAME, ITEM_ID, current_Number, "
                          "DegreeQty, Source_Input_num, UNIT_OF_ITEM) SELECT ?, ?, ?, ?, ?, ID, 0, 0, 0, UNIT_OF_ISSUE "
                          "FROM inv_items WHERE ID = ?"),
           {dm.GetNextID(QStringLiteral("inv_warehouse_LOCATION"), QStringLiteral("ID")), area.value(0, 1), area.value(0, 0), code,
            code, item});
    return code;
}

} // namespace

void AddDemoStockPeriod(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_DOC_CODE LIKE 'CX-%'")).toInt() > 0)
        return;
    const DemoDays days(conn);
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 9));
    db::Connection& c = dm.Data_01();
    db::DataSet items;
    // The first two purchased items by code play the steel and the part, whatever they really are.
    items.load(c, QStringLiteral("SELECT ID FROM inv_items WHERE ITEM_SOURCE_TYPE = 'PO' ORDER BY CODE"));
    if (items.rowCount() < 2)
        return; // a company without purchased items has nothing to move
    const int steel = items.value(0, 0).toInt();
    const int part = items.value(1, 0).toInt();

    db::Transaction tx(c);
    const QString steelLoc = PeriodLocation(dm, steel, QStringLiteral("CX-01"));
    const QString partLoc = PeriodLocation(dm, part, QStringLiteral("CX-02"));
    // Nothing has been inserted at this point. The second location needs no test, because both
    // depend on the same area query.
    if (steelLoc.isEmpty())
        return;
    // The sources, created in the month.
    const auto next = [&](const char* table) { return dm.GetNextID(QString::fromLatin1(table), QStringLiteral("ID")); };
    const int po = next("PO_HEADERS_ALL");
    // A second order, so that the return to the vendor, PO-B1, has a source apart from the
    // receipt's.
    const int poBack = po + 1;
    for (const int id : {po, poBack})
        c.exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, CREATION_DATE) "
                              "VALUES (?, ?, 'V003', '常州华达钢材贸易有限公司', '7', ?)"),
               {id, QStringLiteral("CX-PO-%1").arg(id), days.at(-26, 9)});
    // Each source is dated no later than its first movement: this order is from day -24, its
    // material leaves on day -23 and the goods arrive on day -21.
    const int sc = next("SC_HEADERS_ALL");
    c.exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, PO_CODE, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, CREATION_DATE) "
                          "VALUES (?, 'CX-SC-01', 'V004', '无锡精工热处理厂', '7', ?)"),
           {sc, days.at(-24, 9)});
    const int wip = next("WIP_Main");
    c.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, PLAN_POR, CUR_State, "
                          "PLAN_DATE, CREATION_DATE) SELECT ?, 'CX-WIP-01', ID, CODE, NAME, 20, '7', ?, ? FROM inv_items WHERE ID = ?"),
           {wip, days.at(-22, 8), days.at(-22, 8), part});
    const int fei = next("person_item_transactions_main");
    for (const auto& [id, type, code] : {std::tuple{fei, "I", "CX-FEI-01"}, std::tuple{fei + 1, "O", "CX-FEI-02"}})
        c.exec(QStringLiteral("INSERT INTO person_item_transactions_main (ID, Transaction_type, CUR_STATE, OPERATE_DOC_CODE, "
                              "OPERATE_DOC_NAME, CREATED_byCode, CREATED_byName, CREATION_DATE) VALUES (?, ?, '6', ?, '非生产物料', "
                              "'zhangsan', '张三', ?)"),
               {id, QString::fromLatin1(type), QString::fromLatin1(code), days.at(-20, 9)});
    const int so = next("OM_So_Headers");
    c.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, CURRENT_STATE, CREATION_DATE) "
                          "VALUES (?, 'CX-SO-01', 'C001', '江南机械制造有限公司', '5', ?)"),
           {so, days.at(-18, 9)});
    const int quit = next("OM_So_QUIT_Headers");
    c.exec(QStringLiteral("INSERT INTO OM_So_QUIT_Headers (id, QUIT_CODE, SOURCE_HEADER_ID, SOURCE_ORDER_CODE, CUSTOMER_CODE, "
                          "CUSTOMER_NAME, Transaction_type, OPERATE_TYPE, CURRENT_STATE, CREATION_DATE) VALUES "
                          "(?, 'CX-TH-01', ?, 'CX-SO-01', 'C001', '江南机械制造有限公司', 'I', 'SO', '6', ?)"),
           {quit, so, days.at(-8, 9)});

    const PeriodMove receipts[] = {
        {"I", "PO", nullptr, po, "PO-R1", steel, 200, 0, -25, "V003", "常州华达钢材贸易有限公司"},
        {"I", "SC", nullptr, sc, "SC-R1", part, 40, 0, -21, "V004", "无锡精工热处理厂"},
        {"I", "WIP", nullptr, wip, "WIP-R1", part, 20, 0, -12, "D01", "生产部"},
        {"I", "FEI", nullptr, fei, "FEI-R1", steel, 3, 0, -19, "zhangsan", "张三"},
        {"I", "OTHER", nullptr, 0, "OTHER-R1", steel, 15, 0, -5, "", "盘盈"},
    };
    // One slot for each receipt, in table order: slot 0 is the steel from the purchase order, slot
    // 1 the part from the subcontractor. A sixth receipt needs a larger array.
    int lots[5] = {};
    for (size_t i = 0; i < std::size(receipts); ++i)
        lots[i] = WritePeriodMove(dm, days, receipts[i].item == steel ? steelLoc : partLoc, receipts[i]);
    // Has to be built after the receipts are written, because the lot keys are copied into the
    // rows here.
    const PeriodMove issues[] = {
        {"O", "WIP", nullptr, wip, "WIP-I1", steel, 60, lots[0], -22, "D01", "生产部"},
        {"O", "SC", nullptr, sc, "SC-I1", steel, 30, lots[0], -23, "V004", "无锡精工热处理厂"},
        {"O", "SO", nullptr, so, "SO-I1", part, 12, lots[1], -10, "C001", "江南机械制造有限公司"},
        {"O", "FEI", nullptr, fei + 1, "FEI-I1", steel, 2, lots[0], -15, "zhangsan", "张三"},
        {"O", "PO", nullptr, poBack, "PO-B1", steel, 5, lots[0], -7, "V003", "常州华达钢材贸易有限公司"},
        {"O", "OTHER", nullptr, 0, "OTHER-I1", part, 1, lots[1], -2, "", "报损"},
    };
    for (const PeriodMove& m : issues)
        WritePeriodMove(dm, days, m.item == steel ? steelLoc : partLoc, m);
    // The returned goods come back through the sales order the return names.
    WritePeriodMove(dm, days, partLoc, {"I", "SO", "SORINV", so, "SO-R1", part, 2, 0, -8, "C001", "江南机械制造有限公司"});

    // Customer-supplied packaging on a location of its own, taken in this month.
    const int csm = next("inv_items");
    // The price of 0 is copied to both movement lines, so the customer's goods carry no value in
    // stock.
    c.exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, INV_PRICE_UNIT, MRP_ALLOCATED_NUM) "
                          "VALUES (?, 'CX-CSM-01', '客供包装箱', 'CSM', 'PCS', 0, 0)"),
           {csm});
    const QString csmLoc = PeriodLocation(dm, csm, QStringLiteral("CX-03"));
    const int csmLot = WritePeriodMove(dm, days, csmLoc, {"I", "OTHER", nullptr, 0, "CSM-R1", csm, 500, 0, -14, "C001", "江南机械制造有限公司"});
    // Leaves 500 - 180 = 320, both in the lot and on the location.
    WritePeriodMove(dm, days, csmLoc, {"O", "OTHER", nullptr, 0, "CSM-I1", csm, 180, csmLot, -4, "C001", "江南机械制造有限公司"});

    // Two purchased items below their safety stock, one of them with need already arranged.
    c.exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET MrpAffirmQty = 40 WHERE CODE = ?"), {steelLoc});
    for (const auto& [item, shortBy] : {std::pair{steel, 120}, std::pair{part, 35}}) {
        // Sums all the item's locations, not just the one made here, and must run after the last
        // movement. If the steel lies only on its new location, 218 came in and 97 went out, so
        // 121 - 40 = 81 is free.
        const double free = c.scalar(QStringLiteral("SELECT COALESCE(SUM(current_Number), 0) - COALESCE(SUM(MrpAffirmQty), 0) "
                                                    "FROM inv_warehouse_LOCATION WHERE ITEM_ID = ?"),
                                     {item})
                                .toDouble();
        // Rounding up keeps the shortage at shortBy or more: 81 free gives a minimum of 201, and
        // 80.4 free gives 201 as well, a shortage of 120.6.
        c.exec(QStringLiteral("UPDATE inv_items SET MRP_MIN_STOCK_NUM = ? WHERE ID = ?"), {std::ceil(free) + shortBy, item});
    }
    // An exception before this point skips the commit, so a half-written month is not committed
    // and its CX- codes do not block the next run.
    tx.commit();
}

} // namespace tarn
