#include "platform/ui/DocumentForm.h"
#include "platform/ui/TypingKept.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DocumentData.h"
#include "platform/ui/DocumentList.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/RowNavigator.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace tarn::ui {

namespace {
constexpr int MaxHeaderHeight = 320;
// The first id of the actions a form adds (after the base's own).
constexpr int FirstAddedAction = int(DocumentAction::Last) + 1;

// The lines shown again as the data set holds them now, the cursor left on its line.
void ShowLinesAgain(GridView& grid, DataSetModel& model, bool keepCursor)
{
    const int row = keepCursor ? grid.currentSourceRow() : -1;
    const int column = grid.currentIndex().column();
    model.reload();
    if (row >= 0 && model.rowCount() > 0)
        grid.setCurrentSourceRow(std::min(row, model.rowCount() - 1), column);
}
} // namespace

// The documents the form walks, as the navigator's rows: a move shows the document, insert,
// post, cancel and delete are the form's 新建, 保存, 取消 and 删除 (each with its own checks).
// A document being edited is the row with changes; the navigator moves only while none is.
class DocumentForm::DocumentRows : public NavigatorRows {
public:
    explicit DocumentRows(DocumentForm& form) : form_(form) {}
    int rowCount() const override { return int(form_.keys_.size()); }
    int currentRow() const override { return form_.index_; }
    bool enterRow(int row) override
    {
        if (!form_.actionAllowed(row < form_.index_ ? DocumentAction::Prior : DocumentAction::Next))
            return false;
        form_.showAt(row);
        return true;
    }
    int insertRow() override { return form_.newDocument() ? qMax(form_.index_, 0) : -1; }
    bool postRow(int) override { return form_.saveDocument(); }
    bool deleteRow(int) override { return form_.deleteDocument(); }
    void cancelChanges() override
    {
        form_.runDroppingTyping([this] {
            form_.cancelEdit();
            return true;
        });
    }
    bool rowChanged(int row) const override { return form_.editing_ && row == form_.index_; }
    int changedRow() const override { return form_.editing_ ? qMax(form_.index_, 0) : -1; }

private:
    DocumentForm& form_;
};

