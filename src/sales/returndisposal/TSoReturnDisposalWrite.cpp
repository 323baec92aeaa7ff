// The disposition itself: every row it writes, in one transaction on the shared connection
// (a savepoint inside a caller's transaction, which it never commits).
#include "sales/returndisposal/TSoReturnDisposal.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateTime>
#include <algorithm>
#include <utility>

namespace tarn::sales {

namespace {

// Stops the disposition: the transaction rolls back and the operator reads `message`.
struct DisposalStop {
    QString message;
};

// A return line as the disposition reads it inside its transaction, with the item's drawing
// number and what its order line may still take back.
struct DisposalLine {
    int id = 0;
    // 0 when the return line names no order line; the documents then store null instead.
    int orderLineId = 0;
    QVariant itemId;
    QString itemCode;
    QVariant itemName;
    QVariant unit;
    QVariant price;
    QVariant priceNoTax;
    // What the return line records as shipped and, below, as asked back; both go to the receipt
    // line as they stand, without a change of sign.
    QVariant shipped;
    QVariant asked;
    ReturnLineSplit split;
    // A blank degraded or scrap note is replaced by a default text in Dispose; a blank rework note
    // is written as it is.
    QString degreeNote;
    QString reworkNote;
    QString scrapNote;
    QString scrapCode;
    QVariant mapNo;     // the item's, null when blank
    double returnable = 0; // shipped - cancelled - already returned on the order line
    // Tells a missing order line from one with nothing left to return, as returnable is 0 for
    // both.
    bool hasOrderLine = false;
};

// Read once and copied into each stock document of the return. orderId is 0 when the return has no
// source order.
struct DisposalHeader {
    QString returnCode;
    int orderId = 0;
    QVariant customerCode;
    QVariant customerName;
    QVariant customerId;
};

using DisposalValues = QList<std::pair<const char*, QVariant>>;

// Turns an empty or all-space value into a null, so that the column is stored as null; other
// values pass through untrimmed.
QVariant NonBlank(const QVariant& v)
{
    return v.toString().trimmed().isEmpty() ? QVariant() : v;
}

// Reads, checks and inserts the rows of one disposition on the connection of the caller's
// transaction. It neither commits nor rolls back: it reports a failure by throwing DisposalStop,
// which has to leave the transaction's scope for the rows to go. It keeps references, so it must
// not outlive what it was given.
class DisposalWriter {
public:
    DisposalWriter(TdmUpdata& dm, TSoReturnDisposal& data, db::Connection& conn)
        : dm_(dm), data_(data), conn_(conn), today_(dm.Today()), user_(dm.GlobalParams().GetUserID())
    {
    }

    // Reads the header again inside the transaction, because CheckDisposal saw only the values
    // shown, which may differ from those stored by now.
    DisposalHeader ReadHeader(int returnId)
    {
        db::Query q = conn_.query(QStringLiteral("SELECT QUIT_CODE, SOURCE_HEADER_ID, CUSTOMER_CODE, CUSTOMER_NAME, CUSTOMER_ID, "
                                                 "COMMENT_TO_DEGREE, COMMENT_TO_WKSP, COMMENT_TO_SCRAP "
                                                 "FROM OM_So_QUIT_Headers WHERE ID = ?"),
                                  {returnId});
        if (!q.next())
            throw DisposalStop{data_.Msg("MSG17")};
        // Columns 5 to 7 are the three instructions; the loop depends on their place in the SELECT
        // above.
        for (int column = 5; column <= 7; ++column) {
            if (q.value(column).toString().trimmed().isEmpty())
                throw DisposalStop{data_.Msg("MSG02")};
        }
        return {q.value(0).toString().trimmed(), q.value(1).toInt(), q.value(2), q.value(3), q.value(4)};
    }

