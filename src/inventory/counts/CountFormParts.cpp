#include "inventory/counts/CountFormParts.h"
#include <QToolButton>

namespace tarn::inventory {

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
    ui::DocumentActionRule rule;
    rule.text = QString::fromUtf8(text);
    rule.mode = ui::ActionMode::Idle;
    rule.rights = ui::NoRight;
    rule.run = std::move(run);
    const ui::DocumentAction action = form.addAction(rule);
    form.button(action)->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace tarn::inventory
