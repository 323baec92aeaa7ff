/*
 * Creates, fills and posts the stock-in and stock-out documents of the kind OTHER. OtherStockDoc
 * holds what both directions share: defaults, item lookup, checks, the posting transaction and the
 * voucher; OtherStockIn and OtherStockOut add their own fields, stock posting and pricing. A
 * document goes from Start through the filling of its lines to Save or Execute, which check it,
 * question the operator and hand Posting a callback with the stock writes. That callback can run
 * more than once, so it has to rebuild whatever it leaves behind. failure_ carries the reason of a
 * refusal back to the caller, and voucher_ carries the prepared voucher to its write just before
 * the commit.
 */
#include "inventory/OtherStockDocs.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "shared/KeyBlockReservation.h"
#include "shared/Rounding.h"
#include "shared/SetupRuns.h"
#include "shared/StockDocs.h"
#include "shared/StockVoucher.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "basedata/imports/ImportWorkbook.h"
#include "platform/sheet/Sheet.h"
#include <algorithm>
#include <map>
#include <optional>
#include <QSet>

namespace tarn::inventory {

namespace {

// How often a posting that met a deadlock is run.
constexpr int OtherStockPostingAttempts = 3;

// Line keys reserved at once: a document of up to 32 lines takes its keys in one reservation
// (each is a committed write of its own).
constexpr int OtherStockLineKeyBlock = 32;

// The voucher's balancing row: goods in transit (stock-in's credit, stock-out's debit).
constexpr int OtherStockTransitAccount = 330;

// The kind of every other stock document (its header's OPERATE_TYPE).
QString OtherOperateType()
{
    return QStringLiteral("OTHER");
}

// ImportRows puts this text beside a row it has taken and skips rows that carry it, so both uses
// must keep the same wording.
QString OtherStockImportMark()
{
    return QStringLiteral("已导入");
}

} // namespace

// The base class receives the key function while it is being built. The function captures this and
// uses members initialised after the base, so it must not be called before the constructor has
// finished.
OtherStockDoc::OtherStockDoc(TdmUpdata& dm, const char* section, const char* direction, int codeKind)
    : ui::TableDocument(dm.Data_01(), StockDocTables(),
                        [this, &dm](const QString& table) {
                            return table == StockDocMain ? QVariant(dm.GetNextID(table, QStringLiteral("ID"))) : NextLineKey();
                        }),
      dm_(dm), section_(section), direction_(QString::fromLatin1(direction)), codeKind_(codeKind)
{
}

// Without a call to ExpectLines the first line reserves 32 keys: if the block starts at 501, the
// lines get 501 to 532 and the 33rd line reserves again. An announced larger count widens the next
// block.
QVariant OtherStockDoc::NextLineKey()
{
    // A key reservation is a committed write of its own: the lines of a document take theirs
    // a block at a time (keys a discarded document leaves unused are never given again).
    if (lineKeysLeft_ == 0) {
        const int block = std::max(OtherStockLineKeyBlock, lineKeysWanted_);
        const int first = ReserveKeyBlock(dm_.Data_01(), StockDocDetail, QStringLiteral("id"), block);
        // When no block can be had, the line takes a single key. The counters stay untouched, so
        // the next line tries for a block again.
        if (first <= 0)
            return dm_.GetNextID(StockDocDetail, QStringLiteral("id"));
        nextLineKey_ = first;
        lineKeysLeft_ = block;
        lineKeysWanted_ = 0;
    }
    --lineKeysLeft_;
    return nextLineKey_++;
}

// Keys still in hand are used up first. With 10 left and 50 lines expected, 40 are wanted, and the
// reservation after those 10 takes 40 rather than 32.
void OtherStockDoc::ExpectLines(int count)
{
    if (count > lineKeysLeft_)
        lineKeysWanted_ = count - lineKeysLeft_;
}

QString OtherStockDoc::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section_), QString::fromLatin1(key));
}

void OtherStockDoc::ShowMsg(const char* key)
{
    dm_.ShowMsg(QString::fromLatin1(section_), QString::fromLatin1(key));
}

void OtherStockDoc::Start()
{
    clear();
    createNew();
}

// Gives 0 while there is no header. Lines and split tasks store this value as their link to the
// document, so the header has to exist before they are made.
int OtherStockDoc::DocId()
{
    return header().rowCount() > 0 ? header().value(0, QStringLiteral("ID")).toInt() : 0;
}

void OtherStockDoc::initHeader(int row)
{
    ui::TableDocument::initHeader(row);
    db::DataSet& h = header();
    const QDateTime today = dm_.Today();
    SetCell(h, row, "DOC_CREATED_DATE", today);
    SetCell(h, row, "CREATION_DATE", today);
    SetCell(h, row, "CREATED_BY", dm_.GlobalParams().GetUserID());
    SetCell(h, row, "Transaction_type", direction_);
    SetCell(h, row, "OPERATE_TYPE", OtherOperateType());
    // The number is drawn when the document is opened, not when it is posted. A stock-out that is
    // given up returns it through GiveBackCode; an unusable one is drawn again in CheckCommon.
    SetCell(h, row, "INV_DOC_CODE", dm_.NextDocCode(codeKind_));
    SetCell(h, row, "CUR_STATE", QStringLiteral("NEW"));
    // On a stock-in the field says whether the goods are customer-supplied and starts at "no";
    // on a stock-out the operator must decide whether the goods go to a split task.
    if (direction_ == QLatin1String("I"))
        SetCell(h, row, "IsSplit", QStringLiteral("N"));
    SetCell(h, row, "opState", QStringLiteral("Y"));
    SetCell(h, row, "OPERATE_DOC_NAME", direction_ == QLatin1String("I") ? Msg("MSG02") : QStringLiteral("例外出库单"));
}

