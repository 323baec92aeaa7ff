// The ledger, rates and counter-account forms driven offscreen as an operator uses them: their
// menu codes, the tree and its pages, the chart's pop-up, the rights, the kind of rate in use
// and the fixed roles.
#include "FinanceFixture.h"
#include "OpenedForm.h"
#include "finance/FinanceForms.h"
#include "finance/accounts/Tfrmtv_fs_finaceNew.h"
#include "finance/currency/TfrmFNBRATE.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormRegistry.h"
#include <QCoreApplication>
#include <QDateEdit>
#include <QTabWidget>

using namespace tarn;
using finance::TfrmFNBRATE;
using finance::TfrmFnBFetch;
using finance::Tfrmtv_fs_finaceNew;

namespace {

// Drives the forms through the same handlers the menus and grids call. Questions are answered in
// advance through the recorded operator, and results are checked both on the form and in the
// tables.
class FinanceForms : public test::FinanceTest {
protected:
    // Selects the node of an account among those read, opening its parent first.
    static void choose(Tfrmtv_fs_finaceNew& form, int parent, int account)
    {
        // A parent of 0 stands for a top account, which needs no node opened first. A failed
        // assertion here ends only this helper, not the test that called it.
        if (parent > 0) {
            ASSERT_TRUE(form.selectNode(parent));
        }
        ASSERT_TRUE(form.selectNode(account)) << account;
        // Lets queued events run, so the pages have followed the selection before a test looks at
        // them.
        QCoreApplication::processEvents();
    }
    // Pages that do not apply are hidden, not removed, so the plain count of the tab widget would
    // include them.
    static QStringList tabs(const QTabWidget& pages)
    {
        QStringList out;
        for (int i = 0; i < pages.count(); ++i)
            if (pages.isTabVisible(i))
                out << pages.tabText(i);
        return out;
    }
};

// Ties each menu code to its class and object name. Both are plain text looked up at run time, so
// a typing error in the registration would not stop the build.
TEST_F(FinanceForms, TheMenuCodesOpenTheForms)
{
    FormRegistry registry;
    finance::RegisterForms(registry);
    for (const auto& [code, className, objectName] : {std::tuple{"CREDENCE", "Tfrmtv_fs_finaceNew", "frmtv_fs_finaceNew"},
                                                      std::tuple{"FNBRATE", "TfrmFNBRATE", "frmFNBRATE"},
                                                      std::tuple{"FNBFETCH", "TfrmFnBFetch", "frmFnBFetch"}}) {
        const FormEntry* entry = registry.Find(QString::fromLatin1(code));
        // The entry is a pointer and is used right below, so an unknown code has to end the test
        // here.
        ASSERT_TRUE(entry) << code;
        EXPECT_EQ(entry->className, QLatin1String(className));
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        EXPECT_EQ(form->objectName(), QLatin1String(objectName));
    }
}

TEST_F(FinanceForms, TheLedgerShowsTheChosenAccount)
{
    // Each line gives account, debit and credit. Only the first voucher is approved. The second
    // must stay out of the ledger page but still be moved when the account is split.
    voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 1), {{11, 100, 0}, {13, 0, 100}});
    voucher(QStringLiteral("NEW"), QDate(2024, 3, 1), {{11, 0, 130}, {13, 130, 0}});
    c().exec(QStringLiteral("INSERT INTO FS_finance_YEFSE (id, KM_ID, year, month, QMYE_J) VALUES (1, 1, 2024, 2, 5), "
                            "(2, 1, 2024, 3, 7)"));
    test::OpenedForm<Tfrmtv_fs_finaceNew> form(*dm);
    EXPECT_EQ(form.treeModel()->rowCount(), 6);
    EXPECT_EQ(form.tv1->currentIndex().data().toString(), QStringLiteral("1_资产类"));
    EXPECT_EQ(form.tv1->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_TRUE(form.N8->isEnabled());
    EXPECT_TRUE(form.N1->isEnabled());
    // A parent account: its row and its monthly sums, the last month current.
    EXPECT_EQ(tabs(*form.pgCtrl), (QStringList{QStringLiteral("科目信息"), QStringLiteral("月余额发生额")}));
    // The two balances are for February and March, so the current row 1 is the later month.
    EXPECT_EQ(form.gridMonth->currentSourceRow(), 1);
    EXPECT_EQ(form.inspAccount->fieldText(QStringLiteral("code")), QStringLiteral("1"));

    // A posting account: every page; its ledger shows the posted line with its running balance.
    choose(form, 1, 11);
    // A posting account shows five pages, a parent only two. The same test is used further down to
    // see that the account has changed its kind.
    EXPECT_EQ(tabs(*form.pgCtrl).size(), 5);
    // Its own row is kept as typed, stamped.
    EXPECT_TRUE(form.inspAccount->setFieldText(QStringLiteral("ActState"), QStringLiteral("停用")));
    EXPECT_TRUE(form.inspAccount->setFieldText(QStringLiteral("CLASSNUM"), QStringLiteral("2")));
    EXPECT_TRUE(form.inspAccount->setFieldText(QStringLiteral("OutKmCode"), QStringLiteral("K-1002")));
    EXPECT_FALSE(form.inspAccount->setFieldText(QStringLiteral("name"), QStringLiteral("改名")));
    EXPECT_EQ(text(QStringLiteral("SELECT ActState || '/' || CLASSNUM || '/' || OutKmCode || '/' || LAST_UPDATED_BY "
                                  "FROM FS_finance_MAIN WHERE id = 11")),
              QStringLiteral("N/2/K-1002/7"));
    form.pgCtrl->setCurrentWidget(form.tsDetail);
    ui::DataSetModel& lines = *form.gridModel();
    // Only the approved line of 100 appears. Had the voucher in entry been counted, there would be
    // two rows.
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.data(lines.index(0, lines.columnOf(QStringLiteral("YE_J")))).toDouble(), 100);
    EXPECT_EQ(form.ExportTitle(), QStringLiteral("1002_银行存款明细帐从2024-03-01----至2024-03-01"));

    // A new sub-account takes the lines over; the parent then shows as a parent.
    op.clear();
    // The answers are queued in the order the form asks: first the confirmation, then the code,
    // then the name.
    op.answerConfirm(true);
    op.answerText(QStringLiteral("100201"));
    op.answerText(QStringLiteral("工行"));
    form.N1Click();
    // Both lines move to the new account, including the one whose voucher is not approved.
    // Otherwise they would be left on an account that no longer takes postings.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE km_code = '100201'")), 2);
    EXPECT_EQ(tabs(*form.pgCtrl).size(), 2);
    const QModelIndex node = form.tv1->currentIndex();
    ASSERT_EQ(form.treeModel()->rowCount(node), 1);
    EXPECT_EQ(form.treeModel()->index(0, 0, node).data().toString(), QStringLiteral("100201_工行"));

    // The fixed top is never deleted.
    choose(form, 0, 3);
    op.clear();
    form.N5Click();
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmElevBaseInfo"), QStringLiteral("MSG14")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN WHERE id = 3")), 1);
}

