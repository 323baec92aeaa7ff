/*
 * Edits the inspection request of received goods and posts its result to stock, to the source
 * order and to the receipt line. The request is a table document: one header row and its reading
 * rows, both held in memory until they are stored. Submit runs the checks first, then opens one
 * transaction in which PostPassed or PostUnpassed books the quantities, WriteLot records rework
 * and scrap, and the header and readings are stored. FollowUp runs after the commit, so a step
 * that fails there no longer undoes the posting. The posting helpers read the shared header row
 * and rely on the transaction that Submit opened.
 */
#include "quality/receipt/InwhInspection.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/AllocationMove.h"
#include "shared/StockDocs.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <functional>

namespace tarn::quality {

namespace {

// A lookup key for the message texts, used by Msg and ShowMsg; it has to match the section under
// which the texts are kept.
const char* const InwhSection = "frmQlt_inWH_Check";
const QString RequestTable = QStringLiteral("Qlt_Check_inWH");
const QString ReadingTable = QStringLiteral("Qlt_Check_inWH_detail");

// Called while the base class is still being constructed, before dm_ exists, so it may use nothing
// but the constants above and static members.
ui::DocumentTables InwhTables()
{
    ui::DocumentTables t;
    t.headerTable = RequestTable;
    t.headerKey = QStringLiteral("id");
    t.linesTable = ReadingTable;
    t.linesKey = QStringLiteral("id");
    t.linesHeaderKey = QStringLiteral("MAIN_ID");
    // The id breaks ties between readings with the same ck_Num, which keeps the row order stable;
    // ReadingRefusal names rows by their position.
    t.linesOrder = QStringLiteral("ck_Num, id");
    t.stateColumn = QStringLiteral("check_state");
    t.editableStates = {QStringLiteral("NEW")};
    t.listWhere = InwhInspection::OpenRequestsWhere();
    return t;
}

// A missing header row and a null column both read as 0, so a quantity nobody entered counts as
// none.
double InwhNumber(const db::DataSet& rows, const char* column)
{
    return rows.rowCount() > 0 ? rows.value(0, QString::fromLatin1(column)).toDouble() : 0;
}

// A reading row is a reading when it names a characteristic or holds a sample.
bool InwhIsReading(const db::DataSet& lines, int row)
{
    if (!lines.value(row, QStringLiteral("CODE")).toString().trimmed().isEmpty())
        return true;
    // The test is for null and not for zero: a measured 0 is a sample and makes the row a reading.
    for (int n = 1; n <= 8; ++n)
        if (!lines.value(row, QStringLiteral("VALUE%1").arg(n)).isNull())
            return true;
    return false;
}

} // namespace

// The parts may use up the sent quantity but not exceed it. With 100 sent, 10 rework, 5 scrap, 20
// degraded and 3 lost, 38 is within 100 and passes; with 10 sent, 6 rework and 5 scrap, 11 is
// refused. A sent quantity of 0 is refused even when the parts are 0 too.
bool InwhInspection::Split::valid() const
{
    if (sent <= 0 || degraded < 0 || rework < 0 || scrap < 0 || lostInCheck < 0)
        return false;
    return rework + scrap + degraded + lostInCheck <= sent;
}

// The base is built before dm_, so the key source captures the parameter instead of the member. It
// holds it by reference, which means the data module must outlive this document.
InwhInspection::InwhInspection(TdmUpdata& dm)
    : ui::TableDocument(dm.Data_01(), InwhTables(),
                        [&dm](const QString& table) { return QVariant(dm.GetNextID(table, QStringLiteral("id"))); }),
      dm_(dm)
{
}

QString InwhInspection::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(InwhSection), QString::fromLatin1(key));
}

void InwhInspection::ShowMsg(const char* key) const
{
    dm_.ShowMsg(QString::fromLatin1(InwhSection), QString::fromLatin1(key));
}

// Null, blank and a missing header all come back as an empty string; callers that must tell them
// apart need to read the header directly.
QString InwhInspection::Text(const char* column)
{
    return header().rowCount() > 0 ? header().value(0, QString::fromLatin1(column)).toString().trimmed() : QString();
}

// Takes a copy of the quantities. Submit reads it once and hands the same copy to the checks, the
// posting and the follow-up, so all of them work on equal numbers.
InwhInspection::Split InwhInspection::SplitOf()
{
    const db::DataSet& h = header();
    Split q;
    q.sent = InwhNumber(h, "NUM_SEND");
    q.degraded = InwhNumber(h, "NUM_degrade");
    q.rework = InwhNumber(h, "NUM_ReWork");
    q.scrap = InwhNumber(h, "NUM_blank_out");
    q.lostInCheck = InwhNumber(h, "NUM_bad_Incheck");
    return q;
}


