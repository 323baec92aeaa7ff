// Renders the trace windows of the demo company (tarn_admin create-demo) for docs/screenshots:
//   quality_trace_screenshots <database> <output folder>
// - sold_goods_trace.png: 订单用料追溯 with the demo's scanned unit traced back to an inspected
//   purchased lot, its inspection shown.
// - serial_trace.png: 序列号追溯 with the dossiers of the demo's work order of dossiers.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/GridView.h"
#include "quality/traces/SerialForms.h"
#include "quality/traces/TraceForms.h"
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
    test::DemoScreenshots session("quality_trace_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    const QString& out = session.out();
    bool ok = true;
    {
        quality::TfrmOmQrySubItem form(dm);
        form.resize(1280, 900);
        form.show();
        form.list->edtBarCode->setText(QStringLiteral("ZS-SN-0001"));
        if (!form.list->btnFindClick() || form.list->rowCount() == 0) {
            std::fprintf(stderr, "quality_trace_screenshots: the demo's scanned unit is not found\n");
            return 1;
        }
        form.list->grid()->setCurrentSourceRow(0);
        form.BitBtn2Click();
        quality::TMaterialTree& tree = *form.tree;
        const QModelIndex delivery = tree.treeModel()->index(0, 0, tree.treeModel()->index(0, 0));
        tree.tree()->setCurrentIndex(delivery);
        const QModelIndex material = tree.treeModel()->index(0, 0, delivery);
        if (material.isValid())
            tree.tree()->setCurrentIndex(material);
        tree.lotPages->setCurrentIndex(1);
        ok = SavePicture(form, out, QStringLiteral("sold_goods_trace.png")) && ok;
        std::printf("quality_trace_screenshots: %s/sold_goods_trace.png\n", qPrintable(out));
    }
    {
        const QString wip =
            dm.Data_01().scalar(QStringLiteral("SELECT MIN(WipCode) FROM PdtDocumentMain WHERE curState = '6'")).toString().trimmed();
        quality::TfrmPDTQRYSN form(dm);
        form.resize(1280, 900);
        form.show();
        form.edtPlan->setText(wip);
        form.btnFindClick();
        if (form.rowCount() > 0)
            form.grid()->setCurrentSourceRow(0);
        ok = SavePicture(form, out, QStringLiteral("serial_trace.png")) && ok;
        std::printf("quality_trace_screenshots: %s/serial_trace.png\n", qPrintable(out));
    }
    return ok ? 0 : 1;
}
