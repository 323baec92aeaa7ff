/*
 * Builds the dispatch window with four tab pages: operation lines waiting for a ticket, the ticket
 * being prepared, unfinished tickets, and ticket lines by person. The pages read inputs and show
 * results, while Dispatch supplies most statements and makes the changes to the data. A query on
 * the line page unlocks ticket making; the ticket made there passes through the window to the
 * ticket page, which edits it in memory, and saving or cancelling passes back through the window,
 * which queries the lines again. The line page and the ticket page each hold a preparing flag, and
 * the two must change together. Database work runs inside guarded(), whose false result makes a
 * handler stop before it uses half-read data.
 */
#include "production/dispatch/Tfrm_MESEQPWKSCH.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/PagedQueryModel.h"
#include "shared/PictureCodec.h"
#include "platform/ui/LookupCombo.h"
#include "platform/db/DbError.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::production {

namespace {

using ui::GridColumn;

QDateEdit* DatePicker(QWidget* parent, const QString& name, const QDate& date)
{
    auto* edit = new QDateEdit(date, parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

// The blank first item lets a filter be taken off again by picking it. It also becomes the current
// one, because Qt selects the first item added to an empty combo, so a page opens with no
// restriction from this box.
QComboBox* EditableCombo(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->addItem(QString());
    box->addItems(items);
    box->setMinimumWidth(120);
    return box;
}

// Reads the first column of the result, row by row, with the text trimmed. Nothing is bound here,
// so the statement has to be complete and free of operator input, as the fixed texts of the
// callers are.
QStringList Column(db::Connection& conn, const QString& sql)
{
    QStringList out;
    db::Query q = conn.query(sql);
    while (q.next())
        out << db::TrimmedText(q.value(0));
    return out;
}

QToolButton* ToolButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Shared by the ticket being prepared, the detail of the open tickets and the person list, so a
// column changed here changes in all three. The ticket page also builds its line dataset from
// these fields, which makes a field added here one that is copied from the ticket by its
// lower-case name.
QList<GridColumn> TicketLineColumnList(bool serial)
{
    QList<GridColumn> columns{GridColumn::tick(QStringLiteral("HasChanged"), QStringLiteral("安排"), QStringLiteral("N"), QString(), true),
                              GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                              GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
                              GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
                              GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                              GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                              GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
                              GridColumn::number(QStringLiteral("QTY_ACTUAL_Schedule"), QStringLiteral("本次安排")),
                              GridColumn::number(QStringLiteral("CanOutQty"), QStringLiteral("可齐套")),
                              GridColumn::number(QStringLiteral("MrpAffirmQty"), QStringLiteral("MRP确认数")),
                              GridColumn::number(QStringLiteral("TechFlowMinite"), QStringLiteral("准备(分)")),
                              GridColumn::number(QStringLiteral("SingleNeedMinite"), QStringLiteral("单件(分)")),
                              GridColumn::number(QStringLiteral("DifficultyNum"), QStringLiteral("难度")),
                              GridColumn::number(QStringLiteral("WorkerNum"), QStringLiteral("人数"), false, true),
                              GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
                              GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成")),
                              GridColumn::text(QStringLiteral("NAME"), QStringLiteral("操作工"))};
    // Position 1 puts the serial number directly after the tick column, which keeps the tick first
    // whether or not the number is shown.
    if (serial)
        columns.insert(1, GridColumn::number(QStringLiteral("SN_NUM_TechInPdt"), QStringLiteral("序号"), false, true));
    return columns;
}

// Used both for the completions under an operation line and for those under a person's ticket
// line. Both grids read WIP_TECH_OPOR_Detail, the first by WIP_LINE_ID and the second by
// TECH_OPOR_ID.
QList<GridColumn> CompletionColumnList()
{
    return {GridColumn::text(QStringLiteral("OperatorManCode"), QStringLiteral("操作工编码")),
            GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("操作工")),
            GridColumn::number(QStringLiteral("ActFinishQty"), QStringLiteral("完成数量")),
            GridColumn::number(QStringLiteral("QTY_CHECK_PASSED"), QStringLiteral("合格数量")),
            GridColumn::number(QStringLiteral("QtyChkErr"), QStringLiteral("不合格")),
            GridColumn::dateTime(QStringLiteral("ActStart_time"), QStringLiteral("开始")),
            GridColumn::dateTime(QStringLiteral("ActEnd_time"), QStringLiteral("结束"))};
}

// Columns of the one-row dataset behind the ticket's inspector. A field the inspector is to show
// must be in this list, otherwise showTicket has no column to copy it into. The spelling here is
// mixed case while the ticket's maps use lower-case keys, so the copying code converts with
// toLower().
const QStringList TicketHeaderFields{QStringLiteral("ID"), QStringLiteral("doc_Code"), QStringLiteral("EquipCode"),
                                     QStringLiteral("EquipName"), QStringLiteral("ScheduStartTime"),
                                     QStringLiteral("ScheduFinishTime"), QStringLiteral("OperatorManCode"),
                                     QStringLiteral("OperatorManName"), QStringLiteral("EquipmentOK"),
                                     QStringLiteral("EquipNdMaintain"), QStringLiteral("EquipComment"),
                                     QStringLiteral("ScheduManName")};

} // namespace

// --- 待安排工作 ------------------------------------------------------------------------------

// The picture of a ticket line's operation: the routing step's image of its operation line.
void ShowOperationPicture(TdmUpdata& dm, TPictureHolder& picture, int wipLineId)
{
    // Cleared before the checks, so that a line without a step or an image shows an empty box and
    // not the picture of the line selected before.
    picture.Clear();
    if (wipLineId <= 0)
        return;
    // The way to the image has three steps: operation line to routing step, step to image id, id
    // to the stored data. A missing row or a null converts to 0, and the tests for greater than 0
    // then end the search with the box left empty.
    const int step = dm.Data_01().scalar(QStringLiteral("SELECT PdtTechID FROM WIP_LINES WHERE ID = ?"), {wipLineId}).toInt();
    const int image = step > 0 ? dm.GetImageID(QStringLiteral("BOM_PDT_items_Technics"), step) : 0;
    if (image > 0)
        dm.LoadImageBlob(QStringLiteral("BOM_Items_Technics_Image"), QStringLiteral("ImageData"), picture, image);
}

// A double-click on an operation picture opens it in the program the system associates, by
// the print right of the form's opening (the box is built while the form opens).
class OperationPictureOpener : public QObject {
public:
    OperationPictureOpener(TdmUpdata& dm, TPictureHolder& picture, QObject* parent)
        : QObject(parent), dm_(dm), picture_(picture), canPrint_(LoadedRights(dm).canPrint) {}

protected:
    // Opens the picture and then still hands the event to the base filter, which returns false, so
    // the picture box receives the double-click as well.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick)
            dm_.OpenImageExternally(picture_, canPrint_);
        return QObject::eventFilter(object, event);
    }

private:
    TdmUpdata& dm_;
    TPictureHolder& picture_;
    bool canPrint_ = false;
};

