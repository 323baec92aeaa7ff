// Generic statements, lookups, lists, date and text helpers and category trees, on both
// databases.
#include "ScriptedOperator.h"
#include "DmTest.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Transaction.h"
#include "shared/TLanguageFile.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <stdexcept>

using namespace tarn;

namespace {

// The fixture for the database-backed tests here. It adds a scratch table, kt, whose columns suit
// the generic helpers: ID, PARENT and NAME form a tree, code serves the code check, and qty and
// made give a number and a timestamp. The table name reaches the helpers as a plain argument, so
// no real table is needed for most checks.
class Generic : public test::DmTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because dm and c() are used right after it. A skip
        // raised there only returns from that function, so IsSkipped() must be asked before going
        // on, or the lines below would still run.
        test::DmTest::SetUp();
        if (IsSkipped())
            return;
        // The session clock is pinned to 2024-03-15 10:20:30 and the user to 17. The tests of
        // creation fields and day boundaries compare against exactly these values, so a change
        // here must be made there too.
        dm->GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30))));
        dm->GlobalParams().SetUserID(17);
        // There is no IF NOT EXISTS, so each test relies on starting in a database that has no kt
        // yet.
        c().exec(QStringLiteral("CREATE TABLE kt (ID INTEGER PRIMARY KEY, PARENT INTEGER, NAME VARCHAR(50), "
                                "code VARCHAR(20), qty DOUBLE PRECISION, made TIMESTAMP)"));
    }
    int count(const QString& sql) { return c().scalar(sql).toInt(); }
    // The text of a message key; the message file must have one.
    QString msg(const QString& section, const QString& key)
    {
        // An expectation does not stop the test, it only records the failure. Without it a missing
        // text would make the expected message empty, and a comparison with an equally empty
        // message would pass.
        EXPECT_FALSE(dm->GetMsg(section, key).isEmpty()) << "no text for " << key.toStdString();
        return dm->GetMsg(section, key);
    }
};

