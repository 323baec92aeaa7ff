/*
 * Writes the flow departments, the control tree, the processes and the issued indirect materials
 * in one transaction, so the process that marks the step as done is there only together with all
 * the rest. Most rows are made by INSERT ... SELECT, which looks up ids and names by code in
 * tables that earlier steps have filled. Where such a code is not found, the row is usually left
 * out without an error, so departments, operators, vendors and employees must come first. The keys
 * used are reserved at the end.
 */
#include "DemoFlows.h"
#include "DemoDay.h"
#include "DemoText.h"
#include "DemoKeys.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace tarn {

namespace {

// When the persons' requests were issued and returned.
QString Issued(db::Connection& conn) { return DemoDays(conn).stamp(-2, 8, 40); }
// Late afternoon of the demo day, which can lie after the moment the demo is made.
// FinishDemoCompany then moves recorded timestamps back to that moment, but leaves NEED_DATE, one
// of its columns for what lies ahead.
QString Returned(db::Connection& conn) { return DemoDays(conn).stamp(0, 16, 10); }

// Neither update has a WHERE, so each customer and vendor present at this point is set; those
// added later are not. A step open to several departments holds their codes separated by commas.
void AddFlowDepartments(db::Connection& conn)
{
    // 销售部 (103) enters, audits and prints customer orders, 财务部 (106) approves with it,
    // 仓储部 (104) confirms; purchasing (102) the same for its vendors.
    conn.exec(QStringLiteral("UPDATE CONSUMER_Detail SET EditInfoDept = '103', OrderInputDept = '103', "
                             "OrderAuditDept = '103', OrderApproveDept = '103,106', OrderConfirmDept = '104', "
                             "OrderPrintDept = '103,104'"));
    conn.exec(QStringLiteral("UPDATE VENDOR_Detail SET EditInfoDept = '102', OrderInputDept = '102', "
                             "OrderAuditDept = '102', OrderApproveDept = '102,106', OrderConfirmDept = '104', "
                             "OrderPrintDept = '102,104', UnitPrice_ReceiveBit = 4"));
}

void AddControlTree(db::Connection& conn)
{
    // Department rows (BASE_ID a dept.ID) at the top, operator rows (a Detail.ID) under them.
    struct Row { int id, fid; const char* deptCode; const char* operatorCode; };
    // The second number is the ID of the row above, 0 at the top: wangwu (2) hangs under
    // department 104 (1), zhangsan (4) under 10101 (3).
    const Row rows[] = {{1, 0, "104", nullptr}, {2, 1, nullptr, "wangwu"}, {3, 0, "10101", nullptr}, {4, 3, nullptr, "zhangsan"}};
    // Exactly one of the two codes is set in a row, and it decides whether BASE_ID is looked up in
    // dept or in Detail.
    for (const Row& r : rows)
        conn.exec(QStringLiteral("INSERT INTO dept_Ctrl (ID, fid, BASE_ID) SELECT ?, ?, ID FROM %1 WHERE CODE = ?")
                      .arg(r.deptCode ? QStringLiteral("dept") : QStringLiteral("Detail")),
                  {r.id, r.fid, QString::fromLatin1(r.deptCode ? r.deptCode : r.operatorCode)});
}

// Adds the processes with their prices, and copies code, name and prices into the _OLD columns so
// that both sets start out equal.
void AddProcesses(db::Connection& conn)
{
    // The seconds go into QUANTITY, to be read with the unit: GX010 takes 45 under SEC/PCS.
    struct Process {
        const char* code; const char* name; const char* unit;
        double seconds, man, make, hourPrice, baseNum;
        const char* deptCode; const char* deptName; const char* vendor;
    };
    const Process processes[] = {
        {"GX010", "下料", "SEC/PCS", 45, 0.6, 0.2, 48, 1, "H02", "生产部", nullptr},
        {"GX020", "粗车", "SEC/PCS", 180, 2.4, 1.1, 60, 1, "H02", "生产部", nullptr},
        {"GX030", "精车", "SEC/PCS", 240, 3.6, 1.5, 72, 1, "H02", "生产部", nullptr},
        {"GX040", "热处理", "SEC/KG", 3600, 90, 40, 30, 100, "H02", "生产部", "V001"},
        {"GX050", "装配", "SEC/PCS", 900, 12, 3, 54, 1, "H02", "生产部", nullptr},
        {"GX060", "终检", "SEC/PCS", 120, 1.5, 0.3, 45, 1, "H06", "品质部", nullptr},
    };
    // The vendor is joined to a made-up single row and read through MAX, so a process gets exactly
    // one row whether or not a vendor matches; without a match the vendor's id is 0 and its code
    // and name are empty. The three figures for MinHours, SingleMinute and taxUnitPrice are filled
    // for a process with a vendor, here GX040, and are 0 for the others.
    for (const Process& p : processes)
        conn.exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME, TechFlowMinite, QUANTITY, WIP_SameNum, "
                                 "Man_PRICE, MAKE_PRICE, HourPrice, BASE_NUM, chokepoint, SecrecyTECH, OUTMES, dept_code, "
                                 "dept_name, VendorID, VendorCode, VendorName, MinHours, SingleMinute, taxUnitPrice, "
                                 "code_OLD, name_OLD, Man_PRICE_OLD, MAKE_PRICE_OLD, HourPrice_OLD, CREATION_DATE, CREATED_BY) "
                                 "SELECT ?, ?, ?, 15, ?, 1, ?, ?, ?, ?, 'N', '', 'N', ?, ?, COALESCE(MAX(v.id), 0), "
                                 "COALESCE(MAX(v.CODE), ''), COALESCE(MAX(v.name), ''), ?, ?, ?, ?, ?, ?, ?, ?, ?, 1 "
                                 "FROM (SELECT 1 AS one) o LEFT JOIN VENDOR_Detail v ON v.CODE = ?"),
                  {U(p.code), U(p.name), U(p.unit), p.seconds, p.man, p.make, p.hourPrice, p.baseNum, U(p.deptCode),
                   U(p.deptName), p.vendor ? 4.0 : 0.0, p.vendor ? 36.0 : 0.0, p.vendor ? 12.5 : 0.0, U(p.code),
                   U(p.name), p.man, p.make, p.hourPrice, Issued(conn), U(p.vendor ? p.vendor : "")});
}