// The opener is a child of the box and is deleted with it. It keeps references to the data module
// and the picture holder, so both have to exist for as long as the box can receive double-clicks.
ui::PictureBox* OperationPictureBox(TdmUpdata& dm, TPictureHolder& picture, QWidget* parent)
{
    auto* box = new ui::PictureBox(parent);
    box->setObjectName(QStringLiteral("imgTech"));
    BindPicture(picture, *box);
    box->installEventFilter(new OperationPictureOpener(dm, picture, box));
    return box;
}

// The order of the steps matters. The combos need their lists read first, the equipment delegate
// needs the columns set to find its position, and filter() at the end reads the five inputs, which
// must exist by then. The list gets its first statement here, but queried_ is set by btnQryClick,
// so ticket making waits for a query made there.
TDispatchLinesPage::TDispatchLinesPage(TdmUpdata& dm, Tfrm_MESEQPWKSCH& owner)
    : ui::ListForm(FormContextOf(dm)), dm_(dm), owner_(owner), equipEdits_(dm, *this)
{
    setObjectName(QStringLiteral("pageLines"));
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("gridLines"));
    Dispatch d(dm, rights().canAdd);
    db::Connection& conn = dm.Data_01();
    dtpBegin = DatePicker(this, QStringLiteral("dtpBegin"), d.DefaultBegin());
    dtpEnd = DatePicker(this, QStringLiteral("dtpEnd"), d.DefaultEnd());
    // Common tail of the two combo statements, with %1 standing for the column that must not be
    // null. An order whose StopState is null counts as not paused, just like 'N'. For the
    // operations the text ends in "AND b.TechCODE IS NOT NULL ORDER BY 1".
    const QString unpaused = QStringLiteral("FROM WIP_LINES b JOIN WIP_Main a ON a.id = b.MAIN_ID "
                                            "WHERE (a.StopState IS NULL OR a.StopState = 'N') AND %1 IS NOT NULL ORDER BY 1");
    QStringList techs, equips;
    // The lists are declared outside the guarded block, so when reading fails the combos are still
    // built with whatever was read, and a code can be typed by hand.
    guarded([&] {
        techs = Column(conn, QStringLiteral("SELECT DISTINCT b.TechCODE ") + unpaused.arg(QStringLiteral("b.TechCODE")));
        equips = Column(conn, QStringLiteral("SELECT DISTINCT b.Equip_CODE ") + unpaused.arg(QStringLiteral("b.Equip_CODE")));
    });
    cbbTech = EditableCombo(this, QStringLiteral("cbbTech"), techs);
    cbbEquip = EditableCombo(this, QStringLiteral("cbbEquip"), equips);
    cbbEquip->setToolTip(QStringLiteral("指定设备后查询，才能生成工作票！"));
    ckbx_TechNoNum = new QCheckBox(QStringLiteral("通过数少于计划数"), this);
    ckbx_TechNoNum->setObjectName(QStringLiteral("ckbx_TechNoNum"));
    ckbx_TechNoNum->setToolTip(QStringLiteral("（选），显示通过数量少于计划数量的工序（WIP未结束）"));
    addInput(QStringLiteral("开始日期"), dtpBegin);
    addInput(QStringLiteral("结束日期"), dtpEnd);
    addInput(QStringLiteral("工序"), cbbTech);
    addInput(QStringLiteral("设备"), cbbEquip);
    addInput(QString(), ckbx_TechNoNum);

    setColumns({GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
                GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
                GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
                GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备编码")),
                GridColumn::text(QStringLiteral("Equip_NAME"), QStringLiteral("设备名称")),
                GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("计划数量")),
                GridColumn::number(QStringLiteral("QTY_HAVE_SCHDULED"), QStringLiteral("已安排")),
                GridColumn::number(QStringLiteral("errQtybef"), QStringLiteral("累计作废")),
                GridColumn::number(QStringLiteral("CanInQty"), QStringLiteral("已领料")),
                GridColumn::number(QStringLiteral("CanoutQty"), QStringLiteral("可齐套")),
                GridColumn::number(QStringLiteral("MrpAffirmQty"), QStringLiteral("MRP确认数")),
                GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
                GridColumn::dateTime(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成"))});
    // The two kit columns are blue in every row. The other cells turn blue when the quantity still
    // open exceeds the scrap so far. With plan 100, scheduled 60 and scrap 10, 40 is open and 40 >
    // 10 gives blue; with 90 scheduled, 10 is open, which is not more than 10, and the invalid
    // QColor() is returned. Empty quantities count as 0.
    setCellColors([this](int row, const QString& field) {
        if (field.compare(QLatin1String("CanoutQty"), Qt::CaseInsensitive) == 0
            || field.compare(QLatin1String("MrpAffirmQty"), Qt::CaseInsensitive) == 0)
            return QColor(Qt::blue);
        const double open = valueOfRow(row, QStringLiteral("QTY_PLAN")).toDouble()
                            - valueOfRow(row, QStringLiteral("QTY_HAVE_SCHDULED")).toDouble();
        return open > valueOfRow(row, QStringLiteral("errQtybef")).toDouble() ? QColor(Qt::blue) : QColor();
    });
    // The list itself is keyed by RowNo, so this page and the next name the ID field as the value
    // for their placeholder. The constraint rows are numbered in the statement to give the page a
    // key of its own.
    addQueryPage(QStringLiteral("gridTies"), QStringLiteral("工序约束"),
                 {GridColumn::text(QStringLiteral("TIE_CODE"), QStringLiteral("约束编码")),
                  GridColumn::text(QStringLiteral("TIE_NAME"), QStringLiteral("约束名称")),
                  GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明")),
                  GridColumn::number(QStringLiteral("NEED_QUANTITY"), QStringLiteral("需要数量"), false, true)},
                 QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY TIE_CODE) AS RowNo, TIE_CODE, TIE_NAME, DESCRIPTION, "
                                "NEED_QUANTITY FROM WIP_LINES_TIE_ADD WHERE WIP_LINE_ID = ?"),
                 QStringLiteral("RowNo"), {QStringLiteral("ID")});
    addQueryPage(QStringLiteral("gridScheduled"), QStringLiteral("已安排明细"), CompletionColumnList(),
                 QStringLiteral("SELECT * FROM WIP_TECH_OPOR_Detail WHERE WIP_LINE_ID = ?"), QStringLiteral("id"),
                 {QStringLiteral("ID")});

    btnQry = addButton(QStringLiteral("btnQry"), QStringLiteral("查询"), [this] { btnQryClick(); },
                       {.formAllows = [this] { return !preparing_; }});
    // Three conditions must hold: no ticket is in preparation, a query has run, and that query
    // named an equipment in use. A query with the equipment left blank lists lines but leaves
    // equipKnown_ false, so the button stays off. setPreparing repeats these conditions, and a
    // change here has to be made there too.
    btnCreateWork = addButton(QStringLiteral("btnCreateWork"), QStringLiteral("生成工作票"), [this] { btnCreateWorkClick(); },
                              {.needsEdit = true, .formAllows = [this] { return !preparing_ && queried_ && equipKnown_; }});
    btnClose = addButton(QStringLiteral("btnClose"), QStringLiteral("关闭加工任务"), [this] { btnCloseClick(); },
                         {.needsEdit = true, .needsRow = true});
    btnClose->setToolTip(QStringLiteral("关闭已结束任务令的工序"));
    // The equipment cell lists the machines able to run the line's operation; the one chosen
    // is written at once.
    setEdits(&equipEdits_);
    setEditable(QStringLiteral("Equip_CODE"), ui::ListWrite::AtOnce);
    // The source is shared by the picker and the lambda that prepares it, hence the shared
    // pointer. The empty string bound here just fills the placeholder until a cell is about to be
    // edited and the line's own operation code replaces it.
    auto capable = std::make_shared<ui::LookupSource>(
        dm.Data_01(),
        QStringLiteral("SELECT DISTINCT a.CODE AS ID, a.CODE, a.NAME FROM WIP_EQUIPMENT a JOIN WIP_EQUIPMENT_Technics b "
                       "ON a.ID = b.Equip_id WHERE a.Use_State = 'INUSE' AND b.CODE = ?"),
        QVariantList{QString()});
    equipPicker = new ui::LookupDelegate(capable, ui::LookupDelegate::Store::Code, grid());
    equipPicker->setObjectName(QStringLiteral("equipPicker"));
    equipPicker->setColumns({{QStringLiteral("CODE"), QStringLiteral("设备编码")}, {QStringLiteral("NAME"), QStringLiteral("设备名称")}});
    equipPicker->setOperator(&dm.Op());
    // The index counts rows as the grid shows them, while valueOfRow counts source rows. Without
    // sourceRow() a grid in another order than its source would offer the machines of some other
    // line's operation.
    equipPicker->setPrepare([this, capable](const QModelIndex& index) {
        capable->setValues({valueOfRow(grid()->sourceRow(index.row()), QStringLiteral("TechCODE")).toString().trimmed()});
    });
    // The column's position is looked up by name, which works because setColumns has already run.
    // Moving this above it would leave the name without a column.
    grid()->setItemDelegateForColumn(listRows()->columnOf(QStringLiteral("Equip_CODE")), equipPicker);
    // Opening a row takes its equipment into the filter and queries again, the short way from a
    // line to a list a ticket can be made from. It is ignored while a ticket is in preparation,
    // since the query button is locked then too.
    connect(this, &ui::ListForm::rowOpened, this, [this](const QVariant&) {
        const int row = currentRow();
        if (row < 0 || preparing_)
            return;
        cbbEquip->setCurrentText(valueOfRow(row, QStringLiteral("Equip_CODE")).toString());
        btnQryClick();
    });
    const auto [sql, values] = d.LinesQuery(filter());
    setListQuery(sql, values, QStringLiteral("RowNo"));
}

