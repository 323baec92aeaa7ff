// Renders the sales returns of the demo company (tarn_admin create-demo) for docs/screenshots:
//   sales_returns_screenshots <database> <output folder>
// - return_entry.png: 销售退货单录入 on the page 销售退库维护 with the demo's return in entry
//   (of the delivered order SOFH2405004), its lines and the asked quantities.
// - return_audit.png: 销售退货审核 with the demo's return waiting for audit and its lines.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/DayNumber.h"
#include "platform/os/Clock.h"
#include "sales/returns/TSoReturnDocs.h"
#include "sales/returns/TfrmOrderR_Audit.h"
#include "sales/returns/TfrmOrderR_New.h"
#include "sales/returns/TfrmOrderR_NewDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_returns_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    dm.LoadSysParams();
    dm.GlobalParams().SetToday(db::ToDayNumber(os::now()));
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetCanAdd(true);
    const QString& out = session.out();

    bool ok = true;
    {
        sales::TfrmOrderR_New form(dm);
        form.resize(1280, 760);
        form.show();
        form.showPage(form.returnsPage());
        ok = form.returnsPage()->hasDocument();
        ok = SavePicture(form, out, QStringLiteral("return_entry.png")) && ok;
    }
    {
        sales::TfrmOrderR_Audit form(dm);
        form.resize(1280, 640);
        form.show();
        ok = form.rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("return_audit.png")) && ok;
    }
    std::printf("sales_returns_screenshots: %s/return_entry.png, return_audit.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
