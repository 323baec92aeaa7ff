// The product BOM generation: see TBomGenerate.h. The structure is read level by level, the keys
// of each table are reserved as one block, and each table's rows are copied by statements that
// join the engineering rows to a list of (old key, new key, new parent) values.
#include "basedata/boms/TBomGenerate.h"
#include "basedata/boms/TBomCheck.h"
#include "basedata/imports/BulkInsert.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/LongRun.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QLoggingCategory>
#include <cmath>
#include <functional>

namespace tarn::basedata {

namespace {

Q_LOGGING_CATEGORY(lcGenerate, "tarn.basedata")

constexpr int Block = 500;

// Runs the statement (its "%1" the place of a list of keys) for the keys in blocks of a fixed
// size, so that it is prepared once.
void ReadIn(db::Connection& conn, const QString& sql, const std::vector<int>& keys,
            const std::function<void(db::Query&)>& row)
{
    // Built once and used for every block, so the statement text stays the same whatever the
    // number of keys.
    static const QString Marks = [] {
        QStringList m;
        for (int i = 0; i < Block; ++i)
            m << QStringLiteral("?");
        return m.join(QLatin1Char(','));
    }();
    // The last block is filled up with -1, a value that stands for no key: 1201 keys make three
    // queries, the third with 201 keys and 299 fillers. An ORDER BY in the statement holds within
    // one block only. No keys, no query.
    for (size_t from = 0; from < keys.size(); from += Block) {
        QVariantList values;
        for (size_t i = 0; i < size_t(Block); ++i)
            values << (from + i < keys.size() ? keys[from + i] : -1);
        db::Query q = conn.query(sql.arg(Marks), values);
        while (q.next())
            row(q);
    }
}

// INSERT <head> SELECT <select> FROM (VALUES ...) m, <source> s WHERE s.<key> = m.column1:
// each value row is (old key, new key, ...) with the given SQL types. (Stamps go in by an
// UPDATE after it: a bound value in a select list has no type on PostgreSQL.)
void InsertMapped(db::Connection& conn, const QString& head, const QString& select, const QString& source,
                  const QString& key, const QStringList& types, const std::vector<QVariantList>& rows)
{
    // Bound values inside VALUES carry no type of their own, so each is cast; two INTEGER types
    // give "(CAST(? AS INTEGER), CAST(? AS INTEGER))". Each value row must hold exactly as many
    // values as there are types.
    QStringList casts;
    for (const QString& t : types)
        casts << QStringLiteral("CAST(? AS %1)").arg(t);
    const QString rowMarks = QLatin1Char('(') + casts.join(QStringLiteral(", ")) + QLatin1Char(')');
    // The last block is as long as what is left, without fillers, since each value row would try
    // to insert something. With the five values of an inspection row, a full block binds 2500
    // values.
    for (size_t from = 0; from < rows.size(); from += Block) {
        const size_t n = std::min(rows.size() - from, size_t(Block));
        QStringList marks;
        QVariantList values;
        for (size_t i = 0; i < n; ++i) {
            marks << rowMarks;
            values += rows[from + i];
        }
        // The values drive the join (CROSS JOIN keeps SQLite from scanning the source per value).
        conn.exec(QStringLiteral("INSERT INTO %1 SELECT %2 FROM (VALUES %3) m CROSS JOIN %4 s WHERE s.%5 = m.column1")
                      .arg(head, select, marks.join(QStringLiteral(", ")), source, key),
                  values);
    }
}

// Whole numbers, halves to the even neighbour; a null stays null.
QVariant RoundedWhole(const QVariant& v)
{
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    return v.isNull() ? QVariant() : QVariant(std::nearbyint(v.toDouble()));
}

// Columns that have the same name in the engineering and the product table. The list serves both
// as insert target and, prefixed, as select list, which keeps the two in step. MAP_NO and
// SPECIFICATION are not in it because their values are computed in the statement; keys, parent and
// stamps are set separately.
const QString GenerateNodeColumns = QStringLiteral(
    "NAME, COMMENT, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_VERTION, ASSEMBLY_TYPE, ASSEMBLY_COMMENT, CURRENT_LEVEL_CODE, "
    "COMPONENT_QUANTITY, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, QUANTITY_RELATED, OPTIONAL, "
    "MUTUALLY_EXCLUSIVE_OPTIONS, BOM_ITEM_TYPE, INCLUDE_ON_SHIP_DOCS, REQUIRED_FOR_REVENUE, REQUIRED_TO_SHIP, "
    "SHIPPING_ALLOWED, INCLUDE_IN_COST_ROLLUP, CHECK_ATP, SO_BASIS, LOW_QUANTITY, HIGH_QUANTITY, "
    "remaining_ITEM_ID_1, remaining_item_code_1, remaining_item_NAME_1, remaining_item_UNIT_1, remaining_item_qty_1, "
    "remaining_ITEM_ID_2, remaining_item_code_2, remaining_item_NAME_2, remaining_item_UNIT_2, remaining_item_qty_2, "
    "remaining_ITEM_ID_3, remaining_item_code_3, remaining_item_NAME_3, remaining_item_UNIT_3, remaining_item_qty_3, "
    "TechCODE");
// Without the owner columns, which get new meanings in the product table, and without CREATED_BY,
// which is stamped afterwards.
const QString OperationColumns = QStringLiteral(
    "NAME, CODE, UNIT_NAME, DifficultyNum, CHECK_LEVEL, DESCRIPTION, CHECKMUST, BarCodeOk, CHECKTECH_FIRST, NdTechCheck, "
    "TECH_MAP_NO, IS_KEY_TECH, TechFlowMinite, SN_NUM, QUANTITY, WIP_SameNum, SecrecyTECH, WorkerNum, UNIT_PRICE, "
    "MAKE_PRICE, SellPrice, needHour, HourPrice, VendorID, ndSendOut, VendorCode, VendorName, MinHours, SingleMinute, "
    "taxUnitPrice, SN_NUM_TechInPdt, Scrap_Rate, Weight, TechRemainder, Single_Compensate, lot_pass_count, cur_Stage, "
    "UNIT_PRICE_Tatal_Before, MAKE_PRICE_Tatal_Before, ImageID, TechType");
// AskChkNum and ChkBaseNum are missing here on purpose of the insert: they come rounded from the
// value rows. CREATED_BY is in the list, so the author of the engineering row is carried over.
const QString SpecialColumns = QStringLiteral(
    "Inv_item_id, SAMPLE_TYPE, Tech_code, Tech_name, special_CODE, special_NAME, UNIT_NAME, STD_VALUE, LEFT_VALUE, "
    "RIGHT_VALUE, MAX_VALUE, MIN_VALUE, CHECK_LEVEL, cur_Stage, DESCRIPTION, CREATED_BY, ck_Num, ImageID");
const QString TieColumns = QStringLiteral("TIE_ID, TIE_CODE, TIE_NAME, DESCRIPTION, NEED_QUANTITY");

// "ID, NAME" with "s." gives "s.ID, s.NAME". The trim is needed because the lists are separated by
// a comma and a blank, and the blank would otherwise end up between prefix and name.
QString WithPrefix(const QString& columns, const QString& prefix)
{
    QStringList out;
    for (const QString& c : columns.split(QLatin1Char(',')))
        out << prefix + c.trimmed();
    return out.join(QStringLiteral(", "));
}

} // namespace

TBomGenerate::TBomGenerate(TdmUpdata& dm, TBomCheck& check)
    : dm_(&dm)
    , check_(&check)
{
}

// For use on a worker: the connection and the stamps are handed in, so the copying methods need
// nothing from the data module.
TBomGenerate::TBomGenerate(db::Connection& conn, Stamps stamps, ui::RunContext* ctx)
    : conn_(&conn)
    , stamps_(std::move(stamps))
    , ctx_(ctx)
{
}

// A connection handed in goes first; the data module is asked only in an object made for the
// window.
db::Connection& TBomGenerate::Conn()
{
    return conn_ ? *conn_ : dm_->Data_01();
}

// `ctx_` is null when the copy does not run inside a long run.
void TBomGenerate::Step(int done)
{
    RunStep(ctx_, done, Steps);
}

// Reads the session, so it must be called before the work moves to a worker. One set of stamps
// gives the copied rows the same time and user.
TBomGenerate::Stamps TBomGenerate::TakeStamps() const
{
    const auto& gp = dm_->GlobalParams();
    return {dm_->SessionNow(), gp.GetUserID(), gp.GetLoginLogID()};
}

void TBomGenerate::ShowKey(const char* key)
{
    dm_->Op().showMessage(dm_->GetMsg(QString::fromLatin1(TBomCheck::Section), QString::fromLatin1(key)),
                          TdmUpdata::ProgramTitle());
}

// The result depends on the way taken. Without `run`, true means that the product BOM has been
// written. With `run`, true means that the check has been started, and `ended` follows later; when
// a refusal before the start returns false, `ended` is not called here.
bool TBomGenerate::BOM1Click(int nodeId, ui::LongRun* run, std::function<void()> ended)
{
    check_->Start();
    db::Connection& conn = dm_->Data_01();
    if (nodeId <= 0) {
        ShowKey("MSG12");
        return false;
    }
    // A null result covers both an unknown node and a node whose PARENT is null; the two get the
    // same message.
    const QVariant parent = conn.scalar(QStringLiteral("SELECT PARENT FROM BOM_BILL_OF_MATERIALS WHERE ID = ?"), {nodeId});
    if (parent.isNull()) {
        ShowKey("MSG12");
        return false;
    }
    // Generation starts from a top node, one with PARENT 0; a sub-assembly is refused.
    if (parent.toInt() != 0) {
        ShowKey("MSG13");
        return false;
    }
    // Cleared before the check, because AfterCheck takes a set flag as a sign that this check
    // found a recursion.
    dm_->GlobalParams().SetBomEditFlag(false);
    if (!run) {
        // A fault anywhere below (already shown) refuses the generation, as one of the node itself.
        if (!check_->CheckBom(nodeId) || check_->Faulted())
            return false;
        return AfterCheck(nodeId, nullptr, {});
    }
    // The check walks on the worker first (its questions asked in between, its costs written
    // and its messages shown after its commit); the generation goes on when it has ended.
    return check_->StartRun(nodeId, *run, [this, run, nodeId, ended] {
        // Tells who calls `ended`. When AfterCheck has started the second run, the end of that run
        // does; in the other cases, a failed check, a refusal or a database error, it is called
        // below.
        bool writing = false;
        if (run->lastOutcome() == ui::RunOutcome::Done && !check_->Faulted()) {
            try {
                writing = AfterCheck(nodeId, run, ended);
            } catch (const db::DbError& e) {
                dm_->Op().showError(e.message(), TdmUpdata::ProgramTitle());
            }
        }
        if (!writing && ended)
            ended();
    });
}

// What is decided between check and copy: recursion, parts not ready, a missing item, an existing
// product BOM, and last the two questions. True means written when `run` is null, and started when
// it is not.
bool TBomGenerate::AfterCheck(int nodeId, ui::LongRun* run, std::function<void()> ended)
{
    if (dm_->GlobalParams().GetBomEditFlag()) {
        dm_->Op().showMessage(QStringLiteral("产品结构出现递归,不能生成产品BOM"), TdmUpdata::ProgramTitle());
        return false;
    }
    if (check_->FNotReady) {
        dm_->Op().showMessage(QStringLiteral("该产品中引用的部分零部件BOM:") + check_->FNotReadyCodes
                                 + QStringLiteral(",还没有准备好，暂时不能转成产品BOM"),
                             TdmUpdata::ProgramTitle());
        return false;
    }
    db::Query item = dm_->Data_01().query(QStringLiteral("SELECT i.id, i.BOM_ID FROM BOM_BILL_OF_MATERIALS b "
                                                         "JOIN inv_items i ON i.id = b.INV_ITEM_ID WHERE b.ID = ?"),
                                          {nodeId});
    if (!item.next()) {
        ShowKey("MSG14");
        return false;
    }
    const int itemId = item.integer(QStringLiteral("id"));
    // WriteProductBom stores the new top row in this column, so a second generation for the same
    // item is refused here.
    if (item.integer(QStringLiteral("BOM_ID")) > 0) {
        ShowKey("MSG15");
        return false;
    }
    const QString section = QString::fromLatin1(TBomCheck::Section);
    // The first No ends it: the second question is then not asked.
    if (!dm_->Op().confirm(dm_->GetMsg(section, QStringLiteral("MSG16")), TdmUpdata::ProgramTitle())
        || !dm_->Op().confirm(dm_->GetMsg(section, QStringLiteral("MSG17")), TdmUpdata::ProgramTitle()))
        return false;
    const QString copied = QStringLiteral("已经复制到产品BOM中,重新打开产品BOM模块就可以看到");
    if (run) {
        // Carries the worker's result to the callback that shows it, so that no message is shown
        // from the worker.
        struct Outcome {
            bool copied = false;
            QString failKey;
        };
        // Taken here, before the start, and captured by value. The worker's function holds copies
        // only and neither `this` nor the data module.
        const Stamps stamps = TakeStamps();
        const bool started = run->start<Outcome>(
            QStringLiteral("生成产品BOM"), ui::RunAccess::Write,
            [stamps, itemId, nodeId](ui::RunContext& ctx) {
                Outcome out;
                out.copied = WriteProductBom(ctx.conn(), stamps, itemId, nodeId, &ctx, &out.failKey);
                return out;
            },
            [this, copied](Outcome& out) {
                ShowAfterCopy(out.copied, out.failKey);
                if (out.copied)
                    dm_->Op().showMessage(copied, TdmUpdata::ProgramTitle());
            });
        // The same run object serves several runs, so the connection must fire once; a lasting one
        // would call this `ended` again after a later run.
        if (started && ended)
            QObject::connect(run, &ui::LongRun::finished, run, [ended] { ended(); }, Qt::SingleShotConnection);
        return started;
    }
    if (!CopyToProductBom(itemId, nodeId))
        return false;
    dm_->Op().showMessage(copied, TdmUpdata::ProgramTitle());
    return true;
}

// The key names the reason when the copy found one, which is a node without an item (MSG29). For
// other failures the key is empty and no message comes from here.
void TBomGenerate::ShowAfterCopy(bool copied, const QString& failKey)
{
    if (copied)
        ShowKey("MSG18");
    else if (!failKey.isEmpty())
        ShowKey(failKey.toLatin1().constData());
}

bool TBomGenerate::CopyToProductBom(int itemId, int topNodeId)
{
    QString failKey;
    // The messages come when the transaction has ended: the database is free while they are up.
    const bool copied = WriteProductBom(dm_->Data_01(), TakeStamps(), itemId, topNodeId, nullptr, &failKey);
    ShowAfterCopy(copied, failKey);
    return copied;
}

// Works on a local TBomGenerate with the given connection, so the same code serves the window and
// the worker. The copied rows, the item's link to them and the start date belong to one
// transaction: if one part fails, the function returns without the commit.
bool TBomGenerate::WriteProductBom(db::Connection& conn, const Stamps& stamps, int itemId, int topNodeId,
                                   ui::RunContext* ctx, QString* failKey)
{
    TBomGenerate copy(conn, stamps, ctx);
    // Makes the first row copied the top of a product BOM, with Ptype 0. TBomCostData reads rows
    // with Ptype 1 as components.
    copy.FPdtRootPending = true;
    db::Transaction tx(conn);
    int newRow = 0;
    // The chain stops at the first failure, so the item is linked to the new row only after the
    // structure and its routings have been copied.
    const bool copied = copy.CopyNodeToProductBom(topNodeId, 0, newRow) == 0 && itemId > 0 && newRow > 0
                        && db::TryStatement(conn, [&] {
                               conn.exec(QStringLiteral("UPDATE inv_items SET BOM_ID = ? WHERE ID = ?"), {newRow, itemId});
                               // This date comes from the database's clock, unlike the creation
                               // stamps, which come from the session.
                               conn.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET START_USE_DATE = %1 WHERE ID = ?")
                                             .arg(conn.dialect().now()),
                                         {newRow});
                           });
    // Fetched on success and failure alike, before the local object goes out of scope.
    if (failKey)
        *failKey = copy.failKey_;
    if (!copied)
        return false;
    tx.commit();
    return true;
}

