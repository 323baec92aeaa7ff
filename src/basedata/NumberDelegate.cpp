/*
 * Edits numeric grid cells as plain text, turning the cell value into text for the editor and back
 * into a number, a null or the raw text.
 */
#include "basedata/NumberDelegate.h"
#include <QDoubleValidator>
#include <QLineEdit>

namespace tarn::basedata {

QWidget* NumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* edit = new QLineEdit(parent);
    auto* validator = new QDoubleValidator(edit);
    validator->setLocale(QLocale::c());
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(validator);
    return edit;
}

void NumberDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant v = index.data(Qt::EditRole);
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3.
    const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int;
    static_cast<QLineEdit*>(editor)->setText(v.isNull() ? QString() : number ? QString::number(v.toDouble(), 'g', 15)
                                                                            : v.toString());
}

void NumberDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QString text = static_cast<QLineEdit*>(editor)->text().trimmed();
    bool ok = false;
    const double number = text.toDouble(&ok);
    // An emptied cell becomes null, not 0.
    model->setData(index, text.isEmpty() ? QVariant() : ok ? QVariant(number) : QVariant(text));
}

} // namespace tarn::basedata
