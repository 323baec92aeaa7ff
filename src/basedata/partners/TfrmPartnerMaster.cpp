/*
 * Runs a master window in which one data set of partners feeds the tree tab's grid, the search
 * list and the inspector on the right. A side's constructor has to call BuildLeft, then
 * BuildPartnerPage, then SetUpForm, and ShowFirst at the end, because each uses widgets made by
 * the ones before. Choosing a category, searching or loading one partner first writes what is
 * pending, then replaces the rows and goes through ShowPartners. RowEntered is where a change of
 * row arrives: it binds the code box, the currency picker and the inspector, and tells the
 * follow-up pages when the partner is another one.
 */
#include "basedata/partners/TfrmPartnerMaster.h"
#include "platform/ui/KitForm.h"
#include "basedata/CategoryNodes.h"
#include "basedata/routings/TfrmCostom_Vendor_LoadIn.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>

namespace tarn::basedata {

namespace {

const QString CodeField = QStringLiteral("CODE");
const QString CurrencyField = QStringLiteral("INVOICECURRENCE");

} // namespace

// Only references are kept here, so `dm` and `data` must outlive the form. The public widget
// pointers stay null until the build methods have run.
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
    // The row stays -1 when no row could be made, and only a real new row brings the partner's
    // page to the front.
    actions->onInsert = [this] {
        int row = -1;
        guarded([&] { row = NewPartnerRow(); });
        if (row >= 0)
            pgCtrl->setCurrentIndex(0);
        return row;
    };
    actions->onPost = [this](int row) {
        // A value typed and refused (said) stops the post.
        if (!ui::EndHeldTyping(inspector_, &op()))
            return false;
        bool saved = false;
        guarded([&] { saved = partners_.Post(row); });
        // The code box is set again after a save because its read-only state depends on the row's
        // state and stored code, which saving can change.
        if (saved)
            ShowCode(row);
        return saved;
    };
    actions->onDelete = [this](int row) {
        bool gone = false;
        guarded([&] { gone = DeletePartnerRow(row); });
        return gone;
    };
    // Cancel selects the current category again instead of undoing the one row in place.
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
    // The search list shows the same data set as Grid1, so a source row number means the same
    // partner in both. The selection handler below relies on this when it hands its row straight
    // to Grid1.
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
        // The comparison with CurrentRow() skips a move to the row that is already current, and a
        // row below 0 (nothing chosen) leaves the navigator where it is.
        if (row >= 0 && row != CurrentRow())
            Grid1->setCurrentSourceRow(row);
    });
}

