// The options of the document base, driven on the example's stock-in documents: the documents
// as a grid (navigator, grid row and header always on one document; leaving an edited one
// asks; rows read a page of keys at a time), pages beside the lines refreshed with the
// document, actions of the form's own with their rights, states and editing mode, a panel
// beside the lines, a panel at the left over the documents, and the search of the lines of
// every document.
#include "ExampleDocumentLines.h"
#include "ExampleDocumentOptions.h"
#include "KitFixture.h"
#include "OpenedForm.h"
#include "Pictures.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DocumentList.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

using namespace tarn;
using example::TfrmExampleInDocOptions;
using A = ui::DocumentAction;

namespace {

class DocumentOptions : public test::KitForms {
protected:
    void SetUp() override
    {
        KitForms::SetUp();
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanEdit(true);
        // Three documents with 1, 2 and 3 lines; document 3 is in location B, the others in A.
        for (int id = 1; id <= 3; ++id) {
            c().exec(QStringLiteral("INSERT INTO inv_material_transactions_main (ID, Transaction_type, OPERATE_TYPE, "
                                    "INV_DOC_CODE, OPERATE_DOC_NAME, CUR_STATE) VALUES (?, 'I', 'OTHER', ?, '盘盈入库', 'NEW')"),
                     {id, QStringLiteral("IN%1").arg(id)});
            for (int l = 1; l <= id; ++l)
                c().exec(QStringLiteral("INSERT INTO inv_material_transactions_Detail (id, doc_ID, ITEM_ID, ITEM_CODE, "
                                        "Trans_QUANTITY, WAREHOUSE_AREA_LOCATION_CODE) VALUES (?, ?, ?, ?, ?, ?)"),
                         {id * 100 + l, id, l, QStringLiteral("M-%1").arg(l), double(l),
                          id == 3 ? QStringLiteral("B") : QStringLiteral("A")});
        }
    }
    std::unique_ptr<TfrmExampleInDocOptions> Open()
    {
        auto form = std::make_unique<test::OpenedForm<TfrmExampleInDocOptions>>(*dm);
        form->resize(900, 700);
        form->show();
        return form;
    }
    std::unique_ptr<example::TfrmExampleInDocLines> OpenLines()
    {
        auto form = std::make_unique<test::OpenedForm<example::TfrmExampleInDocLines>>(*dm);
        form->resize(900, 700);
        form->show();
        return form;
    }
    static int GridRow(const ui::DocumentForm& form) { return form.documentsGrid()->currentSourceRow(); }
    static QString Code(const ui::DocumentForm& form) { return form.inspector()->fieldText(QStringLiteral("INV_DOC_CODE")); }
    static QString GridCode(const ui::DocumentForm& form, int row)
    {
        return form.documentsModel()->index(row, 0).data().toString();
    }
    // A click on a row of the documents grid; a refused move comes back after the click.
    static void Click(ui::DocumentForm& form, int row)
    {
        form.documentsGrid()->setCurrentSourceRow(row);
        QApplication::processEvents();
    }
};

TEST_F(DocumentOptions, TheGridTheNavigatorAndTheHeaderShowOneDocument)
{
    TARN_REQUIRE_DB();
    auto form = Open();
    ASSERT_EQ(form->documentsModel()->rowCount(), 3);
    EXPECT_EQ(GridCode(*form, 2), QStringLiteral("IN3"));
    EXPECT_EQ(form->documentsModel()->index(2, 3).data().toString(), QStringLiteral("新建"));
    const auto same = [&](int row, const char* code) {
        EXPECT_EQ(form->position(), row);
        EXPECT_EQ(GridRow(*form), row);
        EXPECT_EQ(Code(*form), QString::fromLatin1(code));
        EXPECT_EQ(form->positionLabel()->text(), QStringLiteral("%1 / 3").arg(row + 1));
    };
    same(0, "IN1");
    Click(*form, 2); // the grid moves the navigator
    same(2, "IN3");
    EXPECT_EQ(form->linesModel()->rowCount(), 3);
    form->navigator()->nbPrior->click(); // the navigator moves the grid
    same(1, "IN2");
    ASSERT_TRUE(form->runAction(A::First));
    same(0, "IN1");

    // A new document is in no row until it is saved, then in a row of its own at the end.
    ASSERT_TRUE(form->newDocument());
    EXPECT_EQ(GridRow(*form), -1);
    ASSERT_TRUE(form->saveDocument());
    ASSERT_EQ(form->documentsModel()->rowCount(), 4);
    EXPECT_EQ(GridRow(*form), 3);
    EXPECT_EQ(GridCode(*form, 3), Code(*form));
    // A deleted one leaves the grid; the cursor is on the document shown in its place.
    op.answerConfirm(true);
    ASSERT_TRUE(form->deleteDocument());
    EXPECT_EQ(form->documentsModel()->rowCount(), 3);
    same(2, "IN3");
}

TEST_F(DocumentOptions, LeavingAnEditedDocumentAsksAndARefusalPutsTheCursorBack)
{
    TARN_REQUIRE_DB();
    auto form = Open();
    const QString name = QStringLiteral("OPERATE_DOC_NAME");
    const auto storedName = [&](int id) {
        return c().scalar(QStringLiteral("SELECT OPERATE_DOC_NAME FROM inv_material_transactions_main WHERE ID = ?"), {id})
            .toString();
    };

    // Edited without a change: the editing just ends.
    ASSERT_TRUE(form->editDocument());
    Click(*form, 1);
    EXPECT_EQ(form->position(), 1);
    EXPECT_FALSE(form->isEditing());
    EXPECT_TRUE(op.shown().empty());

    const struct {
        const char* what;
        bool answer;
        QString typed;
        bool moves;
    } cases[] = {
        {"no keeps the changes and the document", false, QStringLiteral("报废入库"), false},
        {"yes with a refused save stays", true, QString(QStringLiteral("名")).repeated(51), false},
        {"yes saves and moves", true, QStringLiteral("报废入库"), true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        op.clear();
        if (!form->isEditing()) {
            ASSERT_TRUE(form->editDocument());
        }
        ASSERT_TRUE(form->inspector()->setFieldText(name, k.typed));
        op.answerConfirm(k.answer);
        Click(*form, 2);
        ASSERT_FALSE(op.shown().empty());
        EXPECT_EQ(op.shown()[0].text, dm->GetMsg(QStringLiteral("FormKit"), QStringLiteral("MSG12")));
        EXPECT_EQ(form->position(), k.moves ? 2 : 1);
        EXPECT_EQ(GridRow(*form), form->position());
        EXPECT_EQ(form->isEditing(), !k.moves);
        if (!k.moves) {
            EXPECT_EQ(form->inspector()->fieldText(name), k.typed);
        }
    }
    EXPECT_EQ(storedName(2), QStringLiteral("报废入库"));
    EXPECT_EQ(GridCode(*form, 1), QStringLiteral("IN2"));
    EXPECT_EQ(form->documentsModel()->index(1, 1).data().toString(), QStringLiteral("报废入库"));
}

// The rows of the grid are read a page of keys at a time by one statement, when shown.
TEST(DocumentListModel, ReadsAPageOfKeysAtATimeAndRowsChangedOnTheirOwn)
{
    QList<QVariantList> asked;
    ui::DocumentListModel model([&asked](const QVariantList& keys, const QStringList& fields) {
        asked << keys;
        db::DataSet rows;
        rows.setColumns(QStringList{QStringLiteral("ID")} + fields);
        for (const QVariant& key : keys) {
            if (key.toInt() == 7) // a document deleted meanwhile has no row
                continue;
            const int row = rows.appendRow();
            rows.setValue(row, 0, key);
            rows.setValue(row, 1, QStringLiteral("DOC%1-%2").arg(key.toInt()).arg(asked.size()));
        }
        return rows;
    });
    model.setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("单号"))});
    QVariantList keys;
    for (int k = 1; k <= 250; ++k)
        keys << k;
    model.setKeys(keys);
    ASSERT_EQ(model.rowCount(), 250);
    EXPECT_TRUE(asked.isEmpty());

    const auto text = [&](int row) { return model.index(row, 0).data().toString(); };
    EXPECT_EQ(text(0), QStringLiteral("DOC1-1"));
    EXPECT_EQ(text(99), QStringLiteral("DOC100-1"));
    EXPECT_EQ(text(6), QString());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], keys.mid(0, 100));
    EXPECT_EQ(text(249), QStringLiteral("DOC250-2"));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], keys.mid(200, 50));

    // A changed document is read again on its own; the others stay as read.
    model.refreshKey(5);
    EXPECT_EQ(text(4), QStringLiteral("DOC5-3"));
    EXPECT_EQ(text(3), QStringLiteral("DOC4-1"));
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[2], QVariantList{5});

    // A key appended is a row inserted (the views keep their place); others show anew.
    int resets = 0;
    int inserts = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&inserts] { ++inserts; });
    model.setKeys(keys + QVariantList{999});
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model.rowOfKey(999), 250);
    EXPECT_EQ(text(250), QStringLiteral("DOC999-4"));
    EXPECT_EQ(text(0), QStringLiteral("DOC1-1"));
    model.setKeys({3, 1});
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowOfKey(1), 1);
    EXPECT_EQ(text(1), QStringLiteral("DOC1-5"));
}

