/*
 * Computes item costs in two separate runs that read their figures into memory first and write
 * them in one closing transaction. PlannedCostRun prices purchased items from recent stock-in
 * lines or vendor shares, then lets RollUp carry those prices up the bill of materials into made
 * and subcontracted items, and updates inv_items. StandardCostRun averages last year's accepted
 * lines, or this year's where allowed, into yearly rows of inv_items_stdPrice. In both, a refusal
 * by the progress callback before the commit leaves the tables as they were. The price helpers at
 * the top and PurchasePrices supply quantity-weighted averages and maxima per item.
 */
#include "finance/costs/PlannedCost.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "shared/Rounding.h"
#include "shared/TdmUpdata.h"
#include <QMap>
#include <QStringList>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace tarn::finance {

namespace {

// The aliases d and m are used by the price expressions and conditions added to this text. It ends
// inside the WHERE clause with a blank, so callers go on with AND or GROUP BY.
const QString StockIn = QStringLiteral(
    "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
    "WHERE m.Transaction_type = 'I' AND d.Trans_QUANTITY > 0 ");

// The purchase price of a stock-in line.
const QString LinePrice = QStringLiteral(
    "(CASE WHEN d.Price_Of_Unit_FIN_Notax > 0 THEN d.Price_Of_Unit_INV_Notax * d.VenUnitChgeRate "
    "ELSE d.Price_Of_Unit_FIN * d.VenUnitChgeRate END)");

// The average is weighted by quantity: 10 pieces at 2 and 30 at 4 give 140 / 40 = 3.5, with 4 as
// the highest. `where` has to start with AND, and `values` fill its placeholders in order.
PriceSet GroupedPrices(db::Connection& conn, const QString& price, const QString& where, const QVariantList& values)
{
    PriceSet set;
    db::Query q = conn.query(QStringLiteral("SELECT d.ITEM_ID, SUM(d.Trans_QUANTITY * %1) AS amount, "
                                            "SUM(d.Trans_QUANTITY) AS qty, MAX(%1) AS highest %2%3 GROUP BY d.ITEM_ID")
                                 .arg(price, StockIn, where),
                             values);
    while (q.next()) {
        const double qty = q.number(QStringLiteral("qty"));
        PriceSet::Price p;
        p.average = qty > 0 ? q.number(QStringLiteral("amount")) / qty : 0;
        p.highest = q.number(QStringLiteral("highest"));
        set.items.insert(q.integer(QStringLiteral("ITEM_ID")), p);
    }
    return set;
}

// The three price sets of a planned-cost run in one pass over the stock-in lines: purchase
// prices of [from, to), subcontract receipt prices of (from, to), receipt prices of any date.
struct RunPrices {
    PriceSet purchase, subcontract, receipt;
};

// Sorts the lines into the price sets by CASE expressions inside the sums, so one grouped query
// does the work of three. An item gets an entry in a set only if at least one of its lines falls
// under that set's condition.
RunPrices ReadRunPrices(db::Connection& conn, const QDateTime& from, const QDateTime& to)
{
    // The same condition as in PurchasePrices with an inclusive start; a change to what counts as
    // a purchase has to be made in both.
    const QString purchase = QStringLiteral("m.OPERATE_TYPE IN ('PO', 'OTHER') AND %1 > 0 AND m.DOC_CREATED_DATE >= ? "
                                            "AND m.DOC_CREATED_DATE < ?")
                                 .arg(LinePrice);
    const QString inside = QStringLiteral("m.DOC_CREATED_DATE > ? AND m.DOC_CREATED_DATE < ?");
    const QString receipt = QStringLiteral("(CASE WHEN d.Price_Of_Unit_FIN > 0 THEN d.Price_Of_Unit_FIN ELSE d.Price_of_Unit END)");
    const QString sc = QStringLiteral("d.Price_Of_Unit_FIN_Notax");
    // Column 0 is the item; amount, quantity and highest price follow as columns 1 to 3 for
    // purchases, 4 to 6 for subcontracts and 7 to 9 for receipts. The CASEs have no ELSE, so a sum
    // is NULL when no line meets the condition.
    const QString sql = QStringLiteral(
        "SELECT d.ITEM_ID, SUM(CASE WHEN %1 THEN d.Trans_QUANTITY * %2 END), SUM(CASE WHEN %1 THEN d.Trans_QUANTITY END), "
        "MAX(CASE WHEN %1 THEN %2 END), SUM(CASE WHEN %3 THEN d.Trans_QUANTITY * %4 END), "
        "SUM(CASE WHEN %3 THEN d.Trans_QUANTITY END), MAX(CASE WHEN %3 THEN %4 END), SUM(d.Trans_QUANTITY * %5), "
        "SUM(d.Trans_QUANTITY), MAX(%5) %6 GROUP BY d.ITEM_ID");
    // Each window's placeholders appear three times.
    db::Query q = conn.query(sql.arg(purchase, LinePrice, inside, sc, receipt, StockIn),
                             {from, to, from, to, from, to, from, to, from, to, from, to});
    RunPrices out;
    // `at` is the first of a set's three columns. A NULL quantity means no line met the condition,
    // and the item is then left out of the set instead of being entered with a price of 0.
    const auto take = [&q](PriceSet& set, int item, int at) {
        if (q.value(at + 1).isNull())
            return;
        const double qty = q.value(at + 1).toDouble();
        PriceSet::Price p;
        p.average = qty > 0 ? q.value(at).toDouble() / qty : 0;
        p.highest = q.value(at + 2).toDouble();
        set.items.insert(item, p);
    };
    while (q.next()) {
        const int item = q.value(0).toInt();
        take(out.purchase, item, 1);
        take(out.subcontract, item, 4);
        take(out.receipt, item, 7);
    }
    return out;
}

// An empty source type counts as purchased. A default Item has an empty type too, so a BOM row
// whose item is not in inv_items is handled as purchased and is not walked.
bool IsPurchased(const QString& sourceType)
{
    const QString t = sourceType.trimmed().toUpper();
    return t.isEmpty() || t == QLatin1String("PO");
}

// A type other than PO, WIP, SC or empty fits neither test: such an item is neither priced from
// purchases nor rolled up.
bool IsMadeOrSubcontracted(const QString& sourceType)
{
    const QString t = sourceType.trimmed().toUpper();
    return t == QLatin1String("WIP") || t == QLatin1String("SC");
}

bool ReadFactor(const QString& text, double& value)
{
    bool ok = false;
    value = os::ReadFiniteNumber(text, &ok);
    return ok;
}

// An item's figures during the run. Items with costed set are written back if they changed;
// uncosted ones with hadTotal get their total and material set to 0 in the table.
struct Item {
    QString code;
    QString type;
    int bomId = 0;
    double total = 0, material = 0, person = 0, other = 0, sell = 0;
    bool hadTotal = false;  // INV_PRICE_UNIT <> 0 before the run
    double stored[5] = {};  // as read: total, material, labour, other, quotation
    bool storedWhole = false; // none of them empty
    bool costed = false;    // written by this run
};

// One BOM row. In this run ptype 0 marks a row the walk can start from and ptype 1 a component
// whose quantity enters its parent's cost.
struct Node {
    int id = 0;
    int parent = 0;
    int ptype = 1;
    int item = 0;
    bool stopped = false;
    double perUnit = 0;     // component quantity per unit of the parent
};

struct Routing {
    double labour = 0, other = 0, sell = 0;
};

// The roll-up over the BOM rows held in memory, in the order of the recursive walk: a node's
// components before the node, each item costed once.
class RollUp {
public:
    // items and allot are kept by reference, so they must outlive this object, and Cost writes its
    // results straight into the caller's items. The public containers have to be filled before
    // Walk is called.
    RollUp(QHash<int, Item>& items, const QHash<int, double>& allot, const PlannedCostRun::Options& o, double factor,
           double costFactor)
        : items_(items), allot_(allot), options_(o), factor_(factor), costFactor_(costFactor)
    {
    }
    QHash<int, Node> nodes;
    QHash<int, QList<int>> children;              // component rows by parent, by ID
    QHash<int, QList<int>> nodesOfItem;
    QHash<quint64, Routing> routings;             // (node, item)
    PriceSet scPrices, receiptPrices;
    QSet<int> marked;                             // nodes counted as done
    QString loopItem;                             // set when a BOM reaches an item again on its path
    int rolled = 0;

