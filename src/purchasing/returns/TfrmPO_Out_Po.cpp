/*
 * Window for making purchase returns from orders with accepted goods, in two pages held by
 * TfrmPO_Out_Po. The orders page searches and lists the orders, and the document page shows and
 * submits one return; both work around a single PoReturn owned by the holder. Moving to another
 * order first asks leaveReturn() about the return shown, then orderChanged() loads what is stored
 * for the new order. BitBtn1Click() generates a new return in memory and locks the choice of order
 * until the submission calls back and unlocks it.
 */
#include "purchasing/returns/TfrmPO_Out_Po.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "purchasing/orders/PoFlow.h"
#include "purchasing/receiving/OrderItemSearch.h"
#include "purchasing/returns/PoReturn.h"
#include "purchasing/returns/ReturnLinePicture.h"
#include "shared/FormKit.h"
#include "shared/StockDocPage.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <utility>

namespace tarn::purchasing {

namespace {

// Ends inside a WHERE clause, so each user must add its condition with " AND ". EXISTS lists an
// order once however many accepted lines it has, where a join would repeat it. The LEFT JOIN keeps
// orders whose vendor has no VENDOR_Detail row.
const QString ReturnOrdersSelect = QStringLiteral(
    "SELECT h.ID, h.PO_CODE, h.VENDOR_CODE, h.VENDOR_NAME, v.namePy AS NamePy, h.STATUS_CODE, h.CREATION_DATE "
    "FROM PO_HEADERS_ALL h LEFT JOIN VENDOR_Detail v ON v.id = h.VENDOR_ID "
    "WHERE EXISTS (SELECT 1 FROM PO_LINE_ALL l WHERE l.HEADER_ID = h.ID AND l.QTY_ACCEPT > 0)");

} // namespace

// Sets up the vendor box, the order list, the lines of the current order and the item search. The
// list starts with a condition that is never true, so no orders are fetched until searchChanged()
// puts a real one in its place.
TReturnOrdersPage::TReturnOrdersPage(TdmUpdata& dm, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm)
{
    setObjectName(QStringLiteral("TReturnOrdersPage"));
    setWindowTitle(QStringLiteral("订单查询"));
    filterBar()->hide();
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("Label1"));
    box_ = new ui::LookupCombo;
    box_->setObjectName(QStringLiteral("lkcpVencode"));
    box_->setMinimumWidth(220);
    box_->setAllowEmpty(true);
    box_->setOperator(&op());
    box_->lineEdit()->setMaxLength(100);
    addInput(QString(), label_);
    addInput(QString(), box_);
    label_->setBuddy(box_->lineEdit());
    // The vendors of the orders a return can be made from.
    if (context().conn)
        box_->setSource(std::make_shared<ui::LookupSource>(
                            *context().conn,
                            QStringLiteral("SELECT DISTINCT h.VENDOR_CODE AS ID, h.VENDOR_CODE AS CODE, h.VENDOR_NAME AS NAME "
                                           "FROM PO_HEADERS_ALL h WHERE EXISTS (SELECT 1 FROM PO_LINE_ALL l "
                                           "WHERE l.HEADER_ID = h.ID AND l.QTY_ACCEPT > 0)")),
                        {{QStringLiteral("CODE"), QStringLiteral("供应商编码")}, {QStringLiteral("NAME"), QStringLiteral("供应商名称")}});
    // Needs label_ to exist already, since it writes the caption as well as the column.
    setSearchColumn(QStringLiteral("VENDOR_CODE"));
    using ui::GridColumn;
    setColumns({GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("订单编号")),
                GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
                GridColumn::text(QStringLiteral("NamePy"), QStringLiteral("助记码")),
                GridColumn::choice(QStringLiteral("STATUS_CODE"), QStringLiteral("状态"), PoStateTexts()),
                GridColumn::date(QStringLiteral("CREATION_DATE"), QStringLiteral("下单日期"))});
    grid()->setObjectName(QStringLiteral("Grid2"));
    // Sorting is off because a click on a title chooses what the box searches by.
    grid()->setSortingEnabled(false);
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, &TReturnOrdersPage::Grid2TitleButtonClick);
    // Empty until something is searched.
    setListQuery(ReturnOrdersSelect + QStringLiteral(" AND 1 = 0"), {}, QStringLiteral("ID"));
    // The item's stock over all locations, cut (not rounded) to 3 decimals.
    setDetail({GridColumn::number(QStringLiteral("LINE_NUM"), QStringLiteral("行号"), false, true),
               GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
               GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
               GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量")),
               GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已接收")),
               GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("已入库")),
               GridColumn::number(QStringLiteral("CanOutqty"), QStringLiteral("当前库存"))},
              QStringLiteral("SELECT l.ID, l.LINE_NUM, l.ITEM_CODE, i.NAME AS ITEM_NAME, i.SPECIFICATION, l.QUANTITY_COMMITTED, "
                             "l.QTY_RECEIVED, "
                             "l.QTY_ACCEPT, ROUND((SELECT COALESCE(SUM(s.current_Number), 0) FROM inv_warehouse_LOCATION s "
                             "WHERE s.ITEM_ID = l.ITEM_ID) * 1000 - 0.4999999) / 1000.0 AS CanOutqty "
                             "FROM PO_LINE_ALL l LEFT JOIN inv_items i ON i.ID = l.ITEM_ID WHERE l.HEADER_ID = ? "
                             "ORDER BY l.LINE_NUM, l.ID"),
              QStringLiteral("ID"));
    detailGrid()->setObjectName(QStringLiteral("dbgPo_Line"));
    detailGrid()->setSortingEnabled(false); // a title click chooses the column of the item search
    // Marks the stock column in blue. Its query subtracts 0.4999999 before rounding so that the
    // value is cut: 12.3456 becomes 12345.1000001, rounds to 12345 and shows 12.345, while an
    // exact 12.345 becomes 12344.5000001 and still shows 12.345. An item without stock rows counts
    // as 0.
    setDetailCellColors([](int, const QString& field) {
        return field.compare(QLatin1String("CanOutqty"), Qt::CaseInsensitive) == 0 ? QColor(Qt::blue) : QColor();
    });
    edtItemcode_ = new QLineEdit;
    edtItemcode_->setObjectName(QStringLiteral("edtItemcode"));
    edtItemcode_->setMaxLength(100);
    addInput(QString(), edtItemcode_);
    addButton(QStringLiteral("SpeedButton3"), QStringLiteral("查项目所在的订单"), [this] { SpeedButton3Click(); },
              {.formAllows = [this] { return choiceEnabled_; }});
    // Takes the item box by reference, so the box has to be created first. The title clicks
    // connected next go to this object.
    itemSearch_ = std::make_unique<OrderItemSearch>(dm_, *this, *edtItemcode_, QStringLiteral("1 = 1"));
    connect(detailGrid()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { itemSearch_->titleClicked(column); });

    // The keys typed in one go make one search, so that a return kept is asked about once.
    connect(box_->lineEdit(), &QLineEdit::textEdited, this, [this] {
        // The first edit sets the flag and queues the search; further edits before the event loop
        // runs again find it set and return. Three quick changes thus give one search, with the
        // text as it stands at the end.
        if (std::exchange(searchQueued_, true))
            return;
        QTimer::singleShot(0, this, [this] {
            // A vendor picked in the meantime has already searched and cleared the flag, and then
            // the queued call has nothing left to do.
            if (searchQueued_)
                searchChanged();
        });
    });
    connect(box_, &ui::LookupCombo::rowChosen, this, [this] {
        // Picking a vendor searches by vendor code (the column stays when the search is kept off).
        const QString before = column_;
        // Set before the search because searchChanged() builds its condition from column_.
        setSearchColumn(QStringLiteral("VENDOR_CODE"));
        if (!searchChanged())
            setSearchColumn(before);
    });
}

