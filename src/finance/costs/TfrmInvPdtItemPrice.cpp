/*
 * Holds four pages on item costs: a search and a calculation for planned costs, and the same pair
 * for yearly standard costs. The query pages build a numbered select over inv_items or
 * inv_items_stdPrice and hand it to the list base class. The calculation pages check the edit
 * right, settle their options on the form side and start a long run, whose work gets copies of
 * those values and uses the connection of its run context. A callback then shows the outcome. The
 * pages share a form context but do not call each other, so new figures appear in a list after its
 * next query.
 */
#include "finance/costs/TfrmInvPdtItemPrice.h"
#include "finance/costs/CostRates.h"
#include "finance/costs/RateColumns.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::finance {

namespace {

// Message section of this form; a few search labels come from another section, see
// Grid1TitleButtonClick().
const char* const Section = "frmInvPdtItemPrice";

// Must keep the order of the columns set in TPlannedCostQuery, because a clicked header's index is
// looked up here. The first five are the text fields that may be searched and sorted by; the four
// prices after them may not. A new text field therefore has to go before the prices, and the count
// 5 has to change in both places that use it.
const QStringList PlannedFields = {QStringLiteral("CODE"),
                                   QStringLiteral("NAME"),
                                   QStringLiteral("SPECIFICATION"),
                                   QStringLiteral("MAP_NO"),
                                   QStringLiteral("DESCRIPTION"),
                                   QStringLiteral("INV_PRICE_UNIT"),
                                   QStringLiteral("INV_PRICE_UNIT_MATERIAL"),
                                   QStringLiteral("INV_PRICE_UNIT_PERSON"),
                                   QStringLiteral("INV_PRICE_UNIT_OTHER")};

// The button group makes the choices exclude each other but does not own them; ownership comes
// from the layout, which gives the button the group box as its parent.
QRadioButton* Choice(QVBoxLayout* box, QButtonGroup* group, const QString& name, const QString& text)
{
    auto* r = new QRadioButton(text);
    r->setObjectName(name);
    group->addButton(r);
    box->addWidget(r);
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TPlannedCostQuery::TPlannedCostQuery(TdmUpdata& dm, ui::FormContext ctx) : ui::ListForm(std::move(ctx)), dm_(dm)
{
    setObjectName(QStringLiteral("PlannedCostQuery"));
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid1"));
    setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
                ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称")),
                ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                ui::GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("描述")),
                ui::GridColumn::number(QStringLiteral("INV_PRICE_UNIT"), QStringLiteral("计划单价")),
                ui::GridColumn::number(QStringLiteral("INV_PRICE_UNIT_MATERIAL"), QStringLiteral("材料成本")),
                ui::GridColumn::number(QStringLiteral("INV_PRICE_UNIT_PERSON"), QStringLiteral("人工成本")),
                ui::GridColumn::number(QStringLiteral("INV_PRICE_UNIT_OTHER"), QStringLiteral("其他成本"))});
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // MSG06 is the label for CODE, the column BitBtn2Click() falls back to as long as no header
    // has been clicked.
    lblSearch = new QLabel(dm.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG06")));
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtSearch = new QLineEdit;
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    row->addWidget(lblSearch);
    row->addWidget(edtSearch);
    addInput(QString(), box);
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("查询"), [this] { BitBtn2Click(); });
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { BitBtn2Click(); });
    btnOut = exportButton();
    btnOut->setObjectName(QStringLiteral("btnOut"));
    // Exporting is tied to the right to add: without it the button is hidden, not just disabled.
    btnOut->setVisible(rights().canAdd);
    // sectionClicked passes the logical index, so the lookup still holds if the operator drags
    // columns into another order.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < PlannedFields.size())
            Grid1TitleButtonClick(PlannedFields[section]);
    });
    // The page opens with a filled list: the search box is still empty, so this first query has no
    // WHERE and covers all of inv_items.
    BitBtn2Click();
}

