/*
 * Finds the waiting sales stock-outs and moves them from state 32 to state 4, either the shown
 * document or all that qualify at once. WaitingDocument() and WaitingWhere() hold the condition
 * that the lists, the search and the confirming updates share, so a document drops out of the
 * lists as soon as it leaves state 32. The chosen customer narrows the document keys, the item
 * search and the bulk list, but not ConfirmFullyTicked(). TConfirmLineEdits writes the bulk page's
 * held edits to the same lines table before that confirmation runs.
 */
#include "sales/confirm/TOutDocConfirm.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

namespace {

constexpr char ConfirmHeaders[] = "inv_material_transactions_main";
constexpr char ConfirmLines[] = "inv_material_transactions_Detail";

ui::DocumentTables ConfirmTables()
{
    ui::DocumentTables t;
    t.headerTable = QString::fromLatin1(ConfirmHeaders);
    t.linesTable = QString::fromLatin1(ConfirmLines);
    t.linesHeaderKey = QStringLiteral("doc_ID");
    t.stateColumn = QStringLiteral("CUR_STATE");
    // Has to stay the same state that WaitingDocument() tests, or documents would be listed that
    // cannot be edited.
    t.editableStates = {QStringLiteral("32")};
    return t;
}

// A waiting sales stock-out: note printed, not yet confirmed.
QString WaitingDocument(const QString& alias)
{
    // One argument fills all three places: "m" gives m.CUR_STATE, m.OPERATE_TYPE and
    // m.Transaction_type. An UPDATE without an alias passes the table's name instead.
    return QStringLiteral("%1.CUR_STATE = '32' AND %1.OPERATE_TYPE = 'SO' AND %1.Transaction_type = 'O'").arg(alias);
}

// Only N, in either case and with blanks around it, counts as ticked off. An empty or null mark
// does not hold a document back.
bool LineTickedOff(const db::DataSet& lines, int row)
{
    return lines.value(row, QStringLiteral("DEPT_AFFIRM")).toString().trimmed().compare(QLatin1String("N"),
                                                                                        Qt::CaseInsensitive) == 0;
}

} // namespace

TOutDocConfirm::TOutDocConfirm(TdmUpdata& dm)
    : ui::TableDocument(dm.Data_01(), ConfirmTables(),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm)
{
    const TGlobalParams& p = dm.GlobalParams();
    // Unless both conditions hold, dept_ stays empty, which means no limit by department. It is
    // read once here, so later parameter changes do not reach this object.
    if (p.GetSys200001() && !p.GetCanAdd())
        dept_ = p.GetDeptCode().trimmed();
}

QString TOutDocConfirm::WaitingWhere(const QString& alias, QVariantList& values) const
{
    // The department is appended to values only together with its placeholder. Callers therefore
    // add values for earlier placeholders before this call and for later ones after it; FindItem()
    // ends up with item code, department, customer and start document. A document with no
    // department stays visible to each operator.
    QString where = WaitingDocument(alias);
    if (!dept_.isEmpty()) {
        where += QStringLiteral(" AND (%1.EditDept = ? OR %1.EditDept IS NULL)").arg(alias);
        values << dept_;
    }
    return where;
}

QStringList TOutDocConfirm::CustomerItems()
{
    QVariantList values;
    const QString where = WaitingWhere(QStringLiteral("m"), values);
    // The left join keeps a customer that has no CONSUMER_Detail row; its item then ends in the
    // separator with no name after it.
    db::Query q = conn().query(QStringLiteral("SELECT DISTINCT m.VENDOR_CODE, c.name FROM inv_material_transactions_main m "
                                              "LEFT JOIN CONSUMER_Detail c ON c.CODE = m.VENDOR_CODE WHERE ")
                                   + where + QStringLiteral(" ORDER BY m.VENDOR_CODE"),
                               values);
    QStringList items;
    while (q.next())
        items << q.value(0).toString().trimmed() + QStringLiteral("__") + q.value(1).toString().trimmed();
    return items;
}

QString TOutDocConfirm::CustomerOfItem(const QString& item)
{
    // "C01__Name" gives "C01", the reverse of what CustomerItems() builds; an item without the
    // separator comes back whole.
    return item.section(QStringLiteral("__"), 0, 0).trimmed();
}

QVariantList TOutDocConfirm::documentKeys()
{
    QVariantList values;
    QString where = WaitingWhere(QStringLiteral("m"), values);
    // With no customer chosen, the waiting documents of all customers are listed.
    if (!customer_.isEmpty()) {
        where += QStringLiteral(" AND m.VENDOR_CODE = ?");
        values << customer_;
    }
    db::Query q = conn().query(
        QStringLiteral("SELECT m.ID FROM inv_material_transactions_main m WHERE ") + where + QStringLiteral(" ORDER BY m.ID"),
        values);
    QVariantList keys;
    while (q.next())
        keys << q.value(0);
    return keys;
}

