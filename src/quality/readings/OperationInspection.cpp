/*
 * Takes one operation report, a row of WIP_TECH_OPOR_Detail, from collecting its readings to its
 * closed inspection. StartCollection makes a WipLineTechChkValues row for each characteristic of
 * the routing line, WriteReading fills those rows sample by sample, and Reinspect deletes them so
 * that collection can start anew. Edit corrects the report's quantities, and Save checks
 * quantities and readings together before it sets HaveChecked to 'Y'. That flag is the shared
 * state: WriteReading, Reinspect, Edit, Save and the notes' writeValue all put "not yet 'Y'" into
 * the UPDATE itself, so a report closed by another client in between is refused rather than
 * overwritten.
 */
#include "OperationInspection.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "production/completion/Completion.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <map>

namespace tarn::quality {

namespace {

// Gives "X1, X2, ..., X25" for a SELECT. The callers read the samples by position after their own
// leading columns, so the order here must stay ascending and the list must keep its 25 names.
QString ReadingSampleColumns()
{
    QStringList c;
    for (int i = 1; i <= 25; ++i)
        c << QStringLiteral("X%1").arg(i);
    return c.join(QStringLiteral(", "));
}

// A NULL quantity comes back as 0, so the sums and comparisons in Quantities and Save need no null
// handling.
double InspectionNumber(const db::Query& q, const char* column)
{
    return q.value(QString::fromLatin1(column)).toDouble();
}

} // namespace

// Goes from the routing line to its item, then to the BOM step with the same sequence number and
// code, and from there to the characteristics defined for that item. A line whose step is not
// found in the BOM gives an empty list, which StartCollection reports as nothing defined.
std::vector<OperationCharacteristic> OperationInspection::Characteristics(int wipLineId)
{
    std::vector<OperationCharacteristic> out;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT DISTINCT s.id, s.special_CODE, s.special_NAME, s.STD_VALUE, s.LEFT_VALUE, s.RIGHT_VALUE, "
                       "s.AskChkNum, s.DESCRIPTION, s.ImageID, k.TYPE "
                       "FROM WIP_LINES w JOIN inv_items i ON i.ID = w.INV_ITEM_ID "
                       "JOIN BOM_PDT_items_Technics t ON t.BOM_PDT_ID = i.BOM_ID AND t.SN_NUM = w.TECH_SN_NUM AND t.CODE = w.TechCODE "
                       "JOIN BOM_PDT_items_Technics_special s ON s.Technics_ID = t.id AND s.Inv_item_id = w.INV_ITEM_ID "
                       "LEFT JOIN BAS_Check_special k ON k.CODE = s.special_CODE "
                       "WHERE w.ID = ? ORDER BY s.special_CODE, s.id"),
        {wipLineId});
    while (q.next()) {
        OperationCharacteristic c;
        c.id = q.value(0).toInt();
        c.code = q.value(1).toString();
        c.name = q.value(2).toString();
        c.stdValue = q.value(3).toDouble();
        c.left = q.value(4).toDouble();
        c.right = q.value(5).toDouble();
        // Read as a double and cut to a whole number, so 2.9 would ask for 2 samples.
        c.askChkNum = static_cast<int>(q.value(6).toDouble());
        c.description = q.value(7).toString();
        c.imageId = q.value(8).toInt();
        // TYPE comes through a LEFT JOIN: a characteristic whose code is not in BAS_Check_special
        // has NULL here, reads as 0 and counts as not measured.
        c.measured = q.value(9).toInt() == 1;
        out.push_back(c);
    }
    return out;
}

