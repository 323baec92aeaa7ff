/*
 * Builds the system settings window and passes edits and button clicks to TSysSetup, which holds
 * the data sets and does the writing. The constructor makes the pages in a fixed order, then
 * FormCreate opens the data sets, hands them to the grid models and applies the user's rights. An
 * edited cell goes from delegate to model, whose rowEdited signal calls a post handler that has
 * TSysSetup write the row and then refreshes the grid. Template descriptions have no such handler
 * and wait in their data set. Long maintenance actions run on the form's LongRun, which locks the
 * pages and holds the close until it has ended.
 */
#include "shell/Tfrm_sysSetup.h"
#include "platform/ui/LongRun.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include "shell/AdminForms.h"
#include "shell/TSysSetup.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

namespace tarn {

namespace {

using ui::GridColumn;

// Tells the editor of a cell that it takes a secret.
constexpr int SecretRole = Qt::UserRole + 60;

// The parameter grid: the secret cells show a mask, and what is typed there is stored
// enciphered; the mask typed back (an editor left as it opened) changes nothing.
class SysParamModel : public ui::DataSetModel {
public:
    SysParamModel(TSysSetup& setup, QObject* parent) : ui::DataSetModel(parent), setup_(setup) {}

    // The secret test comes first for display and edit alike, so neither the grid nor a newly
    // opened editor gets the stored text, just what ShownSecret returns. Other roles and ordinary
    // cells go to the base model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == SecretRole)
            return IsSecret(index);
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && IsSecret(index))
            return setup_.ShownSecret(index.row(), columns().at(index.column()).field);
        return ui::DataSetModel::data(index, role);
    }
    // Ordinary cells and roles other than EditRole, a check mark for instance, are left to the
    // base model. Only a secret cell is written here.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole || !IsSecret(index))
            return ui::DataSetModel::setData(index, value, role);
        // The base setData is bypassed for secrets, so the editable flag has to be tested here or
        // a cell that may not be edited would accept text.
        if (!(flags(index) & Qt::ItemIsEditable))
            return false;
        const QString field = columns().at(index.column()).field;
        const QString typed = value.toString();
        // Without this test, opening a secret cell and leaving it would encipher the mask itself
        // over the real value. It returns true because the edit is finished, not refused.
        if (typed == setup_.ShownSecret(index.row(), field))
            return true;
        setup_.SetSecret(index.row(), field, typed);
        // SetSecret works on TSysSetup behind the model's back, so both signals are sent by hand.
        // dataChanged redraws the cell, and rowEdited leads to cdsSysAfterPost; without it the new
        // secret would not be posted.
        emit dataChanged(index, index);
        emit rowEdited(index.row(), field);
        return true;
    }

private:
    bool IsSecret(const QModelIndex& index) const
    {
        return index.isValid() && setup_.IsSecret(index.row(), columns().at(index.column()).field);
    }
    // Held by reference: the form's TSysSetup must exist for as long as this model is asked for
    // data.
    TSysSetup& setup_;
};

// The editors of the parameter grid: a secret is typed without being shown.
class SysParamDelegate : public ui::DataSetDelegate {
public:
    using ui::DataSetDelegate::DataSetDelegate;
    // The base class chooses the editor, and only a line edit over a secret cell is changed to
    // password echo. The question goes through SecretRole because the index comes from the grid,
    // whose rows can differ from the model's own.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = ui::DataSetDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && index.data(SecretRole).toBool())
            edit->setEchoMode(QLineEdit::Password);
        return editor;
    }
};

