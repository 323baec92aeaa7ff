// Renders the item search window on the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   find_item_screenshots <database> <output folder>
// - find_item_code.png: 查询ITEM编码 with the items whose name holds "轴", the first chosen.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "basedata/items/TfrmFindItemCode.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("find_item_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    const QString& out = session.out();

    bool ok = true;
    {
        basedata::TfrmFindItemCode form(dm);
        form.resize(1280, 720);
        form.show();
        form.edtInput->setText(QStringLiteral("轴"));
        form.btnFind->click();
        ok = SavePicture(form, out, QStringLiteral("find_item_code.png"));
    }
    std::printf("find_item_screenshots: %s/find_item_code.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
