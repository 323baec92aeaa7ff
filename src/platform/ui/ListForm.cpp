#include "platform/ui/ListForm.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/GridProxyModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/UiLog.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::ui {

namespace {

// The shown column of a list's tick field (a plain 'Y' / 'N' flag when it is not shown).
GridColumn ListTickColumnOf(const PagedQueryModel& rows, const QString& field)
{
    const int column = rows.columnOf(field);
    return column >= 0 ? rows.columns().at(column) : GridColumn::flag(field, QString());
}

} // namespace

ListForm::ListForm(FormContext ctx, QWidget* parent) : KitForm(std::move(ctx), parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    // The filter and the buttons wrap onto further lines in a narrow window.
    bar_ = new FlowLayout;
    filter_ = new FilterBar(this);
    filter_->setObjectName(QStringLiteral("filterBar"));
    bar_->addWidget(filter_);
    print_ = new QToolButton(this);
    print_->setText(QStringLiteral("打印"));
    print_->setToolTip(QStringLiteral("打印列表"));
    export_ = new QToolButton(this);
    export_->setText(QStringLiteral("输出"));
    export_->setToolTip(QStringLiteral("输出列表"));
    bar_->addWidget(print_);
    bar_->addWidget(export_);
    outer->addLayout(bar_);

    // The list and its pages side by side, over the detail.
    split_ = new QSplitter(Qt::Vertical, this);
    split_->setChildrenCollapsible(false);
    listArea_ = new QSplitter(Qt::Horizontal, split_);
    listArea_->setChildrenCollapsible(false);
    split_->addWidget(listArea_);
    grid_ = new GridView(listArea_);
    grid_->setObjectName(QStringLiteral("gridList"));
    grid_->setReadOnly(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listArea_->addWidget(grid_);
    outer->addWidget(split_, 1);
    rowsModel_ = new DataSetModel(this);
    rowsModel_->setReadOnly(true);
    rowsModel_->setDataSet(&rows_);
    if (context().conn) {
        paged_ = new ListRowsModel(*context().conn, this);
        connect(paged_, &PagedQueryModel::fetchFailed, this, [this](const QString& message) { op().showError(message); });
        paged_->setWriter([this](int row, const QString& field, const QVariant& value) {
            return writeAtOnce(row, field, value);
        });
        connect(paged_, &ListRowsModel::valueRefused, this,
                [this](int, const QString& field, ValueRefusal refusal) { sayRefusal(field, refusal); });
        connect(paged_, &ListRowsModel::heldChanged, this, &ListForm::updateActions);
    }

    // Each button ends the cell being typed first (KitForm::endTyping).
    connect(filter_, &FilterBar::queryRequested, this, [this] {
        if (endTyping())
            runQuery();
    });
    connect(print_, &QToolButton::clicked, this, [this] {
        if (endTyping())
            printList();
    });
    connect(export_, &QToolButton::clicked, this, [this] {
        if (endTyping())
            exportList();
    });
    connect(grid_, &GridView::sourceRowActivated, this, &ListForm::openDocument);
    // After the grid's own handlers: the rows and the cursor are those of the new rows.
    connect(grid_->proxy(), &QAbstractItemModel::modelReset, this, &ListForm::rowsReset);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ListForm::followRow);
    connect(&longRun(), &LongRun::started, this, &ListForm::updateActions);
    connect(&longRun(), &LongRun::finished, this, &ListForm::updateActions);
    updateActions();
}

// (Hiding the window moves the focus off a look-up box: the teardown of TfmForm keeps it from
// reaching the form, Teardown.h.)
ListForm::~ListForm() = default;

void ListForm::setColumns(QList<GridColumn> columns)
{
    columns_ = columns;
    rowsModel_->setColumns(columns);
    if (paged_) {
        paged_->setColumns(std::move(columns));
        if (edits_ && paged_->hasEditableColumns())
            paged_->limitTo(context().conn->columnFacts(), edits_->table());
    }
    keepLayout(*grid_);
}

void ListForm::setListQuery(const QString& select, const QVariantList& values, const QString& keyColumn)
{
    select_ = select;
    values_ = values;
    keyColumn_ = keyColumn;
}

void ListForm::setBackgroundQuery(bool background)
{
    background_ = background;
}