// A number chosen with a spin box within fixed bounds (whole numbers when decimals is 0).
class SpinDelegate : public ui::DataSetDelegate {
public:
    // The bounds are inclusive. With decimals 0 the editor is a QSpinBox and the bounds are cut to
    // int, so they must fit one; otherwise it is a QDoubleSpinBox.
    SpinDelegate(double low, double high, int decimals, QObject* parent)
        : ui::DataSetDelegate(parent), low_(low), high_(high), decimals_(decimals)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        if (decimals_ == 0) {
            auto* spin = new QSpinBox(parent);
            spin->setRange(int(low_), int(high_));
            return spin;
        }
        auto* spin = new QDoubleSpinBox(parent);
        // The decimals are set before the range, because QDoubleSpinBox rounds its bounds to the
        // decimals in force at that moment.
        spin->setDecimals(decimals_);
        spin->setRange(low_, high_);
        spin->setSingleStep(1);
        return spin;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const double value = index.data(Qt::EditRole).toDouble();
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            spin->setValue(int(value));
        else
            static_cast<QDoubleSpinBox*>(editor)->setValue(value);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
            // Digits still being typed may not have reached value() yet; interpretText makes the
            // box read them before the value is taken.
            spin->interpretText();
            model->setData(index, spin->value());
        } else {
            auto* dspin = static_cast<QDoubleSpinBox*>(editor);
            dspin->interpretText();
            model->setData(index, dspin->value());
        }
    }

private:
    double low_;
    double high_;
    int decimals_;
};

// A place chosen from the places of code category 42.
class PlaceDelegate : public ui::DataSetDelegate {
public:
    PlaceDelegate(const QStringList& places, QObject* parent) : ui::DataSetDelegate(parent), places_(places) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        combo->addItems(places_);
        return combo;
    }
    // The match ignores case and outer spaces. A stored place that is not in the list gives index
    // -1, which leaves the combo empty instead of showing the first place as if it had been
    // chosen.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString().trimmed(), Qt::MatchFixedString));
    }
    // An empty choice, or the text the cell already has, is not written. Just opening and leaving
    // the editor therefore sends no rowEdited and posts nothing, and an unknown stored place
    // survives it.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QComboBox*>(editor)->currentText();
        if (!text.isEmpty() && text != index.data(Qt::EditRole).toString())
            model->setData(index, text);
    }

private:
    // A reference, not a copy: the list handed to the constructor must outlive the delegate.
    const QStringList& places_;
};

QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

} // namespace

// --- Form ------------------------------------------------------------------------------------

