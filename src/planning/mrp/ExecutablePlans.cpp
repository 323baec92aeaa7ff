/*
 * Turns the releases of the latest MRP run into requisition and work-order rows inside one
 * transaction. Run claims the run, clears earlier plans, loads the releases into memory and routes
 * those with a positive quantity by source type to a RowWriter; work orders are gathered first, so
 * that their keys can be reserved as one block. The writers buffer rows, so they must be flushed
 * before their counts are read and before the commit. Cancels and failures leave the transaction's
 * scope as exceptions, which the handlers at the end of Run turn into a result for
 * FinishExecutablePlans to judge.
 */
#include "planning/mrp/ExecutablePlans.h"
#include "shared/StockLotCandidates.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QSqlRecord>
#include <cmath>
#include <map>
#include <vector>

namespace tarn::mrp {

namespace {

const QString PlanSection = QStringLiteral("frmMrp_Plan");
// The widest table written here has 28 columns, so a full batch of work orders binds 50 x 28 =
// 1400 values, and one more column there adds 50.
constexpr int ReqBatch = 50; // rows per INSERT, well inside both databases' limits on bound values

// Carries no text, because the handler in Run supplies the message; throwing it is how the nested
// loops leave the transaction's scope without a commit.
struct PlansCancelled {};
// A failure the operator reads as it stands (the rollback has happened).
struct PlansFailed {
    QString message;
};

// An empty text is bound as NULL, while a text of blanks goes through as it is; ReqBlankless is
// the stricter form.
QVariant ReqText(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
// A copied text that is only blanks is stored as none.
QVariant ReqBlankless(const QString& s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s); }
QVariant ReqTime(const QDateTime& t) { return t.isValid() ? QVariant(t) : QVariant(); }

// A bucket row with a release, joined to its item and the order line's comment.
struct Release {
    int id = 0, itemId = 0, soLine = 0;
    QDateTime periodsDate, periodsTime, receiveDate, receiveTime;
    double por = 0;
    QString wipCode, soLineIds, description, editDept, urgent;
    double refValue[6] = {};
    bool itemFound = false;
    QString code, name, itemSpec, mapNo, sourceType;
    int safetyDays = 0;
    QString comment;
};

// Rows of one table written in batches; a batch the database refuses is written again row by
// row to name the item of the row it refused.
class RowWriter {
public:
    RowWriter(db::Connection& conn, QString table, QStringList columns, TdmUpdata& dm)
        : conn_(conn), table_(std::move(table)), columns_(std::move(columns)), dm_(dm)
    {
    }
    // Values must come in the order of columns_, since sql() pairs the two by position alone. The
    // item code is kept at the same index as its row, so that flush can name a refused one. The
    // fiftieth row triggers a flush, so this call can throw PlansFailed for a row added earlier.
    void add(QVariantList values, const QString& itemCode)
    {
        rows_.push_back(std::move(values));
        codes_ << itemCode;
        if (int(rows_.size()) == ReqBatch)
            flush();
    }
    void flush()
    {
        // An empty buffer has to stop here: sql(0) would give an INSERT with nothing after VALUES.
        // Run flushes all five writers at the end, whether or not they received rows.
        if (rows_.empty())
            return;
        QVariantList all;
        for (const QVariantList& r : rows_)
            all += r;
        QString error;
        // A refusal comes back as false with its text, and the transaction stays usable for the
        // single-row retries. These serve to find the item to name; if each row passes alone, the
        // batch's own error is thrown, so a refused batch ends the generation either way.
        if (!db::TryStatement(conn_, [&] { conn_.exec(sql(int(rows_.size())), all); }, &error)) {
            for (size_t i = 0; i < rows_.size(); ++i) {
                QString rowError;
                if (!db::TryStatement(conn_, [&] { conn_.exec(sql(1), rows_[i]); }, &rowError))
                    throw PlansFailed{rowError + QLatin1Char('\n') +
                                 dm_.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG28")) + codes_[int(i)] +
                                 dm_.GetMsg(QStringLiteral("frmInv_InputRec"), QStringLiteral("MSG29"))};
            }
            throw PlansFailed{error};
        }
        // Raised after the database has taken the batch, so written() leaves out rows still
        // waiting in the buffer.
        written_ += int(rows_.size());
        rows_.clear();
        codes_.clear();
    }
    int written() const { return written_; }

private:
    QString sql(int rows) const
    {
        const QString one = QStringLiteral("(") + db::Placeholders(columns_.size()) + QStringLiteral(")");
        QStringList values;
        for (int i = 0; i < rows; ++i)
            values << one;
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(table_, columns_.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }
    db::Connection& conn_;
    QString table_;
    QStringList columns_;
    TdmUpdata& dm_;
    std::vector<QVariantList> rows_;
    QStringList codes_;
    int written_ = 0;
};

// Shared by the purchase and subcontract tables. The order is a contract with two places in Run,
// the requisition lambda and the loop over outsourced requirements; a column added here needs a
// value at the same position in both.
const QStringList& RequisitionColumns()
{
    static const QStringList c = {"ID", "MAIN_ID", "INV_ITEM_ID", "INV_ITEM_NAME", "INV_ITEN_CODE", "MAP_NO",
                                  "SPECIFICATION", "POR", "PLAN_POR", "Periods_Date", "Periods_Time", "PLAN_DATE",
                                  "POR_RECEIVE_DATE", "POR_RECEIVE_Time", "MRP_PLAN_CODE", "SOURCE_LINE_id",
                                  "SOLine_IDStr", "DESCRIPTION", "EngComment", "urgentNeed", "UPDATE_TO_NEXT"};
    return c;
}

// The first 19 of the 21 requisition columns. urgentNeed and UPDATE_TO_NEXT are absent, which is
// why Run calls requisition with urgent = false for this table.
const QStringList& CsmColumns()
{
    static const QStringList c = {"ID", "MAIN_ID", "INV_ITEM_ID", "INV_ITEM_NAME", "INV_ITEN_CODE", "MAP_NO",
                                  "SPECIFICATION", "POR", "PLAN_POR", "Periods_Date", "Periods_Time", "PLAN_DATE",
                                  "POR_RECEIVE_DATE", "POR_RECEIVE_Time", "MRP_PLAN_CODE", "SOURCE_LINE_id",
                                  "SOLine_IDStr", "DESCRIPTION", "EngComment"};
    return c;
}

const QStringList& WipNewColumns()
{
    static const QStringList c = {"ID", "INV_ITEM_ID", "INV_ITEM_NAME", "INV_ITEN_CODE", "MAP_NO", "SPECIFICATION",
                                  "POR", "PLAN_POR", "Periods_Date", "Periods_Time", "PLAN_DATE", "POR_RECEIVE_DATE",
                                  "POR_RECEIVE_Time", "MRP_PLAN_CODE", "EditDept", "SOURCE_LINE_id", "SOLine_IDStr",
                                  "DESCRIPTION", "refValue11", "refValue12", "refValue21", "refValue22", "refValue31",
                                  "refValue32", "urgentNeed", "EngComment", "UPDATE_TO_NEXT"};
    return c;
}

// SPECIFICATION stands before MAP_NO here, the reverse of the other three lists, so a row of
// values cannot be carried over from them by position.
const QStringList& WorkOrderColumns()
{
    static const QStringList c = {"id", "WIP_CODE", "MRP_ID", "INV_ITEM_ID", "INV_ITEM_NAME", "INV_ITEN_CODE",
                                  "SPECIFICATION", "MAP_NO", "Periods_Time", "POR", "PLAN_POR", "MrpAffirmQty",
                                  "PLAN_DATE", "DATE_PLAN_START", "positive_Start", "POR_RECEIVE_DATE",
                                  "POR_RECEIVE_Time", "DATE_PLAN_END", "positive_End", "SOURCE_TYPE", "SOURCE_LINE_id",
                                  "SOLine_IDStr", "DESCRIPTION", "EngComment", "CUR_State", "urgentNeed",
                                  "CREATION_DATE", "CREATED_BY"};
    return c;
}

// Reads the whole run before anything is routed. The sort by item and then date matters to Run:
// releases of one item use up its order-line needs in turn, so the earliest release gets the first
// needs. The left join keeps a release whose item is not in inv_items; its item columns are then
// NULL and its safety days 0.
std::vector<Release> LoadReleases(db::Connection& conn, int mainId)
{
    std::vector<Release> rows;
    db::Query q = conn.query(
        QStringLiteral(
            "SELECT c.ID, c.INV_ITEM_ID, c.Periods_Date, c.Periods_Time, c.POR, c.POR_RECEIVE_DATE, c.POR_RECEIVE_Time, "
            "c.WIP_CODE, c.SOURCE_LINE_id, c.SOLine_IDStr, c.DESCRIPTION, c.EditDept, c.refValue11, c.refValue12, "
            "c.refValue21, c.refValue22, c.refValue31, c.refValue32, c.urgentNeed, i.ID AS item_found, i.CODE, i.NAME, "
            "i.SPECIFICATION, i.MAP_NO, i.ITEM_SOURCE_TYPE, i.SAFETY_TIME, "
            "(SELECT k.comment FROM OM_so_items_comment k WHERE k.so_lineID = c.SOURCE_LINE_id "
            " AND k.inv_item_id = c.INV_ITEM_ID ORDER BY k.ID LIMIT 1) AS eng_comment "
            "FROM MRP_ITEMS_Calculate c LEFT JOIN inv_items i ON i.ID = c.INV_ITEM_ID "
            "WHERE c.MAIN_ID = ? ORDER BY c.INV_ITEM_ID, c.Periods_Date, c.ID"),
        {mainId});
    // Columns found by name once: a record per value costs a round of work on every row.
    const QSqlRecord rec = q.record();
    // indexOf finds the first field of a given name, so i.ID is selected as item_found; under its
    // own name it would be hidden behind c.ID.
    auto at = [&rec](const char* name) { return rec.indexOf(QLatin1String(name)); };
    const int cId = at("ID"), cItem = at("INV_ITEM_ID"), cDay = at("Periods_Date"), cTime = at("Periods_Time"),
              cPor = at("POR"), cRecDay = at("POR_RECEIVE_DATE"), cRecTime = at("POR_RECEIVE_Time"), cCode = at("WIP_CODE"),
              cLine = at("SOURCE_LINE_id"), cLines = at("SOLine_IDStr"), cDesc = at("DESCRIPTION"), cDept = at("EditDept"),
              cUrgent = at("urgentNeed"), cFound = at("item_found"), cItemCode = at("CODE"), cName = at("NAME"),
              cItemSpec = at("SPECIFICATION"), cMap = at("MAP_NO"), cType = at("ITEM_SOURCE_TYPE"), cSafety = at("SAFETY_TIME"),
              cComment = at("eng_comment");
    const int cRef[6] = {at("refValue11"), at("refValue12"), at("refValue21"), at("refValue22"), at("refValue31"),
                         at("refValue32")};
    auto text = [&q](int i) { return db::TrimmedText(q.value(i)); };
    auto time = [&q](int i) { return db::ToDateTime(q.value(i)); };
    while (q.next()) {
        Release r;
        r.id = q.value(cId).toInt();
        r.itemId = q.value(cItem).toInt();
        r.periodsDate = time(cDay);
        r.periodsTime = time(cTime);
        r.por = q.value(cPor).toDouble();
        r.receiveDate = time(cRecDay);
        r.receiveTime = time(cRecTime);
        r.wipCode = text(cCode);
        r.soLine = q.value(cLine).toInt();
        r.soLineIds = text(cLines);
        r.description = text(cDesc);
        r.editDept = text(cDept);
        for (int k = 0; k < 6; ++k)
            r.refValue[k] = q.value(cRef[k]).toDouble();
        r.urgent = text(cUrgent);
        r.itemFound = !q.value(cFound).isNull();
        r.code = text(cItemCode);
        r.name = text(cName);
        r.itemSpec = text(cItemSpec);
        r.mapNo = text(cMap);
        // Run compares the type with upper-case literals, so without this step a stored "wip "
        // would match none of them.
        r.sourceType = text(cType).trimmed().toUpper();
        r.safetyDays = q.value(cSafety).toInt();
        // No comment for a release without an order line.
        if (r.soLine != 0 && r.itemId != 0)
            r.comment = text(cComment);
        rows.push_back(std::move(r));
    }
    return rows;
}

// Moves a date ahead by the item's safety days: with 3 days, 10 March becomes 7 March. An invalid
// time passes through unchanged and ends up as NULL by way of ReqTime.
QDateTime Earlier(const QDateTime& t, int days) { return t.isValid() ? t.addDays(-days) : t; }

} // namespace

// The time of day of the session plays no part: 10 March 00:05 and 10 March 23:50 both give 11
// March.
QDateTime ManufacturingStart(const QDateTime& sessionNow)
{
    return QDateTime(sessionNow.date().addDays(1), QTime(8, 0, 0, 1));
}

ExecutablePlans::ExecutablePlans(TdmUpdata& dm, db::Connection& conn, ExecPlanCallbacks callbacks)
    : dm_(dm), conn_(conn), callbacks_(std::move(callbacks))
{
}

bool ExecutablePlans::Check(QString* refusal)
{
    auto refuse = [&](const QString& section, const char* key) {
        if (refusal)
            *refusal = dm_.GetMsg(section, QLatin1String(key));
        return false;
    };
    // Having no run at all and having a flag other than 'N' give the same refusal. The answer can
    // be outdated by the time plans are written, which is why Run tests the flag again within its
    // UPDATE.
    db::Query main = conn_.query(QStringLiteral("SELECT ID, Has_Change_Other FROM MRP_MAIN ORDER BY ID DESC LIMIT 1"));
    if (!main.next() || main.text(QStringLiteral("Has_Change_Other")).trimmed() != QLatin1String("N"))
        return refuse(PlanSection, "MSG15");
    const int mainId = main.integer(QStringLiteral("ID"));
    if (conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ?"), {mainId}).toInt() == 0)
        return refuse(QStringLiteral("frmOm_Plan"), "MSG05");
    return true;
}

ExecPlanResult ExecutablePlans::Run()
{
    ExecPlanResult result;
    if (!Check(&result.message)) {
        result.state = ExecPlanResult::State::Refused;
        return result;
    }
    TGlobalParams& p = dm_.GlobalParams();
    // Read once, so that the earliest start, the creation date of the work orders and the stock
    // snapshot rest on the same moment.
    const QDateTime now = dm_.SessionNow();
    const QDateTime t8 = ManufacturingStart(now);
    const bool allPurchased = p.GetSys302035();
    const bool wholeUnits = p.GetSys302017();
    const bool workOrders = p.GetSys302045();
    const bool bySoLine = dm_.IsSys201040On();
    const int mainId = conn_.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
    result.mainId = mainId;
    // With whole units on, 12.7 becomes 12. It is applied to subcontract and manufacturing
    // quantities; purchase and customer-supplied lines keep their fractions.
    auto cut = [&](double q) { return wholeUnits ? std::trunc(q) : q; };

    try {
        // Declared inside the try block, so that an early return or an exception destroys it
        // uncommitted before a handler builds the result.
        db::Transaction tx(conn_);
        // Taken from 'N' by one statement: of two clients (or a second press) only one goes on.
        if (conn_.exec(QStringLiteral("UPDATE MRP_MAIN SET Has_Change_Other = 'Y' WHERE ID = ? AND Has_Change_Other = 'N'"),
                       {mainId}) != 1) {
            result.state = ExecPlanResult::State::Refused;
            result.message = dm_.GetMsg(PlanSection, QStringLiteral("MSG15"));
            return result;
        }
        // The previous plans: lines not yet taken up, customer-supplied and waiting
        // manufacturing lines, and the scheduling proposals.
        conn_.exec(QStringLiteral("DELETE FROM MRP_SC_Requisition_ALL WHERE UPDATE_TO_NEXT = 'N'"));
        conn_.exec(QStringLiteral("DELETE FROM MRP_PO_Requisition_ALL WHERE UPDATE_TO_NEXT = 'N'"));
        conn_.exec(QStringLiteral("DELETE FROM MRP_CSM_Requisition_ALL"));
        conn_.exec(QStringLiteral("DELETE FROM MRP_WIP_NEW_Requisition"));
        // The lines go before their headers, because the subselect finds them through WIP_Main; in
        // the other order it would come back empty and the lines would stay behind.
        conn_.exec(QStringLiteral("DELETE FROM WIP_LINES WHERE MAIN_ID IN (SELECT id FROM WIP_Main WHERE CUR_State = '01')"));
        conn_.exec(QStringLiteral("DELETE FROM WIP_Main WHERE CUR_State = '01'"));

        // Lines are numbered after what the run already holds (lines taken up, hand lines).
        int poId = conn_.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM MRP_PO_Requisition_ALL WHERE MAIN_ID = ?"),
                                {mainId}).toInt();
        int scId = conn_.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM MRP_SC_Requisition_ALL WHERE MAIN_ID = ?"),
                                {mainId}).toInt();
        // Counts from 0 because MRP_WIP_NEW_Requisition has just been emptied, whereas purchase
        // and subcontract numbers must step over rows that survived the deletes.
        int wipId = 0;

        RowWriter po(conn_, QStringLiteral("MRP_PO_Requisition_ALL"), RequisitionColumns(), dm_);
        RowWriter sc(conn_, QStringLiteral("MRP_SC_Requisition_ALL"), RequisitionColumns(), dm_);
        RowWriter csm(conn_, QStringLiteral("MRP_CSM_Requisition_ALL"), CsmColumns(), dm_);
        RowWriter wipNew(conn_, QStringLiteral("MRP_WIP_NEW_Requisition"), WipNewColumns(), dm_);
        RowWriter wip(conn_, QStringLiteral("WIP_Main"), WorkOrderColumns(), dm_);

        // Must stay unchanged until the work orders are written, since each Order keeps a pointer
        // into this vector.
        const std::vector<Release> rows = LoadReleases(conn_, mainId);
        std::map<int, std::vector<planning::Tdm_APS::SolWipNeed>> needs;
        // If orders are not split by sales-order line the map stays empty, the lookup further down
        // finds nothing, and a manufacturing release becomes a single order.
        if (workOrders && bySoLine)
            for (const auto& n : planning::Tdm_APS::qrySolWipNdQty(conn_, QStringLiteral("WIP")))
                needs[n.itemId].push_back(n);

        // Work orders first gathered, then given keys in one block and codes one by one.
        struct Order {
            const Release* from;
            double qty;
            int soLine;
            QString soLineIds;
        };
        std::vector<Order> orders;
        std::map<int, size_t> nextNeed;   // per item: its first order-line need not yet made

        // Builds a row for the purchase, subcontract or customer-supplied table, which share their
        // first 19 columns; urgent adds the last two. The release and receipt dates all move ahead
        // by the same number of days, so the span between them is kept. The quantity is stored
        // twice, as POR and as PLAN_POR.
        auto requisition = [&](RowWriter& w, int id, const Release& r, double q, int days, bool urgent) {
            QVariantList v;
            v << id << mainId << r.itemId << ReqText(r.name) << ReqText(r.code) << ReqBlankless(r.mapNo)
              << ReqBlankless(r.itemSpec) << q << q << ReqTime(Earlier(r.periodsDate, days))
              << ReqTime(Earlier(r.periodsTime, days)) << ReqTime(Earlier(r.periodsDate, days))
              << ReqTime(Earlier(r.receiveDate, days)) << ReqTime(Earlier(r.receiveTime, days)) << ReqText(r.wipCode) << r.soLine
              << ReqText(r.soLineIds) << ReqText(r.description) << ReqText(r.comment);
            if (urgent)
                v << ReqText(r.urgent) << QStringLiteral("N");
            w.add(std::move(v), r.code);
        };

        const int total = int(rows.size());
        for (int i = 0; i < total; ++i) {
            if (callbacks_.cancelled && callbacks_.cancelled())
                throw PlansCancelled{};
            // Reports the first row, each 200th after it and the last: 450 rows give 1, 201, 401
            // and 450. The cancel question above is still asked for each row.
            if (callbacks_.progress && (i % 200 == 0 || i == total - 1))
                callbacks_.progress(i + 1, total);
            const Release& r = rows[size_t(i)];
            // The all-purchased setting overrides the item's own type. A blank type, as for a
            // release whose item was not found, is treated as a purchase too.
            QString type = allPurchased ? QStringLiteral("PO") : r.sourceType;
            if (type.isEmpty())
                type = QStringLiteral("PO");
            // Stands before the counters are raised, so skipped releases leave no gaps in the line
            // numbers. Written as a negation, the test also drops a quantity that is not a number.
            if (!(r.por > 0))
                continue;
            if (type == QLatin1String("PO")) {
                requisition(po, ++poId, r, r.por, r.safetyDays, true);
            } else if (type == QLatin1String("SC")) {
                requisition(sc, ++scId, r, cut(r.por), 0, true);
            } else if (type == QLatin1String("CSM")) {
                // The release's own id can serve as the key, because the table was emptied above
                // and a release is routed once.
                requisition(csm, r.id, r, r.por, r.safetyDays, false);
            } else if (type == QLatin1String("WIP")) {
                if (!workOrders) {
                    // Keeps the start from falling before t8 and the receipt from falling before a
                    // day after t8. In a session on 10 March t8 is 11 March 08:00:00.001: a
                    // release dated 11 March 00:00 starts at t8, one dated 12 March keeps its own
                    // time. A missing or too early receipt becomes the start plus one day.
                    const QDateTime start = r.periodsDate >= t8 ? r.periodsTime : t8;
                    const QDateTime receive = r.receiveDate.isValid() && r.receiveDate >= t8.addDays(1) ? r.receiveDate
                                                                                                        : start.addDays(1);
                    const double q = cut(r.por);
                    QVariantList v;
                    v << ++wipId << r.itemId << ReqText(r.name) << ReqText(r.code) << ReqText(r.mapNo) << ReqText(r.itemSpec) << q << q
                      << ReqTime(start) << ReqTime(start) << ReqTime(start) << ReqTime(receive) << ReqTime(receive) << ReqText(r.wipCode)
                      << ReqText(r.editDept) << r.soLine << ReqText(r.soLineIds) << ReqText(r.description);
                    for (double d : r.refValue)
                        v << d;
                    v << ReqText(r.urgent) << ReqText(r.comment) << QStringLiteral("N");
                    wipNew.add(std::move(v), r.code);
                    continue;
                }
                auto need = needs.find(r.itemId);
                if (need == needs.end()) {
                    orders.push_back({&r, cut(r.por), r.soLine, r.soLineIds});
                    continue;
                }
                // One order per sales-order line while the release lasts; what is left of the
                // release beyond the lines' needs is not planned. A need is made once: a later
                // release of the item goes on with the lines the earlier ones left.
                double rest = cut(r.por);
                // The reference writes the position back to the map, which is how it outlasts this
                // release. The loop breaks before it steps on, so next is left at the first need
                // without an order.
                size_t& next = nextNeed[r.itemId];
                for (; next < need->second.size(); ++next) {
                    const auto& n = need->second[next];
                    if (!(rest > 0))
                        break;
                    // With needs of 30, 50 and 40, a release of 60 first makes an order for 30 and
                    // has 30 left. The need of 50 exceeds that, so it is logged, still ordered in
                    // full, and rest drops to 0. The item's next release then begins at the need
                    // of 40.
                    if (n.actnd > rest) {
                        const QString text = QStringLiteral("制造件 id") + QString::number(r.itemId) +
                                             QStringLiteral("在进行 WIP 分单时汇总数量：") + QString::number(r.por) +
                                             QStringLiteral("少于单个需求数量！");
                        // Written inside the transaction, so a rollback removes the entry;
                        // workOrderLog is cleared in that case to agree with it.
                        dm_.LogOperation(conn_, 1, text); // LogOp1 on the worker's connection
                        result.workOrderLog << text;
                        rest = 0;
                    } else {
                        rest -= n.actnd;
                    }
                    orders.push_back({&r, n.actnd, n.soLineId, QString::number(n.soLineId)});
                }
            }
        }

        if (!orders.empty()) {
            // One reservation covers all orders, and key++ below hands the numbers out in
            // sequence: three orders with first = 501 get 501, 502 and 503. A result of 0 or less
            // means no block was obtained and fails the generation.
            const int first = ReserveKeyBlock(conn_, QStringLiteral("wip_main"), QStringLiteral("id"), int(orders.size()));
            if (first <= 0)
                throw PlansFailed{dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012"))};
            int key = first;
            for (const Order& o : orders) {
                if (callbacks_.cancelled && callbacks_.cancelled())
                    throw PlansCancelled{};
                const Release& r = *o.from;
                // The failure is signalled by the text "error" instead of an exception, so it has
                // to be tested before the code goes into a row.
                const QString code = dm_.NextDocCode(conn_, 1);
                if (code == QLatin1String("error"))
                    throw PlansFailed{dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012"))};
                // A release without a receipt date or time is taken to arrive one day after its
                // start; the two are filled in separately, so one may be the stored value and the
                // other derived.
                const QDateTime receiveDate = r.receiveDate.isValid() ? r.receiveDate : r.periodsDate.addDays(1);
                const QDateTime receiveTime = r.receiveTime.isValid() ? r.receiveTime : r.periodsTime.addDays(1);
                QVariantList v;
                v << key++ << code << 0 << r.itemId << ReqText(r.name) << ReqText(r.code)
                  << ReqBlankless(r.itemSpec)
                  << ReqBlankless(r.mapNo) << ReqTime(r.periodsTime) << o.qty << o.qty
                  << o.qty << ReqTime(r.periodsDate) << ReqTime(r.periodsDate) << ReqTime(r.periodsDate) << ReqTime(receiveDate)
                  << ReqTime(receiveTime) << ReqTime(receiveTime) << ReqTime(r.receiveTime) << QStringLiteral("OM") << o.soLine
                  << ReqText(o.soLineIds) << ReqText(r.description) << ReqText(r.comment) << QStringLiteral("NEW")
                  << ReqText(r.urgent) << now << p.GetUserID();
                wip.add(std::move(v), r.code);
            }
        }

        // Manufacturing requirements capacity planning sent out whole become subcontract lines.
        {
            db::Query q = conn_.query(QStringLiteral(
                "SELECT w.INV_ITEM_ID, w.POR, w.PLAN_POR, w.Periods_Date, w.Periods_Time, w.POR_RECEIVE_DATE, "
                "w.POR_RECEIVE_Time, w.MRP_PLAN_CODE, w.SOURCE_LINE_id, w.SOLine_IDStr, w.DESCRIPTION, "
                "i.CODE, i.NAME, "
                "(SELECT k.comment FROM OM_so_items_comment k WHERE k.so_lineID = w.SOURCE_LINE_id "
                " AND k.inv_item_id = w.INV_ITEM_ID ORDER BY k.ID LIMIT 1) AS eng_comment "
                "FROM MRP_WIP_Requisition_ALL w LEFT JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
                "WHERE w.ndSendOut = 'Y' ORDER BY w.ID"));
            while (q.next()) {
                // A line or item id of 0 suppresses the comment below, the same rule LoadReleases
                // applies to releases.
                const int line = q.integer(QStringLiteral("SOURCE_LINE_id"));
                const int item = q.integer(QStringLiteral("INV_ITEM_ID"));
                QVariantList v;
                // scId goes on from the subcontract lines routed above, so both sources share one
                // number sequence within the run. Map number, specification and urgency are stored
                // as NULL because the query does not read them.
                v << ++scId << mainId << item << ReqText(q.text(QStringLiteral("NAME"))) << ReqText(q.text(QStringLiteral("CODE")))
                  << QVariant() << QVariant() << q.number(QStringLiteral("POR")) << q.number(QStringLiteral("PLAN_POR"))
                  << ReqTime(q.dateTime(QStringLiteral("Periods_Time"))) << ReqTime(q.dateTime(QStringLiteral("Periods_Time")))
                  << ReqTime(q.dateTime(QStringLiteral("Periods_Date"))) << ReqTime(q.dateTime(QStringLiteral("POR_RECEIVE_DATE")))
                  << ReqTime(q.dateTime(QStringLiteral("POR_RECEIVE_Time"))) << ReqText(q.text(QStringLiteral("MRP_PLAN_CODE")))
                  << line << ReqText(q.text(QStringLiteral("SOLine_IDStr"))) << ReqText(q.text(QStringLiteral("DESCRIPTION")))
                  << ReqText(line != 0 && item != 0 ? q.text(QStringLiteral("eng_comment")) : QString()) << QVariant()
                  << QStringLiteral("N");
                sc.add(std::move(v), q.text(QStringLiteral("CODE")));
                ++result.outsourced;
            }
        }
        // Writes the batches that never reached 50 rows. It has to come before the written()
        // counts are used and before the commit, or those rows would be lost without an error.
        for (RowWriter* w : {&po, &sc, &csm, &wipNew, &wip})
            w->flush();
        conn_.exec(QStringLiteral("UPDATE SOLINE_WIP_TO_SC SET CURState = 'PLAN' WHERE CURState = 'NEW'"));
        dm_.LogOperation(conn_, 10107, dm_.GetMsg(PlanSection, QStringLiteral("MSG35")));
        // Raised on the transaction's connection, so the counter is committed or undone together
        // with the requisitions it announces.
        if (po.written() > 0)
            dm_.IncMenuWorkNum(conn_, QStringLiteral("PRPlan"));
        SaveStockValueSnapshot(conn_, mainId, now);
        // The last point at which a cancel counts; once the commit below has run, the plans stand.
        if (callbacks_.cancelled && callbacks_.cancelled())
            throw PlansCancelled{};
        tx.commit();
        result.po = po.written();
        result.sc = sc.written();
        result.csm = csm.written();
        result.wipNew = wipNew.written();
        result.workOrders = wip.written();
        return result;
    } catch (const PlansCancelled&) {
        result.state = ExecPlanResult::State::RolledBack;
        result.message = dm_.GetMsg(PlanSection, QStringLiteral("MSG_PlansCancelled"));
    } catch (const PlansFailed& f) {
        result.state = ExecPlanResult::State::RolledBack;
        result.message = f.message;
    } catch (const db::DbError& e) {
        result.state = ExecPlanResult::State::RolledBack;
        result.message = e.message();
    }
    // Reached through the handlers alone, since success returns inside the try block. The logged
    // splits were rolled back, so they must not be shown to the operator.
    result.workOrderLog.clear();
    return result;
}

void FinishExecutablePlans(TdmUpdata& dm, const ExecPlanResult& result)
{
    // A refused or rolled-back generation committed no plans, so neither the current run nor the
    // counters may move.
    if (result.state != ExecPlanResult::State::Done)
        return;
    dm.GlobalParams().SetMrpMainID(result.mainId);
    // Recounted when this generation wrote subcontract lines; the two counters below are recounted
    // regardless.
    if (result.sc > 0)
        dm.RecountWorkNum(QStringLiteral("SCPlan"));
    dm.RecountWorkNum(QStringLiteral("TECHPLAN"));
    dm.RecountWorkNum(QStringLiteral("WIPPREPARE"));
    dm.WriteLocalLog(dm.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG34")),
                     dm.GetMsg(QStringLiteral("LogMes"), QStringLiteral("MSG35")));
}

// Stores three totals, each the sum of quantity times the price rounded to 4 places. A location
// holding 100, with 30 confirmed, a safety stock of 20 and a price of 2.5, adds 250 to StockValue,
// 50 to SafetyValue and (100 - 30 - 20) x 2.5 = 125 to NoUseValue. If no location qualifies, the
// COALESCE around each sum gives a row of zeros. A NULL SOURCE_TYPE is tested for explicitly,
// because <> alone would not be true for it.
void SaveStockValueSnapshot(db::Connection& conn, int mainId, const QDateTime& now)
{
    // Locations holding more than their confirmed quantity and the item's safety stock: counted
    // stock, or other locations with usable stock-in lots of the item.
    static const QString sql = QStringLiteral(
        "INSERT INTO MRP_ITEMS_Calculate_NoUse (MAIN_ID, CREATION_DATE, StockValue, SafetyValue, NoUseValue) "
        "SELECT ?, ?, "
        " ROUND(CAST(COALESCE(SUM(ROUND(CAST(COALESCE(i.INV_PRICE_UNIT, 0) AS NUMERIC), 4) * l.current_Number), 0) AS NUMERIC), 2), "
        " ROUND(CAST(COALESCE(SUM(ROUND(CAST(COALESCE(i.INV_PRICE_UNIT, 0) AS NUMERIC), 4) * COALESCE(i.MRP_MIN_STOCK_NUM, 0)), 0) AS NUMERIC), 2), "
        " ROUND(CAST(COALESCE(SUM((l.current_Number - COALESCE(l.MrpAffirmQty, 0) - COALESCE(i.MRP_MIN_STOCK_NUM, 0)) "
        "   * ROUND(CAST(COALESCE(i.INV_PRICE_UNIT, 0) AS NUMERIC), 4)), 0) AS NUMERIC), 2) "
        "FROM inv_warehouse_LOCATION l JOIN inv_items i ON i.ID = l.ITEM_ID "
        "WHERE l.current_Number > COALESCE(l.MrpAffirmQty, 0) + COALESCE(i.MRP_MIN_STOCK_NUM, 0) AND ("
        " (l.SOURCE_TYPE = 'INV_CHECK' AND l.current_Number > 0) OR"
        " ((l.SOURCE_TYPE IS NULL OR l.SOURCE_TYPE <> 'INV_CHECK') AND EXISTS (SELECT 1 FROM inv_material_transactions_Detail d"
        "  JOIN inv_material_transactions_main m ON m.id = d.doc_ID AND %1"
        "  WHERE d.ITEM_ID = l.ITEM_ID AND d.Qty_LotCanUse > 0)))").arg(PostedStockIn(QStringLiteral("m")));
    db::TryStatement(conn, [&] { conn.exec(sql, {mainId, now}); });
}

} // namespace tarn::mrp
