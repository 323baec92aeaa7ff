/*
 * Handles barcode scans on production operations in two ways: counting pieces as they pass the
 * barcode operations of a route, and listing finished products with the component barcodes fitted
 * to them. For counting, BarcodeCapture polls the input text and hands a settled code to
 * CheckBarcodeRoute, which notes the operation and raises the record's quantity by one. ScanPiece
 * then lists product barcodes up to that quantity, so the count has to come before the list. The
 * product it accepts becomes the caller's current product, which a component scan needs. setRecord
 * comes before start and poll, as both work on the line, record and route it stored.
 */
#include "production/barcode/Barcodes.h"
#include "production/completion/Completion.h"
#include "production/dispatch/Dispatch.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "shared/TdmUpdataMedia.h"
#include <cmath>

namespace tarn::production {

namespace {

// A missing or null column reads as an empty string, so callers test for blank instead of for
// presence. The names passed are lower case; QMap lookups are case-sensitive, so the spelling used
// in the SQL text would find nothing.
QString BcTxt(const QVariantMap& row, const char* name)
{
    return row.value(QString::fromLatin1(name)).toString().trimmed();
}

// A missing, null or non-numeric value reads as 0, which the limits built on it treat as nothing
// allowed.
double BcNum(const QVariantMap& row, const char* name)
{
    return row.value(QString::fromLatin1(name)).toDouble();
}

// Blank or missing means no; "y" and " Y " both mean yes.
bool BcIsY(const QString& s)
{
    return s.trimmed().compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0;
}

QList<QVariantMap> BcRows(db::Query& q)
{
    QList<QVariantMap> rows;
    while (q.next())
        rows.append(RowMap(q));
    return rows;
}

// Also used for outcomes that did succeed but need a message, such as BarSubJoined and
// BarSubUpdated after their commit. A label alone therefore does not mean that nothing was
// written.
BarcodeOutcome BcRefusal(const char* key, int tada = 0, const QStringList& args = {})
{
    BarcodeOutcome o;
    o.label = QString::fromLatin1(key);
    o.tada = tada;
    o.args = args;
    return o;
}

// The record's whole-number quantity.
double BcWholeQty(db::Connection& conn, int recordId)
{
    // Rounded down, so a stored 2.7 leaves room for two product barcodes, not three; NULL reads as
    // 0.
    return std::floor(conn.scalar(QStringLiteral("SELECT COALESCE(ActFinishQty, 0) FROM WIP_TECH_OPOR_Detail WHERE id = ?"),
                                  {recordId})
                          .toDouble());
}

void BcBeep(TdmUpdata& dm)
{
    // The beep is an optional hook; without one the scan goes on silently.
    if (dm.Media().beep)
        dm.Media().beep();
}

} // namespace

bool Barcodes::IsBarcodeLine(const QVariantMap& line)
{
    return BcIsY(BcTxt(line, "barcodeok"));
}

// Finds where the line stands among the barcode operations of its BOM. With barcode operations 10,
// 20 and 40 and a line at 20, first is 10, last is 40 and previous is 10; for the line at 10,
// previous keeps its default because nothing comes before it.
BarcodeRoute Barcodes::LoadBarcodeRoute(const QVariantMap& line)
{
    BarcodeRoute r;
    db::Connection& conn = dm_.Data_01();
    const int sn = line.value(QStringLiteral("tech_sn_num")).toInt();
    // The single pass below relies on the ascending SN_NUM: the first row gives the start, and the
    // last row read gives the end.
    db::Query q = conn.query(QStringLiteral("SELECT SN_NUM, CODE FROM BOM_PDT_items_Technics WHERE BOM_PDT_ID = ? AND "
                                            "BarCodeOk = 'Y' ORDER BY SN_NUM"),
                             {line.value(QStringLiteral("bom_id")).toInt()});
    bool any = false;
    while (q.next()) {
        const int n = q.value(0).toInt();
        if (!any)
            r.first = n;
        any = true;
        r.last = n;
        // Strictly below the line's own number, and overwritten by each later match, so the
        // nearest earlier barcode operation remains, with the code that a refusal names.
        if (n < sn) {
            r.previous = n;
            r.previousCode = q.value(1).toString().trimmed();
        }
    }
    return r;
}

// A piece is one row in WIP_Main_BarCodeIn, open while LastTechTime is NULL, with a row in
// WIP_Main_BarCodeInTech for each operation passed. Operations must follow the route without gaps:
// with 10, 20 and 40, a piece last seen at 10 is accepted at 20 but refused at 40 with the code of
// 20. Piece rows and the record's quantity share one transaction, and each refusal leaves before
// the commit, so an operation is not noted without its count.
BarcodeOutcome Barcodes::CheckBarcodeRoute(const QVariantMap& line, const BarcodeRoute& route, int recordId,
                                           const QString& barcode)
{
    db::Connection& conn = dm_.Data_01();
    // An SQL expression, not a value: it is put into the statement text with arg() and cannot be
    // bound as a parameter.
    const QString now = conn.dialect().now();
    const int wip = line.value(QStringLiteral("wipid")).toInt();
    const int wipLine = line.value(QStringLiteral("wip_line_id")).toInt();
    const int sn = line.value(QStringLiteral("tech_sn_num")).toInt();
    // The third entry is a placeholder for the piece number, which insertOp fills in on its own
    // copy; the order must match the column list of the INSERT.
    const QVariantList opValues{wip, wipLine, 0, sn, BcTxt(line, "techcode"), BcTxt(line, "techname")};
    auto insertOp = [&](int piece) {
        QVariantList v = opValues;
        v[2] = piece;
        conn.exec(QStringLiteral("INSERT INTO WIP_Main_BarCodeInTech (WipId, WipLId, id, SN_NUM, TechCODE, TechNAME, "
                                 "TechDonedate) VALUES (?, ?, ?, ?, ?, ?, %1)")
                      .arg(now),
                  v);
    };
    auto close = [&](int piece) {
        conn.exec(QStringLiteral("UPDATE WIP_Main_BarCodeIn SET LastTechTime = %1 WHERE WipId = ? AND id = ?").arg(now),
                  {wip, piece});
    };
    BarcodeOutcome out;
    try {
        db::Transaction tx(conn);
        // Newest first, because a barcode can have several piece rows in one order: once its last
        // piece is closed, the same code may start another. Only the latest row decides whether
        // this scan continues a piece.
        db::Query latest = conn.query(QStringLiteral("SELECT id, LastTechTime FROM WIP_Main_BarCodeIn WHERE WipId = ? AND "
                                                     "BarCode = ? ORDER BY FirstTechTime DESC, id DESC"),
                                      {wip, barcode});
        const bool found = latest.next();
        const int piece = found ? latest.value(0).toInt() : 0;
        const bool open = found && latest.value(1).isNull();
        // Unknown or already closed: the scan starts a new piece, which is possible only at the
        // first barcode operation.
        if (!open) {
            if (sn != route.first)
                return BcRefusal("BarFirstNotDone");
            // Piece numbers are taken per order, so every later access to a piece names WipId and
            // id together.
            const int id = dm_.NextNumberWhere(QStringLiteral("id"), QStringLiteral("WIP_Main_BarCodeIn"),
                                               QStringLiteral("WipId"), wip);
            conn.exec(QStringLiteral("INSERT INTO WIP_Main_BarCodeIn (WipId, id, BarCode, FirstTechTime) VALUES (?, ?, ?, %1)")
                          .arg(now),
                      {wip, id, barcode});
            insertOp(id);
            // On a route with a single barcode operation, first and last are the same and the
            // piece opens and closes in one scan.
            if (sn == route.last)
                close(id);
        } else {
            // The highest operation passed so far, as the descending order puts it in the first
            // row.
            const int done = conn.scalar(QStringLiteral("SELECT SN_NUM FROM WIP_Main_BarCodeInTech WHERE WipId = ? AND id = ? "
                                                        "ORDER BY SN_NUM DESC"),
                                         {wip, piece})
                                 .toInt();
            // The route is complete but the piece was still open: the scan just closes it. It
            // returns without setting counted, and the quantity stays as it is.
            if (done == route.last) {
                close(piece);
                tx.commit();
                return out;
            }
            // Tested before the predecessor check, since the first operation has no predecessor to
            // compare with; an open piece has already passed it.
            if (sn == route.first)
                return BcRefusal("BarPieceOpen");
            // Equality catches a repeated scan as well as a skipped operation: at 20, with
            // previous 10, a piece already done at 20 is refused just like one that missed 10.
            if (done != route.previous) {
                BarcodeOutcome o = BcRefusal("BarPrevNotDone", 0, {route.previousCode});
                // One beep more than the one poll gives for each read, so the operator can hear
                // this refusal.
                o.beeps = 1;
                return o;
            }
            insertOp(piece);
            if (sn == route.last)
                close(piece);
        }
        // The scan counts: the record's whole quantity + 1, with its hours and offcut target,
        // read under a row lock so that two scanners on one record both count.
        db::Query r = conn.query(QStringLiteral("SELECT * FROM WIP_TECH_OPOR_Detail WHERE id = ?") + conn.dialect().forUpdate(),
                                 {recordId});
        if (!r.next())
            return BcRefusal("BarDbError");
        QVariantMap rec = RowMap(r);
        // A fraction is dropped before counting: 4.5 becomes 5, not 5.5.
        const double qty = std::floor(rec.value(QStringLiteral("actfinishqty")).toDouble()) + 1;
        rec.insert(QStringLiteral("actfinishqty"), qty);
        // Works on rec, so the new quantity has to be in the map before this call; the UPDATE then
        // takes the hours and offcut target from the same map.
        Completion::Recalc(rec, line);
        // The condition on HasChanged keeps a record marked 'Y' from being altered. No row is then
        // updated, and the scan is refused together with its piece rows.
        if (conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET ActFinishQty = ?, ActUsedHour = ?, RemderAsk = ? "
                                     "WHERE id = ? AND COALESCE(HasChanged, 'N') <> 'Y'"),
                      {qty, rec.value(QStringLiteral("actusedhour")), rec.value(QStringLiteral("remderask")), recordId})
            != 1)
            return BcRefusal("BarDbError");
        tx.commit();
        out.counted = true;
    } catch (const db::DbError&) {
        // A clash with another scanner's row: nothing was written.
        return BcRefusal("BarDbError");
    }
    return out;
}

