// The warehouse structure: locations generated per area and from the item categories, the
// refusals of the structure and the renaming of a location, on both databases.
#include "DmTest.h"
#include "basedata/warehouses/TFSetupWarehouseData.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"

using namespace tarn;
using basedata::TFSetupWarehouseData;

namespace {

// Drives the data class directly, without a form. Tests either call structure() or insert rows of
// their own; rows written by plain SQL reach the data sets only when Open() or SelectArea() loads
// them.
class WarehouseSetup : public test::DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        // Granted before the data object is built; the last test shows that locations can be
        // hidden without it.
        dm->GlobalParams().SetCanAdd(true);
        data = std::make_unique<TFSetupWarehouseData>(*dm);
    }
    // A null result reads as 0, since toInt() of a null QVariant is 0.
    int count(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); }
    // Sorted by code, so first() and last() are the ends of a numbered range. That works because
    // the numbers are padded to one width: 01 to 99 sort as text the way they count.
    QStringList codes(const QString& like)
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT CODE FROM inv_warehouse_LOCATION WHERE CODE LIKE ? ORDER BY CODE"),
                                {like});
        while (q.next())
            out << q.text(QStringLiteral("CODE"));
        return out;
    }
    // Parent 0 makes a top-level category. The label carries both code and name, as in 01_钢材, and
    // the generator splits it at the separator.
    void category(int id, int parent, const QString& label)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items_type_New (id, parentID, Label) VALUES (?, ?, ?)"), {id, parent, label});
    }
    // Warehouse W1, area A (key 1) with locations A1 and A2.
    void structure()
    {
        c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (1, 'W1', 'Main')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE) VALUES (1, 1, 'A')"));
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE) VALUES (1, 1, 1, 'A1'), "
                                "(2, 1, 1, 'A2')"));
        // Comes after the inserts, so that the data sets load them and W1 with area A is current.
        data->Open();
    }
    // Searches only the locations loaded now and returns -1 if the code is not among them. Callers
    // look the row up again each time, because deletions and reloads shift the numbers. Codes are
    // trimmed, so padding from the database does not matter.
    int row(const QString& code)
    {
        for (int r = 0; r < data->Locations().rowCount(); ++r)
            if (data->Locations().value(r, QStringLiteral("CODE")).toString().trimmed() == code)
                return r;
        return -1;
    }
    // Created in SetUp because it needs dm, which is ready only after the base SetUp.
    std::unique_ptr<TFSetupWarehouseData> data;
};

TEST_F(WarehouseSetup, GeneratesTheStructureFromTheCategories)
{
    // Two digits for the location number, and a prefix of four characters made of the three
    // category codes: 1 + 01 + 2 gives 1012, that is warehouse 101 and area 2.
    dm->GlobalParams().SetSys103031(2);
    dm->GlobalParams().SetItemCodePrefixLength(4);
    category(1, 0, QStringLiteral("1_原材料"));
    category(2, 1, QStringLiteral("01_钢材"));
    category(3, 2, QStringLiteral("2_板材"));
    category(4, 2, QStringLiteral("33_型材"));       // 101 + 33 is not 4 long
    category(5, 1, QStringLiteral("钢管"));          // no separator: skipped
    // Left out together with its parent: without a code for 钢管 there is no warehouse to put it in.
    // The search for a 9 in the warehouse codes below covers this.
    category(6, 5, QStringLiteral("9_无缝"));
    // A hyphen separates code and name as well as an underscore does, so this becomes warehouse
    // 102.
    category(7, 1, QStringLiteral("02-铜材"));
    category(8, 7, QStringLiteral("5_铜棒"));
    // Warehouse 102 with area 5 exists before the run, to show what happens to a structure that is
    // already there.
    c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME) VALUES (50, '102', 'old')"));
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE) VALUES (50, 50, '5')"));
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE) VALUES (50, 50, 50, '1025X')"));

    // Answers are queued before the call, because the run asks its questions while it works.
    op.answerConfirm(true);
    op.answerText(std::nullopt); // the suggestion stands
    ASSERT_TRUE(data->GenerateFromCategories());
    const QStringList made = codes(QStringLiteral("1012%"));
    // With two digits the suggested count is 99, so the area is filled from 101201 to 101299.
    ASSERT_EQ(made.size(), 99);
    EXPECT_EQ(made.first(), QStringLiteral("101201"));
    EXPECT_EQ(made.last(), QStringLiteral("101299"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT DESCRIPTION FROM inv_warehouse WHERE CODE = '101'")).toString(),
              QStringLiteral("原材料"));
    // The warehouse that was there as 'old' takes the name of its category.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT NAME FROM inv_warehouse WHERE CODE = '102'")).toString(), QStringLiteral("铜材"));
    EXPECT_EQ(codes(QStringLiteral("1025%")), QStringList{QStringLiteral("1025X")}) << "an area with codes of its prefix gets none";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse WHERE CODE LIKE '%9%' OR NAME = '钢管'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_AREA WHERE CODE = '33'")), 0);
    // The bad label 33 is reported, but the run goes on and still returns true.
    EXPECT_TRUE(op.texts().contains(QStringLiteral("物料大类01_钢材的物料小类 33_型材的前面数字不正确，不能生成仓库库位信息，请修改后再试一下")));
    // The keys of the generated locations do not collide with keys reserved later.
    const int next = dm->GetNextID(QStringLiteral("inv_warehouse_LOCATION"), QStringLiteral("ID"));
    EXPECT_GT(next, count(QStringLiteral("SELECT MAX(ID) FROM inv_warehouse_LOCATION")));
}

