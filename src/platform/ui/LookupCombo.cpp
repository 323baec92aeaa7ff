#include "platform/ui/LookupCombo.h"
#include "platform/ui/DataSetModel.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/EditorFit.h"
#include "platform/ui/GridFormat.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/Teardown.h"
#include "platform/ui/UiLog.h"
#include "platform/ui/ValueKinds.h"
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace tarn::ui {

namespace {

const QString EmptyRefused = QStringLiteral("此项不能为空，请从列表中选择。");
// FormKit's key of a failed read of the rows, and its text where no message file is at hand.
const QString LookupFailedKey = QStringLiteral("MSG_LookupFailed");
const QString LookupFailedText = QStringLiteral("查询失败，请通知系统管理员查看日志。");

QString ValueText(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return NumberText(v.toDouble());
    return db::TrimmedText(v);
}

} // namespace

LookupCombo::LookupCombo(QWidget* parent)
    : QWidget(parent), notFound_(QStringLiteral("编码“%1”不存在，保留原来的选择。")),
      ambiguous_(QStringLiteral("“%1”对应多条记录，请输入完整编码或从列表中选择。"))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    edit_ = new QLineEdit(this);
    button_ = new QToolButton(this);
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setToolTip(QStringLiteral("下拉选择"));
    name_ = new QLabel(this);
    name_->setMinimumWidth(40);
    name_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(edit_, 2);
    layout->addWidget(button_);
    layout->addWidget(name_, 3);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);

    results_ = new QStandardItemModel(this);
    popup_ = new QTableView;
    popup_->verticalHeader()->hide();
    popup_->setSelectionBehavior(QAbstractItemView::SelectRows);
    popup_->setSelectionMode(QAbstractItemView::SingleSelection);
    popup_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    popup_->setAlternatingRowColors(true);
    popup_->setWordWrap(false);
    popup_->horizontalHeader()->setStretchLastSection(false);
    popup_->verticalHeader()->setDefaultSectionSize(popup_->fontMetrics().height() + 6);
    completer_ = new QCompleter(results_, this);
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setMaxVisibleItems(12);
    completer_->setPopup(popup_);   // the completer owns it
    completer_->setWidget(edit_);
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& index) {
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model());
        const int r = proxy ? proxy->mapToSource(index).row() : index.row();
        if (r >= 0 && r < int(offered_.size()))
            choose(offered_[size_t(r)]);
    });

    typeAhead_ = new QTimer(this);
    typeAhead_->setSingleShot(true);
    typeAhead_->setInterval(TypeAheadDelayMs);
    connect(typeAhead_, &QTimer::timeout, this, &LookupCombo::showDropDown);
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.trimmed().isEmpty()) {
            typeAhead_->stop();
            popup_->hide();
        } else if (!readOnly_) {
            typeAhead_->start();
        }
    });
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        if (popup_->isVisible())
            return;
        commit();
        emit editingFinished();
    });
    connect(button_, &QToolButton::clicked, this, [this] {
        edit_->setFocus();
        showDropDown();
    });
    edit_->installEventFilter(this);
}

LookupCombo::~LookupCombo() = default;

void LookupCombo::setSource(std::shared_ptr<LookupSource> source, QList<QPair<QString, QString>> columns)
{
    source_ = std::move(source);
    columns_ = std::move(columns);
    if (columns_.isEmpty() && source_)
        columns_ = {{source_->codeField(), QStringLiteral("编码")}, {source_->nameField(), QStringLiteral("名称")}};
    clear();
}

void LookupCombo::setMessages(const QString& notFound, const QString& ambiguous)
{
    if (!notFound.isEmpty())
        notFound_ = notFound;
    if (!ambiguous.isEmpty())
        ambiguous_ = ambiguous;
}

void LookupCombo::setShowName(bool show)
{
    name_->setVisible(show);
}

void LookupCombo::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    edit_->setReadOnly(readOnly);
    button_->setEnabled(!readOnly);
}

bool LookupCombo::setKey(const QVariant& key)
{
    std::optional<LookupRow> r;
    if (source_) {
        try {
            r = source_->byKey(key);
        } catch (const db::DbError& e) {
            qCWarning(lcUi) << "lookup by key:" << e.message();
        }
    }
    if (!r) {
        clear();
        return false;
    }
    setRow(*r);
    return true;
}

