/*
 * Forms for requesting, inspecting, closing and looking up first articles. They take a SELECT from
 * FirstArticle, cut off its ORDER BY, hand it to the list with the name of its key column and run
 * it; the detail grid then shows the requests or measured lines of the current key. Button
 * handlers take the key of the current row, call FirstArticle inside guarded, report a refusal and
 * read the lists again, because another client may have moved a record meanwhile. The operation
 * request form adds a choice of equipment and a page of the order's operations, which move the
 * list between them.
 */
#include "production/firstarticle/TfrmWipFstForms.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DayNumber.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/PictureBox.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace tarn::production {

// The operation picture of the dispatch form, shared by the shop-floor forms.
void ShowOperationPicture(TdmUpdata& dm, TPictureHolder& picture, int wipLineId);

namespace {

using ui::GridColumn;

// The texts belong to the CUR_STATE values that FirstArticle writes; a new state there needs an
// entry here to be shown with a text.
const QList<QPair<QString, QString>> StateTexts{{QStringLiteral("1"), QStringLiteral("新建")},
                                                {QStringLiteral("2"), QStringLiteral("已提交")},
                                                {QStringLiteral("3"), QStringLiteral("合格")},
                                                {QStringLiteral("4"), QStringLiteral("不合格")},
                                                {QStringLiteral("5"), QStringLiteral("合格已处理")},
                                                {QStringLiteral("6"), QStringLiteral("不合格已处理")}};

// Takes and returns a copy, so it can wrap a column inside an initializer list. RecordColumns
// needs it for the date column, which is built without an editable argument.
GridColumn EditableWhen(GridColumn c, bool editable)
{
    c.editable = editable;
    return c;
}

// Null and blank values count as not Y, while " y " counts as Y.
bool FirstArticleIsY(const QVariant& v)
{
    return v.toString().trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
}

// The flag opens four columns, the result, the inspector, the time and the comment; the others
// stay read-only whatever is passed. The requesting forms use the default and open just the
// comment afterwards.
QList<GridColumn> RecordColumns(bool editable = false)
{
    return {GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")),
            GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
            GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
            GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
            GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
            GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备")),
            GridColumn::choice(QStringLiteral("CHECK_RESULT"), QStringLiteral("检验结果"),
                               {{QStringLiteral("OK"), QStringLiteral("OK")}, {QStringLiteral("NG"), QStringLiteral("NG")}}, editable),
            GridColumn::text(QStringLiteral("CHECK_MAN"), QStringLiteral("检验员"), editable),
            EditableWhen(GridColumn::dateTime(QStringLiteral("TIME_CHECK_END"), QStringLiteral("检验时间")), editable),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), editable),
            GridColumn::choice(QStringLiteral("CUR_STATE"), QStringLiteral("状态"), StateTexts),
            GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
            GridColumn::dateTime(QStringLiteral("TIME_SendTOCheck"), QStringLiteral("送检时间"))};
}

// The columns opened by the flag are the same seven that TfrmQltWipTechFst makes editable and that
// SaveMeasuredLine accepts. The limits stay closed, since they are copied from the characteristic
// when the line is added.
QList<GridColumn> MeasuredLineColumns(bool editable = false)
{
    return {GridColumn::text(QStringLiteral("PdtNo"), QStringLiteral("样品号"), editable),
            GridColumn::text(QStringLiteral("Check_special_code"), QStringLiteral("检测项编码")),
            GridColumn::text(QStringLiteral("Check_special_NAME"), QStringLiteral("检测项")),
            GridColumn::number(QStringLiteral("STD_VALUE"), QStringLiteral("标准值")),
            GridColumn::number(QStringLiteral("LEFT_VALUE"), QStringLiteral("下偏差")),
            GridColumn::number(QStringLiteral("RIGHT_VALUE"), QStringLiteral("上偏差")),
            GridColumn::number(QStringLiteral("MAP_VALUE"), QStringLiteral("图纸值")),
            GridColumn::number(QStringLiteral("ACT_VALUE"), QStringLiteral("实测1"), editable),
            GridColumn::number(QStringLiteral("VALUE2"), QStringLiteral("实测2"), editable),
            GridColumn::number(QStringLiteral("VALUE3"), QStringLiteral("实测3"), editable),
            GridColumn::number(QStringLiteral("VALUE4"), QStringLiteral("实测4"), editable),
            GridColumn::number(QStringLiteral("VALUE5"), QStringLiteral("实测5"), editable),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), editable)};
}

const QString MeasuredSelect = QStringLiteral("SELECT * FROM Qlt_Check_First_D WHERE Main_id = ?");

// A statement of the lists without its ORDER BY: the lists page by their key.
QString Unordered(const QString& sql)
{
    // The last ORDER BY is the one cut, so an earlier one inside a subquery would stay: "... WHERE
    // x = ? ORDER BY id" becomes "... WHERE x = ?". The bound values go on unchanged, which holds
    // as long as no placeholder stands behind the ORDER BY.
    const qsizetype at = sql.lastIndexOf(QStringLiteral(" ORDER BY"));
    return at < 0 ? sql : sql.left(at);
}

