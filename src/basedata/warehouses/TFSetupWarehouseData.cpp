/*
 * Holds the rows of the four lists and does their database work. The lists hang together:
 * SelectWarehouse loads the areas and operators of one warehouse, LoadAreas picks the first area,
 * and LoadLocations reads that area's locations. Since each load replaces rows, pending edits are
 * posted before the current warehouse or area changes. Locations get the strictest treatment:
 * PostLocations checks the codes and carries a changed code over to the lots that store it.
 * Numbered locations come from InsertNumbered, reached either from the dialog for one area or from
 * GenerateFromCategories, which builds warehouses and areas from the category tree.
 */
#include "basedata/warehouses/TFSetupWarehouseData.h"
#include "basedata/SharedNames.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/FieldSizes.h"
#include "shared/FormKit.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QMap>
#include <cmath>
#include <optional>

namespace tarn::basedata {

namespace {

// The section of the shared messages; the form's own messages come through msg.
const QString WarehouseDm = QStringLiteral("dmUpdata");
const QString WarehouseTable = QStringLiteral("inv_warehouse");
const QString AreaTable = QStringLiteral("inv_warehouse_AREA");
const QString LocationTable = QStringLiteral("inv_warehouse_LOCATION");
const QString WarehouseOperatorTable = QStringLiteral("inv_warehouse_Oper");

// A category label "code_name" (or "code-name"): false when it has neither separator.
bool SplitLabel(const QString& label, QString& code, QString& name)
{
    // The underscore goes first wherever it stands, and the hyphen counts only without one:
    // "01-A_Bolt" gives code "01-A" and name "Bolt". The cut is at the first separator, so
    // "01_a_b" keeps "a_b" as its name.
    int at = label.indexOf(QLatin1Char('_'));
    if (at < 0)
        at = label.indexOf(QLatin1Char('-'));
    if (at < 0)
        return false;
    code = label.left(at).trimmed();
    name = label.mid(at + 1).trimmed();
    return true;
}

struct Category {
    int id;
    QString label;
};

// Reads all children before returning, so the query is finished when the caller runs its own reads
// and writes for each child. Parent 0 gives the top level.
std::vector<Category> Children(db::Connection& conn, int parentId)
{
    std::vector<Category> out;
    db::Query q = conn.query(QStringLiteral("SELECT id, Label FROM inv_items_type_New WHERE parentID = ? ORDER BY Label"),
                             {parentId});
    while (q.next())
        out.push_back({q.integer(QStringLiteral("id")), q.text(QStringLiteral("Label"))});
    return out;
}

} // namespace

// Reads the rights but no rows; Open has to be called before the lists hold anything.
TFSetupWarehouseData::TFSetupWarehouseData(TdmUpdata& dm) : dm_(dm), rights_(LoadedRights(dm)) {}

QString TFSetupWarehouseData::msg(const QString& key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), key);
}

void TFSetupWarehouseData::show(const QString& text) const
{
    dm_.Op().showMessage(text, TdmUpdata::ProgramTitle());
}

void TFSetupWarehouseData::ShowFailure(const QString& text) const
{
    dm_.Op().showError(text, TdmUpdata::ProgramTitle());
}

// The key of the current warehouse, or 0 when no row is current or the row number lies past the
// end. Callers test for less than 1.
int TFSetupWarehouseData::WarehouseKey() const
{
    return warehouseRow_ >= 0 && warehouseRow_ < warehouses_.rowCount()
               ? warehouses_.value(warehouseRow_, QStringLiteral("ID")).toInt()
               : 0;
}

int TFSetupWarehouseData::AreaKey() const
{
    return areaRow_ >= 0 && areaRow_ < areas_.rowCount() ? areas_.value(areaRow_, QStringLiteral("ID")).toInt() : 0;
}

// Empty both without a current warehouse and for a new one whose code has not been typed yet.
QString TFSetupWarehouseData::WarehouseCode() const
{
    return WarehouseKey() > 0 ? warehouses_.value(warehouseRow_, QStringLiteral("CODE")).toString().trimmed() : QString();
}

