/*
 * Fills the vendor master with categories, vendors, departments and follow-up records, all dated
 * relative to the demo day. AddVendors must run before AddFollowUps, because the follow-up rows
 * find their vendor by code through ForVendor. The ids are chosen here and not drawn from the key
 * generator, so the tables concerned are handed to ReserveDemoKeys before the one commit.
 */
#include "DemoVendors.h"
#include "DemoDay.h"
#include "DemoKeys.h"
#include "DemoText.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"

namespace tarn {

namespace {

// Inserts a row for the vendor of a code: `values` is the select list over its row.
void ForVendor(db::Connection& conn, const QString& insert, const QString& values, const QVariantList& bound, const char* code)
{
    // The code's placeholder stands last in the statement, so the code is appended after the bound
    // values. In the select list a plain id is the vendor's id. If no vendor has the code, the
    // SELECT is empty and no row is inserted, without an error.
    conn.exec(insert + QStringLiteral(" SELECT ") + values + QStringLiteral(" FROM VENDOR_Detail WHERE CODE = ?"),
              QVariantList(bound) << U(code));
}

void AddVendors(db::Connection& conn)
{
    const DemoDays days(conn);
    const QString VendorsCreated = days.stamp(-76, 9);
    // 2420 days is more than six and a half years after the demo day, so these vendors stay in
    // business for any demo date range near it.
    const QString farEnd = days.stamp(2420, 0); // the vendors in business
    // Category 2 lies under 1; parentID 0 marks the top level. The fixed ids are the ones the type
    // column of the vendor table below refers to.
    conn.exec(QStringLiteral("INSERT INTO VENDOR_type_New (id, parentID, label, CREATED_BY, CREATION_DATE) VALUES "
                             "(1, 0, ?, 1, ?), (2, 1, ?, 1, ?), (3, 0, ?, 1, ?), (4, 0, ?, 1, ?)"),
              {U("01_原材料"), VendorsCreated, U("0101_轴承及标准件"), VendorsCreated, U("02_外协加工"), VendorsCreated,
               U("03_辅料及包装"), VendorsCreated});
    // V001 and V002 sell the bearings of the price demo; V002 also plates (外协).
    conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET type_ID = 2 WHERE CODE IN ('V001', 'V002')"));
    // type is a category id from the insert above, tax a percentage, and an empty owner means that
    // no buyer is assigned.
    struct Vendor {
        const char* code; const char* name; int type; const char* city; const char* owner; double tax;
        const char* currency; int end; // the last day of business, from the demo day
    };
    const Vendor vendors[] = {
        {"V003", "常州华达钢材贸易有限公司", 1, "常州", "LISI", 13, "RMB", 2420},
        {"V004", "无锡精工热处理厂", 3, "无锡", "LISI", 6, "RMB", 2420},
        {"V005", "昆山永信电镀有限公司", 3, "昆山", "", 6, "RMB", 2420},
        {"V006", "苏州恒远包装材料厂", 4, "苏州", "ADMIN", 13, "RMB", 2420},
        {"V007", "SKF Trading (Shanghai) Co., Ltd.", 2, "上海", "ADMIN", 13, "USD", 2420},
        {"V008", "宁波东升紧固件有限公司", 2, "宁波", "", 13, "RMB", 8},
        {"V009", "温州老城五金店", 4, "温州", "LISI", 3, "RMB", -8},
    };
    // The id is worked out inside the INSERT. MAX without GROUP BY gives one row even on an empty
    // table, where COALESCE makes the first id 1; with 2 as the highest id, V003 gets 3. An empty
    // owner is stored as NULL.
    for (const Vendor& v : vendors)
        conn.exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, PARENT, CODE, name, type_ID, CITY, COUNTRY, belong_to_op, "
                                 "TAXVALUE, INVOICECURRENCE, END_DATE, PAY_TIME_LONG, SHIPMODE, CREATION_DATE, CREATED_BY) "
                                 "SELECT COALESCE(MAX(id), 0) + 1, -1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 60, 'Send', ?, 1 "
                                 "FROM VENDOR_Detail"),
                  {U(v.code), U(v.name), v.type, U(v.city), U("中国"), *v.owner ? QVariant(U(v.owner)) : QVariant(), v.tax,
                   U(v.currency), days.stamp(v.end, 0), VendorsCreated});
    // V001 and V002 are not inserted here, only completed, so these two updates change nothing
    // where the vendors are absent.
    conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET TAXVALUE = 13, INVOICECURRENCE = 'RMB', END_DATE = ?, "
                             "belong_to_op = 'LISI', CITY = ?, PAY_TIME_LONG = 30, SHIPMODE = 'Send', TELEPHONE = ?, "
                             "SITE = ?, PARENT = -1 WHERE CODE = 'V001'"),
              {farEnd, U("上海"), QStringLiteral("021-58881234"), U("上海市嘉定区安亭镇墨玉路 66 号")});
    conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET TAXVALUE = 13, INVOICECURRENCE = 'RMB', END_DATE = ?, "
                             "belong_to_op = 'LISI', CITY = ?, PAY_TIME_LONG = 45, SHIPMODE = 'OneSelf', PARENT = -1 "
                             "WHERE CODE = 'V002'"),
              {farEnd, U("广州")});
    // Purchasing (102) keeps the vendors and prepares, audits and approves their orders with
    // finance (106); the warehouse (104) confirms and prints with purchasing.
    conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET EditInfoDept = '102', OrderInputDept = '102', OrderAuditDept = '102', "
                             "OrderApproveDept = '102,106', OrderConfirmDept = '104', OrderPrintDept = '102,104', "
                             "UnitPrice_ReceiveBit = 4, Print_Order_tax = 'N', ndCstDecl = 'N' WHERE type_ID > 0"));
    // Has to follow the update above, which sets 'N' and 4 for every vendor with a category and
    // would overwrite the values of V007.
    conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET ndCstDecl = 'Y', UnitPrice_ReceiveBit = 2 WHERE CODE = 'V007'"));
    // The names are collected first so that the updates do not run while a query is still open on
    // the same table.
    QList<std::pair<QVariant, QString>> names;
    db::Query q = conn.query(QStringLiteral("SELECT id, name FROM VENDOR_Detail"));
    while (q.next())
        names.append({q.value(0), q.value(1).toString()});
    // Covers every vendor, V001 and V002 included, and therefore comes after all inserts. The
    // initials are cut to 50 characters.
    for (const auto& [id, name] : names)
        conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET namePy = ? WHERE id = ?"), {TdmUpdata::GetPinyinInitials(name).left(50), id});
}