// An inspected line may be captured only up to its check quantity. With candoqty 50 and chkbasenum
// 5 the limit is 5; with candoqty 3 it is 3, and without either inspection flag it is 50. A
// chkbasenum of 0 sets no limit of its own.
double Barcodes::CaptureLimit(const QVariantMap& line)
{
    const double canDo = BcNum(line, "candoqty");
    const double base = BcNum(line, "chkbasenum");
    const bool inspected = BcIsY(BcTxt(line, "ndtechcheck")) || BcIsY(BcTxt(line, "stepndtechcheck"));
    return inspected && base > 0 && canDo >= base ? base : canDo;
}

// Reads the quantity afresh from the database, so counts made by other scanners are included. A
// limit of 0 is reached at once. A true result also plays the finish sound, so this is not a
// silent test.
bool Barcodes::CaptureLimitReached(const QVariantMap& line, int recordId)
{
    if (BcWholeQty(dm_.Data_01(), recordId) < CaptureLimit(line))
        return false;
    PlayProgramSound(dm_, QStringLiteral("TechFinish.wav"));
    return true;
}

// One barcode can give several rows, one for each time it went through the route, oldest first.
QList<QVariantMap> Barcodes::Pieces(int wipId, const QString& barcode)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, BarCode, FirstTechTime, LastTechTime FROM WIP_Main_BarCodeIn "
                                                     "WHERE WipId = ? AND BarCode = ? ORDER BY FirstTechTime, id"),
                                      {wipId, barcode});
    return BcRows(q);
}

