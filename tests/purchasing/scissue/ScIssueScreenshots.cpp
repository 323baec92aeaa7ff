// Renders the subcontract issue window of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   purchasing_scissue_screenshots <database> <output folder>
// - sc_issue.png: 外协出库, the confirmed order's line half issued, the rest generated onto page
//   "外协出库操作及查询" with its locations and lots.
// - sc_issue_print.png: that document printed from Inv_SC_LingLiaodan.rmf (preview, page 1).
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/report/DataSource.h"
#include "platform/report/DbDataset.h"
#include "platform/report/Engine.h"
#include "platform/report/Export.h"
#include "platform/ui/GridView.h"
#include "purchasing/subcontract/issue/ScIssue.h"
#include "purchasing/subcontract/issue/TScIssueDocPage.h"
#include "purchasing/subcontract/issue/TScIssueLinesPage.h"
#include "purchasing/subcontract/issue/TfrmInv_out_SC_New.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDir>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_scissue_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 6, 6), QTime(9, 0))));
    // The warehouse keeper, who handles the round bar (its operator with parameter 711095).
    if (!session.signIn(QStringLiteral("wangwu"), QStringLiteral("1234"), "INVOUTSO"))
        return 1;
    const QString& out = session.out();
    bool ok = true;
    purchasing::TfrmInv_out_SC_New form(dm);
    form.resize(1280, 760);
    form.show();
    purchasing::TScIssueLinesPage& lines = *form.linesPage();
    const QVariant line = dm.Data_01().scalar(QStringLiteral(
        "SELECT MIN(SOURCE_LINE_ID) FROM inv_material_transactions_main WHERE Transaction_type = 'O' AND OPERATE_TYPE = 'SC'"));
    if (!line.isNull() && lines.rowOfKey(line) >= 0)
        lines.grid()->setCurrentSourceRow(lines.rowOfKey(line));
    if (!form.btn_outScClick()) {
        std::fprintf(stderr, "purchasing_scissue_screenshots: no issue document was generated\n");
        ok = false;
    }
    ok = SavePicture(form, out, QStringLiteral("sc_issue.png")) && ok;
    {
        QString error;
        const auto tmpl = report::Template::loadFile(QStringLiteral(TARN_SOURCE_DIR "/resources/Report/")
                                                         + QString::fromLatin1(purchasing::ScIssueTemplate),
                                                     &error);
        if (!tmpl || !form.issue().HasDocument()) {
            std::fprintf(stderr, "purchasing_scissue_screenshots: no print (%s)\n", qPrintable(error));
            ok = false;
        } else {
            const report::DbDataset main(form.issue().Header());
            const report::DbDataset detail(form.issue().Lines());
            report::DataSource source;
            source.addDataset(QStringLiteral("RMDBDS_Main"), main);
            source.addDataset(QStringLiteral("RMDBDS_Detail"), detail);
            const report::PreparedReport prepared = report::Prepare(*tmpl, source);
            ok = report::RenderPage(prepared, 0, 100).save(QDir(out).filePath(QStringLiteral("sc_issue_print.png"))) && ok;
        }
    }
    form.docPage()->BitBtn4Click();
    std::printf("purchasing_scissue_screenshots: %s/sc_issue.png, sc_issue_print.png\n", qPrintable(out));
    return ok ? 0 : 1;
}
