/*
 * Shows purchase orders above and the lines of the current one below, lets the buyer edit both,
 * and moves the ticked orders on in the approval flow. A Setup describes the list, so that forms
 * derived from this one reuse build() with other states, fields and columns. Header edits wait in
 * headerEdits_ until the step or a save, while line edits are written at once. PoPrepare supplies
 * the query, the totals and the step. A manual order is entered in a separate dialog, and the form
 * refuses to close while newOrder_ points to it.
 */
#include "purchasing/orders/TfrmPO_Prepare.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/PictureBox.h"
#include "purchasing/orders/PoFlow.h"
#include "purchasing/orders/TfrmPO_PR.h"
#include "purchasing/orders/TfrmPoNewOrder.h"
#include "sales/itemprices/TfrmFindCstItemCode.h"
#include "purchasing/queries/ItemPriceLink.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

// Header cells opened for editing by build() with ListWrite::OnSave. The tick opState is among
// them, so btn_OKClick has to save before it continues the orders.
const QStringList PrepareHeaderFields{QStringLiteral("opState"),          QStringLiteral("NOTE_TO_AUTHORIZER"),
                                       QStringLiteral("NOTE_TO_VENDOR"),   QStringLiteral("VENDOR_ORDER_NUM"),
                                       QStringLiteral("REPLY_DATE"),       QStringLiteral("REPLY_METHOD"),
                                       QStringLiteral("COMMENTS")};
// Line cells opened with ListWrite::AtOnce: they don't wait for the step button as the header
// cells do.
const QStringList PrepareLineFields{QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("QUANTITY_COMMITTED"),
                                     QStringLiteral("EngComment"),       QStringLiteral("NOTE_TO_VENDOR"),
                                     QStringLiteral("DESCRIPTION"),      QStringLiteral("UN_NUMBER"),
                                     QStringLiteral("HAZARD_CLASS")};

} // namespace

TfrmPO_Prepare::TfrmPO_Prepare(TdmUpdata& dm, QWidget* parent)
    : TfrmPO_Prepare(dm, Setup{"frmPO_Prepare", "定单准备", MenuCode, {QStringLiteral("PREPARE"), QString()},
                               PrepareHeaderFields, PrepareLineFields},
                     parent)
{
}

// The menu code is copied into a QString because closeEvent needs it long after the Setup is gone.
// The Setup may be a temporary, as in the public constructor: build() calls its functions on the
// spot and no handler captures it.
TfrmPO_Prepare::TfrmPO_Prepare(TdmUpdata& dm, const Setup& setup, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), menuCode_(QString::fromLatin1(setup.menuCode)), prepare_(dm),
      picture_(std::make_unique<TPictureHolder>())
{
    build(setup);
}

// Defined here and not in the header, where TPictureHolder is only forward-declared: unique_ptr
// needs the complete type to delete the holder.
TfrmPO_Prepare::~TfrmPO_Prepare() = default;

