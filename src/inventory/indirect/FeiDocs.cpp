/*
 * Turns approved requests and returns for personal items into stock documents of type 'FEI', posts
 * them, and queries what people hold. FeiDocument is the shared base: it finds the open document,
 * builds a header and lines in memory, stores them in one transaction and drops them again.
 * FeiIssue and FeiReturn run the same course over it: Make locks the source and stores a document
 * in state 'NEW', the lines are given lots or locations, and Post or Cancel ends it and frees the
 * source. For each direction the tables carry the open document, so a new Make first looks for one
 * and loads it instead. FeiQuery stands apart and builds the read-only lists.
 */
#include "inventory/indirect/FeiDocs.h"
#include "inventory/indirect/IndNames.h"
#include "inventory/indirect/IndRequest.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/BoundConditions.h"
#include "shared/StockDocs.h"
#include "shared/StockLotCandidates.h"
#include "shared/TGlobalParams.h"
#include "shared/TakenDocCode.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QStringList>

namespace tarn::inventory {

namespace {

// Said when a request is no longer in state '4' at Make, at EndRequest or inside the posting
// transaction.
const QString FeiGoneText = QStringLiteral("此领料单已经被其他人处理！请选择其他单据");
// Said when LockSourceDoc refuses the request, which is a different case from a request whose
// state has moved on.
const QString FeiIssueLockedText =
    QStringLiteral("此领料单已经被其他人在处理，若是生成出库单后异常退出，1小时后才能处理！");
const QString FeiReturnGoneText = QStringLiteral("此单据已经被其他人处理！");
const QString FeiReturnLockedText =
    QStringLiteral("此退库单已经有其他人在处理，若是生成入库单后异常退出，1小时后才能处理！");

// Quantities are compared with the tolerance of the stock primitives.
constexpr double FeiEps = 0.000001;

} // namespace

// --- FeiDocument ---------------------------------------------------------------------------------

FeiDocument::FeiDocument(TdmUpdata& dm, const QString& direction)
    : StockDocData(dm), dm_(dm), direction_(direction)
{
    // Ties sourceId_ to the header's SOURCE_HEADER_ID. Drop and both Post methods rely on it as
    // the request or return to free or to move on.
    followSource("SOURCE_HEADER_ID", sourceId_, WithoutDocument::Zero);
}

QString FeiDocument::Msg(const QString& section, const char* key) const
{
    return dm_.GetMsg(section, QString::fromLatin1(key));
}

void FeiDocument::Show(const QString& section, const char* key)
{
    dm_.ShowMsg(section, QString::fromLatin1(key));
}

void FeiDocument::Say(const QString& text)
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

// The open document is looked up by direction and state, not by user. MIN over no rows is NULL,
// which toInt turns into 0, so 0 means there is none; with several open the lowest ID is taken.
int FeiDocument::OpenDocId()
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT MIN(ID) FROM inv_material_transactions_main WHERE Transaction_type = ? AND "
                               "OPERATE_TYPE = 'FEI' AND CUR_STATE = 'NEW'"),
                {direction_})
        .toInt();
}

// Holds at most one key, because one document per direction is worked on at a time; the list is
// empty when none is open.
QVariantList FeiDocument::documentKeys()
{
    const int id = OpenDocId();
    return id > 0 ? QVariantList{id} : QVariantList{};
}

void FeiDocument::LoadDocument(int docId)
{
    load(docId);
}

// Brings the members in line with the tables: with no open document the loaded one is cleared and
// false is returned. Callers that refuse because of an open document use this to put that document
// before the user.
bool FeiDocument::LoadOpen()
{
    const int id = OpenDocId();
    if (id <= 0) {
        Forget();
        return false;
    }
    LoadDocument(id);
    // Tests what was loaded rather than the ID found, since the document can disappear between the
    // two queries.
    return docId_ > 0;
}

void FeiDocument::Forget()
{
    clear();
}

