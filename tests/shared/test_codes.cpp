// Document codes from the numbering rules of tblcode_publish, on both databases, including
// races between clients and the give-back inside a caller's transaction.
#include "ScriptedOperator.h"
#include "DmTest.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shared/TakenDocCode.h"
#include "platform/db/DbError.h"
#include <QDir>
#include <QThread>
#include <functional>
#include <memory>
#include <set>

using namespace tarn;

namespace {

// Its day number is 45356, which codes with a day number carry in place of 20240305.
const QDate March5(2024, 3, 5);
constexpr int RuleKind = 9001; // a rule of the tests' own

// The three ways a form asks for a code; all of them give the same layout with a date.
using Variant = std::function<QString(TdmUpdata&, int)>;
struct NamedVariant { const char* name; Variant next; };
// The two switches of NextDocCodeLong say whether the code has a date and whether that date is
// written as a day number; true and false give year, month and day, as in the other two.
const NamedVariant Variants[] = {
    {"NextDocCode", [](TdmUpdata& dm, int k) { return dm.NextDocCode(k); }},
    {"NextDocCodeDated", [](TdmUpdata& dm, int k) { return dm.NextDocCodeDated(k); }},
    {"NextDocCodeLong", [](TdmUpdata& dm, int k) { return dm.NextDocCodeLong(k, true, false); }},
};

// Codes take their day from this session value and not from the clock, so a test moves a client to
// another day just by calling this again.
void StartSession(TdmUpdata& dm, const QDate& day, const QTime& time = QTime(9, 30))
{
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(day, time)));
}

// Gives each test a rule row of its own. Three counters matter below: the rule row holds that of
// the latest day issued, tblcode_day keeps counters by day for sessions that lag behind, and
// tblcode_undated counts the codes without a date.
class Codes : public test::DmTest {
protected:
    void SetUp() override
    {
        test::DmTest::SetUp();
        if (IsSkipped())
            return;
        StartSession(*dm, March5);
        // rule() only updates, so the row has to exist first. Its last_code_date stays null, which
        // stands for a rule that never issued a code.
        c().exec(QStringLiteral("INSERT INTO tblcode_publish (id, code_prefix, code_len, last_code_num) "
                                "VALUES (?, 'T', 4, 0)"),
                 {RuleKind});
    }
    // The rule of RuleKind; a null date for a rule that never issued a code. Its counter of
    // codes without a date starts again with it.
    void rule(const QString& prefix, int width, int lastNum, const QVariant& lastDate)
    {
        // Rows of tblcode_day are left alone; a test that plays the same days again has to delete
        // them itself.
        c().exec(QStringLiteral("UPDATE tblcode_publish SET code_prefix = ?, code_len = ?, last_code_num = ?, "
                                "last_code_date = ? WHERE id = ?"),
                 {prefix, width, lastNum, lastDate, RuleKind});
        c().exec(QStringLiteral("DELETE FROM tblcode_undated WHERE kind = ?"), {RuleKind});
    }
    // Another client: a session of its own on a connection of its own.
    std::unique_ptr<TdmUpdata> otherSession(test::ScriptedOperator& otherOp, const QDate& day)
    {
        // The caller owns otherOp and must keep it alive as long as the module returned, which
        // reports to it.
        auto other = std::make_unique<TdmUpdata>(otherOp, QDir::tempPath());
        other->AttachConnection(db->connect());
        StartSession(*other, day);
        return other;
    }
    // This is the counter of the latest day issued. After a code for an earlier day it does not
    // show that day's number.
    int lastNum(int kind = RuleKind)
    {
        return c().scalar(QStringLiteral("SELECT last_code_num FROM tblcode_publish WHERE id = ?"), {kind}).toInt();
    }
    QDateTime lastDate(int kind = RuleKind)
    {
        return db::ToDateTime(
            c().scalar(QStringLiteral("SELECT last_code_date FROM tblcode_publish WHERE id = ?"), {kind}));
    }
};

