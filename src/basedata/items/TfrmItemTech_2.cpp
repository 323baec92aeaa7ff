/*
 * Builds and runs the window that maintains items: a read-only list on the left picks the item,
 * and the tabs on the right show its fields, characteristics and substitutes. The rows live in the
 * data sets of data_ and tsCheck, and the inspectors edit the current row in place. RowEntered
 * writes pending substitutes, ShowRow binds the inspectors and loads the side pages, and
 * FieldEdited lets data_ react to an edit before the inspectors are refreshed. A new search and
 * the closing of the window both try to write pending work first. Database errors end in Guarded,
 * so callers learn of success from a flag set inside the guarded work.
 */
#include "basedata/items/TfrmItemTech_2.h"
#include "platform/ui/KitForm.h"
#include "basedata/SharedNames.h"
#include "basedata/items/ItemInspectorRows.h"
#include "basedata/items/ItemRowRules.h"
#include "basedata/MasterRows.h"
#include "platform/os/FiniteNumber.h"
#include "platform/ui/RowNavigator.h"
#include "basedata/items/TItemSideData.h"
#include "basedata/items/TItemSidePages.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "shared/FieldSizes.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::basedata {

namespace {

// The captions are UTF-8 literals; the Latin-1 conversions used elsewhere in this file suit only
// the ASCII names and would garble them.
QString UpkeepText(const char* text)
{
    return QString::fromUtf8(text);
}

// Letter case is ignored because the field names are spelled in mixed case, such as MAP_NO beside
// cur_Stage.
bool UpkeepFieldIs(const QString& field, const char* name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The choices for UNIT_OF_ISSUE depend on the value of UNIT_OF_ISSUE_TYPE: ShowRow and FieldEdited
// load them, and LockUnits locks both rows together. Renaming either field means changing those
// methods too.
QList<ui::InspectorRow> UpkeepBaseRows()
{
    return ItemRows({
        {"NAME", "项目名称", true},
        {"CODE", "项目代码", true},
        {"DESCRIPTION", "描述"},
        {"SPECIFICATION", "规格型号"},
        {"MAP_NO", "图号/配方号"},
        {"UNIT_OF_ISSUE_TYPE", "计量单位类别"},
        {"UNIT_OF_ISSUE", "计量单位"},
        {"MRP_CUR_STOCK_NUM", "当前库存", true},
        {"MRP_ALLOCATED_NUM", "已分配", true}, // the postings' figure, shown only
        {"WEIGHT_UOM_CODE", "重量单位"},
        {"UNIT_WEIGHT", "单位重量"},
        {"VOLUME_UOM_CODE", "体积单位"},
        {"UNIT_VOLUME", "单位体积"},
        {"ITEM_VERTION", "项目版本"},
        {"ENGINEERING_ECN_CODE", "工程更改号"},
        {"ENG_ITEM_FLAG", "工程项目"},
        {"ITEM_TYPE", "项目类别"},
        {"WareHouse_In_Check", "入库检验"},
        {"CHECK_LEVEL", "入库检验级别"},
        {"cur_Stage", "入库检验状态"},
        {"CheckWIP_FIRST", "任务令首检"},
        {"CheckTech_NEED", "任务令过程抽检"},
        {"COMMENTS", "备注"},
    });
}

// INV_PRICE and COMMENTS also have rows in other inspectors, all bound to the same item row. An
// edit made here must therefore reach those inspectors as well, which FieldEdited does by
// refreshing all four.
QList<ui::InspectorRow> UpkeepInvRows()
{
    return ItemRows({{"ITEM_SOURCE_TYPE", "来源类别"}, {"START_AUTO_LOT_NUMBER", "开始批量"}})
        + ItemStockRunRows("保值期")
        + ItemRows({
            {"MRP_MAX_STOCK_NUM", "最大库存"},
            {"MRP_MIN_STOCK_NUM", "安全库存(采购件)"},
            {"INV_PRICE", "库存价值"},
            {"STOCK_NUM_TOLERANCE", "物品容差"},
            {"REVISION_QTY_CONTROL_CODE", "修订版本控制"},
            {"CONSUME_ITEM_FLAG", "消耗件"},
            {"Ven_Item_Pay_Unit", "采购结算单位"},
            {"VenUnitChgeRate", "采购单位比率"},
            {"Has_Change_Other", "已经使用", true},
            {"HaveRefValue", "含有可变参数"},
            {"COMMENTS", "说明"},
        });
}

QList<ui::InspectorRow> UpkeepPlanRows()
{
    return ItemRows({
        {"Last_Plan_date", "上次截止时间", true},
        {"PREPROCESSING_LEAD_TIME", "前处理提前期"},
        {"POSTPROCESSING_LEAD_TIME", "后处理提前期"},
        {"FULL_LEAD_TIME", "采购提前期(天，含外协)"},
        {"FIXED_LEAD_TIME", "制造固定提前期（分）"},
        {"VARIABLE_LEAD_TIME", "制造可变提前期（分）"},
        {"ItemWipType", "制造加工类别", false, "离散加工|流水线加工"},
        {"CUM_TOTAL_LEAD_TIME", "累计提前期(天，重要)"},
        {"SAFETY_TIME", "安全时间"},
        {"BOM_ID", "标准BOM", true},
        {"WIP_MIN_OUT_NUM", "车间最小领料量"},
    });
}

// The current characteristic (a row of inv_items_special_inv): its check level and state are
// chosen as the item's are.
QList<ui::InspectorRow> UpkeepCheckRows()
{
    // STD_VALUE, LEFT_VALUE and RIGHT_VALUE are matched by name in the edited handler of
    // inspCheck, which turns the typed text into numbers. A further numeric field needs an entry
    // there too.
    return ItemRows({
        {"ck_Num", "检测标号", true},
        {"special_CODE", "特征值编码", true},
        {"special_NAME", "特征值名称"},
        {"UNIT_NAME", "单位"},
        {"STD_VALUE", "标准值"},
        {"LEFT_VALUE", "负偏差"},
        {"RIGHT_VALUE", "正偏差"},
        {"CHECK_LEVEL", "检验级别"},
        {"cur_Stage", "检验状态"},
        {"DESCRIPTION", "说明"},
    });
}

// The account is chosen by its code: FormCreate fills the pick list of FI_KMCODE, and an edit of
// it goes to AccountChosen. The price is shown only here but can be edited on the stock page.
QList<ui::InspectorRow> UpkeepFinanceRows()
{
    return ItemRows({
        {"INV_PRICE", "库存价值", true},
        {"FI_KMCODE", "会计科目编码"},
        {"FI_KMNAME", "会计科目名称", true},
    });
}

} // namespace

// The edit right is read once into canEdit_, and the enabling and locking in this window follow
// that value for as long as it is open.
TfrmItemTech_2::TfrmItemTech_2(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), data_(dm), canEdit_(rights().canEdit)
{
    setObjectName(QStringLiteral("frmItemTech_2"));
    setWindowTitle(UpkeepText("物料工艺定义"));
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(UpkeepText("项目编码： "), this));
    edtInput = new QLineEdit(this);
    edtInput->setObjectName(QStringLiteral("edtInput"));
    // Only a positive size is applied, since a maximum length of 0 would let nothing be typed.
    if (const int size = FieldSize(dm_, ItemsTable, QStringLiteral("CODE")); size > 0)
        edtInput->setMaxLength(size);
    bar->addWidget(edtInput);
    BitBtn2 = new QPushButton(UpkeepText("查询"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    bar->addWidget(BitBtn2);
    bar->addStretch(1);
    BitBtn1 = new QPushButton(UpkeepText("退出"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    bar->addWidget(BitBtn1);
    layout->addLayout(bar);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(edtInput, &QLineEdit::returnPressed, this, [this] { BitBtn2Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    layout->addWidget(split, 1);

    // The item list: read-only, in the order of the codes.
    ItemModel = new ui::DataSetModel(this);
    ItemModel->setDataSet(&data_.Items());
    ItemModel->setColumns({ui::GridColumn::text(QStringLiteral("CODE"), UpkeepText("项目编码")),
                           ui::GridColumn::text(QStringLiteral("NAME"), UpkeepText("项目名称"))});
    auto items = std::make_unique<ui::DataSetRows>(&data_.Items());
    items->onPost = [this](int row) {
        // A value typed and refused (said) stops the post.
        for (ui::RowInspector* inspector : Inspectors())
            if (!ui::EndHeldTyping(inspector, &op()))
                return false;
        // The flag starts as false and is set inside the work, so a database error, which Guarded
        // shows and swallows, counts as not saved. The other hooks below use the same pattern.
        bool saved = false;
        Guarded([&] { saved = data_.PostItem(row); });
        return saved;
    };
    // The close saves the row: a text its save refuses holds the close before any question.
    items->onCheck = [this](int row) { return data_.ItemRefusal(row); };
    items->onEnter = [this](int row) { return RowEntered(row); };
    // CurrentRow() gives -1 when the list has no current row, and ShowRow accepts that.
    items->onShown = [this] { ShowRow(CurrentRow()); };
    const ui::RowEditor itemEditor = ui::NewRowEditor(this, "Grid1", ItemModel, std::move(items), "ItemNavigator");
    Grid1 = itemEditor.grid;
    ItemNavigator = itemEditor.navigator;
    // The navigator stays hidden but is still needed: its PostPending saves the current item and
    // its Reload brings the list up to date after a search.
    ItemNavigator->hide();
    // The grid only picks the item; its fields are edited in the inspectors.
    Grid1->setReadOnly(true);
    Grid1->setSortingEnabled(false);
    Grid1->horizontalHeader()->setSectionsClickable(false);
    Grid1->horizontalHeader()->setStretchLastSection(true);
    Grid1->setColumnWidth(0, 110); // the list opens empty: a width for the codes
    split->addWidget(Grid1);

    PageControl1 = new QTabWidget(split);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    split->addWidget(PageControl1);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 5);
    split->setSizes({330, 900});
    // Makes one inspector for the item table. The edited signal carries the inspector itself
    // along, so FieldEdited can tell the source of the edit from the others.
    const auto inspector = [this](QWidget* holder, const char* name, const QList<ui::InspectorRow>& rows) {
        auto* insp = new ui::RowInspector(holder);
        insp->setObjectName(QLatin1String(name));
        insp->setRows(rows);
        insp->limitTo(dm_.Data_01().columnFacts(), ItemsTable);
        connect(insp, &ui::RowInspector::edited, this, [this, insp](const QString& field) { FieldEdited(insp, field); });
        return insp;
    };
    // Makes a tab whose content scrolls, and returns the inner holder rather than the scroll area,
    // because the callers add their widgets to the holder's layout.
    const auto page = [this](const char* name, const QString& caption) {
        auto* scroll = new QScrollArea(PageControl1);
        scroll->setObjectName(QLatin1String(name));
        scroll->setWidgetResizable(true);
        auto* holder = new QWidget(scroll);
        auto* pageLayout = new QVBoxLayout(holder);
        pageLayout->setContentsMargins(2, 2, 2, 2);
        scroll->setWidget(holder);
        PageControl1->addTab(scroll, caption);
        return holder;
    };
    QWidget* base = page("TabSheet1", UpkeepText("基本信息"));
    inspBase = inspector(base, "inspBase", UpkeepBaseRows());
    base->layout()->addWidget(inspBase);
    // layout() returns a plain QLayout, which has no addStretch. The cast holds because page()
    // gives its holder a QVBoxLayout; the stretch keeps the inspector at the top of a tall window.
    static_cast<QVBoxLayout*>(base->layout())->addStretch(1);
    QWidget* inv = page("TabSheet2", UpkeepText("库存属性"));
    inspInv = inspector(inv, "inspInv", UpkeepInvRows());
    inv->layout()->addWidget(inspInv);
    static_cast<QVBoxLayout*>(inv->layout())->addStretch(1);
    QWidget* plan = page("TabSheet3", UpkeepText("计划属性"));
    inspPlan = inspector(plan, "inspPlan", UpkeepPlanRows());
    plan->layout()->addWidget(inspPlan);
    auto* finance = new QGroupBox(UpkeepText("财务属性"), plan);
    auto* financeLayout = new QVBoxLayout(finance);
    inspFinance = inspector(finance, "inspFinance", UpkeepFinanceRows());
    financeLayout->addWidget(inspFinance);
    plan->layout()->addWidget(finance);
    static_cast<QVBoxLayout*>(plan->layout())->addStretch(1);

    // The characteristics: the item master's grid with a field inspector of the current row.
    auto* check = new QWidget(PageControl1);
    check->setObjectName(QStringLiteral("TabSheet4"));
    tsCheck = new TItemInspectionPage(dm_, check);
    inspCheck = new ui::RowInspector(check);
    inspCheck->setObjectName(QStringLiteral("inspCheck"));
    inspCheck->setRows(UpkeepCheckRows());
    inspCheck->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("inv_items_special_inv"));
    // inspCheck is not among Inspectors(), so the loop in FormCreate does not reach it and its
    // read-only state is set here.
    inspCheck->setReadOnly(!canEdit_);
    if (QWidget* stage = inspCheck->editor(QStringLiteral("cur_Stage")))
        stage->setToolTip(dm_.GetMsg(QStringLiteral("frmtv_ItemBase"), QStringLiteral("MSG12")));
    auto* checkLayout = new QHBoxLayout(check);
    checkLayout->setContentsMargins(0, 0, 0, 0);
    checkLayout->addWidget(tsCheck, 3);
    checkLayout->addWidget(inspCheck, 2);
    PageControl1->addTab(check, UpkeepText("ITEM检验特征"));
    connect(tsCheck->Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { inspCheck->bind(&tsCheck->Data().Inspection(), tsCheck->Grid->currentSourceRow()); });
    // The inspector edits the data set directly, so the model does not know of the change. This
    // handler converts the three numeric fields and then tells the model.
    connect(inspCheck, &ui::RowInspector::edited, this, [this](const QString& field) {
        const int row = inspCheck->boundRow();
        db::DataSet& rows = tsCheck->Data().Inspection();
        if (UpkeepFieldIs(field, "STD_VALUE") || UpkeepFieldIs(field, "LEFT_VALUE") || UpkeepFieldIs(field, "RIGHT_VALUE")) {
            // A number typed as text is stored as a number (else as none).
            bool ok = false;
            // Typed text "1.5" is stored as the number 1.5, while "abc" leaves the field null. The
            // refresh that follows shows the stored value in place of the typed one.
            const double number = os::ReadFiniteNumber(rows.value(row, field).toString(), &ok);
            rows.setValue(row, field, ok ? QVariant(number) : QVariant());
            inspCheck->refresh();
        }
        // Announces the whole row so that the grid repaints it. The same signal also refreshes
        // inspCheck through the connection that follows. The range check avoids indexes for a row
        // the model does not have.
        if (row >= 0 && row < tsCheck->Model->rowCount())
            emit tsCheck->Model->dataChanged(tsCheck->Model->index(row, 0),
                                             tsCheck->Model->index(row, tsCheck->Model->columnCount() - 1));
    });
    connect(tsCheck->Model, &QAbstractItemModel::dataChanged, inspCheck, [this] { inspCheck->refresh(); });
    // A model reset clears the grid's current index without a currentRowChanged signal, so the
    // inspector must be bound again or it would stay on an outdated row number.
    connect(tsCheck->Model, &QAbstractItemModel::modelReset, inspCheck,
            [this] { inspCheck->bind(&tsCheck->Data().Inspection(), tsCheck->Grid->currentSourceRow()); });
    {
        // Here the characteristic's number is its check number.
        QList<ui::GridColumn> columns = tsCheck->Model->columns();
        for (ui::GridColumn& column : columns)
            if (UpkeepFieldIs(column.field, "ck_Num"))
                column.caption = UpkeepText("检测号");
        // The loop changed a copy of the columns; the new caption takes effect only when the list
        // is handed back.
        tsCheck->Model->setColumns(columns);
    }

    // The substitute items.
    auto* replace = new QWidget(PageControl1);
    replace->setObjectName(QStringLiteral("TabSheet5"));
    ReplaceModel = new ui::DataSetModel(this);
    ReplaceModel->setDataSet(&data_.Substitutes());
    ReplaceModel->setColumns({ui::GridColumn::text(QStringLiteral("Replace_Item_Code"), UpkeepText("替代项目编码"), true),
                              ui::GridColumn::text(QStringLiteral("Replace_Item_Name"), UpkeepText("替代项目名称")),
                              ui::GridColumn::text(QStringLiteral("Replace_proportion"), UpkeepText("替代比例"), true),
                              ui::GridColumn::text(QStringLiteral("COMMENTS"), UpkeepText("说明"), true),
                              ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), UpkeepText("建立时间")),
                              ui::GridColumn::text(QStringLiteral("CREATED_BY"), UpkeepText("建立人ID")),
                              ui::GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), UpkeepText("最后更新时间")),
                              ui::GridColumn::text(QStringLiteral("LAST_UPDATED_BY"), UpkeepText("最后更新人ID"))});
    ReplaceModel->limitTo(dm_.Data_01().columnFacts(), QStringLiteral("inv_items_replace"));
    ReplaceModel->setReadOnly(!canEdit_);
    auto substitutes = std::make_unique<ui::DataSetRows>(&data_.Substitutes());
    substitutes->onInsert = [this] {
        int row = -1;
        // A new row is started only after the pending ones are written. The result stays -1 when
        // that is refused or an error is thrown.
        Guarded([&] { row = data_.PostPendingSubstitutes() ? data_.InsertSubstitute() : -1; });
        return row;
    };
    substitutes->onPost = [this](int row) {
        bool saved = false;
        Guarded([&] { saved = data_.PostSubstitute(row); });
        return saved;
    };
    substitutes->onDelete = [this](int row) {
        bool gone = false;
        Guarded([&] { gone = data_.DeleteSubstitute(row); });
        return gone;
    };
    // Unlike the hooks above, this one runs without Guarded, so a database error thrown by it
    // would not be caught here.
    substitutes->onCancel = [this] { data_.CancelSubstitutes(); };
    const ui::RowEditor replaceEditor =
        ui::NewRowEditor(replace, "GridReplace", ReplaceModel, std::move(substitutes), "ReplaceNavigator");
    GridReplace = replaceEditor.grid;
    ReplaceNavigator = replaceEditor.navigator;
    GridReplace->setReadOnly(!canEdit_);
    ReplaceNavigator->nbCancel->hide();
    auto* replaceLayout = new QVBoxLayout(replace);
    replaceLayout->setContentsMargins(2, 2, 2, 2);
    replaceEditor.addTo(replaceLayout, ui::NavigatorAt::Above);
    PageControl1->addTab(replace, UpkeepText("可替代项目"));

