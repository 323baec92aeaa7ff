// The data work of the delivery window (TfrmOM_OrderOutPut_New) without a widget: the released
// orders it lists and their open lines, the generation of a sales stock-out document with its
// automatic location and lot picking, the line check, the submission that posts the stock, the
// cancel, the send-back to sales and the clean-up when the window closes. The document shown
// is one stock-out (inv_material_transactions_main, Transaction_type 'O', OPERATE_TYPE 'SO')
// with its lines not yet posted (Has_Change_Other <> 'Y'). Questions and messages go through
// SoOrderQuestions, so tests answer them. No widget in here.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class SoOrderQuestions;

inline constexpr char SoDeliveryCode[] = "INVOUTSLOR";
inline constexpr char SoDeliveryClass[] = "TfrmOM_OrderOutPut_New";
// Message sections: the window's own, the shared option section, the data module's and that
// of the stock-in form (failed line save).
inline constexpr char SoDeliverySection[] = "frmOM_OrderOutPut_New";
inline constexpr char SoDeliveryOptionSection[] = "frmFi_Option";
inline constexpr char SoDeliveryDmSection[] = "dmUpdata";
inline constexpr char SoDeliveryInputRecSection[] = "frmInv_InputRec";
// Work lists: the next step's (delivery-note printing) and the send-back's.
inline constexpr char SoDeliveryNextCounter[] = "PLANPRTCST";
inline constexpr char SoDeliveryReturnCounter[] = "OrderSend";

class TSoDeliveryDocs : public ui::TableDocument {
public:
    // Operation-log codes.
    static constexpr int LogDelivered = 10502;      // submission and send-back to sales
    static constexpr int LogMrpPending = 20100;     // delivery started while MRP is pending
    // The state row of Tarnsys_state that is 1 while a sales plan waits for MRP.
    static constexpr int MrpPendingState = 3202;

    // Works on `conn`, which must be the connection dm's services use (Data_01): the stock
    // primitives and the document save share one transaction there. Neither is owned.
    TSoDeliveryDocs(TdmUpdata& dm, db::Connection& conn, SoOrderQuestions& questions);
    ~TSoDeliveryDocs() override;

    TdmUpdata& Dm() { return dm_; }

    // The number of barcodes captured for a stock-out line; the submission asks when the
    // current line has none. Unset: no question (set by the barcode page).
    std::function<int(int transLineId)> barcodeCount;

    // --- The order page ----------------------------------------------------------------------
    // The customer drop-down: distinct CUSTOMER_CODE, CUSTOMER_NAME of released orders
    // (ORDER_TYPE 1, CURRENT_STATE '5'), by code.
    db::DataSet Customers();
    // The column a click on an order-grid title makes the column searched, and the label text
    // before the box (a message of frmFi_Option, or literal text for the mnemonic); any other
    // title gives PURCHASE_ORDER_CODE. Starts as CUSTOMER_CODE.
    struct SearchColumn {
        QString column;
        QString label;
    };
    static SearchColumn OrderSearchColumnOf(const QString& title);
    SearchColumn OrderSearchColumn() const { return orderColumn_; }
    void SetOrderSearchColumn(const QString& title) { orderColumn_ = OrderSearchColumnOf(title); }
    // The released orders whose search column contains `text` (bound), by ID; false (nothing
    // to run) when the trimmed text is empty, after "请输入或选择查询关键字！".
    bool OrdersStatement(const QString& text, QString* select, QVariantList* values);
    // Remembers the text searched; the generation re-reads the order with it.
    void SetOrderSearchText(const QString& text) { orderText_ = text; }
    // The order lines with a quantity still open (201055: returns reopen), by ID, with the
    // computed column CanOutQty ("可出库数量").
    db::DataSet OpenLines(const QVariant& orderId);
    // What one open line may deliver: with 201040 and a WIP/SC item the open rest of the
    // lots made for this line; otherwise the smaller of the item's stock and the open quantity;
    // cut down to 3 decimals.
    double CanOutQty(int soLineId);
    // The line search column by a lines-grid title, with the hint key (frmOM_OrderOutPut_New)
    // of the item box: INV_ITEM_NAME MSG07, cstItemCode MSG08, MAP_NO MSG09, else
    // INV_ITEM_CODE MSG10.
    static SearchColumn LineSearchColumnOf(const QString& title);
    SearchColumn LineSearchColumn() const { return lineColumn_; }
    void SetLineSearchColumn(const QString& title) { lineColumn_ = LineSearchColumnOf(title); }
    // The item search: the first of `orderIds` with an open line whose search column
    // (upper-cased) contains the trimmed, upper-cased text; null when none. An empty text
    // says MSG06 and gives null.
    QVariant FindItemOrder(const QVariantList& orderIds, const QString& text);
    // Saves the edited order-line columns (TellSendQty and the other editable ones) of the
    // rows of `lines` (an OpenLines set) to OM_So_Lines. Throws db::DbError.
    void SaveOrderLines(db::DataSet& lines);

