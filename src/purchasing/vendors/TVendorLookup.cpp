/*
 * Builds the SQL that finds vendors by part of a text in one column. The caller's field is matched
 * against a fixed column list, and the statement takes the list's spelling of the name, not the
 * caller's. The text travels as bound values, lower-cased to meet a lower-cased column, and row
 * numbers rank the earliest matches first.
 */
#include "purchasing/vendors/TVendorLookup.h"
#include "platform/db/Dialect.h"
#include "platform/ui/BoundConditions.h"

namespace tarn::purchasing {

const QList<VendorLookupColumn>& VendorLookupColumns()
{
    // Built once and kept until the program ends, so the pointers FindVendorLookupColumn returns
    // into it stay valid.
    static const QList<VendorLookupColumn> columns = {
        {QStringLiteral("CODE"), QStringLiteral("供应商编码"), QStringLiteral("MSG07")},
        {QStringLiteral("NAME"), QStringLiteral("供应商名称"), QStringLiteral("MSG01")},
        {QStringLiteral("SITE"), QStringLiteral("详细地址"), QStringLiteral("MSG02")},
        {QStringLiteral("WEBSITE"), QStringLiteral("E_mail/webSite"), QStringLiteral("MSG03")},
        {QStringLiteral("TELEPHONE"), QStringLiteral("公司电话"), QStringLiteral("MSG04")},
        {QStringLiteral("FAX"), QStringLiteral("公司传真"), QStringLiteral("MSG05")},
        {QStringLiteral("DESCRIPTION"), QStringLiteral("说明"), QStringLiteral("MSG06")},
    };
    return columns;
}

const VendorLookupColumn* FindVendorLookupColumn(const QString& field)
{
    for (const VendorLookupColumn& c : VendorLookupColumns())
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

VendorLookupQuery VendorLookupStatement(const db::Dialect& dialect, const QString& field, const QString& text)
{
    // Every column the grid and the inspector show.
    static const QString shown = QStringLiteral(
        "ID, CODE, NAME, SITE, WEBSITE, TELEPHONE, FAX, DESCRIPTION, SHORT_NAME, COUNTRY, PROVINCE, CITY, POSTCODE, "
        "OrderLinkMan, SHIPTO, SHIPMODE, PAY_TERM, PAY_TIME_LONG, INVOICECURRENCE, TAXVALUE, BANKNAME, BANKCOUNT, "
        "RECEIVER, INVOICETYPE, TAXCODE, END_DATE, belong_to_op");
    const QString needle = text.trimmed().toLower();
    // A blank text is contained in every value, so it gets its own statement: the same columns, no
    // row and nothing to bind.
    if (needle.isEmpty())
        return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY CODE) AS RN, %1 FROM VENDOR_Detail WHERE 1 = 0").arg(shown), {}};
    const VendorLookupColumn* column = FindVendorLookupColumn(field);
    const QString searched = column ? column->field : QStringLiteral("CODE");
    const QString lowered = QStringLiteral("LOWER(%1)").arg(searched);
    // The needle is bound twice, in placeholder order: plain for the position, then as the LIKE
    // pattern. Searching NAME for "an" numbers "Anhui" (match at 1) before "Shan" (match at 3);
    // CODE and ID settle ties.
    return {QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY %1, CODE, ID) AS RN, %2 FROM VENDOR_Detail "
                           "WHERE %3 LIKE ? ESCAPE '!'")
                .arg(dialect.textPosition(lowered, QStringLiteral("?")), shown, lowered),
            {needle, ui::LikeContains(needle)}};
}

} // namespace tarn::purchasing