void OtherStockDoc::initLine(int row)
{
    ui::TableDocument::initLine(row);
    db::DataSet& l = lines();
    SetCell(l, row, "doc_ID", DocId());
    SetCell(l, row, "opState", QStringLiteral("Y"));
    SetCell(l, row, "Has_Change_Other", QStringLiteral("N"));
    SetCell(l, row, "Material_Source_type", QStringLiteral("INV"));
    SetCell(l, row, "MRP_PLAN_CODE", direction_ == QLatin1String("I") ? QStringLiteral("I_OTHER") : QStringLiteral("O_OTHER"));
    SetCell(l, row, "CREATION_DATE", dm_.Today());
    SetCell(l, row, "CREATED_BY", dm_.GlobalParams().GetUserID());
}

// For 2.5 of item A100 on a stock-in the text reads "例外入库:A100 数量是：2.5". The line must already
// have its item and quantity.
void OtherStockDoc::LogLine(int row)
{
    dm_.LogOperation(10004, (direction_ == QLatin1String("I") ? QStringLiteral("例外入库:") : QStringLiteral("例外出库:"))
                                + CellText(lines(), row, "ITEM_CODE") + QStringLiteral(" 数量是：")
                                + ShortestNumber(CellNum(lines(), row, "Trans_QUANTITY")));
}

// An unknown code gives 0, which is why the callers test for an id above 0.
int OtherStockDoc::ItemIdOfCode(const QString& code)
{
    // Codes are unique whatever their case (the index on LOWER(CODE) finds it).
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT ID FROM inv_items WHERE LOWER(CODE) = LOWER(?)"), {code.trimmed()})
        .toInt();
}

// One cost query also answers which codes exist. The codes are kept in lower case, so a lookup has
// to lower its key too; a code absent here is not yet unknown, and Save asks ItemIdOfCode before
// refusing it.
OtherStockDoc::KnownItems OtherStockDoc::ReadKnownItems()
{
    KnownItems known;
    known.costs = StockVoucher::CostsOf(dm_, lines(), true);
    for (auto it = known.costs.cbegin(); it != known.costs.cend(); ++it)
        known.codes.insert(it.key().toLower());
    return known;
}

// False means that no item has the code, and the line is left as it was.
bool OtherStockDoc::SetItemCode(int row, const QString& code)
{
    const int id = ItemIdOfCode(code);
    return id > 0 && SetItem(row, id);
}

bool OtherStockDoc::SetItem(int row, int itemId)
{
    const std::optional<LineItem> item = ReadLineItem(itemId);
    if (!item)
        return false;
    PutLineItem(row, *item);
    return true;
}

// Reads the item without touching the document, so ImportRows can read it once and put it on
// several lines. No value comes back when the id is not in inv_items.
std::optional<OtherStockDoc::LineItem> OtherStockDoc::ReadLineItem(int itemId)
{
    LineItem item;
    const bool in = direction_ == QLatin1String("I");
    // Read by position; only what the direction puts on the line (a stock-in its put-away
    // place, shelf life and the location proposed from its newest usable line, a stock-out
    // its stock price): every column read costs on every line.
    QVariantList values;
    // The placeholders of the location subquery stand before the one for the item id, so its
    // values have to be bound first.
    if (in)
        values = NewestUsableLocationValues(dm_, itemId);
    values << itemId;
    {
        // The join on 1 = 1 keeps the item's row when the subquery finds no location; column 8 is
        // then null. The column numbers read below follow the order of these two select lists, so
        // a change in one needs the same change in the other.
        db::Query q = dm_.Data_01().query(
            in ? QStringLiteral("SELECT i.CODE, i.NAME, i.SPECIFICATION, i.MAP_NO, i.UNIT_OF_ISSUE, i.WAREHOUSE_CODE, "
                                "i.WAREHOUSE_AREA_CODE, i.ITEM_BaoZhiQi, s.CODE FROM inv_items i LEFT JOIN (%1) s ON 1 = 1 "
                                "WHERE i.ID = ?")
                     .arg(NewestUsableLocation(dm_))
               : QStringLiteral("SELECT CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, INV_PRICE_UNIT, INV_PRICE, "
                                "MRP_CUR_STOCK_NUM FROM inv_items WHERE ID = ?"),
            values);
        if (!q.next())
            return std::nullopt;
        const auto text = [&q](int column) { return q.value(column).toString().trimmed(); };
        item.id = itemId;
        item.code = text(0);
        item.name = text(1);
        item.specification = text(2);
        item.mapNo = text(3);
        item.unit = text(4);
        if (!in) {
            item.priceUnit = q.value(5).toDouble();
            item.stockValue = q.value(6).toDouble();
            item.stock = q.value(7).toDouble();
            return item;
        }
        item.warehouse = text(5);
        item.area = text(6);
        item.shelfDays = q.value(7).toInt();
        item.location = db::TrimmedText(q.value(8));
    }
    // No newest usable line: the older lines, else the item code's own free location.
    if (item.location.isEmpty())
        item.location = SuggestLocationsOf(dm_, {{itemId, item.code}}, true).value(itemId).location;
    return item;
}