TEST_F(Generic, StatementsReportFailureInTheirOwnStyle)
{
    dm->ExecSql(QStringLiteral("INSERT INTO kt (ID, NAME) VALUES (?, ?)"), {1, QStringLiteral("it's")});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT NAME FROM kt WHERE ID = 1")).toString(), QStringLiteral("it's"));
    EXPECT_THROW(dm->ExecSql(QStringLiteral("INSERT INTO no_such_table VALUES (1)")), db::DbError);
    // ExecSqlTry answers 0 for success and -1 for failure, ExecSqlOk answers true or false, and
    // ExecSql throws. None of the three shows a message, which the last line checks.
    EXPECT_EQ(dm->ExecSqlTry(QStringLiteral("UPDATE kt SET qty = ? WHERE ID = ?"), {2.5, 1}), 0);
    EXPECT_EQ(dm->ExecSqlTry(QStringLiteral("UPDATE kt SET nothing = 1")), -1);
    // No row has ID 99. A statement that runs but touches no row still counts as success.
    EXPECT_TRUE(dm->ExecSqlOk(QStringLiteral("DELETE FROM kt WHERE ID = ?"), {99}));
    EXPECT_FALSE(dm->ExecSqlOk(QStringLiteral("DELETE FROM no_such_table")));
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(Generic, UpdatesBindTheValueAndRefuseWhatIsNotANameOrNumber)
{
    c().exec(QStringLiteral("INSERT INTO kt (ID, NAME, qty) VALUES (1, 'a', 1), (2, 'b', 2)"));
    const QString k = QStringLiteral("kt"), id = QStringLiteral("ID"), name = QStringLiteral("NAME"),
                  qty = QStringLiteral("qty");
    // The value carries a quote and a second statement. It must arrive in the column character for
    // character, which works only if it is bound and never pasted into the SQL text.
    EXPECT_EQ(dm->UpdateFieldWhere(k, id, QStringLiteral("x'); DROP TABLE kt; --"), true, name, 1), 0);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT NAME FROM kt WHERE ID = 1")).toString(),
              QStringLiteral("x'); DROP TABLE kt; --"));
    // With the quoted flag false the value has to be a number, here stored as 7.25, or the word
    // null.
    EXPECT_EQ(dm->UpdateFieldWhere(k, id, QStringLiteral("7.25"), false, qty, 2), 0);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT qty FROM kt WHERE ID = 2")).toDouble(), 7.25);
    // Unquoted null clears the column; it is not stored as text.
    EXPECT_EQ(dm->UpdateFieldWhere(k, id, QStringLiteral("null"), false, qty, 2), 0);
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT qty FROM kt WHERE ID = 2")).isNull());

    // Refused: an unquoted value that is no number, names that are not identifiers, a missing table.
    EXPECT_EQ(dm->UpdateFieldWhere(k, id, QStringLiteral("1; DELETE FROM kt"), false, qty, 1), -1);
    EXPECT_EQ(dm->UpdateFieldWhere(QStringLiteral("kt; DROP TABLE kt"), id, QStringLiteral("1"), false, qty, 1), -1);
    EXPECT_EQ(dm->UpdateFieldWhere(k, QStringLiteral("ID OR 1=1"), QStringLiteral("1"), false, qty, 1), -1);
    EXPECT_EQ(dm->UpdateFieldWhere(k, id, QStringLiteral("1"), false, QStringLiteral("qty=0,NAME"), 1), -1);
    EXPECT_EQ(dm->UpdateFieldWhere(QStringLiteral("no_such_table"), id, QStringLiteral("1"), false, qty, 1), -1);
    // Both rows are still there, so neither the DELETE nor the DROP hidden in the refused
    // arguments was run.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kt")), 2);

    // UpdateField takes no key and writes the whole table: both rows end up with qty 3.
    EXPECT_EQ(dm->UpdateField(k, qty, QStringLiteral("3"), false), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kt WHERE qty = 3")), 2);
    EXPECT_EQ(dm->UpdateField(k, QStringLiteral("qty = 0 --"), QStringLiteral("3"), false), -1);
    EXPECT_TRUE(op.shown().empty()) << "updates show nothing";
}

TEST_F(Generic, DeletesShowErr007OnFailure)
{
    c().exec(QStringLiteral("INSERT INTO kt (ID, PARENT) VALUES (1, 5), (2, 5), (3, 6), (4, 7)"));
    // Rows 1 and 2 share parent 5 and go together, then row 3 goes by its ID. Only row 4, with
    // parent 7, is left for the rest of the test.
    EXPECT_EQ(dm->DeleteWhere(QStringLiteral("kt"), QStringLiteral("PARENT"), 5), 0);
    EXPECT_EQ(dm->DeleteByID(QStringLiteral("kt"), 3), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kt")), 1);
    EXPECT_TRUE(op.shown().empty());

    const QString err007 = msg(QStringLiteral("dmUpdata"), QStringLiteral("err007"));
    EXPECT_EQ(dm->DeleteWhere(QStringLiteral("no_such_table"), QStringLiteral("ID"), 1), -1);
    EXPECT_EQ(dm->DeleteWhere(QStringLiteral("kt"), QStringLiteral("ID=ID OR 1"), 1), -1);
    // DeleteFrom returns nothing, so the message is the only sign of a refusal. With the two
    // DeleteWhere calls above, that makes five failures and five copies of err007.
    dm->DeleteFrom(QStringLiteral("kt; DROP TABLE kt"));
    dm->DeleteFrom(QStringLiteral("kt where 1=1; DROP TABLE kt"));
    dm->DeleteFrom(QStringLiteral("kt, dept"));
    EXPECT_EQ(op.texts(), QStringList(5, err007));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kt")), 1);

    op.clear();
    // Row 3 was the only one with parent 6 and it is already gone. Deleting nothing is no failure,
    // so no message may appear. This call writes where in lower case and the next in upper case;
    // both have to be accepted.
    dm->DeleteFrom(QStringLiteral("kt where PARENT = ?"), {6});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kt")), 1) << "no row of parent 6 left to delete";
    dm->DeleteFrom(QStringLiteral("kt WHERE PARENT = ?"), {7});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kt")), 0);
    dm->DeleteFrom(QStringLiteral("kt"));
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(Generic, DeletingABomNodeTakesItsRoutingAlong)
{
    // Node 11 is a child of node 10 but has its own routing row. Deleting node 10 must take
    // routing rows 1 and 2 and leave node 11 and row 3, so the deletion does not descend into
    // children.
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, NAME) VALUES (10, 0, 'n'), (11, 10, 'm')"));
    c().exec(QStringLiteral("INSERT INTO inv_items_Technics (ID, Inv_item_id, CODE) VALUES (1, 10, 'T1'), "
                            "(2, 10, 'T2'), (3, 11, 'T3')"));
    c().exec(QStringLiteral("INSERT INTO kt (ID) VALUES (11)"));
    // The table is spelled in lower case here and in capitals in the INSERT above. The routing
    // must still go, so the name has to be recognised regardless of case.
    EXPECT_EQ(dm->DeleteRowWithRouting(QStringLiteral("bom_bill_of_materials"), 10), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics")), 1);
    // Another table: only its row goes.
    EXPECT_EQ(dm->DeleteRowWithRouting(QStringLiteral("kt"), 11), 0);
    // The deleted kt row had ID 11, the same number as the item of routing row 3. Equal numbers in
    // an unrelated table must not cost that item its routing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Technics WHERE Inv_item_id = 11")), 1);
    EXPECT_EQ(dm->DeleteRowWithRouting(QStringLiteral("no_such_table"), 11), -1);
    EXPECT_EQ(op.shown().size(), 1u);
}

// The result is not a number of rows: 0 means that at least one row matches, 1 that none does, and
// -1 that the statement failed or was refused. So kt with its two rows gives 0, and the same table
// filtered on parent 6 gives 1. Only -1 comes with a message, err008.
TEST_F(Generic, CountRowsTellsWhetherATableIsEmpty)
{
    c().exec(QStringLiteral("INSERT INTO kt (ID, PARENT) VALUES (1, 5), (2, 5)"));
    struct Case { const char* text; QVariantList values; int expected; bool shows; };
    const Case cases[] = {
        {"kt", {}, 0, false},
        {"kt where PARENT = ?", {5}, 0, false},
        {"kt where PARENT = ?", {6}, 1, false},
        {"BAS_UNIT_TYPE", {}, 1, false},
        {"no_such_table", {}, -1, true},
        {"kt where no_column = 1", {}, -1, true},
        {"kt; DELETE FROM kt", {}, -1, true},
        {"(SELECT 1) x", {}, -1, true},
    };
    const QString err008 = msg(QStringLiteral("dmUpdata"), QStringLiteral("err008"));
    for (const Case& k : cases) {
        // Clearing before each case ties the messages checked below to that case alone.
        op.clear();
        EXPECT_EQ(dm->CountRows(QString::fromUtf8(k.text), k.values), k.expected) << k.text;
        EXPECT_EQ(op.texts(), k.shows ? QStringList{err008} : QStringList{}) << k.text;
    }
    // The case with a DELETE behind the semicolon must not have removed anything.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kt")), 2);
}

TEST_F(Generic, LookupFieldTextByKind)
{
    c().exec(QStringLiteral("INSERT INTO kt (ID, PARENT, NAME, qty, made) VALUES (1, 42, 'abc', 2.5, ?)"),
             {QDateTime(QDate(2024, 3, 5), QTime(13, 0))});
    c().exec(QStringLiteral("INSERT INTO kt (ID) VALUES (2)"));
    // The kind picks how the value is written: 0 integer, 1 float, 2 text, 3 date without its
    // time. A missing row or a null gives "0" for an integer, while the missing text and the null
    // date come out empty. A failed lookup gives "-1", and an unknown kind leaves the output as it
    // was.
    struct Case { const char* what; const char* field; int kind; int key; const char* expected; };
    const Case cases[] = {
        {"integer", "PARENT", 0, 1, "42"},
        {"float", "qty", 1, 1, "2.5"},
        {"text", "NAME", 2, 1, "abc"},
        {"date", "made", 3, 1, "2024-03-05"},
        {"integer, no row", "PARENT", 0, 99, "0"},
        {"text, no row", "NAME", 2, 99, ""},
        {"null integer", "PARENT", 0, 2, "0"},
        {"null date", "made", 3, 2, ""},
        {"unknown kind", "NAME", 7, 1, "unchanged"},
        {"missing field", "no_column", 2, 1, "-1"},
        {"field that is not a name", "NAME FROM dept --", 2, 1, "-1"},
    };
    for (const Case& k : cases) {
        // The preset text makes the unknown kind visible: that case must leave it alone, while the
        // other cases must overwrite it, even with an empty string.
        QString out = QStringLiteral("unchanged");
        dm->LookupFieldText(QStringLiteral("kt"), QStringLiteral("ID"), out, k.kind, QString::fromUtf8(k.field), k.key);
        EXPECT_EQ(out, QString::fromUtf8(k.expected)) << k.what;
    }
    QString out;
    dm->LookupFieldText2(QStringLiteral("no_such_table"), QStringLiteral("ID"), out, 0, QStringLiteral("ID"), 1);
    EXPECT_EQ(out, QStringLiteral("-1"));
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(Generic, IsCodeTakenIgnoresTheRowItself)
{
    c().exec(QStringLiteral("INSERT INTO kt (ID, code) VALUES (5, 'A1')"));
    const QString k = QStringLiteral("kt");
    EXPECT_FALSE(dm->IsCodeTaken(5, QStringLiteral("A1"), k)) << "only the row itself has it";
    EXPECT_TRUE(dm->IsCodeTaken(7, QStringLiteral("A1"), k));
    EXPECT_TRUE(dm->IsCodeTaken(7, QStringLiteral("a1"), k)) << "codes compare regardless of case";
    // The row's own code is exempt only in the same spelling. Row 5 holds A1, so asking for a1 on
    // behalf of row 5 answers taken although no other row has the code.
    EXPECT_TRUE(dm->IsCodeTaken(5, QStringLiteral("a1"), k)) << "own row, spelled differently";
    EXPECT_FALSE(dm->IsCodeTaken(7, QStringLiteral("B2"), k));
    EXPECT_FALSE(dm->IsCodeTaken(7, QStringLiteral("' OR '1'='1"), k));
    c().exec(QStringLiteral("INSERT INTO kt (ID, code) VALUES (7, 'A1')"));
    EXPECT_TRUE(dm->IsCodeTaken(5, QStringLiteral("A1"), k)) << "row 7 has it too";
    // A yes or no answer has no room for an error value, so a bad table name throws here instead
    // of returning -1 as the update and delete helpers do.
    EXPECT_THROW(dm->IsCodeTaken(5, QStringLiteral("A1"), QStringLiteral("kt where 1=1 --")), db::DbError);
}

TEST_F(Generic, PickListsAppendDistinctNames)
{
    // Three of the rows belong to Main_id 42 and two of those share a name, so two names are
    // expected. The row under 41 must stay out.
    c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Xmbh, Xmnr) VALUES (42, '1', '深圳'), (42, '2', '上海'), "
                            "(42, '3', '深圳'), (41, '4', '北京')"));
    c().exec(QStringLiteral("INSERT INTO BAS_UNIT_TYPE (ID, NAME) VALUES (8, 'WEIGHT'), (9, 'VOLUME')"));
    c().exec(QStringLiteral("INSERT INTO BAS_UNIT_DETAIL (Main_ID, NAME) VALUES (8, 'KG'), (8, 'G'), (8, 'KG'), "
                            "(9, 'L')"));
    QStringList list{QStringLiteral("kept")};
    dm->ListStdItems42(list);
    // One entry that was already in the list plus two new names. The list is appended to, not
    // replaced, and the order of the new names is left open by using contains below.
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(list.first(), QStringLiteral("kept"));
    EXPECT_TRUE(list.contains(QStringLiteral("深圳")) && list.contains(QStringLiteral("上海")));
    QStringList types, units;
    dm->ListUnitTypes(types);
    // Both lists come back sorted by name, not in the order of insertion: WEIGHT was inserted
    // first. For type 8 the second KG is dropped, and L belongs to type 9.
    EXPECT_EQ(types, (QStringList{QStringLiteral("VOLUME"), QStringLiteral("WEIGHT")}));
    dm->ListUnits(units, 8);
    EXPECT_EQ(units, (QStringList{QStringLiteral("G"), QStringLiteral("KG")}));
}

TEST_F(Generic, ItemCodesAreCachedUntilReloaded)
{
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME) VALUES (1, 'B', 'b'), (2, 'A', 'a')"));
    db::DataSet& items = dm->OpenItemCodes();
    ASSERT_EQ(items.rowCount(), 2);
    // Rows are ordered by CODE, so item 2 with code A comes before item 1 with code B.
    EXPECT_EQ(items.value(0, QStringLiteral("CODE")).toString(), QStringLiteral("A"));
    c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME) VALUES (3, 'C', 'c')"));
    // The third item is already in the table, but a plain call returns the data read earlier. Only
    // passing true reads it again. Code that adds items has to ask for the reload to see them.
    EXPECT_EQ(dm->OpenItemCodes().rowCount(), 2);
    // The caller gets a reference to one shared data set, not a copy of its own.
    EXPECT_EQ(&dm->OpenItemCodes(), &items);
    EXPECT_EQ(dm->OpenItemCodes(true).rowCount(), 3);
}

