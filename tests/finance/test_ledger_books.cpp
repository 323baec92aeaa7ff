// The ledger books on both databases: which vouchers and balances each book reads (states,
// periods, the first day of a range, units), the multi-column ledger's columns, the line query's
// posting dates, the refusals, and the four shipped templates printed over what the forms hand
// to the preview.
#include "FinanceFixture.h"
#include "OpenedForm.h"
#include "finance/FinanceForms.h"
#include "finance/ledgers/LedgerBookForms.h"
#include "finance/monthend/MonthEnd.h"
#include "platform/db/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/report/DataSource.h"
#include "platform/report/DbDataset.h"
#include "platform/report/Engine.h"
#include "platform/report/Export.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace tarn;
using namespace tarn::finance;

namespace {

// The shell of these tests keeps the data sets handed to the preview, to print them here.
class PrintingShell final : public ShellServices {
public:
    void ShowReport(const db::DataSet&, const QString&, int) override {}
    // Each hand-over replaces the one before it, so a test that prints two books must check or
    // print the first before it asks for the second.
    void ShowMasterDetailReport(const db::DataSet& master, const db::DataSet& detail, int kind, const QString& name) override
    {
        this->master = master;
        this->detail = detail;
        this->name = name;
        this->kind = kind;
    }
    // Keeps the title and the row count alone; the model belongs to the form and may be gone by
    // the time a test looks.
    void ShowGridReport(const QAbstractItemModel& grid, const QString& title) override
    {
        gridTitle = title;
        gridRows = grid.rowCount();
    }
    // Records the template name without loading it, so the designer tests need no data set.
    void DesignReport(const QString& name, int, const db::DataSet*) override { designed << name; }
    void LoadReportFile(const QString&) override {}
    // Both overloads append to the same list, so a test does not depend on whether the form hands
    // over a view or a model.
    void ShowExportDialog(const QTableView&, const QString& title) override { exports << title; }
    void ShowExportDialog(const QAbstractItemModel&, const QString& title) override { exports << title; }
    void ShowChartExport(QWidget&) override {}
    bool OpenFunction(const QString&, const QString&) override { return false; }
    bool OpenChild(const QString&, const QString&, int, int, int, tarn::CodePlace) override { return false; }
    bool ShowForm(const QString&, const QString&, tarn::CodePlace) override { return false; }
    QWidget* FormInstance(const QString&) const override { return nullptr; }
    bool FindFormInstance(const QString&) const override { return false; }
    void ShowHelp(const QString&) override {}
    bool CheckSession() override { return true; }
    void ShowStatusNote(const QString&) override {}
    void RefreshWorkList() override {}
    void PauseIm(bool, bool) override {}

