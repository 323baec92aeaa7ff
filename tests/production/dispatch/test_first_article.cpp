// First articles on both databases: requests of orders wait for the operations' own first
// articles, state changes only from the state they expect, inspection results on the
// operation line, closing by kind, the measured lines and the lists.
#include "DispatchFixture.h"
#include "platform/db/Query.h"
#include "shared/TdmUpdata.h"

using namespace tarn;
using namespace tarn::production;

namespace {

class FirstArticleData : public test::DispatchTest {
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        if (IsSkipped())
            return;
        order(1, QStringLiteral("5"));
        line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
        line(12, 1, 20, QStringLiteral("T2"), QStringLiteral("E1"), 1, 11, 10, {}, 12); // T2 needs a first article
    }
    QString state(int id) { return FirstArticle(*dm).State(id); }
    // Runs a list's own SQL, with its bound values, as a subquery and counts the rows, so the
    // tests cover the very text the forms would use. Some databases demand the alias on a derived
    // table.
    int listed(const QPair<QString, QVariantList>& q)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM (%1) x").arg(q.first), q.second);
    }
};

TEST_F(FirstArticleData, AnOrderRequestWaitsForTheOperationsThatNeedTheirOwn)
{
    FirstArticle f(*dm);
    EXPECT_EQ(f.OpenOperationChecks(1), 1);
    EXPECT_EQ(f.NewOrderRequest(1), FirstArticle::Result::NotAllowed);
    EXPECT_EQ(f.NewOrderRequest(99), FirstArticle::Result::NoRecord);

    // The operation's first article: requested, submitted, inspected NG, then a second OK.
    int ng = 0, ok = 0;
    ASSERT_EQ(f.NewOperationRequest(12, &ng), FirstArticle::Result::Done);
    EXPECT_EQ(rows(QStringLiteral("SELECT CHECK_TYPE, CUR_STATE, WIP_ID, WIP_TECH_ID, ID_WIP_LINE, TechCODE, Equip_CODE, MAP_NO "
                                  "FROM Qlt_Check_First")),
              QStringList{QStringLiteral("TECH/1/1/12/12/T2/E1/图P1")});
    // The sending time is already filled when the request is made, at state 1, and not first by
    // Submit.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First WHERE TIME_SendTOCheck IS NOT NULL "
                                   "AND CREATION_DATE IS NOT NULL AND CREATED_BY = 7")),
              1);
    ASSERT_EQ(f.Submit(ng), FirstArticle::Result::Done);
    EXPECT_EQ(workNum(QStringLiteral("CHKPDTFST")), 1);
    EXPECT_EQ(f.Inspect(ng, QStringLiteral("NG"), QStringLiteral("检验员"), QDateTime(QDate(2024, 5, 20), QTime(10, 0)), {}),
              FirstArticle::Result::Done);
    EXPECT_EQ(state(ng), QStringLiteral("4"));
    // An NG inspection does not settle the operation: it stays open, and a second request for the
    // same line is accepted.
    EXPECT_EQ(f.OpenOperationChecks(1), 1);
    EXPECT_FALSE(dm->HasFirstArticleOK(12));

    ASSERT_EQ(f.NewOperationRequest(12, &ok), FirstArticle::Result::Done);
    ASSERT_EQ(f.Submit(ok), FirstArticle::Result::Done);
    EXPECT_EQ(f.Inspect(ok, QStringLiteral("OK"), QStringLiteral("检验员"), QDateTime(QDate(2024, 5, 20), QTime(11, 0)),
                        QStringLiteral("合格")),
              FirstArticle::Result::Done);
    EXPECT_EQ(state(ok), QStringLiteral("3"));
    EXPECT_EQ(workNum(QStringLiteral("WIPTECHFC")), 2); // NG and OK alike
    EXPECT_TRUE(dm->HasFirstArticleOK(12));
    // The OK result brings the open checks from 1 to 0, which is what lets the order's request
    // through below.
    EXPECT_EQ(f.OpenOperationChecks(1), 0);

    int order = 0;
    ASSERT_EQ(f.NewOrderRequest(1, &order), FirstArticle::Result::Done);
    EXPECT_EQ(rows(QStringLiteral("SELECT CHECK_TYPE, CUR_STATE, INV_ITEM_CODE, WIP_CODE FROM Qlt_Check_First WHERE id = %1").arg(order)),
              QStringList{QStringLiteral("WIP/1/P1/WO-1")});
    ASSERT_EQ(f.Submit(order), FirstArticle::Result::Done);
    // An order's request is counted under its own code, apart from the operation's CHKPDTFST.
    EXPECT_EQ(workNum(QStringLiteral("CHKWIPFST")), 1);
}

