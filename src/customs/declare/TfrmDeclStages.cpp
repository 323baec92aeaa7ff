/*
 * Shows the declarations of one state and one direction in a window each, for filing, filed and
 * finished, with the lines of the current declaration below. The import and export windows share
 * their code through an exportForm flag that picks type, titles and object names. A stage button
 * passes the current ID through moveCurrent to a DeclarationFlow method, which decides whether the
 * move is still possible; the list is then read again, so a moved declaration leaves it. Each
 * window's constructor calls reopen() last, when the inputs it reads exist.
 */
#include "customs/declare/TfrmDeclStages.h"
#include "customs/declare/DeclarationFlow.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::customs {

namespace {

// Message section shared by the filing and the filed windows; the component page and the finished
// list have sections of their own.
const char* const StageSection = "frmDeclNotSend";

// The finished list's search columns by title, with their label keys (section frmDeclEnd).
const QList<QPair<QString, const char*>>& EndSearchColumns()
{
    // The names listed here are the only ones that reach the search condition's SQL text, so a new
    // search column needs an entry here and a label in the messages.
    static const QList<QPair<QString, const char*>> columns{
        {QStringLiteral("BefInputCode"), "MSG01"},     {QStringLiteral("Custom_Code"), "MSG02"},
        {QStringLiteral("OpCustSite_Name"), "MSG03"}, {QStringLiteral("OpCorp_Name"), "MSG04"},
        {QStringLiteral("TransMathed_Name"), "MSG05"}, {QStringLiteral("InOutCorp_name"), "MSG06"}};
    return columns;
}

} // namespace

// The order matters beyond display: the finished window uses the index of a clicked title to look
// up the field in this list. Import and export differ only in titles, never in fields, so a search
// column works for both.
QList<ui::GridColumn> DeclHeaderColumns(bool exportForm)
{
    using ui::GridColumn;
    // Called while the list is being built, with the import title first and the export title
    // second; the literals are read as UTF-8.
    auto either = [exportForm](const char* import, const char* exportText) {
        return QString::fromUtf8(exportForm ? exportText : import);
    };
    return {GridColumn::text(QStringLiteral("BefInputCode"), QStringLiteral("预录入编号")),
            GridColumn::text(QStringLiteral("Custom_Code"), QStringLiteral("海关编码")),
            GridColumn::text(QStringLiteral("Custom_Name"), QStringLiteral("海关")),
            GridColumn::text(QStringLiteral("OpCustSite_Name"), either("进口口岸", "出口口岸")),
            GridColumn::text(QStringLiteral("PrepareCode"), QStringLiteral("备案号")),
            GridColumn::dateTime(QStringLiteral("InOutDate"), either("进口日期", "出口日期")),
            GridColumn::dateTime(QStringLiteral("SendDate"), QStringLiteral("申报日期")),
            GridColumn::text(QStringLiteral("OpCorp_Name"), QStringLiteral("经营单位")),
            GridColumn::text(QStringLiteral("TransMathed_Name"), QStringLiteral("运输方式")),
            GridColumn::text(QStringLiteral("InOutCorp_name"), either("收货单位", "发货单位")),
            GridColumn::text(QStringLiteral("TradeMathod_name"), QStringLiteral("贸易方式")),
            GridColumn::text(QStringLiteral("TaxKind_NAME"), QStringLiteral("征免性质")),
            GridColumn::text(QStringLiteral("StartEndPlace_name"), either("起运国", "运抵国")),
            GridColumn::text(QStringLiteral("BargainMethod_NAME"), QStringLiteral("成交方式")),
            GridColumn::text(QStringLiteral("Purpose_NAME"), either("用途", "生产厂家")),
            GridColumn::text(QStringLiteral("DeclCorp_name"), QStringLiteral("申报单位")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("附加说明"))};
}

