/*
 * Holds the SQL side of the purchasing review: it lists receipts and their lines, stores the
 * reviewer's edits and ticks, and moves finished documents from state '3' to '4'. UnderReview()
 * and Scope() supply header conditions that the other methods paste into their statements, binding
 * the values in the same order. DEPT_AFFIRM links the steps: ticks write it and both confirmations
 * read it. Writes to lines repeat the state condition, so a stale list cannot change a document
 * already passed on.
 */
#include "purchasing/review/ReceiptReview.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <cmath>

namespace tarn::purchasing {

namespace {

const QString ReviewLines = QStringLiteral("inv_material_transactions_Detail");

// The lines' review columns: a change of one of them is the reviewer's.
const QStringList ReviewColumns{QStringLiteral("DEPT_AFFIRM"), QStringLiteral("QTY_DEPT_AFFIRM"),
                                QStringLiteral("Price_Of_Unit_DEPT_Notax"), QStringLiteral("Price_Of_Unit_DEPT"),
                                QStringLiteral("COMMENT")};
// The settlement columns the purchase review corrects too.
const QStringList SettlementColumns{QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("QTY_INV_AFFIRM"),
                                    QStringLiteral("Price_Of_Unit_INV_Notax"), QStringLiteral("Price_Of_Unit_INV")};

const QString ReviewLineColumns = QStringLiteral(
    "d.id, d.doc_ID, d.DEPT_AFFIRM, d.ITEM_CODE, d.ITEM_NAME, d.SPECIFICATION, d.UNIT_OF_ISSUE, d.Trans_QUANTITY, "
    "d.QTY_ACCEPT, d.ItemClass, d.QTY_NEEDED, d.Ven_Item_Pay_Unit, d.QTY_INV_AFFIRM, d.Price_Of_Unit_INV_Notax, "
    "d.Price_Of_Unit_INV, d.Price_of_Unit, d.QTY_DEPT_AFFIRM, d.Price_Of_Unit_DEPT_Notax, d.Price_Of_Unit_DEPT, "
    "d.COMMENT, d.PERSON_DEPT_AFFIRM, d.TIME_DEPT_AFFIRM");

} // namespace

ReceiptReview::ReceiptReview(TdmUpdata& dm, Kind kind)
    : dm_(dm), kind_(kind), canEdit_(LoadedRights(dm).canEdit), canAdd_(LoadedRights(dm).canAdd)
{
}

QString ReceiptReview::Section() const
{
    return kind_ == Kind::Purchase ? QStringLiteral("frmInv_inDoc_POAudit") : QStringLiteral("frmInv_inSC_POAudit");
}

QString ReceiptReview::MenuCode() const
{
    return kind_ == Kind::Purchase ? QStringLiteral("POINVINDOC") : QStringLiteral("POINVINSC");
}

QString ReceiptReview::OperateType() const
{
    return kind_ == Kind::Purchase ? QStringLiteral("PO") : QStringLiteral("SC");
}

// Leaves one '?' open, which each caller fills with OperateType() at the place the text lands:
// first in the lists, last in the line updates. Requires a header aliased m.
QString ReceiptReview::UnderReview() const
{
    return QStringLiteral("m.Transaction_type = 'I' AND m.CUR_STATE = '3' AND m.OPERATE_TYPE = ?");
}

// Without a limit it returns '1 = 1' and no values, so callers can always join it with AND. For an
// operator of department D01 without the add right it returns one '?' and the value D01, which
// admits headers of D01 and those with a null EditDept.
ReceiptReview::Statement ReceiptReview::Scope(bool atOpening) const
{
    const QString dept = dm_.GlobalParams().GetDeptCode().trimmed();
    bool limited = !canAdd_ && !dept.isEmpty();
    // The parameter is read only when it can matter: at opening, for an operator otherwise
    // limited. Text other than exactly Y, after trimming, lifts the limit for that opening read.
    if (limited && atOpening)
        limited = dm_.Data_01()
                      .scalar(QStringLiteral("SELECT char_Value FROM syscode_publish WHERE id = 400001"))
                      .toString()
                      .trimmed()
                  == QLatin1String("Y");
    if (!limited)
        return {QStringLiteral("1 = 1"), {}};
    return {QStringLiteral("(m.EditDept = ? OR m.EditDept IS NULL)"), {dept}};
}

// DISTINCT works on the pair of code and name, so a code stored under two names gives two choices,
// both of which VendorCodeOf() turns back into the same code.
QStringList ReceiptReview::VendorChoices() const
{
    const Statement scope = Scope(true);
    QStringList out;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT DISTINCT m.VENDOR_CODE, m.vendor_name FROM inv_material_transactions_main m WHERE %1 AND %2 "
                       "AND m.VENDOR_CODE IS NOT NULL ORDER BY m.VENDOR_CODE")
            .arg(UnderReview(), scope.sql),
        QVariantList{OperateType()} + scope.values);
    while (q.next())
        out << q.value(0).toString().trimmed() + QStringLiteral("__") + q.value(1).toString().trimmed();
    return out;
}

