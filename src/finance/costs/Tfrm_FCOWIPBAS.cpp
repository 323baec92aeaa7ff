/*
 * Finds equipment by code, lists the processes of the chosen equipment and edits the cost rates of
 * the chosen process. Control runs down three levels: an equipment row fills gridTechnics through
 * showEquipment, and a process row fills the two rate grids through showProcess. The rates are
 * columns of the process's own row in WIP_EQUIPMENT_Technics, so its id is the key for reading,
 * saving and pasting. Each step that replaces what the rate grids show calls SaveRates first.
 * Copying keeps just a process id, and pasting hands that id and the current one to CostRates.
 */
#include "finance/costs/Tfrm_FCOWIPBAS.h"
#include "finance/costs/RateColumns.h"
#include "platform/os/Operator.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::finance {

namespace {

// Selects one process by its id, which is also the key column both rate grids pass to setQuery.
// The two grids run the same statement and differ only in the columns they show.
QString ProcessRateRow()
{
    return QStringLiteral("SELECT id, %1 FROM WIP_EQUIPMENT_Technics WHERE id = ?")
        .arg(CostRates::ProcessColumns().join(QStringLiteral(", ")));
}

} // namespace

Tfrm_FCOWIPBAS::Tfrm_FCOWIPBAS(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), rates_(dm)
{
    // Leaves frm_FCOWIPBAS, the same form name btnPasteClick uses to look up its message.
    setObjectName(QString::fromLatin1(ClassName).mid(1));
    setWindowTitle(QStringLiteral("设备工艺费率"));
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("gridEquipment"));
    setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("设备编码")),
                ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("设备名称")),
                ui::GridColumn::choice(QStringLiteral("Use_State"), QStringLiteral("状态"),
                                       {{QStringLiteral("INUSE"), QStringLiteral("正常")},
                                        {QStringLiteral("NOUSE"), QStringLiteral("停用")}}),
                ui::GridColumn::choice(QStringLiteral("EQUIP_TYPE"), QStringLiteral("类型"),
                                       {{QStringLiteral("B"), QStringLiteral("离散设备")},
                                        {QStringLiteral("W"), QStringLiteral("工作中心")}}),
                ui::GridColumn::text(QStringLiteral("PRODUCT_LINE_CODE"), QStringLiteral("生产线")),
                ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明")),
                ui::GridColumn::text(QStringLiteral("VENDOR_INFO"), QStringLiteral("供应商信息"))});
    edtCode = new QLineEdit;
    edtCode->setObjectName(QStringLiteral("edtCode"));
    addInput(QStringLiteral("设备编码"), edtCode);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsTechnics"));
    auto* layout = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    connect(RateButton(buttons, QStringLiteral("btnCopy"), QStringLiteral("复制工艺成本数据")), &QToolButton::clicked,
            this, [this] { btnCopyClick(); });
    connect(RateButton(buttons, QStringLiteral("btnPaste"), QStringLiteral("粘贴工艺成本数据")),
            &QToolButton::clicked, this, [this] { btnPasteClick(); });
    connect(RateButton(buttons, QStringLiteral("btnSave"), QStringLiteral("保存")), &QToolButton::clicked, this,
            [this] { SaveRates(); });
    buttons->addStretch();
    gridTechnics = new ui::EditableGrid(context(), QStringLiteral("gridTechnics"), page);
    gridTechnics->setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("工艺编码")),
                              ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("工艺名称")),
                              ui::GridColumn::text(QStringLiteral("UNIT_NAME"), QStringLiteral("单位")),
                              ui::GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("产能系数")),
                              ui::GridColumn::number(QStringLiteral("PrepareTime"), QStringLiteral("准备时间(分)")),
                              ui::GridColumn::flag(QStringLiteral("DEFAULT_EQUEIPMENT"), QStringLiteral("默认")),
                              ui::GridColumn::flag(QStringLiteral("DEFAULT_TECH_EQUEIP"), QStringLiteral("基准")),
                              ui::GridColumn::number(QStringLiteral("WorkerNum"), QStringLiteral("人数"), false, true),
                              ui::GridColumn::text(QStringLiteral("Use_State"), QStringLiteral("状态")),
                              ui::GridColumn::number(QStringLiteral("LOTQTY"), QStringLiteral("批量")),
                              ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))});
    layout->addWidget(gridTechnics, 2);
    // Moving to another process reloads the rate grids; showProcess saves the edits of the
    // previous one before it does so.
    connect(gridTechnics, &ui::EditableGrid::currentRowChanged, this, [this] { showProcess(); });
    QList<ui::GridColumn> first = RateColumns(CostRates::FirstGrid(), ProcessRateTypes());
    // This pair is added by hand because its two fields do not share a stem: MakePrice_SE goes
    // with TechPrice_Type. Inserting at 2 and then at 3 keeps them side by side as the third and
    // fourth columns, and the column that was third becomes the fifth.
    first.insert(2, ui::GridColumn::number(QStringLiteral("MakePrice_SE"), QStringLiteral("制造费用 费率"), true));
    first.insert(3, ui::GridColumn::choice(QStringLiteral("TechPrice_Type"), QStringLiteral("制造费用 费用类型"),
                                           ProcessRateTypes(), true));
    int n = 0;
    for (ui::EditableGrid** g : {&gridRates1, &gridRates2}) {
        *g = new ui::EditableGrid(context(), QStringLiteral("gridRates%1").arg(++n), page);
        // n is already raised by the naming above, so gridRates1 gets the extended first list and
        // gridRates2 the plain second one.
        const QList<ui::GridColumn> columns = n == 1 ? first : RateColumns(CostRates::SecondGrid(), ProcessRateTypes());
        (*g)->setColumns(columns);
        (*g)->setEdits(&edits_);
        // Every column of the rate grids can be edited, the inserted pair included, so the fields
        // are taken from the column list itself.
        for (const ui::GridColumn& c : columns)
            (*g)->setEditable(c.field);
        // With stretches of 2, 1 and 1, the process grid gets about half of the height and each
        // rate grid a quarter.
        layout->addWidget(*g, 1);
    }
    addPage(page, QStringLiteral("工艺成本费率"), [this](int row) { showEquipment(row); });
}

