// The engineering BOM check: see TBomCheck.h.
#include "basedata/boms/TBomCheck.h"
#include "basedata/SharedNames.h"
#include "basedata/boms/TBomRules.h"
#include "basedata/imports/BulkInsert.h"
#include "basedata/routings/TBomRoutingData.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/LongRun.h"
#include "shared/Rounding.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <algorithm>
#include <memory>
#include <vector>

namespace tarn::basedata {

namespace {

// The value is trimmed but the match is case-sensitive: " Y " counts as yes, while "y", an empty
// text and any other value count as no.
bool IsYes(const QString& v)
{
    return v.trimmed() == QLatin1String("Y");
}

// The keys TakeSetup reads ahead. A key that ShowKey or KeyText uses must be listed here,
// otherwise its text is empty and just the fallback, if one is given, remains.
constexpr const char* BomCheckKeys[] = {"MSG40", "MSG41", "MSG42", "MSG43", "MSGB4", "MSGB8"};
constexpr const char* ReusedPartQuestion =
    "制造件及外协件必须指定下级物料,但如果已经在别的产品中定义，这里只是重用标准部件，请选Yes";

// What the read-only walk hands to the window's thread.
struct BomCheckQuestions {
    QVector<TBomCheck::Question> questions;
    qint64 nodes = 0;
};

// What the writing walk hands back after its commit.
struct BomCheckOutcome {
    QStringList messages;
    QStringList path;
    bool recursion = false;
    bool notReady = false;
    QString notReadyCodes;
    bool faulted = false;
};

} // namespace

// An object built this way shows its messages and asks its questions at once through the data
// module's operator. StartRun needs such an object, because AskFirst and the result handler use
// dm_.
TBomCheck::TBomCheck(TdmUpdata& dm)
    : dm_(&dm)
    , conn_(&dm.Data_01())
{
}

// The walk of a run: dm_ stays null, so messages, questions and the recursion flag are collected
// in the object and handed over afterwards. `write` separates the walk that looks up answers and
// gathers costs from the one that just records questions.
TBomCheck::TBomCheck(db::Connection& conn, Setup setup, ui::RunContext* ctx, bool write)
    : conn_(&conn)
    , setup_(std::move(setup))
    , ctx_(ctx)
    , write_(write)
{
}

// Everything a walk needs from the data module is copied here, so that a run's walk can work from
// the copy without touching the data module.
TBomCheck::Setup TBomCheck::TakeSetup(TdmUpdata& dm)
{
    Setup setup;
    for (const char* key : BomCheckKeys)
        setup.texts.insert(QString::fromLatin1(key), dm.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key)));
    const TGlobalParams& gp = dm.GlobalParams();
    setup.childrenByCode = gp.GetSys104135();
    setup.altBaseUnitOn = gp.GetSys103060On();
    setup.altBaseUnit = gp.GetSys103060Text();
    return setup;
}

// Call before the outermost CheckBom: the path, the fault state and the operation codes must be
// fresh. The answers are not reset, which lets StartRun set them before this call.
void TBomCheck::Start()
{
    if (dm_)
        setup_ = TakeSetup(*dm_);
    path_.clear();
    above_.clear();
    FNotReady = false;
    FNotReadyCodes.clear();
    faulted_ = false;
    processCodes_.clear();
    db::Query q = conn_->query(QStringLiteral("SELECT CODE FROM BAS_Technics ORDER BY CODE"));
    // Kept in upper case because CheckOperations looks codes up in upper case; the comparison
    // ignores letter case.
    while (q.next())
        processCodes_.insert(q.text(QStringLiteral("CODE")).toUpper());
}

void TBomCheck::Show(const QString& text)
{
    if (dm_)
        dm_->Op().showMessage(text, TdmUpdata::ProgramTitle());
    else
        messages_.append(text);
}

QString TBomCheck::KeyText(const char* key, const char* fallback) const
{
    QString text = setup_.texts.value(QString::fromLatin1(key));
    if (text.trimmed().isEmpty() && fallback)
        text = QString::fromUtf8(fallback);
    return text;
}

void TBomCheck::ShowKey(const char* key, const char* fallback)
{
    Show(KeyText(key, fallback));
}

void TBomCheck::FlagRecursion()
{
    if (dm_)
        dm_->GlobalParams().SetBomEditFlag(true);
    else
        recursion_ = true;
}

