/*
 * Shows order lines or work orders in a list and, on pages below it, the estimate of the current
 * one, its sub-material sums, totals and receipts. The kind given at construction picks the
 * tables, keys, columns and queries, and the three small classes at the end differ in that kind
 * and their titles. Cell edits pass through Edits, which looks up the submitted mark again before
 * writing, while estimating and submitting are left to CostEstimate. Pending cell edits are saved
 * before the row, the query or the estimate changes, and the list is read again afterwards so that
 * marks and pages follow the database.
 */
#include "finance/costs/TCostEstimateForm.h"
#include "finance/costs/Tfrm_FCOPOBAS.h"
#include "finance/costs/Tfrm_FCOWIPBAS.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/EditableGrid.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridColumnGroups.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LongRun.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tarn::finance {

namespace {

using Kind = CostEstimate::Kind;
using ui::GridColumn;

// The ten rate-carrying elements in the order of the rate grids, with their captions.
QList<QPair<QString, QString>> Elements()
{
    QList<QPair<QString, QString>> list;
    for (const CostRates::Element& e : CostRates::FirstGrid() + CostRates::SecondGrid())
        list.append({QString::fromLatin1(e.stem), QString::fromUtf8(e.caption)});
    return list;
}

// Columns of the elements with `suffix`, editable or not.
QList<GridColumn> ElementColumns(const QString& suffix, bool editable)
{
    QList<GridColumn> columns;
    for (const auto& [stem, caption] : Elements())
        columns << GridColumn::number(stem + suffix, caption, editable);
    return columns;
}

// Lets the totals page build its SELECT from the very columns it shows, so a column added to
// TotalColumns is also read.
QStringList Fields(const QList<GridColumn>& columns)
{
    QStringList f;
    for (const GridColumn& c : columns)
        f << c.field;
    return f;
}

// The thirteen stock-line elements with captions: what the sums and totals pages show.
QList<GridColumn> TotalColumns(bool withPlan)
{
    // The totals page asks for PlanPrice, which its query reads from the cost table. The sums page
    // passes false, since it adds up issued stock lines and has no planned cost to show.
    QList<GridColumn> columns;
    if (withPlan)
        columns << GridColumn::number(QStringLiteral("PlanPrice"), QStringLiteral("计划成本"));
    columns << GridColumn::number(QStringLiteral("MtrlPrice_SE"), QStringLiteral("材料"))
            << GridColumn::number(QStringLiteral("ScPrice_SE"), QStringLiteral("外协加工费"))
            << GridColumn::number(QStringLiteral("MakePrice_SE"), QStringLiteral("制造费用"));
    return columns + ElementColumns(QStringLiteral("_SE"), false);
}

// Adds up the cost of the stock lines issued ('O') to one order or order line. An aggregate
// without GROUP BY gives one row even when nothing was issued, and COALESCE then turns the null
// sums into 0, so the page shows n = 0 and zeros instead of staying blank. A kind other than
// Subcontract is taken as a work order, so this is not meant for purchases.
QString SumsQuery(Kind kind)
{
    QStringList sums;
    for (const QString& c : CostEstimate::LineCostColumns())
        sums << QStringLiteral("COALESCE(SUM(t.%1), 0) AS %1").arg(c);
    return QStringLiteral("SELECT COUNT(*) AS n, %1 FROM Trans_Lines_Cost t JOIN inv_material_transactions_Detail d "
                          "ON d.id = t.TransLid JOIN inv_material_transactions_main m ON m.ID = d.doc_ID "
                          "WHERE m.Transaction_type = 'O' AND m.OPERATE_TYPE = '%2' AND d.SOURCE_LINE_ID = ?")
        .arg(sums.join(QStringLiteral(", ")), kind == Kind::Subcontract ? QStringLiteral("SC") : QStringLiteral("WIP"));
}

// Work orders carry the mark on the order itself, the other two on the order line. The list
// columns and submitted() both take the name from here and so stay in step.
const char* MarkOf(Kind kind) { return kind == Kind::WorkOrder ? "CostOk" : "CostOk_SE"; }

} // namespace

