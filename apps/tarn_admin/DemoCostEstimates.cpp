#include "DemoCostEstimates.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "finance/costs/CostEstimate.h"
#include "finance/costs/CostRates.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QSet>

namespace tarn {

namespace {

using Kind = finance::CostEstimate::Kind;

QList<int> CostIds(db::Connection& c, const QString& sql)
{
    QList<int> ids;
    db::Query q = c.query(sql);
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// Estimates and submits what the list of the kind offers now, but `keep`, which is only
// estimated, and `untouched`, left for the form; true when anything was submitted.
bool CostListed(finance::CostEstimate& est, db::Connection& c, Kind kind, const QSet<int>& keep, const QSet<int>& untouched)
{
    const finance::CostEstimate::ListSql l =
        finance::CostEstimate::ListQuery(kind, QDateTime(QDate(1990, 1, 1), QTime(0, 0)),
                                         QDateTime(QDate(2100, 1, 1), QTime(0, 0)), QString(), false);
    QList<int> ids;
    db::Query q = c.query(QStringLiteral("SELECT x.%1 FROM (%2) x ORDER BY x.%1")
                              .arg(kind == Kind::WorkOrder ? QStringLiteral("id") : QStringLiteral("ID"), l.sql),
                          l.values);
    while (q.next())
        ids << q.value(0).toInt();
    bool any = false;
    for (int id : ids) {
        if (untouched.contains(id) || !est.Estimate(kind, id).ok)
            continue; // rates missing: left for the form to say so
        if (!keep.contains(id))
            any = est.Submit(kind, id).ok || any;
    }
    return any;
}

// The demo's costing chain of three levels: purchased part P bought on a closed order, given
// to a subcontractor for part S and issued to work order A for the sub-assembly; work order B
// makes the product of the sub-assembly and S. Each with its receipt, the issues taking their
// lots. Returns the ids of the second subcontract line and of order B (left for the forms).
struct CostChain {
    int scOpen = 0, wipTop = 0;
};

int NextCostKey(db::Connection& c, const QString& table)
{
    return c.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM %1").arg(table)).toInt();
}

CostChain AddCostChain(db::Connection& c, const DemoDays& days)
{
    CostChain chain;
    const auto itemId = [&](const char* code) {
        return c.scalar(QStringLiteral("SELECT id FROM inv_items WHERE CODE = ?"), {QString::fromLatin1(code)}).toInt();
    };
    const int part = itemId("10110001"), sub = itemId("30110002"), product = itemId("30110003"), scItem = itemId("30120005");
    db::Query t = c.query(QStringLiteral("SELECT Equip_id, Equip_CODE, CODE, NAME FROM WIP_EQUIPMENT_Technics "
                                         "WHERE ManPrice_SE > 0 ORDER BY id LIMIT 1"));
    const QList<int> vendors = CostIds(c, QStringLiteral("SELECT Venid FROM Vendor_Cost WHERE Venid > 0 ORDER BY Venid LIMIT 2"));
    if (!part || !sub || !product || !scItem || !t.next() || vendors.size() < 2)
        return chain;
    const int equip = t.integer(QStringLiteral("Equip_id"));
    const QString equipCode = t.text(QStringLiteral("Equip_CODE")), tech = t.text(QStringLiteral("CODE")),
                  techName = t.text(QStringLiteral("NAME"));

    int doc = NextCostKey(c, QStringLiteral("inv_material_transactions_main"));
    int line = NextCostKey(c, QStringLiteral("inv_material_transactions_Detail"));
    // A stock document of one line, of the purchase or subcontract vendor it names; returns the line.
    const auto stock = [&](const char* type, const char* operate, int source, int item, double qty, int lot, int day) {
        const QString kind = QString::fromLatin1(operate);
        const int vendor = kind == u"PO" ? vendors.at(0) : kind == u"SC" ? vendors.at(1) : 0;
        c.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, INV_DOC_CODE, Transaction_type, "
                              "OPERATE_TYPE, SOURCE_HEADER_ID, DOC_CREATED_DATE, CREATION_DATE, CUR_STATE, Vendor_id, "
                              "VENDOR_CODE, vendor_name) SELECT ?, ?, ?, ?, ?, ?, ?, '4', v.ID, v.CODE, v.name "
                              "FROM (SELECT 1 AS one) x LEFT JOIN VENDOR_Detail v ON v.ID = ?"),
               {doc, QStringLiteral("CE-%1").arg(doc), QString::fromLatin1(type), kind, source, days.at(day, 10),
                days.at(day, 10), vendor});
        c.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, ITEM_CODE, "
                              "ITEM_NAME, Trans_QUANTITY, QTY_ACCEPT, intransLineID, VenUnitChgeRate) SELECT ?, ?, ?, id, "
                              "CODE, NAME, ?, ?, ?, 1 FROM inv_items WHERE id = ?"),
               {line, doc, source, qty, qty, lot ? QVariant(lot) : QVariant(QMetaType::fromType<int>()), item});
        ++doc;
        return line++;
    };

    // The purchase: 200 of the part at 3.
    const int poHeader = NextCostKey(c, QStringLiteral("PO_HEADERS_ALL"));
    const int poLine = NextCostKey(c, QStringLiteral("PO_LINE_ALL"));
    c.exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, STATUS_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME) "
                          "SELECT ?, 'CE-PO-01', '8', ID, CODE, name FROM VENDOR_Detail WHERE ID = ?"),
           {poHeader, vendors.at(0)});
    c.exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_PRICE, "
                          "QUANTITY, QTY_RECEIVED, QTY_ACCEPT, ACT_ACCEPT_DATE) SELECT ?, ?, 1, id, CODE, NAME, 3, 200, 200, "
                          "200, ? FROM inv_items WHERE id = ?"),
           {poLine, poHeader, days.at(-12, 15), part});
    const int lotP = stock("I", "PO", poLine, part, 200, 0, -12);

    // The subcontract: two lines of S at 4, 50 and 30, each given its part.
    const int scHeader = NextCostKey(c, QStringLiteral("SC_HEADERS_ALL"));
    const int scLine = NextCostKey(c, QStringLiteral("SC_LINE_ALL"));
    c.exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, PO_CODE, STATUS_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME) "
                          "SELECT ?, 'CE-SC-01', '8', ID, CODE, name FROM VENDOR_Detail WHERE ID = ?"),
           {scHeader, vendors.at(1)});
    int lotS = 0;
    for (int n = 0; n < 2; ++n) {
        const double qty = n == 0 ? 50 : 30;
        c.exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, LINE_NUM, ITEM_ID, ITEM_CODE, ITEM_NAME, UNIT_PRICE, "
                              "QUANTITY, QTY_RECEIVED, QTY_ACCEPT, ACT_ACCEPT_DATE) SELECT ?, ?, ?, id, CODE, NAME, 4, ?, ?, ?, ? "
                              "FROM inv_items WHERE id = ?"),
               {scLine + n, scHeader, n + 1, qty, qty, qty, days.at(-10 + n, 15), scItem});
        stock("O", "SC", scLine + n, part, qty, lotP, -11);
        const int received = stock("I", "SC", scLine + n, scItem, qty, 0, -10 + n);
        if (n == 0)
            lotS = received;
    }
    chain.scOpen = scLine + 1;

    // Work orders A (40 of the sub-assembly from 80 parts) and B (20 products).
    const int wip = NextCostKey(c, QStringLiteral("WIP_Main"));
    int op = NextCostKey(c, QStringLiteral("WIP_LINES"));
    int report = NextCostKey(c, QStringLiteral("WIP_TECH_OPOR_Detail"));
    int lotA = 0;
    for (int n = 0; n < 2; ++n) {
        const int id = wip + n;
        const int item = n == 0 ? sub : product;
        const double qty = n == 0 ? 40 : 20;
        c.exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, "
                              "SPECIFICATION, POR, PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, ACT_ACCEPT_DATE, Periods_Time) "
                              "SELECT ?, ?, '8', id, CODE, NAME, SPECIFICATION, ?, ?, ?, ?, ?, ? FROM inv_items WHERE id = ?"),
               {id, QStringLiteral("CE-WO-0%1").arg(n + 1), qty, qty, qty, qty, days.at(-8 + 2 * n, 16),
                days.at(-9 + 2 * n, 8), item});
        c.exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, TechCODE, TechNAME, Equip_CODE, equipID, QTY_PLAN) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {op, id, tech, techName, equipCode, equip, qty});
        // The submitted report of the whole order: its pieces passed, its hours worked.
        c.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, WIP_LINE_ID, ActFinishQty, QTY_SEND_CHECK, QTY_CHECK_PASSED, "
                              "ActUsedHour, HasChanged) VALUES (?, ?, ?, ?, ?, ?, 'Y')"),
               {report++, op++, qty, qty, qty, n == 0 ? 6.5 : 4});
        if (n == 0) {
            stock("O", "WIP", id, part, 80, lotP, -9);
        } else {
            stock("O", "WIP", id, sub, 40, lotA, -7);
            stock("O", "WIP", id, scItem, 20, lotS, -7);
        }
        const int received = stock("I", "WIP", id, item, qty, 0, -8 + 2 * n);
        if (n == 0)
            lotA = received;
    }
    chain.wipTop = wip + 1;
    return chain;
}

} // namespace