// Both directions read the same fields of CustomDeclDetail; only the title of StartEndCty_name
// changes, between country of origin and country of destination.
QList<ui::GridColumn> DeclDetailColumns(bool exportForm)
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("ItemInvCode"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ItemCstCode"), QStringLiteral("商品编码")),
            GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("商品名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
            GridColumn::number(QStringLiteral("Quantity"), QStringLiteral("数量")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::text(QStringLiteral("StartEndCty_name"),
                             exportForm ? QStringLiteral("最终目的国(地区)") : QStringLiteral("原产国(地区)")),
            GridColumn::number(QStringLiteral("UnitPrice"), QStringLiteral("单价")),
            GridColumn::number(QStringLiteral("TatalPrice"), QStringLiteral("总价")),
            GridColumn::text(QStringLiteral("Currency_name"), QStringLiteral("币制")),
            GridColumn::text(QStringLiteral("TaxType_name"), QStringLiteral("征免")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))};
}

// Sets up columns and detail but does not load the list. The derived constructors do that with
// reopen() after adding their buttons and inputs.
TDeclStageList::TDeclStageList(TdmUpdata& dm, bool exportForm, const char* state, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), export_(exportForm),
      type_(exportForm ? QStringLiteral("O") : QStringLiteral("I")), state_(QString::fromLatin1(state))
{
    // The list is read as a whole: no filter of the base; the finished list has its own.
    filterBar()->hide();
    setColumns(DeclHeaderColumns(exportForm));
    // The lines of the current header; nothing for a key that is not positive.
    setDetail(DeclDetailColumns(exportForm),
              QStringLiteral("SELECT * FROM CustomDeclDetail WHERE Main_id = ? AND Main_id > 0 ORDER BY ID"),
              QStringLiteral("ID"));
}

TDeclStageList::~TDeclStageList() = default;

int TDeclStageList::currentId() const
{
    // Without a current row the result is 0, which callers treat, like any ID that is not
    // positive, as nothing selected.
    const int row = currentRow();
    return row < 0 ? 0 : keyOfRow(row).toInt();
}

QString TDeclStageList::msg(const char* section, const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
}

void TDeclStageList::reopen()
{
    // Sets the complete query anew each time, with the state bound before the type, and runs it,
    // so changes by other operators show up too.
    setListQuery(QStringLiteral("SELECT * FROM CustomDeclMAIN WHERE CurSTATE = ? AND CUSTOM_type = ? ORDER BY ID"),
                 {state_, type_}, QStringLiteral("ID"));
    runQuery();
}

// Takes the DeclarationFlow method as a member pointer, so the stage buttons share one way of
// checking, reporting and reloading. The message section and key are used only for a refusal.
bool TDeclStageList::moveCurrent(bool (DeclarationFlow::*move)(int), const char* refusedSection, const char* refusedKey)
{
    const int id = currentId();
    if (id <= 0)
        return false;
    // Two answers are kept apart: guarded() tells whether the call went through, moved whether the
    // declaration was still in the starting state. After an error the method stops without the
    // refusal message and without reading the list again.
    bool moved = false;
    if (!guarded([&] {
            DeclarationFlow flow(dm_);
            moved = (flow.*move)(id);
        }))
        return false;
    if (!moved)
        op().showMessage(msg(refusedSection, refusedKey));
    // Also read after a refusal, because the row shown is then out of date: the declaration has
    // left this state by another way.
    reopen();
    return moved;
}

// --- Filing -------------------------------------------------------------------------------

TfrmDeclNotSend::TfrmDeclNotSend(TdmUpdata& dm, QWidget* parent) : TfrmDeclNotSend(dm, false, parent) {}

