/*
 * Fills the customer side of the demo database in one transaction: currencies first, then
 * categories and customer master rows, then the rows that hang on a customer. Those later rows
 * find their customer by code through an INSERT ... SELECT, so the master rows have to be there
 * before them. C001 and C002 must exist before the run, since they are updated and not inserted.
 * Times are offsets from the demo day, written as text stamps. A run that finds customer
 * categories ends before it writes anything.
 */
#include "DemoCustomers.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"

namespace tarn {

namespace {

// Looks a currency up by its code before inserting it, so a row already there keeps its name and
// description and no code is entered twice.
void AddCurrencies(db::Connection& conn)
{
    struct Money { const char* code; const char* name; const char* about; };
    for (const Money& m : {Money{"RMB", "人民币", "本位币"}, Money{"USD", "美元", ""}, Money{"EUR", "欧元", ""}})
        if (!conn.scalar(QStringLiteral("SELECT 1 FROM FnMoneyType WHERE MoneyCode = ?"), {U(m.code)}).isValid())
            conn.exec(QStringLiteral("INSERT INTO FnMoneyType (MoneyCode, MoneyName, Description) VALUES (?, ?, ?)"),
                      {U(m.code), U(m.name), U(m.about)});
}

// Needs an empty category table, because it writes the category ids 1 to 3 as fixed numbers; the
// customers' type_ID values and the department update further down rely on these numbers. C001 and
// C002 are changed by UPDATE, which does nothing where their rows are missing.
void AddCustomers(db::Connection& conn)
{
    const QString customersCreated = DemoDays(conn).stamp(-45, 9);
    conn.exec(QStringLiteral("INSERT INTO CONSUMER_type_New (id, parentID, label, CREATED_BY, CREATION_DATE) VALUES "
                             "(1, 0, ?, 1, ?), (2, 0, ?, 1, ?), (3, 0, ?, 1, ?)"),
              {U("01_华东地区"), customersCreated, U("02_华南地区"), customersCreated, U("03_海外客户"), customersCreated});
    // C001 and C002 come from the price demo; they go into their categories.
    conn.exec(QStringLiteral("UPDATE CONSUMER_Detail SET type_ID = 1, ImportantLevel = 'A', CITY = ?, SITE = ?, "
                             "TELEPHONE = '0512-66881234', belong_to_op = 'ADMIN', PAY_TIME_LONG = 60, IsExport = 'N', "
                             "INVOICECURRENCE = 'RMB', CREDIT_DEGREE = 'A', SHIPMODE = ? WHERE CODE = 'C001'"),
              {U("苏州"), U("苏州市工业园区星湖街 88 号"), U("汽运")});
    conn.exec(QStringLiteral("UPDATE CONSUMER_Detail SET type_ID = 3, ImportantLevel = 'A', COUNTRY = 'USA', CITY = 'Chicago', "
                             "SITE = '1200 Lake Shore Dr.', belong_to_op = 'ADMIN', PAY_TIME_LONG = 90, IsExport = 'Y', "
                             "INVOICECURRENCE = 'USD', CREDIT_DEGREE = 'B', ndCstDecl = 'Y', SHIPMODE = ? WHERE CODE = 'C002'"),
              {U("海运")});
    // type is one of the category ids 1 to 3 inserted above; owner goes to belong_to_op, where an
    // empty one is stored as null.
    struct Customer {
        const char* code; const char* name; int type; const char* level; const char* city; const char* owner;
        const char* currency; const char* exportFlag;
    };
    const Customer customers[] = {
        {"C003", "杭州恒力液压件厂", 1, "B", "杭州", "ADMIN", "RMB", "N"},
        {"C004", "上海东方电梯配件有限公司", 1, "A", "上海", "ZHANGSAN", "RMB", "N"},
        {"C005", "宁波海天传动设备公司", 1, "C", "宁波", "", "RMB", "N"},
        {"C006", "广州粤兴机电有限公司", 2, "B", "广州", "LISI", "RMB", "N"},
        {"C007", "深圳华锐自动化设备厂", 2, "C", "深圳", "", "RMB", "N"},
        {"C008", "东莞力拓五金制品厂", 2, "C", "东莞", "LISI", "RMB", "N"},
        {"C009", "Rheinland Antriebstechnik GmbH", 3, "B", "Köln", "ADMIN", "EUR", "Y"},
        {"C010", "Osaka Seiki Co., Ltd.", 3, "C", "Osaka", "", "USD", "Y"},
    };
    // The new id is worked out inside the INSERT as the highest one plus one, so each row counts
    // on from the one before: with 2 as the highest id, C003 gets 3 and C010 gets 10. COALESCE
    // covers an empty table, where MAX gives null and the first id becomes 1.
    for (const Customer& c : customers)
        conn.exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, PARENT, CODE, name, type_ID, ImportantLevel, CITY, "
                                 "belong_to_op, INVOICECURRENCE, IsExport, PAY_TIME_LONG, CREATION_DATE, CREATED_BY) "
                                 "SELECT COALESCE(MAX(id), 0) + 1, -1, ?, ?, ?, ?, ?, ?, ?, ?, 30, ?, 1 FROM CONSUMER_Detail"),
                  {U(c.code), U(c.name), c.type, U(c.level), U(c.city), *c.owner ? QVariant(U(c.owner)) : QVariant(),
                   U(c.currency), U(c.exportFlag), customersCreated});
    // The flow departments as the flows demo gives them: sales enters, audits and approves with
    // finance, the warehouse confirms deliveries, sales and the warehouse print them.
    conn.exec(QStringLiteral("UPDATE CONSUMER_Detail SET EditInfoDept = '103', OrderInputDept = '103', "
                             "OrderAuditDept = '103', OrderApproveDept = '103,106', OrderConfirmDept = '104', "
                             "OrderPrintDept = '103,104' WHERE type_ID IN (1, 2, 3)"));
    // The name's initials, as the customer window writes them.
    QList<std::pair<QVariant, QString>> names;
    // There is no WHERE here, so customers that were in the table before this run get their
    // initials rewritten too.
    db::Query q = conn.query(QStringLiteral("SELECT id, name FROM CONSUMER_Detail"));
    // The names go into a list first, so that no UPDATE changes the table while the query is still
    // stepping through it.
    while (q.next())
        names.append({q.value(0), q.value(1).toString()});
    for (const auto& [id, name] : names)
        conn.exec(QStringLiteral("UPDATE CONSUMER_Detail SET NamePy = ? WHERE id = ?"),
                  {TdmUpdata::GetPinyinInitials(name).left(50), id});
}

