/*
 * Runs the two-page window behind both the rework and the rejected lots; the kind given to the
 * constructor picks captions, columns and inputs. Each query method packs its page's inputs into a
 * filter, takes a statement from lots_ and hands it to the list with ID as the row key. Edits on
 * the open page are held in edits_, and both a new query and the closing of a lot write them first
 * and stop if that fails. Closing a lot rereads the open list and reruns the handled query, so
 * both pages show the result. The search column lives in lots_ and is shared by the two pages.
 */
#include "quality/receipt/TfrmINVCHKREWK.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include "platform/db/DataSet.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tarn::quality {

namespace {

using ui::GridColumn;

const QColor LotEditBlue(0x00, 0x00, 0xFF);

// The order matters beyond display: a title click carries a section number, and build() looks that
// number up in a freshly built list. Section 6, for example, is ITEM_CODE.
QList<GridColumn> LotColumns(InspectionLots::Kind kind)
{
    const bool rework = kind == InspectionLots::Kind::Rework;
    QList<GridColumn> c{GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("送货单位编码")),
                        GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("送货单位名称")),
                        GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("来源单号")),
                        GridColumn::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("送货单号")),
                        GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
                        GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批次")),
                        GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                        GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                        GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
                        rework ? GridColumn::number(QStringLiteral("ReWorkQTY"), QStringLiteral("需要处理"))
                               : GridColumn::number(QStringLiteral("OutQTY"), QStringLiteral("需要作废")),
                        GridColumn::number(QStringLiteral("Qty_ACT"), QStringLiteral("实际数量"), true)};
    // The pickup unit sits before AcptOp, giving 15 columns for rework lots and 13 for rejected
    // ones. btnDoneClick() reads these two fields for rework lots alone.
    if (rework)
        c << GridColumn::text(QStringLiteral("OpDeptCode"), QStringLiteral("取货单位编码"), true)
          << GridColumn::text(QStringLiteral("OpDeptName"), QStringLiteral("取货单位名称"), true);
    // One field under two captions: whoever fetched the goods or whoever handled the rejection,
    // passed on as takenBy for either kind.
    c << GridColumn::text(QStringLiteral("AcptOp"), rework ? QStringLiteral("取货人") : QStringLiteral("处理人"), true)
      << GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("处理说明"), true);
    return c;
}

QDateEdit* LotDate(const char* name, const QDate& date)
{
    auto* edit = new QDateEdit(date);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

// The 30-character limit holds for each text input of both pages.
QLineEdit* LotText(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(30);
    return edit;
}

} // namespace

TfrmINVCHKREWK::TfrmINVCHKREWK(TdmUpdata& dm, QWidget* parent) : TfrmINVCHKREWK(dm, InspectionLots::Kind::Rework, parent) {}

// edits_ is built from lots_.Table(), so lots_ has to stay declared before edits_ in the class.
// build() must precede the two queries, which read the inputs it creates.
TfrmINVCHKREWK::TfrmINVCHKREWK(TdmUpdata& dm, InspectionLots::Kind kind, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), lots_(dm, kind),
      edits_(std::make_unique<ui::TableListEdits>(lots_.Table(), QStringLiteral("ID")))
{
    const bool rework = kind == InspectionLots::Kind::Rework;
    setObjectName(rework ? QStringLiteral("TfrmINVCHKREWK") : QStringLiteral("TfrmInv_chkBlankOut"));
    setWindowTitle(rework ? QStringLiteral("检验返工(退货)处理") : QStringLiteral("检验作废处理"));
    build();
    btnQueryClick();
    btnQuery2Click();
    // The recount uses the menu code of the lot kind, so each of the two windows refreshes its own
    // number.
    setCloseWork([this] { dm_.RecountWorkNum(lots_.MenuCode()); });
}

// edits_ dies as soon as this body ends, while child widgets are deleted later by the QWidget
// base; without the explicit deletes the open page would outlive the edits it points to.
TfrmINVCHKREWK::~TfrmINVCHKREWK()
{
    // The pages write through the edits this window owns: they go first.
    delete handled_;
    delete open_;
}

