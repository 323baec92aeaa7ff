// The work list as data, on both databases: which counters each operator sees and in what
// order, the read right that limits them, the live count of the equipment dispatch and the
// session date that every build refreshes.
#include "MainFixture.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "shell/TWorkList.h"
#include "shared/TGlobalParams.h"
#include <algorithm>

using namespace tarn;

namespace {

// "CODE:count" for a global entry, "CODE/dept:count" for a department's.
QStringList Shown(const std::vector<WorkListEntry>& entries)
{
    QStringList out;
    for (const WorkListEntry& e : entries)
        out << e.code + (e.deptCode.isEmpty() ? QString() : u'/' + e.deptCode) + u':' + QString::number(e.count);
    return out;
}

// Lists compared as text, so that a failure reads plainly.
std::string Text(const QStringList& list)
{
    return list.join(QStringLiteral(" ")).toStdString();
}

class WorkListData : public test::MainTest {
protected:
    void SetUp() override
    {
        test::MainTest::SetUp();
        if (IsSkipped())
            return;
        Demo();
    }
    // The counters as the document forms leave them.
    void Raise(const QString& code, int times)
    {
        for (int i = 0; i < times; ++i)
            dm->IncMenuWorkNum(code);
    }
    void RaiseDept(const QString& code, const QString& deptCode, int times)
    {
        for (int i = 0; i < times; ++i)
            dm->IncDeptWorkNum(code, deptCode);
    }
    struct Result {
        bool built;
        QStringList shown;
    };
    Result Build()
    {
        TWorkList list(*dm);
        const bool built = list.Build();
        return {built, Shown(list.Entries())};
    }
};

TEST_F(WorkListData, EachOperatorSeesTheCountersOfWhatTheyMayRead)
{
    TARN_REQUIRE_DB();
    // The production order preparation has 3 to do for everyone and work in three
    // departments; purchasing and base data have work of their own.
    Raise(QStringLiteral("WIPPREPARE"), 3);
    RaiseDept(QStringLiteral("WIPPREPARE"), QStringLiteral("103"), 4);
    RaiseDept(QStringLiteral("WIPPREPARE"), QStringLiteral("101"), 2);
    RaiseDept(QStringLiteral("WIPPREPARE"), QStringLiteral("102"), 1);
    Raise(QStringLiteral("POPREPARE"), 1);
    Raise(QStringLiteral("SETUNIT"), 1);
    // The company (every department's root) holds a rights row on the units without reading
    // them; a department of its own has rights rows but reads nothing.
    Right(1, BhOf(QStringLiteral("SETUNIT")), QStringLiteral("E"));
    AddDept(20, 0, QStringLiteral("900"));
    AddOperator(20, QStringLiteral("zhao"), 20);
    Right(20, BhOf(QStringLiteral("WIPPREPARE")), QStringLiteral("EA"));
    // A department without any rights row, a workshop under production, and an operator of
    // purchasing whose name reads "admin" in upper case.
    AddDept(21, 0, QStringLiteral("901"));
    AddOperator(21, QStringLiteral("qian"), 21);
    AddOperator(22, QStringLiteral("zhou"), 8);
    AddOperator(23, QStringLiteral("Admin"), 3);

    struct Case {
        const char* who;
        int operatorId;
        const char* typedName; // the login name as typed, when it differs from the row's
        bool built;
        QStringList shown;
    };
    const Case cases[] = {
        // Department entry first, then the global one.
        {"zhangsan", 2, nullptr, true, {"WIPPREPARE/101:2", "WIPPREPARE:3"}},
        // Purchasing reads neither production nor base data, whatever counters exist.
        {"lisi", 3, nullptr, true, {"POPREPARE:1"}},
        // A workshop reads its parent's functions; its own department has no counter.
        {"zhou", 22, nullptr, true, {"WIPPREPARE:3"}},
        // Every department's entries (by department), then every global one in tree order.
        {"admin", 1, nullptr, true,
         {"WIPPREPARE/101:2", "WIPPREPARE/102:1", "WIPPREPARE/103:4", "SETUNIT:1", "POPREPARE:1", "WIPPREPARE:3"}},
        {"ADMIN as typed", 1, "ADMIN", true,
         {"WIPPREPARE/101:2", "WIPPREPARE/102:1", "WIPPREPARE/103:4", "SETUNIT:1", "POPREPARE:1", "WIPPREPARE:3"}},
        // The first administrator under another name reads every function its chain holds
        // rows on, the unread units included.
        {"ID 1 renamed", 1, "boss", true, {"SETUNIT:1"}},
        // All departments' view, but only of what purchasing may read.
        {"Admin of purchasing", 23, nullptr, true, {"POPREPARE:1"}},
        // Rights rows that grant no reading: nothing listed, yet built.
        {"rights without read", 20, nullptr, true, {}},
        // No rights rows at all: not built, header only.
        {"no rights", 21, nullptr, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.who);
        LoginAs(k.operatorId);
        if (k.typedName)
            dm->GlobalParams().SetUserName(QString::fromUtf8(k.typedName));
        const Result r = Build();
        EXPECT_EQ(r.built, k.built);
        EXPECT_EQ(Text(r.shown), Text(k.shown));
    }
}

TEST_F(WorkListData, EntriesCarryTheCounterRowAndSkipEmptyCounters)
{
    TARN_REQUIRE_DB();
    LoginAs(2);
    // The first increment creates the department's row, the second stamps it.
    RaiseDept(QStringLiteral("WIPAPPROVE"), QStringLiteral("101"), 2);
    Raise(QStringLiteral("WIPPREPARE"), 2);
    // A counter recounted to nothing is not listed.
    dm->SetMenuWorkNum(QStringLiteral("WIPPREPARE"), 0);
    Raise(QStringLiteral("WIPAPPROVE"), 1);
    TWorkList list(*dm);
    ASSERT_TRUE(list.Build());
    ASSERT_EQ(Text(Shown(list.Entries())), "WIPAPPROVE/101:2 WIPAPPROVE:1");
    const WorkListEntry& dept = list.Entries().front();
    EXPECT_EQ(dept.caption, QStringLiteral("WIP审批"));
    EXPECT_EQ(dept.bh, BhOf(QStringLiteral("WIPAPPROVE")));
    EXPECT_EQ(dept.lastOpBy, QStringLiteral("zhangsan"));
    EXPECT_LT(qAbs(dept.lastOpDate.secsTo(c().serverNow())), 120);
    EXPECT_FALSE(list.Entries().back().lastOpDate.isValid()); // an increment stamps nothing
}

TEST_F(WorkListData, TheEquipmentDispatchShowsItsLiveCount)
{
    TARN_REQUIRE_DB();
    LoginAs(2);
    dm->GlobalParams().SetCanAdd(true); // every open routing line counts
    dm->SetMenuWorkNum(QStringLiteral("MESEQPWKSCH"), 5);
    EXPECT_EQ(Text(Build().shown), "") << "no open routing line: no entry, whatever the counter says";

    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, CUR_State, StopState) VALUES (1, '5', NULL)"));
    for (int id = 1; id <= 7; ++id)
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, QTY_PLAN, QTY_HAVE_SCHDULED) VALUES (?, 1, 10, 0)"),
                 {id});
    EXPECT_EQ(Text(Build().shown), "MESEQPWKSCH:7");
}

