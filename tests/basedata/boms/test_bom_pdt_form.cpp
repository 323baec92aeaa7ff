// The product BOM form driven offscreen: opened by its menu code with its rights after opening,
// the tree with the two pages, categories added through the placement answer, a product dragged
// onto a category, a dragged component refused, the item search, and a whole product BOM deleted.
#include "BaseCodesFixture.h"
#include "OpenedForm.h"
#include "basedata/BasedataForms.h"
#include "basedata/boms/TfrmBomPdt.h"
#include "platform/db/DayNumber.h"
#include "platform/ui/MemoEdit.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormRegistry.h"
#include "shared/TGlobalParams.h"
#include <QApplication>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tarn;
using basedata::TBomPdtData;
using basedata::TfrmBomPdt;

namespace {

// Drives the form against a database and compares its tree, pages and messages with the rows it
// leaves in the tables. Tests seed items and BOM rows with node, open the form through the
// registry with openByMenu, then call its handlers directly and read the tables back. The tree is
// filled level by level as nodes are selected, so a parent has to be selected before its child.
// Rights and rows are set before the opening that should see them, and messages collect in op
// until it is cleared.
class BomPdtForm : public test::BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the lines below would still run for a skipped test.
        if (IsSkipped())
            return;
        dm->GlobalParams().SetCanAdd(true);
        dm->GlobalParams().SetSys104020(true);
    }
    // Writes an item and its BOM row under the same ID, so CurNodeID and CurItemID can be checked
    // against one number. A start above 0 also fills START_USE_DATE and the item's BOM_ID;
    // otherwise the date is null and BOM_ID is 0. The component quantity is 2, which tells an
    // untouched row from one corrected to 1.
    void node(int id, int parent, int ptype, const char* code, const char* source, double start = 0)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, BOM_ID) "
                                "VALUES (?, ?, ?, ?, 'PCS', ?)"),
                 {id, QString::fromLatin1(code), QString(QString::fromLatin1(code) + QStringLiteral("-name")),
                  QString::fromLatin1(source), start > 0 ? id : 0});
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS_PDT (ID, PARENT, Ptype, NAME, INV_ITEM_ID, INV_ITEM_CODE, "
                                "COMPONENT_QUANTITY, PRODUCT_QTY, COMPONENT_YIELD_FACTOR, PLANNING_FACTOR, START_USE_DATE) "
                                "VALUES (?, ?, ?, ?, ?, ?, 2, 1, 1, 1, ?)"),
                 {id, parent, ptype, QString(QString::fromLatin1(code) + QStringLiteral("-name")), id,
                  QString::fromLatin1(code), start > 0 ? QVariant(db::FromDayNumber(start)) : QVariant()});
    }
    // Returns null when the menu code is not registered; the qobject_cast in the tests then gives
    // null too and their ASSERT stops them. The registry lives only for this call, so the entry
    // must be used before the return.
    std::unique_ptr<QWidget> openByMenu()
    {
        FormRegistry registry;
        basedata::RegisterForms(registry);
        const FormEntry* entry = registry.Find(QStringLiteral("BOMPDM"));
        if (!entry)
            return nullptr;
        EXPECT_EQ(entry->className, QStringLiteral("TfrmBomPdt"));
        std::unique_ptr<QWidget> widget(test::OpenedEntry(*dm, *entry));
        // Drops whatever was said during the opening, so that shown() in a test holds just the
        // messages of its own steps.
        op.clear();
        return widget;
    }
    // Hidden pages still count in the tab widget, so each is asked for its visibility. The texts
    // come in tab order, which makes the comparisons check the order as well.
    static QStringList visibleTabs(const TfrmBomPdt& form)
    {
        QStringList out;
        for (int i = 0; i < form.pgCtrl->count(); ++i)
            if (form.pgCtrl->isTabVisible(i))
                out << form.pgCtrl->tabText(i);
        return out;
    }
};

