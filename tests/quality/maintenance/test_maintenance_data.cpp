// Equipment maintenance without a screen: the register's category rules and resource saves,
// characteristics and spare parts with their clean-ups, the inspection sheet, and the
// monitor's lists, handling, request and trend, on both databases.
#include "MaintenanceFixture.h"
#include "quality/maintenance/MaintenanceService.h"

using namespace tarn;
using quality::InspectionMonitor;
using quality::InspectionSheet;
using quality::MonitorKind;
using quality::ResourceCharacteristics;
using quality::ResourceRegister;
using quality::ResourceSearch;
using quality::ResourceSpareParts;

namespace {

// The tests drive the service classes directly and check three things after a call: its return
// value, the message the operator got and the rows in the database. Expected messages are looked
// up by form section and key, so a changed wording breaks no test. Rows are often inserted behind
// the service's back first, which shows whether it relies on stored data or on what it has loaded.
// Where order matters, codes() turns a data set into a list that is compared as a whole.
class MaintenanceDataTest : public test::MaintenanceTest {
protected:
    QString itemMsg(const char* key) { return msg(QStringLiteral("frm_ItemNewCreate"), QString::fromLatin1(key)); }
    QString infoMsg(const char* key) { return msg(QStringLiteral("frmRS_Info"), QString::fromLatin1(key)); }
    QString entryMsg(const char* key) { return msg(QStringLiteral("frmRS_CheckInput"), QString::fromLatin1(key)); }
    // Keeps the row order of the data set, so one comparison covers both the selection and the
    // sorting; trimming removes any blank padding of the column.
    QStringList codes(db::DataSet& rows, const char* column = "CODE")
    {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, QString::fromLatin1(column)).toString().trimmed();
        return out;
    }
    // A NULL type and a stored 0 both count as uncategorised.
    int typeOf(int resourceId) { return count(QStringLiteral("SELECT COALESCE(type_id, 0) FROM TECHRESOURCE WHERE ID = ?"), {resourceId}); }
};

// --- The category tree --------------------------------------------------------------------

TEST_F(MaintenanceDataTest, AnEmptyTreeGetsItsSeedCategory)
{
    ResourceRegister reg(*dm);
    // An invalid key asks for the roots. Reading them is what writes the seed row, so the query
    // below finds it in the table without any save.
    const auto roots = reg.childNodes(QVariant());
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].key.toInt(), 1);
    EXPECT_EQ(roots[0].text, QStringLiteral("NEW_TYPE"));
    EXPECT_EQ(text(QStringLiteral("SELECT Label FROM RESOURCE_type WHERE id = 1")), QStringLiteral("NEW_TYPE"));
}

TEST_F(MaintenanceDataTest, SixLevelsCanBeMadeASeventhNot)
{
    ResourceRegister reg(*dm);
    category(1, 0, QStringLiteral("L0"));
    int parent = 1;
    // The root is level 0 and the loop adds levels 1 to 5, which makes six. ChildParent is the
    // gate: it hands back the parent to pass to NewCategory, or nothing with a message once the
    // given category is already at level 5.
    for (int level = 1; level <= 5; ++level) {
        const auto under = reg.ChildParent(parent);
        ASSERT_TRUE(under.has_value()) << level;
        parent = reg.NewCategory(*under, QStringLiteral("L%1").arg(level));
        ASSERT_GT(parent, 0) << level;
    }
    EXPECT_EQ(reg.Level(parent), 5);
    EXPECT_FALSE(reg.ChildParent(parent).has_value());
    EXPECT_EQ(op.lastText(), itemMsg("MSG11"));
}

