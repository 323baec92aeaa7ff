// Stock over a period per item, the location and lot repairs, the current and safety stock,
// and the stock-document lists by source, on both databases.
#include "InventoryFixture.h"
#include "inventory/doclists/StockDocLists.h"
#include "inventory/periodstock/StockPeriod.h"

using namespace tarn;
using inventory::DocSource;
using inventory::LocationRepair;
using inventory::StockDocLists;
using inventory::StockPeriod;

namespace {

// Fills the item, location and document tables with plain rows, then runs the stock reports, the
// repairs and the document lists over them and compares the results. moved() writes a document
// with one line and leaves the new ids in docKey_ and lineKey_, which some tests read straight
// after the call to alter that row. It does not touch a location's stock, so a test sets on-hand
// figures separately and the two need not agree. StockDocListTest shares this fixture: its doc()
// calls moved() and then links the document to a source order.
class StockPeriodTest : public test::InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        if (IsSkipped())
            return;
        item(1, QStringLiteral("M1"), 2);
        item(2, QStringLiteral("M2"), 3);
    }
    // A stock document created at `created` with one line; returns the line's id.
    int moved(char type, const QString& state, int itemId, double qty, double price, const QString& created,
              const QString& location = QStringLiteral("L1"), const QString& operateType = QStringLiteral("OTHER"))
    {
        // Incremented before use, so after the call docKey_ is the id of the document just
        // written; doc() and the tests that update the header rely on that. The document code is
        // this id behind a D: document 5 is D5.
        const int doc = ++docKey_;
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, INV_DOC_CODE, Transaction_type, OPERATE_TYPE, "
                                "CUR_STATE, CREATION_DATE, DOC_CREATED_DATE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {doc, QStringLiteral("D%1").arg(doc), QString(QLatin1Char(type)), operateType, state, created, created});
        const int line = ++lineKey_;
        // Code and name are looked up by item id, hence itemId three times in the bindings. A
        // stock-in starts with its whole quantity as open rest and a stock-out with 0, so a
        // stock-in of 10 is a lot of 10.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                "WAREHOUSE_AREA_LOCATION_CODE, Trans_QUANTITY, Qty_LotCanUse, Price_Of_Unit_INV_Notax, "
                                "Price_of_Unit, ItemClass) VALUES (?, ?, ?, (SELECT CODE FROM inv_items WHERE ID = ?), "
                                "(SELECT NAME FROM inv_items WHERE ID = ?), ?, ?, ?, ?, ?, '1')"),
                 {line, doc, itemId, itemId, itemId, location, qty, type == 'I' ? qty : 0.0, price, price});
        return line;
    }
    static QStringList Summary(const db::DataSet& rows, const char* extra = nullptr)
    {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QString row = QStringLiteral("%1 in %2/%3 out %4/%5 now %6 wait %7 open %8")
                              .arg(rows.value(r, QStringLiteral("code")).toString())
                              .arg(rows.value(r, QStringLiteral("ItemInQty")).toDouble())
                              .arg(rows.value(r, QStringLiteral("MoneyInall")).toDouble())
                              .arg(rows.value(r, QStringLiteral("ItemOutQty")).toDouble())
                              .arg(rows.value(r, QStringLiteral("MoneyOutall")).toDouble())
                              .arg(rows.value(r, QStringLiteral("current_Number")).toDouble())
                              .arg(rows.value(r, QStringLiteral("Source_Input_num")).toDouble())
                              .arg(rows.value(r, QStringLiteral("startDateQty")).toDouble());
            if (extra)
                row += QLatin1Char(' ') + rows.value(r, QString::fromLatin1(extra)).toString();
            out << row;
        }
        return out;
    }
    // Both ends are days, and the treatment of the last one differs: Summary and the source lists
    // count documents of 1 March up to midnight, while Transactions and PerDay stop before that
    // day.
    const QDate from{2024, 2, 1};
    const QDate to{2024, 3, 1}; // the session day
};

