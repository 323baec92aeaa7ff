#include "purchasing/vendors/VendorKind.h"

namespace tarn::purchasing {

const basedata::TPartnerKind& VendorKind()
{
    static const basedata::TPartnerKind kind = [] {
        basedata::TPartnerKind k;
        k.masterTable = QStringLiteral("VENDOR_Detail");
        k.typeTable = QStringLiteral("VENDOR_type_New");
        k.masterSection = QStringLiteral("frmPo_Vendor_New");
        // Categories change with the edit right only, whatever window asks.
        k.categoriesNeedEditRight = true;
        k.staffBusinessType = QStringLiteral("1");
        k.rowSection = QStringLiteral("frmPo_Vendor_New");
        // A log entry or credit record of three days ago is open the whole day.
        k.openDaysByCalendar = true;
        k.contactsTable = QStringLiteral("VENDOR_CONTACTOR");
        k.contactsPartner = QStringLiteral("VENDOR_ID");
        k.contactNoName = QStringLiteral("MSG13");
        k.contactNameTaken = QStringLiteral("MSG12");
        k.logTable = QStringLiteral("VENDOR_CONTACT");
        k.logPartner = QStringLiteral("Vendor_ID");
        k.toDoTable = QStringLiteral("Vendor_TimeToDo");
        k.toDoPartner = QStringLiteral("Vendor_ID");
        k.toDoCodeAlias = QStringLiteral("VenCode");
        k.toDoNameAlias = QStringLiteral("VenName");
        return k;
    }();
    return kind;
}

} // namespace tarn::purchasing
