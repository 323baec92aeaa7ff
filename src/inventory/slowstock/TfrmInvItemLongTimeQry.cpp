/*
 * Builds the slow-moving stock window: a stock list, a summary and a detail page and, when
 * IsSys201040On() answers true, a closed-order page and a substitutions page. A query checks which
 * result page is in front and runs the matching SlowStock read, or the stock list's query in the
 * remaining case. Two grids follow a current row: the requirements follow the closed-order row,
 * the substitutions the summary row. Their rows sit in members whose addresses the models hold, so
 * a refill is followed by setDataSet. With the option off the follower models stay null and both
 * follower methods return at once.
 */
#include "inventory/slowstock/TfrmInvItemLongTimeQry.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowNavigator.h"
#include "platform/ui/Teardown.h"
#include "shared/FormKit.h"
#include "shared/RefValueColumnList.h"
#include "shared/TdmUpdata.h"
#include <QColor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>

namespace tarn::inventory {

namespace {

// Reference values included, untitled (SetupRefValueColumns titles them).
QList<ui::GridColumn> SlowStockColumns(bool withMoney)
{
    using ui::GridColumn;
    // One list serves the stock grid and gridDetail, so a field added here has to be delivered by
    // both StockSelect and Detail. The cell colours also read befDays, ITEM_BaoZhiQi,
    // current_Number, MrpAffirmQty and MRP_MIN_STOCK_NUM by these names.
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
                              GridColumn::text(QStringLiteral("ITEM_name"), QStringLiteral("项目名称")),
                              GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                              GridColumn::text(QStringLiteral("locCode"), QStringLiteral("库位")),
                              GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批次号")),
                              GridColumn::number(QStringLiteral("Qty_LotCanUse"), QStringLiteral("数量")),
                              GridColumn::number(QStringLiteral("current_Number"), QStringLiteral("库位库存")),
                              GridColumn::number(QStringLiteral("MrpAffirmQty"), QStringLiteral("MRP确认需求")),
                              GridColumn::number(QStringLiteral("MRP_MIN_STOCK_NUM"), QStringLiteral("安全库存")),
                              GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("入库时间")),
                              GridColumn::number(QStringLiteral("befDays"), QStringLiteral("库龄(天)"), false, true),
                              GridColumn::number(QStringLiteral("ITEM_BaoZhiQi"), QStringLiteral("保质期(天)"), false, true),
                              GridColumn::dateTime(QStringLiteral("DateCanbeUsedTo"), QStringLiteral("有效期至")),
                              GridColumn::text(QStringLiteral("ABC_CODE"), QStringLiteral("ABC")),
                              GridColumn::choice(QStringLiteral("OPERATE_TYPE"), QStringLiteral("来源类别"),
                                                 {{QStringLiteral("PO"), QStringLiteral("PO")},
                                                  {QStringLiteral("WIP"), QStringLiteral("WIP")},
                                                  {QStringLiteral("SC"), QStringLiteral("SC")},
                                                  {QStringLiteral("FEI"), QStringLiteral("FEI")},
                                                  {QStringLiteral("WIBK"), QStringLiteral("WIBK")},
                                                  {QStringLiteral("OTHER"), QStringLiteral("OTHER")}}),
                              GridColumn::number(QStringLiteral("DegreeQty"), QStringLiteral("降级数量"))};
    if (withMoney) {
        columns << GridColumn::number(QStringLiteral("Price_of_Unit"), QStringLiteral("单价"))
                << GridColumn::number(QStringLiteral("Moneyall"), QStringLiteral("金额"));
    }
    // The field name stands in as the title until ApplyRefValueSetUp has worked on the list.
    for (const QString& field : RefValueFields())
        columns << GridColumn::number(field, field);
    return columns;
}

} // namespace

