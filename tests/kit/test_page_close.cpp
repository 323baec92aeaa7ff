// A window of pages closes only when every page agrees: a document page whose function refuses
// closing (a generated document that must be submitted or cancelled first) says why and is
// shown; once it may close, its unsaved changes are asked about as in a window of its own; the
// window's close work runs once, after every page agreed, and a failure of it is shown without
// keeping the window open. A page's generated document, which only its own button submits, is
// asked about as one to drop. Work closing would lose is told to the main window, which may
// have the operator agree to lose it once for the whole program. A page that shows only its
// own buttons keeps them in sight.
#include "ExamplePages.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/db/DbError.h"
#include "platform/ui/DropGenerated.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include <QLabel>
#include <QToolButton>

using namespace tarn;

namespace {

constexpr char Refusal[] = "生成的单据请先提交或取消。";

class PageClosing : public test::KitDocuments {
protected:
    struct Window {
        std::unique_ptr<ui::PageHolder> holder;
        example::TfrmExampleInDocList* list = nullptr;
        example::TfrmExampleInDoc* document = nullptr;
    };
    Window Open(int& cleanUps)
    {
        Window w;
        w.holder.reset(test::BuiltInOpening(*dm, [this] { return new ui::PageHolder(FormContextOf(*dm)); }));
        w.list = new example::TfrmExampleInDocList(*dm, w.holder->context());
        w.document = new example::TfrmExampleInDoc(*dm, w.holder->context());
        w.document->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
        w.document->setCloseRefusal(QString::fromUtf8(Refusal));
        w.document->allowClose();
        w.holder->addPage(w.list, QStringLiteral("入库单查询"));
        w.holder->addPage(w.document, QStringLiteral("入库单"));
        w.holder->setCloseWork([this, &cleanUps] {
            ++cleanUps;
            c().exec(QStringLiteral("DELETE FROM inv_material_transactions_Detail WHERE doc_ID = 3"));
        });
        w.holder->show();
        return w;
    }
    QVariant StoredDocCode(int id)
    {
        return c().scalar(QStringLiteral("SELECT OPERATE_DOC_CODE FROM inv_material_transactions_main WHERE ID = ?"), {id});
    }
    int LinesOf(int doc)
    {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_material_transactions_Detail WHERE doc_ID = ?"), {doc}).toInt();
    }
};

TEST_F(PageClosing, AHeldDocumentPageRefusesTheWindowsCloseWithItsReason)
{
    TARN_REQUIRE_DB();
    int cleanUps = 0;
    Window w = Open(cleanUps);
    ASSERT_TRUE(w.document->showFirst());
    w.document->holdClose();
    w.holder->showPage(w.list);

    EXPECT_FALSE(w.holder->close());
    EXPECT_TRUE(w.holder->isVisible());
    EXPECT_EQ(w.holder->currentPage(), w.document);
    EXPECT_EQ(op.texts(), QStringList{QString::fromUtf8(Refusal)});
    EXPECT_EQ(cleanUps, 0);
    EXPECT_EQ(LinesOf(3), 3);

    // Allowed again (the document was submitted): unsaved changes are asked about; a no keeps
    // the window open and the close work waits.
    w.document->allowClose();
    ASSERT_TRUE(w.document->editDocument());
    ASSERT_TRUE(w.document->inspector()->setFieldText(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("SO-7")));
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(w.holder->close());
    EXPECT_EQ(op.lastText(), msg(QStringLiteral("FormKit"), QStringLiteral("MSG01")));
    EXPECT_TRUE(StoredDocCode(1).isNull());
    EXPECT_EQ(cleanUps, 0);

    op.answerConfirm(true);
    EXPECT_TRUE(w.holder->close());
    EXPECT_EQ(StoredDocCode(1).toString(), QStringLiteral("SO-7"));
    EXPECT_EQ(cleanUps, 1);
    EXPECT_EQ(LinesOf(3), 0);
    // A second close (the main window closing its tab again) does not run it twice.
    EXPECT_TRUE(w.holder->close());
    EXPECT_EQ(cleanUps, 1);
}

TEST_F(PageClosing, WithoutAReasonTheRefusalIsSilentAndAFailingCloseWorkIsShown)
{
    TARN_REQUIRE_DB();
    int cleanUps = 0;
    Window w = Open(cleanUps);
    w.document->setCloseRefusal(QString());
    w.document->holdClose();
    EXPECT_FALSE(w.holder->close());
    EXPECT_TRUE(op.shown().empty());

    w.document->allowClose();
    w.holder->setCloseWork([] { throw db::DbError(QStringLiteral("locked elsewhere")); });
    EXPECT_TRUE(w.holder->close());
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("locked elsewhere")));
}