DocumentForm::DocumentForm(FormContext ctx, DocumentData& data, QWidget* parent)
    : KitForm(std::move(ctx), parent), data_(data)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    // One row of buttons: the navigator's, with the form's own among them.
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    outer->addLayout(bar);
    using Nav = RowNavigator::Button;
    documents_ = std::make_unique<DocumentRows>(*this);
    navigator_ = new RowNavigator(*documents_, this,
                                  {Nav::Insert, Nav::Post, Nav::Cancel, Nav::Delete, Nav::First, Nav::Prior, Nav::Next, Nav::Last});
    navigator_->layout()->setSpacing(2);
    KeepsOwnCloseRule(navigator_);   // its rows are the documents, which mayClose serves
    const auto take = [&](DocumentAction a, Nav b, const QString& text, const QString& hint) {
        navigator_->setCaption(b, text, hint);
        buttons_.insert(int(a), navigator_->button(b));
    };
    take(DocumentAction::New, Nav::Insert, QStringLiteral("新建"), QStringLiteral("新建单据"));
    take(DocumentAction::Save, Nav::Post, QStringLiteral("保存"), QStringLiteral("保存修改"));
    take(DocumentAction::Cancel, Nav::Cancel, QStringLiteral("取消"), QStringLiteral("放弃修改"));
    // 取消 drops the cell being typed with the rest (DocumentRows::cancelChanges): taking the
    // focus, the click would write the text first, or refuse it.
    navigator_->button(Nav::Cancel)->setFocusPolicy(Qt::NoFocus);
    SetDropsTyping(navigator_->button(Nav::Cancel));
    take(DocumentAction::Delete, Nav::Delete, QStringLiteral("删除"), QStringLiteral("删除当前单据"));
    take(DocumentAction::First, Nav::First, QStringLiteral("|<"), QStringLiteral("第一张"));
    take(DocumentAction::Prior, Nav::Prior, QStringLiteral("<"), QStringLiteral("上一张"));
    take(DocumentAction::Next, Nav::Next, QStringLiteral(">"), QStringLiteral("下一张"));
    take(DocumentAction::Last, Nav::Last, QStringLiteral(">|"), QStringLiteral("最后一张"));
    navigator_->insertBefore(Nav::Post, addButton(DocumentAction::Edit, QStringLiteral("编辑"), QStringLiteral("修改当前单据")));
    navigator_->insertBefore(Nav::First, addButton(DocumentAction::Submit, QStringLiteral("提交"), QStringLiteral("提交当前单据")));
    // The form's own actions follow 提交 (addAction).
    navigator_->insertBefore(Nav::First, nullptr, 12);
    navigator_->insertBefore(Nav::First, addButton(DocumentAction::Print, QStringLiteral("打印"), QStringLiteral("打印当前单据")));
    navigator_->insertBefore(Nav::First, addButton(DocumentAction::Export, QStringLiteral("输出"), QStringLiteral("输出明细")));
    navigator_->insertBefore(Nav::First, nullptr, 12);
    positionLabel_ = new QLabel(this);
    positionLabel_->setObjectName(QStringLiteral("lblPosition"));
    positionLabel_->setMinimumWidth(56);
    positionLabel_->setAlignment(Qt::AlignCenter);
    navigator_->insertBefore(Nav::Next, positionLabel_);
    bar->addWidget(navigator_);
    bar->addStretch(1);
    stateLabel_ = new QLabel(this);
    stateLabel_->setObjectName(QStringLiteral("lblState"));
    bar->addWidget(stateLabel_);

    split_ = new QSplitter(Qt::Vertical, this);
    outer->addWidget(split_, 1);
    headerArea_ = new QScrollArea(split_);
    headerArea_->setWidgetResizable(true);
    headerArea_->setFrameShape(QFrame::NoFrame);
    inspector_ = new RowInspector;
    inspector_->setObjectName(QStringLiteral("inspHeader"));
    KeepsOwnCloseRule(inspector_);
    headerArea_->setWidget(inspector_);

    auto* linesPane = new QWidget(split_);
    auto* linesLayout = new QVBoxLayout(linesPane);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesBar_ = new QHBoxLayout;
    linesBar_->setSpacing(2);
    linesBar_->addWidget(addButton(DocumentAction::AddLine, QStringLiteral("增行"), QStringLiteral("增加一行明细")));
    linesBar_->addWidget(addButton(DocumentAction::RemoveLine, QStringLiteral("删行"), QStringLiteral("删除当前明细行")));
    linesBar_->addStretch(1);
    linesLayout->addLayout(linesBar_);
    linesModel_ = new DataSetModel(this);
    linesModel_->setReadOnly(true);
    lines_ = new GridView(linesPane);
    lines_->setObjectName(QStringLiteral("gridLines"));
    lines_->setItemDelegate(new DataSetDelegate(lines_));
    lines_->setSourceModel(linesModel_);
    lines_->setReadOnly(true);
    linesLayout->addWidget(lines_, 1);
    split_->setStretchFactor(0, 2);
    split_->setStretchFactor(1, 3);

    connect(lines_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateActions(); });
    connect(inspector_, &RowInspector::edited, this, [this] { updateActions(); });
    connect(linesModel_, &DataSetModel::rowEdited, this, [this] { updateActions(); });
    for (DocumentAction a : {DocumentAction::New, DocumentAction::Edit, DocumentAction::Delete, DocumentAction::Submit})
        required_.insert(int(a), EditRight);
    inspector_->setReadOnly(true);
    // Nothing runs before a document is shown (the data object may not be built yet).
    for (QToolButton* b : std::as_const(buttons_))
        b->setEnabled(false);
}

DocumentForm::~DocumentForm() = default;

QToolButton* DocumentForm::addButton(DocumentAction action, const QString& text, const QString& hint)
{
    auto* b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(false);
    buttons_.insert(int(action), b);
    // The navigator's own buttons run through the navigator; these through runAction, once the
    // cell being typed is written. One that drops the document's changes (SetDropsTyping, a
    // cancel of the form's own) drops the cell's text with the rest.
    connect(b, &QToolButton::clicked, this, [this, action, b] {
        if (DropsTyping(b))
            runDroppingTyping([&] {
                const QVariant shown = data_.key();
                runAction(action);
                // Dropped unless the same document is still shown and edited (its question answered
                // no, a refusal): then the text goes back into its cell, should the cell take typing still.
                return data_.key() != shown || !editing_;
            });
        else if (endTyping())
            runAction(action);
    });
    return b;
}

