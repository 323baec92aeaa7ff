#include "purchasing/vendors/TVendorPages.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowNavigator.h"
#include "platform/db/Query.h"
#include "purchasing/vendors/TVendorFollowData.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace tarn::purchasing {

namespace {

// The rows of a vendor list in a grid: a locked row takes no change, an alerted one is red.
class VendorRowsModel : public ui::DataSetModel {
public:
    VendorRowsModel(const basedata::TPartnerRowSet& rows, QObject* parent) : ui::DataSetModel(parent), rows_(rows) {}
    std::function<bool(int row)> alerted;

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = ui::DataSetModel::flags(index);
        if (index.isValid() && rows_.Locked(index.row()))
            f &= ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        return f;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.isValid() && alerted && alerted(index.row()))
            return QColor(Qt::red);
        return ui::DataSetModel::data(index, role);
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (index.isValid() && rows_.Locked(index.row()))
            return false;
        return ui::DataSetModel::setData(index, value, role);
    }

private:
    const basedata::TPartnerRowSet& rows_;
};

// A cell chosen from a list read each time its editor opens (a code list, the grades).
class VendorChoiceDelegate : public QStyledItemDelegate {
public:
    VendorChoiceDelegate(std::function<QStringList()> values, QObject* parent)
        : QStyledItemDelegate(parent), values_(std::move(values))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        combo->addItem(QString());
        combo->addItems(values_());
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        const QString current = index.data(Qt::EditRole).toString().trimmed();
        int at = combo->findText(current);
        if (at < 0 && !current.isEmpty()) {
            combo->addItem(current); // a value no longer in the list stays what it is
            at = combo->count() - 1;
        }
        combo->setCurrentIndex(qMax(0, at));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QComboBox*>(editor)->currentText();
        model->setData(index, text.isEmpty() ? QVariant() : QVariant(text));
    }

private:
    std::function<QStringList()> values_;
};

// The texts of a code list (DMXM by Main_id), read when the list is opened.
std::function<QStringList()> CodeListTexts(TdmUpdata& dm, int category)
{
    return [&dm, category] {
        QStringList texts;
        db::Query q = dm.Data_01().query(
            QStringLiteral("SELECT Xmnr FROM DMXM WHERE Main_id = ? AND Xmnr IS NOT NULL ORDER BY Xmbh"), {category});
        while (q.next())
            texts << q.text(QStringLiteral("Xmnr"));
        return texts;
    };
}

ui::GridColumn EditableDateTime(const QString& field, const QString& caption)
{
    ui::GridColumn c = ui::GridColumn::dateTime(field, caption);
    c.editable = true;
    return c;
}

void SetChoices(ui::GridView* grid, ui::DataSetModel* model, const QString& field, std::function<QStringList()> values)
{
    grid->setItemDelegateForColumn(model->columnOf(field), new VendorChoiceDelegate(std::move(values), grid));
}

// The grid of one vendor list and its navigator above it, over the list itself.
struct VendorGrid {
    ui::GridView* grid = nullptr;
    VendorRowsModel* model = nullptr;
    ui::RowNavigator* navigator = nullptr;
};

VendorGrid NewVendorGrid(TdmUpdata& dm, QWidget* parent, basedata::TPartnerRowSet& rows, QList<ui::GridColumn> columns,
                             const char* gridName, const char* navigatorName, bool editable)
{
    VendorGrid out;
    out.model = new VendorRowsModel(rows, parent);
    out.model->setDataSet(&rows.Rows());
    out.model->setColumns(std::move(columns));
    out.model->limitTo(dm.Data_01().columnFacts(), rows.Table());
    const ui::RowEditor editor = ui::NewRowEditor(parent, gridName, out.model, rows, navigatorName);
    editor.setEditable(editable);
    out.grid = editor.grid;
    out.navigator = editor.navigator;
    return out;
}

} // namespace

// --- Contact log and to-dos ----------------------------------------------------------------------

