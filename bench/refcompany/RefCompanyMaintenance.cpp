#include "RefCompanyMaintenance.h"
#include "BenchDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn::bench {

RefMaintenanceFacts GenerateRefMaintenance(db::Connection& conn, const QDate& lastDay, const RefMaintenanceSize& size)
{
    RefMaintenanceFacts f;
    f.lastDay = lastDay;
    const int resources = size.resources;
    const int perResource = size.sheetsPerResource;
    const int perSheet = size.readingsPerSheet;
    const int sheets = resources * perResource;
    // Sheets every few days over two years, spread over the resources; readings keyed by sheet.
    const QDateTime first(lastDay.addDays(-730), QTime(8, 0));
    db::Transaction tx(conn);
    conn.exec(Numbers() + QStringLiteral("INSERT INTO TECHRESOURCE (ID, CODE, NAME, Model, SPECIFICATION, type_id, UseState) "
                                         "SELECT n, 'RS' || CAST(100000 + n AS VARCHAR(10)), 'EQUIP' || CAST(n % 997 AS VARCHAR(10)), "
                                         "'M' || CAST(n % 50 AS VARCHAR(10)), 'S' || CAST(n % 13 AS VARCHAR(10)), 0, '1' FROM s"),
              {resources});
    conn.exec(Numbers() + QStringLiteral("INSERT INTO RESOURCE_special (ID, ResourceID, special_CODE, special_NAME, STD_VALUE, "
                                         "LEFT_VALUE, RIGHT_VALUE, IntervalType) "
                                         "SELECT n, (n - 1) / ? + 1, 'C' || CAST((n - 1) % ? + 1 AS VARCHAR(10)), 'CH', 50, 5, 5, 7 "
                                         "FROM s"),
              {resources * perSheet, perSheet, perSheet});
    // Sheet n: resource (n - 1) % resources + 1, one in eight failed, n minutes apart (two years
    // hold about a million minutes: sheets are spread a few minutes apart over the period).
    const int minutesApart = std::max(1, 730 * 24 * 60 / std::max(1, sheets));
    conn.exec(Numbers() + QStringLiteral("INSERT INTO RESOURCECheck (id, Resource_id, CODE_CHECK, CHECK_TIME, CHECK_RESULT, "
                                         "check_state, CREATION_DATE) "
                                         "SELECT n, (n - 1) % ? + 1, 'EI' || CAST(n AS VARCHAR(10)), %1, "
                                         "CASE WHEN n % 8 = 3 THEN 'NG' ELSE 'OK' END, '1', %1 FROM s")
                  .arg(conn.dialect().addDays(QStringLiteral("?"), QStringLiteral("(n * ?) / 1440.0"))),
              {sheets, resources, first, minutesApart, first, minutesApart});
    // Reading r of sheet m: the r-th characteristic of the sheet's resource.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO ResourceCheck_detail (ID, MAIN_ID, RSSpecial_id, CODE, STD_VALUE, "
                                         "LEFT_VALUE, RIGHT_VALUE, VALUE1, VALUE2, VALUE3, VALUE4, VALUE5, CREATION_DATE) "
                                         "SELECT n, m.id, (m.Resource_id - 1) * ? + (n - 1) % ? + 1, "
                                         "'C' || CAST((n - 1) % ? + 1 AS VARCHAR(10)), 50, 5, 5, "
                                         "48 + n % 5, 49 + n % 3, 50, 0, 0, m.CHECK_TIME "
                                         "FROM s JOIN RESOURCECheck m ON m.id = (n - 1) / ? + 1"),
              {sheets * perSheet, perSheet, perSheet, perSheet, perSheet});
    // Record n of a kind: resource n * 7 spread over the register, created evenly over the two
    // years; the older ones handled ('2'), one in ten still waiting ('1').
    const struct { const char* table; const char* code; const char* text; const char* prefix; int count; } kinds[] = {
        {"ResourceTrouble", "CODE_Trouble", "PartOfTrouble", "FR", size.faults},
        {"ResourceMaintain", "CODE_Maintain", "PartOfMaintain", "RO", size.repairOrders},
        {"ResourceAccident", "CODE_Accident", "AccidentInfo", "AR", size.accidents}};
    for (const auto& k : kinds) {
        if (k.count <= 0)
            continue;
        const int apart = std::max(1, 730 * 24 * 60 / k.count);
        conn.exec(Numbers() + QStringLiteral("INSERT INTO %1 (ID, Resource_id, %2, cur_state, %3, CREATION_DATE, CREATED_BY) "
                                             "SELECT n, (n * 7 - 1) % ? + 1, '%4' || CAST(n AS VARCHAR(10)), "
                                             "CASE WHEN n % 10 = 0 THEN '1' ELSE '2' END, 'P' || CAST(n % 31 AS VARCHAR(10)), %5, 1 FROM s")
                      .arg(QString::fromLatin1(k.table), QString::fromLatin1(k.code), QString::fromLatin1(k.text),
                           QString::fromLatin1(k.prefix), conn.dialect().addDays(QStringLiteral("?"), QStringLiteral("(n * ?) / 1440.0"))),
                  {k.count, resources, first, apart});
    }
    tx.commit();
    // The planner learns the new tables' sizes (PostgreSQL plans a fresh table as a small one).
    if (conn.dialect().isPostgres())
        conn.exec(QStringLiteral("ANALYZE"));
    f.resources = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TECHRESOURCE")).toInt();
    f.sheets = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck")).toInt();
    f.readings = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ResourceCheck_detail")).toInt();
    for (const auto& k : kinds)
        f.records += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(k.table))).toInt();
    return f;
}

} // namespace tarn::bench
