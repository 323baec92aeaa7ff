// Renders the ledger and rates forms of the demo company (tarn_admin create-demo) for
// docs/screenshots:
//   finance_ledger_screenshots <database> <output folder>
// - ledger_tree.png: 会计科目及帐簿, the chart opened to the bank account, its monthly balances.
// - ledger_detail.png: the detail ledger of its account of customer receipts, last three months.
// - rates.png: 币种及汇率, the first currency with its fixed rates.
// - voucher_entry.png, voucher_audit.png, voucher_print.png: 凭证信息 with the chart beside the
//   vouchers being prepared, 会计凭证审核 on a submitted voucher, 凭证打印 of the demo month;
//   voucher_print_all.png: the first page of its "打印全部凭证".
// - voucher_export.png: 凭证输出 with the month proposed queried; voucher_import.png: 凭证导入财务软件
//   on the companion database beside the demo company, its vouchers listed and ticked;
//   voucher_formats.png: the export layouts (凭证类别), the one in use current.
// - month_end_rules.png, fixed_vouchers.png: 自动转账设置 and 资产设置 on the demo's rule and
//   depreciation voucher; ledger_balances.png: the current-year profit's monthly balances after
//   the demo's month end.
// Nothing is stored. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "finance/accounts/Tfrmtv_fs_finaceNew.h"
#include "finance/currency/TfrmFNBRATE.h"
#include "finance/export/Tfrm_CredOUTPUT.h"
#include "finance/export/Tfrm_FNBPZTYPE.h"
#include "finance/export/TfrmCredIMPCW.h"
#include "finance/monthend/TfrmFNBAUTOCHGE.h"
#include "finance/vouchers/TfrmFinPrintCred.h"
#include "finance/vouchers/Tfrmfi_PZExp.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportPainter.h"
#include "platform/ui/CategoryTree.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTreeWidget>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("finance_ledger_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true); // the session is the demo day
    dm.GlobalParams().SetCanEdit(true);
    db::Connection& c = dm.Data_01();
    const QString& out = session.out();
    bool ok = true;
    {
        finance::Tfrmtv_fs_finaceNew form(dm);
        form.resize(1280, 720);
        form.show();
        // The bank account of customer receipts, under its parents.
        const int bank = c.scalar(QStringLiteral("SELECT Km_id FROM FnAcFetch WHERE id = 50")).toInt();
        QList<int> path;
        for (int id = bank; id > 0; id = c.scalar(QStringLiteral("SELECT PARENT FROM FS_finance_MAIN WHERE id = ?"), {id}).toInt())
            path.prepend(id);
        // Its parent first: the monthly balances of the pricing step's bank account.
        for (int id : path)
            form.selectNode(id);
        if (path.size() > 1)
            form.selectNode(path.at(path.size() - 2));
        form.pgCtrl->setCurrentWidget(form.tsMonth);
        ok = SavePicture(form, out, QStringLiteral("ledger_tree.png")) && ok;
        form.selectNode(bank);
        form.dtFrom->setDate(form.dtTo->date().addMonths(-3));
        form.pgCtrl->setCurrentWidget(form.tsDetail);
        form.btnOKClick();
        ok = SavePicture(form, out, QStringLiteral("ledger_detail.png")) && ok;
    }
    {
        finance::TfrmFNBRATE form(dm);
        form.resize(1000, 520);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("rates.png")) && ok;
    }
    {
        finance::Tfrmfi_PZExp form(dm);
        form.resize(1280, 720);
        form.show();
        form.LoadAccountNodes(form.tv1->topLevelItem(0));
        form.tv1->expandItem(form.tv1->topLevelItem(0));
        ok = SavePicture(form, out, QStringLiteral("voucher_entry.png")) && ok;
    }
    {
        finance::Tfrmfi_PZAudit form(dm);
        form.resize(1280, 720);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("voucher_audit.png")) && ok;
    }
    {
        finance::TfrmFinPrintCred form(dm);
        form.resize(1280, 720);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("voucher_print.png")) && ok;
        // The first page of "打印全部凭证" as the preview and the PDF paint it, at 100 dpi.
        const report::PreparedReport all = form.PrintAllReport();
        if (all.pageCount() > 0) {
            QImage page(827, 1169, QImage::Format_RGB32);
            page.setDotsPerMeterX(3937);
            page.setDotsPerMeterY(3937);
            page.fill(Qt::white);
            QPainter painter(&page);
            report::PaintPage(painter, all.pages.front(), report::PageMapping::ForDevice(&page));
            painter.end();
            ok = page.save(QDir(out).filePath(QStringLiteral("voucher_print_all.png"))) && ok;
        }
    }
    {
        finance::Tfrm_CredOUTPUT form(dm);
        form.resize(520, 520);
        form.show();
        form.BitBtn1Click();
        ok = SavePicture(form, out, QStringLiteral("voucher_export.png")) && ok;
    }
    {
        finance::TfrmCredIMPCW form(dm);
        form.resize(1280, 720);
        form.show();
        form.btnSerchClick();
        form.BitBtn2Click();
        ok = SavePicture(form, out, QStringLiteral("voucher_import.png")) && ok;
    }
    {
        finance::Tfrm_FNBPZTYPE form(dm);
        form.resize(1100, 520);
        form.show();
        form.Locate(1);
        ok = SavePicture(form, out, QStringLiteral("voucher_formats.png")) && ok;
    }
    {
        finance::TfrmFNBAUTOCHGE form(dm);
        form.resize(1100, 600);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("month_end_rules.png")) && ok;
    }
    {
        finance::TfrmFNBASSET form(dm);
        form.resize(1100, 600);
        form.show();
        ok = SavePicture(form, out, QStringLiteral("fixed_vouchers.png")) && ok;
    }
    {
        finance::Tfrmtv_fs_finaceNew form(dm);
        form.resize(1280, 720);
        form.show();
        const int profit = c.scalar(QStringLiteral("SELECT MIN(id) FROM FS_finance_MAIN WHERE code = '4103'")).toInt();
        for (int id : {4, profit})
            form.selectNode(id);
        form.pgCtrl->setCurrentWidget(form.tsMonth);
        ok = SavePicture(form, out, QStringLiteral("ledger_balances.png")) && ok;
    }
    std::printf("finance_ledger_screenshots: %s/ledger_tree.png, ledger_detail.png, rates.png, voucher_entry.png, "
                "voucher_audit.png, voucher_print.png, voucher_print_all.png, voucher_export.png, voucher_import.png, "
                "voucher_formats.png, month_end_rules.png, fixed_vouchers.png, ledger_balances.png\n",
                qPrintable(out));
    return ok ? 0 : 1;
}
