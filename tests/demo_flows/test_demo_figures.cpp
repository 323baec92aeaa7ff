// The demo company as `tarn_admin create-demo` makes it: its document numbers are never issued
// twice and its figures agree with each other, as a newcomer reading one window against another
// would check them.
#include "DemoFlowFixture.h"
#include "platform/db/Query.h"
#include "shared/TdmUpdata.h"

using namespace tarn;

namespace {

class DemoFigures : public test::DemoFlowTest {
protected:
    // The first column of a statement's rows, joined by blanks: empty when no row breaks a rule.
    std::string rows(const char* sql) { return rows(QString::fromUtf8(sql)); }
    std::string rows(const QString& sql)
    {
        QStringList found;
        for (db::Query q = c().query(sql); q.next();)
            found << q.value(0).toString();
        return found.join(u' ').toStdString();
    }
};

// Where the demo's documents keep their numbers.
const char* const CodeColumns[][2] = {
    {"FS_finance_pz_Main", "pz_code"},       {"inv_material_transactions_main", "INV_DOC_CODE"},
    {"OM_So_Headers", "ORDER_CODE"},         {"PO_HEADERS_ALL", "PO_CODE"},
    {"SC_HEADERS_ALL", "PO_CODE"},           {"WIP_Main", "WIP_CODE"},
};

TEST_F(DemoFigures, NoDocumentNumberIsIssuedTwice)
{
    TARN_REQUIRE_DB();
    EXPECT_EQ(rows("SELECT pz_code FROM FS_finance_pz_Main GROUP BY pz_code HAVING COUNT(*) > 1"), std::string());
    EXPECT_EQ(rows("SELECT INV_DOC_CODE FROM inv_material_transactions_main WHERE COALESCE(INV_DOC_CODE, '') <> '' "
                   "GROUP BY INV_DOC_CODE HAVING COUNT(*) > 1"),
              std::string());
    // The next code of every kind, on the demo day and the day before it (a client lagging
    // behind midnight), is none the demo holds.
    ASSERT_TRUE(LogIn(QStringLiteral("admin")));
    QList<int> kinds;
    for (db::Query q = c().query(QStringLiteral("SELECT id FROM tblcode_publish ORDER BY id")); q.next();)
        kinds << q.value(0).toInt();
    ASSERT_GT(kinds.size(), 50);
    QStringList taken;
    for (const QDate& day : {Day(), Day().addDays(-1)}) {
        test::SetSessionTime(*dm, QDateTime(day, QTime(11, 30)));
        for (int kind : kinds) {
            const QString code = dm->NextDocCode(kind);
            for (const auto& [table, column] : CodeColumns)
                if (c().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(column)),
                               {code})
                        .toInt()
                    > 0)
                    taken << code;
        }
    }
    EXPECT_EQ(taken.join(u' ').toStdString(), std::string());
}

