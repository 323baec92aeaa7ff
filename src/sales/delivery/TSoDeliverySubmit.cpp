// "提交" and "取消入库" of a NEW sales stock-out: the line check, the posting of lots,
// locations and order lines in one transaction, and what follows for the order.
#include "sales/delivery/TSoDeliveryDocs.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sales/delivery/SoDeliverySql.h"
#include "sales/orders/SoOrderQuestions.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

using namespace delivery;

namespace {

const QString SoDeliveryConfirmQuestion = QStringLiteral("出库数量确认正确？，提交后将不能修改！数量正确吗？");
const QString SoDeliveryNoBarcodeQuestion = QStringLiteral("还没有扫描产品的条码！确定要提交吗？");

} // namespace

// Returns 0 when the lines may be posted, -1 after a refusal the operator has been told about, and
// -3 when no line is left. Unticked lines and lines without a quantity are deleted first, so they
// can't cause a refusal.
int TSoDeliveryDocs::CheckOutLines()
{
    db::DataSet& l = lines();
    auto num = [&](int row, const char* column) { return l.value(row, QString::fromLatin1(column)).toDouble(); };
    auto text = [&](int row, const char* column) { return l.value(row, QString::fromLatin1(column)).toString().trimmed(); };
    // Runs from the bottom up because deleting a row moves the ones after it; counting upward
    // would skip the row that slides into the gap.
    for (int row = l.rowCount() - 1; row >= 0; --row)
        if (text(row, "opState") == QLatin1String("N") || !(num(row, "Trans_QUANTITY") > 0))
            l.deleteRow(row);
    const TGlobalParams& gp = dm_.GlobalParams();
    for (int row = 0; row < l.rowCount(); ++row) {
        const double qty = num(row, "Trans_QUANTITY");
        const bool fromStock = text(row, "Material_Source_type") == QLatin1String("INV");
        const QString location = text(row, "WAREHOUSE_AREA_LOCATION_CODE");
        // The refusal names the line it is about.
        auto refuse = [&](const char* section, const char* key) {
            ask_.Say(Msg(section, key) + QStringLiteral("\n") + text(row, "ITEM_CODE") +
                     (location.isEmpty() ? QString() : QStringLiteral(" ") + location));
            return -1;
        };
        // The location's stock limits lines of source type 'INV' only; the need and the usable lot
        // quantity below are checked for the others too.
        if (fromStock && qty > num(row, "Trans_Location_QUANTITY"))
            return refuse(SoDeliveryDmSection, "MSG062");
        const double need = num(row, "QTY_NEEDED");
        // Delivering more than needed requires setting 712045, whose value is a percentage: with a
        // need of 100 and a value of 5, 105 passes and 106 is refused.
        if (qty > need) {
            if (!gp.GetSys712045On())
                return refuse(SoDeliverySection, "MSG04");
            if (qty > need * (1 + gp.GetSys712045Value() / 100.0))
                return refuse(SoDeliverySection, "MSG03");
        }
        if (qty > num(row, "Qty_LotCanUse"))
            return refuse(SoDeliverySection, "MSG05");
        if (fromStock && qty > 0 && location.isEmpty())
            return refuse(SoDeliveryDmSection, "MSG025");
    }
    // The header goes with its last line. Submit reacts to -3 by dropping the stored document, for
    // which it uses the ID it read beforehand.
    if (l.rowCount() == 0) {
        if (header().rowCount() > 0)
            header().deleteRow(0);
        return -3;
    }
    return 0;
}

// Must run inside the caller's transaction: it changes stock and order lines step by step, and on
// false it leaves the undoing to the rollback in Submit. The passes all use the same test on
// Has_Change_Other, which is why that mark is set last.
bool TSoDeliveryDocs::PostLines(QString& itemCodes)
{
    db::DataSet& l = lines();
    auto unposted = [&](int row) { return CellText(l, row, "Has_Change_Other") != QLatin1String("Y"); };
    // The sales prices go to the confirmations before the lots' costs replace the line's own.
    for (int row = 0; row < l.rowCount(); ++row) {
        if (!unposted(row))
            continue;
        for (const char* c : {"Price_Of_Unit_DEPT", "Price_Of_Unit_FIN"})
            SetCell(l, row, c, l.value(row, QStringLiteral("Price_of_Unit")));
        for (const char* c : {"Price_Of_Unit_DEPT_Notax", "Price_Of_Unit_FIN_Notax"})
            SetCell(l, row, c, l.value(row, QStringLiteral("Price_Of_Unit_INV_Notax")));
    }
    // Lots and locations move through the shared posting; a lot that gave less than planned
    // cuts its line to what it gave, one that gave nothing leaves the line to its location.
    StockOutOptions out;
    // Restricts the shared posting to lines not yet marked 'Y', so a line already posted does not
    // move stock a second time.
    out.take = unposted;
    out.emptyLotFromLocation = true;
    QString failure;
    if (!PostStockOut(dm_, l, failure, out)) {
        ask_.Say(failure + QStringLiteral("，本次提交已全部撤销！"));
        return false;
    }
    for (int row = 0; row < l.rowCount(); ++row) {
        if (!unposted(row))
            continue;
        // Read after PostStockOut, which may have cut the line to what the lot really gave. The
        // order line and both confirmations thus get the delivered quantity, not the planned one.
        const double q = CellNum(l, row, "Trans_QUANTITY");
        // A negative result stops the posting and with it the whole document, including the stock
        // already moved for other lines.
        if (dm_.AddSoShipped(l.value(row, QStringLiteral("SOURCE_LINE_ID")).toInt(), q) < 0)
            return false;
        SetCell(l, row, "QTY_DEPT_AFFIRM", q);
        SetCell(l, row, "QTY_FIN_AFFIRM", q);
        // A line without lot carries cost 0.
        const bool fromLot = l.value(row, QStringLiteral("intransLineID")).toInt() > 0;
        for (const char* c : StockLotCostColumns)
            SetCell(l, row, c, fromLot ? CellNum(l, row, c) : 0.0);
        SetCell(l, row, "Has_Change_Other", QStringLiteral("Y"));
        // Each code is put behind a comma, so the list starts with one, as in ",A,B". The error
        // message in Submit therefore takes section 1 to name the first item.
        itemCodes += QStringLiteral(",") + CellText(l, row, "ITEM_CODE");
    }
    return true;
}