    // Recurses into the open components first, so their totals exist when Cost adds them up. The
    // ids come from rows whose item has type WIP or SC and is therefore known; the [] lookups then
    // add no entry, and the references held across the recursion stay valid.
    void Walk(const QList<int>& set)
    {
        for (int id : set) {
            if (!loopItem.isEmpty())
                return;
            // Tested again here although Open has filtered the list: costing an earlier sibling
            // marks every node of its item, and a later id in the same set may be one of them.
            if (marked.contains(id))
                continue;
            const Node& r = nodes[id];
            // path_ holds the items between the start row and this node. If item A's bill contains
            // B and B's contains A, the second A is found here; loopItem then makes each level of
            // the recursion return without costing.
            if (path_.contains(r.item)) {
                loopItem = items_.value(r.item).code;
                return;
            }
            path_.insert(r.item);
            const Item& item = items_[r.item];
            if (r.stopped) {
                // A stopped row is costed from the item's current bill, BOM_ID, when that node
                // exists and is not yet done. Otherwise the components under the stopped row
                // itself are used.
                const auto active = nodes.constFind(item.bomId);
                if (active != nodes.constEnd() && !marked.contains(item.bomId)) {
                    Walk(Open(item.bomId));
                    if (!loopItem.isEmpty())
                        return;
                    Cost(r.item, item.bomId);
                } else {
                    Cost(r.item, id);
                }
            } else {
                Walk(Open(id));
                if (!loopItem.isEmpty())
                    return;
                Cost(r.item, id);
            }
            // Taken off again so that the item may appear in another branch, which is not a loop.
            path_.remove(r.item);
        }
    }

    // Components of a node still to roll up: made or subcontracted, not done.
    QList<int> Open(int node) const
    {
        QList<int> open;
        for (int c : children.value(node)) {
            const Node& n = nodes[c];
            if (n.ptype == 1 && !marked.contains(c) && IsMadeOrSubcontracted(items_.value(n.item).type))
                open.append(c);
        }
        return open;
    }