TEST_F(MaintenanceDataTest, SiblingLabelsStayApartOnNewAndRename)
{
    ResourceRegister reg(*dm);
    category(1, 0, QStringLiteral("机加"));
    category(2, 0, QStringLiteral("装配"));
    // NewCategory returns the new id, so 0 stands for a refusal.
    EXPECT_EQ(reg.NewCategory(0, QStringLiteral("机加")), 0);
    EXPECT_EQ(op.lastText(), itemMsg("MSG09"));
    // The same label under another parent is fine.
    EXPECT_GT(reg.NewCategory(1, QStringLiteral("机加")), 0);
    // The message expected next is the same as the one just shown; without clearing, the check
    // after the rename would pass on the old text.
    op.clear();
    EXPECT_FALSE(reg.RenameCategory(2, QStringLiteral("机加")));
    EXPECT_EQ(op.lastText(), itemMsg("MSG09"));
    EXPECT_EQ(text(QStringLiteral("SELECT Label FROM RESOURCE_type WHERE id = 2")), QStringLiteral("装配"));
    // A label with a quote is bound, not spliced.
    EXPECT_TRUE(reg.RenameCategory(2, QStringLiteral("装'配")));
    EXPECT_EQ(text(QStringLiteral("SELECT Label FROM RESOURCE_type WHERE id = 2")), QStringLiteral("装'配"));
    // With 0 there is no category selected to put a sibling beside, so no parent comes back. A
    // plain 0 would be ambiguous here, as it is the valid parent of a root.
    EXPECT_EQ(reg.SiblingParent(0), std::nullopt);
    EXPECT_EQ(op.lastText(), itemMsg("MSG13"));
}

TEST_F(MaintenanceDataTest, DeletingCategoriesMovesTheirResourcesUpAndRootsShowTheUncategorised)
{
    ResourceRegister reg(*dm);
    category(1, 0, QStringLiteral("A"));
    category(2, 1, QStringLiteral("A1"));
    category(3, 0, QStringLiteral("B"));
    resource(10, QStringLiteral("R10"), 2);
    resource(11, QStringLiteral("R11"), 1);
    resource(12, QStringLiteral("R12"), 3);

    // The flag passed is false, yet category 1 still has A1 under it in the table, so the refusal
    // must come from the stored rows and not from the caller's word.
    EXPECT_FALSE(reg.DeleteCategory(1, false)); // its child was never read by the tree
    EXPECT_EQ(op.lastText(), itemMsg("MSG14"));
    // R10 climbs one step with each deletion: from A1 to its parent A here, then to 0 when the
    // root A goes, together with R11.
    EXPECT_TRUE(reg.DeleteCategory(2, false));
    EXPECT_EQ(typeOf(10), 1);
    EXPECT_TRUE(reg.DeleteCategory(1, false));
    EXPECT_EQ(typeOf(10), 0);
    EXPECT_EQ(typeOf(11), 0);
    // Uncategorised resources show under every root, beside its own.
    reg.SelectCategory(3);
    EXPECT_EQ(codes(reg.rows()), (QStringList{QStringLiteral("R10"), QStringLiteral("R11"), QStringLiteral("R12")}));
    category(4, 3, QStringLiteral("B1"));
    resource(13, QStringLiteral("R13"), 4);
    reg.SelectCategory(4);
    // R10 and R11 have type 0 at this point and still do not appear, since B1 is not a root.
    EXPECT_EQ(codes(reg.rows()), QStringList{QStringLiteral("R13")});
    // Dragged onto another category.
    EXPECT_TRUE(reg.moveRows({10}, 4));
    EXPECT_EQ(typeOf(10), 4);
}

// --- Resources ----------------------------------------------------------------------------

