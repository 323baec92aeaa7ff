// Renders the costing forms of the demo company (tarn_admin create-demo) for docs/screenshots:
//   finance_cost_screenshots <database> <output folder>
// - vendor_rates.png: 供应商（含外协）基本费用, every vendor listed, the first one's rates.
// - process_rates.png: 设备工艺费率, every equipment listed, the first one's processes and rates.
// - cost_share.png: 费用分摊, the demo month's overhead amounts with the three bases.
// - cost_estimate_po.png, cost_estimate_sc.png, cost_estimate_wip.png: 采购、委外、生产成本计算,
//   the received purchase lines with those already submitted, the subcontract lines and work
//   orders still to submit, the first one's estimate.
// Nothing is stored. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "finance/costs/TCostEstimateForm.h"
#include "finance/costs/TFrmCostShare.h"
#include "finance/costs/Tfrm_FCOPOBAS.h"
#include "finance/costs/Tfrm_FCOWIPBAS.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("finance_cost_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true); // the session is the demo day
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();
    bool ok = true;
    {
        finance::Tfrm_FCOPOBAS form(dm);
        form.resize(1280, 720);
        form.show();
        form.BitBtn1Click();
        ok = SavePicture(form, out, QStringLiteral("vendor_rates.png")) && ok;
    }
    {
        finance::Tfrm_FCOWIPBAS form(dm);
        form.resize(1280, 720);
        form.show();
        form.BitBtn1Click();
        ok = SavePicture(form, out, QStringLiteral("process_rates.png")) && ok;
    }
    {
        finance::TFrmCostShare form(dm);
        form.resize(1280, 720);
        form.show();
        // The demo month's amounts: the month of the session's day.
        const QDate today = dm.SessionNow().date();
        form.dtpBegin->setDate(QDate(today.year(), today.month(), 1));
        form.dtpEnd->setDate(form.dtpBegin->date());
        form.BitBtn1Click();
        ok = SavePicture(form, out, QStringLiteral("cost_share.png")) && ok;
    }
    const auto estimates = [&](finance::TCostEstimateForm& form, const char* file, bool withSubmitted) {
        form.resize(1280, 720);
        form.show();
        form.chkCostOk->setChecked(withSubmitted);
        form.btnQueryClick();
        ok = SavePicture(form, out, QString::fromLatin1(file)) && ok;
    };
    {
        finance::Tfrm_FCOPO form(dm);
        estimates(form, "cost_estimate_po.png", true);
    }
    {
        finance::Tfrm_FCOSC form(dm);
        estimates(form, "cost_estimate_sc.png", false);
    }
    {
        finance::Tfrm_FCOWIP form(dm);
        estimates(form, "cost_estimate_wip.png", false);
    }
    std::printf("finance_cost_screenshots: %s/vendor_rates.png, process_rates.png, cost_share.png, "
                "cost_estimate_po.png, cost_estimate_sc.png, cost_estimate_wip.png\n",
                qPrintable(out));
    return ok ? 0 : 1;
}
