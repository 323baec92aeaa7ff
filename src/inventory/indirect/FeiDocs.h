// The warehouse's side of indirect materials, without a screen: the issue of approved requests
// from stock lots (a stock-out document of operate type 'FEI'), the receipt of approved returns
// back into stock (a stock-in document 'FEI'), and the queries of what persons hold and of the
// issues, returns, scraps and transfers behind it.
//
// One open 'FEI' document per direction is kept by a partial unique index, so of two keepers
// making one at once the second is told (MSG02) and shown the open one. The request or return
// is locked (kind 'FEI') from making to posting or cancel. Each posting is one transaction: the
// document goes from 'NEW' to '3' and its source from '4' to '6' only while they are still
// there (row counts), so a second keeper or a stale list changes nothing and is told so; a
// refused stock, lot or holding step rolls everything back and keeps the lock.
#pragma once
#include "platform/db/DataSet.h"
#include "shared/StockDocData.h"
#include "shared/TakenDocCode.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tarn { class TdmUpdata; struct StockLotCandidate; }

namespace tarn::inventory {

inline constexpr char FeiOutCode[] = "INVOUTFEI";
inline constexpr char FeiOutClass[] = "TfrmInv_FeiOut";
inline constexpr char FeiInCode[] = "INVINFEI";
inline constexpr char FeiInClass[] = "TfrmInv_FeiRetrun";
inline constexpr char FeiQueryCode[] = "INVFEIQRY";
inline constexpr char FeiQueryCode2[] = "INDQUERY";
inline constexpr char FeiQueryClass[] = "TfrmInvFeiQry";
inline const QString FeiOutSection = QStringLiteral("frmInv_FeiOut");
inline const QString FeiInSection = QStringLiteral("frmInv_FeiRetrun");
inline const QString FeiQuerySection = QStringLiteral("frmInvFeiQry");
inline const QString FeiKind = QStringLiteral("FEI");
// Document-code kinds of the issue and of the return receipt; the log code of a receipt.
inline constexpr int FeiIssueCodeKind = 60;
inline constexpr int FeiReturnCodeKind = 61;
inline constexpr int FeiReturnLogCode = 10501;

// What the warehouse shares between its two directions.
class FeiDocument : public StockDocData {
public:
    enum class Result { Done, Refused, Failed, Dropped };

    FeiDocument(TdmUpdata& dm, const QString& direction);

    // The open document of this direction (anybody's), shown; false when there is none.
    bool LoadOpen();
    void Forget();
    int SourceId() const { return sourceId_; }
    // False while a made document waits to be posted or cancelled.
    bool CanClose() const { return !pending_; }
    QVariantList documentKeys() override;

protected:
    QString Msg(const QString& section, const char* key) const;
    void Show(const QString& section, const char* key);
    void Say(const QString& text);
    void LoadDocument(int docId);
    // The id of the open document of this direction, 0 when none.
    int OpenDocId();
    // An empty header and lines, with the header row of a document made from `source` (the
    // request or return at row 0): its key, code, dates, kind, person, name, code and comment.
    // `code` holds the document's code until it is stored; 0 (said) when the kind has no rule.
    int NewDocument(db::DataSet& header, db::DataSet& lines, std::optional<TakenDocCode>& code, int codeKind,
                    const QVariant& date, const db::DataSet& source, const QString& docName);
    // A new line of the document, class '1', from stock, to be posted.
    int NewLine(db::DataSet& lines, int docId, const QVariant& date);
    // Stores a made header with its lines in one transaction. False when the one-open-document
    // index refused it (another keeper made his meanwhile): nothing is kept, the lock freed.
    bool StoreMade(db::DataSet& header, db::DataSet& lines);
    // Drops the unposted document and frees the source's lock.
    void Drop();

    TdmUpdata& dm_;
    QString direction_;  // 'O' issue, 'I' return receipt
    int sourceId_ = 0;   // the request or return (SOURCE_HEADER_ID)
    bool pending_ = false;
};

// The issue of approved requests (type 'O', state '4').
class FeiIssue : public FeiDocument {
public:
    explicit FeiIssue(TdmUpdata& dm);

    // The persons with approved requests; their requests (all persons for an empty code); the
    // lines of a request.
    db::DataSet Persons();
    db::DataSet Requests(const QString& personCode);
    db::DataSet RequestLines(int requestId);
    // The item's issue price: INV_PRICE_UNIT, else INV_PRICE / MRP_CUR_STOCK_NUM, else 0.
    static double UnitPrice(TdmUpdata& dm, int itemId);

