// The what-if explosion rule and its tree, the where-used walks of the product and the
// engineering BOM, and the search of the unaudited orders, on both databases.
#include "InquiryFixture.h"
#include "planning/inquiry/NoAuditOrders.h"
#include "planning/inquiry/WhatIf.h"
#include "planning/inquiry/WhereUsed.h"

using namespace tarn;
using namespace tarn::planning;

// A component's need is the parent's quantity times the quantity per product, divided by the yield
// and the product quantity, rounded up, plus a fixed addition. Gross and net go through the same
// rule separately.
TEST(WhatIfRule, ComponentRequirements)
{
    struct Case {
        qint64 gross, net;
        // The initialisers below run quantity, yield, product quantity and fixed addition.
        WhatIfComponent c;
        qint64 wantGross, wantNet;
    };
    // First case: 11 × 2 / 0.9 = 24.4, rounded up to 25, plus 1 is 26; the net 5 gives 11.1, then
    // 12, then 13. With product quantity 4 the gross is 6.1, then 7, then 8, and the net 2.8, then
    // 3, then 4. In the fourth case the double product lies a hair above 110, so a bare ceil would
    // return 111.
    const Case cases[] = {
        {11, 5, {2, 0.9, 1, 1}, 26, 13},
        {11, 5, {2, 0.9, 4, 1}, 8, 4},
        {11, 0, {2, 0, 0, 0}, 22, 0},       // no yield, no product quantity: plain multiples
        {100, 100, {1.1, 1, 1, 0}, 110, 110}, // 100 × 1.1 is 110, not 111
        {3, 3, {1, 1, 1.0005, 0}, 3, 3},    // a product quantity this close to 1 divides nothing
    };
    for (const Case& k : cases) {
        const WhatIfNeed need = ExplodeComponent(k.gross, k.net, k.c);
        EXPECT_EQ(need.gross, k.wantGross) << k.c.quantity << ' ' << k.c.productQty;
        EXPECT_EQ(need.net, k.wantNet) << k.c.quantity << ' ' << k.c.productQty;
    }
    // A fraction goes up to the next whole number, while a whole number stays as it is.
    EXPECT_EQ(CeilQuantity(10.2), 11);
    EXPECT_EQ(CeilQuantity(10.0), 10);
    // Stock 9 against a need of 5 gives 0 and not -4, so a surplus never becomes a negative need.
    EXPECT_EQ(NetOfStock(5, 9), 0);
}

// Check returns a message key, or an empty text when the input may be used. Each refused call has
// one wrong argument, so its key belongs to that argument alone.
TEST(WhatIfRule, InputIsChecked)
{
    const QDate session(2024, 5, 20);
    EXPECT_EQ(TWhatIfData::Check(QString(), session.addDays(3), session, 1), QStringLiteral("MSG01"));
    EXPECT_EQ(TWhatIfData::Check(QStringLiteral("abc"), session.addDays(3), session, 1), QStringLiteral("MSG01"));
    // The session's own day is already too early; the day after it is the first one accepted, as
    // the last call shows.
    EXPECT_EQ(TWhatIfData::Check(QStringLiteral("5"), session, session, 1), QStringLiteral("MSG02"));
    EXPECT_EQ(TWhatIfData::Check(QStringLiteral("5"), session.addDays(1), session, 0), QStringLiteral("MSG03"));
    EXPECT_EQ(TWhatIfData::Check(QStringLiteral("5"), session.addDays(1), session, 1), QString());
}