    auto itemSource = std::make_shared<ui::LookupSource>(dm_.Data_01(), TItemTechData::SubstituteLookupSql());
    auto* codes = new ui::LookupDelegate(itemSource, ui::LookupDelegate::Store::Code, GridReplace);
    codes->setColumns({{QStringLiteral("CODE"), UpkeepText("项目编码")},
                       {QStringLiteral("NAME"), UpkeepText("项目名称")},
                       {QStringLiteral("SPECIFICATION"), UpkeepText("规格型号")}});
    codes->setOperator(&dm_.Op());
    // The delegate reports a row of the view, which need not be the row of the data set when the
    // grid is sorted, so it is mapped first. The key of the lookup row serves as the item id; a
    // key that is not a number becomes 0.
    connect(codes, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        SubstituteChosen(GridReplace->sourceRow(index.row()), row.key.toLongLong());
    });
    // The column is found by its field name, so the columns can be reordered without moving the
    // lookup to a wrong one.
    GridReplace->setItemDelegateForColumn(ReplaceModel->columnOf(QStringLiteral("Replace_Item_Code")), codes);

    // Runs last because it sets up the inspectors and navigators made above and then opens the
    // data.
    FormCreate();
}

// The models are children of the form and are deleted by the base class destructor, after the
// member data_ and its data sets are gone. Detaching them here keeps them from reaching destroyed
// rows in between.
TfrmItemTech_2::~TfrmItemTech_2()
{
    ItemModel->setDataSet(nullptr);
    ReplaceModel->setDataSet(nullptr);
}