// Takes the document from 'NEW' to '3'. Questions and line checks come before the transaction, so
// no database lock is held while the operator decides; the state is tested again by the claim
// inside it. Changing the order's state, logging and counters follow only after the commit.
TSoDeliveryDocs::Submitted TSoDeliveryDocs::Submit(int currentLine)
{
    if (header().rowCount() == 0 || key().isNull())
        return Submitted::NoDocument;
    // These values are read up front because CheckOutLines may delete the header row and clear
    // empties the document, while the later steps still need the order, its code and the customer.
    const QVariant docId = key();
    const QVariant orderId = header().value(0, QStringLiteral("SOURCE_HEADER_ID"));
    const QString customerCode = header().value(0, QStringLiteral("VENDOR_CODE")).toString().trimmed();
    const QString orderCode = header().value(0, QStringLiteral("OPERATE_DOC_CODE")).toString().trimmed();
    auto unlock = [&] { dm_.UnlockSourceDoc(QStringLiteral("SO"), orderId.toInt()); };

    // The barcode question concerns just the line the operator stands on, and is skipped when no
    // counter is set or the line index is out of range. Going on without a barcode is logged.
    if (barcodeCount && currentLine >= 0 && currentLine < lines().rowCount()) {
        const int lineId = lines().value(currentLine, QStringLiteral("ID")).toInt();
        if (barcodeCount(lineId) < 1) {
            if (!ask_.Ask(SoDeliveryNoBarcodeQuestion))
                return Submitted::Declined;
            dm_.LogOp1(QStringLiteral("没有采集条码即提交订单，客户编码：") + customerCode + QStringLiteral(" 产品编码：") +
                       lines().value(currentLine, QStringLiteral("ITEM_CODE")).toString().trimmed());
        }
    }
    // Hands the state back as well, so the caller can tell a missing document (invalid value) from
    // one that has moved on to another state. Used before the checks and again when the claim
    // fails.
    auto stillNew = [&](QVariant* state) {
        *state = conn().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = ?"), {docId});
        return state->isValid() && state->toString().trimmed() == QLatin1String("NEW");
    };
    QVariant stored;
    if (!stillNew(&stored)) {
        // Submitted by another operator, or discarded by another window's clean-up.
        if (!stored.isValid())
            ask_.Say(QStringLiteral("此出库单已经被其他人删除，请重新生成出库单！"));
        generated_.remove(docId.toInt());
        clear();
        mayClose_ = true;
        return Submitted::AlreadyDone;
    }
    const int check = CheckOutLines();
    if (check == -1) {
        mayClose_ = false;
        return Submitted::Refused;
    }
    if (check == -3) {
        ask_.Say(Msg(SoDeliveryOptionSection, "MSG10"));
        // Nothing has been posted at this point, so removing the stored document and releasing the
        // order is enough; the order keeps its state.
        DropDocument(docId);
        clear();
        unlock();
        mayClose_ = true;
        return Submitted::Emptied;
    }
    if (!ask_.Ask(SoDeliveryConfirmQuestion))
        return Submitted::Declined;

    QString printDepts;
    dm_.GetCustomerDeptRights(customerCode, QStringLiteral("RPTPRINT"), printDepts);
    QString itemCodes;
    bool posted = false;
    bool claimed = false;
    try {
        // Nested in a caller's transaction this is a savepoint: only ours is committed here.
        db::Transaction tx(conn());
        // The document is claimed first: of two windows submitting it, the second waits here
        // and then finds it gone from 'NEW'.
        claimed =
            conn().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE ID = ? AND ") +
                            NewSalesStockOut,
                        {docId}) == 1;
        // The order is checked again inside the transaction: if it has left state '5' since the
        // document was generated, nothing is posted and the claim is rolled back too.
        const bool listed =
            claimed && conn()
                               .scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE ID = ? AND "
                                                      "ORDER_TYPE = 1 AND CURRENT_STATE = '5'"),
                                       {orderId})
                               .toInt() == 1;
        if (listed && PostLines(itemCodes)) {
            // The claim changed only the database row; the header in memory has to carry the same
            // state before save writes it.
            header().setValue(0, QStringLiteral("CUR_STATE"), QStringLiteral("3"));
            try {
                // The lines the check took out (unticked or empty) leave with their barcodes.
                QVariantList kept{docId};
                for (int row = 0; row < lines().rowCount(); ++row)
                    if (!lines().value(row, QStringLiteral("ID")).isNull())
                        kept << lines().value(row, QStringLiteral("ID"));
                // The document ID comes first in the values, then the line IDs, matching the order
                // of the question marks: three kept lines make four values and three placeholders.
                // Without line IDs the NOT IN part is left out, since an empty list is not valid
                // SQL.
                DropBarcodes(kept.size() == 1 ? QStringLiteral("d.doc_ID = ?")
                                              : QStringLiteral("d.doc_ID = ? AND d.ID NOT IN (%1)")
                                                    .arg(db::Placeholders(kept.size() - 1)),
                             kept);
                // The line changes are stored in the same transaction as the stock and order
                // quantities, so they are kept or undone together. The posted flag is set after
                // the commit, so a failing save or commit is handled as a rollback.
                save();
                tx.commit();
                posted = true;
            } catch (const db::DbError& e) {
                ask_.Say(e.message());
                ask_.Say(Msg(SoDeliveryInputRecSection, "MSG28") + itemCodes.section(QLatin1Char(','), 1, 1) +
                         Msg(SoDeliveryInputRecSection, "MSG29"));
            }
        }
        if (!posted)
            tx.rollback();
    } catch (const db::DbError& e) {
        ask_.Say(e.message());
    }
    if (!posted && !claimed && !stillNew(&stored)) {
        // Another window submitted or discarded it between the check and the claim.
        generated_.remove(docId.toInt());
        clear();
        mayClose_ = true;
        return Submitted::AlreadyDone;
    }
    // The lines in memory may already be marked as posted or carry lot costs after the failed
    // attempt. Without the reload, a retry would skip the marked ones.
    if (!posted) {
        // The database holds the document as before: read it again, so a retry posts every line.
        load(docId);
        mayClose_ = false;
        return Submitted::RolledBack;
    }

    generated_.remove(docId.toInt());
    // Runs while the order is still locked; the unlock comes at the end, once its new state has
    // been written.
    OrderAfterDelivery(orderId);
    dm_.LogOperation(LogDelivered, Msg(SoDeliverySection, "MSG11") + orderCode + QStringLiteral("编码：") + itemCodes);
    mayClose_ = true;
    ask_.Say(Msg(SoDeliveryOptionSection, "MSG13"));
    // The counter for the next step is raised for the customer's print departments if setting
    // 200001 is on and there are such departments, otherwise for the menu as a whole.
    if (dm_.GlobalParams().GetSys200001() && !printDepts.trimmed().isEmpty())
        dm_.IncDeptWorkNum(QString::fromLatin1(SoDeliveryNextCounter), printDepts);
    else
        dm_.IncMenuWorkNum(QString::fromLatin1(SoDeliveryNextCounter));
    unlock();
    clear();
    return Submitted::Done;
}

