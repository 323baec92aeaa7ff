// Patrol checks and work-order first articles on both databases: the drill-down lists, the
// record a new check makes, the characteristics and the people offered, the readings' mean,
// submissions with their states and counters, cancelling, the closing clean-up, and the
// inspection of work-order requests with the order's flag.
#include "PatrolFixture.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"

using namespace tarn;
using namespace tarn::quality;
using Service = FirstArticleService;

namespace {

// Adds nothing to the fixture; it gives this suite its own test name while orders, routing lines,
// tickets and people come from PatrolTest::SetUp, which runs afresh before each test.
class PatrolData : public test::PatrolTest {};

// Walks the drill-down level by level with the selects the service hands out: items, orders of an
// item, routing lines of an order, records of an order and process. listed() wraps each select in
// a COUNT, so these checks cover how many rows come back, not their order.
TEST_F(PatrolData, TheDrillDownListsItemsOncePerOpenOrderThenLinesRecordsAndReadings)
{
    // With the fixture's order 1 in '5' there are now four orders of item 1. The item search
    // counts orders 1 and 2, the order list also takes order 3 in '52', and order 4 in '8' appears
    // in neither.
    order(2, QStringLiteral("5"));
    order(3, QStringLiteral("52")); // open, but not searched by item
    order(4, QStringLiteral("8"));
    const auto [sql, values] = Service::ItemSearch(QStringLiteral("code"), QStringLiteral("P"));
    EXPECT_EQ(listed(sql, values), 2) << "two open orders in '5': the item twice";
    // The search column comes from the fixed list; a wildcard is a plain character.
    for (const auto& [field, text, expected] : std::vector<std::tuple<const char*, const char*, int>>{
             {"name", "物料P", 2}, {"MAP_NO", "图P1", 2}, {"SPECIFICATION", "规格", 2}, {"code", "%", 0},
             {"code; DROP TABLE inv_items", "P1", 2}, {"code", "Q", 0}}) {
        // A field name outside the list is no error: the entry with the extra SQL text still finds
        // the item's 2 rows for P1, so the name cannot reach the statement as written.
        const auto [s, v] = Service::ItemSearch(QString::fromUtf8(field), QString::fromUtf8(text));
        EXPECT_EQ(listed(s, v), expected) << field << " " << text;
    }
    EXPECT_EQ(listed(Service::OrdersOfItemSelect(), {1}), 3) << "5, 5 and 52";
    // rows() is given finished SQL here, so the order's id is written in place of the question
    // mark. The columns of a row are joined with a slash, hence 11/N for the first line and 12/Y
    // for the second.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, StepCheckFirst FROM (%1) x ORDER BY ID")
                       .arg(QString(Service::RoutingLinesSelect()).replace(QLatin1Char('?'), QStringLiteral("1")))),
              (QStringList{QStringLiteral("11/N"), QStringLiteral("12/Y")}));

    Service s(*dm);
    const int id = s.NewPatrol(12);
    ASSERT_GT(id, 0);
    EXPECT_EQ(listed(Service::RecordsSelect(), {1, QStringLiteral("T2")}), 1);
    EXPECT_EQ(listed(Service::RecordsSelect(), {1, QStringLiteral("T1")}), 0);
    // An unknown routing line gives id 0 instead of a record, so callers must test the id before
    // using it.
    EXPECT_EQ(s.NewPatrol(99), 0);
}

TEST_F(PatrolData, ANewCheckCopiesTheOrderAndLineAndTakesTheRoutingSequenceWith104155)
{
    Service s(*dm);
    const int plain = s.NewPatrol(11);
    dm->GlobalParams().SetSys104155(true);
    const int routing = s.NewPatrol(11);
    EXPECT_EQ(rows(QStringLiteral("SELECT CHECK_TYPE, COALESCE(CUR_STATE, '-'), INV_ITEM_ID, INV_ITEM_CODE, WIP_CODE, WIP_ID, "
                                  "TechCODE, Equip_CODE, ID_WIP_LINE, TECH_SN_NUM, CREATED_BY FROM Qlt_Check_First ORDER BY id")),
              (QStringList{QStringLiteral("CRSE/-/1/P1/WO-1/1/T1/E1/11/10/7"), QStringLiteral("CRSE/-/1/P1/WO-1/1/T1/E1/11/11/7")}));
    // The end time is already filled when the record is made, before any submission.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE TIME_CHECK_END IS NOT NULL AND id = ?"), {plain}), 1);
    // The characteristics are the line's step's, whichever sequence the record shows.
    EXPECT_EQ(s.Characteristics(plain).size(), 2);
    // This record carries sequence 11, yet still gets D1 and L1. The lookup therefore has to go
    // through the routing line, not through the TECH_SN_NUM stored in the record.
    EXPECT_EQ(s.Characteristics(routing).size(), 2);
    // A line whose sequence is not in the routing takes the first step of its process.
    c().exec(QStringLiteral("UPDATE WIP_LINES SET TECH_SN_NUM = 99 WHERE ID = 12"));
    EXPECT_EQ(s.Characteristics(s.NewPatrol(12)).size(), 1);
}