TEST_F(DemoFigures, ReleasedOrdersCarryTheQuantityToShip)
{
    TARN_REQUIRE_DB();
    ASSERT_GT(c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE CURRENT_STATE = '5'")).toInt(), 2);
    EXPECT_EQ(rows("SELECT h.ORDER_CODE FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID WHERE h.CURRENT_STATE = '5' "
                   "AND ABS(COALESCE(l.TellSendQty, 0) - (l.ORDER_QUANTITY - COALESCE(l.SHIPPED_QUANTITY, 0) "
                   "- COALESCE(l.CANCELLED_QUANTITY, 0))) > 0.001"),
              std::string());
}

TEST_F(DemoFigures, OperationsPassWholePiecesWithinTheirPlanAndOrdersReceiveWhatTheyFinished)
{
    TARN_REQUIRE_DB();
    // No operation has done or passed more than it plans; a piece is whole.
    EXPECT_EQ(rows("SELECT l.ID FROM WIP_LINES l WHERE COALESCE(l.QTY_CHECK_PASSED, 0) > COALESCE(l.QTY_PLAN, 0) + 0.001 "
                   "OR COALESCE(l.QTY_ACTUAL, 0) > COALESCE(l.QTY_PLAN, 0) + 0.001"),
              std::string());
    EXPECT_EQ(rows("SELECT l.ID FROM WIP_LINES l JOIN inv_items i ON i.ID = l.INV_ITEM_ID WHERE i.UNIT_OF_ISSUE = 'PCS' "
                   "AND (COALESCE(l.QTY_ACTUAL, 0) <> ROUND(COALESCE(l.QTY_ACTUAL, 0)) "
                   "OR COALESCE(l.QTY_CHECK_PASSED, 0) <> ROUND(COALESCE(l.QTY_CHECK_PASSED, 0)))"),
              std::string());
    // An order finished what its last operation passed, and received no more.
    const char* const lastPassed = "(SELECT COALESCE(l.QTY_CHECK_PASSED, 0) FROM WIP_LINES l WHERE l.MAIN_ID = m.id "
                                   "ORDER BY l.TECH_SN_NUM DESC, l.ID DESC LIMIT 1)";
    const QString orders = QStringLiteral("SELECT m.WIP_CODE FROM WIP_Main m WHERE m.CUR_State IN ('5', '6', '7', '8') "
                                          "AND EXISTS (SELECT 1 FROM WIP_LINES l WHERE l.MAIN_ID = m.id) AND ");
    EXPECT_EQ(rows(orders + QStringLiteral("ABS(COALESCE(m.FINISH_NUM, 0) - %1) > 0.001").arg(QLatin1String(lastPassed))),
              std::string());
    EXPECT_EQ(rows(orders + QStringLiteral("COALESCE(m.QTY_RECEIVED, 0) > %1 + 0.001").arg(QLatin1String(lastPassed))),
              std::string());
    // A closed order received what its receipts posted.
    EXPECT_EQ(rows("SELECT m.WIP_CODE FROM WIP_Main m WHERE m.CUR_State = '8' AND ABS(COALESCE(m.QTY_RECEIVED, 0) - "
                   "(SELECT COALESCE(SUM(d.Trans_QUANTITY), 0) FROM inv_material_transactions_Detail d "
                   "JOIN inv_material_transactions_main r ON r.ID = d.doc_ID WHERE r.Transaction_type = 'I' "
                   "AND r.OPERATE_TYPE = 'WIP' AND r.SOURCE_HEADER_ID = m.id)) > 0.001"),
              std::string());
}

// What completion reporting counts (可加工数): an operation passed what its counting records
// report, worked no more pieces than each earlier operation of its order passed (rework that
// came back aside), and every record names the employee who worked it.
TEST_F(DemoFigures, OperationsPassWhatTheirRecordsReportAndWorkWhatTheEarlierOnesPassed)
{
    TARN_REQUIRE_DB();
    const char* const counting = "d.HasChanged = 'Y' AND (COALESCE(d.NdTechCheck, '') <> 'Y' "
                                 "OR (d.HaveChecked = 'Y' AND d.Pass_RESULT = 'PASS'))";
    EXPECT_EQ(rows(QStringLiteral("SELECT l.ID FROM WIP_LINES l WHERE ABS(COALESCE(l.QTY_CHECK_PASSED, 0) - (SELECT "
                                  "COALESCE(SUM(COALESCE(d.QTY_CHECK_PASSED, 0) + COALESCE(d.QTY_CONCESSION, 0)), 0) "
                                  "FROM WIP_TECH_OPOR_Detail d WHERE d.WIP_LINE_ID = l.ID AND %1)) > 0.001 ORDER BY l.ID")
                       .arg(QLatin1String(counting))),
              std::string());
    // By order and operation number: what its submitted records worked, what its lines passed.
    const QString worked = QStringLiteral(
        "(SELECT l.MAIN_ID, l.TECH_SN_NUM AS sn, SUM((SELECT COALESCE(SUM(COALESCE(d.ActFinishQty, 0) - COALESCE(d.ReclaimNum, 0)), 0) "
        "FROM WIP_TECH_OPOR_Detail d WHERE d.WIP_LINE_ID = l.ID AND d.HasChanged = 'Y')) AS done FROM WIP_LINES l "
        "WHERE l.TECH_SN_NUM IS NOT NULL GROUP BY l.MAIN_ID, l.TECH_SN_NUM)");
    const QString passed = QStringLiteral("(SELECT l.MAIN_ID, l.TECH_SN_NUM AS sn, SUM(COALESCE(l.QTY_CHECK_PASSED, 0)) AS passed "
                                          "FROM WIP_LINES l WHERE l.TECH_SN_NUM IS NOT NULL GROUP BY l.MAIN_ID, l.TECH_SN_NUM)");
    EXPECT_EQ(rows(QStringLiteral("SELECT m.WIP_CODE || ':' || CAST(w.sn AS VARCHAR(20)) FROM %1 w JOIN WIP_Main m ON m.id = w.MAIN_ID "
                                  "WHERE EXISTS (SELECT 1 FROM %2 p WHERE p.MAIN_ID = w.MAIN_ID AND p.sn < w.sn "
                                  "AND w.done > p.passed + 0.001) ORDER BY m.WIP_CODE, w.sn")
                       .arg(worked, passed)),
              std::string());
    // The lines that records back reach through the whole shop: many orders, every state in production.
    EXPECT_GT(c().scalar(QStringLiteral("SELECT COUNT(DISTINCT l.MAIN_ID) FROM WIP_LINES l WHERE COALESCE(l.QTY_CHECK_PASSED, 0) > 0"))
                  .toInt(),
              10);
    // Every record has its worker, an employee named as the payroll names him (the piece-rate
    // wages list no row without one).
    EXPECT_EQ(rows("SELECT d.id FROM WIP_TECH_OPOR_Detail d WHERE NOT EXISTS (SELECT 1 FROM HR_Personal p "
                   "WHERE p.CODE = d.OperatorManCode AND p.NAME = d.OperatorManName) ORDER BY d.id"),
              std::string());
}

TEST_F(DemoFigures, ClosedTicketsHoldLinesOfTheirOwnMachine)
{
    TARN_REQUIRE_DB();
    EXPECT_EQ(rows("SELECT h.ID FROM WIP_TECH_OPOR_MAIN h WHERE h.UPDATE_TO_NEXT = 'Y' "
                   "AND NOT EXISTS (SELECT 1 FROM WIP_TECH_OPOR t WHERE t.MAIN_ID = h.ID)"),
              std::string());
    EXPECT_EQ(rows("SELECT t.id FROM WIP_TECH_OPOR t JOIN WIP_TECH_OPOR_MAIN h ON h.ID = t.MAIN_ID JOIN WIP_LINES l "
                   "ON l.ID = t.WIP_LINE_ID WHERE h.UPDATE_TO_NEXT = 'Y' AND COALESCE(l.Equip_CODE, '') <> COALESCE(h.EquipCode, '')"),
              std::string());
    // The equipment's efficiency history: a finished order of its own, one line per operation;
    // no order in production shows an operation twice.
    EXPECT_EQ(rows("SELECT m.WIP_CODE FROM WIP_Main m JOIN WIP_LINES l ON l.MAIN_ID = m.id WHERE m.CUR_State IN ('5', '6') "
                   "AND l.TECH_SN_NUM IS NOT NULL GROUP BY m.WIP_CODE, l.TECH_SN_NUM HAVING COUNT(*) > 1"),
              std::string());
    EXPECT_EQ(rows("SELECT m.WIP_CODE FROM WIP_Main m WHERE m.WIP_CODE = 'WO-EQ-01' AND m.CUR_State = '8' AND "
                   "(SELECT COUNT(DISTINCT l.TECH_SN_NUM) FROM WIP_LINES l WHERE l.MAIN_ID = m.id) = 5"),
              std::string("WO-EQ-01"));
    // Every machine an operation names exists (an operation given out names its vendor).
    EXPECT_EQ(rows("SELECT DISTINCT l.Equip_CODE FROM WIP_LINES l WHERE COALESCE(l.Equip_CODE, '') <> '' "
                   "AND NOT EXISTS (SELECT 1 FROM WIP_EQUIPMENT e WHERE e.CODE = l.Equip_CODE) "
                   "AND NOT EXISTS (SELECT 1 FROM VENDOR_Detail v WHERE v.CODE = l.Equip_CODE)"),
              std::string());
}

TEST_F(DemoFigures, OpenLotsAreTheStockOfTheirLocations)
{
    TARN_REQUIRE_DB();
    // On every location the item's open lots are its stock, and no other item has an open lot
    // there: a location that breaks either shows as code:stock:lots. A by-item count sets a
    // location's stock without naming a lot, so the one location the demo's count corrects
    // is left out.
    const char* const lots = "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main r ON r.ID = d.doc_ID "
                             "WHERE r.Transaction_type = 'I' AND COALESCE(r.CUR_STATE, '') <> 'NEW' AND d.Qty_LotCanUse > 0 "
                             "AND d.WAREHOUSE_AREA_LOCATION_CODE = w.CODE";
    const QString sum = QStringLiteral("(SELECT COALESCE(SUM(d.Qty_LotCanUse), 0) %1 AND d.ITEM_ID = w.ITEM_ID)").arg(QLatin1String(lots));
    // The traced lots lie on two locations, both among those checked.
    EXPECT_EQ(rows("SELECT COUNT(DISTINCT WAREHOUSE_AREA_LOCATION_CODE) FROM inv_material_transactions_Detail WHERE locLotCode LIKE 'ZS%'"),
              std::string("2"));
    const char* const counted = "SELECT WAREHOUSE_AREA_LOCATION_CODE FROM inv_ChkItemDetail WHERE Has_Change_Other = 'Y'";
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(DISTINCT x.WAREHOUSE_AREA_LOCATION_CODE) FROM (%1) x").arg(QLatin1String(counted))),
              std::string("1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT w.CODE || ':' || CAST(COALESCE(w.current_Number, 0) AS VARCHAR(40)) || ':' || "
                                  "CAST(%1 AS VARCHAR(40)) FROM inv_warehouse_LOCATION w "
                                  "WHERE ABS(COALESCE(w.current_Number, 0) - %1) > 0.001 AND w.CODE NOT IN (%2) ORDER BY w.CODE")
                       .arg(sum, QLatin1String(counted))),
              std::string());
    EXPECT_EQ(rows(QStringLiteral("SELECT w.CODE FROM inv_warehouse_LOCATION w WHERE EXISTS (SELECT 1 %1 AND d.ITEM_ID <> "
                                  "COALESCE(w.ITEM_ID, 0)) ORDER BY w.CODE")
                       .arg(QLatin1String(lots))),
              std::string());
}

