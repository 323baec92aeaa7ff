/*
 * Holds the payables windows: finance review of receipts and deliveries, returns, the building and
 * transfer of statements, and payments. The review form shows one document with its lines on a
 * first page and lines of many documents on a second; its line edits are written at once, and the
 * move to the next state is left to FinConfirm. The statement form works in order: query, build,
 * then submit or cancel, with the listed keys and queried_ deciding what is allowed. The transfer
 * windows are shared base classes filled in by a Kind, and RegisterPayableForms ties the forms to
 * their menu codes.
 */
#include "finance/payables/PayableForms.h"
#include "finance/ListedDocs.h"
#include "finance/payables/FinConfirm.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/KitForm.h"
#include "platform/ui/ListForm.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "platform/ui/PagedQueryModel.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/RowInspector.h"
#include "shared/FormKit.h"
#include "shared/FormRegistry.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QRegularExpression>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarn::finance {

namespace {

using ui::GridColumn;
using ui::InspectorRow;

// Doubles as the signal colour for differences and for lower quality; FinLineColour returns either
// this or no colour.
const QColor FinRed(0xD0, 0x10, 0x10);

// The review form and the statement form both take their from and to pickers from here, so the two
// show days in the same format.
QDateEdit* PayablesDate(const QString& name, const QDate& day)
{
    auto* d = new QDateEdit(day);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

bool Differs(const QVariant& a, const QVariant& b)
{
    return a.toDouble() != b.toDouble();
}

// The lines of one document (or, withDocument, of every document of tab 2); deliveries show
// their contract quantity and freight, tab 2 of deliveries lets finance correct the order
// prices, and the foreign-currency price shows only where currencies are kept (201135).
QList<GridColumn> FinLineColumns(bool withDocument, bool deliveries, bool currency)
{
    // Must agree with FinLineEdits::Editable, which opens the same two order prices under the same
    // condition. This flag makes the cells editable in the grid; the list there decides which
    // fields are accepted for writing.
    const bool orderPrices = deliveries && withDocument;
    QList<GridColumn> c;
    if (withDocument)
        c << GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"));
    // The page for a single delivery shows DEPT_AFFIRM, the mark ConfirmDelivery checks. The other
    // grids show FIN_AFFIRM, which ConfirmReceipt and ConfirmAll check. Showing the wrong one
    // would let the operator tick lines and still be refused.
    if (deliveries && !withDocument)
        c << GridColumn::flag(QStringLiteral("DEPT_AFFIRM"), QStringLiteral("确认"), true);
    else
        c << GridColumn::flag(QStringLiteral("FIN_AFFIRM"), QStringLiteral("财务确认"), true);
    // With lines of many documents together the item code leads the row, and it was added above;
    // for a single document it follows the mark.
    if (!withDocument)
        c << GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码"));
    c << GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称"))
      << GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("入库数量"))
      << GridColumn::number(QStringLiteral("QTY_ACCEPT"), QStringLiteral("合格数量"))
      << GridColumn::text(QStringLiteral("ItemClass"), QStringLiteral("品质"))
      << GridColumn::text(QStringLiteral("Ven_Item_Pay_Unit"), QStringLiteral("结算单位"))
      << GridColumn::number(QStringLiteral("VenUnitChgeRate"), QStringLiteral("换算率"), true)
      << GridColumn::number(QStringLiteral("Price_Of_Unit_INV_Notax"), QStringLiteral("订单未税单价"), orderPrices)
      << GridColumn::number(QStringLiteral("Price_Of_Unit_INV"), QStringLiteral("订单含税单价"), orderPrices);
    // Receipts show the foreign-currency price whatever the setting; the currency flag decides for
    // deliveries alone.
    if (!deliveries || currency)
        c << GridColumn::number(QStringLiteral("CurrencyPrice_NoTax"), QStringLiteral("原币未税单价"));
    c << GridColumn::number(QStringLiteral("Price_of_Unit"), QStringLiteral("仓库单价"))
      << GridColumn::number(QStringLiteral("QTY_DEPT_AFFIRM"), QStringLiteral("采购确认数量"))
      << GridColumn::number(QStringLiteral("Price_Of_Unit_DEPT_Notax"), QStringLiteral("采购未税单价"))
      << GridColumn::number(QStringLiteral("Price_Of_Unit_DEPT"), QStringLiteral("采购含税单价"))
      << GridColumn::number(QStringLiteral("QTY_FIN_AFFIRM"), QStringLiteral("财务数量"), true)
      << GridColumn::number(QStringLiteral("Price_Of_Unit_FIN_Notax"), QStringLiteral("财务未税单价"), true)
      << GridColumn::number(QStringLiteral("Price_Of_Unit_FIN"), QStringLiteral("财务含税单价"), true)
      << GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true);
    // These three fields are the ones Editable adds for deliveries, so a receipt neither shows
    // them nor opens them for editing.
    if (deliveries)
        c << GridColumn::number(QStringLiteral("SOURCE_LINE_QTY"), QStringLiteral("合同数量"), true)
          << GridColumn::number(QStringLiteral("SHIP_MONEY_ACT"), QStringLiteral("运费单价"), true)
          << GridColumn::text(QStringLiteral("SHIP_CODE_ACT"), QStringLiteral("运单号"), true);
    c << GridColumn::text(QStringLiteral("PERSON_DEPT_AFFIRM"), QStringLiteral("采购确认人"))
      << GridColumn::dateTime(QStringLiteral("TIME_DEPT_AFFIRM"), QStringLiteral("采购确认时间"));
    return c;
}

// Red cells of a receipt line: prices apart from the order's, quantities apart from
// purchasing's, every other cell of a line of a lower quality class (lines page only).
QColor FinLineColour(const std::function<QVariant(const QString&)>& v, const QString& field, bool linesPage)
{
    // Upper case makes the test independent of how the caller spells the column. The checks run in
    // order and the first hit decides; both cells of a differing pair turn red, so the operator
    // sees the two values that disagree.
    const QString f = field.toUpper();
    if ((f == QLatin1String("PRICE_OF_UNIT_DEPT_NOTAX") || f == QLatin1String("PRICE_OF_UNIT_INV_NOTAX"))
        && Differs(v(QStringLiteral("Price_Of_Unit_DEPT_Notax")), v(QStringLiteral("Price_Of_Unit_INV_Notax"))))
        return FinRed;
    // An order price of 0 is red even when the department price is 0 as well. AutoConfirm holds
    // such a receipt back for the same reason, so the colour shows why it stayed.
    if ((f == QLatin1String("PRICE_OF_UNIT_DEPT") || f == QLatin1String("PRICE_OF_UNIT_INV"))
        && (Differs(v(QStringLiteral("Price_Of_Unit_DEPT")), v(QStringLiteral("Price_Of_Unit_INV")))
            || v(QStringLiteral("Price_Of_Unit_INV")).toDouble() == 0))
        return FinRed;
    // With 10 confirmed by the department and 8 by finance, both quantity cells turn red; with 10
    // and 10 neither does.
    if ((f == QLatin1String("QTY_DEPT_AFFIRM") || f == QLatin1String("QTY_FIN_AFFIRM"))
        && Differs(v(QStringLiteral("QTY_DEPT_AFFIRM")), v(QStringLiteral("QTY_FIN_AFFIRM"))))
        return FinRed;
    // Reached when no pair above has matched. An empty class is not "1" either, so a line without
    // a class is coloured as well.
    if (linesPage && v(QStringLiteral("ItemClass")).toString().trimmed() != QLatin1String("1"))
        return FinRed;
    // A default QColor is invalid, which stands for no special colour.
    return {};
}