TReturnOrdersPage::~TReturnOrdersPage() = default;

QLineEdit* TReturnOrdersPage::searchBox() const
{
    return box_->lineEdit();
}

// Locks or unlocks whatever could change the current order: the order list, the vendor box and the
// item search. The lines grid stays usable. The item search button reads choiceEnabled_ through
// its rule, so the actions are updated after the flag is set.
void TReturnOrdersPage::setChoiceEnabled(bool enabled)
{
    choiceEnabled_ = enabled;
    grid()->setEnabled(enabled);
    box_->setEnabled(enabled);
    edtItemcode_->setEnabled(enabled);
    updateActions();
}

bool TReturnOrdersPage::SpeedButton3Click()
{
    // The search gets this page's guarded() to run its work in, so its errors are handled like
    // those of the page itself.
    return itemSearch_->find([this](const std::function<void()>& body) { return guarded(body); });
}

// Changes only the column and the caption, without searching; the list follows at the next search.
// A column not named here gets the vendor code caption, matching the fallback in searchChanged(),
// and the two must stay in step.
void TReturnOrdersPage::setSearchColumn(const QString& column)
{
    column_ = column;
    auto msg = [this](const char* key) { return dm_.GetMsg(QStringLiteral("frmInv_In_Po"), QString::fromLatin1(key)); };
    if (column == QLatin1String("PO_CODE"))
        label_->setText(msg("MSG14"));
    else if (column == QLatin1String("VENDOR_NAME"))
        label_->setText(msg("MSG16"));
    else if (column == QLatin1String("NamePy"))
        label_->setText(QStringLiteral("助记码"));
    else
        label_->setText(QStringLiteral("供商编码："));
}