bool DocumentForm::runAction(DocumentAction action)
{
    if (int(action) >= FirstAddedAction)
        return runAdded(action);
    if (!isEnabled(action))
        return false;
    const int from = index_;
    switch (action) {
    case DocumentAction::New: return newDocument();
    case DocumentAction::Edit: return editDocument();
    case DocumentAction::Save: return saveDocument();
    case DocumentAction::Cancel: cancelEdit(); return true;
    case DocumentAction::Delete: return deleteDocument();
    case DocumentAction::Submit: return submitDocument();
    case DocumentAction::Print: printDocument(); return true;
    case DocumentAction::Export: exportLines(); return true;
    case DocumentAction::AddLine: return addLine();
    case DocumentAction::RemoveLine: return removeLine();
    case DocumentAction::First: first(); break;
    case DocumentAction::Prior: prior(); break;
    case DocumentAction::Next: next(); break;
    case DocumentAction::Last: last(); break;
    }
    return index_ != from;
}

// --- What a form adds --------------------------------------------------------------------------

DocumentAction DocumentForm::addAction(const DocumentActionRule& rule)
{
    const auto action = DocumentAction(FirstAddedAction + int(added_.size()));
    added_.insert(int(action), rule);
    required_.insert(int(action), rule.rights);
    QToolButton* b = addButton(action, rule.text, rule.hint);
    b->setObjectName(QStringLiteral("btnAction%1").arg(int(action) - FirstAddedAction + 1));
    if (rule.linesBar) {
        linesBar_->insertWidget(linesBar_->count() - 1, b);
    } else {
        // After 提交 and the actions added before this one.
        auto* bar = static_cast<FlowLayout*>(navigator_->layout());
        bar->insertWidget(bar->indexOf(buttons_.value(int(DocumentAction::Submit))) + 1 + toolsAfterSubmit_++, b);
    }
    b->setEnabled(actionAllowed(action));
    return action;
}

void DocumentForm::addToolWidget(QWidget* widget)
{
    auto* bar = static_cast<FlowLayout*>(navigator_->layout());
    bar->insertWidget(bar->indexOf(buttons_.value(int(DocumentAction::Submit))) + 1 + toolsAfterSubmit_++, widget);
}

bool DocumentForm::runAdded(DocumentAction action)
{
    const auto it = added_.constFind(int(action));
    if (it == added_.cend() || !actionAllowed(action))
        return false;
    const DocumentActionRule& rule = it.value();
    if (!rule.question.isEmpty() && !op().confirm(rule.question))
        return false;
    const bool ok = !rule.run || guarded(rule.run);
    if (!ok && !editing_ && index_ >= 0) {
        // Refused (another operator was first): the document as it is stored now.
        showAt(index_);
    }
    if (!editing_)
        documentChanged();
    showCurrent();
    return ok;
}

void DocumentForm::setDocumentColumns(QList<GridColumn> columns)
{
    if (!documentsGrid_) {
        documentsModel_ = new DocumentListModel(
            [this](const QVariantList& keys, const QStringList& fields) { return data_.documentRows(keys, fields); }, this);
        connect(documentsModel_, &DocumentListModel::readFailed, this, [this](const QString& message) {
            // Said once the grid has finished painting.
            QTimer::singleShot(0, this, [this, message] { op().showError(message); });
        });
        documentsGrid_ = new GridView;
        documentsGrid_->setObjectName(QStringLiteral("gridDocuments"));
        documentsGrid_->setSourceModel(documentsModel_);
        documentsGrid_->setReadOnly(true);
        // The rows are the navigator's order; sorting would read every page.
        documentsGrid_->setSortingEnabled(false);
        documentsGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
        documentsGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
        if (side_) {
            side_->addWidget(documentsGrid_);
        } else {
            split_->insertWidget(0, documentsGrid_);
            split_->setStretchFactor(0, 2);
            split_->setStretchFactor(1, 2);
            split_->setStretchFactor(2, 3);
        }
        connect(documentsGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) {
                    if (!placing_)
                        documentRowChosen(current.isValid() ? documentsGrid_->sourceRow(current.row()) : -1);
                });
    }
    documentsModel_->setColumns(std::move(columns));
    keepLayout(*documentsGrid_);
    placeDocumentRow();
}

