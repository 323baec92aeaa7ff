/*
 * Builds the item master form and carries each operator action to data_, which does the checking
 * and the storing. Choosing a category posts the pending row, has data_ read that category's items
 * and makes the navigator show the first one. The navigator's hooks end in RowEntered, which binds
 * the three inspectors, the code field and the pickers to that row and hands the item id to the
 * side pages through sideItem_. Edits from inspectors, pickers and the code field meet in
 * FieldEdited, which runs the rule for the column and refreshes the row. Steps that leave the row
 * or need it stored post it first.
 */
#include "basedata/items/Tfrm_ItemNewCreate.h"
#include "platform/ui/KitForm.h"
#include "basedata/CategoryNodes.h"
#include "basedata/SharedNames.h"
#include "basedata/items/ItemInspectorRows.h"
#include "basedata/items/ItemRowRules.h"
#include "basedata/MasterRows.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/items/TItemSideData.h"
#include "basedata/items/TItemLoadIn.h"
#include "basedata/items/TItemSidePages.h"
#include "basedata/items/TfrmItem_LoadIn.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>

namespace tarn::basedata {

namespace {

// The rows of a page without those a system parameter hides.
QList<ui::InspectorRow> MasterRowsShown(const QList<ui::InspectorRow>& rows, const QSet<QString>& hidden)
{
    // The field names are matched with their exact case, so a name in the hidden set must be
    // spelled as in the row list or the row stays visible. The order of the rows is kept.
    QList<ui::InspectorRow> shown;
    for (const ui::InspectorRow& r : rows)
        if (!hidden.contains(r.field))
            shown << r;
    return shown;
}

} // namespace

// The base class receives data_ before that member is constructed, so the base constructor may
// keep the reference but not use the object. The body then goes in a fixed order: widgets,
// navigator hooks, side pages, signal connections and last FormCreate, which loads data and needs
// all the earlier parts in place.
Tfrm_ItemNewCreate::Tfrm_ItemNewCreate(TdmUpdata& dm, QWidget* parent)
    : ui::TreeGridForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm)
{
    setObjectName(QStringLiteral("frm_ItemNewCreate"));
    setWindowTitle(QStringLiteral("物料主文件"));
    const bool canEdit = rights().canEdit;

    // The tree with the search box above it.
    tv1 = tree();
    tv1->setObjectName(QStringLiteral("tv1"));
    auto* treePane = new QWidget(this);
    auto* treeLayout = new QVBoxLayout(treePane);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    auto* findBar = new QHBoxLayout;
    EditPdtCode = new QLineEdit(treePane);
    EditPdtCode->setObjectName(QStringLiteral("EditPdtCode"));
    EditPdtCode->setPlaceholderText(QStringLiteral("物料编码"));
    btnFind = new QPushButton(QStringLiteral("查找"), treePane);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    findBar->addWidget(EditPdtCode, 1);
    findBar->addWidget(btnFind);
    treeLayout->addLayout(findBar);
    // replaceWidget puts treePane where the tree was and leaves the tree without a parent and out
    // of sight. Adding tv1 to the pane's layout gives it an owner again, and show() is needed
    // because a widget that changes its parent becomes hidden.
    splitter()->replaceWidget(0, treePane);
    treeLayout->addWidget(tv1, 1);
    tv1->show();
    // Labels are not edited in place: F2 is caught in eventFilter, which asks for the new label
    // and renames through data_.
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("新建同级类别"));
    N2 = PopupMenu1->addAction(QStringLiteral("新建子类别"));
    N3 = PopupMenu1->addAction(QStringLiteral("删除类别"));
    PopupMenu1->addSeparator();
    N5 = PopupMenu1->addAction(QStringLiteral("复制为制造件"));
    N6 = PopupMenu1->addAction(QStringLiteral("复制为外协品"));
    N7 = PopupMenu1->addAction(QStringLiteral("复制为采购物料"));
    PopupMenu1->addSeparator();
    N4 = PopupMenu1->addAction(QStringLiteral("物料类别正确性"));
    tv1->installEventFilter(this);
    // Without the edit right the menu is built but never opens, since neither the policy nor the
    // signal is set. The actions still exist, so UpdateActions can enable and disable them without
    // testing for null.
    if (canEdit) {
        tv1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tv1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { PopupMenu1->popup(tv1->viewport()->mapToGlobal(at)); });
    }

    // The right side: the grid with its buttons over the tabs.
    auto* content = new QSplitter(Qt::Vertical, this);
    content->setObjectName(QStringLiteral("Splitter2"));
    auto* top = new QWidget(content);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    Grid1 = grid();
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // Stays null until NewRowEditor returns the navigator further down, because the navigator
    // needs the finished action hooks. Code placed before that point must not call it.
    DBNavigator1 = nullptr;
    btnLotIn = new QPushButton(QStringLiteral("导入数据"), top);
    btnLotIn->setObjectName(QStringLiteral("btnLotIn"));
    connect(btnLotIn, &QPushButton::clicked, this, &Tfrm_ItemNewCreate::btnLotInClick);
    btnSave = new QPushButton(QStringLiteral("复制"), top);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit = new QPushButton(QStringLiteral("退出"), top);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // An empty place in the button bar: the attachment bar itself is made in BuildSidePages and
    // put into this holder's layout, so that layout has to exist by then.
    pnlAttachmentHolder_ = new QWidget(top);
    auto* attachmentLayout = new QHBoxLayout(pnlAttachmentHolder_);
    attachmentLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addLayout(bar);
    topLayout->addWidget(Grid1, 1);

    auto* bottom = new QWidget(content);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto* codeBar = new QHBoxLayout;
    auto* codeLabel = new QLabel(QStringLiteral("物料编码："), bottom);
    edtItemCode = new QLineEdit(bottom);
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    // The field accepts as many characters as the CODE column holds. Without a connection, or when
    // the column facts give no positive length, the line edit keeps its own default limit.
    if (context().conn)
        if (const int size = context().conn->columnFacts().maxLength(ItemsTable, QStringLiteral("CODE")); size > 0)
            edtItemCode->setMaxLength(size);
    // The filter reports focus and mouse presses in the code field, which is when edtItemCodeEnter
    // proposes a code.
    edtItemCode->installEventFilter(this);
    btnTaxRate = new QPushButton(QStringLiteral("更新外销税率"), bottom);
    btnTaxRate->setObjectName(QStringLiteral("btnTaxRate"));
    // The same parameter decides in BaseRows whether the two export tax rate rows are shown, so
    // the button and its fields appear together.
    btnTaxRate->setVisible(dm_.GlobalParams().GetSys201135());
    codeBar->addWidget(codeLabel);
    codeBar->addWidget(edtItemCode, 1);
    codeBar->addWidget(btnTaxRate);
    bottomLayout->addLayout(codeBar);
    PageControl1 = new QTabWidget(bottom);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    bottomLayout->addWidget(PageControl1, 1);

    // Makes one scrolling tab with an inspector in it and returns the inspector. A picker panel,
    // if given, goes above the rows. Each inspector reports its edits to FieldEdited, so a
    // column's rule runs the same way on whichever page the column stands.
    const auto page = [this](const char* name, const QString& caption, const QList<ui::InspectorRow>& rows, QWidget* above) {
        auto* scroll = new QScrollArea(PageControl1);
        scroll->setObjectName(QLatin1String(name));
        scroll->setWidgetResizable(true);
        auto* holder = new QWidget(scroll);
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(2, 2, 2, 2);
        if (above)
            layout->addWidget(above);
        auto* inspector = new ui::RowInspector(holder);
        inspector->setObjectName(QLatin1String(name) + QStringLiteral("_rows"));
        inspector->setRows(rows);
        inspector->setModel(gridModel()); // writes through the grid's model: the cursor stays
        if (context().conn)
            inspector->limitTo(context().conn->columnFacts(), ItemsTable);
        layout->addWidget(inspector);
        layout->addStretch(1);
        scroll->setWidget(holder);
        PageControl1->addTab(scroll, caption);
        connect(inspector, &ui::RowInspector::edited, this,
                [this, inspector](const QString& field) { FieldEdited(inspector, field); });
        return inspector;
    };

    // The pickers: the unit (with its type), the scrap item and the offcut.
    const auto picker = [this](const char* name, const QString& select) {
        // The select has to deliver the columns ID, CODE and NAME, as the rowChosen handlers read
        // key, code and name from the chosen row. Without a connection the combo is made but has
        // no source.
        auto* combo = new ui::LookupCombo(this);
        combo->setObjectName(QLatin1String(name));
        combo->setOperator(&dm_.Op());
        combo->setAllowEmpty(true);
        if (context().conn)
            combo->setSource(std::make_shared<ui::LookupSource>(*context().conn, select));
        return combo;
    };
    auto* basePickers = new QWidget(this);
    auto* baseForm = new QFormLayout(basePickers);
    baseForm->setContentsMargins(0, 0, 0, 0);
    // A unit has no separate number here: its name serves as both ID and CODE, and NAME carries
    // the unit type. The rowChosen handler relies on this when it writes code into UNIT_OF_ISSUE
    // and name into UNIT_OF_ISSUE_TYPE.
    cbUnit = picker("cbUnit", QStringLiteral("SELECT NAME AS ID, NAME AS CODE, TYPE_NAME AS NAME FROM BAS_UNIT_DETAIL"));
    cbScrap = picker("cbScrap", QStringLiteral("SELECT CODE AS ID, CODE, NAME FROM inv_items"));
    baseForm->addRow(QStringLiteral("选择计量单位"), cbUnit);
    baseForm->addRow(QStringLiteral("选择废品物料"), cbScrap);
    auto* planPickers = new QWidget(this);
    auto* planForm = new QFormLayout(planPickers);
    planForm->setContentsMargins(0, 0, 0, 0);
    cbRemainder = picker("cbRemainder", QStringLiteral("SELECT id AS ID, RemCode AS CODE, RemName AS NAME FROM ReMainder"));
    planForm->addRow(QStringLiteral("选择余料"), cbRemainder);

    // The order of these three calls fixes the tab indexes. The basic page must stay at index 0,
    // because a new item and the opening of the form both switch to index 0.
    inspBase = page("TabSheet1", QStringLiteral("基本信息"), BaseRows(), basePickers);
    inspInv = page("TabSheet2", QStringLiteral("库存属性"), InvRows(), nullptr);
    inspPlan = page("TabSheet3", QStringLiteral("计划属性"), PlanRows(), planPickers);

    content->addWidget(top);
    content->addWidget(bottom);
    content->setStretchFactor(0, 2);
    content->setStretchFactor(1, 3);
    content->setSizes({220, 330}); // the grid keeps its rows over the tall pages in a tab
    setContentWidget(content);
    // Stretch 0 for the tree and 1 for the right side: when the form grows, the extra width goes
    // to the grid and the tabs while the tree keeps its own.
    splitter()->setStretchFactor(0, 0);
    splitter()->setStretchFactor(1, 1);
    splitter()->setSizes({260, 900});

    // The grid and its navigator.
    setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("编码")),
                ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称")),
                ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
                ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                ui::GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("计量单位"))});
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The last of the five columns takes whatever width remains, which is why only four widths are
    // set below.
    Grid1->horizontalHeader()->setStretchLastSection(true);
    // The form opens without rows to measure: widths for codes, names, model texts and numbers.
    for (int column = 0; const int width : {90, 120, 180, 140})
        Grid1->setColumnWidth(column++, width);
    // These hooks connect the navigator to data_. In insert, post and delete the result starts at
    // its failure value (-1 or false), so a step that does not complete inside guarded is reported
    // to the navigator as not done.
    auto actions = std::make_unique<ui::DataSetRows>(&data_.rows());
    // The returned number is the new row in data_.rows(), with -1 for no row. A new item opens on
    // the basic page, where its name and unit are entered.
    actions->onInsert = [this] {
        int row = -1;
        guarded([&] { row = data_.NewItem(); });
        if (row >= 0)
            PageControl1->setCurrentIndex(0);
        return row;
    };
    // All three inspectors are asked, not just the one on the open tab, because a value may still
    // be held in an editor of a page the operator has left. data_.Post runs only after each has
    // given up its typing.
    actions->onPost = [this](int row) {
        // A value typed and refused (said) stops the post.
        for (ui::RowInspector* inspector : Inspectors())
            if (!ui::EndHeldTyping(inspector, &op()))
                return false;
        bool saved = false;
        guarded([&] { saved = data_.Post(row); });
        return saved;
    };
    actions->onDelete = [this](int row) {
        bool gone = false;
        guarded([&] { gone = data_.DeleteItem(row); });
        return gone;
    };
    // Cancelling does not undo single fields: the current category is selected again, and the rows
    // read for it take the place of the edited ones.
    actions->onCancel = [this] { guarded([this] { data_.SelectCategory(data_.CurrentCategory()); }); };
    actions->onEnter = [this](int row) {
        RowEntered(row);
        return true;
    };
    actions->onShown = [this] { RowEntered(CurrentRow()); };
    DBNavigator1 = ui::NewRowEditor(Grid1, gridModel(), std::move(actions), "DBNavigator1", top).navigator;
    // The bar is filled only now because the navigator has to stand first in it and did not exist
    // when the other buttons were made.
    bar->addWidget(DBNavigator1);
    bar->addStretch(1);
    bar->addWidget(pnlAttachmentHolder_);
    bar->addWidget(btnLotIn);
    bar->addWidget(btnSave);
    bar->addWidget(btnExit);

    // Has to run before FormCreate: it sets sideItem_, which RowEntered calls as soon as a saved
    // item is shown. It also makes the pages the loop below goes through, of which tsInterchange
    // can be null.
    BuildSidePages();
    // The side pages' grids keep the operator's layouts as the item grid does.
    for (QWidget* sidePage : std::initializer_list<QWidget*>{tsInspection, tsOperators, tsInterchange})
        if (sidePage)
            keepLayouts(*sidePage);

    connect(btnFind, &QPushButton::clicked, this, &Tfrm_ItemNewCreate::btnFindClick);
    connect(EditPdtCode, &QLineEdit::returnPressed, this, &Tfrm_ItemNewCreate::btnFindClick);
    connect(btnSave, &QPushButton::clicked, this, &Tfrm_ItemNewCreate::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(edtItemCode, &QLineEdit::editingFinished, this, &Tfrm_ItemNewCreate::edtItemCodeExit);
    connect(N1, &QAction::triggered, this, &Tfrm_ItemNewCreate::N1Click);
    connect(N2, &QAction::triggered, this, &Tfrm_ItemNewCreate::N2Click);
    connect(N3, &QAction::triggered, this, &Tfrm_ItemNewCreate::N3Click);
    connect(N4, &QAction::triggered, this, &Tfrm_ItemNewCreate::N4Click);
    connect(N5, &QAction::triggered, this, [this] { CopyAsClick(QStringLiteral("WIP")); });
    connect(N6, &QAction::triggered, this, [this] { CopyAsClick(QStringLiteral("SC")); });
    connect(N7, &QAction::triggered, this, [this] { CopyAsClick(QStringLiteral("PO")); });
    // Choosing a unit writes two columns, the unit and its type, so that they agree. Writing to
    // the data set directly bypasses the inspectors, so FieldEdited is called by hand: it runs
    // UnitChanged and refreshes the row. Its first argument is null because no inspector made the
    // edit.
    connect(cbUnit, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& r) {
        const int row = CurrentRow();
        if (row < 0 || !rights().canEdit)
            return;
        data_.rows().setValue(row, QStringLiteral("UNIT_OF_ISSUE"), r.code);
        data_.rows().setValue(row, QStringLiteral("UNIT_OF_ISSUE_TYPE"), r.name);
        FieldEdited(nullptr, QStringLiteral("UNIT_OF_ISSUE"));
    });
    connect(cbScrap, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& r) {
        data_.SetScrapItem(CurrentRow(), r.code);
        FieldEdited(nullptr, QStringLiteral("ItemCode_Scrap"));
    });
    // Unlike the unit, the offcut is stored at once: when SetRemainder accepts it, the row is
    // posted, and the display is refreshed only if that post succeeds. The id chosen goes in as a
    // number, while the row shows RemainderCode.
    connect(cbRemainder, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& r) {
        const int row = CurrentRow();
        bool set = false;
        guarded([&] { set = data_.SetRemainder(row, r.key.toInt()); });
        if (set && DBNavigator1->Post())
            FieldEdited(nullptr, QStringLiteral("RemainderCode"));
    });

    // Comes last, since loading the first rows uses the inspectors, the pickers, the navigator and
    // sideItem_.
    FormCreate();
}