// A click on one of the three vendor columns makes it the search column and stores the choice. The
// setting has two values only, so vendor name is stored as CODE just like vendor code. Other
// titles, such as state or date, select the order number and leave the setting as it was.
void TReturnOrdersPage::Grid2TitleButtonClick(int column)
{
    const QString field = listRows()->fieldOf(column);
    if (field == QLatin1String("VENDOR_CODE") || field == QLatin1String("VENDOR_NAME") || field == QLatin1String("NamePy")) {
        setSearchColumn(field);
        dm_.WriteRegSetting(QStringLiteral("SerchFldtype"), field == QLatin1String("NamePy") ? QStringLiteral("NAMEPY")
                                                                                           : QStringLiteral("CODE"));
    } else {
        setSearchColumn(QStringLiteral("PO_CODE"));
    }
}

// Runs the search for the text in the box and returns false when the user stays on the return
// shown. Typing, through the queued call, and picking a vendor both end here.
bool TReturnOrdersPage::searchChanged()
{
    // Cleared before anything else, also when the search is then refused, so that the next edit
    // can queue a new one.
    searchQueued_ = false;
    // The return shown is left before the query changes: kept, the box shows again what the
    // orders listed were searched by, so that it never disagrees with the list.
    if (!leaveShownRow()) {
        // Row and text are both put back. setText() does not emit textEdited, so restoring the
        // text queues no further search.
        box_->setRow(listedRow_);
        box_->lineEdit()->setText(listedText_);
        return false;
    }
    // Recorded only once the return has been left, because these two values are what a later
    // refusal restores.
    listedRow_ = box_->row();
    listedText_ = box_->lineEdit()->text();
    const QString text = listedText_.trimmed();
    // The column is one of four fixed names and the typed text is bound as a parameter, so nothing
    // typed becomes part of the SQL.
    const QString field = column_ == QLatin1String("PO_CODE")       ? QStringLiteral("h.PO_CODE")
                          : column_ == QLatin1String("VENDOR_NAME") ? QStringLiteral("h.VENDOR_NAME")
                          : column_ == QLatin1String("NamePy")      ? QStringLiteral("v.namePy")
                                                                    : QStringLiteral("h.VENDOR_CODE");
    // The escape sign itself must be doubled first; done last, it would also double the signs just
    // added before % and _. For example 5%_! becomes 5%_!!, then 5!%_!!, then 5!%!_!!.
    QString escaped = text;
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!")).replace(QLatin1Char('%'), QStringLiteral("!%")).replace(QLatin1Char('_'), QStringLiteral("!_"));
    // An empty box lists every order with something accepted; the text is found literally.
    setListQuery(ReturnOrdersSelect + QStringLiteral(" AND ") + field + QStringLiteral(" LIKE ? ESCAPE '!'"),
                 {QString(QLatin1Char('%') + escaped + QLatin1Char('%'))}, QStringLiteral("ID"));
    runQuery();
    return true;
}

