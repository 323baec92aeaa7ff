// Departments, operators and rights of the user administration, on both databases.
#include "AdminFixture.h"
#include "platform/db/DataSet.h"
#include "shared/Cipher.h"
#include "shared/PasswordHash.h"
#include "shell/TUserAdmin.h"
#include "shared/TGlobalParams.h"

using namespace tarn;

namespace {

// Drives the department, operator and rights rules of TUserAdmin against a real database, with a
// scripted user in place of dialogs. A test first seeds rows through the fixture helpers or plain
// SQL, then queues the answers the coming questions will take, calls the admin object, and finally
// compares the texts recorded by op and the rows read back by SQL. Answers must be queued before
// the call and are taken in order, so op is cleared between steps that check the recorded texts.
// The rights tests add a small menu and one department on top of this setup.
class UserAdmin : public test::AdminTest {
protected:
    void SetUp() override
    {
        test::AdminTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be tested here
        // again; without the return the next line would use dm although the setup was not
        // completed.
        if (IsSkipped())
            return;
        admin = std::make_unique<TUserAdmin>(*dm);
    }
    // Expected texts are looked up by key in the same message sections the administration uses, so
    // the tests check which message appears and do not depend on its wording. TMsg and RMsg differ
    // in the section, and the same key, such as MSG01, can mean different texts in the two.
    QString TMsg(const char* key) const { return Msg("FrmUserMgnTV_New", key); }
    QString RMsg(const char* key) const { return Msg("FrmUserMgnTV", key); }
    // A chain of departments below the seeded root (ID 1, depth 0): IDs 11, 12 ... at depths 1, 2 ...
    void Chain(int levels)
    {
        // Each new department becomes the parent of the next one. Chain(3) gives 1 > 11 > 12 > 13,
        // and as the root has depth 0, the department with ID 10 + i has depth i.
        int parent = 1;
        for (int i = 1; i <= levels; ++i) {
            AddDept(10 + i, parent, QStringLiteral("L%1").arg(i), QStringLiteral("Level %1").arg(i));
            parent = 10 + i;
        }
    }
    std::unique_ptr<TUserAdmin> admin;
};

TEST_F(UserAdmin, EmptyDeptTableGetsOneRootWithCode1)
{
    TARN_REQUIRE_DB();
    EXPECT_FALSE(admin->EnsureFirstDept()); // the seeded company stays alone
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dept")), 1);

    // With the table emptied the call has to create the root itself, and its true result reports
    // that it did so. The root is then found as a child of parent 0.
    c().exec(QStringLiteral("DELETE FROM dept"));
    EXPECT_TRUE(admin->EnsureFirstDept());
    const auto roots = admin->ChildDepts(0);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].code, QStringLiteral("1"));
    EXPECT_EQ(roots[0].name, RMsg("MSG01"));
    EXPECT_FALSE(RMsg("MSG01").isEmpty());
    // A second call finds the root just made and returns false, so calling it repeatedly does not
    // add more roots.
    EXPECT_FALSE(admin->EnsureFirstDept());
}

TEST_F(UserAdmin, SeventhLevelAllowedEighthRefused)
{
    TARN_REQUIRE_DB();
    Chain(6); // depths 1..6: ID 15 has depth 5, ID 16 depth 6
    // The two depths are asserted first because the rest of the test rests on them: 15 is the
    // deepest department that may still get a child, 16 is already on the last level.
    ASSERT_EQ(admin->DeptDepth(15), 5);
    ASSERT_EQ(admin->DeptDepth(16), 6);

    // The code is asked first and the name second, so the answers are queued in that order.
    op.answerText(QStringLiteral("L6b"));
    op.answerText(QStringLiteral("Level 6b"));
    const auto seventh = admin->AddDept(15, true);
    ASSERT_TRUE(seventh.has_value());
    EXPECT_EQ(seventh->parent, 15);
    // The root counts as level one at depth 0, so the seventh level is depth 6: parent 15 has
    // depth 5, and its new child 6.
    EXPECT_EQ(admin->DeptDepth(seventh->id), 6);

    op.clear();
    // A child of 16 would have depth 7, the eighth level. No answers are queued, as the depth
    // check comes before the questions.
    EXPECT_FALSE(admin->AddDept(16, true).has_value());
    EXPECT_EQ(op.texts(), QStringList{TMsg("MSG03")}); // refused before anything is asked
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dept WHERE PARENT = 16")), 0);
}