// Copies the definition of an item's characteristic into a reading row. A code the item does not
// have clears these eight columns, the code included, but leaves the samples; ReadingRefusal then
// refuses the row if it holds one.
bool InwhInspection::ChooseCharacteristic(int row, const QString& code)
{
    if (header().rowCount() == 0)
        return false;
    db::Query q = conn().query(QStringLiteral("SELECT special_CODE, special_NAME, SAMPLE_TYPE, UNIT_NAME, STD_VALUE, "
                                              "LEFT_VALUE, RIGHT_VALUE, ck_Num FROM inv_items_special_inv "
                                              "WHERE Inv_item_id = ? AND special_CODE = ? ORDER BY ck_Num"),
                               {header().value(0, QStringLiteral("INV_ITEM_ID")), code.trimmed()});
    // Only the first match is used, so of several rows with the same code the one with the lowest
    // ck_Num supplies the limits.
    const bool found = q.next();
    // Matched to the SELECT by position: the first entry takes its first column, and so on. A
    // change to either list needs the same change in the other, and in the loop's count of 8.
    const char* const into[] = {"CODE", "NAME", "TYPE", "UNIT_NAME", "STD_VALUE", "LEFT_VALUE", "RIGHT_VALUE", "ck_Num"};
    for (int i = 0; i < 8; ++i)
        lines().setValue(row, QString::fromLatin1(into[i]), found ? q.value(i) : QVariant());
    return found;
}

// The caller binds the item id to the placeholder and adds an order if it needs one. CODE and NAME
// are aliased to the names the reading rows use.
QString InwhInspection::CharacteristicChoicesSelect()
{
    return QStringLiteral("SELECT ID, ck_Num, special_CODE AS CODE, special_NAME AS NAME, UNIT_NAME, STD_VALUE, LEFT_VALUE, "
                          "RIGHT_VALUE, CHECK_LEVEL, DESCRIPTION FROM inv_items_special_inv WHERE Inv_item_id = ?");
}

// Returns the message for the first offending row, or an empty string when none offends. A row
// with neither code nor sample passes here, because DropEmptyReadings deals with it. Rows are
// counted from 1 in the message, so index 0 is reported as row 1.
QString InwhInspection::ReadingRefusal()
{
    const QStringList codes = CharacteristicCodes();
    for (int r = 0; r < lines().rowCount(); ++r) {
        const QString code = lines().value(r, QStringLiteral("CODE")).toString().trimmed();
        if (code.isEmpty()) {
            // A sample is a reading of a characteristic: without one it would be stored as nothing's.
            for (int n = 1; n <= 8; ++n)
                if (!lines().value(r, QStringLiteral("VALUE%1").arg(n)).isNull())
                    return Msg("MSG21").arg(r + 1);
        } else if (!codes.contains(code)) {
            // The comparison is case sensitive, and an item without characteristics refuses each
            // row that has a code.
            return Msg("MSG20").arg(code);
        }
    }
    return {};
}

QString InwhInspection::validate()
{
    return ReadingRefusal();
}

int InwhInspection::DropEmptyReadings()
{
    int dropped = 0;
    // Runs from the last row up because a deletion shifts the rows behind it. With rows 1 and 2
    // empty, an upward loop would delete row 1, find the old row 2 in its place and step past it.
    for (int r = lines().rowCount() - 1; r >= 0; --r)
        // A serial number, a note or a piece ticked good is kept on a row without a reading.
        if (!InwhIsReading(lines(), r) && lines().value(r, QStringLiteral("PdtNo")).toString().trimmed().isEmpty()
            && lines().value(r, QStringLiteral("DESCRIPTION")).toString().trimmed().isEmpty()
            && lines().value(r, QStringLiteral("CHECK_OK")).toString().trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) != 0) {
            lines().deleteRow(r);
            ++dropped;
        }
    return dropped;
}

void InwhInspection::save()
{
    // Has to come before the base save, which would otherwise be given the empty rows to store.
    DropEmptyReadings();
    ui::TableDocument::save();
}

namespace {

// Returns the first column of the result in query order. Values are trimmed, nulls become empty
// strings and duplicates are kept unless the query removes them.
QStringList InwhColumn(db::Connection& c, const QString& sql, const QVariantList& values)
{
    QStringList out;
    db::Query q = c.query(sql, values);
    while (q.next())
        out << q.value(0).toString().trimmed();
    return out;
}

} // namespace

// Without a header row there is no item to ask for, and the empty list makes ReadingRefusal reject
// any code.
QStringList InwhInspection::CharacteristicCodes()
{
    if (header().rowCount() == 0)
        return {};
    return InwhColumn(conn(), QStringLiteral("SELECT special_CODE FROM inv_items_special_inv WHERE Inv_item_id = ? ORDER BY ck_Num"),
                      {header().value(0, QStringLiteral("INV_ITEM_ID"))});
}

QStringList InwhInspection::Inspectors()
{
    // The bound text is stored data meaning quality inspector, so translating it would empty the
    // list. DISTINCT covers a name that stands on several duty rows.
    return InwhColumn(conn(), QStringLiteral("SELECT DISTINCT name FROM BAS_DUTY_PERPON WHERE TYPE_NAME = ? ORDER BY name"),
                      {QStringLiteral("质检员")});
}

