// Renders the elevator configuration of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   elev_screenshots <database> <output folder>
// - elevator.png: 电梯配置数据 with the passenger elevator KT-1000, its guide-rail box and the
//   box's items.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/items/TfrmElevBaseInfo.h"
#include "platform/ui/GridView.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("elev_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    basedata::TfrmElevBaseInfo form(session.dm());
    form.resize(1180, 620);
    form.show();
    db::DataSet& types = form.Data().Types();
    for (int row = 0; row < types.rowCount(); ++row)
        if (types.value(row, QStringLiteral("type_CODE")).toString() == QLatin1String("KT-1000"))
            form.Grid1->setCurrentSourceRow(row);
    const bool ok = SavePicture(form, session.out(), QStringLiteral("elevator.png"));
    std::printf("elev_screenshots: %s/elevator.png\n", qPrintable(session.out()));
    return ok ? 0 : 1;
}