TEST_F(BomPdtForm, OpensWithATopCategoryAndShowsCategoriesAndNodesOnTheirPages)
{
    std::unique_ptr<QWidget> widget = openByMenu();
    auto* form = qobject_cast<TfrmBomPdt*>(widget.get());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("产品数据管理"));
    ASSERT_EQ(form->TreeModel().rowCount(), 1);
    EXPECT_EQ(form->TreeModel().item(0)->text(), msg("frmBomBase", "MSG01"));
    EXPECT_EQ(form->tv1->dragDropMode(), QAbstractItemView::DragDrop);
    EXPECT_FALSE(form->dataipBom->isReadOnly());
    EXPECT_EQ(form->BOM_del->text(), QStringLiteral("删除产品BOM"));

    // These rows are written behind the open form, so it is opened a second time to read them.
    node(500, 0, 0, "P1", "WIP");
    node(501, 500, 1, "C1", "PO");
    // The assignment to widget destroys the first form; clearing the raw pointer keeps it from
    // dangling in between.
    form = nullptr;
    widget = openByMenu();
    form = qobject_cast<TfrmBomPdt*>(widget.get());
    ASSERT_TRUE(form->SelectKey(1, TBomPdtData::Category));
    EXPECT_EQ(visibleTabs(*form), QStringList{QStringLiteral("类别说明")});
    ASSERT_TRUE(form->SelectKey(500, TBomPdtData::Product));
    QStringList made = {QStringLiteral("产品信息"), QStringLiteral("产品工序")};
    // The cost page depends on ShowCost(), so the expected list follows the form's own answer
    // instead of assuming it.
    if (form->ShowCost())
        made << QStringLiteral("成本估算");
    EXPECT_EQ(visibleTabs(*form), made) << "a made product has its routing";
    EXPECT_EQ(form->CurNodeID(), 500);
    EXPECT_EQ(form->CurItemID(), 500);
    EXPECT_EQ(form->lblItemType->text(), QStringLiteral("WIP , 单位:PCS"));
    EXPECT_EQ(form->lbl_bomID->text(), QStringLiteral("500"));
    EXPECT_EQ(form->ItemUnit(), QStringLiteral("PCS"));
    // The product's components were read when it was selected.
    EXPECT_EQ(form->TreeModel().item(1)->rowCount(), 1);
    // An edited quantity out of range is corrected and logged.
    ASSERT_TRUE(form->dataipBom->setFieldText(QStringLiteral("COMPONENT_QUANTITY"), QStringLiteral("-2")));
    // The seeded quantity was 2 and the typed one -2, so a stored 1 shows that the edit was both
    // corrected and posted, with no separate save.
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COMPONENT_QUANTITY FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 500")).toDouble(), 1.0);
    EXPECT_TRUE(shown().contains(QStringLiteral("构件数量不正确，已修改为1")));
}

TEST_F(BomPdtForm, WithoutTheEditRightNothingIsDraggedOrRenamed)
{
    // SetUp has granted adding, so it is taken back here, before the opening, for the form to
    // start without it.
    dm->GlobalParams().SetCanEdit(false);
    dm->GlobalParams().SetCanAdd(false);
    std::unique_ptr<QWidget> widget = openByMenu();
    auto* form = qobject_cast<TfrmBomPdt*>(widget.get());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->tv1->dragDropMode(), QAbstractItemView::NoDragDrop);
    EXPECT_TRUE(form->dataipBom->isReadOnly());
    EXPECT_FALSE(form->MenuItem1->isEnabled());
    EXPECT_FALSE(form->MenuItem5->isEnabled());
}

