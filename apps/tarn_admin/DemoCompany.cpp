#include "DemoCompany.h"
#include "DemoDay.h"
#include "DemoMessages.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shared/PasswordHash.h"

namespace tarn {

namespace {

// Rights of a department on the menu rows whose tree code matches the pattern (LIKE): read and
// print, with "E" also edit and add.
void GrantMenuRows(db::Connection& conn, int deptId, const QString& bhPattern, const QString& rights)
{
    const bool edit = rights.contains(QLatin1Char('E'));
    conn.exec(QStringLiteral("INSERT INTO User_level_New (SYS_TYPE, DEPT_ID, workNum, workComment, can_read, can_edit, "
                             "can_add, can_print) SELECT lx, ?, bh, mc, 'Y', ?, ?, 'Y' FROM Menu WHERE bh LIKE ?"),
              {deptId, edit ? QStringLiteral("Y") : QStringLiteral("N"), edit ? QStringLiteral("Y") : QStringLiteral("N"),
               bhPattern});
}

// 104 仓储部 receives the purchased goods, whose operator wangwu is (inventory items of his
// warehouses): 采购定单查询及入库 with its group. Only once; a demo made before gets it too.
void GrantPurchaseReceipt(db::Connection& conn)
{
    const QString bh = conn.scalar(QStringLiteral("SELECT bh FROM Menu WHERE Btn_lab = 'INVINPO'")).toString();
    if (bh.size() != 6
        || conn.scalar(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = 5 AND workNum = ?"), {bh}).toInt() > 0)
        return;
    db::Transaction tx(conn);
    for (const QString& group : {bh.left(2), bh.left(4)})
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = 5 AND workNum = ?"), {group}).toInt() == 0)
            GrantMenuRows(conn, 5, group, QString());
    GrantMenuRows(conn, 5, bh, QStringLiteral("E"));
    tx.commit();
}

// What the demo departments may use: every operator (through the company, the root of every
// department) changes their password and reads the help; production (101) works in the
// production branch, purchasing (102) in purchasing and subcontracting. Only once.
void GrantDemoRights(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID IN (1, 2, 3)")).toInt() > 0)
        return;
    const auto bhOf = [&conn](const char* code) {
        return conn.scalar(QStringLiteral("SELECT bh FROM Menu WHERE Btn_lab = ?"), {QLatin1String(code)}).toString();
    };
    const QString password = bhOf("CHGEPSW");
    const QString help = bhOf("HELP");
    if (password.size() != 6 || help.size() != 6)
        return; // a catalogue without these functions: the administrator grants rights
    db::Transaction tx(conn);
    // The system branch with the password change, and the help group whole.
    for (const QString& bh : {password.left(2), password.left(4), password})
        GrantMenuRows(conn, 1, bh, QString());
    GrantMenuRows(conn, 1, help.left(4) + u'%', QString());
    const auto branchOf = [&](const char* code) -> QString { return bhOf(code).left(2) + u'%'; };
    GrantMenuRows(conn, 2, branchOf("WIPPREPARE"), QStringLiteral("E")); // 101 生产部
    GrantMenuRows(conn, 3, branchOf("POPREPARE"), QStringLiteral("E"));  // 102 采购部
    // 104 仓储部 keeps the stock: the inventory branch, the production branch's issues and
    // receipts and its remainder query, and the subcontractors' issues and receipts.
    GrantMenuRows(conn, 5, branchOf("INVINDOC"), QStringLiteral("E"));
    const QString issues = bhOf("INVOUTWIP").left(4);
    const QString remainders = bhOf("WIPREMQRY");
    for (const QString& bh : {issues.left(2), remainders.left(4), remainders})
        GrantMenuRows(conn, 5, bh, QString());
    GrantMenuRows(conn, 5, issues + u'%', QStringLiteral("E"));
    const QString subcontracting = bhOf("INVOUTSO").left(4);
    for (const QString& bh : {subcontracting.left(2), subcontracting})
        GrantMenuRows(conn, 5, bh, QString());
    for (const char* code : {"INVOUTSO", "INVINSO", "INVSCIN"})
        GrantMenuRows(conn, 5, bhOf(code), QStringLiteral("E"));
    tx.commit();
}

// The code of the early work order `id`, with the digits of the day it was made.
int EarlyOrderDay(int id)
{
    return id % 6 - 6;
}

QString EarlyOrderCode(const DemoDays& days, int id)
{
    return QStringLiteral("WO%1%2").arg(days.digits(EarlyOrderDay(id))).arg(id, 3, 10, QLatin1Char('0'));
}

// Keys taken as GetNextID would have taken them.
void ReserveKeys(db::Connection& conn, const QString& table, const QString& keyColumn)
{
    conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) SELECT ?, MAX(%1) FROM %2 HAVING MAX(%1) IS NOT NULL")
                  .arg(db::CheckIdentifier(keyColumn), db::CheckIdentifier(table)),
              {table});
}

void AddWorkshop(db::Connection& conn)
{
    // 机加车间 keeps the equipment maintenance records of its machines, besides what it has
    // from 生产部 above it.
    conn.exec(QStringLiteral("INSERT INTO Detail (ID, PARENT, NAME, CODE, English_NAME, Password, IsOperator, USE_FLAG, "
                             "AllowWebLogin, BUSINESS_TYPE, POSITION) VALUES (5, 8, 'zhaoliu', 'zhaoliu', '赵六', ?, 'Y', "
                             "'Y', 'N', '7', '机加班长')"),
              {HashPassword(QStringLiteral("1234"))});
    conn.exec(QStringLiteral("UPDATE Detail SET BUSINESS_TYPE = '7', POSITION = '生产主管', MOBIL_PHONE = '13800000002' "
                             "WHERE ID = 2"));
    conn.exec(QStringLiteral("UPDATE Detail SET BUSINESS_TYPE = '1', POSITION = '采购员', MOBIL_PHONE = '13800000003' "
                             "WHERE ID = 3"));
    conn.exec(QStringLiteral("UPDATE dept SET DEPT_PLACE = '一号厂房', DEPT_MANAGER = '赵六', "
                             "DEPT_FUNCTION = '轴类零件的车、铣、钻加工' WHERE ID = 8"));
    const QString maintenance =
        conn.scalar(QStringLiteral("SELECT bh FROM Menu WHERE mc = ? AND LENGTH(bh) = 4"), {QStringLiteral("设备维护")})
            .toString();
    // The branch row too: the tree shows a branch only to a department holding its row.
    if (maintenance.size() == 4) {
        GrantMenuRows(conn, 8, maintenance.left(2), QString());
        GrantMenuRows(conn, 8, maintenance + u'%', QStringLiteral("E"));
    }
}

// Work orders and a purchase order where their flows left them, with the counters that the
// forms raised on the way and a recount confirms.
void AddDocuments(db::Connection& conn)
{
    const DemoDays days(conn);
    // The last day of the demo's two weeks of work; the counters were last touched then.
    const QString lastDay = days.stamp(-1, 17);
    conn.exec(QStringLiteral("INSERT INTO inv_items (ID, PARENT, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE) VALUES "
                             "(1, 0, 'CP-1001', '减速机总成', 'JSQ-200', '台'), (2, 0, 'CP-1002', '齿轮箱', 'CLX-80', '台'), "
                             "(3, 0, 'YL-2001', '输入轴', '45#钢 φ40', '件'), (4, 0, 'YL-2002', '深沟球轴承', '6208', '个')"));
    struct Order { int id; int item; const char* state; double qty; int lineDept; };
    const Order orders[] = {
        {1, 1, "NEW", 50, 0}, {2, 2, "NEW", 80, 0}, {3, 3, "NEW", 200, 0}, // to prepare
        {4, 1, "3", 30, 2}, {5, 2, "3", 40, 2},                             // to approve, in 生产部
        {6, 3, "4", 120, 8},                                                // to firm, in 机加车间
    };
    for (const Order& o : orders) {
        conn.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, SOURCE_TYPE, "
                                 "CUR_State, StopState, POR, PLAN_POR, CREATION_DATE, CREATED_BY) SELECT ?, ?, ID, CODE, NAME, "
                                 "'OM', ?, 'N', ?, ?, ?, 2 FROM inv_items WHERE ID = ?"),
                  {o.id, EarlyOrderCode(days, o.id), QString::fromLatin1(o.state), o.qty, o.qty,
                   days.stamp(EarlyOrderDay(o.id), 9), o.item});
        if (o.lineDept > 0)
            conn.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, dept_id, INV_ITEM_ID, INV_ITEN_CODE, TechCODE, TechNAME, "
                                     "TECH_SN_NUM, CUR_State, QTY_PLAN) SELECT ?, id, ?, INV_ITEM_ID, INV_ITEN_CODE, 'GX010', "
                                     "'粗车', 10, CUR_State, POR FROM WIP_Main WHERE id = ?"),
                      {o.id, o.lineDept, o.id});
    }
    conn.exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, MRP_DATE, COMMENT, CREATION_DATE, CREATED_BY) "
                             "VALUES (1, ?, '演示：上周的MRP运算', ?, 2)"),
              {days.stamp(-3, 8, 30), days.stamp(-3, 8, 30)});
    conn.exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name, OrderInputDept, OrderAuditDept, OrderApproveDept, "
                             "OrderConfirmDept, OrderPrintDept) VALUES (1, 'V001', '华东轴承有限公司', '102', '102', '102', "
                             "'104', '102')"));
    conn.exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, VENDOR_CODE, STATUS_CODE, MRP_ID, CREATION_DATE, CREATED_BY) "
                             "VALUES (1, 'V001', 'PREPARE', 1, ?, 3)"),
              {days.stamp(-3, 9, 10)});

    // Every operator sees the global counts of what they may read; 生产部 approves its own
    // work orders and 采购部 prepares the orders of its vendor.
    struct Counter { const char* code; int count; const char* by; };
    for (const Counter& k : {Counter{"WIPPREPARE", 3, "zhangsan"}, Counter{"WIPAPPROVE", 2, "zhangsan"},
                             Counter{"WIPFIRM", 1, "zhangsan"}, Counter{"POPREPARE", 1, "lisi"}})
        conn.exec(QStringLiteral("UPDATE Menu SET WORK_NUM = ?, LAST_OP_BY = ?, LAST_OP_DATE = ? WHERE Btn_lab = ?"),
                  {k.count, QString::fromLatin1(k.by), lastDay, QString::fromLatin1(k.code)});
    struct DeptCounter { const char* code; const char* dept; int count; const char* by; };
    for (const DeptCounter& k : {DeptCounter{"WIPAPPROVE", "101", 2, "zhangsan"}, DeptCounter{"POPREPARE", "102", 1, "lisi"}})
        conn.exec(QStringLiteral("INSERT INTO Menu_dept (MC, BH, deptCode, Btn_lab, MENU_MAIN, MENU_SUB, WORK_NUM, LAST_OP_BY, "
                                 "LAST_OP_DATE, COMMENT) SELECT mc, bh, ?, Btn_lab, MENU_MAIN, MENU_SUB, ?, ?, ?, ? FROM Menu "
                                 "WHERE Btn_lab = ?"),
                  {QString::fromLatin1(k.dept), k.count, QString::fromLatin1(k.by), lastDay,
                   QStringLiteral("部门%1的待办事项").arg(QString::fromLatin1(k.dept)), QString::fromLatin1(k.code)});

    // A receipt of bearings and their issue to a work order.
    conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_NAME, "
                             "OPERATE_DOC_CODE, INV_DOC_CODE, CUR_STATE, VENDOR_CODE, vendor_name, Vendor_id, CREATION_DATE, "
                             "CREATED_BY) VALUES (1, 'I', 'PO', '采购入库', ?, ?, '5', 'V001', '华东轴承有限公司', 1, ?, 3), "
                             "(2, 'O', 'WIP', '生产领料', ?, ?, '5', NULL, NULL, NULL, ?, 2)"),
              {QStringLiteral("PO%1%2").arg(days.digits(-6), QStringLiteral("001")),
               QStringLiteral("RK%1%2").arg(days.digits(-6), QStringLiteral("001")),
               days.stamp(-6, 10, 20), EarlyOrderCode(days, 4),
               QStringLiteral("CK%1%2").arg(days.digits(-5), QStringLiteral("001")), days.stamp(-5, 14, 5)});
    conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                             "SPECIFICATION, UNIT_OF_ISSUE, Trans_QUANTITY, Qty_LotCanUse, WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, "
                             "WAREHOUSE_AREA_LOCATION_CODE, CREATION_DATE, CREATED_BY) SELECT d.doc, d.doc, i.ID, i.CODE, i.NAME, "
                             "i.SPECIFICATION, i.UNIT_OF_ISSUE, d.qty, 150, 'W01', 'A', 'A-01-01', m.CREATION_DATE, m.CREATED_BY "
                             "FROM inv_items i JOIN (SELECT 1 AS doc, 200 AS qty UNION ALL SELECT 2, 50) d ON i.ID = 4 "
                             "JOIN inv_material_transactions_main m ON m.ID = d.doc"));
}

