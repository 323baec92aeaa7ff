/*
 * Records the inspection of one resource in two pages that share one sheet_: the list where the
 * resource is picked, and the page where the sheet is filled in. BitBtn1Click readies the sheet,
 * opens it as a new document and locks the list. BitBtn4Click submits it or BitBtn5Click cancels
 * it, and both end in Finished, which unlocks the list and searches again. Closing the sheet page
 * while a sheet is open needs the operator's consent. The pages refer to sheet_, so they must be
 * destroyed before it.
 */
#include "quality/maintenance/TfrmRS_CheckInput.h"
#include "quality/maintenance/MaintenanceRecords.h"
#include "platform/os/Operator.h"
#include "platform/ui/DropGenerated.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/KitForm.h"
#include <QPushButton>

namespace tarn::quality {

// --- The sheet page -----------------------------------------------------------------------

TCheckSheetPage::TCheckSheetPage(TdmUpdata& dm, InspectionSheet& sheet, ui::FormContext ctx, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), sheet, parent), sheet_(sheet)
{
    (void)dm;
    setObjectName(QStringLiteral("TCheckSheetPage"));
    using R = ui::InspectorRow;
    setHeaderRows({R::text(QStringLiteral("CODE_CHECK"), QStringLiteral("检测单号"), true),
                   R::dateTime(QStringLiteral("CHECK_TIME"), QStringLiteral("检测时间")),
                   R::choice(QStringLiteral("CHECK_RESULT"), QStringLiteral("检测结果"),
                             {{QStringLiteral("OK"), QStringLiteral("合格")}, {QStringLiteral("NG"), QStringLiteral("不合格")}}),
                   R::text(QStringLiteral("check_Man1"), QStringLiteral("检测人1")),
                   R::text(QStringLiteral("check_Man2"), QStringLiteral("检测人2")),
                   R::text(QStringLiteral("bug_comment"), QStringLiteral("问题说明")),
                   R::text(QStringLiteral("treat_with_method_comment"), QStringLiteral("解决方法")),
                   R::text(QStringLiteral("treat_with_people"), QStringLiteral("建议解决人")),
                   R::text(QStringLiteral("alarm_level_code"), QStringLiteral("警告等级")),
                   R::text(QStringLiteral("alarm_comment"), QStringLiteral("警告说明")),
                   R::text(QStringLiteral("COMMENT"), QStringLiteral("备注")),
                   R::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间"))});
    QList<ui::GridColumn> columns{ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("特征值编码")),
                                  ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("特征值名称")),
                                  ui::GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位")),
                                  ui::GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值")),
                                  ui::GridColumn::number(QStringLiteral("LEFT_VALUE"), QStringLiteral("负偏差")),
                                  ui::GridColumn::number(QStringLiteral("RIGHT_VALUE"), QStringLiteral("正偏差"))};
    // Adds the fields VALUE1 to VALUE5, so i = 3 gives VALUE3. They sit between the six columns of
    // the definition and DESCRIPTION, 6 + 5 + 1 = 12 columns in all.
    for (int i = 1; i <= 5; ++i)
        columns << ui::GridColumn::number(QStringLiteral("VALUE%1").arg(i), QStringLiteral("读数%1").arg(i), true);
    columns << ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true);
    setLineColumns(columns);
    linesGrid()->setObjectName(QStringLiteral("Grid3"));
    // A sheet is made on the list page and ends with "提交" or "取消": none of the base's actions.
    showOwnActionsOnly();
    setCloseAction(CloseAction::Drop);
    setStateTexts(RecordStates());
    openDocuments({}, 0);
}

bool TCheckSheetPage::actionAllowed(ui::DocumentAction action) const
{
    // The only new document is the sheet the list page prepared.
    if (action == ui::DocumentAction::New)
        return sheet_.IsReady() && rights().canEdit;
    // New has been answered above and never gets here. Save and Edit are refused because this page
    // ends a sheet through Submit or Cancel; what is left is for the base to decide.
    if (ui::MakesOrRemoves(action) || action == ui::DocumentAction::Save || action == ui::DocumentAction::Edit)
        return false;
    return DocumentForm::actionAllowed(action);
}

bool TCheckSheetPage::hasUnsavedWork()
{
    // An open sheet counts as unsaved even if nothing has been typed in it yet.
    return sheet_.IsOpen();
}

bool TCheckSheetPage::asksOnClose()
{
    // dropsWorkOnClose only silences the question about the sheet; the base may still ask for its
    // own reasons.
    return (sheet_.IsOpen() && !dropsWorkOnClose()) || DocumentForm::asksOnClose();
}

bool TCheckSheetPage::mayClose()
{
    // A sheet not yet submitted goes only when the operator agrees to drop it.
    if (sheet_.IsOpen()) {
        if (!ui::MayDropGenerated(*this))
            return false;
        // Cancelled before the base is asked, because hasUnsavedWork and asksOnClose answer from
        // the sheet's state.
        sheet_.Cancel();
    }
    return DocumentForm::mayClose();
}

