/*
 * Sets up the pages that show what belongs to one vendor. The log, credit and contact pages hand a
 * vendor data object to a shared partner page, which does the loading and saving, and add only
 * their titles, columns and typed access. The price page stands apart: it owns two data sets,
 * loads them itself and writes nothing. There a new vendor reloads the upper grid, and the row
 * chosen in it decides what the lower grid loads.
 */
#include "purchasing/vendors/TVendorPages.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/RowNavigator.h"
#include "platform/db/Query.h"
#include "purchasing/vendors/TVendorFollowData.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace tarn::purchasing {

using basedata::CodeListTexts;
using basedata::EditableDateTime;

// --- Contact log and to-dos ----------------------------------------------------------------------

TVendorLogPage::TVendorLogPage(TdmUpdata& dm, QWidget* parent)
    : TPartnerLogPage(dm, std::make_unique<TVendorLogData>(dm), std::make_unique<TVendorToDoData>(dm),
                      {QStringLiteral("TVendorLogPage"), QStringLiteral("沟通记录"), QStringLiteral("供应商编码"),
                                QStringLiteral("供应商名称"), QStringLiteral("当前客户（选）")},
                      parent)
{
    // Signal to signal: the partner page's choice is passed on with its id under the vendor's
    // name, so the window needs to know only the vendor signal.
    connect(this, &TPartnerLogPage::toDoPartnerChosen, this, &TVendorLogPage::toDoVendorChosen);
}

TVendorLogData& TVendorLogPage::LogData()
{
    return static_cast<TVendorLogData&>(Log());
}

TVendorToDoData& TVendorLogPage::ToDoData()
{
    return static_cast<TVendorToDoData&>(ToDos());
}

// --- Credit ------------------------------------------------------------------------------------------

TVendorCreditPage::TVendorCreditPage(TdmUpdata& dm, QWidget* parent)
    : TVendorRowsPage(dm, std::make_unique<TVendorCreditData>(dm), parent)
{
    setObjectName(QStringLiteral("TVendorCreditPage"));
    using ui::GridColumn;
    // The edit right is read once, here, so a page already built does not follow a later change of
    // the right.
    Build({EditableDateTime(QStringLiteral("Doing_DATE"), QStringLiteral("日期")),
           GridColumn::text(QStringLiteral("CREDIT_DEGREE"), QStringLiteral("信用等级"), true),
           GridColumn::text(QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), true),
           GridColumn::dateTime(QStringLiteral("CREATION_DATE"), QStringLiteral("建立日期"))},
          "gridCredit", dm.GlobalParams().GetCanEdit());
    // The grades are passed as a function, not as a finished list. This call and the hint below
    // find their column by name, so CREDIT_DEGREE must stay spelled as in Build.
    SetChoices(QStringLiteral("CREDIT_DEGREE"), [] { return TVendorCreditData::Grades(); });
    SetHint(QStringLiteral("CREDIT_DEGREE"), dm.GetMsg(QStringLiteral("frmPo_Vendor_New"), QStringLiteral("MSG09")));
}

TVendorCreditData& TVendorCreditPage::Data()
{
    // Valid only as long as the constructor passes a TVendorCreditData to the base.
    return static_cast<TVendorCreditData&>(Rows());
}

// --- Contacts -----------------------------------------------------------------------------------------

TVendorContactsPage::TVendorContactsPage(TdmUpdata& dm, QWidget* parent)
    : TVendorRowsPage(dm, std::make_unique<TVendorContactsData>(dm), parent)
{
    // Only the sex column is described here, because its stored values have to be paired with the
    // shown ones; BuildContacts of the partner page brings the other columns.
    setObjectName(QStringLiteral("TVendorContactsPage"));
    using ui::GridColumn;
    // Stored MALE / FEMALE, shown 男 / 女.
    BuildContacts(GridColumn::choice(QStringLiteral("CONTACT_SEX"), QStringLiteral("性别"),
                                     {{QStringLiteral("MALE"), QStringLiteral("男")}, {QStringLiteral("FEMALE"), QStringLiteral("女")}},
                                     true));
}

TVendorContactsData& TVendorContactsPage::Data()
{
    // Relies on the TVendorContactsData made in the constructor, as the other typed accessors do
    // on theirs.
    return static_cast<TVendorContactsData&>(Rows());
}

// --- Price list ----------------------------------------------------------------------------------------