// 'V01__Example' gives 'V01', and a code typed alone, without '__', passes through trimmed, so the
// editable vendor box accepts both.
QString ReceiptReview::VendorCodeOf(const QString& choice)
{
    const int at = choice.indexOf(QStringLiteral("__"));
    return (at < 0 ? choice : choice.left(at)).trimmed();
}

ReceiptReview::Statement ReceiptReview::Documents(const QString& vendorCode, bool atOpening) const
{
    const Statement scope = Scope(atOpening);
    Statement s;
    s.sql = QStringLiteral("SELECT m.ID, m.INV_DOC_CODE, m.OPERATE_DOC_CODE, m.VENDOR_CODE, m.vendor_name, m.PlanPrtCode_cst, "
                           "m.CREATION_DATE, m.COMMENT, m.EditDept FROM inv_material_transactions_main m WHERE %1 AND %2")
                .arg(UnderReview(), scope.sql);
    s.values = QVariantList{OperateType()} + scope.values;
    if (!vendorCode.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" AND m.VENDOR_CODE = ?");
        s.values << vendorCode.trimmed();
    }
    return s;
}

QString ReceiptReview::LinesOfDocument() const
{
    return QStringLiteral("SELECT %1 FROM inv_material_transactions_Detail d WHERE d.doc_ID = ?").arg(ReviewLineColumns);
}

ReceiptReview::Statement ReceiptReview::AllLines(const QString& vendorCode) const
{
    const Statement scope = Scope(false);
    Statement s;
    s.sql = QStringLiteral("SELECT %1, m.INV_DOC_CODE, m.OPERATE_DOC_CODE, m.VENDOR_CODE FROM inv_material_transactions_Detail d "
                           "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID WHERE %2 AND %3 AND m.VENDOR_CODE = ?")
                .arg(ReviewLineColumns, UnderReview(), scope.sql);
    s.values = QVariantList{OperateType()} + scope.values + QVariantList{vendorCode.trimmed()};
    return s;
}

// One read sums the whole document, whichever lines a grid has loaded. Subcontract example: a line
// with 8 accepted, 5.00 without tax and 5.65 with tax adds 40.00 to amount and 45.20 to amountTax.
ReceiptReview::Totals ReceiptReview::LineTotals(int docId) const
{
    // The purchase review counts the settled quantity, the subcontract review the accepted one
    // at the warehouse's price.
    const QString qty = kind_ == Kind::Purchase ? QStringLiteral("COALESCE(QTY_INV_AFFIRM, 0)") : QStringLiteral("COALESCE(QTY_ACCEPT, 0)");
    const QString taxed = kind_ == Kind::Purchase ? QStringLiteral("Price_Of_Unit_INV") : QStringLiteral("Price_of_Unit");
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT SUM(%1 * COALESCE(Price_Of_Unit_INV_Notax, 0)), SUM(%1 * COALESCE(%2, 0)), "
                       "SUM(COALESCE(QTY_DEPT_AFFIRM, 0) * COALESCE(Price_Of_Unit_DEPT_Notax, 0)), "
                       "SUM(COALESCE(QTY_DEPT_AFFIRM, 0) * COALESCE(Price_Of_Unit_DEPT, 0)) "
                       "FROM inv_material_transactions_Detail WHERE doc_ID = ?")
            .arg(qty, taxed),
        {docId});
    Totals t;
    if (q.next()) {
        t.amount = q.value(0).toDouble();
        t.amountTax = q.value(1).toDouble();
        t.confirmed = q.value(2).toDouble();
        t.confirmedTax = q.value(3).toDouble();
    }
    return t;
}

