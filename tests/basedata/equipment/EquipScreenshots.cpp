// Renders the equipment window on the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   equip_screenshots <database> <output folder>
// - equipment.png: 设备信息 on 机加车间, the second lathe current with its processes.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "basedata/equipment/Tfrmtv_DeptEquip.h"
#include "platform/ui/GridView.h"
#include <QApplication>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("equip_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    const QString& out = session.out();

    basedata::Tfrmtv_DeptEquip form(dm);
    form.resize(1100, 620);
    form.show();
    // 公司 > 生产部 > 机加车间, its levels read as they are opened.
    for (int dept : {1, 2, 8})
        form.SelectDept(dept);
    form.Grid1->setCurrentSourceRow(1); // JC-02
    const bool ok = SavePicture(form, out, QStringLiteral("equipment.png"));
    std::printf("equip_screenshots: %s/equipment.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
