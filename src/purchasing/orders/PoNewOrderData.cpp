/*
 * Prepares one new order in memory as a ui::TableDocument and fills its header and lines from the
 * vendor, buyer and item tables. A NewOrderKind supplies the table names, message keys and item
 * source, so the same steps serve several kinds of order. The vendor has to be set before any line
 * exists, because the item and price lookups are limited to that vendor. A line then takes its
 * item, its quantity and its vendor item in that order, as each step reads what the one before
 * stored. Checks return a message, and an empty text means the order is accepted.
 */
#include "purchasing/orders/PoNewOrderData.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "purchasing/orders/PoLinePricing.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::purchasing {

namespace {

ui::DocumentTables NewOrderTables(const NewOrderKind& kind)
{
    ui::DocumentTables t;
    t.headerTable = QString::fromLatin1(kind.headerTable);
    t.linesTable = QString::fromLatin1(kind.linesTable);
    t.linesOrder = QStringLiteral("LINE_NUM");
    t.stateColumn = QStringLiteral("STATUS_CODE");
    t.editableStates = {QStringLiteral("PREPARE")};
    return t;
}

// A NULL column and one holding only blanks both come out empty, so the required-field checks
// treat them alike.
QString Trimmed(const QVariant& v) { return v.toString().trimmed(); }

// The ordered quantity of a line: one typed below zero is no order (zero has its own word).
bool NewOrderQuantityBelowZero(const QVariant& v)
{
    // Written as !(q > 0) rather than q < 0 so that NaN is refused too. Text that is not a number
    // converts to 0 and falls to the zero checks of the callers.
    const double q = v.toDouble();
    return q != 0 && !(q > 0);
}

// The purchased items of a vendor's price list (one row per price row).
const QString VendorItemsSql = QStringLiteral(
    "SELECT i.ID, i.NAME, i.CODE, i.UNIT_OF_ISSUE, i.MAP_NO, i.SPECIFICATION, i.Ven_Item_Pay_Unit, i.VenUnitChgeRate, "
    "v.CODE AS VEN_ITEM_CODE, v.NAME AS VEN_ITEM_NAME, v.LOT_NUM1, v.PRICE1, v.PRICE1_tax, i.START_AUTO_LOT_NUMBER, "
    "i.MIN_PACK_NUMBER FROM inv_items i JOIN VENDOR_items v ON v.INV_ITEM_CODE = i.CODE "
    "WHERE i.ITEM_SOURCE_TYPE = ? AND v.VENDOR_ID = ?");

} // namespace

// The values are positional and must follow the member order of NewOrderKind. The closing nullptr
// means no shared line counter, so initLine numbers the lines from the document's own lineNum_.
NewOrderKind NewOrderKind::Purchase()
{
    return {"PO_HEADERS_ALL", "PO_LINE_ALL", PoNewOrderData::Section, PoNewOrderData::DocKind, "PO",
            "MSG03", "MSG04", "MSG05", "MSG02", "VENDOR_ITEM_NAME", true, nullptr};
}

PoNewOrderData::PoNewOrderData(TdmUpdata& dm, db::Connection& conn) : PoNewOrderData(dm, conn, NewOrderKind::Purchase()) {}

// The id generator captures the parameters, not dm_, because the base class is constructed before
// the members. It holds references, so dm and conn must outlive the document.
PoNewOrderData::PoNewOrderData(TdmUpdata& dm, db::Connection& conn, const NewOrderKind& kind)
    : ui::TableDocument(conn, NewOrderTables(kind),
                        [&dm, &conn](const QString& table) { return QVariant(dm.GetNextID(conn, table, QStringLiteral("ID"))); }),
      dm_(dm), kind_(kind)
{
}

QString PoNewOrderData::Msg(const char* key) const
{
    return Msg(kind_.section, key);
}

