/*
 * Runs one list form for three audit steps; the step held in data_ decides the title, columns,
 * query, buttons and the work done on closing. Build lays out the form and runs the first query,
 * after which the current order feeds the totals and pages, and the current line feeds the image
 * and the look-ups. The action buttons go through RunAction, which calls a method of data_,
 * reports an empty choice, reads the list again and closes the form when no order is left. Closing
 * then refreshes the step's work count.
 */
#include "sales/audit/TfrmOrderAudit.h"
#include "basedata/items/TfrmFindItemCode.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Clock.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "sales/SoStates.h"
#include "sales/audit/AuditColumns.h"
#include "sales/customers/TfrmConsumerQry.h"
#include "sales/itemprices/TfrmFindCstItemCode.h"
#include "shared/FormKit.h"
#include "shared/PictureCodec.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>

namespace tarn::sales {

namespace {

// The return reason: one of the usual texts, or typed.
class AuditReasonDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(AuditReturnReasons());
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The combo is editable, so setCurrentText also shows a stored reason that is not among
        // its items. The cast relies on createEditor returning a QComboBox.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString().trimmed());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }
};

QString AuditTitle(AuditStep step)
{
    switch (step) {
    case AuditStep::Audit:
        return QStringLiteral("销售订单审核");
    case AuditStep::Approve:
        return QStringLiteral("销售订单批准");
    // Leaves the switch for the return below, so the function also ends with a title for a value
    // outside the three cases.
    case AuditStep::PriceHold:
        break;
    }
    return QStringLiteral("销售价格控制");
}

const QString AuditFormSection = QStringLiteral("frmOrderAudit");

} // namespace

// Build has already run, first query included, when the object name is set here; nothing in Build
// can rely on that name.
TfrmOrderAudit::TfrmOrderAudit(TdmUpdata& dm, QWidget* parent) : TfrmOrderAudit(dm, AuditStep::Audit, parent)
{
    setObjectName(QString::fromLatin1(OrderAuditClass));
}

// The derived forms choose their step through this constructor. data_ has to hold the step before
// Build runs, since Build reads it from there.
TfrmOrderAudit::TfrmOrderAudit(TdmUpdata& dm, AuditStep step, QWidget* parent)
    : ui::ListForm(FormContextOf(dm), parent), dm_(dm), data_(dm, step), picture_(std::make_unique<TPictureHolder>())
{
    Build();
}

// Defined here because the header only declares TPictureHolder, and unique_ptr needs the complete
// type to delete it.
TfrmOrderAudit::~TfrmOrderAudit() = default;