TVendorPricesPage::TVendorPricesPage(TdmUpdata& dm, QWidget* parent) : QWidget(parent), dm_(dm)
{
    setObjectName(QStringLiteral("TVendorPricesPage"));
    using ui::GridColumn;
    pricesModel_ = new ui::DataSetModel(this);
    // The model keeps a pointer to a member of this page and does not own it. That is why the
    // destructor has to detach it and why each load is followed by a reload.
    pricesModel_->setDataSet(&prices_);
    pricesModel_->setColumns({GridColumn::text(QStringLiteral("INV_ITEM_CODE"), QStringLiteral("物料编码")),
                              GridColumn::text(QStringLiteral("INV_ITEM_NAME"), QStringLiteral("物料名称")),
                              GridColumn::text(QStringLiteral("SPECIFICATION"), QStringLiteral("规格")),
                              GridColumn::number(QStringLiteral("PRICE1"), QStringLiteral("结算单价1")),
                              GridColumn::number(QStringLiteral("Ven_Item_PRICE"), QStringLiteral("供应商单位单价")),
                              GridColumn::number(QStringLiteral("VenUnitChgeRate"), QStringLiteral("单位换算率"))});
    wwDBGrid4 = new ui::GridView(this);
    wwDBGrid4->setObjectName(QStringLiteral("wwDBGrid4"));
    wwDBGrid4->setSourceModel(pricesModel_);
    wwDBGrid4->setReadOnly(true);
    wwDBGrid4->setSelectionMode(QAbstractItemView::SingleSelection);

    othersModel_ = new ui::DataSetModel(this);
    othersModel_->setDataSet(&others_);
    othersModel_->setColumns({GridColumn::text(QStringLiteral("VenCode"), QStringLiteral("供应商编码")),
                              GridColumn::text(QStringLiteral("VenName"), QStringLiteral("供应商名称")),
                              GridColumn::number(QStringLiteral("PRICE1"), QStringLiteral("结算单价1")),
                              GridColumn::number(QStringLiteral("Ven_Item_PRICE"), QStringLiteral("供应商单位单价")),
                              GridColumn::number(QStringLiteral("VenUnitChgeRate"), QStringLiteral("单位换算率"))});
    wwDBGrid5 = new ui::GridView(this);
    wwDBGrid5->setObjectName(QStringLiteral("wwDBGrid5"));
    wwDBGrid5->setSourceModel(othersModel_);
    wwDBGrid5->setReadOnly(true);

    btnPrice = new QPushButton(QStringLiteral("报价维护"), this);
    btnPrice->setObjectName(QStringLiteral("btnPrice"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("供应商报价"), this));
    bar->addStretch();
    bar->addWidget(btnPrice);
    auto* split = new QSplitter(Qt::Vertical, this);
    // The price grid has to go in first: the stretch factors below go by position, 0 for this grid
    // and 1 for the box with the other vendors, so added height is shared about two to one.
    split->addWidget(wwDBGrid4);
    auto* othersBox = new QWidget(split);
    auto* othersLayout = new QVBoxLayout(othersBox);
    othersLayout->setContentsMargins(0, 0, 0, 0);
    othersLayout->addWidget(new QLabel(QStringLiteral("该物料的其它供应商"), othersBox));
    othersLayout->addWidget(wwDBGrid5, 1);
    split->addWidget(othersBox);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    // Connected only after setSourceModel, since a Qt view gets a new selection model with its
    // model and a connection to the earlier one would be lost. The slot asks the grid for its
    // source row instead of using the signal's index, because cdsVenItemsAfterScroll counts rows
    // in prices_.
    connect(wwDBGrid4->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { cdsVenItemsAfterScroll(wwDBGrid4->currentSourceRow()); });
}

// The data sets are members and die right after this body, whereas the models are child objects
// that QWidget's destructor deletes later. Without detaching, the models would for that time point
// at destroyed data sets.
TVendorPricesPage::~TVendorPricesPage()
{
    pricesModel_->setDataSet(nullptr);
    othersModel_->setDataSet(nullptr);
}

void TVendorPricesPage::setVendor(qint64 vendorId)
{
    // Ids below 1 become 0, and the query still runs with it, so the previous vendor's prices
    // leave the grid. The LEFT JOIN keeps a price row whose item is not found; its code and name
    // are then empty.
    vendorId_ = vendorId > 0 ? vendorId : 0;
    // The price list as the price-list window keeps it; the item's code and name from the item.
    prices_.load(dm_.Data_01(),
                 QStringLiteral("SELECT p.ID, p.INV_ITEM_ID, i.CODE AS INV_ITEM_CODE, i.NAME AS INV_ITEM_NAME, "
                                "i.SPECIFICATION, p.PRICE1, p.Ven_Item_PRICE, p.VenUnitChgeRate FROM VENDOR_items p "
                                "LEFT JOIN inv_items i ON i.ID = p.INV_ITEM_ID WHERE p.VENDOR_ID = ? "
                                "ORDER BY i.CODE, p.ID"),
                 {vendorId_});
    // The model must take in the new rows before one of them can be made current.
    pricesModel_->reload();
    if (prices_.rowCount() > 0)
        wwDBGrid4->setCurrentSourceRow(0);
    // Called directly because the selection signal cannot be relied on here: an empty list has no
    // row to select, and a row that is already current does not change. Row -1 then empties the
    // lower grid.
    cdsVenItemsAfterScroll(prices_.rowCount() > 0 ? 0 : -1);
}

void TVendorPricesPage::cdsVenItemsAfterScroll(int row)
{
    // The range check covers -1 (no current row) and a row number left from a longer list; both
    // give a null item.
    const QVariant item = row >= 0 && row < prices_.rowCount() ? prices_.value(row, QStringLiteral("INV_ITEM_ID")) : QVariant();
    // The query runs even without an item, with -1 in its place, so that the lower grid is emptied
    // and does not keep the last item's vendors. The vendor shown is left out by its id, and the
    // inner join drops price rows whose vendor does not exist.
    others_.load(dm_.Data_01(),
                 QStringLiteral("SELECT p.ID, v.CODE AS VenCode, v.name AS VenName, p.PRICE1, p.Ven_Item_PRICE, "
                                "p.VenUnitChgeRate FROM VENDOR_items p JOIN VENDOR_Detail v ON v.id = p.VENDOR_ID "
                                "WHERE p.INV_ITEM_ID = ? AND p.VENDOR_ID <> ? ORDER BY v.CODE, p.ID"),
                 {item.isNull() ? QVariant(-1) : item, vendorId_});
    othersModel_->reload();
}

} // namespace tarn::purchasing
