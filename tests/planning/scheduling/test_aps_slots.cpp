// Equipment choice and slot fitting on plants built in memory: the busy test, the candidates
// and their passes, coefficients, the horizon, ties and the urgent split.
#include "planning/scheduling/ApsChoice.h"
#include "platform/db/DayNumber.h"
#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::planning;

namespace slot_cases {

// A fixed Monday, so results do not depend on the day the tests run.
const QDate SlotMonday(2026, 12, 14);
// Must stay below SlotMonday: both are set at start-up in order of definition. All times here are
// doubles counted in days, so one hour is 1.0 / 24.
const double Day0 = db::ToDayNumber(SlotMonday);
constexpr double OneMinute = 1.0 / 1440;

// Clock time on the test Monday as a day number: Tm(10, 30) is Day0 + 37800 / 86400 = Day0 +
// 0.4375.
double Tm(int hour, int minute = 0, int second = 0) { return Day0 + (hour * 3600 + minute * 60 + second) / 86400.0; }

// Works round the clock, every day.
ApsCalendar RoundClock()
{
    ApsCalendar c;
    c.id = 1;
    c.working = {true, true, true, true, true, true, true};
    // One shift per weekday 1 to 7, with its bounds in minutes of the day. With no breaks in it,
    // an hour of work takes exactly an hour of clock time, which keeps the expected ends simple.
    for (int wd = 1; wd <= 7; ++wd)
        c.shifts.push_back({wd, 0, 1440});
    return c;
}

// Builds a plant and catches what the finder reports. Equip goes before Tech, since a process row
// refers to equipment already in the plant. The report callbacks hold this object's address, so it
// must outlive its finder and not be moved or copied while one is in use.
struct SlotPlant {
    ApsPlant plant;
    std::vector<std::pair<QString, QString>> messages;   // key, detail
    std::vector<int> logCodes;
    QStringList local;

    // The horizon is 00:00 of the next Monday. Tests that want a machine full book it to Day0 + 8
    // or later, past this limit.
    SlotPlant() { plant.horizonEnd = Day0 + 7; }
    // Returns the id, which is the index plus one. Callers keep the id rather than a pointer, as a
    // later push_back may move the equipment.
    int Equip(const QString& code, QChar type = QLatin1Char('B'), const QString& line = {})
    {
        PlantEquip e;
        e.id = int(plant.equips.size()) + 1;
        e.code = code;
        e.name = code + QStringLiteral("名");
        e.type = type;
        e.productLine = line;
        e.calendar = RoundClock();
        plant.equipById.insert(e.id, int(plant.equips.size()));
        plant.equips.push_back(e);
        return e.id;
    }
    void Tech(int equipId, const QString& tech, bool isDefault = false, double quantity = 1, double lot = 0)
    {
        PlantTech t;
        // The row stores the index into equips, not the id. An unknown equipId would give index 0
        // and so attach the row to the first machine without any error.
        t.equip = plant.equipById.value(equipId);
        t.techCode = tech;
        t.quantity = quantity;
        t.lotQty = lot;
        t.isDefault = isDefault;
        plant.techs[tech].push_back(t);
    }
    // The tests book machines after this call and expect the finder to see it, so it has to work
    // on the live plant. The 8 is the day hours behind S = 1 / 8 day.
    ApsSlotFinder Finder(bool sys302601 = true)
    {
        ApsChoiceReport r;
        r.message = [this](const QString& key, const QString& detail, int code) {
            messages.emplace_back(key, detail);
            logCodes.push_back(code);
        };
        r.localLog = [this](const QString& text) { local << text; };
        return ApsSlotFinder(plant, {Day0, 8, sys302601}, r);
    }
};

// 10 pieces of 6 minutes: one hour of work, S = 1 / 8 day at 8 day hours.
ApsOperation SlotOp(const QString& tech, double ps, double pe, double flow = 0)
{
    ApsOperation op;
    op.techCode = tech;
    op.secondsPerPiece = 360;
    op.quantity = 10;
    op.flowDays = flow;
    op.predStart = ps;
    op.predEnd = pe;
    op.earliestStart = pe;
    return op;
}

} // namespace slot_cases

using namespace slot_cases;