QList<QVariantMap> Barcodes::PieceOperations(int wipId, int pieceId)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, SN_NUM, TechCODE, TechNAME, TechDonedate FROM "
                                                     "WIP_Main_BarCodeInTech WHERE WipId = ? AND id = ? ORDER BY SN_NUM"),
                                      {wipId, pieceId});
    return BcRows(q);
}

// Rows of this one record; the ID column is what DeleteProduct takes.
QList<QVariantMap> Barcodes::Products(int recordId)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT ID, barCODE, CREATED_DATE, UserID, DocMainid FROM WIPLINES_FINISHED "
                                                     "WHERE WipLine_OPOR_Detail_id = ? ORDER BY ID"),
                                      {recordId});
    return BcRows(q);
}

QList<QVariantMap> Barcodes::Components(int wipId, const QString& product)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT ItemID, ItemCode, ItemName, UsedQty, SubbarCODE, DocDetailid, "
                                                     "CREATED_DATE FROM WIPMAIN_SubBarCode WHERE wipMainID = ? AND BarCODE = ? "
                                                     "ORDER BY CREATED_DATE, SubbarCODE"),
                                      {wipId, product});
    return BcRows(q);
}

// Finds or creates the dossier of a product barcode and returns its id. 0 means refused: the
// barcode has a dossier under another order, the item is unknown, or no id was obtained. It opens
// no transaction itself; ScanPiece calls it inside its own, so that a later refusal drops the new
// dossier as well.
int Barcodes::AddPdtDocumentMain(int itemId, int wipId, const QString& barcode, const QString& wipCode)
{
    db::Connection& conn = dm_.Data_01();
    db::Query found = conn.query(QStringLiteral("SELECT id, WipID FROM PdtDocumentMain WHERE PdtSN = ? ORDER BY id"), {barcode});
    // The same product scanned again within its order gets the dossier it already has, so one
    // barcode keeps one dossier across operations.
    if (found.next())
        return found.value(1).toInt() == wipId ? found.value(0).toInt() : 0;
    db::Query item = conn.query(QStringLiteral("SELECT CODE, NAME, SPECIFICATION, MAP_NO FROM inv_items WHERE ID = ?"), {itemId});
    if (!item.next())
        return 0;
    const int id = dm_.GetNextID(QStringLiteral("PdtDocumentMain"), QStringLiteral("id"));
    if (id <= 0)
        return 0;
    // Code, name, specification and drawing number are copied into the dossier, so a later change
    // to the item does not show here.
    conn.exec(QStringLiteral("INSERT INTO PdtDocumentMain (id, ItemID, ItemCode, ItemName, SPECIFICATION, MAP_NO, WipID, WipCode, "
                             "PdtSN, PdtOperateMan, curState) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '5')"),
              {id, itemId, item.value(0), item.value(1), item.value(2), item.value(3), wipId, wipCode, barcode,
               dm_.GlobalParams().GetUserName()});
    return id;
}

