/*
 * Takes a purchase return from its generation out of an order's received lines to its confirmation
 * after issue. The header's CUR_STATE carries it: NEW while being written, 1 once submitted, 2
 * agreed, 3 issued, 4 confirmed, with a way back from 1 to NEW. Each step changes the state with
 * an UPDATE that names the expected old state and looks at the row count, so of two clients doing
 * the same step one finds nothing left to do. The document edited in memory comes from
 * TableDocument; hasDocument_ tells whether there is one, and orderId_ or listState_ decides which
 * stored returns can be paged through.
 */
#include "purchasing/returns/PoReturn.h"
#include "shared/StockLotCandidates.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/FormKit.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QLocale>
#include <cmath>

namespace tarn::purchasing {

namespace {

// The shared stock document tables with a wider set of editable states; state 1 is absent, so a
// return waiting for agreement is not editable.
ui::DocumentTables ReturnTables()
{
    ui::DocumentTables t = StockDocTables();
    // Agreed (2) and issued (3) returns are still edited by the later steps.
    t.editableStates = {QStringLiteral("NEW"), QStringLiteral("2"), QStringLiteral("3")};
    return t;
}

// Builds the placeholders of an IN list: 3 gives "?, ?, ?". 0 gives an empty text, which is no
// valid IN list, so callers must rule that out.
QString Marks(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

// A line as the issue's refusals name it: item code and line key.
QString ReturnLineName(const db::DataSet& l, int r)
{
    return CellText(l, r, "ITEM_CODE") + QStringLiteral(" (") + CellText(l, r, "id") + QStringLiteral("): ");
}

} // namespace

// The key generator keeps a reference to dm, so the data module must outlive this document.
PoReturn::PoReturn(TdmUpdata& dm, const ui::FormRights& rights)
    : ui::TableDocument(dm.Data_01(), ReturnTables(),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm), rights_(rights)
{
}

QString PoReturn::Msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

void PoReturn::Show(const char* section, const char* key)
{
    dm_.ShowMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

// Drops the document in memory and leaves the database alone. orderId_ is kept, so documentKeys()
// still answers for the same order.
void PoReturn::Forget()
{
    clear();
    hasDocument_ = false;
}

// A list state, when set, takes precedence and gives the returns in that state. Otherwise the
// answer is the order's returns still in NEW, by ID, and nothing when no order is chosen.
QVariantList PoReturn::documentKeys()
{
    QVariantList keys;
    if (!listState_.isEmpty()) {
        const db::DataSet rows = Returns(dm_, listState_);
        for (int r = 0; r < rows.rowCount(); ++r)
            keys << rows.value(r, QStringLiteral("ID"));
        return keys;
    }
    if (orderId_ == 0)
        return keys;
    db::DataSet rows;
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT ID FROM inv_material_transactions_main WHERE Transaction_type = 'O' AND OPERATE_TYPE = 'PO' "
                             "AND CUR_STATE = 'NEW' AND SOURCE_HEADER_ID = ? ORDER BY ID"),
              {orderId_});
    for (int r = 0; r < rows.rowCount(); ++r)
        keys << rows.value(r, QStringLiteral("ID"));
    return keys;
}

// Orders with at least one line of accepted quantity above 0. The search text matches anywhere in
// the chosen column; a column other than the three named ones falls back to the order code.
db::DataSet PoReturn::Orders(SearchColumn column, const QString& text)
{
    QString where;
    QVariantList values;
    if (!text.trimmed().isEmpty()) {
        // The field name comes from this fixed choice and goes into the SQL text, while what the
        // user typed is bound as a value.
        const QString field = column == SearchColumn::VendorCode ? QStringLiteral("h.VENDOR_CODE")
                              : column == SearchColumn::Mnemonic ? QStringLiteral("v.NamePy")
                              : column == SearchColumn::VendorName ? QStringLiteral("h.VENDOR_NAME")
                                                                   : QStringLiteral("h.PO_CODE");
        where = QStringLiteral(" AND %1 LIKE ?").arg(field);
        values << QString(QLatin1Char('%') + text.trimmed() + QLatin1Char('%'));
    }
    db::DataSet list;
    list.load(dm_.Data_01(),
              QStringLiteral("SELECT h.ID, h.PO_CODE, h.VENDOR_ID, h.VENDOR_CODE, h.VENDOR_NAME, v.NamePy, h.STATUS_CODE "
                             "FROM PO_HEADERS_ALL h LEFT JOIN VENDOR_Detail v ON v.ID = h.VENDOR_ID "
                             "WHERE EXISTS (SELECT 1 FROM PO_LINE_ALL l WHERE l.HEADER_ID = h.ID AND l.QTY_ACCEPT > 0)%1 "
                             "ORDER BY h.PO_CODE, h.ID")
                  .arg(where),
              values);
    return list;
}

// CanOutqty is the item's stock summed over its locations, so two order lines of the same item
// both show the full sum.
db::DataSet PoReturn::OrderLines(int orderId)
{
    db::DataSet list;
    list.load(dm_.Data_01(),
              QStringLiteral("SELECT l.ID, l.LINE_NUM, l.ITEM_ID, l.ITEM_CODE, i.NAME AS ITEM_NAME, i.SPECIFICATION, "
                             "l.QUANTITY_COMMITTED, l.QTY_RECEIVED, l.QTY_ACCEPT, l.UNIT_PRICE_TAX, "
                             "(SELECT COALESCE(SUM(s.current_Number), 0) FROM inv_warehouse_LOCATION s WHERE s.ITEM_ID = l.ITEM_ID) "
                             "AS CanOutqty FROM PO_LINE_ALL l LEFT JOIN inv_items i ON i.ID = l.ITEM_ID "
                             "WHERE l.HEADER_ID = ? ORDER BY l.LINE_NUM, l.ID"),
              {orderId});
    // Stock is shown cut, not rounded, to 3 decimals.
    for (int r = 0; r < list.rowCount(); ++r)
        SetCell(list, r, "CanOutqty", std::floor(CellNum(list, r, "CanOutqty") * 1000 + 1e-9) / 1000);
    // Worked example of the cut: 2.3456 becomes 2345.6, then 2345, then 2.345. The added 1e-9
    // offsets binary error: 1.005 * 1000 comes out just below 1005 and would otherwise be shown as
    // 1.004.
    return list;
}

// Builds the return in memory: a header from the order and one detail line per order line with
// something received. The refusals come before createNew(), so a refused call leaves the current
// document untouched. Neither header nor lines are written to their tables here; that is left to
// save() or Submit().
PoReturn::Result PoReturn::Generate(int orderId)
{
    if (orderId <= 0) {
        Show(Section, "MSG01");
        return Result::Refused;
    }
    if (hasDocument_) {
        Show(Section, "MSG02");
        return Result::Refused;
    }
    db::Connection& conn = dm_.Data_01();
    // One return at a time per order: while another is in NEW, 1, 2 or 3, no second one is
    // generated. A return in state 4 no longer blocks.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main WHERE Transaction_type = 'O' AND "
                                   "OPERATE_TYPE = 'PO' AND SOURCE_HEADER_ID = ? AND CUR_STATE IN ('NEW', '1', '2', '3')"),
                    {orderId})
            .toInt()
        > 0) {
        Show(Section, "MSG03");
        return Result::Refused;
    }
    db::DataSet order, received;
    order.load(conn, QStringLiteral("SELECT ID, PO_CODE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME FROM PO_HEADERS_ALL WHERE ID = ?"),
               {orderId});
    received.load(conn,
                  QStringLiteral("SELECT l.ID, l.ITEM_ID, l.ITEM_CODE, l.ITEM_REVISION, l.QUANTITY_COMMITTED, l.QTY_RECEIVED, "
                                 "l.UNIT_PRICE_TAX, l.Ven_Unit_PRICE, l.Ven_Unit_PRICE_Notax, l.Ven_Item_Pay_Unit, "
                                 "l.VenUnitChgeRate, i.NAME, i.MAP_NO, i.SPECIFICATION, i.UNIT_OF_ISSUE "
                                 "FROM PO_LINE_ALL l LEFT JOIN inv_items i ON i.ID = l.ITEM_ID "
                                 "WHERE l.HEADER_ID = ? AND l.QTY_RECEIVED > 0 ORDER BY l.LINE_NUM, l.ID"),
                  {orderId});
    // Covers an order that does not exist as well as one without a received line.
    if (order.rowCount() == 0 || received.rowCount() == 0) {
        Show(Section, "MSG04");
        return Result::Refused;
    }
    const TGlobalParams& gp = dm_.GlobalParams();
    const QDateTime today(dm_.TodayDateOnly(), QTime());
    ui::TableDocument::createNew();
    db::DataSet& h = header();
    // The ID is drawn now rather than at saving, because the lines below carry it in doc_ID.
    const int docId = dm_.GetNextID(StockDocMain, QStringLiteral("ID"));
    SetCell(h, 0, "ID", docId);
    SetCell(h, 0, "DOC_CREATED_DATE", today);
    SetCell(h, 0, "CREATION_DATE", today);
    SetCell(h, 0, "CREATED_BY", gp.GetUserID());
    SetCell(h, 0, "Transaction_type", QStringLiteral("O"));
    SetCell(h, 0, "OPERATE_TYPE", QStringLiteral("PO"));
    SetCell(h, 0, "SOURCE_HEADER_ID", orderId);
    SetCell(h, 0, "OPERATE_DOC_CODE", order.value(0, QStringLiteral("PO_CODE")));
    SetCell(h, 0, "OPERATE_DOC_NAME", QStringLiteral("采购退货出库单"));
    SetCell(h, 0, "Request_Dept", QStringLiteral("PO_DEPT"));
    SetCell(h, 0, "Vendor_id", order.value(0, QStringLiteral("VENDOR_ID")));
    SetCell(h, 0, "VENDOR_CODE", order.value(0, QStringLiteral("VENDOR_CODE")));
    SetCell(h, 0, "vendor_name", order.value(0, QStringLiteral("VENDOR_NAME")));
    SetCell(h, 0, "CUR_STATE", QStringLiteral("NEW"));
    SetCell(h, 0, "opState", QStringLiteral("N"));
    db::DataSet& l = lines();
    for (int s = 0; s < received.rowCount(); ++s) {
        const int r = l.appendRow();
        // The whole received quantity is proposed and also becomes the ceiling for later edits.
        // With 100 ordered and 40 received, SOURCE_LINE_QTY is 100 while QTY_NEEDED and
        // Trans_QUANTITY are both 40.
        const double qty = CellNum(received, s, "QTY_RECEIVED");
        const QString unit = CellText(received, s, "UNIT_OF_ISSUE");
        const QString payUnit = CellText(received, s, "Ven_Item_Pay_Unit");
        // A separate pay unit counts when it is filled in and differs from the issue unit.
        // Otherwise the line gets the issue unit as pay unit and the rate 1, so that Issue()
        // settles it in the plain quantity.
        const bool otherUnit = !payUnit.isEmpty() && payUnit != unit;
        SetCell(l, r, "id", dm_.GetNextID(StockDocDetail, QStringLiteral("id")));
        SetCell(l, r, "doc_ID", docId);
        SetCell(l, r, "SOURCE_LINE_ID", received.value(s, QStringLiteral("ID")));
        SetCell(l, r, "ITEM_ID", received.value(s, QStringLiteral("ITEM_ID")));
        SetCell(l, r, "ITEM_CODE", received.value(s, QStringLiteral("ITEM_CODE")));
        SetCell(l, r, "ITEM_NAME", received.value(s, QStringLiteral("NAME")));
        SetCell(l, r, "MAP_NO", received.value(s, QStringLiteral("MAP_NO")));
        SetCell(l, r, "SPECIFICATION", received.value(s, QStringLiteral("SPECIFICATION")));
        SetCell(l, r, "UNIT_OF_ISSUE", unit);
        SetCell(l, r, "ITEM_VERTION", received.value(s, QStringLiteral("ITEM_REVISION")));
        SetCell(l, r, "SOURCE_LINE_QTY", received.value(s, QStringLiteral("QUANTITY_COMMITTED")));
        SetCell(l, r, "QTY_NEEDED", qty);
        SetCell(l, r, "Trans_QUANTITY", qty);
        for (const char* c : {"Price_of_Unit", "Price_Of_Unit_DEPT", "Price_Of_Unit_FIN"})
            SetCell(l, r, c, received.value(s, QStringLiteral("UNIT_PRICE_TAX")));
        SetCell(l, r, "Price_Of_Unit_INV", received.value(s, QStringLiteral("Ven_Unit_PRICE")));
        SetCell(l, r, "Price_Of_Unit_INV_Notax", received.value(s, QStringLiteral("Ven_Unit_PRICE_Notax")));
        SetCell(l, r, "Ven_Item_Pay_Unit", otherUnit ? payUnit : unit);
        SetCell(l, r, "VenUnitChgeRate", otherUnit ? CellNum(received, s, "VenUnitChgeRate") : 1.0);
        // On a line, Y means that it takes part in the return. Submit() drops lines set to N.
        SetCell(l, r, "opState", QStringLiteral("Y"));
        SetCell(l, r, "Has_Change_Other", QStringLiteral("N"));
        SetCell(l, r, "Material_Source_type", QStringLiteral("INV"));
        SetCell(l, r, "CREATION_DATE", today);
        SetCell(l, r, "CREATED_BY", gp.GetUserID());
    }
    // Set after the lines are complete, so an exception on the way does not leave hasDocument_
    // claiming a finished return.
    orderId_ = orderId;
    hasDocument_ = true;
    Show(Section, "MSG05");
    return Result::Done;
}

