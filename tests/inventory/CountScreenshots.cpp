// Renders the counts and the split receipt of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   inventory_counts_screenshots <database> <output folder>
// - stock_count.png: 库存盘点--, the newest count sheet with its lots, one counted short.
// - item_count.png: 盘点物料, the corrected count by item.
// - split_in.png: 拆分入库, the components of an open split task made ready to receive.
// Nothing is stored. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "inventory/counts/TfrmInv_CheckOp.h"
#include "inventory/counts/TfrmInv_ChkItem.h"
#include "inventory/split/TfrmSplitIn.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("inventory_counts_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true); // the session is the demo day
    // The warehouse keeper.
    if (!session.signIn(QStringLiteral("wangwu"), QStringLiteral("1234"), "INVCHECK"))
        return 1;
    const QString& out = session.out();
    bool ok = true;
    {
        inventory::TfrmInv_CheckOp form(dm);
        form.resize(1280, 720);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("stock_count.png")) && ok;
        form.cancelEdit();
    }
    {
        ok = session.useFunction("INVCHKITEM") && ok;
        inventory::TfrmInv_ChkItem form(dm);
        form.resize(1280, 720);
        form.show();
        // The corrected sheet (the first), not the open one made after it.
        form.first();
        ok = SavePicture(form, out, QStringLiteral("item_count.png")) && ok;
        form.cancelEdit();
    }
    {
        ok = session.useFunction("INVINSPLT") && ok;
        inventory::TfrmSplitIn form(dm);
        form.resize(1280, 720);
        form.show();
        // The first task whose product's BOM gives components to receive.
        for (int r = 0; r < form.tasksPage()->rowCount(); ++r) {
            form.tasksPage()->grid()->setCurrentSourceRow(r);
            if (form.BitBtn2Click())
                break;
        }
        ok = SavePicture(form, out, QStringLiteral("split_in.png")) && ok;
    }
    std::printf("inventory_counts_screenshots: %s/stock_count.png, item_count.png, split_in.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