QString TFSetupWarehouseData::AreaCode() const
{
    return AreaKey() > 0 ? areas_.value(areaRow_, QStringLiteral("CODE")).toString().trimmed() : QString();
}

void TFSetupWarehouseData::Open()
{
    warehouses_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_warehouse ORDER BY CODE"));
    // Cleared first so that SelectWarehouse does not write back lists that belong to the earlier
    // load. With no warehouses it gets -1, and the lower lists are loaded for key 0.
    warehouseRow_ = -1;
    SelectWarehouse(warehouses_.rowCount() > 0 ? 0 : -1);
}

void TFSetupWarehouseData::SelectWarehouse(int row)
{
    // The loads below replace the areas, locations and operators, so pending changes are written
    // while they still exist. With no warehouse current this is skipped.
    if (warehouseRow_ >= 0)
        ApplyAll();
    warehouseRow_ = row;
    const QString code = WarehouseCode();
    // Locations show for users who may add, and otherwise only for a warehouse with a code that
    // IsDeptWarehouse accepts. This is settled before LoadAreas, which ends in LoadLocations and
    // relies on it.
    locationsVisible_ = WarehouseKey() > 0
                        && (rights_.canAdd || (!code.isEmpty() && dm_.IsDeptWarehouse(code)));
    LoadAreas();
    operators_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_warehouse_Oper WHERE WH_ID = ? ORDER BY opCode"),
                    {WarehouseKey()});
}

void TFSetupWarehouseData::LoadAreas()
{
    areas_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_warehouse_AREA WHERE WH_ID = ? ORDER BY CODE"),
                {WarehouseKey()});
    areaRow_ = areas_.rowCount() > 0 ? 0 : -1;
    LoadLocations();
}

// The locations of the old area are posted before its row number is given up, because
// LoadLocations replaces them.
void TFSetupWarehouseData::SelectArea(int row)
{
    PostLocations();
    areaRow_ = row;
    LoadLocations();
}

void TFSetupWarehouseData::LoadLocations()
{
    // Hidden locations are loaded for area 0 rather than skipped, so rows of the previous area do
    // not stay in the list. New areas get keys above 0.
    const int area = locationsVisible_ ? AreaKey() : 0;
    locations_.load(dm_.Data_01(),
                    QStringLiteral("SELECT * FROM inv_warehouse_LOCATION WHERE AREA_ID = ? ORDER BY CODE"), {area});
}

// Reserves the key first and gives -1 without one, so no row lacks an ID. The row is written at
// once with nothing but its key; what is typed later reaches it as an update.
int TFSetupWarehouseData::AddWarehouse()
{
    const int key = dm_.GetNextID(WarehouseTable, QStringLiteral("ID"));
    if (key <= 0)
        return -1;
    const int row = warehouses_.appendRow();
    warehouses_.setValue(row, QStringLiteral("ID"), key);
    PostWarehouse(row);
    return row;
}

// The row number is not used: all pending warehouse changes are written. The change log is merged
// after the write, so if the write throws the changes stay pending.
bool TFSetupWarehouseData::PostWarehouse(int)
{
    warehouses_.applyUpdates(dm_.Data_01(), WarehouseTable, IdKey);
    warehouses_.mergeChangeLog();
    return true;
}

// Refuses while the warehouse still has areas. Its operators go in the same transaction, so they
// do not disappear without the warehouse.
bool TFSetupWarehouseData::DeleteWarehouse(int row)
{
    const int key = warehouses_.value(row, QStringLiteral("ID")).toInt();
    if (dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_AREA WHERE WH_ID = ?"), {key}).toInt() > 0) {
        dm_.ShowMsg(WarehouseDm, QStringLiteral("err013"));
        return false;
    }
    db::Transaction tx(dm_.Data_01());
    dm_.Data_01().exec(QStringLiteral("DELETE FROM inv_warehouse_Oper WHERE WH_ID = ?"), {key});
    warehouses_.deleteRow(row);
    warehouses_.applyUpdates(dm_.Data_01(), WarehouseTable, IdKey);
    tx.commit();
    warehouses_.mergeChangeLog();
    // The operators in memory still belong to the deleted warehouse; with the row cleared,
    // SelectWarehouse loads the first remaining one without posting them.
    warehouseRow_ = -1;
    SelectWarehouse(warehouses_.rowCount() > 0 ? 0 : -1);
    return true;
}

