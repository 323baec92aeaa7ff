// The completion receipt of a work order: the stock-in document ('WIP') that takes the order's
// finished products into stock or hands them to receipt inspection. The document is prepared
// in memory under the order's lock and reaches the database only when it is posted; posting
// books the order's received (and accepted) quantities, its component use and supply, closes
// a completed order with its expected by-products and writes the receipt voucher, all in one
// transaction. Messages and questions go through the data module's operator; no widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include "shared/KeyBlock.h"
#include "shared/TakenDocCode.h"
#include <optional>
#include <QHash>
#include <QString>
#include <QStringList>

namespace tarn {
class TdmUpdata;
namespace db { class Query; }
}

namespace tarn::production {

class WipReceipt : public ui::DocumentData {
public:
    static constexpr const char* Section = "frmInv_in_Wip";

    enum class Prepared { Done, Refused };
    enum class Posted { Done, Refused, Dropped, Failed };
    using Submitted = Posted; // as the receipt page knows it
    enum class Barcode { Added, Ignored, TooMany, UsedOnReceipt, UsedInCompletion };

    explicit WipReceipt(TdmUpdata& dm);

    // The receivable quantity of every order meeting `orderCondition` (over WIP_Main a; empty:
    // every order), by order id, in one grouped statement: the least cover of the issued and
    // unused material of a component line; an order without component lines its remaining
    // plan; capped by the last operation's passed quantity (613020); rounded to the decimals
    // of 711060. Orders whose inspected last operation has no readings (613025) get 0 and are
    // named in `unread` when it is given.
    QHash<int, double> ReceivableQuantities(const QString& orderCondition = {}, const QVariantList& values = {},
                                            QList<int>* unread = nullptr);
    double Receivable(int wipId, QList<int>* unread = nullptr);

    // The order-list statement of the navigation page (states '6', or '5' and '6' with 712030;
    // paused orders out; with 55 only orders with something finished).
    QString ListSql() const;
    // Its condition alone, the columns prefixed by `alias` ("a." or empty).
    QString ListWhere(const QString& alias) const;

    // Builds the receipt of the order in memory and takes the order's lock.
    Prepared Prepare(int wipId);
    // A further line for the rest of the order (PLAN_POR - QTY_RECEIVED) on the prepared
    // receipt: refused with MSG05 without one and with MSG07 while it has a line not yet
    // posted (every line held in the form is); true when the line was added.
    bool AddRestLine();
    // Posts the prepared receipt (after the question MSG19).
    Posted Post();
    Posted Submit() { return Post(); }
    // Every line to 0 and posted, so that the document is dropped and the lock freed.
    Posted Cancel();
    // The put-away location of a line, with its lot (an occupied one only with 711001);
    // false when refused. The locations the line's item may go to.
    bool SetLocation(int row, const QString& location);
    db::DataSet LocationChoices(int row);
    // The warehouse and area pickers of a line, for storage or (afterInspection) for the
    // goods once accepted: a warehouse (with 711085 only the operator's) clears the line's
    // area and location of the same kind, an area its location.
    db::DataSet WarehouseChoices();
    db::DataSet AreaChoices(int row, bool afterInspection);
    void SetWarehouse(int row, const QString& code, bool afterInspection);
    void SetArea(int row, const QString& code, bool afterInspection);
    // Where the goods go after inspection: the locations of the line's after-inspection
    // warehouse and area (its storage ones while those are empty) holding the item, then the
    // empty ones; with 711001 off a location holding anything is refused (MSG17, cleared).
    db::DataSet AfterInspectionChoices(int row);
    bool SetAfterInspectionLocation(int row, const QString& location);
    // Barcodes of a prepared line, kept with the receipt and written when it is posted: no
    // more than the line's quantity; with 711024 a code used on a receipt or in another
    // order's completion is refused.
    Barcode AddBarcode(int row, const QString& code);
    void DeleteBarcode(int row, const QString& code);
    QStringList Barcodes(int row) const;

    // Whether the form may close: false (after the message) while a receipt is prepared.
    bool CanClose();

