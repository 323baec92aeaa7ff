/*
 * Edits one extra-material request in memory and stores it through ExtraMaterial. The lookups
 * write the person, item and order straight into request_, while the operation and component lines
 * live in ops_ and items_, which the two grids show through their models, and the comment stays in
 * its edit field. store() brings these together: it ends a cell still being typed, copies lines
 * and comment into request_, checks, saves and, if asked, submits. A text snapshot taken once the
 * request is on screen tells later whether something was entered, and closing_ marks a close that
 * needs no further question.
 */
#include "production/extra/TfrmWipItemAddInput.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "shared/SubItemKinds.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/KitForm.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace tarn::production {

namespace {

// The combo comes back without a source. The order and component combos get theirs from
// reloadOrders() and reloadSubItems(), because their queries depend on what request_ holds.
ui::LookupCombo* NewLookup(QWidget* parent, const char* name, Operator* op)
{
    auto* combo = new ui::LookupCombo(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setOperator(op);
    return combo;
}

// The delegate is parented to the grid because a Qt view does not take ownership of the delegate
// it is given.
ui::GridView* LinesGrid(QWidget* parent, const char* name, ui::DataSetModel* model)
{
    auto* grid = new ui::GridView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setItemDelegate(new ui::DataSetDelegate(grid));
    grid->setSourceModel(model);
    return grid;
}

} // namespace

// Reads the stored request first, builds the widgets, and fills them through showRequest() at the
// end, when the lookups, data sets and models it touches exist. A database error while reading
// leaves the constructor, so the caller has to expect one.
TfrmWipItemAddInput::TfrmWipItemAddInput(TdmUpdata& dm, int requestId, QWidget* parent)
    : TfdForm(parent), dm_(dm), em_(dm)
{
    setObjectName(QStringLiteral("frmWipItemAddInput"));
    setWindowTitle(QStringLiteral("补料申请"));
    db::Connection& conn = dm_.Data_01();
    // For id 0 request_ keeps its initial values, and the same showRequest() then shows an empty
    // request.
    if (requestId > 0)
        request_ = em_.Read(requestId);
    Operator* op = &dm_.Op();

    dblcNeedBy = NewLookup(this, "dblcNeedBy", op);
    dblcNeedBy->setSource(std::make_shared<ui::LookupSource>(conn, QStringLiteral("SELECT code, name, id FROM HR_Personal"),
                                                             QVariantList{}, QStringLiteral("id"), QStringLiteral("code"),
                                                             QStringLiteral("name")),
                          {{QStringLiteral("code"), QStringLiteral("编码")}, {QStringLiteral("name"), QStringLiteral("姓名")}});
    connect(dblcNeedBy, &ui::LookupCombo::rowChosen, this,
            [this](const ui::LookupRow& row) { choosePerson(row.key.toInt(), row.code, row.name); });
    lkcbItemcode = NewLookup(this, "lkcbItemcode", op);
    // DISTINCT folds several orders of one item into one row. The item code doubles as the key,
    // since request_ and the order filter work with the code and not with an id.
    lkcbItemcode->setSource(std::make_shared<ui::LookupSource>(
                                conn, QStringLiteral("SELECT DISTINCT INV_ITEN_CODE AS code, INV_ITEM_NAME AS name, INV_ITEN_CODE AS "
                                                     "id FROM WIP_Main WHERE CUR_State IN ('5','6')"),
                                QVariantList{}, QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("name")),
                            {{QStringLiteral("code"), QStringLiteral("项目编码")}, {QStringLiteral("name"), QStringLiteral("项目名称")}});
    connect(lkcbItemcode, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& row) { chooseItem(row.code); });
    lkpWipcode = NewLookup(this, "lkpWipcode", op);
    // A row that is not valid is passed over here, so chooseOrder() runs just for a real order id.
    connect(lkpWipcode, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& row) {
        if (row.isValid())
            chooseOrder(row.key.toInt());
    });
    dbeText = new QLineEdit(this);
    dbeText->setObjectName(QStringLiteral("dbeText"));
    dbeText->setMaxLength(200);
    chk_AllItem = new QCheckBox(this);
    chk_AllItem->setObjectName(QStringLiteral("chk_AllItem"));
    lbl_cap = new QLabel(dm_.GetMsg(QString::fromLatin1(ExtraMaterial::InputSection), QStringLiteral("MSG08")), this);
    lbl_cap->setObjectName(QStringLiteral("lbl_cap"));
    // The label starts with MSG08 to match the unticked box; from then on each toggle swaps the
    // text and rebuilds the order list, whose query differs between the two states.
    connect(chk_AllItem, &QCheckBox::toggled, this, [this](bool on) {
        lbl_cap->setText(dm_.GetMsg(QString::fromLatin1(ExtraMaterial::InputSection), on ? QStringLiteral("MSG07") : QStringLiteral("MSG08")));
        reloadOrders();
    });

    // These names are the contract between showRequest(), addOperation() and store(), which
    // address the cells by column name. A renamed column has to change in each of them and in the
    // model's columns below.
    ops_.setColumns({QStringLiteral("TechCODE"), QStringLiteral("TechNAME"), QStringLiteral("TechUNIT"),
                     QStringLiteral("TIME_NEED_IN_HOUR"), QStringLiteral("QTY_PLAN"), QStringLiteral("DESCRIPTION"),
                     QStringLiteral("WIP_TECH_CODE")});
    opsModel_ = new ui::DataSetModel(this);
    opsModel_->setDataSet(&ops_);
    opsModel_->setColumns({ui::GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序")),
                           ui::GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("名称")),
                           ui::GridColumn::text(QStringLiteral("TechUNIT"), QStringLiteral("单位")),
                           ui::GridColumn::number(QStringLiteral("TIME_NEED_IN_HOUR"), QStringLiteral("需要小时数"), true),
                           ui::GridColumn::number(QStringLiteral("QTY_PLAN"), QStringLiteral("加工数量"), true),
                           ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true),
                           ui::GridColumn::text(QStringLiteral("WIP_TECH_CODE"), QStringLiteral("工序编码"), true)});
    opsModel_->limitTo(conn.columnFacts(), QStringLiteral("WIP_TECH_ADD"));
    gridTech = LinesGrid(this, "gridTech", opsModel_);
    // ITEM_ID is kept in the data set but not shown as a grid column. store() reads it back,
    // because a stored line is identified by the id and not by the code on screen.
    items_.setColumns({QStringLiteral("ITEM_ID"), QStringLiteral("ITEM_CODE"), QStringLiteral("ITEM_NAME"), QStringLiteral("UNIT_CODE"),
                       QStringLiteral("QUANTITY")});
    itemsModel_ = new ui::DataSetModel(this);
    itemsModel_->setDataSet(&items_);
    itemsModel_->setColumns({ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("编码")),
                             ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("名称")),
                             ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                             ui::GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("数量"), true)});
    gridItems = LinesGrid(this, "gridItems", itemsModel_);

    lkpTech = NewLookup(this, "lkpTech", op);
    lkpTech->setSource(std::make_shared<ui::LookupSource>(conn, QStringLiteral("SELECT CODE, NAME, UNIT_NAME FROM BAS_Technics"),
                                                          QVariantList{}, QStringLiteral("CODE")),
                       {{QStringLiteral("CODE"), QStringLiteral("工序编码")}, {QStringLiteral("NAME"), QStringLiteral("工序名称")}});
    connect(lkpTech, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& row) {
        if (row.isValid())
            addOperation(row.code);
    });
    // No source is set here: the components belong to one order, so showRequest() and
    // chooseOrder() supply it through reloadSubItems().
    lkpSubItem = NewLookup(this, "lkpSubItem", op);
    connect(lkpSubItem, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& row) {
        if (row.isValid())
            addItem(row.key.toInt());
    });
    auto* delTech = new QPushButton(QStringLiteral("删除工序"), this);
    delTech->setObjectName(QStringLiteral("btnDelTech"));
    // The row is asked for at the moment of the click, so the button acts on the line that is
    // current then. deleteOperation() ignores a row outside the data set.
    connect(delTech, &QPushButton::clicked, this, [this] { deleteOperation(gridTech->currentSourceRow()); });
    auto* delItem = new QPushButton(QStringLiteral("删除物料"), this);
    delItem->setObjectName(QStringLiteral("btnDelItem"));
    connect(delItem, &QPushButton::clicked, this, [this] { deleteItem(gridItems->currentSourceRow()); });

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    // Builds one tab with label, lookup and delete button above the grid. The widgets were created
    // on the dialog and move to the page when their layout is installed there. The label is picked
    // by comparing the caption, so rewording "增加物料" at the call means changing it here as well.
    auto page = [this](QWidget* lookup, const QString& caption, QPushButton* remove, ui::GridView* grid) {
        auto* w = new QWidget(pages);
        auto* bar = new QHBoxLayout;
        bar->addWidget(new QLabel(caption == u"增加物料" ? QStringLiteral("子件：") : QStringLiteral("工序："), w));
        bar->addWidget(lookup, 1);
        bar->addWidget(remove);
        auto* v = new QVBoxLayout(w);
        v->addLayout(bar);
        v->addWidget(grid, 1);
        pages->addTab(w, caption);
    };
    page(lkpTech, QStringLiteral("返工工序（增加）"), delTech, gridTech);
    page(lkpSubItem, QStringLiteral("增加物料"), delItem, gridItems);

    BitBtn3 = new QPushButton(QStringLiteral("保存退出"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn4 = new QPushButton(QStringLiteral("提交审批"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    btnClose = new QPushButton(QStringLiteral("取消"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    ui::SetDropsTyping(btnClose);
    btnClose->setToolTip(QStringLiteral("取消此订单"));
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("申请人"), dblcNeedBy);
    auto* itemRow = new QHBoxLayout;
    itemRow->addWidget(lkcbItemcode, 1);
    itemRow->addWidget(chk_AllItem);
    itemRow->addWidget(lbl_cap);
    form->addRow(QStringLiteral("在制项目编码"), itemRow);
    form->addRow(QStringLiteral("任务令号"), lkpWipcode);
    form->addRow(QStringLiteral("申请说明"), dbeText);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    resize(760, 560);
    // The snapshot has to follow showRequest(). Taken earlier, it would lack the loaded lines, and
    // closing an untouched stored request would ask whether to save it.
    showRequest();
    opened_ = entered();
    Rescale();
}

TfrmWipItemAddInput::~TfrmWipItemAddInput() = default;

// Takes a message key of the input section, not a text. Messages of other sections, such as the
// list's, go to showMessage() directly.
void TfrmWipItemAddInput::say(const char* key)
{
    dm_.Op().showMessage(dm_.GetMsg(QString::fromLatin1(ExtraMaterial::InputSection), QString::fromLatin1(key)));
}

// Copies request_ into the widgets. The order matters: reloadOrders() gives the order combo its
// source before the stored order is selected in it, and reloadSubItems() needs the order id
// already in request_.
void TfrmWipItemAddInput::showRequest()
{
    if (request_.needById > 0)
        dblcNeedBy->setKey(request_.needById);
    if (!request_.itemCode.isEmpty())
        lkcbItemcode->setCode(request_.itemCode);
    reloadOrders();
    if (request_.wipId > 0)
        lkpWipcode->setKey(request_.wipId);
    dbeText->setText(request_.comment);
    // Rows are appended to the data set itself, so the grid learns of them from one reload() after
    // both loops.
    for (const ExtraOperation& o : request_.operations) {
        const int r = ops_.appendRow();
        ops_.setValue(r, QStringLiteral("TechCODE"), o.techCode);
        ops_.setValue(r, QStringLiteral("TechNAME"), o.techName);
        ops_.setValue(r, QStringLiteral("TechUNIT"), o.techUnit);
        ops_.setValue(r, QStringLiteral("TIME_NEED_IN_HOUR"), o.hours);
        ops_.setValue(r, QStringLiteral("QTY_PLAN"), o.quantity);
        ops_.setValue(r, QStringLiteral("DESCRIPTION"), o.description);
        ops_.setValue(r, QStringLiteral("WIP_TECH_CODE"), o.wipTechCode);
    }
    for (const ExtraItemLine& l : request_.items) {
        const int r = items_.appendRow();
        items_.setValue(r, QStringLiteral("ITEM_ID"), l.itemId);
        items_.setValue(r, QStringLiteral("ITEM_CODE"), l.itemCode);
        items_.setValue(r, QStringLiteral("ITEM_NAME"), l.itemName);
        items_.setValue(r, QStringLiteral("UNIT_CODE"), l.unit);
        items_.setValue(r, QStringLiteral("QUANTITY"), l.quantity);
    }
    opsModel_->reload();
    itemsModel_->reload();
    reloadSubItems();
}

// The choice goes into request_ at once. entered() compares the id alone, so code and name have no
// part in deciding whether something was entered.
void TfrmWipItemAddInput::choosePerson(int id, const QString& code, const QString& name)
{
    request_.needById = id;
    request_.needByCode = code;
    request_.needByName = name;
}

// With the box ticked the order list does not depend on the item, so it is rebuilt just while the
// box is clear.
void TfrmWipItemAddInput::chooseItem(const QString& itemCode)
{
    request_.itemCode = itemCode;
    if (!chk_AllItem->isChecked())
        reloadOrders();
}

// Gives the order combo a new source. The item code is bound as a value when the source is made,
// so a later change of request_.itemCode needs another call.
void TfrmWipItemAddInput::reloadOrders()
{
    // With the box ticked every open order is offered, whatever the item.
    const bool all = chk_AllItem->isChecked();
    // The condition and the value list must change together: ticked, there is no placeholder and
    // no value; unticked, one "?" and one item code.
    lkpWipcode->setSource(std::make_shared<ui::LookupSource>(
                              dm_.Data_01(),
                              QStringLiteral("SELECT id, WIP_CODE, INV_ITEN_CODE, INV_ITEM_NAME FROM WIP_Main WHERE CUR_State IN "
                                             "('5','6')")
                                  + (all ? QString() : QStringLiteral(" AND INV_ITEN_CODE = ?")),
                              all ? QVariantList{} : QVariantList{request_.itemCode}, QStringLiteral("id"),
                              QStringLiteral("WIP_CODE"), QStringLiteral("INV_ITEM_NAME")),
                          {{QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")},
                           {QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")}});
}

// Offers the components of the order in request_. The order id is bound when the source is made,
// so this has to run again whenever another order is taken over, as chooseOrder() does.
void TfrmWipItemAddInput::reloadSubItems()
{
    lkpSubItem->setSource(std::make_shared<ui::LookupSource>(
                              dm_.Data_01(),
                              QStringLiteral("SELECT INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE FROM WIP_SubItems_ALL "
                                             "WHERE WIP_ID = ? AND ")
                                  + WipComponentRows(),
                              QVariantList{request_.wipId}, QStringLiteral("INV_ITEM_ID"), QStringLiteral("INV_ITEM_CODE"),
                              QStringLiteral("INV_ITEM_NAME")),
                          {{QStringLiteral("INV_ITEM_CODE"), QStringLiteral("子件编码")},
                           {QStringLiteral("INV_ITEM_NAME"), QStringLiteral("子件名称")}});
}

// Hands request_ to ExtraMaterial to take over the order, then shows the item code found there.
// With the box ticked the order may belong to an item other than the one selected, so the item
// combo has to follow it. When the order is not found or the database reports an error, the item
// and component lookups stay as they were.
bool TfrmWipItemAddInput::chooseOrder(int wipId)
{
    bool found = false;
    try {
        found = em_.ChooseOrder(request_, wipId);
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message());
        return false;
    }
    if (found) {
        lkcbItemcode->setCode(request_.itemCode);
        reloadSubItems();
    }
    return found;
}

// Guards the adding of lines. The item is checked before the order, so with both absent the
// operator sees MSG05 alone; an order id of 0 or below counts as none.
bool TfrmWipItemAddInput::orderChosen()
{
    if (request_.itemCode.isEmpty()) {
        say("MSG05");
        return false;
    }
    if (request_.wipId <= 0) {
        say("MSG06");
        return false;
    }
    return true;
}

// Reads the process again by its code instead of relying on the lookup row, so it works for a
// caller that has just the code. Returns the new row, or -1 when the item or order is absent or
// the code is unknown. Choosing the same process twice gives two lines.
int TfrmWipItemAddInput::addOperation(const QString& techCode)
{
    if (!orderChosen())
        return -1;
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT CODE, NAME, UNIT_NAME FROM BAS_Technics WHERE CODE = ?"), {techCode});
    if (!q.next())
        return -1;
    const int r = ops_.appendRow();
    ops_.setValue(r, QStringLiteral("TechCODE"), q.text(QStringLiteral("CODE")));
    ops_.setValue(r, QStringLiteral("TechNAME"), q.text(QStringLiteral("NAME")));
    ops_.setValue(r, QStringLiteral("TechUNIT"), q.text(QStringLiteral("UNIT_NAME")));
    // Hours start at 0 and the quantity at the order's figure: with request_.planPor at 50, the
    // new line proposes 50.
    ops_.setValue(r, QStringLiteral("TIME_NEED_IN_HOUR"), 0);
    ops_.setValue(r, QStringLiteral("QTY_PLAN"), request_.planPor);
    opsModel_->reload();
    return r;
}

// Works like addOperation(), but looks the component up within the chosen order. The quantity
// starts at 0 for the operator to fill in.
int TfrmWipItemAddInput::addItem(int itemId)
{
    if (!orderChosen())
        return -1;
    // Uses the same WipComponentRows() condition as the lookup, so what is offered there can be
    // found here. If the order lists a component on several lines, the one with the lowest id
    // supplies code, name and unit.
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE FROM WIP_SubItems_ALL WHERE "
                                                     "WIP_ID = ? AND INV_ITEM_ID = ? AND ")
                                          + WipComponentRows() + QStringLiteral(" ORDER BY id"),
                                      {request_.wipId, itemId});
    if (!q.next())
        return -1;
    const int r = items_.appendRow();
    items_.setValue(r, QStringLiteral("ITEM_ID"), itemId);
    items_.setValue(r, QStringLiteral("ITEM_CODE"), q.text(QStringLiteral("INV_ITEM_CODE")));
    items_.setValue(r, QStringLiteral("ITEM_NAME"), q.text(QStringLiteral("INV_ITEM_NAME")));
    items_.setValue(r, QStringLiteral("UNIT_CODE"), q.text(QStringLiteral("UNIT_CODE")));
    items_.setValue(r, QStringLiteral("QUANTITY"), 0);
    itemsModel_->reload();
    return r;
}

// Row numbers count from 0; a negative one, or one at or past the row count, changes nothing. The
// model is reloaded because the row is removed behind its back.
void TfrmWipItemAddInput::deleteOperation(int row)
{
    if (row < 0 || row >= ops_.rowCount())
        return;
    ops_.deleteRow(row);
    opsModel_->reload();
}

void TfrmWipItemAddInput::deleteItem(int row)
{
    if (row < 0 || row >= items_.rowCount())
        return;
    items_.deleteRow(row);
    itemsModel_->reload();
}

// Flattens the request to one string for comparing with opened_. A line added and deleted again
// gives the same text and so does not count as entered, and neither do spaces around the comment.
QString TfrmWipItemAddInput::entered() const
{
    QStringList parts{QString::number(request_.needById), request_.itemCode, QString::number(request_.wipId),
                      dbeText->text().trimmed()};
    for (const db::DataSet* rows : {&ops_, &items_})
        for (int r = 0; r < rows->rowCount(); ++r)
            for (int c = 0; c < rows->columnCount(); ++c)
                parts << rows->value(r, c).toString();
    // The control character keeps neighbouring values apart: without it, "1" followed by "23" and
    // "12" followed by "3" would both read "123".
    return parts.join(QChar(0x1f));
}

// The grids are asked first because text in an open cell editor has not reached ops_ or items_
// yet, so entered() cannot see it.
bool TfrmWipItemAddInput::hasTypedWork() const
{
    return gridTech->hasTypedText() || gridItems->hasTypedText() || entered() != opened_;
}

// closing_ is set before close() because opened_ is not renewed after storing: closeEvent() would
// still find a difference and ask about work that is already saved.
bool TfrmWipItemAddInput::save(bool submit)
{
    if (!store(submit))
        return false;
    closing_ = true;
    close();
    return true;
}

// Leaves the dialog open in each case, so closeEvent() can call it from within a close; save() is
// the variant that closes as well.
bool TfrmWipItemAddInput::store(bool submit)
{
    // A cell still typed is written first; a text refused (said) keeps the dialog.
    if (!ui::EndHeldTyping(gridTech, &dm_.Op()) || !ui::EndHeldTyping(gridItems, &dm_.Op()))
        return false;
    request_.comment = dbeText->text().trimmed();
    // Emptied before refilling, so a second attempt after a refusal does not append the lines
    // twice. ops_ and items_ remain the source.
    request_.operations.clear();
    // The values are positional and follow the fields of ExtraOperation, not the column order:
    // description and WIP_TECH_CODE come before the two numbers. Swapping two of the texts would
    // still compile.
    for (int r = 0; r < ops_.rowCount(); ++r)
        request_.operations.append({db::TrimmedText(ops_.value(r, QStringLiteral("TechCODE"))),
                                    db::TrimmedText(ops_.value(r, QStringLiteral("TechNAME"))),
                                    db::TrimmedText(ops_.value(r, QStringLiteral("TechUNIT"))),
                                    db::TrimmedText(ops_.value(r, QStringLiteral("DESCRIPTION"))),
                                    db::TrimmedText(ops_.value(r, QStringLiteral("WIP_TECH_CODE"))),
                                    ops_.value(r, QStringLiteral("TIME_NEED_IN_HOUR")).toDouble(),
                                    ops_.value(r, QStringLiteral("QTY_PLAN")).toDouble()});
    request_.items.clear();
    // Code, name and unit are left empty on purpose of the save: id and quantity are what this
    // line hands over.
    for (int r = 0; r < items_.rowCount(); ++r)
        request_.items.append({items_.value(r, QStringLiteral("ITEM_ID")).toInt(), {}, {}, {},
                               items_.value(r, QStringLiteral("QUANTITY")).toDouble()});
    // CheckInput() answers with the key of a message, which say() looks up; an empty key means the
    // request passed.
    const QString refused = ExtraMaterial::CheckInput(request_);
    if (!refused.isEmpty()) {
        say(refused.toLatin1().constData());
        return false;
    }
    bool saved = false;
    try {
        // Submitting comes second and just after a successful save, since it works from
        // request_.id and not from the lines in memory.
        saved = em_.SaveRequest(request_);
        if (saved && submit)
            saved = em_.Submit(request_.id);
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message());
        return false;
    }
    if (!saved) {
        // A request submitted meanwhile is no longer the dialog's; else an item was foreign.
        bool draft = request_.id == 0;
        // Id 0 settles the question without a query. For a stored request the state "1" means it
        // is still a draft, the same state the request list shows. If this read fails too, draft
        // stays false and the list's MSG05 is shown.
        try {
            draft = draft
                || db::TrimmedText(dm_.Data_01().scalar(QStringLiteral("SELECT CUR_STATE FROM WIP_item_change_main WHERE ID = ?"),
                                                        {request_.id}))
                       == u"1";
        } catch (const db::DbError&) {
        }
        if (draft)
            say("MSG09");
        else
            dm_.Op().showMessage(dm_.GetMsg(QString::fromLatin1(ExtraMaterial::ListSection), QStringLiteral("MSG05")));
        return false;
    }
    // Reached after the save, and the submit if asked for, succeeded; the dialog is still open at
    // this point.
    emit requestSaved(request_.id);
    return true;
}

bool TfrmWipItemAddInput::BitBtn3Click()
{
    return save(false);
}

bool TfrmWipItemAddInput::BitBtn4Click()
{
    return save(true);
}

// Asks even when nothing was entered. After a yes, closing_ keeps closeEvent() from offering to
// save what is being dropped.
void TfrmWipItemAddInput::btnCloseClick()
{
    if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(ExtraMaterial::InputSection), QStringLiteral("MSG01"))))
        return;
    closing_ = true;
    close();
}

// Calls store() and not save(), which would call close() again from inside this close.
void TfrmWipItemAddInput::closeEvent(QCloseEvent* event)
{
    // The close button and Escape: an entered request is saved as "保存退出" saves it, once the
    // operator agreed (no stays, with what was entered; only "取消" drops it).
    if (!closing_ && hasTypedWork()
        && !(dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(ui::KitForm::MessageSection), QStringLiteral("MSG01"))) && store(false))) {
        // Reached after a no, and also after a yes when store() refused or failed, so the entered
        // lines stay on screen for correction.
        event->ignore();
        return;
    }
    // Set before the base handler runs, so a further close event does not ask again.
    closing_ = true;
    TfdForm::closeEvent(event);
}

} // namespace tarn::production
