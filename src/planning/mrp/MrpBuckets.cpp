/*
 * Holds one run's bucket rows in a deque and finds them through three hashes of positions: by item
 * and day, by ID and by item. Loaded and appended rows both enter through Post, and a removal has
 * to renumber the positions behind it. Load and Write move the run between memory and table,
 * relying on one column order shared by the column list, the binding and the reading. Plan codes
 * need LoadPlanCodeRules first, which sets two counters past the codes found in memory and in the
 * database; AssignPlanCode then works from those counters.
 */
#include "planning/mrp/MrpBuckets.h"
#include "planning/mrp/MrpStop.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QSet>
#include <QVariantList>
#include <algorithm>

namespace tarn::planning {

namespace {

const QString BucketTable = QStringLiteral("MRP_ITEMS_Calculate");
// Rows per INSERT: well inside both databases' limits on bound values.
constexpr int BucketBatch = 50;

QVariant Text(const QString& s) { return s.isNull() ? QVariant() : QVariant(s); }
QVariant Time(const QDateTime& t) { return t.isValid() ? QVariant(t) : QVariant(); }
QVariant Day(const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); }

// Appends 40 values in the order of Columns(), which FromRow reads back. A field added in one
// place must be added at the same position in the other two, or later values slip into the wrong
// columns.
void Bind(QVariantList& v, const MrpBucket& r)
{
    v << r.id << r.mainId << r.itemId << Text(r.itemCode) << Day(r.periodsDate) << Time(r.periodsTime)
      << r.indepDemand << r.grossReq << r.schlReceips << r.projectedOH << r.projectedAB << r.netRequirement
      << r.porc << r.por << Time(r.porReceiveDate) << Time(r.porReceiveTime)
      << QString(r.calculated ? QStringLiteral("Y") : QStringLiteral("N"))
      << (r.itemLlc < 0 ? QVariant() : QVariant(r.itemLlc)) << Text(r.wipCode) << Text(r.sourceType)
      << r.sourceLineId;
    for (const QString& c : r.charField)
        v << Text(c);
    v << Time(r.creationDate) << r.createdBy << Text(r.soLineIdStr) << Text(r.description) << Text(r.itemVertion);
    for (double d : r.refValue)
        v << d;
    v << Text(r.engComment) << Text(r.editDept) << Text(r.urgentNeed);
}

// One bracketed group of 40 placeholders per row, so 2 rows take 80 bound values and a full batch
// of 50 takes 2000. `rows` must be at least 1, or VALUES is left without a group.
QString InsertSql(int rows)
{
    const QString one = QStringLiteral("(") + db::Placeholders(MrpBucketStore::Columns().size()) + QStringLiteral(")");
    QStringList values;
    values.reserve(rows);
    for (int i = 0; i < rows; ++i)
        values << one;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(BucketTable, MrpBucketStore::Columns().join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

} // namespace

const QStringList& MrpBucketStore::Columns()
{
    static const QStringList columns = {
        "ID", "MAIN_ID", "INV_ITEM_ID", "INV_ITEN_CODE", "Periods_Date", "Periods_Time", "IndepDemand", "GrossReq",
        "SchlReceips", "ProjectedOH", "ProjectedAB", "NetRequirement", "PORC", "POR", "POR_RECEIVE_DATE",
        "POR_RECEIVE_Time", "MRP_CALCULATED", "ITEM_LLC", "WIP_CODE", "SOURCE_TYPE", "SOURCE_LINE_id",
        "charField1", "charField2", "charField3", "charField4", "charField5", "CREATION_DATE", "CREATED_BY",
        "SOLine_IDStr", "DESCRIPTION", "ITEM_VERTION", "refValue11", "refValue12", "refValue21", "refValue22",
        "refValue31", "refValue32", "EngComment", "EditDept", "urgentNeed"};
    return columns;
}

MrpBucketStore::MrpBucketStore(int mainId, const QDate& extractionDay, const QDateTime& now, int operatorId)
    : mainId_(mainId), extractionDay_(extractionDay), now_(now), operatorId_(operatorId)
{
}

// The two lookups overwrite an entry of the same key, but the item's list just grows, so an old
// position has to be taken out before a row is indexed again.
void MrpBucketStore::Index(int row)
{
    const MrpBucket& r = rows_[row];
    byBucket_.insert(Key(r.itemId, r.periodsDate), row);
    byId_.insert(r.id, row);
    byItem_[r.itemId].push_back(row);
}

QDateTime BucketDayAt(const QDate& day, int hour)
{
    thread_local QHash<qint64, QDateTime> known;
    // Hours stay below 32, so no two pairs of day and hour share a key: hour 17 of day 100 gives
    // 3217, hour 0 of day 101 gives 3232.
    const qint64 key = day.toJulianDay() * 32 + hour;
    auto it = known.constFind(key);
    if (it == known.constEnd())
        it = known.insert(key, QDateTime(day, QTime(hour, 0)));
    return *it;
}

QDateTime BucketDay(const QDate& day)
{
    return BucketDayAt(day, 0);
}

void MrpBucketStore::Reindex(int from)
{
    // From 0 the hashes are rebuilt whole; from a later position the caller must already have
    // removed the entries at or behind it, as RemoveIf does.
    if (from == 0) {
        byBucket_.clear();
        byId_.clear();
        byItem_.clear();
        byBucket_.reserve(qsizetype(rows_.size()));
        byId_.reserve(qsizetype(rows_.size()));
    }
    for (int i = from; i < int(rows_.size()); ++i)
        Index(i);
}

void MrpBucketStore::Remove(const MrpBucket& row)
{
    const int at = byId_.value(row.id, -1);
    if (at < 0 || &rows_[at] != &row)
        return;
    // Matching by address holds while later rows are shifted into this slot, because each slot is
    // tested once per pass.
    RemoveIf([&row](const MrpBucket& r) { return &r == &row; }, at);
}

int MrpBucketStore::RemoveIf(const std::function<bool(const MrpBucket&)>& pred, int from)
{
    from = std::clamp(from, 0, int(rows_.size()));
    const auto begin = rows_.begin() + from;
    // The predicate runs here and again in remove_if, so it must give the same answer twice. When
    // nothing matches, the indexes stay untouched.
    if (std::none_of(begin, rows_.end(), pred))
        return 0;
    if (from > 0) {
        // The rows from `from` on leave the indexes and come back at their new positions.
        QSet<int> items;
        for (auto it = begin; it != rows_.end(); ++it) {
            // A key is dropped only if it points into the tail; one that leads to a row before
            // `from` stays.
            if (byBucket_.value(Key(it->itemId, it->periodsDate), -1) >= from)
                byBucket_.remove(Key(it->itemId, it->periodsDate));
            if (byId_.value(it->id, -1) >= from)
                byId_.remove(it->id);
            items.insert(it->itemId);
        }
        for (int item : items) {
            auto found = byItem_.find(item);
            if (found == byItem_.end())
                continue;
            std::erase_if(*found, [from](int at) { return at >= from; });
        }
    }
    const auto kept = std::remove_if(begin, rows_.end(), pred);
    const int dropped = int(rows_.end() - kept);
    rows_.erase(kept, rows_.end());
    // With 5 rows, `from` 3 and row 3 dropped, the old row 4 now sits at 3 and is indexed there;
    // positions 0 to 2 did not move.
    Reindex(from);
    return dropped;
}

MrpBucket* MrpBucketStore::Post(MrpBucket row)
{
    if (row.id <= 0)
        return nullptr;
    row.mainId = mainId_;
    // The ID is matched before the item and day, so a row posted again under its ID may change its
    // day.
    int at = byId_.value(row.id, -1);
    if (at < 0)
        at = byBucket_.value(Key(row.itemId, row.periodsDate), -1);
    if (at < 0) {
        // push_back on a deque leaves references to the other rows valid, so a caller may hold one
        // row while appending another.
        rows_.push_back(std::move(row));
        at = int(rows_.size()) - 1;
        Index(at);
        return &rows_[at];
    }
    MrpBucket& old = rows_[at];
    // The index entries are keyed by the old values and must go before the row is overwritten. The
    // row keeps its position, and pointers to it then show the new content.
    byBucket_.remove(Key(old.itemId, old.periodsDate));
    byId_.remove(old.id);
    auto& items = byItem_[old.itemId];
    items.erase(std::remove(items.begin(), items.end(), at), items.end());
    old = std::move(row);
    Index(at);
    return &old;
}

// Call Find first: for an item and day already held, Post replaces the filled bucket with this
// blank one.
MrpBucket& MrpBucketStore::Append(int itemId, const QDate& day)
{
    MrpBucket row;
    row.id = NextRowId();
    row.itemId = itemId;
    row.periodsDate = day;
    row.periodsTime = BucketDay(day);
    row.creationDate = now_;
    row.createdBy = operatorId_;
    return *Post(std::move(row));
}

MrpBucket* MrpBucketStore::Find(int itemId, const QDate& day)
{
    const int at = byBucket_.value(Key(itemId, day), -1);
    return at < 0 ? nullptr : &rows_[at];
}

const MrpBucket* MrpBucketStore::Find(int itemId, const QDate& day) const
{
    const int at = byBucket_.value(Key(itemId, day), -1);
    return at < 0 ? nullptr : &rows_[at];
}

std::vector<MrpBucket*> MrpBucketStore::ItemBuckets(int itemId)
{
    std::vector<MrpBucket*> found;
    for (int at : byItem_.value(itemId))
        found.push_back(&rows_[at]);
    std::sort(found.begin(), found.end(), [](const MrpBucket* a, const MrpBucket* b) {
        return a->periodsDate < b->periodsDate;
    });
    return found;
}

void MrpBucketStore::LoadPlanCodeRules(TdmUpdata& dm, db::Connection& conn)
{
    // Kept as a pointer, so `dm` must outlive the store's use of plan codes. Counting comes last
    // because it needs both prefixes.
    dm_ = &dm;
    for (auto [kind, rule] : {std::pair{2, &po_}, std::pair{3, &other_}}) {
        if (dm.GetCodeRule(conn, kind, rule->prefix, rule->width) < 0)
            throw MrpStop(dm.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012")));
        rule->counter = 0;
    }
    CountCodesHeld();
    CountCodesStored(conn);
}

QString MrpBucketStore::CodeHead(const CodeRule& rule) const
{
    return rule.prefix.trimmed()
        + extractionDay_.toString(dm_->GlobalParams().GetSys710001() ? QStringLiteral("yyMMdd") : QStringLiteral("yyyyMMdd"));
}

void MrpBucketStore::CountCodesHeld()
{
    // Without rules there is no head to compare with. Load may still come before
    // LoadPlanCodeRules, which counts the held rows itself.
    if (!dm_)
        return;
    for (CodeRule* rule : {&po_, &other_}) {
        const QString head = CodeHead(*rule);
        for (const MrpBucket& row : rows_) {
            if (!row.wipCode.startsWith(head))
                continue;
            bool number = false;
            // What follows the head must be a number as a whole: 00012 raises a counter of 7 to
            // 12, while an empty or lettered rest is passed over.
            const int n = QStringView(row.wipCode).mid(head.size()).toInt(&number);
            if (number && n > rule->counter)
                rule->counter = n;
        }
    }
}

void MrpBucketStore::CountCodesStored(db::Connection& conn)
{
    // Where the plan codes of earlier runs go and stay: the requisitions (those taken up are
    // kept by every later run), the suggested lines and the orders made from them.
    static const char* const holders[][2] = {
        {"MRP_PO_Requisition_ALL", "MRP_PLAN_CODE"}, {"MRP_SC_Requisition_ALL", "MRP_PLAN_CODE"},
        {"MRP_CSM_Requisition_ALL", "MRP_PLAN_CODE"}, {"PO_Requisition_ALL", "PR_CODE"},
        {"SC_Requisition_ALL", "SC_CODE"}, {"PO_LINE_ALL", "PR_CODE"}, {"SC_LINE_ALL", "PR_CODE"},
        {"SC_LINE_ALL", "MRP_PLAN_CODE"}};
    QStringList codes;
    for (const auto& h : holders)
        codes << QStringLiteral("SELECT TRIM(%2) AS code FROM %1 WHERE %2 IS NOT NULL")
                     .arg(QLatin1String(h[0]), QLatin1String(h[1]));
    // The counter part: up to nine digits after the rule's prefix and the day.
    const QString rest = QStringLiteral("SUBSTR(c.code, h.head_len + 1)");
    // Ten nested REPLACE calls strip the digits: 00012 leaves nothing and counts, 12A leaves A and
    // is passed over.
    QString nonDigits = rest;
    for (char d = '0'; d <= '9'; ++d)
        nonDigits = QStringLiteral("REPLACE(%1, '%2', '')").arg(nonDigits, QString(QLatin1Char(d)));
    // Both heads form a two-row table joined to the codes, so one statement answers for both
    // rules. The limit of nine digits keeps the cast within a 32-bit integer.
    const QString sql =
        QStringLiteral("SELECT h.rule_kind, MAX(CAST(%1 AS INTEGER)) FROM ("
                       "SELECT 2 AS rule_kind, CAST(? AS VARCHAR(60)) AS head, CAST(? AS INTEGER) AS head_len "
                       "UNION ALL SELECT 3, CAST(? AS VARCHAR(60)), CAST(? AS INTEGER)) h "
                       "JOIN (%2) c ON SUBSTR(c.code, 1, h.head_len) = h.head "
                       "WHERE LENGTH(c.code) - h.head_len BETWEEN 1 AND 9 AND %3 = '' GROUP BY h.rule_kind")
            .arg(rest, codes.join(QStringLiteral(" UNION ALL ")), nonDigits);
    const QString poHead = CodeHead(po_), otherHead = CodeHead(other_);
    db::Query q = conn.query(sql, {poHead, int(poHead.size()), otherHead, int(otherHead.size())});
    while (q.next()) {
        CodeRule& rule = q.value(0).toInt() == 2 ? po_ : other_;
        // The larger of held and stored wins; a rule without stored codes returns no row and keeps
        // its counter.
        rule.counter = std::max(rule.counter, q.value(1).toInt());
    }
}

void MrpBucketStore::AssignPlanCode(MrpBucket& row, const QString& itemSourceType)
{
    const QString type = itemSourceType.trimmed().toUpper();
    // This comes before the check for loaded rules, so made items and rows with a code pass even
    // without them.
    if (!row.wipCode.trimmed().isEmpty() || type == QLatin1String("WIP"))
        return;
    if (!dm_)
        throw MrpStop(QStringLiteral("plan code rules not loaded"));
    CodeRule& rule = type == QLatin1String("PO") ? po_ : other_;
    dm_->FormatDocCode(rule.prefix, rule.width, row.wipCode, extractionDay_, rule.counter);
}

MrpBucket MrpBucketStore::FromRow(const db::Query& q)
{
    MrpBucket r;
    int i = 0;
    // Each call moves on one column, so the statements below must stay in the order of Columns().
    auto next = [&] { return q.value(i++); };
    auto text = [&] { return db::TrimmedText(next()); };
    auto time = [&] { return db::ToDateTime(next()); };
    auto num = [&] { return next().toDouble(); };
    r.id = next().toInt();
    r.mainId = next().toInt();
    r.itemId = next().toInt();
    r.itemCode = text();
    r.periodsDate = time().date();
    r.periodsTime = time();
    r.indepDemand = num();
    r.grossReq = num();
    r.schlReceips = num();
    r.projectedOH = num();
    r.projectedAB = num();
    r.netRequirement = num();
    r.porc = num();
    r.por = num();
    r.porReceiveDate = time();
    r.porReceiveTime = time();
    r.calculated = text() == QLatin1String("Y");
    const QVariant llc = next();
    r.itemLlc = llc.isNull() ? -1 : llc.toInt();
    r.wipCode = text();
    r.sourceType = text();
    r.sourceLineId = next().toInt();
    for (QString& c : r.charField)
        c = text();
    r.creationDate = time();
    r.createdBy = next().toInt();
    r.soLineIdStr = text();
    r.description = next().toString();
    r.itemVertion = text();
    for (double& d : r.refValue)
        d = num();
    r.engComment = text();
    r.editDept = text();
    r.urgentNeed = text();
    return r;
}

void MrpBucketStore::BindRow(QVariantList& values, const MrpBucket& row)
{
    Bind(values, row);
}

QString MrpBucketStore::InsertSql(int rows)
{
    return planning::InsertSql(rows);
}

void MrpBucketStore::Load(db::Connection& conn)
{
    rows_.clear();
    byBucket_.clear();
    byId_.clear();
    byItem_.clear();
    lastRowId_ = 0;
    // Reading by ID makes the order of posting the order of IDs; should two rows share an item and
    // day, the one with the higher ID stays.
    db::Query q = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE MAIN_ID = ? ORDER BY ID")
                                 .arg(Columns().join(QStringLiteral(", ")), BucketTable),
                             {mainId_});
    while (q.next()) {
        MrpBucket r = FromRow(q);
        lastRowId_ = std::max(lastRowId_, r.id);
        Post(std::move(r));
    }
    CountCodesHeld();
}

void MrpBucketStore::Write(db::Connection& conn) const
{
    db::Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM %1 WHERE MAIN_ID = ?").arg(BucketTable), {mainId_});
    const int n = int(rows_.size());
    const QString full = planning::InsertSql(BucketBatch);
    QVariantList values;
    // 120 rows go out as 50, 50 and 20, the last with a statement of its own size; with no rows
    // held, just the delete runs.
    for (int start = 0; start < n; start += BucketBatch) {
        const int count = std::min(BucketBatch, n - start);
        values.clear();
        for (int i = start; i < start + count; ++i)
            Bind(values, rows_[i]);
        conn.exec(count == BucketBatch ? full : planning::InsertSql(count), values);
    }
    tx.commit();
}

} // namespace tarn::planning
