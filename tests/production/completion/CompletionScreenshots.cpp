// Renders completion reporting on the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   production_completion_screenshots <database> <output folder>
// - completion.png: 完工报告, the open ticket line with a draft record, its worker hours shown.
// - completion_barcodes.png: the same record's page of single-piece barcodes, a product with
//   its component.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/db/DayNumber.h"
#include "production/completion/TfrmMESWKFNSHIN.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QTabWidget>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("production_completion_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(dm.Data_01().serverNow()));
    dm.GlobalParams().SetCanAdd(true);
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetSys513065On(true);
    production::TfrmMESWKFNSHIN form(dm);
    form.resize(1280, 760);
    form.show();
    // The line whose draft waits for its submit.
    const int draft = dm.Data_01()
                          .scalar(QStringLiteral("SELECT MIN(TECH_OPOR_ID) FROM WIP_TECH_OPOR_Detail WHERE HasChanged IS NULL"))
                          .toInt();
    form.showLine(draft);
    form.pages->setCurrentWidget(form.pageWorkers);
    bool ok = SavePicture(form, session.out(), QStringLiteral("completion.png"));
    form.pages->setCurrentWidget(form.pageParts);
    ok = SavePicture(form, session.out(), QStringLiteral("completion_barcodes.png")) && ok;
    return ok ? 0 : 1;
}