// Needs pgCtrl from BuildLeft. Without a connection the page is still built, but the length limits
// and the currency list are left out.
ui::RowInspector* TfrmPartnerMaster::BuildPartnerPage(const TPartnerPageTexts& texts,
                                                     const QList<ui::InspectorRow>& rows)
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(texts.objectName);
    scroll->setWidgetResizable(true);
    auto* holder = new QWidget(scroll);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(2, 2, 2, 2);

    // The code box and the currency picker, the buttons beside them, above the rows.
    partnerBar_ = new QHBoxLayout;
    auto* pickers = new QFormLayout;
    pickers->setContentsMargins(0, 0, 0, 0);
    const QString& table = partners_.MasterTable();
    edtCode = new QLineEdit(holder);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    if (context().conn)
        if (const int size = context().conn->columnFacts().maxLength(table, CodeField); size > 0)
            edtCode->setMaxLength(size);
    pickers->addRow(texts.codeLabel, edtCode);
    lkpLMnyType = new ui::LookupCombo(holder);
    lkpLMnyType->setObjectName(QStringLiteral("lkpLMnyType"));
    lkpLMnyType->setOperator(&dm_.Op());
    lkpLMnyType->setAllowEmpty(true);
    // The query gives MoneyCode as both ID and CODE, since the row stores the code itself in
    // INVOICECURRENCE; MoneyName serves for display.
    if (context().conn)
        lkpLMnyType->setSource(std::make_shared<ui::LookupSource>(
            *context().conn, QStringLiteral("SELECT MoneyCode AS ID, MoneyCode AS CODE, MoneyName AS NAME FROM FnMoneyType")));
    if (!texts.currencyTip.isEmpty())
        lkpLMnyType->setToolTip(texts.currencyTip);
    pickers->addRow(texts.currencyLabel, lkpLMnyType);
    partnerBar_->addLayout(pickers, 1);
    BitBtn1 = new QPushButton(texts.importCaption, holder);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    partnerBar_->addWidget(BitBtn1);
    layout->addLayout(partnerBar_);

    inspector_ = new ui::RowInspector(holder);
    inspector_->setObjectName(texts.inspectorName);
    inspector_->setRows(rows);
    inspector_->setModel(gridModel()); // writes through the grid's model: the cursor stays
    if (context().conn) {
        // The grid's model gets the same column limits as the inspector, because both write into
        // the same rows.
        inspector_->limitTo(context().conn->columnFacts(), table);
        gridModel()->limitTo(context().conn->columnFacts(), table);
    }
    layout->addWidget(inspector_);
    layout->addStretch(1);
    scroll->setWidget(holder);
    pgCtrl->addTab(scroll, texts.caption);

    // On the short page the picker is hidden, not left out, so RowEntered and lkpLMnyTypeExit can
    // use it without a null test.
    lkpLMnyType->setVisible(texts.fullPage);
    connect(inspector_, &ui::RowInspector::edited, this, &TfrmPartnerMaster::FieldEdited);
    connect(edtCode, &QLineEdit::editingFinished, this, &TfrmPartnerMaster::edtCodeExit);
    connect(lkpLMnyType, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& r) {
        const int row = CurrentRow();
        if (row < 0 || !rights().canEdit)
            return;
        // The code has to be in the row before lkpLMnyTypeExit runs, because that check is given
        // only the row number. If the model does not take the value, the check is skipped.
        if (gridModel()->setFieldValue(row, CurrencyField, r.code))
            lkpLMnyTypeExit();
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmPartnerMaster::BitBtn1Click);
    return inspector_;
}

// Runs after BuildPartnerPage: it sets the rights on the inspector, the picker and BitBtn1, which
// would still be null before.
QAction* TfrmPartnerMaster::SetUpForm(const QString& handoverCaption, const QString& categoryMime)
{
    setContentWidget(pgCtrl);
    splitter()->setStretchFactor(0, 0);
    splitter()->setStretchFactor(1, 1);
    splitter()->setSizes({300, 880});

    const bool canEdit = rights().canEdit;
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    tv1NewBig = PopupMenu1->addAction(QStringLiteral("新建同级类别"));
    tv1NewMid = PopupMenu1->addAction(QStringLiteral("新建子类别"));
    N1 = PopupMenu1->addAction(QStringLiteral("删除类别"));
    PopupMenu1->addSeparator();
    QAction* handover = PopupMenu1->addAction(handoverCaption);
    // The handover needs the add right, but the menu itself opens only with the edit right, so
    // reaching it from the tree takes both.
    handover->setEnabled(rights().canAdd);
    // Without the edit right the tree has no pop-up at all.
    if (canEdit) {
        tv1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tv1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { PopupMenu1->popup(tv1->viewport()->mapToGlobal(at)); });
    }
    connect(tv1NewBig, &QAction::triggered, this, &TfrmPartnerMaster::tv1NewBigClick);
    connect(tv1NewMid, &QAction::triggered, this, &TfrmPartnerMaster::tv1NewMidClick);
    connect(N1, &QAction::triggered, this, &TfrmPartnerMaster::N1Click);
    tv1->setNodeMimeType(categoryMime);
    // The tree takes partner rows dropped on a category. The grid is the source of those drags and
    // starts none without the edit right.
    tv1->setAcceptedMimeTypes({rowsMimeType()});
    Grid1->setDragEnabled(canEdit);

    inspector_->setReadOnly(!canEdit);
    lkpLMnyType->setReadOnly(!canEdit);
    DBNavigator1->setEnabled(canEdit);
    BitBtn1->setEnabled(canEdit);
    return handover;
}

void TfrmPartnerMaster::AddPage(QWidget* page, const char* objectName, const QString& caption)
{
    page->setObjectName(QString::fromLatin1(objectName));
    pgCtrl->addTab(page, caption);
    keepLayouts(*page);
}

