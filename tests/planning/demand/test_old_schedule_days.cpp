// Days an older version stored as typed text, on both databases: before typed days were read as
// dates, SQLite kept what the operator typed into a date cell ("2026/12/20"). The upgrade's
// typed-dates steps give every such day of every editable date column the stored form (SQLite;
// PostgreSQL typed the columns and records the steps without running them); the master
// schedule and the MRP then plan an older line on its day, and a text that names no day is
// said, never moved to a day of the program's own or lost.
#include "MpsFixture.h"
#include "planning/demand/MpsExtraction.h"
#include "planning/demand/TMpsPlanData.h"
#include "planning/mrp/MrpRun.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Dialect.h"
#include "platform/db/Schema.h"

using namespace tarn;
using State = planning::MpsExtractionResult::State;

namespace {

class OldScheduleDays : public test::MpsTest {
protected:
    static bool lite() { return test::CurrentKind() == db::Kind::SQLite; }
    // The database as the version before the typed-dates steps left it, upgraded: how many
    // steps ran (those of the five groups mended before stay applied).
    int upgradeFromBefore(const QStringList& names)
    {
        int found = 0;
        for (const db::SchemaStep& s : db::SchemaInstaller::availableSteps())
            for (const QString& name : names)
                if (s.resource.endsWith(name + QStringLiteral(".dates.sql"))) {
                    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module = ? AND step = ?"), {s.module, s.number});
                    ++found;
                }
        EXPECT_EQ(found, names.size());
        return db::SchemaInstaller(c()).upgrade();
    }
    // An older day as it was stored: SQLite kept the text, PostgreSQL only ever a moment.
    static QVariant older(const QString& typed)
    {
        if (lite())
            return typed;
        const QDateTime at = db::ReadTypedDateTime(typed);
        return at.isValid() ? QVariant(at) : QVariant();
    }
    planning::MpsExtractionResult extract()
    {
        planning::MpsExtractionHooks hooks;
        hooks.confirm = [](const QString&) { return true; };
        return planning::MpsExtraction(*dm, c(), hooks).Run();
    }
};

const QStringList NewDateSteps = {QStringLiteral("018_schedule_typed_dates"), QStringLiteral("025_calendar_typed_dates"),
                                  QStringLiteral("022_customer_typed_dates"), QStringLiteral("011_vendor_typed_dates"),
                                  QStringLiteral("002_declaration_typed_dates")};

// Every editable date column beside the five groups mended before, row by row in each form an
// older version left; a day kept twice under a unique key stays as it was typed.
TEST_F(OldScheduleDays, EveryEditableDateColumnReadsItsOlderTextAsItsDay)
{
    TARN_REQUIRE_DB();
    const struct {
        const char* typed;
        const char* after; // what the step leaves ("" for NULL)
    } forms[] = {
        {"2026/12/20", "2026-12-20 00:00:00"},
        {"2026-12-1 8:00", "2026-12-01 08:00:00"},
        {"2026.12.2 8:05:09", "2026-12-02 08:05:09"},
        {"2026-12-03T06:30:00.000", "2026-12-03 06:30:00"},
        {"  ", ""},
        // Names no day, or a day that does not exist: left as it is.
        {"夜班", "夜班"},
        {"2026/2/30", "2026/2/30"},
        {"2026-12-06 07:00:00", "2026-12-06 07:00:00"},
    };
    const int n = int(std::size(forms));
    // Each column with the key its rows are stored under (the first one finds the row).
    const struct {
        const char* table;
        const char* column;
        const char* keys;
        bool notNull;
    } columns[] = {
        {"OM_SCHEDULE_ITEMS", "SCHEDULE_DATE", "ID", false},
        {"OM_SCHEDULE_ITEMS", "ASKED_DATE", "ID", false},
        {"MPS_MAIN_PLAN_ITEMS", "SCHEDULE_DATE", "ID, MAIN_ID", false},
        {"MPS_MAIN_PLAN_ITEMS", "ASKED_DATE", "ID, MAIN_ID", false},
        {"WIP_CALENDAR", "BEGIN_DATE", "ID", false},
        {"WIP_CALENDAR", "END_DATE", "ID", false},
        {"WIP_CALENDAR_EXCEPTIONS", "EXCEPTION_DATE", "DEPT_ID", true},
        {"CST_CONSUMER_CONTACT", "LX_DATE", "ID", false},
        {"CST_CONSUMER_TimeToDo", "ToDo_DATE", "ID", false},
        {"CONSUMER_CONTACTOR", "END_DATE", "Consum_ID, CONTACTOR", false},
        {"OM_So_Headers", "DATE_ORDERED", "ID", false},
        {"VENDOR_CONTACT", "LX_DATE", "ID", false},
        {"Vendor_TimeToDo", "ToDo_DATE", "ID", false},
        {"VENDOR_CONTACTOR", "END_DATE", "VENDOR_ID, CONTACTOR", false},
        {"Vendor_Credit", "Doing_DATE", "ID", false},
        {"CustomDeclMAIN", "InOutDate", "ID", false},
        {"CustomDeclMAIN", "SendDate", "ID", false},
        {"CustomDeclMAIN", "WriteDate", "ID", false},
    };
    const auto firstKey = [](const char* keys) { return QString::fromLatin1(keys).section(QLatin1Char(','), 0, 0); };
    // One row per form and column, its key 1000 x column + form; a second key is 1 or a name.
    for (int k = 0; k < int(std::size(columns)); ++k) {
        const auto& col = columns[k];
        const QStringList keys = QString::fromLatin1(col.keys).split(QStringLiteral(", "));
        for (int row = 0; row < n; ++row) {
            QVariant value = older(QString::fromUtf8(forms[row].typed));
            if (col.notNull && value.isNull())
                continue; // PostgreSQL holds no day there: no row
            QVariantList values{1000 * (k + 1) + row};
            if (keys.size() > 1)
                values << (keys[1] == QLatin1String("MAIN_ID") ? QVariant(1) : QVariant(QStringLiteral("c%1").arg(row)));
            values << value;
            c().exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                         .arg(QString::fromLatin1(col.table), QString::fromLatin1(col.keys), QString::fromLatin1(col.column),
                              db::Placeholders(values.size())),
                     values);
        }
    }
    // An exception typed as text on a day the department already has stored.
    if (lite()) {
        c().exec(QStringLiteral("INSERT INTO WIP_CALENDAR_EXCEPTIONS (DEPT_ID, EXCEPTION_DATE) VALUES "
                                "(99, '2026-12-20 00:00:00'), (99, '2026/12/20')"));
    }
    EXPECT_EQ(upgradeFromBefore(NewDateSteps), int(NewDateSteps.size()));

