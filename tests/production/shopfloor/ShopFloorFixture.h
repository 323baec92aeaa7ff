// Fixture of the shop-floor tests: order 1 in production with operations 10, 20, 30 on an
// open ticket, a hand-made, an extra and a finished order, a closed ticket, components with
// stock and a first completion record (dispatch's fixture: the session is 2024-05-20).
#pragma once
#include "dispatch/DispatchFixture.h"
#include "production/shopfloor/WorkBoard.h"
#include <QMap>

namespace tarn::test {

class ShopFloorTest : public DispatchTest {
protected:
    void header(int id, const QString& open, const QDateTime& start = QDateTime(QDate(2024, 5, 10), QTime(8, 0)),
                const QString& equip = QStringLiteral("E1"))
    {
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_MAIN (ID, doc_Code, UPDATE_TO_NEXT, EquipCode, EquipName, "
                                "ScheduStartTime, OperatorManCode, OperatorManName) VALUES (?, ?, ?, ?, ?, ?, 'W1', '张三')"),
                 {id, QStringLiteral("GD-%1").arg(id), open, equip, QString(QStringLiteral("设备") + equip), start});
    }
    void ticket(int id, int header, int wipLine, int wip, double scheduled, const QString& tech = QStringLiteral("T1"),
                double finished = 0)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR (id, MAIN_ID, WIP_ID, WIP_LINE_ID, INV_ITEM_ID, INV_ITEN_CODE, "
                                "INV_ITEM_NAME, TechCODE, Equip_CODE, NAME, CODE, QTY_PLAN, QTY_ACTUAL_Schedule, ActFinishQty) "
                                "VALUES (?, ?, ?, ?, 1, 'P1', '物料P1', ?, 'E1', '张三', 'W1', 10, ?, ?)"),
                 {id, header, wip, wipLine, tech, scheduled, finished});
    }
    void record(int id, int ticketLine, int wipLine, double passed, double concession, const QString& needsCheck = QStringLiteral("N"),
                const QDateTime& at = QDateTime(QDate(2024, 5, 10), QTime(9, 0)), double finished = 5)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_TECH_OPOR_Detail (id, TECH_OPOR_ID, WIP_LINE_ID, ActFinishQty, QTY_CHECK_PASSED, "
                                "QTY_CONCESSION, NdTechCheck, OperatorManCode, CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?, ?, 'W1', ?)"),
                 {id, ticketLine, wipLine, finished, passed, concession, needsCheck, at});
    }
    QMap<int, QVariantMap> board(const production::BoardFilter& f = {})
    {
        QList<QVariantMap> rows;
        EXPECT_EQ(production::WorkBoard(*dm).Rows(f, rows), production::WorkBoard::Read::Listed);
        QMap<int, QVariantMap> byId;
        for (const QVariantMap& r : rows)
            byId.insert(r.value(QStringLiteral("id")).toInt(), r);
        return byId;
    }
    static double num(const QVariantMap& row, const char* name) { return row.value(QString::fromLatin1(name).toLower()).toDouble(); }

    // Order 1 in production with operations 10, 20, 30 ticketed on an open ticket; a hand-made,
    // an extra and a finished order; a closed ticket on order 1.
    void seed()
    {
        order(1, QStringLiteral("5"));
        order(2, QStringLiteral("5"), QStringLiteral("HAND"));
        order(3, QStringLiteral("6"), QStringLiteral("ADD"));
        order(4, QStringLiteral("8"));
        line(11, 1, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
        line(12, 1, 20, QStringLiteral("T2"), QStringLiteral("E1"), 1, 11);
        line(13, 1, 30, QStringLiteral("T2"), QStringLiteral("E1"), 1, 12);
        line(21, 2, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
        line(31, 3, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 9);
        line(41, 4, 10, QStringLiteral("T1"), QStringLiteral("E1"), 1, 10);
        c().exec(QStringLiteral("UPDATE WIP_LINES SET QtyChkErrSelf = 1 WHERE ID = 11"));
        c().exec(QStringLiteral("UPDATE WIP_LINES SET QtyChkErr = 0.5 WHERE ID = 12"));
        header(1, QStringLiteral("N"));
        header(2, QStringLiteral("Y"));
        ticket(101, 1, 11, 1, 8);
        ticket(102, 1, 12, 1, 5, QStringLiteral("T2"));
        ticket(103, 1, 13, 1, 5, QStringLiteral("T2"));
        ticket(104, 1, 21, 2, 5);
        ticket(105, 1, 31, 3, 5);
        ticket(106, 1, 41, 4, 5);
        ticket(107, 2, 11, 1, 5);
        // Issued 10 of 20 needed, 4 used: 10 / 20 x 6 = 3 sets; stock 5.99998 of the 10 open:
        // 2.99999 sets. A component needing nothing stays out.
        DeclareAllocationBaseline([&] { // a bare seed: the check keeps its offset
            c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED, QTY_used) "
                                    "VALUES (1, 1, 2, 0, 20, 10, 4), (2, 1, 2, 0, 0, 0, 0), (3, 1, 2, -9, 20, 0, 0)"));
        });
        c().exec(QStringLiteral("INSERT INTO inv_warehouse_LOCATION (ID, CODE, ITEM_ID, current_Number) "
                                "VALUES (1, 'L1', 2, 5), (2, 'L2', 2, 0.99998), (3, 'L3', 2, -3)"));
        record(1, 101, 11, 4, 1);
    }
};

} // namespace tarn::test
