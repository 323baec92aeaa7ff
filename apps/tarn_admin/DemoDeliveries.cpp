#include "DemoDeliveries.h"
#include "DemoDay.h"
#include "DemoAnswers.h"
#include "DemoLots.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "sales/delivery/TSoDeliveryDocs.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <cmath>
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

    // What the released orders still wait for, per line, the lines of an item together.
    struct Need {
        int line;
        int item;
        double open;
    };
    std::vector<Need> needs;
    {
        db::Query q = c.query(QStringLiteral(
            "SELECT l.id, l.INV_ITEM_ID, l.ORDER_QUANTITY - COALESCE(l.CANCELLED_QUANTITY, 0) - COALESCE(l.SHIPPED_QUANTITY, 0) "
            "FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
            "WHERE h.ORDER_TYPE = 1 AND h.CURRENT_STATE = '5' AND "
            "l.ORDER_QUANTITY - COALESCE(l.CANCELLED_QUANTITY, 0) - COALESCE(l.SHIPPED_QUANTITY, 0) > 0 "
            "ORDER BY l.INV_ITEM_ID, l.id"));
        while (q.next())
            needs.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble()});
    }
    if (needs.empty())
        return;
    QList<int> items;
    for (const Need& n : needs)
        if (!items.contains(n.item))
            items << n.item;
    // Empty locations of the finished-goods warehouse (class prefix 2), else of any: one per item.
    QStringList free;
    {
        db::Query q = c.query(QStringLiteral(
            "SELECT l.CODE FROM inv_warehouse_LOCATION l WHERE COALESCE(l.ITEM_ID, 0) = 0 AND "
            "COALESCE(l.current_Number, 0) = 0 ORDER BY CASE WHEN l.CODE LIKE '2%' THEN 0 ELSE 1 END, l.CODE"));
        while (q.next() && free.size() < items.size())
            free << q.value(0).toString().trimmed();
    }
    if (free.size() < items.size())
        return;

    {
        // The assembly shop's receipt: each line's goods a lot made for that line, and for each
        // item a margin of 10 made for stock (a lot of no order line, which an order for none,
        // a repair, may take), every lot of an item on its location.
        db::Transaction tx(c);
        const int doc = dm.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
        c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, "
                              "INV_DOC_CODE, CUR_STATE, VENDOR_CODE, vendor_name, CREATION_DATE, CREATED_BY) "
                              "VALUES (?, 'I', 'WIP', '完工入库', ?, '5', '104', '装配车间', ?, 4)"),
               {doc, receipt, days.stamp(-5, 16)});
        db::DataSet lots;
        int previous = 0;
        for (const Need& n : needs) {
            const int place = int(items.indexOf(n.item));
            AddDemoLotLine(dm, lots, {doc, n.item, free.at(place), std::ceil(n.open),
                                      QStringLiteral("L%1-%2-%3").arg(days.digits(-5)).arg(n.item).arg(n.line), n.line,
                                      days.at(-5, 16)});
            if (n.item != previous)
                AddDemoLotLine(dm, lots, {doc, n.item, free.at(place), 10,
                                          QStringLiteral("L%1-%2-0").arg(days.digits(-5)).arg(n.item), 0, days.at(-5, 16)});
            previous = n.item;
        }
        PostDemoLots(dm, lots);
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
    // Each line takes the goods made for it, as with sales-order-specific material on.
    TGlobalParams& gp = dm.GlobalParams();
    const bool byOrder = gp.GetSys201040();
    gp.SetSys201040(true);
    const bool delivered = docs.Generate(order) == sales::TSoDeliveryDocs::Generated::Done
                           && docs.Submit() == sales::TSoDeliveryDocs::Submitted::Done;
    gp.SetSys201040(byOrder);
    return delivered;
}

} // namespace tarn
