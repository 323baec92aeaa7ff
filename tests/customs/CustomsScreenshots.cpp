// Renders the customs windows of the demo company (tarn_admin create-demo) for docs/screenshots:
//   customs_forms_screenshots <database> <output folder>
// - customs_registration.png: 订单耗用备案 with the export motor's order waiting for
//   registration, its line and the components after "1.计算海关单耗".
// - import_declaration.png: 采购定单转报关 with the import declaration generated from V901's
//   order, its customs office and port picked.
// - export_declaration.png: 销售订单转报关 with the export declaration of the registered order.
// - customs_filing.png: 进口待报关 with the demo's import declaration waiting for filing and
//   its lines.
// - customs_register.png: 海关备案项目 with registered, imported, exported and consumed
//   quantities.
// - customs_preparation.png: 出口报关信息准备 with the demo's export declaration in
//   preparation on its maintenance page.
// Nothing is submitted. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "customs/DeclCodePick.h"
#include "customs/DeclarationFromOrder.h"
#include "customs/TDeclDocPage.h"
#include "customs/TDeclOrdersPage.h"
#include "customs/TfrmDeclIn_PoToDecl.h"
#include "customs/TfrmDeclOut_SoToDecl.h"
#include "customs/TfrmDecl_BeiAn1.h"
#include "customs/declare/TfrmDeclStages.h"
#include "customs/declare/TfrmDecl_Prepare.h"
#include "customs/register/TfrmDeclQry1060.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupSource.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <cstdio>

using namespace tarn;
using namespace tarn::customs;
using test::SavePicture;

namespace {

// The header's code of a type, as the operator picks it.
void PickHeaderCode(TfrmDeclIn_PoToDecl& form, const QString& field, int type, const QString& code)
{
    for (const CodeTriple& t : HeaderCodeTriples(form.declaration().source().customType == QLatin1String("O")))
        if (t.nameField == field && t.typeId == type) {
            const auto found = CodeSource(form.declaration().conn(), type)->resolve(code);
            if (found.match == ui::LookupSource::Match::Found) {
                ApplyCode(form.declaration().header(), 0, t, found.row);
                form.declarationPage()->codesModel()->refreshRow(0);
            }
        }
}

void ShowDeclaration(TfrmDeclIn_PoToDecl& form, const QString& orderQuery, bool& ok)
{
    TDeclOrdersPage& orders = *form.ordersPage();
    const QVariant order = form.declaration().conn().scalar(orderQuery);
    const int row = order.isNull() ? -1 : orders.rowOfKey(order);
    if (row < 0) {
        std::fprintf(stderr, "customs_forms_screenshots: no order for %s\n", qPrintable(form.objectName()));
        ok = false;
        return;
    }
    orders.grid()->setCurrentSourceRow(row);
    ok = form.btnGenerateClick() && ok;
    PickHeaderCode(form, QStringLiteral("Custom_Name"), 13, QStringLiteral("2201"));
    PickHeaderCode(form, QStringLiteral("OpCustSite_Name"), 14, QStringLiteral("2248"));
    PickHeaderCode(form, QStringLiteral("TransMathed_Name"), 6, QStringLiteral("2"));
    PickHeaderCode(form, QStringLiteral("TradeMathod_name"), 3, QStringLiteral("0615"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("customs_forms_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);
    dm.GlobalParams().SetCanEdit(true);
    const QString& out = session.out();
    bool ok = true;
    {
        TfrmDecl_BeiAn1 form(dm);
        form.resize(1280, 760);
        form.show();
        ok = form.btnCalcClick() && ok;
        ok = SavePicture(form, out, QStringLiteral("customs_registration.png")) && ok;
    }
    {
        TfrmDeclIn_PoToDecl form(dm);
        form.resize(1280, 760);
        form.show();
        ShowDeclaration(form, QStringLiteral("SELECT MIN(id) FROM PO_HEADERS_ALL WHERE cstState = '1' AND VENDOR_CODE = 'V901'"), ok);
        ok = SavePicture(form, out, QStringLiteral("import_declaration.png")) && ok;
        form.declarationPage()->btnCancelClick();
    }
    {
        TfrmDeclOut_SoToDecl form(dm);
        form.resize(1280, 760);
        form.show();
        ShowDeclaration(form, QStringLiteral("SELECT MIN(ID) FROM OM_So_Headers WHERE cstState = '1' AND CUSTOMER_CODE = 'C901'"), ok);
        ok = SavePicture(form, out, QStringLiteral("export_declaration.png")) && ok;
        form.declarationPage()->btnCancelClick();
    }
    {
        TfrmDeclNotSend form(dm);
        form.resize(1280, 760);
        form.show();
        ok = form.rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("customs_filing.png")) && ok;
    }
    {
        TfrmDeclQry1060 form(dm);
        form.resize(1280, 760);
        form.show();
        ok = form.rowCount() > 0 && ok;
        ok = SavePicture(form, out, QStringLiteral("customs_register.png")) && ok;
    }
    {
        TfrmDeclOut_Prepare form(dm);
        form.resize(1280, 760);
        form.show();
        ok = form.btnMaintainClick() && ok;
        ok = SavePicture(form, out, QStringLiteral("customs_preparation.png")) && ok;
    }
    return ok ? 0 : 1;
}
