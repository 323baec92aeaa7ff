// The item master's data: the code rule and the label check, new items and their defaults, the
// save checks and the write of a saved item (one transaction with its name copied into both
// BOMs), drawing numbers, copies, categories and their moves, on both databases.
#include "ItemMasterFixture.h"
#include "basedata/items/TItemCodeRule.h"
#include "basedata/items/TItemMasterData.h"
#include "platform/db/DataSet.h"
#include "shared/TGlobalParams.h"

using namespace tarn;
using basedata::TItemCodeRule;
using basedata::TItemMasterData;

namespace {

// Runs the item master's data object against a test database and checks three things after a step:
// what the call returned, which messages were shown, and what the tables hold. The base class
// supplies the connection, the sample categories and the helpers that insert and read items, while
// this class adds one fresh TItemMasterData per test. Tests edit cells straight in the data set,
// then call the data object by hand, as a form would. Each check of shown() expects just the
// messages since the previous check, so a test that skips one leaves text behind for the next.
class ItemMaster : public test::ItemMasterTest {
protected:
    // A skip raised in the base SetUp only returns from that function, so this one still goes on.
    // IsSkipped() keeps it from dereferencing dm when the base has set nothing up.
    void SetUp() override
    {
        ItemMasterTest::SetUp();
        if (!IsSkipped())
            data = std::make_unique<TItemMasterData>(*dm);
    }
    // Asks the data object each time, so no test holds on to a data set of its own.
    db::DataSet& rows() { return data->rows(); }
    // Writes the cell and nothing more. Follow-up such as MapNoChanged, UnitChanged or
    // SourceChanged has to be called by the test itself.
    void set(int row, const char* column, const QVariant& value) { rows().setValue(row, QString::fromLatin1(column), value); }
    // Null and empty text both come back as an empty string here. A test that must tell them apart
    // calls isNull() on the value instead.
    QString get(int row, const char* column) { return rows().value(row, QString::fromLatin1(column)).toString(); }
    // A new item in 03_Cold with a proposed code and this name.
    int newItem(const QString& name)
    {
        // The category comes first because NewItem takes the type and the code's labels from it.
        // NewItem's result is not checked, so this helper fits only categories that accept items,
        // as Cold does until it gets a child.
        data->SelectCategory(Cold);
        const int row = data->NewItem();
        data->ProposeCode(row, QString());
        set(row, "NAME", name);
        return row;
    }
    std::unique_ptr<TItemMasterData> data;
};

// Takes the rule in its two steps, Prefix from the labels and NextCode from the codes in use. With
// lengths 1, 1 and 2, the labels A_Steel, B_Sheet and 03_Cold give AB03.
TEST_F(ItemMaster, ProposesCodesFromTheCategoryLabels)
{
    struct Case {
        const char* what;
        bool threeLabels;
        int p, t, width;
        QStringList used;
        QString expected;
    };
    // The next number follows the largest one and gaps stay open: 001 and 007 lead to 008, not
    // 002. Where no number can be formed, the bare prefix comes back: width 0, width 2 with 99
    // already taken, or a code in use whose tail XYZ is not numeric.
    const QList<Case> cases{
        {"three labels, next after the largest", true, 0, 0, 3, {"AB03001", "AB03007"}, "AB03008"},
        {"the first of a prefix", true, 0, 0, 3, {}, "AB03001"},
        {"two digits used up", true, 0, 0, 2, {"AB0399"}, "AB03"},
        {"no number width", true, 0, 0, 0, {"AB03001"}, "AB03"},
        {"a number in use is no number", true, 0, 0, 3, {"AB03XYZ"}, "AB03"},
        {"two labels: parent and own", false, 1, 3, 3, {"B03002"}, "B03003"},
    };
    // Runs on across the cases, so the first code inserted gets 901 and no ID occurs twice.
    qint64 id = 900;
    for (const Case& k : cases) {
        // Codes left from the case before would count as used: AB03007 would spoil the second
        // case, which expects AB03001 from an empty table.
        c().exec(QStringLiteral("DELETE FROM inv_items"));
        for (const QString& code : k.used)
            item(++id, code, QStringLiteral("x"), Cold);
        TItemCodeRule rule;
        rule.threeLabels = k.threeLabels;
        rule.x = 1, rule.y = 1, rule.z = 2, rule.p = k.p, rule.t = k.t, rule.width = k.width;
        const auto prefix = rule.Prefix({QStringLiteral("A_Steel"), QStringLiteral("B_Sheet"), QStringLiteral("03_Cold")});
        // Has to be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(prefix.has_value()) << k.what;
        EXPECT_EQ(rule.NextCode(c(), *prefix), k.expected) << k.what;
    }
    TItemCodeRule twoLabelsOff; // 103030 not 'Y': no lengths
    EXPECT_FALSE(twoLabelsOff.Prefix({QStringLiteral("A_Steel"), QStringLiteral("B_Sheet"), QStringLiteral("03_Cold")}));
    TItemCodeRule three;
    three.threeLabels = true;
    // Only two labels are passed, so the three-label rule has no top label to read and yields no
    // prefix rather than a shorter one.
    EXPECT_FALSE(three.Prefix({QStringLiteral("B_Sheet"), QStringLiteral("03_Cold")})) << "needs a grandparent";
}

// ProposeCode gets the text now in the code field and returns what should stand there. Typed text
// comes back unchanged; blanks count as nothing typed, and the proposal is then written into the
// row as well.
TEST_F(ItemMaster, ProposalInTheFormNeverReplacesATypedCode)
{
    item(50, QStringLiteral("AB03007"), QStringLiteral("old"), Cold);
    data->SelectCategory(Cold);
    const int row = data->NewItem();
    ASSERT_GE(row, 0);
    EXPECT_EQ(data->ProposeCode(row, QStringLiteral("MY-1")), QStringLiteral("MY-1"));
    EXPECT_EQ(data->ProposeCode(row, QStringLiteral("  ")), QStringLiteral("AB03008"));
    EXPECT_EQ(get(row, "CODE"), QStringLiteral("AB03008"));
    // A saved item keeps its code.
    const int saved = data->RowOfItem(50);
    // The result is empty, not the item's present code, so a caller must not copy it into the
    // field unchecked.
    EXPECT_EQ(data->ProposeCode(saved, QString()), QString());
}

// Steel is a first-level and Sheet a second-level category, so both are refused with a message and
// no insert is left open.
TEST_F(ItemMaster, NewItemsOnlyInThirdLevelCategoriesWithoutChildren)
{
    for (int id : {Steel, Sheet}) {
        data->SelectCategory(id);
        EXPECT_EQ(data->NewItem(), -1);
        EXPECT_EQ(shown(), QStringList{msg("frm_ItemNewCreate", "MSG27")});
        EXPECT_FALSE(data->Inserting());
    }
    // Cold is on the third level and accepted items until now; the child alone makes NewItem
    // refuse it.
    category(30, Cold, QStringLiteral("X_Deeper"));
    data->SelectCategory(Cold);
    EXPECT_EQ(data->NewItem(), -1);

    TGlobalParams& gp = dm->GlobalParams();
    // The parameters decide the defaults: 103050 at 0 gives a lead time of 1, 103045 at 2 gives
    // WIP, and 103040 switched on gives the warehouse check Y.
    gp.SetSys103050(0);
    gp.SetSys103045(2);
    gp.SetSys103040(true);
    data->SelectCategory(Hot);
    const int row = data->NewItem();
    ASSERT_GE(row, 0);
    EXPECT_TRUE(data->Inserting());
    EXPECT_EQ(rows().value(row, QStringLiteral("PARENT")).toInt(), -1);
    EXPECT_EQ(get(row, "UNIT_OF_ISSUE"), QStringLiteral("PCS"));
    EXPECT_EQ(rows().value(row, QStringLiteral("VenUnitChgeRate")).toDouble(), 1.0);
    EXPECT_EQ(rows().value(row, QStringLiteral("FULL_LEAD_TIME")).toInt(), 1);
    EXPECT_EQ(get(row, "ITEM_SOURCE_TYPE"), QStringLiteral("WIP"));
    EXPECT_EQ(get(row, "WareHouse_In_Check"), QStringLiteral("Y"));
    EXPECT_EQ(rows().value(row, QStringLiteral("type_ID")).toInt(), Hot);

    gp.SetSys103050(5);
    gp.SetSys103045(1);
    // The changed parameters take effect with the very next NewItem: a lead time of 5 is used as
    // it is, and 103045 at 1 gives SC. The following line relies on the new row being the last
    // one.
    EXPECT_EQ(rows().value(data->NewItem(), QStringLiteral("FULL_LEAD_TIME")).toInt(), 5);
    EXPECT_EQ(get(rows().rowCount() - 1, "ITEM_SOURCE_TYPE"), QStringLiteral("SC"));
}

// Follows one new item through Post into inv_items and the login log. User 7 and login 3 are those
// the fixture signs on with.
TEST_F(ItemMaster, SavesWithAuditColumnsPinyinAndLog)
{
    const int row = newItem(QStringLiteral("冷轧钢板"));
    set(row, "UNIT_WEIGHT", QStringLiteral("2.5")); // as an editor hands it over
    ASSERT_TRUE(data->Post(row)) << shown().join(QLatin1Char('|')).toStdString();
    // Post puts the new ID into the row, which is how the test finds the stored record.
    const qint64 id = rows().value(row, QStringLiteral("ID")).toLongLong();
    EXPECT_EQ(itemText(id, "CODE"), QStringLiteral("AB03001"));
    EXPECT_EQ(itemText(id, "NamePy"), QStringLiteral("LZGB"));
    EXPECT_EQ(itemText(id, "CREATED_BY"), QStringLiteral("7"));
    EXPECT_EQ(itemText(id, "LAST_UPDATED_BY"), QStringLiteral("7"));
    EXPECT_EQ(itemText(id, "LAST_LOGIN_ID"), QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT UNIT_WEIGHT FROM inv_items WHERE ID = ?"), {id}).toDouble(), 2.5);
    // The pattern has no closing percent sign, so the log text must end with the message followed
    // directly by the code.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE LoginID = 3 AND COMMENT LIKE ?"),
                    {QString(QStringLiteral("%") + msg("LogMes", "MSG13") + QStringLiteral("AB03001"))}),
              1);
    EXPECT_FALSE(data->Inserting());
}