// Copies the node and what lies below it, with the routings, under the product row `parentRow` (0
// for a new top). It first reads the whole structure, then reserves keys and writes. Returns 0 or
// -1; `newRow` stays 0 unless everything has been committed.
int TBomGenerate::CopyNodeToProductBom(int engNode, int parentRow, int& newRow)
{
    db::Connection& conn = Conn();
    newRow = 0;
    failKey_.clear();
    Step(0);
    // The structure, level by level; each node once even if the rows should loop.
    QHash<int, std::vector<std::pair<int, int>>> children; // node -> (child, item)
    int rootItem = 0;
    bool rootFound = false;
    ReadIn(conn, QStringLiteral("SELECT ID, INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS WHERE ID IN (%1)"), {engNode},
           [&](db::Query& q) {
               rootFound = true;
               rootItem = q.integer(QStringLiteral("INV_ITEM_ID"));
           });
    if (!rootFound)
        return -1;
    // The start node is entered from the beginning, so a row that leads back to it is dropped like
    // other repeats. Without this the level loop would not end on a looping structure.
    QSet<int> seen{engNode};
    std::vector<int> level{engNode};
    while (!level.empty()) {
        std::vector<int> next;
        // One query per level and block, not per node: a structure five levels deep with at most
        // 500 nodes on a level takes five, the last of which finds no children.
        ReadIn(conn,
               QStringLiteral("SELECT ID, PARENT, INV_ITEM_ID FROM BOM_BILL_OF_MATERIALS WHERE PARENT IN (%1) ORDER BY ID"),
               level, [&](db::Query& q) {
                   const int id = q.integer(QStringLiteral("ID"));
                   if (seen.contains(id))
                       return;
                   seen.insert(id);
                   // Children stay in ID order although the sort covers one block only: a parent
                   // is in exactly one block, so its children come from one query.
                   children[q.integer(QStringLiteral("PARENT"))].push_back({id, q.integer(QStringLiteral("INV_ITEM_ID"))});
                   next.push_back(id);
               });
        level = std::move(next);
    }
    // Depth first, children by ID: (engineering node, item, engineering parent).
    struct Node { int eng, item, engParent; };
    std::vector<Node> order;
    // A node is listed before its children. The key assignment below relies on it, since it looks
    // up the parent's new key while going through the list once.
    std::function<void(int, int, int)> visit = [&](int node, int item, int engParent) {
        order.push_back({node, item, engParent});
        for (const auto& [child, childItem] : children.value(node))
            visit(child, childItem, node);
    };
    visit(engNode, rootItem, 0);
    // One node without an item refuses the whole copy, and does so before keys are reserved or
    // rows written.
    for (const Node& n : order)
        if (n.item <= 0) {
            failKey_ = QStringLiteral("MSG29");
            return -1;
        }
    Step(1);

    db::Transaction tx(conn);
    // Gives the first of a run of consecutive keys, one per node: 40 nodes from 1001 on take 1001
    // to 1040, with the top node at 1001. The stamping below depends on the run having no gaps.
    const int first = ReserveKeyBlock(conn, QStringLiteral("BOM_BILL_OF_MATERIALS_PDT"), QStringLiteral("ID"),
                                      int(order.size()));
    if (first <= 0)
        return -1;
    QHash<int, int> newOf;
    std::vector<QVariantList> rows;
    std::vector<NodeCopy> copies;
    // The mark is used up by this copy, so a further call on the same object would add its first
    // node with Ptype 1.
    const bool root = FPdtRootPending;
    FPdtRootPending = false;
    for (size_t i = 0; i < order.size(); ++i) {
        const int id = first + int(i);
        newOf.insert(order[i].eng, id);
        // The first node hangs under the caller's row, the others under the new key of their
        // engineering parent. With nodes 10 and 11 (11 below 10), first key 1001, parentRow 0 and
        // the root mark set, the rows are (10, 1001, 0, 0) and (11, 1002, 1001, 1).
        const int parent = i == 0 ? parentRow : newOf.value(order[i].engParent);
        rows.push_back({order[i].eng, id, parent, i == 0 && root ? 0 : 1});
        copies.push_back({order[i].eng, id, order[i].item});
    }
    // With a handed-in connection the stamps were handed in as well; otherwise they are taken from
    // the session now.
    if (!conn_)
        stamps_ = TakeStamps();
    const bool ok = db::TryStatement(conn, [&] {
        // Columns 1 to 4 of the value rows are old key, new key, new parent and Ptype. A blank
        // MAP_NO or SPECIFICATION becomes null; a filled one is replaced by the item's present
        // value, not copied from the engineering row.
        InsertMapped(conn,
                     QStringLiteral("BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, %1, MAP_NO, SPECIFICATION)")
                         .arg(GenerateNodeColumns),
                     QStringLiteral("m.column2, m.column3, m.column4, %1, "
                                    "CASE WHEN TRIM(COALESCE(s.MAP_NO, '')) = '' THEN NULL ELSE "
                                    "(SELECT i.MAP_NO FROM inv_items i WHERE i.id = s.INV_ITEM_ID) END, "
                                    "CASE WHEN TRIM(COALESCE(s.SPECIFICATION, '')) = '' THEN NULL ELSE "
                                    "(SELECT i.SPECIFICATION FROM inv_items i WHERE i.id = s.INV_ITEM_ID) END")
                         .arg(WithPrefix(GenerateNodeColumns, QStringLiteral("s."))),
                     QStringLiteral("BOM_BILL_OF_MATERIALS"), QStringLiteral("ID"),
                     {QStringLiteral("INTEGER"), QStringLiteral("INTEGER"), QStringLiteral("INTEGER"),
                      QStringLiteral("INTEGER")},
                     rows);
        const int last = first + int(order.size()) - 1;
        // The key range picks exactly the rows just inserted, because their keys are consecutive.
        conn.exec(QStringLiteral("UPDATE BOM_BILL_OF_MATERIALS_PDT SET CREATION_DATE = ?, LAST_UPDATE_DATE = ?, "
                                 "CREATED_BY = ?, LAST_UPDATED_BY = ?, LAST_LOGIN_ID = ? WHERE ID >= ? AND ID <= ?"),
                  {stamps_.now, stamps_.now, stamps_.userId, stamps_.userId, stamps_.loginId, first, last});
        conn.exec(QStringLiteral("UPDATE inv_items SET Has_Change_Other = 'Y' WHERE id IN (SELECT INV_ITEM_ID FROM "
                                 "BOM_BILL_OF_MATERIALS_PDT WHERE ID >= ? AND ID <= ?)"),
                  {first, last});
    });
    if (!ok)
        return -1;
    Step(2);
    // Still inside the transaction, so a routing that cannot be written takes the copied structure
    // with it.
    if (!CopyRoutings(copies))
        return -1;
    tx.commit();
    // Set after the commit, so the caller does not see the key of a row that was not kept.
    newRow = first;
    return 0;
}

