// The proposal columns, the plant loaded from the database, the rows a run buffers and writes,
// and the release of ticked proposals against sales-order lines, on both databases.
#include "ApsFixture.h"
#include "DemoFlowLine.h"
#include "planning/scheduling/ApsProposals.h"
#include "planning/scheduling/ApsRelease.h"
#include "planning/scheduling/ApsRunInput.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::planning;

// Follows a proposal from the scheduler's choice of a machine to its release for production,
// against a real database. `LoadPlant` takes a picture of equipment, calendars and open order
// lines into memory, `ApsSlotFinder` chooses slots on it, and `ApsProposals` collects the
// resulting orders and lines, booking machine time in the same plant, until `Write` stores them.
// `ApsRelease` then moves proposals on to the next state and uses their quantities to cover
// sales-order lines. As the plant is read once, the tests insert their rows before loading it.
class ApsProposalRows : public test::ApsFixture {
protected:
    // Adds a machine in use that can do process GX020. The manager id 7 is checked later on the
    // written line, and the process row takes 100 + id, away from the fixture's counter that
    // starts at 9000.
    void Equipment(int id, const QString& code, int dept)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, DEPT_ID, CODE, NAME, Use_State, EQUIP_TYPE, MngID) "
                                "VALUES (?, ?, ?, ?, 'INUSE', 'B', 7)"),
                 {id, dept, code, QString(code + QStringLiteral("机床"))});
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, Equip_CODE, CODE, QUANTITY, "
                                "DEFAULT_EQUEIPMENT, OP_ID, OP_CODE, OP_NAME) VALUES (?, ?, ?, 'GX020', 1, 'Y', 3, 'OP3', '张三')"),
                 {100 + id, id, code});
    }
    // One order with a single GX020 line on the given machine. Whether that line occupies the
    // machine depends on `state`.
    void Order(int id, const QString& state, int lineId, int equipId, const QDateTime& start, const QDateTime& end)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, CUR_State) VALUES (?, ?)"), {id, state});
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, equipID, TechCODE, DATE_PLAN_START, DATE_PLAN_END) "
                                "VALUES (?, ?, ?, 'GX020', ?, ?)"),
                 {lineId, id, equipId, start, end});
    }
};

// Values are copied from the source columns into orders and lines, so a narrower target could not
// hold every value its source accepts.
TEST_F(ApsProposalRows, CopiedColumnsAreAsWideAsTheirSources)
{
    db::ColumnFacts& facts = c().columnFacts();
    struct Case { const char* table; const char* column; const char* sourceTable; const char* sourceColumn; };
    const Case cases[] = {
        {"WIP_Main", "RemainderCode", "inv_items", "RemainderCode"},
        {"WIP_Main", "RemainderUnit", "inv_items", "RemainderUnit"},
        {"WIP_LINES", "INV_ITEM_NAME", "inv_items", "NAME"},
        {"WIP_LINES", "MAP_NO", "inv_items", "MAP_NO"},
        {"WIP_LINES", "DESCRIPTION", "BOM_PDT_items_Technics", "DESCRIPTION"},
        {"WIP_LINES", "BarCodeOk", "BOM_PDT_items_Technics", "BarCodeOk"},
        {"WIP_LINES", "NdTechCheck", "BOM_PDT_items_Technics", "NdTechCheck"},
        {"WIP_LINES", "OP_CODE", "WIP_EQUIPMENT_Technics", "OP_CODE"},
        {"WIP_LINES", "OP_NAME", "WIP_EQUIPMENT_Technics", "OP_NAME"},
        {"WIP_LINES", "WIP_CODE", "WIP_Main", "WIP_CODE"},
    };
    for (const Case& k : cases)
        EXPECT_GE(facts.maxLength(QString::fromLatin1(k.table), QString::fromLatin1(k.column)),
                  facts.maxLength(QString::fromLatin1(k.sourceTable), QString::fromLatin1(k.sourceColumn)))
            << k.column;
    for (const char* col : {"BOM_ID", "wipFirLID", "ENABLE_TO_NEXT", "RemainderId"})
        EXPECT_TRUE(c().columnExists(QStringLiteral("WIP_Main"), QString::fromLatin1(col))) << col;
    for (const char* col : {"PdtTechID", "WIP_TECH_CODE", "equipID", "STD_HOUR", "positive_End"})
        EXPECT_TRUE(c().columnExists(QStringLiteral("WIP_LINES"), QString::fromLatin1(col))) << col;
}