QString ListForm::queryText(const BoundConditions& conditions) const
{
    if (conditions.isEmpty())
        return select_;
    return QStringLiteral("SELECT * FROM (%1) f").arg(select_) + conditions.where();
}

QVariantList ListForm::queryValues(const BoundConditions& conditions) const
{
    return values_ + conditions.values();
}

bool ListForm::runQuery()
{
    if (select_.isEmpty() || isRunning() || !leaveFollowedRow())
        return false;
    BoundConditions conditions;
    if (!guarded([&] { conditions = filter_->conditions(); }))
        return false;
    const QString sql = queryText(conditions);
    const QVariantList values = queryValues(conditions);
    if (!background_) {
        if (!paged_)
            return false;
        if (!guarded([&] {
                if (grid_->sourceModel() != paged_)
                    grid_->setSourceModel(paged_);
                paged_->dropKept();   // ticks of the window belong to the rows of one query
                paged_->setQuery(sql, values, keyColumn_);
            }))
            return false;
        lastSelect_ = sql;
        lastValues_ = values;
        if (resultRows_ && !resultSelect_.isEmpty())
            guarded([&] { resultRows_->setQuery(resultSelect_, resultValues_, resultKeyColumn_); });
        readPagedResults();
        updateActions();
        emit rowsShown();
        if (!summaries_.empty()) {
            std::vector<db::DataSet> sums = ReadSummaries(*context().conn, summaryReads(), [] {});
            showSummaries(sums);
        }
        return true;
    }
    // On the worker, with the summaries; the rows shown stay until the new ones have arrived.
    using Found = std::pair<db::DataSet, std::vector<db::DataSet>>;
    return longRun().start<Found>(
        QStringLiteral("正在查询…"), RunAccess::Read,
        [sql, values, key = keyColumn_, reads = summaryReads()](RunContext& ctx) {
            Found found;
            found.first.load(ctx.conn(), sql + QStringLiteral(" ORDER BY ") + CheckFieldName(key), values);
            ctx.throwIfCancelled();
            found.second = ReadSummaries(ctx.conn(), reads, [&ctx] { ctx.throwIfCancelled(); });
            return found;
        },
        [this, sql, values](Found& found) {
            rows_ = std::move(found.first);
            lastSelect_ = sql;
            lastValues_ = values;
            if (grid_->sourceModel() != rowsModel_)
                grid_->setSourceModel(rowsModel_);
            rowsModel_->reload();
            emit rowsShown();
            showSummaries(found.second);
        });
}

void ListForm::readAgain()
{
    if (lastSelect_.isEmpty())
        return;
    if (grid_->sourceModel() != paged_) {
        runQuery();
        return;
    }
    if (!guarded([&] { paged_->refresh(); }))
        return;
    grid_->scrollToTop();
    if (rowCount() > 0)
        grid_->setCurrentSourceRow(grid_->sourceRow(0));
}

int ListForm::rowCount() const
{
    const QAbstractItemModel* source = grid_->sourceModel();
    return source ? source->rowCount() : 0;
}

int ListForm::currentRow() const
{
    return grid_->currentSourceRow();
}

QVariant ListForm::keyOfRow(int sourceRow) const
{
    return valueOfRow(sourceRow, keyColumn_);
}

int ListForm::rowOfKey(const QVariant& key)
{
    if (paged_ && grid_->sourceModel() == paged_) {
        int row = -1;
        guarded([&] { row = paged_->locateKey(key); });   // read up to it, or re-anchored at it
        return row;
    }
    for (int row = 0; row < rowCount(); ++row)
        if (keyOfRow(row) == key)
            return row;
    return -1;
}

QVariant ListForm::valueOfRow(int sourceRow, const QString& field) const
{
    if (sourceRow < 0 || sourceRow >= rowCount())
        return {};
    if (grid_->sourceModel() == paged_)
        return paged_->value(sourceRow, field);
    const int column = rows_.columnIndex(field);
    return column < 0 ? QVariant() : rows_.value(sourceRow, column);
}

QVariantList ListForm::keysShown() const
{
    QVariantList keys;
    const int rows = grid_->model() ? grid_->model()->rowCount() : 0;
    for (int v = 0; v < rows; ++v)
        keys << keyOfRow(grid_->sourceRow(v));
    return keys;
}

