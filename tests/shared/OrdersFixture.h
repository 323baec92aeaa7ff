// Fixture of the order bookkeeping tests: a logged-in operator, a session time, and the rows
// the services work on.
#pragma once
#include "DmTest.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "shared/TGlobalParams.h"
#include <QDateTime>

namespace tarn::test {

// Rows go straight into the tables through c(), and the checks read them back with num(), text()
// and workNum(), so a test sees what a service stored and not what it keeps in memory.
class OrdersTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it uses dm.
        if (IsSkipped())
            return;
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetUserID(7);
        gp.SetUserCode(QStringLiteral("E007"));
        gp.SetUserName(QStringLiteral("zhang"));
        session(QDateTime(QDate(2024, 5, 6), QTime(9, 15)));
    }
    void session(const QDateTime& when) { SetSessionTime(*dm, when); }
    double num(const QString& sql, const QVariantList& values = {})
    {
        // A null QVariant converts to 0, so a missing row and a stored 0 look the same; count the
        // rows where that matters.
        return c().scalar(sql, values).toDouble();
    }
    QString text(const QString& sql, const QVariantList& values = {})
    {
        return c().scalar(sql, values).toString().trimmed();
    }
    void subItem(int id, int wipId, int itemId, int deptId, double need, double allotted, double used)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_SubItems_ALL (id, WIP_ID, INV_ITEM_ID, dept_id, NEED_QTY, QTY_ALLOTED, "
                                "QTY_used) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {id, wipId, itemId, deptId, need, allotted, used});
    }
    void wip(int id, double planned, double received, const QString& state = QStringLiteral("6"), int issuingDept = 0)
    {
        // received is bound twice, to QTY_RECEIVED and QTY_ACCEPT: wip(1, 10, 4) plans 10 with 4
        // received and 4 accepted.
        c().exec(QStringLiteral("INSERT INTO WIP_Main (id, PLAN_POR, QTY_RECEIVED, QTY_ACCEPT, CUR_State, InvOutDeptid) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {id, planned, received, received, state, issuingDept});
    }
    void menu(const QString& code)
    {
        // Clearing the code first leaves one row for it with WORK_NUM back at 0, even when the
        // code was there before.
        c().exec(QStringLiteral("DELETE FROM Menu WHERE Btn_lab = ?"), {code});
        c().exec(QStringLiteral("INSERT INTO Menu (bh, mc, lx, px_bh, Btn_lab, MENU_MAIN, MENU_SUB, COMMENT, WORK_NUM) "
                                "VALUES (?, ?, '1', '1', ?, 'main', 'sub', 'note', 0)"),
                 {code, code, code});
    }
    int workNum(const QString& code)
    {
        return c().scalar(QStringLiteral("SELECT WORK_NUM FROM Menu WHERE Btn_lab = ?"), {code}).toInt();
    }
};

} // namespace tarn::test