TEST_F(BomPdtForm, CategoriesDragsSearchAndDeletion)
{
    node(500, 0, 0, "P1", "WIP");
    node(501, 500, 1, "S1", "WIP");
    // The start day makes G1 the active component, two levels below P1 (500 > 501 > 502). The
    // search and the refused deletion further down both rest on it.
    node(502, 501, 1, "G1", "PO", 45000);
    node(600, 0, 0, "P2", "WIP");
    std::unique_ptr<QWidget> widget = openByMenu();
    auto* form = qobject_cast<TfrmBomPdt*>(widget.get());
    ASSERT_TRUE(form);

    // A sub-category through the placement answer.
    bool childFirst = true;
    // Stands in for the question to the user and records which answer was offered first. It stays
    // set for the drop below. childFirst starts as true, so the false after the menu click proves
    // that the question was asked.
    form->askPlacement = [&](bool first) {
        childFirst = first;
        return std::optional<TBomPdtData::Placement>(TBomPdtData::Placement::Child);
    };
    ASSERT_TRUE(form->SelectKey(1, TBomPdtData::Category));
    form->MenuItem1Click();
    EXPECT_FALSE(childFirst);
    // The new ID is given by the program, so it is looked up by its parent. A missing row reads as
    // 0, which the next check stops.
    const int sub = c().scalar(QStringLiteral("SELECT ID FROM BOM_BILL_OF_MATERIALS_MAIN_PDT WHERE PARENT = 1")).toInt();
    ASSERT_GT(sub, 0);

    // P1 dropped on the sub-category asks where, "下级节点" first.
    ASSERT_TRUE(form->tv1StartDrag(form->TreeModel().item(1)->index()));
    // At the top level, item 0 is the top category and item 1 is P1; the new sub-category is the
    // first child of item 0.
    QStandardItem* subNode = form->TreeModel().item(0)->child(0);
    ASSERT_TRUE(form->tv1DragOver(subNode->index()));
    // The drop is told only its target, so the dragged node has to come from tv1StartDrag; the
    // three handlers are called in the order a real drag would use.
    form->tv1DragDrop(subNode->index());
    EXPECT_TRUE(childFirst);
    EXPECT_EQ(count(QStringLiteral("SELECT PARENT FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 500")), sub);
    // A component is not dragged, and nothing is dropped on a product.
    ASSERT_TRUE(form->SelectKey(sub, TBomPdtData::Category)); // its level is read now, with P1 in it
    ASSERT_TRUE(form->SelectKey(500, TBomPdtData::Product));
    ASSERT_TRUE(form->SelectKey(501, TBomPdtData::Component));
    op.clear();
    EXPECT_FALSE(form->tv1StartDrag(form->tv1->currentIndex()));
    EXPECT_EQ(shown(), QStringList{msg("frmBomPdt", "MSG15")});
    EXPECT_FALSE(form->tv1DragOver(form->tv1->currentIndex()));

    // The search opens the path to the active component.
    widget = openByMenu();
    // This form is new and its deeper levels have not been selected, so the search has to load the
    // path to G1 by itself.
    form = qobject_cast<TfrmBomPdt*>(widget.get());
    form->EditPdtCode->setText(QStringLiteral(" "));
    form->btnPdtFindClick();
    EXPECT_EQ(shown(), QStringList{msg("frmBomBase", "MSG19")});
    form->EditPdtCode->setText(QStringLiteral("G1"));
    form->btnPdtFindClick();
    EXPECT_EQ(form->CurNodeID(), 502);
    // The current node of the data and the current item of the tree are checked separately, as one
    // could move without the other.
    EXPECT_EQ(TBomPdtData::KeyOf(form->TreeModel().itemFromIndex(form->tv1->currentIndex())), 502);
    for (QModelIndex up = form->tv1->currentIndex().parent(); up.isValid(); up = up.parent())
        EXPECT_TRUE(form->tv1->isExpanded(up));

    // P1 holds an active component: not deleted; P2 goes.
    ASSERT_TRUE(form->SelectKey(500, TBomPdtData::Product));
    // The question is answered with yes, so a row count still at 4 means that the form refused,
    // not that the user declined.
    op.answerConfirm(true);
    form->BOM_delClick();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT")), 4);
    ASSERT_TRUE(form->SelectKey(600, TBomPdtData::Product));
    op.answerConfirm(true);
    form->BOM_delClick();
    // P2 has no components, so exactly one row goes: 4 becomes 3.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BOM_BILL_OF_MATERIALS_PDT")), 3);
}

TEST_F(BomPdtForm, AMemoLongerThanItsColumnStaysWithTheMessageAndNothingIsWritten)
{
    node(500, 0, 0, "P1", "WIP");
    std::unique_ptr<QWidget> widget = openByMenu();
    auto* form = qobject_cast<TfrmBomPdt*>(widget.get());
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->SelectKey(500, TBomPdtData::Product));
    op.clear();
    // 300 characters against the limit of 200 that the message has to name.
    const QString typed = QString(QStringLiteral("注")).repeated(300);
    form->DBMemo2->setPlainText(typed);
    QFocusEvent out(QEvent::FocusOut);
    // Leaving the memo is simulated by the event itself, so the test needs no real keyboard focus.
    // sendEvent delivers at once, so the message is there on the next line and the event may live
    // on the stack.
    QApplication::sendEvent(form->DBMemo2, &out);
    const QStringList said = shown();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.at(0).contains(QStringLiteral("200"))) << said.at(0).toStdString();
    EXPECT_EQ(form->DBMemo2->toPlainText(), typed) << "the typed text stays";
    // Null, not the first 200 characters: a text that is too long is not cut to fit.
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT COMMENT FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 500")).isNull());

    op.clear();
    // close() returns false when the form ignores the close event, here because the memo still
    // cannot be posted.
    EXPECT_FALSE(form->close()) << "closing keeps the form and the text";
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(form->DBMemo2->toPlainText(), typed);
    form->DBMemo2->setPlainText(QStringLiteral("短注释"));
    // No focus-out event is sent after the new text, so this checks that closing posts a pending
    // memo.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COMMENT FROM BOM_BILL_OF_MATERIALS_PDT WHERE ID = 500")).toString(),
              QStringLiteral("短注释"));
}

} // namespace
