// The personnel data without a screen: the employee list searched, kept and deleted with what
// goes with an employee, the HR departments and code lists, and the shared employee look-up.
#include "HRFixture.h"
#include "basedata/personnel/THRCodesData.h"
#include "basedata/personnel/THRPersonData.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"

using namespace tarn;
using basedata::THRCodesData;
using basedata::THRDeptData;
using basedata::THRPersonData;
using basedata::THRQueryData;

namespace {

// Adds nothing to the base fixture. The tests open a data class on its dm, change rows through
// that class, and compare the rows held in memory with what c() reads from the database. The
// seeded employees are E001 to E004, of whom E002 has left.
class Personnel : public test::HRTest {};

TEST_F(Personnel, TheSearchFindsByNameLiterallyWithOrWithoutTheLeavers)
{
    TARN_REQUIRE_DB();
    THRPersonData data(*dm);
    data.Open();
    EXPECT_EQ(Codes(data.List()), QStringLiteral("E001,E003,E004")) << "the employed staff by code";

    // The names are UTF-8 literals, so they go through fromUtf8 before they are searched for or
    // compared.
    struct Case { const char* name; bool leavers; const char* found; };
    // Spaces around the name are dropped, a part from the middle of a name is enough, and a quote
    // or % is an ordinary character. The % case must stay last: it finds nobody, and the check
    // after the blank name expects that empty list.
    for (const Case& k : {Case{"张", false, "E001,E004"}, Case{" 张 ", false, "E001,E004"}, Case{"李", false, ""},
                          Case{"李", true, "E002"}, Case{"三", true, "E001,E004"}, Case{"O'N", false, "E003"},
                          Case{"%", true, ""}}) {
        ASSERT_TRUE(data.Search(QString::fromUtf8(k.name), k.leavers)) << k.name;
        EXPECT_EQ(Codes(data.List()), QString::fromUtf8(k.found)) << k.name << " " << k.leavers;
    }
    EXPECT_TRUE(shown().isEmpty());

    // A blank name is refused and the list stays.
    EXPECT_FALSE(data.Search(QStringLiteral("  "), true));
    EXPECT_EQ(shown(), QStringList{msg("frmFNRINVIN", "MSG10") + QStringLiteral("姓名：")});
    EXPECT_EQ(Codes(data.List()), QString()) << "as the last search left it";

    // The query form finds leavers whatever their state, everyone for a blank name.
    THRQueryData query(*dm);
    query.Open();
    EXPECT_EQ(query.Rows().rowCount(), 0);
    query.Query(QStringLiteral("李"));
    EXPECT_EQ(Codes(query.Rows()), QStringLiteral("E002"));
    // A blank name is a valid question here, unlike in THRPersonData::Search, which refuses it.
    query.Query(QString());
    EXPECT_EQ(Codes(query.Rows()), QStringLiteral("E001,E002,E003,E004"));
}

TEST_F(Personnel, ANewEmployeeIsWrittenAtSaveAndDiscardDropsWhatWasNot)
{
    TARN_REQUIRE_DB();
    THRPersonData data(*dm);
    data.Open();
    const int row = data.New();
    // New returns -1 when it refuses, and the row is used as an index from here on.
    ASSERT_GE(row, 0);
    // The seeded employees have the keys up to 4, so the next one is 5, given before the row is
    // saved.
    EXPECT_EQ(data.List().value(row, QStringLiteral("ID")).toInt(), 5);
    EXPECT_EQ(data.List().value(row, QStringLiteral("Job_state")).toString(), QStringLiteral("1"));
    data.List().setValue(row, QStringLiteral("CODE"), QStringLiteral("E005"));
    data.List().setValue(row, QStringLiteral("NAME"), QStringLiteral("王五"));
    data.List().setValue(row, QStringLiteral("birthday"), QDateTime(QDate(1990, 3, 4), QTime(0, 0)));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_Personal")), 4) << "nothing before the save";
    ASSERT_TRUE(data.Save());
    EXPECT_EQ(employees(QStringLiteral("Job_state = '1'")), QStringLiteral("E001,E003,E004,E005"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT birthday FROM HR_Personal WHERE ID = 5")).toDate(), QDate(1990, 3, 4));

    // A text longer than its column is refused before anything is written.
    data.List().setValue(0, QStringLiteral("NAME"), QString(51, QLatin1Char('x')));
    data.List().setValue(1, QStringLiteral("TELEPHONE"), QStringLiteral("123"));
    EXPECT_FALSE(data.Save());
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_Personal WHERE TELEPHONE IS NOT NULL")), 0);
    data.Discard();
    EXPECT_FALSE(data.HasChanges());
    EXPECT_EQ(data.List().value(0, QStringLiteral("NAME")).toString(), QStringLiteral("张三"));
}

// Delete takes the employee out of the list in memory, Save carries it to the database and Discard
// undoes it. Each outcome is tried in turn on one data object, so a step relies on the list the
// step before has left.
TEST_F(Personnel, DeletingAnEmployeeTakesHisOperatorRowsAtSaveUnlessHeStillHoldsMaterials)
{
    TARN_REQUIRE_DB();
    THRPersonData data(*dm);
    data.Open(); // E001, E003, E004
    // Counted beforehand, so that the check after Delete can show that no operator row goes before
    // the save.
    const int operators = count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR"));

    // Still holding indirect materials: refused after the question, nothing changes.
    op.answerConfirm(true);
    // Row 2 is E004, who still holds materials.
    EXPECT_FALSE(data.Delete(2));
    // The question is shown first and the refusal after it, hence last(). The call also clears
    // both, so the next check sees its own question alone.
    EXPECT_EQ(shown().last(), QStringLiteral("当前员工名下含有非生产物料，请退库或移交他人后再删除！"));
    EXPECT_FALSE(data.HasChanges());

    // No to the question: nothing.
    op.answerConfirm(false);
    EXPECT_FALSE(data.Delete(0));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("确定删除当前员工信息?将同时删除基础信息中的员工信息!")});

    // Holdings of quantity 0 only: he leaves the list; "放弃" brings him and his operator row back.
    op.answerConfirm(true);
    // Row 0 is E001.
    ASSERT_TRUE(data.Delete(0));
    EXPECT_EQ(Codes(data.List()), QStringLiteral("E003,E004"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR")), operators);
    data.Discard();
    EXPECT_EQ(Codes(data.List()), QStringLiteral("E001,E003,E004"));
    EXPECT_EQ(employees(), QStringLiteral("E001,E002,E003,E004"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR WHERE CODE = 'E001'")), 1);

    // Deleted and saved: the employee, his operator row and the log together.
    op.answerConfirm(true);
    ASSERT_TRUE(data.Delete(0));
    ASSERT_TRUE(data.Save());
    // E002 is still in the table although the list did not show him: saving the deletion touches
    // the deleted employee alone.
    EXPECT_EQ(employees(), QStringLiteral("E002,E003,E004"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_OPERATOR WHERE CODE = 'E001'")), 0);
    EXPECT_TRUE(logs().contains(QStringLiteral("删除记录_删除人力资源员工信息,员工名称:张三")));
}

TEST_F(Personnel, WithoutTheRightsNothingIsAddedSavedOrDeleted)
{
    TARN_REQUIRE_DB();
    // The rights are taken away before the data objects are created and opened.
    dm->GlobalParams().SetCanEdit(false);
    dm->GlobalParams().SetCanAdd(false);
    THRPersonData data(*dm);
    data.Open();
    EXPECT_EQ(data.New(), -1);
    // With a yes ready, the refusal that follows cannot come from the answer to the question.
    op.answerConfirm(true);
    EXPECT_FALSE(data.Delete(0));
    // The value can still be set in memory; it is Save that refuses, so the database is checked
    // for the new name.
    data.List().setValue(0, QStringLiteral("NAME"), QStringLiteral("改"));
    EXPECT_FALSE(data.Save());
    EXPECT_EQ(employees(QStringLiteral("NAME = '改'")), QString());

    THRDeptData depts(*dm);
    depts.Open();
    EXPECT_EQ(depts.Insert(), -1);
    THRCodesData codes(*dm);
    codes.Open();
    EXPECT_EQ(codes.Insert(), -1);
    EXPECT_FALSE(codes.Delete(0));
    // Two codes in list 1 and one in list 3, the same as before the attempts.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_TypeInfo")), 3);
}

TEST_F(Personnel, HRDepartmentsAreWrittenWhenPostedAndDeletedAtOnce)
{
    TARN_REQUIRE_DB();
    THRDeptData data(*dm);
    data.Open();
    EXPECT_EQ(Codes(data.Rows()), QStringLiteral("D01,D02"));
    const int row = data.Insert();
    // D01 and D02 are rows 0 and 1, and the new row is appended after them.
    ASSERT_EQ(row, 2);
    data.Rows().setValue(row, QStringLiteral("CODE"), QStringLiteral("D03"));
    data.Rows().setValue(row, QStringLiteral("NAME"), QStringLiteral("人事部"));
    ASSERT_TRUE(data.Post(row));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT NAME FROM HR_dept WHERE ID = 3")).toString(), QStringLiteral("人事部"));

    op.answerConfirm(true);
    ASSERT_TRUE(data.Delete(0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_dept WHERE CODE = 'D01'")), 0) << "at once, not at the next post";
    // The question is the one message since the test began, so the post before it was silent.
    EXPECT_EQ(shown(), QStringList{msg("frmHR_dept", "MSG01")});
}

TEST_F(Personnel, CodeListsKeepTheirCodesUniqueAndWriteAPendingRowWithItsOwnList)
{
    TARN_REQUIRE_DB();
    THRCodesData data(*dm);
    data.Open();
    EXPECT_EQ(data.CurrentList(), 1);
    EXPECT_EQ(Codes(data.Rows()), QStringLiteral("大专,本科"));

    // A new row left unsaved goes to the database with its list when another list is shown.
    int row = data.Insert();
    data.Rows().setValue(row, QStringLiteral("CODE"), QStringLiteral(" 硕士 "));
    // SelectList posts the pending row before it changes the list. The row must get typeID 1, the
    // list it was entered in, and its code is trimmed on the way.
    ASSERT_TRUE(data.SelectList(3));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_TypeInfo WHERE typeID = 1 AND CODE = '硕士'")), 1);
    EXPECT_EQ(Codes(data.Rows()), QStringLiteral("A班"));

    // Refused rows keep the list shown: a blank code, a code the list has already.
    struct Case { const char* code; const char* key; };
    // Both cases start from list 3, which holds A班 already. The refused post must keep SelectList
    // from going on to list 4.
    for (const Case& k : {Case{"  ", "MSG01"}, Case{"A班", "MSG02"}}) {
        row = data.Insert();
        data.Rows().setValue(row, QStringLiteral("CODE"), QString::fromUtf8(k.code));
        EXPECT_FALSE(data.SelectList(4)) << k.code;
        EXPECT_EQ(data.CurrentList(), 3);
        EXPECT_EQ(shown(), QStringList{msg("frmHROTHINF", k.key)});
        // Drops the refused row; otherwise it would still be pending at the next Insert or
        // SelectList.
        data.Cancel();
    }
    // The same code in another list is another code.
    ASSERT_TRUE(data.SelectList(1));
    // A班 exists in list 3, but uniqueness is judged within one list, so list 1 accepts it.
    row = data.Insert();
    data.Rows().setValue(row, QStringLiteral("CODE"), QStringLiteral("A班"));
    EXPECT_TRUE(data.Post(row));
    // A deletion is written at once.
    ASSERT_TRUE(data.Delete(0));
    // List 1 began with two codes, gained 硕士 and A班, and lost one: 2 + 2 - 1 = 3.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HR_TypeInfo WHERE typeID = 1")), 3);
}

TEST_F(Personnel, TheSharedEmployeeLookupListsEveryEmployeeByCode)
{
    TARN_REQUIRE_DB();
    // The look-up belongs to dm and is handed out by reference. It includes E002, who has left, so
    // records that name a former employee can still be resolved.
    db::DataSet& look = dm->qryEmploycode();
    EXPECT_EQ(look.columns().size(), 3);
    EXPECT_EQ(Codes(look, "code"), QStringLiteral("E001,E002,E003,E004"));
    EXPECT_EQ(look.value(2, QStringLiteral("name")).toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(look.value(2, QStringLiteral("id")).toInt(), 3);
    // Inserted straight through the connection, past the look-up. E000 sorts before the others, so
    // its place at the front after the reread also proves the order by code.
    c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME) VALUES (9, 'E000', '新')"));
    EXPECT_EQ(dm->qryEmploycode().rowCount(), 4) << "kept until asked to read again";
    EXPECT_EQ(Codes(dm->qryEmploycode(true), "code"), QStringLiteral("E000,E001,E002,E003,E004"));
}

} // namespace