// Shows the order a month end needs: all vouchers approved, then the update, then the renumbering.
// Each handler returns whether it did its work, and the operator's last message tells why not.
TEST_F(FinanceForms, TheMonthEndRunsFromTheTree)
{
    voucher(QStringLiteral("APPROVED"), QDate(2024, 2, 1), {{11, 100, 0}, {13, 0, 100}});
    const int waiting = voucher(QStringLiteral("NEW"), QDate(2024, 2, 2), {{11, 5, 0}, {13, 0, 5}});
    test::OpenedForm<Tfrmtv_fs_finaceNew> form(*dm);
    const QString section = QStringLiteral("frmtv_fs_finace");
    // A voucher still in entry stops the update after the question, and the renumbering.
    op.answerConfirm(true);
    EXPECT_FALSE(form.N4Click());
    EXPECT_EQ(op.lastText(), msg(section, QStringLiteral("MSG_Pending")));
    op.clear();
    // No answer is queued here, as the renumbering stops at the waiting voucher without asking
    // first.
    EXPECT_FALSE(form.N31Click());
    EXPECT_EQ(op.lastText(), msg(section, QStringLiteral("MSG_Pending")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_YEFSE")), 0);

    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET pz_state = 'APPROVED' WHERE id = ?"), {waiting});
    op.clear();
    // Nothing blocks the update any more, so an empty balance table can only come from the answer
    // no.
    op.answerConfirm(false); // no: nothing runs
    EXPECT_FALSE(form.N4Click());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_YEFSE")), 0);
    op.answerConfirm(true);
    EXPECT_TRUE(form.N4Click());
    EXPECT_EQ(op.lastText(), msg(section, QStringLiteral("MSG12")));
    // The balance holds both vouchers, 100 + 5 = 105, now that the second is approved.
    EXPECT_EQ(number(QStringLiteral("SELECT QMYE_J FROM FS_finance_YEFSE WHERE KM_ID = 11 AND month = 2")), 105);
    EXPECT_TRUE(form.N31Click());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE MonthPZSN IS NULL")), 0);
    op.clear();
    // With no transfer definitions the step still succeeds and reports a count of zero.
    EXPECT_TRUE(form.N8Click()); // no definitions: none written
    EXPECT_EQ(op.lastText(), msg(section, QStringLiteral("MSG_Generated")).arg(0));
}

TEST_F(FinanceForms, WithoutTheEditRightTheLedgerOnlyShows)
{
    // Set before the form is opened, because the right decides how the tree menu and the inspector
    // are set up.
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<Tfrmtv_fs_finaceNew> form(*dm);
    EXPECT_EQ(form.tv1->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(form.inspAccount->isReadOnly());
    form.N1Click(); // nothing asked, nothing added
    EXPECT_FALSE(form.N4->isEnabled());
    // The handler is called directly, past the disabled menu item, and has to refuse by itself.
    // The empty message list shows that it didn't even ask.
    EXPECT_FALSE(form.N4Click());
    EXPECT_TRUE(op.shown().empty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_MAIN")), 10);
}

TEST_F(FinanceForms, RatesOfTheKindInUse)
{
    c().exec(QStringLiteral("INSERT INTO FnMoneyType (MoneyCode, MoneyName) VALUES ('USD', '美元')"));
    // The setting chooses between fixed and floating rates, and the form must offer only the page
    // of that kind. A new form is opened on each pass because the choice is made while it opens.
    for (const bool floating : {false, true}) {
        SCOPED_TRACE(floating);
        dm->GlobalParams().SetSys800001On(floating);
        test::OpenedForm<TfrmFNBRATE> form(*dm);
        ASSERT_EQ(form.pgRates->count(), 1);
        EXPECT_EQ(form.pgRates->tabText(0), floating ? QStringLiteral("浮动汇率") : QStringLiteral("固定汇率"));
        EXPECT_EQ(form.lblStart->text(), QStringLiteral("汇率开始日期：2024-03-01"));
    }
    dm->GlobalParams().SetSys800001On(false);
    test::OpenedForm<TfrmFNBRATE> form(*dm);
    ASSERT_EQ(form.gridMoney->currentSourceRow(), 0);
    // The new row belongs to the current currency, USD. The test types only the two amounts, so
    // the currency, year and month found below must be filled in by the form.
    form.navRate->Insert();
    ui::DataSetModel& rates = *qobject_cast<ui::DataSetModel*>(form.gridRate->sourceModel());
    ASSERT_EQ(rates.rowCount(), 1);
    ASSERT_TRUE(rates.setData(rates.index(0, rates.columnOf(QStringLiteral("StartForeignNum"))), 100));
    ASSERT_TRUE(rates.setData(rates.index(0, rates.columnOf(QStringLiteral("StartLocalNum"))), 720));
    EXPECT_TRUE(form.navRate->Post());
    EXPECT_EQ(text(QStringLiteral("SELECT RateYear || '-' || RateMonth FROM FnExchangerate WHERE MoneyCode = 'USD'")),
              QStringLiteral("2024-3"));
    // The rate is local money for one unit of foreign money: 720 / 100 = 7.2.
    EXPECT_DOUBLE_EQ(finance::TRatesData::Rate(number(QStringLiteral("SELECT StartForeignNum FROM FnExchangerate")),
                                               number(QStringLiteral("SELECT StartLocalNum FROM FnExchangerate"))),
                     7.2);
}

TEST_F(FinanceForms, TheRolesAreFixed)
{
    test::OpenedForm<TfrmFnBFetch> form(*dm);
    ASSERT_EQ(form.gridFetch->sourceModel()->rowCount(), 18);
    op.clear();
    // The roles are a closed set, so an insert adds no row and explains itself with a message.
    form.navFetch->Insert();
    EXPECT_EQ(form.gridFetch->sourceModel()->rowCount(), 18);
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFnBFetch"), QStringLiteral("MSG01")));
    // The account of a role is chosen by its code.
    EXPECT_TRUE(form.ChooseAccount(0, QStringLiteral("1403")));
    EXPECT_EQ(text(QStringLiteral("SELECT km_name FROM FnAcFetch WHERE id = 10")), QStringLiteral("原材料"));
}

} // namespace