    // A receipt of `received` in total completes an order of `planned` (or `canDo` when more
    // was issued in kits) with `scrap` scrapped when it lies within the tolerance percent.
    static bool IsComplete(double planned, double canDo, double received, double scrap, double tolerancePercent);
    // Expected by-products of the order for `received` products in total (replacing earlier
    // quantities); true when any row was written.
    bool AddByProducts(int productId, int wipId, double received);
    // Ends the order (after the questions): supply closed at the received quantity, its
    // component lines closed and their unissued allocation released, the order '8'.
    bool ForceComplete(int wipId);
    // Closes those of the `listed` orders that have nothing receivable (after the question) and
    // says how many it closed; nothing without a listed order.
    int CloseZero(const QList<int>& listed);
    // Closes fully received orders (run when the window closes).
    static void SweepFullyReceived(TdmUpdata& dm);
    // Unposted receipt documents of orders whose lock is free go (run when the window closes).
    static void DropAbandoned(TdmUpdata& dm);

    bool HasDocument() const { return header_.rowCount() > 0; }
    int DocId() const;
    db::DataSet& Header() { return header_; }
    db::DataSet& Lines() { return lines_; }
    int WipId() const { return wipId_; }
    void Clear();

    // The prepared receipt as the receipt page shows it: one document held in memory, edited
    // in place; nothing is saved, created or deleted through the page.
    db::DataSet& header() override { return header_; }
    db::DataSet& lines() override { return lines_; }
    QVariant key() const override;
    QVariantList documentKeys() override;
    void load(const QVariant&) override {}
    void clear() override {}
    void createNew() override {}
    int appendLine() override { return -1; }
    void removeLine(int) override {}
    void save() override {}
    void cancelChanges() override {}
    void remove() override {}
    void submit() override { Post(); }
    db::DataSet documentRows(const QVariantList& keys, const QStringList& fields) override;
    bool hasChanges() const override { return false; }
    QString state() const override;
    bool isEditable() const override { return HasDocument(); }
    bool isSubmittable() const override { return HasDocument(); }

private:
    // The receivable quantities' statement (its first ReceivableColumns columns), with more
    // columns and joins for a caller that reads the order with them; and the quantity of one
    // of its rows.
    static constexpr int ReceivableColumns = 9;
    QString ReceivableSql(const QString& extraColumns = {}, const QString& extraJoins = {}) const;
    double ReceivableOf(const db::Query& q, QList<int>* unread) const;
    QString Msg(const char* key) const;
    void Show(const QString& text);
    // What a posting reads before its transaction: per item its receipt-inspection flag (613051
    // applied) and prices; the rows themselves, with the product's routing for the voucher.
    struct ItemFacts {
        bool inspected = false;
        double material = 0; // INV_PRICE_UNIT_MATERIAL
        double price = 0;    // INV_PRICE_UNIT
    };
    struct PostingFacts {
        QHash<int, ItemFacts> items;
        db::DataSet rows;
    };
    // False when an item of the lines is not there.
    bool ReadPostingFacts(const db::DataSet& lines, bool withRouting, PostingFacts& facts);
    // `counted`: the order stands in '7' or '8' after the posting (its work-list counters can change).
    bool PostLines(const PostingFacts& facts, QString& failure, bool& completed, bool& counted);
    bool WriteReceiptVoucher(const PostingFacts& facts, int soLineId);
    void CloseOrder(int wipId, double received, bool deptOnly);
    // The next key from one of the blocks below, else one reserved alone.
    int NextKey(KeyBlock& keys, const QString& table, const QString& keyField);

    TdmUpdata& dm_;
    db::DataSet header_;
    db::DataSet lines_;
    int wipId_ = 0;
    QString sourceType_; // the order's kind and sales-order line, for the voucher
    int soLineId_ = 0;
    QHash<int, QStringList> barcodes_; // by line id
    // The code of the receipt prepared here, held until it is posted or dropped.
    std::optional<TakenDocCode> code_;
    // Keys the receipts of this window take one after another, reserved a block at a time.
    KeyBlock docKeys_{QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"), 16};
    KeyBlock lineKeys_{QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"), 16};
    KeyBlock voucherKeys_{QStringLiteral("FS_finance_pz_Main"), QStringLiteral("ID"), 16};
    KeyBlock voucherLineKeys_{QStringLiteral("FS_finance_pz_Detail"), QStringLiteral("ID"), 256};
};

} // namespace tarn::production