void TPlannedCostQuery::BitBtn2Click()
{
    // The search column is one of the list's own, never the operator's text.
    const QString field = PlannedFields.mid(0, 5).contains(field_) ? field_ : QStringLiteral("CODE");
    // ID after the chosen column breaks ties, so items with the same name still get a definite
    // order. Only a name from PlannedFields reaches the SQL text; the search text is bound as a
    // value.
    QString sql = QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY %1, ID) AS RN, ID, CODE, NAME, SPECIFICATION, MAP_NO, "
                                 "DESCRIPTION, INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL, INV_PRICE_UNIT_PERSON, "
                                 "INV_PRICE_UNIT_OTHER FROM inv_items")
                      .arg(field);
    QVariantList values;
    // Blanks alone count as no search. Searching for "ab" with NAME chosen adds WHERE NAME LIKE ?
    // with the pattern for ab as its value. The condition sits inside the numbered select, so RN
    // runs from 1 over the matches without gaps.
    if (!edtSearch->text().trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE %1 LIKE ? ESCAPE '\\'").arg(field);
        values << CostRates::ContainsPattern(edtSearch->text().trimmed());
    }
    // The outer select turns RN into an ordinary column, which can then serve as the row key.
    setListQuery(QStringLiteral("SELECT * FROM (%1) r").arg(sql), values, QStringLiteral("RN"));
    runQuery();
}

