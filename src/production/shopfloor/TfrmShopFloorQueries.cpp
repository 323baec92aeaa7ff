/*
 * Offers two read-only searches on the shop floor's records, both built on ListForm: the
 * completions of one worker, and closed tickets with their lines and records. Each form reads its
 * inputs, gets an SQL text with its values from ShopFloorQueries, hands both to setListQuery and
 * starts runQuery. The worker form waits until a worker is chosen, while the ticket form queries
 * as soon as it opens. In the ticket form a click on a column header sets the field that the
 * search text applies to, and that choice is used at the next query.
 */
#include "production/shopfloor/TfrmShopFloorQueries.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "production/shopfloor/ShopFloorGrid.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace tarn::production {

namespace {

using ui::GridColumn;

// The order matters beyond the display: the header click in TfrmMESWKCLDQRY uses the clicked
// section as an index into this list, so section 0 means doc_Code and section 3 OperatorManCode.
QList<GridColumn> TicketColumns()
{
    return {GridColumn::text(QStringLiteral("doc_Code"), QStringLiteral("工作票号")),
            GridColumn::text(QStringLiteral("EquipCode"), QStringLiteral("设备号")),
            GridColumn::text(QStringLiteral("EquipName"), QStringLiteral("设备名称")),
            GridColumn::text(QStringLiteral("OperatorManCode"), QStringLiteral("人员编码")),
            GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("人员名称")),
            GridColumn::dateTime(QStringLiteral("ScheduStartTime"), QStringLiteral("计划开始")),
            GridColumn::dateTime(QStringLiteral("ScheduFinishTime"), QStringLiteral("计划完成")),
            GridColumn::text(QStringLiteral("ScheduManName"), QStringLiteral("调度员")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("创建时间")),
            GridColumn::number(QStringLiteral("CREATED_BY"), QStringLiteral("创建人"), false, true)};
}

