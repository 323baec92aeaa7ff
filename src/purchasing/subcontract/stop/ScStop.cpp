/*
 * Prepares stopped orders, those in '11', for the return of their material. The fill methods work
 * out what each material row still has to give back, SetLoss lets the user book part of it as
 * normal loss, and HandOver moves the order to '12', the state in which ScMaterialReturn takes it
 * up. Edits from the material list arrive through writeValue and end in SetLoss, so rest and loss
 * are worked out together.
 */
#include "purchasing/subcontract/stop/ScStop.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "purchasing/subcontract/ScFlow.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

namespace {

// What a material row has left: sent + extra - used - normal loss (ScFlow::NdBack in SQL).
const QString StopRest = QStringLiteral("COALESCE(QTY_ALLOTED, 0) + COALESCE(Qty_add, 0) - COALESCE(QTY_used, 0) "
                                        "- COALESCE(QTY_UsedInworkAdd, 0)");

} // namespace

ScStop::ScStop(TdmUpdata& dm) : dm_(dm) {}

QString ScStop::Orders()
{
    return QStringLiteral("SELECT h.id, h.PO_CODE, h.VENDOR_CODE, h.VENDOR_NAME, h.STATUS_CODE, h.CREATION_DATE, h.COMMENTS "
                          "FROM SC_HEADERS_ALL h WHERE h.STATUS_CODE = '11'");
}

QString ScStop::Lines()
{
    return QStringLiteral("SELECT l.id, l.HEADER_ID, l.LINE_NUM, l.ITEM_CODE, l.ITEM_NAME, l.UNIT_CODE, l.QUANTITY_COMMITTED, "
                          "l.QTY_RECEIVED, l.EngComment, l.CUR_STATE FROM SC_LINE_ALL l WHERE l.HEADER_ID = ?");
}

QString ScStop::MaterialRows()
{
    return QStringLiteral("SELECT s.id, s.WIP_ID, s.INV_ITEM_ID, s.INV_ITEM_CODE, s.INV_ITEM_NAME, s.SPECIFICATION, s.UNIT_CODE, "
                          "s.NEED_QTY, s.QTY_ALLOTED, s.QTY_used, s.QTY_NdBack, s.QTY_UsedInworkAdd, s.Qty_add, s.LastOpName "
                          "FROM WIP_SubItems_ALL s WHERE ")
           + ScMaterialRows("s") + QStringLiteral(" AND s.WIP_ID = ?");
}

// Fills the rest only where it is null or not above 0, so a figure already there is kept. With 100
// sent, 5 extra, 90 used and 3 loss, the row gets 12. The arg call works on the whole joined text,
// so ScMaterialRows must not bring a place marker of its own.
int ScStop::FillNdBack(int lineId)
{
    return dm_.Data_01().exec(QString(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_NdBack = %1 WHERE WIP_ID = ? AND ") + ScMaterialRows()
                               + QStringLiteral(" AND COALESCE(QTY_NdBack, 0) <= 0"))
                                  .arg(StopRest),
                              {lineId});
}

int ScStop::FillNdBackOfOrder(int orderId)
{
    return dm_.Data_01().exec(QString(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_NdBack = %1 WHERE ") + ScMaterialRows()
                               + QStringLiteral(" AND COALESCE(QTY_NdBack, 0) <= 0 AND WIP_ID IN (SELECT l.id FROM SC_LINE_ALL l "
                                                "WHERE l.HEADER_ID = ?)"))
                                  .arg(StopRest),
                              {orderId});
}

// Stores a loss together with the rest it leaves, as long as the order is still in '11'; a row of
// another order returns false without a message. A negative loss is refused before anything is
// read or written.
bool ScStop::SetLoss(int rowId, double loss)
{
    if (loss < 0) {
        dm_.Op().showMessage(QStringLiteral("正常损耗不能小于0！"), TdmUpdata::ProgramTitle());
        return false;
    }
    db::Connection& conn = dm_.Data_01();
    db::Query q = conn.query(QStringLiteral("SELECT s.QTY_ALLOTED, s.Qty_add, s.QTY_used FROM WIP_SubItems_ALL s "
                                            "JOIN SC_LINE_ALL l ON l.id = s.WIP_ID JOIN SC_HEADERS_ALL h ON h.id = l.HEADER_ID "
                                            "WHERE s.id = ? AND ")
                                 + ScMaterialRows("s") + QStringLiteral(" AND h.STATUS_CODE = '11'"),
                             {rowId});
    if (!q.next())
        return false;
    // With 100 sent, 5 extra and 90 used, a loss of 15 leaves 0 and is accepted; 16 would leave
    // -1, so the stored loss is reset to 0 and MSG10 is shown.
    const double rest = ScFlow::NdBack(q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), loss);
    if (rest >= 0) {
        conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_UsedInworkAdd = ?, QTY_NdBack = ?, LastOpName = ? WHERE id = ?"),
                  {loss, rest, dm_.GlobalParams().GetUserName(), rowId});
        return true;
    }
    conn.exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET QTY_UsedInworkAdd = 0 WHERE id = ?"), {rowId});
    dm_.ShowMsg(QStringLiteral("frmFNRT01OUT"), QStringLiteral("MSG10"));
    return false;
}

// The loss is the one column that can be edited, its name compared without regard to case; another
// field throws before any write.
void ScStop::writeValue(db::Connection&, const QVariant& key, const QString& field, const QVariant& value)
{
    if (field.compare(QLatin1String("QTY_UsedInworkAdd"), Qt::CaseInsensitive) != 0)
        throw db::DbError(QStringLiteral("not an editable column of the material rows: ") + field);
    SetLoss(key.toInt(), value.toDouble());
}

int ScStop::writeAll(db::Connection&, const ui::ListSelection&, const QString& field, const QVariant&)
{
    throw db::DbError(QStringLiteral("the material rows are edited one by one: ") + field);
}

bool ScStop::HandOver(int orderId)
{
    if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")), TdmUpdata::ProgramTitle()))
        return false;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // The fill shares the transaction with the state change, so it is undone when the order is no
    // longer in '11'. It must come before the commit, since the return reads QTY_NdBack to decide
    // which rows come back.
    FillNdBackOfOrder(orderId);
    if (conn.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '12' WHERE id = ? AND STATUS_CODE = '11'"), {orderId}) != 1)
        return false; // rolled back: someone else handed it over
    dm_.IncMenuWorkNum(QStringLiteral("INVSCIN"));
    tx.commit();
    return true;
}

} // namespace tarn::purchasing