// The component counterpart of AddPdtDocumentMain, searched within one dossier. A barcode already
// there for the same item returns its line with the quantity untouched; one there for a different
// item gives 0. A new line gets qty as both standard and actual quantity.
int Barcodes::AddPdtDocumentDetail(int docId, int itemId, const QString& barcode, double qty)
{
    db::Connection& conn = dm_.Data_01();
    db::Query found = conn.query(QStringLiteral("SELECT ID, ItemID FROM PdtDocumentDetail WHERE MainID = ? AND ItemSN = ? ORDER BY ID"),
                                 {docId, barcode});
    if (found.next())
        return found.value(1).toInt() == itemId ? found.value(0).toInt() : 0;
    db::Query item = conn.query(QStringLiteral("SELECT CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE FROM inv_items WHERE ID = ?"),
                                {itemId});
    if (!item.next())
        return 0;
    const int id = dm_.GetNextID(QStringLiteral("PdtDocumentDetail"), QStringLiteral("id"));
    if (id <= 0)
        return 0;
    conn.exec(QStringLiteral("INSERT INTO PdtDocumentDetail (ID, MainID, ItemID, ItemCode, ItemName, SPECIFICATION, MAP_NO, "
                             "UNIT_OF_ISSUE, ItemSN, StdQty, ActQty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {id, docId, itemId, item.value(0), item.value(1), item.value(2), item.value(3), item.value(4), barcode, qty, qty});
    return id;
}

// Decides from the code itself what was scanned: first a component of the line's BOM, otherwise a
// product. currentProduct is read for components and set for products. An accepted product gives
// an empty outcome, while an accepted component carries a label.
BarcodeOutcome Barcodes::ScanPiece(const QVariantMap& line, int recordId, QString& currentProduct, const QString& text)
{
    if (recordId <= 0)
        return BcRefusal("BarNoRecord", 1);
    const QString code = text.trimmed();
    if (code.isEmpty())
        return {};
    if (code.size() > CodeWidth)
        return BcRefusal("BarTooLong", 3);
    db::Connection& conn = dm_.Data_01();
    const int wip = line.value(QStringLiteral("wipid")).toInt();
    const int wipLine = line.value(QStringLiteral("wip_line_id")).toInt();
    int product = line.value(QStringLiteral("inv_item_id")).toInt();
    if (product <= 0) // a ticket line made before lines carried their item
        product = conn.scalar(QStringLiteral("SELECT INV_ITEM_ID FROM WIP_Main WHERE id = ?"), {wip}).toInt();
    const QString now = conn.dialect().now();

    // The same component scanned twice for this product is answered here, before the replacement
    // step below could treat it as a new barcode.
    if (!currentProduct.isEmpty()
        && conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIPMAIN_SubBarCode WHERE wipMainID = ? AND BarCODE = ? AND "
                                      "SubbarCODE = ?"),
                       {wip, currentProduct, code})
                   .toInt()
               > 0)
        return BcRefusal("BarSubAdded");

    // A component of this product: a received-stock barcode of an item of its BOM.
    db::Query sub = conn.query(QStringLiteral("SELECT a.INV_ITEM_ID, b.ITEM_CODE, b.ITEM_NAME, a.COMPONENT_QUANTITY FROM "
                                              "BOM_BILL_OF_MATERIALS_PDT a, inv_material_transactions_Detail b, INV_IN_BARCODE c "
                                              "WHERE a.PARENT = ? AND a.Ptype = 1 AND a.INV_ITEM_ID = b.ITEM_ID AND "
                                              "b.id = c.InDocLineID AND c.barCODE = ? ORDER BY a.ID"),
                               {line.value(QStringLiteral("bom_id")).toInt(), code});
    // The code counts as a component only if it was received into stock for an item directly under
    // this BOM. Should several BOM rows match, the one with the lowest ID gives the item and
    // quantity.
    if (sub.next()) {
        // Without a current product there is nothing to fit the component to.
        if (currentProduct.isEmpty())
            return BcRefusal("BarProductFirst", 2);
        const int item = sub.value(0).toInt();
        const double qty = sub.value(3).toDouble();
        db::Transaction tx(conn);
        // Gives 0 when the current product is not listed on this operation line; the check on doc
        // below then refuses the component.
        const int doc = conn.scalar(QStringLiteral("SELECT DocMainid FROM WIPLINES_FINISHED WHERE wipLineID = ? AND barCODE = ?"),
                                    {wipLine, currentProduct})
                            .toInt();
        // The same item already fitted: its barcode is replaced in the row and the dossier line.
        db::Query same = conn.query(QStringLiteral("SELECT SubbarCODE, DocDetailid FROM WIPMAIN_SubBarCode WHERE wipMainID = ? "
                                                   "AND BarCODE = ? AND ItemID = ?"),
                                    {wip, currentProduct, item});
        const bool replace = same.next();
        const QString oldCode = replace ? same.value(0).toString() : QString();
        const int oldLine = replace ? same.value(1).toInt() : 0;
        // The item this barcode already stands for in the dossier, or 0 if it is not there yet.
        // The same item may pass; a different one is refused, so one barcode never stands for two
        // items in a dossier through this path.
        const int used = conn.scalar(QStringLiteral("SELECT ItemID FROM PdtDocumentDetail WHERE MainID = ? AND ItemSN = ?"),
                                     {doc, code})
                             .toInt();
        if (doc <= 0 || (used > 0 && used != item))
            return BcRefusal("BarSubUsed", 2);
        if (replace) {
            conn.exec(QStringLiteral("UPDATE WIPMAIN_SubBarCode SET SubbarCODE = ? WHERE wipMainID = ? AND BarCODE = ? AND "
                                     "SubbarCODE = ?"),
                      {code, wip, currentProduct, oldCode});
            // A row without a dossier line has nothing to bring along, so only the component row
            // changes.
            if (oldLine > 0)
                conn.exec(QStringLiteral("UPDATE PdtDocumentDetail SET ItemSN = ? WHERE ID = ?"), {code, oldLine});
            tx.commit();
            return BcRefusal("BarSubUpdated");
        }
        // Must come before the insert below, which stores the id of the dossier line in
        // DocDetailid; a later replacement finds its line through it.
        const int detail = AddPdtDocumentDetail(doc, item, code, qty);
        if (detail <= 0)
            return BcRefusal("BarSubUsed", 2);
        conn.exec(QStringLiteral("INSERT INTO WIPMAIN_SubBarCode (wipMainID, BarCODE, SubbarCODE, ItemID, ItemCode, ItemName, "
                                 "UsedQty, DocDetailid, CREATED_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, %1)")
                      .arg(now),
                  {wip, currentProduct, code, item, sub.value(1), sub.value(2), qty, detail});
        tx.commit();
        return BcRefusal("BarSubJoined");
    }

    // A product barcode.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIPLINES_FINISHED WHERE WipLine_OPOR_Detail_id = ? AND barCODE = ?"),
                    {recordId, code})
            .toInt()
        > 0) {
        // Already listed on this record: nothing is written, but the product becomes current
        // again, so that components can still be added to it.
        currentProduct = code;
        return {};
    }
    // A code received into stock for any item other than this product cannot serve as its product
    // barcode; the refusal names the item it belongs to.
    db::Query stock = conn.query(QStringLiteral("SELECT b.ITEM_CODE FROM INV_IN_BARCODE c, inv_material_transactions_Detail b "
                                                "WHERE b.id = c.InDocLineID AND c.barCODE = ? AND b.ITEM_ID <> ?"),
                                 {code, product});
    if (stock.next())
        return BcRefusal("BarStockOfOther", 3, {stock.value(0).toString().trimmed()});
    const int listed = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM WIPLINES_FINISHED WHERE WipLine_OPOR_Detail_id = ?"),
                                   {recordId})
                           .toInt();
    // The list may not outgrow the finished count: a record with quantity 5 takes five product
    // barcodes and refuses the sixth.
    if (listed >= BcWholeQty(conn, recordId))
        return BcRefusal("BarOverFinished", 3);
    QString other;
    if (dm_.FindFinishedBarcodeItem(code, wip, other) > 0)
        return BcRefusal("BarOtherOrder", 3);
    const int ofOrder = conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT f.barCODE) FROM WIPLINES_FINISHED f, WIP_LINES l "
                                                   "WHERE f.wipLineID = l.ID AND l.MAIN_ID = ?"),
                                    {wip})
                            .toInt();
    if (ofOrder >= BcNum(line, "ndallqty"))
        return BcRefusal("BarOverOrder", 3);
    // The dossier and the finished row belong together. The refusals from here on return before
    // the commit, so no dossier is left without its product row.
    db::Transaction tx(conn);
    QString wipCode = BcTxt(line, "ordercode");
    if (wipCode.isEmpty())
        wipCode = BcTxt(line, "wip_code");
    const int doc = AddPdtDocumentMain(product, wip, code, wipCode);
    if (doc <= 0)
        return BcRefusal("BarDocOther", 3);
    if (wipLine <= 0)
        return BcRefusal("BarDbError", 3);
    const int id = dm_.GetNextID(QStringLiteral("WIPLINES_FINISHED"), QStringLiteral("ID"));
    try {
        conn.exec(QStringLiteral("INSERT INTO WIPLINES_FINISHED (ID, wipLineID, WipLine_OPOR_Detail_id, barCODE, UserID, DocMainid, "
                                 "CREATED_DATE) VALUES (?, ?, ?, ?, ?, ?, %1)")
                      .arg(now),
                  {id, wipLine, recordId, code, dm_.GlobalParams().GetUserID(), doc});
    } catch (const db::DbError&) {
        // The barcode stands on another record of this operation line already.
        return BcRefusal("BarOtherOrder", 3);
    }
    tx.commit();
    // Set only after the commit, so a refused scan leaves the operator on the previous product.
    currentProduct = code;
    return {};
}

