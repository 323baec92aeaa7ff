/*
 * Turns a shipped order into a return document and carries it through entry until it is submitted
 * or cancelled. MakeReturn copies the order's header and returnable lines under new keys and loads
 * the result into the inherited document; edits then pass through ApplyNeed and save. SubmitTicked
 * and CancelTicked work instead from the ticks stored in the database, whichever return is shown,
 * and leave their row count in moved_. Keys, document codes and the purge are asked of dm_ while a
 * transaction is open on conn(), so both must use the same connection.
 */
#include "sales/returns/TSoReturnDocs.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/BoundConditions.h"
#include "sales/returns/SoReturnNames.h"
#include "sales/returns/SoReturnSql.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QSet>

namespace tarn::sales {

using returns::IdsIn;
using returns::SalesReturn;

namespace {

// Describes the document to the base class: which tables hold it, and that 'NEW' is the one
// editable state. The list condition and listValues must grow together, since the CREATED_BY
// placeholder is bound from there.
ui::DocumentTables SoReturnTables(bool seesAll, int userId)
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("OM_So_QUIT_Headers");
    t.linesTable = QStringLiteral("OM_So_QUIT_Lines");
    t.stateColumn = QStringLiteral("CURRENT_STATE");
    t.editableStates = {SoReturnStateNew};
    t.submittedState = SoReturnStateAudit;
    t.listWhere = SalesReturn + QStringLiteral(" AND CURRENT_STATE = 'NEW'");
    if (!seesAll) {
        t.listWhere += QStringLiteral(" AND CREATED_BY = ?");
        t.listValues = {userId};
    }
    return t;
}

// Order-grid titles that choose the column searched, with the label's message key.
struct SoReturnOrderColumn {
    const char* field;
    const char* label;
};
constexpr SoReturnOrderColumn SoReturnOrderColumns[] = {
    {"ORDER_CODE", "MSG13"}, {"CUSTOMER_CODE", "MSG14"}, {"CUSTOMER_NAME", "MSG15"}, {"PURCHASE_ORDER_CODE", "MSG16"},
};

// A value that counts only when not blank after trimming.
QVariant SoReturnNonBlank(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

// The base class is built before dm_ and the other members, so the rights are read from the dm
// argument for it and again for the members. The key lambda keeps a reference to dm, which must
// therefore outlive this object.
TSoReturnDocs::TSoReturnDocs(TdmUpdata& dm, db::Connection& conn)
    : ui::TableDocument(conn, SoReturnTables(dm.GlobalParams().GetCanAdd(), dm.GlobalParams().GetUserID()),
                        [&dm](const QString& table) { return QVariant(dm.GetNextID(table, QStringLiteral("ID"))); }),
      dm_(dm), canEdit_(dm.GlobalParams().GetCanEdit()), seesAll_(dm.GlobalParams().GetCanAdd()),
      userId_(dm.GlobalParams().GetUserID())
{
}

QString TSoReturnDocs::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(SoReturnEntrySection), QString::fromLatin1(key));
}

void TSoReturnDocs::Say(const char* key)
{
    dm_.ShowMsg(QString::fromLatin1(SoReturnEntrySection), QString::fromLatin1(key));
}

// --- The order page ---------------------------------------------------------------------------

TSoReturnDocs::SearchColumn TSoReturnDocs::OrderSearchColumnOf(const QString& title)
{
    // Gives back the table's own spelling rather than the caller's title, so "customer_code"
    // yields CUSTOMER_CODE with MSG14. OrdersStatement relies on this, because a column name goes
    // into the SQL as text and can't be bound.
    for (const SoReturnOrderColumn& c : SoReturnOrderColumns)
        if (title.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(c.field), QString::fromLatin1(c.label)};
    return {QStringLiteral("ORDER_CODE"), QStringLiteral("MSG13")};
}

void TSoReturnDocs::OrdersStatement(const QDate& from, const QDate& to, const QString& column, const QString& text,
                                    QString* select, QVariantList* values) const
{
    // COALESCE makes an order with no state count as past entry: NULL NOT IN (...) is not true in
    // SQL and would drop the row, while '' passes.
    ui::BoundConditions where;
    where.add(QStringLiteral("COALESCE(CURRENT_STATE, '') NOT IN ('NEW', 'REEDIT')"));
    if (!seesAll_)
        where.equals(QStringLiteral("CREATED_BY"), userId_);
    where.dateRange(QStringLiteral("DATE_ORDERED"), from, to);
    // Only a column of the title map is ever searched.
    where.contains({OrderSearchColumnOf(column).column}, text.trimmed());
    *select = QStringLiteral("SELECT * FROM OM_So_Headers") + where.where();
    *values = where.values();
}