void DocumentForm::placeDocumentRow()
{
    if (!documentsModel_)
        return;
    placing_ = true;
    documentsModel_->setKeys(keys_);
    // A new document is in no row until it is saved.
    const int row = creating_ ? -1 : index_;
    if (row >= 0 && row < documentsModel_->rowCount())
        documentsGrid_->setCurrentSourceRow(row);
    else
        documentsGrid_->selectionModel()->clear();
    placing_ = false;
}

// A click on a row of the documents grid: the navigator's move, with the rules of leaving
// the document edited; a refused move puts the grid's cursor back.
void DocumentForm::documentRowChosen(int row)
{
    const int shown = creating_ ? -1 : index_;
    if (row < 0 || row == shown)
        return;
    const bool moved = leaveDocument() && row < keys_.size() && documents_->enterRow(row);
    if (!moved) {
        // Back once the grid has finished its own move.
        QTimer::singleShot(0, this, [this] { placeDocumentRow(); });
    }
}

bool DocumentForm::leaveDocument()
{
    if (!editing_)
        return true;
    // A value typed and refused (said) keeps the document: it is neither saved nor dropped.
    if (!EndHeldTyping(inspector_, &op()))
        return false;
    if (!data_.hasChanges()) {
        cancelEdit();
        return true;
    }
    // Changes only the submission keeps cannot be saved on the way: leaving drops them, once the
    // operator agrees.
    if (closeAction_ == CloseAction::AskDrop) {
        if (!op().confirm(kitMessage(QStringLiteral("MSG_LeaveDropsChanges"),
                                     QStringLiteral("单据的修改只有提交后才会保存，离开将放弃它们。放弃修改并继续吗？"))))
            return false;
        cancelEdit();
        return true;
    }
    if (!op().confirm(kitMessage(QStringLiteral("MSG12"), QStringLiteral("单据已修改，尚未保存。保存后继续吗？"))))
        return false;
    return saveDocument();
}

void DocumentForm::documentChanged()
{
    if (documentsModel_)
        documentsModel_->refreshKey(data_.key());
}

void DocumentForm::addPage(const QString& title, QWidget* page, std::function<void(const QVariant& key)> refresh)
{
    if (!pages_) {
        // The lines become the first page.
        QWidget* linesPane = lines_->parentWidget();
        const int at = split_->indexOf(linesPane);
        pages_ = new QTabWidget;
        pages_->setObjectName(QStringLiteral("tabsLines"));
        split_->insertWidget(at, pages_);
        split_->setStretchFactor(at, 3);
        pages_->addTab(linesPane, QStringLiteral("明细"));
        pageList_.append({linesPane, {}, false});
        connect(pages_, &QTabWidget::currentChanged, this, [this] { refreshPages(); });
    }
    pages_->addTab(page, title);
    pageList_.append({page, std::move(refresh), true});
    keepLayouts(*page);
    refreshPages();
}

void DocumentForm::refreshPages()
{
    const int current = pages_ ? pages_->currentIndex() : -1;
    for (int i = 0; i < pageList_.size(); ++i) {
        Page& page = pageList_[i];
        if (!page.refresh || !page.stale || i != current)
            continue;
        page.stale = false;
        page.refresh(data_.key());
    }
}

void DocumentForm::setHeaderRows(const QList<InspectorRow>& rows)
{
    inspector_->setRows(rows);
    // The header shows whole up to a dozen rows; a longer one scrolls.
    headerArea_->setMinimumHeight(qMin(inspector_->sizeHint().height() + 2, MaxHeaderHeight));
    showCurrent();
}

void DocumentForm::setLineColumns(QList<GridColumn> columns)
{
    linesModel_->setColumns(std::move(columns));
    keepLayout(*lines_);
}

void DocumentForm::setStateTexts(const QList<QPair<QString, QString>>& texts)
{
    stateTexts_ = texts;
    showCurrent();
}

void DocumentForm::requireRights(DocumentAction action, int rights)
{
    required_.insert(int(action), rights);
    updateActions();
}

bool DocumentForm::hasDocument() const
{
    return data_.header().rowCount() > 0;
}

// --- Documents -------------------------------------------------------------------------------