// Fills a header and prepares empty lines in memory; nothing is written to the two document tables
// here. Returns the new ID, or 0 when no key or no document code could be had, and the caller must
// then release the source lock itself. The caller owns `code`, because it has to outlive this
// method until the document is stored. `source` must have a row, as its row 0 supplies the header.
int FeiDocument::NewDocument(db::DataSet& header, db::DataSet& lines, std::optional<TakenDocCode>& code, int codeKind,
                             const QVariant& date, const db::DataSet& source, const QString& docName)
{
    db::Connection& conn = dm_.Data_01();
    // A condition that no row meets loads the columns alone, so the appended rows have the fields
    // of the table.
    header.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE 1 = 0"));
    lines.load(conn, QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"));
    const int docId = dm_.GetNextID(StockDocMain, QStringLiteral("ID"));
    code.emplace(dm_, codeKind, StockDocMain);
    if (docId <= 0 || !code->ok())
        return 0;
    code->OwnKey(docId);
    const int h = header.appendRow();
    SetCell(header, h, "ID", docId);
    SetCell(header, h, "INV_DOC_CODE", code->code());
    SetCell(header, h, "DOC_CREATED_DATE", date);
    SetCell(header, h, "CREATION_DATE", date);
    SetCell(header, h, "CREATED_BY", dm_.GlobalParams().GetUserID());
    // Direction, type and 'NEW' are together what OpenDocId searches for; a document stored
    // without any of the three would not be found again.
    SetCell(header, h, "Transaction_type", direction_);
    SetCell(header, h, "OPERATE_TYPE", FeiKind);
    SetCell(header, h, "SOURCE_HEADER_ID", source.value(0, QStringLiteral("ID")));
    SetCell(header, h, "VENDOR_CODE", source.value(0, QStringLiteral("Need_byCode")));
    SetCell(header, h, "vendor_name", source.value(0, QStringLiteral("Need_byName")));
    SetCell(header, h, "OPERATE_DOC_NAME", docName);
    SetCell(header, h, "OPERATE_DOC_CODE", source.value(0, QStringLiteral("OPERATE_DOC_CODE")));
    SetCell(header, h, "COMMENT", source.value(0, QStringLiteral("COMMENT")));
    SetCell(header, h, "CUR_STATE", QStringLiteral("NEW"));
    return docId;
}

// Sets what lines of both directions share. Two values steer posting later: Material_Source_type
// 'INV' makes FeiIssue::Post take the line from stock, and Has_Change_Other 'N' lets
// FeiReturn::Post receive it. The ID is drawn at once, so a line that is later discarded leaves
// its number unused.
int FeiDocument::NewLine(db::DataSet& lines, int docId, const QVariant& date)
{
    const int l = lines.appendRow();
    SetCell(lines, l, "id", dm_.GetNextID(StockDocDetail, QStringLiteral("ID")));
    SetCell(lines, l, "doc_ID", docId);
    SetCell(lines, l, "ItemClass", QStringLiteral("1"));
    SetCell(lines, l, "Material_Source_type", QStringLiteral("INV"));
    SetCell(lines, l, "Has_Change_Other", QStringLiteral("N"));
    SetCell(lines, l, "CREATION_DATE", date);
    SetCell(lines, l, "CREATED_BY", dm_.GlobalParams().GetUserID());
    return l;
}

// Header and lines go in together or not at all. False means a unique key was violated, which the
// callers answer as a document already open by showing that one. The source lock is released on
// either kind of error, so a caller must not do it after a false; other database errors are passed
// on.
bool FeiDocument::StoreMade(db::DataSet& header, db::DataSet& lines)
{
    db::Connection& conn = dm_.Data_01();
    try {
        db::Transaction tx(conn);
        header.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
        lines.applyUpdates(conn, StockDocDetail, {QStringLiteral("id")});
        tx.commit();
    } catch (const db::DbError& e) {
        // When this handler runs the transaction object is already destroyed without a commit, so
        // the lock is released after the attempt has ended. The source ID comes from the new
        // header, as sourceId_ does not belong to this document yet.
        dm_.UnlockSourceDoc(FeiKind, header.value(0, QStringLiteral("SOURCE_HEADER_ID")).toInt());
        if (e.isUniqueViolation())
            return false;
        throw;
    }
    return true;
}

// Removes the unposted document and then empties the members. DropUnsubmitted has to come before
// Forget, because it needs docId_ and sourceId_; without a document just the members are reset.
void FeiDocument::Drop()
{
    if (docId_ > 0)
        DropUnsubmitted(dm_, docId_, FeiKind, sourceId_);
    pending_ = false;
    Forget();
}

// --- FeiIssue ------------------------------------------------------------------------------------

FeiIssue::FeiIssue(TdmUpdata& dm) : FeiDocument(dm, QStringLiteral("O")) {}

// One row per requester with an issue request in state '4', the same state that Make and Post
// demand.
db::DataSet FeiIssue::Persons()
{
    db::DataSet d;
    d.load(dm_.Data_01(), QStringLiteral("SELECT DISTINCT Need_byCode, Need_byName, Need_byID FROM person_item_transactions_main "
                                         "WHERE CUR_STATE = '4' AND Transaction_type = 'O' ORDER BY Need_byCode"));
    return d;
}

// A blank person code leaves out the person condition and lists the waiting requests of everybody.
db::DataSet FeiIssue::Requests(const QString& personCode)
{
    ui::BoundConditions c;
    c.add(QStringLiteral("Transaction_type = 'O' AND CUR_STATE = '4'"));
    if (!personCode.trimmed().isEmpty())
        c.equals(QStringLiteral("Need_byCode"), personCode.trimmed());
    db::DataSet d;
    d.load(dm_.Data_01(), QStringLiteral("SELECT * FROM person_item_transactions_main") + c.where() + QStringLiteral(" ORDER BY ID"),
           c.values());
    return d;
}

db::DataSet FeiIssue::RequestLines(int requestId)
{
    db::DataSet d;
    d.load(dm_.Data_01(), QStringLiteral("SELECT * FROM person_item_transactions_detail WHERE HEADER_ID = ? ORDER BY ID"), {requestId});
    return d;
}

// The stored unit price wins when it is not 0. Otherwise the stock value is spread over the stock
// quantity: INV_PRICE 500 with MRP_CUR_STOCK_NUM 20 gives 25. A missing item, or a stock of 0 or
// less, gives 0, which also avoids the division by zero.
double FeiIssue::UnitPrice(TdmUpdata& dm, int itemId)
{
    db::DataSet item;
    item.load(dm.Data_01(), QStringLiteral("SELECT INV_PRICE_UNIT, INV_PRICE, MRP_CUR_STOCK_NUM FROM inv_items WHERE ID = ?"), {itemId});
    if (item.rowCount() == 0)
        return 0;
    const double unit = CellNum(item, 0, "INV_PRICE_UNIT");
    if (unit != 0)
        return unit;
    const double stock = CellNum(item, 0, "MRP_CUR_STOCK_NUM");
    return stock > 0 ? CellNum(item, 0, "INV_PRICE") / stock : 0;
}

// Makes the stock-out document for what is still open on a request. The cheap refusals come first
// and the lock is taken after them, so they have nothing to undo. From the lock on, each refusal
// releases it, either here or in StoreMade; on success it stays until Post or Drop.
FeiIssue::Result FeiIssue::Make(int requestId)
{
    db::Connection& conn = dm_.Data_01();
    if (requestId <= 0) {
        Show(FeiOutSection, "MSG01");
        return Result::Refused;
    }
    // The state is read again because the request may have been handled since the list was shown.
    db::DataSet request;
    request.load(conn, QStringLiteral("SELECT * FROM person_item_transactions_main WHERE ID = ? AND Transaction_type = 'O' AND "
                                      "CUR_STATE = '4'"),
                 {requestId});
    if (request.rowCount() == 0) {
        Say(FeiGoneText);
        return Result::Refused;
    }
    // An open document has to be posted or cancelled first. It is loaded here so that the user can
    // do so.
    if (OpenDocId() > 0) {
        Show(FeiOutSection, "MSG02");
        LoadOpen();
        return Result::Refused;
    }
    if (!dm_.LockSourceDoc(FeiKind, requestId)) {
        Say(FeiIssueLockedText);
        return Result::Refused;
    }
    db::DataSet header, lines;
    // A refusal below stores no document and gives the code back.
    std::optional<TakenDocCode> code;
    const int docId = NewDocument(header, lines, code, FeiIssueCodeKind, dm_.Today(), request, Msg(FeiOutSection, "MSG03"));
    if (docId <= 0) {
        dm_.UnlockSourceDoc(FeiKind, requestId);
        return Result::Refused;
    }
    // On the header this column carries the requester's ID, which Post hands to AddPersonalItem as
    // the person receiving the holding. On the lines the column of the same name is the request
    // line.
    SetCell(header, 0, "SOURCE_LINE_ID", request.value(0, QStringLiteral("Need_byID")));

    db::DataSet wanted;
    // The left join keeps a request line whose item record is missing; its code and name are then
    // null, and Post refuses the document when it checks the item.
    wanted.load(conn, QStringLiteral("SELECT d.ID, d.ITEM_ID, d.QUANTITY, d.QUANTITY_COMMITTED, d.USE_TYPE, i.CODE, i.NAME, "
                                     "i.UNIT_OF_ISSUE, i.MAP_NO, i.SPECIFICATION FROM person_item_transactions_detail d "
                                     "LEFT JOIN inv_items i ON i.ID = d.ITEM_ID WHERE d.HEADER_ID = ? ORDER BY d.ID"),
                {requestId});
    QList<QPair<int, double>> prices;
    for (int r = 0; r < wanted.rowCount(); ++r) {
        const int itemId = wanted.value(r, QStringLiteral("ITEM_ID")).toInt();
        const double price = UnitPrice(dm_, itemId);
        // Collected before the test below, so request lines that are already fully issued get a
        // price as well.
        prices.append({wanted.value(r, QStringLiteral("ID")).toInt(), price});
        // A line for 10 with 4 committed has 6 open and becomes a document line for 6; at 10
        // committed it gets none. If no request line has anything open, the document is stored
        // without lines and Post drops it.
        const double open = CellNum(wanted, r, "QUANTITY") - CellNum(wanted, r, "QUANTITY_COMMITTED");
        if (open <= 0)
            continue;
        const int l = NewLine(lines, docId, dm_.Today());
        SetCell(lines, l, "ITEM_ID", itemId);
        SetCell(lines, l, "ITEM_CODE", wanted.value(r, QStringLiteral("CODE")));
        SetCell(lines, l, "ITEM_NAME", wanted.value(r, QStringLiteral("NAME")));
        SetCell(lines, l, "UNIT_OF_ISSUE", wanted.value(r, QStringLiteral("UNIT_OF_ISSUE")));
        // Copied when filled, so that a blank value of the item leaves the cell of the new line
        // unset.
        for (const char* c : {"MAP_NO", "SPECIFICATION"})
            if (!CellText(wanted, r, c).isEmpty())
                SetCell(lines, l, c, CellText(wanted, r, c));
        SetCell(lines, l, "SOURCE_LINE_QTY", CellNum(wanted, r, "QUANTITY"));
        SetCell(lines, l, "SOURCE_LINE_ID", wanted.value(r, QStringLiteral("ID")));
        // QTY_NEEDED stays as the need that ChooseLot compares with a lot, while Trans_QUANTITY is
        // the amount to be issued and may be lowered.
        SetCell(lines, l, "QTY_NEEDED", open);
        SetCell(lines, l, "Trans_QUANTITY", open);
        SetCell(lines, l, "Price_of_Unit", price);
        SetCell(lines, l, "Price_Of_Unit_INV_Notax", price);
        // The mark that makes Post turn the issued quantity into a holding of the requester.
        if (CellText(wanted, r, "USE_TYPE") == IndBorrowed)
            SetCell(lines, l, "opState", QStringLiteral("Y"));
    }
    // StoreMade has already released the lock at this point, so this branch just shows the
    // document that is open.
    if (!StoreMade(header, lines)) {
        Show(FeiOutSection, "MSG02");
        LoadOpen();
        return Result::Refused;
    }
    // Tells the code holder that the document exists, so the code is not given back when `code`
    // goes out of scope.
    code->Stored();
    // Reached after the document is stored, so a refused Make leaves the prices of the request as
    // they were.
    for (const auto& p : prices)
        conn.exec(QStringLiteral("UPDATE person_item_transactions_detail SET UNIT_PRICE = ? WHERE ID = ?"), {p.second, p.first});
    pending_ = true;
    LoadDocument(docId);
    return Result::Done;
}

// Candidate lots and places for a line, in the column layout that ChooseLot reads back. The
// columns are set before the row is tested, so a bad row index still gives a usable table without
// rows. A candidate without a lot has 0 as its lot quantity, and an empty class becomes "1".
db::DataSet FeiIssue::LotChoices(int row)
{
    db::DataSet d;
    d.setColumns({QStringLiteral("WAREHOUSE_CODE"), QStringLiteral("WAREHOUSE_AREA_CODE"), QStringLiteral("LOCATION_CODE"),
                  QStringLiteral("current_Number"), QStringLiteral("Qty_LotCanUse"), QStringLiteral("inLineID"),
                  QStringLiteral("ItemClass"), QStringLiteral("CREATION_DATE"), QStringLiteral("vendor_name"),
                  QStringLiteral("Available")});
    if (row < 0 || row >= lines().rowCount())
        return d;
    for (const StockLotCandidate& c : StockLotCandidates(dm_, lines().value(row, QStringLiteral("ITEM_ID")).toInt(), -1)) {
        const int r = d.appendRow();
        SetCell(d, r, "WAREHOUSE_CODE", c.whCode);
        SetCell(d, r, "WAREHOUSE_AREA_CODE", c.areaCode);
        SetCell(d, r, "LOCATION_CODE", c.locCode);
        SetCell(d, r, "current_Number", c.onHand);
        SetCell(d, r, "Qty_LotCanUse", c.lotId > 0 ? c.lotQty : 0.0);
        SetCell(d, r, "inLineID", c.lotId);
        SetCell(d, r, "ItemClass", c.itemClass.isEmpty() ? QStringLiteral("1") : c.itemClass);
        SetCell(d, r, "CREATION_DATE", c.lotCreated);
        SetCell(d, r, "vendor_name", c.vendorName);
        SetCell(d, r, "Available", c.Available());
    }
    return d;
}

// Puts the chosen lot and place on the line and splits the line if the lot is too small. A need of
// 10 against a lot with 6 lowers the line to 6; if the user agrees, a second line for 4 is added
// and the first then needs 6. If the user declines, the line keeps its need of 10 and issues 6.
// When the lot covers the need, Trans_QUANTITY is left as it stands. Row indexes out of range
// return false and change nothing.
bool FeiIssue::ChooseLot(int row, const db::DataSet& choices, int choiceRow)
{
    db::DataSet& l = lines();
    if (row < 0 || row >= l.rowCount() || choiceRow < 0 || choiceRow >= choices.rowCount())
        return false;
    const double onHand = CellNum(choices, choiceRow, "current_Number");
    const double lotRest = CellNum(choices, choiceRow, "Qty_LotCanUse");
    // A lot's own rest limits the line; a candidate with no lot quantity is limited by what lies
    // on the location.
    const double available = lotRest > 0 ? lotRest : onHand;
    SetCell(l, row, "Trans_Location_QUANTITY", onHand);
    SetCell(l, row, "Qty_LotCanUse", available);
    SetCell(l, row, "WAREHOUSE_CODE", CellText(choices, choiceRow, "WAREHOUSE_CODE"));
    SetCell(l, row, "WAREHOUSE_AREA_CODE", CellText(choices, choiceRow, "WAREHOUSE_AREA_CODE"));
    SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", CellText(choices, choiceRow, "LOCATION_CODE"));
    SetCell(l, row, "intransLineID", choices.value(choiceRow, QStringLiteral("inLineID")).toInt());
    SetCell(l, row, "ItemClass", CellText(choices, choiceRow, "ItemClass"));
    const double needed = CellNum(l, row, "QTY_NEEDED");
    if (available < needed - FeiEps) {
        SetCell(l, row, "Trans_QUANTITY", available);
        if (dm_.Op().confirm(Msg(FeiOutSection, "MSG09"), TdmUpdata::ProgramTitle())) {
            const int r = NewLine(l, docId_, dm_.Today());
            // The new line keeps the same SOURCE_LINE_ID, which lets Post add both amounts to one
            // request line. Lot and location are not copied: the rest needs a choice of its own,
            // and CheckIssueLines refuses the document until it has one.
            for (const char* c : {"SOURCE_LINE_ID", "ITEM_ID", "ITEM_NAME", "ITEM_CODE", "UNIT_OF_ISSUE", "SOURCE_LINE_QTY",
                                  "Price_of_Unit", "Price_Of_Unit_INV_Notax", "MAP_NO", "SPECIFICATION"})
                SetCell(l, r, c, l.value(row, QString::fromLatin1(c)));
            const double rest = needed - available;
            // The first line now needs what it takes; the rest is the new line's.
            SetCell(l, row, "QTY_NEEDED", available);
            SetCell(l, r, "QTY_NEEDED", rest);
            SetCell(l, r, "Trans_QUANTITY", rest);
            SetCell(l, r, "opState", QStringLiteral("Y"));
        }
    }
    SaveLines();
    return true;
}

// Writes pending line changes and then folds the change log in, so the next hasChanges reports
// just what was edited after this call. Without a document nothing is written, but the log is
// still folded.
void FeiIssue::SaveLines()
{
    if (docId_ > 0 && lines().hasChanges())
        ApplyDocLines(dm_, lines());
    lines().mergeChangeLog();
}

// Returns 0 when the lines can be posted, -1 after a message when one cannot, and -3 when none is
// left. Lines with nothing to issue are deleted and saved before the checks, so they stay deleted
// even if a later check refuses. The first failing line ends the check.
int FeiIssue::CheckIssueLines()
{
    db::DataSet& l = lines();
    // Runs from the last row down, because deleting a row moves the ones after it.
    for (int r = l.rowCount() - 1; r >= 0; --r)
        if (CellNum(l, r, "Trans_QUANTITY") <= 0)
            l.deleteRow(r);
    SaveLines();
    const int n = l.rowCount();
    for (int r = 0; r < n; ++r) {
        const double qty = CellNum(l, r, "Trans_QUANTITY");
        const QString location = CellText(l, r, "WAREHOUSE_AREA_LOCATION_CODE");
        if (qty > CellNum(l, r, "Trans_Location_QUANTITY") + FeiEps) {
            Show(FeiOutSection, "MSG12");
            return -1;
        }
        if (qty > CellNum(l, r, "Qty_LotCanUse") + FeiEps) {
            Show(FeiOutSection, "MSG16");
            return -1;
        }
        if (location.isEmpty()) {
            Show(FeiOutSection, "MSG13");
            return -1;
        }
        QStringList codes;
        bool duplicate = false, overdrawn = false;
        double sum = qty;
        const int lot = l.value(r, QStringLiteral("intransLineID")).toInt();
        // Looking at later rows is enough, since each pair is met once, from its earlier line. The
        // same lot twice on a location counts as a duplicate. Different lots are summed against
        // the stock of the location: with 10 on hand, lines of 6 and 5 each pass alone, but 6 + 5
        // = 11 is refused.
        for (int later = r + 1; later < n; ++later) {
            if (CellText(l, later, "WAREHOUSE_AREA_LOCATION_CODE") != location)
                continue;
            codes << location;
            if (l.value(later, QStringLiteral("intransLineID")).toInt() == lot) {
                duplicate = true;
            } else {
                sum += CellNum(l, later, "Trans_QUANTITY");
                if (sum > CellNum(l, r, "Trans_Location_QUANTITY") + FeiEps)
                    overdrawn = true;
            }
        }
        if (duplicate) {
            Say(Msg(FeiOutSection, "MSG14") + codes.join(QStringLiteral(",")));
            return -1;
        }
        if (overdrawn) {
            Show(FeiOutSection, "MSG15");
            return -1;
        }
    }
    return n == 0 ? -3 : 0;
}

// Posting: the lines are checked; a document left without lines is dropped (MSG07) and the
// request freed. Then in one transaction: the document 'NEW' -> '3' and the request '4' -> '6'
// (both by row count), lots and locations give the lines' quantities (a lot that gives less
// lowers its line), borrowed lines become holdings of the requester, and each request line
// records the sum of what its posted lines issued.
FeiIssue::Result FeiIssue::Post()
{
    if (docId_ <= 0)
        return Result::Refused;
    // Checked before the transaction is opened, so the messages and the removal of empty lines do
    // not happen inside it.
    const int check = CheckIssueLines();
    if (check == -1)
        return Result::Refused;
    if (check == -3) {
        Drop();
        Show(FeiOutSection, "MSG07");
        return Result::Dropped;
    }
    db::Connection& conn = dm_.Data_01();
    // Kept in a local because Forget clears the members before this method is done, and the lock
    // is released by this ID.
    const int requestId = sourceId_;
    const int person = header().value(0, QStringLiteral("SOURCE_LINE_ID")).toInt();
    // Posting works on a data set of its own: quantities lowered on the way are changed in `l` and
    // reach the table through ApplyDocLines.
    db::DataSet l = lines();
    QString failure;
    try {
        db::Transaction tx(conn);
        // The old state is part of both conditions, so a row count other than 1 shows that someone
        // else was first. If the document's update misses, the request's is not tried; either miss
        // undoes both.
        if (conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE ID = ? AND CUR_STATE = 'NEW'"),
                      {docId_})
                != 1
            || conn.exec(QStringLiteral("UPDATE person_item_transactions_main SET CUR_STATE = '6' WHERE ID = ? AND CUR_STATE = '4' "
                                        "AND Transaction_type = 'O'"),
                         {requestId})
                   != 1) {
            tx.rollback();
            Say(FeiGoneText);
            return Result::Failed;
        }
        const auto fromStock = [&l](int r) { return CellText(l, r, "Material_Source_type") == QLatin1String("INV"); };
        // All items are looked up before any stock is moved, so a missing one is reported by its
        // code.
        for (int r = 0; r < l.rowCount(); ++r)
            if (fromStock(r)
                && conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_items WHERE ID = ?"), {l.value(r, QStringLiteral("ITEM_ID"))})
                           .toInt()
                       == 0) {
                tx.rollback();
                Say(Msg(FeiOutSection, "MSG17").arg(CellText(l, r, "ITEM_CODE")));
                return Result::Failed;
            }
        // Must run before the holdings are made: it can lower Trans_QUANTITY, and the loop below
        // reads the lowered value. If a line for 6 gets 5 from its lot, the holding is 5 too.
        if (!PostStockOut(dm_, l, failure, nullptr, fromStock)) {
            tx.rollback();
            dm_.Op().showError(failure, TdmUpdata::ProgramTitle());
            return Result::Failed;
        }
        for (int r = 0; r < l.rowCount(); ++r) {
            const double qty = CellNum(l, r, "Trans_QUANTITY");
            if (!fromStock(r) || qty <= 0 || CellText(l, r, "opState") != QLatin1String("Y"))
                continue;
            db::DataSet item;
            item.load(conn, QStringLiteral("SELECT CODE, NAME, UNIT_OF_ISSUE, SPECIFICATION FROM inv_items WHERE ID = ?"),
                      {l.value(r, QStringLiteral("ITEM_ID"))});
            // Any result but 0 undoes the whole posting, including stock already taken for earlier
            // lines.
            if (dm_.AddPersonalItem(l.value(r, QStringLiteral("ITEM_ID")).toInt(), CellText(item, 0, "CODE"),
                                    CellText(item, 0, "NAME"), CellText(item, 0, "UNIT_OF_ISSUE"),
                                    CellText(item, 0, "SPECIFICATION"), CellNum(l, r, "Price_of_Unit"), qty, requestId,
                                    l.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt(), person)
                != 0) {
                tx.rollback();
                Say(Msg(FeiOutSection, "MSG18").arg(CellText(l, r, "ITEM_CODE")));
                return Result::Failed;
            }
        }
        // Has to come before the update below, which sums Trans_QUANTITY from the table and not
        // from `l`. Split lines of 6 and 4 then raise QUANTITY_COMMITTED by 10; saved later,
        // lowered quantities would be missed.
        ApplyDocLines(dm_, l);
        // Split lines of one request line add up.
        conn.exec(QStringLiteral("UPDATE person_item_transactions_detail SET QUANTITY_COMMITTED = COALESCE(QUANTITY_COMMITTED, 0) + "
                                 "(SELECT COALESCE(SUM(d.Trans_QUANTITY), 0) FROM inv_material_transactions_Detail d WHERE "
                                 "d.doc_ID = ? AND d.Material_Source_type = 'INV' AND d.SOURCE_LINE_ID = "
                                 "person_item_transactions_detail.ID) WHERE HEADER_ID = ? AND ID IN (SELECT SOURCE_LINE_ID FROM "
                                 "inv_material_transactions_Detail WHERE doc_ID = ? AND Material_Source_type = 'INV')"),
                  {docId_, requestId, docId_});
        tx.commit();
    } catch (const db::DbError& e) {
        // On this path the members are kept and the request stays locked, so the user can try
        // again or cancel.
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return Result::Failed;
    }
    // Released after the commit, when the request is already in '6' and Make can no longer pick it
    // up.
    dm_.UnlockSourceDoc(FeiKind, requestId);
    pending_ = false;
    Forget();
    Show(FeiOutSection, "MSG08");
    return Result::Done;
}

