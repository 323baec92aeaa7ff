/*
 * Builds two windows on top of the data classes: currencies beside their rates, and the
 * counter-account roles. Each grid shows a row set owned by the form's data_ member, and its
 * navigator passes inserting, posting, deleting and cancelling on to that object, so rules and
 * messages mostly stay there. In the currency window, entering a currency goes through
 * ScrollCurrency, after which both rate navigators are reloaded. In the role window, an account
 * picked in the code column is saved at once. Both constructors open the data before building
 * widgets, which depend on what was read.
 */
#include "finance/currency/TfrmFNBRATE.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/NavigatorRows.h"
#include "platform/ui/RowNavigator.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::finance {

namespace {

// The button row under a window's grids with its one button that closes the window.
QToolButton* AddCloseRow(QWidget* form, QVBoxLayout* layout, const char* name, const QString& caption)
{
    // The click runs QWidget::close, so leaving by this button raises the same close event as
    // closing the window by its frame. The stretch added before the button pushes it to the right
    // edge.
    auto* button = new QToolButton(form);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QObject::connect(button, &QToolButton::clicked, form, &QWidget::close);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    layout->addLayout(row);
    return button;
}

} // namespace

TfrmFNBRATE::TfrmFNBRATE(TdmUpdata& dm, QWidget* parent) : ui::KitForm(FormContextOf(dm), parent), data_(dm)
{
    setObjectName(QStringLiteral("frmFNBRATE"));
    setWindowTitle(QStringLiteral("币种及汇率"));
    // Must precede the widgets: the edit right, the start date and the kind of rate read here
    // decide how they are built below.
    guarded([this] { data_.Open(); });

    moneyModel_ = new ui::DataSetModel(this);
    // The model keeps pointing at a set inside data_. TRatesData refills these same objects when
    // it loads, so the pointer stays right from one currency to the next.
    moneyModel_->setDataSet(&data_.Currencies());
    moneyModel_->setColumns({ui::GridColumn::text(QStringLiteral("MoneyCode"), QStringLiteral("币种缩写"), true),
                             ui::GridColumn::text(QStringLiteral("MoneyName"), QStringLiteral("币种名称"), true),
                             ui::GridColumn::text(QStringLiteral("Description"), QStringLiteral("说明"), true),
                             ui::GridColumn::text(QStringLiteral("OutMoneyCode"), QStringLiteral("外部财务币种代码"), true)});
    rateModel_ = new ui::DataSetModel(this);
    rateModel_->setDataSet(&data_.FixedRates());
    rateModel_->setColumns({ui::GridColumn::number(QStringLiteral("RateYear"), QStringLiteral("年"), true, true),
                            ui::GridColumn::number(QStringLiteral("RateMonth"), QStringLiteral("月"), true, true),
                            ui::GridColumn::number(QStringLiteral("StartForeignNum"), QStringLiteral("月初外币"), true),
                            ui::GridColumn::number(QStringLiteral("StartLocalNum"), QStringLiteral("月初本币"), true),
                            ui::GridColumn::number(QStringLiteral("EndForeignNum"), QStringLiteral("月末外币"), true),
                            ui::GridColumn::number(QStringLiteral("EndLocalNum"), QStringLiteral("月末本币"), true)});
    dayModel_ = new ui::DataSetModel(this);
    dayModel_->setDataSet(&data_.DayRates());
    dayModel_->setColumns({ui::GridColumn::date(QStringLiteral("RateDate"), QStringLiteral("日期")),
                           ui::GridColumn::number(QStringLiteral("ForeignNum"), QStringLiteral("外币金额"), true),
                           ui::GridColumn::number(QStringLiteral("LocalNum"), QStringLiteral("本币金额"), true)});
    // The column facts come from the connection, so without one this step is left out. Each model
    // is paired with the table its set is saved to, and a change of table in TRatesData must be
    // followed here.
    if (context().conn) {
        moneyModel_->limitTo(context().conn->columnFacts(), QStringLiteral("FnMoneyType"));
        rateModel_->limitTo(context().conn->columnFacts(), QStringLiteral("FnExchangerate"));
        dayModel_->limitTo(context().conn->columnFacts(), QStringLiteral("FnExchangerate_Day"));
    }

    auto money = std::make_unique<ui::DataSetRows>(&data_.Currencies());
    money->onInsert = [this] { return data_.InsertCurrency(); };
    money->onPost = [this](int row) { return data_.PostCurrency(row); };
    money->onDelete = [this](int row) { return data_.DeleteCurrency(row); };
    // Cancelling on the currency side drops the unsaved rates too, while the two rate navigators
    // cancel only their own set.
    money->onCancel = [this] { data_.CancelEdits(); };
    // A false from ScrollCurrency means that a pending rate was refused and the former currency is
    // still the current one.
    money->onEnter = [this](int row) { return data_.ScrollCurrency(row); };
    // Both sets have been read anew for the currency, so both navigators start again at the first
    // row, whichever page is offered. The lambda looks up navRate and navRateDay when it runs, not
    // here, where they are still null.
    money->onShown = [this] {
        navRate->Reload(0);
        navRateDay->Reload(0);
    };
    // The move hands the row callbacks to the editor; money is empty afterwards, so every callback
    // has to be set above this line.
    const ui::RowEditor moneyEditor = ui::NewRowEditor(this, "gridMoney", moneyModel_, std::move(money), "navMoney");

    auto fixed = std::make_unique<ui::DataSetRows>(&data_.FixedRates());
    // Gives -1 when there is no saved current currency; TRatesData has then shown the message
    // itself.
    fixed->onInsert = [this] { return data_.InsertFixedRate(); };
    fixed->onPost = [this](int row) { return data_.PostFixedRate(row); };
    fixed->onDelete = [this](int row) { return data_.DeleteFixedRate(row); };
    fixed->onCancel = [this] { data_.FixedRates().cancelUpdates(); };
    const ui::RowEditor rateEditor = ui::NewRowEditor(this, "gridRate", rateModel_, std::move(fixed), "navRate");

    auto day = std::make_unique<ui::DataSetRows>(&data_.DayRates());
    day->onInsert = [this] { return data_.InsertDayRate(); };
    day->onPost = [this](int row) { return data_.PostDayRate(row); };
    day->onDelete = [this](int row) { return data_.DeleteDayRate(row); };
    day->onCancel = [this] { data_.DayRates().cancelUpdates(); };
    const ui::RowEditor dayEditor = ui::NewRowEditor(this, "gridRateDay", dayModel_, std::move(day), "navRateDay");

    // These members must be set before the first currency is selected at the end of the
    // constructor, because the callback for a shown currency uses the two rate navigators.
    gridMoney = moneyEditor.grid;
    gridRate = rateEditor.grid;
    gridRateDay = dayEditor.grid;
    navMoney = moneyEditor.navigator;
    navRate = rateEditor.navigator;
    navRateDay = dayEditor.navigator;
    for (const ui::RowEditor* e : {&moneyEditor, &rateEditor, &dayEditor}) {
        // Only the grids and navigators are governed here; TRatesData tests the same right again
        // in its insert, post and delete methods.
        e->setEditable(data_.CanEdit());
        keepLayout(*e->grid);
    }

    auto* moneyBox = new QGroupBox(QStringLiteral("币种"), this);
    moneyEditor.addTo(new QVBoxLayout(moneyBox), ui::NavigatorAt::Above);

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    // Shown because the lists hold only rates created after this date: in May 2024 it reads
    // 2024-05-01, and rates entered in April do not appear.
    lblStart = new QLabel(QStringLiteral("汇率开始日期：") + data_.StartDate().toString(QStringLiteral("yyyy-MM-dd")), right);
    lblStart->setObjectName(QStringLiteral("lblStart"));
    rightLayout->addWidget(lblStart);
    pgRates = new QTabWidget(right);
    pgRates->setObjectName(QStringLiteral("pgRates"));
    // Both pages are built whichever kind is in use, so the grid and navigator members are set in
    // either case. The page without a tab remains a child of pgRates and has to be hidden, or it
    // would appear over the tab widget when the window is shown.
    tsFixed = new QWidget(pgRates);
    tsFixed->setObjectName(QStringLiteral("tsFixed"));
    rateEditor.addTo(new QVBoxLayout(tsFixed), ui::NavigatorAt::Above);
    tsFloating = new QWidget(pgRates);
    tsFloating->setObjectName(QStringLiteral("tsFloating"));
    dayEditor.addTo(new QVBoxLayout(tsFloating), ui::NavigatorAt::Above);
    // One kind of rate is in use: the other page is not offered.
    if (data_.Floating())
        pgRates->addTab(tsFloating, QStringLiteral("浮动汇率"));
    else
        pgRates->addTab(tsFixed, QStringLiteral("固定汇率"));
    (data_.Floating() ? tsFixed : tsFloating)->hide();
    rightLayout->addWidget(pgRates);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(moneyBox);
    splitter->addWidget(right);
    // Shares out spare width two to three: of 100 extra pixels about 40 go to the currencies and
    // 60 to the rates.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    BitBtn2 = AddCloseRow(this, layout, "BitBtn2", QStringLiteral("关闭"));
    resize(820, 440);
    if (data_.Currencies().rowCount() > 0)
        gridMoney->setCurrentSourceRow(0);
    Rescale();
    CenterOnScreen();
}

