/*
 * Builds the two-page review window for purchase or subcontract receipts and wires its grids and
 * buttons to a ReceiptReview, which holds the SQL and the rules. Page 1 lists receipts with the
 * lines of the current one; page 2 lists the lines of one vendor's receipts together. The vendor
 * of the last query stays in vendorCode_ and drives both lists and the confirmation on page 2.
 * Confirmations work on the ticks stored in the database, and both pages are read again after
 * them.
 */
#include "purchasing/review/TfrmInv_inDoc_POAudit.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/PagedQueryModel.h"
#include "purchasing/review/ReceiptReview.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/ItemClasses.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

using ui::GridColumn;

const QColor ReviewRed(0xD0, 0x10, 0x10);

// Serves both pages: withDocument adds the two document codes that only AllLines() selects. The
// columns given true as last argument are the ones EditableColumns() names for the same kind, nine
// for purchase and five for subcontract, so a change in one place needs the other. The remaining
// fields must be selected in ReviewLineColumns.
QList<GridColumn> ReviewGridColumns(ReceiptReview::Kind kind, bool withDocument)
{
    const bool purchase = kind == ReceiptReview::Kind::Purchase;
    QList<GridColumn> c;
    if (withDocument)
        c << GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号"))
          << GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), purchase ? QStringLiteral("采购订单") : QStringLiteral("外协订单"));
    c << GridColumn::flag(QStringLiteral("DEPT_AFFIRM"), QStringLiteral("确认"), true)
      << GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"))
      << GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称"))
      << GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格"))
      << GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位"))
      << GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("入库数量"))
      << GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("合格数量"));
    if (purchase)
        c << ItemClassColumn(QStringLiteral("品质"), ItemGrades::Plain, false)
          << GridColumn::text(QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("结算单位"), true)
          << GridColumn::number(QStringLiteral("QTY_INV_AFFIRM"), QStringLiteral("结算数量"), true)
          << GridColumn::number(QStringLiteral("Price_Of_Unit_INV_Notax"), QStringLiteral("未税单价"), true)
          << GridColumn::number(QStringLiteral("Price_Of_Unit_INV"), QStringLiteral("含税单价"), true);
    else
        c << GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("需交数量"))
          << GridColumn::number(QStringLiteral("Price_Of_Unit_INV_Notax"), QStringLiteral("仓库未税单价"))
          << GridColumn::number(QStringLiteral("Price_of_Unit"), QStringLiteral("仓库含税单价"));
    c << GridColumn::number(QStringLiteral("QTY_DEPT_AFFIRM"), QStringLiteral("确认数量"), true)
      << GridColumn::number(QStringLiteral("Price_Of_Unit_DEPT_Notax"), QStringLiteral("确认未税单价"), true)
      << GridColumn::number(QStringLiteral("Price_Of_Unit_DEPT"), QStringLiteral("确认含税单价"), true)
      << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)
      << GridColumn::text(QStringLiteral("PERSON_DEPT_AFFIRM"), QStringLiteral("确认人"))
      << GridColumn::date(QStringLiteral("TIME_DEPT_AFFIRM"), QStringLiteral("确认时间"));
    return c;
}

// Pads to ten characters with two decimals: 1234.5 becomes three blanks and 1234.50.
QString ReviewFooter(double v)
{
    return QStringLiteral("%1").arg(v, 10, 'f', 2);
}

} // namespace

TfrmInv_inDoc_POAudit::TfrmInv_inDoc_POAudit(TdmUpdata& dm, QWidget* parent)
    : TfrmInv_inDoc_POAudit(dm, Kind::Purchase, parent)
{
}

