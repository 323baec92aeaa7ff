/*
 * Finds a product with a replaceable component, enters an order for it and records the
 * substitution on the order's line. The search walks the bills of the saleable products twice if
 * needed: first for a component that already has a partner in its interchange group, then for one
 * that can join the group of a namesake. The choice it returns carries the product, the path of
 * codes down to the component and the partner. The order is saved before the substitution starts,
 * since that refers to the saved line's ID. The path is then walked again in the tree built for
 * that line, and the node found there receives the substitute.
 */
#include "DemoOrderSubstitution.h"
#include "DemoDay.h"
#include "DemoAnswers.h"
#include "DemoModule.h"
#include "DemoText.h"
#include "basedata/items/TItemInterchangeData.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "sales/orders/TSoLineSubstitutions.h"
#include "sales/orders/TSoOrderDocs.h"
#include <QDir>
#include <QSet>
#include <optional>

namespace tarn {

namespace {

// A product, the path of component codes to the component replaced, and its substitute.
struct DemoSubstitutionChoice {
    // An inv_items ID, filled in by the search and not by DemoPartnerOf.
    int product = 0;
    // Starts at the first level below the product and ends with the component itself: for
    // component A inside assembly B it is {B, A}.
    QStringList path;
    qint64 partner = 0;
    qint64 joinGroup = 0;   // the component joins this group first (0: it is in one)
};

// The component's interchange partner: another member of its group; with `byName`, a grouped
// item of the component's name, whose group the component joins.
std::optional<DemoSubstitutionChoice> DemoPartnerOf(db::Connection& conn, const sales::SubstitutionNode& node,
                                                    bool byName)
{
    // Only partner and joinGroup are set here; the caller adds product and path.
    DemoSubstitutionChoice choice;
    if (!byName) {
        // The group's rows are joined with themselves on Mid, leaving out the component. With
        // several partners the lowest item ID wins, so the choice is repeatable.
        db::Query q = conn.query(QStringLiteral("SELECT o.Itemid FROM ItemChgeDetail m JOIN ItemChgeDetail o "
                                                "ON o.Mid = m.Mid AND o.Itemid <> m.Itemid WHERE m.Itemid = ? "
                                                "ORDER BY o.Itemid"),
                                 {node.itemId});
        if (!q.next())
            return std::nullopt;
        choice.partner = q.value(0).toLongLong();
        return choice;
    }
    // The NOT EXISTS tests the component, not the partner: a component that already has a group
    // gives no row, and so is not put into a second one.
    db::Query q = conn.query(QStringLiteral("SELECT d.Itemid, d.Mid FROM ItemChgeDetail d JOIN inv_items i ON i.ID = d.Itemid "
                                            "WHERE i.NAME = ? AND NOT EXISTS (SELECT 1 FROM ItemChgeDetail x WHERE x.Itemid = ?) "
                                            "ORDER BY d.Itemid"),
                             {node.itemName, node.itemId});
    if (!q.next())
        return std::nullopt;
    choice.partner = q.value(0).toLongLong();
    choice.joinGroup = q.value(1).toLongLong();
    return choice;
}

// Returns the first match, with products taken by code and each bill searched level by level, so a
// component near the top is preferred to a deeper one of the same product. Empty when no product
// offers one.
std::optional<DemoSubstitutionChoice> FindDemoSubstitution(db::Connection& conn, sales::TSoLineSubstitutions& subs,
                                                           bool byName)
{
    struct Product {
        int id;
        int bomId;
        QString code;
    };
    std::vector<Product> products;
    {
        // Read to the end in its own block, so this query is gone before the walk below runs
        // further queries on the connection.
        db::Query q = conn.query(QStringLiteral("SELECT ID, CODE, BOM_ID FROM inv_items WHERE SELL_ITEM_FLAG = 'Y' "
                                                "AND BOM_ID > 0 ORDER BY CODE"));
        while (q.next())
            products.push_back({q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("BOM_ID")),
                                q.text(QStringLiteral("CODE")).trimmed()});
    }
    for (const Product& p : products) {
        // The product itself has no parent line, so its root node is made by hand, with its own
        // bill as both bomNode and childNode.
        sales::SubstitutionNode root;
        root.isRoot = true;
        root.bomNode = root.childNode = p.bomId;
        root.itemId = p.id;
        root.itemCode = p.code;
        // Breadth first, each node once.
        std::vector<std::pair<sales::SubstitutionNode, QStringList>> level{{root, {}}};
        // Holds the bills already queued, starting with the product's own. A subassembly used in
        // two places is opened once, and a bill that contains itself cannot keep the loop running.
        QSet<int> seen{p.bomId};
        while (!level.empty()) {
            std::vector<std::pair<sales::SubstitutionNode, QStringList>> next;
            for (const auto& [node, path] : level)
                for (const sales::SubstitutionNode& child : subs.Children(node)) {
                    const QStringList childPath = path + QStringList{child.itemCode};
                    // A component with a bill of its own is only opened further and is not offered
                    // for replacement; the partner search is for the leaves.
                    if (subs.HasChildren(child)) {
                        if (!seen.contains(child.childNode)) {
                            seen.insert(child.childNode);
                            next.push_back({child, childPath});
                        }
                        continue;
                    }
                    if (auto choice = DemoPartnerOf(conn, child, byName)) {
                        choice->product = p.id;
                        choice->path = childPath;
                        return choice;
                    }
                }
            level = std::move(next);
        }
    }
    return std::nullopt;
}

} // namespace