// Does nothing while a document is held, so a request for a new one cannot wipe a generated
// return. Generate() calls the base version directly.
void PoReturn::createNew()
{
    if (!hasDocument_)
        ui::TableDocument::createNew();
}

// Opens the first of the keys that documentKeys() gives. With listState_ set that is the first
// return in that state, whatever order was passed.
void PoReturn::LoadStored(int orderId)
{
    orderId_ = orderId;
    const QVariantList keys = documentKeys();
    if (keys.isEmpty()) {
        Forget();
        return;
    }
    load(keys.first());
    hasDocument_ = true;
}

// Caps the quantity at QTY_NEEDED: with 10 needed, 12 is stored as 10, the user gets a message and
// the result is false. Negative numbers pass here and are refused in Submit(). The row must exist,
// as it is not checked.
bool PoReturn::SetQuantity(int row, double quantity)
{
    const double need = CellNum(lines(), row, "QTY_NEEDED");
    const bool kept = quantity <= need;
    if (!kept) {
        Show(Section, "MSG10");
        quantity = need;
    }
    SetCell(lines(), row, "Trans_QUANTITY", quantity);
    return kept;
}

// Sends a NEW return on to state 1, or removes it when no line is left worth returning. Lines
// switched off or with quantity 0 are taken out first, then the rest is checked, and the database
// is touched last.
PoReturn::Result PoReturn::Submit()
{
    if (!hasDocument_ || CellText(header(), 0, "CUR_STATE") != QLatin1String("NEW")) {
        Show(Section, "MSG06");
        return Result::Refused;
    }
    // Checks run on copies: a refusal leaves the return as it was.
    db::DataSet h = header(), l = lines();
    QList<int> dropped;
    // Runs from the last row up, because deleting a row shifts those after it.
    for (int r = l.rowCount() - 1; r >= 0; --r)
        if (CellText(l, r, "opState") == QLatin1String("N") || CellNum(l, r, "Trans_QUANTITY") == 0) {
            dropped << l.value(r, QStringLiteral("id")).toInt();
            l.deleteRow(r);
        }
    int kept = 0;
    for (int r = 0; r < l.rowCount(); ++r) {
        const double q = CellNum(l, r, "Trans_QUANTITY");
        if (q < 0) {
            Show(Section, "MSG11");
            return Result::Refused;
        }
        // Such lines are neither checked against the ceiling nor counted, yet they stay in the
        // document. With quantities 5, 0 and 0.005 the zero line is dropped, kept is 1 and two
        // lines are submitted; with 0.005 alone kept is 0 and the whole return goes.
        if (CellText(l, r, "Has_Change_Other") != QLatin1String("N") || q < 0.01)
            continue;
        if (q > CellNum(l, r, "QTY_NEEDED")) {
            Show(Section, "MSG07");
            return Result::Refused;
        }
        ++kept;
    }
    const QVariant docId = h.value(0, QStringLiteral("ID"));
    db::Connection& conn = dm_.Data_01();
    // A stored return (sent back) may have been submitted by another client since this page
    // read it: it is claimed from 'NEW' first, and left alone otherwise.
    const bool stored = !key().isNull();
    if (kept == 0) {
        // Nothing to return: whatever was stored of it goes.
        for (int r = 0; r < l.rowCount(); ++r)
            dropped << l.value(r, QStringLiteral("id")).toInt();
        if (stored) {
            // Fails when the stored return is no longer in a state to be dropped; the document in
            // memory is then kept.
            if (!DropUnsubmitted(dm_, docId.toInt(), QString(), 0, dropped)) {
                Show(Section, "MSG06");
                return Result::Refused;
            }
        } else {
            db::Transaction tx(conn);
            // A return that was not stored can still have barcodes, since those are written to
            // their own table as they are scanned.
            for (int id : dropped)
                dm_.DeleteLineBarcodes(id);
            tx.commit();
        }
        Forget();
        Show(Section, "MSG08");
        return Result::Done;
    }
    {
        db::Transaction tx(conn);
        // The condition on NEW makes this a claim: a row count other than 1 means the state has
        // moved on, and nothing of this copy may be written over it. An unstored return skips
        // this, as its row does not exist yet.
        if (stored
            && conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '1' WHERE ID = ? AND CUR_STATE = 'NEW'"),
                         {docId})
                   != 1) {
            tx.rollback();
            Show(Section, "MSG06");
            return Result::Refused;
        }
        // The line marks have served their purpose in choosing what goes and are reset for the
        // next step.
        for (int r = 0; r < l.rowCount(); ++r)
            SetCell(l, r, "opState", QStringLiteral("N"));
        SetCell(h, 0, "CUR_STATE", QStringLiteral("1"));
        h.applyUpdates(conn, StockDocMain, {QStringLiteral("ID")});
        l.applyUpdates(conn, StockDocDetail, {QStringLiteral("id")});
        // Raises the work count of the next step in the same transaction, so that count and state
        // change together.
        dm_.IncMenuWorkNum(QStringLiteral("POOUTAUDIT"));
        for (int id : dropped)
            dm_.DeleteLineBarcodes(id);
        tx.commit();
    }
    // Reached after the commit, so an exception during writing leaves the document in memory for
    // another try.
    Forget();
    Show(Section, "MSG09");
    return Result::Done;
}

