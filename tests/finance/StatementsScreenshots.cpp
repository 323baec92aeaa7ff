// Renders the statement forms of the demo company (tarn_admin create-demo) for docs/screenshots:
//   finance_statements_screenshots <database> <output folder>
// - balance_sheet_lines.png: 资产负债表, the demo's lines with their formulas.
// - template_report.png: 外部报表, the sample template chosen and an output name typed.
// Nothing is stored. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "finance/statements/StatementForms.h"
#include "platform/ui/FolderPicker.h"
#include "platform/ui/GridView.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QLineEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("finance_statements_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();
    bool ok = true;
    {
        finance::TfrmFNRT01OUT form(dm);
        form.resize(1280, 720);
        form.show();
        form.Grid1->setCurrentSourceRow(6);
        QApplication::processEvents();
        ok = SavePicture(form, out, QStringLiteral("balance_sheet_lines.png")) && ok;
    }
    {
        finance::TfrmFi_rptOutPut form(dm);
        form.resize(1000, 640);
        form.show();
        form.setTemplate(QStringLiteral("Report/Fi_rptOutPut_Sample.xlsx"));
        form.shel_dir->setFolder(QStringLiteral("/报表"));
        form.edtFileName->setText(QStringLiteral("资产负债表"));
        QApplication::processEvents();
        ok = SavePicture(form, out, QStringLiteral("template_report.png")) && ok;
    }
    std::printf("finance_statements_screenshots: %s/balance_sheet_lines.png, template_report.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