QVariant TSoReturnDocs::FindItemOrder(const QVariantList& orderIds, const QString& itemCode)
{
    const QString code = itemCode.trimmed();
    if (code.isEmpty()) {
        Say("MSG18");
        return {};
    }
    // One query collects every order holding the item, and the loop below then walks orderIds, so
    // the caller's order decides and not the database's. With orderIds 12, 9, 7 and the item in
    // orders 7 and 9, the answer is 9.
    QSet<int> having;
    db::Query q = conn().query(QStringLiteral("SELECT DISTINCT HEADER_ID FROM OM_So_Lines WHERE UPPER(INV_ITEM_CODE) = ?"),
                               {code.toUpper()});
    while (q.next())
        having.insert(q.value(0).toInt());
    for (const QVariant& id : orderIds)
        if (having.contains(id.toInt()))
            return id;
    return {};
}

db::DataSet TSoReturnDocs::Deliveries(const QVariant& orderId)
{
    db::DataSet rows;
    // Detail rows are grouped per document and order line. The contract quantity is repeated on
    // the detail rows of a line, so MAX takes it once while SUM adds what was delivered: two rows
    // of 30 and 20 against 100 give 100 and 50.
    rows.load(conn(),
              QStringLiteral("SELECT h.ID AS DOC_ID, h.INV_DOC_CODE, h.DOC_CREATED_DATE, h.COMMENT, d.SOURCE_LINE_ID, "
                             "d.ITEM_CODE, d.ITEM_NAME, d.UNIT_OF_ISSUE, MAX(d.SOURCE_LINE_QTY) AS SOURCE_LINE_QTY, "
                             "SUM(d.Trans_QUANTITY) AS QTY_NEEDED "
                             "FROM inv_material_transactions_main h JOIN inv_material_transactions_Detail d ON d.doc_ID = h.ID "
                             "WHERE h.Transaction_type = 'O' AND h.OPERATE_TYPE = 'SO' AND h.SOURCE_HEADER_ID = ? "
                             "GROUP BY h.ID, h.INV_DOC_CODE, h.DOC_CREATED_DATE, h.COMMENT, d.SOURCE_LINE_ID, d.ITEM_CODE, "
                             "d.ITEM_NAME, d.UNIT_OF_ISSUE ORDER BY h.ID, d.SOURCE_LINE_ID"),
              {orderId});
    return rows;
}

// --- Making a return ----------------------------------------------------------------------------