// Main leaves out stock-ins still 'NEW' and counts 'NEW' stock-outs; Purchasing does the reverse.
// The opening is worked back from the current stock, minus received plus issued, with the
// quantities the view itself counts, so M1 can open at 0 in one view and at -107 in the other.
TEST_F(StockPeriodTest, SummaryCountsTheToDayAndEachViewItsOwnStates)
{
    location(QStringLiteral("L1"), 1, 7);
    location(QStringLiteral("L2"), 2, 0);
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET Source_Input_num = 4 WHERE CODE = 'L2'"));
    moved('I', QStringLiteral("8"), 1, 10, 1.5, QStringLiteral("2024-03-01 22:00:00")); // the to day: counted
    moved('I', QStringLiteral("NEW"), 1, 100, 1, QStringLiteral("2024-02-10 08:00:00"));
    moved('O', QStringLiteral("NEW"), 1, 2, 1.25, QStringLiteral("2024-02-11 08:00:00"));
    moved('O', QStringLiteral("3"), 1, 1, 1, QStringLiteral("2024-02-12 08:00:00"));
    moved('I', QStringLiteral("8"), 1, 50, 1, QStringLiteral("2024-03-02 00:00:00"));    // after the period
    moved('I', QStringLiteral("8"), 1, 60, 1, QStringLiteral("2024-01-31 23:59:59"));    // before it
    StockPeriod period(c());
    // Main: the 'NEW' stock-in left out, the 'NEW' stock-out counted; opening = 7 - 10 + 3.
    EXPECT_EQ(Summary(period.Summary(StockPeriod::View::Main, from, to, {})),
              (QStringList{QStringLiteral("M1 in 10/15 out 3/3.5 now 7 wait 0 open 0"),
                           QStringLiteral("M2 in 0/0 out 0/0 now 0 wait 4 open 0")}));
    // Purchasing: the other way round, and only items with purchase lots (none yet).
    EXPECT_EQ(period.Summary(StockPeriod::View::Purchasing, from, to, {}).rowCount(), 0);
    // A purchase lot of quantity 0: it brings M2 into the Purchasing view without changing its in
    // or out figures.
    const int lot = moved('I', QStringLiteral("NEW"), 2, 0, 0, QStringLiteral("2024-02-20 08:00:00"), QStringLiteral("L2"),
                          QStringLiteral("PO"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Ven_Item_Pay_Unit = 'BOX', Qty_LotCanUse = 0, "
                            "InvItemLotChangeRate = 12, InvItemLotUnitPrice = 30 WHERE id = ?"),
             {lot});
    moved('I', QStringLiteral("NEW"), 1, 5, 1, QStringLiteral("2024-02-20 09:00:00"), QStringLiteral("L1"), QStringLiteral("PO"));
    // M1 now receives 10 + 100 + 5 = 115 for 15 + 100 + 5 = 120 and issues 1, as its 'NEW' issue
    // of 2 is left out; the opening is 7 - 115 + 1 = -107. Its stock-ins from other sources count
    // here too, not just those of purchase orders.
    const db::DataSet po = period.Summary(StockPeriod::View::Purchasing, from, to, {});
    EXPECT_EQ(Summary(po, "PoUnitQty"), (QStringList{QStringLiteral("M1 in 115/120 out 1/1 now 7 wait 0 open -107 0"),
                                                     QStringLiteral("M2 in 0/0 out 0/0 now 0 wait 4 open 0 0")}));
    EXPECT_EQ(po.value(1, QStringLiteral("Ven_Item_Pay_Unit")).toString(), QStringLiteral("BOX"));
    EXPECT_DOUBLE_EQ(po.value(1, QStringLiteral("PoUnitMoney")).toDouble(), 0); // no open rest: no average
    // The purchase lot averages weigh by the open rests.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 3 WHERE id = ?"), {lot});
    moved('I', QStringLiteral("8"), 2, 1, 0, QStringLiteral("2024-02-21 08:00:00"), QStringLiteral("L2"), QStringLiteral("PO"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Ven_Item_Pay_Unit = 'BOX', InvItemLotChangeRate = 8, "
                            "InvItemLotUnitPrice = 10 WHERE id = ?"),
             {lineKey_});
    const db::DataSet weighed = period.Summary(StockPeriod::View::Purchasing, from, to, QStringLiteral("m2"));
    ASSERT_EQ(weighed.rowCount(), 1);
    // (3 * 12 + 1 * 8) / 4 = 11; a plain mean of the two rates would be 10.
    EXPECT_DOUBLE_EQ(weighed.value(0, QStringLiteral("PoUnitQty")).toDouble(), 11);
    // (3 * 30 + 1 * 10) / 4 = 25, against a plain mean of 20.
    EXPECT_DOUBLE_EQ(weighed.value(0, QStringLiteral("PoUnitMoney")).toDouble(), 25);
    // The search is bound and finds nothing for a quote.
    EXPECT_EQ(period.Summary(StockPeriod::View::Main, from, to, QStringLiteral("' OR 1=1 --")).rowCount(), 0);
}

