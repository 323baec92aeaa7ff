// Engineering comments of an order line on both databases: the components a comment may name,
// the earlier comments offered, a new comment stored at once with its author, a comment with
// a quote refused, and no comment without a line.
#include "ReviewFixture.h"
#include "sales/review/TTechComments.h"

using namespace tarn;
using namespace tarn::sales;

namespace {

class TechComments : public test::ReviewTest {
protected:
    QStringList stored(int line)
    {
        QStringList out;
        db::Query q = c().query(QStringLiteral("SELECT so_ItemID, inv_item_id, inv_item_code, inv_item_name, comment, "
                                               "CREATED_PERSON FROM OM_so_items_comment WHERE so_lineID = ? ORDER BY ID"),
                                {line});
        while (q.next())
            out << QStringLiteral("%1:%2:%3:%4:%5:%6")
                       .arg(q.integer(QStringLiteral("so_ItemID")))
                       .arg(q.integer(QStringLiteral("inv_item_id")))
                       .arg(q.text(QStringLiteral("inv_item_code")), q.text(QStringLiteral("inv_item_name")),
                            q.text(QStringLiteral("comment")), q.text(QStringLiteral("CREATED_PERSON")));
        return out;
    }
};

TEST_F(TechComments, ComponentsAreTheItemAndItsWholeProductBom)
{
    TTechComments data(*dm);
    bool hasBom = false;
    data.ShowLine(11, P);
    EXPECT_EQ(data.ComponentIds(&hasBom), (QList<int>{P, A, C, B}));   // a made component before its own
    EXPECT_TRUE(hasBom);

    data.ShowLine(12, Q);   // no product BOM: nothing to choose, not even the item
    EXPECT_TRUE(data.ComponentIds(&hasBom).isEmpty());
    EXPECT_FALSE(hasBom);
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(TechComments, CommentIsStoredAtOnceWithItsComponentAndAuthor)
{
    TTechComments data(*dm);
    data.ShowLine(11, P);
    const int row = data.Insert();
    ASSERT_EQ(row, 0);
    EXPECT_EQ(stored(11), QStringList{QStringLiteral("1:0::::张工")});   // no component yet

    ASSERT_TRUE(data.SetComponent(row, A));
    data.Rows().setValue(row, QStringLiteral("comment"), QStringLiteral("调质处理"));
    ASSERT_TRUE(data.Post(row));
    EXPECT_EQ(stored(11), QStringList{QStringLiteral("1:3:A-10:名称A-10:调质处理:张工")});

    // The same component on another order's line is offered what was written before.
    data.ShowLine(51, P);
    const int other = data.Insert();
    ASSERT_TRUE(data.SetComponent(other, A));
    EXPECT_EQ(data.EarlierComments(A), QStringList{QStringLiteral("调质处理")});
    EXPECT_TRUE(data.EarlierComments(B).isEmpty());
    EXPECT_TRUE(data.EarlierComments(0).isEmpty());
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(TechComments, QuoteOrNoLineIsRefused)
{
    TTechComments data(*dm);
    data.ShowLine(11, P);
    const int row = data.Insert();
    data.Rows().setValue(row, QStringLiteral("comment"), QStringLiteral("O'ring"));
    EXPECT_FALSE(data.Post(row));
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("dmUpdata"), QStringLiteral("err024")));
    EXPECT_EQ(stored(11), QStringList{QStringLiteral("1:0::::张工")});   // the row stays in edit
    EXPECT_EQ(data.Rows().value(row, QStringLiteral("comment")).toString(), QStringLiteral("O'ring"));

    op.clear();
    data.ShowLine(0, 0);   // an order without lines
    EXPECT_EQ(data.Insert(), -1);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmTechOMSOComment"), QStringLiteral("MSG01")));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_so_items_comment")).toInt(), 1);
}

} // namespace
