// Renders the return disposition of the demo company (tarn_admin create-demo) for docs/screenshots:
//   sales_returndisposal_screenshots <database> <output folder>
// - return_disposition.png: 退货检验 on the demo's approved returns, the first one being edited:
//   every line received as asked, most of it restocked, some degraded and some for rework.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/os/Clock.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "sales/returndisposal/TfrmChk_SO_QUIT.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_returndisposal_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    dm.LoadSysParams();
    dm.GlobalParams().SetToday(db::ToDayNumber(os::now()));
    dm.GlobalParams().SetCanEdit(true);

    sales::TfrmChk_SO_QUIT form(dm);
    form.resize(1360, 800);
    form.show();
    bool ok = !form.keys().isEmpty() && form.editDocument();
    if (ok) {
        // The entries as the inspector takes them, left unsaved.
        db::DataSet& lines = form.Data().lines();
        for (int row = 0; row < lines.rowCount(); ++row) {
            const double asked = lines.value(row, QStringLiteral("BACK_QUANTITY_NEED")).toDouble();
            const double degraded = asked >= 4 ? 1 : 0;
            const double rework = asked >= 4 ? 1 : 0;
            lines.setValue(row, QStringLiteral("BACK_QUANTITY_ACT"), asked);
            lines.setValue(row, QStringLiteral("QTY_INV_DIRECT"), asked - degraded - rework);
            lines.setValue(row, QStringLiteral("QTY_INV_DEGREE"), degraded);
            lines.setValue(row, QStringLiteral("QTY_TO_WKSP"), rework);
            lines.setValue(row, QStringLiteral("DEGREE_comment"), degraded > 0 ? QStringLiteral("外观划伤") : QString());
            lines.setValue(row, QStringLiteral("WKSP_comment"), rework > 0 ? QStringLiteral("拆检后重新装配") : QString());
        }
        form.linesModel()->reload();
        if (lines.rowCount() > 0)
            form.linesGrid()->setCurrentSourceRow(0);
        form.lineInspector()->refresh();
    }
    ok = SavePicture(form, session.out(), QStringLiteral("return_disposition.png")) && ok;
    form.cancelEdit();
    std::printf("sales_returndisposal_screenshots: %s/return_disposition.png\n", qPrintable(session.out()));
    return ok ? 0 : 1;
}