// Returns a message key, or an empty string when there is nothing to report. A row entered by
// someone else needs canAdd. Only the finished row is removed here; if the barcode is scanned
// again for the same order, AddPdtDocumentMain finds its dossier and reuses it.
QString Barcodes::DeleteProduct(int finishedId, int userId, bool canAdd)
{
    db::Connection& conn = dm_.Data_01();
    const QVariant owner = conn.scalar(QStringLiteral("SELECT UserID FROM WIPLINES_FINISHED WHERE ID = ?"), {finishedId});
    // A row that is already gone is no error, so a second delete from a stale list passes quietly.
    if (!owner.isValid())
        return {};
    if (owner.toInt() != userId && !canAdd)
        return QStringLiteral("BarOwnOnly");
    conn.exec(QStringLiteral("DELETE FROM WIPLINES_FINISHED WHERE ID = ?"), {finishedId});
    return {};
}

// True when a row was removed, false when the combination was not there.
bool Barcodes::DeleteComponent(int wipId, const QString& product, const QString& component)
{
    return dm_.Data_01().exec(QStringLiteral("DELETE FROM WIPMAIN_SubBarCode WHERE wipMainID = ? AND BarCODE = ? AND SubbarCODE = ?"),
                              {wipId, product, component})
           > 0;
}

