/*
 * Shows one customer's price lists with their lines, and prints the quotation. The constructor
 * sets up columns, actions, calculator and line search on the base form; ShowCustomer then points
 * the data object at a customer and refreshes the set of expired lists, which the grid delegate
 * consults while painting. Moving to another customer or closing the form runs CleanUp, and a
 * successful clean-up is announced with pricesRebuilt. Printing and cleaning up work through
 * guarded, whose result decides whether the next step follows.
 */
#include "sales/prices/TfrmSoCstPriceDoc.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/DocumentList.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "sales/prices/TPriceCalcPanel.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace tarn::sales {

namespace {

// The expiry date of an expired list painted red.
class ExpiredListDelegate : public QStyledItemDelegate {
public:
    // The grid is the Qt parent and so deletes the delegate. The form is held by reference and
    // must live as long as the delegate paints.
    ExpiredListDelegate(ui::GridView& grid, const TfrmSoCstPriceDoc& form)
        : QStyledItemDelegate(&grid), grid_(grid), form_(form)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the model, text colour included where the model
        // gives one, so the red has to be set after it.
        QStyledItemDelegate::initStyleOption(option, index);
        // A displayed row is translated into the model's row before its key is looked up. The
        // bounds check leaves the normal colour on a row without a key.
        const int row = grid_.sourceRow(index.row());
        const QVariantList& keys = form_.documentsModel()->keys();
        if (row >= 0 && row < keys.size() && form_.IsExpired(keys.at(row)))
            option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    ui::GridView& grid_;
    const TfrmSoCstPriceDoc& form_;
};

QString PriceListMsg(TdmUpdata& dm, const char* key)
{
    return dm.GetMsg(QString::fromLatin1(TCstPriceDocs::Section), QString::fromLatin1(key));
}

} // namespace

