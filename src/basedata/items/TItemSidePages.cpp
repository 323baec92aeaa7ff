/*
 * Gives an item its side pages: picture and colour, inspection characteristics, warehouse
 * operators, interchange groups, an attachment bar, and a command that spreads its export tax
 * rates. Each page or bar owns a data object that does the storage work, while the code here lays
 * out widgets, applies the user's rights and passes clicks on. An item enters through setItem,
 * where an id of 0 or less means no item, and each constructor ends with setItem(0) once its
 * widgets exist. The two row pages share a base whose Build must run before setItem. Stored
 * colours and attachment names are announced by signals.
 */
#include "basedata/items/TItemSidePages.h"
#include "basedata/MasterRows.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/items/TItemAttachment.h"
#include "basedata/items/TItemInterchangeData.h"
#include "basedata/items/TItemSideData.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/PictureBox.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdataMedia.h"
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarn::basedata {

namespace {

// A cell chosen from a fixed list of values ("检验级别": I to VII).
class SideChoiceDelegate : public QStyledItemDelegate {
public:
    SideChoiceDelegate(QStringList values, QObject* parent) : QStyledItemDelegate(parent), values_(std::move(values)) {}
    // The blank entry comes first and stands for no value, so the listed values start at index 1.
    // With T, N and R they sit at 1, 2 and 3, which setEditorData and setModelData both rely on.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        combo->addItem(QString());
        combo->addItems(values_);
        return combo;
    }
    // Stored text is trimmed before the search, so "N " opens on N. A value outside the list makes
    // findText return -1, and qMax turns that into 0, the blank entry, so the combo never opens
    // without a current entry.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        combo->setCurrentIndex(qMax(0, combo->findText(index.data(Qt::EditRole).toString().trimmed())));
    }
    // The blank entry is written as an empty QVariant instead of an empty string, so the model is
    // told that the cell has no value.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QComboBox*>(editor)->currentText();
        model->setData(index, text.isEmpty() ? QVariant() : QVariant(text));
    }

private:
    QStringList values_;
};

// The parent given here owns the button, so callers keep a plain pointer. The caption is user
// text, while the object name is the stable handle for finding the widget.
QPushButton* SidePageButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

} // namespace

// --- Picture and colour ------------------------------------------------------------------------

TItemPicturePage::TItemPicturePage(TdmUpdata& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), data_(std::make_unique<TItemSideData>(dm)),
      picture_(std::make_unique<TPictureHolder>()), canEdit_(LoadedRights(dm).canEdit),
      canPrint_(LoadedRights(dm).canPrint)
{
    setObjectName(QStringLiteral("TItemPicturePage"));
    Image1 = new ui::PictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setMinimumSize(240, 180);
    // A double-click on the picture or the colour panel has no signal connected here, so both
    // widgets send their events through this page's eventFilter.
    Image1->installEventFilter(this);
    BindPicture(*picture_, *Image1);
    btnLoadImage = SidePageButton(this, "btnLoadImage", QStringLiteral("导入图象"), QStringLiteral("小于100KB的jpg"));
    btnDelImage = SidePageButton(this, "btnDelImage", QStringLiteral("删除图象"));
    pnlColor = new QLabel(this);
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    pnlColor->setFrameShape(QFrame::Panel);
    pnlColor->setFrameShadow(QFrame::Sunken);
    pnlColor->setMinimumSize(120, 60);
    pnlColor->installEventFilter(this);
    btnSetColor = SidePageButton(this, "btnSetColor", QStringLiteral("设置物料颜色"));
    btnClearColor = SidePageButton(this, "btnClearColor", QStringLiteral("清除颜色"));
    connect(btnLoadImage, &QPushButton::clicked, this, [this] { btnLoadImageClick(); });
    connect(btnDelImage, &QPushButton::clicked, this, [this] { btnDelImageClick(); });
    connect(btnSetColor, &QPushButton::clicked, this, [this] { btnSetColorClick(); });
    connect(btnClearColor, &QPushButton::clicked, this, [this] { btnClearColorClick(); });
    // The colour dialog sits behind a replaceable function, so btnSetColorClick doesn't depend on
    // a real dialog. QColorDialog returns an invalid colour on cancel, which becomes nullopt here.
    chooseColor = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this, QStringLiteral("设置物料颜色"));
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };

    auto* pictureBox = new QGroupBox(QStringLiteral("物料图形"), this);
    auto* pictureLayout = new QVBoxLayout(pictureBox);
    pictureLayout->addWidget(Image1, 1);
    auto* pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(btnLoadImage);
    pictureButtons->addWidget(btnDelImage);
    pictureButtons->addStretch();
    pictureLayout->addLayout(pictureButtons);
    auto* colorBox = new QGroupBox(QStringLiteral("物料颜色"), this);
    auto* colorLayout = new QVBoxLayout(colorBox);
    colorLayout->addWidget(pnlColor);
    colorLayout->addWidget(btnSetColor);
    colorLayout->addWidget(btnClearColor);
    colorLayout->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(pictureBox, 1);
    layout->addWidget(colorBox);
    // Must stay last: setItem touches the colour panel and all four buttons, so they have to exist
    // by now.
    setItem(0);
}