TVendorLogPage::TVendorLogPage(TdmUpdata& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), log_(std::make_unique<TVendorLogData>(dm)),
      toDos_(std::make_unique<TVendorToDoData>(dm))
{
    setObjectName(QStringLiteral("TVendorLogPage"));
    using ui::GridColumn;
    const bool canAdd = dm.GlobalParams().GetCanAdd();
    log_->SetVendor(0);
    toDos_->SetFilter(true, false);

    const VendorGrid logGrid = NewVendorGrid(
        dm, this, *log_,
        {EditableDateTime(QStringLiteral("LX_DATE"), QStringLiteral("联系日期")),
         GridColumn::text(QStringLiteral("CONTACTOR"), QStringLiteral("联系人"), true),
         GridColumn::text(QStringLiteral("CONTACT_POSITION"), QStringLiteral("职务"), true),
         GridColumn::text(QStringLiteral("CONTACT_TEL"), QStringLiteral("电话"), true),
         GridColumn::text(QStringLiteral("CONTACT_INFO"), QStringLiteral("联系内容"), true),
         GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("评估"), true),
         GridColumn::text(QStringLiteral("CREATED_BY"), QStringLiteral("建立人")),
         GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期"))},
        "wwDBGrid2", "DBNavigator2", true);
    wwDBGrid2 = logGrid.grid;
    LogModel = logGrid.model;
    LogNavigator = logGrid.navigator;

    const VendorGrid toDoGrid = NewVendorGrid(
        dm, this, *toDos_,
        {EditableDateTime(QStringLiteral("ToDo_DATE"), QStringLiteral("提醒日期")),
         GridColumn::text(QStringLiteral("Work_INFO"), QStringLiteral("内容"), true),
         GridColumn::flag(QStringLiteral("active_state"), QStringLiteral("待完成"), true), // 'N': done
         GridColumn::text(QStringLiteral("VenCode"), QStringLiteral("供应商编码")),
         GridColumn::text(QStringLiteral("VenName"), QStringLiteral("供应商名称")),
         GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true),
         GridColumn::text(QStringLiteral("CREATED_BY"), QStringLiteral("建立人")),
         GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期"))},
        "wwDBGrid3", "DBNavigator3", true);
    wwDBGrid3 = toDoGrid.grid;
    ToDoModel = toDoGrid.model;
    ToDoNavigator = toDoGrid.navigator;
    toDoGrid.model->alerted = [this](int row) { return toDos_->Due(row); };
    connect(wwDBGrid3, &ui::GridView::sourceRowActivated, this, [this](int row) { wwDBGrid3DblClick(row); });

    ckbxTodo = new QCheckBox(QStringLiteral("自己建立的待办事宜"), this);
    ckbxTodo->setObjectName(QStringLiteral("ckbxTodo"));
    ckbxTodo->setChecked(true);
    ckbxTodo->setEnabled(canAdd);
    ckbxCur = new QCheckBox(QStringLiteral("当前客户（选）"), this);
    ckbxCur->setObjectName(QStringLiteral("ckbxCur"));
    connect(ckbxTodo, &QCheckBox::clicked, this, [this] { ckbxTodoClick(); });
    connect(ckbxCur, &QCheckBox::clicked, this, [this] { ckbxCurClick(); });

    auto* logBox = new QWidget(this);
    auto* logLayout = new QVBoxLayout(logBox);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->addWidget(new QLabel(QStringLiteral("沟通记录"), logBox));
    logLayout->addWidget(LogNavigator);
    logLayout->addWidget(wwDBGrid2, 1);
    auto* toDoBox = new QWidget(this);
    auto* toDoLayout = new QVBoxLayout(toDoBox);
    toDoLayout->setContentsMargins(0, 0, 0, 0);
    auto* toDoBar = new QHBoxLayout;
    toDoBar->addWidget(new QLabel(QStringLiteral("待办事宜"), toDoBox));
    toDoBar->addWidget(ToDoNavigator);
    toDoBar->addWidget(ckbxTodo);
    toDoBar->addWidget(ckbxCur);
    toDoBar->addStretch();
    toDoLayout->addLayout(toDoBar);
    toDoLayout->addWidget(wwDBGrid3, 1);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(logBox);
    split->addWidget(toDoBox);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(split);
    setVendor(0);
}

