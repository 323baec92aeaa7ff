// The standard code lists on both databases: the categories a new company has, the items of a
// category as the form's data object saves and deletes them, a code unique within its
// category, and the closing clean-up.
#include "BaseCodesFixture.h"
#include "basedata/codes/TStandardData.h"
#include "platform/db/Schema.h"
#include "shared/TGlobalParams.h"

using namespace tarn;
using basedata::TStandardData;

namespace {

// Runs TStandardData against a real database and checks what it stored by reading DMXM back
// through SQL, not from the object's own rows. A test seeds rows with plain SQL where it needs
// them, calls Open(), chooses a category and edits through Items() and PostItem(). The chosen
// category is shared state: addItem works on whichever one SelectCategory set last. Where a
// message is expected, shown() is compared with its key.
class StandardCodes : public test::BaseCodesDataTest<TStandardData> {
protected:
    // A new item of the chosen category, saved or not.
    bool addItem(const QString& code, const QString& text = {})
    {
        // Needs a chosen category, since InsertItem gives -1 at the root. The result is PostItem's
        // answer; after a refusal the row is still pending until it is corrected, cancelled or
        // dropped at closing.
        const int row = data->InsertItem();
        EXPECT_GE(row, 0);
        data->Items().setValue(row, QStringLiteral("Xmbh"), code);
        data->Items().setValue(row, QStringLiteral("Xmnr"), text);
        return data->PostItem(row);
    }
    // The condition is pasted into the SQL as it stands, and the default matches every row. NULL
    // reads as an empty string, so an item without a category name comes out as "42//07/...".
    QStringList items(const QString& where = QStringLiteral("1 = 1"))
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT Main_id, Dmlb, Xmbh, Xmnr FROM DMXM WHERE ") + where
                                + QStringLiteral(" ORDER BY Main_id, Xmbh"));
        // One arg() call fills all four places, so a % inside a stored text is not taken for a
        // placeholder, as it could be with chained calls.
        while (q.next())
            out << QStringLiteral("%1/%2/%3/%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                     q.value(3).toString());
        return out;
    }
};

TEST_F(StandardCodes, ANewCompanyHasTheCategoriesTheFormsRead)
{
    TARN_REQUIRE_DB();
    // Inserted before Open() so that the list it reads holds the entry to be left out; without
    // this row the comparison would pass even if nothing were filtered.
    c().exec(QStringLiteral("INSERT INTO DMLB (id, Dmlb) VALUES (1, 'Dmlb')"));
    data->Open();
    QStringList categories;
    for (const TStandardData::Category& category : data->Categories())
        categories << QStringLiteral("%1 %2").arg(category.id).arg(category.name);
    // The whole list is compared, in id order, so an extra, missing or renamed category fails as
    // well.
    EXPECT_EQ(categories, QStringList({QStringLiteral("26 运输方式"), QStringLiteral("38 其他入库单据"),
                                       QStringLiteral("40 其他出库单据"), QStringLiteral("42 地点"),
                                       QStringLiteral("44 联系方式"), QStringLiteral("46 职位"),
                                       QStringLiteral("50 缺陷字典"), QStringLiteral("52 不合格原因"),
                                       QStringLiteral("54 处理方式")}))
        << "the category list's own entry \"Dmlb\" is no category";
}

