// Renders the remaining-material receipt, the offcut register and the offcut yield of the demo
// company (tarn_admin create-demo) for docs/screenshots:
//   inventory_offcuts_screenshots <database> <output folder>
// - remain_receipt.png: 生产余料入库, the document of the first order with by-products due.
// - offcut_register.png: 余料查询, the offcuts with their current quantities.
// - offcut_yield.png: 生产余料查询, the per-operator shortfalls of the first offcut's workpiece.
// Nothing is posted. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "inventory/offcuts/OffcutForms.h"
#include "inventory/offcuts/TfrmInv_InWipRemainItem.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "production/offcuts/OffcutQueryForms.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("inventory_offcuts_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true); // the session is the demo day
    // The warehouse keeper.
    if (!session.signIn(QStringLiteral("wangwu"), QStringLiteral("1234"), "INVINWIPRM"))
        return 1;
    const QString& out = session.out();
    bool ok = true;
    {
        inventory::TfrmInv_InWipRemainItem form(dm);
        form.resize(1280, 720);
        form.show();
        if (form.ordersPage()->rowCount() > 0) {
            form.ordersPage()->grid()->setCurrentSourceRow(0);
            form.BitBtn1Click();
        }
        ok = SavePicture(form, out, QStringLiteral("remain_receipt.png")) && ok;
        // The prepared document goes again: the picture is all that was wanted.
        form.receipt().Cancel();
    }
    {
        ok = session.useFunction("INVREMQTY") && ok;
        inventory::Tfrm_RemainderQry form(dm);
        form.resize(1024, 600);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("offcut_register.png")) && ok;
    }
    {
        ok = session.useFunction("WIPREMQRY") && ok;
        production::Tfrm_WIPREMQRY form(dm);
        form.resize(1280, 720);
        form.show();
        const QString code = dm.Data_01()
                                 .scalar(QStringLiteral("SELECT MIN(INV_ITEN_CODE) FROM WIP_Main WHERE RemderAsk > 0 AND CUR_State IN "
                                                        "('7', '8')"))
                                 .toString();
        form.DateTimePicker1->setDate(dm.Today().date().addDays(-60));
        form.DateTimePicker2->setDate(dm.Today().date().addDays(1));
        form.edtCode->setText(code);
        form.BitBtn1Click();
        form.showResultPage(form.wwDBGrid3);
        ok = SavePicture(form, out, QStringLiteral("offcut_yield.png")) && ok;
    }
    std::printf("inventory_offcuts_screenshots: %s/remain_receipt.png, offcut_register.png, offcut_yield.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