// Column set for the heads of statements in the transfer window. The names are fields of the
// statement table, so a column added here has to exist there.
QList<GridColumn> StatementColumns()
{
    return {GridColumn::text(QStringLiteral("InvCode"), QStringLiteral("结账单号")),
            GridColumn::text(QStringLiteral("SupplierCode"), QStringLiteral("供商编码")),
            GridColumn::text(QStringLiteral("SupplierName"), QStringLiteral("供商名称")),
            GridColumn::text(QStringLiteral("Payment"), QStringLiteral("付款天数")),
            GridColumn::text(QStringLiteral("other"), QStringLiteral("其他")),
            GridColumn::text(QStringLiteral("Description"), QStringLiteral("说明")),
            GridColumn::text(QStringLiteral("Audit1_Name"), QStringLiteral("结转人")),
            GridColumn::dateTime(QStringLiteral("Audit1_DATE"), QStringLiteral("结转时间")),
            GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间"))};
}

// Shared by the draft page of the statement form and by both line grids of the transfer window, so
// a change here shows in all three places.
QList<GridColumn> StatementLineColumns()
{
    return {GridColumn::number(QStringLiteral("Line"), QStringLiteral("行号"), false, true),
            GridColumn::text(QStringLiteral("PoRvNo"), QStringLiteral("入库单号")),
            GridColumn::text(QStringLiteral("POCode"), QStringLiteral("订单号")),
            GridColumn::text(QStringLiteral("SupplyNote"), QStringLiteral("送货单号")),
            GridColumn::dateTime(QStringLiteral("RecvDate"), QStringLiteral("入库时间")),
            GridColumn::text(QStringLiteral("ItemCode"), QStringLiteral("物料编码")),
            GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("物料名称")),
            GridColumn::text(QStringLiteral("CItemCode"), QStringLiteral("供商物料编码")),
            GridColumn::text(QStringLiteral("LotNo"), QStringLiteral("批号")),
            GridColumn::number(QStringLiteral("QcevQty"), QStringLiteral("数量")),
            GridColumn::number(QStringLiteral("Price"), QStringLiteral("含税单价")),
            GridColumn::number(QStringLiteral("Price_NoTax"), QStringLiteral("未税单价")),
            GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种")),
            GridColumn::date(QStringLiteral("NdPayDate"), QStringLiteral("应付日期")),
            GridColumn::number(QStringLiteral("Pay"), QStringLiteral("已核消金额"))};
}

// tick separates the two tabs of the payment transfer. The open tab gets the tick column and an
// editable description, in line with descriptionEditable in that form's Kind; the done tab gets
// neither and words the used amount differently.
QList<GridColumn> PaymentColumns(bool tick)
{
    QList<GridColumn> c;
    if (tick)
        c << GridColumn::flag(QStringLiteral("oPstate"), QStringLiteral("选"), true);
    c << GridColumn::text(QStringLiteral("PayCode"), QStringLiteral("付款单号"))
      << GridColumn::text(QStringLiteral("SupplierCode"), QStringLiteral("供商编码"))
      << GridColumn::text(QStringLiteral("SupplierName"), QStringLiteral("供商名称"))
      << GridColumn::number(QStringLiteral("Money"), QStringLiteral("付款金额"))
      << GridColumn::number(QStringLiteral("HaveUsedMoney"), tick ? QStringLiteral("已用金额") : QStringLiteral("已核消金额"))
      << GridColumn::text(QStringLiteral("Description"), QStringLiteral("说明"), tick);
    return c;
}

} // namespace

// --- Lines finance edits --------------------------------------------------------------------

QStringList FinLineEdits::Editable(bool deliveries, bool ordersTab)
{
    // One list serves two purposes: the review form opens its cells from it, and writeValue
    // refuses a field that is not in it. A column made editable in the grid but missing here would
    // be turned down when its value is written.
    QStringList fields{QStringLiteral("FIN_AFFIRM"), QStringLiteral("DEPT_AFFIRM"), QStringLiteral("QTY_FIN_AFFIRM"),
                       QStringLiteral("Price_Of_Unit_FIN_Notax"), QStringLiteral("Price_Of_Unit_FIN"), QStringLiteral("VenUnitChgeRate"),
                       QStringLiteral("COMMENT")};
    if (deliveries)
        fields << QStringLiteral("SOURCE_LINE_QTY") << QStringLiteral("SHIP_MONEY_ACT") << QStringLiteral("SHIP_CODE_ACT");
    if (deliveries && ordersTab)
        fields << QStringLiteral("Price_Of_Unit_INV_Notax") << QStringLiteral("Price_Of_Unit_INV");
    return fields;
}

// A column name cannot be passed as a parameter, so it becomes part of the SQL text and must first
// be found in the list. The name written is the list's own spelling; the pattern is anchored at
// both ends, so Price_Of_Unit_INV does not pick Price_Of_Unit_INV_Notax.
void FinLineEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    // The widest list is used, that of deliveries on the second page, because this method is not
    // told which form or page the edit comes from. The narrower choice is made where the cells are
    // opened.
    const QStringList editable = Editable(true, true);
    if (!editable.contains(field, Qt::CaseInsensitive))
        throw db::DbError(QStringLiteral("not editable: ") + field);
    // Lines of a document finance has confirmed (or another operator took back) stay as they are.
    conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET %1 = ? WHERE id = ? AND doc_ID IN "
                             "(SELECT ID FROM inv_material_transactions_main WHERE CUR_STATE = '4')")
                  .arg(editable.filter(QRegularExpression(QLatin1Char('^') + field + QLatin1Char('$'),
                                                            QRegularExpression::CaseInsensitiveOption))
                           .value(0)),
              {value, key});
}

// Sets one mark on a whole selection of lines, and accepts just the two mark columns. The return
// value is the number of lines changed, which leaves out lines whose document is no longer in '4'.
int FinLineEdits::writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value)
{
    const bool fin = field.compare(QStringLiteral("FIN_AFFIRM"), Qt::CaseInsensitive) == 0;
    if (!fin && field.compare(QStringLiteral("DEPT_AFFIRM"), Qt::CaseInsensitive) != 0)
        throw db::DbError(QStringLiteral("not editable: ") + field);
    // Both placeholders are filled in a single arg call, so nothing inside the first text can be
    // taken for the second placeholder. The new value comes before the keys because its question
    // mark stands first in the statement.
    return conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET %1 = ? WHERE id IN (%2) AND doc_ID IN "
                                    "(SELECT ID FROM inv_material_transactions_main WHERE CUR_STATE = '4')")
                         .arg(fin ? QStringLiteral("FIN_AFFIRM") : QStringLiteral("DEPT_AFFIRM"), rows.listedKeys()),
                     QVariantList{value} + rows.values);
}

// --- Finance review of receipts -------------------------------------------------------------

TfrmInv_InDoc_FinAudit::TfrmInv_InDoc_FinAudit(TdmUpdata& dm, QWidget* parent) : TfrmInv_InDoc_FinAudit(dm, false, parent)
{
}

// Receipts and deliveries share this class, and deliveries_ picks queries, captions and button
// names. build has to come before listDocuments, which already uses the list and its detail model.
TfrmInv_InDoc_FinAudit::TfrmInv_InDoc_FinAudit(TdmUpdata& dm, bool deliveries, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), deliveries_(deliveries)
{
    setObjectName(deliveries ? QStringLiteral("TfrmInv_OutDoc_FinAudit_New1") : QStringLiteral("TfrmInv_InDoc_FinAudit"));
    setWindowTitle(deliveries ? QStringLiteral("销售发货复核") : QStringLiteral("财务送货复核"));
    build();
    listDocuments();
    // The delivery form's menu code is named outright, since a static member is not looked up
    // through the derived class. The lambda below copies the string because it runs long after
    // this constructor has returned.
    const QString code = QString::fromLatin1(deliveries ? TfrmInv_OutDoc_FinAudit_New1::MenuCode : MenuCode);
    setCloseWork([this, code] { dm_.RecountWorkNum(code); });
}