// Each case starts from a row with good values and spoils one column, so the message can be tied
// to that column. The row count stays at 1, the item inserted at the start.
TEST_F(ItemMaster, RefusesBadRowsAndWritesNothing)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("old"), Cold);
    struct Case {
        const char* column;
        QString value;
        QString message;
    };
    // The first case differs from the stored AB03001 only in case and is still a duplicate. A name
    // of one blank counts as missing. In the last case KG, a unit of weight, has no way to PCS,
    // which a WIP item needs.
    const QList<Case> cases{
        {"CODE", QStringLiteral("ab03001"), msg("frm_ItemNewCreate", "MSG01")},
        {"NAME", QStringLiteral(" "), msg("frm_ItemNewCreate", "MSG17")},
        {"NAME", QStringLiteral("it's"), msg("frm_ItemNewCreate", "MSG18")},
        {"SPECIFICATION", QStringLiteral("10\""), msg("frm_ItemNewCreate", "MSG21")},
        {"MAP_NO", QStringLiteral("D'1"), msg("frm_ItemNewCreate", "MSG23")},
        {"COMMENTS", QStringLiteral("'"), msg("frm_ItemNewCreate", "MSG24")},
        {"SOURCE_CLGG", QStringLiteral("'"), msg("dmUpdata", "err024")},
        {"UNIT_OF_ISSUE", QStringLiteral("KG"), QStringLiteral("制造件的单位可以是PCS,或类似,请修改")},
    };
    for (const Case& k : cases) {
        const int row = newItem(QStringLiteral("新"));
        set(row, "CODE", QStringLiteral("AB03002"));
        set(row, "ITEM_SOURCE_TYPE", QStringLiteral("WIP"));
        set(row, "UNIT_OF_ISSUE_TYPE", QStringLiteral("重量"));
        set(row, k.column, k.value);
        EXPECT_FALSE(data->Post(row)) << k.column;
        EXPECT_EQ(shown(), QStringList{k.message}) << k.column;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items")), 1) << k.column;
    }
    // A unit with a factor to PCS in its type passes.
    const int row = newItem(QStringLiteral("箱装"));
    set(row, "ITEM_SOURCE_TYPE", QStringLiteral("WIP"));
    set(row, "UNIT_OF_ISSUE_TYPE", QStringLiteral("数量"));
    set(row, "UNIT_OF_ISSUE", QStringLiteral("BOX"));
    EXPECT_TRUE(data->Post(row)) << shown().join(QLatin1Char('|')).toStdString();
}