TEST_F(WorkListData, TheEquipmentDispatchCountsByTheOperatorsRightsOnIt)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, CUR_State, StopState) VALUES (1, '5', NULL)"));
    // Lines of zhangsan's (2), of another manager (8) and of none.
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, QTY_PLAN, QTY_HAVE_SCHDULED, EquipMngID) VALUES "
                            "(1, 1, 10, 0, 2), (2, 1, 10, 0, 8), (3, 1, 10, 0, NULL), (4, 1, 10, 0, 20)"));
    dm->SetMenuWorkNum(QStringLiteral("MESEQPWKSCH"), 1);
    // zhangsan (生产部) may add on the dispatch: every line, though the function opened last
    // gave no add right.
    LoginAs(2);
    dm->GlobalParams().SetCanAdd(false);
    EXPECT_EQ(Text(Build().shown), "MESEQPWKSCH:4");
    // An operator who may only read it: the lines of his own and of none, though the function
    // opened last gave the add right.
    AddDept(20, 0, QStringLiteral("900"));
    AddOperator(20, QStringLiteral("zhao"), 20);
    Right(20, BhOf(QStringLiteral("MESEQPWKSCH")), QStringLiteral("R"));
    LoginAs(20);
    dm->GlobalParams().SetCanAdd(true);
    EXPECT_EQ(Text(Build().shown), "MESEQPWKSCH:2");
}

TEST_F(WorkListData, TheRightsListFollowsTheChain)
{
    TARN_REQUIRE_DB();
    AddOperator(22, QStringLiteral("zhou"), 8); // 机加车间 under 生产部
    LoginAs(22);
    const QString approve = BhOf(QStringLiteral("WIPAPPROVE"));
    const QString prepare = BhOf(QStringLiteral("WIPPREPARE"));
    // The workshop itself may approve without reading: listed, but not readable.
    Right(8, approve, QStringLiteral("E"));
    TWorkList list(*dm);
    EXPECT_EQ(list.GetDeptChain(), (QList<int>{8, 2, 1}));
    const QStringList rights = list.GetRightsFunctionList();
    EXPECT_EQ(rights.count(approve), 2) << "granted to the workshop and to production";
    EXPECT_EQ(rights.count(prepare), 1);
    EXPECT_TRUE(std::is_sorted(rights.cbegin(), rights.cend()));
    for (const QString& bh : rights)
        EXPECT_EQ(bh.size(), 6) << "branch and group rows are not functions";
    EXPECT_EQ(list.GetReadableFunctionList().count(approve), 1);

    // The same after the workshop's department is moved away from the tree.
    c().exec(QStringLiteral("UPDATE dept SET PARENT = 0 WHERE ID = 8"));
    EXPECT_EQ(Text(list.GetRightsFunctionList()), approve.toStdString());
    EXPECT_EQ(Text(list.GetReadableFunctionList()), "");
}

TEST_F(WorkListData, EveryBuildTakesTheSessionDateFromTheServer)
{
    TARN_REQUIRE_DB();
    LoginAs(2); // zhangsan
    test::SetSessionTime(*dm, QDateTime(QDate(2001, 1, 1), QTime(8, 0)));
    TWorkList list(*dm);
    list.Build();
    EXPECT_LT(qAbs(dm->SessionNow().secsTo(c().serverNow())), 120);
    // Even when the operator has nothing to see.
    AddDept(21, 0, QStringLiteral("901"));
    AddOperator(21, QStringLiteral("qian"), 21);
    LoginAs(21);
    test::SetSessionTime(*dm, QDateTime(QDate(2001, 1, 1), QTime(8, 0)));
    EXPECT_FALSE(list.Build());
    EXPECT_LT(qAbs(dm->SessionNow().secsTo(c().serverNow())), 120);
}

} // namespace
