// The demo company's customs: partners that declare, codes of the thirteen types the forms
// pick from, an import order waiting for its declaration, and the export motor's orders, one
// waiting for registration and one registered with its two components bought partly from
// the customs vendor.
#include "DemoBasics.h"
#include "DemoCustomers.h"
#include "DemoCustoms.h"
#include "DemoDeclarations.h"
#include "DemoFlows.h"
#include "DemoVendors.h"
#include "DmTest.h"
#include "customs/DeclarationFromOrder.h"
#include "customs/ExportRegistration.h"
#include "platform/db/Connection.h"

using namespace tarn;

namespace {

class DemoCustoms : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        test::AddDemoBasics(c());
        AddDemoFlows(c());
        AddDemoCustomers(c());
        AddDemoVendors(c());
    }
    int count(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); }
};

TEST_F(DemoCustoms, PartnersCodesAndOrdersForEveryCustomsForm)
{
    AddDemoCustoms(c());
    AddDemoCustoms(c()); // once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_Detail WHERE CODE = 'V901' AND ndCstDecl = 'Y'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CONSUMER_Detail WHERE CODE = 'C901' AND ndCstDecl = 'Y'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT TypeID) FROM CustomDeclOpLine")), 13);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CustomDeclOpLine WHERE TypeID IN (9, 10)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL h JOIN PO_LINE_ALL l ON l.HEADER_ID = h.id "
                                   "WHERE h.cstState = '1' AND h.VENDOR_CODE = 'V901'")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE cstState = '0' AND CUSTOMER_CODE = 'C901'")), 1);
    // The registered order: its product and the two components in the register.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE cstState = '1' AND CUSTOMER_CODE = 'C901'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DeclItem d JOIN inv_items i ON i.ID = d.ItemID "
                                   "WHERE i.CODE IN ('EX1001', 'EX2001', 'EX2002') AND d.declQty > 0")),
              3);

    // The waiting order's components: two bought from the customs vendor, three levels down.
    dm->LoadSysParams();
    customs::ExportRegistration registration(*dm);
    const QVariant waiting = c().scalar(QStringLiteral("SELECT ID FROM OM_So_Headers WHERE cstState = '0' AND CUSTOMER_CODE = 'C901'"));
    EXPECT_TRUE(registration.ComputeShares(waiting).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Decl_OMSO_PoItem WHERE SO_HEADER_ID = ? AND ndcst = 'Y'"), {waiting}), 2);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT TatalNdQty FROM Decl_OMSO_PoItem p JOIN inv_items i ON i.ID = p.ItemID "
                                               "WHERE p.SO_HEADER_ID = ? AND i.CODE = 'EX2001'"),
                                {waiting})
                         .toDouble(),
                     2.4 * 40);

    // The import order makes a declaration with the demo's defaults.
    customs::DeclarationFromOrder declaration(*dm, customs::ImportSource());
    ASSERT_TRUE(declaration.Generate(c().scalar(QStringLiteral("SELECT id FROM PO_HEADERS_ALL WHERE cstState = '1' AND VENDOR_CODE = 'V901'"))));
    EXPECT_EQ(declaration.lines().rowCount(), 2);
    EXPECT_EQ(declaration.header().value(0, QStringLiteral("OpCorp_Name")).toString(), QStringLiteral("华东机电设备有限公司"));
}

} // namespace

namespace {

TEST_F(DemoCustoms, DeclarationsInEveryStateAndARegisterWithEveryQuantity)
{
    AddDemoCustoms(c());
    AddDemoDeclarations(c());
    AddDemoDeclarations(c()); // once
    for (const char* type : {"I", "O"})
        for (const char* state : {"1", "3", "5", "6"}) {
            SCOPED_TRACE(std::string(type) + state);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN WHERE CUSTOM_type = ? AND CurSTATE = ?"),
                            {QString::fromLatin1(type), QString::fromLatin1(state)}),
                      1);
        }
    const auto quantity = [&](const char* column, const char* code) {
        return c().scalar(QStringLiteral("SELECT d.%1 FROM DeclItem d JOIN inv_items i ON i.ID = d.ItemID WHERE i.CODE = ?")
                              .arg(QString::fromLatin1(column)),
                          {QString::fromLatin1(code)})
            .toDouble();
    };
    EXPECT_EQ(quantity("InQty", "EX2001"), 200);
    EXPECT_EQ(quantity("InQty", "EX2002"), 1200);
    EXPECT_EQ(quantity("OutQty", "EX1001"), 30);
    EXPECT_GT(quantity("declQty", "EX1001"), 0);
    EXPECT_GT(quantity("UsedQty", "EX2001"), 0);
    EXPECT_GT(quantity("UsedQty", "EX2002"), 0);
    // Every finished declaration carries its date, so the finished lists find it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN WHERE CurSTATE = '6' AND CREATION_DATE IS NULL")), 0);
}

} // namespace
