/*
 * Holds the queries for return receipts and the two steps that confirm them. One shared condition,
 * ReturnReceiptsIn, decides what counts as a return receipt in a given state, for the list as well
 * as for both updates. The department step is a single update from '4' to '5'; the finance step
 * reads the ticked receipts, changes their lines and moves them to '6' in one transaction.
 */
#include "sales/returnstockin/TReturnReceiptConfirm.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TdmUpdata.h"
#include <QStringList>

namespace tarn::sales {

namespace {

// A quantity of 5 becomes -5, while -5, 0 and NULL stay as they are, so applying it twice does not
// turn the sign back.
QString NegatedWhenPositive(const char* column)
{
    return QStringLiteral("%1 = CASE WHEN %1 > 0 THEN -%1 ELSE %1 END").arg(QLatin1String(column));
}

} // namespace

// The alias goes into the SQL text itself, so it must be a table name or alias written in code.
// The state is the last placeholder, so its value follows those of whatever stands before the
// condition.
QString ReturnReceiptsIn(const QString& alias)
{
    return QStringLiteral("%1.Transaction_type = 'I' AND %1.OPERATE_TYPE = 'SO' AND %1.optype = 'SORPASSINV' "
                          "AND %1.CUR_STATE = ?")
        .arg(alias);
}

QString ReturnReceiptListSelect()
{
    return QStringLiteral("SELECT m.ID, m.opState, m.OPERATE_DOC_CODE, m.OPERATE_DOC_NAME, m.VENDOR_CODE, "
                          "m.vendor_name, m.INV_DOC_CODE, m.COMMENT FROM inv_material_transactions_main m WHERE ")
        + ReturnReceiptsIn(QStringLiteral("m"));
}

QString ReturnReceiptLinesSelect()
{
    return QStringLiteral("SELECT ID, ITEM_CODE, ITEM_NAME, UNIT_OF_ISSUE, SOURCE_LINE_QTY, QTY_NEEDED, "
                          "Trans_QUANTITY, QTY_DEPT_AFFIRM, COMMENT FROM inv_material_transactions_Detail "
                          "WHERE doc_ID = ?");
}

// The new state is bound first, for SET, and the old one second, for the condition. The tick is
// left set, so the receipts arrive at finance ticked.
int ConfirmReceiptsByDept(TdmUpdata& dm)
{
    const int moved = dm.Data_01().exec(
        QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = ? WHERE ")
            + ReturnReceiptsIn(QStringLiteral("inv_material_transactions_main"))
            + QStringLiteral(" AND opState = 'Y'"),
        {QString::fromLatin1(ReceiptAtFinance), QString::fromLatin1(ReceiptAtDept)});
    // The work number is raised once for the whole batch, and not at all when no receipt moved.
    if (moved > 0)
        dm.IncMenuWorkNum(QString::fromLatin1(ReceiptFinCode));
    return moved;
}

int ConfirmReceiptsByFinance(db::Connection& conn)
{
    db::Transaction tx(conn);
    QVariantList receipts;
    {
        // The keys are read once and locked where the dialect provides for it, so both updates
        // below concern the same receipts even if another one is ticked meanwhile.
        db::Query q = conn.query(QStringLiteral("SELECT m.ID FROM inv_material_transactions_main m WHERE ")
                                     + ReturnReceiptsIn(QStringLiteral("m")) + QStringLiteral(" AND m.opState = 'Y'")
                                     + conn.dialect().forUpdate(),
                                 {QString::fromLatin1(ReceiptAtFinance)});
        while (q.next())
            receipts << q.value(0);
    }
    if (receipts.isEmpty())
        return 0;
    // Three receipts give "?,?,?", one placeholder for each key.
    QStringList marks;
    for (int i = 0; i < receipts.size(); ++i)
        marks << QStringLiteral("?");
    const QString keys = marks.join(QLatin1Char(','));
    conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET %1, %2, %3, opState = 'Y' WHERE doc_ID IN (%4)")
                  .arg(NegatedWhenPositive("Trans_QUANTITY"), NegatedWhenPositive("QTY_DEPT_AFFIRM"),
                       NegatedWhenPositive("QTY_FIN_AFFIRM"), keys),
              receipts);
    // The values follow the order of the placeholders: the new state, the keys, then the state the
    // receipts must still be in.
    const int confirmed = conn.exec(
        QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = ?, opState = 'N' WHERE ID IN (%1) AND ")
                .arg(keys)
            + ReturnReceiptsIn(QStringLiteral("inv_material_transactions_main")),
        QVariantList{QString::fromLatin1(ReceiptConfirmed)} + receipts
            + QVariantList{QString::fromLatin1(ReceiptAtFinance)});
    // If three receipts were read and only two are still in '5', the exception leaves before the
    // commit and the line changes are not kept.
    if (confirmed != receipts.size())
        throw db::DbError(QStringLiteral("a return receipt was confirmed or changed by another operator"));
    tx.commit();
    return confirmed;
}

} // namespace tarn::sales