// Serves both directions; the public constructor passes false for import, and TfrmDeclOut_NotSend
// passes true.
TfrmDeclNotSend::TfrmDeclNotSend(TdmUpdata& dm, bool exportForm, QWidget* parent)
    : TDeclStageList(dm, exportForm, DeclState::ToFile, parent)
{
    setObjectName(QString::fromLatin1(exportForm ? OutNotSendClass : NotSendClass));
    setWindowTitle(exportForm ? QStringLiteral("出口待报关") : QStringLiteral("进口待报关"));
    addButton(QStringLiteral("btnPrint"), QStringLiteral("生成报关单样表"), [this] { btnPrintClick(); });
    ui::ListButtonRule design;
    // Evaluated by the button rule, not once here: the print right is enough, and the user ADMIN,
    // in any letter case, may change the layout without it.
    design.formAllows = [this, &dm] {
        return rights().canPrint || dm.GlobalParams().GetUserName().toUpper() == QLatin1String("ADMIN");
    };
    addButton(QStringLiteral("btnDesign"), QStringLiteral("修改报表格式"), [this] { btnDesignClick(); }, design);
    // This button and the next need edit rights and a current row, because they change the
    // declaration's state; the print button above has no such rule.
    addButton(QStringLiteral("btnFiled"), QStringLiteral("报关已处理"), [this] { btnFiledClick(); },
              {.needsEdit = true, .needsRow = true});
    addButton(QStringLiteral("btnSendBack"), QStringLiteral("返回修改"), [this] { btnSendBackClick(); },
              {.needsEdit = true, .needsRow = true});
    reopen();
}

QString TfrmDeclNotSend::templateName() const
{
    // Printing and designing both ask here, so a changed layout is the one the next printout uses.
    // Import and export have separate templates.
    return exportForm() ? QStringLiteral("decl_baoguandanOut.rmf") : QStringLiteral("decl_baoguandan.rmf");
}

db::DataSet TfrmDeclNotSend::reportRows(int id) const
{
    // Gives one row per line with the header fields repeated in each. The line's ID and COMMENT
    // get aliases because a.* already brings columns of those names. A declaration without lines
    // gives no rows, since the join is an inner one.
    db::DataSet rows;
    rows.load(dm_.Data_01(),
              QStringLiteral("SELECT a.*, b.ID AS LINE_ID, b.ItemInvID, b.ItemInvCode, b.ItemName, b.SPECIFICATION, "
                             "b.ItemCstCode, b.Quantity, b.UNIT_OF_ISSUE, b.StartEndCty_code, b.StartEndCty_name, "
                             "b.UnitPrice, b.TatalPrice, b.Currency_code, b.Currency_name, b.TaxType_code, b.TaxType_name, "
                             "b.SO_LINE_id, b.COMMENT AS LINE_COMMENT FROM CustomDeclMAIN a JOIN CustomDeclDetail b "
                             "ON a.ID = b.Main_id WHERE a.ID = ? ORDER BY b.ID"),
              {id});
    return rows;
}

bool TfrmDeclNotSend::btnPrintClick()
{
    const int id = currentId();
    // The print button carries no row rule, so the empty list is caught here with a message.
    if (rowCount() == 0 || id <= 0) {
        op().showMessage(msg(StageSection, "MSG01"));
        return false;
    }
    return guarded([&] { dm_.Shell().ShowReport(reportRows(id), templateName(), ShellServices::BandReport); });
}

void TfrmDeclNotSend::btnDesignClick()
{
    dm_.Shell().DesignReport(templateName(), ShellServices::BandReport);
}

bool TfrmDeclNotSend::btnFiledClick()
{
    // Filing and sending back start from the same state, so both refuse with the same message.
    return moveCurrent(&DeclarationFlow::MarkFiled, StageSection, "MSG02");
}

bool TfrmDeclNotSend::btnSendBackClick()
{
    return moveCurrent(&DeclarationFlow::SendBack, StageSection, "MSG02");
}

