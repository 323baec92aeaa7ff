// Fault reports, repair orders and accidents without a screen: the entry rules of each kind,
// what a cancel leaves, the monitors' days and history, the handling and the request, and the
// writes of the record grids, on both databases.
#include "MaintenanceFixture.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "quality/maintenance/MaintenanceRecords.h"

using namespace tarn;
using quality::MaintenanceRecord;
using quality::MonitorKind;
using quality::RecordEdits;
using quality::RecordKind;
using quality::RecordMonitor;

namespace {

// Runs the record classes without windows or a shell. Each test starts with two resources, whose
// codes differ only in the last digit so that a search by part of the code can tell them apart.
class MaintenanceRecordsTest : public test::MaintenanceTest {
protected:
    void SetUp() override
    {
        MaintenanceTest::SetUp();
        if (IsSkipped())
            return;
        addRecordWorkLists();
        resource(1, QStringLiteral("CNC-01"));
        resource(2, QStringLiteral("CNC-02"));
    }
    // Runs a monitor's query as SQL and returns the IDs in the order delivered, so a comparison
    // checks both the selection and the sorting. The extra values are bound after the query's own,
    // so they have to belong to its last placeholders.
    QList<int> ids(const RecordMonitor::Query& q, const QVariantList& extra = {})
    {
        QList<int> out;
        db::Query rows = c().query(q.select + RecordMonitor::NewestFirst(), q.values + extra);
        while (rows.next())
            out << rows.integer(QStringLiteral("ID"));
        return out;
    }
    // Changes the open record, held as row 0 of its row set. This does not submit it.
    void fill(MaintenanceRecord& r, const char* column, const QString& value)
    {
        r.record().setValue(0, QString::fromLatin1(column), value);
    }
};

// One script for all three kinds, driven by what each kind's Info() declares: its required texts,
// its message keys and its work-list codes. A kind whose declaration and checks disagree fails
// here.
TEST_F(MaintenanceRecordsTest, EachKindNamesItsFirstMissingTextThenSubmitsIntoItsWorkList)
{
    const struct {
        RecordKind kind;
        const char* table;
        const char* code;
        const char* prefix;
    } kinds[] = {{RecordKind::Trouble, "ResourceTrouble", "RS1020", "FR"},
                 {RecordKind::Maintain, "ResourceMaintain", "RS1030", "RO"},
                 {RecordKind::Accident, "ResourceAccident", "RS1040", "AR"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.table);
        MaintenanceRecord r(*dm, k.kind);
        const auto& info = r.Info();
        op.clear();
        // There is no resource 0. It stands for nothing being chosen, and the refusal uses the
        // kind's own message.
        EXPECT_FALSE(r.Create(0));
        EXPECT_EQ(op.lastText(), msg(QString::fromLatin1(info.section), QString::fromLatin1(info.noResourceKey)));
        ASSERT_TRUE(r.Create(1));
        EXPECT_TRUE(r.record().value(0, QString::fromLatin1(info.codeColumn)).toString().startsWith(QString::fromLatin1(k.prefix)));
        // Each required text in turn: the message names the first one still empty (blanks count as empty).
        for (const auto& req : info.required) {
            op.clear();
            EXPECT_FALSE(r.Submit());
            EXPECT_EQ(op.lastText(), msg(QString::fromLatin1(info.section), QString::fromLatin1(req.key))) << req.column;
            // Counts submitted rows only, because a repair order already has its NEW row at this
            // point.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cur_state = '1'").arg(QString::fromLatin1(k.table))), 0);
            fill(r, req.column, QStringLiteral("  "));
            EXPECT_FALSE(r.Submit());
            // The quote would end an SQL literal that was pasted together, so the later Submit
            // also shows that the texts are passed as values. The field stays filled, which lets
            // the next pass reach the next one.
            fill(r, req.column, QStringLiteral("有'引号"));
        }
        // The refused submits have not closed the record, so the operator could go on filling it
        // in.
        EXPECT_TRUE(r.IsOpen());
        ASSERT_TRUE(r.Submit());
        EXPECT_FALSE(r.IsOpen());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cur_state = '1' AND Resource_id = 1 AND CREATED_BY = 9")
                            .arg(QString::fromLatin1(k.table))),
                  1);
        EXPECT_EQ(work(QString::fromLatin1(k.code)), 1);
        // A submit raises the count for the duty monitor and for the manager's one.
        EXPECT_EQ(work(QString::fromLatin1(info.managerCode)), 1);
    }
}

