// What the entry form's cells do when the operator leaves them: customer, contact, item,
// customer item, quantity and prices; the locks and editable price columns; the template fill
// and the entry form's lookups.
#include "sales/orders/TSoOrderDocs.h"
#include "platform/db/Connection.h"
#include "sales/orders/SoOrderQuestions.h"
#include "sales/orders/SoOrderSql.h"
#include "shared/TGlobalParams.h"

namespace tarn::sales {

namespace {

// The three price columns depend on each other: leaving the taxed one recomputes the untaxed one,
// leaving the untaxed one recomputes the taxed one, and leaving the foreign one goes through the
// untaxed one to the taxed one. The foreign price itself is written only by QuantityLeft, from the
// price list.
const QString SoQtyColumn = QStringLiteral("ORDER_QUANTITY");
const QString SoShippedColumn = QStringLiteral("SHIPPED_QUANTITY");
const QString SoTaxedColumn = QStringLiteral("UNIT_PRICE");
const QString SoUntaxedColumn = QStringLiteral("UNIT_PRICE_NoTax");
const QString SoForeignColumn = QStringLiteral("CurrencyPrice_NoTax");

// A database NULL turns into an empty string here, so NULL, an empty text and mere spaces all
// count as blank.
bool SoTextBlank(const QVariant& v)
{
    return v.toString().trimmed().isEmpty();
}

} // namespace

// --- Header ----------------------------------------------------------------------------------------

bool TSoOrderDocs::CustomerChosen(int customerId)
{
    if (header().rowCount() == 0)
        return false;
    db::DataSet c;
    c.load(conn(), QStringLiteral("SELECT CODE, name, SHIPTO, BILLTO, namePy FROM CONSUMER_Detail WHERE id = ?"),
           {customerId});
    // Nothing has been written to the header yet, so an unknown customer leaves the previous one
    // in place.
    if (c.rowCount() != 1)
        return false;
    // If several terms are marked as default, the one with the lowest ID wins, so the result is
    // stable from call to call.
    const QVariant shipMode = conn().scalar(
        QStringLiteral("SELECT SHIPMODE FROM CONSUMER_SENDPAY WHERE isDefault = 'Y' AND MAIN_ID = ? ORDER BY ID LIMIT 1"),
        {customerId});
    db::DataSet& h = header();
    h.setValue(0, QStringLiteral("CUSTOMER_ID"), customerId);
    h.setValue(0, QStringLiteral("CUSTOMER_CODE"), c.value(0, QStringLiteral("CODE")));
    h.setValue(0, QStringLiteral("CUSTOMER_NAME"), c.value(0, QStringLiteral("name")));
    h.setValue(0, QStringLiteral("SITE_SHIP_TO"), c.value(0, QStringLiteral("SHIPTO")));
    h.setValue(0, QStringLiteral("SITE_INVOICE_TO"), c.value(0, QStringLiteral("BILLTO")));
    h.setValue(0, QStringLiteral("CSTNamePy"), c.value(0, QStringLiteral("namePy")));
    // Written even when the customer has no default, so that the shipping method of the customer
    // chosen before does not stay on the order. New lines take their own method from this column
    // in initLine.
    h.setValue(0, QStringLiteral("SHIP_METHOD_CODE"), shipMode.isNull() ? QString() : shipMode.toString());
    return true;
}

void TSoOrderDocs::OrderContactChosen(const QString& contact)
{
    if (header().rowCount() == 0)
        return;
    // One choice fills all three contact columns and replaces whatever they held.
    for (const char* column : {"GiveOrderName", "ReceiveOrderName", "CONTACT_INVOICE_TO"})
        header().setValue(0, QString::fromLatin1(column), contact);
}

// --- Items -----------------------------------------------------------------------------------------

bool TSoOrderDocs::ItemEntered(int row)
{
    // ItemLeft compares against this value to tell a real change from merely passing through the
    // cell. It is taken before the customer check, so it belongs to the current row even when
    // entry is refused.
    enteredItemCode_ = lines().value(row, QStringLiteral("INV_ITEM_CODE")).toString().trimmed();
    if (header().value(0, QStringLiteral("CUSTOMER_ID")).toInt() <= 0) {
        questions_.Say(Msg("MSG17"));
        return false;
    }
    return true;
}

// An order without header rows and one whose CUSTOMER_ID is NULL or 0 are refused alike, because
// the customer's items cannot be looked up without a customer.
bool TSoOrderDocs::CustomerItemEntered()
{
    if (header().rowCount() > 0 && header().value(0, QStringLiteral("CUSTOMER_ID")).toInt() > 0)
        return true;
    questions_.Say(Msg("MSG17"));
    return false;
}

// Sets the customer's code, name and map number for an item already chosen. ItemLeft calls it
// last, with the item's own code and name as the values to use when the customer has none of their
// own.
void TSoOrderDocs::FillCustomerItem(int row, int itemId, const QString& itemCode, const QString& itemName)
{
    const int customerId = header().value(0, QStringLiteral("CUSTOMER_ID")).toInt();
    db::DataSet found;
    // The customer's own code for the item: the newest price list, else the newest order.
    found.load(conn(),
               QStringLiteral("SELECT b.CST_ITEM_CODE, b.CST_ITEM_NAME, b.CST_MAP_NO FROM CONSUMER_PRICE_MAIN a "
                              "JOIN CONSUMER_PRICE_DETAIL b ON a.ID = b.MAIN_ID WHERE a.CONSUMER_ID = ? "
                              "AND b.INV_ITEM_ID = ? ORDER BY a.CREATION_DATE DESC, b.ID DESC LIMIT 1"),
               {customerId, itemId});
    // Asked only when no price list of this customer names the item. The line being edited is
    // excluded by its ID, otherwise its own stored text could come back as if it were an earlier
    // order.
    if (found.rowCount() == 0)
        found.load(conn(),
                   QStringLiteral("SELECT b.cstItemCode, b.cstItemName, b.CST_MAP_NO FROM OM_So_Lines b "
                                  "JOIN OM_So_Headers a ON a.ID = b.HEADER_ID WHERE a.CUSTOMER_ID = ? "
                                  "AND b.INV_ITEM_ID = ? AND b.ID <> ? ORDER BY a.CREATION_DATE DESC, b.ID DESC LIMIT 1"),
                   {customerId, itemId, lines().value(row, QStringLiteral("ID")).toInt()});
    QString code, name;
    QVariant mapNo;
    if (found.rowCount() > 0) {
        code = found.value(0, 0).toString();
        name = found.value(0, 1).toString();
        mapNo = found.value(0, 2);
    }
    // Code and name fall back separately: a price line with code 'K-7' and a blank name gives
    // 'K-7' together with the item's own name.
    lines().setValue(row, QStringLiteral("cstItemCode"), code.trimmed().isEmpty() ? itemCode : code);
    lines().setValue(row, QStringLiteral("cstItemName"), name.trimmed().isEmpty() ? itemName : name);
    // Written in every case. When neither query finds a row the value is null, which removes the
    // map number of the item that stood here before.
    lines().setValue(row, QStringLiteral("CST_MAP_NO"), mapNo);
}

// Resolves a typed code to a sellable item and fills the row from it. True means the row now holds
// a new item; false covers an unchanged code as well as every refusal. All checks come before the
// first setValue, so a refusal leaves the row's other cells as they were.
bool TSoOrderDocs::ItemLeft(int row, const QString& code)
{
    if (row < 0 || row >= lines().rowCount())
        return false;
    const QString typed = code.trimmed();
    // Leaving the cell without a change must not fetch the item again, since that would overwrite
    // customer codes and a tax rate edited by hand after the item was chosen.
    if (typed == enteredItemCode_)
        return false;
    db::DataSet item;
    item.load(conn(),
              QStringLiteral("SELECT ID, CODE, NAME, UNIT_OF_ISSUE, MAP_NO, SPECIFICATION, Export_TaxRate, "
                             "INV_PRICE_UNIT, INV_PRICE_UNIT_MATERIAL, BOM_ID FROM inv_items "
                             "WHERE CODE = ? AND SELL_ITEM_FLAG = 'Y'"),
              {typed});
    // Zero rows means the code is unknown or not flagged for sale. enteredItemCode_ keeps its old
    // value, so leaving the cell again with the same wrong code repeats the check and the message.
    if (item.rowCount() != 1) {
        questions_.Say(Msg("MSG07"));
        return false;
    }
    // No message here: ItemEntered already gave it when the cell was entered.
    if (header().value(0, QStringLiteral("CUSTOMER_ID")).toInt() < 1)
        return false;
    // Unless parameter 201105 is on, an item needs a BOM to be sold. A NULL BOM_ID reads as 0 and
    // is refused in the same way.
    if (!dm_.GlobalParams().GetSys201105() && item.value(0, QStringLiteral("BOM_ID")).toInt() == 0) {
        questions_.Say(Msg("MSG20"));
        return false;
    }
    db::DataSet& l = lines();
    const int itemId = item.value(0, QStringLiteral("ID")).toInt();
    const QString itemName = item.value(0, QStringLiteral("NAME")).toString();
    l.setValue(row, QStringLiteral("INV_ITEM_ID"), itemId);
    l.setValue(row, QStringLiteral("INV_ITEM_CODE"), item.value(0, QStringLiteral("CODE")));
    l.setValue(row, QStringLiteral("INV_ITEM_NAME"), itemName);
    l.setValue(row, QStringLiteral("UNIT_CODE"), item.value(0, QStringLiteral("UNIT_OF_ISSUE")));
    // Copied only when the item has a value, so a blank in the item master does not wipe the text
    // on the line.
    for (const char* column : {"MAP_NO", "SPECIFICATION"})
        if (!SoTextBlank(item.value(0, QString::fromLatin1(column))))
            l.setValue(row, QString::fromLatin1(column), item.value(0, QString::fromLatin1(column)));
    const double exportRate = item.value(0, QStringLiteral("Export_TaxRate")).toDouble();
    // A rate of 0 or NULL in the item counts as not given and leaves the line's OutTaxRate alone.
    if (exportRate > 0)
        l.setValue(row, QStringLiteral("OutTaxRate"), exportRate);
    const double unitCost = item.value(0, QStringLiteral("INV_PRICE_UNIT")).toDouble();
    l.setValue(row, QStringLiteral("ItemClass"), QStringLiteral("1"));
    // The costs are copied to the line, and LineCost reads them from there. The below-cost warning
    // therefore compares with the cost at the time the item was chosen, not with a later one.
    l.setValue(row, QStringLiteral("ItemUnitCost"), unitCost);
    l.setValue(row, QStringLiteral("ItemUnit_MaterialCost"),
               unitCost - item.value(0, QStringLiteral("INV_PRICE_UNIT_MATERIAL")).toDouble());
    FillCustomerItem(row, itemId, typed, itemName);
    dm_.GlobalParams().SetSoLineSupplyRefresh(false);
    // The accepted code becomes the new reference, so leaving the cell a second time does nothing.
    enteredItemCode_ = typed;
    return true;
}

// The opposite way round to ItemLeft: the operator picks a line of the customer's price list, as
// offered by CustomerItems, and the item follows from it. The row receives the same item columns,
// but the customer's code, name and map number come straight from the chosen price line.
bool TSoOrderDocs::CustomerItemChosen(int row, int priceLineId)
{
    const int customerId = header().value(0, QStringLiteral("CUSTOMER_ID")).toInt();
    if (customerId <= 0) {
        questions_.Say(Msg("MSG17"));
        return false;
    }
    if (row < 0 || row >= lines().rowCount())
        return false;
    db::DataSet p;
    // The query ties the price line to the header's customer, so an ID left over from a list
    // opened for another customer finds nothing and the row stays unchanged.
    p.load(conn(),
           QStringLiteral("SELECT i.ID, i.CODE, i.NAME, i.UNIT_OF_ISSUE, i.SPECIFICATION, i.MAP_NO, "
                          "b.CST_ITEM_CODE, b.CST_ITEM_NAME, b.CST_MAP_NO FROM CONSUMER_PRICE_MAIN a "
                          "JOIN CONSUMER_PRICE_DETAIL b ON a.ID = b.MAIN_ID JOIN inv_items i ON i.ID = b.INV_ITEM_ID "
                          "WHERE a.CONSUMER_ID = ? AND b.ID = ?"),
           {customerId, priceLineId});
    if (p.rowCount() != 1)
        return false;
    db::DataSet& l = lines();
    l.setValue(row, QStringLiteral("INV_ITEM_ID"), p.value(0, QStringLiteral("ID")));
    l.setValue(row, QStringLiteral("INV_ITEM_CODE"), p.value(0, QStringLiteral("CODE")));
    l.setValue(row, QStringLiteral("INV_ITEM_NAME"), p.value(0, QStringLiteral("NAME")));
    l.setValue(row, QStringLiteral("UNIT_CODE"), p.value(0, QStringLiteral("UNIT_OF_ISSUE")));
    for (const char* column : {"SPECIFICATION", "MAP_NO"})
        if (!SoTextBlank(p.value(0, QString::fromLatin1(column))))
            l.setValue(row, QString::fromLatin1(column), p.value(0, QString::fromLatin1(column)));
    l.setValue(row, QStringLiteral("cstItemCode"), p.value(0, QStringLiteral("CST_ITEM_CODE")));
    l.setValue(row, QStringLiteral("cstItemName"), p.value(0, QStringLiteral("CST_ITEM_NAME")));
    l.setValue(row, QStringLiteral("CST_MAP_NO"), p.value(0, QStringLiteral("CST_MAP_NO")));
    dm_.GlobalParams().SetSoLineSupplyRefresh(false);
    // Keeps the item cell in step: without this, passing through it afterwards would look like a
    // change, and ItemLeft would replace the customer codes just chosen.
    enteredItemCode_ = p.value(0, QStringLiteral("CODE")).toString().trimmed();
    return true;
}

// --- Quantity and prices -------------------------------------------------------------------------

void TSoOrderDocs::QuantityEntered(int row)
{
    // Serves two purposes later: QuantityWritten puts it back after a refusal, and QuantityLeft
    // logs it as the old quantity. It must be called on entering the cell, before the value can
    // change.
    enteredQuantity_ = lines().value(row, SoQtyColumn).toDouble();
}

// Keeps the ordered quantity from falling below what has been shipped. With 30 shipped and 50 on
// entry, typing 20 restores 50 and says MSG21; typing 30 is accepted, since only a smaller value
// is refused.
bool TSoOrderDocs::QuantityWritten(int row)
{
    if (row < 0 || row >= lines().rowCount())
        return false;
    db::DataSet& l = lines();
    if (l.value(row, SoQtyColumn).toDouble() < l.value(row, SoShippedColumn).toDouble()) {
        l.setValue(row, SoQtyColumn, enteredQuantity_);
        questions_.Say(Msg("MSG21"));
        return false;
    }
    return true;
}

// Completes a quantity edit: checks it, logs the change, then reprices the line, because the
// customer's price is looked up with the quantity. False only when QuantityWritten refuses.
bool TSoOrderDocs::QuantityLeft(int row)
{
    if (!QuantityWritten(row))
        return false;
    db::DataSet& l = lines();
    const double quantity = l.value(row, SoQtyColumn).toDouble();
    const double shipped = l.value(row, SoShippedColumn).toDouble();
    const QString itemCode = l.value(row, QStringLiteral("INV_ITEM_CODE")).toString();
    // A first quantity is not a change: going from 0 to 10 writes no log entry, going from 10 to
    // 12 does.
    if (quantity != enteredQuantity_ && enteredQuantity_ > 0) {
        const auto log = [this](const char* key) { return dm_.GetMsg(QStringLiteral("LogMes"), QString::fromLatin1(key)); };
        dm_.LogOperation(conn(), LogChanged,
                         log("MSG01") + header().value(0, QStringLiteral("CUSTOMER_CODE")).toString() + log("MSG02")
                             + header().value(0, QStringLiteral("ORDER_CODE")).toString() + log("MSG03") + itemCode
                             + log("MSG04") + QString::number(enteredQuantity_) + log("MSG05")
                             + QString::number(quantity));
    }
    // Moved forward before the early return below, so that leaving the cell twice does not log the
    // same change twice.
    enteredQuantity_ = quantity;
    // A shipped line keeps the prices it was shipped at.
    if (shipped > 0)
        return true;
    const int itemId = l.value(row, QStringLiteral("INV_ITEM_ID")).toInt();
    TdmUpdata::CustomerPrice price;
    // The call returns the taxed price and fills `price` with the other parts, so the fields of
    // `price` may be read only after it.
    const double taxed =
        dm_.GetCustomerPriceCurrency(itemId, header().value(0, QStringLiteral("CUSTOMER_CODE")).toString(),
                                     l.value(row, QStringLiteral("cstItemCode")).toString(), quantity, price);
    const int vat = dm_.GlobalParams().GetSys201060();
    l.setValue(row, SoTaxedColumn, taxed);
    // The untaxed price of the list has priority; without one it is worked out from the taxed
    // price. With parameter 201060 at 13, a taxed 113 gives 113 / 1.13 = 100. The divisor 100.0
    // matters because vat is an int: 13 / 100 would be 0 and leave the tax in.
    l.setValue(row, SoUntaxedColumn, price.untaxed > 0 ? price.untaxed : RoundPrice(taxed / (1 + vat / 100.0)));
    l.setValue(row, QStringLiteral("PdtUnitPrice"), price.listPrice);
    l.setValue(row, QStringLiteral("CstUnitPrice"), taxed);
    l.setValue(row, SoForeignColumn, price.untaxedInListCurrency);
    l.setValue(row, QStringLiteral("Currency"), price.currency);
    if (price.exportTaxRate > 0)
        l.setValue(row, QStringLiteral("OutTaxRate"), price.exportTaxRate);
    // No price known: the item is marked, so that pricing sees it was ordered unpriced.
    if (taxed < 0.00001 && itemId > 0)
        conn().exec(QStringLiteral("UPDATE inv_items SET Has_Change_Other = 'Y' WHERE ID = ?"), {itemId});
    return true;
}

// The cost the price warnings compare with: a line marked 'Y' in SOLine_TYPE_IS_LLJG uses
// ItemUnit_MaterialCost, any other value including NULL uses ItemUnitCost.
double TSoOrderDocs::LineCost(int row)
{
    const db::DataSet& l = lines();
    return l.value(row, QStringLiteral("SOLine_TYPE_IS_LLJG")).toString().trimmed() == QLatin1String("Y")
        ? l.value(row, QStringLiteral("ItemUnit_MaterialCost")).toDouble()
        : l.value(row, QStringLiteral("ItemUnitCost")).toDouble();
}

// Parameter 201050 holds the margin in percent. With 25 and a cost of 80 the limit is 1.25 * 80 =
// 100: a price of 99 brings the message, 100 does not. It only informs; the price stays and the
// caller carries on.
void TSoOrderDocs::WarnBelowCost(double price, double cost)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    if (gp.GetSys201050On() && (1 + gp.GetSys201050Value() / 100.0) * cost > price)
        questions_.Say(Msg("MSG25"));
}

