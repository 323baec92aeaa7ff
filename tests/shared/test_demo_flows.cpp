// The demo company's flow departments, control tree, processes and indirect-material holdings
// as `tarn_admin create-demo` adds them, read back through the services, on both databases.
#include "DemoFlows.h"
#include "DmTest.h"
#include "platform/db/DataSet.h"

using namespace tarn;

namespace {

class DemoFlows : public test::DmTest {};

TEST_F(DemoFlows, TheServicesAnswerFromTheDemo)
{
    // What the other parts of the demo have made by then.
    c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (5, 1, '104', 'store'), (8, 1, '10101', 'shop')"));
    c().exec(QStringLiteral("INSERT INTO Detail (ID, PARENT, NAME, CODE) VALUES (2, 2, 'zhangsan', 'zhangsan'), "
                            "(4, 5, 'wangwu', 'wangwu')"));
    c().exec(QStringLiteral("INSERT INTO CONSUMER_Detail (id, CODE) VALUES (1, 'C001'), (2, 'C002')"));
    c().exec(QStringLiteral("INSERT INTO VENDOR_Detail (id, CODE, name) VALUES (1, 'V001', 'bearings')"));
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME) VALUES (4, 'YL-2002', 'bearing')"));
    c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME) VALUES (10, 'E0010', 'a'), (12, 'E0012', 'b')"));
    AddDemoFlows(c());

    QString depts;
    dm->GetCustomerDeptRights(QStringLiteral("C002"), QStringLiteral("RPTPRINT"), depts);
    EXPECT_EQ(depts, QStringLiteral("103,104"));
    dm->GetVendorDeptRights(QStringLiteral("V001"), QStringLiteral("APPROVE"), depts);
    EXPECT_EQ(depts, QStringLiteral("102,106"));
    QString dept;
    dm->GetControlledDept(QStringLiteral("wangwu"), dept);
    EXPECT_EQ(dept, QStringLiteral("104"));
    dm->GetControlledDept(QStringLiteral("zhangsan"), dept);
    EXPECT_EQ(dept, QStringLiteral("10101"));

    double labour = 0, making = 0;
    dm->GetTechnicsCost(QStringLiteral("GX020"), QStringLiteral("MINUTE/PCS"), 3, labour, making);
    EXPECT_DOUBLE_EQ(labour, 2.4); // 180 s of 2.4 per 180 s
    EXPECT_DOUBLE_EQ(making, 1.1);
    QString code, name;
    dm->GetHrDept(QStringLiteral("GX040"), QStringLiteral("NONE"), code, name);
    EXPECT_EQ(code, QStringLiteral("H02"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT VendorID FROM BAS_Technics WHERE CODE = 'GX040'")).toInt(), 1);

    // E0010 holds 3 of the 4 gloves (one came back) and the goggles; E0012 two more things.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SUM(QUANTITY_CUR) FROM person_item_contents WHERE empID = 10")).toDouble(), 4);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM person_item_contents WHERE empID = 12")).toInt(), 2);
    int lineRow = -1;
    db::DataSet main, lines;
    main.load(c(), QStringLiteral("SELECT * FROM person_item_transactions_main WHERE ID = 1"));
    lines.load(c(), QStringLiteral("SELECT * FROM person_item_transactions_detail WHERE HEADER_ID = 1"));
    EXPECT_TRUE(dm->CheckIndRequest(main, 0, lines, lineRow));
    // New holdings take keys after the demo's.
    EXPECT_EQ(dm->AddPersonalItem(4, QStringLiteral("YL-2002"), {}, {}, {}, 0, 1, 0, 0, 10), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MAX(id) FROM person_item_contents")).toInt(), 5);

    AddDemoFlows(c()); // only once
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_Technics")).toInt(), 6);
}

} // namespace
