// The calendar of an equipment found up its department chain, its exceptions, and the run lock.
#include "ApsFixture.h"

using namespace tarn;
using namespace tarn::test;

class ApsEquipment : public ApsFixture {
protected:
    void Equipment(int id, int dept)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME) VALUES (?, ?, ?, ?)"),
                 {id, dept, QStringLiteral("E%1").arg(id), QStringLiteral("设备%1").arg(id)});
    }
    void DeptException(int dept, const QDate& d, int b, int e, const QString& type)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_CALENDAR_EXCEPTIONS (DEPT_ID, EXCEPTION_DATE, BEGIN_HOUR, BEGIN_MINUTE, "
                                "END_HOUR, END_MINUTE, EXCEPTION_TYPE) VALUES (?, ?, ?, 0, ?, 0, ?)"),
                 {dept, At(d, 0), b, e, type});
    }
};

TEST_F(ApsEquipment, ParentCalendarWithTheExceptionsOfTheChain)
{
    Dept(501, 0);
    Dept(502, 501);
    Calendar(5, 501, false, true);   // every day
    Equipment(10, 502);
    const QDate tuesday = Monday.addDays(1);
    DeptException(501, Monday, 8, 10, QStringLiteral("-"));
    DeptException(502, tuesday, 8, 12, QStringLiteral("-"));
    c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_CALENDAR_EXCEPTIONS (EQUIP_ID, EQUIP_CODE, EXCEPTION_DATE, "
                            "BEGIN_HOUR, BEGIN_MINUTE, END_HOUR, END_MINUTE, EXCEPTION_TYPE) "
                            "VALUES (10, 'E10', ?, 13, 0, 15, 0, '-')"),
             {At(Monday.addDays(2), 0)});

    QDateTime start, end;
    // Monday from 10:00 (6 h), Tuesday afternoon (4 h), Wednesday morning (4 h) and, after the
    // equipment's own window, 15:00-16:00: 15 hours.
    ASSERT_TRUE(aps->CalcEquipWorkSpan(10, 15, At(Monday, 8), start, end));
    EXPECT_EQ(start, At(Monday, 10));
    EXPECT_EQ(end, At(Monday.addDays(2), 16));
    EXPECT_EQ(aps->CurrentCalendar().deptList, QStringLiteral("501,502"));
    // The calendar is kept on the equipment and used from there next time.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT calendarid FROM WIP_EQUIPMENT WHERE ID = 10")).toInt(), 5);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT outCalIDStr FROM WIP_EQUIPMENT WHERE ID = 10")).toString(),
              QStringLiteral("501,502"));
    aps->LoadEquipCalendar(10);
    EXPECT_EQ(aps->CurrentCalendar().id, 5);
    EXPECT_EQ(aps->CurrentCalendar().minus.size(), 3u);
}

TEST_F(ApsEquipment, NoCalendarUpTheChain)
{
    Dept(501, 0);
    Dept(502, 501);
    Equipment(10, 502);
    op.clear();
    QDateTime start, end;
    EXPECT_FALSE(aps->CalcEquipWorkSpan(10, 1, At(Monday, 8), start, end));
    const QString text = msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG28"));
    EXPECT_EQ(op.texts(), QStringList{text});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                         {QString(QStringLiteral("%") + text + QStringLiteral("%"))}).toInt(), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COALESCE(calendarid, 0) FROM WIP_EQUIPMENT WHERE ID = 10")).toInt(), 0);
}

