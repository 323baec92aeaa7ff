/*
 * Fills the quality tables with numbered rows whose links are computed from the row number instead
 * of being looked up. Departments, items and work orders come first, then receipt documents, their
 * lines, the inspections and the readings, and last the ticket lines and operation reports. Since
 * every link is arithmetic on fixed key bases, the remainders and offsets in one statement must
 * agree with those in the others. All of it is written in one transaction, and the counts handed
 * back are worked out from the requested sizes.
 */
#include "RefCompanyQuality.h"
#include "BenchDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include <QDateTime>

namespace tarn::bench {

// The key bases are fixed and no earlier rows are looked for, so a second call on the same
// database would write the same keys again.
RefQualityFacts GenerateRefQuality(db::Connection& conn, const QDate& lastDay, const RefQualitySize& size)
{
    RefQualityFacts f;
    f.lastDay = lastDay;
    const int inspections = size.months * size.inspectionsPerMonth;
    // Whole days for the months, multiplied before dividing to keep the precision: 24 months give
    // 24 * 365 / 12 = 730.
    const int days = size.months * 365 / 12;
    // The base moment of every spread date, bound as a parameter: 730 days before lastDay at
    // 08:00.
    const QDateTime first(lastDay.addDays(-days), QTime(8, 0));
    // The ? in the result is the base moment, so a statement using it must bind `first` at that
    // place, here last. The .0 keeps the division fractional; in whole numbers many rows would
    // fall on the same moment. With 120,000 rows over 730 days, row 60,000 falls 365 days after
    // the base and the last row on lastDay at 08:00. The max keeps a count of 0 from putting a
    // zero divisor in the SQL.
    const auto spread = [&conn](int count, int days) {
        // n spread evenly over the days after the first moment.
        return conn.dialect().addDays(QStringLiteral("?"), QStringLiteral("(n * %1.0) / %2").arg(days).arg(std::max(1, count)));
    };
    db::Transaction tx(conn);
    // The codes QD1 to QD3 are what the work orders build from n % 3 + 1.
    conn.exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (901, 0, 'QD1', 'Q1'), (902, 0, 'QD2', 'Q2'), "
                             "(903, 0, 'QD3', 'Q3')"));
    // The 500 here is the same 500 as in the n % 500 + 1 of the later statements; a smaller number
    // would leave them naming items that do not exist.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE) "
                                         "SELECT 900000 + n, 'QI' || CAST(n AS VARCHAR(10)), 'QITEM', 'PCS' FROM s"),
              {500});
    // Work order n: one of three departments, one in ten with none.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO WIP_Main (ID, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, EditDept) "
                                         "SELECT 900000 + n, 'QW' || CAST(n AS VARCHAR(10)), 900000 + n % 500 + 1, "
                                         "'QI' || CAST(n % 500 + 1 AS VARCHAR(10)), 'QITEM', "
                                         "CASE WHEN n % 10 = 0 THEN '' ELSE 'QD' || CAST(n % 3 + 1 AS VARCHAR(10)) END FROM s"),
              {size.workOrders});
    // Inspection n: type by n % 3, a received line and document of its own, one in seven
    // refused with half its sample, one in five with a reject; vendors V01..V50.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, VENDOR_CODE, "
                                         "vendor_name, CUR_STATE) SELECT 9000000 + n, 'I', "
                                         "CASE n % 3 WHEN 0 THEN 'PO' WHEN 1 THEN 'SC' ELSE 'WIP' END, "
                                         "'V' || CAST(n % 50 + 1 AS VARCHAR(10)), 'VENDOR', '3' FROM s"),
              {inspections});
    // One line per document, under the same key 9000000 + n, which is also the inspection's
    // trans_Line_id. Item and source line use the same remainders as the inspection, so the two
    // rows agree.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO inv_material_transactions_Detail (ID, doc_ID, SOURCE_LINE_ID, ITEM_ID, "
                                         "Trans_QUANTITY, QTY_ACCEPT, Line_STATE) SELECT 9000000 + n, 9000000 + n, 900000 + n % ? + 1, "
                                         "900000 + n % 500 + 1, 100, 95, '3' FROM s"),
              {inspections, size.workOrders});
    // The test for 7 comes before the test for 5: inspection 35 gets 10 in NUM_ReWork, 1 in
    // NUM_blank_out and UNPASS, while inspection 10 gets 1 in NUM_ReWork and still PASS.
    // NUM_degrade goes by 11 on its own, so inspection 77 has all three filled.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO Qlt_Check_inWH (ID, CHECK_TYPE, MAIN_LINE_ID, trans_Line_id, INV_ITEM_ID, "
                                         "INV_ITEM_CODE, INV_ITEM_NAME, NUM_SEND, NUM_CHECK, NUM_ReWork, NUM_blank_out, NUM_degrade, "
                                         "CHECK_RESULT, check_state, VENDOR_CODE, DOC_CODE_CHECK, disqualification_Reason1, bug1, "
                                         "treat_with_method_code, CHECK_TIME) "
                                         "SELECT 9000000 + n, CASE n % 3 WHEN 0 THEN 'PO' WHEN 1 THEN 'SC' ELSE 'WIP' END, "
                                         "900000 + n % ? + 1, 9000000 + n, 900000 + n % 500 + 1, 'QI' || CAST(n % 500 + 1 AS VARCHAR(10)), "
                                         "'QITEM', 100, 20, CASE WHEN n % 7 = 0 THEN 10 WHEN n % 5 = 0 THEN 1 ELSE 0 END, "
                                         "CASE WHEN n % 7 = 0 THEN 1 ELSE 0 END, CASE WHEN n % 11 = 0 THEN 2 ELSE 0 END, "
                                         "CASE WHEN n % 7 = 0 THEN 'UNPASS' ELSE 'PASS' END, 'CHECKED', 'V' || CAST(n % 50 + 1 AS VARCHAR(10)), "
                                         "'QC' || CAST(n AS VARCHAR(10)), 'R' || CAST(n % 6 AS VARCHAR(10)), 'B' || CAST(n % 9 AS VARCHAR(10)), "
                                         "'M' || CAST(n % 4 AS VARCHAR(10)), %1 FROM s")
                  .arg(spread(inspections, days)),
              {inspections, size.workOrders, first});
    // Exactly readingsPerInspection rows for each inspection, so the division below ends on the
    // last one.
    const int readings = inspections * size.readingsPerInspection;
    // Subtracting 1 first keeps the readings of an inspection together: with two each, readings 1
    // and 2 are C1 and C2 of inspection 9000001, and reading 3 is C1 of 9000002. VALUE1 runs from
    // 19.95 to 20.04, within 0.1 of the 20 in STD_VALUE.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO Qlt_Check_inWH_detail (id, MAIN_ID, CODE, NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, "
                                         "VALUE1, VALUE2, VALUE3, VALUE4, VALUE5) "
                                         "SELECT n, 9000000 + (n - 1) / ? + 1, 'C' || CAST((n - 1) % ? + 1 AS VARCHAR(10)), 'CH', 20, 0.1, "
                                         "0.1, 19.95 + (n % 10) / 100.0, 20.01, 0, 0, 0 FROM s"),
              {readings, size.readingsPerInspection, size.readingsPerInspection});
    // Ticket line n: operation T01..T20 of work order n; report n on line n % lines + 1.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_ID, INV_ITEN_CODE, INV_ITEM_NAME, WIP_CODE, TechCODE, TechNAME) "
                                         "SELECT 900000 + n, 900000 + n % ? + 1, 'QI1', 'QITEM', 'QW1', "
                                         "'T' || CAST(n % ? + 10 AS VARCHAR(10)), 'OP' FROM s"),
              {size.ticketLines, size.workOrders, size.operationCodes});
    // n % 3 / 2 is worked from left to right in whole numbers, so it is 1 only where the remainder
    // is 2. Report 5 finishes 10 with 8 passed, 1 by concession and 1 in QtyChkErr; report 4 has 8
    // passed and 1 in ReclaimNum. Every fiftieth report has 0 finished and 0 passed.
    conn.exec(Numbers() + QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (ID, TECH_OPOR_ID, ActFinishQty, QTY_CHECK_PASSED, QTY_CONCESSION, "
                                         "ReclaimNum, QtyChkErr, QtyChkErrSelf, ScrapNum, QYT_ErrOther, NdTechCheck, CREATION_DATE) "
                                         "SELECT n, 900000 + n % ? + 1, CASE WHEN n % 50 = 0 THEN 0 ELSE 10 END, "
                                         "CASE WHEN n % 50 = 0 THEN 0 ELSE 8 END, n % 2, 1 - n % 2, n % 3 / 2, 0, 0, 0, 'Y', %1 FROM s")
                  .arg(spread(size.operationReports, days)),
              {size.operationReports, size.ticketLines, first});
    tx.commit();
    f.inspections = inspections;
    f.readings = readings;
    f.reports = size.operationReports;
    return f;
}

} // namespace tarn::bench