TEST_F(StandardCodes, ItemsAreSavedInTheirCategoryAndReadByThePickLists)
{
    TARN_REQUIRE_DB();
    data->Open();
    EXPECT_EQ(data->InsertItem(), -1) << "the root has no items";
    ASSERT_TRUE(data->SelectCategory(42));
    // The blanks around the code are cut on saving: " 01 " is expected in the table as 01.
    EXPECT_TRUE(addItem(QStringLiteral(" 01 "), QStringLiteral("深圳")));
    EXPECT_TRUE(addItem(QStringLiteral("02"), QStringLiteral("上海")));
    ASSERT_TRUE(data->SelectCategory(26));
    // Code 01 exists in category 42 by now; it is accepted here because a code has to be unique
    // only within its category.
    EXPECT_TRUE(addItem(QStringLiteral("01"), QStringLiteral("汽运")));
    EXPECT_EQ(items(), QStringList({QStringLiteral("26/运输方式/01/汽运"), QStringLiteral("42/地点/01/深圳"),
                                    QStringLiteral("42/地点/02/上海")}));
    QStringList places;
    // The pick list gives the texts alone, and not in code order: 上海 has code 02 but comes before
    // 深圳 with 01.
    dm->ListStdItems42(places);
    EXPECT_EQ(places, QStringList({QStringLiteral("上海"), QStringLiteral("深圳")}));

    // Changed and deleted at once.
    ASSERT_TRUE(data->SelectCategory(42));
    ASSERT_EQ(data->Items().rowCount(), 2);
    // Row 1 is code 02, because choosing the category again reads its items in code order; the
    // deletion of row 0 below therefore removes 01.
    data->Items().setValue(1, QStringLiteral("Xmnr"), QStringLiteral("上海浦东"));
    data->Items().setValue(1, QStringLiteral("bz"), QStringLiteral("华东"));
    EXPECT_TRUE(data->PostItem(1));
    op.answerConfirm(false);
    EXPECT_FALSE(data->DeleteItem(0));
    op.answerConfirm(true);
    EXPECT_TRUE(data->DeleteItem(0));
    // Both calls of DeleteItem ask the same question, the declined one and the confirmed one,
    // hence two equal messages.
    EXPECT_EQ(shown(), QStringList(2, msg("frmStandard", "MSG14")));
    EXPECT_EQ(items(QStringLiteral("Main_id = 42")), QStringList{QStringLiteral("42/地点/02/上海浦东")});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT bz FROM DMXM WHERE Main_id = 42")).toString(), QStringLiteral("华东"));
}

TEST_F(StandardCodes, ABlankOrRepeatedCodeIsRefusedAndNothingWritten)
{
    TARN_REQUIRE_DB();
    data->Open();
    ASSERT_TRUE(data->SelectCategory(42));
    ASSERT_TRUE(addItem(QStringLiteral("01"), QStringLiteral("深圳")));
    ASSERT_TRUE(addItem(QStringLiteral("02"), QStringLiteral("上海")));
    // A code is trimmed before it is judged: three blanks count as no code (MSG12), and " 02"
    // collides with the stored 02 (MSG13).
    const struct {
        const char* code;
        const char* key;
    } refused[] = {{"", "MSG12"}, {"   ", "MSG12"}, {"01", "MSG13"}, {" 02", "MSG13"}};
    for (const auto& r : refused) {
        EXPECT_FALSE(addItem(QString::fromUtf8(r.code), QStringLiteral("重复"))) << r.code;
        EXPECT_EQ(shown(), QStringList{msg("frmStandard", r.key)}) << r.code;
        // Drops the refused row, so the next case starts again from the two saved items.
        data->CancelItemEdits();
    }
    // An item's code changed to one its category has.
    const int second = data->Items().value(0, QStringLiteral("Xmbh")).toString() == QLatin1String("02") ? 0 : 1;
    data->Items().setValue(second, QStringLiteral("Xmbh"), QStringLiteral("01"));
    EXPECT_FALSE(data->PostItem(second));
    EXPECT_EQ(shown(), QStringList{msg("frmStandard", "MSG13")});
    // The refused edit is still in the row, so typing another code and posting again is enough to
    // save it.
    data->Items().setValue(second, QStringLiteral("Xmbh"), QStringLiteral("03"));
    EXPECT_TRUE(data->PostItem(second));
    EXPECT_EQ(items(), QStringList({QStringLiteral("42/地点/01/深圳"), QStringLiteral("42/地点/03/上海")}));

    // Even a writer that does not ask first cannot repeat a code.
    EXPECT_THROW(c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Dmlb, Xmbh) VALUES (42, '地点', '01')")), db::DbError);
}

