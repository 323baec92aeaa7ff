// The day buckets of one MRP run (MRP_ITEMS_Calculate) held in memory while the run works:
// found by (item, day) through a hash, appended with the run's own row counter, given plan
// codes from per-run counters, and written to the table in one bulk write at the end.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <array>
#include <deque>
#include <functional>
#include <vector>

namespace tarn {
class TdmUpdata;
namespace db { class Connection; class Query; }
}

namespace tarn::planning {

// A day at 00:00, or at a whole hour, in local time. Working out a local time asks the C
// library for the zone each time; a run needs a few hundred distinct days but sets millions of
// bucket times, so each day's is worked out once per thread and copied.
QDateTime BucketDay(const QDate& day);
QDateTime BucketDayAt(const QDate& day, int hour);

// One MRP_ITEMS_Calculate row. Columns the run does not write stay empty (NULL).
struct MrpBucket {
    int id = 0;
    int mainId = 0;
    int itemId = 0;
    QString itemCode;          // INV_ITEN_CODE
    QDate periodsDate;         // the bucket's day (saved at 00:00)
    QDateTime periodsTime;
    double indepDemand = 0;
    double grossReq = 0;
    double schlReceips = 0;
    double projectedOH = 0;
    double projectedAB = 0;
    double netRequirement = 0;
    double porc = 0;
    double por = 0;
    QDateTime porReceiveDate;
    QDateTime porReceiveTime;
    bool calculated = false;   // MRP_CALCULATED 'Y'
    int itemLlc = -1;          // ITEM_LLC; -1: not written
    QString wipCode;           // plan code
    QString sourceType;
    int sourceLineId = 0;
    std::array<QString, 5> charField;
    QDateTime creationDate;
    int createdBy = 0;
    QString soLineIdStr;       // sales-order line ids joined by commas
    QString description;
    QString itemVertion;
    std::array<double, 6> refValue{}; // refValue11, 12, 21, 22, 31, 32
    QString engComment;
    QString editDept;
    QString urgentNeed;
};

class MrpBucketStore {
public:
    // The buckets of run `mainId`, extracted on `extractionDay`; new rows carry `now` and
    // `operatorId` as their creation stamp.
    MrpBucketStore(int mainId, const QDate& extractionDay, const QDateTime& now, int operatorId);

    int MainId() const { return mainId_; }
    const QDate& ExtractionDay() const { return extractionDay_; }

    // The run's row counter: the last ID given (0 after extraction); NextRowId raises it.
    int LastRowId() const { return lastRowId_; }
    void SetLastRowId(int id) { lastRowId_ = id; }
    int NextRowId() { return ++lastRowId_; }

    // Posts a row: an ID of 0 or less is discarded (nullptr); the day is cut to its date and
    // the run id set. A row of an existing (item, day) or ID replaces it. The stored row.
    MrpBucket* Post(MrpBucket row);
    // A new row of (item, day) with the next row ID, the run and the creation stamp; the
    // bucket's time is the day at 00:00 until the caller sets it.
    MrpBucket& Append(int itemId, const QDate& day);

    // Drops a row held by the store, or every row the predicate holds (the number dropped).
    // The rest keep their order of posting and are found as before. The row counter and the
    // plan-code counters stay where they are: an ID or a plan code given in the run is not
    // given again. Pointers to rows are invalid afterwards.
    void Remove(const MrpBucket& row);
    // `from`: only the rows from that position of posting on are looked at (the rows an item's
    // netting has just appended), which costs what they cost, not what the store holds.
    int RemoveIf(const std::function<bool(const MrpBucket&)>& pred, int from = 0);

    MrpBucket* Find(int itemId, const QDate& day);
    const MrpBucket* Find(int itemId, const QDate& day) const;
    // The buckets of an item in order of day.
    std::vector<MrpBucket*> ItemBuckets(int itemId);
    // Every row in order of posting.
    std::deque<MrpBucket>& Rows() { return rows_; }
    const std::deque<MrpBucket>& Rows() const { return rows_; }
    int Count() const { return int(rows_.size()); }

    // Plan codes: rule 2 for purchased items ('PO'), rule 3 for every other item that is not
    // made in house; manufactured items ('WIP') get none. The counters start at 0 per run,
    // past the codes of the run's day that earlier runs' requisitions (and the suggestions and
    // orders made of them) still hold; rows of the run already held or loaded later count, so
    // a run read back (the netting after the extraction) goes on after the codes the
    // extraction gave.
    // Reads both rules on the connection; MrpStop when one is missing.
    void LoadPlanCodeRules(TdmUpdata& dm, db::Connection& conn);
    bool PlanCodesLoaded() const { return dm_ != nullptr; }
    // Gives the row a plan code when it has none and its item's source type asks for one.
    void AssignPlanCode(MrpBucket& row, const QString& itemSourceType);
    int PlanCodeCounter(int rule) const { return rule == 2 ? po_.counter : other_.counter; }

    // Reads the run's rows from the table (replacing what is held); the row counter becomes
    // the largest ID read.
    void Load(db::Connection& conn);
    // Writes the run: its rows in the table are replaced by the rows held, in batches of
    // multi-row inserts, inside the caller's transaction (a transaction of its own when there
    // is none). Errors reach the caller.
    void Write(db::Connection& conn) const;

    // The column list of the table as the store writes it.
    static const QStringList& Columns();
    // A row read by a statement selecting Columns() in order; its values bound for an INSERT
    // of Columns(); that INSERT for `rows` rows.
    static MrpBucket FromRow(const db::Query& q);
    static void BindRow(QVariantList& values, const MrpBucket& row);
    static QString InsertSql(int rows);

private:
    struct CodeRule {
        QString prefix;
        int width = 0;
        int counter = 0;
    };
    // Raises each rule's counter past the codes of its form among the rows held.
    void CountCodesHeld();
    // Raises each rule's counter past the codes of its form stored in the tables the codes go
    // to, in one statement.
    void CountCodesStored(db::Connection& conn);
    // The rule's prefix and the run's day: what every code of the rule in this run begins with.
    QString CodeHead(const CodeRule& rule) const;
    static qint64 Key(int itemId, const QDate& day) { return (qint64(itemId) << 32) | quint32(day.toJulianDay()); }
    void Index(int row);
    void Reindex(int from = 0);

    int mainId_;
    QDate extractionDay_;
    QDateTime now_;
    int operatorId_;
    int lastRowId_ = 0;
    std::deque<MrpBucket> rows_;
    QHash<qint64, int> byBucket_;
    QHash<int, int> byId_;
    QHash<int, std::vector<int>> byItem_;
    TdmUpdata* dm_ = nullptr;
    CodeRule po_;
    CodeRule other_;
};

} // namespace tarn::planning
