/*
 * Three linked list forms search products by text, plan or serial, find the dossiers that contain
 * a component, and list stock documents. A search turns the boxes into a bound select from
 * SerialTrace and hands it to the form's list or to an extra grid, and the detail pane follows the
 * current row. The trace buttons read ids from the current rows, resolve them to stock lines or a
 * serial, then open the next form by class name and call its public methods. Each form starts on a
 * select that returns no rows, so nothing is listed until a search or a caller supplies a query.
 */
#include "quality/traces/SerialForms.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/PagedQueryModel.h"
#include "quality/dossiers/DossierForms.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>

namespace tarn::quality {

using ui::GridColumn;

namespace {

// The message section shared by the three forms: MSG01 and MSG02 are used by the serial trace,
// MSG03 by the stock documents and MSG04 by the component trace, so a new message here needs a
// code that none of them uses.
const char* const SerialSection = "frmPDTQRYSN";

// Shows the form under the opener's context, then asks the shell for the instance of that class.
// The cast gives null when there is no instance or it is of another type, so callers test the
// result before using it.
template <class Form>
Form* OpenFormOfClass(TdmUpdata& dm, const ui::FormContext& opener, const char* className)
{
    ShowFormWithRights(dm, opener, QString::fromLatin1(className));
    return qobject_cast<Form*>(dm.Shell().FormInstance(QString::fromLatin1(className)));
}

GridColumn SnText(const char* field, const char* caption)
{
    return GridColumn::text(QString::fromLatin1(field), QString::fromUtf8(caption));
}

GridColumn SnNumber(const char* field, const char* caption)
{
    return GridColumn::number(QString::fromLatin1(field), QString::fromUtf8(caption));
}

// The reading columns a parameter keeps (its count of values when it is on, else every one),
// with the sample number and result only when it is on.
QList<GridColumn> ReadingGridColumns(QList<GridColumn> head, const QString& first, bool on, int count, bool withResult)
{
    // The sample number goes between the caller's head columns and the values, so the order here
    // is also the order on screen.
    if (on)
        head << SnText("PdtNo", "样品号");
    // With the parameter on and a count of 3 the columns are the first field, VALUE2 and VALUE3;
    // with it off, 0 is passed and all eight appear. The caption takes the digits after "VALUE",
    // so VALUE2 becomes 值2. The first field has its own caption because a name such as ACT_VALUE
    // has no number at that position.
    for (const QString& f : SerialTrace::ReadingColumns(first, on ? count : 0))
        head << GridColumn::number(f, f == first ? QStringLiteral("值1") : QStringLiteral("值") + f.mid(5));
    // Pass withResult only for a select that returns CHECK_OK: the receipt readings do, the
    // first-article readings do not.
    if (on && withResult)
        head << SnText("CHECK_OK", "合格");
    return head;
}

// The header's title clicks, as the fields of the grid's columns.
void OnTitleClick(ui::GridView* grid, QObject* receiver, const QList<GridColumn>& columns, std::function<void(const QString&)> clicked)
{
    // The column list is captured by value because the handler outlives the constructor that built
    // it. The section is the header's logical index, so the list must be the same, in the same
    // order, as the one given to the grid; the range check drops sections outside it.
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, receiver, [columns, clicked](int section) {
        if (section >= 0 && section < columns.size())
            clicked(columns.at(section).field);
    });
}

} // namespace

// --- 序列号追溯 ----------------------------------------------------------------------------------