// Sorted by code and then characteristic id, the same order as Characteristics. The LEFT JOINs
// keep a reading whose characteristic has since been removed; it sorts by a NULL code and is not
// measured. Keys are appended to rowIds when it is given, without clearing it first.
std::vector<ReadingRow> OperationInspection::Readings(int reportId, std::vector<int>* rowIds)
{
    std::vector<ReadingRow> out;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT v.id, v.Tech_spec_ID, v.askChkNum, v.chkNum, v.XmaxVal, v.XminVal, v.Xsum, k.TYPE, %1 "
                       "FROM WipLineTechChkValues v LEFT JOIN BOM_PDT_items_Technics_special s ON s.id = v.Tech_spec_ID "
                       "LEFT JOIN BAS_Check_special k ON k.CODE = s.special_CODE "
                       "WHERE v.OPOR_Detail_ID = ? ORDER BY s.special_CODE, v.Tech_spec_ID")
            .arg(ReadingSampleColumns()),
        {reportId});
    while (q.next()) {
        ReadingRow r;
        r.id = q.value(0).toInt();
        if (rowIds)
            rowIds->push_back(r.id);
        r.specId = q.value(1).toInt();
        r.askChkNum = q.value(2).toInt();
        r.chkNum = q.value(3).toInt();
        r.xmax = q.value(4).toDouble();
        r.xmin = q.value(5).toDouble();
        r.xsum = q.value(6).toDouble();
        r.measured = q.value(7).toInt() == 1;
        // Eight columns precede the samples, so X1 is at index 8 and X25 at index 32. A column
        // added to the SELECT before them moves this offset. Samples not taken are NULL and read
        // as 0.
        for (int i = 0; i < 25; ++i)
            r.x[static_cast<size_t>(i)] = q.value(8 + i).toDouble();
        out.push_back(r);
    }
    return out;
}

// Returns an empty text on success, otherwise the reason to show. It can be called again for the
// same report: rows already there stay, and only characteristics without a row get one.
QString OperationInspection::StartCollection(int reportId)
{
    db::Connection& c = dm_.Data_01();
    const QVariant line = c.scalar(QStringLiteral("SELECT WIP_LINE_ID FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {reportId});
    if (line.isNull())
        return QStringLiteral("请选择被检测的制造件");
    const auto specs = Characteristics(line.toInt());
    if (specs.empty())
        return QStringLiteral("该制造件的当前工序，没有定义检验内容，请联系有关人员设置后再试！");
    const QVariant step = c.scalar(QStringLiteral("SELECT PdtTechID FROM WIP_LINES WHERE ID = ?"), {line});
    // A key is drawn for each characteristic before the insert decides whether it is needed, so a
    // repeated start leaves gaps in the keys. New rows begin with chkNum 0, which lets
    // WriteReading accept the first sample.
    for (const OperationCharacteristic& s : specs) {
        // One row per report and characteristic; a row already there is kept with its samples.
        const int id = dm_.GetNextID(QStringLiteral("WipLineTechChkValues"), QStringLiteral("id"));
        c.exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, PdtTechID, Tech_spec_ID, askChkNum, chkNum, "
                              "Xsum, chkDate) SELECT ?, ?, ?, ?, ?, 0, 0, ? WHERE NOT EXISTS (SELECT 1 FROM WipLineTechChkValues "
                              "WHERE OPOR_Detail_ID = ? AND Tech_spec_ID = ?)"),
               {id, reportId, step, s.id, s.askChkNum, dm_.SessionNow(), reportId, s.id});
    }
    return {};
}