// The lists hold a pointer to edits_ and lambdas that use this object. They are deleted here,
// while the members still exist; left to the base class they would outlast edits_.
TfrmInv_InDoc_FinAudit::~TfrmInv_InDoc_FinAudit()
{
    delete all_;
    delete docs_;
}

// Receipts hide lines already confirmed unless the box is ticked; deliveries show the whole
// document. Because the condition is part of the text, a change of the box takes effect only when
// the detail is set again with a new text.
QString TfrmInv_InDoc_FinAudit::linesSql() const
{
    QString sql = QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE doc_ID = ?");
    if (!deliveries_ && !showAll_->isChecked())
        sql += QStringLiteral(" AND ") + FinConfirm::UnconfirmedLine();
    return sql;
}

void TfrmInv_InDoc_FinAudit::build()
{
    // Both settings are read once, while the window is built. A change to them shows when the form
    // is opened the next time.
    const bool canEdit = dm_.GlobalParams().GetCanEdit();
    const bool currency = dm_.GlobalParams().GetSys201135();
    docs_ = new ui::ListForm(context());
    docs_->setObjectName(QStringLiteral("TInDocFinPage"));
    docs_->filterBar()->hide();
    docs_->grid()->setObjectName(QStringLiteral("Grid1"));
    docs_->setColumns({GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号")),
                       GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("订单号")),
                       GridColumn::text(QStringLiteral("OPERATE_TYPE"), QStringLiteral("类型")),
                       GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                       GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称")),
                       GridColumn::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("供应商送货单号")),
                       GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("入库时间")),
                       GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    // Has to be created before the setDetail call below, because linesSql reads the box for
    // receipts.
    showAll_ = new QCheckBox(QStringLiteral("显示已确认（选）"));
    showAll_->setObjectName(QStringLiteral("chk_ShowAll"));
    docs_->setDetail(FinLineColumns(false, deliveries_, currency), linesSql(), QStringLiteral("id"));
    docs_->detailGrid()->setObjectName(QStringLiteral("Grid3"));
    docs_->setDetailEdits(&edits_);
    // Without the edit permission no cell is opened, so the grids can be read but not changed.
    // With it, a changed cell is written at once and not gathered up for a later save.
    if (canEdit)
        for (const QString& field : FinLineEdits::Editable(deliveries_, false))
            docs_->setDetailEditable(field, ui::ListWrite::AtOnce);
    // The colours are worked out from the values of the row as the detail model holds them now.
    // The last argument turns on the colouring by quality class, which the second page leaves off.
    docs_->setDetailCellColors([this](int row, const QString& field) {
        ui::PagedQueryModel* m = docs_->detailModel();
        return FinLineColour([&](const QString& f) { return m->value(row, f); }, field, true);
    });
    vendor_ = new QComboBox;
    vendor_->setObjectName(QStringLiteral("cbxVendow"));
    vendor_->setEditable(true);
    vendor_->setMinimumContentsLength(24);
    // The blank first entry stands for no supplier. BitBtn1Click accepts it for deliveries and
    // refuses it for receipts.
    vendor_->addItem(QString());
    // The box is filled once, when the window opens, with the parties that have documents waiting
    // in '4'. A failure here is handled by guarded, and the operator can still type a code.
    guarded([&] {
        db::Query q = dm_.Data_01().query(
            QStringLiteral("SELECT DISTINCT VENDOR_CODE, vendor_name FROM inv_material_transactions_main WHERE ")
            + (deliveries_ ? QStringLiteral("OPERATE_TYPE = 'SO' AND Transaction_type = 'O'")
                           : QStringLiteral("(OPERATE_TYPE = 'PO' OR OPERATE_TYPE = 'SC') AND Transaction_type = 'I'"))
            + QStringLiteral(" AND CUR_STATE = '4' ORDER BY VENDOR_CODE"));
        // An entry joins code and name with two underscores, for example V001__Name. BitBtn1Click
        // cuts at the first such pair to get the code back, so the separator must be the same in
        // both places.
        while (q.next())
            vendor_->addItem(q.text(QStringLiteral("VENDOR_CODE")) + QStringLiteral("__") + q.text(QStringLiteral("vendor_name")));
    });
    docs_->addInput(deliveries_ ? QStringLiteral("客户：") : QStringLiteral("供应商："), vendor_);
    itemCode_ = new QLineEdit;
    itemCode_->setObjectName(QStringLiteral("edtItemcode"));
    itemCode_->setToolTip(QStringLiteral("完整的物料编码"));
    itemCode_->setMaxLength(30);
    docs_->addInput(QStringLiteral("物料编码："), itemCode_);
    if (!deliveries_)
        docs_->addInput(QString(), showAll_);
    // setDetail is called again since linesSql now gives another text. The totals follow, because
    // they are summed over the lines shown.
    connect(showAll_, &QCheckBox::toggled, this, [this, currency] {
        docs_->setDetail(FinLineColumns(false, deliveries_, currency), linesSql(), QStringLiteral("id"));
        showTotals();
    });
    docs_->addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), [this] { BitBtn1Click(); });
    docs_->addButton(QStringLiteral("btnFindItem"), QStringLiteral("查找"), [this] { btnFindItemClick(); });
    // Shared by the buttons that work on the current document: they need the edit permission and a
    // row to work on.
    const ui::ListButtonRule editRow{.needsEdit = true, .needsRow = true};
    docs_->addButton(QStringLiteral("btnAllSel"), QStringLiteral("全选"), [this] { btnAllSelClick(); }, editRow);
    docs_->addButton(QStringLiteral("btnAll_Not"), QStringLiteral("全不选"), [this] { btnAll_NotClick(); }, editRow);
    docs_->addButton(QStringLiteral("BitBtn4"), QStringLiteral("财务已确认"), [this] { BitBtn4Click(); }, editRow);
    // Offered for receipts alone, as AutoConfirm selects no deliveries.
    if (!deliveries_)
        docs_->addButton(QStringLiteral("BitBtn5"), QStringLiteral("自动确认无差别单据"), [this] { BitBtn5Click(); },
                         {.needsEdit = true});
    docs_->addButton(QStringLiteral("BitBtn3"), deliveries_ ? QStringLiteral("返回") : QStringLiteral("退出"), [this] { close(); });
    // Copies the bare supplier code into the box. It has no double underscore, so BitBtn1Click
    // takes it whole; the list itself stays as it is until the next query.
    connect(docs_->grid(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        const int row = docs_->currentRow();
        if (row >= 0)
            vendor_->setEditText(docs_->valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString().trimmed());
    });
    // The footers belong to the lines of the current document and go stale as soon as another row
    // is chosen.
    connect(docs_, &ui::ListForm::currentRowChanged, this, [this](int) { showTotals(); });
    addPage(docs_, deliveries_ ? QStringLiteral("销售发货复核") : QStringLiteral("财务送货复核"));

    all_ = new ui::ListForm(context());
    all_->setObjectName(QStringLiteral("TInDocFinAllPage"));
    all_->filterBar()->hide();
    all_->grid()->setObjectName(QStringLiteral("Grid2"));
    all_->setColumns(FinLineColumns(true, deliveries_, currency));
    all_->setEdits(&edits_);
    // The condition 1 = 0 matches no row, so the second page opens empty but with its columns and
    // key in place. BitBtn1Click puts in the real query.
    all_->setListQuery(QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE 1 = 0"), {}, QStringLiteral("id"));
    // The tick column has to be one of the two marks writeAll accepts. On this page it is
    // FIN_AFFIRM for deliveries too, and that is the mark ConfirmAll checks.
    all_->setTickColumn(QStringLiteral("FIN_AFFIRM"));
    // The second argument is true here, so on this page the order prices of deliveries can be
    // edited as well.
    if (canEdit)
        for (const QString& field : FinLineEdits::Editable(deliveries_, true))
            all_->setEditable(field, ui::ListWrite::AtOnce);
    if (QToolButton* b = all_->tickAllButton())
        b->setObjectName(QStringLiteral("BitBtn7"));
    // The name depends on the form because the confirm button further down is BitBtn6 for receipts
    // and BitBtn5 for deliveries. Keep the two choices in step, or two buttons of one form would
    // share a name.
    if (QToolButton* b = all_->untickAllButton())
        b->setObjectName(deliveries_ ? QStringLiteral("BitBtn6") : QStringLiteral("BitBtn8"));
    all_->setCellColors([this](int row, const QString& field) {
        return FinLineColour([&](const QString& f) { return all_->valueOfRow(row, f); }, field, false);
    });
    // The early start date makes the first query cover old documents too, and the end is set to
    // tomorrow. The dates limit this second page and not the list of documents.
    from_ = PayablesDate(QStringLiteral("DateTimePicker1"), QDate(2004, 1, 1));
    to_ = PayablesDate(QStringLiteral("DateTimePicker2"), dm_.Today().date().addDays(1));
    all_->addInput(QStringLiteral("从："), from_);
    all_->addInput(QStringLiteral("至："), to_);
    all_->addButton(QStringLiteral("BitBtn2"), QStringLiteral("输出当前未复核项目"),
                    [this] { all_->exportGrid(*all_->grid(), exportTitle()); });
    // Runs ConfirmAll, which goes by state and marks, so documents outside the dates and the
    // supplier on this page are confirmed as well.
    all_->addButton(deliveries_ ? QStringLiteral("BitBtn5") : QStringLiteral("BitBtn6"),
                    deliveries_ ? QStringLiteral("财务已确认") : QStringLiteral("确认并提交财务"), [this] { BitBtn6Click(); },
                    {.needsEdit = true});
    all_->runQuery();
    addPage(all_, QStringLiteral("全部未复核项目"));
    showPage(docs_);
}