// The members, the holder among them, are destroyed before QWidget deletes its child widgets.
// Clearing the callback first means that nothing the holder does while going away can call back
// into this page.
TItemPicturePage::~TItemPicturePage()
{
    picture_->OnChange = nullptr;
}

bool TItemPicturePage::Shown(const TdmUpdata& dm)
{
    return dm.GlobalParams().GetSys103001() != 0;
}

// The data object must get the item before LoadPicture and ItemColor, since both read for the item
// it currently holds. Any id of 0 or less is stored as 0, so the rest of the page can test for
// itemId_ > 0.
void TItemPicturePage::setItem(qint64 itemId)
{
    itemId_ = itemId > 0 ? itemId : 0;
    data_->SetItem(itemId_);
    picture_->Clear(); // an unreadable picture never leaves the one of the item before
    data_->LoadPicture(*picture_);
    ShowColor(data_->ItemColor());
    // Qt keeps a child disabled while its parent is, so enabling the buttons below has no effect
    // without an item. They still need their own state: once the page is enabled, a user without
    // the edit right would otherwise get working buttons.
    setEnabled(itemId_ > 0);
    for (QPushButton* b : {btnLoadImage, btnDelImage, btnSetColor, btnClearColor})
        b->setEnabled(canEdit_);
}

void TItemPicturePage::ShowColor(int color)
{
    SetPanelColor(color, *pnlColor);
}

void TItemPicturePage::btnLoadImageClick()
{
    data_->ImportPicture(*picture_);
}

void TItemPicturePage::btnDelImageClick()
{
    data_->DeletePicture(*picture_);
}

// Viewing isn't tied to the edit right; the print right is handed over for the external opening
// instead.
void TItemPicturePage::ImageDblClick()
{
    dm_.OpenImageExternally(*picture_, canPrint_);
}

void TItemPicturePage::btnSetColorClick()
{
    if (itemId_ <= 0) {
        dm_.Op().showMessage(QStringLiteral("请选择需要设置颜色的物料"), TdmUpdata::ProgramTitle());
        return;
    }
    // Unpacks the stored number with red in the lowest byte. For example 0xFF8000 gives red 0x00,
    // green 0x80 and blue 0xFF, an azure blue and not the orange that the usual RRGGBB reading
    // would suggest. Zero means no colour, so the dialog then starts at white.
    const int current = data_->ItemColor();
    const QColor initial = current > 0 ? QColor(current & 0xFF, (current >> 8) & 0xFF, (current >> 16) & 0xFF)
                                       : QColor(Qt::white);
    // An unset chooseColor counts as a cancelled choice, because calling an empty std::function
    // would throw.
    const std::optional<QColor> chosen = chooseColor ? chooseColor(initial) : std::nullopt;
    if (!chosen) {
        ShowColor(0);
        return;
    }
    // Stored as the system keeps colours: 0x00BBGGRR.
    const int color = chosen->red() | (chosen->green() << 8) | (chosen->blue() << 16);
    // The panel takes the new colour and listeners are told only after the write has succeeded, so
    // a refused write is never announced.
    if (data_->SetItemColor(color)) {
        ShowColor(color);
        emit colorChanged(itemId_, color);
    }
}