TCostEstimateForm::Edits::Edits(TdmUpdata& dm, Kind kind, QString table, QString key)
    : ui::TableListEdits(std::move(table), std::move(key)), dm_(dm), kind_(kind)
{
}

// The grid is already closed for rows listed as submitted, but the list may be older than the
// database, so the mark is read again on the connection that writes. Throwing here leaves the base
// class's write unreached and the value unchanged.
void TCostEstimateForm::Edits::writeValue(db::Connection& conn, const QVariant& key, const QString& field,
                                          const QVariant& value)
{
    // The line (or order) the estimate row belongs to must still be unsubmitted.
    QString sql;
    // For purchase and subcontract lines the key of the cost row is also the ID of the order line.
    // For a work order the key is one operation, so the query goes through WIP_LINES_Cost to the
    // order that holds the mark.
    if (kind_ == Kind::Purchase)
        sql = QStringLiteral("SELECT CostOk_SE FROM PO_LINE_ALL WHERE ID = ?");
    else if (kind_ == Kind::Subcontract)
        sql = QStringLiteral("SELECT CostOk_SE FROM SC_LINE_ALL WHERE ID = ?");
    else
        sql = QStringLiteral("SELECT w.CostOk FROM WIP_Main w JOIN WIP_LINES_Cost c ON c.Wipid = w.id WHERE c.WipLid = ?");
    // Trimmed so that a 'Y' padded by a fixed-width column still counts. A null mark reads as
    // empty text and lets the write through.
    if (conn.scalar(sql, {key}).toString().trimmed() == QLatin1String("Y"))
        throw db::DbError(dm_.GetMsg(QString::fromLatin1(CostEstimate::Section), QStringLiteral("MSG_Submitted"))
                              .arg(key.toString()));
    ui::TableListEdits::writeValue(conn, key, field, value);
}