// vendorCode_ is empty when the window opens, so the first list shows the documents of every
// party. After that it holds the code of the last accepted query, whatever has since been typed in
// the box.
void TfrmInv_InDoc_FinAudit::listDocuments()
{
    QString sql = deliveries_ ? FinConfirm::DeliveriesSql() : FinConfirm::ReceiptsSql();
    QVariantList values;
    if (!vendorCode_.isEmpty()) {
        sql += QStringLiteral(" AND VENDOR_CODE = ?");
        values << vendorCode_;
    }
    docs_->setListQuery(sql, values, QStringLiteral("ID"));
    docs_->runQuery();
    showTotals();
}

// Returns footer texts by field name, summed over the lines the detail model holds. With confirmed
// lines hidden, a receipt's totals cover just the remaining ones. With no current document the
// result is empty, and showTotals then clears the footers.
QHash<QString, QString> TfrmInv_InDoc_FinAudit::footers() const
{
    QHash<QString, QString> out;
    const int row = docs_->currentRow();
    if (row < 0)
        return out;
    double dept = 0, deptTax = 0, fin = 0, finTax = 0;
    ui::PagedQueryModel* m = docs_->detailModel();
    // A delivery multiplies its one quantity, Trans_QUANTITY, by three prices: foreign currency,
    // order and stock. Two lines of 10 at 5.00 and 4 at 2.50 give 60.00 under the price in
    // question. The quantity column has no sum of its own and carries the caption.
    if (deliveries_) {
        double currency = 0, order = 0, stock = 0;
        for (int r = 0; r < m->rowCount(); ++r) {
            const double q = m->value(r, QStringLiteral("Trans_QUANTITY")).toDouble();
            currency += q * m->value(r, QStringLiteral("CurrencyPrice_NoTax")).toDouble();
            order += q * m->value(r, QStringLiteral("Price_Of_Unit_INV_Notax")).toDouble();
            stock += q * m->value(r, QStringLiteral("Price_of_Unit")).toDouble();
        }
        out.insert(QStringLiteral("Trans_QUANTITY"), QStringLiteral("交货金额"));
        out.insert(QStringLiteral("CurrencyPrice_NoTax"), QString::number(currency, 'f', 2));
        out.insert(QStringLiteral("Price_Of_Unit_INV_Notax"), QString::number(order, 'f', 2));
        out.insert(QStringLiteral("Price_of_Unit"), QString::number(stock, 'f', 2));
        return out;
    }
    // A receipt has two quantities, and each is multiplied by its own prices: the department's by
    // the department prices, finance's by the finance prices. The two pairs of sums can then be
    // compared, without and with tax.
    for (int r = 0; r < m->rowCount(); ++r) {
        const double qd = m->value(r, QStringLiteral("QTY_DEPT_AFFIRM")).toDouble();
        const double qf = m->value(r, QStringLiteral("QTY_FIN_AFFIRM")).toDouble();
        dept += qd * m->value(r, QStringLiteral("Price_Of_Unit_DEPT_Notax")).toDouble();
        deptTax += qd * m->value(r, QStringLiteral("Price_Of_Unit_DEPT")).toDouble();
        fin += qf * m->value(r, QStringLiteral("Price_Of_Unit_FIN_Notax")).toDouble();
        finTax += qf * m->value(r, QStringLiteral("Price_Of_Unit_FIN")).toDouble();
    }
    out.insert(QStringLiteral("QTY_FIN_AFFIRM"), QStringLiteral("交货金额"));
    out.insert(QStringLiteral("Price_Of_Unit_DEPT_Notax"), QString::number(dept, 'f', 2));
    out.insert(QStringLiteral("Price_Of_Unit_DEPT"), QString::number(deptTax, 'f', 2));
    out.insert(QStringLiteral("Price_Of_Unit_FIN_Notax"), QString::number(fin, 'f', 2));
    out.insert(QStringLiteral("Price_Of_Unit_FIN"), QString::number(finTax, 'f', 2));
    return out;
}

// The field names are turned into column numbers at this point, so a footer stays under its column
// even when FinLineColumns puts the columns in another order.
void TfrmInv_InDoc_FinAudit::showTotals()
{
    QHash<int, QString> texts;
    const QHash<QString, QString> f = footers();
    for (auto it = f.begin(); it != f.end(); ++it)
        texts.insert(docs_->detailModel()->columnOf(it.key()), it.value());
    docs_->detailGrid()->setTotalTexts(texts);
}

// Takes the supplier from the box, lists the documents and sets the query of the second page. On a
// refusal vendorCode_ and both lists stay as they were.
bool TfrmInv_InDoc_FinAudit::BitBtn1Click()
{
    const QString text = vendor_->currentText().trimmed();
    // "V001__Name" gives V001, and a typed "V001" is used as it stands. The cut is at the first
    // pair of underscores, so a code must not contain such a pair itself.
    const int cut = text.indexOf(QStringLiteral("__"));
    const QString code = (cut >= 0 ? text.left(cut) : text).trimmed();
    if (code.isEmpty() && !deliveries_) {
        dm_.ShowMsg(QStringLiteral("frmInv_inDoc_POAudit"), QStringLiteral("MSG01"));
        return false;
    }
    vendorCode_ = code;
    listDocuments();
    // The lines are found through their documents, since state, kind, date and supplier are read
    // from the header table. The inner SELECT stays open here so that the supplier condition can
    // still be added; its closing bracket comes with the ORDER BY below.
    QString sql = QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE doc_ID IN (SELECT ID FROM "
                                 "inv_material_transactions_main WHERE CUR_STATE = '4' AND ")
                  + (deliveries_ ? QStringLiteral("OPERATE_TYPE = 'SO' AND Transaction_type = 'O'")
                                 : QStringLiteral("(OPERATE_TYPE = 'PO' OR OPERATE_TYPE = 'SC') AND Transaction_type = 'I'"))
                  + QStringLiteral(" AND DOC_CREATED_DATE >= ? AND DOC_CREATED_DATE <= ?");
    // Both ends are included: the first day counts from its start and the last day to its end, so
    // a document dated on the last day is found whatever its time.
    QVariantList values{TdmUpdata::StartOfDay(QDateTime(from_->date(), QTime(0, 0))),
                        TdmUpdata::EndOfDay(QDateTime(to_->date(), QTime(0, 0)))};
    if (!code.isEmpty()) {
        sql += QStringLiteral(" AND VENDOR_CODE = ?");
        values << code;
    }
    all_->setListQuery(sql + QStringLiteral(") ORDER BY ITEM_CODE, CREATION_DATE"), values, QStringLiteral("id"));
    all_->runQuery();
    return true;
}

