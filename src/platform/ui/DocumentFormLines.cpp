// The document form's options around its lines: a panel beside them, and a search of the lines
// of every document with the move to the line found.
#include "platform/os/Operator.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/GridView.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

namespace tarn::ui {

// Puts the panel in a row of its own with the lines grid, in the slot the grid held in its pane.
// Only the first non-null panel is taken; later calls change nothing.
void DocumentForm::setLinesPanel(QWidget* panel)
{
    if (linesPanel_ || !panel)
        return;
    linesPanel_ = panel;
    // The grid and the panel share the grid's place in the lines pane.
    auto* pane = static_cast<QBoxLayout*>(lines_->parentWidget()->layout());
    // Read before the grid is removed: afterwards indexOf would give -1, and the row would go to
    // the end of the pane instead of the grid's old place.
    const int at = pane->indexOf(lines_);
    pane->removeWidget(lines_);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    // Stretch 1 against 0 gives spare width to the grid, while the panel stays near its preferred
    // width.
    row->addWidget(lines_, 1);
    row->addWidget(panel, 0);
    pane->insertLayout(at, row, 1);
}

// May be called again to replace the rule: the box, the button and the connections are made once,
// and the handlers read the members, so they follow the new rule.
void DocumentForm::setLineSearch(LineSearchRule rule)
{
    lineSearchRule_ = std::move(rule);
    lineSearchField_ = lineSearchRule_.field;
    if (!lineSearchBox_) {
        lineSearchBox_ = new QLineEdit(this);
        lineSearchBox_->setObjectName(QStringLiteral("edtLineSearch"));
        lineSearchBox_->setClearButtonEnabled(true);
        lineSearchBox_->setMaximumWidth(180);
        lineSearchButton_ = new QToolButton(this);
        lineSearchButton_->setObjectName(QStringLiteral("btnLineSearch"));
        lineSearchButton_->setText(QStringLiteral("查找"));
        lineSearchButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // After the navigator's buttons, before the state.
        auto* bar = static_cast<QBoxLayout*>(layout()->itemAt(0)->layout());
        bar->insertWidget(1, lineSearchBox_);
        bar->insertWidget(2, lineSearchButton_);
        connect(lineSearchButton_, &QToolButton::clicked, this, [this] {
            if (endTyping())
                findLine();
        });
        connect(lineSearchBox_, &QLineEdit::returnPressed, this, [this] { findLine(); });
        connect(lines_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
            if (!lineSearchRule_.columnChosen || column < 0 || column >= linesModel_->columns().size())
                return;
            const QPair<QString, QString> chosen = lineSearchRule_.columnChosen(linesModel_->columns().at(column).field);
            // An empty column keeps the previous search column and its hint.
            if (chosen.first.isEmpty())
                return;
            lineSearchField_ = chosen.first;
            lineSearchBox_->setToolTip(QStringLiteral("按") + chosen.second);
            lineSearchBox_->setPlaceholderText(lineSearchBox_->toolTip());
        });
    }
    lineSearchBox_->setToolTip(QStringLiteral("按") + lineSearchRule_.label);
    lineSearchBox_->setPlaceholderText(lineSearchBox_->toolTip());
}

bool DocumentForm::findLine()
{
    if (!lineSearchBox_ || !lineSearchRule_.find)
        return false;
    const QString text = lineSearchBox_->text().trimmed();
    if (text.isEmpty()) {
        if (!lineSearchRule_.emptyMessage.isEmpty())
            op().showMessage(lineSearchRule_.emptyMessage);
        return false;
    }
    // Asked only once there is text to look for, so a blank search never disturbs the document
    // being edited.
    if (!leaveDocument())
        return false;
    QPair<QVariant, QVariant> found;
    // A search that failed and one that found nothing both end here, with the document shown
    // unchanged.
    if (!guarded([&] { found = lineSearchRule_.find(text, lineSearchField_); }) || found.first.isNull())
        return false;
    return showLine(found.first, found.second, lineSearchRule_.lineKeyField);
}

bool DocumentForm::showLine(const QVariant& key, const QVariant& lineKey, const QString& lineKeyField)
{
    if (!leaveDocument())
        return false;
    // A document already shown and not being edited is not loaded again.
    if (data_.key() != key || editing_) {
        const int index = int(keys_.indexOf(key));
        // With keys 11, 12, 13, key 13 gives index 2 and is shown directly; key 40 gives -1, so
        // the keys are read again. The key is compared afterwards so that lines of another
        // document are not searched.
        if (!(index >= 0 ? showAt(index) : showDocument(key)) || data_.key() != key)
            return false;
    }
    const db::DataSet& lines = data_.lines();
    for (int row = 0; row < lines.rowCount(); ++row)
        if (lines.value(row, lineKeyField) == lineKey) {
            // The row counts in the data set, which is why the grid is given a source row. With
            // duplicate key values the first line wins.
            lines_->setCurrentSourceRow(row);
            lines_->setFocus();
            updateActions();
            return true;
        }
    // The document stays shown even though the line was not found in it.
    return false;
}

void DocumentForm::applyLineRule(int row, const QString& field, const std::function<bool()>& rule)
{
    // Starts true, so a rule that throws before answering leads to a refresh of the row, not to
    // putting the value back.
    bool kept = true;
    guarded([&] { kept = rule(); });
    if (kept)
        linesModel()->refreshRow(row);
    else
        linesModel()->putBack(row, field);
}

} // namespace tarn::ui