bool DocumentForm::openDocuments(const QVariantList& keys, int index)
{
    if (editing_)
        return false;
    keys_ = keys;
    return showAt(keys_.isEmpty() ? -1 : qBound(0, index, int(keys_.size()) - 1));
}

bool DocumentForm::showFirst()
{
    QVariantList keys;
    if (!guarded([&] { keys = data_.documentKeys(); }))
        return false;
    return openDocuments(keys, 0);
}

bool DocumentForm::showDocument(const QVariant& key)
{
    QVariantList keys;
    if (!guarded([&] { keys = data_.documentKeys(); }))
        return false;
    int index = keys.indexOf(key);
    if (index < 0) {
        keys.append(key); // a document the list of keys does not hold (another filter)
        index = int(keys.size()) - 1;
    }
    return openDocuments(keys, index);
}

bool DocumentForm::showAt(int index)
{
    index_ = index;
    bool ok = true;
    if (index >= 0)
        ok = guarded([&] { data_.load(keys_.at(index)); });
    else
        data_.clear();
    showCurrent();
    return ok;
}

void DocumentForm::showCurrent()
{
    inspector_->bind(hasDocument() ? &data_.header() : nullptr, hasDocument() ? 0 : -1);
    if (linesModel_->dataSet() != &data_.lines()) {
        linesModel_->setDataSet(&data_.lines());
    } else {
        // The same document shown again (after an action on it): the cursor stays on its line.
        const bool same = hasDocument() && shownKey_.isValid() && shownKey_ == data_.key();
        ShowLinesAgain(*lines_, *linesModel_, same);
    }
    shownKey_ = hasDocument() ? data_.key() : QVariant();
    const QString state = data_.state();
    QString stateText = state;
    for (const auto& [code, text] : std::as_const(stateTexts_))
        if (code.compare(state, Qt::CaseInsensitive) == 0)
            stateText = text;
    stateLabel_->setText(stateText.isEmpty() ? QString() : QStringLiteral("状态：") + stateText);
    positionLabel_->setText(keys_.isEmpty() || index_ < 0 ? QStringLiteral("0 / %1").arg(keys_.size())
                                                          : QStringLiteral("%1 / %2").arg(index_ + 1).arg(keys_.size()));
    updateActions();
    placeDocumentRow();
    for (Page& page : pageList_)
        page.stale = true;
    refreshPages();
    emit documentShown(data_.key());
}

void DocumentForm::setEditing(bool editing)
{
    const bool changed = editing_ != editing;
    editing_ = editing;
    inspector_->setReadOnly(!editing);
    linesModel_->setReadOnly(!editing);
    lines_->setReadOnly(!editing);
    updateActions();
    if (changed)
        emit editingChanged(editing);
}

// --- Actions ---------------------------------------------------------------------------------

bool DocumentForm::actionAllowed(DocumentAction action) const
{
    const int need = required_.value(int(action), NoRight);
    const FormRights& r = rights();
    if (((need & EditRight) && !r.canEdit) || ((need & AddRight) && !r.canAdd) || ((need & PrintRight) && !r.canPrint))
        return false;
    // A writing long run holds the document.
    if (isRunning())
        return false;
    const bool saved = !data_.key().isNull();
    const bool moving = !editing_ && !keys_.isEmpty() && index_ >= 0;
    switch (action) {
    case DocumentAction::New: return !editing_;
    case DocumentAction::Edit: return !editing_ && saved && data_.isEditable();
    case DocumentAction::Save:
    case DocumentAction::Cancel: return editing_;
    case DocumentAction::Delete: return !editing_ && saved && data_.isEditable();
    case DocumentAction::Submit: return !editing_ && saved && data_.isSubmittable();
    case DocumentAction::Print: return !editing_ && saved;
    case DocumentAction::Export: return hasDocument();
    case DocumentAction::AddLine: return editing_;
    case DocumentAction::RemoveLine: return editing_ && lines_->currentSourceRow() >= 0;
    case DocumentAction::First:
    case DocumentAction::Prior: return moving && index_ > 0;
    case DocumentAction::Next:
    case DocumentAction::Last: return moving && index_ < keys_.size() - 1;
    }
    const auto it = added_.constFind(int(action));
    if (it == added_.cend())
        return false;
    const DocumentActionRule& rule = it.value();
    if (!rule.states.isEmpty()) {
        const QString state = data_.state();
        if (!std::any_of(rule.states.cbegin(), rule.states.cend(),
                         [&state](const QString& s) { return s.compare(state, Qt::CaseInsensitive) == 0; }))
            return false;
    }
    switch (rule.mode) {
    case ActionMode::Viewing: return !editing_ && saved;
    case ActionMode::Editing: return editing_;
    case ActionMode::Shown: return hasDocument();
    case ActionMode::Idle: return !editing_;
    }
    return false;
}