QLineEdit* ItemCodeBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("edtItemCode"));
    box->setMaxLength(30);
    return box;
}

} // namespace

// --- A list of records ----------------------------------------------------------------------

TFirstArticlePage::TFirstArticlePage(TdmUpdata& dm, const QString& name) : ui::ListForm(FormContextOf(dm)), dm_(dm)
{
    setObjectName(name);
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("grid_") + name);
    setColumns(RecordColumns());
    setDetail(MeasuredLineColumns(), MeasuredSelect, QStringLiteral("ID"));
    // A query without rows gives the list its key until showRecords brings the real one.
    setListQuery(QStringLiteral("SELECT * FROM Qlt_Check_First WHERE 1 = 0"), {}, QStringLiteral("id"));
}

// The query must select a column id, which is the key of the list and the value the measured lines
// are found by.
void TFirstArticlePage::showRecords(const QPair<QString, QVariantList>& query)
{
    setListQuery(Unordered(query.first), query.second, QStringLiteral("id"));
    runQuery();
}

// Returns 0 without a current row; closeCurrent relies on that to tell that nothing is selected.
int TFirstArticlePage::currentRecord() const
{
    const int row = currentRow();
    return row < 0 ? 0 : keyOfRow(row).toInt();
}

// --- Requests -------------------------------------------------------------------------------

TfrmWipFstNew::TfrmWipFstNew(TdmUpdata& dm, QWidget* parent) : TfrmWipFstNew(dm, false, parent)
{
    // The constructor this one delegates to has finished by now, so the buttons and the picture
    // holder exist before the list is first read.
    edtItemCode = ItemCodeBox(this);
    addInput(QStringLiteral("项目编码："), edtItemCode);
    // The query also selects wipId, itemId and check_state, which are not shown but are used as
    // the row key, for the picture and for the colour. Dropping one of them from ItemListQuery
    // breaks this form without a visible column missing.
    setColumns({GridColumn::text(QStringLiteral("CODE"), QStringLiteral("项目编码")),
                GridColumn::text(QStringLiteral("NAME"), QStringLiteral("项目名称")),
                GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                GridColumn::flag(QStringLiteral("CheckWIP_FIRST"), QStringLiteral("需首检"))});
    // An order of an item that needs a first article is red until its first article passed.
    setCellColors([this](int row, const QString&) {
        return FirstArticleIsY(valueOfRow(row, QStringLiteral("CheckWIP_FIRST")))
                       && !FirstArticleIsY(valueOfRow(row, QStringLiteral("check_state")))
                   ? QColor(Qt::red)
                   : QColor();
    });
    // The placeholder takes the key of the current row, here the order id.
    setDetail(RecordColumns(), QStringLiteral("SELECT * FROM Qlt_Check_First WHERE WIP_ID = ? AND CHECK_TYPE = 'WIP'"),
              QStringLiteral("id"));
    requesterComments();
    detailGrid()->setToolTip(msg("MSG08"));
    addPicturePage(QStringLiteral("完成品图片"), [this](int row) {
        // No row, or a row without an item, gives 0, and the page stays empty.
        const int item = row < 0 ? 0 : valueOfRow(row, QStringLiteral("itemId")).toInt();
        if (item > 0)
            dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item);
    });
    addButton(QStringLiteral("btnQry"), QStringLiteral("查询"), [this] { btnQryClick(); });
    // The opening list is unfiltered. btnQryClick refuses a blank code, so a search replaces this
    // list and cannot bring it back.
    const auto [sql, values] = FirstArticle::ItemListQuery();
    setListQuery(Unordered(sql), values, QStringLiteral("wipId"));
    runQuery();
}

// Builds what both requesting forms share. The flag selects the names, the message section, the
// counter recounted on closing and the kind of request; the public constructor or the derived
// class then adds the inputs, columns and list.
TfrmWipFstNew::TfrmWipFstNew(TdmUpdata& dm, bool tech, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), tech_(tech), picture_(std::make_unique<TPictureHolder>())
{
    setObjectName(tech ? QStringLiteral("frmWipFstTech_New") : QStringLiteral("frmWipFstNew"));
    setWindowTitle(tech ? QStringLiteral("工序首件检验申请") : QStringLiteral("首件检验申请"));
    filterBar()->hide();
    resize(1000, 650);
    // New, submit and delete follow the current row: an order request only once every
    // operation of the order has passed its own first article.
    const auto allowed = [this] {
        const int row = currentRow();
        if (row < 0)
            return false;
        // An operation request has no earlier check to wait for, so a current row is enough.
        if (tech_)
            return true;
        // Starts at 1 so that a failed read leaves the buttons off and does not pass for "nothing
        // open".
        int open = 1;
        guarded([&] { open = FirstArticle(dm_).OpenOperationChecks(keyOfRow(row).toInt()); });
        return open == 0;
    };
    btnNew = addButton(QStringLiteral("btnNew"), QStringLiteral("新建"), [this] { btnNewClick(); },
                       {.needsEdit = true, .needsRow = true, .formAllows = allowed});
    btnSubmit = addButton(QStringLiteral("btnSubmit"), QStringLiteral("提交"), [this] { btnSubmitClick(); },
                          {.needsEdit = true, .needsRow = true, .formAllows = allowed});
    btnDelete = addButton(QStringLiteral("btnDelete"), QStringLiteral("删除"), [this] { btnDeleteClick(); },
                          {.needsEdit = true, .needsRow = true, .formAllows = allowed});
}