// Stores the whole row as it stands after a new sample, not just that sample. row.chkNum must be
// the new count, from 1 to 25: with 0 the "fewer than" condition can match nothing and the write
// is refused. On refusal nothing is committed and the text goes to refusal, if given.
bool OperationInspection::WriteReading(int reportId, const ReadingRow& row, QString* refusal)
{
    const auto refuse = [refusal](const QString& text) {
        if (refusal)
            *refusal = text;
        return false;
    };
    QStringList sets;
    QVariantList values;
    // Samples past the count are written as NULL, not 0. With chkNum 3, X1 to X3 get their values
    // and X4 to X25 are emptied.
    for (int i = 0; i < 25; ++i) {
        sets << QStringLiteral("X%1 = ?").arg(i + 1);
        values << (i < row.chkNum ? QVariant(row.x[static_cast<size_t>(i)]) : QVariant());
    }
    // Maximum and minimum exist only for a measured characteristic with at least one sample;
    // otherwise NULL is stored, so that a 0 is not mistaken for a measured extreme.
    const bool any = row.chkNum > 0 && row.measured;
    // The order must follow the placeholders: after the 25 samples come the four SET values, then
    // the three keys, then the count again for the "fewer than" test. With chkNum 3 that test
    // accepts a stored count of 0, 1 or 2 and refuses 3.
    values << row.chkNum << (any ? QVariant(row.xmax) : QVariant()) << (any ? QVariant(row.xmin) : QVariant())
           << (row.measured ? QVariant(row.xsum) : QVariant()) << row.id << reportId << row.specId << row.chkNum;
    db::Connection& c = dm_.Data_01();
    db::Transaction t(c);
    // The report is held first, as a re-inspection and a save hold it; an inspected report's
    // readings stay as its result found them.
    if (!HoldOpenReport(reportId))
        return refuse(ReadingsGoneText());
    // Only the row this collection started on, and only forward: a row another client's
    // re-inspection made anew has another key, and one another collection has taken this
    // sample into already holds as many.
    if (c.exec(QStringLiteral("UPDATE WipLineTechChkValues SET %1, chkNum = ?, XmaxVal = ?, XminVal = ?, Xsum = ? "
                              "WHERE id = ? AND OPOR_Detail_ID = ? AND Tech_spec_ID = ? AND COALESCE(chkNum, 0) < ?")
                   .arg(sets.join(QStringLiteral(", "))),
               values)
        == 0) {
        // (Read under the hold: no re-inspection comes between.)
        const bool rowThere = c.scalar(QStringLiteral("SELECT COUNT(*) FROM WipLineTechChkValues WHERE id = ? AND OPOR_Detail_ID = ? "
                                                      "AND Tech_spec_ID = ?"),
                                       {row.id, reportId, row.specId})
                                  .toInt()
                              > 0;
        // A row still there means its count had already reached this one; a missing row means the
        // readings were removed or made anew. The inspector gets a different text for each.
        return refuse(rowThere ? SamplesTakenText() : ReadingsGoneText());
    }
    t.commit();
    return true;
}

// Shared by WriteReading and Save, so that both name the same conflict in the same words.
QString OperationInspection::SamplesTakenText() const
{
    return dm_.GetMsg(QStringLiteral("frm_TECHFNSHCK"), QStringLiteral("MSG01"));
}

// Sets HaveChecked to itself: nothing changes, but the write makes the database lock the row until
// the surrounding transaction ends. It therefore has to be called inside a transaction, before the
// readings are touched. False means the report is missing or already inspected.
bool OperationInspection::HoldOpenReport(int reportId)
{
    return dm_.Data_01().exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HaveChecked = HaveChecked WHERE id = ? AND "
                                             "(HaveChecked IS NULL OR HaveChecked <> 'Y')"),
                              {reportId})
        > 0;
}

// Maps each reading row's key to its sample count, NULL counting as 0 just as in Readings, so Save
// can compare this map directly with the one built from its checks.
std::map<int, int> OperationInspection::StoredSamples(int reportId)
{
    std::map<int, int> stored;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, chkNum FROM WipLineTechChkValues WHERE OPOR_Detail_ID = ?"),
                                      {reportId});
    while (q.next())
        stored[q.value(0).toInt()] = q.value(1).toInt();
    return stored;
}

// Leaves the report without readings; StartCollection has to run again before samples can be
// stored. The new rows get new keys, so a collection still holding the old ones is refused by
// WriteReading. Returns false and deletes nothing when the report is missing or inspected.
bool OperationInspection::Reinspect(int reportId)
{
    db::Connection& c = dm_.Data_01();
    db::Transaction t(c);
    // The report's row is held while its readings go, so that no save closes it meanwhile; an
    // inspected report keeps the readings its result stands on.
    if (!HoldOpenReport(reportId))
        return false;
    c.exec(QStringLiteral("DELETE FROM WipLineTechChkValues WHERE OPOR_Detail_ID = ?"), {reportId});
    t.commit();
    return true;
}