    db::DataSet master, detail;
    QString name, gridTitle;
    // gridRows starts at -1 to tell a grid report that was never asked for from one with no rows,
    // which gives 0.
    int kind = 0, gridRows = -1;
    QStringList designed, exports;
};

// Opens the books against a fixed session day and a small chart of accounts. A test adds vouchers,
// calls rebuild() if its book reads balances, runs the form, then checks the rows or what the
// shell was handed. Voucher lines are {account id, debit, credit}.
class LedgerBooksTest : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        // A skip in the base set-up leaves that function alone and comes back here, so without
        // this check the lines below would go on using a fixture that was not set up.
        if (IsSkipped())
            return;
        // The default dates the tests expect all follow from this day: June 2024 for the voucher
        // summary, May for the journal and the multi-column ledger, 1 January 2023 for the general
        // ledger.
        test::SetSessionTime(*dm, QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
        dm->GlobalParams().SetCompanyName(QStringLiteral("塔恩精密机械有限公司"));
        // 660 with its two sub-accounts serves the multi-column ledger. 19 is there for its
        // two-character code, which the general ledger's list must leave out. The parents 6 and 1
        // come from the base fixture.
        const struct { int id, parent; const char* code; const char* name; } accounts[] = {
            {20, 6, "660", "期间费用"}, {21, 20, "6601", "销售费用"}, {22, 20, "6602", "管理费用"}, {23, 1, "19", "待处理"},
        };
        for (const auto& a : accounts)
            c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, PARENT, code, name, KMXZ) VALUES (?, ?, ?, ?, '1')"),
                     {a.id, a.parent, QString::fromLatin1(a.code), QString::fromUtf8(a.name)});
        dm->SetShell(&shell);
    }
    void TearDown() override
    {
        // dm must let go of the shell before the base tears down, as the shell is a member of this
        // fixture. The check covers a set-up that ended without a dm.
        if (dm)
            dm->SetShell(nullptr);
        FinanceTest::TearDown();
    }
    // The monthly and daily balances of the posted vouchers, as the balance update builds them.
    void rebuild()
    {
        // Both balance tables are committed together. Call this after the last voucher a test
        // adds, since balances built earlier would not contain it.
        db::Transaction tx(c());
        MonthEnd(*dm).RebuildMonthBalances();
        MonthEnd(*dm).RebuildDayBalances();
        tx.commit();
    }
    // A voucher with its number in the month and its posting date filled in. The caller picks the
    // number, so two vouchers of one month need different ones. Plain voucher() with APPROVED
    // skips this step, which the line query test relies on.
    int approved(const QDate& day, const QList<VLine>& lines, int number)
    {
        const int id = voucher(QStringLiteral("APPROVED"), day, lines);
        // The posting date is copied from the voucher's own date inside the database, so both have
        // the same form on either database.
        c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET MonthPZSN = ?, AUDITED_DATE = pz_date WHERE id = ?"),
                 {number, id});
        return id;
    }
    // One field of all rows as text, in row order. Trimming keeps padded character columns from
    // failing a comparison, and numbers compare as written, such as "100".
    static QStringList column(const db::DataSet& rows, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, field).toString().trimmed();
        return out;
    }
    // The shipped template printed over what the form handed to the preview: its texts, and a
    // PDF written.
    QStringList printed()
    {
        // Works on the last hand-over, so a book must have been sent to the preview first;
        // shell.name picks the template file.
        QString error;
        const auto tmpl = report::Template::loadFile(test::SourcePath(QStringLiteral("resources/Report/")) + shell.name, &error);
        // An ASSERT cannot be used in a function that returns a value, hence the expectation
        // followed by an early return.
        EXPECT_TRUE(tmpl) << error.toStdString();
        if (!tmpl)
            return {};
        // Declared before the source that refers to them, so they are destroyed after it.
        const report::DbDataset main(shell.master), lines(shell.detail);
        report::DataSource source;
        source.addDataset(QStringLiteral("RMDBDS_Main"), main);
        source.addDataset(QStringLiteral("RMDBDS_Detail"), lines);
        // Each problem is a failure of its own and printing goes on, so one run shows them all.
        for (const report::Problem& p : report::Validate(*tmpl, source))
            ADD_FAILURE() << shell.name.toStdString() << ": " << p.toString().toStdString();
        const report::PreparedReport prepared = report::Prepare(*tmpl, source);
        // The directory and the PDF vanish on return, so the size has to be checked in here.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("book.pdf"));
        EXPECT_TRUE(report::ExportPdf(prepared, pdf, &error)) << error.toStdString();
        // The limit rules out an empty or stub file; what the pages say is checked through the
        // returned texts.
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
        QStringList texts;
        // One entry per printed item, page by page. Callers look for a whole entry, so an expected
        // text must match the item in full.
        for (const auto& page : prepared.pages)
            for (const auto& item : page.items)
                texts << item.text;
        return texts;
    }
    PrintingShell shell;
};

TEST_F(LedgerBooksTest, TheMenuCodesOpenTheBooks)
{
    FormRegistry registry;
    finance::RegisterForms(registry);
    for (const char* code : {"FNRTCRTGTH", "FNRTTALOUT", "FNRTDTLOUT", "FNRTDAYOUT", "FNRTMNYE", "FNRTMLTCOL", "FINKINDQRY"}) {
        // Stops at an unknown code, because the entry is dereferenced next.
        const FormEntry* entry = registry.Find(QString::fromLatin1(code));
        ASSERT_TRUE(entry) << code;
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        // The cast gives null for a form of another type and for no form at all, so both fail
        // here.
        EXPECT_TRUE(qobject_cast<ui::ListForm*>(form.get())) << code;
    }
}

