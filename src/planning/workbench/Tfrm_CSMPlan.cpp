/*
 * Lists the rows of MRP_CSM_Requisition_ALL in one grid with a single text search and an export.
 * One column table feeds both the grid and the search: a click on a column header picks the field
 * that the search box filters on, instead of sorting. The chosen field is kept in the filter bar
 * alone, where searchColumn reads it back.
 */
#include "planning/workbench/Tfrm_CSMPlan.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tarn::planning {

namespace {

struct CsmColumn {
    const char* field;
    const char* title;
    const char* searchCaption; // null: searching goes back to the item code
};

// The order is that of the grid's columns, and a clicked header's index looks up its entry here,
// so grid and table must stay in step. Each field must also appear under the same spelling in the
// list query's select.
const CsmColumn CsmColumns[] = {
    {"INV_ITEN_CODE", "物料编码", nullptr},       {"INV_ITEM_NAME", "物料名称", "按物料名称"},
    {"MAP_NO", "图号", "按图号"},                 {"SPECIFICATION", "规格型号", "按规格型号"},
    {"POR", "缺料数量", nullptr},                 {"DESCRIPTION", "说明", "按描述"},
    {"Periods_Date", "需求日期", nullptr},        {"EngComment", "工程说明", nullptr},
};

const QString CodeField = QStringLiteral("INV_ITEN_CODE");
const QString CodeCaption = QStringLiteral("按物料编码");

} // namespace

Tfrm_CSMPlan::Tfrm_CSMPlan(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("客供料缺料表"));
    using ui::GridColumn;
    QList<GridColumn> columns;
    for (const CsmColumn& c : CsmColumns) {
        const QString field = QLatin1String(c.field);
        // The titles hold Chinese text and need decoding as UTF-8, while the field names are plain
        // ASCII.
        const QString title = QString::fromUtf8(c.title);
        if (field == QLatin1String("POR"))
            columns << GridColumn::number(field, title);
        else if (field == QLatin1String("Periods_Date"))
            columns << GridColumn::date(field, title);
        else
            columns << GridColumn::text(field, title);
    }
    setColumns(columns);
    grid()->setObjectName(QStringLiteral("csmGrid"));
    // A header click chooses the search field, so it must not also reorder the rows.
    grid()->setSortingEnabled(false);
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_CSMPlan::csmGridTitleButtonClick);
    // Numbered in item-code order: the list reads its pages in the order of its key.
    setListQuery(QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY INV_ITEN_CODE, MAIN_ID, ID) AS RN, INV_ITEN_CODE, "
                                "INV_ITEM_NAME, MAP_NO, SPECIFICATION, POR, DESCRIPTION, Periods_Date, EngComment "
                                "FROM MRP_CSM_Requisition_ALL"),
                 {}, QStringLiteral("RN"));
    // The form opens searching by item code, the same state a click on a column without a search
    // caption restores.
    filterBar()->setTextFields({CodeField}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(CodeCaption);
    filterBar()->textEdit()->setObjectName(QStringLiteral("edtItemcode"));
    filterBar()->queryButton()->setObjectName(QStringLiteral("BitBtn1"));
    exportButton()->hide();
    addButton(QStringLiteral("BitBtn4"), QStringLiteral("输出"), [this] { BitBtn4Click(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), [this] { close(); });
    runQuery();
}

// Falls back to the item code when the filter bar has no text field, so the result is never empty.
QString Tfrm_CSMPlan::searchColumn() const
{
    const QStringList& fields = filterBar()->textFields();
    return fields.isEmpty() ? CodeField : fields.first();
}

void Tfrm_CSMPlan::csmGridTitleButtonClick(int column)
{
    const int n = int(sizeof(CsmColumns) / sizeof(CsmColumns[0]));
    // An index outside the table gives null, which is handled like an unsearchable column.
    const CsmColumn* chosen = column >= 0 && column < n ? &CsmColumns[column] : nullptr;
    const bool searchable = chosen && chosen->searchCaption;
    // Field and caption change together so the label matches what is searched. Column 2 gives
    // MAP_NO with 按图号; column 4, POR, has no caption and returns to INV_ITEN_CODE with 按物料编码. No
    // query is started here.
    filterBar()->setTextFields({searchable ? QLatin1String(chosen->field) : CodeField}, QStringLiteral("查询内容"));
    filterBar()->setTextCaption(searchable ? QString::fromUtf8(chosen->searchCaption) : CodeCaption);
}

void Tfrm_CSMPlan::BitBtn4Click()
{
    exportGrid(*grid(), QStringLiteral("客供料缺料表"));
}

} // namespace tarn::planning