void ListForm::printList()
{
    printGrid(*shownGrid(), windowTitle());
}

void ListForm::exportList()
{
    exportGrid(*shownGrid(), windowTitle());
}

QWidget* ListForm::openDocument(int sourceRow)
{
    const QVariant key = keyOfRow(sourceRow);
    if (key.isNull())
        return nullptr;
    emit rowOpened(key);
    if (documentClass_.isEmpty() || !context().services)
        return nullptr;
    QWidget* form = context().services->openForm(documentClass_);
    if (auto* document = qobject_cast<DocumentForm*>(form)) {
        const QVariantList keys = keysShown();
        document->openDocuments(keys, int(keys.indexOf(key)));
    } else if (form) {
        qCInfo(lcUi) << documentClass_ << "is no document form: it opens without the row";
    }
    return form;
}

// --- The current row: detail and pages ------------------------------------------------------

void ListForm::rowsReset()
{
    rowsStale_ = true;
    // A list with a detail or pages shows its first row's.
    if (currentRow() < 0 && (detail_ || pages_ || inspector_) && rowCount() > 0)
        grid_->setCurrentSourceRow(grid_->sourceRow(0));
    followRow();
}

void ListForm::followRow()
{
    int row = currentRow();
    if (!mayFollow(row))
        return;
    followedKey_ = keyOfRow(row);
    const bool force = std::exchange(rowsStale_, false);
    if (detail_) {
        const QVariant key = detailField_.isEmpty() ? keyOfRow(row) : valueOfRow(row, detailField_);
        if (force || !detailRead_ || key != detailKey_ || key.isNull() != detailKey_.isNull())
            readDetail(key);
    }
    if (pages_)
        showPage(pages_->currentIndex(), force);
    if (inspector_)
        inspector_->bindValues(row, [this, row](const QString& field) { return valueOfRow(row, field); });
    updateActions();
    if (force || row != lastRow_) {
        lastRow_ = row;
        emit currentRowChanged(row);
    }
}

void ListForm::setDetailBeside(bool beside)
{
    split_->setOrientation(beside ? Qt::Horizontal : Qt::Vertical);
    if (detail_)
        ShareSplit();
}

void ListForm::ShareSplit()
{
    // Under the list the lines take two fifths; beside it, a list of codes takes one third.
    const bool beside = split_->orientation() == Qt::Horizontal;
    split_->setStretchFactor(0, beside ? 1 : 3);
    split_->setStretchFactor(1, 2);
}

void ListForm::setDetail(QList<GridColumn> columns, const QString& select, const QString& keyColumn)
{
    if (!context().conn)
        return;
    if (!detail_) {
        detail_ = new GridView(split_);
        detail_->setObjectName(QStringLiteral("gridDetail"));
        detail_->setReadOnly(true);
        split_->addWidget(detail_);
        ShareSplit();
        detailRows_ = new ListRowsModel(*context().conn, this);
        connect(detailRows_, &PagedQueryModel::fetchFailed, this, [this](const QString& message) { op().showError(message); });
        detailRows_->setWriter([this](int row, const QString& field, const QVariant& value) {
            return writeDetailAtOnce(row, field, value);
        });
        connect(detailRows_, &ListRowsModel::valueRefused, this,
                [this](int, const QString& field, ValueRefusal refusal) { sayRefusalIn(*detailRows_, field, refusal); });
        connect(detailRows_, &ListRowsModel::heldChanged, this, &ListForm::updateActions);
        detail_->setSourceModel(detailRows_);
    }
    detailRows_->setColumns(std::move(columns));
    detailSelect_ = select;
    detailKeyColumn_ = keyColumn;
    detailRead_ = false;
    keepLayout(*detail_);
    showCurrentRow();
}

void ListForm::showCurrentRow()
{
    // Before the first query there is nothing to show: the query's rows bring the first row.
    if (!grid_->sourceModel())
        return;
    if (rowCount() > 0 && currentRow() < 0)
        grid_->setCurrentSourceRow(grid_->sourceRow(0));
    else
        followRow();
}

