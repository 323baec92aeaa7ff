#include "DemoDeliveryFollowUp.h"
#include "DemoDay.h"
#include "DemoDeliveries.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "sales/confirm/TOutDocConfirm.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <algorithm>
#include <vector>

namespace tarn {

namespace {

// The submitted sales stock-out of an order (null when none).
QVariant StockOutOf(db::Connection& c, const QString& orderCode)
{
    return c.scalar(QStringLiteral("SELECT MIN(m.ID) FROM inv_material_transactions_main m JOIN OM_So_Headers o ON "
                                   "o.ID = m.SOURCE_HEADER_ID WHERE o.ORDER_CODE = ? AND m.Transaction_type = 'O' AND "
                                   "m.OPERATE_TYPE = 'SO' AND m.CUR_STATE = '3'"),
                    {orderCode});
}

// Delivers a released order's arranged quantities; its submitted stock-out.
QVariant Deliver(TdmUpdata& dm, db::Connection& c, const QString& orderCode)
{
    return DeliverDemoOrder(dm, c, orderCode) ? StockOutOf(c, orderCode) : QVariant();
}

// One code per delivered unit (at most five a line), numbered per order line.
void AddDemoBarcodes(db::Connection& c, const QVariant& stockOut, const QString& prefix)
{
    if (!c.tableExists(QStringLiteral("OM_So_Lines_BarCode")))
        return;
    struct DeliveredLine {
        QVariant line;
        QVariant orderLine;
        int units;
    };
    std::vector<DeliveredLine> lines;
    {
        db::Query q = c.query(QStringLiteral("SELECT ID, SOURCE_LINE_ID, Trans_QUANTITY FROM inv_material_transactions_Detail "
                                             "WHERE doc_ID = ? ORDER BY ID"),
                              {stockOut});
        while (q.next())
            lines.push_back({q.value(0), q.value(1), std::min(5, int(q.value(2).toDouble()))});
    }
    for (const DeliveredLine& d : lines) {
        int next = c.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM OM_So_Lines_BarCode WHERE SoLId = ?"),
                            {d.orderLine})
                       .toInt();
        for (int unit = 1; unit <= d.units; ++unit) {
            const QString code = prefix + QStringLiteral("%1").arg(d.line.toInt(), 6, 10, QLatin1Char('0'))
                + QStringLiteral("%1").arg(unit, 3, 10, QLatin1Char('0'));
            ++next;
            c.exec(QStringLiteral("INSERT INTO OM_So_Lines_BarCode (SoLId, id, TransLId, BarCode) VALUES (?, ?, ?, ?)"),
                   QVariantList{d.orderLine, next, d.line, code});
        }
    }
}

// Sales releases the fifth released order again (a partly delivered order goes back to sales
// with 201005), arranging `quantity` of each open line for the warehouse (0: all of it).
void ArrangeAgain(db::Connection& c, const QString& order, int quantity)
{
    db::Transaction tx(c);
    const QString open = QStringLiteral("(ORDER_QUANTITY - COALESCE(CANCELLED_QUANTITY, 0) - COALESCE(SHIPPED_QUANTITY, 0))");
    c.exec(QStringLiteral("UPDATE OM_So_Lines SET TellSendQty = CASE WHEN ? > 0 AND ? < %1 THEN ? ELSE %1 END "
                          "WHERE HEADER_ID IN (SELECT ID FROM OM_So_Headers WHERE ORDER_CODE = ?)")
               .arg(open),
           {quantity, quantity, quantity, order});
    c.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '5' WHERE ORDER_CODE = ? AND CURRENT_STATE = '4'"),
           {order});
    tx.commit();
}

// Prints the customer's note of a submitted stock-out: its code, '32', and the codes of its units.
bool PrintNote(TdmUpdata& dm, db::Connection& c, const QVariant& stockOut, const QString& barcodePrefix)
{
    db::Transaction tx(c);
    if (c.exec(QStringLiteral("UPDATE inv_material_transactions_main SET PlanPrtCode_cst = ?, CUR_STATE = '32' "
                              "WHERE ID = ? AND CUR_STATE = '3'"),
               {dm.NextDocCode(3010), stockOut})
        != 1)
        return false;
    AddDemoBarcodes(c, stockOut, barcodePrefix);
    tx.commit();
    return true;
}

} // namespace

void AddDemoDeliveryFollowUp(db::Connection& conn)
{
    const DemoDays days(conn);
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE PlanPrtCode_cst IS NOT NULL"))
            .toInt() > 0)
        return;
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-4, 14));
    SignInDemoStoreman(dm);
    db::Connection& c = dm.Data_01();
    if (StockOutOf(c, DemoReleaseCode(days, 4)).isNull())
        return;

    // The fifth order goes out in parts, each with its codes and its customer's note printed: the
    // first six are confirmed by sales (to finance), the next five wait for the confirmation,
    // and the rest stays released for the delivery window.
    const QString fifth = DemoReleaseCode(days, 5);
    ArrangeAgain(c, fifth, 6);
    const QVariant confirmed = Deliver(dm, c, fifth);
    if (confirmed.isNull() || !PrintNote(dm, c, confirmed, QStringLiteral("69011")))
        return;
    {
        // The freight number the sales clerk types before confirming.
        c.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET SHIP_CODE_ACT = ? WHERE doc_ID = ? "
                              "AND (SHIP_CODE_ACT IS NULL OR SHIP_CODE_ACT = '')"),
               {QStringLiteral("SF%1%2").arg(days.digits(-4), QStringLiteral("0001")), confirmed});
        sales::TOutDocConfirm confirm(dm);
        confirm.load(confirmed);
        if (confirm.ConfirmShown(0) != sales::ConfirmRefusal::None)
            return;
    }
    ArrangeAgain(c, fifth, 5);
    const QVariant noted = Deliver(dm, c, fifth);
    if (noted.isNull() || !PrintNote(dm, c, noted, QStringLiteral("69012")))
        return;
    ArrangeAgain(c, fifth, 0);
    dm.IncMenuWorkNum(QString::fromLatin1(sales::OutDocConfirmCode));
}

} // namespace tarn
