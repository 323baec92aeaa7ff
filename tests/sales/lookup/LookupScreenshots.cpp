// Renders the customer lookup and the customer handover of the demo company (tarn_admin
// create-demo) for docs/screenshots:
//   sales_lookup_screenshots <database> <output folder>
// - customer_lookup.png: 客户查询 with the customers whose code holds "C0", the second chosen;
// - customer_handover.png: 客户转移 on the first salesman's customers, the first ticked, the
//   last name offered as the new salesman.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "sales/customers/TfrmConsumerQry.h"
#include "sales/customers/TfrmCstChange.h"
#include <QApplication>
#include <QComboBox>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_lookup_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    const QString& out = session.out();

    bool ok = true;
    {
        sales::TfrmConsumerQry form(dm);
        form.resize(1180, 700);
        form.show();
        form.filterBar()->setText(QStringLiteral("C0"));
        ok = form.runQuery() && ok;
        if (form.rowCount() > 1)
            form.grid()->setCurrentSourceRow(form.grid()->sourceRow(1));
        test::Settle();
        form.grid()->fitColumns();
        ok = SavePicture(form, out, QStringLiteral("customer_lookup.png")) && ok;
    }
    {
        sales::TfrmCstChange form(dm);
        form.resize(620, 460);
        form.show();
        form.cbbOld()->setCurrentIndex(0);
        if (form.cbbNew()->count() > 0)
            form.cbbNew()->setCurrentIndex(form.cbbNew()->count() - 1);
        if (form.rowCount() > 0) {
            QAbstractItemModel* shown = form.grid()->model();
            shown->setData(shown->index(0, form.listRows()->columnOf(QStringLiteral("opstate"))), Qt::Checked,
                           Qt::CheckStateRole);
        }
        test::Settle();
        form.grid()->fitColumns();
        ok = SavePicture(form, out, QStringLiteral("customer_handover.png")) && ok;
    }
    std::printf("sales_lookup_screenshots: %s/customer_lookup.png, customer_handover.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
