/*
 * Moves stored customs declarations between states with SQL updates that name the state they start
 * from, so an affected row count of 1 proves the declaration was still in it. PreparedDeclaration
 * edits one declaration in memory and stores it behind that check; DeclarationFlow takes only an
 * ID and reads the rest from the database. Delete and Finish also correct quantities, on the order
 * lines and in DeclItem, in the same transaction as the check. A transaction left open is rolled
 * back before a move, delete or finish starts, so their commit covers only their own work.
 */
#include "customs/declare/DeclarationFlow.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>

namespace tarn::customs {

namespace {

// An order counts as fully declared within this (sums of doubles).
constexpr double FlowTolerance = 0.0001;

// The values in listValues are bound in the order of the placeholders in listWhere, state first
// and then type; change both together.
ui::DocumentTables PreparedTables(const QString& type)
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("CustomDeclMAIN");
    t.linesTable = QStringLiteral("CustomDeclDetail");
    t.linesHeaderKey = QStringLiteral("Main_id");
    t.stateColumn = QStringLiteral("CurSTATE");
    t.editableStates = {QString::fromLatin1(DeclState::Prepared)};
    t.submittedState = QString::fromLatin1(DeclState::ToFile);
    t.listWhere = QStringLiteral("CurSTATE = ? AND CUSTOM_type = ?");
    t.listValues = {QString::fromLatin1(DeclState::Prepared), type};
    return t;
}

// The order tables of a declaration type.
struct OrderTables {
    // The quantity member holds a column name of the lines table, not an amount.
    QString headers, lines, quantity;
};

// For a type other than 'I' or 'O' it returns false and leaves t untouched; Delete then skips the
// order altogether.
bool OrderTablesOf(const QString& type, OrderTables& t)
{
    if (type == QLatin1String("I"))
        t = {QStringLiteral("PO_HEADERS_ALL"), QStringLiteral("PO_LINE_ALL"), QStringLiteral("QUANTITY_COMMITTED")};
    else if (type == QLatin1String("O"))
        t = {QStringLiteral("OM_So_Headers"), QStringLiteral("OM_So_Lines"), QStringLiteral("ORDER_QUANTITY")};
    else
        return false;
    return true;
}

} // namespace

