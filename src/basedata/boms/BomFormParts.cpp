/*
 * Builds the parts that BOM forms with a tree have in common, and checks memo texts against their
 * column size. A form creates the search box and button first, hands them with its tree to the
 * panel, connects the tree to its model, and finally lays out the panel or a larger body above the
 * exit row. Qt's parent chain owns the widgets created here.
 */
#include "basedata/boms/BomFormParts.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/ui/ValueKinds.h"
#include "shared/TdmUpdata.h"
#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>

namespace tarn::basedata {

bool MemoFits(TdmUpdata& dm, const QPlainTextEdit& memo, const QString& table, const QString& column,
              const QString& caption)
{
    // The limit comes from the database column, so the check follows the table's definition.
    const int size = dm.Data_01().columnFacts().maxLength(table, column);
    if (db::FitsLength(memo.toPlainText(), size))
        return true;
    const ui::ValueMessenger messenger{&dm.Op(), [&dm](const QString& section, const QString& key) {
                                           return dm.GetMsg(section, key);
                                       }};
    messenger.refuse(ui::ValueRefusal::TooLong, caption, size);
    return false;
}

// Both pointers are outputs and are overwritten. The callback is copied into two connections, for
// the button and the Enter key, which end when the form is destroyed.
void MakeBomSearch(QWidget* form, QLineEdit*& edit, QPushButton*& button, const std::function<void()>& find)
{
    edit = new QLineEdit(form);
    edit->setObjectName(QStringLiteral("EditPdtCode"));
    edit->setMaxLength(25);
    button = new QPushButton(QStringLiteral("查找"), form);
    button->setObjectName(QStringLiteral("btnPdtFind"));
    QObject::connect(button, &QPushButton::clicked, form, [find] { find(); });
    QObject::connect(edit, &QLineEdit::returnPressed, form, [find] { find(); });
}

QWidget* MakeBomTreePanel(QWidget* parent, QTreeView* tree, const QString& caption, QLineEdit* edit,
                          QPushButton* button, bool searchAbove)
{
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // Starts without a parent; adding it to the panel's layout above or below the tree also makes
    // the edit and button children of the panel.
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(caption, panel));
    search->addWidget(edit, 1);
    search->addWidget(button);
    if (searchAbove)
        layout->addLayout(search);
    layout->addWidget(tree, 1);
    if (!searchAbove)
        layout->addLayout(search);
    return panel;
}

void SetUpBomTree(QWidget* form, QTreeView* tree, QStandardItemModel* model,
                  const std::function<void(const QModelIndex&)>& changed)
{
    tree->setObjectName(QStringLiteral("tv1"));
    tree->setModel(model);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would stay on the old one.
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, form,
                     [changed](const QModelIndex& current) { changed(current); });
}

QPushButton* LayOutBomForm(QWidget* form, QWidget* body, QLabel* hint)
{
    auto* exit = new QPushButton(QStringLiteral("退出"), form);
    exit->setObjectName(QStringLiteral("BitBtn2"));
    // Closes through QWidget::close, so the form's closeEvent can still refuse.
    QObject::connect(exit, &QPushButton::clicked, form, [form] { form->close(); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    bottom->addWidget(exit);
    // Installs the form's top layout, so the form must not have one yet.
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(body, 1);
    layout->addLayout(bottom);
    return exit;
}

} // namespace tarn::basedata
