/*
 * Turns sheet rows into sales orders and their lines. RowsOf numbers and trims the rows, Check
 * must pass them before anything else, Plan adds the session data and message texts, and Write
 * then handles the rows one by one. For each row ImportSoRow finds or creates the order, finds or
 * adds the line of the item, puts the sheet values in, validates and saves, all in one
 * transaction. A refused row returns its reason without a commit and the run goes on with the next
 * one. TSoImportResult collects the outcomes, and Cells turns them into texts for the sheet.
 */
#include "sales/orderimport/TSoOrderImport.h"
#include "basedata/imports/BulkInsert.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "platform/ui/LongRun.h"
#include "platform/sheet/Sheet.h"
#include "sales/SoStates.h"
#include "sales/orders/SoOrderQuestions.h"
#include "sales/orders/TSoOrderDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <memory>

namespace tarn::sales {

namespace {

// Delivery dates before this day are no dates of an order (day number 10000 of the old
// spreadsheet calendar).
const QDate SoImportEarliestDate(1927, 5, 18);
constexpr int SoImportOldestOrderDays = 2000;

// The order work asks nothing during an import and keeps what it would have said.
class SoImportQuestions final : public SoOrderQuestions {
public:
    bool Ask(const QString&) override { return false; }
    void Say(const QString& text) override { said = text; }
    QString said;
};

// The first row of a query, every column; empty when there is none.
QVariantList SoImportFirstRow(db::Connection& conn, const QString& sql, const QVariantList& values)
{
    db::Query q = conn.query(sql, values);
    QVariantList row;
    if (q.next())
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c);
    return row;
}

// The result of one row: the text is the outcome shown to the user. Returning the text alone
// leaves written false; it becomes true only after the commit.
struct SoImportStep {
    QString text;
    bool written = false;
};

// The order of the row: its key, or nothing when the row cannot go into one (the outcome in
// *refusal). An order found is taken back to 'NEW' when it waits in an approval step.
std::optional<QVariant> SoImportOrder(TSoOrderDocs& docs, db::Connection& conn, const TSoImportPlan& plan,
                                      const TSoImportRow& row, TSoImportResult& result, QString* refusal)
{
    // Should several orders carry the same customer and order number, the one with the lowest ID
    // is taken.
    const QVariantList order = SoImportFirstRow(conn,
                                                QStringLiteral("SELECT ID, CURRENT_STATE FROM OM_So_Headers "
                                                               "WHERE CUSTOMER_CODE = ? AND PURCHASE_ORDER_CODE = ? "
                                                               "ORDER BY ID"),
                                                {row.at(SoCustomer), row.at(SoOrderNo)});
    if (!order.isEmpty()) {
        const QVariant id = order.at(0);
        const QString state = order.at(1).toString().trimmed();
        // Counts the lines that are not in entry, so an order without lines passes. COALESCE makes
        // a null OP_STATE blank; a bare comparison with null would drop such a line from the
        // count.
        const bool linesInEntry =
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID = ? "
                                       "AND COALESCE(OP_STATE, '') <> ?"),
                        {id, SoLineOpNew})
                .toInt()
            == 0;
        if (!TSoOrderImport::ChangeableStates().contains(state) || !linesInEntry) {
            *refusal = plan.orderLocked;
            return std::nullopt;
        }
        // An order already in 'NEW' needs no update and does not set stateReset.
        if (state != SoStateNew) {
            // One statement that holds only while nobody has moved the order meanwhile.
            if (conn.exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = ? WHERE ID = ? AND CURRENT_STATE = ?"),
                          {SoStateNew, id, state})
                != 1) {
                *refusal = plan.orderLocked;
                return std::nullopt;
            }
            result.stateReset = true;
        }
        // Loaded after the state update, so the data object starts from the new state and not from
        // the one before. The row's order date and salesman are not used for an existing order.
        docs.load(id);
        return id;
    }

    // Only a customer without an end date, or with one after the session time, can get a new
    // order. With several matches the lowest id wins.
    const QVariantList chosen = SoImportFirstRow(conn,
                                                 QStringLiteral("SELECT id, CODE, name, SHIPTO, BILLTO FROM CONSUMER_Detail "
                                                                "WHERE CODE = ? AND (END_DATE IS NULL OR END_DATE > ?) "
                                                                "ORDER BY id"),
                                                 {row.at(SoCustomer), plan.sessionNow});
    if (chosen.isEmpty()) {
        *refusal = plan.customerMissing;
        return std::nullopt;
    }
    docs.createNew();
    db::DataSet& h = docs.header();
    h.setValue(0, QStringLiteral("CUSTOMER_ID"), chosen.at(0));
    h.setValue(0, QStringLiteral("CUSTOMER_CODE"), chosen.at(1));
    h.setValue(0, QStringLiteral("CUSTOMER_NAME"), chosen.at(2));
    h.setValue(0, QStringLiteral("SITE_SHIP_TO"), chosen.at(3));
    h.setValue(0, QStringLiteral("SITE_INVOICE_TO"), chosen.at(4));
    h.setValue(0, QStringLiteral("DATE_ORDERED"),
               TSoOrderImport::OrderDate(row.at(SoOrderDate), plan.sessionNow.date()).startOfDay());
    // A blank column D makes the operator running the import the salesman.
    const QString salesman = row.at(SoSalesman);
    h.setValue(0, QStringLiteral("SalesAgentName"), salesman.isEmpty() ? plan.operatorName : salesman);
    h.setValue(0, QStringLiteral("PURCHASE_ORDER_CODE"), row.at(SoOrderNo));
    // The caller only tests that a key came back; the header filled here is stored later by
    // docs.save().
    return docs.key();
}