TEST_F(DocumentOptions, TheDocumentsRowsComeFromTheHeaderTableByOneStatement)
{
    TARN_REQUIRE_DB();
    example::TInDocs docs(*dm);
    const db::DataSet rows = docs.documentRows({3, 1, 42}, {QStringLiteral("INV_DOC_CODE"), QStringLiteral("ID")});
    ASSERT_EQ(rows.rowCount(), 2);
    ASSERT_EQ(rows.columnCount(), 2);
    QStringList codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes << QStringLiteral("%1=%2").arg(rows.value(r, 0).toInt()).arg(rows.value(r, 1).toString());
    codes.sort();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("1=IN1"), QStringLiteral("3=IN3")}));
    EXPECT_THROW(docs.documentRows({1}, {QStringLiteral("CODE; DROP TABLE x")}), db::DbError);
}

TEST_F(DocumentOptions, PagesBesideTheLinesFollowTheDocumentShown)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("INSERT INTO inv_items_Image (id, ItemImage) VALUES (2, ?)"),
             {EncodeJpeg(test::FilledPicture())});
    auto form = Open();
    QTabWidget* pages = form->pages();
    ASSERT_TRUE(pages);
    QStringList titles;
    for (int i = 0; i < pages->count(); ++i)
        titles << pages->tabText(i);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("明细"), QStringLiteral("库位汇总"), QStringLiteral("物料图片"),
                                   QStringLiteral("单据汇总")}));

    // The locations of the document shown, also after moves made while another page was shown.
    pages->setCurrentIndex(1);
    const auto locations = [&] {
        QStringList out;
        for (int r = 0; r < form->locationsGrid()->model()->rowCount(); ++r)
            out << form->locationsGrid()->model()->index(r, 0).data().toString() + QLatin1Char(':')
                       + form->locationsGrid()->model()->index(r, 2).data().toString();
        return out;
    };
    EXPECT_EQ(locations(), QStringList{QStringLiteral("A:1")});
    pages->setCurrentIndex(0);
    form->last();
    pages->setCurrentIndex(1);
    EXPECT_EQ(locations(), QStringList{QStringLiteral("B:6")});
    form->prior();
    EXPECT_EQ(locations(), QStringList{QStringLiteral("A:3")});

    // The summary: the lines of the document shown.
    pages->setCurrentIndex(3);
    EXPECT_EQ(form->summary()->fieldText(QStringLiteral("LINE_COUNT")), QStringLiteral("2"));
    EXPECT_EQ(form->summary()->fieldText(QStringLiteral("QUANTITY")), QStringLiteral("3"));
    form->first();
    EXPECT_EQ(form->summary()->fieldText(QStringLiteral("LINE_COUNT")), QStringLiteral("1"));

    // The picture of the current line's item (item 2 has one, item 1 none).
    pages->setCurrentIndex(2);
    EXPECT_TRUE(form->pictureBox()->image().isNull());
    form->next();
    form->linesGrid()->setCurrentSourceRow(1);
    EXPECT_EQ(form->pictureBox()->image().size(), QSize(40, 30));
    form->linesGrid()->setCurrentSourceRow(0);
    EXPECT_TRUE(form->pictureBox()->image().isNull());
}

