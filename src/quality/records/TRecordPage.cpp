#include "quality/records/TRecordPage.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace tarn::quality {

namespace {

QString RecCaption(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TRecordPage::TRecordPage(TdmUpdata& dm, const RecordTable& table, QWidget* parent)
    : QWidget(parent), data_(std::make_unique<TQualityRecords>(dm, table))
{
    setObjectName(QStringLiteral("page_") + QString::fromLatin1(table.table));
    const bool canEdit = data_->CanEdit();

    QList<ui::GridColumn> columns;
    QList<ui::InspectorRow> rows;
    for (const RecordField& f : table.fields) {
        const QString field = QString::fromLatin1(f.field);
        const QString caption = RecCaption(f.caption);
        switch (f.kind) {
        case RecordField::Kind::Text:
            columns.append(ui::GridColumn::text(field, caption));
            rows.append(ui::InspectorRow::text(field, caption));
            break;
        case RecordField::Kind::Count:
            columns.append(ui::GridColumn::number(field, caption, false, true));
            rows.append(ui::InspectorRow::integer(field, caption));
            break;
        case RecordField::Kind::Ratio:
            columns.append(ui::GridColumn::number(field, caption));
            rows.append(ui::InspectorRow::number(field, caption));
            break;
        }
    }
    columns.append(ui::GridColumn::date(QStringLiteral("START_DATE"), QStringLiteral("启用时间")));
    columns.append(ui::GridColumn::date(QStringLiteral("END_DATE"), QStringLiteral("停用时间")));
    columns.append(ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")));
    rows.append(ui::InspectorRow::date(QStringLiteral("START_DATE"), QStringLiteral("启用时间")));
    rows.append(ui::InspectorRow::date(QStringLiteral("END_DATE"), QStringLiteral("停用时间")));
    rows.append(ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("说明")));
    const bool aims = QLatin1String(table.table) == QLatin1String("MQM_01_quality_aim");
    rows.append(ui::InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), aims ? QStringLiteral("建立时间") : QStringLiteral("创建时间")));
    rows.append(ui::InspectorRow::text(QStringLiteral("CREATED_BY"), QStringLiteral("创建人id"), true));
    rows.append(ui::InspectorRow::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后更新时间")));
    rows.append(ui::InspectorRow::text(QStringLiteral("LAST_UPDATED_BY"), QStringLiteral("最后更新人id"), true));

    Model = new ui::DataSetModel(this);
    Model->setDataSet(&data_->Rows());
    Model->setColumns(columns);
    Grid = ui::NewReadGrid(this, "Grid", Model);
    Grid->setObjectName(QStringLiteral("Grid_") + QString::fromLatin1(table.table)); // unique in its form
    Navigator = new ui::RowNavigator(*Grid, *Model, *data_, this);
    Navigator->setObjectName(QStringLiteral("Navigator"));
    Navigator->setEditOnInsert(false);
    Navigator->setEnabled(canEdit);

    Inspector = new ui::RowInspector(this);
    Inspector->setObjectName(QStringLiteral("Inspector"));
    Inspector->setRows(rows);
    Inspector->limitTo(dm.Data_01().columnFacts(), data_->TableName());
    Inspector->setModel(Model);
    Inspector->setReadOnly(!canEdit);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(Inspector);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(Grid);
    split->addWidget(scroll);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Navigator, 0, Qt::AlignLeft);
    layout->addWidget(split, 1);

    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { BindCurrent(); });
    connect(Model, &QAbstractItemModel::modelReset, this, [this] { BindCurrent(); });
    connect(Model, &QAbstractItemModel::rowsInserted, this, [this] { BindCurrent(); });
    connect(Model, &QAbstractItemModel::rowsRemoved, this, [this] { BindCurrent(); });
    BindCurrent();
}

TRecordPage::~TRecordPage() = default;

void TRecordPage::BindCurrent()
{
    const int row = Grid->currentSourceRow();
    Inspector->bind(&data_->Rows(), row >= 0 && row < data_->Rows().rowCount() ? row : -1);
}

void TRecordPage::Open()
{
    if (data_->IsOpen())
        return;
    data_->Open();
    ShowRows();
}

bool TRecordPage::SetOwner(qint64 ownerId, const QString& ownerText)
{
    if (ownerId != data_->OwnerID() && !PostPending())
        return false;
    data_->SetOwner(ownerId, ownerText);
    ShowRows();
    return true;
}

bool TRecordPage::PostPending()
{
    Inspector->commitPending();
    return Navigator->PostPending();
}

void TRecordPage::ShowRows()
{
    Navigator->Reload(0);
    BindCurrent();
}

} // namespace tarn::quality
