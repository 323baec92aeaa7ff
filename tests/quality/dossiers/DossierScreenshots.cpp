// Renders the product-dossier window of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   quality_dossier_screenshots <database> <output folder>
// - dossier.png: 产品档案 with the demo's work order of dossiers, its dossiers in every state
//   (the returned ones in red) and the components of the first.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "quality/dossiers/DossierForms.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("quality_dossier_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();
    const QString wip = dm.Data_01().scalar(QStringLiteral("SELECT MIN(WipCode) FROM PdtDocumentMain WHERE curState = '6'")).toString().trimmed();
    if (wip.isEmpty()) {
        std::fprintf(stderr, "quality_dossier_screenshots: no returned dossier\n");
        return 1;
    }
    quality::TfrmPDTINDOC form(dm);
    form.resize(1280, 900);
    form.show();
    form.filterBar()->setText(wip);
    form.runQuery();
    if (form.rowCount() == 0) {
        std::fprintf(stderr, "quality_dossier_screenshots: the work order of the dossiers is not listed\n");
        return 1;
    }
    form.grid()->setCurrentSourceRow(0);
    form.detailGrid()->setCurrentSourceRow(0);
    const bool ok = SavePicture(form, out, QStringLiteral("dossier.png"));
    std::printf("quality_dossier_screenshots: %s/dossier.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
