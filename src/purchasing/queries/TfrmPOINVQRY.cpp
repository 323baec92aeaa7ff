/*
 * Lists receipt lines of one order kind, fixed when the window is built, and leads from a line to
 * its order. Two paths set the list's statement: btnFindClick takes the filter from the input
 * boxes and insists on a vendor, while findReceipt asks for one receipt document and ignores the
 * boxes. ShowReceipt is the way in for other windows and ends in findReceipt. N1Click goes
 * outwards, opening the order query that suits the row's item and searching there for the row's
 * order code.
 */
#include "purchasing/queries/TfrmPOINVQRY.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "purchasing/queries/TfrmPOORDQRY.h"
#include "shared/FormKit.h"
#include "shared/ShellServices.h"
#include "shared/TdmUpdata.h"
#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

QDateEdit* ReceiptDateEdit(QWidget* parent, const char* name, const QDate& day)
{
    auto* edit = new QDateEdit(day, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

// Both order kinds share this list. The first argument of a column is the field it reads, so it
// has to match a column that ReceiptLines selects.
QList<ui::GridColumn> ReceiptColumns()
{
    using ui::GridColumn;
    return {GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
            GridColumn::text(QStringLiteral("VENDOR_NAME"), QStringLiteral("供应商名称")),
            GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("订单编号")),
            GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("入库时间")),
            GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
            GridColumn::text(QStringLiteral("UNIT_OF_ISSUE"), QStringLiteral("单位")),
            GridColumn::number(QStringLiteral("QTY_NEEDED"), QStringLiteral("需要数量")),
            GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("接收数量")),
            GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("合格数量")),
            GridColumn::text(QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("结算单位")),
            GridColumn::number(QStringLiteral("QTY_INV_AFFIRM"), QStringLiteral("结算数量")),
            GridColumn::number(QStringLiteral("VenUnitChgeRate"), QStringLiteral("换算率")),
            GridColumn::number(QStringLiteral("NUM_SEND"), QStringLiteral("送检数量")),
            GridColumn::number(QStringLiteral("NUM_CHECK"), QStringLiteral("检验数量")),
            GridColumn::text(QStringLiteral("CHECK_RESULT"), QStringLiteral("检验结果")),
            GridColumn::number(QStringLiteral("NUM_ReWork"), QStringLiteral("退货数量")),
            GridColumn::number(QStringLiteral("NUM_blank_out"), QStringLiteral("报废数量")),
            GridColumn::number(QStringLiteral("NUM_bad_Incheck"), QStringLiteral("检验损坏")),
            GridColumn::number(QStringLiteral("NUM_degrade"), QStringLiteral("降级数量")),
            GridColumn::text(QStringLiteral("bug1"), QStringLiteral("缺陷1")),
            GridColumn::text(QStringLiteral("bug2"), QStringLiteral("缺陷2")),
            GridColumn::text(QStringLiteral("bug3"), QStringLiteral("缺陷3")),
            GridColumn::text(QStringLiteral("bug_comment"), QStringLiteral("缺陷说明")),
            GridColumn::text(QStringLiteral("disqualification_Reason1"), QStringLiteral("不合格原因1")),
            GridColumn::text(QStringLiteral("disqualification_Reason2"), QStringLiteral("不合格原因2")),
            GridColumn::text(QStringLiteral("disqualification_Reason3"), QStringLiteral("不合格原因3")),
            GridColumn::text(QStringLiteral("disqualification_comment"), QStringLiteral("不合格说明")),
            GridColumn::text(QStringLiteral("CHECK_LOCATION"), QStringLiteral("检验库位")),
            GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("检验备注")),
            GridColumn::text(QStringLiteral("treat_with_method_code"), QStringLiteral("处理方式")),
            GridColumn::text(QStringLiteral("treat_with_method_comment"), QStringLiteral("处理说明")),
            GridColumn::text(QStringLiteral("treat_with_people"), QStringLiteral("处理人")),
            GridColumn::text(QStringLiteral("alarm_level_code"), QStringLiteral("警报级别")),
            GridColumn::text(QStringLiteral("alarm_comment"), QStringLiteral("警报说明")),
            GridColumn::number(QStringLiteral("lose_money"), QStringLiteral("损失金额"))};
}

} // namespace

TfrmPOINVQRY::TfrmPOINVQRY(TdmUpdata& dm, QWidget* parent) : TfrmPOINVQRY(dm, OrderKind::Purchase, parent) {}