// The values of the sheet in a line; the optional ones only when given.
void PutSoImportValues(db::DataSet& l, int r, const TSoImportRow& row)
{
    // A blank optional cell leaves the column alone: an existing line keeps its value and a new
    // one keeps what createNew and appendLine gave it.
    const auto optional = [&](const char* column, SoImportColumn cell) {
        if (!row.at(cell).isEmpty())
            l.setValue(r, QString::fromLatin1(column), row.at(cell));
    };
    optional("CstAddedInfo", SoPlanNo);
    // The three amounts are dereferenced without a test. This relies on Check having refused every
    // row in which SheetAmount finds no number, so rows must not reach Write unchecked.
    l.setValue(r, QStringLiteral("ORDER_QUANTITY"), *TSoOrderImport::SheetAmount(row.at(SoQuantity)));
    l.setValue(r, QStringLiteral("UNIT_PRICE_NoTax"), *TSoOrderImport::SheetAmount(row.at(SoUntaxedPrice)));
    l.setValue(r, QStringLiteral("UNIT_PRICE"), *TSoOrderImport::SheetAmount(row.at(SoTaxedPrice)));
    l.setValue(r, QStringLiteral("REQUESTED_DATE_CUR"), TdmUpdata::ParseDate(row.at(SoDeliveryDate)).startOfDay());
    optional("cstItemCode", SoCstItemCode);
    optional("cstItemName", SoCstItemName);
    optional("DESCRIPTION", SoRemark);
}

// A new line of the item: its columns from the item master. False when there is no such item.
bool AddSoImportLine(TSoOrderDocs& docs, db::Connection& conn, const QString& code, int& r)
{
    // Name, unit and costs come from the item master; the item name in column G of the sheet is
    // not used.
    db::Query item = conn.query(QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE, MAP_NO, SPECIFICATION, Export_TaxRate, "
                                               "INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL FROM inv_items WHERE CODE = ?"),
                                {code});
    // Tested before appendLine, so an unknown item adds no line to the order.
    if (!item.next())
        return false;
    r = docs.appendLine();
    db::DataSet& l = docs.lines();
    l.setValue(r, QStringLiteral("INV_ITEM_ID"), item.value(0));
    l.setValue(r, QStringLiteral("INV_ITEM_CODE"), item.value(1));
    l.setValue(r, QStringLiteral("INV_ITEM_NAME"), item.value(2));
    l.setValue(r, QStringLiteral("UNIT_CODE"), item.value(3));
    // Blank master values, and below a tax rate of 0 or less, are not copied, so the new line
    // keeps its own defaults there.
    if (!item.value(4).toString().trimmed().isEmpty())
        l.setValue(r, QStringLiteral("MAP_NO"), item.value(4));
    if (!item.value(5).toString().trimmed().isEmpty())
        l.setValue(r, QStringLiteral("SPECIFICATION"), item.value(5));
    if (item.value(6).toDouble() > 0)
        l.setValue(r, QStringLiteral("OutTaxRate"), item.value(6));
    const double cost = item.value(7).toDouble();
    l.setValue(r, QStringLiteral("ItemUnitCost"), cost);
    // The material cost is the unit cost less INV_PRICE_UNIT_MATERIAL: 12.5 and 3 give 9.5. A null
    // in that column counts as 0 and leaves the whole unit cost.
    l.setValue(r, QStringLiteral("ItemUnit_MaterialCost"), cost - item.value(8).toDouble());
    return true;
}

