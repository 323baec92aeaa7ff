/*
 * Lists the vouchers of a date range with their lines and prints them one at a time or all
 * together. The two date fields feed both the list query and the print of the whole range, while
 * the single print and the return to entry work on the current row through currentId. Printing one
 * voucher loads a master and a detail set and gives them to the shell with the report template;
 * printing all builds a prepared report and shows it in the preview. The constructor sets up
 * columns, detail and buttons first and runs the first search last.
 */
#include "finance/vouchers/TfrmFinPrintCred.h"
#include "platform/os/Operator.h"
#include "finance/vouchers/VoucherFlow.h"
#include "finance/vouchers/VoucherPrint.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QToolButton>

namespace tarn::finance {
namespace {

QString PrintSection()
{
    return QStringLiteral("frmFinPrintCred");
}

// The upper bound is exclusive, so a voucher with a time of day on the last wanted date is still
// found. pz_state is selected although no column shows it.
const char* const CredListSelect = "SELECT id, MonthPZSN, affix_num2, input_man, audit_man, COMMENT, DESCRIPTION, pz_date, "
                                   "CREATION_DATE, AUDITED_DATE, pz_state FROM FS_finance_pz_Main "
                                   "WHERE pz_date >= ? AND pz_date < ?";

} // namespace

TfrmFinPrintCred::TfrmFinPrintCred(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmFinPrintCred"));
    setWindowTitle(QStringLiteral("凭证打印"));
    // The dates are the form's own inputs and 查询 its own button: no filter bar beside them.
    filterBar()->hide();
    // The range must be known before the pickers are made, as the search at the end of the
    // constructor reads its dates from them.
    const auto range = VoucherPrint::DefaultRange(dm.TodayDateOnly());
    DateTimePicker1 = new QDateEdit(range.first);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setToolTip(QStringLiteral("含此日期的凭证"));
    DateTimePicker2 = new QDateEdit(range.second);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setToolTip(QStringLiteral("不含此日期的凭证"));
    addInput(QStringLiteral("从"), DateTimePicker1);
    addInput(QStringLiteral("至"), DateTimePicker2);
    setColumns({ui::GridColumn::number(QStringLiteral("MonthPZSN"), QStringLiteral("月顺序号"), false, true),
                ui::GridColumn::number(QStringLiteral("affix_num2"), QStringLiteral("附件张数"), false, true),
                ui::GridColumn::text(QStringLiteral("input_man"), QStringLiteral("制单")),
                ui::GridColumn::text(QStringLiteral("audit_man"), QStringLiteral("审核")),
                ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("摘要")),
                ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明")),
                ui::GridColumn::date(QStringLiteral("pz_date"), QStringLiteral("发生日期")),
                ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("输入时间")),
                ui::GridColumn::dateTime(QStringLiteral("AUDITED_DATE"), QStringLiteral("审核时间"))});
    // The lines are fetched by the id of the current voucher, bound to the question mark. That is
    // why the list query has to select id even though no column shows it.
    setDetail({ui::GridColumn::text(QStringLiteral("km_code"), QStringLiteral("科目编码")),
               ui::GridColumn::text(QStringLiteral("km_name"), QStringLiteral("科目名称")),
               ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("摘要")),
               ui::GridColumn::number(QStringLiteral("JF_MONEY"), QStringLiteral("借方金额")),
               ui::GridColumn::number(QStringLiteral("DF_MONEY"), QStringLiteral("贷方金额")),
               ui::GridColumn::text(QStringLiteral("WBTYPE"), QStringLiteral("币种")),
               ui::GridColumn::number(QStringLiteral("WBJF_MONEY"), QStringLiteral("外币借方")),
               ui::GridColumn::number(QStringLiteral("WBDF_MONEY"), QStringLiteral("外币贷方")),
               ui::GridColumn::number(QStringLiteral("HL"), QStringLiteral("汇率")),
               ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注")),
               ui::GridColumn::text(QStringLiteral("DEPT_NAME"), QStringLiteral("相关单位"))},
              QStringLiteral("SELECT * FROM FS_finance_pz_Detail WHERE Main_id = ?"), QStringLiteral("id"));
    addButton(QStringLiteral("btnSerch"), QStringLiteral("查询"), [this] { btnSerchClick(); });
    addButton(QStringLiteral("btnPrint"), QStringLiteral("打印当前凭证"), [this] { btnPrintClick(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("打印全部凭证"), [this] { BitBtn2Click(); });
    ui::ListButtonRule design;
    // Asked through a function because the rule is an either-or: the print right, or the user
    // named ADMIN in any case. dm is captured by reference and must outlive the form.
    design.formAllows = [this, &dm] {
        return rights().canPrint || dm.GlobalParams().GetUserName().toUpper() == QLatin1String("ADMIN");
    };
    btnPrnDesign = addButton(QStringLiteral("btnPrnDesign"), QStringLiteral("修改报表"), [this] { btnPrnDesignClick(); },
                             design);
    ui::ListButtonRule back;
    // The button needs both the add right and a current row; btnReturnClick tests both again
    // because it is public and can be called without the button.
    back.needsAdd = true;
    back.needsRow = true;
    btnReturn = addButton(QStringLiteral("btnReturn"), QStringLiteral("返回修改"), [this] { btnReturnClick(); }, back);
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("关闭"), [this] { close(); });
    // The vouchers print through their own buttons, not the list's.
    printButton()->hide();
    exportButton()->hide();
    // Comes last, since the query needs the pickers, the columns and the detail to be in place.
    btnSerchClick();
}

