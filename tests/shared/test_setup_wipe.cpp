// The two wipes of the system settings on a filled company (the demo company as tarn_admin
// builds it): the business-data wipe keeps the master data and empties the documents, the
// all-data wipe empties the master data too, and a failing step leaves everything as it was.
#include "DemoBasics.h"
#include "DemoBomCosts.h"
#include "DemoBomRoutings.h"
#include "DemoBoms.h"
#include "DemoCalendars.h"
#include "DemoCompany.h"
#include "DemoEquipment.h"
#include "DemoFlows.h"
#include "DemoItems.h"
#include "DemoPersonnel.h"
#include "DemoPrices.h"
#include "DemoProcesses.h"
#include "DemoProductBoms.h"
#include "DemoProductGeneration.h"
#include "DemoSetup.h"
#include "DemoUnits.h"
#include "DemoWarehouses.h"
#include "DmTest.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QMap>

using namespace tarn;

namespace {

// Master data of the demo company, which the business-data wipe keeps and the all-data wipe empties.
const QStringList Master = {
    QStringLiteral("inv_items"), QStringLiteral("BOM_BILL_OF_MATERIALS"), QStringLiteral("BOM_BILL_OF_MATERIALS_PDT"),
    QStringLiteral("VENDOR_Detail"), QStringLiteral("VENDOR_items"), QStringLiteral("CONSUMER_Detail"),
    QStringLiteral("CONSUMER_PRICE_MAIN"), QStringLiteral("inv_items_SELL_PRICE"), QStringLiteral("inv_warehouse"),
    QStringLiteral("inv_warehouse_LOCATION"), QStringLiteral("BAS_Technics"), QStringLiteral("WIP_EQUIPMENT"),
    QStringLiteral("WIP_EQUIPMENT_Technics"), QStringLiteral("BAS_ADDRESS_COST"), QStringLiteral("inv_items_allot"),
    QStringLiteral("inv_items_Technics_TIE_ADD"), QStringLiteral("BOM_PDT_items_Technics_TIE_ADD"),
    QStringLiteral("BOM_Items_Technics_Image"), QStringLiteral("inv_warehouse_Oper")};
// Documents, which both wipes empty.
const QStringList Documents = {
    QStringLiteral("OM_So_Headers"), QStringLiteral("OM_So_Lines"), QStringLiteral("WIP_Main"), QStringLiteral("WIP_LINES"),
    QStringLiteral("MRP_MAIN"), QStringLiteral("PO_HEADERS_ALL"), QStringLiteral("inv_material_transactions_main"),
    QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("person_item_transactions_main"),
    QStringLiteral("person_item_contents"), QStringLiteral("FS_finance_YEFSE"), QStringLiteral("WIP_TECH_OPOR"),
    QStringLiteral("Menu_dept"), QStringLiteral("OM_So_Lines_SubItemAll"), QStringLiteral("WIPLINES_FINISHED"),
    QStringLiteral("INV_IN_BARCODE"), QStringLiteral("inv_Split_Main")};
// What no wipe touches: departments, operators, rights, menus, parameters, numbering rules,
// templates, code lists, calendars, the sessions.
const QStringList Kept = {
    QStringLiteral("dept"), QStringLiteral("Detail"), QStringLiteral("User_level_New"), QStringLiteral("Menu"),
    QStringLiteral("syscode_publish"), QStringLiteral("tblcode_publish"), QStringLiteral("PRT_Report"),
    QStringLiteral("DMXM"), QStringLiteral("WIP_CALENDAR"), QStringLiteral("LoginLog")};

class SetupWipe : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        if (!dm)
            return;
        db::Connection& conn = c();
        test::AddDemoBasics(conn);
        AddDemoFlows(conn);
        AddDemoProcesses(conn);
        AddDemoBoms(conn);
        AddDemoBomRoutings(conn);
        AddDemoBomCosts(conn);
        AddDemoProductGeneration(conn);
        AddDemoProductBoms(conn);
        AddDemoEquipment(conn);
        AddDemoCalendars(conn);
        AddDemoSetup(conn);
        conn.exec(QStringLiteral("INSERT INTO PRT_Report (ID, ReportName, DESCRIPTION) VALUES (900, 'po_caigoudingdan.rmf', 'x')"));
        // Barcodes of finished pieces and of a receipt line, and a lot split, which the demo has none of.
        conn.exec(QStringLiteral("INSERT INTO WIPLINES_FINISHED (ID, wipLineID, barCODE) SELECT 1, MIN(ID), 'P0001' FROM WIP_LINES"));
        conn.exec(QStringLiteral("INSERT INTO INV_IN_BARCODE (ID, InDocLineID, barCODE) "
                                 "SELECT 1, MIN(id), 'R0001' FROM inv_material_transactions_Detail"));
        conn.exec(QStringLiteral("INSERT INTO inv_Split_Main (id, opState) VALUES (1, 'NEW')"));
        dm->GlobalParams().SetUserID(1);
    }
    QMap<QString, int> counts(const QStringList& tables)
    {
        QMap<QString, int> out;
        for (const QString& t : tables)
            out.insert(t, c().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt());
        return out;
    }
    static QStringList empty(const QMap<QString, int>& counts)
    {
        QStringList out;
        for (auto it = counts.begin(); it != counts.end(); ++it)
            if (it.value() == 0)
                out << it.key();
        return out;
    }
    int sum(const QString& sql, const QVariantList& values = {}) { return qRound(c().scalar(sql, values).toDouble()); }
    // The tables of the list that still hold rows, as one text.
    std::string filled(const QStringList& tables)
    {
        QStringList out = counts(tables).keys();
        out.removeIf([&](const QString& t) { return counts({t}).value(t) == 0; });
        return out.join(QStringLiteral(", ")).toStdString();
    }
    int wipeLogs() { return sum(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"), {QStringLiteral("%删除全部%")}); }
};

TEST_F(SetupWipe, BusinessDataGoesMasterDataStays)
{
    TARN_REQUIRE_DB();
    const auto master = counts(Master), documents = counts(Documents), kept = counts(Kept);
    // The demo company fills every table looked at here.
    ASSERT_EQ((empty(master) + empty(documents) + empty(kept)).join(QStringLiteral(", ")).toStdString(), "");
    ASSERT_GT(sum(QStringLiteral("SELECT SUM(current_Number) FROM inv_warehouse_LOCATION")), 0);

    EXPECT_TRUE(dm->WipeBusinessData(true));
    EXPECT_EQ(counts(Master), master);
    EXPECT_EQ(counts(Kept), kept);
    EXPECT_EQ(filled(Documents), "");
    // Stock and counters back to nothing; the locations themselves stay.
    EXPECT_EQ(sum(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE current_Number <> 0 "
                                 "OR Source_Input_num <> 0 OR DegreeQty <> 0")), 0);
    EXPECT_EQ(sum(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE MRP_CUR_STOCK_NUM <> 0 OR MRP_ALLOCATED_NUM <> 0")), 0);
    EXPECT_EQ(sum(QStringLiteral("SELECT COUNT(*) FROM Menu WHERE WORK_NUM <> 0")), 0);
    EXPECT_EQ(wipeLogs(), 1);
}

TEST_F(SetupWipe, MonthEndRulesStayAndForgetTheirLastRun)
{
    TARN_REQUIRE_DB();
    const QDateTime ran(QDate(2024, 3, 3), QTime(0, 0));
    c().exec(QStringLiteral("INSERT INTO FS_MonthEnd_Chge (ID, Inkm_code, LAST_UPDATE_DATE) VALUES (1, '3131', ?)"), {ran});
    c().exec(QStringLiteral("INSERT INTO FS_MonthEnd_Chge_Detail (ID, Main_ID, km_code) VALUES (1, 1, '5101')"));
    c().exec(QStringLiteral("INSERT INTO FS_ASSET_Depreciation (ID, COMMENT, LAST_UPDATE_DATE) VALUES (1, 'dep', ?)"), {ran});
    c().exec(QStringLiteral("INSERT INTO FS_ASSET_Depreciation_Detail (ID, Main_ID, km_code, JF_MONEY) VALUES (1, 1, '5502', 10)"));
    c().exec(QStringLiteral("INSERT INTO FS_finance_YEFSE_MNY (KM_ID, Currency, year, month, QMYE_J) VALUES (1, 'USD', 2024, 3, 5)"));
    const QStringList rules = {QStringLiteral("FS_MonthEnd_Chge"), QStringLiteral("FS_MonthEnd_Chge_Detail"),
                               QStringLiteral("FS_ASSET_Depreciation"), QStringLiteral("FS_ASSET_Depreciation_Detail")};

    EXPECT_TRUE(dm->WipeBusinessData(true));
    EXPECT_EQ(empty(counts(rules)).join(QStringLiteral(", ")).toStdString(), "");
    EXPECT_EQ(filled({QStringLiteral("FS_finance_YEFSE_MNY")}), "");
    // Their vouchers are gone, so the next month end generates them again.
    EXPECT_EQ(sum(QStringLiteral("SELECT COUNT(*) FROM FS_MonthEnd_Chge WHERE LAST_UPDATE_DATE IS NOT NULL")), 0);
    EXPECT_EQ(sum(QStringLiteral("SELECT COUNT(*) FROM FS_ASSET_Depreciation WHERE LAST_UPDATE_DATE IS NOT NULL")), 0);
}

TEST_F(SetupWipe, AllDataEmptiesTheMasterDataAndKeepsTheSetup)
{
    TARN_REQUIRE_DB();
    const auto kept = counts(Kept);
    EXPECT_TRUE(dm->WipeAllData(true));
    EXPECT_EQ(filled(Master + Documents), "");
    EXPECT_EQ(counts(Kept), kept);
    EXPECT_EQ(wipeLogs(), 1);
}

TEST_F(SetupWipe, AFailingStepLeavesEverythingAsItWas)
{
    TARN_REQUIRE_DB();
    const auto all = counts(Master + Documents + Kept);
    // The closing log entry fails: every table emptied before it comes back.
    c().exec(QStringLiteral("ALTER TABLE LoginLogDetail RENAME TO LoginLogDetail_off"));
    for (bool allData : {false, true}) {
        op.clear();
        EXPECT_FALSE(allData ? dm->WipeAllData(true) : dm->WipeBusinessData(true));
        EXPECT_TRUE(op.lastText().startsWith(msg(QStringLiteral("frm_sysSetup"), QStringLiteral("MSG12")))) << allData;
        EXPECT_EQ(counts(Master + Documents + Kept), all) << allData;
    }
    c().exec(QStringLiteral("ALTER TABLE LoginLogDetail_off RENAME TO LoginLogDetail"));
    EXPECT_EQ(wipeLogs(), 0);
}

} // namespace