TVendorLogPage::~TVendorLogPage()
{
    savePending();
    // The navigators and models go before the lists they walk.
    delete LogNavigator;
    delete ToDoNavigator;
    LogModel->setDataSet(nullptr);
    ToDoModel->setDataSet(nullptr);
}

void TVendorLogPage::setVendor(qint64 vendorId)
{
    vendorId_ = vendorId > 0 ? vendorId : 0;
    log_->SetVendor(vendorId_);
    LogNavigator->Reload(log_->rowCount() - 1); // the newest entry
    toDos_->SetVendor(vendorId_);
    ToDoNavigator->Reload(0);
}

bool TVendorLogPage::savePending()
{
    const bool logSaved = log_->PostPending();
    const bool toDosSaved = toDos_->PostPending();
    return logSaved && toDosSaved;
}

void TVendorLogPage::ckbxTodoClick()
{
    ckbxTodo->setText(ckbxTodo->isChecked() ? QStringLiteral("自己建立的待办事宜") : QStringLiteral("全部待办事宜"));
    ReloadToDos();
}

void TVendorLogPage::ckbxCurClick()
{
    ReloadToDos();
}

void TVendorLogPage::ReloadToDos()
{
    toDos_->SetFilter(ckbxTodo->isChecked(), ckbxCur->isChecked());
    ToDoNavigator->Reload(0);
}

void TVendorLogPage::wwDBGrid3DblClick(int sourceRow)
{
    const qint64 vendor = toDos_->VendorOf(sourceRow);
    if (vendor > 0)
        emit toDoVendorChosen(vendor);
}

// --- Pages of one list ------------------------------------------------------------------------------

TVendorRowsPage::TVendorRowsPage(TdmUpdata& dm, std::unique_ptr<basedata::TPartnerRowSet> rows, QWidget* parent)
    : QWidget(parent), dm_(dm), rows_(std::move(rows))
{
}

TVendorRowsPage::~TVendorRowsPage()
{
    savePending();
    // The navigator and the model go before the list they walk.
    delete Navigator;
    if (Model)
        Model->setDataSet(nullptr);
}

void TVendorRowsPage::Build(QList<ui::GridColumn> columns, const char* gridName, bool editable)
{
    rows_->SetPartner(0);
    const VendorGrid g = NewVendorGrid(dm_, this, *rows_, std::move(columns), gridName, "Navigator", editable);
    Grid = g.grid;
    Model = g.model;
    Navigator = g.navigator;
    Hint = new QLabel(this);
    Hint->setObjectName(QStringLiteral("Hint"));
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        const int column = current.isValid() ? current.column() : -1;
        const bool onField = column >= 0 && column < Model->columns().size() &&
                             Model->columns().at(column).field.compare(hintField_, Qt::CaseInsensitive) == 0;
        Hint->setText(onField ? hintText_ : QString());
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Navigator);
    layout->addWidget(Grid, 1);
    layout->addWidget(Hint);
    setVendor(0);
}

void TVendorRowsPage::SetHint(const QString& field, const QString& hint)
{
    hintField_ = field;
    hintText_ = hint;
}

void TVendorRowsPage::setVendor(qint64 vendorId)
{
    vendorId_ = vendorId > 0 ? vendorId : 0;
    rows_->SetPartner(vendorId_);
    Navigator->Reload(0);
}

bool TVendorRowsPage::savePending()
{
    return rows_->PostPending();
}

// --- Credit ------------------------------------------------------------------------------------------