// The inspectors bound to the item row, for loops that bind, refresh or commit them together.
// inspCheck is left out because it is bound to the characteristics.
QList<ui::RowInspector*> TfrmItemTech_2::Inspectors() const
{
    return {inspBase, inspInv, inspPlan, inspFinance};
}

// Catches only DbError, and other exceptions pass through. A result of true says that nothing was
// thrown, not that the work succeeded: a save may also be refused without an exception, which is
// why callers keep their own flag.
bool TfrmItemTech_2::Guarded(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
}

void TfrmItemTech_2::FormCreate()
{
    // Hints of the fields (the description shows its own text).
    SetItemFieldHints(dm_, Inspectors());
    if (QWidget* rate = inspInv->editor(QStringLiteral("VenUnitChgeRate")))
        rate->setToolTip(dm_.GetMsg(QStringLiteral("frmtv_ItemInv"), QStringLiteral("MSG03")));

    // The four lists share one guard: the first that fails ends the loading of the rest, but the
    // window still opens. The list for UNIT_OF_ISSUE is not loaded here because it depends on the
    // item.
    Guarded([this] {
        inspBase->setPickList(QStringLiteral("UNIT_OF_ISSUE_TYPE"), ItemUnitTypes(dm_));
        inspBase->setPickList(QStringLiteral("WEIGHT_UOM_CODE"), ItemUnits(dm_, 8));
        inspBase->setPickList(QStringLiteral("VOLUME_UOM_CODE"), ItemUnits(dm_, 9));
        inspFinance->setPickList(QStringLiteral("FI_KMCODE"), data_.AccountCodes());
    });

    // Without the edit right everything is read-only and the item list cannot be used.
    for (ui::RowInspector* inspector : Inspectors())
        inspector->setReadOnly(!canEdit_);
    Grid1->setEnabled(canEdit_);
    // Stays disabled until ShowRow has an item with an id above 0, since a substitute belongs to
    // an item.
    ReplaceNavigator->setEnabled(false);

    // The item list, the characteristics and the substitutes keep the operator's layouts.
    keepLayouts(*this);

    Guarded([this] { data_.Open(); });
    PageControl1->setCurrentIndex(0);
    ItemNavigator->Reload(0);
    resize(1100, 640);
}

