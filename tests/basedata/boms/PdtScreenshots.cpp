// Renders the product BOM and the make-or-buy switch of the demo company (tarn_admin
// create-demo) for docs/screenshots:
//   pdt_screenshots <database> <output folder>
// - product_bom.png: 产品数据管理 on the input shaft found by its code, three levels below
//   减速机 / 立式减速机;
// - product_routing.png and product_cost.png: the pages "产品工序" and "成本估算" of an output shaft;
// - make_buy.png: 自制、外协、采购转换 with the switched items in their lists.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "basedata/boms/TfrmBomPdt.h"
#include "basedata/boms/TPdtCostPage.h"
#include "basedata/items/TfrmWipToSCPo.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("pdt_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    const QString& out = session.out();
    dm.GlobalParams().SetSys104020(true);
    dm.GlobalParams().SetSys104025(true);
    dm.GlobalParams().SetCanEdit(true);
    dm.GlobalParams().SetCanAdd(true);
    dm.GlobalParams().SetSys104001(true); // costs shown
    bool ok = true;
    {
        basedata::TfrmBomPdt form(dm);
        form.ApplyRights();
        form.resize(1240, 700);
        form.show();
        form.EditPdtCode->setText(QStringLiteral("30110003"));
        form.btnPdtFindClick();
        if (form.CurNodeID() <= 0) {
            std::fprintf(stderr, "pdt_screenshots: the demo product BOMs are missing\n");
            return 1;
        }
        form.tv1->scrollTo(form.tv1->currentIndex());
        ok = SavePicture(form, out, QStringLiteral("product_bom.png")) && ok;
        // An output shaft with its routing, its characteristics and its components.
        form.EditPdtCode->setText(QStringLiteral("30120002"));
        form.btnPdtFindClick();
        form.pgCtrl->setCurrentWidget(form.TabTech);
        ok = SavePicture(form, out, QStringLiteral("product_routing.png")) && ok;
        form.pgCtrl->setCurrentWidget(form.TabCost);
        ok = SavePicture(form, out, QStringLiteral("product_cost.png")) && ok;
    }
    {
        basedata::TfrmWipToSCPo form(dm);
        form.resize(1240, 600);
        form.show();
        form.edtItemcode->setText(QStringLiteral("30210005"));
        form.FindClick();
        ok = SavePicture(form, out, QStringLiteral("make_buy.png")) && ok;
    }
    std::printf("pdt_screenshots: product_bom.png, product_routing.png, product_cost.png, make_buy.png in %s\n",
                qPrintable(out));
    return ok ? 0 : 1;
}
