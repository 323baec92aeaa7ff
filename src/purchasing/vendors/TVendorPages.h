// The pages of the vendor window that follow the vendor shown: the contact log and the to-dos
// ("沟通记录"), the credit records ("信用记录"), the contact persons ("联系人") and the read-only
// price list ("报价维护"). Each page is a plain widget over its data objects
// (TVendorFollowData.h); the vendor window calls setVendor(id) on every move of its vendor list
// and embeds the pages in its page control.
//
// setVendor writes the pending change of the vendor left, then reads the new vendor's rows (an
// id below 1 reads none and the page takes no new row). savePending writes what is pending.
//
// Rights of the function (TGlobalParams, read when a page is built): without the edit right the
// credit and contact grids only show and their navigators are off; without the add right the
// to-do list holds the operator's own to-dos only ("自己建立的待办事宜" ticked and disabled).
#pragma once
#include "basedata/partners/TPartnerPages.h"
#include "platform/db/DataSet.h"

class QPushButton;

namespace tarn::purchasing {

class TVendorCreditData;
class TVendorContactsData;
class TVendorLogData;
class TVendorToDoData;

// "沟通记录": the contact log (wwDBGrid2) above, the to-dos (wwDBGrid3) below with the check
// boxes "自己建立的待办事宜" (unticked: "全部待办事宜") and "当前客户（选）". A pending to-do due
// within a day is shown in red.
class TVendorLogPage : public basedata::TPartnerLogPage {
    Q_OBJECT
public:
    TVendorLogPage(TdmUpdata& dm, QWidget* parent = nullptr);
    void setVendor(qint64 vendorId) { setPartner(vendorId); }
    qint64 vendor() const { return partner(); }
    TVendorLogData& LogData();
    TVendorToDoData& ToDoData();

signals:
    // A to-do was double-clicked: the window shows that to-do's vendor alone.
    void toDoVendorChosen(qint64 vendorId);
};

// A page of one list of the vendor's rows (credit, contacts): the grid and
// its navigator above it, the hint line below.
class TVendorRowsPage : public basedata::TPartnerRowsPage {
    Q_OBJECT
public:
    void setVendor(qint64 vendorId) { setPartner(vendorId); }
    qint64 vendor() const { return partner(); }

protected:
    using TPartnerRowsPage::TPartnerRowsPage;
};

// "信用记录": the credit records (gridCredit). Rows created more than three days from the session
// date only show; entering the grade column shows the grades' hint (frmPo_Vendor_New, MSG09).
class TVendorCreditPage : public TVendorRowsPage {
    Q_OBJECT
public:
    TVendorCreditPage(TdmUpdata& dm, QWidget* parent = nullptr);
    TVendorCreditData& Data();

};

// "联系人": the contact persons (Grid2); type and position from the code lists 44 and 46,
// sex stored MALE or FEMALE and shown 男 / 女.
class TVendorContactsPage : public TVendorRowsPage {
    Q_OBJECT
public:
    TVendorContactsPage(TdmUpdata& dm, QWidget* parent = nullptr);
    TVendorContactsData& Data();
};

// "报价维护": the vendor's price list (VENDOR_items with the item's code and name), read-only;
// below it the other vendors' rows of the item chosen.
class TVendorPricesPage : public QWidget {
    Q_OBJECT
public:
    TVendorPricesPage(TdmUpdata& dm, QWidget* parent = nullptr);
    ~TVendorPricesPage() override;
    void setVendor(qint64 vendorId);
    // Shows the other vendors of the item in the price list's row.
    void cdsVenItemsAfterScroll(int row);

    ui::GridView* wwDBGrid4 = nullptr;   // the vendor's prices
    ui::GridView* wwDBGrid5 = nullptr;   // other vendors of the item
    QPushButton* btnPrice = nullptr;     // "报价维护"

private:
    TdmUpdata& dm_;
    db::DataSet prices_;
    db::DataSet others_;
    ui::DataSetModel* pricesModel_ = nullptr;
    ui::DataSetModel* othersModel_ = nullptr;
    qint64 vendorId_ = 0;
};

} // namespace tarn::purchasing