// Quantities within 1e-9 count as equal, which absorbs rounding in the doubles. With 10 against
// 10, a purchase line of class 1 stays plain and one of class 2 turns red on the document page
// only; with 10 against 9 both are red. Subcontract lines turn red only on the all-lines page.
bool ReceiptReview::LineRed(double deptQty, double invQty, const QString& itemClass, bool allLinesPage) const
{
    const bool differs = std::abs(deptQty - invQty) > 1e-9;
    if (allLinesPage)
        return differs;
    return kind_ == Kind::Purchase && (differs || itemClass.trimmed() != QLatin1String("1"));
}

ReceiptReview::Confirmed ReceiptReview::Confirm(int docId)
{
    if (docId <= 0) {
        dm_.ShowMsg(Section(), QStringLiteral("MSG02"));
        return Confirmed::NoDocument;
    }
    db::Connection& conn = dm_.Data_01();
    // This count exists to give the reviewer the reason; the update below tests the ticks again
    // itself. Only 'N' holds a document back.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ? AND DEPT_AFFIRM = 'N'"),
                    {docId})
            .toInt()
        > 0) {
        dm_.ShowMsg(Section(), QStringLiteral("MSG03"));
        return Confirmed::LineRefused;
    }
    // Conditional on the state and the ticks, so that a line unticked meanwhile or a second
    // reviewer leaves it as it is.
    const int moved = conn.exec(
        QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '4' WHERE ID = ? AND CUR_STATE = '3' AND "
                       "NOT EXISTS (SELECT 1 FROM inv_material_transactions_Detail d WHERE d.doc_ID = "
                       "inv_material_transactions_main.ID AND d.DEPT_AFFIRM = 'N')"),
        {docId});
    // The document left state '3' or got an 'N' after the count. No message is shown here; the
    // form rereads its lists on Gone.
    if (moved == 0)
        return Confirmed::Gone;
    dm_.IncMenuWorkNum(QStringLiteral("FNPIINADT"));
    return Confirmed::Done;
}

// Documents with an 'N' line are passed over silently, so the count can be smaller than the number
// listed: of five receipts, one with an unticked line, four move. The department limit holds here
// whatever parameter 400001 says, as in the lists read after opening.
int ReceiptReview::ConfirmAll(const QString& vendorCode)
{
    if (!canEdit_) {
        ShowNoRight(dm_);
        return 0;
    }
    if (vendorCode.trimmed().isEmpty()) {
        dm_.ShowMsg(Section(), QStringLiteral("MSG01"));
        return 0;
    }
    const Statement scope = Scope(false);
    const int moved = dm_.Data_01().exec(
        QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '4' WHERE ID IN (SELECT m.ID FROM "
                       "inv_material_transactions_main m WHERE %1 AND %2 AND m.VENDOR_CODE = ? AND NOT EXISTS (SELECT 1 FROM "
                       "inv_material_transactions_Detail d WHERE d.doc_ID = m.ID AND d.DEPT_AFFIRM = 'N')) AND CUR_STATE = '3'")
            .arg(UnderReview(), scope.sql),
        QVariantList{OperateType()} + scope.values + QVariantList{vendorCode.trimmed()});
    if (moved > 0)
        dm_.IncMenuWorkNum(QStringLiteral("FNPIINADT"), moved);
    return moved;
}

// The document number is bound twice, for the lines and for the header test. A document no longer
// under review gives 0 and keeps its lines. The stamp is the session date; the empty QTime makes
// QDateTime use midnight.
int ReceiptReview::TickDocument(int docId, bool ticked)
{
    return dm_.Data_01().exec(
        QStringLiteral("UPDATE inv_material_transactions_Detail SET DEPT_AFFIRM = ?, PERSON_DEPT_AFFIRM = ?, TIME_DEPT_AFFIRM = ? "
                       "WHERE doc_ID = ? AND EXISTS (SELECT 1 FROM inv_material_transactions_main m WHERE m.ID = ? AND %1)")
            .arg(UnderReview()),
        {ticked ? QStringLiteral("Y") : QStringLiteral("N"), dm_.GlobalParams().GetUserName(),
         QDateTime(dm_.TodayDateOnly(), QTime()), docId, docId, OperateType()});
}