    for (int k = 0; k < int(std::size(columns)); ++k) {
        const auto& col = columns[k];
        for (int row = 0; row < n; ++row) {
            const auto& form = forms[row];
            SCOPED_TRACE(QStringLiteral("%1.%2 \"%3\"").arg(QString::fromLatin1(col.table), QString::fromLatin1(col.column),
                                                         QString::fromUtf8(form.typed))
                             .toStdString());
            const QVariant now = c().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                .arg(QString::fromLatin1(col.column), QString::fromLatin1(col.table),
                                                     firstKey(col.keys)),
                                            {1000 * (k + 1) + row});
            if (!lite()) {
                EXPECT_EQ(db::ToDateTime(now), db::ReadTypedDateTime(QString::fromUtf8(form.after)));
                continue;
            }
            // A column that takes no blank keeps the blank text it was given.
            const QString after = col.notNull && QString::fromUtf8(form.after).isEmpty() ? QString::fromUtf8(form.typed)
                                                                                         : QString::fromUtf8(form.after);
            EXPECT_EQ(now.isNull(), after.isEmpty());
            EXPECT_EQ(now.toString(), after);
        }
    }
    if (lite()) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_CALENDAR_EXCEPTIONS WHERE DEPT_ID = 99 AND "
                                       "EXCEPTION_DATE = '2026/12/20'")),
                  1);
    }
    // An older plan line is found by the day it names, as the plans compare it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_SCHEDULE_ITEMS WHERE SCHEDULE_DATE >= ? AND SCHEDULE_DATE < ?"),
                    {QDate(2026, 12, 20).startOfDay(), QDate(2026, 12, 21).startOfDay()}),
              1);
}

