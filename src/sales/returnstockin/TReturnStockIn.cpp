/*
 * Brings the goods of a return stock-in document onto warehouse locations. For each line a
 * location is offered by LocationChoices and entered by TakeLocation; CheckStockIn then tests the
 * whole document, and StockIn claims the lines, posts them and closes the document in one
 * transaction. CheckStockIn belongs before StockIn, because StockIn passes over negative and tiny
 * quantities without reporting them. Has_Change_Other on the line and CUR_STATE on the header keep
 * the same goods from being stocked twice.
 */
#include "sales/returnstockin/TReturnStockIn.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "shared/ItemClasses.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::sales {

namespace {

// A line quantity below this is negative; from this one up it is stocked.
constexpr double StockInNegative = -0.00001;
constexpr double StockInSmallest = 0.01;
// A location holding less than this is empty.
constexpr double StockInEmptyLocation = 0.00001;

// The waiting state is both the filter of the list and the only editable state, so a document that
// is closed leaves the list and can no longer be edited.
ui::DocumentTables ReturnStockInTables(const QString& optype)
{
    ui::DocumentTables t;
    t.headerTable = QStringLiteral("inv_material_transactions_main");
    t.linesTable = QStringLiteral("inv_material_transactions_Detail");
    t.linesHeaderKey = QStringLiteral("doc_ID");
    t.stateColumn = QStringLiteral("CUR_STATE");
    t.editableStates = {QString::fromLatin1(ReturnStockInWaiting)};
    t.listWhere = QStringLiteral("Transaction_type = 'I' AND OPERATE_TYPE = 'SO' AND optype = ? AND CUR_STATE = ?");
    // The values stand in the order of the placeholders in listWhere: optype first, then the
    // state.
    t.listValues = {optype, QString::fromLatin1(ReturnStockInWaiting)};
    return t;
}

// Trimming makes a value of blanks count as empty, and a null field gives an empty text too, so
// callers need only one test.
QString LineText(const db::DataSet& lines, int row, const char* field)
{
    return lines.value(row, QString::fromLatin1(field)).toString().trimmed();
}

} // namespace

QList<QPair<QString, QString>> ReturnItemClasses()
{
    return ItemGradeChoices(ItemGrades::WithRedo);
}

// An empty mark counts like 'N': the line is still to be stocked. StockIn sets 'Y', after which
// the line is skipped here.
bool ReturnLineToStock(const db::DataSet& lines, int row)
{
    const QString mark = LineText(lines, row, "Has_Change_Other");
    return mark.isEmpty() || mark.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0;
}

// The key function keeps a reference to dm, so the data module must outlive the document. The
// location source starts with placeholder values; BindLocations replaces them with those of a line
// before a search.
TReturnStockIn::TReturnStockIn(TdmUpdata& dm, const QString& optype)
    : ui::TableDocument(dm.Data_01(), ReturnStockInTables(optype),
                        [&dm](const QString& table) { return dm.GetNextID(table, QStringLiteral("ID")); }),
      dm_(dm), optype_(optype),
      locations_(std::make_shared<ui::LookupSource>(dm.Data_01(), LocationSelect(dm.Data_01().dialect()),
                                                    QVariantList{QString(), 0}))
{
    locations_->setListOrder(LocationOrder());
}

QString TReturnStockIn::LocationSelect(const db::Dialect& dialect)
{
    // The areas the item code names first, then their locations by the area index (CROSS JOIN
    // keeps that order on SQLite; PostgreSQL plans it as a plain join).
    const QString stock = QStringLiteral("SUM(COALESCE(c.current_Number, 0) + COALESCE(c.Source_Input_num, 0))");
    // The first '?' is the item code and the second the item's ID. An area fits when its warehouse
    // code and area code joined occur in the item code, so "A" and "B" fit an item "AB01". HAVING
    // then keeps the places that are empty or already hold this item: one holding 5 of item 7 is
    // offered for item 7 but not for item 8.
    return QStringLiteral("SELECT c.CODE AS ID, c.CODE AS CODE, c.NAME AS NAME, a.NAME AS WhName, b.NAME AS AreaName, "
                          "c.ITEM_ID AS ITEM_ID, %1 AS current_Number "
                          "FROM inv_warehouse a CROSS JOIN inv_warehouse_AREA b CROSS JOIN inv_warehouse_LOCATION c "
                          "WHERE a.ID = b.WH_ID AND b.ID = c.AREA_ID AND %2 > 0 "
                          "GROUP BY a.NAME, b.NAME, c.ITEM_ID, c.CODE, c.NAME "
                          "HAVING %1 = 0 OR c.ITEM_ID = ?")
        .arg(stock, dialect.textPosition(QStringLiteral("CAST(? AS VARCHAR(60))"),
                                         QStringLiteral("TRIM(a.CODE) || TRIM(b.CODE)")));
}