// Works on a PoReturn owned by the holder, which must outlive this page. The page starts without a
// document and is filled by showReturn().
TReturnDocPage::TReturnDocPage(TdmUpdata& dm, PoReturn& data, ui::FormContext ctx, QWidget* parent)
    : ui::DocumentForm(std::move(ctx), data, parent), dm_(dm), data_(data)
{
    setObjectName(QStringLiteral("TReturnDocPage"));
    setWindowTitle(QStringLiteral("订单退货处理"));
    using ui::GridColumn;
    using ui::InspectorRow;
    setHeaderRows({InspectorRow::text(QStringLiteral("OPERATE_DOC_NAME"), QStringLiteral("单据"), true),
                   InspectorRow::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("采购订单"), true),
                   InspectorRow::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码"), true),
                   InspectorRow::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称"), true),
                   InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    setLineColumns({GridColumn::flag(QStringLiteral("opState"), QStringLiteral("退货"), true),
                    GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                    GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                    GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                    GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
                    GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("订购数量")),
                    GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("已接收")),
                    GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("退货量"), true),
                    GridColumn::number(QStringLiteral("Price_of_Unit"), QStringLiteral("含税单价")),
                    GridColumn::text(QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("结算单位"))});
    setStateTexts({{QStringLiteral("NEW"), QStringLiteral("未提交")}});
    linesGrid()->setObjectName(QStringLiteral("Grid5"));
    // A quantity is checked as it is written: one set back keeps the cell's editor.
    connect(linesModel(), &ui::DataSetModel::rowEdited, this, [this](int row, const QString& field) {
        // Only the return quantity has a rule to check here; edits of the tick column pass
        // through.
        if (field.compare(QLatin1String("Trans_QUANTITY"), Qt::CaseInsensitive) == 0)
            EdtInQtyExit(row);
    });
    for (ui::DocumentAction base : {ui::DocumentAction::New, ui::DocumentAction::Edit, ui::DocumentAction::Save,
                                    ui::DocumentAction::Cancel, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                    ui::DocumentAction::AddLine, ui::DocumentAction::RemoveLine, ui::DocumentAction::Print})
        if (QToolButton* b = button(base))
            b->hide();
    ui::DocumentActionRule submit;
    submit.text = QStringLiteral("提交");
    submit.mode = ui::ActionMode::Shown;
    submit.rights = ui::EditRight;
    submit.run = [this] { btn_OKClick(); };
    button(addAction(submit))->setObjectName(QStringLiteral("btn_OK"));
    AddPageAction(*this, "SpeedButton1", "全选", ui::ActionMode::Editing, ui::EditRight, [this] { SpeedButton1Click(); });
    AddPageAction(*this, "SpeedButton2", "全不选", ui::ActionMode::Editing, ui::EditRight, [this] { SpeedButton2Click(); });
    ui::DocumentActionRule quit;
    quit.text = QStringLiteral("退出");
    quit.mode = ui::ActionMode::Shown;
    quit.rights = ui::NoRight;
    quit.run = [this] { closeFunction(); };
    button(addAction(quit))->setObjectName(QStringLiteral("BitBtn3"));
    QTabWidget* side = AddLinePicture(*this, dm_, data_.Lines());
    addBarcodePanel(*side);
    // Comes last, when columns, actions and panels are in place, and leaves the page empty until a
    // return is loaded or generated.
    openDocuments({}, 0);
}

