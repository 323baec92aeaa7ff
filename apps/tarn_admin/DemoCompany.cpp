#include "DemoCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "shared/PasswordHash.h"

namespace tarn {

void CreateDemoCompany(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM dept WHERE CODE = ?"), {QStringLiteral("101")}).toInt() > 0)
        return;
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
}

} // namespace tarn