// The taxed price leads here. It is left as typed, the untaxed one is derived from it with the
// rate of parameter 201060, and the taxed price is the one checked against the cost.
void TSoOrderDocs::UnitPriceLeft(int row)
{
    if (row < 0 || row >= lines().rowCount())
        return;
    const double taxed = lines().value(row, SoTaxedColumn).toDouble();
    lines().setValue(row, SoUntaxedColumn, RoundPrice(taxed / (1 + dm_.GlobalParams().GetSys201060() / 100.0)));
    WarnBelowCost(taxed, LineCost(row));
}

// The untaxed price leads here. A line with a currency counts as an export line and takes the
// export rate of its item; a line without one takes parameter 201060.
void TSoOrderDocs::UntaxedPriceLeft(int row)
{
    if (row < 0 || row >= lines().rowCount())
        return;
    db::DataSet& l = lines();
    const double untaxed = l.value(row, SoUntaxedColumn).toDouble();
    const bool foreign = !SoTextBlank(l.value(row, QStringLiteral("Currency")));
    // Both stay 0 on a home-currency line, where GetExportTaxRates is not called and neither value
    // is used.
    double exportRate = 0, handback = 0;
    if (foreign)
        dm_.GetExportTaxRates(l.value(row, QStringLiteral("INV_ITEM_ID")).toInt(), untaxed, exportRate, handback);
    // A price of 0 or below leaves the taxed column untouched. Otherwise tax is added: untaxed 100
    // at a rate of 13 becomes 113.
    if (untaxed > 0) {
        const double rate = foreign ? exportRate : dm_.GlobalParams().GetSys201060();
        l.setValue(row, SoTaxedColumn, RoundPrice((1 + rate / 100.0) * untaxed));
    }
    // An export line is compared net of the tax handed back.
    WarnBelowCost(foreign ? (1.17 - handback / 100.0) * untaxed : untaxed, LineCost(row));
}