// Puts an item on a line, replacing the former one. The location is emptied first because it was
// chosen for the former item; a stock-in then gets the proposed one, while a stock-out waits for
// SetPick.
void OtherStockDoc::PutLineItem(int row, const LineItem& item)
{
    db::DataSet& l = lines();
    const TGlobalParams& gp = dm_.GlobalParams();
    SetCell(l, row, "ITEM_ID", item.id);
    SetCell(l, row, "ITEM_CODE", item.code);
    SetCell(l, row, "ITEM_NAME", item.name);
    SetCell(l, row, "SPECIFICATION", item.specification);
    SetCell(l, row, "UNIT_OF_ISSUE", item.unit);
    if (!item.mapNo.isEmpty())
        SetCell(l, row, "MAP_NO", item.mapNo);
    SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
    if (direction_ == QLatin1String("O")) {
        // The item's stock price, else its stock value over its stock.
        double price = item.priceUnit;
        // A stock value of 500 over a stock of 30 gives 16.666..., rounded below to 16.67. Without
        // a positive stock the price stays 0, which also avoids a division by zero.
        if (price == 0 && item.stock > 0)
            price = item.stockValue / item.stock;
        price = RoundTo(price, 2);
        SetCell(l, row, "Price_of_Unit", price);
        SetCell(l, row, "Price_Of_Unit_INV_Notax", price);
        // A lot picked for the former item must not stay on the line; 0 and an empty lot code
        // stand until SetPick names a new one.
        SetCell(l, row, "intransLineID", 0);
        SetCell(l, row, "locLotCode", QVariant());
        return;
    }
    SetCell(l, row, "WAREHOUSE_CODE", item.warehouse);
    SetCell(l, row, "WAREHOUSE_AREA_CODE", item.area);
    SetCell(l, row, "ItemClass", QStringLiteral("1"));
    // The item's own shelf life goes before the general setting: an item with 90 days gets today
    // plus 90, one with 0 gets today plus the setting's value.
    if (gp.GetSys711065On())
        SetCell(l, row, "DateCanbeUsedTo", dm_.Today().addDays(item.shelfDays > 0 ? item.shelfDays : gp.GetSys711065Value()));
    SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", item.location.isEmpty() ? QVariant() : QVariant(item.location));
    // Depending on the setting, the lot code is a newly drawn number or simply the line's own key,
    // so the line must have its id by now.
    SetCell(l, row, "locLotCode", gp.GetSys711101() ? dm_.NextDocCode(7101) : l.value(row, QStringLiteral("id")).toString());
}

// Checks shared by both directions, run before anything is posted. The first failure ends them,
// and the operator has then been told why. lineMessage is the caller's because its wording names
// the direction.
bool OtherStockDoc::CheckCommon(const QStringList& headerFields, const QString& lineMessage)
{
    db::DataSet& h = header();
    db::Connection& conn = dm_.Data_01();
    failure_.clear();
    // A document opened while its kind had no numbering rule holds none: it takes its code now,
    // or is refused with the data module's word (err012) and kept, never stored under "error".
    if (const QString held = CellText(h, 0, "INV_DOC_CODE"); held.isEmpty() || held == QLatin1String("error")) {
        const QString code = dm_.NextDocCode(codeKind_);
        if (code.isEmpty() || code == QLatin1String("error"))
            return false;
        SetCell(h, 0, "INV_DOC_CODE", code);
    }
    // The number as it stands, a blank one as blank or none: found through the kind and number.
    // The kind (the header's, always this one) is written into the statement: the partial
    // indexes of the table name kinds, and SQLite plans a statement again whenever a bound
    // kind decided whether one of them applies.
    const QString number = CellText(h, 0, "OPERATE_DOC_CODE");
    // The count takes in both directions, as they share one OPERATE_TYPE. An empty number is
    // matched against blank and null alike, so documents without a number are counted together.
    const int used = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE OPERATE_TYPE = '%1' AND ")
                                         .arg(OtherOperateType())
                                     + (number.isEmpty() ? QStringLiteral("(OPERATE_DOC_CODE = ? OR OPERATE_DOC_CODE IS NULL)")
                                                         : QStringLiteral("OPERATE_DOC_CODE = ?")),
                                 {number})
                         .toInt();
    // One stored document with the same number still passes; with two already stored the document
    // is refused.
    if (used >= 2) {
        ShowMsg("MSG04");
        return false;
    }
    for (const QString& f : headerFields)
        if (h.value(0, f).toString().trimmed().isEmpty()) {
            ShowMsg("MSG05");
            return false;
        }
    db::DataSet& l = lines();
    // Each line needs a quantity above 0, an item code and a location. A stock-in gets its
    // location as a proposal or through SetLocation, a stock-out through SetPick.
    for (int r = 0; r < l.rowCount(); ++r)
        if (CellNum(l, r, "Trans_QUANTITY") <= 0 || CellText(l, r, "ITEM_CODE").isEmpty()
            || CellText(l, r, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty()) {
            dm_.Op().showMessage(lineMessage);
            return false;
        }
    return true;
}