// Base classes are constructed before members, so the base constructor receives data_ before it is
// built and may do no more than keep the reference.
TfrmSoCstPriceDoc::TfrmSoCstPriceDoc(TdmUpdata& dm, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm)
{
    setObjectName(QString::fromLatin1(ClassName));
    setWindowTitle(QStringLiteral("客户价格表"));
    setCloseAction(CloseAction::Save);
    BuildColumns();

    // The base's 提交 and 打印 have no use here: the lists have no states, the quotation is
    // printed from the list with its lines and the customer's phone.
    button(ui::DocumentAction::Submit)->hide();
    button(ui::DocumentAction::Print)->hide();
    ui::DocumentActionRule print;
    print.text = QStringLiteral("打印报价单");
    print.rights = ui::NoRight;
    print.mode = ui::ActionMode::Shown;
    print.run = [this] { btnPrintClick(); };
    // The id returned by addAction is what actionAllowed compares against to recognise the button.
    // The rule itself demands no right, so the availability of these added buttons is settled
    // there.
    btnPrint = addAction(print);
    ui::DocumentActionRule design;
    design.text = QStringLiteral("修改报表格式");
    design.rights = ui::NoRight;
    design.mode = ui::ActionMode::Shown;
    design.run = [this] { btnPrnDesignClick(); };
    btnPrnDesign = addAction(design);
    ui::DocumentActionRule quit;
    quit.text = QStringLiteral("退出");
    quit.rights = ui::NoRight;
    quit.mode = ui::ActionMode::Shown;
    quit.run = [this] { close(); };
    BitBtn4 = addAction(quit);

    pnlCalc = new TPriceCalcPanel(dm_, this);
    setLinesPanel(pnlCalc);

    ui::LineSearchRule search;
    search.field = QStringLiteral("INV_ITEM_CODE");
    search.label = QStringLiteral("物料编码");
    // Turns the column the user chose into the search field and its label. Three columns have a
    // search of their own; every other one falls back to the item code.
    search.columnChosen = [this](const QString& field) -> QPair<QString, QString> {
        if (field.compare(QLatin1String("CST_ITEM_NAME"), Qt::CaseInsensitive) == 0)
            return {QStringLiteral("CST_ITEM_NAME"), QStringLiteral("客户项目品名规格")};
        if (field.compare(QLatin1String("CST_ITEM_CODE"), Qt::CaseInsensitive) == 0)
            return {QStringLiteral("CST_ITEM_CODE"), QStringLiteral("客户项目编码")};
        if (field.compare(QLatin1String("INV_ITEM_NAME"), Qt::CaseInsensitive) == 0) {
            // The label comes from another window's message section, with a fixed text for when
            // that message is empty.
            const QString label = dm_.GetMsg(QStringLiteral("frmPlan_Poqry"), QStringLiteral("MSG14"));
            return {QStringLiteral("INV_ITEM_NAME"), label.isEmpty() ? QStringLiteral("物料名称") : label};
        }
        return {QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")};
    };
    // The result is the pair of list key and line key, since the match carries its own list. A
    // default pair of invalid values means that nothing was found.
    search.find = [this](const QString& text, const QString& field) -> QPair<QVariant, QVariant> {
        const auto found = data_.FindLine(text, field);
        if (!found)
            return {};
        return {found->list, found->line};
    };
    search.emptyMessage = PriceListMsg(dm_, "MSG05");
    setLineSearch(search);
    edtCstItem = lineSearchBox();
    edtCstItem->setObjectName(QStringLiteral("edtCstItem"));
    SpeedButton1 = lineSearchButton();
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    edtCstItem->setMaxLength(100);

    documentsGrid()->setObjectName(QStringLiteral("Grid1"));
    linesGrid()->setObjectName(QStringLiteral("Grid2"));
    // The column is looked up by field name because its position depends on what BuildColumns put
    // in front of it. BuildColumns must have run before this loop.
    int expiry = -1;
    for (int i = 0; i < documentsModel()->columns().size(); ++i)
        if (documentsModel()->columns().at(i).field == QLatin1String("INACTIVE_DATE"))
            expiry = i;
    if (expiry >= 0)
        documentsGrid()->setItemDelegateForColumn(expiry, new ExpiredListDelegate(*documentsGrid(), *this));
    // A save can change an expiry date, so the expired set is read again after it; otherwise the
    // red marks would stay as they were before the edit.
    connect(this, &ui::DocumentForm::documentSaved, this, [this] { ReadExpired(); });
    showFirst();
}

void TfrmSoCstPriceDoc::BuildColumns()
{
    // One parameter governs the foreign trade columns in three places: currency and export flag in
    // both the list grid and the header, and the two tax rates in the lines.
    const bool foreign = dm_.GlobalParams().GetSys201135();
    // Lines are edited only with parameter 209005 (and the edit right, which the base asks).
    const bool linesEditable = dm_.GlobalParams().GetSys209005();

    QList<ui::GridColumn> lists{
        ui::GridColumn::text(QStringLiteral("CSTPRC_CODE"), QStringLiteral("报价单号")),
        ui::GridColumn::choice(QStringLiteral("ACTIVE_STATUS"), QStringLiteral("有效"), ui::YesNoChoices()),
        ui::GridColumn::date(QStringLiteral("ACTIVE_DATE"), QStringLiteral("有效开始日期")),
        ui::GridColumn::date(QStringLiteral("INACTIVE_DATE"), QStringLiteral("失效日期")),
    };
    QList<ui::InspectorRow> header{
        ui::InspectorRow::text(QStringLiteral("CSTPRC_CODE"), QStringLiteral("报价单号"), true),
        ui::InspectorRow::text(QStringLiteral("CONSUMER_CODE"), QStringLiteral("客户编码"), true),
        ui::InspectorRow::text(QStringLiteral("CONSUMER_NAME"), QStringLiteral("客户名称"), true),
        ui::InspectorRow::choice(QStringLiteral("ACTIVE_STATUS"), QStringLiteral("有效"), ui::YesNoChoices()),
        ui::InspectorRow::date(QStringLiteral("ACTIVE_DATE"), QStringLiteral("有效开始日期")),
        ui::InspectorRow::date(QStringLiteral("INACTIVE_DATE"), QStringLiteral("失效日期")),
    };
    if (foreign) {
        lists << ui::GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种"))
              << ui::GridColumn::choice(QStringLiteral("IsExport"), QStringLiteral("外销"), ui::YesNoChoices());
        header << ui::InspectorRow::text(QStringLiteral("Currency"), QStringLiteral("币种"), true)
               << ui::InspectorRow::choice(QStringLiteral("IsExport"), QStringLiteral("外销"), ui::YesNoChoices());
    }
    lists << ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"))
          << ui::GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("制单日期"));
    header << ui::InspectorRow::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"));
    setDocumentColumns(lists);
    setHeaderRows(header);
    inspector()->limitTo(context().conn->columnFacts(), QStringLiteral("CONSUMER_PRICE_MAIN"));

    // Name, specification and unit are given no edit flag, whereas the item code and the
    // customer's own item fields follow the parameter.
    const bool e = linesEditable;
    QList<ui::GridColumn> lines{
        ui::GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码"), e),
        ui::GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
        ui::GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
        ui::GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
        ui::GridColumn::text(QStringLiteral("CST_ITEM_CODE"), QStringLiteral("客户项目编码"), e),
        ui::GridColumn::text(QStringLiteral("CST_ITEM_NAME"), QStringLiteral("客户项目品名规格"), e),
        ui::GridColumn::text(QStringLiteral("CST_ITEM_VERTION"), QStringLiteral("版本"), e),
    };
    // For k = 2 this adds LOT_NUM2 and PRICE2_NoTax under the heading "批量及价格2 ". Breaks 4 and 5
    // get no column here, although RebuildPricesInUse copies them too.
    for (int k = 1; k <= 3; ++k) {
        const QString heading = QStringLiteral("批量及价格%1 ").arg(k);
        lines << ui::GridColumn::number(QStringLiteral("LOT_NUM%1").arg(k), heading + QStringLiteral("批量"), e)
              << ui::GridColumn::number(QStringLiteral("PRICE%1_NoTax").arg(k), heading + QStringLiteral("不含税单价"), e);
    }
    lines << ui::GridColumn::number(QStringLiteral("MaterialPRICE"), QStringLiteral("材料价格"), e);
    if (foreign)
        lines << ui::GridColumn::number(QStringLiteral("Export_TaxRate"), QStringLiteral("外销税率"), e)
              << ui::GridColumn::number(QStringLiteral("Export_TaxRate_Handback"), QStringLiteral("退税率"), e);
    lines << ui::GridColumn::number(QStringLiteral("START_AUTO_LOT_NUMBER"), QStringLiteral("开始批量"), e, true)
          << ui::GridColumn::number(QStringLiteral("MIN_PACK_NUMBER"), QStringLiteral("最小包装"), e, true)
          << ui::GridColumn::text(QStringLiteral("COMMENTS"), QStringLiteral("备注"), e);
    setLineColumns(lines);
    linesModel()->limitTo(context().conn->columnFacts(), QStringLiteral("CONSUMER_PRICE_DETAIL"));

    // The item picker over the saleable items; a chosen item fills the line and proposes prices.
    if (linesEditable) {
        auto items = dm_.qryItem_sell();
        auto* picker = new ui::LookupDelegate(items, ui::LookupDelegate::Store::Code, linesGrid());
        picker->setOperator(&dm_.Op());
        picker->setColumns({{QStringLiteral("CODE"), QStringLiteral("物料编码")},
                            {QStringLiteral("NAME"), QStringLiteral("物料名称")},
                            {QStringLiteral("SPECIFICATION"), QStringLiteral("规格")},
                            {QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")}});
        // columnOf needs the columns set by setLineColumns above, so the picker can only be
        // attached after that call.
        linesGrid()->setItemDelegateForColumn(linesModel()->columnOf(QStringLiteral("INV_ITEM_CODE")), picker);
        connect(picker, &ui::LookupDelegate::rowChosen, this, [this, items](const QModelIndex& index, const ui::LookupRow& row) {
            // The index counts displayed rows while ChooseItem works on data rows, hence the
            // translation. The row is redrawn only when ChooseItem reports that it took the item.
            const int line = linesGrid()->sourceRow(index.row());
            if (data_.ChooseItem(line, row, *items))
                linesModel()->refreshRow(line);
        });
    }
}

bool TfrmSoCstPriceDoc::actionAllowed(ui::DocumentAction action) const
{
    // The form's own actions are compared with if because their ids are only known at run time and
    // cannot be case labels. Each returns here, so the base is not asked about them.
    if (action == BitBtn4)
        return true;
    if (action == btnPrint)
        return !isRunning();
    // The user name is compared in upper case, so "admin" passes as well as "ADMIN" even without
    // the print right.
    if (action == btnPrnDesign)
        return rights().canPrint || dm_.GlobalParams().GetUserName().toUpper() == QLatin1String("ADMIN");
    // The cases can only refuse. An action that passes its condition here still needs the base's
    // consent: New with a customer set, for example, goes on to the base's check.
    switch (action) {
    case ui::DocumentAction::New:
        if (!data_.HasCustomer())
            return false;
        break;
    case ui::DocumentAction::Delete:
        // A list with lines stays.
        if (data().lines().rowCount() > 0)
            return false;
        break;
    case ui::DocumentAction::AddLine:
    case ui::DocumentAction::RemoveLine:
        if (!dm_.GlobalParams().GetSys209005())
            return false;
        break;
    default:
        break;
    }
    return ui::DocumentForm::actionAllowed(action);
}

bool TfrmSoCstPriceDoc::ShowCustomer(int customerId, const QVariant& listId, const QVariant& lineId)
{
    // Pending edits belong to the customer still shown, so they are settled first. If that fails,
    // the form stays on that customer.
    if (!leaveDocument())
        return false;
    // The clean-up works on the data object's current customer and must run before SetCustomer
    // replaces it. Showing the same customer again skips it.
    if (data_.HasCustomer() && data_.CurrentCustomer().id != customerId)
        CleanUp();
    if (!data_.SetCustomer(customerId)) {
        showFirst();
        return false;
    }
    setWindowTitle(QStringLiteral("客户价格表 - ") + data_.CurrentCustomer().code + QStringLiteral(" ")
                   + data_.CurrentCustomer().name);
    ReadExpired();
    showFirst();
    // A null key, 0 or a negative one means that no particular list was asked for, and the form
    // stays where showFirst put it.
    if (!listId.isNull() && listId.toLongLong() > 0)
        showLine(listId, lineId);
    updateActions();
    return true;
}

void TfrmSoCstPriceDoc::ReadExpired()
{
    // The set is emptied before anything can fail, so without a customer, or when the query fails
    // at once, no list of an earlier customer counts as expired.
    expired_.clear();
    if (!data_.HasCustomer())
        return;
    guarded([this] {
        // The bound is midnight at the start of the session date. In a session on 10 May at 14:30
        // a list with the expiry date 10 May is not yet expired; from 11 May it is.
        db::Query q = context().conn->query(
            QStringLiteral("SELECT ID FROM CONSUMER_PRICE_MAIN WHERE CONSUMER_CODE = ? AND INACTIVE_DATE IS NOT NULL "
                           "AND INACTIVE_DATE < ?"),
            {data_.CurrentCustomer().code, QDateTime(dm_.SessionNow().date(), QTime(0, 0))});
        while (q.next())
            expired_.insert(q.value(0).toLongLong());
    });
    // The set is no part of the model, so changing it makes no view repaint by itself; the grid
    // has to be told.
    documentsGrid()->viewport()->update();
}

void TfrmSoCstPriceDoc::btnPrintClick()
{
    // Pending changes are settled before the rows are read, and a refusal to leave the document
    // cancels the print.
    if (!leaveDocument())
        return;
    if (data_.key().isNull()) {
        op().showMessage(PriceListMsg(dm_, "MSG03"));
        return;
    }
    if (data_.lines().rowCount() == 0) {
        op().showMessage(PriceListMsg(dm_, "MSG04"));
        return;
    }
    db::DataSet rows;
    // The report opens only if the rows could be read; after a failure there is nothing to show.
    if (guarded([&] { rows = data_.QuotationRows(); }))
        dm_.Shell().ShowReport(rows, QString::fromLatin1(QuotationTemplate), ShellServices::BandReport);
}

void TfrmSoCstPriceDoc::btnPrnDesignClick()
{
    // The designer opens in every case: with the rows of the current list when there is one, and
    // with a null data set otherwise. If reading fails, the rows are passed on empty. Unlike
    // printing, this does not settle pending edits first.
    db::DataSet rows;
    if (!data_.key().isNull())
        guarded([&] { rows = data_.QuotationRows(); });
    dm_.Shell().DesignReport(QString::fromLatin1(QuotationTemplate), ShellServices::BandReport,
                             data_.key().isNull() ? nullptr : &rows);
}

bool TfrmSoCstPriceDoc::CleanUp()
{
    // The id is taken before the clean-up and sent after it, so listeners hear of the customer
    // whose prices were rebuilt.
    const int customer = data_.CurrentCustomer().id;
    // Without a customer the clean-up is not attempted. After a failure no signal is sent, since
    // the prices in use were not rebuilt.
    if (!data_.HasCustomer() || !guarded([this] { data_.CleanUpOnClose(); }))
        return false;
    emit pricesRebuilt(customer);
    return true;
}

void TfrmSoCstPriceDoc::whenClosing()
{
    // The base finishes its own closing work before the clean-up. The result of CleanUp is not
    // used, so a failed clean-up does not hold up the close.
    ui::DocumentForm::whenClosing();
    CleanUp();
}

} // namespace tarn::sales