// A released master-schedule line an older version kept with 计划日期 "2026/3/20": after the
// upgrade the extraction requires it on its day and the MRP plans it there.
TEST_F(OldScheduleDays, TheMrpPlansAnOlderScheduleLineOnItsDay)
{
    TARN_REQUIRE_DB();
    item(1, QStringLiteral("P1"));
    sysFloat(302001, 30);
    dm->GlobalParams().SetSys302001(30);
    c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, CREATION_DATE, Has_Change_Other) VALUES (1, ?, 'Y')"),
             {test::MpsSession.addDays(-7)});
    schedule(5, QStringLiteral("Y"), QStringLiteral("N"));
    scheduleLine(51, 5, 1, 8, QDate(2026, 3, 20));
    c().exec(QStringLiteral("UPDATE MPS_MAIN_PLAN_ITEMS SET SCHEDULE_DATE = ? WHERE ID = 51"), {older(QStringLiteral("2026/3/20"))});
    ASSERT_EQ(upgradeFromBefore({QStringLiteral("018_schedule_typed_dates")}), 1);

    const auto r = extract();
    ASSERT_EQ(r.state, State::Extracted) << r.message.toStdString();
    EXPECT_EQ(date(QStringLiteral("SELECT REQUIREMENT_DATE FROM INV_ITEMS_DEMAND WHERE INV_ITEM_ID = 1")), QDate(2026, 3, 20));
    const mrp::MrpRunResult netted = mrp::MrpRun(*dm, c()).Run();
    ASSERT_EQ(netted.state, mrp::MrpRunResult::State::Done) << netted.message.toStdString();
    const QVariantList day{r.runId, QDate(2026, 3, 20).startOfDay(), QDate(2026, 3, 21).startOfDay()};
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(IndepDemand) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ? AND INV_ITEM_ID = 1 "
                                   "AND Periods_Date >= ? AND Periods_Date < ?"),
                    day),
              8);
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(PORC) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ? AND INV_ITEM_ID = 1 "
                                   "AND Periods_Date >= ? AND Periods_Date < ?"),
                    day),
              8);
}