// Runs the stock writes, lines, header, log and voucher as one transaction, so they are stored
// together or not at all. On false the reason is in failure_, if there is one for the caller to
// show. Changes that post makes to the line cells are not undone by the rollback, so post must
// give the same result when it runs over them again.
bool OtherStockDoc::Posting(const std::function<bool()>& post, int logCode, const char* logKey, const QString& voucherFailure)
{
    db::Connection& conn = dm_.Data_01();
    // The operation log goes with the posting: one commit.
    const auto log = LogOperationLater(dm_, logCode,
                                       CellText(header(), 0, "OPERATE_TYPE") + Msg(logKey) + CellText(header(), 0, "OPERATE_DOC_CODE"));
    for (int attempt = 1;; ++attempt) {
        db::Transaction tx(conn);
        // Takes back what the rollback cannot: the prepared voucher and the state in the header's
        // memory. With CUR_STATE at NEW again the document can be corrected and submitted once
        // more.
        const auto refused = [&] {
            voucher_.reset();
            tx.rollback();
            SetCell(header(), 0, "CUR_STATE", QStringLiteral("NEW"));
            return false;
        };
        try {
            // Set inside the loop because a failed attempt has put the state back to NEW.
            SetCell(header(), 0, "CUR_STATE", QStringLiteral("8"));
            if (!post())
                return refused();
            // The lines are stored after post because post still fills in prices and amounts.
            ApplyDocLines(dm_, lines());
            header().applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
            log(conn);
            // The voucher is moved out of the member, so it cannot outlive this attempt. It is
            // applied while the transaction is still open: if it fails, the stock posting goes
            // back with it.
            if (const std::unique_ptr<StockVoucher> v = std::move(voucher_); v && !v->Apply()) {
                v->Abort();
                failure_ = voucherFailure;
                return refused();
            }
            tx.commit();
            // The rows count as stored only once the commit has succeeded. Merged earlier, their
            // changes would be missing from a repeated attempt.
            lines().mergeChangeLog();
            header().mergeChangeLog();
            return true;
        } catch (const db::DbError& e) {
            // The rollback comes before the decision to repeat, so the next round starts with a
            // transaction of its own.
            refused();
            // A posting that met another one crosswise (PostgreSQL chose it as the deadlock's
            // victim) is run again whole.
            const bool deadlock = e.nativeCode() == QLatin1String("40P01") || e.nativeCode() == QLatin1String("40001");
            // Attempts 1 and 2 are repeated after a deadlock or a serialization failure; the third
            // reports its error like any other.
            if (deadlock && attempt < OtherStockPostingAttempts)
                continue;
            failure_ = e.message();
            return false;
        }
    }
}

// Builds one voucher row per line and a balancing row on the other side, but writes nothing to
// stock: the result waits in voucher_ for Posting. Costs already read can be passed in known; with
// null they are read here from the lines.
bool OtherStockDoc::WriteOtherVoucher(const OtherVoucher& v, const StockVoucher::ItemCosts* known)
{
    // Both directions look up their failure texts under the stock-in's section; only the key
    // differs.
    auto built = std::make_unique<StockVoucher>(dm_, QString::fromLatin1(OtherStockIn::Section), QString::fromLatin1(v.failKey));
    StockVoucher& w = *built;
    if (!w.Begin(v.description, v.sourceType, header(), 0, v.approved))
        return w.Abort();
    db::DataSet& l = lines();
    const StockVoucher::ItemCosts costs = known ? *known : StockVoucher::CostsOf(dm_, l);
    double sum = 0;
    for (int r = 0; r < l.rowCount(); ++r) {
        const QString code = CellText(l, r, "ITEM_CODE");
        const StockVoucher::ItemCost cost = StockVoucher::CostIn(costs, dm_, code);
        const double qty = CellNum(l, r, "Trans_QUANTITY");
        // Each amount is rounded before it is summed, so the balancing row matches the rows as
        // written. Three lines of 0.333 give 0.33 each and 0.99 together, not 1.00. The price
        // function may also change the line, as the stock-in's does.
        const double amount = StockVoucher::Cents(qty * v.price(r, cost.price));
        StockVoucher::Row row;
        row.account = StockVoucher::StockAccount(cost.sourceType);
        (v.stockDebit ? row.debit : row.credit) = amount;
        row.description = v.linePrefix + cost.sourceType + QStringLiteral("物料");
        row.itemCode = code;
        row.itemQty = qty;
        if (!w.Add(row))
            return w.Abort();
        sum += amount;
    }
    StockVoucher::Row close;
    // This row takes the side the lines did not use, which makes debit and credit equal. Rounding
    // the sum once more removes the residue of adding doubles.
    close.account = OtherStockTransitAccount;
    (v.stockDebit ? close.credit : close.debit) = StockVoucher::Cents(sum);
    close.description = v.balanceDescription;
    close.deptType = QStringLiteral("3");
    close.deptCode = CellText(header(), 0, "VENDOR_CODE");
    close.deptName = CellText(header(), 0, "vendor_name");
    if (!w.Add(close))
        return w.Abort();
    // Handed over only when complete, so Posting cannot meet a half-built voucher after an Abort.
    voucher_ = std::move(built);
    return true;
}

