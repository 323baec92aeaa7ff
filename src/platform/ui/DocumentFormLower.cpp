// The document form's panel below its lines.
#include "platform/ui/DocumentForm.h"

#include <QSplitter>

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

} // namespace tarn::ui