// Inserts a row for the customer of a code: `values` is the select list over its row.
void ForCustomer(db::Connection& conn, const QString& insert, const QString& values, const QVariantList& bound,
                 const char* code)
{
    // The placeholders in `values` come before the one in the WHERE clause, so the code is
    // appended last, to a copy of the bound list. A bare `id` in `values` is the id of the
    // customer found, which is how the new row gets its reference. With an unknown code the SELECT
    // yields no row and nothing is inserted.
    conn.exec(insert + QStringLiteral(" SELECT ") + values + QStringLiteral(" FROM CONSUMER_Detail WHERE CODE = ?"),
              QVariantList(bound) << U(code));
}

// Runs after AddCustomers, whose rows ForCustomer looks up. The rows inserted here have fixed ids,
// except for contacts and designated vendors, which are written without one.
void AddFollowUps(db::Connection& conn)
{
    const DemoDays days(conn);
    const QString customersCreated = days.stamp(-45, 9);
    // Counted from the first of the following month, so a demo day in May gives 6 and one in
    // December rolls over to 1.
    const QString nextMonth = QString::number(days.monthStart(1).month());
    // Credit history: the newest row of each customer is the limit in force.
    conn.exec(QStringLiteral("UPDATE CONSUMER_Credit SET CREDIT_DEGREE = 'A', CREATED_BY = 1, CREATION_DATE = Cge_DATE "
                             "WHERE consum_ID IN (SELECT id FROM CONSUMER_Detail WHERE CODE = 'C001')"));
    conn.exec(QStringLiteral("UPDATE CONSUMER_Credit SET CREDIT_DEGREE = 'B', CREATED_BY = 1, CREATION_DATE = Cge_DATE "
                             "WHERE consum_ID IN (SELECT id FROM CONSUMER_Detail WHERE CODE = 'C002')"));
    struct Credit { int id; const char* code; int changed; const char* grade; double amount; const char* note; };
    // Rows of one customer have to stand oldest first, because the loop below also copies the
    // grade and amount to the master row: C004 gets B with 300000, then A with 450000, and the
    // last one stays.
    const Credit credits[] = { // changed: days from the demo day, at 09:00
        {11, "C003", -105, "B", 150000, "首次授信"},
        {12, "C004", -127, "B", 300000, "首次授信"},
        {13, "C004", -10, "A", 450000, "付款及时，提高额度"},
        {14, "C006", -62, "C", 80000, ""},
        {15, "C008", -26, "D", 20000, "多次逾期付款"},
        {16, "C009", -44, "B", 120000, ""},
    };
    for (const Credit& c : credits) {
        const QString changed = days.stamp(c.changed, 9);
        ForCustomer(conn,
                    QStringLiteral("INSERT INTO CONSUMER_Credit (id, consum_ID, Cge_DATE, CREDIT_DEGREE, CreditMoney, "
                                   "DESCRIPTION, CREATION_DATE, CREATED_BY)"),
                    QStringLiteral("?, id, ?, ?, ?, ?, ?, 1"),
                    {c.id, changed, U(c.grade), c.amount, U(c.note), changed}, c.code);
        // The master row repeats the grade and limit just added to the history, so after the loop
        // it agrees with the customer's newest credit row.
        conn.exec(QStringLiteral("UPDATE CONSUMER_Detail SET CREDIT_DEGREE = ?, CREDIT_MONEY = ? WHERE CODE = ?"),
                  {U(c.grade), c.amount, U(c.code)});
    }

    struct Contact { const char* code; const char* name; const char* sex; const char* position; const char* tel; const char* mail; };
    const Contact contacts[] = {
        {"C001", "陈建国", "MALE", "采购经理", "13912345678", "chenjg@jiangnan.example"},
        {"C001", "刘晓梅", "FEMALE", "财务主管", "0512-66881236", "liuxm@jiangnan.example"},
        {"C002", "John Miller", "MALE", "Buyer", "+1-312-5550142", "jmiller@pacific.example"},
        {"C004", "周伟", "MALE", "总经理", "13801234567", "zhouwei@dfdt.example"},
        {"C006", "黄丽", "FEMALE", "采购员", "13600001111", ""},
        {"C009", "Anna Weber", "FEMALE", "Einkauf", "+49-221-445566", "a.weber@rheinland.example"},
    };
    for (const Contact& c : contacts)
        ForCustomer(conn,
                    QStringLiteral("INSERT INTO CONSUMER_CONTACTOR (Consum_ID, CONTACTOR, CONTACT_SEX, CONTACT_POSITION, "
                                   "CONTACT_TEL, CONTACT_EMAIL, USE_FLAG)"),
                    QStringLiteral("id, ?, ?, ?, ?, ?, 'Y'"),
                    {U(c.name), U(c.sex), U(c.position), U(c.tel), U(c.mail)}, c.code);

    // A contact-log entry and to-dos of the administrator (one pending, one done in the past).
    ForCustomer(conn,
                QStringLiteral("INSERT INTO CST_CONSUMER_CONTACT (ID, Consum_ID, LX_DATE, CONTACT_INFO, CONTACTOR, "
                               "CONTACT_TEL, DESCRIPTION, CREATION_DATE, CREATED_BY)"),
                QStringLiteral("1, id, ?, ?, ?, ?, ?, ?, 'admin'"),
                {days.stamp(-2, 10), QStringLiteral("电话确认 %1 月份减速机订单的交期和数量").arg(nextMonth), U("陈建国"),
                 U("13912345678"), U("客户需求稳定"), days.stamp(-2, 10)},
                "C001");
    struct ToDo { int id; const char* code; int due; QString work; const char* state; };
    // The third value counts days from the demo day: 0 is that day, -6 lies behind it and 4 ahead.
    // The rows are created at -8, so that none falls due before it was entered.
    for (const ToDo& t : {ToDo{1, "C001", 0, QStringLiteral("发送 %1 月份报价单").arg(nextMonth), "Y"},
                          ToDo{2, "C004", -6, QStringLiteral("回访安装情况"), "N"},
                          ToDo{3, "C002", 4, QStringLiteral("Confirm the shipping schedule"), "Y"}})
        ForCustomer(conn,
                    QStringLiteral("INSERT INTO CST_CONSUMER_TimeToDo (ID, Consum_ID, ToDo_DATE, Work_INFO, active_state, "
                                   "CREATION_DATE, CREATED_BY)"),
                    QStringLiteral("?, id, ?, ?, ?, ?, 'admin'"),
                    {t.id, days.stamp(t.due, 9), t.work, U(t.state), days.stamp(-8, 9)}, t.code);

    // Delivery terms: one default per customer.
    struct SendPay { int id; const char* code; const char* mode; int sendDays; int payDays; const char* isDefault; };
    // C001 has two terms but one 'Y' between them; a further row for a customer listed here has to
    // carry 'N' to keep the default single.
    const SendPay terms[] = {
        {1, "C001", "汽运", 2, 60, "Y"}, {2, "C001", "快递", 1, 60, "N"}, {3, "C002", "海运", 30, 90, "Y"},
        {4, "C004", "汽运", 1, 30, "Y"}, {5, "C006", "汽运", 3, 30, "Y"}, {6, "C009", "海运", 35, 60, "Y"},
    };
    for (const SendPay& s : terms)
        ForCustomer(conn,
                    QStringLiteral("INSERT INTO CONSUMER_SENDPAY (ID, MAIN_ID, SHIPMODE, SENDDAY, PAYDAY, isDefault, "
                                   "CREATION_DATE, CREATED_BY)"),
                    QStringLiteral("?, id, ?, ?, ?, ?, ?, 1"),
                    {s.id, U(s.mode), s.sendDays, s.payDays, U(s.isDefault), customersCreated}, s.code);

    // The bearings of C001's gear units come from the vendors it names.
    for (const auto& [customer, vendor] : {std::pair{"C001", "V001"}, std::pair{"C004", "V002"}})
        conn.exec(QStringLiteral("INSERT INTO CustVenInfo (CustId, Venid, Vencode, VenName) SELECT c.id, v.id, v.CODE, v.name "
                                 "FROM CONSUMER_Detail c, VENDOR_Detail v WHERE c.CODE = ? AND v.CODE = ?"),
                  {U(customer), U(vendor)});
}

} // namespace

void AddDemoCustomers(db::Connection& conn)
{
    // The categories are the mark of an earlier run; customers or currencies alone do not stop it,
    // as C001 and C002 are expected to be there.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_type_New")).toInt() > 0)
        return;
    // The guard above looks at categories alone, so a run that broke off halfway and kept them
    // would block the next one. One transaction ties them to the customers and follow-ups.
    db::Transaction tx(conn);
    AddCurrencies(conn);
    AddCustomers(conn);
    AddFollowUps(conn);
    // The tables whose ids were written outright, as fixed numbers or as MAX(id) + 1. Contacts,
    // currencies and designated vendors are inserted without an id and so are not listed.
    const std::pair<const char*, const char*> keys[] = {
        {"CONSUMER_type_New", "id"}, {"CONSUMER_Detail", "id"},       {"CONSUMER_Credit", "id"},
        {"CST_CONSUMER_CONTACT", "ID"}, {"CST_CONSUMER_TimeToDo", "ID"}, {"CONSUMER_SENDPAY", "ID"},
    };
    ReserveDemoKeys(conn, keys);
    tx.commit();
}

} // namespace tarn
