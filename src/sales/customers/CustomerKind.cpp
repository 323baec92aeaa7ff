/*
 * Describes the customer to the shared partner code as one set of table names, column names,
 * message keys and switches, so that the partner lists can work on the customer's tables without
 * code of their own.
 */
#include "sales/customers/CustomerKind.h"

namespace tarn::sales {

const basedata::TPartnerKind& CustomerKind()
{
    // Built on the first call and constant from then on; callers get a reference to this one
    // object, which lives until the program ends.
    static const basedata::TPartnerKind kind = [] {
        basedata::TPartnerKind k;
        k.masterTable = QStringLiteral("CONSUMER_Detail");
        k.typeTable = QStringLiteral("CONSUMER_type_New");
        k.masterSection = QStringLiteral("frmOm_Consumer_New");
        k.categoriesNeedEditRight = false;
        k.staffBusinessType = QStringLiteral("2");
        k.rowSection = QStringLiteral("frmtv_Consumer_Contact");
        k.openDaysByCalendar = false;
        k.contactsTable = QStringLiteral("CONSUMER_CONTACTOR");
        k.contactsPartner = QStringLiteral("Consum_ID");
        k.contactNoName = QStringLiteral("MSG04");
        k.contactNameTaken = QStringLiteral("MSG02");
        k.logTable = QStringLiteral("CST_CONSUMER_CONTACT");
        k.logPartner = QStringLiteral("Consum_ID");
        k.toDoTable = QStringLiteral("CST_CONSUMER_TimeToDo");
        k.toDoPartner = QStringLiteral("Consum_ID");
        k.toDoCodeAlias = QStringLiteral("CstCode");
        k.toDoNameAlias = QStringLiteral("CstName");
        return k;
    }();
    return kind;
}

} // namespace tarn::sales
