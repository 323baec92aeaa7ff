/*
 * Shows the order headers in a queried grid with the lines of the current one, and leads the
 * operator into and out of the entry form. List and entry form work on the same orders_ object,
 * which holds one order at a time, and entering_ marks which of them is using it. While it is
 * false, a row change loads that order into orders_ for the footer and the red lines; while it is
 * true, row changes leave orders_ alone. NewOrder() and EditOrder() put the order into orders_
 * before opening the form, and EntryClosed() hands the object back to the list. Closing goes entry
 * form first, then list, then purge.
 */
#include "sales/orders/TSoOrderList_schedule.h"
#include "platform/db/Connection.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridCellWatch.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "sales/orderimport/TfrmOrderLot_LoadIn.h"
#include "sales/orders/OrderFormColumns.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::sales {

namespace {

constexpr const char* EntryClass = "TfrmOm_OrderInput";

// The columns a title click makes the search's, with the label of each.
const QList<QPair<QString, const char*>>& OrderSearchColumns()
{
    // The constructor sets its starting search column and caption with its own literals, equal to
    // the first pair here; change both together.
    static const QList<QPair<QString, const char*>> columns{
        {QStringLiteral("ORDER_CODE"), "MSG01"},          {QStringLiteral("DATE_ORDERED"), "MSG02"},
        {QStringLiteral("CUSTOMER_CODE"), "MSG03"},       {QStringLiteral("CUSTOMER_NAME"), "MSG04"},
        {QStringLiteral("PURCHASE_ORDER_CODE"), "MSG05"}, {QStringLiteral("SalesAgentName"), "MSG06"}};
    return columns;
}

// The caption of the main window's page (tab) that holds the form; a form in a window of its
// own keeps its title.
void ShowOrderPageCaption(QWidget* form, const QString& caption)
{
    // Qt keeps each tab page inside an internal stacked widget, so the tab widget is the page's
    // grandparent. The walk climbs until an ancestor of the form is itself a page; with none
    // found, nothing is renamed.
    for (QWidget* page = form; page && page->parentWidget(); page = page->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
            if (const int index = tabs->indexOf(page); index >= 0) {
                tabs->setTabText(index, caption);
                return;
            }
}

} // namespace

bool SoOrderDialogs::Ask(const QString& text)
{
    return dm_.Op().confirm(text);
}

void SoOrderDialogs::Say(const QString& text)
{
    dm_.Op().showMessage(text);
}

// The add right of this function is what orders_ receives as canSeeAll, so it decides whether
// other operators' orders can be listed at all.
TSoOrderList_schedule::TSoOrderList_schedule(TdmUpdata& dm, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), dialogs_(dm), orders_(dm, dm.Data_01(), dialogs_, rights().canAdd)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("订单录入"));
    setColumns(OrderListColumns());
    setDetail(OrderListLineColumns(dm),
              QStringLiteral("SELECT * FROM OM_So_Lines WHERE OP_STATE = 'NEW' AND HEADER_ID = ?"), QStringLiteral("ID"));
    detailGrid()->setReadOnly(true);
    // Matched by line ID and not by row number, because redLines_ is gathered from
    // orders_.lines(), a separate read whose row order need not be the grid's.
    detailGrid()->setRowColour([this](int row) {
        return redLines_.contains(detailModel()->value(row, QStringLiteral("ID"))) ? QColor(Qt::red) : QColor();
    });

    // The search: containment in the column whose title was clicked last, as it is typed.
    filterBar()->setTextFields({QStringLiteral("ORDER_CODE")}, QString());
    filterBar()->setTextCaption(msg("MSG01"));
    // textEdited comes only from the operator's typing, not from text set by code, so changing the
    // text in code does not run the query through this connection.
    connect(filterBar()->textEdit(), &QLineEdit::textEdited, this, [this] { runQuery(); });
    connect(grid()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QList<ui::GridColumn> columns = OrderListColumns();
        if (column >= 0 && column < columns.size())
            ChooseSearchColumn(columns.at(column).field);
    });
    // The order type explains itself while the cursor is in its column.
    auto* cells = new ui::GridCellWatch(grid());
    connect(cells, &ui::GridCellWatch::cellEntered, this, [this](int, const QString& field) {
        grid()->setToolTip(field == QLatin1String("ORDER_TYPE") ? msg("MSG16") : QString());
    });

    chkAll = new QCheckBox(QStringLiteral("取全部订单/只取个人订单"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    // Set before the signal is connected; otherwise the initial state could already call
    // SetAllOrders() and query a list that is still being built.
    chkAll->setChecked(orders_.AllOrders());
    chkAll->setEnabled(orders_.CanSeeAll());
    connect(chkAll, &QCheckBox::toggled, this, &TSoOrderList_schedule::SetAllOrders);
    addInput(QString(), chkAll);

    btnNew = addButton(QStringLiteral("btnNew"), QStringLiteral("新建订单"), [this] { NewOrder(); }, {.needsEdit = true});
    btnEdit = addButton(QStringLiteral("btnEdit"), QStringLiteral("编辑"), [this] { EditOrder(); }, {.needsEdit = true});
    btnCloseOrder = addButton(QStringLiteral("btnCloseOrder"), QStringLiteral("关闭订单"), [this] { CloseOrder(); },
                              {.needsEdit = true, .needsRow = true});
    btnImport = addButton(QStringLiteral("btnImport"), QStringLiteral("导入订单"), [this] { ImportOrders(); },
                          {.needsEdit = true});
    btnImport->setToolTip(msg("MSG25"));
    btnImport->setEnabled(!dm.GlobalParams().GetViaInternet());
    btnExit = addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    if (!rights().canEdit) {
        btnNew->hide();
        btnEdit->hide();
        btnImport->hide();
        grid()->setEnabled(false);
        detailGrid()->setEnabled(false);
    }

    connect(this, &ui::ListForm::currentRowChanged, this, &TSoOrderList_schedule::showOrder);
    readOrders({});
}

TSoOrderList_schedule::~TSoOrderList_schedule()
{
    delete entry_.data();
}

TSoOrderList_schedule* TSoOrderList_schedule::Instance(TdmUpdata& dm)
{
    return qobject_cast<TSoOrderList_schedule*>(dm.Shell().FormInstance(QString::fromLatin1(ClassName)));
}

QString TSoOrderList_schedule::msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

// Builds the query anew each time, since its condition and bound values depend on the all/own
// setting in orders_. An invalid keepKey asks for no particular row; a key no longer in the result
// leaves the current row as the query left it.
void TSoOrderList_schedule::readOrders(const QVariant& keepKey)
{
    QVariantList values;
    const QString select = orders_.ListSelect(values);
    setListQuery(select, values, QStringLiteral("ID"));
    runQuery();
    if (keepKey.isValid()) {
        const int row = rowOfKey(keepKey);
        if (row >= 0)
            grid()->setCurrentSourceRow(row);
    }
    // Called directly because a new result can leave the current row number unchanged while the
    // order or its lines differ.
    showOrder(currentRow());
}

void TSoOrderList_schedule::showOrder(int sourceRow)
{
    // A negative row gives an invalid key: nothing is loaded, and the red lines and footer are
    // emptied.
    const QVariant key = sourceRow >= 0 ? keyOfRow(sourceRow) : QVariant();
    redLines_.clear();
    shownKey_ = key;
    TdmUpdata::OrderAmount footer;
    bool summed = false;
    // Loading here during entry would replace the order being edited in the shared orders_, along
    // with its unsaved changes.
    if (key.isValid() && !entering_) {
        guarded([&] {
            orders_.load(key);
            db::DataSet& lines = orders_.lines();
            for (int r = 0; r < lines.rowCount(); ++r)
                if (orders_.IsBelowMargin(r))
                    redLines_ << lines.value(r, QStringLiteral("ID"));
            // Stays false when the load fails or no line is saved, and then the footer is left
            // blank.
            summed = orders_.Footer(footer);
        });
    }
    const ui::PagedQueryModel* lines = detailModel();
    QHash<int, QString> texts;
    if (summed) {
        texts.insert(lines->columnOf(QStringLiteral("ORDER_QUANTITY")), footer.caption);
        texts.insert(lines->columnOf(QStringLiteral("UNIT_PRICE")), footer.taxedTotal);
        texts.insert(lines->columnOf(QStringLiteral("UNIT_PRICE_NoTax")), footer.untaxedTotal);
        texts.insert(lines->columnOf(QStringLiteral("CurrencyPrice_NoTax")), footer.currencyTotal);
        // Keeps the date part and unifies the separator: "2024/03/05 08:00:00" becomes
        // "2024-03-05".
        texts.insert(lines->columnOf(QStringLiteral("REQUESTED_DATE_CUR")), QString(footer.latestDate.left(10)).replace(QLatin1Char('/'), QLatin1Char('-')));
        // A column the grid lacks is reported as -1, so texts without a column gather under that
        // key and are dropped together.
        texts.remove(-1);
    }
    detailGrid()->setTotalTexts(texts);
    detailGrid()->viewport()->update();
}

void TSoOrderList_schedule::ChooseSearchColumn(const QString& field)
{
    // Titles outside the table leave the search as it was.
    for (const auto& [column, label] : OrderSearchColumns()) {
        if (column.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        filterBar()->setTextFields({column}, QString());
        filterBar()->setTextCaption(msg(label));
        filterBar()->setText(QString());
        filterBar()->textEdit()->setEnabled(true);
        return;
    }
}

void TSoOrderList_schedule::SetAllOrders(bool all)
{
    orders_.SetAllOrders(all);
    readOrders(shownKey_);
}

// Locks what would move the list away from the order in entry. The edit and import buttons are not
// switched here, so their handlers test entering_ themselves.
void TSoOrderList_schedule::setEntering(bool entering)
{
    entering_ = entering;
    grid()->setEnabled(!entering && rights().canEdit);
    btnNew->setEnabled(!entering && rights().canEdit);
    filterBar()->textEdit()->setEnabled(!entering);
}

bool TSoOrderList_schedule::openEntry()
{
    const QString entry = QString::fromLatin1(EntryClass);
    // Hosted as a window of this list's function, with the rights the list opened with.
    OpenChildWithRights(dm_, context(), entry, QString::fromLatin1(MenuCode), 800, 600, 2);
    // Success is judged by whether the shell now holds the form; both callers undo their
    // preparation when it does not.
    QWidget* form = dm_.Shell().FormInstance(entry);
    if (form)
        ShowOrderPageCaption(form, QStringLiteral("订单录入与维护"));
    return form != nullptr;
}

bool TSoOrderList_schedule::NewOrder()
{
    if (!rights().canEdit || entering_)
        return false;
    // Set before the order is created, so that a row change in between cannot load another order
    // over it.
    setEntering(true);
    orders_.SetNewOrderMode(true);
    if (!guarded([this] { orders_.createNew(); })) {
        // Must precede readOrders(), because showOrder() loads nothing while entering_ is set.
        setEntering(false);
        readOrders(shownKey_);
        return false;
    }
    if (!openEntry()) {
        // The order was posted to be entered; with no entry to enter it, it goes again.
        guarded([this] { orders_.remove(); });
        setEntering(false);
        readOrders(shownKey_);
        return false;
    }
    return true;
}

bool TSoOrderList_schedule::EditOrder()
{
    if (!rights().canEdit || entering_)
        return false;
    const int row = currentRow();
    if (row < 0) {
        dm_.Op().showMessage(msg("MSG07"));
        return false;
    }
    const QVariant key = keyOfRow(row);
    // The mode lives on in the shared object, so one left from an earlier new order has to be
    // cleared.
    orders_.SetNewOrderMode(false);
    // Loaded before the list is locked, so a failed load leaves the list usable with nothing to
    // undo.
    if (!guarded([&] { orders_.load(key); }))
        return false;
    setEntering(true);
    if (!openEntry()) {
        setEntering(false);
        return false;
    }
    // Logged only once the form is open; an edit that never started leaves no entry.
    guarded([this] { orders_.LogEditOpened(); });
    return true;
}

bool TSoOrderList_schedule::CloseOrder()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    bool closed = false;
    guarded([&] { closed = orders_.CloseOrderByHand(keyOfRow(row)); });
    // The closed order has left the states the list selects, so there is no row to return to.
    if (closed)
        readOrders({});
    return closed;
}

bool TSoOrderList_schedule::ImportOrders()
{
    if (!rights().canEdit || entering_ || dm_.GlobalParams().GetViaInternet())
        return false;
    bool imported = false;
    {
        // The block destroys the dialog, a child of this window living on the stack, before
        // close() is called below.
        TfrmOrderLot_LoadIn dialog(dm_, rights().canEdit, this);
        dialog.exec();
        imported = dialog.Imported();
    }
    if (!imported)
        return false;
    // The imported orders are looked at afresh: the list closes (and purges on the way).
    dm_.Op().showMessage(msg("MSG22"));
    close();
    return true;
}

void TSoOrderList_schedule::EntryClosed()
{
    // Comes first so that the reread below loads the order again for the footer and the red lines.
    setEntering(false);
    // The order just entered is preferred, which brings a new order into view; after a cancel
    // without a valid key, the row shown before is used.
    const QVariant key = orders_.key().isValid() ? orders_.key() : shownKey_;
    readOrders(key);
}

void TSoOrderList_schedule::showEvent(QShowEvent* event)
{
    ui::ListForm::showEvent(event);
    if (released_)
        return;
    // Set before the release runs, so it is tried once per window even if it fails or the window
    // is shown again.
    released_ = true;
    guarded([this] { orders_.RunAutoRelease(); });
}

void TSoOrderList_schedule::closeEvent(QCloseEvent* event)
{
    // The entry goes first, asking what its own close asks (an edited order's changes); the list
    // stays while it stays. (An entry form that has closed may still wait for its deletion.)
    if (entering_) {
        QWidget* entry = dm_.Shell().FormInstance(QString::fromLatin1(EntryClass));
        if (entry && !entry->close()) {
            event->ignore();
            return;
        }
    }
    ui::ListForm::closeEvent(event);
    // Purged only once the close is certain. A new order is posted before it has lines, so a purge
    // during entry could take it for an empty one.
    if (event->isAccepted())
        guarded([this] { orders_.PurgeOnListClose(); });
}

} // namespace tarn::sales