TEST_F(ApsProposalRows, PlantHoldsOpenLinesAndARunWritesItsRows)
{
    Dept(41, 0);
    Calendar(41, 41, true);
    Equipment(1, QStringLiteral("JC-01"), 41);
    Order(1, QStringLiteral("4"), 11, 1, At(Monday, 8), At(Monday, 10));
    Order(2, QStringLiteral("8"), 12, 1, At(Monday, 13), At(Monday, 15));
    Order(3, QStringLiteral("00"), 13, 1, At(Monday.addDays(1), 8), At(Monday.addDays(1), 10));
    c().exec(QStringLiteral("INSERT INTO TECH_TIE_ADD (ID, CODE, NAME, QUANTITY) VALUES (1, 'RG-01', '夹具', 3)"));
    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_TIE_ADD (ID, BOM_TECH_ID, TIE_ID, TIE_CODE, TIE_NAME, "
                            "NEED_QUANTITY) VALUES (1, 500, 1, 'RG-01', '夹具', 1), (2, 500, 1, 'RG-01', '夹具', 1)"));

    // Loaded only after the orders and ties are in, since later inserts would not show in this
    // plant.
    ApsPlant plant = LoadPlant(*aps, c(), db::ToDayNumber(Monday) + 8);
    ASSERT_EQ(plant.equips.size(), 1u);
    ASSERT_EQ(plant.equips[0].spans.size(), 1u);   // closed and '00' orders hold nothing
    EXPECT_EQ(plant.TechQty(QStringLiteral("GX020")).first, 1);
    // Both ties hang on routing 500. The lines written below use routings 500, 501 and 502, so
    // only the first of them brings ties along.
    EXPECT_EQ(plant.routingTies[500].size(), 2u);

    ApsSlotFinder finder(plant, {db::ToDayNumber(At(Monday, 8)), 8, true}, {});
    ApsOperation op;
    op.techCode = QStringLiteral("GX020");
    // 360 seconds for 10 pieces is one hour of work.
    op.secondsPerPiece = 360;
    op.quantity = 10;
    // Everything allows a start at 08:00; only the open order line, which holds the machine until
    // 10:00, pushes the slot back.
    op.predStart = op.predEnd = op.earliestStart = db::ToDayNumber(At(Monday, 8));
    ASSERT_TRUE(finder.ChooseEquipment(op));
    // Times are day numbers in which 1 is a whole day, so the small tolerance absorbs rounding of
    // the fractions.
    EXPECT_GE(op.slot.start, db::ToDayNumber(At(Monday, 10)) + ApsPlant::BusyLead - 1e-9);   // after the open line

    // Both generators advance one counter, so the WO1 expected further down also shows that no
    // line code was drawn before the order's.
    int codes = 0;
    ApsProposals rows(c(), plant, [&] { return QStringLiteral("WO%1").arg(++codes); },
                      [&] { return QStringLiteral("OL%1").arg(++codes); });
    // Keys are reserved before the first order or line is created, because both calls return an id
    // long before anything is written.
    ASSERT_TRUE(rows.ReserveKeys(2, 4));
    ApsWorkOrderIn wo;
    wo.requisitionId = 31;
    wo.item = {5, QStringLiteral("I5"), QStringLiteral("轴"), {}, {}, 0, {}, {}};
    wo.quantity = 10;
    wo.cstAddedInfo = QStringLiteral("客户要求");
    wo.soDescription = QStringLiteral("加急");
    wo.planStart = op.slot.start;
    wo.planEnd = op.slot.end;
    const int main = rows.CreateWorkOrder(wo);
    // Orders 1 to 3 are already in the table, so a new key has to lie above them.
    ASSERT_GT(main, 3);

    ApsLineIn line;
    line.mainId = main;
    line.routing.id = 500;
    line.routing.snNum = 10;
    line.routing.name = QStringLiteral("车削");
    line.routing.code = QStringLiteral("GX020");
    line.quantity = 10;
    line.stdHours = 1;
    line.slot = op.slot;
    const int onMachine = rows.WriteWipLine(line);
    // The line is still only in memory here, yet its time is already taken in the plant, so the
    // next choice of a machine in the same run cannot get the same slot.
    EXPECT_TRUE(plant.equips[0].Busy(QStringLiteral("GX020"), op.slot.start, op.slot.end));   // booked at once

    ApsLineIn out = line;
    out.kind = ApsLineIn::Kind::Outsourced;
    out.routing.id = 501;
    out.vendorCode = QStringLiteral("V1");
    out.outDoHours = 24;
    // The copy still carries the machine's slot. It is cleared before the new times are set, so
    // that no equipment of the first line is left on the outsourced one.
    out.slot = {};
    out.slot.start = op.slot.end;
    out.slot.end = op.slot.end + 1;
    const int outsourced = rows.WriteWipLine(out);
    // Copied from the outsourced line on purpose or not, it keeps V1 and the 24 hours; the
    // expectations below show that the kind decides and neither reaches the row.
    ApsLineIn bare = out;
    bare.kind = ApsLineIn::Kind::NoEquipment;
    bare.routing.id = 502;
    const int noEquipment = rows.WriteWipLine(bare);
    EXPECT_EQ(rows.Ties().size(), 2u);

    {
        // `Write` works on the caller's connection inside the caller's transaction, so the order,
        // its lines and their ties become visible together at the commit.
        db::Transaction tx(c());
        rows.Write(c());
        tx.commit();
    }
    db::Query m = c().query(QStringLiteral("SELECT CUR_State, MRP_ID, DESCRIPTION, WIP_ResID, WIP_CODE FROM WIP_Main WHERE id = ?"), {main});
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.text(QStringLiteral("CUR_State")), QStringLiteral("01"));
    EXPECT_EQ(m.integer(QStringLiteral("MRP_ID")), 0);
    // The customer's added information and the sales order's description are joined by an
    // underscore.
    EXPECT_EQ(m.text(QStringLiteral("DESCRIPTION")), QStringLiteral("客户要求_加急"));
    EXPECT_EQ(m.integer(QStringLiteral("WIP_ResID")), 31);
    EXPECT_EQ(m.text(QStringLiteral("WIP_CODE")), QStringLiteral("WO1"));

    struct Expect { int id; int equipId; double hours; QString equipCode; };
    // The kind decides what is stored: a machine line has its equipment and the 1 hour of work, an
    // outsourced line has -9, the vendor's code and its 24 hours, and a line without equipment has
    // 0, no code and 10 hours, which equals 10 pieces at a `stdHours` of 1.
    for (const Expect& e : {Expect{onMachine, 1, 1, QStringLiteral("JC-01")}, Expect{outsourced, -9, 24, QStringLiteral("V1")},
                            Expect{noEquipment, 0, 10, QString()}}) {
        db::Query l = c().query(QStringLiteral("SELECT TechNAME, equipID, TIME_NEED_IN_HOUR, Equip_CODE, MAIN_ID, PdtTechID "
                                               "FROM WIP_LINES WHERE ID = ?"), {e.id});
        ASSERT_TRUE(l.next());
        EXPECT_EQ(l.text(QStringLiteral("TechNAME")), QStringLiteral("10_车削"));
        EXPECT_EQ(l.integer(QStringLiteral("equipID")), e.equipId);
        EXPECT_DOUBLE_EQ(l.number(QStringLiteral("TIME_NEED_IN_HOUR")), e.hours);
        EXPECT_EQ(l.text(QStringLiteral("Equip_CODE")), e.equipCode);
        EXPECT_EQ(l.integer(QStringLiteral("MAIN_ID")), main);
    }
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES_TIE_ADD WHERE WIP_LINE_ID = ?"), {onMachine}).toInt(), 2);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT EquipMngID FROM WIP_LINES WHERE ID = ?"), {onMachine}).toInt(), 7);
}

