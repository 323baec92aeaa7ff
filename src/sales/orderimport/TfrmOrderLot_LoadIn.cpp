/*
 * Runs the order import from a dialog and shows the outcome of each row. BitBtn1Click reads the
 * last row and asks for the workbook; ImportRows reads and checks the rows, builds the plan and
 * starts the long run, whose worker fills a shared result. When the run has finished, RunEnded
 * shows that result, recounts the work lists if an order was taken back, and saves the outcomes
 * into a copy of the sheet. sheet_, sourcePath_ and result_ carry the data from the start of a run
 * to RunEnded, so they must be set before run_ starts.
 */
#include "sales/orderimport/TfrmOrderLot_LoadIn.h"
#include "basedata/imports/ImportButtons.h"
#include "basedata/imports/ImportResultCopy.h"
#include "basedata/imports/ImportRun.h"
#include "basedata/imports/ImportWorkbook.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "sales/SoStates.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarn::sales {

namespace {

// The layout of the sheet as the dialog explains it.
constexpr const char* SoImportCaptions[] = {
    "A列，客户编码，不可为空(第1列)",
    "B列，客户订单号，不可为空(第2列)",
    "C列，客户下单日期，格式：2010-08-18 (第3列)",
    "D列，销售员名称，TarnERP中的用户名(第4列)",
    "E列，客户计划号，（第5列）",
    "F列，产品的编码（TarnERP中的物料编码），不可空白（第6列）",
    "G列，产品的名称，（第7列）",
    "H列，需求数量，半角数字，不可空白（第8列）",
    "I 列，不含税价，半角数字，不可空白（第9列）",
    "J 列，含税价格，半角数字，不可空白（第10列）",
    "K 列，交货日期，格式：2010-08-18，不可空白 (第11列)",
    "L 列，客户物料编码（第12列）",
    "M 列，客户物料名称（第13列）",
    "N 列，订单行的说明（第14列）",
};

QList<ui::GridColumn> SoImportOutcomeColumns()
{
    return {ui::GridColumn::number(QStringLiteral("SHEET_ROW"), QStringLiteral("行号"), false, true),
            ui::GridColumn::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
            ui::GridColumn::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
            ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
            ui::GridColumn::text(QStringLiteral("OUTCOME"), QStringLiteral("导入结果"))};
}

} // namespace

TfrmOrderLot_LoadIn::TfrmOrderLot_LoadIn(TdmUpdata& dm, bool canEdit, QWidget* parent)
    : TfdForm(parent), dm_(dm), canEdit_(canEdit), result_(std::make_shared<TSoImportResult>()),
      rows_(std::make_unique<db::DataSet>())
{
    setObjectName(QStringLiteral("frmOrderLot_LoadIn"));
    setWindowTitle(QStringLiteral("销售订单批量导入"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(QStringLiteral("说明：导入从EXCEL表的第二行开始导入，请在下面输入最后一行的行号"), this));
    auto* last = new QHBoxLayout;
    last->addWidget(new QLabel(QStringLiteral("最后一行所在的行号："), this));
    edtNum = new QLineEdit(QStringLiteral("0"), this);
    edtNum->setObjectName(QStringLiteral("edtNum"));
    // Nine digits at most, so the largest entry, 999999999, still fits an int.
    edtNum->setMaxLength(9);
    last->addWidget(edtNum);
    last->addStretch(1);
    outer->addLayout(last);

    GroupBox1 = new QGroupBox(QStringLiteral("EXCEL表的格式："), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* columns = new QGridLayout(GroupBox1);
    int n = 0;
    for (const char* caption : SoImportCaptions) {
        // Fills downwards, seven captions to a column: the eighth (n = 7) goes to row 0 of the
        // second column.
        columns->addWidget(new QLabel(QString::fromUtf8(caption), GroupBox1), n % 7, n / 7);
        ++n;
    }
    outer->addWidget(GroupBox1);

    // ShowOutcomes fills these columns by position, so their order must match its indexes 0 to 4,
    // and their names must match SoImportOutcomeColumns.
    rows_->setColumns({QStringLiteral("SHEET_ROW"), QStringLiteral("CUSTOMER_CODE"), QStringLiteral("PURCHASE_ORDER_CODE"),
                       QStringLiteral("INV_ITEM_CODE"), QStringLiteral("OUTCOME")});
    grdResult = new ui::GridView(this);
    grdResult->setObjectName(QStringLiteral("grdResult"));
    model_ = new ui::DataSetModel(grdResult);
    model_->setColumns(SoImportOutcomeColumns());
    model_->setDataSet(rows_.get());
    model_->setReadOnly(true);
    grdResult->setSourceModel(model_);
    grdResult->setReadOnly(true);
    grdResult->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(grdResult, 1);

    outer->addLayout(basedata::ImportButtonRow(this, BitBtn1, BitBtn2));
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmOrderLot_LoadIn::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmOrderLot_LoadIn::BitBtn2Click);
    run_ = basedata::NewImportRun(this, dm, {edtNum, BitBtn1, BitBtn2});
    // RunEnded hangs on the finished signal, not on a result callback of the run, because a
    // cancelled or failed run also has outcomes to show.
    connect(run_, &ui::LongRun::finished, this, [this] { RunEnded(); });
    resize(900, 620);
    Rescale();
}

// Defined here, where db::DataSet is a complete type, as deleting through its unique_ptr requires.
TfrmOrderLot_LoadIn::~TfrmOrderLot_LoadIn() = default;

QWidget* TfrmOrderLot_LoadIn::Create(TdmUpdata& dm, QWidget* parent)
{
    // The edit right is read once, when the dialog is created, and holds as long as it is open.
    return new TfrmOrderLot_LoadIn(dm, dm.GlobalParams().GetCanEdit(), parent);
}

void TfrmOrderLot_LoadIn::BitBtn1Click()
{
    bool isNumber = false;
    // A blank field is no number and gives MSG03. The preset "0" is one, but it makes ImportRows
    // return false without a message.
    const int lastRow = edtNum->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        dm_.ShowMsg(QStringLiteral("frmItem_LoadIn"), QStringLiteral("MSG03"));
        return;
    }
    if (!canEdit_) {
        dm_.ShowMsg(QString::fromLatin1(TSoOrderImport::Section), QStringLiteral("MSG30"));
        return;
    }
    QString path;
    const sheet::Sheet first = basedata::AskImportSheet(dm_, windowTitle(), &path);
    if (!first.isValid())
        return;
    ImportRows(first, lastRow, path);
}

