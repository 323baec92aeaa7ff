/*
 * Builds the SQL behind the delivery-note lists and runs the steps that print a note and move its
 * stock-outs from state '3' to '32'. The list functions return a SELECT with '?' marks and the
 * values for them, and run nothing themselves; the row functions load a data set from a grouped
 * SELECT that NoteRowsSelect puts together. Two paths change the state: PrintCustomerNote for one
 * customer's documents of a period, and PassOnTicked for the documents ticked in the table. Both
 * commit first and raise the next step's work counters afterwards. The text constants fix the
 * aliases m, d, h, l, i and c, so any added condition has to use them.
 */
#include "sales/notes/TDeliveryNotes.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/TemplateStore.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace tarn::sales {

namespace {

// Sales stock-outs among the stock documents.
const QString NoteSalesOut = QStringLiteral("m.OPERATE_TYPE = 'SO' AND m.Transaction_type = 'O'");

// A stock-out's lines with their order, order line, item and customer.
const QString NoteJoins = QStringLiteral(
    " FROM inv_material_transactions_main m"
    " JOIN inv_material_transactions_Detail d ON d.doc_ID = m.ID"
    " LEFT JOIN OM_So_Headers h ON h.ID = m.SOURCE_HEADER_ID"
    " LEFT JOIN OM_So_Lines l ON l.id = d.SOURCE_LINE_ID"
    " LEFT JOIN inv_items i ON i.ID = l.INV_ITEM_ID"
    " LEFT JOIN CONSUMER_Detail c ON c.id = h.CUSTOMER_ID");

// The columns of a note (expression, name) whose equal lines print as one with their
// quantities summed.
using NoteColumnList = QList<QPair<QString, QString>>;

// Each column here is also a GROUP BY term, so adding one can split lines that were summed into
// one on both kinds of note. The item is reached through the order line by LEFT JOIN: a stock-out
// line without an order line still prints, with its item columns null.
NoteColumnList NoteCommonColumns()
{
    return {{QStringLiteral("m.VENDOR_CODE"), QStringLiteral("VENDOR_CODE")},
            {QStringLiteral("m.vendor_name"), QStringLiteral("vendor_name")},
            {QStringLiteral("m.INV_DOC_CODE"), QStringLiteral("INV_DOC_CODE")},
            {QStringLiteral("h.PURCHASE_ORDER_CODE"), QStringLiteral("PURCHASE_ORDER_CODE")},
            {QStringLiteral("h.ReceiveOrderName"), QStringLiteral("ReceiveOrderName")},
            {QStringLiteral("l.CstAddedInfo"), QStringLiteral("CstAddedInfo")},
            {QStringLiteral("i.UNIT_OF_ISSUE"), QStringLiteral("UNIT_OF_ISSUE")},
            {QStringLiteral("i.CODE"), QStringLiteral("CODE")},
            {QStringLiteral("i.NAME"), QStringLiteral("name")},
            {QStringLiteral("i.DESCRIPTION"), QStringLiteral("DESCRIPTION")},
            {QStringLiteral("l.cstItemCode"), QStringLiteral("cstItemCode")},
            {QStringLiteral("l.cstItemName"), QStringLiteral("cstItemName")},
            {QStringLiteral("l.UNIT_PRICE_NoTax"), QStringLiteral("Price_Of_Unit_FIN_Notax")},
            {QStringLiteral("l.UNIT_PRICE"), QStringLiteral("Price_of_Unit")},
            {QStringLiteral("c.TELEPHONE"), QStringLiteral("TELEPHONE")},
            {QStringLiteral("c.FAX"), QStringLiteral("FAX")},
            {QStringLiteral("c.SHIPTO"), QStringLiteral("SHIPTO")},
            {QStringLiteral("c.RECEIVE_PERSON"), QStringLiteral("RECEIVE_PERSON")}};
}

// A reprint also groups by LINE_NUMBER, so it can show more rows than the first print. Two order
// lines of one item with 5 and 7 pieces, equal in every other column, print first as one row of 12
// and again as rows of 5 and 7.
NoteColumnList NotePrintDocumentColumns(bool reprint)
{
    NoteColumnList columns = NoteCommonColumns();
    if (reprint)
        columns << qMakePair(QStringLiteral("m.PlanPrtCode_cst"), QStringLiteral("PlanPrtCode_cst"))
                << qMakePair(QStringLiteral("l.LINE_NUMBER"), QStringLiteral("LINE_NUMBER"));
    else
        columns << qMakePair(QStringLiteral("h.GiveOrderName"), QStringLiteral("GiveOrderName"));
    return columns;
}

NoteColumnList NoteCustomerColumns(bool reprint)
{
    NoteColumnList columns = NoteCommonColumns();
    // The order line's text is named DESCRIPTION_sol because DESCRIPTION is already the item's.
    // ORDER_QUANTITY is a grouping column, not a sum, so the ordered quantity is not multiplied
    // when an order line was delivered in several parts.
    columns << qMakePair(QStringLiteral("m.PlanPrtCode_cst"), QStringLiteral("PlanPrtCode_cst"))
            << qMakePair(QStringLiteral("h.CstSendOrderCode"), QStringLiteral("CstSendOrderCode"))
            << qMakePair(QStringLiteral("l.DESCRIPTION"), QStringLiteral("DESCRIPTION_sol"))
            << qMakePair(QStringLiteral("l.ORDER_QUANTITY"), QStringLiteral("ORDER_QUANTITY"))
            << qMakePair(QStringLiteral("l.LINE_NUMBER"), QStringLiteral("LINE_NUMBER"));
    // With the lot as a grouping column, 3 and 4 pieces of one order line from two lots print as
    // two rows. The reprint leaves the lot out and shows one row of 7.
    if (!reprint)
        columns << qMakePair(QStringLiteral("d.locLotCode"), QStringLiteral("locLotCode"));
    return columns;
}

// SELECT <columns>, SUM(Trans_QUANTITY) ... WHERE <where> GROUP BY <columns> ORDER BY <order>.
QString NoteRowsSelect(const NoteColumnList& columns, const QString& where, const QString& order)
{
    // The two lists run in step: the select list needs "expression AS name" so the rows can be
    // read by name, while GROUP BY takes the bare expression.
    QStringList shown;
    QStringList grouped;
    for (const auto& [expr, name] : columns) {
        shown << expr + QStringLiteral(" AS ") + name;
        grouped << expr;
    }
    // The texts of where and order go into the statement as they are, so values belong in '?'
    // marks bound by the caller. Order should name columns that are in the list, since a grouped
    // SELECT can sort only by grouped or aggregated terms; the two callers keep to this.
    return QStringLiteral("SELECT ") + shown.join(QStringLiteral(", "))
        + QStringLiteral(", SUM(d.Trans_QUANTITY) AS Trans_QUANTITY") + NoteJoins + QStringLiteral(" WHERE ") + where
        + QStringLiteral(" GROUP BY ") + grouped.join(QStringLiteral(", ")) + QStringLiteral(" ORDER BY ") + order;
}

// The stock-out list's columns (one SELECT's head and joins).
const QString NoteDocumentList = QStringLiteral(
    "SELECT m.ID, m.opState, m.INV_DOC_CODE, m.VENDOR_CODE, m.vendor_name, h.PURCHASE_ORDER_CODE, m.CREATION_DATE, "
    "m.OPERATE_DOC_NAME, m.OPERATE_DOC_CODE, m.PlanPrtCode_cst, m.CUR_STATE, m.COMMENT "
    "FROM inv_material_transactions_main m LEFT JOIN OM_So_Headers h ON h.ID = m.SOURCE_HEADER_ID WHERE ");

// A stock-out's lines as the lists show them.
const QString NoteLineList = QStringLiteral(
    "SELECT d.id, d.opState, m.OPERATE_DOC_CODE, l.CstAddedInfo, m.INV_DOC_CODE, d.ITEM_CODE, d.ITEM_NAME, "
    "d.UNIT_OF_ISSUE, d.Trans_QUANTITY, d.ItemClass, l.UNIT_PRICE_NoTax, l.UNIT_PRICE, d.locLotCode, d.COMMENT "
    "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
    "LEFT JOIN OM_So_Lines l ON l.id = d.SOURCE_LINE_ID WHERE ");

} // namespace