namespace {

// These tests store a product BOM and some stock, let TWhatIfData explode it from one item and
// move down by the keys that childNodes() returns.
class WhatIfTree : public test::InquiryTest {};

// TOP takes MID and LEAF, and MID takes LEAF again. Gross figures ignore stock on the way down,
// while net figures pass on only what a level's stock leaves uncovered.
TEST_F(WhatIfTree, NodesCarryGrossAndNetByLevels)
{
    TARN_REQUIRE_DB();
    // The last number is the item's own BOM node, the id used by pdtNode(100, 1) below. LEAF has
    // none, so the explosion ends there.
    item(1, QStringLiteral("TOP"), QStringLiteral("WIP"), 0, 100);
    item(2, QStringLiteral("MID"), QStringLiteral("WIP"), 0, 200);
    item(3, QStringLiteral("LEAF"), QStringLiteral("PO"));
    pdtNode(100, 1);
    // After the ids of the row, the parent node and the item come quantity, yield, product
    // quantity and fixed addition.
    component(101, 100, 2, 2, 0.9, 1, 1);
    component(102, 100, 3, 1, 1, 1, 0);
    pdtNode(200, 2);
    component(201, 200, 3, 3, 1, 1, 0);
    location(1, QStringLiteral("L"), 1, 6);
    lot(1, 1, QStringLiteral("L"), 6, QStringLiteral("2024-05-01 00:00:00"));   // TOP: 11 − 6 = 5
    location(2, QStringLiteral("M"), 2, 30);
    lot(2, 2, QStringLiteral("M"), 30, QStringLiteral("2024-05-01 00:00:00"));  // MID covers its need

    TWhatIfData data(*dm);
    // The wanted 10.2 is rounded up to 11 before anything is exploded, so every figure below
    // starts from whole pieces.
    const QVariant root = data.Start(1, 10.2);
    EXPECT_EQ(data.Total(root), 11);
    EXPECT_EQ(data.NetByLevels(root), 5);
    // An empty key asks for the top of the tree, which is the single root.
    const auto top = data.childNodes({});
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].text, QStringLiteral("TOP__name TOP"));
    const auto children = data.childNodes(root);
    ASSERT_EQ(children.size(), 2u);
    const QVariant mid = children[0].key;
    EXPECT_EQ(data.Total(mid), 26);
    // The 13 comes from the net 5 of TOP, before the stock of MID is used: 5 × 2 / 0.9 gives 12,
    // plus 1. NetByLevels then sets the stock of 30 against these 13, whereas NetOfOwnStock sets
    // it against the gross 26.
    EXPECT_EQ(data.NodeOf(mid)->net, 13);
    EXPECT_EQ(data.NetOfOwnStock(mid), 0);   // stock 30 above 26: never below 0
    EXPECT_EQ(data.NetByLevels(mid), 0);
    EXPECT_EQ(data.Total(children[1].key), 11);
    // Below MID nothing is left after netting, the gross still counts.
    const auto leaves = data.childNodes(mid);
    ASSERT_EQ(leaves.size(), 1u);
    // 26 × 3 = 78 from the gross of MID. Its net is 0 after stock, and 0 × 3 leaves LEAF a net of
    // 0.
    EXPECT_EQ(data.Total(leaves[0].key), 78);
    EXPECT_EQ(data.NodeOf(leaves[0].key)->net, 0);
}

// These tests climb from a part to what uses it, one level per childNodes() call, and read the
// orders of an item.
class WhereUsedTree : public test::InquiryTest {};