TEST_F(FirstArticleData, StateChangesNameTheStateTheyExpect)
{
    FirstArticle f(*dm);
    int id = 0;
    ASSERT_EQ(f.NewOperationRequest(11, &id), FirstArticle::Result::Done);
    // The request is still at 1 here, and both inspecting and closing need a later state.
    EXPECT_EQ(f.Inspect(id, QStringLiteral("OK"), {}, {}, {}), FirstArticle::Result::WrongState); // not submitted
    EXPECT_EQ(f.CloseInspected(id, true), FirstArticle::Result::WrongState);
    ASSERT_EQ(f.Submit(id), FirstArticle::Result::Done);
    // A second client's submit and delete change nothing.
    EXPECT_EQ(f.Submit(id), FirstArticle::Result::WrongState);
    EXPECT_EQ(f.Delete(id), FirstArticle::Result::WrongState);
    // The state would be right, as the request is at 2; the blank result alone causes the refusal,
    // answered with NoRecord and not WrongState.
    EXPECT_EQ(f.Inspect(id, QStringLiteral(" "), {}, {}, {}), FirstArticle::Result::NoRecord); // no result chosen
    EXPECT_EQ(state(id), QStringLiteral("2"));
    // The count stays at 1 after two Submit calls, so the refused one announced no work.
    EXPECT_EQ(workNum(QStringLiteral("CHKPDTFST")), 1);
    EXPECT_EQ(f.Submit(999), FirstArticle::Result::NoRecord);
    EXPECT_EQ(f.Delete(999), FirstArticle::Result::NoRecord);

    int fresh = 0;
    ASSERT_EQ(f.NewOperationRequest(11, &fresh), FirstArticle::Result::Done);
    // The measured line is added without a characteristic. Deleting the request has to take it
    // along, or it would be left without its head row.
    f.AddMeasuredLine(fresh);
    EXPECT_EQ(f.Delete(fresh), FirstArticle::Result::Done);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_First_D")), 0);
}