TEST_F(LedgerBooksTest, TheVoucherSummaryCountsEveryStateAndPrintsItsDays)
{
    // The vouchers sit on the first day, the last day and the day after, in three states. The 1002
    // debit must be 100 + 50 = 150; 157 would mean that 1 May slipped in.
    const int a = voucher(QStringLiteral("NEW"), QDate(2024, 4, 1), {{11, 100, 0}, {13, 0, 100}});
    voucher(QStringLiteral("APPROVED"), QDate(2024, 4, 30), {{11, 50, 0}, {14, 0, 50}});
    voucher(QStringLiteral("APPROVE"), QDate(2024, 5, 1), {{11, 7, 0}, {14, 0, 7}}); // after the range
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET affix_num2 = 3 WHERE id = ?"), {a});
    test::OpenedForm<TfrmFNRTCRTGTH> form(*dm);
    EXPECT_EQ(form.dtpBegin->date(), QDate(2024, 6, 1));
    EXPECT_EQ(form.dtpEnd->date(), QDate(2024, 6, 30));
    form.dtpBegin->setDate(QDate(2024, 4, 1));
    form.dtpEnd->setDate(QDate(2024, 4, 30));
    ASSERT_TRUE(form.BitBtn1Click());
    // One row per account touched in April: 11 is 1002, 13 is 2202 and 14 is 6001.
    EXPECT_EQ(form.rowCount(), 3);
    EXPECT_EQ(shell.name, QLatin1String("Fn_PzHuiZhongBiao.rmf"));
    EXPECT_EQ(shell.kind, ShellServices::BandReport);
    // The voucher still in NEW is counted along with the approved one.
    EXPECT_EQ(shell.master.value(0, QStringLiteral("PzNum")).toInt(), 2);
    EXPECT_EQ(shell.master.value(0, QStringLiteral("PzInDays")).toString(),
              QStringLiteral("2024年04月01日至30日 记：1~2号;   共2张 "));
    EXPECT_EQ(column(shell.detail, QStringLiteral("km_code")), (QStringList{"1002", "2202", "6001"}));
    EXPECT_DOUBLE_EQ(shell.detail.value(0, QStringLiteral("jf")).toDouble(), 150);
    const QStringList texts = printed();
    EXPECT_TRUE(texts.contains(QStringLiteral("塔恩精密机械有限公司")));
    // The 3 is the affix_num2 set on the first voucher above.
    EXPECT_TRUE(texts.contains(QStringLiteral("附单据 3 张")));
    EXPECT_TRUE(texts.contains(QStringLiteral("150.00")));
}

TEST_F(LedgerBooksTest, TheGeneralLedgerCoversTheMonthsAcrossTheYearEndThatHaveVouchers)
{
    // Each voucher adds 10 to account 12 (1403), which closes at 10, 20, 30, 40 and 50. The second
    // pair of lines gives account 19 postings too, so its absence from the list is not for want of
    // vouchers.
    for (const QDate& day : {QDate(2023, 10, 5), QDate(2023, 11, 5), QDate(2023, 12, 5), QDate(2024, 2, 5), QDate(2024, 3, 5)})
        approved(day, {{12, 10, 0}, {13, 0, 10}, {23, 1, 0}, {11, 0, 1}}, 1);
    rebuild();
    test::OpenedForm<TfrmFNRTTALOUT> form(*dm);
    EXPECT_EQ(form.dtpBegin->date(), QDate(2023, 1, 1));
    // Whole months are read whatever the day: the voucher of 5 November lies before this date and
    // that of 5 February after the end, yet both months are in the book.
    form.dtpBegin->setDate(QDate(2023, 11, 20));
    form.dtpEnd->setDate(QDate(2024, 2, 1));
    // Without a code, and with one that is not listed.
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRTTALOUT"), QStringLiteral("MSG01")));
    // 1403 has postings, but the list has not been loaded yet, so the code counts as not listed.
    // The same code passes once the button has filled the list.
    form.accountList()->codeEdit()->setText(QStringLiteral("1403"));
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRTTALOUT"), QStringLiteral("MSG02")));
    form.findChild<QToolButton*>(QStringLiteral("btnAccounts"))->click();
    // The two-character code is not listed.
    EXPECT_FALSE(form.accountList()->contains(QStringLiteral("19")));
    EXPECT_TRUE(form.accountList()->contains(QStringLiteral("1403")));
    // Cleared first, so the text checked next can come from choose() alone.
    form.accountList()->codeEdit()->clear();
    form.accountList()->choose(1);
    EXPECT_EQ(form.accountList()->codeEdit()->text(), QStringLiteral("1403"));
    ASSERT_TRUE(form.BitBtn1Click());
    EXPECT_EQ(shell.name, QLatin1String("Fn_zhongzhang.rmf"));
    // November, December, February: January has no voucher and drops out.
    EXPECT_EQ(column(shell.detail, QStringLiteral("month")), (QStringList{"11", "12", "2"}));
    // Every month has a single voucher numbered 1, hence the range 1~1.
    EXPECT_EQ(column(shell.detail, QStringLiteral("PzInDays")), (QStringList{"1~1", "1~1", "1~1"}));
    EXPECT_EQ(column(shell.detail, QStringLiteral("QMYE_FANGXIANG")), (QStringList{"JF", "JF", "JF"}));
    // February closes at 40, the fourth voucher of 10. November opens at 10, carried from the
    // October voucher that lies before the range.
    EXPECT_DOUBLE_EQ(shell.detail.value(2, QStringLiteral("QMYE_Money")).toDouble(), 40);
    EXPECT_DOUBLE_EQ(shell.detail.value(0, QStringLiteral("QCYE_Money")).toDouble(), 10);
    EXPECT_EQ(form.rowCount(), 3);
    EXPECT_TRUE(printed().contains(QStringLiteral("科目：1403  原材料")));
}