// The end is exclusive, so the whole last day counts whatever the time of day. From the 1st to the
// 5th gives the 1st at 00:00 up to, but without, the 6th at 00:00.
NotePeriod NotePeriod::Of(const QDate& from, const QDate& to)
{
    return {from.startOfDay(), to.addDays(1).startOfDay()};
}

TDeliveryNotes::TDeliveryNotes(TdmUpdata& dm) : dm_(dm)
{
}

// The name is later joined to the report folder, so anything that could lead elsewhere is refused:
// "a/b.rmf", "C:b.rmf" and also "a..b.rmf", because ".." is refused at any place in the name.
bool TDeliveryNotes::IsBareFileName(const QString& name)
{
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QStringLiteral("..")) && !name.contains(QLatin1Char(':'));
}

NoteTemplate TDeliveryNotes::TemplateFor(const QString& customerCode, NoteKind kind) const
{
    // Parameter 201035 matters for the per-document note alone; the customer note has one standard
    // template whatever its setting.
    const QString standard = kind == NoteKind::Customer ? QString::fromLatin1(CstNoteTemplate)
                             : dm_.GlobalParams().GetSys201035() ? QString::fromLatin1(DocNoteCstTemplate)
                                                                 : QString::fromLatin1(DocNoteTemplate);
    QString name;
    dm_.GetCustomerDeliveryReport(customerCode, name);
    name = name.trimmed();
    // No template named for the customer is the normal case, so the standard one is used without a
    // notice.
    if (name.isEmpty())
        return {standard, {}};
    if (IsBareFileName(name)) {
        // The stored templates are asked first and the report folder second. Either hit returns
        // the bare name, not the path found, so the printing code has to look the template up by
        // name again.
        if (report::FindReportID(dm_.Data_01(), name) != 0)
            return {name, {}};
        const QString file = report::ReportFilePath(dm_.GlobalParams().GetReportDir(), name);
        if (!file.isEmpty() && QFileInfo(file).isFile())
            return {name, {}};
    }
    // Reached both when the named template is in neither place and when the name is not a bare
    // file name; the operator gets the same notice for both.
    return {standard, QStringLiteral("  ") + name + QStringLiteral("  ")
                          + dm_.GetMsg(QString::fromLatin1(DocNoteSection), QStringLiteral("MSG05"))};
}

