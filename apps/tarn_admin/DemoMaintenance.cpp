/*
 * Sets up equipment with its inspection characteristics and spare parts, then plays through a year
 * of monthly inspections on it. The work goes through the maintenance services on a data module
 * signed in as a demo operator, whose current day is moved to the date of each inspection. The
 * characteristic definitions come first, since the resources choose them by code, then the
 * categories, the resources and at last the sheets. Readings and failures follow from the resource
 * and month numbers, without random values. At the end the day is set back to the demo day and the
 * work count is renewed.
 */
#include "DemoMaintenance.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "quality/maintenance/MaintenanceService.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>

namespace tarn {

namespace {

// The standard value of a characteristic, with left and right as its distances below and above
// that value.
struct EquipmentDefinition {
    const char* code;
    const char* name;
    const char* unit;
    double standard, left, right;
};

// The count of four is repeated as a literal where the resources choose their characteristics; an
// added entry needs that changed too.
const EquipmentDefinition EquipmentDefinitions[] = {
    {"EQ-TEMP", "主轴温度", "℃", 60, 10, 15},
    {"EQ-PRES", "液压压力", "MPa", 6.3, 0.3, 0.5},
    {"EQ-VIB", "振动幅值", "mm/s", 2.8, 2.8, 1.7},
    {"EQ-NOISE", "运行噪声", "dB", 75, 15, 10},
};

struct DemoResource {
    const char* code;
    const char* name;
    const char* model;
    int category; // index into the categories made below
};

// The code of the first entry also serves as the mark of an earlier run. Category 0 leaves a
// resource outside the tree, as the last two are.
const DemoResource DemoResources[] = {
    {"EQ-001", "数控车床一号", "CK6140", 1},   {"EQ-002", "数控车床二号", "CK6140", 1},
    {"EQ-003", "立式加工中心", "VMC850", 1},   {"EQ-004", "卧式铣床", "X6132", 1},
    {"EQ-005", "摇臂钻床", "Z3050", 1},        {"EQ-006", "外圆磨床", "M1432", 1},
    {"EQ-007", "线切割机", "DK7740", 1},       {"EQ-008", "装配流水线", "ZPX-20", 2},
    {"EQ-009", "气动拧紧机", "QN-12", 2},      {"EQ-010", "压装机", "YZ-10T", 2},
    {"EQ-011", "三坐标测量机", "CMM-575", 3},  {"EQ-012", "硬度计", "HR-150A", 3},
    {"EQ-013", "粗糙度仪", "TR200", 3},        {"EQ-014", "投影仪", "JT12A", 3},
    {"EQ-015", "空气压缩机一号", "GA37", 4},   {"EQ-016", "空气压缩机二号", "GA37", 4},
    {"EQ-017", "变压器", "S11-800", 4},        {"EQ-018", "冷却塔", "LBCM-50", 4},
    {"EQ-019", "叉车", "CPD30", 0},            {"EQ-020", "行车", "LD10T", 0},
};

// A reading near the standard; every eighth inspection of a resource drifts out of its limits.
double DemoReading(int resource, int month, int reading, double standard, double right, bool drift)
{
    // Depends on the arguments alone, so each run gives the same readings. None of them is
    // negative, which keeps the remainder within 0 to 10: resource 1, month 2, reading 3 give 48 %
    // 11 - 5 = -1.
    const int wobble = (resource * 7 + month * 13 + reading * 5) % 11 - 5; // -5 .. 5
    // With standard 60 and right 15 a drifting reading is 60 + 21 = 81, beyond the upper limit of
    // 75, while the largest wobble gives 60 + 11.25 = 71.25.
    return standard + (drift ? right * 1.4 : right * 0.15 * wobble);
}

} // namespace

void AddDemoMaintenance(db::Connection& conn)
{
    // The first resource stands for the whole step: once it exists, nothing below is added.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TECHRESOURCE WHERE CODE = ?"), {QLatin1String(DemoResources[0].code)}).toInt()
        > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-365, 8));
    SignInDemoOperator(dm, 1);
    db::Connection& c = dm.Data_01();

    // Each definition is looked up by its code, so one that is already there keeps its values.
    for (const auto& d : EquipmentDefinitions)
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_Check_special WHERE CODE = ?"), {QLatin1String(d.code)}).toInt() == 0)
            c.exec(QStringLiteral("INSERT INTO BAS_Check_special (CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, "
                                  "DESCRIPTION) VALUES (?, ?, 1, ?, ?, ?, ?, ?)"),
                   {QLatin1String(d.code), QString::fromUtf8(d.name), QString::fromUtf8(d.unit), d.standard, d.left, d.right,
                    QString::fromUtf8(d.name)});

    // The tree: three tops, one of them with two sub-categories; index 0 stands for none.
    quality::ResourceRegister reg(dm);
    const int production = reg.NewCategory(0, QStringLiteral("生产设备"));
    // Positions match the category numbers of DemoResources. The entries of a braced list are
    // evaluated from left to right, so the categories are also created in this order.
    const int categories[] = {0,
                              reg.NewCategory(production, QStringLiteral("机加设备")),
                              reg.NewCategory(production, QStringLiteral("装配设备")),
                              reg.NewCategory(0, QStringLiteral("检测仪器")),
                              reg.NewCategory(0, QStringLiteral("动力设备"))};
    // The lowest department that has a parent; NULL when there is none, and the resources then
    // stay without a department.
    const QVariant dept = c.scalar(QStringLiteral("SELECT MIN(ID) FROM dept WHERE PARENT <> 0"));

    quality::ResourceCharacteristics specs(dm);
    quality::ResourceSpareParts parts(dm);
    QList<int> resources;
    int n = 0;
    for (const auto& r : DemoResources) {
        reg.SelectCategory(categories[r.category]);
        const int row = reg.AppendResource();
        db::DataSet& rows = reg.rows();
        rows.setValue(row, QStringLiteral("CODE"), QLatin1String(r.code));
        rows.setValue(row, QStringLiteral("NAME"), QString::fromUtf8(r.name));
        rows.setValue(row, QStringLiteral("Model"), QLatin1String(r.model));
        // The counter is raised here, so the first resource has n = 1 in this and the following
        // lines: ordered on day -690, in use from day -650, price 62500. Moving a line that uses n
        // above this one would shift its value.
        rows.setValue(row, QStringLiteral("SerialNo"), QStringLiteral("SN2023%1").arg(++n, 4, 10, QLatin1Char('0')));
        rows.setValue(row, QStringLiteral("ProduceCmpy"), QStringLiteral("沈阳机床厂"));
        rows.setValue(row, QStringLiteral("OrderDate"), days.at(-700 + n * 10, 9));
        rows.setValue(row, QStringLiteral("UseDate"), days.at(-660 + n * 10, 9));
        rows.setValue(row, QStringLiteral("safekeepingMan"), QStringLiteral("王师傅"));
        rows.setValue(row, QStringLiteral("Tatalprice"), 50000.0 + n * 12500.0);
        rows.setValue(row, QStringLiteral("SOPInfo"), QStringLiteral("开机前检查油位和气压，空运转五分钟后再加工。"));
        rows.setValue(row, QStringLiteral("CheckInfo"), QStringLiteral("每月点检一次，记录温度、压力和振动。"));
        if (!dept.isNull())
            reg.SetDept(row, dept.toInt());
        // A resource that cannot be posted gets no characteristics, parts or inspections; its
        // number n stays used.
        if (!reg.Post(row))
            continue;
        const int id = rows.value(row, QStringLiteral("ID")).toInt();
        resources << id;

        // Two characteristics each (the instruments three), checked monthly.
        specs.Load(id);
        const int count = r.category == 3 ? 3 : 2;
        for (int k = 0; k < count; ++k) {
            const int s = specs.Append();
            // Takes neighbouring definitions in rotation, so those of one resource differ: n = 1
            // gets EQ-PRES and EQ-VIB, n = 11 gets EQ-NOISE, EQ-TEMP and EQ-PRES.
            specs.ChooseDefinition(s, QLatin1String(EquipmentDefinitions[(n + k) % 4].code));
            specs.rows().setValue(s, QStringLiteral("CheckInterval"), 1);
            specs.rows().setValue(s, QStringLiteral("IntervalType"), 7);
            specs.Post(s);
        }
        parts.Load(id);
        const struct { const char* code; const char* name; const char* unit; double need; } spare[] = {
            {"BRG-6205", "深沟球轴承", "个", 2}, {"BELT-A1200", "三角皮带", "条", 1}};
        for (const auto& p : spare) {
            const int s = parts.Append();
            parts.rows().setValue(s, QStringLiteral("Item_code"), QLatin1String(p.code));
            parts.rows().setValue(s, QStringLiteral("Item_Name"), QString::fromUtf8(p.name));
            parts.rows().setValue(s, QStringLiteral("UNIT_OF_ISSUE"), QString::fromUtf8(p.unit));
            parts.rows().setValue(s, QStringLiteral("Num_need"), p.need);
            // The stock limits follow from the need: two bearings give a minimum of 2 and a
            // maximum of 8.
            parts.rows().setValue(s, QStringLiteral("MinNum"), p.need);
            parts.rows().setValue(s, QStringLiteral("MaxNum"), p.need * 4);
            parts.Post(s);
        }
    }
    specs.Close();
    parts.Close();

    // A year of monthly inspections, the last a few days before the demo day.
    quality::InspectionSheet sheet(dm);
    quality::InspectionMonitor monitor(dm, quality::MonitorKind::Duty);
    // Runs from the oldest month to the newest, so that the sheets are created in the order of
    // their dates.
    for (int month = 11; month >= 0; --month) {
        for (int i = 0; i < resources.size(); ++i) {
            // Spreads the resources over five days, and over hours and minutes: in month 0 the
            // resource i = 4 is inspected on day -7 at 13:28.
            const QDateTime at = days.at(-month * 30 - 3 - i % 5, 9 + i % 8, (i * 7) % 60);
            // The module's day must be set before Create, so that the sheet is made under the date
            // of the inspection.
            dm.GlobalParams().SetToday(db::ToDayNumber(at));
            if (!sheet.Create(resources[i]))
                continue;
            // Strikes each resource every eighth month, staggered by its index: i = 0 fails in
            // months 11 and 3, i = 3 in months 8 and 0.
            const bool failed = (i + month) % 8 == 3;
            db::DataSet& h = sheet.header();
            h.setValue(0, QStringLiteral("CHECK_RESULT"), failed ? QStringLiteral("NG") : QStringLiteral("OK"));
            h.setValue(0, QStringLiteral("check_Man1"), QStringLiteral("李工"));
            if (failed) {
                h.setValue(0, QStringLiteral("bug_comment"), QStringLiteral("读数超出上限"));
                h.setValue(0, QStringLiteral("treat_with_method_comment"), QStringLiteral("停机检查并调整"));
                h.setValue(0, QStringLiteral("treat_with_people"), QStringLiteral("王师傅"));
            }
            db::DataSet& lines = sheet.lines();
            for (int r = 0; r < lines.rowCount(); ++r) {
                const double standard = lines.value(r, QStringLiteral("STD_VALUE")).toDouble();
                const double right = lines.value(r, QStringLiteral("RIGHT_VALUE")).toDouble();
                // Three readings a line; in a failed inspection only the first line drifts, the
                // others stay near their standard.
                for (int v = 1; v <= 3; ++v)
                    lines.setValue(r, QStringLiteral("VALUE%1").arg(v),
                                   DemoReading(i, month, v, standard, right, failed && r == 0));
            }
            // Submit stands first so that it runs for each sheet; the other conditions only decide
            // whether handling follows. Failures of months 1 and 0 are left open.
            if (!sheet.Submit() || !failed || month < 2)
                continue;
            // The older failures were dealt with; the recent ones still wait in the monitor.
            const QVariant id = c.scalar(QStringLiteral("SELECT MAX(id) FROM RESOURCECheck WHERE Resource_id = ?"), {resources[i]});
            monitor.Handle(id, month % 2 ? QStringLiteral("1") : QStringLiteral("2"), QStringLiteral("已处理，复检合格"));
        }
    }
    // Leaves the module on the demo day instead of the last inspection's date before the count is
    // renewed.
    dm.GlobalParams().SetToday(db::ToDayNumber(days.at(0, 8)));
    monitor.Close();
    dm.RecountWorkNum(QStringLiteral("MN7010"));
}

} // namespace tarn