TVendorCreditPage::TVendorCreditPage(TdmUpdata& dm, QWidget* parent)
    : TVendorRowsPage(dm, std::make_unique<TVendorCreditData>(dm), parent)
{
    setObjectName(QStringLiteral("TVendorCreditPage"));
    using ui::GridColumn;
    Build({EditableDateTime(QStringLiteral("Doing_DATE"), QStringLiteral("日期")),
           GridColumn::text(QStringLiteral("CREDIT_DEGREE"), QStringLiteral("信用等级"), true),
           GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true),
           GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期"))},
          "gridCredit", dm.GlobalParams().GetCanEdit());
    SetChoices(Grid, Model, QStringLiteral("CREDIT_DEGREE"), [] { return TVendorCreditData::Grades(); });
    SetHint(QStringLiteral("CREDIT_DEGREE"), dm.GetMsg(QStringLiteral("frmPo_Vendor_New"), QStringLiteral("MSG09")));
}

TVendorCreditData& TVendorCreditPage::Data()
{
    return static_cast<TVendorCreditData&>(Rows());
}

// --- Contacts -----------------------------------------------------------------------------------------

TVendorContactsPage::TVendorContactsPage(TdmUpdata& dm, QWidget* parent)
    : TVendorRowsPage(dm, std::make_unique<TVendorContactsData>(dm), parent)
{
    setObjectName(QStringLiteral("TVendorContactsPage"));
    using ui::GridColumn;
    Build({GridColumn::text(QStringLiteral("CONTACTOR"), QStringLiteral("联系人"), true),
           GridColumn::text(QStringLiteral("CONTACT_TYPE"), QStringLiteral("联系人类别"), true),
           // Stored MALE / FEMALE, shown 男 / 女.
           GridColumn::choice(QStringLiteral("CONTACT_SEX"), QStringLiteral("性别"),
                              {{QStringLiteral("MALE"), QStringLiteral("男")}, {QStringLiteral("FEMALE"), QStringLiteral("女")}},
                              true),
           GridColumn::text(QStringLiteral("CONTACT_POSITION"), QStringLiteral("职务"), true),
           GridColumn::text(QStringLiteral("CONTACT_TEL"), QStringLiteral("电话"), true),
           GridColumn::text(QStringLiteral("faxNo"), QStringLiteral("传真"), true),
           GridColumn::text(QStringLiteral("CONTACT_EMAIL"), QStringLiteral("电子邮件"), true),
           GridColumn::flag(QStringLiteral("USE_FLAG"), QStringLiteral("有效"), true),
           EditableDateTime(QStringLiteral("END_DATE"), QStringLiteral("失效日期")),
           GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true)},
          "Grid2", dm.GlobalParams().GetCanEdit());
    SetChoices(Grid, Model, QStringLiteral("CONTACT_TYPE"), CodeListTexts(dm, 44));
    SetChoices(Grid, Model, QStringLiteral("CONTACT_POSITION"), CodeListTexts(dm, 46));
}

TVendorContactsData& TVendorContactsPage::Data()
{
    return static_cast<TVendorContactsData&>(Rows());
}

// --- Price list ----------------------------------------------------------------------------------------