TfrmInvItemLongTimeQry::TfrmInvItemLongTimeQry(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm)
{
    setObjectName(QStringLiteral("frmInvItemLongTimeQry"));
    setWindowTitle(QStringLiteral("呆滞物料分析"));
    // The form brings its own search box, so the list form's filter bar is hidden.
    filterBar()->hide();
    lblSearch = new QLabel(QStringLiteral("项目编码"));
    lblSearch->setObjectName(QStringLiteral("Label1"));
    edtSearch = new QLineEdit;
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setMinimumWidth(200);
    // Stays empty until a title of the stock grid is clicked; Grid1TitleButtonClick fills it.
    lblSort = new QLabel;
    lblSort->setObjectName(QStringLiteral("lblSort"));
    lblSort->setToolTip(QStringLiteral("查询结果排序方式"));
    addInput(QString(), lblSearch);
    addInput(QString(), edtSearch);
    addInput(QString(), lblSort);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { BitBtn1Click(); });

    // The add right decides whether unit price and value columns enter the stock, summary and
    // detail grids, and whether the summary gets its totals.
    const bool money = rights().canAdd;
    // The reference values the company uses, titled as it calls them; a failed read of their
    // set-up is shown and leaves the other columns.
    QList<ui::GridColumn> stockColumns = SlowStockColumns(money);
    // Has to run before the list is used, because the same stockColumns go to the stock grid here
    // and to gridDetail further down.
    ApplyRefValueSetUp(dm_, stockColumns, [this](const std::function<void()>& read) { return guarded(read); });
    setColumns(stockColumns);
    grid()->setObjectName(QStringLiteral("Grid1"));
    grid()->setReadOnly(true);
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Grid1TitleButtonClick(listRows()->fieldOf(column)); });
    // A lot at or past its shelf life is red; else the safety stock above the stock and the
    // confirmed need against the stock.
    setCellColors([this](int row, const QString& field) -> QColor {
        // This test comes before any look at the field, so a lot past its shelf life is red across
        // the whole row and the two quantity rules below no longer matter for it.
        if (SlowStock::PastShelfLife(valueOfRow(row, QStringLiteral("befDays")), valueOfRow(row, QStringLiteral("ITEM_BaoZhiQi"))))
            return QColor(Qt::red);
        // Both rules compare with the stock of the location, not with the lot's own quantity. With
        // a stock of 10, a safety stock of 10 gets no colour and 11 is red; a confirmed need of 10
        // is blue and 9 is red. An empty cell counts as 0.
        const double stock = valueOfRow(row, QStringLiteral("current_Number")).toDouble();
        if (field == QLatin1String("MRP_MIN_STOCK_NUM") && valueOfRow(row, field).toDouble() > stock)
            return QColor(Qt::red);
        if (field == QLatin1String("MrpAffirmQty"))
            return valueOfRow(row, field).toDouble() >= stock ? QColor(Qt::blue) : QColor(Qt::red);
        return {};
    });

    using ui::GridColumn;
    QList<GridColumn> summary{GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
                              GridColumn::text(QStringLiteral("ITEM_name"), QStringLiteral("项目名称")),
                              GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                              GridColumn::text(QStringLiteral("locCode"), QStringLiteral("库位")),
                              GridColumn::number(QStringLiteral("current_Number"), QStringLiteral("库位库存")),
                              GridColumn::number(QStringLiteral("MrpAffirmQty"), QStringLiteral("MRP确认需求")),
                              GridColumn::number(QStringLiteral("MRP_MIN_STOCK_NUM"), QStringLiteral("安全库存")),
                              GridColumn::number(QStringLiteral("MoreQty"), QStringLiteral("呆滞数量")),
                              GridColumn::number(QStringLiteral("DegreeQty"), QStringLiteral("降级数量"))};
    // NotndMoy and safeMny must stay the last two columns, as the totals are placed by counting
    // back from the end. Nine columns plus these four make 13, so the totals fall on indexes 11
    // and 12.
    if (money)
        summary << GridColumn::number(QStringLiteral("INV_PRICE_UNIT"), QStringLiteral("单价"))
                << GridColumn::number(QStringLiteral("Moneyall"), QStringLiteral("库存金额"))
                << GridColumn::number(QStringLiteral("NotndMoy"), QStringLiteral("呆滞金额"))
                << GridColumn::number(QStringLiteral("safeMny"), QStringLiteral("安全库存金额"));
    const QString listCaption = QStringLiteral("全部物料");
    gridNond = addSummaryPage(listCaption, QStringLiteral("gridNond"), QStringLiteral("呆滞物料汇总"), summary);
    if (money) // the footers: the slow-moving value and the safety-stock value of every location
        gridNond->setTotalColumns({int(summary.size()) - 2, int(summary.size()) - 1});
    gridDetail = addSummaryPage(listCaption, QStringLiteral("gridDetail"), QStringLiteral("呆滞物料明细"), stockColumns);
    // The slow-moving cells of a location whose stock exceeds its confirmed need and safety stock.
    gridNond->setCellColour([this, summary](int row, int column) -> QColor {
        // The lambda keeps its own copy of the column list, since it is called long after the
        // constructor's local is gone. A column outside the list gives an empty field name and so
        // no colour.
        const QString field = column >= 0 && column < summary.size() ? summary.at(column).field : QString();
        if (field != QLatin1String("MrpAffirmQty") && field != QLatin1String("current_Number") && field != QLatin1String("MoreQty"))
            return {};
        // The rows are fetched at each call because a new read can replace them; a grid that still
        // asks for a row beyond the present ones gets no colour.
        const db::DataSet* rows = summaryRows(gridNond);
        if (!rows || row < 0 || row >= rows->rowCount())
            return {};
        // A safety stock of 20 and a confirmed need of 30 make 50: a stock of 60 turns the three
        // cells red, a stock of exactly 50 leaves them plain.
        const double need = rows->value(row, QStringLiteral("MRP_MIN_STOCK_NUM")).toDouble()
            + rows->value(row, QStringLiteral("MrpAffirmQty")).toDouble();
        return need < rows->value(row, QStringLiteral("current_Number")).toDouble() ? QColor(Qt::red) : QColor();
    });
    // The grids, models and page made in this block stay null when the option is off. Code outside
    // it must test them first, as BitBtn1Click and the two follower methods do.
    if (dm.IsSys201040On()) {
        // Tab 4 reads only on "查询" while shown; its rows' requirements follow the current row.
        auto* page = new QSplitter(Qt::Vertical);
        pageOrdSpe = page;
        // A read-only grid over rows of the form's own.
        const auto readGrid = [this](QWidget* parent, const char* name, ui::DataSetModel*& model, db::DataSet& rows,
                                     QList<GridColumn> columns) {
            // The model parameter is a reference to a member pointer, so this assignment is what
            // makes ordSpeModel_, reqModel_ or subsModel_ non-null.
            model = new ui::DataSetModel(this);
            model->setColumns(std::move(columns));
            // The model is given the address of a member set, not of a local, so later reads can
            // refill that member and hand it over again.
            model->setDataSet(&rows);
            return ui::NewReadGrid(parent, name, model);
        };
        gridOrdSpe = readGrid(page, "gridOrdSpe", ordSpeModel_, ordSpe_,
            {GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
             GridColumn::text(QStringLiteral("ITEM_name"), QStringLiteral("项目名称")),
             GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
             GridColumn::number(QStringLiteral("Qty_LotCanUse"), QStringLiteral("数量")),
             GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("入库时间")),
             GridColumn::number(QStringLiteral("befDays"), QStringLiteral("库龄(天)"), false, true),
             GridColumn::number(QStringLiteral("ITEM_BaoZhiQi"), QStringLiteral("保质期(天)"), false, true),
             GridColumn::text(QStringLiteral("locCode"), QStringLiteral("库位")),
             GridColumn::text(QStringLiteral("ABC_CODE"), QStringLiteral("ABC")),
             GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批次号")),
             GridColumn::dateTime(QStringLiteral("DateCanbeUsedTo"), QStringLiteral("有效期至")),
             GridColumn::number(QStringLiteral("Price_of_Unit"), QStringLiteral("单价")),
             GridColumn::number(QStringLiteral("Moneyall"), QStringLiteral("金额"))});
        // Added to the vertical splitter after gridOrdSpe, which puts the requirements below the
        // orders they belong to.
        gridReq = readGrid(page, "gridOrdReq", reqModel_, req_,
            {GridColumn::text(QStringLiteral("PARENT_CODE"), QStringLiteral("父项编码")),
             GridColumn::text(QStringLiteral("PARENT_NAME"), QStringLiteral("父项名称")),
             GridColumn::text(QStringLiteral("SUB_ITEM_CODE"), QStringLiteral("被替代物料编码")),
             GridColumn::text(QStringLiteral("SUB_ITEM_NAME"), QStringLiteral("被替代物料名称")),
             GridColumn::number(QStringLiteral("Need_QUANTITY"), QStringLiteral("原用量")),
             GridColumn::text(QStringLiteral("NEW_ITEM_CODE"), QStringLiteral("新物料编码")),
             GridColumn::text(QStringLiteral("NEW_ITEM_NAME"), QStringLiteral("新物料名称")),
             GridColumn::number(QStringLiteral("NdChgeToNum"), QStringLiteral("新用量")),
             GridColumn::text(QStringLiteral("TechComment"), QStringLiteral("技术要求"))});
        // Connected only once the grid has its model: in Qt a view gets a new selection model with
        // each setModel, and a connection made earlier would stay on the old one.
        connect(gridOrdSpe->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { qryOrdSpeAfterScroll(); });
        addResultWidget(page, listCaption, QStringLiteral("客户定制订单关闭后产生的呆滞"), [] {});

        gridSubs = readGrid(nullptr, "gridSubs", subsModel_, subs_,
            {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("产品编码")),
             GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
             GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订单数量")),
             GridColumn::text(QStringLiteral("SUB_ITEM_CODE"), QStringLiteral("被替代物料编码")),
             GridColumn::text(QStringLiteral("SUB_ITEM_NAME"), QStringLiteral("被替代物料名称")),
             GridColumn::number(QStringLiteral("Need_QUANTITY"), QStringLiteral("原用量")),
             GridColumn::number(QStringLiteral("NdChgeToNum"), QStringLiteral("替代用量"))});
        // This page hands over a callback that reads the substitutions, where the closed-order
        // page above hands over an empty one.
        addResultWidget(gridSubs, listCaption, QStringLiteral("在销售订单中已经指定替代的情况"), [this] { qryNotNdAfterScroll(); });
        connect(gridNond->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { qryNotNdAfterScroll(); });
    }
    // While the source-kind column is current the grid names the kinds as its hint.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        const int column = current.isValid() ? current.column() : -1; // the proxy keeps the columns
        const bool kind = column >= 0 && listRows()->fieldOf(column).compare(QLatin1String("OPERATE_TYPE"), Qt::CaseInsensitive) == 0;
        // An empty text takes the hint away again when the current cell leaves the source-kind
        // column.
        grid()->setToolTip(kind ? dm_.GetMsg(QString::fromLatin1(SlowStock::Section), QStringLiteral("MSG01")) : QString());
    });
    // The first read waits until here because the click asks for the page in front and may use the
    // grids, models and connections set up above.
    BitBtn1Click();
    showResultPage(gridNond);
}