// Counts the product rows listed on the record. The EXISTS condition leaves BarCodeNum as it
// stands when there are none, where a plain count would write 0.
void Barcodes::StoreBarcodeCount(int recordId)
{
    dm_.Data_01().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET BarCodeNum = (SELECT COUNT(*) FROM WIPLINES_FINISHED f "
                                      "WHERE f.WipLine_OPOR_Detail_id = WIP_TECH_OPOR_Detail.id) WHERE id = ? AND EXISTS "
                                      "(SELECT 1 FROM WIPLINES_FINISHED f WHERE f.WipLine_OPOR_Detail_id = WIP_TECH_OPOR_Detail.id)"),
                       {recordId});
}

// Returns whether the record may be captured and stops a running capture if not. When it may, a
// running capture goes on with the new record, so the route is loaded again to match the new line.
bool BarcodeCapture::setRecord(const QVariantMap& line, int recordId, bool submitted)
{
    line_ = line;
    recordId_ = recordId;
    // Text seen once under the old record must not count as the first of two sightings for the new
    // one.
    last_.clear();
    const bool may = recordId > 0 && Barcodes::IsBarcodeLine(line) && Barcodes::CaptureLimit(line) > 0 && !submitted;
    if (!may)
        running_ = false;
    else
        route_ = Barcodes(dm_).LoadBarcodeRoute(line);
    return may;
}