bool LookupCombo::setCode(const QString& code)
{
    const QString c = code.trimmed();
    if (source_ && !c.isEmpty()) {
        try {
            const LookupSource::Resolution r = source_->resolve(c);
            if (r.match == LookupSource::Match::Found && r.row.code.compare(c, Qt::CaseInsensitive) == 0) {
                setRow(r.row);
                return true;
            }
        } catch (const db::DbError& e) {
            qCWarning(lcUi) << "lookup by code:" << e.message();
        }
    }
    // A stored code that no row has any more is still shown as it is.
    LookupRow shown;
    shown.code = c;
    setRow(shown);
    return c.isEmpty();
}

void LookupCombo::setRow(const LookupRow& row)
{
    row_ = row;
    edit_->setText(row.code);
    edit_->setToolTip(row.name);
    name_->setText(row.name);
    name_->setToolTip(row.name);
}

void LookupCombo::clear()
{
    setRow({});
}

void LookupCombo::choose(const LookupRow& row)
{
    typeAhead_->stop();
    popup_->hide();
    setRow(row);
    emit rowChosen(row_);
}

void LookupCombo::restore()
{
    edit_->setText(row_.code);
}

QString LookupCombo::failedText() const
{
    const auto message = messageFile_ ? messageFile_ : ValueMessenger::near(this).message;
    const QString said = message ? message(QString::fromLatin1(KitForm::MessageSection), LookupFailedKey) : QString();
    return said.isEmpty() ? LookupFailedText : said;
}

void LookupCombo::tell(const QString& message)
{
    if (operator_) {
        operator_->showMessage(message);
        return;
    }
    edit_->setToolTip(message);
    QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), message, edit_);
}

bool LookupCombo::commitText(const QString& text)
{
    edit_->setText(text);
    return commit();
}

bool LookupCombo::commit()
{
    if (committing_ || readOnly_)
        return true;
    const QString text = edit_->text().trimmed();
    if (text == row_.code)
        return true;
    committing_ = true;
    typeAhead_->stop();
    popup_->hide();
    bool ok = false;
    if (text.isEmpty()) {
        if (allowEmpty_) {
            choose({});
            ok = true;
        } else {
            restore();
            tell(EmptyRefused);
            emit refused(text);
        }
    } else if (source_) {
        LookupSource::Resolution r;
        QString failure;
        try {
            r = source_->resolve(text);
        } catch (const db::DbError& e) {
            // The operator is told in the system's words; the database's text is for the log.
            qCWarning(lcUi) << "lookup by code:" << e.message() << e.sql();
            failure = failedText();
        }
        if (failure.isEmpty() && r.match == LookupSource::Match::Found) {
            choose(r.row);
            ok = true;
        } else {
            restore();
            tell(!failure.isEmpty() ? failure
                 : r.match == LookupSource::Match::Ambiguous ? QString(ambiguous_).replace(QLatin1String("%1"), text)
                                                             : QString(notFound_).replace(QLatin1String("%1"), text));
            emit refused(text);
        }
    }
    committing_ = false;
    return ok;
}

void LookupCombo::fill(const QString& text)
{
    offered_.clear();
    QString failure;
    if (source_) {
        try {
            offered_ = source_->search(text, searchLimit_);
        } catch (const db::DbError& e) {
            qCWarning(lcUi) << "lookup search:" << e.message() << e.sql();
            failure = failedText();
        }
    }
    results_->clear();
    results_->setColumnCount(int(columns_.size()));
    for (int c = 0; c < columns_.size(); ++c)
        results_->setHeaderData(c, Qt::Horizontal, columns_.at(c).second);
    if (!source_)
        return;
    QList<int> indexes;
    for (const auto& col : columns_)
        indexes << source_->columnIndex(col.first);
    for (const LookupRow& r : offered_) {
        QList<QStandardItem*> items;
        for (const int i : indexes)
            items << new QStandardItem(i >= 0 ? ValueText(r.values.at(i)) : QString());
        results_->appendRow(items);
    }
    // A search that failed says so where its rows would be (a row that cannot be chosen).
    if (!failure.isEmpty()) {
        auto* said = new QStandardItem(failure);
        said->setFlags(Qt::ItemIsEnabled);
        said->setToolTip(failure);
        results_->appendRow(said);
    }
}