void TfrmPartnerMaster::FillDeptPickLists()
{
    guarded([this] {
        // The codes are read once and the same list is given to all six fields.
        const QStringList depts = partners_.DeptCodes();
        for (const char* field : {"EditInfoDept", "OrderInputDept", "OrderAuditDept", "OrderApproveDept", "OrderConfirmDept",
                                  "OrderPrintDept"})
            inspector_->setPickList(QString::fromLatin1(field), depts);
    });
}

// The build methods must have run. The roots are loaded before the navigator moves to its first
// row, and Rescale comes after the resize so that it works on the final size.
void TfrmPartnerMaster::ShowFirst(QWidget* page)
{
    guarded([this] { treeModel()->loadRoots(); });
    DBNavigator1->Reload(0);
    pgCtrl->setCurrentWidget(page);
    PageControl1->setCurrentIndex(0);
    resize(1180, 720);
    Rescale();
}

// A row below 0 or past the end counts as no partner: the inspector is unbound, the code and
// currency are emptied and the follow-up pages get 0. EnterPartner comes first because its answer
// decides whether the row must be redrawn (Claimed) and whether the right side is visible at all
// (Hidden).
void TfrmPartnerMaster::RowEntered(int row)
{
    db::DataSet& rows = partners_.rows();
    const bool exists = row >= 0 && row < rows.rowCount();
    TPartnerMasterData::Ownership seen = TPartnerMasterData::Ownership::Shown;
    guarded([&] { seen = partners_.EnterPartner(exists ? row : -1); });
    if (seen == TPartnerMasterData::Ownership::Claimed)
        gridModel()->refreshRow(row);
    pgCtrl->setVisible(seen != TPartnerMasterData::Ownership::Hidden);
    inspector_->bind(&rows, exists ? row : -1);
    ShowCode(row);
    {
        // Filling the picker must not pass for a choice by the operator, which would write the
        // currency back into the row.
        const QSignalBlocker quiet(lkpLMnyType);
        const QString currency = exists ? rows.value(row, CurrencyField).toString().trimmed() : QString();
        guarded([&] {
            // A code the picker does not accept leaves it empty, while the value in the row stays
            // untouched.
            if (currency.isEmpty() || !lkpLMnyType->setCode(currency))
                lkpLMnyType->clear();
        });
    }
    // An inserted row counts as 0 because the follow-up pages need a partner that is already
    // saved.
    const qint64 partner = exists && rows.rowState(row) != db::DataSet::RowState::Inserted
        ? rows.value(row, QStringLiteral("ID")).toLongLong()
        : 0;
    // Entering the same partner again does not reload the pages. Going from saved partner 17 to a
    // new row gives 0, which differs from 17, so the pages are told. shownPartner_ starts at -1,
    // so even a first call with 0 gets through.
    if (partner != shownPartner_) {
        shownPartner_ = partner;
        ShowFollowUp(partner);
    }
}

// A stored code stays as it is (orders name the partner by it); a row without one takes it.
void TfrmPartnerMaster::ShowCode(int row)
{
    const db::DataSet& rows = partners_.rows();
    const bool exists = row >= 0 && row < rows.rowCount();
    {
        const QSignalBlocker quiet(edtCode);
        edtCode->setText(exists ? rows.value(row, CodeField).toString() : QString());
    }
    // The stored code decides, not the one shown: with a blank stored code and "A02" typed, the
    // box stays open for correction, while a stored "A01" locks it. The test of `exists` stands
    // first so that the row's state is not asked for a row that isn't there.
    edtCode->setReadOnly(!rights().canEdit || !exists
                         || (rows.rowState(row) != db::DataSet::RowState::Inserted
                             && !rows.originalValue(row, rows.columnIndex(CodeField)).toString().trimmed().isEmpty()));
}

void TfrmPartnerMaster::FieldEdited(const QString& field)
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // A currency typed in the inspector goes through the same check as one chosen in the picker.
    // Field names are compared without regard to case.
    if (field.compare(CurrencyField, Qt::CaseInsensitive) == 0)
        lkpLMnyTypeExit();
    gridModel()->refreshRow(row);
}

void TfrmPartnerMaster::edtCodeExit()
{
    const int row = CurrentRow();
    // editingFinished also fires when the box merely loses focus, so an unchanged text is turned
    // away here; otherwise just leaving the box would write to the row.
    if (row < 0 || edtCode->isReadOnly() || partners_.rows().value(row, CodeField).toString() == edtCode->text())
        return;
    gridModel()->setFieldValue(row, CodeField, edtCode->text());
}