// One row in one transaction: written whole, or (with the reason) nothing of it.
SoImportStep ImportSoRow(TSoOrderDocs& docs, db::Connection& conn, const TSoImportPlan& plan,
                         const TSoImportRow& row, TSoImportResult& result)
{
    db::Transaction tx(conn);
    // The flag is kept because a refusal after SoImportOrder also undoes the state update in the
    // database. Each refusal below restores it, while a reset committed by an earlier row stays
    // recorded.
    const bool resetBefore = result.stateReset;
    QString refusal;
    if (!SoImportOrder(docs, conn, plan, row, result, &refusal)) {
        result.stateReset = resetBefore;
        return {refusal};
    }
    db::DataSet& l = docs.lines();
    int r = -1;
    // The first line with the item is taken. A later sheet row with the same customer, order and
    // item therefore overwrites the line and does not add to it: quantities 10 and then 5 leave 5.
    for (int i = 0; i < l.rowCount() && r < 0; ++i)
        if (l.value(i, QStringLiteral("INV_ITEM_CODE")).toString().trimmed() == row.at(SoItem))
            r = i;
    QString outcome = plan.lineUpdated;
    // Tested before any sheet value is put in; a line with a shipped quantity is refused whole,
    // its price and dates included.
    if (r >= 0 && l.value(r, QStringLiteral("SHIPPED_QUANTITY")).toDouble() > 0) {
        result.stateReset = resetBefore;
        return {plan.lineShipped};
    }
    if (r < 0) {
        // On success r is the index of the appended line, which PutSoImportValues then fills.
        if (!AddSoImportLine(docs, conn, row.at(SoItem), r)) {
            result.stateReset = resetBefore;
            return {plan.itemMissing};
        }
        outcome = plan.lineAdded;
    }
    PutSoImportValues(l, r, row);
    // Validated only after the sheet values are in, so the checks see the line as it would be
    // stored. A blank text means no problem.
    QString problem = docs.validate();
    if (problem.isEmpty()) {
        // A text longer than its column is the row's problem, not the run's.
        for (const auto& [table, rows] : {std::pair<QString, db::DataSet*>{QStringLiteral("OM_So_Headers"), &docs.header()},
                                          std::pair<QString, db::DataSet*>{QStringLiteral("OM_So_Lines"), &l}})
            if (problem.isEmpty())
                if (const auto tooLong = conn.columnFacts().firstTooLong(table, *rows))
                    problem = QString(plan.tooLong).arg(tooLong->column, QString::number(tooLong->maxLength),
                                                         QString::number(tooLong->length));
    }
    if (!problem.isEmpty()) {
        result.stateReset = resetBefore;
        return {problem};
    }
    docs.save();
    // The outcome is returned only after this commit, so a row reported as written is in the
    // database.
    tx.commit();
    return {outcome, true};
}

} // namespace

basedata::ImportCells TSoImportResult::Cells() const
{
    basedata::ImportCells cells;
    // The keys count from 0, while sheetRow counts from 1: row 2 becomes row index 1, and
    // SoImportColumns (14) is column O.
    for (const TSoImportOutcome& o : outcomes)
        cells[{o.sheetRow - 1, SoImportColumns}] = o.text;
    return cells;
}

const QStringList& TSoOrderImport::ChangeableStates()
{
    static const QStringList states{SoStateNew,         SoStateReedit,  SoStateAudit,    SoStatePlanReview,
                                    SoStateTechComment, SoStateApprove, SoStatePriceHeld};
    return states;
}

