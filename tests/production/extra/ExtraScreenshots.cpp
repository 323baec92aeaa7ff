// Renders the extra-material, rework and pause forms of the demo company (tarn_admin
// create-demo) for docs/screenshots:
//   production_extra_screenshots <database> <output folder>
// - extra_material.png: 补料申请批准, the request waiting for approval with the order's component lines.
// - extra_material_input.png: 补料申请, the draft request open in its dialog.
// - extra_reply.png: 补料处理(采购), the approved lines waiting for purchasing's reply.
// - rework_prepare.png: 销售退货-加工前确定工、料, the rework order with its operation.
// - pause.png: 任务令暂停, the firmed orders with the pause page.
// Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "platform/ui/GridView.h"
#include "production/extra/TfrmWipADPO.h"
#include "production/extra/TfrmWipItemAddInput.h"
#include "production/extra/TfrmWipItemAddList.h"
#include "production/pause/TfrmWIPSTSTP.h"
#include "production/rework/TfrmWip_SoQuitPrepare.h"
#include <QApplication>
#include <QTabWidget>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("production_extra_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company();
    const QString& out = session.out();
    bool ok = true;
    {
        production::TfrmWipItemAddAudit3 form(dm);
        form.resize(1280, 760);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("extra_material.png")) && ok;
    }
    {
        production::TfrmWipItemAddList form(dm);
        form.resize(1280, 760);
        form.show();
        production::TfrmWipItemAddInput* dialog = form.btnEditClick();
        ok = dialog != nullptr && ok;
        if (dialog) {
            dialog->pages->setCurrentIndex(1);
            ok = SavePicture(*dialog, out, QStringLiteral("extra_material_input.png")) && ok;
            dialog->deleteLater();
        }
    }
    {
        production::TfrmWipADPO form(dm);
        form.resize(1280, 760);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("extra_reply.png")) && ok;
    }
    {
        production::TfrmWip_SoQuitPrepare form(dm);
        form.resize(1280, 760);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("rework_prepare.png")) && ok;
    }
    {
        production::TfrmWIPSTSTP form(dm);
        form.resize(1280, 760);
        form.show();
        form.btnSetClick();
        ok = SavePicture(form, out, QStringLiteral("pause.png")) && ok;
    }
    return ok ? 0 : 1;
}
