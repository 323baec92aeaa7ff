// Renders the personnel forms of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   hr_screenshots <database> <output folder>
// - hr_personnel.png: 人员信息维护 with an employee of the workshop on its 就职信息 page;
// - hr_codes.png: 人事代码维护 with the positions (职位).
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "basedata/personnel/TfrmHRForms.h"
#include "basedata/personnel/TfrmHRPSNINF.h"
#include "platform/ui/GridView.h"
#include <QApplication>
#include <QTabWidget>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("hr_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.dm();
    const QString& out = session.out();

    bool ok = true;
    {
        basedata::TfrmHRPSNINF form(dm);
        form.resize(900, 560);
        form.show();
        form.Grid1->setCurrentSourceRow(9); // 黄伟, 机加
        form.PageControl1->setCurrentIndex(1);
        ok = SavePicture(form, out, QStringLiteral("hr_personnel.png")) && ok;
    }
    {
        basedata::TfrmHROTHINF form(dm);
        form.resize(640, 420);
        form.show();
        form.PageControl1->setCurrentIndex(3); // 职位
        ok = SavePicture(form, out, QStringLiteral("hr_codes.png")) && ok;
    }
    std::printf("hr_screenshots: %s/hr_personnel.png, %s/hr_codes.png\n", qPrintable(out), qPrintable(out));
    return ok ? 0 : 1;
}