// Places with the most stock come first, so those already holding the item stand before the empty
// ones; equal stock is ordered by code.
QString TReturnStockIn::LocationOrder()
{
    return QStringLiteral("q.current_Number DESC, q.CODE");
}

// The values are in the order LocationSelect expects. With a code length of 3, "ABC123" is
// searched as "ABC"; a length of 0 or less keeps the whole code. A missing item ID becomes 0.
QVariantList TReturnStockIn::LocationValues(const QString& itemCode, const QVariant& itemId) const
{
    const int length = dm_.GlobalParams().GetItemCodeLength();
    const QString code = itemCode.trimmed();
    return {length > 0 ? code.left(length) : code, itemId.isNull() ? QVariant(0) : itemId};
}

void TReturnStockIn::BindLocations(int line)
{
    if (line < 0 || line >= lines().rowCount())
        return;
    locations_->setValues(LocationValues(lines().value(line, QStringLiteral("ITEM_CODE")).toString(),
                                         lines().value(line, QStringLiteral("ITEM_ID"))));
}

// The location source is shared by all lines, so it is bound to the line asked for before each
// search.
std::vector<ui::LookupRow> TReturnStockIn::LocationChoices(int line, int limit)
{
    BindLocations(line);
    return locations_->search(QString(), limit);
}

// The stock of the location decides. An empty one is taken with lot code "1"; an occupied one is
// taken only if the global setting allows it, and is refused otherwise. The line must be a valid
// row, since it is not checked here.
LocationTaken TReturnStockIn::TakeLocation(int line, const QString& code, double stock)
{
    db::DataSet& rows = lines();
    const QString location = QStringLiteral("WAREHOUSE_AREA_LOCATION_CODE");
    if (stock < StockInEmptyLocation) {
        rows.setValue(line, location, code);
        rows.setValue(line, QStringLiteral("locLotCode"), QStringLiteral("1"));
        return LocationTaken::Empty;
    }
    if (dm_.GlobalParams().GetSys711001()) {
        // The stock already there, say 12, is noted on the line, and the line's own ID becomes the
        // lot code, which sets this lot apart from the "1" of an empty place.
        rows.setValue(line, location, code);
        rows.setValue(line, QStringLiteral("Trans_Location_QUANTITY"), stock);
        rows.setValue(line, QStringLiteral("locLotCode"), rows.value(line, QStringLiteral("ID")).toString());
        return LocationTaken::Occupied;
    }
    // A refusal also clears a location chosen earlier, so CheckStockIn will report the line as
    // having none.
    rows.setValue(line, location, QVariant(QMetaType::fromType<QString>()));
    return LocationTaken::Refused;
}

// Stops at the first line that stands in the way and reports only that one, so a caller has to
// check again after each correction.
StockInCheck TReturnStockIn::CheckStockIn()
{
    if (key().isNull())
        return StockInCheck::NoDocument;
    const db::DataSet& rows = lines();
    bool any = false;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // Lines already stocked are passed over before their quantity is looked at, so they can
        // neither block the document nor make it ready.
        if (!ReturnLineToStock(rows, row))
            continue;
        const double qty = rows.value(row, QStringLiteral("Trans_QUANTITY")).toDouble();
        if (qty < StockInNegative)
            return StockInCheck::NegativeLine;
        // A quantity of 0.005 is neither refused nor stocked, and it needs no location. Only from
        // 0.01 up does a line count towards Ready.
        if (qty < StockInSmallest)
            continue;
        if (LineText(rows, row, "WAREHOUSE_AREA_LOCATION_CODE").isEmpty())
            return StockInCheck::NoLocation;
        any = true;
    }
    return any ? StockInCheck::Ready : StockInCheck::NothingToStock;
}

// Closes the document without posting any line. A result other than 0 from SetStockDocState is a
// failure and is passed on as an exception.
void TReturnStockIn::CloseUnstocked()
{
    if (dm_.SetStockDocState(key().toInt(), ReturnStockInDone) != 0)
        throw db::DbError(QStringLiteral("the stock-in document could not be closed"));
}