TfrmFNBRATE::~TfrmFNBRATE() = default;

// Passing the current row changes no currency; the call is made for the posting of pending fixed
// and daily rates with which ScrollCurrency begins.
void TfrmFNBRATE::whenClosing()
{
    // What the close rule did not write (a row the navigators do not walk) is saved as a move
    // would save it.
    data_.ScrollCurrency(data_.CurrentCurrencyRow());
}

// ---- counter-account roles

TfrmFnBFetch::TfrmFnBFetch(TdmUpdata& dm, QWidget* parent) : ui::KitForm(FormContextOf(dm), parent), data_(dm)
{
    setObjectName(QStringLiteral("frmFnBFetch"));
    setWindowTitle(QStringLiteral("接口科目设置"));
    // Comes first because the edit right used further down is read here together with the roles.
    guarded([this] { data_.Open(); });
    model_ = new ui::DataSetModel(this);
    model_->setDataSet(&data_.Roles());
    // PostRole overwrites km_name with the name of the account found, so the name on view follows
    // from the code and is not a separate entry.
    model_->setColumns({ui::GridColumn::number(QStringLiteral("id"), QStringLiteral("编号"), false, true),
                        ui::GridColumn::text(QStringLiteral("AcType"), QStringLiteral("接口类别")),
                        ui::GridColumn::text(QStringLiteral("km_code"), QStringLiteral("科目编码"), true),
                        ui::GridColumn::text(QStringLiteral("km_name"), QStringLiteral("科目名称"))});
    auto rows = std::make_unique<ui::DataSetRows>(&data_.Roles());
    // InsertRole shows its message and returns -1, so no row appears. Deleting is refused just
    // below without a message.
    rows->onInsert = [this] { return data_.InsertRole(); };
    rows->onPost = [this](int row) { return data_.PostRole(row); };
    rows->onDelete = [](int) { return false; };
    rows->onCancel = [this] { data_.Roles().cancelUpdates(); };
    const ui::RowEditor editor = ui::NewRowEditor(this, "gridFetch", model_, std::move(rows), "navFetch");
    gridFetch = editor.grid;
    navFetch = editor.navigator;
    editor.setEditable(data_.CanEdit());
    keepLayout(*gridFetch);

    // The code is chosen among the posting accounts; the choice fills the account and saves.
    if (context().conn) {
        // The condition on PARENT must stay the same as in TAcFetchData::PostRole, which checks
        // the code again; if they differed, the list would offer accounts that the post refuses.
        // The column aliases are the names the picker's columns refer to.
        auto accounts = std::make_shared<ui::LookupSource>(
            *context().conn, QStringLiteral("SELECT id AS ID, code AS CODE, name AS NAME FROM FS_finance_MAIN WHERE id NOT IN "
                                            "(SELECT DISTINCT PARENT FROM FS_finance_MAIN WHERE PARENT IS NOT NULL)"));
        // The cell takes the account's code, not its id, since the column is km_code and PostRole
        // looks the account up by code. The grid is the parent because a Qt view does not take
        // ownership of a delegate set on it.
        auto* picker = new ui::LookupDelegate(accounts, ui::LookupDelegate::Store::Code, gridFetch);
        picker->setObjectName(QStringLiteral("wwDBLookupCombo1"));
        picker->setColumns({{QStringLiteral("CODE"), QStringLiteral("科目编码")}, {QStringLiteral("NAME"), QStringLiteral("科目名称")}});
        picker->setOperator(&dm.Op());
        gridFetch->setItemDelegateForColumn(model_->columnOf(QStringLiteral("km_code")), picker);
        connect(picker, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
            // The index counts rows as the grid displays them; sourceRow turns that into the row
            // of the data set, which SetAccount expects. A negative result or an invalid choice
            // changes nothing.
            const int r = gridFetch->sourceRow(index.row());
            if (r >= 0 && row.isValid())
                ChooseAccount(r, row.code);
        });
    }
    auto* layout = new QVBoxLayout(this);
    editor.addTo(layout, ui::NavigatorAt::Above);
    BitBtn7 = AddCloseRow(this, layout, "BitBtn7", QStringLiteral("退出"));
    resize(620, 460);
    Rescale();
    CenterOnScreen();
}

TfrmFnBFetch::~TfrmFnBFetch() = default;

// The row is refreshed after success and failure alike, because SetAccount changes the data set
// behind the model: a save fills in id and name, and an unknown code puts the former account back.
bool TfrmFnBFetch::ChooseAccount(int row, const QString& code)
{
    const bool ok = data_.SetAccount(row, code);
    model_->refreshRow(row);
    return ok;
}

} // namespace tarn::finance