TEST_F(Generic, DeptItemUseIsCappedAndSetOnEveryMatchingRow)
{
    // Rows 1 and 2 match order 100 and item 7. Row 3 matches as well but has a negative
    // department, and row 4 is for another item.
    c().exec(QStringLiteral("INSERT INTO WIP_DEPT_ITEMS_content (id, dept_id, wip_id, inv_item_id, item_quantity, "
                            "qry_used) VALUES (1, 3, 100, 7, 10, 4), (2, 4, 100, 7, 20, 1), (3, -9, 100, 7, 5, 0), "
                            "(4, 3, 100, 8, 10, 0)"));
    auto used = [&](int id) {
        return c().scalar(QStringLiteral("SELECT qry_used FROM WIP_DEPT_ITEMS_content WHERE id = ?"), {id}).toDouble();
    };
    dm->AddDeptItemUse(100, 7, 3);   // from the first row: 4 + 3
    EXPECT_DOUBLE_EQ(used(1), 7);
    // Row 2 had 1 used, yet it gets 7 and not 1 + 3 = 4: the sum is worked out once from the first
    // row and written to every matching row.
    EXPECT_DOUBLE_EQ(used(2), 7);
    EXPECT_DOUBLE_EQ(used(3), 0) << "rows below department 0 do not count";
    EXPECT_DOUBLE_EQ(used(4), 0);
    dm->AddDeptItemUse(100, 7, 50);  // capped at the first row's item_quantity
    // 7 + 50 = 57 is cut to 10, the first row's quantity. Row 2 gets 10 as well, although its own
    // quantity is 20, which is why the last count expects two rows.
    EXPECT_DOUBLE_EQ(used(1), 10);
    dm->AddDeptItemUse(999, 7, 1);   // no row: nothing
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM WIP_DEPT_ITEMS_content WHERE qry_used = 10")), 2);
}