// Start returns a message key when there is nothing to climb, and an empty text otherwise. Each
// call begins a new tree, as the changing roots show.
TEST_F(WhereUsedTree, MessagesAndOneLevelPerNode)
{
    TARN_REQUIRE_DB();
    item(1, QStringLiteral("TOP"), QStringLiteral("WIP"), 0, 100);
    item(2, QStringLiteral("MID"), QStringLiteral("WIP"), 0, 200);
    item(3, QStringLiteral("LEAF"), QStringLiteral("PO"));
    item(4, QStringLiteral("LONE"), QStringLiteral("PO"));
    pdtNode(100, 1);
    component(101, 100, 2, 1);
    component(102, 100, 3, 1);
    pdtNode(200, 2);
    component(201, 200, 3, 1);
    TWhereUsedData data(*dm);
    // Blanks alone count as no code. The next two keys tell an unknown code from a known item that
    // is used nowhere.
    EXPECT_EQ(data.Start(QStringLiteral("  ")), QStringLiteral("MSG01"));
    EXPECT_EQ(data.Start(QStringLiteral("NOPE")), QStringLiteral("MSG02"));
    EXPECT_EQ(data.Start(QStringLiteral("LONE")), QStringLiteral("MSG03"));
    const auto lone = data.childNodes({});   // the root all the same, without users
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_EQ(lone[0].text, QStringLiteral("LONE__name LONE"));
    EXPECT_TRUE(data.childNodes(lone[0].key).empty());
    // TOP is used in nothing either, but unlike LONE it has a BOM node, and that is enough to
    // avoid MSG03.
    EXPECT_EQ(data.Start(QStringLiteral("TOP")), QString());   // a node of its own
    ASSERT_EQ(data.Start(QStringLiteral("LEAF")), QString());
    const auto root = data.childNodes({});
    ASSERT_EQ(root.size(), 1u);
    EXPECT_EQ(root[0].text, QStringLiteral("LEAF__name LEAF"));
    const auto users = data.childNodes(root[0].key);
    QStringList texts;
    for (const auto& n : users)
        texts << n.text;
    // Only direct users are listed. MID comes first although TOP's row for LEAF has the lower id,
    // 102 against 201.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("MID__name MID"), QStringLiteral("TOP__name TOP")}));
    // TOP appears a second time above MID, because each path upwards has nodes of its own. Nothing
    // uses TOP, so the climb ends there.
    const auto above = data.childNodes(users[0].key);
    ASSERT_EQ(above.size(), 1u);
    EXPECT_EQ(data.ItemOf(above[0].key), 1);
    EXPECT_TRUE(data.childNodes(above[0].key).empty());
}

TEST_F(WhereUsedTree, OrdersOfTheNodeItem)
{
    TARN_REQUIRE_DB();
    item(3, QStringLiteral("P3"), QStringLiteral("PO"));
    // The two lines stored next are alike, so the header state alone decides: 5 is listed and 4 is
    // not.
    c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, STATUS_CODE) VALUES (1, 'PO-1', '5'), (2, 'PO-2', '4')"));
    c().exec(QStringLiteral("INSERT INTO PO_LINE_ALL (id, HEADER_ID, ITEM_ID, QUANTITY_COMMITTED) VALUES (1, 1, 3, 5), (2, 2, 3, 5)"));
    order(1, 1, QStringLiteral("4"));
    order(2, 1, QStringLiteral("5"));
    line(11, 1, 3, 5, QStringLiteral("2024-06-30 00:00:00"), {}, 2);
    line(21, 2, 3, 5, QStringLiteral("2024-06-30 00:00:00"), {}, 5);   // shipped in full
    TWhereUsedData data(*dm);
    data.LoadOrders(3, QStringLiteral("PO"));
    ASSERT_EQ(data.Purchases().rowCount(), 1);
    EXPECT_EQ(data.Purchases().value(0, QStringLiteral("PO_CODE")).toString(), QStringLiteral("PO-1"));
    ASSERT_EQ(data.SalesOrders().rowCount(), 1);
    // ID is that of the order, 1, and not that of its line, 11.
    EXPECT_EQ(data.SalesOrders().value(0, QStringLiteral("ID")).toInt(), 1);
}