// Needs a current warehouse, whose key is stored in the new row. Like a warehouse, the area is
// written at once, before a code or name is typed.
int TFSetupWarehouseData::AddArea()
{
    if (WarehouseKey() < 1) {
        show(msg(QStringLiteral("MSG20")));
        return -1;
    }
    const int key = dm_.GetNextID(AreaTable, QStringLiteral("ID"));
    if (key <= 0)
        return -1;
    const int row = areas_.appendRow();
    areas_.setValue(row, QStringLiteral("ID"), key);
    areas_.setValue(row, QStringLiteral("WH_ID"), WarehouseKey());
    PostArea(row);
    return row;
}

bool TFSetupWarehouseData::PostArea(int)
{
    areas_.applyUpdates(dm_.Data_01(), AreaTable, IdKey);
    areas_.mergeChangeLog();
    return true;
}

// Refuses while the database holds locations for the area. Afterwards the first remaining area
// becomes current and its locations are loaded.
bool TFSetupWarehouseData::DeleteArea(int row)
{
    const int key = areas_.value(row, QStringLiteral("ID")).toInt();
    if (dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE AREA_ID = ?"), {key}).toInt()
        > 0) {
        dm_.ShowMsg(WarehouseDm, QStringLiteral("err014"));
        return false;
    }
    areas_.deleteRow(row);
    PostArea(row);
    areaRow_ = areas_.rowCount() > 0 ? 0 : -1;
    LoadLocations();
    return true;
}

// Unlike a new area, the row is not written here: PostLocations refuses a location without a code,
// so it stays pending until one has been typed.
int TFSetupWarehouseData::AddLocation()
{
    if (AreaKey() < 1)
        return -1;
    const int key = dm_.GetNextID(LocationTable, QStringLiteral("ID"));
    if (key <= 0)
        return -1;
    const int row = locations_.appendRow();
    locations_.setValue(row, QStringLiteral("ID"), key);
    locations_.setValue(row, QStringLiteral("WH_ID"), WarehouseKey());
    locations_.setValue(row, QStringLiteral("AREA_ID"), AreaKey());
    return row;
}

bool TFSetupWarehouseData::HasQuote(int row) const
{
    for (const char* column : {"CODE", "NAME", "DESCRIPTION"})
        if (locations_.value(row, QString::fromLatin1(column)).toString().contains(QLatin1Char('\'')))
            return true;
    return false;
}

// Posts the whole list, so an edit in one row can be refused because of another changed row.
bool TFSetupWarehouseData::PostLocation(int)
{
    return PostLocations();
}

