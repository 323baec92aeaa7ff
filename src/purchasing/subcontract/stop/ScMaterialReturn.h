// The return of a stopped subcontract order's leftover material (orders in '12'): a stock-in
// document ('I' / 'SCINSUBITEM', code kind 63) for one subcontract line, a line per material
// row with something to come back, stored 'NEW' at generation with the order locked. Only one
// such document is open at a time. Submission puts the good quantity on its location, records
// what came back on the material rows, closes the line ('5') and, with no line left, the order
// ('8'), and writes the return voucher: all in one transaction, or nothing.
#pragma once
#include "platform/db/DataSet.h"
#include "shared/StockDocData.h"
#include <QString>

namespace tarn {
class TdmUpdata;
}

namespace tarn::purchasing {

class ScMaterialReturn : public StockDocData {
public:
    static constexpr const char* Section = "frmINVSCIN";

    enum class Generated { Done, Refused, NoLines };
    enum class Submitted { Done, Refused, Dropped, Failed };

    explicit ScMaterialReturn(TdmUpdata& dm);

    // The orders in '12' (key id), their lines not yet returned ('?' = the order) and the
    // material rows of a line ('?' = the line).
    static QString Orders();
    static QString OpenLines();
    static QString MaterialRows();

    // An order shown without an open line is closed ('8'): true when it was.
    bool CloseIfNoOpenLine(int orderId);
    // A line shown without anything to return is marked returned ('5'): true when it was.
    bool CloseIfNothingToReturn(int lineId);

    // "生成退库单" for the current order and line (0: none). No open line: the order goes to
    // '6' after MSG01. A document still open: MSG02 and it is loaded. A locked order: the
    // lock's message. Otherwise the document is built, stored and shown (MSG03 names an item
    // missing from the item list).
    Generated Generate(int orderId, int lineId);
    // Loads the open document, if any (the return form opens with it).
    void LoadOpen();
    // "保存并提交" (see the file comment). Refused: a message, nothing changed; Dropped: no line
    // left, the document is gone and the order unlocked; Failed: rolled back after a message
    // naming the line or the cause.
    Submitted Submit();
    // "取消入库": the document is deleted and the order unlocked.
    Submitted Cancel();
    // At the form's close: every order in '12' with a returned line is closed; the count.
    int CloseReturnedOrders();

    // The location of a line: an empty one takes lot "1"; an occupied one only with 711001
    // (its quantity and the subcontract line as lot), else MSG20 of frmInv_In_Po and cleared.
    bool SetLocation(int row, const QString& location);
    // Locations of the areas the item's code names, empty or holding the item, fullest first.
    db::DataSet LocationChoices(int row);

    int OrderId() const { return orderId_; }
    int LineId() const { return lineId_; }
    void Clear();

    QVariantList documentKeys() override;
    void submit() override;
    void remove() override;
    bool isSubmittable() const override;

private:
    int OpenDocument();
    bool Post(db::DataSet& header, db::DataSet& lines, QString& failure);

    TdmUpdata& dm_;
    int orderId_ = 0;
    int lineId_ = 0;
};

} // namespace tarn::purchasing