// Each engineering row names its parent row, so a code used in two places is two rows, and each
// climbs its own path.
TEST_F(WhereUsedTree, EngineeringBomClimbsOneParentPerNode)
{
    TARN_REQUIRE_DB();
    // The parent 99 of row 4 does not exist, which gives the second LEAF a path that breaks off at
    // once.
    c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, INV_ITEM_CODE, NAME) VALUES "
                            "(1, 0, 'TOP', 'top'), (2, 1, 'MID', 'mid'), (3, 2, 'LEAF', 'leaf'), (4, 99, 'LEAF', 'leaf')"));
    TWhereUsedData data(*dm);
    std::vector<TWhereUsedData::EngNode> nodes;
    EXPECT_EQ(data.EngRows(QString(), nodes), QStringLiteral("MSG01"));
    EXPECT_EQ(data.EngRows(QStringLiteral("NONE"), nodes), QStringLiteral("MSG04"));
    ASSERT_EQ(data.EngRows(QStringLiteral("LEAF"), nodes), QString());
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].text, QStringLiteral("LEAF_leaf"));
    std::vector<TWhereUsedData::EngNode> up;
    // The climb starts from the row's key and not from its code, since the code LEAF alone would
    // not say which of the two rows is meant.
    ASSERT_TRUE(data.ParentOf(nodes[0].key, up));
    EXPECT_EQ(up.at(0).text, QStringLiteral("MID_mid"));
    EXPECT_FALSE(data.ParentOf(nodes[1].key, up));   // its parent row is gone
}

// These tests run the statements of TNoAuditOrders on a few order headers that differ in state and
// customer code.
class NoAuditSearch : public test::InquiryTest {};

TEST_F(NoAuditSearch, TextAsTypedCaseIgnoredAndLiteral)
{
    TARN_REQUIRE_DB();
    // The columns are id, state and customer code. Order 5 has the code of order 1 but state 4, so
    // it must be missing from every result below.
    const char* rowsIn[][3] = {{"1", "2", "C-ab"}, {"2", "21", " C-AB"}, {"3", "22", "X%1"}, {"4", "3", "X_1"},
                               {"5", "4", "C-ab"}, {"6", "3", "XA1"}};
    for (const auto& r : rowsIn)
        c().exec(QStringLiteral("INSERT INTO OM_So_Headers (ID, ORDER_CODE, ORDER_TYPE, CURRENT_STATE, CUSTOMER_CODE, DATE_ORDERED) "
                                "VALUES (?, ?, 1, ?, ?, '2024-05-06 10:00:00')"),
                 {QString::fromLatin1(r[0]).toInt(), QStringLiteral("SO-%1").arg(QString::fromLatin1(r[0])),
                  QString::fromLatin1(r[1]), QString::fromLatin1(r[2])});
    const QStringList id{QStringLiteral("ID")};
    // The opening list takes states 2 and 3 only. Orders 2 and 3, with states 21 and 22, turn up
    // in a search alone.
    EXPECT_EQ(read(TNoAuditOrders::Opening(), id), (QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("6")}));
    struct Case {
        const char* text;
        QStringList ids;
    };
    // The text may stand anywhere in the code. Used as a pattern, '%' or '_' would match all the
    // codes; taken literally, each finds the single code that contains it. An empty text finds
    // every order still unaudited, five of the six.
    const Case cases[] = {
        {"c-AB", {QStringLiteral("2"), QStringLiteral("1")}},
        {" C-", {QStringLiteral("2")}},                        // the leading blank counts
        {"%", {QStringLiteral("3")}},
        {"_", {QStringLiteral("4")}},
        {"", {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("4")}},
    };
    // The order of texts with blanks and signs is the database's collation: compared as sets.
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    for (const Case& k : cases)
        EXPECT_EQ(sorted(read(TNoAuditOrders::Search(QString::fromLatin1(k.text), QStringLiteral("CUSTOMER_CODE")), id)),
                  sorted(k.ids))
            << k.text;
    // The title ORDER_TYPE searches CUSTOMER_CODE and not the column of its own name, so a title
    // must go through OfTitle before it reaches Search.
    EXPECT_EQ(TNoAuditOrders::OfTitle(QStringLiteral("ORDER_TYPE")).field, QStringLiteral("CUSTOMER_CODE"));
    EXPECT_EQ(TNoAuditOrders::OfTitle(QStringLiteral("SalesAgentName")).key, QStringLiteral("MSG07"));
    // A column outside the map is never spliced in.
    EXPECT_EQ(sorted(read(TNoAuditOrders::Search(QStringLiteral("x"), QStringLiteral("1; DROP TABLE OM_So_Headers")), id)),
              (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6")}));
}

} // namespace