Tfrm_sysSetup::Tfrm_sysSetup(TdmUpdata& dm, QWidget* parent)
    : ui::KitForm(FormContextOf(dm), parent), dm_(dm), setup_(std::make_unique<TSysSetup>(dm))
{
    setObjectName(QStringLiteral("frm_sysSetup"));
    setWindowTitle(QStringLiteral("系统参数"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    outer->addWidget(PageControl1, 1);

    // The order of these calls fixes the page numbers that PageControl1Change tests: 0 for the
    // parameters, 1 for the numbering rules, 4 for the templates. Inserting or moving a page means
    // changing those numbers too.
    BuildParamPage();
    BuildRulePage();
    BuildAddressPage();
    BuildMaintenancePage();
    BuildTemplatePage();
    TabSheet6 = new QWidget;
    auto* check = new QVBoxLayout(TabSheet6);
    BitBtn3 = Button(TabSheet6, "BitBtn3", QStringLiteral("工艺设备检查"));
    check->addWidget(BitBtn3, 0, Qt::AlignLeft);
    check->addStretch();
    PageControl1->addTab(TabSheet6, QStringLiteral("系统数据检查"));

    auto* bottom = new QHBoxLayout;
    using Nav = ui::RowNavigator::Button;
    // The navigator takes the parameter grid and model by reference, so BuildParamPage must have
    // run. PageControl1Change later points the same navigator at the rules and back.
    DBNavigator1 = new ui::RowNavigator(*gridSys, *sysModel, paramRows_, this, {Nav::First, Nav::Prior, Nav::Next, Nav::Last});
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    btnOut = Button(this, "btnOut", QStringLiteral("输出"));
    BitBtn11 = Button(this, "BitBtn11", QStringLiteral("退出"));
    bottom->addWidget(DBNavigator1);
    bottom->addWidget(btnOut);
    bottom->addStretch();
    bottom->addWidget(BitBtn11);
    outer->addLayout(bottom);

    // Connected after the pages are added: QTabWidget sends currentChanged when it gets its first
    // tab, and PageControl1Change would then use a navigator that did not exist yet.
    connect(PageControl1, &QTabWidget::currentChanged, this, &Tfrm_sysSetup::PageControl1Change);
    connect(btnOut, &QPushButton::clicked, this, &Tfrm_sysSetup::btnOutClick);
    connect(BitBtn3, &QPushButton::clicked, this, &Tfrm_sysSetup::BitBtn3Click);
    connect(BitBtn11, &QPushButton::clicked, this, &Tfrm_sysSetup::BitBtn11Click);
    // Comes last because it uses the grids, models, navigators and buttons made above.
    FormCreate();
}

// The body runs while the child widgets and setup_ still exist, which FormClose needs. After an
// ordinary close IsOpen is false and nothing is done twice.
Tfrm_sysSetup::~Tfrm_sysSetup()
{
    // A form freed without being closed still closes its tables and reloads the parameters.
    if (setup_->IsOpen())
        FormClose();
}

// Common set-up of the four grids. One whole row is selected at a time, as the handlers work on a
// single current row. The delegate set here is the plain one; callers may replace it or add
// delegates for single columns, which Qt prefers over it.
ui::GridView* Tfrm_sysSetup::NewGrid(QWidget* parent, const char* name, ui::DataSetModel* model)
{
    auto* grid = new ui::GridView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setSourceModel(model);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setItemDelegate(new ui::DataSetDelegate(grid));
    keepLayout(*grid);
    return grid;
}

// Redraws the whole row, not just the edited cell, since a post may change other columns or put
// the old values back. A row number outside the model is ignored. It sends dataChanged and not
// rowEdited, so calling it from a post handler does not start another post.
void Tfrm_sysSetup::RowChanged(ui::DataSetModel& model, int row)
{
    if (row >= 0 && row < model.rowCount())
        emit model.dataChanged(model.index(row, 0), model.index(row, model.columnCount() - 1));
}

void Tfrm_sysSetup::BuildParamPage()
{
    TabSheet1 = new QWidget;
    auto* layout = new QVBoxLayout(TabSheet1);
    sysModel = new SysParamModel(*setup_, this);
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("id"), QStringLiteral("功能号")),
                              GridColumn::flag(QStringLiteral("char_Value"), QStringLiteral("是（选择）"), true),
                              GridColumn::text(QStringLiteral("float_value"), QStringLiteral("浮点数值"), true),
                              GridColumn::text(QStringLiteral("set_title"), QStringLiteral("设置类别")),
                              GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))};
    columns[1].unchecked = QString();
    // Adds charField1 to charField6, headed 参数1 to 参数6, all editable.
    for (int i = 1; i <= 6; ++i)
        columns << GridColumn::text(QStringLiteral("charField%1").arg(i), QStringLiteral("参数%1").arg(i), true);
    columns << GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后修改时间"))
            << GridColumn::text(QStringLiteral("LAST_UPDATED_BY"), QStringLiteral("最后修改人的ID"));
    sysModel->setColumns(columns);
    gridSys = NewGrid(TabSheet1, "gridSys", sysModel);
    // Replaces the plain delegate from NewGrid so that secret cells get a password editor. The
    // float_value column has its own delegate, which takes precedence there.
    gridSys->setItemDelegate(new SysParamDelegate(gridSys));
    gridSys->setItemDelegateForColumn(sysModel->columnOf(QStringLiteral("float_value")),
                                      new SpinDelegate(TSysSetup::MinFloatValue, TSysSetup::MaxFloatValue, 2, gridSys));
    layout->addWidget(gridSys);

    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("全部恢复为缺省设置"));
    N1->setObjectName(QStringLiteral("N1"));
    gridSys->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gridSys, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(gridSys->viewport()->mapToGlobal(at)); });
    connect(N1, &QAction::triggered, this, &Tfrm_sysSetup::N1Click);
    // The model sends rowEdited once it has taken the value, so the handler finds the new value in
    // the data set and has only to write it.
    connect(sysModel, &ui::DataSetModel::rowEdited, this, [this](int row) { cdsSysAfterPost(row); });
    PageControl1->addTab(TabSheet1, QStringLiteral("系统运行参数"));
}