Tfrm_ItemNewCreate::~Tfrm_ItemNewCreate() = default;

void Tfrm_ItemNewCreate::BuildSidePages()
{
    // The side records of the item follow it on their own pages.
    if (TItemPicturePage::Shown(dm_)) {
        // The picture and interchange pages are made only where their Shown test allows, so
        // tsPicture and tsInterchange may stay null and later uses must test them. The inspection
        // and operator pages are always made and are used without a test.
        tsPicture = new TItemPicturePage(dm_, PageControl1);
        tsPicture->setObjectName(QStringLiteral("tsPicture"));
        PageControl1->addTab(tsPicture, QStringLiteral("物料图形及颜色"));
        connect(tsPicture, &TItemPicturePage::colorChanged, this,
                [this](qint64 itemId, int color) { TakeStored(itemId, QStringLiteral("itemColor"), color); });
    }
    tsInspection = new TItemInspectionPage(dm_, PageControl1);
    tsInspection->setObjectName(QStringLiteral("tsInspection"));
    PageControl1->addTab(tsInspection, QStringLiteral("检验内容"));
    tsOperators = new TItemOperatorsPage(dm_, PageControl1);
    tsOperators->setObjectName(QStringLiteral("tsOperators"));
    PageControl1->addTab(tsOperators, QStringLiteral("仓库操作人员"));
    if (TItemInterchangePage::Shown(dm_)) {
        tsInterchange = new TItemInterchangePage(dm_, PageControl1);
        tsInterchange->setObjectName(QStringLiteral("tsInterchange"));
        PageControl1->addTab(tsInterchange, QStringLiteral("可互换性"));
    }
    pnlAttachment = new TItemAttachmentBar(dm_, pnlAttachmentHolder_);
    pnlAttachment->setObjectName(QStringLiteral("pnlAttachment"));
    pnlAttachmentHolder_->layout()->addWidget(pnlAttachment);
    connect(pnlAttachment, &TItemAttachmentBar::docInfoChanged, this,
            [this](qint64 itemId, const QString& docInfo) { TakeStored(itemId, QStringLiteral("ItemDocInfo"), docInfo); });
    // What was typed is posted first, and a refused post stops the update. The call then gets the
    // id of the saved item on show, or 0 when there is none, as with a new row.
    connect(btnTaxRate, &QPushButton::clicked, this, [this] {
        if (PostPending())
            UpdateExportTaxRates(dm_, shownItem_ > 0 ? shownItem_ : 0, this);
    });
    // The one way by which the item id reaches the side pages. An id of 0 means no saved item,
    // which is also what RowEntered passes for a new row.
    sideItem_ = [this](qint64 item) {
        if (tsPicture)
            tsPicture->setItem(item);
        tsInspection->setItem(item);
        tsOperators->setItem(item);
        // The interchange page reads every group: it follows the item only while it is open.
        if (tsInterchange && PageControl1->currentWidget() == tsInterchange)
            tsInterchange->setItem(item);
        pnlAttachment->setItem(item);
    };
    if (tsInterchange)
        connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
            // Catches up when the interchange tab is opened. For example, if the operator moved
            // from item 7 to item 9 on another tab, the page still holds 7, differs from
            // shownItem_ and is now given 9. If the ids agree, nothing is read again.
            if (PageControl1->currentWidget() == tsInterchange && tsInterchange->item() != shownItem_)
                tsInterchange->setItem(shownItem_);
        });
}