// The 0.01 day lead (14.4 minutes) counts only after a booking. One ending 9:55 blocks until
// 10:09:24 and so hits the 10:00 start; one ending 9:40 is clear at 9:54:24. A booking that starts
// at 11:00, just as the new slot ends, needs no lead.
TEST(ApsBusy, OneTable)
{
    struct Case {
        const char* name;
        QChar type;
        QString bookedTech;
        double bookedStart, bookedEnd;
        bool busy;
    };
    // New slot: process A, 10:00-11:00.
    const Case cases[] = {
        {"work centre, other process overlapping", QLatin1Char('W'), QStringLiteral("B"), Tm(9, 30), Tm(10, 30), false},
        {"work centre, same process overlapping", QLatin1Char('W'), QStringLiteral("A"), Tm(9, 30), Tm(10, 30), true},
        {"machine, other process overlapping", QLatin1Char('B'), QStringLiteral("B"), Tm(9, 30), Tm(10, 30), true},
        {"ends 5 minutes before", QLatin1Char('B'), QStringLiteral("A"), Tm(8), Tm(9, 55), true},
        {"ends 20 minutes before", QLatin1Char('B'), QStringLiteral("A"), Tm(8), Tm(9, 40), false},
        {"inside the new slot", QLatin1Char('B'), QStringLiteral("A"), Tm(10, 10), Tm(10, 20), true},
        {"over the whole slot", QLatin1Char('B'), QStringLiteral("A"), Tm(6), Tm(14), true},
        {"starts at its end", QLatin1Char('B'), QStringLiteral("A"), Tm(11), Tm(12), false},
    };
    for (const Case& k : cases) {
        PlantEquip e;
        e.type = k.type;
        e.Book(QStringLiteral("Z"), Tm(0), Tm(1));   // a short early span does not hide a long one
        e.Book(k.bookedTech, k.bookedStart, k.bookedEnd);
        EXPECT_EQ(e.Busy(QStringLiteral("A"), Tm(10), Tm(11)), k.busy) << k.name;
    }
}

// With the lead, the first span blocks until 10:14:24, and an hour from there would run into the
// 10:30 booking. The search therefore has to check again after each jump and ends at 12:14:24. A
// start that is already free comes back unchanged.
TEST(ApsBusy, NextFreeGapPassesEveryBlockingSpan)
{
    PlantEquip e;
    e.Book(QStringLiteral("A"), Tm(8), Tm(10));
    e.Book(QStringLiteral("A"), Tm(10, 30), Tm(12));
    // One hour from 09:00: 10:00-10:30 is too short, free from 12:00 + 0.01 day.
    EXPECT_NEAR(e.NextFreeGap(QStringLiteral("A"), Tm(9), 1.0 / 24), Tm(12) + ApsPlant::BusyLead, 1e-9);
    EXPECT_NEAR(e.NextFreeGap(QStringLiteral("A"), Tm(13), 1.0 / 24), Tm(13), 1e-9);
}

TEST(ApsChoice, NonFlowItemTakesEquipmentOutsideLinesDefaultFirst)
{
    SlotPlant p;
    const int plain = p.Equip(QStringLiteral("E1"));
    const int preferred = p.Equip(QStringLiteral("E2"));
    const int onLine = p.Equip(QStringLiteral("L1-1"), QLatin1Char('B'), QStringLiteral("L1"));
    p.Tech(plain, QStringLiteral("A"));
    // The line's machine is also a default and its row comes before E2's, so only the rule about
    // lines can keep it out.
    p.Tech(onLine, QStringLiteral("A"), true);
    p.Tech(preferred, QStringLiteral("A"), true);
    ApsSlotFinder f = p.Finder();
    ApsOperation op = SlotOp(QStringLiteral("A"), Tm(8), Tm(8));
    ASSERT_TRUE(f.ChooseEquipment(op));
    EXPECT_EQ(op.slot.equipCode, QStringLiteral("E2"));
    EXPECT_TRUE(op.productLine.isEmpty());

    // The preferred one busy: the open pass takes the plain one, never the line's.
    p.plant.Equip(preferred)->Book(QStringLiteral("A"), Tm(0), Day0 + 8);
    ApsOperation again = SlotOp(QStringLiteral("A"), Tm(8), Tm(8));
    ASSERT_TRUE(f.ChooseEquipment(again));
    EXPECT_EQ(again.slot.equipCode, QStringLiteral("E1"));
}