void Tfrm_sysSetup::BuildRulePage()
{
    TabSheet2 = new QWidget;
    auto* layout = new QVBoxLayout(TabSheet2);
    bmgzModel = new ui::DataSetModel(this);
    bmgzModel->setColumns({GridColumn::text(QStringLiteral("id"), QStringLiteral("id")),
                           GridColumn::text(QStringLiteral("code_prefix"), QStringLiteral("使用的前缀"), true),
                           GridColumn::text(QStringLiteral("code_len"), QStringLiteral("后缀编码长度"), true),
                           GridColumn::text(QStringLiteral("title"), QStringLiteral("前缀用途描述")),
                           GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
                           GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后修改时间")),
                           GridColumn::text(QStringLiteral("LAST_UPDATED_BY"), QStringLiteral("最后修改人的ID"))});
    gridBmgz = NewGrid(TabSheet2, "gridBmgz", bmgzModel);
    // Zero decimals gives a whole-number box for the length, bounded by the limits of TSysSetup.
    gridBmgz->setItemDelegateForColumn(bmgzModel->columnOf(QStringLiteral("code_len")),
                                       new SpinDelegate(TSysSetup::MinCodeLen, TSysSetup::MaxCodeLen, 0, gridBmgz));
    layout->addWidget(gridBmgz);
    connect(bmgzModel, &ui::DataSetModel::rowEdited, this, [this](int row) { cdsBMGZAfterPost(row); });
    PageControl1->addTab(TabSheet2, QStringLiteral("单据编码规则"));
}

void Tfrm_sysSetup::BuildAddressPage()
{
    TabSheet3 = new QWidget;
    auto* layout = new QVBoxLayout(TabSheet3);
    PageControl2 = new QTabWidget(TabSheet3);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    auto* adjacency = new QWidget;
    auto* inner = new QVBoxLayout(adjacency);
    addressModel = new ui::DataSetModel(this);
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("ADDRESS_START"), QStringLiteral("地点一"), true),
                              GridColumn::text(QStringLiteral("ADDRESS_END"), QStringLiteral("地点二"), true),
                              GridColumn::text(QStringLiteral("MOVE_COST"), QStringLiteral("运输成本"), true),
                              GridColumn::flag(QStringLiteral("MOVEABLE"), QStringLiteral("可否移动"), true),
                              GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true)};
    addressModel->setColumns(columns);
    gridAddress = NewGrid(adjacency, "gridAddress", addressModel);
    auto* places = new PlaceDelegate(setup_->Places(), gridAddress);
    // These three delegates are set by position: 0 and 1 are the two places, 2 is the cost.
    // Changing the order of the column list above means changing these numbers as well.
    gridAddress->setItemDelegateForColumn(0, places);
    gridAddress->setItemDelegateForColumn(1, places);
    gridAddress->setItemDelegateForColumn(2, new SpinDelegate(0, 999999999, 2, gridAddress));
    // A new row waits for its places (the cursor on it, no editor opened); a deletion is
    // written at once and the rows are shown again.
    addressRows_.onInsert = [this] { return setup_->InsertAddress(); };
    addressRows_.onDelete = [this](int row) {
        setup_->DeleteAddress(row);
        return true;
    };
    using Nav = ui::RowNavigator::Button;
    DBNavigator2 = new ui::RowNavigator(*gridAddress, *addressModel, addressRows_, adjacency,
                                        {Nav::First, Nav::Prior, Nav::Next, Nav::Last, Nav::Insert, Nav::Delete});
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setEditOnInsert(false);
    inner->addWidget(gridAddress, 1);
    inner->addWidget(DBNavigator2);
    PageControl2->addTab(adjacency, QStringLiteral("地址邻接表"));
    layout->addWidget(PageControl2);

    connect(addressModel, &ui::DataSetModel::rowEdited, this, [this](int row) { cdsAddressAfterPost(row); });
    // Must follow NewGrid: a Qt view gets a new selection model when its model is set, and a
    // connection made to an earlier one would be lost.
    connect(gridAddress->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                // The signal gives the row as the grid shows it, while the data set counts its own
                // rows, hence sourceRow. With no previous row, -1 is passed and AddressRowChanged
                // returns at once.
                AddressRowChanged(previous.isValid() ? gridAddress->sourceRow(previous.row()) : -1);
            });
    PageControl1->addTab(TabSheet3, QStringLiteral("地点权值"));
}