// A side page wrote a column of the item: the row shows it without a change to save.
void Tfrm_ItemNewCreate::TakeStored(qint64 itemId, const QString& column, const QVariant& value)
{
    db::DataSet& rows = data_.rows();
    // The item may no longer be in the list, since the operator can have changed category, and
    // then there is nothing to show. A pending row also stops the step: merging the change log
    // while a row has unsaved edits would count those edits as stored.
    const int row = data_.RowOfItem(itemId);
    if (row < 0 || PendingRow(rows) >= 0)
        return;
    // setValue records a change as if the operator had typed it. The side page has already stored
    // the value, so mergeChangeLog takes that record away and the row does not ask to be saved.
    rows.setValue(row, column, value);
    rows.mergeChangeLog();
    gridModel()->refreshRow(row);
}

QList<ui::InspectorRow> Tfrm_ItemNewCreate::BaseRows() const
{
    const TGlobalParams& p = dm_.GlobalParams();
    // The two volume fields are hidden under every setting, and the parameters below add their
    // groups. Of the 29 rows listed, 12 remain with all four parameters off: 2 + 2 + 6 + 5 + 2 =
    // 17 are hidden. A name added here must match the list's spelling exactly.
    QSet<QString> hidden{QStringLiteral("VOLUME_UOM_CODE"), QStringLiteral("UNIT_VOLUME")};
    if (!p.GetSys103015())
        hidden << QStringLiteral("NAME_Eng") << QStringLiteral("DESCRIPTION_Eng");
    if (!p.GetSys103020())
        for (const char* f : {"WEIGHT_UOM_CODE", "UNIT_WEIGHT", "ITEM_VERTION", "ENGINEERING_ECN_CODE", "ENG_ITEM_FLAG", "ITEM_TYPE"})
            hidden << QString::fromLatin1(f);
    if (!p.GetSys103025())
        for (const char* f : {"WareHouse_In_Check", "CHECK_LEVEL", "cur_Stage", "CheckWIP_FIRST", "CheckTech_NEED"})
            hidden << QString::fromLatin1(f);
    if (!p.GetSys201135())
        hidden << QStringLiteral("Export_TaxRate") << QStringLiteral("Export_TaxRate_Handback");
    return MasterRowsShown(ItemRows({
                               {"ID", "ID", true},
                               {"NAME", "物料名称"},
                               {"DESCRIPTION", "描述"},
                               {"SPECIFICATION", "规格型号"},
                               {"MAP_NO", "图号/配方号"},
                               {"UNIT_OF_ISSUE", "计量单位"},
                               {"UNIT_OF_ISSUE_TYPE", "计量单位类别"},
                               {"UNIT_VOLUME", "单位体积"},
                               {"UNIT_WEIGHT", "单位重量"},
                               {"VOLUME_UOM_CODE", "体积单位"},
                               {"WEIGHT_UOM_CODE", "重量单位"},
                               {"ITEM_VERTION", "项目版本"},
                               {"ENGINEERING_ECN_CODE", "工程更改号"},
                               {"ENG_ITEM_FLAG", "工程项目"},
                               {"SELL_ITEM_FLAG", "是否可销售"},
                               {"ITEM_TYPE", "项目类别"},
                               {"WareHouse_In_Check", "入库检验"},
                               {"CHECK_LEVEL", "入库检验级别"},
                               {"cur_Stage", "入库检验状态"},
                               {"COMMENTS", "备注"},
                               {"CheckTech_NEED", "工序检验"},
                               {"CheckWIP_FIRST", "任务令首检"},
                               {"NAME_Eng", "(英文名称)"},
                               {"DESCRIPTION_Eng", "(英文描述)"},
                               {"ItemDocInfo", "附件名称", true},
                               {"Export_TaxRate", "外销税率"},
                               {"Export_TaxRate_Handback", "外销退税率"},
                               {"ItemCode_Scrap", "废品物料代码", true},
                               {"NamePy", "名称助记码"},
                           }),
                           hidden);
}

