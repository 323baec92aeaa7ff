/*
 * Drives a window of two pages that share one ScIssue: a line picked on the first page becomes an
 * issue document worked on the second. The document page is closed or held according to
 * ScIssue::CanClose, so followCloseRule has to run after each step that can create or finish a
 * document. Calls into the issue go through guarded, and the bool it returns is tested before the
 * outcome of generating or ending a line is used.
 */
#include "purchasing/subcontract/issue/TfrmInv_out_SC_New.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "purchasing/subcontract/issue/ScIssue.h"
#include "purchasing/subcontract/issue/TScIssueDocPage.h"
#include "purchasing/subcontract/issue/TScIssueLinesPage.h"
#include "shared/FormKit.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>
#include <QToolButton>

namespace tarn::purchasing {

TfrmInv_out_SC_New::TfrmInv_out_SC_New(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), issue_(std::make_unique<ScIssue>(dm))
{
    setObjectName(QString::fromLatin1(ScIssueClass));
    setWindowTitle(QStringLiteral("外协出库"));
    lines_ = new TScIssueLinesPage(dm, *issue_, context());
    docs_ = new TScIssueDocPage(dm, *issue_, context());
    addPage(lines_, QStringLiteral("外协导航"));
    addPage(docs_, QStringLiteral("外协出库操作及查询"));

    lines_->addButton(QStringLiteral("btn_outSc"), QStringLiteral("生成出库单"), [this] { btn_outScClick(); },
                      {.needsEdit = true, .needsRow = true});
    lines_->addButton(QStringLiteral("btn_over"), QStringLiteral("出库完成"), [this] { btn_overClick(); },
                      {.needsEdit = true, .needsRow = true});
    lines_->addButton(QStringLiteral("btn_close1"), QStringLiteral("退出"), [this] { btn_close1Click(); });

    docs_->setCloseAction(ui::DocumentForm::CloseAction::Refuse);
    docs_->setCloseRefusal(QStringLiteral("生成的出库单或者提交，或者取消，强制关闭将导致此外协单被锁2小时！"));
    followCloseRule();
    docs_->setOnFinished([this](int result, bool) {
        followCloseRule();
        using R = ScIssue::Result;
        // An outcome other than Done or Dropped with a document still held keeps the operator on
        // the document page; otherwise the line list is read anew and shown.
        if (R(result) != R::Done && R(result) != R::Dropped && issue_->HasDocument())
            return;
        lines_->reopen(lines_->currentLine());
        showPage(lines_);
    });
    setCloseWork([this] { guarded([this] { issue_->Close(); }); });
    lines_->lkcpcode()->lineEdit()->setFocus();
}

TfrmInv_out_SC_New::~TfrmInv_out_SC_New()
{
    // Both pages refer to issue_. Left to the QWidget base they would be destroyed after that
    // member is gone, so they go first.
    delete docs_;
    delete lines_;
}

void TfrmInv_out_SC_New::followCloseRule()
{
    if (issue_->CanClose())
        docs_->allowClose();
    else
        docs_->holdClose();
}

bool TfrmInv_out_SC_New::btn_outScClick()
{
    const QVariant line = lines_->currentLine();
    if (line.isNull()) {
        dm_.ShowMsg(QString::fromLatin1(ScIssue::Section), QStringLiteral("MSG07"));
        return false;
    }
    // The document shown is left first: what was typed into it is saved after asking, or it
    // stays shown and nothing is generated.
    if (!leaveShown(*docs_))
        return false;
    // The line is found again after a fresh read: gone means someone else handled it.
    lines_->reopen(line);
    // Preset to Refused, so a call that guarded cuts short does not read as success. The document
    // page is shown whenever a document is held, even if the result is not Done.
    ScIssue::Result result = ScIssue::Result::Refused;
    const bool ran = guarded([&] { result = issue_->Generate(line.toInt()); });
    followCloseRule();
    if (ran && issue_->HasDocument()) {
        docs_->showIssue();
        showPage(docs_);
    }
    return ran && result == ScIssue::Result::Done;
}

bool TfrmInv_out_SC_New::btn_overClick()
{
    const QVariant line = lines_->currentLine();
    ScIssue::Result result = ScIssue::Result::Refused;
    // Without a current line EndLine gets 0, which leaves the answer to the issue's own rules.
    if (!guarded([&] { result = issue_->EndLine(line.isNull() ? 0 : line.toInt()); }))
        return false;
    if (result == ScIssue::Result::Done) {
        lines_->reopen({});
        return true;
    }
    return false;
}

void TfrmInv_out_SC_New::btn_close1Click()
{
    close();
}

} // namespace tarn::purchasing