QStringList InwhInspection::CodeList(const QString& category)
{
    return InwhColumn(conn(), QStringLiteral("SELECT Xmnr FROM DMXM WHERE Dmlb = ? ORDER BY Xmbh"), {category});
}

// The column name ends up in the SQL text, where it cannot be bound, so it is picked from this
// fixed list and never taken from the caller. The prefixes a and b are the table aliases in
// OpenRequests and must change together with them.
InwhInspection::SearchColumn InwhInspection::SearchColumnOf(const QString& field) const
{
    const QString f = field.toUpper();
    if (f == QLatin1String("DOC_CODE_CHECK"))
        return {QStringLiteral("a.DOC_CODE_CHECK"), Msg("MSG15"), {}};
    if (f == QLatin1String("DOC_CODE_SEND"))
        return {QStringLiteral("a.DOC_CODE_SEND"), Msg("MSG16"), {}};
    if (f == QLatin1String("INV_ITEM_NAME"))
        return {QStringLiteral("a.INV_ITEM_NAME"), dm_.GetMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG26")), {}};
    if (f == QLatin1String("MAP_NO"))
        return {QStringLiteral("a.MAP_NO"), Msg("MSG17"), {}};
    if (f == QLatin1String("NAMEPY"))
        return {QStringLiteral("b.NamePy"), QStringLiteral("助记码："), QStringLiteral("NAMEPY")};
    // The three warehouse titles share one search column: a click on WAREHOUSE_CODE also searches
    // the location code.
    if (f == QLatin1String("WAREHOUSE_CODE") || f == QLatin1String("WAREHOUSE_AREA_CODE")
        || f == QLatin1String("WAREHOUSE_AREA_LOCATION_CODE"))
        return {QStringLiteral("a.WAREHOUSE_AREA_LOCATION_CODE"), Msg("MSG18"), {}};
    // Any other title, an empty one included, falls back to the item code.
    return {QStringLiteral("a.INV_ITEM_CODE"), dm_.GetMsg(QStringLiteral("frmMrp_Plan"), QStringLiteral("MSG38")),
            QStringLiteral("CODE")};
}

InwhInspection::Statement InwhInspection::OpenRequests(const QString& field, const QString& text)
{
    // The inner join leaves out a request whose item is not in inv_items.
    Statement s{QStringLiteral("SELECT a.*, b.SPECIFICATION, b.NamePy FROM Qlt_Check_inWH a "
                               "JOIN inv_items b ON a.INV_ITEM_ID = b.id WHERE a.check_state = 'NEW'"),
                {}};
    if (!text.trimmed().isEmpty()) {
        // The column comes from the title map only.
        const QString searched = SearchColumnOf(field).column;
        // Finds the text anywhere in the column, since a position above 0 is enough. The column is
        // inserted by name and the text is bound; a blank text adds no condition at all.
        s.sql += QStringLiteral(" AND %1 > 0").arg(conn().dialect().textPosition(searched, QStringLiteral("?")));
        s.values << text.trimmed();
    }
    return s;
}

db::DataSet InwhInspection::TargetWarehouses()
{
    db::DataSet rows;
    rows.load(conn(), QStringLiteral("SELECT ID, CODE, NAME FROM inv_warehouse ORDER BY CODE"));
    return rows;
}

db::DataSet InwhInspection::TargetAreas(int warehouseId)
{
    db::DataSet rows;
    if (warehouseId <= 0) {
        ShowMsg("MSG14");
        // A query that matches nothing still gives the result its columns, so the caller gets the
        // same shape as with a warehouse chosen.
        rows.load(conn(), QStringLiteral("SELECT ID, CODE, NAME FROM inv_warehouse_AREA WHERE 1 = 0"));
        return rows;
    }
    rows.load(conn(), QStringLiteral("SELECT ID, CODE, NAME FROM inv_warehouse_AREA WHERE WH_ID = ? ORDER BY CODE"), {warehouseId});
    return rows;
}

db::DataSet InwhInspection::TargetLocations(int areaId)
{
    db::DataSet rows;
    // Offers the area's locations that already hold this item, on hand or pending, and those where
    // both quantities are 0. The fullest come first: one with 30 on hand and 5 pending counts 35
    // and precedes one with 12, and the empty ones follow in code order.
    const QString select = QStringLiteral(
        "SELECT CODE, COALESCE(current_Number, 0) + COALESCE(Source_Input_num, 0) AS QTY FROM inv_warehouse_LOCATION "
        "WHERE AREA_ID = ? AND ((ITEM_ID = ? AND (COALESCE(current_Number, 0) > 0 OR COALESCE(Source_Input_num, 0) > 0)) "
        "OR (COALESCE(current_Number, 0) = 0 AND COALESCE(Source_Input_num, 0) = 0)) ORDER BY 2 DESC, 1");
    if (areaId <= 0) {
        ShowMsg("MSG12");
        rows.load(conn(), select, {0, 0});
        return rows;
    }
    // Without a header the item is bound as 0, which in practice leaves the empty locations.
    rows.load(conn(), select, {areaId, header().rowCount() > 0 ? header().value(0, QStringLiteral("INV_ITEM_ID")) : QVariant(0)});
    return rows;
}

bool InwhInspection::ChooseTarget(const QString& warehouse, const QString& area, const QString& location, double quantity)
{
    if (header().rowCount() == 0)
        return false;
    // A location that already holds stock is accepted only when the system setting allows it.
    // Anything below 0.00001 counts as empty, so a rounding remainder such as 0.000001 does not
    // block the choice. The refusal clears just the location, which is enough for Submit to see no
    // move.
    if (quantity >= 1e-5 && !dm_.GlobalParams().GetSys711001()) {
        dm_.ShowMsg(QStringLiteral("frmInv_In_Po"), QStringLiteral("MSG20"));
        header().setValue(0, QStringLiteral("WHAL_CODE_NEW"), QString());
        return false;
    }
    header().setValue(0, QStringLiteral("WH_CODE_NEW"), warehouse);
    header().setValue(0, QStringLiteral("WHA_CODE_NEW"), area);
    header().setValue(0, QStringLiteral("WHAL_CODE_NEW"), location);
    return true;
}

db::DataSet InwhInspection::SheetRows(int requestId)
{
    db::DataSet rows;
    // Gives one row per characteristic with the request repeated on each; the left join keeps a
    // single row for an item that has none. The item's MAP_NO gets its own alias because a.*
    // already brings a column of that name.
    rows.load(conn(), QStringLiteral("SELECT a.*, b.MAP_NO AS ITEM_MAP_NO, b.SPECIFICATION, b.UNIT_OF_ISSUE, c.ck_Num, c.special_CODE, "
                                     "c.special_NAME, c.UNIT_NAME, c.STD_VALUE, c.LEFT_VALUE, c.RIGHT_VALUE, c.CHECK_LEVEL AS ITEM_CHECK_LEVEL, "
                                     "c.DESCRIPTION FROM Qlt_Check_inWH a JOIN inv_items b ON a.INV_ITEM_ID = b.id "
                                     "LEFT JOIN inv_items_special_inv c ON c.Inv_item_id = a.INV_ITEM_ID "
                                     "WHERE a.id = ? ORDER BY c.ck_Num"),
              {requestId});
    return rows;
}

// A target location that holds another item refuses the posting: the joined message, and the
// edited target is cleared so that the goods stay where they were received.
bool InwhInspection::TargetRefused()
{
    // No target, or the location the goods already stand on, means nothing will be moved; Submit
    // uses the same condition for its move flag.
    const QString target = Text("WHAL_CODE_NEW");
    if (target.isEmpty() || target == Text("WAREHOUSE_AREA_LOCATION_CODE"))
        return false;
    // Sums the stock per item, largest first, so a leftover entry at 0 does not hide the item that
    // is really there. This is an early check outside the transaction; stock may still change
    // afterwards, and the answer of MoveIncomingToStock in PostPassed decides.
    db::Query q = conn().query(QStringLiteral("SELECT b.CODE, SUM(COALESCE(a.current_Number, 0) + COALESCE(a.Source_Input_num, 0)) "
                                              "FROM inv_warehouse_LOCATION a JOIN inv_items b ON a.ITEM_ID = b.id "
                                              "WHERE a.CODE = ? GROUP BY b.CODE ORDER BY 2 DESC"),
                               {target});
    if (!q.next())
        return false;
    const QString other = q.value(0).toString().trimmed();
    if (q.value(1).toDouble() <= 0 || other == Text("INV_ITEM_CODE"))
        return false;
    dm_.Op().showMessage(Msg("MSG08") + target + Msg("MSG09") + other + Msg("MSG10"), TdmUpdata::ProgramTitle());
    header().setValue(0, QStringLiteral("WHAL_CODE_NEW"), QString());
    return true;
}

// Refused means that a check said no, Cancelled that the operator declined to post without
// readings, and Failed that the posting was rolled back. Done means the posting is committed, even
// when a follow-up step failed; failure_ then holds that step's message.
InwhInspection::Submitted InwhInspection::Submit()
{
    failure_.clear();
    // A transaction some earlier failure left open is not ours to commit, nor to hold while the
    // operator is asked anything: it goes first.
    if (db::Connection& c = conn(); c.transactionDepth() > 0) {
        dm_.WriteLocalLog(QStringLiteral("InwhInspection"), QStringLiteral("rolled back a stray transaction before %1")
                                                                .arg(Text("DOC_CODE_CHECK")));
        db::Transaction::RollBackStray(c);
    }
    if (header().rowCount() == 0) {
        ShowMsg("MSG13");
        return Submitted::Refused;
    }
    const QString result = Text("CHECK_RESULT");
    if (result.isEmpty()) {
        ShowMsg("MSG01");
        return Submitted::Refused;
    }
    // Any result other than exactly UNPASS counts as passed; an empty one was refused above.
    const bool passed = result != QLatin1String("UNPASS");
    const Split q = SplitOf();
    // Refused goods must end up in a rework or a rejected lot, so at least one of the two
    // quantities has to be entered.
    if (!passed && q.rework + q.scrap == 0) {
        ShowMsg("MSG07");
        return Submitted::Refused;
    }
    if (const QString refusal = ReadingRefusal(); !refusal.isEmpty()) {
        dm_.Op().showMessage(refusal);
        return Submitted::Refused;
    }
    if (TargetRefused())
        return Submitted::Refused;
    // A row with neither characteristic nor sample is no reading: an empty one is not stored,
    // and none counts against the question of an inspection without readings.
    DropEmptyReadings();
    bool anyReading = false;
    for (int r = 0; r < lines().rowCount() && !anyReading; ++r)
        anyReading = InwhIsReading(lines(), r);
    if (!anyReading && !dm_.Op().confirm(Msg("MSG02"), TdmUpdata::ProgramTitle()))
        return Submitted::Cancelled;
    // Stops a second submission of a request this document already holds as posted. A posting by
    // another operator does not show in the loaded header; the guarded UPDATE below catches that.
    if (Text("check_state") != QLatin1String("NEW"))
        return Submitted::Refused;
    // The inspection loss counts too: the good part may not go below 0.
    if (!q.valid()) {
        ShowMsg("MSG03");
        return Submitted::Refused;
    }

    db::Connection& c = conn();
    const int requestId = header().value(0, QStringLiteral("id")).toInt();
    const int lineId = header().value(0, QStringLiteral("trans_Line_id")).toInt();
    const QString kind = Text("CHECK_TYPE").toUpper();
    int docId = 0, sourceHeader = 0, sourceLine = 0;
    double rate = 1;
    {
        db::Query line = c.query(QStringLiteral("SELECT d.doc_ID, m.SOURCE_HEADER_ID, d.SOURCE_LINE_ID, d.VenUnitChgeRate "
                                                "FROM inv_material_transactions_Detail d "
                                                "JOIN inv_material_transactions_main m ON m.id = d.doc_ID WHERE d.id = ?"),
                                 {lineId});
        if (!line.next()) {
            ShowMsg("MSG19");
            return Submitted::Refused;
        }
        docId = line.value(0).toInt();
        sourceHeader = line.value(1).toInt();
        sourceLine = line.value(2).toInt();
        // A missing unit rate means 1, so the quantities converted with it equal the stock
        // quantities.
        rate = line.value(3).isNull() ? 1 : line.value(3).toDouble();
    }
    const QString location = Text("WAREHOUSE_AREA_LOCATION_CODE");
    const QString target = Text("WHAL_CODE_NEW");
    const bool moved = passed && !target.isEmpty() && target != location;
    // Any kind other than SC and WIP is treated as a purchase order, here and in the branches of
    // the posting and the follow-up.
    const int threshold = kind == QLatin1String("SC")    ? dm_.GlobalParams().GetSys613035()
                          : kind == QLatin1String("WIP") ? dm_.GlobalParams().GetSys613040()
                                                         : dm_.GlobalParams().GetSys613030();
    // Affects only what FollowUp does; a passed inspection below the threshold is still posted.
    const bool reachedThreshold = q.passPercent() >= threshold;
    try {
        db::Transaction tx(c);
        // Only one operator posts a request: the state moves only while it is still open.
        if (c.exec(QStringLiteral("UPDATE Qlt_Check_inWH SET check_state = 'CHECKED' WHERE id = ? AND check_state = 'NEW'"),
                   {requestId})
            != 1) {
            tx.rollback();
            ShowMsg("MSG11");
            return Submitted::Refused;
        }
        if (!passed) {
            PostUnpassed(kind, sourceHeader, sourceLine, q.sent, lineId, requestId);
        } else if (const Posted posted = PostPassed(kind, sourceLine, rate, lineId, requestId, q, moved);
                   posted != Posted::Done) {
            // Rolled back before any message, so no transaction is held open while the operator
            // reads it. The header stamps are not set yet at this point, so there is nothing to
            // restore as in the catch below.
            tx.rollback();
            if (posted == Posted::TargetTaken) {
                RefuseTakenTarget(q.accepted());
                return Submitted::Refused;
            }
            failure_ = QStringLiteral("提交出错，请稍后再试！");
            dm_.Op().showMessage(failure_, TdmUpdata::ProgramTitle());
            return Submitted::Failed;
        }
        // Both posting paths have just set this line to '3', so the count covers the document's
        // other lines. It must run after them, or this line could still be counted and the
        // document would stay as it is.
        if (c.scalar(QStringLiteral("SELECT COUNT(id) FROM inv_material_transactions_Detail WHERE Line_STATE = '2' AND doc_ID = ?"),
                     {docId})
                .toInt()
            == 0)
            c.exec(QStringLiteral("UPDATE inv_material_transactions_main SET CUR_STATE = '3' WHERE id = ?"), {docId});
        // The inspection loss joins the rejected lot when there is one, else the rework lot.
        if (q.rework > 0)
            WriteLot(true, q.scrap != 0 ? q.rework : q.lotTotal());
        // With 4 to rework and a lot total of 10, the rework lot gets 4 and the rejected lot 6,
        // which add up to the total. Without scrap the rework lot takes all 10.
        if (q.scrap > 0)
            WriteLot(false, q.lotTotal() - q.rework);
        const QDateTime now = dm_.Today();
        db::DataSet& h = header();
        // The guarded UPDATE changed the database row only; the loaded header still says 'NEW' and
        // has to follow.
        h.setValue(0, QStringLiteral("check_state"), QStringLiteral("CHECKED"));
        h.setValue(0, QStringLiteral("LAST_UPDATE_DATE"), now);
        h.setValue(0, QStringLiteral("LAST_UPDATED_BY"), dm_.GlobalParams().GetUserID());
        h.setValue(0, QStringLiteral("CHECK_TIME"), now);
        // Stored on the posting's own connection before the commit, so the request and its
        // readings stand or fall with the stock bookings.
        h.applyUpdates(c, RequestTable, {QStringLiteral("id")});
        lines().applyUpdates(c, ReadingTable, {QStringLiteral("id")});
        tx.commit();
    } catch (const db::DbError& e) {
        // Nothing was posted: the stamps of the submission go back to what the request holds.
        db::DataSet& h = header();
        // Without this the header would keep 'CHECKED' in memory and the next attempt would be
        // turned away by the check for 'NEW'. Just the stamps go back; what the operator entered
        // stays.
        for (const char* column : {"check_state", "LAST_UPDATE_DATE", "LAST_UPDATED_BY", "CHECK_TIME"}) {
            // A column that was not loaded has no index and is skipped.
            const int at = h.columnIndex(QString::fromLatin1(column));
            if (at >= 0)
                h.setValue(0, at, h.originalValue(0, at));
        }
        failure_ = QStringLiteral("提交出错，请稍后再试！") + QLatin1Char('\n') + e.message();
        dm_.Op().showMessage(failure_, TdmUpdata::ProgramTitle());
        return Submitted::Failed;
    }
    // Merged only after the commit, because the catch above needs the original values until then.
    header().mergeChangeLog();
    lines().mergeChangeLog();

    if (!passed)
        ShowMsg("MSG04");
    FollowUp(kind, passed, reachedThreshold, q, sourceHeader, sourceLine);
    return Submitted::Done;
}

// Runs inside the transaction of Submit. With 100 sent, the location's stock changes by 0 and its
// pending quantity by -100, and the source line gives back the same 100 with nothing accepted.
void InwhInspection::PostUnpassed(const QString& kind, int sourceHeader, int sourceLine, double sent, int lineId,
                                  int requestId)
{
    db::Connection& c = conn();
    // The whole quantity is refused: off the pending books, back to receiving.
    dm_.AddLocationStock(Text("WAREHOUSE_AREA_LOCATION_CODE"), QStringLiteral("1"), 0, -sent);
    if (kind == QLatin1String("SC")) {
        dm_.AcceptScLine(sourceLine, -sent, 0);
        // Back to receiving while a line of it is open to receive: no close runs while goods of
        // it wait here (ScPending.h), so its lines are as they were. An order whose lines were
        // all ended meanwhile stays as their end left it ('8', or '11' waiting for its material).
        c.exec(QStringLiteral("UPDATE SC_HEADERS_ALL SET STATUS_CODE = '6' WHERE id = ? AND EXISTS (SELECT 1 FROM SC_LINE_ALL l "
                              "WHERE l.HEADER_ID = SC_HEADERS_ALL.id AND COALESCE(l.CUR_STATE, 'NEW') IN ('NEW', '3'))"),
               {sourceHeader});
    } else if (kind == QLatin1String("WIP")) {
        dm_.AcceptWipOrder(sourceLine, -sent, 0);
        // Opened before the order's state changes and settled after it, so both calls must stay
        // around the UPDATE.
        AllocationMove move(dm_, c, {sourceHeader}, {});
        // COALESCE matters here: a null state compared with NOT IN gives neither true nor false,
        // and the order would be skipped. Orders already in '5' or '6' are left alone.
        c.exec(QStringLiteral("UPDATE WIP_Main SET CUR_State = '6' WHERE id = ? AND COALESCE(CUR_State, '') NOT IN ('5', '6')"),
               {sourceHeader});
        move.SettleOrThrow();
    } else {
        dm_.AcceptPoLine(sourceLine, -sent, 0);
        c.exec(QStringLiteral("UPDATE PO_HEADERS_ALL SET STATUS_CODE = '6' WHERE id = ?"), {sourceHeader});
    }
    // Closes the receipt line with nothing accepted or usable and links it to the request.
    // Trans_QUANTITY is not touched and keeps its value.
    c.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET TEST_ID = ?, QTY_ACCEPT = 0, QTY_DEPT_AFFIRM = 0, "
                          "QTY_FIN_AFFIRM = 0, Qty_LotCanUse = 0, Line_STATE = '3' WHERE id = ?"),
           {requestId, lineId});
}

