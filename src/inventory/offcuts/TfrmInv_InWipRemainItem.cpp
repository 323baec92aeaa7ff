/*
 * Shows the receipt of leftover material as a window with two pages that share one RemainReceipt:
 * a searchable list of work orders, and the stock-in document made for the chosen order. The
 * window passes the selected order to Make or EndOrder and switches to the document page once a
 * document is held. When that page has posted or discarded the document, afterPosting refreshes
 * the list and returns to it. While a document is held, the buttons that make a document or end an
 * order are not allowed. The window owns the receipt and must delete the pages before it.
 */
#include "inventory/offcuts/TfrmInv_InWipRemainItem.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "shared/FormKit.h"
#include "shared/ReceiptDocPageImpl.h"
#include "shared/ShellServices.h"
#include "shared/StockDocPage.h"
#include "platform/db/Connection.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace tarn {

// Compiles the template's members for RemainReceipt in this source file, with their bodies taken
// from ReceiptDocPageImpl.h. The line must stand in namespace tarn, where the template lives, and
// not in tarn::inventory.
template class ReceiptDocPage<inventory::RemainReceipt>;

} // namespace tarn

namespace tarn::inventory {

// ---- orders

TRemainOrdersPage::TRemainOrdersPage(TdmUpdata& dm, RemainReceipt& receipt, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), receipt_(receipt)
{
    setObjectName(QStringLiteral("TRemainOrdersPage"));
    setWindowTitle(QStringLiteral("任务令导航"));
    // The page searches through its own input and the clicked column title instead of the general
    // filter bar.
    filterBar()->hide();
    label_ = new QLabel(QStringLiteral("任务令号查询"));
    label_->setObjectName(QStringLiteral("Label1"));
    edtFieldValue_ = new QLineEdit;
    edtFieldValue_->setObjectName(QStringLiteral("edtFieldValue"));
    edtFieldValue_->setMaxLength(50);
    addInput(QString(), label_);
    addInput(QString(), edtFieldValue_);
    addButton(QStringLiteral("BitBtn5"), QStringLiteral("查询"), [this] { Requery(); });
    connect(edtFieldValue_, &QLineEdit::returnPressed, this, [this] { Requery(); });

    using ui::GridColumn;
    setColumns({GridColumn::text(QStringLiteral("INV_ITEN_CODE"), QStringLiteral("编码")),
                GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("名称")),
                GridColumn::text(QStringLiteral("WIP_CODE"), QStringLiteral("任务令号")),
                GridColumn::number(QStringLiteral("ID"), QStringLiteral("任务ID"), false, true),
                GridColumn::number(QStringLiteral("PLAN_POR"), QStringLiteral("计划")),
                GridColumn::number(QStringLiteral("FINISH_NUM"), QStringLiteral("完工")),
                GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已接收")),
                GridColumn::date(QStringLiteral("Periods_Date"), QStringLiteral("计划期")),
                GridColumn::dateTime(QStringLiteral("POR_RECEIVE_Time"), QStringLiteral("应接收时间"))});
    grid()->setObjectName(QStringLiteral("Grid2"));
    grid()->setSortingEnabled(false); // a title click chooses the search column
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TRemainOrdersPage::TitleClick);
    setDetail({GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("余料编码")),
               GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("余料名称")),
               GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
               GridColumn::number(QStringLiteral("STD_QTY"), QStringLiteral("标准数量")),
               GridColumn::number(QStringLiteral("ACCEPT_QTY"), QStringLiteral("入库数量"))},
              QStringLiteral("SELECT * FROM WIP_Remaining_Items_ALL WHERE WIP_ID = ?"), QStringLiteral("id"));
    // The ID of the selected order fills the ? in the detail SELECT. That SELECT does not test
    // CLOSEFLAG, so the detail also shows rows already closed, next to the open ones that put the
    // order on the list.
    setDetailParameter(QStringLiteral("ID"));
    detailGrid()->setObjectName(QStringLiteral("Grid1"));
    // Comes last, when the columns and the detail are set up. While field_ is still empty,
    // OrderSelect searches WIP_CODE, which agrees with the label's first text.
    Requery();
}

// Changes the searched column and the label but does not run the query; the next Requery uses the
// new column for both the filter and the row order. A click on another title, such as PLAN_POR,
// changes nothing.
void TRemainOrdersPage::TitleClick(int column)
{
    const QString field = listRows()->fieldOf(column);
    const struct { const char* field; const char* key; } known[] = {
        {"INV_ITEN_CODE", "MSG01"}, {"INV_ITEM_NAME", "MSG02"}, {"WIP_CODE", "MSG03"}};
    for (const auto& k : known)
        if (field.compare(QLatin1String(k.field), Qt::CaseInsensitive) == 0) {
            field_ = QString::fromLatin1(k.field);
            label_->setText(dm_.GetMsg(QString::fromLatin1(RemainReceipt::Section), QString::fromLatin1(k.key)));
        }
}