void Tfrm_sysSetup::BuildMaintenancePage()
{
    TabSheet4 = new QWidget;
    auto* grid = new QGridLayout(TabSheet4);
    BitBtn1 = Button(TabSheet4, "BitBtn1", QStringLiteral("1.清除历史 ID"));
    BitBtn2 = Button(TabSheet4, "BitBtn2", QStringLiteral("2.清除无数据单据"));
    BitBtn4 = Button(TabSheet4, "BitBtn4", QStringLiteral("3.恢复MRP"), QStringLiteral("恢复为可运行状态（由于异常退出等引起的）"));
    BitBtn6 = Button(TabSheet4, "BitBtn6", QStringLiteral("4.取消WIP的入库检验"), QStringLiteral("使用工序检验代替，因此可以取消"));
    BitBtn7 = Button(TabSheet4, "BitBtn7", QStringLiteral("5.暂停客户端升级"));
    BitBtn5 = Button(TabSheet4, "BitBtn5", QStringLiteral("延长供应商截止日期"));
    BitBtn8 = Button(TabSheet4, "BitBtn8", QStringLiteral("已删除产品可生成BOM"));
    BitBtn9 = Button(TabSheet4, "BitBtn9", QStringLiteral("设置WIP,SC的单位为PCS"));
    BitBtn10 = Button(TabSheet4, "BitBtn10", QStringLiteral("补充非生产物料的规格信息"));
    btnNamePyUpdate = Button(TabSheet4, "btnNamePyUpdate", QStringLiteral("更新助记码"), QStringLiteral("更新物料名称的助记码"));
    BitBtn13 = Button(TabSheet4, "BitBtn13", QStringLiteral("恢复排产"), QStringLiteral("处理因排产意外终止导致的错误数据"));
    btnDelItemOP = Button(TabSheet4, "btnDelItemOP", QStringLiteral("删除物料操作员！"));
    btnDel_So = Button(TabSheet4, "btnDel_So", QStringLiteral("删除所有业务数据！"));
    btnDelAll_info = Button(TabSheet4, "btnDelAll_info", QStringLiteral("删除所有数据！"));
    const QList<QPushButton*> left{BitBtn1, BitBtn2, BitBtn4, BitBtn6, BitBtn7};
    const QList<QPushButton*> middle{BitBtn5, BitBtn8, BitBtn9, BitBtn10, btnNamePyUpdate, BitBtn13};
    const QList<QPushButton*> right{btnDelItemOP, btnDel_So, btnDelAll_info};
    int column = 0;
    // Each list fills one column from the top: five buttons in column 0, six in column 1, three in
    // column 2. Rows 0 to 5 are therefore in use, and row 6 and column 3 below take the spare
    // space. A seventh button in a column would need the row stretch moved down.
    for (const QList<QPushButton*>& buttons : {left, middle, right}) {
        for (int i = 0; i < buttons.size(); ++i)
            grid->addWidget(buttons.at(i), i, column);
        ++column;
    }
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(3, 1);

    // Pairs each maintenance button with its handler. A new button needs an entry here as well as
    // in one of the three lists above; missing here, it would show but do nothing.
    const QList<QPair<QPushButton*, void (Tfrm_sysSetup::*)()>> handlers{
        {BitBtn1, &Tfrm_sysSetup::BitBtn1Click},     {BitBtn2, &Tfrm_sysSetup::BitBtn2Click},
        {BitBtn4, &Tfrm_sysSetup::BitBtn4Click},     {BitBtn5, &Tfrm_sysSetup::BitBtn5Click},
        {BitBtn6, &Tfrm_sysSetup::BitBtn6Click},     {BitBtn7, &Tfrm_sysSetup::BitBtn7Click},
        {BitBtn8, &Tfrm_sysSetup::BitBtn8Click},     {BitBtn9, &Tfrm_sysSetup::BitBtn9Click},
        {BitBtn10, &Tfrm_sysSetup::BitBtn10Click},   {btnNamePyUpdate, &Tfrm_sysSetup::btnNamePyUpdateClick},
        {BitBtn13, &Tfrm_sysSetup::BitBtn13Click},   {btnDelItemOP, &Tfrm_sysSetup::btnDelItemOPClick},
        {btnDel_So, &Tfrm_sysSetup::btnDel_SoClick}, {btnDelAll_info, &Tfrm_sysSetup::btnDelAll_infoClick}};
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, handler);
    PageControl1->addTab(TabSheet4, QStringLiteral("系统日常维护"));
}