// The target location refused the goods inside the posting (rolled back by now): why, naming
// the item it holds, and the target is cleared as a refused target before the posting is.
void InwhInspection::RefuseTakenTarget(double quantity)
{
    const QString target = Text("WHAL_CODE_NEW");
    const QString what = Text("INV_ITEM_CODE") + QStringLiteral(" (") + Text("DOC_CODE_CHECK") + QLatin1Char(')');
    failure_ = StockInRefusal(dm_, what, target, header().value(0, QStringLiteral("INV_ITEM_ID")).toInt(), quantity);
    dm_.Op().showMessage(failure_, TdmUpdata::ProgramTitle());
    header().setValue(0, QStringLiteral("WHAL_CODE_NEW"), QString());
}

// Books stock first, then the supply, the source line and the receipt line. Any result but Done
// can come after some of these writes, for example when the good part was moved and the degraded
// part refused, so the caller must roll back.
InwhInspection::Posted InwhInspection::PostPassed(const QString& kind, int sourceLine, double rate, int lineId,
                                                  int requestId, const Split& q, bool moved)
{
    db::Connection& c = conn();
    const QString location = Text("WAREHOUSE_AREA_LOCATION_CODE");
    const int itemId = header().value(0, QStringLiteral("INV_ITEM_ID")).toInt();
    if (moved) {
        const QString target = Text("WHAL_CODE_NEW");
        // The first call takes the whole sent quantity off pending, which is why the second passes
        // 0. With 100 sent, 85 good and 8 degraded, the target gains 85 of class '1' and 8 of
        // class '2', and 100 leaves pending once. A result other than 0 is a refusal.
        if (dm_.MoveIncomingToStock(location, target, q.good(), -q.sent, itemId, QStringLiteral("1")) != 0
            || (q.degraded > 0 && dm_.MoveIncomingToStock(location, target, q.degraded, 0, itemId, QStringLiteral("2")) != 0))
            return Posted::TargetTaken;
    } else {
        dm_.AddLocationStock(location, QStringLiteral("1"), q.good(), -q.sent);
        if (q.degraded > 0)
            dm_.AddLocationStock(location, QStringLiteral("2"), q.degraded, 0);
    }
    // For PO and SC the header is looked up from the line; for other kinds the source line id
    // itself serves as the header id.
    int headerId = sourceLine;
    if (kind == QLatin1String("PO") || kind == QLatin1String("SC"))
        headerId = c.scalar(QStringLiteral("SELECT HEADER_ID FROM %1 WHERE id = ?")
                                .arg(kind == QLatin1String("SC") ? QStringLiteral("SC_LINE_ALL") : QStringLiteral("PO_LINE_ALL")),
                            {sourceLine})
                       .toInt();
    // The supply is credited with everything sent, while the source line below gets only the
    // accepted quantity.
    dm_.AddSupplyReceived(itemId, headerId, sourceLine, kind, q.sent);
    if (kind == QLatin1String("SC"))
        dm_.AcceptScLine(sourceLine, 0, q.accepted());
    else if (kind == QLatin1String("WIP"))
        dm_.AcceptWipOrder(sourceLine, 0, q.accepted());
    else
        dm_.AcceptPoLine(sourceLine, 0, q.accepted());
    const double good = q.good();
    // Holds extra columns for the SET list, not a condition. They are inserted right after
    // TEST_ID, so their three values must stand between the request id and the quantities.
    QString where;
    QVariantList values{requestId};
    if (moved) {
        where = QStringLiteral(", WAREHOUSE_CODE = ?, WAREHOUSE_AREA_CODE = ?, WAREHOUSE_AREA_LOCATION_CODE = ?");
        values << Text("WH_CODE_NEW") << Text("WHA_CODE_NEW") << Text("WHAL_CODE_NEW");
    }
    // The order follows the placeholders of the UPDATE. With 40 good and a rate of 2.5 the values
    // are 40, 40, 100, 40 and 100: the two affirmed quantities are converted, the others stay in
    // stock units.
    values << good << good << good * rate << good << good * rate << lineId;
    c.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET TEST_ID = ?%1, Trans_QUANTITY = ?, QTY_ACCEPT = ?, "
                          "QTY_DEPT_AFFIRM = ?, Qty_LotCanUse = ?, QTY_FIN_AFFIRM = ?, Line_STATE = '3', ItemClass = '1' "
                          "WHERE id = ?")
               .arg(where),
           values);
    // The degraded part gets a stock line of its own, copied after the update so that the source
    // line is already in its posted form. A failed copy makes the whole posting fail.
    return (q.degraded <= 0 || dm_.CopyStockLine(lineId, q.degraded)) ? Posted::Done : Posted::Failed;
}