TEST_F(DemoFigures, StockInsNameTheirDocumentAndOrder)
{
    TARN_REQUIRE_DB();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'I' "
                                        "AND COALESCE(INV_DOC_CODE, '') = ''")).toInt(),
              0);
    // A purchase, subcontract or work-order stock-in that serves an order (by its header or
    // a line) names the order's code; only the stock the demo lays in without an order does not.
    EXPECT_EQ(rows("SELECT m.INV_DOC_CODE FROM inv_material_transactions_main m WHERE m.Transaction_type = 'I' "
                   "AND m.OPERATE_TYPE IN ('PO', 'SC', 'WIP') AND COALESCE(m.OPERATE_DOC_CODE, '') = '' "
                   "AND (m.SOURCE_HEADER_ID > 0 OR EXISTS (SELECT 1 FROM inv_material_transactions_Detail d "
                   "WHERE d.doc_ID = m.ID AND d.SOURCE_LINE_ID > 0))"),
              std::string());
    EXPECT_GT(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'I' "
                                        "AND OPERATE_TYPE IN ('PO', 'SC', 'WIP') AND COALESCE(OPERATE_DOC_CODE, '') <> ''"))
                  .toInt(),
              200);
    // The code it names is that of an order it serves (by its header or a line).
    const struct { const char* sql; const char* code; } orders[] = {
        {"PO_HEADERS_ALL o WHERE m.OPERATE_TYPE = 'PO' AND o.id = m.SOURCE_HEADER_ID", "PO_CODE"},
        {"inv_material_transactions_Detail d JOIN PO_LINE_ALL l ON l.ID = d.SOURCE_LINE_ID JOIN PO_HEADERS_ALL o "
         "ON o.id = l.HEADER_ID WHERE m.OPERATE_TYPE = 'PO' AND d.doc_ID = m.ID", "PO_CODE"},
        {"SC_HEADERS_ALL o WHERE m.OPERATE_TYPE = 'SC' AND o.id = m.SOURCE_HEADER_ID", "PO_CODE"},
        {"inv_material_transactions_Detail d JOIN SC_LINE_ALL l ON l.ID = d.SOURCE_LINE_ID JOIN SC_HEADERS_ALL o "
         "ON o.id = l.HEADER_ID WHERE m.OPERATE_TYPE = 'SC' AND d.doc_ID = m.ID", "PO_CODE"},
        {"WIP_Main o WHERE m.OPERATE_TYPE = 'WIP' AND o.id = m.SOURCE_HEADER_ID", "WIP_CODE"},
        {"inv_material_transactions_Detail d JOIN WIP_Main o ON o.id = d.SOURCE_LINE_ID WHERE m.OPERATE_TYPE = 'WIP' "
         "AND d.doc_ID = m.ID", "WIP_CODE"},
    };
    QStringList serves, named;
    for (const auto& o : orders) {
        serves << QStringLiteral("EXISTS (SELECT 1 FROM %1)").arg(QLatin1String(o.sql));
        named << QStringLiteral("EXISTS (SELECT 1 FROM %1 AND o.%2 = m.OPERATE_DOC_CODE)").arg(QLatin1String(o.sql), QLatin1String(o.code));
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT m.INV_DOC_CODE FROM inv_material_transactions_main m WHERE m.Transaction_type = 'I' "
                                  "AND m.OPERATE_TYPE IN ('PO', 'SC', 'WIP') AND (%1) AND NOT (%2) ORDER BY m.INV_DOC_CODE")
                       .arg(serves.join(QStringLiteral(" OR ")), named.join(QStringLiteral(" OR ")))),
              std::string());
}

TEST_F(DemoFigures, SalesmenAreNamedByTheirLogin)
{
    TARN_REQUIRE_DB();
    EXPECT_EQ(rows("SELECT DISTINCT h.SalesAgentName FROM OM_So_Headers h WHERE COALESCE(h.SalesAgentName, '') <> '' "
                   "AND NOT EXISTS (SELECT 1 FROM Detail d WHERE d.NAME = h.SalesAgentName)"),
              std::string());
}

} // namespace