void TfrmOrderAudit::Build()
{
    const AuditStep step = data_.Step();
    setWindowTitle(AuditTitle(step));
    // The search box below takes the filter bar's place; it moves to an order in the list instead
    // of narrowing the list.
    filterBar()->hide();
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setMaxLength(30);
    edtSearch->setEnabled(data_.CanEdit());
    addInput(QStringLiteral("订单编号"), edtSearch);
    connect(edtSearch, &QLineEdit::textChanged, this, [this](const QString& text) { FindOrder(text); });

    setColumns(AuditOrderColumns(step));
    setListQuery(data_.ListSelect(), data_.ListValues(), QStringLiteral("ID"));
    setEdits(&edits_);
    setTickColumn(QStringLiteral("opState"));
    setEditable(QStringLiteral("AuditComment"), ui::ListWrite::AtOnce);
    // The column is looked up by field name, so setColumns must have run. The grid is the
    // delegate's parent because a Qt view does not take ownership of a delegate.
    grid()->setItemDelegateForColumn(listRows()->columnOf(QStringLiteral("AuditComment")), new AuditReasonDelegate(grid()));
    tickAllButton()->setObjectName(QStringLiteral("SpeedButton1"));
    untickAllButton()->setObjectName(QStringLiteral("SpeedButton2"));
    // A customer with a line due within a day (or an order without lines) shows red.
    setCellColors([this](int row, const QString& field) {
        if (field.compare(QLatin1String("CUSTOMER_CODE"), Qt::CaseInsensitive) == 0
            && valueOfRow(row, QStringLiteral("DueSoon")).toString() == QLatin1String("Y"))
            return QColor(Qt::red);
        return QColor();
    });

    setDetail(AuditLineColumns(dm_, step), QStringLiteral("SELECT * FROM OM_So_Lines WHERE HEADER_ID = ?"),
              QStringLiteral("ID"));
    detailGrid()->setReadOnly(true);
    setDetailCellColors([this](int row, const QString& field) { return LineColor(row, field); });
    connect(this, &ui::ListForm::currentRowChanged, this, [this] { ShowLineTotals(); });
    // The rows can be shown anew without a change of the current row number, so the totals also
    // follow this signal.
    connect(this, &ui::ListForm::rowsShown, this, [this] { ShowLineTotals(); });
    connect(detailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // The picture is read on a change of line only while its page is in front; otherwise the
        // page's own callback below loads it when needed.
        if (pages()->currentWidget() == ItemImage)
            ShowItemImage();
    });

    OrderContent = new ui::RowInspector(this);
    OrderContent->setObjectName(QStringLiteral("OrderContent"));
    OrderContent->setRows({ui::InspectorRow::text(QStringLiteral("ORDER_CODE"), QStringLiteral("订单编号")),
                           ui::InspectorRow::date(QStringLiteral("DATE_ORDERED"), QStringLiteral("下单日期")),
                           ui::InspectorRow::text(QStringLiteral("CUSTOMER_CODE"), QStringLiteral("客户编码")),
                           ui::InspectorRow::text(QStringLiteral("CUSTOMER_NAME"), QStringLiteral("客户名称")),
                           ui::InspectorRow::text(QStringLiteral("PURCHASE_ORDER_CODE"), QStringLiteral("客户订单号")),
                           ui::InspectorRow::text(QStringLiteral("SalesAgentName"), QStringLiteral("业务员")),
                           ui::InspectorRow::text(QStringLiteral("COMMENT"), QStringLiteral("备注")),
                           ui::InspectorRow::text(QStringLiteral("Audit1_Name"), QStringLiteral("审核人")),
                           ui::InspectorRow::text(QStringLiteral("Audit_Name_other"), QStringLiteral("物控审核"))});
    OrderContent->setReadOnly(true);
    // The inspector's fields are looked up by name in the order's list row, so a field added above
    // must also come with the list query.
    addPage(OrderContent, QStringLiteral("订单内容"), [this](int row) {
        OrderContent->bindValues(row, [this, row](const QString& f) { return valueOfRow(row, f); });
    });
    ItemImage = new ui::PictureBox(this);
    ItemImage->setObjectName(QStringLiteral("ItemImage"));
    // ShowItemImage loads or clears picture_ and never touches the box itself, so the two have to
    // be bound here.
    BindPicture(*picture_, *ItemImage);
    addPage(ItemImage, QStringLiteral("当前产品图像"), [this](int) { ShowItemImage(); });
    CreditPage = new ui::RowInspector(this);
    CreditPage->setObjectName(QStringLiteral("CreditPage"));
    CreditPage->setRows({ui::InspectorRow::number(QStringLiteral("CreditMoney"), QStringLiteral("授信额度")),
                         ui::InspectorRow::number(QStringLiteral("NoPayMoney"), QStringLiteral("已用额度")),
                         ui::InspectorRow::number(QStringLiteral("NoSendMoney"), QStringLiteral("占用额度")),
                         ui::InspectorRow::number(QStringLiteral("OrderMoney"), QStringLiteral("当前订单总金额"))});
    CreditPage->setReadOnly(true);
    CreditPage->setToolTip(QStringLiteral("已用额度: 已发货未收款金额; 占用额度: 待发货金额"));
    addPage(CreditPage, QStringLiteral("授信情况"), [this](int row) {
        CreditPage->bindValues(row, [this, row](const QString& f) { return valueOfRow(row, f); });
    });

    // The rule goes to the buttons that act on orders; the exit button gets none and does not
    // depend on the edit right.
    ui::ListButtonRule editing;
    editing.needsEdit = true;
    // A form gets either BitBtn1 or btnSend. The other pointer stays null, so code that uses one
    // of them has to know the step or test it.
    if (step != AuditStep::Approve)
        BitBtn1 = addButton(QStringLiteral("BitBtn1"),
                            step == AuditStep::Audit ? QStringLiteral("同意，继续流程审批") : QStringLiteral("同意订单内容"),
                            [this] { BitBtn1Click(); }, editing);
    else
        btnSend = addButton(QStringLiteral("btnSend"), QStringLiteral("批准"), [this] { btnSendClick(); }, editing);
    BtnRetuen = addButton(QStringLiteral("BtnRetuen"), QStringLiteral("返回修改"), [this] { BtnRetuenClick(); }, editing);
    btnexit = addButton(QStringLiteral("btnexit"), QStringLiteral("退出"), [this] { close(); });

    auto lineLookup = [this](const QString& caption, void (TfrmOrderAudit::*slot)()) {
        auto* a = new QAction(caption, detailGrid());
        connect(a, &QAction::triggered, this, slot);
        detailGrid()->addAction(a);
    };
    lineLookup(QStringLiteral("查看采购价格"), &TfrmOrderAudit::N1Click);
    lineLookup(QStringLiteral("查看历史销售价格"), &TfrmOrderAudit::N2Click);
    lineLookup(QStringLiteral("查看产品信息"), &TfrmOrderAudit::N3Click);
    auto* customer = new QAction(QStringLiteral("查看客户信息"), grid());
    connect(customer, &QAction::triggered, this, &TfrmOrderAudit::N1_cstClick);
    grid()->addAction(customer);

    // The first query waits until columns, edits, pages and signal connections exist, so its rows
    // meet a complete form.
    runQuery();
}

