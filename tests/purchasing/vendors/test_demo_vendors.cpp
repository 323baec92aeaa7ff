// The demo company's vendor master as `tarn_admin create-demo` adds it, read back through the
// vendor master and its follow-up lists, on both databases.
#include "DemoCompany.h"
#include "DemoPrices.h"
#include "DemoVendors.h"
#include "VendorFixture.h"
#include "purchasing/vendors/TVendorFollowData.h"

using namespace tarn;

namespace {

// Fixture that fills an empty company with the demo data before each test; the vendors come last,
// after the company, its activity and its prices.
class DemoVendors : public test::VendorTest {
protected:
    void SetUp() override
    {
        VendorTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this check the
        // demo data would still be written.
        if (IsSkipped())
            return;
        CreateDemoCompany(c());
        AddDemoActivity(c());
        AddDemoPrices(c());
        AddDemoVendors(c());
    }
};

TEST_F(DemoVendors, CategoriesHoldNineVendorsWithTheirDepartments)
{
    EXPECT_EQ(data->childNodes(QVariant()).size(), 3u);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_Detail")), 9);
    data->SelectCategory(2);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("V001"), QStringLiteral("V002"), QStringLiteral("V007"), QStringLiteral("V008")}));
    // The count has to equal the total of nine above, which makes the departments, the initials
    // and a tax value above zero a rule for each demo vendor.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_Detail WHERE OrderApproveDept = '102,106' AND "
                                   "OrderConfirmDept = '104' AND namePy IS NOT NULL AND TAXVALUE > 0")),
              9);
    QString depts;
    dm->GetVendorDeptRights(QStringLiteral("V005"), QStringLiteral("APPROVE"), depts);
    EXPECT_EQ(depts, QStringLiteral("102,106"));
    // One vendor has ended, one ends within ten days: both red in their lists.
    data->SelectCategory(2);
    // Expiring takes a row of the current list, in the order listed() gives: row 0 is V001 and row
    // 3 is V008.
    EXPECT_FALSE(data->Expiring(0));
    EXPECT_TRUE(data->Expiring(3));
    data->SelectCategory(4);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("V006"), QStringLiteral("V009")}));
    EXPECT_FALSE(data->Expiring(0));
    EXPECT_TRUE(data->Expiring(1));
}

TEST_F(DemoVendors, FollowUpsAreThereAndNewKeysComeAfterThem)
{
    // The id is looked up by code, so the test does not depend on the order in which the demo
    // vendors get their keys.
    const qint64 v001 = c().scalar(QStringLiteral("SELECT id FROM VENDOR_Detail WHERE CODE = 'V001'")).toLongLong();
    purchasing::TVendorContactsData contacts(*dm);
    contacts.SetVendor(v001);
    EXPECT_EQ(contacts.rowCount(), 2);
    purchasing::TVendorLogData log(*dm);
    log.SetVendor(v001);
    EXPECT_EQ(log.rowCount(), 1);
    EXPECT_TRUE(log.Locked(0)) << "a week old";
    // The to-do list can be narrowed to the entries of the current user, so the name is set before
    // the list is built.
    dm->GlobalParams().SetUserName(QStringLiteral("lisi"));
    purchasing::TVendorToDoData toDos(*dm);
    toDos.SetVendor(v001);
    EXPECT_EQ(toDos.rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Vendor_Credit")), 4);
    // The demo rows take up nine keys; a next key of 9 or less could collide with one of them on
    // the first vendor a user adds.
    EXPECT_GT(dm->GetNextID(QStringLiteral("VENDOR_Detail"), QStringLiteral("ID")), 9);
    AddDemoVendors(c());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VENDOR_Detail")), 9) << "only once";
}

} // namespace
