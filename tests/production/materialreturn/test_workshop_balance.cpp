// The workshop balance queries on both databases: which component lines the department
// balance, the item history and the closed-order query show, the use of a history row's
// surplus holdings, and the two windows driven offscreen.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "orders/WipFixture.h"
#include "platform/db/Query.h"
#include "platform/ui/FilterBar.h"
#include "production/materialreturn/WorkshopBalance.h"
#include "production/materialreturn/WorkshopBalanceForms.h"
#include "shared/FormRegistry.h"
#include <QLineEdit>
#include <QTreeView>
#include <QTabWidget>

using namespace tarn;
using namespace tarn::production;

namespace {

// Seeds one set of component lines under a closed and an unclosed order, spread over two
// workshops, so that each query can be judged by which lines it keeps. The tests run the SQL that
// WorkshopBalance returns through rows(), then drive the two windows over the same seed, so a
// change to a seeded line moves the expected values in several tests.
class WorkshopBalanceTest : public test::WipTest {
protected:
    void SetUp() override
    {
        WipTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // seeding would go on without a usable database.
        if (IsSkipped())
            return;
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (31, 0, 'MC', '机加'), (32, 0, 'AS', '装配')"));
        // Items come before the lines because line() copies code and name from inv_items.
        item(1, QStringLiteral("P1"));
        item(2, QStringLiteral("C2"));
        item(3, QStringLiteral("C3"));
        // State '8' makes order 1 the closed one; order 2 in '6' is the counterexample for the
        // closed-order query.
        order(1, QStringLiteral("8"), QStringLiteral("OM"), 1);
        order(2, QStringLiteral("6"), QStringLiteral("OM"), 1);
        //   id  order item dept  issued used  mark
        line(11, 1, 2, 31, 10, 4, {});                     // free: null mark
        line(12, 1, 3, 31, 5, 5, QStringLiteral("0"));      // fully consumed
        line(13, 1, 2, 32, 8, 2, QStringLiteral("1"));      // held by a request in preparation
        line(14, 1, 3, 32, 8, 2, QStringLiteral("3"));      // approved once
        line(21, 2, 2, 31, 6, 1, QStringLiteral("0"));      // order not closed
        line(15, 1, 2, -9, 6, 1, {});                       // subcontract list
    }
    // Inserts by selecting from inv_items, so an itemId not seeded there adds no row and raises no
    // error. The item id is bound last because its placeholder stands in the WHERE clause.
    void line(int id, int wip, int itemId, int dept, double issued, double used, const QVariant& mark)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, "
                                "dept_id, QTY_ALLOTED, QTY_used, Back_state) SELECT ?, ?, ID, CODE, NAME, 'PCS', ?, ?, ?, ? FROM "
                                "inv_items WHERE ID = ?"),
                 {id, wip, dept, issued, used, mark, itemId});
    }
    // Turns each row into "key/quantity", such as "11/6", so one list comparison checks both the
    // rows and their figures. The sort on the first column is appended to the text, so the SQL
    // passed in must not end in an ORDER BY of its own.
    QStringList rows(const QString& sql, const QVariantList& values, const QString& keyColumn, const QString& qtyColumn)
    {
        QStringList out;
        db::Query q = c().query(sql + QStringLiteral(" ORDER BY 1"), values);
        while (q.next())
            out << q.value(keyColumn).toString() + QLatin1Char('/') + QString::number(q.value(qtyColumn).toDouble());
        return out;
    }
};

TEST_F(WorkshopBalanceTest, BalanceHistoryAndClosedOrderQueryShowTheirLines)
{
    EXPECT_EQ(rows(WorkshopBalance::DeptBalance(), {31}, QStringLiteral("id"), QStringLiteral("item_quantity")),
              QStringList({QStringLiteral("11/6"), QStringLiteral("21/5")}));
    EXPECT_EQ(rows(WorkshopBalance::DeptBalance(), {32}, QStringLiteral("id"), QStringLiteral("item_quantity")),
              QStringList({QStringLiteral("14/6")}))
        << "a line held by a request in preparation is not in the balance";
    EXPECT_EQ(rows(WorkshopBalance::ItemHistory(), {31, QStringLiteral("C3")}, QStringLiteral("LINE_ID"),
                   QStringLiteral("item_quantity")),
              QStringList({QStringLiteral("12/0")}))
        << "a consumed line is in the history with 0";
    EXPECT_EQ(rows(WorkshopBalance::ClosedOrderRest(), {}, QStringLiteral("LINE_ID"), QStringLiteral("QTY_ALLOTED")),
              QStringList({QStringLiteral("11/10")}));
}