// Changes the search column and its label but does not query; list and order stay until the next
// 查询. A click on a price column is ignored and keeps the earlier choice.
void TPlannedCostQuery::Grid1TitleButtonClick(const QString& field)
{
    const QString upper = field.toUpper();
    if (!PlannedFields.mid(0, 5).contains(upper))
        return;
    field_ = upper;
    const QString section = QString::fromLatin1(Section);
    // Two labels are borrowed from the section frmInv_In_Po, so a change of those texts there
    // shows here too. The last branch serves CODE, the one searchable field left.
    if (upper == QLatin1String("NAME"))
        lblSearch->setText(dm_.GetMsg(section, QStringLiteral("MSG04")));
    else if (upper == QLatin1String("SPECIFICATION"))
        lblSearch->setText(dm_.GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG27")));
    else if (upper == QLatin1String("MAP_NO"))
        lblSearch->setText(dm_.GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG29")));
    else if (upper == QLatin1String("DESCRIPTION"))
        lblSearch->setText(dm_.GetMsg(section, QStringLiteral("MSG05")));
    else
        lblSearch->setText(dm_.GetMsg(section, QStringLiteral("MSG06")));
}

// ---------------------------------------------------------------------------------------------

TPlannedCostRunPage::TPlannedCostRunPage(TdmUpdata& dm, ui::FormContext ctx)
    : ui::KitForm(std::move(ctx), nullptr), dm_(dm)
{
    setObjectName(QStringLiteral("PlannedCostRun"));
    auto* layout = new QVBoxLayout(this);
    auto* factorRow = new QHBoxLayout;
    factorRow->addWidget(new QLabel(QStringLiteral("报价系数")));
    edtFactor = new QLineEdit(QStringLiteral("1.0"));
    edtFactor->setObjectName(QStringLiteral("edtFactor"));
    factorRow->addWidget(edtFactor);
    factorRow->addStretch();
    layout->addLayout(factorRow);
    cbAllot = new QCheckBox(QStringLiteral("如果单价低于报价的报价，则取报价"));
    cbAllot->setObjectName(QStringLiteral("cbAllot"));
    layout->addWidget(cbAllot);

    auto* prices = new QGroupBox(QStringLiteral("采购件单价"));
    prices->setObjectName(QStringLiteral("grpPrice"));
    auto* priceBox = new QVBoxLayout(prices);
    // Prices and methods each get their own group, so a choice in one does not clear the other.
    auto* priceGroup = new QButtonGroup(this);
    rbMonth = Choice(priceBox, priceGroup, QStringLiteral("rbMonth"), QStringLiteral("一月内加权平均单价"));
    rbQuarter = Choice(priceBox, priceGroup, QStringLiteral("rbQuarter"), QStringLiteral("一季度内加权平均单价"));
    rbYear = Choice(priceBox, priceGroup, QStringLiteral("rbYear"), QStringLiteral("一年内加权平均单价"));
    rbHighest = Choice(priceBox, priceGroup, QStringLiteral("rbHighest"), QStringLiteral("一个月内最高单价"));
    // Quarter is also the fallback in options(), so the preset and the fallback agree.
    rbQuarter->setChecked(true);
    layout->addWidget(prices);

    auto* methods = new QGroupBox(QStringLiteral("BOM计算方法"));
    methods->setObjectName(QStringLiteral("grpBom"));
    auto* methodBox = new QVBoxLayout(methods);
    auto* methodGroup = new QButtonGroup(this);
    rbMaterial = Choice(methodBox, methodGroup, QStringLiteral("rbMaterial"), QStringLiteral("只包括定额材料成本"));
    rbByFactor = Choice(methodBox, methodGroup, QStringLiteral("rbByFactor"), QStringLiteral("定额材料成本 * 成本系数"));
    rbFull = Choice(methodBox, methodGroup, QStringLiteral("rbFull"), QStringLiteral("定额材料成本+人工成本+其他成本"));
    auto* costRow = new QHBoxLayout;
    costRow->addWidget(new QLabel(QStringLiteral("成本系数")));
    edtCostFactor = new QLineEdit(QStringLiteral("1.5"));
    edtCostFactor->setObjectName(QStringLiteral("edtCostFactor"));
    costRow->addWidget(edtCostFactor);
    costRow->addStretch();
    methodBox->addLayout(costRow);
    layout->addWidget(methods);

    // Parameter 806001 fixes the method; the other two stay disabled.
    method_ = PlannedCostRun::MethodOfParameter(
        dm.Data_01().scalar(QStringLiteral("SELECT float_value FROM syscode_publish WHERE id = ?"), {806001}).toDouble());
    // First all three go off, then the fixed one comes back on. As the sole enabled button of an
    // exclusive group it cannot be unchecked by a click. The parameter is read once, here, so a
    // later change takes effect when the form is opened again.
    for (QRadioButton* r : {rbMaterial, rbByFactor, rbFull})
        r->setEnabled(false);
    // A method other than Full or MaterialByFactor ends at the material-only button, so some
    // button is always checked.
    QRadioButton* fixed = method_ == PlannedCostRun::Method::Full             ? rbFull
                          : method_ == PlannedCostRun::Method::MaterialByFactor ? rbByFactor
                                                                                : rbMaterial;
    fixed->setEnabled(true);
    fixed->setChecked(true);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = RateButton(buttons, QStringLiteral("BitBtn1"), QStringLiteral("计算"));
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    connect(BitBtn1, &QToolButton::clicked, this, [this] { BitBtn1Click(); });

    // Without the edit right the page can still be read, but no run can be started. Enabling the
    // method box does not wake the two buttons switched off above, since Qt leaves explicitly
    // disabled children disabled.
    const bool canEdit = rights().canEdit;
    methods->setEnabled(canEdit);
    prices->setEnabled(canEdit);
    BitBtn1->setEnabled(canEdit);
}

// Takes a snapshot of the page. Both factors stay text as typed, for Refusal() to see before the
// run. The method comes from method_, not from the radio buttons, so the parameter decides.
PlannedCostRun::Options TPlannedCostRunPage::options() const
{
    PlannedCostRun::Options o;
    o.quotationFactor = edtFactor->text();
    o.allotWhenHigher = cbAllot->isChecked();
    o.window = rbMonth->isChecked()     ? PlannedCostRun::Window::Month
               : rbYear->isChecked()    ? PlannedCostRun::Window::Year
               : rbHighest->isChecked() ? PlannedCostRun::Window::MonthHighest
                                        : PlannedCostRun::Window::Quarter;
    o.method = method_;
    o.costFactor = edtCostFactor->text();
    return o;
}

// Options, session and the closing message are fetched before the start, so the work neither reads
// widgets nor touches dm_, and edits made during the run do not affect it. The right is tested
// again here because the method can be called without the button.
bool TPlannedCostRunPage::BitBtn1Click()
{
    if (!rights().canEdit || longRun().isRunning())
        return false;
    const PlannedCostRun::Options o = options();
    const PlannedCostRun::Session session = PlannedCostRun::SessionOf(dm_);
    db::Connection& conn = dm_.Data_01();
    // Asked on the form's own connection before anything starts, so an unusable option is told at
    // once and no run is opened for it.
    const QString refusal = PlannedCostRun(conn, session).Refusal(o);
    if (!refusal.isEmpty()) {
        op().showMessage(refusal);
        return false;
    }
    const QString done = dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01"));
    return longRun().start<PlannedCostRun::Result>(
        QStringLiteral("计算"), ui::RunAccess::Write,
        [o, session](ui::RunContext& ctx) {
            PlannedCostRun run(ctx.conn(), session);
            // Each progress report doubles as the cancel check: a false return asks the
            // calculation to stop.
            return run.Run(o, [&ctx](int step, int total) {
                ctx.progress(step, total);
                return !ctx.cancelled();
            });
        },
        [this, done](PlannedCostRun::Result& r) {
            // A message from the run takes precedence, even if it was cancelled; a cancelled run
            // without one ends silently, and only otherwise is completion announced.
            if (!r.message.isEmpty())
                op().showMessage(r.message);
            else if (!r.cancelled)
                op().showMessage(done);
        });
}

// ---------------------------------------------------------------------------------------------

TStandardCostQuery::TStandardCostQuery(TdmUpdata& dm, ui::FormContext ctx) : ui::ListForm(std::move(ctx))
{
    // The parameter keeps the constructor in line with the other pages; this one needs nothing
    // from the data module.
    Q_UNUSED(dm);
    setObjectName(QStringLiteral("StandardCostQuery"));
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid2"));
    QList<ui::GridColumn> columns{ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
                                  ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("名称")),
                                  ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                                  ui::GridColumn::number(QStringLiteral("year"), QStringLiteral("年度"), false, true),
                                  ui::GridColumn::number(QStringLiteral("TotalPrice"), QStringLiteral("合计")),
                                  ui::GridColumn::number(QStringLiteral("stdMtrlPrice"), QStringLiteral("材料")),
                                  ui::GridColumn::number(QStringLiteral("stdScPrice"), QStringLiteral("外协加工")),
                                  ui::GridColumn::number(QStringLiteral("stdManPrice"), QStringLiteral("人工")),
                                  ui::GridColumn::number(QStringLiteral("OtherTotal"), QStringLiteral("其他费用合计"))};
    // The same nine fields are listed again in BitBtn5Click(), where they are summed. A field
    // added only here would be displayed but left out of both totals.
    const char* const std[][2] = {{"StdDepreciation", "折旧费"}, {"StdRepairs", "修理费"}, {"StdPremiums", "保险费"},
                                  {"StdBusinessCost", "业务费"}, {"StdlightWater", "水电费"}, {"StdOtherCost", "其他费用"},
                                  {"StdGasCost", "燃气费"},      {"StdRentCost", "租赁费"}, {"Stdtransport", "运输费"}};
    for (const auto& s : std)
        columns << ui::GridColumn::number(QLatin1String(s[0]), QString::fromUtf8(s[1]));
    setColumns(columns);
    edtItemCode = new QLineEdit;
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    addInput(QStringLiteral("物料编码"), edtItemCode);
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("查询"), [this] { BitBtn5Click(); });
    BitBtn7 = exportButton();
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
}