// Cancel means two things. For a fault or an accident it discards the record, while for a repair
// order it ends the editing and keeps what was entered.
TEST_F(MaintenanceRecordsTest, ACancelledFaultOrAccidentLeavesNoRowARepairOrderStaysNew)
{
    for (RecordKind kind : {RecordKind::Trouble, RecordKind::Accident}) {
        MaintenanceRecord r(*dm, kind);
        ASSERT_TRUE(r.Create(1));
        // One text is filled so that the cancel has to discard a changed record, not merely an
        // empty one.
        fill(r, r.Info().required.front().column, QStringLiteral("x"));
        r.Cancel();
        EXPECT_FALSE(r.IsOpen());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(r.Info().table))), 0);
        // After the cancel there is no open record, so Submit refuses and does not bring the old
        // one back.
        EXPECT_FALSE(r.Submit());
    }
    MaintenanceRecord order(*dm, RecordKind::Maintain);
    ASSERT_TRUE(order.Create(2));
    // Stored as soon as it is made.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceMaintain WHERE cur_state = 'NEW' AND Resource_id = 2")), 1);
    fill(order, "PartOfMaintain", QStringLiteral("主轴"));
    order.Cancel();
    // The text was set only in the open record before the cancel, so finding it in the table shows
    // that Cancel stored it.
    EXPECT_EQ(text(QStringLiteral("SELECT PartOfMaintain FROM ResourceMaintain WHERE Resource_id = 2")), QStringLiteral("主轴"));
    EXPECT_EQ(text(QStringLiteral("SELECT cur_state FROM ResourceMaintain WHERE Resource_id = 2")), QStringLiteral("NEW"));
    // An order in state NEW is not yet work for the monitor.
    EXPECT_EQ(work(QStringLiteral("RS1030")), 0);
}