// Writes the state onto itself, which changes nothing but counts 1 just when the return is still
// NEW. Inside a transaction the written row also stays reserved until the end, so no other client
// can submit it in between. A return without a key has no row to hold, and hasDocument_ answers
// instead.
bool PoReturn::HoldUnsubmitted()
{
    if (key().isNull())
        return hasDocument_;
    return dm_.Data_01().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = CUR_STATE WHERE ID = ? "
                                             "AND Transaction_type = 'O' AND OPERATE_TYPE = 'PO' AND CUR_STATE = 'NEW'"),
                              {key()})
           == 1;
}

// The reading counterpart of HoldUnsubmitted(): it reserves nothing, so the answer may be outdated
// a moment later and does not suit as a guard before a write.
bool PoReturn::IsUnsubmitted()
{
    if (key().isNull())
        return hasDocument_;
    return dm_.Data_01()
               .scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {key()})
               .toString()
               .trimmed()
           == QLatin1String("NEW");
}

// Check and write share one transaction; otherwise the return could be submitted by another client
// between the two. A new return has no stored state to check. A lost return is reported by
// throwing, so callers have to expect a DbError.
void PoReturn::save()
{
    db::Transaction tx(dm_.Data_01());
    if (!key().isNull() && !HoldUnsubmitted())
        throw db::DbError(Msg(Section, "MSG06"));
    ui::TableDocument::save();
    tx.commit();
}

