// The reference company's process master and the copies of its processes: the engineering
// and product routings of the made items, the operation lines of the work orders with a
// ticket each, the processes of the machines and a standard routing per process group.
#include "RefCompany.h"
#include "BenchDatabase.h"
#include "platform/db/Connection.h"
#include <utility>

namespace tarn::bench {

void RefCompany::Processes()
{
    if (!conn_.tableExists(QStringLiteral("BAS_Technics")))
        return;
    const int processes = RefProcesses;
    const int ops = RefOperationsPerItem;
    const int stride = size_.items / size_.madeItems;
    // Process p: code RP1001 to RP1040, 20 to 200 s for 1 or 10 pieces; every tenth outsourced.
    conn_.exec(Numbers() + QStringLiteral(
                               "INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, QUANTITY, BASE_NUM, WIP_SameNum, Man_PRICE, "
                               "MAKE_PRICE, HourPrice, VendorID, VendorCode, VendorName, MinHours, SingleMinute, taxUnitPrice, "
                               "code_OLD, name_OLD) SELECT 'RP' || (1000 + n), '工序' || n, 'SEC/PCS', 20 + n * 4, "
                               "CASE WHEN n % 3 = 0 THEN 10 ELSE 1 END, 1, 0.5 + n * 0.05, 0.2 + n * 0.02, 40 + n, "
                               "CASE WHEN n % 10 = 0 THEN n ELSE 0 END, CASE WHEN n % 10 = 0 THEN 'V' || n ELSE NULL END, "
                               "CASE WHEN n % 10 = 0 THEN '外协' || n ELSE NULL END, 2, 3, CASE WHEN n % 10 = 0 THEN 9.5 ELSE 0 END, "
                               "'RP' || (1000 + n), '工序' || n FROM s"),
               {processes});
    // Operation k of made item m (item ID m * stride) uses process ((m * 7 + k * 3) % P) + 1.
    const QString process = QStringLiteral("'RP' || (1001 + ((n - 1) / %1 * 7 + (n - 1) % %1 * 3) % %2)")
                                .arg(ops)
                                .arg(processes);
    const QString name = QStringLiteral("'工序' || (((n - 1) / %1 * 7 + (n - 1) % %1 * 3) % %2 + 1)").arg(ops).arg(processes);
    // The same operations in the engineering routing and in the product routing (one node per
    // made item) of every made item.
    const std::pair<const char*, const char*> routings[] = {{"inv_items_Technics", "ID"},
                                                            {"BOM_PDT_items_Technics", "id, BOM_PDT_ID"}};
    for (const auto& [table, keys] : routings) {
        const bool product = QLatin1String(table) == QLatin1String("BOM_PDT_items_Technics");
        conn_.exec(Numbers() + QStringLiteral("INSERT INTO %1 (%2, Inv_item_id, SN_NUM, CODE, NAME, UNIT_NAME, QUANTITY, "
                                              "needHour, taxUnitPrice) SELECT n, %3((n - 1) / %4 + 1) * %5, "
                                              "((n - 1) % %4 + 1) * 10, %6, %7, 'SEC/PCS', 30 + n % 90, n % 3, 0 FROM s")
                                   .arg(QLatin1String(table), QLatin1String(keys),
                                        product ? QStringLiteral("(n - 1) / %1 + 1, ").arg(ops) : QString())
                                   .arg(ops)
                                   .arg(stride)
                                   .arg(process, name),
                   {ops * size_.madeItems});
    }
    if (conn_.tableExists(QStringLiteral("WIP_EQUIPMENT_Technics")))
        conn_.exec(Numbers() + QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, NAME, "
                                              "UNIT_NAME, QUANTITY, AllotNum) SELECT n, (n - 1) / 2 + 1, "
                                              "'M' || ((n - 1) / 2 + 1), 'RP' || (1001 + (n - 1) % %1), "
                                              "'工序' || ((n - 1) % %1 + 1), 'SEC/PCS', 1, 100 FROM s")
                                   .arg(processes),
                   {2 * RefMachines});
    if (conn_.tableExists(QStringLiteral("BAS_STD_Technics_DETAIL")))
        conn_.exec(Numbers() + QStringLiteral("INSERT INTO BAS_STD_Technics_DETAIL (id, Main_id, Serial_Num, CODE, NAME, "
                                              "UNIT_NAME) SELECT n, (n - 1) / 5 + 1, ((n - 1) % 5 + 1) * 10, "
                                              "'RP' || (1000 + n), '工序' || n, 'SEC/PCS' FROM s"),
                   {processes});
    // The operation lines of the work orders and a ticket for each.
    if (conn_.tableExists(QStringLiteral("WIP_LINES"))) {
        conn_.exec(QStringLiteral("UPDATE WIP_LINES SET TechCODE = 'RP' || (1001 + (ID * 7) % %1), "
                                  "TechNAME = '工序' || ((ID * 7) % %1 + 1)")
                       .arg(processes));
        if (conn_.tableExists(QStringLiteral("WIP_TECH_OPOR")))
            conn_.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, TechCODE, TechNAME, QTY_PLAN) "
                                      "SELECT ID, MAIN_ID, MAIN_ID, ID, TechCODE, TechNAME, QTY_PLAN FROM WIP_LINES"));
    }
}

} // namespace tarn::bench