// Counts bad pieces, not bad values: sample j of every characteristic is taken as the same piece
// j. If piece 2 is out on two characteristics and piece 4 on one, the result is 2. Readings whose
// characteristic no longer exists have no limits and drop out through the inner JOIN.
int OperationInspection::BadSamples(int reportId)
{
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT s.STD_VALUE, s.LEFT_VALUE, s.RIGHT_VALUE, %1 FROM WipLineTechChkValues v "
                       "JOIN BOM_PDT_items_Technics_special s ON s.id = v.Tech_spec_ID WHERE v.OPOR_Detail_ID = ?")
            .arg(ReadingSampleColumns()),
        {reportId});
    // All rows are loaded first because the count below runs across the characteristics for one
    // sample at a time, while the query delivers one characteristic at a time.
    struct Limits {
        double low, high;
        std::array<double, 25> x;
    };
    std::vector<Limits> rows;
    while (q.next()) {
        OperationCharacteristic c;
        c.stdValue = q.value(0).toDouble();
        c.left = q.value(1).toDouble();
        c.right = q.value(2).toDouble();
        Limits l{c.stdMin(), c.stdMax(), {}};
        for (int i = 0; i < 25; ++i)
            l.x[static_cast<size_t>(i)] = q.value(3 + i).toDouble();
        rows.push_back(l);
    }
    int bad = 0;
    for (size_t j = 0; j < 25; ++j) {
        bool held = false, out = false;
        for (const Limits& l : rows) {
            const double v = l.x[j];
            // An empty sample was read as 0, so only a value above 0 counts as taken. A
            // characteristic with fewer samples than the others thus adds nothing for the later
            // pieces.
            if (v > 0) {
                held = true;
                // Both limits are exclusive: a value exactly on one of them counts as out.
                if (v <= l.low || v >= l.high)
                    out = true;
            }
        }
        // The first piece without a value in any row ends the count, so samples are expected to
        // fill from X1 without gaps.
        if (!held)
            break;
        if (out)
            ++bad;
    }
    return bad;
}

// A missing report gives a default ReportQuantities, with no error. The values are assigned by
// position, so their order must match the struct's declaration.
ReportQuantities OperationInspection::Quantities(int reportId)
{
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT * FROM WIP_TECH_OPOR_Detail WHERE id = ?"), {reportId});
    ReportQuantities r;
    if (q.next())
        r = {InspectionNumber(q, "ActFinishQty"), InspectionNumber(q, "QTY_CHECK_PASSED"), InspectionNumber(q, "QTY_CONCESSION"),
             InspectionNumber(q, "ReclaimNum"),   InspectionNumber(q, "QtyChkErr"),        InspectionNumber(q, "ScrapNum"),
             InspectionNumber(q, "QYT_ErrOther"), InspectionNumber(q, "QtyChkErrSelf"),   InspectionNumber(q, "QTY_SEND_CHECK")};
    return r;
}