// Defined here because picture_ is a unique_ptr, and deleting what it holds needs the complete
// type TPictureHolder.
TfrmWipFstNew::~TfrmWipFstNew() = default;

// Called after setDetail, as it concerns the COMMENT column of the grid set up there. Without the
// right to edit, the column stays as RecordColumns made it, read-only.
void TfrmWipFstNew::requesterComments()
{
    setDetailEdits(&requestEdits_);
    if (rights().canEdit)
        setDetailEditable(QStringLiteral("COMMENT"), ui::ListWrite::AtOnce);
}

// The loader is moved into the page's callback, which keeps it for later row changes. It is given
// the row, or a negative number when there is none, and has to check that itself.
void TfrmWipFstNew::addPicturePage(const QString& caption, std::function<void(int row)> load)
{
    auto* box = new ui::PictureBox;
    box->setObjectName(QStringLiteral("imgPicture"));
    BindPicture(*picture_, *box);
    addPage(box, caption, [this, load = std::move(load)](int row) {
        // Cleared before loading, so a row without a picture, or a load that fails, does not keep
        // showing the picture of the row before.
        picture_->Clear();
        guarded([&] { load(row); });
    });
}

QString TfrmWipFstNew::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(tech_ ? FirstArticle::TechSection : FirstArticle::OrderSection), QString::fromLatin1(key));
}

void TfrmWipFstNew::btnQryClick()
{
    const QString code = edtItemCode->text().trimmed();
    // Without this check a blank code would pass to ItemListQuery and list the orders of every
    // item.
    if (code.isEmpty()) {
        op().showMessage(msg("MSG07"));
        return;
    }
    const auto [sql, values] = FirstArticle::ItemListQuery(code);
    setListQuery(Unordered(sql), values, QStringLiteral("wipId"));
    runQuery();
}

// Returns 0 when no request is meant, either because there is none or because there are several
// and none was picked; the handlers for submitting and deleting turn that into a message.
int TfrmWipFstNew::currentRequest() const
{
    int row = detailCurrentRow();
    // A single request is the one meant even before it was clicked.
    if (row < 0 && detailModel()->rowCount() == 1)
        row = 0;
    return row < 0 ? 0 : detailModel()->value(row, QStringLiteral("id")).toInt();
}

// Done passes without a message. The two keys come from the caller, because the same result needs
// different words when creating, submitting and deleting. NotAllowed reads the order section in
// either form, as NewOrderRequest is what returns it.
void TfrmWipFstNew::say(FirstArticle::Result result, const char* noRecord, const char* wrongState)
{
    if (result == FirstArticle::Result::NoRecord)
        op().showMessage(msg(noRecord));
    else if (result == FirstArticle::Result::WrongState)
        op().showMessage(msg(wrongState));
    else if (result == FirstArticle::Result::NotAllowed)
        op().showMessage(dm_.GetMsg(QString::fromLatin1(FirstArticle::OrderSection), QStringLiteral("MSG09")));
}

void TfrmWipFstNew::btnNewClick()
{
    const int row = currentRow();
    if (row < 0 || !rights().canEdit) {
        op().showMessage(msg("MSG01"));
        return;
    }
    // For an operation this is the id of the operation line, otherwise the order id; the branch
    // below depends on that difference.
    const int key = keyOfRow(row).toInt();
    FirstArticle::Result result = FirstArticle::Result::NoRecord;
    int id = 0;
    if (!guarded([&] {
            FirstArticle f(dm_);
            result = tech_ ? f.NewOperationRequest(key, &id) : f.NewOrderRequest(key, &id);
        }))
        return;
    say(result, "MSG01", "MSG03");
    readAgain();
    // The row is found again by key, as the reading may have changed positions. Making it current
    // comes before the search below, which looks through the requests of the current row. When the
    // request was refused, id is still 0 and that search is skipped.
    if (const int again = rowOfKey(key); again >= 0)
        grid()->setCurrentSourceRow(again);
    // The new request is the current one.
    for (int r = 0; id > 0 && r < detailModel()->rowCount(); ++r)
        if (detailModel()->value(r, QStringLiteral("id")).toInt() == id)
            detailGrid()->setCurrentSourceRow(r);
}