// Turns a machine picked in the grid into a move of the operation line. MoveLineToEquipment
// reports a machine that cannot run the line by returning false, and the exception makes the list
// treat that as a failed write, with the machine's code in the message. Another field, or a key no
// longer in the list, is passed over without an error.
void TLineEquipmentEdits::writeValue(db::Connection&, const QVariant& key, const QString& field, const QVariant& value)
{
    const int row = list_.rowOfKey(key);
    if (field.compare(QLatin1String("Equip_CODE"), Qt::CaseInsensitive) != 0 || row < 0)
        return;
    // The key received is the row number RowNo, which means nothing in the database, so the
    // operation line's ID is read from the row itself.
    const int lineId = list_.valueOfRow(row, QStringLiteral("ID")).toInt();
    if (!Dispatch(dm_, list_.rights().canAdd).MoveLineToEquipment(lineId, value.toString()))
        throw db::DbError(QStringLiteral("设备 %1 不能加工此工序（或此工序不能改设备）").arg(value.toString().trimmed()), {});
}

int TLineEquipmentEdits::writeAll(db::Connection&, const ui::ListSelection&, const QString&, const QVariant&)
{
    return 0; // one line at a time only
}

// Takes the inputs as they stand at the moment of the call. The constructor, the query and the
// making of a ticket all go through here, so a new input has to be added in this one place to
// count for the three of them.
DispatchFilter TDispatchLinesPage::filter() const
{
    DispatchFilter f;
    f.begin = dtpBegin->date();
    f.end = dtpEnd->date();
    f.equipCode = cbbEquip->currentText().trimmed();
    f.techCode = cbbTech->currentText().trimmed();
    f.passedShort = ckbx_TechNoNum->isChecked();
    return f;
}

// Checks the equipment first and then runs the list whatever the check gave, because lines may be
// viewed without a usable machine. Opening a row and coming back from the ticket page use this
// same path.
void TDispatchLinesPage::btnQryClick()
{
    Dispatch d(dm_, rights().canAdd);
    const DispatchFilter f = filter();
    // Reset before the check, so that a blank code or a failed check cannot leave the answer for
    // an earlier machine standing.
    equipKnown_ = false;
    // The message needs all three parts: a code was given, the check ran without an error, and it
    // found no such equipment in use. After a database error the second part is false, so the
    // operator is not told that the code is unknown.
    if (!f.equipCode.isEmpty() && guarded([&] { equipKnown_ = d.EquipmentInUse(f.equipCode); }) && !equipKnown_) {
        QString text = owner_.msg("MSG07");
        op().showMessage(text);
    }
    const auto [sql, values] = d.LinesQuery(f);
    setListQuery(sql, values, QStringLiteral("RowNo"));
    queried_ = runQuery();
    // The flag is passed back unchanged. The call is made for its effect on the buttons, which
    // depend on the queried_ and equipKnown_ values just set.
    setPreparing(preparing_);
}

