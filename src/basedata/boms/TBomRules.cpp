/*
 * Checks and writes BOM rows and searches the product BOM for cycles. An engineering row passes
 * its checks before the write, so a refused row is not written by that call. Both kinds of row
 * share one table of quantity rules, which corrects a value in place instead of refusing the row.
 * The cycle check gives its start node to a walker made for that one call, which goes down depth
 * first, caches the component lists it reads and reports a loop through a callback. One entry
 * point turns the report into a message and a session flag; the other takes the caller's
 * connection and callback.
 */
#include "basedata/boms/TBomRules.h"
#include "basedata/SharedNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <functional>

namespace tarn::basedata {

namespace {


// The texts of an engineering BOM row that may not hold a quote.
constexpr const char* QuoteColumns[] = {"INV_ITEM_CODE", "INV_ITEM_VERTION", "ASSEMBLY_COMMENT", "ASSEMBLY_TYPE",
                                        "BOM_ITEM_TYPE", "remaining_item_code_1", "remaining_item_code_2",
                                        "remaining_item_code_3"};

// Below this depth a walk stops: no product is built that deep, and a loop of BOM nodes that
// the codes do not show ends here.
constexpr int MaxDepth = 64;

// A null value, or text that is not a number, comes out as 0, so the range rules judge a missing
// quantity as 0.
double Number(const db::DataSet& rows, int row, const char* column)
{
    return rows.value(row, QString::fromLatin1(column)).toDouble();
}

} // namespace

TBomRules::TBomRules(TdmUpdata& dm) : dm_(dm) {}

const QVector<TBomRules::RangeRule>& TBomRules::RangeRules()
{
    // With a missing quantity read as 0, the first three rules fail and COMPONENT_QUANTITY passes.
    // A yield typed as 95 fails and becomes 1, while 0.95 stays.
    static const QVector<RangeRule> rules{
        {"COMPONENT_YIELD_FACTOR", "产出因子也称为合格率，取值范围为：0<产出因子<=1，已修改为1",
         [](double v) { return v > 0 && v <= 1; }},
        {"PRODUCT_QTY", "产品基数不能小于1，已修改为1", [](double v) { return v >= 1; }},
        {"PLANNING_FACTOR", "计划百分比不能小于1，已修改为1", [](double v) { return v >= 1; }},
        {"COMPONENT_QUANTITY", "构件数量不正确，已修改为1", [](double v) { return v >= 0; }},
    };
    return rules;
}

void TBomRules::BomDetailAfterInsert(db::DataSet& rows, int row)
{
    // The value 1 passes every rule in the table, so an untouched new row brings up no range
    // message later. A new rule has to accept 1 as well, because ApplyRangeRules corrects to the
    // same value.
    for (const RangeRule& rule : RangeRules())
        rows.setValue(row, QString::fromLatin1(rule.column), 1.0);
}

void TBomRules::ApplyRangeRules(db::DataSet& rows, int row)
{
    for (const RangeRule& rule : RangeRules()) {
        if (rule.valid(Number(rows, row, rule.column)))
            continue;
        dm_.Op().showMessage(QString::fromUtf8(rule.message), TdmUpdata::ProgramTitle());
        rows.setValue(row, QString::fromLatin1(rule.column), 1.0);
    }
}

bool TBomRules::BomDetailBeforePost(db::DataSet& rows, int row)
{
    for (const char* column : QuoteColumns) {
        const QString text = rows.value(row, QString::fromLatin1(column)).toString();
        if (text.contains(QLatin1Char('\'')) || text.contains(QLatin1Char('"'))) {
            dm_.ShowNoQuoteMsg();
            return false;
        }
    }
    // Comes after the quote loop, so a refused row keeps its quantities as typed.
    ApplyRangeRules(rows, row);
    if (rows.rowState(row) == db::DataSet::RowState::Inserted)
        return true;
    const TGlobalParams& gp = dm_.GlobalParams();
    // The question comes last in the condition, so it appears only with the switch off and a
    // creator below 1, which includes an empty one. Answering no leaves the creator as it is and
    // the post goes on.
    if (!gp.GetSys104130() && rows.value(row, QStringLiteral("CREATED_BY")).toInt() < 1
        && dm_.Op().confirm(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("MSG65")), TdmUpdata::ProgramTitle()))
        rows.setValue(row, QStringLiteral("CREATED_BY"), gp.GetUserID());
    return true;
}

bool TBomRules::PostBomDetail(db::DataSet& rows, int row)
{
    if (!BomDetailBeforePost(rows, row))
        return false;
    dm_.ApplyIfChanged(rows, QStringLiteral("BOM_BILL_OF_MATERIALS"), IdKey);
    return true;
}

void TBomRules::PdtDetailBeforePost(db::DataSet& rows, int row)
{
    ApplyRangeRules(rows, row);
}

void TBomRules::PostPdtDetail(db::DataSet& rows, int row)
{
    PdtDetailBeforePost(rows, row);
    // Opened after the range rules, so no transaction waits while their messages are on screen.
    // The log line is written only when the row really changed.
    db::Transaction tx(dm_.Data_01());
    if (dm_.ApplyIfChanged(rows, QStringLiteral("BOM_BILL_OF_MATERIALS_PDT"), IdKey))
        dm_.LogOperation(10004, QStringLiteral("修改产品BOM中 ")
                                    + rows.value(row, QStringLiteral("INV_ITEM_CODE")).toString().trimmed()
                                    + QStringLiteral(" 的参数"));
    tx.commit();
}

