#include "DemoOperationReadings.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QVariant>
#include <cmath>

namespace tarn {

void AddDemoOperationReadings(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WipLineTechChkValues")).toInt() > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 16));
    // Keys are reserved as the forms reserve them, so later inspections do not collide.
    const auto next = [&dm](const char* table, const char* key) {
        return dm.GetNextID(QString::fromLatin1(table), QString::fromLatin1(key));
    };
    // The first routing line of an open order whose step has the patrol's characteristics.
    QVariant line, step, opor, spec, technics, item;
    {
        db::Query q = conn.query(QStringLiteral(
            "SELECT l.ID, l.PdtTechID, o.id AS opor, s.id AS spec, s.Technics_ID, s.Inv_item_id FROM WIP_LINES l "
            "JOIN WIP_TECH_OPOR o ON o.WIP_LINE_ID = l.ID JOIN inv_items i ON i.ID = l.INV_ITEM_ID "
            "JOIN BOM_PDT_items_Technics t ON t.BOM_PDT_ID = i.BOM_ID AND t.SN_NUM = l.TECH_SN_NUM AND t.CODE = l.TechCODE "
            "JOIN BOM_PDT_items_Technics_special s ON s.Technics_ID = t.id AND s.Inv_item_id = l.INV_ITEM_ID AND s.special_CODE = 'D01' "
            "ORDER BY l.MAIN_ID, l.TECH_SN_NUM, o.id"));
        if (!q.next())
            return;
        line = q.value(0);
        step = q.value(1);
        opor = q.value(2);
        spec = q.value(3);
        technics = q.value(4);
        item = q.value(5);
    }

    // Measured characteristics of 5, 1 and 12 samples.
    for (const char* code : {"D01", "L01", "R01"})
        conn.exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE, UNIT_NAME) SELECT ?, ?, 1, 'mm' "
                                 "WHERE NOT EXISTS (SELECT 1 FROM BAS_Check_special WHERE CODE = ?)"),
                  {QString::fromLatin1(code), QString::fromLatin1(code), QString::fromLatin1(code)});
    conn.exec(QStringLiteral("UPDATE BOM_PDT_items_Technics_special SET AskChkNum = CASE special_CODE WHEN 'D01' THEN 5 ELSE 1 END "
                             "WHERE special_CODE IN ('D01', 'L01') AND COALESCE(AskChkNum, 0) = 0"));
    conn.exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, Technics_ID, Inv_item_id, special_CODE, special_NAME, "
                             "STD_VALUE, LEFT_VALUE, RIGHT_VALUE, AskChkNum, DESCRIPTION) "
                             "VALUES (?, ?, ?, 'R01', '圆度', 0.01, 0, 0.01, 12, '在外圆一周均布取12点测量')"),
              {next("BOM_PDT_items_Technics_special", "id"), technics, item});
    // The submitted reports wait for inspection.
    conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET NdTechCheck = 'Y' WHERE HasChanged = 'Y' "
                             "AND (HaveChecked IS NULL OR HaveChecked = '')"));

    // Sixty days of inspected readings of the outer diameter (25 ± 0.05), five samples a day;
    // the reports carry no quantity, so the line's totals stay as reported.
    for (int day = -60; day < 0; ++day) {
        const int report = next("WIP_TECH_OPOR_Detail", "id");
        // The last two days found a sample out of limits: one report at each desk.
        const QString result = day == -2 ? QStringLiteral("UNPASS") : day == -1 ? QStringLiteral("UP") : QStringLiteral("PASS");
        conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, "
                                 "NdTechCheck, HasChanged, HaveChecked, Pass_RESULT, checkManName, CREATION_DATE) "
                                 "VALUES (?, ?, ?, 0, 0, 'Y', 'Y', 'Y', ?, '李检', ?)"),
                  {report, opor, line, result, days.at(day, 10)});
        QVariantList values{next("WipLineTechChkValues", "id"), report, step, spec, days.at(day, 10)};
        double sum = 0, high = 0, low = 0;
        for (int k = 0; k < 5; ++k) {
            double x = 25 + 0.018 * std::sin(day * 1.7 + k * 2.3) + 0.006 * std::cos(day * 0.3);
            if (result != QLatin1String("PASS") && k == 2)
                x = 25.07;
            x = std::round(x * 1000) / 1000;
            sum += x;
            high = k == 0 ? x : std::max(high, x);
            low = k == 0 ? x : std::min(low, x);
            values << x;
        }
        values << high << low << sum;
        conn.exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, PdtTechID, Tech_spec_ID, chkDate, X1, X2, X3, X4, "
                                 "X5, XmaxVal, XminVal, Xsum, chkNum, askChkNum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 5, 5)"),
                  values);
    }
}

} // namespace tarn