TEST_F(WarehouseSetup, CountPerAreaAndRefusals)
{
    // Three labels of one digit each make the prefix: 1 + 1 + 1 is 111 for area C, and 112 for
    // area D.
    dm->GlobalParams().SetItemCodePrefixLength(3);
    category(1, 0, QStringLiteral("1_A"));
    category(2, 1, QStringLiteral("1_B"));
    category(3, 2, QStringLiteral("1_C"));
    category(4, 2, QStringLiteral("2_D"));
    struct Case { int digits; const char* typed; int made; };
    // Number of digits, text typed as the count, locations expected in area C. 12345 is cut down
    // to 199, x9 is not a number and gives 100 at three digits, and 7 is taken as typed.
    const Case cases[] = {{1, "12345", 199}, {3, "x9", 100}, {2, "7", 7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        // An area that has codes of its prefix gets no new ones, so without this the second round
        // would still find the 199 of the first. Warehouses and areas stay, so later rounds run on
        // an existing structure.
        c().exec(QStringLiteral("DELETE FROM inv_warehouse_LOCATION"));
        dm->GlobalParams().SetSys103031(k.digits);
        op.answerConfirm(true);
        op.answerText(QString::fromLatin1(k.typed));
        ASSERT_TRUE(data->GenerateFromCategories());
        // The pattern leaves out area D, whose codes start with 112.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE CODE LIKE '111%'")), k.made);
    }
    // Drops the texts of the rounds above, so the message checked next must come from this run.
    op.clear();
    dm->GlobalParams().SetSys103031(0);
    op.answerConfirm(true);
    EXPECT_FALSE(data->GenerateFromCategories());
    EXPECT_EQ(op.texts().back(), QStringLiteral("物料编码的参数设置错误，请咨询软件供应商"));
    // A top-level label without separator ends the run.
    dm->GlobalParams().SetSys103031(2);
    // Unlike the second-level label without separator in the test above, which is skipped, this
    // one makes the whole call return false.
    category(9, 0, QStringLiteral("Z"));
    op.answerConfirm(true);
    op.answerText(QStringLiteral("5"));
    EXPECT_FALSE(data->GenerateFromCategories());
    // No: nothing happens.
    op.answerConfirm(false);
    EXPECT_FALSE(data->GenerateFromCategories());
}

TEST_F(WarehouseSetup, LocationsOfOneArea)
{
    c().exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE) VALUES (1, 'W1')"));
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (ID, WH_ID, CODE) VALUES (1, 1, 'A'), (2, 1, 'B')"));
    data->Open();
    EXPECT_EQ(TFSetupWarehouseData::CheckedEndText(QStringLiteral("abc")), QStringLiteral("500"));
    EXPECT_EQ(TFSetupWarehouseData::CheckedEndText(QStringLiteral("20")), QStringLiteral("20"));

    // An end of 1500 is large enough to be asked about. With No the call returns 0 and writes
    // nothing.
    op.answerConfirm(false);
    EXPECT_EQ(data->CreateAreaLocations(QStringLiteral("1500")), 0);
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("frmWareHouse_CreateLoc"), QStringLiteral("MSG01")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION")), 0);

    // The end text sets both count and width: 010 makes ten locations with three digits, W1A001 to
    // W1A010.
    EXPECT_EQ(data->CreateAreaLocations(QStringLiteral("010")), 10);
    EXPECT_EQ(codes(QStringLiteral("W1A%")).first(), QStringLiteral("W1A001"));
    EXPECT_EQ(codes(QStringLiteral("W1A%")).last(), QStringLiteral("W1A010"));
    EXPECT_EQ(data->Locations().rowCount(), 10);
    // The area has locations now, so a further range is refused whatever its size.
    EXPECT_EQ(data->CreateAreaLocations(QStringLiteral("5")), 0);
    EXPECT_EQ(op.texts().back(), msg(QString::fromLatin1(TFSetupWarehouseData::Section), QStringLiteral("MSG17")));

    // A code of the range exists elsewhere: nothing is written.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET CODE = 'W1B03' WHERE CODE = 'W1A003'"));
    // The renamed row keeps AREA_ID 1, so area B is still empty and is not refused for having
    // locations. 05 asks for W1B01 to W1B05, and W1B03 is taken.
    data->SelectArea(1);
    EXPECT_EQ(data->CreateAreaLocations(QStringLiteral("05")), 0);
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("frmWareHouse_CreateLoc"), QStringLiteral("MSG02")));
    // W1B01 and W1B02 come before the clash and must not be left behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE AREA_ID = 2")), 0);
}