// Gives -1 for no current row and also for a grid row beyond the data set, so callers can use any
// result from 0 upwards as a row of Items().
int TfrmItemTech_2::CurrentRow() const
{
    const int row = Grid1->currentSourceRow();
    return row >= 0 && row < data_.Items().rowCount() ? row : -1;
}

void TfrmItemTech_2::ChooseRow(int row)
{
    Grid1->setCurrentSourceRow(row);
}

// The number of the new row is not needed, because the pending substitutes belong to the item
// shown so far. The result is false on a refusal and also on a database error.
bool TfrmItemTech_2::RowEntered(int)
{
    // The substitutes of the item left are written before another item is shown.
    bool saved = false;
    Guarded([&] { saved = data_.PostPendingSubstitutes(); });
    return saved;
}

// Accepts -1 for no row. The field inspectors are bound again on each call, while characteristics
// and substitutes are loaded only when the item id differs from shownItem_, so showing the same
// item again does not reload them.
void TfrmItemTech_2::ShowRow(int row)
{
    db::DataSet& rows = data_.Items();
    for (ui::RowInspector* inspector : Inspectors())
        inspector->bind(&rows, row);
    // Keeps the value from before any edit, which FieldEdited passes to MapNoChanged for
    // comparison.
    mapNoOld_ = row >= 0 ? rows.value(row, QStringLiteral("MAP_NO")).toString() : QString();
    if (row >= 0) {
        const QString type = rows.value(row, QStringLiteral("UNIT_OF_ISSUE_TYPE")).toString();
        Guarded([&] { inspBase->setPickList(QStringLiteral("UNIT_OF_ISSUE"), ItemUnits(dm_, type)); });
    }
    LockUnits();
    ShowDescriptionHint();
    const qint64 item = data_.ItemId(row);
    if (item == shownItem_)
        return;
    // Set before the loads, so another call for the same item does not start them again.
    shownItem_ = item;
    Guarded([&] { tsCheck->setItem(item); });
    Guarded([&] {
        // Pending substitutes are written before a load replaces them. If the write is refused,
        // rows of this same item are kept for correction, but rows of another item are replaced.
        // For example, with refused rows of item 5, showing 5 keeps them, while showing 7 loads
        // those of 7. An error thrown by the write skips the load.
        if (data_.PostPendingSubstitutes() || data_.SubstituteItem() != item)
            data_.LoadSubstitutes(item);
    });
    ReplaceNavigator->Reload(0);
    ReplaceNavigator->setEnabled(canEdit_ && item > 0);
}