// Builds the form in a fixed order: list columns and query, header edits, lines, picture page,
// buttons and menu, then the signal for the totals. The list is read last, when the handlers and
// edit rules are in place.
void TfrmPO_Prepare::build(const Setup& setup)
{
    setObjectName(QString::fromLatin1(setup.objectName));
    setWindowTitle(QString::fromUtf8(setup.title));
    resize(1000, 680);
    filterBar()->hide();
    const QString section = QString::fromLatin1(PoPrepare::Section);

    setColumns(QList<ui::GridColumn>{ui::GridColumn::flag(QStringLiteral("opState"), QStringLiteral("同意(选)"), true),
                ui::GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("订单编号")),
                ui::GridColumn::choice(QStringLiteral("STATUS_CODE"), QStringLiteral("状态"),
                                       {{QStringLiteral("PREPARE"), QStringLiteral("准备中")}}),
                ui::GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                ui::GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
                ui::GridColumn::text(QStringLiteral("NOTE_TO_AUTHORIZER"), QStringLiteral("给审批人的说明"), true),
                ui::GridColumn::text(QStringLiteral("NOTE_TO_VENDOR"), QStringLiteral("给供应商的说明"), true),
                ui::GridColumn::text(QStringLiteral("VENDOR_ORDER_NUM"), QStringLiteral("供应商订单号"), true),
                ui::GridColumn::date(QStringLiteral("REPLY_DATE"), QStringLiteral("回复日期")),
                ui::GridColumn::text(QStringLiteral("REPLY_METHOD"), QStringLiteral("回复方式"), true),
                ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"), true),
                ui::GridColumn::text(QStringLiteral("AuditComment"), QStringLiteral("主管对返回修改的说明"))}
               + setup.moreHeaderColumns);
    // Both steps share one guard, so when beforeList throws, no list query is set.
    guarded([&] {
        if (setup.beforeList)
            setup.beforeList(dm_.Data_01());
        // A listQuery of the Setup replaces the standard one completely; states and deptScoped are
        // then not looked at.
        const auto [sql, values] = setup.listQuery ? setup.listQuery(dm_.Data_01())
                                                   : prepare_.ListQuery(dm_.Data_01(), setup.states, setup.deptScoped);
        setListQuery(sql, values, QStringLiteral("ID"));
    });
    // Header changes are written with the step (or 保存).
    setEdits(&headerEdits_);
    for (const QString& field : setup.headerFields)
        setEditable(field, ui::ListWrite::OnSave);
    // The field is ignored, so a row whose DUE is exactly "Y" is red in each of its cells. DUE has
    // no column of its own among the standard ones and must come from the list query.
    setCellColors([this](int row, const QString&) -> QColor {
        return valueOfRow(row, QStringLiteral("DUE")).toString() == QLatin1String("Y") ? QColor(Qt::red) : QColor();
    });
    // The hint of the state column explains the states.
    const QString stateHint = dm_.GetMsg(section, QStringLiteral("MSG04"));
    // The hint follows the current cell, not the mouse: it is set when the state column becomes
    // current and cleared on a move to another column. Without a model the column is -1, which no
    // valid index matches. The text is read once and captured by value.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, stateHint](const QModelIndex& current) {
                const int column = listRows() ? listRows()->columnOf(QStringLiteral("STATUS_CODE")) : -1;
                grid()->setToolTip(current.isValid() && current.column() == column ? stateHint : QString());
            });

    // The ? takes the key of the current order. The SELECT fetches more than the grid shows:
    // ITEM_ID, for one, has no column, but showImage() reads it from the current line, so it must
    // stay in the field list.
    setDetail(QList<ui::GridColumn>{ui::GridColumn::number(QStringLiteral("LINE_NUM"), QStringLiteral("行号"), false, true),
               ui::GridColumn::text(QStringLiteral("PR_CODE"), QStringLiteral("计划号")),
               ui::GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
               ui::GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
               ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
               ui::GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位")),
               ui::GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("计划数量")),
               ui::GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量"), true),
               ui::GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("交货日期")),
               ui::GridColumn::text(QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("供应商单位")),
               ui::GridColumn::number(QStringLiteral("VenUnitChgeRate"), QStringLiteral("换算率")),
               ui::GridColumn::number(QStringLiteral("Ven_Unit_Qty"), QStringLiteral("供应商单位数量")),
               ui::GridColumn::number(QStringLiteral("Ven_Unit_PRICE_Notax"), QStringLiteral("供应商单位不含税价")),
               ui::GridColumn::number(QStringLiteral("Ven_Unit_PRICE"), QStringLiteral("供应商单位含税价")),
               ui::GridColumn::number(QStringLiteral("UNIT_PRICE"), QStringLiteral("不含税单价")),
               ui::GridColumn::number(QStringLiteral("UNIT_PRICE_TAX"), QStringLiteral("含税单价")),
               ui::GridColumn::number(QStringLiteral("MRP_POR_ALL"), QStringLiteral("MRP需求总数")),
               ui::GridColumn::number(QStringLiteral("MRP_POR_ALLot"), QStringLiteral("分配数量")),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_CODE"), QStringLiteral("供应商物料编码")),
               ui::GridColumn::text(QStringLiteral("VENDOR_ITEM_NAME"), QStringLiteral("供应商物料名称")),
               ui::GridColumn::text(QStringLiteral("ITEM_DESCRIPTION"), QStringLiteral("物料描述")),
               ui::GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("工程备注"), true),
               ui::GridColumn::text(QStringLiteral("NOTE_TO_VENDOR"), QStringLiteral("给供应商的说明"), true),
               ui::GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true),
               ui::GridColumn::number(QStringLiteral("UN_NUMBER"), QStringLiteral("货期"), true, true),
               ui::GridColumn::text(QStringLiteral("HAZARD_CLASS"), QStringLiteral("危险等级"), true)}
                  + setup.moreLineColumns,
              QStringLiteral("SELECT ID, ITEM_ID, LINE_NUM, PR_CODE, ITEM_CODE, ITEM_NAME, SPECIFICATION, MAP_NO, UNIT_CODE, "
                             "QUANTITY, QUANTITY_COMMITTED, POR_RECEIVE_DATE, Ven_Item_Pay_Unit, VenUnitChgeRate, "
                             "Ven_Unit_Qty, Ven_Unit_PRICE_Notax, Ven_Unit_PRICE, UNIT_PRICE, UNIT_PRICE_TAX, MRP_POR_ALL, "
                             "MRP_POR_ALLot, VENDOR_ITEM_CODE, VENDOR_ITEM_NAME, ITEM_DESCRIPTION, EngComment, "
                             "NOTE_TO_VENDOR, DESCRIPTION, UN_NUMBER, HAZARD_CLASS, manufacturer, manufacturer_TYPE, "
                             "QTY_RECEIVED, QTY_ACCEPT, CLOSED_FLAG, MrpAffirmQty, FULL_LEAD_TIME "
                             "FROM PO_LINE_ALL WHERE HEADER_ID = ? ORDER BY LINE_NUM, ID"),
              QStringLiteral("ID"));
    lineEdits_.setNegativeRefusal(dm_.GetMsg(section, QStringLiteral("MSG08")));
    setDetailEdits(&lineEdits_);
    for (const QString& field : setup.lineFields)
        setDetailEditable(field, ui::ListWrite::AtOnce);
    setDetailCellColors([](int, const QString& field) { return LineColor(field); });

    Image1 = new ui::PictureBox;
    Image1->setObjectName(QStringLiteral("Image1"));
    // Ties the box to the holder; showImage() afterwards changes only the holder and never touches
    // Image1 itself.
    BindPicture(*picture_, *Image1);
    addPage(Image1, QStringLiteral("当前项目图片"), [this](int) { showImage(); });
    connect(detailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { lineChanged(); });

    // Both buttons that change orders share this rule. The step button goes through the virtual
    // okPressed(), so a derived form can put its own step behind the same button.
    ui::ListButtonRule edit;
    edit.needsEdit = true;
    btn_OK = addButton(QStringLiteral("btn_OK"), QStringLiteral("继续采购流程处理"), [this] { okPressed(); }, edit);
    btnNewOrder = addButton(QStringLiteral("btnNewOrder"), QStringLiteral("新建手工采购订单"),
                            [this] { btnNewOrderClick(); }, edit);
    // Adding needs a right of its own besides editing. btnNewOrderClick() checks both again, since
    // it is public and can be called without the button.
    btnNewOrder->setVisible(rights().canAdd);
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("退出"), [this] { close(); });

    N1 = new QAction(QStringLiteral("查看历史采购价格"), this);
    N1->setObjectName(QStringLiteral("N1"));
    N3 = new QAction(QStringLiteral("查看历史销售价格"), this);
    N3->setObjectName(QStringLiteral("N3"));
    // Created and connected but hidden here; N3 is a public member, so it can be made visible from
    // outside without further wiring.
    N3->setVisible(false);
    connect(N1, &QAction::triggered, this, &TfrmPO_Prepare::N1Click);
    connect(N3, &QAction::triggered, this, &TfrmPO_Prepare::N3Click);
    // With this policy Qt builds the context menu from the grid's own actions, so no menu handler
    // is needed.
    detailGrid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    detailGrid()->addActions({N1, N3});

    // Connected before runQuery(), so that a row change caused by the first read also brings up
    // the totals.
    connect(this, &ui::ListForm::currentRowChanged, this, [this](int) { ShowLineTotals(); });
    insertAllowed_ = false;
    runQuery();
}