// Makes the ticket from the filter and hands it to the window, which opens the ticket page. The
// early returns leave this page as it was, and locking it is left to ticketMade, so a failure
// cannot strand it in the preparing state.
void TDispatchLinesPage::btnCreateWorkClick()
{
    if (!queried_)
        return;
    if (rowCount() == 0) {
        op().showMessage(owner_.msg("MSG01"));
        return;
    }
    WorkTicket ticket;
    Dispatch::Create made = Dispatch::Create::NothingListed;
    QString unknown;
    if (!guarded([&] { made = Dispatch(dm_, rights().canAdd).CreateTicket(filter(), ticket, &unknown); }))
        return;
    // CreateTicket lists the lines itself instead of taking the grid's rows, so it can come back
    // with nothing although the grid still shows some, for instance when others changed them after
    // the query.
    if (made == Dispatch::Create::NothingListed) {
        op().showMessage(owner_.msg("MSG01"));
        return;
    }
    if (made == Dispatch::Create::UnknownEquipment) {
        op().showMessage(owner_.msg("MSG02") + unknown + owner_.msg("MSG03"));
        return;
    }
    // The text names no line, and the message is repeated once for each one left out: three
    // skipped lines give three messages before the ticket page opens.
    for (qsizetype i = 0; i < ticket.skipped.size(); ++i)
        op().showMessage(Dispatch::SkipText);
    owner_.ticketMade(ticket);
}

// Works on the whole order of the current line, taken from MAIN_ID, and not just on that line. The
// state is tested before the question so that nobody confirms something that is then turned down.
void TDispatchLinesPage::btnCloseClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const int wipId = valueOfRow(row, QStringLiteral("MAIN_ID")).toInt();
    QString state;
    if (!guarded([&] { state = dm_.GetWipState(wipId); }))
        return;
    if (state != QLatin1String("8")) {
        op().showMessage(Dispatch::NotClosedText);
        return;
    }
    if (!op().confirm(Dispatch::CloseQuestion))
        return;
    Dispatch::Close result = Dispatch::Close::NotClosed;
    if (!guarded([&] { result = Dispatch(dm_, rights().canAdd).CloseClosedOrderOps(wipId); }))
        return;
    // The order's state may have changed while the question was open, so the answer of the closing
    // itself is looked at too, and not just the test made before.
    if (result == Dispatch::Close::NotClosed)
        op().showMessage(Dispatch::NotClosedText);
    runQuery();
    // The query may return fewer rows than before, so the old position is limited to the last one.
    // With row 7 current and 5 rows left, min(7, 4) selects row 4. With no rows left nothing is
    // selected.
    if (rowCount() > 0)
        grid()->setCurrentSourceRow(qMin(row, rowCount() - 1));
}

// Switches the query and ticket buttons directly, under the same conditions as their formAllows
// functions plus the edit right. The button that closes an order's operations is not touched here.
void TDispatchLinesPage::setPreparing(bool preparing)
{
    preparing_ = preparing;
    btnQry->setEnabled(!preparing_);
    btnCreateWork->setEnabled(!preparing_ && queried_ && equipKnown_ && rights().canEdit);
}

// --- 工作任务分配（调度） --------------------------------------------------------------------

