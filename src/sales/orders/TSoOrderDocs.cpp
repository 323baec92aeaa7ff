/*
 * Holds a sales order in memory, header and lines, and carries it through entry, saving, closing
 * and deletion. Edits collect in the data sets and in deletedLines_; WriteOrder then checks the
 * deletions once more, clears up their planning data and writes everything on one connection. Its
 * callers own the transaction and run MergeWritten only after the commit, so a failed write keeps
 * the pending changes for another try. The deletion rules sit in DeleteRefusal, which removing a
 * line, saving and cancelling the order all share. estimated_ holds line IDs whose planning
 * estimates have to go if the line is never stored.
 */
#include "sales/orders/TSoOrderDocs.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "sales/SoPlanningHooks.h"
#include "sales/SoStates.h"
#include "sales/orders/SoOrderQuestions.h"
#include "sales/orders/SoOrderSql.h"
#include "shared/KeyBlockReservation.h"
#include "shared/Rounding.h"
#include "shared/SoRowDefaults.h"
#include "shared/TGlobalParams.h"

namespace tarn::sales {

namespace {

// Line keys are reserved this many at a time: a template or an import enters many lines.
constexpr int SoLineKeyBlock = 20;

// Describes the two tables to the base class. Because of the line filter, lines() may hold fewer
// rows than the order has in the table, so code that must judge the whole order, such as
// CancelRefusal and DeleteOrder, queries OM_So_Lines itself.
ui::DocumentTables SoOrderTables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("OM_So_Headers");
    t.linesTable = QStringLiteral("OM_So_Lines");
    t.stateColumn = QStringLiteral("CURRENT_STATE");
    t.editableStates = SoEditStates;
    t.submittedState = SoStateAudit;
    // Only the lines still in entry are shown; those planning took stay in the table.
    t.linesWhere = QStringLiteral("OP_STATE = ?");
    t.linesValues = {SoLineOpNew};
    return t;
}

} // namespace

// The key function given to the base uses members of this class that are initialised after the
// base, so it must not run until construction is complete.
TSoOrderDocs::TSoOrderDocs(TdmUpdata& dm, db::Connection& conn, SoOrderQuestions& questions, bool canSeeAll,
                           SoPlanningHooks* planning)
    : ui::TableDocument(conn, SoOrderTables(),
                        [this, &dm](const QString& table) {
                            // Lines draw from a reserved block; other tables ask for one key at a
                            // time.
                            if (table.compare(QLatin1String("OM_So_Lines"), Qt::CaseInsensitive) == 0)
                                return NextLineKey();
                            // With a connection of its own, the document takes keys on that
                            // connection, the one its rows are written on. Otherwise the data
                            // module uses its default.
                            if (ownConnection_)
                                return QVariant(dm.GetNextID(this->conn(), table, QStringLiteral("ID")));
                            return QVariant(dm.GetNextID(table, QStringLiteral("ID")));
                        }),
      dm_(dm), questions_(questions), planning_(planning ? *planning : DefaultSoPlanning()),
      ownConnection_(!dm.IsConnected() || &conn != &dm.Data_01())
{
    // The operator's right, fixed for the document's lifetime. AllOrders combines it with the
    // switch set by SetAllOrders.
    canSeeAll_ = canSeeAll;
}

TSoOrderDocs::~TSoOrderDocs() = default;

QString TSoOrderDocs::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(EntrySection), QString::fromLatin1(key));
}

// For messages that may not be in the message table: a missing or blank text gives way to the
// fallback, so the operator never gets an empty box.
QString TSoOrderDocs::MsgOr(const char* section, const char* key, const QString& fallback) const
{
    const QString text = dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
    return text.trimmed().isEmpty() ? fallback : text;
}

