// The document base's "复制" and the question of its 删除, on the example's stock-in
// documents: the copy is made by the form's function and then shown among the documents;
// without a document the operator is told so and nothing runs; the rights and editing rule it.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/DataSet.h"
#include "platform/ui/RowInspector.h"
#include "shared/TGlobalParams.h"
#include <QToolButton>

using namespace tarn;
using A = ui::DocumentAction;

namespace {

const QString NothingToCopy = QStringLiteral("请先选择一张单据！");

// The stock-in document with a 复制 that writes "C-" + code, or fails when told to.
class TfrmCopiedInDoc : public example::TfrmExampleInDoc {
public:
    explicit TfrmCopiedInDoc(TdmUpdata& dm) : TfrmExampleInDoc(dm), dm_(dm)
    {
        copy = addCopyAction(
            [this](const QVariant& key) {
                copied << key;
                if (fail)
                    throw db::DbError(QStringLiteral("copy refused"));
                const int made = dm_.GetNextID(QStringLiteral("inv_material_transactions_main"), QStringLiteral("ID"));
                dm_.Data_01().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, "
                                                  "OPERATE_TYPE, INV_DOC_CODE, CUR_STATE) SELECT ?, Transaction_type, "
                                                  "OPERATE_TYPE, 'C-' || INV_DOC_CODE, CUR_STATE "
                                                  "FROM inv_material_transactions_main WHERE ID = ?"),
                                   {made, key});
                return QVariant(made);
            },
            NothingToCopy);
        setDeleteQuestion(QStringLiteral("确定删除这张入库单吗？"));
    }
    A copy{};
    QVariantList copied;
    bool fail = false;

private:
    TdmUpdata& dm_;
};

class DocumentCopy : public test::KitForms {
protected:
    void SetUp() override
    {
        KitForms::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanEdit(true);
    }
    void addDocuments()
    {
        for (int id = 1; id <= 2; ++id)
            c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                    "INV_DOC_CODE, CUR_STATE) VALUES (?, 'I', 'OTHER', ?, 'NEW')"),
                     {id, QStringLiteral("IN%1").arg(id)});
    }
    static QString Code(const ui::DocumentForm& form) { return form.inspector()->fieldText(QStringLiteral("INV_DOC_CODE")); }
};

TEST_F(DocumentCopy, TheCopyOfTheDocumentShownIsShownAmongTheDocuments)
{
    TARN_REQUIRE_DB();
    addDocuments();
    test::OpenedForm<TfrmCopiedInDoc> form(*dm);
    ASSERT_TRUE(form.runAction(A::Next));
    EXPECT_EQ(form.button(form.copy)->text(), QStringLiteral("复制"));
    ASSERT_TRUE(form.runAction(form.copy));
    EXPECT_EQ(form.copied, QVariantList{2});
    EXPECT_EQ(Code(form), QStringLiteral("C-IN2"));
    EXPECT_EQ(form.keys().size(), 3);
    EXPECT_EQ(form.keys().at(form.position()), form.data().key());
    EXPECT_FALSE(form.isEditing());

    // A copy that fails is shown as an error; the document stays the one shown.
    form.fail = true;
    ASSERT_TRUE(form.runAction(A::First));
    EXPECT_FALSE(form.runAction(form.copy));
    EXPECT_EQ(Code(form), QStringLiteral("IN1"));
    EXPECT_EQ(form.keys().size(), 3);
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("copy refused")));
}

TEST_F(DocumentCopy, WithoutADocumentTheOperatorIsToldAndNothingRuns)
{
    TARN_REQUIRE_DB();
    test::OpenedForm<TfrmCopiedInDoc> form(*dm);
    ASSERT_FALSE(form.hasDocument());
    EXPECT_TRUE(form.isEnabled(form.copy)) << "enabled, so that the operator hears why nothing is copied";
    form.button(form.copy)->click();
    EXPECT_EQ(op.texts(), QStringList{NothingToCopy});
    EXPECT_TRUE(form.copied.isEmpty());

    // A new document not saved yet is no document to copy either; while editing it is off.
    ASSERT_TRUE(form.newDocument());
    EXPECT_FALSE(form.isEnabled(form.copy));
    form.cancelEdit();
    EXPECT_TRUE(form.isEnabled(form.copy));
}

TEST_F(DocumentCopy, TheEditRightIsNeeded)
{
    TARN_REQUIRE_DB();
    addDocuments();
    dm->GlobalParams().SetCanEdit(false);
    test::OpenedForm<TfrmCopiedInDoc> form(*dm);
    EXPECT_FALSE(form.isEnabled(form.copy));
    EXPECT_FALSE(form.runAction(form.copy));
    EXPECT_TRUE(form.copied.isEmpty());
}

TEST_F(DocumentCopy, DeleteAsksTheFormsOwnQuestion)
{
    TARN_REQUIRE_DB();
    addDocuments();
    test::OpenedForm<TfrmCopiedInDoc> form(*dm);
    op.answerConfirm(false);
    EXPECT_FALSE(form.deleteDocument());
    EXPECT_EQ(op.texts(), QStringList{QStringLiteral("确定删除这张入库单吗？")});
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")).toInt(), 2);
    op.answerConfirm(true);
    EXPECT_TRUE(form.deleteDocument());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_main")).toInt(), 1);
}

} // namespace