// Writes one open lot, for rework or for scrap. The entered quantity goes into both the quantity
// to handle and Qty_ACT, which therefore start out equal.
void InwhInspection::WriteLot(bool rework, double quantity)
{
    db::Connection& c = conn();
    const QString table = rework ? QStringLiteral("QltChkInNopass_Rework") : QStringLiteral("QltChkInNopass_Blankout");
    const int id = dm_.GetNextID(table, QStringLiteral("ID"));
    // The throw leaves through the catch in Submit, so a lot without a key undoes the whole
    // posting.
    if (id <= 0)
        throw db::DbError(QStringLiteral("no key could be reserved for %1").arg(table));
    const int itemId = header().value(0, QStringLiteral("INV_ITEM_ID")).toInt();
    // The table and its quantity column are inserted from fixed names; the rest is bound.
    // Description and unit are read from the item at this moment, and the code and name are cut to
    // 30 and 50 characters.
    c.exec(QStringLiteral("INSERT INTO %1 (ID, poline_ID, check_id, ITEM_ID, ITEM_CODE, ITEM_NAME, ITEM_DESCRIPTION, UNIT_CODE, "
                          "%2, Qty_ACT, curState, CREATION_DATE, CREATED_BY) VALUES (?, ?, ?, ?, ?, ?, "
                          "(SELECT DESCRIPTION FROM inv_items WHERE ID = ?), (SELECT UNIT_OF_ISSUE FROM inv_items WHERE ID = ?), "
                          "?, ?, 'NEW', ?, ?)")
               .arg(table, rework ? QStringLiteral("ReWorkQTY") : QStringLiteral("OutQTY")),
           {id, header().value(0, QStringLiteral("MAIN_LINE_ID")), header().value(0, QStringLiteral("id")), itemId,
            Text("INV_ITEM_CODE").left(30), Text("INV_ITEM_NAME").left(50), itemId, itemId, quantity, quantity,
            dm_.Today(), dm_.GlobalParams().GetUserID()});
}

