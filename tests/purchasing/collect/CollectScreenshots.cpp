// Renders the collective-receipt window of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   purchasing_collect_screenshots <database> <output folder>
// - collective_receipt.png: V001's three open lines of the round bar ticked and totalled,
//   45 received, on page "汇总入库处理" with a location chosen.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/db/Connection.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "purchasing/receiving/collect/PoCollectReceipt.h"
#include "purchasing/receiving/collect/TCollectDocPage.h"
#include "purchasing/receiving/collect/TCollectLinesPage.h"
#include "purchasing/receiving/collect/Tfrm_Po_Collect_In.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("purchasing_collect_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    dm.GlobalParams().SetToday(db::ToDayNumber(QDateTime(QDate(2024, 6, 10), QTime(9, 0))));
    dm.GlobalParams().SetCanEdit(true);
    bool ok = true;
    purchasing::Tfrm_Po_Collect_In form(dm);
    form.resize(1280, 760);
    form.show();
    purchasing::TCollectLinesPage& lines = *form.linesPage();
    lines.edtItemcode()->setText(QStringLiteral("10110001"));
    lines.wwDBLookupCombo1Enter();
    lines.wwDBLookupCombo1()->setCode(QStringLiteral("V001"));
    lines.DateTimePicker1()->setDate(QDate(2024, 6, 14));
    lines.btnSerchClick();
    lines.sbtnOkClick();
    lines.BitBtn5Click();
    lines.edtNdInQty()->setText(QStringLiteral("45"));
    if (form.btnCreateClick()) {
        purchasing::TCollectDocPage& doc = *form.docPage();
        const db::DataSet places = form.receipt().LocationChoices();
        if (places.rowCount() > 0)
            doc.wwDBLookupCombo9Exit(places.value(0, QStringLiteral("CODE")).toString());
        doc.inspector()->setFieldText(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("SH-240610-03"));
    } else {
        std::fprintf(stderr, "purchasing_collect_screenshots: no receipt generated\n");
        ok = false;
    }
    ok = SavePicture(form, session.out(), QStringLiteral("collective_receipt.png")) && ok;
    // The demo company keeps no receipt half done.
    form.docPage()->BitBtn3Click();
    std::printf("purchasing_collect_screenshots: %s/collective_receipt.png\n", qPrintable(session.out()));
    return ok ? 0 : 1;
}
