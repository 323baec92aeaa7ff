/*
 * Builds two query windows over subcontract material, one for material to be returned and one for
 * material issued. Both constructors fill the filter bar, point its query button at the window's
 * own handler and extend a shared list of order columns. The handlers read the inputs at the
 * click, hand a statement keyed by ID to the base form and then call runQuery(), which has to come
 * second. The inputs are children of the form, which deletes them.
 */
#include "purchasing/queries/TfrmScMaterialQry.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "purchasing/queries/PurchaseQueries.h"
#include "shared/FormKit.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

using ui::GridColumn;

QDateEdit* MaterialDateEdit(QWidget* parent, const char* name, const QDate& day)
{
    auto* edit = new QDateEdit(day, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

// Input stops at 30 characters, for vendor, product and material codes alike.
QLineEdit* CodeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(30);
    return edit;
}

// The query button of the bar under the form's own name, answering with `run`.
template <class Form>
void QueryButton(Form* form, const char* name, void (Form::*run)())
{
    form->filterBar()->queryButton()->setObjectName(QString::fromLatin1(name));
    form->filterBar()->queryButton()->setText(QStringLiteral("查询"));
    // A null slot removes every connection from this signal to the form, including one the base
    // class may have made. Without it a click could run that handler as well as `run`. It has to
    // come before the connect below, which it would otherwise undo.
    QObject::disconnect(form->filterBar(), &ui::FilterBar::queryRequested, form, nullptr);
    QObject::connect(form->filterBar(), &ui::FilterBar::queryRequested, form, run);
}

// Leading columns common to both windows. The returns window inserts further columns by position,
// so adding, removing or moving one of the first three here shifts where those land.
QList<GridColumn> OrderColumns()
{
    return {GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("外协商编码")),
            GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("外协商名称")),
            GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("外协单号")),
            GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("产品编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("产品名称")),
            GridColumn::number(QStringLiteral("QUANTITY"), QStringLiteral("外协数量")),
            GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已收数量"))};
}

} // namespace

// `dm` is needed only while the window is being built, so it is not kept as a member.
TfrmScSubItemBkQry::TfrmScSubItemBkQry(TdmUpdata& dm, QWidget* parent) : sales::TQueryListForm(FormContextOf(dm), parent)
{
    setObjectName(QStringLiteral("frmScSubItemBkQry"));
    setWindowTitle(QStringLiteral("外协物料退回查询"));
    resize(1200, 660);
    edtVencode = CodeEdit(this, "edtVencode");
    edtItemcode = CodeEdit(this, "edtItemcode");
    filterBar()->addInput(QStringLiteral("外协商编码："), edtVencode);
    filterBar()->addInput(QStringLiteral("产品编码："), edtItemcode);
    const QDate today = dm.Today().date();
    dtpk1 = MaterialDateEdit(this, "dtpk1", today.addDays(-30));
    // The end defaults to tomorrow because BitBtn1Click sends both dates as midnight. With today
    // 2024-05-10 the range runs from 2024-04-10 00:00 to 2024-05-11 00:00 and so takes in the
    // whole of today.
    dtpk2 = MaterialDateEdit(this, "dtpk2", today.addDays(1));
    filterBar()->addInput(QStringLiteral("下单日期："), dtpk1);
    filterBar()->addInput(QStringLiteral("至"), dtpk2);
    QueryButton(this, "BitBtn1", &TfrmScSubItemBkQry::BitBtn1Click);
    printButton()->hide();
    exportButton()->setObjectName(QStringLiteral("BitBtn2"));
    QList<GridColumn> columns = OrderColumns();
    // Index 3 is the place right after PO_CODE. The date then goes to index 4, behind the status
    // just inserted, which gives PO_CODE, STATUS_CODE, CREATION_DATE, ITEM_CODE. Swapping the two
    // inserts would change that order.
    columns.insert(3, GridColumn::text(QStringLiteral("STATUS_CODE"), QStringLiteral("状态")));
    columns.insert(4, GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("下单日期")));
    columns << GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("材料编码"))
            << GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("材料名称"))
            << GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位"))
            << GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("需要数量"))
            << GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("已发数量"))
            << GridColumn::number(QStringLiteral("QTY_used"), QStringLiteral("已用数量"))
            << GridColumn::number(QStringLiteral("QTY_NdBack"), QStringLiteral("需要退回"))
            << GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("完好退库"))
            << GridColumn::number(QStringLiteral("Trans_QUANTITY2"), QStringLiteral("退库废品"));
    setColumns(columns);
    wwDBGrid1 = grid();
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });
}