TEST_F(MaintenanceDataTest, ResourceSaveRules)
{
    // This stored code is the one that the lower-case "used" below collides with, which shows that
    // the duplicate check ignores case.
    resource(5, QStringLiteral("USED"));
    ResourceRegister reg(*dm);
    reg.SelectCategory(0);
    const int row = reg.AppendResource();
    ASSERT_GE(row, 0);
    db::DataSet& rows = reg.rows();
    EXPECT_FALSE(reg.Post(row)); // no code: refused without a word
    EXPECT_TRUE(op.texts().isEmpty());

    // Each case breaks one rule while the other field is valid, so the message can come from that
    // rule alone. The row stays pending between the attempts and is simply overwritten.
    const struct { const char* code; const char* name; const char* section; const char* key; } refused[] = {
        {"used", "车床", "frm_ItemNewCreate", "MSG01"},
        {"NEW1", "车'床", "frmRS_Info", "MSG03"},
        {"NE'W", "车床", "frmRS_Info", "MSG04"},
    };
    for (const auto& r : refused) {
        rows.setValue(row, QStringLiteral("CODE"), QString::fromUtf8(r.code));
        rows.setValue(row, QStringLiteral("NAME"), QString::fromUtf8(r.name));
        op.clear();
        EXPECT_FALSE(reg.Post(row)) << r.code;
        EXPECT_EQ(op.lastText(), msg(QString::fromLatin1(r.section), QString::fromLatin1(r.key))) << r.code;
    }
    // The one row is USED; none of the refused posts reached the table.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECHRESOURCE")), 1);

    rows.setValue(row, QStringLiteral("CODE"), QStringLiteral("CNC-01"));
    rows.setValue(row, QStringLiteral("NAME"), QStringLiteral("车床"));
    // SetItem and SetDept take ids and copy the texts of the item and the department into the row.
    // The query below joins them with ||, which gives NULL if one part is NULL, so a single
    // comparison proves that all three were stored.
    ASSERT_TRUE(reg.SetItem(row, 1));
    ASSERT_TRUE(reg.SetDept(row, 3));
    EXPECT_TRUE(reg.Post(row));
    EXPECT_EQ(text(QStringLiteral("SELECT Item_code || '/' || SPECIFICATION || '/' || DEPT_NAME FROM TECHRESOURCE WHERE CODE = 'CNC-01'")),
              QStringLiteral("EQ-100/CK6140/机修车间"));
    EXPECT_FALSE(reg.CodeEditable(row));
    // A stored code stays.
    rows.setValue(row, QStringLiteral("CODE"), QStringLiteral("CNC-02"));
    rows.setValue(row, QStringLiteral("NAME"), QStringLiteral("车床二"));
    // The post succeeds but drops only the changed code: the new name is stored, and the row found
    // by it still has CNC-01.
    EXPECT_TRUE(reg.Post(row));
    EXPECT_EQ(text(QStringLiteral("SELECT CODE FROM TECHRESOURCE WHERE NAME = ?"), {QStringLiteral("车床二")}), QStringLiteral("CNC-01"));
}

TEST_F(MaintenanceDataTest, DeletingAResourceIsGuardedAndLogged)
{
    resource(5, QStringLiteral("KEEP"));
    resource(6, QStringLiteral("GO"));
    // This mark is what blocks the deletion of the resource.
    c().exec(QStringLiteral("UPDATE TECHRESOURCE SET Has_Change_Other = 'Y' WHERE ID = 5"));
    ResourceRegister reg(*dm);
    reg.SelectCategory(0); // by code: GO, KEEP
    // The refused deletion comes first, so GO is still row 0 for the one that succeeds.
    EXPECT_FALSE(reg.Delete(1));
    EXPECT_EQ(op.lastText(), infoMsg("MSG01"));
    EXPECT_TRUE(reg.Delete(0));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TECHRESOURCE")), 1);
    // The log text must end with the message and the code of the deleted resource; the leading %
    // allows for anything before them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"), {QString(QStringLiteral("%") + infoMsg("MSG02") + QStringLiteral("GO"))}),
              1);
}