TfrmPDTQRYSN::TfrmPDTQRYSN(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmPDTQRYSN"));
    setWindowTitle(QStringLiteral("序列号追溯"));
    resize(1200, 760);
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid18"));
    // Kept in a local because the title-click handler below must map sections with exactly the
    // list the grid was given.
    const QList<GridColumn> dossierColumns = DossierColumns();
    setColumns(dossierColumns);
    // The condition is never true, so the form opens with an empty list; btnFindClick replaces
    // this query.
    setListQuery(QStringLiteral("SELECT * FROM PdtDocumentMain WHERE 1 = 0"), {}, QStringLiteral("id"));
    setDetail(ComponentColumns(), QStringLiteral("SELECT * FROM PdtDocumentDetail WHERE MainID = ?"), QStringLiteral("ID"));
    Label1 = new QLabel(QStringLiteral("规格型号："), this);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtPlan = new QLineEdit(this);
    edtPlan->setObjectName(QStringLiteral("edtPlan"));
    edtSn = new QLineEdit(this);
    edtSn->setObjectName(QStringLiteral("edtSn"));
    // The label is added as an input of its own with no caption, because titleClicked rewrites its
    // text when the searched column changes.
    addInput(QString(), Label1);
    addInput(QString(), edtFind);
    addInput(QStringLiteral("计划号："), edtPlan);
    addInput(QStringLiteral("序列号："), edtSn);
    addButton(QStringLiteral("btnFind"), QStringLiteral("查询"), [this] { btnFindClick(); });
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("产品追溯"), [this] { BitBtn1Click(); }, {.needsRow = true});
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("当前物料领用情况"), [this] { BitBtn2Click(); }, {.needsRow = true});
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });

    const TGlobalParams& p = dm.GlobalParams();
    // These fields must match the names and aliases selected by SerialTrace::ReceiptReadings, such
    // as ITEM_MAP_NO for the item's MAP_NO.
    const QList<GridColumn> receiptColumns = ReadingGridColumns(
        {SnText("ITEM_SPECIFICATION", "规格型号"), SnText("ITEM_MAP_NO", "图号"), SnText("DOC_CODE_SEND", "入库单号"),
         SnText("INV_ITEM_CODE", "项目编码"), SnText("INV_ITEM_NAME", "项目名称"), SnText("MRP_PLAN_CODE", "计划号"),
         SnText("CODE", "特性编码"), SnText("NAME", "特性名称"), SnNumber("STD_VALUE", "标准值")},
        QStringLiteral("VALUE1"), p.GetSys613005On(), p.GetSys613005Value(), true);
    receipts.create(*this, this, QStringLiteral("Grid2"), receiptColumns);
    firstArticles.create(*this, this, QStringLiteral("Grid4"),
                         ReadingGridColumns({SnText("ITEM_SPECIFICATION", "规格型号"), SnText("WIP_CODE", "任务令号"),
                                             SnText("INV_ITEM_CODE", "项目编码"), SnText("INV_ITEM_NAME", "项目名称"),
                                             SnText("TechCODE", "工序编码"), SnText("TechNAME", "工序名称"),
                                             SnText("Check_special_code", "特性编码"), SnText("Check_special_NAME", "特性名称"),
                                             SnNumber("STD_VALUE", "标准值")},
                                            QStringLiteral("ACT_VALUE"), p.GetSys613010On(), p.GetSys613010Value(), false));
    // The page callbacks do nothing: both grids are filled by btnFindClick from the search boxes,
    // not from the current dossier.
    addPage(receipts.grid, QStringLiteral("入库检验信息"), [](int) {});
    addPage(firstArticles.grid, QStringLiteral("工序检验数据"), [](int) {});
    OnTitleClick(grid(), this, dossierColumns, [this](const QString& f) { titleClicked(f); });
    // The receipt grid names its item fields differently from the dossier grid, so they are
    // translated to the names titleClicked knows. Other titles pass an empty name, which selects
    // the specification.
    OnTitleClick(receipts.grid, this, receiptColumns, [this](const QString& f) {
        titleClicked(f == QLatin1String("INV_ITEM_CODE") ? QStringLiteral("ItemCode")
                     : f == QLatin1String("INV_ITEM_NAME") ? QStringLiteral("ItemName")
                                                            : QString());
    });
}

