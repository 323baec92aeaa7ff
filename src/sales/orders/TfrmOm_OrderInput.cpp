/*
 * Lets the user enter or change one sales order on the same order object that the order list
 * holds, so the list must exist first and takes the rows back when the form closes. The header
 * feeds the pick lists of contacts, delivery terms, vendors and customer items; the current line
 * decides which cells are locked and which picture and substitutions are shown. Rules run as cells
 * are entered and left, so each exit that keeps the order first ends the cell being typed in.
 * Database work mostly runs inside guarded, and the code after it must cope with a failed read.
 */
#include "sales/orders/TfrmOm_OrderInput.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "platform/ui/RowNavigator.h"
#include "sales/orders/OrderFormColumns.h"
#include "sales/orders/TSoOrderDocs.h"
#include "sales/orders/TSoOrderList_schedule.h"
#include "sales/orders/TSoSubstitutionPanel.h"
#include "sales/orders/TfrmOmScheDuleOrderDate.h"
#include "sales/SoPlanningHooks.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>

namespace tarn::sales {

namespace {

const QString ItemCodeField = QStringLiteral("INV_ITEM_CODE");
const QString CustomerItemField = QStringLiteral("cstItemCode");
const QString QuantityField = QStringLiteral("ORDER_QUANTITY");
const QString TaxedPriceField = QStringLiteral("UNIT_PRICE");
const QString UntaxedPriceField = QStringLiteral("UNIT_PRICE_NoTax");
const QString CurrencyPriceField = QStringLiteral("CurrencyPrice_NoTax");

// Gives the distinct trimmed texts of a column in the order they first appear; empty ones are left
// out. "Sea", "", "Sea " and "Air" give "Sea" and "Air".
QStringList ColumnTexts(const db::DataSet& rows, const QString& field)
{
    QStringList texts;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (const QString t = rows.value(r, field).toString().trimmed(); !t.isEmpty() && !texts.contains(t))
            texts << t;
    return texts;
}

// Beside each value of a header pick list, the columns of its row that help to choose it (a
// contact's phone, a delivery term's transport and payment days), taken from the value's first
// row; the drop-down becomes a table with their titles.
void ShowPickDetails(ui::RowInspector& inspector, const QString& field, const db::DataSet& rows,
                     const QString& valueField, const QStringList& titles, const QStringList& detailFields)
{
    // Details are added only to a combo box with a standard item model; with any other editor the
    // field keeps its plain list.
    auto* box = qobject_cast<QComboBox*>(inspector.editor(field));
    auto* model = box ? qobject_cast<QStandardItemModel*>(box->model()) : nullptr;
    if (!model)
        return;
    // The table view is put in once: customerShown calls this again for each customer, and later
    // calls only fill the model anew.
    if (!qobject_cast<QTableView*>(box->view())) {
        auto* view = new QTableView(box);
        view->verticalHeader()->hide();
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->horizontalHeader()->setStretchLastSection(true);
        view->setMinimumWidth(100 * int(titles.size() + 1));
        box->setView(view);
    }
    // The first title belongs to the value itself, so titles must hold one text more than
    // detailFields: two titles for a contact with its phone, three for a delivery term with its
    // two day counts.
    model->setColumnCount(int(detailFields.size()) + 1);
    model->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < model->rowCount(); ++i) {
        const QString value = model->item(i, 0) ? model->item(i, 0)->text() : QString();
        for (int r = 0; r < rows.rowCount(); ++r) {
            // The list's texts were trimmed by ColumnTexts, so the row's value is trimmed too
            // before they are compared; otherwise a value stored with blanks would find no
            // details.
            if (rows.value(r, valueField).toString().trimmed() != value)
                continue;
            for (int c = 0; c < detailFields.size(); ++c)
                model->setItem(i, c + 1, new QStandardItem(rows.value(r, detailFields[c]).toString()));
            break;
        }
    }
}

// A click or the keys that open a combo's drop-down.
bool IsPopupOpening(const QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Up and Down count only together with Alt; alone they do not open the list and go on to the
    // editor.
    return key->key() == Qt::Key_F4
           || ((key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && (key->modifiers() & Qt::AltModifier));
}

} // namespace

// The read-only page of the customer's vendors and the chosen vendor's items.
class OrderEntryPages {
public:
    // The models keep pointers to these data sets, so the sets are replaced in place by assignment
    // and the model is reloaded afterwards. They are declared before the models and therefore
    // outlive them on destruction.
    db::DataSet vendors;
    db::DataSet vendorItems;
    ui::DataSetModel vendorModel;
    ui::DataSetModel itemModel;
};

// Builds the header, the lines and the pages before the order is opened, because showing it uses
// what they create: customerShown binds customerItems_, which buildLines makes, and fills the
// vendor grid from buildPages. The list is told of the entry at the start and gets its turn back
// in closeEvent.
TfrmOm_OrderInput::TfrmOm_OrderInput(TdmUpdata& dm, TSoOrderList_schedule& list, QWidget* parent)
    : ui::DocumentForm(list.context(), list.Orders(), parent), dm_(dm), list_(list), orders_(list.Orders()),
      picture_(std::make_unique<TPictureHolder>()), pages_(std::make_unique<OrderEntryPages>())
{
    setObjectName(QString::fromLatin1(ClassName));
    list_.EntryOpened(this);
    setWindowTitle(QStringLiteral("销售订单录入"));
    resize(Width, Height);
    // A new order is left by its exits only, which need the edit right: without it, it closes
    // as any window. An order stored before (opened by 编辑) may always be left unsaved, its
    // changes dropped after a question (mayClose): it stays as it is stored.
    if (!orders_.NewOrderMode()) {
        setCloseAction(CloseAction::Drop);
        allowClose();
    } else if (rights().canEdit) {
        setCloseAction(CloseAction::Refuse);
        // Said when its window, or the list's that closes it first, is closed.
        setCloseRefusal(QStringLiteral("需要提交或取消订单！"));
    }
    buildHeader();
    buildLines();
    buildPages();
    // The substitution panel exists only while parameter 201040 is on, so lineShown tests the
    // pointer before it hands a line over.
    if (dm_.GlobalParams().GetSys201040()) {
        substitutions = new TSoSubstitutionPanel(dm_, dm_.Data_01(), this);
        setLowerPanel(substitutions);
    }

    // The exits, each while the order is edited: the work, then closing when it succeeded.
    const auto exit = [this](const QString& text, const QString& hint, std::function<bool()> work) {
        // Each exit passes the result of its work to finish: true closes the form, false leaves it
        // open with its buttons updated.
        ui::DocumentActionRule rule;
        rule.text = text;
        rule.hint = hint;
        rule.mode = ui::ActionMode::Editing;
        if (work)
            rule.run = [this, work] { finish(work()); };
        return addAction(rule);
    };
    // The cell is left first, so that its rules have changed the line before the order is checked
    // and submitted. If leaving is refused, SubmitOrder is not called at all.
    submit_ = exit(QStringLiteral("提交审批"), QString(), [this] {
        return LeaveCurrentCell() && orders_.SubmitOrder();
    });
    saveExit_ = exit(QStringLiteral("保存退出"), QString(), [this] {
        return LeaveCurrentCell() && orders_.SaveOrder();
    });
    // Unlike the other exits this one does not leave the current cell, since a typed value needs
    // no checking in an order about to be deleted. Only the result Deleted closes the form.
    cancelOrder_ = exit(QStringLiteral("取消"), QStringLiteral("取消此订单"), [this] {
        const TSoOrderDocs::CancelResult result = orders_.CancelOrder();
        // A refusal stands for this order: the exit is not offered again.
        cancelRefused_ = cancelRefused_ || result == TSoOrderDocs::CancelResult::Refused;
        return result == TSoOrderDocs::CancelResult::Deleted;
    });
    ui::SetDropsTyping(button(cancelOrder_));   // the order goes, and what is being typed with it
    estimate_ = exit(QStringLiteral("交期预估"), QStringLiteral("按工序产能预估当前行的交货日期"), [this] {
        if (LeaveCurrentCell())
            EstimateLine(linesGrid()->currentSourceRow());
        return false;   // the order stays open
    });

    // The order is entered, saved and left only through the exits above; the form shows one order.
    for (ui::DocumentAction a : {ui::DocumentAction::New, ui::DocumentAction::Edit, ui::DocumentAction::Save,
                                 ui::DocumentAction::Cancel, ui::DocumentAction::Delete, ui::DocumentAction::Submit,
                                 ui::DocumentAction::Print, ui::DocumentAction::Export, ui::DocumentAction::First,
                                 ui::DocumentAction::Prior, ui::DocumentAction::Next, ui::DocumentAction::Last})
        if (QToolButton* b = button(a))
            b->hide();
    positionLabel()->hide();

    // Connected before openDocuments, so that the first showing of the order already fills the
    // customer's lists, the line's state and the footer.
    connect(this, &ui::DocumentForm::documentShown, this, [this] {
        if (orders_.header().rowCount() == 0)
            return;   // cancelled: the form closes
        customerShown();
        lineShown(linesGrid()->currentSourceRow());
        RefreshFooter();
    });
    // Key and mode are read before the order is opened and the mode is set again afterwards, so
    // that opening cannot change it. It must stand before editDocument, as the allowed actions and
    // the locks of the item column depend on it.
    const QVariant key = orders_.key();
    const bool newOrder = orders_.NewOrderMode();
    openDocuments({key}, 0);
    orders_.SetNewOrderMode(newOrder);
    editDocument();
    // The item of a line is chosen in a new order only.
    linesModel()->setFieldReadOnly(ItemCodeField, !newOrder);
    // A template supplies the whole order's lines, so it can be chosen only while the order has
    // none.
    lkpTemplate->setEnabled(orders_.lines().rowCount() == 0);
    // The cursor starts in the item code of the first line, or in the first column when the grid
    // does not show the item code.
    if (orders_.lines().rowCount() > 0)
        linesGrid()->setCurrentSourceRow(0, linesModel()->columnOf(ItemCodeField) >= 0 ? linesModel()->columnOf(ItemCodeField) : 0);
}

// Defined here and not in the header because pages_ owns an OrderEntryPages, which is a complete
// type only in this file.
TfrmOm_OrderInput::~TfrmOm_OrderInput() = default;

// Gives null when there is no order list to work on, so the caller must check the result.
QWidget* TfrmOm_OrderInput::Create(TdmUpdata& dm, QWidget* parent)
{
    TSoOrderList_schedule* list = TSoOrderList_schedule::Instance(dm);
    return list ? new TfrmOm_OrderInput(dm, *list, parent) : nullptr;
}

QString TfrmOm_OrderInput::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

// Sets up the header rows with their pick lists and lookups. The lists that depend on the customer
// are not filled here but in customerShown, which runs again whenever the customer changes.
void TfrmOm_OrderInput::buildHeader()
{
    setHeaderRows(OrderEntryHeaderRows(dm_));
    db::Connection& conn = dm_.Data_01();
    inspector()->limitTo(conn.columnFacts(), QStringLiteral("OM_So_Headers"));
    inspector()->setPickList(QStringLiteral("COMMENT"), {QStringLiteral("特急订单"), QStringLiteral("急单"),
                                                         QStringLiteral("正常订单"), QStringLiteral("急单,返回修改"),
                                                         QStringLiteral("返回修改")});
    // Customers still in business, salesmen.
    lkpCustomer = inspector()->setLookup(
        QStringLiteral("CUSTOMER_CODE"),
        std::make_shared<ui::LookupSource>(conn, QStringLiteral("SELECT ID, CODE, NAME FROM CONSUMER_Detail "
                                                                "WHERE END_DATE IS NULL OR END_DATE > ?"),
                                           QVariantList{dm_.Today()}),
        {{QStringLiteral("CODE"), QStringLiteral("客户编码")}, {QStringLiteral("NAME"), QStringLiteral("客户名称")}});
    // The aliases are crossed on purpose of display: the name is read as CODE and the code as
    // NAME, so the salesman's name stands in the first column and its code in the second.
    lkpSalesman = inspector()->setLookup(
        QStringLiteral("SalesAgentName"),
        std::make_shared<ui::LookupSource>(conn, QStringLiteral("SELECT CODE AS ID, name AS CODE, CODE AS NAME "
                                                                "FROM detail WHERE BUSINESS_TYPE = '2'")),
        {{QStringLiteral("CODE"), QStringLiteral("销售员")}, {QStringLiteral("NAME"), QStringLiteral("代码")}});
    // Either pointer may be null when the header has no such row, hence the test.
    for (ui::LookupCombo* combo : {lkpCustomer, lkpSalesman})
        if (combo)
            combo->setOperator(&dm_.Op());
    // Choosing a customer lets the orders change the header, then the inspector is refreshed to
    // show it and the customer's lists are read again. The order matters: customerShown takes
    // CUSTOMER_ID from the header that CustomerChosen has written. Other lookups, such as the
    // salesman, need nothing more here.
    connect(inspector(), &ui::RowInspector::lookupChosen, this, [this](const QString& field, const ui::LookupRow& row) {
        if (field.compare(QStringLiteral("CUSTOMER_CODE"), Qt::CaseInsensitive) != 0 || !row.isValid())
            return;
        guarded([&] { orders_.CustomerChosen(row.key.toInt()); });
        inspector()->refresh();
        customerShown();
    });
    connect(inspector(), &ui::RowInspector::edited, this, &TfrmOm_OrderInput::headerEdited);
    // The contacts are the customer's: their drop-downs wait for one.
    for (const QString& field : {QStringLiteral("GiveOrderName"), QStringLiteral("ReceiveOrderName")})
        if (QWidget* editor = inspector()->editor(field))
            editor->installEventFilter(this);
}

// Stops a contact's drop-down from opening while the order has no customer: a message is shown and
// the event is swallowed by returning true. A null CUSTOMER_ID reads as 0 and counts as no
// customer. All other events go on to the base form.
bool TfrmOm_OrderInput::eventFilter(QObject* watched, QEvent* event)
{
    const bool contact = watched == inspector()->editor(QStringLiteral("GiveOrderName"))
                         || watched == inspector()->editor(QStringLiteral("ReceiveOrderName"));
    if (contact && IsPopupOpening(event) && orders_.header().rowCount() > 0
        && orders_.header().value(0, QStringLiteral("CUSTOMER_ID")).toInt() <= 0) {
        op().showMessage(msg("MSG26"));
        return true;
    }
    return ui::DocumentForm::eventFilter(watched, event);
}

// Only the ordering contact has a follow-up rule; it may change other header fields, so the whole
// inspector is refreshed. Field names are compared without regard to case.
void TfrmOm_OrderInput::headerEdited(const QString& field)
{
    if (field.compare(QStringLiteral("GiveOrderName"), Qt::CaseInsensitive) == 0) {
        orders_.OrderContactChosen(orders_.header().value(0, QStringLiteral("GiveOrderName")).toString());
        inspector()->refresh();
    }
}

void TfrmOm_OrderInput::customerShown()
{
    // The customer's items, contacts, delivery terms and vendors, as proposals and on their page.
    customerItems_->setValues({orders_.header().rowCount() > 0 ? orders_.header().value(0, QStringLiteral("CUSTOMER_ID"))
                                                               : QVariant()});
    // Held outside the guarded work, so that a read that fails leaves its set empty and the lists
    // below are set from no rows instead of from the previous customer's.
    db::DataSet contacts;
    db::DataSet terms;
    guarded([&] {
        contacts = orders_.Contacts();
        terms = orders_.ShipTerms();
        pages_->vendors = orders_.CustomerVendors();
    });
    // Both contact fields offer the same names. The pick lists must be set before ShowPickDetails,
    // which adds its columns to the rows it finds in the combo's model.
    const QStringList names = ColumnTexts(contacts, QStringLiteral("CONTACTOR"));
    inspector()->setPickList(QStringLiteral("GiveOrderName"), names);
    inspector()->setPickList(QStringLiteral("ReceiveOrderName"), names);
    inspector()->setPickList(QStringLiteral("SHIP_METHOD_CODE"), ColumnTexts(terms, QStringLiteral("SHIPMODE")));
    for (const QString& field : {QStringLiteral("GiveOrderName"), QStringLiteral("ReceiveOrderName")})
        ShowPickDetails(*inspector(), field, contacts, QStringLiteral("CONTACTOR"),
                        {QStringLiteral("联系人"), QStringLiteral("电话")}, {QStringLiteral("CONTACT_TEL")});
    ShowPickDetails(*inspector(), QStringLiteral("SHIP_METHOD_CODE"), terms, QStringLiteral("SHIPMODE"),
                    {QStringLiteral("送货方式"), QStringLiteral("运货天数"), QStringLiteral("付款天数")},
                    {QStringLiteral("SENDDAY"), QStringLiteral("PAYDAY")});
    // The vendors were replaced in place, so their model is reloaded first. The items are then
    // read explicitly, because the grid need not report a change of row when the new customer's
    // vendors appear.
    pages_->vendorModel.reload();
    showVendorItems();
}

// Sets up the line grid: its formats, the pickers for item, customer item and remark, the template
// panel and the signals that run the line rules. A column is looked up with columnOf before each
// use, and a result below 0 means that the grid does not have it, so its setup is skipped.
void TfrmOm_OrderInput::buildLines()
{
    setLineColumns(OrderEntryLineColumns(dm_));
    db::Connection& conn = dm_.Data_01();
    linesModel()->limitTo(conn.columnFacts(), QStringLiteral("OM_So_Lines"));
    linesGrid()->setColumnGroups(OrderEntryColumnGroups(*linesModel()));
    // The input columns stand out.
    const QColor input = QToolTip::palette().color(QPalette::ToolTipBase);
    for (const QString& field : {ItemCodeField, QuantityField, CurrencyPriceField, QStringLiteral("REQUESTED_DATE_CUR")})
        if (const int column = linesModel()->columnOf(field); column >= 0)
            linesGrid()->setColumnColour(column, input);
    // Prices show at least two decimals: a parameter value of 0 gives 2, a value of 4 gives 4. The
    // quantity is fixed at two.
    const int decimals = qMax(2, dm_.GlobalParams().GetSys209010());
    for (const QString& field : {QuantityField, TaxedPriceField, UntaxedPriceField, CurrencyPriceField})
        if (const int column = linesModel()->columnOf(field); column >= 0)
            linesGrid()->setColumnFormat(column, ui::ColumnFormat::number(field == QuantityField ? 2 : decimals, false));

    // Saleable items, the customer's price-list items, earlier remarks.
    itemPicker = new ui::LookupDelegate(dm_.qryItem_sell(), ui::LookupDelegate::Store::Code, linesGrid());
    itemPicker->setObjectName(QStringLiteral("itemPicker"));
    itemPicker->setColumns({{QStringLiteral("CODE"), QStringLiteral("产品编码")},
                            {QStringLiteral("NAME"), QStringLiteral("产品名称")},
                            {QStringLiteral("SPECIFICATION"), QStringLiteral("规格")},
                            {QStringLiteral("MAP_NO"), QStringLiteral("图号")}});
    itemPicker->setOperator(&dm_.Op());
    if (const int column = linesModel()->columnOf(ItemCodeField); column >= 0)
        linesGrid()->setItemDelegateForColumn(column, itemPicker);
    // The items of the customer in the header as it stands (customerShown binds it).
    customerItems_ = std::make_shared<ui::LookupSource>(
        conn, QStringLiteral("SELECT d.ID, d.CST_ITEM_CODE AS CODE, d.CST_ITEM_NAME AS NAME, i.CODE AS ITEM_CODE, "
                             "i.NAME AS ITEM_NAME FROM CONSUMER_PRICE_MAIN m JOIN CONSUMER_PRICE_DETAIL d ON d.MAIN_ID = m.id "
                             "JOIN inv_items i ON i.ID = d.INV_ITEM_ID WHERE m.CONSUMER_ID = ?"),
        QVariantList{QVariant()});
    // Until customerShown binds a customer the query's parameter is null, and a comparison with
    // NULL matches no row in SQL, so this picker starts empty.
    customerItemPicker = new ui::LookupDelegate(customerItems_, ui::LookupDelegate::Store::Code, linesGrid());
    customerItemPicker->setObjectName(QStringLiteral("customerItemPicker"));
    customerItemPicker->setColumns({{QStringLiteral("CODE"), QStringLiteral("客户项目编码")},
                                    {QStringLiteral("NAME"), QStringLiteral("客户项目名称")},
                                    {QStringLiteral("ITEM_CODE"), QStringLiteral("产品编码")},
                                    {QStringLiteral("ITEM_NAME"), QStringLiteral("产品名称")}});
    customerItemPicker->setOperator(&dm_.Op());
    if (const int column = linesModel()->columnOf(CustomerItemField); column >= 0) {
        linesGrid()->setItemDelegateForColumn(column, customerItemPicker);
        linesModel()->setHeaderData(column, Qt::Horizontal, QStringLiteral("客户项目编码,如果没有定义，可以在下面直接录入"),
                                    Qt::ToolTipRole);
    }
    // The index counts rows as the grid shows them, so it is translated to the row of the data set
    // before the orders use it. The key handed over is the ID of the customer's price-list row,
    // not of the item. The row is redrawn only when the work succeeded.
    connect(customerItemPicker, &ui::LookupDelegate::rowChosen, this, [this](const QModelIndex& index, const ui::LookupRow& row) {
        const int line = linesGrid()->sourceRow(index.row());
        if (line >= 0 && row.isValid() && guarded([&] { orders_.CustomerItemChosen(line, row.key.toInt()); }))
            linesModel()->refreshRow(line);
    });
    // A remark has no key of its own, so its text serves as ID, code and name, and DISTINCT offers
    // each text once.
    auto remarks = std::make_shared<ui::LookupSource>(
        conn, QStringLiteral("SELECT DISTINCT DESCRIPTION AS ID, DESCRIPTION AS CODE, DESCRIPTION AS NAME FROM OM_So_Lines "
                             "WHERE DESCRIPTION IS NOT NULL AND DESCRIPTION <> ''"));
    auto* remarkPicker = new ui::LookupDelegate(remarks, ui::LookupDelegate::Store::Code, linesGrid());
    remarkPicker->setColumns({{QStringLiteral("CODE"), QStringLiteral("说明")}});
    if (const int column = linesModel()->columnOf(QStringLiteral("DESCRIPTION")); column >= 0)
        linesGrid()->setItemDelegateForColumn(column, remarkPicker);

    // The template: the whole order's lines from one, shown while parameter 201120 is on.
    auto* panel = new QWidget(this);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(new QLabel(QStringLiteral("订单模板"), panel));
    lkpTemplate = new ui::LookupCombo(panel);
    lkpTemplate->setObjectName(QStringLiteral("lkpTemplate"));
    lkpTemplate->setSource(std::make_shared<ui::LookupSource>(
        conn, QStringLiteral("SELECT ID, stdCode AS CODE, std_NAME AS NAME FROM OM_SO_STD_Main")));
    lkpTemplate->setOperator(&dm_.Op());
    panelLayout->addWidget(lkpTemplate);
    panelLayout->addStretch(1);
    panel->setVisible(dm_.GlobalParams().GetSys201120());
    setLinesPanel(panel);
    // The lines are reloaded whether or not the template filled any, so that the grid agrees with
    // the orders after a failure too. The cursor goes to the first line only when lines were
    // filled, and the footer is summed last, from the new lines.
    connect(lkpTemplate, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& row) {
        if (!row.isValid())
            return;
        bool filled = false;
        guarded([&] { filled = orders_.TemplateChosen(row.key.toInt()); });
        linesModel()->reload();
        if (filled && orders_.lines().rowCount() > 0)
            linesGrid()->setCurrentSourceRow(0);
        RefreshFooter();
    });