bool TfrmOrderLot_LoadIn::ImportRows(const sheet::Sheet& sheet, int lastRow, const QString& sourcePath)
{
    // Tested here as well, so the method does not depend on its caller for it; without the right,
    // Write would throw on the worker.
    if (!canEdit_) {
        dm_.ShowMsg(QString::fromLatin1(TSoOrderImport::Section), QStringLiteral("MSG30"));
        return false;
    }
    // From row 2 on: a last row before it imports nothing.
    std::vector<TSoImportRow> rows = TSoOrderImport::ReadRows(sheet, lastRow);
    if (rows.empty())
        return false;
    // One bad row stops the whole import before the run starts. The message joins the rule's text
    // with MSG31 and the row number as the workbook counts it.
    if (const auto refusal = TSoOrderImport::Check(rows)) {
        const QString section = QString::fromLatin1(TSoOrderImport::Section);
        dm_.Op().showMessage(dm_.GetMsg(section, QString::fromLatin1(refusal->key)) + QLatin1Char('\n')
                                 + dm_.GetMsg(section, QStringLiteral("MSG31")) + QString::number(refusal->sheetRow),
                             TdmUpdata::ProgramTitle());
        return false;
    }
    auto plan = std::make_shared<const TSoImportPlan>(TSoOrderImport::Plan(dm_, std::move(rows), canEdit_));
    // Each run gets a result of its own, held by the form and the worker together, so neither can
    // be left with a deleted one.
    auto result = std::make_shared<TSoImportResult>();
    result_ = result;
    resultPath_.clear();
    // A copy of the sheet is kept because RunEnded needs it after this call has returned.
    sheet_ = std::make_shared<const sheet::Sheet>(sheet);
    sourcePath_ = sourcePath;
    // The worker captures the data module, the plan and the result but not the form, so it touches
    // no widget.
    TdmUpdata* dm = &dm_;
    // The outcomes are taken when the run has ended, whichever way (RunEnded).
    return run_->start<int>(
        windowTitle(), ui::RunAccess::Write,
        [dm, plan, result](ui::RunContext& ctx) {
            TSoOrderImport::Write(*dm, ctx.conn(), *plan, *result, &ctx);
            return result->written;
        },
        {});
}

void TfrmOrderLot_LoadIn::RunEnded()
{
    // Set however the run ended, since rows before a cancel or a failure may already be stored.
    imported_ = true;
    ShowOutcomes();
    if (result_->stateReset) {
        // Orders taken back from the approval steps leave their work lists.
        try {
            // The first failing recount ends the loop and its message is shown; the outcomes are
            // still saved below.
            for (const QString& code : {SoMenuInput, SoMenuAudit, SoMenuApprove, SoMenuPriceHold, SoFunctionPlanReview,
                                        SoFunctionTechComment})
                dm_.RecountWorkNum(code);
        } catch (const db::DbError& e) {
            dm_.Op().showMessage(e.message(), TdmUpdata::ProgramTitle());
        }
    }
    // A run without a source path, or one that ended before its first outcome, saves no copy, and
    // resultPath_ stays blank.
    if (sheet_ && !sourcePath_.isEmpty() && !result_->outcomes.empty())
        resultPath_ = basedata::SaveAndOpenImportResult(dm_, *sheet_, result_->Cells(), sourcePath_);
    sheet_.reset();
}

void TfrmOrderLot_LoadIn::ShowOutcomes()
{
    rows_->setColumns(rows_->columns());
    for (const TSoImportOutcome& o : result_->outcomes) {
        const int r = rows_->appendRow();
        rows_->setValue(r, 0, o.sheetRow);
        rows_->setValue(r, 1, o.customer);
        rows_->setValue(r, 2, o.orderNo);
        rows_->setValue(r, 3, o.item);
        rows_->setValue(r, 4, o.text);
    }
    // The rows were put straight into the data set, so the model has to take them over before the
    // columns are fitted to their contents.
    model_->reload();
    grdResult->fitColumns();
}

void TfrmOrderLot_LoadIn::BitBtn2Click()
{
    close();
}

void TfrmOrderLot_LoadIn::closeEvent(QCloseEvent* event)
{
    // While a run keeps the dialog open, the close stops here and the base class does not see it.
    if (basedata::KeptOpenWhileRunning(*run_, event))
        return;
    TfdForm::closeEvent(event);
}

} // namespace tarn::sales