// Connects the barcode panel and adds it as a tab beside the line picture when the GetSys711020()
// setting is on. Return in the barcode field does the same as the add button.
void TReturnDocPage::addBarcodePanel(QTabWidget& side)
{
    barcode_ = MakeLineBarcodePanel(QStringLiteral("gridBarcode"));
    connect(barcode_.add, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(barcode_.edtBarcode, &QLineEdit::returnPressed, this, [this] { BitBtn6Click(); });
    connect(barcode_.remove, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    barcode_.add->setEnabled(rights().canEdit);
    barcode_.remove->setEnabled(rights().canEdit);
    // With the setting off the panel is given to the form and hidden, so it is still destroyed
    // with the form. Leaving here also skips the two connections below, so moving through the
    // lines reads no barcodes.
    if (!dm_.GlobalParams().GetSys711020()) {
        barcode_.panel->setParent(this);
        barcode_.panel->hide();
        return;
    }
    side.addTab(barcode_.panel, QStringLiteral("物料条码"));
    // Both signals are needed: one follows the user from line to line, the other covers a
    // different return coming into the page.
    connect(linesGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showBarcodes(); });
    connect(this, &ui::DocumentForm::documentShown, this, [this] { showBarcodes(); });
}

void TReturnDocPage::showBarcodes()
{
    // Stays empty if the read fails, so the barcodes of the line before are not left standing
    // under this one.
    QStringList codes;
    guarded([&] { codes = data_.Barcodes(linesGrid()->currentSourceRow()); });
    barcode_.show(codes);
}

// Adds the typed barcode to the current line. Without a current line, or with nothing but blanks
// typed, it does nothing.
void TReturnDocPage::BitBtn6Click()
{
    const int row = linesGrid()->currentSourceRow();
    const QString code = barcode_.edtBarcode->text();
    if (row < 0 || code.trimmed().isEmpty())
        return;
    // The barcodes are written at once: they take the edit right of the form's function.
    if (!rights().canEdit) {
        ShowNoRight(dm_);
        return;
    }
    // The text was copied above, so the field can be emptied before the write and is ready for the
    // next barcode even if this one fails.
    barcode_.edtBarcode->clear();
    guarded([&] { data_.AddBarcode(row, code); });
    // Read back instead of adding the code to the list, so the list shows what is stored whether
    // or not the write succeeded.
    showBarcodes();
}

void TReturnDocPage::BitBtn5Click()
{
    const int row = linesGrid()->currentSourceRow();
    QListWidgetItem* current = barcode_.barcodes->currentItem();
    if (row < 0 || !current)
        return;
    if (!rights().canEdit) {
        ShowNoRight(dm_);
        return;
    }
    // Copied before the delete, since refreshing the list afterwards may replace the item that
    // current points to.
    const QString code = current->text();
    guarded([&] { data_.DeleteBarcode(row, code); });
    showBarcodes();
}

// Writes the ticks straight into the data set, Y or N on every line, and then reloads the model
// once so the grid picks them all up.
void TReturnDocPage::tickAll(bool ticked)
{
    for (int r = 0; r < data_.Lines().rowCount(); ++r)
        data_.Lines().setValue(r, QStringLiteral("opState"), ticked ? QStringLiteral("Y") : QStringLiteral("N"));
    linesModel()->reload();
}

void TReturnDocPage::SpeedButton1Click()
{
    tickAll(true);
}

void TReturnDocPage::SpeedButton2Click()
{
    tickAll(false);
}

bool TReturnDocPage::actionAllowed(ui::DocumentAction action) const
{
    // Answered ahead of the general refusal below, because showReturn() uses newDocument() to
    // display a generated return. It is allowed only when PoReturn already holds one, so the page
    // cannot start a blank return by itself.
    if (action == ui::DocumentAction::New)
        return data_.HasDocument();
    if (ui::MakesOrRemoves(action) || action == ui::DocumentAction::Print)
        return false;
    return DocumentForm::actionAllowed(action);
}

// Displays the return PoReturn holds, and expects one to be there. A null key means it was
// generated and not stored yet; a stored one is opened by its keys and put into editing at once.
void TReturnDocPage::showReturn()
{
    if (data_.key().isNull())
        newDocument(); // generated in memory
    else {
        openDocuments(data_.documentKeys(), 0);
        editDocument();
    }
}

// Called after the new quantity has reached the data set, so the value is read back from there.
// SetQuantity() judges it and applyLineRule() acts on the answer.
void TReturnDocPage::EdtInQtyExit(int row)
{
    if (row < 0 || row >= data_.Lines().rowCount())
        return;
    applyLineRule(row, QStringLiteral("Trans_QUANTITY"), [&] {
        return data_.SetQuantity(row, data_.Lines().value(row, QStringLiteral("Trans_QUANTITY")).toDouble());
    });
}

// Submits the return and gives the result as an int. Anything but Done, including an error caught
// by guarded(), leaves the page and what was typed as they are.
int TReturnDocPage::btn_OKClick()
{
    PoReturn::Result result = PoReturn::Result::Refused;
    // A header value typed and refused (said) stops the submission.
    if (!ui::EndHeldTyping(inspector(), &op()))
        return int(result);
    guarded([&] { result = data_.Submit(); });
    if (result == PoReturn::Result::Done) {
        // Editing ends and the page is emptied before the callback, which unlocks the order list
        // and brings it to the front. By then this page no longer shows the submitted return.
        cancelEdit();
        openDocuments({}, 0);
        if (done_)
            done_();
    }
    return int(result);
}

// Creates the shared PoReturn with the rights from the base, then the two pages, and ties them
// together with callbacks. The pages do not know each other; what passes between them goes through
// this class.
TfrmPO_Out_Po::TfrmPO_Out_Po(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), data_(std::make_unique<PoReturn>(dm, rights()))
{
    setObjectName(QStringLiteral("TfrmPO_Out_Po"));
    setWindowTitle(QStringLiteral("采购退货"));
    orders_ = new TReturnOrdersPage(dm, context());
    doc_ = new TReturnDocPage(dm, *data_, context());
    addPage(orders_, QStringLiteral("订单查询"));
    addPage(doc_, QStringLiteral("订单退货处理"));
    // A new return can be generated only while none is held. The rule reads data_, so code here
    // that loads or forgets a return calls refreshActions() afterwards.
    orders_->addButton(QStringLiteral("BitBtn1"), QStringLiteral("生成退货单"), [this] { BitBtn1Click(); },
                       {.needsEdit = true, .formAllows = [this] { return !data_->HasDocument(); }});
    orders_->addButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), [this] { close(); });
    // The order's returns sent back by the audit are shown with it, and give way to the next
    // order's state whenever another order becomes current (a click, a key, a search); the
    // list asks the return shown first, and stays on its order when it is kept. A generated
    // return keeps the order chosen until it is submitted.
    orders_->setRowLeave([this] { return leaveReturn(); });
    connect(orders_, &ui::ListForm::currentRowChanged, this, [this](int row) { orderChanged(row); });
    // Undoes the lock set by BitBtn1Click() once the generated return is submitted. A stored
    // return submitted from the page comes the same way, where unlocking changes nothing.
    doc_->setOnSubmitted([this] {
        orders_->setChoiceEnabled(true);
        showPage(orders_);
    });
    setCloseWork([this] { dm_.RecountWorkNum(QStringLiteral("POOUTINFO")); });
}

