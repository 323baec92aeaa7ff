/*
 * The import window asks for the companion program's open period while it is being constructed,
 * lists that month's vouchers on request and hands the keys of the ticked ones to CompanionImport.
 * period_ is filled once, in the constructor, and then serves both the voucher query and the
 * import, so the two work on the same period. Ticks live in the grid's rows and are gathered when
 * the import starts. After a run the messages come first; then the form either closes or, if
 * something was imported, reads its list again and may start the companion program.
 */
#include "finance/export/TfrmCredIMPCW.h"
#include "finance/export/CompanionProgram.h"
#include "platform/os/Operator.h"
#include "platform/os/System.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/FormKit.h"
#include "shared/TdmFinance.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QLabel>
#include <QTimer>

namespace tarn::finance {
namespace {

// charField5 is the constant 'N', so no tick comes from the database. The first placeholder is the
// start of the month and is included, the second is the start of the next month and is excluded.
// Nothing filters on audit or export count, so vouchers imported before are listed too.
const char* const ImportListSelect =
    "SELECT id, 'N' AS charField5, MonthPZSN, pz_date, COMMENT, affix_num2, input_man, audit_man, PzOutTarnCwNum, "
    "DESCRIPTION, CREATION_DATE, AUDITED_DATE FROM FS_finance_pz_Main WHERE pz_date >= ? AND pz_date < ?";

} // namespace

TfrmCredIMPCW::TfrmCredIMPCW(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmCredIMPCW"));
    setWindowTitle(QStringLiteral("凭证导入财务软件"));
    lbl_Nian = new QLabel;
    lbl_Nian->setObjectName(QStringLiteral("lbl_Nian"));
    lbl_yue = new QLabel;
    lbl_yue->setObjectName(QStringLiteral("lbl_yue"));
    addInput(QStringLiteral("财务系统会计期年："), lbl_Nian);
    addInput(QStringLiteral("月："), lbl_yue);
    ckOpenCw = new QCheckBox(QStringLiteral("导后打开财务(选)"));
    ckOpenCw->setObjectName(QStringLiteral("ckOpenCw"));
    addInput(QString(), ckOpenCw);
    // The name charField5 ties together this column, the alias in ImportListSelect, tickAll and
    // btnPrintClick; it has to change in all of them or in none.
    setColumns({ui::GridColumn::flag(QStringLiteral("charField5"), QStringLiteral("导凭证（选）")),
                ui::GridColumn::number(QStringLiteral("MonthPZSN"), QStringLiteral("月顺序号"), false, true),
                ui::GridColumn::date(QStringLiteral("pz_date"), QStringLiteral("发生日期")),
                ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("摘要")),
                ui::GridColumn::number(QStringLiteral("affix_num2"), QStringLiteral("附件张数"), false, true),
                ui::GridColumn::text(QStringLiteral("input_man"), QStringLiteral("制单")),
                ui::GridColumn::text(QStringLiteral("audit_man"), QStringLiteral("审核")),
                ui::GridColumn::number(QStringLiteral("PzOutTarnCwNum"), QStringLiteral("导出次数"), false, true),
                ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明")),
                ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("输入时间")),
                ui::GridColumn::dateTime(QStringLiteral("AUDITED_DATE"), QStringLiteral("审核时间"))});
    // The ticks live in the window: closing leaves nothing behind.
    setEditable(QStringLiteral("charField5"), ui::ListWrite::InWindow);
    // The lines are looked up by the id of the voucher in the main list, so ImportListSelect has
    // to go on returning id.
    setDetail({ui::GridColumn::text(QStringLiteral("km_code"), QStringLiteral("科目编码")),
               ui::GridColumn::text(QStringLiteral("km_name"), QStringLiteral("科目名称")),
               ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("摘要")),
               ui::GridColumn::number(QStringLiteral("JF_MONEY"), QStringLiteral("借方")),
               ui::GridColumn::number(QStringLiteral("DF_MONEY"), QStringLiteral("贷方")),
               ui::GridColumn::text(QStringLiteral("WBTYPE"), QStringLiteral("外币币种")),
               ui::GridColumn::number(QStringLiteral("WBJF_MONEY"), QStringLiteral("外币借方")),
               ui::GridColumn::number(QStringLiteral("WBDF_MONEY"), QStringLiteral("外币贷方")),
               ui::GridColumn::number(QStringLiteral("HL"), QStringLiteral("汇率")),
               ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
               ui::GridColumn::text(QStringLiteral("DEPT_NAME"), QStringLiteral("相关单位"))},
              QStringLiteral("SELECT * FROM FS_finance_pz_Detail WHERE Main_id = ?"), QStringLiteral("id"));
    grid()->setObjectName(QStringLiteral("Grid1"));
    addButton(QStringLiteral("btnSerch"), QStringLiteral("取凭证"), [this] { btnSerchClick(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("全选"), [this] { BitBtn2Click(); });
    addButton(QStringLiteral("btnReturn"), QStringLiteral("全不选"), [this] { btnReturnClick(); });
    ui::ListButtonRule write;
    write.needsEdit = true;
    addButton(QStringLiteral("btnPrint"), QStringLiteral("导入到财务系统"), [this] { btnPrintClick(); }, write);
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });

    // A failed call and an answer of "not connected" share one message. The error text below comes
    // from the same TdmFinance that Open used, because finance() keeps handing out one object.
    if (!guarded([this] { period_ = CompanionImport(dm_, finance()).Open(); }) || !period_.connected) {
        // Which database was refused and why, under the instruction.
        QString text = QString::fromUtf8(CompanionImport::NotConnectedText);
        if (!finance().FinanceDbError().isEmpty())
            text += QLatin1Char('\n') + finance().FinanceDbError();
        op().showMessage(text, TdmUpdata::ProgramTitle());
        closeSoon();
        return;
    }
    if (!period_.initialised) {
        op().showMessage(QString::fromUtf8(CompanionImport::NotInitialisedText), TdmUpdata::ProgramTitle());
        return;
    }
    lbl_Nian->setText(QString::number(period_.year));
    lbl_yue->setText(QString::number(period_.month));
}