void TfrmWipFstNew::btnSubmitClick()
{
    const int id = currentRequest();
    FirstArticle::Result result = FirstArticle::Result::NoRecord;
    // Without a request or without the right to edit, Submit is not called and the result stays
    // NoRecord, so the user gets the same message as for a missing request. A failed call returns
    // before any message of this form.
    if (id > 0 && rights().canEdit && !guarded([&] { result = FirstArticle(dm_).Submit(id); }))
        return;
    say(result, "MSG02", "MSG03");
    const int row = currentRow();
    readAgain();
    // The row is restored by position and not by key, so the range is checked in case the list has
    // become shorter.
    if (row >= 0 && row < rowCount())
        grid()->setCurrentSourceRow(row);
}

void TfrmWipFstNew::btnDeleteClick()
{
    const int id = currentRequest();
    if (id <= 0 || !rights().canEdit) {
        op().showMessage(msg("MSG04"));
        return;
    }
    // Asked before anything is written, since Delete takes the measured lines along with the
    // request.
    if (!op().confirm(msg("MSG05")))
        return;
    FirstArticle::Result result = FirstArticle::Result::NoRecord;
    if (!guarded([&] { result = FirstArticle(dm_).Delete(id); }))
        return;
    // The request may have been submitted from another client while the question was open; Delete
    // then answers WrongState and the third key is shown.
    say(result, "MSG04", "MSG06");
    const int row = currentRow();
    readAgain();
    if (row >= 0 && row < rowCount())
        grid()->setCurrentSourceRow(row);
}

void TfrmWipFstNew::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    // The base class decides first whether the form may close; a refused close leaves the form
    // open and the counter as it is.
    if (event->isAccepted())
        guarded([this] { dm_.RecountWorkNum(tech_ ? QStringLiteral("WIPTECHFQ") : QStringLiteral("WIPFSTRQ")); });
}

TfrmWipFstTech_New::TfrmWipFstTech_New(TdmUpdata& dm, QWidget* parent) : TfrmWipFstNew(dm, true, parent)
{
    cbbEquip = new QComboBox(this);
    cbbEquip->setObjectName(QStringLiteral("cbbEquip"));
    cbbEquip->setEditable(true);
    cbbEquip->setMinimumWidth(140);
    // The blank entry comes first, so the box opens without an equipment and no list is read until
    // one is chosen.
    cbbEquip->addItem(QString());
    QStringList codes;
    guarded([&] { codes = FirstArticle(dm).EquipmentWithOrders(); });
    cbbEquip->addItems(codes);
    addInput(QStringLiteral("设备或工作中心： "), cbbEquip);
    setColumns({GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("项目编码")),
                GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("项目名称")),
                GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备"))});
    // The list key is the operation line here, which is why the requests are found by WIP_TECH_ID
    // and not by WIP_ID.
    setDetail(RecordColumns(), QStringLiteral("SELECT * FROM Qlt_Check_First WHERE WIP_TECH_ID = ? AND CHECK_TYPE = 'TECH'"),
              QStringLiteral("id"));
    requesterComments();
    detailGrid()->setToolTip(QStringLiteral("需要选择任务令的工序，才能新建或浏览以前建立未提交的工序首检记录"));
    addPicturePage(QStringLiteral("当前工艺加工图"), [this](int row) {
        if (row >= 0)
            ShowOperationPicture(dm_, *picture_, keyOfRow(row).toInt());
    });
    // The order's operation lines; those still waiting for their first article are red.
    operationLines = new ui::GridView;
    operationLines->setObjectName(QStringLiteral("gridOperations"));
    operationModel_ = new ui::DataSetModel(operationLines);
    operationModel_->setColumns({GridColumn::text(QStringLiteral("WIP_TECH_CODE"), QStringLiteral("工序号")),
                                 GridColumn::text(QStringLiteral("TechCODE"), QStringLiteral("工序编码")),
                                 GridColumn::text(QStringLiteral("TechNAME"), QStringLiteral("工序名称")),
                                 GridColumn::text(QStringLiteral("Equip_CODE"), QStringLiteral("设备")),
                                 GridColumn::dateTime(QStringLiteral("DATE_PLAN_START"), QStringLiteral("计划开始")),
                                 GridColumn::flag(QStringLiteral("StepCheckFirst"), QStringLiteral("需首检")),
                                 GridColumn::flag(QStringLiteral("check_state"), QStringLiteral("首检通过"))});
    operationModel_->setReadOnly(true);
    // The model reads from operationRows_, so filling that data set has to be followed by a reload
    // of the model, as showOperationLines does.
    operationModel_->setDataSet(&operationRows_);
    operationLines->setSourceModel(operationModel_);
    operationLines->setRowColour([this](int row) {
        return FirstArticleIsY(operationRows_.value(row, QStringLiteral("StepCheckFirst")))
                       && !FirstArticleIsY(operationRows_.value(row, QStringLiteral("check_state")))
                   ? QColor(Qt::red)
                   : QColor();
    });
    addPage(operationLines, QStringLiteral("任务令工序"), [this](int row) { showOperationLines(row); });
    // A line clicked (or entered) on the page is picked; after the click, as picking reads
    // the page's rows again.
    const auto picked = [this](int pageRow) {
        QMetaObject::invokeMethod(this, [this, pageRow] { pickOperationLine(pageRow); }, Qt::QueuedConnection);
    };
    // A click reports a row of the view, which is translated into the row of the data before it is
    // passed on. The activation signal below already carries the data row and needs no
    // translation.
    connect(operationLines, &QAbstractItemView::clicked, this,
            [this, picked](const QModelIndex& index) { picked(operationLines->sourceRow(index.row())); });
    connect(operationLines, &ui::GridView::sourceRowActivated, this, picked);
    // Connected after the box was filled, so adding the codes does not run a query.
    connect(cbbEquip, &QComboBox::currentTextChanged, this, [this] { equipmentChanged(); });
    // A list without rows until an equipment is chosen or showLine is called.
    setListQuery(QStringLiteral("SELECT l.ID AS wipLineID FROM WIP_LINES l WHERE 1 = 0"), {}, QStringLiteral("wipLineID"));
}

