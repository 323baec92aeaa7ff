/*
 * Shows what workshops still hold of issued material, in two read-only windows fed by the SQL of
 * WorkshopBalance. In the first, a department picked in the tree loads the balance grid, an item
 * code typed on the second tab loads the history grid, and the current history row supplies the
 * order and item for the usage grid. Each grid has a pair of DataSet and DataSetModel: a read
 * fills the data set, and the model is then reloaded so that the grid follows. The second window
 * is a list form whose text filter moves to the column of the clicked title.
 */
#include "production/materialreturn/WorkshopBalanceForms.h"
#include "platform/ui/CategoryTree.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "production/materialreturn/WorkshopBalance.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarn::production {

using ui::GridColumn;

namespace {

// Message section from which BitBtn1Click takes the pieces of the export title.
constexpr char BalanceSection[] = "frmtv_deptItemQry";

// Shared by the balance and the history grid, which puts the order code in front. Both queries
// must therefore deliver these four names.
QList<GridColumn> BalanceItemColumns()
{
    return {GridColumn::text(QStringLiteral("Code"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("NAME"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("item_quantity"), QStringLiteral("数量"))};
}

} // namespace

Tfrmtv_deptItemQry::Tfrmtv_deptItemQry(TdmUpdata& dm, QWidget* parent) : basedata::Tfrmtv_DeptOnly(dm, parent)
{
    setObjectName(QStringLiteral("frmtv_deptItemQry"));
    setWindowTitle(QStringLiteral("车间物料查询"));
    balanceModel_ = new ui::DataSetModel(this);
    balanceModel_->setDataSet(&balance_);
    balanceModel_->setColumns(BalanceItemColumns());
    historyModel_ = new ui::DataSetModel(this);
    historyModel_->setDataSet(&history_);
    historyModel_->setColumns(QList<GridColumn>{GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号"))}
                              + BalanceItemColumns());
    usageModel_ = new ui::DataSetModel(this);
    usageModel_->setDataSet(&usage_);
    usageModel_->setColumns({GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("任务令号")),
                             GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
                             GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
                             GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("消耗数量")),
                             GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("项目编码")),
                             GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("项目名称"))});
    // Empty until something is read.
    balance_.setColumns({QStringLiteral("id"), QStringLiteral("Code"), QStringLiteral("NAME"), QStringLiteral("UNIT_OF_ISSUE"),
                         QStringLiteral("item_quantity")});
    // LINE_ID, WIP_ID and ID have no grid column, but loadUsage reads WIP_ID and ID from the
    // current row, so they must stay in the data set.
    history_.setColumns({QStringLiteral("LINE_ID"), QStringLiteral("WIP_ID"), QStringLiteral("WIP_CODE"), QStringLiteral("ID"),
                         QStringLiteral("Code"), QStringLiteral("NAME"), QStringLiteral("UNIT_OF_ISSUE"),
                         QStringLiteral("item_quantity")});
    usage_.setColumns({QStringLiteral("id"), QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("INV_ITEN_CODE"),
                       QStringLiteral("INV_ITEM_NAME"), QStringLiteral("Trans_QUANTITY"), QStringLiteral("ITEM_CODE"),
                       QStringLiteral("ITEM_NAME")});

    // The tab order set from here on is relied on by BitBtn1Click: 0 is the balance, 1 the
    // history, 2 the usage. A tab inserted between them would shift the export titles.
    PageControl1->setTabText(0, QStringLiteral("部门物料"));
    gridBalance = addGrid(TabSheet1, "gridBalance", balanceModel_);
    auto* historyPage = new QWidget(PageControl1);
    edtItemCode = new QLineEdit(historyPage);
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    btnQry2 = new QPushButton(QStringLiteral("查询"), historyPage);
    btnQry2->setObjectName(QStringLiteral("btnQry2"));
    connect(btnQry2, &QPushButton::clicked, this, [this] { btnQry2Click(); });
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("项目编码："), historyPage));
    bar->addWidget(edtItemCode, 1);
    bar->addWidget(btnQry2);
    // addGrid gives the page its layout, so it must run before the search bar is inserted at
    // position 0 of that layout; until then historyPage->layout() is null.
    gridHistory = addGrid(historyPage, "gridHistory", historyModel_);
    static_cast<QVBoxLayout*>(historyPage->layout())->insertLayout(0, bar);
    PageControl1->addTab(historyPage, QStringLiteral("历史记录查询"));
    auto* usagePage = new QWidget(PageControl1);
    gridUsage = addGrid(usagePage, "gridUsage", usageModel_);
    PageControl1->addTab(usagePage, QStringLiteral("使用情况"));
    BitBtn1 = new QPushButton(QStringLiteral("输出"), PageControl1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    PageControl1->setCornerWidget(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Connected after the pages and grids exist, because loadUsage dereferences gridHistory. It
    // runs on every change of tab, not only on a change to the usage tab, so the usage follows the
    // history row chosen before the switch.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { loadUsage(); });
    Rescale();
}

Tfrmtv_deptItemQry::~Tfrmtv_deptItemQry() = default;

// Builds a read-only grid as a child of the page, which owns it, and lets it take the free height
// of the page's layout.
ui::GridView* Tfrmtv_deptItemQry::addGrid(QWidget* page, const char* name, ui::DataSetModel* model)
{
    auto* grid = new ui::GridView(page);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSourceModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A page that already has a layout, as TabSheet1 may, keeps it; the cast requires that layout
    // to be a QVBoxLayout. A new page gets its own.
    auto* layout = page->layout() ? static_cast<QVBoxLayout*>(page->layout()) : new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(grid, 1);
    return grid;
}

// Text of the current tree node for the export title; empty without a tree or a current node.
QString Tfrmtv_deptItemQry::deptText() const
{
    const QModelIndex node = tvDept ? tvDept->currentIndex() : QModelIndex();
    return node.isValid() ? node.data().toString() : QString();
}

// The base class handles the change first, and only then is the department id read for the query.
void Tfrmtv_deptItemQry::tvDeptChange(const QModelIndex& node)
{
    Tfrmtv_DeptOnly::tvDeptChange(node);
    const int dept = SelectedDeptID();
    guarded([&] { balance_.load(Dm().Data_01(), WorkshopBalance::DeptBalance(), {dept}); });
    // Outside guarded, so the grid is brought in line with the data set after a failed read too.
    balanceModel_->reload();
}

// The code is trimmed first, so one of blanks only counts as empty. A refusal leaves the history
// as it was; otherwise the result tells whether the read went through.
bool Tfrmtv_deptItemQry::btnQry2Click()
{
    const int dept = SelectedDeptID();
    const QString code = edtItemCode->text().trimmed();
    if (dept == 0 || code.isEmpty())
        return false;
    const bool read = guarded([&] { history_.load(Dm().Data_01(), WorkshopBalance::ItemHistory(), {dept, code}); });
    historyModel_->reload();
    return read;
}

void Tfrmtv_deptItemQry::loadUsage()
{
    // Done before the row is tested, so it also applies when there is no usable history row and
    // nothing is loaded below.
    usage_.setColumns(usage_.columns());
    // Index in the data set, not the position in the view, since history_ is addressed with it. A
    // row outside the data set or one whose ID is null or 0 starts no query.
    const int row = gridHistory->currentSourceRow();
    if (row >= 0 && row < history_.rowCount() && history_.value(row, QStringLiteral("ID")).toInt() != 0)
        guarded([&] {
            // The sort order is appended here, so HoldingUse must end where an ORDER BY can follow
            // and must know the alias m. The values go in the order of its marks: order,
            // department, item.
            usage_.load(Dm().Data_01(), WorkshopBalance::HoldingUse() + QStringLiteral(" ORDER BY m.OPERATE_DOC_CODE"),
                        {history_.value(row, QStringLiteral("WIP_ID")), SelectedDeptID(), history_.value(row, QStringLiteral("ID"))});
        });
    usageModel_->reload();
}

QString Tfrmtv_deptItemQry::BitBtn1Click()
{
    const QString section = QString::fromLatin1(BalanceSection);
    const auto m = [&](const char* key) { return Dm().GetMsg(section, QString::fromLatin1(key)); };
    const int tab = PageControl1->currentIndex();
    const QString item = edtItemCode->text().trimmed();
    QString title;
    const QAbstractItemModel* model = balanceModel_;
    // Tab 0 names the department alone; the other two add the item code between MSG04 and a
    // closing text of their own. Any index but 0 and 1 is treated as the usage tab.
    if (tab == 0) {
        title = m("MSG01") + deptText() + m("MSG02");
    } else if (tab == 1) {
        title = m("MSG01") + deptText() + m("MSG04") + item + m("MSG03");
        model = historyModel_;
    } else {
        title = m("MSG01") + deptText() + m("MSG04") + item + m("MSG05");
        model = usageModel_;
    }
    // The dialog receives the source model of the tab, not the grid view.
    Dm().Shell().ShowExportDialog(*model, title);
    return title;
}

// --- Unconsumed material of closed orders ------------------------------------------------------

TfrmWipRM_qry::TfrmWipRM_qry(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), searchField_(QStringLiteral("CODE"))
{
    setObjectName(QStringLiteral("TfrmWipRM_qry"));
    setWindowTitle(QStringLiteral("任务令余料查询"));
    grid()->setObjectName(QStringLiteral("Grid1"));
    setColumns({GridColumn::text(QStringLiteral("CODE"), QStringLiteral("车间编码")),
                GridColumn::text(QStringLiteral("NAME"), QStringLiteral("车间名称")),
                GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
                GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("分配数量")),
                GridColumn::number(QStringLiteral("QTY_used"), QStringLiteral("核消数量")),
                GridColumn::text(QStringLiteral("wip_code"), QStringLiteral("任务令号"))});
    setListQuery(WorkshopBalance::ClosedOrderRest(), {}, QStringLiteral("LINE_ID"));
    // Starts on the same column as searchField_, which the constructor sets to CODE.
    filterBar()->setTextFields({searchField_}, QStringLiteral("车间编码"));
    filterBar()->setTextCaption(QStringLiteral("车间编码： "));
    // Must keep the order of setColumns above: the header reports a column's logical index, which
    // picks the name here. Section 2, for example, gives INV_ITEM_CODE, also after the user has
    // moved columns.
    static const char* const fields[] = {"CODE", "NAME", "INV_ITEM_CODE", "INV_ITEM_NAME", "UNIT_CODE",
                                         "QTY_ALLOTED", "QTY_used", "wip_code"};
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < int(std::size(fields)))
            Grid1TitleButtonClick(QString::fromLatin1(fields[section]));
    });
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("退出"), [this] { close(); });
    runQuery();
}