// A combo box has no read-only state and is disabled instead, while a line edit is made read-only
// so that its text can still be selected and copied. A field without an editor fails both casts
// and is skipped.
void TfrmItemTech_2::LockUnits()
{
    // Unit type and unit stay as they are once the item is in use.
    const bool editable = canEdit_ && data_.UnitsEditable(CurrentRow());
    for (const char* field : {"UNIT_OF_ISSUE_TYPE", "UNIT_OF_ISSUE"}) {
        QWidget* editor = inspBase->editor(QString::fromLatin1(field));
        if (auto* box = qobject_cast<QComboBox*>(editor))
            box->setEnabled(editable);
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setReadOnly(!editable);
    }
}

void TfrmItemTech_2::ShowDescriptionHint()
{
    if (QWidget* editor = inspBase->editor(QStringLiteral("DESCRIPTION"))) {
        const int row = CurrentRow();
        // Without a row the hint is emptied, so the text of the former item does not linger.
        editor->setToolTip(row >= 0 ? data_.Items().value(row, QStringLiteral("DESCRIPTION")).toString() : QString());
    }
}

// Runs after the inspector has stored the value, so the new value is read from the data set.
// Fields without a case of their own still reach the refresh at the end.
void TfrmItemTech_2::FieldEdited(ui::RowInspector* from, const QString& field)
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    Guarded([&] {
        if (UpkeepFieldIs(field, "UNIT_OF_ISSUE_TYPE")) {
            inspBase->setPickList(QStringLiteral("UNIT_OF_ISSUE"),
                                  ItemUnits(dm_, data_.Items().value(row, field).toString()));
        } else if (UpkeepFieldIs(field, "MAP_NO")) {
            // The remembered value moves on only when MapNoChanged returns true. With "A1"
            // remembered and "B2" typed, true makes the row's current value the new reference;
            // false keeps "A1", so the next edit is compared with "A1" again.
            if (data_.MapNoChanged(row, mapNoOld_))
                mapNoOld_ = data_.Items().value(row, field).toString();
        } else if (UpkeepFieldIs(field, "FULL_LEAD_TIME") || UpkeepFieldIs(field, "SAFETY_TIME")) {
            data_.LeadTimeLeft(row);
        } else if (UpkeepFieldIs(field, "FI_KMCODE")) {
            data_.AccountChosen(row);
        } else if (UpkeepFieldIs(field, "ITEM_SOURCE_TYPE")) {
            data_.SourceChanged(row);
        }
    });
    // Data_ may have changed fields shown in other inspectors, so those are refreshed as well.
    // When from is null, this loop already covers all four.
    for (ui::RowInspector* inspector : Inspectors())
        if (inspector != from)
            inspector->refresh();
    if (from)
        from->refresh();
    // The edit may have changed the row's values, so the unit lock and the description hint are
    // worked out again.
    LockUnits();
    ShowDescriptionHint();
}