QPair<QVariant, QVariant> ReceiptReview::FindItem(const QVariantList& docKeys, const QString& itemCode) const
{
    const QString code = itemCode.trimmed();
    if (code.isEmpty() || docKeys.isEmpty())
        return {};
    // One read of the item's lines among the documents, the first in the order shown wins.
    QHash<int, QVariant> lineOfDoc;
    QStringList marks;
    for (int i = 0; i < docKeys.size(); ++i)
        marks << QStringLiteral("?");
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT doc_ID, id FROM inv_material_transactions_Detail WHERE ITEM_CODE = ? "
                                                     "AND doc_ID IN (%1) ORDER BY id")
                                          .arg(marks.join(QLatin1Char(','))),
                                      QVariantList{code} + docKeys);
    while (q.next())
        if (!lineOfDoc.contains(q.value(0).toInt()))
            lineOfDoc.insert(q.value(0).toInt(), q.value(1));
    for (const QVariant& doc : docKeys)
        if (lineOfDoc.contains(doc.toInt()))
            return {doc, lineOfDoc.value(doc.toInt())};
    return {};
}

// Serves twice: the form opens these columns for editing, and the two write methods refuse a field
// outside them.
QStringList ReceiptReview::EditableColumns() const
{
    return kind_ == Kind::Purchase ? ReviewColumns + SettlementColumns : ReviewColumns;
}

QString ReceiptReview::table() const
{
    return ReviewLines;
}

// The field name becomes part of the SQL text, so it must pass the column list and
// CheckIdentifier; the value itself is bound. Every accepted edit also replaces the confirming
// person and time.
void ReceiptReview::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    if (!EditableColumns().contains(field, Qt::CaseInsensitive))
        throw db::DbError(QStringLiteral("not a review column: ") + field);
    if (const auto tooLong = conn.columnFacts().firstTooLong(ReviewLines, {{field, value}}))
        throw db::ValueTooLong(ReviewLines, *tooLong);
    const int written = conn.exec(
        QStringLiteral("UPDATE inv_material_transactions_Detail SET %1 = ?, PERSON_DEPT_AFFIRM = ?, TIME_DEPT_AFFIRM = ? "
                       "WHERE id = ? AND EXISTS (SELECT 1 FROM inv_material_transactions_main m WHERE "
                       "m.ID = inv_material_transactions_Detail.doc_ID AND %2)")
            .arg(db::CheckIdentifier(field), UnderReview()),
        {value, dm_.GlobalParams().GetUserName(), QDateTime(dm_.TodayDateOnly(), QTime()), key, OperateType()});
    // No row matched: the line is gone or its document has left the review. Throwing reports the
    // edit as failed instead of letting it look stored.
    if (written == 0)
        throw db::DbError(dm_.GetMsg(Section(), QStringLiteral("MSG05")));
}

// Unlike in writeValue(), lines whose document left the review are skipped and only lower the
// returned count. The row keys stand between the stamp and OPERATE_TYPE in the text, so
// rows.values must be bound at that same place.
int ReceiptReview::writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value)
{
    if (!EditableColumns().contains(field, Qt::CaseInsensitive))
        throw db::DbError(QStringLiteral("not a review column: ") + field);
    return conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET %1 = ?, PERSON_DEPT_AFFIRM = ?, "
                                    "TIME_DEPT_AFFIRM = ? WHERE id IN (%2) AND EXISTS (SELECT 1 FROM "
                                    "inv_material_transactions_main m WHERE m.ID = inv_material_transactions_Detail.doc_ID AND %3)")
                         .arg(db::CheckIdentifier(field), rows.listedKeys(), UnderReview()),
                     QVariantList{value, dm_.GlobalParams().GetUserName(), QDateTime(dm_.TodayDateOnly(), QTime())} + rows.values
                         + QVariantList{OperateType()});
}

} // namespace tarn::purchasing
