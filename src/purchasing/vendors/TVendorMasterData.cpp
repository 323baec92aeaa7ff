/*
 * Applies the vendor's own rules on top of the shared partner data: defaults for a new row, the
 * order check before a deletion, the currency taken from order lines, and the expiry test. The
 * methods work on the row set inherited from the base and only read the order tables, which are
 * tied to a vendor by its code, not its ID.
 */
#include "purchasing/vendors/TVendorMasterData.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "purchasing/vendors/VendorKind.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

namespace {

constexpr int ValidDays = 600; // a new vendor is valid this long

} // namespace

TVendorMasterData::TVendorMasterData(TdmUpdata& dm) : TPartnerMasterData(dm, VendorKind()) {}

int TVendorMasterData::NewVendor()
{
    const int row = AppendPartner();
    if (row < 0)
        return -1;
    // Midnight of the session date, so END_DATE carries no time of day, while CREATION_DATE keeps
    // the full time.
    const QDateTime today(dm_.SessionNow().date(), QTime(0, 0));
    rows_.setValue(row, QStringLiteral("END_DATE"), today.addDays(ValidDays));
    rows_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    rows_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    if (category_ > 0)
        rows_.setValue(row, QStringLiteral("type_ID"), category_);
    return row;
}

bool TVendorMasterData::DeleteVendor(int row)
{
    return DeletePartner(row, Msg(QStringLiteral("MSG08")), [this](int r) {
        // Purchase and subcontract orders name their vendor by its stored code: either kind
        // keeps it.
        db::Connection& conn = dm_.Data_01();
        // The code before any unsaved edit: a vendor stored as V1 and retyped as V2 is still V1 in
        // its orders.
        const QVariant storedCode = rows_.originalValue(r, rows_.columnIndex(QStringLiteral("CODE")));
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PO_HEADERS_ALL WHERE VENDOR_CODE = ?"), {storedCode}).toInt() > 0 ||
               conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SC_HEADERS_ALL WHERE VENDOR_CODE = ?"), {storedCode}).toInt() > 0;
    });
}

bool TVendorMasterData::CurrencyLeft(int row)
{
    if (!RowExists(row))
        return false;
    db::Connection& conn = dm_.Data_01();
    // Order lines keep their currency once the purchase orders have one.
    if (!conn.columnFacts().column(QStringLiteral("PO_LINE_ALL"), QStringLiteral("Currency")))
        return false;
    // Only the first currency in sort order is used: with lines in USD and CNY, CNY is the one
    // held.
    db::Query q = conn.query(
        QStringLiteral("SELECT DISTINCT l.Currency FROM PO_LINE_ALL l JOIN PO_HEADERS_ALL h ON h.id = l.HEADER_ID "
                       "WHERE h.VENDOR_CODE = ? AND l.Currency IS NOT NULL AND l.Currency <> '' ORDER BY l.Currency"),
        {Text(row, "CODE")});
    if (!q.next())
        return false;
    return HoldCurrency(row, q.text(QStringLiteral("Currency")).trimmed(), Msg(QStringLiteral("MSG05")));
}

bool TVendorMasterData::Expiring(int row) const
{
    if (!RowExists(row))
        return false;
    const QDateTime end = db::ToDateTime(rows_.value(row, QStringLiteral("END_DATE")));
    // With a session date of 1 May the limit is 11 May: an END_DATE of 10 May, or one long past,
    // gives true, 11 May gives false. An END_DATE that yields no valid date also gives false.
    return end.isValid() && end.date() < dm_.SessionNow().date().addDays(ExpiryWarningDays);
}

} // namespace tarn::purchasing
