/*
 * Builds a read-only query form over MRP_MAIN: a list of runs above, the bucket rows of the
 * selected run below, and an export of those rows. The constructor sets up columns, queries and
 * buttons before it runs the list query, then moves the selection to the last row. The selection
 * drives the rest, since the export title takes its date from the current row.
 */
#include "planning/workbench/TfrmSo_MrpQry.h"
#include "planning/workbench/MrpBucketColumns.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QToolButton>

namespace tarn::planning {

TfrmSo_MrpQry::TfrmSo_MrpQry(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("MRP结果查询"));
    using ui::GridColumn;
    setColumns({GridColumn::dateTime(QStringLiteral("MRP_DATE"), QStringLiteral("运行日期")),
                GridColumn::text(QStringLiteral("Has_Change_Other"), QStringLiteral("生成执行计划")),
                GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明")),
                GridColumn::text(QStringLiteral("CREATED_BY_NAME"), QStringLiteral("创建人")),
                GridColumn::dateTime(QStringLiteral("LAST_UPDATE_DATE"), QStringLiteral("修改日期")),
                GridColumn::number(QStringLiteral("LAST_UPDATED_BY"), QStringLiteral("修改人ID"), false, true)});
    grid()->setObjectName(QStringLiteral("Grid2"));
    setListQuery(QStringLiteral("SELECT ID, MRP_DATE, Has_Change_Other, COMMENT, CREATED_BY_NAME, LAST_UPDATE_DATE, "
                                "LAST_UPDATED_BY FROM MRP_MAIN WHERE Has_Change_Other = 'Y'"),
                 {}, QStringLiteral("ID"));
    setDetail(MrpBucketColumns(true, false), MrpBucketSelect(), QStringLiteral("RN"));
    detailGrid()->setObjectName(QStringLiteral("Grid1"));
    // The stock export button gives way to BitBtn1, which exports the detail grid under a title
    // dated from the selected run.
    exportButton()->hide();
    QToolButton* out = addButton(QStringLiteral("BitBtn1"), QStringLiteral("输出物料计划"), [this] { BitBtn1Click(); });
    out->setToolTip(QStringLiteral("输出到EXCEL文件中进行检查"));
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), [this] { close(); });
    // The row count is read straight afterwards, so the rows must be loaded when this returns.
    runQuery();
    // At the latest run.
    if (rowCount() > 0)
        grid()->setCurrentSourceRow(rowCount() - 1);
}

QString TfrmSo_MrpQry::exportTitle() const
{
    const int row = currentRow();
    // Without a selected row the date stays null and formats as an empty string, leaving the MSG01
    // text alone as the title. A run of 2024-03-05 14:30 adds 2024-03-05, so two runs on one day
    // share a title.
    const QDateTime date = row < 0 ? QDateTime() : valueOfRow(row, QStringLiteral("MRP_DATE")).toDateTime();
    return dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")) + date.toString(QStringLiteral("yyyy-MM-dd"));
}

void TfrmSo_MrpQry::BitBtn1Click()
{
    exportGrid(*detailGrid(), exportTitle());
}

} // namespace tarn::planning