// Closes a request without issuing anything: its state goes from '4' to '6', and quantities and
// holdings are not touched. Refused while an issue document is open. A DbError is not caught here
// and reaches the caller.
FeiIssue::Result FeiIssue::EndRequest(int requestId)
{
    if (requestId <= 0) {
        Show(FeiOutSection, "MSG04");
        return Result::Refused;
    }
    if (OpenDocId() > 0) {
        Show(FeiOutSection, "MSG05");
        LoadOpen();
        return Result::Refused;
    }
    if (!dm_.Op().confirm(Msg(FeiOutSection, "MSG06"), TdmUpdata::ProgramTitle()))
        return Result::Refused;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    if (conn.exec(QStringLiteral("UPDATE person_item_transactions_main SET CUR_STATE = '6' WHERE ID = ? AND CUR_STATE = '4' AND "
                                 "Transaction_type = 'O'"),
                  {requestId})
        != 1) {
        tx.rollback();
        Say(FeiGoneText);
        return Result::Failed;
    }
    tx.commit();
    return Result::Done;
}

// Asks first, then drops the document through Drop; the request keeps its state '4' and can be
// made into a document again.
FeiIssue::Result FeiIssue::Cancel()
{
    if (docId_ <= 0)
        return Result::Refused;
    if (!dm_.Op().confirm(Msg(FeiOutSection, "MSG11"), TdmUpdata::ProgramTitle()))
        return Result::Refused;
    Drop();
    return Result::Done;
}

