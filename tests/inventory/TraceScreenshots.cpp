// Renders the slow-moving stock and the two lot traces of the demo company (tarn_admin
// create-demo) for docs/screenshots:
//   inventory_traces_screenshots <database> <output folder>
// - slow_stock.png: 呆滞物料分析, the slow-moving summary with the aged surplus.
// - usage_trace.png: 采购物料使用追溯, the traced lot of the demo's vendor down to its delivery.
// - lot_trace.png: 入库物料追溯, the same lot's tree opened into the work order and its receipt.
// Nothing is stored. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "inventory/lottrace/TraceForms.h"
#include "inventory/slowstock/TfrmInvItemLongTimeQry.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("inventory_traces_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true); // the session is the demo day
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetCanAdd(true);
    const QString& out = session.out();
    db::Connection& c = dm.Data_01();
    const QString vendor = c.scalar(QStringLiteral("SELECT VENDOR_CODE FROM inv_material_transactions_main WHERE "
                                                   "OPERATE_DOC_CODE = 'ZS-PO-01'"))
                               .toString()
                               .trimmed();
    const QDate received = c.scalar(QStringLiteral("SELECT CREATION_DATE FROM inv_material_transactions_main WHERE "
                                                   "OPERATE_DOC_CODE = 'ZS-PO-01'"))
                               .toDate();
    const QString material = c.scalar(QStringLiteral("SELECT d.ITEM_CODE FROM inv_material_transactions_Detail d JOIN "
                                                     "inv_material_transactions_main m ON m.ID = d.doc_ID WHERE "
                                                     "m.OPERATE_DOC_CODE = 'ZS-PO-01'"))
                                 .toString()
                                 .trimmed();
    bool ok = true;
    {
        inventory::TfrmInvItemLongTimeQry form(dm);
        form.resize(1280, 720);
        form.show();
        form.BitBtn1Click(); // "查询" on the slow-moving summary it opens on
        ok = SavePicture(form, out, QStringLiteral("slow_stock.png")) && ok;
    }
    {
        inventory::Tfrm_POITEMUSE form(dm);
        form.resize(1280, 720);
        form.show();
        form.DateTimePicker1->setDate(received.addDays(-1));
        form.DateTimePicker2->setDate(received.addDays(1));
        form.RefreshVendors();
        form.wwDBLookupCombo1->setCode(vendor);
        form.btnFindClick();
        form.TickAll(true);
        form.TraceClick();
        ok = SavePicture(form, out, QStringLiteral("usage_trace.png")) && ok;
    }
    {
        inventory::Tfrm_InvIn_Use form(dm);
        form.resize(1280, 720);
        form.show();
        form.dtpFrom->setDate(received.addDays(-1));
        form.dtpTo->setDate(received);
        form.edtItemCode->setText(material);
        form.btnQueryClick();
        form.TraceClick(); // the root is chosen and opened
        const QVariantList sources = form.NodeKeys(form.NodeKeys().value(0));
        if (!sources.isEmpty())
            form.NodeClick(sources.at(0));
        ok = SavePicture(form, out, QStringLiteral("lot_trace.png")) && ok;
    }
    return ok ? 0 : 1;
}
