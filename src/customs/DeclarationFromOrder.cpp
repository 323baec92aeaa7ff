/*
 * Builds a customs declaration in memory from one order and stores it on submit. Prepare records
 * the order and raises generating_; createNew and appendLine refuse to work without that flag,
 * which falls again once createNew ends. save then writes order quantities, declaration and order
 * states in one transaction and empties the form. An OrderSource supplies the table and column
 * names, so one path serves purchase and sales orders. The key function given to the base class
 * and addLines share nextLineKey_ and lineKeysLeft_.
 */
#include "customs/DeclarationFromOrder.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::customs {

namespace {

// Sums of doubles: a line counts as fully declared within this.
constexpr double DeclaredTolerance = 0.0001;

// Ties the lines to their header through Main_id. The key columns are not set here, so the
// defaults of DocumentTables apply; save() reads them back as headerKey and linesKey.
ui::DocumentTables DeclarationTables()
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("CustomDeclMAIN");
    t.linesTable = QStringLiteral("CustomDeclDetail");
    t.linesHeaderKey = QStringLiteral("Main_id");
    t.stateColumn = QStringLiteral("CurSTATE");
    t.editableStates = {QString::fromLatin1(DeclarationFromOrder::PreparedState)};
    t.submittedState = QString::fromLatin1(DeclarationFromOrder::SubmittedState);
    // The form walks no stored declaration: it holds the one it generated.
    t.listWhere = QStringLiteral("1 = 0");
    return t;
}

// Unset and blank texts are stored as NULL.
QVariant TextValue(const QVariant& v)
{
    // Trimming comes first, so a text of blanks ends as a typed null and "  A " as "A".
    const QString text = v.toString().trimmed();
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// Guards the generating flag: set while a declaration is built, whatever happens.
class Generating {
public:
    // Only binds the flag; Prepare() has raised it before.
    explicit Generating(bool& flag) : flag_(flag) {}
    // Runs on every way out of createNew(), an exception included, so each declaration needs a new
    // Prepare().
    ~Generating() { flag_ = false; }
    // A copy would lower the flag at its own end, while lines are still being added.
    Generating(const Generating&) = delete;
    Generating& operator=(const Generating&) = delete;

private:
    bool& flag_;
};

} // namespace

// The values follow the field order of OrderSource, so a field inserted there must be inserted
// here and in ExportSource() too. The empty source type reaches the header as NULL through
// TextValue.
const OrderSource& ImportSource()
{
    static const OrderSource s{QStringLiteral("I"),
                               QString(),
                               QStringLiteral("PO_HEADERS_ALL"),
                               QStringLiteral("PO_LINE_ALL"),
                               QStringLiteral("ITEM_ID"),
                               QStringLiteral("ITEM_CODE"),
                               QStringLiteral("ITEM_NAME"),
                               QStringLiteral("QUANTITY_COMMITTED"),
                               true,
                               QStringLiteral("frmDeclIn_PoToDecl")};
    return s;
}

// With idStrFromLine false, SOLine_IDStr gets the order line's ID as text instead of a column of
// the line.
const OrderSource& ExportSource()
{
    static const OrderSource s{QStringLiteral("O"),
                               QStringLiteral("SO"),
                               QStringLiteral("OM_So_Headers"),
                               QStringLiteral("OM_So_Lines"),
                               QStringLiteral("INV_ITEM_ID"),
                               QStringLiteral("INV_ITEM_CODE"),
                               QStringLiteral("INV_ITEM_NAME"),
                               QStringLiteral("ORDER_QUANTITY"),
                               false,
                               QStringLiteral("frmDeclOut_SoToDecl")};
    return s;
}

DeclarationFromOrder::DeclarationFromOrder(TdmUpdata& dm, const OrderSource& source)
    : ui::TableDocument(dm.Data_01(), DeclarationTables(),
                        [this, &dm](const QString& table) -> QVariant {
                            // The lines take the block reserved for them, one key each.
                            if (lineKeysLeft_ > 0 && table == QLatin1String("CustomDeclDetail")) {
                                // With a block starting at 500 and 3 keys left, three lines get
                                // 500, 501 and 502; a fourth would fall through to GetNextID.
                                --lineKeysLeft_;
                                return nextLineKey_++;
                            }
                            return dm.GetNextID(table, QStringLiteral("ID"));
                        }),
      dm_(dm), source_(source)
{
    // These names are pasted into SQL text, where identifiers cannot be bound as parameters, so
    // they are checked once before any statement uses them.
    for (const QString& name : {source_.headerTable, source_.linesTable, source_.itemId, source_.itemCode,
                                source_.itemName, source_.quantity})
        db::CheckIdentifier(name);
    // The columns of both tables, without a declaration.
    load(QVariant(QMetaType::fromType<int>()));
}

// A null, zero or negative ID is refused and leaves the order and flag of an earlier call
// unchanged.
bool DeclarationFromOrder::Prepare(const QVariant& orderId)
{
    if (orderId.isNull() || orderId.toLongLong() <= 0)
        return false;
    order_ = orderId;
    generating_ = true;
    return true;
}