void Tfrm_sysSetup::BuildTemplatePage()
{
    TabSheet5 = new QWidget;
    auto* layout = new QVBoxLayout(TabSheet5);
    reportModel = new ui::DataSetModel(this);
    reportModel->setColumns({GridColumn::text(QStringLiteral("ReportName"), QStringLiteral("报表名称")),
                             GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("修改人id")),
                             GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("报表说明"), true)});
    // Unlike the other three models, this one gets no rowEdited connection, so an edited
    // description stays in the data set until the form closes or a template is restored.
    gridReport = NewGrid(TabSheet5, "gridReport", reportModel);
    BitBtn12 = Button(TabSheet5, "BitBtn12", QStringLiteral("从磁盘文件恢复报表"));
    layout->addWidget(gridReport, 1);
    layout->addWidget(BitBtn12, 0, Qt::AlignLeft);
    connect(BitBtn12, &QPushButton::clicked, this, &Tfrm_sysSetup::BitBtn12Click);
    PageControl1->addTab(TabSheet5, QStringLiteral("报表模板维护"));
}

void Tfrm_sysSetup::FormCreate()
{
    // Opening may fail, so the data sets are attached only if IsOpen says so. The window still
    // appears in that case, with its models left without data.
    guarded([this] { setup_->Open(); });
    if (setup_->IsOpen()) {
        db::ColumnFacts facts(dm_.Data_01());
        sysModel->setDataSet(&setup_->Params());
        sysModel->limitTo(facts, QStringLiteral("syscode_publish"));
        // The float value keeps the form's own rule and message (range 0 to 999): typed as text.
        QList<GridColumn> columns = sysModel->columns();
        // Must run after limitTo: the parameter page declares no Number column itself, so that
        // kind can only have appeared since. Starting from the model's current columns keeps
        // whatever else was set on them, and every Number column is changed, not float_value
        // alone.
        for (GridColumn& c : columns)
            if (c.kind == GridColumn::Kind::Number)
                c.kind = GridColumn::Kind::Text;
        sysModel->setColumns(columns);
        bmgzModel->setDataSet(&setup_->Rules());
        bmgzModel->limitTo(facts, QStringLiteral("tblcode_publish"));
        addressModel->setDataSet(&setup_->Addresses());
        addressModel->limitTo(facts, QStringLiteral("BAS_ADDRESS_COST"));
        // The navigators work on the same data sets as the models, so an insert or delete made
        // there concerns the rows the grid shows.
        paramRows_.setDataSet(&setup_->Params());
        ruleRows_.setDataSet(&setup_->Rules());
        addressRows_.setDataSet(&setup_->Addresses());
        reportModel->setDataSet(&setup_->Templates());
        reportModel->limitTo(facts, QStringLiteral("PRT_Report"));
    }
    // Without the edit right the three grids only show, and the navigators are off; the
    // template descriptions and the maintenance buttons ask for the right themselves.
    const bool canEdit = setup_->CanEdit();
    // The right is applied to model and grid alike, and the template list is among them.
    for (ui::DataSetModel* model : {sysModel, bmgzModel, addressModel, reportModel})
        model->setReadOnly(!canEdit);
    for (ui::GridView* grid : {gridSys, gridBmgz, gridAddress, gridReport})
        grid->setReadOnly(!canEdit);
    DBNavigator1->setEnabled(canEdit);
    DBNavigator2->setEnabled(canEdit);
    N1->setEnabled(canEdit);
    // The wipes are the administrator's alone.
    for (QPushButton* wipe : {btnDel_So, btnDelAll_info, btnDelItemOP})
        wipe->setEnabled(setup_->CanWipe());
    PageControl1->setCurrentIndex(0);
    // Called directly, because setCurrentIndex sends no signal when page 0 is already current, and
    // the navigator and 输出 would keep their initial visibility.
    PageControl1Change(0);
}