// The review must exist before build(), which reads its kind, columns and statements. Vendors and
// documents are then read with the opening scope, where parameter 400001 decides on the department
// limit; no vendor has been chosen yet, so receipts of all vendors in scope are listed.
TfrmInv_inDoc_POAudit::TfrmInv_inDoc_POAudit(TdmUpdata& dm, Kind kind, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm),
      review_(std::make_unique<ReceiptReview>(dm, kind == Kind::Purchase ? ReceiptReview::Kind::Purchase
                                                                         : ReceiptReview::Kind::Subcontract))
{
    const bool purchase = kind == Kind::Purchase;
    setObjectName(purchase ? QStringLiteral("TfrmInv_inDoc_POAudit") : QStringLiteral("TfrmInv_inSC_POAudit"));
    setWindowTitle(purchase ? QStringLiteral("采购送货复核") : QStringLiteral("外协送货复核"));
    build();
    fillVendors();
    listDocuments(true);
    setCloseWork([this] { dm_.RecountWorkNum(review_->MenuCode()); });
}

// Members are destroyed before the base class cleans up its child widgets, so pages left to Qt
// would outlive review_, whose raw pointer they were given.
TfrmInv_inDoc_POAudit::~TfrmInv_inDoc_POAudit()
{
    // The pages write through the review: they go first.
    delete all_;
    delete docs_;
}

void TfrmInv_inDoc_POAudit::build()
{
    const ReceiptReview::Kind kind = review_->kind();
    const bool purchase = kind == ReceiptReview::Kind::Purchase;

    // Page 1: the receipts and the lines of the current one.
    docs_ = new ui::ListForm(context());
    docs_->setObjectName(QStringLiteral("TInDocReviewPage"));
    docs_->filterBar()->hide();
    docs_->grid()->setObjectName(QStringLiteral("Grid1"));
    docs_->setColumns({GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号")),
                       GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), purchase ? QStringLiteral("采购订单") : QStringLiteral("外协订单")),
                       GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                       GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称")),
                       GridColumn::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("供应商送货单号")),
                       GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("入库时间")),
                       GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    docs_->setDetail(ReviewGridColumns(kind, false), review_->LinesOfDocument(), QStringLiteral("id"));
    docs_->detailGrid()->setObjectName(QStringLiteral("Grid3"));
    docs_->setDetailEdits(review_.get());
    for (const QString& field : review_->EditableColumns())
        docs_->setDetailEditable(field, ui::ListWrite::AtOnce);
    // Subcontract lines get no colouring here, in keeping with LineRed(), which answers false for
    // them on this page. The column argument is ignored, so all cells of a line get the same
    // colour.
    if (purchase)
        docs_->setDetailCellColors([this](int row, const QString&) {
            ui::PagedQueryModel* m = docs_->detailModel();
            return review_->LineRed(m->value(row, QStringLiteral("QTY_DEPT_AFFIRM")).toDouble(),
                                    m->value(row, QStringLiteral("QTY_INV_AFFIRM")).toDouble(),
                                    m->value(row, QStringLiteral("ItemClass")).toString(), false)
                       ? ReviewRed
                       : QColor();
        });
    vendor_ = new QComboBox;
    vendor_->setObjectName(QStringLiteral("cbxVendow"));
    vendor_->setEditable(true);
    vendor_->setMinimumContentsLength(24);
    docs_->addInput(purchase ? QStringLiteral("供应商：") : QStringLiteral("外协商："), vendor_);
    itemCode_ = new QLineEdit;
    itemCode_->setObjectName(QStringLiteral("edtItemcode"));
    itemCode_->setToolTip(QStringLiteral("完整的物料编码"));
    itemCode_->setMaxLength(30);
    docs_->addInput(QStringLiteral("物料编码："), itemCode_);
    docs_->addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    docs_->addButton(QStringLiteral("btnFindItem"), QStringLiteral("查找"), [this] { btnFindItemClick(); });
    docs_->addButton(QStringLiteral("btnAllSel"), QStringLiteral("全选"), [this] { btnAllSelClick(); },
                     {.needsEdit = true, .needsRow = true});
    docs_->addButton(QStringLiteral("btnAll_Not"), QStringLiteral("全不选"), [this] { btnAll_NotClick(); },
                     {.needsEdit = true, .needsRow = true});
    docs_->addButton(QStringLiteral("BitBtn4"), QStringLiteral("确认并提交财务"), [this] { BitBtn4Click(); },
                     {.needsEdit = true, .needsRow = true});
    // The footers come from a query of their own, not from the loaded lines, so each change of
    // receipt must ask for them again.
    connect(docs_, &ui::ListForm::currentRowChanged, this, [this](int) { showTotals(); });
    addPage(docs_, QStringLiteral("采购送货复核"));

    // Page 2: every line of the vendor's receipts under review.
    all_ = new ui::ListForm(context());
    all_->setObjectName(QStringLiteral("TInDocAllLinesPage"));
    all_->filterBar()->hide();
    all_->grid()->setObjectName(QStringLiteral("Grid2"));
    all_->setColumns(ReviewGridColumns(kind, true));
    all_->setEdits(review_.get());
    // The page is given a statement before a vendor is queried; this one has no vendor, and
    // BitBtn1Click() replaces it with the chosen vendor's.
    const ReceiptReview::Statement none = review_->AllLines(QString());
    all_->setListQuery(none.sql, none.values, QStringLiteral("id"));
    // The tick is the line's stored DEPT_AFFIRM, the value ConfirmAll() tests, not a passing
    // selection of rows.
    all_->setTickColumn(QStringLiteral("DEPT_AFFIRM"));
    for (const QString& field : review_->EditableColumns())
        all_->setEditable(field, ui::ListWrite::AtOnce);
    if (QToolButton* b = all_->tickAllButton())
        b->setObjectName(QStringLiteral("BitBtn7"));
    if (QToolButton* b = all_->untickAllButton())
        b->setObjectName(QStringLiteral("BitBtn6"));
    // The class is passed empty because LineRed() ignores it for this page; only a difference
    // between confirmed and settled quantity colours a line.
    all_->setCellColors([this](int row, const QString&) {
        return review_->LineRed(all_->valueOfRow(row, QStringLiteral("QTY_DEPT_AFFIRM")).toDouble(),
                                all_->valueOfRow(row, QStringLiteral("QTY_INV_AFFIRM")).toDouble(), QString(), true)
                   ? ReviewRed
                   : QColor();
    });
    from_ = new QDateEdit(QDate(2004, 1, 1));
    from_->setObjectName(QStringLiteral("DateTimePicker1"));
    from_->setCalendarPopup(true);
    from_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    to_ = new QDateEdit(dm_.TodayDateOnly());
    to_->setObjectName(QStringLiteral("DateTimePicker2"));
    to_->setCalendarPopup(true);
    to_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    all_->addInput(QStringLiteral("从："), from_);
    all_->addInput(QStringLiteral("至："), to_);
    all_->addButton(QStringLiteral("BitBtn2"), QStringLiteral("输出当前未复核项目"), [this] { BitBtn2Click(); });
    all_->addButton(QStringLiteral("BitBtn5"), QStringLiteral("确认并提交财务"), [this] { BitBtn5Click(); },
                    {.needsEdit = true});
    all_->runQuery();
    addPage(all_, QStringLiteral("全部未复核项目"));
    showPage(docs_);
}

