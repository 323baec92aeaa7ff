/*
 * Keeps the statement a window has built and hands it to the list form, and refills a combo box
 * whenever it opens.
 */
#include "sales/queries/TQueryListForm.h"

namespace tarn::sales {

void TQueryListForm::setStatement(const QueryStatement& statement, const QString& keyColumn)
{
    statement_ = statement;
    setListQuery(statement.select, statement.values, keyColumn);
}

QString TQueryListForm::queryText(const ui::BoundConditions&) const
{
    // The form's own conditions are ignored: the statement carries its filter already.
    return statement_.select;
}

QVariantList TQueryListForm::queryValues(const ui::BoundConditions&) const
{
    return statement_.values;
}

TRefillingBox::TRefillingBox(QWidget* parent, const QString& objectName, Choices choices)
    : QComboBox(parent), choices_(std::move(choices))
{
    setObjectName(objectName);
    setEditable(true);
    setMinimumContentsLength(12);
}

void TRefillingBox::refill()
{
    const std::optional<QStringList> choices = choices_();
    if (!choices)
        return;
    // Saved first, because clear() would lose the typed text.
    const QString typed = currentText();
    clear();
    // The blank first entry lets the operator drop the choice again.
    addItem(QString());
    addItems(*choices);
    setEditText(typed);
}

void TRefillingBox::showPopup()
{
    refill();
    QComboBox::showPopup();
}

} // namespace tarn::sales
