/*
 * Creates both buttons as children of the dialog and hands them back through the reference
 * parameters; the leading stretch pushes them right. The layout has no parent yet, so the caller
 * must insert it.
 */
#include "basedata/imports/ImportButtons.h"
#include <QBoxLayout>
#include <QPushButton>

namespace tarn::basedata {

QHBoxLayout* ImportButtonRow(QWidget* dialog, QPushButton*& importButton, QPushButton*& quitButton)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    importButton = new QPushButton(QStringLiteral("导入数据"), dialog);
    importButton->setObjectName(QStringLiteral("BitBtn1"));
    quitButton = new QPushButton(QStringLiteral("退出"), dialog);
    quitButton->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(importButton);
    buttons->addWidget(quitButton);
    return buttons;
}

} // namespace tarn::basedata