// The same routing copy for a single node whose product row already exists, in a transaction of
// its own.
int TBomGenerate::CopyRoutingToProduct(int itemId, int newRow, int engNode)
{
    if (!conn_)
        stamps_ = TakeStamps();
    db::Connection& conn = Conn();
    db::Transaction tx(conn);
    if (!CopyRoutings({{engNode, newRow, itemId}}))
        return -1;
    tx.commit();
    return 0;
}

// Copies the operations of the nodes and what hangs on them. Operations go first, since inspection
// rows and ties need the new operation keys. Commits nothing itself: the caller's transaction
// decides. A database error inside is caught, logged and returned as false.
bool TBomGenerate::CopyRoutings(const std::vector<NodeCopy>& nodes)
{
    db::Connection& conn = Conn();
    QString error;
    const bool ok = db::TryStatement(
        conn,
        [&] {
            // The pointers lead into `nodes`, which the caller keeps alive for the whole call.
            QHash<int, const NodeCopy*> byNode;
            std::vector<int> engNodes;
            for (const NodeCopy& n : nodes) {
                byNode.insert(n.engNode, &n);
                engNodes.push_back(n.engNode);
            }
            struct Op { int old; int item; int newRow; };
            std::vector<Op> ops;
            ReadIn(conn,
                   QStringLiteral("SELECT ID, Inv_item_id FROM inv_items_Technics WHERE Inv_item_id IN (%1) "
                                  "ORDER BY Inv_item_id, SN_NUM, ID"),
                   engNodes, [&](db::Query& q) {
                       // Inv_item_id holds the engineering node's key in this table, as in
                       // RoutingCost. In the product table the column of that name gets the item's
                       // id, and the product row goes into BOM_PDT_ID.
                       const NodeCopy* n = byNode.value(q.integer(QStringLiteral("Inv_item_id")));
                       ops.push_back({q.integer(QStringLiteral("ID")), n->itemId, n->newRow});
                   });
            // Leaves the lambda only: nodes without operations count as copied, with nothing to
            // write.
            if (ops.empty())
                return;
            const int firstOp = ReserveKeyBlock(conn, QStringLiteral("BOM_PDT_items_Technics"), QStringLiteral("id"),
                                                int(ops.size()));
            // The lambda has no result to return, so an exception is what makes TryStatement
            // report failure and pass the text on to the log.
            if (firstOp <= 0)
                throw db::DbError(QStringLiteral("no keys of BOM_PDT_items_Technics"));
            QHash<int, std::pair<int, int>> newOp; // old operation -> (new operation, item)
            std::vector<QVariantList> opRows;
            std::vector<int> oldOps;
            for (size_t i = 0; i < ops.size(); ++i) {
                newOp.insert(ops[i].old, {firstOp + int(i), ops[i].item});
                opRows.push_back({ops[i].old, firstOp + int(i), ops[i].newRow, ops[i].item});
                oldOps.push_back(ops[i].old);
            }
            const QStringList ints{QStringLiteral("INTEGER"), QStringLiteral("INTEGER"), QStringLiteral("INTEGER"),
                                   QStringLiteral("INTEGER")};
            InsertMapped(conn,
                         QStringLiteral("BOM_PDT_items_Technics (id, BOM_PDT_ID, Inv_item_id, %1)")
                             .arg(OperationColumns),
                         QStringLiteral("m.column2, m.column3, m.column4, %1")
                             .arg(WithPrefix(OperationColumns, QStringLiteral("s."))),
                         QStringLiteral("inv_items_Technics"), QStringLiteral("ID"), ints, opRows);
            conn.exec(QStringLiteral("UPDATE BOM_PDT_items_Technics SET CREATED_BY = ? WHERE id >= ? AND id <= ?"),
                      {stamps_.userId, firstOp, firstOp + int(ops.size()) - 1});
            Step(3);

            // Inspection characteristics of the operation for the node's item.
            std::vector<QVariantList> specials;
            ReadIn(conn,
                   QStringLiteral("SELECT id, Technics_ID, Inv_item_id, AskChkNum, ChkBaseNum FROM inv_items_special_Tech "
                                  "WHERE Technics_ID IN (%1) ORDER BY Technics_ID, ck_Num, id"),
                   oldOps, [&](db::Query& q) {
                       const auto op = newOp.value(q.integer(QStringLiteral("Technics_ID")));
                       // An operation can carry characteristics for several items; those for other
                       // items than the node's stay behind.
                       if (q.integer(QStringLiteral("Inv_item_id")) != op.second)
                           return;
                       // The 0 holds the place of the new key, which is filled in once the number
                       // of rows, and with it the size of the key block, is known.
                       specials.push_back({q.integer(QStringLiteral("id")), 0, op.first,
                                           RoundedWhole(q.value(QStringLiteral("AskChkNum"))),
                                           RoundedWhole(q.value(QStringLiteral("ChkBaseNum")))});
                   });
            if (!specials.empty()) {
                const int firstSpecial = ReserveKeyBlock(conn, QStringLiteral("BOM_PDT_items_Technics_special"),
                                                         QStringLiteral("id"), int(specials.size()));
                if (firstSpecial <= 0)
                    throw db::DbError(QStringLiteral("no keys of BOM_PDT_items_Technics_special"));
                for (size_t i = 0; i < specials.size(); ++i)
                    specials[i][1] = firstSpecial + int(i);
                // The two rounded numbers are cast to DOUBLE PRECISION, which also gives a null
                // among them a type.
                InsertMapped(conn,
                             QStringLiteral("BOM_PDT_items_Technics_special (id, Technics_ID, AskChkNum, ChkBaseNum, %1)")
                                 .arg(SpecialColumns),
                             QStringLiteral("m.column2, m.column3, m.column4, m.column5, %1")
                                 .arg(WithPrefix(SpecialColumns, QStringLiteral("s."))),
                             QStringLiteral("inv_items_special_Tech"), QStringLiteral("id"),
                             {QStringLiteral("INTEGER"), QStringLiteral("INTEGER"), QStringLiteral("INTEGER"),
                              QStringLiteral("DOUBLE PRECISION"), QStringLiteral("DOUBLE PRECISION")},
                             specials);
            }

            Step(4);
            // Ties of the operation.
            std::vector<QVariantList> ties;
            ReadIn(conn,
                   QStringLiteral("SELECT ID, BOM_TECH_ID FROM inv_items_Technics_TIE_ADD WHERE BOM_TECH_ID IN (%1) "
                                  "ORDER BY BOM_TECH_ID, ID"),
                   oldOps, [&](db::Query& q) {
                       // Ties carry no item of their own in this query, so they are taken over for
                       // each copied operation without a filter.
                       ties.push_back({q.integer(QStringLiteral("ID")), 0,
                                       newOp.value(q.integer(QStringLiteral("BOM_TECH_ID"))).first});
                   });
            if (!ties.empty()) {
                const int firstTie = ReserveKeyBlock(conn, QStringLiteral("BOM_PDT_items_Technics_TIE_ADD"),
                                                     QStringLiteral("ID"), int(ties.size()));
                if (firstTie <= 0)
                    throw db::DbError(QStringLiteral("no keys of BOM_PDT_items_Technics_TIE_ADD"));
                for (size_t i = 0; i < ties.size(); ++i)
                    ties[i][1] = firstTie + int(i);
                InsertMapped(conn, QStringLiteral("BOM_PDT_items_Technics_TIE_ADD (ID, BOM_TECH_ID, %1)").arg(TieColumns),
                             QStringLiteral("m.column2, m.column3, %1").arg(WithPrefix(TieColumns, QStringLiteral("s."))),
                             QStringLiteral("inv_items_Technics_TIE_ADD"), QStringLiteral("ID"),
                             {QStringLiteral("INTEGER"), QStringLiteral("INTEGER"), QStringLiteral("INTEGER")}, ties);
            }
        },
        &error);
    // The reason goes to the log and not to the caller, which learns just that the routing was not
    // written.
    if (!ok)
        qCWarning(lcGenerate) << "product routing not written:" << error;
    return ok;
}

} // namespace tarn::basedata
