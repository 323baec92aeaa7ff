// Renders the item master of the demo company (tarn_admin create-demo) for docs/screenshots:
//   item_screenshots <database> <output folder>
// - item_master.png: 物料主文件 on the category 3_半成品 / 01_轴类 / 1_输入轴, its second item
//   chosen, the first tab shown.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/items/Tfrm_ItemNewCreate.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("item_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    const QString& out = session.out();

    bool ok = true;
    {
        basedata::Tfrm_ItemNewCreate form(dm);
        form.resize(1280, 720);
        form.show();
        for (int category : {103, 115, 127})
            ok = form.selectNode(category) && ok;
        form.DBNavigator1->Next();
        ok = SavePicture(form, out, QStringLiteral("item_master.png")) && ok;
    }
    std::printf("item_screenshots: %s/item_master.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
