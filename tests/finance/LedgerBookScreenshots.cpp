// Renders the ledger books of the demo company (tarn_admin create-demo) for docs/screenshots:
//   finance_books_screenshots <database> <output folder>
// - ledger_books.png: 凭证汇总表 of the demo's busiest voucher month, generated.
// - ledger_multicolumn.png: 多栏帐 of the summary account whose sub-accounts carry the most
//   debit lines, over the demo's vouchers.
// - ledger_journal_print.png: the first page of the journal of the bank account of customer
//   receipts over the last three months, as the preview paints it.
// Nothing is stored. Not a test; scripts/screenshots.sh runs it on a fresh demo company.
#include "BaseScreenshots.h"
#include "finance/ledgers/LedgerBookForms.h"
#include "finance/ledgers/LedgerBooks.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/report/DataSource.h"
#include "platform/report/DbDataset.h"
#include "platform/report/Engine.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/Template.h"
#include "platform/ui/LookupCombo.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <cstdio>

using namespace tarn;
using test::SavePicture;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    test::DemoScreenshots session("finance_books_screenshots", app.arguments());
    if (!session.ok())
        return session.failure();
    TdmUpdata& dm = session.company(true);
    db::Connection& c = dm.Data_01();
    const QString& out = session.out();
    bool ok = true;
    {
        // The month with the most vouchers.
        db::DataSet months;
        months.load(c, QStringLiteral("SELECT %1 AS y, %2 AS m, COUNT(*) AS n FROM FS_finance_pz_Main GROUP BY %1, %2 "
                                      "ORDER BY 3 DESC, 1 DESC, 2 DESC")
                           .arg(finance::LedgerBooks::YearOf(QStringLiteral("pz_date")),
                                finance::LedgerBooks::MonthOf(QStringLiteral("pz_date"))));
        finance::TfrmFNRTCRTGTH form(dm);
        form.resize(1100, 600);
        form.show();
        if (months.rowCount() > 0) {
            const QDate first(months.value(0, 0).toInt(), months.value(0, 1).toInt(), 1);
            form.dtpBegin->setDate(first);
            form.dtpEnd->setDate(first.addMonths(1).addDays(-1));
            form.BitBtn1Click();
        }
        ok = SavePicture(form, out, QStringLiteral("ledger_books.png")) && ok;
    }
    {
        const QString parent = c.scalar(QStringLiteral(
                                            "SELECT p.code FROM FS_finance_MAIN p JOIN FS_finance_MAIN s ON s.PARENT = p.id "
                                            "JOIN FS_finance_pz_Detail b ON b.KM_ID = s.id WHERE b.JF_MONEY <> 0 AND p.id > 6 "
                                            "GROUP BY p.code ORDER BY COUNT(*) DESC, p.code"))
                                   .toString();
        finance::TfrmFNRTMLTCOL form(dm);
        form.resize(1100, 600);
        form.show();
        form.dtpBegin->setDate(c.scalar(QStringLiteral("SELECT MIN(pz_date) FROM FS_finance_pz_Main")).toDate());
        form.dtpEnd->setDate(dm.Today().date());
        if (form.cbbAccount->setCode(parent))
            form.BitBtn1Click();
        ok = SavePicture(form, out, QStringLiteral("ledger_multicolumn.png")) && ok;
    }
    {
        // The journal's first page, over the rows the form hands to the preview.
        const QString bank =
            c.scalar(QStringLiteral("SELECT m.code FROM FnAcFetch f JOIN FS_finance_MAIN m ON m.id = f.Km_id WHERE f.id = 50"))
                .toString()
                .trimmed();
        const QDate to = dm.Today().date();
        const QDate from = to.addMonths(-3);
        const finance::BookHeading heading{dm.GlobalParams().GetCompanyName(), QStringLiteral("admin"), dm.Today()};
        const db::DataSet master =
            finance::LedgerBooks::WithHeading(c, finance::LedgerBooks::JournalDays(bank, from, to), heading);
        const finance::LedgerQuery lines = finance::LedgerBooks::JournalLines(bank, from, to);
        db::DataSet detail;
        detail.load(c, QStringLiteral("SELECT * FROM (") + lines.sql + QStringLiteral(") r ORDER BY RN"), lines.values);
        const auto shipped = report::Template::loadFile(QStringLiteral(TARN_SOURCE_DIR "/resources/Report/Fn_RiJiZhang.rmf"));
        if (shipped) {
            const report::DbDataset main(master), rows(detail);
            report::DataSource source;
            source.addDataset(QStringLiteral("RMDBDS_Main"), main);
            source.addDataset(QStringLiteral("RMDBDS_Detail"), rows);
            const report::PreparedReport prepared = report::Prepare(*shipped, source);
            if (prepared.pageCount() > 0) {
                QImage page(827, 1169, QImage::Format_RGB32);
                page.setDotsPerMeterX(3937);
                page.setDotsPerMeterY(3937);
                page.fill(Qt::white);
                QPainter painter(&page);
                report::PaintPage(painter, prepared.pages.front(), report::PageMapping::ForDevice(&page));
                painter.end();
                ok = page.save(QDir(out).filePath(QStringLiteral("ledger_journal_print.png"))) && ok;
            }
        } else {
            ok = false;
        }
    }
    std::printf("finance_books_screenshots: %s/ledger_books.png, ledger_multicolumn.png, ledger_journal_print.png\n",
                qPrintable(out));
    return ok ? 0 : 1;
}