// Filled once, at opening. The blank first entry becomes the current one, so no vendor looks
// chosen until the operator picks or types one. If the read fails, choices stays empty and the box
// offers just the blank.
void TfrmInv_inDoc_POAudit::fillVendors()
{
    QStringList choices;
    guarded([&] { choices = review_->VendorChoices(); });
    vendor_->clear();
    vendor_->addItem(QString());
    vendor_->addItems(choices);
}

void TfrmInv_inDoc_POAudit::listDocuments(bool atOpening)
{
    const ReceiptReview::Statement s = review_->Documents(vendorCode_, atOpening);
    docs_->setListQuery(s.sql, s.values, QStringLiteral("ID"));
    docs_->runQuery();
    showTotals();
}

// Texts are placed by column index: the caption stands under the quantity, the amounts under their
// prices. Example for a purchase receipt with one line, settled 10 at 2.00 and 2.26, confirmed 9
// at the same prices: 20.00, 22.60, 18.00 and 20.34 appear. If the read fails, the amounts show
// 0.00.
void TfrmInv_inDoc_POAudit::showTotals()
{
    ui::GridView* lines = docs_->detailGrid();
    ui::PagedQueryModel* m = docs_->detailModel();
    const int row = docs_->currentRow();
    if (row < 0) {
        lines->setTotalTexts({});
        return;
    }
    ReceiptReview::Totals t;
    guarded([&] { t = review_->LineTotals(docs_->keyOfRow(row).toInt()); });
    const bool purchase = review_->kind() == ReceiptReview::Kind::Purchase;
    QHash<int, QString> texts;
    texts.insert(m->columnOf(purchase ? QStringLiteral("QTY_INV_AFFIRM") : QStringLiteral("QTY_ACCEPT")),
                 purchase ? QStringLiteral("交货金额") : QStringLiteral("总金额"));
    texts.insert(m->columnOf(QStringLiteral("Price_Of_Unit_INV_Notax")), ReviewFooter(t.amount));
    texts.insert(m->columnOf(purchase ? QStringLiteral("Price_Of_Unit_INV") : QStringLiteral("Price_of_Unit")),
                 ReviewFooter(t.amountTax));
    texts.insert(m->columnOf(QStringLiteral("Price_Of_Unit_DEPT_Notax")), ReviewFooter(t.confirmed));
    texts.insert(m->columnOf(QStringLiteral("Price_Of_Unit_DEPT")), ReviewFooter(t.confirmedTax));
    lines->setTotalTexts(texts);
}