// Works in steps that each run only while the outcome is still Done: claim the lines, post them,
// move the header. The first failure undoes all of them, and the result names the step and, for a
// line or location, the item.
StockInResult TReturnStockIn::StockIn()
{
    const QVariant doc = key();
    const db::DataSet& rows = lines();
    StockInResult result;
    {
        db::Transaction tx(conn());
        QList<int> stocked;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const double qty = rows.value(row, QStringLiteral("Trans_QUANTITY")).toDouble();
            if (!ReturnLineToStock(rows, row) || qty < StockInSmallest)
                continue;
            const QVariant line = rows.value(row, QStringLiteral("ID"));
            // The line is confirmed and marked stocked only while nobody has stocked it yet.
            int written = 0;
            // The exception is caught here so that its text reaches the result and the common
            // rollback below is still taken.
            try {
                written = conn().exec(
                    QStringLiteral("UPDATE inv_material_transactions_Detail SET QTY_DEPT_AFFIRM = Trans_QUANTITY, "
                                   "Price_Of_Unit_DEPT = Price_of_Unit, QTY_FIN_AFFIRM = Trans_QUANTITY, "
                                   "Price_Of_Unit_FIN = Price_of_Unit, Qty_LotCanUse = Trans_QUANTITY, "
                                   "Has_Change_Other = 'Y' "
                                   "WHERE ID = ? AND doc_ID = ? AND COALESCE(Has_Change_Other, 'N') = 'N'"),
                    {line, doc});
            } catch (const db::DbError& e) {
                result.error = e.message();
            }
            // Zero rows means that the condition on Has_Change_Other no longer held or the
            // statement failed; the error text is empty only in the first case. Lines claimed
            // earlier in the loop are undone by the rollback.
            if (written != 1) {
                result.outcome = StockInResult::Outcome::LineNotSaved;
                result.itemCode = LineText(rows, row, "ITEM_CODE");
                if (result.error.isEmpty())
                    result.error = QStringLiteral("the line was stocked by another operator");
                break;
            }
            stocked << row;
        }
        // The claimed lines go onto their locations through the shared posting (on a copy:
        // the stored lines already say what the lots hold).
        db::DataSet posting = rows;
        int refused = -1;
        // Only the rows claimed above are posted, so lines that were skipped for their mark or
        // quantity do not reach a location.
        if (result.outcome == StockInResult::Outcome::Done
            && !PostStockIn(dm_, posting, result.error,
                            {.take = [&stocked](int row) { return stocked.contains(row); }, .refusedRow = &refused})) {
            result.outcome = StockInResult::Outcome::LocationFailed;
            result.itemCode = LineText(rows, refused, "ITEM_CODE");
        }
        if (result.outcome == StockInResult::Outcome::Done)
            result.stocked = int(stocked.size());
        // The condition on the old state lets the document be closed once: if it has left the
        // waiting state meanwhile, no row changes and the postings are rolled back too.
        if (result.outcome == StockInResult::Outcome::Done
            && conn().exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = ? "
                                          "WHERE ID = ? AND CUR_STATE = ?"),
                           {QString::number(ReturnStockInDone), doc, QString::fromLatin1(ReturnStockInWaiting)})
                   != 1)
            result.outcome = StockInResult::Outcome::StateFailed;
        if (result.outcome != StockInResult::Outcome::Done) {
            // The rollback has to come before the reload, or the lines would be read with the
            // changes being given up. The item code is already in the result by then, because load
            // replaces the rows it was taken from.
            tx.rollback();
            load(doc); // the lines as they are stored
            return result;
        }
        tx.commit();
    }
    // Both values are taken before load reads the document again. The steps from here on follow
    // the commit, so a failure in them does not undo the stock-in.
    const QString returnCode = header().value(0, QStringLiteral("OPERATE_DOC_CODE")).toString().trimmed();
    const int order = header().value(0, QStringLiteral("SOURCE_HEADER_ID")).toInt();
    load(doc);
    dm_.LogOperation(ReturnStockInLog, dm_.GetMsg(QString::fromLatin1(ReturnStockInMessages), QStringLiteral("MSG06"))
                                           + returnCode);
    // A missing or non-numeric SOURCE_HEADER_ID reads as 0, and then no order is updated.
    if (order > 0)
        dm_.UpdateFieldWhere(QStringLiteral("OM_So_Headers"), QStringLiteral("ID"), QStringLiteral("N"), true,
                             QStringLiteral("CANCELLED_FLAG"), order);
    return result;
}

} // namespace tarn::sales