    // Sets an item's cost from the direct components of nodeId, which must be finished by now, and
    // marks all nodes of the item. The node by which the walk reaches an item first therefore
    // decides its figures.
    void Cost(int itemId, int nodeId)
    {
        Item& item = items_[itemId];
        double material = 0, componentQuote = 0;
        for (int c : children.value(nodeId)) {
            const Node& n = nodes[c];
            if (n.ptype != 1)
                continue;
            const Item& comp = items_.value(n.item);
            // Totals were cleared at the start of the run, so one above 0 was set by this run;
            // otherwise the allotted vendor price stands in. Two pieces at 5 and one at 3 make a
            // material cost of 13.
            const double price = comp.total > 0 ? comp.total : allot_.value(n.item);
            material += n.perUnit * price;
            componentQuote += n.perUnit * comp.sell;
        }
        double labour = 0, other = 0, own = 0, total = 0;
        const bool highest = options_.window == PlannedCostRun::Window::MonthHighest;
        if (item.type.trimmed().toUpper() == QLatin1String("SC")) {
            double s = highest ? scPrices.highest(itemId) : scPrices.average(itemId);
            const double a = allot_.value(itemId);
            // The allotted price replaces a lower subcontract price only with allotWhenHigher, or
            // when there is no price. With 8 received and 10 allotted the result is 10 with the
            // option and 8 without; with 0 received it is 10 either way.
            if ((options_.allotWhenHigher || s == 0) && s < a)
                s = a;
            other = s;
            total = s + material;
            own = factor_ * s;
        } else {
            // Routing costs are added only when the item is costed at its current bill. For
            // another node, labour, other and the item's own share of the quotation stay 0.
            if (item.bomId == nodeId) {
                const Routing r = routings.value(Key(nodeId, itemId));
                labour = r.labour;
                other = r.other;
                own = r.sell;
            }
            total = material + labour + other;
        }
        // The method changes the total alone; material, labour and other are stored as computed.
        // With material 100, labour 20, other 5 and a cost factor of 1.3, Material gives 100,
        // MaterialByFactor 130 and Full 125.
        if (options_.method == PlannedCostRun::Method::Material)
            total = material;
        else if (options_.method == PlannedCostRun::Method::MaterialByFactor)
            total = material * costFactor_;
        // With nothing to add up, the total falls back on receipt prices of any date multiplied by
        // the quotation factor, while the material figure keeps its computed value.
        if (total <= 0)
            total = factor_ * (highest ? receiptPrices.highest(itemId) : receiptPrices.average(itemId));
        // The quotation is the components' quotations plus the item's own part, raised to the
        // total if lower: 30 + 10 against a total of 45 becomes 45. Only the quotation is rounded.
        double quote = componentQuote + own;
        if (quote < total)
            quote = total;
        item.material = material;
        item.person = labour;
        item.other = other;
        item.total = total;
        item.sell = RoundTo(quote, 2);
        item.costed = true;
        ++rolled;
        // Marking every node of the item keeps it from being costed again at another place in the
        // bills.
        for (int n : nodesOfItem.value(itemId))
            marked.insert(n);
    }

    // Puts the node in the upper and the item in the lower 32 bits: node 1 with item 2 gives
    // 4294967298. The casts to quint32 keep a negative item from overwriting the node's half.
    static quint64 Key(int node, int item) { return (quint64(quint32(node)) << 32) | quint32(item); }

private:
    QHash<int, Item>& items_;
    const QHash<int, double>& allot_;
    PlannedCostRun::Options options_;
    double factor_, costFactor_;
    QSet<int> path_;
};

} // namespace

// Weights the vendors' prices by their share in percent, largest share first, until an item has
// reached 100. Shares of 60 at price 10 and 40 at price 12 give 6 + 4.8 = 10.8, and further rows
// of the item are passed over. The descending sort decides which vendors count.
QHash<int, double> AllotPrices(db::Connection& conn)
{
    QHash<int, double> prices;
    QHash<int, double> shares;
    db::Query q = conn.query(QStringLiteral("SELECT a.ITEM_ID, a.ALLOT_proportion, v.PRICE1 FROM inv_items_allot a "
                                            "JOIN VENDOR_items v ON v.VENDOR_ID = a.VENDOR_ID AND v.INV_ITEM_ID = a.ITEM_ID "
                                            "JOIN VENDOR_Detail d ON d.id = a.VENDOR_ID "
                                            "ORDER BY a.ITEM_ID, a.ALLOT_proportion DESC, v.ID"));
    while (q.next()) {
        const int item = q.integer(QStringLiteral("ITEM_ID"));
        double& taken = shares[item];
        if (taken >= 100)
            continue;
        const double share = q.number(QStringLiteral("ALLOT_proportion"));
        if (share > 0)
            prices[item] += share / 100 * q.number(QStringLiteral("PRICE1"));
        taken += share;
    }
    return prices;
}