// Runs on typing as well as on choosing, because the box is editable, and lists the lines whose
// code equals the current text. A blank text is ignored, so clearing the box leaves the last list
// standing.
void TfrmWipFstTech_New::equipmentChanged()
{
    const QString code = cbbEquip->currentText().trimmed();
    if (!code.isEmpty())
        listEquipment(code);
}

// A blank code is valid here and lists the lines without equipment. That case is reached through
// showLine, not through the box.
void TfrmWipFstTech_New::listEquipment(const QString& equipCode)
{
    const auto [sql, values] = FirstArticle::OrdersOnEquipmentQuery(equipCode);
    setListQuery(Unordered(sql), values, QStringLiteral("wipLineID"));
    runQuery();
}

// The column id is the order's, while wipLineID is the line's, so the page shows the whole order
// and not just the selected line. Without a row, order 0 is asked for, which replaces the lines of
// the order shown before.
void TfrmWipFstTech_New::showOperationLines(int row)
{
    const auto query = FirstArticle::OperationLinesQuery(row < 0 ? 0 : valueOfRow(row, QStringLiteral("id")).toInt());
    guarded([&] { operationRows_.load(dm_.Data_01(), query.first, query.second); });
    operationModel_->reload();
}

// Brings the list to the equipment of a line and makes that line current, both in the list and on
// the operations page. False means the list does not hold the line, for example because its order
// is in none of the states the query accepts; the box and the list have changed by then.
bool TfrmWipFstTech_New::showLine(const QString& equipCode, int wipLineId)
{
    {
        // Setting the text would otherwise run equipmentChanged and read the same list a second
        // time. The signal could not replace the call below either, as it does nothing for a blank
        // code.
        const QSignalBlocker quiet(cbbEquip);   // listed once, below
        cbbEquip->setCurrentText(equipCode.trimmed());
    }
    listEquipment(equipCode);
    const int row = rowOfKey(wipLineId);
    if (row < 0)
        return false;
    grid()->setCurrentSourceRow(row);
    // The order's operations, on the line: the red ones still wait for their first article.
    pages()->setCurrentWidget(operationLines);
    // Loaded here directly, so that the loop below searches the lines of this order and not those
    // of an earlier one.
    showOperationLines(row);
    for (int r = 0; r < operationRows_.rowCount(); ++r)
        if (operationRows_.value(r, QStringLiteral("ID")).toInt() == wipLineId) {
            operationLines->setCurrentSourceRow(r);
            break;
        }
    return true;
}

bool TfrmWipFstTech_New::pickOperationLine(int pageRow)
{
    // The call arrives through the event queue, and the page may have been loaded anew in between,
    // so the row number is checked against the present rows.
    if (pageRow < 0 || pageRow >= operationRows_.rowCount())
        return false;
    const int line = operationRows_.value(pageRow, QStringLiteral("ID")).toInt();
    const int row = currentRow();
    if (line <= 0 || (row >= 0 && keyOfRow(row).toInt() == line))
        return line > 0;
    return showLine(operationRows_.value(pageRow, QStringLiteral("Equip_CODE")).toString(), line);
}

// --- Inspection of operations ---------------------------------------------------------------

