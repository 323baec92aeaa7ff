/*
 * Nets the latest MRP run level by level with the bucket table itself as working storage.
 * RunMrpRowByRow loads items, stock, supply and calendar, wires the netting hooks to them, then
 * lists the uncalculated items of each low-level code and hands them one by one to mrp::NetItem.
 * NetItem works on the rows through SqlBuckets, and the explosion hooks get the same table for the
 * components, which later levels then pick up. The level and line queries go past SqlBuckets, so
 * each item has to end with Forget before the next of them runs.
 */
#include "MrpRowByRow.h"
#include "planning/mrp/Explosion.h"
#include "planning/mrp/ItemNetting.h"
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpSupply.h"
#include "planning/mrp/RunInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QElapsedTimer>
#include <memory>
#include <unordered_map>

namespace tarn::bench {

namespace {

using mrp::BucketRow;

// Binds a day as its midnight, so a locate matches a row only where Periods_Date equals 00:00 of
// that day.
QVariant Day(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// What the run changes on a row: a row that differs here is posted.
bool Differs(const BucketRow& a, const BucketRow& b)
{
    // Values are compared exactly, without a tolerance. Fields missing from this list, such as
    // mainId, itemId, creationDate and createdBy, do not cause an UPDATE when they change alone; a
    // field the run starts to change must be added here.
    return a.periodsDate != b.periodsDate || a.periodsTime != b.periodsTime || a.grossReq != b.grossReq ||
           a.schlReceips != b.schlReceips || a.projectedOH != b.projectedOH || a.projectedAB != b.projectedAB ||
           a.netRequirement != b.netRequirement || a.porc != b.porc || a.por != b.por ||
           a.porReceiveDate != b.porReceiveDate || a.porReceiveTime != b.porReceiveTime ||
           a.calculated != b.calculated || a.sourceLineId != b.sourceLineId || a.itemCode != b.itemCode ||
           a.wipCode != b.wipCode || a.soLineIdStr != b.soLineIdStr || a.description != b.description ||
           a.editDept != b.editDept || a.urgentNeed != b.urgentNeed;
}

// The bucket rows as the table itself: each locate is a SELECT, each row is inserted or updated
// by a statement of its own as soon as the loop has gone on past it. The rows located during
// one item are held so that the loop's pointers stay valid; the item's end posts what is left.
class SqlBuckets : public mrp::BucketTable {
public:
    SqlBuckets(db::Connection& conn, int mainId, int lastId, const QDateTime& now, int operatorId)
        : conn_(conn), mainId_(mainId), lastId_(lastId), now_(now), operatorId_(operatorId)
    {
        // The column order is shared by the SELECT, the UPDATE and BindRow. ID has to stay first:
        // find reads it as value(0), the UPDATE skips it and Post drops it.
        const QStringList columns = planning::MrpBucketStore::Columns();
        select_ = QStringLiteral("SELECT %1 FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ? AND INV_ITEM_ID = ? "
                                 "AND Periods_Date = ?")
                      .arg(columns.join(QStringLiteral(", ")));
        // For columns ID, A, B this gives "SET A = ?, B = ? WHERE ID = ?": the join supplies every
        // "= ?" but the last, which stands in the template.
        update_ = QStringLiteral("UPDATE MRP_ITEMS_Calculate SET %1 = ? WHERE ID = ?")
                      .arg(columns.mid(1).join(QStringLiteral(" = ?, ")));
        insert_ = planning::MrpBucketStore::InsertSql(1);
    }

    BucketRow* find(int itemId, const QDate& day) override
    {
        // Pending changes go out before the SELECT, or it would search days and rows as they stood
        // before the loop's latest work.
        Flush();
        db::Query q = conn_.query(select_, {mainId_, itemId, Day(day)});
        if (!q.next())
            return nullptr;
        const int id = q.value(0).toInt();
        // A row already held wins over the one just read. The loop may still point at it, and it
        // may carry changes that are not posted yet.
        auto it = held_.find(id);
        if (it == held_.end()) {
            auto held = std::make_unique<Held>();
            // Both copies start equal and the row counts as inserted, so Post writes nothing until
            // the loop changes a field, and then sends an UPDATE.
            held->row = held->posted = planning::MrpBucketStore::FromRow(q);
            held->inserted = true;
            it = held_.emplace(id, std::move(held)).first;
        }
        touched_.push_back(it->second.get());
        return &it->second->row;
    }

    // The new row stays in memory with inserted false. The next locate or Forget writes it, by
    // then with the values the loop has filled in. Nothing here looks for an existing row of the
    // same day.
    BucketRow& append(int itemId, const QDate& day) override
    {
        Flush();
        auto held = std::make_unique<Held>();
        BucketRow& r = held->row;
        // Ids come from this counter and not from the database: after a last id of 500 the first
        // new row is 501. That holds only while nothing else adds rows to the table during the
        // run.
        r.id = ++lastId_;
        r.mainId = mainId_;
        r.itemId = itemId;
        r.periodsDate = day;
        r.periodsTime = QDateTime(day, QTime(0, 0));
        r.creationDate = now_;
        r.createdBy = operatorId_;
        Held* h = held_.emplace(r.id, std::move(held)).first->second.get();
        touched_.push_back(h);
        return h->row;
    }

    // The row is queued again because find searches by Periods_Date. If a row moves from 3 to 5
    // June, the next locate posts it first and a search for 5 June can then see it. Only
    // periodsDate changes here; periodsTime is left to the caller.
    void moveDay(BucketRow& row, const QDate& day) override
    {
        row.periodsDate = day;
        if (auto it = held_.find(row.id); it != held_.end())
            touched_.push_back(it->second.get());
    }

    // The item is done: every row it changed is posted and forgotten.
    void Forget()
    {
        // Goes through all held rows and not just the two queues, since a row may have changed
        // after it dropped out of both. The queues point into held_, so they are emptied with it,
        // and BucketRow pointers handed out earlier end here.
        for (auto& [id, held] : held_)
            Post(*held);
        held_.clear();
        touched_.clear();
        earlier_.clear();
    }

private:
    struct Held {
        BucketRow row;
        // The values as last written or read, the base that Post compares with.
        BucketRow posted;
        bool inserted = false;
    };

    // Posts the rows the loop has moved on from: those located before the last locate (the loop
    // may still change the latest ones, and a release row once more after one further locate).
    void Flush()
    {
        // A row located by locate 1 is posted at locate 2 and moves to earlier_, is posted again
        // at locate 3 if it changed meanwhile, and then leaves the queues. Later changes wait for
        // a new locate, a moveDay or Forget.
        for (Held* h : earlier_)
            Post(*h);
        for (Held* h : touched_)
            Post(*h);
        earlier_.swap(touched_);
        touched_.clear();
    }

    // Writes a row in one of three ways: INSERT if the table does not have it, UPDATE if it
    // differs from the last posted copy, otherwise nothing. A row queued twice is therefore
    // written once.
    void Post(Held& h)
    {
        QVariantList values;
        if (!h.inserted) {
            planning::MrpBucketStore::BindRow(values, h.row);
            conn_.exec(insert_, values);
            h.inserted = true;
        } else if (Differs(h.row, h.posted)) {
            planning::MrpBucketStore::BindRow(values, h.row);
            // BindRow starts with the id, while the UPDATE wants it last, for its WHERE clause.
            values.removeFirst();
            values << h.row.id;
            conn_.exec(update_, values);
        } else {
            return;
        }
        h.posted = h.row;
    }

    db::Connection& conn_;
    int mainId_;
    int lastId_;
    QDateTime now_;
    int operatorId_;
    QString select_, update_, insert_;
    // Held sits behind a unique_ptr, so its address survives growth of the map and the raw
    // pointers in both queues stay good until Forget.
    std::unordered_map<int, std::unique_ptr<Held>> held_;
    std::vector<Held*> touched_;
    std::vector<Held*> earlier_;
};

// The components of one BOM node in line order. The LEFT JOIN keeps a component that has no item
// record. The values in c.bom are set by position, so their order must follow the struct's fields.
std::vector<mrp::NodeComponent> ReadComponents(db::Connection& conn, int node)
{
    std::vector<mrp::NodeComponent> out;
    db::Query q = conn.query(QStringLiteral(
        "SELECT b.INV_ITEM_ID, b.COMPONENT_QUANTITY, b.PRODUCT_QTY, b.PLANNING_FACTOR, b.QUANTITY_RELATED, "
        "b.COMPONENT_YIELD_FACTOR, i.CODE, UPPER(i.ITEM_SOURCE_TYPE) AS stype FROM BOM_BILL_OF_MATERIALS_PDT b "
        "LEFT JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE b.PARENT = ? AND b.Ptype = 1 ORDER BY b.ID"),
        {node});
    while (q.next()) {
        mrp::NodeComponent c;
        c.bom = {q.integer(QStringLiteral("INV_ITEM_ID")), q.number(QStringLiteral("COMPONENT_QUANTITY")),
                 q.number(QStringLiteral("PRODUCT_QTY")), q.number(QStringLiteral("PLANNING_FACTOR")),
                 q.number(QStringLiteral("QUANTITY_RELATED")), q.number(QStringLiteral("COMPONENT_YIELD_FACTOR"))};
        c.code = q.text(QStringLiteral("CODE"));
        c.sourceType = q.text(QStringLiteral("stype")).trimmed();
        out.push_back(c);
    }
    return out;
}

// The steps come back only for an item whose source type is WIP, and only from the routing of its
// current BOM; any other item gets an empty list.
std::vector<mrp::RoutingStep> ReadRouting(db::Connection& conn, int itemId)
{
    std::vector<mrp::RoutingStep> out;
    db::Query q = conn.query(QStringLiteral(
        "SELECT t.QUANTITY, t.WIP_SameNum FROM BOM_PDT_items_Technics t "
        "JOIN inv_items i ON i.ID = t.Inv_item_id AND i.BOM_ID = t.BOM_PDT_ID "
        "WHERE t.Inv_item_id = ? AND UPPER(TRIM(i.ITEM_SOURCE_TYPE)) = 'WIP' ORDER BY t.id"),
        {itemId});
    while (q.next())
        out.push_back({q.number(QStringLiteral("QUANTITY")), q.number(QStringLiteral("WIP_SameNum"))});
    return out;
}

// Open need per component for the orders that make this item. Lines allotted in full are left out
// before summing, so a surplus on one does not hide a shortage on another: needs of 10 and 5 with
// 4 and 8 allotted give 6, not 3.
mrp::OpenNeed ReadOpenNeed(db::Connection& conn, int itemId)
{
    mrp::OpenNeed need;
    db::Query q = conn.query(QStringLiteral(
        "SELECT INV_ITEM_ID, SUM(NEED_QTY - QTY_ALLOTED) AS qty FROM WIP_SubItems_ALL WHERE CLOSEFLAG = 'N' "
        "AND NEED_QTY - QTY_ALLOTED > 0 AND MAIN_ITEM_ID = ? GROUP BY INV_ITEM_ID ORDER BY INV_ITEM_ID"),
        {itemId});
    while (q.next())
        need.insert(q.integer(QStringLiteral("INV_ITEM_ID")), q.number(QStringLiteral("qty")));
    return need;
}

} // namespace

RowByRowResult RunMrpRowByRow(TdmUpdata& dm, db::Connection& conn)
{
    RowByRowResult result;
    QElapsedTimer clock;
    clock.start();
    TGlobalParams& p = dm.GlobalParams();
    const QDateTime now = dm.SessionNow();
    const QDate today = now.date();
    const int horizon = p.GetSys302001();
    const bool wholeUnits = p.GetSys711901() == 0;
    db::Query main = conn.query(QStringLiteral("SELECT ID, CREATION_DATE FROM MRP_MAIN ORDER BY ID DESC LIMIT 1"));
    // With a horizon under two days or no extracted run, the caller gets the default result, whose
    // done is false.
    if (horizon < 2 || !main.next())
        return result;
    const int mainId = main.integer(QStringLiteral("ID"));
    const QDate extractionDay = main.dateTime(QStringLiteral("CREATION_DATE")).date();

    // Read once, as the form held them: the items, the stock, the supply totals, the calendar
    // and the run's rows (for their plan codes and the row counter).
    mrp::RunInput input;
    mrp::LoadItemsAndNodes(conn, input);
    db::Query stock = conn.query(QStringLiteral(
        "SELECT d.ITEM_ID, SUM(d.Qty_LotCanUse) AS qty FROM inv_material_transactions_Detail d "
        "WHERE d.doc_ID IN (SELECT m.id FROM inv_material_transactions_main m WHERE m.Transaction_type = 'I') "
        "GROUP BY d.ITEM_ID HAVING SUM(d.Qty_LotCanUse) > 0"));
    while (stock.next())
        input.stock.insert(stock.integer(QStringLiteral("ITEM_ID")), stock.number(QStringLiteral("qty")));
    // Without a valid creation date on the run, today stands in as the extraction day.
    planning::MrpBucketStore codes(mainId, extractionDay.isValid() ? extractionDay : today, now, p.GetUserID());
    codes.Load(conn);
    codes.LoadPlanCodeRules(dm, conn);
    TdmUpdata::PurgeClosedSupply(conn);
    planning::MrpSupply supply(dm, now);
    // The same switch sets the scheduledReceipts hook below, so the hook is not used without these
    // totals having been loaded.
    if (p.GetSys302030())
        supply.OpenSupplyTotals(conn);
    TdmUpdata::WeekFlags flags;
    int dept = 0;
    // Without a standard calendar the week is five working days followed by two free ones.
    if (!dm.LoadStdCalendar(conn, flags, dept))
        flags = {QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                 QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("N")};
    // The calendar runs 400 days past the horizon: with a horizon of 60 it ends 460 days from
    // today.
    const mrp::WorkDays days(flags, dm.LoadCalendarExceptions(conn), now, today.addDays(horizon + 400));
    const double hoursPerDay = p.GetSys201026() == 0 ? 8 : p.GetSys201026();
    // Built after codes.Load, because the ids of new rows continue from codes.LastRowId().
    SqlBuckets table(conn, mainId, codes.LastRowId(), now, p.GetUserID());
    result.loadMs = clock.restart();

    // The receipt hook captures this by reference. It is refilled for each item before NetItem, so
    // an explosion works with the need of the item being netted.
    mrp::OpenNeed openNeed;
    mrp::NettingHooks hooks;
    hooks.mergeIds = &planning::MrpSupply::MergeIdList;
    hooks.planCode = [&](const mrp::ItemPlan& item, BucketRow& row) {
        row.itemCode = item.code;
        codes.AssignPlanCode(row, item.sourceType);
    };
    if (p.GetSys302030())
        hooks.scheduledReceipts = [&](const mrp::ItemPlan& item, double need, int&, QString&) {
            return supply.ScheduledReceipts(conn, item.itemId, item.sourceType, need);
        };
    hooks.wipRelease = [&](const mrp::ItemPlan& item, const QDateTime& receive, double q) {
        return mrp::WipReleaseDate(ReadRouting(conn, item.itemId), receive, hoursPerDay, q, now);
    };
    mrp::ExplodeContext ctx{table, hooks, wholeUnits,
                            [&](const mrp::NodeComponent& c, BucketRow& row) {
                                row.itemCode = c.code;
                                // A component without a source type is coded as purchased.
                                codes.AssignPlanCode(row, c.sourceType.isEmpty() ? QStringLiteral("PO") : c.sourceType);
                            },
                            nullptr,
                            [&](int itemId) { return input.Describe(itemId); }};
    // With this switch on the hook stays unset, and receipts alone have an explosion hook.
    if (!p.GetSys302035())
        hooks.explodePlanned = [&](const mrp::Explosion& e) {
            mrp::ExplodePlannedOrder(e, ReadComponents(conn, e.bomNode), ctx);
        };
    hooks.explodeReceipt = [&](const mrp::Explosion& e) {
        mrp::ExplodeScheduledReceipt(e, ReadComponents(conn, e.bomNode), openNeed, ctx);
    };

    // Rows whose item is unknown or has no level code count as level 0. The earliest uncalculated
    // day per item later sets its planning window.
    const QString levelItems = QStringLiteral(
        "SELECT a.INV_ITEM_ID, MIN(a.Periods_Date) AS Periods_Date FROM MRP_ITEMS_Calculate a "
        "LEFT JOIN inv_items b ON a.INV_ITEM_ID = b.ID WHERE a.MAIN_ID = ? AND COALESCE(b.LOW_LEVEL_CODE, 0) = ? "
        "AND a.MRP_CALCULATED = 'N' GROUP BY a.INV_ITEM_ID ORDER BY a.INV_ITEM_ID");
    const QString itemLines = QStringLiteral(
        "SELECT SOURCE_LINE_id, SOLine_IDStr FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ? AND INV_ITEM_ID = ? "
        "ORDER BY Periods_Date");
    // A row with independent demand stays even if all its planned figures are zero. A NULL in one
    // of these columns also keeps the row, since NULL = 0 is not true.
    const QString deleteEmpty = QStringLiteral(
        "DELETE FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ? AND IndepDemand = 0 AND GrossReq = 0 "
        "AND SchlReceips = 0 AND PORC = 0 AND POR = 0");
    // Levels go upwards because netting a parent adds demand for its components. The list for
    // level 1 must be read after level 0 has posted its rows.
    for (int level = 0; level <= input.maxLevel; ++level) {
        // The list is read in full before netting starts, as netting writes to the table it comes
        // from.
        std::vector<std::pair<int, QDate>> items;
        db::Query q = conn.query(levelItems, {mainId, level});
        while (q.next())
            items.emplace_back(q.integer(QStringLiteral("INV_ITEM_ID")),
                               q.dateTime(QStringLiteral("Periods_Date")).date());
        // An empty level ends the run only if no uncalculated row is left anywhere. With rows on
        // levels 0 and 3, levels 1 and 2 are passed over and level 3 is still netted.
        if (items.empty() && level > 0 &&
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MRP_ITEMS_Calculate WHERE MAIN_ID = ? "
                                       "AND MRP_CALCULATED = 'N'"),
                        {mainId}).toInt() == 0)
            break;
        for (const auto& [itemId, earliest] : items) {
            const mrp::ItemFacts facts = input.items.value(itemId);
            mrp::ItemPlan item;
            item.itemId = itemId;
            item.code = facts.code;
            item.sourceType = facts.sourceType;
            item.bomNode = facts.bomNode;
            item.level = level;
            item.lotMinimum = facts.lotMinimum;
            item.leadTime = facts.leadTime;
            const bool purchasedOrOpen = facts.sourceType.isEmpty() || facts.sourceType == QLatin1String("PO");
            // The condition covers both sides of the "or": a made item loses its safety stock only
            // when the switch is on, while a purchased item or one without a type keeps it.
            item.safetyStock = !p.GetSys302040() || purchasedOrOpen ? facts.safetyStock : 0;
            item.window = mrp::ItemWindowFor(now, earliest, horizon);
            db::Query lines = conn.query(itemLines, {mainId, itemId});
            while (lines.next()) {
                item.itemLine = lines.integer(QStringLiteral("SOURCE_LINE_id"));
                item.itemList = planning::MrpSupply::MergeIdList(item.itemList, lines.text(QStringLiteral("SOLine_IDStr")));
            }
            openNeed = ReadOpenNeed(conn, itemId);
            item.onHand = input.stock.value(itemId);
            mrp::NetItem(item, table, days, today, hooks);
            // Posts the item's rows now, because the next item's line query and the next level's
            // list read the table directly.
            table.Forget();
            ++result.items;
        }
        conn.exec(deleteEmpty, {mainId});
        // Empty levels passed on the way count too; the level at which the loop breaks does not.
        result.levels = level + 1;
    }
    result.netMs = clock.restart();

    conn.exec(deleteEmpty, {mainId});
    conn.exec(QStringLiteral("UPDATE Tarnsys_state SET curState = 0 WHERE id = 3202"));
    result.endMs = clock.restart();
    result.done = true;
    return result;
}

} // namespace tarn::bench