// Takes over the vendor for both pages. Text typed afterwards has no effect on BitBtn5Click()
// until the next query, since that uses vendorCode_. An empty box is refused before anything
// changes, leaving the lists as they were.
bool TfrmInv_inDoc_POAudit::BitBtn1Click()
{
    const QString code = ReceiptReview::VendorCodeOf(vendor_->currentText());
    if (code.isEmpty()) {
        dm_.ShowMsg(review_->Section(), QStringLiteral("MSG01"));
        return false;
    }
    vendorCode_ = code;
    // From here on the department limit applies whatever parameter 400001 says, so the list can be
    // narrower than at opening.
    listDocuments(false);
    const ReceiptReview::Statement lines = review_->AllLines(vendorCode_);
    all_->setListQuery(lines.sql, lines.values, QStringLiteral("id"));
    all_->runQuery();
    return true;
}

// No current row becomes document 0, which Confirm() refuses with its own message. Gone rereads
// the lists like Done, since what is shown is stale, but returns false; a line marked 'N' leaves
// all as it is for the reviewer to correct.
bool TfrmInv_inDoc_POAudit::BitBtn4Click()
{
    const int row = docs_->currentRow();
    const int docId = row < 0 ? 0 : docs_->keyOfRow(row).toInt();
    ReceiptReview::Confirmed result = ReceiptReview::Confirmed::NoDocument;
    if (!guarded([&] { result = review_->Confirm(docId); }))
        return false;
    if (result == ReceiptReview::Confirmed::Done || result == ReceiptReview::Confirmed::Gone)
        afterConfirm();
    return result == ReceiptReview::Confirmed::Done;
}

// The close waits for the event loop, because this runs inside the click handler of a button that
// belongs to the window. With the window as context object, the call is dropped if the window goes
// first.
void TfrmInv_inDoc_POAudit::afterConfirm()
{
    docs_->readAgain();
    showTotals();
    all_->readAgain();
    // Nothing left to review: the window's work is done.
    if (docs_->rowCount() == 0)
        QTimer::singleShot(0, this, [this] { close(); });
}

// The ticks are written by one update in the database, past the grid, so the lines must be
// refreshed to show them with the new name and date. The footers do not depend on ticks and stay.
void TfrmInv_inDoc_POAudit::btnAllSelClick()
{
    const int row = docs_->currentRow();
    if (row < 0)
        return;
    guarded([&] { review_->TickDocument(docs_->keyOfRow(row).toInt(), true); });
    docs_->detailModel()->refresh();
}

