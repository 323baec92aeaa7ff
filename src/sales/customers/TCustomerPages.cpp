#include "sales/customers/TCustomerPages.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowNavigator.h"
#include "sales/customers/TCustomerCreditData.h"
#include "sales/customers/TCustomerFollowData.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace tarn::sales {

namespace {

// The rows of a customer list in a grid: a locked row takes no change, an alerted one is red.
class CustomerRowsModel : public ui::DataSetModel {
public:
    CustomerRowsModel(const basedata::TPartnerRowSet& rows, QObject* parent) : ui::DataSetModel(parent), rows_(rows) {}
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
class CustomerChoiceDelegate : public QStyledItemDelegate {
public:
    CustomerChoiceDelegate(std::function<QStringList()> values, QObject* parent)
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
    grid->setItemDelegateForColumn(model->columnOf(field), new CustomerChoiceDelegate(std::move(values), grid));
}

// The grid of one customer list and its navigator above it, over the list itself.
struct CustomerGrid {
    ui::GridView* grid = nullptr;
    CustomerRowsModel* model = nullptr;
    ui::RowNavigator* navigator = nullptr;
};

CustomerGrid NewCustomerGrid(TdmUpdata& dm, QWidget* parent, basedata::TPartnerRowSet& rows, QList<ui::GridColumn> columns,
                             const char* gridName, const char* navigatorName, bool editable)
{
    CustomerGrid out;
    out.model = new CustomerRowsModel(rows, parent);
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

TCustomerLogPage::TCustomerLogPage(TdmUpdata& dm, QWidget* parent)
    : QWidget(parent), dm_(dm), log_(std::make_unique<TCustomerLogData>(dm)),
      toDos_(std::make_unique<TCustomerToDoData>(dm))
{
    setObjectName(QStringLiteral("TCustomerLogPage"));
    using ui::GridColumn;
    const bool canAdd = dm.GlobalParams().GetCanAdd();
    log_->SetCustomer(0);
    toDos_->SetFilter(true, false);

    const CustomerGrid logGrid = NewCustomerGrid(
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

    const CustomerGrid toDoGrid = NewCustomerGrid(
        dm, this, *toDos_,
        {EditableDateTime(QStringLiteral("ToDo_DATE"), QStringLiteral("提醒日期")),
         GridColumn::text(QStringLiteral("Work_INFO"), QStringLiteral("内容"), true),
         GridColumn::flag(QStringLiteral("active_state"), QStringLiteral("待完成"), true), // 'N': done
         GridColumn::text(QStringLiteral("CstCode"), QStringLiteral("客户编码")),
         GridColumn::text(QStringLiteral("CstName"), QStringLiteral("客户名称")),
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
    logLayout->addWidget(new QLabel(QStringLiteral("客户联系记录"), logBox));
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
    setCustomer(0);
}

TCustomerLogPage::~TCustomerLogPage()
{
    savePending();
    // The navigators and models go before the lists they walk.
    delete LogNavigator;
    delete ToDoNavigator;
    LogModel->setDataSet(nullptr);
    ToDoModel->setDataSet(nullptr);
}

void TCustomerLogPage::setCustomer(qint64 customerId)
{
    customerId_ = customerId > 0 ? customerId : 0;
    log_->SetCustomer(customerId_);
    LogNavigator->Reload(log_->rowCount() - 1); // the newest entry
    toDos_->SetCustomer(customerId_);
    ToDoNavigator->Reload(0);
}

bool TCustomerLogPage::savePending()
{
    const bool logSaved = log_->PostPending();
    const bool toDosSaved = toDos_->PostPending();
    return logSaved && toDosSaved;
}

void TCustomerLogPage::ckbxTodoClick()
{
    ckbxTodo->setText(ckbxTodo->isChecked() ? QStringLiteral("自己建立的待办事宜") : QStringLiteral("全部待办事宜"));
    ReloadToDos();
}

void TCustomerLogPage::ckbxCurClick()
{
    ReloadToDos();
}

void TCustomerLogPage::ReloadToDos()
{
    toDos_->SetFilter(ckbxTodo->isChecked(), ckbxCur->isChecked());
    ToDoNavigator->Reload(0);
}

void TCustomerLogPage::wwDBGrid3DblClick(int sourceRow)
{
    const qint64 customer = toDos_->CustomerOf(sourceRow);
    if (customer > 0)
        emit toDoCustomerChosen(customer);
}

// --- Pages of one list ------------------------------------------------------------------------------

TCustomerRowsPage::TCustomerRowsPage(TdmUpdata& dm, std::unique_ptr<basedata::TPartnerRowSet> rows, QWidget* parent)
    : QWidget(parent), dm_(dm), rows_(std::move(rows))
{
}

TCustomerRowsPage::~TCustomerRowsPage()
{
    savePending();
    // The navigator and the model go before the list they walk.
    delete Navigator;
    if (Model)
        Model->setDataSet(nullptr);
}

void TCustomerRowsPage::Build(QList<ui::GridColumn> columns, const char* gridName, bool editable)
{
    rows_->SetPartner(0);
    const CustomerGrid g = NewCustomerGrid(dm_, this, *rows_, std::move(columns), gridName, "Navigator", editable);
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
    setCustomer(0);
}

void TCustomerRowsPage::SetHint(const QString& field, const QString& hint)
{
    hintField_ = field;
    hintText_ = hint;
}

void TCustomerRowsPage::setCustomer(qint64 customerId)
{
    customerId_ = customerId > 0 ? customerId : 0;
    rows_->SetPartner(customerId_);
    Navigator->Reload(0);
}

bool TCustomerRowsPage::savePending()
{
    return rows_->PostPending();
}

// --- Credit ------------------------------------------------------------------------------------------

TCustomerCreditPage::TCustomerCreditPage(TdmUpdata& dm, QWidget* parent)
    : TCustomerRowsPage(dm, std::make_unique<TCustomerCreditData>(dm), parent)
{
    setObjectName(QStringLiteral("TCustomerCreditPage"));
    using ui::GridColumn;
    Build({GridColumn::dateTime(QStringLiteral("Cge_DATE"), QStringLiteral("设置日期")),
           GridColumn::text(QStringLiteral("CREDIT_DEGREE"), QStringLiteral("信用等级"), true),
           GridColumn::number(QStringLiteral("CreditMoney"), QStringLiteral("信用额度"), true),
           GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true),
           GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期"))},
          "gridCredit", dm.GlobalParams().GetCanEdit());
    SetChoices(Grid, Model, QStringLiteral("CREDIT_DEGREE"), [] { return TCustomerCreditData::Grades(); });
    SetHint(QStringLiteral("CREDIT_DEGREE"), dm.GetMsg(QStringLiteral("frmtv_Consumer"), QStringLiteral("MSG13")));
    Data().onGradeCopied = [this](qint64 customer, const QString& grade) { emit creditGradeChanged(customer, grade); };
}

TCustomerCreditData& TCustomerCreditPage::Data()
{
    return static_cast<TCustomerCreditData&>(Rows());
}

// --- Contacts -----------------------------------------------------------------------------------------

TCustomerContactsPage::TCustomerContactsPage(TdmUpdata& dm, QWidget* parent)
    : TCustomerRowsPage(dm, std::make_unique<TCustomerContactsData>(dm), parent)
{
    setObjectName(QStringLiteral("TCustomerContactsPage"));
    using ui::GridColumn;
    Build({GridColumn::text(QStringLiteral("CONTACTOR"), QStringLiteral("联系人"), true),
           GridColumn::text(QStringLiteral("CONTACT_TYPE"), QStringLiteral("联系人类别"), true),
           GridColumn::text(QStringLiteral("CONTACT_SEX"), QStringLiteral("性别"), true),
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
    SetChoices(Grid, Model, QStringLiteral("CONTACT_SEX"), [] { return TCustomerContactsData::Sexes(); });
    SetHint(QStringLiteral("CONTACT_SEX"), dm.GetMsg(QStringLiteral("frmtv_Consumer_Contact"), QStringLiteral("MSG01")));
}

TCustomerContactsData& TCustomerContactsPage::Data()
{
    return static_cast<TCustomerContactsData&>(Rows());
}

// --- Delivery and payment terms ------------------------------------------------------------------------

TCustomerSendPayPage::TCustomerSendPayPage(TdmUpdata& dm, QWidget* parent)
    : TCustomerRowsPage(dm, std::make_unique<TCustomerTermsData>(dm), parent)
{
    setObjectName(QStringLiteral("TCustomerSendPayPage"));
    using ui::GridColumn;
    Build({GridColumn::text(QStringLiteral("SHIPMODE"), QStringLiteral("送货方式"), true),
           GridColumn::number(QStringLiteral("SENDDAY"), QStringLiteral("运输天数"), true, true),
           GridColumn::number(QStringLiteral("PAYDAY"), QStringLiteral("付款天数"), true, true),
           GridColumn::flag(QStringLiteral("isDefault"), QStringLiteral("缺省"), true),
           GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期"))},
          "wwDBGrid6", true);
    SetChoices(Grid, Model, QStringLiteral("SHIPMODE"), CodeListTexts(dm, 26));
    // Leaving "缺省" ticked saves the term, which clears the mark of the others.
    connect(Model, &ui::DataSetModel::rowEdited, this, [this](int, const QString& field) {
        if (field.compare(QStringLiteral("isDefault"), Qt::CaseInsensitive) != 0 || !Navigator->Post())
            return;
        for (int row = 0; row < Model->rowCount(); ++row)
            Model->refreshRow(row);
    });
}

TCustomerTermsData& TCustomerSendPayPage::Data()
{
    return static_cast<TCustomerTermsData&>(Rows());
}

// --- Designated vendors -------------------------------------------------------------------------------

TCustomerVendorsPage::TCustomerVendorsPage(TdmUpdata& dm, QWidget* parent)
    : TCustomerRowsPage(dm, std::make_unique<TCustomerVendorsData>(dm), parent)
{
    setObjectName(QStringLiteral("TCustomerVendorsPage"));
    using ui::GridColumn;
    Build({GridColumn::text(QStringLiteral("Vencode"), QStringLiteral("供应商编码"), true),
           GridColumn::text(QStringLiteral("VenName"), QStringLiteral("供应商名称"))},
          "wwDBGrid4", true);
    auto vendors = std::make_shared<ui::LookupSource>(dm.Data_01(), TCustomerVendorsData::VendorLookupSql());
    auto* picker = new ui::LookupDelegate(vendors, ui::LookupDelegate::Store::Code, Grid);
    picker->setOperator(&dm.Op());
    connect(picker, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        const int sourceRow = Grid->sourceRow(index.row());
        Data().ChooseVendor(sourceRow, row.key.toLongLong());
        Model->refreshRow(sourceRow);
    });
    Grid->setItemDelegateForColumn(Model->columnOf(QStringLiteral("Vencode")), picker);
}

TCustomerVendorsData& TCustomerVendorsPage::Data()
{
    return static_cast<TCustomerVendorsData&>(Rows());
}

} // namespace tarn::sales