// --- FeiReturn -----------------------------------------------------------------------------------

FeiReturn::FeiReturn(TdmUpdata& dm) : FeiDocument(dm, QStringLiteral("I"))
{
    const TGlobalParams& gp = dm.GlobalParams();
    canEdit_ = gp.GetCanEdit();
    canAdd_ = gp.GetCanAdd();
    dept_ = gp.GetDeptCode().trimmed();
}

// The returns this operator may handle: all in state '4' with the right to add, otherwise those of
// the operator's own EditDept. The text holds one placeholder just when canAdd_ is false, and
// ScopeValues must supply exactly that value; change the two together.
QString FeiReturn::ScopeWhere() const
{
    QString w = QStringLiteral("CUR_STATE = '4' AND Transaction_type = 'I'");
    if (!canAdd_)
        w += QStringLiteral(" AND EditDept = ?");
    return w;
}

QVariantList FeiReturn::ScopeValues() const
{
    return canAdd_ ? QVariantList{} : QVariantList{dept_};
}

db::DataSet FeiReturn::Persons()
{
    db::DataSet d;
    d.load(dm_.Data_01(),
           QStringLiteral("SELECT DISTINCT Need_byCode, Need_byName, Need_byID FROM person_item_transactions_main WHERE ")
               + ScopeWhere() + QStringLiteral(" ORDER BY Need_byCode"),
           ScopeValues());
    return d;
}