TEST_F(UserAdmin, SiblingAndChildUniquenessPerParent)
{
    TARN_REQUIRE_DB();
    AddDept(2, 1, QStringLiteral("101"), QStringLiteral("生产部"));
    AddDept(3, 1, QStringLiteral("102"), QStringLiteral("采购部"));
    AddDept(4, 2, QStringLiteral("10101"), QStringLiteral("机加车间"));
    // With child false the new department goes beside the selected one, under the same parent;
    // with child true it goes below it. A null refusal means that the department must be accepted.
    struct Case { const char* name; int selected; bool child; const char* code; const char* deptName; const char* refusal; };
    const Case cases[] = {
        {"sibling with a sibling's code", 2, false, "102", "新部门", "MSG02"},
        {"sibling with a sibling's name", 2, false, "109", "采购部", "MSG02"},
        {"child with an existing child's code", 2, true, "10101", "新车间", "MSG08"},
        {"same code under another parent", 3, true, "10101", "机加车间", nullptr},
        {"quote in the name is kept as typed", 2, false, "O'1", "O'Brien 部", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        op.clear();
        op.answerText(QString::fromUtf8(k.code));
        op.answerText(QString::fromUtf8(k.deptName));
        // The cases share one table and accepted departments stay in it, so a refusal is checked
        // against the count just before the call and not against a fixed number.
        const int before = Count(QStringLiteral("SELECT COUNT(*) FROM dept"));
        const auto node = admin->AddDept(k.selected, k.child);
        if (k.refusal) {
            EXPECT_FALSE(node.has_value());
            EXPECT_EQ(op.lastText(), TMsg(k.refusal));
            EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dept")), before);
        } else {
            ASSERT_TRUE(node.has_value());
            // The row is read back by its new ID, which shows that the apostrophe in O'1 and
            // O'Brien reached the table unchanged and did not break the statement.
            const auto stored = admin->Dept(node->id);
            ASSERT_TRUE(stored.has_value());
            EXPECT_EQ(stored->code, QString::fromUtf8(k.code));
            EXPECT_EQ(stored->name, QString::fromUtf8(k.deptName));
        }
    }
}

TEST_F(UserAdmin, AddDeptNeedsSelectionAndEndsSilentlyOnBlank)
{
    TARN_REQUIRE_DB();
    // ID 0 stands for no selected department; the call reports that before it asks for a code.
    EXPECT_FALSE(admin->AddDept(0, false).has_value());
    EXPECT_EQ(op.lastText(), TMsg("MSG01"));

    op.clear();
    // Only one answer is queued, since a blank code has to end the dialogue before the name is
    // asked. The 77 queued next is therefore the code of the second attempt, and the missing value
    // after it is the name question left without an answer.
    op.answerText(QStringLiteral("  "));
    EXPECT_FALSE(admin->AddDept(1, true).has_value());
    op.answerText(QStringLiteral("77"));
    op.answerText(std::nullopt);
    EXPECT_FALSE(admin->AddDept(1, true).has_value());
    // Giving up is not an error: the questions are recorded in op, but no entry of the kind
    // "message" may be among them.
    EXPECT_TRUE(op.textsOf(QStringLiteral("message")).isEmpty());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dept")), 1);
}

// Moving a department below itself or below one of its descendants would cut the branch off from
// the root and close a loop, so the depth of its members could no longer be counted up to the
// root.
TEST_F(UserAdmin, MoveRefusesOwnDescendant)
{
    TARN_REQUIRE_DB();
    Chain(3);                                            // 1 > 11 > 12 > 13
    AddDept(20, 1, QStringLiteral("2"), QStringLiteral("Other"));
    EXPECT_FALSE(admin->MoveDept(11, 13));               // onto its grandchild
    EXPECT_FALSE(admin->MoveDept(11, 11));               // onto itself
    EXPECT_EQ(admin->Dept(11)->parent, 1);
    EXPECT_TRUE(admin->MoveDept(12, 20));
    EXPECT_EQ(admin->Dept(12)->parent, 20);
    // Department 12 goes from 11 to 20, which are both at depth 1. Its child 13 therefore keeps
    // depth 3, now along 1 > 20 > 12 > 13.
    EXPECT_EQ(admin->DeptDepth(13), 3);                  // the branch moved along
}

TEST_F(UserAdmin, DeleteRefusedWhileInUse)
{
    TARN_REQUIRE_DB();
    AddDept(2, 1, QStringLiteral("101"), QStringLiteral("Parent"));
    AddDept(3, 2, QStringLiteral("10101"), QStringLiteral("Child"));
    AddDept(4, 1, QStringLiteral("102"), QStringLiteral("Staffed"));
    AddOperator(9, 4, QStringLiteral("op9"), QStringLiteral("op9"));
    AddDept(5, 1, QStringLiteral("103"), QStringLiteral("Machines"));
    // Department 5 gets a machine but no operators or children, so that only the equipment check
    // can refuse its deletion.
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME) VALUES (1, 5, 'M1', 'Lathe')"));
    struct Case { const char* name; int id; QString message; };
    // Every case meets just one obstacle, so the message shows which check refused. The whole list
    // of texts is compared, which means that no confirmation question may come before the refusal.
    const Case cases[] = {
        {"nothing selected", 0, TMsg("MSG09")},
        {"has sub-departments", 2, TMsg("MSG10")},
        {"has operators", 4, TMsg("MSG11")},
        {"has equipment only", 5, QStringLiteral("该部门已经定义了设备，不能删除！")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        op.clear();
        EXPECT_FALSE(admin->DeleteDept(k.id));
        EXPECT_EQ(op.texts(), QStringList{k.message});
    }
    // The root and the four departments added above are all still there.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM dept")), 5);

    // Department 3 has no children, staff or machines, so a rights row does not hold it back. The
    // row has to go together with the department, or it would point to an ID that no longer
    // exists.
    c().exec(QStringLiteral("INSERT INTO User_level_New (DEPT_ID, workNum, can_read) VALUES (3, '01', 'Y')"));
    EXPECT_TRUE(admin->DeleteDept(3));
    EXPECT_FALSE(admin->Dept(3).has_value());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = 3")), 0);
}

TEST_F(UserAdmin, SavingADeptRowStampsItAndDropsOrphanRights)
{
    TARN_REQUIRE_DB();
    AddDept(2, 1, QStringLiteral("101"), QStringLiteral("Old name"));
    // The row for 2 belongs to a department that exists, the row for 999 to none. Saving must drop
    // the second and leave the first, although the edit itself concerns neither of them.
    c().exec(QStringLiteral("INSERT INTO User_level_New (DEPT_ID, workNum) VALUES (2, '01'), (999, '01')"));
    admin->LoadDeptRow(2);
    // The edit is made in the loaded data set and reaches the table only with SaveDeptRow, so
    // LoadDeptRow has to come first.
    admin->DeptRow().setValue(0, QStringLiteral("NAME"), QStringLiteral("New name"));
    admin->SaveDeptRow();
    EXPECT_EQ(admin->Dept(2)->name, QStringLiteral("New name"));
    // Count serves here to read one integer: the expected 1 is the ID of the operator stored as
    // the last editor, not a number of rows.
    EXPECT_EQ(Count(QStringLiteral("SELECT LAST_UPDATED_BY FROM dept WHERE ID = 2")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = 999")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = 2")), 1);
}