// fromExclusive leaves out a line dated exactly at `from`; a line dated at `to` is left out in
// either case.
PriceSet PurchasePrices(db::Connection& conn, const QDateTime& from, const QDateTime& to, bool fromExclusive)
{
    return GroupedPrices(conn, LinePrice,
                         QStringLiteral("AND m.OPERATE_TYPE IN ('PO', 'OTHER') AND %1 > 0 AND m.DOC_CREATED_DATE %2 ? "
                                        "AND m.DOC_CREATED_DATE < ?")
                             .arg(LinePrice, fromExclusive ? QStringLiteral(">") : QStringLiteral(">=")),
                         {from, to});
}

// Collects the day and the message texts in advance, so that Run works from s_ and conn_ and does
// not come back to dm.
PlannedCostRun::Session PlannedCostRun::SessionOf(TdmUpdata& dm)
{
    const QString section = QStringLiteral("frmInvPdtItemPrice");
    Session s;
    s.today = dm.Today();
    s.notNumber = dm.GetMsg(section, QStringLiteral("MSG03"));
    s.belowOne = dm.GetMsg(section, QStringLiteral("MSG02"));
    s.costFactor = dm.GetMsg(section, QStringLiteral("MSG_CostFactor"));
    s.loop = dm.GetMsg(section, QStringLiteral("MSG_BomLoop"));
    return s;
}

// Returns the first objection, or an empty text if the run may start. A quotation factor of
// exactly 1 passes and 0.9 does not. The cost factor has to be a number even when the chosen
// method does not use it, and no lower limit applies to it.
QString PlannedCostRun::Refusal(const Options& options) const
{
    double factor = 0, costFactor = 0;
    if (!ReadFactor(options.quotationFactor, factor))
        return s_.notNumber;
    if (factor < 1)
        return s_.belowOne;
    if (!ReadFactor(options.costFactor, costFactor))
        return s_.costFactor;
    return {};
}

// Rounds up before comparing: 1.2 becomes 2 and selects MaterialByFactor, 2.5 becomes 3 and
// selects Full. Anything else, such as 0 or 4, selects Material.
PlannedCostRun::Method PlannedCostRun::MethodOfParameter(double value)
{
    const int v = int(std::ceil(value));
    return v == 2 ? Method::MaterialByFactor : v == 3 ? Method::Full : Method::Material;
}

// MonthHighest has no case of its own and takes the 30 days; it differs by using the highest price
// instead of the average.
int PlannedCostRun::WindowDays(Window w)
{
    return w == Window::Year ? 365 : w == Window::Quarter ? 90 : 30;
}

