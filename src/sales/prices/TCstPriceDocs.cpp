/*
 * Loads, edits and saves the price lists of one customer on top of the generic document of a
 * header and its lines. SetCustomer has to come first, because the walk through the lists, a new
 * list, the line search and the clean-up on close all work from customer_. save writes the rows,
 * the creation time and the log of deleted lines in one transaction. removedItems_ carries the
 * item codes from removeLine to that log, and is emptied whenever another list or customer is
 * taken up or the edits are saved or cancelled.
 */
#include "sales/prices/TCstPriceDocs.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/ui/BoundConditions.h"
#include "platform/ui/LookupSource.h"
#include "sales/prices/TPricesInUse.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

namespace {

ui::DocumentTables PriceListTables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("CONSUMER_PRICE_MAIN");
    t.linesTable = QStringLiteral("CONSUMER_PRICE_DETAIL");
    t.linesHeaderKey = QStringLiteral("MAIN_ID");
    // The ID settles the order of lines with the same item code, so they keep their places from
    // one load to the next.
    t.linesOrder = QStringLiteral("INV_ITEM_CODE, ID");
    return t;
}

// A quote in one of the columns of any row (the master-data rule).
bool PriceRowsQuoted(const db::DataSet& rows, const QStringList& columns)
{
    // The first hit decides; a data set without rows has no quote.
    for (int row = 0; row < rows.rowCount(); ++row)
        if (basedata::HasQuote(rows, row, columns))
            return true;
    return false;
}

} // namespace

// dm is held by reference and must outlive this object. The markups are read once here, so a
// changed parameter takes effect only in a newly created object.
TCstPriceDocs::TCstPriceDocs(TdmUpdata& dm)
    : ui::TableDocument(dm.Data_01(), PriceListTables(),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm)
{
    priceMarkup_ = ReadMarkup(201010);
    materialMarkup_ = ReadMarkup(201015);
}

double TCstPriceDocs::ReadMarkup(int parameter)
{
    const QVariant v =
        conn().scalar(QStringLiteral("SELECT float_value FROM syscode_publish WHERE id = ?"), {parameter});
    // A missing row or a null value gives 0, which makes the factor in ChooseItem 1 and proposes
    // the planned cost itself.
    return v.isNull() ? 0.0 : v.toDouble();
}

// Only changes the customer; the list shown stays in the data sets until load or createNew
// replaces it.
bool TCstPriceDocs::SetCustomer(int customerId)
{
    // Reset before the query, so that a failed lookup cannot leave the former customer in force.
    customer_ = {};
    removedItems_.clear();
    db::DataSet c;
    c.load(conn(), QStringLiteral("SELECT id, CODE, name, IsExport, INVOICECURRENCE FROM CONSUMER_Detail WHERE id = ?"),
           {customerId});
    // A blank code counts as no customer, because HasCustomer tests the code alone and the lists
    // are found by it.
    if (c.rowCount() == 1 && !c.value(0, QStringLiteral("CODE")).toString().trimmed().isEmpty()) {
        customer_.id = customerId;
        customer_.code = c.value(0, QStringLiteral("CODE")).toString().trimmed();
        customer_.name = c.value(0, QStringLiteral("name")).toString();
        customer_.isExport = c.value(0, QStringLiteral("IsExport")).toString();
        customer_.currency = c.value(0, QStringLiteral("INVOICECURRENCE")).toString().trimmed();
    }
    return HasCustomer();
}

QVariantList TCstPriceDocs::documentKeys()
{
    QVariantList keys;
    if (!HasCustomer())
        return keys;
    // FindLine sorts by the same PriceListNewestFirst, so its first hit is also the first one met
    // when walking these keys.
    db::Query q = conn().query(QStringLiteral("SELECT ID FROM CONSUMER_PRICE_MAIN WHERE CONSUMER_CODE = ? ORDER BY ")
                                   + PriceListNewestFirst({}),
                               {customer_.code});
    while (q.next())
        keys << q.value(0);
    return keys;
}

void TCstPriceDocs::load(const QVariant& key)
{
    // Removals noted for the former list must not be logged by the next save of this one.
    removedItems_.clear();
    ui::TableDocument::load(key);
}

void TCstPriceDocs::createNew()
{
    // initHeader copies the customer into the header; without one the list would get id 0 and an
    // empty code, and documentKeys would not find it again.
    if (!HasCustomer())
        throw db::DbError(QStringLiteral("a price list needs its customer"));
    removedItems_.clear();
    ui::TableDocument::createNew();
}