// CurrencyLeft answers true when it has changed the row's currency back. Only then are the grid
// row and the picker brought into line with the row; in the other case they already show it.
void TfrmPartnerMaster::lkpLMnyTypeExit()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    bool setBack = false;
    guarded([&] { setBack = partners_.CurrencyLeft(row); });
    if (!setBack)
        return;
    gridModel()->refreshRow(row);
    const QSignalBlocker quiet(lkpLMnyType);
    guarded([&] { lkpLMnyType->setCode(partners_.rows().value(row, CurrencyField).toString().trimmed()); });
}

void TfrmPartnerMaster::BitBtn1Click()
{
    const int category = CurrentCategory();
    // CurrentCategory gives 0 when no node is chosen, and an import needs a category to put the
    // partners in.
    if (category <= 0) {
        dm_.Op().showMessage(QStringLiteral("Please select a type node then try it again!"), TdmUpdata::ProgramTitle());
        return;
    }
    if (!PostPending())
        return;
    // The checks are off just while the dialog runs. exec() blocks until it is closed, and they
    // are on again before reloadRows reads the partners.
    partners_.SetChecksEnabled(false);
    {
        TfrmCostom_Vendor_LoadIn dialog(dm_, nullptr, this);
        dialog.setWindowTitle(partners_.Msg(QStringLiteral("MSG04")));
        dialog.TargetTable = partners_.MasterTable();
        dialog.TypeID = category;
        dialog.ShowImportPage(0);
        dialog.exec();
    }
    partners_.SetChecksEnabled(true);
    reloadRows(); // the partners imported
}

void TfrmPartnerMaster::ShowPartner(qint64 id)
{
    // The load replaces the rows, so a change still pending must be written first; if it is
    // refused, the present list stays.
    if (!PostPending())
        return;
    guarded([&] { partners_.LoadPartner(id); });
    ShowPartners(0);
}

bool TfrmPartnerMaster::mayClose()
{
    // The base class is asked first, so nothing is written when it already keeps the form open.
    return ui::KitForm::mayClose() && PostPending();
}

int TfrmPartnerMaster::CurrentRow() const
{
    return Grid1->currentSourceRow();
}

// 0 stands for no category, as does a node whose key is null.
int TfrmPartnerMaster::CurrentCategory() const
{
    const QVariant key = currentNode();
    return key.isNull() ? 0 : key.toInt();
}

// The search list is reloaded along with the navigator because both show the same data set.
// RowEntered is then called outright, so the right side is bound to the rows just read; a repeated
// call for the same partner leaves the follow-up pages alone.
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
    // A search that was not carried out leaves the list and the current row as they are.
    if (searched)
        ShowPartners(0);
}

void TfrmPartnerMaster::edtSchDblClick()
{
    edtSch->setText(dm_.GlobalParams().GetUserName());
}

void TfrmPartnerMaster::PageControl1Change()
{
    // Only the change to the tree tab (index 0) does anything; going to the list tab keeps the
    // rows already read.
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
        // The key is used up even when no node is chosen or the prompt is cancelled, so the tree
        // does not handle F2 as well.
        return true;
    }
    // The double click fills the box and is still passed on, so the line edit handles it in its
    // usual way.
    if (watched == edtSch && event->type() == QEvent::MouseButtonDblClick)
        edtSchDblClick();
    return ui::TreeGridForm::eventFilter(watched, event);
}

std::optional<QString> TfrmPartnerMaster::AskLabel(const QString& prompt, const QString& initial)
{
    return AskCategoryLabel(dm_, prompt, initial, partners_.CategoryTable(), QStringLiteral("label"));
}

// An empty `parent` ends the command without a prompt, and so does a cancelled label. The id stays
// 0 unless the category was created, so the tree gets a new node only for one that exists.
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

// The pending change is written while the old rows are still there, since SelectCategory replaces
// them. nodeChosen goes out last, when the list and the pages already show the new category, and
// is not sent if the change was refused.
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

// The order matters: text still being typed in the inspector goes into the row first, then the
// navigator writes the row, then the pages write theirs. If the row is refused, the pages are not
// asked.
bool TfrmPartnerMaster::PostPending()
{
    inspector_->commitPending();
    return DBNavigator1->PostPending() && PagesSaved();
}

} // namespace tarn::basedata
