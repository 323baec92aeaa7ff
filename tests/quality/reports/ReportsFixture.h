// Fixture of the quality report, monitor and inspection-query tests: inspections of the three
// receipt types written with their stock line and document, work orders with or without a
// department, operation reports on ticket lines, and the readings of both.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// Seeds the rows that the report, monitor and query tests select from, and reads results back as
// plain text. SetUp fixes the session and writes the master data; a test then adds inspections and
// operation reports through small option structs whose defaults describe one case without defects,
// so it names just the values it is about. Readings are attached by the id of their inspection.
// Nothing here checks the ids, so a test has to keep them distinct.
class ReportsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it uses dm and the connection.
        if (IsSkipped())
            return;
        SetSessionTime(*dm, QDateTime(QDate(2024, 3, 12), QTime(10, 0)));
        dm->GlobalParams().SetUserID(7);
        dm->GlobalParams().SetUserName(QStringLiteral("qc1"));
        dm->GlobalParams().SetCanEdit(true);
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, CODE, NAME) VALUES (3, 0, 'D03', '机加车间')"));
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, UNIT_OF_ISSUE) VALUES (1, 'A01', '螺栓', 'PCS')"));
        c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, MAP_NO, EditDept) "
                                "VALUES (50, 'WO-50', 1, 'A01', '螺栓', 'M-8', 'D03')"));
        // Work order 51 has an empty EditDept and no MAP_NO, against D03 and M-8 on work order 50.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (ID, WIP_CODE, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, EditDept) "
                                "VALUES (51, 'WO-51', 1, 'A01', '螺栓', '')"));
    }

    struct Inspection {
        int id = 1;
        QString type = QStringLiteral("PO");
        QDateTime time = QDateTime(QDate(2024, 3, 5), QTime(9, 0));
        double sent = 100;
        // Goes to NUM_CHECK, while sent goes to NUM_SEND; the defect counts below are written as
        // given, with no check that they fit the sample.
        double sampled = 10;
        double rework = 0;
        double scrap = 0;
        double degraded = 0;
        QString result = QStringLiteral("PASS");
        QString vendor = QStringLiteral("V01");
        QString item = QStringLiteral("A01");
        // Written both as SOURCE_LINE_ID of the stock line and as MAIN_LINE_ID of the inspection;
        // the default is the work order with a department.
        int mainLine = 50;
        QString handling{};
        QString reason{};
    };
    // A done inspection (no time: still waiting) on its own received line and document.
    void inspection(const Inspection& i)
    {
        // One id keys the document, its stock line and the inspection, so it can be used once per
        // test, whatever the receipt type. Any vendor but V01 gets the name 乙.
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, VENDOR_CODE, "
                                "vendor_name) VALUES (?, 'I', ?, ?, ?)"),
                 {i.id, i.type, i.vendor, i.vendor == QLatin1String("V01") ? QStringLiteral("甲") : QStringLiteral("乙")});
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, SOURCE_LINE_ID, ITEM_ID, Trans_QUANTITY) "
                                "VALUES (?, ?, ?, 1, ?)"),
                 {i.id, i.id, i.mainLine, i.sent});
        // The item id stays 1 whatever item code is given, and check_state is CHECKED even without
        // a time: a waiting inspection is marked by its NULL CHECK_TIME alone.
        c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH (ID, CHECK_TYPE, MAIN_LINE_ID, trans_Line_id, INV_ITEM_ID, INV_ITEM_CODE, "
                                "INV_ITEM_NAME, NUM_SEND, NUM_CHECK, NUM_ReWork, NUM_blank_out, NUM_degrade, CHECK_RESULT, CHECK_TIME, "
                                "VENDOR_CODE, DOC_CODE_SEND, DOC_CODE_CHECK, check_state, DutyMoniType, disqualification_Reason1) "
                                "VALUES (?, ?, ?, ?, 1, ?, '螺栓', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'CHECKED', ?, ?)"),
                 {i.id, i.type, i.mainLine, i.id, i.item, i.sent, i.sampled, i.rework, i.scrap, i.degraded, i.result,
                  i.time.isValid() ? QVariant(i.time) : QVariant(), i.vendor, QStringLiteral("DOC%1").arg(i.id),
                  QStringLiteral("CK%1").arg(i.id), i.handling, i.reason});
    }
    // A reading row of an inspection: characteristic `code` with VALUE1..VALUE5 (null stays null).
    void reading(int id, int inspectionId, const QString& code, const QVariantList& values)
    {
        QVariantList v{id, inspectionId, code};
        // A short list is filled up with 0, not NULL: {10, 12} is stored as 10, 12, 0, 0, 0.
        // Values after the fifth are dropped.
        for (int n = 0; n < 5; ++n)
            v << (n < values.size() ? values.at(n) : QVariant(0));
        c().exec(QStringLiteral("INSERT INTO Qlt_Check_inWH_detail (id, MAIN_ID, CODE, NAME, STD_VALUE, LEFT_VALUE, RIGHT_VALUE, "
                                "VALUE1, VALUE2, VALUE3, VALUE4, VALUE5) VALUES (?, ?, ?, '外径', 11, 1, 2, ?, ?, ?, ?, ?)"),
                 v);
    }

    struct Report {
        int id = 1;
        QString tech = QStringLiteral("T10");
        QDateTime time = QDateTime(QDate(2024, 3, 5), QTime(9, 0));
        // Independent figures: passed stays 10 when a defect count is set, so a test that needs
        // them to balance sets both.
        double finished = 10, passed = 10, concession = 0, rework = 0, workScrap = 0, ownScrap = 0, materialScrap = 0, other = 0;
        QString needsCheck = QStringLiteral("Y");
    };
    // An operation report on its own ticket line of work order 50.
    void report(const Report& r)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, WIP_ID, INV_ITEN_CODE, INV_ITEM_NAME, WIP_CODE, TechCODE, TechNAME) "
                                "VALUES (?, 50, 'A01', '螺栓', 'WO-50', ?, '车削')"),
                 {r.id, r.tech});
        // A null needsCheck is stored as NULL and an empty one as empty text, so a test can tell
        // the two apart.
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (ID, TECH_OPOR_ID, CREATION_DATE, ActFinishQty, QTY_CHECK_PASSED, "
                                "QTY_CONCESSION, ReclaimNum, QtyChkErr, QtyChkErrSelf, ScrapNum, QYT_ErrOther, NdTechCheck, "
                                "OperatorManCode, OperatorManName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'OP1', '张三')"),
                 {r.id, r.id, r.time, r.finished, r.passed, r.concession, r.rework, r.workScrap, r.ownScrap, r.materialScrap,
                  r.other, r.needsCheck.isNull() ? QVariant() : QVariant(r.needsCheck)});
    }

    // One line per row, cells joined by '/'. NULL becomes '-' and empty text stays empty, so NULL,
    // '' and 2 give "-//2". Lines keep the order of the query, so an expectation on several rows
    // needs an ORDER BY.
    QStringList rows(const QString& sql, const QVariantList& values = {})
    {
        QStringList out;
        db::Query q = c().query(sql, values);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
            out << cells.join(QLatin1Char('/'));
        }
        return out;
    }
};

} // namespace tarn::test
