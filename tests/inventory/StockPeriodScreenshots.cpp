// Renders the stock-document list, the stock in/out report and the safety-stock query of the
// demo company (tarn_admin create-demo) for docs/screenshots:
//   inventory_stockperiod_screenshots <database> <output folder>
// - stock_doc_list.png: 入库单打印, the month's purchase receipts with a document and its lines.
// - stock_inout.png: 进出库查询, the month's stock in, out and on hand per item.
// - safety_stock.png: 安全库存查询, the items below their safety stock.
// Nothing is stored. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "inventory/doclists/TfrmInvPrtDoc.h"
#include "inventory/periodstock/StockPeriodForms.h"
#include "platform/ui/GridView.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDateEdit>
#include <QTabBar>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("inventory_stockperiod_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true); // the session is the demo day
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetCanAdd(true);
    const QString& out = session.out();
    bool ok = true;
    {
        inventory::TfrmInvPrtDoc form(dm);
        form.resize(1280, 720);
        form.show();
        form.BitBtn1Click();
        // The first order with receipts, its first receipt and its lines.
        for (int row = 0; row < form.rowCount(); ++row) {
            form.grid()->setCurrentSourceRow(form.grid()->sourceRow(row));
            if (form.detailGrid()->model()->rowCount() > 0)
                break;
        }
        if (form.detailGrid()->model()->rowCount() > 0)
            form.detailGrid()->setCurrentSourceRow(0);
        ok = SavePicture(form, out, QStringLiteral("stock_doc_list.png")) && ok;
    }
    {
        inventory::TfrmInvInOutQry form(dm);
        form.resize(1280, 720);
        form.show();
        form.DateTimePicker1->setDate(form.DateTimePicker2->date().addDays(-31));
        form.BitBtn1Click();
        ok = SavePicture(form, out, QStringLiteral("stock_inout.png")) && ok;
    }
    {
        inventory::Tfrm_SafeQtyQry form(dm);
        form.resize(1280, 720);
        form.show();
        form.BitBtn1Click();
        ok = SavePicture(form, out, QStringLiteral("safety_stock.png")) && ok;
    }
    return ok ? 0 : 1;
}