// Converts the foreign price into the untaxed home price, then lets UntaxedPriceLeft do the rest.
void TSoOrderDocs::CurrencyPriceLeft(int row)
{
    if (row < 0 || row >= lines().rowCount())
        return;
    db::DataSet& l = lines();
    l.setValue(row, SoUntaxedColumn,
               dm_.ConvertToHomeCurrency(l.value(row, QStringLiteral("Currency")).toString().trimmed(),
                                         l.value(row, SoForeignColumn).toDouble()));
    // Must follow the setValue above, since it reads the untaxed price back from the row to derive
    // the taxed one and to check the cost.
    UntaxedPriceLeft(row);
}

// Decides for one grid column, comparing names without regard to case. `current` is the column's
// present setting and is handed back only when neither parameter has a say.
bool TSoOrderDocs::ColumnEditable(const QString& column, bool current) const
{
    const TGlobalParams& gp = dm_.GlobalParams();
    const auto is = [&column](const QString& name) { return column.compare(name, Qt::CaseInsensitive) == 0; };
    // Parameter 201140 off locks all three price columns. Every other column comes out editable
    // here, whatever `current` says.
    if (!gp.GetSys201140())
        return !(is(SoTaxedColumn) || is(SoForeignColumn) || is(SoUntaxedColumn));
    // With 201140 and 201135 both on, prices are entered in foreign currency only: the foreign
    // column stays open and CurrencyPriceLeft derives the two home prices from it.
    if (gp.GetSys201135())
        return !(is(SoTaxedColumn) || is(SoUntaxedColumn));
    return current;
}

