/*
 * Shows three inspection lists as pages of one window, each with a filter bar, a main grid and a
 * grid of readings for the current row. One page class serves all three, and its kind selects
 * columns, inputs, statements and buttons. A query reads the inputs and the current search column,
 * builds a statement through the CheckQueries functions, hands it to the base list and runs it.
 * Clicking a column title only changes the search column and its label, which the next query picks
 * up. Receipts can also be printed, and their report layout edited.
 */
#include "quality/inspectionqry/TfrmQlt_CheckQry.h"
#include "platform/db/DataSet.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tarn::quality {

namespace {

using ui::GridColumn;

// Printing and designing both use this name, so an edited layout is the one printed next.
const char* const ReceiptReport = "ck_RuKuJianYanBaoGao.rmf";

// Decodes the literals as UTF-8, so this source must stay in that encoding for the Chinese
// captions to come out right.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The reading columns: the serial number and the values past the first as the parameter
// (613005 receipt, 613010 operations) shows them; all eight when it is off.
QList<GridColumn> ReadingColumns(const TSysParams& params, TCheckQryPage::Kind kind)
{
    // First-article and completion readings share parameter 613010; only receipts use 613005.
    const bool receipt = kind == TCheckQryPage::Kind::Receipt;
    const bool on = receipt ? params.GetSys613005On() : params.GetSys613010On();
    // With the parameter on at 3, the grid shows values 1 to 3. At 0 or 1 it still shows the first
    // value, which is added unconditionally below, and anything above 8 shows eight. With it off,
    // all eight appear.
    const int shown = on ? (receipt ? params.GetSys613005Value() : params.GetSys613010Value()) : 8;
    QList<GridColumn> c;
    if (on)
        c << GridColumn::text(QStringLiteral("PdtNo"), S("序列号"));
    // The receipt detail table names these fields differently from the two operation tables, so a
    // wrong pairing would ask the grid for a field the select does not return.
    c << GridColumn::text(receipt ? QStringLiteral("CODE") : QStringLiteral("Check_special_code"), S("特征值代码"))
      << GridColumn::text(receipt ? QStringLiteral("NAME") : QStringLiteral("Check_special_NAME"), S("名称"))
      << GridColumn::number(QStringLiteral("STD_VALUE"), S("标准值")) << GridColumn::number(QStringLiteral("LEFT_VALUE"), S("负偏差"))
      << GridColumn::number(QStringLiteral("RIGHT_VALUE"), S("正偏差"));
    // Of the three reading grids, only the first-article one has an average column.
    if (kind == TCheckQryPage::Kind::FirstArticle)
        c << GridColumn::number(QStringLiteral("AverageVALUE"), S("平均值"));
    // The first value is VALUE1 for receipts but ACT_VALUE for operations. From the second on the
    // names agree, so the loop serves both.
    c << GridColumn::number(receipt ? QStringLiteral("VALUE1") : QStringLiteral("ACT_VALUE"), S("值1"));
    for (int n = 2; n <= 8; ++n)
        if (n <= shown)
            c << GridColumn::number(QStringLiteral("VALUE%1").arg(n), S("值%1").arg(n));
    if (receipt) {
        // The pass flag of a reading appears under the same condition as the serial number, so the
        // two come and go together.
        if (on)
            c << GridColumn::flag(QStringLiteral("CHECK_OK"), S("合格"));
        c << GridColumn::text(QStringLiteral("DESCRIPTION"), S("说明"));
    } else {
        c << GridColumn::dateTime(QStringLiteral("CREATION_DATE"), S("时间")) << GridColumn::text(QStringLiteral("COMMENT"), S("说明"));
    }
    return c;
}

// Field names must match the columns returned by ReceiptChecks, including the computed acceptQty.
// The same names arrive in titleClick, where ReceiptSearchOf decides which of them can be
// searched.
QList<GridColumn> ReceiptColumns()
{
    QList<GridColumn> c{GridColumn::text(QStringLiteral("VENDOR_CODE"), S("供应商编码")),
                        GridColumn::text(QStringLiteral("INV_ITEM_CODE"), S("项目编码")),
                        GridColumn::text(QStringLiteral("INV_ITEM_NAME"), S("项目名称")),
                        GridColumn::text(QStringLiteral("MAP_NO"), S("图号")),
                        GridColumn::text(QStringLiteral("MRP_PLAN_CODE"), S("计划号")),
                        GridColumn::number(QStringLiteral("NUM_SEND"), S("送检数量")),
                        GridColumn::number(QStringLiteral("NUM_CHECK"), S("检验数量")),
                        GridColumn::dateTime(QStringLiteral("CHECK_TIME"), S("检验时间")),
                        GridColumn::choice(QStringLiteral("CHECK_RESULT"), S("检验结果"),
                                           {{QStringLiteral("PASS"), S("合格")}, {QStringLiteral("UNPASS"), S("不合格")}}),
                        GridColumn::number(QStringLiteral("acceptQty"), S("检验通过数")),
                        GridColumn::number(QStringLiteral("NUM_degrade"), S("降级数量")),
                        GridColumn::number(QStringLiteral("NUM_ReWork"), S("退货(或返工)数量")),
                        GridColumn::number(QStringLiteral("NUM_blank_out"), S("作废数量")),
                        GridColumn::number(QStringLiteral("NUM_bad_Incheck"), S("检验损耗"))};
    // Produces bug1 to bug3; the next loop does the same for the three reasons.
    for (int i = 1; i <= 3; ++i)
        c << GridColumn::text(QStringLiteral("bug%1").arg(i), S("缺陷%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        c << GridColumn::text(QStringLiteral("disqualification_Reason%1").arg(i), S("不合格原因%1").arg(i));
    c << GridColumn::text(QStringLiteral("DOC_CODE_SEND"), S("送检单号")) << GridColumn::text(QStringLiteral("DOC_CODE_CHECK"), S("检验单号"))
      << GridColumn::text(QStringLiteral("vendor_name"), S("供应商名称")) << GridColumn::text(QStringLiteral("check_Man1"), S("检验员"))
      << GridColumn::text(QStringLiteral("treat_with_method_code"), S("处理方式")) << GridColumn::text(QStringLiteral("COMMENT"), S("备注"));
    return c;
}

// Each field here must be in the explicit column list of FirstArticleChecks, so a new grid column
// has to be added there too.
QList<GridColumn> FirstArticleColumns()
{
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), S("项目编码")), GridColumn::text(QStringLiteral("INV_ITEM_NAME"), S("项目名称")),
            GridColumn::text(QStringLiteral("MAP_NO"), S("图号")), GridColumn::text(QStringLiteral("WIP_CODE"), S("生产任务号")),
            GridColumn::number(QStringLiteral("TECH_SN_NUM"), S("工序号"), false, true),
            GridColumn::text(QStringLiteral("TechCODE"), S("工序编码")), GridColumn::text(QStringLiteral("TechNAME"), S("工序名称")),
            GridColumn::text(QStringLiteral("OPERATOR"), S("操作者")), GridColumn::dateTime(QStringLiteral("CREATION_DATE"), S("时间")),
            GridColumn::text(QStringLiteral("CHECK_RESULT"), S("检验结果")), GridColumn::text(QStringLiteral("CHECK_MAN"), S("检验员")),
            GridColumn::text(QStringLiteral("COMMENT"), S("说明"))};
}