// Defined here because the header only forward-declares TdmFinance, and unique_ptr needs the
// complete type to delete own_.
TfrmCredIMPCW::~TfrmCredIMPCW() = default;

TdmFinance& TfrmCredIMPCW::finance()
{
    // A TdmFinance that dm_ already has is preferred. Otherwise the form creates its own on first
    // use and keeps it in own_ until the form is destroyed, so later calls do not build another.
    if (dm_.HasFinance())
        return dm_.Finance();
    if (!own_)
        own_ = std::make_unique<TdmFinance>(dm_);
    return *own_;
}

void TfrmCredIMPCW::closeSoon()
{
    // The flag is set at once, but close() runs from a zero timer after control is back in the
    // event loop. That lets the constructor or click handler that asked for it finish first. With
    // this as the timer's context, nothing fires if the form is destroyed before then.
    closing_ = true;
    QTimer::singleShot(0, this, [this] { close(); });
}

void TfrmCredIMPCW::btnSerchClick()
{
    // A period that was never read is still 0/0 and stops here, as does the year 1900 of a
    // companion program not yet set up. The month check also keeps the QDate below valid.
    if (period_.year <= 1900 || period_.month < 1 || period_.month > 12) {
        op().showMessage(QString::fromUtf8(CompanionImport::NoPeriodText), TdmUpdata::ProgramTitle());
        closeSoon();
        return;
    }
    // The end is the first moment of the next month, so a voucher late on the last day still
    // counts. For 2024/12 the range runs from 2024-12-01 00:00 up to, but not including,
    // 2025-01-01 00:00.
    const QDateTime from(QDate(period_.year, period_.month, 1), QTime(0, 0));
    setListQuery(QString::fromLatin1(ImportListSelect), {from, from.addMonths(1)}, QStringLiteral("id"));
    runQuery();
}

void TfrmCredIMPCW::tickAll(bool ticked)
{
    ui::ListRowsModel* rows = listRows();
    // There may be no model to tick, for instance when no list has been queried; the buttons then
    // do nothing.
    if (!rows)
        return;
    // Rows are fetched before the loop because it stops at rowCount; a row not yet loaded would
    // miss its tick.
    rows->fetchAll();
    const int column = rows->columnOf(QStringLiteral("charField5"));
    for (int r = 0; r < rows->rowCount(); ++r)
        rows->setData(rows->index(r, column), ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    if (rows->rowCount() > 0)
        grid()->setCurrentSourceRow(0);
}

bool TfrmCredIMPCW::btnPrintClick()
{
    QList<int> ticked;
    for (const QVariant& key : keysTickedInWindow(QStringLiteral("charField5")))
        ticked << key.toInt();
    // Import handles the vouchers in the order given, so ascending ids decide which is numbered
    // first: ticks on 12, 7 and 9 go in as 7, 9, 12.
    std::sort(ticked.begin(), ticked.end()); // the list's order
    CompanionImport::Result r;
    if (!guarded([&] {
            r = CompanionImport(dm_, finance()).Import(period_, ticked, [this](const QString& q) { return op().confirm(q); });
        }))
        return false;
    for (const QString& m : r.messages)
        op().showMessage(m, TdmUpdata::ProgramTitle());
    // Checked before the imported count, so a run that asks for closing neither refreshes the list
    // nor starts the companion program, and returns false.
    if (r.closeForm) {
        closeSoon();
        return false;
    }
    // The list is read again because an import changes the export count it shows.
    if (r.imported > 0) {
        readAgain();
        if (ckOpenCw->isChecked())
            openCompanion();
    }
    return r.imported > 0;
}

CompanionProgram* TfrmCredIMPCW::openCompanion()
{
    // The companion program's file is named in the local settings.
    const QString program = os::SettingsStore(QStringLiteral("TarnClient"))
                                .value(QStringLiteral("Finance"), QStringLiteral("CompanionProgram"))
                                .toString()
                                .trimmed();
    if (program.isEmpty()) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frmCredIMPCW"), QStringLiteral("MSG05")), TdmUpdata::ProgramTitle());
        return nullptr;
    }
    // The returned run deletes itself once the program ends or fails to start, so a caller must
    // not keep the pointer past its ended signal.
    return CompanionProgram::Start(dm_, program);
}

} // namespace tarn::finance