// Without a current order the result is an empty string, and RunAction passes it on like that.
QString TfrmOrderAudit::CurrentCode() const
{
    const int row = currentRow();
    return row >= 0 ? valueOfRow(row, QStringLiteral("ORDER_CODE")).toString().trimmed() : QString();
}

// A current row past the end counts as none. With 5 lines and no current one the result is 4, the
// last line, so the look-ups still have a line to work on.
int TfrmOrderAudit::CurrentLine() const
{
    const int row = detailGrid()->currentSourceRow();
    if (row >= 0 && row < detailModel()->rowCount())
        return row;
    return detailModel()->rowCount() > 0 ? detailModel()->rowCount() - 1 : -1;   // steps back from the end
}

// Without a line the invalid QVariant reads as 0 or as an empty string, which ShowItemImage relies
// on.
QVariant TfrmOrderAudit::LineValue(const QString& field) const
{
    const int line = CurrentLine();
    return line >= 0 ? detailModel()->value(line, field) : QVariant();
}

// Decides by field and line; an invalid colour means the cell keeps its normal look. The first two
// checks also depend on a global setting and mark nothing while it is off.
QColor TfrmOrderAudit::LineColor(int row, const QString& field) const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    const ui::PagedQueryModel* lines = detailModel();
    auto number = [lines, row](const char* f) { return lines->value(row, QString::fromLatin1(f)).toDouble(); };
    if (field.compare(QLatin1String("UNIT_PRICE"), Qt::CaseInsensitive) == 0 && gp.GetSys201050On()) {
        // A line flagged Y is measured against its material cost alone, the others against the
        // full unit cost.
        const bool material = lines->value(row, QStringLiteral("SOLine_TYPE_IS_LLJG")).toString().trimmed() == QLatin1String("Y");
        const double cost = material ? number("ItemUnit_MaterialCost") : number("ItemUnitCost");
        // The setting is a percentage on top of the cost: with 10 and a cost of 20 the limit is
        // 22, so a price of 21 turns red and 23 does not. Dividing by 100.0 keeps the fraction for
        // a whole-number setting too.
        if ((1 + gp.GetSys201050Value() / 100.0) * cost > number("UNIT_PRICE"))
            return Qt::red;
    } else if (field.compare(QLatin1String("SellerAddQty"), Qt::CaseInsensitive) == 0 && gp.GetSys2018()) {
        if (number("SellerAddQty") > 0)
            return Qt::red;
    } else if (field.compare(QLatin1String("REQUESTED_DATE_CUR"), Qt::CaseInsensitive) == 0) {
        const QDateTime due = db::ToDateTime(lines->value(row, field));
        // The limit is 24 hours from now, not the end of a day: at 10:00 on the 5th, a date of the
        // 6th at 00:00 is red and one at 12:00 is not. Overdue lines are red as well, lines
        // without a valid date are not.
        if (due.isValid() && due < os::now().addDays(1))
            return Qt::red;
    }
    return {};
}

