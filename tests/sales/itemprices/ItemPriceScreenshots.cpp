// Renders the list-price window and the customer item-code lookup on the demo company
// (tarn_admin create-demo) for docs/screenshots:
//   sales_itemprices_screenshots <database> <output folder>
// - item_price.png: 产品销售价格 with the saleable items whose code holds "CP-", the first one's
//   list prices shown.
// - cst_item_lookup.png: 客户料号查询 of item CP-1001 for all customers, the price-list lines
//   with the first line's item on the page beside them.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "sales/itemprices/TfrmFindCstItemCode.h"
#include "sales/itemprices/TfrmOM_ItemPrice_Code.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_itemprices_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();

    bool ok = true;
    {
        sales::TfrmOM_ItemPrice_Code form(dm);
        form.resize(1280, 720);
        form.show();
        form.edtcode->setText(QStringLiteral("CP-"));
        form.btnFindClick();
        form.pgCtrl->setCurrentIndex(1);
        ok = SavePicture(form, out, QStringLiteral("item_price.png")) && ok;
    }
    {
        sales::TfrmFindCstItemCode form(dm);
        form.resize(1280, 720);
        form.show();
        form.ShowItem(QStringLiteral("CP-1001"));
        ok = form.rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("cst_item_lookup.png")) && ok;
    }
    std::printf("sales_itemprices_screenshots: %s/item_price.png, cst_item_lookup.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