TDispatchTicketPage::TDispatchTicketPage(TdmUpdata& dm, Tfrm_MESEQPWKSCH& owner)
    : ui::KitForm(FormContextOf(dm), nullptr), dm_(dm), owner_(owner), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("pageTicket"));
    setWindowTitle(QStringLiteral("工作任务分配（调度）"));
    header_.setColumns(TicketHeaderFields);
    // The dataset has the serial number column whatever the system parameter says; the parameter
    // decides just whether the grid shows it. That way the dataset's fields do not depend on a
    // setting.
    QStringList lineFields;
    for (const GridColumn& c : TicketLineColumnList(true))
        lineFields << c.field;
    // These two fields have no grid column. WIP_LINE_ID is what the picture beside the lines is
    // looked up by, so the dataset has to carry it.
    lineFields << QStringLiteral("id") << QStringLiteral("WIP_LINE_ID");
    lines_.setColumns(lineFields);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    BitBtn4 = ToolButton(this, QStringLiteral("BitBtn4"), QStringLiteral("保存"));
    BitBtn5 = ToolButton(this, QStringLiteral("BitBtn5"), QStringLiteral("取消"));
    btnAll = ToolButton(this, QStringLiteral("btnAll"), QStringLiteral("全选"));
    btnNone = ToolButton(this, QStringLiteral("btnNone"), QStringLiteral("全不选"));
    cbbOperator = new QComboBox(this);
    cbbOperator->setObjectName(QStringLiteral("cbbOperator"));
    cbbOperator->setMinimumWidth(160);
    // The casts give the list a single element type. A range-for over a braced list of different
    // pointer types does not compile.
    for (QWidget* w : {static_cast<QWidget*>(BitBtn4), static_cast<QWidget*>(BitBtn5), static_cast<QWidget*>(btnAll),
                       static_cast<QWidget*>(btnNone), static_cast<QWidget*>(cbbOperator)})
        bar->addWidget(w);
    bar->addStretch();
    layout->addLayout(bar);

    inspector = new ui::RowInspector(this);
    inspector->setObjectName(QStringLiteral("inspTicket"));
    inspector->setRows({ui::InspectorRow::text(QStringLiteral("EquipCode"), QStringLiteral("设备编码"), true),
                        ui::InspectorRow::text(QStringLiteral("EquipName"), QStringLiteral("设备名称"), true),
                        ui::InspectorRow::text(QStringLiteral("doc_Code"), QStringLiteral("工作票号"), true),
                        ui::InspectorRow::dateTime(QStringLiteral("ScheduStartTime"), QStringLiteral("计划开始")),
                        ui::InspectorRow::dateTime(QStringLiteral("ScheduFinishTime"), QStringLiteral("计划完成")),
                        ui::InspectorRow::text(QStringLiteral("OperatorManCode"), QStringLiteral("操作工编码"), true),
                        ui::InspectorRow::text(QStringLiteral("OperatorManName"), QStringLiteral("操作工"), true),
                        ui::InspectorRow::choice(QStringLiteral("EquipmentOK"), QStringLiteral("设备完好"),
                                                 {{QStringLiteral("Y"), QStringLiteral("是")}, {QStringLiteral("N"), QStringLiteral("否")}}),
                        ui::InspectorRow::choice(QStringLiteral("EquipNdMaintain"), QStringLiteral("需要保养"),
                                                 {{QStringLiteral("Y"), QStringLiteral("是")}, {QStringLiteral("N"), QStringLiteral("否")}}),
                        ui::InspectorRow::text(QStringLiteral("EquipComment"), QStringLiteral("设备状况")),
                        ui::InspectorRow::text(QStringLiteral("ScheduManName"), QStringLiteral("调度员"), true)});
    inspector->limitTo(dm.Data_01().columnFacts(), QStringLiteral("WIP_TECH_OPOR_MAIN"));
    layout->addWidget(inspector);

    gridLines = new ui::GridView(this);
    gridLines->setObjectName(QStringLiteral("gridTicketLines"));
    linesModel_ = new ui::DataSetModel(this);
    linesModel_->setColumns(TicketLineColumnList(dm.GlobalParams().GetSys104155()));
    linesModel_->setDataSet(&lines_);
    gridLines->setSourceModel(linesModel_);
    // The kit column blue; the MRP-confirmed one blue while it covers the kit, else red.
    gridLines->setCellColour([this](int row, int column) {
        // The colour function receives a column number, which is translated to a field because the
        // serial number, when shown, shifts the positions after it. QList::value returns an empty
        // column for a number out of range, which then matches neither field.
        const QString field = linesModel_->columns().value(column).field;
        if (row < 0 || row >= lines_.rowCount())
            return QColor();
        if (field.compare(QLatin1String("CanOutQty"), Qt::CaseInsensitive) == 0)
            return QColor(Qt::blue);
        // Equal quantities count as covered: confirmed 5 against a kit of 5 is blue, 4 against 5
        // is red. Two empty cells compare as 0 with 0 and are blue as well.
        if (field.compare(QLatin1String("MrpAffirmQty"), Qt::CaseInsensitive) == 0)
            return lines_.value(row, QStringLiteral("MrpAffirmQty")).toDouble() >= lines_.value(row, QStringLiteral("CanOutQty")).toDouble()
                       ? QColor(Qt::blue)
                       : QColor(Qt::red);
        return QColor();
    });
    keepLayout(*gridLines);
    // The picture of the current line's operation beside the lines.
    auto* below = new QHBoxLayout;
    below->addWidget(gridLines, 3);
    auto* sidePages = new QTabWidget(this);
    sidePages->setObjectName(QStringLiteral("pcTicketPictures"));
    imgTech = OperationPictureBox(dm, *picture_, sidePages);
    sidePages->addTab(imgTech, QStringLiteral("工序图片"));
    below->addWidget(sidePages, 1);
    layout->addLayout(below, 1);
    // Connected after the model was set, because a Qt view receives a new selection model along
    // with a new model and a connection to the old one would stay silent. Without a valid row 0 is
    // passed, which ShowOperationPicture answers by clearing the box.
    connect(gridLines->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const int row = gridLines->currentSourceRow();
        guarded([&] {
            ShowOperationPicture(dm_, *picture_,
                                 row < 0 || row >= lines_.rowCount() ? 0 : lines_.value(row, QStringLiteral("WIP_LINE_ID")).toInt());
        });
    });

    // 保存 and the ticks work with what is being typed written (the inspector's 设备状况, a
    // line's cell); 取消 drops it with the ticket.
    connect(BitBtn4, &QAbstractButton::clicked, this, [this] { BitBtn4Click(); });
    ui::SetDropsTyping(BitBtn5);
    connect(BitBtn5, &QAbstractButton::clicked, this, [this] { BitBtn5Click(); });
    connect(btnAll, &QAbstractButton::clicked, this, [this] { tickAll(true); });
    connect(btnNone, &QAbstractButton::clicked, this, [this] { tickAll(false); });
    // activated is sent for a choice by the user and not for changes made by code, so filling the
    // combo in showTicket does not set an operator on the ticket.
    connect(cbbOperator, &QComboBox::activated, this, [this](int index) { operatorChosen(index); });
    // Puts the page into its idle state, with the buttons off and no row bound. It comes last
    // because it touches the model, the inspector and the buttons created above.
    clear();
}

// Defaulted here, where the picture holder is a complete type, as the unique_ptr member requires
// in order to delete it.
TDispatchTicketPage::~TDispatchTicketPage() = default;

// Keeps two copies of the ticket. ticket_ is the one that gets saved, while header_ and lines_
// feed the inspector and the grid. Line r of lines_ belongs to ticket_.lines[r], and takeEdits and
// operatorChosen rely on that, so the rows must be neither reordered nor removed in just one of
// them.
void TDispatchTicketPage::showTicket(const WorkTicket& ticket)
{
    ticket_ = ticket;
    preparing_ = true;
    // Setting the columns is also how the previous ticket's row is dropped. The row appended next
    // has to be row 0, since the inspector is bound to row 0 below.
    header_.setColumns(TicketHeaderFields);
    const int h = header_.appendRow();
    for (const QString& f : TicketHeaderFields)
        header_.setValue(h, f, ticket.header.value(f.toLower()));
    QStringList lineFields = lines_.columns();
    lines_.setColumns(lineFields);
    for (const QVariantMap& l : ticket.lines) {
        const int r = lines_.appendRow();
        // The ticket's maps have lower-case keys, so WIP_CODE is looked up as wip_code. With the
        // spelling of the field itself the cells would stay empty.
        for (const QString& f : lineFields)
            lines_.setValue(r, f, l.value(f.toLower()));
    }
    // The rows were written straight into the dataset, past the model. Setting the same dataset
    // again makes the grid take up the new rows.
    linesModel_->setDataSet(&lines_);
    inspector->bind(&header_, 0);
    cbbOperator->clear();
    // The blank entry carries the id 0, which ChooseOperator takes as no operator. If the
    // operators cannot be read, this entry is the one that remains.
    cbbOperator->addItem(QString(), 0);
    guarded([&] {
        for (const QVariantMap& o : Dispatch(dm_, rights().canAdd).Operators(ticket.equipId()))
            cbbOperator->addItem(o.value(QStringLiteral("code")).toString() + QStringLiteral(" ") + o.value(QStringLiteral("name")).toString(),
                                 o.value(QStringLiteral("id")));
    });
    const bool edit = rights().canEdit;
    for (QWidget* w : {static_cast<QWidget*>(BitBtn4), static_cast<QWidget*>(btnAll), static_cast<QWidget*>(btnNone),
                       static_cast<QWidget*>(cbbOperator)})
        w->setEnabled(edit);
    // Cancel does not depend on the edit right. Without it a ticket could be neither saved nor
    // dropped, and the page would keep the window from closing.
    BitBtn5->setEnabled(true);
    linesModel_->setReadOnly(!edit);
}