// Tells whether goods have moved for a line. A row outside the grid gives a default LineLock.
TSoOrderDocs::LineLock TSoOrderDocs::LockOf(int row)
{
    if (row < 0 || row >= lines().rowCount())
        return {};
    bool locked = lines().value(row, SoShippedColumn).toDouble() > 0;
    // The query runs only when the cheaper test on the shipped quantity has not decided already. A
    // row still Inserted has never been stored, so nothing can have been issued for it.
    if (!locked && lines().rowState(row) != db::DataSet::RowState::Inserted)
        locked = conn().scalar(SoLineIssuedSql(), {lines().value(row, QStringLiteral("ID"))}).toDouble() > 0;
    return {locked, locked};
}

// --- Template --------------------------------------------------------------------------------------

bool TSoOrderDocs::TemplateChosen(int templateId)
{
    // Replaces all lines of the order by those of a template. Questions and refusals come first,
    // the deletions next, and the new lines last.
    if (header().rowCount() == 0)
        return false;
    if (header().value(0, QStringLiteral("CUSTOMER_ID")).toInt() <= 0) {
        questions_.Say(Msg("MSG17"));
        return false;
    }
    if (lines().rowCount() > 0 && !questions_.Ask(Msg("MSG32")))
        return false;
    // Every line must be free to go before any goes: a refused line keeps the order as it was.
    for (int row = 0; row < lines().rowCount(); ++row)
        if (const QString refusal = LineDeleteRefusal(row); !refusal.isEmpty()) {
            questions_.Say(refusal);
            return false;
        }
    // Backwards, because removing a row moves the later ones up: going forwards over three rows
    // would skip the second.
    for (int row = lines().rowCount() - 1; row >= 0; --row)
        DeleteLine(row);
    db::DataSet tpl;
    tpl.load(conn(),
             QStringLiteral("SELECT b.CODE, a.QUANTITY_NEED FROM OM_SO_STD_Detail a JOIN inv_items b ON a.INV_ITEM_ID = b.ID "
                            "WHERE a.MainID = ? ORDER BY a.Serial_Num, a.ID"),
             {templateId});
    // Midnight of the session's day plus parameter 201120 in days: with 7, an order entered on the
    // 3rd at 15:20 asks for the 10th at 00:00. Worked out once, so that all lines of the template
    // share the same date.
    const QDateTime requested =
        TdmUpdata::StartOfDay(dm_.SessionNow()).addDays(dm_.GlobalParams().GetSys201120Value());
    for (int t = 0; t < tpl.rowCount(); ++t) {
        // As if typed: the item cell, then the quantity cell.
        const int row = appendLine();
        // Set before QuantityLeft runs, which reads the quantity from the row to find the price.
        lines().setValue(row, SoQtyColumn, tpl.value(t, 1).toDouble());
        lines().setValue(row, QStringLiteral("REQUESTED_DATE_CUR"), requested);
        // Forgets the code of the previous line. If a template lists the same item twice in a row,
        // ItemLeft would otherwise take the second one for unchanged and leave that line empty.
        enteredItemCode_.clear();
        ItemLeft(row, tpl.value(t, 0).toString());
        // With 0 as the old quantity no change is logged for a new line. QuantityLeft has to come
        // after ItemLeft, because the price lookup needs the item ID and customer code that
        // ItemLeft puts into the row.
        enteredQuantity_ = 0;
        QuantityLeft(row);
    }
    return true;
}

