// The data work of sales-order entry: the orders of the order list (OM_So_Headers in 'NEW' or
// 'REEDIT', type 1 or 10) and the lines of the order shown (OM_So_Lines with OP_STATE 'NEW'),
// the defaults of new rows, the checks before a line is kept, the delete rules, what happens
// when the operator leaves a cell of the entry form, the template fill, save, cancel and
// submission with the credit snapshot, and the list's own work (personal view, closing by
// hand, the purge when it closes). The list and the entry form share one object; they own no
// rules. Questions and messages go through SoOrderQuestions. No widget in here.
#pragma once
#include "platform/db/DbError.h"
#include "platform/ui/DocumentData.h"
#include "shared/TdmUpdata.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QList>
#include <QPair>
#include <QSet>
#include <functional>

namespace tarn {

namespace sales {

class SoOrderQuestions;
class SoPlanningHooks;

class TSoOrderDocs : public ui::TableDocument {
public:
    // Message sections.
    static constexpr const char* EntrySection = "frmOm_OrderInput";
    static constexpr const char* ListSection = "SoOrderList_schedule";
    // Operation-log codes.
    static constexpr int LogAdded = 10003;
    static constexpr int LogChanged = 10004;
    static constexpr int LogDeleted = 10005;
    static constexpr int LogSubmitted = 20010;
    static constexpr int LogClosed = 20060;
    // What a failed write tells the operator (after the database's own text).
    static inline const QString SaveFailedText = QStringLiteral("保存数据时出错");

    // Works on `conn` (the list's connection; dm's services use Data_01). On a connection of
    // its own (a worker's) the keys, order codes and logs are taken on that connection and
    // nothing is shown. `canSeeAll`: the advanced right of the order entry, as its function
    // opened. `planning` null: DefaultSoPlanning(). Neither is owned.
    TSoOrderDocs(TdmUpdata& dm, db::Connection& conn, SoOrderQuestions& questions, bool canSeeAll,
                 SoPlanningHooks* planning = nullptr);
    ~TSoOrderDocs() override;

    TdmUpdata& Dm() { return dm_; }

    // --- The list ---------------------------------------------------------------------------
    // Whether the operator sees every order (the advanced right of ORDERINPUT); without it the
    // list shows only his own orders whatever SetAllOrders says.
    bool CanSeeAll() const { return canSeeAll_; }
    // "取全部订单/只取个人订单": every order in entry, or the operator's own (both states).
    void SetAllOrders(bool all);
    bool AllOrders() const;
    // The list's query over OM_So_Headers for ListForm::setListQuery (key column ID), with its
    // bound values; the same orders documentKeys() walks.
    QString ListSelect(QVariantList& values) const;
    // Form shown: the automatic release of due approved orders, unless over the Internet.
    void RunAutoRelease();
    // "编辑" on the order shown (loaded): the log entry of the edit.
    void LogEditOpened();
    // "关闭订单": asks (SoOrderList_schedule, MSG14); "yes" moves the order from 'NEW'/'REEDIT'
    // to '9' (opState 'N') and logs it (20060). True when the order was closed.
    bool CloseOrderByHand(const QVariant& orderId);
    // Closing the list: empty lines and orders, substitution rows without quantity or line
    // (unless used), then the recount of ORDERINPUT.
    void PurgeOnListClose();
    // The footer of the lines shown (TdmUpdata::SumOrderAmount); false without a saved line.
    bool Footer(TdmUpdata::OrderAmount& out);
    // A line painted red: parameter 201050 on and its price below cost plus the margin.
    bool IsBelowMargin(int row) const;