    // These two signals drive the line rules: cellEntered prepares a cell, cellLeft applies what
    // was typed. LeaveCurrentCell asks the same watch for the cell that is still open.
    cells_ = new ui::GridCellWatch(linesGrid());
    connect(cells_, &ui::GridCellWatch::cellEntered, this, &TfrmOm_OrderInput::cellEntered);
    connect(cells_, &ui::GridCellWatch::cellLeft, this, &TfrmOm_OrderInput::cellLeft);
    // A quantity below the shipped one is put back as it is written, so that the cell keeps its
    // editor for the quantity typed next; the rest of its rules run as the cell is left.
    connect(linesModel(), &ui::DataSetModel::rowEdited, this, [this](int row, const QString& field) {
        // Only the quantity is checked while it is written. The row is tested against the line
        // count because it is used at once to read the line.
        if (field != QuantityField || row < 0 || row >= orders_.lines().rowCount())
            return;
        bool kept = true;
        guarded([&] { kept = orders_.QuantityWritten(row); });
        if (!kept)
            linesModel()->putBack(row, QuantityField);
    });
}

// Builds the vendor page and the picture page. The models are tied here to the data sets in
// pages_, which stay at their address; customerShown and showVendorItems only replace the
// contents.
void TfrmOm_OrderInput::buildPages()
{
    auto* vendors = new QSplitter(Qt::Horizontal, this);
    gridVendors = new ui::GridView(vendors);
    gridVendors->setObjectName(QStringLiteral("gridVendors"));
    pages_->vendorModel.setDataSet(&pages_->vendors);
    pages_->vendorModel.setColumns({ui::GridColumn::text(QStringLiteral("Vencode"), QStringLiteral("供应商编码")),
                                    ui::GridColumn::text(QStringLiteral("VenName"), QStringLiteral("供应商名称"))});
    gridVendors->setSourceModel(&pages_->vendorModel);
    gridVendors->setReadOnly(true);
    gridVendorItems = new ui::GridView(vendors);
    gridVendorItems->setObjectName(QStringLiteral("gridVendorItems"));
    pages_->itemModel.setDataSet(&pages_->vendorItems);
    pages_->itemModel.setColumns({ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                                  ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称"))});
    gridVendorItems->setSourceModel(&pages_->itemModel);
    gridVendorItems->setReadOnly(true);
    // Moving to another vendor reads that vendor's items.
    connect(gridVendors->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showVendorItems(); });
    addPage(QStringLiteral("指定的供应商及物料"), vendors);

    imgItem = new ui::PictureBox(this);
    imgItem->setObjectName(QStringLiteral("imgItem"));
    // The box is bound to the holder once; lineShown afterwards clears and loads only picture_.
    BindPicture(*picture_, *imgItem);
    addPage(QStringLiteral("当前产品图像"), imgItem);
}

// Reads the items of the vendor the cursor is on. The row is checked against the current vendors,
// as the set may have become shorter, and no valid row means vendor 0.
void TfrmOm_OrderInput::showVendorItems()
{
    const int row = gridVendors->currentSourceRow();
    const int vendorId = row >= 0 && row < pages_->vendors.rowCount()
                             ? pages_->vendors.value(row, QStringLiteral("VENDOR_ID")).toInt()
                             : 0;
    // Emptied before reading, so that without a vendor, or after a failed read, the page does not
    // keep another vendor's items.
    pages_->vendorItems = db::DataSet();
    if (vendorId > 0)
        guarded([&] { pages_->vendorItems = orders_.VendorItems(vendorId); });
    pages_->itemModel.reload();
}

// Has the order's amounts summed and lays the texts under their columns, keyed by column number.
// It must be called after each change to quantities or prices, since the totals are not kept up by
// the grid itself.
void TfrmOm_OrderInput::RefreshFooter()
{
    // The lines as they stand, typed ones too (their keys are reserved when they are added).
    TdmUpdata::OrderAmount footer;
    // Without a current line the first one, row 0, is passed on.
    const int current = linesGrid()->currentSourceRow();
    const bool summed = dm_.SumOrderAmount(orders_.lines(), current >= 0 ? current : 0, footer);
    QHash<int, QString> texts;
    auto put = [&](const QString& field, const QString& text) {
        if (const int column = linesModel()->columnOf(field); column >= 0)
            texts.insert(column, text);
    };
    // The caption stands under the quantity. When the sum cannot be made it stands alone, and the
    // new texts hold no amounts.
    put(QuantityField, footer.caption.isEmpty() ? QStringLiteral("总金额") : footer.caption);
    if (summed) {
        put(CurrencyPriceField, footer.currencyTotal);
        put(UntaxedPriceField, footer.untaxedTotal);
        put(TaxedPriceField, footer.taxedTotal);
    }
    linesGrid()->setTotalTexts(texts);
}

// Makes the form follow the current line. Read-only state belongs to a whole column, not to a
// cell, so the locks are set again for each line that becomes current. A row below 0 means no
// line: the lock keeps its defaults, no picture is loaded and the substitution panel gets lineId
// 0.
void TfrmOm_OrderInput::lineShown(int row)
{
    // Remembered so that cellEntered, moving within the same line, does not read all this again.
    shownLine_ = row;
    TSoOrderDocs::LineLock lock;
    if (row >= 0)
        guarded([&] { lock = orders_.LockOf(row); });
    // The item code can be typed only in a new order and on a line that is not locked, while the
    // customer's item code depends on the lock alone. The taxed and untaxed prices need both an
    // unlocked line and an editable column.
    const bool newOrder = orders_.NewOrderMode();
    linesModel()->setFieldReadOnly(ItemCodeField, lock.itemLocked || !newOrder);
    linesModel()->setFieldReadOnly(CustomerItemField, lock.itemLocked);
    linesModel()->setFieldReadOnly(TaxedPriceField, lock.pricesLocked || !orders_.ColumnEditable(TaxedPriceField, true));
    linesModel()->setFieldReadOnly(UntaxedPriceField, lock.pricesLocked || !orders_.ColumnEditable(UntaxedPriceField, true));
    linesModel()->setFieldReadOnly(CurrencyPriceField, !orders_.ColumnEditable(CurrencyPriceField, true));
    // Cleared before anything is loaded, so that a line without item or picture does not show the
    // previous one's.
    picture_->Clear();
    const int item = row >= 0 ? orders_.lines().value(row, QStringLiteral("INV_ITEM_ID")).toInt() : 0;
    if (substitutions) {
        SubstitutionLine line;
        if (row >= 0) {
            line.lineId = orders_.lines().value(row, QStringLiteral("ID")).toInt();
            line.itemId = item;
            line.itemCode = orders_.lines().value(row, ItemCodeField).toString();
            line.opState = orders_.lines().value(row, QStringLiteral("OP_STATE")).toString();
            line.customerCode = orders_.header().value(0, QStringLiteral("CUSTOMER_CODE")).toString();
        }
        substitutions->ShowLine(line);
    }
    if (item > 0)
        guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
}

// When the cursor comes to another line, its locks, picture and substitutions are set first, and
// then the entered cell's own preparation runs. Columns other than these three need none.
void TfrmOm_OrderInput::cellEntered(int row, const QString& field)
{
    if (row != shownLine_)
        lineShown(row);
    if (field == ItemCodeField)
        guarded([&] { orders_.ItemEntered(row); });
    else if (field == CustomerItemField)
        guarded([&] { orders_.CustomerItemEntered(); });
    else if (field == QuantityField)
        guarded([&] { orders_.QuantityEntered(row); });
}

// Applies the rule of the cell just left and shows the result. A typed quantity, for example, runs
// QuantityLeft, perhaps the estimate, then redraws the row and sums the footer again. The row is
// checked first, as the line may have gone in the meantime.
void TfrmOm_OrderInput::cellLeft(int row, const QString& field)
{
    if (row < 0 || row >= orders_.lines().rowCount())
        return;
    // Starts as true, so that a rule that fails halfway still has its row redrawn with what the
    // line now holds. Only an unchanged item or a column without a rule turns it off.
    bool changed = true;
    guarded([&] {
        if (field == ItemCodeField)
            changed = orders_.ItemLeft(row, orders_.lines().value(row, ItemCodeField).toString());
        else if (field == QuantityField) {
            // The quantity's rules come before the estimate, which reads the quantity from the
            // line.
            orders_.QuantityLeft(row);
            // With 201030 on a line without promise date is estimated at once.
            if (dm_.GlobalParams().GetSys201030() && orders_.lines().value(row, QStringLiteral("PROMISE_DATE")).isNull())
                EstimateLine(row);
        }
        else if (field == TaxedPriceField)
            orders_.UnitPriceLeft(row);
        else if (field == UntaxedPriceField)
            orders_.UntaxedPriceLeft(row);
        else if (field == CurrencyPriceField)
            orders_.CurrencyPriceLeft(row);
        else
            changed = false;
    });
    if (!changed)
        return;
    linesModel()->refreshRow(row);
    // A new item goes through lineShown, since it brings other locks, another picture and other
    // substitutions; the price and quantity columns change the totals instead.
    if (field != ItemCodeField)
        RefreshFooter();
    else
        lineShown(row);   // the item's picture
}

// Estimates the promise date of one line and brings it into the grid. A line without item code,
// without a stored ID or with quantity 0 is passed over silently; one already scheduled or already
// estimated gets a message. It is called by the button and, with parameter 201030 on, by cellLeft.
void TfrmOm_OrderInput::EstimateLine(int row)
{
    if (row < 0 || row >= orders_.lines().rowCount())
        return;
    const db::DataSet& lines = orders_.lines();
    const QString itemCode = lines.value(row, ItemCodeField).toString().trimmed();
    if (itemCode.isEmpty())
        return;
    // In these two states the line's schedule stands, so the estimate is refused before anything
    // is read or booked.
    const QString schedule = lines.value(row, QStringLiteral("ScheduleState")).toString().trimmed();
    if (schedule == QLatin1String("FIRMED") || schedule == QLatin1String("OUTML")) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG16"));
        return;
    }
    const int lineId = lines.value(row, QStringLiteral("ID")).toInt();
    if (lineId <= 0)
        return;
    guarded([&] {
        db::Connection& c = orders_.conn();
        // This early look only spares the work and gives the message sooner. What really keeps a
        // line from being booked twice is the marker that Calculate inserts, which also holds when
        // two users estimate at the same moment.
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM MPS_CRPCALID WHERE id = ?"), {lineId}).toInt() > 0) {
            dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG22"));
            return;
        }
        const QVariant quantity = lines.value(row, QuantityField);
        // An empty or unreadable quantity converts to 0 and ends here too.
        if (quantity.toDouble() == 0)
            return;
        TfrmOmScheDuleOrderDate estimator(dm_, c, DefaultSoPlanning());
        estimator.SetLine(itemCode, quantity.toString(), lines.value(row, QStringLiteral("INV_ITEM_ID")).toInt(), lineId);
        const std::optional<QDate> promise = estimator.Calculate();
        if (!promise)
            return;
        // Reached only after Calculate has committed, so the orders never note a line whose
        // booking was undone.
        orders_.NoteEstimated(lineId);
        const QDateTime stored(*promise, QTime(0, 0));
        // Calculate updated the database directly, so the same midnight values are put into the
        // loaded line; without this the grid would go on showing the old dates.
        orders_.lines().setValue(row, QStringLiteral("REQUESTED_DATE_CUR"), stored);
        orders_.lines().setValue(row, QStringLiteral("PROMISE_DATE"), stored);
        linesModel()->refreshRow(row);
    });
}