// A No makes CheckNode fail for this node. With a data module the user is asked now; the writing
// walk takes the answer given earlier, and a node without a recorded answer counts as No.
bool TBomCheck::Ask(int nodeId)
{
    if (dm_)
        return dm_->Op().confirm(KeyText("MSGB4", ReusedPartQuestion), TdmUpdata::ProgramTitle());
    if (write_)
        return answers_.value(nodeId, false);
    // The read-only walk goes on as after a Yes; the answers come before the writing walk.
    questions_.append({nodeId, above_});
    return true;
}

// Both branches start from the codes on the current path, so that a reused part's own BOM can be
// checked against the items above it. The second works without a data module, and its messages go
// through Show and FlagRecursion.
bool TBomCheck::ReusedPartClean(int bomId)
{
    if (dm_) {
        TBomRules rules(*dm_);
        return rules.CheckBomRecursion(bomId, path_);
    }
    return TBomRules::CheckBomRecursionOn(*conn_, bomId, path_, [this](const QString& code) {
        Show(QStringLiteral("编码:") + code + QStringLiteral("递归调用!"));
        FlagRecursion();
    });
}

// The unit operations are matched against: a WIP item whose unit has a factor works in PCS.
QString TBomCheck::RoutingUnitOf(const QString& sourceType, const QString& unit, const QString& unitType)
{
    if (dm_)
        return TBomRoutingData::RoutingUnit(*dm_, sourceType, unit, unitType);
    if (sourceType != QLatin1String("WIP") || unit == PcsUnit)
        return unit;
    // COALESCE makes a null factor 0, so a PCS row with a null factor is still a valid value and
    // does not lead to the alternative base unit below.
    const auto factor = [&](const QString& name) {
        return conn_->scalar(QStringLiteral("SELECT COALESCE(CHANGE_NUM, 0) FROM BAS_UNIT_DETAIL WHERE TYPE_NAME = ? "
                                            "AND NAME = ? LIMIT 1"),
                             {unitType, name});
    };
    const double own = factor(unit).toDouble();
    QVariant base = factor(QStringLiteral("PCS"));
    if (!base.isValid() && setup_.altBaseUnitOn)
        base = factor(setup_.altBaseUnit);
    // With a factor of 12 for the unit and 1 for PCS, 12 / 1 is above zero and the result is PCS.
    // With a factor of 0 or no row for the unit, the item's own unit stays. The first test also
    // keeps a zero base out of the division.
    return base.toDouble() > 0 && own / base.toDouble() > 0 ? PcsUnit : unit;
}

// CheckBom and CheckNode call each other down the tree. The result speaks for this node's own
// checks; a fault further down leaves it true and is found in faulted_, which stays set until the
// next Start.
bool TBomCheck::CheckBom(int nodeId)
{
    if (ctx_)
        ctx_->throwIfCancelled();
    if (depth_ == 0)
        costs_.clear();
    ++depth_;
    bool ok = false;
    try {
        ok = CheckNode(nodeId);
    } catch (...) {
        // Without this reset, a call after a cancel or a database error would not count as
        // outermost, so it would neither clear the old costs nor write the new ones.
        depth_ = 0;
        throw;
    }
    --depth_;
    if (!ok)
        faulted_ = true;
    ++nodesDone_;
    // The total comes from the reading walk, and the tree may have grown since, so the count is
    // capped at it. The reading walk has no total and reports its bare count.
    if (ctx_)
        ctx_->progress(nodesTotal_ > 0 ? std::min(nodesDone_, nodesTotal_) : nodesDone_, nodesTotal_);
    if (depth_ == 0)
        FlushCosts(); // the costs of every node walked, the faulted walk's too
    return ok;
}

