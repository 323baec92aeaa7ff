/*
 * Leads from an item code to the totals of its open purchase lines and to the button that builds a
 * receipt from them. The item code decides which vendors can be chosen; item, vendor and due date
 * then go both to the shared PoCollectReceipt and into the grid's query. Ticks live in the window
 * until the calculation hands their keys to the receipt, which returns the totals and says whether
 * a receipt may be created. Two flags, locked_ and canCreate_, drive the buttons through their
 * formAllows checks, so updateActions() has to follow each change of them.
 */
#include "purchasing/receiving/collect/TCollectLinesPage.h"
#include "platform/os/Operator.h"
#include "platform/ui/FilterBar.h"
#include "platform/ui/GridView.h"
#include "platform/ui/ListRowsModel.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/LookupSource.h"
#include "purchasing/receiving/collect/PoCollectReceipt.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include "platform/ui/DateEdit.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QToolButton>

namespace tarn::purchasing {

namespace {

// A box for a computed figure: it starts at 0 and is read-only, so its text changes by code alone.
// The object name is the handle by which the box can be found from outside.
QLineEdit* CollectFigure(const char* name)
{
    auto* edit = new QLineEdit(QStringLiteral("0"));
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setMaximumWidth(110);
    return edit;
}

// Without decimals the number gets up to 15 significant digits, which hides binary noise: 0.1 +
// 0.2 shows as 0.3 and 1234.5 stays 1234.5. With decimals the places are fixed: 3.456 with 2 shows
// as 3.46.
QString CollectShown(double v, int decimals = -1)
{
    return decimals < 0 ? QString::number(v, 'g', 15) : QString::number(v, 'f', decimals);
}

} // namespace

TCollectLinesPage::TCollectLinesPage(TdmUpdata& dm, PoCollectReceipt& receipt, ui::FormContext ctx, QWidget* parent)
    : ui::ListForm(std::move(ctx), parent), dm_(dm), receipt_(receipt)
{
    setObjectName(QStringLiteral("TCollectLinesPage"));
    setWindowTitle(QStringLiteral("订单查询"));
    filterBar()->hide();
    edtItemcode_ = new QLineEdit;
    edtItemcode_->setObjectName(QStringLiteral("edtItemcode"));
    edtItemcode_->setMaxLength(50);
    addInput(QStringLiteral("物料编码："), edtItemcode_);
    vendors_ = new ui::LookupCombo;
    vendors_->setObjectName(QStringLiteral("wwDBLookupCombo1"));
    vendors_->setMinimumWidth(200);
    vendors_->setAllowEmpty(true);
    vendors_->setOperator(&op());
    addInput(QStringLiteral("供应商："), vendors_);
    // The due-date limit starts at the day given by the data module, not at the clock of this PC.
    dueBy_ = ui::NewDateEdit(dm_.TodayDateOnly());
    dueBy_->setObjectName(QStringLiteral("DateTimePicker1"));
    addInput(QStringLiteral("截止日期："), dueBy_);

    using ui::GridColumn;
    setColumns({GridColumn::flag(QStringLiteral("opState"), QStringLiteral("核消"), true),
                GridColumn::text(QStringLiteral("PO_CODE"), QStringLiteral("订单编号")),
                GridColumn::number(QStringLiteral("LINE_NUM"), QStringLiteral("行号"), false, true),
                GridColumn::text(QStringLiteral("ITEM_CODE"), QStringLiteral("物料编码")),
                GridColumn::date(QStringLiteral("POR_RECEIVE_DATE"), QStringLiteral("需交日期")),
                GridColumn::number(QStringLiteral("QUANTITY_COMMITTED"), QStringLiteral("订购数量")),
                GridColumn::number(QStringLiteral("QTY_RECEIVED"), QStringLiteral("已接收")),
                GridColumn::number(QStringLiteral("Ven_Unit_PRICE"), QStringLiteral("含税单价")),
                GridColumn::number(QStringLiteral("Ven_Unit_PRICE_Notax"), QStringLiteral("不含税单价")),
                GridColumn::text(QStringLiteral("EngComment"), QStringLiteral("技术要求"))});
    grid()->setObjectName(QStringLiteral("dbgPo_Line"));
    // Statement and key are the same as in btnSerchClick(), with blank values for now. The order
    // of the three values matters: item code, date limit, vendor.
    setListQuery(PoCollectReceipt::OpenLinesSelect(), {QString(), QDateTime(), 0}, QStringLiteral("ID"));
    setEditable(QStringLiteral("opState"), ui::ListWrite::InWindow);

    // The formAllows checks read locked_ when the actions are evaluated; changing the flag alone
    // does not repaint a button.
    search_ = addButton(QStringLiteral("btnSerch"), QStringLiteral("查询满足条件采购项"), [this] { btnSerchClick(); },
                        {.formAllows = [this] { return !locked_; }});
    all_ = addButton(QStringLiteral("sbtnOk"), QStringLiteral("全选"), [this] { sbtnOkClick(); },
                     {.formAllows = [this] { return !locked_; }});
    none_ = addButton(QStringLiteral("sbtnNo"), QStringLiteral("全不选"), [this] { sbtnNoClick(); },
                      {.formAllows = [this] { return !locked_; }});
    compute_ = addButton(QStringLiteral("BitBtn5"), QStringLiteral("计算可汇总入库量"), [this] { BitBtn5Click(); },
                         {.formAllows = [this] { return !locked_; }});

    // The calculation panel: totals of the ticked lines and the delivered quantity.
    edtTatal_ = CollectFigure("edtTatal");
    edtRev_ = CollectFigure("edtRev");
    edtCanIn_ = CollectFigure("edtCanIn");
    edtUnitPrice_ = CollectFigure("edtUnitPrice");
    edtUnitPriceNotax_ = CollectFigure("edtUnitPriceNotax");
    edtNdInQty_ = new QLineEdit;
    edtNdInQty_->setObjectName(QStringLiteral("edtNdInQty"));
    edtNdInQty_->setMaxLength(20);
    edtNdInQty_->setMaximumWidth(110);
    addInput(QStringLiteral("总下单量："), edtTatal_);
    addInput(QStringLiteral("已接收："), edtRev_);
    addInput(QStringLiteral("可入库量："), edtCanIn_);
    addInput(QStringLiteral("含税单价："), edtUnitPrice_);
    addInput(QStringLiteral("不含税单价："), edtUnitPriceNotax_);
    addInput(QStringLiteral("新入库量："), edtNdInQty_);
    // The two price boxes are filled by BitBtn5Click() though hidden; their values stay readable
    // through the accessors.
    edtUnitPrice_->hide();
    edtUnitPriceNotax_->hide();
    // Needs the edit right, an unlocked page and a calculation that allowed creation. The callback
    // is tested because the page can exist before setOnCreate() is called.
    create_ = addButton(QStringLiteral("btnCreate"), QStringLiteral("生成汇总入库单"), [this] {
            if (onCreate_)
                onCreate_();
        },
                        {.needsEdit = true, .formAllows = [this] { return !locked_ && canCreate_; }});

    // The vendor can arrive in two ways, typed into the box or picked from its list, and both must
    // end in vendorId_. No valid vendor is held as 0.
    connect(vendors_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        vendorId_ = vendors_->key().isValid() ? vendors_->key().toInt() : 0;
    });
    connect(vendors_, &ui::LookupCombo::rowChosen, this, [this](const ui::LookupRow& row) {
        vendorId_ = row.isValid() ? row.key.toInt() : 0;
    });
    // Finishing the item code already rebuilds the vendor list, so the choices match the new item
    // before the vendor box is opened.
    connect(edtItemcode_, &QLineEdit::editingFinished, this, [this] { wwDBLookupCombo1Enter(); });
}