// Submitting, saving and estimating all start here, so that they work on what the user sees in the
// open cell. False means that a typed text was refused and the exit must not go on.
bool TfrmOm_OrderInput::LeaveCurrentCell()
{
    // A cell or header field still being typed in ends first, the one way typing ends, wherever
    // the focus went meanwhile (a message box): a refused text stops the exit with its own word,
    // before any check of the order asks a question, and stays where it was typed.
    if (!endTypingToClose() || !ui::EndHeldTyping(inspector(), &op()))
        return false;
    // (Not twice: the cell whose typing the button ended was left then.)
    if (cells_->row() >= 0 && !cells_->leftAlready())
        cellLeft(cells_->row(), cells_->field());
    return true;
}

// Cancelling the order and adding or removing lines need a new order as well as the base form's
// consent. A cancellation refused once stays off for this order, because cancelRefused_ is never
// reset here.
bool TfrmOm_OrderInput::actionAllowed(ui::DocumentAction action) const
{
    // A new order may be cancelled and get or lose lines.
    if (action == cancelOrder_ || action == ui::DocumentAction::AddLine || action == ui::DocumentAction::RemoveLine)
        return ui::DocumentForm::actionAllowed(action) && orders_.NewOrderMode()
               && !(action == cancelOrder_ && cancelRefused_);
    return ui::DocumentForm::actionAllowed(action);
}