// Works in two passes. The first checks each changed row and collects the code changes, touching
// only memory; the second writes everything in one transaction. False means something was refused,
// yet after a refused code change the other edits have still been written.
bool TFSetupWarehouseData::PostLocations()
{
    db::Connection& conn = dm_.Data_01();
    const int codeColumn = locations_.columnIndex(QStringLiteral("CODE"));
    // Finds another location with this code in any warehouse; the row's own ID is left out so that
    // it does not collide with itself. The left joins still report a location whose area or
    // warehouse row is gone. It sees stored rows, not edits waiting in memory.
    auto usedBy = [&](const QString& code, int key) -> std::optional<std::pair<QString, QString>> {
        db::Query q = conn.query(QStringLiteral("SELECT a.CODE AS whcode, b.CODE AS areaCode FROM inv_warehouse_LOCATION c "
                                                "LEFT JOIN inv_warehouse_AREA b ON b.ID = c.AREA_ID "
                                                "LEFT JOIN inv_warehouse a ON a.ID = b.WH_ID WHERE c.CODE = ? AND c.ID <> ?"),
                                 {code, key});
        if (!q.next())
            return std::nullopt;
        return std::make_pair(q.text(QStringLiteral("whcode")), q.text(QStringLiteral("areaCode")));
    };
    QList<QPair<QString, QString>> renames;
    bool refused = false;
    for (int row = 0; row < locations_.rowCount(); ++row) {
        const auto state = locations_.rowState(row);
        if (state == db::DataSet::RowState::Unchanged)
            continue;
        // Ends the whole post; nothing has been written yet, so all edits stay pending.
        if (HasQuote(row)) {
            show(msg(QStringLiteral("MSG18")));
            return false;
        }
        const QString code = locations_.value(row, codeColumn).toString().trimmed();
        const QString oldCode = locations_.originalValue(row, codeColumn).toString().trimmed();
        const int key = locations_.value(row, QStringLiteral("ID")).toInt();
        if (code.isEmpty()) {
            show(msg(QStringLiteral("MSG22")));
            return false;
        }
        // The trimmed code goes back into the row, so the table and the lots receive the same
        // text: " A01 " is stored as "A01".
        if (code != locations_.value(row, codeColumn).toString())
            locations_.setValue(row, codeColumn, code);
        // A new row has no lots under an earlier code, so it needs the check but no entry in
        // renames.
        if (state == db::DataSet::RowState::Inserted) {
            if (const auto place = usedBy(code, key)) {
                show(dm_.GetMsg(WarehouseDm, QStringLiteral("MSG013")) + QStringLiteral(" BigType=") + place->first
                     + QStringLiteral(" SmallType=") + place->second);
                return false;
            }
        } else if (code != oldCode) {
            // The check looks at stored codes, so swapping A01 and A02 in one go is refused for
            // both rows. It also means no new code equals another row's stored code, and the order
            // of the renames does not matter.
            if (usedBy(code, key)) {
                // The row keeps its old code; the rest of it is written.
                show(msg(QStringLiteral("MSG19")));
                refused = true;
                locations_.setValue(row, codeColumn, locations_.originalValue(row, codeColumn));
            } else {
                renames.append({oldCode, code});
            }
        }
    }
    try {
        // The locations and the copies of their codes on the lots change together; otherwise lots
        // could point to a code that no longer exists.
        db::Transaction tx(conn);
        locations_.applyUpdates(conn, LocationTable, IdKey);
        for (const auto& [oldCode, code] : renames) {
            // Lots that came in on the old code, and lots that were moved to it, keep where they are.
            conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET WAREHOUSE_AREA_LOCATION_CODE = ? "
                                     "WHERE WAREHOUSE_AREA_LOCATION_CODE = ?"),
                      {code, oldCode});
            conn.exec(QStringLiteral("UPDATE inv_material_transactions_Detail SET UTG_WHL_LOCATION_CODE = ? "
                                     "WHERE UTG_WHL_LOCATION_CODE = ?"),
                      {code, oldCode});
            conn.exec(QStringLiteral("UPDATE Qlt_Check_inWH SET WAREHOUSE_AREA_LOCATION_CODE = ? "
                                     "WHERE WAREHOUSE_AREA_LOCATION_CODE = ?"),
                      {code, oldCode});
        }
        tx.commit();
    } catch (const db::DbError& e) {
        if (!e.isUniqueViolation())
            throw;
        // Two rows of the change, or another client meanwhile, give one code twice.
        show(dm_.GetMsg(WarehouseDm, QStringLiteral("MSG013")));
        return false;
    }
    // Reached after the commit only; each refusal that returns earlier leaves the changes pending
    // for another try.
    locations_.mergeChangeLog();
    return !refused;
}

// Refuses while the location holds stock. The figures are read from the database, since the loaded
// row may be out of date, and null counts as 0: 3 in stock and 2 waiting make 5, which blocks the
// deletion.
bool TFSetupWarehouseData::DeleteLocation(int row)
{
    const int key = locations_.value(row, QStringLiteral("ID")).toInt();
    const double held = dm_.Data_01()
                            .scalar(QStringLiteral("SELECT COALESCE(current_Number, 0) + COALESCE(Source_Input_num, 0) "
                                                   "FROM inv_warehouse_LOCATION WHERE ID = ?"),
                                    {key})
                            .toDouble();
    if (held > 0) {
        dm_.ShowMsg(WarehouseDm, QStringLiteral("err010"));
        return false;
    }
    locations_.deleteRow(row);
    locations_.applyUpdates(dm_.Data_01(), LocationTable, IdKey);
    locations_.mergeChangeLog();
    return true;
}

