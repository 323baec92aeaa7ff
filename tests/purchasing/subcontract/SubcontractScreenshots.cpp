// Renders the subcontract plan and its conversion on the demo company (tarn_admin create-demo)
// for docs/screenshots:
//   purchasing_subcontract_screenshots <database> <output folder>
// - sc_plan.png: 外协计划 with the latest run's subcontract requirements of four items.
// - sc_from_plan.png: 外协项目在外协商之间的分配, the suggestions the plan made of them (one item
//   split 70/30 between the two subcontractors).
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "planning/purchase/PlanGeneration.h"
#include "planning/purchase/Tfrm_MRP_SC_PLAN.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/subcontract/TfrmScPR_New.h"
#include "shared/TGlobalParams.h"
#include "shared/Tdm_MRP.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_subcontract_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 5, 20), QTime(10, 0))));
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();
    bool ok = true;
    {
        planning::Tfrm_MRP_SC_PLAN form(dm);
        form.resize(1280, 760);
        form.show();
        ok = form.rowCount() > 0 && form.detailModel()->rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("sc_plan.png")) && ok;
        form.hide();
    }
    // The plan's suggestions, as "生成建议SC" writes them.
    try {
        db::Connection& conn = dm.Data_01();
        const planning::PlanKind kind = planning::PlanKind::Subcontract();
        const int run = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM MRP_MAIN")).toInt();
        Tdm_MRP mrp(dm);
        mrp.OpenItemAllot(conn);
        mrp.OpenScHistory(conn);
        planning::PlanInput in;
        in.sessionNow = dm.Today();
        in.plainSizing = true;
        in.lines = planning::PlanInput::LoadLines(conn, kind, run, true);
        in.takeQuotas(mrp.qryItemAllot);
        in.takeHistory(mrp.qry_sc_before, mrp.qry_sc_ven_bef);
        planning::PlanSession s;
        s.sessionNow = dm.Today();
        s.userName = QStringLiteral("李四");
        ok = planning::WritePlan(conn, kind, run, planning::SplitAmongVendors(in), s).suggestions > 0 && ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "purchasing_subcontract_screenshots: %s\n", e.what());
        ok = false;
    }
    {
        purchasing::TfrmScPR_New form(dm);
        form.resize(1280, 760);
        form.show();
        ok = form.detailModel()->rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("sc_from_plan.png")) && ok;
    }
    std::printf("purchasing_subcontract_screenshots: %s/sc_plan.png, sc_from_plan.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
