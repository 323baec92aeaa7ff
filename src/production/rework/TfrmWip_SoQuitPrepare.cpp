/*
 * Builds the preparation screen around three grids: the listed orders, the operations of the
 * current order and its material in Grid1. Picking a process, equipment or an item in a chooser
 * writes at once through ReworkPrepare; the buttons delete, correct and submit. Each action first
 * checks the edit right and, except for submitting, that there is a row to work on. It then runs
 * the database step inside guarded, shows a refusal by its message key and reads the grids again,
 * so the screen follows what is stored.
 */
#include "production/rework/TfrmWip_SoQuitPrepare.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/FormKit.h"
#include "shared/SubItemKinds.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QItemSelectionModel>
#include <QToolButton>

namespace tarn::production {

TfrmWip_SoQuitPrepare::TfrmWip_SoQuitPrepare(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), rework_(dm)
{
    setObjectName(QStringLiteral("frmWip_SoQuitPrepare"));
    setWindowTitle(QStringLiteral("销售退货-加工前确定工、料"));
    resize(1000, 660);
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid3"));
    setColumns({ui::GridColumn::flag(QStringLiteral("ENABLE_TO_NEXT"), QStringLiteral("可以确认（选）"), true),
                ui::GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
                ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
                ui::GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                ui::GridColumn::number(QStringLiteral("POR"), QStringLiteral("要求返工")),
                ui::GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("实际返工"), true),
                ui::GridColumn::date(QStringLiteral("Periods_Date"), QStringLiteral("计划期")),
                ui::GridColumn::dateTime(QStringLiteral("Periods_Time"), QStringLiteral("计划开始")),
                ui::GridColumn::date(QStringLiteral("PLAN_DATE"), QStringLiteral("安排")),
                ui::GridColumn::dateTime(QStringLiteral("POR_RECEIVE_Time"), QStringLiteral("计划完成时间"))});
    // The list gets the query without its sort, with "id" named as the key instead: the text
    // passed on ends at SOURCE_TYPE <> 'OM'. If the sort were missing, indexOf would give -1 and
    // left would return the whole text.
    const QString list = ReworkPrepare::ListQuery();
    setListQuery(list.left(list.indexOf(QStringLiteral(" ORDER BY"))), {}, QStringLiteral("id"));
    setEdits(&orderEdits_);
    // Submit reads the tick from WIP_Main and not from the grid, so it has to be stored before the
    // orders are sent; hence AtOnce.
    setEditable(QStringLiteral("ENABLE_TO_NEXT"), ui::ListWrite::AtOnce);
    setEditable(QStringLiteral("PLAN_POR"), ui::ListWrite::AtOnce);

    // The date columns are made editable on the value itself, before the list of columns takes
    // them; the number and text columns pass this as an argument.
    ui::GridColumn start = ui::GridColumn::date(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始"));
    start.editable = true;
    ui::GridColumn end = ui::GridColumn::date(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成"));
    end.editable = true;
    // ID is selected without a column of its own because setEquipment and deleteOperation read it
    // from the row. The ? is the id of the order the operations belong to.
    setDetail({ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
               ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
               ui::GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
               ui::GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称")),
               ui::GridColumn::number(QStringLiteral("TIME_NEED_IN_HOUR"), QStringLiteral("需要工时"), true),
               start, end,
               ui::GridColumn::number(QStringLiteral("ItemPriceUnit"), QStringLiteral("加工单价"), true),
               ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true),
               ui::GridColumn::text(QStringLiteral("WIP_TECH_CODE"), QStringLiteral("制程号"))},
              QStringLiteral("SELECT ID, TechCODE, TechNAME, Equip_CODE, Equip_NAME, TIME_NEED_IN_HOUR, DATE_PLAN_START, "
                             "DATE_PLAN_END, ItemPriceUnit, DESCRIPTION, WIP_TECH_CODE FROM WIP_LINES WHERE MAIN_ID = ?"),
              QStringLiteral("ID"));
    detailGrid()->setObjectName(QStringLiteral("Grid4"));
    setDetailEdits(&lineEdits_);
    // The equipment fields are left out on purpose: they change only through setEquipment, which
    // checks that the equipment can run the line's process.
    for (const char* field : {"TIME_NEED_IN_HOUR", "DATE_PLAN_START", "DATE_PLAN_END", "ItemPriceUnit", "DESCRIPTION"})
        setDetailEditable(QString::fromLatin1(field), ui::ListWrite::AtOnce);
    // The same WipComponentRows condition guards deleting and correcting in ReworkPrepare, so the
    // rows shown are the ones those steps accept. The id is selected for currentMaterial.
    Grid1 = addQueryPage(QStringLiteral("Grid1"), QStringLiteral("返工物料"),
                         {ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                          ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
                          ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                          ui::GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("需要数量"))},
                         QStringLiteral("SELECT id, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, NEED_QTY FROM WIP_SubItems_ALL "
                                        "WHERE WIP_ID = ? AND ")
                             + WipComponentRows(),
                         QStringLiteral("id"), {QStringLiteral("id")});