class ApsReleaseTest : public test::ApsFixture {
protected:
    void SetUp() override
    {
        ApsFixture::SetUp();
        if (IsSkipped())
            return;
        // Parameters and counters come first: the two WORK_NUM fields start at 0 so that the
        // release's additions can be read off directly.
        dm->GlobalParams().SetSys511005Text(QStringLiteral("CD"));
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, Btn_lab, WORK_NUM) VALUES ('501020', 'x', 'WIPApprove', 0)"));
        c().exec(QStringLiteral("INSERT INTO Menu_dept (MC, BH, deptCode, Btn_lab, WORK_NUM) VALUES ('x', 'x', 'D1', 'WIPApprove', 0)"));
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, CURRENT_STATE) VALUES (1, '4')"));
        Item(5, QStringLiteral("WIP"), 9);
        Item(6, QStringLiteral("WIP"), 0);
        // Item 5 is wanted twice, 100 on Tuesday and 30 on Wednesday, and item 6 once, 20 on
        // Tuesday. The different days fix the order in which released quantities are used.
        SoLine(11, 5, 100, 1);
        SoLine(12, 5, 30, 2);
        SoLine(13, 6, 20, 1);
    }
    void SoLine(int id, int item, double qty, int day)
    {
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines (id, HEADER_ID, INV_ITEM_ID, ORDER_QUANTITY, REQUESTED_DATE_CUR) "
                                "VALUES (?, 1, ?, ?, ?)"),
                 {id, item, qty, At(Monday.addDays(day), 0)});
    }
    // Creates a proposal together with the requisition it came from, that requisition's line and
    // two dependency rows, one naming the requisition in each column. An empty `dept` is stored as
    // NULL.
    void Proposal(int id, int item, double por, int requisition, const QString& dept = {}, const QString& state = QStringLiteral("01"))
    {
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, INV_ITEM_ID, POR, WIP_ResID, InvOutDeptCode, CUR_State, "
                                "ENABLE_TO_NEXT) VALUES (?, ?, ?, ?, ?, ?, ?, 'Y')"),
                 {id, QStringLiteral("WO%1").arg(id), item, por, requisition, dept.isEmpty() ? QVariant() : QVariant(dept), state});
        // The line with the lower id starts later, 13:00 against 08:00, so taking the first
        // operation by id instead of by date would give the wrong one.
        c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID, DATE_PLAN_START) VALUES (?, ?, ?), (?, ?, ?)"),
                 {id * 10 + 1, id, At(Monday, 13), id * 10 + 2, id, At(Monday, 8)});
        c().exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_ALL (ID, INV_ITEM_ID) VALUES (?, ?)"), {requisition, item});
        c().exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_LINES (ID, MAIN_ID) VALUES (?, ?)"), {requisition * 10, requisition});
        c().exec(QStringLiteral("INSERT INTO MRP_WIP_Req_Depend (wipRID, subWipRID) VALUES (999, ?), (?, 998)"),
                 {requisition, requisition});
    }
    // Null as long as released quantities do not cover the line completely.
    QVariant Covered(int line) { return c().scalar(QStringLiteral("SELECT ApsDo_DATE FROM OM_So_Lines WHERE id = ?"), {line}); }
    int Counter(const QString& sql) { return c().scalar(sql).toInt(); }
};