// Ends the preparation for a saved as well as a cancelled ticket. Resetting the flag is what lets
// the page close again. Each dataset is given its own columns once more, which empties its rows
// but keeps its fields for the next ticket.
void TDispatchTicketPage::clear()
{
    preparing_ = false;
    ticket_ = {};
    header_.setColumns(TicketHeaderFields);
    lines_.setColumns(lines_.columns());
    linesModel_->setDataSet(&lines_);
    inspector->bind(nullptr, -1);
    cbbOperator->clear();
    for (QWidget* w : {static_cast<QWidget*>(BitBtn4), static_cast<QWidget*>(BitBtn5), static_cast<QWidget*>(btnAll),
                       static_cast<QWidget*>(btnNone), static_cast<QWidget*>(cbbOperator)})
        w->setEnabled(false);
}

// Brings the equipment answers and the ticks from the screen's datasets into ticket_, which is
// what Dispatch works on. It has to run before ticket_ is passed on, otherwise ticks set since the
// last call would be missing. Lines are matched by position, and the double bound keeps the index
// within both lists.
void TDispatchTicketPage::takeEdits()
{
    for (const char* f : {"EquipmentOK", "EquipNdMaintain", "EquipComment"})
        ticket_.header[QString::fromLatin1(f).toLower()] = header_.rowCount() ? header_.value(0, QString::fromLatin1(f)) : QVariant();
    for (int r = 0; r < lines_.rowCount() && r < ticket_.lines.size(); ++r)
        ticket_.lines[r][QStringLiteral("haschanged")] = lines_.value(r, QStringLiteral("HasChanged"));
}

// Writes the ticks into the displayed lines alone; ticket_ learns of them at the next takeEdits.
// The value for a ticked line is 'N', so the text must not be read as a no.
void TDispatchTicketPage::tickAll(bool ticked)
{
    for (int r = 0; r < lines_.rowCount(); ++r)
        lines_.setValue(r, QStringLiteral("HasChanged"), ticked ? QStringLiteral("N") : QString());
    linesModel_->setDataSet(&lines_);
}

// Lets Dispatch put the operator on the ticket and then copies just the operator's code and names
// back to the screen, so the ticks and answers on display are left alone. If the call fails,
// nothing is copied.
void TDispatchTicketPage::operatorChosen(int index)
{
    if (!preparing_)
        return;
    takeEdits();
    const int id = cbbOperator->itemData(index).toInt();
    if (!guarded([&] { Dispatch(dm_, rights().canAdd).ChooseOperator(ticket_, id); }))
        return;
    for (const char* f : {"OperatorManCode", "OperatorManName"})
        header_.setValue(0, QString::fromLatin1(f), ticket_.header.value(QString::fromLatin1(f).toLower()));
    for (int r = 0; r < lines_.rowCount() && r < ticket_.lines.size(); ++r)
        lines_.setValue(r, QStringLiteral("NAME"), ticket_.lines[r].value(QStringLiteral("name")));
    // The values were set in the datasets directly, so the inspector and the grid both have to be
    // told to show them.
    inspector->refresh();
    linesModel_->setDataSet(&lines_);
}

// A database error or a refusal leaves the page as it is, with the ticket still in preparation, so
// the dispatcher can untick the refused line and save again. Both other results end the
// preparation.
void TDispatchTicketPage::BitBtn4Click()
{
    if (!preparing_ || !rights().canEdit)
        return;
    takeEdits();
    Dispatch::Save saved = Dispatch::Save::Empty;
    QString refused;
    if (!guarded([&] { saved = Dispatch(dm_, rights().canAdd).SaveTicket(ticket_, &refused); }))
        return;
    if (saved == Dispatch::Save::Refused) {
        op().showMessage(owner_.msg("MSG08") + QLatin1Char('\n') + refused);
        return;
    }
    clear();
    // A save with nothing ticked ends up here too and passes false, so the line page treats it
    // like a cancelled ticket and keeps its equipment filter.
    owner_.ticketDone(saved == Dispatch::Save::Saved);
}

void TDispatchTicketPage::BitBtn5Click()
{
    clear();
    owner_.ticketDone(false);
}

// The same test as in holdsClose with the opposite sense: false here means the page must stay
// open, where holdsClose returns true. This one tells the operator itself; the other hands the
// reason to its caller. Change both together.
bool TDispatchTicketPage::mayClose()
{
    if (preparing_) {
        op().showMessage(waitFor(windowTitle()));
        return false;
    }
    return ui::KitForm::mayClose();
}

// The caller may pass a null pointer when it needs the answer without the reason.
bool TDispatchTicketPage::holdsClose(QString* why)
{
    if (preparing_) {
        if (why)
            *why = waitFor(windowTitle());
        return true;
    }
    return ui::KitForm::holdsClose(why);
}

// --- 未完成工作票（任务）查询、打印 ----------------------------------------------------------

TOpenTicketsPage::~TOpenTicketsPage() = default;