// --- Lookups ---------------------------------------------------------------------------------------

db::DataSet TSoOrderDocs::ReadRows(const QString& sql, const QVariantList& values)
{
    // Every lookup below goes through here and reads the database anew, so the lists follow the
    // customer now in the header and are not kept between calls.
    db::DataSet rows;
    rows.load(conn(), sql, values);
    return rows;
}

db::DataSet TSoOrderDocs::Contacts()
{
    // Without a customer the ID reads as 0 and is passed on as such; the customer lookups here do
    // not say MSG17.
    return ReadRows(QStringLiteral("SELECT CONTACTOR, CONTACT_TEL FROM CONSUMER_CONTACTOR WHERE Consum_ID = ? "
                                   "ORDER BY CONTACTOR"),
                    {header().value(0, QStringLiteral("CUSTOMER_ID")).toInt()});
}

db::DataSet TSoOrderDocs::ShipTerms()
{
    return ReadRows(QStringLiteral("SELECT SHIPMODE, SENDDAY, PAYDAY FROM CONSUMER_SENDPAY WHERE MAIN_ID = ? ORDER BY ID"),
                    {header().value(0, QStringLiteral("CUSTOMER_ID")).toInt()});
}

db::DataSet TSoOrderDocs::CustomerItems()
{
    // The ID selected first is the price line's, which is what CustomerItemChosen expects, not the
    // item's.
    return ReadRows(QStringLiteral("SELECT b.ID, b.CST_ITEM_CODE, b.CST_ITEM_NAME, b.CST_MAP_NO, i.CODE, i.NAME, "
                                   "i.SPECIFICATION FROM CONSUMER_PRICE_MAIN a JOIN CONSUMER_PRICE_DETAIL b ON a.ID = b.MAIN_ID "
                                   "JOIN inv_items i ON i.ID = b.INV_ITEM_ID WHERE a.CONSUMER_ID = ? "
                                   "ORDER BY b.CST_ITEM_CODE, b.ID"),
                    {header().value(0, QStringLiteral("CUSTOMER_ID")).toInt()});
}

