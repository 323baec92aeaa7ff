#include "DemoCompany.h"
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
    tx.commit();
}

} // namespace

void CreateDemoCompany(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM dept WHERE CODE = ?"), {QStringLiteral("101")}).toInt() > 0) {
        GrantDemoRights(conn);
        return;
    }
    struct Dept { int id; int parent; const char* code; const char* name; };
    const Dept depts[] = {
        {2, 1, "101", "生产部"}, {3, 1, "102", "采购部"}, {4, 1, "103", "销售部"},
        {5, 1, "104", "仓储部"}, {6, 1, "105", "品质部"}, {7, 1, "106", "财务部"},
        {8, 2, "10101", "机加车间"}, {9, 2, "10102", "装配车间"},
    };
    db::Transaction tx(conn);
    for (const Dept& d : depts) {
        conn.exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (?, ?, ?, ?)"),
                  {d.id, d.parent, QString::fromUtf8(d.code), QString::fromUtf8(d.name)});
        conn.exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('dept', ?)"), {d.id});
    }

    // The administrator and three persons; passwords are stored as salted hashes only.
    conn.exec(QStringLiteral("UPDATE Detail SET Password = ? WHERE ID = 1"), {HashPassword(QStringLiteral("admin"))});
    struct Person { int id; int dept; const char* name; const char* fullName; const char* isOperator; };
    const Person persons[] = {
        {2, 2, "zhangsan", "张三", "Y"}, // 101 生产部
        {3, 3, "lisi", "李四", "Y"},     // 102 采购部
        {4, 5, "wangwu", "王五", "N"},   // 104 仓储部, may not log in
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
}

} // namespace tarn
