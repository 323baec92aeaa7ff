/*
 * Gives the count windows their shared handling of sheets, while the table names, sheet order,
 * deletion and clean-up come from each window through CountWork. addCountButtons completes the
 * set-up by creating the actions and showing the first sheet. Steps that change the sheet shown
 * end in keepEditing, which reopens it for typing if it is still open and the user may edit. On
 * closing, the window's clean-up runs once after the base class has done its part.
 */
#include "inventory/counts/CountFormParts.h"
#include "platform/ui/EditWhenShown.h"
#include "shared/FormKit.h"
#include "shared/StockDocPage.h"
#include "shared/TdmUpdata.h"
#include <QToolButton>

namespace tarn::inventory {

namespace {

ui::DocumentTables CountSheetTables(const QString& sheetTable, const QString& sheetKey, const QString& linesTable,
                                    const QString& linesOrder)
{
    ui::DocumentTables t;
    t.headerTable = sheetTable;
    t.headerKey = sheetKey;
    t.linesTable = linesTable;
    t.linesKey = QStringLiteral("id");
    t.linesHeaderKey = QStringLiteral("MAIN_ID");
    t.linesOrder = linesOrder;
    t.stateColumn = QStringLiteral("Has_Change_Other");
    t.editableStates = {QStringLiteral("N")};
    return t;
}

ui::DocumentAction AddCountAction(ui::DocumentForm& form, const char* name, const char* text, std::function<void()> run)
{
    // The rule itself asks for no right; actionAllowed compares the action with the stored members
    // and checks the rights there.
    ui::DocumentActionRule rule;
    rule.text = QString::fromUtf8(text);
    rule.mode = ui::ActionMode::Idle;
    rule.rights = ui::NoRight;
    rule.run = std::move(run);
    const ui::DocumentAction action = form.addAction(rule);
    form.button(action)->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

// sheets_ is declared before work_, so it copies the names and the key function out of work before
// work_ moves them away. Swapping the two members would hand sheets_ moved-from values.
CountSheetForm::CountSheetForm(TdmUpdata& dm, CountWork work, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), sheets_, parent), dm_(dm),
      sheets_(dm.Data_01(), CountSheetTables(work.sheetTable, work.sheetKey, work.linesTable, work.linesOrder), work.keys),
      work_(std::move(work))
{
    // Typed counts go with the window's close.
    setCloseAction(CloseAction::Save);
    setStateTexts({{QStringLiteral("N"), QStringLiteral("未更正")}, {QStringLiteral("Y"), QStringLiteral("已更正")}});
    ui::EditWhenShown(*this, [this] { keepEditing(); });
}

CountSheetForm::~CountSheetForm() = default;

void CountSheetForm::addCountButtons(const char* exportName, const char* exportText, std::function<void()> make,
                                     std::function<void()> exportRun, std::function<void()> correct)
{
    HideBaseActions(*this);
    new_ = AddCountAction(*this, "btnNew", "新建盘点", std::move(make));
    out_ = AddCountAction(*this, exportName, exportText, std::move(exportRun));
    correct_ = AddCountAction(*this, "btnCorrect", "处理完，更正库存", std::move(correct));
    delete_ = AddCountAction(*this, "btnDelete", "删除盘点", [this] { btnDeleteClick(); });
    exit_ = AddCountAction(*this, "btnExit", "退出", [this] { btnExitClick(); });
    // An open sheet is typed into directly: no editing buttons.
    for (ui::DocumentAction a : {ui::DocumentAction::Edit, ui::DocumentAction::Save, ui::DocumentAction::Cancel})
        if (QToolButton* b = button(a))
            b->hide();
    guarded([&] { showFirst(); });
    keepEditing();
}

int CountSheetForm::currentSheet() const
{
    // The const_cast is there because header() is not const; the value is only read.
    return hasDocument() ? const_cast<CountSheets&>(sheets_).header().value(0, work_.sheetKey).toInt() : 0;
}

bool CountSheetForm::actionAllowed(ui::DocumentAction action) const
{
    if (action == new_)
        return rights().canEdit;
    if (action == exit_)
        return true;
    if (action == out_ || action == correct_ || action == delete_)
        return hasDocument() && rights().canEdit;
    return DocumentForm::actionAllowed(action);
}

void CountSheetForm::keepEditing()
{
    // Does nothing when an edit is already running, so it may be called after any step. A
    // corrected sheet is not editable and stays in view mode.
    if (!isEditing() && hasDocument() && sheets_.isEditable() && rights().canEdit)
        editDocument();
}

bool CountSheetForm::leaveForNewSheet()
{
    // Saves only if an edit is running. On false the caller must not go on to make a new sheet.
    return !isEditing() || saveDocument();
}

void CountSheetForm::showSheet(int sheet)
{
    guarded([&] { sheets_.load(sheet); });
    // Ends the running edit without saving it, so typed counts have to be stored before this is
    // called.
    cancelEdit();
    guarded([&] { showDocument(sheet); });
    keepEditing();
}

bool CountSheetForm::btnDeleteClick()
{
    const int sheet = currentSheet();
    if (sheet <= 0)
        return false;
    bool deleted = false;
    guarded([&] { deleted = work_.remove(sheet); });
    // Stays false when the window's remove declines or fails; the sheet and its unsaved counts are
    // then left alone.
    if (!deleted)
        return false;
    // The stored lines are gone, so their pending changes are dropped before another sheet is
    // shown.
    sheets_.lines().cancelUpdates();
    cancelEdit();
    guarded([&] { showFirst(); });
    keepEditing();
    return true;
}

QString CountSheetForm::keptOnClose()
{
    const QString kept = DocumentForm::keptOnClose();
    QString cleared;
    if (!kept.isEmpty() && work_.clearedOnClose)
        guarded([&] { cleared = work_.clearedOnClose(currentSheet()); });
    return cleared.isEmpty() ? kept : cleared;
}

void CountSheetForm::whenClosing()
{
    DocumentForm::whenClosing();
    if (!cleaned_) {
        // Set before the call, so a clean-up that fails is not tried again.
        cleaned_ = true;
        guarded([&] { work_.cleanup(); });
    }
}

} // namespace tarn::inventory