TfrmDeclOut_NotSend::TfrmDeclOut_NotSend(TdmUpdata& dm, QWidget* parent) : TfrmDeclNotSend(dm, true, parent)
{
    // The same columns as PurchasedComponents sets, so the grid has its fields before the first
    // query.
    componentRows_.setColumns({QStringLiteral("ID"), QStringLiteral("CODE"), QStringLiteral("NAME"),
                               QStringLiteral("SPECIFICATION"), QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("ndQty"),
                               QStringLiteral("ITEM_SOURCE_TYPE")});
    componentsModel_ = new ui::DataSetModel(this);
    // The model keeps the address of componentRows_. New results must therefore be assigned into
    // that member and followed by reload(), as btnComponentsClick does.
    componentsModel_->setDataSet(&componentRows_);
    componentsModel_->setColumns({ui::GridColumn::text(QStringLiteral("CODE"), QStringLiteral("物料编码")),
                                  ui::GridColumn::text(QStringLiteral("NAME"), QStringLiteral("物料名称")),
                                  ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格型号")),
                                  ui::GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                                  ui::GridColumn::number(QStringLiteral("ndQty"), QStringLiteral("单位数量")),
                                  ui::GridColumn::text(QStringLiteral("ITEM_SOURCE_TYPE"), QStringLiteral("来源"))});
    componentsModel_->setReadOnly(true);
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    auto* button = new QToolButton(panel);
    button->setObjectName(QStringLiteral("btnComponents"));
    button->setText(QStringLiteral("查询采购项目"));
    connect(button, &QToolButton::clicked, this, [this] { btnComponentsClick(); });
    components_ = new ui::GridView(panel);
    components_->setObjectName(QStringLiteral("gridComponents"));
    components_->setSourceModel(componentsModel_);
    components_->setReadOnly(true);
    keepLayout(*components_);
    layout->addWidget(button);
    layout->addWidget(components_);
    // The page's callback does nothing: components are read only when the button is pressed, so
    // the grid keeps its last result when another line becomes current.
    addPage(panel, QStringLiteral("采购项目"), [](int) {});
}

bool TfrmDeclOut_NotSend::btnComponentsClick()
{
    // Looks up the item of the current detail line. A negative row means no line is selected; the
    // grid is then emptied, no message appears and the result is false.
    const int line = detailCurrentRow();
    bool found = false;
    const bool ok = guarded([&] {
        // Filled apart from the shown rows, so an error during the query leaves the grid as it
        // was.
        db::DataSet rows;
        if (line >= 0) {
            DeclarationFlow flow(dm_);
            found = flow.PurchasedComponents(detailModel()->value(line, QStringLiteral("ItemInvID")).toInt(), rows);
        }
        componentRows_ = rows;
        componentsModel_->reload();
    });
    // Only a selected line whose item has no product BOM gets the message; a failed query does not
    // reach it, since ok is false then.
    if (ok && line >= 0 && !found)
        op().showMessage(msg("frmDeclOut_NotSend", "MSG01"));
    return ok && found;
}

// --- Filed --------------------------------------------------------------------------------

TfrmDeclSendOk::TfrmDeclSendOk(TdmUpdata& dm, QWidget* parent) : TfrmDeclSendOk(dm, false, parent) {}

// Both buttons leave the state '5': one forward to finished, the other back to filing.
TfrmDeclSendOk::TfrmDeclSendOk(TdmUpdata& dm, bool exportForm, QWidget* parent)
    : TDeclStageList(dm, exportForm, DeclState::Filed, parent)
{
    setObjectName(QString::fromLatin1(exportForm ? OutSendOkClass : SendOkClass));
    setWindowTitle(exportForm ? QStringLiteral("出口已报关") : QStringLiteral("进口已报关"));
    addButton(QStringLiteral("btnFinish"), QStringLiteral("报关结束"), [this] { btnFinishClick(); },
              {.needsEdit = true, .needsRow = true});
    addButton(QStringLiteral("btnBack"), QStringLiteral("返回重新报关"), [this] { btnBackClick(); },
              {.needsEdit = true, .needsRow = true});
    reopen();
}

bool TfrmDeclSendOk::btnFinishClick()
{
    // The register is updated inside Finish. When the declaration is no longer filed, nothing is
    // added and MSG03 appears.
    return moveCurrent(&DeclarationFlow::Finish, StageSection, "MSG03");
}

bool TfrmDeclSendOk::btnBackClick()
{
    // A filed declaration has not yet added to the register, so sending it back needs no
    // correction of quantities.
    return moveCurrent(&DeclarationFlow::BackToFiling, StageSection, "MSG03");
}

TfrmDeclOut_SendOk::TfrmDeclOut_SendOk(TdmUpdata& dm, QWidget* parent) : TfrmDeclSendOk(dm, true, parent) {}

// --- Finished -----------------------------------------------------------------------------

TfrmDeclEnd::TfrmDeclEnd(TdmUpdata& dm, QWidget* parent) : TfrmDeclEnd(dm, false, parent) {}