bool BarcodeCapture::start()
{
    if (recordId_ <= 0 || !Barcodes::IsBarcodeLine(line_))
        return false;
    last_.clear();
    running_ = true;
    return true;
}

// Acts only when two polls in a row see the same text, because a scanner may still be typing at
// the first. For "AB1", "AB123", "AB123" the third poll reads AB123; reading at first sight would
// have taken the fragment.
BarcodeCapture::Poll BarcodeCapture::poll(const QString& inputText)
{
    Poll p;
    const QString text = inputText.trimmed();
    if (!running_ || text.isEmpty())
        return p;
    Barcodes bc(dm_);
    // Checked before reading as well, since another scanner may have filled the record since the
    // last poll.
    if (bc.CaptureLimitReached(line_, recordId_)) {
        running_ = false;
        p.clearInput = true;
        p.outcome.label = QStringLiteral("BarLimit");
        p.outcome.limitReached = true;
        return p;
    }
    if (text != last_) {
        last_ = text;
        return p; // first sight: the label is cleared
    }
    // The same text on two polls: one read.
    BcBeep(dm_);
    p.outcome = text.size() > Barcodes::CodeWidth ? BcRefusal("BarTooLong")
                                                   : bc.CheckBarcodeRoute(line_, route_, recordId_, text);
    for (int i = 0; i < p.outcome.beeps; ++i)
        BcBeep(dm_);
    // The read that fills the record still counts; its outcome then carries the limit label and
    // capture stops.
    if (p.outcome.counted && bc.CaptureLimitReached(line_, recordId_)) {
        running_ = false;
        p.outcome.label = QStringLiteral("BarLimit");
        p.outcome.limitReached = true;
    }
    // Forgetting the text makes the next scan, even of the same code, be seen twice again. The
    // caller has to empty the input when clearInput is set, or the text left there would be read
    // anew.
    last_.clear();
    p.clearInput = true;
    // Set for refused reads too; it tells a processed code from a poll that ended at the limit or
    // is still waiting.
    p.read = true;
    return p;
}

} // namespace tarn::production