    db::Connection& conn = dm_.Data_01();
    // The form is the parent and owns each chooser. Read-only follows the edit right as it stands
    // when the form is built; the methods behind the choosers test the right again.
    auto lookup = [this](const char* name) {
        auto* combo = new ui::LookupCombo(this);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setOperator(&dm_.Op());
        combo->setReadOnly(!rights().canEdit);
        return combo;
    };
    dblkTechcode = lookup("dblkTechcode");
    // This select has no ID, so CODE is named as the key.
    dblkTechcode->setSource(std::make_shared<ui::LookupSource>(conn, QStringLiteral("SELECT CODE, NAME, UNIT_NAME FROM BAS_Technics"),
                                                               QVariantList{}, QStringLiteral("CODE")),
                            {{QStringLiteral("CODE"), QStringLiteral("工序编码")}, {QStringLiteral("NAME"), QStringLiteral("工序名称")}});
    connect(dblkTechcode, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& row) {
        if (row.isValid())
            addOperation(row.code);
    });
    // Gets no source here: reloadEquipment gives it one that fits the current operation.
    dblkcEquip = lookup("dblkcEquip");
    connect(dblkcEquip, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& row) {
        if (row.isValid())
            setEquipment(row.code);
    });
    DBLCItemCodeList = lookup("DBLCItemCodeList");
    // ID must stay in this select: the handler below passes the row's key on as the item's id.
    DBLCItemCodeList->setSource(std::make_shared<ui::LookupSource>(conn, QStringLiteral("SELECT ID, CODE, NAME FROM inv_items")),
                                {{QStringLiteral("CODE"), QStringLiteral("物料编码")}, {QStringLiteral("NAME"), QStringLiteral("物料名称")}});
    edtNeedQty = new QDoubleSpinBox(this);
    edtNeedQty->setObjectName(QStringLiteral("edtNeedQty"));
    // Without a range the box would stop at Qt's default of 99.99. The lower end matches the needs
    // ReworkPrepare takes, where 0 is allowed.
    edtNeedQty->setRange(0, 1e9);
    edtNeedQty->setDecimals(3);
    edtNeedQty->setValue(1);
    // The quantity is read at the moment of the pick, so it has to be entered first: 2.5 in the
    // box and then an item gives a line with a need of 2.5.
    connect(DBLCItemCodeList, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& row) {
        if (row.isValid())
            addMaterial(row.key.toInt(), edtNeedQty->value());
    });
    addInput(QStringLiteral("增加工序"), dblkTechcode);
    addInput(QStringLiteral("设备"), dblkcEquip);
    addInput(QStringLiteral("需要数量"), edtNeedQty);
    addInput(QStringLiteral("增加物料"), DBLCItemCodeList);
    // Which equipment may be chosen depends on the line's TechCODE, so each move to another
    // operation replaces the chooser's source.
    connect(detailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { reloadEquipment(); });

    // Shared by the four buttons that change data; the close button gets no rule and works without
    // the edit right.
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    addButton(QStringLiteral("btnDelTech"), QStringLiteral("删除工序"), [this] { deleteOperation(); }, edit);
    addButton(QStringLiteral("btnDelItem"), QStringLiteral("删除物料"), [this] { deleteMaterial(); }, edit);
    addButton(QStringLiteral("btnNeedQty"), QStringLiteral("修改数量"), [this] { correctNeed(); }, edit);
    btnSend = addButton(QStringLiteral("btnSend"), QStringLiteral("提交审批"), [this] { btnSendClick(); }, edit);
    addButton(QStringLiteral("btnClose"), QStringLiteral("退出"), [this] { close(); });
    // Stays last: columns, edits, detail and choosers have to be in place before rows arrive.
    runQuery();
}