// Sets column_ and the label together, so the caption always names the column the next search will
// use. The text in the box stays and no search is run.
void TfrmPDTQRYSN::titleClicked(const QString& field)
{
    if (field == QLatin1String("ItemCode")) {
        column_ = SerialColumn::ItemCode;
        Label1->setText(QStringLiteral("产品编码："));
    } else if (field == QLatin1String("ItemName")) {
        column_ = SerialColumn::ItemName;
        Label1->setText(QStringLiteral("产品名称："));
    } else if (field == QLatin1String("PdtBodyCode")) {
        column_ = SerialColumn::BodyCode;
        // Unlike the other captions, this one comes from the message texts, under another form's
        // section.
        Label1->setText(dm_.GetMsg(QStringLiteral("frmPDTPPINFO_Input"), QStringLiteral("MSG04")));
    } else {
        // Every other title, for example the serial's, returns the search to the specification,
        // which is also the starting column.
        column_ = SerialColumn::Specification;
        Label1->setText(QStringLiteral("规格型号："));
    }
}

// Runs one set of criteria against three sources: receipt readings, first-article readings and
// dossiers. The result is that of the dossier query, so true does not mean that rows were found.
bool TfrmPDTQRYSN::btnFindClick()
{
    const SerialSearch s{edtFind->text(), column_, edtPlan->text(), edtSn->text()};
    if (s.isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(SerialSection), QStringLiteral("MSG01"));
        return false;
    }
    db::Connection& c = dm_.Data_01();
    const BoundSelect r = SerialTrace::ReceiptReadings(s);
    const BoundSelect f = SerialTrace::FirstArticleReadings(s);
    // The readings are loaded before the dossier list is touched; if either load fails, the list
    // keeps its previous query. The order text is appended here because the selects come without
    // one.
    if (!guarded([&] {
            receipts.load(c, r.sql + SerialTrace::ReceiptReadingsOrder(), r.values);
            firstArticles.load(c, f.sql + SerialTrace::FirstArticleReadingsOrder(), f.values);
        }))
        return false;
    const BoundSelect d = SerialTrace::Dossiers(s);
    setListQuery(d.sql, d.values, QStringLiteral("id"));
    return runQuery();
}

// Goes from the dossier's WipID to the lowest receipt line of that work order, and from that line
// to the document holding it.
TfrmPdtQRY_Only* TfrmPDTQRYSN::BitBtn1Click()
{
    const int row = currentRow();
    if (row < 0)
        return nullptr;
    qint64 line = 0;
    // The line stays 0 when the work order has no receipt, and the method then ends before opening
    // a form. The guard must come first in the condition, since it is what fills the line.
    if (!guarded([&] { line = SerialTrace(dm_.Data_01()).FirstReceiptLineOfWorkOrder(valueOfRow(row, QStringLiteral("WipID")).toLongLong()); })
        || line <= 0)
        return nullptr;
    auto* docs = OpenFormOfClass<TfrmPdtQRY_Only>(dm_, context(), TfrmPdtQRY_Only::ClassName);
    if (docs)
        docs->ShowLineDocs(QString::number(line));
    return docs;
}

// Needs two current rows: the dossier gives the work order and the component in the detail gives
// the item. Together they select the stock lines whose documents are shown.
TfrmPdtQRY_Only* TfrmPDTQRYSN::BitBtn2Click()
{
    const int row = currentRow();
    if (row < 0)
        return nullptr;
    const int line = detailCurrentRow();
    if (line < 0) {
        dm_.ShowMsg(QString::fromLatin1(SerialSection), QStringLiteral("MSG02"));
        return nullptr;
    }
    QString lots;
    // ListInLinesOfItem writes its result into lots, as text that ShowLineDocs splits at commas. A
    // blank result ends here, so no document form is opened without lines to show.
    if (!guarded([&] {
            dm_.ListInLinesOfItem(valueOfRow(row, QStringLiteral("WipID")).toInt(),
                                  detailModel()->value(line, QStringLiteral("ItemID")).toInt(), lots);
        })
        || lots.trimmed().isEmpty())
        return nullptr;
    auto* docs = OpenFormOfClass<TfrmPdtQRY_Only>(dm_, context(), TfrmPdtQRY_Only::ClassName);
    if (docs)
        docs->ShowLineDocs(lots);
    return docs;
}