void TfrmINVCHKREWK::build()
{
    const InspectionLots::Kind kind = lots_.kind();
    const bool rework = kind == InspectionLots::Kind::Rework;
    // Sorting is turned off because a header click means choosing the search column here. This is
    // applied to both lists of rejected lots and to neither list of rework lots.
    auto titles = [this, kind](ui::ListForm* list) {
        list->grid()->setSortingEnabled(false);
        connect(list->grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, kind](int section) {
            const QList<GridColumn> columns = LotColumns(kind);
            if (section >= 0 && section < columns.size())
                titleClicked(columns.at(section).field);
        });
    };

    open_ = new ui::ListForm(context());
    open_->setObjectName(QStringLiteral("TLotsOpenPage"));
    open_->filterBar()->hide();
    open_->grid()->setObjectName(QStringLiteral("DBGrid1"));
    open_->setColumns(LotColumns(kind));
    open_->setEdits(edits_.get());
    // OnSave keeps typed values in the page until saveEdits() runs, which is why the query and the
    // closing of a lot ask hasHeldEdits() first.
    for (const QString& field : lots_.EditableColumns())
        open_->setEditable(field, ui::ListWrite::OnSave);
    // The list is captured by value because the colour rule runs long after build() has returned.
    // Fields outside it get an invalid QColor, meaning no colour of their own.
    const QStringList editable = lots_.EditableColumns();
    open_->setCellColors([editable](int, const QString& field) { return editable.contains(field) ? LotEditBlue : QColor(); });
    // For rejected lots these two pointers stay null, and btnQueryClick() relies on that to skip
    // them.
    if (rework) {
        vendor_ = LotText("edtVendor");
        item_ = LotText("edtItem");
        open_->addInput(QStringLiteral("送货单位："), vendor_);
        open_->addInput(QStringLiteral("物料编码："), item_);
    } else {
        titles(open_);
    }
    label_ = new QLabel(lots_.Search().label);
    text_ = LotText("edtText");
    open_->addInput(QString(), label_);
    open_->addInput(QString(), text_);
    open_->addButton(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { btnQueryClick(); });
    open_->addButton(QStringLiteral("btnDone"), QStringLiteral("处理完成"), [this] { btnDoneClick(); },
                     {.needsEdit = true, .needsRow = true});
    open_->addButton(QStringLiteral("btnClose"), QStringLiteral("退出"), [this] { close(); });
    addPage(open_, QStringLiteral("未处理"));

    handled_ = new ui::ListForm(context());
    handled_->setObjectName(QStringLiteral("TLotsHandledPage"));
    // This page gets no edits object and no editable fields, so btnQuery2Click() has nothing to
    // save before it reads again.
    handled_->filterBar()->hide();
    handled_->grid()->setObjectName(QStringLiteral("DBGrid2"));
    handled_->setColumns(LotColumns(kind));
    if (!rework)
        titles(handled_);
    from_ = LotDate("dtpFrom", lots_.DefaultFrom());
    to_ = LotDate("dtpTo", lots_.DefaultTo());
    handled_->addInput(QStringLiteral("开始日期"), from_);
    handled_->addInput(QStringLiteral("截止日期"), to_);
    if (rework) {
        vendor2_ = LotText("edtVendor2");
        item2_ = LotText("edtItem2");
        handled_->addInput(QStringLiteral("送货单位："), vendor2_);
        handled_->addInput(QStringLiteral("物料编码："), item2_);
    }
    label2_ = new QLabel(lots_.Search().label);
    text2_ = LotText("edtText2");
    handled_->addInput(QString(), label2_);
    handled_->addInput(QString(), text2_);
    handled_->addButton(QStringLiteral("btnQuery2"), QStringLiteral("查询"), [this] { btnQuery2Click(); });
    handled_->addButton(QStringLiteral("btnPrint"), QStringLiteral("打印"), [this] { btnPrintClick(); });
    QToolButton* design = handled_->addButton(QStringLiteral("btnDesign"), QStringLiteral("打印设计"), [this] { btnDesignClick(); });
    // The print right opens the designer, and so does the user name ADMIN in any case: "admin" is
    // raised to "ADMIN" before the comparison.
    design->setEnabled(rights().canPrint || dm_.GlobalParams().GetUserName().toUpper() == QLatin1String("ADMIN"));
    handled_->addButton(QStringLiteral("btnClose2"), QStringLiteral("退出"), [this] { close(); });
    addPage(handled_, QStringLiteral("已处理"));
    showPage(open_);
}

// Both labels change because both pages search by the column kept in lots_. The lists themselves
// stay as they are until their next query.
void TfrmINVCHKREWK::titleClicked(const QString& field)
{
    lots_.SetSearch(lots_.ColumnForTitle(field));
    label_->setText(lots_.Search().label);
    label2_->setText(lots_.Search().label);
}

void TfrmINVCHKREWK::btnQueryClick()
{
    // Held edits are written before the list is read again.
    if (open_->hasHeldEdits() && !open_->saveEdits())
        return;
    InspectionLots::Filter f;
    if (vendor_)
        f.vendorCode = vendor_->text();
    if (item_)
        f.itemCode = item_->text();
    f.text = text_->text();
    InspectionLots::Statement s;
    // If building the statement fails, the list keeps its previous query and rows.
    if (!guarded([&] { s = lots_.OpenLots(f); }))
        return;
    open_->setListQuery(s.sql, s.values, QStringLiteral("ID"));
    open_->runQuery();
}

