// What tells a customer's master data from a vendor's where both keep the same kind of rows:
// the tables and columns, the message keys and the few rules that differ. Each side has one
// constant of it (CustomerKind(), VendorKind()); the names are fixed identifiers of our own
// schema, never operator input, so statements may name them.
#pragma once
#include <QString>

namespace tarn::basedata {

struct TPartnerKind {
    // The master table (CONSUMER_Detail, VENDOR_Detail).
    QString masterTable;
    // Its category table (CONSUMER_type_New, VENDOR_type_New).
    QString typeTable;
    // The message section of the master window (frmOm_Consumer_New, frmPo_Vendor_New).
    QString masterSection;
    // Categories are added, renamed and deleted with the edit right only.
    bool categoriesNeedEditRight = false;
    // The message section of the row lists' refusals.
    QString rowSection;
    // The BUSINESS_TYPE of the operators (detail) who may take over partners: '2' sales,
    // '1' purchasing.
    QString staffBusinessType;
    // An entry's open days are counted in calendar days (else as elapsed time).
    bool openDaysByCalendar = false;

    // Contact persons: table, partner column, the keys of "no name" and "name taken".
    QString contactsTable;
    QString contactsPartner;
    QString contactNoName;
    QString contactNameTaken;
    // The contact log: table and partner column.
    QString logTable;
    QString logPartner;
    // The to-dos: table, partner column, and the aliases of the partner's code and name
    // shown beside each to-do.
    QString toDoTable;
    QString toDoPartner;
    QString toDoCodeAlias;
    QString toDoNameAlias;
};

} // namespace tarn::basedata