TEST_F(MaintenanceDataTest, SearchFindsByColumnEarliestMatchFirstWithQuotesBound)
{
    resource(1, QStringLiteral("ZZ-PUMP"), 0, QStringLiteral("泵"));
    resource(2, QStringLiteral("PUMP-01"), 0, QStringLiteral("泵'二"));
    resource(3, QStringLiteral("LATHE"), 0, QStringLiteral("车床"));
    ResourceSearch search(*dm);
    // PUMP begins at the first character of PUMP-01 but at the fourth of ZZ-PUMP, so the first
    // goes ahead although it was inserted later.
    search.Run(QStringLiteral("PUMP"), true);
    EXPECT_EQ(codes(search.rows()), (QStringList{QStringLiteral("PUMP-01"), QStringLiteral("ZZ-PUMP")}));
    // Clicking a title changes the column that the next Run searches and returns the caption for
    // it. The quote below is therefore looked for in NAME, where only the resource PUMP-01 has
    // one.
    EXPECT_EQ(search.TitleClicked(QStringLiteral("NAME")), msg(QStringLiteral("frmFindItemCode"), QStringLiteral("MSG14")));
    search.Run(QStringLiteral("'"));
    EXPECT_EQ(codes(search.rows()), QStringList{QStringLiteral("PUMP-01")});
    EXPECT_EQ(search.TitleClicked(QStringLiteral("Item_code")), msg(QStringLiteral("frmFindItemCode"), QStringLiteral("MSG15")));
    // An empty search text does not filter, so all three resources come back.
    search.Run(QString());
    EXPECT_EQ(search.rows().rowCount(), 3);
}

// --- Characteristics and spare parts --------------------------------------------------------

TEST_F(MaintenanceDataTest, CharacteristicsTakeTheDefinitionAndEmptyRowsOfThisFormGoOnClose)
{
    resource(1, QStringLiteral("R1"));
    special(50, 1, QString()); // another operator's row being entered
    dm->GlobalParams().SetSys152001(7);
    ResourceCharacteristics specs(*dm);
    EXPECT_EQ(specs.Append(), -1); // no resource: silently nothing
    EXPECT_TRUE(op.texts().isEmpty());
    ASSERT_TRUE(specs.Load(1));
    const int kept = specs.Append();
    ASSERT_GE(kept, 0);
    EXPECT_EQ(quality::MaintenanceService::IntervalName(specs.rows().value(kept, QStringLiteral("IntervalType")).toInt()),
              QStringLiteral("月"));
    // The definition's texts are stored by the call itself: the query below finds them although
    // Post has not been called.
    ASSERT_TRUE(specs.ChooseDefinition(kept, QStringLiteral("P01")));
    EXPECT_EQ(text(QStringLiteral("SELECT special_NAME || '/' || UNIT_NAME || '/' || DESCRIPTION FROM RESOURCE_special WHERE special_CODE = 'P01'")),
              QStringLiteral("压力/MPa/油压"));
    specs.rows().setValue(kept, QStringLiteral("DESCRIPTION"), QStringLiteral("油'压"));
    EXPECT_FALSE(specs.Post(kept));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("dmUpdata"), QStringLiteral("err024")));
    // Drops the refused description from memory, so that it cannot be saved along with the empty
    // row that follows.
    specs.rows().cancelUpdates();
    const int empty = specs.Append();
    ASSERT_TRUE(specs.Post(empty));
    // The three rows are the other operator's row 50, P01 and the empty one just posted. Close
    // removes only the last: it has to tell its own empty rows from those of others, and deleting
    // by resource and empty code alone would take row 50 too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_special WHERE ResourceID = 1")), 3);
    specs.Close();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_special WHERE ResourceID = 1")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_special WHERE ID = 50")), 1);
}