db::DataSet FeiReturn::Returns(const QString& personCode)
{
    QString sql = QStringLiteral("SELECT * FROM person_item_transactions_main WHERE ") + ScopeWhere();
    QVariantList values = ScopeValues();
    // The person condition is appended after the scope, and its value after the scope's value,
    // because placeholders are filled by position.
    if (!personCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND Need_byCode = ?");
        values << personCode.trimmed();
    }
    db::DataSet d;
    d.load(dm_.Data_01(), sql + QStringLiteral(" ORDER BY ID"), values);
    return d;
}

db::DataSet FeiReturn::ReturnLines(int returnId)
{
    db::DataSet d;
    d.load(dm_.Data_01(), QStringLiteral("SELECT * FROM person_item_transactions_detail WHERE HEADER_ID = ? ORDER BY ID"), {returnId});
    return d;
}

// Makes the stock-in document for a return. It follows FeiIssue::Make, but looks for an open
// document before reading the return, and asks when the return was already received once. The lock
// passes on in the same way: released on refusal, kept after success until Post or Drop.
FeiReturn::Result FeiReturn::Make(int returnId)
{
    db::Connection& conn = dm_.Data_01();
    if (returnId <= 0) {
        Show(FeiInSection, "MSG01");
        return Result::Refused;
    }
    if (OpenDocId() > 0) {
        Show(FeiInSection, "MSG02");
        LoadOpen();
        return Result::Refused;
    }
    db::DataSet ret;
    ret.load(conn, QStringLiteral("SELECT * FROM person_item_transactions_main WHERE ID = ? AND ") + ScopeWhere(),
             QVariantList{returnId} + ScopeValues());
    // Values stand in the order of the placeholders, the ID before the scope. A return outside the
    // operator's scope is answered like one that is gone.
    if (ret.rowCount() == 0) {
        Say(FeiReturnGoneText);
        return Result::Refused;
    }
    // Counts earlier stock-in documents of this return in whatever state, so a second one is made
    // just after the user agrees.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'FEI' AND "
                                   "Transaction_type = 'I' AND SOURCE_HEADER_ID = ?"),
                    {returnId})
            .toInt()
        > 0) {
        if (!dm_.Op().confirm(Msg(FeiInSection, "MSG03"), TdmUpdata::ProgramTitle()))
            return Result::Refused;
        Show(FeiInSection, "MSG04");
    }
    // Taken after the question, so a dialog left open does not keep others from the return.
    if (!dm_.LockSourceDoc(FeiKind, returnId)) {
        Say(FeiReturnLockedText);
        return Result::Refused;
    }
    db::DataSet header, lines;
    std::optional<TakenDocCode> code;
    const int docId = NewDocument(header, lines, code, FeiReturnCodeKind, dm_.TodayDateOnly(), ret, Msg(FeiInSection, "MSG05"));
    if (docId <= 0) {
        dm_.UnlockSourceDoc(FeiKind, returnId);
        return Result::Refused;
    }
    SetCell(header, 0, "Request_Dept", ret.value(0, QStringLiteral("Request_Dept")));

    db::DataSet back;
    // What comes back is QUANTITY_COMMITTED, not QUANTITY, and lines with none are left out. The
    // I_ names keep the item's own values apart from the columns of d.*.
    back.load(conn, QStringLiteral("SELECT d.*, i.CODE AS I_CODE, i.UNIT_OF_ISSUE AS I_UNIT, i.MAP_NO AS I_MAP_NO, "
                                   "i.SPECIFICATION AS I_SPEC FROM person_item_transactions_detail d LEFT JOIN inv_items i ON "
                                   "i.ID = d.ITEM_ID WHERE d.HEADER_ID = ? AND d.QUANTITY_COMMITTED > 0 ORDER BY d.ID"),
              {returnId});
    const bool byType = dm_.GlobalParams().GetSys711085();
    for (int r = 0; r < back.rowCount(); ++r) {
        // With this setting on, lines whose item type is not the operator's are skipped and do not
        // appear on the document.
        if (byType && !dm_.IsOperatorItemType(CellText(back, r, "ITEM_CODE")))
            continue;
        const double qty = CellNum(back, r, "QUANTITY_COMMITTED");
        const int itemId = back.value(r, QStringLiteral("ITEM_ID")).toInt();
        const int l = NewLine(lines, docId, dm_.TodayDateOnly());
        // For a return this is the holding the item comes from, not the return line as on an
        // issue. Post lowers the holding by this ID.
        SetCell(lines, l, "SOURCE_LINE_ID", back.value(r, QStringLiteral("empContentsID")));
        SetCell(lines, l, "ITEM_ID", itemId);
        SetCell(lines, l, "ITEM_NAME", back.value(r, QStringLiteral("ITEM_NAME")));
        SetCell(lines, l, "ITEM_CODE", back.value(r, QStringLiteral("ITEM_CODE")));
        if (!CellText(back, r, "I_SPEC").isEmpty())
            SetCell(lines, l, "SPECIFICATION", CellText(back, r, "I_SPEC"));
        if (!CellText(back, r, "I_MAP_NO").isEmpty())
            SetCell(lines, l, "MAP_NO", CellText(back, r, "I_MAP_NO"));
        SetCell(lines, l, "UNIT_OF_ISSUE", back.value(r, QStringLiteral("I_UNIT")));
        // All four start equal. SOURCE_LINE_QTY then serves as the ceiling in Post when the user
        // has raised Trans_QUANTITY.
        for (const char* c : {"SOURCE_LINE_QTY", "QTY_NEEDED", "Trans_QUANTITY", "Qty_LotCanUse"})
            SetCell(lines, l, c, qty);
        SetCell(lines, l, "Price_of_Unit", back.value(r, QStringLiteral("UNIT_PRICE")));
        SetCell(lines, l, "Price_Of_Unit_INV_Notax", back.value(r, QStringLiteral("UNIT_PRICE")));
        QString location;
        double held = 0;
        // A suggestion the user may replace through SetLocation; when there is none the location
        // stays unset.
        dm_.SuggestLocations(itemId, CellText(back, r, "ITEM_CODE"), location, held);
        if (!location.isEmpty())
            SetCell(lines, l, "WAREHOUSE_AREA_LOCATION_CODE", location);
        SetCell(lines, l, "ITEM_VERTION", back.value(r, QStringLiteral("ITEM_REVISION")));
        SetCell(lines, l, "opState", QStringLiteral("Y"));
    }
    if (!StoreMade(header, lines)) {
        Show(FeiInSection, "MSG02");
        LoadOpen();
        return Result::Refused;
    }
    code->Stored();
    pending_ = true;
    LoadDocument(docId);
    Show(FeiInSection, "MSG06");
    return Result::Done;
}