db::DataSet TSoOrderDocs::LineRemarks()
{
    // Each remark appears once, ordered by the latest requested date among the lines that use it.
    // The limit keeps the list short when many different remarks have been written.
    return ReadRows(QStringLiteral("SELECT DESCRIPTION FROM OM_So_Lines WHERE DESCRIPTION IS NOT NULL AND DESCRIPTION <> '' "
                                   "GROUP BY DESCRIPTION ORDER BY MAX(REQUESTED_DATE_CUR) DESC, DESCRIPTION LIMIT 200"));
}

db::DataSet TSoOrderDocs::Templates()
{
    return ReadRows(QStringLiteral("SELECT ID, stdCode, std_NAME, std_DESCRIPTION FROM OM_SO_STD_Main ORDER BY stdCode, ID"));
}

db::DataSet TSoOrderDocs::CustomerVendors()
{
    return ReadRows(QStringLiteral("SELECT Venid, Vencode, VenName FROM CustVenInfo WHERE CustId = ? ORDER BY Vencode"),
                    {header().value(0, QStringLiteral("CUSTOMER_ID")).toInt()});
}

db::DataSet TSoOrderDocs::VendorItems(int vendorId)
{
    return ReadRows(QStringLiteral("SELECT i.CODE AS INV_ITEM_CODE, i.NAME AS INV_ITEM_NAME FROM VENDOR_items v "
                                   "JOIN inv_items i ON i.ID = v.INV_ITEM_ID WHERE v.VENDOR_ID = ? ORDER BY i.CODE"),
                    {vendorId});
}

} // namespace tarn::sales