// Places faults just inside and just outside a range of three days, spread over states and
// resources, so that a wrong edge or an unwanted filter changes the list of IDs.
TEST_F(MaintenanceRecordsTest, MonitorListsTheChosenDaysInEveryStateAndHistoryIgnoresThem)
{
    // The range searched is 10 to 12 June. Record 1 lies one second before it begins, record 4
    // half a second before it ends and record 5 one second after it.
    const QDate day(2024, 6, 10);
    addRecord("ResourceTrouble", 1, 1, QDateTime(day.addDays(-1), QTime(23, 59, 59)), QStringLiteral("1")); // before
    addRecord("ResourceTrouble", 2, 1, QDateTime(day, QTime(0, 0, 1)), QStringLiteral("NEW"));
    addRecord("ResourceTrouble", 3, 2, QDateTime(day.addDays(1), QTime(12, 0)), QStringLiteral("1"));
    addRecord("ResourceTrouble", 4, 1, QDateTime(day.addDays(2), QTime(23, 59, 59, 500)), QStringLiteral("2")); // end day, whole
    addRecord("ResourceTrouble", 5, 2, QDateTime(day.addDays(3), QTime(0, 0, 1)), QStringLiteral("1")); // after
    addRecord("ResourceAccident", 6, 1, QDateTime(day, QTime(9, 0)), QStringLiteral("1")); // the other kind
    RecordMonitor m(*dm, RecordKind::Trouble, MonitorKind::Duty);
    // Newest first, and one record each of the states 2, 1 and NEW: the search filters by day and
    // not by state.
    EXPECT_EQ(ids(m.SearchQuery(day, day.addDays(2), QString())), (QList<int>{4, 3, 2}));
    // The text matches a part of the code CNC-02. Record 5 belongs to the same resource but lies
    // after the range, so only 3 is left.
    EXPECT_EQ(ids(m.SearchQuery(day, day.addDays(2), QStringLiteral("-02"))), QList<int>{3});
    // A search text is bound: a quote finds nothing and breaks nothing.
    EXPECT_TRUE(ids(m.SearchQuery(day, day.addDays(2), QStringLiteral("'); DELETE FROM TECHRESOURCE; --"))).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECHRESOURCE")), 2);
    // Bound to resource 1, the history also brings back record 1 from before the range. Records 3
    // and 5 belong to the other resource.
    EXPECT_EQ(ids(m.HistoryQuery(), {1}), (QList<int>{4, 2, 1}));
    RecordMonitor accidents(*dm, RecordKind::Accident, MonitorKind::Duty);
    // The same day as first and last covers that whole day, so the record at nine o'clock is
    // found.
    EXPECT_EQ(ids(accidents.SearchQuery(day, day, QString())), QList<int>{6});
}

// Sets the two roles against each other on the same two rows. The manager may only request and the
// duty monitor may only handle, and only a handling moves the state. Repair orders are absent
// because they are written through their grid, tested below.
TEST_F(MaintenanceRecordsTest, HandlingLeavesTheWorkListARequestChangesNoState)
{
    for (const auto& [kind, table, code] : {std::tuple{RecordKind::Trouble, "ResourceTrouble", "RS1020"},
                                            std::tuple{RecordKind::Accident, "ResourceAccident", "RS1040"}}) {
        SCOPED_TRACE(table);
        const QString t = QString::fromLatin1(table);
        c().exec(QStringLiteral("DELETE FROM %1").arg(t));
        addRecord(table, 1, 1, QDateTime(QDate(2024, 6, 1), QTime(8, 0)), QStringLiteral("1"));
        addRecord(table, 2, 1, QDateTime(QDate(2024, 6, 1), QTime(9, 0)), QStringLiteral("1"));
        // The rows were put in directly and not through a submit, so the count is brought up to
        // date here to give a baseline of 2.
        dm->RecountWorkNum(QString::fromLatin1(code));
        ASSERT_EQ(work(QString::fromLatin1(code)), 2);

        RecordMonitor manager(*dm, kind, MonitorKind::Manager);
        // Refused for the role, although the arguments would do for the duty monitor.
        EXPECT_FALSE(manager.Handle(1, QStringLiteral("2"), QString()));
        EXPECT_TRUE(manager.Request(1, QStringLiteral("2"), QStringLiteral("本周内")));
        EXPECT_EQ(text(QStringLiteral("SELECT cur_state FROM %1 WHERE ID = 1").arg(t)), QStringLiteral("1"));
        // The caller passes no name, so Request fills in the operator itself.
        EXPECT_EQ(text(QStringLiteral("SELECT AuditAskOp FROM %1 WHERE ID = 1").arg(t)), QStringLiteral("设备员"));
        // No ID is given on purpose: exactly one row in the table may carry a request time, and it
        // must show no handling.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE AuditAskTime IS NOT NULL AND DutyMoniType IS NULL").arg(t)), 1);

        RecordMonitor duty(*dm, kind, MonitorKind::Duty);
        EXPECT_FALSE(duty.Request(2, QStringLiteral("1"), QString()));
        EXPECT_FALSE(duty.Handle(2, QStringLiteral(" "), QString())); // no handling chosen: nothing changes
        EXPECT_TRUE(duty.Handle(2, QStringLiteral("3"), QStringLiteral("停机待件")));
        // The state becomes 2 although handling type 3 was chosen, so the state only says that the
        // record was handled and the type is kept apart from it.
        EXPECT_EQ(text(QStringLiteral("SELECT cur_state FROM %1 WHERE ID = 2").arg(t)), QStringLiteral("2"));
        EXPECT_EQ(text(QStringLiteral("SELECT DutyMoniOp FROM %1 WHERE ID = 2").arg(t)), QStringLiteral("设备员"));
        // Just one handling time in the table, so neither the refused blank choice nor the
        // manager's attempt on record 1 left one behind.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DutyMoniTime IS NOT NULL").arg(t)), 1);
        EXPECT_EQ(text(QStringLiteral("SELECT cur_state FROM %1 WHERE ID = 1").arg(t)), QStringLiteral("1"));
        duty.Close();
        // The count falls from 2 to 1. Record 2 was handled, while record 1 still counts although
        // a request was made on it.
        EXPECT_EQ(work(QString::fromLatin1(code)), 1);
        // The arguments are the state and the handling type. An open record is red and a handled
        // one blue, and a NEW one keeps the default colour.
        EXPECT_EQ(RecordMonitor::RowColour(QStringLiteral("1"), QString()), RecordMonitor::Colour::Red);
        EXPECT_EQ(RecordMonitor::RowColour(QStringLiteral("2"), QStringLiteral("3")), RecordMonitor::Colour::Blue);
        EXPECT_EQ(RecordMonitor::RowColour(QStringLiteral("NEW"), QString()), RecordMonitor::Colour::Default);
    }
}

// RecordEdits decides by kind and role which columns a grid may write and throws for the rest, so
// a cell that should be locked is refused even if the grid lets it be edited.
TEST_F(MaintenanceRecordsTest, GridsWriteOnlyTheirColumnsByID)
{
    addRecord("ResourceMaintain", 1, 1, QDateTime(QDate(2024, 6, 1), QTime(8, 0)), QStringLiteral("1"));
    // The same as record 1 apart from its ID, so a write that missed its key condition would show
    // up here.
    addRecord("ResourceMaintain", 2, 1, QDateTime(QDate(2024, 6, 1), QTime(8, 0)), QStringLiteral("1"));
    RecordEdits orders(*dm, RecordKind::Maintain, MonitorKind::Duty);
    orders.writeValue(c(), 1, QStringLiteral("cur_state"), QStringLiteral("2"));
    // The column name is given in lower case and still reaches MaintainInfo, so names are matched
    // without regard to case. The quote checks again that the text is passed as a value.
    orders.writeValue(c(), 1, QStringLiteral("maintaininfo"), QStringLiteral("换'轴承"));
    EXPECT_EQ(text(QStringLiteral("SELECT cur_state FROM ResourceMaintain WHERE ID = 1")), QStringLiteral("2"));
    EXPECT_EQ(text(QStringLiteral("SELECT MaintainInfo FROM ResourceMaintain WHERE ID = 1")), QStringLiteral("换'轴承"));
    EXPECT_EQ(text(QStringLiteral("SELECT cur_state FROM ResourceMaintain WHERE ID = 2")), QStringLiteral("1"));
    // An allowed column does not admit every value: 9 is refused as a state.
    EXPECT_THROW(orders.writeValue(c(), 1, QStringLiteral("cur_state"), QStringLiteral("9")), db::DbError);
    // The request belongs to the manager, so the duty side may not write it. The next line shows
    // that an order cannot be moved to another resource either.
    EXPECT_THROW(orders.writeValue(c(), 1, QStringLiteral("AuditAskType"), QStringLiteral("1")), db::DbError);
    EXPECT_THROW(orders.writeValue(c(), 1, QStringLiteral("Resource_id"), 2), db::DbError);

    RecordEdits manager(*dm, RecordKind::Maintain, MonitorKind::Manager);
    manager.writeValue(c(), 2, QStringLiteral("AuditAskType"), QStringLiteral("2"));
    // Writing the request type also records who asked, although the grid sends only the one
    // column.
    EXPECT_EQ(text(QStringLiteral("SELECT AuditAskOp FROM ResourceMaintain WHERE ID = 2")), QStringLiteral("设备员"));
    EXPECT_EQ(text(QStringLiteral("SELECT cur_state FROM ResourceMaintain WHERE ID = 2")), QStringLiteral("1"));
    // A value that the duty side could write is refused here, so the difference lies in the role
    // alone.
    EXPECT_THROW(manager.writeValue(c(), 2, QStringLiteral("cur_state"), QStringLiteral("2")), db::DbError);

    // The fault monitor's manager writes the request only.
    RecordEdits faults(*dm, RecordKind::Trouble, MonitorKind::Manager);
    EXPECT_THROW(faults.writeValue(c(), 1, QStringLiteral("TroubleReason"), QStringLiteral("x")), db::DbError);
}

} // namespace