void TItemPicturePage::btnClearColorClick()
{
    // Zero is both the stored value and the signalled value for no colour. Without an item only
    // the panel is blanked: nothing is written and no signal goes out.
    ShowColor(0);
    if (itemId_ > 0 && data_->SetItemColor(0))
        emit colorChanged(itemId_, 0);
}

// The colour panel repeats the checks for right and item because a double-click reaches
// btnSetColorClick without passing the button and its enabled state. The event is then handed to
// the base class, which doesn't consume it, so the widget still gets its own double-click.
bool TItemPicturePage::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (object == Image1)
            ImageDblClick();
        else if (object == pnlColor && canEdit_ && itemId_ > 0)
            btnSetColorClick();
    }
    return QWidget::eventFilter(object, event);
}

// --- Rows of the item: inspection characteristics and operators ---------------------------------

TItemRowsPage::TItemRowsPage(TdmUpdata& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), data_(std::make_unique<TItemSideData>(dm)), canEdit_(LoadedRights(dm).canEdit)
{
}

// Moving the data object to item 0 writes the pending rows while the data sets still exist. The
// model is a child of this widget and outlives data_, so it must let go of the data set afterwards
// or it would point at a destroyed one. Model is null if Build never ran.
TItemRowsPage::~TItemRowsPage()
{
    data_->SetItem(0); // writes what is pending
    if (Model)
        Model->setDataSet(nullptr);
}

