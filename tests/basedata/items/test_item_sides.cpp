// The records that hang off an item, on both databases: inspection characteristics numbered
// per item and copied from the standards, warehouse operators, interchange groups (one group
// per item, founded and emptied in one transaction, members used by sales orders kept),
// picture and colour, and the export tax rates pushed into the customer price lines.
#include "ItemSideFixture.h"
#include "basedata/items/TItemInterchangeData.h"
#include "basedata/items/TItemSideData.h"
#include "basedata/items/TItemSidePages.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include <QTemporaryDir>

using namespace tarn;
using basedata::TItemInterchangeData;
using basedata::TItemSideData;

namespace {

// Tests the item's side records on the data object itself, without a page. The tests change rows
// through it and mostly read the result back by SQL, so they see what was stored rather than what
// the model holds.
class ItemSides : public test::ItemSideTest {
protected:
    void SetUp() override
    {
        ItemSideTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one still runs on and
        // must check before it uses dm. In that case data stays null.
        if (!IsSkipped())
            data = std::make_unique<TItemSideData>(*dm);
    }
    void show(qint64 item)
    {
        // The item has to be set before the two loads, which read the rows of the item that is
        // set. Changing the item also writes rows still pending on the previous one.
        data->SetItem(item);
        data->LoadInspection();
        data->LoadOperators();
    }
    QList<int> ckNums(qint64 item)
    {
        QList<int> out;
        // Read from the table in number order, so the list shows stored numbers however the grid
        // is sorted.
        db::Query q = c().query(QStringLiteral("SELECT ck_Num FROM inv_items_special_inv WHERE Inv_item_id = ? ORDER BY ck_Num"),
                                {item});
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
    int addCharacteristic(const QString& code = {})
    {
        // Inserts, optionally copies a standard, and writes the row. An item must be shown first,
        // as without one the insert gives -1 instead of a row.
        const int row = data->InsertInspection();
        if (row >= 0 && !code.isEmpty()) {
            EXPECT_TRUE(data->ChooseCheckSpecial(row, code));
        }
        EXPECT_TRUE(data->PostInspection(row));
        return row;
    }
    std::unique_ptr<TItemSideData> data;
};

TEST_F(ItemSides, CharacteristicsAreNumberedPerItemAndANumberComesBackOnlyWhenTheItemIsShownAgain)
{
    TARN_REQUIRE_DB();
    show(0);
    EXPECT_EQ(data->InsertInspection(), -1) << "no item, no row";
    show(Bolt);
    // Rows without a characteristic code can be written too; the numbering does not depend on one.
    for (int i = 0; i < 3; ++i)
        addCharacteristic();
    EXPECT_EQ(ckNums(Bolt), QList<int>({1, 2, 3}));
    show(Nut);
    addCharacteristic();
    EXPECT_EQ(ckNums(Nut), QList<int>({1})) << "each item counts from 1";

    show(Bolt);
    // Row 2 counts from 0, so this deletes number 3. The next number is still 4, because the
    // counter does not step back while the bolt is shown, which leaves 1, 2 and 4.
    ASSERT_TRUE(data->DeleteInspection(2));
    addCharacteristic();
    EXPECT_EQ(ckNums(Bolt), QList<int>({1, 2, 4})) << "the number advances while the item stays shown";
    // Deletes the last row, number 4. Showing the item again starts from the highest number left,
    // 2, so the next row gets 3.
    ASSERT_TRUE(data->DeleteInspection(data->Inspection().rowCount() - 1));
    show(Bolt);
    addCharacteristic();
    EXPECT_EQ(ckNums(Bolt), QList<int>({1, 2, 3})) << "shown again, the last number is read anew";
    // Three rows of the bolt and one of the nut remain, each stamped with the user's number 7.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_special_inv WHERE CREATED_BY = 7")), 4);
}

TEST_F(ItemSides, AChosenStandardIsCopiedWithTheItemsInspectionLevel)
{
    TARN_REQUIRE_DB();
    show(Bolt);
    const int row = data->InsertInspection();
    // The refused code leaves the inserted row in place, and the same row takes a known code
    // afterwards.
    EXPECT_FALSE(data->ChooseCheckSpecial(row, QStringLiteral("X99")));
    EXPECT_TRUE(data->Inspection().value(row, QStringLiteral("special_NAME")).isNull()) << "an unknown code copies nothing";
    ASSERT_TRUE(data->ChooseCheckSpecial(row, QStringLiteral("H01")));
    ASSERT_TRUE(data->PostInspection(row));
    // There is no condition in the query: the test has written a single row, and its columns are
    // read back from the table.
    db::Query q = c().query(QStringLiteral("SELECT special_CODE, special_NAME, SAMPLE_TYPE, UNIT_NAME, STD_VALUE, "
                                           "LEFT_VALUE, RIGHT_VALUE, CHECK_LEVEL FROM inv_items_special_inv"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(QStringLiteral("special_CODE")), QStringLiteral("H01"));
    EXPECT_EQ(q.text(QStringLiteral("special_NAME")), QStringLiteral("硬度"));
    EXPECT_EQ(q.value(QStringLiteral("SAMPLE_TYPE")).toInt(), 2);
    EXPECT_EQ(q.text(QStringLiteral("UNIT_NAME")), QStringLiteral("HRC"));
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("STD_VALUE")).toDouble(), 45.0);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("LEFT_VALUE")).toDouble(), -2.0);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("RIGHT_VALUE")).toDouble(), 3.0);
    EXPECT_EQ(q.text(QStringLiteral("CHECK_LEVEL")), QStringLiteral("II"));
}