void TfrmWip_SoQuitPrepare::say(const char* key, const QString& arg)
{
    QString text = dm_.GetMsg(QString::fromLatin1(ReworkPrepare::Section), QString::fromLatin1(key));
    // Tests for null and not for empty, because filling a text that has no place marker makes Qt
    // print a warning. A caller without an argument must therefore pass a null string.
    if (!arg.isNull())
        text = text.arg(arg);
    context().op->showMessage(text);
}

int TfrmWip_SoQuitPrepare::currentOrder() const
{
    const int row = currentRow();
    // 0 stands for no current order; the adding methods take it as a refusal.
    return row < 0 ? 0 : valueOfRow(row, QStringLiteral("id")).toInt();
}

void TfrmWip_SoQuitPrepare::reloadEquipment()
{
    const int line = detailCurrentRow();
    // Without a current operation the equipment is asked for with an empty process code instead of
    // keeping the list of the line shown before.
    const QString tech = line < 0 ? QString() : detailModel()->value(line, QStringLiteral("TechCODE")).toString();
    const auto [sql, values] = ReworkPrepare::EquipmentFor(tech);
    dblkcEquip->setSource(std::make_shared<ui::LookupSource>(dm_.Data_01(), sql, values),
                          {{QStringLiteral("CODE"), QStringLiteral("设备编码")}, {QStringLiteral("NAME"), QStringLiteral("设备名称")}});
}

int TfrmWip_SoQuitPrepare::addOperation(const QString& techCode)
{
    const int order = currentOrder();
    if (!rights().canEdit || order == 0)
        return 0;
    int id = 0;
    // A failed step leaves here without reading again. A plain refusal (id 0) does read again, so
    // an order another client has submitted drops out of the list.
    if (!guarded([&] { id = rework_.AddOperation(order, techCode); }))
        return 0;
    readAgain();
    return id;
}

bool TfrmWip_SoQuitPrepare::setEquipment(const QString& equipCode)
{
    // The first line when the operator has not chosen one.
    const int line = detailCurrentRow() >= 0 ? detailCurrentRow() : (detailRows()->rowCount() > 0 ? 0 : -1);
    if (!rights().canEdit || line < 0)
        return false;
    const int lineId = detailModel()->value(line, QStringLiteral("ID")).toInt();
    bool set = false;
    if (!guarded([&] { set = rework_.SetEquipment(lineId, equipCode); }))
        return false;
    // No row was changed: the equipment went out of use, cannot run this process, or the line is
    // gone.
    if (!set)
        say("MSG06");
    // Needed after success too, since the equipment's name is filled in by the update and not by
    // the chooser.
    readAgain();
    return set;
}

int TfrmWip_SoQuitPrepare::addMaterial(int itemId, double quantity)
{
    const int order = currentOrder();
    if (!rights().canEdit || order == 0)
        return 0;
    // The issuing department is asked about once per opening of the form.
    if (!deptConfirmed_) {
        // The department found here is dropped; only the refusal counts. AddMaterialLine looks the
        // department up again for the line it writes.
        int deptId = 0;
        QString deptCode, refused;
        if (!guarded([&] { refused = rework_.CheckMaterialLine(order, deptId, deptCode); }))
            return 0;
        if (!refused.isEmpty()) {
            say(refused.toLatin1().constData());
            return 0;
        }
        if (!context().op->confirm(dm_.GetMsg(QString::fromLatin1(ReworkPrepare::Section), QStringLiteral("MSG03"))))
            return 0;
        // Set only after a yes, so a declined question returns with the next item. Once set it
        // holds for the other orders too, until the form is opened anew.
        deptConfirmed_ = true;
    }
    int id = 0;
    QString message;
    if (!guarded([&] { id = rework_.AddMaterialLine(order, itemId, quantity, message); }))
        return 0;
    if (id == 0 && !message.isEmpty())
        say(message.toLatin1().constData());
    readAgain();
    return id;
}

