/*
 * Builds one record page from a RecordTable: the described fields turn into grid columns and
 * editor rows in step, and the dates, the remark and the stamps follow. The rows live in data_,
 * which the model, the editor and the navigator all work on, so the page's own methods forward to
 * data_ or editor_ and then show the result. A change of owner has a fixed order: save the pending
 * edit, switch the owner, show the new rows.
 */
#include "quality/records/TRecordPage.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "shared/TdmUpdata.h"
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
    // Both lists grow in the same pass, so grid and editor keep the field order of the table. The
    // switch has no default: a new Kind needs its own case here, or its fields appear in neither
    // list.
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
    // The creation stamp of this one table has a caption of its own; the field behind it is the
    // same.
    const bool aims = QLatin1String(table.table) == QLatin1String("MQM_01_quality_aim");
    rows.append(ui::InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), aims ? QStringLiteral("建立时间") : QStringLiteral("创建时间")));
    rows.append(ui::InspectorRow::text(QStringLiteral("CREATED_BY"), QStringLiteral("创建人id"), true));
    rows.append(ui::InspectorRow::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("最后更新时间")));
    rows.append(ui::InspectorRow::text(QStringLiteral("LAST_UPDATED_BY"), QStringLiteral("最后更新人id"), true));

    Model = new ui::DataSetModel(this);
    Model->setDataSet(&data_->Rows());
    Model->setColumns(columns);
    editor_ = ui::NewRecordEditor(this, "Grid", Model, *data_, "Navigator", rows);
    Grid = editor_.grid;
    Grid->setObjectName(QStringLiteral("Grid_") + QString::fromLatin1(table.table)); // unique in its form
    Navigator = editor_.navigator;
    Inspector = editor_.inspector;
    Inspector->limitTo(dm.Data_01().columnFacts(), data_->TableName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    editor_.addTo(layout).setEditable(canEdit);
}

TRecordPage::~TRecordPage() = default;

void TRecordPage::Open()
{
    // Showing the page again must not read the table a second time, which would also put the
    // cursor back on the first entry.
    if (data_->IsOpen())
        return;
    data_->Open();
    ShowRows();
}

bool TRecordPage::SetOwner(qint64 ownerId, const QString& ownerText)
{
    // The save has to come before data_->SetOwner, which drops unsaved changes. The test
    // short-circuits, so PostPending runs just when the owner id differs.
    if (ownerId != data_->OwnerID() && !PostPending())
        return false;
    data_->SetOwner(ownerId, ownerText);
    ShowRows();
    return true;
}

bool TRecordPage::PostPending()
{
    return editor_.postPending();
}

void TRecordPage::ShowRows()
{
    // The navigator is reset first, so that the editor then shows the entry the cursor has come
    // to.
    Navigator->Reload(0);
    editor_.showCurrent();
}

} // namespace tarn::quality