// Shared set-up of both row pages. The data set must belong to data_, since the destructor counts
// on that lifetime, and the callbacks in actions have to be set before the call because ownership
// moves into the row editor. Grid, Navigator and Model can be used only after it returns.
void TItemRowsPage::Build(db::DataSet& rows, QList<ui::GridColumn> columns, const QString& table, const char* gridName,
                          std::function<void()> load, std::unique_ptr<ui::DataSetRows> actions)
{
    // The loader is kept because setItem runs it again for each item. It also runs once here, so
    // the data set has been read before the model is attached to it.
    load_ = std::move(load);
    load_();
    Model = new ui::DataSetModel(this);
    Model->setDataSet(&rows);
    Model->setColumns(std::move(columns));
    Model->limitTo(dm_.Data_01().columnFacts(), table);
    // The edit right is applied to the model as well as to the grid below, so neither depends on
    // the other to keep cells locked.
    Model->setReadOnly(!canEdit_);
    actions->setDataSet(&rows);
    const ui::RowEditor editor = ui::NewRowEditor(this, gridName, Model, std::move(actions), "Navigator");
    Grid = editor.grid;
    Navigator = editor.navigator;
    Grid->setReadOnly(!canEdit_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    editor.addTo(layout, ui::NavigatorAt::Above);
}

// The order matters: SetItem first writes the pending rows of the item being left, and only then
// may load_ replace the rows with those of the new item. The navigator is reloaded last, when the
// new rows are in place. Calling this before Build would hit an empty load_ and a null Navigator.
void TItemRowsPage::setItem(qint64 itemId)
{
    itemId_ = itemId > 0 ? itemId : 0;
    data_->SetItem(itemId_);
    load_();
    Navigator->Reload(0);
    setEnabled(itemId_ > 0);
    Navigator->setEnabled(canEdit_);
}

TItemInspectionPage::TItemInspectionPage(TdmUpdata& dm, QWidget* parent) : TItemRowsPage(dm, parent)
{
    setObjectName(QStringLiteral("TItemInspectionPage"));
    using ui::GridColumn;
    auto actions = std::make_unique<ui::DataSetRows>();
    // The row still being edited is posted before a new one is added. If that post is refused, -1
    // goes back and no row is inserted, so the user stays with the row that needs correcting. A
    // new row takes the next ck_Num: after 4 comes 5.
    actions->onInsert = [this] {
        return data_->PostInspection(PendingRow(data_->Inspection())) ? data_->InsertInspection() : -1;
    };
    actions->onPost = [this](int row) { return data_->PostInspection(row); };
    actions->onDelete = [this](int row) { return data_->DeleteInspection(row); };
    actions->onCancel = [this] { data_->CancelInspection(); };
    Build(data_->Inspection(),
          {GridColumn::text(QStringLiteral("ck_Num"), QStringLiteral("标号")),
           GridColumn::text(QStringLiteral("special_CODE"), QStringLiteral("特征值编码"), true),
           GridColumn::text(QStringLiteral("special_NAME"), QStringLiteral("特征值名称")),
           GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位")),
           GridColumn::text(QStringLiteral("STD_VALUE"), QStringLiteral("标准值"), true),
           GridColumn::text(QStringLiteral("LEFT_VALUE"), QStringLiteral("负偏差"), true),
           GridColumn::text(QStringLiteral("RIGHT_VALUE"), QStringLiteral("正偏差"), true),
           GridColumn::text(QStringLiteral("CHECK_LEVEL"), QStringLiteral("检验级别"), true),
           GridColumn::text(QStringLiteral("cur_Stage"), QStringLiteral("检验状态"), true),
           GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true)},
          QStringLiteral("inv_items_special_inv"), "GridInspection", [this] { data_->LoadInspection(); },
          std::move(actions));

    // The lookup source is held by a shared pointer, so it lives on in the delegate after this
    // constructor returns.
    auto standards = std::make_shared<ui::LookupSource>(dm.Data_01(), TItemSideData::CheckSpecialLookupSql(),
                                                        QVariantList{}, QStringLiteral("CODE"));
    // The grid is the delegate's parent because Qt's setItemDelegateForColumn doesn't take
    // ownership. The same holds for the choice delegates below.
    auto* codes = new ui::LookupDelegate(standards, ui::LookupDelegate::Store::Code, Grid);
    codes->setColumns({{QStringLiteral("CODE"), QStringLiteral("编码")},
                       {QStringLiteral("NAME"), QStringLiteral("名称")},
                       {QStringLiteral("UNIT_NAME"), QStringLiteral("单位")},
                       {QStringLiteral("STD_VALUE"), QStringLiteral("标准值")},
                       {QStringLiteral("LEFT_VALUE"), QStringLiteral("左差值")},
                       {QStringLiteral("RIGHT_VALUE"), QStringLiteral("右差值")}});
    codes->setOperator(&dm.Op());
    // The index counts rows as the grid shows them, while the data object counts rows of the data
    // set, so the row is translated first. ChooseCheckSpecial fills further fields of the row
    // directly in the data set, which is why the whole row is refreshed; when it returns false the
    // row is unchanged and needs no repaint.
    connect(codes, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        const int sourceRow = Grid->sourceRow(index.row());
        if (data_->ChooseCheckSpecial(sourceRow, row.code))
            Model->refreshRow(sourceRow);
    });
    // Delegates are attached by looking up the column name, so reordering the columns passed to
    // Build doesn't break them. This has to follow Build, which creates both the grid and the
    // model.
    Grid->setItemDelegateForColumn(Model->columnOf(QStringLiteral("special_CODE")), codes);
    Grid->setItemDelegateForColumn(Model->columnOf(QStringLiteral("CHECK_LEVEL")),
                                   new SideChoiceDelegate(TItemSideData::CheckLevels(), Grid));
    // The stage is chosen as the item master's own: tightened, normal or reduced.
    const int stage = Model->columnOf(QStringLiteral("cur_Stage"));
    Grid->setItemDelegateForColumn(stage, new SideChoiceDelegate({QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("R")}, Grid));
    Model->setHeaderData(stage, Qt::Horizontal, dm.GetMsg(QStringLiteral("frmtv_ItemBase"), QStringLiteral("MSG12")), Qt::ToolTipRole);
    setItem(0);
}