// Confirms the current document as a whole. FinConfirm tells the operator about a refusal itself,
// so this just returns false and leaves the lists unchanged.
bool TfrmInv_InDoc_FinAudit::BitBtn4Click()
{
    const int row = docs_->currentRow();
    if (row < 0)
        return false;
    bool done = false;
    const int docId = docs_->keyOfRow(row).toInt();
    guarded([&] { done = deliveries_ ? FinConfirm::ConfirmDelivery(dm_, docId) : FinConfirm::ConfirmReceipt(dm_, docId); });
    if (!done)
        return false;
    // A confirmed document has left '4', so reading the list again takes it out and the totals
    // must follow the new current row.
    docs_->readAgain();
    showTotals();
    // With nothing left to review the window closes. The timer of 0 puts the close off until the
    // event loop runs again, so that the form is not taken down inside the click handler of its
    // own button.
    if (docs_->rowCount() == 0)
        QTimer::singleShot(0, this, [this] { close(); });
    return true;
}

// Uses the supplier of the last query, not the text in the box; before the first query that is
// empty and means all suppliers. The state of the box for confirmed lines is passed on, because it
// decides which lines AutoConfirm compares. The window closes whatever the count is.
int TfrmInv_InDoc_FinAudit::BitBtn5Click()
{
    int done = 0;
    guarded([&] { done = FinConfirm::AutoConfirm(dm_, vendorCode_, showAll_->isChecked()); });
    QTimer::singleShot(0, this, [this] { close(); });
    return done;
}

// Documents may have left either page, so both lists are read again, and after them the totals,
// which depend on the current row of the first.
int TfrmInv_InDoc_FinAudit::BitBtn6Click()
{
    int done = 0;
    guarded([&] { done = FinConfirm::ConfirmAll(dm_, deliveries_); });
    all_->readAgain();
    docs_->readAgain();
    showTotals();
    return done;
}

// Marks the lines of the current document, including any the grid does not show. For a receipt
// with confirmed lines hidden, the newly marked lines then disappear from the grid.
void TfrmInv_InDoc_FinAudit::btnAllSelClick()
{
    const int row = docs_->currentRow();
    if (row < 0)
        return;
    guarded([&] {
        // The state is tested again in the statement itself, because another operator may have
        // moved the document since the list was read; in that case no line changes. The column is
        // the mark shown on this page.
        dm_.Data_01().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET %1 = 'Y' WHERE doc_ID = ? AND doc_ID IN "
                                          "(SELECT ID FROM inv_material_transactions_main WHERE CUR_STATE = '4')")
                               .arg(deliveries_ ? QStringLiteral("DEPT_AFFIRM") : QStringLiteral("FIN_AFFIRM")),
                           {docs_->keyOfRow(row)});
    });
    docs_->detailModel()->refresh();
    showTotals();
}

// The reverse of btnAllSelClick, also for lines that are not shown: confirmed lines that were
// hidden get 'N' and come back into the grid. The document cannot be confirmed after that until
// its lines are marked again.
void TfrmInv_InDoc_FinAudit::btnAll_NotClick()
{
    const int row = docs_->currentRow();
    if (row < 0)
        return;
    guarded([&] {
        dm_.Data_01().exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET %1 = 'N' WHERE doc_ID = ? AND doc_ID IN "
                                          "(SELECT ID FROM inv_material_transactions_main WHERE CUR_STATE = '4')")
                               .arg(deliveries_ ? QStringLiteral("DEPT_AFFIRM") : QStringLiteral("FIN_AFFIRM")),
                           {docs_->keyOfRow(row)});
    });
    docs_->detailModel()->refresh();
    showTotals();
}

// Looks for the next document after the current one that has the item, so pressing the button
// again moves on through the list. The code must match exactly.
bool TfrmInv_InDoc_FinAudit::btnFindItemClick()
{
    const QString code = itemCode_->text().trimmed();
    if (code.isEmpty()) {
        op().showMessage(QStringLiteral("请输入物料编码"), TdmUpdata::ProgramTitle());
        return false;
    }
    const QVariantList shown = docs_->keysShown();
    // With no current row the search value is empty, indexOf gives -1, and the search starts at
    // position 0. With the third of five documents current the index is 2, so the fourth and fifth
    // are searched.
    const int current = shown.indexOf(docs_->currentRow() < 0 ? QVariant() : docs_->keyOfRow(docs_->currentRow()));
    QVariant doc, line;
    guarded([&] {
        // Lines hidden from the grid are left out of the search as well; otherwise it could stop
        // at a document in which the line found cannot be selected.
        const QString extra = deliveries_ || showAll_->isChecked() ? QString() : QStringLiteral(" AND ") + FinConfirm::UnconfirmedLine();
        for (const QVariant& key : shown.mid(current + 1)) {
            // MIN turns several matching lines into one, the line with the lowest id. It also
            // returns a row when nothing matches, and the value in it is then null, which is what
            // the next test relies on.
            const QVariant hit = dm_.Data_01().scalar(QStringLiteral("SELECT MIN(id) FROM inv_material_transactions_Detail WHERE "
                                                                     "doc_ID = ? AND ITEM_CODE = ?")
                                                          + extra,
                                                      {key, code});
            if (!hit.isNull()) {
                doc = key;
                line = hit;
                return;
            }
        }
    });
    if (doc.isNull()) {
        op().showMessage(deliveries_ ? QStringLiteral("没有找到，可能仓库还在处理，或已经提交到财务")
                                     : QStringLiteral("没有找到，可能还没有提交到财务"),
                         TdmUpdata::ProgramTitle());
        if (docs_->rowCount() > 0)
            docs_->grid()->setCurrentSourceRow(0);
        return false;
    }
    // The document has to be made current first, because the detail model holds the lines of the
    // current document and the line is looked up there. A row number below 0 means the line is not
    // in the grid, and then just the document is selected.
    docs_->grid()->setCurrentSourceRow(docs_->rowOfKey(doc));
    const int r = docs_->detailModel()->rowOfKey(line);
    if (r >= 0)
        docs_->detailGrid()->setCurrentSourceRow(r);
    return true;
}

// The first part comes from the message texts and differs by form; the dates are those in the
// pickers now, for example "from: 2024-01-01 to: 2024-01-31".
QString TfrmInv_InDoc_FinAudit::exportTitle() const
{
    return (deliveries_ ? dm_.GetMsg(QStringLiteral("frmInv_OutDoc_OMAudit"), QStringLiteral("MSG03"))
                        : dm_.GetMsg(QStringLiteral("frmInv_InDoc_FinAudit"), QStringLiteral("MSG02")))
           + QStringLiteral("from: ")
           + from_->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" to: ")
           + to_->date().toString(QStringLiteral("yyyy-MM-dd"));
}

