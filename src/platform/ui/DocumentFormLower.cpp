// The document form's panels below and above its lines.
#include "platform/ui/DocumentForm.h"
#include "platform/ui/GridView.h"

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

} // namespace tarn::ui
