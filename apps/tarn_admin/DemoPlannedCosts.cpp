/*
 * Prepares the figures that cost calculation starts from and then runs it. One transaction fills
 * in routing prices, books three purchase receipts for every bought BOM component and, if a
 * suitable work-order lot exists, sells a quarter of it on a new sales order. Document and line
 * counters run on from the receipts to that delivery, and the key tables are brought up to date
 * before the commit. After it, a demo module attached to the same connection computes the standard
 * costs first and the planned costs second.
 */
#include "DemoPlannedCosts.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "DemoModule.h"
#include "finance/costs/PlannedCost.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/SubItemKinds.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

// Takes the higher of the largest id in use and the last key published for the table, so a key
// handed out but not yet used is not taken again: 120 in use and 150 published give 151. It only
// reads, so a caller writing several rows counts on by itself.
int NextPlannedKey(db::Connection& c, const QString& table)
{
    const int used = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM %1").arg(table)).toInt();
    const int reserved =
        c.scalar(QStringLiteral("SELECT COALESCE(MAX(KEY_ID), 0) FROM ID_PUBLISH WHERE TABLENAME = ?"), {table}).toInt();
    // Both lookups fall back to 0, so an empty table without a published key starts at 1.
    return std::max(used, reserved) + 1;
}

} // namespace