// The table and key handed to edits_ must belong to the same kind as the cost query built further
// down: the key column selected there is what writeValue receives.
TCostEstimateForm::TCostEstimateForm(TdmUpdata& dm, Kind kind, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), kind_(kind),
      edits_(dm, kind,
             kind == Kind::Purchase      ? QStringLiteral("Po_LINE_Cost")
             : kind == Kind::Subcontract ? QStringLiteral("SC_LINE_Cost")
                                         : QStringLiteral("WIP_LINES_Cost"),
             kind == Kind::Purchase      ? QStringLiteral("PoLid")
             : kind == Kind::Subcontract ? QStringLiteral("ScLid")
                                         : QStringLiteral("WipLid"))
{
    filterBar()->hide();
    const bool wip = kind == Kind::WorkOrder;
    const QString mark = QString::fromLatin1(MarkOf(kind));
    if (wip) {
        setColumns({GridColumn::flag(QStringLiteral("opState"), QStringLiteral("选择"), true),
                    GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("生产单号")),
                    GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("加工件编码")),
                    GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("加工件名称")),
                    GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                    GridColumn::number(QStringLiteral("POR"), QStringLiteral("生产数量")),
                    GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("验收数量")),
                    GridColumn::dateTime(QStringLiteral("ACT_ACCEPT_DATE"), QStringLiteral("验收日期")),
                    GridColumn::flag(mark, QStringLiteral("已提交"))});
    } else {
        const bool po = kind == Kind::Purchase;
        setColumns({GridColumn::flag(QStringLiteral("opState"), QStringLiteral("选择"), true),
                    GridColumn::text(QStringLiteral("PO_CODE"), po ? QStringLiteral("采购单号") : QStringLiteral("外协单号")),
                    GridColumn::text(QStringLiteral("VENDOR_CODE"), po ? QStringLiteral("供应商编码") : QStringLiteral("外协商编码")),
                    GridColumn::text(QStringLiteral("VENDOR_NAME"), po ? QStringLiteral("供应商名称") : QStringLiteral("外协商名称")),
                    GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                    GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                    GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("单价")),
                    GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("订单数量")),
                    GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("验收数量")),
                    GridColumn::dateTime(QStringLiteral("ACT_ACCEPT_DATE"), QStringLiteral("验收日期")),
                    GridColumn::flag(mark, QStringLiteral("已提交"))});
    }
    // Just the text of the statement is taken here, with two null dates bound for its range.
    // btnQueryClick puts in the real statement and values once the user asks for them. The key is
    // spelled id for work orders and ID otherwise, and the pages below name it the same way.
    setListQuery(CostEstimate::ListQuery(kind, QDateTime(), QDateTime(), QString(), false).sql, {QDateTime(), QDateTime()},
                 wip ? QStringLiteral("id") : QStringLiteral("ID"));
    // Ticks are kept in the window as a working selection for the batch buttons, read back by
    // ticked().
    setEditable(QStringLiteral("opState"), ui::ListWrite::InWindow);
    grid()->setObjectName(QStringLiteral("Grid1"));

    dtpBegin = new QDateTimeEdit;
    dtpBegin->setObjectName(QStringLiteral("dtpBegin"));
    dtpBegin->setCalendarPopup(true);
    dtpEnd = new QDateTimeEdit;
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    dtpEnd->setCalendarPopup(true);
    addInput(QStringLiteral("从"), dtpBegin);
    addInput(QStringLiteral("到"), dtpEnd);
    edtCode = new QLineEdit;
    edtCode->setObjectName(wip ? QStringLiteral("edtCode") : QStringLiteral("edtVenCode"));
    addInput(wip ? QStringLiteral("加工件编码") : kind == Kind::Purchase ? QStringLiteral("供应商") : QStringLiteral("外协商"),
             edtCode);
    chkCostOk = new QCheckBox(QStringLiteral("含已提交"));
    chkCostOk->setObjectName(QStringLiteral("chkCostOk"));
    if (kind == Kind::Purchase)
        chkCostOk->setToolTip(QStringLiteral("含已设置费用采购单（选）"));
    addInput(QString(), chkCostOk);
    // The default start comes from CostEstimate and may fail. Guarded, a failure leaves the editor
    // at its own initial date and the rest of the form is still built.
    guarded([&] {
        CostEstimate est(dm_);
        dtpBegin->setDateTime(est.DefaultStart(kind));
    });
    // One day past the session time keeps the whole of today in the range: at 10:00 on the 5th the
    // end is 10:00 on the 6th, beyond midnight.
    dtpEnd->setDateTime(dm_.SessionNow().addDays(1));

    // Three rules grow from one another: `open` wants edit rights and an unsubmitted row,
    // `estimate` adds a condition on the form, and `batch` wants edit rights alone because it
    // works on ticks and not on the current row.
    ui::ListButtonRule open;
    open.needsEdit = true;
    open.rowAllows = [this](int row) { return !submitted(row); };
    ui::ListButtonRule estimate = open;
    // A purchase or subcontract line that has its estimate row cannot be estimated again from this
    // button, which protects amounts corrected by hand. A work order may be, since its operations
    // can be estimated at different times. hasEstimate_ is set by the cost page, which then calls
    // updateActions().
    estimate.formAllows = [this] { return kind_ == Kind::WorkOrder || !hasEstimate_; };
    ui::ListButtonRule batch;
    batch.needsEdit = true;
    addButton(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { btnQueryClick(); });
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("全选"), [this] { tickAll(true); });
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("全不选"), [this] { tickAll(false); });
    QToolButton* b = addButton(QStringLiteral("btnNewCose"), QStringLiteral("估算费用"), [this] { btnNewCoseClick(); }, estimate);
    b->setToolTip(QStringLiteral("系统核算后，允许手工修正费用"));
    b = addButton(QStringLiteral("btnSave"), kind == Kind::Purchase ? QStringLiteral("提交") : QStringLiteral("汇总并提交"),
                  [this] { btnSaveClick(); }, open);
    b->setToolTip(QStringLiteral("提交后，将不能进行修改！"));
    addButton(QStringLiteral("BitBtn5"), QStringLiteral("批量核算费用"), [this] { BitBtn5Click(); }, batch);
    addButton(QStringLiteral("BitBtn6"), kind == Kind::Purchase ? QStringLiteral("批量提交") : QStringLiteral("批量汇总并提交"),
              [this] { BitBtn6Click(); }, batch);

    // The estimate being edited.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsCost"));
    auto* layout = new QVBoxLayout(page);
    if (wip) {
        gridOps = new ui::GridView(page);
        gridOps->setObjectName(QStringLiteral("gridOps"));
        opsModel_ = new ui::DataSetModel(gridOps);
        opsModel_->setColumns({GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工艺编码")),
                               GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工艺名称")),
                               GridColumn::text(QStringLiteral("TechUNIT"), QStringLiteral("单位")),
                               GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完工数量")),
                               GridColumn::number(QStringLiteral("ActUsedHour"), QStringLiteral("实际工时")),
                               GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数量")),
                               GridColumn::number(QStringLiteral("TIME_NEED_IN_HOUR"), QStringLiteral("需要工时")),
                               GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
                               GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称")),
                               GridColumn::flag(QStringLiteral("Estimated"), QStringLiteral("已估算"))});
        opsModel_->setReadOnly(true);
        // The model reads ops_ in place, so each load of ops_ has to be followed by a reload of
        // the model, as showOperations() does.
        opsModel_->setDataSet(&ops_);
        gridOps->setSourceModel(opsModel_);
        // Connected after the model is set, because a Qt view gets a new selection model along
        // with a new model and a connection to the old one would go silent.
        connect(gridOps->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { followOperation(); });
        layout->addWidget(gridOps);
    }
    gridCost = new ui::EditableGrid(context(), QStringLiteral("gridCost"), page);
    layout->addWidget(gridCost);
    QList<GridColumn> columns;
    QString caption;
    QString select;
    QList<ui::ColumnGroup> groups;
    // Each branch fills the same four things: caption, columns, groups and a SELECT whose %1 later
    // takes the editable fields. The first group lists the leading columns by index, and the
    // second is left empty for the loop below.
    if (kind == Kind::Purchase) {
        caption = QStringLiteral("费用估算");
        columns << GridColumn::number(QStringLiteral("MtrlPrice_SE"), QStringLiteral("金额"), true);
        columns += ElementColumns(QStringLiteral("_SE"), true);
        groups = {{QStringLiteral("采购费"), {0}}, {QStringLiteral("附加费用"), {}}};
        select = QStringLiteral("SELECT PoLid, %1 FROM Po_LINE_Cost WHERE PoLid = ?");
    } else if (kind == Kind::Subcontract) {
        caption = QStringLiteral("外协费用估算");
        // SC_LINE_Cost keeps two sets of amounts in one row. The unsuffixed columns edited here
        // are the subcontract line's own cost; the _SE columns of the same row are what the totals
        // page reads.
        columns << GridColumn::number(QStringLiteral("ScPrice"), QStringLiteral("金额"), true);
        columns += ElementColumns(QString(), true);
        groups = {{QStringLiteral("外协加工费"), {0}}, {QStringLiteral("附加费用"), {}}};
        select = QStringLiteral("SELECT ScLid, %1 FROM SC_LINE_Cost WHERE ScLid = ?");
    } else {
        caption = QStringLiteral("加工件费用估算");
        // These three come from WIP_LINES and are not editable, so they stand in the SELECT by
        // name and are left out of %1. The query is by order and gives one row for each estimated
        // operation, where the other kinds query by the line itself.
        columns << GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工艺编码"))
                << GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工艺名称"))
                << GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码"));
        columns += ElementColumns(QStringLiteral("_SE"), true);
        groups = {{QStringLiteral("工序"), {0, 1, 2}}, {QStringLiteral("附加费用"), {}}};
        select = QStringLiteral("SELECT c.WipLid, l.TechCODE, l.TechNAME, l.Equip_CODE, %1 FROM WIP_LINES_Cost c "
                                "JOIN WIP_LINES l ON l.id = c.WipLid WHERE c.Wipid = ?");
    }
    // Everything after the first group's columns goes into the second. With ten elements a
    // purchase has columns 0 to 10, so 1 to 10 are added; a work order has 0 to 12, so 3 to 12
    // are. This works as long as the first group holds the leading columns without a gap.
    for (int i = groups.first().columns.size(); i < columns.size(); ++i)
        groups.last().columns << i;
    gridCost->setColumns(columns);
    gridCost->setEdits(&edits_);
    // Gathers the editable fields for the SELECT, so that what can be edited is also what is read.
    // Work orders need the c. prefix because their query joins two tables.
    QStringList own;
    for (const GridColumn& c : columns) {
        if (!c.editable)
            continue;
        gridCost->setEditable(c.field);
        own << (wip ? QStringLiteral("c.") + c.field : c.field);
    }
    gridCost->grid()->setColumnGroups(groups);
    const QString costSelect = select.arg(own.join(QStringLiteral(", ")));
    // Must name the same column as the key given to edits_, or writes would look for the wrong
    // row.
    const QString key = wip ? QStringLiteral("WipLid") : kind == Kind::Purchase ? QStringLiteral("PoLid") : QStringLiteral("ScLid");
    addPage(page, caption, [this, costSelect, key](int row) {
        // Unsaved cells belong to the previous row, so they are written before the grid is filled
        // again. When that fails the page stops here and keeps the old estimate with its edits.
        if (!gridCost->save())
            return;
        // A negative row means that no row is current. The invalid id then empties the page, and
        // no estimate counts as present.
        const QVariant id = row >= 0 ? keyOfRow(row) : QVariant();
        if (gridOps)
            showOperations(id);
        if (!id.isValid()) {
            gridCost->clear();
            hasEstimate_ = false;
        } else {
            gridCost->setQuery(costSelect, {id}, key);
            // An order line without a cost row leaves the grid empty, and this is what opens the
            // estimate button for it.
            hasEstimate_ = gridCost->rowCount() > 0;
        }
        // A submitted estimate is only shown.
        gridCost->grid()->setEditTriggers(id.isValid() && !submitted(row) ? QAbstractItemView::AllEditTriggers
                                                                          : QAbstractItemView::NoEditTriggers);
        // Last, because the button rules read hasEstimate_, which was set just above.
        updateActions();
    });
    // Purchases get neither page: no material is issued to them, and their cost is the one row
    // already shown.
    if (kind != Kind::Purchase) {
        // The sums have no id of their own, so the line count n serves as the key. That is enough
        // for a result of one row.
        addQueryPage(QStringLiteral("gridSub"), QStringLiteral("已估算的子物料成本"),
                     QList<GridColumn>{GridColumn::number(QStringLiteral("n"), QStringLiteral("发料行数"), false, true)}
                         + TotalColumns(false),
                     SumsQuery(kind), QStringLiteral("n"), {wip ? QStringLiteral("id") : QStringLiteral("ID")});
        const QString table = wip ? QStringLiteral("WIP_Main_Cost") : QStringLiteral("SC_LINE_Cost");
        const QString tkey = wip ? QStringLiteral("Wipid") : QStringLiteral("ScLid");
        // The key is both selected and compared, hence %1 twice. For subcontract lines this reads
        // the same row that the cost page edits, for work orders one row for the whole order.
        addQueryPage(QStringLiteral("gridTotal"), QStringLiteral("成本估算汇总"), TotalColumns(true),
                     QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?")
                         .arg(tkey, Fields(TotalColumns(true)).join(QStringLiteral(", ")), table),
                     tkey, {wip ? QStringLiteral("id") : QStringLiteral("ID")});
    }
    // The 0 is a placeholder: just the statement's text is used, and the key of the current list
    // row is bound in its place.
    addQueryPage(QStringLiteral("gridReceipts"), QStringLiteral("入库明细"),
                 {GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                  GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                  GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                  GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("入库数量")),
                  GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("验收数量")),
                  GridColumn::text(QStringLiteral("WAREHOUSE_CODE"), QStringLiteral("仓库")),
                  GridColumn::text(QStringLiteral("WAREHOUSE_AREA_CODE"), QStringLiteral("库区")),
                  GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                  GridColumn::flag(QStringLiteral("CostOk_SE"), QStringLiteral("已核算"))},
                 CostEstimate::ReceiptQuery(kind, 0).sql, QStringLiteral("id"),
                 {wip ? QStringLiteral("id") : QStringLiteral("ID")});
}