TEST_F(ItemMaster, TheUniqueIndexRefusesASecondClientsCode)
{
    // The import runs without the checks: the index still refuses the code in another case.
    item(50, QStringLiteral("AB03001"), QStringLiteral("old"), Cold);
    // With the checks off, Post gets as far as the insert and the database refuses it. The user
    // sees the same MSG01 as from the check, and the log line is absent too, so neither write
    // remains.
    data->SetChecksEnabled(false);
    const int row = newItem(QStringLiteral("新"));
    set(row, "CODE", QStringLiteral("ab03001"));
    EXPECT_FALSE(data->Post(row));
    EXPECT_EQ(shown(), QStringList{msg("frm_ItemNewCreate", "MSG01")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail")), 0);
}

TEST_F(ItemMaster, RenamingCopiesNonBlankNamesIntoBothBomsInOneTransaction)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("old"), Cold);
    c().exec(QStringLiteral("UPDATE inv_items SET SPECIFICATION = 'S1', MAP_NO = 'M1' WHERE ID = 50"));
    // Item 50 stands twice in this BOM and once in the other, so a copy that reached just one row
    // or one table would show. Row 3 belongs to item 51 and must keep its name.
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, INV_ITEM_ID, NAME, SPECIFICATION, MAP_NO) VALUES "
                            "(1, 0, 50, 'old', 'S1', 'M1'), (2, 1, 50, 'old', 'S1', 'M1'), (3, 0, 51, 'other', 'S9', 'M9')"));
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, INV_ITEM_ID, NAME, SPECIFICATION, MAP_NO) "
                            "VALUES (1, 0, 50, 'old', 'S1', 'M1')"));
    data->SelectCategory(Cold);
    const int row = data->RowOfItem(50);
    set(row, "NAME", QStringLiteral("新名"));
    set(row, "SPECIFICATION", QString()); // cleared: not copied
    set(row, "MAP_NO", QStringLiteral("M2"));
    ASSERT_TRUE(data->Post(row));
    // Compares the rows that carry the new values with all rows of the item, 2 of 2 in the first
    // table and 1 of 1 in the second. SPECIFICATION is still S1 there because the cleared value
    // was not copied.
    for (const char* table : {"BOM_BILL_OF_MATERIALS", "BOM_BILL_OF_MATERIALS_PDT"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE INV_ITEM_ID = 50 AND NAME = ? AND SPECIFICATION = 'S1' "
                                       "AND MAP_NO = 'M2'").arg(QString::fromLatin1(table)),
                        {QStringLiteral("新名")}),
                  count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE INV_ITEM_ID = 50").arg(QString::fromLatin1(table))))
            << table;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE ID = 3 AND NAME = 'other'")), 1);

    // The item was deleted by another client: nothing of the save stays, the BOMs neither.
    set(row, "NAME", QStringLiteral("再改"));
    // The loaded row outlives the record, so Post has nothing to update. Finding no BOM row with
    // the new name shows that the copy is undone together with the failed save.
    c().exec(QStringLiteral("DELETE FROM inv_items WHERE ID = 50"));
    EXPECT_FALSE(data->Post(row));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS WHERE NAME = ?"), {QStringLiteral("再改")}), 0);
}

