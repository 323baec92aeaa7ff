#include "DemoOperationReadings.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/DayNumber.h"
#include "quality/nonconform/NonconformingReports.h"
#include "quality/readings/OperationInspection.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QHash>
#include <QVariant>
#include <cmath>
#include <stdexcept>

namespace tarn {

namespace {

// A sample of the outer diameter (25 ± 0.05) on a day of the demo.
double OuterDiameter(int day, int k)
{
    return std::round((25 + 0.018 * std::sin(day * 1.7 + k * 2.3) + 0.006 * std::cos(day * 0.3)) * 1000) / 1000;
}

// A sample of a characteristic as the inspector reads it: the third outer diameter of the
// last days out of limits, the length and the roundness within theirs.
double Sample(const QString& code, int day, int k)
{
    if (code == QLatin1String("D01"))
        return k == 2 ? 25.07 : OuterDiameter(day, k);
    if (code == QLatin1String("R01"))
        return 0.012 + 0.001 * ((k + day + 6) % 6);
    return 120.05;
}

// Collects every required sample of the report's characteristics in turn, as typed at the
// inspection, and saves the report.
void InspectAndSave(quality::OperationInspection& inspection, int report, int line, int day)
{
    if (!inspection.StartCollection(report).isEmpty())
        throw std::runtime_error("demo readings: the operation has no characteristics");
    QHash<int, QString> codes;
    for (const quality::OperationCharacteristic& c : inspection.Characteristics(line))
        codes.insert(c.id, c.code);
    quality::ReadingCollector collector{quality::ReadingSettings{}};
    collector.onWrite = [&inspection, report](const quality::ReadingRow& row) { return inspection.WriteReading(report, row); };
    if (!collector.Start(inspection.Readings(report)))
        throw std::runtime_error("demo readings: nothing to collect");
    while (collector.Collecting()) {
        const quality::ReadingRow& row = collector.Rows().at(static_cast<size_t>(collector.Current()));
        const double x = Sample(codes.value(row.specId), day, collector.SampleNumber() - 1);
        if (collector.Enter(QString::number(x, 'f', 3)) != quality::ReadingCollector::Outcome::Taken)
            throw std::runtime_error("demo readings: a sample was not taken");
    }
    if (inspection.Save(report) != quality::OperationInspection::Saved::Done)
        throw std::runtime_error("demo readings: an inspection was not saved");
}

} // namespace

void AddDemoOperationReadings(db::Connection& conn)
{
    // The roundness is this step's own characteristic (the completion step writes readings too).
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BOM_PDT_items_Technics_special WHERE special_CODE = 'R01'")).toInt() > 0)
        return;
    const DemoDays days(conn);
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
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

    // Sixty days of inspected readings of the outer diameter (25 ± 0.05), five samples a day;
    // the reports carry no quantity, so the line's totals stay as reported.
    for (int day = -60; day < -2; ++day) {
        const int report = next("WIP_TECH_OPOR_Detail", "id");
        conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, "
                                 "NdTechCheck, HasChanged, HaveChecked, Pass_RESULT, checkManName, CREATION_DATE) "
                                 "VALUES (?, ?, ?, 0, 0, 'Y', 'Y', 'Y', 'PASS', '李检', ?)"),
                  {report, opor, line, days.at(day, 10)});
        QVariantList values{next("WipLineTechChkValues", "id"), report, step, spec, days.at(day, 10)};
        double sum = 0, high = 0, low = 0;
        for (int k = 0; k < 5; ++k) {
            const double x = OuterDiameter(day, k);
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

    // The last two days each found a piece out of limits, which the worker had reported for
    // rework: the inspector saved them as the form does, with readings required (613025), so
    // both left as nonconforming; the first the quality staff passed on to the manager.
    SignInDemoOperator(dm, 1);
    dm.GlobalParams().SetSys613025(true);
    quality::OperationInspection inspection(dm);
    for (int day = -2; day < 0; ++day) {
        dm.GlobalParams().SetToday(db::ToDayNumber(days.at(day, 10)));
        const int report = next("WIP_TECH_OPOR_Detail", "id");
        conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, "
                                 "QTY_CONCESSION, ReclaimNum, QtyChkErr, QtyChkErrSelf, ScrapNum, QYT_ErrOther, NdTechCheck, "
                                 "HasChanged, Pass_RESULT, OperatorManName, CREATION_DATE) "
                                 "VALUES (?, ?, ?, 2, 1, 0, 1, 0, 0, 0, 0, 'Y', 'Y', 'PASS', '张师傅', ?)"),
                  {report, opor, line, days.at(day, 9)});
        InspectAndSave(inspection, report, line.toInt(), day);
        if (day == -2) {
            quality::NonconformingReports desk(dm, quality::NonconformingReports::Desk::Staff);
            if (desk.Submit(report) != quality::NonconformingReports::Outcome::Done)
                throw std::runtime_error("demo readings: a nonconforming report was not submitted");
            // The desk stamps the workstation's clock; the demo dates the decision on its day.
            conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET AuditTime = ? WHERE id = ?"), {days.at(day, 15), report});
        }
    }
}

} // namespace tarn