// A negative row counts as not submitted, so callers that go on to use the row have to check it
// themselves, as the click handlers do.
bool TCostEstimateForm::submitted(int sourceRow) const
{
    return sourceRow >= 0
           && valueOfRow(sourceRow, QString::fromLatin1(MarkOf(kind_))).toString().trimmed() == QLatin1String("Y");
}

void TCostEstimateForm::btnQueryClick()
{
    // Running the query moves the current row, so a cell still being edited is saved first. If it
    // cannot be saved, the list stays as it is.
    if (!gridCost->save())
        return;
    // Statement and values are taken from one ListSql so that its placeholders and the bound
    // values match.
    const CostEstimate::ListSql l =
        CostEstimate::ListQuery(kind_, dtpBegin->dateTime(), dtpEnd->dateTime(), edtCode->text(), chkCostOk->isChecked());
    setListQuery(l.sql, l.values, kind_ == Kind::WorkOrder ? QStringLiteral("id") : QStringLiteral("ID"));
    runQuery();
}

// Shows why an estimate or a submission was refused. When the reason is a missing rate, rateCode
// names the vendor or equipment, and the form where the rate can be entered is opened at that
// code.
void TCostEstimateForm::sayRefusal(const CostEstimate::Result& r)
{
    op().showMessage(r.message);
    if (r.rateCode.isEmpty())
        return;
    // The rate form, opened by its class, shows the vendor or equipment that lacks rates.
    const QString cls = QString::fromLatin1(kind_ == Kind::WorkOrder ? Tfrm_FCOWIPBAS::ClassName : Tfrm_FCOPOBAS::ClassName);
    // Without the right to that form the user is left with the message alone.
    if (!ShowFormWithRights(dm_, context(), cls))
        return;
    // The casts give null for a missing form or one of another class, in which case nothing more
    // happens.
    QWidget* form = dm_.Shell().FormInstance(cls);
    if (auto* v = qobject_cast<Tfrm_FCOPOBAS*>(form))
        v->ShowVendor(r.rateCode);
    else if (auto* e = qobject_cast<Tfrm_FCOWIPBAS*>(form))
        e->ShowEquipment(r.rateCode);
}