// Ignored stands for a row out of range or a blank code and gives no message. Left stands for a
// return that is no longer NEW and does give one.
PoReceipt::Barcode PoReturn::AddBarcode(int row, const QString& code)
{
    if (row < 0 || row >= lines().rowCount() || code.trimmed().isEmpty())
        return PoReceipt::Barcode::Ignored;
    PoReceipt::Barcode added = PoReceipt::Barcode::Left;
    // The same check is passed on as a callback, so the shared routine can repeat it around its
    // own write.
    if (HoldUnsubmitted())
        added = PoReceipt::AddLineBarcode(dm_, lines(), row, code, dm_.GlobalParams().GetSys711023(),
                                          [this] { return HoldUnsubmitted(); });
    if (added == PoReceipt::Barcode::Left)
        Show(Section, "MSG06");
    return added;
}

// True means that the return was still NEW and the deletion was committed, even if the line had no
// such barcode. The hold comes before the DELETE in the same transaction, so a submitted return
// keeps its barcodes.
bool PoReturn::DeleteBarcode(int row, const QString& code)
{
    if (row < 0 || row >= lines().rowCount())
        return false;
    db::Connection& conn = dm_.Data_01();
    {
        db::Transaction tx(conn);
        if (HoldUnsubmitted()) {
            conn.exec(QStringLiteral("DELETE FROM INV_IN_BARCODE WHERE InDocLineID = ? AND barCODE = ?"),
                      {lines().value(row, QStringLiteral("id")).toInt(), code});
            tx.commit();
            return true;
        }
    }
    Show(Section, "MSG06");
    return false;
}