// Unlike the planned list, this one needs a search text and stays empty until the first query;
// blanks alone are refused.
bool TStandardCostQuery::BitBtn5Click()
{
    const QString code = edtItemCode->text().trimmed();
    if (code.isEmpty()) {
        op().showMessage(QStringLiteral("请输入物料编码"));
        return false;
    }
    // COALESCE makes a missing part count as 0; without it one NULL would turn the whole sum into
    // NULL. With material 10, labour 5, depreciation 2 and the rest NULL, OtherTotal is 2 and
    // TotalPrice is 17.
    QStringList nine;
    for (const char* c : {"StdDepreciation", "StdRepairs", "StdPremiums", "StdBusinessCost", "StdlightWater",
                          "StdOtherCost", "StdGasCost", "StdRentCost", "Stdtransport"})
        nine << QStringLiteral("COALESCE(s.%1, 0)").arg(QLatin1String(c));
    const QString overheads = nine.join(QStringLiteral(" + "));
    // One arg() call fills both places marked %1, so the overhead sum inside TotalPrice is the
    // same as OtherTotal. An item appears once for each year it has a row, newest year first; RN
    // is the key because the item code repeats over the years.
    setListQuery(QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY i.CODE, s.year DESC) AS RN, i.CODE, i.NAME, "
                                "i.SPECIFICATION, s.*, COALESCE(s.stdMtrlPrice, 0) + COALESCE(s.stdScPrice, 0) + "
                                "COALESCE(s.stdManPrice, 0) + %1 AS TotalPrice, %1 AS OtherTotal "
                                "FROM inv_items_stdPrice s JOIN inv_items i ON i.ID = s.ItemId "
                                "WHERE i.CODE LIKE ? ESCAPE '\\'")
                     .arg(overheads),
                 {CostRates::ContainsPattern(code)}, QStringLiteral("RN"));
    return runQuery();
}

// ---------------------------------------------------------------------------------------------