// A row out of range gives a data set without rows, so SetLocation finds no match in it.
db::DataSet FeiReturn::LocationChoices(int row)
{
    if (row < 0 || row >= lines().rowCount())
        return {};
    return LocationChoicesFor(dm_, lines().value(row, QStringLiteral("ITEM_ID")).toInt(), CellText(lines(), row, "ITEM_CODE"));
}

// Accepts a location that is among the line's choices and holds nothing, or one that holds stock
// if the setting GetSys711001 allows it. A blank location clears the cell and counts as accepted.
// A refused one gives a message and also clears the cell, so the earlier location is not kept.
// Returns whether the input was accepted.
bool FeiReturn::SetLocation(int row, const QString& location)
{
    db::DataSet& l = lines();
    if (row < 0 || row >= l.rowCount())
        return false;
    const QString code = location.trimmed();
    bool taken = code.isEmpty();
    if (!taken) {
        const db::DataSet choices = LocationChoices(row);
        for (int c = 0; c < choices.rowCount() && !taken; ++c) {
            if (CellText(choices, c, "CODE") != code)
                continue;
            const double held = CellNum(choices, c, "current_Number");
            // Holdings below 0.00001 are rounding remainders and count as an empty location.
            if (held < 0.00001) {
                taken = true;
            } else if (dm_.GlobalParams().GetSys711001()) {
                SetCell(l, row, "Trans_Location_QUANTITY", held);
                taken = true;
            }
        }
    }
    if (!taken)
        Show(FeiInSection, "MSG07");
    SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", taken ? code : QString());
    SaveLines();
    return taken;
}

