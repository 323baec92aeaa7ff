/*
 * Writes ninety days of sample inspections in two independent parts. The first walks through the
 * days and, for a purchase, a subcontract and a work order source, stores a stock document, its
 * line, the inspection and its measured values. The second reports completions on one ticket line,
 * with readings for each report, until its plan is used up. Figures come from the running number n
 * or the day by modulo and sine, not from random numbers, so the same data gives the same results.
 * Keys are drawn from the module before each insert, and sources are read completely before
 * anything is written.
 */
#include "DemoQualityReports.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include <QDir>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace tarn {

namespace {

// Where an inspected lot came from, in one shape for all three types. For a work order the vendor
// fields hold the department, and both the line and the order are the work order's own key.
struct DemoSource {
    QString type;
    QVariant sourceLine;
    QVariant vendorCode;
    QVariant vendorName;
    QVariant order;     // the order's key and code
    QVariant orderCode;
};

} // namespace

void AddDemoQualityReports(db::Connection& conn)
{
    // The prefix is that of the codes built below, so documents from an earlier call are
    // recognised by it.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Qlt_Check_inWH WHERE DOC_CODE_CHECK LIKE 'QR-%'")).toInt() > 0)
        return;
    const DemoDays days(conn);
    QuietOperator quiet;
    TdmUpdata dm(quiet, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(0, 16));
    const auto next = [&dm](const char* table, const char* key) { return dm.GetNextID(QString::fromLatin1(table), QString::fromLatin1(key)); };

    // The sources: a purchase and a subcontract line with their vendors, a work order with its
    // department; an item each.
    QList<DemoSource> sources;
    // Takes only the first row of the query. The query ends with the lambda, and a type without
    // any row is left out of the list, so the loops below run with the types that were found.
    const auto source = [&](const QString& type, const QString& sql) {
        db::Query q = conn.query(sql);
        if (q.next())
            sources << DemoSource{type, q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)};
    };
    // Orders without a code are passed over, since the stock document repeats that code.
    source(QStringLiteral("PO"), QStringLiteral("SELECT l.ID, h.VENDOR_CODE, h.VENDOR_NAME, h.ID, h.PO_CODE FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h "
                                                "ON h.ID = l.HEADER_ID WHERE COALESCE(h.PO_CODE, '') <> '' ORDER BY l.ID"));
    source(QStringLiteral("SC"), QStringLiteral("SELECT l.ID, h.VENDOR_CODE, h.VENDOR_NAME, h.ID, h.PO_CODE FROM SC_LINE_ALL l JOIN SC_HEADERS_ALL h "
                                                "ON h.ID = l.HEADER_ID WHERE COALESCE(h.PO_CODE, '') <> '' ORDER BY l.ID"));
    source(QStringLiteral("WIP"), QStringLiteral("SELECT w.ID, d.CODE, d.NAME, w.ID, w.WIP_CODE FROM WIP_Main w JOIN dept d ON d.CODE = w.EditDept "
                                                 "WHERE COALESCE(w.WIP_CODE, '') <> '' ORDER BY w.ID"));
    // The first three items by key, or fewer if there are not so many; the modulo below goes by
    // the real size.
    QList<QVariantList> items;
    {
        db::Query q = conn.query(QStringLiteral("SELECT ID, CODE, NAME, MAP_NO FROM inv_items ORDER BY ID"));
        while (q.next() && items.size() < 3)
            items << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
    }
    // With no items the modulo below would divide by zero, and with no sources there would be
    // nothing to inspect. Leaving here also skips the completion reports.
    if (sources.isEmpty() || items.isEmpty())
        return;

    // Ninety days, an inspection of each type every other day; one in seven found bad lots.
    int n = 0;
    // Day -90 to day -2 in steps of two makes 45 days, so three sources give 135 inspections.
    for (int day = -90; day < 0; day += 2) {
        for (const DemoSource& s : sources) {
            // One number runs through all types. With three sources and three items it keeps in
            // step with both, so a type meets the same item each time: the first source has n = 1,
            // 4, 7 and takes items[1].
            ++n;
            const QVariantList& item = items.at(n % items.size());
            // Lies between 50 and 199: n = 7 gives 259 % 150 = 109 and so 159 pieces.
            const double sent = 50 + (n * 37) % 150;
            // A work order's lot is inspected in full, the others by a sample of 20 to 32 pieces;
            // n = 7 gives 27.
            const double sampled = s.type == QLatin1String("WIP") ? sent : std::min(sent, 20.0 + n % 13);
            const bool bad = n % 7 == 0;
            const bool low = n % 5 == 0;   // a few rejects, under the limit of 95 %
            // A bad lot comes before a low one when both apply, as for n = 35. For n = 7 with 27
            // sampled, 13.5 is rounded to 14 for rework and one more piece is scrap.
            const double rework = bad ? std::round(sampled / 2) : low ? 2 : 0;
            const double scrap = bad ? 1 : 0;
            // Degraded pieces are only noted on the inspection; they lower neither the accepted
            // quantity nor the rate.
            const double degraded = n % 11 == 0 ? 3 : 0;
            // All three keys are drawn before the inserts because the rows refer to each other:
            // the document line names the inspection, and the inspection names the line.
            const int doc = next("inv_material_transactions_main", "ID");
            const int line = next("inv_material_transactions_Detail", "ID");
            const int check = next("Qlt_Check_inWH", "ID");
            // The minute stays between 0 and 49 and sets the lots apart; the inspection follows
            // five hours after the receipt.
            const QDateTime received = days.at(day, 9, n % 50);
            const QDateTime checked = days.at(day, 14, n % 50);
            // Gives QR-PO-0001 for a purchase with n = 1. The same code serves as document,
            // sending and inspection code.
            const QString code = QStringLiteral("QR-%1-%2").arg(s.type).arg(n, 4, 10, QLatin1Char('0'));
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, INV_DOC_CODE, Transaction_type, OPERATE_TYPE, "
                                     "SOURCE_HEADER_ID, OPERATE_DOC_CODE, VENDOR_CODE, vendor_name, CUR_STATE, DOC_CREATED_DATE, "
                                     "CREATION_DATE) VALUES (?, ?, 'I', ?, ?, ?, ?, ?, '3', ?, ?)"),
                      {doc, code, s.type, s.order, s.orderCode, s.vendorCode, s.vendorName, received, received});
            // Accepted is what was sent less rework and scrap: for n = 7 that is 159 - 14 - 1 =
            // 144.
            conn.exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (ID, doc_ID, SOURCE_LINE_ID, ITEM_ID, ITEM_CODE, "
                                     "ITEM_NAME, Trans_QUANTITY, QTY_ACCEPT, Qty_LotCanUse, Line_STATE, TEST_ID, CREATION_DATE) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, '3', ?, ?)"),
                      {line, doc, s.sourceLine, item.at(0), item.at(1), item.at(2), sent, sent - rework - scrap, check, received});
            // Below the limit: handled by the department on most, a manager's demand on some.
            const double rate = 100.0 * (sampled - rework - scrap) / sampled;
            // All six start as null and are stored as NULL unless one of the conditions below
            // applies.
            QVariant handling, demand, handledBy, handledAt, demandedBy, demandedAt;
            // Two rejects bring the rate under 95 only when fewer than 40 pieces are inspected: 23
            // of 25 is 92 for n = 5, while a work order with its 50 or more stays at 96 or above.
            // The handling is dated one day after the inspection.
            if (rate < 95 && n % 3 != 0) {
                handling = s.type == QLatin1String("WIP") ? QStringLiteral("6") : QStringLiteral("2");
                handledBy = QStringLiteral("采购员");
                handledAt = checked.addDays(1);
            }
            // This test must come second, since it takes back the handling code set just above. n
            // = 20 meets both conditions and ends with a demand dated two days after the
            // inspection.
            if (rate < 95 && n % 4 == 0) {
                handling = QString();
                demand = QStringLiteral("2");
                demandedBy = QStringLiteral("质量主管");
                demandedAt = checked.addDays(2);
            }
            // The values are bound by position, so their order has to follow the column list.
            // Wherever both cases have a text, bad is tested before low. A low lot is still stored
            // as PASS; only a bad one is UNPASS and gets an alarm level from 1 to 5 (3 for n = 7)
            // and a loss of 120 for its one scrapped piece.
            conn.exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (ID, MAIN_LINE_ID, trans_Line_id, CHECK_TYPE, DOC_CODE_SEND, DOC_CODE_MAIN, "
                                     "DOC_CODE_CHECK, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, MAP_NO, NUM_SEND, NUM_CHECK, "
                                     "VENDOR_CODE, vendor_name, check_state, CHECK_RESULT, NUM_degrade, NUM_ReWork, NUM_blank_out, "
                                     "NUM_bad_Incheck, check_Man1, CHECK_TIME, bug1, disqualification_Reason1, treat_with_method_code, "
                                     "treat_with_people, alarm_level_code, alarm_comment, lose_money, DutyMoniType, DutyMoniComment, "
                                     "DutyMoniOp, DutyMoniTime, AuditAskType, AuditAskComment, AuditAskOp, AuditAskTime, CREATION_DATE) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'CHECKED', ?, ?, ?, ?, 0, '李检', ?, ?, ?, ?, ?, ?, ?, "
                                     "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {check, s.sourceLine, line, s.type, code, code, code, item.at(0), item.at(1), item.at(2), item.at(3), sent,
                       sampled, s.vendorCode, s.vendorName, bad ? QStringLiteral("UNPASS") : QStringLiteral("PASS"), degraded, rework,
                       scrap, checked, bad || low ? QStringLiteral("尺寸超差") : QString(), bad || low ? QStringLiteral("加工误差") : QString(),
                       bad ? QStringLiteral("退货") : low ? QStringLiteral("挑选") : QString(), bad || low ? QStringLiteral("王工") : QString(),
                       bad ? QString::number(1 + n % 5) : QString(), bad ? QStringLiteral("批量超差") : QString(), bad ? 120.0 * scrap : 0.0,
                       handling, handling.isNull() ? QVariant() : QVariant(QStringLiteral("已通知供方")), handledBy, handledAt, demand,
                       demand.isNull() ? QVariant() : QVariant(QStringLiteral("查明原因")), demandedBy, demandedAt, received});
            // Two readings of the outer diameter (20 ± 0.05) and one of the length (40 ± 0.1);
            // a bad lot measured a sample out of limits.
            const struct {
                const char* code;
                const char* name;
                double standard;
                // The same allowance is stored for both sides, as the left and the right value.
                double tolerance;
            } characteristics[] = {{"D01", "外径", 20, 0.05}, {"L01", "长度", 40, 0.1}};
            // Each characteristic becomes one row with five values.
            for (const auto& c : characteristics) {
                QVariantList values{next("Qlt_Check_inWH_detail", "id"), check, QString::fromLatin1(c.code), QString::fromUtf8(c.name),
                                    c.standard, c.tolerance, c.tolerance};
                for (int k = 0; k < 5; ++k) {
                    // The sine keeps a reading within 0.6 of the tolerance: 19.97 to 20.03 for the
                    // diameter and 39.94 to 40.06 for the length.
                    double x = c.standard + c.tolerance * 0.6 * std::sin(n * 1.3 + k * 2.1 + c.standard);
                    // The second reading of a bad lot falls 1.4 tolerances below the standard:
                    // 19.93 where 19.95 is the limit, or 39.86 where it is 39.9.
                    if (bad && k == 1)
                        x = c.standard - c.tolerance * 1.4;
                    // Three decimals are fine enough that rounding moves no reading across a
                    // limit.
                    values << std::round(x * 1000) / 1000;
                }
                // The mark follows the lot, so both characteristics of a bad lot get N, in keeping
                // with their second reading.
                values << (bad ? QStringLiteral("N") : QStringLiteral("Y"));
                conn.exec(QStringLiteral("INSERT INTO Qlt_Check_inWH_detail (id, MAIN_ID, CODE, NAME, TYPE, UNIT_NAME, STD_VALUE, LEFT_VALUE, "
                                         "RIGHT_VALUE, VALUE1, VALUE2, VALUE3, VALUE4, VALUE5, CHECK_OK) "
                                         "VALUES (?, ?, ?, ?, 1, 'mm', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          values);
            }
        }
    }

    // Completion reports of the ticket line whose operation has the most left of its plan, three
    // days apart, each inspected with its readings of the line's first characteristic; some with
    // rework and scrap; together no more than the plan holds.
    // (The cursor is closed before anything is written: keys come from a side connection.)
    QVariant ticket, wipLine, step, spec;
    // Pieces of the plan not yet reported. It is lowered by each report, which is what keeps their
    // sum within the plan.
    double room = 0;
    {
        // Lines whose operation has a characteristic come first, then those with the most left,
        // which is the fifth column. The outer join keeps lines without one as a last choice. MAX
        // takes the plan once, although the join may repeat the line for several characteristics,
        // and COALESCE counts a line without reports as 0 finished.
        db::Query q = conn.query(QStringLiteral("SELECT o.id, o.WIP_LINE_ID, l.PdtTechID, MIN(s.id), MAX(l.QTY_PLAN) - COALESCE((SELECT "
                                                "SUM(d.ActFinishQty) FROM WIP_TECH_OPOR_Detail d WHERE d.WIP_LINE_ID = o.WIP_LINE_ID), 0) "
                                                "FROM WIP_TECH_OPOR o JOIN WIP_LINES l ON l.ID = o.WIP_LINE_ID "
                                                "LEFT JOIN BOM_PDT_items_Technics_special s ON s.Technics_ID = l.PdtTechID "
                                                "GROUP BY o.id, o.WIP_LINE_ID, l.PdtTechID ORDER BY CASE WHEN MIN(s.id) IS NULL THEN 1 ELSE 0 END, 5 DESC, o.id"));
        if (q.next()) {
            ticket = q.value(0);
            wipLine = q.value(1);
            step = q.value(2);
            spec = q.value(3);
            // Rounded down so that whole pieces are reported.
            room = std::floor(q.value(4).toDouble());
        }
    }
    // A ticket without a characteristic still gets its reports. Its spec is NULL, so the lookup
    // below finds no type and measured is false.
    if (!ticket.isNull()) {
        // The extremes and the sum are kept of a measured characteristic's samples, as the
        // inspection writes them.
        const bool measured = conn.scalar(QStringLiteral("SELECT k.TYPE FROM BOM_PDT_items_Technics_special s "
                                                         "JOIN BAS_Check_special k ON k.CODE = s.special_CODE WHERE s.id = ?"),
                                          {spec})
                                  .toInt()
                              == 1;
        // Day -90 to day -3 in steps of three makes 30 reports, and one piece less than an even
        // share is planned for each. With room 300 that is 10 - 1 = 9; with room 20 the lower
        // bound of 1 applies.
        const double each = std::max(1.0, std::floor(room / 30) - 1);
        for (int day = -90; day < 0; day += 3) {
            const double finished = std::min(room, each + (-day) % 3);
            // Ends the reports once less than a whole piece is left, and at once when the plan was
            // already met or exceeded.
            if (finished < 1)
                break;
            room -= finished;
            const int report = next("WIP_TECH_OPOR_Detail", "id");
            // The lower bound of 4 leaves at least one good piece when rework and scrap fall
            // together: 4 - 2 - 1 = 1. Both do so at day -60, where 9 finished pieces leave 6
            // passed.
            const double rework = finished >= 4 && day % 4 == 0 ? 2 : 0;
            const double workScrap = finished >= 4 && day % 5 == 0 ? 1 : 0;
            // The scrap of a report is stored as QtyChkErr; ScrapNum and the other error counts
            // stay 0.
            conn.exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, "
                                     "QTY_CONCESSION, ReclaimNum, QtyChkErr, QtyChkErrSelf, ScrapNum, QYT_ErrOther, NdTechCheck, "
                                     "HasChanged, HaveChecked, Pass_RESULT, checkManName, OperatorManName, CREATION_DATE) "
                                     "VALUES (?, ?, ?, ?, ?, 0, ?, ?, 0, 0, 0, 'Y', 'Y', 'Y', 'PASS', '李检', '张师傅', ?)"),
                      {report, ticket, wipLine, finished, finished - rework - workScrap, rework, workScrap, days.at(day, 11)});
            // The readings belong to the report just inserted and carry its key; the list is
            // filled in the order of the columns.
            QVariantList values{next("WipLineTechChkValues", "id"), report, step, spec, days.at(day, 11)};
            double high = 0, low = 0, sum = 0;
            for (int k = 0; k < 3; ++k) {
                // Stays between 24.98 and 25.02, with three decimals.
                const double x = std::round((25 + 0.02 * std::sin(day * 0.9 + k)) * 1000) / 1000;
                // The first reading starts both extremes; compared with the initial 0, the minimum
                // would stay at 0.
                high = k == 0 ? x : std::max(high, x);
                low = k == 0 ? x : std::min(low, x);
                sum += x;
                values << x;
            }
            // Without a measured characteristic these three are stored as NULL, while the readings
            // themselves are kept.
            values << (measured ? QVariant(high) : QVariant()) << (measured ? QVariant(low) : QVariant())
                   << (measured ? QVariant(sum) : QVariant());
            conn.exec(QStringLiteral("INSERT INTO WipLineTechChkValues (id, OPOR_Detail_ID, PdtTechID, Tech_spec_ID, chkDate, X1, X2, X3, "
                                     "XmaxVal, XminVal, Xsum, chkNum, askChkNum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 3, 3)"),
                      values);
        }
    }
}

} // namespace tarn
