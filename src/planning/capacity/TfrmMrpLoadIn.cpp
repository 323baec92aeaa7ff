/*
 * Takes demand rows from a workbook sheet through a check and a background write, then shows what
 * became of each. BitBtn1Click gathers the last row and the sheet, and ImportRows reads the rows,
 * has them checked on the dialog's own connection and hands the write to run_. The write's result
 * comes back through a shared holder, and the handler of the run's finished signal moves it into
 * results_, from which ShowResults rebuilds the grid. data_ is used by both the check and the
 * running write, so the dialog has to outlive the run.
 */
#include "planning/capacity/TfrmMrpLoadIn.h"
#include "basedata/imports/ImportButtons.h"
#include "basedata/imports/ImportRun.h"
#include "basedata/imports/ImportWorkbook.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/sheet/Sheet.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/RowNavigator.h"
#include "shared/TdmUpdata.h"
#include "shared/TdmUpdataMedia.h"
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <optional>

namespace tarn::planning {

TfrmMrpLoadIn::TfrmMrpLoadIn(TdmUpdata& dm, const QString& mainType, bool replace, QWidget* parent)
    : TfdForm(parent), dm_(dm), data_(dm), mainType_(mainType), replace_(replace)
{
    setObjectName(QStringLiteral("frmMrpLoadIn"));
    setWindowTitle(QStringLiteral("导入加工需求"));
    auto* outer = new QVBoxLayout(this);
    auto* last = new QHBoxLayout;
    last->addWidget(new QLabel(QStringLiteral("工作簿最后的行号："), this));
    edtNum = new QLineEdit(QStringLiteral("10"), this);
    edtNum->setObjectName(QStringLiteral("edtNum"));
    // Seven characters hold at most 9999999, so digits typed here cannot overflow the int that
    // BitBtn1Click converts them to.
    edtNum->setMaxLength(7);
    last->addWidget(edtNum);
    last->addStretch(1);
    outer->addLayout(last);
    auto* layoutBox = new QGroupBox(QStringLiteral("工作簿的格式："), this);
    auto* lines = new QVBoxLayout(layoutBox);
    for (const char* text : {"工作簿的第一行为标题栏,不导入", "导入从第二行开始", "A列，为物料编码，",
                             "D列，存放加工件数量", "E列，存放准备加工日期", "日期格式：2013-01-08",
                             "F列，写入每行的导入结果"})
        lines->addWidget(new QLabel(QString::fromUtf8(text), layoutBox));
    outer->addWidget(layoutBox);

    // ShowResults fills these columns by position (0, 1, 2), so a change of order here must be
    // made there too.
    resultRows_.setColumns({QStringLiteral("ROWNO"), QStringLiteral("CODE"), QStringLiteral("RESULT")});
    resultModel_ = new ui::DataSetModel(this);
    resultModel_->setDataSet(&resultRows_);
    resultModel_->setColumns({ui::GridColumn::number(QStringLiteral("ROWNO"), QStringLiteral("行号"), false, true),
                              ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
                              ui::GridColumn::text(QStringLiteral("RESULT"), QStringLiteral("结果"))});
    resultModel_->setReadOnly(true);
    gridResult = ui::NewEditGrid(this, "gridResult", resultModel_);
    gridResult->setReadOnly(true);
    outer->addWidget(gridResult, 1);

    // This call sets BitBtn1 and BitBtn2, so it has to come before the texts, the connections and
    // the run that use them.
    outer->addLayout(basedata::ImportButtonRow(this, BitBtn1, BitBtn2));
    BitBtn1->setText(QStringLiteral("导入数据"));
    BitBtn2->setText(QStringLiteral("退出"));
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmMrpLoadIn::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmMrpLoadIn::BitBtn2Click);
    run_ = basedata::NewImportRun(this, dm, {edtNum, BitBtn1, BitBtn2});
    resize(460, 480);
    Rescale();
}

TfrmMrpLoadIn::~TfrmMrpLoadIn() = default;