// Pages 0 and 1 share one navigator, which is pointed at the rules on page 1 and at the parameters
// otherwise; on later pages it is hidden.
void Tfrm_sysSetup::PageControl1Change(int index)
{
    DBNavigator1->setVisible(index == 0 || index == 1);
    if (index == 1)
        DBNavigator1->setRows(*gridBmgz, *bmgzModel, ruleRows_);
    else
        DBNavigator1->setRows(*gridSys, *sysModel, paramRows_);
    btnOut->setVisible(index == 1);
    // The templates are read on the first visit to their page and not when the form opens. Later
    // visits skip the read while TemplatesLoaded is true, which also keeps descriptions edited but
    // not yet written.
    if (index == 4 && setup_->IsOpen() && !setup_->TemplatesLoaded()) {
        guarded([this] { setup_->LoadTemplates(); });
        reportModel->reload();
    }
}

// The defaults are set in the data set without passing through the model, and many rows may
// change, so the whole grid is reloaded.
void Tfrm_sysSetup::N1Click()
{
    setup_->RestoreDefaults();
    sysModel->reload();
}

void Tfrm_sysSetup::btnOutClick()
{
    exportGrid(*gridBmgz, windowTitle());
}

void Tfrm_sysSetup::cdsSysAfterPost(int row)
{
    setup_->PostParam(row);
    RowChanged(*sysModel, row);
}

void Tfrm_sysSetup::cdsBMGZAfterPost(int row)
{
    setup_->PostRule(row);
    RowChanged(*bmgzModel, row);
}

// The row count is taken before the post, because that is how a dropped row is noticed. If 6 rows
// become 5, the rows behind it have moved up and one dataChanged would not do, so the model is
// reloaded; with the count unchanged, redrawing the row is enough.
void Tfrm_sysSetup::cdsAddressAfterPost(int row)
{
    const int rows = setup_->Addresses().rowCount();
    setup_->PostAddress(row);
    if (setup_->Addresses().rowCount() != rows)
        addressModel->reload(); // a new row that could not be written went
    else
        RowChanged(*addressModel, row);
}

// Takes the data set row just left. Nothing happens for -1, for a closed form, for a row that is
// not newly inserted or for one with its places filled in.
void Tfrm_sysSetup::AddressRowChanged(int from)
{
    // A new row left with a place missing goes, once the grid has finished its move.
    if (from < 0 || !setup_->IsOpen() || setup_->Addresses().rowState(from) != db::DataSet::RowState::Inserted
        || setup_->AddressComplete(from))
        return;
    // The delay of 0 runs this after the current signal has been handled, since reloading the
    // model inside the grid's own row change would disturb it. With the form as context, the call
    // is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this, from] {
        const int to = gridAddress->currentSourceRow();
        if (!setup_->DropIncompleteAddress(from))
            return;
        addressModel->reload();
        // The target row was read before the drop and is corrected for the missing row. Leaving
        // row 3 for row 7 ends on 6, as the rows after 3 move up; leaving row 7 for row 3 stays on
        // 3.
        if (to >= 0)
            gridAddress->setCurrentSourceRow(to > from ? to - 1 : to);
    });
}