    // --- Generation --------------------------------------------------------------------------
    // With 712085 on and MRP pending: the window blocks generation ("生成出库单" disabled)
    // after the returned message; empty when not blocked.
    QString GenerationBlockText();
    enum class Generated {
        Done,          // a document with lines was saved and is shown; the order is locked
        NoOrder,       // no order given (MSG07)
        OrderTaken,    // no longer released
        HasNewDoc,     // the order already has a NEW document (MSG08): show the document page
        Declined,      // MRP question or forced-delivery question answered "no"
        NothingOpen,   // every line delivered (MSG09); no lock taken
        Locked,        // the lock is held elsewhere
        NoLines,       // nothing could be picked: the empty header is saved, the order unlocked
        NoCodeRule,    // the document kind has no numbering rule (said): nothing kept, order unlocked
    };
    // "生成出库单" for the order: every check, the lock, the header and one line per location
    // and lot picked. A "no" to the forced-delivery question writes nothing and unlocks the
    // order.
    Generated Generate(const QVariant& orderId);
    // The need of an open order line (ORDER_QUANTITY, CANCELLED_QUANTITY, SHIPPED_QUANTITY,
    // BACK_QUANTITY, TellSendQty): the arranged quantity when below the open one, else the
    // open quantity rounded to the quantity decimals (0 decimals: an excess up to 0.001 over a
    // whole number dropped).
    double NeedOf(double ordered, double cancelled, double shipped, double back, double told) const;

    // --- The document page -------------------------------------------------------------------
    // documentKeys(): the NEW SO stock-outs of the order shown, or of every order after
    // ShowAllNewDocs ("显示所有未提交的出库单！").
    void ShowOrderDocs(const QVariant& orderId);
    void ShowAllNewDocs();
    QVariantList documentKeys() override;
    // "全选" / "全不选": opState of every line of the document shown.
    void TickAll(bool on);
    // The check before posting: unticked and empty lines dropped from the form's copy, then
    // each line against its location (dmUpdata MSG062), the need (MSG03 with the tolerance of
    // 712045, else MSG04), the lot (MSG05) and a blank location (dmUpdata MSG025): -1 after the
    // message. -3 when no line is left (the header removed from the copy); 0 to post.
    int CheckOutLines();
    enum class Submitted {
        Done,          // posted, document '3', order '6', '4' or '5'; unlocked
        NoDocument,
        Declined,      // a question answered "no"
        Refused,       // the line check refused a line (message shown)
        Emptied,       // every line dropped: MSG10, the document goes, the order unlocked
        AlreadyDone,   // another operator submitted or discarded the document meanwhile
        RolledBack,    // a lot, location or order line refused, or the save failed: nothing
                       // posted, the document reloaded from the database
    };
    // "提交": the questions, the line check, then one transaction that consumes lots and
    // locations, ships the order lines and saves the document as '3'; afterwards the order's
    // state, the log (10502), MSG13, the next work list and the unlock.
    // `currentLine`: the row of lines() the grid shows as current (its barcodes are asked for).
    Submitted Submit(int currentLine = 0);
    // "取消入库": unticks every line and submits, so the document goes and the order is
    // unlocked; the window closes after it.
    Submitted Cancel(int currentLine = 0);
    // "返回销售": the order back to sales ('4') after MSG24; false when refused or declined.
    bool ReturnToSales(const QVariant& orderId);

    // --- Closing -----------------------------------------------------------------------------
    // False while a generated document waits for submission or cancel.
    bool MayClose() const { return mayClose_; }
    static QString CloseRefusalText();
    // Closing the window: deletes the NEW documents this object generated and those of orders
    // whose lock has expired, sends back released orders with nothing arranged and quantity
    // open, and recounts the work lists.
    void CleanUpOnClose();

    // --- TableDocument -----------------------------------------------------------------------
    // submit() is "提交" (Submit on the first line); remove() deletes a NEW document.
    void submit() override;
    void remove() override;

protected:
    void initLine(int row) override;

private:
    QString Msg(const char* section, const char* key) const;
    // The order's header row (ORDER_TYPE 1, CURRENT_STATE '5', the text searched); empty when
    // it is no longer released.
    db::DataSet ReleasedOrder(const QVariant& orderId);
    int NewDocCount(const QVariant& orderId);
    bool HasOpenLine(const QVariant& orderId);
    // Posts the lines inside the caller's transaction: false after a refusal (told).
    bool PostLines(QString& itemCodes);
    void DropDocument(const QVariant& docId);
    // The barcodes scanned on the stock-out lines (alias d) meeting `lineCondition` go with the
    // lines: the same units can then be scanned on a real delivery.
    void DropBarcodes(const QString& lineCondition, const QVariantList& values);
    void OrderAfterDelivery(const QVariant& orderId);

    TdmUpdata& dm_;
    SoOrderQuestions& ask_;
    SearchColumn orderColumn_;
    SearchColumn lineColumn_;
    QString orderText_;
    QVariant listOrder_;        // documents of this order; null: every order
    bool mayClose_ = true;
    QSet<int> generated_;        // documents generated here
};

} // namespace tarn::sales