// Expects the posting to be committed, since the recounts and the closing of orders look at what
// it wrote.
void InwhInspection::FollowUp(const QString& kind, bool passed, bool reachedThreshold, const Split& q, int sourceHeader,
                              int sourceLine)
{
    // Each step on its own: the inspection is posted, a step that fails is shown and the next
    // one still runs.
    auto step = [&](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const db::DbError& e) {
            // A later failure overwrites an earlier one, so failure_ ends with the last message
            // although each was shown.
            failure_ = e.message();
            dm_.Op().showMessage(e.message(), TdmUpdata::ProgramTitle());
        }
    };
    if (q.rework > 0)
        step([&] { dm_.RecountWorkNum(QStringLiteral("INVCHKREWK")); });
    if (q.scrap > 0)
        step([&] { dm_.RecountWorkNum(QStringLiteral("INVCHKOUT")); });
    // Lines of the order accepted in full by this pass are finished (and give back what their
    // material held) before the close looks at the order, as a receipt to stock finishes them.
    if (passed && kind == QLatin1String("SC"))
        step([&] { dm_.FinishAcceptedScLines(sourceHeader); });
    // Passing alone is not enough to try closing the order. With a threshold of 95, a passed
    // inspection at 90 percent takes the same branches below as an unpassed one, which raise the
    // control counters instead.
    if (passed && reachedThreshold) {
        if (kind == QLatin1String("SC")) {
            step([&] { dm_.IncMenuWorkNum(QStringLiteral("POINVINSC")); });
            step([&] { dm_.CloseScIfReceived(sourceHeader); });
        } else if (kind == QLatin1String("WIP")) {
            // Closes by the source line id, where the other two kinds close by their header id.
            step([&] { dm_.CloseWipIfReceived(sourceLine); });
        } else {
            step([&] { dm_.IncMenuWorkNum(QStringLiteral("POINVINDOC")); });
            step([&] { dm_.ClosePoIfReceived(sourceHeader); });
        }
    } else if (kind == QLatin1String("SC")) {
        step([&] { dm_.IncMenuWorkNum(QStringLiteral("QINSCCTRL")); });
    } else if (kind == QLatin1String("WIP")) {
        step([&] { dm_.IncMenuWorkNum(QStringLiteral("QINWIPCTRL")); });
    } else {
        // Both counters share one step: if the first fails, the second is not raised.
        step([&] {
            dm_.IncMenuWorkNum(QStringLiteral("QINPOCTRL"));
            dm_.IncMenuWorkNum(QStringLiteral("InvInPO"));
        });
    }
    // Logged for passed and unpassed inspections alike, also when earlier steps failed.
    step([&] { dm_.LogOperation(10505, Msg("MSG05") + Text("DOC_CODE_CHECK")); });
    ShowMsg("MSG06");
}

} // namespace tarn::quality
