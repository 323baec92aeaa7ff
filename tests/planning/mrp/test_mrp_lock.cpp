// The MRP form's one-client lock (row 3201) and the waiting flag of order-management plans
// (row 3202), on both databases.
#include "DmTest.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/Tdm_MRP.h"

using namespace tarn;

namespace {

// Takes, refuses and frees a lock kept in one Tarnsys_state row: curState says free or taken,
// strInfo names the holding computer and dateInfo tells since when. TakeLock and FreeLock go by
// the computer name in the global parameters, so the tests play two clients by renaming the one
// dm. Lock ages are counted back from this fixed session time, which keeps the 24-hour boundary
// exact.
const QDateTime LockSession(QDate(2026, 3, 4), QTime(10, 0));

class MrpLock : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it is checked again before
        // dm is used.
        if (IsSkipped())
            return;
        test::SetSessionTime(*dm, LockSession);
        as(QStringLiteral("PC1"));
        mrp = std::make_unique<Tdm_MRP>(*dm);
    }
    void as(const QString& computer) { dm->GlobalParams().SetComputerName(computer); }
    // Writes the row directly, past TakeLock, so that a lock of any holder and age can be set up.
    void held(int state, const QString& by, const QDateTime& since)
    {
        c().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = ?, strInfo = ?, dateInfo = ? WHERE id = 3201"),
                 {state, by, since});
    }
    QString holder() { return db::TrimmedText(c().scalar(QStringLiteral("SELECT strInfo FROM Tarnsys_state WHERE id = 3201"))); }
    std::unique_ptr<Tdm_MRP> mrp;
};

TEST_F(MrpLock, TakenWhenFreeOrADayOld)
{
    struct Case { const char* name; int state; QString by; int hoursBefore; bool taken; };
    // State 8 is free whatever name and date it still carries. Exactly 24 h is old enough, and a
    // computer's own fresh lock is refused like another's.
    const Case cases[] = {
        {"free", 8, "PC2", 1, true},
        {"held 23 h", 1, "PC2", 23, false},
        {"held 24 h", 1, "PC2", 24, true},
        {"held 25 h", 1, "PC2", 25, true},
        {"own computer within the day", 1, "PC1", 2, false},
    };
    for (const Case& k : cases) {
        held(k.state, k.by, LockSession.addSecs(-3600 * k.hoursBefore));
        QString by;
        EXPECT_EQ(mrp->TakeLock(c(), &by), k.taken) << k.name;
        if (k.taken) {
            EXPECT_EQ(dm->GetSysState(Tdm_MRP::LockState), Tdm_MRP::LockTaken) << k.name;
            EXPECT_EQ(holder(), QStringLiteral("PC1")) << k.name;
            const QDateTime since = db::ToDateTime(c().scalar(QStringLiteral("SELECT dateInfo FROM Tarnsys_state WHERE id = 3201")));
            EXPECT_LT(std::abs(since.secsTo(c().serverNow())), 120) << k.name << ": the server time";
        } else {
            EXPECT_EQ(by, k.by) << k.name;
            EXPECT_EQ(holder(), k.by) << k.name;
        }
    }
    EXPECT_EQ(mrp->LockRefusalText(QStringLiteral("PC2")),
              QStringLiteral("计算机：PC2正在运行MRP，或异常退出，24小时后才能运行！"));
}

TEST_F(MrpLock, TwoClientsAtOnceOneGetsIt)
{
    auto other = db->connect();
    EXPECT_TRUE(mrp->TakeLock(c()));
    as(QStringLiteral("PC2"));
    QString by;
    EXPECT_FALSE(mrp->TakeLock(*other, &by));
    EXPECT_EQ(by, QStringLiteral("PC1"));
}

TEST_F(MrpLock, FreedOnlyByTheHolder)
{
    ASSERT_TRUE(mrp->TakeLock(c()));
    as(QStringLiteral("PC2"));
    EXPECT_FALSE(mrp->FreeLock(c()));
    EXPECT_EQ(dm->GetSysState(Tdm_MRP::LockState), Tdm_MRP::LockTaken);
    as(QStringLiteral("PC1"));
    EXPECT_TRUE(mrp->FreeLock(c()));
    EXPECT_EQ(dm->GetSysState(Tdm_MRP::LockState), Tdm_MRP::LockFree);

    // The lock is already free here, so RunFinished clears the flag without one being held.
    dm->SetSysState(Tdm_MRP::PendingPlanState, 1);
    mrp->RunFinished(c());
    EXPECT_EQ(dm->GetSysState(Tdm_MRP::PendingPlanState), 0);
}

TEST_F(MrpLock, ReadsRunsAndRouting)
{
    // Equal dates leave the ID to tell the runs apart; rows count from 0, so run 5 is row 1.
    c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, CREATION_DATE) VALUES (3, ?), (5, ?)"), {LockSession, LockSession});
    EXPECT_EQ(mrp->OpenMrpMain(c()), 1);
    EXPECT_EQ(mrp->qryMrpMain.value(1, QStringLiteral("ID")).toInt(), 5);
    EXPECT_EQ(dm->LastMrpID(), 5);
    // Node 8's row is left out and SN_NUM sets the order: ID 2 with 10 comes before ID 1 with 20.
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (ID, BOM_PDT_ID, SN_NUM) VALUES (1, 9, 20), (2, 9, 10), (3, 8, 5)"));
    mrp->OpenTech(c(), 9);
    ASSERT_EQ(mrp->qryTech.rowCount(), 2);
    EXPECT_EQ(mrp->qryTech.value(0, QStringLiteral("ID")).toInt(), 2);
}

} // namespace