bool DocumentForm::isEnabled(DocumentAction action) const
{
    return actionAllowed(action);
}

void DocumentForm::updateActions()
{
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        it.value()->setEnabled(actionAllowed(DocumentAction(it.key())));
}

bool DocumentForm::newDocument()
{
    if (!actionAllowed(DocumentAction::New))
        return false;
    keyBeforeNew_ = data_.key();
    if (!guarded([this] { data_.createNew(); })) {
        showAt(index_);
        return false;
    }
    creating_ = true;
    showCurrent();
    setEditing(true);
    return true;
}

bool DocumentForm::editDocument()
{
    if (!actionAllowed(DocumentAction::Edit))
        return false;
    setEditing(true);
    return true;
}

bool DocumentForm::saveDocument()
{
    if (!editing_)
        return true;
    // A value typed and refused (said) stops the save: nothing is written.
    if (!EndHeldTyping(inspector_, &op()))
        return false;
    // SQLite has one writer: a long run of some form is writing now.
    if (LongRun::WriterBusy() && context().conn && context().conn->params().kind == db::Kind::SQLite) {
        op().showMessage(kitMessage(QStringLiteral("MSG03"),
                                    QStringLiteral("另一项长时间的操作正在写数据库，请等它结束后再保存。")));
        return false;
    }
    if (const QString problem = data_.validate(); !problem.isEmpty()) {
        op().showMessage(problem);
        return false;
    }
    try {
        data_.save();
    } catch (const db::DbError& e) {
        // Nothing was written; the changes stay on screen to be corrected and saved again, as
        // the document holds them (its save may have left out or filled rows before it failed).
        ShowLinesAgain(*lines_, *linesModel_, true);
        inspector_->refresh();
        op().showError(kitMessage(QStringLiteral("MSG04"), QStringLiteral("保存失败：")) + e.message());
        return false;
    }
    const QVariant key = data_.key();
    if (creating_ && !key.isNull() && !keys_.contains(key)) {
        keys_.append(key);
        index_ = int(keys_.size()) - 1;
    }
    creating_ = false;
    setEditing(false);
    documentChanged();
    showCurrent();
    emit documentSaved(key);
    return true;
}

void DocumentForm::cancelEdit()
{
    if (!editing_)
        return;
    setEditing(false);
    if (creating_) {
        creating_ = false;
        const int back = keyBeforeNew_.isNull() ? -1 : int(keys_.indexOf(keyBeforeNew_));
        showAt(back >= 0 ? back : (keys_.isEmpty() ? -1 : qBound(0, index_, int(keys_.size()) - 1)));
        return;
    }
    data_.cancelChanges();
    showCurrent();
}

bool DocumentForm::deleteDocument()
{
    if (!actionAllowed(DocumentAction::Delete))
        return false;
    if (!op().confirm(deleteQuestion_.isEmpty() ? kitMessage(QStringLiteral("MSG02"), QStringLiteral("确定删除当前单据吗？"))
                                                : deleteQuestion_))
        return false;
    const QVariant key = data_.key();
    if (!guarded([this] { data_.remove(); }))
        return false;
    keys_.removeAll(key);
    showAt(keys_.isEmpty() ? -1 : qMin(index_, int(keys_.size()) - 1));
    return true;
}

bool DocumentForm::submitDocument()
{
    if (!actionAllowed(DocumentAction::Submit))
        return false;
    if (!op().confirm(kitMessage(QStringLiteral("MSG05"), QStringLiteral("确定提交当前单据吗？"))))
        return false;
    const bool ok = guarded([this] { data_.submit(); });
    documentChanged();
    showCurrent();
    return ok;
}

void DocumentForm::printDocument()
{
    if (!actionAllowed(DocumentAction::Print))
        return;
    if (reportTemplate_.isEmpty()) {
        printGrid(*lines_, windowTitle());
    } else if (FormServices* services = context().services.get()) {
        services->printReport(data_.header(), &data_.lines(), reportTemplate_);
    }
}

