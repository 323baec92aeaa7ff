// Material issue to firmed work orders: the orders that may draw material ('5', not paused)
// with how many complete sets of their open component lines the stock allows (the kit
// quantity), the issue document of one order (stock-out, OPERATE_TYPE 'WIP', state NEW) built
// for the whole order from stock lots or for one operation, corrected by the operator and
// posted in one transaction with its voucher; finishing and closing orders and the work of the
// form's close. No widgets here; messages and questions go through the data module's operator.
#pragma once
#include "platform/db/DataSet.h"
#include "shared/KitStatement.h"
#include "shared/StockDocData.h"
#include "shared/StockVoucher.h"
#include "shared/TakenDocCode.h"
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarn {
class TdmUpdata;
}

namespace tarn::production {

class WipIssue : public StockDocData {
public:
    static constexpr const char* Section = "frmInv_out_Wip";
    // The state row of the fully-issued sweep: 1 once it ran on the current odd day.
    static constexpr int SweepStateRow = 7121;

    enum class Result { Done, Refused, Failed, Dropped };

    explicit WipIssue(TdmUpdata& dm);

    // Columns the order search may search (INV_ITEN_CODE when another is asked).
    static const QStringList& SearchColumns();
    // The grouped statement (ORDER_ID, KIT) of the offered orders meeting `condition` (on
    // w.WIP_ID, values bound by the caller; empty: all of them).
    static QString KitSelect(TdmUpdata& dm, const QString& condition = {});
    // What the kit statement counts for these orders.
    static KitSource KitSourceOf();
    // Kit quantities (CanOutQty) of the offered orders, or of those listed, in one statement.
    static QHash<int, double> KitQuantities(TdmUpdata& dm, const QList<int>& orderIds = {});
    double KitQuantity(int orderId);
    // The issue quantity of a component line for x = its share of the sets to issue: to d
    // decimals after adding a ten-thousandth, or with d <= 0 whole, rounded up from a
    // thousandth above.
    static double LineLimit(double x, int decimals);

    // The offered orders whose column contains the text (bound, literally; nothing for a blank
    // text), by product code, with CanOutQty, CanSendOut, HaveDoneQty.
    db::DataSet Orders(const QString& searchColumn, const QString& text);
    // The statement of the offered orders (without order) and the search condition appended to
    // it (its value added to `values`; a condition matching nothing for a blank text).
    static QString OrdersSelect(TdmUpdata& dm);
    static QString SearchCondition(const QString& searchColumn, const QString& text, QVariantList& values);
    // The order's component lines (not a subcontract list) with the item's stock (Qty_canUse).
    db::DataSet Components(int orderId);
    // The operations of the order with open component lines (issue by operation).
    QStringList Operations(int orderId);
    // Orders in '5' without any component line go to '6' (run when the form opens).
    static void FinishOrdersWithoutComponents(TdmUpdata& dm);

    // Builds the issue document of the whole order (questions, guards and the order's lock
    // first; `wantSets` the sets asked for, 0 the kit quantity). With 712040 and open
    // operations the document of `operation` (the first one when empty) is built instead.
    Result BuildWholeOrder(int orderId, double wantSets = 0, const QString& operation = {});
    // The document of one operation's open lines, without lock; each line gets its first
    // stock row (FillLineLocations).
    Result IssueByOperation(int orderId, const QString& operation);
    void FillLineLocations();

    // Lot choice of a document line: the item's locations with stock and their open lots.
    db::DataSet LotChoices(int row);
    // Why the line's item offers no location and lot: no stock (MSG40), with sales-order-specific
    // material an item made for an order whose stock holds no lot of an order line (MSG41), or
    // stock without an open lot (MSG42); shown to the operator.
    void ExplainNoLots(int row);
    // The choices as a drop-down's rows (the line's item bound to '?'): ID the location code and
    // the lot's line id joined by ':', CODE the location, NAME the lot code.
    static QString LotLookupSelect(TdmUpdata& dm);
    static QString LotChoiceKey(const db::DataSet& choices, int choiceRow);
    // Entering a line's location: a document without a department offers none and says so
    // (MSG28); false then.
    bool OffersLocations();
    // Refused without a department on the document (MSG28) or for a lot another sales order
    // holds; a lot short of the need asks MSG11 for a split line.
    Result ChooseLot(int row, const db::DataSet& choices, int choiceRow);
    // The line's quantity; above its need only with 712060 (else set back, with the message,
    // and false).
    bool SetQuantity(int row, double quantity);
    // The department issuing the order: the document's, the order's and its component lines'.
    bool SetDepartment(int deptId);
    // Tickets of the order's operations (doc_Code, id) and the one chosen for the document.
    db::DataSet TicketChoices();
    bool SetTicket(int ticketId, const QString& ticketCode);
    // Every line ticked or not (opState).
    void SelectAll(bool selected);

