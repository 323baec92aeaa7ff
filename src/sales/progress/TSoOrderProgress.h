// The order progress query's data: approved and released orders found by period and a search
// text, the first BOM level of an order line's product as tree nodes, and per node the work
// orders made for the line (with their operations and components) or the purchase and
// subcontract orders whose lines serve it. It reads only; the one write is the printed mark.
// Every text and date is bound, and the searched column comes only from the title map.
#pragma once
#include "platform/db/DataSet.h"
#include "sales/queries/TOrderQueries.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace tarn::db { class Connection; }

namespace tarn::sales {

// What a tree node stands for: which page its click shows.
enum class ProgressKind { Made = 1, Purchased = 2, Subcontracted = 3 };

// An item's kind from its ITEM_SOURCE_TYPE: a component added with the root takes an item of
// no known type as subcontracted (supplied for the work of the product), any other node as
// purchased.
ProgressKind ProgressKindOf(const QString& sourceType, bool firstLevel);

struct ProgressNode {
    QVariant itemId;
    QString text;       // item code + "__" + item name
    QVariant bomKey;    // the item's product-BOM node (null: none), the parent of its components
    ProgressKind kind = ProgressKind::Purchased;
};

// The search column a title click chooses and the message key of its label ("frmSO_Order_Qry");
// any other column gives ORDER_CODE.
struct ProgressSearch {
    QString column;
    QString labelKey;
};
ProgressSearch ProgressSearchOf(const QString& clickedColumn);

struct ProgressFilter {
    QDate from;            // orders dated from the start of this day
    QDate to;              // up to, not including, the start of this day
    QString searchColumn;  // read through the title map
    QString searchText;
};

class TSoOrderProgress {
public:
    static constexpr const char* Section = "frmSO_Order_Qry";
    static constexpr const char* PrintTemplate = "om_shengchandingdan.rmf";
    // Said when a search over the Internet has no text.
    static QString InternetSearchRefusal();

    explicit TSoOrderProgress(db::Connection& conn) : conn_(conn) {}

    // Over the Internet a search must name what it looks for.
    static bool SearchRefused(bool viaInternet, const QString& searchText);
    // Orders of types 1 and 10 in '4' and '5' of the period, ordered by the searched column;
    // key RN (their place in that order), the order's ID as ID.
    static QueryStatement Orders(const ProgressFilter& filter);
    // The lines of an order ('?': its ID).
    static QString OrderLinesSelect();

    // The root of an order line's tree: its item, kinds as a node added by clicking; nothing
    // for a line that is gone.
    bool RootOf(const QVariant& orderLine, ProgressNode* root);
    // The components (product-BOM rows of Ptype 1 under the key), in BOM order; none without
    // a key.
    std::vector<ProgressNode> ComponentsOf(const QVariant& bomKey, bool firstLevel);

    // The work orders of a made node for the order line, with their operations (newest first)
    // and components (those of the work order itself).
    db::DataSet WorkOrders(const ProgressNode& node, const QVariant& orderLine);
    db::DataSet Operations(const QVariant& workOrder);
    db::DataSet WorkOrderComponents(const QVariant& workOrder);
    // The purchase (subcontract) orders with a line of the node's item serving the order line:
    // the line's id a whole element of SOLine_IDStr (a list of ids split by ',' or '_').
    db::DataSet SupplyOrders(ProgressKind kind, const ProgressNode& node, const QVariant& orderLine);
    // Every line of one purchase (subcontract) order.
    db::DataSet SupplyLines(ProgressKind kind, const QVariant& order);

    // Marks the order printed; the rows of its production order sheet (header, lines, customer).
    void MarkPrinted(const QVariant& order);
    db::DataSet PrintRows(const QVariant& order);

private:
    db::Connection& conn_;
};

} // namespace tarn::sales