// The order counts here: the label must exist before chooseSearchColumn writes to it, and the
// dates and the search field before reopen() reads them.
TfrmDeclEnd::TfrmDeclEnd(TdmUpdata& dm, bool exportForm, QWidget* parent)
    : TDeclStageList(dm, exportForm, DeclState::Finished, parent)
{
    setObjectName(QString::fromLatin1(exportForm ? OutEndClass : EndClass));
    setWindowTitle(exportForm ? QStringLiteral("出口报关结束") : QStringLiteral("进口报关结束"));
    const QDate today = dm.TodayDateOnly();
    // The first range reaches 30 days back: on 31 March it starts on 1 March and so covers 31 days
    // with today.
    from_ = new QDateEdit(today.addDays(-30));
    from_->setObjectName(QStringLiteral("dtpBegin"));
    from_->setCalendarPopup(true);
    to_ = new QDateEdit(today);
    to_->setObjectName(QStringLiteral("dtpEnd"));
    to_->setCalendarPopup(true);
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("edtSearch"));
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("lblSearch"));
    addInput(QStringLiteral("申报日期："), from_);
    addInput(QStringLiteral("至"), to_);
    addInput(QString(), label_);
    addInput(QString(), search_);
    chooseSearchColumn(QStringLiteral("BefInputCode"));
    // The signal gives the logical index, which stays the same when columns are dragged, so it
    // fits the list from DeclHeaderColumns. The click only selects the search column; the list is
    // read again on Enter or with the query button.
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QList<ui::GridColumn> columns = DeclHeaderColumns(this->exportForm());
        // A position outside the list becomes an empty field name, which chooseSearchColumn turns
        // into the default column.
        chooseSearchColumn(section >= 0 && section < columns.size() ? columns.at(section).field : QString());
    });
    connect(search_, &QLineEdit::returnPressed, this, [this] { reopen(); });
    addButton(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { reopen(); });
    reopen();
}

void TfrmDeclEnd::chooseSearchColumn(const QString& field)
{
    // Sets column and label together, so the label names what is searched. A field that is not in
    // the map, such as InOutDate, falls through to BefInputCode and MSG01.
    for (const auto& [column, key] : EndSearchColumns())
        if (column == field) {
            searchColumn_ = column;
            label_->setText(msg("frmDeclEnd", key));
            return;
        }
    searchColumn_ = QStringLiteral("BefInputCode");
    label_->setText(msg("frmDeclEnd", "MSG01"));
}

void TfrmDeclEnd::reopen()
{
    // Declarations stored on the days from the first date to the second, both included.
    QString select = QStringLiteral("SELECT * FROM CustomDeclMAIN WHERE CurSTATE = ? AND CUSTOM_type = ? "
                                    "AND CREATION_DATE >= ? AND CREATION_DATE < ?");
    // The upper bound is midnight after the second date and is excluded, so times late on the last
    // day still count: 1 to 3 March means from 1 March 00:00 to before 4 March 00:00. A first date
    // after the second finds nothing.
    QVariantList values{QString::fromLatin1(DeclState::Finished), customType(), QDateTime(from_->date(), QTime(0, 0)),
                        QDateTime(to_->date().addDays(1), QTime(0, 0))};
    const QString text = search_->text().trimmed();
    // A blank search field adds no condition, and the dates alone decide.
    if (!text.isEmpty()) {
        // The column comes from the title map, the text is bound.
        select += QStringLiteral(" AND %1 > 0").arg(dm_.Data_01().dialect().textPosition(searchColumn_, QStringLiteral("?")));
        // Appended after the four fixed values because its placeholder stands last in the
        // statement. A position above 0 means the text occurs anywhere in the column, not just at
        // its start.
        values << text;
    }
    // The sort order is added only now, since the optional condition has to come before it.
    setListQuery(select + QStringLiteral(" ORDER BY ID"), values, QStringLiteral("ID"));
    runQuery();
}

TfrmDeclOut_End::TfrmDeclOut_End(TdmUpdata& dm, QWidget* parent) : TfrmDeclEnd(dm, true, parent) {}

} // namespace tarn::customs