TCollectLinesPage::~TCollectLinesPage() = default;

// Offers the vendors that have an order in state FIRMED or 6 with an open line of exactly the
// typed item. A missing quantity counts as 0: 100 committed with nothing recorded as received is
// open, 100 against 100 is not.
void TCollectLinesPage::wwDBLookupCombo1Enter()
{
    // Dropped before any check, since the vendor held so far belonged to the earlier item code.
    vendorId_ = 0;
    const QString code = edtItemcode_->text().trimmed();
    if (code.isEmpty()) {
        op().showMessage(QStringLiteral("请先输入完整的物料编码"));
        return;
    }
    if (!context().conn)
        return;
    vendors_->setSource(std::make_shared<ui::LookupSource>(
                            *context().conn,
                            QStringLiteral("SELECT DISTINCT h.VENDOR_ID AS ID, h.VENDOR_CODE AS CODE, h.VENDOR_NAME AS NAME "
                                           "FROM PO_HEADERS_ALL h WHERE h.STATUS_CODE IN ('FIRMED', '6') AND EXISTS (SELECT 1 "
                                           "FROM PO_LINE_ALL l WHERE l.HEADER_ID = h.ID AND l.ITEM_CODE = ? AND "
                                           "COALESCE(l.QUANTITY_COMMITTED, 0) > COALESCE(l.QTY_RECEIVED, 0))"),
                            QVariantList{code}),
                        {{QStringLiteral("CODE"), QStringLiteral("供应商编码")}, {QStringLiteral("NAME"), QStringLiteral("供应商名称")}});
}