    // --- The entry form: mode and exits ------------------------------------------------------
    // New-order mode (set by the list for "新建订单"): the past-date question of the line check.
    void SetNewOrderMode(bool on) { newOrderMode_ = on; }
    bool NewOrderMode() const { return newOrderMode_; }
    // Set only by a successful save, submission or cancel; cleared by load() and createNew().
    bool MayClose() const { return mayClose_; }
    // "保存退出": header check, line check (MSG04), then lines, header and substitutions in one
    // transaction and the log (10003). True when saved (the form may close).
    bool SaveOrder();
    // "取消": asks MSG01, checks every line (planning state MSG19, shipped, issued material),
    // then deletes the order with its lines, their work orders, load and substitutions in one
    // transaction. Refused with a message and nothing changed otherwise.
    enum class CancelResult {
        Deleted,  // the order is gone
        Declined, // "no" to the question (or no order)
        Refused,  // a line stands in the way: cancelling cannot succeed for this order
        Failed,   // the write failed (said); nothing changed
    };
    CancelResult CancelOrder();
    // Entering a line's customer-item cell: false after MSG17 without customer.
    bool CustomerItemEntered();
    // "提交审批": line check (MSG08), header check, lines (MSG09), credit (MSG33), then lines,
    // header with the credit snapshot and next state, substitutions in one transaction, the
    // log (20010) and the work-list counter. True when submitted.
    bool SubmitOrder();

    // --- The entry form: cells ----------------------------------------------------------------
    // Leaving CUSTOMER_CODE with a customer chosen (CONSUMER_Detail.id): the customer's columns
    // and default ship mode into the header. False for an unknown customer (nothing changed).
    bool CustomerChosen(int customerId);
    // Leaving the ordering contact: GiveOrderName, ReceiveOrderName and CONTACT_INVOICE_TO.
    void OrderContactChosen(const QString& contact);
    // Entering the item cell of a line: remembers its code; false after MSG17 without customer.
    bool ItemEntered(int row);
    // Leaving the item cell with this code (a saleable item's): the line's item, costs and
    // customer item code. False, with a message where one is due, when refused or unchanged.
    bool ItemLeft(int row, const QString& code);
    // Closing the customer-item drop-down on a price-list line (CONSUMER_PRICE_DETAIL.ID).
    bool CustomerItemChosen(int row, int priceLineId);
    // Entering / leaving ORDER_QUANTITY. Leaving: the shipped guard (MSG21, the remembered
    // quantity back: false), the change log, the price of an unshipped line.
    void QuantityEntered(int row);
    bool QuantityLeft(int row);
    // The shipped guard alone, as a quantity is written: below the shipped quantity the one
    // remembered on entering is put back (MSG21) and false.
    bool QuantityWritten(int row);
    // Leaving UNIT_PRICE, UNIT_PRICE_NoTax, CurrencyPrice_NoTax: the derived prices and the
    // cost warning (MSG25).
    void UnitPriceLeft(int row);
    void UntaxedPriceLeft(int row);
    void CurrencyPriceLeft(int row);
    // Whether the grid may be edited in this column (parameters 201140, 201135); `current` is
    // the setting kept when the parameters leave it as it was.
    bool ColumnEditable(const QString& column, bool current) const;
    // A line's lock: shipped, or its work orders issued material (saved lines only).
    struct LineLock {
        bool itemLocked = false;   // the item and customer-item cells
        bool pricesLocked = false; // the two home-currency price cells
    };
    LineLock LockOf(int row);
    // Closing the template drop-down (OM_SO_STD_Main.ID): MSG32 when the order has lines, the
    // lines deleted by the delete rules, the template's lines entered as if typed. False when
    // the operator declined or a line could not be deleted.
    bool TemplateChosen(int templateId);

    // --- Lookups of the entry form (bound values, read at each call) --------------------------
    db::DataSet Contacts();      // CONTACTOR, CONTACT_TEL of the customer
    db::DataSet ShipTerms();     // SHIPMODE, SENDDAY, PAYDAY of the customer
    db::DataSet CustomerItems(); // the customer's price-list items (ID is the price line)
    db::DataSet LineRemarks();   // earlier distinct DESCRIPTION texts, newest first
    db::DataSet Templates();     // ID, CODE, NAME of OM_SO_STD_Main
    db::DataSet CustomerVendors();          // Vencode, VenName of the customer (CustVenInfo)
    db::DataSet VendorItems(int vendorId);  // code and name of the vendor's items