TSoReturnDocs::Made TSoReturnDocs::MakeReturn(const QVariant& orderId)
{
    if (!canEdit_)
        return Made::Refused;
    if (orderId.isNull() || orderId.toInt() <= 0) {
        Say("MSG01");
        return Made::NoOrder;
    }
    db::Connection& c = conn();
    db::Transaction tx(c);
    // The order row locked (PostgreSQL): two operators never make two returns of one order.
    db::DataSet order;
    order.load(c,
               QStringLiteral("SELECT ID, ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, CUSTOMER_ID FROM OM_So_Headers WHERE ID = ?")
                   + c.dialect().forUpdate(),
               {orderId});
    if (order.rowCount() == 0) {
        Say("MSG01");
        return Made::NoOrder;
    }
    const int shipped = c.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Lines WHERE HEADER_ID = ? AND "
                                                "COALESCE(SHIPPED_QUANTITY, 0) - COALESCE(CANCELLED_QUANTITY, 0) > 0"),
                                 {orderId})
                            .toInt();
    if (shipped == 0) {
        Say("MSG02");
        return Made::NothingShipped;
    }
    // This count has to follow the row lock above. Where the lock applies, a second operator waits
    // there until the first commits, then finds the new 'NEW' return here and gets InProgress.
    const int open = c.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_QUIT_Headers WHERE SOURCE_HEADER_ID = ? "
                                             "AND CURRENT_STATE IN ('NEW', '2', '3', '4')"),
                              {orderId})
                         .toInt();
    if (open > 0) {
        Say("MSG03");
        return Made::InProgress;
    }

    // The key is claimed first because the lines refer to it as HEADER_ID. A key of 0 or less
    // counts as a failed claim, and the throw leaves before the commit.
    const int id = dm_.GetNextID(QStringLiteral("OM_So_QUIT_Headers"), QStringLiteral("ID"));
    if (id <= 0)
        throw db::DbError(QStringLiteral("OM_So_QUIT_Headers: no key"));
    const QString code = dm_.NextDocCode(c, SoReturnCodeKind);
    const QString customer = order.value(0, QStringLiteral("CUSTOMER_CODE")).toString();
    QString depts;
    dm_.GetCustomerDeptRights(customer, QStringLiteral("AUDIT"), depts);
    c.exec(QStringLiteral("INSERT INTO OM_So_QUIT_Headers (ID, SOURCE_HEADER_ID, Transaction_type, OPERATE_TYPE, "
                          "OPERATE_DOC_NAME, QUIT_CODE, SOURCE_ORDER_CODE, CUSTOMER_CODE, CUSTOMER_NAME, CUSTOMER_ID, "
                          "COMMENT_TO_INV, COMMENT_TO_DEGREE, COMMENT_TO_WKSP, COMMENT_TO_SCRAP, CURRENT_STATE, "
                          "CREATION_DATE, CREATED_BY, opState, EditDept) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {id, orderId, SoReturnTransType, SoReturnOperateType, Msg("MSG04").left(20), code,
            order.value(0, QStringLiteral("ORDER_CODE")), customer, order.value(0, QStringLiteral("CUSTOMER_NAME")),
            order.value(0, QStringLiteral("CUSTOMER_ID")), Msg("MSG05").left(50), Msg("MSG06").left(50),
            Msg("MSG07").left(50), Msg("MSG08").left(50), SoReturnStateNew, dm_.Today(), userId_, SoReturnUnticked,
            depts.left(255)});

    db::DataSet lines;
    // Returnable is shipped less cancelled less already returned, with NULL taken as 0: 10
    // shipped, 2 cancelled and 3 returned leave 5. The LEFT JOIN keeps a line whose item is not in
    // inv_items; its map number, specification and scrap code are then NULL.
    lines.load(c,
               QStringLiteral("SELECT l.id, l.INV_ITEM_ID, l.INV_ITEM_CODE, l.INV_ITEM_NAME, l.UNIT_CODE, l.UNIT_PRICE, "
                              "l.UNIT_PRICE_NoTax, COALESCE(l.SHIPPED_QUANTITY, 0) - COALESCE(l.CANCELLED_QUANTITY, 0) "
                              "- COALESCE(l.BACK_QUANTITY, 0) AS Returnable, i.MAP_NO, i.SPECIFICATION, i.ItemCode_Scrap "
                              "FROM OM_So_Lines l LEFT JOIN inv_items i ON i.ID = l.INV_ITEM_ID "
                              "WHERE l.HEADER_ID = ? ORDER BY l.id"),
               {orderId});
    for (int row = 0; row < lines.rowCount(); ++row) {
        const double q = lines.value(row, QStringLiteral("Returnable")).toDouble();
        if (q <= 0)
            continue;
        const int lineId = dm_.GetNextID(QStringLiteral("OM_So_QUIT_Lines"), QStringLiteral("ID"));
        if (lineId <= 0)
            throw db::DbError(QStringLiteral("OM_So_QUIT_Lines: no key"));
        const double price = lines.value(row, QStringLiteral("UNIT_PRICE")).toDouble();
        // The returnable quantity goes in twice. As ORDER_SHIPPED_QUANTITY it is the ceiling
        // SubmitTicked checks against, and as BACK_QUANTITY_NEED it is the starting request, so a
        // new return asks for everything: 5 at a price of 12.5 gives a money of 62.5.
        // BACK_QUANTITY_ACT starts at 0.
        c.exec(QStringLiteral("INSERT INTO OM_So_QUIT_Lines (ID, HEADER_ID, SOURCE_LINE_ID, INV_ITEM_ID, INV_ITEM_CODE, "
                              "INV_ITEM_NAME, MAP_NO, SPECIFICATION, ItemCode_Scrap, UNIT_CODE, UNIT_PRICE, UNIT_PRICE_Notax, "
                              "ORDER_SHIPPED_QUANTITY, BACK_QUANTITY_NEED, Money_Of_quit, BACK_QUANTITY_ACT) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
               {lineId, id, lines.value(row, QStringLiteral("id")), lines.value(row, QStringLiteral("INV_ITEM_ID")),
                lines.value(row, QStringLiteral("INV_ITEM_CODE")), lines.value(row, QStringLiteral("INV_ITEM_NAME")),
                SoReturnNonBlank(lines.value(row, QStringLiteral("MAP_NO")).toString()),
                SoReturnNonBlank(lines.value(row, QStringLiteral("SPECIFICATION")).toString()),
                SoReturnNonBlank(lines.value(row, QStringLiteral("ItemCode_Scrap")).toString()),
                lines.value(row, QStringLiteral("UNIT_CODE")), price, lines.value(row, QStringLiteral("UNIT_PRICE_NoTax")),
                q, q, MoneyOf(q, price)});
    }
    tx.commit();
    load(id);
    return Made::Done;
}

