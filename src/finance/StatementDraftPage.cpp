/*
 * Lays out a finished statement as two buttons over a header inspector and a read-only grid of
 * lines. The constructor fixes the header rows, the columns and the two callbacks once;
 * showStatement then only changes the data behind them, so one page can show statement after
 * statement. Neither button touches the data here: what a click does is left to the callbacks.
 */
#include "finance/StatementDraftPage.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/KitForm.h"
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::finance {

StatementDraftPage::StatementDraftPage(ui::FormContext ctx, QList<ui::InspectorRow> headerRows,
                                       QList<ui::GridColumn> lineColumns, std::function<void()> apply,
                                       std::function<void()> cancel)
    : KitForm(std::move(ctx), nullptr)
{
    auto* layout = new QVBoxLayout(this);
    header_ = new ui::RowInspector(this);
    header_->setObjectName(QStringLiteral("StatementHeader"));
    header_->setRows(std::move(headerRows));
    linesModel_ = new ui::DataSetModel(this);
    linesModel_->setColumns(std::move(lineColumns));
    linesModel_->setReadOnly(true);
    auto* lines = new ui::GridView(this);
    lines->setObjectName(QStringLiteral("Grid2"));
    lines->setSourceModel(linesModel_);
    auto* buttons = new QHBoxLayout;
    auto* applyButton = new QToolButton(this);
    applyButton->setObjectName(QStringLiteral("btnAply"));
    applyButton->setText(QStringLiteral("提交"));
    auto* cancelButton = new QToolButton(this);
    cancelButton->setObjectName(QStringLiteral("btnCancel"));
    cancelButton->setText(QStringLiteral("取消"));
    ui::SetDropsTyping(cancelButton);
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(header_);
    layout->addWidget(lines, 1);
    // The lambda takes no argument, so the bool that clicked carries is dropped. Both callbacks
    // must hold a function, since calling an empty std::function throws.
    connect(applyButton, &QToolButton::clicked, this, [apply = std::move(apply)] { apply(); });
    connect(cancelButton, &QToolButton::clicked, this, [cancel = std::move(cancel)] { cancel(); });
}

void StatementDraftPage::showStatement(db::DataSet* header, db::DataSet* lines)
{
    // Row 0 is the statement's single header row; without a buffer the row is -1, so that no row
    // is chosen.
    header_->bind(header, header ? 0 : -1);
    linesModel_->setDataSet(lines);
    linesModel_->reload();
}

} // namespace tarn::finance
