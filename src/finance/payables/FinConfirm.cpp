/*
 * Moves stock documents from CUR_STATE '4' to '5', singly or in bulk, and supplies the list
 * queries and the line condition that the review forms use. The methods are static and keep no
 * state between calls. Each confirming method opens one transaction, updates the header and, where
 * needed, the lines, reports the moved number through IncMenuWorkNum on the same connection and
 * then commits. A refusal returns before the commit, and a database error is shown to the operator
 * and returned as false or 0.
 */
#include "finance/payables/FinConfirm.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::finance {

namespace {

// The brackets keep the two kinds together. Without them AND would bind tighter than OR, and in
// ReceiptsSql a 'PO' document would match whatever its Transaction_type and state.
const QString ReceiptKinds = QStringLiteral("(OPERATE_TYPE = 'PO' OR OPERATE_TYPE = 'SC') AND Transaction_type = 'I'");

// The lock on a document still awaiting finance; false when another operator took it.
bool LockAwaiting(db::Connection& conn, int docId)
{
    // The row is read with the dialect's locking text, so that the state just checked holds until
    // the caller's transaction ends. No matching row gives an empty value, which toInt turns into
    // 0, and that differs from a real id.
    return conn.scalar(QStringLiteral("SELECT ID FROM inv_material_transactions_main WHERE ID = ? AND CUR_STATE = '4'")
                           + conn.dialect().forUpdate(),
                       {docId})
               .toInt()
           == docId;
}

} // namespace

// Like the two queries below, this ends inside its WHERE, so a caller can append conditions with
// AND, as listDocuments does for the supplier.
QString FinConfirm::ReceiptsSql()
{
    return QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE ") + ReceiptKinds
           + QStringLiteral(" AND CUR_STATE = '4'");
}

QString FinConfirm::ReturnsSql()
{
    return QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'PO' AND Transaction_type = 'O' "
                          "AND CUR_STATE = '4'");
}

QString FinConfirm::DeliveriesSql()
{
    return QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE OPERATE_TYPE = 'SO' AND Transaction_type = 'O' "
                          "AND CUR_STATE = '4'");
}

// Without COALESCE a null mark would compare as unknown and its line would drop out of the result.
// The alias is for subqueries: "d" gives COALESCE(d.FIN_AFFIRM, 'N') <> 'Y', and no alias gives
// the bare column.
QString FinConfirm::UnconfirmedLine(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("COALESCE(%1FIN_AFFIRM, 'N') <> 'Y'").arg(a);
}

// The header is locked before the lines are counted. When two operators confirm the same receipt,
// the second finds it no longer in '4' and gets the message instead of counting it twice.
bool FinConfirm::ConfirmReceipt(TdmUpdata& dm, int docId)
{
    db::Connection& conn = dm.Data_01();
    try {
        db::Transaction tx(conn);
        if (!LockAwaiting(conn, docId)) {
            dm.ShowMsg(QStringLiteral("frmInv_inDoc_POAudit"), QStringLiteral("MSG05"));
            return false;
        }
        // The count covers the whole document, including lines a form is hiding. A receipt with no
        // lines counts 0 and passes.
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ? AND ")
                            + UnconfirmedLine(),
                        {docId})
                .toInt()
            > 0) {
            dm.ShowMsg(QStringLiteral("frmInv_InDoc_FinAudit"), QStringLiteral("MSG01"));
            return false;
        }
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '5', AUDITED_DATE = ? WHERE ID = ?"),
                  {dm.Today(), docId});
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET opState = 'Y' WHERE doc_ID = ?"), {docId});
        dm.IncMenuWorkNum(conn, QStringLiteral("FNPINVIN"));
        tx.commit();
    } catch (const db::DbError& e) {
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    return true;
}

// Works by exclusion: differs finds a line that speaks against a receipt, and chosen takes the
// receipts in '4' that have no such line. A finance quantity of 8 against a department quantity of
// 10 keeps the receipt back; equal quantities with equal, non-zero order prices let it go.
int FinConfirm::AutoConfirm(TdmUpdata& dm, const QString& vendorCode, bool showConfirmed)
{
    db::Connection& conn = dm.Data_01();
    // A receipt differs when one of its shown lines departs from the order or has no order price.
    QString differs = QStringLiteral("EXISTS (SELECT 1 FROM inv_material_transactions_Detail d WHERE d.doc_ID = m.ID AND "
                                     "(COALESCE(d.Price_Of_Unit_INV_Notax, 0) <> COALESCE(d.Price_Of_Unit_DEPT_Notax, 0) "
                                     "OR COALESCE(d.Price_Of_Unit_INV, 0) <> COALESCE(d.Price_Of_Unit_DEPT, 0) "
                                     "OR COALESCE(d.QTY_FIN_AFFIRM, 0) <> COALESCE(d.QTY_DEPT_AFFIRM, 0) "
                                     "OR COALESCE(d.Price_Of_Unit_INV, 0) = 0)");
    // When confirmed lines are hidden they are left out of the comparison too, so a difference on
    // a line already marked does not hold its receipt back.
    if (!showConfirmed)
        differs += QStringLiteral(" AND ") + UnconfirmedLine(QStringLiteral("d"));
    differs += QLatin1Char(')');
    QString chosen = QStringLiteral("SELECT m.ID FROM inv_material_transactions_main m WHERE (m.OPERATE_TYPE = 'PO' OR "
                                    "m.OPERATE_TYPE = 'SC') AND m.Transaction_type = 'I' AND m.CUR_STATE = '4' AND NOT ")
                     + differs;
    QVariantList values;
    if (!vendorCode.trimmed().isEmpty()) {
        chosen += QStringLiteral(" AND m.VENDOR_CODE = ?");
        values << vendorCode.trimmed();
    }
    int done = 0;
    try {
        db::Transaction tx(conn);
        // The lines come first because chosen looks for CUR_STATE '4': with the headers already at
        // '5' the same subquery would no longer find them. opState is not among the fields chosen
        // reads, so this update leaves the second selection as it was.
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET opState = 'Y' WHERE doc_ID IN (") + chosen
                      + QLatin1Char(')'),
                  values);
        // The values follow the order of the question marks: the date in SET, then the supplier,
        // if one is given, inside the subquery.
        QVariantList all{dm.Today()};
        all << values;
        done = conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '5', AUDITED_DATE = ? WHERE ID IN (")
                             + chosen + QLatin1Char(')'),
                         all);
        if (done > 0)
            dm.IncMenuWorkNum(conn, QStringLiteral("FNPINVIN"), done);
        tx.commit();
    } catch (const db::DbError& e) {
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return 0;
    }
    return done;
}