TEST_F(ItemMaster, ItemsInUseAreNotDeleted)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("used"), Cold);
    item(51, QStringLiteral("AB03002"), QStringLiteral("free"), Cold);
    // Marked before SelectCategory, so the rows are loaded with the item already in use.
    c().exec(QStringLiteral("UPDATE inv_items SET Has_Change_Other = 'Y' WHERE ID = 50"));
    data->SelectCategory(Cold);
    EXPECT_FALSE(data->DeleteItem(data->RowOfItem(50)));
    EXPECT_EQ(shown(), QStringList{msg("frm_ItemNewCreate", "MSG02")});
    // The row is looked up by item ID right before the call, since row numbers may shift when rows
    // are loaded or removed.
    EXPECT_TRUE(data->DeleteItem(data->RowOfItem(51)));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                    {QString(QStringLiteral("%") + msg("LogMes", "MSG33") + QStringLiteral("AB03002"))}),
              1);
}

// MapNoChanged runs after the new number is in the cell and is handed the old one, which it writes
// back when it refuses. Two things can refuse: the uniqueness check under 103036 and the user's
// answer.
TEST_F(ItemMaster, DrawingNumbersInUseAreRefusedOnlyWhenUnique)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("a"), Cold);
    item(51, QStringLiteral("AB03002"), QStringLiteral("b"), Cold);
    c().exec(QStringLiteral("UPDATE inv_items SET MAP_NO = 'D-1' WHERE ID = 50"));
    data->SelectCategory(Cold);
    const int row = data->RowOfItem(51);
    set(row, "MAP_NO", QStringLiteral("D-1"));
    EXPECT_TRUE(data->MapNoChanged(row, QString())) << "103036 off";
    EXPECT_TRUE(shown().isEmpty()) << "an empty old value needs no confirmation";

    dm->GlobalParams().SetSys103036(true);
    EXPECT_FALSE(data->MapNoChanged(row, QString()));
    EXPECT_EQ(shown(), QStringList{msg("frm_ItemNewCreate", "MSG25")});
    // Back to the old value, which was empty, so the refused D-1 does not stay in the row.
    EXPECT_EQ(get(row, "MAP_NO"), QString());

    // A changed number is confirmed; no keeps the old one, reverting asks nothing.
    const int other = data->RowOfItem(50);
    set(other, "MAP_NO", QStringLiteral("D-9"));
    // D-9 is used by no other item, so the uniqueness check lets it through and the question MSG34
    // is what stops it.
    op.answerConfirm(false);
    EXPECT_FALSE(data->MapNoChanged(other, QStringLiteral("D-1")));
    EXPECT_EQ(get(other, "MAP_NO"), QStringLiteral("D-1"));
    EXPECT_EQ(shown(), QStringList{msg("frm_ItemNewCreate", "MSG34")});
    // The cell holds D-1 again and the old value is D-1 too, so nothing has changed and no
    // question is due.
    EXPECT_TRUE(data->MapNoChanged(other, QStringLiteral("D-1")));
    EXPECT_TRUE(shown().isEmpty());
}