// Mixes fields of the operation record and of its completion report, which CompletionChecks joins
// into one row. INV_ITEN_CODE is spelled as in that select.
QList<GridColumn> CompletionColumns()
{
    return {GridColumn::text(QStringLiteral("INV_ITEN_CODE"), S("项目编码")), GridColumn::text(QStringLiteral("INV_ITEM_NAME"), S("项目名称")),
            GridColumn::text(QStringLiteral("TechNAME"), S("工序")), GridColumn::number(QStringLiteral("ActFinishQty"), S("加工数量")),
            GridColumn::number(QStringLiteral("QtyChkErrSelf"), S("自检废品")),
            GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), S("合格数量")),
            GridColumn::number(QStringLiteral("QTY_CONCESSION"), S("让步数量")), GridColumn::number(QStringLiteral("ReclaimNum"), S("返工数量")),
            GridColumn::number(QStringLiteral("QtyChkErr"), S("工废")), GridColumn::number(QStringLiteral("ScrapNum"), S("料废")),
            GridColumn::number(QStringLiteral("QYT_ErrOther"), S("其它")), GridColumn::text(QStringLiteral("NdTechCheck"), S("需检验")),
            GridColumn::text(QStringLiteral("OperatorManCode"), S("操作人编码")),
            GridColumn::text(QStringLiteral("OperatorManName"), S("操作人名称")), GridColumn::text(QStringLiteral("checkManName"), S("检验员")),
            GridColumn::text(QStringLiteral("checkComment"), S("检验说明")), GridColumn::text(QStringLiteral("MAP_NO"), S("图号")),
            GridColumn::text(QStringLiteral("WIP_CODE"), S("生产任务号")), GridColumn::text(QStringLiteral("Equip_NAME"), S("设备")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), S("完工时间"))};
}

} // namespace

