/*
 * Keeps order templates, each a header row in OM_SO_STD_Main with lines in OM_SO_STD_Detail, on
 * top of the generic table document. Rows are prepared and filled in memory and reach the database
 * on save, while copying works directly on the stored rows. Saving and copying both record the
 * template's key in written_ after the write has succeeded. The final clean-up looks at those
 * recorded keys alone, so templates this object has not written stay as they are.
 */
#include "sales/templates/TSellModeData.h"
#include "platform/db/ColumnFacts.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/LookupSource.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

namespace {

// ID breaks ties between lines with the same Serial_Num, so the order stays stable from one load
// to the next.
ui::DocumentTables SellModeTables()
{
    ui::DocumentTables t;
    t.headerTable = QString::fromLatin1(SellModeTable);
    t.linesTable = QString::fromLatin1(SellModeLinesTable);
    t.linesHeaderKey = QStringLiteral("MainID");
    t.linesOrder = QStringLiteral("Serial_Num, ID");
    return t;
}

} // namespace

// The key function holds a reference to dm, so dm must outlive this object.
TSellModeData::TSellModeData(TdmUpdata& dm)
    : ui::TableDocument(dm.Data_01(), SellModeTables(),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm)
{
}

QVariantList TSellModeData::documentKeys()
{
    QVariantList keys;
    db::Query q = conn().query(QStringLiteral("SELECT ID FROM OM_SO_STD_Main ORDER BY stdCode, ID"));
    while (q.next())
        keys << q.value(0);
    return keys;
}

// CREATION_DATE is not set here, because InsertHeader has the server supply it.
void TSellModeData::initHeader(int row)
{
    header().setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    header().setValue(row, QStringLiteral("LAST_LOGIN_ID"), dm_.GlobalParams().GetLoginLogID());
}

void TSellModeData::initLine(int row)
{
    int highest = 0;
    for (int r = 0; r < lines().rowCount(); ++r)
        if (r != row)
            highest = qMax(highest, lines().value(r, QStringLiteral("Serial_Num")).toInt());
    lines().setValue(row, QStringLiteral("Serial_Num"), highest + 10);
}

// A stored header goes through the base class. A new one takes its own path here, since its INSERT
// must contain a server time expression that cannot be passed as a bound value.
void TSellModeData::save()
{
    if (header().rowCount() == 0)
        return;
    if (header().rowState(0) != db::DataSet::RowState::Inserted) {
        ui::TableDocument::save();
        written_.insert(key().toLongLong());
        return;
    }
    const QVariant made = header().value(0, QStringLiteral("ID"));
    {
        // Header and lines share one transaction, committed only after both are written. The block
        // ends it before the reload.
        db::Transaction tx(conn());
        InsertHeader();
        lines().applyUpdates(conn(), QString::fromLatin1(SellModeLinesTable), {QStringLiteral("ID")});
        tx.commit();
    }
    written_.insert(made.toLongLong());
    // As stored: the creation time is the server's.
    load(made);
}

// The new header row by one INSERT that writes the server's time as CREATION_DATE.
void TSellModeData::InsertHeader()
{
    const QString table = QString::fromLatin1(SellModeTable);
    if (const auto tooLong = conn().columnFacts().firstTooLong(table, header()))
        throw db::ValueTooLong(table, *tooLong);
    // columns and marks grow in step, so each name keeps its placeholder. Null fields are left out
    // and so take the column's database default.
    QStringList columns, marks;
    QVariantList values;
    for (const QString& column : header().columns()) {
        const QVariant value = header().value(0, column);
        if (value.isNull() || column.compare(QStringLiteral("CREATION_DATE"), Qt::CaseInsensitive) == 0)
            continue;
        // A column name becomes part of the SQL text and cannot be bound, hence the identifier
        // check; the values are bound.
        columns << db::CheckIdentifier(column);
        marks << QStringLiteral("?");
        values << value;
    }
    columns << QStringLiteral("CREATION_DATE");
    // This mark is an SQL expression, not a placeholder, so nothing is added to values for it.
    marks << conn().dialect().now();
    conn().exec(QStringLiteral("INSERT INTO OM_SO_STD_Main (%1) VALUES (%2)")
                    .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);
}