QList<ui::InspectorRow> Tfrm_ItemNewCreate::InvRows() const
{
    // This page works the other way round from the basic and planning pages: it names the rows to
    // keep, not those to hide. With the parameter off only these five fields remain, so a field
    // newly added to the page stays hidden there unless it is also entered in this set.
    const QSet<QString> kept{QStringLiteral("ITEM_SOURCE_TYPE"), QStringLiteral("KEYITEM"), QStringLiteral("MRP_MIN_STOCK_NUM"),
                             QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("VenUnitChgeRate")};
    const bool all = dm_.GlobalParams().GetSys103020();
    const QList<ui::InspectorRow> rows = ItemRows({{"ITEM_SOURCE_TYPE", "来源类别"}})
        + ItemStockRunRows("保质期")
        + ItemRows({
            {"MRP_MIN_STOCK_NUM", "安全库存"},
            {"STOCK_NUM_TOLERANCE", "物品容差"},
            {"REVISION_QTY_CONTROL_CODE", "修订版本控制"},
            {"CONSUME_ITEM_FLAG", "消耗件"},
            {"Has_Change_Other", "已经使用", true},
            {"INV_PRICE", "库存价值"},
            {"Ven_Item_Pay_Unit", "采购结算单位"},
            {"HaveRefValue", "含有可变参数"},
            {"VenUnitChgeRate", "采购单位比率"},
            {"START_AUTO_LOT_NUMBER", "开始批量"},
            {"KEYITEM", "是否关键物料"},
        });
    QList<ui::InspectorRow> out;
    for (const ui::InspectorRow& r : rows)
        if (all || kept.contains(r.field))
            out << r;
    return out;
}