// The order matters: the inputs and search_ are set up in the switch before the filter bar takes
// its caption, and the columns are set before sorting looks up the time column. The first call of
// statement() comes last, because it reads the inputs.
TCheckQryPage::TCheckQryPage(TdmUpdata& dm, Kind kind, QWidget* parent) : TQualityListForm(dm, parent), kind_(kind)
{
    const QDate today = dm_.Today().date();
    // Opens on 31 days counting both ends: on 31 March the period starts on 1 March.
    addPeriod(today.addDays(-30), today, S("开始日期："), S("截止日期："));
    filterBar()->queryButton()->setObjectName(QStringLiteral("btnQuery"));
    // A query has to go through btnQueryClick, which rebuilds the statement from the inputs;
    // runQuery alone would repeat the last one set.
    routeQuery([this] { btnQueryClick(); });
    // The page adds its own export buttons below, with names that depend on the kind.
    exportButton()->hide();
    QList<GridColumn> columns;
    QString readings;
    // Each kind creates only its own inputs, so edtVendor exists just on the receipt page and
    // ckbAll and edtItem just on the completion page. Code reading them must check the kind first,
    // as statement() does.
    switch (kind_) {
    case Kind::Receipt:
        setObjectName(QStringLiteral("pageReceipt"));
        columns = ReceiptColumns();
        readings = ReceiptReadings();
        edtVendor = new QLineEdit(this);
        edtVendor->setObjectName(QStringLiteral("edtVendor"));
        edtVendor->setMaxLength(30);
        filterBar()->addInput(S("供商编码："), edtVendor, true);
        // An empty name selects the default search column, here the item code.
        search_ = ReceiptSearchOf({});
        break;
    case Kind::FirstArticle:
        setObjectName(QStringLiteral("pageFirst"));
        columns = FirstArticleColumns();
        readings = FirstArticleReadings();
        search_ = FirstArticleSearchOf({});
        break;
    case Kind::Completion:
        setObjectName(QStringLiteral("pageCompletion"));
        columns = CompletionColumns();
        readings = CompletionReadings();
        ckbAll = new QCheckBox(S("含全部"), this);
        ckbAll->setObjectName(QStringLiteral("ckbAll"));
        ckbAll->setToolTip(S("含全部工序完成未检验确认数据（选），若未选，则只包含工序要求检验的数据"));
        filterBar()->addInput(QString(), ckbAll, true);
        edtItem = new QLineEdit(this);
        edtItem->setObjectName(QStringLiteral("edtItem"));
        edtItem->setMaxLength(30);
        filterBar()->addInput(S("项目编码："), edtItem, true);
        search_ = CompletionSearchOf({});
        break;
    }
    // The text box searches one column at a time; titleClick replaces it in the same way.
    filterBar()->setTextFields({search_.column}, S("查询内容"));
    edtSearch = filterBar()->textEdit();
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    filterBar()->setTextCaption(searchLabel());
    setColumns(columns);
    // The inspections stand in the order of their time.
    if (const int time = listRows()->columnOf(kind_ == Kind::Receipt ? QStringLiteral("CHECK_TIME") : QStringLiteral("CREATION_DATE"));
        time >= 0)
        listRows()->sort(time);
    onTitleClick(grid(), columns, [this](const QString& field) { titleClick(field); });
    // The ID of the current row is the value for the single question mark in the readings
    // statement.
    setDetail(ReadingColumns(dm_.GlobalParams(), kind_), readings, QStringLiteral("ID"));

    if (kind_ == Kind::Receipt) {
        btnPrint = addButton(QStringLiteral("btnPrint"), S("打印检验单"), [this] { btnPrintClick(); });
        // The layout may be edited with the print right, or by the user named ADMIN in any letter
        // case, whatever that user's rights.
        btnDesign = addButton(QStringLiteral("btnDesign"), S("修改报表格式"), [this] { btnDesignClick(); },
                              {.formAllows = [this] {
                                   return rights().canPrint || dm_.GlobalParams().GetUserName().toUpper() == QLatin1String("ADMIN");
                               }});
    }
    addButton(QStringLiteral("btnExportList"), kind_ == Kind::Completion ? S("输出") : S("输出查询内容"), [this] { btnExportListClick(); });
    // The completion page has no button for exporting readings, so btnExportReadingsClick only has
    // to tell the other two kinds apart.
    if (kind_ != Kind::Completion)
        addButton(QStringLiteral("btnExportReadings"), S("输出当前检验单"), [this] { btnExportReadingsClick(); });
    // Nothing is listed before the first "查询".
    setStatement(statement().select + QStringLiteral(" AND 1 = 0"), statement().values, QStringLiteral("ID"));
    // The false condition can simply be appended because each list statement ends inside its WHERE
    // clause. Running it leaves the grid empty; without a connection nothing is run.
    if (context().conn)
        runQuery();
}