void TfrmItemTech_2::SubstituteChosen(int row, qint64 itemId)
{
    Guarded([&] { data_.ChooseSubstitute(row, itemId); });
    // The choice is written to the data set and not through the grid's model, so the grid is
    // reloaded, staying on the same row. This also happens after an error, so the grid shows what
    // the row really holds.
    ReplaceNavigator->Reload(row);
}

void TfrmItemTech_2::BitBtn2Click()
{
    // Blanks alone count as no input, but the search below receives the text as typed.
    if (edtInput->text().trimmed().isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(TItemTechData::Section), QStringLiteral("MSG04"));
        return;
    }
    // The search replaces the item list, so the current item and then its substitutes are written
    // first; a refusal of either ends here with the old list still in place.
    if (!ItemNavigator->PostPending())
        return;
    bool saved = false;
    Guarded([&] { saved = data_.PostPendingSubstitutes(); });
    if (!saved)
        return;
    Guarded([&] { data_.Search(edtInput->text()); });
    // Runs even when the search failed, so the grid matches the rows that data_ then holds.
    ItemNavigator->Reload(0);
}

void TfrmItemTech_2::BitBtn1Click()
{
    // close() leads to closeEvent, so this button writes pending work just as the window's own
    // close button does.
    close();
}

// Tries the item, the substitutes and the characteristics in turn without stopping at a failure,
// and returns true only if all three were written. When the item is refused but the substitutes
// are saved, the result is false although the substitutes are already stored.
bool TfrmItemTech_2::WritePending()
{
    // Text still being typed is moved into the row first; otherwise the post would not see it.
    for (ui::RowInspector* inspector : Inspectors())
        inspector->commitPending();
    bool written = ItemNavigator->PostPending();
    bool substitutes = false;
    Guarded([&] { substitutes = data_.PostPendingSubstitutes(); });
    bool characteristics = false;
    Guarded([&] { characteristics = tsCheck->Data().PostPendingInspection(); });
    return written && substitutes && characteristics;
}

void TfrmItemTech_2::closeEvent(QCloseEvent* event)
{
    // The question is asked only when something could not be written. Agreeing closes the window
    // without those changes, and declining keeps it open.
    if (!WritePending()
        && !dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(TItemTechData::Section), QStringLiteral("MSG14")),
                             TdmUpdata::ProgramTitle())) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace tarn::basedata