QList<ui::InspectorRow> Tfrm_ItemNewCreate::PlanRows() const
{
    const TGlobalParams& p = dm_.GlobalParams();
    // WIP_MIN_OUT_NUM is hidden under every setting. Of the 17 rows, the first parameter when off
    // hides eight more and the second two more, so with both off 17 - 11 = 6 rows remain.
    QSet<QString> hidden{QStringLiteral("WIP_MIN_OUT_NUM")};
    if (!p.GetSys103020())
        for (const char* f : {"Last_Plan_date", "PREPROCESSING_LEAD_TIME", "POSTPROCESSING_LEAD_TIME", "FIXED_LEAD_TIME",
                              "VARIABLE_LEAD_TIME", "ItemWipType", "CUM_TOTAL_LEAD_TIME", "BOM_ID"})
            hidden << QString::fromLatin1(f);
    if (!p.GetSys201075())
        hidden << QStringLiteral("PLAN_FACTOR_OM") << QStringLiteral("Om_SoPlanAddMinQty");
    return MasterRowsShown(ItemRows({
                               {"Last_Plan_date", "上次截止时间"},
                               {"PREPROCESSING_LEAD_TIME", "前处理提前期"},
                               {"POSTPROCESSING_LEAD_TIME", "后处理提前期"},
                               {"FULL_LEAD_TIME", "采购提前期(天，含外协)"},
                               {"CUM_TOTAL_LEAD_TIME", "累计提前期(天，重要)"},
                               {"FIXED_LEAD_TIME", "制造固定提前期（分）"},
                               {"VARIABLE_LEAD_TIME", "制造可变提前期（分）"},
                               {"SAFETY_TIME", "安全时间"},
                               {"BOM_ID", "标准BOM", true},
                               {"WIP_MIN_OUT_NUM", "车间最小领料量"},
                               {"ItemWipType", "制造加工类别", false, "离散型|流水线型"},
                               {"PLAN_FACTOR_OM", "销售订单计划百分比"},
                               {"MPS_DAY_MAX_NUM", "日安排最大数量"},
                               {"MPS_BEST_NUM", "制造经济批量"},
                               {"Om_SoPlanAddMinQty", "销售订单增加最小量"},
                               {"RemainderCtrl", "是否回收余料(加工件)"},
                               {"RemainderCode", "余料编码", true},
                           }),
                           hidden);
}

QList<ui::RowInspector*> Tfrm_ItemNewCreate::Inspectors() const
{
    return {inspBase, inspInv, inspPlan};
}

