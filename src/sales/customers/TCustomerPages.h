// The pages of the customer window that follow the customer shown: the contact log and the
// to-dos ("客户维护记录"), the credit history ("信用情况"), the contact persons ("客户联系人"), the
// delivery and payment terms ("送货相关") and the designated vendors ("特定物料供应商"). Each page
// is a plain widget over its data objects (TCustomerCreditData, TCustomerFollowData.h); the
// customer window calls setCustomer(id) on every move of its customer list and embeds the pages
// in its page control.
//
// setCustomer writes the pending change of the customer left, then reads the new customer's
// rows (an id below 1 reads none and the page takes no new row). savePending writes what is
// pending (the window calls it before it reloads its customers and when it closes).
//
// Rights of the function (TGlobalParams, read when a page is built): without the edit right the
// credit and contact grids only show and their navigators are off; without the add right the
// to-do list holds the operator's own to-dos only ("自己建立的待办事宜" ticked and disabled).
#pragma once
#include "basedata/partners/TPartnerPages.h"

namespace tarn::sales {

class TCustomerCreditData;
class TCustomerContactsData;
class TCustomerLogData;
class TCustomerToDoData;
class TCustomerTermsData;
class TCustomerVendorsData;

// "客户维护记录": the contact log (wwDBGrid2) above, the to-dos (wwDBGrid3) below with the check
// boxes "自己建立的待办事宜" (unticked: "全部待办事宜") and "当前客户（选）". A pending to-do due
// within a day is shown in red.
class TCustomerLogPage : public basedata::TPartnerLogPage {
    Q_OBJECT
public:
    TCustomerLogPage(TdmUpdata& dm, QWidget* parent = nullptr);
    void setCustomer(qint64 customerId) { setPartner(customerId); }
    qint64 customer() const { return partner(); }
    TCustomerLogData& LogData();
    TCustomerToDoData& ToDoData();

signals:
    // A to-do was double-clicked: the window shows that to-do's customer alone.
    void toDoCustomerChosen(qint64 customerId);
};

// A page of one list of the customer's rows (credit, contacts, terms, vendors): the grid and
// its navigator above it, the hint line below.
class TCustomerRowsPage : public basedata::TPartnerRowsPage {
    Q_OBJECT
public:
    void setCustomer(qint64 customerId) { setPartner(customerId); }
    qint64 customer() const { return partner(); }

protected:
    using TPartnerRowsPage::TPartnerRowsPage;
};

// "信用情况": the credit history (gridCredit). Rows dated more than three days from the session
// date only show; entering the grade column shows the grades' hint (frmtv_Consumer, MSG13).
class TCustomerCreditPage : public TCustomerRowsPage {
    Q_OBJECT
public:
    TCustomerCreditPage(TdmUpdata& dm, QWidget* parent = nullptr);
    TCustomerCreditData& Data();

signals:
    // The grade of a saved credit row was written into the customer's CREDIT_DEGREE.
    void creditGradeChanged(qint64 customerId, QString grade);
};

// "客户联系人": the contact persons (Grid2); type and position from the code lists 44 and 46,
// sex MALE or FEMALE (its hint: frmtv_Consumer_Contact, MSG01).
class TCustomerContactsPage : public TCustomerRowsPage {
    Q_OBJECT
public:
    TCustomerContactsPage(TdmUpdata& dm, QWidget* parent = nullptr);
    TCustomerContactsData& Data();
};

// "送货相关": the delivery and payment terms (wwDBGrid6), the delivery mode from code list 26;
// ticking "缺省" saves the term at once and clears the mark of the others.
class TCustomerSendPayPage : public TCustomerRowsPage {
    Q_OBJECT
public:
    TCustomerSendPayPage(TdmUpdata& dm, QWidget* parent = nullptr);
    TCustomerTermsData& Data();
};

// "特定物料供应商": the designated vendors (wwDBGrid4); the vendor code is picked from the
// vendors, which fills the row and saves it at once.
class TCustomerVendorsPage : public TCustomerRowsPage {
    Q_OBJECT
public:
    TCustomerVendorsPage(TdmUpdata& dm, QWidget* parent = nullptr);
    TCustomerVendorsData& Data();
};

// The window's close: the finished to-dos of all operators whose reminder date has passed are
// deleted (the caller skips it for an operator connected via the Internet). The number deleted.
int DeleteFinishedToDos(TdmUpdata& dm);

} // namespace tarn::sales
