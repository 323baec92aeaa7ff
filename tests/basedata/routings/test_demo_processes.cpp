// The demo company's processes as `tarn_admin create-demo` adds them after those of the flows,
// on both databases: fourteen more, 电镀 outsourced to V002 with its terms, only once, and an
// automatic update over them that changes no cost snapshot it was given.
#include "DemoProcesses.h"
#include "TechnicsFixture.h"

using namespace tarn;

namespace {

class DemoProcesses : public test::TechnicsTest {};

TEST_F(DemoProcesses, FourteenMoreOneOutsourcedOnlyOnce)
{
    c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name) VALUES (3, 'V002', '南方精密轴承厂')"));
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics"));
    AddDemoProcesses(c());
    AddDemoProcesses(c());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics")), before + 14);
    EXPECT_EQ(row(QStringLiteral("BAS_Technics"), QStringLiteral("CODE = 'GX110'"),
                  QStringLiteral("NAME, UNIT_NAME, VendorID, VendorCode, taxUnitPrice, code_OLD")),
              QStringLiteral("电镀|SEC/KG|3|V002|8.5|GX110"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE CODE LIKE 'GX%' AND VendorID > 0")), 1);
    basedata::TTechnicsData data(*dm);
    data.Open();
    ASSERT_TRUE(data.AutoUpdate());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics WHERE CODE LIKE 'GX%' AND "
                                   "(code_OLD <> CODE OR Man_PRICE_OLD <> Man_PRICE)")),
              0);
}

} // namespace