TEST_F(WorkshopBalanceTest, UsageListsTheIssuesDrawnFromTheHistoryRowsHoldings)
{
    // Holding 2 of order 1, dept 31, item C2; holding 3 elsewhere; its id equals no item id.
    c().exec(QStringLiteral("INSERT INTO WIP_DEPT_ITEMS_content (id, dept_id, wip_id, inv_item_id, item_quantity) VALUES "
                            "(7, 31, 1, 2, 3), (8, 32, 1, 2, 3)"));
    c().exec(QStringLiteral("INSERT INTO WIP_Main (id, WIP_CODE, CUR_State, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME) VALUES "
                            "(5, 'WO5', '5', 1, 'P1', '产品')"));
    // The document belongs to WO5 while the holding came from order 1, so the two are tied only
    // through the detail's WORKSHOP_ITEM_ID.
    c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, OPERATE_DOC_CODE, "
                            "CUR_STATE) VALUES (900, 'O', 'WIP', 'WO5', '3')"));
    // Issue 902 draws on the other workshop's holding. Issue 903 names 2, which is the item's id
    // and no seeded holding, so a query matching WORKSHOP_ITEM_ID to the item would wrongly list
    // it.
    const struct { int id; int holding; double qty; } issues[] = {{901, 7, 1.5}, {902, 8, 2}, {903, 2, 4}};
    for (const auto& i : issues)
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, Trans_QUANTITY, "
                                "Material_Source_type, WORKSHOP_ITEM_ID) VALUES (?, 900, 2, 'C2', ?, 'WKSP', ?)"),
                 {i.id, i.qty, i.holding});
    // The values are bound as order, department, item; they lead to holding 7 and so to issue 901
    // alone.
    EXPECT_EQ(rows(WorkshopBalance::HoldingUse(), {1, 31, 2}, QStringLiteral("id"), QStringLiteral("Trans_QUANTITY")),
              QStringList({QStringLiteral("901/1.5")}));
}

TEST_F(WorkshopBalanceTest, WindowsShowTheDepartmentAndSearchTheClickedColumn)
{
    FormRegistry registry;
    RegisterWorkshopBalanceForms(registry);
    EXPECT_NE(registry.Find(QStringLiteral("DEPTITEMQRY")), nullptr);
    EXPECT_NE(registry.Find(QStringLiteral("WIPRMQRY")), nullptr);
    test::FakeShell shell(*dm, registry);
    dm->SetShell(&shell);
    {
        test::OpenedForm<Tfrmtv_deptItemQry> form(*dm);
        ASSERT_TRUE(form.Opened());
        ASSERT_TRUE(form.SelectDept(31));
        EXPECT_EQ(form.balance().rowCount(), 2);
        form.edtItemCode->setText(QStringLiteral("C3"));
        ASSERT_TRUE(form.btnQry2Click());
        EXPECT_EQ(form.history().rowCount(), 1);
        form.PageControl1->setCurrentIndex(2);
        // The title names the department's node and the item.
        EXPECT_EQ(form.BitBtn1Click(), msg("frmtv_deptItemQry", "MSG01") + form.tvDept->currentIndex().data().toString()
                                           + msg("frmtv_deptItemQry", "MSG04") + QStringLiteral("C3")
                                           + msg("frmtv_deptItemQry", "MSG05"));
        // The title check above takes its text from this same node and would pass whatever the
        // node said, so the department's name is checked separately.
        EXPECT_TRUE(form.tvDept->currentIndex().data().toString().contains(QStringLiteral("机加")));
    }
    {
        test::OpenedForm<TfrmWipRM_qry> query(*dm);
        EXPECT_EQ(query.rowCount(), 1);
        // The clicked column becomes the field that the filter text is matched against in the next
        // runQuery().
        query.Grid1TitleButtonClick(QStringLiteral("INV_ITEM_NAME"));
        EXPECT_EQ(query.searchField(), QStringLiteral("INV_ITEM_NAME"));
        query.filterBar()->setText(QStringLiteral("C3"));
        query.runQuery();
        EXPECT_EQ(query.rowCount(), 0);
        // Getting the row back shows that the new text replaces the earlier filter instead of
        // adding to it.
        query.filterBar()->setText(QStringLiteral("C2"));
        query.runQuery();
        EXPECT_EQ(query.rowCount(), 1) << "the item name holds the code";
    }
    // The shell is local to this test while dm belongs to the fixture, so the pointer is cleared
    // before the shell is destroyed.
    dm->SetShell(nullptr);
}

} // namespace