// Copy remembers the source row and CopyAs makes a new item of the given source type from it. The
// counter belongs to the copied source, not to the type, so WIP, SC and PO get _1, _2 and _3.
TEST_F(ItemMaster, CopiesRunTheirCounterOn)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("A"), Cold);
    c().exec(QStringLiteral("UPDATE inv_items SET SPECIFICATION = 'S', UNIT_OF_ISSUE = 'BOX', UNIT_OF_ISSUE_TYPE = '数量' "
                            "WHERE ID = 50"));
    data->SelectCategory(Cold);
    EXPECT_EQ(data->CopyAs(QStringLiteral("WIP")), -1) << "no source yet";
    ASSERT_TRUE(data->Copy(data->RowOfItem(50)));
    const QStringList types{QStringLiteral("WIP"), QStringLiteral("SC"), QStringLiteral("PO")};
    for (int i = 0; i < 3; ++i) {
        const int row = data->CopyAs(types.at(i));
        ASSERT_GE(row, 0);
        EXPECT_EQ(get(row, "NAME"), QStringLiteral("A_%1").arg(i + 1));
        EXPECT_EQ(get(row, "SPECIFICATION"), QStringLiteral("S_%1").arg(i + 1));
        // The suffix is added only to text that is there; otherwise a missing drawing number would
        // turn into _1. Null is tested directly because get() would not tell it from empty text.
        EXPECT_TRUE(rows().value(row, QStringLiteral("MAP_NO")).isNull()) << "a blank source stays blank";
        EXPECT_EQ(get(row, "ITEM_SOURCE_TYPE"), types.at(i));
        EXPECT_EQ(get(row, "UNIT_OF_ISSUE"), QStringLiteral("BOX"));
        // AB03001 is the source, so the copies get 002, 003 and 004: i + 2 padded to three digits.
        EXPECT_EQ(get(row, "CODE"), QStringLiteral("AB03%1").arg(i + 2, 3, 10, QLatin1Char('0')));
        // Saving inside the loop puts each code into the table before the next one is proposed.
        ASSERT_TRUE(data->Post(row)) << shown().join(QLatin1Char('|')).toStdString();
    }
    // Copying is refused while a new item is entered.
    data->NewItem();
    EXPECT_FALSE(data->Copy(0));
    EXPECT_EQ(shown().size(), 1);
}

