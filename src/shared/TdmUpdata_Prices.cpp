// Customer prices, exchange rates, the price-below-cost hold, credit exposure, order totals,
// vendor allotment prices, unit factors and the customer's delivery-note template.
#include "shared/Rounding.h"
#include "shared/TdmUpdata.h"
#include "shared/TGlobalParams.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include <cmath>

namespace tarn {

namespace {

// "Newest first" with the rows without a date last, the same on both databases.
QString NewestFirst(const QString& dateColumn)
{
    // IS NULL gives 0 for a dated row and 1 for an undated one, so sorting on it first keeps the
    // undated rows behind the others. The column name goes into the SQL text as it stands; callers
    // pass fixed names.
    return dateColumn + QStringLiteral(" IS NULL, ") + dateColumn + QStringLiteral(" DESC");
}

// The untaxed price of a customer price line for a quantity: PRICE1_NoTax, lowered by each
// break k = 2 .. lastBreak whose threshold the quantity reaches and whose price is lower.
double BreakPrice(const db::Query& line, double quantity, int lastBreak)
{
    // With PRICE1_NoTax 10, a break at 100 for 9 and one at 500 for 8, a quantity of 300 passes k
    // = 2 and fails k = 3, so the result is 9. A line whose PRICE1_NoTax is 0 gives 0 whatever its
    // breaks hold, which both price services read as "no list price".
    double untaxed = line.number(QStringLiteral("PRICE1_NoTax"));
    for (int k = 2; k <= lastBreak; ++k) {
        const double lot = line.number(QStringLiteral("LOT_NUM%1").arg(k));
        const double price = line.number(QStringLiteral("PRICE%1_NoTax").arg(k));
        // A threshold or price of 0 marks an unused break. It is skipped and does not end the
        // loop, so a gap between breaks hides none of the later ones, and the breaks need not be
        // in ascending order.
        if (lot > 0 && quantity >= lot && price > 0 && price < untaxed)
            untaxed = price;
    }
    return untaxed;
}

// The item's line in the customer's active price lists, newest list first.
db::Query PriceLine(db::Connection& conn, int itemId, const QString& customerCode, const QString& cstItemCode)
{
    // A line with a blank CST_ITEM_CODE fits any customer item code; a filled one must match after
    // trimming. All of d.* is read because BreakPrice builds its column names at run time, and the
    // list's currency gets its own alias to keep it apart from the detail columns. The bound
    // values follow the order of the question marks.
    return conn.query(QStringLiteral("SELECT d.*, m.Currency AS ListCurrency FROM CONSUMER_PRICE_DETAIL d "
                                     "JOIN CONSUMER_PRICE_MAIN m ON m.id = d.MAIN_ID "
                                     "WHERE m.CONSUMER_CODE = ? AND m.ACTIVE_STATUS = 'Y' AND d.INV_ITEM_ID = ? "
                                     "AND (COALESCE(TRIM(d.CST_ITEM_CODE), '') = '' OR TRIM(d.CST_ITEM_CODE) = ?) "
                                     "ORDER BY ")
                          + NewestFirst(QStringLiteral("m.CREATION_DATE"))
                          + QStringLiteral(", m.id DESC, d.id LIMIT 1"),
                      {customerCode, itemId, cstItemCode.trimmed()});
}

// The newest order line of the item, of one customer or of any.
bool NewestOrderLine(db::Connection& conn, int itemId, const QString* customerCode, double& taxed, double& untaxed)
{
    // The customer and the creation date stand on the header, so the lines are joined to it both
    // for the filter and for the sort.
    QString sql = QStringLiteral("SELECT l.UNIT_PRICE, l.UNIT_PRICE_NoTax FROM OM_So_Lines l "
                                 "JOIN OM_So_Headers h ON h.ID = l.HEADER_ID WHERE l.INV_ITEM_ID = ? ");
    QVariantList values{itemId};
    // A null pointer means any customer. The condition and its value are added together, which
    // keeps placeholders and bound values in step.
    if (customerCode) {
        sql += QStringLiteral("AND h.CUSTOMER_CODE = ? ");
        values << *customerCode;
    }
    db::Query q = conn.query(sql + QStringLiteral("ORDER BY ") + NewestFirst(QStringLiteral("h.CREATION_DATE"))
                                 + QStringLiteral(", h.ID DESC, l.id DESC LIMIT 1"),
                             values);
    // Without a matching line both prices stay as the caller set them, so callers must pass in
    // usable start values, as FinishCustomerPrice does with its zeros.
    if (!q.next())
        return false;
    taxed = q.number(QStringLiteral("UNIT_PRICE"));
    untaxed = q.number(QStringLiteral("UNIT_PRICE_NoTax"));
    return true;
}

// What both price services do after the customer price: the last order price, the item's
// costs and its list price for the quantity; returns the price to propose.
double FinishCustomerPrice(db::Connection& conn, int itemId, const QString& customerCode, double quantity,
                           TdmUpdata::CustomerPrice& out)
{
    // The last order price is used only if the price list gave neither a taxed nor an untaxed
    // price. The return value can be ignored: if nothing is found, both prices keep their values
    // and the test further down sees that.
    if (!(out.taxed > 0) && !(out.untaxed > 0))
        NewestOrderLine(conn, itemId, &customerCode, out.taxed, out.untaxed);
    {
        // The costs are filled whichever source the price came from. An item that is not found
        // leaves them at the start values of CustomerPrice.
        db::Query item = conn.query(QStringLiteral("SELECT INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL FROM inv_items "
                                                   "WHERE ID = ?"),
                                    {itemId});
        if (item.next()) {
            out.unitCost = item.number(QStringLiteral("INV_PRICE_UNIT"));
            out.materialCost = item.number(QStringLiteral("INV_PRICE_UNIT_MATERIAL"));
        }
    }
    double result = 0;
    double list = 0;
    bool hasListPrices = false;
    {
        // Only the newest price row counts; breaks are not mixed from several rows. Its NAME2 to
        // NAME8 columns are read as quantity thresholds.
        db::Query sell = conn.query(QStringLiteral("SELECT * FROM inv_items_SELL_PRICE WHERE Inv_item_id = ? ORDER BY ")
                                        + NewestFirst(QStringLiteral("CREATION_DATE"))
                                        + QStringLiteral(", ID DESC LIMIT 1"),
                                    {itemId});
        if (sell.next()) {
            hasListPrices = true;
            list = sell.number(QStringLiteral("PRICE1"));
            // Unlike BreakPrice, this stops at the first break that fails, so the breaks have to
            // be filled without gaps and in ascending order. With PRICE1 20, breaks of 18 from 10
            // and 15 from 50, a customer price of 19 taxed and a quantity of 30, k = 2 sets 18 and
            // k = 3 ends the loop.
            for (int k = 2; k <= 8; ++k) {
                const double from = sell.number(QStringLiteral("NAME%1").arg(k));
                const double price = sell.number(QStringLiteral("PRICE%1").arg(k));
                if (!(from > 0 && quantity >= from && price < out.taxed && price > 0))
                    break;
                list = price;
            }
        }
    }
    // The flag records that a price row exists, not that its price is above zero, so a row priced
    // at 0 still keeps this fallback from running. The newest order line of any customer puts its
    // taxed price in result and its untaxed price in list.
    if (!hasListPrices)
        NewestOrderLine(conn, itemId, nullptr, result, list);
    out.listPrice = list;
    // A price from the customer's list or last order wins. Otherwise the list value becomes the
    // untaxed price, and result is above zero only if the order line fallback filled it.
    if (out.taxed > 0 || out.untaxed > 0)
        return out.taxed;
    out.untaxed = list;
    return result;
}

} // namespace

// Takes the price from the customer's list, converts it to the home currency, adds tax and leaves
// the remaining sources to FinishCustomerPrice. It differs from GetCustomerPrice in honouring the
// list's currency and export tax rate, and in reading breaks up to the fourth, not the fifth.
double TdmUpdata::GetCustomerPriceCurrency(int itemId, const QString& customerCode, const QString& cstItemCode,
                                           double quantity, CustomerPrice& out)
{
    // The struct must start empty: FinishCustomerPrice takes any price above zero in it as already
    // found, so a leftover from an earlier call would suppress the last order price.
    out = CustomerPrice{};
    db::Connection& conn = Data_01();
    const double vat = GlobalParams().GetSys201060();
    double untaxed = 0;
    {
        db::Query line = PriceLine(conn, itemId, customerCode, cstItemCode);
        if (line.next()) {
            out.currency = line.text(QStringLiteral("ListCurrency")).trimmed();
            // A rate of 1 stands for "no export tax" here. It is set for lists without a currency
            // and replaces a stored 0.
            out.exportTaxRate = out.currency.isEmpty() ? 1 : line.number(QStringLiteral("Export_TaxRate"));
            if (out.exportTaxRate == 0)
                out.exportTaxRate = 1;
            untaxed = BreakPrice(line, quantity, 4);
        }
    }
    // A price of 0 means no usable list line. Both prices then stay 0 and FinishCustomerPrice
    // turns to the last order.
    if (untaxed > 0) {
        out.untaxedInListCurrency = untaxed;
        double taxPercent = vat;
        if (!out.currency.isEmpty()) {
            // For a foreign list at 100, an exchange rate of 7 and an export tax rate of 13,
            // untaxed becomes 700 and taxed 791. With the rate at 1 the percentage is 0 and both
            // are 700. A list without a currency skips the conversion and uses the general VAT
            // percentage.
            untaxed = ConvertToHomeCurrency(out.currency, untaxed);
            taxPercent = out.exportTaxRate == 1 ? 0 : out.exportTaxRate;
        }
        out.untaxed = untaxed;
        out.taxed = (1 + taxPercent / 100) * untaxed;
    }
    return FinishCustomerPrice(conn, itemId, customerCode, quantity, out);
}

// The variant without currencies: the list price is taken as home currency as it stands, VAT is
// added to it, and the currency and export tax fields of the result keep their start values.
// Breaks are read up to the fifth.
double TdmUpdata::GetCustomerPrice(int itemId, const QString& customerCode, const QString& cstItemCode,
                                   double quantity, CustomerPrice& out)
{
    out = CustomerPrice{};
    db::Connection& conn = Data_01();
    {
        db::Query line = PriceLine(conn, itemId, customerCode, cstItemCode);
        if (line.next())
            out.untaxed = BreakPrice(line, quantity, 5);
    }
    if (out.untaxed > 0)
        out.taxed = out.untaxed * (1 + GlobalParams().GetSys201060() / 100.0);
    return FinishCustomerPrice(conn, itemId, customerCode, quantity, out);
}

// A blank currency means the amount is already in home currency; it is returned as it came,
// without rounding. Only converted amounts go through RoundTo.
double TdmUpdata::ConvertToHomeCurrency(const QString& currency, double amount)
{
    if (currency.trimmed().isEmpty())
        return amount;
    return RoundTo(amount * GetExchangeRate(currency), GlobalParams().GetSys209010());
}

double TdmUpdata::GetExchangeRate(const QString& currency)
{
    db::Connection& conn = Data_01();
    // The setting picks the table, and with it the column names, which the aliases f and l make
    // uniform. The newest date is that of the whole table, not of the currency, so a currency
    // without a row on that date is not looked up on an earlier one.
    const bool daily = GlobalParams().GetSys800001On();
    db::Query q = conn.query(
        daily ? QStringLiteral("SELECT ForeignNum AS f, LocalNum AS l FROM FnExchangerate_Day WHERE MoneyCode = ? "
                               "AND CREATION_DATE = (SELECT MAX(CREATION_DATE) FROM FnExchangerate_Day) ORDER BY id")
              : QStringLiteral("SELECT StartForeignNum AS f, StartLocalNum AS l FROM FnExchangerate WHERE MoneyCode = ? "
                               "AND CREATION_DATE >= (SELECT MAX(CREATION_DATE) FROM FnExchangerate) ORDER BY id"),
        {currency.trimmed()});
    // An unknown currency gets a rate of 1, so its amounts pass through unchanged in value.
    if (!q.next())
        return 1;
    const double foreign = q.number(QStringLiteral("f"));
    // The rate is local units per foreign unit: 100 foreign to 700 local gives 7. A foreign number
    // of 0 would divide by zero and gives 1.
    return foreign > 0 ? q.number(QStringLiteral("l")) / foreign : 1;
}

// Returns the amount with the item's export tax added, for example 226 for 200 at 13 per cent.
// Both rates are cleared first, so an unknown item yields zero rates and the amount unchanged.
double TdmUpdata::GetExportTaxRates(int itemId, double amount, double& exportTaxRate, double& handbackRate)
{
    exportTaxRate = 0;
    handbackRate = 0;
    db::Query q = Data_01().query(QStringLiteral("SELECT Export_TaxRate, Export_TaxRate_Handback FROM inv_items "
                                                 "WHERE ID = ?"),
                                  {itemId});
    if (q.next()) {
        exportTaxRate = q.number(QStringLiteral("Export_TaxRate"));
        handbackRate = q.number(QStringLiteral("Export_TaxRate_Handback"));
    }
    return amount * (1 + exportTaxRate / 100);
}

bool TdmUpdata::IsSalesPriceHeld(int itemId, const QString& currency, double unitCost, double materialCost,
                                 const QString& materialOnly, double untaxedPrice)
{
    const TGlobalParams& gp = GlobalParams();
    // With the setting off no price is held, and the item's rates are not read at all.
    if (!gp.GetSys201050On())
        return false;
    // The cost to compare with is the material cost alone when the flag is Y, in either case and
    // with blanks around it; anything else means the full unit cost.
    const double cost = materialOnly.trimmed().toUpper() == QLatin1String("Y") ? materialCost : unitCost;
    const double price = untaxedPrice;
    double floor = 0;
    double net = price;
    const QString code = currency.trimmed().toUpper();
    // Only a foreign currency enters this branch. For a blank or home currency net stays equal to
    // the price, so a price below cost is held.
    if (!code.isEmpty() && code != gp.GetSys990005Text()) {
        double exportRate = 0;
        double refund = 0;
        // The amount of 0 is a dummy: only the refund rate is needed from this call.
        GetExportTaxRates(itemId, 0, exportRate, refund);
        // A VAT rate of 17 per cent, less the item's export refund rate.
        floor = (1.17 - refund / 100) * cost;
        // With a refund of 13 and a cost of 100 the floor is 1.04 * 100 = 104, and a price of 110
        // leaves a net of 0.96 * 110 = 105.6.
        net = (1 - (0.17 - refund / 100)) * price;
    }
    const int margin = gp.GetSys201050Value();
    // Either test alone holds the price. In that example a margin of 8 raises the floor to 112.32,
    // which is above 110, so the price is held although its net covers the cost. Dividing by 100.0
    // keeps the integer margin from being cut to 0.
    return (1 + margin / 100.0) * floor > price || net < cost;
}

// Returns the credit limit and hands back the three amounts to set against it; the comparison
// itself is left to the caller.
double TdmUpdata::GetCustomerExposure(int customerId, int orderId, const QString& customerCode, double& thisOrder,
                                      double& released, double& receivable)
{
    db::Connection& conn = Data_01();
    // The balance is JF_MONEY less DF_MONEY over the customer's lines on the account named by row
    // 40 of FnAcFetch. The outer COALESCE turns the NULL sum of a customer without lines into 0.
    receivable = conn.scalar(QStringLiteral("SELECT COALESCE(SUM(COALESCE(JF_MONEY, 0)) - SUM(COALESCE(DF_MONEY, 0)), 0) "
                                            "FROM FS_finance_pz_Detail WHERE KM_ID = (SELECT Km_id FROM FnAcFetch "
                                            "WHERE id = 40) AND DEPT_TYPE = '2' AND DEPT_CODE = ?"),
                             {customerCode})
                     .toDouble();
    // The open quantity is ordered less cancelled less shipped. One text serves both the sum and
    // the filter, so the two cannot drift apart.
    const QString open = QStringLiteral("(COALESCE(l.ORDER_QUANTITY, 0) - COALESCE(l.CANCELLED_QUANTITY, 0) "
                                        "- COALESCE(l.SHIPPED_QUANTITY, 0))");
    // Lines with nothing open are left out. Otherwise 10 ordered and 12 shipped would count as -2
    // and lower the exposure from other lines.
    const QString openAmount = QStringLiteral("SELECT COALESCE(SUM(") + open
                               + QStringLiteral(" * COALESCE(l.UNIT_PRICE, 0)), 0) FROM OM_So_Lines l "
                                                "JOIN OM_So_Headers h ON h.ID = l.HEADER_ID "
                                                "WHERE h.CUSTOMER_CODE = ? AND h.CURRENT_STATE = ? AND ")
                               + open + QStringLiteral(" > 0");
    // State 5 is summed over all the customer's orders, state 4 only for the order given. An order
    // is in one state, so it cannot be counted in both amounts.
    released = conn.scalar(openAmount, {customerCode, QStringLiteral("5")}).toDouble();
    thisOrder = conn.scalar(openAmount + QStringLiteral(" AND h.ID = ?"), {customerCode, QStringLiteral("4"), orderId})
                    .toDouble();
    return conn.scalar(QStringLiteral("SELECT CreditMoney FROM CONSUMER_Credit WHERE consum_ID = ? ORDER BY ")
                           + NewestFirst(QStringLiteral("Cge_DATE")) + QStringLiteral(", id DESC LIMIT 1"),
                       {customerId})
        .toDouble();
}

// Adds up all rows of the set, not just the current one. The current row is only a guard: it must
// exist and have an id above 0, and if it does not, out is left untouched.
bool TdmUpdata::SumOrderAmount(const db::DataSet& lines, int currentRow, OrderAmount& out)
{
    if (currentRow < 0 || currentRow >= lines.rowCount()
        || !(lines.value(currentRow, QStringLiteral("id")).toInt() > 0))
        return false;
    double taxed = 0;
    double untaxed = 0;
    double inCurrency = 0;
    QDateTime latest;
    for (int row = 0; row < lines.rowCount(); ++row) {
        const double qty = lines.value(row, QStringLiteral("ORDER_QUANTITY")).toDouble();
        taxed += lines.value(row, QStringLiteral("UNIT_PRICE")).toDouble() * qty;
        untaxed += lines.value(row, QStringLiteral("UNIT_PRICE_NoTax")).toDouble() * qty;
        inCurrency += lines.value(row, QStringLiteral("CurrencyPrice_NoTax")).toDouble() * qty;
        const QDateTime requested = db::ToDateTime(lines.value(row, QStringLiteral("REQUESTED_DATE_CUR")));
        // Rows without a valid requested date are passed over; the first valid one starts the
        // comparison.
        if (requested.isValid() && (!latest.isValid() || requested > latest))
            latest = requested;
    }
    out.caption = QStringLiteral("总金额");
    // No valid date in any row gives an empty text. The sums are rounded to two decimals only
    // here, when they are turned into text, so rounding does not add up over the rows.
    out.latestDate = latest.isValid() ? FormatLongDateTime(latest) : QString();
    out.taxedTotal = QString::number(taxed, 'f', 2);
    out.untaxedTotal = QString::number(untaxed, 'f', 2);
    out.currencyTotal = QString::number(inCurrency, 'f', 2);
    return true;
}

double TdmUpdata::GetAllotPrice(int itemId)
{
    // The vendor allotments of the item as planning reads them: joined to the vendor's item
    // row and the vendor, largest share first.
    db::Query q = Data_01().query(QStringLiteral("SELECT a.ALLOT_proportion, v.PRICE1 FROM inv_items_allot a "
                                                 "JOIN VENDOR_items v ON v.VENDOR_ID = a.VENDOR_ID "
                                                 "AND v.INV_ITEM_ID = a.ITEM_ID "
                                                 "JOIN VENDOR_Detail d ON d.id = a.VENDOR_ID "
                                                 "WHERE a.ITEM_ID = ? ORDER BY a.ALLOT_proportion DESC, v.ID"),
                                  {itemId});
    // Shares of 60 at 10 and 40 at 12 give 6 + 4.8 = 10.8. The sum is not scaled, so a single
    // share of 50 at 10 gives 5; GetAverageVendorPrice divides by the shares instead.
    double price = 0;
    double shares = 0;
    while (q.next()) {
        const double share = q.number(QStringLiteral("ALLOT_proportion"));
        if (share > 0)
            price += share / 100 * q.number(QStringLiteral("PRICE1"));
        // The total is checked after the row has been added, so the vendor that reaches 100 still
        // counts and those with smaller shares after it do not.
        shares += share;
        if (shares >= 100)
            break;
    }
    return price;
}

// Averages Ven_Item_PRICE times VenUnitChgeRate, weighted by share. As it divides by the sum of
// the shares, they need not add up to 100: shares 30 at 10 and 20 at 12, with a rate of 1, give
// 540 / 50 = 10.8.
double TdmUpdata::GetAverageVendorPrice(int itemId)
{
    db::Query q = Data_01().query(QStringLiteral("SELECT SUM(a.ALLOT_proportion * v.VenUnitChgeRate * v.Ven_Item_PRICE) "
                                                 "AS amount, SUM(a.ALLOT_proportion) AS shares FROM inv_items_allot a "
                                                 "JOIN VENDOR_items v ON v.VENDOR_ID = a.VENDOR_ID "
                                                 "AND v.INV_ITEM_ID = a.ITEM_ID WHERE a.ITEM_ID = ?"),
                                  {itemId});
    if (!q.next())
        return 0;
    const double shares = q.number(QStringLiteral("shares"));
    // An item without allotments still yields one row, with NULL sums; the test on shares covers
    // that and avoids dividing by zero.
    return shares > 0 ? q.number(QStringLiteral("amount")) / shares : 0;
}

// Gives the size of a unit relative to PCS within the same unit type: a CHANGE_NUM of 24 against 2
// for PCS gives 12. A result of 0 means that no factor could be worked out.
double TdmUpdata::GetUnitFactor(const QString& unitType, const QString& unitName)
{
    db::Connection& conn = Data_01();
    auto factor = [&](const QString& name) {
        return conn.scalar(QStringLiteral("SELECT COALESCE(CHANGE_NUM, 0) FROM BAS_UNIT_DETAIL WHERE TYPE_NAME = ? "
                                          "AND NAME = ? LIMIT 1"),
                           {unitType, name});
    };
    const double unit = factor(unitName).toDouble();
    QVariant base = factor(QStringLiteral("PCS"));
    // Validity tells a missing PCS row from one that holds 0 or NULL, since COALESCE makes the
    // latter a valid 0. Only a missing row brings in the substitute unit from the settings.
    if (!base.isValid() && GlobalParams().GetSys103060On())
        base = factor(GlobalParams().GetSys103060Text());
    return base.toDouble() > 0 ? unit / base.toDouble() : 0;
}

void TdmUpdata::GetCustomerDeliveryReport(const QString& customerCode, QString& reportName)
{
    // If a code occurs twice, the lowest id decides. The name is overwritten in any case, and
    // comes back empty if the customer has no template.
    reportName = Data_01()
                     .scalar(QStringLiteral("SELECT report_songhuodan FROM CONSUMER_Detail WHERE CODE = ? ORDER BY id "
                                            "LIMIT 1"),
                             {customerCode})
                     .toString()
                     .trimmed();
}

} // namespace tarn
