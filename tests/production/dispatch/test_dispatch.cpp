// Equipment dispatch on both databases: the line list with its calculated columns and
// filters, a ticket made from it (times, difficulty, workers, skipped lines, the equipment
// found by id), saving it in one transaction (unticked lines, nothing ticked, a line taken
// meanwhile), moving a line, closing the operations of a closed order and the ticket queries.
#include "DispatchFixture.h"
#include "shared/FormKit.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include <tuple>

using namespace tarn;
using namespace tarn::production;

namespace {

// Runs Dispatch against the seeded database and checks both what it returns and what it leaves in
// the tables. The main path is ListLines, then CreateTicket, which turns the listed lines into a
// WorkTicket in memory, then ChooseOperator or a change of ticks, then SaveTicket, which writes
// the ticket and the scheduled quantities of its lines. Those quantities decide what the next list
// shows, so the order of calls within a test matters. Row maps are read by lower-case column
// names.
class DispatchData : public test::DispatchTest {
protected:
    // Keys the rows by line id, so tests can compare sets of ids in ascending order. The list's
    // own order is lost, and a line returned twice would show once. The rights are loaded anew on
    // each call, so a test may switch the add right between two calls.
    QMap<int, QVariantMap> listed(const DispatchFilter& f)
    {
        QMap<int, QVariantMap> byId;
        for (const QVariantMap& r : Dispatch(*dm, LoadedRights(*dm).canAdd).ListLines(f))
            byId.insert(r.value(QStringLiteral("id")).toInt(), r);
        return byId;
    }
};

TEST_F(DispatchData, ListShowsTheUnscheduledLinesOfFirmedOrdersWithTheirCalculatedColumns)
{
    order(1, QStringLiteral("5"));
    order(2, QStringLiteral("4"));                                   // not firmed
    order(3, QStringLiteral("6"), QStringLiteral("OM"), 10, QStringLiteral("Y")); // paused
    line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
    line(12, 1, 20, QStringLiteral("T2"), QStringLiteral("E1"), 1, 12);
    line(13, 1, 30, QStringLiteral("T2"), QStringLiteral("E1"), 1, 11, 10, 4.0); // scheduled once
    line(14, 1, 40, QStringLiteral("T2"), QStringLiteral("E1"), -9, 11);         // not own equipment
    line(15, 1, 50, QStringLiteral("T2"), QStringLiteral("E2"), 2, 11);          // other equipment
    line(16, 1, 60, QStringLiteral("T2"), QStringLiteral("E1"), 1, 1, 10, {}, 12); // day 1: in the window
    line(21, 2, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
    line(31, 3, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
    c().exec(QStringLiteral("UPDATE WIP_LINES SET equipID = -9 WHERE ID = 14"));
    c().exec(QStringLiteral("UPDATE WIP_LINES SET QtyChkErrSelf = 1, QtyChkErr = 0.5 WHERE ID = 11"));
    c().exec(QStringLiteral("UPDATE WIP_LINES SET QtyChkErr = 2 WHERE ID = 12"));
    // Issued: 10 sets of 2 per set allotted, 6 used -> (10 / 20) * (20 - 6) = 7; the -9 list does not count.
    c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED, QTY_used) "
                            "VALUES (1, 1, 2, 0, 20, 20, 6), (2, 1, 2, -9, 20, 0, 0)"));
    // Stock of the component for 2.9999 sets: truncated, not rounded.
    c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number) "
                            "VALUES (1, 'L1', 2, 2.0), (2, 'L2', 2, 0.9999), (3, 'L3', 2, -5)"));

    // Each line left out fails one condition: 13 already has a scheduled quantity, 14 has equipID
    // -9, 15 is on E2, 21 belongs to an order in state 4 and 31 to a paused one.
    const QMap<int, QVariantMap> rows = listed(filter());
    EXPECT_EQ(rows.keys(), (QList<int>{11, 12, 16}));
    EXPECT_DOUBLE_EQ(rows[11].value(QStringLiteral("errqtybef")).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(rows[12].value(QStringLiteral("errqtybef")).toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(rows[12].value(QStringLiteral("caninqty")).toDouble(), 7);
    // Stock is 2.0 + 0.9999 = 2.9999, cut to three decimals; rounding would give 3. The location
    // at -5 is left out, as it would otherwise pull the sum below zero.
    EXPECT_DOUBLE_EQ(rows[11].value(QStringLiteral("canoutqty")).toDouble(), 2.999);
    // In planned-start order.
    const QList<QVariantMap> ordered = Dispatch(*dm, LoadedRights(*dm).canAdd).ListLines(filter());
    EXPECT_EQ(ordered.first().value(QStringLiteral("id")).toInt(), 16);

    // The operation and equipment filters are bound values; an empty equipment lists every one.
    DispatchFilter f = filter(QString());
    f.techCode = QStringLiteral("T2");
    EXPECT_EQ(listed(f).keys(), (QList<int>{12, 15, 16}));
    // Pasted into the SQL, this text would make the condition true for other rows; as a bound
    // value it is a code that no machine has.
    EXPECT_TRUE(listed(filter(QStringLiteral("E1' OR '1'='1"))).isEmpty());

    // Without the add right: only the lines the operator manages or nobody does.
    c().exec(QStringLiteral("UPDATE WIP_LINES SET EquipMngID = 99 WHERE ID = 12"));
    c().exec(QStringLiteral("UPDATE WIP_LINES SET EquipMngID = 7 WHERE ID = 16"));
    dm->GlobalParams().SetCanAdd(false);
    EXPECT_EQ(listed(filter()).keys(), (QList<int>{11, 16}));
}

// A line an older version left with no start is listed whatever the window; one whose start
// (SQLite) is a text that names none ("12/20") or a day in another form is no start either and is
// listed the same, not dropped by its text.
TEST_F(DispatchData, ALineWhoseStartIsNoneOrAKeptTextIsListedAsOneWithoutAStart)
{
    order(1, QStringLiteral("5"));
    line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
    line(12, 1, 20, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
    // NULL is tried on both databases, the texts only on SQLite, whose columns can hold text where
    // a date is expected. Read as a day, 2099-1-1 would lie outside May and hide the line, so its
    // listing shows that the text isn't taken as a start.
    QVariantList days{QVariant()};
    if (c().dialect().isSQLite())
        days << QStringLiteral("12/20") << QStringLiteral("2099-1-1");
    for (const QVariant& day : days) {
        SCOPED_TRACE(day.toString().toStdString());
        c().exec(QStringLiteral("UPDATE WIP_LINES SET DATE_PLAN_START = ? WHERE ID = 12"), {day});
        EXPECT_EQ(listed(filter()).keys(), (QList<int>{11, 12}));
    }
}

TEST_F(DispatchData, TicketTakesTheRoutingTimesDifficultyAndWorkers)
{
    order(1, QStringLiteral("5"));
    // Source HAND makes this the repair order: its time per piece comes from the line's hours
    // instead of the routing, 2 h * 60 / 4 pieces = 30 minutes.
    order(2, QStringLiteral("5"), QStringLiteral("HAND"), 4);
    // A plan of 10.006 has to come out as 10.01, which shows the ticket quantity rounded to two
    // decimals.
    line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10, 10.006);
    line(12, 1, 20, QStringLiteral("T2"), QStringLiteral("E1"), 1, 11, 10, {}, 12);
    // The line itself asks for 2 workers, yet the ticket must show 3, because the T1 row of E1
    // takes precedence.
    line(21, 2, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 12, 4, {}, 11, 2);
    WorkTicket t;
    ASSERT_EQ(Dispatch(*dm, LoadedRights(*dm).canAdd).CreateTicket(filter(), t), Dispatch::Create::Made);
    ASSERT_EQ(t.lines.size(), 3);
    EXPECT_EQ(t.header.value(QStringLiteral("equipid")).toInt(), 1);
    EXPECT_TRUE(t.header.value(QStringLiteral("doc_code")).toString().startsWith(QStringLiteral("WT")));
    // The ticket spans its lines: the start of the earliest, on day 10, to the end of the latest,
    // on day 12.
    EXPECT_EQ(t.header.value(QStringLiteral("schedustarttime")).toDateTime(), QDateTime(QDate(2024, 5, 10), QTime(8, 0)));
    EXPECT_EQ(t.header.value(QStringLiteral("schedufinishtime")).toDateTime(), QDateTime(QDate(2024, 5, 12), QTime(17, 0)));
    // Captures the ticket by reference, so after the second CreateTicket below it reads the new
    // ticket. Column names are lowered to match the keys of the row maps.
    const auto v = [&t](int i, const char* c) { return t.lines[i].value(QString::fromLatin1(c).toLower()); };
    struct Case {
        int line;
        double qty, perPiece, setUp, difficulty;
        int workers;
    };
    // T1 on E1: the equipment's set-up 12.5 and 3 workers; T2 has no row there: the routing's.
    // 90 s / 60 = 1.5 min; repair of 4 pieces in 2 h: 30 min; difficulty 1.5 -> 2, 2.5 -> 2.
    const Case cases[] = {{0, 10.01, 1.5, 12.5, 2, 3}, {1, 10, 2, 0, 2, 1}, {2, 4, 30, 12.5, 2, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.line);
        EXPECT_DOUBLE_EQ(v(k.line, "QTY_ACTUAL_Schedule").toDouble(), k.qty);
        EXPECT_DOUBLE_EQ(v(k.line, "SingleNeedMinite").toDouble(), k.perPiece);
        EXPECT_DOUBLE_EQ(v(k.line, "TechFlowMinite").toDouble(), k.setUp);
        // Halves go to the even neighbour: 1.5 and 2.5 both give 2, where rounding half up would
        // give 3 for the second.
        EXPECT_DOUBLE_EQ(v(k.line, "DifficultyNum").toDouble(), k.difficulty);
        EXPECT_EQ(v(k.line, "WorkerNum").toInt(), k.workers);
        // N is the mark of a ticked line, so a new ticket starts with its lines ticked; an empty
        // value means unticked.
        EXPECT_EQ(v(k.line, "HasChanged").toString(), QStringLiteral("N"));
    }
    EXPECT_EQ(v(1, "DESCRIPTION").toString(), QStringLiteral("说明T2"));
    EXPECT_EQ(v(0, "MAP_NO").toString(), QStringLiteral("图P1"));
    // The seeded 1.23456 is rounded to three decimals.
    EXPECT_DOUBLE_EQ(v(0, "STD_HOUR").toDouble(), 1.235);
    // 513005: the routing's set-up time whatever the equipment says.
    dm->GlobalParams().SetSys513005(true);
    ASSERT_EQ(Dispatch(*dm, LoadedRights(*dm).canAdd).CreateTicket(filter(), t), Dispatch::Create::Made);
    // With the parameter on, T1 takes the 5 of routing step 11 although E1 still offers 12.5.
    EXPECT_DOUBLE_EQ(v(0, "TechFlowMinite").toDouble(), 5);
}

TEST_F(DispatchData, FullyScheduledLinesAreSkippedAndTheEquipmentIsFoundByIdWhenItsCodeChanged)
{
    order(1, QStringLiteral("6"));
    line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10, 10, 10.0);
    line(12, 1, 20, QStringLiteral("T2"), QStringLiteral("E1"), 1, 11, 10, 2.0, 12);
    c().exec(QStringLiteral("UPDATE WIP_LINES SET QTY_CHECK_PASSED = 1"));
    DispatchFilter f = filter();
    // The default filter hides lines that have a scheduled quantity. With this option both lines
    // are listed, each with 1 passed of 10 planned, and CreateTicket gets to judge what is left of
    // them.
    f.passedShort = true;
    WorkTicket t;
    ASSERT_EQ(Dispatch(*dm, LoadedRights(*dm).canAdd).CreateTicket(f, t), Dispatch::Create::Made);
    // A skipped line is reported as order code and operation code, and the ticket is still made
    // from the rest.
    EXPECT_EQ(t.skipped, QStringList{QStringLiteral("WO-1/T1")});
    ASSERT_EQ(t.lines.size(), 1);
    EXPECT_DOUBLE_EQ(t.lines[0].value(QStringLiteral("qty_actual_schedule")).toDouble(), 8);

    // E1 renamed E1X in the master: found by the line's equipment id, its operations follow.
    c().exec(QStringLiteral("UPDATE WIP_EQUIPMENT SET CODE = 'E1X' WHERE ID = 1"));
    // The line still carries the old code E1, so the lookup by code fails and equipID 1 has to
    // find the machine. CreateTicket is not a pure read here: it also writes the new code into the
    // machine's operation rows, which the count below checks.
    ASSERT_EQ(Dispatch(*dm, LoadedRights(*dm).canAdd).CreateTicket(f, t), Dispatch::Create::Made);
    EXPECT_EQ(t.header.value(QStringLiteral("equipcode")).toString(), QStringLiteral("E1X"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT_Technics WHERE Equip_id = 1 AND Equip_CODE = 'E1X'")), 1);
    // Unknown by code and id: refused with the code.
    c().exec(QStringLiteral("DELETE FROM WIP_EQUIPMENT WHERE ID = 1"));
    QString unknown;
    // The lines are still listed under E1, but neither their code nor their id leads to a machine
    // any more.
    EXPECT_EQ(Dispatch(*dm, LoadedRights(*dm).canAdd).CreateTicket(f, t, &unknown), Dispatch::Create::UnknownEquipment);
    EXPECT_EQ(unknown, QStringLiteral("E1"));
    EXPECT_FALSE(Dispatch(*dm, LoadedRights(*dm).canAdd).EquipmentInUse(QStringLiteral("E1")));
    // NONE is not a known machine either, yet the answer is NothingListed: an empty list is
    // reported before the equipment is looked up.
    EXPECT_EQ(Dispatch(*dm, LoadedRights(*dm).canAdd).CreateTicket(filter(QStringLiteral("NONE")), t), Dispatch::Create::NothingListed);
}

TEST_F(DispatchData, SavingWritesTheTickedLinesAndTheirScheduledQuantitiesInOneGo)
{
    order(1, QStringLiteral("5"));
    line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
    line(12, 1, 20, QStringLiteral("T2"), QStringLiteral("E1"), 1, 11, 6, {}, 12);
    line(13, 1, 30, QStringLiteral("T2"), QStringLiteral("E1"), 1, 12, 3, {}, 12);
    Dispatch d(*dm, LoadedRights(*dm).canAdd);
    WorkTicket t;
    ASSERT_EQ(d.CreateTicket(filter(), t), Dispatch::Create::Made);
    // The chosen operator must reach both levels: code and id on each saved line, the name on the
    // ticket header.
    d.ChooseOperator(t, 1);
    t.lines[2][QStringLiteral("haschanged")] = QString();
    ASSERT_EQ(d.SaveTicket(t), Dispatch::Save::Saved);
    EXPECT_EQ(rows(QStringLiteral("SELECT WIP_LINE_ID, QTY_ACTUAL_Schedule, CODE, OP_ID, HasChanged FROM WIP_TECH_OPOR ORDER BY WIP_LINE_ID")),
              (QStringList{QStringLiteral("11/10/OP1/1/N"), QStringLiteral("12/6/OP1/1/N")}));
    // The header starts with UPDATE_TO_NEXT at N; a ticket marked Y no longer counts as open in
    // the ticket queries.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_MAIN WHERE UPDATE_TO_NEXT = 'N' AND CREATION_DATE IS NOT NULL "
                                   "AND OperatorManName = '张三' AND EquipCode = 'E1' AND ScheduManID = 7")),
              1);
    EXPECT_DOUBLE_EQ(scheduled(11), 10);
    EXPECT_DOUBLE_EQ(scheduled(12), 6);
    // The unticked line keeps no scheduled quantity, so the next ticket can pick it up.
    EXPECT_DOUBLE_EQ(scheduled(13), 0);
    // One saved ticket gives 1 for both menus, although it wrote two lines.
    EXPECT_EQ(workNum(QStringLiteral("MESWKFNSHIN")), 1);
    EXPECT_EQ(workNum(QStringLiteral("MESWKING")), 1);

    // Nothing ticked: nothing written, the code drawn stays used.
    ASSERT_EQ(d.CreateTicket(filter(), t), Dispatch::Create::Made);
    Dispatch::TickAll(t, false);
    EXPECT_EQ(d.SaveTicket(t), Dispatch::Save::Empty);
    // The one header is that of the first save; an empty ticket must not leave a header without
    // lines.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_MAIN")), 1);
    EXPECT_DOUBLE_EQ(scheduled(13), 0);
}