    // "生成出库单" for the request: none (MSG01), handled meanwhile, an open issue document
    // (MSG02, that one shown), locked by another keeper; else the document with a line per
    // request line still open, shown. Done when made.
    Result Make(int requestId);
    // What the line's item can be taken from (StockLotCandidates), one row per location and lot:
    // WAREHOUSE_CODE, WAREHOUSE_AREA_CODE, LOCATION_CODE, current_Number, Qty_LotCanUse,
    // inLineID, ItemClass, CREATION_DATE, vendor_name, Available.
    db::DataSet LotChoices(int row);
    // The choice applied to the line and stored; a choice short of the need asks MSG09 and on
    // yes appends a line for the rest (marked for return after use), to get its own choice.
    bool ChooseLot(int row, const db::DataSet& choices, int choiceRow);
    // Stores edited lines (quantities, marks).
    void SaveLines();
    // Lines without quantity deleted; then 0 to go on, -1 after a message (MSG12, MSG16, MSG13,
    // MSG14 with the location codes, MSG15), -3 when no line is left.
    int CheckIssueLines();
    // "处理完成，关闭此单" (see the steps in the source).
    Result Post();
    // "结束订单": the request to '6' without issue, after MSG06.
    Result EndRequest(int requestId);
    // "取消出库": after MSG11 the document goes and the request's lock is freed.
    Result Cancel();
};

// The receipt of approved returns (type 'I', state '4').
class FeiReturn : public FeiDocument {
public:
    explicit FeiReturn(TdmUpdata& dm);

    bool CanEdit() const { return canEdit_; }
    // The returns of the keeper's scope: with the add right all approved returns, else those of
    // his department (EditDept), with bound values.
    QString ScopeWhere() const;
    QVariantList ScopeValues() const;
    db::DataSet Persons();
    db::DataSet Returns(const QString& personCode);
    db::DataSet ReturnLines(int returnId);

    // "生成入库单" for the return: none (MSG01), an open receipt (MSG02, shown), handled
    // meanwhile, received before (MSG03, yes then MSG04), locked; else the document with one
    // line per returned holding (with 711085 only items of the operator's types), on the
    // suggested location (MSG06).
    Result Make(int returnId);
    // The locations a line may go to (LocationChoicesFor of its item).
    db::DataSet LocationChoices(int row);
    // An empty location is taken; one that holds stock only with 711001 (its quantity noted),
    // else MSG07 and the location is cleared. Stored.
    bool SetLocation(int row, const QString& location);
    void SaveLines();
    // "保存并提交" (see the steps in the source).
    Result Post();
    // As the receipt page knows it: posting, and the barcodes a return never has.
    using Submitted = Result;
    Result Submit() { return Post(); }
    QStringList Barcodes(int) const { return {}; }
    void AddBarcode(int, const QString&) {}
    void DeleteBarcode(int, const QString&) {}
    // "取消入库": no document (MSG11); after MSG12 the document goes, the lock is freed (MSG13).
    Result Cancel();
    // "返回修改": the ticked returns of the scope back to '1', EditDept empty. The number moved.
    int SendBack();

private:
    bool canEdit_ = false;
    bool canAdd_ = false;
    QString dept_;
};

// The holdings query: the five lists with their filters, as SQL with bound values.
struct FeiQueryFilter {
    QDate from, to;       // whole days, both included
    int personId = 0;     // 0: everybody
    QString personCode;   // the transfers' giver or receiver; empty: everybody
    QString itemCode;     // anywhere in the code, regardless of case
};

class FeiQuery {
public:
    enum Page { Held = 0, Issues, Returns, Scraps, Transfers, PageCount };
    // The holders of indirect materials: ID, CODE, NAME (no ORDER BY, for a drop-down).
    static QString PersonsSelect();
    // The statement of a page and its values.
    static QString Select(Page page, const FeiQueryFilter& f, QVariantList& values);
    static db::DataSet Rows(TdmUpdata& dm, Page page, const FeiQueryFilter& f);
    // The export title: "个人保有资产报表" + person + two blanks + the dates.
    static QString ExportTitle(const QString& person, const QDate& from, const QDate& to);
};

} // namespace tarn::inventory