void ListForm::readDetail(const QVariant& key)
{
    detailKey_ = key;
    detailRead_ = true;
    if (beforeDetail_ && !key.isNull())
        guarded([&] { beforeDetail_(key); });
    const QVariantList values = detailValuesOf(key);
    guarded([&] { detailRows_->setQuery(detailSelect_, values, detailKeyColumn_); });
}

void ListForm::addPage(QWidget* page, const QString& caption, RowShown showRow)
{
    if (!pages_) {
        pages_ = new QTabWidget(listArea_);
        pages_->setObjectName(QStringLiteral("listPages"));
        listArea_->addWidget(pages_);
        listArea_->setStretchFactor(0, 3);
        listArea_->setStretchFactor(1, 2);
        connect(pages_, &QTabWidget::currentChanged, this, [this](int index) { showPage(index, false); });
    }
    pageList_.push_back({page, std::move(showRow), {}, false});
    pages_->addTab(page, caption);
    keepLayouts(*page);
    showCurrentRow();
}

void ListForm::setPagesFollowDetail(bool follow)
{
    if (!detail_ || pagesFollowDetail_ == follow)
        return;
    pagesFollowDetail_ = follow;
    auto showForLine = [this](bool force) {
        if (pagesFollowDetail_ && pages_)
            showPage(pages_->currentIndex(), force);
    };
    connect(detail_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [showForLine] { showForLine(false); });
    connect(detailRows_, &QAbstractItemModel::modelReset, this, [this, showForLine] {
        if (!pagesFollowDetail_)
            return;
        if (detailRows_->rowCount() > 0 && detail_->currentSourceRow() < 0)
            detail_->setCurrentSourceRow(detail_->sourceRow(0));
        showForLine(true);
    });
}

int ListForm::detailCurrentRow() const
{
    return detail_ ? detail_->currentSourceRow() : -1;
}

void ListForm::showPage(int index, bool force)
{
    if (index < 0 || index >= int(pageList_.size()))
        return;
    Page& page = pageList_[size_t(index)];
    if (pagesFollowDetail_) {
        const int line = detailCurrentRow();
        const QVariant lineKey = line < 0 ? QVariant() : detailRows_->value(line, detailKeyColumn_);
        if (!force && page.shown && page.shownKey == lineKey && page.shownKey.isNull() == lineKey.isNull())
            return;
        page.shown = true;
        page.shownKey = lineKey;
        if (page.showRow)
            guarded([&] { page.showRow(line); });
        return;
    }
    const int row = shownRow();
    // The rows of the two result pages are told apart by the page.
    const QVariant key = results_ ? QVariant(QVariantList{resultPageShown(), valueOfShownRow(row, resultPageShown()
                                                                                                  ? resultKeyColumn_
                                                                                                  : keyColumn_)})
                                  : keyOfRow(row);
    if (!force && page.shown && page.shownKey == key && page.shownKey.isNull() == key.isNull())
        return;
    page.shown = true;
    page.shownKey = key;
    if (page.showRow)
        guarded([&] { page.showRow(row); });
}

// --- Inputs above the grid, the inspector under it --------------------------------------------

void ListForm::addInput(const QString& caption, QWidget* input)
{
    if (!inputs_) {
        inputs_ = new QWidget(this);
        inputs_->setObjectName(QStringLiteral("listInputs"));
        auto* row = new FlowLayout(inputs_);   // wraps in a narrow window
        row->setContentsMargins(0, 0, 0, 0);
        // Between the button row and the grid.
        auto* outer = static_cast<QVBoxLayout*>(layout());
        outer->insertWidget(outer->indexOf(split_), inputs_);
    }
    auto* row = static_cast<FlowLayout*>(inputs_->layout());
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, inputs_);
        label->setBuddy(input);
        row->addWidget(label);
    }
    input->setParent(inputs_);
    row->addWidget(input);
}