void TCstPriceDocs::initHeader(int row)
{
    db::DataSet& h = header();
    h.setValue(row, QStringLiteral("CSTPRC_CODE"), dm_.NextDocCode(ListCodeKind));
    h.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    // The customer's data are copied into the list, so load shows them as they were when the list
    // was created, not as the customer record has them now.
    h.setValue(row, QStringLiteral("CONSUMER_ID"), customer_.id);
    h.setValue(row, QStringLiteral("CONSUMER_CODE"), customer_.code);
    h.setValue(row, QStringLiteral("CONSUMER_NAME"), customer_.name);
    h.setValue(row, QStringLiteral("IsExport"), customer_.isExport);
    h.setValue(row, QStringLiteral("Currency"), customer_.currency);
}

void TCstPriceDocs::initLine(int row)
{
    lines().setValue(row, QStringLiteral("START_AUTO_LOT_NUMBER"), 1);
    lines().setValue(row, QStringLiteral("MIN_PACK_NUMBER"), 1);
}

bool TCstPriceDocs::ChooseItem(int row, const ui::LookupRow& item, const ui::LookupSource& source)
{
    db::DataSet& l = lines();
    if (row < 0 || row >= l.rowCount() || !item.isValid())
        return false;
    const QVariant previous = l.value(row, QStringLiteral("INV_ITEM_ID"));
    // Choosing the same item again must not overwrite prices edited since. The null test matters
    // because a null id would convert to 0.
    if (!previous.isNull() && previous.toLongLong() == item.key.toLongLong())
        return false;
    // Reads a column of the chosen row by its position in the source; a column the source lacks
    // gives a null value, which becomes 0 for the rates and costs below.
    const auto of = [&](const char* field) {
        const int i = source.columnIndex(QString::fromLatin1(field));
        return i < 0 ? QVariant() : item.values.at(i);
    };
    l.setValue(row, QStringLiteral("INV_ITEM_ID"), item.key);
    l.setValue(row, QStringLiteral("INV_ITEM_CODE"), item.code);
    l.setValue(row, QStringLiteral("INV_ITEM_NAME"), item.name);
    l.setValue(row, QStringLiteral("SPECIFICATION"), of("SPECIFICATION"));
    l.setValue(row, QStringLiteral("UNIT_OF_ISSUE"), of("UNIT_OF_ISSUE"));
    l.setValue(row, QStringLiteral("Export_TaxRate"), of("Export_TaxRate").toDouble());
    l.setValue(row, QStringLiteral("Export_TaxRate_Handback"), of("Export_TaxRate_Handback").toDouble());
    // Proposed from the planned costs and the markups, not rounded.
    l.setValue(row, QStringLiteral("PRICE1_NoTax"), of("INV_PRICE_UNIT").toDouble() * (1 + priceMarkup_ / 100));
    // A material cost of 80 with a markup of 25 proposes 80 * (1 + 25 / 100) = 100.
    l.setValue(row, QStringLiteral("MaterialPRICE"),
               of("INV_PRICE_UNIT_MATERIAL").toDouble() * (1 + materialMarkup_ / 100));
    return true;
}

const QStringList& TCstPriceDocs::SearchColumns()
{
    static const QStringList columns{QStringLiteral("INV_ITEM_CODE"), QStringLiteral("INV_ITEM_NAME"),
                                     QStringLiteral("CST_ITEM_CODE"), QStringLiteral("CST_ITEM_NAME")};
    return columns;
}

std::optional<TCstPriceDocs::Found> TCstPriceDocs::FindLine(const QString& text, const QString& column)
{
    // Upper case here matches the UPPER in the query; both are needed for a search regardless of
    // case.
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty() || !HasCustomer())
        return std::nullopt;
    // The column name goes into the SQL text, so it is taken from SearchColumns and never from the
    // argument; an unknown name searches the item code.
    QString field = QStringLiteral("INV_ITEM_CODE");
    for (const QString& c : SearchColumns())
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            field = c;
    // The ESCAPE '!' clause must agree with the escape character LikeContains uses. Within a list
    // the lines sort by item code and ID as in PriceListTables.
    db::Query q = conn().query(
        QStringLiteral("SELECT m.ID, d.ID FROM CONSUMER_PRICE_MAIN m JOIN CONSUMER_PRICE_DETAIL d ON d.MAIN_ID = m.ID "
                       "WHERE m.CONSUMER_CODE = ? AND UPPER(d.%1) LIKE ? ESCAPE '!' ORDER BY %2, d.INV_ITEM_CODE, d.ID "
                       "LIMIT 1")
            .arg(field, PriceListNewestFirst(QStringLiteral("m."))),
        {customer_.code, ui::LikeContains(t)});
    if (!q.next())
        return std::nullopt;
    return Found{q.value(0), q.value(1)};
}