TfrmQltWipTechFst::TfrmQltWipTechFst(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmQltWipTechFst"));
    setWindowTitle(QStringLiteral("产品首件检验"));
    filterBar()->hide();
    resize(1100, 680);
    edtItemCode = ItemCodeBox(this);
    addInput(QStringLiteral("项目编码："), edtItemCode);
    cbbSpecial = new QComboBox(this);
    cbbSpecial->setObjectName(QStringLiteral("cbbSpecial"));
    cbbSpecial->setMinimumWidth(160);
    addInput(QStringLiteral("检测项："), cbbSpecial);
    // The right is read once while building and decides which columns and inputs are open; the
    // handlers ask for it again before they write.
    const bool edit = rights().canEdit;
    // The inspector is picked from the names of the inspecting operators.
    QList<GridColumn> columns = RecordColumns(edit);
    QStringList inspectors;
    guarded([&] { dm.ListOperatorsByType(inspectors, QStringLiteral("3")); });
    QList<QPair<QString, QString>> names;
    for (const QString& name : std::as_const(inspectors))
        names.append({name, name});
    // Replaces the text column in place, keeping its field and caption, so its position in the
    // list does not change. If the names could not be read, the choice is left empty.
    for (GridColumn& c : columns)
        if (c.field == QLatin1String("CHECK_MAN"))
            c = GridColumn::choice(c.field, c.caption, names, edit);
    setColumns(columns);
    setEdits(&edits_);
    // Values are written as they are entered, which is why btnSubmitClick can take them from the
    // row and has no unsaved input to collect.
    for (const char* f : {"CHECK_RESULT", "CHECK_MAN", "TIME_CHECK_END", "COMMENT"})
        setEditable(QString::fromLatin1(f), ui::ListWrite::AtOnce);
    setDetail(MeasuredLineColumns(edit), MeasuredSelect, QStringLiteral("ID"));
    setDetailEdits(&lineEdits_);
    for (const char* f : {"PdtNo", "ACT_VALUE", "VALUE2", "VALUE3", "VALUE4", "VALUE5", "COMMENT"})
        setDetailEditable(QString::fromLatin1(f), ui::ListWrite::AtOnce);
    addButton(QStringLiteral("btnQry"), QStringLiteral("查询"), [this] { btnQryClick(); });
    btnAddLine = addButton(QStringLiteral("btnAddLine"), QStringLiteral("增加检测项"), [this] { addMeasuredLine(); },
                           {.needsEdit = true, .needsRow = true});
    btnDeleteLine = addButton(QStringLiteral("btnDeleteLine"), QStringLiteral("删除检测项"), [this] { deleteMeasuredLine(); },
                              {.needsEdit = true, .needsRow = true});
    btnSubmit = addButton(QStringLiteral("btnSubmit"), QStringLiteral("提交"), [this] { btnSubmitClick(); },
                          {.needsEdit = true});
    btnPrint = addButton(QStringLiteral("btnPrint"), QStringLiteral("打印当前工艺检验单"), [this] { btnPrintClick(); });
    // The user name is compared without regard to case. This user may change the report format
    // even without the right to print.
    const bool admin = dm.GlobalParams().GetUserName().compare(QLatin1String("ADMIN"), Qt::CaseInsensitive) == 0;
    btnDesign = addButton(QStringLiteral("btnDesign"), QStringLiteral("修改报表格式"), [this] { btnDesignClick(); },
                          {.formAllows = [this, admin] { return rights().canPrint || admin; }});
    cbbSpecial->setEnabled(edit);
    // Connected before the first runQuery, so that a row made current by it fills the box too.
    connect(this, &ui::ListForm::currentRowChanged, this, [this] { fillCharacteristics(); });
    const auto [sql, values] = FirstArticle::InspectionListQuery();
    setListQuery(Unordered(sql), values, QStringLiteral("id"));
    runQuery();
}

QString TfrmQltWipTechFst::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(FirstArticle::InspectSection), QString::fromLatin1(key));
}

// Cleared before the row is checked, so the characteristics of another operation cannot be added
// to this record. The item data holds the characteristic's id, which addMeasuredLine reads back.
// The field names are in lower case, as the row maps are read that way.
void TfrmQltWipTechFst::fillCharacteristics()
{
    cbbSpecial->clear();
    const int row = currentRow();
    if (row < 0)
        return;
    QList<QVariantMap> choices;
    guarded([&] { choices = FirstArticle(dm_).Characteristics(valueOfRow(row, QStringLiteral("ID_WIP_LINE")).toInt()); });
    for (const QVariantMap& c : choices)
        cbbSpecial->addItem(c.value(QStringLiteral("special_code")).toString() + QLatin1Char(' ')
                                + c.value(QStringLiteral("special_name")).toString(),
                            c.value(QStringLiteral("id")));
}

// A blank code is allowed here and lists the submitted operation requests of all items.
void TfrmQltWipTechFst::btnQryClick()
{
    const auto [sql, values] = FirstArticle::InspectionListQuery(edtItemCode->text());
    setListQuery(Unordered(sql), values, QStringLiteral("id"));
    runQuery();
}

void TfrmQltWipTechFst::addMeasuredLine()
{
    const int row = currentRow();
    if (row < 0 || !rights().canEdit)
        return;
    const QVariant key = keyOfRow(row);
    // With no characteristic in the box, currentData is invalid and converts to 0, which gives a
    // line without limits for free entry.
    guarded([&] { FirstArticle(dm_).AddMeasuredLine(key.toInt(), cbbSpecial->currentData().toInt()); });
    // Reading again can move the current row, so the record is found by the key taken before it.
    readAgain();
    if (const int again = rowOfKey(key); again >= 0)
        grid()->setCurrentSourceRow(again);
}