// before must hold the report's stored quantities, since the line totals and the log are worked
// out from the difference to after. Returns false when nothing was written, in some cases without
// a message. The questions come before the transaction, so no row is held while a message box is
// open.
bool OperationInspection::Edit(int reportId, const ReportQuantities& before, ReportQuantities after)
{
    db::Connection& c = dm_.Data_01();
    Operator& op = dm_.Op();
    const QString title = TdmUpdata::ProgramTitle();
    db::Query q = c.query(QStringLiteral("SELECT b.NdTechCheck, b.HaveChecked, b.WIP_LINE_ID, a.QTY_ACTUAL_Schedule, a.QTY_PLAN, "
                                         "w.MAIN_ID, w.TECH_SN_NUM, a.INV_ITEN_CODE, a.TechCODE, b.TECH_OPOR_ID, b.QtyChkErrSelf, "
                                         "w.TechWeight, w.SingleRemder FROM WIP_TECH_OPOR_Detail b "
                                         "JOIN WIP_TECH_OPOR a ON a.id = b.TECH_OPOR_ID JOIN WIP_LINES w ON w.ID = b.WIP_LINE_ID "
                                         "WHERE b.id = ?"),
                          {reportId});
    // Refuses a missing report and a closed one; a NULL HaveChecked reads as an empty text and
    // counts as open.
    if (!q.next() || q.value(1).toString() == QLatin1String("Y"))
        return false;
    const int lineId = q.value(2).toInt(), wipId = q.value(5).toInt(), sn = q.value(6).toInt();
    const double schedule = q.value(3).toDouble(), plan = q.value(4).toDouble();
    // Any flag but 'Y' is an operation without inspection (a cleared routing box stores 'N').
    if (q.value(0).toString().trimmed() != QLatin1String("Y") && after.passed + after.concession < before.passed + before.concession) {
        // The edit goes on with both old values instead of ending: 8 passed and 2 conceded,
        // changed to 6 and 2, become 8 and 2 again. The balance check further down then judges the
        // restored numbers against the other new ones.
        op.showMessage(QStringLiteral("因这个工序已设置为非检验，后续工序已经使用了此工序的完成数据，因此其“合格+让步”不能减少，请重新修改！"), title);
        after.passed = before.passed;
        after.concession = before.concession;
    }
    if (after.passed > after.finished)
        return false;
    // The first step has no step before it and is limited by the planned quantity; later steps are
    // limited by what the earlier ones passed.
    const int firstSn = c.scalar(QStringLiteral("SELECT MIN(TECH_SN_NUM) FROM WIP_LINES WHERE MAIN_ID = ?"), {wipId}).toInt();
    const bool grew = after.finished > before.finished;
    db::Query sums = c.query(QStringLiteral("SELECT COALESCE(SUM(ActFinishQty), 0), COALESCE(SUM(ReclaimNum), 0) FROM WIP_TECH_OPOR_Detail "
                                            "WHERE WIP_LINE_ID = ?"),
                             {lineId});
    sums.next();
    // The line's total as it would be after the edit: with 50 finished on the line and this report
    // going from 10 to 15, it is 55.
    const double lineFinished = sums.value(0).toDouble() - before.finished + after.finished;
    const double lineRework = sums.value(1).toDouble() - before.rework + after.rework;
    if (sn > firstSn) {
        // The lowest passed quantity among all earlier steps is the limit, not just that of the
        // step directly before.
        const double p = c.scalar(QStringLiteral("SELECT MIN(QTY_CHECK_PASSED) FROM WIP_LINES WHERE MAIN_ID = ? AND TECH_SN_NUM < ?"),
                                  {wipId, sn})
                             .toDouble();
        // Tested only when the finished quantity rises, so that a line already over the limit can
        // still be corrected downwards.
        if (grew && lineFinished > p) {
            op.showMessage(QStringLiteral("本工序完成数量应小于或等于前道工序的合格+让步数量，\n前道工序通过数量为：%1\n ,      请修改！").arg(p), title);
            return false;
        }
        if (after.passed + after.concession > p) {
            op.showMessage(QStringLiteral("（本工序合格数量+让步数量）应小于或等于前道工序的检验通过数量，\n前道工序通过数量为：%1\n ,      请修改！").arg(p),
                           title);
            return false;
        }
    } else if (grew && lineFinished - lineRework > plan) {
        // Reworked pieces are finished a second time, so they are taken off first: with a plan of
        // 100, 105 finished and 5 reworked is still allowed, 106 is not.
        op.showMessage(QStringLiteral("工序完成数量应小于或等于计划数量+返工数量，请修改！"), title);
        return false;
    }
    for (double v : {after.sentToCheck, after.passed, after.workScrap, after.finished, after.concession, after.rework, after.materialScrap,
                     after.other})
        if (v < 0) {
            dm_.ShowMsg(QStringLiteral("frmMESWKFNSHIN"), QStringLiteral("MSG04"));
            return false;
        }
    if (after.passed + after.concession > schedule)
        return false;
    // Every finished piece must be in exactly one group, for example 10 = 7 passed + 1 conceded +
    // 2 reworked. The tolerance absorbs rounding of doubles. Operator scrap takes part in the
    // balance, although the update below does not write it.
    if (std::fabs(after.finished - after.operatorScrap - after.passed - after.concession - after.rework - after.workScrap -
                  after.materialScrap - after.other) > 0.0001) {
        op.showMessage(BalanceText(), title);
        return false;
    }
    QString log = QStringLiteral("修改件%1的序%2").arg(q.value(7).toString(), q.value(8).toString());
    const struct {
        const char* label;
        double was, now;
    } changes[] = {{",完工数由", before.finished, after.finished}, {",合格数由", before.passed, after.passed},
                   {",让步数由", before.concession, after.concession}, {",返工数由", before.rework, after.rework},
                   {",工废数由", before.workScrap, after.workScrap}};
    // Unchanged quantities are left out: finished 10 to 12 with the rest as before adds only that
    // one change to the text.
    for (const auto& ch : changes)
        if (ch.was != ch.now)
            log += QString::fromUtf8(ch.label) + QString::number(ch.was) + QStringLiteral("修改为") + QString::number(ch.now);
    // The offcut weight follows the quantities, and the routing line, the order and the offcut
    // register see it through the reporting's roll-up, all in one transaction.
    const double offcut = production::Completion::OffcutAsked(
        after.finished, after.rework, q.value(10).toDouble() + after.workScrap + after.materialScrap + after.other,
        q.value(11).toDouble(), q.value(12).toDouble());
    {
        db::Transaction t(c);
        if (c.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET ActFinishQty = ?, QTY_CHECK_PASSED = ?, QTY_CONCESSION = ?, "
                                  "ReclaimNum = ?, QtyChkErr = ?, ScrapNum = ?, QYT_ErrOther = ?, RemderAsk = ? WHERE id = ? AND "
                                  "(HaveChecked IS NULL OR HaveChecked <> 'Y')"),
                   {after.finished, after.passed, after.concession, after.rework, after.workScrap, after.materialScrap, after.other,
                    offcut, reportId})
            == 0)
            return false; // inspected by someone else meanwhile
        dm_.SumOperationReports(q.value(9).toInt(), lineId);
        dm_.RecalcWipLineFlow(wipId);
        t.commit();
    }
    // Written after the commit, so a refused or failed edit leaves no entry in the log.
    dm_.LogOperation(10005, log);
    return true;
}

