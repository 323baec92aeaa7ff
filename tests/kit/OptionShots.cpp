// Renders the options of the list, document and page-holder bases on the example forms for
// docs/screenshots:
//   kit_option_screenshots <database> <output folder>
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "OptionShots.h"
#include <QApplication>

using namespace tarn;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("kit_option_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    bool ok = example::ShootListOptions(session.dm(), session.out());
    ok = example::ShootDocumentOptions(session.dm(), session.out()) && ok;
    ok = example::ShootPageHolder(session.dm(), session.out()) && ok;
    return ok ? 0 : 1;
}
