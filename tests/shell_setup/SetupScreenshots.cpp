// Renders the pages of the system settings "系统参数" on the demo company (tarn_admin
// create-demo) for docs/screenshots:
//   setup_screenshots <database> <output folder>
// sys_setup_params.png, sys_setup_rules.png, sys_setup_places.png, sys_setup_maintenance.png,
// sys_setup_templates.png and sys_setup_check.png, one per page, as the administrator sees them.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/GridView.h"
#include "shell/Tfrm_sysSetup.h"
#include <QApplication>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("setup_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    const QString& out = session.out();

    const char* pictures[] = {"sys_setup_params.png", "sys_setup_rules.png", "sys_setup_places.png",
                              "sys_setup_maintenance.png", "sys_setup_templates.png", "sys_setup_check.png"};
    bool ok = true;
    {
        Tfrm_sysSetup form(dm);
        form.resize(1100, 560);
        form.show();
        for (int page = 0; page < form.PageControl1->count(); ++page) {
            form.PageControl1->setCurrentIndex(page);
            ok = SavePicture(form, out, QString::fromLatin1(pictures[page])) && ok;
        }
        form.close();
    }
    for (const char* name : pictures)
        std::printf("setup_screenshots: %s/%s\n", qPrintable(out), name);
    return ok ? 0 : 1;
}