// The flag is the whole difference; the rest of the behaviour comes from the shared review form.
TfrmInv_OutDoc_FinAudit_New1::TfrmInv_OutDoc_FinAudit_New1(TdmUpdata& dm, QWidget* parent)
    : TfrmInv_InDoc_FinAudit(dm, true, parent)
{
}

// --- Returns --------------------------------------------------------------------------------

TfrmPO_Out_FinFIRM_New::TfrmPO_Out_FinFIRM_New(TdmUpdata& dm, QWidget* parent)
    : purchasing::TReturnList(dm, QStringLiteral("4"), QString::fromLatin1(MenuCode), FormContextOf(dm), parent)
{
    setObjectName(QStringLiteral("TfrmPO_Out_FinFIRM_New"));
    setWindowTitle(QStringLiteral("采购订单退货处理"));
    // The opState column is the operator's tick; ConfirmReturn sets it back to 'N' on the header
    // when it moves the return on.
    setColumns({GridColumn::flag(QStringLiteral("opState"), QStringLiteral("操作(选)"), true),
                GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("采购订单")),
                GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供应商编码")),
                GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("供应商名称")),
                GridColumn::date(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("退货日期")),
                GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    // ITEM_ID is selected though no column shows it, because showPicture reads it from the detail
    // model to find the picture. Dropping it from the SELECT would leave the picture box without a
    // key to look up.
    setDetail({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
               GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
               GridColumn::number(QStringLiteral("Trans_QUANTITY"), QStringLiteral("退货量")),
               GridColumn::number(QStringLiteral("QTY_DEPT_AFFIRM"), QStringLiteral("采购确认数量")),
               GridColumn::number(QStringLiteral("Price_Of_Unit_DEPT"), QStringLiteral("采购确认单价")),
               GridColumn::number(QStringLiteral("QTY_FIN_AFFIRM"), QStringLiteral("财务数量"), true),
               GridColumn::number(QStringLiteral("Price_Of_Unit_FIN"), QStringLiteral("财务含税单价"), true),
               GridColumn::text(QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("库位")),
               GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"), true)},
              QStringLiteral("SELECT id, ITEM_ID, ITEM_CODE, ITEM_NAME, Trans_QUANTITY, QTY_DEPT_AFFIRM, Price_Of_Unit_DEPT, "
                             "QTY_FIN_AFFIRM, Price_Of_Unit_FIN, WAREHOUSE_AREA_LOCATION_CODE, COMMENT "
                             "FROM inv_material_transactions_Detail WHERE doc_ID = ?"),
              QStringLiteral("id"));
    setDetailEdits(&edits_);
    // Finance corrects its own quantity, its price and the remark; the department's figures beside
    // them stay read-only. The edits are written at once, so nothing is pending when btn_OKClick
    // runs.
    if (dm.GlobalParams().GetCanEdit())
        for (const char* field : {"QTY_FIN_AFFIRM", "Price_Of_Unit_FIN", "COMMENT"})
            setDetailEditable(QString::fromLatin1(field), ui::ListWrite::AtOnce);
    picture_ = new ui::PictureBox;
    picture_->setObjectName(QStringLiteral("ItemPicture"));
    picture_->setMinimumSize(160, 120);
    addInput(QStringLiteral("物料图片："), picture_);
    // Connected after the detail is set up, because a Qt view gets a new selection model when it
    // is given a model, and a connection to the former one would no longer fire.
    connect(detailGrid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showPicture(); });
    addButton(QStringLiteral("btn_OK"), QStringLiteral("完成并提交"), [this] { btn_OKClick(); }, {.needsEdit = true});
    addButton(QStringLiteral("BitBtn3"), QStringLiteral("关闭"), [this] { close(); });
    runQuery();
}

TfrmPO_Out_FinFIRM_New::~TfrmPO_Out_FinFIRM_New() = default;

// Shows the picture of the current line's item. The image starts out null and stays so when no
// line is current or no picture is stored, and setting it then clears the picture of the line
// before.
void TfrmPO_Out_FinFIRM_New::showPicture()
{
    const int line = detailGrid()->currentSourceRow();
    QImage image;
    if (line >= 0)
        guarded([&] {
            const QVariant blob = dm_.Data_01().scalar(QStringLiteral("SELECT ItemImage FROM inv_items_Image WHERE ID = ?"),
                                                       {detailModel()->value(line, QStringLiteral("ITEM_ID"))});
            image.loadFromData(blob.toByteArray());
        });
    picture_->setImage(image);
}

// The ticked returns are confirmed one by one, each in a transaction of its own inside
// ConfirmReturn. One that is refused is not counted and does not stop the others: of three ticked
// with one already taken, the result is 2.
int TfrmPO_Out_FinFIRM_New::btn_OKClick()
{
    int done = 0;
    guarded([&] {
        for (const QVariant& id : ticked())
            if (FinConfirm::ConfirmReturn(dm_, id.toInt()))
                ++done;
    });
    // The follow-up runs just when at least one return has moved; otherwise the list and its ticks
    // stay as they are.
    if (done > 0)
        afterMove();
    return done;
}

// --- Statements -----------------------------------------------------------------------------

TfrmFNINVINPUT::TfrmFNINVINPUT(TdmUpdata& dm, QWidget* parent)
    : ui::PageHolder(FormContextOf(dm), parent), dm_(dm), statement_(dm)
{
    // build comes first because btnQryClick reads the pickers and fills the list it creates.
    setObjectName(QStringLiteral("TfrmFNINVINPUT"));
    setWindowTitle(QStringLiteral("应付结账单"));
    build();
    btnQryClick();
    queried_ = false; // the opening list does not enable building
    // The kept keys are held through the database connection and have to be given up when the
    // window closes. That step has its own guarded, so an error in it does not keep the recount of
    // the menu from running.
    setCloseWork([this] {
        guarded([&] { kept_.forget(dm_.Data_01()); });
        dm_.RecountWorkNum(QString::fromLatin1(MenuCode));
    });
}

// The button rules of the list call statement_ and sendNewAllowed through this object, so the list
// goes before the members do.
TfrmFNINVINPUT::~TfrmFNINVINPUT()
{
    delete receipts_;
}