TEST_F(ApsReleaseTest, ReleasedProposalsCoverOrderLinesAndLeaveTheFlowsFirstState)
{
    Proposal(101, 5, 60, 201, QStringLiteral("D1"));
    Proposal(102, 5, 50, 202);
    Proposal(103, 6, 20, 203);
    Proposal(104, 6, 5, 204, {}, QStringLiteral("3"));   // released meanwhile by another planner
    ApsRelease release(*dm);
    // The four ids are handled one by one as far as their state goes: 104 is no longer a proposal,
    // so it is skipped and named in the result while the other three go through.
    const ApsReleaseResult r = release.Release({101, 102, 103, 104}, true, true);
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(r.released, 3);
    EXPECT_EQ(r.skipped, QStringList{QStringLiteral("WO104")});

    const std::vector<SoCoverLine>& lines = release.Lines()[5];
    // The two proposals for item 5 bring 60 + 50 = 110. The earlier line takes its 100, the later
    // one gets the remaining 10 of 30 and therefore stays without a date.
    EXPECT_DOUBLE_EQ(lines[0].covered, 100);
    EXPECT_DOUBLE_EQ(lines[1].covered, 10);
    EXPECT_FALSE(Covered(11).isNull());
    EXPECT_TRUE(Covered(12).isNull());
    EXPECT_FALSE(Covered(13).isNull());   // equal to its free quantity

    db::Query w = c().query(QStringLiteral("SELECT CUR_State, BOM_ID, wipFirLID FROM WIP_Main WHERE id = 101"));
    ASSERT_TRUE(w.next());
    EXPECT_EQ(w.text(QStringLiteral("CUR_State")), QStringLiteral("3"));
    // The bill comes from the item, which was set up with bill 9; the proposal itself was inserted
    // without one.
    EXPECT_EQ(w.integer(QStringLiteral("BOM_ID")), 9);
    EXPECT_EQ(w.integer(QStringLiteral("wipFirLID")), 1012);   // the earliest operation
    // Proposal 101 is the only one that names department D1.
    EXPECT_EQ(Counter(QStringLiteral("SELECT WORK_NUM FROM Menu_dept WHERE deptCode = 'D1'")), 1);
    EXPECT_EQ(Counter(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = 'WIPApprove'")), 2);

    EXPECT_EQ(Counter(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Requisition_ALL")), 1);   // 204 stays
    EXPECT_EQ(Counter(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Requisition_LINES WHERE MAIN_ID = 201")), 0);
    // Of the two dependency rows of requisition 201, the one that has it as `subWipRID` goes and
    // the one that has it as `wipRID` stays.
    EXPECT_EQ(Counter(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Req_Depend WHERE subWipRID = 201")), 0);
    EXPECT_EQ(Counter(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Req_Depend WHERE wipRID = 201")), 1);
    // One log entry stands for the whole release, not one for each of the three orders.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                         {QString(QStringLiteral("%") + msg(QStringLiteral("frm_MRP_WIP_PLAN"), QStringLiteral("MSG03")) + QStringLiteral("%"))})
                  .toInt(),
              1);
    EXPECT_TRUE(r.message.contains(QStringLiteral("WO104")));
}

// The run promises and the release covers an item's order lines by requested day as the one
// reading reads it; a line an older version left with no day, or (SQLite) with one kept as a
// text that names none, comes after the dated ones on both databases, and the text is named.
TEST_F(ApsReleaseTest, OrderLinesGoByTheirDayReadOnceAndUndatedLinesLast)
{
    const bool lite = test::CurrentKind() == db::Kind::SQLite;
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET ORDER_CODE = 'SO-1' WHERE ID = 1"));
    Item(7, QStringLiteral("WIP"), 0);
    SoLine(21, 7, 5, 3);
    SoLine(22, 7, 5, 0);
    SoLine(23, 7, 5, 0);
    SoLine(24, 7, 5, 1);
    c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = NULL WHERE id IN (22, 23)"));
    if (lite)
        c().exec(QStringLiteral("UPDATE OM_So_Lines SET REQUESTED_DATE_CUR = '12/20' WHERE id = 23"));
    QStringList undated;
    QList<int> order;
    for (const RunOpenSoLine& l : OpenSoLinesByDay(c(), &undated))
        if (l.itemId == 7)
            order << l.id;
    // The dated lines come by day, 24 before 21 although its id is higher; the undated ones follow
    // by id.
    EXPECT_EQ(order, (QList<int>{24, 21, 22, 23}));
    EXPECT_EQ(undated, lite ? QStringList{QStringLiteral("SO-1 \"12/20\"")} : QStringList{});

    // A release of 10 covers the two dated lines.
    Proposal(105, 7, 10, 205);
    ApsRelease release(*dm);
    ASSERT_TRUE(release.Release({105}, true, true).done);
    for (const int line : {21, 24})
        EXPECT_FALSE(Covered(line).isNull()) << line;
    for (const int line : {22, 23})
        EXPECT_TRUE(Covered(line).isNull()) << line;
}

TEST_F(ApsReleaseTest, RefusedReleaseChangesNothing)
{
    Proposal(101, 5, 60, 201);
    ApsRelease release(*dm);
    // The second and third arguments are conditions set by the caller, and either being false is
    // enough to refuse. The checks after both calls show that state, requisition and order line
    // are untouched.
    const ApsReleaseResult notQueried = release.Release({101}, false, true);
    EXPECT_FALSE(notQueried.done);
    EXPECT_EQ(notQueried.message, msg(QStringLiteral("frm_PlanWipTime"), QStringLiteral("MSG03")));
    const ApsReleaseResult noRight = release.Release({101}, true, false);
    EXPECT_FALSE(noRight.done);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = 101")).toString().trimmed(), QStringLiteral("01"));
    EXPECT_EQ(Counter(QStringLiteral("SELECT COUNT(*) FROM MRP_WIP_Requisition_ALL")), 1);
    EXPECT_TRUE(Covered(11).isNull());
}

TEST_F(ApsProposalRows, DemoFlowLineTakesBothOperationsOfAFlowItem)
{
    Dept(8, 0);
    Calendar(8, 8, true);
    c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, UNIT_NAME) VALUES ('GX020', '粗车', 'SEC/PCS'), "
                            "('GX030', '精车', 'SEC/PCS')"));
    // A competitor for the first operation: it can do GX020 as well, so choosing LX-01 shows that
    // a flow item is drawn to the line's own machines.
    Equipment(1, QStringLiteral("JC-01"), 8);   // outside the line, also GX020
    AddDemoFlowLine(c());
    AddDemoFlowLine(c());   // only once
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_EQUIPMENT WHERE PRODUCT_LINE_CODE = 'FL-01'")).toInt(), 2);

    ApsPlant plant = LoadPlant(*aps, c(), db::ToDayNumber(Monday) + 8);
    ApsSlotFinder finder(plant, {db::ToDayNumber(At(Monday, 8)), 8, true}, {});
    ApsOperation first;
    first.techCode = QStringLiteral("GX020");
    first.secondsPerPiece = 60;
    first.quantity = 30;
    first.flowItem = true;
    first.predStart = first.predEnd = first.earliestStart = db::ToDayNumber(At(Monday, 8));
    ASSERT_TRUE(finder.ChooseEquipment(first));
    EXPECT_EQ(first.slot.equipCode, QStringLiteral("LX-01"));
    // The copy keeps quantity, time per piece and the flow flag. Process and predecessor times are
    // replaced, so the second operation is placed relative to the slot just found for the first.
    ApsOperation second = first;
    second.techCode = QStringLiteral("GX030");
    second.predStart = first.slot.start;
    second.predEnd = first.slot.end;
    ASSERT_TRUE(finder.ChooseEquipment(second));
    EXPECT_EQ(second.slot.equipCode, QStringLiteral("LX-02"));
    // The follower may not finish before its predecessor; when it starts is left open here.
    EXPECT_GE(second.slot.end, first.slot.end);
}

TEST_F(ApsProposalRows, ChoiceMessagesReachTheOperatorAndTheLogs)
{
    Dept(41, 0);
    Calendar(41, 41, true);
    Equipment(1, QStringLiteral("JC-01"), 41);
    // The machine remains listed for the process but with a quantity of 0, which is a different
    // case from a process that no machine has. It must be set before the plant is loaded.
    c().exec(QStringLiteral("UPDATE WIP_EQUIPMENT_Technics SET QUANTITY = 0"));
    ApsPlant plant = LoadPlant(*aps, c(), db::ToDayNumber(Monday) + 8);
    // Unlike the other tests, this one passes the scheduler's report along, and that is what
    // carries the finder's messages to the operator and the log.
    ApsSlotFinder finder(plant, {db::ToDayNumber(At(Monday, 8)), 8, true}, aps->ChoiceReport());
    ApsOperation work;
    work.techCode = QStringLiteral("GX020");
    work.secondsPerPiece = 60;
    work.quantity = 5;
    work.predStart = work.predEnd = work.earliestStart = db::ToDayNumber(At(Monday, 8));
    op.clear();
    EXPECT_FALSE(finder.ChooseEquipment(work));
    const QString text = msg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG27"));
    EXPECT_EQ(op.texts(), QStringList{text});   // once, not per 30-minute step
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                         {QString(QStringLiteral("%") + text + QStringLiteral("%"))}).toInt(), 1);
    // No machine has GX999, so this fails for the other reason and the operator's list keeps its
    // single entry.
    ApsOperation none = work;
    none.techCode = QStringLiteral("GX999");
    EXPECT_FALSE(finder.ChooseEquipment(none));
    EXPECT_EQ(op.texts().size(), 1);            // MSG24 only goes to the local log
}
