// The demo company's customer master as `tarn_admin create-demo` adds it, read back through the
// customer master and the shared services, on both databases.
#include "CustomerFixture.h"
#include "DemoCompany.h"
#include "DemoCustomers.h"
#include "DemoPrices.h"

using namespace tarn;

namespace {

class DemoCustomers : public test::CustomerTest {
protected:
    void SetUp() override
    {
        CustomerTest::SetUp();
        if (IsSkipped())
            return;
        CreateDemoCompany(c());
        AddDemoActivity(c());
        AddDemoPrices(c());
        AddDemoCustomers(c());
    }
};

TEST_F(DemoCustomers, CategoriesHoldThePriceCustomersAndEightMore)
{
    EXPECT_EQ(data->childNodes(QVariant()).size(), 3u);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail")), 10);
    EXPECT_EQ(rows(QStringLiteral("SELECT CODE, type_ID FROM CONSUMER_Detail WHERE CODE IN ('C001', 'C002') ORDER BY CODE")),
              (QStringList{QStringLiteral("C001/1"), QStringLiteral("C002/3")}));
    data->SelectCategory(2);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("C006"), QStringLiteral("C007"), QStringLiteral("C008")}));

    // Every customer routes its orders through the demo's departments.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail WHERE OrderApproveDept = '103,106' "
                                   "AND OrderConfirmDept = '104' AND NamePy IS NOT NULL")),
              10);
    QString depts;
    dm->GetCustomerDeptRights(QStringLiteral("C007"), QStringLiteral("AUDIT"), depts);
    EXPECT_EQ(depts, QStringLiteral("103"));

    // The newest credit row is the limit in force; one default delivery term per customer.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CreditMoney FROM CONSUMER_Credit r JOIN CONSUMER_Detail d ON d.id = r.consum_ID "
                                        "WHERE d.CODE = 'C004' ORDER BY r.Cge_DATE DESC")).toDouble(),
              450000.0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT MAIN_ID FROM CONSUMER_SENDPAY WHERE isDefault = 'Y' "
                                   "GROUP BY MAIN_ID HAVING COUNT(*) > 1) x")),
              0);
    for (const char* table : {"CONSUMER_CONTACTOR", "CST_CONSUMER_CONTACT", "CST_CONSUMER_TimeToDo", "CONSUMER_SENDPAY",
                              "CustVenInfo", "FnMoneyType"})
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))), 0) << table;
    EXPECT_EQ(rows(QStringLiteral("SELECT Vencode FROM CustVenInfo v JOIN CONSUMER_Detail d ON d.id = v.CustId "
                                  "WHERE d.CODE = 'C001'")),
              QStringList{QStringLiteral("V001")});

    // A new customer gets a key past the demo's; the step runs once.
    EXPECT_GT(dm->GetNextID(QStringLiteral("CONSUMER_Detail"), QStringLiteral("id")), 10);
    AddDemoCustomers(c());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail")), 10);
}

} // namespace
