// The tables the executable plans write beyond the requisitions: the requirements sent out
// whole, the work-order columns copied from the run, and the ties booked for operations.
#include "DmTest.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Query.h"
#include <gtest/gtest.h>

using namespace tarn;

// Checks by plain SQL what the database schema itself guarantees to the plan tables, without
// starting a planning run. Each test inserts its own few rows through the fixture's connection,
// then reads back a value, a count or the column widths. No test relies on rows left by another.
class MrpPlanTables : public test::DmTest {};

TEST_F(MrpPlanTables, SentOutRequirementsStartNewAndAreUniquePerRequirement)
{
    // CURState is left out of the insert, so the NEW read back below has to come from the
    // database.
    c().exec(QStringLiteral("INSERT INTO SOLINE_WIP_TO_SC (SOLINEID, ITEM_ID, ITEM_CODE, ITEM_NAME) VALUES (7, 1, 'A', '轴')"));
    EXPECT_EQ(db::TrimmedText(c().scalar(QStringLiteral("SELECT CURState FROM SOLINE_WIP_TO_SC WHERE SOLINEID = 7"))),
              QStringLiteral("NEW"));
    EXPECT_ANY_THROW(c().exec(QStringLiteral("INSERT INTO SOLINE_WIP_TO_SC (SOLINEID) VALUES (7)")));
}

TEST_F(MrpPlanTables, WorkOrderCopiesAreAsWideAsTheirSources)
{
    db::ColumnFacts& facts = c().columnFacts();
    struct Case { const char* table; const char* column; const char* sourceTable; const char* sourceColumn; };
    const Case cases[] = {
        {"WIP_Main", "SPECIFICATION", "inv_items", "SPECIFICATION"},
        {"WIP_Main", "MAP_NO", "inv_items", "MAP_NO"},
        {"WIP_Main", "SOLine_IDStr", "MRP_ITEMS_Calculate", "SOLine_IDStr"},
        {"WIP_Main", "DESCRIPTION", "MRP_ITEMS_Calculate", "DESCRIPTION"},
        {"WIP_Main", "urgentNeed", "MRP_ITEMS_Calculate", "urgentNeed"},
    };
    for (const Case& k : cases) {
        const int source = facts.maxLength(QString::fromLatin1(k.sourceTable), QString::fromLatin1(k.sourceColumn));
        const int width = facts.maxLength(QString::fromLatin1(k.table), QString::fromLatin1(k.column));
        // A length of 0 stands for an unbounded column. A bounded source needs a copy at least as
        // wide, and a copy reporting 0 fails that comparison.
        if (source == 0)
            EXPECT_EQ(width, 0) << k.column << ": unbounded like its source";
        else
            EXPECT_GE(width, source) << k.column;
    }
    // Widths alone don't prove a write, so 600 characters go into both text columns and
    // DESCRIPTION must come back uncut.
    const QString longText(600, QLatin1Char('x'));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, SOLine_IDStr, DESCRIPTION, positive_Start, positive_End, urgentNeed) "
                            "VALUES (1, ?, ?, ?, ?, 'Y')"),
             {longText, longText, QDateTime(QDate(2026, 3, 5), QTime(8, 0)), QDateTime(QDate(2026, 3, 6), QTime(8, 0))});
    EXPECT_EQ(db::TrimmedText(c().scalar(QStringLiteral("SELECT DESCRIPTION FROM WIP_Main WHERE id = 1"))), longText);
}

TEST_F(MrpPlanTables, OrphanTiesArePurgedByOperation)
{
    c().exec(QStringLiteral("INSERT INTO WIP_LINES (ID, MAIN_ID) VALUES (10, 1)"));
    // Both rows book the same tie, but only operation 10 exists in WIP_LINES; the row for 11 is
    // the orphan.
    c().exec(QStringLiteral("INSERT INTO WIP_LINES_TIE_ADD (WIP_LINE_ID, TIE_ID, TIE_CODE, TIE_NAME, NEED_QUANTITY) "
                            "VALUES (10, 1, 'M1', '模具', 1), (11, 1, 'M1', '模具', 2)"));
    // The match is on the operation's ID alone, so the shared TIE_ID can't keep the orphan alive.
    c().exec(QStringLiteral("DELETE FROM WIP_LINES_TIE_ADD WHERE NOT EXISTS "
                            "(SELECT 1 FROM WIP_LINES l WHERE l.ID = WIP_LINES_TIE_ADD.WIP_LINE_ID)"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM WIP_LINES_TIE_ADD")).toInt(), 1);
}