// ---- stock-in

OtherStockIn::OtherStockIn(TdmUpdata& dm) : OtherStockDoc(dm, Section, "I", 51)
{
}

// Returns false, with the line's location emptied, when the place is taken and the settings do not
// allow adding to it.
bool OtherStockIn::SetLocation(int row, const QString& location)
{
    db::DataSet& l = lines();
    const double held = dm_.Data_01()
                            .scalar(QStringLiteral("SELECT COALESCE(current_Number, 0) + COALESCE(Source_Input_num, 0) FROM "
                                                   "inv_warehouse_LOCATION WHERE CODE = ?"),
                                    {location})
                            .toDouble();
    // Goods on the way count like goods on hand: 0 in stock with 5 incoming is a taken place.
    // Where mixing is allowed, the line shows that total and the location is accepted.
    if (held >= 0.00001) {
        if (!dm_.GlobalParams().GetSys711001()) {
            ShowMsg("MSG07");
            SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", QVariant());
            return false;
        }
        SetCell(l, row, "Trans_Location_QUANTITY", held);
    }
    SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", location);
    SetCell(l, row, "locLotCode", l.value(row, QStringLiteral("id")).toString());
    return true;
}

void OtherStockIn::SetPriceQty(int row, double priceNoTax, double quantity)
{
    db::DataSet& l = lines();
    SetCell(l, row, "Price_Of_Unit_INV_Notax", priceNoTax);
    SetCell(l, row, "Price_of_Unit", priceNoTax);
    SetCell(l, row, "Trans_QUANTITY", quantity);
    SetCell(l, row, "Money_of_line", quantity * priceNoTax);
}

// The partner is emptied because the flag changes the list it comes from: customers for "Y",
// departments for "N". CheckCommon then insists on a new choice.
void OtherStockIn::SetCustomerSupplied(bool yes)
{
    SetCell(header(), 0, "IsSplit", yes ? QStringLiteral("Y") : QStringLiteral("N"));
    SetCell(header(), 0, "VENDOR_CODE", QVariant());
    SetCell(header(), 0, "vendor_name", QVariant());
}

// The alias gives both queries the columns CODE and name, so the caller reads either list the same
// way.
db::DataSet OtherStockIn::PartnerChoices()
{
    db::DataSet d;
    d.load(dm_.Data_01(), CellText(header(), 0, "IsSplit") == QLatin1String("Y")
                              ? QStringLiteral("SELECT DISTINCT CODE, name FROM CONSUMER_Detail ORDER BY CODE")
                              : QStringLiteral("SELECT DISTINCT CODE, NAME AS name FROM HR_dept ORDER BY CODE"));
    return d;
}

// The questions to the operator come before Posting, so its transaction does not wait for an
// answer. Refused means that the document stays open for correction, Failed that the posting was
// rolled back.
OtherStockDoc::Saved OtherStockIn::Save()
{
    if (!CheckCommon({QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("VENDOR_CODE"), QStringLiteral("COMMENT")},
                     QStringLiteral("物料编码、入库数量及所放位置不能为空！")))
        return Saved::Refused;
    int headerRow = 0;
    const int valid = dm_.ValidateStockDoc(header(), headerRow, lines());
    if (valid == -2)
        return Saved::Dropped;
    if (valid != 0)
        return Saved::Refused;
    // Customer-supplied goods get no voucher even when the setting asks for one; on a stock-in
    // IsSplit holds that flag.
    const bool voucher = dm_.GlobalParams().GetSys801045() && CellText(header(), 0, "IsSplit") != QLatin1String("Y");
    db::DataSet& l = lines();
    if (voucher) {
        const StockVoucher::ItemCosts costs = StockVoucher::CostsOf(dm_, l);
        for (int r = 0; r < l.rowCount(); ++r) {
            const double price = StockVoucher::CostIn(costs, dm_, CellText(l, r, "ITEM_CODE")).price;
            // Asked only if neither the item nor the line has a price. WriteVoucher takes one of
            // these two, so the voucher row would otherwise come to 0 unannounced.
            if (price <= 0 && CellNum(l, r, "Price_of_Unit") <= 0
                && !dm_.Op().confirm(CellText(l, r, "ITEM_CODE") + QLatin1Char(' ') + Msg("MSG32")))
                return Saved::Refused;
        }
    }
    if (!dm_.Op().confirm(QStringLiteral("入库数量确认正确？，提交后将不能修改！数量正确吗？")))
        return Saved::Refused;
    const bool posted = Posting([&] {
        // Read inside the callback, so a repeated attempt works with the costs as they are then.
        const KnownItems known = ReadKnownItems();
        for (int r = 0; r < l.rowCount(); ++r) {
            if (CellNum(l, r, "Price_Of_Unit_INV_Notax") == 0)
                SetCell(l, r, "Price_Of_Unit_INV_Notax", l.value(r, QStringLiteral("Price_of_Unit")));
            const QString code = CellText(l, r, "ITEM_CODE");
            // The single lookup runs only for codes the cost query did not return, which spares a
            // query for the others.
            if (!known.codes.contains(code.toLower()) && ItemIdOfCode(code) <= 0) {
                failure_ = CellText(l, r, "ITEM_CODE") + QStringLiteral(": ") + dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG27"));
                return false;
            }
            SetCell(l, r, "Price_Of_Unit_FIN", l.value(r, QStringLiteral("Price_of_Unit")));
            SetCell(l, r, "Price_Of_Unit_DEPT", l.value(r, QStringLiteral("Price_of_Unit")));
            SetCell(l, r, "Money_of_line", CellNum(l, r, "Trans_QUANTITY") * CellNum(l, r, "Price_of_Unit"));
        }
        if (!PostStockIn(dm_, l, failure_))
            return false;
        // Built here and applied later by Posting. The prices it puts on the lines are still in
        // time, since ApplyDocLines runs after this callback.
        if (voucher && !WriteVoucher(&known.costs)) {
            failure_ = QStringLiteral("请选择取消，然后重新输入正确的数据！");
            return false;
        }
        return true;
    }, 10501, "MSG36", QStringLiteral("请选择取消，然后重新输入正确的数据！"));
    if (!posted) {
        if (!failure_.isEmpty())
            dm_.Op().showError(failure_);
        return Saved::Failed;
    }
    return Saved::Done;
}

