// Processes with equipment, items with routings and manufacturing requirements with their
// operation lines, for the capacity tests on both databases.
#pragma once
#include "planning/capacity/TCrpData.h"
#include "scheduling/ApsFixture.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"

namespace tarn::test {

// Sets up the capacity tests: a TCrpData over the session's dm with fixed parameters, and one-call
// writers for processes, machines, requirements and operation lines. A test first inserts rows
// through these helpers, then calls crp, then reads single cells back with Cell and TimeOf. The
// rows are tied together by ids and process codes the test passes in, so a line belongs to a
// requirement through its main id and loads a machine through a shared code.
class CrpFixture : public ApsFixture {
protected:
    void SetUp() override
    {
        ApsFixture::SetUp();
        // A skip raised in the base set-up only returns from that function, so it has to be asked
        // for here before dm is used.
        if (IsSkipped())
            return;
        crp = std::make_unique<planning::TCrpData>(*dm);
        // The expected times in the tests rest on this 5 and 8: a day length is hours / 8 x 7 / 5.
        dm->GlobalParams().SetSys201025(5);
        dm->GlobalParams().SetSys201026(8);
        dm->GlobalParams().SetSys302601(false);
    }
    // A machine of the process, in use or not.
    void Machine(int id, const QString& code, bool inUse = true, double qty = 1)
    {
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT (ID, CODE, NAME, Use_State) VALUES (?, ?, ?, ?)"),
                 {id, QStringLiteral("M%1").arg(id), QStringLiteral("机床%1").arg(id),
                  inUse ? QStringLiteral("INUSE") : QStringLiteral("NOUSE")});
        c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, CODE, QUANTITY) VALUES (?, ?, ?, ?)"),
                 {id, id, code, qty});
    }
    void Tech(const QString& code, const QString& vendor = {})
    {
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME, VendorCode) VALUES (?, ?, ?)"),
                 {code, QString(code + QStringLiteral("名")), vendor});
    }
    void Requirement(int id, int item, double qty, const QDateTime& start, const QString& out = QStringLiteral("N"))
    {
        c().exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_ALL (ID, INV_ITEM_ID, INV_ITEN_CODE, INV_ITEM_NAME, POR, "
                                "PLAN_POR, Periods_Date, Periods_Time, PLAN_DATE, POR_RECEIVE_Time, ndSendOut) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, item, QStringLiteral("I%1").arg(item), QStringLiteral("物料%1").arg(item), qty, qty, start, start,
                  start, start.addDays(1), out});
    }
    // The hours are stored as given and need not agree with the seconds, which lets a test see
    // re-timing replace them.
    void Line(int id, int main, int sn, const QString& tech, const QDateTime& start, double hours, double seconds = 36,
              const QString& out = QStringLiteral("N"), double outHours = 0, double flow = 0)
    {
        c().exec(QStringLiteral("INSERT INTO MRP_WIP_Requisition_LINES (ID, MAIN_ID, SN_NUM, TechCODE, Periods_Date, "
                                "DATE_PLAN_START, TIME_NEED_IN_HOUR, TECHQTY, TechFlowMinite, WIP_SameNum, ndSendOut, "
                                "OutDOHours) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
                 {id, main, sn, tech, start, start, hours, seconds, flow, out, outHours});
    }
    QVariant Cell(const QString& table, const QString& column, int id)
    {
        // Table and column names cannot be bound, so they are joined into the text; the id is
        // bound.
        return c().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ID = ?"),
                          {id});
    }
    QDateTime TimeOf(const QString& table, const QString& column, int id)
    {
        return db::ToDateTime(Cell(table, column, id));
    }

    std::unique_ptr<planning::TCrpData> crp;
};

} // namespace tarn::test