// An empty section marks a label given as plain text, as for most operation columns; otherwise the
// label is looked up as a message.
QString TCheckQryPage::searchLabel() const
{
    return search_.section.isEmpty() ? search_.text : msg(search_.section, search_.key);
}

CheckStatement TCheckQryPage::statement() const
{
    // Without a connection there is no dialect to build the search condition with, so a
    // placeholder is returned. The callers check the connection themselves before running
    // anything.
    if (!context().conn)
        return {QStringLiteral("SELECT 1 AS ID"), {}};
    db::Connection& conn = dm_.Data_01();
    // The receipt and first-article builders take whole days and extend the end to the next
    // midnight themselves, so the dates are passed unchanged.
    const QDate from = fromEdit()->date(), to = toEdit()->date();
    switch (kind_) {
    case Kind::Receipt:
        return ReceiptChecks(conn, from, to, edtVendor->text(), search_.column, edtSearch->text());
    case Kind::FirstArticle:
        return FirstArticleChecks(conn, from, to, search_.column, edtSearch->text());
    case Kind::Completion:
        break;
    }
    // This builder takes moments and includes both, so the days are widened here: 1 to 3 March
    // becomes 1 March 00:00 to 3 March 23:59:59.999.
    return CompletionChecks(conn, QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59, 999)), ckbAll->isChecked(),
                            edtItem->text(), search_.column, edtSearch->text());
}

bool TCheckQryPage::btnQueryClick()
{
    if (!context().conn)
        return false;
    // The statement is built into a local first. If that fails, the function returns before
    // setStatement and the list keeps its previous statement.
    CheckStatement s;
    if (!guarded([&] { s = statement(); }))
        return false;
    setStatement(s.select, s.values, QStringLiteral("ID"));
    return runQuery();
}