// Reads items, prices and bills, computes in memory and opens the transaction only at the end. A
// refusal, a BOM loop or a cancellation before that point returns with nothing written.
PlannedCostRun::Result PlannedCostRun::Run(const Options& options, const Progress& progress)
{
    Result result;
    result.message = Refusal(options);
    if (!result.message.isEmpty())
        return result;
    double factor = 0, costFactor = 0;
    // The return values can be ignored because Refusal has just accepted the same two texts.
    ReadFactor(options.quotationFactor, factor);
    ReadFactor(options.costFactor, costFactor);
    const int steps = 4;
    const auto goOn = [&](int done) {
        if (progress && !progress(done, steps))
            result.cancelled = true;
        return !result.cancelled;
    };
    const QDateTime to = s_.today;
    const QDateTime from = to.addDays(-WindowDays(options.window));
    const bool highest = options.window == Window::MonthHighest;

    QHash<int, Item> items;
    {
        db::Query q = conn_.query(QStringLiteral("SELECT ID, CODE, ITEM_SOURCE_TYPE, BOM_ID, INV_PRICE_UNIT, "
                                                 "INV_PRICE_UNIT_MATERIAL, INV_PRICE_UNIT_PERSON, INV_PRICE_UNIT_OTHER, "
                                                 "SellPrice FROM inv_items"));
        while (q.next()) {
            Item i;
            i.code = q.text(QStringLiteral("CODE"));
            i.type = q.text(QStringLiteral("ITEM_SOURCE_TYPE"));
            i.bomId = q.integer(QStringLiteral("BOM_ID"));
            i.total = q.number(QStringLiteral("INV_PRICE_UNIT"));
            i.hadTotal = i.total != 0;
            i.material = q.number(QStringLiteral("INV_PRICE_UNIT_MATERIAL"));
            i.person = q.number(QStringLiteral("INV_PRICE_UNIT_PERSON"));
            i.other = q.number(QStringLiteral("INV_PRICE_UNIT_OTHER"));
            i.sell = q.number(QStringLiteral("SellPrice"));
            // A row with an empty column is written even if its numbers compare equal, so that the
            // column receives a real figure.
            i.storedWhole = true;
            for (const char* c : {"INV_PRICE_UNIT", "INV_PRICE_UNIT_MATERIAL", "INV_PRICE_UNIT_PERSON",
                                  "INV_PRICE_UNIT_OTHER", "SellPrice"})
                i.storedWhole = i.storedWhole && !q.value(QLatin1String(c)).isNull();
            const double stored[5] = {i.total, i.material, i.person, i.other, i.sell};
            // Copied before the reset below; afterwards the comparison at the end of the run would
            // see the cleared figures instead of those in the table.
            std::copy(std::begin(stored), std::end(stored), std::begin(i.stored));
            // The reset every run starts from.
            if (i.hadTotal) {
                // Labour, other and quotation keep their stored values here, so a component that
                // is not costed still contributes its old quotation to its parent.
                i.total = 0;
                i.material = 0;
            }
            items.insert(q.integer(QStringLiteral("ID")), i);
        }
    }
    const QHash<int, double> allot = AllotPrices(conn_);
    if (!goOn(1))
        return result;

    // Purchased items from the window's purchase prices.
    RunPrices prices = ReadRunPrices(conn_, from, to);
    const PriceSet& purchase = prices.purchase;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (!IsPurchased(it->type))
            continue;
        // An average of 8 against an allotted price of 10 stays 8, or becomes 10 with
        // allotWhenHigher; without a purchase price the 10 is used in either case.
        double p = highest ? purchase.highest(it.key()) : purchase.average(it.key());
        const double a = allot.value(it.key());
        if (p <= 0)
            p = a;
        else if (p < a && options.allotWhenHigher)
            p = a;
        const double sell = p * factor;
        // An item without any price is not marked as costed, so an old total is set to 0 when the
        // results are written. With a price of 10 and a factor of 1.2 the quotation is 12.
        if (p + sell > 0) {
            it->total = it->material = p;
            it->sell = sell;
            it->person = it->other = 0;
            it->costed = true;
            ++result.purchased;
        }
    }
    if (!goOn(2))
        return result;

    // Purchased items are finished at this point, which Cost depends on when it reads component
    // totals.
    RollUp roll(items, allot, options, factor, costFactor);
    QList<int> start;
    {
        // The order by ID fixes the order of the components and start rows, and with it which node
        // costs an item that occurs more than once.
        db::Query q = conn_.query(QStringLiteral("SELECT ID, PARENT, Ptype, INV_ITEM_ID, STOP_USE_DATE, COMPONENT_QUANTITY, "
                                                 "PRODUCT_QTY, COMPONENT_YIELD_FACTOR FROM BOM_BILL_OF_MATERIALS_PDT "
                                                 "ORDER BY ID"));
        while (q.next()) {
            Node n;
            n.id = q.integer(QStringLiteral("ID"));
            n.parent = q.integer(QStringLiteral("PARENT"));
            n.ptype = q.integer(QStringLiteral("Ptype"));
            n.item = q.integer(QStringLiteral("INV_ITEM_ID"));
            n.stopped = db::ToDayNumber(q.value(QStringLiteral("STOP_USE_DATE"))) >= 1;
            double productQty = q.number(QStringLiteral("PRODUCT_QTY"));
            double yield = q.number(QStringLiteral("COMPONENT_YIELD_FACTOR"));
            // A missing product quantity or yield counts as 1, which avoids dividing by zero. A
            // quantity of 6 for 2 products at a yield of 0.75 gives 6 / 2 / 0.75 = 4 per unit.
            if (productQty == 0)
                productQty = 1;
            if (yield == 0)
                yield = 1;
            n.perUnit = q.number(QStringLiteral("COMPONENT_QUANTITY")) / productQty / yield;
            roll.nodes.insert(n.id, n);
            roll.children[n.parent].append(n.id);
            roll.nodesOfItem[n.item].append(n.id);
            const Item item = items.value(n.item);
            // Purchased nodes already have their price, so they count as done. The walk starts
            // from active top rows of made or subcontracted items; the other nodes are reached
            // through their parents or through BOM_ID.
            if (IsPurchased(item.type))
                roll.marked.insert(n.id);
            else if (n.ptype == 0 && !n.stopped && IsMadeOrSubcontracted(item.type))
                start.append(n.id);
        }
    }
    {
        db::Query q = conn_.query(QStringLiteral("SELECT BOM_PDT_ID, Inv_item_id, SUM(UNIT_PRICE) AS labour, "
                                                 "SUM(MAKE_PRICE) AS other, SUM(SellPrice) AS sell "
                                                 "FROM BOM_PDT_items_Technics GROUP BY BOM_PDT_ID, Inv_item_id"));
        while (q.next())
            roll.routings.insert(RollUp::Key(q.integer(QStringLiteral("BOM_PDT_ID")), q.integer(QStringLiteral("Inv_item_id"))),
                                 {q.number(QStringLiteral("labour")), q.number(QStringLiteral("other")),
                                  q.number(QStringLiteral("sell"))});
    }
    // Subcontract receipt prices strictly inside the window; receipt prices of any date.
    roll.scPrices = std::move(prices.subcontract);
    roll.receiptPrices = std::move(prices.receipt);
    if (!goOn(3))
        return result;
    roll.Walk(start);
    // Checked before anything is written: once a loop has stopped the walk, items above it are not
    // costed and the figures are incomplete.
    if (!roll.loopItem.isEmpty()) {
        result.message = s_.loop.arg(roll.loopItem);
        return result;
    }
    result.rolled = roll.rolled;

    db::Transaction tx(conn_);
    try {
        // All rows go back to N first, so that a mark left by an earlier run does not survive on
        // an item this run could not cost.
        conn_.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET rec_state = 'N'"));
        conn_.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET rec_state = 'Y' WHERE INV_ITEM_ID IN "
                                  "(SELECT ID FROM inv_items WHERE ITEM_SOURCE_TYPE = 'PO' OR ITEM_SOURCE_TYPE IS NULL "
                                  "OR TRIM(ITEM_SOURCE_TYPE) = '')"));
        QVariantList done;
        for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
            if (it->costed) {
                // The figures stand in the same order as in stored: total, material, labour,
                // other, quotation. The comparison goes by position, so both lists have to change
                // together.
                const double now[5] = {it->total, it->material, it->person, it->other, it->sell};
                // A row that already holds these figures is not written again.
                if (!it->storedWhole || !std::equal(std::begin(now), std::end(now), std::begin(it->stored)))
                    conn_.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT_MATERIAL = ?, INV_PRICE_UNIT_PERSON = ?, "
                                              "INV_PRICE_UNIT_OTHER = ?, INV_PRICE_UNIT = ?, SellPrice = ? WHERE ID = ?"),
                               {it->material, it->person, it->other, it->total, it->sell, it.key()});
                // Nodes of purchased items were marked by the statement above, so only made and
                // subcontracted items are collected.
                if (IsMadeOrSubcontracted(it->type))
                    done << it.key();
            } else if (it->hadTotal) {
                conn_.exec(QStringLiteral("UPDATE inv_items SET INV_PRICE_UNIT = 0, INV_PRICE_UNIT_MATERIAL = 0 WHERE ID = ?"),
                           {it.key()});
            }
        }
        // The costed items' nodes are done, 500 items a statement.
        for (qsizetype at = 0; at < done.size(); at += 500) {
            const QVariantList chunk = done.mid(at, 500);
            conn_.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET rec_state = 'Y' WHERE INV_ITEM_ID IN (%1)")
                           .arg(QStringList(chunk.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                       chunk);
        }
        // Asked before the commit, so a refusal at the last step can still undo all the updates.
        if (!goOn(4)) {
            tx.rollback();
            return result;
        }
        tx.commit();
    } catch (const db::DbError& e) {
        tx.rollback();
        result.message = e.message();
        return result;
    }
    result.message.clear();
    return result;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Position i means the same overhead in this list and the two below, although the tables spell the