// Closes the report in two stages: all checks and questions first, without a transaction, then a
// short transaction that closes it and confirms that the readings are still those that were
// checked. Saved::Done is returned only after that commit; each refusal leaves the report open.
OperationInspection::Saved OperationInspection::Save(int reportId)
{
    db::Connection& c = dm_.Data_01();
    Operator& op = dm_.Op();
    const QString title = TdmUpdata::ProgramTitle();
    db::Query q = c.query(QStringLiteral("SELECT b.*, a.QTY_ACTUAL_Schedule AS schedule, w.MAIN_ID AS wipId, w.TECH_SN_NUM AS sn "
                                         "FROM WIP_TECH_OPOR_Detail b JOIN WIP_TECH_OPOR a ON a.id = b.TECH_OPOR_ID "
                                         "JOIN WIP_LINES w ON w.ID = b.WIP_LINE_ID WHERE b.id = ?"),
                          {reportId});
    if (!q.next()) {
        dm_.ShowMsg(QStringLiteral("frmMESWKFNSHIN"), QStringLiteral("MSG01"));
        return Saved::Refused;
    }
    const double finished = InspectionNumber(q, "ActFinishQty"), passed = InspectionNumber(q, "QTY_CHECK_PASSED");
    const double concession = InspectionNumber(q, "QTY_CONCESSION"), rework = InspectionNumber(q, "ReclaimNum");
    const double error = InspectionNumber(q, "QtyChkErr"), scrap = InspectionNumber(q, "ScrapNum");
    const double other = InspectionNumber(q, "QYT_ErrOther"), self = InspectionNumber(q, "QtyChkErrSelf");
    const int wipId = q.value(QStringLiteral("wipId")).toInt(), sn = q.value(QStringLiteral("sn")).toInt();
    const int oporId = q.value(QStringLiteral("TECH_OPOR_ID")).toInt(), lineId = q.value(QStringLiteral("WIP_LINE_ID")).toInt();
    const bool inspected = q.value(QStringLiteral("NdTechCheck")).toString() == QLatin1String("Y");
    const double schedule = InspectionNumber(q, "schedule");
    bool negative = false;
    for (const char* column : {"QTY_SEND_CHECK", "QTY_CHECK_PASSED", "QtyChkErr", "ActFinishQty", "QTY_CONCESSION", "ReclaimNum",
                               "ScrapNum", "QYT_ErrOther"})
        negative = negative || InspectionNumber(q, column) < 0;
    // The report is read: its statement goes now, so that no question below holds it open
    // (on SQLite an open statement keeps other clients from writing).
    { const db::Query read = std::move(q); }

    // The plain quantity checks only set this flag, so the inspector sees all their messages in
    // one attempt. The comparison with the earlier steps returns at once.
    bool refused = false;
    if (passed > finished) {
        op.showMessage(QStringLiteral("合格数量不应大于完成数量！"), title);
        refused = true;
    }
    const int firstSn = c.scalar(QStringLiteral("SELECT MIN(TECH_SN_NUM) FROM WIP_LINES WHERE MAIN_ID = ?"), {wipId}).toInt();
    // Applies only with GetSys513055 on, and not to the order's first step, which has nothing
    // before it.
    if (dm_.GlobalParams().GetSys513055() && sn > firstSn) {
        const double before = c.scalar(QStringLiteral("SELECT MIN(QTY_CHECK_PASSED) FROM WIP_LINES WHERE MAIN_ID = ? AND TECH_SN_NUM < ?"),
                                       {wipId, sn})
                                  .toDouble();
        if (passed + concession > before) {
            op.showMessage(QStringLiteral("（本工序合格数量+让步数量）应小于或等于前道工序的检验通过数量，\n前道工序通过数量为：%1\n ,      请修改！")
                               .arg(before),
                           title);
            return Saved::Refused;
        }
    }
    if (negative) {
        dm_.ShowMsg(QStringLiteral("frmMESWKFNSHIN"), QStringLiteral("MSG04"));
        refused = true;
    }
    if (passed + concession > schedule) {
        op.showMessage(QStringLiteral("合格数量+让步数量不允许大于安排数量，请修改！"), title);
        refused = true;
    }
    if (std::fabs(finished - self - passed - concession - rework - error - scrap - other) > 0.0001) {
        op.showMessage(BalanceText(), title);
        refused = true;
    }
    if (refused)
        return Saved::Refused;

    int bad = 0;
    // Readings matter only for an operation flagged for inspection while GetSys613025 is on.
    // Otherwise bad stays 0 and checked stays empty, and the comparison inside the transaction
    // passes because it compares checked with itself.
    const bool withReadings = inspected && dm_.GlobalParams().GetSys613025();
    std::map<int, int> checked; // the rows the checks read: key -> samples taken
    if (withReadings) {
        const auto rows = Readings(reportId);
        if (rows.empty()) {
            op.showMessage(QStringLiteral("该工序要求输入检验的实际值，谢谢！"), title);
            return Saved::Refused;
        }
        // Compares numbers only: with 4 characteristics defined now and 3 reading rows, one was
        // added after collection started and has no row yet.
        if (Characteristics(lineId).size() > rows.size()) {
            op.showMessage(QStringLiteral("该工序还有特征值 没有检测!"), title);
            return Saved::Refused;
        }
        for (const ReadingRow& r : rows) {
            // Too few samples can be accepted, but each short characteristic asks separately: 3
            // taken of 5 asked brings the question, and a "no" ends the save.
            if (r.chkNum < r.askChkNum && !op.confirm(QStringLiteral("该工序还有特征值样本值不足，确定要退出吗？"), title))
                return Saved::Refused;
            checked[r.id] = r.chkNum;
        }
        bad = BadSamples(reportId);
        // The bad pieces found in the readings must be covered by the entered rejects: 3 bad with
        // 1 reworked and 1 scrapped is refused. More rejects than bad samples is fine, since the
        // samples may be only part of the quantity.
        if (bad > rework + error + scrap + other) {
            op.showMessage(QStringLiteral("检测出的不合格数量是：%1,应至少包括%1个不合格品，请修改检验结果").arg(bad), title);
            return Saved::Refused;
        }
    }

    // Closed once: a report another inspector saved meanwhile is left as it is. A conforming
    // report without a result yet counts as passed.
    {
        db::Transaction t(c);
        // One bad piece is enough to set UNPASS, even over a result already entered; without bad
        // pieces an entered result is kept.
        const int written = c.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET HaveChecked = 'Y', HasChanged = 'Y', checkManID = ?, "
                                                  "checkManName = ?, Pass_RESULT = CASE WHEN ? = 1 THEN 'UNPASS' "
                                                  "WHEN Pass_RESULT IS NULL OR Pass_RESULT = '' THEN 'PASS' ELSE Pass_RESULT END "
                                                  "WHERE id = ? AND (HaveChecked IS NULL OR HaveChecked <> 'Y')"),
                                   {dm_.GlobalParams().GetUserID(), dm_.GlobalParams().GetUserName(), bad > 0 ? 1 : 0, reportId});
        if (written == 0)
            return Saved::Refused;
        // The report is held now: the readings checked above must be the ones stored (another
        // client's re-inspection may have removed or made them anew meanwhile, or a collection
        // taken a sample more).
        if (const std::map<int, int> stored = withReadings ? StoredSamples(reportId) : checked; stored != checked) {
            // Rolled back before the message appears: the report is open again and its row is not
            // held while the inspector reads.
            t.rollback();
            // The same rows with more samples: another collection went on meanwhile.
            const bool sameRows = std::equal(stored.cbegin(), stored.cend(), checked.cbegin(), checked.cend(),
                                             [](const auto& s, const auto& k) { return s.first == k.first; });
            // Only the keys decide the text. Checked {7: 3, 8: 3} against stored {7: 4, 8: 3} has
            // the same rows, so samples were added; stored {9: 0, 10: 0} means the rows were made
            // anew.
            op.showMessage(sameRows ? SamplesTakenText() : ReadingsGoneText(), title);
            return Saved::Refused;
        }
        t.commit();
    }
    dm_.SumOperationReports(oporId, lineId);
    dm_.RecalcWipLineFlow(wipId);
    const int lastSn = c.scalar(QStringLiteral("SELECT MAX(TECH_SN_NUM) FROM WIP_LINES WHERE MAIN_ID = ?"), {wipId}).toInt();
    // Only the order's last step refreshes the INVINWIP count; QTECHCTRL is refreshed only when
    // bad pieces were found.
    if (sn == lastSn)
        dm_.RecountWorkNum(QStringLiteral("INVINWIP"));
    if (bad > 0)
        dm_.RecountWorkNum(QStringLiteral("QTECHCTRL"));
    return Saved::Done;
}