QString TBomRules::BomBreakDown(double startUse, double stopUse)
{
    // The first half is a start without a stop, the second a start later than the stop by at least
    // 0.00001 day, just under a second. Start 45000 with stop 0 gives Yes, 45000 with 45000 gives
    // No, 45000.5 with 45000 gives Yes.
    const bool inUse = (startUse > 1 && stopUse < 1) || (stopUse > 0 && startUse - stopUse >= 0.00001);
    return inUse ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString TBomRules::BomBreakDown(const db::DataSet& rows, int row)
{
    return BomBreakDown(db::ToDayNumber(rows.value(row, QStringLiteral("START_USE_DATE"))),
                        db::ToDayNumber(rows.value(row, QStringLiteral("STOP_USE_DATE"))));
}

void TBomRules::ApplyPdtMain(db::DataSet& rows)
{
    dm_.ApplyIfChanged(rows, QStringLiteral("BOM_BILL_OF_MATERIALS_MAIN_PDT"), IdKey);
}

void TBomRules::ApplyItemMain(db::DataSet& rows)
{
    dm_.ApplyIfChanged(rows, QStringLiteral("inv_items_type_New"), {QStringLiteral("id")});
}

// --- The cycle check ------------------------------------------------------------------------

namespace {

// The product BOM cycle walk on a connection: each node's components read once, a sub-assembly
// already walked not walked again. A loop found is handed to `loop` with its code.
class BomCycleWalker {
public:
    BomCycleWalker(db::Connection& conn, std::function<void(const QString&)> loop)
        : conn_(conn)
        , loop_(std::move(loop))
    {
    }

    // False when a loop turned up at this node or below it. `path` and onPath_ describe only the
    // branch being walked, by code and by node id, and both are put back before the return;
    // walked_ only grows.
    bool Walk(int nodeId, QStringList& path, int depth)
    {
        bool clean = true;
        onPath_.insert(nodeId);
        // A copy: walking below may read more nodes into the cache and move this list.
        const QVector<Component> list = Components(nodeId);
        for (const Component& c : list) {
            // A repeat of a code on the path, or a node that leads back into itself under another
            // code, is a cycle.
            const bool loops = path.contains(c.code) || (c.made && onPath_.contains(c.bomId));
            // The id test catches what the codes miss: with an empty path, a made component of
            // node 10 whose own BOM_ID is 10 is found by the id alone.
            if (loops) {
                loop_(c.code);
                clean = false;
                // Leaves the rest of this node's components unchecked; the levels above go on with
                // theirs.
                break;
            }
            // A sub-assembly walked before is known: its cycles were shown then.
            if (!c.made || c.bomId <= 0 || walked_.contains(c.bomId) || depth >= MaxDepth)
                continue;
            path.append(c.code);
            if (!Walk(c.bomId, path, depth + 1))
                clean = false;
            // Without this a part used in two branches would pass for a cycle. If A holds B and C,
            // and B also holds C, the path is back to A when A's own C is tested.
            path.removeLast();
        }
        onPath_.remove(nodeId);
        walked_.insert(nodeId);
        return clean;
    }

    int nodesRead = 0;

private:
    struct Component {
        QString code;
        int bomId = 0;
        bool made = false;
    };

    const QVector<Component>& Components(int nodeId)
    {
        auto it = components_.find(nodeId);
        if (it != components_.end())
            return *it;
        QVector<Component> list;
        // The join drops component rows without an item, and the order by ID keeps the order in
        // which loops are reported stable.
        db::Query q = conn_.query(
            QStringLiteral("SELECT i.BOM_ID, i.ITEM_SOURCE_TYPE, i.CODE FROM BOM_BILL_OF_MATERIALS_PDT b "
                           "JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.Ptype = 1 AND b.PARENT = ? ORDER BY b.ID"),
            {nodeId});
        // By position: this runs once per node of every structure checked.
        while (q.next()) {
            // Only PO and CSM stop the descent; an empty source counts as made.
            const QString source = db::TrimmedText(q.value(1));
            list.push_back({db::TrimmedText(q.value(2)), q.value(0).toInt(),
                            source != QLatin1String("PO") && source != QLatin1String("CSM")});
        }
        nodesRead += int(list.size());
        // An empty list is cached too.
        return *components_.insert(nodeId, list);
    }

    db::Connection& conn_;
    std::function<void(const QString&)> loop_;
    QHash<int, QVector<Component>> components_;
    QSet<int> walked_;
    QSet<int> onPath_;
};

} // namespace

bool TBomRules::CheckBomRecursion(int nodeId, QStringList& path)
{
    TdmUpdata& dm = dm_;
    // A new walker for each check starts with empty caches, so changes made since the last one are
    // seen. The flag is only ever set here; a check without loops leaves it as it was.
    BomCycleWalker walker(dm.Data_01(), [&dm](const QString& code) {
        dm.Op().showMessage(QStringLiteral("编码:") + code + QStringLiteral("递归调用!"), TdmUpdata::ProgramTitle());
        dm.GlobalParams().SetBomEditFlag(true);
    });
    const bool clean = walker.Walk(nodeId, path, 0);
    nodesRead_ = walker.nodesRead;
    return clean;
}

bool TBomRules::CheckBomRecursionOn(db::Connection& conn, int nodeId, QStringList& path,
                                    const std::function<void(const QString&)>& loop)
{
    BomCycleWalker walker(conn, loop);
    return walker.Walk(nodeId, path, 0);
}

} // namespace tarn::basedata
