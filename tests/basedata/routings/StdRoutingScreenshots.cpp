// Renders the standard routings of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   std_routing_screenshots <database> <output folder>
// - std_routings.png: 标准工艺 with the housing routing STD-KT01 and its operations.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/routings/TfrmStdTechnics.h"
#include "platform/ui/GridView.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("std_routing_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    session.dm().GlobalParams().SetSys104018On(true); // the operation type column
    basedata::TfrmStdTechnics form(session.dm());
    form.resize(1180, 560);
    form.show();
    db::DataSet& routings = form.Data().Routings();
    for (int row = 0; row < routings.rowCount(); ++row)
        if (routings.value(row, QStringLiteral("CODE")).toString() == QLatin1String("STD-KT01"))
            form.Grid1->setCurrentSourceRow(row);
    const bool ok = SavePicture(form, session.out(), QStringLiteral("std_routings.png"));
    std::printf("std_routing_screenshots: %s/std_routings.png\n", qPrintable(session.out()));
    return ok ? 0 : 1;
}