// Adds a pending row without a person. SetOperator has to fill and post it; Save deletes stored
// rows whose operator code is empty.
int TFSetupWarehouseData::AddOperator()
{
    if (WarehouseKey() < 1)
        return -1;
    const int key = dm_.GetNextID(WarehouseOperatorTable, QStringLiteral("id"));
    if (key <= 0)
        return -1;
    const int row = operators_.appendRow();
    operators_.setValue(row, QStringLiteral("ID"), key);
    operators_.setValue(row, QStringLiteral("WH_ID"), WarehouseKey());
    return row;
}

// Each call loads the list anew into the same member, so row numbers taken from an earlier call
// are no longer valid after the next.
db::DataSet& TFSetupWarehouseData::OperatorChoices()
{
    operatorChoices_.load(dm_.Data_01(),
                          QStringLiteral("SELECT id, code, name FROM Detail WHERE BUSINESS_TYPE = '6' ORDER BY code"));
    return operatorChoices_;
}

// Copies the person's id, code and name into the row and posts it. When the id is not found the
// row is left as it is and nothing is posted.
void TFSetupWarehouseData::SetOperator(int row, int detailId)
{
    {
        // The inner block ends the query before PostOperator starts to write.
        db::Query q = dm_.Data_01().query(QStringLiteral("SELECT id, code, name FROM Detail WHERE id = ?"), {detailId});
        if (!q.next())
            return;
        operators_.setValue(row, QStringLiteral("Opid"), detailId);
        operators_.setValue(row, QStringLiteral("opCode"), q.text(QStringLiteral("code")));
        operators_.setValue(row, QStringLiteral("opName"), q.text(QStringLiteral("name")));
    }
    PostOperator(row);
}

bool TFSetupWarehouseData::PostOperator(int)
{
    operators_.applyUpdates(dm_.Data_01(), WarehouseOperatorTable, IdKey);
    operators_.mergeChangeLog();
    return true;
}

bool TFSetupWarehouseData::DeleteOperator(int row)
{
    operators_.deleteRow(row);
    return PostOperator(row);
}

// Writes the four lists from the top down, so a warehouse is stored before its areas and an area
// before its locations. Refused locations do not hold up the operators; they only make the result
// false.
bool TFSetupWarehouseData::ApplyAll()
{
    db::Connection& conn = dm_.Data_01();
    warehouses_.applyUpdates(conn, WarehouseTable, IdKey);
    warehouses_.mergeChangeLog();
    areas_.applyUpdates(conn, AreaTable, IdKey);
    areas_.mergeChangeLog();
    const bool all = PostLocations();
    operators_.applyUpdates(conn, WarehouseOperatorTable, IdKey);
    operators_.mergeChangeLog();
    return all;
}

