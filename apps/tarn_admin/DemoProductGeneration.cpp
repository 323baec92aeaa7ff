// The demo products' product BOMs and a sales-order line's sub-item tree: see the header.
#include "DemoDay.h"
#include "DemoProductGeneration.h"
#include "DemoModule.h"
#include "basedata/boms/TBomCheck.h"
#include "basedata/boms/TBomGenerate.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <cstdio>
#include <vector>

namespace tarn {

namespace {

// One characteristic "外观" per inspected operation of a demo node that has none, for the node's item.
void AddMissingCharacteristics(db::Connection& conn)
{
    // The count and the insert share this tail so that both select the same operations. Were they
    // to differ, the block of keys reserved from the count would not fit the rows inserted.
    const QString missing = QStringLiteral(
        "FROM inv_items_Technics t JOIN BOM_BILL_OF_MATERIALS b ON b.ID = t.Inv_item_id "
        "WHERE (t.CHECKTECH_FIRST = 'Y' OR t.NdTechCheck = 'Y') AND NOT EXISTS (SELECT 1 FROM inv_items_special_Tech s "
        "WHERE s.Technics_ID = t.ID AND s.Inv_item_id = b.INV_ITEM_ID)");
    const int n = conn.scalar(QStringLiteral("SELECT COUNT(*) ") + missing).toInt();
    if (n == 0)
        return;
    const int first = ReserveKeyBlock(conn, QStringLiteral("inv_items_special_Tech"), QStringLiteral("id"), n);
    // A key of zero or less means that no block was obtained; going on would number the rows from
    // an invalid start.
    if (first <= 0)
        throw db::DbError(QStringLiteral("no keys for the demo characteristics"));
    // ROW_NUMBER starts at 1, so the minus one makes the first row take the first key of the
    // block: with first 501 and three operations the keys are 501, 502 and 503. The only parameter
    // is that first key, since the shared tail binds none.
    conn.exec(QStringLiteral("INSERT INTO inv_items_special_Tech (id, Inv_item_id, Technics_ID, SAMPLE_TYPE, Tech_code, "
                             "Tech_name, special_CODE, special_NAME, CHECK_LEVEL, ck_Num, AskChkNum, ChkBaseNum, CREATED_BY) "
                             "SELECT ? + ROW_NUMBER() OVER (ORDER BY t.ID) - 1, b.INV_ITEM_ID, t.ID, '抽检', t.CODE, "
                             "t.NAME, 'WG', '外观', 'II', 1, 5, 100, 1 ")
                  + missing,
              {first});
}

} // namespace

void AddDemoProductGeneration(db::Connection& conn)
{
    const DemoDays days(conn);
    DemoYesOperator op; // yes to the generation's questions: a made leaf is a reused standard part
    TdmUpdata dm(op, QDir::tempPath());
    // The module must be attached to the connection before Data_01 and the generation classes
    // below use it.
    AttachDemoModule(dm, conn, days.at(-7, 10));
    TGlobalParams& gp = dm.GlobalParams();
    // The generation runs through the same module as the application's windows, so the edit and
    // add rights are switched on for this instance before any of it is called.
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    gp.SetSys711901(2);
    db::Connection& c = dm.Data_01();

    // The products, those whose item other structures reuse first.
    std::vector<int> products;
    // Only made or subcontracted items without a product BOM qualify. The CASE gives 0 to an item
    // that also appears below some other node and 1 to the rest, so reused ones come first and
    // equal ones follow by node key.
    db::Query q = c.query(QStringLiteral("SELECT b.ID FROM BOM_BILL_OF_MATERIALS b JOIN inv_items i ON i.id = b.INV_ITEM_ID "
                                         "WHERE b.PARENT = 0 AND COALESCE(i.BOM_ID, 0) = 0 "
                                         "AND i.ITEM_SOURCE_TYPE IN ('WIP', 'SC') ORDER BY CASE WHEN EXISTS (SELECT 1 FROM "
                                         "BOM_BILL_OF_MATERIALS u WHERE u.PARENT <> 0 AND u.INV_ITEM_ID = b.INV_ITEM_ID) "
                                         "THEN 0 ELSE 1 END, b.ID"));
    while (q.next())
        products.push_back(q.integer(QStringLiteral("ID")));
    // With no product left to generate the function ends here, before the sales order as well, so
    // a repeated run leaves the orders alone.
    if (products.empty())
        return;
    AddMissingCharacteristics(c);
    basedata::TBomCheck check(dm);
    basedata::TBomGenerate generate(dm, check);
    // Asks the database each time instead of relying on the list, which was read before any
    // generation and goes out of date as items get their BOM_ID. A node without an item row counts
    // as having none.
    const auto hasProductBom = [&c](int node) {
        return c.scalar(QStringLiteral("SELECT COALESCE(i.BOM_ID, 0) FROM BOM_BILL_OF_MATERIALS b JOIN inv_items i "
                                       "ON i.id = b.INV_ITEM_ID WHERE b.ID = ?"),
                        {node})
                   .toInt()
            > 0;
    };
    // Called twice over the same list. With true it takes only products that also occur inside
    // other structures; with false it takes whatever still has no product BOM. If A is reused and
    // B is not, the first pass handles A and the second skips it through hasProductBom and handles
    // B.
    const auto generateProducts = [&](bool reusedOnly) {
        for (int node : products) {
            const bool reused = c.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS u JOIN "
                                                        "BOM_BILL_OF_MATERIALS b ON b.INV_ITEM_ID = u.INV_ITEM_ID "
                                                        "WHERE b.ID = ? AND u.PARENT <> 0"),
                                         {node})
                                    .toInt()
                > 0;
            if ((reusedOnly && !reused) || hasProductBom(node))
                continue;
            // A failure is only reported, so one bad structure does not stop the others. A reused
            // product that failed in the first pass is tried once more in the second.
            if (!generate.BOM1Click(node))
                std::fprintf(stderr, "demo: engineering node %d gave no product BOM\n", node);
        }
    };
    // Must run before the remaining products, whose structures contain these items, and before the
    // query below, which then no longer finds those that have got a BOM_ID.
    generateProducts(true);
    // Made parts that the structures reuse without components and that are no product of their
    // own get a product BOM of their operations, so that the products are ready.
    std::vector<std::pair<int, int>> reused; // (item, node)
    // Grouping by item leaves one node for an item used in several places, the one with the lowest
    // key. NOT EXISTS keeps out nodes that have children of their own.
    db::Query r = c.query(QStringLiteral("SELECT MIN(b.ID) AS node, b.INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS b "
                                         "JOIN inv_items i ON i.id = b.INV_ITEM_ID WHERE b.PARENT <> 0 "
                                         "AND i.ITEM_SOURCE_TYPE IN ('WIP', 'SC') AND COALESCE(i.BOM_ID, 0) = 0 "
                                         "AND NOT EXISTS (SELECT 1 FROM BOM_BILL_OF_MATERIALS k WHERE k.PARENT = b.ID) "
                                         "GROUP BY b.INV_ITEM_ID ORDER BY b.INV_ITEM_ID"));
    while (r.next())
        reused.push_back({r.integer(QStringLiteral("INV_ITEM_ID")), r.integer(QStringLiteral("node"))});
    for (const auto& [item, node] : reused)
        if (!generate.CopyToProductBom(item, node))
            std::fprintf(stderr, "demo: the reused part of node %d gave no product BOM\n", node);
    // By now the reused products and parts have been dealt with, so the products built from them
    // come last.
    generateProducts(false);

    // A sales order of the product with the most components, its line's sub-item tree.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines_SubItemAll")).toInt() > 0)
        return;
    // Counts only the direct components of each product BOM, not those further down. Between two
    // products with the same count the lower code wins, so the choice does not depend on the order
    // in which rows are read.
    db::Query p = c.query(QStringLiteral("SELECT i.id, i.code FROM inv_items i WHERE i.BOM_ID > 0 ORDER BY (SELECT COUNT(*) "
                                         "FROM BOM_BILL_OF_MATERIALS_PDT b WHERE b.PARENT = i.BOM_ID AND b.Ptype = 1) DESC, "
                                         "i.code LIMIT 1"));
    if (!p.next())
        return;
    const int item = p.integer(QStringLiteral("id"));
    const QString code = p.text(QStringLiteral("code"));
    constexpr double Quantity = 20;
    // Covers the order header, its line and the sub-item tree together; the product BOMs above are
    // generated outside this transaction.
    db::Transaction tx(c);
    const int header = dm.GetNextID(QStringLiteral("OM_So_Headers"), QStringLiteral("ID"));
    const int line = dm.GetNextID(QStringLiteral("OM_So_Lines"), QStringLiteral("id"));
    if (header <= 0 || line <= 0)
        throw db::DbError(QStringLiteral("no keys for the demo sales order"));
    // The order day also supplies the year and month of the order code: a day in March 2030 gives
    // SO3003-0001.
    const QDateTime ordered(days.date(-7), QTime(10, 0));
    // The first customer's, by its name, taken by the sales clerk.
    c.exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, CUSTOMER_ID, CUSTOMER_CODE, CUSTOMER_NAME, SalesAgentName, "
                          "ORDER_TYPE, CURRENT_STATE, DATE_ORDERED, CREATION_DATE, CREATED_BY) SELECT ?, ?, id, CODE, name, "
                          "'zhangsan', 1, '5', ?, ?, 1 FROM CONSUMER_Detail WHERE CODE = (SELECT MIN(CODE) FROM CONSUMER_Detail)"),
           {header, QStringLiteral("SO%1-0001").arg(ordered.date().toString(QStringLiteral("yyMM"))), ordered, ordered});
    // The item key is bound twice, once for the line and once to look up its name. The quantity is
    // bound twice too, as ordered and as TellSendQty, and the line is requested 30 days after the
    // order day.
    c.exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, CUR_STATE, "
                          "ORDER_QUANTITY, TellSendQty, REQUESTED_DATE_CUR, CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, ?, "
                          "(SELECT NAME FROM inv_items WHERE ID = ?), '5', ?, ?, ?, ?, 1)"),
           {line, header, item, code, item, Quantity, Quantity, ordered.addDays(30), ordered});
    // Comes after the insert because the tree belongs to the line with this key. A failure throws
    // before the commit is reached, so an order without its tree is not committed.
    if (!dm.EnsureSoSubItems(line, item, Quantity))
        throw db::DbError(QStringLiteral("the demo sales-order line got no sub-item tree"));
    tx.commit();
}

} // namespace tarn
