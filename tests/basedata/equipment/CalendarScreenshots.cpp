// Renders the calendar window of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   calendar_screenshots <database> <output folder>
// - calendar.png: 部门工作日历设置 on 生产部, its standard calendar with the two shifts a day.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "basedata/equipment/Tfrmtv_DeptCALENDAR.h"
#include <QApplication>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("calendar_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    const QString& out = session.out();
    basedata::Tfrmtv_DeptCALENDAR form(session.dm());
    form.resize(1100, 620);
    form.show();
    form.SelectDept(1); // the company: its departments are read
    QApplication::processEvents();
    form.SelectDept(2); // 生产部
    QApplication::processEvents();
    const bool ok = SavePicture(form, out, QStringLiteral("calendar.png"));
    std::printf("calendar_screenshots: %s/calendar.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