// A customer-supplied item is listed even if nothing moved: C3 has no document and opens at its
// current 12. M1 and M2, made without CSM, stay out of that view.
TEST_F(StockPeriodTest, OpeningIsRoundedPerViewAndCustomerSuppliedItemsWithoutMovementShowTheirStock)
{
    item(3, QStringLiteral("C3"), 1, QStringLiteral("CSM"));
    item(4, QStringLiteral("C4"), 1, QStringLiteral("CSM"));
    location(QStringLiteral("L1"), 1, 1.00004);
    location(QStringLiteral("L3"), 3, 12);
    location(QStringLiteral("L4"), 4, 5);
    // This view treats 'NEW' as Main does: the stock-in of 2 is not counted, the stock-out of 1
    // is, and C4 opens at 5 - 0 + 1 = 6.
    moved('I', QStringLiteral("NEW"), 4, 2, 1, QStringLiteral("2024-02-10 08:00:00"), QStringLiteral("L4"));
    moved('O', QStringLiteral("NEW"), 4, 1, 1, QStringLiteral("2024-02-11 08:00:00"), QStringLiteral("L4"));
    StockPeriod period(c());
    EXPECT_EQ(Summary(period.Summary(StockPeriod::View::CustomerSupplied, from, to, {})),
              (QStringList{QStringLiteral("C3 in 0/0 out 0/0 now 12 wait 0 open 12"),
                           QStringLiteral("C4 in 0/0 out 1/1 now 5 wait 0 open 6")}));
    const db::DataSet main = period.Summary(StockPeriod::View::Main, from, to, QStringLiteral("M1"));
    ASSERT_EQ(main.rowCount(), 1);
    EXPECT_DOUBLE_EQ(main.value(0, QStringLiteral("startDateQty")).toDouble(), 1);
    EXPECT_DOUBLE_EQ(main.value(0, QStringLiteral("current_Number")).toDouble(), 1);
}

