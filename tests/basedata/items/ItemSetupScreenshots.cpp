// Renders the item maintenance form of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   item_setup_screenshots <database> <output folder>
// - item_maintenance.png: 物料工艺定义 with the items whose code begins like the first item that
//   has substitutes, that item chosen, the first page shown.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "basedata/items/TfrmItemTech_2.h"
#include "platform/db/Connection.h"
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("item_setup_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    const QString& out = session.out();

    const QString code = dm.Data_01()
                             .scalar(QStringLiteral("SELECT i.CODE FROM inv_items i JOIN inv_items_replace r ON r.ITEM_ID = i.ID "
                                                    "ORDER BY i.CODE LIMIT 1"))
                             .toString();
    bool ok = !code.isEmpty();
    {
        basedata::TfrmItemTech_2 form(dm);
        form.resize(1280, 720);
        form.show();
        form.edtInput->setText(code.left(4));
        form.BitBtn2Click();
        for (int row = 0; row < form.Data().Items().rowCount(); ++row)
            if (form.Data().Items().value(row, QStringLiteral("CODE")).toString() == code)
                form.ChooseRow(row);
        ok = form.CurrentRow() >= 0 && SavePicture(form, out, QStringLiteral("item_maintenance.png")) && ok;
        form.Data().Items().cancelUpdates(); // nothing is written by the picture
    }
    std::printf("item_setup_screenshots: %s/item_maintenance.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