TEST_F(ItemSides, PendingCharacteristicsAreWrittenWhenTheItemChanges)
{
    TARN_REQUIRE_DB();
    show(Bolt);
    const int row = data->InsertInspection();
    // The row is changed but PostInspection is not called; showing the nut is what has to write
    // it.
    data->Inspection().setValue(row, QStringLiteral("DESCRIPTION"), QStringLiteral("外观"));
    show(Nut);
    // Searched under the bolt, so the pending row must have gone to the item it was entered for.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_special_inv WHERE Inv_item_id = ? AND DESCRIPTION = ?"),
                    {Bolt, QStringLiteral("外观")}),
              1);
    EXPECT_EQ(data->Inspection().rowCount(), 0);
}

TEST_F(ItemSides, OperatorsAreChosenFromTheWarehouseOperatorsAndWrittenWithTheirStamps)
{
    TARN_REQUIRE_DB();
    show(0);
    EXPECT_EQ(data->InsertOperator(), -1);
    show(Nut);
    const int row = data->InsertOperator();
    ASSERT_GE(row, 0);
    // A refused operator leaves Op_id empty, and the row can still take another operator.
    EXPECT_FALSE(data->ChooseOperator(row, Clerk)) << "only operators of business type 6";
    EXPECT_TRUE(data->Operators().value(row, QStringLiteral("Op_id")).isNull());
    ASSERT_TRUE(data->ChooseOperator(row, Keeper));
    ASSERT_TRUE(data->PostOperator(row));
    db::Query q = c().query(QStringLiteral("SELECT item_ID, Op_id, OpCODE, OpNAME, CREATED_BY, LAST_UPDATED_BY, "
                                           "LAST_LOGIN_ID, CREATION_DATE FROM inv_items_Op"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("item_ID")).toLongLong(), Nut);
    EXPECT_EQ(q.value(QStringLiteral("Op_id")).toInt(), Keeper);
    EXPECT_EQ(q.text(QStringLiteral("OpCODE")), QStringLiteral("K01"));
    EXPECT_EQ(q.text(QStringLiteral("OpNAME")), QStringLiteral("王库管"));
    EXPECT_EQ(q.value(QStringLiteral("CREATED_BY")).toInt(), 7);
    EXPECT_EQ(q.value(QStringLiteral("LAST_UPDATED_BY")).toInt(), 7);
    EXPECT_EQ(q.value(QStringLiteral("LAST_LOGIN_ID")).toInt(), 3);
    // The stamp can be compared exactly because the fixture works with a fixed time.
    EXPECT_EQ(db::ToDateTime(q.value(QStringLiteral("CREATION_DATE"))), QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    // Exactly one row was written: the refused choice left none behind.
    EXPECT_FALSE(q.next());

    ASSERT_TRUE(data->DeleteOperator(row));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Op")), 0);
}

TEST_F(ItemSides, PictureIsStoredShownAndDeletedUnderTheItem)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetSys103001(100);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bolt.jpg"));
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(EncodeJpeg(image));
    // Closed before the import, so that the bytes still buffered are in the file when it is read.
    out.close();

    TPictureHolder picture;
    show(0);
    op.answerText(file);
    EXPECT_FALSE(data->ImportPicture(picture)) << "no item, nothing asked or stored";
    // The answer given above was not used up, since nothing was asked. Without clearing, it could
    // answer the next question, which is meant to be cancelled.
    op.clear();
    show(Bolt);
    // An empty optional stands for a cancelled question; the import reports false and the picture
    // is not stored.
    op.answerText(std::nullopt);
    EXPECT_FALSE(data->ImportPicture(picture));
    op.answerText(file);
    ASSERT_TRUE(data->ImportPicture(picture));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Image WHERE id = ?"), {Bolt}), 1);

    // A second, empty holder, so that what it shows was read from the database and not left over
    // from the import. Only the size is compared, because JPEG does not keep exact pixels.
    TPictureHolder shown;
    ASSERT_TRUE(data->LoadPicture(shown));
    EXPECT_EQ(shown.Image().size(), QSize(32, 24));
    // Deleting empties the holder it is given as well as removing the stored row.
    data->DeletePicture(shown);
    EXPECT_TRUE(shown.IsEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_Image")), 0);
}

TEST_F(ItemSides, ColourIsWrittenToTheItemAndClearedToZero)
{
    TARN_REQUIRE_DB();
    show(0);
    EXPECT_FALSE(data->SetItemColor(0x0000FF));
    show(Washer);
    // An item without a colour reads as 0, the same value that clearing writes below.
    EXPECT_EQ(data->ItemColor(), 0);
    ASSERT_TRUE(data->SetItemColor(0x00FF8040));
    EXPECT_EQ(count(QStringLiteral("SELECT itemColor FROM inv_items WHERE ID = ?"), {Washer}), 0x00FF8040);
    ASSERT_TRUE(data->SetItemColor(0));
    EXPECT_EQ(data->ItemColor(), 0);
}

// --- Export tax rates -------------------------------------------------------------------------

class ExportRates : public ItemSides {
protected:
    void SetUp() override
    {
        ItemSides::SetUp();
        // Asked again here: the return in ItemSides::SetUp does not end this function, and the
        // inserts below need the database.
        if (IsSkipped())
            return;
        const QString list = QStringLiteral("INSERT INTO CONSUMER_PRICE_MAIN (id, CONSUMER_CODE, Currency) VALUES (?, ?, ?)");
        // Three lists that differ in currency: none at all, blanks only, and USD. The first two
        // have to be treated alike, as lists without a foreign currency.
        c().exec(list, {1, QStringLiteral("C-HOME"), QVariant()});
        c().exec(list, {2, QStringLiteral("C-BLANK"), QStringLiteral("   ")});
        c().exec(list, {3, QStringLiteral("C-USD"), QStringLiteral("USD")});
        const QString line = QStringLiteral("INSERT INTO CONSUMER_PRICE_DETAIL (id, MAIN_ID, INV_ITEM_ID, Export_TaxRate, "
                                            "Export_TaxRate_Handback) VALUES (?, ?, ?, 0, 0)");
        // The bolt has a line in each list and the nut has one in the USD list. The lines start at
        // 0/0, so a written line stands out.
        c().exec(line, {11, 1, Bolt});
        c().exec(line, {12, 2, Bolt});
        c().exec(line, {13, 3, Bolt});
        c().exec(line, {14, 3, Nut});
        // The item itself carries 17 and 13, which is where the update button takes its rates
        // from, as it is given no rates.
        c().exec(QStringLiteral("UPDATE inv_items SET Export_TaxRate = 17, Export_TaxRate_Handback = 13 WHERE ID = ?"), {Bolt});
    }
    // The rates of each line, "id:rate/refund".
    QStringList rates()
    {
        QStringList out;
        // The fixed order lets the whole list be compared at once, so a line changed by mistake
        // shows up as well.
        db::Query q = c().query(QStringLiteral("SELECT id, Export_TaxRate, Export_TaxRate_Handback FROM CONSUMER_PRICE_DETAIL ORDER BY id"));
        while (q.next())
            out << QStringLiteral("%1:%2/%3").arg(q.value(0).toInt()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble());
        return out;
    }
};

TEST_F(ExportRates, LeavingTheEditorWritesOnlyTheItemsForeignCurrencyLines)
{
    TARN_REQUIRE_DB();
    EXPECT_EQ(TItemSideData::ExportRatesEdited(*dm, Bolt, 17, 13), 1);
    EXPECT_EQ(rates(), QStringList({QStringLiteral("11:0/0"), QStringLiteral("12:0/0"), QStringLiteral("13:17/13"),
                                    QStringLiteral("14:0/0")}));
}

TEST_F(ExportRates, UpdateButtonWritesEveryListOfTheItemOnlyWhenConfirmed)
{
    TARN_REQUIRE_DB();
    op.answerConfirm(false);
    // Refused at the question: the question is the one message shown, and the four lines keep
    // their zeros.
    basedata::UpdateExportTaxRates(*dm, Bolt, nullptr);
    EXPECT_EQ(shown(), QStringList({msg("frm_ItemNewCreate", "MSG35")}));
    EXPECT_EQ(rates().filter(QStringLiteral(":0/0")).size(), 4);

    op.answerConfirm(true);
    basedata::UpdateExportTaxRates(*dm, Bolt, nullptr);
    // Reading the messages also empties the list, so the question appears once here and not a
    // second time from the refused round. The closing message follows it.
    EXPECT_EQ(shown(), QStringList({msg("frm_ItemNewCreate", "MSG35"), msg("frm_ItemNewCreate", "MSG31")}));
    EXPECT_EQ(rates(), QStringList({QStringLiteral("11:17/13"), QStringLiteral("12:17/13"), QStringLiteral("13:17/13"),
                                    QStringLiteral("14:0/0")}));
    // Guards the comparison above, which would also hold if the message text were missing on both
    // sides.
    EXPECT_FALSE(msg("frm_ItemNewCreate", "MSG31").isEmpty());
}

// --- Interchange groups -------------------------------------------------------------------------

class Interchange : public test::ItemSideTest {
protected:
    void SetUp() override
    {
        ItemSideTest::SetUp();
        // Left null when the base SetUp skipped, for then there is no database to work on.
        if (!IsSkipped())
            data = std::make_unique<TItemInterchangeData>(*dm);
    }
    int groups() { return count(QStringLiteral("SELECT COUNT(*) FROM ItemChge")); }
    // Counts the detail rows by their group id, so a group that does not exist gives 0.
    int members(qint64 group) { return count(QStringLiteral("SELECT COUNT(*) FROM ItemChgeDetail WHERE Mid = ?"), {group}); }
    std::unique_ptr<TItemInterchangeData> data;
};

TEST_F(Interchange, ANewGroupIsDescribedByItsFirstMemberAndAnItemJoinsOnlyOneGroup)
{
    TARN_REQUIRE_DB();
    EXPECT_FALSE(data->NewGroup(0).done);
    EXPECT_EQ(shown(), QStringList({QStringLiteral("请先选择一款物料")}));

    const auto founded = data->NewGroup(Bolt);
    ASSERT_TRUE(founded.done);
    EXPECT_EQ(data->GroupOf(Bolt), founded.group);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT Comment FROM ItemChge WHERE id = ?"), {founded.group}).toString(),
              QStringLiteral("螺栓"));

    const auto again = data->NewGroup(Bolt);
    EXPECT_FALSE(again.done);
    // A refusal still names the group the item is in, so that a caller can go to it.
    EXPECT_EQ(again.group, founded.group) << "the item's group is shown";
    EXPECT_EQ(shown(), QStringList({QStringLiteral("请选择一款没有加入其它互换类别的物料，然后再新建一个互换类！")}));

    ASSERT_TRUE(data->Join(Nut, founded.group).done);
    EXPECT_TRUE(logs().contains(QStringLiteral("操作_物料N-01加入互换类%1中").arg(founded.group)));
    const auto other = data->NewGroup(Washer);
    ASSERT_TRUE(other.done);
    const auto refused = data->Join(Nut, other.group);
    EXPECT_FALSE(refused.done);
    // The group returned is the one the nut already belongs to, not the one it was asked to join.
    EXPECT_EQ(refused.group, founded.group);
    EXPECT_EQ(shown(), QStringList({QStringLiteral("同一款物料只能加入一个互换群！")}));
    // The refusal changed neither group: bolt and nut in the first, the washer alone in the
    // second.
    EXPECT_EQ(members(founded.group), 2);
    EXPECT_EQ(members(other.group), 1);

    // The database holds the rule too, for two clients that check at the same moment.
    EXPECT_THROW(c().exec(QStringLiteral("INSERT INTO ItemChgeDetail (Mid, Itemid) VALUES (?, ?)"), {other.group, Nut}),
                 db::DbError);
}