TEST_F(LedgerBooksTest, TheDesignerOfTheGeneralLedgerNeedsThePrintRight)
{
    dm->GlobalParams().SetCanPrint(false);
    test::OpenedForm<TfrmFNRTTALOUT> plain(*dm);
    EXPECT_FALSE(plain.btnDesign->isEnabled());
    // The print right is still off here; the admin name alone enables the button on forms opened
    // from now on.
    dm->GlobalParams().SetUserName(QStringLiteral("admin"));
    test::OpenedForm<TfrmFNRTTALOUT> admin(*dm);
    EXPECT_TRUE(admin.btnDesign->isEnabled());
    admin.btnDesign->click();
    EXPECT_EQ(shell.designed, QStringList{QStringLiteral("Fn_zhongzhang.rmf")});
    test::OpenedForm<TfrmFNRTCRTGTH> summary(*dm);
    EXPECT_TRUE(summary.btnDesign->isEnabled());
}

TEST_F(LedgerBooksTest, TheDetailedLedgerAndJournalReadPostedLinesFromTheFirstDay)
{
    // Account 1002 goes to 100, then 70 after the credit of 30, then 75 in May. The NEW voucher of
    // 999 would stand out in any of these figures if unposted lines were read.
    const int first = approved(QDate(2024, 4, 1), {{11, 100, 0}, {13, 0, 100}}, 1);
    approved(QDate(2024, 4, 18), {{11, 0, 30}, {14, 30, 0}}, 2);
    voucher(QStringLiteral("NEW"), QDate(2024, 4, 20), {{11, 999, 0}, {13, 0, 999}});
    approved(QDate(2024, 5, 2), {{11, 5, 0}, {14, 0, 5}}, 1);
    // Only the lines of the first voucher get a unit, so a filter on V001 must leave one line of
    // 1002.
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET DEPT_CODE = 'V001', DEPT_TYPE = '1' WHERE Main_id = ?"), {first});
    rebuild();

    test::OpenedForm<TfrmFNRTDAYOUT> journal(*dm);
    EXPECT_EQ(journal.dtpBegin->date(), QDate(2024, 5, 1));
    journal.dtpBegin->setDate(QDate(2024, 4, 1));
    journal.dtpEnd->setDate(QDate(2024, 4, 30));
    journal.findChild<QToolButton*>(QStringLiteral("btnAccounts"))->click();
    journal.accountList()->codeEdit()->setText(QStringLiteral("1002"));
    ASSERT_TRUE(journal.BitBtn1Click());
    EXPECT_EQ(shell.name, QLatin1String("Fn_RiJiZhang.rmf"));
    EXPECT_EQ(column(shell.master, QStringLiteral("day")), (QStringList{"1", "18"}));
    EXPECT_EQ(column(shell.detail, QStringLiteral("YE_FANGXIANG")), (QStringList{"借", "贷"}));
    // The running balance of each day: 100, then 100 - 30 = 70.
    EXPECT_EQ(column(shell.detail, QStringLiteral("D_Money")), (QStringList{"100", "70"}));
    const QStringList days = printed();
    EXPECT_TRUE(days.contains(QStringLiteral("2024年4月1日")));
    EXPECT_TRUE(days.contains(QStringLiteral("本日合计")));

    test::OpenedForm<TfrmFNRTDTLOUT> ledger(*dm);
    ledger.dtpBegin->setDate(QDate(2024, 4, 1));
    ledger.dtpEnd->setDate(QDate(2024, 5, 31));
    ledger.findChild<QToolButton*>(QStringLiteral("btnAccounts"))->click();
    ledger.accountList()->codeEdit()->setText(QStringLiteral("1002"));
    ASSERT_TRUE(ledger.BitBtn1Click());
    EXPECT_EQ(ledger.rowCount(), 3); // the unposted voucher is not in the ledger
    ledger.edtUnit->setText(QStringLiteral("V001"));
    ASSERT_TRUE(ledger.BitBtn1Click());
    EXPECT_EQ(ledger.rowCount(), 1);
    // The unit narrows the lines but not the months around them: April and May are both still
    // there, and the April balance is the full 70 rather than the 100 of the V001 line.
    ASSERT_TRUE(ledger.btnPrintClick());
    EXPECT_EQ(shell.name, QLatin1String("Fn_MingxiZhang.rmf"));
    EXPECT_EQ(column(shell.master, QStringLiteral("month")), (QStringList{"4", "5"}));
    EXPECT_EQ(column(shell.detail, QStringLiteral("DEPT_CODE")), QStringList{QStringLiteral("V001")});
    EXPECT_EQ(column(shell.detail, QStringLiteral("M_Money")), QStringList{QStringLiteral("70")});
    EXPECT_TRUE(printed().contains(QStringLiteral("本月合计")));
    // A code of another period's list is refused.
    ledger.accountList()->codeEdit()->setText(QStringLiteral("6602"));
    EXPECT_FALSE(ledger.BitBtn1Click());
    // The detailed ledger takes this message from the general ledger's texts, so a change there
    // shows here as well.
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRTTALOUT"), QStringLiteral("MSG04")));
}