TEST_F(MaintenanceDataTest, SparePartsNeedAResourceListNewestFirstAndEmptyOnesGo)
{
    resource(1, QStringLiteral("R1"));
    ResourceSpareParts parts(*dm);
    // Unlike the characteristics, spare parts answer a missing resource with a message.
    EXPECT_EQ(parts.Append(), -1);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmRS_Maintain"), QStringLiteral("MSG07")));
    ASSERT_TRUE(parts.Load(1));
    const int first = parts.Append();
    parts.rows().setValue(first, QStringLiteral("Item_code"), QStringLiteral("BRG-1"));
    ASSERT_TRUE(parts.Post(first));
    // Both rows would otherwise carry the same creation time, and newest first could not be told
    // from any other order.
    test::SetSessionTime(*dm, QDateTime(QDate(2024, 6, 13), QTime(8, 0)));
    const int second = parts.Append();
    parts.rows().setValue(second, QStringLiteral("Item_Name"), QStringLiteral("皮带"));
    ASSERT_TRUE(parts.Post(second));
    // The first part has only a code and the second only a name, and both survive Close; a row
    // with neither is removed.
    parts.Post(parts.Append()); // left empty
    parts.Close();
    ASSERT_TRUE(parts.Load(1));
    // BRG-1 was entered without a name, so its place in the list is an empty string.
    EXPECT_EQ(codes(parts.rows(), "Item_Name"), (QStringList{QStringLiteral("皮带"), QString()}));
}

// --- The inspection sheet -----------------------------------------------------------------

TEST_F(MaintenanceDataTest, ASheetNeedsAResourceWithCharacteristics)
{
    resource(1, QStringLiteral("R1"));
    InspectionSheet sheet(*dm);
    // Two different refusals: no resource at all, then a resource that exists but has nothing to
    // inspect.
    EXPECT_FALSE(sheet.Create(0));
    EXPECT_EQ(op.lastText(), entryMsg("MSG01"));
    EXPECT_FALSE(sheet.Create(1));
    EXPECT_EQ(op.lastText(), entryMsg("MSG02"));
    EXPECT_FALSE(sheet.IsOpen());
}

TEST_F(MaintenanceDataTest, SubmitChecksTheResultTextsAndStampsExactlyTheSheetsCharacteristics)
{
    resource(1, QStringLiteral("R1"));
    resource(2, QStringLiteral("R2"));
    special(11, 1, QStringLiteral("T01"));
    special(12, 1, QStringLiteral("P01"), 1.2, 0.1, 0.2);
    // R2 has the same characteristic code as R1, so a stamp written by code instead of by row
    // would reach row 21 as well and fail the check on it.
    special(21, 2, QStringLiteral("T01"));
    InspectionSheet sheet(*dm);
    ASSERT_TRUE(sheet.Create(1));
    EXPECT_EQ(sheet.lines().rowCount(), 2);
    EXPECT_EQ(sheet.lines().value(1, QStringLiteral("CODE")).toString(), QStringLiteral("P01"));
    EXPECT_EQ(sheet.lines().value(1, QStringLiteral("VALUE3")).toDouble(), 0.0);
    // The sheet code is assigned when the sheet is created, not when it is submitted.
    EXPECT_FALSE(sheet.header().value(0, QStringLiteral("CODE_CHECK")).toString().isEmpty());

    // The result is checked first, then the cause, then the solution. Texts of blanks alone count
    // as missing, and a refusal leaves the sheet open for the next attempt.
    const struct { const char* result; const char* bug; const char* solution; const char* key; } refused[] = {
        {"", "", "", "MSG03"}, {"NG", "  ", "换油", "MSG04"}, {"NG", "漏油", " ", "MSG05"}};
    for (const auto& r : refused) {
        sheet.header().setValue(0, QStringLiteral("CHECK_RESULT"), QString::fromUtf8(r.result));
        sheet.header().setValue(0, QStringLiteral("bug_comment"), QString::fromUtf8(r.bug));
        sheet.header().setValue(0, QStringLiteral("treat_with_method_comment"), QString::fromUtf8(r.solution));
        EXPECT_FALSE(sheet.Submit()) << r.key;
        EXPECT_EQ(op.lastText(), entryMsg(r.key));
    }
    // Header and lines are held in memory until Submit succeeds, so the refused attempts leave no
    // row behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck")), 0);

    // CHECK_RESULT is still NG from the last refused case, so with both texts filled in the sheet
    // is complete.
    sheet.header().setValue(0, QStringLiteral("bug_comment"), QStringLiteral("漏油"));
    sheet.header().setValue(0, QStringLiteral("treat_with_method_comment"), QStringLiteral("换密封"));
    sheet.lines().setValue(0, QStringLiteral("VALUE1"), 81.5);
    ASSERT_TRUE(sheet.Submit());
    EXPECT_FALSE(sheet.IsOpen());
    EXPECT_EQ(text(QStringLiteral("SELECT check_state FROM RESOURCECheck")), QStringLiteral("1"));
    // Both lines are stored although only the first was given a reading.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceCheck_detail WHERE MAIN_ID = (SELECT id FROM RESOURCECheck)")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_special WHERE CheckTime IS NOT NULL")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_special WHERE ID = 21 AND CheckTime IS NULL")), 1);
    EXPECT_EQ(work(QStringLiteral("RS1010")), 1);
    EXPECT_EQ(work(QStringLiteral("MN7010")), 1);

    // An "OK" sheet needs no texts.
    ASSERT_TRUE(sheet.Create(2));
    sheet.header().setValue(0, QStringLiteral("CHECK_RESULT"), QStringLiteral("OK"));
    EXPECT_TRUE(sheet.Submit());
    // The number stays at 1 because a sheet that passed adds no work; only the failed one of R1 is
    // waiting.
    EXPECT_EQ(work(QStringLiteral("RS1010")), 1);
}