// One statement both tests and moves the documents, so no separate lock is taken. A single line
// whose FIN_AFFIRM is not 'Y' keeps its document in '4', for deliveries as for receipts; a
// document without lines passes.
int FinConfirm::ConfirmAll(TdmUpdata& dm, bool deliveries)
{
    db::Connection& conn = dm.Data_01();
    const QString kinds = deliveries ? QStringLiteral("OPERATE_TYPE = 'SO' AND Transaction_type = 'O'") : ReceiptKinds;
    int done = 0;
    try {
        db::Transaction tx(conn);
        done = conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '5' WHERE CUR_STATE = '4' AND ")
                             + kinds
                             + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM inv_material_transactions_Detail b WHERE "
                                              "b.doc_ID = inv_material_transactions_main.ID AND ")
                             + UnconfirmedLine(QStringLiteral("b")) + QLatin1Char(')'));
        if (done > 0)
            dm.IncMenuWorkNum(conn, deliveries ? QStringLiteral("FNRINVIN") : QStringLiteral("FNPINVIN"), done);
        tx.commit();
    } catch (const db::DbError& e) {
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return 0;
    }
    return done;
}

// The locking query tests the kind as well as the state, so the id of a receipt or a delivery is
// refused here and its quantities are not turned.
bool FinConfirm::ConfirmReturn(TdmUpdata& dm, int docId, db::DataSet* editedLines)
{
    db::Connection& conn = dm.Data_01();
    try {
        db::Transaction tx(conn);
        if (conn.scalar(QStringLiteral("SELECT ID FROM inv_material_transactions_main WHERE ID = ? AND CUR_STATE = '4' AND "
                                       "OPERATE_TYPE = 'PO' AND Transaction_type = 'O'")
                            + conn.dialect().forUpdate(),
                        {docId})
                .toInt()
            != docId) {
            dm.ShowMsg(QStringLiteral("frmInv_inDoc_POAudit"), QStringLiteral("MSG05"));
            return false;
        }
        // Pending edits are written before the signs are turned, so a quantity typed as positive
        // is stored negative too: 5 becomes -5, while -5 stays -5.
        if (editedLines && editedLines->hasChanges())
            editedLines->applyUpdates(conn, QStringLiteral("inv_material_transactions_Detail"), {QStringLiteral("id")});
        // Returns are kept with negative quantities from here on.
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET "
                                 "Trans_QUANTITY = CASE WHEN Trans_QUANTITY > 0 THEN -Trans_QUANTITY ELSE Trans_QUANTITY END, "
                                 "QTY_DEPT_AFFIRM = CASE WHEN QTY_DEPT_AFFIRM > 0 THEN -QTY_DEPT_AFFIRM ELSE QTY_DEPT_AFFIRM END, "
                                 "QTY_FIN_AFFIRM = CASE WHEN QTY_FIN_AFFIRM > 0 THEN -QTY_FIN_AFFIRM ELSE QTY_FIN_AFFIRM END, "
                                 "opState = 'Y' WHERE doc_ID = ?"),
                  {docId});
        // The date is stored at midnight, without the time of day. opState on the header goes back
        // to 'N', which clears the tick the returns list shows.
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '5', opState = 'N', AUDITED_DATE = ? "
                                 "WHERE ID = ?"),
                  {QDateTime(dm.Today().date(), QTime(0, 0)), docId});
        dm.IncMenuWorkNum(conn, QStringLiteral("FNPINVIN"));
        tx.commit();
    } catch (const db::DbError& e) {
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    // The edits count as saved only after the commit. Had the transaction failed, they would still
    // be pending in the data set.
    if (editedLines)
        editedLines->mergeChangeLog();
    return true;
}

// The lines are judged by DEPT_AFFIRM here, not by the finance mark. The review form shows and
// sets that same column on the page for a single delivery.
bool FinConfirm::ConfirmDelivery(TdmUpdata& dm, int docId)
{
    db::Connection& conn = dm.Data_01();
    try {
        db::Transaction tx(conn);
        if (!LockAwaiting(conn, docId)) {
            dm.ShowMsg(QStringLiteral("frmInv_inDoc_POAudit"), QStringLiteral("MSG02"));
            return false;
        }
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ? AND "
                                       "DEPT_AFFIRM = 'N'"),
                        {docId})
                .toInt()
            > 0) {
            dm.ShowMsg(QStringLiteral("frmInv_OutDoc_OMAudit"), QStringLiteral("MSG04"));
            return false;
        }
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '5', opState = 'N' WHERE ID = ?"), {docId});
        dm.IncMenuWorkNum(conn, QStringLiteral("FNRINVIN"));
        tx.commit();
    } catch (const db::DbError& e) {
        dm.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    return true;
}

} // namespace tarn::finance
