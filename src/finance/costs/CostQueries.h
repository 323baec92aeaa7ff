// The statements and figures of the cost queries: actual cost of an item's received documents
// against its standard and estimate, sales profit per item, and the cost composition of a
// sales-order line through the lots it delivered. Plain functions over a connection, every value
// bound.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarn::db {
class Connection;
}

namespace tarn::finance {

struct CostElement {
    QString caption;
    double actual = 0;
    double compared = 0;   // the standard or the estimate
    double difference() const { return actual - compared; }
};

class CostQueries {
public:
    // '%text%' with the LIKE wildcards of the text escaped ('\').
    static QString Contains(const QString& text);

    // Purchase lines, subcontract lines and work orders of items whose code contains `code`,
    // accepted in [from, to]; keyed by RN, ordered by code.
    static QString ItemCostSelect();
    static QVariantList ItemCostValues(const QString& code, const QDateTime& from, const QDateTime& to);
    // The actual figures of a row of ItemCostSelect against the item's standard of `year` (each
    // unit value x the accepted quantity, 0.01). Empty when the quantity is not above 0.
    static QList<CostElement> AgainstStandard(db::Connection& conn, int itemId, int year, double quantity,
                                              const QList<double>& actual);
    // Against the estimate of the row's document: 'PO' Po_LINE_Cost, 'SC' SC_LINE_Cost, any other
    // type WIP_Main_Cost. Empty when the quantity is not above 0.
    static QList<CostElement> AgainstEstimate(db::Connection& conn, const QString& sourceType, int document,
                                              double quantity, const QList<double>& actual);
    // The captions of the actual figures, in the order AgainstStandard and AgainstEstimate take.
    static QStringList ElementFields();
    static QStringList ElementCaptions();

    // Sales deliveries per item with revenue, costs and margin ("利润率"), keyed by RN.
    static QString SalesProfitSelect();
    static QVariantList SalesProfitValues(const QString& code, const QDateTime& from, const QDateTime& to);

    // The share of a delivered quantity in the lot it consumed, 0.01; none when the lot is empty.
    static bool ShareOf(double delivered, double lotQuantity, double& share);
    // "code__name" with "_^share" when there is a share.
    static QString NodeText(const QString& code, const QString& name, bool hasShare, double share);
    // The share of a node's text; false when it carries none.
    static bool ShareOfText(const QString& text, double& share);

    // What produced the lot a stock-out line consumed: the lot's document kind ('WIP', 'SC', ...),
    // the work order or subcontract line, and the quantity attributable to the share.
    struct Producer {
        bool found = false;
        bool hasItem = false;
        QString kind;
        int source = 0;
        int itemId = 0;
        double lotQuantity = 0;
        double attributable = 0;
    };
    static Producer ProducerOf(db::Connection& conn, int stockOutLine, double share);
    // Components of a work order (every row but -9: those of an order without issuing department
    // have 0 or none, a repair order's repaired item -3) or a subcontract line's material list (-9) with
    // their standard and actual quantities and money for the attributable quantity `d`.
    static QString ComponentsSelect(bool subcontract);
    static QVariantList ComponentsValues(int source, double d);
    // Operations of a work order matched to its item's routing: standard labour and other money.
    static QString OperationsSelect();
    static QVariantList OperationsValues(int workOrder, double d);
    // The lots a work order or subcontract line was issued, as child nodes: (stock-out line, text).
    static QList<QPair<int, QString>> IssuedLots(db::Connection& conn, const Producer& p, double share);
};

} // namespace tarn::finance
