// The customer tables on both databases: columns that receive a copy hold their source whole,
// a contact name is stored once per customer, and a vendor is designated once per customer.
#include "BaseCodesFixture.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DbError.h"

using namespace tarn;

namespace {

// Checks the rules that the customer tables keep by themselves, using plain SQL and the
// connection's column facts, without the customer master's data object. One test compares column
// widths with the widths of the values copied into them, the other inserts duplicates and expects
// the database to refuse them.
class CustomerTables : public test::BaseCodesTest {};

TEST_F(CustomerTables, CopiedColumnsHoldTheirSourceWhole)
{
    struct Case { const char* table; const char* column; int sourceWidth; };
    // sourceWidth is the length in characters of the longest value the column has to take.
    const Case cases[] = {
        {"CONSUMER_Detail", "CODE", 30},            {"CONSUMER_Detail", "name", 100},
        {"CONSUMER_Detail", "namePy", 50},          {"CONSUMER_Detail", "SHIPTO", 150},
        {"CONSUMER_Detail", "BILLTO", 150},         {"CONSUMER_Detail", "belong_to_op", 50},
        {"CONSUMER_Detail", "INVOICECURRENCE", 10}, {"CONSUMER_Detail", "OrderAuditDept", 255},
        {"CONSUMER_Detail", "DESCRIPTION", 2000},   {"CONSUMER_CONTACTOR", "CONTACTOR", 50},
        {"CST_CONSUMER_CONTACT", "CREATED_BY", 50}, {"CST_CONSUMER_TimeToDo", "CREATED_BY", 50},
        {"CustVenInfo", "Vencode", 30},             {"CustVenInfo", "VenName", 100},
        {"FnMoneyType", "MoneyCode", 10},           {"CONSUMER_Credit", "DESCRIPTION", 200},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.table + std::string(".") + k.column);
        const QString table = QString::fromLatin1(k.table), column = QString::fromLatin1(k.column);
        // Tests both sides of the limit: for CODE, 30 characters fit and 31 are reported. The
        // character 名 takes three bytes in UTF-8, so a width counted in such bytes would already
        // fail at 30.
        EXPECT_FALSE(c().columnFacts().firstTooLong(table, {{column, QString(k.sourceWidth, u'名')}}).has_value());
        EXPECT_TRUE(c().columnFacts().firstTooLong(table, {{column, QString(k.sourceWidth + 1, u'名')}}).has_value());
    }
}

TEST_F(CustomerTables, ContactNamesAndDesignatedVendorsAreUniquePerCustomer)
{
    // The same name for customers 1 and 2 is accepted; only the repeated pair of customer and name
    // below is refused.
    c().exec(QStringLiteral("INSERT INTO CONSUMER_CONTACTOR (Consum_ID, CONTACTOR) VALUES (1, '王芳'), (2, '王芳')"));
    EXPECT_THROW(c().exec(QStringLiteral("INSERT INTO CONSUMER_CONTACTOR (Consum_ID, CONTACTOR) VALUES (1, '王芳')")),
                 db::DbError);
    // The same rule for vendors: vendor 5 may be designated by both customers, but only once by
    // each.
    c().exec(QStringLiteral("INSERT INTO CustVenInfo (CustId, Venid, Vencode) VALUES (1, 5, 'V01'), (2, 5, 'V01')"));
    EXPECT_THROW(c().exec(QStringLiteral("INSERT INTO CustVenInfo (CustId, Venid, Vencode) VALUES (1, 5, 'V01')")),
                 db::DbError);
    // The refused insert left no row, and the connection still answers after the errors.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_CONTACTOR")), 2);
}

} // namespace
