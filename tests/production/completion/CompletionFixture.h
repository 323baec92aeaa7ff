// Fixture of the completion tests: an order of P1 with material issued, its operation line on
// E1 and an open ticket line scheduling it; drafts with their quantities and a submit.
#pragma once
#include "dispatch/DispatchFixture.h"
#include "production/completion/Completion.h"

namespace tarn::test {

class CompletionTest : public DispatchTest {
protected:
    // Order `wip` of P1 (10 planned, material for 10 issued), its operation line `lineId` at
    // operation `sn` on E1, and ticket `ticket` with line `opor` scheduling `scheduled`.
    void ticketLine(int wip, int lineId, int ticket, int opor, int sn = 10, int pdtTech = 11, double scheduled = 10,
                    bool newOrder = true)
    {
        if (newOrder) {
            order(wip, QStringLiteral("6"));
            DeclareAllocationBaseline([&] { // a bare seed: the check keeps its offset
                c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED) "
                                        "VALUES (?, ?, 2, 0, 10, 10)"),
                         {wip, wip});
            });
        }
        line(lineId, wip, sn, sn == 10 ? QStringLiteral("T1") : QStringLiteral("T2"), QStringLiteral("E1"), 1, 10, 10, scheduled,
             pdtTech);
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, doc_Code, EquipCode, EquipName, UPDATE_TO_NEXT, "
                                "OperatorManID, OperatorManCode, OperatorManName) VALUES (?, ?, 'E1', '车床一', 'N', 1, 'OP1', '张三')"),
                 {ticket, QStringLiteral("TK-%1").arg(ticket)});
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, QTY_PLAN, QTY_ACTUAL_Schedule, "
                                "HasChanged, ActFinishQty, TechCODE, INV_ITEN_CODE, INV_ITEM_NAME, WIP_CODE, Equip_CODE, Equip_NAME, "
                                "SingleNeedMinite, TechFlowMinite, WorkerNum, DATE_PLAN_END) VALUES (?, ?, ?, ?, 10, ?, 'N', NULL, ?, "
                                "'P1', '物料P1', ?, 'E1', '车床一', 6, 30, 2, ?)"),
                 {opor, ticket, wip, lineId, scheduled, sn == 10 ? QStringLiteral("T1") : QStringLiteral("T2"),
                  QStringLiteral("WO-%1").arg(wip), QDateTime(QDate(2024, 5, 10), QTime(17, 0))});
    }
    // A draft of the line with the given quantities (finish, self, passed, concession, rework,
    // work scrap, material scrap, other).
    int draft(int opor, const QList<double>& q, const QString& worker = QStringLiteral("OP1"))
    {
        const int id = production::Completion(*dm).NewRecord(opor);
        EXPECT_GT(id, 0);
        QVariantMap r{{QStringLiteral("id"), id},
                      {QStringLiteral("actfinishqty"), q.value(0)},
                      {QStringLiteral("qtychkerrself"), q.value(1)},
                      {QStringLiteral("qty_check_passed"), q.value(2)},
                      {QStringLiteral("qty_concession"), q.value(3)},
                      {QStringLiteral("reclaimnum"), q.value(4)},
                      {QStringLiteral("qtychkerr"), q.value(5)},
                      {QStringLiteral("scrapnum"), q.value(6)},
                      {QStringLiteral("qyt_errother"), q.value(7)},
                      {QStringLiteral("operatormancode"), worker}};
        EXPECT_TRUE(production::Completion(*dm).SaveRecord(r));
        return id;
    }
    QString submit(int opor, production::Completion::Submit expected = production::Completion::Submit::Refused)
    {
        QString msg;
        EXPECT_EQ(production::Completion(*dm).SubmitLine(opor, {}, &msg), expected) << msg.toStdString();
        return msg;
    }
    QString text(const QString& sql, const QVariantList& v = {}) { return c().scalar(sql, v).toString().trimmed(); }
    double num(const QString& sql, const QVariantList& v = {}) { return c().scalar(sql, v).toDouble(); }
};

} // namespace tarn::test
