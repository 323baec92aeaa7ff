/*
 * Takes confirmed purchase orders out of state 5, in bulk to 6 or singly to 8. Each move is an
 * UPDATE that tests state 5 itself, so its row count tells what really moved and decides what
 * follows: the work counter in Notify, the supply and log steps in CloseReceiving. The follow-up
 * writes share the move's transaction.
 */
#include "purchasing/orders/PoReceiveNotice.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QList>

namespace tarn::purchasing {

// The count can be higher than what Notify moves, because Notify may be limited to the operator's
// department.
int PoReceiveNotice::CountTicked()
{
    return dm_.Data_01()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE STATUS_CODE = '5' AND opState = 'Y'"))
        .toInt();
}

int PoReceiveNotice::Notify()
{
    db::Connection& conn = dm_.Data_01();
    const TGlobalParams& gp = dm_.GlobalParams();
    const QString dept = gp.GetDeptCode().trimmed();
    QString sql = QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '6' WHERE STATUS_CODE = '5' AND opState = 'Y'");
    QVariantList values;
    if (gp.GetSys400001() && !dept.isEmpty()) {
        sql += QStringLiteral(" AND EditDept = ?");
        values << dept;
    }
    db::Transaction tx(conn);
    const int moved = conn.exec(sql, values);
    if (moved > 0)
        dm_.IncMenuWorkNum(conn, QStringLiteral("InvInPO"), moved);
    tx.commit();
    return moved;
}

QString PoReceiveNotice::CloseText(int orderId)
{
    db::Connection& conn = dm_.Data_01();
    QString text = QStringLiteral("采购结束订单入库：")
        + db::TrimmedText(conn.scalar(QStringLiteral("SELECT PO_CODE FROM PO_HEADERS_ALL WHERE id = ?"), {orderId}))
        + QStringLiteral(",涉及：");
    db::Query q = conn.query(QStringLiteral("SELECT ITEM_CODE, COALESCE(QUANTITY_COMMITTED, 0) - COALESCE(QTY_RECEIVED, 0) AS OPEN_QTY "
                                            "FROM PO_LINE_ALL WHERE HEADER_ID = ? ORDER BY LINE_NUM, ID"),
                             {orderId});
    while (q.next()) {
        const double open = q.number(QStringLiteral("OPEN_QTY"));
        // Ordered 100 and received 40 adds "code:60,"; received 120 gives -20 and the line is left
        // out. Twelve significant digits keep binary rounding noise out of the text.
        if (open > 0)
            text += q.text(QStringLiteral("ITEM_CODE")) + u':' + QString::number(open, 'g', 12) + u',';
    }
    return text;
}

bool PoReceiveNotice::CloseReceiving(int orderId)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // Taken first, so a second close or a receipt of another client waits for this one.
    if (conn.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '8' WHERE id = ? AND STATUS_CODE = '5'"), {orderId}) != 1)
        return false;
    // Built only after the order has been taken, so a refused close reads and logs nothing.
    const QString text = CloseText(orderId);
    // The line ids are collected first, so the query is finished before CloseSupplyAtReceived is
    // called for each line.
    QList<int> lines;
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID FROM PO_LINE_ALL WHERE HEADER_ID = ?"), {orderId});
        while (q.next())
            lines << q.integer(QStringLiteral("ID"));
    }
    for (const int line : lines)
        dm_.CloseSupplyAtReceived(orderId, line, QStringLiteral("PO"));
    dm_.LogOperation(conn, 10501, text);
    tx.commit();
    return true;
}

} // namespace tarn::purchasing
