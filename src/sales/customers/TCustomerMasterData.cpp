/*
 * Applies the customer's own rules on top of the partner master data: defaults for a new row, the
 * check for sales orders before a deletion, and the currency shared with orders and price lists.
 * The base class appends, deletes and holds the currency; the methods here supply values, a
 * condition or a message. Orders are matched by customer ID or code, price lists by code alone.
 */
#include "sales/customers/TCustomerMasterData.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/os/Operator.h"
#include "sales/customers/CustomerKind.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

TCustomerMasterData::TCustomerMasterData(TdmUpdata& dm) : TPartnerMasterData(dm, CustomerKind()) {}

int TCustomerMasterData::NewCustomer()
{
    const int row = AppendPartner();
    // A negative row means there is nothing to fill. Without a chosen category the new row is
    // still returned, but without these defaults.
    if (row >= 0 && category_ > 0) {
        const TGlobalParams& gp = dm_.GlobalParams();
        rows_.setValue(row, QStringLiteral("type_ID"), category_);
        rows_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
        rows_.setValue(row, QStringLiteral("CREATED_BY"), gp.GetUserID());
        rows_.setValue(row, QStringLiteral("belong_to_op"), gp.GetUserName().toUpper());
    }
    return row;
}

bool TCustomerMasterData::DeleteCustomer(int row)
{
    return DeletePartner(row, dm_.GetMsg(QString::fromLatin1(TreeSection), QStringLiteral("MSG10")), [this](int r) {
        // Orders name their customer by key and by code (orders written before the key was
        // kept carry only the code): either counts.
        return dm_.Data_01()
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM OM_So_Headers WHERE CUSTOMER_ID = ? OR CUSTOMER_CODE = ?"),
                           {rows_.value(r, QStringLiteral("ID")), Text(r, "CODE")})
                   .toInt()
               > 0;
    });
}

bool TCustomerMasterData::CurrencyLeft(int row)
{
    if (!RowExists(row))
        return false;
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT DISTINCT l.Currency FROM OM_So_Lines l JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                       "WHERE (h.CUSTOMER_ID = ? OR h.CUSTOMER_CODE = ?) AND l.Currency IS NOT NULL AND l.Currency <> '' "
                       "ORDER BY l.Currency"),
        {rows_.value(row, QStringLiteral("ID")), Text(row, "CODE")});
    if (!q.next())
        return false;
    // Only the first currency in sort order counts: orders in USD and EUR yield EUR.
    const QString used = q.text(QStringLiteral("Currency")).trimmed();
    return HoldCurrency(row, used, Msg(QStringLiteral("MSG05")) + used + Msg(QStringLiteral("MSG06")));
}

int TCustomerMasterData::WriteCurrencyToPriceLists(int row)
{
    if (!dm_.Op().confirm(CategoryMsg("MSG36"), TdmUpdata::ProgramTitle()))
        return -1;
    // -1 covers a declined question, a missing row and a blank code; 0 means that the update ran
    // but no price list carried the code.
    if (!RowExists(row) || Text(row, "CODE").trimmed().isEmpty())
        return -1;
    // The price lists name their customer by code; the export flag goes along where the lists
    // keep one.
    db::Connection& conn = dm_.Data_01();
    const QString currency = Text(row, "INVOICECURRENCE").trimmed();
    const QString code = Text(row, "CODE").trimmed();
    int changed = 0;
    // An UPDATE naming a column the table lacks would fail as a whole, so the flag is written only
    // where the column exists.
    if (conn.columnFacts().column(QStringLiteral("CONSUMER_PRICE_MAIN"), QStringLiteral("IsExport")))
        changed = conn.exec(QStringLiteral("UPDATE CONSUMER_PRICE_MAIN SET Currency = ?, IsExport = ? WHERE CONSUMER_CODE = ?"),
                            {currency, Text(row, "IsExport"), code});
    else
        changed = conn.exec(QStringLiteral("UPDATE CONSUMER_PRICE_MAIN SET Currency = ? WHERE CONSUMER_CODE = ?"),
                            {currency, code});
    Show(Msg(QStringLiteral("MSG07")));
    return changed;
}

} // namespace tarn::sales