void TRemainOrdersPage::Requery()
{
    QVariantList values;
    QString sql;
    // OrderSelect uses the database connection once a text is entered, so it runs guarded; on
    // failure the list keeps its earlier query.
    if (!guarded([&] { sql = receipt_.OrderSelect(field_, edtFieldValue_->text(), values); }))
        return;
    // SQL and values must be handed over together, because the number of placeholders depends on
    // the text: none when it is empty, one for "A12", two for "120". With rn as key the rows
    // follow the searched column.
    setListQuery(sql, values, QStringLiteral("rn"));
    runQuery();
}

// 0 stands for no selected row; Make and EndOrder both refuse it with MSG04.
int TRemainOrdersPage::currentOrder() const
{
    const int row = currentRow();
    return row < 0 ? 0 : valueOfRow(row, QStringLiteral("ID")).toInt();
}

// ---- the receipt

TRemainDocPage::TRemainDocPage(TdmUpdata& dm, RemainReceipt& receipt, ui::FormContext ctx, QWidget* parent)
    : ReceiptDocPage(dm, receipt, std::move(ctx), parent, {"保存并更新系统", "lstBarcode", nullptr, false})
{
    setObjectName(QStringLiteral("TRemainDocPage"));
    setWindowTitle(QStringLiteral("任务令入库"));
    setDocumentColumns({ui::GridColumn::dateTime(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("单据日期")),
                        ui::GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号")),
                        ui::GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("任务令号")),
                        ui::GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"))});
    // The grid may be absent, so it is tested before it is named; the same goes for the two
    // buttons below.
    if (documentsGrid())
        documentsGrid()->setObjectName(QStringLiteral("Grid3"));
    setHeaderRows({ui::InspectorRow::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据名称"), true),
                   ui::InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("任务令号"), true)});
    using ui::GridColumn;
    // Trans_QUANTITY starts at the quantity still due and may be lowered to take in a part: with 6
    // due, posting 4 leaves the order's row open, and the next document starts at 2. QTY_NEEDED
    // keeps showing the 6.
    QList<GridColumn> columns{GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("编码")),
                              GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("名称")),
                              GridColumn::text(QStringLiteral("MAP_NO"), QStringLiteral("图号")),
                              GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                              GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("MRP需要")),
                              GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("未交")),
                              GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("本次入库"), true),
                              GridColumn::choice(QStringLiteral("ItemClass"), QStringLiteral("品质"),
                                                 {{QStringLiteral("1"), QStringLiteral("一级")},
                                                  {QStringLiteral("2"), QStringLiteral("二级")},
                                                  {QStringLiteral("3"), QStringLiteral("三级")},
                                                  {QStringLiteral("REDO"), QStringLiteral("待返修")}},
                                                 true)};
    // The same setting decides in Make whether a line gets an expiry date, so the column appears
    // only when there is a date to show or change.
    if (dm.GlobalParams().GetSys711065On()) {
        GridColumn expiry = GridColumn::date(QStringLiteral("DateCanbeUsedTo"), QStringLiteral("失效日期"));
        expiry.editable = true;
        columns << expiry;
    }
    columns << GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("存放位置"), true)
            << GridColumn::text(QStringLiteral("locLotCode"), QStringLiteral("批次"))
            << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("说明"), true);
    setLineColumns(columns);
    linesGrid()->setObjectName(QStringLiteral("Grid4"));
    buildReceiptPage([this] {
        AddPageAction(*this, "btnPrint", "打印", ui::ActionMode::Shown, ui::NoRight, [this] { btnPrintClick(); });
    });
    // Asked for only after buildReceiptPage has run, since the page's buttons belong to what it
    // sets up.
    if (submitButton())
        submitButton()->setObjectName(QStringLiteral("BitBtn2"));
    if (cancelButton())
        cancelButton()->setObjectName(QStringLiteral("BitBtn3"));
}

TRemainDocPage::~TRemainDocPage() = default;

// Prints the document as stored in the database, not the cells on screen, so quantities typed but
// not yet posted do not appear. A successful Post forgets the document, so this page can print it
// only before posting.
bool TRemainDocPage::btnPrintClick()
{
    if (!receipt_.HasDocument()) {
        dm_.ShowMsg(QStringLiteral("frmInvPrtDoc"), QStringLiteral("MSG08"));
        return false;
    }
    // Header and lines as one set: each line with its document's columns.
    db::DataSet rows;
    // The header's columns are repeated on each line, so the report gets everything from one set.
    // False comes back when loading or showing the report fails.
    return guarded([&] {
        rows.load(dm_.Data_01(),
                  QStringLiteral("SELECT b.INV_DOC_CODE, b.DOC_CREATED_DATE, b.OPERATE_DOC_NAME, b.OPERATE_DOC_CODE, c.* FROM "
                                 "inv_material_transactions_main b JOIN inv_material_transactions_Detail c ON c.doc_ID = b.ID WHERE "
                                 "b.ID = ? ORDER BY c.id"),
                  {receipt_.DocId()});
        dm_.Shell().ShowReport(rows, QStringLiteral("InvDoc_In.rmf"), ShellServices::BandReport);
    });
}