// Moves the order on after a delivery. With nothing left open it goes to '6'. Otherwise it goes
// back to '4' if setting 201005 is 'Y', and stays in '5' if not. In '4' ReleasedOrder no longer
// finds it, so the rest can't be generated until the order is in '5' again.
void TSoDeliveryDocs::OrderAfterDelivery(const QVariant& orderId)
{
    // After the commit: a failure here leaves the delivery posted and the order in '5'.
    db::TryStatement(conn(), [&] {
        if (!HasOpenLine(orderId)) {
            conn().exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '6' WHERE ID = ?"), {orderId});
            return;
        }
        const QVariant backToSales =
            conn().scalar(QStringLiteral("SELECT char_Value FROM syscode_publish WHERE id = 201005"));
        if (backToSales.toString().trimmed() == QLatin1String("Y")) {
            conn().exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = '4' WHERE ID = ?"), {orderId});
            dm_.RecountWorkNum(QString::fromLatin1(SoDeliveryReturnCounter));
        }
    });
}

// Discards the document by way of Submit: with the lines unticked, CheckOutLines deletes them and
// returns -3, which drops the document and unlocks the order. The quantity confirmation is not
// reached, but the barcode question may still come first.
TSoDeliveryDocs::Submitted TSoDeliveryDocs::Cancel(int currentLine)
{
    TickAll(false);
    return Submit(currentLine);
}

} // namespace tarn::sales