TEST_F(DispatchData, ALineScheduledMeanwhileRefusesTheWholeTicket)
{
    order(1, QStringLiteral("5"));
    line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
    line(12, 1, 20, QStringLiteral("T2"), QStringLiteral("E1"), 1, 11, 6, {}, 12);
    Dispatch d(*dm, LoadedRights(*dm).canAdd);
    WorkTicket mine, theirs;
    ASSERT_EQ(d.CreateTicket(filter(), mine), Dispatch::Create::Made);
    ASSERT_EQ(d.CreateTicket(filter(), theirs), Dispatch::Create::Made);
    theirs.lines[0][QStringLiteral("haschanged")] = QString(); // the other dispatcher takes line 12 only
    ASSERT_EQ(d.SaveTicket(theirs), Dispatch::Save::Saved);
    QString refused;
    EXPECT_EQ(d.SaveTicket(mine, &refused), Dispatch::Save::Refused);
    // The refusal names the line by order code, operation code and operation name, so the user can
    // see which one was taken.
    EXPECT_EQ(refused, QStringLiteral("WO-1 T2 工序T2"));
    EXPECT_DOUBLE_EQ(scheduled(11), 0);
    EXPECT_DOUBLE_EQ(scheduled(12), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_TECH_OPOR_MAIN")), 1);
}

TEST_F(DispatchData, MovingALineTakesOnlyEquipmentAbleToRunItsOperation)
{
    order(1, QStringLiteral("5"));
    line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
    line(12, 1, 20, QStringLiteral("T2"), QStringLiteral("E1"), 1, 11, 6, {}, 12);
    Dispatch d(*dm, LoadedRights(*dm).canAdd);
    // The machines come from the operation rows seeded in the fixture, as pairs of code and name
    // taken from the equipment master.
    EXPECT_EQ(d.CapableEquipment(QStringLiteral("T1")),
              (QList<QPair<QString, QString>>{{QStringLiteral("E1"), QStringLiteral("车床一")},
                                              {QStringLiteral("E2"), QStringLiteral("车床二")}}));
    EXPECT_TRUE(d.MoveLineToEquipment(11, QStringLiteral("E2")));
    EXPECT_FALSE(d.MoveLineToEquipment(12, QStringLiteral("E2"))); // E2 does not run T2
    // The moved line takes its new name from the equipment master. The refused one keeps the name
    // line() made up, which shows that it wasn't touched at all.
    EXPECT_EQ(rows(QStringLiteral("SELECT Equip_CODE, Equip_NAME FROM WIP_LINES ORDER BY ID")),
              (QStringList{QStringLiteral("E2/车床二"), QStringLiteral("E1/设备E1")}));
}

TEST_F(DispatchData, ClosingOperationsNeedsAClosedOrder)
{
    // One closing attempt: the order's state, whether a ticket line refers to its operation, the
    // expected answer, and how many orders and lines remain afterwards.
    struct Case {
        const char* state;
        bool ticketed;
        Dispatch::Close expected;
        int orders, lines;
    };
    // State 6 is still open, so nothing changes. State 8 is closed: without a ticket line the
    // order and its operations are deleted, but with one they are kept and the order is marked
    // stopped, so that the ticket line still has something to refer to.
    const Case cases[] = {{"6", false, Dispatch::Close::NotClosed, 1, 1},
                          {"8", false, Dispatch::Close::Deleted, 0, 0},
                          {"8", true, Dispatch::Close::Stopped, 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.state);
        // The cases share one database and reuse ids 1 and 11, so the tables are emptied first.
        // The log is left alone, and its entries add up for the check after the loop.
        c().exec(QStringLiteral("DELETE FROM WIP_Main"));
        c().exec(QStringLiteral("DELETE FROM WIP_LINES"));
        c().exec(QStringLiteral("DELETE FROM WIP_TECH_OPOR"));
        order(1, QString::fromLatin1(k.state));
        line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
        if (k.ticketed)
            c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID) VALUES (1, 1, 1, 11)"));
        EXPECT_EQ(Dispatch(*dm, LoadedRights(*dm).canAdd).CloseClosedOrderOps(1), k.expected);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main")), k.orders);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES")), k.lines);
    }
    // Only the order of the last case is left: stopped, with its state still 8.
    EXPECT_EQ(rows(QStringLiteral("SELECT StopState, CUR_State FROM WIP_Main")), QStringList{QStringLiteral("Y/8")});
    // Two entries stand for the deletion and the stop; the refused attempt logs none. In LIKE the
    // underscore matches any single character, here the one between code and name.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE LoginID = 3 AND COMMENT LIKE ?"),
                    {QStringLiteral("%关闭P1_物料P1%")}),
              2);
}