// Looks for codes used twice before writing anything, then applies all lists. False leaves the
// form open when it is closing.
bool TFSetupWarehouseData::Save()
{
    db::Connection& conn = dm_.Data_01();
    // The codes as they would stand: the shown area's new rows as typed, every other row as stored.
    QMap<QString, int> uses;
    // The shown area is left out here because its rows are counted from memory below. With no rows
    // shown, -1 leaves out no real area.
    db::Query q = conn.query(QStringLiteral("SELECT CODE FROM inv_warehouse_LOCATION WHERE AREA_ID <> ?"),
                             {locations_.rowCount() > 0 ? locations_.value(0, QStringLiteral("AREA_ID")).toInt() : -1});
    while (q.next())
        ++uses[q.text(QStringLiteral("CODE"))];
    // A renamed row counts with its stored code: renaming onto a used code is refused by itself.
    for (int r = 0; r < locations_.rowCount(); ++r) {
        const bool added = locations_.rowState(r) == db::DataSet::RowState::Inserted;
        ++uses[(added ? locations_.value(r, QStringLiteral("CODE")) : locations_.originalValue(r, locations_.columnIndex(QStringLiteral("CODE"))))
                   .toString()
                   .trimmed()];
    }
    QString twice;
    // Rows without a code are passed over here, since PostLocations reports them itself. A code
    // stored in another area and typed for a new row here counts 2 and is listed, as in
    // "A01,B02,".
    for (auto it = uses.cbegin(); it != uses.cend(); ++it)
        if (it.value() > 1 && !it.key().isEmpty())
            twice += it.key() + QLatin1Char(',');
    if (!twice.isEmpty()) {
        show(msg(QStringLiteral("err01")) + twice);
        return false;
    }
    const bool all = ApplyAll();
    // The clean-up comes after ApplyAll, which may just have written operator rows without a code.
    // It runs even when locations were refused.
    conn.exec(QStringLiteral("DELETE FROM inv_warehouse_ItemType WHERE LENGTH(COALESCE(Itemtype, '')) = 0"));
    conn.exec(QStringLiteral("DELETE FROM inv_warehouse_Oper WHERE LENGTH(COALESCE(opCode, '')) = 0"));
    return all;
}

// Posted lists have their change logs merged, so what is left here is work not yet written or
// refused.
bool TFSetupWarehouseData::HasChanges() const
{
    return warehouses_.hasChanges() || areas_.hasChanges() || locations_.hasChanges() || operators_.hasChanges();
}

// Returns a number unchanged and "500" for anything else, blank included. It does not check the
// range: "-5" passes here and CreateAreaLocations turns it down.
QString TFSetupWarehouseData::CheckedEndText(const QString& endText)
{
    bool isNumber = false;
    endText.trimmed().toInt(&isNumber);
    return isNumber ? endText : QStringLiteral("500");
}

// How many digits still fit in CODE after the two prefixes: a length of 20 with codes "W1" and
// "A03" leaves 15. At least 1 is given when the length is known, and 0 when it is not.
int TFSetupWarehouseData::EndTextSize() const
{
    const int size = FieldSize(dm_, LocationTable, QStringLiteral("CODE"));
    return size > 0 ? std::max(1, size - int(WarehouseCode().size() + AreaCode().size())) : 0;
}

// Fills an empty area with numbered locations and returns how many were made; 0 means refused,
// declined or a code already taken. The area and its emptiness are checked here too, so the method
// does not depend on its caller.
int TFSetupWarehouseData::CreateAreaLocations(const QString& endText)
{
    if (AreaKey() < 1) {
        show(msg(QStringLiteral("MSG16")));
        return 0;
    }
    db::Connection& conn = dm_.Data_01();
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE AREA_ID = ?"), {AreaKey()}).toInt() > 0) {
        show(msg(QStringLiteral("MSG17")));
        return 0;
    }
    const QString end = CheckedEndText(endText).trimmed();
    const int count = end.toInt();
    if (count < 1)
        return 0;
    if (count > 1000
        && !dm_.Op().confirm(dm_.GetMsg(QStringLiteral("frmWareHouse_CreateLoc"), QStringLiteral("MSG01")),
                             TdmUpdata::ProgramTitle()))
        return 0;
    const QString prefix = WarehouseCode() + AreaCode();
    // The width comes from the text, not the number: "050" makes 50 locations numbered 001 to 050,
    // while "50" numbers them 01 to 50.
    const int width = int(end.size());
    try {
        // The insert is one transaction, so when a single code is taken no locations are made and
        // another range can be tried.
        InsertNumbered(WarehouseKey(), AreaKey(), prefix, count, width);
    } catch (const db::DbError& e) {
        if (!e.isUniqueViolation())
            throw;
        show(dm_.GetMsg(QStringLiteral("frmWareHouse_CreateLoc"), QStringLiteral("MSG02")));
        return 0;
    }
    LoadLocations();
    return count;
}