// Hands out keys from memory and goes to the database once per block. If a block starts at 1001,
// the calls return 1001 to 1020 and the next one reserves again. Keys not used when the document
// goes away are lost, so gaps in the line IDs are normal.
QVariant TSoOrderDocs::NextLineKey()
{
    if (nextLineKey_ <= 0 || nextLineKey_ > lastLineKey_) {
        // A result of 0 or less means that no block was had: the caller gets a null key and the
        // counters stay as they were, so the next call tries again.
        const int first = ReserveKeyBlock(conn(), QStringLiteral("OM_So_Lines"), QStringLiteral("ID"), SoLineKeyBlock);
        if (first <= 0)
            return {};
        nextLineKey_ = first;
        lastLineKey_ = first + SoLineKeyBlock - 1;
    }
    return nextLineKey_++;
}

// --- The list ------------------------------------------------------------------------------------

void TSoOrderDocs::SetAllOrders(bool all)
{
    allOrders_ = all;
}

bool TSoOrderDocs::AllOrders() const
{
    // The switch alone is not enough: without the right, the list stays limited to the operator's
    // own orders even after SetAllOrders(true).
    return allOrders_ && canSeeAll_;
}

QString TSoOrderDocs::ListCondition(QVariantList& values) const
{
    // Orders in entry of the standard and forecast types; the personal view keeps the
    // operator's own in both states.
    QString where = QStringLiteral("CURRENT_STATE IN ('NEW', 'REEDIT') AND ORDER_TYPE IN (1, 10)");
    // Cleared first, so the list ends up holding exactly one value for each question mark. A
    // caller with further conditions must append its values after this call.
    values.clear();
    if (!AllOrders()) {
        where += QStringLiteral(" AND CREATED_BY = ?");
        values << dm_.GlobalParams().GetUserID();
    }
    return where;
}

QString TSoOrderDocs::ListSelect(QVariantList& values) const
{
    return QStringLiteral("SELECT ID, ORDER_CODE, ORDER_TYPE, DATE_ORDERED, CUSTOMER_CODE, CUSTOMER_NAME, "
                          "PURCHASE_ORDER_CODE, SalesAgentName, AuditComment, COMMENT, CURRENT_STATE, CREATED_BY "
                          "FROM OM_So_Headers WHERE ")
        + ListCondition(values);
}

// The keys of the same orders that ListSelect shows, because both take their condition from
// ListCondition; a change there reaches both.
QVariantList TSoOrderDocs::documentKeys()
{
    QVariantList values;
    const QString where = ListCondition(values);
    QVariantList keys;
    db::Query q = conn().query(QStringLiteral("SELECT ID FROM OM_So_Headers WHERE ") + where + QStringLiteral(" ORDER BY ID"),
                               values);
    while (q.next())
        keys << q.value(0);
    return keys;
}

// Skipped for sessions that work over the internet.
void TSoOrderDocs::RunAutoRelease()
{
    if (!dm_.GlobalParams().GetViaInternet())
        dm_.ReleaseDueSalesOrders();
}

void TSoOrderDocs::LogEditOpened()
{
    if (header().rowCount() == 0)
        return;
    dm_.LogOperation(conn(), LogChanged,
                     dm_.GetMsg(QString::fromLatin1(ListSection), QStringLiteral("MSG08"))
                         + header().value(0, QStringLiteral("ORDER_CODE")).toString());
}

// Closes an order from the list, after a question. The order code is read beforehand for the log,
// and the update and its log entry are committed together.
bool TSoOrderDocs::CloseOrderByHand(const QVariant& orderId)
{
    if (orderId.isNull() || orderId.toLongLong() <= 0)
        return false;
    if (!questions_.Ask(dm_.GetMsg(QString::fromLatin1(ListSection), QStringLiteral("MSG14"))))
        return false;
    const QString code =
        conn().scalar(QStringLiteral("SELECT ORDER_CODE FROM OM_So_Headers WHERE ID = ?"), {orderId}).toString();
    db::Transaction tx(conn());
    // The state is tested in the update itself, so an order submitted while the question was open
    // is not closed. It then changes no row, and the function returns without a commit or a log
    // entry.
    const int changed = conn().exec(QStringLiteral("UPDATE OM_So_Headers SET CURRENT_STATE = ?, opState = 'N' "
                                                   "WHERE ID = ? AND CURRENT_STATE IN ('NEW', 'REEDIT')"),
                                    {SoStateClosed, orderId});
    if (changed != 1)
        return false;
    dm_.LogOperation(conn(), LogClosed,
                     dm_.GetMsg(QString::fromLatin1(ListSection), QStringLiteral("MSG15")) + code);
    tx.commit();
    // If the closed order is the one loaded here, it is dropped, so that it cannot be edited and
    // saved any further.
    if (key() == orderId)
        clear();
    return true;
}