// Copies the stored template, not unsaved edits, under a new key and returns that key. Throws when
// the source header no longer exists.
QVariant TSellModeData::CopyTemplate(const QVariant& source)
{
    db::Connection& c = conn();
    db::Query from = c.query(QStringLiteral("SELECT stdCode, std_NAME, std_DESCRIPTION FROM OM_SO_STD_Main WHERE ID = ?"),
                             {source});
    if (!from.next())
        throw db::DbError(QStringLiteral("the template was deleted by another operator"));
    db::ColumnFacts& facts = c.columnFacts();
    const QString table = QString::fromLatin1(SellModeTable);
    // A prefixed copy is held to its column: the rest of a long source is cut.
    const auto held = [&](const QString& column, const QString& text) {
        // A size of 0 or less means no limit is applied. With a limit of 10, "tmp_" and "ABCDEFGH"
        // become "tmp_ABCDEF".
        const int size = facts.maxLength(table, column);
        return size > 0 ? text.left(size) : text;
    };
    const QString code = held(QStringLiteral("stdCode"), QStringLiteral("tmp_") + from.value(0).toString());
    const QString name = held(QStringLiteral("std_NAME"), QStringLiteral("复制 ") + from.value(1).toString());
    const QString description = held(QStringLiteral("std_DESCRIPTION"), QStringLiteral("复制 ") + from.value(2).toString());

    const int lineCount =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM OM_SO_STD_Detail WHERE MainID = ?"), {source}).toInt();
    const QVariant made = takeKey(table);
    // The lines' keys as one block, numbered in the lines' order by the INSERT below.
    const int first = lineCount > 0 ? ReserveKeyBlock(c, QString::fromLatin1(SellModeLinesTable), QStringLiteral("ID"), lineCount)
                                    : 0;
    if (lineCount > 0 && first <= 0)
        throw db::DbError(QStringLiteral("no key could be reserved for OM_SO_STD_Detail"));

    db::Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO OM_SO_STD_Main (ID, stdCode, std_NAME, std_DESCRIPTION, CREATED_BY, LAST_LOGIN_ID, "
                          "CREATION_DATE) VALUES (?, ?, ?, ?, ?, ?, ") +
               c.dialect().now() + QStringLiteral(")"),
           {made, code, name, description, dm_.GlobalParams().GetUserID(), dm_.GlobalParams().GetLoginLogID()});
    if (lineCount > 0) {
        // ROW_NUMBER starts at 1, hence the minus 1: with first = 501, three lines get 501, 502
        // and 503. MAP_NO and SPECIFICATION are taken afresh from inv_items, not from the source
        // line. The LEFT JOIN keeps lines whose item is gone or not flagged for sale, with both
        // fields null; empty texts also become null.
        c.exec(QStringLiteral(
                   "INSERT INTO OM_SO_STD_Detail (ID, MainID, Serial_Num, INV_ITEM_ID, INV_ITEM_CODE, INV_ITEM_NAME, "
                   "UNIT_CODE, COMMENT, QUANTITY_NEED, MAP_NO, SPECIFICATION) "
                   "SELECT CAST(? AS INTEGER) - 1 + ROW_NUMBER() OVER (ORDER BY d.Serial_Num, d.ID), ?, d.Serial_Num, d.INV_ITEM_ID, "
                   "d.INV_ITEM_CODE, d.INV_ITEM_NAME, d.UNIT_CODE, d.COMMENT, d.QUANTITY_NEED, "
                   "CASE WHEN i.MAP_NO <> '' THEN i.MAP_NO END, "
                   "CASE WHEN i.SPECIFICATION <> '' THEN i.SPECIFICATION END "
                   "FROM OM_SO_STD_Detail d LEFT JOIN inv_items i ON i.ID = d.INV_ITEM_ID AND i.SELL_ITEM_FLAG = 'Y' "
                   "WHERE d.MainID = ?"),
               {first, made, source});
    }
    tx.commit();
    // A source without lines yields a bare header, which CleanUp will delete if it still has no
    // lines by then.
    written_.insert(made.toLongLong());
    return made;
}

// Fills the line in memory from the sales item lookup; save stores it. A row out of range or an
// unknown item returns false before anything is changed.
bool TSellModeData::PickItem(int row, const QVariant& itemId)
{
    if (row < 0 || row >= lines().rowCount())
        return false;
    ui::LookupSource& items = *dm_.qryItem_sell();
    const std::optional<ui::LookupRow> item = items.byKey(itemId);
    if (!item)
        return false;
    const auto value = [&](const char* field) { return item->values.value(items.columnIndex(QLatin1String(field))); };
    db::DataSet& l = lines();
    l.setValue(row, QStringLiteral("INV_ITEM_ID"), item->key);
    l.setValue(row, QStringLiteral("INV_ITEM_CODE"), item->code);
    l.setValue(row, QStringLiteral("INV_ITEM_NAME"), item->name);
    l.setValue(row, QStringLiteral("UNIT_CODE"), value("UNIT_OF_ISSUE"));
    l.setValue(row, QStringLiteral("SPECIFICATION"), value("SPECIFICATION"));
    l.setValue(row, QStringLiteral("MAP_NO"), value("MAP_NO"));
    return true;
}

// Removes lines without an item code from the recorded templates, then the headers left with no
// lines. The order matters: a template whose two lines both lack a code loses its header only
// because the lines went first.
void TSellModeData::CleanUp()
{
    // Without keys the IN list would be empty, which is not valid standard SQL.
    if (written_.isEmpty())
        return;
    QStringList marks;
    QVariantList keys;
    for (qint64 k : std::as_const(written_)) {
        marks << QStringLiteral("?");
        keys << k;
    }
    const QString in = marks.join(QLatin1Char(','));
    db::Transaction tx(conn());
    conn().exec(QStringLiteral("DELETE FROM OM_SO_STD_Detail WHERE MainID IN (%1) "
                               "AND (INV_ITEM_CODE IS NULL OR INV_ITEM_CODE = '')")
                    .arg(in),
                keys);
    conn().exec(QStringLiteral("DELETE FROM OM_SO_STD_Main WHERE ID IN (%1) "
                               "AND NOT EXISTS (SELECT 1 FROM OM_SO_STD_Detail d WHERE d.MainID = OM_SO_STD_Main.ID)")
                    .arg(in),
                keys);
    tx.commit();
    // Cleared only after the commit, so a failed clean-up keeps its keys for another call.
    written_.clear();
}

} // namespace tarn::sales