// ---- the window

TfrmInv_InWipRemainItem::TfrmInv_InWipRemainItem(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), receipt_(std::make_unique<RemainReceipt>(dm))
{
    setObjectName(QString::fromLatin1(RemainReceiptClass));
    setWindowTitle(QStringLiteral("生产余料入库"));
    // Both pages get the same receipt object, so a document made from the orders list is the one
    // the document page shows, with no copying between them.
    orders_ = new TRemainOrdersPage(dm, *receipt_, context());
    doc_ = new TRemainDocPage(dm, *receipt_, context());
    addPage(orders_, QStringLiteral("任务令导航"));
    addPage(doc_, QStringLiteral("任务令入库"));

    // Checked for both making a document and ending an order. Without it, the rows of an order
    // could be closed while its receipt is still being worked on.
    const auto idle = [this] { return !receipt_->HasDocument(); };
    orders_->addButton(QStringLiteral("BitBtn1"), QStringLiteral("生成入库数据"), [this] { BitBtn1Click(); },
                       {.needsEdit = true, .needsRow = true, .formAllows = idle});
    orders_->addButton(QStringLiteral("btn_In_Over"), QStringLiteral("结束入库"), [this] { btn_In_OverClick(); },
                       {.needsEdit = true, .needsRow = true, .formAllows = idle});
    orders_->addButton(QStringLiteral("BitBtn4"), QStringLiteral("退出"), [this] { close(); });
    doc_->setOnFinished([this](int result, bool cancelled) { afterPosting(result, cancelled); });
    // The work set here only refreshes the count and does not touch the receipt. An unposted
    // document stays 'NEW' in the database, where the next Make finds it through OpenDocId.
    setCloseWork([this] { dm_.RecountWorkNum(QString::fromLatin1(RemainReceiptCode)); });
}

TfrmInv_InWipRemainItem::~TfrmInv_InWipRemainItem()
{
    // Left to the Qt parent, the pages would be deleted in the base class destructor, after
    // receipt_ is already gone, although they refer to it. A widget deleted here leaves its
    // parent's child list, so it is not deleted twice.
    delete doc_;
    delete orders_;
}

bool TfrmInv_InWipRemainItem::BitBtn1Click()
{
    // The document being worked on stays as typed (it is read again from the database by a
    // new build): said as any unposted document is, and its page shown instead.
    if (receipt_->HasDocument()) {
        dm_.ShowMsg(QString::fromLatin1(RemainReceipt::Section), QStringLiteral("MSG05"));
        showPage(doc_);
        return true;
    }
    // Starting as Refused gives made a defined value if guarded stops an error. Held passes on
    // like Made: the document that was already open is loaded and shown, even if it belongs to
    // another order than the selected one.
    RemainReceipt::Made made = RemainReceipt::Made::Refused;
    if (!guarded([&] { made = receipt_->Make(orders_->currentOrder()); }) || made == RemainReceipt::Made::Refused)
        return false;
    // The list waits while the document is worked on.
    orders_->grid()->setEnabled(false);
    // Fills the page from the receipt before it is brought to the front.
    doc_->showReceipt();
    showPage(doc_);
    return true;
}

bool TfrmInv_InWipRemainItem::btn_In_OverClick()
{
    // ended separates a closed order from a declined question or a missing selection, which raise
    // no error.
    bool ended = false;
    if (!guarded([&] { ended = receipt_->EndOrder(orders_->currentOrder()); }) || !ended)
        return false;
    // The closed order has no open row left, so the new query takes it off the list.
    orders_->Requery();
    return true;
}

void TfrmInv_InWipRemainItem::afterPosting(int result, bool)
{
    using P = RemainReceipt::Posted;
    // result is a Posted value passed as int. Only Done and Dropped return to the list, because
    // only then has Post finished with the document and emptied the receipt. The second argument
    // is not needed, as a cancelled receipt arrives as Dropped.
    if (P(result) != P::Done && P(result) != P::Dropped)
        return;
    orders_->grid()->setEnabled(true);
    // A posting may have closed the order's last open row, so the list is read again before it is
    // shown.
    orders_->Requery();
    showPage(orders_);
}

} // namespace tarn::inventory