// names differently. Values are carried by index, so an entry has to be added or moved in all
// three, with OverheadCount adjusted.
const char* const Overheads[] = {"Depreciation", "Repairs", "Premiums", "BusinessCost", "lightWater",
                                 "OtherCost", "GasCost", "RentCost", "transport"};
const char* const TatleOverheads[] = {"DepreciationTatle", "RepairsTatle", "PremiumsTatle", "BusinessCostTatle",
                                      "LightWaterTatle", "OtherCostTatle", "GasCostTatle", "RentCostTatle",
                                      "transportTatle"};
const char* const StdOverheads[] = {"StdDepreciation", "StdRepairs", "StdPremiums", "StdBusinessCost", "StdlightWater",
                                    "StdOtherCost", "StdGasCost", "StdRentCost", "Stdtransport"};
constexpr int OverheadCount = 9;

// The flags tell a missing figure from a zero: without its flag a value is stored as NULL.
struct StdRow {
    double material = 0, sc = 0, man = 0;
    bool hasSc = false, hasMan = false;
    double overheads[OverheadCount] = {};
    bool hasOverheads = false;
};

// Per item: the sums of `columns` over the rows of `from`, divided by the sum of QTY_ACCEPT.
QHash<int, QList<double>> UnitSums(db::Connection& conn, const QString& item, const QStringList& columns,
                                   const QString& from, const QVariantList& values)
{
    // `from` brings the FROM and WHERE text and must name the accepted table l. An item with a
    // cost sum of 120 over 40 accepted pieces gets 3 per piece; items with no accepted quantity
    // are left out.
    QStringList sums;
    for (const QString& c : columns)
        sums << QStringLiteral("SUM(%1)").arg(c);
    QHash<int, QList<double>> out;
    db::Query q = conn.query(QStringLiteral("SELECT %1, SUM(l.QTY_ACCEPT), %2 %3 GROUP BY %1").arg(item, sums.join(QStringLiteral(", ")), from),
                             values);
    while (q.next()) {
        const double qty = q.value(1).toDouble();
        if (qty <= 0)
            continue;
        QList<double> units;
        for (int i = 0; i < columns.size(); ++i)
            units << q.value(2 + i).toDouble() / qty;
        out.insert(q.value(0).toInt(), units);
    }
    return out;
}