TEST_F(MaintenanceDataTest, ACancelledSheetLeavesNothingButUsesUpItsCode)
{
    resource(1, QStringLiteral("R1"));
    special(11, 1, QStringLiteral("T01"));
    InspectionSheet sheet(*dm);
    ASSERT_TRUE(sheet.Create(1));
    // Taken before Cancel closes the sheet. The next sheet must get a different code even though
    // this one was never stored.
    const QString first = sheet.header().value(0, QStringLiteral("CODE_CHECK")).toString();
    sheet.Cancel();
    EXPECT_FALSE(sheet.IsOpen());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResourceCheck_detail")), 0);
    ASSERT_TRUE(sheet.Create(1));
    EXPECT_NE(sheet.header().value(0, QStringLiteral("CODE_CHECK")).toString(), first);
}

TEST_F(MaintenanceDataTest, AFailedSubmitStoresNothingAndCanBeRepeated)
{
    resource(1, QStringLiteral("R1"));
    special(11, 1, QStringLiteral("T01"));
    InspectionSheet sheet(*dm);
    ASSERT_TRUE(sheet.Create(1));
    sheet.header().setValue(0, QStringLiteral("CHECK_RESULT"), QStringLiteral("OK"));
    // A remark longer than its column fails the write.
    sheet.header().setValue(0, QStringLiteral("COMMENT"), QString(200, QLatin1Char('x')));
    EXPECT_FALSE(sheet.Submit());
    EXPECT_TRUE(sheet.IsOpen());
    // Sheet and CheckTime stamps are written together or not at all. A stamp left behind by the
    // failed write would make the characteristic look inspected without a sheet.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_special WHERE CheckTime IS NOT NULL")), 0);
    // Only the remark is replaced; the result entered before the failure is still in the open
    // sheet, so the second Submit goes through.
    sheet.header().setValue(0, QStringLiteral("COMMENT"), QStringLiteral("ok"));
    EXPECT_TRUE(sheet.Submit());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCECheck WHERE check_state = '1'")), 1);
}

// --- The monitor --------------------------------------------------------------------------