bool TBomCheck::CheckNode(int nodeId)
{
    db::Connection& conn = *conn_;
    // The node and its item as the form's selection reads them.
    db::Query nodeRow = conn.query(QStringLiteral("SELECT INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS WHERE ID = ?"), {nodeId});
    if (!nodeRow.next()) {
        ShowKey("MSG40");
        return false;
    }
    const int itemId = nodeRow.integer(QStringLiteral("INV_ITEM_ID"));
    if (itemId == 0) {
        ShowKey("MSG41");
        return false;
    }
    QString code, source, unit, unitType;
    int bomId = 0;
    double material = 0;
    {
        // If the item row is not found, the code stays empty, the cost stays 0 and the source
        // becomes PO below.
        db::Query q = conn.query(QStringLiteral("SELECT ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, UNIT_OF_ISSUE_TYPE, CODE, BOM_ID, "
                                                "INV_PRICE_UNIT_MATERIAL FROM inv_items WHERE ID = ?"),
                                 {itemId});
        if (q.next()) {
            code = q.text(QStringLiteral("CODE"));
            bomId = q.integer(QStringLiteral("BOM_ID"));
            material = RoundTo(q.number(QStringLiteral("INV_PRICE_UNIT_MATERIAL")), 3);
            source = q.text(QStringLiteral("ITEM_SOURCE_TYPE"));
            unit = q.text(QStringLiteral("UNIT_OF_ISSUE"));
            unitType = q.text(QStringLiteral("UNIT_OF_ISSUE_TYPE"));
        }
    }
    if (source.isEmpty())
        source = QStringLiteral("PO");

    // For A > B > A the path is [A, B] when the second A is reached, and the walk stops there.
    // This also ends a loop in PARENT, since a node met again brings its code again; there is no
    // other depth limit here.
    if (path_.contains(code)) {
        Show(QStringLiteral("编码:") + code + QStringLiteral("递归调用!"));
        FlagRecursion();
        return false;
    }
    path_.append(code);

    const bool made = source == QLatin1String("WIP") || source == QLatin1String("SC");
    // The children in the order the tree shows them, read once for the checks and the walk.
    const QString order = setup_.childrenByCode ? QStringLiteral("INV_ITEM_CODE, ID") : QStringLiteral("ID");
    std::vector<int> childIds;
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID FROM BOM_BILL_OF_MATERIALS WHERE PARENT = ? ORDER BY ") + order,
                                 {nodeId});
        while (q.next())
            childIds.push_back(q.integer(QStringLiteral("ID")));
    }
    const bool children = !childIds.empty();
    if (!made) {
        // Children are refused for PO and CSM; any other source that is not made passes and its
        // children are walked.
        if ((source == QLatin1String("PO") || source == QLatin1String("CSM")) && children) {
            ShowKey("MSG43");
            return false;
        }
    } else {
        // Set when a made item without children was accepted by a Yes. It also lets
        // CheckOperations accept a node that has no operations.
        bool reused = false;
        if (!children) {
            if (!Ask(nodeId))
                return false;
            reused = true;
            if (bomId != 0) {
                if (!ReusedPartClean(bomId))
                    return false;
            } else {
                FNotReady = true;
                // Each code gets a comma in front, so two codes give ",A1,A2"; a reader of the
                // list has to allow for the leading comma.
                FNotReadyCodes += QLatin1Char(',') + code;
            }
        }
        // An SC item skips the check of operations, but its costs are still gathered below.
        if (source == QLatin1String("WIP")
            && !CheckOperations(nodeId, itemId, RoutingUnitOf(source, unit, unitType), reused))
            return false;
        // Reached after the node's own checks have passed, so a node that fails them adds no
        // costs. A fault in a child comes later and does not take these costs back.
        if (write_)
            WriteCostsBefore(nodeId, material);
    }

    // Added after the node's own question, so a question's chain runs from the top node to the
    // direct parent and leaves out the node asked about. AskFirst relies on the parent being last.
    above_.append(nodeId);
    for (int child : childIds) {
        // The break skips the remaining children of this node, but the node itself still returns
        // true, so its parent goes on with the next sibling.
        if (!CheckBom(child))
            break; // its message has been shown; the walk stops here
        // Takes off the code the finished child left: with A > B > C the path [A, B, C] becomes
        // [A, B] in B's loop and then [A] in A's loop, before the next sibling is checked.
        if (!path_.isEmpty() && path_.last() != code)
            path_.removeLast();
    }
    above_.removeLast();
    return true;
}