// Needs both a current record and a current measured line. The record's key is taken first, so the
// inspector stays on the same record after the reading.
void TfrmQltWipTechFst::deleteMeasuredLine()
{
    const int row = currentRow(), line = detailCurrentRow();
    if (row < 0 || line < 0 || !rights().canEdit)
        return;
    const QVariant key = keyOfRow(row);
    guarded([&] { FirstArticle(dm_).DeleteMeasuredLine(detailModel()->value(line, QStringLiteral("ID")).toInt()); });
    readAgain();
    if (const int again = rowOfKey(key); again >= 0)
        grid()->setCurrentSourceRow(again);
}

// Checks run from the cheapest to the one that asks the user: a row, the right to edit, a result,
// a readable time, then the number of measured lines. Up to the call of Inspect nothing is
// written, so each early return leaves the record in '2'.
void TfrmQltWipTechFst::btnSubmitClick()
{
    const int row = currentRow();
    if (rowCount() == 0 || row < 0) {
        op().showMessage(msg("MSG01"));
        return;
    }
    if (!rights().canEdit)
        return;
    const int id = keyOfRow(row).toInt();
    const QString result = valueOfRow(row, QStringLiteral("CHECK_RESULT")).toString().trimmed();
    if (result.isEmpty()) {
        op().showMessage(msg("MSG02"));
        return;
    }
    // The time as the grid reads it, else now; a text an older version kept that names no time
    // is said, never replaced by now.
    const db::StoredDay typed = db::ReadStoredDay(valueOfRow(row, QStringLiteral("TIME_CHECK_END")));
    if (typed.isUnread()) {
        ui::ValueMessenger::of(context()).refuse(ui::ValueRefusal::NotADate, QStringLiteral("检验时间"));
        return;
    }
    const QDateTime checked = typed.day.isValid() ? typed.day : dm_.Today();
    int lines = 0;
    if (!guarded([&] { lines = FirstArticle(dm_).MeasuredLineCount(id); }))
        return;
    // A record without measured lines may be submitted, but just after the inspector confirms it;
    // answering no leaves it open for entry.
    if (lines == 0 && !op().confirm(msg("MSG05")))
        return;
    FirstArticle::Result done = FirstArticle::Result::NoRecord;
    if (!guarded([&] {
            done = FirstArticle(dm_).Inspect(id, result, valueOfRow(row, QStringLiteral("CHECK_MAN")).toString(), checked,
                                             valueOfRow(row, QStringLiteral("COMMENT")).toString());
        }))
        return;
    // NoRecord comes from Inspect for a blank result, which was turned away above, so WrongState
    // is the one refusal left to report.
    if (done == FirstArticle::Result::WrongState)
        op().showMessage(msg("MSG03"));
    // The list holds records in '2', so the inspected one disappears from it, as does one that
    // another client had already moved.
    readAgain();
}

void TfrmQltWipTechFst::btnPrintClick()
{
    const int row = currentRow();
    if (rowCount() == 0 || row < 0) {
        op().showMessage(msg("MSG04"));
        return;
    }
    // The left join keeps the heading data of the operation when it has no characteristics, which
    // gives one row with empty fields. An operation with three characteristics gives three rows,
    // each repeating the heading.
    db::DataSet sheet;
    if (!guarded([&] {
            sheet.load(dm_.Data_01(),
                       QStringLiteral("SELECT DISTINCT l.WIP_CODE, l.QTY_PLAN, l.Equip_CODE, l.Equip_NAME, l.TechCODE, l.TechNAME, "
                                      "i.CODE, i.NAME, i.MAP_NO, i.SPECIFICATION, i.UNIT_OF_ISSUE, s.* FROM WIP_LINES l "
                                      "JOIN inv_items i ON i.ID = l.INV_ITEM_ID LEFT JOIN inv_items_special_Tech s "
                                      "ON s.Technics_ID = l.PdtTechID AND s.Inv_item_id = l.INV_ITEM_ID WHERE l.ID = ?"),
                       {valueOfRow(row, QStringLiteral("ID_WIP_LINE"))});
        }))
        return;
    // Reached after a successful load, so a failed read does not open an empty report.
    dm_.Shell().ShowReport(sheet, QString::fromLatin1(SheetTemplate), ShellServices::BandReport);
}

void TfrmQltWipTechFst::btnDesignClick()
{
    dm_.Shell().DesignReport(QString::fromLatin1(SheetTemplate), ShellServices::BandReport);
}

void TfrmQltWipTechFst::closeEvent(QCloseEvent* event)
{
    ui::ListForm::closeEvent(event);
    // Recounted after an accepted close, since submitted inspections have left the list while the
    // form was open.
    if (event->isAccepted())
        guarded([this] { dm_.RecountWorkNum(QString::fromLatin1(MenuCode)); });
}

// --- Closing inspected records ---------------------------------------------------------------

TfrmWipFstQtlCtl::TfrmWipFstQtlCtl(TdmUpdata& dm, QWidget* parent) : TfrmWipFstQtlCtl(dm, false, parent) {}