TEST_F(MaintenanceDataTest, MonitorListsFailedSheetsAndSearchesBothResultsWithinWholeDays)
{
    resource(1, QStringLiteral("R1"));
    resource(2, QStringLiteral("PUMP"));
    // The times sit on the edges of the range searched below, 1 to 10 June. EI2 lies half a second
    // before the end of the last day and must be found, while EI3 at midnight of 11 June and EI4
    // on 31 May must not. Ending the range at 10 June 0:00 would lose EI2; including 11 June 0:00
    // would let EI3 in.
    addSheet(1, 1, QStringLiteral("NG"), QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    addSheet(2, 1, QStringLiteral("OK"), QDateTime(QDate(2024, 6, 10), QTime(23, 59, 59, 500)));
    addSheet(3, 2, QStringLiteral("NG"), QDateTime(QDate(2024, 6, 11), QTime(0, 0)));
    addSheet(4, 2, QStringLiteral("OK"), QDateTime(QDate(2024, 5, 31), QTime(12, 0)));
    InspectionMonitor monitor(*dm, MonitorKind::Duty);
    monitor.OpenFailed();
    // Only the NG sheets are listed, newest first.
    EXPECT_EQ(codes(monitor.sheets(), "CODE_CHECK"), (QStringList{QStringLiteral("EI3"), QStringLiteral("EI1")}));
    monitor.Search(QDate(2024, 6, 1), QDate(2024, 6, 10), QString());
    EXPECT_EQ(codes(monitor.sheets(), "CODE_CHECK"), (QStringList{QStringLiteral("EI2"), QStringLiteral("EI1")}));
    EXPECT_EQ(monitor.TitleClicked(QStringLiteral("CODE_CHECK")), msg(QStringLiteral("frmFindItemCode"), QStringLiteral("MSG18")));
    // No sheet code contains PUMP, so the match comes from the resource even after the click on
    // the sheet code's title.
    monitor.Search(QDate(2024, 1, 1), QDate(2024, 6, 12), QStringLiteral("PUMP"));
    EXPECT_EQ(codes(monitor.sheets(), "CODE_CHECK"), (QStringList{QStringLiteral("EI3"), QStringLiteral("EI4")}));
    // The quote is bound as data and matches nothing, instead of breaking the statement.
    monitor.Search(QDate(2024, 1, 1), QDate(2024, 6, 12), QStringLiteral("'"));
    EXPECT_EQ(monitor.sheets().rowCount(), 0);
    // A failed sheet is red while the second value is blank and blue once it holds something; a
    // single space counts as blank. A passed sheet keeps the default colour.
    EXPECT_EQ(InspectionMonitor::RowColour(QStringLiteral("NG"), QStringLiteral(" ")), InspectionMonitor::Colour::Red);
    EXPECT_EQ(InspectionMonitor::RowColour(QStringLiteral("NG"), QStringLiteral("1")), InspectionMonitor::Colour::Blue);
    EXPECT_EQ(InspectionMonitor::RowColour(QStringLiteral("OK"), QString()), InspectionMonitor::Colour::Default);
}

TEST_F(MaintenanceDataTest, HandlingLeavesTheWorkListAndARequestChangesNoState)
{
    resource(1, QStringLiteral("R1"));
    addSheet(1, 1, QStringLiteral("NG"), QDateTime(QDate(2024, 6, 1), QTime(8, 0)));
    addSheet(2, 1, QStringLiteral("NG"), QDateTime(QDate(2024, 6, 2), QTime(8, 0)));
    // A NULL remark would turn the whole || expression checked below into NULL.
    c().exec(QStringLiteral("UPDATE RESOURCECheck SET COMMENT = 'note'"));
    // The sheets were inserted directly, so the stored number has to be recounted before it can
    // serve as the starting value.
    dm->RecountWorkNum(QStringLiteral("RS1010"));
    ASSERT_EQ(work(QStringLiteral("RS1010")), 2);

    InspectionMonitor manager(*dm, MonitorKind::Manager);
    manager.OpenFailed();
    // Each kind of monitor refuses the other's action: the manager cannot handle a sheet here, and
    // the duty monitor cannot place a request further down.
    EXPECT_FALSE(manager.SetHandling(0, QStringLiteral("1"), QString()));
    // Row 0 is sheet 2, the newest. The expected text reads as state 1, request type 2 and the
    // operator's name, so the sheet is still waiting after the request.
    ASSERT_TRUE(manager.SetRequest(0, QStringLiteral("2"), QStringLiteral("尽快")));
    EXPECT_EQ(text(QStringLiteral("SELECT check_state || AuditAskType || AuditAskOp FROM RESOURCECheck WHERE id = 2")),
              QStringLiteral("12设备员"));
    // The manager's edits reject check_state even when written to directly, so the rule does not
    // rest on SetHandling alone.
    EXPECT_THROW(manager.edits().writeValue(c(), 2, QStringLiteral("check_state"), QStringLiteral("9")), db::DbError);

    InspectionMonitor duty(*dm, MonitorKind::Duty);
    duty.OpenFailed();
    EXPECT_FALSE(duty.SetRequest(0, QStringLiteral("1"), QString()));
    // Another operator's change of the row meanwhile stays: only the handling columns are written.
    c().exec(QStringLiteral("UPDATE RESOURCECheck SET COMMENT = 'changed' WHERE id = 2"));
    // Now the state is 2 and the handling type 2, followed by the operator and the remark changed
    // meanwhile. Writing back the whole loaded row would have restored the old remark.
    ASSERT_TRUE(duty.SetHandling(0, QStringLiteral("2"), QStringLiteral("已换密封")));
    EXPECT_EQ(text(QStringLiteral("SELECT check_state || DutyMoniType || DutyMoniOp || COMMENT FROM RESOURCECheck WHERE id = 2")),
              QStringLiteral("22设备员changed"));
    EXPECT_EQ(duty.ColourOf(0), InspectionMonitor::Colour::Blue);
    duty.Close();
    // Of the two failed sheets, sheet 1 is still waiting.
    EXPECT_EQ(work(QStringLiteral("RS1010")), 1);
}

TEST_F(MaintenanceDataTest, TrendPointsAreTheMeanOfTheReadingsTaken)
{
    resource(1, QStringLiteral("R1"));
    resource(2, QStringLiteral("R2"));
    const QDateTime t1(QDate(2024, 6, 1), QTime(8, 0)), t2(QDate(2024, 6, 2), QTime(8, 0));
    addSheet(1, 1, QStringLiteral("OK"), t1);
    addSheet(2, 1, QStringLiteral("NG"), t2);
    addSheet(3, 2, QStringLiteral("OK"), t1);
    // The readings at t1 are 10, 12, 14 and 0. Zeros and NULLs count as not taken, so the point is
    // 36 / 3 = 12; counting the zero would give 9, and averaging the two rows' means 12.5. At t2
    // nothing was taken, and the point is 0 instead of a division by zero.
    reading(1, 1, QStringLiteral("T01"), t1, {10, 12});
    reading(2, 1, QStringLiteral("T01"), t1, {14, 0});
    reading(3, 2, QStringLiteral("T01"), t2, {0, 0, 0, 0, 0});
    reading(4, 3, QStringLiteral("T01"), t1, {99}); // another resource
    InspectionMonitor monitor(*dm, MonitorKind::Duty);
    monitor.Search(QDate(2024, 1, 1), QDate(2024, 6, 12), QString());
    ASSERT_EQ(monitor.sheets().value(0, QStringLiteral("id")).toInt(), 2);
    // The readings of a sheet must be loaded before its trend can be asked for. Sheet 2 has only
    // the reading of t2, yet the trend covers all sheets of the resource with that characteristic,
    // oldest first.
    monitor.LoadReadings(0);
    const auto trend = monitor.TrendOf(0, 0);
    ASSERT_TRUE(trend.has_value());
    // The limits are the standard value 80 plus and minus the tolerance of 5.
    EXPECT_EQ(trend->upper, 85.0);
    EXPECT_EQ(trend->lower, 75.0);
    ASSERT_EQ(trend->points.size(), 2u);
    EXPECT_DOUBLE_EQ(trend->points[0].value, 12.0);
    EXPECT_DOUBLE_EQ(trend->points[1].value, 0.0);
    // Row 5 is beyond the loaded rows and gives no trend instead of failing.
    EXPECT_FALSE(monitor.TrendOf(5, 0).has_value());
}

} // namespace