void FeiReturn::SaveLines()
{
    if (docId_ > 0 && lines().hasChanges())
        ApplyDocLines(dm_, lines());
    lines().mergeChangeLog();
}

// Posting: the document is validated (an empty one is dropped and the return freed); each line
// is capped at what the return asked. Then in one transaction: the document 'NEW' -> '3' and the
// return '4' -> '6' (row counts), every line a lot of what was received on its location, and
// the holding it comes from lowered by that much, never below 0.
FeiReturn::Result FeiReturn::Post()
{
    if (docId_ <= 0) {
        Show(FeiInSection, "MSG08");
        return Result::Refused;
    }
    // Pending edits are written first, so the stored lines match what is validated and posted.
    SaveLines();
    db::DataSet h = header(), l = lines();
    int headerRow = 0;
    const int valid = dm_.ValidateStockDoc(h, headerRow, l);
    // The codes are those of ValidateStockDoc: here -2 is the document to be dropped, whereas in
    // CheckIssueLines that is -3.
    if (valid == -1 || valid == -3)
        return Result::Refused;
    if (valid == -2) {
        Drop();
        return Result::Dropped;
    }
    // Decides which lines are received, and is used for the stock and for the holdings alike so
    // that both cover the same lines. It reads `l` by reference and therefore sees the capped
    // quantities. A line of 0.005 is below the limit and moves nothing.
    const auto take = [&l](int r) {
        return CellText(l, r, "Has_Change_Other") == QLatin1String("N") && CellNum(l, r, "Trans_QUANTITY") >= 0.01;
    };
    for (int r = 0; r < l.rowCount(); ++r) {
        // With 5 asked and 8 entered, 5 is received; a smaller entry stays as it is.
        const double asked = CellNum(l, r, "SOURCE_LINE_QTY");
        if (CellNum(l, r, "Trans_QUANTITY") > asked)
            SetCell(l, r, "Trans_QUANTITY", asked);
    }
    db::Connection& conn = dm_.Data_01();
    const int returnId = sourceId_;
    const QString code = CellText(h, 0, "OPERATE_DOC_CODE");
    try {
        db::Transaction tx(conn);
        if (conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3', EditDept = '' WHERE ID = ? AND "
                                     "CUR_STATE = 'NEW'"),
                      {docId_})
                != 1
            || conn.exec(QStringLiteral("UPDATE person_item_transactions_main SET CUR_STATE = '6' WHERE ID = ? AND CUR_STATE = '4' "
                                        "AND Transaction_type = 'I'"),
                         {returnId})
                   != 1) {
            tx.rollback();
            Say(FeiReturnGoneText);
            return Result::Failed;
        }
        QString failure;
        // Stock is received before the holdings are lowered, in the same transaction, so a failure
        // in either leaves both as they were.
        if (!PostStockIn(dm_, l, failure, take)) {
            tx.rollback();
            dm_.Op().showError(failure, TdmUpdata::ProgramTitle());
            return Result::Failed;
        }
        for (int r = 0; r < l.rowCount(); ++r) {
            if (!take(r))
                continue;
            const double qty = CellNum(l, r, "Trans_QUANTITY");
            // Set to the quantity just received, and the two prices below to the line's unit
            // price, so that ApplyDocLines saves them with the posting.
            for (const char* c : {"QTY_DEPT_AFFIRM", "QTY_FIN_AFFIRM", "QTY_ACCEPT"})
                SetCell(l, r, c, qty);
            for (const char* c : {"Price_Of_Unit_DEPT", "Price_Of_Unit_FIN"})
                SetCell(l, r, c, l.value(r, QStringLiteral("Price_of_Unit")));
            // Any result but 1 rolls everything back, including the lots already received, and
            // names the item that failed.
            if (dm_.ReducePersonalCurrentChecked(conn, l.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt(), qty) != 1) {
                tx.rollback();
                Say(Msg(FeiInSection, "MSG14").arg(CellText(l, r, "ITEM_CODE")));
                return Result::Failed;
            }
        }
        ApplyDocLines(dm_, l);
        tx.commit();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return Result::Failed;
    }
    dm_.UnlockSourceDoc(FeiKind, returnId);
    // Logged after the commit, so a posting that was undone leaves no entry.
    dm_.LogOperation(FeiReturnLogCode, Msg(FeiInSection, "MSG09") + code);
    pending_ = false;
    Forget();
    Show(FeiInSection, "MSG10");
    return Result::Done;
}