TItemOperatorsPage::TItemOperatorsPage(TdmUpdata& dm, QWidget* parent) : TItemRowsPage(dm, parent)
{
    setObjectName(QStringLiteral("TItemOperatorsPage"));
    using ui::GridColumn;
    auto actions = std::make_unique<ui::DataSetRows>();
    // Same rule as for inspection rows: a refused post of the pending row returns -1 and stops the
    // insert. InsertOperator also gives -1 when no item is shown.
    actions->onInsert = [this] { return data_->PostOperator(PendingRow(data_->Operators())) ? data_->InsertOperator() : -1; };
    actions->onPost = [this](int row) { return data_->PostOperator(row); };
    actions->onDelete = [this](int row) { return data_->DeleteOperator(row); };
    actions->onCancel = [this] { data_->CancelOperators(); };
    Build(data_->Operators(),
          {GridColumn::text(QStringLiteral("OpCODE"), QStringLiteral("编码"), true),
           GridColumn::text(QStringLiteral("OpNAME"), QStringLiteral("登陆名称")),
           GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期")),
           GridColumn::text(QStringLiteral("CREATED_BY"), QStringLiteral("创建人id")),
           GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后更新")),
           GridColumn::text(QStringLiteral("LAST_UPDATED_BY"), QStringLiteral("更新人ID"))},
          QStringLiteral("inv_items_Op"), "GridOperators", [this] { data_->LoadOperators(); }, std::move(actions));

    auto operators = std::make_shared<ui::LookupSource>(dm.Data_01(), TItemSideData::OperatorLookupSql());
    auto* codes = new ui::LookupDelegate(operators, ui::LookupDelegate::Store::Code, Grid);
    codes->setOperator(&dm.Op());
    // The cell shows the operator's code, but the choice is passed on by key, because
    // ChooseOperator checks the Detail row by its id. The refresh brings in the other fields it
    // sets, such as the update stamp.
    connect(codes, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        const int sourceRow = Grid->sourceRow(index.row());
        if (data_->ChooseOperator(sourceRow, row.key.toLongLong()))
            Model->refreshRow(sourceRow);
    });
    Grid->setItemDelegateForColumn(Model->columnOf(QStringLiteral("OpCODE")), codes);
    setItem(0);
}

// --- Interchange groups ------------------------------------------------------------------------------

TItemInterchangePage::TItemInterchangePage(TdmUpdata& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), data_(std::make_unique<TItemInterchangeData>(dm)),
      canEdit_(LoadedRights(dm).canEdit)
{
    setObjectName(QStringLiteral("TItemInterchangePage"));
    // Both data sets are read before the models are attached; group 0 stands for no group chosen.
    data_->LoadGroups();
    data_->LoadMembers(0);
    GroupModel = new ui::DataSetModel(this);
    GroupModel->setDataSet(&data_->Groups());
    GroupModel->setColumns({ui::GridColumn::text(QStringLiteral("Comment"), QStringLiteral("互换说明"))});
    MemberModel = new ui::DataSetModel(this);
    MemberModel->setDataSet(&data_->Members());
    MemberModel->setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
                             ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("物料名称"))});
    GridGroups = ui::NewEditGrid(this, "GridGroups", GroupModel);
    GridMembers = ui::NewEditGrid(this, "GridMembers", MemberModel);
    // Neither grid is edited in place. Groups and memberships change only through the four
    // buttons, whose handlers pass the request to the data object and then reload the grids.
    GridGroups->setReadOnly(true);
    GridMembers->setReadOnly(true);
    // The handler is tied to the selection model the grid has now. Qt views get a new one when
    // their model is set again, so giving this grid another model later would silently end the
    // link between groups and members. An invalid index becomes row -1, no group.
    connect(GridGroups->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { GroupChosen(current.isValid() ? GridGroups->sourceRow(current.row()) : -1); });

    BitBtn4 = SidePageButton(this, "BitBtn4", QStringLiteral("新建互换类"));
    btnAdd = SidePageButton(this, "btnAdd", QStringLiteral("加入"));
    btnDelete = SidePageButton(this, "btnDelete", QStringLiteral("删除"));
    btnEdit = SidePageButton(this, "btnEdit", QStringLiteral("修改说明"));
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn4, btnAdd, btnDelete, btnEdit}) {
        buttons->addWidget(b);
        b->setEnabled(canEdit_);
    }
    buttons->addStretch();
    auto* grids = new QHBoxLayout;
    grids->addWidget(GridGroups, 2);
    grids->addWidget(GridMembers, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttons);
    layout->addLayout(grids, 1);
    setItem(0);
}

