/*
 * Fills the HR tables of the demo company from fixed lists. Departments and code lists are written
 * as they stand, while most of an employee's details are computed from the position in the
 * Employees table, so each run yields the same people apart from the leaving date. Everything is
 * written in one transaction, together with the last used keys of the two tables that have IDs.
 */
#include "DemoPersonnel.h"
#include "DemoDay.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn {

namespace {

// The texts are UTF-8 literals and have to go through QString::fromUtf8 on their way to the
// database.
struct DemoHRDept {
    int id;
    const char* code;
    const char* name;
    const char* place;
    const char* manager;
    const char* function;
};

// Employees refer to these rows by index, which starts at 0, while id starts at 1: index 5 is the
// department with id 6. The ids must stay consecutive, as the number of rows is later published as
// the last used key.
const DemoHRDept HRDepts[] = {
    {1, "H01", "总经办", "办公楼3楼", "赵建国", "公司经营管理"},
    {2, "H02", "生产部", "一号厂房", "张三", "生产计划的执行与车间管理"},
    {3, "H03", "采购部", "办公楼2楼", "李四", "物料采购与供应商管理"},
    {4, "H04", "销售部", "办公楼2楼", "钱红", "订单、发货与客户服务"},
    {5, "H05", "仓储部", "仓库", "王五", "收发料与库存管理"},
    {6, "H06", "品质部", "一号厂房", "孙立", "来料、制程与成品检验"},
    {7, "H07", "财务部", "办公楼3楼", "周敏", "会计核算与成本"},
};

// One entry of an HR code list; list is the typeID that separates the six lists sharing one table.
struct DemoHRCode {
    int list;
    const char* code;
    const char* comments;
};

// Personnel records hold these codes as text. Education, sub-department, group, level and
// dormitory are repeated as literals in AddDemoPersonnel, and positions in Employees, so a renamed
// code must be changed there as well.
const DemoHRCode HRCodes[] = {
    {1, "博士", "博士研究生"}, {1, "硕士", "硕士研究生"}, {1, "本科", "大学本科"}, {1, "大专", "大学专科"},
    {1, "中专", "中专、技校"}, {1, "高中", "高中及以下"},
    {2, "机加", "机加车间"}, {2, "装配", "装配车间"}, {2, "办公室", "各部门办公室"},
    {3, "A班", "白班"}, {3, "B班", "夜班"}, {3, "常日班", "行政班"},
    {4, "总经理", ""}, {4, "经理", "部门经理"}, {4, "主管", ""}, {4, "工程师", ""}, {4, "文员", ""},
    {4, "操作工", "生产操作人员"}, {4, "检验员", ""}, {4, "仓管员", ""},
    {5, "一级", "初级"}, {5, "二级", "中级"}, {5, "三级", "高级"},
    {6, "1栋", "一号宿舍楼"}, {6, "2栋", "二号宿舍楼"},
};

// Employee i (0..29): department, sub-department, group, position and level by turns.
struct DemoEmployee {
    const char* name;
    int dept;          // into HRDepts
    const char* position;
};

// The order matters. The first seven are the managers named in HRDepts and get the top level, and
// the two leavers are picked by index, so new people belong at the end.
const DemoEmployee Employees[] = {
    {"赵建国", 0, "总经理"}, {"周敏", 6, "经理"},   {"张三", 1, "经理"},   {"李四", 2, "经理"},
    {"钱红", 3, "经理"},     {"王五", 4, "主管"},   {"孙立", 5, "经理"},   {"陈明", 1, "工程师"},
    {"林静", 6, "文员"},     {"黄伟", 1, "操作工"}, {"周丽", 1, "操作工"}, {"吴强", 1, "操作工"},
    {"郑华", 1, "操作工"},   {"冯军", 1, "操作工"}, {"蒋燕", 1, "操作工"}, {"沈涛", 1, "操作工"},
    {"韩梅", 1, "操作工"},   {"杨帆", 1, "操作工"}, {"朱琳", 5, "检验员"}, {"秦岭", 5, "检验员"},
    {"许诺", 4, "仓管员"},   {"何平", 4, "仓管员"}, {"吕方", 2, "文员"},   {"施洋", 3, "文员"},
    {"张敏", 3, "主管"},     {"孔亮", 1, "主管"},   {"曹颖", 6, "文员"},   {"严冬", 1, "工程师"},
    {"华山", 1, "操作工"},   {"金鑫", 2, "工程师"},
};

// Indexed with i % 6, so the number of places and that divisor must change together.
const char* const Places[] = {"广东深圳", "湖南长沙", "江西南昌", "湖北武汉", "四川成都", "广西桂林"};

} // namespace

