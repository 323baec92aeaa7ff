/*
 * Sets costing rates first, then books overhead amounts against them for one month, allocates
 * these and rolls the month's costs up. Each stage builds on rows written by the one before, so
 * the order of the calls matters. Work orders, subcontracts and purchases each get an amount only
 * if their base for the month is above zero. A refused amount or a failed run ends the step with
 * an exception carrying the message.
 */
#include "DemoCosts.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "finance/costs/CostAllocation.h"
#include "finance/costs/CostRates.h"
#include "finance/costs/CostRollUp.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

void AddDemoCosts(db::Connection& conn)
{
    // The rate updates below overwrite whole sets of rows, so this check must stay ahead of them:
    // a later run would otherwise reset rates edited since.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CostShareList")).toInt() > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 17));
    dm.LoadSysParams();
    dm.GlobalParams().SetUserName(dm.Data_01().scalar(QStringLiteral("SELECT NAME FROM Detail WHERE ID = 3")).toString());
    dm.GlobalParams().SetUserID(3);
    db::Connection& c = dm.Data_01();

    // The template: labour and electricity per thousand of money, transport fixed per line,
    // repairs per thousand pieces.
    c.exec(QStringLiteral("UPDATE Vendor_Cost SET ManPrice_SE = 12, ManPrice_Type = 'M', Depreciation_SE = 3, "
                          "Depreciation_Type = 'M', Repairs_SE = 8, Repairs_Type = 'Q', lightWater_SE = 2.5, "
                          "lightWater_Type = 'M', transport_SE = 40, transport_Type = 'F' WHERE Venid = 0"));
    finance::CostRates rates(dm);
    QList<int> vendors;
    db::Query v = c.query(QStringLiteral("SELECT ID FROM VENDOR_Detail ORDER BY CODE LIMIT 3"));
    while (v.next())
        vendors << v.value(0).toInt();
    // The template row (Venid 0) must already hold its new rates here, as these copies are taken
    // from it. The dearer transport follows the loop because an UPDATE reaches only rows that
    // exist.
    for (int id : vendors)
        rates.CopyTemplate(id);
    if (!vendors.isEmpty()) // the first vendor pays more transport
        c.exec(QStringLiteral("UPDATE Vendor_Cost SET transport_SE = 65 WHERE Venid = ?"), {vendors.first()});

    // Processes: labour per hour, overheads per hour, depreciation per piece on every other one.
    c.exec(QStringLiteral("UPDATE WIP_EQUIPMENT_Technics SET ManPrice_SE = 25 + 5 * (id % 4), ManPrice_Type = 'T', "
                          "MakePrice_SE = 9, TechPrice_Type = 'T', Depreciation_SE = 0.4, "
                          "Depreciation_Type = CASE WHEN id % 2 = 0 THEN 'Q' ELSE 'T' END, lightWater_SE = 3, "
                          "lightWater_Type = 'T'"));

    // One amount per target over the month of the demo day, where that target has money.
    finance::CostAllocation alloc(dm);
    const QDateTime begin = finance::CostAllocation::MonthStart(days.day());
    const QDateTime end = finance::CostAllocation::MonthEnd(days.day());
    // One set of bases serves both the skipping of empty targets and the check of each row, so
    // both judge by the same figures.
    const finance::CostAllocation::Bases bases = alloc.AllBases(begin, end);
    struct Amount {
        const char* type;
        const char* money;
        bool wip, sc, po;
        double base;
    };
    // Exactly one flag is set per row, and the percentages follow from it: the 12000 row goes 100
    // to work orders, 0 to subcontracts and 0 to purchases.
    const Amount amounts[] = {{"1", "12000", true, false, false, bases.workOrders},
                              {"8", "3600", false, true, false, bases.subcontract},
                              {"5", "2400", false, false, true, bases.purchase}};
    for (const Amount& a : amounts) {
        if (a.base <= 0)
            continue;
        finance::CostAllocation::NewRow row;
        row.money = QString::fromLatin1(a.money);
        row.shareType = QString::fromLatin1(a.type);
        row.begin = begin;
        row.end = end;
        row.wip = a.wip, row.sc = a.sc, row.po = a.po;
        row.wipPercent = a.wip ? QStringLiteral("100") : QStringLiteral("0");
        row.scPercent = a.sc ? QStringLiteral("100") : QStringLiteral("0");
        row.poPercent = a.po ? QStringLiteral("100") : QStringLiteral("0");
        if (const QString refusal = finance::CostAllocation::Check(row, bases); !refusal.isEmpty())
            throw std::runtime_error(refusal.toStdString());
        alloc.Store(row);
    }
    // Runs once after the loop, so that all stored amounts are allocated together before the
    // roll-up reads the month.
    if (const auto run = alloc.AllocateAll(); !run.error.isEmpty())
        throw std::runtime_error(run.error.toStdString());
    if (const auto rollUp = finance::CostRollUp(dm, c).Run(); !rollUp.ok())
        throw std::runtime_error(rollUp.error.toStdString());
}

} // namespace tarn