void DocumentForm::exportLines()
{
    if (actionAllowed(DocumentAction::Export))
        exportGrid(*lines_, windowTitle());
}

bool DocumentForm::addLine()
{
    if (!actionAllowed(DocumentAction::AddLine))
        return false;
    int row = -1;
    if (!guarded([&] { row = data_.appendLine(); }))
        return false;
    linesModel_->reload();
    lines_->setCurrentSourceRow(row);
    updateActions();
    return true;
}

bool DocumentForm::removeLine()
{
    if (!actionAllowed(DocumentAction::RemoveLine))
        return false;
    const int row = lines_->currentSourceRow();
    data_.removeLine(row);
    linesModel_->reload();
    if (data_.lines().rowCount() > 0)
        lines_->setCurrentSourceRow(qMin(row, data_.lines().rowCount() - 1));
    updateActions();
    return true;
}

void DocumentForm::first()
{
    if (actionAllowed(DocumentAction::First))
        navigator_->First();
}

void DocumentForm::prior()
{
    if (actionAllowed(DocumentAction::Prior))
        navigator_->Prior();
}

void DocumentForm::next()
{
    if (actionAllowed(DocumentAction::Next))
        navigator_->Next();
}

void DocumentForm::last()
{
    if (actionAllowed(DocumentAction::Last))
        navigator_->Last();
}

// --- Closing ---------------------------------------------------------------------------------

void DocumentForm::whenClosing()
{
    // A cancel may have emptied the data sets behind the grids' backs (a document dropped, its
    // code given back): the grids let go of the rows they hold, and of an editor still open on
    // one, before hiding lays them out again.
    linesModel_->reload();
}

bool DocumentForm::mayClose()
{
    if (closeAction_ == CloseAction::Refuse && !closeAllowed_) {
        if (!closeRefusal_.isEmpty())
            op().showMessage(closeRefusal_);
        return false;   // ignored (or refused with its reason), as the function wants
    }
    if (isRunning()) {
        if (longRun().access() == RunAccess::Write) {
            op().showMessage(kitMessage(QStringLiteral("MSG06"), QStringLiteral("正在执行长时间的操作，请等它结束或取消后再关闭。")));
            return false;
        }
        longRun().cancel();
    }
    // Changes that only a submission keeps are dropped by the close once the operator agrees; he
    // is asked with the typing left open, and no keeps it as it stands.
    if (closeAction_ == CloseAction::AskDrop && !dropsWorkOnClose() && asksOnClose()) {
        if (!op().confirm(kitMessage(QStringLiteral("MSG_CloseDropsChanges"),
                                     QStringLiteral("单据的修改只有提交后才会保存，关闭将放弃它们。放弃修改并关闭吗？"))))
            return false;
        // Dropped as said: a cell's editor would otherwise write (or refuse) itself as it closes.
        DropTypingIn(*this);
    }
    // A close that drops the changes (the function's rule, or the operator agreed as the
    // program ends) drops what is still typed with them: nothing is read, so nothing is
    // refused, and the form closes without a word, as it would with valid changes.
    if (closeAction_ == CloseAction::Drop || closeAction_ == CloseAction::AskDrop
        || (dropsWorkOnClose() && closeAction_ != CloseAction::Save)) {
        dropTypingToClose();
        inspector_->refresh();
        if (data_.hasChanges())
            data_.cancelChanges();
        return KitForm::mayClose();   // the parts beside the document keep the base rule
    }
    // What is still typed, in a cell of the lines or a field of the header, is written first;
    // a value refused (said) keeps the form open with its editor.
    const bool refused = !endTypingToClose() || !EndHeldTyping(inspector_, &op());
    if (!refused && !data_.hasChanges())
        return KitForm::mayClose();
    if (closeAction_ == CloseAction::Save)
        return !refused && saveDocument() && KitForm::mayClose();
    if (refused)
        return false;
    // Ask or Refuse (Drop went above): no keeps the form open with its changes; yes saves them,
    // or shows why not.
    return op().confirm(kitMessage(QStringLiteral("MSG01"), QStringLiteral("单据已修改，尚未保存。保存后关闭吗？")))
           && saveDocument() && KitForm::mayClose();
}

} // namespace tarn::ui