TEST_F(ItemMaster, CategoriesAreAddedDeletedAndMoved)
{
    // NewCategory returns 0 when it refuses and the new ID otherwise. A label must be unique only
    // among the children of one parent.
    EXPECT_EQ(data->NewCategory(Sheet, QStringLiteral("03_Cold")), 0);
    EXPECT_EQ(shown(), QStringList{msg("frm_ItemNewCreate", "MSG09")});
    const int added = data->NewCategory(Sheet, QStringLiteral("05_O'Brien")); // bound, quotes and all
    ASSERT_GT(added, 0);
    // The labels run from the top level down to the category itself, the order in which
    // TItemCodeRule::Prefix takes them.
    EXPECT_EQ(data->LabelsTopDown(added), (QStringList{QStringLiteral("A_Steel"), QStringLiteral("B_Sheet"),
                                                       QStringLiteral("05_O'Brien")}));
    EXPECT_EQ(data->NewCategory(Steel, QStringLiteral("03_Cold")), added + 1) << "another parent may have the label";

    // Two things block a deletion, each with its own message: Sheet has child categories, and Cold
    // has none but holds item 50. Hot has neither and goes.
    EXPECT_FALSE(data->DeleteCategory(Sheet));
    EXPECT_EQ(shown(), QStringList{msg("frm_ItemNewCreate", "MSG14")});
    item(50, QStringLiteral("AB03001"), QStringLiteral("a"), Cold);
    EXPECT_FALSE(data->DeleteCategory(Cold));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("此类别中已经包含物料信息，不能删除！")});
    EXPECT_TRUE(data->DeleteCategory(Hot));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_type_New WHERE id = ?"), {Hot}), 0);

    // Moves: a second-level category under another top level; a third-level one with items not.
    EXPECT_FALSE(data->MoveCategory(Steel, Parts));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("不能拖动物料大类！")});
    // The children under Sheet are enough to refuse the move, although Parts is on the right level
    // for it.
    EXPECT_FALSE(data->MoveCategory(Sheet, Parts));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("已经建立了子类别，不能拖动了！")});
    // Bolts would be a fitting parent for the third-level Cold; item 50 inside it is what stops
    // the move.
    EXPECT_FALSE(data->MoveCategory(Cold, Bolts));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("该类别已经含有物料数据，不能拖动了！")});
    EXPECT_FALSE(data->MoveCategory(Hex, Parts)) << "the target must lie one level above";
    // Hex is on the third level and Sheet on the second, so this target fits, and the chain of Hex
    // then starts at A_Steel.
    EXPECT_TRUE(data->MoveCategory(Hex, Sheet));
    EXPECT_EQ(data->LabelsTopDown(Hex).first(), QStringLiteral("A_Steel"));

    // Categories move only with 103010 and no schedule line.
    EXPECT_FALSE(data->CategoriesMovable());
    // Both conditions are tried in turn: the parameter off refuses, on allows, and a single
    // schedule line refuses again even with the parameter on.
    dm->GlobalParams().SetSys103010(true);
    EXPECT_TRUE(data->CategoriesMovable());
    c().exec(QStringLiteral("INSERT INTO OM_SCHEDULE_ITEMS (ID, MAIN_ID) VALUES (1, 1)"));
    EXPECT_FALSE(data->CategoriesMovable());
}