TEST_F(Generic, CreationFieldsComeFromTheSession)
{
    db::DataSet ds;
    ds.setColumns({QStringLiteral("ID"), QStringLiteral("CREATION_DATE"), QStringLiteral("CREATED_BY")});
    const int row = ds.appendRow();
    dm->SetCreationFields(ds, row);
    EXPECT_EQ(ds.value(row, QStringLiteral("CREATION_DATE")).toDateTime(),
              QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)));
    EXPECT_EQ(ds.value(row, QStringLiteral("CREATED_BY")).toInt(), 17);
}

TEST_F(Generic, SessionDayBoundaries)
{
    const QDateTime now(QDate(2024, 3, 15), QTime(10, 20, 30));
    // Today() keeps the time of day; TodayDateOnly() drops it. Compare dates with the second one.
    EXPECT_EQ(dm->Today(), now);
    EXPECT_EQ(dm->TodayDateOnly(), QDate(2024, 3, 15));
    EXPECT_EQ(dm->FirstOfMonth(), QDate(2024, 3, 1));
    EXPECT_EQ(TdmUpdata::StartOfDay(now), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    // The end of the day is its last millisecond and not the next midnight, so it suits an
    // inclusive upper bound.
    EXPECT_EQ(TdmUpdata::EndOfDay(now), QDateTime(QDate(2024, 3, 15), QTime(23, 59, 59, 999)));
}

TEST(GenericText, ParseDate)
{
    // Only the date part counts: a time after a blank or a T is ignored, single digits and blanks
    // around the parts are accepted, and both - and / separate. Incomplete text, or a day that
    // does not exist such as 30 February, gives a null QDate instead of an error.
    struct Case { const char* text; QDate expected; };
    const Case cases[] = {
        {"2024-3-5", QDate(2024, 3, 5)},
        {"2024/03/05 12:00", QDate(2024, 3, 5)},
        {" 2024 - 03 - 5 ", QDate(2024, 3, 5)},
        {"2024-12-31T08:00", QDate(2024, 12, 31)},
        {"2024-02-30", QDate()},
        {"2024/3", QDate()},
        {"abc", QDate()},
        {"", QDate()},
        {"yyyy-mm-dd", QDate()},
    };
    for (const Case& k : cases)
        EXPECT_EQ(TdmUpdata::ParseDate(QString::fromUtf8(k.text)), k.expected) << k.text;
}

TEST(GenericText, SplitFirstInt)
{
    // The number before the first separator is returned and everything behind it goes to rest, so
    // repeated calls can walk a list: "12,34,56" gives 12 and leaves "34,56". An empty first part
    // counts as 0, and the separator may be longer than one character.
    struct Case { const char* text; const char* sep; int expected; const char* rest; };
    const Case cases[] = {
        {"12,34,56", ",", 12, "34,56"},
        {"12", ",", 12, ""},
        {",5", ",", 0, "5"},
        {" 7 ||x", "||", 7, "x"},
        {"", ",", 0, ""},
    };
    for (const Case& k : cases) {
        // The old text shows that rest is also cleared when there is no separator, as for "12".
        QString rest = QStringLiteral("old");
        EXPECT_EQ(TdmUpdata::SplitFirstInt(QString::fromUtf8(k.text), QString::fromUtf8(k.sep), rest), k.expected)
            << k.text;
        EXPECT_EQ(rest, QString::fromUtf8(k.rest)) << k.text;
    }
    QString rest;
    // Text that is no number throws; it is not read as 0 the way an empty part is.
    EXPECT_THROW(TdmUpdata::SplitFirstInt(QStringLiteral("x1,2"), QStringLiteral(","), rest), std::invalid_argument);
}

TEST(GenericText, SplitListKeepsEachPartOnceByExactMatch)
{
    // Repeats are found by comparing whole parts. In "123_12" the 12 also occurs inside 123, and a
    // plain substring search would wrongly drop it. The first occurrence fixes the order, and
    // empty parts between separators vanish.
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"_12_34_12", "12,34"},
        {"123_12", "123,12"},
        {"12_123_12", "12,123"},
        {"5_5", "5"},
        {"__7___8__", "7,8"},
        {"9", "9"},
        {"", ""},
        {"___", ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(TdmUpdata::SplitList(QString::fromUtf8(k.text), QLatin1Char('_')), QString::fromUtf8(k.expected))
            << k.text;
}

// --- Category trees ----------------------------------------------------------------------------

int KeyOf(const QModelIndex& index)
{
    return index.data(TdmUpdata::TreeKeyRole).toInt();
}

// Reads one level only, in row order. The default parent is the invalid index, which a Qt model
// takes as its top level.
QStringList Labels(const QStandardItemModel& tree, const QModelIndex& parent = {})
{
    QStringList out;
    for (int r = 0; r < tree.rowCount(parent); ++r)
        out << tree.index(r, 0, parent).data().toString();
    return out;
}

TEST_F(Generic, EmptyCategoryTableIsSeededWithNewType)
{
    QStandardItemModel tree;
    // The third argument asks for the top level. Only then is an empty table given its first row,
    // so that the user has a node to start from; the call further down with false must leave the
    // table alone.
    dm->LoadItemTypeTree(tree, {}, true, QStringLiteral("RESOURCE_type"));
    ASSERT_EQ(tree.rowCount(), 1);
    EXPECT_EQ(Labels(tree), QStringList{QStringLiteral("NEW_TYPE")});
    EXPECT_EQ(KeyOf(tree.index(0, 0)), 1);
    EXPECT_EQ(tree.index(0, 0).data(TdmUpdata::TreeStateRole).toInt(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_type WHERE id = 1 AND parentID = 0 "
                                   "AND label = 'NEW_TYPE' AND CREATION_DATE IS NOT NULL")), 1);
    // Expanding a node without children adds nothing and seeds nothing.
    dm->LoadItemTypeTree(tree, tree.index(0, 0), false, QStringLiteral("RESOURCE_type"));
    EXPECT_EQ(tree.rowCount(tree.index(0, 0)), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_type")), 1);
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(Generic, TopLevelHoldsRootsAndOrphansAndChildrenLoadOnExpand)
{
    // Row 3 names parent 99, which does not exist. It has to appear beside the roots, since
    // otherwise it could not be reached in the tree at all.
    c().exec(QStringLiteral("INSERT INTO inv_items_type_New (id, parentID, label) VALUES "
                            "(1, 0, 'B_root'), (2, 0, 'A_root'), (3, 99, 'C_orphan'), (4, 1, 'B2'), (5, 1, 'B1'), "
                            "(6, 1, ''), (7, 2, '')"));
    QStandardItemModel tree;
    dm->LoadItemTypeTree(tree, {}, true, QStringLiteral("inv_items_type_New"));
    EXPECT_EQ(Labels(tree), (QStringList{QStringLiteral("A_root"), QStringLiteral("B_root"), QStringLiteral("C_orphan")}));
    // Roots are sorted by label, so position 1 is B_root with key 1, although it was inserted
    // first.
    const QModelIndex b = tree.index(1, 0);
    ASSERT_EQ(KeyOf(b), 1);
    dm->LoadItemTypeTree(tree, b, false, QStringLiteral("inv_items_type_New"));
    // Sorted by label, the empty one first: the first row is always shown.
    EXPECT_EQ(Labels(tree, b), (QStringList{QString(), QStringLiteral("B1"), QStringLiteral("B2")}));
    // The children of key 1 stand in the order empty, B1, B2, that is keys 6, 5, 4. Position 1
    // therefore has key 5.
    EXPECT_EQ(KeyOf(tree.index(1, 0, b)), 5);
    // Nothing selected: nothing to expand.
    dm->LoadItemTypeTree(tree, {}, false, QStringLiteral("inv_items_type_New"));
    // The invalid index means the top level to the model, so children loaded for it would land
    // among the roots. The count of 3 shows that nothing was added.
    EXPECT_EQ(tree.rowCount(), 3);
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(Generic, UnreadableCategoryTableShowsErr06)
{
    QStandardItemModel tree;
    const QString err06 = msg(QStringLiteral("frm_ItemNewCreate"), QStringLiteral("err06"));
    dm->LoadItemTypeTree(tree, {}, true, QStringLiteral("no_such_table"));
    dm->LoadItemTypeTree(tree, {}, true, QStringLiteral("RESOURCE_type where 1=0 --"));
    EXPECT_EQ(op.texts(), QStringList(2, err06));
    EXPECT_EQ(tree.rowCount(), 0);
    // The second name begins with a real, empty table. It must be refused before the seeding step,
    // which would otherwise have inserted a row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RESOURCE_type")), 0);
}

TEST_F(Generic, InsertTreeNodeReservesAKey)
{
    c().exec(QStringLiteral("INSERT INTO kt (ID) VALUES (40)"));
    // The highest ID is 40, so the new node gets 41, and that key is also the return value.
    EXPECT_EQ(dm->InsertTreeNode(3, QStringLiteral("O'Brien"), QStringLiteral("kt")), 41);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT NAME FROM kt WHERE ID = 41 AND PARENT = 3")).toString(),
              QStringLiteral("O'Brien"));
    EXPECT_TRUE(op.shown().empty());

    EXPECT_EQ(dm->InsertTreeNode(3, QStringLiteral("x"), QStringLiteral("kt; DROP TABLE kt")), -1);
    // The two failures have different messages: err001 when no key can be reserved for the given
    // table name, err010 when the insert itself fails.
    EXPECT_EQ(op.lastText(), dm->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err001")));
    // A table without the tree columns: the key is reserved but the insert fails.
    EXPECT_EQ(dm->InsertTreeNode(3, QStringLiteral("x"), QStringLiteral("DMXM")), -1);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("dmUpdata"), QStringLiteral("err010")));
}

TEST_F(Generic, AppendTreeRowFillsTheDataSet)
{
    db::DataSet ds;
    EXPECT_EQ(dm->AppendTreeRow(ds, QStringLiteral("kt"), 2, QStringLiteral("C1"), QStringLiteral("one")), 1);
    // The first row is not in kt yet, so the highest ID in the table alone would give 1 a second
    // time. The key reservation has to remember what it has handed out.
    EXPECT_EQ(dm->AppendTreeRow(ds, QStringLiteral("kt"), 2, QString(), QStringLiteral("two")), 2);
    ASSERT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.value(0, QStringLiteral("code")).toString(), QStringLiteral("C1"));
    // An empty code is stored as null, not as an empty string.
    EXPECT_TRUE(ds.value(1, QStringLiteral("code")).isNull());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kt")), 0) << "the rows wait in the change log";
    // The caller decides when the rows are written: they reach kt only with this call.
    ds.applyUpdates(c(), QStringLiteral("kt"), {QStringLiteral("ID")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kt WHERE PARENT = 2")), 2);
    EXPECT_TRUE(op.shown().empty());

    // A code for a table without that column: refused, no half row left behind.
    c().exec(QStringLiteral("CREATE TABLE kn (ID INTEGER PRIMARY KEY, PARENT INTEGER, NAME VARCHAR(50))"));
    db::DataSet other;
    EXPECT_EQ(dm->AppendTreeRow(other, QStringLiteral("kn"), 0, QStringLiteral("C"), QStringLiteral("n")), -1);
    EXPECT_EQ(other.rowCount(), 0);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("dmUpdata"), QStringLiteral("err010")));
    EXPECT_EQ(dm->AppendTreeRow(other, QStringLiteral("k n"), 0, {}, QStringLiteral("n")), -1);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("dmUpdata"), QStringLiteral("err009")));
}