void AddDemoCostEstimates(db::Connection& conn)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Po_LINE_Cost")).toInt() > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 17));
    dm.LoadSysParams();
    dm.GlobalParams().SetUserID(3);
    db::Connection& c = dm.Data_01();

    // Vendors of closed orders without rates take the template's.
    finance::CostRates rates(dm);
    for (int vendor : CostIds(c, QStringLiteral("SELECT DISTINCT VENDOR_ID FROM PO_HEADERS_ALL WHERE STATUS_CODE = '8' "
                                            "AND VENDOR_ID IS NOT NULL UNION SELECT DISTINCT VENDOR_ID FROM SC_HEADERS_ALL "
                                            "WHERE STATUS_CODE = '8' AND VENDOR_ID IS NOT NULL")))
        if (!rates.HasVendorRates(vendor))
            rates.CopyTemplate(vendor);

    const CostChain chain = AddCostChain(c, days);
    finance::CostEstimate est(dm);
    // Purchases first (the newest other line only estimated), then level by level as the
    // issues above become costed; the chain's top order is only estimated, its second
    // subcontract line left as it is.
    const QList<int> others = CostIds(c, QStringLiteral("SELECT l.ID FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON h.id = l.HEADER_ID "
                                                    "WHERE h.STATUS_CODE = '8' AND h.PO_CODE <> 'CE-PO-01' ORDER BY l.ID DESC LIMIT 1"));
    CostListed(est, c, Kind::Purchase, QSet<int>(others.begin(), others.end()), {});
    for (int level = 0; level < 4; ++level) {
        const bool sc = CostListed(est, c, Kind::Subcontract, {}, {chain.scOpen});
        const bool wip = CostListed(est, c, Kind::WorkOrder, {chain.wipTop}, {});
        if (!sc && !wip)
            break;
    }
}

} // namespace tarn