// Stops at the first operation that fails, so one message is shown per node.
bool TBomCheck::CheckOperations(int nodeId, int itemId, const QString& itemUnit, bool reused)
{
    db::Query q = conn_->query(QStringLiteral("SELECT t.ID, t.CODE, t.UNIT_NAME, t.CHECKTECH_FIRST, t.NdTechCheck, "
                                              "(SELECT COUNT(*) FROM inv_items_special_Tech s WHERE s.Inv_item_id = ? "
                                              "AND s.Technics_ID = t.ID) AS specials FROM inv_items_Technics t "
                                              "WHERE t.Inv_item_id = ? ORDER BY ")
                                   + TBomRoutingData::OperationOrder(),
                               {itemId, nodeId});
    bool any = false;
    while (q.next()) {
        any = true;
        const QString code = q.text(QStringLiteral("CODE"));
        // A substring test: item unit "KG" fits an operation with "KG/PCS". An item working in PCS
        // accepts any operation unit, and an empty item unit also passes, as every string contains
        // the empty one.
        if (itemUnit != PcsUnit && !q.text(QStringLiteral("UNIT_NAME")).contains(itemUnit)) {
            ShowKey("MSGB8", "物料单位与工艺的单位不匹配，请改用其他工艺");
            return false;
        }
        if (!processCodes_.contains(code.toUpper())) {
            Show(QStringLiteral("工艺") + code + QStringLiteral("已经被删除，或改成其它编码，请重新设置"));
            return false;
        }
        // Either flag is enough to require at least one inspection value for this operation.
        if ((IsYes(q.text(QStringLiteral("CHECKTECH_FIRST"))) || IsYes(q.text(QStringLiteral("NdTechCheck"))))
            && q.integer(QStringLiteral("specials")) == 0) {
            Show(QStringLiteral("请给需要检验的工序定义检验标准值（特征值）！"));
            return false;
        }
    }
    if (!any && !reused) {
        ShowKey("MSG42");
        return false;
    }
    return true;
}

void TBomCheck::WriteCostsBefore(int nodeId, double material)
{
    // Kept in memory; the walk's end writes the costs of all its nodes at once.
    db::Query q = conn_->query(QStringLiteral("SELECT ID, UNIT_PRICE, MAKE_PRICE FROM inv_items_Technics WHERE Inv_item_id = ? "
                                              "ORDER BY ")
                                   + TBomRoutingData::OperationOrder(),
                               {nodeId});
    double labour = 0, other = 0;
    while (q.next()) {
        // Stored before the operation's own prices are added. With material 10 and two operations
        // priced 2 and 3 for labour and 1 and 1 for the rest, the entries are (0, 0, 10) and (2,
        // 1, 13). The last operation's prices therefore appear in no entry, and the result depends
        // on the operation order.
        costs_.push_back({q.integer(QStringLiteral("ID")), labour, other, material + labour + other});
        labour += q.number(QStringLiteral("UNIT_PRICE"));
        other += q.number(QStringLiteral("MAKE_PRICE"));
    }
}

void TBomCheck::FlushCosts()
{
    if (costs_.empty())
        return;
    db::Connection& conn = *conn_;
    // Each operation its sums of the operations before it, by an UPDATE joined to a list of
    // values in blocks under the bind limit; QUANTITY 0 becomes 1.
    constexpr int Values = 4;
    // Each row binds four values, so a limit of 999 gives 249 rows per statement; a high limit is
    // capped at 500 rows, or 2000 values.
    const int perStatement = std::min(500, BulkInsert::BindLimit(conn) / Values);
    // The casts give the parameters a definite type; inside a VALUES list the database could
    // otherwise take them as text and fail to match the integer ID.
    const QString rowMarks = QStringLiteral("(CAST(? AS INTEGER), CAST(? AS DOUBLE PRECISION), "
                                            "CAST(? AS DOUBLE PRECISION), CAST(? AS DOUBLE PRECISION))");
    // On a worker this is a savepoint of the run's one transaction.
    db::Transaction tx(conn);
    for (size_t from = 0; from < costs_.size(); from += size_t(perStatement)) {
        const size_t n = std::min(costs_.size() - from, size_t(perStatement));
        QVariantList values;
        values.reserve(qsizetype(n) * Values);
        for (size_t i = from; i < from + n; ++i)
            values << costs_[i].operation << costs_[i].labourBefore << costs_[i].otherBefore << costs_[i].total;
        QStringList marks(qsizetype(n), rowMarks);
        conn.exec(QStringLiteral("UPDATE inv_items_Technics SET UNIT_PRICE_Tatal_Before = v.column2, "
                                 "MAKE_PRICE_Tatal_Before = v.column3, Single_Compensate = v.column4, "
                                 "QUANTITY = CASE WHEN COALESCE(QUANTITY, 0) = 0 THEN 1 ELSE QUANTITY END "
                                 "FROM (VALUES %1) AS v WHERE inv_items_Technics.ID = v.column1")
                      .arg(marks.join(QStringLiteral(", "))),
                  values);
    }
    tx.commit();
    // Cleared after the commit; if a statement raises, the list stays until the next outermost
    // CheckBom empties it.
    costs_.clear();
}