TEST(GenericTree, AddTreeNodeAtPositionsAndStyles)
{
    test::ScriptedOperator op;
    // No connection is opened here. AddTreeNodeAt works on the model and the selection alone, so
    // this test needs no database.
    TdmUpdata dm(op, QDir::tempPath());
    QStandardItemModel tree;
    QItemSelectionModel sel(&tree);
    // No current node: the top level.
    EXPECT_EQ(dm.AddTreeNodeAt(tree, sel, 10, QStringLiteral("a"), 0, 1), 0);
    // The last argument is the position: 3 puts the node first below the current one, or first at
    // the top level when there is none, so b comes before a. The argument before it is the style,
    // where 0 gives state 1 and selected index 0, and 1 gives the reverse.
    EXPECT_EQ(dm.AddTreeNodeAt(tree, sel, 11, QStringLiteral("b"), 1, 3), 0);
    EXPECT_EQ(Labels(tree), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    // A plain QModelIndex does not follow its row when others are inserted above it. It is taken
    // after both top nodes exist, and later nodes go below a, so it stays valid to the end.
    const QModelIndex a = tree.index(1, 0);
    EXPECT_EQ(a.data(TdmUpdata::TreeStateRole).toInt(), 1);
    EXPECT_EQ(a.data(TdmUpdata::TreeSelectedIndexRole).toInt(), 0);
    EXPECT_EQ(tree.index(0, 0).data(TdmUpdata::TreeStateRole).toInt(), 0);
    EXPECT_EQ(tree.index(0, 0).data(TdmUpdata::TreeSelectedIndexRole).toInt(), 1);

    sel.setCurrentIndex(a, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(dm.AddTreeNodeAt(tree, sel, 20, QStringLiteral("a2"), 0, 3), 0);
    EXPECT_EQ(dm.AddTreeNodeAt(tree, sel, 21, QStringLiteral("a1"), 0, 3), 0);
    EXPECT_EQ(Labels(tree, a), (QStringList{QStringLiteral("a1"), QStringLiteral("a2")}));
    sel.setCurrentIndex(tree.index(0, 0, a), QItemSelectionModel::ClearAndSelect);
    // Position 2 adds a sibling behind the last one. The current node is a1, yet a3 lands after a2
    // and not directly after a1.
    EXPECT_EQ(dm.AddTreeNodeAt(tree, sel, 22, QStringLiteral("a3"), 1, 2), 0);
    EXPECT_EQ(Labels(tree, a).last(), QStringLiteral("a3"));
    EXPECT_EQ(KeyOf(tree.index(2, 0, a)), 22);
    // A position out of range answers -1 and adds no node.
    EXPECT_EQ(dm.AddTreeNodeAt(tree, sel, 23, QStringLiteral("x"), 0, 4), -1);
    EXPECT_EQ(tree.rowCount(a), 3);
}

TEST_F(Generic, SelectTreeNodePathFollowsKeysAndLoadsOnSelection)
{
    c().exec(QStringLiteral("INSERT INTO inv_items_type_New (id, parentID, label) VALUES "
                            "(1, 0, 'A'), (2, 0, 'B'), (3, 2, 'B1'), (4, 2, 'B2'), (5, 4, 'B2a'), (6, 4, 'B2b'), "
                            "(7, 1, 'A1')"));
    QStandardItemModel tree;
    QItemSelectionModel sel(&tree);
    // As the category forms do: a node's children are read when it becomes current.
    QObject::connect(&sel, &QItemSelectionModel::currentChanged, [&](const QModelIndex& current) {
        // Without this check, returning to a node would load its children a second time below it.
        if (tree.rowCount(current) == 0)
            dm->LoadItemTypeTree(tree, current, false, QStringLiteral("inv_items_type_New"));
    });
    dm->LoadItemTypeTree(tree, {}, true, QStringLiteral("inv_items_type_New"));

    // Each key on the path must become current before the next is looked up, because that is what
    // loads the next level: selecting 2 brings in 3 and 4, selecting 4 brings in 5 and 6. The
    // handler above must therefore be connected first.
    dm->SelectTreeNodePath(tree, sel, QStringLiteral("2,4,6"));
    EXPECT_EQ(KeyOf(sel.currentIndex()), 6);
    EXPECT_EQ(sel.currentIndex().data().toString(), QStringLiteral("B2b"));

    dm->SelectTreeNodePath(tree, sel, QStringLiteral("2"));
    EXPECT_EQ(KeyOf(sel.currentIndex()), 3) << "the found node's first child";
    dm->SelectTreeNodePath(tree, sel, QStringLiteral("9"));
    EXPECT_EQ(KeyOf(sel.currentIndex()), 1) << "no such root: the top node stays current";
    dm->SelectTreeNodePath(tree, sel, QString());
    EXPECT_EQ(KeyOf(sel.currentIndex()), 1);
}

// Some databases refuse every further statement in a transaction once one has failed. Helpers that
// swallow an error must therefore undo just their own statement and leave the caller's earlier
// work in place.
TEST_F(Generic, SwallowedErrorsLeaveTheCallersTransactionUsable)
{
    QStandardItemModel tree;
    QString out;
    db::Transaction tx(c());
    c().exec(QStringLiteral("INSERT INTO kt (ID, NAME) VALUES (1, 'kept')"));
    EXPECT_EQ(dm->ExecSqlTry(QStringLiteral("INSERT INTO no_such_table VALUES (1)")), -1);
    // ID 1 was inserted just above, so this one fails on the duplicate key and not on a missing
    // table.
    EXPECT_FALSE(dm->ExecSqlOk(QStringLiteral("INSERT INTO kt (ID) VALUES (1)")));
    EXPECT_EQ(dm->UpdateFieldWhere(QStringLiteral("kt"), QStringLiteral("ID"), QStringLiteral("1"), false,
                                   QStringLiteral("no_column"), 1), -1);
    EXPECT_EQ(dm->DeleteWhere(QStringLiteral("no_such_table"), QStringLiteral("ID"), 1), -1);
    dm->DeleteFrom(QStringLiteral("no_such_table"));
    EXPECT_EQ(dm->CountRows(QStringLiteral("no_such_table")), -1);
    dm->LookupFieldText(QStringLiteral("kt"), QStringLiteral("ID"), out, 2, QStringLiteral("no_column"), 1);
    EXPECT_EQ(out, QStringLiteral("-1"));
    dm->LoadItemTypeTree(tree, {}, true, QStringLiteral("no_such_table"));
    EXPECT_EQ(dm->InsertTreeNode(0, QStringLiteral("x"), QStringLiteral("DMXM")), -1);
    EXPECT_EQ(dm->DeleteRowWithRouting(QStringLiteral("no_such_table"), 1), -1);
    // This is the real check: the insert and the commit succeed only if none of the failures above
    // has spoiled the transaction. Rows 1 and 2 must both be there afterwards.
    c().exec(QStringLiteral("INSERT INTO kt (ID, NAME) VALUES (2, 'after')"));
    tx.commit();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kt")), 2);
}

} // namespace