// The planned quantity is green; ordered quantity, delivery date and prices are blue. Other fields
// get an invalid colour, which means no colour of their own.
QColor TfrmPO_Prepare::LineColor(const QString& field)
{
    if (field == QLatin1String("QUANTITY"))
        return QColor(Qt::darkGreen);
    static const QStringList Blue{QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("Ven_Unit_PRICE"),
                                  QStringLiteral("POR_RECEIVE_DATE"),   QStringLiteral("Ven_Unit_PRICE_Notax"),
                                  QStringLiteral("UNIT_PRICE_TAX"),     QStringLiteral("UNIT_PRICE")};
    return Blue.contains(field) ? QColor(Qt::blue) : QColor();
}

// Asks the database for the totals of the current order. With no current row, or when the query
// fails, the default Totals are shown, so figures of the previous order do not linger. The amounts
// are put under the two vendor-unit price columns: 1234.5 becomes "1234.50", padded on the left to
// 10 characters.
void TfrmPO_Prepare::ShowLineTotals()
{
    ui::PagedQueryModel* lines = detailModel();
    const int qty = lines->columnOf(QStringLiteral("Ven_Unit_Qty"));
    const int untaxed = lines->columnOf(QStringLiteral("Ven_Unit_PRICE_Notax"));
    const int taxed = lines->columnOf(QStringLiteral("Ven_Unit_PRICE"));
    const int row = currentRow();
    PoPrepare::Totals totals;
    if (row >= 0)
        guarded([&] { totals = prepare_.LineTotals(dm_.Data_01(), keyOfRow(row).toInt()); });
    const auto fixed = [](double v) { return QStringLiteral("%1").arg(v, 10, 'f', 2); };
    detailGrid()->setTotalTexts({{qty, QStringLiteral("采购金额")}, {untaxed, fixed(totals.untaxed)}, {taxed, fixed(totals.taxed)}});
}

