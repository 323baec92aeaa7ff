// Renders the subcontract stop and material-return windows of the demo company (tarn_admin
// create-demo) for docs/screenshots:
//   purchasing_screturn_screenshots <database> <output folder>
// - sc_stop.png: 外协终止与退料, the order closed with material at the subcontractor, its
//   line and the material rows with what must come back.
// - sc_material_return.png: 外协退料入库, the return generated for the handed-over order.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/subcontract/stop/ScMaterialReturn.h"
#include "purchasing/subcontract/stop/TScReturnPage.h"
#include "purchasing/subcontract/stop/TfrmINVSCIN.h"
#include "purchasing/subcontract/stop/TfrmPOSTOPSC.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_screturn_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 6, 14), QTime(10, 0))));
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();
    bool ok = true;
    {
        purchasing::TfrmPOSTOPSC form(dm);
        form.resize(1280, 760);
        form.show();
        if (form.rowCount() == 0) {
            std::fprintf(stderr, "purchasing_screturn_screenshots: no stopped order\n");
            ok = false;
        } else {
            form.grid()->setCurrentSourceRow(0);
            form.detailGrid()->setCurrentSourceRow(0);
            form.subDetailGrid()->setCurrentSourceRow(0);
        }
        ok = SavePicture(form, out, QStringLiteral("sc_stop.png")) && ok;
    }
    {
        purchasing::TfrmINVSCIN form(dm);
        form.resize(1280, 760);
        form.show();
        ui::ListForm& orders = *form.ordersPage();
        if (orders.rowCount() > 0) {
            orders.grid()->setCurrentSourceRow(0);
            orders.detailGrid()->setCurrentSourceRow(0);
            form.btn_outScClick();
        }
        if (!form.returns().HasDocument()) {
            std::fprintf(stderr, "purchasing_screturn_screenshots: no return generated\n");
            ok = false;
        } else {
            form.returnPage()->showReturn();
            form.returnPage()->inspector()->setFieldText(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("TH-0614"));
        }
        ok = SavePicture(form, out, QStringLiteral("sc_material_return.png")) && ok;
        if (form.returns().HasDocument())
            form.returnPage()->BitBtn1Click();
    }
    std::printf("purchasing_screturn_screenshots: %s/sc_stop.png, sc_material_return.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