void TfrmMrpLoadIn::closeEvent(QCloseEvent* event)
{
    // The base class sees the event only when no run holds the dialog open; the running write
    // still uses data_ through a plain pointer.
    if (!basedata::KeptOpenWhileRunning(*run_, event))
        TfdForm::closeEvent(event);
}

void TfrmMrpLoadIn::BitBtn1Click()
{
    bool isNumber = false;
    const int lastRow = edtNum->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        dm_.ShowMsg(QStringLiteral("frmItem_LoadIn"), QStringLiteral("MSG03"));
        return;
    }
    QString path;
    const sheet::Sheet first = basedata::AskImportSheet(dm_, windowTitle(), &path);
    if (!first.isValid())
        return;
    ImportRows(first, lastRow, path);
}

void TfrmMrpLoadIn::BitBtn2Click()
{
    close();
}

bool TfrmMrpLoadIn::ImportRows(const sheet::Sheet& sheet, int lastRow, const QString& sourcePath)
{
    // Emptied before anything can fail, so an import that stops at the check does not leave the
    // previous one's results on show.
    results_.clear();
    resultCopy_.clear();
    ShowResults();
    // Shared because the write still reads the rows after this method has returned.
    auto rows = std::make_shared<const std::vector<LoadInRow>>(TMrpLoadInData::ReadRows(sheet, lastRow));
    if (rows->empty())
        return false;
    QString fault;
    try {
        // The day handed over is tomorrow: on 2013-01-08 the check gets 2013-01-09.
        fault = data_.Check(dm_.Data_01(), *rows, dm_.TodayDateOnly().addDays(1));
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message(), TdmUpdata::ProgramTitle());
        return false;
    }
    if (!fault.isEmpty()) {
        dm_.Op().showMessage(fault, TdmUpdata::ProgramTitle());
        return false;
    }
    // The optional tells a run that delivered no result from one that delivered an empty list.
    auto outcome = std::make_shared<std::optional<std::vector<LoadInResult>>>();
    TMrpLoadInData* data = &data_;
    const QString type = mainType_;
    const bool replace = replace_;
    const bool started = run_->start<std::vector<LoadInResult>>(
        windowTitle(), ui::RunAccess::Write,
        [data, rows, type, replace](ui::RunContext& ctx) { return data->Write(ctx.conn(), *rows, type, replace, &ctx); },
        [outcome](std::vector<LoadInResult>& result) { *outcome = std::move(result); });
    // Single shot, since each import connects its own handler; a lasting connection would run the
    // old handlers again after the next import.
    if (started)
        connect(
            run_, &ui::LongRun::finished, this,
            [this, outcome, sheet, sourcePath] {
                if (!*outcome)
                    return;
                results_ = std::move(**outcome);
                ShowResults();
                if (sourcePath.isEmpty())
                    return;
                QString error;
                resultCopy_ = TMrpLoadInData::WriteResultCopy(sourcePath, sheet, results_, &error);
                // An empty path means the copy failed. The import itself has already ended by
                // then, so its results stay listed and only the error is shown.
                if (resultCopy_.isEmpty())
                    dm_.Op().showError(error, TdmUpdata::ProgramTitle());
                else if (dm_.Media().openFile)
                    dm_.Media().openFile(resultCopy_);
            },
            Qt::SingleShotConnection);
    return started;
}

void TfrmMrpLoadIn::ShowResults()
{
    // Rows go from the last one up, with the count read afresh each time, until none is left.
    while (resultRows_.rowCount() > 0)
        resultRows_.deleteRow(resultRows_.rowCount() - 1);
    for (const LoadInResult& r : results_) {
        const int row = resultRows_.appendRow();
        resultRows_.setValue(row, 0, r.sheetRow);
        resultRows_.setValue(row, 1, r.code);
        resultRows_.setValue(row, 2, r.text);
    }
    resultRows_.mergeChangeLog();
    resultModel_->reload();
}

} // namespace tarn::planning