// Row numbers may change when the list is read again, so the current row is remembered by its key
// and looked up afterwards. A line just submitted may have left the list if submitted ones are not
// included.
void TCostEstimateForm::afterChange()
{
    const QVariant key = currentRow() >= 0 ? keyOfRow(currentRow()) : QVariant();
    readAgain();
    if (key.isValid())
        rowOfKey(key);
}

// Failure comes in two forms. An exception is dealt with by guarded() and ends the click with the
// list untouched; a refusal comes back in r, is shown, and the list is read again all the same.
// True means that the estimate was made.
bool TCostEstimateForm::btnNewCoseClick()
{
    const int row = currentRow();
    if (row < 0 || !gridCost->save())
        return false;
    if (kind_ == Kind::WorkOrder)
        gridCost->dropHeld(); // the operations are read again
    CostEstimate::Result r;
    if (!guarded([&] { r = CostEstimate(dm_).Estimate(kind_, keyOfRow(row).toInt()); }))
        return false;
    if (!r.ok)
        sayRefusal(r);
    afterChange();
    return r.ok;
}

// Takes the same path as the estimate. Saving first matters more here: once the row is submitted,
// writeValue() refuses any cell still waiting to be written.
bool TCostEstimateForm::btnSaveClick()
{
    const int row = currentRow();
    if (row < 0 || !gridCost->save())
        return false;
    CostEstimate::Result r;
    if (!guarded([&] { r = CostEstimate(dm_).Submit(kind_, keyOfRow(row).toInt()); }))
        return false;
    if (!r.ok)
        sayRefusal(r);
    afterChange();
    return r.ok;
}