// Despite its name, moveRows is given item IDs, not row numbers: 50 is the item. It needs no
// SelectCategory beforehand.
TEST_F(ItemMaster, ItemsMoveOnlyIntoThirdLevelCategoriesWithoutChildren)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("a"), Cold);
    EXPECT_FALSE(data->moveRows({50}, Sheet));
    EXPECT_TRUE(data->moveRows({50}, Hex));
    EXPECT_EQ(itemText(50, "type_ID"), QString::number(Hex));
    // A move that would change nothing reports false, so false does not always mean a bad target.
    EXPECT_FALSE(data->moveRows({50}, Hex)) << "already there";
}

// CheckLabels returns the ID of the category at fault, or a value that tests false when all labels
// pass. Each fault is mended or removed before the next is set up, because only the first one
// found is reported.
TEST_F(ItemMaster, TheLabelCheckStopsAtTheFirstFault)
{
    EXPECT_FALSE(data->CheckLabels());
    EXPECT_TRUE(shown().isEmpty());
    // A second-level label with the code part EE, two characters where one is allowed.
    category(40, Parts, QStringLiteral("EE_Nuts"));
    EXPECT_EQ(data->CheckLabels(), 40);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("类别编号的长度不正确，应该为1 位")});
    c().exec(QStringLiteral("UPDATE inv_items_type_New SET Label = 'E' WHERE id = 40")); // no separator: empty code part
    EXPECT_EQ(data->CheckLabels(), 40);
    c().exec(QStringLiteral("DELETE FROM inv_items_type_New WHERE id = 40"));
    category(41, Hot, QStringLiteral("9_Deep"));
    // The category named is Hot, the third-level parent, and not the new child 41 below it.
    EXPECT_EQ(data->CheckLabels(), Hot);
    // Reads only the latest text, because the message of the check on label E has not been taken
    // out through shown().
    EXPECT_EQ(op.lastText(), QStringLiteral("物料类别最多3层！"));
}

TEST_F(ItemMaster, FindsAnItemByItsCodeWithItsCategoryChain)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("a"), Cold);
    // The quote in the code must reach the query as plain data, and category 0 leaves the item
    // without a chain.
    item(51, QStringLiteral("X' OR 1=1"), QStringLiteral("b"), 0);
    EXPECT_FALSE(data->FindCode(QStringLiteral("  ")));
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSG19")});
    EXPECT_FALSE(data->FindCode(QStringLiteral("NONE")));
    EXPECT_EQ(shown(), QStringList{msg("frm_ItemNewCreate", "MSG26")});
    // Blanks around the code are dropped before the search. The chain comes back top level first,
    // the order needed to open a tree down to the item.
    const auto found = data->FindCode(QStringLiteral(" AB03001 "));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->itemId, 50);
    EXPECT_EQ(found->categories, (QList<int>{Steel, Sheet, Cold}));
    const auto orphan = data->FindCode(QStringLiteral("X' OR 1=1"));
    ASSERT_TRUE(orphan);
    EXPECT_TRUE(orphan->categories.isEmpty());
    // A null category selects the items that have none: item 51 is loaded and item 50 in Cold is
    // not.
    data->loadRows(QVariant());
    EXPECT_EQ(data->rows().rowCount(), 1) << "items without a category";
}