void Tfrm_ItemNewCreate::FormCreate()
{
    // Fills hints and pick lists, applies the edit right, then loads the first rows and the tree.
    // The rows are read before the navigator's Reload, which shows the first of them.
    const bool canEdit = rights().canEdit;
    // Field hints; the source type also tells the units of a made item.
    SetItemFieldHints(dm_, Inspectors());
    const QString inv = QStringLiteral("frmtv_ItemInv");
    // The second half of the source type hint comes from the message table. The built-in text
    // stands in when that message is empty.
    const QString msg04 = dm_.GetMsg(inv, QStringLiteral("MSG04"));
    if (QWidget* source = inspInv->editor(QStringLiteral("ITEM_SOURCE_TYPE")))
        source->setToolTip(dm_.GetMsg(inv, QStringLiteral("MSG02"))
                           + (msg04.isEmpty() ? QStringLiteral(",如果是WIP类型,则计量单位应为“PCS”或“KG”") : msg04));

    // The pick list for UNIT_OF_ISSUE is not filled here, because it depends on the unit type of
    // the row: ShowUnitsOf fills it when a row is entered.
    guarded([this] {
        inspBase->setPickList(QStringLiteral("UNIT_OF_ISSUE_TYPE"), ItemUnitTypes(dm_));
        inspBase->setPickList(QStringLiteral("WEIGHT_UOM_CODE"), ItemUnits(dm_, 8));
    });
    // Starts false, so dragging stays off if the question cannot be answered. Without the edit
    // right CategoriesMovable is not asked at all.
    bool movable = false;
    guarded([&] { movable = canEdit && data_.CategoriesMovable(); });
    tv1->setDragEnabled(movable);
    // The tree hands out its nodes under this type and accepts two: its own nodes, to move a
    // category, and the grid's rows, to move items into a category. The first accepted type must
    // be the same text as the node type, or a dragged category finds no target.
    tv1->setNodeMimeType(QStringLiteral("application/x-tarn-item-category"));
    tv1->setAcceptedMimeTypes({QStringLiteral("application/x-tarn-item-category"), rowsMimeType()});

    for (ui::RowInspector* inspector : Inspectors())
        inspector->setReadOnly(!canEdit);
    DBNavigator1->setEnabled(canEdit);
    edtItemCode->setEnabled(canEdit);
    btnSave->setEnabled(false);
    for (ui::LookupCombo* combo : {cbUnit, cbScrap, cbRemainder})
        combo->setReadOnly(!canEdit);
    PageControl1->setCurrentIndex(0);

    // Items without a valid category first, then the tree.
    guarded([this] { data_.loadRows(QVariant()); });
    gridModel()->reload();
    guarded([this] { treeModel()->loadRoots(); });
    DBNavigator1->Reload(0);
    // No category is chosen yet, so the level stays -1 and the child, copy and import actions are
    // off.
    UpdateActions();
    resize(1180, 720);
    Rescale();
}

int Tfrm_ItemNewCreate::CurrentRow() const
{
    // This is the row number in the data set, not the position on screen, so it can be passed
    // straight to data_ and its rows. It is negative when there is no current row, and callers
    // that read the row test for that.
    return Grid1->currentSourceRow();
}

int Tfrm_ItemNewCreate::CurrentCategory() const
{
    // 0 stands for no chosen category, so the callers treat only numbers above 0 as a real one.
    const QVariant key = currentNode();
    return key.isNull() ? 0 : key.toInt();
}

void Tfrm_ItemNewCreate::UpdateActions()
{
    // Levels count from 0. A category at level 0 or 1 may get children but takes no copied or
    // imported items; at level 2 it is the reverse. With no category, or when the level cannot be
    // read, -1 turns both groups off.
    const bool canEdit = rights().canEdit;
    int level = -1;
    if (CurrentCategory() > 0)
        guarded([&] { level = data_.Level(CurrentCategory()); });
    N2->setEnabled(canEdit && level >= 0 && level <= 1);
    const bool third = level >= 2;
    btnSave->setEnabled(canEdit && third);
    btnLotIn->setEnabled(canEdit && third);
    // The three copy actions also need a remembered item, which btnSaveClick sets through
    // data_.Copy. That is why it calls UpdateActions afterwards.
    for (QAction* copy : {N5, N6, N7})
        copy->setEnabled(canEdit && third && data_.HasCopySource());
    for (QAction* a : {N1, N3, N4})
        a->setEnabled(canEdit);
}

void Tfrm_ItemNewCreate::currentNodeChanged(const QModelIndex& current, const QModelIndex&)
{
    // The order matters: the edited row is posted while its category's rows are still loaded,
    // because SelectCategory replaces them. Only then are the children read and the navigator
    // shown the new rows. UpdateActions comes after that, since it asks for the level of the new
    // category.
    DBNavigator1->PostPending();
    const QVariant key = treeModel()->keyOf(current);
    guarded([&] { data_.SelectCategory(key.isNull() ? 0 : key.toInt()); });
    loadNodeChildren(current);
    DBNavigator1->Reload(0);
    UpdateActions();
    emit nodeChosen(key);
}

void Tfrm_ItemNewCreate::reloadRows()
{
    // Items were dragged into another category: what was typed is saved, the list read again.
    DBNavigator1->PostPending();
    guarded([this] { data_.SelectCategory(CurrentCategory()); });
    DBNavigator1->Reload(0);
}

void Tfrm_ItemNewCreate::ShowRows(int row)
{
    DBNavigator1->Reload(row);
}

void Tfrm_ItemNewCreate::RowEntered(int row)
{
    // Brings everything below the grid in line with the row entered. A row number outside the list
    // is allowed: the code field and pickers are then emptied and the side pages get item 0.
    db::DataSet& rows = data_.rows();
    for (ui::RowInspector* inspector : Inspectors())
        inspector->bind(&rows, row);
    const bool exists = row >= 0 && row < rows.rowCount();
    const QString code = exists ? rows.value(row, QStringLiteral("CODE")).toString() : QString();
    {
        const QSignalBlocker quiet(edtItemCode);
        edtItemCode->setText(code);
    }
    const bool inserted = exists && rows.rowState(row) == db::DataSet::RowState::Inserted;
    // The code of a saved item is fixed. With code A100 on a saved row the field is locked; on a
    // new row it stays open even after a code is filled in, and a saved row whose code is blank or
    // only spaces can still be given one.
    edtItemCode->setReadOnly(!rights().canEdit || !exists || (!code.trimmed().isEmpty() && !inserted));
    // Kept as the value before the edit, because once the operator changes MAP_NO the row holds
    // only the new one, and MapNoChanged needs both.
    mapNoOld_ = exists ? rows.value(row, QStringLiteral("MAP_NO")).toString() : QString();
    // The pickers show the row's unit, scrap item and offcut.
    const auto show = [&](ui::LookupCombo* combo, const char* field) {
        const QString value = exists ? rows.value(row, QString::fromLatin1(field)).toString().trimmed() : QString();
        // With signals blocked, showing a value cannot reach the rowChosen handlers, which would
        // write it back into the row as an edit. A code the combo does not find clears it, so the
        // value of the row before does not stay on view.
        const QSignalBlocker quiet(combo);
        if (value.isEmpty() || !combo->setCode(value))
            combo->clear();
    };
    guarded([&] {
        show(cbUnit, "UNIT_OF_ISSUE");
        show(cbScrap, "ItemCode_Scrap");
        show(cbRemainder, "RemainderCode");
    });
    if (exists)
        ShowUnitsOf(rows.value(row, QStringLiteral("UNIT_OF_ISSUE_TYPE")).toString().trimmed());
    // A new row has no stored item yet, so it counts as 0. Comparing with shownItem_ saves the
    // side pages a fresh read when the same item is entered again, for example after a refresh.
    const qint64 item = exists && !inserted ? rows.value(row, QStringLiteral("ID")).toLongLong() : 0;
    if (item != shownItem_) {
        shownItem_ = item;
        sideItem_(item);
    }
}