// Six working days of sessions of zhangsan and lisi, the days before the demo is made (the
// database's day, which TARN_CLOCK pins), with what they did in each.
void AddSessions(db::Connection& conn)
{
    const DemoDays days(conn);
    const QDate demoDay = days.day();
    const char* computers[] = {"生产计划-01", "采购办公室", "车间终端"};
    const QString first = days.digits(-6);
    const QString productionWork[] = {QStringLiteral("打开功能_WIP准备"),
                                      QStringLiteral("修改记录_生产任务令 %1 计划数量 50 改为 60").arg(EarlyOrderCode(days, 1)),
                                      QStringLiteral("计划及订单下达_生产任务令 %1 提交审批").arg(EarlyOrderCode(days, 4))};
    const QString purchasingWork[] = {QStringLiteral("打开功能_采购订单准备"),
                                      QStringLiteral("采购订单准备_PO%1%2 华东轴承有限公司").arg(first, QStringLiteral("001")),
                                      QStringLiteral("入库过账_RK%1%2 深沟球轴承 6208 200 个").arg(first, QStringLiteral("001"))};
    for (int i = 0; i < 12; ++i) {
        const bool production = i % 2 == 0;
        const int user = production ? 2 : 3;
        const QString day = demoDay.addDays(i / 2 - 6).toString(QStringLiteral("yyyy-MM-dd"));
        const QString start = QStringLiteral("%1 08:%2:00").arg(day).arg(10 + i);
        const QString end = QStringLiteral("%1 17:%2:00").arg(day).arg(20 + i);
        conn.exec(QStringLiteral("INSERT INTO LoginLog (ID, USER_ID, USER_NAME, DEPT_ID, START_TIME, COMPUTER_NAME, END_TIME, "
                                 "WebLogin, MACAddress) VALUES (?, ?, ?, ?, ?, ?, ?, 'N', ?)"),
                  {i + 1, user, production ? QStringLiteral("zhangsan") : QStringLiteral("lisi"), user, start,
                   QString::fromUtf8(computers[i % 3]), end, QStringLiteral("52-54-00-3A-10-%1").arg(11 + i % 3)});
        const QString* work = production ? productionWork : purchasingWork;
        for (int k = 0; k < 3; ++k) {
            const QString at = QStringLiteral("%1 %2:%3:00")
                                   .arg(day)
                                   .arg(9 + 2 * k, 2, 10, QLatin1Char('0'))
                                   .arg(5 + i, 2, 10, QLatin1Char('0'));
            conn.exec(QStringLiteral("INSERT INTO LoginLogDetail (USER_ID, LoginID, OP_TIME, COMMENT) VALUES (?, ?, ?, ?)"),
                      {user, i + 1, at, work[k]});
        }
    }
    // The last heartbeat of each operator, as the session check leaves it.
    conn.exec(QStringLiteral("UPDATE Detail SET LAST_UPDATE_DATE = (SELECT MAX(END_TIME) FROM LoginLog l "
                             "WHERE l.USER_ID = Detail.ID) WHERE ID IN (2, 3)"));
}

} // namespace