void TSoOrderDocs::PurgeOnListClose()
{
    dm_.PurgeEmptySalesOrders();
    // Removes substitution rows with no quantity, and those not marked 'Y' whose order line no
    // longer exists. A NULL USE_STATE counts as not 'Y'. A row marked 'Y' with a quantity above 0
    // stays even when its line is gone.
    conn().exec(QStringLiteral(
        "DELETE FROM OM_So_Lines_Item_Changes WHERE Need_QUANTITY <= 0 OR (COALESCE(USE_STATE, '') <> 'Y' "
        "AND NOT EXISTS (SELECT 1 FROM OM_So_Lines l WHERE l.ID = OM_So_Lines_Item_Changes.SOLINEID))"));
    dm_.RecountWorkNum(SoMenuInput);
}

// The total is requested through the first line that is not newly inserted. An order with only new
// lines, or none, returns false and leaves `out` untouched.
bool TSoOrderDocs::Footer(TdmUpdata::OrderAmount& out)
{
    for (int row = 0; row < lines().rowCount(); ++row)
        if (lines().rowState(row) != db::DataSet::RowState::Inserted)
            return dm_.SumOrderAmount(lines(), row, out);
    return false;
}

// The rule of WarnBelowCost without the message, applied to the stored unit cost and the taxed
// price: at 25 percent and a cost of 80, a price of 99 is below and 100 is not.
bool TSoOrderDocs::IsBelowMargin(int row) const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    // lines() has no const form, hence the cast; the rows are only read here.
    auto& l = const_cast<TSoOrderDocs*>(this)->lines();
    if (!gp.GetSys201050On() || row < 0 || row >= l.rowCount())
        return false;
    return (1 + gp.GetSys201050Value() / 100.0) * l.value(row, QStringLiteral("ItemUnitCost")).toDouble()
        > l.value(row, QStringLiteral("UNIT_PRICE")).toDouble();
}

// --- Loading and new rows -------------------------------------------------------------------------

void TSoOrderDocs::load(const QVariant& key)
{
    ui::TableDocument::load(key);
    // After the base has loaded: the deletions noted for the previous order must not be carried
    // out when this one is saved.
    deletedLines_.clear();
    mayClose_ = false;
}

// Starts an order and stores its header straight away. The save is the base's, named explicitly,
// so WriteOrder with its checks and log entries does not run for an order that has no lines yet.
void TSoOrderDocs::createNew()
{
    deletedLines_.clear();
    mayClose_ = false;
    ui::TableDocument::createNew();
    // Posted at once, so that the lines have their header and the purge spares it.
    ui::TableDocument::save();
}

void TSoOrderDocs::initHeader(int row)
{
    const bool filled = ownConnection_ ? FillSoHeaderDefaults(dm_, conn(), header(), row)
                                       : FillSoHeaderDefaults(dm_, header(), row);
    // An exception rather than a message, because an order without a code must not reach the save
    // in createNew.
    if (!filled)
        throw db::DbError(QStringLiteral("no order code could be had"));
}

void TSoOrderDocs::initLine(int row)
{
    // A new line inherits the shipping method of the header, so a customer should be chosen before
    // lines are added.
    FillSoLineDefaults(dm_, lines(), row, header().value(0, QStringLiteral("SHIP_METHOD_CODE")).toString());
}

// --- Line rules ---------------------------------------------------------------------------------