TEST_F(UserAdmin, InsertOperatorRefusesDuplicatesAndBlanks)
{
    TARN_REQUIRE_DB();
    AddDept(2, 1, QStringLiteral("101"), QStringLiteral("Sales"));
    AddOperator(5, 2, QStringLiteral("S001"), QStringLiteral("zhang"));
    struct Case { const char* name; std::optional<QString> code; std::optional<QString> userName; const char* refusal; };
    // The first two cases fail on the code, so their name answer is left without a value. The
    // other three use the free code S002 to get past the code check and fail on the name. Taken
    // codes and names are compared without regard to case: s001 collides with S001, and ZHANG with
    // zhang.
    const Case cases[] = {
        {"blank code", QStringLiteral("  "), std::nullopt, "MSG12"},
        {"code taken (case ignored)", QStringLiteral("s001"), std::nullopt, "MSG13"},
        {"blank name", QStringLiteral("S002"), QStringLiteral(""), "MSG16"},
        {"name taken (case ignored)", QStringLiteral("S002"), QStringLiteral("ZHANG"), "MSG17"},
        {"the administrator's name", QStringLiteral("S002"), QStringLiteral("admin"), "MSG17"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        op.clear();
        op.answerText(k.code);
        op.answerText(k.userName);
        // A refusal returns 0, which is not a valid operator ID; success returns the ID of the new
        // row.
        EXPECT_EQ(admin->InsertOperator(2), 0);
        EXPECT_EQ(op.lastText(), TMsg(k.refusal));
    }
    // The administrator and the operator zhang are the two rows, so none of the five attempts has
    // left one behind.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Detail")), 2);

    op.clear();
    // Blanks around the code and the name are cut off before storing, while the apostrophe inside
    // the name stays.
    op.answerText(QStringLiteral(" S002 "));
    op.answerText(QStringLiteral(" li'si "));
    const int id = admin->InsertOperator(2);
    // The highest ID seeded above is 5, and the new one has to lie beyond it.
    ASSERT_GT(id, 5);
    db::Query q = c().query(QStringLiteral("SELECT PARENT, CODE, NAME, Password, IsOperator, AllowWebLogin FROM Detail WHERE ID = ?"), {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("PARENT")), 2);
    EXPECT_EQ(q.text(QStringLiteral("CODE")), QStringLiteral("S002"));
    EXPECT_EQ(q.text(QStringLiteral("NAME")), QStringLiteral("li'si"));
    EXPECT_EQ(q.text(QStringLiteral("Password")), QString());
    EXPECT_TRUE(q.value(QStringLiteral("IsOperator")).isNull()); // may not log in until allowed
    EXPECT_TRUE(q.value(QStringLiteral("AllowWebLogin")).isNull());
}

TEST_F(UserAdmin, AdministratorIsNeverListed)
{
    TARN_REQUIRE_DB();
    // B is added before A, so finding A in row 0 below shows that the list is ordered by code and
    // not by ID or time of entry.
    AddOperator(2, 1, QStringLiteral("B"), QStringLiteral("b"));
    AddOperator(3, 1, QStringLiteral("A"), QStringLiteral("a"));
    // The second argument widens the list or not, and the administrator, ID 1, has to be left out
    // both ways. OperatorRowOf gives -1 for an ID that is not in the list.
    for (bool all : {false, true}) {
        admin->LoadOperators(1, all);
        ASSERT_EQ(admin->Operators().rowCount(), 2) << all;
        EXPECT_EQ(admin->Operators().value(0, QStringLiteral("CODE")).toString(), QStringLiteral("A"));
        EXPECT_EQ(admin->OperatorRowOf(1), -1);
    }
    // The same protection holds for calls that pass the ID directly: the administrator can be
    // neither moved nor given a reset password, even to the department they are in already.
    EXPECT_FALSE(admin->MoveOperator(1, 1));
    EXPECT_FALSE(admin->ResetPassword(1, QStringLiteral("1_公司")));
}

TEST_F(UserAdmin, CustomerOrVendorNeedsItsCode)
{
    TARN_REQUIRE_DB();
    AddOperator(2, 1, QStringLiteral("C"), QStringLiteral("c"));
    admin->LoadOperators(1, false);
    struct Case { const char* type; const char* partner; bool leaves; };
    // Types 8 and 9 need a partner code, and a single blank counts as no code. Type 7 and an empty
    // type may leave the row without one.
    const Case cases[] = {{"8", "", false}, {"9", " ", false}, {"9", "V001", true}, {"7", "", true}, {"", "", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        op.clear();
        admin->Operators().setValue(0, QStringLiteral("BUSINESS_TYPE"), QString::fromLatin1(k.type));
        admin->Operators().setValue(0, QStringLiteral("VenOrCusCODE"), QString::fromLatin1(k.partner));
        EXPECT_EQ(admin->CanLeaveOperator(0), k.leaves);
        // A refusal gives exactly one message; a row that may be left gives none.
        EXPECT_EQ(op.texts().size(), k.leaves ? 0 : 1);
    }
    admin->SaveOperators();
    // All cases write to the same row, so what SaveOperators stores is the state after the last
    // one, with the type empty.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT BUSINESS_TYPE FROM Detail WHERE ID = 2")).toString(), QStringLiteral(""));
}

TEST_F(UserAdmin, DeletingAnOperatorRemovesTheirGroupMemberships)
{
    TARN_REQUIRE_DB();
    AddOperator(2, 1, QStringLiteral("D1"), QStringLiteral("dora"));
    AddOperator(3, 1, QStringLiteral("E1"), QStringLiteral("emil"));
    c().exec(QStringLiteral("INSERT INTO IM_Group_Base (ID, GroupName) VALUES (1, 'g1'), (2, 'g2')"));
    // Operator 2 is in both groups and operator 3 in one. That makes three rows, of which one must
    // remain after operator 2 is deleted.
    c().exec(QStringLiteral("INSERT INTO IM_Group_Member (GID, Mid, MemberName) VALUES (1, 2, 'dora'), (2, 2, 'dora'), (1, 3, 'emil')"));
    admin->LoadOperators(1, false);

    op.answerConfirm(false);
    // DeleteOperator takes a row of the loaded list, not an ID, so OperatorRowOf translates it
    // each time. This also needs LoadOperators to have run before.
    EXPECT_FALSE(admin->DeleteOperator(admin->OperatorRowOf(2)));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM IM_Group_Member")), 3);

    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(admin->DeleteOperator(admin->OperatorRowOf(2)));
    EXPECT_EQ(op.texts(), QStringList{TMsg("MSG19")});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Detail WHERE ID = 2")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM IM_Group_Member WHERE Mid = 2")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM IM_Group_Member WHERE Mid = 3")), 1);
    // The log entry names the operator as code, underscore and name. Only one entry is expected,
    // which shows that the declined attempt was not logged.
    EXPECT_EQ(LogComments(), QStringList{LogText(10005, Msg("LogMes", "MSG25") + QStringLiteral("D1_dora"))});
    // The loaded list has to lose the row as well, so that it agrees with the table without a
    // reload by the caller.
    EXPECT_EQ(admin->Operators().rowCount(), 1);
}

TEST_F(UserAdmin, PasswordResetProposesTheSettingAndStoresAHash)
{
    TARN_REQUIRE_DB();
    // The operator starts with a password in the keyed form of EncryptPassword, so the test also
    // covers a stored value in that form being replaced by a hash.
    AddOperator(2, 1, QStringLiteral("R1"), QStringLiteral("rita"), EncryptPassword(QStringLiteral("old"), quint16(dm->GlobalParams().GetScramblingKey())));

    op.answerConfirm(true);
    // The confirmation is given, but a password of blanks counts as empty and is refused with a
    // message.
    op.answerText(QStringLiteral("   "));
    EXPECT_FALSE(admin->ResetPassword(2, QStringLiteral("1_公司")));
    EXPECT_EQ(op.lastText(), RMsg("MSG17"));
    // The initial texts of the questions are recorded too; the only one so far must be the
    // proposal that the class itself supplies.
    EXPECT_EQ(op.initials, QStringList{TUserAdmin::ResetPasswordProposal()});
    EXPECT_FALSE(TUserAdmin::ResetPasswordProposal().isEmpty());

    op.clear();
    op.answerConfirm(true);
    op.answerText(QStringLiteral(" new-pass "));
    EXPECT_TRUE(admin->ResetPassword(2, QStringLiteral("1_公司")));
    const QString stored = c().scalar(QStringLiteral("SELECT Password FROM Detail WHERE ID = 2")).toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    // The password is trimmed before hashing, so it verifies without the blanks that were typed
    // around it. The hash is checked by verification and not compared with a fixed text.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("new-pass"), stored));
    EXPECT_EQ(LogComments(), QStringList{LogText(10013, QStringLiteral("1_公司"))});
}

// Adds a menu of four entries and department 2 to the user administration fixture. The function
// list then holds 10, 1001, 100101 and 100102 in rows 0 to 3, and the tests below address the
// entries by these row numbers.
class Rights : public UserAdmin {
protected:
    void SetUp() override
    {
        UserAdmin::SetUp();
        // The inherited SetUp may have returned early with admin still empty, so the skip is
        // tested once more before admin is used.
        if (IsSkipped())
            return;
        AddMenu(QStringLiteral("10"), QStringLiteral("销售"), QStringLiteral("10"));
        AddMenu(QStringLiteral("1001"), QStringLiteral("订单"), QStringLiteral("10"));
        AddMenu(QStringLiteral("100101"), QStringLiteral("订单录入"), QStringLiteral("10"), QStringLiteral("ORDERINPUT"));
        AddMenu(QStringLiteral("100102"), QStringLiteral("订单审核"), QStringLiteral("10"), QStringLiteral("ORDERAUDIT"));
        AddDept(2, 1, QStringLiteral("101"), QStringLiteral("销售部"));
        // The function list is read from the menu, so it is loaded after the four entries have
        // been added.
        admin->LoadFunctions();
    }
    // Code and name of department 2 joined by an underscore. The calls take it as a finished text
    // for questions and log entries, while the department itself is given by its ID.
    static constexpr const char* node = "101_销售部";
    QString Node() const { return QString::fromUtf8(node); }
    void Right(const char* workNum, const char* canEdit)
    {
        c().exec(QStringLiteral("INSERT INTO User_level_New (DEPT_ID, workNum, can_read, can_edit) VALUES (2, ?, 'Y', ?)"),
                 {QString::fromLatin1(workNum), QString::fromLatin1(canEdit)});
    }
};

TEST_F(Rights, AddAllGivesOneReadOnlyRowPerMenuEntry)
{
    TARN_REQUIRE_DB();
    // Two rows exist beforehand: one with the right to edit, and one for 99, which is not in the
    // menu. The result below has neither the edit right nor 99, so granting everything replaces
    // the old rows and does not merely add to them.
    Right("100101", "Y");
    Right("99", "Y");
    op.answerConfirm(true);
    ASSERT_TRUE(admin->GrantAllFunctions(2, Node()));
    EXPECT_EQ(op.texts(), QStringList{RMsg("MSG25") + Node() + RMsg("MSG26")});
    db::Query q = c().query(QStringLiteral("SELECT workNum, workComment, SYS_TYPE, can_read, can_edit, can_add, can_print "
                                           "FROM User_level_New WHERE DEPT_ID = 2 ORDER BY workNum"));
    QStringList rows;
    while (q.next()) {
        rows << q.text(QStringLiteral("workNum")) + QLatin1Char('/') + q.text(QStringLiteral("workComment"))
                    + QLatin1Char('/') + q.text(QStringLiteral("SYS_TYPE"));
        EXPECT_EQ(q.text(QStringLiteral("can_read")), QStringLiteral("Y"));
        EXPECT_TRUE(q.value(QStringLiteral("can_edit")).isNull());
        EXPECT_TRUE(q.value(QStringLiteral("can_add")).isNull());
        EXPECT_TRUE(q.value(QStringLiteral("can_print")).isNull());
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("10/销售/10"), QStringLiteral("1001/订单/10"),
                                 QStringLiteral("100101/订单录入/10"), QStringLiteral("100102/订单审核/10")}));
    // The loaded rights list is refreshed by the call and shows the four new rows.
    EXPECT_EQ(admin->Rights().rowCount(), 4);
}

