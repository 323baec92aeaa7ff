/*
 * Writes the routings first and the constraints second, each through a data object driven as a
 * user drives its window: insert a row, set its cells, call the exit or button handler. The SQL
 * here only counts rows and looks up process codes. Texts the constraint window asks for come from
 * a queue that has to be filled before the button is clicked. Both parts share one module, and a
 * row that cannot be written ends the step with an exception.
 */
#include "DemoStdRoutings.h"
#include "DemoDay.h"
#include "DemoText.h"
#include "DemoModule.h"
#include "basedata/routings/TStdTechnicsData.h"
#include "basedata/routings/TTechTieAddData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QDir>
#include <deque>

namespace tarn {

namespace {

// Answers the windows' questions as the demo's operator would: yes, and the texts given.
class DemoOperator : public DemoYesOperator {
public:
    // Texts are handed out first in, first out, one for each askText call, so they must be queued
    // in the order the window asks.
    void answer(const QString& text) { texts_.push_back(text); }
    std::optional<QString> askText(const QString&, const QString&, bool, int) override
    {
        // With nothing queued the question counts as unanswered, which differs from answering with
        // an empty text.
        if (texts_.empty())
            return std::nullopt;
        QString text = texts_.front();
        texts_.pop_front();
        return text;
    }

private:
    std::deque<QString> texts_;
};

int Count(db::Connection& conn, const char* table)
{
    // A table name cannot be bound as a parameter, so it passes CheckIdentifier before it is put
    // into the SQL.
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::CheckIdentifier(QLatin1String(table)))).toInt();
}

void AddRouting(basedata::TStdTechnicsData& data, const char* code, const char* name, const char* description,
                const QStringList& processes)
{
    const int row = data.InsertRouting();
    if (row < 0)
        throw db::DbError(QStringLiteral("the demo standard routing could not be added"));
    data.Routings().setValue(row, QStringLiteral("CODE"), U(code));
    data.Routings().setValue(row, QStringLiteral("NAME"), U(name));
    data.Routings().setValue(row, QStringLiteral("DESCRIPTION"), U(description));
    for (const QString& process : processes) {
        const int op = data.InsertOperation();
        // The exit handler gets the process code as if it had been picked in the lookup; false
        // means the code was not accepted, and the routing is given up.
        if (op < 0 || !data.wwDBLookupCombo1Exit(op, process))
            throw db::DbError(QStringLiteral("the demo standard routing's operation could not be added"));
        data.Operations().setValue(op, QStringLiteral("TechType"), QStringLiteral("A"));
        // Runs after the lookup's exit handler, so it copies the QUANTITY the row holds once the
        // process is chosen.
        data.Operations().setValue(op, QStringLiteral("needHour"), data.Operations().value(op, QStringLiteral("QUANTITY")));
        if (!data.PostOperation(op))
            throw db::DbError(QStringLiteral("the demo standard routing's operation could not be written"));
    }
}

} // namespace

void AddDemoStdRoutings(db::Connection& conn)
{
    const DemoDays days(conn);
    constexpr int Wanted = 3;
    // Returns only when both tables are full; if one is short, each loop below checks its own
    // table again.
    if (Count(conn, "BAS_STD_Technics_Main") >= Wanted && Count(conn, "TECH_TIE_ADD") >= Wanted)
        return;

    DemoOperator op;
    TdmUpdata dm(op, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-7, 10));
    TGlobalParams& gp = dm.GlobalParams();
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);

    // Housing work, from the demo processes of these names that are done in house, in this order.
    struct Routing { const char* code; const char* name; const char* description; std::vector<const char*> steps; };
    const Routing routings[] = {
        {"STD-KT01", "壳体加工", "铣、钻、攻丝后去毛刺清洗", {"铣平面", "钻孔", "攻丝", "去毛刺", "清洗"}},
        {"STD-HJ01", "焊接件", "下料焊接后喷漆", {"下料", "焊接", "去毛刺", "喷漆"}},
        {"STD-BZ01", "成品包装", "终检后包装", {"终检", "包装"}}};
    basedata::TStdTechnicsData routing(dm);
    routing.Open();
    for (const Routing& r : routings) {
        // Counted anew on each turn, rows from elsewhere included: with two routings present, one
        // is added and the loop ends.
        if (Count(dm.Data_01(), "BAS_STD_Technics_Main") >= Wanted)
            break;
        if (dm.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM BAS_STD_Technics_Main WHERE CODE = ?"), {U(r.code)}).toInt() > 0)
            continue;
        QStringList processes;
        for (const char* step : r.steps) {
            // Several processes may share a name, so the lowest code wins. Without a match MIN
            // yields NULL, the text is empty and the step is left out of the routing.
            const QString code = dm.Data_01()
                                     .scalar(QStringLiteral("SELECT MIN(CODE) FROM BAS_Technics WHERE NAME = ? "
                                                            "AND COALESCE(VendorID, 0) = 0"),
                                             {U(step)})
                                     .toString();
            if (!code.isEmpty())
                processes << code;
        }
        if (processes.isEmpty())
            continue;
        AddRouting(routing, r.code, r.name, r.description, processes);
        // The drilling takes longer on a housing: the typed time costs the operation.
        const int last = routing.Operations().rowCount();
        for (int row = 0; row < last; ++row)
            if (routing.Operations().value(row, QStringLiteral("NAME")).toString() == U("钻孔")) {
                // Relies on Operations() still holding the routing just added. Setting the cell
                // alone does not run the field's handler, so edtQtyExit is called for the row
                // afterwards.
                routing.Operations().setValue(row, QStringLiteral("QUANTITY"), 90.0);
                routing.edtQtyExit(row);
            }
    }
    routing.CloseForm();

    // Constraints that limit scheduling besides the equipment.
    struct Tie { const char* code; const char* name; const char* description; int quantity; };
    const Tie ties[] = {{"MJ-03", "壳体钻模", "壳体钻孔定位钻模", 2},
                        {"RG-02", "持证焊工", "持焊工证上岗的操作工", 4},
                        {"MJ-04", "喷漆挂具", "喷漆线专用挂具", 20}};
    basedata::TTechTieAddData constraints(dm);
    constraints.Open();
    for (const Tie& t : ties) {
        if (Count(dm.Data_01(), "TECH_TIE_ADD") >= Wanted)
            break;
        // Code first, then name: both must be waiting before BitBtn1Click.
        op.answer(U(t.code));
        op.answer(U(t.name));
        const int row = constraints.BitBtn1Click();
        if (row < 0)
            continue; // the code is there already
        constraints.Ties().setValue(row, QStringLiteral("DESCRIPTION"), U(t.description));
        constraints.Ties().setValue(row, QStringLiteral("QUANTITY"), t.quantity);
        if (!constraints.BitBtn3Click())
            throw db::DbError(QStringLiteral("the demo constraint could not be written"));
    }
}

} // namespace tarn
