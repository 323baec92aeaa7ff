// A purchase receipt: the stock-in document the warehouse builds from one purchase order
// released for receipt, stored in state 'NEW' (an unfinished receipt of the order) until it is
// submitted. Submission puts the goods on their locations (or books them as pending with an
// inspection request), records them on the order lines and the expected supply, and closes the
// order once every line is received. Messages and questions go through the data module's
// operator; no widgets here. The documents shown are the unfinished receipts of one order.
#pragma once
#include "platform/db/DataSet.h"
#include "shared/StockDocData.h"
#include <QString>
#include <functional>

namespace tarn {
class TdmUpdata;
}

namespace tarn::purchasing {

class PoReceipt : public StockDocData {
public:
    static constexpr const char* Section = "frmInv_In_Po";

    enum class Generated { Done, Refused, NoLines };
    enum class Submitted { Done, Refused, Dropped, Failed };
    // Left: the document is no longer the operator's to change (the caller says so).
    enum class Barcode { Added, Ignored, TooMany, UsedOnReceipt, UsedInCompletion, Left };

    explicit PoReceipt(TdmUpdata& dm);

    // The condition of an order line ("l.") still open for receipt: committed above what was
    // received (parameter 711035 on) or accepted (off), and not closed.
    static QString OpenLineCondition(bool byReceived);

    // Builds and stores the receipt of the order with a line per open order line and takes
    // the order's lock; the receipt is shown. Refused after a message (a stored unfinished
    // receipt of the order is loaded then); NoLines releases the lock and stores nothing.
    Generated Generate(int orderId);
    // Loads the stored unfinished ('NEW') receipts of the order; the first becomes current.
    void LoadStored(int orderId);
    // Posts the current document (see the file comment). Refused: a message, nothing
    // changed; Dropped: validation left no line, the document is gone and the lock released;
    // Failed: rolled back after a message naming the cause, the document as it was.
    Submitted Submit();
    // Deselects every line and submits, so that validation drops the document; the
    // delivery-note number is required as for a submission.
    Submitted Cancel();
    // Hands the order back to purchasing (state 5) after the questions; false when refused.
    bool HandBack(int orderId);
    // Orders still listed for receipt without an open line are closed ('8'); the count.
    int CloseIfNoOpenLines(int orderId);
    // Deletes stored unfinished purchase receipts (lines first, then headers left without a
    // line); the number of headers deleted.
    static int SweepUnfinished(TdmUpdata& dm);

    // Line editing.
    // The quantity left: with 711030 a quantity above the need by more than its percent of
    // the ordered quantity is set back (MSG24), and false; QTY_INV_AFFIRM follows the quantity.
    bool SetQuantity(int row, double quantity);
    // The put-away location: an empty one takes the line id as lot; an occupied one only
    // with 711001 (MSG20 and cleared otherwise). False when refused.
    bool SetLocation(int row, const QString& location);
    // Locations for the line (LocationChoicesFor of its item).
    db::DataSet LocationChoices(int row);
    // The warehouses a line may go to (with 711085 only those the operator works in), the
    // areas of one, and the choices: a warehouse clears the line's area and location, an area
    // its location.
    db::DataSet WarehouseChoices();
    db::DataSet AreaChoices(int warehouseId);
    // The areas of the warehouse the line names.
    db::DataSet LineAreaChoices(int row);
    void SetWarehouse(int row, const QString& code);
    void SetArea(int row, const QString& code);
    // Where accepted goods go after inspection: the locations of the line's warehouse and area
    // holding the item (stock or pending), then the empty ones; with 711001 off a location
    // that holds anything is refused (MSG20, cleared); an empty code clears it. False when refused.
    db::DataSet AfterInspectionChoices(int row);
    bool SetAfterInspectionLocation(int row, const QString& location);
    // Barcodes of a line, stored at once.
    Barcode AddBarcode(int row, const QString& code);
    void DeleteBarcode(int row, const QString& code);
    QStringList Barcodes(int row);

    // The same rules for the lines of another stock-in document (the subcontract receipt):
    // a line's location with its lot; a barcode added to a line (checkUse: refused when used
    // on a receipt or in a completion); the barcodes of a line.
    static bool PlaceLine(TdmUpdata& dm, db::DataSet& lines, int row, const QString& location);
    static void FillLocation(TdmUpdata& dm, db::DataSet& lines, int row, const QString& location, bool afterInspection);
    // The same with the codes already read.
    static void SetLocationColumns(db::DataSet& lines, int row, const QString& location, const QVariant& wh,
                                   const QVariant& area, bool afterInspection);
    // `hold` (when given) runs in the transaction of the insert, just before it: false leaves the
    // barcode out (Left).
    static Barcode AddLineBarcode(TdmUpdata& dm, const db::DataSet& lines, int row, const QString& code, bool checkUse,
                                  const std::function<bool()>& hold = {});
    static QStringList LineBarcodes(TdmUpdata& dm, int lineId);

    int OrderId() const { return orderId_; }
    // Forgets the document (after a successful submission or a drop).
    void Clear();

    // The unfinished receipts of the order of the document (or of LoadStored).
    QVariantList documentKeys() override;
    // 提交 and 删除 of the document form: Submit and Cancel.
    void submit() override;
    void remove() override;
    bool isSubmittable() const override;

private:
    bool HasStoredNew(int orderId);
    void ShowMsg(const char* key);
    QString Msg(const char* key) const;
    void FillLocationColumns(db::DataSet& lines, int row, const QString& location, bool afterInspection);
    bool Post(db::DataSet& header, db::DataSet& lines, const QString& depts, QString& failure);
    void Complete(int orderId);

    TdmUpdata& dm_;
    int orderId_ = 0;
    bool ownLock_ = false; // the lock of orderId_ was taken by this document's generation
};

} // namespace tarn::purchasing