TEST_F(DocumentOptions, AddedActionsSitAmongTheBasesAndFollowRightsStatesAndEditing)
{
    TARN_REQUIRE_DB();
    auto form = Open();
    const A submit = form->submitForApproval();
    const A withdraw = form->withdraw();
    // Buttons right after 提交, in the order added; 复制行 beside 增行 删行.
    QLayout* bar = form->navigator()->layout();
    const int at = bar->indexOf(form->button(A::Submit));
    EXPECT_EQ(bar->indexOf(form->button(submit)), at + 1);
    EXPECT_EQ(bar->indexOf(form->button(withdraw)), at + 2);
    EXPECT_EQ(form->button(submit)->text(), QStringLiteral("提交审批"));
    EXPECT_EQ(form->button(form->copyLine())->parentWidget(), form->button(A::AddLine)->parentWidget());

    const auto enabled = [&](A action) {
        EXPECT_EQ(form->button(action)->isEnabled(), form->isEnabled(action));
        return form->isEnabled(action);
    };
    EXPECT_TRUE(enabled(submit));
    EXPECT_FALSE(enabled(withdraw));
    EXPECT_FALSE(enabled(form->copyLine()));
    ASSERT_TRUE(form->editDocument());
    EXPECT_FALSE(enabled(submit)); // not while editing
    EXPECT_FALSE(enabled(form->copyLine())); // no line chosen yet
    form->linesGrid()->setCurrentSourceRow(0);
    EXPECT_TRUE(enabled(form->copyLine()));
    ASSERT_TRUE(form->runAction(form->copyLine()));
    EXPECT_EQ(form->linesModel()->rowCount(), 2);
    EXPECT_EQ(form->data().lines().value(1, QStringLiteral("ITEM_CODE")).toString(), QStringLiteral("M-1"));
    form->cancelEdit();

    // A no to the question runs nothing; a yes passes the document on, which the grid shows.
    op.answerConfirm(false);
    EXPECT_FALSE(form->runAction(submit));
    EXPECT_EQ(form->data().state(), QStringLiteral("NEW"));
    op.answerConfirm(true);
    form->linesGrid()->setCurrentSourceRow(0);
    ASSERT_TRUE(form->runAction(submit));
    EXPECT_EQ(form->linesGrid()->currentSourceRow(), 0); // the lines shown again keep their cursor
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT CUR_STATE FROM inv_material_transactions_main WHERE ID = 1")).toString(),
              QStringLiteral("A"));
    EXPECT_EQ(form->stateLabel()->text(), QStringLiteral("状态：待审批"));
    EXPECT_EQ(form->documentsModel()->index(0, 3).data().toString(), QStringLiteral("待审批"));
    EXPECT_FALSE(enabled(submit));
    EXPECT_TRUE(enabled(withdraw));
    EXPECT_FALSE(enabled(A::Edit)); // waiting for approval: not editable
    EXPECT_FALSE(enabled(A::Submit));

    // Another operator withdrew it meanwhile: refused and said; the form shows what is stored.
    c().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = 'NEW' WHERE ID = 1"));
    op.clear();
    EXPECT_FALSE(form->runAction(withdraw));
    EXPECT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(form->stateLabel()->text(), QStringLiteral("状态：新建"));
    EXPECT_EQ(form->documentsModel()->index(0, 3).data().toString(), QStringLiteral("新建"));
    EXPECT_TRUE(enabled(submit));
}