RowInspector* ListForm::setRowInspector(const QList<InspectorRow>& rows)
{
    if (!inspector_) {
        // Scrolled, so that a long inspector leaves the list its share of the height.
        auto* scroll = new QScrollArea(split_);
        scroll->setObjectName(QStringLiteral("rowInspectorArea"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        inspector_ = new RowInspector;
        inspector_->setObjectName(QStringLiteral("rowInspector"));
        inspector_->setReadOnly(true);
        scroll->setWidget(inspector_);
        split_->insertWidget(split_->indexOf(listArea_) + 1, scroll);
        // The list three parts of the height, the inspector (and a detail) two each.
        QList<int> shares;
        for (int i = 0; i < split_->count(); ++i)
            shares << (split_->widget(i) == listArea_ ? 300 : 200);
        split_->setSizes(shares);
    }
    inspector_->setRows(rows);
    inspector_->bindValues(-1, {});
    showCurrentRow();
    return inspector_;
}

// --- Buttons, and the rows an action works on ------------------------------------------------

QToolButton* ListForm::barButton(const QString& objectName, const QString& text)
{
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(text);
    bar_->insertWidget(bar_->indexOf(print_), button);
    return button;
}

QToolButton* ListForm::addButton(const QString& objectName, const QString& text, std::function<void()> clicked,
                                 ListButtonRule rule)
{
    QToolButton* button = barButton(objectName, text);
    connect(button, &QToolButton::clicked, this, [this, clicked = std::move(clicked)] {
        if (clicked && endTyping())
            clicked();
    });
    buttons_.push_back({button, std::move(rule)});
    updateActions();
    return button;
}

QVariantList ListForm::chosenKeys() const
{
    QList<int> rows = grid_->selectedSourceRows();
    if (rows.isEmpty() && currentRow() >= 0)
        rows << currentRow();
    QVariantList keys;
    for (int row : std::as_const(rows))
        if (const QVariant key = keyOfRow(row); !key.isNull())
            keys << key;
    return keys;
}

ListSelection ListForm::selection() const
{
    return {chosenKeys(), lastSelect_, lastValues_, keyColumn_};
}

void ListForm::updateActions()
{
    const bool idle = !isRunning();
    filter_->queryButton()->setEnabled(idle);
    print_->setEnabled(idle && gridPageShown());
    export_->setEnabled(idle && gridPageShown());
    const bool editing = idle && rights().canEdit && edits_ && paged_ && grid_->sourceModel() == paged_;
    if (save_)
        save_->setEnabled((editing && paged_->hasHeldValues()) || (idle && detailEditing() && hasHeldDetailEdits()));
    for (QToolButton* tick : {tickAll_, untickAll_})
        if (tick)
            tick->setEnabled(editing && !lastSelect_.isEmpty());
    const int row = currentRow();
    for (const Button& b : buttons_) {
        const ListButtonRule& rule = b.rule;
        bool enabled = idle && (!rule.needsEdit || rights().canEdit) && (!rule.needsAdd || rights().canAdd) &&
                       (!rule.formAllows || rule.formAllows());
        if (rule.needsRow || rule.rowAllows)
            enabled = enabled && row >= 0 && (!rule.rowAllows || rule.rowAllows(row));
        b.button->setEnabled(enabled);
    }
}

// --- Editable columns -------------------------------------------------------------------------

void ListForm::setEdits(ListEdits* edits)
{
    edits_ = edits;
    if (edits_ && paged_ && context().conn && paged_->hasEditableColumns())
        paged_->limitTo(context().conn->columnFacts(), edits_->table());
    updateActions();
}

void ListForm::setEditable(const QString& field, ListWrite mode)
{
    if (!paged_)
        return;
    paged_->setEditable(field, mode);
    if (edits_ && context().conn)
        paged_->limitTo(context().conn->columnFacts(), edits_->table());
    // What is kept in the window writes nothing: no right needed (the writes refuse the rest).
    grid_->setReadOnly(!rights().canEdit && mode != ListWrite::InWindow && grid_->isReadOnly());
    // A double click opens the row's document: a cell is edited by typing, F2 or a second click.
    grid_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                           | QAbstractItemView::AnyKeyPressed);
    if (mode == ListWrite::OnSave && !save_) {
        save_ = barButton(QStringLiteral("btnSave"), QStringLiteral("保存"));
        save_->setToolTip(QStringLiteral("保存列表中的修改"));
        connect(save_, &QToolButton::clicked, this, [this] {
            if (endTyping())
                saveEdits();
        });
    }
    updateActions();
}

QVariantList ListForm::keysTickedInWindow(const QString& field) const
{
    QVariantList keys;
    if (!paged_)
        return keys;
    const GridColumn tick = ListTickColumnOf(*paged_, field);
    for (const HeldListValue& v : paged_->keptValues(field))
        if (tick.isTicked(v.value))
            keys << v.key;
    return keys;
}

bool ListForm::hasHeldEdits() const
{
    return (paged_ && paged_->hasHeldValues()) || hasHeldDetailEdits();
}

bool ListForm::writeRefused() const
{
    // SQLite has one writer: a long run of some form is writing now.
    if (!LongRun::WriterBusy() || context().conn->params().kind != db::Kind::SQLite)
        return false;
    op().showMessage(kitMessage(QStringLiteral("MSG03"), QStringLiteral("另一项长时间的操作正在写数据库，请等它结束后再保存。")));
    return true;
}

void ListForm::sayRefusal(const QString& field, ValueRefusal refusal)
{
    if (paged_)
        sayRefusalIn(*paged_, field, refusal);
}

void ListForm::sayRefusalIn(const ListRowsModel& rows, const QString& field, ValueRefusal refusal)
{
    const int column = rows.columnOf(field);
    const bool shown = column >= 0 && column < rows.columns().size();
    ValueMessenger::of(context()).refuse(refusal, shown ? rows.columns().at(column).caption : field,
                                         shown ? rows.columns().at(column).maxLength : 0);
}

bool ListForm::writeAtOnce(int row, const QString& field, const QVariant& value)
{
    if (!edits_ || !context().conn || !rights().canEdit || writeRefused())
        return false;
    try {
        edits_->writeValue(*context().conn, paged_->key(row), field, value);
    } catch (const db::ValueTooLong&) {
        sayRefusal(field, ValueRefusal::TooLong);
        return false;
    } catch (const db::DbError& e) {
        op().showError(kitMessage(QStringLiteral("MSG04"), QStringLiteral("保存失败：")) + e.message());
        // The cell keeps the text refused, to be corrected, as for a number it cannot read.
        if (grid_)
            grid_->refuseTyped();
        return false;
    }
    // The row as the database holds it now, with what others changed meanwhile.
    guarded([&] {
        if (!paged_->readRowAgain(row))
            paged_->setRowValue(row, field, value);
    });
    return true;
}

bool ListForm::saveEdits()
{
    if (!hasHeldEdits())
        return true;
    const bool listHeld = paged_ && paged_->hasHeldValues();
    if ((listHeld && !edits_) || (hasHeldDetailEdits() && !detailEdits_) || !context().conn || !rights().canEdit
        || writeRefused())
        return false;
    const std::vector<HeldListValue> held = listHeld ? paged_->heldValues() : std::vector<HeldListValue>{};
    std::vector<HeldListValue> lines;
    try {
        db::Transaction tx(*context().conn);
        for (const HeldListValue& h : held)
            edits_->writeValue(*context().conn, h.key, h.field, h.value);
        lines = writeHeldDetail(*context().conn);
        tx.commit();
    } catch (const db::DbError& e) {
        // Nothing was written; the values stay held to be corrected and saved again.
        op().showError(kitMessage(QStringLiteral("MSG04"), QStringLiteral("保存失败：")) + e.message());
        return false;
    }
    // The rows as the database holds them now.
    if (listHeld) {
        guarded([&] { readBackWritten(*paged_, held); });
        paged_->dropHeld();
    }
    readBackDetail(lines);
    return true;
}

void ListForm::setTickColumn(const QString& field)
{
    tickField_ = field;
    if (paged_ && !paged_->isEditable(field))
        setEditable(field, ListWrite::AtOnce);
    if (!tickAll_) {
        tickAll_ = barButton(QStringLiteral("btnTickAll"), QStringLiteral("全选"));
        untickAll_ = barButton(QStringLiteral("btnUntickAll"), QStringLiteral("全不选"));
        connect(tickAll_, &QToolButton::clicked, this, [this] {
            if (endTyping())
                setAllTicks(true);
        });
        connect(untickAll_, &QToolButton::clicked, this, [this] {
            if (endTyping())
                setAllTicks(false);
        });
    }
    updateActions();
}

bool ListForm::setAllTicks(bool ticked)
{
    if (!edits_ || tickField_.isEmpty() || !context().conn || !rights().canEdit || lastSelect_.isEmpty()
        || grid_->sourceModel() != paged_ || writeRefused())
        return false;
    const GridColumn tick = ListTickColumnOf(*paged_, tickField_);
    try {
        edits_->writeAll(*context().conn, selection(), tickField_, tick.tickValue(ticked));
    } catch (const db::DbError& e) {
        op().showError(kitMessage(QStringLiteral("MSG04"), QStringLiteral("保存失败：")) + e.message());
        return false;
    }
    paged_->dropHeld(tickField_);
    readAgain();
    return true;
}

namespace {

// The kit windows a list opened over itself (a dialog of its own, kept on top) would go with it
// unclosed, their work lost: each closes first by its own rule (asks, saves, refuses with its
// word; dropping its work when the list does), the innermost first. False when one stays open;
// it is then brought forward.
bool CloseListOwnedWindows(QWidget& list)
{
    QList<QPointer<QWidget>> windows;
    for (KitForm* w : list.findChildren<KitForm*>())
        if (w->isWindow() && w->isVisible())
            windows.prepend(w);
    for (const QPointer<QWidget>& w : std::as_const(windows)) {
        if (!w || !w->isVisible() || w->close())
            continue;
        if (w) {
            w->raise();
            w->activateWindow();
        }
        return false;
    }
    return true;
}

} // namespace

bool ListForm::mayClose()
{
    // A list closed as a window of its own hears first from its windows: one that would refuse
    // its close says so and nothing closes; those that keep their work as they go are named,
    // with what happens to it (on a tab, the tab's close does both).
    if (isWindow() && !dropsWorkOnClose()) {
        QString why;
        if (KitForm* window = WindowHoldingClose(*this, &why)) {
            op().showMessage(why);
            window->raise();
            window->activateWindow();
            return false;
        }
        if (const QStringList kept = WindowsKeepingWork(*this); !kept.isEmpty()
            && !op().confirm(kitMessage(QStringLiteral("MSG18"), QStringLiteral("关闭时，下列窗口中的内容这样处理：")) + QLatin1Char('\n')
                             + kept.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
                             + kitMessage(QStringLiteral("MSG19"), QStringLiteral("确定要关闭吗？"))))
            return false;
    }
    if (!CloseListOwnedWindows(*this))
        return false;
    // Held values go unwritten when the operator agreed to lose them (the program ends), with
    // what is still typed; the parts beside the list keep the base rule.
    if (dropsWorkOnClose())
        return KitForm::mayClose();
    // A cell still being typed is written (held, or at once) first; a refused text keeps the
    // list open with its word.
    if (!endTypingToClose())
        return false;
    return (!hasHeldEdits()
            || (op().confirm(kitMessage(QStringLiteral("MSG01"), QStringLiteral("单据已修改，尚未保存。保存后关闭吗？")))
                && saveEdits()))
           && KitForm::mayClose();
}

bool ListForm::hasUnsavedWork()
{
    return hasHeldEdits() || hasTypedCell() || KitForm::hasUnsavedWork();
}

QString ListForm::keptOnClose()
{
    return closeSaves_ && (hasHeldEdits() || hasTypedCell()) ? kitMessage(QStringLiteral("MSG16"), QStringLiteral("已输入的内容将保存。"))
                                                             : KitForm::keptOnClose();
}

bool ListForm::asksOnClose()
{
    // A cell still being typed into a held column is asked about with the held values: the tab's
    // close then asks nothing before the form's question.
    return !closeSaves_ && !dropsWorkOnClose() && (hasHeldEdits() || typesHeldValue());
}

bool ListForm::typesHeldValue() const
{
    const auto typing = [](const GridView* grid, const ListRowsModel* rows) {
        return grid && rows && grid->hasTypedText() && rows->holdsColumn(grid->currentIndex().column());
    };
    return typing(grid_, paged_) || typing(detail_, detailRows_);
}

bool ListForm::holdsClose(QString* why)
{
    // The cell being typed is written as the close would write it: a refused text is said now.
    return (closeSaves_ && !endTypingToClose()) || KitForm::holdsClose(why);
}

} // namespace tarn::ui