TEST_F(LedgerBooksTest, TheBalanceListShowsTheMonthOfThePicker)
{
    approved(QDate(2024, 5, 10), {{11, 80, 0}, {13, 0, 80}}, 1);
    rebuild();
    test::OpenedForm<TfrmFNRTMNYE> form(*dm);
    // The picker opens on the day before the session day.
    EXPECT_EQ(form.dtpMonth->date(), QDate(2024, 6, 14));
    EXPECT_TRUE(form.chkUsed->isChecked());
    form.dtpMonth->setDate(QDate(2024, 5, 31));
    form.BitBtn1Click();
    // With the box ticked, the two accounts of the voucher are listed and the accounts added in
    // SetUp, which have no postings, are not.
    ASSERT_EQ(form.rowCount(), 2);
    EXPECT_EQ(form.valueOfRow(0, QStringLiteral("code")).toString(), QStringLiteral("1002"));
    EXPECT_DOUBLE_EQ(form.valueOfRow(0, QStringLiteral("QMYE_J")).toDouble(), 80);
}

TEST_F(LedgerBooksTest, TheMultiColumnLedgerHasAColumnPerSubAccountWithLines)
{
    test::OpenedForm<TfrmFNRTMLTCOL> form(*dm);
    EXPECT_EQ(form.dtpBegin->date(), QDate(2024, 5, 1));
    EXPECT_EQ(form.dtpEnd->date(), QDate(2024, 5, 31));
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG06")));
    // The account is known but has no lines yet, which is a different refusal from choosing none.
    // The vouchers are therefore added after this check.
    ASSERT_TRUE(form.cbbAccount->setCode(QStringLiteral("660")));
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmINVSCIN"), QStringLiteral("MSG07")));
    voucher(QStringLiteral("NEW"), QDate(2024, 5, 3), {{21, 12.5, 0}, {11, 0, 12.5}});
    voucher(QStringLiteral("APPROVED"), QDate(2024, 5, 31), {{21, 7.25, 0}, {11, 0, 7.25}});
    // This is the one line on account 22, so leaving it out also means that 6602 gets no column.
    voucher(QStringLiteral("APPROVED"), QDate(2024, 6, 1), {{22, 9, 0}, {11, 0, 9}}); // after the range
    ASSERT_TRUE(form.BitBtn1Click());
    EXPECT_EQ(form.subAccounts(), QList<int>{21});
    ui::ListRowsModel& rows = *form.listRows();
    // Four fixed columns and one sub-account make five, so index 4 is the first sub-account.
    ASSERT_EQ(rows.columnCount(), 5);
    EXPECT_EQ(rows.headerData(4, Qt::Horizontal).toString(), QStringLiteral("销售费用"));
    EXPECT_EQ(form.rowCount(), 2);
    // 12.5 + 7.25, the debits of 3 and 31 May.
    EXPECT_DOUBLE_EQ(form.grid()->total(4), 19.75);
    EXPECT_EQ(form.grid()->totalText(4), QStringLiteral("19.75"));
    // The credit side: no line has a credit on the sub-account.
    form.cbbSide->setCurrentText(QStringLiteral("D"));
    // An empty side is a valid result with no rows, not a refusal like the one for an account
    // without lines.
    ASSERT_TRUE(form.BitBtn1Click());
    EXPECT_EQ(form.rowCount(), 0);
    form.findChild<QToolButton*>(QStringLiteral("btnExport"))->click();
    EXPECT_EQ(shell.exports, QStringList{QStringLiteral("多栏帐")});
}

