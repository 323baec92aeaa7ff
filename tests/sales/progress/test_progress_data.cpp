// The order progress data on both databases: the orders listed (states, types, the period, the
// searched column), the tree's nodes and kinds, the work orders of a made node, and the purchase
// and subcontract orders whose lines serve the order line as a whole element of their list.
#include "ProgressFixture.h"
#include "PrintedTemplate.h"
#include "platform/db/Query.h"

using namespace tarn;
using namespace tarn::sales;

namespace {

class ProgressData : public test::ProgressTest {
protected:
    QStringList orders(const ProgressFilter& filter)
    {
        const QueryStatement s = TSoOrderProgress::Orders(filter);
        db::DataSet rows;
        rows.load(c(), s.select + QStringLiteral(" ORDER BY RN"), s.values);
        return column(rows, QStringLiteral("ORDER_CODE"));
    }
    static QStringList texts(const std::vector<ProgressNode>& nodes)
    {
        QStringList out;
        for (const ProgressNode& n : nodes)
            out << n.text + QLatin1Char('/') + QString::number(int(n.kind));
        return out;
    }
};

TEST_F(ProgressData, OnlyApprovedAndReleasedOrdersOfTypes1And10WithinThePeriod)
{
    TARN_REQUIRE_DB();
    const QDateTime may10(QDate(2024, 5, 10), QTime(0, 0));
    order({.id = 1, .state = "4", .type = 1, .ordered = may10, .code = "B-1"});
    order({.id = 2, .state = "5", .type = 10, .ordered = may10.addSecs(3600), .code = "A-2"});
    order({.id = 3, .state = "6", .type = 1, .ordered = may10, .code = "X-3"});
    order({.id = 4, .state = "3", .type = 1, .ordered = may10, .code = "X-4"});
    order({.id = 5, .state = "4", .type = 2, .ordered = may10, .code = "X-5"});
    // The period: from the start of the first day, up to (not including) the start of the last.
    order({.id = 6, .state = "4", .type = 1, .ordered = QDateTime(QDate(2024, 5, 20), QTime(0, 0)), .code = "X-6"});
    order({.id = 7, .state = "4", .type = 1, .ordered = QDateTime(QDate(2024, 5, 9), QTime(23, 59)), .code = "X-7"});

    ProgressFilter filter{QDate(2024, 5, 10), QDate(2024, 5, 20), QStringLiteral("ORDER_CODE"), QString()};
    EXPECT_EQ(orders(filter), (QStringList{QStringLiteral("A-2"), QStringLiteral("B-1")}));   // by the searched column

    // The text in the searched column; a column outside the title map searches the order code.
    filter.searchText = QStringLiteral("b-");
    EXPECT_EQ(orders(filter), QStringList{QStringLiteral("B-1")});
    filter.searchColumn = QStringLiteral("ORDER_CODE) OR 1=1 --");
    EXPECT_EQ(orders(filter), QStringList{QStringLiteral("B-1")});
    filter.searchColumn = QStringLiteral("PURCHASE_ORDER_CODE");
    filter.searchText = QStringLiteral("PO-2");
    EXPECT_EQ(orders(filter), QStringList{QStringLiteral("A-2")});
    filter.searchText = QStringLiteral("'");
    EXPECT_TRUE(orders(filter).isEmpty());

    EXPECT_EQ(ProgressSearchOf(QStringLiteral("salesagentname")).labelKey, QStringLiteral("MSG07"));
    EXPECT_EQ(ProgressSearchOf(QStringLiteral("COMMENT")).column, QStringLiteral("ORDER_CODE"));
    EXPECT_TRUE(TSoOrderProgress::SearchRefused(true, QStringLiteral("  ")));
    EXPECT_FALSE(TSoOrderProgress::SearchRefused(true, QStringLiteral("SO")));
    EXPECT_FALSE(TSoOrderProgress::SearchRefused(false, QString()));
}

TEST_F(ProgressData, TreeNodesCarryTheirItemsBomNodeAndKind)
{
    TARN_REQUIRE_DB();
    progress();
    TSoOrderProgress data(c());
    ProgressNode root;
    ASSERT_TRUE(data.RootOf(12, &root));
    EXPECT_EQ(root.text, QStringLiteral("A-100__成品"));
    EXPECT_EQ(root.bomKey.toInt(), 1000);
    EXPECT_EQ(root.kind, ProgressKind::Made);
    // Under the root a typeless item is subcontracted; the Ptype 2 row is no component.
    const std::vector<ProgressNode> first = data.ComponentsOf(root.bomKey, true);
    EXPECT_EQ(texts(first), (QStringList{QStringLiteral("B-101__部件/1"), QStringLiteral("C-102__轴承/2"),
                                         QStringLiteral("C-103__垫片/3")}));
    // One level deeper the same item is purchased.
    EXPECT_EQ(texts(data.ComponentsOf(first.front().bomKey, false)),
              (QStringList{QStringLiteral("C-103__垫片/2"), QStringLiteral("E-104__外协件/3")}));

    // An item without product BOM: a root without children.
    ASSERT_TRUE(data.RootOf(13, &root));
    EXPECT_TRUE(root.bomKey.isNull());
    EXPECT_TRUE(data.ComponentsOf(root.bomKey, true).empty());
    EXPECT_FALSE(data.RootOf(99, &root));

    // The kinds by source type, upper case compared, for a first-level component and any other node.
    struct KindCase {
        const char* type;
        ProgressKind first;
        ProgressKind other;
    };
    for (const KindCase& k : {KindCase{"WIP", ProgressKind::Made, ProgressKind::Made},
                              KindCase{" sc ", ProgressKind::Subcontracted, ProgressKind::Subcontracted},
                              KindCase{"Po", ProgressKind::Purchased, ProgressKind::Purchased},
                              KindCase{"", ProgressKind::Subcontracted, ProgressKind::Purchased},
                              KindCase{"CST", ProgressKind::Subcontracted, ProgressKind::Purchased}}) {
        EXPECT_EQ(ProgressKindOf(QString::fromLatin1(k.type), true), k.first) << k.type;
        EXPECT_EQ(ProgressKindOf(QString::fromLatin1(k.type), false), k.other) << k.type;
    }
}

TEST_F(ProgressData, WorkOrdersOfTheLineWithOperationsNewestFirstAndTheirOwnComponents)
{
    TARN_REQUIRE_DB();
    progress();
    TSoOrderProgress data(c());
    ProgressNode made;
    made.itemId = 101;
    made.bomKey = 1010;
    EXPECT_EQ(column(data.WorkOrders(made, 12), QStringLiteral("WIP_CODE")), QStringList{QStringLiteral("GD-501")});
    EXPECT_EQ(column(data.Operations(501), QStringLiteral("TechCODE")),
              (QStringList{QStringLiteral("GX020"), QStringLiteral("GX010")}));
    EXPECT_EQ(column(data.WorkOrderComponents(501), QStringLiteral("INV_ITEM_CODE")), QStringList{QStringLiteral("C-103")});
    // A node without BOM key finds the work orders of its item.
    made.bomKey = QVariant();
    EXPECT_EQ(column(data.WorkOrders(made, 13), QStringLiteral("WIP_CODE")), QStringList{QStringLiteral("GD-502")});
}

TEST_F(ProgressData, SupplyLinesServeTheOrderLineOnlyAsAWholeElementOfTheirList)
{
    TARN_REQUIRE_DB();
    progress();
    struct MatchCase {
        const char* list;   // nullptr: NULL
        bool serves;
    };
    const MatchCase cases[] = {{"5,12", true},  {"112", false},   {"12", true},  {"12_3", true}, {"_7_12_", true},
                               {"120", false},  {"1,2", false},   {"5, 12", true}, {"",  false}, {nullptr, false},
                               {"5,112,121", false}, {"12,12", true}};
    int id = 800;
    QStringList expectedPo, expectedSc;
    for (const MatchCase& m : cases) {
        ++id;
        const QVariant list = m.list ? QVariant(QString::fromLatin1(m.list)) : QVariant();
        supply(false, id, 102, list);
        supply(true, id, 103, list);
        if (m.serves) {
            expectedPo << QStringLiteral("CG%1").arg(id);
            expectedSc << QStringLiteral("WX%1").arg(id);
        }
    }
    supply(false, 900, 101, QStringLiteral("12"));   // another item
    TSoOrderProgress data(c());
    ProgressNode bought;
    bought.itemId = 102;
    ProgressNode outside;
    outside.itemId = 103;
    EXPECT_EQ(column(data.SupplyOrders(ProgressKind::Purchased, bought, 12), QStringLiteral("PO_CODE")), expectedPo);
    EXPECT_EQ(column(data.SupplyOrders(ProgressKind::Subcontracted, outside, 12), QStringLiteral("PO_CODE")), expectedSc);
    EXPECT_EQ(data.SupplyLines(ProgressKind::Subcontracted, 801).rowCount(), 1);

    // A node with a BOM key finds the lines of the items of that node.
    ProgressNode made;
    made.itemId = 999;
    made.bomKey = 1010;
    EXPECT_EQ(column(data.SupplyOrders(ProgressKind::Purchased, made, 12), QStringLiteral("PO_CODE")),
              QStringList{QStringLiteral("CG900")});
}

TEST_F(ProgressData, PrintingMarksTheOrderAndItsSheetHoldsHeaderLinesAndCustomer)
{
    TARN_REQUIRE_DB();
    progress();
    TSoOrderProgress data(c());
    data.MarkPrinted(1);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT hadPrinted FROM OM_So_Headers WHERE ID = 1")).toString(), QStringLiteral("Y"));
    const db::DataSet rows = data.PrintRows(1);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, QStringLiteral("TELEPHONE")).toString(), QStringLiteral("0571-1"));
    EXPECT_EQ(rows.value(1, QStringLiteral("INV_ITEM_CODE")).toString(), QStringLiteral("F-105"));

    // The shipped sheet prints over these rows.
    const test::PrintedTemplate printed = test::PrintShippedTemplate(QString::fromLatin1(TSoOrderProgress::PrintTemplate), rows);
    ASSERT_TRUE(printed.error.isEmpty()) << printed.error.toStdString();
    EXPECT_EQ(printed.pages, 1);
    EXPECT_TRUE(printed.firstPage.contains(QStringLiteral("生 产 订 单")));
    EXPECT_TRUE(printed.firstPage.contains(QStringLiteral("F-105")));
    EXPECT_TRUE(printed.pdf);
}

} // namespace