    QList<DisposalLine> ReadLines(int returnId)
    {
        // The values are taken by position below, so a column added in the middle shifts the
        // numbers after it. Both joins are LEFT, which keeps a return line in the list when its
        // item or order line is missing, so that it is not silently passed over.
        db::Query q = conn_.query(
            QStringLiteral("SELECT r.ID, r.SOURCE_LINE_ID, r.INV_ITEM_ID, r.INV_ITEM_CODE, r.INV_ITEM_NAME, r.UNIT_CODE, "
                           "r.UNIT_PRICE, r.UNIT_PRICE_Notax, r.ORDER_SHIPPED_QUANTITY, r.BACK_QUANTITY_NEED, "
                           "r.BACK_QUANTITY_ACT, r.QTY_INV_DIRECT, r.QTY_INV_DEGREE, r.QTY_TO_WKSP, r.QTY_SCRAP, "
                           "r.DEGREE_comment, r.WKSP_comment, r.SCRAP_comment, r.ItemCode_Scrap, i.MAP_NO, o.id, "
                           "COALESCE(o.SHIPPED_QUANTITY, 0) - COALESCE(o.CANCELLED_QUANTITY, 0) - COALESCE(o.BACK_QUANTITY, 0) "
                           "FROM OM_So_QUIT_Lines r LEFT JOIN inv_items i ON i.ID = r.INV_ITEM_ID "
                           "LEFT JOIN OM_So_Lines o ON o.id = r.SOURCE_LINE_ID WHERE r.HEADER_ID = ? ORDER BY r.ID"),
            {returnId});
        QList<DisposalLine> out;
        while (q.next()) {
            DisposalLine l;
            l.id = q.value(0).toInt();
            l.orderLineId = q.value(1).toInt();
            l.itemId = q.value(2);
            l.itemCode = q.value(3).toString().trimmed();
            l.itemName = q.value(4);
            l.unit = q.value(5);
            l.price = q.value(6);
            l.priceNoTax = q.value(7);
            l.shipped = q.value(8);
            l.asked = q.value(9);
            // Filled in the order in which ReturnLineSplit declares its fields: received, restock,
            // degraded, rework, scrap.
            l.split = {q.value(10).toDouble(), q.value(11).toDouble(), q.value(12).toDouble(), q.value(13).toDouble(),
                       q.value(14).toDouble()};
            l.degreeNote = q.value(15).toString().trimmed();
            l.reworkNote = q.value(16).toString().trimmed();
            l.scrapNote = q.value(17).toString().trimmed();
            l.scrapCode = q.value(18).toString().trimmed();
            l.mapNo = NonBlank(q.value(19));
            // o.id is null only when the join found no order line.
            l.hasOrderLine = !q.value(20).isNull();
            l.returnable = q.value(21).toDouble();
            out << l;
        }
        return out;
    }

    // The entries as they are stored now: each split adds up and no line returns more than its
    // order line shipped and has not yet taken back.
    void CheckLines(const QList<DisposalLine>& lines)
    {
        // Stops at the first faulty line. At this point nothing but the return's state has been
        // written, and the rollback takes that back.
        for (const DisposalLine& l : lines) {
            switch (CheckSplit(l.split)) {
            case SplitFault::Negative: throw DisposalStop{l.itemCode + data_.Msg("MSG18")};
            case SplitFault::Mismatch: throw DisposalStop{l.itemCode + data_.Msg("MSG03")};
            case SplitFault::None: break;
            }
            // With 5 returnable, 5.00005 passes and 5.1 is refused. A line without an order line
            // passes here, but AddBackToOrderLine finds no row for it and the disposition stops
            // there. Each line is compared on its own; several lines on one order line are added
            // up only by those later updates.
            if (l.hasOrderLine && l.split.received > l.returnable + 0.0001)
                throw DisposalStop{l.itemCode + data_.Msg("MSG19")};
        }
    }