TEST_F(Rights, EachActionLogsItsCodeAndText)
{
    TARN_REQUIRE_DB();
    struct Case {
        const char* name;
        std::function<bool()> action;
        int code;
        QString detail;
    };
    const QString n = Node();
    // The cases build on each other and must stay in this order. The first adds a right, the
    // second removes that row, the third grants all four, the next two set and clear their edit
    // flag, and the last deletes them, which the count of 0 after the loop confirms.
    const Case cases[] = {
        {"add current", [&] { return admin->AddRight(2, 2, n) == 3; }, 10015,
         RMsg("MSG19") + n + RMsg("MSG20") + QStringLiteral("订单录入") + RMsg("MSG21")},
        {"remove current", [&] { admin->LoadRights(2); return admin->RemoveRight(2, 0, n); }, 10016,
         RMsg("MSG22") + n + RMsg("MSG21") + QStringLiteral("订单录入")},
        {"add all", [&] { op.answerConfirm(true); return admin->GrantAllFunctions(2, n); }, 10017,
         RMsg("MSG19") + n + RMsg("MSG26")},
        {"edit all", [&] { op.answerConfirm(true); return admin->SetEditRights(2, n); }, 10004,
         RMsg("MSG19") + n + RMsg("MSG29")},
        {"edit none", [&] { op.answerConfirm(true); return admin->ClearEditRights(2, n); }, 10004,
         RMsg("MSG19") + n + RMsg("MSG31")},
        {"remove all", [&] { op.answerConfirm(true); return admin->DeleteAllRights(2, n); }, 10018,
         RMsg("MSG22") + n + RMsg("MSG24")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The log is emptied before each action, so that exactly the one entry written by this
        // action can be expected.
        c().exec(QStringLiteral("DELETE FROM LoginLogDetail"));
        EXPECT_TRUE(k.action());
        EXPECT_EQ(LogComments(), QStringList{LogText(k.code, k.detail)});
        EXPECT_FALSE(LogComments().value(0).startsWith(QLatin1Char('_'))); // the code has a text
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = 2")), 0);
}

TEST_F(Rights, BulkEditRightsAndDeclinedQuestions)
{
    TARN_REQUIRE_DB();
    Right("100101", "N");
    Right("100102", "N");
    // Department 3 holds the same function as a control: a bulk change without a department
    // condition would alter this row too.
    c().exec(QStringLiteral("INSERT INTO User_level_New (DEPT_ID, workNum, can_read, can_edit) VALUES (3, '100101', 'Y', 'N')"));

    // After a No the question is the only text, and no row may have changed.
    op.answerConfirm(false);
    EXPECT_FALSE(admin->SetEditRights(2, Node()));
    EXPECT_EQ(op.texts(), QStringList{RMsg("MSG28")});
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE can_edit = 'Y'")), 0);

    op.answerConfirm(true);
    EXPECT_TRUE(admin->SetEditRights(2, Node()));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = 2 AND can_edit = 'Y'")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = 3 AND can_edit = 'N'")), 1);

    op.answerConfirm(true);
    EXPECT_TRUE(admin->ClearEditRights(2, Node()));
    // Cleared to the empty text, not to 'N'.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = 2 AND can_edit = ''")), 2);

    op.answerConfirm(false);
    EXPECT_FALSE(admin->DeleteAllRights(2, Node()));
    op.answerConfirm(false);
    EXPECT_FALSE(admin->GrantAllFunctions(2, Node()));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = 2")), 2);
    // Two actions were confirmed and three declined; a declined one must not write to the log.
    EXPECT_EQ(LogComments().size(), 2); // the two answered with yes
}