// Writes the items, then the two documents with their lines, then what each employee holds. The
// order matters, since lines and holdings take item id and name from inv_items by code.
void AddHoldings(db::Connection& conn)
{
    // Indirect materials, bought in.
    struct Item { const char* code; const char* name; const char* spec; const char* unit; double price; };
    const Item items[] = {{"FZ-0001", "劳保手套", "棉纱 L", "副", 3.5},
                          {"FZ-0002", "防护眼镜", "PC 防冲击", "副", 18},
                          {"FZ-0003", "切削液", "乳化型 5L", "桶", 96}};
    for (const Item& i : items)
        conn.exec(QStringLiteral("INSERT INTO inv_items (ID, PARENT, CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, "
                                 "ITEM_SOURCE_TYPE, INV_PRICE_UNIT) SELECT COALESCE(MAX(ID), 0) + 1, 0, ?, ?, ?, ?, 'PO', ? "
                                 "FROM inv_items WHERE NOT EXISTS (SELECT 1 FROM inv_items WHERE CODE = ?)"),
                  {U(i.code), U(i.name), U(i.spec), U(i.unit), i.price, U(i.code)});

    // Issue 1 (approved by wangwu) and the return 2 of one pair of gloves.
    conn.exec(QStringLiteral("INSERT INTO person_item_transactions_main (ID, Transaction_type, CUR_STATE, EditDept, "
                             "APPROVE1CODE, Need_byCode, CREATED_BY, CREATED_byCode, CREATED_byName, CREATION_DATE) VALUES "
                             "(1, 'O', '5', '10101', 'wangwu', 'E0010', 2, 'zhangsan', 'zhangsan', ?), "
                             "(2, 'I', '5', '10101', 'wangwu', 'E0010', 2, 'zhangsan', 'zhangsan', ?)"),
              {Issued(conn), Returned(conn)});
    // The employee is used for the holdings alone; the document line does not store it. fromLine
    // names the issued line that a returned one goes back to, 0 for an issue.
    struct Line { int id, header; const char* item; const char* employee; double quantity; int fromLine; };
    const Line lines[] = {{1, 1, "FZ-0001", "E0010", 4, 0}, {2, 1, "FZ-0002", "E0010", 1, 0},
                          {3, 1, "FZ-0001", "E0012", 2, 0}, {4, 1, "FZ-0003", "E0012", 1, 0},
                          {5, 2, "FZ-0001", "E0010", 1, 1}};
    for (const Line& l : lines) {
        conn.exec(QStringLiteral("INSERT INTO person_item_transactions_detail (ID, HEADER_ID, empid, ITEM_ID, ITEM_CODE, "
                                 "ITEM_NAME, QUANTITY, QUANTITY_COMMITTED, fromLineID, NEED_DATE) SELECT ?, ?, 2, ID, CODE, "
                                 "NAME, ?, ?, ?, ? FROM inv_items WHERE CODE = ?"),
                  {l.id, l.header, l.quantity, l.quantity, l.fromLine, l.header == 1 ? Issued(conn) : Returned(conn), U(l.item)});
        // A returned line makes no holding of its own; it shows as a smaller current quantity on
        // the line it came from.
        if (l.header != 1)
            continue;
        // What the employee holds of the issued line: all of it, less what came back.
        const double back = l.id == 1 ? 1 : 0;
        conn.exec(QStringLiteral("INSERT INTO person_item_contents (id, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_CODE, "
                                 "SPECIFICATION, UNIT_PRICE, QUANTITY, QUANTITY_CUR, fromMainID, fromLineID, empID) "
                                 "SELECT ?, i.ID, i.CODE, i.NAME, i.UNIT_OF_ISSUE, i.SPECIFICATION, i.INV_PRICE_UNIT, ?, ?, "
                                 "1, ?, e.ID FROM inv_items i JOIN HR_Personal e ON e.CODE = ? WHERE i.CODE = ?"),
                  {l.id, l.quantity, l.quantity - back, l.id, U(l.employee), U(l.item)});
    }
}

} // namespace

void AddDemoFlows(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE CODE = ?"), {QStringLiteral("GX010")}).toInt() > 0)
        return;
    db::Transaction tx(conn);
    AddFlowDepartments(conn);
    AddControlTree(conn);
    AddProcesses(conn);
    AddHoldings(conn);
    // Keys taken as GetNextID would have taken them.
    const std::pair<const char*, const char*> keys[] = {
        {"dept_Ctrl", "ID"}, {"inv_items", "ID"}, {"person_item_transactions_main", "ID"},
        {"person_item_transactions_detail", "ID"}, {"person_item_contents", "id"}};
    // BAS_Technics is not among the tables, as its rows are inserted without a key being given.
    ReserveDemoKeys(conn, keys);
    tx.commit();
}

} // namespace tarn