// The kind decides the object name, the title, the vendor label and the context menu here, and
// later the statement and the warning text.
TfrmPOINVQRY::TfrmPOINVQRY(TdmUpdata& dm, OrderKind kind, QWidget* parent)
    : sales::TQueryListForm(FormContextOf(dm), parent), dm_(dm), kind_(kind)
{
    const bool po = kind == OrderKind::Purchase;
    setObjectName(po ? QStringLiteral("frmPOINVQRY") : QStringLiteral("frmScInvQry"));
    setWindowTitle(po ? QStringLiteral("采购入库查询") : QStringLiteral("外协入库查询"));
    resize(1200, 680);
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setMaxLength(30); // a vendor code
    filterBar()->addInput(po ? QStringLiteral("供应商编码：") : QStringLiteral("外协商编码："), edtCode);
    edtItemcode = new QLineEdit(this);
    edtItemcode->setObjectName(QStringLiteral("edtItemcode"));
    edtItemcode->setMaxLength(30);
    filterBar()->addInput(QStringLiteral("物料编码："), edtItemcode);
    const QDate today = dm_.Today().date();
    dtpk1 = ReceiptDateEdit(this, "dtpk1", today.addDays(-30));
    // With tomorrow as the end, today's receipts are inside the period whether or not the end day
    // itself counts. Opened on 10 May, the boxes read 10 April and 11 May.
    dtpk2 = ReceiptDateEdit(this, "dtpk2", today.addDays(1));
    filterBar()->addInput(QStringLiteral("入库日期："), dtpk1);
    filterBar()->addInput(QStringLiteral("至"), dtpk2);
    filterBar()->queryButton()->setObjectName(QStringLiteral("btnFind"));
    filterBar()->queryButton()->setText(QStringLiteral("查询"));
    // Drops the connections this signal already has to the form, so that a search from the button
    // has to pass btnFindClick's vendor check.
    disconnect(filterBar(), &ui::FilterBar::queryRequested, this, nullptr);
    connect(filterBar(), &ui::FilterBar::queryRequested, this, &TfrmPOINVQRY::btnFindClick);
    printButton()->hide();
    exportButton()->setObjectName(QStringLiteral("BitBtn1"));

    setColumns(ReceiptColumns());
    Grid8 = grid();
    Grid8->setObjectName(QStringLiteral("Grid8"));
    // A subcontract window gets no context menu entry, and its N1 stays null.
    if (po) {
        N1 = new QAction(QStringLiteral("查询采购订单"), this);
        N1->setObjectName(QStringLiteral("N1"));
        connect(N1, &QAction::triggered, this, &TfrmPOINVQRY::N1Click);
        Grid8->setContextMenuPolicy(Qt::ActionsContextMenu);
        Grid8->addAction(N1);
    }
    addButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), [this] { close(); });
}

// The vendor is the one required input; the item box may be left blank. A refused search returns
// before setStatement, so the list and its statement stay as they were.
bool TfrmPOINVQRY::btnFindClick()
{
    if (edtCode->text().trimmed().isEmpty()) {
        context().op->showMessage(kind_ == OrderKind::Purchase ? QStringLiteral("请输入供应商编码")
                                                               : QStringLiteral("请输入外协商编码"));
        return false;
    }
    // The filter is filled by position: vendor, item, first day, last day, document. The first two
    // are both text, so swapping them would still compile and search for the wrong things.
    setStatement(ReceiptLines(kind_, {edtCode->text(), edtItemcode->text(), dtpk1->date(), dtpk2->date(), {}}),
                 QStringLiteral("ID"));
    runQuery();
    return true;
}

// MenuCode and ClassName are looked up in this class, so a call written as
// TfrmScInvQry::ShowReceipt would open the purchase window too.
bool TfrmPOINVQRY::ShowReceipt(TdmUpdata& dm, const QString& receiptCode)
{
    if (!dm.Shell().OpenFunction(QString::fromLatin1(MenuCode)))
        return false;
    auto* form = qobject_cast<TfrmPOINVQRY*>(dm.Shell().FormInstance(QString::fromLatin1(ClassName)));
    if (!form)
        return false;
    form->findReceipt(receiptCode);
    return true;
}

// Needs no vendor, since the filter carries the document alone. The input boxes are not updated to
// match; the next press of 查询 goes back to what they hold.
void TfrmPOINVQRY::findReceipt(const QString& receiptCode)
{
    ReceiptFilter f;
    f.document = receiptCode;
    setStatement(ReceiptLines(kind_, f), QStringLiteral("ID"));
    runQuery();
}

// The item's source picks the window, not the order itself. For a line with item A100, source PO
// and order P0012, TfrmPOORDQRY opens and searches for P0012; with another source, or none filled
// in, TfrmSCORDQRY does.
bool TfrmPOINVQRY::N1Click()
{
    const int row = currentRow();
    if (row < 0)
        return false;
    QString source;
    dm_.GetItemSourceTypeByCode(valueOfRow(row, QStringLiteral("ITEM_CODE")).toString().trimmed(), source);
    const QString cls = QString::fromLatin1(source.trimmed() == QLatin1String("PO") ? TfrmPOORDQRY::ClassName
                                                                                     : TfrmSCORDQRY::ClassName);
    ShowFormWithRights(dm_, context(), cls, N1->text());
    // The cast to the purchase class also fits TfrmSCORDQRY, which derives from it, so one call
    // serves both. FindOrderCode then searches orders of that window's own kind.
    auto* orders = qobject_cast<TfrmPOORDQRY*>(dm_.Shell().FormInstance(cls));
    if (!orders)
        return false;
    orders->FindOrderCode(valueOfRow(row, QStringLiteral("OPERATE_DOC_CODE")).toString());
    return true;
}

// Hands the subcontract kind to the shared constructor; the behaviour stays in the base class.
TfrmScInvQry::TfrmScInvQry(TdmUpdata& dm, QWidget* parent) : TfrmPOINVQRY(dm, OrderKind::Subcontract, parent) {}

} // namespace tarn::purchasing