void TfrmScSubItemBkQry::BitBtn1Click()
{
    // The codes are passed as typed, without trimming. The end is the first instant of the day in
    // dtpk2, so to include a full day the operator picks the day after it.
    setStatement(MaterialToComeBack(edtVencode->text(), edtItemcode->text(), dtpk1->date().startOfDay(),
                                    dtpk2->date().startOfDay()),
                 QStringLiteral("ID"));
    runQuery();
}

// The base class is built from the parameter `dm`, since dm_ is not yet bound at that point: bases
// are initialised before members.
TfrmSCQRYSUB::TfrmSCQRYSUB(TdmUpdata& dm, QWidget* parent) : sales::TQueryListForm(FormContextOf(dm), parent), dm_(dm)
{
    setObjectName(QStringLiteral("frmSCQRYSUB"));
    setWindowTitle(QStringLiteral("外协发料查询"));
    resize(1200, 660);
    cbxVendow = new QComboBox(this);
    cbxVendow->setObjectName(QStringLiteral("cbxVendow"));
    // Editable, so that a code can be typed that is not in the list.
    cbxVendow->setEditable(true);
    cbxVendow->setMinimumContentsLength(18);
    // A combo box selects the first item it is given. The blank entry takes that place, so the
    // window opens with no subcontractor chosen instead of the first one in the list.
    cbxVendow->addItem(QString());
    // Read inside guarded and after the blank entry is in place, so the box can still be used with
    // typed codes when no choices are added.
    guarded([&] { cbxVendow->addItems(VendorChoiceTexts(dm_.Data_01())); });
    filterBar()->addInput(QStringLiteral("外协商："), cbxVendow);
    const QDate today = dm_.Today().date();
    // From the first of the current month to tomorrow: on 2024-05-10 this gives 2024-05-01 to
    // 2024-05-11. The other window looks back a fixed 30 days instead.
    dtpk1 = MaterialDateEdit(this, "dtpk1", QDate(today.year(), today.month(), 1));
    dtpk2 = MaterialDateEdit(this, "dtpk2", today.addDays(1));
    filterBar()->addInput(QStringLiteral("下单日期："), dtpk1);
    filterBar()->addInput(QStringLiteral("至"), dtpk2);
    edtInput = CodeEdit(this, "edtInput");
    edtSubItem = CodeEdit(this, "edtSubItem");
    filterBar()->addInput(QStringLiteral("产品编码前几位是："), edtInput);
    filterBar()->addInput(QStringLiteral("材料编码前几位是："), edtSubItem);
    CheckBox1 = new QCheckBox(QStringLiteral("只查询未核销物料（选）"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    filterBar()->addInput(QString(), CheckBox1);
    QueryButton(this, "btnSerch", &TfrmSCQRYSUB::btnSerchClick);
    printButton()->hide();
    exportButton()->setObjectName(QStringLiteral("BitBtn2"));
    QList<GridColumn> columns = OrderColumns();
    // These columns go after the shared ones, so no positions have to be counted here. Their names
    // must match the result columns of MaterialIssued.
    columns << GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("合格数量"))
            << GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("材料编码"))
            << GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("材料名称"))
            << GridColumn::text(QStringLiteral("UNIT_CODE"), QStringLiteral("单位"))
            << GridColumn::number(QStringLiteral("NEED_QTY"), QStringLiteral("需要数量"))
            << GridColumn::number(QStringLiteral("Qty_add"), QStringLiteral("补料数量"))
            << GridColumn::number(QStringLiteral("QTY_ALLOTED"), QStringLiteral("已发数量"))
            << GridColumn::number(QStringLiteral("QTY_used"), QStringLiteral("已用数量"))
            << GridColumn::number(QStringLiteral("QTY_UsedInworkAdd"), QStringLiteral("加工损耗"))
            << GridColumn::number(QStringLiteral("backQty"), QStringLiteral("已退数量"))
            << GridColumn::number(QStringLiteral("QTY_NdBack"), QStringLiteral("需要退回"))
            << GridColumn::number(QStringLiteral("QryDef"), QStringLiteral("差异"))
            << GridColumn::text(QStringLiteral("Back_state"), QStringLiteral("核销"));
    setColumns(columns);
    gridScSub = grid();
    gridScSub->setObjectName(QStringLiteral("gridScSub"));
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), [this] { close(); });
}

void TfrmSCQRYSUB::btnSerchClick()
{
    // The filter is filled by position. The two dates share a type, as do the three texts, so
    // swapping them would still compile but search the wrong column or range. The subcontractor is
    // passed as the whole text of the box, either "code__name" or what was typed. The dates go as
    // plain days, not as midnights as in BitBtn1Click.
    setStatement(MaterialIssued({cbxVendow->currentText(), dtpk1->date(), dtpk2->date(), edtInput->text(),
                                 edtSubItem->text(), CheckBox1->isChecked()}),
                 QStringLiteral("ID"));
    runQuery();
}

} // namespace tarn::purchasing