// --- The return page ----------------------------------------------------------------------------

void TSoReturnDocs::ApplyNeed(int row)
{
    db::DataSet& l = lines();
    if (row < 0 || row >= l.rowCount())
        return;
    const double money = MoneyOf(l.value(row, QStringLiteral("BACK_QUANTITY_NEED")).toDouble(),
                                 l.value(row, QStringLiteral("UNIT_PRICE")).toDouble());
    if (l.value(row, QStringLiteral("Money_Of_quit")).toDouble() != money)
        l.setValue(row, QStringLiteral("Money_Of_quit"), money);
}

bool TSoReturnDocs::ZeroAll()
{
    if (!canEdit_ || !isEditable())
        return false;
    db::DataSet& l = lines();
    for (int row = 0; row < l.rowCount(); ++row) {
        l.setValue(row, QStringLiteral("BACK_QUANTITY_NEED"), 0.0);
        l.setValue(row, QStringLiteral("Money_Of_quit"), 0.0);
    }
    save();
    return true;
}

void TSoReturnDocs::SetTicked(bool ticked)
{
    const QVariant id = key();
    if (id.isNull() || !canEdit_)
        return;
    // The state condition keeps a return that has meanwhile left 'NEW' from being ticked; no row
    // is then changed, and the load that follows shows what is really stored.
    conn().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET opState = ? WHERE ID = ? AND CURRENT_STATE = 'NEW'"),
                {ticked ? SoReturnTicked : SoReturnUnticked, id});
    load(id);
}

bool TSoReturnDocs::IsTicked() const
{
    auto& self = const_cast<TSoReturnDocs&>(*this);
    return self.header().rowCount() > 0
           && self.header().value(0, QStringLiteral("opState")).toString().trimmed() == SoReturnTicked;
}