QStringList TDeliveryNotes::CustomerChoices(const QString& dept) const
{
    QStringList out;
    const QString where = dept.isEmpty() ? QString() : QStringLiteral(" WHERE OrderPrintDept = ?");
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT CODE, name FROM CONSUMER_Detail") + where
                                          + QStringLiteral(" ORDER BY CODE"),
                                      dept.isEmpty() ? QVariantList() : QVariantList{dept});
    while (q.next())
        out << q.value(0).toString().trimmed() + QStringLiteral("__") + q.value(1).toString().trimmed();
    return out;
}

// Undoes the "code__name" form of CustomerChoices: "C01__Smith" is cut at position 3 and gives
// "C01". The box can be typed in, so text without "__" is taken whole as a code.
QString TDeliveryNotes::CustomerOfChoice(const QString& text)
{
    const int at = text.indexOf(QStringLiteral("__"));
    return (at < 0 ? text : text.left(at)).trimmed();
}

// The values are bound by position, so each condition added to the text must append its value at
// the same moment. With both filters the order is begin, end, customer, department.
NoteStatement TDeliveryNotes::DocumentsToPrint(const NotePeriod& period, const QString& customer, const QString& dept)
{
    NoteStatement s{NoteDocumentList + NoteSalesOut
                        + QStringLiteral(" AND m.CUR_STATE = '3' AND m.CREATION_DATE > ? AND m.CREATION_DATE < ?"),
                    {period.begin, period.end}};
    if (!customer.isEmpty()) {
        s.select += QStringLiteral(" AND m.VENDOR_CODE = ?");
        s.values << customer;
    }
    if (!dept.isEmpty()) {
        s.select += QStringLiteral(" AND m.EditDept = ?");
        s.values << dept;
    }
    return s;
}

// Groups by the code alone and takes MAX of the name, so a customer whose name was written
// differently on two documents still makes one row. The code is the list's key, which is why
// documents without one are left out.
NoteStatement TDeliveryNotes::CustomersToPrint(const NotePeriod& period)
{
    return {QStringLiteral("SELECT m.VENDOR_CODE, MAX(m.vendor_name) AS vendor_name, COUNT(*) AS DOCS "
                           "FROM inv_material_transactions_main m WHERE ")
                + NoteSalesOut
                + QStringLiteral(" AND m.CUR_STATE = '3' AND m.CREATION_DATE >= ? AND m.CREATION_DATE < ? "
                                 "AND m.VENDOR_CODE IS NOT NULL GROUP BY m.VENDOR_CODE"),
            {period.begin, period.end}};
}

QString TDeliveryNotes::DocumentLinesSelect()
{
    return NoteLineList + QStringLiteral("d.doc_ID = ?");
}

QString TDeliveryNotes::CustomerLinesSelect()
{
    return NoteLineList + NoteSalesOut
        + QStringLiteral(" AND m.CUR_STATE = '3' AND m.VENDOR_CODE = ? AND m.CREATION_DATE >= ? AND m.CREATION_DATE < ?");
}