bool OtherStockIn::WriteVoucher(const StockVoucher::ItemCosts* costs)
{
    OtherVoucher v;
    v.failKey = "MSG12";
    v.description = QStringLiteral("例外入库物料");
    v.sourceType = QStringLiteral("32");
    v.approved = dm_.GlobalParams().GetSys801050();
    v.stockDebit = true;
    v.linePrefix = QStringLiteral("例外入库");
    v.balanceDescription = QStringLiteral("例外入库物料");
    // The item's stock price when it has one (the line takes it), else the line's own.
    v.price = [this](int r, double itemPrice) {
        // With an item price of 8 and 7.5 on the line, the line is changed to 8 and the voucher
        // uses 8, so the two agree.
        if (itemPrice > 0) {
            SetCell(lines(), r, "Price_of_Unit", itemPrice);
            return itemPrice;
        }
        return CellNum(lines(), r, "Price_of_Unit");
    };
    return WriteOtherVoucher(v, costs);
}

// Works in two passes: the first checks the rows and returns -1 before any line exists, the second
// picks the rows to take. Row 0 is the heading and lastRow is exclusive, so a lastRow of 10 reads
// rows 2 to 10 of the sheet. The result is the number of lines added, which can be 0.
int OtherStockIn::ImportRows(const std::function<QString(int row, int col)>& cell, int lastRow, basedata::ImportCells& marks)
{
    // Columns count from 1 here but from 0 in cell and marks: at(r, 8) reads the cell that
    // marks[{r, 7}] fills.
    auto at = [&](int r, int c) { return cell(r, c - 1).trimmed(); };
    // Each code is looked up once (case-insensitive), whatever the number of its rows.
    std::map<QString, int> known;
    // An unknown code is remembered as 0, so it is not looked up again either.
    auto itemOf = [&](const QString& code) {
        const QString key = code.toUpper();
        auto it = known.find(key);
        if (it == known.end())
            it = known.emplace(key, ItemIdOfCode(code)).first;
        return it->second;
    };
    // The row is named as the sheet shows it: index 4 is reported as 5.
    auto bad = [&](const char* key, int r, const char* label) {
        dm_.Op().showMessage(Msg(key));
        dm_.Op().showMessage(QString::fromUtf8(label) + QString::number(r + 1));
        return -1;
    };
    for (int r = 1; r < lastRow; ++r) {
        const QString code = at(r, 1), price = at(r, 6), qty = at(r, 7);
        if (!code.isEmpty() && (price.isEmpty() || qty.isEmpty()))
            return bad("MSG25", r, "EXCEL 问题行号:");
        if (code.isEmpty() && !qty.isEmpty())
            return bad("MSG26", r, "EXCEL 问题行号:");
        // Neither code nor quantity: the row is passed over, even if it has a price.
        if (code.isEmpty())
            continue;
        bool okPrice = false, okQty = false;
        os::ReadFiniteNumber(price, &okPrice);
        os::ReadFiniteNumber(qty, &okQty);
        if (!okPrice || !okQty)
            return bad("MSG25", r, "EXCEL 问题行号:");
        if (itemOf(code) <= 0)
            return bad("MSG27", r, "EXCEL 问题行号:");
    }
    std::vector<int> taken;
    for (int r = 1; r < lastRow; ++r) {
        const QString code = at(r, 1);
        // Rows marked by an earlier import are left out only here; the first pass checks them like
        // the rest.
        if (code.isEmpty() || at(r, 7).isEmpty() || at(r, 8) == OtherStockImportMark())
            continue;
        // A quantity of 0 or less is a readable number and so passes the first pass, but it gives
        // no line and gets no mark.
        if (os::ReadFiniteNumber(at(r, 7)) > 0 && itemOf(code) > 0)
            taken.push_back(r);
    }
    // The lines' keys in one block; each item read (and its location proposed) once: nothing
    // the proposal reads changes while the lines are added.
    ExpectLines(int(taken.size()));
    std::map<int, std::optional<LineItem>> items;
    // Two rows of the same item become two lines with their own price and quantity and the same
    // proposed location.
    for (int r : taken) {
        const int itemId = itemOf(at(r, 1));
        auto it = items.find(itemId);
        if (it == items.end())
            it = items.emplace(itemId, ReadLineItem(itemId)).first;
        const int row = appendLine();
        if (it->second)
            PutLineItem(row, *it->second);
        SetPriceQty(row, os::ReadFiniteNumber(at(r, 6)), os::ReadFiniteNumber(at(r, 7)));
        marks[{r, 7}] = OtherStockImportMark();
    }
    return int(taken.size());
}