QString TSoReturnDocs::ExportTitle()
{
    if (header().rowCount() == 0)
        return {};
    const QDateTime made = db::ToDateTime(header().value(0, QStringLiteral("CREATION_DATE")));
    return Msg("MSG09") + header().value(0, QStringLiteral("SOURCE_ORDER_CODE")).toString().trimmed() + Msg("MSG10")
           + made.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TSoReturnDocs::validate()
{
    // Stops at the first line asking less than 0 and answers with its item code and MSG19; an
    // empty text means no objection. Asking too much is not tested here but in SubmitTicked, so
    // this check lets such a return through.
    db::DataSet& l = lines();
    for (int row = 0; row < l.rowCount(); ++row)
        if (l.value(row, QStringLiteral("BACK_QUANTITY_NEED")).toDouble() < 0)
            return l.value(row, QStringLiteral("INV_ITEM_CODE")).toString().trimmed()
                   + Msg("MSG19");
    return {};
}

void TSoReturnDocs::save()
{
    // The money of every line is brought up to date before the base class writes, so a quantity
    // changed without a call to ApplyNeed can't be stored with its old amount.
    for (int row = 0; row < lines().rowCount(); ++row)
        ApplyNeed(row);
    try {
        ui::TableDocument::save();
    } catch (const db::DbError& e) {
        // Which line could not be written: the item codes of the lines being saved.
        QStringList items;
        for (int row = 0; row < lines().rowCount(); ++row)
            items << lines().value(row, QStringLiteral("INV_ITEM_CODE")).toString().trimmed();
        dm_.Op().showError(e.message());
        dm_.Op().showMessage(dm_.GetMsg(QString::fromLatin1(SoReturnInputRecSection), QStringLiteral("MSG28"))
                             + items.join(QLatin1Char(','))
                             + dm_.GetMsg(QString::fromLatin1(SoReturnInputRecSection), QStringLiteral("MSG29")));
        // Thrown again so that callers stop: ZeroAll, for one, must not return true after a failed
        // write. The details were already shown, hence the general text.
        throw db::DbError(QStringLiteral("保存数据时出错"));
    }
}

void TSoReturnDocs::submit()
{
    // Submits the ticked returns of the list, not just the one shown, and drops the outcome; a
    // caller who needs it uses SubmitTicked and LastMoved.
    SubmitTicked();
}

// --- Submit and cancel --------------------------------------------------------------------------

QList<int> TSoReturnDocs::TickedReturns()
{
    QString sql = QStringLiteral("SELECT ID FROM OM_So_QUIT_Headers WHERE ") + SalesReturn
                  + QStringLiteral(" AND CURRENT_STATE = 'NEW' AND opState = 'Y'");
    QVariantList values;
    if (!seesAll_) {
        sql += QStringLiteral(" AND CREATED_BY = ?");
        values << userId_;
    }
    // Row locks last until the transaction ends, so callers open one before calling. The ascending
    // order matters to CancelTicked, which takes the last id as the latest.
    sql += QStringLiteral(" ORDER BY ID") + conn().dialect().forUpdate();
    QList<int> ids;
    db::Query q = conn().query(sql, values);
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

TSoReturnDocs::Outcome TSoReturnDocs::SubmitTicked()
{
    moved_ = 0;
    if (!canEdit_)
        return Outcome::Refused;
    db::Connection& c = conn();
    {
        db::Transaction tx(c);
        const QList<int> ids = TickedReturns();
        if (!ids.isEmpty()) {
            QVariantList values;
            const QString in = IdsIn(QStringLiteral("HEADER_ID"), ids, values);
            // Checked before anything is deleted or moved, over all ticked returns together: a
            // single line asking 6 where 5 are returnable refuses the lot, while asking exactly 5
            // passes. A NULL on either side counts as 0.
            const int over = c.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_QUIT_Lines WHERE ") + in
                                          + QStringLiteral(" AND COALESCE(BACK_QUANTITY_NEED, 0) > "
                                                           "COALESCE(ORDER_SHIPPED_QUANTITY, 0)"),
                                      values)
                                 .toInt();
            if (over > 0) {
                tx.rollback();
                Say("MSG17");
                return Outcome::Refused;
            }
            // Purging comes before the move, so returns left without lines are gone when the
            // update runs and are not counted. Of ids 4, 7 and 9, with 7 asking 0 on every line,
            // two are moved and moved_ is 2.
            dm_.PurgeEmptySoReturns(ids);
            QVariantList moveValues;
            const QString moveIn = IdsIn(QStringLiteral("ID"), ids, moveValues);
            moved_ = c.exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET CURRENT_STATE = '2', opState = 'N' WHERE ") + moveIn
                                + QStringLiteral(" AND CURRENT_STATE = 'NEW'"),
                            moveValues);
        }
        tx.commit();
    }
    if (moved_ == 0) {
        Say("MSG11");
        return Outcome::NothingTicked;
    }
    // Raised by the number moved, and only after the commit, so a submit that fails in the
    // database leaves the audit counter alone.
    dm_.IncMenuWorkNum(SoReturnRaiseAudit, moved_);
    return Outcome::Done;
}

TSoReturnDocs::Outcome TSoReturnDocs::CancelTicked()
{
    moved_ = 0;
    if (!canEdit_)
        return Outcome::Refused;
    if (documentKeys().isEmpty()) {
        Say("MSG12");
        return Outcome::NoReturn;
    }
    db::Connection& c = conn();
    db::Transaction tx(c);
    const QList<int> ids = TickedReturns();
    if (ids.isEmpty())
        return Outcome::NothingTicked;
    // The latest return cancelled is the only one whose code may still be the last issued.
    const int latest = ids.last();
    // Read now because the header row holding the code is deleted below.
    const QString code = c.scalar(QStringLiteral("SELECT QUIT_CODE FROM OM_So_QUIT_Headers WHERE ID = ?"), {latest})
                             .toString()
                             .trimmed();
    // Lines are deleted before the headers they belong to. Each statement gets its own value list,
    // since IdsIn adds to the list it is given and a shared one would bind the ids twice.
    QVariantList lineValues;
    c.exec(QStringLiteral("DELETE FROM OM_So_QUIT_Lines WHERE ") + IdsIn(QStringLiteral("HEADER_ID"), ids, lineValues),
           lineValues);
    QVariantList values;
    moved_ = c.exec(QStringLiteral("DELETE FROM OM_So_QUIT_Headers WHERE ") + IdsIn(QStringLiteral("ID"), ids, values)
                        + QStringLiteral(" AND CURRENT_STATE = 'NEW'"),
                    values);
    // Done after the delete but before the commit, so it belongs to the same transaction as the
    // deleted rows. Cancelling ids 4 and 9 offers only the code of 9; a return without a code has
    // none to give back.
    if (!code.isEmpty()) {
        QString result;
        dm_.GiveBackDocCode(SoReturnCodeKind, latest, result, QStringLiteral("ID"), QStringLiteral("OM_So_QUIT_Headers"),
                            code);
    }
    tx.commit();
    return Outcome::Done;
}

} // namespace tarn::sales
