// The demo company's planned and standard costs on both databases: last year's standard costs of
// the purchased components, a planned-cost run over the demo's three-level products, and the
// cost queries finding figures.
#include "DemoDayPin.h"
#include "DemoSteps.h"
#include "FinanceFixture.h"
#include "finance/costs/CostQueries.h"
#include "finance/costs/PlannedCost.h"
#include "platform/db/DataSet.h"

using namespace tarn;

namespace {

class PlannedCostDemo : public test::FinanceTest {
protected:
    void SetUp() override
    {
        // The demo company, not the fixture's own rows.
        test::DmTest::SetUp();
    }
};

TEST_F(PlannedCostDemo, StandardCostsRowsAndAPlannedRunOverTheProducts)
{
    TARN_REQUIRE_DB();
    AddDemoCompany(c());
    const int lastYear = test::PinnedDemoDay().year() - 1;
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_stdPrice WHERE year = ? AND stdMtrlPrice > 0"), {lastYear}), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_items_stdPrice WHERE year <> ?"), {lastYear}), 0);
    // Once only.
    const int docs = count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main"));
    AddDemoCompany(c());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")), docs);

    test::SetSessionTime(*dm, QDateTime(test::PinnedDemoDay(), QTime(17, 0)));
    finance::PlannedCostRun::Options o;
    o.method = finance::PlannedCostRun::Method::Full;
    o.quotationFactor = QStringLiteral("1.2");
    finance::PlannedCostRun run(*dm, c());
    const finance::PlannedCostRun::Result r = run.Run(o);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_GT(r.purchased, 3);
    EXPECT_GT(r.rolled, 2);
    // The three-level product: costed, its parts adding up, quoted at least at its cost.
    const QString product = QStringLiteral("20110003");
    EXPECT_GT(number(QStringLiteral("SELECT INV_PRICE_UNIT FROM inv_items WHERE CODE = ?"), {product}), 0);
    EXPECT_NEAR(number(QStringLiteral("SELECT INV_PRICE_UNIT - INV_PRICE_UNIT_MATERIAL - INV_PRICE_UNIT_PERSON - "
                                      "INV_PRICE_UNIT_OTHER FROM inv_items WHERE CODE = ?"),
                       {product}),
                0, 1e-6);
    EXPECT_GT(number(QStringLiteral("SELECT INV_PRICE_UNIT_PERSON FROM inv_items WHERE CODE = ?"), {product}), 0);
    EXPECT_GE(number(QStringLiteral("SELECT SellPrice - INV_PRICE_UNIT FROM inv_items WHERE CODE = ?"), {product}), -0.005);

    const QDateTime from(QDate(2000, 1, 1), QTime(0, 0)), to(QDate(2100, 1, 1), QTime(0, 0));
    db::DataSet gains;
    gains.load(c(), finance::CostQueries::SalesProfitSelect(), finance::CostQueries::SalesProfitValues(QString(), from, to));
    EXPECT_GT(gains.rowCount(), 0);
    // The delivered lot of a work order: its share and the order's components.
    const int delivered = count(QStringLiteral("SELECT d.id FROM inv_material_transactions_Detail d "
                                               "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                                               "WHERE m.INV_DOC_CODE = 'PCR-SO1'"));
    ASSERT_GT(delivered, 0);
    const finance::CostQueries::Producer p = finance::CostQueries::ProducerOf(c(), delivered, 0.25);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.kind, QStringLiteral("WIP"));
    db::DataSet parts;
    parts.load(c(), finance::CostQueries::ComponentsSelect(false),
               finance::CostQueries::ComponentsValues(p.source, p.attributable));
    EXPECT_GT(parts.rowCount(), 0);
    db::DataSet items;
    items.load(c(), finance::CostQueries::ItemCostSelect(), finance::CostQueries::ItemCostValues(QString(), from, to));
    EXPECT_GT(items.rowCount(), 0);
}

} // namespace