TEST_F(Interchange, JoiningWithoutAGroupFoundsOneAndAGroupThatWentIsNotJoined)
{
    TARN_REQUIRE_DB();
    // Group 0 means that none is chosen; joining then founds a group just as NewGroup would.
    const auto founded = data->Join(Bolt, 0);
    ASSERT_TRUE(founded.done);
    EXPECT_EQ(data->GroupOf(Bolt), founded.group);
    // An id well beyond the one just given out stands for a group that another client has deleted
    // in the meantime.
    const auto gone = data->Join(Nut, founded.group + 1000);
    EXPECT_FALSE(gone.done);
    EXPECT_EQ(data->GroupOf(Nut), 0);
    // The bolt's row is the only one, so the failed join left no member pointing at a group that
    // is not there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ItemChgeDetail")), 1);
}

TEST_F(Interchange, RemovingTheLastMemberDeletesTheGroup)
{
    TARN_REQUIRE_DB();
    const qint64 group = data->NewGroup(Bolt).group;
    ASSERT_TRUE(data->Join(Nut, group).done);
    // The outcome carries the group as long as it exists. Removing the bolt returns its id because
    // the nut remains; removing the nut returns 0 because the group went too.
    const auto first = data->Remove(Bolt);
    ASSERT_TRUE(first.done);
    EXPECT_EQ(first.group, group) << "the group stays with its other member";
    EXPECT_EQ(groups(), 1);
    EXPECT_TRUE(logs().contains(QStringLiteral("操作_物料B-01从互换类%1中删除").arg(group)));
    const auto last = data->Remove(Nut);
    ASSERT_TRUE(last.done);
    EXPECT_EQ(last.group, 0);
    EXPECT_EQ(groups(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ItemChgeDetail")), 0);
}

TEST_F(Interchange, AMemberUsedAsASubstituteInASalesOrderStaysOnEitherSide)
{
    TARN_REQUIRE_DB();
    struct Case {
        const char* side;
        qint64 sub;
        qint64 replacement;
    };
    // The bolt is the item to be removed in both rounds. It stands in SUB_ITEM_ID in the first and
    // in New_Item_id in the second, so a check of one column alone would fail one round.
    for (const Case& k : {Case{"replaced item", Bolt, Washer}, Case{"replacement", Washer, Bolt}}) {
        SCOPED_TRACE(k.side);
        // Both rounds share one database, so the rows of the first are cleared before the second.
        // Members go before groups, as their Mid points at the group.
        c().exec(QStringLiteral("DELETE FROM OM_So_Lines_Item_Changes"));
        c().exec(QStringLiteral("DELETE FROM ItemChgeDetail"));
        c().exec(QStringLiteral("DELETE FROM ItemChge"));
        const qint64 group = data->NewGroup(Bolt).group;
        c().exec(QStringLiteral("INSERT INTO OM_So_Lines_Item_Changes (ID, SOLINEID, SUB_ITEM_ID, New_Item_id) "
                                "VALUES (?, 1, ?, ?)"),
                 {dm->GetNextID(QStringLiteral("OM_So_Lines_Item_Changes"), QStringLiteral("ID")), k.sub, k.replacement});
        // Drops messages shown so far, so the comparison below sees those of the removal alone.
        shown();
        const auto outcome = data->Remove(Bolt);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(shown(), QStringList({QStringLiteral("此物料已经用于销售订单进行替代，不能删除替代关系了！")}));
        EXPECT_EQ(data->GroupOf(Bolt), group);
    }
}

TEST_F(Interchange, TheDescriptionChangesOnlyForANewNonBlankText)
{
    TARN_REQUIRE_DB();
    EXPECT_FALSE(data->EditComment(0).done);
    EXPECT_EQ(shown(), QStringList({QStringLiteral("请先选择一个类别！")}));
    const qint64 group = data->NewGroup(Bolt).group;
    const auto comment = [&] { return c().scalar(QStringLiteral("SELECT Comment FROM ItemChge WHERE id = ?"), {group}).toString(); };
    // The first answer is blank; the second equals the present description once its outer spaces
    // are cut. Neither counts as a change.
    for (const char* answer : {"   ", " 螺栓 "}) {
        // The answers are plain char literals, so the Chinese text has to be decoded from UTF-8.
        op.answerText(QString::fromUtf8(answer));
        EXPECT_FALSE(data->EditComment(group).done) << answer;
    }
    op.answerText(std::nullopt);
    EXPECT_FALSE(data->EditComment(group).done);
    op.answerText(QStringLiteral(" 螺栓 M8 与 M10 互换 "));
    ASSERT_TRUE(data->EditComment(group).done);
    // The text is stored without its outer spaces, while those inside it stay.
    EXPECT_EQ(comment(), QStringLiteral("螺栓 M8 与 M10 互换"));
    EXPECT_EQ(op.askTextLimits().last(), 200) << "the answer is held to the column";
}

} // namespace