// The picture is loaded from the database, so a change of line loads it only while its page is in
// front. Otherwise the page callback loads it when the page is opened.
void TfrmPO_Prepare::lineChanged()
{
    if (pages()->currentWidget() == Image1)
        showImage();
}

void TfrmPO_Prepare::showImage()
{
    const int line = detailGrid()->currentSourceRow();
    const int item = line < 0 ? 0 : detailModel()->value(line, QStringLiteral("ITEM_ID")).toInt();
    // No current line and a line without an item both give 0 here. The holder is cleared so that
    // the picture of the former line does not stay up.
    if (item <= 0) {
        picture_->Clear();
        return;
    }
    guarded([&] { dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item); });
}

// Saves the edits, continues the ticked orders and reads the list again. A missing right, a failed
// save and a failed step all return -1; 0 means that the step ran but moved nothing, which is
// reported with MSG01, and the list is still read again.
int TfrmPO_Prepare::btn_OKClick()
{
    if (!rights().canEdit)
        return -1;
    // Ticks and remarks held in the window are written first.
    if (!saveEdits())
        return -1;
    int moved = -1;
    if (!guarded([&] { moved = prepare_.Continue(dm_.Data_01()); }))
        return -1;
    if (moved == 0)
        context().op->showMessage(dm_.GetMsg(QString::fromLatin1(PoPrepare::Section), QStringLiteral("MSG01")));
    readAgain();
    // The lines stay read-only until the form is opened again.
    detailGrid()->setReadOnly(true);
    // An emptied list closes the form, and closeEvent() then does its cleanup. While a new-order
    // dialog is open, that close is refused and the empty form stays.
    if (rowCount() == 0)
        close();
    return moved;
}