TStandardCostRunPage::TStandardCostRunPage(TdmUpdata& dm, ui::FormContext ctx)
    : ui::KitForm(std::move(ctx), nullptr), dm_(dm)
{
    setObjectName(QStringLiteral("StandardCostRun"));
    auto* layout = new QVBoxLayout(this);
    // These lines are display text only. The calculation itself sits in StandardCostRun, so a
    // change of its rules has to be repeated here by hand.
    for (const char* rule : {"若有上年数据，则取上年度加权平均，否则取年初至2月前数据", "材料采购及外协加工的标准成本从暂估中取数据",
                             "其它费用从实际分摊中取数据", "若有上年数据，则取上年度加权平均单价，否则取一年内加权平均单价"})
        layout->addWidget(new QLabel(QString::fromUtf8(rule)));
    auto* buttons = new QHBoxLayout;
    BitBtn4 = RateButton(buttons, QStringLiteral("BitBtn4"), QStringLiteral("计算"));
    lblMinutes = new QLabel;
    lblMinutes->setObjectName(QStringLiteral("lblMinutes"));
    buttons->addWidget(lblMinutes);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addStretch();
    BitBtn4->setEnabled(rights().canEdit);
    connect(BitBtn4, &QToolButton::clicked, this, [this] { BitBtn4Click(); });
}

// Up to two questions come before the start: whether allocation and roll-up are done, and, if the
// year already has rows, whether to calculate again. A no to either leaves everything as it was.
// The answer tells whether the run was started, not how it ended.
bool TStandardCostRunPage::BitBtn4Click()
{
    if (!rights().canEdit || longRun().isRunning())
        return false;
    if (!op().confirm(QStringLiteral("应该在费用分摊并结转完成后，才进行标准成本的计算，已完成这些工作了吗？")))
        return false;
    // Taken once and used for the year, the check for existing rows and the run itself, so a run
    // that passes midnight at the turn of the year still works on the year the operator confirmed.
    const QDateTime today = dm_.Today();
    StandardCostRun here(dm_.Data_01(), today);
    const int year = StandardCostRun::WindowsOf(today).year;
    // Goes into Run() as well, so the run knows that existing rows of this year were found and
    // their recalculation agreed to.
    const bool replace = here.HasRowsOf(year);
    if (replace && !op().confirm(QStringLiteral("已经存在标准成本数据，当上一年度的费用分摊改变才有必要重新计算！要重新进行计算吗？")))
        return false;
    // The estimate is worked out from the item count and set before the start, so it stands beside
    // the button during the run.
    lblMinutes->setText(QStringLiteral("大约需要 %1 分钟").arg(StandardCostRun::MinutesFor(here.ItemCount())));
    const QString done = dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG_StdDone"));
    const bool started = longRun().start<StandardCostRun::Result>(
        QStringLiteral("计算"), ui::RunAccess::Write,
        [today, replace](ui::RunContext& ctx) {
            StandardCostRun run(ctx.conn(), today);
            return run.Run(replace, [&ctx](int step, int total) {
                ctx.progress(step, total);
                return !ctx.cancelled();
            });
        },
        [this, done](StandardCostRun::Result& r) {
            lblMinutes->clear();
            // The closing text gets the number of rows inserted; a message from the run replaces
            // it.
            if (!r.message.isEmpty())
                op().showMessage(r.message);
            else if (!r.cancelled)
                op().showMessage(done.arg(r.rows));
        });
    // Clears the estimate when the run signals its end, independently of the result callback
    // above. Single shot, because each click connects anew: otherwise every further run would
    // leave one more connection behind.
    connect(&longRun(), &ui::LongRun::finished, lblMinutes, [this] { lblMinutes->clear(); }, Qt::SingleShotConnection);
    return started;
}

// ---------------------------------------------------------------------------------------------

TfrmInvPdtItemPrice::TfrmInvPdtItemPrice(TdmUpdata& dm, QWidget* parent) : ui::PageHolder(FormContextOf(dm), parent)
{
    setObjectName(QString::fromLatin1(ClassName).mid(1));
    setWindowTitle(QStringLiteral("产品单价维护"));
    // All four pages are built when the form opens, so the planned list is queried and parameter
    // 806001 is read at that point, whichever page is used later.
    plannedQuery = new TPlannedCostQuery(dm, context());
    plannedRun = new TPlannedCostRunPage(dm, context());
    standardQuery = new TStandardCostQuery(dm, context());
    standardRun = new TStandardCostRunPage(dm, context());
    addPage(plannedQuery, QStringLiteral("计划成本查询"));
    addPage(plannedRun, QStringLiteral("计划成本计算"));
    addPage(standardQuery, QStringLiteral("标准成本查询"));
    addPage(standardRun, QStringLiteral("标准成本计算"));
    // Comes after the pages have been added, so the form opens on the planned cost list.
    showPage(plannedQuery);
}

} // namespace tarn::finance