TEST_F(Codes, EveryKindTheSystemNumbersHasARule)
{
    const int kinds[] = {21, 2010, 3010, 5011, 5012, 5013, 5014, 59, 6012,             // sales
                         200, 201, 202, 1, 2, 3, 6,                                    // planning
                         101, 102, 4010, 4020, 53, 57, 58, 63, 72, 73,                 // purchasing
                         6016, 6017, 6011, 6015, 5101, 5310, 6013, 55, 74, 56,         // production
                         51, 52, 60, 61, 62, 6014, 7311, 7101, 5301, 5302,             // inventory
                         1501, 1502, 1503, 1504, 6501,                                 // quality
                         81, 8021, 8022, 8026, 8027};                                  // finance
    // Counters run by kind, so two kinds with one prefix would issue the same code on the same
    // day. The set ends up smaller than the list of kinds if that can happen.
    std::set<QString> prefixes;
    for (int kind : kinds) {
        QString prefix;
        int width = 0;
        ASSERT_EQ(dm->GetCodeRule(kind, prefix, width), 0) << kind;
        EXPECT_FALSE(prefix.isEmpty()) << kind;
        EXPECT_EQ(width, 4) << kind;
        prefixes.insert(prefix);
    }
    EXPECT_EQ(prefixes.size(), std::size(kinds)) << "two kinds share a prefix";
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(Codes, LayoutAndDailyCounterInEveryVariant)
{
    const QDateTime yesterday(March5.addDays(-1), QTime(0, 0));
    const QDateTime today(March5, QTime(0, 0));
    struct Case {
        const char* name; QString prefix; int width; int lastNum; QVariant lastDate; bool twoDigitYear;
        QString expected;
    };
    // The number is the last one plus 1, padded to the width: 57 gives 0058 at width 4. A number
    // longer than the width is kept whole, so 999 at width 3 gives 1000, and widths 0 and 12 leave
    // it unpadded, as 12 and 1.
    const Case cases[] = {
        {"first code of a day restarts at 1", QStringLiteral("PO"), 4, 57, yesterday, false, QStringLiteral("PO202403050001")},
        {"same day goes on", QStringLiteral("PO"), 4, 57, today, false, QStringLiteral("PO202403050058")},
        {"stored with a time of day is still that day", QStringLiteral("PO"), 4, 7,
         QDateTime(March5, QTime(17, 45)), false, QStringLiteral("PO202403050008")},
        {"blanks around the prefix, never used", QStringLiteral(" PO "), 4, 0, QVariant(), false, QStringLiteral("PO202403050001")},
        {"two-digit year", QStringLiteral(" PO "), 4, 0, QVariant(), true, QStringLiteral("PO2403050001")},
        {"counter longer than the width", QStringLiteral("SO"), 3, 999, today, false, QStringLiteral("SO202403051000")},
        {"width 2", QStringLiteral("SO"), 2, 0, today, false, QStringLiteral("SO2024030501")},
        {"width 7", QStringLiteral("SO"), 7, 0, today, false, QStringLiteral("SO202403050000001")},
        {"width 8", QStringLiteral("SO"), 8, 41, today, false, QStringLiteral("SO2024030500000042")},
        {"width 9", QStringLiteral("SO"), 9, 0, today, true, QStringLiteral("SO240305000000001")},
        {"width outside the settings: unpadded", QStringLiteral("SO"), 0, 11, today, false, QStringLiteral("SO2024030512")},
        {"width 12: unpadded", QStringLiteral("SO"), 12, 0, today, false, QStringLiteral("SO202403051")},
    };
    for (const NamedVariant& v : Variants) {
        for (const Case& k : cases) {
            // Each call moves the counter and its date, so the rule is set anew before every
            // variant and case.
            rule(k.prefix, k.width, k.lastNum, k.lastDate);
            dm->GlobalParams().SetSys710001(k.twoDigitYear);
            EXPECT_EQ(v.next(*dm, RuleKind), k.expected) << v.name << ": " << k.name;
            // The stored date is the session day at midnight, even where the row held 17:45 before
            // or the session runs at 09:30.
            EXPECT_EQ(lastDate(), today) << v.name << ": " << k.name;
        }
    }
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(Codes, SessionsOnEarlierDaysNeverRepeatACode)
{
    // Sessions whose dates go back and forth (a client lagging behind midnight, a date moved
    // back): each day's counter goes on from that day's highest, and the latest day's row
    // stays where it was.
    rule(QStringLiteral("PZ"), 4, 0, QVariant());
    const QDate d = March5, next = March5.addDays(1), before = March5.addDays(-1);
    struct Step { QDate day; QString expected; };
    // The first step on the 6th moves the rule row to that day. The next code for the 5th must
    // still be 0003, so the 2 codes issued before it have to be remembered outside the rule row.
    const Step steps[] = {
        {d, QStringLiteral("PZ202403050001")},      {d, QStringLiteral("PZ202403050002")},
        {next, QStringLiteral("PZ202403060001")},   {d, QStringLiteral("PZ202403050003")},
        {next, QStringLiteral("PZ202403060002")},   {d, QStringLiteral("PZ202403050004")},
        {before, QStringLiteral("PZ202403040001")}, {before, QStringLiteral("PZ202403040002")},
        {next, QStringLiteral("PZ202403060003")},
    };
    std::set<QString> seen;
    for (const NamedVariant& v : Variants) {
        rule(QStringLiteral("PZ"), 4, 0, QVariant());
        // Without this the day counters left by the variant before would carry on, and the first
        // code would not be 0001.
        c().exec(QStringLiteral("DELETE FROM tblcode_day WHERE kind = ?"), {RuleKind});
        for (const Step& s : steps) {
            StartSession(*dm, s.day);
            const QString code = v.next(*dm, RuleKind);
            EXPECT_EQ(code, s.expected) << v.name;
            // Every variant starts over and rightly gives the same codes as the one before, so the
            // variant's name is part of the key and only repeats within one variant count.
            EXPECT_TRUE(seen.insert(QLatin1String(v.name) + code).second) << v.name << ": " << code.toStdString();
        }
        // Three codes were issued for the 6th, the latest day. The four for the 5th and the two
        // for the 4th must not show in the rule row.
        EXPECT_EQ(lastNum(), 3) << v.name;
        EXPECT_EQ(lastDate(), QDateTime(next, QTime(0, 0))) << v.name;
    }
    EXPECT_TRUE(op.shown().empty());
}

// A code without a date names no day: its counter goes on over the days, whichever session
// asks, and does not meet its own numbers again when dated codes of the kind restart a day.
TEST_F(Codes, CodesWithoutADateNeverRestart)
{
    rule(QStringLiteral("PD"), 4, 0, QVariant());
    test::ScriptedOperator otherOp;
    // This session is a day ahead, so the undated codes below are asked for in turn from the 5th
    // and the 6th.
    auto other = otherSession(otherOp, March5.addDays(1));
    const auto undated = [](TdmUpdata& session) { return session.NextDocCodeLong(RuleKind, false, false); };
    EXPECT_EQ(undated(*dm), QStringLiteral("PD0001"));
    EXPECT_EQ(undated(*other), QStringLiteral("PD0002")) << "the next day";
    EXPECT_EQ(undated(*dm), QStringLiteral("PD0003")) << "a session lagging a day behind";
    StartSession(*dm, March5.addDays(2));
    // Three undated codes came before, yet the dated one is 0001: undated codes do not use up
    // numbers of the day.
    EXPECT_EQ(dm->NextDocCode(RuleKind), QStringLiteral("PD202403070001")) << "a dated code restarts its day";
    EXPECT_EQ(undated(*dm), QStringLiteral("PD0004"));
    EXPECT_EQ(undated(*other), QStringLiteral("PD0005"));

    // Undated codes used to take the daily counter: the first one after that goes on past the
    // highest counter the kind is known to have issued, on any day.
    rule(QStringLiteral("PD"), 4, 57, QDateTime(March5, QTime(0, 0)));
    // rule() has just cleared the undated counter, so the next undated code has to find its start.
    // The 60 of 2 March is higher than the 57 in the rule row, hence 61.
    c().exec(QStringLiteral("INSERT INTO tblcode_day (kind, code_day, last_num) VALUES (?, ?, 60)"),
             {RuleKind, QDateTime(March5.addDays(-3), QTime(0, 0))});
    EXPECT_EQ(undated(*other), QStringLiteral("PD0061"));
    EXPECT_EQ(undated(*dm), QStringLiteral("PD0062"));
    EXPECT_EQ(lastNum(), 57) << "the daily counter is not the undated one";
    // Drops earlier messages, so that the comparison below sees only the one for the kind without
    // a rule.
    op.clear();
    EXPECT_EQ(dm->NextDocCodeLong(4242, false, false), QStringLiteral("error"));
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012"))});
}

// A database made before the counters of each day were kept: the upgrade records each rule
// row's last day, so that a session lagging behind a later one goes on after that day's codes.
TEST_F(Codes, AnUpgradeKeepsTheLastDayOfEveryRule)
{
    db::SchemaStep step;
    for (const db::SchemaStep& s : db::SchemaInstaller::availableSteps())
        if (s.resource.endsWith(QLatin1String("012_code_counters.sql")))
            step = s;
    // Stops the test before it touches the schema if the search above did not find the step.
    ASSERT_EQ(step.number, 12);
    // Has to come before the table is dropped, because rule() deletes from tblcode_undated.
    rule(QStringLiteral("UP"), 4, 7, QDateTime(March5, QTime(0, 0)));
    // Dropping this table, emptying tblcode_day and removing the version row put the database back
    // to before the step. upgrade() then has just that one step to run, which is why it must
    // return 1.
    c().exec(QStringLiteral("DROP TABLE tblcode_undated"));
    c().exec(QStringLiteral("DELETE FROM tblcode_day"));
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module = ? AND step = ?"), {step.module, step.number});
    ASSERT_EQ(db::SchemaInstaller(c()).upgrade(), 1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT last_num FROM tblcode_day WHERE kind = ? AND code_day = ?"),
                         {RuleKind, QDateTime(March5, QTime(0, 0))})
                  .toInt(),
              7);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM tblcode_day WHERE kind <> ?"), {RuleKind}).toInt(), 0)
        << "rules that never issued a code have no day";

    // The next day on another client first, then the lagging session of March 5.
    test::ScriptedOperator otherOp;
    // This session's code moves the rule row on to 6 March. From then on the 7 codes of the 5th
    // are known only from the row the upgrade wrote.
    auto other = otherSession(otherOp, March5.addDays(1));
    EXPECT_EQ(other->NextDocCode(RuleKind), QStringLiteral("UP202403060001"));
    for (const NamedVariant& v : Variants)
        EXPECT_NE(v.next(*dm, RuleKind), QStringLiteral("UP202403050001")) << v.name;
    // The three variants above took 8, 9 and 10 for 5 March, so this is 11. The first undated code
    // then starts past 11, the highest number of any day.
    EXPECT_EQ(dm->NextDocCode(RuleKind), QStringLiteral("UP202403050011"));
    EXPECT_EQ(dm->NextDocCodeLong(RuleKind, false, false), QStringLiteral("UP0012"))
        << "the undated counter starts past every day's";
}

// A database made while product dossier codes without a date took the daily counter: day D
// issued PD0001-PD0005, D+1 PD0001-PD0002 (and a dated code while the date was switched on).
// The upgrade starts the undated counter past every one of them, not past D+1's counter.
TEST_F(Codes, AnUpgradeStartsTheUndatedDossierCounterPastTheCodesStored)
{
    constexpr int DossierKind = 6501;
    db::SchemaStep step;
    for (const db::SchemaStep& s : db::SchemaInstaller::availableSteps())
        if (s.resource.endsWith(QLatin1String("024_dossier_codes_undated.sql")))
            step = s;
    ASSERT_EQ(step.number, 24);
    // Rebuilds the state before the step, with the given dossier codes stored and the rule row at
    // 2 for 6 March, then runs the step alone. A failed ASSERT in here leaves only the lambda, not
    // the test.
    const auto upgradeWith = [&](const QStringList& codes) {
        c().exec(QStringLiteral("DELETE FROM PdtDocumentMain"));
        c().exec(QStringLiteral("DELETE FROM tblcode_undated"));
        c().exec(QStringLiteral("DELETE FROM tblcode_day"));
        c().exec(QStringLiteral("UPDATE tblcode_publish SET code_prefix = 'PD', code_len = 4, last_code_num = 2, "
                                "last_code_date = ? WHERE id = ?"),
                 {QDateTime(March5.addDays(1), QTime(0, 0)), DossierKind});
        // What the step before left of the old counters: the rule row's last day.
        c().exec(QStringLiteral("INSERT INTO tblcode_day (kind, code_day, last_num) VALUES (?, ?, 2)"),
                 {DossierKind, QDateTime(March5.addDays(1), QTime(0, 0))});
        int id = 0;
        for (const QString& code : codes)
            c().exec(QStringLiteral("INSERT INTO PdtDocumentMain (id, PdtSN) VALUES (?, ?)"), {++id, code});
        c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module = ? AND step = ?"), {step.module, step.number});
        ASSERT_EQ(db::SchemaInstaller(c()).upgrade(), 1);
    };
    struct Case { const char* name; QStringList stored; QString next; };
    // Only the exact prefix followed by a plain counter counts. In the first case 0005 is the
    // highest, and the two dated codes are not read as huge counters. PD007 counts as 7 although
    // the width is now 4. With nothing usable stored, the daily counter 2 is the base and 3 comes
    // next.
    const Case cases[] = {
        {"two days of the daily restart and a dated code",
         {"PD0001", "PD0002", "PD0003", "PD0004", "PD0005", "PD0001 ", "PD0002", "PD202403050001", "PD453560001"},
         QStringLiteral("PD0006")},
        {"a width since widened", {"PD007", "PD0003"}, QStringLiteral("PD0008")},
        {"codes of other prefixes, and none stored", {"QX0009", "pd0009", "PDX0009"}, QStringLiteral("PD0003")},
        {"a new database: no dossier", {}, QStringLiteral("PD0003")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        upgradeWith(k.stored);
        EXPECT_EQ(dm->NextDocCodeLong(DossierKind, false, false), k.next);
    }
    // A counter already past the codes stored (the new version issued some) stays.
    upgradeWith({"PD0005"});
    // Makes the step run a second time over a counter that has moved on to 40. It must not be
    // pulled back to the stored 5, so the next code is 41.
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module = ? AND step = ?"), {step.module, step.number});
    c().exec(QStringLiteral("UPDATE tblcode_undated SET last_num = 40 WHERE kind = ?"), {DossierKind});
    ASSERT_EQ(db::SchemaInstaller(c()).upgrade(), 1);
    EXPECT_EQ(dm->NextDocCodeLong(DossierKind, false, false), QStringLiteral("PD0041"));
}

// Batch codes taken from the rule (the scheduling run's proposals) and single codes of the
// same kind, from two clients on two days: none repeats another.
TEST_F(Codes, BatchAndSingleCodesOfTwoSessionsOnTwoDaysNeverMeet)
{
    rule(QStringLiteral("WO"), 4, 0, QVariant());
    test::ScriptedOperator otherOp;
    auto other = otherSession(otherOp, March5.addDays(1));
    std::set<QString> seen;
    QStringList order;
    // Notes each code in the order of issue and fails on one already seen, whichever session or
    // method it came from.
    const auto keep = [&](const QString& code) {
        EXPECT_TRUE(seen.insert(code).second) << code.toStdString() << " issued twice";
        order << code;
    };
    // TakeDocCodes reserves count numbers in one call and hands back the first; the codes are then
    // written without asking the database again.
    const auto batch = [&](TdmUpdata& session, int count) {
        const QDate day = session.SessionNow().date();
        QString prefix;
        int width = 0, first = 0;
        ASSERT_EQ(session.TakeDocCodes(session.Data_01(), RuleKind, day, count, prefix, width, first), 0);
        // FormatDocCode adds 1 to the counter before it writes the code, so the run starts one
        // below the first number reserved.
        int counter = first - 1;
        for (int i = 0; i < count; ++i) {
            QString code;
            session.FormatDocCode(prefix, width, code, day, counter);
            keep(code);
        }
    };
    // A round takes 1 + 3 + 1 + 1 = 6 codes for the 5th and 1 + 2 + 1 = 4 for the 6th. Two rounds
    // make 20 codes, and the 6th, as the latest day, leaves 8 in the rule row.
    for (int round = 0; round < 2; ++round) {
        keep(dm->NextDocCode(RuleKind));
        batch(*dm, 3);
        keep(other->NextDocCode(RuleKind));
        batch(*other, 2);
        keep(dm->NextDocCodeDated(RuleKind));
        batch(*dm, 1);
        keep(other->NextDocCodeLong(RuleKind, true, false));
    }
    EXPECT_EQ(order.mid(0, 7),
              (QStringList{QStringLiteral("WO202403050001"), QStringLiteral("WO202403050002"),
                           QStringLiteral("WO202403050003"), QStringLiteral("WO202403050004"),
                           QStringLiteral("WO202403060001"), QStringLiteral("WO202403060002"),
                           QStringLiteral("WO202403060003")}));
    EXPECT_EQ(order.size(), 20);
    EXPECT_EQ(lastNum(), 8) << "the latest day's counter";

    // For a kind without a rule TakeDocCodes returns -1, leaves the prefix alone and shows no
    // message, unlike GetCodeRule, so the caller has to check the result and speak for itself.
    QString prefix = QStringLiteral("unchanged");
    int width = -7, first = -7;
    EXPECT_EQ(dm->TakeDocCodes(c(), 4242, March5, 2, prefix, width, first), -1);
    EXPECT_EQ(prefix, QStringLiteral("unchanged"));
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(Codes, LongVariantWithoutDateOrWithTheDayNumber)
{
    struct Case { const char* name; int width; bool withDate; bool dayNumber; QString expected; };
    // The third code is T, the day number 45356 and 0001. In the second case the day-number switch
    // is on but has no effect, because the code carries no date.
    const Case cases[] = {
        {"no date", 4, false, false, QStringLiteral("T0001")},
        {"no date, width 9", 9, false, true, QStringLiteral("T000000001")},
        {"day number", 4, true, true, QStringLiteral("T453560001")},
        {"year, month and day", 6, true, false, QStringLiteral("T20240305000001")},
    };
    for (const Case& k : cases) {
        // Also clears the undated counter; otherwise the second case without a date would go on
        // from the first and give 2.
        rule(QStringLiteral("T"), k.width, 0, QVariant());
        EXPECT_EQ(dm->NextDocCodeLong(RuleKind, k.withDate, k.dayNumber), k.expected) << k.name;
    }
    // The counter runs on within the day whatever the layout.
    EXPECT_EQ(dm->NextDocCodeLong(RuleKind, false, false), QStringLiteral("T000002"));
}

TEST_F(Codes, KindWithoutARuleShowsTheMessageAndGivesError)
{
    const QString noRule = dm->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012"));
    ASSERT_FALSE(noRule.isEmpty());
    for (const NamedVariant& v : Variants) {
        op.clear();
        // The failure comes back as the text "error" in place of a code, so a caller has to
        // compare before storing it.
        EXPECT_EQ(v.next(*dm, 4242), QStringLiteral("error")) << v.name;
        EXPECT_EQ(op.texts(), QStringList{noRule}) << v.name;
    }
    op.clear();
    // A prefix that must survive the failed call: GetCodeRule reports by its result of -1 and by
    // the message, and does not blank this output.
    QString prefix = QStringLiteral("unchanged");
    int width = -7;
    EXPECT_EQ(dm->GetCodeRule(4242, prefix, width), -1);
    EXPECT_EQ(prefix, QStringLiteral("unchanged"));
    EXPECT_EQ(op.texts(), QStringList{noRule});
}

TEST_F(Codes, BatchCodesUseTheRuleWithTheCallersCounter)
{
    // The blanks around the prefix are stored on purpose. GetCodeRule gives it back trimmed, and
    // FormatDocCode below trims the one it is handed.
    rule(QStringLiteral(" MP "), 4, 33, QDateTime(March5, QTime(0, 0)));
    QString prefix;
    int width = 0;
    ASSERT_EQ(dm->GetCodeRule(RuleKind, prefix, width), 0);
    EXPECT_EQ(prefix, QStringLiteral("MP"));
    EXPECT_EQ(width, 4);

    struct Case { const char* name; int width; bool twoDigitYear; int counter; QDate date; QString expected; };
    const Case cases[] = {
        {"first of a run", 4, false, 0, March5, QStringLiteral("MP202403050001")},
        {"date from the caller", 4, false, 1, QDate(2023, 12, 31), QStringLiteral("MP202312310002")},
        {"two-digit year", 4, true, 2, March5, QStringLiteral("MP2403050003")},
        {"width 9", 9, false, 0, March5, QStringLiteral("MP20240305000000001")},
        {"longer than the width", 3, false, 999, March5, QStringLiteral("MP202403051000")},
    };
    for (const Case& k : cases) {
        dm->GlobalParams().SetSys710001(k.twoDigitYear);
        // FormatDocCode raises the counter it is given, so a copy is passed and then checked to be
        // exactly one higher. A run of codes is made by passing the same variable again.
        int counter = k.counter;
        QString code;
        dm->FormatDocCode(QStringLiteral(" MP "), k.width, code, k.date, counter);
        EXPECT_EQ(code, k.expected) << k.name;
        EXPECT_EQ(counter, k.counter + 1) << k.name;
    }
    // FormatDocCode works on its arguments alone. Numbers that must not meet those of other
    // clients have to be reserved with TakeDocCodes first.
    EXPECT_EQ(lastNum(), 33) << "batch codes leave the rule row alone";
}

// Covers returning an unused code. The counter goes back only if the code is the last one issued
// and the document's key is still the last taken for its table; the outcome is reported as text
// through a reference.
class GiveBack : public Codes {
protected:
    void SetUp() override
    {
        Codes::SetUp();
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("CREATE TABLE gbdoc (ID INTEGER PRIMARY KEY, code VARCHAR(30))"));
        rule(QStringLiteral("GB"), 4, 0, QVariant());
    }
    // A new document as a form starts it: a key, then a code.
    std::pair<int, QString> newDocument()
    {
        // Reserves a key without inserting a row. The give-back later checks this key against
        // those taken since, so a document that is never stored can still be told from a newer
        // one.
        const int key = dm->GetNextID(QStringLiteral("gbdoc"), QStringLiteral("ID"));
        return {key, dm->NextDocCode(RuleKind)};
    }
    QString giveBack(int key, const QString& code, int kind = RuleKind)
    {
        // A marker that is none of the results, so that a call which returns without writing one
        // can be recognised.
        QString result = QStringLiteral("unset");
        dm->GiveBackDocCode(kind, key, result, QStringLiteral("ID"), QStringLiteral("gbdoc"), code);
        return result;
    }
};

TEST_F(GiveBack, LastCodeGoesBackOnlyWhileTheDocumentKeyIsTheLast)
{
    newDocument();
    auto [key, code] = newDocument();
    ASSERT_EQ(code, QStringLiteral("GB202403050002"));
    // Key and code are both the latest, so the counter goes from 2 back to 1 and the next call
    // issues the same code again.
    EXPECT_EQ(giveBack(key, code), QStringLiteral("0"));
    EXPECT_EQ(lastNum(), 1);
    EXPECT_EQ(dm->NextDocCode(RuleKind), code) << "the given-back code is issued again";

    // Another document of the table has taken a key since: "0", the counter stays.
    auto [key3, code3] = newDocument();
    // Takes a later key for the same table, as a second document would, without taking a code.
    dm->GetNextID(QStringLiteral("gbdoc"), QStringLiteral("ID"));
    // The result is "0" here too, although nothing was given back. "0" therefore does not tell
    // whether the counter moved; only lastNum() shows it.
    EXPECT_EQ(giveBack(key3, code3), QStringLiteral("0"));
    EXPECT_EQ(lastNum(), 3);

    // Not the last code issued.
    EXPECT_EQ(giveBack(key, code), QStringLiteral("-1"));
    EXPECT_EQ(lastNum(), 3);

    // No rule for the kind.
    EXPECT_EQ(giveBack(key3, code3, 4242), QStringLiteral("error"));
    // Exactly one message in the whole test so far: the refusals with "0" and "-1" above were
    // silent.
    EXPECT_EQ(op.texts(), QStringList{dm->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012"))});

    // No session date: nothing at all.
    dm->GlobalParams().SetToday(0);
    // Without a session date there is no day to compare the code with, so the call ends before it
    // writes a result or touches the counter.
    EXPECT_EQ(giveBack(key3, code3), QStringLiteral("unset"));
    EXPECT_EQ(lastNum(), 3);
}

TEST_F(GiveBack, OnlyTheLatestDaysLastCodeGoesBack)
{
    newDocument();
    // Moving on to the 6th and back again makes the next code for the 5th the newest in time, but
    // not the one the rule row stands for.
    StartSession(*dm, March5.addDays(1));
    ASSERT_EQ(newDocument().second, QStringLiteral("GB202403060001"));
    StartSession(*dm, March5);
    auto [lateKey, lateCode] = newDocument();
    ASSERT_EQ(lateCode, QStringLiteral("GB202403050002"));
    EXPECT_EQ(giveBack(lateKey, lateCode), QStringLiteral("-1")) << "an earlier day's code is not the last issued";
    // The refused give-back changed nothing, so the 5th goes on at 3 and 0002 is not issued twice.
    EXPECT_EQ(dm->NextDocCode(RuleKind), QStringLiteral("GB202403050003"));

    StartSession(*dm, March5.addDays(1));
    const int last = dm->GetNextID(QStringLiteral("gbdoc"), QStringLiteral("ID"));
    const QString again = dm->NextDocCode(RuleKind);
    ASSERT_EQ(again, QStringLiteral("GB202403060002"));
    EXPECT_EQ(giveBack(last, again), QStringLiteral("0"));
    // The counter of the day has to go back as a whole: if 2 were still remembered for the 6th
    // anywhere, this would be 0003 already.
    EXPECT_EQ(dm->NextDocCode(RuleKind), again) << "the given-back code is issued again on its day";
    EXPECT_EQ(dm->NextDocCode(RuleKind), QStringLiteral("GB202403060003"));
}

TEST_F(GiveBack, TwoDigitYearCodesCanBeGivenBack)
{
    // The code handed in is compared using the year setting in force at the give-back, so a code
    // must be returned under the setting it was issued with.
    dm->GlobalParams().SetSys710001(true);
    auto [key, code] = newDocument();
    ASSERT_EQ(code, QStringLiteral("GB2403050001"));
    EXPECT_EQ(giveBack(key, code), QStringLiteral("0"));
    EXPECT_EQ(lastNum(), 0);
    // A four-digit-year code is not what was issued.
    dm->GlobalParams().SetSys710001(false);
    auto [key2, code2] = newDocument();
    // The code was issued as GB202403050001, but with the setting switched it is looked for with a
    // two-digit year. The two differ, so the result is "-1".
    dm->GlobalParams().SetSys710001(true);
    EXPECT_EQ(giveBack(key2, code2), QStringLiteral("-1"));
}

TEST_F(GiveBack, CallersTransactionStaysOpenAndItsOwn)
{
    // Reads through conn, a different connection from c(), so it cannot see what the caller's
    // transaction has not yet committed.
    auto readOthers = [&] {
        // What another client sees: only committed rows.
        return conn->scalar(QStringLiteral("SELECT COUNT(*) FROM gbdoc")).toInt();
    };
    {
        db::Transaction callerTx(c());
        c().exec(QStringLiteral("INSERT INTO gbdoc (ID, code) VALUES (100, 'mine')"));
        auto [key, code] = newDocument();
        // The give-back runs inside callerTx. It must undo the number and end only its own level,
        // since a commit at the outer level would publish the caller's row 100 and leave nothing
        // to roll back.
        EXPECT_EQ(giveBack(key, code), QStringLiteral("0"));
        EXPECT_EQ(c().transactionDepth(), 1) << "the caller's transaction is still open";
        EXPECT_EQ(lastNum(), 0);
        EXPECT_EQ(readOthers(), 0) << "nothing of the caller was committed";
        callerTx.rollback();
    }
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM gbdoc")).toInt(), 0);

    // A failed key check rolls back the give-back alone; the caller's insert stays.
    {
        db::Transaction callerTx(c());
        c().exec(QStringLiteral("INSERT INTO gbdoc (ID, code) VALUES (101, 'mine')"));
        auto [key, code] = newDocument();
        // A later key makes the key check fail on purpose, so that the give-back has to undo its
        // own work inside the open transaction.
        dm->GetNextID(QStringLiteral("gbdoc"), QStringLiteral("ID"));
        const int before = lastNum();
        EXPECT_EQ(giveBack(key, code), QStringLiteral("0"));
        EXPECT_EQ(lastNum(), before);
        EXPECT_EQ(c().transactionDepth(), 1);
        // Row 101 was written before the give-back failed. Finding it here shows that the rollback
        // stopped short of the caller's work.
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT code FROM gbdoc WHERE ID = 101")).toString(), QStringLiteral("mine"));
        callerTx.commit();
    }
    // Now the other connection sees one row: 101, just committed. Row 100 went with the first
    // rollback.
    EXPECT_EQ(readOthers(), 1);
}

// A code taken for a document that is then refused goes back, whatever ends the build; one whose
// document was stored, or after which another client took a code, stays used. Without a rule
// nothing is taken and the data module's word is said once.
TEST_F(GiveBack, ATakenCodeGoesBackUnlessItsDocumentWasStored)
{
    // between acts while the code is held. The first three cases end without the document being
    // stored and must leave 0. Stored() keeps the 1, a later code of another client leaves 2, and
    // a key taken by another document leaves 1.
    struct Case {
        const char* name;
        std::function<void(TakenDocCode&)> between; // what happens after the take
        int lastNumAfter;                           // 0: given back
    };
    test::ScriptedOperator otherOp;
    // A second client on the same day, so that its code and its key compete with those of the
    // document being built.
    auto other = otherSession(otherOp, March5);
    // OwnKey() tells the holder which key the document itself reserved after the code was taken.
    // The last case takes a key without saying so; it counts as another document's and blocks the
    // give-back.
    const Case cases[] = {
        {"refused with no key of its own", [](TakenDocCode&) {}, 0},
        {"refused after reserving its key",
         [&](TakenDocCode& t) { t.OwnKey(dm->GetNextID(QStringLiteral("gbdoc"), QStringLiteral("ID"))); }, 0},
        {"refused by a throw",
         [](TakenDocCode&) { throw db::DbError(QStringLiteral("refused")); }, 0},
        {"stored", [](TakenDocCode& t) { t.Stored(); }, 1},
        {"another client took a later code", [&](TakenDocCode&) { other->NextDocCode(RuleKind); }, 2},
        {"another document took a key", [&](TakenDocCode&) { other->GetNextID(QStringLiteral("gbdoc"), QStringLiteral("ID")); }, 1},
    };
    for (const Case& k : cases) {
        rule(QStringLiteral("GB"), 4, 0, QVariant());
        // The holder lives inside this block, so by the time lastNum() is read it has been
        // destroyed, whether the block ended normally or by the throw.
        try {
            TakenDocCode taken(*dm, RuleKind, QStringLiteral("gbdoc"));
            ASSERT_TRUE(taken.ok()) << k.name;
            EXPECT_EQ(taken.code(), QStringLiteral("GB202403050001")) << k.name;
            k.between(taken);
        } catch (const db::DbError&) {
        }
        EXPECT_EQ(lastNum(), k.lastNumAfter) << k.name;
    }
    EXPECT_TRUE(op.texts().isEmpty()) << op.texts().join(u'|').toStdString();

    // No rule: nothing taken, said once; inside a posting it fails the posting with the word.
    const QString word = dm->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012"));
    {
        // The inner scope destroys the holder before the messages are read, so a second message on
        // its way out would be noticed as well.
        TakenDocCode none(*dm, 4242, QStringLiteral("gbdoc"));
        EXPECT_FALSE(none.ok());
    }
    EXPECT_EQ(op.texts(), QStringList{word});
    try {
        // Inside a posting a missing rule has to stop the work, so this throws a DbError carrying
        // the message text. The line after it is reached only if no exception came.
        DocCodeInPosting(*dm, 4242);
        ADD_FAILURE() << "no rule, no code";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), word);
    }
}

TEST_F(Codes, ConcurrentClientsNeverShareACode)
{
    constexpr int Threads = 8, PerThread = 25;
    // Starts from a counter of the day before, so the rule has to pass from one day to the next;
    // the reset inside the loop then replaces these values for each variant.
    rule(QStringLiteral("CC"), 4, 90, QDateTime(March5.addDays(-1), QTime(0, 0)));
    for (const NamedVariant& v : Variants) {
        // From 0 the counter must end at exactly 8 x 25 = 200 for each variant.
        c().exec(QStringLiteral("UPDATE tblcode_publish SET last_code_num = 0, last_code_date = NULL WHERE id = ?"),
                 {RuleKind});
        // Sized before the threads start and not resized after; each thread writes only to its own
        // element, so no lock is needed.
        std::vector<QStringList> got(Threads);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < Threads; ++t) {
            // t is captured by value because the loop changes it while the threads run. The rest
            // is shared by reference and stays valid, since the threads are waited for inside the
            // same scope.
            threads.emplace_back(QThread::create([&, t] {
                test::ScriptedOperator threadOp;
                // Each thread builds its own operator, data module and connection, so the threads
                // meet only in the database, as separate clients do.
                TdmUpdata threadDm(threadOp, QDir::tempPath());
                threadDm.AttachConnection(db->connect());
                // The sessions differ by minutes, 08:00 to 08:07, but share the day, so they all
                // compete for the same counter.
                StartSession(threadDm, March5, QTime(8, t));
                for (int i = 0; i < PerThread; ++i) {
                    // An exception leaving the thread function would end the whole program. Kept
                    // as text, a failed call shows up below as a code with the wrong beginning.
                    try {
                        got[t] << v.next(threadDm, RuleKind);
                    } catch (const db::DbError& e) {
                        got[t] << QStringLiteral("failed: ") + e.message();
                    }
                }
            }));
            threads.back()->start();
        }
        // The lists may be read only after every thread has finished, and a QThread must not be
        // destroyed while it still runs.
        for (auto& th : threads)
            th->wait();
        std::set<QString> seen;
        for (const QStringList& list : got)
            for (const QString& code : list) {
                EXPECT_TRUE(code.startsWith(QStringLiteral("CC20240305"))) << v.name << ": " << code.toStdString();
                EXPECT_TRUE(seen.insert(code).second) << v.name << ": " << code.toStdString() << " issued twice";
            }
        EXPECT_EQ(seen.size(), size_t(Threads * PerThread)) << v.name;
        // With 200 different codes and a counter of 200, no number was issued twice and none was
        // skipped.
        EXPECT_EQ(lastNum(), Threads * PerThread) << v.name;
    }
}

} // namespace