void TfrmFNINVINPUT::build()
{
    receipts_ = new ui::ListForm(context());
    receipts_->setObjectName(QStringLiteral("TPayableReceiptsPage"));
    receipts_->filterBar()->hide();
    receipts_->grid()->setObjectName(QStringLiteral("Grid1"));
    receipts_->setColumns({GridColumn::text(QStringLiteral("INV_DOC_CODE"), QStringLiteral("入库单号")),
                           GridColumn::text(QStringLiteral("OPERATE_DOC_CODE"), QStringLiteral("订单号")),
                           GridColumn::text(QStringLiteral("OPERATE_TYPE"), QStringLiteral("类型")),
                           GridColumn::text(QStringLiteral("VENDOR_CODE"), QStringLiteral("供商代码")),
                           GridColumn::text(QStringLiteral("vendor_name"), QStringLiteral("供商名称")),
                           GridColumn::text(QStringLiteral("PlanPrtCode_cst"), QStringLiteral("送货单号")),
                           GridColumn::dateTime(QStringLiteral("DOC_CREATED_DATE"), QStringLiteral("单据日期")),
                           GridColumn::number(QStringLiteral("PAY_TIME_LONG"), QStringLiteral("付款天数")),
                           GridColumn::text(QStringLiteral("COMMENT"), QStringLiteral("备注"))});
    receipts_->setDetail({GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                          GridColumn::text(QStringLiteral("ITEM_NAME"), QStringLiteral("物料名称")),
                          GridColumn::text(QStringLiteral("CstItemCode"), QStringLiteral("供商物料编码")),
                          GridColumn::text(QStringLiteral("CstLotNo"), QStringLiteral("批号")),
                          GridColumn::number(QStringLiteral("QTY_FIN_AFFIRM"), QStringLiteral("财务数量")),
                          GridColumn::number(QStringLiteral("Price_Of_Unit_FIN_Notax"), QStringLiteral("未税单价")),
                          GridColumn::number(QStringLiteral("Price_Of_Unit_FIN"), QStringLiteral("含税单价")),
                          GridColumn::text(QStringLiteral("Currency"), QStringLiteral("币种"))},
                         QStringLiteral("SELECT * FROM inv_material_transactions_Detail WHERE doc_ID = ?"), QStringLiteral("id"));
    // The default range runs from the first of January of the current year to tomorrow.
    const QDate today = dm_.Today().date();
    from_ = PayablesDate(QStringLiteral("DateTimePicker1"), QDate(today.year(), 1, 1));
    to_ = PayablesDate(QStringLiteral("DateTimePicker2"), today.addDays(1));
    vendor_ = new QLineEdit;
    vendor_->setObjectName(QStringLiteral("edtVencode"));
    vendor_->setMaxLength(30);
    receipts_->addInput(QStringLiteral("从："), from_);
    receipts_->addInput(QStringLiteral("至："), to_);
    receipts_->addInput(QStringLiteral("供商代码："), vendor_);
    // Querying is blocked while a draft exists, because a query replaces listed_, from which the
    // draft was built. Submitting or cancelling the draft opens it again.
    receipts_->addButton(QStringLiteral("btnQry"), QStringLiteral("查询"), [this] { btnQryClick(); },
                         {.formAllows = [this] { return !statement_.IsBuilt(); }});
    receipts_->addButton(QStringLiteral("btnSendNew"), QStringLiteral("生成结账单"), [this] { btnSendNewClick(); },
                         {.needsEdit = true, .formAllows = [this] { return sendNewAllowed(); }});
    receipts_->addButton(QStringLiteral("BitBtn3"), QStringLiteral("关闭"), [this] { close(); });
    // Fills the box for the next query only. The statement goes by listed_.vendor, so the operator
    // has to query with this supplier before building becomes possible.
    connect(receipts_->grid(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        const int row = receipts_->currentRow();
        if (row >= 0)
            vendor_->setText(receipts_->valueOfRow(row, QStringLiteral("VENDOR_CODE")).toString().trimmed());
    });
    addPage(receipts_, QStringLiteral("待处理入库单"));

    // The supplier fields are read-only because the supplier is settled by the query the draft was
    // built from; the number, the other field and the description stay open. The page calls back
    // here to submit or cancel and does not touch the statement itself.
    auto* page = new StatementDraftPage(
        context(),
        {InspectorRow::text(QStringLiteral("InvCode"), QStringLiteral("结账单号")),
         InspectorRow::text(QStringLiteral("SupplierCode"), QStringLiteral("供商编码"), true),
         InspectorRow::text(QStringLiteral("SupplierName"), QStringLiteral("供商名称"), true),
         InspectorRow::text(QStringLiteral("Payment"), QStringLiteral("付款天数"), true),
         InspectorRow::text(QStringLiteral("other"), QStringLiteral("其他")),
         InspectorRow::text(QStringLiteral("Description"), QStringLiteral("说明"))},
        StatementLineColumns(), [this] { btnAplyClick(); }, [this] { btnCancelClick(); });
    page->setObjectName(QStringLiteral("TPayableStatementPage"));
    statementPage_ = page;
    addPage(page, QStringLiteral("新生成的结账单"));
    showPage(receipts_);
}

// Four things must hold: a query by the operator since the last reset, no draft yet, a supplier in
// that query, and at least one receipt listed. The supplier is required because the list can cover
// several, while a statement is built for one.
bool TfrmFNINVINPUT::sendNewAllowed() const
{
    return queried_ && !statement_.IsBuilt() && !listed_.vendor.trimmed().isEmpty() && !listed_.keys.isEmpty();
}

void TfrmFNINVINPUT::btnQryClick()
{
    // The values are copied out of the boxes, so typing in them later changes neither the list nor
    // the statement built from it.
    listed_ = {from_->date(), to_->date(), vendor_->text(), {}};
    // The keys of the receipts this query lists are kept now: the list shows those however
    // often it reads again (a sort or a page reads the query again), and a statement takes
    // those; a receipt confirmed since is none of them.
    if (!guarded([&] { listed_.keys = PayableStatement::ListReceipts(dm_, kept_, listed_.from, listed_.to, listed_.vendor); }))
        listed_.keys.clear();
    // The list query is narrowed to the kept keys, so what the operator sees and what
    // btnSendNewClick takes are the same receipts.
    const auto list = PayableStatement::ReceiptList(dm_, listed_.from, listed_.to, listed_.vendor);
    const auto only = kept_.only(list.first, list.second);
    receipts_->setListQuery(only.first, only.second, QStringLiteral("ID"));
    receipts_->runQuery();
    // Set even when listing the keys failed; in that case the keys are empty, and sendNewAllowed
    // still refuses to build.
    queried_ = true;
    receipts_->readAgain();
}

// Take hands over the listed keys and Build makes the draft from them. Build is skipped when Take
// refuses, and on any failure the receipts page stays in front.
bool TfrmFNINVINPUT::btnSendNewClick()
{
    bool built = false;
    // The receipts listed, whatever the boxes hold or the database has confirmed since the query.
    guarded([&] { built = statement_.Take(listed_.keys) && statement_.Build(listed_.vendor); });
    if (!built)
        return false;
    showStatement();
    showPage(statementPage_);
    return true;
}

// Without a draft the page gets null pointers. Calling this after building, submitting or
// cancelling therefore brings the page in line with the statement whichever way it went.
void TfrmFNINVINPUT::showStatement()
{
    statementPage_->showStatement(statement_.IsBuilt() ? &statement_.Header() : nullptr,
                                  statement_.IsBuilt() ? &statement_.Lines() : nullptr);
}

bool TfrmFNINVINPUT::btnAplyClick()
{
    // A header value typed and refused (said) stops the submission.
    if (!ui::EndHeldTyping(statementPage_->header(), &op()))
        return false;
    bool done = false;
    guarded([&] { done = statement_.Submit(); });
    if (!done)
        return false;
    // After a submission everything from the last query is dropped: the supplier, the keys and the
    // permission to build. The next statement has to start with a new query.
    showStatement();
    vendor_->clear();
    queried_ = false;
    listed_.keys.clear();
    // The shown list still depends on the kept keys, so once they are given up its query is
    // replaced by one that matches nothing, and the submitted receipts do not stay in view.
    guarded([&] { kept_.forget(dm_.Data_01()); });
    receipts_->setListQuery(QStringLiteral("SELECT * FROM inv_material_transactions_main WHERE 1 = 0"), {}, QStringLiteral("ID"));
    receipts_->runQuery();
    showPage(receipts_);
    return true;
}

// Drops the draft and goes back to the receipts, which are read again with the same query.
// queried_ is reset, so building needs a new query even though receipts are listed.
void TfrmFNINVINPUT::btnCancelClick()
{
    statement_.Cancel();
    showStatement();
    dm_.ShowMsg(QStringLiteral("frmFNINVINPUT"), QStringLiteral("MSG03"));
    queried_ = false;
    receipts_->readAgain();
    showPage(receipts_);
}

// --- Transfer of statements -----------------------------------------------------------------

TfrmFNPINVADT::TfrmFNPINVADT(TdmUpdata& dm, QWidget* parent)
    : StatementTransferForm(dm,
                            Kind{.table = QStringLiteral("FnApInvoice"),
                                 .linesTable = QStringLiteral("FnApInvoiceDetail"),
                                 .className = QStringLiteral("TfrmFNPINVADT"),
                                 .title = QStringLiteral("应付结账单结转"),
                                 .pagePrefix = QStringLiteral("TStatements"),
                                 .doneStates = QStringLiteral("3, 4"),
                                 .offStates = QStringLiteral("5"),
                                 .recount = {QString::fromLatin1(MenuCode), QStringLiteral("FNPNOPAYQRY")},
                                 .columns = StatementColumns(),
                                 .lineColumns = StatementLineColumns(),
                                 .offLineColumns = StatementLineColumns(),
                                 .transfer = &PayableTransfer::TransferStatement},
                            parent)
{
}

