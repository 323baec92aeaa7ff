/*
 * Takes in one manual work order with its operations and stores it through WipPrepare. order_ is
 * the order itself, while header_ (a single row) and lines_ are the tables that the inspector and
 * the grid edit: showHeader() and fillLines() copy from the order to them, readHeader() and
 * store() copy back. A chosen item goes through chooseItem() to WipPrepare, and the result is
 * shown again. The save button and the window's close both end in store(); finished_ keeps a
 * dialog already saved or cancelled from storing once more.
 */
#include "production/orders/TfrmWip_Input.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/RowInspector.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/KitForm.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QPushButton>

namespace tarn::production {

namespace {

const QString RepairCaption = QStringLiteral("返修任务令(选)");
const QString AddCaption = QStringLiteral("增加WIP任务(不选)");

ui::GridColumn EditableDate(const QString& field, const QString& caption)
{
    ui::GridColumn column = ui::GridColumn::date(field, caption);
    column.editable = true;
    return column;
}

} // namespace

TfrmWip_Input::TfrmWip_Input(TdmUpdata& dm, bool canAdd, QWidget* parent) : TfdForm(parent), dm_(dm), prepare_(dm, canAdd)
{
    setObjectName(QStringLiteral("frmWip_Input"));
    setWindowTitle(QStringLiteral("新建(维修)任务令"));
    db::Connection& conn = dm_.Data_01();
    // The order lives in memory from here on, so showHeader() has values to show at the end of the
    // constructor; the edited order is written by store().
    order_ = prepare_.NewManualOrder(true);

    header_.setColumns({QStringLiteral("INV_ITEN_CODE"), QStringLiteral("INV_ITEM_NAME"), QStringLiteral("SPECIFICATION"),
                        QStringLiteral("MAP_NO"), QStringLiteral("PLAN_POR"), QStringLiteral("Periods_Date"),
                        QStringLiteral("PLAN_DATE"), QStringLiteral("WIP_CODE"), QStringLiteral("SOURCE_TYPE"),
                        QStringLiteral("DESCRIPTION")});
    // The header is row 0 of this set. The row must exist before bind(), and showHeader() and
    // readHeader() address it by that number.
    header_.appendRow();
    inspector_ = new ui::RowInspector(this);
    inspector_->setRows({ui::InspectorRow::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
                         ui::InspectorRow::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称"), true),
                         ui::InspectorRow::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号"), true),
                         ui::InspectorRow::text(QStringLiteral("MAP_NO"), QStringLiteral("图号"), true),
                         ui::InspectorRow::number(QStringLiteral("PLAN_POR"), QStringLiteral("维修数量")),
                         ui::InspectorRow::date(QStringLiteral("Periods_Date"), QStringLiteral("计划完成时间")),
                         ui::InspectorRow::date(QStringLiteral("PLAN_DATE"), QStringLiteral("计划时间")),
                         ui::InspectorRow::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务号"), true),
                         ui::InspectorRow::text(QStringLiteral("SOURCE_TYPE"), QStringLiteral("类别"), true),
                         ui::InspectorRow::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"))});
    inspector_->limitTo(conn.columnFacts(), QStringLiteral("WIP_Main"));
    // The lookup's key is the item's id, and the code is what stands in the field. So chooseItem()
    // gets an id, while readHeader() has only the code to compare.
    klp_itemcode = inspector_->setLookup(
        QStringLiteral("INV_ITEN_CODE"),
        std::make_shared<ui::LookupSource>(conn, QStringLiteral("SELECT id, code, name, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE, "
                                                                "BOM_ID FROM inv_items"),
                                           QVariantList{}, QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("name")),
        {{QStringLiteral("code"), QStringLiteral("项目编码")}, {QStringLiteral("name"), QStringLiteral("项目名称")},
         {QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")}});
    if (klp_itemcode) {
        klp_itemcode->setObjectName(QStringLiteral("klp_itemcode"));
        klp_itemcode->setOperator(&dm_.Op());
        klp_itemcode->setMessageFile([this](const QString& section, const QString& key) { return dm_.GetMsg(section, key); });
    }
    headerModel_ = std::make_unique<ui::DataSetModel>();
    headerModel_->setDataSet(&header_);
    inspector_->setModel(headerModel_.get());
    inspector_->bind(&header_, 0);
    // An invalid row is passed over: a typed code that was not chosen is dealt with in
    // readHeader().
    connect(inspector_, &ui::RowInspector::lookupChosen, this, [this](const QString&, const ui::LookupRow& row) {
        if (row.isValid())
            chooseItem(row.key.toInt());
    });

    ckbType = new QCheckBox(RepairCaption, this);
    ckbType->setObjectName(QStringLiteral("ckbType"));
    ckbType->setChecked(true);
    ckbType->setToolTip(QStringLiteral("在选择项目编码前选择才有效！"));
    // The toggle changes only the caption. The tick is read in chooseItem(), so changing it after
    // the item was chosen does nothing to the order until an item is chosen again.
    connect(ckbType, &QCheckBox::toggled, this, [this](bool on) { ckbType->setText(on ? RepairCaption : AddCaption); });

    // addLine(), processChosen(), fillLines() and store() reach the cells by these names, so a
    // renamed column has to be changed in all of them.
    lines_.setColumns({QStringLiteral("TechCODE"), QStringLiteral("TechNAME"), QStringLiteral("TechUNIT"),
                       QStringLiteral("TIME_NEED_IN_HOUR"), QStringLiteral("DATE_PLAN_START"), QStringLiteral("DATE_PLAN_END"),
                       QStringLiteral("DESCRIPTION"), QStringLiteral("ItemPriceUnit")});
    Grid3 = new ui::GridView(this);
    Grid3->setObjectName(QStringLiteral("Grid3"));
    linesModel_ = new ui::DataSetModel(this);
    linesModel_->setDataSet(&lines_);
    linesModel_->setColumns({ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码"), true),
                             ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                             ui::GridColumn::text(QStringLiteral("TechUNIT"), QStringLiteral("单位")),
                             ui::GridColumn::number(QStringLiteral("TIME_NEED_IN_HOUR"), QStringLiteral("需要小时数"), true),
                             EditableDate(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
                             EditableDate(QStringLiteral("DATE_PLAN_END"), QStringLiteral("计划完成")),
                             ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true),
                             ui::GridColumn::number(QStringLiteral("ItemPriceUnit"), QStringLiteral("加工单价"), true)});
    linesModel_->limitTo(conn.columnFacts(), QStringLiteral("WIP_LINES"));
    Grid3->setItemDelegate(new ui::DataSetDelegate(Grid3));
    Grid3->setSourceModel(linesModel_);
    // A process is known by its code (the table has no other key).
    techLookup = new ui::LookupDelegate(std::make_shared<ui::LookupSource>(
                                            conn, QStringLiteral("SELECT CODE, NAME, UNIT_NAME FROM BAS_Technics"), QVariantList{},
                                            QStringLiteral("CODE"), QStringLiteral("CODE"), QStringLiteral("NAME")),
                                        ui::LookupDelegate::Store::Code, Grid3);
    techLookup->setObjectName(QStringLiteral("techLookup"));
    techLookup->setColumns({{QStringLiteral("CODE"), QStringLiteral("工序编码")}, {QStringLiteral("NAME"), QStringLiteral("工序名称")},
                            {QStringLiteral("UNIT_NAME"), QStringLiteral("单位")}});
    techLookup->setOperator(&dm_.Op());
    const auto messageFile = [this](const QString& section, const QString& key) { return dm_.GetMsg(section, key); };
    techLookup->setMessageFile(messageFile);
    // The delegate is tied to the position TechCODE has at this moment, so the columns must be set
    // before. Qt prefers a column's own delegate to the general one set on the grid.
    Grid3->setItemDelegateForColumn(linesModel_->columnOf(QStringLiteral("TechCODE")), techLookup);
    // The index counts rows as the grid shows them, which need not be their order in lines_, so it
    // is mapped to the source row first. The delete button takes the source row for the same
    // reason.
    connect(techLookup, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        if (row.isValid())
            processChosen(Grid3->sourceRow(index.row()), row.values);
    });

    auto* add = new QPushButton(QStringLiteral("增加工序"), this);
    add->setObjectName(QStringLiteral("btnAddLine"));
    auto* remove = new QPushButton(QStringLiteral("删除工序"), this);
    remove->setObjectName(QStringLiteral("btnDeleteLine"));
    connect(add, &QPushButton::clicked, this, [this] { addLine(); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteLine(Grid3->currentSourceRow()); });
    BitBtn1 = new QPushButton(QStringLiteral("保存"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    ui::SetDropsTyping(BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { save(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { cancel(); });
    // Enter ends a code typed in the item field or a cell; as a dialog's default button, the
    // first of these would be clicked by it too (a blank operation added by itself).
    for (QPushButton* b : {add, remove, BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(ckbType);
    top->addStretch();
    auto* lineBar = new QHBoxLayout;
    lineBar->addWidget(add);
    lineBar->addWidget(remove);
    lineBar->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(inspector_);
    layout->addLayout(lineBar);
    layout->addWidget(Grid3, 1);
    layout->addLayout(buttons);
    resize(760, 620);
    showHeader();
    // Taken after showHeader(), so the values a new order starts with count as unchanged in
    // typedWork(). Taken earlier, they would look like work of the operator, and Escape would ask
    // about an untouched dialog.
    for (int c = 0; c < header_.columnCount(); ++c)
        openedHeader_ << header_.value(0, c);
    Rescale();
}

// Defined here because headerModel_ owns a ui::DataSetModel, which the header only
// forward-declares; unique_ptr needs the complete type to delete it.
TfrmWip_Input::~TfrmWip_Input() = default;

// Overwrites the whole header row from order_. Whoever calls it after the operator may have typed
// must call readHeader() first, or the entries are lost.
void TfrmWip_Input::showHeader()
{
    header_.setValue(0, QStringLiteral("INV_ITEN_CODE"), order_.itemCode);
    header_.setValue(0, QStringLiteral("INV_ITEM_NAME"), order_.itemName);
    header_.setValue(0, QStringLiteral("SPECIFICATION"), order_.specification);
    header_.setValue(0, QStringLiteral("MAP_NO"), order_.mapNo);
    header_.setValue(0, QStringLiteral("PLAN_POR"), order_.planPor);
    header_.setValue(0, QStringLiteral("Periods_Date"), order_.periodsDate);
    header_.setValue(0, QStringLiteral("PLAN_DATE"), order_.planDate);
    header_.setValue(0, QStringLiteral("WIP_CODE"), order_.code);
    header_.setValue(0, QStringLiteral("SOURCE_TYPE"), order_.sourceType);
    header_.setValue(0, QStringLiteral("DESCRIPTION"), order_.description);
    inspector_->refresh();
}

// Brings back the quantity, both dates, the remark and the item code; the other texts stay as
// order_ has them. commitPending() comes first so that a value still in its editor is not missed.
// A blank quantity becomes 0.
void TfrmWip_Input::readHeader()
{
    inspector_->commitPending();
    order_.planPor = header_.value(0, QStringLiteral("PLAN_POR")).toDouble();
    order_.periodsDate = db::ToDateTime(header_.value(0, QStringLiteral("Periods_Date")));
    order_.planDate = db::ToDateTime(header_.value(0, QStringLiteral("PLAN_DATE")));
    order_.description = db::TrimmedText(header_.value(0, QStringLiteral("DESCRIPTION")));
    // A code typed but not chosen is no item.
    if (db::TrimmedText(header_.value(0, QStringLiteral("INV_ITEN_CODE"))) != order_.itemCode) {
        // With A-10 chosen and A-11 typed over it, the codes differ and the id drops to 0, so the
        // order no longer carries the id of A-10 under another code. Choosing an item again gives
        // it an id.
        order_.itemId = 0;
        order_.itemCode = db::TrimmedText(header_.value(0, QStringLiteral("INV_ITEN_CODE")));
    }
}

void TfrmWip_Input::fillLines()
{
    // The rows are rebuilt from nothing, so whatever was typed in the grid and has not reached
    // order_.lines is dropped. Deleting row 0 until none is left needs no care for shifting row
    // numbers.
    while (lines_.rowCount() > 0)
        lines_.deleteRow(0);
    for (const ManualLine& line : order_.lines) {
        const int r = lines_.appendRow();
        lines_.setValue(r, QStringLiteral("TechCODE"), line.techCode);
        lines_.setValue(r, QStringLiteral("TechNAME"), line.techName);
        lines_.setValue(r, QStringLiteral("TechUNIT"), line.techUnit);
        lines_.setValue(r, QStringLiteral("TIME_NEED_IN_HOUR"), line.hours);
        lines_.setValue(r, QStringLiteral("DATE_PLAN_START"), line.planStart);
        lines_.setValue(r, QStringLiteral("DATE_PLAN_END"), line.planEnd);
        lines_.setValue(r, QStringLiteral("DESCRIPTION"), line.description);
        lines_.setValue(r, QStringLiteral("ItemPriceUnit"), line.itemPrice);
    }
    // The loop writes to lines_ directly, past the model, so the grid has to be told; one reload
    // after the loop is enough for all rows.
    linesModel_->reload();
}

void TfrmWip_Input::chooseItem(int itemId)
{
    // What was typed so far goes into order_ first, since showHeader() below writes every field
    // back from it. A quantity of 5 entered before the item would otherwise give way to the old
    // value in order_.
    readHeader();
    try {
        prepare_.ChooseItem(order_, itemId, ckbType->isChecked());
    } catch (const db::DbError& e) {
        // After a database error the message is shown and neither the header nor the operations
        // are redrawn.
        dm_.Op().showError(e.message());
        return;
    }
    showHeader();
    fillLines();
}

int TfrmWip_Input::addLine()
{
    const int r = lines_.appendRow();
    // A new operation starts tomorrow and ends two days after that: added on 10 March, it runs
    // from the 11th to the 13th. The process code stays empty until one is chosen; a line left
    // without one is removed by the check in store().
    const QDateTime today = dm_.Today();
    lines_.setValue(r, QStringLiteral("DATE_PLAN_START"), today.addDays(1));
    lines_.setValue(r, QStringLiteral("DATE_PLAN_END"), today.addDays(3));
    lines_.setValue(r, QStringLiteral("TIME_NEED_IN_HOUR"), 0);
    linesModel_->reload();
    return r;
}

void TfrmWip_Input::deleteLine(int row)
{
    // A row outside the table, such as -1 for no row, is ignored.
    if (row < 0 || row >= lines_.rowCount())
        return;
    lines_.deleteRow(row);
    linesModel_->reload();
}

void TfrmWip_Input::processChosen(int row, const QVariantList& values)
{
    // CODE, NAME, UNIT_NAME of the process
    if (row < 0 || row >= lines_.rowCount())
        return;
    // The positions follow the SELECT of techLookup, so a change of its column order must be made
    // here too. A list that is too short gives empty cells, since QList::value() returns an
    // invalid QVariant past the end.
    lines_.setValue(row, QStringLiteral("TechCODE"), values.value(0));
    lines_.setValue(row, QStringLiteral("TechNAME"), values.value(1));
    lines_.setValue(row, QStringLiteral("TechUNIT"), values.value(2));
    linesModel_->refreshRow(row);
}

bool TfrmWip_Input::save()
{
    if (!store())
        return false;
    // Set before accept(), so that a close event that comes after it finds the work done and does
    // not store the order a second time.
    finished_ = true;
    accept();
    return true;
}

bool TfrmWip_Input::store()
{
    // A value still typed, in a cell of the operations or a field of the header, is written
    // first; one refused (said) stops the save.
    if (!ui::EndHeldTyping(Grid3, &dm_.Op()) || !ui::EndHeldTyping(inspector_, &dm_.Op()))
        return false;
    readHeader();
    // The operations are taken afresh from the grid at each attempt; without the clear, a second
    // save after a refusal would hold every line twice.
    order_.lines.clear();
    for (int r = 0; r < lines_.rowCount(); ++r) {
        ManualLine line;
        line.techCode = db::TrimmedText(lines_.value(r, QStringLiteral("TechCODE")));
        line.techName = db::TrimmedText(lines_.value(r, QStringLiteral("TechNAME")));
        line.techUnit = db::TrimmedText(lines_.value(r, QStringLiteral("TechUNIT")));
        // Text that is no number counts as 0 hours, and likewise as a price of 0 below.
        line.hours = lines_.value(r, QStringLiteral("TIME_NEED_IN_HOUR")).toDouble();
        line.planStart = db::ToDateTime(lines_.value(r, QStringLiteral("DATE_PLAN_START")));
        line.planEnd = db::ToDateTime(lines_.value(r, QStringLiteral("DATE_PLAN_END")));
        line.description = db::TrimmedText(lines_.value(r, QStringLiteral("DESCRIPTION")));
        line.itemPrice = lines_.value(r, QStringLiteral("ItemPriceUnit")).toDouble();
        order_.lines.append(line);
    }
    // The check may shorten order_.lines, and the grid must then follow, also when the order is
    // refused. With three lines, one of them without a process, the size goes from 3 to 2 and the
    // grid is filled again. The check answers with the key of a message; an empty key means the
    // order passed.
    const int before = int(order_.lines.size());
    const QString refusal = WipPrepare::CheckManualOrder(order_);
    if (int(order_.lines.size()) != before)
        fillLines(); // the lines without process are gone
    if (!refusal.isEmpty()) {
        dm_.Op().showMessage(dm_.GetMsg(QString::fromLatin1(WipPrepare::InputSection), refusal));
        return false;
    }
    try {
        // savedId_ changes only when the save succeeds. After a database error the dialog stays
        // open with its entries, and the operator can try again.
        savedId_ = prepare_.SaveManualOrder(order_);
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message());
        return false;
    }
    // Sent once the order is stored and before the dialog closes; the list that opened the dialog
    // reads itself again on it.
    emit orderSaved(savedId_);
    return true;
}

void TfrmWip_Input::cancel()
{
    // Without this, a close event would take the dialog for unfinished and store the order that
    // was just dropped.
    finished_ = true;
    reject();
}

bool TfrmWip_Input::typedWork() const
{
    // One operation is enough, be it typed, brought by the item's routing or still blank from
    // addLine().
    if (lines_.rowCount() > 0)
        return true;
    // openedHeader_ was filled in the same column order, so the two are compared by position.
    for (int c = 0; c < header_.columnCount(); ++c)
        if (header_.value(0, c) != openedHeader_.value(c))
            return true;
    return false;
}

bool TfrmWip_Input::escapeAgreed()
{
    // This only asks and hands back the answer; nothing is stored here.
    return dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(WipPrepare::InputSection), QStringLiteral("MSG06")));
}

void TfrmWip_Input::closeEvent(QCloseEvent* event)
{
    if (!finished_) {
        // A refused or failed store keeps the window open with its entries. typedWork() is not
        // consulted, so closing an untouched dialog goes through the same checks.
        if (!store()) {
            event->ignore();
            return;
        }
        finished_ = true;
        // The result is Accepted, as after save(). finished_ is already set, so another close
        // event during done() passes straight to accept().
        done(QDialog::Accepted);
    }
    event->accept();
}

} // namespace tarn::production
