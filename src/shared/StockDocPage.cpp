#include "shared/StockDocPage.h"
#include <QToolButton>

namespace tarn {

void HideBaseActions(ui::DocumentForm& form, bool keepExport)
{
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                    ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine, ui::DocumentAction::Print,
                                    ui::DocumentAction::Export}) {
        if (keepExport && base == ui::DocumentAction::Export)
            continue;
        if (QToolButton* b = form.button(base))
            b->hide();
    }
}

QToolButton* AddPageAction(ui::DocumentForm& form, const char* name, const char* text, ui::ActionMode mode, int rights,
                           std::function<void()> run)
{
    ui::DocumentActionRule rule;
    rule.text = QString::fromUtf8(text);
    rule.mode = mode;
    rule.rights = rights;
    rule.linesBar = mode == ui::ActionMode::Editing;
    if (rights == ui::EditRight)
        rule.states = {QStringLiteral("NEW")};
    rule.run = std::move(run);
    QToolButton* b = form.button(form.addAction(rule));
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace tarn
