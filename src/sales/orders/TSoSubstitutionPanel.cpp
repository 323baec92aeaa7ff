/*
 * Lets the operator replace components of one order line with substitutes, using a component tree
 * on the left and the grid of replacement rows on the right. ShowLine hands the line to data_, and
 * the extract button then builds the tree, whose children are read as nodes are opened. The chosen
 * node drives the rest: it moves the grid to its row, is what AddRow adds, and decides which
 * substitutes the drop-down offers. Both views read from data_, so a change there has to be
 * followed by a reload or a row refresh. Database errors in these actions are shown through guard.
 */
#include "sales/orders/TSoSubstitutionPanel.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/LookupCombo.h"
#include "shared/TdmUpdata.h"

#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::sales {

namespace {

const QString SubstituteCodeField = QStringLiteral("New_ITEM_CODE");

QToolButton* SubstitutionButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

TSoSubstitutionPanel::TSoSubstitutionPanel(TdmUpdata& dm, db::Connection& conn, QWidget* parent)
    : QWidget(parent), dm_(dm), dialogs_(dm), data_(dm, conn, dialogs_)
{
    setObjectName(QStringLiteral("pnlSubstitutions"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);

    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    btnExtract = SubstitutionButton(QStringLiteral("btnExtract"), QStringLiteral("提取子项目"), left);
    leftLayout->addWidget(btnExtract, 0, Qt::AlignLeft);
    tree = new ui::CategoryTreeView(left);
    tree->setObjectName(QStringLiteral("tvProduct"));
    leftLayout->addWidget(tree, 1);
    buildTree();

    tabs = new QTabWidget(split);
    tabs->setObjectName(QStringLiteral("tabsSubstitution"));
    auto* page = new QWidget(tabs);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    btnAdd = SubstitutionButton(QStringLiteral("btnAdd"), QStringLiteral("增加"), page);
    btnDelete = SubstitutionButton(QStringLiteral("btnDelete"), QStringLiteral("删除"), page);
    bar->addWidget(btnAdd);
    bar->addWidget(btnDelete);
    bar->addStretch(1);
    pageLayout->addLayout(bar);
    grid = new ui::GridView(page);
    grid->setObjectName(QStringLiteral("gridSubstitutions"));
    pageLayout->addWidget(grid, 1);
    tabs->addTab(page, QStringLiteral("替代项目"));
    buildGrid();
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 5);

    // Each works with the rows once the cell being typed is written (KitForm::endTyping of the
    // form around the panel).
    connect(btnExtract, &QAbstractButton::clicked, this, [this] { BuildTree(); });
    connect(btnAdd, &QAbstractButton::clicked, this, [this] { AddRow(); });
    connect(btnDelete, &QAbstractButton::clicked, this, [this] { DeleteRow(); });
    // Comes last because it touches the grid model and all three buttons; it also sets their state
    // before any line has been shown.
    refresh(-1);
}

TSoSubstitutionPanel::~TSoSubstitutionPanel() = default;

// Sets up the model and its signals once, from the constructor. BuildTree, which differs only in
// its capital, is the action that extracts the components.
void TSoSubstitutionPanel::buildTree()
{
    treeModel_ = new ui::CategoryTreeModel(this);
    tree->setModel(treeModel_);
    tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    treeModel_->setLoader([this](const QVariant& parentKey) {
        std::vector<ui::CategoryNode> nodes;
        // A null key asks for the top level, which holds one node or, when data_ has no root,
        // none. Other keys are nodes packed by toVariant, so fromVariant gets back the node to
        // list children for.
        if (parentKey.isNull()) {
            if (const auto& root = data_.Root())
                nodes.push_back({root->toVariant(), root->text()});
            return nodes;
        }
        for (const SubstitutionNode& child : data_.Children(SubstitutionNode::fromVariant(parentKey)))
            nodes.push_back({child.toVariant(), child.text()});
        return nodes;
    });
    // A node that cannot be read: "err011" of the data module.
    connect(treeModel_, &ui::CategoryTreeModel::loadFailed, this,
            [this] { dm_.Op().showMessage(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err011"))); });
    // Connected after setModel, because a Qt view gets a new selection model with each model and a
    // connection to the earlier one would hear nothing.
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { SelectNode(current); });
}

void TSoSubstitutionPanel::buildGrid()
{
    gridModel = new ui::DataSetModel(this);
    // The model is given data_'s own rows by address, so edits in the grid land directly in the
    // rows that Post and ChooseSubstitute work on.
    gridModel->setDataSet(&data_.Rows());
    gridModel->setColumns({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("父项编码")),
                           ui::GridColumn::text(QStringLiteral("SUB_ITEM_CODE"), QStringLiteral("子件编码")),
                           ui::GridColumn::text(QStringLiteral("SUB_ITEM_NAME"), QStringLiteral("子件名称")),
                           ui::GridColumn::number(QStringLiteral("Need_QUANTITY"), QStringLiteral("构成数量")),
                           ui::GridColumn::text(SubstituteCodeField, QStringLiteral("新子件编码"), true),
                           ui::GridColumn::text(QStringLiteral("New_ITEM_NAME"), QStringLiteral("新子件名称")),
                           ui::GridColumn::number(QStringLiteral("NdChgeToNum"), QStringLiteral("新构成数量"), true),
                           ui::GridColumn::text(QStringLiteral("TechComment"), QStringLiteral("客户特殊要求"), true)});
    gridModel->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("OM_So_Lines_Item_Changes"));
    grid->setItemDelegate(new ui::DataSetDelegate(grid));
    grid->setSourceModel(gridModel);

    // The component's interchange group, bound when the cell is entered.
    substitutes_ = std::make_shared<ui::LookupSource>(
        dm_.Data_01(),
        QStringLiteral("SELECT i.ID, i.CODE, i.NAME, i.UNIT_OF_ISSUE, i.LOW_LEVEL_CODE FROM ItemChgeDetail d "
                       "JOIN inv_items i ON i.ID = d.Itemid WHERE d.Mid = ? AND d.Mid <> 0"),
        QVariantList{0});
    substitutePicker = new ui::LookupDelegate(substitutes_, ui::LookupDelegate::Store::Code, grid);
    substitutePicker->setObjectName(QStringLiteral("substitutePicker"));
    substitutePicker->setColumns({{QStringLiteral("CODE"), QStringLiteral("物料编码")},
                                  {QStringLiteral("NAME"), QStringLiteral("物料名称")},
                                  {QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")},
                                  {QStringLiteral("LOW_LEVEL_CODE"), QStringLiteral("低位码")}});
    substitutePicker->setOperator(&dm_.Op());
    // Needs the columns set above, since the position is looked up by field name. In Qt a column's
    // delegate takes precedence over the one set for the whole view.
    grid->setItemDelegateForColumn(gridModel->columnOf(SubstituteCodeField), substitutePicker);
    // The index counts rows as the view shows them, so sourceRow translates it to the row of the
    // data set.
    connect(substitutePicker, &ui::LookupDelegate::rowChosen, this,
            [this](const QModelIndex& index, const ui::LookupRow& row) { substituteChosen(grid->sourceRow(index.row()), row.key); });
    connect(gridModel, &ui::DataSetModel::rowEdited, this, &TSoSubstitutionPanel::rowEdited);
    cells_ = new ui::GridCellWatch(grid);
    connect(cells_, &ui::GridCellWatch::cellEntered, this, &TSoSubstitutionPanel::cellEntered);
}

// Only DbError is caught; other exceptions pass through. Callers mostly ignore the result and
// preset their own variable instead, so a failure leaves that at false, -1 or 0.
bool TSoSubstitutionPanel::guard(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const db::DbError& e) {
        dm_.Op().showMessage(e.message());
        return false;
    }
}

// The tree and grid are reloaded even when SetLine fails, so they show what data_ holds at that
// point.
void TSoSubstitutionPanel::ShowLine(const SubstitutionLine& line)
{
    guard([&] { data_.SetLine(line); });
    treeModel_->loadRoots();   // the tree waits for "提取子项目"
    refresh(-1);
}

// Brings the grid, its read-only state and the buttons in line with data_. Pass the row to make
// current afterwards, or -1 for none; a row out of range is ignored.
void TSoSubstitutionPanel::refresh(int keepRow)
{
    // Cleared first, so that if the question itself fails the panel stays locked.
    editable_ = false;
    guard([&] { editable_ = data_.Editable(); });
    gridModel->reload();
    gridModel->setReadOnly(!editable_);
    btnAdd->setEnabled(editable_);
    btnDelete->setEnabled(editable_);
    // Extracting depends only on a line being shown, not on the rows being editable.
    btnExtract->setEnabled(data_.Line().lineId > 0);
    // Done after the reload, so the row is looked for among the new rows. With no current cell the
    // column is -1, which qMax turns into the first column.
    if (keepRow >= 0 && keepRow < data_.Rows().rowCount())
        grid->setCurrentSourceRow(keepRow, qMax(0, grid->currentIndex().column()));
}

bool TSoSubstitutionPanel::BuildTree()
{
    bool built = false;
    guard([&] {
        built = data_.BuildTree();
        treeModel_->loadRoots();
    });
    refresh(-1);
    // Selecting the root runs SelectNode, which opens it and looks for its row in the grid; the
    // refresh has to come first so that the grid holds the current rows.
    if (built && treeModel_->rowCount() > 0)
        tree->setCurrentIndex(treeModel_->index(0, 0));
    return built;
}

std::optional<SubstitutionNode> TSoSubstitutionPanel::SelectedNode() const
{
    const QModelIndex current = tree->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return SubstitutionNode::fromVariant(treeModel_->keyOf(current));
}

// Called by the tree's selection and open to direct calls. A direct call with another node first
// makes it current, which enters here a second time; the indexes then match, so it goes no deeper.
void TSoSubstitutionPanel::SelectNode(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (tree->currentIndex() != index)
        tree->setCurrentIndex(index);   // comes back here through the selection
    // Children are read only once for a node, so coming back to it costs no further query.
    if (!treeModel_->isLoaded(index))
        guard([&] { treeModel_->loadChildren(index); });
    tree->expand(index);
    // A component without a replacement row gives a negative number, and the grid then stays where
    // it is.
    const int row = data_.RowOf(SubstitutionNode::fromVariant(treeModel_->keyOf(index)).itemId);
    if (row >= 0)
        grid->setCurrentSourceRow(row, qMax(0, grid->currentIndex().column()));
}

// Needs a node chosen in the tree. The button's enabled state doubles as the permission, so a
// direct call is refused just as a click would be.
bool TSoSubstitutionPanel::AddRow()
{
    const std::optional<SubstitutionNode> node = SelectedNode();
    if (!node || !btnAdd->isEnabled())
        return false;
    // Stays -1 if Add throws, which makes refresh select nothing and the result false.
    int row = -1;
    guard([&] { row = data_.Add(*node); });
    refresh(row);
    return row >= 0;
}

bool TSoSubstitutionPanel::DeleteRow()
{
    const int row = grid->currentSourceRow();
    if (row < 0 || !btnDelete->isEnabled())
        return false;
    bool deleted = false;
    guard([&] { deleted = data_.Delete(row); });
    // Keeps the cursor near the deleted row: deleting row 2 of rows 0 to 2 selects row 1, and
    // deleting the only row gives -1, no selection.
    refresh(qMin(row, data_.Rows().rowCount() - 1));
    return deleted;
}

void TSoSubstitutionPanel::cellEntered(int row, const QString& field)
{
    if (field != SubstituteCodeField || !editable_)
        return;
    // The drop-down offers the group of the component chosen in the tree (none: the refusal).
    const std::optional<SubstitutionNode> node = SelectedNode();
    int group = 0;
    guard([&] { group = data_.AlternativeGroup(row, node ? &*node : nullptr); });
    // The query leaves out group 0, so a failed lookup or a negative answer, raised to 0 here,
    // gives an empty drop-down rather than the previous cell's substitutes.
    substitutes_->setValues({qMax(0, group)});
}

// Fields other than the substitute code are posted as soon as they are edited. The row is
// refreshed even when posting fails, so the grid shows what data_ holds.
void TSoSubstitutionPanel::rowEdited(int row, const QString& field)
{
    if (field == SubstituteCodeField) {
        // A code chosen from the drop-down is taken by substituteChosen; an emptied one is not kept.
        if (data_.Rows().value(row, field).toString().trimmed().isEmpty()) {
            // Without this the emptied code would stay as a pending change in the rows, since this
            // branch returns before Post.
            data_.Rows().cancelUpdates();
            gridModel->refreshRow(row);
        }
        return;
    }
    guard([&] { data_.Post(row); });
    gridModel->refreshRow(row);
}

// Passes the dataset row, the tree's node or null, and the key of the chosen item. The row is
// redrawn whether or not the choice was taken, so a code that was refused does not linger on
// screen.
void TSoSubstitutionPanel::substituteChosen(int row, const QVariant& itemId)
{
    const std::optional<SubstitutionNode> node = SelectedNode();
    guard([&] { data_.ChooseSubstitute(row, node ? &*node : nullptr, itemId.toInt()); });
    gridModel->refreshRow(row);
}

} // namespace tarn::sales