// The warning depends on two things together, a made item and a unit that cannot be converted to
// PCS. The unit's type is set along with the unit because the conversion is looked up within that
// type.
TEST_F(ItemMaster, UnitAndSourceChangesWarnForUnschedulableMadeItemsAndAreLogged)
{
    item(50, QStringLiteral("AB03001"), QStringLiteral("a"), Cold, QStringLiteral("WIP"));
    data->SelectCategory(Cold);
    const int row = data->RowOfItem(50);
    const QString warning = QStringLiteral("此产品若参与排产，则其单位需要设置为PCS,否则可能没办法定义工序，进行排产,请修改！");
    set(row, "UNIT_OF_ISSUE_TYPE", QStringLiteral("数量"));
    set(row, "UNIT_OF_ISSUE", QStringLiteral("BOX"));
    data->UnitChanged(row);
    EXPECT_TRUE(shown().isEmpty()) << "BOX converts to PCS";
    set(row, "UNIT_OF_ISSUE_TYPE", QStringLiteral("重量"));
    set(row, "UNIT_OF_ISSUE", QStringLiteral("KG"));
    data->UnitChanged(row);
    EXPECT_EQ(shown(), QStringList{warning});
    set(row, "ITEM_SOURCE_TYPE", QStringLiteral("PO"));
    // The unit is still KG, so the missing warning comes from the change to PO alone.
    data->SourceChanged(row);
    EXPECT_TRUE(shown().isEmpty()) << "a bought item is not scheduled";
    const QSet<QString> logged = logs();
    // Compares only the end of each log text, so whatever precedes it does not matter. The set has
    // no order, hence the search through all entries.
    const auto has = [&](const QString& tail) {
        return std::any_of(logged.begin(), logged.end(), [&](const QString& l) { return l.endsWith(tail); });
    };
    EXPECT_TRUE(has(QStringLiteral("修改物料 AB03001 的单位为：KG")));
    EXPECT_TRUE(has(QStringLiteral("修改物料 AB03001 的来源类别为：PO")));
}

TEST_F(ItemMaster, OffcutAndScrapItemAreChosen)
{
    c().exec(QStringLiteral("INSERT INTO ReMainder (id, RemCode, RemName, RemUnit) VALUES (4, 'R01', '钢屑', 'KG')"));
    item(50, QStringLiteral("AB03001"), QStringLiteral("a"), Cold);
    data->SelectCategory(Cold);
    // Row 0 is safe to use because item 50 is the only item in Cold. The call takes the ID of a
    // ReMainder record and fills the row's ID, code and unit from it; the table changes only with
    // Post.
    ASSERT_TRUE(data->SetRemainder(0, 4));
    // The scrap item is kept by its code, and an item may name itself.
    data->SetScrapItem(0, QStringLiteral("AB03001"));
    ASSERT_TRUE(data->Post(0));
    EXPECT_EQ(itemText(50, "RemainderId"), QStringLiteral("4"));
    EXPECT_EQ(itemText(50, "RemainderCode"), QStringLiteral("R01"));
    EXPECT_EQ(itemText(50, "RemainderUnit"), QStringLiteral("KG"));
    EXPECT_EQ(itemText(50, "ItemCode_Scrap"), QStringLiteral("AB03001"));
    // No ReMainder record has ID 99, so there is nothing to fill in and the call reports false.
    EXPECT_FALSE(data->SetRemainder(0, 99));
}

} // namespace
