/*
 * Turns worksheet rows into engineering BOM nodes and routing operations, building the result in
 * memory before anything is written. Prepare copies the cells, user, time and key message into a
 * plan; Run then works from that plan and a connection alone, on an object that has no data
 * module. Inside Run the order is fixed: lookups, check, import pass, item details, write. Node
 * and operation rows hold pointers into items_ and techs_, so neither vector may grow or be
 * refilled once the import pass has begun. Marks for the workbook gather in written_ through all
 * passes, and Import wraps the same path for a direct call.
 */
#include "basedata/boms/TEngBomLoadIn.h"
#include "basedata/imports/BulkInsert.h"
#include "basedata/imports/SheetColumns.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "shared/TGlobalParams.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TdmUpdata.h"
#include <QElapsedTimer>
#include <algorithm>

namespace tarn::basedata {

namespace {

// Both time cells share this text; the column of the mark tells them apart, K for the preparation
// time in H and L for the standard time in I.
const QString TimeNotNumber = QStringLiteral("工序准备时间（分钟）及工艺加工标准时间(秒)必须是数值");

// A cell as a number; nothing when it holds none.
std::optional<double> CellNumber(const QString& cell)
{
    // The flag decides, not the value: a cell holding 0 is a number and must stay distinct from a
    // cell holding text, because the callers replace the two by different defaults.
    bool ok = false;
    const double value = os::ReadFiniteNumber(cell, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

// Objects made here can use Prepare and Import, which need dm_. The object inside Run comes from
// the private constructor and has dm_ null, so nothing reached from Run may touch it.
TEngBomLoadIn::TEngBomLoadIn(TdmUpdata& dm) : dm_(&dm) {}

std::vector<TEngBomRow> TEngBomLoadIn::ReadRows(const sheet::Sheet& sheet, int lastRow)
{
    std::vector<TEngBomRow> rows;
    // The heading row is not counted: lastRow 5 gives room for the four rows 2 to 5, and lastRow 0
    // is held at 0 instead of turning into a huge unsigned size.
    rows.reserve(size_t(std::max(0, lastRow - 1)));
    for (int r = 2; r <= lastRow; ++r) {
        TEngBomRow row;
        row.sheetRow = r;
        // sheetRow counts from 1 while the sheet is asked by an index from 0, so workbook row 2 is
        // index 1. Mark makes the same shift when it stores a cell.
        const QStringList texts = sheet.rowTexts(r - 1, I + 1);
        for (int c = A; c <= I; ++c)
            if (c != B && c != D) // the names of parent and child are not read
                row.cells[size_t(c)] = texts[c].trimmed();
        rows.push_back(std::move(row));
    }
    return rows;
}

void TEngBomLoadIn::OpenLookups(db::Connection& conn)
{
    // The maps hold indexes and not pointers, because items_ still moves its elements while it
    // grows. They are emptied together with the vector, or old indexes would name other items.
    items_.clear();
    itemByCode_.clear();
    itemBySpec_.clear();
    // What finds an item; the rest of the items the nodes name is read when they are known.
    db::Query q = conn.query(QStringLiteral("SELECT ID, CODE, SPECIFICATION FROM inv_items ORDER BY ID"));
    while (q.next()) {
        Item item;
        item.id = q.value(0).toInt();
        item.code = q.value(1).toString().trimmed();
        item.model = q.value(2).toString();
        const int index = int(items_.size());
        itemByCode_.insert(item.code, index);
        const QString spec = item.model.trimmed();
        // The first item with a model text keeps it, so with ORDER BY ID the lowest ID wins. A
        // code that appears twice after trimming behaves the other way round: insert replaces, and
        // the highest ID wins.
        if (!spec.isEmpty() && !itemBySpec_.contains(spec))
            itemBySpec_.insert(spec, index);
        items_.push_back(std::move(item));
    }
    techs_.clear();
    techByCode_.clear();
    techByName_.clear();
    db::Query t = conn.query(QStringLiteral(
        "SELECT CODE, NAME, UNIT_NAME, DESCRIPTION, Man_PRICE, MAKE_PRICE, HourPrice, BASE_NUM, QUANTITY "
        "FROM BAS_Technics ORDER BY CODE"));
    while (t.next()) {
        // The order of the values must follow the SELECT list, since the struct is filled by
        // position. The name is stored as read and trimmed for the lookup key alone.
        Tech tech{t.value(0).toString().trimmed(), t.value(1).toString(), t.value(2).toString(), t.value(3).toString(),
                  t.value(4).toDouble(), t.value(5).toDouble(), t.value(6).toDouble(), t.value(7).toDouble(),
                  t.value(8).toDouble()};
        const int index = int(techs_.size());
        techByCode_.insert(tech.code, index);
        const QString name = tech.name.trimmed();
        if (!name.isEmpty() && !techByName_.contains(name))
            techByName_.insert(name, index);
        techs_.push_back(std::move(tech));
    }
}

void TEngBomLoadIn::ReadItemDetails(db::Connection& conn)
{
    // An item used by many nodes is entered once, so its details are read once. The node's pointer
    // is const; its distance from the start of items_ gives the index of the same item for
    // writing.
    QHash<int, Item*> byId;
    for (const EngBomNodeRow& n : nodeRows_)
        byId.insert(n.item->id, &items_[size_t(n.item - items_.data())]);
    const QList<int> ids = byId.keys();
    // The IDs go out in blocks so that the number of bound values per statement stays limited:
    // 1200 items make three queries of 500, 500 and 200.
    constexpr qsizetype Block = 500;
    for (qsizetype from = 0; from < ids.size(); from += Block) {
        const QList<int> block = ids.mid(from, Block);
        QVariantList values;
        for (int id : block)
            values << id;
        db::Query q = conn.query(QStringLiteral("SELECT ID, NAME, ITEM_VERTION, DESCRIPTION, MAP_NO FROM inv_items "
                                                "WHERE ID IN (%1)")
                                     .arg(db::Placeholders(block.size())),
                                 values);
        while (q.next()) {
            Item* item = byId.value(q.value(0).toInt());
            item->name = q.value(1).toString();
            item->version = q.value(2).toString();
            item->description = q.value(3).toString();
            item->mapNo = q.value(4).toString();
        }
    }
}

// A code wins over a model text when the same text is both. Empty text finds nothing. The pointer
// returned stays good until OpenLookups fills items_ again.
const TEngBomLoadIn::Item* TEngBomLoadIn::FindItem(const QString& codeOrSpec) const
{
    if (codeOrSpec.isEmpty())
        return nullptr;
    for (const QHash<QString, int>* table : {&itemByCode_, &itemBySpec_}) {
        const auto it = table->constFind(codeOrSpec);
        if (it != table->constEnd())
            return &items_[size_t(*it)];
    }
    return nullptr;
}

const TEngBomLoadIn::Tech* TEngBomLoadIn::FindTech(const QString& f, const QString& g) const
{
    // The order is the rule: F as a code, F as a name, then G as a name. An F that is unknown can
    // therefore still be answered by G, and an empty key is passed over.
    for (const auto& [table, key] : {std::pair{&techByCode_, f}, std::pair{&techByName_, f}, std::pair{&techByName_, g}}) {
        if (key.isEmpty())
            continue;
        const auto it = table->constFind(key);
        if (it != table->constEnd())
            return &techs_[size_t(*it)];
    }
    return nullptr;
}

// One cell keeps one mark, the last one set. A quantity warning in J is thus replaced by the
// imported mark when the same row goes on to make a node or an operation.
void TEngBomLoadIn::Mark(int sheetRow, int column, const QString& text)
{
    written_[{sheetRow - 1, column}] = text;
}

bool TEngBomLoadIn::Check(const std::vector<TEngBomRow>& rows)
{
    // The loop does not stop at the first fault, so one run marks all the rows to be corrected.
    // The test for an empty row is the same as in ImportRows and the two must stay alike.
    bool ok = true;
    for (const TEngBomRow& row : rows) {
        const auto& cell = row.cells;
        if (cell[A].isEmpty() && cell[C].isEmpty() && cell[F].isEmpty())
            continue;
        if (!cell[A].isEmpty() && !FindItem(cell[A])) {
            Mark(row.sheetRow, J, QStringLiteral("父项编码(或规格型号)不存在， "));
            ok = false;
        }
        if (!cell[C].isEmpty() && !FindItem(cell[C])) {
            Mark(row.sheetRow, K, QStringLiteral("子项编码(或规格型号)不存在，"));
            ok = false;
        }
        if ((!cell[F].isEmpty() || !cell[G].isEmpty()) && !FindTech(cell[F], cell[G])) {
            Mark(row.sheetRow, L, QStringLiteral("工艺编码不存在 "));
            ok = false;
        }
    }
    return ok;
}

std::optional<TEngBomImportPlan> TEngBomLoadIn::Prepare(const sheet::Sheet& sheet, int lastRow, bool minutes)
{
    if (lastRow < 2) {
        dm_->ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
        return std::nullopt;
    }
    // Everything that needs the data module is taken here, including the text for failed key
    // reservation, which WriteRows throws as an error without being able to look it up.
    TEngBomImportPlan plan;
    plan.rows = ReadRows(sheet, lastRow);
    plan.minutes = minutes;
    plan.userId = dm_->GlobalParams().GetUserID();
    plan.now = dm_->SessionNow();
    plan.noKeys = dm_->GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
    return plan;
}

TEngBomImportResult TEngBomLoadIn::Run(db::Connection& conn, const TEngBomImportPlan& plan, ui::RunContext* ctx)
{
    TEngBomLoadIn run;
    // The plan is kept by address and WriteRows reads the user and time through it, so it must
    // live until Run returns.
    run.plan_ = &plan;
    TEngBomImportResult result;
    RunStep(ctx, 0, 0);
    run.OpenLookups(conn);
    // A refused run ends before the transaction is opened. Its marks still go back to the caller,
    // as they are what tells the user which rows to correct.
    if (!run.Check(plan.rows)) {
        result.refused = true;
        result.written = std::move(run.written_);
        return result;
    }
    RunStep(ctx, 0, 0);
    result.made = run.ImportRows(plan.rows, plan.minutes);
    // This has to follow the import pass, which settles the items that are needed, and it precedes
    // the transaction so that reading does not lengthen the time the lock is held.
    run.ReadItemDetails(conn);
    QElapsedTimer lock;
    lock.start(); // the first write takes SQLite's lock
    {
        db::Transaction tx(conn);
        run.WriteRows(conn, plan.noKeys, ctx);
        tx.commit();
    }
    result.lockMs = lock.elapsed();
    result.operations = run.operations_;
    result.written = std::move(run.written_);
    return result;
}

int TEngBomLoadIn::Import(const sheet::Sheet& sheet, int lastRow, bool minutes)
{
    written_.clear();
    operations_ = 0;
    const std::optional<TEngBomImportPlan> plan = Prepare(sheet, lastRow, minutes);
    if (!plan)
        return -1;
    QString error;
    try {
        TEngBomImportResult result = Run(dm_->Data_01(), *plan);
        // The marks are taken over before the refusal is looked at, so Written() holds them after
        // a refused run as well.
        written_ = std::move(result.written);
        if (result.refused) {
            dm_->ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
            return -1;
        }
        operations_ = result.operations;
        return result.made;
    } catch (const db::DbError& e) {
        error = e.message();
    }
    // Shown once the transaction has gone: the database is free while the message is up.
    dm_->Op().showError(error, TdmUpdata::ProgramTitle());
    return -1;
}

void TEngBomLoadIn::WriteRows(db::Connection& conn, const QString& noKeys, ui::RunContext* ctx)
{
    const qint64 total = qint64(nodeRows_.size() + opRows_.size());
    // A table with no rows reserves nothing and gets 0. Any other count must yield a positive
    // first key; otherwise the throw leaves the caller's transaction without a commit.
    const auto reserve = [&](const char* table, const char* key, size_t count) {
        if (count == 0)
            return 0;
        const int first = ReserveKeyBlock(conn, QString::fromLatin1(table), QString::fromLatin1(key), int(count));
        if (first <= 0)
            throw db::DbError(noKeys);
        return first;
    };
    const int firstNode = reserve("BOM_BILL_OF_MATERIALS", "id", nodeRows_.size());
    // With firstNode 501 the run's nodes 1, 2 and 3 become 501, 502 and 503. This works because
    // InsertNode numbers the nodes without gaps in the order they are stored.
    const int firstOp = reserve("inv_items_Technics", "ID", opRows_.size());
    // A number of the run n becomes the key first + n - 1; a top node's parent stays 0.
    const auto nodeKey = [firstNode](int n) { return n > 0 ? firstNode + n - 1 : 0; };
    qint64 done = 0;
    QVariantList row; // one row at a time: no allocation per row
    row.reserve(16);
    {
        BulkInsert nodes(conn, QStringLiteral("BOM_BILL_OF_MATERIALS"),
                         {QStringLiteral("ID"), QStringLiteral("PARENT"), QStringLiteral("INV_ITEM_ID"),
                          QStringLiteral("INV_ITEM_CODE"), QStringLiteral("NAME"), QStringLiteral("INV_ITEM_VERTION"),
                          QStringLiteral("ASSEMBLY_COMMENT"), QStringLiteral("SPECIFICATION"), QStringLiteral("MAP_NO"),
                          QStringLiteral("CURRENT_LEVEL_CODE"), QStringLiteral("COMPONENT_QUANTITY"),
                          QStringLiteral("COMPONENT_YIELD_FACTOR"), QStringLiteral("PRODUCT_QTY"),
                          QStringLiteral("PLANNING_FACTOR"), QStringLiteral("CREATION_DATE"), QStringLiteral("CREATED_BY")});
        nodes.onWritten([&](qint64 written) { RunStep(ctx, written, total); });
        // The yield, base quantity and planning factor of a new node are 1, as on every node made
        // in the form: without them the node's component quantity would count as none.
        for (const EngBomNodeRow& n : nodeRows_) {
            const Item& item = *n.item;
            row.clear();
            row << nodeKey(n.id) << nodeKey(n.parent) << item.id << item.code << item.name << item.version
                << item.description << item.model << item.mapNo << n.level << n.quantity << 1 << 1 << 1 << plan_->now
                << plan_->userId;
            nodes.add(row);
        }
        nodes.flush();
        // The operations' progress continues from this count, so both tables share one scale. With
        // 40 nodes and 60 operations, the first written operation reports 41 of 100 at the
        // earliest.
        done = nodes.written();
    }
    BulkInsert ops(conn, QStringLiteral("inv_items_Technics"),
                   {QStringLiteral("ID"), QStringLiteral("Inv_item_id"), QStringLiteral("CREATED_BY"),
                    QStringLiteral("CREATION_DATE"), QStringLiteral("SN_NUM"), QStringLiteral("CODE"), QStringLiteral("NAME"),
                    QStringLiteral("UNIT_NAME"), QStringLiteral("DESCRIPTION"), QStringLiteral("TechFlowMinite"),
                    QStringLiteral("QUANTITY"), QStringLiteral("UNIT_PRICE"), QStringLiteral("MAKE_PRICE"),
                    QStringLiteral("HourPrice"), QStringLiteral("SellPrice")});
    ops.onWritten([&](qint64 written) { RunStep(ctx, done + written, total); });
    int id = firstOp;
    for (const EngBomOperationRow& op : opRows_) {
        const Tech& tech = *op.tech;
        row.clear();
        // Inv_item_id takes the key of the node here, not the ID of the item. The values must keep
        // the order of the column list above, with the sale price as labour plus making.
        row << id++ << nodeKey(op.node) << plan_->userId << plan_->now << op.sn << tech.code << tech.name << tech.unit
            << tech.description << op.minutes << op.seconds << op.labour << op.making << tech.hourPrice
            << op.labour + op.making;
        ops.add(row);
    }
    ops.flush();
}

int TEngBomLoadIn::ImportRows(const std::vector<TEngBomRow>& rows, bool minutes)
{
    int made = 0;
    bool newBlock = true;
    // root stays at 0 or below when a block's first row yields no top node. The block's other rows
    // are then passed over until an empty row starts the next block.
    int root = 0;
    QString parent;
    QStringList parents; // the block's parent codes
    lastOpNode_ = 0;
    lastSn_ = 0;
    const QString imported = QString::fromUtf8(Imported);
    for (const TEngBomRow& row : rows) {
        // A copy, since the model texts in A and C are replaced by item codes next. After that,
        // parents, children and placed nodes can be compared by one spelling.
        auto cell = row.cells;
        if (cell[A].isEmpty() && cell[C].isEmpty() && cell[F].isEmpty()) {
            newBlock = true;
            parents.clear();
            continue;
        }
        for (int c : {A, C})
            if (const Item* item = cell[size_t(c)].isEmpty() ? nullptr : FindItem(cell[size_t(c)]))
                cell[size_t(c)] = item->code;
        double quantity = 1;
        if (!cell[C].isEmpty()) {
            const std::optional<double> e = CellNumber(cell[E]);
            if (!e)
                Mark(row.sheetRow, J, QStringLiteral("子件数量必须是数值"));
            // A quantity of 2.5 is kept, while 0.5, a negative number and text all become 1. Only
            // a cell that holds no number is marked.
            quantity = e && *e >= 1 ? *e : 1;
        }
        const Tech* tech = nullptr;
        double prepMinutes = 30, seconds = 1;
        if (!cell[F].isEmpty() || !cell[G].isEmpty()) {
            tech = FindTech(cell[F], cell[G]);
            const std::optional<double> h = CellNumber(cell[H]);
            if (!h)
                Mark(row.sheetRow, K, TimeNotNumber);
            prepMinutes = h && *h >= 0 ? *h : 30;
            const std::optional<double> i = CellNumber(cell[I]);
            // The unit factor applies to numbers alone: in minutes, 2 becomes 120 seconds and a
            // negative entry becomes 60, while a cell without a number stays at 1 second.
            if (!i)
                Mark(row.sheetRow, L, TimeNotNumber);
            else
                seconds = (*i < 0 ? 1 : *i) * (minutes ? 60 : 1);
        }
        if (newBlock) {
            newBlock = false;
            block_.clear();
            blockIndex_.clear();
            parent = cell[A];
            parents << parent;
            root = InsertNode(0, parent, 1, 0);
            if (root > 0) {
                ++made;
                Mark(row.sheetRow, J, imported);
            }
        } else if (!cell[A].isEmpty() && cell[A] != parent) {
            parent = cell[A];
            parents << parent;
        }
        if (root <= 0)
            continue;
        // The node is returned as a copy because InsertNode below appends to block_, which may
        // move its elements.
        const std::optional<Node> node = FindNode(parent, root);
        if (!node)
            continue;
        if (!cell[F].isEmpty() && tech && AppendOperation(node->id, *tech, seconds, prepMinutes))
            Mark(row.sheetRow, J, imported);
        // A code that has already stood as parent in this block is not placed again as a child.
        // The first row of a block can count twice in made, once for its product and once for its
        // child.
        if (!cell[C].isEmpty() && !parents.contains(cell[C]) && InsertNode(node->id, cell[C], quantity, node->level + 1) > 0) {
            ++made;
            Mark(row.sheetRow, J, imported);
        }
    }
    return made;
}

// Gives null for 0 and for a node of an earlier block, which is what ends the climbs towards the
// root in FindNode and InsertNode.
const TEngBomLoadIn::Node* TEngBomLoadIn::BlockNode(int id) const
{
    const auto it = blockIndex_.constFind(id);
    return it == blockIndex_.constEnd() ? nullptr : &block_[size_t(*it)];
}

std::optional<TEngBomLoadIn::Node> TEngBomLoadIn::FindNode(const QString& code, int root) const
{
    // Only the block's own nodes can lie under its new root.
    for (const Node& node : block_)
        if (node.code == code && node.parent == root)
            return node;
    // The search goes from the root's direct children to the root itself and then to deeper nodes.
    // Where a code stands in several deeper places, the one placed first receives the rows.
    if (const Node* top = BlockNode(root); top && top->code == code)
        return *top;
    for (const Node& node : block_) {
        if (node.code != code)
            continue;
        for (const Node* up = BlockNode(node.parent); up; up = BlockNode(up->parent))
            if (up->id == root)
                return node;
    }
    return std::nullopt;
}

int TEngBomLoadIn::InsertNode(int parent, const QString& code, double quantity, int level)
{
    // The climb starts at the parent itself, so a node cannot be put directly under its own code
    // either. The results below 0 are -1 for a code among the ancestors, -2 for a code already
    // under this parent and -3 for an unknown item.
    if (parent > 0) {
        // A BOM may not contain itself.
        for (const Node* up = BlockNode(parent); up; up = BlockNode(up->parent))
            if (up->code == code)
                return -1;
        for (const Node& node : block_)
            if (node.parent == parent && node.code == code)
                return -2;
    }
    const Item* item = code.isEmpty() ? nullptr : FindItem(code);
    if (!item)
        return -3;
    // Numbers start at 1, which leaves 0 free to mean no parent and lets callers test success with
    // a result above 0.
    const int id = int(nodeRows_.size()) + 1;
    nodeRows_.push_back({id, parent, item, level, quantity});
    if (parent == 0) {
        block_.clear();
        blockIndex_.clear();
    }
    blockIndex_.insert(id, int(block_.size()));
    block_.push_back(Node{id, parent, level, item->code});
    return id;
}

bool TEngBomLoadIn::AppendOperation(int node, const Tech& tech, double seconds, double minutes)
{
    // Operations of one node in a row are numbered 10, 20, 30; a change of node starts again at
    // 10. lastOpNode_ begins at 0, which no node has.
    if (node == lastOpNode_) {
        lastSn_ += 10;
    } else {
        lastOpNode_ = node;
        lastSn_ = 10;
    }
    double labour = tech.manPrice;
    double making = tech.makePrice;
    // Prices are first brought to one unit of the base, then scaled by time. A price of 12 with
    // base 10 gives 1.2; with 60 as the process's quantity and 120 seconds it becomes 2.4. A base
    // up to 1 or a quantity of 0 skips its step.
    if (tech.baseNum > 1) {
        labour /= tech.baseNum;
        making /= tech.baseNum;
    }
    if (tech.quantity > 0) {
        labour *= seconds / tech.quantity;
        making *= seconds / tech.quantity;
    }
    opRows_.push_back({node, &tech, lastSn_, minutes, seconds, labour, making});
    ++operations_;
    return true;
}

} // namespace tarn::basedata