TOpenTicketsPage::TOpenTicketsPage(TdmUpdata& dm)
    : ui::ListForm(FormContextOf(dm)), dm_(dm), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(QStringLiteral("pageOpen"));
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("gridTickets"));
    Dispatch d(dm, rights().canAdd);
    dtpCutOff = DatePicker(this, QStringLiteral("dtpCutOff"), d.DefaultEnd().addDays(1));
    cbbEquip = EditableCombo(this, QStringLiteral("cbbOpenEquip"), {});
    addInput(QStringLiteral("截止日期"), dtpCutOff);
    addInput(QStringLiteral("设备"), cbbEquip);
    setColumns({GridColumn::text(QStringLiteral("doc_Code"), QStringLiteral("工作票号")),
                GridColumn::text(QStringLiteral("EquipCode"), QStringLiteral("设备编码")),
                GridColumn::text(QStringLiteral("EquipName"), QStringLiteral("设备名称")),
                GridColumn::dateTime(QStringLiteral("ScheduStartTime"), QStringLiteral("计划开始")),
                GridColumn::dateTime(QStringLiteral("ScheduFinishTime"), QStringLiteral("计划完成")),
                GridColumn::text(QStringLiteral("OperatorManName"), QStringLiteral("操作工")),
                GridColumn::text(QStringLiteral("ScheduManName"), QStringLiteral("调度员")),
                GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("生成时间"))});
    setDetail(TicketLineColumnList(dm.GlobalParams().GetSys104155()),
              QStringLiteral("SELECT * FROM WIP_TECH_OPOR WHERE MAIN_ID = ?"), QStringLiteral("id"));
    imgTech = OperationPictureBox(dm, *picture_, this);
    // The callback receives a row of the ticket's lines, not of the ticket list, because
    // setPagesFollowDetail below ties the pages to the detail grid. A negative row becomes 0 and
    // clears the picture.
    addPage(imgTech, QStringLiteral("工序图片"), [this](int line) {
        guarded([&] {
            ShowOperationPicture(dm_, *picture_, line < 0 ? 0 : detailModel()->value(line, QStringLiteral("WIP_LINE_ID")).toInt());
        });
    });
    setPagesFollowDetail(true);
    addButton(QStringLiteral("btnOpenQry"), QStringLiteral("查询"), [this] { btnQryClick(); });
    btnPrint = addButton(QStringLiteral("btnPrint"), QStringLiteral("打印"), [this] { btnPrintClick(); });
    // The design button is open to whoever may print and also to the user name ADMIN in any
    // spelling of upper and lower case. The name is compared once, while the page is built.
    const bool admin = dm.GlobalParams().GetUserName().compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0;
    btnPrnDesign = addButton(QStringLiteral("btnPrnDesign"), QStringLiteral("修改报表格式"), [this] { btnPrnDesignClick(); },
                             {.formAllows = [this, admin] { return rights().canPrint || admin; }});
    // The list's own print button would stand beside the page's button, which prints the ticket
    // with its lines through the report template.
    printButton()->hide();
    connect(this, &ui::ListForm::rowOpened, this, [this](const QVariant&) {
        const int row = currentRow();
        if (row >= 0)
            cbbEquip->setCurrentText(valueOfRow(row, QStringLiteral("EquipCode")).toString());
    });
    // Filled before the first statement is built. The combo's text is still blank at that point,
    // so the statement covers the tickets of every equipment up to the cut-off date.
    fillEquipment();
    const auto [sql, values] = Dispatch::OpenTicketsQuery(cbbEquip->currentText(), dtpCutOff->date());
    setListQuery(sql.left(sql.indexOf(QStringLiteral(" ORDER BY"))), values, QStringLiteral("ID"));
}

// Called again whenever the tab is shown, since tickets made meanwhile can bring new equipment.
// Clearing the combo also wipes its edit text, so the operator's entry is saved first and put back
// at the end, even if it is no longer among the entries.
void TOpenTicketsPage::fillEquipment()
{
    const QString text = cbbEquip->currentText();
    QStringList entries;
    guarded([&] { entries = Dispatch(dm_, rights().canAdd).OpenTicketEquipment(dtpCutOff->date()); });
    cbbEquip->clear();
    cbbEquip->addItem(QString());
    cbbEquip->addItems(entries);
    cbbEquip->setCurrentText(text);
}

void TOpenTicketsPage::btnQryClick()
{
    const auto [sql, values] = Dispatch::OpenTicketsQuery(cbbEquip->currentText(), dtpCutOff->date());
    // The list pages by its key; the tickets' order by start is the key's for tickets made in turn.
    setListQuery(sql.left(sql.indexOf(QStringLiteral(" ORDER BY"))), values, QStringLiteral("ID"));
    runQuery();
}

// Prints the ticket of the current row as a master record with its lines as detail. Both are
// loaded in one guarded block, so an error in either stops the report before it opens with half
// its data.
void TOpenTicketsPage::btnPrintClick()
{
    const int row = currentRow();
    if (rowCount() == 0 || row < 0) {
        op().showMessage(dm_.GetMsg(QString::fromLatin1(Dispatch::Section), QStringLiteral("MSG04")));
        return;
    }
    const int id = keyOfRow(row).toInt();
    db::DataSet master, detail;
    if (!guarded([&] {
            master.load(dm_.Data_01(), QStringLiteral("SELECT * FROM WIP_TECH_OPOR_MAIN WHERE ID = ?"), {id});
            const auto [sql, values] = Dispatch::TicketPrintQuery(id);
            detail.load(dm_.Data_01(), sql, values);
        }))
        return;
    dm_.Shell().ShowMasterDetailReport(master, detail, ShellServices::BandReport,
                                       QString::fromLatin1(Tfrm_MESEQPWKSCH::TicketTemplate));
}

// Opens the designer with the current ticket's rows as sample data, or with none when no row is
// selected. The result of guarded() is not used here, so the designer opens even if loading the
// sample failed.
void TOpenTicketsPage::btnPrnDesignClick()
{
    db::DataSet rows;
    const int row = currentRow();
    if (row >= 0)
        guarded([&] {
            const auto [sql, values] = Dispatch::TicketPrintQuery(keyOfRow(row).toInt());
            rows.load(dm_.Data_01(), sql, values);
        });
    dm_.Shell().DesignReport(QString::fromLatin1(Tfrm_MESEQPWKSCH::TicketTemplate), ShellServices::BandReport,
                             row >= 0 ? &rows : nullptr);
}

// --- 查询已安排_人员 -------------------------------------------------------------------------

