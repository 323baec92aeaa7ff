// Steps of the base-data schema on an existing database, on both databases: engineering BOM
// nodes take 1 for their factors, columns that receive a copy of an operator's or a vendor's
// column hold it whole, and an upgrade over item codes its new unique index refuses names
// them and applies nothing.
#include "BaseCodesFixture.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"

using namespace tarn;

namespace {

class SchemaSteps : public test::BaseCodesTest {
protected:
    // The step is taken as not applied yet.
    void Pending(int step)
    {
        c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module LIKE '%tarn_basedata' AND step = ?"), {step});
    }
    int Applied()
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM tarn_schema_version WHERE module LIKE '%tarn_basedata'"));
    }
    QString Factors(int id)
    {
        return rows(QStringLiteral("SELECT COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, PRODUCT_QTY FROM BOM_BILL_OF_MATERIALS "
                                   "WHERE ID = %1").arg(id)).value(0);
    }
};

TEST_F(SchemaSteps, BomNodesWithoutFactorsReadOne)
{
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, INV_ITEM_ID) VALUES (1, 0, 10)"));
    EXPECT_EQ(Factors(1), QStringLiteral("1/1/1"));

    // Nodes stored without them before the step get 1; what a node has is kept.
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, INV_ITEM_ID, COMPONENT_YIELD_FACTOR, "
                            "PLANNING_FACTOR, PRODUCT_QTY) VALUES (2, 1, 11, NULL, NULL, NULL), (3, 1, 12, 0.9, 2, 5)"));
    Pending(21);
    EXPECT_EQ(db::SchemaInstaller(c()).upgrade(), 1);
    EXPECT_EQ(Factors(2), QStringLiteral("1/1/1"));
    EXPECT_EQ(Factors(3), QStringLiteral("0.9/2/5"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE PARENT = 1")), 2);
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, INV_ITEM_ID) VALUES (4, 1, 13)"));
    EXPECT_EQ(Factors(4), QStringLiteral("1/1/1"));
}

TEST_F(SchemaSteps, CopiesOfOperatorAndVendorColumnsFitWhole)
{
    struct Case { const char* table; const char* column; int sourceWidth; };
    const Case cases[] = {
        {"inv_warehouse_Oper", "opCode", 30},         {"inv_warehouse_Oper", "opName", 50},
        {"WIP_EQUIPMENT", "MngName", 50},             {"BAS_Technics", "VendorName", 100},
        {"inv_items_Technics", "VendorName", 100},    {"BOM_PDT_items_Technics", "VendorName", 100},
        {"BOM_PDT_items_Technics", "TECH_MAP_NO", 100},
    };
    for (const Case& k : cases) {
        const QString table = QString::fromLatin1(k.table), column = QString::fromLatin1(k.column);
        SCOPED_TRACE(k.table + std::string(".") + k.column);
        EXPECT_FALSE(c().columnFacts().firstTooLong(table, {{column, QString(k.sourceWidth, u'名')}}).has_value());
    }
    // The vendor's whole name goes onto a process.
    const QString vendor(100, u'厂');
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, VendorName) VALUES ('P1', '车削', ?)"), {vendor});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT VendorName FROM BAS_Technics WHERE CODE = 'P1'")).toString(), vendor);
}

// Item codes that differ only in letter case, in a database made before codes were unique in
// any case: the upgrade names the table and the codes, and applies no step at all.
TEST_F(SchemaSteps, ClashingCodesStopTheUpgradeBeforeItsFirstStep)
{
    c().exec(QStringLiteral("DROP INDEX UQ_inv_items_CODE_lower"));
    Pending(8);
    Pending(21);
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME) VALUES (1, 'ab01', 'a'), (2, 'AB01', 'b'), (3, 'c01', 'c')"));
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, INV_ITEM_ID, PRODUCT_QTY) VALUES (1, 0, 1, NULL)"));
    const int applied = Applied();
    try {
        db::SchemaInstaller(c()).upgrade();
        ADD_FAILURE() << "the upgrade went on over clashing codes";
    } catch (const db::DbError& e) {
        for (const char* part : {"inv_items", "ab01", "AB01"})
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(part))) << part << ": " << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("c01"))) << e.message().toStdString();
    }
    EXPECT_EQ(Applied(), applied);
    EXPECT_EQ(rows(QStringLiteral("SELECT COALESCE(PRODUCT_QTY, -1) FROM BOM_BILL_OF_MATERIALS")), QStringList{QStringLiteral("-1")});
}

} // namespace