// Both models are children of this widget and are deleted after data_, which owns their data sets,
// so they are detached while those still exist.
TItemInterchangePage::~TItemInterchangePage()
{
    GroupModel->setDataSet(nullptr);
    MemberModel->setDataSet(nullptr);
}

bool TItemInterchangePage::Shown(const TdmUpdata& dm)
{
    return dm.IsSys201040On();
}

// Unlike the other pages, the data object isn't told the item here; each call that needs the item
// passes it along. With no item, group 0 is shown.
void TItemInterchangePage::setItem(qint64 itemId)
{
    itemId_ = itemId > 0 ? itemId : 0;
    ShowGroups(itemId_ > 0 ? data_->GroupOf(itemId_) : 0, itemId_);
    setEnabled(itemId_ > 0);
}

// Brings both grids back in line with the database and puts the selection on the given group and
// member. Every handler that changes something ends here, because a change can add or remove rows
// and so shift the row numbers held before.
void TItemInterchangePage::ShowGroups(qint64 groupId, qint64 memberItemId)
{
    // Reloading and selecting would otherwise fire currentRowChanged and load members for passing
    // rows. With the signals blocked, the members are loaded once, by the direct call to
    // GroupChosen below.
    const QSignalBlocker block(GridGroups->selectionModel());
    data_->LoadGroups();
    GroupModel->reload();
    const int row = data_->GroupRow(groupId);
    if (row >= 0)
        GridGroups->setCurrentSourceRow(row);
    // Called even for row -1, so the members of the previously shown group don't stay on screen.
    // It must come before MemberRow, which searches the members just loaded.
    GroupChosen(row);
    const int member = data_->MemberRow(memberItemId);
    if (member >= 0)
        GridMembers->setCurrentSourceRow(member);
}

void TItemInterchangePage::GroupChosen(int row)
{
    // The data set is filled first and the model reloaded afterwards, so the grid doesn't go on
    // showing the previous members. A negative row loads group 0.
    data_->LoadMembers(row >= 0 ? data_->Groups().value(row, QStringLiteral("id")).toLongLong() : 0);
    MemberModel->reload();
}

// Returns 0 when no row is current, the same value that stands for no group elsewhere on this
// page.
qint64 TItemInterchangePage::CurrentGroup() const
{
    const int row = GridGroups->currentSourceRow();
    return row >= 0 ? data_->Groups().value(row, QStringLiteral("id")).toLongLong() : 0;
}

void TItemInterchangePage::BitBtn4Click()
{
    // An outcome can name a group even when nothing was done, and the grids then move to that
    // group. When it is neither done nor names a group, the grids and their selection are left as
    // they are.
    const TItemInterchangeData::Outcome outcome = data_->NewGroup(itemId_);
    if (outcome.done || outcome.group)
        ShowGroups(outcome.group, itemId_);
}

void TItemInterchangePage::btnAddClick()
{
    // Joins the page's item, not the selected member, to the current group. The grids are reloaded
    // whatever the outcome, so they show what is really stored.
    const TItemInterchangeData::Outcome outcome = data_->Join(itemId_, CurrentGroup());
    ShowGroups(outcome.group, itemId_);
}

