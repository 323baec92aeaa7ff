// Lookup rows of the inspector: a customer, a salesman, an item chosen from a drop-down.
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/Teardown.h"
#include <QFormLayout>
#include <QLineEdit>

namespace tarn::ui {

LookupCombo* RowInspector::setLookup(const QString& field, std::shared_ptr<LookupSource> source,
                                     QList<QPair<QString, QString>> columns)
{
    Entry* e = nullptr;
    for (Entry& en : entries_)
        if (en.row.field.compare(field, Qt::CaseInsensitive) == 0)
            e = &en;
    auto* old = e ? qobject_cast<QLineEdit*>(e->editor) : nullptr;
    if (!old || e->row.kind != InspectorRow::Kind::Text)
        return nullptr;
    // A field that has its drop-down already gets the new rows in it (the partner list of a
    // choice made on the row), not a second drop-down.
    if (auto* shown = qobject_cast<LookupCombo*>(old->parentWidget()); shown && shown->parentWidget() == this) {
        shown->setSource(std::move(source), std::move(columns));
        return shown;
    }
    auto* combo = new LookupCombo(this);
    combo->setObjectName(QStringLiteral("insp_") + e->row.field);
    combo->setSource(std::move(source), std::move(columns));
    combo->setAllowEmpty(true);
    QLineEdit* edit = combo->lineEdit();
    edit->setMaxLength(old->maxLength());
    delete form_->replaceWidget(old, combo);
    delete old;
    e->editor = edit;   // shown, written and enabled as a line of text
    const QString name = e->row.field;
    // The inspector shows a stored code: the combo takes it as its row, so that a code typed
    // and refused goes back to it.
    connect(edit, &QLineEdit::textChanged, this, [this, combo](const QString& text) {
        if (showing_)
            combo->setRow(LookupRow{text, text, {}, {}});
    });
    connect(combo, &LookupCombo::rowChosen, this, [this, name](const LookupRow& row) {
        if (InTeardown(this))
            return;
        const Entry* en = entry(name);
        if (!en || !commit(*en))
            return;
        emit lookupChosen(name, row);
    });
    updateEnabled();
    refresh();
    return combo;
}

} // namespace tarn::ui