TEST_F(StandardCodes, ClosingRemovesItemsWithoutCodeOrCategoryName)
{
    TARN_REQUIRE_DB();
    // A category without a name does not keep the items of vanished categories.
    c().exec(QStringLiteral("INSERT INTO DMLB (id, Dmlb) VALUES (99, NULL)"));
    // In SQL a NOT IN test against a list holding NULL is never true, so the nameless category
    // could keep a clean-up by name from deleting anything. Of these rows the two without a code
    // and the one of the vanished category 30 must go. The last one stays: it has a code, and its
    // category name is merely empty.
    c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Dmlb, Xmbh, Xmnr) VALUES "
                            "(42, '地点', '01', '深圳'), (42, '地点', NULL, '无编号'), (42, '地点', ' ', '空编号'), "
                            "(30, '旧类别', '01', '类别已删'), (42, NULL, '07', '没有类别名称')"));
    data->Open();
    ASSERT_TRUE(data->SelectCategory(42));
    // The item being typed is saved first.
    const int row = data->InsertItem();
    data->Items().setValue(row, QStringLiteral("Xmbh"), QStringLiteral("02"));
    data->CloseForm();
    // Item 02 was never posted by the test, so its presence shows that closing saved it. Its
    // missing text is no reason for removal; only the code counts.
    EXPECT_EQ(items(), QStringList({QStringLiteral("42/地点/01/深圳"), QStringLiteral("42/地点/02/"),
                                    QStringLiteral("42//07/没有类别名称")}));
}

TEST_F(StandardCodes, AnItemThatCannotBeSavedIsDroppedAtClosing)
{
    TARN_REQUIRE_DB();
    data->Open();
    ASSERT_TRUE(data->SelectCategory(42));
    const int row = data->InsertItem();
    data->Items().setValue(row, QStringLiteral("Xmnr"), QStringLiteral("没有编号"));
    // Changing the category first tries to save the pending item. That fails for want of a code,
    // so the change is refused and 42 remains current.
    EXPECT_FALSE(data->SelectCategory(26)) << "the category stays while its item cannot be saved";
    EXPECT_EQ(data->CurrentCategory(), 42);
    data->CloseForm();
    // One message comes from the refused change of category, the other from CloseForm, which tries
    // to save the same item again before giving it up.
    EXPECT_EQ(shown(), QStringList(2, msg("frmStandard", "MSG12")));
    EXPECT_TRUE(items().isEmpty());
}

TEST_F(StandardCodes, WithoutTheEditRightItemsCanOnlyBeRead)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Dmlb, Xmbh, Xmnr) VALUES (42, '地点', '01', '深圳')"));
    // The item above is inserted by SQL because the data object would refuse to add it without
    // this right.
    dm->GlobalParams().SetCanEdit(false);
    data->Open();
    ASSERT_TRUE(data->SelectCategory(42));
    EXPECT_EQ(data->Items().rowCount(), 1);
    EXPECT_EQ(data->InsertItem(), -1);
    // Whatever the row in memory takes on, PostItem has to refuse it, so the table must still say
    // 深圳.
    data->Items().setValue(0, QStringLiteral("Xmnr"), QStringLiteral("广州"));
    EXPECT_FALSE(data->PostItem(0));
    EXPECT_FALSE(data->DeleteItem(0));
    EXPECT_EQ(items(), QStringList{QStringLiteral("42/地点/01/深圳")});
}

TEST_F(StandardCodes, AnOlderDatabaseKeepsOneRowOfEachRepeatedCode)
{
    TARN_REQUIRE_DB();
    // The database as it was before the categories and the rule came.
    c().exec(QStringLiteral("DROP INDEX UQ_DMXM_Dmlb_Xmbh"));
    c().exec(QStringLiteral("DROP TABLE DMLB"));
    c().exec(QStringLiteral("DELETE FROM tarn_schema_version WHERE module LIKE '%tarn_basedata' AND step = 6"));
    c().exec(QStringLiteral("INSERT INTO DMXM (Main_id, Dmlb, Xmbh, Xmnr) VALUES (42, '地点', '01', '深圳'), "
                            "(42, '地点', '01', '深圳'), (42, '地点', '02', '上海'), (44, '联系方式', '01', '电话')"));
    // The result counts the steps run, here just the one whose record was deleted.
    EXPECT_EQ(db::SchemaInstaller(c()).upgrade(), 1);
    // The two rows of 42/01 shrink to one, while 44/01 stays because the same code in another
    // category is no repetition.
    EXPECT_EQ(items(), QStringList({QStringLiteral("42/地点/01/深圳"), QStringLiteral("42/地点/02/上海"),
                                    QStringLiteral("44/联系方式/01/电话")}));
    // The categories are filled in again too, as many as a new company has.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DMLB")), 9);
}

} // namespace