// The handlers that call Run directly pass no LongRun, so the action is done within the click and
// the pages are not locked.
void Tfrm_sysSetup::BitBtn1Click() { setup_->Run(TSysSetup::Action::ClearHistoryIds); }
void Tfrm_sysSetup::BitBtn2Click() { setup_->Run(TSysSetup::Action::PurgeOrphanWip); }
void Tfrm_sysSetup::BitBtn4Click() { setup_->Run(TSysSetup::Action::FreeMrpLock); }
void Tfrm_sysSetup::BitBtn5Click() { setup_->Run(TSysSetup::Action::ExtendVendorEndDates); }
void Tfrm_sysSetup::BitBtn6Click() { setup_->Run(TSysSetup::Action::CancelWipInCheck); }
void Tfrm_sysSetup::BitBtn7Click() { setup_->Run(TSysSetup::Action::PauseClientUpgrade); }
void Tfrm_sysSetup::BitBtn8Click() { setup_->Run(TSysSetup::Action::FreeDeletedBomIds); }
void Tfrm_sysSetup::BitBtn9Click() { setup_->Run(TSysSetup::Action::SetWipScUnitPcs); }
void Tfrm_sysSetup::BitBtn10Click() { setup_->Run(TSysSetup::Action::FillPersonItemSpecs); }
// This action and the three deletions go through RunLong, which keeps the pages locked while they
// work.
void Tfrm_sysSetup::btnNamePyUpdateClick() { RunLong(TSysSetup::Action::UpdateNamePy); }
void Tfrm_sysSetup::btnDelItemOPClick() { RunLong(TSysSetup::Action::DeleteItemOperators); }
void Tfrm_sysSetup::btnDel_SoClick() { RunLong(TSysSetup::Action::WipeBusinessData); }
void Tfrm_sysSetup::btnDelAll_infoClick() { RunLong(TSysSetup::Action::WipeAllData); }

// A long maintenance action on the form's run: the pages are locked until it has ended.
void Tfrm_sysSetup::RunLong(TSysSetup::Action action)
{
    // A click during a run is ignored. If Run returns false nothing was started, so the pages must
    // stay enabled: no finished signal would come to unlock them.
    if (isRunning() || !setup_->Run(action, &longRun()))
        return;
    PageControl1->setEnabled(false);
    // The connection is single-shot because each run makes a new one; permanent ones would add up
    // with every action.
    connect(&longRun(), &ui::LongRun::finished, this, [this] { PageControl1->setEnabled(true); }, Qt::SingleShotConnection);
}
void Tfrm_sysSetup::BitBtn13Click() { setup_->Run(TSysSetup::Action::RestoreSchedule); }

void Tfrm_sysSetup::BitBtn12Click()
{
    if (!setup_->IsOpen())
        return;
    // The row is remembered before the restore because the reload replaces the rows. Afterwards it
    // is limited to the last one: row 9 of a list that now has 8 rows becomes row 7.
    const int row = gridReport->currentSourceRow();
    setup_->RestoreTemplate(row);
    reportModel->reload(); // the list was read again, or its edits put back

    if (reportModel->rowCount() > 0)
        gridReport->setCurrentSourceRow(qMin(row, reportModel->rowCount() - 1));
}

void Tfrm_sysSetup::BitBtn3Click()
{
    setup_->CheckTechEquipment();
}

// Goes through close() and so through closeEvent, which refuses while a run is going.
void Tfrm_sysSetup::BitBtn11Click()
{
    close();
}

// The order matters. Clearing the focus makes an open cell editor hand over its value, whose post
// needs the data sets still open; then an unfinished new address row is dropped; only then does
// TSysSetup close.
void Tfrm_sysSetup::FormClose()
{
    // The cell being typed goes into its row first.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    // Checking the current row is enough here, as an incomplete row that was left earlier is dealt
    // with by AddressRowChanged.
    if (setup_->IsOpen())
        setup_->DropIncompleteAddress(gridAddress->currentSourceRow());
    setup_->Close();
}

bool Tfrm_sysSetup::holdsClose(QString* why)
{
    return heldWhileRunning(isRunning(), why);
}

// A running action refuses the close before the base class sees it. FormClose waits until the base
// class has accepted the event, because a refused close must leave the data sets open for the
// window that stays.
void Tfrm_sysSetup::closeEvent(QCloseEvent* event)
{
    if (isRunning()) {
        event->ignore();
        return;
    }
    ui::KitForm::closeEvent(event);
    if (event->isAccepted() && setup_->IsOpen())
        FormClose();
}

// The form is returned without being shown. It deletes itself on close, so the caller must neither
// delete it afterwards nor keep using the pointer. Qt::Window makes it a separate window even with
// a parent, and the size is set first so that centring uses the final one.
QWidget* CreateSysSetupForm(TdmUpdata& dm, QWidget* parent)
{
    auto* form = new Tfrm_sysSetup(dm, parent);
    form->setWindowFlag(Qt::Window);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->resize(1000, 620);
    CentreOnScreen(*form);
    return form;
}

} // namespace tarn