QVariantList TCostEstimateForm::ticked() const
{
    return keysTickedInWindow(QStringLiteral("opState"));
}

void TCostEstimateForm::tickAll(bool on)
{
    tickAllInWindow(QStringLiteral("opState"), on);
}

bool TCostEstimateForm::BitBtn5Click()
{
    return runBatch(false);
}

bool TCostEstimateForm::BitBtn6Click()
{
    return runBatch(true);
}

// Estimates or submits the ticked rows in a long run. The return value tells whether the run was
// started, not whether the rows succeeded; that is known in the closing function.
bool TCostEstimateForm::runBatch(bool submit)
{
    QList<int> ids;
    for (const QVariant& k : ticked())
        ids << k.toInt();
    if (ids.isEmpty() || !gridCost->save())
        return false;
    // In the order listed, not the order ticked.
    QList<int> ordered;
    // With 7, 3, 9 listed and 9 and 7 ticked, the run handles 7 and then 9. A ticked key that is
    // no longer shown drops out.
    for (const QVariant& k : keysShown())
        if (ids.contains(k.toInt()))
            ordered << k.toInt();
    // The work function gets copies and this pointer instead of the form, so that it touches no
    // widget while running.
    TdmUpdata* dm = &dm_;
    const Kind kind = kind_;
    return longRun().start<CostEstimate::BatchResult>(
        submit ? QStringLiteral("批量提交") : QStringLiteral("批量核算费用"), ui::RunAccess::Write,
        [dm, kind, ordered, submit](ui::RunContext& ctx) {
            // Built on the run's own connection, not on the one the window uses.
            CostEstimate est(*dm, ctx.conn());
            CostEstimate::BatchResult all;
            for (int i = 0; i < ordered.size() && !ctx.cancelled(); ++i) {
                // Rows are passed one at a time, although SubmitAll and EstimateAll take lists, so
                // that a cancel takes effect between two rows and progress moves with each.
                const CostEstimate::BatchResult one =
                    submit ? est.SubmitAll(kind, {ordered.at(i)}) : est.EstimateAll(kind, {ordered.at(i)});
                all.done += one.done;
                ctx.progress(i + 1, ordered.size());
                // The first failure ends the run, and the rows after it are not tried. Those done
                // before it stay counted in `done`.
                if (!one.failure.ok) {
                    all.failure = one.failure;
                    break;
                }
            }
            return all;
        },
        [this](CostEstimate::BatchResult& result) {
            // Widgets are used again from here on. The list is read again after a failure too,
            // since earlier rows may have changed.
            if (!result.failure.ok)
                sayRefusal(result.failure);
            readAgain();
        });
}

