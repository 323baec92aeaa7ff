#include "platform/ui/ListForm.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/DocumentForm.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LongRun.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/UiLog.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace tarn::ui {

ListForm::ListForm(FormContext ctx, QWidget* parent) : KitForm(std::move(ctx), parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    filter_ = new FilterBar(this);
    filter_->setObjectName(QStringLiteral("filterBar"));
    bar->addWidget(filter_, 1);
    print_ = new QToolButton(this);
    print_->setText(QStringLiteral("打印"));
    print_->setToolTip(QStringLiteral("打印列表"));
    export_ = new QToolButton(this);
    export_->setText(QStringLiteral("输出"));
    export_->setToolTip(QStringLiteral("输出列表"));
    bar->addWidget(print_);
    bar->addWidget(export_);
    outer->addLayout(bar);

    grid_ = new GridView(this);
    grid_->setObjectName(QStringLiteral("gridList"));
    grid_->setReadOnly(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    outer->addWidget(grid_, 1);
    rowsModel_ = new DataSetModel(this);
    rowsModel_->setReadOnly(true);
    rowsModel_->setDataSet(&rows_);
    if (context().conn) {
        paged_ = new PagedQueryModel(*context().conn, this);
        connect(paged_, &PagedQueryModel::fetchFailed, this, [this](const QString& message) { op().showError(message); });
    }

    connect(filter_, &FilterBar::queryRequested, this, &ListForm::runQuery);
    connect(print_, &QToolButton::clicked, this, &ListForm::printList);
    connect(export_, &QToolButton::clicked, this, &ListForm::exportList);
    connect(grid_, &GridView::sourceRowActivated, this, &ListForm::openDocument);
    connect(&longRun(), &LongRun::started, this, &ListForm::updateActions);
    connect(&longRun(), &LongRun::finished, this, &ListForm::updateActions);
    updateActions();
}

ListForm::~ListForm() = default;

void ListForm::setColumns(QList<GridColumn> columns)
{
    columns_ = columns;
    rowsModel_->setColumns(columns);
    if (paged_)
        paged_->setColumns(std::move(columns));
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
    if (select_.isEmpty() || isRunning())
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
                paged_->setQuery(sql, values, keyColumn_);
            }))
            return false;
        updateActions();
        emit rowsShown();
        return true;
    }
    // On the worker; the rows shown stay until the new ones have arrived.
    return longRun().start<db::DataSet>(
        QStringLiteral("正在查询…"), RunAccess::Read,
        [sql, values, key = keyColumn_](RunContext& ctx) {
            db::DataSet rows;
            rows.load(ctx.conn(), sql + QStringLiteral(" ORDER BY ") + CheckFieldName(key), values);
            return rows;
        },
        [this](db::DataSet& rows) {
            rows_ = std::move(rows);
            if (grid_->sourceModel() != rowsModel_)
                grid_->setSourceModel(rowsModel_);
            rowsModel_->reload();
            emit rowsShown();
        });
}

int ListForm::rowCount() const
{
    const QAbstractItemModel* source = grid_->sourceModel();
    return source ? source->rowCount() : 0;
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
    printGrid(*grid_, windowTitle());
}

void ListForm::exportList()
{
    exportGrid(*grid_, windowTitle());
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

void ListForm::updateActions()
{
    const bool idle = !isRunning();
    filter_->queryButton()->setEnabled(idle);
    print_->setEnabled(idle);
    export_->setEnabled(idle);
}

} // namespace tarn::ui