// Keeps to one dialog at a time: while newOrder_ is set, a second call only raises that dialog and
// returns it. Null is returned when a right is missing or the new document could not be started.
TfrmPoNewOrder* TfrmPO_Prepare::btnNewOrderClick()
{
    if (!rights().canEdit || !rights().canAdd)
        return nullptr;
    if (newOrder_) {
        newOrder_->raise();
        return newOrder_;
    }
    // Set before NewOrder(), which receives the value and refuses to start a document when it is
    // false.
    insertAllowed_ = true;
    auto* dialog = new TfrmPoNewOrder(dm_, context(), this);
    dialog->setWindowFlag(Qt::Window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    newOrder_ = dialog;
    // The dialog emits this before it closes. Clearing newOrder_ here lets this form close again
    // at once, without waiting for the dialog to be deleted, and reading again brings a saved
    // order into the list.
    connect(dialog, &TfrmPoNewOrder::orderEnded, this, [this] {
        insertAllowed_ = false;
        newOrder_ = nullptr; // it closes now
        readAgain();
    });
    connect(dialog, &QObject::destroyed, this, [this] { insertAllowed_ = false; });
    // The dialog holds its own close from the start, so it must be released with allowClose()
    // first, or close() would be refused. WA_DeleteOnClose then deletes it and the QPointer
    // becomes null by itself.
    if (!dialog->NewOrder(insertAllowed_)) {
        dialog->allowClose();
        dialog->close();
        return nullptr;
    }
    dialog->show();
    return dialog;
}

QString TfrmPO_Prepare::currentItemCode()
{
    const int line = detailGrid()->currentSourceRow();
    if (line < 0 || detailModel()->rowCount() == 0) {
        // The text comes from the section of TfrmPO_PR. MSG04 of this form's own section is a
        // different text, the state hint used in build().
        dm_.ShowMsg(QString::fromLatin1(TfrmPO_PR::Section), QStringLiteral("MSG04"));
        return {};
    }
    return detailModel()->value(line, QStringLiteral("ITEM_CODE")).toString().trimmed();
}

void TfrmPO_Prepare::N1Click()
{
    const QString item = currentItemCode();
    if (item.isEmpty())
        return;
    // The action's text, also the menu caption, is passed along, and "PO" selects the kind of
    // price.
    ShowItemPoPrices(dm_, context(), N1->text(), item, QStringLiteral("PO"));
}

void TfrmPO_Prepare::N3Click()
{
    const QString item = currentItemCode();
    if (item.isEmpty())
        return;
    const QString cls = QString::fromLatin1(sales::CstItemQryClass);
    ShowFormWithRights(dm_, context(), cls, N3->text());
    if (auto* form = qobject_cast<sales::TfrmFindCstItemCode*>(dm_.Shell().FormInstance(cls)))
        form->ShowItem(item);
}

// Refuses to close while a manual order is being entered. Otherwise the base class decides first,
// and the cleanup runs only for an accepted close: a refused one leaves the form in use. Empty
// orders are deleted before the recount, so that the count for menuCode_ is taken without them; if
// the deletion throws, the recount is skipped.
void TfrmPO_Prepare::closeEvent(QCloseEvent* event)
{
    if (newOrder_) {
        context().op->showMessage(dm_.GetMsg(QString::fromLatin1(PoPrepare::Section), QStringLiteral("MSG05")));
        event->ignore();
        return;
    }
    ui::ListForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    guarded([&] {
        PoFlow(dm_, dm_.Data_01()).DeleteEmptyPurchaseOrders();
        dm_.RecountWorkNum(menuCode_);
    });
}

} // namespace tarn::purchasing