// --- Payments -------------------------------------------------------------------------------

PaymentDocument::PaymentDocument(TdmUpdata& dm)
    : MoneyDocument(dm, Kind{.table = QStringLiteral("FnApPay1"),
                             .codeField = QStringLiteral("PayCode"),
                             .codeKind = 8022,
                             .partyField = QStringLiteral("SupplierID"),
                             .fault = &SupplierPayment::EntryFault,
                             .faultSection = QStringLiteral("frmFNINVINPUT"),
                             .nextMenu = QStringLiteral("FNPREVTOGL")})
{
}

TfrmFnApPay::TfrmFnApPay(TdmUpdata& dm, QWidget* parent)
    : ui::DocumentForm(FormContextOf(dm), data_, parent), dm_(dm), data_(dm)
{
    setObjectName(QStringLiteral("TfrmFnApPay"));
    setWindowTitle(QStringLiteral("付款单录入"));
    setHeaderRows({InspectorRow::text(QStringLiteral("PayCode"), QStringLiteral("付款单号"), true),
                   InspectorRow::text(QStringLiteral("SupplierCode"), QStringLiteral("供商编码")),
                   InspectorRow::text(QStringLiteral("SupplierName"), QStringLiteral("供商名称"), true),
                   InspectorRow::number(QStringLiteral("Money"), QStringLiteral("本次付款金额")),
                   InspectorRow::text(QStringLiteral("HaveUsedMoney"), QStringLiteral("已用金额"), true),
                   InspectorRow::text(QStringLiteral("Description"), QStringLiteral("说明")),
                   InspectorRow::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立时间")),
                   InspectorRow::text(QStringLiteral("CREATED_BY"), QStringLiteral("建立人"), true)});
    setDocumentColumns({GridColumn::text(QStringLiteral("SupplierCode"), QStringLiteral("供商编码")),
                        GridColumn::text(QStringLiteral("SupplierName"), QStringLiteral("供商名称")),
                        GridColumn::text(QStringLiteral("PayCode"), QStringLiteral("付款单号")),
                        GridColumn::number(QStringLiteral("Money"), QStringLiteral("付款金额"))});
    // A payment has no lines, so the line grid gets no columns and is hidden where the form has
    // one.
    setLineColumns({});
    if (linesGrid())
        linesGrid()->hide();
    // Offers the suppliers by code and name. The ID is selected as well, because it is the key the
    // handler below stores as SupplierID.
    vendor_ = inspector()->setLookup(
        QStringLiteral("SupplierCode"),
        std::make_shared<ui::LookupSource>(dm_.Data_01(), QStringLiteral("SELECT ID, CODE, NAME FROM VENDOR_Detail")),
        {{QStringLiteral("CODE"), QStringLiteral("供商编码")}, {QStringLiteral("NAME"), QStringLiteral("供商名称")}});
    if (vendor_) {
        vendor_->setObjectName(QStringLiteral("lkpcbbVencode"));
        vendor_->setOperator(&dm_.Op());
    }
    // Three cases are passed over: another field, a row that is not valid, and a moment when no
    // payment is open, in which case row 0 of the header would not exist.
    connect(inspector(), &ui::RowInspector::lookupChosen, this, [this](const QString& field, const ui::LookupRow& row) {
        if (field.compare(QStringLiteral("SupplierCode"), Qt::CaseInsensitive) != 0 || !row.isValid()
            || data_.header().rowCount() == 0)
            return;
        // ID, code and name are set together so that they cannot come to name different suppliers.
        // Choosing a supplier also stamps the payment with today's date and the current user.
        db::DataSet& h = data_.header();
        h.setValue(0, QStringLiteral("SupplierID"), row.key);
        h.setValue(0, QStringLiteral("SupplierCode"), row.code);
        h.setValue(0, QStringLiteral("SupplierName"), row.name);
        h.setValue(0, QStringLiteral("CREATION_DATE"), dm_.Today());
        h.setValue(0, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
        // The values went straight into the data set and not through the inspector, which has to
        // be told to show them.
        inspector()->refresh();
    });
    // Comes last, when the rows, columns and look-up it fills are all in place.
    showFirst();
}

TfrmFnApPay::~TfrmFnApPay() = default;

// The base class decides first, since it may refuse the close. The menu's count is brought up to
// date only when the window really closes.
void TfrmFnApPay::closeEvent(QCloseEvent* event)
{
    ui::DocumentForm::closeEvent(event);
    if (event->isAccepted())
        dm_.RecountWorkNum(QString::fromLatin1(MenuCode));
}

// --- Transfer of payments -------------------------------------------------------------------

TfrmFNApPayAdt::TfrmFNApPayAdt(TdmUpdata& dm, QWidget* parent)
    : MoneyTransferForm(dm,
                        Kind{.table = QStringLiteral("FnApPay1"),
                             .className = QStringLiteral("TfrmFNApPayAdt"),
                             .title = QStringLiteral("付款单结转"),
                             .menuCode = QString::fromLatin1(MenuCode),
                             .openTab = QStringLiteral("待处理付款单"),
                             .doneTab = QStringLiteral("已处理付款单"),
                             .pagePrefix = QStringLiteral("TPayments"),
                             .partyCaption = QStringLiteral("供商编码："),
                             .partyColumn = QStringLiteral("SupplierCode"),
                             .closeCaption = QStringLiteral("关闭"),
                             .toDays = 0,
                             .descriptionEditable = true,
                             .openColumns = PaymentColumns(true),
                             .doneColumns = PaymentColumns(false),
                             .transfer = &SupplierPayment::TransferPayment,
                             .sendBack = &SupplierPayment::SendBack,
                             .refusedSection = QStringLiteral("frmFNINVINPUT"),
                             .refusedKey = QStringLiteral("MSG11")},
                        parent)
{
}

// Ties each form to its menu code. The lambdas just describe how to create a form; none is built
// while registering. The code given here is the one the form passes to its recount where it has
// one, so both must come from the same MenuCode constant.
void RegisterPayableForms(FormRegistry& registry)
{
    registry.Register(QString::fromLatin1(TfrmInv_OutDoc_FinAudit_New1::MenuCode),
                      FormOf(QStringLiteral("TfrmInv_OutDoc_FinAudit_New1"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_OutDoc_FinAudit_New1(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmPO_Out_FinFIRM_New::MenuCode),
                      FormOf(QStringLiteral("TfrmPO_Out_FinFIRM_New"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmPO_Out_FinFIRM_New(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmInv_InDoc_FinAudit::MenuCode),
                      FormOf(QStringLiteral("TfrmInv_InDoc_FinAudit"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmInv_InDoc_FinAudit(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNINVINPUT::MenuCode),
                      FormOf(QStringLiteral("TfrmFNINVINPUT"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNINVINPUT(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNPINVADT::MenuCode),
                      FormOf(QStringLiteral("TfrmFNPINVADT"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNPINVADT(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFnApPay::MenuCode),
                      FormOf(QStringLiteral("TfrmFnApPay"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFnApPay(dm, parent); }));
    registry.Register(QString::fromLatin1(TfrmFNApPayAdt::MenuCode),
                      FormOf(QStringLiteral("TfrmFNApPayAdt"),
                             [](TdmUpdata& dm, QWidget* parent) { return new TfrmFNApPayAdt(dm, parent); }));
}

} // namespace tarn::finance
