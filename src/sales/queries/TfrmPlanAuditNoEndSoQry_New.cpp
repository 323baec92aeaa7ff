/*
 * Searches order lines by period, state, one text column and the item code a line had before, and
 * shows earlier copies under the current line. The text column is remembered in filter_: a click
 * on a grid title sets it and relabels the box, and the next search uses it. The button handler
 * adds the values of the widgets to filter_, builds one statement from it and runs it. The copies
 * are a detail query that setCopies sets up, bound either to the line or to its order. The
 * constructor ends with a first search, so the form queries as soon as it is created.
 */
#include "sales/queries/TfrmPlanAuditNoEndSoQry_New.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tarn::sales {

namespace {

// Gives the columns in the order of the grid's sections. The constructor sets the grid with it and
// the title handler turns a section number back into a field with it, so both have to pass the
// same right.
QList<ui::GridColumn> ApprovedLineColumns(bool withPrice)
{
    using ui::GridColumn;
    QList<GridColumn> columns = {
        GridColumn::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
        GridColumn::dateTime(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
        GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
        GridColumn::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
        GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
        GridColumn::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
        GridColumn::text(QStringLiteral("hadEdited"), QStringLiteral("返回修改过")),
        GridColumn::text(QStringLiteral("CURRENT_STATE"), QStringLiteral("状态")),
        GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
        GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
        GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
        GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
        GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("订货数量")),
    };
    // The price takes section 13 when shown, which makes SHIPPED_QUANTITY section 14; without the
    // right SHIPPED_QUANTITY is section 13 itself.
    if (withPrice)
        columns << GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("含税单价"));
    columns << GridColumn::number(QStringLiteral("SHIPPED_QUANTITY"), QStringLiteral("已发货数量"))
            << GridColumn::dateTime(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("要求交货日期"))
            << GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"));
    return columns;
}

// The fields have the same names as those of the lines above, so the captions alone tell the user
// that these values are from before the change.
QList<ui::GridColumn> BackCopyColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("修改前项目编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("修改前项目名称")),
            GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("修改前单价")),
            GridColumn::number(QStringLiteral("ORDER_QUANTITY"), QStringLiteral("修改前订货数量")),
            GridColumn::dateTime(QStringLiteral("REQUESTED_DATE_CUR"), QStringLiteral("修改前要求交货日期")),
            GridColumn::dateTime(QStringLiteral("BackTime"), QStringLiteral("返回修改时间"))};
}

} // namespace

