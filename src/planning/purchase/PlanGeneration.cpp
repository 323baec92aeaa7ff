#include "planning/purchase/PlanGeneration.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/LongRun.h"
#include <cmath>

namespace tarn::planning {

namespace {

// Rounded up to a whole number, a representation error below it ignored (60.0000001 is 60).
double CeilWhole(double v)
{
    return std::ceil(v - 1e-9);
}

QString HistoryKey(int itemId, const QString& vendorCode)
{
    return QString::number(itemId) + u'|' + vendorCode.trimmed().toUpper();
}

double Number(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// Claims and writes a few hundred at a time: one bound statement per chunk.
constexpr int Chunk = 400;

} // namespace

PlanKind PlanKind::Purchase()
{
    PlanKind k;
    k.requirementTable = QStringLiteral("MRP_PO_Requisition_ALL");
    k.suggestionTable = QStringLiteral("PO_Requisition_ALL");
    k.headerTable = QStringLiteral("PO_HEADERS_ALL");
    k.lineTable = QStringLiteral("PO_LINE_ALL");
    k.doneColumn = QStringLiteral("POPLAN_TO_PO");
    k.lastDateColumn = QStringLiteral("POLAST_DATE");
    k.byNameColumn = QStringLiteral("PO_BY_NAME");
    k.workCode = QStringLiteral("POAudit");
    k.section = QStringLiteral("frm_MRP_PO_PLAN");
    k.itemSourceType = QStringLiteral("PO");
    return k;
}

PlanKind PlanKind::Subcontract()
{
    PlanKind k;
    k.requirementTable = QStringLiteral("MRP_SC_Requisition_ALL");
    k.suggestionTable = QStringLiteral("SC_Requisition_ALL");
    k.headerTable = QStringLiteral("SC_HEADERS_ALL");
    k.lineTable = QStringLiteral("SC_LINE_ALL");
    k.doneColumn = QStringLiteral("SCPLAN_TO_SC");
    k.lastDateColumn = QStringLiteral("SCLAST_DATE");
    k.byNameColumn = QStringLiteral("SC_BY_NAME");
    k.workCode = QStringLiteral("SCAUDIT");
    k.section = QStringLiteral("frm_MRP_SC_PLAN");
    k.itemSourceType = QStringLiteral("SC");
    k.codeColumn = QStringLiteral("SC_CODE");
    k.shareColumn.clear();
    k.doneCaption = QStringLiteral("已生成外协");
    k.lastDateCaption = QStringLiteral("生成外协日期");
    k.subcontract = true;
    k.planCodeKind = 202;
    return k;
}

std::vector<PlanLine> PlanInput::LoadLines(db::Connection& conn, const PlanKind& kind, int runId, bool onlyOpen)
{
    std::vector<PlanLine> lines;
    db::Query q = conn.query(
        QStringLiteral("SELECT r.ID, r.INV_ITEM_ID, r.INV_ITEN_CODE, COALESCE(i.NAME, r.INV_ITEM_NAME) AS NAME, r.PLAN_POR, "
                       "r.ENABLE_TO_NEXT, COALESCE(r.UPDATE_TO_NEXT, 'N') AS UPDATE_TO_NEXT FROM %1 r "
                       "LEFT JOIN inv_items i ON i.ID = r.INV_ITEM_ID WHERE r.MAIN_ID = ?%2 "
                       "ORDER BY r.INV_ITEM_ID, r.Periods_Date, r.ID")
            .arg(kind.requirementTable, onlyOpen ? QStringLiteral(" AND COALESCE(r.UPDATE_TO_NEXT, 'N') <> 'Y'") : QString()),
        {runId});
    while (q.next()) {
        PlanLine l;
        l.id = q.value(0).toInt();
        l.itemId = q.value(1).toInt();
        l.itemCode = db::TrimmedText(q.value(2));
        l.itemName = db::TrimmedText(q.value(3));
        l.planPor = Number(q.value(4));
        l.enabled = db::TrimmedText(q.value(5)) == u"Y";
        l.open = db::TrimmedText(q.value(6)) == u"N";
        lines.push_back(l);
    }
    return lines;
}

void PlanInput::takeQuotas(const db::DataSet& allot)
{
    quotas.clear();
    for (int r = 0; r < allot.rowCount(); ++r) {
        PlanQuota q;
        q.vendorId = allot.value(r, QStringLiteral("VENDOR_ID")).toInt();
        q.vendorCode = db::TrimmedText(allot.value(r, QStringLiteral("VENDOR_CODE")));
        q.vendorName = db::TrimmedText(allot.value(r, QStringLiteral("VENDOR_NAME")));
        q.proportion = Number(allot.value(r, QStringLiteral("ALLOT_proportion")));
        q.lot = Number(allot.value(r, QStringLiteral("START_AUTO_LOT_NUMBER")));
        q.pack = Number(allot.value(r, QStringLiteral("MIN_PACK_NUMBER")));
        q.usable = Number(allot.value(r, QStringLiteral("CanUselevel")));
        q.endDate = db::ToDateTime(allot.value(r, QStringLiteral("END_DATE")));
        q.vendorItemCode = db::TrimmedText(allot.value(r, QStringLiteral("VENDOR_ITEM_CODE")));
        q.vendorItemName = db::TrimmedText(allot.value(r, QStringLiteral("VENDOR_ITEM_NAME")));
        quotas[allot.value(r, QStringLiteral("ITEM_ID")).toInt()].push_back(q);
    }
}

void PlanInput::takeHistory(const db::DataSet& byItem, const db::DataSet& byVendor)
{
    history.clear();
    vendorHistory.clear();
    for (int r = 0; r < byItem.rowCount(); ++r)
        history[byItem.value(r, QStringLiteral("ITEM_ID")).toInt()] += Number(byItem.value(r, QStringLiteral("QTY")));
    for (int r = 0; r < byVendor.rowCount(); ++r)
        vendorHistory[HistoryKey(byVendor.value(r, QStringLiteral("ITEM_ID")).toInt(),
                                 db::TrimmedText(byVendor.value(r, QStringLiteral("VENDOR_CODE"))))] +=
            Number(byVendor.value(r, QStringLiteral("QTY")));
}

PlanResult SplitAmongVendors(const PlanInput& input, const PlanPrompts& prompts)
{
    PlanResult out;
    static const std::vector<PlanQuota> none;
    double surplus = 0;
    int item = -1;
    bool first = true;
    for (const PlanLine& line : input.lines) {
        if (first || line.itemId != item)
            surplus = 0;
        first = false;
        item = line.itemId;

        double r = line.planPor;
        if (surplus > 0) {
            if (surplus >= r) {
                // A minimum lot bought for an earlier line covers this one.
                surplus -= r;
                r = 0;
                if (line.open)
                    out.taken.push_back(line.id);
            } else {
                r -= surplus;
                surplus = 0;
            }
        }
        const double net = r;
        if (!(r > 0 && line.enabled && line.open))
            continue;
        out.anySelected = true;

        const auto found = input.quotas.constFind(line.itemId);
        const std::vector<PlanQuota>& quotas = found == input.quotas.constEnd() ? none : *found;
        for (const PlanQuota& q : quotas) {
            const bool expired = !q.endDate.isValid() || q.endDate < input.sessionNow;
            if (expired && prompts.keepExpired && !prompts.keepExpired(line, q)) {
                out.aborted = true;
                return out;
            }
        }
        if (quotas.empty()) {
            out.missingQuota = true;
            continue;
        }

        const double itemHistory = input.history.value(line.itemId);
        for (const PlanQuota& q : quotas) {
            if (!(r > 0))
                break;
            double p = q.proportion;
            bool last = false;
            if (p < 0.0001) {
                if (prompts.zeroShare)
                    prompts.zeroShare(line, q);
                out.zeroShareLines.push_back(line);
                p = 100;
                last = true;
            }
            const double c = (q.usable <= 0 || q.usable > 100) ? 100.0 : q.usable;
            const double lot = q.lot;
            // A vendor that had more than its share of the recent purchases waits this time.
            if (itemHistory != 0) {
                const double v = input.vendorHistory.value(HistoryKey(line.itemId, q.vendorCode));
                if (v / itemHistory * 100.0 > p)
                    continue;
            }
            PlanSuggestion s{line.id, line.itemId, q, p, 0, 0};
            if (input.plainSizing) {
                // The minimum lot or the share, as they are.
                if (r <= lot) {
                    s.allotQty = s.share = lot;
                    surplus = lot - r;
                    r = 0;
                } else {
                    const double a = net * p / 100.0;
                    s.allotQty = s.share = a <= lot ? lot : a;
                    r -= s.allotQty;
                }
            } else if (r * 100.0 / c <= lot) {
                s.allotQty = s.share = lot;
                surplus = lot - r;
                r = 0;
            } else {
                const double a = net * p / c;
                if (a <= lot) {
                    s.allotQty = s.share = lot;
                    r -= lot;
                } else {
                    double n = CeilWhole(a);
                    const double k = std::floor(q.pack);
                    if (k > 1 && std::fmod(n, k) != 0)
                        n = (std::floor(n / k) + 1) * k;
                    s.allotQty = n;
                    s.share = CeilWhole(net * p / 100.0);
                    r -= s.share;
                }
            }
            out.suggestions.push_back(s);
            if (last)
                break;
        }
        // Taken up whether or not the vendors covered it all: the rest is not carried over.
        out.taken.push_back(line.id);
    }
    return out;
}

PlanWritten WritePlan(db::Connection& conn, const PlanKind& kind, int runId, const PlanResult& result,
                      const PlanSession& session, ui::RunContext* ctx)
{
    PlanWritten w;
    db::Transaction tx(conn);
    const qint64 total = qint64(result.taken.size() + result.suggestions.size());
    qint64 done = 0;
    for (size_t i = 0; i < result.taken.size(); i += Chunk) {
        const size_t end = std::min(result.taken.size(), i + Chunk);
        QVariantList values{runId};
        for (size_t j = i; j < end; ++j)
            values << result.taken[j];
        const int claimed = conn.exec(QStringLiteral("UPDATE %1 SET UPDATE_TO_NEXT = 'Y' WHERE MAIN_ID = ? AND ID IN (%2) "
                                                     "AND COALESCE(UPDATE_TO_NEXT, 'N') = 'N'")
                                          .arg(kind.requirementTable, db::Placeholders(qsizetype(end - i))),
                                      values);
        if (claimed != int(end - i)) {
            tx.rollback();
            w.conflict = true;
            return w;
        }
        done += qint64(end - i);
        if (ctx) {
            ctx->throwIfCancelled();
            ctx->progress(done, total);
        }
    }
    w.taken = int(result.taken.size());

    int id = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM %1 WHERE MRP_MAIN_ID = ?").arg(kind.suggestionTable), {runId}).toInt();
    w.firstId = id + 1;
    const QString insert =
        QStringLiteral("INSERT INTO %1 (ID, MRP_MAIN_ID, INV_ITEM_ID, INV_ITEM_NAME, INV_ITEM_CODE, MAP_NO, %3, MRP_POR_ALL, "
                       "POR_RECEIVE_DATE, VENDOR_ID, VENDOR_CODE, VENDOR_NAME, VENDOR_ITEM_CODE, VENDOR_ITEM_NAME, "
                       "ALLOT_proportion, ALLOT_QTY, CHANGE_TO_QTY, MRP_POR_Date, CHANGE_TO_DATE, SOURCE_TYPE, SOURCE_LINE_id, "
                       "SOLine_IDStr, FULL_LEAD_TIME, DESCRIPTION, EngComment, SPECIFICATION, %4urgentNeed) "
                       "SELECT ?, r.MAIN_ID, r.INV_ITEM_ID, i.NAME, r.INV_ITEN_CODE, "
                       "CASE WHEN TRIM(COALESCE(i.MAP_NO, '')) <> '' THEN i.MAP_NO END, r.MRP_PLAN_CODE, r.PLAN_POR, "
                       "r.POR_RECEIVE_DATE, ?, ?, ?, ?, ?, ?, ?, ?, r.PLAN_DATE, r.PLAN_DATE, r.SOURCE_TYPE, r.SOURCE_LINE_id, "
                       "r.SOLine_IDStr, i.FULL_LEAD_TIME, i.DESCRIPTION, r.EngComment, "
                       "CASE WHEN TRIM(COALESCE(i.SPECIFICATION, '')) <> '' THEN i.SPECIFICATION END, %5r.urgentNeed "
                       "FROM %2 r LEFT JOIN inv_items i ON i.ID = r.INV_ITEM_ID WHERE r.MAIN_ID = ? AND r.ID = ?")
            .arg(kind.suggestionTable, kind.requirementTable, kind.codeColumn,
                 kind.shareColumn.isEmpty() ? QString() : kind.shareColumn + QStringLiteral(", "),
                 kind.shareColumn.isEmpty() ? QString() : QStringLiteral("?, "));
    for (const PlanSuggestion& s : result.suggestions) {
        QVariantList values{++id, s.quota.vendorId, s.quota.vendorCode, s.quota.vendorName, s.quota.vendorItemCode,
                            s.quota.vendorItemName, s.proportion, s.allotQty, s.allotQty};
        if (!kind.shareColumn.isEmpty())
            values << s.share;
        values << runId << s.lineId;
        conn.exec(insert, values);
        ++w.suggestions;
        if (ctx && (++done % 200) == 0) {
            ctx->throwIfCancelled();
            ctx->progress(done, total);
        }
    }
    for (const auto& log : session.logs)
        if (log)
            log(conn);
    if (!result.aborted) {
        conn.exec(QStringLiteral("UPDATE MRP_MAIN SET %1 = 'Y', %2 = ?, %3 = ? WHERE ID = ?")
                      .arg(kind.doneColumn, kind.lastDateColumn, kind.byNameColumn),
                  {session.sessionNow.addDays(1), session.userName, runId});
        if (session.doneLog)
            session.doneLog(conn);
        if ((kind.subcontract ? w.suggestions > 0 : result.anySelected) && session.raiseWork)
            session.raiseWork(conn);
    }
    tx.commit();
    return w;
}

} // namespace tarn::planning
