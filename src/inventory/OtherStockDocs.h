// Other (exceptional) stock documents: goods taken in or issued for no order (found stock,
// gifts, customer-supplied material, samples, losses, goods given to be split). A document
// lives only in its form until it is saved; the save stores and posts it at once in state '8'
// (stock-in: kind 51, each line a new lot on its location; stock-out: kind 52, each line from
// a location and its lot picked from the item's pick list), with the accounting voucher when
// the finance link is on. Every question comes before the posting transaction, and any failure
// rolls the whole posting back and keeps the document as edited. No widgets here.
#pragma once
#include <QSet>
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include "shared/StockLotCandidates.h"
#include "shared/StockVoucher.h"
#include "basedata/imports/ImportResultCopy.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarn {
class TdmUpdata;
}

namespace tarn::inventory {

class OtherStockDoc : public ui::TableDocument {
public:
    enum class Saved { Done, Refused, Dropped, Failed };

    // A new document (header row 0), its code taken.
    void Start();
    bool HasDocument() const { return const_cast<OtherStockDoc*>(this)->header().rowCount() > 0; }
    int DocId();
    // The item's columns on a line; false when the item does not exist.
    bool SetItem(int row, int itemId);
    // The same by code (case-insensitive); false when no item has it.
    bool SetItemCode(int row, const QString& code);
    // The form holds only the document it made.
    QVariantList documentKeys() override { return {}; }
    // A line posted in the form: the operation log (10004) names its item and quantity.
    void LogLine(int row);
    // The message of the last failure of Save (empty after a refusal that showed its own).
    const QString& Failure() const { return failure_; }

protected:
    OtherStockDoc(TdmUpdata& dm, const char* section, const char* direction, int codeKind);
    void initHeader(int row) override;
    void initLine(int row) override;
    QString Msg(const char* key) const;
    void ShowMsg(const char* key);
    // Steps of both saves before the transaction: the number used at most once before, the
    // header fields, lines with item, quantity and location.
    bool CheckCommon(const QStringList& headerFields, const QString& lineMessage);
    // The posting transaction around `post`: header '8', post, apply lines and header, the
    // operation log (`logCode`, the type, message `logKey` and the number), the voucher that
    // `post` built, commit; an error rolls back with failure_ set (`voucherFailure` when the
    // voucher is refused).
    bool Posting(const std::function<bool()>& post, int logCode, const char* logKey, const QString& voucherFailure);
    int ItemIdOfCode(const QString& code);
    // The lines' item codes that name an item (lower case), with the voucher costs of those
    // items by code, read in one statement.
    struct KnownItems {
        QSet<QString> codes;
        StockVoucher::ItemCosts costs;
    };
    KnownItems ReadKnownItems();
    // What a line takes from its item (SetItem): the item's columns and, on a stock-in, the
    // location proposed for it.
    struct LineItem {
        int id = 0;
        QString code, name, specification, mapNo, unit, warehouse, area;
        int shelfDays = 0;
        double priceUnit = 0, stockValue = 0, stock = 0;
        QString location;
    };
    std::optional<LineItem> ReadLineItem(int itemId);
    void PutLineItem(int row, const LineItem& item);
    // The keys of `count` lines about to be added, reserved together.
    void ExpectLines(int count);
    // The voucher of the posted document, built inside the posting transaction and written by
    // Posting as its last step: one line per stock line on the item's stock account (10, 20,
    // 25 by source type), balanced on goods in transit (330) with the partner as department
    // ('3'). The failure message (failKey of frmInv_InputRec) leaves nothing in the buffers.
    struct OtherVoucher {
        const char* failKey = "";
        QString description;
        QString sourceType;
        bool approved = false;
        bool stockDebit = true; // stock lines debited (stock-in) or credited (stock-out)
        QString linePrefix;
        QString balanceDescription;
        std::function<double(int row, double itemPrice)> price; // the line's price
    };
    // `costs`: the lines' items as read in the posting, or nullptr to read them here.
    bool WriteOtherVoucher(const OtherVoucher& v, const StockVoucher::ItemCosts* costs = nullptr);

    TdmUpdata& dm_;
    const char* section_;
    QString failure_;
    // Built by WriteOtherVoucher, written by Posting last: every voucher writer updates the
    // voucher code's counter row, and holds it until its commit.
    std::unique_ptr<StockVoucher> voucher_;

private:
    // A line's key, from a block reserved at once (GetNextID when no block could be had).
    QVariant NextLineKey();

    QString direction_;
    int codeKind_;
    int nextLineKey_ = 0;
    int lineKeysLeft_ = 0;
    int lineKeysWanted_ = 0; // the size of the next block when larger than the usual one
};

class OtherStockIn : public OtherStockDoc {
public:
    static constexpr const char* Section = "frmInv_InputRec";
    explicit OtherStockIn(TdmUpdata& dm);

    // The put-away location: an empty one makes the line id its lot code; an occupied one only
    // with 711001 (its quantity kept), else MSG07 and cleared. False when refused.
    bool SetLocation(int row, const QString& location);
    // Price or quantity changed: Price_of_Unit and Money_of_line follow.
    void SetPriceQty(int row, double priceNoTax, double quantity);
    // Customer-supplied ('Y') or not: the partner is cleared.
    void SetCustomerSupplied(bool yes);
    // The partners to choose from: customers when customer-supplied, else departments.
    db::DataSet PartnerChoices();
    // Saves and posts (see the file comment).
    Saved Save();
    // The voucher of the posted document (inside the posting transaction); the prices were
    // confirmed before. False after MSG12 with nothing written. `costs` as WriteOtherVoucher.
    bool WriteVoucher(const StockVoucher::ItemCosts* costs = nullptr);

    // Appends lines from sheet rows 2 to lastRow as the operator counts them (`cell` by row and
    // column counted from 0; columns 1 item code, 6 price, 7 quantity, 8 import mark counted
    // from 1). The first pass stops at a bad row (MSG25, MSG26, MSG27, then "EXCEL 问题行号:"
    // and the row number) before any line is added; the second adds a line per row with item
    // and quantity not yet marked "已导入", and the mark goes into `marks`. The number of lines
    // added, -1 after a refusal.
    int ImportRows(const std::function<QString(int row, int col)>& cell, int lastRow, basedata::ImportCells& marks);
    // The import button: the layout notice and MSG22, the workbook's first sheet, the last row
    // (MSG33/MSG34, a non-number MSG24), ImportRows, and the result copy with the marks beside
    // the workbook. The number of lines added, -1 when nothing was imported.
    int ImportLinesFromSheet();
};

class OtherStockOut : public OtherStockDoc {
public:
    static constexpr const char* Section = "frmInv_OutputRec";
    explicit OtherStockOut(TdmUpdata& dm);

    // Where the line's item can come from (the pick list).
    std::vector<StockLotCandidate> PickList(int row);
    // Copies the chosen pick-list row onto the line.
    void SetPick(int row, const StockLotCandidate& pick);
    // Executes (see the file comment); `cutMessages` gets "实际出库数量为：" lines of cut lines.
    Saved Execute();
    // Cancel: the document code goes back (kind 52) when nothing was numbered since.
    void GiveBackCode();
    // The voucher of the posted document (inside the posting transaction); `costs` as
    // WriteOtherVoucher.
    bool WriteVoucher(const StockVoucher::ItemCosts* costs = nullptr);

private:
    // One split task per line (IsSplit 'Y'), inside the posting transaction.
    void WriteSplitTasks();
};

} // namespace tarn::inventory