void AddDemoPersonnel(db::Connection& conn)
{
    const DemoDays days(conn);
    // H01 is the code of the first row of HRDepts; the two must stay the same for the check to
    // work.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM HR_dept WHERE CODE = ?"), {QStringLiteral("H01")}).toInt() > 0)
        return;
    db::Transaction tx(conn);
    for (const DemoHRDept& d : HRDepts)
        conn.exec(QStringLiteral("INSERT INTO HR_dept (ID, CODE, NAME, DEPT_PLACE, DEPT_DEGREE, DEPT_MANAGER, DEPT_FUNCTION) "
                                 "VALUES (?, ?, ?, ?, '1', ?, ?)"),
                  {d.id, QString::fromUtf8(d.code), QString::fromUtf8(d.name), QString::fromUtf8(d.place),
                   QString::fromUtf8(d.manager), QString::fromUtf8(d.function)});
    // The department IDs were given by hand, so the highest one, 7, is recorded for later key
    // requests to continue from.
    conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('HR_dept', ?)"), {int(std::size(HRDepts))});
    for (const DemoHRCode& k : HRCodes)
        conn.exec(QStringLiteral("INSERT INTO HR_TypeInfo (typeID, CODE, COMMENTS) VALUES (?, ?, ?)"),
                  {k.list, QString::fromUtf8(k.code), QString::fromUtf8(k.comments)});

    // Joining dates run from this day in steps of 37 days, so the last employee, i = 29, joined
    // 1073 days later, on 7 February 2018.
    const QDateTime joined(QDate(2015, 3, 2), QTime(0, 0));
    int id = 0;
    for (const DemoEmployee& e : Employees) {
        const int i = id++;
        // Index 1 is the production department. Its people are split by odd and even i into
        // workshop, shift and dormitory; all others get the office, the day group and no bed.
        const bool shopFloor = e.dept == 1;
        const bool leaver = i == 16 || i == 23; // 韩梅 and 施洋 have left
        const QString code = QStringLiteral("E%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        // Varied but repeatable values come from remainders of i. For i = 9 the birthday is year
        // 1970 + 63 % 30 = 1973, month 1 + 9 % 12 = 10 and day 1 + 45 % 28 = 18. Days stay within
        // 1 to 28, so the date exists in each month. The same employee is on the shop floor with
        // an odd i and thus gets the first workshop, the first dormitory and bed 109. Leaving date
        // and reason stay null for those still employed.
        conn.exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME, SEX_TYPE, birthday, native_place, edu_level, "
                                 "Dept, SubDept, SubGroup, Position, job_level, Job_type, Job_Test, Job_Join_date, Job_state, "
                                 "leaveDate, leaveReason, TELEPHONE, MOBIL_PHONE, EMAIL, Dormitory, Bed, marriage, nationality) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '正式', 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Y')"),
                  QVariantList{i + 1, code, QString::fromUtf8(e.name), QString::fromLatin1(i % 3 == 1 ? "0" : "1"),
                               QDateTime(QDate(1970 + (i * 7) % 30, 1 + i % 12, 1 + (i * 5) % 28), QTime(0, 0)),
                               QString::fromUtf8(Places[i % 6]),
                               QString::fromUtf8(i < 8 ? "本科" : (i % 2 ? "大专" : "中专")),
                               QString::fromUtf8(HRDepts[e.dept].code),
                               QString::fromUtf8(shopFloor ? (i % 2 ? "机加" : "装配") : "办公室"),
                               QString::fromUtf8(shopFloor ? (i % 2 ? "A班" : "B班") : "常日班"),
                               QString::fromUtf8(e.position),
                               QString::fromUtf8(i < 7 ? "三级" : (i < 20 ? "二级" : "一级")), joined.addDays(37 * i),
                               QString::fromLatin1(leaver ? "2" : "1"),
                               leaver ? QVariant(days.at(-48, 0)) : QVariant(),
                               leaver ? QString::fromUtf8("个人原因") : QString(),
                               QStringLiteral("0755-2600%1").arg(1001 + i),
                               QStringLiteral("138%1").arg(26001001 + i * 37, 8, 10, QLatin1Char('0')),
                               QString(code.toLower() + QStringLiteral("@kelvar.example")),
                               shopFloor ? QString::fromUtf8(i % 2 ? "1栋" : "2栋") : QString(),
                               shopFloor ? QString::number(100 + i) : QString(), QString::fromLatin1(i % 4 == 0 ? "N" : "Y")});
    }
    // After the loop id equals the number of employees, 30, which is also the highest ID written.
    conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('HR_Personal', ?)"), {id});
    tx.commit();
}

} // namespace tarn