TEST_F(FirstArticleData, ClosingTakesTheKindsOfItsForm)
{
    FirstArticle f(*dm);
    c().exec(QStringLiteral("INSERT INTO Qlt_Check_First (id, CHECK_TYPE, CUR_STATE, INV_ITEM_CODE) VALUES "
                            "(1, 'WIP', '3', 'P1'), (2, 'WIP', '4', 'P1'), (3, 'TECH', '3', 'P1'), (4, 'CRSE', '4', 'P2'), "
                            "(5, 'TECH', '2', 'P1')"));
    // The two arguments choose the kind and the result, so each call finds just one of the four
    // inspected rows.
    EXPECT_EQ(listed(FirstArticle::CloseListQuery(false, true)), 1);
    EXPECT_EQ(listed(FirstArticle::CloseListQuery(true, false)), 1);
    // Row 3 exists and is at state 3, yet a row of the other kind counts as no record. CRSE closes
    // together with TECH.
    EXPECT_EQ(f.CloseInspected(3, false), FirstArticle::Result::NoRecord); // the order form leaves operations
    for (int id : {1, 2})
        EXPECT_EQ(f.CloseInspected(id, false), FirstArticle::Result::Done);
    for (int id : {3, 4})
        EXPECT_EQ(f.CloseInspected(id, true), FirstArticle::Result::Done);
    // Row 1 now stands at 5, so closing it twice is refused.
    EXPECT_EQ(f.CloseInspected(1, false), FirstArticle::Result::WrongState);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, CUR_STATE FROM Qlt_Check_First ORDER BY id")),
              (QStringList{QStringLiteral("1/5"), QStringLiteral("2/6"), QStringLiteral("3/5"), QStringLiteral("4/6"),
                           QStringLiteral("5/2")}));
    // The query pages: OK and closed OK, NG and closed NG, per kind; an item code narrows all.
    const int expected[] = {1, 1, 1, 0, 0, 1};
    // Pages go in pairs by kind. Row 3 (TECH, closed OK) is on page 2 and row 4 (CRSE, closed NG)
    // on page 5; pages 3 and 4 are empty, and row 5, still at state 2, is on none.
    for (int page = 0; page < 6; ++page)
        EXPECT_EQ(listed(FirstArticle::QueryPage(page)), expected[page]) << page;
    // The only row on page 5 has item P2.
    EXPECT_EQ(listed(FirstArticle::QueryPage(5, QStringLiteral("P1"))), 0);
    // Row 5 is the only one waiting for inspection.
    EXPECT_EQ(listed(FirstArticle::InspectionListQuery(QStringLiteral("P1"))), 1);
    EXPECT_EQ(listed(FirstArticle::InspectionListQuery(QStringLiteral("P9"))), 0);
}

TEST_F(FirstArticleData, ItemListsEveryOrderAndMeasuredLinesAreWrittenAtOnce)
{
    order(2, QStringLiteral("5"));
    order(3, QStringLiteral("5"));
    order(4, QStringLiteral("7"));
    // Orders 1, 2 and 3 are listed one by one although they share an item; order 4, created with
    // 7, is left out.
    EXPECT_EQ(listed(FirstArticle::ItemListQuery()), 3);
    // A part of the item code is enough, as P1 contains 1.
    EXPECT_EQ(listed(FirstArticle::ItemListQuery(QStringLiteral("1"))), 3);
    // The percent sign is searched for as a plain character. Taken as a LIKE wildcard it would
    // match all three.
    EXPECT_EQ(listed(FirstArticle::ItemListQuery(QStringLiteral("%"))), 0);

    c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics_special (id, Inv_item_id, Technics_ID, special_CODE, special_NAME, "
                            "STD_VALUE, LEFT_VALUE, RIGHT_VALUE, Tech_code, Tech_name, ck_Num) "
                            "VALUES (1, 1, 12, 'D1', '外径', 20, -0.1, 0.1, 'T2', '工序T2', 1)"));
    FirstArticle f(*dm);
    const QList<QVariantMap> choices = f.Characteristics(12);
    ASSERT_EQ(choices.size(), 1);
    int id = 0;
    ASSERT_EQ(f.NewOperationRequest(12, &id), FirstArticle::Result::Done);
    const int lineId = f.AddMeasuredLine(id, choices[0].value(QStringLiteral("id")).toInt());
    // The keys are written in lower case while the columns are not, so their case must not matter.
    // Code D1 and standard value 20 were copied from the characteristic when the line was added;
    // VALUE2 was not given and reads 0.
    f.SaveMeasuredLine(lineId, {{QStringLiteral("act_value"), 20.05}, {QStringLiteral("pdtno"), QStringLiteral("S1")}});
    EXPECT_EQ(rows(QStringLiteral("SELECT Check_special_code, STD_VALUE, ACT_VALUE, VALUE2, PdtNo FROM Qlt_Check_First_D")),
              QStringList{QStringLiteral("D1/20/20.05/0/S1")});
    f.DeleteMeasuredLine(lineId);
    EXPECT_EQ(f.MeasuredLineCount(id), 0);
}

} // namespace