void AddDemoOrderSubstitution(db::Connection& conn)
{
    const DemoDays days(conn);
    const QString customerOrder = DemoSubstitutionOrder(days);
    // The customer's order number marks an earlier run, so it is looked up before anything is
    // written.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE PURCHASE_ORDER_CODE = ?"), {customerOrder}).toInt() > 0)
        return;
    const int customer = conn.scalar(QStringLiteral("SELECT id FROM CONSUMER_Detail WHERE CODE = 'C001'")).toInt();
    if (customer <= 0)
        return;

    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    // The session stands two days before the demo day, the same offset from which
    // DemoSubstitutionOrder takes the number's digits. Change both together.
    AttachDemoModule(dm, conn, days.at(-2, 9, 30));
    dm.LoadSysParams();
    dm.GlobalParams().SetUserName(QStringLiteral("zhangsan"));
    dm.GlobalParams().SetLoginLogID(1);
    // Set after LoadSysParams, so that loading the parameters cannot replace it.
    dm.GlobalParams().SetSys201040(true);
    DemoYesAnswers answers;
    sales::TSoLineSubstitutions subs(dm, dm.Data_01(), answers);

    // All products are searched for an existing partner before names are compared, so a namesake
    // in an early product does not win over a real partner in a later one.
    std::optional<DemoSubstitutionChoice> choice = FindDemoSubstitution(conn, subs, false);
    if (!choice)
        choice = FindDemoSubstitution(conn, subs, true);
    if (!choice)
        return;
    // Only the search by name sets joinGroup. A refused join ends the step before any order
    // exists.
    if (choice->joinGroup > 0) {
        // Another size of one material: the component joins its namesake's group, as the item
        // maintenance's interchange page joins it.
        const qint64 component = conn.scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = ?"),
                                             {choice->path.last()}).toLongLong();
        basedata::TItemInterchangeData groups(dm);
        if (!groups.Join(component, choice->joinGroup).done)
            return;
    }

    // The order, entered as the entry form enters it.
    sales::TSoOrderDocs docs(dm, dm.Data_01(), answers, true);
    // The calls follow the form's events: the customer before the lines, and for the quantity its
    // Entered call, the cell, then its Left call. QuantityLeft gets only the row, so the cell has
    // to be filled before it.
    docs.createNew();
    docs.SetNewOrderMode(true);
    docs.CustomerChosen(customer);
    docs.header().setValue(0, QStringLiteral("PURCHASE_ORDER_CODE"), customerOrder);
    docs.header().setValue(0, QStringLiteral("COMMENT"), U("客户指定材料"));
    const int row = docs.appendLine();
    docs.ItemEntered(row);
    const QString productCode =
        conn.scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE ID = ?"), {choice->product}).toString().trimmed();
    docs.ItemLeft(row, productCode);
    // Counted from the session's day, which makes it 28 days after the demo day.
    docs.lines().setValue(row, QStringLiteral("REQUESTED_DATE_CUR"), TdmUpdata::StartOfDay(dm.SessionNow()).addDays(30));
    docs.QuantityEntered(row);
    docs.lines().setValue(row, QStringLiteral("ORDER_QUANTITY"), 8);
    docs.QuantityLeft(row);
    if (docs.lines().value(row, QStringLiteral("UNIT_PRICE")).toDouble() <= 0) {
        // Not in the customer's price list: the salesman types the price.
        docs.lines().setValue(row, QStringLiteral("UNIT_PRICE_NoTax"), 2600.0);
        docs.UntaxedPriceLeft(row);
    }
    // An unsaved order has no stored line for the substitution to refer to.
    if (!docs.SaveOrder())
        return;

    // The substitution, as the panel makes it.
    const db::DataSet& lines = docs.lines();
    subs.SetLine({lines.value(0, QStringLiteral("ID")).toInt(), choice->product, productCode,
                  lines.value(0, QStringLiteral("OP_STATE")).toString(), QStringLiteral("C001")});
    if (!subs.BuildTree())
        return;
    // Goes down one level per code. With the path {B, A} the node becomes B under the root, then A
    // under B.
    sales::SubstitutionNode node = *subs.Root();
    for (const QString& code : choice->path)
        for (const sales::SubstitutionNode& child : subs.Children(node))
            if (child.itemCode == code) {
                node = child;
                break;
            }
    // A negative row means that nothing was added.
    const int substitution = subs.Add(node);
    if (substitution < 0 || !subs.ChooseSubstitute(substitution, &node, int(choice->partner)))
        return;
    // A quarter more than the bill asks for, so 4 becomes 5; a node without a positive quantity
    // gets 1.
    subs.Rows().setValue(substitution, QStringLiteral("NdChgeToNum"), node.quantity > 0 ? node.quantity * 1.25 : 1.0);
    subs.Rows().setValue(substitution, QStringLiteral("TechComment"), U("客户要求改用此规格，用量按图纸加长"));
    // Comes last, after the new quantity and the requirement are in the row.
    subs.Post(substitution);
}

} // namespace tarn