// The only columns writeValue may change. It puts the name straight into the SQL text, so a name
// added here becomes writable. checkManName can be edited while the report is open, but Save
// replaces it with the current user's name.
const QStringList& InspectionNotes::Fields()
{
    static const QStringList fields{QStringLiteral("QualityFine"), QStringLiteral("QualityFineComment"),
                                    QStringLiteral("checkComment"), QStringLiteral("checkManName")};
    return fields;
}

// Writes one note field of an open report. The field is matched without regard to case, and the
// spelling from Fields goes into the statement, never the caller's text. Each failure is thrown as
// a DbError carrying a message text, and nothing is stored.
void InspectionNotes::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    const auto message = [this](const char* k) { return dm_.GetMsg(QStringLiteral("frmQTECHCTRL"), QString::fromLatin1(k)); };
    QString column;
    for (const QString& f : Fields())
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            column = f;
    if (column.isEmpty())
        throw db::DbError(message("MSG03"));
    // Text is stored without surrounding blanks; a null value becomes an empty text.
    QVariant stored = value.toString().trimmed();
    if (column == QLatin1String("QualityFine")) {
        bool number = true;
        // An empty or null fine is stored as 0. Anything else has to read as a finite number of at
        // least 0, so "abc" and -5 are both refused.
        const double fine = value.isNull() || value.toString().trimmed().isEmpty() ? 0.0 : os::ReadFiniteNumber(value, &number);
        if (!number || fine < 0)
            throw db::DbError(message("MSG01"));
        stored = fine;
    }
    // No row updated means the report is missing or was inspected in the meantime; both give the
    // same message.
    if (conn.exec(QStringLiteral("UPDATE WIP_TECH_OPOR_Detail SET %1 = ? WHERE id = ? AND (HaveChecked IS NULL OR HaveChecked <> 'Y')")
                      .arg(column),
                  {stored, key})
        == 0)
        throw db::DbError(message("MSG02"));
}

} // namespace tarn::quality