QStringList PoReturn::Barcodes(int row)
{
    if (row < 0 || row >= lines().rowCount())
        return {};
    return PoReceipt::LineBarcodes(dm_, lines().value(row, QStringLiteral("id")).toInt());
}

// Moves the returns among ids that are in state from, and gives their number. Of three ids with
// one already in another state, the result is 2 and that one stays as it is. It opens no
// transaction itself; callers wrap it together with the work count.
int PoReturn::Move(const QVariantList& ids, const QString& from, const QString& to)
{
    if (ids.isEmpty())
        return 0;
    // The values follow the order of the placeholders: new state, old state, then the ids.
    QVariantList values{to, from};
    values << ids;
    return dm_.Data_01().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = ?, opState = 'N' "
                                             "WHERE Transaction_type = 'O' AND OPERATE_TYPE = 'PO' AND CUR_STATE = ? AND ID IN (%1)")
                                  .arg(Marks(int(ids.size()))),
                              values);
}

// Step 1 to 2. The work count rises by the number really moved, not by the number of ids chosen,
// so a return handled elsewhere is not counted twice.
int PoReturn::Agree(const QVariantList& ids)
{
    if (!rights_.canEdit) {
        ShowNoRight(dm_);
        return 0;
    }
    db::Transaction tx(dm_.Data_01());
    const int moved = Move(ids, QStringLiteral("1"), QStringLiteral("2"));
    if (moved > 0)
        dm_.IncMenuWorkNum(QStringLiteral("INVITEMQT"), moved);
    tx.commit();
    if (moved == 0)
        Show("frmPO_Out_Audit", "MSG01");
    return moved;
}