// The record ids are fixed numbers starting at 1, which holds because the caller runs this only
// once.
void AddFollowUps(db::Connection& conn)
{
    const DemoDays days(conn);
    struct Contact { const char* code; const char* name; const char* sex; const char* position; const char* tel; const char* mail; };
    const Contact contacts[] = {
        {"V001", "吴海涛", "MALE", "销售经理", "13761234567", "wuht@hdzc.example"},
        {"V001", "孙丽", "FEMALE", "销售内勤", "021-58881235", "sunli@hdzc.example"},
        {"V002", "梁志强", "MALE", "业务员", "13922223333", ""},
        {"V003", "钱峰", "MALE", "销售经理", "13584321234", "qianfeng@huada.example"},
        {"V007", "Lisa Wang", "FEMALE", "Account Manager", "+86-21-61234567", "lisa.wang@skf.example"},
    };
    for (const Contact& c : contacts)
        ForVendor(conn,
                  QStringLiteral("INSERT INTO VENDOR_CONTACTOR (VENDOR_ID, CONTACTOR, CONTACT_SEX, CONTACT_POSITION, CONTACT_TEL, "
                                 "CONTACT_EMAIL, USE_FLAG)"),
                  QStringLiteral("id, ?, ?, ?, ?, ?, 'Y'"), {U(c.name), U(c.sex), U(c.position), U(c.tel), U(c.mail)}, c.code);

    // The entry gets ID 1 as a literal; the six placeholders follow the column order after
    // Vendor_ID, with the same stamp for the contact and its creation.
    ForVendor(conn,
              QStringLiteral("INSERT INTO VENDOR_CONTACT (ID, Vendor_ID, LX_DATE, CONTACTOR, CONTACT_TEL, CONTACT_INFO, DESCRIPTION, "
                             "CREATION_DATE, CREATED_BY)"),
              QStringLiteral("1, id, ?, ?, ?, ?, ?, ?, 'lisi'"),
              {days.stamp(-3, 14), U("吴海涛"), U("13761234567"),
               QStringLiteral("商定 %1 月份 6204 轴承的供货计划和价格").arg(days.monthStart(1).month()),
               U("交期可靠，价格略高"), days.stamp(-3, 14)},
              "V001");
    // Phone and description are not in this column list, so they keep the table's defaults.
    ForVendor(conn,
              QStringLiteral("INSERT INTO VENDOR_CONTACT (ID, Vendor_ID, LX_DATE, CONTACTOR, CONTACT_INFO, CREATION_DATE, CREATED_BY)"),
              QStringLiteral("2, id, ?, ?, ?, ?, 'lisi'"),
              {days.stamp(-1, 10, 30), U("梁志强"), QStringLiteral("催交 %1 月份镀锌件").arg(days.day().month()), days.stamp(-1, 10, 30)},
              "V002");
    // Due on the demo day at 09:00 and created three days earlier at 14:00, the same moment as the
    // log entry of V001, so the two read as one conversation.
    ForVendor(conn,
              QStringLiteral("INSERT INTO Vendor_TimeToDo (ID, Vendor_ID, ToDo_DATE, Work_INFO, active_state, CREATION_DATE, "
                             "CREATED_BY)"),
              QStringLiteral("1, id, ?, ?, 'Y', ?, 'lisi'"),
              {days.stamp(0, 9), QStringLiteral("索取 %1 月份新报价单").arg(days.monthStart(1).month()), days.stamp(-3, 14)}, "V001");

    struct Credit { int id; const char* code; int when; const char* grade; const char* note; };
    const Credit credits[] = { // when: days from the demo day, at 09:00
        {1, "V001", -76, "A", "交货及时，质量稳定"},
        {2, "V002", -76, "B", ""},
        {3, "V005", -28, "C", "两批镀层厚度不合格"},
        {4, "V009", -10, "E", "停止合作"},
    };
    // The first placeholder is the record's own ID, the id after it the vendor's. One stamp serves
    // as both rating date and creation date: V005 is rated 28 days before the demo day.
    for (const Credit& c : credits)
        ForVendor(conn,
                  QStringLiteral("INSERT INTO Vendor_Credit (ID, Vendor_ID, Doing_DATE, CREDIT_DEGREE, DESCRIPTION, "
                                 "CREATION_DATE, CREATED_BY)"),
                  QStringLiteral("?, id, ?, ?, ?, ?, 3"),
                  {c.id, days.stamp(c.when, 9), U(c.grade), U(c.note), days.stamp(c.when, 9)}, c.code);
}

} // namespace

void AddDemoVendors(db::Connection& conn)
{
    // Any category at all stops the step. AddVendors writes the categories, and they are committed
    // together with the rest, so they stand for the whole step.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM VENDOR_type_New")).toInt() > 0)
        return;
    db::Transaction tx(conn);
    AddVendors(conn);
    AddFollowUps(conn);
    // The tables whose ids were set by hand above. VENDOR_CONTACTOR is absent because its insert
    // names no id.
    const std::pair<const char*, const char*> keys[] = {
        {"VENDOR_type_New", "id"}, {"VENDOR_Detail", "id"}, {"VENDOR_CONTACT", "ID"}, {"Vendor_TimeToDo", "ID"}, {"Vendor_Credit", "ID"},
    };
    // Comes after the inserts, when the highest ids are in the tables, and within the same
    // transaction.
    ReserveDemoKeys(conn, keys);
    tx.commit();
}

} // namespace tarn