QString TSoOrderDocs::CheckLinePost(int row)
{
    // Returns the text of the first rule broken, or an empty string when the row may be posted.
    // Both kinds of quotation mark are refused in the free texts.
    const db::DataSet& l = lines();
    for (const char* column : {"cstItemCode", "cstItemName", "DESCRIPTION"}) {
        const QString text = l.value(row, QString::fromLatin1(column)).toString();
        if (text.contains(QLatin1Char('\'')) || text.contains(QLatin1Char('"')))
            return dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err024"));
    }
    if (l.value(row, QStringLiteral("UNIT_PRICE_NoTax")).toDouble() < 0)
        return QStringLiteral("销售单价不能小于0！请修改");
    if (l.value(row, QStringLiteral("ORDER_QUANTITY")).toDouble() < 0)
        return QStringLiteral("订单数量不能小于0！请修改");
    return {};
}

// Applies the row rules to all lines again just before a save, and stops at the first refusal.
QString TSoOrderDocs::validate()
{
    for (int row = 0; row < lines().rowCount(); ++row) {
        const QString refusal = CheckLinePost(row);
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

// The rule for deleting a line: nothing shipped, and nothing issued to its work orders. The
// connection is a parameter so that WriteOrder can ask within its own transaction. A lineId of 0
// stands for a line never stored and skips the query.
QString TSoOrderDocs::DeleteRefusal(db::Connection& conn, int lineId, double shipped)
{
    if (shipped > 0)
        return MsgOr(ListSection, "MSG26", QStringLiteral("已经发货，不能删除"));
    if (lineId > 0 && conn.scalar(SoLineIssuedSql(), {lineId}).toDouble() > 0)
        return MsgOr(ListSection, "MSG27",
                     QStringLiteral("订单生成的任务令已经领料，不能删除及取消，如果需要，可以关闭订单"));
    return {};
}

// An invalid row gives an empty text, which reads as no refusal; callers have to check the index
// themselves, as DeleteLine does.
QString TSoOrderDocs::LineDeleteRefusal(int row)
{
    if (row < 0 || row >= lines().rowCount())
        return {};
    const bool saved = lines().rowState(row) != db::DataSet::RowState::Inserted;
    return DeleteRefusal(conn(), saved ? lines().value(row, QStringLiteral("ID")).toInt() : 0,
                         lines().value(row, QStringLiteral("SHIPPED_QUANTITY")).toDouble());
}

bool TSoOrderDocs::DeleteLine(int row)
{
    if (row < 0 || row >= lines().rowCount())
        return false;
    const QString refusal = LineDeleteRefusal(row);
    if (!refusal.isEmpty()) {
        questions_.Say(refusal);
        return false;
    }
    // Only stored lines are noted, since a new one has nothing in the database to clear up. This
    // must happen before removeLine takes the row away. The code is the original one, so that the
    // log names the item as stored even if the cell was edited before the deletion.
    if (lines().rowState(row) != db::DataSet::RowState::Inserted)
        deletedLines_.append({lines().value(row, QStringLiteral("ID")).toInt(),
                              lines().originalValue(row, lines().columnIndex(QStringLiteral("INV_ITEM_CODE"))).toString()});
    ui::TableDocument::removeLine(row);
    return true;
}

// Routes the base's way of removing a line through the rules and the note in DeleteLine. A refusal
// is said there, and the result is not passed on.
void TSoOrderDocs::removeLine(int row)
{
    DeleteLine(row);
}

// --- Writing ------------------------------------------------------------------------------------

void TSoOrderDocs::LogLineDeleted(db::Connection& c, const QString& orderCode, const QString& itemCode)
{
    dm_.LogOperation(c, LogDeleted,
                     MsgOr(EntrySection, "MSG34", QStringLiteral("删除销售订单，单据号 ：")) + orderCode
                         + MsgOr(EntrySection, "MSG35", QStringLiteral("订单行物料编码是：")) + itemCode);
}

// Writes all pending changes and opens no transaction: the caller must hold one, because an
// exception halfway leaves earlier statements to be undone. The data sets keep their change marks
// until MergeWritten.
void TSoOrderDocs::WriteOrder(db::Connection& c)
{
    const QString orderCode = header().value(0, QStringLiteral("ORDER_CODE")).toString();
    // Deleted lines: the rules again (a line may have been shipped meanwhile), then their work
    // orders and load with them.
    for (const auto& [lineId, itemCode] : deletedLines_) {
        // Read from the table, not from the note, since the note knows nothing of shipments made
        // after the row was removed on screen.
        const double shipped =
            c.scalar(QStringLiteral("SELECT COALESCE(SHIPPED_QUANTITY, 0) FROM OM_So_Lines WHERE ID = ?"), {lineId})
                .toDouble();
        const QString refusal = DeleteRefusal(c, lineId, shipped);
        // One refused line stops the whole save, the other changes included.
        if (!refusal.isEmpty())
            throw db::DbError(refusal);
        planning_.DeleteOrderLineWip(dm_, c, lineId);
        planning_.ClearOrderLineTechLoad(c, lineId);
        LogLineDeleted(c, orderCode, itemCode);
    }
    // The lines kept: each changed or new one is logged.
    QStringList changedItems;
    // Collected before the updates go out, while the row states still tell changed lines from
    // untouched ones; the log entries follow once the writes have succeeded.
    for (int row = 0; row < lines().rowCount(); ++row)
        if (lines().rowState(row) != db::DataSet::RowState::Unchanged)
            changedItems << lines().value(row, QStringLiteral("INV_ITEM_CODE")).toString();
    lines().applyUpdates(c, QStringLiteral("OM_So_Lines"), {QStringLiteral("ID")});
    header().applyUpdates(c, QStringLiteral("OM_So_Headers"), {QStringLiteral("ID")});
    if (substitutions_ && dm_.GlobalParams().GetSys201040())
        substitutions_->applyUpdates(c, QStringLiteral("OM_So_Lines_Item_Changes"), {QStringLiteral("ID")});
    // The estimates of the lines this write removed; those of lines never stored follow.
    // Another session's estimate of a line it has not saved yet is its own.
    if (!deletedLines_.isEmpty()) {
        // Guarded against an empty list, because IN () without values is not valid SQL.
        QVariantList ids;
        for (const auto& deleted : std::as_const(deletedLines_))
            ids << deleted.first;
        c.exec(QStringLiteral("DELETE FROM MPS_CRPCALID WHERE id IN (%1)").arg(db::Placeholders(ids.size())), ids);
    }
    // Has to come after applyUpdates: the new lines are in the table by then, so their estimates
    // are recognised as belonging to stored lines and kept.
    FreeUnstoredEstimates(c);
    const QString changedText = dm_.GetMsg(QStringLiteral("dmSchdule"), QStringLiteral("MSG01"));
    for (const QString& item : changedItems)
        dm_.LogOperation(c, LogChanged, changedText + QLatin1Char('\'') + item + QLatin1Char('\''));
}

// Drops the estimates of lines that are not in OM_So_Lines. With 5, 6 and 7 in estimated_ and 5
// and 7 found in the table, only 6 is cleared. estimated_ itself is not changed; callers empty it
// after their commit, so a rollback loses nothing.
void TSoOrderDocs::FreeUnstoredEstimates(db::Connection& c)
{
    if (estimated_.isEmpty())
        return;
    QVariantList ids;
    for (int id : std::as_const(estimated_))
        ids << id;
    QSet<int> gone = estimated_;
    db::Query q = c.query(QStringLiteral("SELECT ID FROM OM_So_Lines WHERE ID IN (%1)").arg(db::Placeholders(ids.size())), ids);
    while (q.next())
        gone.remove(q.value(0).toInt());
    if (gone.isEmpty())
        return;
    QVariantList goneIds;
    for (int lineId : std::as_const(gone)) {
        planning_.ClearOrderLineTechLoad(c, lineId);
        goneIds << lineId;
    }
    c.exec(QStringLiteral("DELETE FROM MPS_CRPCALID WHERE id IN (%1)").arg(db::Placeholders(goneIds.size())), goneIds);
}

// Declares the written state to be the stored one. Called before the commit, it would mark rows as
// unchanged that a rollback then takes out of the database, and a second save would miss them.
void TSoOrderDocs::MergeWritten()
{
    header().mergeChangeLog();
    lines().mergeChangeLog();
    if (substitutions_ && dm_.GlobalParams().GetSys201040())
        substitutions_->mergeChangeLog();
    deletedLines_.clear();
    estimated_.clear();
}

// The base's way of saving: errors reach the caller as exceptions, and the checks on header and
// lines are left to SaveOrder. Without a header there is nothing to write.
void TSoOrderDocs::save()
{
    if (header().rowCount() == 0)
        return;
    db::Transaction tx(conn());
    WriteOrder(conn());
    tx.commit();
    MergeWritten();
}

// Names the first row that still carries a change. This works because MergeWritten has not run
// after a failure, so the row states are still those of the attempt.
void TSoOrderDocs::SayWriteFailed(const db::DbError& e)
{
    // The database's text, the line being written, and what happened.
    QStringList parts{e.message()};
    for (int row = 0; row < lines().rowCount(); ++row)
        if (lines().rowState(row) != db::DataSet::RowState::Unchanged) {
            parts << dm_.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG28"))
                    + lines().value(row, QStringLiteral("INV_ITEM_CODE")).toString()
                    + dm_.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG29"));
            break;
        }
    parts << SaveFailedText;
    questions_.Say(parts.join(QLatin1Char('\n')));
}

// The operator's save: header, lines and row rules are checked in that order, and nothing is
// written until all of them pass. The log entry goes in as extra work, so it is committed or
// undone together with the order.
bool TSoOrderDocs::SaveOrder()
{
    if (header().rowCount() == 0 || !CheckHeader())
        return false;
    if (!CheckLines()) {
        questions_.Say(Msg("MSG04"));
        return false;
    }
    if (const QString refusal = validate(); !refusal.isEmpty()) {
        questions_.Say(refusal);
        return false;
    }
    return WriteOrderWith([this](db::Connection& c) {
        dm_.LogOperation(c, LogAdded,
                         Msg("MSG05") + QString::number(lines().rowCount()) + Msg("MSG06")
                             + header().value(0, QStringLiteral("ORDER_CODE")).toString());
    });
}

// Runs the write and `more` in one transaction, and turns a database error into a message and
// false. Other exceptions pass through. Only a committed write merges the changes and sets
// mayClose_.
bool TSoOrderDocs::WriteOrderWith(const std::function<void(db::Connection&)>& more)
{
    try {
        db::Transaction tx(conn());
        WriteOrder(conn());
        more(conn());
        tx.commit();
    } catch (const db::DbError& e) {
        SayWriteFailed(e);
        return false;
    }
    MergeWritten();
    mayClose_ = true;
    return true;
}

// Forgets the noted deletions together with the edits, otherwise the next save would clear the
// work orders of lines that are back on screen. The database is touched only if estimates were
// made; those of lines already stored are kept.
void TSoOrderDocs::cancelChanges()
{
    deletedLines_.clear();
    ui::TableDocument::cancelChanges();
    // The estimates of lines dropped with the changes book nothing any more.
    if (estimated_.isEmpty())
        return;
    db::Transaction tx(conn());
    FreeUnstoredEstimates(conn());
    tx.commit();
    estimated_.clear();
}

// --- Cancelling the order -------------------------------------------------------------------------

QString TSoOrderDocs::CancelRefusal()
{
    // Looks for a reason against deleting the whole order, and returns an empty text when there is
    // none. The table is queried first because lines past 'NEW' are not among the rows loaded
    // here. A NULL OP_STATE counts as past 'NEW'.
    const QVariant order = key();
    // Lines planning has taken.
    if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID = ? "
                                     "AND COALESCE(OP_STATE, '') <> 'NEW'"),
                      {order})
            .toInt()
        > 0)
        return Msg("MSG19");
    db::Query q = conn().query(
        QStringLiteral("SELECT ID, COALESCE(SHIPPED_QUANTITY, 0) FROM OM_So_Lines WHERE HEADER_ID = ? ORDER BY ID"),
        {order});
    // The result is read to its end before the rules are asked, because DeleteRefusal runs a query
    // of its own on the same connection.
    QList<QPair<int, double>> saved;
    while (q.next())
        saved.append({q.value(0).toInt(), q.value(1).toDouble()});
    for (const auto& [lineId, shipped] : saved)
        if (const QString refusal = DeleteRefusal(conn(), lineId, shipped); !refusal.isEmpty())
            return refusal;
    // Lines of this session not written yet carry their own shipped quantity (none normally).
    for (int row = 0; row < lines().rowCount(); ++row)
        if (lines().value(row, QStringLiteral("SHIPPED_QUANTITY")).toDouble() > 0)
            return DeleteRefusal(conn(), 0, 1);
    return {};
}