// An invalid id converts to 0, so with no current row the operations of order 0 are asked for. The
// model is reloaded even when loading failed, so that it shows whatever ops_ then holds.
void TCostEstimateForm::showOperations(const QVariant& wipId)
{
    const CostEstimate::ListSql q = CostEstimate::OperationsQuery(wipId.toInt());
    guarded([&] { ops_.load(dm_.Data_01(), q.sql, q.values); });
    opsModel_->reload();
}

// Moves the cost grid to the row of the operation selected above it. An operation without an
// estimate has no row there, and the cost grid stays where it was.
void TCostEstimateForm::followOperation()
{
    const int row = gridOps->currentSourceRow();
    if (row < 0)
        return;
    const QVariant line = ops_.value(row, QStringLiteral("id"));
    // Compared as numbers because the two ids come from different queries and may arrive as
    // different variant types.
    for (int r = 0; r < gridCost->rowCount(); ++r)
        if (gridCost->value(r, QStringLiteral("WipLid")).toLongLong() == line.toLongLong()) {
            gridCost->grid()->setCurrentSourceRow(r);
            return;
        }
}

Tfrm_FCOPO::Tfrm_FCOPO(TdmUpdata& dm, QWidget* parent) : TCostEstimateForm(dm, Kind::Purchase, parent)
{
    // The object name is the class name without its first letter: Tfrm_X would give frm_X. The two
    // classes below do the same.
    setObjectName(QString::fromLatin1(ClassName).mid(1));
    setWindowTitle(QStringLiteral("采购成本计算"));
}

Tfrm_FCOSC::Tfrm_FCOSC(TdmUpdata& dm, QWidget* parent) : TCostEstimateForm(dm, Kind::Subcontract, parent)
{
    setObjectName(QString::fromLatin1(ClassName).mid(1));
    setWindowTitle(QStringLiteral("委外成本计算"));
}

Tfrm_FCOWIP::Tfrm_FCOWIP(TdmUpdata& dm, QWidget* parent) : TCostEstimateForm(dm, Kind::WorkOrder, parent)
{
    setObjectName(QString::fromLatin1(ClassName).mid(1));
    setWindowTitle(QStringLiteral("生产成本计算"));
}

} // namespace tarn::finance
