// A subcontract receipt: the stock-in document ('SC', kind 57) for the finished goods a
// subcontractor returns against one subcontract line, for the quantity its issued material
// covers. Stored in state 'NEW' with the order's lock while it is prepared; submission puts
// the goods on their location (or sends them to inspection), books them on the line, the
// expected supply and the material list, back-flushes missing components (parameter 7121)
// in the same transaction (ScBackFlush.h), and closes the line and the order when complete. Messages and
// questions go through the data module's operator; no widgets here.
#pragma once
#include "platform/db/DataSet.h"
#include "purchasing/receiving/PoReceipt.h"
#include "shared/StockDocData.h"
#include <QString>
#include <memory>

namespace tarn {
class TdmUpdata;
}

namespace tarn::purchasing {

class ScReceipt : public StockDocData {
public:
    static constexpr const char* Section = "frmInv_In_SC";

    enum class Generated { Done, Refused, NoLines };
    enum class Submitted { Done, Refused, Dropped, Failed };
    using Barcode = PoReceipt::Barcode;

    explicit ScReceipt(TdmUpdata& dm);
    ~ScReceipt() override;

    // As the base, and the finished lines' option goes back to off.
    void load(const QVariant& key) override;
    void clear() override;

    // The can-receive quantity of the subcontract lines that meet `lineCondition` (over the
    // lines k), as a derived table (WIP_ID, CanIn): the least over the line's material rows of
    // committed / need x (issued - used) (IssuedCoverSql). Rows with no need do not limit.
    static QString CanReceiveTable(const QString& lineCondition);
    // The order-list statement: one row per open line with its raw cover CanInRaw, each
    // line's least over its material rows aggregated within the same statement; the search
    // condition, when given, is "<expression> LIKE ? ESCAPE '!'".
    static QString ListSql(bool showClosed, const QString& searchExpression);
    // The same without ORDER BY, with RowKey (vendor, item, line) to order and key the rows.
    static QString ListSelect(bool showClosed, const QString& condition);
    // The rounded can-receive quantity of one line (0 without material rows).
    double CanReceive(int scLineId);

    // Builds and stores the receipt of the line and takes the order's lock. Refused after a
    // message (a stored unfinished receipt of the line is loaded then); NoLines releases the
    // lock and stores nothing.
    Generated Generate(int scLineId, bool showClosed = false);
    // Loads the stored unfinished receipt of the line.
    void LoadStored(int scLineId);
    Submitted Submit();
    // Every line to 0 and submitted, so that validation drops the document.
    Submitted Cancel();
    // Ends receiving on the line (after the question): supply closed at the received
    // quantity, material closed, the line '4'. False when refused or answered No.
    bool EndLine(int scLineId);
    // Closes the order whose lines are all finished: '11' with material left at the
    // subcontractor, else costed and '8'. True when it was closed.
    bool CloseScIfDone(int scHeaderId);
    // When the receiving window closes: unfinished receipts nobody is working on (the order
    // no longer locked) and line-less SC receipt headers go. An order whose received goods
    // wait in inspection stays open until its last request passes.
    static void PurgeOnClose(TdmUpdata& dm);

    bool SetLocation(int row, const QString& location);
    db::DataSet LocationChoices(int row);
    Barcode AddBarcode(int row, const QString& code);
    void DeleteBarcode(int row, const QString& code);
    QStringList Barcodes(int row);

    int ScLineId() const { return scLineId_; }
    void Clear();

    QVariantList documentKeys() override;
    void submit() override;
    void remove() override;
    bool isSubmittable() const override;

private:
    QString Msg(const char* key) const;
    void ShowMsg(const char* key);
    bool HasStoredNew(int scLineId);
    bool Post(db::DataSet& header, db::DataSet& lines, const QString& depts, QString& failure);
    // Lines of any order accepted in full are finished ('4'): TdmUpdata::FinishAcceptedScLines.
    void FinishAcceptedLines();

    TdmUpdata& dm_;
    int scLineId_ = 0;
    int headerId_ = 0;
    // Generated here from the list with its finished lines: the posting may go onto a line
    // '4' of an order '8'. A receipt loaded as stored is judged by the open list.
    bool showClosed_ = false;
};

} // namespace tarn::purchasing