// Builds the closing form for one of two groups: with the flag it covers the kinds other than WIP,
// without it WIP alone. Both pages are the same kind of list, and differ in the state they show.
TfrmWipFstQtlCtl::TfrmWipFstQtlCtl(TdmUpdata& dm, bool tech, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), tech_(tech)
{
    setObjectName(tech ? QStringLiteral("frmWipFstTechQtlCtl") : QStringLiteral("frmWipFstQtlCtl"));
    setWindowTitle(tech ? QStringLiteral("工序首件控制") : QStringLiteral("首件控制"));
    pageOk = new TFirstArticlePage(dm, QStringLiteral("pageOk"));
    pageNg = new TFirstArticlePage(dm, QStringLiteral("pageNg"));
    for (TFirstArticlePage* p : {pageOk, pageNg}) {
        const bool ok = p == pageOk;
        // The flag is captured by value, because it ends with this pass of the loop while the
        // button goes on using it. It ties the button to the page it sits on.
        p->addButton(ok ? QStringLiteral("btnCloseOk") : QStringLiteral("btnCloseNg"), QStringLiteral("处理完成，关闭"),
                     [this, ok] { closeCurrent(ok); }, {.needsEdit = true});
    }
    addPage(pageOk, tech ? QStringLiteral("合格处理") : QStringLiteral("首样合格处理"));
    addPage(pageNg, tech ? QStringLiteral("不合格处理") : QStringLiteral("首样不合格处理"));
    showPage(pageNg);
    readAgain();
    // The work refers to dm itself and holds a copy of the flag, so it does not depend on the
    // constructor's parameters when it runs at closing. The two groups have their own counters.
    setCloseWork([&dm, tech] { dm.RecountWorkNum(tech ? QStringLiteral("WIPTECHFC") : QStringLiteral("WIPFSTCTL")); });
    resize(1000, 650);
}

// Reads both pages even though a close changes one of them, so records that other clients have
// inspected meanwhile turn up as well.
void TfrmWipFstQtlCtl::readAgain()
{
    pageOk->showRecords(FirstArticle::CloseListQuery(tech_, true));
    pageNg->showRecords(FirstArticle::CloseListQuery(tech_, false));
}

// Works on the page of the button that was pressed, whichever page is shown. A page without a
// current record has its own message for OK and for not OK.
void TfrmWipFstQtlCtl::closeCurrent(bool ok)
{
    TFirstArticlePage* page = ok ? pageOk : pageNg;
    const int id = page->currentRecord();
    const QString section = QString::fromLatin1(FirstArticle::CloseSection);
    if (id <= 0) {
        op().showMessage(dm_.GetMsg(section, ok ? QStringLiteral("MSG01") : QStringLiteral("MSG02")));
        return;
    }
    if (!rights().canEdit)
        return;
    FirstArticle::Result result = FirstArticle::Result::NoRecord;
    if (!guarded([&] { result = FirstArticle(dm_).CloseInspected(id, tech_); }))
        return;
    // A record that is gone and one already closed elsewhere get the same message; reading again
    // below removes either from the list.
    if (result != FirstArticle::Result::Done)
        op().showMessage(dm_.GetMsg(section, QStringLiteral("MSG03")));
    readAgain();
}

// The flag turns the shared form into the one for operations; it adds nothing else of its own.
TfrmWipFstTechQtlCtl::TfrmWipFstTechQtlCtl(TdmUpdata& dm, QWidget* parent) : TfrmWipFstQtlCtl(dm, true, parent) {}

// --- Query ----------------------------------------------------------------------------------

TfrmWipFstQry::TfrmWipFstQry(TdmUpdata& dm, QWidget* parent) : ui::PageHolder(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmWipFstQry"));
    setWindowTitle(QStringLiteral("首件检验查询"));
    // The position of a title is the page number given to QueryPage, so the order must match its
    // kinds and its change of OK and not OK: title 3 belongs to TECH not OK. Moving a title alone
    // would put it above the wrong records.
    static const char* const Titles[] = {"任务令首样合格列表", "任务令首样不合格列表", "工序首样合格列表",
                                         "工序首样不合格列表", "过程抽检OK",           "过程抽检NG"};
    for (int i = 0; i < 6; ++i) {
        auto* page = new TFirstArticlePage(dm, QStringLiteral("pageQry%1").arg(i));
        lists << page;
        addPage(page, QString::fromUtf8(Titles[i]));
    }
    // The input sits on the first page, but its text filters the six lists together.
    edtItemCode = ItemCodeBox(lists.first());
    lists.first()->addInput(QStringLiteral("项目编码："), edtItemCode);
    lists.first()->addButton(QStringLiteral("btnQry"), QStringLiteral("查询"), [this] { btnQryClick(); });
    // The box is still blank, so the first reading lists the records of all items.
    btnQryClick();
    resize(1000, 650);
}

void TfrmWipFstQry::btnQryClick()
{
    // The pages are read together on a search, so switching between them shows results for the
    // same item code. The code must match in full, as QueryPage compares it with =.
    for (int i = 0; i < lists.size(); ++i)
        lists[i]->showRecords(FirstArticle::QueryPage(i, edtItemCode->text()));
}

} // namespace tarn::production
