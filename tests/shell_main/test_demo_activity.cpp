// The demo company as `tarn_admin create-demo` leaves it, on both databases: its counters are
// what a recount of the documents finds, each operator has work to see, the workshop has
// rights of its own besides those it inherits, and the audit screens have sessions to show.
#include "MainFixture.h"
#include "DemoCompany.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/PagedQueryModel.h"
#include "shell/TMenuRights.h"
#include "shell/TUserAudit.h"
#include "shell/TWorkList.h"

using namespace tarn;

namespace {

// Checks the demo's seeded activity from two sides: the counters as stored in the tables, and what
// the menu rights, work list and audit classes make of them. Each test starts from a newly loaded
// demo and compares it with literal values, so a change to the seeded data has to be matched here.
// Counters() reads the tables directly and needs no login, while WorkListOf() switches the shared
// module to another operator, who stays logged in after it returns.
class DemoActivity : public test::MainTest {
protected:
    void SetUp() override
    {
        test::MainTest::SetUp();
        // The base's skip ends only its own SetUp, so without this return the demo would still be
        // loaded.
        if (IsSkipped())
            return;
        Demo();
        AddDemoActivity(c());
    }
    // "CODE:count" of Menu, then "CODE/dept:count" of Menu_dept, for every counter above 0.
    QStringList Counters()
    {
        QStringList out;
        // A counter that drops to zero vanishes from the list instead of showing as ":0"; the
        // fixed sort order lets the tests compare whole lists.
        db::Query global = c().query(QStringLiteral("SELECT Btn_lab, WORK_NUM FROM Menu WHERE WORK_NUM > 0 ORDER BY Btn_lab"));
        while (global.next())
            out << global.text(QStringLiteral("Btn_lab")) + u':' + QString::number(global.integer(QStringLiteral("WORK_NUM")));
        db::Query dept = c().query(
            QStringLiteral("SELECT Btn_lab, deptCode, WORK_NUM FROM Menu_dept WHERE WORK_NUM > 0 ORDER BY Btn_lab, deptCode"));
        while (dept.next())
            out << dept.text(QStringLiteral("Btn_lab")) + u'/' + dept.text(QStringLiteral("deptCode")) + u':'
                       + QString::number(dept.integer(QStringLiteral("WORK_NUM")));
        return out;
    }
    QStringList WorkListOf(int operatorId)
    {
        LoginAs(operatorId);
        TWorkList list(*dm);
        list.Build();
        QStringList out;
        // An entry without a department gives "WIPPREPARE:3", one with a department
        // "WIPAPPROVE/101:2"; the order is the work list's own, so the tests check that too.
        for (const WorkListEntry& e : list.Entries())
            out << e.code + (e.deptCode.isEmpty() ? QString() : u'/' + e.deptCode) + u':' + QString::number(e.count);
        return out;
    }
};

TEST_F(DemoActivity, CountersAreWhatARecountOfTheDocumentsFinds)
{
    TARN_REQUIRE_DB();
    const QStringList demo = Counters();
    EXPECT_EQ(demo, (QStringList{QStringLiteral("POPREPARE:1"), QStringLiteral("WIPAPPROVE:2"), QStringLiteral("WIPFIRM:1"),
                                 QStringLiteral("WIPPREPARE:3"), QStringLiteral("POPREPARE/102:1"),
                                 QStringLiteral("WIPAPPROVE/101:2")}));
    // The recount runs under the login of each of the three operators, twelve recounts in all,
    // before the counters are compared with the seeded ones.
    for (int operatorId : {2, 3, 5}) {
        LoginAs(operatorId);
        for (const char* code : {"WIPPREPARE", "WIPAPPROVE", "WIPFIRM", "POPREPARE"})
            dm->RecountWorkNum(QString::fromLatin1(code));
    }
    EXPECT_EQ(Counters(), demo);

    AddDemoActivity(c()); // only once
    EXPECT_EQ(Counters(), demo);
    // A second seeding that inserted its sessions again would raise this count.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLog")).toInt(), 12);
}

TEST_F(DemoActivity, EachOperatorSeesTheWorkOfWhatTheyMayRead)
{
    TARN_REQUIRE_DB();
    const QStringList production{QStringLiteral("WIPPREPARE:3"), QStringLiteral("WIPAPPROVE:2"), QStringLiteral("WIPFIRM:1")};
    EXPECT_EQ(WorkListOf(2), QStringList{QStringLiteral("WIPAPPROVE/101:2")} + production); // zhangsan, 生产部
    EXPECT_EQ(WorkListOf(3), (QStringList{QStringLiteral("POPREPARE/102:1"), QStringLiteral("POPREPARE:1")})); // lisi
    // The workshop gets the same three overall counters as 生产部 but not the department entry
    // WIPAPPROVE/101:2.
    EXPECT_EQ(WorkListOf(5), production); // zhaoliu, 机加车间 under 生产部
}

TEST_F(DemoActivity, WorkshopHasRightsOfItsOwnAndThoseOfItsDepartment)
{
    TARN_REQUIRE_DB();
    TMenuRights rights(c());
    // Rights are looked up by the menu's bh, so the code is translated first; 5 is the operator
    // and 8 the workshop's department.
    const auto own = rights.Load(QStringLiteral("zhaoliu"), 5, 8, rights.BhOfCode(QStringLiteral("RS1020")));
    EXPECT_TRUE(own.canRead && own.canEdit);
    const auto inherited = rights.Load(QStringLiteral("zhaoliu"), 5, 8, rights.BhOfCode(QStringLiteral("WIPPREPARE")));
    EXPECT_TRUE(inherited.canRead && inherited.canEdit);
    // Rights pass down from 生产部 to its workshop, not up: the workshop's own RS1020 stays closed to
    // zhangsan.
    const auto others = rights.Load(QStringLiteral("zhangsan"), 2, 2, rights.BhOfCode(QStringLiteral("RS1020")));
    EXPECT_FALSE(others.canRead);
}

TEST_F(DemoActivity, AuditScreensHaveSessionsAndOperations)
{
    TARN_REQUIRE_DB();
    TUserAudit audit(*dm);
    audit.LoadOperators();
    QStringList names;
    for (int r = 0; r < audit.Operators().rowCount(); ++r)
        names << audit.Operators().value(r, QStringLiteral("USER_NAME")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("lisi"), QStringLiteral("zhangsan")}));
    audit.LoadSessions(2);
    ASSERT_EQ(audit.Sessions().rowCount(), 6);
    // The session's ID is taken from the first row rather than written here; the assertion above
    // guarantees that the row exists.
    audit.LoadOperations(audit.Sessions().value(0, QStringLiteral("ID")).toInt());
    EXPECT_EQ(audit.Operations().rowCount(), 3);
    EXPECT_TRUE(audit.FindOperations(QStringLiteral("PO240510001")));
    EXPECT_EQ(audit.Found().rowCount(), 6);
    EXPECT_TRUE(audit.FindStockMoves(QStringLiteral("YL-2002"), {}));
    EXPECT_EQ(audit.Moves().rowCount(), 2);
}

} // namespace
