// Quitting asks once: the main window's one question names the windows holding unsaved work;
// a no keeps every tab open with its work, a yes closes them all without another question and
// the work goes unwritten. Without unsaved work the question is the usual one alone.
#include "ExampleForms.h"
#include "MainFixture.h"
#include "platform/db/Connection.h"
#include "platform/ui/RowInspector.h"
#include "shared/TGlobalParams.h"
#include "shell/TfrmMain.h"
#include <QTabWidget>

using namespace tarn;

namespace {

class MainQuit : public test::MainTest {
protected:
    void SetUp() override
    {
        test::MainTest::SetUp();
        if (IsSkipped())
            return;
        Demo();
        example::RegisterForms(forms);
        c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                "INV_DOC_CODE, OPERATE_DOC_NAME, CUR_STATE) VALUES (9001, 'I', 'OTHER', 'TQ-IN1', '盘盈入库', 'NEW')"));
        main = std::make_unique<TfrmMain>(*dm, TLoginOptions{});
        main->SetFormRegistry(forms);
        LoginAs(1);
        dm->GlobalParams().SetTabbedDocuments(true);
        main->PostLoginSetup();
        dm->GlobalParams().SetCanEdit(true);
        main->show();
        // Two tabs: the example's stock-in list and one of its documents.
        Open(QString::fromLatin1(example::InDocListClass), QStringLiteral("入库单查询"));
        document = qobject_cast<example::TfrmExampleInDoc*>(Open(QString::fromLatin1(example::InDocClass), QStringLiteral("入库单")));
        op.clear();
    }
    void TearDown() override
    {
        main.reset();
        test::MainTest::TearDown();
    }
    QWidget* Open(const QString& className, const QString& caption)
    {
        main->SetFunctionCaption(caption);
        main->OpenChild(className, QStringLiteral("EXAMPLE"), 860, 580, 2);
        return main->FormInstance(className);
    }
    QString Question(const QStringList& unsaved) const
    {
        const QString quit = msg(QStringLiteral("frmMain"), QStringLiteral("MSG10"));
        if (unsaved.isEmpty())
            return quit;
        return msg(QStringLiteral("frmMain"), QStringLiteral("MSG33")) + QLatin1Char('\n') + unsaved.join(QLatin1Char('\n'))
               + QStringLiteral("\n\n") + quit;
    }
    QVariant StoredName()
    {
        return c().scalar(QStringLiteral("SELECT OPERATE_DOC_NAME FROM inv_material_transactions_main WHERE ID = 9001"));
    }

    FormRegistry forms;
    std::unique_ptr<TfrmMain> main;
    example::TfrmExampleInDoc* document = nullptr;
};

TEST_F(MainQuit, OneQuestionNamesTheUnsavedWindowNoKeepsEveryTabYesClosesWithoutAnother)
{
    TARN_REQUIRE_DB();
    ASSERT_TRUE(document);
    ASSERT_EQ(main->pgcMDoc->count(), 3);
    ASSERT_TRUE(document->editDocument());
    ASSERT_TRUE(document->inspector()->setFieldText(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("改过的名称")));

    op.answerConfirm(false);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{Question({QStringLiteral("入库单")})});
    EXPECT_EQ(main->pgcMDoc->count(), 3);
    ASSERT_TRUE(main->FormInstance(QString::fromLatin1(example::InDocListClass)));
    ASSERT_EQ(main->FormInstance(QString::fromLatin1(example::InDocClass)), document);
    EXPECT_TRUE(document->isEditing());
    EXPECT_TRUE(document->hasUnsavedWork());
    EXPECT_FALSE(main->ProgramEnding());

    // The work kept is asked about again when its own tab closes, as before.
    EXPECT_FALSE(document->dropsWorkOnClose());

    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(op.texts(), QStringList{Question({QStringLiteral("入库单")})});
    EXPECT_EQ(main->pgcMDoc->count(), 1);
    EXPECT_TRUE(main->ProgramEnding());
    EXPECT_EQ(StoredName().toString(), QStringLiteral("盘盈入库"));
}

TEST_F(MainQuit, WithoutUnsavedWorkTheUsualQuestionIsTheOnlyOne)
{
    TARN_REQUIRE_DB();
    op.answerConfirm(false);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(op.texts(), QStringList{Question({})});
    EXPECT_EQ(main->pgcMDoc->count(), 3);

    op.clear();
    op.answerConfirm(true);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(op.texts(), QStringList{Question({})});
    EXPECT_EQ(main->pgcMDoc->count(), 1);
}

} // namespace
