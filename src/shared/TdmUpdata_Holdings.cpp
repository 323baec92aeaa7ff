// TdmUpdata: what each person holds of indirect materials (person_item_contents), the lines
// of their request, issue, return and scrap documents, and the deletion of a stock document.
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "shared/StockStatements.h"
#include "shared/TdmUpdata.h"

namespace tarn {

namespace {

// A NULL value turns into an empty string, so NULL, empty text and spaces alone all count as
// blank.
bool IsBlank(const QVariant& value)
{
    return value.toString().trimmed().isEmpty();
}

} // namespace

// lineRow tells the caller where the check stopped: on a bad line it holds that line's index,
// after success it equals rowCount. A failing header returns before lineRow is written. A request
// without lines passes.
bool TdmUpdata::CheckIndRequest(const db::DataSet& main, int mainRow, const db::DataSet& lines, int& lineRow)
{
    if (mainRow < 0 || mainRow >= main.rowCount() || IsBlank(main.value(mainRow, QStringLiteral("APPROVE1CODE")))
        || IsBlank(main.value(mainRow, QStringLiteral("Need_byCode"))))
        return false;
    for (lineRow = 0; lineRow < lines.rowCount(); ++lineRow) {
        // Text that is no number reads as 0 and fails like a missing quantity; 0.009 is refused,
        // 0.01 is accepted.
        if (IsBlank(lines.value(lineRow, QStringLiteral("ITEM_CODE")))
            || lines.value(lineRow, QStringLiteral("QUANTITY")).toDouble() < 0.01)
            return false;
    }
    return true;
}

// QUANTITY and QUANTITY_CUR start out equal. Later draws lower QUANTITY_CUR alone, so QUANTITY
// keeps what was first received.
int TdmUpdata::AddPersonalItem(int itemId, const QString& itemCode, const QString& itemName,
                               const QString& unitCode, const QString& model, double unitPrice,
                               double quantity, int docId, int lineId, int empId)
{
    db::Connection& conn = Data_01();
    const int key = GetNextID(conn, QStringLiteral("person_item_contents"), QStringLiteral("id"));
    if (key <= 0)
        return -1;
    return stock::ChangeOneRow(conn,
                               QStringLiteral("INSERT INTO person_item_contents (id, ITEM_ID, ITEM_CODE, ITEM_NAME, "
                                              "UNIT_CODE, SPECIFICATION, UNIT_PRICE, QUANTITY, QUANTITY_CUR, "
                                              "fromMainID, fromLineID, empID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                               {key, itemId, itemCode, itemName, unitCode, model, unitPrice, quantity, quantity,
                                docId, lineId, empId});
}

// The value replaces the earlier one and is not added to it. RecalcPersonalItems sums this column,
// so it must be set before that call.
int TdmUpdata::SetPersonalCommitted(int lineId, double quantity)
{
    return stock::ChangeOneRow(Data_01(),
                               QStringLiteral("UPDATE person_item_transactions_detail SET QUANTITY_COMMITTED = ? "
                                              "WHERE ID = ?"),
                               {quantity, lineId});
}

// Returns the number of holdings lowered, 0 when no line names a holding, or -1 when at least one
// could not be lowered. On -1 the others have already been lowered and no transaction is opened
// here, so the caller must roll back. A second call for the same document subtracts again.
int TdmUpdata::RecalcPersonalItems(db::Connection& conn, int docId)
{
    // Each line lowers exactly the holding it draws on, once; the test in the statement keeps
    // every holding at 0 or above.
    const QString linesOfHolding = QStringLiteral(
        "FROM person_item_transactions_detail b WHERE b.HEADER_ID = ? AND b.empContentsID = person_item_contents.id");
    // Two lines on one holding count once, because the update changes that row once with the sum
    // of both.
    const int drawnOn = conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT empContentsID) FROM "
                                                   "person_item_transactions_detail WHERE HEADER_ID = ? AND "
                                                   "empContentsID IS NOT NULL"),
                                    {docId})
                            .toInt();
    if (drawnOn == 0)
        return 0;
    // With 10 held, lines of 3 and 4 leave 3. With 5 held, the row fails the test and stays at 5,
    // so lowered falls short of drawnOn.
    const int lowered = conn.exec(
        QStringLiteral("UPDATE person_item_contents SET QUANTITY_CUR = COALESCE(QUANTITY_CUR, 0) - "
                       "(SELECT COALESCE(SUM(b.QUANTITY_COMMITTED), 0) %1) WHERE id IN (SELECT d.empContentsID FROM "
                       "person_item_transactions_detail d WHERE d.HEADER_ID = ?) AND "
                       "COALESCE(QUANTITY_CUR, 0) >= (SELECT COALESCE(SUM(b.QUANTITY_COMMITTED), 0) %1)")
            .arg(linesOfHolding),
        {docId, docId, docId});
    return lowered == drawnOn ? lowered : -1;
}

// Does not test the balance and reports nothing; ReducePersonalCurrentChecked is the variant that
// does both.
void TdmUpdata::ReducePersonalCurrent(int holdingId, double quantity)
{
    Data_01().exec(QStringLiteral("UPDATE person_item_contents SET QUANTITY_CUR = COALESCE(QUANTITY_CUR, 0) - ? "
                                  "WHERE id = ?"),
                   {quantity, holdingId});
}

// Returns 1 when the holding was lowered, 0 when it is missing, has a NULL quantity or holds too
// little: from 5, taking 5 leaves 0, taking 6 changes nothing.
int TdmUpdata::ReducePersonalCurrentChecked(db::Connection& conn, int holdingId, double quantity)
{
    return conn.exec(QStringLiteral("UPDATE person_item_contents SET QUANTITY_CUR = QUANTITY_CUR - ? "
                                    "WHERE id = ? AND QUANTITY_CUR >= ?"),
                     {quantity, holdingId, quantity});
}

void TdmUpdata::PurgeEmptyPersonalDocs(int operatorId)
{
    db::Connection& conn = Data_01();
    db::Transaction tx(conn);
    const QString ownDrafts = QStringLiteral(
        "SELECT m.ID FROM person_item_transactions_main m WHERE m.CREATED_BY = ? AND m.CUR_STATE = '1'");
    // Lines go first: a draft whose lines all have quantity 0 or no name becomes empty here, and
    // only then does the next statement find it.
    conn.exec(QStringLiteral("DELETE FROM person_item_transactions_detail WHERE (COALESCE(QUANTITY, 0) = 0 OR "
                             "COALESCE(ITEM_NAME, '') = '') AND HEADER_ID IN (%1)")
                  .arg(ownDrafts),
              {operatorId});
    conn.exec(QStringLiteral("DELETE FROM person_item_transactions_main WHERE CREATED_BY = ? AND CUR_STATE = '1' "
                             "AND NOT EXISTS (SELECT 1 FROM person_item_transactions_detail d "
                             "WHERE d.HEADER_ID = person_item_transactions_main.ID)"),
              {operatorId});
    tx.commit();
}

void TdmUpdata::DeleteStockDoc(int docId)
{
    db::Connection& conn = Data_01();
    db::Transaction tx(conn);
    // Lines are found through the document's ID, so they go before the header, in the same
    // transaction.
    conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {docId});
    conn.exec(QStringLiteral("DELETE FROM inv_material_transactions_main WHERE ID = ?"), {docId});
    tx.commit();
}

} // namespace tarn