    // A stock document of the return; its key.
    int AddDocument(const DisposalHeader& h, const char* optype, int codeKind, const char* state, const QString& name,
                    const char* failure)
    {
        // The key and the document code are claimed together before the insert; a failure of
        // either stops the disposition with the same message.
        const auto [id, code] =
            Claim(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"), codeKind, failure);
        // Three of the sixteen columns are literals, so thirteen values are bound, in column
        // order. The vendor columns receive the customer, and SOURCE_HEADER_ID is null when there
        // is no order.
        Run(failure, QStringLiteral("INSERT INTO inv_material_transactions_main (ID, INV_DOC_CODE, DOC_CREATED_DATE, "
                                    "CREATION_DATE, CREATED_BY, Transaction_type, OPERATE_TYPE, OPERATE_DOC_CODE, "
                                    "OPERATE_DOC_NAME, SOURCE_HEADER_ID, VENDOR_CODE, vendor_name, Vendor_id, CUR_STATE, "
                                    "optype, opState) VALUES (?, ?, ?, ?, ?, 'I', 'SO', ?, ?, ?, ?, ?, ?, ?, ?, 'N')"),
            {id, code, today_, today_, user_, h.returnCode, name, h.orderId > 0 ? QVariant(h.orderId) : QVariant(),
             h.customerCode, h.customerName, h.customerId, QString::fromLatin1(state), QString::fromLatin1(optype)});
        return id;
    }

    // A line of a stock document: the item, unit, price and order line of the return line,
    // with the quantities and columns given.
    void AddDocumentLine(int docId, const DisposalLine& l, DisposalValues values, const char* failure)
    {
        const int id = dm_.GetNextID(conn_, QStringLiteral("inv_material_transactions_Detail"), QStringLiteral("id"));
        if (id <= 0)
            throw DisposalStop{data_.Msg(failure)};
        // The columns common to the document lines. Values given by the caller are merged in
        // afterwards and win over these.
        DisposalValues all{{"id", id},
                           {"doc_ID", docId},
                           {"ITEM_ID", l.itemId},
                           {"ITEM_NAME", l.itemName},
                           {"ITEM_CODE", l.itemCode},
                           {"MAP_NO", l.mapNo},
                           {"UNIT_OF_ISSUE", l.unit},
                           {"Price_of_Unit", l.price},
                           {"SOURCE_LINE_ID", l.orderLineId > 0 ? QVariant(l.orderLineId) : QVariant()},
                           {"CREATION_DATE", today_},
                           {"CREATED_BY", user_}};
        // A value given replaces the return line's (the scrap item's columns).
        for (const std::pair<const char*, QVariant>& given : values) {
            // Compares the text of the names, case included, so a replacing column must be spelled
            // exactly as in the list above.
            auto same = [&given](const std::pair<const char*, QVariant>& v) { return qstrcmp(v.first, given.first) == 0; };
            // The old entry is removed before the new one is added, since an INSERT may not name a
            // column twice. For a scrap line with item "A1" and scrap code "F9", the ITEM_CODE
            // "A1" goes and "F9" is appended.
            all.erase(std::remove_if(all.begin(), all.end(), same), all.end());
            all.append(given);
        }
        Insert(QStringLiteral("inv_material_transactions_Detail"), all, failure);
    }

    // A stock-in line of `quantity`, waiting for the warehouse (Has_Change_Other 'N'): no lot
    // until the warehouse puts the goods on a location.
    DisposalValues StockInValues(double quantity)
    {
        // The full quantity stands in all three quantity columns: for a restock of 4, each is 4
        // and Qty_LotCanUse is 0.
        return {{"SOURCE_LINE_QTY", quantity}, {"QTY_NEEDED", quantity},     {"Trans_QUANTITY", quantity},
                {"Qty_LotCanUse", 0.0},        {"Has_Change_Other", QStringLiteral("N")}};
    }

    // Writes the return as a negative movement: 5 received gives -5 as the transaction quantity
    // and in the three affirmed quantities. The prices stay positive, so quantity times price is
    // negative as well.
    void AddReceiptLine(int docId, const DisposalLine& l)
    {
        const double quantity = -l.split.received;
        AddDocumentLine(docId, l,
                        {{"SOURCE_LINE_QTY", l.shipped},
                         {"QTY_NEEDED", l.asked},
                         {"Trans_QUANTITY", quantity},
                         {"QTY_INV_AFFIRM", quantity},
                         {"QTY_DEPT_AFFIRM", quantity},
                         {"QTY_FIN_AFFIRM", quantity},
                         {"Price_Of_Unit_INV", l.price},
                         {"Price_Of_Unit_DEPT", l.price},
                         {"Price_Of_Unit_FIN", l.price},
                         {"Price_Of_Unit_INV_Notax", l.priceNoTax},
                         {"Price_Of_Unit_DEPT_Notax", l.priceNoTax},
                         {"Price_Of_Unit_FIN_Notax", l.priceNoTax},
                         {"opState", QStringLiteral("N")}},
                        "MSG06");
    }

    // Used for the degraded and the scrap lines. The note goes into both comment columns, and the
    // columns in `item`, if given, take the place of the return line's own in AddDocumentLine.
    void AddNotedLine(int docId, const DisposalLine& l, double quantity, const QString& note, DisposalValues item = {})
    {
        DisposalValues values = StockInValues(quantity);
        values << std::pair<const char*, QVariant>{"COMMENT", note} << std::pair<const char*, QVariant>{"CommentToUser", note};
        values << item;
        AddDocumentLine(docId, l, values, "MSG13");
    }

    // The scrap item of a code: its columns for the scrap line; stops when the list lacks it.
    DisposalValues ScrapItem(const QString& code)
    {
        // Looked up by code inside the transaction. An unknown code undoes the whole disposition,
        // not just this line, and the message names the code.
        db::Query q = conn_.query(QStringLiteral("SELECT ID, NAME, CODE, MAP_NO FROM inv_items WHERE CODE = ?"), {code});
        if (!q.next())
            throw DisposalStop{data_.Msg("MSG14") + code + data_.Msg("MSG15")};
        return {{"ITEM_ID", q.value(0)}, {"ITEM_NAME", q.value(1)}, {"ITEM_CODE", q.value(2)}, {"MAP_NO", NonBlank(q.value(3))}};
    }

    // Makes a new order for the rework quantity of one line: 2 to rework sets both POR and
    // PLAN_POR to 2. SOURCE_LINE_id is the key of the return line here, whereas the stock
    // documents store that of the order line.
    void AddReworkOrder(const DisposalLine& l)
    {
        const auto [id, code] = Claim(QStringLiteral("WIP_Main"), QStringLiteral("id"), 6011, "MSG13");
        Insert(QStringLiteral("WIP_Main"),
               {{"id", id},
                {"MRP_ID", dm_.GlobalParams().GetMrpMainID()},
                {"SOURCE_TYPE", QStringLiteral("OMR")},
                {"SOURCE_LINE_id", l.id},
                {"INV_ITEM_ID", l.itemId},
                {"INV_ITEM_NAME", l.itemName},
                {"INV_ITEN_CODE", l.itemCode},
                {"MAP_NO", l.mapNo},
                {"POR", l.split.rework},
                {"PLAN_POR", l.split.rework},
                {"Periods_Date", today_},
                {"Periods_Time", today_},
                {"PLAN_DATE", today_},
                {"POR_RECEIVE_DATE", today_},
                {"POR_RECEIVE_Time", today_},
                {"WIP_CODE", code},
                {"EngComment", l.reworkNote},
                {"CUR_State", QStringLiteral("NEW")},
                {"CREATION_DATE", today_},
                {"CREATED_BY", user_}},
               "MSG13");
    }

private:
    // A new key of the table and the next code of the kind, inside the transaction.
    std::pair<int, QString> Claim(const QString& table, const QString& keyField, int codeKind, const char* failure)
    {
        // Both calls are given this connection, so the numbers are claimed on the one that writes
        // the rows.
        const int id = dm_.GetNextID(conn_, table, keyField);
        const QString code = dm_.NextDocCode(conn_, codeKind);
        // A key of 0 or less, or the code "error", means that no number was obtained; nothing may
        // be inserted with it.
        if (id <= 0 || code == QLatin1String("error"))
            throw DisposalStop{data_.Msg(failure)};
        return {id, code};
    }
    // Builds the statement from the list of pairs. Table and column names go into the text as they
    // are, so they must come from the code and not from input; the values are bound.
    void Insert(const QString& table, const DisposalValues& values, const char* failure)
    {
        QStringList columns;
        QVariantList bound;
        // One pass fills both lists, which keeps the nth column and the nth value together. Three
        // pairs give "?, ?, ?".
        for (const auto& [column, value] : values) {
            columns << QString::fromLatin1(column);
            bound << value;
        }
        Run(failure, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, columns.join(QStringLiteral(", ")),
                              QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            bound);
    }
    // Executes a statement and turns a database error into a DisposalStop, so that the operator
    // reads which step failed, followed by the database's own words on the next line.
    void Run(const char* failure, const QString& sql, const QVariantList& values)
    {
        try {
            conn_.exec(sql, values);
        } catch (const db::DbError& e) {
            throw DisposalStop{data_.Msg(failure) + QLatin1Char('\n') + e.message()};
        }
    }

    TdmUpdata& dm_;
    TSoReturnDisposal& data_;
    db::Connection& conn_;
    // Taken once at construction, so that the documents, lines and rework orders of one
    // disposition carry the same time.
    const QDateTime today_;
    const int user_;
};

} // namespace

// Checks the values shown, then does the rest in one transaction: lock test, state move, fresh
// read and check, documents, rework orders, order lines. A throw before the commit undoes it all
// and is turned into a message. The work after the commit is separate and cannot undo the
// disposition.
DisposalOutcome TSoReturnDisposal::Dispose()
{
    DisposalOutcome out;
    // Answers the usual entry mistakes before a transaction is opened; CheckLines repeats the
    // split check on the stored values.
    out.message = CheckDisposal();
    if (!out.message.isEmpty())
        return out;
    const int returnId = key().toInt();
    // Declared outside the try because the order's id is needed again after the commit.
    DisposalHeader head;
    try {
        // Lives inside the try block, so leaving it by an exception ends the transaction before
        // the handlers below run.
        db::Transaction tx(conn());
        // The APS run may have taken its lock since the window opened.
        if (dm_.GetSysState(ReturnApsLockRow) == 1)
            throw DisposalStop{Msg("MSG16")};
        // Only one operator disposes of a return: the first to move it out of '4'.
        if (conn().exec(QStringLiteral("UPDATE OM_So_QUIT_Headers SET CURRENT_STATE = '6' WHERE ID = ? AND CURRENT_STATE = '4'"),
                        {returnId}) != 1)
            throw DisposalStop{Msg("MSG17")};
        // Created only after the state move succeeded, so an operator who comes second stops
        // before any document number is claimed.
        DisposalWriter w(dm_, *this, conn());
        head = w.ReadHeader(returnId);
        const QList<DisposalLine> lines = w.ReadLines(returnId);
        w.CheckLines(lines);
        // The totals decide which documents are made. CheckLines has ruled out negative parts, so
        // a total above 0 means that at least one line has such a quantity, and parts cannot
        // cancel each other out.
        double restock = 0, degraded = 0, rework = 0, scrap = 0;
        for (const DisposalLine& l : lines) {
            restock += l.split.restock;
            degraded += l.split.degraded;
            rework += l.split.rework;
            scrap += l.split.scrap;
        }

        // Written for each disposition, whatever the split, and in state '4', while the stock-in
        // documents below start in '3'.
        out.receiptId = w.AddDocument(head, "SORPASSINV", 5013, "4", Msg("MSG05"), "MSG06");
        for (const DisposalLine& l : lines) {
            // A line with nothing received gets no receipt line, though the order line update
            // further down still runs for it.
            if (l.split.received != 0)
                w.AddReceiptLine(out.receiptId.toInt(), l);
        }
        // Without a restocked quantity no document is made and `restocked` stays false, so its
        // counter is left alone as well. The degraded and scrap blocks work the same way.
        if (restock > 0) {
            const int doc = w.AddDocument(head, "SORINV", 5011, "3", Msg("MSG07"), "MSG08");
            for (const DisposalLine& l : lines) {
                if (l.split.restock != 0)
                    w.AddDocumentLine(doc, l, w.StockInValues(l.split.restock), "MSG09");
            }
            out.restocked = true;
        }
        if (degraded > 0) {
            const int doc = w.AddDocument(head, "SORDEGREE", 5012, "3", Msg("MSG10"), "MSG11");
            for (const DisposalLine& l : lines) {
                // The operator's own note is used when there is one, otherwise the MSG12 text.
                if (l.split.degraded != 0)
                    w.AddNotedLine(doc, l, l.split.degraded, l.degreeNote.isEmpty() ? Msg("MSG12") : l.degreeNote);
            }
            out.degraded = true;
        }
        if (scrap > 0) {
            const int doc = w.AddDocument(head, "SORSCRAP", 5014, "3", QStringLiteral("销售退货废品入库单"), "MSG11");
            for (const DisposalLine& l : lines) {
                // Without a scrap item code the line is not written: the document stays for
                // the warehouse without it.
                if (l.split.scrap == 0 || l.scrapCode.isEmpty())
                    continue;
                // The scrap goes into stock under the item that the scrap code names, while unit,
                // price and order line stay those of the returned goods.
                w.AddNotedLine(doc, l, l.split.scrap,
                               l.scrapNote.isEmpty() ? QStringLiteral("报废品，销售退货") : l.scrapNote,
                               w.ScrapItem(l.scrapCode));
            }
            out.scrapped = true;
        }
        if (rework > 0) {
            for (const DisposalLine& l : lines) {
                // Each line gets an order of its own: rework quantities of 2, 0 and 3 make two
                // orders.
                if (l.split.rework != 0) {
                    w.AddReworkOrder(l);
                    ++out.reworkOrders;
                }
            }
        }
        // Each update sees those before it, which catches several return lines on one order line.
        // With 5 open, two lines of 3 both pass CheckLines; the first leaves 2 open, the second is
        // refused, and the whole disposition is rolled back.
        for (const DisposalLine& l : lines) {
            bool added = false;
            // A database error leaves `added` false, so it ends in the same stop as a refused
            // quantity.
            try {
                added = AddBackToOrderLine(l.orderLineId, l.split.received);
            } catch (const db::DbError&) {
            }
            if (!added)
                throw DisposalStop{Msg("MSG13")};
        }
        tx.commit();
    } catch (const DisposalStop& stop) {
        // Emptied because the receipt's key, the flags and the rework count may already be set for
        // rows that the rollback has removed.
        out = DisposalOutcome{};
        out.message = stop.message;
        return out;
    } catch (const db::DbError& e) {
        // Reached by errors raised outside Run, such as those of the state update, the reads or
        // the commit.
        out = DisposalOutcome{};
        out.message = Msg("MSG13") + QLatin1Char('\n') + e.message();
        return out;
    }
    // Set only once the commit has returned, so `done` stands for stored rows.
    out.done = true;

    // After the commit: what fails here leaves the disposition in place.
    try {
        // With this parameter returned goods are delivered again, and AddBackToOrderLine has set
        // TellSendQty for that; state '4' puts the order back among those to release. A return
        // without a source order skips this.
        if (dm_.GlobalParams().GetSys201055() && head.orderId > 0)
            dm_.UpdateFieldWhere(QStringLiteral("OM_So_Headers"), QStringLiteral("ID"), QStringLiteral("4"), true,
                                 QStringLiteral("CURRENT_STATE"), head.orderId);
        // Raised without a condition, as the receipt is written for each disposition; the counters
        // below depend on what was made.
        dm_.IncMenuWorkNum(QStringLiteral("OMRINVINDA"));
        if (out.restocked)
            dm_.IncMenuWorkNum(QStringLiteral("SOITEMQT"));
        if (out.degraded)
            dm_.IncMenuWorkNum(QStringLiteral("SOITEMQTD"));
        // Raised by the number of orders, not by one: two rework orders add 2.
        if (out.reworkOrders > 0)
            dm_.IncMenuWorkNum(QStringLiteral("WIPSORADD"), out.reworkOrders);
        if (out.scrapped)
            dm_.IncMenuWorkNum(QStringLiteral("SORSCRAPIN"));
    } catch (const db::DbError&) {
        // The counters are recounted when their windows close.
    }
    return out;
}

} // namespace tarn::sales