TEST_F(WarehouseSetup, StructureRefusals)
{
    structure();
    const QString section = QString::fromLatin1(TFSetupWarehouseData::Section);

    // Saving while X is used twice: the message and the code, nothing saved.
    for (int i = 0; i < 2; ++i) {
        // New rows wait in the data set until a save or post, so the table still counts only A1
        // and A2 after the refusals below.
        const int r = data->AddLocation();
        data->Locations().setValue(r, QStringLiteral("CODE"), QStringLiteral("X"));
    }
    EXPECT_FALSE(data->Save());
    // The repeated codes follow the message, each with a comma behind it.
    EXPECT_EQ(op.texts().back(), msg(section, QStringLiteral("err01")) + QStringLiteral("X,"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION")), 2);
    // Row 0 is A1 and has no fault itself: the check for repeated codes looks at all loaded rows,
    // not just the posted one.
    EXPECT_FALSE(data->PostLocation(0));
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG013")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION")), 2);
    data->Locations().setValue(data->Locations().rowCount() - 1, QStringLiteral("CODE"), QStringLiteral("Y"));
    // Posting row 0 also writes the waiting rows X and Y.
    EXPECT_TRUE(data->PostLocation(0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE CODE IN ('X', 'Y')")), 2);
    // A new row whose code is used elsewhere: where it is used.
    data->Locations().setValue(data->AddLocation(), QStringLiteral("CODE"), QStringLiteral("A1"));
    EXPECT_FALSE(data->PostLocation(0));
    // A1 is already stored, so the message can name its warehouse and area. For the two unsaved X
    // rows above it came without a place.
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("dmUpdata"), QStringLiteral("MSG013")) + QStringLiteral(" BigType=W1 SmallType=A"));
    // Takes the refused row out again, so that it does not block the later steps.
    data->Locations().deleteRow(data->Locations().rowCount() - 1);

    // A1 -> A2 while A2 exists: MSG19 once, A1 kept.
    op.clear();
    data->SelectArea(0);
    data->Locations().setValue(row(QStringLiteral("A1")), QStringLiteral("CODE"), QStringLiteral("A2"));
    EXPECT_FALSE(data->Save());
    EXPECT_EQ(op.texts().count(msg(section, QStringLiteral("MSG19"))), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE CODE = 'A1'")), 1);

    // A location holding stock, a warehouse with areas, an area with locations.
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET Source_Input_num = 1 WHERE CODE = 'A2'"));
    // The stock was set by plain SQL, so the area is selected again to load it before the row is
    // looked up.
    data->SelectArea(0);
    EXPECT_FALSE(data->DeleteLocation(row(QStringLiteral("A2"))));
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("dmUpdata"), QStringLiteral("err010")));
    // The structure can only be taken down from the bottom: locations first, then areas, then the
    // warehouse.
    EXPECT_FALSE(data->DeleteWarehouse(0));
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("dmUpdata"), QStringLiteral("err013")));
    EXPECT_FALSE(data->DeleteArea(0));
    EXPECT_EQ(op.texts().back(), msg(QStringLiteral("dmUpdata"), QStringLiteral("err014")));
    EXPECT_TRUE(data->DeleteLocation(row(QStringLiteral("A1"))));
    // No Save() in between: the deletion reaches the table at once.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE CODE = 'A1'")), 0);

    // A quote is refused.
    data->Locations().setValue(row(QStringLiteral("X")), QStringLiteral("NAME"), QStringLiteral("it's"));
    EXPECT_FALSE(data->PostLocation(row(QStringLiteral("X"))));
    EXPECT_EQ(op.texts().back(), msg(section, QStringLiteral("MSG18")));
}

