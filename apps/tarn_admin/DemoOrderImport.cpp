#include "DemoOrderImport.h"
#include "DemoModule.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "sales/orderimport/TSoOrderImport.h"
#include <QDir>

namespace tarn {

QList<QStringList> DemoOrderImportRows(db::Connection& conn, const QString& orderPrefix)
{
    for (const char* customer : {"C001", "C002"})
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail WHERE CODE = ?"), {U(customer)}).toInt() == 0)
            return {};
    QStringList codes, names;
    for (int id : {1, 2}) {
        db::Query q = conn.query(QStringLiteral("SELECT CODE, NAME FROM inv_items WHERE ID = ? AND SELL_ITEM_FLAG = 'Y'"), {id});
        if (!q.next())
            return {};
        codes << q.value(0).toString();
        names << q.value(1).toString();
    }
    const QString first = orderPrefix + QStringLiteral("-01"), second = orderPrefix + QStringLiteral("-02");
    // A to N: customer, customer order, order date, salesman, plan number, item, its name,
    // quantity, price without and with tax, delivery date, customer item code and name, remark.
    return {
        {U("C001"), first, U("2024-05-15"), U("zhangsan"), U("JH-2406"), codes.at(0), names.at(0), U("24"), U("4150"),
         U("4689.5"), U("2024-06-20"), U("JN-A01"), U("主减速机"), U("木箱包装")},
        {U("C001"), first, U("2024-05-15"), U("zhangsan"), U("JH-2406"), codes.at(1), names.at(1), U("60"), U("120"),
         U("135.6"), U("2024/06/27"), QString(), QString(), QString()},
        {U("C002"), second, U("2024-05-14"), QString(), QString(), codes.at(0), names.at(0), U("10"), U("4300"), U("4300"),
         U("2024-07-05"), QString(), QString(), U("Sea freight")},
    };
}

void AddDemoOrderImport(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE PURCHASE_ORDER_CODE LIKE 'DEMO-IMP-%'")).toInt() > 0)
        return;
    const QList<QStringList> rows = DemoOrderImportRows(conn, QStringLiteral("DEMO-IMP-0515"));
    if (rows.isEmpty())
        return;
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, QDateTime(QDate(2024, 5, 15), QTime(14, 0)));
    dm.LoadSysParams();
    dm.GlobalParams().SetUserName(QStringLiteral("zhangsan"));
    dm.GlobalParams().SetLoginLogID(1);
    const sales::TSoImportPlan plan = sales::TSoOrderImport::Plan(dm, sales::TSoOrderImport::RowsOf(rows), true);
    sales::TSoImportResult result;
    sales::TSoOrderImport::Write(dm, dm.Data_01(), plan, result);
}

} // namespace tarn