// Step 1 back to NEW, which opens the return to Submit() again, this time as a stored one.
int PoReturn::SendBack(const QVariantList& ids)
{
    if (!rights_.canEdit) {
        ShowNoRight(dm_);
        return 0;
    }
    db::Transaction tx(dm_.Data_01());
    const int moved = Move(ids, QStringLiteral("1"), QStringLiteral("NEW"));
    if (moved > 0)
        dm_.IncMenuWorkNum(QStringLiteral("POOUTINFO"), moved);
    tx.commit();
    if (moved == 0)
        Show("frmPO_Out_Audit", "MSG01");
    return moved;
}

db::DataSet PoReturn::Returns(TdmUpdata& dm, const QString& state)
{
    db::DataSet list;
    list.load(dm.Data_01(),
              QStringLiteral("SELECT ID, OPERATE_DOC_CODE, VENDOR_CODE, vendor_name, DOC_CREATED_DATE, CUR_STATE, opState, COMMENT "
                             "FROM inv_material_transactions_main WHERE Transaction_type = 'O' AND OPERATE_TYPE = 'PO' "
                             "AND CUR_STATE = ? ORDER BY ID"),
              {state});
    return list;
}

// Lists where an item can be issued from, together with the lots this vendor delivered there. The
// lots are joined loosely, so a location with stock but without a matching lot still appears, with
// an empty LotID. A location holding two lots gives two rows, both showing its full stock.
db::DataSet PoReturn::IssueChoices(TdmUpdata& dm, int itemId, int vendorId)
{
    db::DataSet list;
    // Older lots come first and locations without a lot last. The vendor is bound before the item
    // because its placeholder stands earlier, in the join.
    list.load(dm.Data_01(),
              QStringLiteral("SELECT w.CODE AS WH_CODE, a.CODE AS AREA_CODE, s.CODE, s.current_Number, d.id AS LotID, "
                             "d.Qty_LotCanUse, m.VENDOR_CODE, d.CREATION_DATE, d.EngComment, d.refValue11 "
                             "FROM inv_warehouse_LOCATION s LEFT JOIN inv_warehouse w ON w.ID = s.WH_ID "
                             "LEFT JOIN inv_warehouse_AREA a ON a.ID = s.AREA_ID "
                             "LEFT JOIN inv_material_transactions_Detail d ON d.WAREHOUSE_AREA_LOCATION_CODE = s.CODE "
                             "AND d.ITEM_ID = s.ITEM_ID AND d.Qty_LotCanUse > 0 AND EXISTS (SELECT 1 FROM "
                             "inv_material_transactions_main m2 WHERE m2.ID = d.doc_ID AND %1 "
                             "AND m2.Vendor_id = ?) "
                             "LEFT JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                             "WHERE s.ITEM_ID = ? AND s.current_Number > 0 "
                             "ORDER BY CASE WHEN d.CREATION_DATE IS NULL THEN 1 ELSE 0 END, d.CREATION_DATE, s.CODE, d.id")
                  .arg(PostedStockIn(QStringLiteral("m2"))),
              {vendorId, itemId});
    return list;
}