// Without an open document this one says so, where FeiIssue::Cancel refuses silently. The return
// stays in '4' and can be received later.
FeiReturn::Result FeiReturn::Cancel()
{
    if (docId_ <= 0) {
        Show(FeiInSection, "MSG11");
        return Result::Refused;
    }
    if (!dm_.Op().confirm(Msg(FeiInSection, "MSG12"), TdmUpdata::ProgramTitle()))
        return Result::Refused;
    Drop();
    Show(FeiInSection, "MSG13");
    return Result::Done;
}

// Needs the right to edit and gives 0 without it. The scope passed on is the one the lists use, so
// returns the operator cannot see are not sent back.
int FeiReturn::SendBack()
{
    if (!canEdit_)
        return 0;
    return IndBackToDraft(dm_, IndScope{ScopeWhere(), ScopeValues()});
}

// --- FeiQuery ------------------------------------------------------------------------------------

QString FeiQuery::PersonsSelect()
{
    return QStringLiteral("SELECT DISTINCT a.empID AS ID, b.CODE, b.NAME FROM person_item_contents a "
                          "JOIN HR_Personal b ON b.ID = a.empID");
}

// Builds the statement of one page and hands its bound values back through `values`, in the order
// in which the conditions are added. Statement and values belong together, so a new condition has
// to go through `c`. The filter fields a page does not read have no effect there.
QString FeiQuery::Select(Page page, const FeiQueryFilter& f, QVariantList& values)
{
    ui::BoundConditions c;
    QString sql;
    switch (page) {
    // What people hold now, so the period of the filter is not used. The left join keeps holdings
    // of a person who has no record. Joining text with a null gives null, hence COALESCE: code A01
    // without a name shows as "A01_".
    case Held:
        sql = QStringLiteral("SELECT c.*, COALESCE(p.CODE, '') || '_' || COALESCE(p.NAME, '') AS userName FROM "
                             "person_item_contents c LEFT JOIN HR_Personal p ON p.ID = c.empID");
        c.add(QStringLiteral("c.QUANTITY_CUR > 0"));
        if (f.personId > 0)
            c.equals(QStringLiteral("c.empID"), f.personId);
        c.contains({QStringLiteral("c.ITEM_CODE")}, f.itemCode);
        values = c.values();
        return sql + c.where() + QStringLiteral(" ORDER BY c.empID, c.ITEM_CODE, c.id");
    // Both pages share one statement and differ in the direction alone. Each row is a line of a
    // posted document, with the header repeated; the line's ID is renamed because b.* already
    // brings an ID.
    case Issues:
    case Returns:
        sql = QStringLiteral("SELECT b.*, a.Need_byName, a.Need_byCode, a.CREATED_byCode, a.CREATED_byName, "
                             "a.OPERATE_DOC_CODE AS REQUEST_DOC_CODE, c.id AS LINE_ID, c.ITEM_CODE, c.ITEM_NAME, c.UNIT_OF_ISSUE, c.QTY_NEEDED, "
                             "c.Trans_QUANTITY FROM inv_material_transactions_main b JOIN inv_material_transactions_Detail c ON "
                             "c.doc_ID = b.ID JOIN person_item_transactions_main a ON a.ID = b.SOURCE_HEADER_ID");
        c.equals(QStringLiteral("b.Transaction_type"), page == Issues ? QStringLiteral("O") : QStringLiteral("I"));
        c.add(QStringLiteral("b.OPERATE_TYPE = 'FEI' AND b.CUR_STATE = '3'"));
        c.dateRange(QStringLiteral("b.CREATION_DATE"), f.from, f.to);
        if (f.personId > 0)
            c.equals(QStringLiteral("a.Need_byID"), f.personId);
        c.contains({QStringLiteral("c.ITEM_CODE")}, f.itemCode);
        values = c.values();
        return sql + c.where() + QStringLiteral(" ORDER BY b.CREATION_DATE, b.ID, c.id");
    case Scraps:
    case Transfers:
        sql = QStringLiteral("SELECT a.*, b.ITEM_CODE, b.ITEM_NAME, b.UNIT_CODE, b.QUANTITY, b.QUANTITY_COMMITTED FROM "
                             "person_item_transactions_main a JOIN person_item_transactions_detail b ON b.HEADER_ID = a.ID");
        c.dateRange(QStringLiteral("a.CREATION_DATE"), f.from, f.to);
        // Scraps are listed once they are in state '6' and are filtered by person ID. Transfers
        // are listed in any state.
        if (page == Scraps) {
            c.add(QStringLiteral("a.Transaction_type = 'S' AND a.CUR_STATE = '6'"));
            if (f.personId > 0)
                c.equals(QStringLiteral("a.Need_byID"), f.personId);
        } else {
            c.add(QStringLiteral("a.Transaction_type = 'M'"));
            // A person is found at either end of the transfer, so the code is bound twice, once
            // for each placeholder.
            if (!f.personCode.trimmed().isEmpty())
                c.add(QStringLiteral("a.MoveToCode = ? OR a.Need_byCode = ?"), {f.personCode.trimmed(), f.personCode.trimmed()});
        }
        c.contains({QStringLiteral("b.ITEM_CODE")}, f.itemCode);
        values = c.values();
        return sql + c.where() + QStringLiteral(" ORDER BY a.CREATION_DATE, a.ID, b.ID");
    case PageCount:
        break;
    }
    // Reached for PageCount, which is no page: the statement and its values are both empty.
    values.clear();
    return {};
}

db::DataSet FeiQuery::Rows(TdmUpdata& dm, Page page, const FeiQueryFilter& f)
{
    QVariantList values;
    const QString sql = Select(page, f, values);
    db::DataSet d;
    d.load(dm.Data_01(), sql, values);
    return d;
}

// Joins the report name, the person, two spaces and the period as yyyy-MM-dd--yyyy-MM-dd. An
// invalid date gives an empty text on its side of the dashes.
QString FeiQuery::ExportTitle(const QString& person, const QDate& from, const QDate& to)
{
    return QStringLiteral("个人保有资产报表") + person + QStringLiteral("  ") + from.toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral("--") + to.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace tarn::inventory