TEST_F(PageClosing, WorkAgreedToBeLostClosesWithoutAQuestionWhileARefusingFunctionStillRefuses)
{
    TARN_REQUIRE_DB();
    int cleanUps = 0;
    Window w = Open(cleanUps);
    ASSERT_TRUE(w.document->showFirst());
    EXPECT_FALSE(w.holder->hasUnsavedWork());
    ASSERT_TRUE(w.document->editDocument());
    EXPECT_FALSE(w.holder->hasUnsavedWork()) << "editing without a change loses nothing";
    ASSERT_TRUE(w.document->inspector()->setFieldText(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("SO-8")));
    EXPECT_TRUE(w.document->hasUnsavedWork());
    EXPECT_TRUE(w.holder->hasUnsavedWork());
    EXPECT_FALSE(w.list->hasUnsavedWork());

    // A document held until it is submitted or cancelled: the function still decides.
    w.document->holdClose();
    w.holder->setDropWorkOnClose(true);
    EXPECT_TRUE(w.document->dropsWorkOnClose()) << "a page follows its window";
    EXPECT_FALSE(w.holder->close());
    EXPECT_EQ(op.texts(), QStringList{QString::fromUtf8(Refusal)});

    // Allowed: the changes go unwritten and nothing is asked; the close work runs.
    w.document->allowClose();
    op.clear();
    EXPECT_TRUE(w.holder->close());
    EXPECT_TRUE(op.shown().empty());
    EXPECT_TRUE(StoredDocCode(1).isNull());
    EXPECT_EQ(cleanUps, 1);
}

TEST_F(PageClosing, AGeneratedDocumentIsAskedAboutAsOneToDropUnlessTheProgramEnds)
{
    TARN_REQUIRE_DB();
    int cleanUps = 0;
    Window w = Open(cleanUps);
    // The question is whether to drop it (never whether to save it); the answer decides.
    op.answerConfirm(false);
    EXPECT_FALSE(ui::MayDropGenerated(*w.document));
    op.answerConfirm(true);
    EXPECT_TRUE(ui::MayDropGenerated(*w.document));
    EXPECT_EQ(op.texts(), QStringList(2, msg(QStringLiteral("FormKit"), QStringLiteral("MSG13"))));
    EXPECT_NE(msg(QStringLiteral("FormKit"), QStringLiteral("MSG13")), msg(QStringLiteral("FormKit"), QStringLiteral("MSG01")));

    // The operator agreed to lose the work as the program ends: nothing more is asked.
    w.holder->setDropWorkOnClose(true);
    op.clear();
    EXPECT_TRUE(ui::MayDropGenerated(*w.document));
    EXPECT_TRUE(op.shown().empty());
}

TEST_F(PageClosing, APageShowingOnlyItsOwnActionsKeepsThemInSight)
{
    TARN_REQUIRE_DB();
    int cleanUps = 0;
    Window w = Open(cleanUps);
    ui::DocumentActionRule rule;
    rule.text = QStringLiteral("提交入库");
    rule.mode = ui::ActionMode::Shown;
    const ui::DocumentAction own = w.document->addAction(rule);
    auto* cancel = new QToolButton(w.document);
    cancel->setText(QStringLiteral("取消并退出"));
    w.document->addToolWidget(cancel);
    w.document->showOwnActionsOnly();
    ASSERT_TRUE(w.document->showFirst());
    w.holder->showPage(w.document);

    EXPECT_TRUE(w.document->button(own)->isVisible());
    EXPECT_TRUE(w.document->button(own)->isEnabled());
    EXPECT_TRUE(cancel->isVisible());
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Save, ui::DocumentAction::Submit,
                                    ui::DocumentAction::AddLine, ui::DocumentAction::First, ui::DocumentAction::Last})
        EXPECT_FALSE(w.document->button(base)->isVisible()) << int(base);
    EXPECT_FALSE(w.document->positionLabel()->isVisible());
}

} // namespace
