#include "basedata/partners/TfrmPartnerMaster.h"
#include "basedata/CategoryNodes.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

namespace tarn::basedata {

TfrmPartnerMaster::TfrmPartnerMaster(TdmUpdata& dm, TPartnerMasterData& data, QWidget* parent)
    : ui::TreeGridForm(FormContextOf(dm), data, parent), dm_(dm), partners_(data)
{
}

TfrmPartnerMaster::~TfrmPartnerMaster() = default;

void TfrmPartnerMaster::BuildLeft(const TPartnerMasterTexts& texts)
{
    // The left pane takes the tree's place before the tree moves into it.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    splitter()->replaceWidget(0, PageControl1);
    pgCtrl = new QTabWidget(this);
    pgCtrl->setObjectName(QStringLiteral("pgCtrl"));

    // The tree over the partner grid and its navigator.
    auto* treeTab = new QWidget(PageControl1);
    auto* treeLayout = new QVBoxLayout(treeTab);
    treeLayout->setContentsMargins(2, 2, 2, 2);
    auto* treeSplit = new QSplitter(Qt::Vertical, treeTab);
    treeSplit->setObjectName(QStringLiteral("Splitter1"));
    tv1 = tree();
    tv1->setObjectName(QStringLiteral("tv1"));
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv1->installEventFilter(this);
    treeSplit->addWidget(tv1);
    tv1->show();
    auto* gridPane = new QWidget(treeSplit);
    auto* gridLayout = new QVBoxLayout(gridPane);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    Grid1 = grid();
    Grid1->setObjectName(QStringLiteral("Grid1"));
    setColumns({ui::GridColumn::text(QStringLiteral("CODE"), texts.code),
                ui::GridColumn::text(QStringLiteral("NAME"), texts.name)});
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->horizontalHeader()->setStretchLastSection(true);
    Grid1->setColumnWidth(0, 80);
    auto actions = std::make_unique<ui::DataSetRows>(&partners_.rows());
    actions->onInsert = [this] {
        int row = -1;
        guarded([&] { row = NewPartnerRow(); });
        if (row >= 0)
            pgCtrl->setCurrentIndex(0);
        return row;
    };
    actions->onPost = [this](int row) {
        CommitInspector();
        bool saved = false;
        guarded([&] { saved = partners_.Post(row); });
        if (saved)
            ShowCode(row);
        return saved;
    };
    actions->onDelete = [this](int row) {
        bool gone = false;
        guarded([&] { gone = DeletePartnerRow(row); });
        return gone;
    };
    actions->onCancel = [this] { guarded([this] { partners_.SelectCategory(partners_.CurrentCategory()); }); };
    actions->onEnter = [this](int row) {
        // The follow-up pages write what they hold before the cursor leaves the partner.
        if (!PagesSaved())
            return false;
        RowEntered(row);
        return true;
    };
    actions->onShown = [this] { RowEntered(CurrentRow()); };
    DBNavigator1 = ui::NewRowEditor(Grid1, gridModel(), std::move(actions), "DBNavigator1", gridPane).navigator;
    gridLayout->addWidget(DBNavigator1);
    gridLayout->addWidget(Grid1, 1);
    treeSplit->addWidget(gridPane);
    treeSplit->setStretchFactor(0, 1);
    treeSplit->setStretchFactor(1, 2);
    treeLayout->addWidget(treeSplit);
    PageControl1->addTab(treeTab, texts.treeTab);

    // The list tab: the search box over the partners found (code, name, salesman).
    auto* listTab = new QWidget(PageControl1);
    auto* listLayout = new QVBoxLayout(listTab);
    listLayout->setContentsMargins(2, 2, 2, 2);
    auto* searchBar = new QHBoxLayout;
    edtSch = new QLineEdit(listTab);
    edtSch->setObjectName(QStringLiteral("edtSch"));
    edtSch->setPlaceholderText(texts.searchHint);
    edtSch->installEventFilter(this);
    btnSch = new QPushButton(QStringLiteral("查询"), listTab);
    btnSch->setObjectName(QStringLiteral("btnSch"));
    searchBar->addWidget(edtSch, 1);
    searchBar->addWidget(btnSch);
    listLayout->addLayout(searchBar);
    schModel_ = new ui::DataSetModel(this);
    schModel_->setDataSet(&partners_.rows());
    schModel_->setColumns({ui::GridColumn::text(QStringLiteral("CODE"), texts.code),
                           ui::GridColumn::text(QStringLiteral("NAME"), texts.name),
                           ui::GridColumn::text(QStringLiteral("belong_to_op"), texts.holder)});
    gridSch = new ui::GridView(listTab);
    gridSch->setObjectName(QStringLiteral("gridSch"));
    gridSch->setSourceModel(schModel_);
    gridSch->setReadOnly(true);
    gridSch->setSelectionMode(QAbstractItemView::SingleSelection);
    gridSch->horizontalHeader()->setStretchLastSection(true);
    listLayout->addWidget(gridSch, 1);
    keepLayout(*gridSch);
    PageControl1->addTab(listTab, QStringLiteral("列表查询"));

    connect(btnSch, &QPushButton::clicked, this, &TfrmPartnerMaster::btnSchClick);
    connect(edtSch, &QLineEdit::returnPressed, this, &TfrmPartnerMaster::btnSchClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmPartnerMaster::PageControl1Change);
    // A partner chosen in the list is the current one of the navigator too.
    connect(gridSch->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const int row = gridSch->currentSourceRow();
        if (row >= 0 && row != CurrentRow())
            Grid1->setCurrentSourceRow(row);
    });
}

