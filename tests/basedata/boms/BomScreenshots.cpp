// Renders the engineering BOM of the demo company (tarn_admin create-demo) for docs/screenshots:
//   bom_screenshots <database> <output folder>
// - bom_base.png: BOM维护-（工程BOM） on the input shaft of the reducer JSQ-500, tab 基本信息;
// - bom_base_routing.png: the same node on the tab 工艺定义;
// - bom_select_loc.png: the placement dialog of a new node;
// - bom_check_generate.png: the popup of the reducer's product node with "BOM正确性检查" and
//   "生成产品BOM", after the check of the product has run;
// - bom_cost.png: the tab 成本估算 of the reducer's product node (operations and components with
//   their prices, the footers), for an operator who may see costs.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "basedata/boms/TfrmBomBase.h"
#include "basedata/boms/TfrmBomSelectLoc.h"
#include "platform/ui/LongRun.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("bom_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    const QString& out = session.out();
    dm.GlobalParams().SetSys104005(true); // the engineers' edit mode

    const auto nodeOf = [&dm](const char* mapNo) {
        return dm.Data_01()
            .scalar(QStringLiteral("SELECT ID FROM BOM_BILL_OF_MATERIALS WHERE MAP_NO = ? ORDER BY ID LIMIT 1"),
                    {QString::fromLatin1(mapNo)})
            .toInt();
    };
    bool ok = true;
    {
        basedata::TfrmBomBase form(dm);
        form.resize(1240, 700);
        form.show();
        if (!form.SelectNodeKey(nodeOf("JSQ500-00")) || !form.SelectNodeKey(nodeOf("JSQ500-01-01"))) {
            std::fprintf(stderr, "bom_screenshots: the demo BOM is missing\n");
            return 1;
        }
        form.SelectNodeKey(nodeOf("CLX80-00"));
        form.SelectNodeKey(nodeOf("JSQ500-01-01"));
        ok = SavePicture(form, out, QStringLiteral("bom_base.png")) && ok;
        form.PageControl1->setCurrentWidget(form.TabTech);
        ok = SavePicture(form, out, QStringLiteral("bom_base_routing.png")) && ok;
        basedata::TfrmBomSelectLoc dialog(dm, &form);
        dialog.ShowCount(true);
        dialog.show();
        ok = SavePicture(dialog, out, QStringLiteral("bom_select_loc.png")) && ok;
        dialog.hide();

        form.PageControl1->setCurrentWidget(form.TabBase);
        form.SelectNodeKey(nodeOf("JSQ500-00"));
        form.BOM2Click();
        form.longRun().wait();
        form.PopupMenu1->setActiveAction(form.NGenerate);
        form.PopupMenu1->popup(form.tv1->viewport()->mapToGlobal(QPoint(60, 40)));
        ok = SavePicture(*form.PopupMenu1, out, QStringLiteral("bom_check_generate.png")) && ok;
        form.PopupMenu1->hide();
    }
    {
        dm.GlobalParams().SetSys104001(true); // costs may be seen
        basedata::TfrmBomBase form(dm);
        form.resize(1240, 700);
        form.show();
        form.SelectNodeKey(nodeOf("JSQ500-00"));
        form.tv1->expandAll();
        form.PageControl1->setCurrentWidget(form.TabCost);
        ok = SavePicture(form, out, QStringLiteral("bom_cost.png")) && ok;
    }
    std::printf("bom_screenshots: %s/bom_base.png, %s/bom_base_routing.png, %s/bom_select_loc.png, "
                "%s/bom_check_generate.png, %s/bom_cost.png\n",
                qPrintable(out), qPrintable(out), qPrintable(out), qPrintable(out), qPrintable(out));
    return ok ? 0 : 1;
}