int TfrmWip_SoQuitPrepare::currentMaterial() const
{
    // The row is one of the source model, not of the view, so the id is right when the grid shows
    // its rows in another order. Without a row or with a model of another type the result is 0,
    // which the callers refuse.
    const auto* rows = qobject_cast<const ui::PagedQueryModel*>(Grid1->sourceModel());
    const int row = Grid1->currentSourceRow();
    return !rows || row < 0 ? 0 : rows->value(row, QStringLiteral("id")).toInt();
}

bool TfrmWip_SoQuitPrepare::deleteOperation()
{
    const int line = detailCurrentRow();
    // The question stands last in the condition, so it is asked only when there is a right to
    // delete and a line to delete.
    if (!rights().canEdit || line < 0
        || !context().op->confirm(dm_.GetMsg(QString::fromLatin1(ReworkPrepare::Section), QStringLiteral("MSG07"))))
        return false;
    bool done = false;
    guarded([&] { done = rework_.DeleteOperation(detailModel()->value(line, QStringLiteral("ID")).toInt()); });
    return afterLineChange(done);
}

bool TfrmWip_SoQuitPrepare::deleteMaterial()
{
    // The id is taken before the question, so the answer concerns the line that was current when
    // the button was pressed.
    const int id = currentMaterial();
    if (!rights().canEdit || id <= 0
        || !context().op->confirm(dm_.GetMsg(QString::fromLatin1(ReworkPrepare::Section), QStringLiteral("MSG08"))))
        return false;
    bool done = false;
    guarded([&] { done = rework_.DeleteMaterialLine(id); });
    return afterLineChange(done);
}

bool TfrmWip_SoQuitPrepare::correctNeed()
{
    const int id = currentMaterial();
    if (!rights().canEdit || id <= 0)
        return false;
    bool done = false;
    // Uses the same quantity box as adding material, and asks nothing. A value of 0 keeps the line
    // with nothing to issue.
    guarded([&] { done = rework_.SetMaterialNeed(id, edtNeedQty->value()); });
    return afterLineChange(done);
}

// Common end of both deletions and the correction. It reads again after a failure as well, so
// lines of an order that has left the list disappear from the screen.
bool TfrmWip_SoQuitPrepare::afterLineChange(bool done)
{
    // Another client submitted the order meanwhile, or the need was below 0.
    if (!done)
        say("MSG09");
    readAgain();
    return done;
}

int TfrmWip_SoQuitPrepare::btnSendClick()
{
    // -1 means no right or a failed step, 0 means Submit refused. Three ticked orders with hours
    // give 3 and close the form; if one of them lacks hours the result is 0 and the form stays
    // open. The ticks decide, not the current row.
    if (!rights().canEdit)
        return -1;
    ReworkPrepare::Result result;
    if (!guarded([&] { result = rework_.Submit(); }))
        return -1;
    // badOrder is filled only with MSG05; otherwise a null string goes along so that say leaves
    // the text as it is.
    say(result.message.toLatin1().constData(), result.badOrder.isEmpty() ? QString() : result.badOrder);
    readAgain();
    if (result.submitted > 0)
        close();
    return result.submitted;
}

void TfrmWip_SoQuitPrepare::closeEvent(QCloseEvent* event)
{
    // The base class decides first whether the form may close; the count for the menu entry is
    // renewed only when the close was accepted.
    ui::ListForm::closeEvent(event);
    if (event->isAccepted())
        guarded([&] { dm_.RecountWorkNum(QString::fromLatin1(MenuCode)); });
}

} // namespace tarn::production
