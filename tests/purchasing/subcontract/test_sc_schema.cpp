// The subcontract tables on both databases: what a new line starts with, the widths that copies
// need, the suggestion key per run, and the rebuild keeping rows and lookups.
#include "VendorFixture.h"
#include "platform/db/Schema.h"

using namespace tarn;

namespace {

// Checks the tables themselves with plain SQL and the connection's column facts, without
// purchasing code in between. The vendor fixture is used for its connection and its vendor()
// helper. The tests cover defaults and widths, then the key of the suggestions, and last a repeat
// of two schema steps over rows already stored.
class ScSchemaTest : public test::VendorTest {};

TEST_F(ScSchemaTest, NewLineStartsNewAndCopiesFitTheirSources)
{
    // CUR_STATE is left out of the insert, so the value read back is the one the database gives.
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID) VALUES (1, 1)"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_STATE FROM SC_LINE_ALL WHERE id = 1")).toString(), QStringLiteral("NEW"));

    struct Width {
        const char* table;
        const char* column;
        int length; // 0: unbounded
    };
    const Width widths[] = {
        {"SC_HEADERS_ALL", "VENDOR_NAME", 100}, {"SC_HEADERS_ALL", "VENDOR_SITE", 200},
        {"SC_HEADERS_ALL", "EditDept", 255},    {"SC_HEADERS_ALL", "Audit1_Name", 50},
        {"SC_HEADERS_ALL", "Audit2_code", 30},  {"SC_HEADERS_ALL", "AGENT_NAME", 50},
        {"SC_LINE_ALL", "ITEM_REVISION", 20},   {"SC_LINE_ALL", "ITEM_DESCRIPTION", 255},
        {"SC_LINE_ALL", "SOLine_IDStr", 0},     {"SC_LINE_ALL", "DESCRIPTION", 0},
        {"SC_LINE_ALL", "PlanMoniComment", 100}, {"SC_Requisition_ALL", "VENDOR_NAME", 100},
        {"SC_Requisition_ALL", "MAP_NO", 100},  {"SC_Requisition_ALL", "SPECIFICATION", 100},
        {"SC_Requisition_ALL", "SOLine_IDStr", 0}, {"SC_Requisition_ALL", "DESCRIPTION", 0},
        {"WIP_SubItems_ALL", "EngComment", 200}, {"WIP_SubItems_ALL", "LastOpName", 50},
    };
    // A missing column stops the test, as there is no fact to read; a wrong width is reported and
    // the loop goes on.
    for (const Width& w : widths) {
        const auto fact = c().columnFacts().column(QString::fromLatin1(w.table), QString::fromLatin1(w.column));
        ASSERT_TRUE(fact.has_value()) << w.table << "." << w.column;
        EXPECT_EQ(fact->maxLength, w.length) << w.table << "." << w.column;
    }
    // For these columns their presence is checked, not their width.
    for (const char* col : {"QTY_UsedInworkAdd", "refValue11", "refValue32", "CREATED_DATE", "TechCODE"})
        EXPECT_TRUE(c().columnFacts().column(QStringLiteral("WIP_SubItems_ALL"), QString::fromLatin1(col))) << col;
}

TEST_F(ScSchemaTest, SuggestionNumbersRestartPerRunAndStartUnconverted)
{
    // The key is the pair of number and run: 1 in run 1 and 1 in run 2 stand side by side, and a
    // second 1 in run 2 is refused. UPDATE_TO_NEXT is not given, so its N is the default.
    c().exec(QStringLiteral("INSERT INTO SC_Requisition_ALL (ID, MRP_MAIN_ID) VALUES (1, 1)"));
    c().exec(QStringLiteral("INSERT INTO SC_Requisition_ALL (ID, MRP_MAIN_ID) VALUES (1, 2)"));
    EXPECT_ANY_THROW(c().exec(QStringLiteral("INSERT INTO SC_Requisition_ALL (ID, MRP_MAIN_ID) VALUES (1, 2)")));
    EXPECT_EQ(cells(QStringLiteral("SELECT MRP_MAIN_ID, UPDATE_TO_NEXT FROM SC_Requisition_ALL ORDER BY MRP_MAIN_ID")),
              (QStringList{QStringLiteral("1/N"), QStringLiteral("2/N")}));
}

TEST_F(ScSchemaTest, RebuildKeepsRowsAndNamesTheVendor)
{
    // The order below is stored with the vendor's code V07 but no VENDOR_ID. After the rebuild it
    // must hold 7, looked up from that code.
    vendor(7, QStringLiteral("V07"));
    c().exec(QStringLiteral("INSERT INTO SC_HEADERS_ALL (id, VENDOR_CODE, PO_CODE, STATUS_CODE, MRP_ID) "
                            "VALUES (3, 'V07', 'SC-3', '5', 1)"));
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY_COMMITTED, SOLine_IDStr, "
                            "CUR_STATE, ScPriceTatle) VALUES (4, 3, 9, 12, '11,12', '3', 1.5)"));
    c().exec(QStringLiteral("INSERT INTO SC_Requisition_ALL (ID, MRP_MAIN_ID, UPDATE_TO_NEXT) VALUES (5, 1, 'Y')"));
    // Run the rebuilding steps again over the rows as an upgrade would.
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE (module LIKE '%tarn_purchasing' AND step = 10) "
                            "OR (module LIKE '%tarn_planning' AND step = 15)"));
    // The return value counts the steps run: the two whose records were just deleted. A different
    // number means that the delete missed a step or that others ran too.
    EXPECT_EQ(db::SchemaInstaller(c()).upgrade(), 2);
    // Column facts are remembered per connection, and those read before the rebuild may no longer
    // hold.
    c().columnFacts().clear();

    EXPECT_EQ(cells(QStringLiteral("SELECT VENDOR_ID, PO_CODE, STATUS_CODE FROM SC_HEADERS_ALL")),
              QStringList{QStringLiteral("7/SC-3/5")});
    EXPECT_EQ(cells(QStringLiteral("SELECT HEADER_ID, QUANTITY_COMMITTED, SOLine_IDStr, ScPriceTatle FROM SC_LINE_ALL")),
              QStringList{QStringLiteral("3/12/11,12/1.5")});
    // The stored Y must survive; a rebuild that left the column out would bring back the default N
    // and offer the suggestion for conversion again.
    EXPECT_EQ(cells(QStringLiteral("SELECT ID, UPDATE_TO_NEXT FROM SC_Requisition_ALL")), QStringList{QStringLiteral("5/Y")});
    // The default has to survive as well as the rows, so a line added after the rebuild must start
    // as NEW too.
    c().exec(QStringLiteral("INSERT INTO SC_LINE_ALL (id, HEADER_ID) VALUES (6, 3)"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_STATE FROM SC_LINE_ALL WHERE id = 6")).toString(), QStringLiteral("NEW"));
}

} // namespace