// A department's calendar chosen by its days read as the grid reads them: a day an older version
// kept as a text that names a day counts as that day; one that names none covers nothing, the
// parent's calendar is taken, and the day is named where the planning forms say it.
TEST_F(ApsEquipment, ACalendarIsChosenByItsDaysReadOnce)
{
    Dept(501, 0);
    Dept(502, 501);
    Calendar(5, 501, false);
    Calendar(6, 502, false);
    Equipment(10, 502);
    const auto chosen = [&] {
        c().exec(QStringLiteral("UPDATE WIP_EQUIPMENT SET calendarid = 0, outCalIDStr = NULL WHERE ID = 10"));
        aps->LoadEquipCalendar(10);
        return aps->CurrentCalendar().id;
    };
    EXPECT_EQ(chosen(), 6);
    // Ended the day before the session: the parent's.
    c().exec(QStringLiteral("UPDATE WIP_CALENDAR SET END_DATE = ? WHERE ID = 6"), {At(Monday.addDays(-1), 0)});
    EXPECT_EQ(chosen(), 5);
    if (c().dialect().isPostgres())
        return; // typed columns: no text is kept
    const QString dayBefore = Monday.addDays(-1).toString(QStringLiteral("yyyy/M/d"));
    const struct {
        const char* column;
        QString text;
        int id;
    } cases[] = {
        {"BEGIN_DATE", QStringLiteral("12/20"), 5},
        {"END_DATE", QStringLiteral("12/20"), 5},
        {"BEGIN_DATE", dayBefore, 6},
        {"END_DATE", QStringLiteral("2030.12.31"), 6},
        {"END_DATE", dayBefore, 5},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.column) + " " + k.text.toStdString());
        c().exec(QStringLiteral("UPDATE WIP_CALENDAR SET BEGIN_DATE = ?, END_DATE = ? WHERE ID = 6"),
                 {At(QDate(2020, 1, 1), 0), At(QDate(2030, 12, 31), 0)});
        c().exec(QStringLiteral("UPDATE WIP_CALENDAR SET %1 = ? WHERE ID = 6").arg(QLatin1String(k.column)), {k.text});
        EXPECT_EQ(chosen(), k.id);
        EXPECT_EQ(TdmUpdata::UnreadCalendarDays(c()).size(), k.text == QStringLiteral("12/20") ? 1 : 0);
    }
}

TEST_F(ApsEquipment, StandardWorkingDaysBack)
{
    Dept(501, 0);
    Calendar(1, 501, true);
    // Friday back by three working days: Tuesday.
    EXPECT_EQ(aps->SubtractStdWorkDays(3, Monday.addDays(4)), Monday.addDays(1));
}

TEST_F(ApsEquipment, RunLockIsOneConditionalUpdate)
{
    c().exec(QStringLiteral("INSERT INTO ID_PUBLISH (TABLENAME, KEY_ID) VALUES ('WIP_Main', 77)"));
    EXPECT_TRUE(aps->TakeRunLock());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 5101")).toInt(), 1);
    EXPECT_FALSE(aps->TakeRunLock());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = 5101")).toInt(), 1);
    EXPECT_EQ(Count(QStringLiteral("ID_PUBLISH WHERE TABLENAME = 'WIP_Main'")), 1);
    aps->ReleaseRunLock();
    EXPECT_TRUE(aps->TakeRunLock());
}

TEST_F(ApsEquipment, PreparationOfARun)
{
    // No standard calendar: Monday to Friday after MSG14; the preparation is logged.
    op.clear();
    ASSERT_TRUE(aps->PrepareRun());
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG14"))});
    EXPECT_EQ(aps->StdWeekFlags()[4], QStringLiteral("Y"));
    EXPECT_EQ(aps->StdWeekFlags()[5], QStringLiteral("N"));
    EXPECT_EQ(aps->RunDate(), Monday);
    EXPECT_EQ(aps->LineCodePrefix(), QStringLiteral("AP"));
    // In the scheduler's own words, not in those of the master plan extraction.
    auto logged = [&](const QString& section, const QString& key) {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                          {QString(QLatin1Char('%') + msg(section, key))}).toInt();
    };
    EXPECT_EQ(logged(QStringLiteral("dm_APS"), QStringLiteral("MSG_Prepared")), 1);
    EXPECT_EQ(logged(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG13")), 0);
    // A missing operation-line rule stops it.
    c().exec(QStringLiteral("DELETE FROM tblcode_publish WHERE id = 6"));
    op.clear();
    EXPECT_FALSE(aps->PrepareRun());
    EXPECT_EQ(op.texts().last(), msg(QStringLiteral("dm_APS"), QStringLiteral("MSG_NoCodeRule6")));
}

TEST_F(ApsEquipment, ProposalsAreDeletedWithTheirLines)
{
    c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, CUR_State) VALUES (1, '01'), (2, '00'), (3, '5')"));
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID) VALUES (11, 1), (12, 2), (13, 3)"));
    aps->DeleteProposals();
    EXPECT_EQ(Count(QStringLiteral("WIP_Main")), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT MAIN_ID FROM WIP_LINES")).toInt(), 3);
}
