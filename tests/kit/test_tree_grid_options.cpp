// The tree + grid base for nodes that stand for more than categories: a widget under the tree,
// and a click on the chosen node that reads its rows again without reading its children again.
#include "KitFixture.h"
#include "OpenedForm.h"
#include "platform/ui/TreeGridForm.h"
#include "shared/FormKit.h"
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>

using namespace tarn;

namespace {

// Two roots, the first with one child; counts what the base asks.
class CountedNodes : public ui::TreeGridData {
public:
    std::vector<ui::CategoryNode> childNodes(const QVariant& parent) override
    {
        ++childReads[parent.isNull() ? 0 : parent.toInt()];
        if (parent.isNull())
            return {{1, QStringLiteral("一")}, {3, QStringLiteral("三")}};
        if (parent.toInt() == 1)
            return {{2, QStringLiteral("一之一")}};
        return {};
    }
    db::DataSet& rows() override { return rows_; }
    void loadRows(const QVariant& node) override { ++rowReads[node.toInt()]; }
    QHash<int, int> childReads;
    QHash<int, int> rowReads;

private:
    db::DataSet rows_;
};

class NodeForm : public ui::TreeGridForm {
public:
    explicit NodeForm(TdmUpdata& dm) : ui::TreeGridForm(FormContextOf(dm), data_) {}
    CountedNodes data_;
};

class TreeGridOptions : public test::KitForms {
protected:
    // A press and a release of the left button on the node, as the operator clicks.
    static void Click(NodeForm& form, const QModelIndex& node)
    {
        QWidget* viewport = form.tree()->viewport();
        const QPointF at = form.tree()->visualRect(node).center();
        const QPointF global = viewport->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    }
};

TEST_F(TreeGridOptions, AFooterSharesTheTreesColumnUnderIt)
{
    test::OpenedForm<NodeForm> form(*dm);
    auto* footer = new QLabel(QStringLiteral("图片"));
    form.setTreeFooter(footer);
    form.setTreeFooter(new QLabel(QStringLiteral("second"), &form)); // one footer only
    form.resize(700, 400);
    form.show();
    ASSERT_TRUE(form.loadTree());
    EXPECT_EQ(form.treeFooter(), footer);
    EXPECT_TRUE(form.tree()->isVisible());
    EXPECT_TRUE(footer->isVisible());
    auto* column = qobject_cast<QSplitter*>(footer->parentWidget());
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->widget(0), form.tree());
    EXPECT_EQ(column->parentWidget(), form.splitter());
    EXPECT_LE(form.tree()->geometry().bottom(), footer->geometry().top());
}

TEST_F(TreeGridOptions, AClickOnTheChosenNodeChoosesItAgainOnlyWithTheOption)
{
    for (bool again : {true, false}) {
        test::OpenedForm<NodeForm> form(*dm);
        form.setClickChoosesAgain(again);
        form.resize(700, 400);
        form.show();
        QVariantList chosen;
        QObject::connect(&form, &ui::TreeGridForm::nodeChosen, [&chosen](const QVariant& key) { chosen << key; });
        ASSERT_TRUE(form.loadTree()); // chooses the first root
        const QModelIndex first = form.treeModel()->find(1);
        ASSERT_TRUE(first.isValid());
        EXPECT_EQ(form.data_.rowReads.value(1), 1);
        EXPECT_EQ(form.data_.childReads.value(1), 1);
        Click(form, first);
        EXPECT_EQ(form.data_.rowReads.value(1), again ? 2 : 1);
        EXPECT_EQ(form.data_.childReads.value(1), 1); // the children stay as read
        EXPECT_EQ(chosen.count(), again ? 2 : 1);
        // A click that chooses another node reads it once.
        const QModelIndex child = form.treeModel()->find(2);
        ASSERT_TRUE(child.isValid());
        Click(form, child);
        EXPECT_EQ(form.currentNode().toInt(), 2);
        EXPECT_EQ(form.data_.rowReads.value(2), 1);
        // Chosen again by the form itself, whatever the option.
        form.chooseAgain();
        EXPECT_EQ(form.data_.rowReads.value(2), 2);
        EXPECT_EQ(chosen.last().toInt(), 2);
    }
}

} // namespace