TfrmPlanAuditNoEndSoQry_New::TfrmPlanAuditNoEndSoQry_New(TdmUpdata& dm, QWidget* parent)
    : TQueryListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmPlanAuditNoEndSoQry_New"));
    setWindowTitle(QStringLiteral("已审批订单项目查询"));
    const QDate today = dm_.Today().date();
    filterBar()->setDateField(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期"));
    filterBar()->setSessionDate(today);
    // Opened on 31 March, the range starts on 1 March.
    filterBar()->setDateRange(today.addDays(-30), today);
    filterBar()->setTextFields({filter_.searchColumn}, QStringLiteral("查询内容"));
    chkAllState = new QCheckBox(QStringLiteral("全部"), this);
    chkAllState->setObjectName(QStringLiteral("chkAllState"));
    chkAllState->setToolTip(QStringLiteral("含全部订单（选）"));
    filterBar()->addInput(QString(), chkAllState);
    edtchgeCode = new QLineEdit(this);
    edtchgeCode->setObjectName(QStringLiteral("edtchgeCode"));
    // A size of 0 or less is skipped, because setMaxLength(0) would leave a box that takes no
    // text. The box then keeps the default limit of QLineEdit, as it does when the size cannot be
    // read.
    guarded([&] {
        const int size = dm_.Data_01().columnFacts().maxLength(QStringLiteral("OM_So_Lines"), QStringLiteral("INV_ITEM_CODE"));
        if (size > 0)
            edtchgeCode->setMaxLength(size);
    });
    filterBar()->addInput(QStringLiteral("修改前项目编码"), edtchgeCode);
    BtnRetuen = filterBar()->queryButton();
    BtnRetuen->setObjectName(QStringLiteral("BtnRetuen"));
    BtnRetuen->setText(QStringLiteral("检索"));
    // Leaves BtnRetuenClick as this form's one slot on the signal; a query started past it would
    // run without the current values in filter_.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TfrmPlanAuditNoEndSoQry_New::BtnRetuenClick);

    setBackgroundQuery(true);
    printButton()->hide();
    exportButton()->setObjectName(QStringLiteral("BitBtn1"));
    exportButton()->setText(QStringLiteral("输出内容"));
    setColumns(ApprovedLineColumns(rights().canAdd));
    grid()->setObjectName(QStringLiteral("Grid2"));
    grid()->setSortingEnabled(false);   // the order found; a title click chooses the column searched
    // The section passed is the logical index, which stays the same when a column is moved on
    // screen, so it can index the list directly.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<ui::GridColumn> columns = ApprovedLineColumns(rights().canAdd);
        if (section >= 0 && section < columns.size())
            Grid2TitleButtonClick(columns.at(section).field);
    });

    chkboxAll = new QCheckBox(QStringLiteral("修改前全部行"), this);
    chkboxAll->setObjectName(QStringLiteral("chkboxAll"));
    addInput(QString(), chkboxAll);
    connect(chkboxAll, &QCheckBox::toggled, this, &TfrmPlanAuditNoEndSoQry_New::chkboxAllClick);
    // toggled fires only on a change and the box starts unchecked, so the detail has to be set
    // once by hand. setCopies reads chkboxAll, which must exist by now.
    setCopies();
    // Gives the search box its caption for the default column, before any title is clicked.
    Grid2TitleButtonClick(filter_.searchColumn);
    resize(1100, 680);
    BtnRetuenClick();
}

// Switches the detail between the copies of one line and those of its whole order. The statement
// and the field of the current row bound to it have to change together: a line's ID put into the
// statement for whole orders would be compared with order ids.
void TfrmPlanAuditNoEndSoQry_New::setCopies()
{
    const bool wholeOrder = chkboxAll->isChecked();
    const QueryStatement copies = BackCopies(wholeOrder);
    setDetailParameter(wholeOrder ? QStringLiteral("HEADER_ID") : QStringLiteral("ID"));
    setDetail(BackCopyColumns(), copies.select, QStringLiteral("id"));
}

void TfrmPlanAuditNoEndSoQry_New::chkboxAllClick()
{
    setCopies();
}

void TfrmPlanAuditNoEndSoQry_New::Grid2TitleButtonClick(const QString& column)
{
    // The constructor passes filter_.searchColumn itself, so column can refer to the very member
    // assigned next. The lookup has to come first, and column should not be read after it.
    const SearchLabel label = ApprovedLinesSearchOf(column);
    // The label's column goes both into the filter and to the bar, so the search and the caption
    // cannot name different columns.
    filter_.searchColumn = label.column;
    filterBar()->setTextFields({label.column}, QStringLiteral("查询内容"));
    // A label without a section carries its caption in text; with a section, text is the key of
    // the message to fetch.
    filterBar()->setTextCaption(label.section.isEmpty() ? label.text : dm_.GetMsg(label.section, label.text));
}

// Nothing typed or ticked takes effect before this point. Dates, state, text and previous item are
// taken afresh at each search, while searchColumn stays as the last title click left it.
void TfrmPlanAuditNoEndSoQry_New::BtnRetuenClick()
{
    filter_.from = filterBar()->dateFrom();
    filter_.to = filterBar()->dateTo();
    filter_.allStates = chkAllState->isChecked();
    filter_.searchText = filterBar()->text();
    filter_.previousItemCode = edtchgeCode->text();
    setStatement(ApprovedLines(dm_.Data_01().dialect(), filter_), QStringLiteral("RN"));
    runQuery();
}

} // namespace tarn::sales