void AddDemoPlannedCosts(db::Connection& conn)
{
    // Matches the receipts PCR001 to PCR003 as well as the delivery PCR-SO1. The receipt heads are
    // written even when no component is found, so a committed run is recognised either way.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE INV_DOC_CODE LIKE 'PCR%'")).toInt() > 0)
        return;
    const DemoDays days(conn);
    {
        // The block closes the transaction before the cost runs begin. Its first update touches
        // only steps without a unit price: id 12 gets 2.5 + 2 = 4.5 labour, 1 + 0 = 1 other and 6
        // + 0 = 6 selling price. The insert after it adds a row number from 1 to its bound value,
        // hence the minus one there: a next key of 51 is bound as 50 and the first row gets 51.
        db::Transaction tx(conn);
        // Routing prices of the made products' active nodes: labour 2.5 to 6.5, other 1 to 3.
        conn.exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET UNIT_PRICE = 2.5 + (id % 5), MAKE_PRICE = 1 + (id % 3), "
                                 "SellPrice = 6 + (id % 4) WHERE COALESCE(UNIT_PRICE, 0) = 0 AND BOM_PDT_ID IN "
                                 "(SELECT BOM_ID FROM inv_items WHERE ITEM_SOURCE_TYPE = 'WIP' AND BOM_ID > 0)"));
        // A made item whose active node has no routing step of its own gets an assembly step.
        conn.exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, SN_NUM, CODE, NAME, "
                                 "UNIT_PRICE, MAKE_PRICE, SellPrice) SELECT ? + ROW_NUMBER() OVER (ORDER BY i.ID), i.BOM_ID, "
                                 "i.ID, 1, 'ZP01', ?, 3 + (i.ID % 4), 1.5, 8 FROM inv_items i WHERE i.ITEM_SOURCE_TYPE = 'WIP' "
                                 "AND i.BOM_ID > 0 AND EXISTS (SELECT 1 FROM BOM_BILL_OF_MATERIALS_PDT b WHERE b.ID = i.BOM_ID) "
                                 "AND NOT EXISTS (SELECT 1 FROM BOM_PDT_items_Technics t WHERE t.BOM_PDT_ID = i.BOM_ID "
                                 "AND t.Inv_item_id = i.ID)"),
                  {NextPlannedKey(conn, QStringLiteral("BOM_PDT_items_Technics")) - 1, QStringLiteral("装配")});
        // The purchased components of the product BOMs, each bought last year at two prices and
        // once this quarter.
        QList<QPair<int, QString>> parts;
        // DISTINCT because a component may stand in several BOMs and must get one line per
        // receipt, not one per use.
        db::Query q = conn.query(QStringLiteral("SELECT DISTINCT i.ID, i.CODE FROM inv_items i JOIN BOM_BILL_OF_MATERIALS_PDT b "
                                                "ON b.INV_ITEM_ID = i.ID WHERE b.Ptype = 1 AND i.ITEM_SOURCE_TYPE = 'PO' ORDER BY i.ID"));
        // Read into a list because the same components are walked again for each of the three
        // receipts.
        while (q.next())
            parts.append({q.integer(QStringLiteral("ID")), q.text(QStringLiteral("CODE"))});
        // doc and line are read once, before the first receipt, and shared with the sales delivery
        // further down; reading them anew for every row would cost two queries each time.
        int doc = NextPlannedKey(conn, QStringLiteral("inv_material_transactions_main"));
        int line = NextPlannedKey(conn, QStringLiteral("inv_material_transactions_Detail"));
        // Days are counted from the demo day, and the factor scales a component's base price. The
        // differing quantities give weight to an average: at a base of 9, 200 pieces at 9 and 100
        // at 9.9 average 9.3.
        const struct {
            int day;
            double quantity;
            double factor;
        } receipts[] = {{-300, 200, 1.0}, {-200, 100, 1.1}, {-40, 50, 1.05}};
        int n = 0;
        for (const auto& r : receipts) {
            // The head goes in before its lines, which carry its id in doc_ID. The counter n is
            // padded to three digits, giving PCR001, PCR002 and PCR003.
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, INV_DOC_CODE, Transaction_type, OPERATE_TYPE, "
                                     "OPERATE_DOC_NAME, CUR_STATE, nextDocCreateed, DOC_CREATED_DATE, CREATION_DATE, CREATED_BY) "
                                     "VALUES (?, ?, 'I', 'PO', ?, '5', 'Y', ?, ?, 1)"),
                      {doc, QStringLiteral("PCR%1").arg(++n, 3, 10, QLatin1Char('0')), QStringLiteral("采购入库"),
                       days.at(r.day, 10), days.at(r.day, 10)});
            for (const auto& part : parts) {
                // The base depends only on the item id and lies between 4 and 10, so a component
                // keeps it across the receipts: id 12 gives 4 + 5 = 9, then 9.9 and 9.45 with the
                // factors. The price with tax is stored as 1.13 times this, 10.17 for the first
                // receipt.
                const double price = (4 + part.first % 7) * r.factor;
                conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, "
                                         "Trans_QUANTITY, QTY_FIN_AFFIRM, Price_Of_Unit_INV_Notax, Price_Of_Unit_FIN_Notax, "
                                         "Price_Of_Unit_FIN, Price_of_Unit, VenUnitChgeRate, Line_STATE, CREATION_DATE) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, '3', ?)"),
                          {line++, doc, part.first, part.second, r.quantity, r.quantity, price, price, price * 1.13,
                           price, days.at(r.day, 10)});
            }
            ++doc;
        }
        // A quarter of a work order's lot delivered on a sales order of its own, with the lot's
        // unit costs: the sales margin and the order's cost composition have figures.
        db::Query lot = conn.query(QStringLiteral(
            "SELECT d.id, d.ITEM_ID, i.CODE, d.Trans_QUANTITY FROM inv_material_transactions_Detail d "
            "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID JOIN inv_items i ON i.ID = d.ITEM_ID "
            "WHERE m.Transaction_type = 'I' AND m.OPERATE_TYPE = 'WIP' AND d.Trans_QUANTITY > 0 "
            "AND i.ITEM_SOURCE_TYPE = 'WIP' AND EXISTS (SELECT 1 FROM WIP_SubItems_ALL s WHERE s.WIP_ID = d.SOURCE_LINE_ID "
            "AND ") + WipComponentRows("s") + QStringLiteral(" AND s.dept_id > 0) ORDER BY d.id LIMIT 1"));
        // Without a produced lot whose order has a matching component with a department, the sale
        // is left out and the step goes on with the receipts alone.
        if (lot.next()) {
            const int order = NextPlannedKey(conn, QStringLiteral("OM_So_Headers"));
            const int orderLine = NextPlannedKey(conn, QStringLiteral("OM_So_Lines"));
            // A quarter, so that most of the lot stays undelivered: a lot of 40 sells 10. The same
            // quantity is used as ordered, shipped and delivered, which keeps the three in
            // agreement.
            const double quantity = lot.number(QStringLiteral("Trans_QUANTITY")) / 4;
            // Borrows the lowest customer code found on existing orders, read before the new order
            // is inserted; the name is then looked up by that code.
            const QVariant customer = conn.scalar(QStringLiteral("SELECT MIN(CUSTOMER_CODE) FROM OM_So_Headers"));
            conn.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, SalesAgentName, "
                                     "DATE_ORDERED, CURRENT_STATE, CREATION_DATE) "
                                     "VALUES (?, ?, ?, (SELECT MIN(name) FROM CONSUMER_Detail WHERE CODE = ?), ?, ?, '4', ?)"),
                      {order, QStringLiteral("SO%1-PC1").arg(days.digits(-3)), customer, customer, QStringLiteral("lisi"),
                       days.at(-3, 9), days.at(-3, 9)});
            // The price of 113 with tax and 100 without follows the same 1.13 as the receipts, so
            // a change to one rate needs the other changed too.
            conn.exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, ORDER_QUANTITY, "
                                     "SHIPPED_QUANTITY, UNIT_PRICE, UNIT_PRICE_NoTax, CREATION_DATE) "
                                     "VALUES (?, ?, ?, ?, ?, ?, 113, 100, ?)"),
                      {orderLine, order, lot.integer(QStringLiteral("ITEM_ID")), lot.text(QStringLiteral("CODE")), quantity,
                       quantity, days.at(-3, 9)});
            // The delivery is dated one day after the order and points to it through
            // SOURCE_HEADER_ID. doc already stands one past the last receipt.
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, INV_DOC_CODE, Transaction_type, OPERATE_TYPE, "
                                     "OPERATE_DOC_NAME, CUR_STATE, nextDocCreateed, SOURCE_HEADER_ID, DOC_CREATED_DATE, "
                                     "CREATION_DATE, CREATED_BY) VALUES (?, 'PCR-SO1', 'O', 'SO', ?, '5', 'Y', ?, ?, ?, 1)"),
                      {doc, QStringLiteral("销售出库"), order, days.at(-2, 15), days.at(-2, 15)});
            // Links the delivery both to the sales line and, through intransLineID, to the lot's
            // own receipt line. The unit costs add up to 62 + 9 + 4 + 2.5 + 1.5 = 79, which
            // against the net price of 100 leaves a margin of 21 per piece.
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, "
                                     "Trans_QUANTITY, SOURCE_LINE_ID, intransLineID, Price_Of_Unit_INV_Notax, ManPrice_Unit, "
                                     "MakePrice_Unit, Depreciation_Unit, transport_Unit, CREATION_DATE) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, 62, 9, 4, 2.5, 1.5, ?)"),
                      {line++, doc, lot.integer(QStringLiteral("ITEM_ID")), lot.text(QStringLiteral("CODE")), quantity,
                       orderLine, lot.integer(QStringLiteral("id")), days.at(-2, 15)});
            ++doc;
        }
        // Lists the five tables this step inserts into, each with its key column. A further table
        // filled here needs an entry too, because the keys above are only counted in code.
        const std::pair<const char*, const char*> keys[] = {{"BOM_PDT_items_Technics", "id"},
                                                            {"OM_So_Headers", "ID"},
                                                            {"OM_So_Lines", "id"},
                                                            {"inv_material_transactions_main", "ID"},
                                                            {"inv_material_transactions_Detail", "id"}};
        // Called after the last insert, when the highest ids are final, and before the commit, so
        // that what it writes through conn is kept together with the rows.
        ReserveDemoKeys(conn, keys);
        tx.commit();
    }
    // Last year's standard costs, as finance computes them after the year's allocations.
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    // Gives the module the connection and 17:00 on the demo day. It has to come before the runs,
    // which are built on dm.Data_01() and take the year from dm.Today().
    AttachDemoModule(dm, conn, days.at(0, 17));
    finance::StandardCostRun run(dm, dm.Data_01());
    // The flag passed in tells the run whether the year already has standard-cost rows; the year
    // comes from the window that belongs to the module's today.
    run.Run(run.HasRowsOf(finance::StandardCostRun::WindowsOf(dm.Today()).year));
    // And this quarter's planned costs, labour and overheads included, quoted a fifth above
    // them: the item prices the planned-cost window shows after a run.
    finance::PlannedCostRun::Options planned;
    planned.method = finance::PlannedCostRun::Method::Full;
    // Handed over as text. A factor of 1.2 turns a planned cost of 50 into a quotation of 60.
    planned.quotationFactor = QStringLiteral("1.2");
    // The run reports failure through its result, so it is turned into an exception here to reach
    // the caller. The rows above are committed by then and stay.
    if (const finance::PlannedCostRun::Result r = finance::PlannedCostRun(dm, dm.Data_01()).Run(planned); !r.ok())
        throw std::runtime_error(r.message.toStdString());
}

} // namespace tarn