void TfrmOrderAudit::ShowLineTotals()
{
    // Starts empty and is handed over at the end in every case, so without a current order, or
    // when SumOrderAmount returns false, no total of an earlier order is passed on.
    QHash<int, QString> texts;
    const int row = currentRow();
    if (row >= 0) {
        // The sums come from the order's lines read from the database here, not from the cells of
        // the detail grid.
        totals_.load(dm_.Data_01(),
                     QStringLiteral("SELECT ID, ORDER_QUANTITY, UNIT_PRICE, UNIT_PRICE_NoTax, CurrencyPrice_NoTax, "
                                    "REQUESTED_DATE_CUR FROM OM_So_Lines WHERE HEADER_ID = ? ORDER BY ID"),
                     {keyOfRow(row)});
        TdmUpdata::OrderAmount amount;
        if (dm_.SumOrderAmount(totals_, 0, amount)) {
            const ui::PagedQueryModel* lines = detailModel();
            auto put = [&](const char* field, const QString& text) {
                const int column = lines->columnOf(QString::fromLatin1(field));
                // The columns depend on the step and are found by name; a total whose column is
                // absent is dropped.
                if (column >= 0)
                    texts.insert(column, text);
            };
            put("ORDER_QUANTITY", amount.caption);
            put("CurrencyPrice_NoTax", amount.currencyTotal);
            put("UNIT_PRICE_NoTax", amount.untaxedTotal);
            put("UNIT_PRICE", amount.taxedTotal);
            // This column gets the latest date of the lines, not a sum.
            put("REQUESTED_DATE_CUR", amount.latestDate);
        }
    }
    detailGrid()->setTotalTexts(texts);
}

void TfrmOrderAudit::ShowItemImage()
{
    const int item = LineValue(QStringLiteral("INV_ITEM_ID")).toInt();
    if (item > 0)
        dm_.LoadImageBlob(QStringLiteral("inv_items_Image"), QStringLiteral("ItemImage"), *picture_, item);
    else
        picture_->Clear();
}

// Moves the current row only on a hit; blank text or no match leaves it where it was and returns
// false. This matters because the search box calls it on each change of its text.
bool TfrmOrderAudit::FindOrder(const QString& code)
{
    if (code.trimmed().isEmpty())
        return false;
    int row = -1;
    try {
        // Typing " ab12 " searches for AB12%, which finds ab12 as well as AB1234.
        row = listRows()->locate(QStringLiteral("UPPER(q.ORDER_CODE) LIKE ?"), QVariantList{QString(code.trimmed().toUpper() + QLatin1Char('%'))});
    } catch (const db::DbError& e) {
        // After the message row is still -1, so a failed search ends like one without a match.
        context().op->showError(e.message());
    }
    if (row < 0)
        return false;
    grid()->setCurrentSourceRow(row);
    return true;
}

// The action is a pointer to a method of data_, which lets all the buttons share the same error
// handling and follow-up. The flag returning does not change the action; it picks the wording of
// the message for an empty choice.
void TfrmOrderAudit::RunAction(AuditOutcome (TOrderAuditData::*action)(const QString&), bool returning)
{
    const QString code = CurrentCode();
    AuditOutcome out;
    try {
        out = (data_.*action)(code);
    } catch (const db::DbError& e) {
        context().op->showError(e.message());
        // The list is read again after a database error so that it shows what is stored now. The
        // BOM cycle error below leaves the list as it is.
        readAgain();
        return;
    } catch (const TdmUpdata::BomCycleError& e) {
        context().op->showError(QString::fromUtf8(e.what()));
        return;
    }
    // Tested before the count, so a refusal with a count of 0 does not also bring up the message
    // for an empty choice.
    if (out.refused)
        return;
    if (out.ticked == 0) {
        const auto message = data_.NothingTickedMessage(returning);
        dm_.ShowMsg(message.first, message.second);
        return;
    }
    readAgain();
    // Counts the rows after the new read. close() goes through closeEvent, so the work count is
    // refreshed on this way out too.
    if (rowCount() == 0)
        close();
}

void TfrmOrderAudit::BitBtn1Click()
{
    // Build creates this button for the Audit and PriceHold steps, so the second branch serves
    // Audit.
    RunAction(data_.Step() == AuditStep::PriceHold ? &TOrderAuditData::ReleaseHeld : &TOrderAuditData::AuditPass, false);
}

void TfrmOrderAudit::btnSendClick()
{
    RunAction(&TOrderAuditData::Approve, false);
}

void TfrmOrderAudit::BtnRetuenClick()
{
    RunAction(&TOrderAuditData::ReturnForEdit, true);
}

void TfrmOrderAudit::SpeedButton1Click()
{
    setAllTicks(true);
}

void TfrmOrderAudit::SpeedButton2Click()
{
    setAllTicks(false);
}