// Removes the order and all that hangs on it, inside the caller's transaction. Planning data and
// log entries come first, line by line, while the lines still exist.
void TSoOrderDocs::DeleteOrder(db::Connection& c)
{
    const QVariant order = key();
    const QString orderCode = header().value(0, QStringLiteral("ORDER_CODE")).toString();
    db::Query q = c.query(QStringLiteral("SELECT ID, INV_ITEM_CODE FROM OM_So_Lines WHERE HEADER_ID = ? ORDER BY ID"),
                          {order});
    QList<QPair<int, QString>> saved;
    while (q.next())
        saved.append({q.value(0).toInt(), q.value(1).toString()});
    QVariantList savedIds;
    for (const auto& [lineId, itemCode] : saved) {
        planning_.DeleteOrderLineWip(dm_, c, lineId);
        planning_.ClearOrderLineTechLoad(c, lineId);
        LogLineDeleted(c, orderCode, itemCode);
        savedIds << lineId;
    }
    // Before the lines themselves: the subselect finds the substitutions through OM_So_Lines and
    // would match nothing once those are deleted.
    c.exec(QStringLiteral("DELETE FROM OM_So_Lines_Item_Changes WHERE SOLINEID IN "
                          "(SELECT ID FROM OM_So_Lines WHERE HEADER_ID = ?)"),
           {order});
    c.exec(QStringLiteral("DELETE FROM OM_So_Lines WHERE HEADER_ID = ?"), {order});
    // Only an order still in entry goes: one another operator submitted meanwhile stays.
    if (c.exec(QStringLiteral("DELETE FROM OM_So_Headers WHERE ID = ? AND CURRENT_STATE IN ('NEW', 'REEDIT')"), {order})
        != 1)
        throw db::DbError(QStringLiteral("the order is no longer in entry"));
    // The estimates of this order's lines, stored or not; no other session's.
    if (!savedIds.isEmpty())
        c.exec(QStringLiteral("DELETE FROM MPS_CRPCALID WHERE id IN (%1)").arg(db::Placeholders(savedIds.size())),
               savedIds);
    // By now the order's lines are gone from the table, so this session's estimates for them count
    // as unstored and are cleared too.
    FreeUnstoredEstimates(c);
}

