// The order-line process load on both databases: booking by the standard calendar's day hours
// and the processes' capacity, removal of a line's share, bookings of two connections at once.
#include "ApsFixture.h"
#include "TestDb.h"
#include "platform/db/Transaction.h"
#include <thread>

using namespace tarn;
using namespace tarn::test;
using planning::ApsLoadError;
using planning::ApsOrderLoad;

class ApsLoad : public ApsFixture {
protected:
    void SetUp() override
    {
        ApsFixture::SetUp();
        if (IsSkipped())
            return;
        Dept(501, 0);
        Calendar(1, 501, true);
    }
    // Product 1 (node 100) made of 10 pieces' worth of its routing.
    void Product(const QString& code, double seconds, const QString& unit = QStringLiteral("SEC/PCS"))
    {
        Item(1, QStringLiteral("WIP"), 100);
        Node(100, 0, 1);
        Operation(100, 1, code, seconds, unit);
    }
    QDate Book(int line, const QDateTime& start, double qty, int node = 100)
    {
        EXPECT_TRUE(aps->LoadStdDayHours());
        aps->LoadTechCapacity();
        return aps->CalcOrderLineTechLoad(c(), line, node, true, start, qty);
    }
};

TEST_F(ApsLoad, OneHourOnTheFirstWorkingDayAfterTheStart)
{
    Process(QStringLiteral("T1"), 1);
    Product(QStringLiteral("T1"), 360);
    const QDate tuesday = Monday.addDays(1);
    EXPECT_EQ(Book(7, At(Monday, 10), 10), tuesday.addDays(1));
    EXPECT_DOUBLE_EQ(Booked(QStringLiteral("T1"), tuesday), 1.0);
    EXPECT_DOUBLE_EQ(Share(7, QStringLiteral("T1"), tuesday), 1.0);
    // A start in the past books from tomorrow.
    EXPECT_EQ(Book(8, At(Monday.addDays(-4), 8), 10), tuesday.addDays(1));
    EXPECT_DOUBLE_EQ(Booked(QStringLiteral("T1"), tuesday), 2.0);
}

TEST_F(ApsLoad, CapacityIsEquipmentTimesDayHours)
{
    // A capacity of 2 at 8 hours a day: 20 hours in HOUR/PCS book 16 and 4. Machines of 1.5
    // and 1 make 2.5, a whole 2 (halves to the even neighbour).
    struct Case { const char* code; std::vector<double> machines; };
    const Case cases[] = {{"T2", {2}}, {"T3", {1.5, 1}}};
    const QDate tuesday = Monday.addDays(1);
    int n = 0;
    for (const Case& k : cases) {
        const QString code = QString::fromLatin1(k.code);
        SCOPED_TRACE(k.code);
        Process(code, k.machines.front());
        for (size_t i = 1; i < k.machines.size(); ++i)
            c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, CODE, QUANTITY) VALUES (?, 2, ?, ?)"),
                     {900 + int(i), code, k.machines[i]});
        ++n;
        Item(n, QStringLiteral("WIP"), 100 + n);
        Node(100 + n, 0, n);
        Operation(100 + n, 1, code, 2, QStringLiteral("HOUR/PCS"));
        EXPECT_EQ(Book(7 + n, At(Monday, 10), 10, 100 + n), tuesday.addDays(2));
        EXPECT_DOUBLE_EQ(Booked(code, tuesday), 16.0);
        EXPECT_DOUBLE_EQ(Booked(code, tuesday.addDays(1)), 4.0);
        EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT CanGiveHour FROM MPS_CRPCALCULA WHERE Tech_code = ? "
                                                   "AND nddate = ?"),
                                    {code, At(tuesday, 0)}).toDouble(),
                         16.0);
    }
}

TEST_F(ApsLoad, WeekendWithoutShiftsIsSkipped)
{
    // From Thursday: Friday 8, Monday 8, Tuesday 4 (minutes per piece).
    Process(QStringLiteral("T1"), 1);
    Product(QStringLiteral("T1"), 120, QStringLiteral("MINUTE/PCS"));
    const QDate friday = Monday.addDays(4);
    EXPECT_EQ(Book(7, At(friday.addDays(-1), 8), 10), Monday.addDays(9));
    EXPECT_DOUBLE_EQ(Booked(QStringLiteral("T1"), friday), 8.0);
    EXPECT_EQ(Count(QStringLiteral("MPS_CRPCALCULA WHERE nddate IN ('2026-12-19 00:00:00', '2026-12-20 00:00:00')")), 0);
    EXPECT_DOUBLE_EQ(Booked(QStringLiteral("T1"), Monday.addDays(7)), 8.0);
    EXPECT_DOUBLE_EQ(Booked(QStringLiteral("T1"), Monday.addDays(8)), 4.0);
}

TEST_F(ApsLoad, MadeComponentsFirstBoughtOnesBookNothing)
{
    Process(QStringLiteral("T1"), 1);
    Process(QStringLiteral("T3"), 1);
    Item(1, QStringLiteral("WIP"), 100);
    Item(2, QStringLiteral("WIP"));
    Item(3, QStringLiteral("PO"));
    Node(100, 0, 1);
    Node(101, 100, 2, 2);   // made: 2 per product
    Node(102, 100, 3, 5);   // bought, even with a routing
    Operation(100, 1, QStringLiteral("T1"), 360);
    Operation(101, 1, QStringLiteral("T3"), 360);
    Operation(102, 1, QStringLiteral("T3"), 3600);
    // The component: 20 x 360 s = 2 h on Tuesday, done by Wednesday; the product the day after
    // that, 1 h on Thursday.
    const QDate tuesday = Monday.addDays(1);
    EXPECT_EQ(Book(7, At(Monday, 10), 10), tuesday.addDays(3));
    EXPECT_DOUBLE_EQ(Booked(QStringLiteral("T3"), tuesday), 2.0);
    EXPECT_DOUBLE_EQ(Booked(QStringLiteral("T1"), tuesday.addDays(2)), 1.0);
    EXPECT_EQ(Count(QStringLiteral("MPS_CRPCALCULA")), 2);
}

