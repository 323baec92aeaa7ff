/*
 * Gives one product of the demo company an older BOM version and then enables the filed products
 * through TPdtBomCommands. The first half works in plain SQL within one transaction: it copies the
 * current head and its components under new keys and makes the item point to the copy. The second
 * half starts after that commit and runs EnableSubtree on each dated product except the copy. Both
 * halves tell the two versions apart by ID alone, the current one having the lowest and the copy
 * the highest.
 */
#include "DemoPdtVersions.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "basedata/boms/TPdtBomCommands.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QVector>

namespace tarn {

void AddDemoPdtVersions(db::Connection& conn)
{
    const DemoDays days(conn);
    // A replaced node is the trace of an earlier run, so the test comes before anything is
    // written.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT WHERE REPLACE_BOM_ID > 0")).toInt() > 0)
        return;
    // MIN over no rows gives NULL and so 0, which ends the step where the product does not exist.
    const int current = conn.scalar(QStringLiteral("SELECT MIN(ID) FROM BOM_BILL_OF_MATERIALS_PDT "
                                                   "WHERE Ptype = 0 AND INV_ITEM_CODE = '20210002'"))
                            .toInt();
    if (current <= 0)
        return;
    {
        // The older version: the same components, active since March until the current one replaces it.
        db::Transaction tx(conn);
        const int components = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT "
                                                          "WHERE Ptype = 1 AND PARENT = ?"),
                                           {current})
                                   .toInt();
        const QString table = QStringLiteral("BOM_BILL_OF_MATERIALS_PDT");
        // One key for the head and one for each component. With 3 components and first = 500 the
        // head takes 500 and the components 501 to 503.
        const int first = ReserveKeyBlock(conn, table, QStringLiteral("ID"), components + 1);
        if (first <= 0)
            throw db::DbError(QStringLiteral("no keys for the demo's older product version"));
        const QDateTime started(days.date(-76), QTime(9, 0));
        conn.exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                 "COMPONENT_QUANTITY, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, START_USE_DATE, "
                                 "START_USE_BY, SPECIFICATION, CREATION_DATE, CREATED_BY) "
                                 "SELECT ?, PARENT, 0, NAME, INV_ITEM_ID, INV_ITEM_CODE, COMPONENT_QUANTITY, PRODUCT_QTY, "
                                 "COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, ?, 1, ?, ?, 1 "
                                 "FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = ?"),
                  {first, started, QStringLiteral("旧版本"), started, current});
        // ROW_NUMBER starts at 1, so the components follow directly after the head's key and hang
        // under it through PARENT. Only direct components of the current head are copied.
        conn.exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                 "COMPONENT_QUANTITY, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, CREATION_DATE, CREATED_BY) "
                                 "SELECT ? + ROW_NUMBER() OVER (ORDER BY ID), ?, 1, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                 "COMPONENT_QUANTITY, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, ?, 1 "
                                 "FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 1 AND PARENT = ?"),
                  {first, first, started, current});
        // Until the enabling below, the item refers to the older version, which makes that version
        // the one to be replaced.
        conn.exec(QStringLiteral("UPDATE inv_items SET BOM_ID = ? WHERE CODE = '20210002'"), {first});
        tx.commit();
    }

    DemoYesOperator op;
    TdmUpdata dm(op, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-6, 10));
    // The IDs are gathered first and the query is closed with its block, so EnableSubtree does not
    // change the table while it is being read.
    QVector<int> products;
    {
        // The copy carries a start date too, so the date condition alone would let it through;
        // MAX(ID) takes it out of the list.
        db::Query q = dm.Data_01().query(QStringLiteral("SELECT ID FROM BOM_BILL_OF_MATERIALS_PDT WHERE Ptype = 0 "
                                                        "AND START_USE_DATE IS NOT NULL AND ID <> ? ORDER BY ID"),
                                         {conn.scalar(QStringLiteral("SELECT MAX(ID) FROM BOM_BILL_OF_MATERIALS_PDT "
                                                                     "WHERE Ptype = 0 AND INV_ITEM_CODE = '20210002'"))});
        while (q.next())
            products << q.integer(QStringLiteral("ID"));
    }
    basedata::TPdtBomCommands commands(dm);
    for (int product : products)
        commands.EnableSubtree(product);
}

} // namespace tarn