// The unit pick list follows the unit type; rows of the same type share the list read once.
void Tfrm_ItemNewCreate::ShowUnitsOf(const QString& type)
{
    // unitsOf_ is unset at first, which differs from an empty type, so even an empty type is read
    // once. It is set only after the pick list was filled, so a failed read is tried again at the
    // next row.
    if (unitsOf_ && *unitsOf_ == type)
        return;
    guarded([&] {
        inspBase->setPickList(QStringLiteral("UNIT_OF_ISSUE"), ItemUnits(dm_, type));
        unitsOf_ = type;
    });
}

void Tfrm_ItemNewCreate::FieldEdited(ui::RowInspector*, const QString& field)
{
    // The rules that follow an edit of a single column; a column without a rule, such as CODE,
    // just has its row refreshed. Names are compared without regard to case. The first parameter
    // is not used, so callers without an inspector pass null.
    const int row = CurrentRow();
    if (row < 0)
        return;
    if (field.compare(QStringLiteral("UNIT_OF_ISSUE_TYPE"), Qt::CaseInsensitive) == 0) {
        ShowUnitsOf(data_.rows().value(row, field).toString().trimmed());
    } else if (field.compare(QStringLiteral("UNIT_OF_ISSUE"), Qt::CaseInsensitive) == 0) {
        guarded([&] { data_.UnitChanged(row); });
    } else if (field.compare(QStringLiteral("ITEM_SOURCE_TYPE"), Qt::CaseInsensitive) == 0) {
        guarded([&] { data_.SourceChanged(row); });
    } else if (field.startsWith(QStringLiteral("Export_TaxRate"), Qt::CaseInsensitive)) {
        // The rates go into the foreign-currency price lines of a saved item at once.
        const db::DataSet& rows = data_.rows();
        // A row not yet saved has no stored item whose price lines could be changed, so its rates
        // simply wait for the post. Either of the two rate columns leads here, and both current
        // rates are passed together.
        if (rows.rowState(row) != db::DataSet::RowState::Inserted)
            guarded([&] {
                TItemSideData::ExportRatesEdited(dm_, rows.value(row, QStringLiteral("ID")).toLongLong(),
                                                 rows.value(row, QStringLiteral("Export_TaxRate")).toDouble(),
                                                 rows.value(row, QStringLiteral("Export_TaxRate_Handback")).toDouble());
            });
    } else if (field.compare(QStringLiteral("MAP_NO"), Qt::CaseInsensitive) == 0) {
        // When MapNoChanged accepts the number, the row's value becomes the old one for the next
        // edit. When it refuses, mapNoOld_ keeps the earlier number, so the next try is again
        // compared with that.
        bool kept = true;
        guarded([&] { kept = data_.MapNoChanged(row, mapNoOld_); });
        if (kept)
            mapNoOld_ = data_.rows().value(row, field).toString();
    }
    // The grid and every inspector show the row again; the grid keeps its cursor.
    gridModel()->refreshRow(row);
}