// Does not query by itself. A title that cannot be searched, such as a quantity, resets the search
// to the page's default column rather than leaving the last one.
void TCheckQryPage::titleClick(const QString& field)
{
    search_ = kind_ == Kind::Receipt ? ReceiptSearchOf(field) : kind_ == Kind::FirstArticle ? FirstArticleSearchOf(field) : CompletionSearchOf(field);
    filterBar()->setTextFields({search_.column}, S("查询内容"));
    filterBar()->setTextCaption(searchLabel());
}

// Returns true only once the report has been handed to the shell. Having no current row and
// finding no report rows each give their own message.
bool TCheckQryPage::btnPrintClick()
{
    const int row = currentRow();
    if (row < 0) {
        dm_.ShowMsg(QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG09"));
        return false;
    }
    db::DataSet rows;
    if (!guarded([&] { rows = ReceiptReportRows(dm_.Data_01(), keyOfRow(row).toInt()); }))
        return false;
    // Empty also when the inspection exists but has no readings, because the report rows come from
    // an inner join.
    if (rows.rowCount() == 0) {
        dm_.ShowMsg(QStringLiteral("frmQlt_CheckQry"), QStringLiteral("MSG10"));
        return false;
    }
    dm_.Shell().ShowReport(rows, QString::fromLatin1(ReceiptReport), ShellServices::BandReport);
    return true;
}

// The designer opens even without a current row or when loading fails; it then gets an empty data
// set, which is why the result of guarded is not checked.
void TCheckQryPage::btnDesignClick()
{
    db::DataSet rows;
    const int row = currentRow();
    if (row >= 0)
        guarded([&] { rows = ReceiptReportRows(dm_.Data_01(), keyOfRow(row).toInt()); });
    dm_.Shell().DesignReport(QString::fromLatin1(ReceiptReport), ShellServices::BandReport, &rows);
}

void TCheckQryPage::btnExportListClick()
{
    // The window title names the export, with a fixed caption when the title is empty.
    exportGrid(*grid(), windowTitle().isEmpty() ? S("检验查询") : windowTitle());
}

void TCheckQryPage::btnExportReadingsClick()
{
    const int row = currentRow();
    const bool receipt = kind_ == Kind::Receipt;
    // The code ends the export's title: the sending document for a receipt, the work order for a
    // first-article check. Without a current row it stays empty and the title is the message
    // alone.
    const QString code = row < 0 ? QString()
                                 : valueOfRow(row, receipt ? QStringLiteral("DOC_CODE_SEND") : QStringLiteral("WIP_CODE")).toString();
    exportGrid(*detailGrid(), msg(QStringLiteral("frmQlt_CheckQry"), receipt ? QStringLiteral("MSG12") : QStringLiteral("MSG11")) + code);
}

// The pages are created without a parent and handed over through addPage. Each keeps its own
// filters and search column, so a query on one does not affect the others.
TfrmQlt_CheckQry::TfrmQlt_CheckQry(TdmUpdata& dm, QWidget* parent) : ui::PageHolder(FormContextOf(dm), parent)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(S("检验查询"));
    pageReceipt = new TCheckQryPage(dm, TCheckQryPage::Kind::Receipt);
    pageFirst = new TCheckQryPage(dm, TCheckQryPage::Kind::FirstArticle);
    pageCompletion = new TCheckQryPage(dm, TCheckQryPage::Kind::Completion);
    addPage(pageReceipt, S("入库检测"));
    addPage(pageFirst, S("工序首检或抽检"));
    addPage(pageCompletion, S("工序完工检验"));
    // The exit button sits on the completion page but closes the whole window, since the lambda
    // captures the holder.
    pageCompletion->addButton(QStringLiteral("btnExit"), S("退出"), [this] { close(); });
    // The window opens on the completion page although it was added last.
    showPage(pageCompletion);
    resize(1150, 680);
}

// Ties the menu code to a factory that creates a new window on each call, so no window is built at
// registration.
void RegisterCheckQueryForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmQlt_CheckQry::MenuCode),
                      FormOf(QString::fromLatin1(TfrmQlt_CheckQry::ClassName),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmQlt_CheckQry(dm, parent); }));
}

} // namespace tarn::quality