TEST_F(DocumentOptions, AToolWidgetSitsAfterTheAddedActions)
{
    TARN_REQUIRE_DB();
    auto form = Open();
    auto* box = new QCheckBox(QStringLiteral("全选"), form.get());
    form->addToolWidget(box);
    QLayout* bar = form->navigator()->layout();
    // 提交, 提交审批, 取消提交, then the widget; 打印 still follows.
    const int at = bar->indexOf(form->button(A::Submit));
    EXPECT_EQ(bar->indexOf(box), at + 3);
    EXPECT_GT(bar->indexOf(form->button(A::Print)), bar->indexOf(box));
    QApplication::processEvents();
    EXPECT_TRUE(box->isVisible());
}

TEST_F(DocumentOptions, WithoutTheEditRightTheAddedActionsAreOff)
{
    TARN_REQUIRE_DB();
    dm->GlobalParams().SetCanEdit(false);
    auto form = Open();
    EXPECT_FALSE(form->isEnabled(form->submitForApproval()));
    EXPECT_FALSE(form->button(form->submitForApproval())->isEnabled());
    EXPECT_FALSE(form->runAction(form->submitForApproval()));
    // A form may ask less (or more) of an action, as of the base's own.
    form->requireRights(form->submitForApproval(), ui::NoRight);
    EXPECT_TRUE(form->isEnabled(form->submitForApproval()));
    EXPECT_TRUE(form->button(form->submitForApproval())->isEnabled());
}

