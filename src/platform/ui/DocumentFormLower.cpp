// The document form's panels below and above its lines, and at its left.
#include "platform/ui/DocumentForm.h"
#include "platform/ui/GridView.h"

#include <QLayout>
#include <QSplitter>
#include <QTabWidget>

namespace tarn::ui {

void DocumentForm::setLowerPanel(QWidget* panel)
{
    if (lowerPanel_ || !panel)
        return;
    lowerPanel_ = panel;
    // Last in the splitter: pages added later take the lines' place above it.
    split_->addWidget(panel);
    split_->setStretchFactor(split_->count() - 1, 2);
    keepLayouts(*panel);
}

void DocumentForm::setMainPanel(QWidget* panel)
{
    if (mainPanel_ || !panel)
        return;
    mainPanel_ = panel;
    // Just above the lines (or the pages around them).
    QWidget* below = pages_ ? static_cast<QWidget*>(pages_) : lines_->parentWidget();
    const int at = split_->indexOf(below);
    split_->insertWidget(at, panel);
    split_->setStretchFactor(at, 3);
    keepLayouts(*panel);
}

void DocumentForm::setSidePanel(QWidget* panel)
{
    if (sidePanel_ || !panel)
        return;
    sidePanel_ = panel;
    // The header and the lines go right of a column holding the panel over the documents.
    auto* across = new QSplitter(Qt::Horizontal, this);
    across->setObjectName(QStringLiteral("splitSide"));
    layout()->replaceWidget(split_, across);
    side_ = new QSplitter(Qt::Vertical, across);
    side_->addWidget(panel);
    if (documentsGrid_) {
        side_->addWidget(documentsGrid_);
        // Left in the form's splitter: the header and what is below it.
        for (int i = 0; i < split_->count(); ++i)
            split_->setStretchFactor(i, i == 0 ? 2 : 3);
    }
    across->addWidget(split_);
    across->setStretchFactor(0, 1);
    across->setStretchFactor(1, 3);
    keepLayouts(*panel);
}

} // namespace tarn::ui
