// Renders the engineering comment window of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   sales_review_screenshots <database> <output folder>
// - tech_comment.png: 销售订单工程处理 with the demo's order TC-2405-01, its line, and the
//   comment on a made component of the line's product on the page 材料说明.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "sales/review/TfrmTechOMSOComment.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QTabWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("sales_review_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();

    bool ok = true;
    {
        sales::TfrmTechOMSOComment form(dm);
        form.resize(1240, 720);
        form.show();
        ok = form.findOrder(QStringLiteral("TC-2405-01")) && ok;
        ok = form.comments().Rows().rowCount() == 1 && ok;
        ok = SavePicture(form, out, QStringLiteral("tech_comment.png")) && ok;
    }
    std::printf("sales_review_screenshots: %s/tech_comment.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
