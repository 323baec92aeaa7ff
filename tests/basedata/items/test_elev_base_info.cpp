// The elevator configuration as the form's data object keeps it, on both databases: the copy
// and the delete of a type, each in one transaction; the refusals of the navigators' deletes;
// the running numbers of box items and components; the item and parameter choices; what
// closing deletes; the rights.
#include "ElevFixture.h"
#include "basedata/items/TElevBaseInfoData.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"

using namespace tarn;
using basedata::TElevBaseInfoData;

namespace {

// Each test gets its own data object on the fixture's session. It is built only when the base
// set-up did not skip, so data stays null in a skipped test.
class ElevData : public test::ElevTest {
protected:
    void SetUp() override
    {
        ElevTest::SetUp();
        if (!IsSkipped())
            data = std::make_unique<TElevBaseInfoData>(*dm);
    }
    // Finds a type by its code in the loaded list, so a row added by plain SQL is seen only after
    // the next Open(). Returns -1 when there is none, and the first row when two types share a
    // code, as after copying one type twice.
    int typeRow(const QString& code)
    {
        for (int row = 0; row < data->Types().rowCount(); ++row)
            if (data->Types().value(row, QStringLiteral("type_CODE")).toString() == code)
                return row;
        return -1;
    }
    // The expected text is looked up by its key in the form's section, so the tests hold no
    // message wording.
    QString elevMsg(const char* key) const { return msg("frmElevBaseInfo", key); }

    std::unique_ptr<TElevBaseInfoData> data;
};

// Runs the copy twice from one source and compares every level below the type with the rows the
// fixture wrote.
TEST_F(ElevData, CopyTakesTheTypeWithItsBoxesItemsAndComponentsAndTheirTextsAsTheyStand)
{
    TARN_REQUIRE_DB();
    addParameter(1, QStringLiteral("提升高度"));
    // Two boxes of three items each and four components that use parameter 1. The apostrophes in
    // the name, the box names and the comments would break a copy that pasted the texts into its
    // SQL.
    addType(1, QStringLiteral("TK-01"), QStringLiteral("客梯'A"), 2, 3, 4, 1);
    // A second type with a box and an item of its own, so a copy that took rows of other types
    // would show in the counts.
    addType(2, QStringLiteral("HW-01"), QStringLiteral("货梯"), 1, 1, 0);
    data->Open();
    ASSERT_EQ(data->CurrentTypeRow(), 0);

    op.answerConfirm(true);
    ASSERT_TRUE(data->btnCopyClick());
    EXPECT_EQ(shown(), QStringList({elevMsg("MSG06"), elevMsg("MSG07")}));
    // Types, boxes, box items, components, parameters. The copy adds 1, 2, 2 x 3 = 6 and 4 to the
    // 2, 3, 7 and 4 there were; the parameter is shared, so it stays 1.
    EXPECT_EQ(counts(), QList<int>({3, 5, 13, 8, 1}));
    // The code is still unique here; after the second copy below this query would match two types.
    const int newId = count(QStringLiteral("SELECT ID FROM Elev_type WHERE type_CODE = 'TK-01_New'"));
    ASSERT_GT(newId, 2);
    db::Query t = c().query(QStringLiteral("SELECT type_NAME, COMMENT, CREATED_BY FROM Elev_type WHERE ID = ?"), {newId});
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toString(), QStringLiteral("客梯'A_New"));
    EXPECT_EQ(t.value(1).toString(), QStringLiteral("说明'TK-01"));
    // The copy belongs to the operator who made it, operator 7 of the session.
    EXPECT_EQ(t.value(2).toInt(), 7);