// Texts left by an older version that were never upgraded, or that name no day (SQLite alone
// kept them): a typed day is read as its day; a text that names no day keeps its schedule line
// where it is, with a word, and stops the extraction that would lose its demand, naming it.
TEST_F(OldScheduleDays, ATextThatNamesNoDayIsSaidNotMovedOrLost)
{
    TARN_REQUIRE_DB();
    if (!lite())
        GTEST_SKIP() << "PostgreSQL types the column and never kept a text";
    item(1, QStringLiteral("P1"));
    item(2, QStringLiteral("P2"));
    sysFloat(201001, 0);
    plan(1);
    planLine(11, 1, 1, 5, QDate(2026, 3, 20));
    planLine(12, 1, 2, 6, QDate(2026, 3, 20));
    c().exec(QStringLiteral("UPDATE OM_SCHEDULE_ITEMS SET SCHEDULE_DATE = '2026/3/18' WHERE ID = 11"));
    c().exec(QStringLiteral("UPDATE OM_SCHEDULE_ITEMS SET SCHEDULE_DATE = '下周' WHERE ID = 12"));

    const auto made = planning::TMpsPlanData(*dm).Create();
    ASSERT_EQ(made.state, planning::TMpsPlanData::Created::Done) << made.message.toStdString();
    EXPECT_EQ(made.message, msg("frmMps_plan", "MSG_UndatedLines").arg(QStringLiteral("P2 \"下周\"")));
    EXPECT_EQ(date(QStringLiteral("SELECT SCHEDULE_DATE FROM MPS_MAIN_PLAN_ITEMS WHERE ID = 11")), QDate(2026, 3, 18));
    EXPECT_EQ(text(QStringLiteral("SELECT SCHEDULE_DATE FROM MPS_MAIN_PLAN_ITEMS WHERE ID = 12")), "下周");

    c().exec(QStringLiteral("UPDATE MPS_MAIN_PLAN SET CAN_UPDATE_TO_MRP = 'Y' WHERE ID = ?"), {made.scheduleId});
    c().exec(QStringLiteral("UPDATE MPS_MAIN_PLAN_ITEMS SET SCHEDULE_DATE = '2026/3/19' WHERE ID = 11"));
    sysFloat(302001, 30);
    auto r = extract();
    EXPECT_EQ(r.state, State::Failed);
    EXPECT_EQ(r.message, msg("frmMrp_Plan", "MSG_UndatedLines").arg(QStringLiteral("P2 \"下周\"")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_MAIN")), 0) << "no run";
    EXPECT_EQ(text(QStringLiteral("SELECT Has_Change_Other FROM MPS_MAIN_PLAN WHERE ID = ?"), {made.scheduleId}), "N");

    // The planner gives the line a day: the typed day of the other line is read as its day.
    c().exec(QStringLiteral("UPDATE MPS_MAIN_PLAN_ITEMS SET SCHEDULE_DATE = ? WHERE ID = 12"),
             {QDate(2026, 3, 23).startOfDay()});
    r = extract();
    ASSERT_EQ(r.state, State::Extracted) << r.message.toStdString();
    EXPECT_EQ(date(QStringLiteral("SELECT REQUIREMENT_DATE FROM INV_ITEMS_DEMAND WHERE INV_ITEM_ID = 1")), QDate(2026, 3, 19));
    EXPECT_EQ(date(QStringLiteral("SELECT REQUIREMENT_DATE FROM INV_ITEMS_DEMAND WHERE INV_ITEM_ID = 2")), QDate(2026, 3, 23));
}

// A released master-schedule line without a planned day would give no requirement day, a demand
// the MRP never plans: the extraction stops, naming it, before it writes anything, its clean-up
// included (work order 50, firmed and never issued, is purged only by the run that goes on).
TEST_F(OldScheduleDays, ALineWithoutADayStopsTheRunBeforeItsCleanUp)
{
    TARN_REQUIRE_DB();
    item(1, QStringLiteral("P1"));
    item(2, QStringLiteral("M1"));
    sysFloat(302001, 30);
    c().exec(QStringLiteral("INSERT INTO MRP_MAIN (ID, CREATION_DATE, Has_Change_Other) VALUES (1, ?, 'Y')"),
             {test::MpsSession.addDays(-7)});
    schedule(5, QStringLiteral("Y"), QStringLiteral("N"));
    scheduleLine(51, 5, 1, 8, QDate(2026, 3, 20));
    c().exec(QStringLiteral("UPDATE MPS_MAIN_PLAN_ITEMS SET SCHEDULE_DATE = NULL, PRODUCT_CODE = 'P1' WHERE ID = 51"));
    firmedOrder(50, 1, 2, 6);

    auto r = extract();
    EXPECT_EQ(r.state, State::Failed);
    EXPECT_EQ(r.message, msg("frmMrp_Plan", "MSG_UndatedLines").arg(QStringLiteral("P1 \"\"")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 50")), 1) << "nothing cleaned up";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MRP_MAIN")), 1) << "no run";
    EXPECT_EQ(count(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 2")), 6);

    c().exec(QStringLiteral("UPDATE MPS_MAIN_PLAN_ITEMS SET SCHEDULE_DATE = ? WHERE ID = 51"), {QDate(2026, 3, 23).startOfDay()});
    r = extract();
    ASSERT_EQ(r.state, State::Extracted) << r.message.toStdString();
    EXPECT_EQ(date(QStringLiteral("SELECT REQUIREMENT_DATE FROM INV_ITEMS_DEMAND WHERE INV_ITEM_ID = 1")), QDate(2026, 3, 23));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_Main WHERE id = 50")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT MRP_ALLOCATED_NUM FROM inv_items WHERE ID = 2")), 0);
}

} // namespace