// The order must match the '?' marks of CustomerLinesSelect: customer first, then begin and end.
QVariantList TDeliveryNotes::CustomerLinesValues(const QVariant& customer, const NotePeriod& period)
{
    return {customer, period.begin, period.end};
}

// One row per print code, as the code is the key. MAX is needed because the customer columns are
// not grouped; DOCS counts the stock-outs that carry the code.
NoteStatement TDeliveryNotes::PrintedCustomerNotes(const NotePeriod& period)
{
    return {QStringLiteral("SELECT m.PlanPrtCode_cst, MAX(m.VENDOR_CODE) AS VENDOR_CODE, MAX(m.vendor_name) AS vendor_name, "
                           "COUNT(*) AS DOCS FROM inv_material_transactions_main m WHERE ")
                + NoteSalesOut
                + QStringLiteral(" AND m.PlanPrtCode_cst IS NOT NULL AND m.PlanPrtCode_cst <> '' "
                                 "AND m.CREATION_DATE >= ? AND m.CREATION_DATE < ? GROUP BY m.PlanPrtCode_cst"),
            {period.begin, period.end}};
}

QString TDeliveryNotes::PrintCodeLinesSelect()
{
    return NoteLineList + NoteSalesOut + QStringLiteral(" AND m.PlanPrtCode_cst = ?");
}

NoteStatement TDeliveryNotes::UnnumberedDocuments(const NotePeriod& period, const QString& customer, bool queried)
{
    // This first form has no '?' marks and so returns no values; the period and the customer are
    // ignored until the page has been queried.
    if (!queried)
        return {NoteDocumentList + NoteSalesOut + QStringLiteral(" AND m.PlanPrtCode_cst IS NOT NULL"), {}};
    // A missing print code may be null or an empty string, and both count as unnumbered. The
    // brackets keep the OR from swallowing the date conditions that follow.
    NoteStatement s{NoteDocumentList + NoteSalesOut
                        + QStringLiteral(" AND (m.PlanPrtCode_cst IS NULL OR m.PlanPrtCode_cst = '') "
                                         "AND m.CREATION_DATE > ? AND m.CREATION_DATE < ?"),
                    {period.begin, period.end}};
    if (!customer.isEmpty()) {
        s.select += QStringLiteral(" AND m.VENDOR_CODE = ?");
        s.values << customer;
    }
    return s;
}

// Picks the stock-out by its ID alone, whatever its state, so the same call serves the first print
// and the reprint.
db::DataSet TDeliveryNotes::DocumentNoteRows(const QVariant& document, bool reprint) const
{
    db::DataSet rows;
    rows.load(dm_.Data_01(),
              NoteRowsSelect(NotePrintDocumentColumns(reprint), QStringLiteral("m.ID = ?"), QStringLiteral("i.CODE")),
              {document});
    return rows;
}

// Finds the documents by print code, so they must have been stamped before this is called. The
// sort keeps each stock-out's rows together and in order-line sequence.
db::DataSet TDeliveryNotes::CustomerNoteRows(const QString& customer, const QString& printCode, bool reprint) const
{
    db::DataSet rows;
    rows.load(dm_.Data_01(),
              NoteRowsSelect(NoteCustomerColumns(reprint),
                             NoteSalesOut + QStringLiteral(" AND m.VENDOR_CODE = ? AND m.PlanPrtCode_cst = ? AND d.opState = 'Y'"),
                             QStringLiteral("m.INV_DOC_CODE, l.LINE_NUMBER, i.CODE")),
              {customer, printCode});
    return rows;
}

// The end comes before the begin in the parameters, although the statement binds begin first. Both
// are QDateTime, so swapping them at a call compiles and simply matches no documents.
int TDeliveryNotes::StampPrintCode(db::Connection& conn, const QString& customer, const QString& printCode,
                                   const QDateTime& end, const QDateTime& begin)
{
    return conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET PlanPrtCode_cst = ? WHERE OPERATE_TYPE = 'SO' "
                                    "AND Transaction_type = 'O' AND CUR_STATE = '3' AND CREATION_DATE >= ? "
                                    "AND CREATION_DATE < ? AND VENDOR_CODE = ?"),
                     {printCode, begin, end, customer});
}