// Ends every exit. After unfinished work only the buttons are brought up to date, which also turns
// off a refused cancellation.
void TfrmOm_OrderInput::finish(bool done)
{
    if (!done) {
        updateActions();
        return;
    }
    // A new order is opened with closing refused, so the refusal has to be lifted before close is
    // called; otherwise the form would stay open after a successful exit.
    allowClose();
    close();
}

// Asks before the changes of a stored order are dropped, and only if there are any. A new order
// skips the question and is left to the base form, which applies the refusal set in the
// constructor.
bool TfrmOm_OrderInput::mayClose()
{
    if (!orders_.NewOrderMode() && !dropsWorkOnClose()) {
        // What the header's editor and a line's cell still hold is written first, so that the
        // question sees it.
        if (!endTypingToClose() || !ui::EndHeldTyping(inspector(), &op()))
            return false;
        if (orders_.hasChanges() && !op().confirm(msg("MSG36")))
            return false;
    }
    return ui::DocumentForm::mayClose();
}

// The base form decides first whether the window may close. If it ignores the event the form lives
// on, so the lines must stay attached and the list must not take over yet.
void TfrmOm_OrderInput::closeEvent(QCloseEvent* event)
{
    ui::DocumentForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The lines are the list's, which reads the order again now: the grid, laid out until the
    // form is deleted, must not read rows that are no longer there.
    linesModel()->setDataSet(nullptr);
    // The list takes over: its grid, "新建订单" and search, and the lines read again.
    list_.EntryClosed();
}

} // namespace tarn::sales