TEST_F(WarehouseSetup, RenamingMovesTheDocumentsOfTheOldCode)
{
    structure();
    // Three cases: a lot on A1, a lot that went from A1 to A2, and a lot that went from A2 to A1.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, WAREHOUSE_AREA_LOCATION_CODE, "
                            "UTG_WHL_LOCATION_CODE) VALUES (1, 'A1', ''), (2, 'A1', 'A2'), (3, 'A2', 'A1')"));
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (ID, WAREHOUSE_AREA_LOCATION_CODE) VALUES (1, 'A1')"));
    data->Locations().setValue(row(QStringLiteral("A1")), QStringLiteral("CODE"), QStringLiteral("A9"));
    // Looked up as A9 because the data set already holds the new code, while the table still has
    // A1 until the post.
    ASSERT_TRUE(data->PostLocation(row(QStringLiteral("A9"))));
    db::Query q = c().query(QStringLiteral("SELECT id, WAREHOUSE_AREA_LOCATION_CODE, UTG_WHL_LOCATION_CODE "
                                           "FROM inv_material_transactions_Detail ORDER BY id"));
    QStringList rows;
    // Each lot becomes one text, location > destination, so a single comparison by id order covers
    // both columns.
    while (q.next())
        rows << q.text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE")) + QLatin1Char('>') + q.text(QStringLiteral("UTG_WHL_LOCATION_CODE"));
    // A moved lot keeps where it went; a lot moved to the old code follows it.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("A9>"), QStringLiteral("A9>A2"), QStringLiteral("A2>A9")}));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT WAREHOUSE_AREA_LOCATION_CODE FROM Qlt_Check_inWH")).toString(),
              QStringLiteral("A9"));
}

TEST_F(WarehouseSetup, OperatorsAndRights)
{
    structure();
    c().exec(QStringLiteral("INSERT INTO Detail (ID, code, NAME, BUSINESS_TYPE) VALUES (70, 'K1', '库管甲', '6'), "
                            "(71, 'S1', '销售乙', '2')"));
    EXPECT_EQ(data->OperatorChoices().rowCount(), 1);
    const int r = data->AddOperator();
    // Choosing person 70 fills in the name and stores the row; the query after it runs without a
    // Save().
    data->SetOperator(r, 70);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT opName FROM inv_warehouse_Oper WHERE WH_ID = 1")).toString(),
              QStringLiteral("库管甲"));
    data->AddOperator(); // never chosen: dropped by the save
    EXPECT_TRUE(data->Save());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_Oper")), 1);

    // Without the add right, only the department's warehouses show their locations.
    data->SetRights({true, false, false});
    // structure() gave W1 no department, and a department ID of 0 does not open it.
    dm->GlobalParams().SetDeptID(0);
    data->Open();
    EXPECT_FALSE(data->LocationsVisible());
    // A1 and A2 are still in the table; they are just not loaded.
    EXPECT_EQ(data->Locations().rowCount(), 0);
}

} // namespace