// C++ destroys the members of this class before the QWidget base deletes its children. The models
// are such children and still hold the addresses of subs_, ordSpe_ and req_ at that point.
TfrmInvItemLongTimeQry::~TfrmInvItemLongTimeQry()
{
    // The rows the grids follow go with this class: nothing may call back into them.
    ui::BeginTeardown(*this);
}

SlowStock::SearchIn TfrmInvItemLongTimeQry::searchIn() const
{
    return lblSearch->text() == QLatin1String("项目编码") ? SlowStock::SearchIn::Code : SlowStock::SearchIn::Name;
}

// Search text and search field are taken once at the start and captured by value, so a read that
// runs later still uses what stood in the box at the click.
void TfrmInvItemLongTimeQry::BitBtn1Click()
{
    const QString search = edtSearch->text();
    const SlowStock::SearchIn in = searchIn();
    // Without result pages the stock grid itself counts as the page shown.
    QWidget* shown = resultPages() ? resultPages()->currentWidget() : grid();
    // The tabs' reads capture the data module, never the form.
    TdmUpdata* dm = &dm_;
    if (shown == gridNond || shown == gridDetail) {
        const bool summary = shown == gridNond;
        // Of the two grids only the one in front gets a real read; the other is handed an empty
        // function, so a click never queries for both.
        setSummaryRead(gridNond, summary ? ui::ListForm::SummaryRead([dm, search, in](db::Connection&) {
            return SlowStock(*dm).Summary(search, in);
        }) : ui::ListForm::SummaryRead());
        setSummaryRead(gridDetail, summary ? ui::ListForm::SummaryRead() : ui::ListForm::SummaryRead([dm, search, in](db::Connection&) {
            return SlowStock(*dm).Detail(search, in);
        }));
        // The cast holds because shown was just found equal to gridNond or gridDetail, both of
        // them GridView pointers.
        readSummaryNow(static_cast<ui::GridView*>(shown));
        // Called directly, because new rows can arrive while the current row number stays the
        // same, and the substitutions would then still belong to the old item.
        if (summary)
            qryNotNdAfterScroll();
        return;
    }
    // The null test matters when the option is off: without it a missing current page would
    // compare equal to the missing pageOrdSpe.
    if (pageOrdSpe && shown == pageOrdSpe) {
        // If the read throws, the assignment does not take place and ordSpe_ keeps its earlier
        // rows.
        guarded([&] { ordSpe_ = data_.ClosedOrderStock(search, in); });
        ordSpeModel_->setDataSet(&ordSpe_);
        // The top row as displayed is made current; sourceRow translates its place in the view
        // into a row of ordSpe_, as the two can differ once the grid is sorted.
        if (ordSpe_.rowCount() > 0)
            gridOrdSpe->setCurrentSourceRow(gridOrdSpe->sourceRow(0));
        // Runs for an empty result too, which clears the requirements left from the previous
        // query.
        qryOrdSpeAfterScroll();
        return;
    }
    // The stock rows: the summaries keep what they show.
    for (ui::GridView* page : {gridNond, gridDetail}) {
        // A copy is captured, so the page's read just returns the rows it already has and costs no
        // database work.
        const db::DataSet kept = *summaryRows(page);
        setSummaryRead(page, [kept](db::Connection&) { return kept; });
    }
    QVariantList values;
    // StockSelect appends the bound values in the order of its placeholders, so values must reach
    // setListQuery unchanged. The false asks for all lots, not just those of slow-moving
    // locations.
    const QString select = data_.StockSelect(search, in, false, values);
    // ROW_KEY tells lots and counted locations apart by sign: a lot line with id 57 has key 57, a
    // location with id 57 has key -57.
    setListQuery(select, values, QStringLiteral("ROW_KEY"));
    runQuery();
}