    // Posts the document shown; every question first, then one transaction (run again whole
    // when PostgreSQL chose it as a deadlock's victim).
    Result PostIssueDoc();
    // Every line deselected and submitted: the document goes and the order is unlocked.
    Result Cancel();
    // Ends the issue of the order by hand ('6') / closes it ('8'); refused (MSG18) while any
    // work-order issue document waits.
    Result FinishIssue(int orderId);
    Result CloseOrder(int orderId);
    // Orders of the search (all offered ones for a blank text) with nothing open go to '6';
    // nothing without the edit right of the form's opening or while any work-order issue
    // document waits. The number changed.
    int SweepFullyIssued(const QString& searchColumn = {}, const QString& text = {});
    // The labour and manufacturing prices of the product's routing on the order.
    void StampRoutingPrices(int productItemId, int orderId);
    // Closing the form: false (message) while a built document waits; otherwise this session's
    // unposted documents and those of orders whose lock lapsed go, and on an odd day the first
    // close sweeps (row 7121 set to 1), on an even day the row goes back to 0.
    // `listEdits`: what the operator changed in the list and the window kept (WantOutQty and
    // UPDATE_TO_NEXT by order), written to the orders by the sweep.
    struct ListEdit {
        int orderId = 0;
        QString field;
        QVariant value;
    };
    bool Close(const QString& searchColumn = {}, const QString& text = {}, const QList<ListEdit>& listEdits = {});

    // Whether any work-order issue document waits for its posting.
    bool AnyWaitingDocument();
    int OrderId() const { return orderId_; }
    bool CanClose() const { return !pending_; }
    void ShowAll(bool all) { showAll_ = all; }
    void LoadDocument(int docId);
    void Forget();
    // Writes the edited lines (and header) of the document.
    void SaveDocument();

    QVariantList documentKeys() override;
    void submit() override { PostIssueDoc(); }
    void remove() override { Cancel(); }
    bool isSubmittable() const override { return docId_ != 0; }

private:
    QString Msg(const char* section, const char* key) const;
    void Show(const char* section, const char* key);
    void Say(const QString& text);
    // The operator-restriction question of the order's open lines (first only or all).
    bool ConfirmOperators(int orderId, const QString& logText, bool firstOnly);
    // A new document's header with its own key and code; false (said) when either cannot be
    // taken, a missing numbering rule among them.
    // `taken` holds the code: a refusal after NewHeader stores no document and the code goes
    // back as it ends.
    bool NewHeader(db::DataSet& header, const db::DataSet& order, const QString& operation,
                   std::optional<TakenDocCode>& taken);
    bool Post(db::DataSet& header, db::DataSet& lines, bool complete, const db::DataSet& order, QString& failure);
    // `costs`: the lines' items read in the posting (a code not among them is asked alone).
    bool WriteIssueVoucher(const db::DataSet& header, const db::DataSet& lines, const db::DataSet& order,
                           const StockVoucher::ItemCosts& costs);
    // The threshold above which a component line's rest is open (its issue would be a
    // quantity above 0 at the decimals of 711901).
    double OpenThreshold() const;

    TdmUpdata& dm_;
    bool canEdit_ = false;   // the issue form's, as it opened (built while it opens)
    int orderId_ = 0;
    bool pending_ = false;   // a whole-order document built and not yet posted or cancelled
    bool showAll_ = false;
    QSet<int> ownDocs_;      // documents built in this session
};

} // namespace tarn::production