// Both dates are bound as midnight. From 1 March to 1 April lists the vouchers of 1 to 31 March,
// and the same date in both fields lists nothing.
void TfrmFinPrintCred::btnSerchClick()
{
    setListQuery(QString::fromLatin1(CredListSelect),
                 {QDateTime(DateTimePicker1->date(), QTime(0, 0)), QDateTime(DateTimePicker2->date(), QTime(0, 0))},
                 QStringLiteral("id"));
    runQuery();
}

// Looks only in the current list, so a caller has to set the dates and run the search before it
// asks for a voucher outside the range.
bool TfrmFinPrintCred::Locate(int id)
{
    const int row = rowOfKey(id);
    if (row < 0)
        return false;
    grid()->setCurrentSourceRow(row);
    return true;
}

// Gives 0 when no row is current; the callers treat any id that is not positive as no voucher.
int TfrmFinPrintCred::currentId() const
{
    const int row = currentRow();
    return row < 0 ? 0 : keyOfRow(row).toInt();
}

void TfrmFinPrintCred::btnPrintClick()
{
    const int id = currentId();
    if (rowCount() == 0 || id <= 0) {
        op().showMessage(dm_.GetMsg(PrintSection(), QStringLiteral("MSG03")), TdmUpdata::ProgramTitle());
        return;
    }
    guarded([&] {
        db::DataSet master;
        // Every header column is in the GROUP BY, so the join with the lines folds into one row
        // with the debit and credit sums. A voucher without lines gives no row at all.
        master.load(dm_.Data_01(),
                    QStringLiteral("SELECT a.pz_date, a.affix_num2, a.MonthPZSN, a.input_man, a.audit1_man, a.audit2_man, "
                                   "a.audit3_man, a.audit4_man, a.audit5_man, a.audit_man, SUM(b.JF_MONEY) AS jf, "
                                   "SUM(b.DF_MONEY) AS df FROM FS_finance_pz_Main a JOIN FS_finance_pz_Detail b ON "
                                   "a.id = b.Main_id WHERE a.id = ? GROUP BY a.pz_date, a.affix_num2, a.MonthPZSN, "
                                   "a.input_man, a.audit1_man, a.audit2_man, a.audit3_man, a.audit4_man, a.audit5_man, "
                                   "a.audit_man"),
                    {id});
        db::DataSet detail;
        // Ordered by the line's id, so that the printed lines come in a fixed order.
        detail.load(dm_.Data_01(),
                    QStringLiteral("SELECT b.* FROM FS_finance_pz_Main a JOIN FS_finance_pz_Detail b ON a.id = b.Main_id "
                                   "WHERE a.id = ? ORDER BY b.id"),
                    {id});
        dm_.Shell().ShowMasterDetailReport(master, detail, ShellServices::BandReport, QString::fromLatin1(TemplateName));
    });
}

void TfrmFinPrintCred::btnPrnDesignClick()
{
    dm_.Shell().DesignReport(QString::fromLatin1(TemplateName), ShellServices::BandReport);
}

bool TfrmFinPrintCred::btnReturnClick()
{
    const int id = currentId();
    if (id <= 0)
        return false;
    if (!rights().canAdd) {
        ShowNoRight(dm_);
        return false;
    }
    if (!op().confirm(dm_.GetMsg(PrintSection(), QStringLiteral("MSG02")), TdmUpdata::ProgramTitle()))
        return false;
    bool moved = false;
    guarded([&] {
        // The state is read from the database at this moment, not from the list, which may have
        // been loaded before another operator moved the voucher. Move gets it as the state to
        // start from.
        const QString state = dm_.Data_01()
                                  .scalar(QStringLiteral("SELECT pz_state FROM FS_finance_pz_Main WHERE id = ?"), {id})
                                  .toString()
                                  .trimmed();
        // Any state goes back to entry; the stamps stay.
        moved = VoucherFlow(dm_).Move(id, state, QStringLiteral("NEW")) == VoucherFlow::Result::Moved;
    });
    // moved stays false when the work inside guarded fails, so the message appears only after a
    // real move.
    if (moved)
        op().showMessage(dm_.GetMsg(PrintSection(), QStringLiteral("MSG01")), TdmUpdata::ProgramTitle());
    return moved;
}

report::PreparedReport TfrmFinPrintCred::PrintAllReport()
{
    // Every voucher of the range, also those the paged list has not read yet.
    VoucherPrint print(dm_.Data_01());
    // The range is taken from the pickers as they stand at the call, with the same two dates the
    // list query uses.
    return print.PrintAll(print.Range(DateTimePicker1->date(), DateTimePicker2->date()));
}

void TfrmFinPrintCred::BitBtn2Click()
{
    if (rowCount() == 0)
        return;
    report::PreparedReport r;
    // The report is built inside guarded and shown only when that succeeded; it is moved into the
    // preview, so r must not be used afterwards.
    if (guarded([&] { r = PrintAllReport(); }))
        report::ReportPreview::Show(op(), std::move(r), this);
}

} // namespace tarn::finance