void TOutDocConfirm::load(const QVariant& key)
{
    ui::TableDocument::load(key);
    // A null or blank mark is shown as Y, the same reading that BulkLinesSelect() gives it.
    // Merging the change log afterwards keeps applyUpdates() from writing these defaults as if the
    // operator had entered them.
    db::DataSet& rows = lines();
    for (int row = 0; row < rows.rowCount(); ++row)
        if (rows.value(row, QStringLiteral("DEPT_AFFIRM")).toString().trimmed().isEmpty())
            rows.setValue(row, QStringLiteral("DEPT_AFFIRM"), QStringLiteral("Y"));
    rows.mergeChangeLog(); // shown so, not written
}

ConfirmRefusal TOutDocConfirm::ConfirmShown(int currentLine)
{
    const QVariant doc = key();
    if (doc.isNull())
        return ConfirmRefusal::NoDocument;
    db::DataSet& rows = lines();
    if (dm_.GlobalParams().GetSys202005()) {
        // Only the current line's freight code is tested. An index outside the rows, such as -1,
        // is refused like an empty code.
        const bool onLine = currentLine >= 0 && currentLine < rows.rowCount();
        if (!onLine || rows.value(currentLine, QStringLiteral("SHIP_CODE_ACT")).toString().trimmed().isEmpty())
            return ConfirmRefusal::NoFreightCode;
    }
    // Tests the rows in memory, including edits not written yet; the NOT EXISTS below tests the
    // stored lines.
    for (int row = 0; row < rows.rowCount(); ++row)
        if (LineTickedOff(rows, row))
            return ConfirmRefusal::UnconfirmedLine;
    // The line edits and the state together; a line ticked off meanwhile, or a document
    // another operator has moved, leaves everything as it was.
    {
        db::Transaction tx(conn());
        // The edits go first so that the NOT EXISTS of the state update sees the marks just
        // written.
        rows.applyUpdates(conn(), tables().linesTable, {tables().linesKey});
        const int moved = conn().exec(
            QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '4' WHERE ID = ? AND ")
                + WaitingDocument(QStringLiteral("inv_material_transactions_main"))
                + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM inv_material_transactions_Detail d "
                                 "WHERE d.doc_ID = ? AND d.DEPT_AFFIRM = 'N')"),
            {doc, doc});
        // Zero rows mean that the document has left the waiting state or that a stored line holds
        // N. The throw skips the commit, so the edits applied above are dropped too.
        if (moved != 1)
            throw db::DbError(QStringLiteral("the stock-out was confirmed or changed by another operator"));
        tx.commit();
    }
    // Done only after the commit, because a failed attempt has to leave the edits pending in the
    // change log.
    rows.mergeChangeLog();
    dm_.IncMenuWorkNum(QString::fromLatin1(OutDocConfirmNextCode));
    load(doc);
    return ConfirmRefusal::None;
}

void TOutDocConfirm::TickShownLines(bool ticked, bool editing)
{
    const QVariant doc = key();
    if (doc.isNull())
        return;
    const QString mark = ticked ? QStringLiteral("Y") : QStringLiteral("N");
    // While editing, the marks change only the rows in memory and are written later with the other
    // edits. Otherwise they go to the table at once.
    if (editing) {
        for (int row = 0; row < lines().rowCount(); ++row)
            lines().setValue(row, QStringLiteral("DEPT_AFFIRM"), mark);
        return;
    }
    // If the document is no longer waiting, no line changes and the load below shows the stored
    // marks.
    conn().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET DEPT_AFFIRM = ? WHERE doc_ID = ? AND "
                               "EXISTS (SELECT 1 FROM inv_material_transactions_main m WHERE m.ID = ? AND ")
                    + WaitingDocument(QStringLiteral("m")) + QStringLiteral(")"),
                {mark, doc, doc});
    load(doc);
}

// Returns the document ID and line ID of the first match, or two nulls. The start point compares
// document IDs, so further matches in the same document are passed over: with matches in documents
// 5, 5 and 8, a search after 5 gives 8.
QPair<QVariant, QVariant> TOutDocConfirm::FindItem(const QString& itemCode, const QVariant& after)
{
    QVariantList values{itemCode.trimmed()};
    QString where = WaitingWhere(QStringLiteral("m"), values);
    if (!customer_.isEmpty()) {
        where += QStringLiteral(" AND m.VENDOR_CODE = ?");
        values << customer_;
    }
    if (!after.isNull()) {
        where += QStringLiteral(" AND m.ID > ?");
        values << after;
    }
    db::Query q = conn().query(QStringLiteral("SELECT d.doc_ID, d.ID FROM inv_material_transactions_Detail d "
                                              "JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                                              "WHERE d.ITEM_CODE = ? AND ")
                                   + where + QStringLiteral(" ORDER BY d.doc_ID, d.ID"),
                               values);
    if (!q.next())
        return {};
    return {q.value(0), q.value(1)};
}

ConfirmLineTotals TOutDocConfirm::LineTotals() const
{
    // The cast only gives access to lines() from a const method; the rows are read, not changed.
    auto& rows = const_cast<TOutDocConfirm*>(this)->lines();
    ConfirmLineTotals t;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // The totals use the quantity issued, not QTY_DEPT_AFFIRM, and an empty value counts as 0.
        // Two lines of 3 at 10 and 2 at 5 add up to 40.
        const double qty = rows.value(row, QStringLiteral("Trans_QUANTITY")).toDouble();
        t.currencyNoTax += rows.value(row, QStringLiteral("CurrencyPrice_NoTax")).toDouble() * qty;
        t.costNoTax += rows.value(row, QStringLiteral("Price_Of_Unit_INV_Notax")).toDouble() * qty;
        t.price += rows.value(row, QStringLiteral("Price_of_Unit")).toDouble() * qty;
    }
    return t;
}