void LookupCombo::showDropDown()
{
    if (readOnly_ || !source_)
        return;
    const QString text = edit_->text().trimmed();
    fill(text == row_.code ? QString() : text);
    if (results_->rowCount() == 0) {
        popup_->hide();
        return;
    }
    completer_->setCompletionPrefix(QString());
    completer_->complete(QRect(0, 0, edit_->width() + button_->width(), edit_->height()));
    // The completer hands the pop-up its model anew: the columns are measured after, and the
    // pop-up opens as wide as its longest entries, however narrow the field (a grid cell).
    popup_->resizeColumnsToContents();
    int width = 2 * popup_->frameWidth() + popup_->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < results_->columnCount(); ++c)
        width += popup_->columnWidth(c);
    popup_->setMinimumWidth(width);
    // The completer sizes its pop-up as it would a list, which leaves a grid a few rows: it
    // gets the rows it keeps room for and their titles (it is as wide as its columns, so no
    // bar scrolls across).
    const int rows = qMin(completer_->maxVisibleItems(), results_->rowCount());
    const int height = 2 * popup_->frameWidth() + popup_->horizontalHeader()->sizeHint().height()
                 + rows * popup_->verticalHeader()->defaultSectionSize();
    popup_->resize(qMax(width, popup_->width()), height);
    // The row whose code is the text typed, else the first, is the one Enter takes.
    int current = 0;
    for (size_t i = 0; i < offered_.size(); ++i)
        if (offered_[i].code.compare(text, Qt::CaseInsensitive) == 0)
            current = int(i);
    popup_->setCurrentIndex(popup_->model()->index(current, 0));
}

bool LookupCombo::eventFilter(QObject* object, QEvent* event)
{
    if (object == edit_ && event->type() == QEvent::FocusOut) {
        const auto* fe = static_cast<QFocusEvent*>(event);
        // A form being torn down looks nothing up and asks nothing (Teardown.h); nor does a cell's
        // editor that its grid has let go of (hidden as the rows were read again).
        if (fe->reason() != Qt::PopupFocusReason && !popup_->isVisible() && !committing_ && !InTeardown(this)
            && !isHidden()) {
            commit();
            emit editingFinished();
        }
    }
    return QWidget::eventFilter(object, event);
}

LookupDelegate::LookupDelegate(std::shared_ptr<LookupSource> source, Store store, QObject* parent)
    : QStyledItemDelegate(parent), source_(std::move(source)), store_(store)
{
}

QWidget* LookupDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (prepare_)
        prepare_(index);
    auto* combo = new LookupCombo(parent);
    combo->setShowName(false);
    combo->setSource(source_, columns_);
    combo->setOperator(operator_);
    combo->setMessageFile(messageFile_);
    combo->setMessages(notFound_, ambiguous_);
    if (offers_ && !offers_(index))
        combo->setReadOnly(true);
    auto* self = const_cast<LookupDelegate*>(this);
    connect(combo, &LookupCombo::editingFinished, self, [self, combo] {
        // Not once closed (the focus leaving the closed editor finishes it again); an editor
        // kept open by a refusal is finished again by the next Enter.
        const auto* view = qobject_cast<const QAbstractItemView*>(combo->parentWidget() ? combo->parentWidget()->parentWidget() : nullptr);
        if (!combo->isVisible() || (view && view->indexWidget(view->currentIndex()) != combo))
            return;
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    return combo;
}

void LookupDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<LookupCombo*>(editor);
    if (!combo)
        return;
    const QVariant v = index.data(Qt::EditRole);
    if (store_ == Store::Key)
        combo->setKey(v);
    else
        combo->setCode(v.toString());
    combo->lineEdit()->selectAll();
    NoteEditorOpened(editor);
}

void LookupDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<LookupCombo*>(editor);
    if (!combo)
        return;
    if (!combo->commit() && source_) {
        // Refused with its word (no row has the code): the grid keeps the editor, and an action
        // ending the typing stops, as for a value the model refuses.
        for (QWidget* w = editor->parentWidget(); w; w = w->parentWidget())
            if (auto* grid = qobject_cast<GridView*>(w)) {
                grid->refuseTyped(editor);
                break;
            }
        return;
    }
    // A copy: storing the value makes the view show it in the open editor again, which may
    // put another row into the combo.
    const LookupRow r = combo->row();
    const QVariant value = !r.isValid() ? QVariant() : store_ == Store::Key ? r.key : QVariant(r.code);
    const QVariant old = index.data(Qt::EditRole);
    if (chooseSame_ && r.isValid() && old == value) {
        emit const_cast<LookupDelegate*>(this)->rowChosen(index, r);
        return;
    }
    if (old == value || (!r.isValid() && old.toString().trimmed() == r.code))
        return;
    if (model->setData(index, value, Qt::EditRole) && r.isValid())
        emit const_cast<LookupDelegate*>(this)->rowChosen(index, r);
}

void LookupDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    // The whole code in sight (and the drop-down button beside it), not its last characters.
    const auto* button = editor->findChild<QToolButton*>();
    FitCellEditor(*editor, option, index, button ? button->sizeHint().width() + 2 : 0);
}

bool LookupDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace tarn::ui