TPersonTicketsPage::TPersonTicketsPage(TdmUpdata& dm) : ui::ListForm(FormContextOf(dm)), dm_(dm)
{
    setObjectName(QStringLiteral("pagePersons"));
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("gridPersonLines"));
    QStringList depts, groups, persons;
    db::Connection& conn = dm.Data_01();
    guarded([&] {
        // Departments and groups are offered when at least one of their persons has a ticket line.
        // The person list below has no such condition and names everybody.
        const QString withLines = QStringLiteral(" FROM HR_Personal a WHERE %1 IS NOT NULL AND EXISTS "
                                                 "(SELECT 1 FROM WIP_TECH_OPOR b WHERE b.CODE = a.CODE) ORDER BY 1");
        depts = Column(conn, QStringLiteral("SELECT DISTINCT a.Dept") + withLines.arg(QStringLiteral("a.Dept")));
        groups = Column(conn, QStringLiteral("SELECT DISTINCT a.SubGroup") + withLines.arg(QStringLiteral("a.SubGroup")));
        persons = Column(conn, QStringLiteral("SELECT DISTINCT a.CODE FROM HR_Personal a ORDER BY 1"));
    });
    cbbDept = EditableCombo(this, QStringLiteral("cbbDept"), depts);
    cbbGroup = EditableCombo(this, QStringLiteral("cbbGroup"), groups);
    cbbPerson = EditableCombo(this, QStringLiteral("cbbPerson"), persons);
    // The range opens from yesterday to three days ahead: on the 10th of a month it runs from the
    // 9th to the 13th.
    const QDate today = dm.Today().date();
    dtpBegin = DatePicker(this, QStringLiteral("dtpPersonBegin"), today.addDays(-1));
    dtpEnd = DatePicker(this, QStringLiteral("dtpPersonEnd"), today.addDays(3));
    addInput(QStringLiteral("部门"), cbbDept);
    addInput(QStringLiteral("班组"), cbbGroup);
    addInput(QStringLiteral("人员"), cbbPerson);
    // Connected after the combos were filled, so building them does not start a round of person
    // queries.
    connect(cbbDept, &QComboBox::currentTextChanged, this, [this] { narrowPersons(); });
    connect(cbbGroup, &QComboBox::currentTextChanged, this, [this] { narrowPersons(); });
    addInput(QStringLiteral("开始"), dtpBegin);
    addInput(QStringLiteral("结束"), dtpEnd);
    setColumns(TicketLineColumnList(false));
    setDetail(CompletionColumnList(), QStringLiteral("SELECT * FROM WIP_TECH_OPOR_Detail WHERE TECH_OPOR_ID = ?"),
              QStringLiteral("id"));
    addButton(QStringLiteral("BitBtn8"), QStringLiteral("查询"), [this] { BitBtn8Click(); });
    // A condition that is never true gives the list its columns and key but no rows. The person
    // list thus starts empty, and rows come with a query that names a department, group or person.
    setListQuery(QStringLiteral("SELECT * FROM WIP_TECH_OPOR WHERE 1 = 0"), {}, QStringLiteral("id"));
}

void TPersonTicketsPage::narrowPersons()
{
    // The persons of the department and group given (either may be blank).
    QString sql = QStringLiteral("SELECT DISTINCT a.CODE FROM HR_Personal a WHERE 1 = 1");
    QVariantList values;
    // Each box with text adds one condition and one value in the same step, which keeps the
    // placeholders and values in the same order. With just department A given, the text gains "
    // AND a.Dept = ?" and the values are [A]; with both boxes blank, 1 = 1 lets everybody through.
    // The column names are constants and the typed text is bound.
    for (const auto& [column, box] : {std::pair{QStringLiteral("a.Dept"), cbbDept}, std::pair{QStringLiteral("a.SubGroup"), cbbGroup}})
        if (const QString text = box->currentText().trimmed(); !text.isEmpty()) {
            sql += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
            values << text;
        }
    QStringList persons;
    // The names are read into a local list first, so after a failed query the combo still has its
    // earlier entries.
    if (!guarded([&] {
            db::Query q = dm_.Data_01().query(sql + QStringLiteral(" ORDER BY 1"), values);
            while (q.next())
                persons << db::TrimmedText(q.value(0));
        }))
        return;
    const QString kept = cbbPerson->currentText();
    const QSignalBlocker block(cbbPerson);
    cbbPerson->clear();
    cbbPerson->addItem(QString());
    cbbPerson->addItems(persons);
    // A person outside the narrowed list is taken out of the box, so that the next query does not
    // combine a department with somebody from another one. This runs while a department is being
    // typed as well, because an editable combo reports each change of its text.
    cbbPerson->setCurrentText(persons.contains(kept) ? kept : QString());
}

// PersonQuery returns false when department, group and person are all empty, and the message then
// replaces a query over everybody. The list on screen stays as it was in that case. The ordering
// is cut off the statement as on the open tickets page.
void TPersonTicketsPage::BitBtn8Click()
{
    QPair<QString, QVariantList> q;
    if (!Dispatch::PersonQuery(cbbDept->currentText(), cbbGroup->currentText(), cbbPerson->currentText(),
                               dtpBegin->dateTime(), dtpEnd->dateTime(), q)) {
        op().showMessage(dm_.GetMsg(QString::fromLatin1(Dispatch::Section), QStringLiteral("MSG06")));
        return;
    }
    setListQuery(q.first.left(q.first.indexOf(QStringLiteral(" ORDER BY"))), q.second, QStringLiteral("id"));
    runQuery();
}

// --- The window ------------------------------------------------------------------------------

Tfrm_MESEQPWKSCH::Tfrm_MESEQPWKSCH(TdmUpdata& dm, QWidget* parent) : ui::PageHolder(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frm_MESEQPWKSCH"));
    setWindowTitle(QStringLiteral("设备派工"));
    pageLines = new TDispatchLinesPage(dm, *this);
    pageTicket = new TDispatchTicketPage(dm, *this);
    pageOpen = new TOpenTicketsPage(dm);
    pagePersons = new TPersonTicketsPage(dm);
    addPage(pageLines, QStringLiteral("待安排工作"));
    addPage(pageTicket, pageTicket->windowTitle());
    addPage(pageOpen, QStringLiteral("未完成工作票（任务）查询、打印"));
    addPage(pagePersons, QStringLiteral("查询已安排_人员"));
    // Tickets are made on another tab of this same window, so the equipment list is read anew each
    // time the open tickets come to the front.
    connect(tabs(), &QTabWidget::currentChanged, this, [this](int index) {
        if (page(index) == pageOpen)
            pageOpen->fillEquipment();
    });
    setCloseWork([&dm] { dm.RecountWorkNum(QString::fromLatin1(MenuCode)); });
    resize(1100, 700);
}

QString Tfrm_MESEQPWKSCH::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Dispatch::Section), QString::fromLatin1(key));
}

// The line page is locked before the ticket is shown, so no second ticket can be started while
// this one is open. ticketDone is the counterpart that unlocks it.
void Tfrm_MESEQPWKSCH::ticketMade(const WorkTicket& ticket)
{
    pageLines->setPreparing(true);
    pageTicket->showTicket(ticket);
    showPage(pageTicket);
}

// Unlocks the line page first, then lists the lines afresh, since a save has changed their
// scheduled quantities. After a save the equipment filter is emptied, so the query shows lines of
// other machines too and ticket making stays off until a machine is chosen. After a cancelled or
// empty ticket the filter is kept and the dispatcher can go on with the same machine.
void Tfrm_MESEQPWKSCH::ticketDone(bool saved)
{
    pageLines->setPreparing(false);
    if (saved)
        pageLines->cbbEquip->setCurrentText(QString());
    showPage(pageLines);
    pageLines->btnQryClick();
}

} // namespace tarn::production