// Takes its filter from the second set of inputs, so the two pages can search for different texts
// at the same time.
void TfrmINVCHKREWK::btnQuery2Click()
{
    InspectionLots::Filter f;
    if (vendor2_)
        f.vendorCode = vendor2_->text();
    if (item2_)
        f.itemCode = item2_->text();
    f.text = text2_->text();
    InspectionLots::Statement s;
    if (!guarded([&] {
            // Both dates go over as midnight at the start of the chosen day; turning them into
            // bounds is left to HandledLots().
            s = lots_.HandledLots(f, QDateTime(from_->date(), QTime(0, 0)), QDateTime(to_->date(), QTime(0, 0)));
        }))
        return;
    handled_->setListQuery(s.sql, s.values, QStringLiteral("ID"));
    handled_->runQuery();
}

// Gathers the row into a Handling and leaves the checks and the writing to lots_.Finish(). The row
// number is taken before the save and used after it, so saveEdits() must leave the rows in place.
bool TfrmINVCHKREWK::btnDoneClick()
{
    const int row = open_->currentRow();
    if (row < 0) {
        dm_.ShowMsg(QStringLiteral("frmINVCHKREWK"), QStringLiteral("MSG01"));
        return false;
    }
    // The held edits are written first, so that the checks see what the operator entered.
    if (open_->hasHeldEdits() && !open_->saveEdits())
        return false;
    const QVariant key = open_->keyOfRow(row);
    auto text = [&](const char* field) { return open_->valueOfRow(row, QString::fromLatin1(field)).toString(); };
    InspectionLots::Handling h;
    // An empty cell converts to 0, so a quantity not entered reaches Finish() as 0.
    h.quantity = open_->valueOfRow(row, lots_.QuantityColumn()).toDouble();
    h.actual = open_->valueOfRow(row, QStringLiteral("Qty_ACT")).toDouble();
    h.vendorCode = text("VENDOR_CODE");
    if (lots_.kind() == InspectionLots::Kind::Rework) {
        h.pickupCode = text("OpDeptCode");
        h.pickupName = text("OpDeptName");
    }
    h.takenBy = text("AcptOp");
    h.note = text("DESCRIPTION");
    // Kept apart from the result of guarded(): an error returns at once, while a Finish() that
    // runs without closing the lot leaves this false and still rereads both lists.
    bool done = false;
    if (!guarded([&] { done = lots_.Finish(key.toInt(), h); }))
        return false;
    open_->readAgain();
    btnQuery2Click();
    return done;
}

bool TfrmINVCHKREWK::btnPrintClick()
{
    const int row = handled_->currentRow();
    if (row < 0) {
        // Messages are stored under a form name, so each kind asks with its own name and key.
        if (lots_.kind() == InspectionLots::Kind::Rework)
            dm_.ShowMsg(QStringLiteral("frmINVCHKREWK"), QStringLiteral("MSG06"));
        else
            dm_.ShowMsg(QStringLiteral("frmInv_chkBlankOut"), QStringLiteral("MSG03"));
        return false;
    }
    db::DataSet rows;
    // The sheet is loaded afresh by the lot's key instead of being copied from the grid row.
    const InspectionLots::Statement s = lots_.LotRow(handled_->keyOfRow(row).toInt());
    if (!guarded([&] { rows.load(dm_.Data_01(), s.sql, s.values); }))
        return false;
    dm_.Shell().ShowReport(rows, lots_.Template(), ShellServices::BandReport);
    return true;
}

// Needs no current row: the designer gets the template name and no data.
void TfrmINVCHKREWK::btnDesignClick()
{
    dm_.Shell().DesignReport(lots_.Template(), ShellServices::BandReport);
}

// The base constructor already builds the pages and runs both queries, before this class exists as
// such; an override added here would not be called during that time.
TfrmInv_chkBlankOut::TfrmInv_chkBlankOut(TdmUpdata& dm, QWidget* parent)
    : TfrmINVCHKREWK(dm, InspectionLots::Kind::Blankout, parent)
{
}

// Links each menu code to a factory that makes a new window on request.
void RegisterLotForms(FormRegistry& registry)
{
    registry.Register(QStringLiteral("INVCHKREWK"),
                      FormOf(QStringLiteral("TfrmINVCHKREWK"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmINVCHKREWK(dm, parent); }));
    registry.Register(QStringLiteral("INVCHKOUT"),
                      FormOf(QStringLiteral("TfrmInv_chkBlankOut"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_chkBlankOut(dm, parent); }));
}

} // namespace tarn::quality