// --- 产品部件追溯 ----------------------------------------------------------------------------------

TfrmPDTQRYSUB::TfrmPDTQRYSUB(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmPDTQRYSUB"));
    setWindowTitle(QStringLiteral("产品部件追溯"));
    resize(1100, 700);
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("gridDetail"));
    const QList<GridColumn> columns = ComponentColumns();
    setColumns(columns);
    setListQuery(QStringLiteral("SELECT * FROM PdtDocumentDetail WHERE 1 = 0"), {}, QStringLiteral("ID"));
    // The dossier of the current component.
    setDetail(DossierColumns(), QStringLiteral("SELECT * FROM PdtDocumentMain WHERE id = ?"), QStringLiteral("id"));
    // The detail's placeholder takes the component row's MainID and not the list key ID, because
    // the dossier is the parent of the component.
    setDetailParameter(QStringLiteral("MainID"));
    detailGrid()->setObjectName(QStringLiteral("Grid18"));
    Label1 = new QLabel(QStringLiteral("部件序列号："), this);
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    addInput(QString(), Label1);
    addInput(QString(), edtFind);
    addButton(QStringLiteral("btnFind"), QStringLiteral("查询"), [this] { btnFindClick(); });
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("产品追溯"), [this] { BitBtn1Click(); }, {.needsRow = true});
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });
    OnTitleClick(grid(), this, columns, [this](const QString& f) { titleClicked(f); });
}