TEST_F(PatrolData, TicketsOperatorsInspectorsAndCharacteristicsAreThoseOfTheRecord)
{
    Service s(*dm);
    const int id = s.NewPatrol(11);
    // The fixture holds 王检 twice under the inspector type and 钱管 under another type, so four rows
    // come down to two names.
    EXPECT_EQ(s.Inspectors(), (QStringList{QStringLiteral("王检"), QStringLiteral("赵检")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT doc_Code, OperatorManName FROM (%1) x ORDER BY doc_Code")
                       .arg(QString(Service::TicketsSelect()).replace(QLatin1Char('?'), QString::number(id)))),
              QStringList{QStringLiteral("TK-1/张三")});
    // The record's id is bound twice because the select has two placeholders. The two rows match
    // 张三 on ticket TK-1 and 孙五 on its completion report.
    EXPECT_EQ(listed(Service::OperatorsSelect(), {id, id}), 2) << "the ticket's and the report's operators";
    const QList<QVariantMap> chars = s.Characteristics(id);
    ASSERT_EQ(chars.size(), 2);
    QVariantMap reading;
    // The copy renames as it goes: the characteristic's special_CODE arrives as
    // Check_special_code, the column name the readings table uses. The code is trimmed before
    // comparing, so padding from the database does not matter.
    Service::CopyCharacteristic(chars.first(), reading);
    EXPECT_EQ(reading.value(QStringLiteral("Check_special_code")).toString().trimmed(), QStringLiteral("D1"));
    EXPECT_DOUBLE_EQ(reading.value(QStringLiteral("STD_VALUE")).toDouble(), 20);
    // Names as wide as an operator's name fit the record.
    db::ColumnFacts facts(c());
    EXPECT_EQ(facts.maxLength(QStringLiteral("Qlt_Check_First"), QStringLiteral("CHECK_MAN")), 50);
    EXPECT_EQ(facts.maxLength(QStringLiteral("Qlt_Check_First"), QStringLiteral("OPERATOR")), 50);
}

// Zero, negative and NULL readings count as not taken and leave both the sum and the divisor: 5, 0
// and 7 give 12 / 2 = 6, not 12 / 3 = 4. When nothing is left there is no mean at all, which a
// caller must tell apart from a mean of 0.
TEST_F(PatrolData, TheMeanTakesTheReadingsAboveZero)
{
    EXPECT_DOUBLE_EQ(*Service::AverageValue({5.0, 0.0, 7.0}), 6.0);
    EXPECT_DOUBLE_EQ(*Service::AverageValue({QVariant(), -1.0, 3.0}), 3.0);
    EXPECT_FALSE(Service::AverageValue({0.0, 0.0, QVariant()}).has_value());
}

// Runs five results through SubmitPatrol, then tries to move a record that has already been
// submitted. Both the state and the work-list counters are checked after each call, since a
// refused call must leave both alone.
TEST_F(PatrolData, SubmittingEndsIn3ForOkAnd4OtherwiseRaisingTheCountersOnce)
{
    Service s(*dm);
    struct Case {
        const char* result;
        Service::Result done;
        const char* state;
        int wipFst, qtech;
    };
    // The expected counters are running totals, so the order of the cases matters. WIPFSTCTL rises
    // with each accepted result, giving 1, 2, 3, while the two QTECHCTRL rows rise for NG and DV
    // alone, giving 0, 1, 2. The blank and the unknown result repeat the totals of DV.
    for (const Case& k : {Case{"OK", Service::Result::Done, "3", 1, 0}, Case{"NG", Service::Result::Done, "4", 2, 1},
                          Case{"DV", Service::Result::Done, "4", 3, 2}, Case{" ", Service::Result::NoResult, "", 3, 2},
                          Case{"XX", Service::Result::NoResult, "", 3, 2}}) {
        // Each case needs a record of its own, because a record once submitted refuses the next
        // submission.
        const int id = s.NewPatrol(11);
        EXPECT_EQ(s.SubmitPatrol(id, QString::fromLatin1(k.result)), k.done) << k.result;
        EXPECT_EQ(state(id), QString::fromLatin1(k.state)) << k.result;
        EXPECT_EQ(workNum(QStringLiteral("WIPFSTCTL")), k.wipFst) << k.result;
        EXPECT_EQ(workNum(QStringLiteral("QTECHCTRL")), k.qtech) << k.result;
        EXPECT_EQ(workNum(QStringLiteral("QTECHCTRLA")), k.qtech) << k.result;
    }
    // A second submission (another inspector's) and a cancel of a submitted record change nothing.
    const int id = s.NewPatrol(11);
    ASSERT_EQ(s.SubmitPatrol(id, QStringLiteral("OK")), Service::Result::Done);
    EXPECT_EQ(s.SubmitPatrol(id, QStringLiteral("NG")), Service::Result::WrongState);
    EXPECT_EQ(s.CancelPatrol(id), Service::Result::WrongState);
    // A missing id is reported as NoRecord, distinct from WrongState for a record that exists but
    // has moved on.
    EXPECT_EQ(s.SubmitPatrol(999, QStringLiteral("OK")), Service::Result::NoRecord);
    EXPECT_EQ(state(id), QStringLiteral("3"));
    // Three accepted cases in the loop and the OK above make 4; the refused NG and the refused
    // cancel add nothing.
    EXPECT_EQ(workNum(QStringLiteral("WIPFSTCTL")), 4);
}

// Builds one record for each reason to keep or delete, runs the clean-up twice and compares what
// is left. The first run is told which ids are open in a dialog, the second is not, so the
// difference between the runs shows what that list protects.
TEST_F(PatrolData, CancellingAndClosingRemoveOnlyAbandonedRecordsNeverOneBeingEntered)
{
    Service s(*dm);
    const auto reading = [this](int id, int main) {
        c().exec(QStringLiteral("INSERT INTO Qlt_Check_First_D (ID, Main_id, ACT_VALUE) VALUES (?, ?, 1)"), {id, main});
    };
    const int cancelled = s.NewPatrol(11);
    reading(1, cancelled);
    // Cancelling deletes the record together with its readings, so a repeated cancel finds no
    // record rather than one in a wrong state.
    EXPECT_EQ(s.CancelPatrol(cancelled), Service::Result::Done);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First_D")), 0);
    EXPECT_EQ(s.CancelPatrol(cancelled), Service::Result::NoRecord);

    // This session's: entered and left unsubmitted (readings, or only an operator) stay, to be
    // submitted; one made and left empty goes.
    const int mine = s.NewPatrol(11);
    reading(2, mine);
    const int mineOperator = s.NewPatrol(11);
    c().exec(QStringLiteral("UPDATE Qlt_Check_First SET OPERATOR = '张三' WHERE id = ?"), {mineOperator});
    const int mineEmpty = s.NewPatrol(11);
    const int submitted = s.NewPatrol(11);
    reading(3, submitted);
    ASSERT_EQ(s.SubmitPatrol(submitted, QStringLiteral("NG")), Service::Result::Done);
    // It has no reading and was never submitted; the entered result alone must be enough to keep
    // it.
    const int withResult = s.NewPatrol(11);
    c().exec(QStringLiteral("UPDATE Qlt_Check_First SET CHECK_RESULT = 'OK' WHERE id = ?"), {withResult});
    // Another operator's record of today stays; one of two days ago goes, unless it is still
    // being entered in a dialog, as an empty one of this session is then.
    const int others = s.NewPatrol(12);
    const int old = s.NewPatrol(12);
    const int oldEntering = s.NewPatrol(12);
    reading(5, oldEntering);
    const int mineEntering = s.NewPatrol(11);
    // The session's own records carry CREATED_BY 7, so 8 makes these three someone else's. Just
    // two of them are then dated back, which leaves `others` as a foreign record of today.
    c().exec(QStringLiteral("UPDATE Qlt_Check_First SET CREATED_BY = 8, LAST_LOGIN_ID = 9 WHERE id IN (?, ?, ?)"),
             {others, old, oldEntering});
    c().exec(QStringLiteral("UPDATE Qlt_Check_First SET CREATION_DATE = ? WHERE id IN (?, ?)"),
             {QDateTime(QDate(2024, 5, 18), QTime(9, 0)), old, oldEntering});
    // Production's requests without readings, and a reading without record.
    production::FirstArticle f(*dm);
    int tech = 0, wip = 0;
    ASSERT_EQ(f.NewOperationRequest(11, &tech), production::FirstArticle::Result::Done);
    // This row is old, has no readings and belongs to the session's user, so apart from its
    // CHECK_TYPE it looks abandoned. It guards against a clean-up that forgets to limit itself to
    // patrol checks.
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_First (id, CHECK_TYPE, CUR_STATE, CREATED_BY, LAST_LOGIN_ID, CREATION_DATE) "
                            "VALUES (500, 'WIP', '', 7, 3, ?)"),
             {QDateTime(QDate(2024, 1, 1), QTime())});
    wip = 500;
    reading(4, 777);

    // The result counts deleted checks: the orphan reading 4 is removed in the same run but does
    // not add to the 2.
    EXPECT_EQ(s.CleanUpPatrols({oldEntering, mineEntering}), 2) << "the empty one of this session and the old one";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE id IN (?, ?)"), {mineEmpty, old}), 0);
    QStringList kept;
    db::Query q = c().query(QStringLiteral("SELECT id FROM Qlt_Check_First ORDER BY id"));
    while (q.next())
        kept << q.value(0).toString();
    QStringList expected;
    for (int id : {mine, mineOperator, submitted, withResult, others, oldEntering, mineEntering, tech, wip})
        expected << QString::number(id);
    // The ids are sorted as numbers to match the query's ORDER BY; sorted as text, 10 would come
    // before 9.
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM Qlt_Check_First_D ORDER BY ID")),
              (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")}))
        << "the orphan reading goes; the readings of the checks kept stay";
    // Without a dialog open, the old one entered goes with its reading; the session's kept.
    EXPECT_EQ(s.CleanUpPatrols(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE id IN (?, ?, ?)"), {mine, mineOperator, oldEntering}), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM Qlt_Check_First_D ORDER BY ID")),
              (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
}

// Inspects two requests for the same order, the first failing and the second passing, and compares
// the request, the order's flag and the counter after each.
TEST_F(PatrolData, AWorkOrderFirstArticlePassesTheOrderOrFailsLeavingItsFlag)
{
    Service s(*dm);
    const int ng = request();
    EXPECT_EQ(listed(Service::WorkOrderRequests().first, {}), 1);
    EXPECT_EQ(listed(Service::WorkOrderRequests(QStringLiteral("P1")).first, {QStringLiteral("P1")}), 1);
    EXPECT_EQ(listed(Service::WorkOrderRequests(QStringLiteral("P")).first, {QStringLiteral("P")}), 0) << "whole code only";
    // These are W1 and H1, read from the item itself, whereas a patrol check takes the
    // characteristics of a routing step.
    EXPECT_EQ(s.ItemCharacteristics(ng).size(), 2);

    EXPECT_EQ(s.SubmitWorkOrderCheck(ng, QStringLiteral(""), {}, {}, {}), Service::Result::NoResult);
    // The refused call before this one left the request waiting, so the same record can still be
    // submitted with a result.
    EXPECT_EQ(s.SubmitWorkOrderCheck(ng, QStringLiteral("NG"), QStringLiteral("王检"), QDateTime(QDate(2024, 5, 20), QTime(10, 0)),
                                     QStringLiteral("尺寸超差")),
              Service::Result::Done);
    EXPECT_EQ(rows(QStringLiteral("SELECT CUR_STATE, CHECK_RESULT, CHECK_MAN, COMMENT FROM Qlt_Check_First WHERE id = %1").arg(ng)),
              QStringList{QStringLiteral("4/NG/王检/尺寸超差")});
    EXPECT_EQ(db::TrimmedText(c().scalar(QStringLiteral("SELECT COALESCE(check_state, '') FROM WIP_Main WHERE id = 1"))), QString());
    EXPECT_EQ(workNum(QStringLiteral("WIPFSTCTL")), 1);

    // Passed: the order's flag and its flow, in the same transaction as the request.
    c().exec(QStringLiteral("UPDATE WIP_LINES SET QTY_ACTUAL = 8 WHERE ID = 11"));
    // The failed request does not block the order: a new one can be made and submitted for it.
    const int ok = request();
    EXPECT_EQ(s.SubmitWorkOrderCheck(ok, QStringLiteral("OK"), QStringLiteral("王检"), QDateTime(QDate(2024, 5, 20), QTime(11, 0)), {}),
              Service::Result::Done);
    EXPECT_EQ(state(ok), QStringLiteral("3"));
    EXPECT_EQ(db::TrimmedText(c().scalar(QStringLiteral("SELECT check_state FROM WIP_Main WHERE id = 1"))), QStringLiteral("Y"));
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT QtyComeIn FROM WIP_LINES WHERE ID = 11")).toDouble(), 8);
    EXPECT_EQ(workNum(QStringLiteral("WIPFSTCTL")), 2);
    // Once moved, a second inspector's submission is refused; other kinds are not this form's.
    EXPECT_EQ(s.SubmitWorkOrderCheck(ok, QStringLiteral("NG"), {}, {}, {}), Service::Result::WrongState);
    EXPECT_EQ(state(ok), QStringLiteral("3"));
    const int patrol = s.NewPatrol(11);
    // The kind of check is part of the lookup, so a patrol record that does exist is answered with
    // NoRecord, not WrongState.
    EXPECT_EQ(s.SubmitWorkOrderCheck(patrol, QStringLiteral("OK"), {}, {}, {}), Service::Result::NoRecord);
}

} // namespace
