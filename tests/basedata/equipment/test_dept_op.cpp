// The equipment operators without a screen (TDeptOpData) in both windows: the department
// window (its department or all, new rows, checks, logs, the move by drag) and the operator
// page of the equipment window (the operators of an equipment and those of none); an
// employee registered once; on both databases.
#include "BaseCodesFixture.h"
#include "basedata/equipment/TDeptOpData.h"

using namespace tarn;
using basedata::TDeptOpData;
using Mode = TDeptOpData::Mode;

namespace {

// Seeds a small world for each test: department 22 under 21, three employees, two machines in
// department 21 and two operators there. Department 22 starts without operators and E003 is
// registered nowhere, so the tests can use both as free targets.
class DeptOp : public test::BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (21, 0, '01', '生产'), (22, 21, '0101', '机加')"));
        c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME, SubGroup) VALUES (1, 'E001', '张三', 'A组'), "
                                "(2, 'E002', '李四', 'B组'), (3, 'E003', '王五', NULL)"));
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME) VALUES (1, 21, 'M1', '车床'), (2, 21, 'M2', '铣床')"));
        // E001 on no equipment, E002 on M1.
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_OPERATOR (id, DEPT_ID, CODE, NAME, EquipID, Equipcode) VALUES "
                                "(1, 21, 'E001', '张三', NULL, NULL), (2, 21, 'E002', '李四', 1, 'M1')"));
        // KEY_ID equals the highest operator id inserted above; keep the two in step when a row is
        // added here.
        c().exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('WIP_EQUIPMENT_OPERATOR', 2)"));
    }
    // Joins the codes in row order, so a comparison checks the order of the list as well as its
    // members; no rows give an empty text.
    static QString Codes(const db::DataSet& rows)
    {
        QStringList codes;
        for (int r = 0; r < rows.rowCount(); ++r)
            codes << rows.value(r, QStringLiteral("CODE")).toString();
        return codes.join(QLatin1Char(','));
    }
    // Compares only the end of each log text, from an underscore on, so whatever stands before the
    // detail does not matter.
    bool logged(const QString& detail)
    {
        for (const QString& text : logs())
            if (text.endsWith(QLatin1Char('_') + detail))
                return true;
        return false;
    }
};

TEST_F(DeptOp, EquipmentPageListsItsOperatorsAndThoseOfNoEquipment)
{
    TARN_REQUIRE_DB();
    TDeptOpData page(*dm, Mode::Equipment);
    page.Open();
    EXPECT_EQ(page.Insert(), -1) << "no equipment yet";
    page.SetEquipment(1, 21);
    EXPECT_EQ(Codes(page.Rows()), QStringLiteral("E001,E002"));
    // E001 has no equipment and stays in the list; E002 belongs to M1 and drops out.
    page.SetEquipment(2, 21);
    EXPECT_EQ(Codes(page.Rows()), QStringLiteral("E001"));

    // A new operator on M2 takes the equipment and the department.
    const int row = page.Insert();
    ASSERT_GE(row, 0);
    // The employee only fills the row here; the table is checked after Post.
    ASSERT_TRUE(page.lkpPersonExit(row, QStringLiteral("E003")));
    ASSERT_TRUE(page.Post(row));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR WHERE CODE = 'E003' AND EquipID = 2 "
                                   "AND Equipcode = 'M2' AND EquipName = '铣床' AND DEPT_ID = 21")),
              1);
    // E003 now belongs to M2, so the list of M1 is the same as before the insert.
    page.SetEquipment(1, 21);
    EXPECT_EQ(Codes(page.Rows()), QStringLiteral("E001,E002"));

    // The same employee again is refused on this page too, with the system's text.
    const int again = page.Insert();
    page.lkpPersonExit(again, QStringLiteral("E003"));
    // Reading the messages also empties them, so the next call returns only what Post shows.
    shown();
    // E003 sits on M2 and is not in the list of M1, so the refusal cannot rest on the listed rows
    // alone.
    EXPECT_FALSE(page.Post(again));
    EXPECT_EQ(shown(), QStringList{TDeptOpData::DuplicateText()});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR WHERE CODE = 'E003'")), 1);
}

