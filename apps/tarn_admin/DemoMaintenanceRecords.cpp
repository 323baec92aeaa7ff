/*
 * Gives the existing equipment a history of faults, repair orders and accidents in different
 * stages of handling. Each record is created through the maintenance record service under its own
 * past date, filled from the text tables, submitted, and then partly moved on by requests or
 * handling dated a day or two later. It needs resources in the database and adds nothing without
 * them. The loop numbers alone decide resource, text, date and stage, so the mix is the same on
 * each run. The day is set back to the demo day before the work counts are renewed.
 */
#include "DemoMaintenanceRecords.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "quality/maintenance/MaintenanceRecords.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>

namespace tarn {

namespace {

// Shared by all three kinds of record; the accident entries leave part empty, as nothing reads it
// there.
struct DemoMaintTexts {
    const char* part;
    const char* info;
    const char* reason;
    const char* measure;
};

const DemoMaintTexts DemoMaintFaults[] = {
    {"主轴", "主轴异响", "轴承磨损", "更换主轴轴承"},
    {"液压站", "油压波动", "溢流阀卡滞", "清洗溢流阀"},
    {"冷却系统", "切削液不出", "水泵电机烧毁", "更换水泵电机"},
    {"导轨", "导轨爬行", "润滑不足", "疏通润滑油路"},
    {"电气柜", "频繁跳闸", "接触器触点烧蚀", "更换接触器"},
};

const DemoMaintTexts DemoMaintAccidents[] = {
    {"", "夹具松脱撞刀", "装夹未锁紧", "修复刀塔并培训操作工"},
    {"", "叉车碰撞货架", "转弯车速过快", "更换货架立柱，限速警示"},
    {"", "压装机压伤工件", "行程开关失灵", "更换行程开关"},
};

} // namespace

void AddDemoMaintenanceRecords(db::Connection& conn)
{
    // A single fault record of whatever origin counts as an earlier run, and then the repair
    // orders and accidents are skipped as well.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ResourceTrouble")).toInt() > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-365, 8));
    SignInDemoOperator(dm, 1);
    db::Connection& c = dm.Data_01();
    QList<int> resources;
    {
        // Ordered by code, so that the index arithmetic below picks the same equipment each time.
        db::Query q = c.query(QStringLiteral("SELECT ID FROM TECHRESOURCE ORDER BY CODE"));
        while (q.next())
            resources << q.integer(QStringLiteral("ID"));
    }
    if (resources.isEmpty())
        return;
    // Moves the module's current day. It has to be called before each step that should carry
    // another date, as the setting stays until the next call.
    const auto on = [&](const QDateTime& at) { dm.GlobalParams().SetToday(db::ToDayNumber(at)); };

    // Faults about every three weeks; those older than a month were handled.
    quality::RecordMonitor faults(dm, quality::RecordKind::Trouble, quality::MonitorKind::Duty);
    quality::RecordMonitor faultManager(dm, quality::RecordKind::Trouble, quality::MonitorKind::Manager);
    for (int n = 0; n < 16; ++n) {
        // From 340 days back for n = 0 to 25 for n = 15.
        const int ago = 340 - n * 21;
        on(days.at(-ago, 9 + n % 7, (n * 11) % 60));
        quality::MaintenanceRecord r(dm, quality::RecordKind::Trouble);
        // Steps of three through the list: with twenty resources the sixteen faults fall on
        // sixteen different ones. The remainder keeps shorter lists in range.
        if (!r.Create(resources[(n * 3) % resources.size()]))
            continue;
        const DemoMaintTexts& t = DemoMaintFaults[n % 5];
        db::DataSet& row = r.record();
        row.setValue(0, QStringLiteral("PartOfTrouble"), QString::fromUtf8(t.part));
        row.setValue(0, QStringLiteral("TroubleInfo"), QString::fromUtf8(t.info));
        row.setValue(0, QStringLiteral("TroubleReason"), QString::fromUtf8(t.reason));
        row.setValue(0, QStringLiteral("TroubleMeasure"), QString::fromUtf8(t.measure));
        row.setValue(0, QStringLiteral("treat_with_people"), QStringLiteral("王师傅"));
        row.setValue(0, QStringLiteral("alarm_level_code"), n % 4 == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        // Requests and handling address the record by this key once it is submitted.
        const QVariant id = row.value(0, QStringLiteral("ID"));
        if (!r.Submit())
            continue;
        // Every third fault is pressed by a manager a day later, which is before the handling on
        // the second day: n = 1, 4, 7, 10 and 13.
        if (n % 3 == 1) {
            on(days.at(-ago + 1, 10));
            faultManager.Request(id, n % 2 ? QStringLiteral("1") : QStringLiteral("2"), QStringLiteral("请尽快安排"));
        }
        // Splits the faults at n = 12, which lies 88 days back and is handled; n = 13, at 67 days,
        // stays open although a manager has asked about it.
        if (ago > 70) {
            on(days.at(-ago + 2, 15));
            faults.Handle(id, QString::number(1 + n % 3), QStringLiteral("已安排维修"));
        }
    }

    // Repair orders: the older ones done, a few submitted, the last ones still being entered.
    for (int n = 0; n < 12; ++n) {
        const int ago = 330 - n * 28;
        on(days.at(-ago, 8 + n % 8));
        quality::MaintenanceRecord r(dm, quality::RecordKind::Maintain);
        if (!r.Create(resources[(n * 5 + 1) % resources.size()]))
            continue;
        // Uses the fault texts shifted by two, so n = 0 repairs the cooling system. The fault's
        // description becomes the reason for the repair, and its remedy the repair itself.
        const DemoMaintTexts& t = DemoMaintFaults[(n + 2) % 5];
        db::DataSet& row = r.record();
        row.setValue(0, QStringLiteral("PartOfMaintain"), QString::fromUtf8(t.part));
        row.setValue(0, QStringLiteral("MaintainInfo"), QString::fromUtf8(t.measure));
        row.setValue(0, QStringLiteral("MaintainReason"), QString::fromUtf8(t.info));
        row.setValue(0, QStringLiteral("MaintainMeasure"), QStringLiteral("拆检更换"));
        row.setValue(0, QStringLiteral("treat_with_people"), QStringLiteral("赵师傅"));
        const QVariant id = row.value(0, QStringLiteral("ID"));
        // The two newest orders, 50 and 22 days back, are left unsubmitted.
        if (n >= 10) {
            r.Cancel(); // stays "NEW"
            continue;
        }
        if (!r.Submit())
            continue;
        // Orders 0 to 6 get state 2 written directly, under the date of the order itself. Of the
        // submitted rest, 7 and 9 stay as they are and 8 receives a manager's request.
        if (n < 7) {
            quality::RecordEdits orders(dm, quality::RecordKind::Maintain, quality::MonitorKind::Duty);
            orders.writeValue(c, id, QStringLiteral("cur_state"), QStringLiteral("2"));
        } else if (n == 8) {
            quality::RecordEdits manager(dm, quality::RecordKind::Maintain, quality::MonitorKind::Manager);
            manager.writeValue(c, id, QStringLiteral("AuditAskType"), QStringLiteral("1"));
        }
    }

    // Accidents are rare: the first two handled, the last waits with a manager's request.
    quality::RecordMonitor accidents(dm, quality::RecordKind::Accident, quality::MonitorKind::Duty);
    quality::RecordMonitor accidentManager(dm, quality::RecordKind::Accident, quality::MonitorKind::Manager);
    // Must not exceed the number of accident texts, which are indexed by n without a remainder.
    // The accidents lie 300, 160 and 20 days back.
    for (int n = 0; n < 3; ++n) {
        const int ago = 300 - n * 140;
        on(days.at(-ago, 14));
        quality::MaintenanceRecord r(dm, quality::RecordKind::Accident);
        if (!r.Create(resources[(n * 9 + 2) % resources.size()]))
            continue;
        const DemoMaintTexts& t = DemoMaintAccidents[n];
        db::DataSet& row = r.record();
        row.setValue(0, QStringLiteral("AccidentInfo"), QString::fromUtf8(t.info));
        row.setValue(0, QStringLiteral("AccidentReason"), QString::fromUtf8(t.reason));
        // Accidents keep their remedy in the column of the same name as the faults do.
        row.setValue(0, QStringLiteral("TroubleMeasure"), QString::fromUtf8(t.measure));
        row.setValue(0, QStringLiteral("RepairFee"), 1200.0 + n * 850.0);
        const QVariant id = row.value(0, QStringLiteral("ID"));
        if (!r.Submit())
            continue;
        // Whichever reaction follows, it is dated the morning after the accident.
        on(days.at(-ago + 1, 9));
        if (n < 2)
            accidents.Handle(id, QStringLiteral("2"), QStringLiteral("已修复并复产"));
        else
            accidentManager.Request(id, QStringLiteral("1"), QStringLiteral("查明责任"));
    }
    // Without this the counts would be renewed under the day after the last accident.
    on(days.at(0, 8));
    faults.Close();
    accidents.Close();
    dm.RecountWorkNum(QStringLiteral("RS1030"));
    dm.RecountWorkNum(QStringLiteral("MN7030"));
}

} // namespace tarn