void Tfrm_FCOWIPBAS::BitBtn1Click()
{
    // The search replaces the equipment list and with it the process shown, so it is not run while
    // pending rates cannot be written.
    if (!SaveRates())
        return;
    // ID is fetched without being shown; showEquipment needs it to find the processes by Equip_id.
    ListByCode(*this, QStringLiteral("WIP_EQUIPMENT"),
               QStringLiteral("ID, CODE, NAME, Use_State, EQUIP_TYPE, PRODUCT_LINE_CODE, DESCRIPTION, VENDOR_INFO"),
               edtCode->text());
}

void Tfrm_FCOWIPBAS::ShowEquipment(const QString& code)
{
    edtCode->setText(code);
    BitBtn1Click();
}

void Tfrm_FCOWIPBAS::showEquipment(int sourceRow)
{
    // Must come before gridTechnics changes, while the rate grids still belong to the process that
    // was edited.
    SaveRates();
    if (sourceRow < 0) {
        gridTechnics->clear();
        // With the process grid empty, showProcess finds no row and clears both rate grids.
        showProcess();
        return;
    }
    gridTechnics->setQuery(QStringLiteral("SELECT id, CODE, NAME, UNIT_NAME, QUANTITY, PrepareTime, DEFAULT_EQUEIPMENT, "
                                          "DEFAULT_TECH_EQUEIP, WorkerNum, Use_State, LOTQTY, DESCRIPTION "
                                          "FROM WIP_EQUIPMENT_Technics WHERE Equip_id = ?"),
                           {valueOfRow(sourceRow, QStringLiteral("ID"))}, QStringLiteral("id"), QStringLiteral("CODE"));
    // Called directly so that the rates follow the new equipment even if the current row number
    // stays the same, for instance row 0 before and after.
    showProcess();
}

void Tfrm_FCOWIPBAS::showProcess()
{
    SaveRates();
    const int row = gridTechnics->currentRow();
    // The row count is checked as well as the current row, so an empty grid is never asked for an
    // id.
    if (row < 0 || gridTechnics->rowCount() == 0) {
        gridRates1->clear();
        gridRates2->clear();
        return;
    }
    const QVariant id = gridTechnics->value(row, QStringLiteral("id"));
    gridRates1->setQuery(ProcessRateRow(), {id}, QStringLiteral("id"));
    gridRates2->setQuery(ProcessRateRow(), {id}, QStringLiteral("id"));
}

void Tfrm_FCOWIPBAS::btnCopyClick()
{
    const int row = gridTechnics->currentRow();
    // Only the id is kept, not the rates, so a paste works from what is stored for that process at
    // that time. The id outlasts a change of equipment, which lets rates be carried from one
    // machine's process to another's.
    if (row >= 0 && gridTechnics->rowCount() > 0)
        copied_ = gridTechnics->value(row, QStringLiteral("id"));
}

bool Tfrm_FCOWIPBAS::btnPasteClick()
{
    const int row = gridTechnics->currentRow();
    if (row < 0 || gridTechnics->rowCount() == 0)
        return false;
    // An invalid id means nothing has been copied since the form was opened; the user is told so
    // and nothing is written.
    if (!copied_.isValid()) {
        op().showMessage(dm_.GetMsg(QStringLiteral("frm_FCOWIPBAS"), QStringLiteral("MSG_PasteFirst")));
        return false;
    }
    // Pending edits are written before the paste, so they cannot be saved over the pasted rates
    // afterwards.
    if (!SaveRates())
        return false;
    bool pasted = false;
    // The source comes first and the target second: copying on id 12 and pasting on id 40 calls
    // PasteProcessRates(12, 40).
    if (!guarded([&] { pasted = rates_.PasteProcessRates(copied_.toInt(), gridTechnics->value(row, QStringLiteral("id")).toInt()); }))
        return false;
    // Reads the row again so the grids show the rates now stored, whether or not the paste
    // reported a change.
    showProcess();
    return pasted;
}

bool Tfrm_FCOWIPBAS::SaveRates()
{
    // The grids are saved in turn and the first failure ends the loop. The null check matters
    // while the constructor is still building the page.
    for (ui::EditableGrid* g : {gridRates1, gridRates2})
        if (g && !g->save())
            return false;
    return true;
}

} // namespace tarn::finance