std::vector<TSoImportRow> TSoOrderImport::RowsOf(const QList<QStringList>& cells)
{
    std::vector<TSoImportRow> rows;
    int sheetRow = 1;
    for (const QStringList& texts : cells) {
        TSoImportRow row;
        // Raised before use, so the first entry becomes row 2. Blank rows are kept, which holds
        // the numbers in step with the sheet; Check then refuses them with MSG17.
        row.sheetRow = ++sheetRow;
        for (int c = 0; c < SoImportColumns && c < texts.size(); ++c)
            row.cells[c] = texts.at(c).trimmed();
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TSoImportRow> TSoOrderImport::ReadRows(const sheet::Sheet& sheet, int lastRow)
{
    QList<QStringList> cells;
    // The sheet counts rows from 0: a last row of 5 reads the indexes 1 to 4, and a last row below
    // 2 reads nothing.
    for (int sheetRow = 2; sheetRow <= lastRow; ++sheetRow)
        cells << sheet.rowTexts(sheetRow - 1, SoImportColumns);
    return RowsOf(cells);
}

// Zero is allowed: "0" gives 0, while "-1" or a text gives nothing. Check uses this as a test and
// the writer uses its value, so both read a cell in the same way.
std::optional<double> TSoOrderImport::SheetAmount(const QString& text)
{
    bool ok = false;
    const double value = os::ReadFiniteNumber(text, &ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

QDate TSoOrderImport::OrderDate(const QString& text, const QDate& sessionDate)
{
    const QDate date = TdmUpdata::ParseDate(text);
    // A date exactly 2000 days back is still kept, and one in the future is too. With the session
    // date 2024-06-30 the limit is 2019-01-08; 2019-01-07 gives the session date.
    if (!date.isValid() || date < sessionDate.addDays(-SoImportOldestOrderDays))
        return sessionDate;
    return date;
}

std::optional<TSoImportRefusal> TSoOrderImport::Check(const std::vector<TSoImportRow>& rows)
{
    // The rows are checked in sheet order and each one against all rules before the next, so a bad
    // price in row 3 is reported ahead of a missing customer in row 4.
    for (const TSoImportRow& row : rows) {
        if (row.at(SoCustomer).isEmpty() || row.at(SoOrderNo).isEmpty())
            return TSoImportRefusal{row.sheetRow, "MSG17"};
        for (SoImportColumn c : {SoItem, SoQuantity, SoUntaxedPrice, SoTaxedPrice, SoDeliveryDate})
            if (row.at(c).isEmpty())
                return TSoImportRefusal{row.sheetRow, "MSG18"};
        for (SoImportColumn c : {SoQuantity, SoUntaxedPrice, SoTaxedPrice})
            if (!SheetAmount(row.at(c)))
                return TSoImportRefusal{row.sheetRow, "MSG19"};
        const QDate delivery = TdmUpdata::ParseDate(row.at(SoDeliveryDate));
        // The earliest date itself passes; only days before it are refused.
        if (!delivery.isValid() || delivery < SoImportEarliestDate)
            return TSoImportRefusal{row.sheetRow, "MSG19"};
    }
    return std::nullopt;
}

TSoImportPlan TSoOrderImport::Plan(TdmUpdata& dm, std::vector<TSoImportRow> rows, bool canEdit)
{
    TSoImportPlan plan;
    plan.rows = std::move(rows);
    plan.sessionNow = dm.SessionNow();
    plan.operatorName = dm.GlobalParams().GetUserName();
    // The right is only carried along here; Write is what refuses the run without it.
    plan.canEdit = canEdit;
    const auto text = [&dm](const char* key) { return dm.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key)); };
    plan.customerMissing = text("MSG20");
    plan.lineShipped = text("MSG21");
    plan.lineUpdated = text("MSG23");
    plan.lineAdded = text("MSG24");
    plan.itemMissing = text("MSG28");
    plan.orderLocked = text("MSG29");
    plan.tooLong = dm.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err026"));
    return plan;
}

void TSoOrderImport::Write(TdmUpdata& dm, db::Connection& conn, const TSoImportPlan& plan, TSoImportResult& result,
                           ui::RunContext* ctx)
{
    // Thrown before the first row, so a run without the right writes nothing and leaves no
    // outcomes.
    if (!plan.canEdit)
        throw db::DbError(QStringLiteral("the import needs the edit right of the order entry"));
    // Declared before docs because docs is given a reference to it and must be destroyed first.
    SoImportQuestions questions;
    auto docs = std::make_unique<TSoOrderDocs>(dm, conn, questions, false);
    const qint64 total = qint64(plan.rows.size());
    for (qint64 i = 0; i < total; ++i) {
        // Called between the rows' transactions, so a run that ends here keeps the finished rows
        // and has not begun the next.
        basedata::RunStep(ctx, i, total);
        const TSoImportRow& row = plan.rows.at(size_t(i));
        const SoImportStep step = ImportSoRow(*docs, conn, plan, row, result);
        // A row rolled back may have taken line keys the database no longer holds reserved:
        // the next row starts with a data object of its own.
        if (!step.written)
            docs = std::make_unique<TSoOrderDocs>(dm, conn, questions, false);
        // Recorded for refused rows too, so every row handled gets a text; result.written counts
        // only the stored ones.
        result.outcomes.push_back({row.sheetRow, row.at(SoCustomer), row.at(SoOrderNo), row.at(SoItem), step.text,
                                   step.written});
        if (step.written)
            ++result.written;
    }
    // The loop reports at most total - 1, so the end of the run is reported here.
    if (ctx)
        ctx->progress(total, total);
}

} // namespace tarn::sales