// Marks each line 'N', after which Confirm() refuses the receipt and ConfirmAll() passes it over.
void TfrmInv_inDoc_POAudit::btnAll_NotClick()
{
    const int row = docs_->currentRow();
    if (row < 0)
        return;
    guarded([&] { review_->TickDocument(docs_->keyOfRow(row).toInt(), false); });
    docs_->detailModel()->refresh();
}

// Searches the receipts after the current one, so repeated clicks walk through the hits. With 11,
// 12, 13 shown and 12 current, its index 1 makes mid(2), which leaves 13; without a current row
// indexOf gives -1 and the whole list is searched.
bool TfrmInv_inDoc_POAudit::btnFindItemClick()
{
    const QString code = itemCode_->text().trimmed();
    if (code.isEmpty()) {
        op().showMessage(QStringLiteral("请输入物料编码"), TdmUpdata::ProgramTitle());
        return false;
    }
    const QVariantList shown = docs_->keysShown();
    const int current = shown.indexOf(docs_->currentRow() < 0 ? QVariant() : docs_->keyOfRow(docs_->currentRow()));
    const QVariantList after = shown.mid(current + 1);
    QPair<QVariant, QVariant> hit;
    guarded([&] { hit = review_->FindItem(after, code); });
    // A failed read also ends here, since hit then keeps its null pair. The cursor goes back to
    // the first receipt shown.
    if (hit.first.isNull()) {
        op().showMessage(QStringLiteral("没有找到，可能仓库还在处理，或已经提交到财务"), TdmUpdata::ProgramTitle());
        if (docs_->rowCount() > 0)
            docs_->grid()->setCurrentSourceRow(0);
        return false;
    }
    // The receipt must become current first, because the lower grid then holds its lines and the
    // line's key can be looked up there. A line not found leaves just the receipt selected.
    docs_->grid()->setCurrentSourceRow(docs_->rowOfKey(hit.first));
    ui::PagedQueryModel* lines = docs_->detailModel();
    const int line = lines->rowOfKey(hit.second);
    if (line >= 0)
        docs_->detailGrid()->setCurrentSourceRow(line);
    return true;
}

// The two dates serve as text in this title and do not filter the rows. The section's MSG04 comes
// first, then for instance 'from: 2004-01-01 to ' and the end date.
QString TfrmInv_inDoc_POAudit::exportTitle() const
{
    return dm_.GetMsg(review_->Section(), QStringLiteral("MSG04")) + QStringLiteral("from: ")
           + from_->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" to ")
           + to_->date().toString(QStringLiteral("yyyy-MM-dd"));
}

void TfrmInv_inDoc_POAudit::BitBtn2Click()
{
    all_->exportGrid(*all_->grid(), exportTitle());
}

// Acts on the vendor of the last query, not on the text now in the box. Both lists are read again
// even when ConfirmAll() refused or moved nothing, and receipts kept back by an 'N' line remain
// listed; a database error returns 0 before that.
int TfrmInv_inDoc_POAudit::BitBtn5Click()
{
    int moved = 0;
    if (!guarded([&] { moved = review_->ConfirmAll(vendorCode_); }))
        return 0;
    all_->readAgain();
    docs_->readAgain();
    showTotals();
    return moved;
}

// Differs from the purchase form only in the kind, from which the base class derives titles,
// columns and statements.
TfrmInv_inSC_POAudit::TfrmInv_inSC_POAudit(TdmUpdata& dm, QWidget* parent)
    : TfrmInv_inDoc_POAudit(dm, Kind::Subcontract, parent)
{
}

// These codes must equal what MenuCode() returns for the kind, because the window recounts its
// work under that code when it closes.
void RegisterReviewForms(FormRegistry& registry)
{
    registry.Register(QStringLiteral("POINVINDOC"),
                      FormOf(QStringLiteral("TfrmInv_inDoc_POAudit"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_inDoc_POAudit(dm, parent); }));
    registry.Register(QStringLiteral("POINVINSC"),
                      FormOf(QStringLiteral("TfrmInv_inSC_POAudit"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_inSC_POAudit(dm, parent); }));
}

} // namespace tarn::purchasing
