// The warehouse receipt of an approved workshop material return (requests in '5'): a stock-in
// document ('I' / 'WIBK', code kind 6014) with one line per component balance of the request,
// stored 'NEW' at generation with the request locked ('WIPR'). Only one such document is open
// at a time. Posting puts the good quantities on their locations, records what came back on the
// work order's component lines (backQty = good + scrap, Back_state '8'), marks the request's
// item row, closes the request ('6') and writes the return voucher: all in one transaction.
#pragma once
#include "platform/db/DataSet.h"
#include "shared/StockDocData.h"
#include <QString>
#include <QStringList>

namespace tarn {
class TdmUpdata;
}

namespace tarn::inventory {

class WipReturnReceipt : public StockDocData {
public:
    static constexpr const char* Section = "frmInvWipSubItemBK_in";

    enum class Generated { Done, Refused, NoLines };
    enum class Submitted { Done, Refused, Dropped, Failed };
    enum class SentBack { Done, NoRequest, HasReceipt, Gone };

    explicit WipReturnReceipt(TdmUpdata& dm);

    // The approved requests (key id), the item row of a request and the detail rows of an
    // item row ('?' = the key above).
    static QString Requests();
    static QString ItemRows();
    static QString DetailRows();

    // "生成退库单" for a request (0: none listed, MSG01). A request no longer approved: the
    // literal refusal. An open document: MSG02 and it is loaded. No item row: MSG16. A document
    // of this window still open: MSG03. A locked request: the lock's message.
    Generated Generate(int requestId);
    // Loads the open document, if any (the window opens with it).
    void LoadOpen();

    // The document check before posting on the copies given: 0 to post, -1 after a message,
    // -2 without lines, -3 after MSG021 (a line to stock without location). Unlike the shared
    // check it keeps lines whose good quantity is 0: they still record what came back.
    int CheckReceiptDoc(const db::DataSet& header, const db::DataSet& lines);
    // The voucher of a posted receipt inside the caller's transaction; false (after MSG17 for
    // a component without stock price, and MSG18) when it could not be written, nothing of it
    // stored then.
    bool WriteReturnVoucher(const db::DataSet& header, const db::DataSet& lines);

    // "保存并提交" (see the file comment). Refused: a message, nothing changed; Dropped: no line
    // left, the document is gone and the request unlocked; Failed: rolled back after a message.
    Submitted Submit();
    // "取消入库": the document is deleted and the request unlocked.
    Submitted Cancel();
    // "返回修改" of an approved request: back to '1' unless a receipt document refers to it.
    SentBack SendBack(int requestId);

    // The location of a line: an empty one takes lot "1"; an occupied one only with 711001
    // (its quantity and the line's own id as lot), else MSG14 and cleared.
    bool SetLocation(int row, const QString& location);
    // Locations of the areas the component's code names, empty or holding it, fullest first.
    db::DataSet LocationChoices(int row);
    // Workshop returns carry no barcodes (the receipt page asks).
    QStringList Barcodes(int) const { return {}; }
    void AddBarcode(int, const QString&) {}
    void DeleteBarcode(int, const QString&) {}

    int RequestId() const { return requestId_; }
    void Clear();

    QVariantList documentKeys() override;
    void submit() override;
    void remove() override;
    bool isSubmittable() const override;

private:
    int OpenDocument();
    // The document of a request and its lines, in the caller's transaction; false without a
    // line to receive.
    bool Build(int requestId, const QVariant& requestCode, const QVariant& requestDept, const db::DataSet& item,
               db::DataSet& header, db::DataSet& lines);
    // Drops this window's unposted document and frees its request in one transaction.
    void Drop();
    bool Post(db::DataSet& header, db::DataSet& lines, QString& failure);

    TdmUpdata& dm_;
    int requestId_ = 0;
};

} // namespace tarn::inventory