TEST_F(DocumentOptions, APanelSitsBesideTheLinesAndFollowsTheCurrentLine)
{
    TARN_REQUIRE_DB();
    auto form = OpenLines();
    form->last();
    QApplication::processEvents();
    QLabel* note = form->lineNote();
    ASSERT_TRUE(note->isVisible());
    // At the right of the grid, sharing its row.
    const QPoint grid = form->linesGrid()->mapTo(form.get(), QPoint(0, 0));
    const QPoint panel = note->mapTo(form.get(), QPoint(0, 0));
    EXPECT_GT(panel.x(), grid.x() + form->linesGrid()->width() - 1);
    EXPECT_LT(panel.y(), grid.y() + form->linesGrid()->height());
    form->linesGrid()->setCurrentSourceRow(1);
    EXPECT_TRUE(note->text().contains(QStringLiteral("M-2")));
}

TEST_F(DocumentOptions, ASidePanelStandsLeftOfTheHeaderAndLinesAboveTheDocuments)
{
    TARN_REQUIRE_DB();
    // The documents grid set before the panel moves below it.
    auto form = Open();
    auto* tree = new QLabel(QStringLiteral("科目"), form.get());
    form->setSidePanel(tree);
    form->setSidePanel(new QLabel(QStringLiteral("第二个"), form.get())); // only one
    EXPECT_EQ(form->sidePanel(), tree);
    auto* column = qobject_cast<QSplitter*>(tree->parentWidget());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->indexOf(tree), 0);
    EXPECT_EQ(column->indexOf(form->documentsGrid()), 1);
    EXPECT_FALSE(column->isAncestorOf(form->inspector()));
    EXPECT_FALSE(column->isAncestorOf(form->linesGrid()));
    QApplication::processEvents();
    const int right = tree->mapTo(form.get(), QPoint(tree->width(), 0)).x();
    EXPECT_LE(right, form->inspector()->mapTo(form.get(), QPoint(0, 0)).x());
    EXPECT_LE(right, form->linesGrid()->mapTo(form.get(), QPoint(0, 0)).x());
    EXPECT_GT(form->documentsGrid()->mapTo(form.get(), QPoint(0, 0)).y(), tree->mapTo(form.get(), QPoint(0, 0)).y());
    // The grid still moves the form.
    Click(*form, 2);
    EXPECT_EQ(Code(*form), QStringLiteral("IN3"));

    // A grid set after the panel goes below it too.
    test::OpenedForm<example::TfrmExampleInDoc> plain(*dm);
    auto* side = new QLabel(QStringLiteral("树"), &plain);
    plain.setSidePanel(side);
    plain.setDocumentColumns({ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库流水号"))});
    EXPECT_EQ(side->parentWidget(), plain.documentsGrid()->parentWidget());
}

TEST_F(DocumentOptions, TheLineSearchShowsTheFirstLineFoundWithItsDocument)
{
    TARN_REQUIRE_DB();
    c().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET ITEM_NAME = 'bolt 50%' WHERE id = 202"));
    auto form = OpenLines();
    QLineEdit* box = form->lineSearchBox();
    ASSERT_TRUE(box && form->lineSearchButton());
    EXPECT_EQ(box->toolTip(), QStringLiteral("按物料编码"));

    // Blank: the rule's message, nothing moves.
    box->setText(QStringLiteral("  "));
    EXPECT_FALSE(form->findLine());
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(form->position(), 0);

    const auto search = [&](const QString& text) {
        box->setText(text);
        return form->findLine();
    };
    // By item code, in any case: the first document with the line, the line current.
    ASSERT_TRUE(search(QStringLiteral("m-3")));
    EXPECT_EQ(Code(*form), QStringLiteral("IN3"));
    EXPECT_EQ(form->linesGrid()->currentSourceRow(), 2);
    EXPECT_FALSE(search(QStringLiteral("X-9")));
    EXPECT_EQ(Code(*form), QStringLiteral("IN3")) << "nothing found: the document stays";

    // A title click chooses the column; the text is taken literally.
    const int nameColumn = form->linesModel()->columnOf(QStringLiteral("ITEM_NAME"));
    emit form->linesGrid()->horizontalHeader()->sectionClicked(nameColumn);
    EXPECT_EQ(form->lineSearchField(), QStringLiteral("ITEM_NAME"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("按物料名称"));
    EXPECT_FALSE(search(QStringLiteral("BOLT 5_")));
    ASSERT_TRUE(search(QStringLiteral("T 50%")));
    EXPECT_EQ(Code(*form), QStringLiteral("IN2"));
    EXPECT_EQ(form->linesGrid()->currentSourceRow(), 1);
    emit form->linesGrid()->horizontalHeader()->sectionClicked(form->linesModel()->columnOf(QStringLiteral("Trans_QUANTITY")));
    EXPECT_EQ(form->lineSearchField(), QStringLiteral("ITEM_CODE"));

    // A document with changes is left as the navigator leaves it: a no stays on it.
    ASSERT_TRUE(form->editDocument());
    ASSERT_TRUE(form->inspector()->setFieldText(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("报废入库")));
    op.clear();
    op.answerConfirm(false);
    EXPECT_FALSE(search(QStringLiteral("M-1")));
    EXPECT_TRUE(form->isEditing());
    EXPECT_EQ(Code(*form), QStringLiteral("IN2"));
    op.answerConfirm(true);
    ASSERT_TRUE(search(QStringLiteral("M-1")));
    EXPECT_EQ(Code(*form), QStringLiteral("IN1"));
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT OPERATE_DOC_NAME FROM inv_material_transactions_main WHERE ID = 2")).toString(),
              QStringLiteral("报废入库"));
}

} // namespace