TEST_F(LedgerBooksTest, TheLineQueryEndsTheDayBeforeItsEndAndFindsVouchersPostedDirectly)
{
    const int audited = approved(QDate(2024, 5, 9), {{13, 40, 0}, {11, 0, 40}}, 1);
    // Approved without the posting date that approved() fills in, so it must be found by another
    // route than the voucher of 9 May.
    const int direct = voucher(QStringLiteral("APPROVED"), QDate(2024, 5, 8), {{13, 25, 0}, {11, 0, 25}});
    approved(QDate(2024, 5, 10), {{13, 60, 0}, {11, 0, 60}}, 2);
    for (int id : {audited, direct})
        c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET DEPT_TYPE = '1', DEPT_CODE = 'V001', DEPT_NAME = '华东轴承' "
                                "WHERE Main_id = ? AND KM_ID = 13"),
                 {id});
    // Must follow the loop above: the lines of account 13 still without a unit are then those of
    // the 10 May voucher.
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Detail SET DEPT_TYPE = '1', DEPT_CODE = 'V002', DEPT_NAME = '北方钢材' "
                            "WHERE KM_ID = 13 AND DEPT_CODE IS NULL"));
    test::OpenedForm<TfrmFin_KmkindQry> form(*dm);
    EXPECT_EQ(form.dtpBegin->date(), QDate(2024, 1, 1));
    EXPECT_EQ(form.dtpEnd->date(), QDate(2024, 6, 15));
    EXPECT_FALSE(form.BitBtn1Click());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFin_KmkindQry"), QStringLiteral("MSG01")));
    // Setting the text does not load the kinds; leaving the field does, and leaving the kind loads
    // the units. The calls have to keep this order: account, kind, unit.
    form.cbbAccount->setCurrentText(QStringLiteral("应付账款"));
    form.AccountLeft();
    ASSERT_EQ(form.cbbKind->count(), 1);
    form.cbbKind->setCurrentIndex(0);
    form.KindLeft();
    EXPECT_EQ(form.cbbUnit->count(), 2);
    form.dtpEnd->setDate(QDate(2024, 5, 10));
    ASSERT_TRUE(form.BitBtn1Click());
    // 8 and 9 May; the voucher posted on 10 May is left out.
    EXPECT_EQ(form.rowCount(), 2);
    // The 8 May voucher comes first although it was created after that of 9 May, so the rows do
    // not follow the order of creation.
    EXPECT_EQ(form.valueOfRow(0, QStringLiteral("pz_code")).toString(), QStringLiteral("PZ%1").arg(direct));
    form.cbbUnit->setCurrentText(QStringLiteral("华东轴承"));
    ASSERT_TRUE(form.BitBtn1Click());
    EXPECT_EQ(form.rowCount(), 2);
    const db::DataSet* totals = form.summaryRows(form.totalsGrid());
    ASSERT_TRUE(totals);
    ASSERT_EQ(totals->rowCount(), 1);
    // 40 + 25 for the one unit chosen; the 60 of 10 May belongs to the other unit and lies outside
    // the range.
    EXPECT_DOUBLE_EQ(totals->value(0, QStringLiteral("jf")).toDouble(), 65);
    // The export takes the result page on show, so the same button gives the lines here and the
    // totals after the page is switched.
    form.SpeedButton1Click();
    EXPECT_EQ(shell.exports.last(), msg(QStringLiteral("frmFin_KmkindQry"), QStringLiteral("MSG02")));
    form.showResultPage(form.totalsGrid());
    form.SpeedButton1Click();
    // The title of the totals carries the dates as picked, so it names 10 May although that day's
    // voucher is not in the figures.
    EXPECT_EQ(shell.exports.last(),
              msg(QStringLiteral("frmFin_KmkindQry"), QStringLiteral("MSG03")) + QStringLiteral("2024-01-01----2024-05-10"));
}

} // namespace