// Makes the locations only when no stored code starts with the prefix, in whatever area. A
// repeated run therefore leaves areas that already have such locations alone.
int TFSetupWarehouseData::GenerateLocations(int warehouseKey, int areaKey, int count, const QString& prefix)
{
    db::Connection& conn = dm_.Data_01();
    if (count < 1 || prefix.isEmpty())
        return 0;
    // The codes that start with the prefix lie between it and the prefix with its last
    // character raised by one: the index on CODE finds them.
    QString above = prefix;
    above[above.size() - 1] = QChar(above.back().unicode() + 1);
    // For "0103" the range runs from "0103" up to, but not including, "0104". The SUBSTR test then
    // demands the exact prefix, whatever order the database sorts text in.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM inv_warehouse_LOCATION WHERE CODE >= ? AND CODE < ? "
                                   "AND SUBSTR(CODE, 1, ?) = ?"),
                    {prefix, above, int(prefix.size()), prefix})
            .toInt()
        > 0)
        return 0;
    // The width is the digit count of the highest number: 199 gives 001 to 199, and 9 gives 1 to
    // 9.
    InsertNumbered(warehouseKey, areaKey, prefix, count, int(QString::number(count).size()));
    return count;
}

// Inserts count locations with one statement. Callers must pass a count of at least 1, since the
// recursion always yields n = 1, and a width no smaller than its digits: 1000 at width 3 would end
// in "000".
void TFSetupWarehouseData::InsertNumbered(int warehouseKey, int areaKey, const QString& prefix, int count, int width)
{
    db::Connection& conn = dm_.Data_01();
    // Reserves a run of consecutive keys, so each ID follows from its number: with first 501 and
    // count 3, the rows get 501, 502 and 503.
    const int first = ReserveKeyBlock(conn, LocationTable, QStringLiteral("ID"), count);
    if (first <= 0)
        throw db::DbError(QStringLiteral("no keys reserved for %1 locations").arg(count));
    // The number padded to the width: the digits of 10^width + n after the leading 1.
    db::Transaction tx(conn);
    // At width 3 the last value is 1000: number 7 becomes 1007, and SUBSTR from the second
    // character leaves "007" behind the prefix.
    conn.exec(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < ?) "
                             "INSERT INTO inv_warehouse_LOCATION (ID, WH_ID, AREA_ID, CODE) "
                             "SELECT ? + n - 1, ?, ?, CAST(? AS VARCHAR(20)) || SUBSTR(CAST(? + n AS VARCHAR(20)), 2) "
                             "FROM s"),
              {count, first, warehouseKey, areaKey, prefix, qint64(std::pow(10.0, width))});
    tx.commit();
}