TEST_F(DeptOp, DepartmentWindowChecksAndLogs)
{
    TARN_REQUIRE_DB();
    TDeptOpData data(*dm, Mode::Department);
    data.Open();
    shown();
    EXPECT_EQ(data.Insert(), -1) << "no department selected yet";
    EXPECT_EQ(shown(), QStringList{msg("frmtv_DeptOp", "MSG05")});

    data.tvDeptChange(22);
    // Both listed operators belong to department 21 while 22 stays selected; the new row must
    // later take 22, not the department of its neighbours.
    data.ckb_allClick(true);
    EXPECT_EQ(Codes(data.Rows()), QStringLiteral("E001,E002"));
    const int row = data.Insert();
    EXPECT_TRUE(logged(msg("frmtv_DeptOp", "MSG04")));
    // A refused row stays in the list under the same index, and the steps below go on filling it.
    EXPECT_FALSE(data.Post(row));
    EXPECT_EQ(shown(), QStringList{msg("frmtv_DeptOp", "MSG01")});

    // The employee fills the name and the group, never the trade or the level.
    data.Rows().setValue(row, QStringLiteral("TypeOfWork"), QStringLiteral("车工"));
    data.Rows().setValue(row, QStringLiteral("CurLevel"), QStringLiteral("3级"));
    ASSERT_TRUE(data.lkpPersonExit(row, QStringLiteral("E003")));
    // A second choice replaces the first: the name and group expected below are those of E001, not
    // of E003.
    ASSERT_TRUE(data.lkpPersonExit(row, QStringLiteral("E001")));
    EXPECT_EQ(data.Rows().value(row, QStringLiteral("NAME")).toString(), QStringLiteral("张三"));
    EXPECT_EQ(data.Rows().value(row, QStringLiteral("InClase")).toString(), QStringLiteral("A组"));
    EXPECT_EQ(data.Rows().value(row, QStringLiteral("TypeOfWork")).toString(), QStringLiteral("车工"));
    EXPECT_EQ(data.Rows().value(row, QStringLiteral("CurLevel")).toString(), QStringLiteral("3级"));
    EXPECT_FALSE(data.Post(row)) << "E001 is registered already";
    EXPECT_EQ(shown(), QStringList{TDeptOpData::DuplicateText()});

    data.lkpPersonExit(row, QStringLiteral("E003"));
    // The apostrophe is what blocks the row: between this refusal and the successful Post only the
    // description changes.
    data.Rows().setValue(row, QStringLiteral("DESCRIPTION"), QStringLiteral("O'Neil"));
    EXPECT_FALSE(data.Post(row));
    EXPECT_EQ(shown(), QStringList{msg("dmUpdata", "err024")});
    data.Rows().setValue(row, QStringLiteral("DESCRIPTION"), QStringLiteral("新人"));
    ASSERT_TRUE(data.Post(row));
    EXPECT_TRUE(logged(msg("frmtv_DeptOp", "MSG03") + QStringLiteral("E003")));
    // 7 and 3 are the user and login of the session that the base fixture opens, stamped on the
    // new row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR WHERE CODE = 'E003' AND DEPT_ID = 22 "
                                   "AND LAST_UPDATED_BY = 7 AND LAST_LOGIN_ID = 3")),
              1)
        << "the department of the tree, with all operators shown";

    // The equipment chosen is written at once.
    ASSERT_TRUE(data.lkpcEquipExit(row, 2));
    // Only the id 2 was passed in, yet code and name are stored with it. M2 belongs to department
    // 21 and the operator to 22, so a machine of another department is accepted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR WHERE CODE = 'E003' AND EquipID = 2 "
                                   "AND Equipcode = 'M2' AND EquipName = '铣床'")),
              1);
}

TEST_F(DeptOp, DragMovesToAnotherDepartmentOnly)
{
    TARN_REQUIRE_DB();
    TDeptOpData data(*dm, Mode::Department);
    data.Open();
    data.tvDeptChange(21);
    ASSERT_EQ(Codes(data.Rows()), QStringLiteral("E001,E002"));

    // The argument is a row index, not an id: row 0 is E001, whose operator id is 1.
    data.Grid1StartDrag(0);
    EXPECT_EQ(data.DragOperatorID(), 1);
    EXPECT_FALSE(data.tvDeptDragDrop(21)) << "its own department";
    // A refused drop ends the drag as well, which is why the next attempt starts it again.
    EXPECT_EQ(data.DragOperatorID(), 0);

    data.Grid1StartDrag(0);
    EXPECT_TRUE(data.tvDeptDragDrop(22));
    EXPECT_EQ(Codes(data.Rows()), QStringLiteral("E002")) << "the moved operator left the list";
    EXPECT_EQ(count(QStringLiteral("SELECT DEPT_ID FROM WIP_EQUIPMENT_OPERATOR WHERE id = 1")), 22);

    data.SetCanEdit(false);
    // E001 has left the list, so row 0 is now E002 with id 2, the row checked at the end.
    data.Grid1StartDrag(0);
    shown();
    EXPECT_FALSE(data.tvDeptDragDrop(22));
    EXPECT_EQ(shown(), QStringList{msg("frmtv_DeptOp", "MSG06")});
    EXPECT_EQ(count(QStringLiteral("SELECT DEPT_ID FROM WIP_EQUIPMENT_OPERATOR WHERE id = 2")), 21);
}

} // namespace