// Last year's figures of each item, else (when the windows allow) this year's.
QHash<int, QList<double>> LastElseThis(db::Connection& conn, const QString& item, const QStringList& columns,
                                       const QString& from, const QString& dateColumn, bool lastFromInclusive,
                                       const StandardCostRun::Windows& w, bool priceWindow)
{
    // The choice is made per item and for all of its columns together, so figures of the two years
    // are not mixed within one list. The second query leaves out both of its end points, and
    // priceWindow selects which of this year's windows applies.
    QHash<int, QList<double>> last =
        UnitSums(conn, item, columns,
                 QStringLiteral("%1 AND %2 %3 ? AND %2 < ?").arg(from, dateColumn, lastFromInclusive ? QStringLiteral(">=") : QStringLiteral(">")),
                 {w.lastFrom, w.lastTo});
    if (!w.fallback)
        return last;
    const QHash<int, QList<double>> now = UnitSums(conn, item, columns, QStringLiteral("%1 AND %2 > ? AND %2 < ?").arg(from, dateColumn),
                                                   {priceWindow ? w.priceFrom : w.costFrom, priceWindow ? w.priceTo : w.costTo});
    for (auto it = now.constBegin(); it != now.constEnd(); ++it)
        if (!last.contains(it.key()))
            last.insert(it.key(), it.value());
    return last;
}

// The prefix is put before each name: "l." to read from the table aliased l, or empty for the
// column names of the INSERT.
QStringList Columns(const char* const* names, const char* prefix)
{
    QStringList out;
    for (int i = 0; i < OverheadCount; ++i)
        out << QLatin1String(prefix) + QLatin1String(names[i]);
    return out;
}

} // namespace

StandardCostRun::StandardCostRun(TdmUpdata& dm, db::Connection& conn) : StandardCostRun(conn, dm.Today()) {}

StandardCostRun::Windows StandardCostRun::WindowsOf(const QDateTime& sessionDate)
{
    // In a May session the standards are for the previous year, whose window runs from its first
    // day up to the first day of this year. From April on, fallback also allows this year's
    // figures: prices up to ten days past the session date, costs up to the last day of March in
    // the May example.
    Windows w;
    const QDate today = sessionDate.date();
    const int y = today.year();
    w.year = y - 1;
    w.lastFrom = QDateTime(QDate(y - 1, 1, 1), QTime(0, 0));
    w.lastTo = QDateTime(QDate(y, 1, 1), QTime(0, 0));
    w.fallback = today.month() >= 4;
    w.priceFrom = w.lastTo;
    w.priceTo = sessionDate.addDays(10);
    w.costFrom = w.lastTo;
    // The last day of the month two months back: the day before the previous month's first.
    const QDate previousFirst = QDate(y, today.month(), 1).addMonths(-1);
    w.costTo = QDateTime(previousFirst.addDays(-1), QTime(0, 0));
    return w;
}

bool StandardCostRun::HasRowsOf(int year)
{
    // Compares with the newest year in the table; an empty table gives 0.
    return conn_.scalar(QStringLiteral("SELECT MAX(year) FROM inv_items_stdPrice")).toInt() == year;
}

int StandardCostRun::MinutesFor(int items)
{
    // Reckons 300 items to the minute and never returns less than 1: 1000 items give 3, and 100
    // items give 1.
    return std::max(1, int(RoundTo(items / 300.0, 0)));
}

int StandardCostRun::ItemCount()
{
    return conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items")).toInt();
}