db::DataSet PoReturn::IssueChoices(int row)
{
    return IssueChoices(dm_, lines().value(row, QStringLiteral("ITEM_ID")).toInt(),
                        header().value(0, QStringLiteral("Vendor_id")).toInt());
}

// Records the chosen location and lot on the line and lowers the quantity to what the lot has
// left: 10 with a rest of 6 becomes 6. Without a lot the rest is 0, and so is the quantity. A
// quantity below the rest is not raised.
void PoReturn::SetIssueLocation(int row, const QString& location, double locationQty, int lotId, double lotRest)
{
    db::DataSet& l = lines();
    SetCell(l, row, "WAREHOUSE_AREA_LOCATION_CODE", location.trimmed());
    SetCell(l, row, "Trans_Location_QUANTITY", locationQty);
    SetCell(l, row, "intransLineID", lotId > 0 ? QVariant(lotId) : QVariant());
    SetCell(l, row, "refValue32", lotId > 0 ? lotRest : 0.0);
    const double rest = lotId > 0 ? lotRest : 0.0;
    if (CellNum(l, row, "Trans_QUANTITY") > rest)
        SetCell(l, row, "Trans_QUANTITY", rest);
}

// Takes the stock out and moves the return from state 2 to 3. Refused is given before any write;
// Failed comes from inside the transaction, where the commit is reached just when failure is still
// empty.
PoReturn::Result PoReturn::Issue()
{
    if (!hasDocument_ && header().rowCount() == 0)
        return Result::Refused;
    if (!rights_.canEdit) {
        ShowNoRight(dm_);
        return Result::Refused;
    }
    // The header's own opState must be Y before the return may be issued; the claim below sets it
    // back to N.
    if (CellText(header(), 0, "opState") != QLatin1String("Y")) {
        Show("frmPO_Out_Inv", "MSG03");
        return Result::Refused;
    }
    // Lines with quantity 0 need no location, as nothing leaves for them.
    for (int r = 0; r < lines().rowCount(); ++r)
        if (CellNum(lines(), r, "Trans_QUANTITY") > 0 && CellText(lines(), r, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty()) {
            Show("frmPO_Out_Inv", "MSG01");
            return Result::Refused;
        }
    db::Connection& conn = dm_.Data_01();
    // Working on a copy matters here: quantities change sign below, and after a failure the lines
    // on screen must still hold the positive ones.
    db::DataSet h = header(), l = lines();
    const QVariant docId = h.value(0, QStringLiteral("ID"));
    QString failure;
    {
        db::Transaction tx(conn);
        try {
            // Claimed first: of two storemen issuing it, the second finds it issued.
            if (conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3', opState = 'N' "
                                         "WHERE ID = ? AND CUR_STATE = '2'"),
                          {docId})
                != 1)
                failure = Msg("frmPO_Out_Po", "MSG06");
            // A text in failure ends this loop and skips the steps after it, so the user sees the
            // first problem found.
            for (int r = 0; failure.isEmpty() && r < l.rowCount(); ++r) {
                // A line goes back from the lot it came in with, and from nothing else.
                const double q = CellNum(l, r, "Trans_QUANTITY");
                if (q < 0)
                    failure = ReturnLineName(l, r) + Msg("frmPO_Out_Po", "MSG11");
                else if (q > 0 && l.value(r, QStringLiteral("intransLineID")).toInt() <= 0)
                    failure = ReturnLineName(l, r) + QStringLiteral("批次 0 不足 ") + ShortestNumber(q);
            }
            // Only what the location holds goes; the lot must give all of that.
            StockOutOptions out;
            // A recorded cut counts as a failure too: its quantity goes into the message as what
            // the lot still has, and the return is not issued in part.
            QList<StockOutCut> cuts;
            out.cuts = &cuts;
            out.copyLotCost = false;
            out.cutToLocation = true;
            if (failure.isEmpty() && PostStockOut(dm_, l, failure, out) && !cuts.isEmpty()) {
                const int r = cuts.first().row;
                failure = ReturnLineName(l, r) + QStringLiteral("批次 ") + CellText(l, r, "intransLineID")
                          + QStringLiteral(" 不足，只余 ") + ShortestNumber(cuts.first().quantity);
            }
            for (int r = 0; failure.isEmpty() && r < l.rowCount(); ++r) {
                // Example for a line of 4 with a rate of 2.5 and a different pay unit: the order
                // line's received quantity falls by 4, Trans_QUANTITY becomes -4 and the three
                // settlement quantities -10. With equal units or no positive rate they would be
                // -4.
                const double q = CellNum(l, r, "Trans_QUANTITY");
                if (q > 0)
                    dm_.AddPoLineReceived(l.value(r, QStringLiteral("SOURCE_LINE_ID")).toInt(), -q);
                // Issued lines hold negative quantities: settlement nets receipts and returns.
                const double rate = CellNum(l, r, "VenUnitChgeRate");
                SetCell(l, r, "Trans_QUANTITY", -q);
                if (CellText(l, r, "UNIT_OF_ISSUE") != CellText(l, r, "Ven_Item_Pay_Unit") && rate > 0) {
                    SetCell(l, r, "QTY_DEPT_AFFIRM", -rate * q);
                    SetCell(l, r, "QTY_FIN_AFFIRM", -rate * q);
                    SetCell(l, r, "QTY_INV_AFFIRM", -rate * q);
                } else {
                    for (const char* c : {"QTY_INV_AFFIRM", "QTY_DEPT_AFFIRM", "QTY_FIN_AFFIRM"})
                        SetCell(l, r, c, -q);
                }
                // Department and finance prices are replaced by the INV ones here, so the values
                // given to them in Generate() do not outlast the issue.
                SetCell(l, r, "Price_Of_Unit_DEPT", l.value(r, QStringLiteral("Price_Of_Unit_INV")));
                SetCell(l, r, "Price_Of_Unit_FIN", l.value(r, QStringLiteral("Price_Of_Unit_INV")));
                SetCell(l, r, "Price_Of_Unit_DEPT_Notax", l.value(r, QStringLiteral("Price_Of_Unit_INV_Notax")));
                SetCell(l, r, "Price_Of_Unit_FIN_Notax", l.value(r, QStringLiteral("Price_Of_Unit_INV_Notax")));
                // Marks the line as posted; Submit() counts and checks lines that still have N.
                SetCell(l, r, "Has_Change_Other", QStringLiteral("Y"));
            }
            if (failure.isEmpty()) {
                l.applyUpdates(conn, StockDocDetail, {QStringLiteral("id")});
                dm_.IncMenuWorkNum(QStringLiteral("POINVOUTDOC"));
                tx.commit();
            }
        } catch (const db::DbError& e) {
            // Database errors end in the same message path as the checks above, instead of leaving
            // this method.
            failure = e.message();
        }
    }
    if (!failure.isEmpty()) {
        dm_.Op().showError(failure, TdmUpdata::ProgramTitle());
        return Result::Failed;
    }
    Forget();
    return Result::Done;
}

// Step 3 to 4, the end of the return's way. An empty choice gets the same message as one in which
// no return was in state 3.
int PoReturn::Confirm(const QVariantList& ids)
{
    if (!rights_.canEdit) {
        ShowNoRight(dm_);
        return 0;
    }
    if (ids.isEmpty()) {
        Show("frmPO_Out_POFIRM", "MSG02");
        return 0;
    }
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // The ids may name returns other than the open one. Just when the open one is among them are
    // its edited lines written, in the same transaction as the change of state.
    if (header().rowCount() > 0 && ids.contains(header().value(0, QStringLiteral("ID"))))
        lines().applyUpdates(conn, StockDocDetail, {QStringLiteral("id")});
    const int moved = Move(ids, QStringLiteral("3"), QStringLiteral("4"));
    if (moved > 0)
        dm_.IncMenuWorkNum(QStringLiteral("FNPORADT"), moved);
    tx.commit();
    if (moved == 0)
        Show("frmPO_Out_POFIRM", "MSG02");
    return moved;
}

} // namespace tarn::purchasing