    // The boxes and their items as they were, under the new type; only the type is renamed.
    db::Query b = c().query(QStringLiteral("SELECT p.PKG_CODE, p.PKG_NAME, d.Serial_Num, d.QUANTITY_NEED, d.COMMENT, "
                                           "d.INV_ITEM_CODE FROM Elev_PKG p JOIN Elev_PKG_Detail d ON d.MainID = p.ID "
                                           "WHERE p.TYPE_ID = ? ORDER BY p.PKG_CODE, d.Serial_Num"),
                            {newId});
    QStringList items;
    // The quantity passes through a double, so 3 reads as "3" however many decimals the database
    // returns for the column.
    while (b.next())
        items << QStringLiteral("%1/%2/%3/%4/%5/%6").arg(b.value(0).toString(), b.value(1).toString(), b.value(2).toString(),
                                                         QString::number(b.value(3).toDouble()), b.value(4).toString(),
                                                         b.value(5).toString());
    EXPECT_EQ(items, QStringList({"BOX-1/箱'1/10/1.5/it's 1/E-001", "BOX-1/箱'1/20/3/it's 2/E-001",
                                  "BOX-1/箱'1/30/4.5/it's 3/E-001", "BOX-2/箱'2/10/1.5/it's 1/E-001",
                                  "BOX-2/箱'2/20/3/it's 2/E-001", "BOX-2/箱'2/30/4.5/it's 3/E-001"}));
    db::Query k = c().query(QStringLiteral("SELECT Serial_Num, Coefficient1, Coefficient2, ParameterID, Parametername "
                                           "FROM Elev_type_Item WHERE TYPE_ID = ? ORDER BY Serial_Num"),
                            {newId});
    QStringList components;
    while (k.next())
        components << QStringLiteral("%1/%2/%3/%4/%5").arg(k.value(0).toString(), QString::number(k.value(1).toDouble()),
                                                           QString::number(k.value(2).toDouble()), k.value(3).toString(),
                                                           k.value(4).toString());
    EXPECT_EQ(components, QStringList({"10/2/0.5/1/提升高度", "20/4/0.5/1/提升高度", "30/6/0.5/1/提升高度",
                                       "40/8/0.5/1/提升高度"}));

    // The new type is current with its lists.
    ASSERT_GE(data->CurrentTypeRow(), 0);
    EXPECT_EQ(data->TypeID(data->CurrentTypeRow()), newId);
    EXPECT_EQ(data->Boxes().rowCount(), 2);
    // Three, not six: the list holds the items of the current box alone.
    EXPECT_EQ(data->BoxItems().rowCount(), 3);
    EXPECT_EQ(data->Components().rowCount(), 4);

    // The source copied again: a second type of the same code, nothing prevents it.
    ASSERT_TRUE(data->ScrollType(typeRow(QStringLiteral("TK-01"))));
    op.answerConfirm(true);
    ASSERT_TRUE(data->btnCopyClick());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elev_type WHERE type_CODE = 'TK-01_New'")), 2);
    // The same amounts again: 3 + 1, 5 + 2, 13 + 6 and 8 + 4, with the parameter still shared.
    EXPECT_EQ(counts(), QList<int>({4, 7, 19, 12, 1}));
}

// Covers the ways a copy or a delete ends without writing: no type, the question answered no, and
// a code too long to extend.
TEST_F(ElevData, CopyAndDeleteAskFirstAndNeedACurrentType)
{
    TARN_REQUIRE_DB();
    data->Open(); // no type at all: the empty list has no current row
    EXPECT_EQ(data->CurrentTypeRow(), -1);
    EXPECT_FALSE(data->btnCopyClick());
    EXPECT_FALSE(data->btnDeleteClick());
    // Without a current type each button shows its own message and asks nothing. Reading shown()
    // also empties it, so the later checks see only what came since.
    EXPECT_EQ(shown(), QStringList({elevMsg("MSG05"), elevMsg("MSG08")}));

    addType(1, QStringLiteral("TK-01"), QStringLiteral("客梯"), 1, 1, 1);
    addType(2, QStringLiteral("HW-01"), QStringLiteral("货梯"), 0, 0, 0);
    // The two types were inserted behind the data object's back, so the lists have to be read
    // again.
    data->Open();
    op.answerConfirm(false);
    EXPECT_FALSE(data->btnCopyClick());
    op.answerConfirm(false);
    EXPECT_FALSE(data->btnDeleteClick());
    // Only the two questions: a refused question ends the action without a further message.
    EXPECT_EQ(shown(), QStringList({elevMsg("MSG06"), elevMsg("MSG09")}));
    EXPECT_EQ(counts(), QList<int>({2, 1, 1, 1, 0}));

    // A code that would no longer fit its column with "_New" is refused before anything is written.
    c().exec(QStringLiteral("UPDATE Elev_type SET type_CODE = ? WHERE ID = 1"), {QString(28, QLatin1Char('X'))});
    data->Open();
    op.answerConfirm(true);
    EXPECT_FALSE(data->btnCopyClick());
    // Kept in a variable because a second call of shown() would come back empty. The first text is
    // the question, the second the refusal that names the column.
    const QStringList texts = shown();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("类别编码"))) << qPrintable(texts.at(1));
    // 28 characters and the four of "_New" make 32. The unchanged counts show that not even the
    // type row was written before the refusal.
    EXPECT_EQ(counts(), QList<int>({2, 1, 1, 1, 0}));
}