// Cancels the order on the operator's request and tells the caller how it ended: Declined without
// an order or after a no, Refused by a rule, Failed on a database error, Deleted after the commit.
TSoOrderDocs::CancelResult TSoOrderDocs::CancelOrder()
{
    if (key().isNull() || !questions_.Ask(Msg("MSG01")))
        return CancelResult::Declined;
    if (const QString refusal = CancelRefusal(); !refusal.isEmpty()) {
        questions_.Say(refusal);
        return CancelResult::Refused;
    }
    try {
        db::Transaction tx(conn());
        DeleteOrder(conn());
        tx.commit();
    } catch (const db::DbError& e) {
        SayWriteFailed(e);
        return CancelResult::Failed;
    }
    // Reached only after the commit. On a failure the document and its pending changes stay as
    // they were, so the operator can go on with the order.
    deletedLines_.clear();
    estimated_.clear();
    clear();
    mayClose_ = true;
    return CancelResult::Deleted;
}

// The same deletion for callers of the base class: it asks no question and throws the refusal
// instead of saying it. The rules still come before the transaction, so a refused order is not
// touched.
void TSoOrderDocs::remove()
{
    if (key().isNull())
        return;
    if (const QString refusal = CancelRefusal(); !refusal.isEmpty())
        throw db::DbError(refusal);
    db::Transaction tx(conn());
    DeleteOrder(conn());
    tx.commit();
    deletedLines_.clear();
    estimated_.clear();
    clear();
}

} // namespace tarn::sales
