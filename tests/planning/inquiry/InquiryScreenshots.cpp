// Renders the planner's inquiries on the demo company (tarn_admin create-demo) for docs/screenshots:
//   planning_inquiry_screenshots <database> <output folder>
// - item_inquiry.png: 物料综合查询 of the steel 10110003: its counted place and lots with their
//   total, its open purchase below.
// - where_used.png: 物料供需查询 of the same steel: the shafts that use it, one climbed to its
//   gear reducers, with the confirmed purchase order.
// - what_if.png: BOM展开查询 of 60 gear reducers 20110003, two levels open.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "planning/inquiry/TfrmPLNQRYBOM.h"
#include "planning/inquiry/TfrmQryItem_1.h"
#include "planning/inquiry/Tfrm_ItemSerchPDT.h"
#include "platform/db/Connection.h"
#include "platform/ui/CategoryTree.h"
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("planning_inquiry_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);   // the completion date counts from the session day
    const QString& out = session.out();

    bool ok = true;
    {
        planning::TfrmQryItem_1 form(dm);
        form.resize(1280, 760);
        form.show();
        form.showItemCode(QStringLiteral("10110003"));
        ok = form.Stock().rowCount() >= 4 && form.Purchases().rowCount() > 0 && ok; // found goods of the demo may add a location
        ok = SavePicture(form, out, QStringLiteral("item_inquiry.png")) && ok;
        form.hide();
    }
    {
        planning::Tfrm_ItemSerchPDT form(dm);
        form.resize(1280, 760);
        form.show();
        form.EditPdtCode->setText(QStringLiteral("10110003"));
        ok = form.btnPdtFindClick() && ok;
        ui::CategoryTreeModel* tree = form.treeModel();
        const QModelIndex root = tree->index(0, 0);
        if (tree->rowCount(root) > 0) {
            form.tree()->setCurrentIndex(tree->index(0, 0, root));
            form.tree()->setCurrentIndex(root);
        }
        ok = tree->rowCount(root) > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("where_used.png")) && ok;
        form.hide();
    }
    {
        planning::TfrmPLNQRYBOM form(dm);
        form.resize(1280, 760);
        form.show();
        const int product = dm.Data_01().scalar(QStringLiteral("SELECT ID FROM inv_items WHERE CODE = '20110003'")).toInt();
        form.chooseItem(product);
        form.edtQty->setText(QStringLiteral("60"));
        ok = form.BitBtn1Click() && ok;
        ui::CategoryTreeModel* tree = form.treeModel();
        const QModelIndex root = tree->index(0, 0);
        if (tree->rowCount(root) > 0)
            form.tree()->setCurrentIndex(tree->index(0, 0, root));
        ok = tree->rowCount(root) > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("what_if.png")) && ok;
        form.hide();
    }
    std::printf("planning_inquiry_screenshots: %s/item_inquiry.png, where_used.png, what_if.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