    // --- Checks and rounding -------------------------------------------------------------------
    // Header check: forecasts pass; MSG12 ("yes" fails), MSG13, MSG14.
    bool CheckHeader();
    // Line check over the shown lines; also sets each requested date's time to SendHour mod 24.
    bool CheckLines();
    // What refuses keeping a line: a quote, a negative price or quantity. Empty when none.
    QString CheckLinePost(int row);
    // A line that may be deleted: empty; otherwise the refusal (shipped, issued material).
    QString LineDeleteRefusal(int row);
    // Deletes a line by the delete rules: false, after saying the refusal, when it may not go.
    bool DeleteLine(int row);
    // A line whose promise date was estimated: its booked load and marker are committed at
    // once, and are freed again when the order is written, cancelled or left without it.
    void NoteEstimated(int lineId) { estimated_.insert(lineId); }
    // Prices rounded to the decimals of parameter 209010, exact halves to even.
    double RoundPrice(double value) const;
    static double RoundPrice(double value, int decimals);

    // Substitution rows of the order's lines (OM_So_Lines_Item_Changes, key ID) saved with the
    // order while parameter 201040 is on; null: none. Not owned.
    void SetSubstitutions(db::DataSet* rows) { substitutions_ = rows; }

    // --- TableDocument ---------------------------------------------------------------------------
    QVariantList documentKeys() override;
    void load(const QVariant& key) override;
    void createNew() override; // posts the new header at once
    // The delete rules: a refused line stays (the refusal is said); a saved line's work orders
    // and load go with it when the lines are written.
    void removeLine(int row) override;
    QString validate() override;
    // Lines, header and substitutions in one transaction, with the deleted lines' clean-up;
    // throws db::DbError with nothing written.
    void save() override;
    void cancelChanges() override;
    void remove() override; // the cancel without its question: refuses by db::DbError
    void submit() override; // SubmitOrder(); db::DbError when it did not submit

protected:
    void initHeader(int row) override;
    void initLine(int row) override;

private:
    QVariant NextLineKey();
    QString Msg(const char* key) const; // of the entry form's section
    QString MsgOr(const char* section, const char* key, const QString& fallback) const;
    QString ListCondition(QVariantList& values) const;
    QString DeleteRefusal(db::Connection& c, int lineId, double shipped);
    QString CancelRefusal();
    void DeleteOrder(db::Connection& c);
    void WriteOrder(db::Connection& c);
    // Writes the order and `more` in one transaction; on a failure says so and keeps the
    // changes. True when written (the form may close).
    bool WriteOrderWith(const std::function<void(db::Connection&)>& more);
    db::DataSet ReadRows(const QString& sql, const QVariantList& values = {});
    void LogLineDeleted(db::Connection& c, const QString& orderCode, const QString& itemCode);
    void MergeWritten();
    // Frees the load and marker of every estimated line the database does not hold, inside
    // the caller's transaction.
    void FreeUnstoredEstimates(db::Connection& c);
    void SayWriteFailed(const db::DbError& e);
    double LineCost(int row);
    void WarnBelowCost(double price, double cost);
    void FillCustomerItem(int row, int itemId, const QString& itemCode, const QString& itemName);

    TdmUpdata& dm_;
    SoOrderQuestions& questions_;
    SoPlanningHooks& planning_;
    bool canSeeAll_ = false;
    bool allOrders_ = true;
    bool newOrderMode_ = false;
    bool mayClose_ = false;
    db::DataSet* substitutions_ = nullptr;
    // Remembered when a cell is entered.
    QString enteredItemCode_;
    double enteredQuantity_ = 0;
    // Lines deleted since the last write: id and item code, for the clean-up and the log.
    QList<QPair<int, QString>> deletedLines_;
    // Lines estimated since the order was last written.
    QSet<int> estimated_;
    // The block of line keys reserved and not used yet.
    int nextLineKey_ = 0;
    int lastLineKey_ = -1;
    // Not the window's connection: services that take a connection are given this one.
    bool ownConnection_ = false;
};

} // namespace sales
} // namespace tarn
