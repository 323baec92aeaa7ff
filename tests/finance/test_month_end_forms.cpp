// The month-end definition windows driven offscreen: the transfer rules with their source
// accounts and the fixed monthly vouchers with their lines, opened by their menu codes.
#include "FinanceFixture.h"
#include "OpenedForm.h"
#include "finance/FinanceForms.h"
#include "finance/monthend/TfrmFNBAUTOCHGE.h"
#include "platform/db/DataSet.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormRegistry.h"
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using finance::TfrmFNBASSET;
using finance::TfrmFNBAUTOCHGE;

namespace {

// Drives the two definition windows as an operator would: new document, fields, account choice,
// lines, save, delete and close. Input goes through the form's own methods or straight into the
// data set behind it, and results are read from the tables, the inspector or the last message
// shown. The message recorder is cleared before an action that should be refused, so that the text
// checked belongs to that action. Saving comes before the SQL checks, since edits reach the tables
// only then.
class MonthEndForms : public test::FinanceTest {};

TEST_F(MonthEndForms, TheMenuCodesOpenTheDefinitions)
{
    FormRegistry registry;
    finance::RegisterForms(registry);
    // The pairs are deduced as two const char pointers, so entries with strings of different
    // length still form one list.
    for (const auto& [code, objectName] : {std::pair{"FNBAUTOCHGE", "frmFNBAUTOCHGE"}, std::pair{"FNBASSET", "frmFNBASSET"}}) {
        const FormEntry* entry = registry.Find(QString::fromLatin1(code));
        ASSERT_TRUE(entry) << code;
        // The test owns the opened window; the pointer deletes it before the next code is opened.
        std::unique_ptr<QWidget> form(test::OpenedEntry(*dm, *entry));
        EXPECT_EQ(form->objectName(), QLatin1String(objectName));
    }
}

// Takes a rule from an empty document to a saved one with a source line, then tries to delete it.
TEST_F(MonthEndForms, ARuleCarriesItsSourcesToTheTarget)
{
    test::OpenedForm<TfrmFNBAUTOCHGE> form(*dm);
    ASSERT_TRUE(form.newDocument());
    finance::TMonthEndDocs& data = form.Data();
    // The id is already there before the first save, so lines can refer to it.
    EXPECT_GE(data.header().value(0, QStringLiteral("ID")).toInt(), 1);
    EXPECT_TRUE(form.inspector()->setFieldText(QStringLiteral("COMMENT"), QStringLiteral("收入结转本年利润")));
    // Without its target the rule is not saved.
    op.clear();
    EXPECT_FALSE(form.saveDocument());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNBAUTOCHGE"), QStringLiteral("MSG_NoTarget")));
    // Choosing the account by id also fills the name copied into the rule, which the inspector
    // shows at once.
    EXPECT_TRUE(form.TargetChosen(13));
    EXPECT_EQ(form.inspector()->fieldText(QStringLiteral("Inkm_name")), QStringLiteral("应付账款"));
    ASSERT_TRUE(form.addLine());
    EXPECT_TRUE(form.LineAccountChosen(0, 14));
    data.lines().setValue(0, QStringLiteral("KmQmYeType"), QStringLiteral("D"));
    ASSERT_TRUE(form.saveDocument());
    // The join yields one text for the whole rule: target code, source code and name, side, and
    // the operator's id 7 stamped on the line.
    EXPECT_EQ(text(QStringLiteral("SELECT Inkm_code || '/' || d.km_code || '/' || d.km_name || '/' || d.KmQmYeType || '/' || d.CREATED_BY "
                                  "FROM FS_MonthEnd_Chge m JOIN FS_MonthEnd_Chge_Detail d ON d.Main_ID = m.ID")),
              QStringLiteral("2202/6001/主营业务收入/D/7"));
    // A rule with source accounts is not deleted.
    op.clear();
    // The confirmation is set to yes, so the refusal comes from the existing source line and not
    // from a declined question.
    op.answerConfirm(true);
    EXPECT_FALSE(form.deleteDocument());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNRT01OUT"), QStringLiteral("MSG09")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_MonthEnd_Chge")), 1);
}

// The inner block ends the form's life before the last two counts, so they see what is left once
// the window is gone.
TEST_F(MonthEndForms, AFixedVoucherIsSavedOnlyWhenItBalances)
{
    {
        test::OpenedForm<TfrmFNBASSET> form(*dm);
        EXPECT_EQ(form.pages()->tabText(0), QStringLiteral("科目及金额设置"));
        EXPECT_EQ(form.pages()->tabText(1), QStringLiteral("使用说明"));
        ASSERT_TRUE(form.newDocument());
        finance::TMonthEndDocs& data = form.Data();
        EXPECT_EQ(data.header().value(0, QStringLiteral("typeName")).toString(), QStringLiteral("自动生成"));
        EXPECT_EQ(db::ToDateTime(data.header().value(0, QStringLiteral("stopDate"))).date(), QDate(2024, 3, 31));
        EXPECT_TRUE(form.inspector()->setFieldText(QStringLiteral("COMMENT"), QStringLiteral("计提折旧")));
        // The two lines differ by one cent, 100.00 against 99.99, which is enough to refuse the
        // save.
        for (const auto& [account, debit, credit] : {std::tuple{12, 100.0, 0.0}, std::tuple{13, 0.0, 99.99}}) {
            ASSERT_TRUE(form.addLine());
            const int row = data.lines().rowCount() - 1;
            EXPECT_TRUE(form.LineAccountChosen(row, account));
            data.lines().setValue(row, QStringLiteral("JF_MONEY"), debit);
            data.lines().setValue(row, QStringLiteral("DF_MONEY"), credit);
        }
        // The line takes the definition's summary.
        EXPECT_EQ(data.lines().value(1, QStringLiteral("COMMENT")).toString(), QStringLiteral("计提折旧"));
        op.clear();
        EXPECT_FALSE(form.saveDocument());
        EXPECT_EQ(op.lastText(), msg(QStringLiteral("frmFNBASSET"), QStringLiteral("MSG_Unbalanced")).arg(QStringLiteral("100.00"), QStringLiteral("99.99")));
        EXPECT_TRUE(form.isEditing()); // the edits stay
        // Only the wrong amount is corrected; the same document then saves, which shows that the
        // refusal lost none of the input.
        data.lines().setValue(1, QStringLiteral("DF_MONEY"), 100.0);
        ASSERT_TRUE(form.saveDocument());
        // A definition left without lines goes when the window closes.
        ASSERT_TRUE(form.newDocument());
        // Without lines both sides are 0, so the balance check lets the empty definition through
        // and it is stored as a second row until the window closes.
        ASSERT_TRUE(form.saveDocument());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_ASSET_Depreciation")), 2);
        EXPECT_TRUE(form.SaveAndClose());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_ASSET_Depreciation")), 1);
    // Both remaining lines belong to the balanced definition, which the clean-up must not touch.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FS_ASSET_Depreciation_Detail")), 2);
}

} // namespace