void TfrmInvItemLongTimeQry::qryOrdSpeAfterScroll()
{
    if (!reqModel_)
        return;
    // Emptied first, so that a missing current row or a failed read shows no requirements instead
    // of those of another order line.
    req_ = db::DataSet();
    const int row = gridOrdSpe->currentSourceRow();
    if (row >= 0 && row < ordSpe_.rowCount()) {
        // The grid has no column for soLineID; ClosedOrderStock must keep delivering it all the
        // same. An empty value becomes 0.
        const int line = ordSpe_.value(row, QStringLiteral("soLineID")).toInt();
        guarded([&] { req_ = data_.OrderRequirements(line); });
    }
    // Needed on the empty path as well, or the grid would not learn that its rows are gone.
    reqModel_->setDataSet(&req_);
}

void TfrmInvItemLongTimeQry::qryNotNdAfterScroll()
{
    if (!subsModel_)
        return;
    const db::DataSet* summary = summaryRows(gridNond);
    // As with the requirements, the old rows go first so they cannot outlive a failed read or an
    // empty summary.
    subs_ = db::DataSet();
    if (summary && summary->rowCount() > 0) {
        // Without a current row the first row of the summary stands in, so the substitutions page
        // has an item right after a read.
        const int row = gridNond->currentSourceRow() >= 0 ? gridNond->currentSourceRow() : 0;
        // The item's id is read by name though the summary grid shows no such column, so Summary
        // has to keep supplying it.
        const int item = summary->value(row, QStringLiteral("id")).toInt();
        guarded([&] { subs_ = data_.Substitutions(item); });
    }
    subsModel_->setDataSet(&subs_);
}

// Changes the two labels and nothing else: no read is started and no sorting is done here.
void TfrmInvItemLongTimeQry::Grid1TitleButtonClick(const QString& field)
{
    // Every title other than the item name, such as the location or the age, brings the item-code
    // caption back.
    lblSearch->setText(field.compare(QLatin1String("ITEM_name"), Qt::CaseInsensitive) == 0 ? QStringLiteral("项目名称")
                                                                                             : QStringLiteral("项目编码"));
    // Age and receipt date have messages of their own in this form's section; for any other column
    // the text comes from the section frmMrp_Plan.
    const QString section = QString::fromLatin1(SlowStock::Section);
    if (field.compare(QLatin1String("befDays"), Qt::CaseInsensitive) == 0)
        lblSort->setText(dm_.GetMsg(section, QStringLiteral("MSG04")));
    else if (field.compare(QLatin1String("CREATION_DATE"), Qt::CaseInsensitive) == 0)
        lblSort->setText(dm_.GetMsg(section, QStringLiteral("MSG05")));
    else
        lblSort->setText(dm_.GetMsg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG38")));
}

} // namespace tarn::inventory
