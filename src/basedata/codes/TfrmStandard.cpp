/*
 * Shows the code categories as a tree under one root and the items of the chosen category in a
 * grid, both fed by TStandardData. TStandardTree answers the tree form: childNodes supplies the
 * nodes and loadRows switches the category. FormCreate has to open the data before it loads the
 * tree, because the nodes come from the categories read there. Item edits run through the
 * navigator's callbacks, and closing hands over to CloseForm.
 */
#include "basedata/codes/TfrmStandard.h"
#include "platform/ui/RowNavigator.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QCloseEvent>

namespace tarn::basedata {

// A null key asks for the root, the root's key (-1) asks for the categories, and a category's own
// key gives an empty list, so the tree is two levels deep.
std::vector<ui::CategoryNode> TStandardTree::childNodes(const QVariant& parentKey)
{
    std::vector<ui::CategoryNode> nodes;
    if (parentKey.isNull())
        nodes.push_back({TStandardData::NoCategory, rootText_});
    else if (parentKey.toInt() == TStandardData::NoCategory)
        for (const TStandardData::Category& c : data_.Categories())
            nodes.push_back({c.id, c.name});
    return nodes;
}

void TStandardTree::loadRows(const QVariant& nodeKey)
{
    const int categoryId = nodeKey.isNull() ? TStandardData::NoCategory : nodeKey.toInt();
    // The cancel removes the row that held up the first call, so the second one goes straight to
    // loading.
    if (!data_.SelectCategory(categoryId)) {
        data_.CancelItemEdits();
        data_.SelectCategory(categoryId);
    }
}

// The base class is handed tree_ before that member is constructed, so its constructor may only
// keep the reference. data_ has to be declared before tree_, which is built on it.
TfrmStandard::TfrmStandard(TdmUpdata& dm, QWidget* parent)
    : ui::TreeGridForm(FormContextOf(dm), tree_, parent), data_(dm),
      tree_(data_, dm.GetMsg(QString::fromLatin1(TStandardData::Section), QStringLiteral("MSG01")))
{
    FormCreate();
}

TfrmStandard::~TfrmStandard() = default;

void TfrmStandard::FormCreate()
{
    setObjectName(QStringLiteral("frmStandard"));
    setWindowTitle(QStringLiteral("标准代码设置"));
    tree()->setObjectName(QStringLiteral("TreeView1"));
    grid()->setObjectName(QStringLiteral("Grid1"));
    guarded([this] { data_.Open(); });
    const bool canEdit = data_.CanEdit();

    setColumns({ui::GridColumn::text(QStringLiteral("Xmbh"), QStringLiteral("项目编号"), true),
                ui::GridColumn::text(QStringLiteral("Xmnr"), QStringLiteral("项目内容"), true),
                ui::GridColumn::text(QStringLiteral("bz"), QStringLiteral("备注"), true),
                ui::GridColumn::text(QStringLiteral("bz1"), QStringLiteral("备注1"), true),
                ui::GridColumn::text(QStringLiteral("bz2"), QStringLiteral("备注2"), true)});
    if (context().conn)
        gridModel()->limitTo(context().conn->columnFacts(), QStringLiteral("DMXM"));
    grid()->setSelectionMode(QAbstractItemView::SingleSelection);
    // Categories are fixed and items belong to theirs: nothing is dragged here.
    grid()->setDragEnabled(false);
    tree()->setDragEnabled(false);
    tree()->setAcceptDrops(false);
    tree()->viewport()->setAcceptDrops(false);

    auto items = std::make_unique<ui::DataSetRows>(&data_.Items());
    items->onInsert = [this] { return data_.InsertItem(); };
    items->onPost = [this](int row) { return data_.PostItem(row); };
    items->onDelete = [this](int row) { return data_.DeleteItem(row); };
    items->onCancel = [this] { data_.CancelItemEdits(); };
    DBNavigator1 = ui::NewRowEditor(grid(), gridModel(), std::move(items), "DBNavigator1", grid()->parentWidget())
                       .setEditable(canEdit)
                       .navigator;
    // Above the grid, left of 打印 and 输出.
    if (auto* column = qobject_cast<QBoxLayout*>(grid()->parentWidget()->layout())) {
        // If the first entry of the column is itself a box layout, the navigator goes to its left
        // end; otherwise it gets a place of its own at the top.
        auto* bar = column->count() > 0 ? qobject_cast<QBoxLayout*>(column->itemAt(0)->layout()) : nullptr;
        if (bar)
            bar->insertWidget(0, DBNavigator1);
        else
            column->insertWidget(0, DBNavigator1);
    }
    // Choosing a node replaces the rows, so the navigator starts again at the first one.
    connect(this, &ui::TreeGridForm::nodeChosen, this, [this] { DBNavigator1->Reload(0); });

    resize(820, 460);
    // Comes after the navigator is made and connected, because the handler above uses
    // DBNavigator1.
    loadTree();
    // A category has no nodes below it: read so, it shows no expander.
    const QModelIndex root = treeModel()->index(0, 0);
    for (int i = 0; i < treeModel()->rowCount(root); ++i)
        guarded([&] { treeModel()->loadChildren(treeModel()->index(i, 0, root)); });
    Rescale();
}

void TfrmStandard::whenClosing()
{
    // Does nothing about pending rows if the close has already saved them; the cleanup of the
    // table still runs.
    data_.CloseForm();
}

} // namespace tarn::basedata