// The receipt checks the limits first through ListLines(); if it refuses or the call fails, the
// grid keeps its former query and rows.
bool TCollectLinesPage::btnSerchClick()
{
    // A vendor present in the box wins over the remembered one; otherwise vendorId_ stays as the
    // box's handlers left it.
    if (vendors_->key().isValid() && !vendors_->key().isNull())
        vendorId_ = vendors_->key().toInt();
    bool listed = false;
    if (!guarded([&] { listed = receipt_.ListLines(edtItemcode_->text(), vendorId_, dueBy_->date()); }) || !listed)
        return false;
    // The limit is passed as the midnight after the chosen day: for 10 May it is 11 May 00:00, so
    // a due time during 10 May still lies before it.
    setListQuery(PoCollectReceipt::OpenLinesSelect(),
                 {edtItemcode_->text().trimmed(), QDateTime(dueBy_->date().addDays(1), QTime()), vendorId_},
                 QStringLiteral("ID"));
    if (!runQuery())
        return false;
    listRows()->sort(listRows()->columnOf(QStringLiteral("POR_RECEIVE_DATE")), Qt::AscendingOrder);
    for (QLineEdit* e : {edtTatal_, edtRev_, edtCanIn_})
        e->setText(QStringLiteral("0"));
    // The former totals belong to the former list, so creating is barred until the new lines have
    // been calculated.
    setCanCreate(false);
    return true;
}

void TCollectLinesPage::setTick(bool ticked)
{
    ui::ListRowsModel* rows = listRows();
    // The model loads rows in portions and rowCount() counts just those loaded. Without fetching
    // the rest first, lines further down would keep their old tick.
    while (rows->canFetchMore({}))
        rows->fetchMore({});
    const int column = rows->columnOf(QStringLiteral("opState"));
    for (int r = 0; r < rows->rowCount(); ++r)
        rows->setData(rows->index(r, column), int(ticked ? Qt::Checked : Qt::Unchecked), Qt::CheckStateRole);
}

void TCollectLinesPage::sbtnOkClick()
{
    setTick(true);
}

void TCollectLinesPage::sbtnNoClick()
{
    setTick(false);
}

// Passes the ticked keys to the receipt and lets it compute. If that is refused or throws, done
// stays false and the figures and the create button remain as they were; otherwise the receipt's
// own verdict decides whether creating is allowed.
bool TCollectLinesPage::BitBtn5Click()
{
    PoCollectReceipt::Totals t;
    bool can = false, done = false;
    guarded([&] {
        receipt_.SelectKeys(keysTickedInWindow(QStringLiteral("opState")));
        done = receipt_.Compute(t, can);
    });
    if (!done)
        return false;
    edtTatal_->setText(CollectShown(t.ordered));
    edtRev_->setText(CollectShown(t.received));
    edtCanIn_->setText(CollectShown(t.collectible));
    edtUnitPrice_->setText(CollectShown(t.price, 2));
    edtUnitPriceNotax_->setText(CollectShown(t.priceNotax, 2));
    setCanCreate(can);
    return true;
}

// Also disables the grid and the quantity box, so ticks and the delivered quantity cannot drift
// from the receipt built out of them.
void TCollectLinesPage::lockQuery(bool locked)
{
    locked_ = locked;
    grid()->setEnabled(!locked);
    edtNdInQty_->setReadOnly(locked);
    updateActions();
}

void TCollectLinesPage::setCanCreate(bool can)
{
    canCreate_ = can;
    updateActions();
}

} // namespace tarn::purchasing