void TfrmOrderAudit::N1Click()
{
    if (CurrentLine() < 0) {
        dm_.ShowMsg(AuditFormSection, QStringLiteral("MSG09"));
        return;
    }
    // Purchasing's window, reached by class and its entry's name (purchasing builds on sales).
    const QString cls = QStringLiteral("TfrmItemPoPrice");
    ShowFormWithRights(dm_, context(), cls, QStringLiteral("查看采购价格"));
    // The instance is looked up after the window was asked for; if there is none, the look-up ends
    // here.
    if (QWidget* form = dm_.Shell().FormInstance(cls))
        QMetaObject::invokeMethod(form, "ShowItemPrices",
                                  Q_ARG(QString, LineValue(QStringLiteral("INV_ITEM_CODE")).toString().trimmed()),
                                  Q_ARG(QString, QStringLiteral("PO")));
}

void TfrmOrderAudit::N2Click()
{
    if (CurrentLine() < 0) {
        dm_.ShowMsg(AuditFormSection, QStringLiteral("MSG09"));
        return;
    }
    const QString item = LineValue(QStringLiteral("INV_ITEM_CODE")).toString().trimmed();
    const QString customer = currentRow() >= 0 ? valueOfRow(currentRow(), QStringLiteral("CUSTOMER_CODE")).toString().trimmed()
                                               : QString();
    const QString cls = QString::fromLatin1(CstItemQryClass);
    ShowFormWithRights(dm_, context(), cls, QStringLiteral("查看历史销售价格"));
    // The cast gives null both for no instance and for a form of another class. The customer is
    // empty when no order is current, and ShowItem is still called with it.
    if (auto* form = qobject_cast<TfrmFindCstItemCode*>(dm_.Shell().FormInstance(cls)))
        form->ShowItem(item, customer);
}

void TfrmOrderAudit::N3Click()
{
    if (CurrentLine() < 0) {
        dm_.ShowMsg(AuditFormSection, QStringLiteral("MSG09"));
        return;
    }
    const QString cls = QString::fromLatin1(basedata::TfrmFindItemCode::ClassName);
    ShowFormWithRights(dm_, context(), cls, QStringLiteral("查看产品信息"));
    if (auto* form = qobject_cast<basedata::TfrmFindItemCode*>(dm_.Shell().FormInstance(cls))) {
        // Search field and text are set before btnFindClick starts the search, so it runs on this
        // line's item code.
        form->SetSearchField(QStringLiteral("CODE"));
        form->edtInput->setText(LineValue(QStringLiteral("INV_ITEM_CODE")).toString().trimmed());
        form->btnFindClick();
    }
}

void TfrmOrderAudit::N1_cstClick()
{
    // Ends without a message, unlike the look-ups of the lines, which show MSG09 when there is no
    // line.
    if (currentRow() < 0)
        return;
    const QString cls = QString::fromLatin1(ConsumerQryClass);
    ShowFormWithRights(dm_, context(), cls, QStringLiteral("查看客户信息"));
    if (auto* form = qobject_cast<TfrmConsumerQry*>(dm_.Shell().FormInstance(cls))) {
        form->filterBar()->setText(valueOfRow(currentRow(), QStringLiteral("CUSTOMER_CODE")).toString().trimmed());
        form->runQuery();
    }
}

void TfrmOrderAudit::closeEvent(QCloseEvent* event)
{
    // The base class decides first whether the form may close; after a refusal the form stays open
    // and nothing is recounted or purged.
    ui::ListForm::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The purge of empty orders is left out when GetViaInternet is set; the recounts run either
    // way.
    const bool purge = !dm_.GlobalParams().GetViaInternet();
    try {
        // The order differs by step: Audit recounts before the purge, Approve purges before it
        // recounts, and PriceHold does not purge. An error in the first call skips the second.
        switch (data_.Step()) {
        case AuditStep::Audit:
            dm_.RecountWorkNum(SoMenuAudit);
            if (purge)
                dm_.PurgeEmptySalesOrders();
            break;
        case AuditStep::Approve:
            if (purge)
                dm_.PurgeEmptySalesOrders();
            dm_.RecountWorkNum(SoFunctionApprove);
            break;
        case AuditStep::PriceHold:
            dm_.RecountWorkNum(SoMenuPriceHold);
            break;
        }
    } catch (const db::DbError& e) {
        // The event is already accepted here, so the message does not keep the form open.
        context().op->showError(e.message());
    }
}

} // namespace tarn::sales