// Gathers all rows in memory first, purchased items and then the SC and WIP kinds, and writes them
// in one transaction. An item has one source type, so no kind overwrites the row of another.
StandardCostRun::Result StandardCostRun::Run(bool replace, const Progress& progress)
{
    Result result;
    const Windows w = WindowsOf(today_);
    const int steps = 4;
    const auto goOn = [&](int done) {
        if (progress && !progress(done, steps))
            result.cancelled = true;
        return !result.cancelled;
    };
    QHash<int, QString> types;
    {
        db::Query q = conn_.query(QStringLiteral("SELECT ID, ITEM_SOURCE_TYPE FROM inv_items"));
        while (q.next())
            types.insert(q.integer(QStringLiteral("ID")), q.text(QStringLiteral("ITEM_SOURCE_TYPE")).trimmed().toUpper());
    }
    QMap<int, StdRow> rows;
    const QStringList overheads = Columns(Overheads, "l.");
    QStringList tatles = Columns(TatleOverheads, "l.");
    // Labour comes first, which puts it at index 0 of each result and overhead i at index 1 + i.
    tatles.prepend(QStringLiteral("l.ManPriceTatle"));

    // Purchased items: the weighted purchase price, with the overheads of their accepted lines.
    {
        PriceSet last = PurchasePrices(conn_, w.lastFrom, w.lastTo);
        if (w.fallback) {
            // This year's price is taken only for items without a positive average last year; its
            // start is exclusive.
            const PriceSet now = PurchasePrices(conn_, w.priceFrom, w.priceTo, true);
            for (auto it = now.items.constBegin(); it != now.items.constEnd(); ++it)
                if (!(last.average(it.key()) > 0))
                    last.items.insert(it.key(), it.value());
        }
        const QHash<int, QList<double>> costs = LastElseThis(
            conn_, QStringLiteral("l.ITEM_ID"), overheads,
            QStringLiteral("FROM PO_LINE_ALL l WHERE l.UNIT_PRICE > 0 AND l.QTY_ACCEPT > 0"), QStringLiteral("l.ACT_ACCEPT_DATE"),
            false, w, false);
        for (auto it = last.items.constBegin(); it != last.items.constEnd(); ++it) {
            if (!(it->average > 0) || !types.contains(it.key()))
                continue;
            const QString type = types.value(it.key());
            if (!(type.isEmpty() || type == QLatin1String("PO")))
                continue;
            StdRow r;
            r.material = it->average;
            // Without accepted purchase lines in the cost windows the item still gets its price,
            // and its overheads are stored as NULL.
            if (costs.contains(it.key())) {
                r.hasOverheads = true;
                const QList<double> u = costs.value(it.key());
                for (int i = 0; i < OverheadCount; ++i)
                    r.overheads[i] = u[i];
            }
            rows.insert(it.key(), r);
        }
    }
    if (!goOn(1))
        return result;

    // Subcontracted and made items: their estimates for material and processing, the roll-up's
    // totals for labour and overheads.
    const struct {
        const char* type;
        QString estimates;
        QString totals;
        const char* estimateDate;
    } kinds[] = {
        {"SC",
         QStringLiteral("FROM SC_LINE_ALL l JOIN SC_LINE_Cost c ON c.ScLid = l.id WHERE l.QTY_ACCEPT > 0"),
         QStringLiteral("FROM SC_LINE_ALL l WHERE l.UNIT_PRICE > 0 AND l.QTY_ACCEPT > 0"), "l.ACT_ACCEPT_DATE"},
        {"WIP",
         QStringLiteral("FROM WIP_Main l JOIN WIP_Main_Cost c ON c.Wipid = l.ID WHERE l.QTY_ACCEPT > 0"),
         QStringLiteral("FROM WIP_Main l WHERE l.QTY_ACCEPT > 0"), "l.DATE_ACTUAL_END"},
    };
    // Step 1 was reported after the purchased items, so the two kinds report 2 and 3, and 4 is
    // left for the point before the commit.
    int step = 1;
    for (const auto& k : kinds) {
        const QString item = QLatin1String(k.type) == QLatin1String("SC") ? QStringLiteral("l.ITEM_ID")
                                                                         : QStringLiteral("l.INV_ITEM_ID");
        const QHash<int, QList<double>> estimates =
            LastElseThis(conn_, item, {QStringLiteral("c.MtrlPrice_SE"), QStringLiteral("c.ScPrice_SE")}, k.estimates,
                         QLatin1String(k.estimateDate), true, w, true);
        // Estimates go by the kind's own date column and the price window, totals by the
        // acceptance date and the cost window, so an item may have one without the other.
        const QHash<int, QList<double>> totals =
            LastElseThis(conn_, item, tatles, k.totals, QStringLiteral("l.ACT_ACCEPT_DATE"), false, w, false);
        // The estimates decide which items get a row. An item that has totals but no positive
        // material estimate is left out.
        for (auto it = estimates.constBegin(); it != estimates.constEnd(); ++it) {
            if (types.value(it.key()) != QLatin1String(k.type) || !(it.value()[0] > 0))
                continue;
            StdRow r;
            r.material = it.value()[0];
            r.sc = it.value()[1];
            r.hasSc = true;
            if (totals.contains(it.key())) {
                const QList<double> u = totals.value(it.key());
                r.hasMan = r.hasOverheads = true;
                r.man = u[0];
                for (int i = 0; i < OverheadCount; ++i)
                    r.overheads[i] = u[1 + i];
            }
            rows.insert(it.key(), r);
        }
        if (!goOn(++step))
            return result;
    }

    db::Transaction tx(conn_);
    try {
        // Deleting inside the transaction means that a failed or cancelled run brings the old rows
        // of that year back.
        if (replace)
            conn_.exec(QStringLiteral("DELETE FROM inv_items_stdPrice WHERE year = ?"), {w.year});
        const QStringList std = Columns(StdOverheads, "");
        QStringList marks;
        for (int i = 0; i < OverheadCount; ++i)
            marks << QStringLiteral("?");
        const QString insert = QStringLiteral("INSERT INTO inv_items_stdPrice (ItemId, year, stdMtrlPrice, stdScPrice, "
                                              "stdManPrice, %1) VALUES (?, ?, ?, ?, ?, %2)")
                                   .arg(std.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        // A NULL that carries the type double, bound wherever a figure is missing.
        const QVariant none(QMetaType::fromType<double>());
        for (auto it = rows.constBegin(); it != rows.constEnd(); ++it) {
            const StdRow& r = it.value();
            // The values have to follow the column list of the INSERT: item, year, material,
            // subcontract and labour, then the nine overheads in the order of StdOverheads.
            QVariantList values{it.key(), w.year, r.material, r.hasSc ? QVariant(r.sc) : none,
                                r.hasMan ? QVariant(r.man) : none};
            for (int i = 0; i < OverheadCount; ++i)
                values << (r.hasOverheads ? QVariant(r.overheads[i]) : none);
            conn_.exec(insert, values);
            ++result.rows;
        }
        if (!goOn(steps)) {
            tx.rollback();
            // The inserted rows are undone by the rollback, so the count goes back to 0, as it
            // does after an error.
            result.rows = 0;
            return result;
        }
        tx.commit();
    } catch (const db::DbError& e) {
        tx.rollback();
        result.rows = 0;
        result.message = e.message();
    }
    return result;
}

} // namespace tarn::finance