// The reading walk went on as if each answer were Yes, so it may list questions that a No makes
// pointless. They come in walk order, so an earlier sibling has been answered before the later
// ones are looked at.
QHash<int, bool> TBomCheck::AskFirst(const QVector<Question>& questions)
{
    QHash<int, bool> answers;
    QSet<int> skipBelow; // nodes whose later children are not walked after a No
    for (const Question& question : questions) {
        const bool skipped = std::any_of(question.above.cbegin(), question.above.cend(),
                                         [&skipBelow](int node) { return skipBelow.contains(node); });
        if (skipped)
            continue;
        const bool yes = dm_->Op().confirm(KeyText("MSGB4", ReusedPartQuestion), TdmUpdata::ProgramTitle());
        answers.insert(question.nodeId, yes);
        // A No stops the parent's loop in the writing walk, so the parent is marked. If node 1 has
        // the leaf 2 and a node 3 with the leaf 4, a No for 2 marks 1, and the question for 4,
        // with the chain [1, 3], is skipped. A top node has no parent and no siblings to skip.
        if (!yes && !question.above.isEmpty())
            skipBelow.insert(question.above.last());
    }
    return answers;
}

// Returns once the reading run has started; the outcome is known when `ended` is called. The
// handlers keep `this` and are tied to `run`, so this object must live until then. When false is
// returned, `ended` is not called.
bool TBomCheck::StartRun(int nodeId, ui::LongRun& run, std::function<void()> ended)
{
    Start();
    const Setup setup = setup_;
    // Shared because the result handler fills it and the finished handler reads it, both after
    // StartRun has returned.
    auto found = std::make_shared<BomCheckQuestions>();
    const QString caption = QStringLiteral("BOM正确性检查");
    const bool started = run.start<BomCheckQuestions>(
        caption, ui::RunAccess::Read,
        [setup, nodeId](ui::RunContext& ctx) {
            TBomCheck walk(ctx.conn(), setup, &ctx, false);
            walk.Start();
            walk.CheckBom(nodeId);
            // Just the questions and the node count are handed over; messages from this walk are
            // dropped, because the writing walk meets the faults again and reports them.
            return BomCheckQuestions{walk.questions_, walk.nodesDone_};
        },
        [found](BomCheckQuestions& result) { *found = std::move(result); });
    if (!started)
        return false;
    // The writing walk starts when the reading one has ended and its questions are answered.
    QObject::connect(&run, &ui::LongRun::finished, &run, [this, &run, setup, nodeId, found, caption, ended](ui::RunOutcome outcome) {
        // A reading run that was cancelled or failed ends the check here: no question is asked and
        // nothing is written.
        if (outcome != ui::RunOutcome::Done) {
            if (ended)
                ended();
            return;
        }
        const QHash<int, bool> answers = AskFirst(found->questions);
        const qint64 total = found->nodes;
        const bool writing = run.start<BomCheckOutcome>(
            caption, ui::RunAccess::Write,
            [setup, nodeId, answers, total](ui::RunContext& ctx) {
                TBomCheck walk(ctx.conn(), setup, &ctx, true);
                walk.answers_ = answers;
                walk.nodesTotal_ = total;
                // One transaction spans the whole walk, with the block writes of FlushCosts inside
                // it. A fault found by the check does not prevent the commit, so the costs of the
                // nodes that passed are kept.
                db::Transaction tx(ctx.conn());
                walk.Start();
                walk.CheckBom(nodeId);
                // CheckBom looks for a cancel as it enters a node; this catches one that came
                // during the last node or the cost writing, before anything is committed.
                ctx.throwIfCancelled();
                tx.commit();
                return BomCheckOutcome{walk.messages_, walk.path_,  walk.recursion_,
                                       walk.FNotReady, walk.FNotReadyCodes, walk.faulted_};
            },
            [this](BomCheckOutcome& out) {
                path_ = out.path;
                FNotReady = out.notReady;
                FNotReadyCodes = out.notReadyCodes;
                faulted_ = out.faulted;
                if (out.recursion)
                    dm_->GlobalParams().SetBomEditFlag(true);
                for (const QString& text : out.messages)
                    Show(text);
            });
        if (!writing) {
            if (ended)
                ended();
            return;
        }
        // `ended` is called whatever the outcome of the writing run. Both connections are
        // single-shot because the same `run` finishes twice; otherwise the first handler would
        // answer the second finish and start the writing again.
        QObject::connect(&run, &ui::LongRun::finished, &run, [ended] {
            if (ended)
                ended();
        }, Qt::SingleShotConnection);
    }, Qt::SingleShotConnection);
    return true;
}

} // namespace tarn::basedata