PreparedDeclaration::PreparedDeclaration(TdmUpdata& dm, const QString& customType)
    : ui::TableDocument(dm.Data_01(), PreparedTables(customType),
                        [&dm](const QString& table) -> QVariant { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm), type_(customType)
{
}

void PreparedDeclaration::initHeader(int row)
{
    // Made by hand: its own type and no source, so that filing and finishing list it.
    header().setValue(row, QStringLiteral("CUSTOM_type"), type_);
    // A typed null, so the column is stored as NULL rather than as an empty text.
    header().setValue(row, QStringLiteral("SOURCE_TYPE"), QVariant(QMetaType::fromType<QString>()));
    header().setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
}

int PreparedDeclaration::appendLine()
{
    // A null ID converts to 0 and is refused like a negative one, before the base class has added
    // a row.
    if (header().rowCount() == 0 || header().value(0, QStringLiteral("ID")).toLongLong() <= 0)
        throw db::DbError(dm_.GetMsg(QStringLiteral("frmDecl_Prepare"), QStringLiteral("MSG03")));
    return ui::TableDocument::appendLine();
}

void PreparedDeclaration::save()
{
    if (header().rowCount() == 0)
        return;
    db::Connection& c = conn();
    db::Transaction tx(c);
    const QVariant id = header().value(0, QStringLiteral("ID"));
    // A new header has no row yet, so the guarded update below would match nothing and look like a
    // declaration passed on; the count tells the two cases apart.
    const bool stored = c.scalar(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN WHERE ID = ?"), {id}).toInt() > 0;
    if (stored
        && c.exec(QStringLiteral("UPDATE CustomDeclMAIN SET CurSTATE = CurSTATE WHERE ID = ? AND CurSTATE = ?"),
                  {id, QString::fromLatin1(DeclState::Prepared)})
               != 1)
        throw db::DbError(dm_.GetMsg(QStringLiteral("frmDecl_Prepare"), QStringLiteral("MSG04")));
    // Runs while tx is still open: the row touched above stays held, so no other move can come
    // between the check and the stored edits.
    ui::TableDocument::save();
    tx.commit();
}

void PreparedDeclaration::initLine(int row)
{
    lines().setValue(row, QStringLiteral("Quantity"), 0.0);
}

void PreparedDeclaration::SubmitPrepared()
{
    // The header dataset gets its new state only after the lines are written, and the old creation
    // date is kept aside, because a failure has to undo the values in memory as well as those in
    // the database.
    db::DataSet& h = header();
    if (h.rowCount() == 0 || state() != QLatin1String(DeclState::Prepared))
        throw db::DbError(dm_.GetMsg(QStringLiteral("frmDecl_Prepare"), QStringLiteral("MSG04")));
    db::Connection& c = conn();
    const QVariant id = h.value(0, QStringLiteral("ID"));
    const QVariant created = h.value(0, QStringLiteral("CREATION_DATE"));
    try {
        db::Transaction tx(c);
        // A stored declaration is still in preparation, and stays so until this commits.
        const bool stored = c.scalar(QStringLiteral("SELECT COUNT(*) FROM CustomDeclMAIN WHERE ID = ?"), {id}).toInt() > 0;
        if (stored
            && c.exec(QStringLiteral("UPDATE CustomDeclMAIN SET CurSTATE = CurSTATE WHERE ID = ? AND CurSTATE = ?"),
                      {id, QString::fromLatin1(DeclState::Prepared)})
                   != 1)
            throw db::DbError(dm_.GetMsg(QStringLiteral("frmDecl_Prepare"), QStringLiteral("MSG04")));
        lines().applyUpdates(c, tables().linesTable, {tables().linesKey});
        h.setValue(0, QStringLiteral("CurSTATE"), QString::fromLatin1(DeclState::ToFile));
        // Only a missing date is filled, from the server's clock. The finished list compares
        // CREATION_DATE with its two dates, and a NULL would never match there.
        if (created.isNull())
            h.setValue(0, QStringLiteral("CREATION_DATE"), c.serverNow());
        h.applyUpdates(c, tables().headerTable, {tables().headerKey});
        tx.commit();
    } catch (...) {
        // tx belongs to the try block and is already gone here, uncommitted. The dataset knows
        // nothing of that, so its two changed fields are put back by hand.
        h.setValue(0, QStringLiteral("CurSTATE"), QString::fromLatin1(DeclState::Prepared));
        h.setValue(0, QStringLiteral("CREATION_DATE"), created);
        throw;
    }
    // The pending changes are dropped only after the commit; merged earlier, they would be lost
    // for a second try when the commit fails.
    h.mergeChangeLog();
    lines().mergeChangeLog();
    // It has left preparation.
    clear();
}

DeclarationFlow::DeclarationFlow(TdmUpdata& dm) : dm_(dm) {}

void DeclarationFlow::dropStrayTransaction(const char* what)
{
    // Call this before opening a transaction of one's own, since it would roll that back too.
    db::Connection& c = dm_.Data_01();
    // A transaction an earlier failure left open is not ours to commit.
    if (c.transactionDepth() > 0) {
        dm_.WriteLocalLog(QStringLiteral("DeclarationFlow"),
                          QStringLiteral("rolled back a stray transaction before %1").arg(QLatin1String(what)));
        c.rollbackRaw();
    }
}

bool DeclarationFlow::move(int id, const char* from, const char* to)
{
    // The target state only serves as text for the log entry here. The move itself is one
    // statement, with the state test in its WHERE: MarkFiled on a declaration already in '5'
    // matches no row and returns false.
    dropStrayTransaction(to);
    return dm_.Data_01().exec(QStringLiteral("UPDATE CustomDeclMAIN SET CurSTATE = ? WHERE ID = ? AND CurSTATE = ?"),
                              {QString::fromLatin1(to), id, QString::fromLatin1(from)})
           == 1;
}

// These three moves change the state alone. Quantities reach the register only in Finish, so going
// back from '5' to '3' has nothing to reverse.
bool DeclarationFlow::MarkFiled(int id) { return move(id, DeclState::ToFile, DeclState::Filed); }
bool DeclarationFlow::SendBack(int id) { return move(id, DeclState::ToFile, DeclState::Prepared); }
bool DeclarationFlow::BackToFiling(int id) { return move(id, DeclState::Filed, DeclState::ToFile); }

bool DeclarationFlow::Delete(int id)
{
    // The order of steps matters: the state check holds the row, the quantities go back while the
    // detail lines still exist to be summed, and only then are lines and header deleted. An early
    // return leaves tx uncommitted.
    dropStrayTransaction("delete");
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    // Held in preparation until the delete commits.
    if (c.exec(QStringLiteral("UPDATE CustomDeclMAIN SET CurSTATE = CurSTATE WHERE ID = ? AND CurSTATE = ?"),
               {id, QString::fromLatin1(DeclState::Prepared)})
        != 1)
        return false;
    db::Query head = c.query(QStringLiteral("SELECT CUSTOM_type, Source_HEADER_ID FROM CustomDeclMAIN WHERE ID = ?"), {id});
    head.next();
    const QString type = head.value(0).toString().trimmed();
    const QVariant order = head.value(1);
    OrderTables t;
    // A declaration made by hand has no source order, so there is nothing to give back and only
    // its own rows are deleted.
    if (!order.isNull() && order.toLongLong() > 0 && OrderTablesOf(type, t)) {
        // Compares the totals of the whole order, not line by line. With 100 ordered and 99.99995
        // declared, 100 <= 100.00005 holds and the order counts as full. An order without lines
        // sums to NULL and yields 0.
        const QString fullSql = QStringLiteral("SELECT CASE WHEN SUM(COALESCE(%1, 0)) <= SUM(COALESCE(CostomQty, 0)) + ? "
                                               "THEN 1 ELSE 0 END FROM %2 WHERE HEADER_ID = ?")
                                    .arg(t.quantity, t.lines);
        // Has to be read before the update below. Comparing it with the later value shows whether
        // this delete is what made the order incomplete; an order in '2' that was not full before
        // is left alone.
        const bool fullBefore = c.scalar(fullSql, {FlowTolerance, order}).toInt() == 1;
        // The quantities the declaration put on the order lines go back, one relative
        // statement for all of them.
        c.exec(QStringLiteral("UPDATE %1 SET CostomQty = COALESCE(CostomQty, 0) - (SELECT COALESCE(SUM(d.Quantity), 0) "
                              "FROM CustomDeclDetail d WHERE d.Main_id = ? AND d.SO_LINE_id = %1.ID) "
                              "WHERE ID IN (SELECT SO_LINE_id FROM CustomDeclDetail WHERE Main_id = ?)")
                   .arg(t.lines),
               {id, id});
        // Example: 100 ordered and 100 declared, 40 of them here. The update leaves 60, so the
        // order was full before and is not now, and its cstState goes from '2' back to '1'.
        const bool fullAfter = c.scalar(fullSql, {FlowTolerance, order}).toInt() == 1;
        if (fullBefore && !fullAfter)
            c.exec(QStringLiteral("UPDATE %1 SET cstState = '1' WHERE ID = ? AND cstState = '2'").arg(t.headers), {order});
    }
    // Lines go before their header, and after the give-back, whose subqueries read them.
    c.exec(QStringLiteral("DELETE FROM CustomDeclDetail WHERE Main_id = ?"), {id});
    c.exec(QStringLiteral("DELETE FROM CustomDeclMAIN WHERE ID = ?"), {id});
    tx.commit();
    return true;
}

bool DeclarationFlow::Finish(int id)
{
    dropStrayTransaction("finish");
    db::Connection& c = dm_.Data_01();
    db::Transaction tx(c);
    // Only a filed declaration moves, once: a second finish finds it in '6' and adds nothing.
    if (c.exec(QStringLiteral("UPDATE CustomDeclMAIN SET CurSTATE = ? WHERE ID = ? AND CurSTATE = ?"),
               {QString::fromLatin1(DeclState::Finished), id, QString::fromLatin1(DeclState::Filed)})
        != 1)
        return false;
    // Trimmed so that a value padded with blanks by the column still equals "I" or "O" below.
    const QString type =
        c.scalar(QStringLiteral("SELECT CUSTOM_type FROM CustomDeclMAIN WHERE ID = ?"), {id}).toString().trimmed();
    // The register rows it adds to, locked in key order: finishes that share items wait for
    // each other instead of deadlocking.
    {
        // Covers both sets of rows the updates below can touch: the declared items and the
        // components of their sales lines.
        db::Query locked = c.query(QStringLiteral("SELECT ItemID FROM DeclItem WHERE ItemID IN (SELECT ItemInvID FROM "
                                                  "CustomDeclDetail WHERE Main_id = ?) OR ItemID IN (SELECT p.ItemID FROM "
                                                  "CustomDeclDetail d JOIN Decl_OMSO_PoItem p ON p.SO_LINE_ID = d.SO_LINE_id "
                                                  "WHERE d.Main_id = ?) ORDER BY ItemID")
                                       + c.dialect().forUpdate(),
                                   {id, id});
        // Nothing is done per row; reading to the end makes sure the whole set has been fetched,
        // and so locked, before the first update.
        while (locked.next()) {
        }
    }
    // Summed per item, so two lines of one item with 5 and 7 add 12 in a single update. Its
    // placeholder comes before the one in the condition below, and both take the declaration's ID.
    const QString lineSum = QStringLiteral("(SELECT COALESCE(SUM(d.Quantity), 0) FROM CustomDeclDetail d "
                                           "WHERE d.Main_id = ? AND d.ItemInvID = DeclItem.ItemID)");
    const QString declared = QStringLiteral("ItemID IN (SELECT ItemInvID FROM CustomDeclDetail WHERE Main_id = ?)");
    // Any other type still becomes finished, but leaves the register as it is.
    if (type == QLatin1String("I")) {
        c.exec(QStringLiteral("UPDATE DeclItem SET InQty = COALESCE(InQty, 0) + %1 WHERE %2").arg(lineSum, declared), {id, id});
    } else if (type == QLatin1String("O")) {
        c.exec(QStringLiteral("UPDATE DeclItem SET OutQty = COALESCE(OutQty, 0) + %1 WHERE %2").arg(lineSum, declared), {id, id});
        // The purchased components the exported quantities consumed, in proportion to the
        // sales line's quantity.
        const QString used = QStringLiteral("FROM CustomDeclDetail d JOIN OM_So_Lines s ON s.ID = d.SO_LINE_id "
                                            "JOIN Decl_OMSO_PoItem p ON p.SO_LINE_ID = d.SO_LINE_id "
                                            "WHERE d.Main_id = ? AND s.ORDER_QUANTITY > 0");
        // Example: 30 declared of a sales line of 100 whose component needs 50 in total adds 30 *
        // 50 / 100 = 15 to UsedQty. The same FROM and WHERE text is inserted twice, hence two
        // bound IDs, and its test on ORDER_QUANTITY keeps a zero out of the division.
        c.exec(QStringLiteral("UPDATE DeclItem SET UsedQty = COALESCE(UsedQty, 0) + (SELECT COALESCE(SUM(COALESCE(d.Quantity, 0) "
                              "* COALESCE(p.TatalNdQty_cst, 0) / s.ORDER_QUANTITY), 0) %1 AND p.ItemID = DeclItem.ItemID) "
                              "WHERE ItemID IN (SELECT p.ItemID %1)")
                   .arg(used),
               {id, id});
    }
    tx.commit();
    return true;
}

bool DeclarationFlow::PurchasedComponents(int itemId, db::DataSet& rows)
{
    // The columns are set before the BOM is looked up, so a caller gets a well-formed empty set
    // even when the answer is false.
    rows.setColumns({QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME"), QStringLiteral("SPECIFICATION"),
                     QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("ndQty"), QStringLiteral("ITEM_SOURCE_TYPE")});
    const int bomId = dm_.GetItemBomID2(itemId);
    if (bomId == 0)
        return false;
    db::DataSet buffer;
    buffer.setColumns({QStringLiteral("id"), QStringLiteral("Qty")});
    QString list;
    dm_.ExplodeBom(bomId, buffer, list);
    // One row per component, with the quantity of its first occurrence.
    QHash<int, double> qty;
    // QHash keeps no order, so this list remembers the sequence in which the components first
    // appear.
    QList<int> order;
    for (int r = 0; r < buffer.rowCount(); ++r) {
        const int id = buffer.value(r, QStringLiteral("id")).toInt();
        // Later occurrences are ignored, not added: a component listed with 2 and then with 5
        // gives one row with ndQty 2.
        if (!qty.contains(id)) {
            qty.insert(id, buffer.value(r, QStringLiteral("Qty")).toDouble());
            order << id;
        }
    }
    for (int id : order) {
        db::Query q = dm_.Data_01().query(
            QStringLiteral("SELECT CODE, NAME, SPECIFICATION, UNIT_OF_ISSUE, ITEM_SOURCE_TYPE FROM inv_items WHERE ID = ?"), {id});
        // A component without a row in inv_items is left out, so the result may hold fewer rows
        // than the BOM.
        if (!q.next())
            continue;
        const int row = rows.appendRow();
        rows.setValue(row, QStringLiteral("ID"), id);
        rows.setValue(row, QStringLiteral("CODE"), q.value(0));
        rows.setValue(row, QStringLiteral("NAME"), q.value(1));
        rows.setValue(row, QStringLiteral("SPECIFICATION"), q.value(2));
        rows.setValue(row, QStringLiteral("UNIT_OF_ISSUE"), q.value(3));
        rows.setValue(row, QStringLiteral("ndQty"), qty.value(id));
        rows.setValue(row, QStringLiteral("ITEM_SOURCE_TYPE"), q.value(4));
    }
    // Marks the filled rows as loaded data rather than as pending inserts.
    rows.mergeChangeLog();
    return true;
}

} // namespace tarn::customs
