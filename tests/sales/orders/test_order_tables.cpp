// The sales-order tables on both databases: the columns that receive a copy hold their source
// whole, and the item changes of a line are keyed.
#include "DmTest.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DbError.h"
#include "shared/TdmUpdata.h"
#include <algorithm>

using namespace tarn;

namespace {

using OrderTables = test::DmTest;

// Two checks back each other up: the lengths the connection reports for each pair of columns, then
// a real insert at full width for two of them. A column that takes a new copy needs its own row in
// the table of cases, since nothing here finds copies by itself.
TEST_F(OrderTables, CopiedColumnsHoldTheirSourceWhole)
{
    // The width a copy needs: its source column's as stored, at least `width` (the source of a
    // table another step makes).
    struct Case {
        const char* table;
        const char* column;
        const char* sourceTable;
        const char* sourceColumn;
        // A floor, not the expected length: with 30 here, a source of 40 asks for 40 and a source
        // of 20 still asks for 30.
        int width;
    };
    // One source may feed several columns, and copies can chain: SHIPMODE goes to the header's
    // SHIP_METHOD_CODE and from there to the line's SHIP_METHOD_SO. Each link is compared only
    // with the one before it, so widening the start of a chain means widening every column after
    // it.
    const Case cases[] = {
        {"OM_So_Headers", "CUSTOMER_CODE", "CONSUMER_Detail", "CODE", 30},
        {"OM_So_Headers", "CUSTOMER_NAME", "CONSUMER_Detail", "name", 100},
        {"OM_So_Headers", "CSTNamePy", "CONSUMER_Detail", "namePy", 50},
        {"OM_So_Headers", "SITE_SHIP_TO", "CONSUMER_Detail", "SHIPTO", 150},
        {"OM_So_Headers", "SITE_INVOICE_TO", "CONSUMER_Detail", "BILLTO", 150},
        {"OM_So_Headers", "GiveOrderName", "CONSUMER_CONTACTOR", "CONTACTOR", 50},
        {"OM_So_Headers", "ReceiveOrderName", "CONSUMER_CONTACTOR", "CONTACTOR", 50},
        {"OM_So_Headers", "CONTACT_INVOICE_TO", "CONSUMER_CONTACTOR", "CONTACTOR", 50},
        {"OM_So_Headers", "SHIP_METHOD_CODE", "CONSUMER_SENDPAY", "SHIPMODE", 30},
        {"OM_So_Headers", "EditDept", "CONSUMER_Detail", "OrderAuditDept", 255},
        {"OM_So_Headers", "Audit1_code", "Detail", "CODE", 30},
        {"OM_So_Headers", "Audit1_Name", "Detail", "NAME", 50},
        {"OM_So_Headers", "Audit2_code", "Detail", "CODE", 30},
        {"OM_So_Headers", "Audit2_Name", "Detail", "NAME", 50},
        {"OM_So_Headers", "Audit_code_other", "Detail", "CODE", 30},
        {"OM_So_Headers", "Audit_Name_other", "Detail", "NAME", 50},
        {"OM_So_Headers", "SalesAgentName", "Detail", "NAME", 50},
        {"OM_So_Lines", "INV_ITEM_CODE", "inv_items", "CODE", 25},
        {"OM_So_Lines", "INV_ITEM_NAME", "inv_items", "NAME", 50},
        {"OM_So_Lines", "SPECIFICATION", "inv_items", "SPECIFICATION", 100},
        {"OM_So_Lines", "MAP_NO", "inv_items", "MAP_NO", 100},
        {"OM_So_Lines", "UNIT_CODE", "inv_items", "UNIT_OF_ISSUE", 25},
        {"OM_So_Lines", "cstItemCode", "CONSUMER_PRICE_DETAIL", "CST_ITEM_CODE", 50},
        {"OM_So_Lines", "Currency", "CONSUMER_PRICE_MAIN", "Currency", 10},
        {"OM_So_Lines", "SHIP_METHOD_SO", "OM_So_Headers", "SHIP_METHOD_CODE", 30},
        {"OM_So_Lines_Item_Changes", "ITEM_CODE", "inv_items", "CODE", 25},
        {"OM_So_Lines_Item_Changes", "SUB_ITEM_CODE", "inv_items", "CODE", 25},
        {"OM_So_Lines_Item_Changes", "SUB_ITEM_NAME", "inv_items", "NAME", 50},
        {"OM_So_Lines_Item_Changes", "New_ITEM_CODE", "inv_items", "CODE", 25},
        {"OM_So_Lines_Item_Changes", "New_ITEM_NAME", "inv_items", "NAME", 50},
        {"OM_So_Lines_Item_Changes", "UNIT_CODE", "inv_items", "UNIT_OF_ISSUE", 25},
    };
    db::ColumnFacts& facts = c().columnFacts();
    for (const Case& k : cases) {
        // The expectation below does not stop the loop, so one run reports every column that is
        // too narrow, and this trace tells which pair each failure belongs to.
        SCOPED_TRACE(std::string(k.table) + "." + k.column + " <- " + k.sourceTable + "." + k.sourceColumn);
        const int source = facts.maxLength(QString::fromLatin1(k.sourceTable), QString::fromLatin1(k.sourceColumn));
        EXPECT_GE(facts.maxLength(QString::fromLatin1(k.table), QString::fromLatin1(k.column)), std::max(source, k.width));
    }
    // A customer's whole name and delivery place go onto an order.
    const QString name(100, u'华'), place(150, u'路');
    // The values fill the 100 and 150 characters asked for above. Each of these characters takes
    // three bytes in UTF-8, so a column whose limit counted bytes would need 300 and 450 to hold
    // them.
    c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, CUSTOMER_NAME, SITE_SHIP_TO) VALUES (1, ?, ?)"), {name, place});
    // Joined, the two must come back as 250 characters, so a cut in either one shows.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUSTOMER_NAME || SITE_SHIP_TO FROM OM_So_Headers WHERE ID = 1")).toString(),
              name + place);
}

TEST_F(OrderTables, ItemChangesAreKeyedByReservedKeys)
{
    // The order line stays 7 and only the key and the two items vary, so rows for the same line
    // are accepted side by side and a later refusal points to the ID.
    const QString insert = QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, SUB_ITEM_ID, New_Item_id, "
                                          "Need_QUANTITY, NdChgeToNum, USE_STATE) VALUES (?, 7, ?, ?, 2, 2, 'N')");
    const QString table = QStringLiteral("OM_So_Lines_Item_Changes"), key = QStringLiteral("ID");
    const int first = dm->GetNextID(table, key);
    c().exec(insert, {first, 101, 201});
    // Drawn after the first row is stored. Only a larger key is required, not the next number, so
    // gaps are allowed.
    const int second = dm->GetNextID(table, key);
    EXPECT_GT(second, first);
    c().exec(insert, {second, 102, 202});
    // A key is one row's: a second row under it is refused, and the first stays as it was.
    EXPECT_THROW(c().exec(insert, {first, 103, 203}), db::DbError);
    // Reading 103 here would mean the second insert had replaced the row instead of failing.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SUB_ITEM_ID FROM OM_So_Lines_Item_Changes WHERE ID = ?"), {first}).toInt(),
              101);
    // The capacity-booked lines: one row per line.
    c().exec(QStringLiteral("INSERT INTO MPS_CRPCALID (id) VALUES (7)"));
    // The same statement passed once just above, so only the repeated id can make it throw.
    EXPECT_THROW(c().exec(QStringLiteral("INSERT INTO MPS_CRPCALID (id) VALUES (7)")), db::DbError);
}

} // namespace