void TItemInterchangePage::btnDeleteClick()
{
    const int row = GridMembers->currentSourceRow();
    if (row < 0)
        return;
    // Removes the member selected in the right-hand grid, which need not be the item of the page.
    // The group stays on display, and 0 is passed as the member because the removed one can no
    // longer be selected.
    const TItemInterchangeData::Outcome outcome =
        data_->Remove(data_->Members().value(row, QStringLiteral("Itemid")).toLongLong());
    ShowGroups(outcome.group, 0);
}

void TItemInterchangePage::btnEditClick()
{
    // The selected member's item id is read before the edit, since ShowGroups reloads the grid and
    // its row number may no longer fit. The id lets the same member be selected again afterwards.
    const int member = GridMembers->currentSourceRow();
    const qint64 memberItem = member >= 0 ? data_->Members().value(member, QStringLiteral("Itemid")).toLongLong() : 0;
    const TItemInterchangeData::Outcome outcome = data_->EditComment(CurrentGroup());
    if (outcome.done)
        ShowGroups(outcome.group, memberItem);
}

// --- Attachment ----------------------------------------------------------------------------------------

TItemAttachmentBar::TItemAttachmentBar(TdmUpdata& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), attachment_(std::make_unique<TItemAttachment>(dm))
{
    setObjectName(QStringLiteral("TItemAttachmentBar"));
    btnUp = SidePageButton(this, "btnUp", QStringLiteral("上传附件"),
                   QStringLiteral("上传图纸、工艺等资料，必须是RAR格式（要先设置FTP服务器，并把FTP信息放在系统表中）"));
    btnDown = SidePageButton(this, "btnDown", QStringLiteral("下载附件"), QStringLiteral("下载图纸、工艺等资料，RAR格式"));
    connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(btnUp);
    layout->addWidget(btnDown);
    // Users without the edit right don't see the bar at all, so neither upload nor download is
    // offered to them.
    setVisible(LoadedRights(dm).canEdit);
    setItem(0);
}

// Defined here and not left implicit, because unique_ptr can delete a TItemAttachment only where
// its full type is known.
TItemAttachmentBar::~TItemAttachmentBar() = default;

void TItemAttachmentBar::setItem(qint64 itemId)
{
    itemId_ = itemId > 0 ? itemId : 0;
    Enable();
}

// The server setting is asked for again on each item change, so the buttons follow its state at
// that moment. Both buttons need a server and an item.
void TItemAttachmentBar::Enable()
{
    serverSet_ = attachment_->ServerSet();
    btnUp->setEnabled(serverSet_ && itemId_ > 0);
    btnDown->setEnabled(serverSet_ && itemId_ > 0);
}

void TItemAttachmentBar::btnUpClick()
{
    // The name is read after the upload has succeeded, so listeners receive the one now held for
    // the item. A failed or cancelled upload sends no signal.
    if (itemId_ > 0 && attachment_->Upload(itemId_))
        emit docInfoChanged(itemId_, attachment_->AttachmentName(itemId_));
}

void TItemAttachmentBar::btnDownClick()
{
    if (itemId_ > 0)
        attachment_->Download(itemId_);
}

// --- Export tax rates -----------------------------------------------------------------------------------

void UpdateExportTaxRates(TdmUpdata& dm, qint64 itemId, QWidget* parent)
{
    Q_UNUSED(parent); // the questions go through the operator interface
    const QString section = QString::fromLatin1(TItemSideData::Section);
    if (!dm.Op().confirm(dm.GetMsg(section, QStringLiteral("MSG35")), TdmUpdata::ProgramTitle()) || itemId <= 0)
        return;
    // Zero or more is the number of price lines changed, so the closing message also appears when
    // the item stands in no price list and the count is 0. Only -1, an item that doesn't exist,
    // ends without it.
    if (TItemSideData::UpdateExportRatesAllLists(dm, itemId) >= 0)
        dm.ShowMsg(section, QStringLiteral("MSG31"));
}

} // namespace tarn::basedata