// Returns -1 when the operator breaks off, the last row is not a number or a row is faulty;
// otherwise the number of lines added.
int OtherStockIn::ImportLinesFromSheet()
{
    QStringList notice;
    for (const char* key : {"MSG13", "MSG14", "MSG15", "MSG16", "MSG17", "MSG18", "MSG19", "MSG20", "MSG21"}) {
        notice << Msg(key);
        if (qstrcmp(key, "MSG17") == 0 || qstrcmp(key, "MSG19") == 0 || qstrcmp(key, "MSG20") == 0)
            notice << QString();
    }
    dm_.Op().showMessage(notice.join(QLatin1Char('\n')));
    if (!dm_.Op().confirm(Msg("MSG22")))
        return -1;
    QString path;
    const sheet::Sheet sheet = basedata::AskImportSheet(dm_, Msg("MSG22"), &path);
    if (!sheet.isValid())
        return -1;
    const std::optional<QString> last = dm_.Op().askCaptionedText(Msg("MSG33"), Msg("MSG34"), QStringLiteral("10"));
    if (!last)
        return -1;
    bool ok = false;
    const int lastRow = last->trimmed().toInt(&ok);
    if (!ok) {
        ShowMsg("MSG24");
        return -1;
    }
    basedata::ImportCells marks;
    // A negative last row becomes 0, which reads nothing and adds no line. The marks are collected
    // apart from the sheet, and the result is saved only if a line was added.
    const int added = ImportRows([&sheet](int r, int c) { return sheet.text(r, c); }, std::max(lastRow, 0), marks);
    if (added > 0)
        basedata::SaveAndOpenImportResult(dm_, sheet, marks, path);
    return added;
}

// ---- stock-out

OtherStockOut::OtherStockOut(TdmUpdata& dm) : OtherStockDoc(dm, Section, "O", 52)
{
}

// The lots are searched by the line's ITEM_ID, so the item has to be set first.
std::vector<StockLotCandidate> OtherStockOut::PickList(int row)
{
    return StockLotCandidates(dm_, lines().value(row, QStringLiteral("ITEM_ID")).toInt(), -1);
}

// Copies the place and the lot of the chosen candidate to the line; intransLineID ties the line to
// that lot. Putting another item on the line clears this, so the pick has to be repeated then.
void OtherStockOut::SetPick(int row, const StockLotCandidate& pick)
{
    db::DataSet& l = lines();
    SetCell(l, row, "Trans_Location_QUANTITY", pick.onHand);
    SetCell(l, row, "Qty_LotCanUse", pick.Available());
    SetCell(l, row, "locLotCode", pick.lotCode);
    SetCell(l, row, "WAREHOUSE_CODE", pick.whCode);
    SetCell(l, row, "WAREHOUSE_AREA_CODE", pick.areaCode);
    SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", pick.locCode);
    SetCell(l, row, "intransLineID", pick.lotId);
    SetCell(l, row, "ItemClass", pick.itemClass.isEmpty() ? QStringLiteral("1") : pick.itemClass);
}