TfrmPO_Out_Po::~TfrmPO_Out_Po()
{
    // The pages are deleted by hand because the document page refers to *data_. Left to the
    // QWidget base they would be destroyed only after the members, when data_ is already gone.
    delete doc_;
    delete orders_;
}

// Brings the return page in line with the order now current. Going from order 12 to 15,
// leaveReturn() has normally let go of the return of 12 already, so 15 is loaded directly. A row
// without a key counts as order 0: nothing is loaded.
void TfrmPO_Out_Po::orderChanged(int row)
{
    const QVariant key = orders_->keyOfRow(row);
    const int order = key.isNull() ? 0 : key.toInt();
    if (data_->HasDocument()) {
        // The same order can be reported again, for instance after the list is read anew; its
        // return and the typing in it stay untouched.
        if (order == data_->OrderId())
            return;
        // The list asked before it moved; a return still shown stays rather than go unasked.
        if (!leaveReturn())
            return;
    }
    if (order > 0)
        guarded([&] { data_->LoadStored(order); });
    // Most simply decided by what PoReturn holds after the load: a return is shown, and an order
    // without one gives an empty page.
    if (data_->HasDocument())
        doc_->showReturn();
    else
        doc_->openDocuments({}, 0);
    orders_->refreshActions();
}

// Answers whether the return shown may be left, and lets go of it if so. True means PoReturn holds
// nothing any more; each false leaves the return in place, and the callers then stay on its order.
bool TfrmPO_Out_Po::leaveReturn()
{
    if (!data_->HasDocument())
        return true;
    // A generated return exists only here until it is submitted: its order stays chosen.
    if (data_->key().isNull()) {
        dm_.ShowMsg(QString::fromLatin1(PoReturn::Section), QStringLiteral("MSG02"));
        return false;
    }
    // Its state unread (the reason said), the return stays with what was typed into it.
    bool unsubmitted = false;
    // The state is read again at this moment because it decides between saving the changes and
    // dropping them.
    if (!guarded([&] { unsubmitted = data_->IsUnsubmitted(); }))
        return false;
    if (unsubmitted) {
        // Changes typed into it are saved after asking; kept (or the save refused), it stays.
        if (!doc_->leaveDocument())
            return false;
    } else {
        // Another client submitted it meanwhile: it takes nothing more, and what was typed
        // into it is not dropped without a word.
        doc_->inspector()->commitPending();
        // The pending header value was committed just above so that hasChanges() counts it too;
        // otherwise a value still in its editor would be lost without the message.
        if (doc_->isEditing() && data_->hasChanges())
            dm_.ShowMsg(QString::fromLatin1(PoReturn::Section), QStringLiteral("MSG06"));
        doc_->cancelEdit();
    }
    // Forgotten first, then the page is emptied and the actions refreshed, so that the button for
    // a new return sees that none is held.
    data_->Forget();
    doc_->openDocuments({}, 0);
    orders_->refreshActions();
    return true;
}

// Generates a return for the current order and opens it. Returns true only when one was made; a
// missing current row is passed to Generate() as order 0.
bool TfrmPO_Out_Po::BitBtn1Click()
{
    // The order whose state the return page shows: the current row.
    const QVariant key = orders_->keyOfRow(orders_->currentRow());
    PoReturn::Result result = PoReturn::Result::Refused;
    if (!guarded([&] { result = data_->Generate(key.isNull() ? 0 : key.toInt()); }))
        return false;
    if (result != PoReturn::Result::Done)
        return false;
    // Locked only after success, so a refused or failed generation leaves the list usable. The
    // page is filled before it is brought to the front.
    orders_->setChoiceEnabled(false);
    doc_->showReturn();
    showPage(doc_);
    return true;
}

} // namespace tarn::purchasing