// The steps depend on each other: the code is drawn, written into the documents, used to find the
// rows, and used again to choose what moves to '32'. Moving first would not do, as the stamp looks
// for documents in '3'.
CustomerNote TDeliveryNotes::PrintCustomerNote(const QString& customer, const NotePeriod& period)
{
    CustomerNote note;
    db::Connection& conn = dm_.Data_01();
    {
        db::Transaction tx(conn);
        note.printCode = dm_.NextDocCode(conn, NotePrintCodeKind);
        // NextDocCode reports failure by the text "error" and not by throwing, so it is turned
        // into an exception here, before that text can be stamped on documents.
        if (note.printCode == QLatin1String("error"))
            throw db::DbError(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012")));
        note.documents = StampPrintCode(conn, customer, note.printCode, period.end, period.begin);
        // The print code is already filled in at this point, so a caller has to judge by the
        // number of documents, not by the code, whether a note came about.
        if (note.documents == 0)
            return note;   // another operator passed them on: nothing written
        note.rows = CustomerNoteRows(customer, note.printCode, false);
        // Selects by the new print code and not by the period, so a stock-out submitted after the
        // stamping does not carry the code and stays in '3' for the next note.
        conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '32' WHERE OPERATE_TYPE = 'SO' "
                                 "AND Transaction_type = 'O' AND CUR_STATE = '3' AND PlanPrtCode_cst = ? AND VENDOR_CODE = ?"),
                  {note.printCode, customer});
        tx.commit();
    }
    // Raised after the commit, and once for the whole note however many documents it holds.
    dm_.IncMenuWorkNum(QString::fromLatin1(NoteNextCounter));
    return note;
}

// The department is the sole filter besides state and tick: ticked documents move even if the
// dates or the customer chosen in the form do not show them.
int TDeliveryNotes::PassOnTicked(const QString& dept)
{
    db::Connection& conn = dm_.Data_01();
    QStringList moved;   // the customer of each document moved
    {
        db::Transaction tx(conn);
        // The tick meant here is opState of the document (m), not the field of the same name on
        // its lines (d).
        QString select = QStringLiteral("SELECT m.ID, m.VENDOR_CODE FROM inv_material_transactions_main m WHERE ") + NoteSalesOut
            + QStringLiteral(" AND m.CUR_STATE = '3' AND m.opState = 'Y'");
        QVariantList values;
        if (!dept.isEmpty()) {
            select += QStringLiteral(" AND m.EditDept = ?");
            values << dept;
        }
        // The ticked documents are read out completely before the first update, so the query is
        // not being walked while its own table changes.
        QList<QPair<QVariant, QString>> ticked;
        db::Query q = conn.query(select + QStringLiteral(" ORDER BY m.OPERATE_DOC_CODE, m.ID"), values);
        while (q.next())
            ticked.append({q.value(0), q.value(1).toString()});
        // The state is tested again in the update. Exactly one changed row means this call moved
        // the document; one that has left '3' since the read changes none and raises no counter.
        for (const auto& [id, customer] : ticked)
            if (conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '32' WHERE ID = ? "
                                         "AND CUR_STATE = '3'"),
                          {id})
                == 1)
                moved << customer;
        tx.commit();
    }
    // One entry per document, not per customer: moving two documents of A and one of B raises A's
    // departments twice and B's once. This runs after the commit, so a failure here does not take
    // the moves back.
    for (const QString& customer : std::as_const(moved))
        RaiseConfirmation(customer);
    return int(moved.size());
}

void TDeliveryNotes::RaiseConfirmation(const QString& customer)
{
    QString depts;
    dm_.GetCustomerDeptRights(customer, QStringLiteral("FIRM"), depts);
    // Accepts the comma, the semicolon and the full-width comma. "D1, ;D2" gives "D1", " " and
    // "D2"; the blank part survives SkipEmptyParts, hence the trimmed test in the loop.
    const QStringList each = depts.split(QRegularExpression(QStringLiteral("[,;，]")), Qt::SkipEmptyParts);
    bool raised = false;
    for (const QString& dept : each)
        if (!dept.trimmed().isEmpty()) {
            dm_.IncDeptWorkNum(QString::fromLatin1(NoteNextCounter), dept.trimmed());
            raised = true;
        }
    // A customer without any usable department still has to show up as work, so the counter is
    // raised for the menu as a whole.
    if (!raised)
        dm_.IncMenuWorkNum(QString::fromLatin1(NoteNextCounter));
}

// A blank result means no department condition, which is how CustomerChoices, DocumentsToPrint and
// PassOnTicked read it.
QString TDeliveryNotes::PrintDeptFilter(bool canAdd) const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    return gp.GetSys200001() && !canAdd ? gp.GetDeptCode().trimmed() : QString();
}

} // namespace tarn::sales