void CreateDemoCompany(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM dept WHERE CODE = ?"), {QStringLiteral("101")}).toInt() > 0) {
        GrantDemoRights(conn);
        GrantPurchaseReceipt(conn);
        return;
    }
    struct Dept { int id; int parent; const char* code; const char* name; };
    const Dept depts[] = {
        {2, 1, "101", "生产部"}, {3, 1, "102", "采购部"}, {4, 1, "103", "销售部"},
        {5, 1, "104", "仓储部"}, {6, 1, "105", "品质部"}, {7, 1, "106", "财务部"},
        {8, 2, "10101", "机加车间"}, {9, 2, "10102", "装配车间"},
    };
    db::Transaction tx(conn);
    // The root of the department tree is the company: its name heads the printed books.
    conn.exec(QStringLiteral("UPDATE dept SET NAME = '塔恩精密机械有限公司' WHERE ID = 1"));
    for (const Dept& d : depts) {
        conn.exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (?, ?, ?, ?)"),
                  {d.id, d.parent, QString::fromUtf8(d.code), QString::fromUtf8(d.name)});
        conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('dept', ?)"), {d.id});
    }

    // The administrator and three operators; passwords are stored as salted hashes only.
    conn.exec(QStringLiteral("UPDATE Detail SET Password = ? WHERE ID = 1"), {HashPassword(QStringLiteral("admin"))});
    struct Person { int id; int dept; const char* name; const char* fullName; const char* isOperator; };
    const Person persons[] = {
        {2, 2, "zhangsan", "张三", "Y"}, // 101 生产部
        {3, 3, "lisi", "李四", "Y"},     // 102 采购部
        {4, 5, "wangwu", "王五", "Y"},   // 104 仓储部, the warehouse keeper
    };
    for (const Person& p : persons) {
        conn.exec(QStringLiteral("INSERT INTO Detail (ID, PARENT, NAME, CODE, English_NAME, Password, IsOperator, "
                                 "USE_FLAG, AllowWebLogin) VALUES (?, ?, ?, ?, ?, ?, ?, 'Y', 'N')"),
                  {p.id, p.dept, QString::fromUtf8(p.name), QString::fromUtf8(p.name), QString::fromUtf8(p.fullName),
                   HashPassword(QStringLiteral("1234")), QString::fromUtf8(p.isOperator)});
        conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('Detail', ?)"), {p.id});
    }
    tx.commit();
    GrantDemoRights(conn);
    GrantPurchaseReceipt(conn);
}

void AddDemoActivity(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Detail WHERE CODE = ?"), {QStringLiteral("zhaoliu")}).toInt() > 0)
        return;
    db::Transaction tx(conn);
    AddWorkshop(conn);
    AddDocuments(conn);
    AddSessions(conn);
    AddDemoMessages(conn);
    conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('Detail', 5)"));
    const std::pair<const char*, const char*> keys[] = {
        {"inv_items", "ID"}, {"WIP_Main", "id"}, {"WIP_LINES", "ID"}, {"MRP_MAIN", "ID"}, {"VENDOR_Detail", "id"},
        {"PO_HEADERS_ALL", "id"}, {"inv_material_transactions_main", "ID"}, {"inv_material_transactions_Detail", "id"},
        {"LoginLog", "ID"}};
    for (const auto& [table, key] : keys)
        ReserveKeys(conn, QString::fromLatin1(table), QString::fromLatin1(key));
    tx.commit();
}

} // namespace tarn