QString TOutDocConfirm::OrderLineRemark(const QVariant& orderLineId)
{
    if (orderLineId.isNull())
        return {};
    return conn().scalar(QStringLiteral("SELECT DESCRIPTION FROM OM_So_Lines WHERE ID = ?"), {orderLineId}).toString();
}

QString TOutDocConfirm::BulkLinesSelect() const
{
    // Only the text is needed here. BulkLinesValues() gathers the values in a second call, so both
    // have to add their conditions in the same order, with the customer last.
    QVariantList ignored;
    QString where = WaitingWhere(QStringLiteral("m"), ignored) + QStringLiteral(" AND m.VENDOR_CODE = ?");
    return QStringLiteral(
               "SELECT d.ID, CASE WHEN d.DEPT_AFFIRM = 'N' THEN 'N' ELSE 'Y' END AS DEPT_AFFIRM, m.INV_DOC_CODE, m.OPERATE_DOC_CODE, m.VENDOR_CODE, d.ITEM_CODE, d.ITEM_NAME, "
               "d.SPECIFICATION, d.UNIT_OF_ISSUE, d.Trans_QUANTITY, d.QTY_DEPT_AFFIRM, d.Price_Of_Unit_DEPT_Notax, "
               "d.Price_Of_Unit_DEPT, d.Currency, d.SHIP_METHOD_ACT, d.SHIP_CODE_ACT, d.SHIP_MONEY_ACT, d.COMMENT, "
               "d.PERSON_DEPT_AFFIRM, d.TIME_DEPT_AFFIRM, m.SHIP_DOC_CODE "
               "FROM inv_material_transactions_Detail d JOIN inv_material_transactions_main m ON m.ID = d.doc_ID WHERE ")
        + where;
}

QVariantList TOutDocConfirm::BulkLinesValues() const
{
    QVariantList values;
    WaitingWhere(QStringLiteral("m"), values);
    values << customer_;
    return values;
}

// Works on the caller's connection, so it joins the transaction in which the held edits were just
// written and sees their marks. The result is the number of documents moved. A null mark does not
// block a document, since NULL = 'N' is not true in SQL.
int TOutDocConfirm::ConfirmFullyTicked(db::Connection& conn) const
{
    QVariantList values;
    const QString where = WaitingWhere(QStringLiteral("m"), values);
    return conn.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '4', opState = 'N' WHERE ID IN "
                                    "(SELECT m.ID FROM inv_material_transactions_main m WHERE ")
                         + where
                         + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM inv_material_transactions_Detail d "
                                          "WHERE d.doc_ID = m.ID AND d.DEPT_AFFIRM = 'N'))"),
                     values);
}

QString TConfirmLineEdits::table() const
{
    return QString::fromLatin1(ConfirmLines);
}

void TConfirmLineEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    // Checked before the update so that the caller gets an error carrying the table and the field
    // facts instead of the database's own.
    if (const auto tooLong = conn.columnFacts().firstTooLong(table(), {{field, value}}))
        throw db::ValueTooLong(table(), *tooLong);
    // A column name cannot be bound as a value, so it is put into the text after
    // CheckIdentifier(). The EXISTS lets the write through only while the line's document is
    // waiting.
    const int changed = conn.exec(
        QStringLiteral("UPDATE inv_material_transactions_Detail SET %1 = ? WHERE ID = ? AND EXISTS (SELECT 1 FROM "
                       "inv_material_transactions_main m WHERE m.ID = inv_material_transactions_Detail.doc_ID AND ")
                .arg(db::CheckIdentifier(field))
            + WaitingDocument(QStringLiteral("m")) + QStringLiteral(")"),
        {value, key});
    // The key names one line, so no changed row means that the line is gone or its document has
    // moved on; the throw keeps that from passing as a save.
    if (changed != 1)
        throw db::DbError(QStringLiteral("the stock-out of this line was confirmed or changed by another operator"));
}

// Sets one field to the same value on the listed rows and returns how many changed. The new value
// is bound first because its placeholder stands before the key list.
int TConfirmLineEdits::writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field,
                                const QVariant& value)
{
    // The list's rows are lines of waiting documents only (its statement says so).
    return conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET %1 = ? WHERE ID IN (%2)")
                         .arg(db::CheckIdentifier(field), rows.listedKeys()),
                     QVariantList{value} + rows.values);
}

} // namespace tarn::sales