// First the refusal for a single type, then a delete with a second type present and orphaned rows
// lying about.
TEST_F(ElevData, DeletingATypeTakesEverythingOfItButNeverTheLastType)
{
    TARN_REQUIRE_DB();
    addType(1, QStringLiteral("TK-01"), QStringLiteral("客梯"), 2, 3, 4);
    data->Open();
    op.answerConfirm(true);
    EXPECT_FALSE(data->btnDeleteClick());
    // The question comes first and the last type is refused only after a yes, so both texts
    // appear.
    EXPECT_EQ(shown(), QStringList({elevMsg("MSG09"), elevMsg("MSG10")}));
    EXPECT_EQ(counts(), QList<int>({1, 2, 6, 4, 0}));

    addType(2, QStringLiteral("HW-01"), QStringLiteral("货梯"), 1, 2, 1);
    // Left over from an earlier delete: a box without its type, an item without its box.
    c().exec(QStringLiteral("INSERT INTO Elev_PKG (ID, TYPE_ID, PKG_CODE) VALUES (901, 99, 'LOST')"));
    // The box 98 it names does not exist, so no path from a type leads to this item.
    c().exec(QStringLiteral("INSERT INTO Elev_PKG_Detail (ID, MainID, Serial_Num) VALUES (902, 98, 10)"));
    data->Open();
    op.answerConfirm(true);
    ASSERT_TRUE(data->btnDeleteClick());
    EXPECT_EQ(shown(), QStringList({elevMsg("MSG09")}));
    // Before the delete there are 4 boxes and 9 items, counting the orphans. Type 1 takes 2 boxes,
    // 6 items and 4 components with it and the orphans go too, which leaves exactly the 1 box, 2
    // items and 1 component of type 2.
    EXPECT_EQ(counts(), QList<int>({1, 1, 2, 1, 0}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elev_PKG WHERE TYPE_ID = 2")), 1);
    ASSERT_EQ(data->Types().rowCount(), 1);
    // The remaining type becomes current and its lists are loaded, so the form never points at the
    // deleted one.
    EXPECT_EQ(data->TypeID(data->CurrentTypeRow()), 2);
    EXPECT_EQ(data->Boxes().rowCount(), 1);
}

// Each row is first refused while something depends on it and deleted once that is gone. Unlike
// the delete button, these deletes do not take the dependent rows along.
TEST_F(ElevData, RowsInUseAreNotDeletedByTheNavigators)
{
    TARN_REQUIRE_DB();
    addParameter(1, QStringLiteral("提升高度"));
    // Each type isolates one reason: TK-01 has a box and no component, HW-01 a component and no
    // box, ZW-01 neither.
    addType(1, QStringLiteral("TK-01"), QStringLiteral("客梯"), 1, 1, 0);
    addType(2, QStringLiteral("HW-01"), QStringLiteral("货梯"), 0, 0, 1, 1);
    addType(3, QStringLiteral("ZW-01"), QStringLiteral("杂物梯"), 0, 0, 0);
    data->Open();

    // Pairs the type with the message its delete must show: MSG01 for boxes, MSG02 for components.
    struct Case { int type; const char* key; };
    for (const Case& k : {Case{1, "MSG01"}, Case{2, "MSG02"}}) {
        ASSERT_TRUE(data->ScrollType(typeRow(k.type == 1 ? QStringLiteral("TK-01") : QStringLiteral("HW-01"))));
        EXPECT_FALSE(data->DeleteType(data->CurrentTypeRow())) << k.key;
        EXPECT_EQ(shown(), QStringList({elevMsg(k.key)}));
    }
    // Also when the type is not the current one: the database is asked.
    ASSERT_TRUE(data->ScrollType(typeRow(QStringLiteral("ZW-01"))));
    // The loaded lists belong to ZW-01 and are empty, so a check against them would let TK-01 go
    // with its box still there.
    EXPECT_FALSE(data->DeleteType(typeRow(QStringLiteral("TK-01"))));
    EXPECT_EQ(shown(), QStringList({elevMsg("MSG01")}));

    ASSERT_TRUE(data->ScrollType(typeRow(QStringLiteral("TK-01"))));
    EXPECT_FALSE(data->DeleteBox(0));
    EXPECT_EQ(shown(), QStringList({elevMsg("MSG03")}));

    // The parameter is used by a component of HW-01 while TK-01 is current, so this refusal also
    // cannot come from the loaded component list.
    EXPECT_FALSE(data->DeleteParameter(0));
    EXPECT_EQ(shown(), QStringList({elevMsg("MSG04")}));
    EXPECT_EQ(counts(), QList<int>({3, 1, 1, 1, 1}));

    // Once emptied, each goes.
    ASSERT_TRUE(data->DeleteBoxItem(0));
    // The order matters: the box goes only after its item, and the parameter only after the
    // component that uses it.
    ASSERT_TRUE(data->DeleteBox(0));
    ASSERT_TRUE(data->ScrollType(typeRow(QStringLiteral("HW-01"))));
    ASSERT_TRUE(data->DeleteComponent(0));
    EXPECT_TRUE(data->DeleteParameter(0));
    EXPECT_TRUE(data->DeleteType(typeRow(QStringLiteral("ZW-01"))));
    EXPECT_TRUE(shown().isEmpty());
    // TK-01 and HW-01 are left, now bare; ZW-01 was empty from the start and went without a
    // message.
    EXPECT_EQ(counts(), QList<int>({2, 0, 0, 0, 0}));
    EXPECT_EQ(data->Types().rowCount(), 2);
}

// Serial numbers go up by ten from the highest one within the box or the type.
TEST_F(ElevData, BoxItemsAndComponentsAreNumberedInStepsOfTen)
{
    TARN_REQUIRE_DB();
    addType(1, QStringLiteral("TK-01"), QStringLiteral("客梯"), 0, 0, 4);
    data->Open();
    // The four components of the fixture are numbered 10 to 40.
    EXPECT_EQ(data->LastComponentSerial(), 40);
    EXPECT_EQ(data->InsertBoxItem(), -1) << "no box";

    const int box = data->InsertBox();
    ASSERT_GE(box, 0);
    data->Boxes().setValue(box, QStringLiteral("PKG_CODE"), QStringLiteral("BOX-A"));
    QList<int> serials;
    for (int n = 0; n < 2; ++n) {
        // On the first pass the box is still unsaved. An item needs its box's ID, so inserting the
        // item writes the box first, which the count of BOX-A below confirms.
        const int row = data->InsertBoxItem();
        ASSERT_GE(row, 0);
        ASSERT_TRUE(data->ChooseBoxItem(row, Machine));
        serials << data->BoxItems().value(row, QStringLiteral("Serial_Num")).toInt();
    }
    EXPECT_EQ(serials, QList<int>({10, 20}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elev_PKG WHERE PKG_CODE = 'BOX-A'")), 1) << "written first";
    // 10 + 20 = 30 summed in the table: choosing an item writes the row, with no separate post.
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(Serial_Num) FROM Elev_PKG_Detail")), 30);

    const int component = data->InsertComponent();
    // The last serial is 40, so the new component gets 50.
    EXPECT_EQ(data->Components().value(component, QStringLiteral("Serial_Num")).toInt(), 50);
    // A number typed that is none is refused.
    data->Components().setValue(component, QStringLiteral("Coefficient1"), QStringLiteral("abc"));
    EXPECT_FALSE(data->PostComponent(component));
    EXPECT_EQ(shown(), QStringList({elevMsg("MSG11")}));
    // Blanks around a number are accepted and dropped; the same row can be posted after the
    // refusal.
    data->Components().setValue(component, QStringLiteral("Coefficient1"), QStringLiteral(" 2.5 "));
    ASSERT_TRUE(data->PostComponent(component));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Coefficient1 FROM Elev_type_Item WHERE Serial_Num = 50")).toDouble(), 2.5);

    // Another box starts at 10 again.
    ASSERT_GE(data->InsertBox(), 0);
    const int first = data->InsertBoxItem();
    EXPECT_EQ(data->BoxItems().value(first, QStringLiteral("Serial_Num")).toInt(), 10);
}

// Choosing an item copies its fields into the row and writes it at once. The steps build on one
// row, so each choice is checked against what the previous one left.
TEST_F(ElevData, ChosenItemsAndParametersFillTheRowAndANoChoiceKeepsIt)
{
    TARN_REQUIRE_DB();
    addParameter(5, QStringLiteral("层站数"));
    addType(1, QStringLiteral("TK-01"), QStringLiteral("客梯"), 1, 0, 0);
    data->Open();
    const int row = data->InsertBoxItem();
    ASSERT_TRUE(data->ChooseBoxItem(row, Machine));
    db::DataSet& items = data->BoxItems();
    // Null and empty text both read as an empty string here; where null itself matters, the query
    // further down asks for it.
    const auto cells = [&](db::DataSet& rows, int r, const QStringList& fields) {
        QStringList out;
        for (const QString& f : fields)
            out << rows.value(r, f).toString();
        return out;
    };
    const QStringList itemFields{"INV_ITEM_ID", "INV_ITEM_CODE", "INV_ITEM_NAME", "UNIT_CODE", "MAP_NO", "SPECIFICATION"};
    EXPECT_EQ(cells(items, row, itemFields), QStringList({"1", "E-001", "曳引机", "台", "DWG-001", "YJ-240"}));
    // A freshly chosen item starts with quantity 1.
    EXPECT_EQ(items.value(row, QStringLiteral("QUANTITY_NEED")).toDouble(), 1.0);

    // The operator's quantity stays when the editor is left with the same item.
    items.setValue(row, QStringLiteral("QUANTITY_NEED"), 4.0);
    ASSERT_TRUE(data->PostBoxItem(row));
    // Choosing the item the row already has must not reset the quantity, or leaving the editor
    // would turn the 4 back into 1.
    ASSERT_TRUE(data->ChooseBoxItem(row, Machine));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT QUANTITY_NEED FROM Elev_PKG_Detail")).toDouble(), 4.0);
    // Another item without a drawing number (null, or blanks) keeps the row's.
    ASSERT_TRUE(data->ChooseBoxItem(row, Rope));
    EXPECT_EQ(cells(items, row, itemFields), QStringList({"3", "E-003", "钢丝绳", "米", "DWG-001", "8x19S"}));
    // A different item does reset it: the 4 belonged to the former one.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT QUANTITY_NEED FROM Elev_PKG_Detail")).toDouble(), 1.0);
    EXPECT_FALSE(data->ChooseBoxItem(row, 999)) << "no such item";

    const int component = data->InsertComponent();
    ASSERT_TRUE(data->ChooseComponentItem(component, Rail));
    ASSERT_TRUE(data->ChooseParameter(component, 5));
    // No WHERE is needed, since the type was added without components and this is the only row. It
    // is read from the table without a post, so both choices above wrote it.
    db::Query q = c().query(QStringLiteral("SELECT INV_ITEM_CODE, MAP_NO, Coefficient1, Coefficient2, ParameterID, "
                                           "Parametername, CREATED_BY FROM Elev_type_Item"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("E-002"));
    // A new row has no earlier drawing number to keep, so the column stays null.
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_EQ(q.value(2).toDouble(), 1.0);
    EXPECT_EQ(q.value(3).toDouble(), 0.0);
    EXPECT_EQ(q.value(4).toInt(), 5);
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("层站数"));
    EXPECT_EQ(q.value(6).toInt(), 7);
    // Nor did the unknown item 999 show a message; it is reported by the return value alone.
    EXPECT_TRUE(shown().isEmpty());
}

// Sets up a box without items and parameters without a name, closes, and reads the result through
// a second data object.
TEST_F(ElevData, ClosingDropsEmptyBoxesAndNamelessParameters)
{
    TARN_REQUIRE_DB();
    addType(1, QStringLiteral("TK-01"), QStringLiteral("客梯"), 1, 1, 0);
    addParameter(1, QStringLiteral("提升高度"));
    // A name of blanks counts as no name when the form closes.
    addParameter(2, QStringLiteral("  "));
    data->Open();
    ASSERT_GE(data->InsertBox(), 0);      // a box left without items
    const int unnamed = data->InsertParameter(); // written at once, without a name
    ASSERT_GE(unnamed, 0);
    // The new box is not in the table yet, so there is still 1, while the unnamed parameter
    // already makes 3.
    EXPECT_EQ(counts(), QList<int>({1, 1, 1, 0, 3}));
    const int named = data->InsertParameter();
    // Left unposted on purpose: if closing cleaned up before it wrote pending changes, this
    // parameter would still be nameless and would be deleted.
    data->Parameters().setValue(named, QStringLiteral("NAME"), QStringLiteral("载重"));
    data->CloseForm(); // writes the pending name first

    // A fresh object has only what the database holds, so the counts below are not the first one's
    // leftovers.
    TElevBaseInfoData again(*dm);
    again.Open();
    EXPECT_EQ(again.Boxes().rowCount(), 1);
    // Two of four remain: the blank one and the unnamed one are gone.
    EXPECT_EQ(again.Parameters().rowCount(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elev_Parameter WHERE NAME IN ('提升高度', '载重')")), 2);
    EXPECT_EQ(counts(), QList<int>({1, 1, 1, 0, 2}));
}

// Every entry point is tried, since each must refuse by itself and not rely on the form disabling
// its buttons.
TEST_F(ElevData, WithoutTheEditRightNothingChanges)
{
    TARN_REQUIRE_DB();
    addParameter(1, QStringLiteral("提升高度"));
    addType(1, QStringLiteral("TK-01"), QStringLiteral("客梯"), 1, 1, 1);
    addType(2, QStringLiteral("HW-01"), QStringLiteral("货梯"), 0, 0, 0);
    // Taken away before Open(), so the data object never works with the right.
    dm->GlobalParams().SetCanEdit(false);
    data->Open();
    EXPECT_FALSE(data->CanEdit());
    EXPECT_EQ(data->InsertType(), -1);
    EXPECT_EQ(data->InsertBox(), -1);
    EXPECT_EQ(data->InsertBoxItem(), -1);
    EXPECT_EQ(data->InsertComponent(), -1);
    EXPECT_EQ(data->InsertParameter(), -1);
    EXPECT_FALSE(data->ChooseBoxItem(0, Button));
    EXPECT_FALSE(data->btnCopyClick());
    EXPECT_FALSE(data->btnDeleteClick());
    // Row 1 is HW-01, which has no boxes or components, so only the missing right can refuse this
    // delete.
    EXPECT_FALSE(data->DeleteType(1));
    // The value can still be set in memory; the right is enforced when the row is written.
    // CloseForm, which otherwise writes pending changes, must not write it either.
    data->Types().setValue(0, QStringLiteral("type_NAME"), QStringLiteral("改"));
    EXPECT_FALSE(data->PostType(0));
    data->CloseForm();
    EXPECT_EQ(counts(), QList<int>({2, 1, 1, 1, 1}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Elev_type WHERE type_NAME = '改'")), 0);
    // No question was asked either: the right is checked before any confirmation.
    EXPECT_TRUE(shown().isEmpty());
}

} // namespace
