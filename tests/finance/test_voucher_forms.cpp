// The voucher entry and audit forms driven offscreen: their menu codes, the account tree, a
// voucher made by dragging accounts and submitted, an audit step and the clean-up on closing.
#include "FinanceFixture.h"
#include "finance/FinanceForms.h"
#include "finance/vouchers/TfrmFinPrintCred.h"
#include "finance/vouchers/Tfrmfi_PZExp.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormRegistry.h"
#include <QCoreApplication>
#include <QDateEdit>
#include <QToolButton>
#include <QTreeWidget>

using namespace tarn;
using finance::Tfrmfi_PZAudit;
using finance::Tfrmfi_PZExp;
using finance::TfrmFinPrintCred;

namespace {

class VoucherForms : public test::FinanceTest {
protected:
    QString pzMsg(const char* key) { return msg(QStringLiteral("frmfi_PZExp"), QString::fromLatin1(key)); }
    QString state(int id) { return text(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = ?"), {id}); }
};

TEST_F(VoucherForms, TheMenuCodesOpenTheVoucherForms)
{
    FormRegistry registry;
    finance::RegisterForms(registry);
    for (const auto& [code, objectName, caption] :
         {std::tuple{"CREDINPUT", "frmfi_PZExp", "凭证信息"}, std::tuple{"CREDAUDIT", "frmfi_PZAudit", "会计凭证审核"},
          std::tuple{"CREDAUDIT1", "frmfi_PZAudit_1", "出纳复核"}, std::tuple{"CREDAUDIT2", "frmfi_PZAudit2", "Tfrmfi_PZAudit2"},
          std::tuple{"CREDAUDIT3", "frmfi_PZAudit3", "凭证批准"}, std::tuple{"CREDPRINT", "frmFinPrintCred", "凭证打印"}}) {
        const FormEntry* entry = registry.Find(QString::fromLatin1(code));
        ASSERT_TRUE(entry) << code;
        std::unique_ptr<QWidget> form(entry->create(*dm, nullptr));
        EXPECT_EQ(form->objectName(), QLatin1String(objectName));
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(caption));
    }
}

TEST_F(VoucherForms, AVoucherIsMadeFromTheTreeAndSubmittedWhenItBalances)
{
    dm->GlobalParams().SetCanAdd(true);
    // An inactive account between two active siblings is not shown.
    c().exec(QStringLiteral("INSERT INTO FS_finance_MAIN (id, PARENT, code, name, ActState) VALUES (15, 1, '1401', '停用', 'N')"));
    Tfrmfi_PZExp form(*dm);
    ASSERT_EQ(form.tv1->topLevelItemCount(), 6);
    form.LoadAccountNodes(form.tv1->topLevelItem(0));
    EXPECT_EQ(form.tv1->topLevelItem(0)->childCount(), 2);
    EXPECT_FALSE(form.accountNode(15));

    // Nothing to drop onto yet.
    op.clear();
    EXPECT_FALSE(form.Grid2DragDrop(12));
    EXPECT_EQ(op.lastText(), pzMsg("MSG09"));

    ASSERT_TRUE(form.newDocument());
    ASSERT_TRUE(form.inspector()->setFieldText(QStringLiteral("COMMENT"), QStringLiteral("购料")));
    ASSERT_TRUE(form.saveDocument());
    const int id = form.Data().key().toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(state(id), QStringLiteral("NEW"));

    // A parent account is refused; posting accounts become lines with the summary.
    op.clear();
    EXPECT_FALSE(form.Grid2DragDrop(1));
    EXPECT_EQ(op.lastText(), pzMsg("MSG16"));
    form.LoadAccountNodes(form.tv1->topLevelItem(1));
    ASSERT_TRUE(form.Grid2DragDrop(12));
    ASSERT_TRUE(form.Grid2DragDrop(13));
    ui::DataSetModel& lines = *form.linesModel();
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.data(lines.index(0, lines.columnOf(QStringLiteral("DESCRIPTION")))).toString(), QStringLiteral("购料"));
    ASSERT_TRUE(lines.setData(lines.index(0, lines.columnOf(QStringLiteral("JF_MONEY"))), 100.0));
    ASSERT_TRUE(lines.setData(lines.index(1, lines.columnOf(QStringLiteral("DF_MONEY"))), 99.0));
    ASSERT_TRUE(form.saveDocument());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE Main_id = ? AND pz_code IS NOT NULL"),
                    {id}),
              2);

    // Unbalanced: refused with the voucher as it was; balanced: off to audit.
    op.clear();
    op.answerConfirm(true);
    EXPECT_FALSE(form.submitDocument());
    EXPECT_TRUE(op.texts().join(QLatin1Char('|')).contains(pzMsg("MSG08")));
    EXPECT_EQ(state(id), QStringLiteral("NEW"));
    ASSERT_TRUE(form.editDocument());
    ASSERT_TRUE(lines.setData(lines.index(1, lines.columnOf(QStringLiteral("DF_MONEY"))), 100.0));
    ASSERT_TRUE(form.saveDocument());
    op.answerConfirm(true);
    EXPECT_TRUE(form.submitDocument());
    EXPECT_EQ(state(id), QStringLiteral("APPROVE"));
    EXPECT_EQ(work(QStringLiteral("CredAudit")), 1);
    // The submitted voucher leaves the list.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.Data().key().isValid() && form.Data().key().toInt() == id);
}