// Follows the same course as the stock-in's Save, but checks the picked lots and, where the goods
// are to be split, also creates the tasks.
OtherStockDoc::Saved OtherStockOut::Execute()
{
    if (!CheckCommon({QStringLiteral("IsSplit"), QStringLiteral("ActTaker"), QStringLiteral("OPERATE_DOC_NAME"),
                      QStringLiteral("VENDOR_CODE"), QStringLiteral("COMMENT")},
                     QStringLiteral("物料编码、出库数量及所放位置不能为空！")))
        return Saved::Refused;
    bool complete = false;
    const int valid = dm_.ValidateIssueLots(header(), 0, lines(), QStringLiteral("OTHER"), complete);
    if (valid == -3)
        return Saved::Dropped;
    if (valid != 0)
        return Saved::Refused;
    const bool voucher = dm_.GlobalParams().GetSys801035();
    // The items' costs are read once: the voucher prices the lines as the operator confirmed them.
    const StockVoucher::ItemCosts costs = voucher ? StockVoucher::CostsOf(dm_, lines()) : StockVoucher::ItemCosts();
    // The question's text is kept under the stock-in's section, as are the voucher's failure
    // texts.
    if (voucher
        && !StockVoucher::ConfirmZeroPrices(dm_, lines(), costs, QString::fromLatin1(OtherStockIn::Section), QStringLiteral("MSG32")))
        return Saved::Refused;
    if (!dm_.Op().confirm(QStringLiteral("出库数量确认正确？，提交后将不能修改！数量正确吗？")))
        return Saved::Refused;
    QList<StockOutCut> cuts;
    db::DataSet& l = lines();
    const bool posted = Posting([&] {
        // A repeated attempt would otherwise report the cuts of the failed one as well.
        cuts.clear();
        if (!PostStockOut(dm_, l, failure_, &cuts)) {
            failure_ += QLatin1Char('\n')
                        + QStringLiteral("处理数据时出错，建议取消后再试一下，如仍不能提交，则可能库位有异常数据，请使用“收发存报表”设置");
            return false;
        }
        // Worked out after PostStockOut, so that the line's quantity as the posting left it is the
        // one that counts.
        for (int r = 0; r < l.rowCount(); ++r)
            SetCell(l, r, "Money_of_line", CellNum(l, r, "Trans_QUANTITY") * CellNum(l, r, "Price_of_Unit"));
        // The tasks belong to the same transaction as the stock, so a refused posting leaves none
        // behind. The recount follows the inserts in order to include them.
        if (CellText(header(), 0, "IsSplit") == QLatin1String("Y")) {
            WriteSplitTasks();
            dm_.RecountWorkNum(QStringLiteral("INVINSPLT"));
        }
        if (voucher && !WriteVoucher(&costs)) {
            failure_.clear(); // the voucher said why
            return false;
        }
        return true;
    }, 10502, "MSG06", QString());
    if (!posted) {
        if (!failure_.isEmpty())
            dm_.Op().showError(failure_);
        return Saved::Failed;
    }
    // Shown after the commit, when the reduced quantities are final.
    for (const StockOutCut& c : cuts)
        dm_.Op().showMessage(QStringLiteral("实际出库数量为：") + ShortestNumber(c.quantity));
    return Saved::Done;
}

// Makes one task per line. It needs the transaction that Posting has opened, and the header and
// line keys must already be set.
void OtherStockOut::WriteSplitTasks()
{
    db::Connection& conn = dm_.Data_01();
    db::DataSet& l = lines();
    const QString split = QStringLiteral("inv_Split_Main");
    // The tasks' keys in one block (one at a time when no block could be had), the rows in
    // slices of one statement each.
    const int first = l.rowCount() > 0 ? ReserveKeyBlock(conn, split, QStringLiteral("id"), l.rowCount()) : 0;
    // A row binds 13 values, so a full slice binds 1300. A document of 250 lines takes three
    // statements, of 100, 100 and 50 rows.
    constexpr int Slice = 100;
    for (int from = 0; from < l.rowCount(); from += Slice) {
        const int to = std::min(l.rowCount(), from + Slice);
        QVariantList values;
        for (int r = from; r < to; ++r)
            values << (first > 0 ? QVariant(first + r) : QVariant(dm_.GetNextID(split, QStringLiteral("id")))) << DocId()
                   << l.value(r, QStringLiteral("id")) << l.value(r, QStringLiteral("ITEM_ID")) << l.value(r, QStringLiteral("ITEM_NAME"))
                   << l.value(r, QStringLiteral("ITEM_CODE")) << l.value(r, QStringLiteral("SPECIFICATION"))
                   << l.value(r, QStringLiteral("MAP_NO")) << l.value(r, QStringLiteral("UNIT_OF_ISSUE"))
                   << CellNum(l, r, "Trans_QUANTITY") << header().value(0, QStringLiteral("ActTaker"))
                   << dm_.GlobalParams().GetUserID() << header().value(0, QStringLiteral("INV_DOC_CODE"));
        // The values are bound by position, so this column list and the order in which they are
        // collected above must change together. COMMENT receives the document's number.
        conn.exec(QStringLiteral("INSERT INTO inv_Split_Main (id, SOURCE_HEADER_ID, SOURCE_LINE_ID, ITEM_ID, ITEM_NAME, ITEM_CODE, "
                                 "SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, QUANTITY, ActTaker, CREATED_BY, COMMENT, opState) VALUES %1")
                      .arg(QStringList(to - from, QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'NEW')")).join(QLatin1Char(','))),
                  values);
    }
}

// For a stock-out that is given up. The id and number are read from the header, so clear has to
// come last; 52 is the number kind the constructor uses.
void OtherStockOut::GiveBackCode()
{
    QString result;
    dm_.GiveBackDocCode(52, DocId(), result, QStringLiteral("id"), StockDocMain, CellText(header(), 0, "INV_DOC_CODE"));
    clear();
}

// The reverse of the stock-in: stock is credited and goods in transit are debited. Only the item's
// cost counts here, not the price on the line; a cost of 0 has been put to the operator by
// ConfirmZeroPrices in Execute.
bool OtherStockOut::WriteVoucher(const StockVoucher::ItemCosts* costs)
{
    OtherVoucher v;
    v.failKey = "MSG31";
    v.description = QStringLiteral("例外出库物料");
    v.sourceType = QStringLiteral("31");
    v.approved = dm_.GlobalParams().GetSys801040();
    v.stockDebit = false;
    v.linePrefix = QStringLiteral("例外出库领取");
    v.balanceDescription = QStringLiteral("例外出库，在途物料");
    v.price = [](int, double itemPrice) { return itemPrice; };
    return WriteOtherVoucher(v, costs);
}

} // namespace tarn::inventory