bool Tfrm_ItemNewCreate::eventFilter(QObject* watched, QEvent* event)
{
    // F2 renames the chosen category.
    if (watched == tv1 && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2
        && rights().canEdit) {
        // F2 is taken by the form even when no node is chosen or the question is cancelled, so the
        // tree does not handle the key as well. Without the edit right the key passes on as usual.
        const QModelIndex node = tv1->currentIndex();
        if (node.isValid())
            if (const auto label = AskCategoryLabel(dm_, QStringLiteral("类别名称"), node.data().toString(),
                                                    QStringLiteral("inv_items_type_New"), QStringLiteral("Label")))
                tv1Edited(*label);
        return true;
    }
    // A click into a field that already has the focus brings no FocusIn, so mouse presses are
    // watched too. The event is not used up: it goes on to the base class and the field places its
    // cursor as normal.
    if (watched == edtItemCode && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        edtItemCodeEnter();
    return ui::TreeGridForm::eventFilter(watched, event);
}

void Tfrm_ItemNewCreate::edtItemCodeEnter()
{
    const int row = CurrentRow();
    if (row < 0 || edtItemCode->isReadOnly())
        return;
    // Starting from the text on show means that a proposal that fails or changes nothing leaves
    // the field alone. FieldEdited has no rule for CODE and here only refreshes the row.
    QString code = edtItemCode->text();
    guarded([&] { code = data_.ProposeCode(row, code); });
    if (code != edtItemCode->text()) {
        const QSignalBlocker quiet(edtItemCode);
        edtItemCode->setText(code);
        FieldEdited(nullptr, QStringLiteral("CODE"));
    }
}

void Tfrm_ItemNewCreate::edtItemCodeExit()
{
    const int row = CurrentRow();
    if (row < 0 || edtItemCode->isReadOnly())
        return;
    // editingFinished also comes when the operator merely leaves the field, so the text is
    // compared first: an unchanged code must not mark the row as edited. The display is refreshed
    // only if the model took the value.
    if (data_.rows().value(row, QStringLiteral("CODE")).toString() != edtItemCode->text()
        && gridModel()->setFieldValue(row, QStringLiteral("CODE"), edtItemCode->text()))
        FieldEdited(nullptr, QStringLiteral("CODE"));
}

void Tfrm_ItemNewCreate::NewCategoryUnder(std::optional<int> parent, const QString& prompt, bool child)
{
    // An empty parent means that the caller's check found no allowed place or did not complete, so
    // no label is asked for. A cancelled question ends the step as well. The id stays 0 unless the
    // category was stored, and the tree is touched only for a stored one.
    if (!parent)
        return;
    const auto label = AskCategoryLabel(dm_, data_.Msg(QStringLiteral("MSG07")) + QStringLiteral("\n") + prompt, QString(),
                                        QStringLiteral("inv_items_type_New"), QStringLiteral("Label"));
    if (!label)
        return;
    int id = 0;
    guarded([&] { id = data_.NewCategory(*parent, *label); });
    if (id > 0)
        guarded([&] { ShowNewCategory(*this, child, id, *label); });
}

void Tfrm_ItemNewCreate::tv1Edited(const QString& label)
{
    // The category is renamed in the data first and the tree follows only on success, so the tree
    // does not show a label that was not stored.
    bool renamed = false;
    guarded([&] { renamed = data_.RenameCategory(CurrentCategory(), label); });
    if (renamed)
        RenameChosenCategory(*this, label);
}

void Tfrm_ItemNewCreate::N1Click()
{
    std::optional<int> parent;
    guarded([&] { parent = data_.SiblingParent(CurrentCategory()); });
    NewCategoryUnder(parent, data_.Msg(QStringLiteral("MSG08")), false);
}

void Tfrm_ItemNewCreate::N2Click()
{
    std::optional<int> parent;
    guarded([&] { parent = data_.ChildParent(CurrentCategory()); });
    NewCategoryUnder(parent, data_.Msg(QStringLiteral("MSG10")), true);
}

void Tfrm_ItemNewCreate::N3Click()
{
    // The id is taken before the deletion, while the node is still the chosen one. The node leaves
    // the tree only after DeleteCategory has reported success.
    const int id = CurrentCategory();
    bool gone = false;
    guarded([&] { gone = data_.DeleteCategory(id); });
    if (gone)
        RemoveChosenCategory(*this);
}

void Tfrm_ItemNewCreate::N4Click()
{
    // Every category is checked: the tree is read down to the fault.
    std::optional<int> fault;
    guarded([&] { fault = data_.CheckLabels(); });
    if (!fault)
        return;
    QList<TItemMasterData::Category> chain;
    // The categories are selected one after another because the tree loads children only when a
    // node becomes current. Each selection makes the next category of the chain available, so the
    // chain has to run from the top down.
    guarded([&] { chain = data_.Chain(*fault); });
    for (const TItemMasterData::Category& c : chain)
        selectNode(c.id);
}

void Tfrm_ItemNewCreate::CopyAsClick(const QString& sourceType)
{
    // Posting comes first because the copy adds a row to the same list. A refused post leaves the
    // operator on the row at fault, and a result of -1 leaves the display as it is.
    if (!DBNavigator1->PostPending())
        return;
    int row = -1;
    guarded([&] { row = data_.CopyAs(sourceType); });
    if (row >= 0)
        ShowRows(row);
}

void Tfrm_ItemNewCreate::btnSaveClick()
{
    // Nothing is duplicated here: the item is only remembered as the source for the three copy
    // actions of the tree menu. It is posted first, so that the source is the item as stored.
    if (!DBNavigator1->PostPending())
        return;
    guarded([this] { data_.Copy(CurrentRow()); });
    UpdateActions();
}

void Tfrm_ItemNewCreate::btnLotInClick()
{
    // Whether the import may open for this category is asked before the post, so a refused import
    // leaves the typed row untouched.
    bool may = false;
    guarded([&] { may = TItemLoadIn::MayOpen(dm_, data_, CurrentCategory()); });
    if (!may || !DBNavigator1->PostPending())
        return;
    data_.SetChecksEnabled(false); // back on when the import closes
    TfrmItem_LoadIn dialog(dm_, *this, this);
    dialog.exec();
    reloadRows(); // the items imported
}

void Tfrm_ItemNewCreate::btnFindClick()
{
    std::optional<TItemMasterData::Found> found;
    guarded([&] { found = data_.FindCode(EditPdtCode->text()); });
    if (!found)
        return;
    // Walks down the tree to the item, and each selection loads the children needed for the next.
    // The last category selected is the one whose rows are then searched.
    for (int id : found->categories)
        selectNode(id);
    int row = data_.RowOfItem(found->itemId);
    // If the item is not among the rows of the last category, the one above it is tried. With
    // categories 3, 12 and 40 the size is 3, so index 1 gives 12. A chain of a single category has
    // none above and is not tried again.
    if (row < 0 && found->categories.size() > 1) {
        selectNode(found->categories.at(found->categories.size() - 2));
        row = data_.RowOfItem(found->itemId);
    }
    if (row >= 0)
        ShowRows(row);
}

bool Tfrm_ItemNewCreate::PostPending()
{
    // A value still held in an editor is not in the row yet, so the navigator alone might find
    // nothing to post. Committing the three inspectors first brings such values in; the tax rate
    // button and the closing of the form rely on this.
    for (ui::RowInspector* inspector : Inspectors())
        inspector->commitPending();
    return DBNavigator1->PostPending();
}

bool Tfrm_ItemNewCreate::mayClose()
{
    // The base class is asked first, and if it refuses nothing is posted. If the row cannot be
    // posted the form stays open, so typed data is not lost without notice.
    return ui::KitForm::mayClose() && PostPending();
}

void Tfrm_ItemNewCreate::whenClosing()
{
    sideItem_(0); // the side pages write what they hold
}

} // namespace tarn::basedata