// The first operation comes in without a line, and the choice writes the line of the chosen
// machine into it. The finder is given the line again with the next operation: the caller copies
// productLine over, as done here for the second one.
TEST(ApsChoice, FlowItemStaysOnTheLineOfItsFirstOperation)
{
    SlotPlant p;
    const int l1a = p.Equip(QStringLiteral("L1-A"), QLatin1Char('B'), QStringLiteral("L1"));
    const int l1b = p.Equip(QStringLiteral("L1-B"), QLatin1Char('B'), QStringLiteral("L1"));
    const int l2b = p.Equip(QStringLiteral("L2-B"), QLatin1Char('B'), QStringLiteral("L2"));
    const int free = p.Equip(QStringLiteral("E1"));
    p.Tech(l1a, QStringLiteral("A"));
    p.Tech(l1b, QStringLiteral("B"));
    p.Tech(l2b, QStringLiteral("B"));
    p.Tech(free, QStringLiteral("B"));
    ApsSlotFinder f = p.Finder();
    ApsOperation first = SlotOp(QStringLiteral("A"), Tm(8), Tm(8));
    first.flowItem = true;
    ASSERT_TRUE(f.ChooseEquipment(first));
    EXPECT_EQ(first.productLine, QStringLiteral("L1"));

    // The line's machine for B is busy all week: neither L2 nor the free machine is taken.
    p.plant.Equip(l1b)->Book(QStringLiteral("B"), Tm(0), Day0 + 8);
    ApsOperation second = SlotOp(QStringLiteral("B"), first.slot.start, first.slot.end);
    second.flowItem = true;
    second.productLine = first.productLine;
    EXPECT_FALSE(f.ChooseEquipment(second));
}

// The only machine for A stands outside any line, so an operation tied to L9 has no candidate. The
// message carries the process, while the line goes to the local log alone.
TEST(ApsChoice, NoCandidateReportsTheProcessAndTheLine)
{
    SlotPlant p;
    p.Tech(p.Equip(QStringLiteral("E1")), QStringLiteral("A"));
    ApsSlotFinder f = p.Finder();
    ApsOperation op = SlotOp(QStringLiteral("A"), Tm(8), Tm(8));
    op.flowItem = true;
    op.productLine = QStringLiteral("L9");
    EXPECT_FALSE(f.ChooseEquipment(op));
    ASSERT_EQ(p.messages.size(), 1u);
    EXPECT_EQ(p.messages[0].first, QStringLiteral("MSG24"));
    EXPECT_EQ(p.messages[0].second, QStringLiteral("A"));
    EXPECT_EQ(p.local, QStringList{QStringLiteral("当前流水线: L9")});
}