TEST_F(VoucherForms, ASystemVoucherIsDeletedAfterASecondYes)
{
    const int id = voucher(QStringLiteral("NEW"), QDate(2024, 3, 1), {{12, 10, 0}, {13, 0, 10}});
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET SourceType = '1', sourceDocCode = 'AP-1' WHERE id = ?"), {id});
    Tfrmfi_PZExp form(*dm);
    ASSERT_TRUE(form.showDocument(id));
    op.clear();
    op.answerConfirm(true);
    op.answerConfirm(false);
    EXPECT_FALSE(form.deleteDocument());
    EXPECT_EQ(op.lastText(), pzMsg("MSG25"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Detail WHERE Main_id = ?"), {id}), 2);
    op.answerConfirm(true);
    op.answerConfirm(true);
    EXPECT_TRUE(form.deleteDocument());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE id = ?"), {id}), 0);
}

TEST_F(VoucherForms, ClosingDropsTheHeadersThisWindowLeftEmpty)
{
    const int other = voucher(QStringLiteral("NEW"), QDate(2024, 3, 1), {});
    auto* form = new Tfrmfi_PZExp(*dm);
    ASSERT_TRUE(form->newDocument());
    ASSERT_TRUE(form->saveDocument());
    const int mine = form->Data().key().toInt();
    form->close();
    delete form;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE id = ?"), {mine}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE id = ?"), {other}), 1);
    EXPECT_EQ(work(QStringLiteral("CredInput")), 1);
}

TEST_F(VoucherForms, TheAccountantPostsAndTheRightDecides)
{
    const int a = voucher(QStringLiteral("APPROVE"), QDate(2024, 3, 1), {{12, 10, 0}, {13, 0, 10}});
    {
        dm->GlobalParams().SetCanEdit(false);
        Tfrmfi_PZAudit form(*dm);
        EXPECT_TRUE(form.hasDocument());
        EXPECT_FALSE(form.isEnabled(form.actionOf(QStringLiteral("直接入帐"))));
        EXPECT_FALSE(form.runAction(form.actionOf(QStringLiteral("直接入帐"))));
        EXPECT_EQ(state(a), QStringLiteral("APPROVE"));
    }
    dm->GlobalParams().SetCanEdit(true);
    Tfrmfi_PZAudit form(*dm);
    EXPECT_TRUE(form.tv1->isHidden());
    ASSERT_TRUE(form.runAction(form.actionOf(QStringLiteral("直接入帐"))));
    EXPECT_EQ(state(a), QStringLiteral("APPROVED"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_finance_pz_Main WHERE id = ? AND AUDITED_DATE = AUDITED1_DATE "
                                   "AND audit_man = audit1_man"),
                    {a}),
              1);
    EXPECT_FALSE(form.hasDocument());
}

TEST_F(VoucherForms, ThePrintListSendsBackWithTheAddRight)
{
    {
        TfrmFinPrintCred empty(*dm);
        op.clear();
        empty.btnPrintClick();
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFinPrintCred"), QStringLiteral("MSG03")));
    }
    const int posted = voucher(QStringLiteral("APPROVED"), QDate(2024, 3, 30), {{12, 10, 0}, {13, 0, 10}});
    c().exec(QStringLiteral("UPDATE FS_finance_pz_Main SET audit_man = '主管' WHERE id = ?"), {posted});
    voucher(QStringLiteral("NEW"), QDate(2024, 3, 31), {});
    dm->GlobalParams().SetCanAdd(false);
    {
        TfrmFinPrintCred form(*dm);
        EXPECT_EQ(form.DateTimePicker1->date(), QDate(2024, 3, 1));
        EXPECT_EQ(form.DateTimePicker2->date(), QDate(2024, 3, 31));
        EXPECT_EQ(form.DateTimePicker2->toolTip(), QStringLiteral("不含此日期的凭证"));
        ASSERT_EQ(form.rowCount(), 1);
        EXPECT_FALSE(form.btnReturn->isEnabled());
        EXPECT_FALSE(form.btnPrnDesign->isEnabled());
    }
    dm->GlobalParams().SetCanAdd(true);
    TfrmFinPrintCred form(*dm);
    ASSERT_TRUE(form.Locate(posted));
    EXPECT_EQ(form.detailRows()->rowCount(), 2);
    EXPECT_EQ(form.PrintAllReport().pageCount(), 1);
    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(form.btnReturnClick());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFinPrintCred"), QStringLiteral("MSG01")));
    EXPECT_EQ(text(QStringLiteral("SELECT pz_state || '/' || audit_man FROM FS_finance_pz_Main WHERE id = ?"), {posted}),
              QStringLiteral("NEW/主管"));
}

} // namespace
