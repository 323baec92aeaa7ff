// Renders the purchasing queries of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   purchasing_queries_screenshots <database> <output folder>
// - price_trend.png: 采购单价趋势查询 of V001's first item over the demo's year of orders, the chart;
// - item_po_price.png: 采购价格查询 of that item, its actual prices of the last twelve months;
// - receipt_query.png: 采购入库查询 of V003 over the year, scrolled to the inspection results.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "purchasing/queries/TfrmItemPoPrice.h"
#include "purchasing/queries/TfrmPOINVQRY.h"
#include "purchasing/queries/TfrmPoVenMny1Q.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>

using namespace tarn;
using test::SavePicture;

namespace {

bool Shown(ui::ListForm& form)
{
    const bool done = !form.isRunning() || form.longRun().wait();
    test::Settle();
    form.grid()->fitColumns();
    return done;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_queries_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);
    dm.GlobalParams().SetCanAdd(true);
    const QString& out = session.out();
    const QString item = dm.Data_01().scalar(QStringLiteral("SELECT MIN(l.ITEM_CODE) FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h "
                                                            "ON h.id = l.HEADER_ID WHERE h.VENDOR_CODE = 'V001' "
                                                            "AND h.COMMENTS = '历史采购订单'")).toString();
    bool ok = !item.isEmpty();
    {
        purchasing::TfrmPoItemPriceDetail form(dm);
        form.resize(1180, 720);
        form.show();
        form.dtpk1->setDate(QDate(2023, 5, 1));
        form.dblkpVencode->setEditText(QStringLiteral("V001"));
        form.wwDBLookupCombo1->setEditText(item);
        form.btnOKClick();
        ok = Shown(form) && ok;
        form.showResultPage(form.DBChart1);
        test::Settle();
        ok = SavePicture(form, out, QStringLiteral("price_trend.png")) && ok;
    }
    {
        purchasing::TfrmItemPoPrice form(dm);
        form.resize(1180, 720);
        form.show();
        form.edtMonth->setValue(12);
        form.ShowItemPrices(item, QStringLiteral("PO"));
        ok = Shown(form) && ok;
        form.showResultPage(form.Grid1);
        test::Settle();
        form.Grid1->fitColumns();
        ok = SavePicture(form, out, QStringLiteral("item_po_price.png")) && ok;
    }
    {
        purchasing::TfrmPOINVQRY form(dm);
        form.resize(1180, 720);
        form.show();
        form.edtCode->setText(QStringLiteral("V003"));
        form.dtpk1->setDate(QDate(2023, 5, 1));
        form.btnFindClick();
        ok = Shown(form) && ok;
        // From the received quantities to the inspection's findings.
        QScrollBar* across = form.grid()->horizontalScrollBar();
        across->setValue(across->maximum() * 9 / 20);
        test::Settle();
        ok = SavePicture(form, out, QStringLiteral("receipt_query.png")) && ok;
    }
    return ok ? 0 : 1;
}