// These fields are read straight from WIP_TECH_OPOR by a SELECT *, so a column added here must
// exist there under the same name.
QList<GridColumn> TicketLineColumns()
{
    return {GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("产品编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("产品名称")),
            GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
            GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
            GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
            GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
            GridColumn::number(QStringLiteral("QTY_ACTUAL_Schedule"), QStringLiteral("安排数量")),
            GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完成数量")),
            GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数量")),
            GridColumn::text(QStringLiteral("CODE"), QStringLiteral("工号")),
            GridColumn::text(QStringLiteral("NAME"), QStringLiteral("操作工")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
            GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成"))};
}

// Filled by a SELECT * on WIP_TECH_OPOR_Detail, one level below the ticket's lines; the field
// names must be those of that table.
QList<GridColumn> RecordColumns()
{
    return {GridColumn::text(QStringLiteral("OperatorManCode"), QStringLiteral("人员编码")),
            GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("人员名称")),
            GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完成数量")),
            GridColumn::number(QStringLiteral("QTY_SEND_CHECK"), QStringLiteral("送检数量")),
            GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数量")),
            GridColumn::number(QStringLiteral("QTY_CONCESSION"), QStringLiteral("让步接收")),
            GridColumn::number(QStringLiteral("QtyChkErr"), QStringLiteral("来料不良")),
            GridColumn::number(QStringLiteral("QtyChkErrSelf"), QStringLiteral("加工不良")),
            GridColumn::number(QStringLiteral("ActUsedHour"), QStringLiteral("实用工时")),
            GridColumn::dateTime(QStringLiteral("ActStart_time"), QStringLiteral("实际开始")),
            GridColumn::dateTime(QStringLiteral("ActEnd_time"), QStringLiteral("实际完成"))};
}

} // namespace

// --- Completions of a worker ----------------------------------------------------------------

TfrmMESMENFNSH::TfrmMESMENFNSH(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), queries_(dm)
{
    setObjectName(QStringLiteral("frmMESMENFNSH"));
    setWindowTitle(QStringLiteral("按工作票完成查询"));
    resize(1100, 650);
    filterBar()->hide();
    cbbWorker = new QComboBox(this);
    cbbWorker->setObjectName(QStringLiteral("cbbWorker"));
    cbbWorker->setMinimumWidth(160);
    // The period ends tomorrow and begins 30 days before that end, not before today. On 10 June it
    // runs from 12 May to 11 June.
    const QDate end = dm.Today().date().addDays(1);
    dtpBegin = shopfloor::DateBox(QStringLiteral("dtpBegin"), end.addDays(-30), QString(), this);
    dtpEnd = shopfloor::DateBox(QStringLiteral("dtpEnd"), end, QString(), this);
    addInput(QStringLiteral("员工："), cbbWorker);
    addInput(QStringLiteral("开始日期："), dtpBegin);
    addInput(QStringLiteral("结束日期："), dtpEnd);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    addButton(QStringLiteral("btnExit"), QStringLiteral("返回"), [this] { close(); });
    setColumns({GridColumn::text(QStringLiteral("OperatorManCode"), QStringLiteral("人员编码")),
                GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("人员名称")),
                GridColumn::text(QStringLiteral("ItemCode"), QStringLiteral("产品编码")),
                GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("产品名称")),
                GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("仓库接收")),
                GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                GridColumn::number(QStringLiteral("SN_NUM_TechInPdt"), QStringLiteral("工序号"), false, true),
                GridColumn::number(QStringLiteral("TechFlowMinite"), QStringLiteral("准备(分)")),
                GridColumn::number(QStringLiteral("SingleNeedMinite"), QStringLiteral("单件(分)")),
                GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完成数量")),
                GridColumn::number(QStringLiteral("ActUsedHour"), QStringLiteral("实用工时")),
                GridColumn::number(QStringLiteral("DoHour"), QStringLiteral("计划工时")),
                GridColumn::number(QStringLiteral("StdHour"), QStringLiteral("标准工时")),
                GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数量")),
                GridColumn::number(QStringLiteral("QTY_CONCESSION"), QStringLiteral("让步接收")),
                GridColumn::number(QStringLiteral("QtyChkErr"), QStringLiteral("来料不良")),
                GridColumn::number(QStringLiteral("QtyChkErrSelf"), QStringLiteral("加工不良")),
                GridColumn::number(QStringLiteral("QYT_ErrOther"), QStringLiteral("其他不良")),
                GridColumn::number(QStringLiteral("ReclaimNum"), QStringLiteral("返修数")),
                GridColumn::number(QStringLiteral("ScrapNum"), QStringLiteral("报废数")),
                GridColumn::text(QStringLiteral("checkManName"), QStringLiteral("检验员")),
                GridColumn::text(QStringLiteral("DutyManName"), QStringLiteral("责任人")),
                GridColumn::text(QStringLiteral("checkComment"), QStringLiteral("检验说明")),
                GridColumn::number(QStringLiteral("ClassNum"), QStringLiteral("班次"), false, true),
                GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
                GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称")),
                GridColumn::dateTime(QStringLiteral("ActStart_time"), QStringLiteral("实际开始")),
                GridColumn::dateTime(QStringLiteral("ActEnd_time"), QStringLiteral("实际完成")),
                GridColumn::number(QStringLiteral("NeedStopHours"), QStringLiteral("停机工时"))});
    // Adding entries to an empty box selects the first one, so the index is set to -1 afterwards.
    // The user has to pick a worker, and no query runs for whoever happens to be listed first.
    guarded([this] { cbbWorker->addItems(queries_.Workers()); });
    cbbWorker->setCurrentIndex(-1);
}

