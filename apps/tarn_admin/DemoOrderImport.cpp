/*
 * Builds the cell texts of a small customer order sheet and runs them through the sales import, so
 * the demo's imported orders come from the import code rather than from SQL written here. The row
 * builder stands alone and takes the customer order prefix from its caller; the import call adds a
 * dated prefix, sets up a data module and hands the rows to the import's Plan and then Write.
 */
#include "DemoOrderImport.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "sales/orderimport/TSoOrderImport.h"
#include <QDir>

namespace tarn {

// It is all or nothing: one missing customer or item gives an empty list, which the caller must
// test. The prices of the first order agree at 13 percent tax, 4150 * 1.13 = 4689.5, while the
// second order has 4300 in both columns.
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
    const DemoDays days(conn);
    // The format can be chosen so that the sheet carries two spellings of a date: one delivery
    // date is written with slashes, the others with dashes.
    const auto date = [&days](int offset, const char* format = "yyyy-MM-dd") {
        return days.date(offset).toString(QString::fromLatin1(format));
    };
    const QString plan = QStringLiteral("JH-%1").arg(days.monthStart(1).toString(QStringLiteral("yyMM")));
    // A to N: customer, customer order, order date, salesman, plan number, item, its name,
    // quantity, price without and with tax, delivery date, customer item code and name, remark.
    return {
        {U("C001"), first, date(-1), U("zhangsan"), plan, codes.at(0), names.at(0), U("24"), U("4150"),
         U("4689.5"), date(35), U("JN-A01"), U("主减速机"), U("木箱包装")},
        {U("C001"), first, date(-1), U("zhangsan"), plan, codes.at(1), names.at(1), U("60"), U("120"),
         U("135.6"), date(42, "yyyy/MM/dd"), QString(), QString(), QString()},
        {U("C002"), second, date(-2), QString(), QString(), codes.at(0), names.at(0), U("10"), U("4300"), U("4300"),
         date(50), QString(), QString(), U("Sea freight")},
    };
}

void AddDemoOrderImport(db::Connection& conn)
{
    const DemoDays days(conn);
    // The check goes by the customer order number, since that is the value these rows bring with
    // them.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE PURCHASE_ORDER_CODE LIKE 'DEMO-IMP-%'")).toInt() > 0)
        return;
    const QList<QStringList> rows = DemoOrderImportRows(conn, QStringLiteral("DEMO-IMP-%1").arg(days.digits(-1, QStringLiteral("MMdd"))));
    if (rows.isEmpty())
        return;
    // Declared before dm, which is built on it, and so destroyed after it.
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-1, 14));
    dm.LoadSysParams();
    dm.GlobalParams().SetUserName(QStringLiteral("zhangsan"));
    dm.GlobalParams().SetLoginLogID(1);
    // Plan works on the rows first; Write then takes the finished plan and fills result.
    const sales::TSoImportPlan plan = sales::TSoOrderImport::Plan(dm, sales::TSoOrderImport::RowsOf(rows), true);
    sales::TSoImportResult result;
    sales::TSoOrderImport::Write(dm, dm.Data_01(), plan, result);
}

} // namespace tarn