bool DeclarationFromOrder::Generate(const QVariant& orderId)
{
    if (!Prepare(orderId))
        return false;
    createNew();
    return true;
}

// Needs a preceding Prepare(); otherwise it throws MSG04 before touching what the form holds.
void DeclarationFromOrder::createNew()
{
    if (!generating_)
        throw db::DbError(dm_.GetMsg(source_.section, QStringLiteral("MSG04")));
    // Must live until addLines() is done, because appendLine() checks the same flag for each line.
    Generating flag(generating_);
    // Keys left over from a block that a failed run did not use up are not carried into this one.
    lineKeysLeft_ = 0;
    try {
        // The base class goes first: fillHeader() writes into row 0, which has to exist by then.
        ui::TableDocument::createNew();
        fillHeader();
        addLines();
    } catch (...) {
        // Half a declaration is none: no key, no line is kept.
        clear();
        throw;
    }
}

int DeclarationFromOrder::appendLine()
{
    // save() finds the order line of each declaration line by SO_LINE_id, which addLines() sets; a
    // line added by hand would have none.
    if (!generating_)
        throw db::DbError(dm_.GetMsg(source_.section, QStringLiteral("MSG04")));
    return ui::TableDocument::appendLine();
}

void DeclarationFromOrder::fillHeader()
{
    db::DataSet& h = header();
    h.setValue(0, QStringLiteral("CUSTOM_type"), source_.customType);
    h.setValue(0, QStringLiteral("SOURCE_TYPE"), TextValue(source_.sourceType));
    h.setValue(0, QStringLiteral("Source_HEADER_ID"), order_);
    h.setValue(0, QStringLiteral("CurSTATE"), QString::fromLatin1(PreparedState));
    h.setValue(0, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    db::Query d = conn().query(
        QStringLiteral("SELECT charField1, charField3, charField4, charField5 FROM syscode_publish WHERE id = 990001"));
    // Without this row the declaration is still built, and the four fields keep what the new
    // header had.
    if (d.next()) {
        h.setValue(0, QStringLiteral("OpCorp_Name"), TextValue(d.value(QStringLiteral("charField1"))));
        h.setValue(0, QStringLiteral("CorpAddress"), TextValue(d.value(QStringLiteral("charField3"))));
        h.setValue(0, QStringLiteral("PostCode"), TextValue(d.value(QStringLiteral("charField4"))));
        h.setValue(0, QStringLiteral("TelePhone"), TextValue(d.value(QStringLiteral("charField5"))));
    }
}

void DeclarationFromOrder::addLines()
{
    const QVariant currency =
        TextValue(conn().scalar(QStringLiteral("SELECT charField2 FROM syscode_publish WHERE id = 990005")));
    const QString idStr = source_.idStrFromLine ? QStringLiteral("l.SOLine_IDStr") : QStringLiteral("NULL");
    db::DataSet rows;
    // Remaining is the ordered less the already declared quantity: 100 ordered and 30 declared
    // give 70. Nulls count as 0. The left joins keep order lines whose item has no inv_items or
    // DeclItem row.
    rows.load(conn(),
              QStringLiteral("SELECT l.ID, l.%1 AS ItemId, l.%2 AS ItemCode, l.%3 AS ItemName, "
                             "COALESCE(l.%4, 0) - COALESCE(l.CostomQty, 0) AS Remaining, l.UNIT_CODE, l.UNIT_PRICE, "
                             "%5 AS IdStr, i.SPECIFICATION, d.cstcode FROM %6 l LEFT JOIN inv_items i ON i.ID = l.%1 "
                             "LEFT JOIN DeclItem d ON d.ItemID = l.%1 WHERE l.HEADER_ID = ? ORDER BY l.ID")
                  .arg(source_.itemId, source_.itemCode, source_.itemName, source_.quantity, idStr, source_.linesTable),
              {order_});
    // The lines' keys as one block.
    if (rows.rowCount() > 0) {
        nextLineKey_ = ReserveKeyBlock(conn(), QStringLiteral("CustomDeclDetail"), QStringLiteral("ID"), rows.rowCount());
        // When no block could be reserved the count stays 0, and the key function fetches one key
        // per line instead.
        lineKeysLeft_ = nextLineKey_ > 0 ? rows.rowCount() : 0;
    }
    db::DataSet& lines = this->lines();
    for (int src = 0; src < rows.rowCount(); ++src) {
        const int row = appendLine();
        const double qty = rows.value(src, QStringLiteral("Remaining")).toDouble();
        const double price = rows.value(src, QStringLiteral("UNIT_PRICE")).toDouble();
        lines.setValue(row, QStringLiteral("ItemInvID"), rows.value(src, QStringLiteral("ItemId")));
        lines.setValue(row, QStringLiteral("ItemInvCode"), rows.value(src, QStringLiteral("ItemCode")));
        lines.setValue(row, QStringLiteral("ItemName"), rows.value(src, QStringLiteral("ItemName")));
        // A blank specification is not written, so the field keeps what the new line had.
        if (const QString spec = rows.value(src, QStringLiteral("SPECIFICATION")).toString().trimmed(); !spec.isEmpty())
            lines.setValue(row, QStringLiteral("SPECIFICATION"), spec);
        lines.setValue(row, QStringLiteral("ItemCstCode"), TextValue(rows.value(src, QStringLiteral("cstcode"))));
        lines.setValue(row, QStringLiteral("Quantity"), qty);
        lines.setValue(row, QStringLiteral("UNIT_OF_ISSUE"), rows.value(src, QStringLiteral("UNIT_CODE")));
        lines.setValue(row, QStringLiteral("UnitPrice"), price);
        lines.setValue(row, QStringLiteral("TatalPrice"), qty * price);
        lines.setValue(row, QStringLiteral("Currency_name"), currency);
        // The link back to the order line, by which save() raises its CostomQty.
        lines.setValue(row, QStringLiteral("SO_LINE_id"), rows.value(src, QStringLiteral("ID")));
        const QVariant lineId = rows.value(src, QStringLiteral("ID"));
        lines.setValue(row, QStringLiteral("SOLine_IDStr"),
                       source_.idStrFromLine ? rows.value(src, QStringLiteral("IdStr")) : QVariant(lineId.toString()));
    }
}

// Without a declaration it does nothing. Otherwise any failure throws before the commit, and the
// declaration stays in memory, since clear() is reached only after the transaction block.
void DeclarationFromOrder::save()
{
    if (!HasDeclaration())
        return;
    db::Connection& c = conn();
    db::DataSet& h = header();
    db::DataSet& l = lines();
    const QVariant id = h.value(0, QStringLiteral("ID"));
    {
        db::Transaction tx(c);
        // Each order line's declared quantity rises by one statement: two operators declaring
        // lines of one order both count.
        for (int r = 0; r < l.rowCount(); ++r) {
            // The sum is made in the database from the stored value, not from the one read when
            // the declaration was built: a stored 30 and a declared 70 give 100.
            const int changed = c.exec(QStringLiteral("UPDATE %1 SET CostomQty = COALESCE(CostomQty, 0) + ? WHERE ID = ?")
                                           .arg(source_.linesTable),
                                       {l.value(r, QStringLiteral("Quantity")).toDouble(), l.value(r, QStringLiteral("SO_LINE_id"))});
            // No row changed means the order line no longer exists; throwing here also gives up
            // the quantities already raised for earlier lines.
            if (changed != 1)
                throw db::DbError(dm_.GetMsg(source_.section, QStringLiteral("MSG05"))
                                  + l.value(r, QStringLiteral("ItemInvCode")).toString());
        }
        // Set before applyUpdates so that the header is stored in its submitted state at once.
        h.setValue(0, QStringLiteral("CurSTATE"), QString::fromLatin1(SubmittedState));
        try {
            // The header goes before the lines, whose Main_id refers to it.
            h.applyUpdates(c, tables().headerTable, {tables().headerKey});
            l.applyUpdates(c, tables().linesTable, {tables().linesKey});
            // The time is the database's own, written as an SQL expression and therefore not
            // bound; the header row must already be stored.
            c.exec(QStringLiteral("UPDATE CustomDeclMAIN SET CREATION_DATE = %1 WHERE ID = ?").arg(c.dialect().now()), {id});
            // Runs after the quantities were raised, so this declaration counts. An order of 100
            // and 50 closes once 150 is declared in total, but not at 149. It looks at every order
            // still in OrderState, not just this one.
            c.exec(QStringLiteral("UPDATE %1 SET cstState = ? WHERE cstState = ? AND ID IN (SELECT HEADER_ID FROM %2 "
                                  "GROUP BY HEADER_ID HAVING SUM(COALESCE(%3, 0)) <= SUM(COALESCE(CostomQty, 0)) + ?)")
                       .arg(source_.headerTable, source_.linesTable, source_.quantity),
                   {QString::fromLatin1(DeclaredState), QString::fromLatin1(OrderState), DeclaredTolerance});
            tx.commit();
        } catch (...) {
            // A rollback does not reach the rows in memory, so the state is set back by hand.
            h.setValue(0, QStringLiteral("CurSTATE"), QString::fromLatin1(PreparedState));
            throw;
        }
    }
    // Stored: the form holds no declaration any more.
    clear();
}

void DeclarationFromOrder::Submit()
{
    save();
}

void DeclarationFromOrder::CloseOrder(const QVariant& orderId)
{
    // Neither the present state nor the lines are looked at, and CostomQty stays as it is.
    conn().exec(QStringLiteral("UPDATE %1 SET cstState = ? WHERE ID = ?").arg(source_.headerTable),
                {QString::fromLatin1(DeclaredState), orderId});
}

void DeclarationFromOrder::Drop()
{
    // Also forgets an order that was prepared but not built, so createNew() refuses until the next
    // Prepare().
    generating_ = false;
    clear();
}

} // namespace tarn::customs