QString PoNewOrderData::Msg(const char* sectionName, const char* key) const
{
    // A refusal is never empty, also where the message file lacks the key.
    const QString section = QString::fromLatin1(sectionName);
    const QString text = dm_.GetMsg(section, QString::fromLatin1(key));
    // SetLineItem and the validation read an empty text as success, so a missing message must not
    // come back empty. The fallback reads like "frmPO_Prepare.MSG03".
    return text.isEmpty() ? section + QLatin1Char('.') + QString::fromLatin1(key) : text;
}

QVariantList PoNewOrderData::documentKeys()
{
    return key().isNull() ? QVariantList{} : QVariantList{key()};
}

void PoNewOrderData::createNew()
{
    // Tested before the base class is called, so a refusal leaves the current document as it is.
    // The error carries no text.
    if (!insertAllowed_)
        throw db::DbError(QString());
    ui::TableDocument::createNew();
}

int PoNewOrderData::appendLine()
{
    if (!insertAllowed_)
        throw db::DbError(QString());
    return ui::TableDocument::appendLine();
}

void PoNewOrderData::initHeader(int row)
{
    TGlobalParams& gp = dm_.GlobalParams();
    // The document code is drawn when the order is created, not when it is saved, which is why
    // CancelOrder has to give it back. The failure value "error" is tested before any header field
    // is written.
    const QString code = dm_.NextDocCode(conn(), kind_.docKind);
    if (code == QLatin1String("error"))
        throw db::DbError(dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err012")));
    db::DataSet& h = header();
    h.setValue(row, QStringLiteral("MRP_ID"), dm_.LastMrpID());
    h.setValue(row, QStringLiteral("CREATION_DATE"), QDateTime(dm_.TodayDateOnly(), QTime(0, 0)));
    h.setValue(row, QStringLiteral("CREATED_BY"), gp.GetUserID());
    h.setValue(row, QStringLiteral("PO_CODE"), code);
    h.setValue(row, QStringLiteral("FROM_TYPE_LOOKUP_CODE"), QStringLiteral("HAND"));
    h.setValue(row, QStringLiteral("AGENT_NAME"), gp.GetUserName());
    h.setValue(row, QStringLiteral("BuyerName"), gp.GetUserName());
    h.setValue(row, QStringLiteral("opState"), QStringLiteral("N"));
    h.setValue(row, QStringLiteral("EditDept"), QString());
    h.setValue(row, QStringLiteral("TAXVALUE"), 0);
    // Restarts the document's own numbering, so the first line gets 1. A shared lineCounter is not
    // reset here and runs on across orders.
    lineNum_ = 0;
}

void PoNewOrderData::initLine(int row)
{
    db::DataSet& l = lines();
    ++lineNum_;
    // With a shared counter standing at 7 the new line gets 8, whatever lineNum_ is. Without one,
    // the third line appended since initHeader gets 3.
    l.setValue(row, QStringLiteral("LINE_NUM"), kind_.lineCounter ? ++*kind_.lineCounter : lineNum_);
    // The lines table depends on the kind, and opState is written only where that table has the
    // column.
    if (l.columnIndex(QStringLiteral("opState")) >= 0)
        l.setValue(row, QStringLiteral("opState"), QStringLiteral("N"));
    l.setValue(row, QStringLiteral("CLOSED_FLAG"), QStringLiteral("N"));
    // A quantity of 0 keeps the line from passing validation until a real one is entered. The rate
    // of 1 below makes vendor quantity equal item quantity until SetLineItem stores the item's own
    // rate.
    l.setValue(row, QStringLiteral("QUANTITY_COMMITTED"), 0);
    l.setValue(row, QStringLiteral("VenUnitChgeRate"), 1);
    if (kind_.logLines)
        dm_.LogOperation(conn(), 10003, dm_.GetMsg(QStringLiteral("frmPO_Prepare"), QStringLiteral("MSG06")));
}

// Gives nothing when there is no header or when VENDOR_ID is NULL, 0 or negative, so callers need
// a single test. The const_cast only serves to reach header() from a const method; nothing is
// changed.
std::optional<int> PoNewOrderData::VendorId() const
{
    auto& self = const_cast<PoNewOrderData&>(*this);
    if (self.header().rowCount() == 0)
        return std::nullopt;
    const int id = self.header().value(0, QStringLiteral("VENDOR_ID")).toInt();
    return id > 0 ? std::optional<int>(id) : std::nullopt;
}

bool PoNewOrderData::SetVendor(const QString& code)
{
    // The vendor is fixed once a line exists, because items and prices already on the lines were
    // looked up for that vendor. Changing it means removing the lines first.
    if (header().rowCount() == 0 || lines().rowCount() > 0)
        return false;
    db::Query q = conn().query(QStringLiteral("SELECT id, CODE, name, PAY_TIME_LONG, TAXVALUE FROM VENDOR_Detail "
                                              "WHERE CODE = ? ORDER BY id"),
                               {code.trimmed()});
    if (!q.next())
        return false;
    db::DataSet& h = header();
    h.setValue(0, QStringLiteral("VENDOR_ID"), q.integer(QStringLiteral("id")));
    h.setValue(0, QStringLiteral("VENDOR_CODE"), q.text(QStringLiteral("CODE")));
    h.setValue(0, QStringLiteral("VENDOR_NAME"), q.text(QStringLiteral("name")));
    h.setValue(0, QStringLiteral("PAY_TIME_LONG"), q.integer(QStringLiteral("PAY_TIME_LONG")));
    return true;
}

// Accepts either the code or the name, and the lowest id wins when several rows match. Without a
// match it returns false and the header keeps its agent, at first the user name set by initHeader
// without an AGENT_ID.
bool PoNewOrderData::SetBuyer(const QString& codeOrName)
{
    if (header().rowCount() == 0)
        return false;
    db::Query q = conn().query(QStringLiteral("SELECT id, CODE, name FROM detail WHERE BUSINESS_TYPE = '1' "
                                              "AND (CODE = ? OR name = ?) ORDER BY id"),
                               {codeOrName.trimmed(), codeOrName.trimmed()});
    if (!q.next())
        return false;
    header().setValue(0, QStringLiteral("AGENT_ID"), q.integer(QStringLiteral("id")));
    header().setValue(0, QStringLiteral("AGENT_NAME"), q.text(QStringLiteral("name")));
    return true;
}

QList<QPair<QString, QString>> PoNewOrderData::VendorItems() const
{
    QList<QPair<QString, QString>> out;
    const std::optional<int> vendor = VendorId();
    if (!vendor)
        return out;
    auto& c = const_cast<PoNewOrderData&>(*this).conn();
    // VendorItemsSql yields an item once per price row, so DISTINCT is needed to list it once: an
    // item with three price rows would otherwise appear three times.
    db::Query q = c.query(QStringLiteral("SELECT DISTINCT k.CODE, k.NAME FROM (") + VendorItemsSql
                              + QStringLiteral(") k ORDER BY k.CODE"),
                          {QString::fromLatin1(kind_.itemSource), *vendor});
    while (q.next())
        out.append({q.text(QStringLiteral("CODE")), q.text(QStringLiteral("NAME"))});
    return out;
}

// Accepts only an item on the vendor's price list and with the item source of this kind. Returns
// an empty text on success, and on refusal a message with the line untouched. Ven_Unit_Qty is not
// recalculated here, so SetLineQuantity must follow a change of item.
QString PoNewOrderData::SetLineItem(int row, const QString& itemCode)
{
    const std::optional<int> vendor = VendorId();
    if (!vendor)
        return Msg(Section, "MSG06");
    db::Query q = conn().query(QStringLiteral("SELECT k.* FROM (") + VendorItemsSql
                                   + QStringLiteral(") k WHERE k.CODE = ? ORDER BY k.ID"),
                               {QString::fromLatin1(kind_.itemSource), *vendor, itemCode.trimmed()});
    if (!q.next())
        return Msg(Section, "MSG01");
    db::DataSet& l = lines();
    l.setValue(row, QStringLiteral("ITEM_CODE"), q.text(QStringLiteral("CODE")));
    l.setValue(row, QStringLiteral("ITEM_ID"), q.integer(QStringLiteral("ID")));
    l.setValue(row, QStringLiteral("ITEM_NAME"), q.text(QStringLiteral("NAME")));
    l.setValue(row, QStringLiteral("UNIT_CODE"), q.text(QStringLiteral("UNIT_OF_ISSUE")));
    for (const char* field : {"MAP_NO", "SPECIFICATION"}) {
        const QString value = q.text(QString::fromLatin1(field));
        if (!value.isEmpty())
            l.setValue(row, QString::fromLatin1(field), value);
    }
    const double rate = q.number(QStringLiteral("VenUnitChgeRate"));
    // Keeps the stored rate above 0, since SetLineQuantity multiplies by it. An item with rate 0
    // or NULL is handled as if both units were the same.
    l.setValue(row, QStringLiteral("VenUnitChgeRate"), rate > 0 ? rate : 1.0);
    l.setValue(row, QStringLiteral("UNIT_PRICE"), q.number(QStringLiteral("PRICE1")));
    l.setValue(row, QStringLiteral("UNIT_PRICE_TAX"), q.number(QStringLiteral("PRICE1_tax")));
    return {};
}

// Prices the line for the quantity it holds at this moment, so it belongs after SetLineQuantity; a
// later change of quantity does not reprice the line. Returns false, with the line unchanged, when
// there is no vendor or no matching price row.
bool PoNewOrderData::SetLineVendorItem(int row, const QString& vendorItemCode)
{
    const std::optional<int> vendor = VendorId();
    if (!vendor)
        return false;
    db::DataSet& l = lines();
    const QString item = Trimmed(l.value(row, QStringLiteral("ITEM_CODE")));
    QString sql = QStringLiteral("SELECT CODE, NAME, ") + VendorPriceRow::Fields().join(QStringLiteral(", "))
                  + QStringLiteral(" FROM VENDOR_items WHERE VENDOR_ID = ? AND INV_ITEM_CODE = ?");
    QVariantList values{*vendor, item};
    // With a blank vendor item code the filter is left out, and the item's price row with the
    // lowest ID is taken.
    if (!vendorItemCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND CODE = ?");
        values << vendorItemCode.trimmed();
    }
    db::Query q = conn().query(sql + QStringLiteral(" ORDER BY ID"), values);
    if (!q.next())
        return false;
    const VendorPriceRow price = VendorPriceRow::From([&q](const QString& field) { return q.value(field); });
    const BreakPrice p = PriceForQuantity(price, l.value(row, QStringLiteral("QUANTITY_COMMITTED")).toDouble());
    l.setValue(row, QStringLiteral("VENDOR_ITEM_CODE"), q.text(QStringLiteral("CODE")));
    l.setValue(row, QStringLiteral("VENDOR_ITEM_NAME"), q.text(QStringLiteral("NAME")));
    l.setValue(row, QStringLiteral("UNIT_PRICE"), p.price);
    l.setValue(row, QStringLiteral("UNIT_PRICE_TAX"), p.priceTax);
    // Without a rate the vendor unit counts as the item unit, so the vendor prices repeat the
    // break price. With one they are read from the price row itself.
    const bool rated = l.value(row, QStringLiteral("VenUnitChgeRate")).toDouble() > 0;
    l.setValue(row, QStringLiteral("Ven_Unit_PRICE_Notax"), rated ? price.venPriceNotax : p.price);
    l.setValue(row, QStringLiteral("Ven_Unit_PRICE"), rated ? price.venPrice[0] : p.priceTax);
    return true;
}

void PoNewOrderData::SetLineQuantity(int row, double quantity)
{
    db::DataSet& l = lines();
    const double rate = l.value(row, QStringLiteral("VenUnitChgeRate")).toDouble();
    l.setValue(row, QStringLiteral("QUANTITY_COMMITTED"), quantity);
    // Example: quantity 10 at rate 2.5 stores a vendor quantity of 25; at rate 0 it stores 10.
    l.setValue(row, QStringLiteral("Ven_Unit_Qty"), rate > 0 ? quantity * rate : quantity);
}

// Stops at the first problem, in the order header fields, presence of lines, then each line from
// the top. A missing header gets the same message as an order without lines.
QString PoNewOrderData::ValidateOrder()
{
    db::DataSet& h = header();
    if (h.rowCount() == 0)
        return Msg(kind_.msgNoLine);
    for (const char* field : {"VENDOR_CODE", "AGENT_NAME", "COMMENTS"})
        if (Trimmed(h.value(0, QString::fromLatin1(field))).isEmpty())
            return Msg(kind_.msgHeader);
    db::DataSet& l = lines();
    if (l.rowCount() == 0)
        return Msg(kind_.msgNoLine);
    for (int row = 0; row < l.rowCount(); ++row) {
        // The required column lineNeeds differs by kind; for a purchase order it is
        // VENDOR_ITEM_NAME, which SetLineVendorItem fills. Zero is tested here, ahead of the
        // negative test, so that each gets its own message.
        if (Trimmed(l.value(row, QStringLiteral("ITEM_CODE"))).isEmpty()
            || Trimmed(l.value(row, QString::fromLatin1(kind_.lineNeeds))).isEmpty()
            || l.value(row, QStringLiteral("QUANTITY_COMMITTED")).toDouble() == 0)
            return Msg(kind_.msgLine);
        if (NewOrderQuantityBelowZero(l.value(row, QStringLiteral("QUANTITY_COMMITTED"))))
            return Msg("frmPO_Prepare", "MSG03");
    }
    return {};
}

QString PoNewOrderData::validate()
{
    // The subcontract order says every incomplete line with its own message.
    if (qstrcmp(kind_.section, Section) != 0)
        return ValidateOrder();
    db::DataSet& l = lines();
    for (int row = 0; row < l.rowCount(); ++row) {
        // ITEM_ID is filled by SetLineItem from the vendor's list, so a line with only a typed
        // code is refused here. These line checks run before ValidateOrder, so a bad line is
        // reported ahead of an empty header field.
        if (l.value(row, QStringLiteral("ITEM_ID")).toInt() <= 0)
            return Msg(Section, "MSG07");
        if (l.value(row, QStringLiteral("QUANTITY_COMMITTED")).toDouble() == 0)
            return Msg(Section, "MSG08");
        if (NewOrderQuantityBelowZero(l.value(row, QStringLiteral("QUANTITY_COMMITTED"))))
            return Msg("frmPO_Prepare", "MSG03");
    }
    return ValidateOrder();
}

void PoNewOrderData::CancelOrder()
{
    if (header().rowCount() == 0)
        return;
    // The id and code are read first because clear() at the end drops the header they come from.
    const int id = header().value(0, QStringLiteral("ID")).toInt();
    const QString code = Trimmed(header().value(0, QStringLiteral("PO_CODE")));
    {
        // Lines and header are deleted in one transaction, lines first so that none is left
        // pointing at a deleted header. Table names are put into the text because SQL placeholders
        // take only values.
        db::Transaction tx(conn());
        conn().exec(QStringLiteral("DELETE FROM %1 WHERE HEADER_ID = ?").arg(QString::fromLatin1(kind_.linesTable)), {id});
        conn().exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(QString::fromLatin1(kind_.headerTable)), {id});
        tx.commit();
    }
    QString result;
    // Reached only after the commit. If a delete throws, the code is not given back and the
    // document stays loaded, so a number still used by a stored order is not released.
    dm_.GiveBackDocCode(kind_.docKind, id, result, QStringLiteral("id"), QString::fromLatin1(kind_.headerTable), code);
    clear();
}

} // namespace tarn::purchasing