// --- The window ---------------------------------------------------------------------------

TfrmRS_CheckInput::TfrmRS_CheckInput(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), sheet_(dm)
{
    setObjectName(QStringLiteral("TfrmRS_CheckInput"));
    setWindowTitle(QStringLiteral("设备点检录入"));
    resources_ = new TResourceSearchList(dm, context(), false);
    resources_->setObjectName(QStringLiteral("TCheckResourceList"));
    resources_->setDetail({ui::GridColumn::text(QStringLiteral("special_CODE"), QStringLiteral("特征值编码")),
                           ui::GridColumn::text(QStringLiteral("special_NAME"), QStringLiteral("特征值名称")),
                           ui::GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位")),
                           ui::GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值")),
                           ui::GridColumn::number(QStringLiteral("LEFT_VALUE"), QStringLiteral("负偏差")),
                           ui::GridColumn::number(QStringLiteral("RIGHT_VALUE"), QStringLiteral("正偏差")),
                           ui::GridColumn::dateTime(QStringLiteral("CheckTime"), QStringLiteral("最后检测时间"))},
                          QStringLiteral("SELECT * FROM RESOURCE_special WHERE ResourceID = ?"), QStringLiteral("ID"));
    resources_->setDetailParameter(QStringLiteral("ID"));
    resources_->detailGrid()->setObjectName(QStringLiteral("Grid2"));
    ui::ListButtonRule make{.needsEdit = true, .needsRow = true};
    // Besides the edit right and a current row, the button requires that no sheet is open, so a
    // half-filled sheet is not replaced by another.
    make.formAllows = [this] { return !sheet_.IsOpen(); };
    resources_->addButton(QStringLiteral("BitBtn1"), QStringLiteral("生成检测单"), [this] { BitBtn1Click(); }, make);
    resources_->addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });

    sheetPage_ = new TCheckSheetPage(dm, sheet_, context());
    auto* submit = new QPushButton(QStringLiteral("提交"), sheetPage_);
    submit->setObjectName(QStringLiteral("BitBtn4"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), sheetPage_);
    cancel->setObjectName(QStringLiteral("BitBtn5"));
    // Only the cancel button is marked so; BitBtn4Click ends held typing itself, as the typed
    // value has to be settled before the sheet is submitted.
    ui::SetDropsTyping(cancel);
    sheetPage_->addToolWidget(submit);
    sheetPage_->addToolWidget(cancel);
    connect(submit, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { BitBtn5Click(); });

    addPage(resources_, QStringLiteral("待检资源列表"));
    addPage(sheetPage_, QStringLiteral("检测单据数据录入"));
    resources_->BitBtn2Click();
    showPage(resources_);
    resize(1080, 700);
}

// Qt would delete child pages in the QWidget destructor, which runs after the members of this
// class are gone, so the pages would outlive sheet_. A child deleted here leaves its parent's list
// and is not deleted twice.
TfrmRS_CheckInput::~TfrmRS_CheckInput()
{
    // The pages work on the sheet: they go first.
    delete sheetPage_;
    delete resources_;
}

bool TfrmRS_CheckInput::BitBtn1Click()
{
    bool ready = false;
    guarded([&] { ready = sheet_.Ready(resources_->CurrentResource()); });
    if (!ready)
        return false;
    // The page allows New only while sheet_.IsReady(), hence Ready comes first. A refusal here
    // leaves the list unlocked.
    if (!sheetPage_->newDocument())
        return false;
    // The list is locked so that the current resource stays the one the sheet was made for;
    // Finished undoes it.
    resources_->BitBtn2->setEnabled(false);
    resources_->grid()->setEnabled(false);
    showPage(sheetPage_);
    return true;
}

bool TfrmRS_CheckInput::BitBtn4Click()
{
    if (!sheet_.IsOpen())
        return false;
    // A value refused (said) stops the submission.
    if (!ui::EndHeldTyping(sheetPage_->inspector(), &op()))
        return false;
    bool submitted = false;
    guarded([&] { submitted = sheet_.Submit(); });
    if (!submitted)
        return false; // refused or failed: the sheet stays on this page
    Finished();
    // Reached only after Submit returned true; a cancelled sheet does not refresh the work list.
    dm_.Shell().RefreshWorkList();
    return true;
}

void TfrmRS_CheckInput::BitBtn5Click()
{
    // Asks nothing, unlike mayClose: pressing the button is the consent.
    sheet_.Cancel();
    Finished();
}

void TfrmRS_CheckInput::Finished()
{
    sheetPage_->cancelEdit();
    resources_->BitBtn2->setEnabled(true);
    resources_->grid()->setEnabled(true);
    showPage(resources_);
    // Repeats the search with the text still in edtInput, so the list is read afresh after either
    // ending.
    resources_->BitBtn2Click();
}

} // namespace tarn::quality