int TfrmPartnerMaster::CurrentRow() const
{
    return Grid1->currentSourceRow();
}

int TfrmPartnerMaster::CurrentCategory() const
{
    const QVariant key = currentNode();
    return key.isNull() ? 0 : key.toInt();
}

void TfrmPartnerMaster::ShowPartners(int row)
{
    schModel_->reload();
    DBNavigator1->Reload(row);
    RowEntered(CurrentRow());
}

void TfrmPartnerMaster::btnSchClick()
{
    if (!PostPending())
        return;
    bool searched = false;
    guarded([&] { searched = partners_.Search(edtSch->text()); });
    if (searched)
        ShowPartners(0);
}

void TfrmPartnerMaster::edtSchDblClick()
{
    edtSch->setText(dm_.GlobalParams().GetUserName());
}

void TfrmPartnerMaster::PageControl1Change()
{
    if (PageControl1->currentIndex() != 0)
        return;
    // Back on the tree: what the pages hold is written, every partner of the category read.
    if (!PostPending())
        return;
    guarded([this] { partners_.SelectCategory(CurrentCategory()); });
    ShowPartners(0);
}

bool TfrmPartnerMaster::eventFilter(QObject* watched, QEvent* event)
{
    // F2 renames the chosen category.
    if (watched == tv1 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2
        && rights().canEdit) {
        const QModelIndex node = tv1->currentIndex();
        if (node.isValid())
            if (const auto label = AskLabel(QStringLiteral("类别名称"), node.data().toString()))
                tv1Edited(*label);
        return true;
    }
    if (watched == edtSch && event->type() == QEvent::MouseButtonDblClick)
        edtSchDblClick();
    return ui::TreeGridForm::eventFilter(watched, event);
}

std::optional<QString> TfrmPartnerMaster::AskLabel(const QString& prompt, const QString& initial)
{
    return AskCategoryLabel(dm_, prompt, initial, partners_.CategoryTable(), QStringLiteral("label"));
}

void TfrmPartnerMaster::NewCategoryUnder(std::optional<int> parent, const QString& prompt, bool child)
{
    if (!parent)
        return;
    const auto label = AskLabel(partners_.CategoryMsg("MSG07") + QStringLiteral("\n") + prompt, QString());
    if (!label)
        return;
    int id = 0;
    guarded([&] { id = partners_.NewCategory(*parent, *label, child); });
    if (id > 0)
        guarded([&] { ShowNewCategory(*this, child, id, *label); });
}

void TfrmPartnerMaster::tv1NewBigClick()
{
    std::optional<int> parent;
    guarded([&] { parent = partners_.SiblingParent(CurrentCategory()); });
    NewCategoryUnder(parent, partners_.CategoryMsg("MSG08"), false);
}

void TfrmPartnerMaster::tv1NewMidClick()
{
    std::optional<int> parent;
    guarded([&] { parent = partners_.ChildParent(CurrentCategory()); });
    NewCategoryUnder(parent, partners_.CategoryMsg("MSG10"), true);
}

void TfrmPartnerMaster::N1Click()
{
    const QModelIndex node = tv1->currentIndex();
    // Only the children the tree shows count: sub-categories never opened stay and show as roots.
    const bool showsChildren = node.isValid() && treeModel()->isLoaded(node) && treeModel()->rowCount(node) > 0;
    bool gone = false;
    guarded([&] { gone = partners_.DeleteCategory(CurrentCategory(), showsChildren); });
    if (gone)
        RemoveChosenCategory(*this);
}

void TfrmPartnerMaster::tv1Edited(const QString& label)
{
    bool renamed = false;
    guarded([&] { renamed = partners_.RenameCategory(CurrentCategory(), label); });
    if (renamed)
        RenameChosenCategory(*this, label);
}

void TfrmPartnerMaster::currentNodeChanged(const QModelIndex& current, const QModelIndex&)
{
    if (!PostPending())
        return;
    const QVariant key = treeModel()->keyOf(current);
    guarded([&] { partners_.SelectCategory(key.isNull() ? 0 : key.toInt()); });
    loadNodeChildren(current);
    ShowPartners(0);
    emit nodeChosen(key);
}

void TfrmPartnerMaster::reloadRows()
{
    PostPending();
    guarded([this] { partners_.SelectCategory(CurrentCategory()); });
    ShowPartners(0);
}

bool TfrmPartnerMaster::PostPending()
{
    CommitInspector();
    return DBNavigator1->PostPending() && PagesSaved();
}

} // namespace tarn::basedata