// Five lines are written for M1 and Main shows three of them: the receipt of 1 March and the
// SORWKSP receipt drop out. PerDay takes no view, and its rows match the lines Main shows.
TEST_F(StockPeriodTest, TransactionsLeaveTheToDayOutAndSumPerDay)
{
    location(QStringLiteral("L1"), 1, 7);
    const int in = moved('I', QStringLiteral("8"), 1, 10, 2, QStringLiteral("2024-02-05 08:00:00"));
    const int out = moved('O', QStringLiteral("3"), 1, 4, 2, QStringLiteral("2024-02-05 15:00:00"));
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET intransLineID = ? WHERE id = ?"), {in, out});
    moved('O', QStringLiteral("3"), 1, 1, 2, QStringLiteral("2024-02-06 08:00:00"));
    moved('I', QStringLiteral("8"), 1, 9, 2, QStringLiteral("2024-03-01 08:00:00")); // the to day
    // A sales return's receipt of goods sent to the workshop is no stock-in of the item.
    moved('I', QStringLiteral("8"), 1, 3, 2, QStringLiteral("2024-02-07 08:00:00"));
    // docKey_ still names the receipt of 3 written just above; another moved() in between would
    // mark the wrong document.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET optype = 'SORWKSP' WHERE ID = ?"), {docKey_});
    StockPeriod period(c());
    const db::DataSet lines = period.Transactions(StockPeriod::View::Main, 1, from, to);
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_DOUBLE_EQ(lines.value(0, QStringLiteral("ItemInQty")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(lines.value(0, QStringLiteral("Qty_LotCanUse")).toDouble(), 10);
    EXPECT_EQ(lines.value(1, QStringLiteral("LotLineID")).toInt(), in);
    EXPECT_DOUBLE_EQ(lines.value(1, QStringLiteral("MoneyOutall")).toDouble(), 8);
    EXPECT_DOUBLE_EQ(lines.value(1, QStringLiteral("Qty_LotCanUse")).toDouble(), 0);
    // Purchasing lists one line more than Main, so the two views do not share one filter and a
    // change to either needs both counts checked.
    EXPECT_EQ(period.Transactions(StockPeriod::View::Purchasing, 1, from, to).rowCount(), 4);
    const db::DataSet days = period.PerDay(1, from, to);
    QStringList perDay;
    for (int r = 0; r < days.rowCount(); ++r)
        perDay << QStringLiteral("%1 %2 %3").arg(days.value(r, QStringLiteral("Transaction_type")).toString(),
                                                 days.value(r, QStringLiteral("DOC_DAY")).toString().left(10))
                      .arg(days.value(r, QStringLiteral("ItemInQty")).toDouble() + days.value(r, QStringLiteral("ItemOutQty")).toDouble());
    EXPECT_EQ(perDay, (QStringList{QStringLiteral("I 2024-02-05 10"), QStringLiteral("O 2024-02-05 4"),
                                   QStringLiteral("O 2024-02-06 1")}));
}

// GiveLocation answers with a list of messages. A refusal must leave the location with its item,
// and success must change that item and nothing else: the stock of 6 and the new item's lot stay
// as they were.
TEST_F(StockPeriodTest, GivingALocationToAnotherItemSaysWhyNotOrChangesOnlyItsItem)
{
    item(3, QStringLiteral("M3"), 1);
    location(QStringLiteral("L1"), 1, 6);
    location(QStringLiteral("L9"), 99, 1); // its item is not in the master
    // M2 has an open lot in L1 while the location still belongs to M1: the state the repair is
    // for. M1's own lot of 2.5 is what blocks it at first.
    const int newLot = lot(2, QStringLiteral("L1"), 6);
    const int oldLot = lot(1, QStringLiteral("L1"), 2.5);
    const QString blank = QStringLiteral("请双击上面的明细，或输入库位及所存物料的编码");
    const QString noItem = QStringLiteral("物料编码不存在，请重新输入");
    const QString noLocation = QStringLiteral("库位编码不存在，请重新输入");
    const QString same = QStringLiteral("新物料编码与此库位的物料编码相同,如没有其他库位信息，则可通过盘点的方式修改库存，以使期初为0！");
    const QString nothingNew = QStringLiteral("此库位中新物料的可用数量为0，没有必要设置，可通过入库后再盘点的方式修改库存！");
    const QString oldOpen = QStringLiteral("此库位含有数量不为0的物料： M1，数量=2.5 需要全部出库后才能设置为新的物料，可以使用例外出库处理");
    // A blank field gives two messages, the general one and then the one for a code not found. L9
    // exists, but counts as not found because its item 99 is not in inv_items. M3 is refused for
    // having nothing in L1, although M1's rest of 2.5 would block it too, so that check comes
    // first.
    const struct {
        const char* location;
        const char* item;
        QStringList said;
    } cases[] = {
        {"", "M2", {blank, noLocation}},
        {"L1", "", {blank, noItem}},
        {"L1", "X9", {noItem}},
        {"L7", "M2", {noLocation}},
        {"L9", "M2", {noLocation}},
        {"L1", "M1", {same}},
        {"L1", "M3", {nothingNew}},
        {"L1", "M2", {oldOpen}},
    };
    LocationRepair repair(c());
    for (const auto& t : cases) {
        EXPECT_EQ(repair.GiveLocation(QString::fromLatin1(t.location), QString::fromLatin1(t.item)), t.said)
            << t.location << ' ' << t.item;
        EXPECT_EQ(count(QStringLiteral("SELECT ITEM_ID FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 1);
    }
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 0 WHERE id = ?"), {oldLot});
    EXPECT_EQ(repair.GiveLocation(QStringLiteral(" L1 "), QStringLiteral("M2")), QStringList{LocationRepair::Done()});
    EXPECT_EQ(count(QStringLiteral("SELECT ITEM_ID FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 2);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("L1")), 6);
    EXPECT_DOUBLE_EQ(rest(newLot), 6);
}

// The repair gives the location's stock to the item its lots name, but not over goods of
// another item still waiting for inspection there, nor over a third item's open lot.
TEST_F(StockPeriodTest, GivingALocationToAnotherItemNeverTakesItFromGoodsItHolds)
{
    item(3, QStringLiteral("M3"), 1);
    // In both cases M1 has no open lot in L1, so the refusal for an old item's open rest does not
    // apply and the check on goods held is what answers. holder is the code and name that the
    // message must show.
    const struct {
        const char* name;
        double incoming; // of M1, the location's item
        int otherLotItem;
        const char* holder;
    } cases[] = {
        {"the old item's incoming goods", 2, 0, "M1 物料M1"},
        {"a third item's open lot", 0, 3, "M3 物料M3"},
    };
    LocationRepair repair(c());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases run on the same database: without this, L1 would be there twice and the first
        // case's lot would stay in the second.
        c().exec(QStringLiteral("DELETE FROM inv_warehouse_LOCATION"));
        c().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail"));
        location(QStringLiteral("L1"), 1, 6);
        c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET Source_Input_num = ? WHERE CODE = 'L1'"), {k.incoming});
        lot(2, QStringLiteral("L1"), 6);
        if (k.otherLotItem > 0)
            lot(k.otherLotItem, QStringLiteral("L1"), 1);
        EXPECT_EQ(repair.GiveLocation(QStringLiteral("L1"), QStringLiteral("M2")),
                  QStringList{QStringLiteral("库位 L1 存放着物料 ") + QString::fromUtf8(k.holder)
                              + QStringLiteral(" 的待检数量或可用批次，不能设置为新的物料")});
        EXPECT_EQ(count(QStringLiteral("SELECT ITEM_ID FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")), 1);
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Source_Input_num FROM inv_warehouse_LOCATION WHERE CODE = 'L1'")),
                         k.incoming);
    }
}

// The new open rest is the smaller of the stored rest and the lot's quantity less its issues, with
// 0 as the floor. So 10 - 3 gives 7, a stored 5 is not raised to 7, and 2 - 5 = -3 ends at 0.
TEST_F(StockPeriodTest, LotRepairLowersOpenRestsToWhatTheIssuesLeaveAndNeverBelowZero)
{
    location(QStringLiteral("L1"), 1, 20);
    const int issued = lot(1, QStringLiteral("L1"), 10);
    const int lower = lot(1, QStringLiteral("L1"), 10);
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET Qty_LotCanUse = 5 WHERE id = ?"), {lower});
    const int over = lot(1, QStringLiteral("L1"), 2);
    // Writes an issue and ties it to the lot by intransLineID. The lot's own rest is left as it
    // was, which is the mismatch FixLots has to find.
    const auto issue = [&](int lotId, double qty) {
        const int line = moved('O', QStringLiteral("3"), 1, qty, 0, QStringLiteral("2024-02-05 08:00:00"));
        c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET intransLineID = ? WHERE id = ?"), {lotId, line});
    };
    issue(issued, 3);
    issue(lower, 3);
    issue(over, 5);
    LocationRepair(c()).FixLots();
    EXPECT_DOUBLE_EQ(rest(issued), 7);
    EXPECT_DOUBLE_EQ(rest(lower), 5);
    EXPECT_DOUBLE_EQ(rest(over), 0);
}

// Both reports add up an item's locations before judging it. CurrentStock drops M2, whose total is
// 0; SafetyStock reports the minimum less (on hand - MrpAffirmQty) as ndSafeQty, and 0 where that
// is negative, as for M3 with 100 - 150.
TEST_F(StockPeriodTest, CurrentStockSumsLocationsAndSafetyStockJudgesTheItemsTotals)
{
    item(3, QStringLiteral("M3"), 1);
    location(QStringLiteral("L1"), 1, 30);
    location(QStringLiteral("L2"), 1, 50);
    location(QStringLiteral("L3"), 2, 0);
    location(QStringLiteral("L4"), 3, 150);
    c().exec(QStringLiteral("UPDATE inv_warehouse_LOCATION SET MrpAffirmQty = 30 WHERE CODE = 'L1'"));
    c().exec(QStringLiteral("UPDATE inv_items SET MRP_MIN_STOCK_NUM = 100 WHERE ID IN (1, 3)"));
    StockPeriod period(c());
    const db::DataSet stock = period.CurrentStock();
    ASSERT_EQ(stock.rowCount(), 2);
    EXPECT_EQ(stock.value(0, QStringLiteral("code")).toString(), QStringLiteral("M1"));
    EXPECT_DOUBLE_EQ(stock.value(0, QStringLiteral("current_Number")).toDouble(), 80);
    EXPECT_EQ(stock.value(1, QStringLiteral("code")).toString(), QStringLiteral("M3"));
    const auto rows = [](const db::DataSet& r) {
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.value(i, QStringLiteral("code")).toString())
                       .arg(r.value(i, QStringLiteral("current_Number")).toDouble())
                       .arg(r.value(i, QStringLiteral("MrpAffirmQty")).toDouble())
                       .arg(r.value(i, QStringLiteral("ndSafeQty")).toDouble());
        return out;
    };
    // 100 - (80 - 30) = 50, though one location alone (L2: 50) would show less.
    EXPECT_EQ(rows(period.SafetyStock(true, {})), QStringList{QStringLiteral("M1 80 30 50")});
    EXPECT_EQ(rows(period.SafetyStock(false, {})), (QStringList{QStringLiteral("M1 80 30 50"), QStringLiteral("M2 0 0 0"),
                                                                QStringLiteral("M3 150 0 0")}));
    EXPECT_EQ(rows(period.SafetyStock(false, QStringLiteral("m3"))), QStringList{QStringLiteral("M3 150 0 0")});
    // The two filters combine: M3 has 150 against a minimum of 100, so it matches the search but
    // is not short.
    EXPECT_EQ(period.SafetyStock(true, QStringLiteral("m3")).rowCount(), 0);
}

// --- The stock-document lists ------------------------------------------------------------

class StockDocListTest : public StockPeriodTest {
protected:
    // Returns the document's id, unlike moved(), which returns the line's. Its line is 2 of M1 at
    // 7.5, which the price checks below count on. source may be an empty QVariant for a document
    // without a source order.
    int doc(char type, const QString& operateType, const QVariant& source, const QString& state,
            const QString& created = QStringLiteral("2024-02-20 08:00:00"), const QString& optype = {})
    {
        const int line = moved(type, state, 1, 2, 7.5, created, QStringLiteral("L1"), operateType);
        // moved() has to run first, as it sets docKey_. An empty optype is stored as NULL, not as
        // an empty string.
        c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET SOURCE_HEADER_ID = ?, optype = ? WHERE ID = ?"),
                 {source, optype.isEmpty() ? QVariant() : QVariant(optype), docKey_});
        Q_UNUSED(line);
        return docKey_;
    }
    void order(int id, const QString& code, const QString& state, const QString& created)
    {
        c().exec(QStringLiteral("INSERT INTO PO_HEADERS_ALL (id, PO_CODE, VENDOR_CODE, VENDOR_NAME, STATUS_CODE, CREATION_DATE) "
                                "VALUES (?, ?, 'V1', '供应商一', ?, ?)"),
                 {id, code, state, created});
    }
    static QStringList Column(const db::DataSet& rows, const char* field)
    {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, QString::fromLatin1(field)).toString();
        return out;
    }
};

// Goes from orders to their documents, then to a document's lines and print rows, with the
// document's id as the key for the last two. Orders in state 6 and 7 are listed, the one in 5 is
// not.
TEST_F(StockDocListTest, PurchaseReceiptsOfTheToDayAreListedAndTheSearchIsBound)
{
    order(1, QStringLiteral("PO-1"), QStringLiteral("6"), QStringLiteral("2024-03-01 20:00:00"));
    order(2, QStringLiteral("po-2"), QStringLiteral("7"), QStringLiteral("2024-02-10 08:00:00"));
    order(3, QStringLiteral("PO-3"), QStringLiteral("5"), QStringLiteral("2024-02-10 08:00:00")); // not received yet
    order(4, QStringLiteral("PO-4"), QStringLiteral("6"), QStringLiteral("2024-03-02 00:00:00")); // after the period
    const int receipt = doc('I', QStringLiteral("PO"), 1, QStringLiteral("3"));
    doc('I', QStringLiteral("SC"), 1, QStringLiteral("3")); // a subcontract receipt of another order 1
    StockDocLists in(c(), 'I');
    EXPECT_EQ(Column(in.Sources(DocSource::Purchase, from, to), "PO_CODE"), (QStringList{QStringLiteral("PO-1"), QStringLiteral("po-2")}));
    EXPECT_EQ(Column(in.Sources(DocSource::Purchase, from, to, QStringLiteral("PO_CODE"), QStringLiteral("PO-")), "PO_CODE"),
              (QStringList{QStringLiteral("PO-1"), QStringLiteral("po-2")}));
    EXPECT_EQ(in.Sources(DocSource::Purchase, from, to, QStringLiteral("vendor_name"), QStringLiteral("' OR '1'='1")).rowCount(), 0);
    // A column the list does not have falls back to the tab's own.
    EXPECT_EQ(Column(in.Sources(DocSource::Purchase, from, to, QStringLiteral("1=1; DROP"), QStringLiteral("2")), "PO_CODE"),
              QStringList{QStringLiteral("po-2")});
    // Source id 1 alone would match the subcontract receipt too, so the list has to go by
    // OPERATE_TYPE as well.
    const db::DataSet docs = in.Documents(DocSource::Purchase, 1);
    EXPECT_EQ(Column(docs, "ID"), QStringList{QString::number(receipt)});
    const db::DataSet lines = in.Lines(receipt);
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_DOUBLE_EQ(lines.value(0, QStringLiteral("Price_of_Unit")).toDouble(), 7.5);
    const db::DataSet print = in.PrintRows(receipt);
    ASSERT_EQ(print.rowCount(), 1);
    EXPECT_EQ(print.value(0, QStringLiteral("INV_DOC_CODE")).toString(), QStringLiteral("D%1").arg(receipt));
    EXPECT_DOUBLE_EQ(print.value(0, QStringLiteral("Price_of_Unit")).toDouble(), 7.5);
    EXPECT_EQ(in.Template(), QStringLiteral("InvDoc_In.rmf"));
}

// An order is listed through its return documents, not its own state: the three orders are alike,
// and PO-1 is left out since its returns are in 'NEW', 1 and 2.
TEST_F(StockDocListTest, PurchaseReturnsCountOnlyWhenTheirDocumentsLeftPreparation)
{
    order(1, QStringLiteral("PO-1"), QStringLiteral("6"), QStringLiteral("2024-02-10 08:00:00"));
    order(2, QStringLiteral("PO-2"), QStringLiteral("6"), QStringLiteral("2024-02-10 08:00:00"));
    order(3, QStringLiteral("PO-3"), QStringLiteral("6"), QStringLiteral("2024-02-10 08:00:00"));
    for (const char* state : {"NEW", "1", "2"})
        doc('O', QStringLiteral("PO"), 1, QString::fromLatin1(state));
    doc('O', QStringLiteral("PO"), 2, QStringLiteral("3"));
    doc('I', QStringLiteral("PO"), 3, QStringLiteral("3")); // a receipt, no return
    StockDocLists out(c(), 'O');
    EXPECT_EQ(Column(out.Sources(DocSource::PurchaseReturn, from, to), "PO_CODE"), QStringList{QStringLiteral("PO-2")});
    EXPECT_EQ(out.Documents(DocSource::PurchaseReturn, 2).rowCount(), 1);
    // A document with no source order. Under Other the list shows the document itself, so ID is
    // its own id, and the PO returns above do not appear.
    const int other = doc('O', QStringLiteral("CHKOUT"), QVariant(), QStringLiteral("8"), QStringLiteral("2024-03-01 23:00:00"));
    EXPECT_EQ(Column(out.Sources(DocSource::Other, from, to), "ID"), QStringList{QString::number(other)});
    const db::DataSet print = out.PrintRows(other);
    ASSERT_EQ(print.rowCount(), 1);
    EXPECT_TRUE(print.columnIndex(QStringLiteral("MAP_NO")) >= 0);
}

// Receipts are tied to the sales order, not to the return. R1 and R2 both come from order 40, so
// each of them shows the same two receipts, and the SORWKSP one is left out for both. Looking them
// up by the return's own id 1 or 2 would find none.
TEST_F(StockDocListTest, SalesReturnsFindEveryReceiptOfTheirSourceOrder)
{
    const auto ret = [&](int id, const QString& code, const QString& state, int source) {
        c().exec(QStringLiteral("INSERT INTO OM_So_QUIT_Headers (id, QUIT_CODE, CURRENT_STATE, CREATION_DATE, SOURCE_HEADER_ID, "
                                "Transaction_type, OPERATE_TYPE) VALUES (?, ?, ?, '2024-02-15 08:00:00', ?, 'I', 'SO')"),
                 {id, code, state, source});
    };
    ret(1, QStringLiteral("R1"), QStringLiteral("5"), 40);
    ret(2, QStringLiteral("R2"), QStringLiteral("6"), 40);
    ret(3, QStringLiteral("R3"), QStringLiteral("4"), 41); // not received
    const int direct = doc('I', QStringLiteral("SO"), 40, QStringLiteral("4"), QStringLiteral("2024-02-16 08:00:00"), QStringLiteral("SORINV"));
    const int degree = doc('I', QStringLiteral("SO"), 40, QStringLiteral("4"), QStringLiteral("2024-02-16 08:00:00"), QStringLiteral("SORDEGREE"));
    doc('I', QStringLiteral("SO"), 40, QStringLiteral("4"), QStringLiteral("2024-02-16 08:00:00"), QStringLiteral("SORWKSP"));
    StockDocLists in(c(), 'I');
    const db::DataSet returns = in.Sources(DocSource::SalesReturn, from, to);
    EXPECT_EQ(Column(returns, "QUIT_CODE"), (QStringList{QStringLiteral("R1"), QStringLiteral("R2")}));
    EXPECT_EQ(StockDocLists::DocumentKeyColumn(DocSource::SalesReturn), QStringLiteral("SOURCE_HEADER_ID"));
    for (int r = 0; r < returns.rowCount(); ++r)
        EXPECT_EQ(Column(in.Documents(DocSource::SalesReturn, returns.value(r, QStringLiteral("SOURCE_HEADER_ID"))), "ID"),
                  (QStringList{QString::number(direct), QString::number(degree)}));
}

} // namespace