// Each case has a single free machine, so the start comes from the pass formula and not from a
// search for a gap. onLine and isDefault select the pass.
TEST(ApsChoice, StartFormulasOfThePasses)
{
    struct Case {
        const char* name;
        bool onLine, isDefault, sys302601;
        double ps, pe, flow;
        double start, end;
    };
    // The time of one piece, which the line and default passes add to their start. The tolerance
    // below is one minute, so a missing piece would still show.
    const double piece = 6 * OneMinute;
    // S = 0.125 day; P = (pe - ps) x 8 / 240.
    const double lapP = 0.25 * 8 / 240;
    // Line, lap: 0.25 - 0.05 = 0.2 > 0.125, so 12:00 - 3 h + 1:12 + 6 min = 10:18. Default, lap:
    // 12:00 - 3 h + 6 min = 9:06. Open, lap: 12:00 - 3 h + 12 min = 9:12, ending 10:12, which is
    // 1:48 short of 12:00; the start becomes 6:00 + 1:48 + 30 s = 7:48:30 and the end 12:00:30.
    // With 302601 off the start is simply the predecessor's end.
    const Case cases[] = {
        // Line pass: lap when pe - ps - flow > S.
        {"line, lap", true, false, true, Tm(6), Tm(12), 0.05, 0.05 + Tm(12) - 0.125 + piece, 0.05 + Tm(12) - 0.125 + piece + 1.0 / 24},
        {"line, no lap", true, false, true, Tm(10, 48), Tm(12), 0.05, Tm(10, 48) + 0.05 + piece, Tm(10, 48) + 0.05 + piece + 1.0 / 24},
        // Default pass: base pe - S on a lap.
        {"default, lap", false, true, true, Tm(6), Tm(12), 0, Tm(9, 6), Tm(10, 6)},
        {"default, no lap", false, true, true, Tm(10, 48), Tm(12), 0, Tm(10, 54), Tm(11, 54)},
        // Open pass with 302601: the slot ends before the predecessor and follows it instead.
        {"open, lap, corrected", false, false, true, Tm(6), Tm(12), 0, Tm(6) + (Tm(12) - (Tm(12) - 0.125 + lapP + 1.0 / 24)) + lapP / 24,
         Tm(12) + lapP / 24},
        {"open, no lap", false, false, true, Tm(10, 48), Tm(12), 0.25, Tm(16, 48), Tm(17, 48)},
        {"open, 302601 off", false, false, false, Tm(6), Tm(12), 0, Tm(12), Tm(13)},
    };
    for (const Case& k : cases) {
        SlotPlant p;
        const int e = p.Equip(QStringLiteral("E1"), QLatin1Char('B'), k.onLine ? QStringLiteral("L1") : QString());
        p.Tech(e, QStringLiteral("A"), k.isDefault);
        ApsSlotFinder f = p.Finder(k.sys302601);
        ApsOperation op = SlotOp(QStringLiteral("A"), k.ps, k.pe, k.flow);
        if (k.onLine) {
            op.flowItem = true;
            op.productLine = QStringLiteral("L1");
        }
        ASSERT_TRUE(f.ChooseEquipment(op)) << k.name;
        EXPECT_NEAR(op.slot.start, k.start, OneMinute) << k.name;
        EXPECT_NEAR(op.slot.end, k.end, OneMinute) << k.name;
        EXPECT_EQ(op.slot.equipCode, QStringLiteral("E1"));
    }
}

TEST(ApsChoice, AllBusyStopsAtTheHorizon)
{
    SlotPlant p;
    for (const char* code : {"E1", "E2"}) {
        const int e = p.Equip(QString::fromLatin1(code));
        p.Tech(e, QStringLiteral("A"));
        p.plant.Equip(e)->Book(QStringLiteral("A"), Tm(0), Day0 + 10);
    }
    // With 302601 off the first try is exactly 12:00, the predecessor's end, which the count below
    // relies on.
    ApsSlotFinder f = p.Finder(false);
    ApsOperation op = SlotOp(QStringLiteral("A"), Tm(12), Tm(12));
    EXPECT_FALSE(f.ChooseEquipment(op));
    // Starts 12:00 + k x 30 minutes before the horizon (day 7): k = 0 .. 311, two machines each.
    EXPECT_EQ(f.Tries(), 312 * 2);
}

TEST(ApsChoice, ZeroCoefficientIsSkippedAndAnEarlyWalkIsNeverFree)
{
    SlotPlant p;
    const int broken = p.Equip(QStringLiteral("E0"));
    const int good = p.Equip(QStringLiteral("E1"));
    // The row with coefficient 0 is the default, so it would be chosen first if it were not
    // skipped.
    p.Tech(broken, QStringLiteral("A"), true, 0);
    p.Tech(good, QStringLiteral("A"), false, 1);
    ApsSlotFinder f = p.Finder();
    ApsOperation op = SlotOp(QStringLiteral("A"), Tm(8), Tm(8));
    ASSERT_TRUE(f.ChooseEquipment(op));
    EXPECT_EQ(op.slot.equipCode, QStringLiteral("E1"));
    ASSERT_EQ(p.messages.size(), 1u);   // once for the choice, not per try
    EXPECT_EQ(p.messages[0].first, QStringLiteral("MSG27"));
    EXPECT_EQ(p.logCodes[0], 10112);

    ApsSlot slot;
    // Rows keep the order of the Tech calls, so index 1 is E1 with its coefficient of 1.
    const PlantTech& t = p.plant.techs[QStringLiteral("A")][1];
    // The start is a plain day number here, not an offset from Day0.
    EXPECT_FALSE(f.FitOnCalendar(t, 39999.5, 10, 360, slot));
    EXPECT_TRUE(f.FitOnCalendar(t, Tm(8), 10, 360, slot));
    EXPECT_NEAR(slot.hours, 1.0, 1e-9);
    // Without working time before the horizon nothing is free.
    SlotPlant idle;
    const int e = idle.Equip(QStringLiteral("E9"));
    // Only the working days are cleared; the shifts stay. Shifts alone must not make a day
    // workable.
    idle.plant.equips[0].calendar.working = {};
    idle.Tech(e, QStringLiteral("A"));
    ApsSlotFinder g = idle.Finder();
    ApsOperation none = SlotOp(QStringLiteral("A"), Tm(8), Tm(8));
    EXPECT_FALSE(g.ChooseEquipment(none));
}