TEST_F(Rights, AddWalksDownTheListAndSkipsWhatTheDepartmentHas)
{
    TARN_REQUIRE_DB();
    Right("1001", "");
    // The result is the row to select next, so repeated calls walk through the list: from row 0 to
    // 1, and from 1 to 2 even when nothing is added. Row 3 is the last of the four and returns
    // itself.
    EXPECT_EQ(admin->AddRight(2, 0, Node()), 1);
    EXPECT_EQ(admin->AddRight(2, 1, Node()), 2); // already there: no second row, no log
    EXPECT_EQ(admin->AddRight(2, 3, Node()), 3); // the last row stays the last
    // The seeded 1001 plus the added 10 and 100102 make three rows, but only the two additions are
    // logged.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = 2")), 3);
    EXPECT_EQ(LogComments().size(), 2);
    // The rights list is ordered by function number as 10, 1001, 100102, which puts the last one
    // in row 2.
    EXPECT_EQ(admin->RightsRowOf(QStringLiteral("100102")), 2);

    // A function without a number cannot be granted. The selection then stays on row 0 and a
    // message explains why.
    admin->Functions().setValue(0, QStringLiteral("bh"), QString());
    EXPECT_EQ(admin->AddRight(2, 0, Node()), 0);
    EXPECT_EQ(op.lastText(), RMsg("MSG18"));
}

TEST_F(Rights, FlagsEditedInTheListAreWritten)
{
    TARN_REQUIRE_DB();
    Right("100101", "");
    Right("100102", "");
    // Department 3 has the same function number. Writing the flags by number alone would change
    // its row as well and make the first count below 2 instead of 1.
    c().exec(QStringLiteral("INSERT INTO User_level_New (DEPT_ID, workNum, can_read) VALUES (3, '100101', 'Y')"));
    admin->LoadRights(2);
    const int row = admin->RightsRowOf(QStringLiteral("100101"));
    admin->Rights().setValue(row, QStringLiteral("can_print"), QStringLiteral("Y"));
    admin->Rights().setValue(row, QStringLiteral("can_add"), QStringLiteral("Y"));
    admin->SaveRights();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE can_print = 'Y' AND can_add = 'Y'")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM User_level_New WHERE DEPT_ID = 2 AND workNum = '100101' "
                                   "AND can_print = 'Y'")), 1);
    // After saving, the list must no longer regard the edits as pending.
    EXPECT_FALSE(admin->Rights().hasChanges());
}

} // namespace