TEST_F(DispatchData, OpenTicketsAndPersonQueries)
{
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, EquipCode, EquipName, ScheduStartTime) VALUES "
                            "(1, 'A', '甲', '2024-05-20 08:00:00'), (2, 'B', '乙', '2024-05-21 08:00:00'), "
                            "(3, 'A', '甲', '2024-05-25 08:00:00')"));
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, EquipCode, EquipName, ScheduStartTime, UPDATE_TO_NEXT) "
                            "VALUES (4, 'B', '乙', '2024-05-20 09:00:00', 'Y')"));
    // Ticket 2 starts at 08:00 on this very day and must count, so the cut-off takes in the whole
    // day, not just its midnight. Ticket 3 starts later, and ticket 4 is early enough but marked
    // Y.
    const QDate cutOff(2024, 5, 21);
    EXPECT_EQ(Dispatch(*dm, LoadedRights(*dm).canAdd).OpenTicketEquipment(cutOff), (QStringList{QStringLiteral("A__甲"), QStringLiteral("B__乙")}));
    // Runs the query as a form would, from the text of the equipment box; the SQL comes with its
    // values to bind, and both must be passed on together.
    const auto ids = [this, cutOff](const QString& combo) {
        const auto [sql, values] = Dispatch::OpenTicketsQuery(combo, cutOff);
        QList<int> out;
        db::Query q = c().query(sql, values);
        while (q.next())
            out << q.integer(QStringLiteral("ID"));
        return out;
    };
    // The box text is code and name joined by two underscores. A bare code works as well, and an
    // empty text takes the tickets of all machines up to the cut-off.
    EXPECT_EQ(ids(QStringLiteral("A__甲")), QList<int>{1});
    EXPECT_EQ(ids(QStringLiteral("B")), QList<int>{2});
    EXPECT_EQ(ids(QString()), (QList<int>{1, 2}));

    QPair<QString, QVariantList> q;
    // With no criterion at all no query is built, and the false result tells the caller not to run
    // one.
    EXPECT_FALSE(Dispatch::PersonQuery({}, {}, {}, {}, {}, q));
    // Only OP1 gets a personnel record, so a search by department or group can reach the first
    // ticket line but not that of OP2.
    c().exec(QStringLiteral("INSERT INTO HR_Personal (ID, CODE, NAME, Dept, SubGroup) VALUES (1, 'OP1', '张三', '车间', '一组')"));
    c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, CODE, DATE_PLAN_START, DATE_PLAN_END) VALUES "
                            "(1, 1, 'OP1', '2024-05-20 08:00:00', '2024-05-20 17:00:00'), "
                            "(2, 1, 'OP2', '2024-05-20 08:00:00', '2024-05-20 17:00:00')"));
    const QDateTime begin(QDate(2024, 5, 19), QTime()), end(QDate(2024, 5, 23), QTime());
    // Department, group and person are each tried alone, with the other two empty, so an empty
    // text must not act as a condition. Each has to find the one line of OP1.
    for (const auto& [dept, group, person] : {std::tuple{"车间", "", ""}, std::tuple{"", "一组", ""}, std::tuple{"", "", "OP1"}}) {
        ASSERT_TRUE(Dispatch::PersonQuery(QString::fromUtf8(dept), QString::fromUtf8(group), QString::fromUtf8(person), begin, end, q));
        // The query is wrapped as a subquery to count its rows, so its text must be a single
        // SELECT that can stand in brackets.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (%1) x").arg(q.first), q.second), 1);
    }
}

} // namespace