// Returns false with MSG01 when no worker is chosen, otherwise what runQuery returns.
bool TfrmMESMENFNSH::BitBtn1Click()
{
    if (cbbWorker->currentText().trimmed().isEmpty()) {
        op().showMessage(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")));
        return false;
    }
    // The box is not editable, so the text is exactly one of the entries from Workers() and is
    // passed on as listed; trimming serves only the test for blank above.
    const auto [sql, values] = queries_.CompletionsQuery(cbbWorker->currentText(), dtpBegin->date(), dtpEnd->date());
    setListQuery(sql, values, QStringLiteral("RowNo"));
    return runQuery();
}

// --- Closed tickets -------------------------------------------------------------------------

TfrmMESWKCLDQRY::TfrmMESWKCLDQRY(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), queries_(dm)
{
    setObjectName(QStringLiteral("frmMESWKCLDQRY"));
    setWindowTitle(QStringLiteral("已关闭工作票查询"));
    resize(1100, 700);
    filterBar()->hide();
    // Here the period ends today and begins 60 days earlier, unlike the worker form, whose end
    // lies a day ahead. On 30 June it runs from 1 May to 30 June.
    const QDate end = dm.Today().date();
    dtpBegin = shopfloor::DateBox(QStringLiteral("dtpBegin"), end.addDays(-60), QString(), this);
    dtpEnd = shopfloor::DateBox(QStringLiteral("dtpEnd"), end, QString(), this);
    addInput(QStringLiteral("开始日期："), dtpBegin);
    addInput(QStringLiteral("结束日期："), dtpEnd);
    // The caption is a label of its own, added with an empty input text, because
    // chooseSearchColumn rewrites it whenever another field is chosen. It opens with the same text
    // that is set there for EquipCode.
    lblSearch = new QLabel(QStringLiteral("设备号："), this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    addInput(QString(), lblSearch);
    addInput(QString(), edtSearch);
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    addButton(QStringLiteral("btnExit"), QStringLiteral("返回"), [this] { close(); });
    // Kept in a local list because it is needed twice: for the grid and, copied into the lambda,
    // for turning a clicked section into a field name.
    const QList<GridColumn> columns = TicketColumns();
    setColumns(columns);
    // Three levels hang together by id. A ticket with id 7 shows the lines whose MAIN_ID is 7, and
    // a line with id 42 shows the records whose TECH_OPOR_ID is 42. Both levels call their field
    // "id", but the values belong to different tables.
    setDetail(TicketLineColumns(), QStringLiteral("SELECT * FROM WIP_TECH_OPOR WHERE MAIN_ID = ?"), QStringLiteral("id"));
    setDetailParameter(QStringLiteral("id"));
    setSubDetail(RecordColumns(), QStringLiteral("SELECT * FROM WIP_TECH_OPOR_Detail WHERE TECH_OPOR_ID = ?"),
                 QStringLiteral("id"), {QStringLiteral("id")});
    // Qt reports the logical index, which stays the same when columns are dragged to another
    // place, so it still fits the list. The list is captured by copy, since the local one is gone
    // when a click comes. The range test guards at(), which must not be given an index outside the
    // list.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, columns](int section) {
        if (section >= 0 && section < columns.size())
            chooseSearchColumn(columns.at(section).field);
    });
    // Shows the closed tickets of the default period at once, with the search text still empty. It
    // comes last because it reads the date and search boxes and needs the columns and detail
    // queries in place.
    BitBtn1Click();
}

// Sets the field for the next search and its caption, but runs no query; the rows stay until the
// user asks again. A click on a column outside SearchColumns, such as CREATION_DATE if it is not
// listed there, changes neither the field nor the caption.
void TfrmMESWKCLDQRY::chooseSearchColumn(const QString& field)
{
    // Built once and shared by all calls. It holds message keys, not texts, so each choice looks
    // its caption up afresh. EquipCode is absent because its caption is fixed and set separately
    // below.
    static const QList<QPair<QString, const char*>> labels{{QStringLiteral("doc_Code"), "MSG01"},
                                                           {QStringLiteral("EquipName"), "MSG02"},
                                                           {QStringLiteral("OperatorManCode"), "MSG03"},
                                                           {QStringLiteral("OperatorManName"), "MSG04"},
                                                           {QStringLiteral("ScheduManName"), "MSG05"}};
    // Tested before anything is stored, so a header click can put only names from SearchColumns
    // into searchColumn_, which goes on to ClosedTicketsQuery.
    if (!ShopFloorQueries::SearchColumns.contains(field))
        return;
    searchColumn_ = field;
    if (field == QLatin1String("EquipCode"))
        lblSearch->setText(QStringLiteral("设备号："));
    // The fields in the list are distinct, so at most one entry matches; ScheduManName, for
    // example, takes MSG05. A searchable field with neither an entry here nor the fixed text above
    // would keep the former caption, so extend this list together with SearchColumns.
    for (const auto& [column, key] : labels)
        if (column == field)
            lblSearch->setText(dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key)));
}

// Reads all inputs anew on each call, so changed dates or another search field take effect only
// here. Blanks around the search text are cut off, and an empty text is passed on as it is,
// without a message.
void TfrmMESWKCLDQRY::BitBtn1Click()
{
    const auto [sql, values] =
        queries_.ClosedTicketsQuery(dtpBegin->date(), dtpEnd->date(), searchColumn_, edtSearch->text().trimmed());
    setListQuery(sql, values, QStringLiteral("RowNo"));
    runQuery();
}

} // namespace tarn::production