TEST(ApsTies, ToolsBookedOverTheSlotCount)
{
    SlotPlant p;
    // The first value is the tie's id, matching ties[1] below, and the last is the 2 pieces that
    // operation 77 needs.
    p.plant.routingTies[77].push_back({1, QStringLiteral("RG-01"), QStringLiteral("夹具"), {}, 2});
    PlantTie& tie = p.plant.ties[1];
    tie.stock = 3;
    // The first two overlap 10:00-11:00 and take 1 each, leaving 1 of 3. The third takes the whole
    // stock, but only from 13:00 to 14:00.
    tie.bookings = {{Tm(9), Tm(11), 1}, {Tm(10, 30), Tm(12), 1}, {Tm(13), Tm(14), 3}};
    ApsSlotFinder f = p.Finder();
    EXPECT_FALSE(f.CheckTieCapacity(77, Tm(10), Tm(11)));   // 3 - 2 < 2
    EXPECT_TRUE(f.CheckTieCapacity(77, Tm(15), Tm(16)));    // bookings outside do not count
    EXPECT_TRUE(f.CheckTieCapacity(78, Tm(10), Tm(11)));    // no tie: enough
}

// An urgent quantity is shared over the machines and handed out through the callback, one call per
// portion. 100 pieces on two machines give 50 and 50, so the portions are not rounded to the batch
// of 30. Half a piece is not split even with two machines.
TEST(ApsUrgent, SplitOverEquipment)
{
    struct Case {
        const char* name;
        int machines;
        double quantity, batch;
        bool found;
        std::vector<double> portions;
    };
    const Case cases[] = {
        {"two machines, batch 30", 2, 100, 30, true, {50, 50}},
        {"one process row", 1, 100, 30, true, {100}},
        {"below one piece, no batch", 2, 0.5, 0, true, {0.5}},
    };
    for (const Case& k : cases) {
        SlotPlant p;
        for (int i = 0; i < k.machines; ++i)
            p.Tech(p.Equip(QStringLiteral("E%1").arg(i + 1)), QStringLiteral("A"));
        ApsSlotFinder f = p.Finder();
        ApsOperation op = SlotOp(QStringLiteral("A"), Tm(8), Tm(8));
        op.urgent = true;
        op.quantity = k.quantity;
        op.batch = k.batch;
        std::vector<double> portions;
        QStringList equipment;
        EXPECT_EQ(f.ChooseEquipment(op, [&](const ApsSlot& s, double portion, double stdHours) {
            portions.push_back(portion);
            equipment << s.equipCode;
            // 360 seconds per piece is 0.1 hour, so a portion of 50 comes to 5 standard hours.
            EXPECT_NEAR(stdHours, portion * 0.1, 1e-9);
        }), k.found) << k.name;
        EXPECT_EQ(portions, k.portions) << k.name;
        // The size is checked because a failed EXPECT_EQ does not stop the test, and the half
        // piece case has two machines but one portion.
        if (k.machines == 2 && portions.size() == 2) {
            EXPECT_NE(equipment[0], equipment[1]);
        }
    }
    SlotPlant weak;
    // 0.3 is not zero, so this is a different refusal from the skipped zero coefficient.
    weak.Tech(weak.Equip(QStringLiteral("E1")), QStringLiteral("A"), false, 0.3);
    ApsSlotFinder f = weak.Finder();
    ApsOperation op = SlotOp(QStringLiteral("A"), Tm(8), Tm(8));
    op.urgent = true;
    EXPECT_FALSE(f.ChooseEquipment(op));   // techQty rounds below 1
}