// Maps a clicked column to the search column and its label. Columns without a search of their own,
// UNIT_CODE and the two quantities, fall back to INV_ITEM_CODE with MSG02.
void TfrmWipRM_qry::Grid1TitleButtonClick(const QString& field)
{
    QString section = QStringLiteral("frmPlan_MoQry"), key = QStringLiteral("MSG02");
    QString column = QStringLiteral("INV_ITEM_CODE");
    const QString upper = field.toUpper();
    if (field == u"INV_ITEM_NAME") {
        column = field;
        key = QStringLiteral("MSG09");
    } else if (upper == u"CODE" || upper == u"NAME" || upper == u"WIP_CODE") {
        // Restores the spelling the query uses: wip_code in small letters, CODE and NAME in
        // capitals.
        column = upper == u"WIP_CODE" ? QStringLiteral("wip_code") : upper;
        section = QStringLiteral("frmWipRM_qry");
        key = upper == u"CODE" ? QStringLiteral("MSG05") : upper == u"NAME" ? QStringLiteral("MSG06") : QStringLiteral("MSG07");
    }
    searchField_ = column;
    const QString label = dm_.GetMsg(section, key);
    // Only the filter bar changes here; the list is not queried again by this method.
    filterBar()->setTextFields({column}, label);
    filterBar()->setTextCaption(label);
}

// Ties each menu code to a factory, so a window is built only when its factory is called, with the
// data module and parent given then.
void RegisterWorkshopBalanceForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(Tfrmtv_deptItemQry::MenuCode),
                      FormOf(QStringLiteral("Tfrmtv_deptItemQry"),
                             [](TdmUpdata& dm, QWidget* parent) { return new Tfrmtv_deptItemQry(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmWipRM_qry::MenuCode),
                      FormOf(QStringLiteral("TfrmWipRM_qry"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmWipRM_qry(dm, parent); }));
}

} // namespace tarn::production
