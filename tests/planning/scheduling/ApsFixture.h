// A company with a standard calendar, processes with equipment and product structures with
// routings, for the scheduler's data tests.
#pragma once
#include "DmTest.h"
#include "planning/scheduling/Tdm_APS.h"
#include "platform/db/Connection.h"
#include <memory>

namespace tarn::test {

// Fills a test company through plain SQL inserts and hands the tests a scheduler, `aps`, working
// on that same company. The session clock is set to Monday 14 December 2026, 10:00, so expected
// days can be written as offsets from `Monday`. Tests first insert calendars, departments,
// processes, items, bill nodes and routing operations, then call the scheduler, and read the
// stored hours back with `Booked` and `Share`. Those two look a day up by its midnight, whatever
// the hour of the work.
class ApsFixture : public DmTest {
protected:
    static inline const QDate Monday{2026, 12, 14};
    static QDateTime At(const QDate& d, int hour, int minute = 0) { return QDateTime(d, QTime(hour, minute)); }

    void SetUp() override
    {
        DmTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // again here; `aps` then stays null.
        if (IsSkipped())
            return;
        SetSessionTime(*dm, At(Monday, 10));
        aps = std::make_unique<planning::Tdm_APS>(*dm);
    }

    // A calendar of the department, Monday to Friday (or every day) 08:00-12:00 and 13:00-17:00.
    void Calendar(int id, int dept, bool standard, bool weekend = false)
    {
        const QString y = QStringLiteral("Y"), n = QStringLiteral("N");
        c().exec(QStringLiteral("INSERT INTO WIP_CALENDAR (ID, DEPT_ID, BEGIN_DATE, END_DATE, MONWORK, TUEWORK, "
                                "WEDWORK, THURWORK, FRIWORK, SATWORK, SUNWORK, IS_CRP_STD, dayWorkHours) "
                                "VALUES (?, ?, ?, ?, 'Y', 'Y', 'Y', 'Y', 'Y', ?, ?, ?, 8)"),
                 {id, dept, At(QDate(2020, 1, 1), 0), At(QDate(2030, 12, 31), 0), weekend ? y : n, weekend ? y : n,
                  standard ? y : n});
        // SEQ_NUM is the weekday, 1 for Monday. Two shifts of 4 hours make the 8 of dayWorkHours,
        // so a week has 10 detail rows, or 14 with the weekend.
        for (int wd = 1; wd <= (weekend ? 7 : 5); ++wd)
            for (auto [b, e] : {std::pair{8, 12}, std::pair{13, 17}})
                c().exec(QStringLiteral("INSERT INTO WIP_CALENDAR_DETAIL (MAIN_ID, SEQ_NUM, BEGIN_HOUR, BEGIN_MINUTE, "
                                        "END_HOUR, END_MINUTE, WORKHOUR) VALUES (?, ?, ?, 0, ?, 0, 4)"),
                         {id, wd, b, e});
    }
    void Dept(int id, int parent)
    {
        c().exec(QStringLiteral("INSERT INTO dept (ID, PARENT, NAME, CODE) VALUES (?, ?, ?, ?)"),
                 {id, parent, QStringLiteral("D%1").arg(id), QStringLiteral("D%1").arg(id)});
    }
    // A process whose equipment add up to `qty`.
    void Process(const QString& code, double qty)
    {
        c().exec(QStringLiteral("INSERT INTO BAS_Technics (CODE, NAME) VALUES (?, ?)"), {code, QString(code + QStringLiteral("名"))});
        // With a `qty` of 0 the process exists but no equipment row does, which is how a test gets
        // a process without capacity.
        if (qty > 0)
            c().exec(QStringLiteral("INSERT INTO WIP_EQUIPMENT_Technics (id, Equip_id, CODE, QUANTITY) VALUES (?, 1, ?, ?)"),
                     {nextId_++, code, qty});
    }
    void Item(int id, const QString& type, int bomId = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, BOM_ID, FULL_LEAD_TIME) "
                                "VALUES (?, ?, ?, ?, ?, 0)"),
                 {id, QStringLiteral("I%1").arg(id), QStringLiteral("物料%1").arg(id), type, bomId});
    }
    // A bill node of the item under `parent` (0: the product's own node), `qty` per parent.
    void Node(int id, int parent, int itemId, double qty = 1)
    {
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, INV_ITEM_ID, "
                                "COMPONENT_QUANTITY) VALUES (?, ?, 1, ?, ?)"),
                 {id, parent, itemId, qty});
    }
    // `time` is per piece in `unit`: 360 SEC/PCS for 10 pieces is one hour of load.
    void Operation(int node, int sn, const QString& code, double time, const QString& unit = QStringLiteral("SEC/PCS"))
    {
        c().exec(QStringLiteral("INSERT INTO BOM_PDT_items_Technics (id, BOM_PDT_ID, SN_NUM, CODE, QUANTITY, UNIT_NAME) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {nextId_++, node, sn, code, time, unit});
    }
    double Booked(const QString& code, const QDate& day)
    {
        return c().scalar(QStringLiteral("SELECT ndHour FROM MPS_CRPCALCULA WHERE Tech_code = ? AND nddate = ?"),
                          {code, At(day, 0)})
            .toDouble();
    }
    double Share(int line, const QString& code, const QDate& day)
    {
        return c().scalar(QStringLiteral("SELECT ndHour FROM OM_SoLnTech WHERE soLid = ? AND Tech_code = ? AND nddate = ?"),
                          {line, code, At(day, 0)})
            .toDouble();
    }
    int Count(const QString& table)
    {
        // The text is appended as it stands, so a caller may pass a WHERE clause along with the
        // table name.
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    std::unique_ptr<planning::Tdm_APS> aps;

private:
    // Shared by the process and operation rows. It starts high to stay clear of the small ids that
    // tests insert into the same tables themselves.
    int nextId_ = 9000;
};

} // namespace tarn::test
