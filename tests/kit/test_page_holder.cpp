// A list and a document form as the pages of one window (ui::PageHolder): a row opened in the
// list is shown on the document page, whose navigator walks the list's rows; the pages share
// the window's context (rights, settings store, print and export); closing the window with
// unsaved changes on the document page asks, and a no keeps it open. The window needs the room
// of the page shown, so a short page keeps its foot in sight beside a tall one.
#include "ExamplePages.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include <QBoxLayout>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>

using namespace tarn;
using example::TfrmExampleInDocPages;

namespace {

class PageHolders : public test::KitDocuments {
protected:
    std::unique_ptr<TfrmExampleInDocPages> Open()
    {
        auto window = std::make_unique<test::OpenedForm<TfrmExampleInDocPages>>(*dm);
        window->resize(900, 600);
        window->show();
        return window;
    }
    static QString Code(const ui::DocumentForm& form) { return form.inspector()->fieldText(QStringLiteral("INV_DOC_CODE")); }
};

TEST_F(PageHolders, ARowOpenedInTheListIsShownOnTheDocumentPage)
{
    TARN_REQUIRE_DB();
    auto window = Open();
    auto* list = window->list();
    auto* document = window->document();
    ASSERT_EQ(window->pageCount(), 2);
    EXPECT_EQ(window->tabs()->tabText(0), QStringLiteral("入库单查询"));
    EXPECT_EQ(window->currentPage(), list);
    ASSERT_EQ(list->rowCount(), 3);

    // Shown in the list's order: the document page walks the rows as the list shows them.
    list->grid()->sortByColumn(0, Qt::DescendingOrder);
    emit list->grid()->sourceRowActivated(list->grid()->sourceRow(0));
    EXPECT_EQ(window->currentPage(), document);
    EXPECT_EQ(Code(*document), QStringLiteral("IN240503"));
    EXPECT_EQ(document->positionLabel()->text(), QStringLiteral("1 / 3"));
    document->next();
    EXPECT_EQ(Code(*document), QStringLiteral("IN240502"));
    // The page, not a window of its own.
    EXPECT_EQ(shell->created, 0);

    // A document edited there is left first: a no keeps it where it is.
    ASSERT_TRUE(document->editDocument());
    ASSERT_TRUE(document->inspector()->setFieldText(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("X-1")));
    window->showPage(list);
    op.answerConfirm(false);
    emit list->grid()->sourceRowActivated(list->grid()->sourceRow(2));
    EXPECT_EQ(window->currentPage(), document);
    EXPECT_EQ(Code(*document), QStringLiteral("IN240502"));
    EXPECT_TRUE(document->isEditing());
    op.answerConfirm(true);
    emit list->grid()->sourceRowActivated(list->grid()->sourceRow(2));
    EXPECT_EQ(Code(*document), QStringLiteral("IN240501"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT OPERATE_DOC_CODE FROM inv_material_transactions_main WHERE ID = 2")).toString(),
              QStringLiteral("X-1"));
}

TEST_F(PageHolders, ThePagesShareTheWindowsContext)
{
    TARN_REQUIRE_DB();
    auto window = Open();
    auto* list = window->list();
    auto* document = window->document();
    EXPECT_EQ(list->context().settings, window->context().settings);
    EXPECT_EQ(document->context().settings, window->context().settings);
    EXPECT_EQ(document->context().services, window->context().services);
    EXPECT_TRUE(document->rights().canEdit);

    // Print and export of either page go through the window's services.
    list->printList();
    emit list->grid()->sourceRowActivated(0);
    document->printDocument();
    document->exportLines();
    ASSERT_EQ(shell->prints.size(), 2u);
    EXPECT_EQ(shell->prints[0].rows, 3);
    EXPECT_EQ(shell->prints[1].name, QString::fromLatin1(example::InDocTemplate));
    ASSERT_EQ(shell->exports.size(), 1u);
    EXPECT_EQ(shell->exports[0].model, document->linesGrid()->model());
}

TEST_F(PageHolders, EachPagesGridsKeepTheirLayoutsForTheOperator)
{
    TARN_REQUIRE_DB();
    int listOpening = 0;
    int linesOpening = 0;
    {
        auto window = Open();
        QHeaderView* listHeader = window->list()->grid()->horizontalHeader();
        QHeaderView* linesHeader = window->document()->linesGrid()->horizontalHeader();
        listOpening = listHeader->sectionSize(1);
        linesOpening = linesHeader->sectionSize(1);
        listHeader->resizeSection(1, 211);
        linesHeader->resizeSection(1, 177);
    } // the grids keep their layouts as the window goes
    ASSERT_NE(listOpening, 211);
    ASSERT_NE(linesOpening, 177);
    auto again = Open();
    EXPECT_EQ(again->list()->grid()->horizontalHeader()->sectionSize(1), 211);
    EXPECT_EQ(again->document()->linesGrid()->horizontalHeader()->sectionSize(1), 177);
    again.reset();
    dm->GlobalParams().SetUserName(QStringLiteral("li"));
    auto other = Open();
    EXPECT_EQ(other->list()->grid()->horizontalHeader()->sectionSize(1), listOpening);
}

TEST_F(PageHolders, ClosingWithUnsavedChangesOnTheDocumentPageAsks)
{
    TARN_REQUIRE_DB();
    auto window = Open();
    auto* document = window->document();
    ASSERT_TRUE(document->editDocument());
    ASSERT_TRUE(document->inspector()->setFieldText(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("X-9")));
    window->showPage(window->list());

    op.answerConfirm(false);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->currentPage(), document); // the page that keeps it open
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(op.shown()[0].text, dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG01")));
    EXPECT_TRUE(document->isEditing());
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT OPERATE_DOC_CODE FROM inv_material_transactions_main WHERE ID = 1")).isNull());

    op.answerConfirm(true);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT OPERATE_DOC_CODE FROM inv_material_transactions_main WHERE ID = 1")).toString(),
              QStringLiteral("X-9"));
}

TEST_F(PageHolders, TheWindowNeedsTheRoomOfThePageShownOnly)
{
    TARN_REQUIRE_DB();
    ui::PageHolder holder = test::BuiltInOpening(*dm, [this] { return ui::PageHolder(FormContextOf(*dm)); });
    auto* list = new example::TfrmExampleInDocList(*dm, holder.context());
    auto* tall = new example::TfrmExampleInDocList(*dm, holder.context());
    auto* high = new QWidget(tall);
    high->setMinimumHeight(1500);
    tall->layout()->addWidget(high);
    holder.addPage(list, QStringLiteral("短"));
    holder.addPage(tall, QStringLiteral("长"));
    holder.show();
    EXPECT_LT(holder.minimumSizeHint().height(), 1000);
    holder.showPage(tall);
    EXPECT_GT(holder.minimumSizeHint().height(), 1500);
    holder.showPage(list);
    EXPECT_LT(holder.minimumSizeHint().height(), 1000);
}

} // namespace