// Walks three category levels: a middle category becomes a warehouse and a small one an area with
// numbered locations. Existing warehouses and areas are found by code and only get new names. No
// single transaction spans the run, so a false part of the way can leave earlier ones written.
bool TFSetupWarehouseData::GenerateFromCategories()
{
    QString question = msg(QStringLiteral("MSG21"));
    if (question.isEmpty())
        question = QStringLiteral("确定用物料类别更新仓库结构，并生成库位信息吗？(可能需要几分钟的时间才能完成)");
    Operator& op = dm_.Op();
    if (!op.confirm(question, TdmUpdata::ProgramTitle()))
        return false;
    const TGlobalParams& p = dm_.GlobalParams();
    // Capped at 4 digits; 0 or less ends the run before anything is written.
    const int digits = std::min(p.GetSys103031(), 4);
    if (digits <= 0) {
        show(QStringLiteral("物料编码的参数设置错误，请咨询软件供应商"));
        return false;
    }
    const int suggested = digits == 1 ? 9 : digits == 2 ? 99 : 199;
    // Without an answer the suggested number is taken, so leaving this question does not stop the
    // run.
    const QString answer = op.askText(QStringLiteral("请确认每小库区中最多的库位数量\n按物料类别建议的每小库区的库位数量是："),
                                      QString::number(suggested))
                               .value_or(QString::number(suggested))
                               .trimmed();
    int count;
    bool isNumber = false;
    const int typed = answer.toInt(&isNumber);
    // The length is tested first, so any answer over 3 characters gives 199, even "0050". A
    // shorter one that is no number, or a blank, gives 100. A typed "0" is kept: warehouses and
    // areas are then made, but no locations.
    if (answer.size() > 3)
        count = 199;
    else if (!isNumber)
        count = 100;
    else
        count = typed;
    const int prefixLength = p.GetItemCodePrefixLength();
    const bool codeOnly = p.GetSys103027On();

    db::Connection& conn = dm_.Data_01();
    for (const Category& top : Children(conn, 0)) {
        QString topCode, topName;
        // The top label is split only when its code is part of the warehouse code. One that cannot
        // be split ends the run, while such labels further down are just passed over.
        if (!codeOnly && !SplitLabel(top.label, topCode, topName)) {
            show(QStringLiteral("请在物料类别的标号与名称间增加半角下横线“_”(大类、中类及小类都要设置)，然后再试！"));
            return false;
        }
        for (const Category& middle : Children(conn, top.id)) {
            QString code, name;
            if (!SplitLabel(middle.label, code, name))
                continue;
            // With top code "01" and middle code "02" the warehouse code is "0102", or just "02"
            // when the top code is not used.
            const QString whCode = codeOnly ? code : topCode + code;
            int whKey = conn.scalar(QStringLiteral("SELECT ID FROM inv_warehouse WHERE CODE = ?"), {whCode}).toInt();
            if (whKey <= 0) {
                whKey = dm_.GetNextID(WarehouseTable, QStringLiteral("ID"));
                if (whKey <= 0)
                    return false;
                conn.exec(QStringLiteral("INSERT INTO inv_warehouse (ID, CODE, NAME, DESCRIPTION) VALUES (?, ?, ?, ?)"),
                          {whKey, whCode, name, codeOnly ? QVariant() : QVariant(topName)});
            } else if (codeOnly) {
                // The description holds the top category's name, which is not split off in this
                // mode, so it is left as stored.
                conn.exec(QStringLiteral("UPDATE inv_warehouse SET NAME = ? WHERE CODE = ?"), {name, whCode});
            } else {
                conn.exec(QStringLiteral("UPDATE inv_warehouse SET NAME = ?, DESCRIPTION = ? WHERE CODE = ?"),
                          {name, topName, whCode});
            }
            for (const Category& small : Children(conn, middle.id)) {
                QString areaCode, areaName;
                if (!SplitLabel(small.label, areaCode, areaName))
                    continue;
                // Warehouse and area code together must have the length of the item code prefix:
                // "0102" and "03" fit a length of 6. Otherwise the small category is reported and
                // skipped, and its warehouse stays.
                if (whCode.size() + areaCode.size() != prefixLength) {
                    show(QStringLiteral("物料大类") + middle.label + QStringLiteral("的物料小类 ") + small.label
                         + QStringLiteral("的前面数字不正确，不能生成仓库库位信息，请修改后再试一下"));
                    continue;
                }
                // Looked up within the warehouse, since the same area code may stand in several of
                // them.
                int areaKey = conn.scalar(QStringLiteral("SELECT ID FROM inv_warehouse_AREA WHERE WH_ID = ? AND CODE = ?"),
                                          {whKey, areaCode})
                                  .toInt();
                if (areaKey <= 0) {
                    areaKey = dm_.GetNextID(AreaTable, QStringLiteral("ID"));
                    if (areaKey <= 0)
                        return false;
                    conn.exec(QStringLiteral("INSERT INTO inv_warehouse_AREA (WH_ID, ID, CODE, NAME) VALUES (?, ?, ?, ?)"),
                              {whKey, areaKey, areaCode, areaName});
                } else {
                    conn.exec(QStringLiteral("UPDATE inv_warehouse_AREA SET NAME = ? WHERE ID = ?"), {areaName, areaKey});
                }
                // Called for existing areas as well; those whose prefix already has locations are
                // left unchanged.
                GenerateLocations(whKey, areaKey, count, whCode + areaCode);
            }
        }
    }
    return true;
}

} // namespace tarn::basedata
