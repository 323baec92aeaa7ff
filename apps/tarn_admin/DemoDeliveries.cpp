#include "DemoDeliveries.h"
#include "DemoDay.h"
#include "DemoAnswers.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include <QDir>
#include <vector>

namespace tarn {

void AddDemoDeliveries(db::Connection& conn)
{
    const DemoDays days(conn);
    const QString receipt = QStringLiteral("RK%1%2").arg(days.digits(-4), QStringLiteral("001"));
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE INV_DOC_CODE = ?"),
                    {receipt})
            .toInt() > 0)
        return;
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-4, 9));
    SignInDemoStoreman(dm);
    db::Connection& c = dm.Data_01();

    // What the released orders still wait for, per item, with a margin for the next orders.
    struct Need {
        int item;
        double open;
    };
    std::vector<Need> needs;
    {
        db::Query q = c.query(QStringLiteral(
            "SELECT l.INV_ITEM_ID, SUM(l.ORDER_QUANTITY - COALESCE(l.CANCELLED_QUANTITY, 0) - COALESCE(l.SHIPPED_QUANTITY, 0)) "
            "FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
            "WHERE h.ORDER_TYPE = 1 AND h.CURRENT_STATE = '5' AND "
            "l.ORDER_QUANTITY - COALESCE(l.CANCELLED_QUANTITY, 0) - COALESCE(l.SHIPPED_QUANTITY, 0) > 0 "
            "GROUP BY l.INV_ITEM_ID ORDER BY l.INV_ITEM_ID"));
        while (q.next())
            needs.push_back({q.value(0).toInt(), q.value(1).toDouble()});
    }
    if (needs.empty())
        return;
    // Empty locations of the finished-goods warehouse (class prefix 2), else of any.
    QStringList free;
    {
        db::Query q = c.query(QStringLiteral(
            "SELECT l.CODE FROM inv_warehouse_LOCATION l WHERE COALESCE(l.ITEM_ID, 0) = 0 AND "
            "COALESCE(l.current_Number, 0) = 0 ORDER BY CASE WHEN l.CODE LIKE '2%' THEN 0 ELSE 1 END, l.CODE"));
        while (q.next() && free.size() < int(needs.size()))
            free << q.value(0).toString().trimmed();
    }
    if (free.size() < int(needs.size()))
        return;

    {
        db::Transaction tx(c);
        const int doc = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
        c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, "
                              "INV_DOC_CODE, CUR_STATE, VENDOR_CODE, vendor_name, CREATION_DATE, CREATED_BY) "
                              "VALUES (?, 'I', 'WIP', '完工入库', ?, '5', '104', '装配车间', ?, 4)"),
               {doc, receipt, days.stamp(-5, 16)});
        for (size_t i = 0; i < needs.size(); ++i) {
            const Need& n = needs[i];
            const double quantity = n.open + 10;
            const int line = dm.GetNextID(QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("ID"));
            c.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                  "SPECIFICATION, UNIT_OF_ISSUE, Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, intransLineID, "
                                  "WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, WAREHOUSE_AREA_LOCATION_CODE, ItemClass, opState, "
                                  "Has_Change_Other, locLotCode, Price_Of_Unit_INV_Notax, CREATION_DATE, CREATED_BY) "
                                  "SELECT ?, ?, i.ID, i.CODE, i.NAME, i.SPECIFICATION, i.UNIT_OF_ISSUE, ?, ?, ?, 0, w.CODE, "
                                  "a.CODE, l.CODE, '1', 'Y', 'Y', ?, COALESCE(i.INV_PRICE, 0), ?, 4 "
                                  "FROM inv_items i, inv_warehouse_LOCATION l LEFT JOIN inv_warehouse_AREA a ON a.ID = l.AREA_ID "
                                  "LEFT JOIN inv_warehouse w ON w.ID = l.WH_ID WHERE i.ID = ? AND l.CODE = ?"),
                   {line, doc, quantity, quantity, quantity, QStringLiteral("L%1-%2").arg(days.digits(-5)).arg(n.item),
                    days.stamp(-5, 16), n.item, free.at(int(i))});
            const QString unit =
                c.scalar(QStringLiteral("SELECT UNIT_OF_ISSUE FROM inv_items WHERE ID = ?"), {n.item}).toString();
            if (dm.PutItemOnLocation(free.at(int(i)), n.item, QStringLiteral("1"), unit, quantity) != 0)
                throw db::DbError(QStringLiteral("the demo stock could not be put on %1").arg(free.at(int(i))));
        }
        tx.commit();
    }

    // The warehouse delivers one released order in full.
    DeliverDemoOrder(dm, c, DemoReleaseCode(days, 4));
}

bool DeliverDemoOrder(TdmUpdata& dm, db::Connection& c, const QString& orderCode)
{
    const QVariant order =
        c.scalar(QStringLiteral("SELECT ID FROM OM_So_Headers WHERE ORDER_CODE = ? AND CURRENT_STATE = '5'"), {orderCode});
    if (!order.isValid() || order.isNull())
        return false;
    DemoYesAnswers answers;
    sales::TSoDeliveryDocs docs(dm, c, answers);
    return docs.Generate(order) == sales::TSoDeliveryDocs::Generated::Done
        && docs.Submit() == sales::TSoDeliveryDocs::Submitted::Done;
}

} // namespace tarn