TEST_F(ApsLoad, RemovalTakesOffTheLinesOwnShare)
{
    Process(QStringLiteral("T1"), 1);
    Product(QStringLiteral("T1"), 360);
    const QDate tuesday = Monday.addDays(1);
    Book(7, At(Monday, 10), 30);   // 3 h
    Book(8, At(Monday, 10), 20);   // 2 h
    EXPECT_DOUBLE_EQ(Booked(QStringLiteral("T1"), tuesday), 5.0);
    {
        db::Transaction tx(c());
        aps->ClearOrderLineTechLoad(c(), 7);
        tx.commit();
    }
    EXPECT_DOUBLE_EQ(Booked(QStringLiteral("T1"), tuesday), 2.0);
    EXPECT_EQ(Count(QStringLiteral("OM_SoLnTech WHERE soLid = 7")), 0);
    // A share larger than the day's hours (changed by hand) leaves the day at 0.
    c().exec(QStringLiteral("UPDATE MPS_CRPCALCULA SET ndHour = 1"));
    aps->SaveOrderLineTechLoad(c(), 8);
    EXPECT_DOUBLE_EQ(Booked(QStringLiteral("T1"), tuesday), 0.0);
}

TEST_F(ApsLoad, ProcessWithoutCapacityIsRefusedAndNothingStays)
{
    Process(QStringLiteral("T1"), 1);
    Process(QStringLiteral("T0"), 0);
    Item(1, QStringLiteral("WIP"), 100);
    Node(100, 0, 1);
    Operation(100, 1, QStringLiteral("T1"), 360);
    Operation(100, 2, QStringLiteral("T0"), 360);
    EXPECT_TRUE(aps->LoadStdDayHours());
    aps->LoadTechCapacity();
    try {
        aps->CalcOrderLineTechLoad(c(), 7, 100, true, At(Monday, 10), 10);
        FAIL() << "booked without capacity";
    } catch (const ApsLoadError& e) {
        EXPECT_EQ(e.techCode, QStringLiteral("T0"));
        EXPECT_TRUE(aps->LoadErrorText(e).endsWith(QStringLiteral("T0")));
    }
    EXPECT_EQ(Count(QStringLiteral("MPS_CRPCALCULA")), 0);
    EXPECT_EQ(Count(QStringLiteral("OM_SoLnTech")), 0);
}

TEST_F(ApsLoad, NoStandardCalendar)
{
    c().exec(QStringLiteral("UPDATE WIP_CALENDAR SET IS_CRP_STD = 'N'"));
    op.clear();
    EXPECT_FALSE(aps->LoadStdDayHours());
    EXPECT_EQ(op.texts(), QStringList{msg(QStringLiteral("dm_APS"), QStringLiteral("MSG11"))});
}

TEST_F(ApsLoad, WeekdaysFlaggedOffGiveNoHours)
{
    // Shifts on Saturday, but the calendar's flags say off: the day hours say so too.
    c().exec(QStringLiteral("INSERT INTO WIP_CALENDAR_DETAIL (MAIN_ID, SEQ_NUM, BEGIN_HOUR, BEGIN_MINUTE, END_HOUR, "
                            "END_MINUTE, WORKHOUR) VALUES (1, 6, 8, 0, 12, 0, 4)"));
    ApsOrderLoad load(c());
    ASSERT_TRUE(load.LoadStdDayHours(At(Monday, 10)));
    EXPECT_DOUBLE_EQ(load.DayHours()[0], 8.0);
    EXPECT_DOUBLE_EQ(load.DayHours()[5], 0.0);
}

TEST_F(ApsLoad, TwoConnectionsAddUpWithinCapacity)
{
    // Two clients book 40 lines of 1.5 h each on one process of 8 h a day at the same time.
    Process(QStringLiteral("T1"), 1);
    Product(QStringLiteral("T1"), 540);
    constexpr int Lines = 20;
    std::vector<QString> errors(2);
    auto client = [&](int which) {
        try {
            auto conn = db->connect();
            ApsOrderLoad load(*conn);
            load.LoadStdDayHours(At(Monday, 10));
            load.LoadTechCapacity();
            for (int i = 0; i < Lines; ++i)
                load.Book(1000 * (which + 1) + i, 100, true, At(Monday, 10), 10, At(Monday, 10));
        } catch (const std::exception& e) {
            errors[which] = QString::fromStdString(e.what());
        }
    };
    std::thread a(client, 0), b(client, 1);
    a.join();
    b.join();
    EXPECT_EQ(errors[0], QString());
    EXPECT_EQ(errors[1], QString());
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT SUM(ndHour) FROM MPS_CRPCALCULA")).toDouble(), 60.0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM MPS_CRPCALCULA WHERE ndHour > CanGiveHour + 0.000001"))
                  .toInt(), 0);
    // Every day's hours are the sum of the lines' shares.
    EXPECT_EQ(c().scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM MPS_CRPCALCULA m WHERE ABS(m.ndHour - (SELECT SUM(s.ndHour) FROM OM_SoLnTech s "
                  "WHERE s.Tech_code = m.Tech_code AND s.nddate = m.nddate)) > 0.000001")).toInt(), 0);
}