db::DataSet TCstPriceDocs::QuotationRows()
{
    db::DataSet rows;
    // Reads the stored rows, so edits not yet saved are absent. A list without lines gives no
    // rows, while the LEFT JOIN keeps the lines when the customer record is gone. Header and lines
    // both have COMMENTS, hence the separate name for the line's.
    rows.load(conn(),
              QStringLiteral("SELECT m.*, d.*, d.COMMENTS AS LINE_COMMENTS, c.TELEPHONE, c.FAX "
                             "FROM CONSUMER_PRICE_MAIN m JOIN CONSUMER_PRICE_DETAIL d ON d.MAIN_ID = m.ID "
                             "LEFT JOIN CONSUMER_Detail c ON c.id = m.CONSUMER_ID WHERE m.ID = ? "
                             "ORDER BY d.INV_ITEM_CODE, d.ID"),
              {key()});
    return rows;
}

void TCstPriceDocs::CleanUpOnClose()
{
    if (HasCustomer())
        RebuildPricesInUse(conn(), customer_.id, customer_.code);
}

void TCstPriceDocs::removeLine(int row)
{
    if (row < 0 || row >= lines().rowCount())
        return;
    // A line still in state Inserted was never stored and needs no log entry. The original value
    // is the code as stored: a line saved with item A, changed to B and then removed is logged as
    // A. This has to run before the base class takes the row away.
    if (lines().rowState(row) != db::DataSet::RowState::Inserted)
        removedItems_ << lines().originalValue(row, lines().columnIndex(QStringLiteral("INV_ITEM_CODE"))).toString();
    ui::TableDocument::removeLine(row);
}

QString TCstPriceDocs::validate()
{
    // A quote in the header or in any line gives the same message; an empty result means there is
    // no objection.
    if (PriceRowsQuoted(header(), {QStringLiteral("CONSUMER_CODE"), QStringLiteral("COMMENTS"), QStringLiteral("CSTPRC_CODE")})
        || PriceRowsQuoted(lines(), {QStringLiteral("CST_ITEM_NAME"), QStringLiteral("CST_ITEM_CODE"), QStringLiteral("COMMENTS")}))
        return dm_.GetMsg(QStringLiteral("dmUpdata"), QStringLiteral("err024"));
    return {};
}

void TCstPriceDocs::save()
{
    if (header().rowCount() == 0)
        return;
    // Read before the base class saves, since saving can end the Inserted state.
    const bool isNew = header().rowState(0) == db::DataSet::RowState::Inserted;
    // Only changed lines stamp the list; an edit of the header alone leaves the stamp as it was.
    // The stamp is set before the base save so that it is written along with the lines.
    if (lines().hasChanges()) {
        header().setValue(0, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
        header().setValue(0, QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow());
    }
    // Taken from the header, so the log names the customer of the list being saved.
    const QString customerCode = header().value(0, QStringLiteral("CONSUMER_CODE")).toString().trimmed();
    // Rows, creation time and log entries are committed together; an exception before the commit
    // leaves none of them stored.
    db::Transaction tx(conn());
    ui::TableDocument::save();
    QVariant created;
    if (isNew) {
        // The newest-first order rests on the server's time, not the computer's.
        conn().exec(QStringLiteral("UPDATE CONSUMER_PRICE_MAIN SET CREATION_DATE = %1 WHERE ID = ? AND CREATION_DATE IS NULL")
                        .arg(conn().dialect().now()),
                    {key()});
        created = conn().scalar(QStringLiteral("SELECT CREATION_DATE FROM CONSUMER_PRICE_MAIN WHERE ID = ?"), {key()});
    }
    for (const QString& item : removedItems_)
        dm_.LogOperation(conn(), DeletedLineLog,
                         QStringLiteral("删除客户 ") + customerCode + QStringLiteral(" 的") + item.trimmed()
                             + QStringLiteral(" 报价"));
    tx.commit();
    // Cleared only after the commit, so that after a failed save the next attempt still logs the
    // removals.
    removedItems_.clear();
    // Only a new list has a value here. Merging the change log keeps the date read back from
    // counting as an unsaved edit.
    if (created.isValid()) {
        header().setValue(0, QStringLiteral("CREATION_DATE"), created);
        header().mergeChangeLog();
    }
}

void TCstPriceDocs::cancelChanges()
{
    // The cancelled removals never reached the database, so there is nothing to log for them.
    removedItems_.clear();
    ui::TableDocument::cancelChanges();
}

void TCstPriceDocs::remove()
{
    const QVariant list = key();
    if (list.isNull())
        return;
    db::Transaction tx(conn());
    // The test for lines is part of the DELETE, so it goes by the stored lines and not by those on
    // screen.
    const int deleted = conn().exec(QStringLiteral("DELETE FROM CONSUMER_PRICE_MAIN WHERE ID = ? AND NOT EXISTS "
                                                   "(SELECT 1 FROM CONSUMER_PRICE_DETAIL d WHERE d.MAIN_ID = ?)"),
                                    {list, list});
    tx.commit();
    // With no row deleted the list still exists and stays shown.
    if (deleted == 1)
        clear();
}

} // namespace tarn::sales
