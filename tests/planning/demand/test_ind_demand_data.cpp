// Independent demands on both databases: a new header and its lines, the requested date cut to
// its day, the operation log of each saved and removed line, the edit rule by state and right,
// bad input refused, and the lines left without header removed.
#include "PlanFixture.h"
#include "planning/demand/TIndDemandData.h"
#include "platform/db/Query.h"

using namespace tarn;
using planning::TIndDemandData;

// Covers independent demands in two layers: the static text and date rules, which need no
// database, and the data object, which holds one header with its lines in memory until save()
// writes them. A database test loads or creates a header first, then appends lines, applies an
// item to them and validates. Rights and state together decide whether the loaded document may be
// edited.
TEST(IndDemandRules, LogTextsAndTheRequestedDate)
{
    EXPECT_EQ(TIndDemandData::SavedLogText(QStringLiteral("A-01"), 2.5), QStringLiteral("增加或修改独立需求:A-01 数量是：2.5"));
    EXPECT_EQ(TIndDemandData::DeletedLogText(QStringLiteral("A-01"), 3), QStringLiteral("删除独立需求:A-01 数量是：3"));
    EXPECT_EQ(TIndDemandData::CutRequestedDate(QDateTime(QDate(2024, 3, 5), QTime(14, 30))).toDateTime(),
              QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(TIndDemandData::CutRequestedDate(QDateTime(QDate(2003, 5, 8), QTime(14, 30))).toDateTime(),
              QDateTime(QDate(2003, 5, 8), QTime(14, 30)));
    EXPECT_TRUE(TIndDemandData::CutRequestedDate(QVariant()).isNull());
}

namespace {

class IndDemandData : public test::PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        if (IsSkipped())
            return;
        item(11, QStringLiteral("A-01"));
        // Created after the base SetUp, since it works on that session's dm, and after the skip
        // check.
        data = std::make_unique<TIndDemandData>(*dm);
    }
    int logged(const QString& text)
    {
        // The wildcard stands just in front, so the stored comment must end with the text: a
        // quantity of 2.5 does not match a logged 2.55.
        return count(QStringLiteral("SELECT COUNT(*) FROM LoginLogDetail WHERE COMMENT LIKE ?"),
                     {QString(QStringLiteral("%") + text)});
    }
    std::unique_ptr<TIndDemandData> data;
};

TEST_F(IndDemandData, NewDemandIsSavedWithItsDayAndLogged)
{
    TARN_REQUIRE_DB();
    // The new header exists in memory with its code and type already set, and its state is still
    // null.
    data->createNew();
    db::DataSet& h = data->header();
    EXPECT_TRUE(h.value(0, QStringLiteral("ORDER_CODE")).toString().startsWith(QStringLiteral("ID")));
    EXPECT_EQ(h.value(0, QStringLiteral("ORDER_TYPE")).toInt(), 2);
    EXPECT_TRUE(h.value(0, QStringLiteral("CURRENT_STATE")).isNull());
    EXPECT_TRUE(data->isEditable()); // its maker may enter lines
    const int row = data->appendLine();
    // Copies code, name, unit and drawing number from the item into the line; the row read back
    // after saving shows them.
    ASSERT_TRUE(data->ApplyItem(row, 11));
    data->lines().setValue(row, QStringLiteral("ORDER_QUANTITY"), 2.5);
    data->lines().setValue(row, QStringLiteral("ItemClass"), QStringLiteral("2"));
    // The afternoon time is given on purpose: saving must cut it to midnight.
    data->lines().setValue(row, QStringLiteral("REQUESTED_DATE_CUR"), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    EXPECT_EQ(data->validate(), QString());
    data->save();
    EXPECT_EQ(rows(QStringLiteral("SELECT INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, MAP_NO, CUR_STATE, ItemClass FROM OM_So_Lines")),
              QStringList{QStringLiteral("A-01/name A-01/PCS/DWG-A-01/NEW/2")});
    const QDateTime stored =
        db::ToDateTime(c().scalar(QStringLiteral("SELECT REQUESTED_DATE_CUR FROM OM_So_Lines")));
    EXPECT_EQ(stored, QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(logged(QStringLiteral("增加或修改独立需求:A-01 数量是：2.5")), 1);

    data->removeLine(0);
    // The removal reaches the table and the log with save(), and the log text still carries the
    // quantity of the line that went.
    data->save();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines")), 0);
    EXPECT_EQ(logged(QStringLiteral("删除独立需求:A-01 数量是：2.5")), 1);
}

TEST_F(IndDemandData, EditRuleFollowsStateAndAddRight)
{
    TARN_REQUIRE_DB();
    // A null state and NEW are editable without the add right; an arranged demand is editable just
    // with it.
    const struct { const char* state; bool canAdd; bool editable; } cases[] = {
        {nullptr, false, true}, {"NEW", false, true}, {"已安排", false, false}, {"已安排", true, true},
    };
    int id = 1;
    for (const auto& k : cases) {
        // A null QString makes order() store a null state, which differs from an empty text.
        order(id, 2, k.state ? QString::fromUtf8(k.state) : QString());
        data->SetRights({true, k.canAdd, false});
        // Rights are set before loading, and each case has a header of its own, so no state
        // carries over from the case before.
        data->load(id);
        EXPECT_EQ(data->isEditable(), k.editable) << (k.state ? k.state : "-") << " " << k.canAdd;
        ++id;
    }
}

TEST_F(IndDemandData, BadInputIsRefusedAndNothingChanges)
{
    TARN_REQUIRE_DB();
    order(1, 2, QString());
    data->load(1);
    int row = data->appendLine();
    // The quantity is valid, so the missing item is the one fault left to report.
    data->lines().setValue(row, QStringLiteral("ORDER_QUANTITY"), 1);
    EXPECT_EQ(data->validate(), msg("frmInddemand", "MSG03")); // no item
    ASSERT_TRUE(data->ApplyItem(row, 11));
    data->lines().setValue(row, QStringLiteral("ORDER_QUANTITY"), QStringLiteral("abc"));
    EXPECT_EQ(data->validate(), msg("frmInddemand", "MSG04"));
    EXPECT_FALSE(data->ApplyItem(row, 999)); // no such item
    // Clearing drops the header, and without it neither an item can be applied nor the document
    // pass validation.
    data->clear();
    EXPECT_FALSE(data->ApplyItem(0, 11));    // no header for the line
    EXPECT_EQ(data->validate(), msg("frmInddemand", "MSG01"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines")), 0);
}

TEST_F(IndDemandData, NewestFirstAndLinesWithoutHeaderRemoved)
{
    TARN_REQUIRE_DB();
    order(1, 2);
    order(2, 2);
    order(3, 1); // a customer's order: not listed
    // Both demands start with the same order date. Making demand 1 the newer one gives 1, 2, which
    // a list sorted by falling id would not.
    c().exec(QStringLiteral("UPDATE OM_So_Headers SET DATE_ORDERED = '2024-05-10 00:00:00' WHERE ID = 1"));
    EXPECT_EQ(data->documentKeys(), (QVariantList{1, 2}));
    line(101, 1, 11, 1);
    line(102, 99, 11, 1); // its header is gone
    data->PurgeOrphanLines();
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM OM_So_Lines")), QStringList{QStringLiteral("101")});
}

} // namespace