namespace {

// The copies the ticket and first-article tables take are as wide as their sources, and the
// routing's difficulty takes fractions on both databases.
TEST_F(DispatchData, CopiedColumnsAreAsWideAsTheirSources)
{
    // Widths are read from the database's own column facts, so the test checks the schema as it
    // was really created.
    db::ColumnFacts& facts = c().columnFacts();
    struct Case {
        const char* table;
        const char* column;
        int width;
    };
    // A copy narrower than its source could cut a long name or make the insert fail, depending on
    // the database. Widening a source column means widening its copy and the number here.
    const Case cases[] = {{"WIP_TECH_OPOR", "Equip_NAME", 100},     {"WIP_TECH_OPOR", "INV_ITEM_NAME", 100},
                          {"WIP_TECH_OPOR", "MAP_NO", 100},         {"WIP_TECH_OPOR", "SPECIFICATION", 100},
                          {"WIP_TECH_OPOR", "DESCRIPTION", 200},    {"WIP_TECH_OPOR_MAIN", "EquipComment", 100},
                          {"Qlt_Check_First", "TechNAME", 100},     {"Qlt_Check_First", "Equip_NAME", 100},
                          {"Qlt_Check_First_D", "Tech_name", 50},   {"Qlt_Check_First_D", "Check_special_code", 50}};
    for (const Case& k : cases)
        EXPECT_EQ(facts.maxLength(QString::fromLatin1(k.table), QString::fromLatin1(k.column)), k.width) << k.table << "." << k.column;
    const std::optional<db::ColumnFact> difficulty =
        facts.column(QStringLiteral("BOM_PDT_items_Technics"), QStringLiteral("DifficultyNum"));
    // Stops the test if the column isn't found, since the next line reads through the optional.
    ASSERT_TRUE(difficulty.has_value());
    // An integer column could lose the fraction of values such as the 1.5 and 2.5 seeded for T1
    // and T2, and the rounding on the ticket would then start from the wrong number.
    EXPECT_FALSE(difficulty->type.contains(QLatin1String("INT"))) << difficulty->type.toStdString();
}

} // namespace