// Changes the label and the searched field together. The field names in the table must also be in
// the list SerialTrace::Components accepts, because that method searches ItemSN for a name it does
// not know.
void TfrmPDTQRYSUB::titleClicked(const QString& field)
{
    static const QList<QPair<QString, QString>> labels{{QStringLiteral("ItemCode"), QStringLiteral("部件编码：")},
                                                       {QStringLiteral("ItemName"), QStringLiteral("部件名称：")},
                                                       {QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号：")},
                                                       {QStringLiteral("MAP_NO"), QStringLiteral("图号：")}};
    for (const auto& [f, label] : labels)
        if (f == field) {
            field_ = f;
            Label1->setText(label);
            return;
        }
    // Reached for titles outside the table, the serial's own included, so clicking that title
    // restores the initial search.
    field_ = QStringLiteral("ItemSN");
    Label1->setText(QStringLiteral("部件序列号："));
}

bool TfrmPDTQRYSUB::btnFindClick()
{
    if (edtFind->text().trimmed().isEmpty()) {
        dm_.ShowMsg(QString::fromLatin1(SerialSection), QStringLiteral("MSG04"));
        return false;
    }
    const BoundSelect s = SerialTrace::Components(edtFind->text(), field_);
    setListQuery(s.sql, s.values, QStringLiteral("ID"));
    return runQuery();
}

// Carries the serial of the component's dossier over to the serial trace and runs the search
// there. Without a current component or a loaded dossier it returns null and opens nothing.
TfrmPDTQRYSN* TfrmPDTQRYSUB::BitBtn1Click()
{
    if (currentRow() < 0 || detailModel()->rowCount() == 0)
        return nullptr;
    // The detail select asks for one dossier id, so row 0 is the dossier of the current component.
    const QString serial = detailModel()->value(0, QStringLiteral("PdtSN")).toString().trimmed();
    auto* trace = OpenFormOfClass<TfrmPDTQRYSN>(dm_, context(), TfrmPDTQRYSN::ClassName);
    if (trace) {
        // The other boxes are emptied so that the serial is the only criterion; text left in them
        // would take part in the search. With a blank serial all three boxes are empty, and
        // btnFindClick shows its message instead of searching.
        trace->edtFind->clear();
        trace->edtPlan->clear();
        trace->edtSn->setText(serial);
        trace->btnFindClick();
    }
    return trace;
}

// --- 出入库单据 ----------------------------------------------------------------------------------

TfrmPdtQRY_Only::TfrmPdtQRY_Only(TdmUpdata& dm, QWidget* parent) : ui::ListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmPdtQRY_Only"));
    setWindowTitle(QStringLiteral("出入库单据"));
    resize(1100, 700);
    filterBar()->hide();
    grid()->setObjectName(QStringLiteral("Grid3"));
    setColumns({GridColumn::dateTime(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("日期")), SnText("INV_DOC_CODE", "单据号"),
                SnText("OPERATE_TYPE", "来源"), SnText("Transaction_type", "出入"), SnText("OPERATE_DOC_CODE", "来源单号"),
                SnText("vendor_name", "供应商/客户"), SnText("COMMENT", "说明")});
    setListQuery(QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE 1 = 0"), {}, QStringLiteral("ID"));
    setDetail({SnText("ITEM_CODE", "项目编码"), SnText("ITEM_NAME", "项目名称"), SnText("SPECIFICATION", "规格"),
               SnNumber("Trans_QUANTITY", "数量"), SnText("WAREHOUSE_AREA_LOCATION_CODE", "库位"), SnText("locLotCode", "批号")},
              QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE doc_ID = ?"), QStringLiteral("id"));
    addButton(QStringLiteral("BitBtn1"), QStringLiteral("产品追溯"), [this] { BitBtn1Click(); }, {.needsRow = true});
    // The button follows the current row and is allowed only for documents of kind WIP.
    // ppn_WipFrmClick repeats the test because it is public and can be called without the button.
    addButton(QStringLiteral("ppn_WipFrm"), QStringLiteral("查询产品档案"), [this] { ppn_WipFrmClick(); },
              {.rowAllows = [this](int row) { return valueOfRow(row, QStringLiteral("OPERATE_TYPE")).toString().trimmed() == QLatin1String("WIP"); }});
    addButton(QStringLiteral("btnexit"), QStringLiteral("退出"), [this] { close(); });
    // Choosing a row is enough to start documentChosen, so moving onto a sales delivery opens
    // another form without a button.
    connect(this, &ui::ListForm::currentRowChanged, this, [this](int row) { documentChosen(row); });
}

// Replaces the list in place, so each forward step shows its result in the same form and the next
// step can start from there.
void TfrmPdtQRY_Only::showDocuments(const BoundSelect& select)
{
    setListQuery(select.sql, select.values, QStringLiteral("ID"));
    runQuery();
}

void TfrmPdtQRY_Only::ShowLineDocs(const QString& lineIds)
{
    const QList<qint64> ids = SerialTrace::IdList(lineIds);
    if (!ids.isEmpty())
        showDocuments(SerialTrace::DocumentsOfLines(ids));
}

void TfrmPdtQRY_Only::ShowConsumerDocs(const QString& lotIds)
{
    const QList<qint64> ids = SerialTrace::IdList(lotIds);
    if (!ids.isEmpty())
        showDocuments(SerialTrace::DocumentsConsuming(ids));
}

// Acts only on outgoing documents (O) of kind SO, whose SOURCE_HEADER_ID is read as the sales
// order's id. It fetches the order's code and date and passes both to the sold-goods trace.
void TfrmPdtQRY_Only::documentChosen(int row)
{
    if (row < 0 || valueOfRow(row, QStringLiteral("Transaction_type")).toString().trimmed() != QLatin1String("O")
        || valueOfRow(row, QStringLiteral("OPERATE_TYPE")).toString().trimmed() != QLatin1String("SO"))
        return;
    const qint64 order = valueOfRow(row, QStringLiteral("SOURCE_HEADER_ID")).toLongLong();
    if (order <= 0)
        return;
    QString code;
    QDate ordered;
    // The guard's result is not needed: after a failure, or when the order is not found, the code
    // is still empty and the next test ends the method.
    guarded([&] {
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT ORDER_CODE, DATE_ORDERED FROM OM_So_Headers WHERE ID = ?"), {order});
        if (q.next()) {
            code = q.value(0).toString().trimmed();
            ordered = db::ToDateTime(q.value(1)).date();
        }
    });
    if (code.isEmpty())
        return;
    // A delivery: the sold-goods trace of its order.
    if (auto* trace = OpenFormOfClass<TfrmOmQrySubItem>(dm_, context(), TfrmOmQrySubItem::ClassName))
        trace->ShowOrderDeliveries(code, ordered);
}

bool TfrmPdtQRY_Only::BitBtn1Click()
{
    const int row = currentRow();
    const int line = detailCurrentRow();
    if (row < 0 || line < 0) {
        dm_.ShowMsg(QString::fromLatin1(SerialSection), QStringLiteral("MSG03"));
        return false;
    }
    const QString type = valueOfRow(row, QStringLiteral("Transaction_type")).toString().trimmed();
    const QString kind = valueOfRow(row, QStringLiteral("OPERATE_TYPE")).toString().trimmed();
    if (type == QLatin1String("I")) {
        ShowConsumerDocs(detailModel()->value(line, QStringLiteral("id")).toString());
        return true;
    }
    // Other outgoing kinds, such as SO, have no output to follow, so the list stays as it is.
    if (kind != QLatin1String("WIP") && kind != QLatin1String("SC"))
        return false;
    // Where the output made from the issued material went.
    QString received;
    if (!guarded([&] { dm_.ListInLinesOfSource(valueOfRow(row, QStringLiteral("SOURCE_HEADER_ID")).toInt(), kind, received); }))
        return false;
    ShowConsumerDocs(received);
    return true;
}

// Resolves the document's SOURCE_HEADER_ID to the work order's code, because the dossier form is
// opened by code and not by id.
QWidget* TfrmPdtQRY_Only::ppn_WipFrmClick()
{
    const int row = currentRow();
    if (row < 0 || valueOfRow(row, QStringLiteral("OPERATE_TYPE")).toString().trimmed() != QLatin1String("WIP"))
        return nullptr;
    const qint64 wip = valueOfRow(row, QStringLiteral("SOURCE_HEADER_ID")).toLongLong();
    if (wip <= 0)
        return nullptr;
    QString code;
    if (!guarded([&] { code = dm_.Data_01().scalar(QStringLiteral("SELECT WIP_CODE FROM WIP_Main WHERE ID = ?"), {wip}).toString().trimmed(); }))
        return nullptr;
    return TfrmPDTINDOC::OpenWorkOrderDossiers(dm_, context(), this, code);
}

// The two search forms are registered with a menu code; the stock documents are registered by
// class only, since other forms open them. The class names must be the ones passed to
// OpenFormOfClass.
void RegisterSerialForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmPDTQRYSN::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPDTQRYSN::ClassName), [](TdmUpdata& dm, QWidget* parent) { return new TfrmPDTQRYSN(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPDTQRYSUB::MenuCode),
                      FormOf(QString::fromLatin1(TfrmPDTQRYSUB::ClassName), [](TdmUpdata& dm, QWidget* parent) { return new TfrmPDTQRYSUB(dm, parent); }));
    registry.RegisterClass(FormOf(QString::fromLatin1(TfrmPdtQRY_Only::ClassName),
                                  [](TdmUpdata& dm, QWidget* parent) { return new TfrmPdtQRY_Only(dm, parent); }));
}

} // namespace tarn::quality