TVendorPricesPage::TVendorPricesPage(TdmUpdata& dm, QWidget* parent) : QWidget(parent), dm_(dm)
{
    setObjectName(QStringLiteral("TVendorPricesPage"));
    using ui::GridColumn;
    pricesModel_ = new ui::DataSetModel(this);
    pricesModel_->setDataSet(&prices_);
    pricesModel_->setColumns({GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                              GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
                              GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                              GridColumn::number(QStringLiteral("PRICE1"), QStringLiteral("结算单价1")),
                              GridColumn::number(QStringLiteral("Ven_Item_PRICE"), QStringLiteral("供应商单位单价")),
                              GridColumn::number(QStringLiteral("VenUnitChgeRate"), QStringLiteral("单位换算率"))});
    wwDBGrid4 = new ui::GridView(this);
    wwDBGrid4->setObjectName(QStringLiteral("wwDBGrid4"));
    wwDBGrid4->setSourceModel(pricesModel_);
    wwDBGrid4->setReadOnly(true);
    wwDBGrid4->setSelectionMode(QAbstractItemView::SingleSelection);

    othersModel_ = new ui::DataSetModel(this);
    othersModel_->setDataSet(&others_);
    othersModel_->setColumns({GridColumn::text(QStringLiteral("VenCode"), QStringLiteral("供应商编码")),
                              GridColumn::text(QStringLiteral("VenName"), QStringLiteral("供应商名称")),
                              GridColumn::number(QStringLiteral("PRICE1"), QStringLiteral("结算单价1")),
                              GridColumn::number(QStringLiteral("Ven_Item_PRICE"), QStringLiteral("供应商单位单价")),
                              GridColumn::number(QStringLiteral("VenUnitChgeRate"), QStringLiteral("单位换算率"))});
    wwDBGrid5 = new ui::GridView(this);
    wwDBGrid5->setObjectName(QStringLiteral("wwDBGrid5"));
    wwDBGrid5->setSourceModel(othersModel_);
    wwDBGrid5->setReadOnly(true);

    btnPrice = new QPushButton(QStringLiteral("报价维护"), this);
    btnPrice->setObjectName(QStringLiteral("btnPrice"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("供应商报价"), this));
    bar->addStretch();
    bar->addWidget(btnPrice);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(wwDBGrid4);
    auto* othersBox = new QWidget(split);
    auto* othersLayout = new QVBoxLayout(othersBox);
    othersLayout->setContentsMargins(0, 0, 0, 0);
    othersLayout->addWidget(new QLabel(QStringLiteral("该物料的其它供应商"), othersBox));
    othersLayout->addWidget(wwDBGrid5, 1);
    split->addWidget(othersBox);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    connect(wwDBGrid4->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { cdsVenItemsAfterScroll(wwDBGrid4->currentSourceRow()); });
}

TVendorPricesPage::~TVendorPricesPage()
{
    pricesModel_->setDataSet(nullptr);
    othersModel_->setDataSet(nullptr);
}

void TVendorPricesPage::setVendor(qint64 vendorId)
{
    vendorId_ = vendorId > 0 ? vendorId : 0;
    // The price list as the price-list window keeps it; the item's code and name from the item.
    prices_.load(dm_.Data_01(),
                 QStringLiteral("SELECT p.ID, p.INV_ITEM_ID, i.CODE AS INV_ITEM_CODE, i.NAME AS INV_ITEM_NAME, "
                                "i.SPECIFICATION, p.PRICE1, p.Ven_Item_PRICE, p.VenUnitChgeRate FROM VENDOR_items p "
                                "LEFT JOIN inv_items i ON i.ID = p.INV_ITEM_ID WHERE p.VENDOR_ID = ? "
                                "ORDER BY i.CODE, p.ID"),
                 {vendorId_});
    pricesModel_->reload();
    if (prices_.rowCount() > 0)
        wwDBGrid4->setCurrentSourceRow(0);
    cdsVenItemsAfterScroll(prices_.rowCount() > 0 ? 0 : -1);
}

void TVendorPricesPage::cdsVenItemsAfterScroll(int row)
{
    const QVariant item = row >= 0 && row < prices_.rowCount() ? prices_.value(row, QStringLiteral("INV_ITEM_ID")) : QVariant();
    others_.load(dm_.Data_01(),
                 QStringLiteral("SELECT p.ID, v.CODE AS VenCode, v.name AS VenName, p.PRICE1, p.Ven_Item_PRICE, "
                                "p.VenUnitChgeRate FROM VENDOR_items p JOIN VENDOR_Detail v ON v.id = p.VENDOR_ID "
                                "WHERE p.INV_ITEM_ID = ? AND p.VENDOR_ID <> ? ORDER BY v.CODE, p.ID"),
                 {item.isNull() ? QVariant(-1) : item, vendorId_});
    othersModel_->reload();
}

} // namespace tarn::purchasing
