/*
 * Keeps the elevator types with their boxes, box items and components, plus a separate list of
 * parameters, as row sets in memory that are written to the database row by row. typeRow_ and
 * boxRow_ mark the current type and box; moving either one first posts pending rows beneath it and
 * then reloads the dependent lists. Inserts post the parent row before adding a child. Posting
 * goes through one shared path that checks the edit right, numbers and field sizes. Copying and
 * deleting a whole type run in a transaction. Open has to come first, and CloseForm posts what is
 * left and removes empty rows.
 */
#include "basedata/items/TElevBaseInfoData.h"
#include "basedata/MasterRows.h"
#include "basedata/SharedNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "shared/FieldSizes.h"
#include "shared/KeyBlockReservation.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"
#include <QLoggingCategory>

namespace tarn::basedata {

namespace {

Q_LOGGING_CATEGORY(lcElev, "tarn.basedata")

const QString ElevTypeTable = QStringLiteral("Elev_type");
const QString BoxTable = QStringLiteral("Elev_PKG");
const QString ElevItemTable = QStringLiteral("Elev_PKG_Detail");
const QString ComponentTable = QStringLiteral("Elev_type_Item");
const QString ParameterTable = QStringLiteral("Elev_Parameter");
const QString ElevSerialNum = QStringLiteral("Serial_Num");

// One set of captions serves the size checks of all five tables, so a column name found in several
// of them, such as COMMENT, has the same caption everywhere.
const auto ElevCaptions = CaptionsOf({{QStringLiteral("type_CODE"), QStringLiteral("类别编码")},
                                  {QStringLiteral("type_NAME"), QStringLiteral("类别名称")},
                                  {QStringLiteral("PKG_CODE"), QStringLiteral("包装箱号")},
                                  {QStringLiteral("PKG_NAME"), QStringLiteral("包装箱名称")},
                                  {QStringLiteral("INV_ITEM_CODE"), QStringLiteral("项目编码")},
                                  {QStringLiteral("INV_ITEM_NAME"), QStringLiteral("名称")},
                                  {QStringLiteral("UNIT_CODE"), QStringLiteral("单位")},
                                  {QStringLiteral("MAP_NO"), QStringLiteral("图号")},
                                  {QStringLiteral("SPECIFICATION"), QStringLiteral("规格")},
                                  {QStringLiteral("Parametername"), QStringLiteral("相关参数")},
                                  {QStringLiteral("NAME"), QStringLiteral("参数名称")},
                                  {QStringLiteral("COMMENT"), QStringLiteral("说明")}});

// The columns a copied box item and a copied component take over unchanged.
const QString ItemColumns = QStringLiteral("INV_ITEM_ID, Serial_Num, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, MAP_NO, "
                                           "SPECIFICATION, COMMENT, QUANTITY_NEED");
// The same text names the target columns of the insert and, with an alias, the selected ones, so
// the two stay in step. The keys, TYPE_ID and the creation fields are left out because the copy
// sets them itself.
const QString ElevComponentColumns = QStringLiteral("INV_ITEM_ID, Serial_Num, INV_ITEM_CODE, INV_ITEM_NAME, UNIT_CODE, MAP_NO, "
                                                "SPECIFICATION, COMMENT, Coefficient1, Coefficient2, ParameterID, "
                                                "Parametername");

// Numbers typed into the grid arrive as texts: a blank one is no number, a text that is none is
// refused (MSG11).
bool ReadNumbers(TdmUpdata& dm, db::DataSet& rows, int row)
{
    // The four names cover every table: a column the set does not have is skipped, so boxes and
    // types pass through unchanged. Columns before a refused one have already been converted by
    // then, which does no harm because a value that is no longer a text is skipped next time.
    for (const char* field : {"Serial_Num", "QUANTITY_NEED", "Coefficient1", "Coefficient2"}) {
        const QString column = QLatin1String(field);
        if (rows.columnIndex(column) < 0)
            continue;
        const QVariant value = rows.value(row, column);
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString text = value.toString().trimmed();
        bool ok = true;
        const double number = os::ReadFiniteNumber(text, &ok);
        if (!text.isEmpty() && !ok) {
            dm.ShowMsg(QString::fromLatin1(TElevBaseInfoData::Section), QStringLiteral("MSG11"));
            return false;
        }
        // A blank text becomes null, not 0; " 2.5 " becomes the number 2.5.
        rows.setValue(row, column, text.isEmpty() ? QVariant() : QVariant(number));
    }
    return true;
}

// The last Serial_Num of rows read in that order; 0 when there are none.
int LastSerial(const db::DataSet& rows)
{
    return rows.rowCount() > 0 ? rows.value(rows.rowCount() - 1, ElevSerialNum).toInt() : 0;
}

} // namespace

TElevBaseInfoData::TElevBaseInfoData(TdmUpdata& dm) : dm_(dm) {}

void TElevBaseInfoData::Open()
{
    // The right is read here once, and the methods that write rely on this stored answer. The
    // parameters belong to no type, so they are loaded here and not again when the type changes.
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    parameters_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM Elev_Parameter ORDER BY ID"));
    LoadTypes(0);
}

int TElevBaseInfoData::TypeID(int row) const
{
    // A row outside the list gives 0. The insert methods accept only keys above 0, so 0 stands for
    // no type, and loading children with it finds none of theirs.
    return row >= 0 && row < types_.rowCount() ? types_.value(row, IdColumn).toInt() : 0;
}

int TElevBaseInfoData::BoxID(int row) const
{
    return row >= 0 && row < boxes_.rowCount() ? boxes_.value(row, IdColumn).toInt() : 0;
}

void TElevBaseInfoData::LoadTypes(int currentId)
{
    types_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM Elev_type ORDER BY ID"));
    // The first type is the fallback. It stays current when currentId is 0 or no longer in the
    // list, and typeRow_ is -1 only for an empty list.
    typeRow_ = types_.rowCount() > 0 ? 0 : -1;
    for (int row = 0; row < types_.rowCount(); ++row)
        if (TypeID(row) == currentId)
            typeRow_ = row;
    LoadTypeChildren();
}

void TElevBaseInfoData::LoadTypeChildren()
{
    // Replaces boxes, components and, through LoadItems, the box items. Changes not yet posted in
    // these lists are lost, so callers that must keep them post first, as ScrollType does.
    const int typeId = TypeID(typeRow_);
    db::Connection& conn = dm_.Data_01();
    boxes_.load(conn, QStringLiteral("SELECT * FROM Elev_PKG WHERE TYPE_ID = ? ORDER BY ID"), {typeId});
    components_.load(conn, QStringLiteral("SELECT * FROM Elev_type_Item WHERE TYPE_ID = ? ORDER BY Serial_Num, ID"),
                     {typeId});
    // Works because the rows were read in the order of Serial_Num, which leaves the highest number
    // on the last row.
    lastComponentSerial_ = LastSerial(components_);
    boxRow_ = boxes_.rowCount() > 0 ? 0 : -1;
    LoadItems();
}

void TElevBaseInfoData::LoadItems()
{
    // Without a current box BoxID gives 0, which empties the list instead of leaving the items of
    // the box shown before.
    items_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM Elev_PKG_Detail WHERE MainID = ? ORDER BY Serial_Num, ID"),
                {BoxID(boxRow_)});
    lastItemSerial_ = LastSerial(items_);
}

bool TElevBaseInfoData::PostPendingItems()
{
    // A negative row means that nothing is waiting, which counts as success.
    const int pending = PendingRow(items_);
    return pending < 0 || PostBoxItem(pending);
}

bool TElevBaseInfoData::PostPendingChildren()
{
    // Items can go before boxes because InsertBoxItem writes the box before it adds an item to it.
    // The first refusal ends the run and leaves the later lists pending.
    if (!PostPendingItems())
        return false;
    if (const int pending = PendingRow(boxes_); pending >= 0 && !PostBox(pending))
        return false;
    const int pending = PendingRow(components_);
    return pending < 0 || PostComponent(pending);
}

bool TElevBaseInfoData::ScrollType(int row)
{
    // Posting comes before the move, since the reload replaces the lists. A refusal leaves
    // typeRow_ where it was, so the operator can correct the row.
    if (!PostPendingChildren())
        return false;
    typeRow_ = row >= 0 && row < types_.rowCount() ? row : -1;
    LoadTypeChildren();
    return true;
}

bool TElevBaseInfoData::ScrollBox(int row)
{
    // Only the items depend on the box. Pending boxes and components stay in their lists, which
    // are not reloaded here.
    if (!PostPendingItems())
        return false;
    boxRow_ = row >= 0 && row < boxes_.rowCount() ? row : -1;
    LoadItems();
    return true;
}

// --- Writing rows ----------------------------------------------------------------------------

bool TElevBaseInfoData::PostRow(db::DataSet& rows, int row, const QString& table)
{
    // A row without changes succeeds even without the edit right, so merely moving through the
    // lists is never refused.
    if (!IsPending(rows, row))
        return true;
    // The steps run from left to right and stop at the first refusal: the right, then typed texts
    // into numbers, then the sizes. The row stays pending after a refusal and can be corrected and
    // posted again.
    if (!canEdit_ || !ReadNumbers(dm_, rows, row) || !CheckFieldSizes(dm_, table, rows, ElevCaptions))
        return false;
    return SaveAtOnce(dm_, rows, table, {IdColumn});
}

bool TElevBaseInfoData::DeleteRow(db::DataSet& rows, int row, const QString& table)
{
    if (!canEdit_ || row < 0 || row >= rows.rowCount())
        return false;
    // Has to be read before the row is deleted, because its state is gone afterwards. A row that
    // was never written needs no statement in the database.
    const bool saved = rows.rowState(row) != db::DataSet::RowState::Inserted;
    rows.deleteRow(row);
    if (!saved || SaveAtOnce(dm_, rows, table, {IdColumn}))
        return true;
    // The database kept the row, so the deletion is taken back in the list as well.
    rows.cancelUpdates();
    return false;
}

int TElevBaseInfoData::DeleteUnlessUsed(const QString& table, int id, const QString& blocker)
{
    try {
        // The test and the deletion are one statement, so no separate count has to be trusted. The
        // id is bound twice, once for the row and once for the blocker, which therefore must
        // contain exactly one placeholder. The result is 1 for deleted, 0 when no row went, and -1
        // after a database error that has already been reported.
        return dm_.Data_01().exec(QStringLiteral("DELETE FROM %1 WHERE ID = ? AND NOT (%2)").arg(table, blocker), {id, id}) > 0
                   ? 1
                   : 0;
    } catch (const db::DbError& e) {
        ShowWriteFailed(dm_, table, e.message());
        return -1;
    }
}

// --- Types -----------------------------------------------------------------------------------

int TElevBaseInfoData::InsertType()
{
    if (!canEdit_)
        return -1;
    // The pending type and the pending children of the current one are written before the new row
    // becomes current, because the reload below would drop the children's changes.
    if (const int pending = PendingRow(types_); pending >= 0 && !PostType(pending))
        return -1;
    if (!PostPendingChildren())
        return -1;
    const int id = dm_.GetNextID(ElevTypeTable, IdColumn);
    // Tested before the row is appended, so a missing key leaves nothing to take back.
    if (id <= 0) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
        return -1;
    }
    const int row = types_.appendRow();
    types_.setValue(row, IdColumn, id);
    dm_.SetCreationFields(types_, row);
    typeRow_ = row;
    // Nothing belongs to the new key yet, so this empties the lists of boxes, components and
    // items.
    LoadTypeChildren();
    return row;
}

bool TElevBaseInfoData::PostType(int row)
{
    return PostRow(types_, row, ElevTypeTable);
}

bool TElevBaseInfoData::DeleteType(int row)
{
    if (!canEdit_ || row < 0 || row >= types_.rowCount())
        return false;
    if (types_.rowState(row) == db::DataSet::RowState::Inserted) {
        types_.deleteRow(row); // never written, so nothing of it either
        typeRow_ = -1;
        // Moves to the row that slid into the gap, or to the new last one: after row 2 of three is
        // dropped, two rows remain and row 1 becomes current. With no rows left the result is -1.
        return ScrollType(std::min(row, types_.rowCount() - 1));
    }
    const int id = TypeID(row);
    const QString section = QString::fromLatin1(Section);
    // What the lists show of the current type counts too, written or not.
    if (row == typeRow_ && boxes_.rowCount() > 0) {
        dm_.ShowMsg(section, QStringLiteral("MSG01"));
        return false;
    }
    if (row == typeRow_ && components_.rowCount() > 0) {
        dm_.ShowMsg(section, QStringLiteral("MSG02"));
        return false;
    }
    // The list is reloaded after the deletion, so another type with pending changes has to be
    // written first. If it is refused, nothing is deleted.
    if (const int pending = PendingRow(types_); pending >= 0 && pending != row && !PostType(pending))
        return false;
    // The second test names Elev_type.ID instead of a placeholder because DeleteUnlessUsed binds
    // only one value for the blocker.
    const int deleted = DeleteUnlessUsed(ElevTypeTable, id,
                                         QStringLiteral("EXISTS (SELECT 1 FROM Elev_PKG p WHERE p.TYPE_ID = ?) OR EXISTS "
                                                        "(SELECT 1 FROM Elev_type_Item c WHERE c.TYPE_ID = Elev_type.ID)"));
    if (deleted < 0)
        return false;
    // Something in the table held the type back although the lists did not show it, for example
    // for a type that is not current. The count only chooses between the message for boxes and the
    // one for components.
    if (deleted == 0) {
        const bool boxes =
            dm_.Data_01().scalar(QStringLiteral("SELECT COUNT(*) FROM Elev_PKG WHERE TYPE_ID = ?"), {id}).toInt() > 0;
        dm_.ShowMsg(section, boxes ? QStringLiteral("MSG01") : QStringLiteral("MSG02"));
        return false;
    }
    // The neighbour's id is taken from the old list before LoadTypes replaces it. Deleting row 1
    // of three selects the former row 2; deleting the last row selects the one before it. If there
    // was only one, TypeID(-1) gives 0.
    LoadTypes(TypeID(row + 1 < types_.rowCount() ? row + 1 : row - 1));
    return true;
}

void TElevBaseInfoData::CancelTypeEdits()
{
    types_.cancelUpdates();
    // Cancelling an insert shortens the list. Only when the current row has gone with it does the
    // selection move to the last type and the children get reloaded; otherwise they still fit.
    if (typeRow_ >= types_.rowCount()) {
        typeRow_ = types_.rowCount() - 1;
        LoadTypeChildren();
    }
}

// --- Boxes -----------------------------------------------------------------------------------

int TElevBaseInfoData::InsertBox()
{
    if (!canEdit_ || typeRow_ < 0)
        return -1;
    if (!PostType(typeRow_) || !PostPendingChildren()) // a box belongs to a written type
        return -1;
    const int id = dm_.GetNextID(BoxTable, IdColumn);
    if (id <= 0) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
        return -1;
    }
    const int row = boxes_.appendRow();
    boxes_.setValue(row, IdColumn, id);
    boxes_.setValue(row, QStringLiteral("TYPE_ID"), TypeID(typeRow_));
    dm_.SetCreationFields(boxes_, row);
    boxRow_ = row;
    // The box is current from here on, so the items of the box shown before must leave the list.
    LoadItems();
    return row;
}

bool TElevBaseInfoData::PostBox(int row)
{
    return PostRow(boxes_, row, BoxTable);
}

bool TElevBaseInfoData::DeleteBox(int row)
{
    if (!canEdit_ || row < 0 || row >= boxes_.rowCount())
        return false;
    // Catches items in the list that may not be written yet. For other boxes, and for items the
    // list does not show, the database test below decides.
    if (row == boxRow_ && items_.rowCount() > 0) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG03"));
        return false;
    }
    if (const int pending = PendingRow(boxes_); pending >= 0 && pending != row && !PostBox(pending))
        return false;
    // A box that was never written skips the database and is only taken off the list.
    if (boxes_.rowState(row) != db::DataSet::RowState::Inserted) {
        const int deleted = DeleteUnlessUsed(BoxTable, BoxID(row),
                                             QStringLiteral("EXISTS (SELECT 1 FROM Elev_PKG_Detail d WHERE d.MainID = ?)"));
        if (deleted < 0)
            return false;
        if (deleted == 0) {
            dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG03"));
            return false;
        }
    }
    // Off the list as it is, keeping the other boxes' pending changes.
    boxes_.deleteRow(row);
    // DeleteUnlessUsed has already removed the box from the table, so its deletion must not wait
    // in the list to be sent again.
    boxes_.mergeChangeLog();
    // Gives -1 once the last box is gone, which LoadItems turns into an empty list.
    boxRow_ = std::min(row, boxes_.rowCount() - 1);
    LoadItems();
    return true;
}

void TElevBaseInfoData::CancelBoxEdits()
{
    boxes_.cancelUpdates();
    // An inserted box disappears with the cancel, so the row is brought back into the list. The
    // items are read again in any case, which also drops their pending changes.
    boxRow_ = std::min(boxRow_, boxes_.rowCount() - 1);
    LoadItems();
}

// --- Box items -------------------------------------------------------------------------------

int TElevBaseInfoData::InsertBoxItem()
{
    if (!canEdit_ || boxRow_ < 0 || BoxID(boxRow_) <= 0)
        return -1;
    if (!PostBox(boxRow_) || !PostPendingItems()) // an item belongs to a written box
        return -1;
    const int id = dm_.GetNextID(ElevItemTable, IdColumn);
    if (id <= 0) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
        return -1;
    }
    // Numbers go up in steps of ten: after 30 comes 40, and an empty box starts with 10. The
    // counter does not go back when an insert is cancelled, so the next item then gets 50;
    // reloading the items sets it afresh.
    lastItemSerial_ += 10;
    const int row = items_.appendRow();
    items_.setValue(row, IdColumn, id);
    items_.setValue(row, QStringLiteral("MainID"), BoxID(boxRow_));
    items_.setValue(row, ElevSerialNum, lastItemSerial_);
    dm_.SetCreationFields(items_, row);
    return row;
}

bool TElevBaseInfoData::PostBoxItem(int row)
{
    return PostRow(items_, row, ElevItemTable);
}

bool TElevBaseInfoData::DeleteBoxItem(int row)
{
    return DeleteRow(items_, row, ElevItemTable);
}

void TElevBaseInfoData::CancelBoxItemEdits()
{
    items_.cancelUpdates();
}

// --- Components ------------------------------------------------------------------------------

int TElevBaseInfoData::InsertComponent()
{
    if (!canEdit_ || typeRow_ < 0)
        return -1;
    if (!PostType(typeRow_)) // a component belongs to a written type
        return -1;
    // Only the components have to be posted here. The current type does not change, so the boxes
    // and items are not reloaded and may stay pending.
    if (const int pending = PendingRow(components_); pending >= 0 && !PostComponent(pending))
        return -1;
    const int id = dm_.GetNextID(ComponentTable, IdColumn);
    if (id <= 0) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
        return -1;
    }
    // Counts like the box items but separately, once per type rather than per box.
    lastComponentSerial_ += 10;
    const int row = components_.appendRow();
    components_.setValue(row, IdColumn, id);
    components_.setValue(row, QStringLiteral("TYPE_ID"), TypeID(typeRow_));
    components_.setValue(row, ElevSerialNum, lastComponentSerial_);
    dm_.SetCreationFields(components_, row);
    return row;
}

bool TElevBaseInfoData::PostComponent(int row)
{
    return PostRow(components_, row, ComponentTable);
}

bool TElevBaseInfoData::DeleteComponent(int row)
{
    return DeleteRow(components_, row, ComponentTable);
}

void TElevBaseInfoData::CancelComponentEdits()
{
    components_.cancelUpdates();
}

// --- Parameters ------------------------------------------------------------------------------

int TElevBaseInfoData::InsertParameter()
{
    if (!canEdit_)
        return -1;
    if (const int pending = PendingRow(parameters_); pending >= 0 && !PostParameter(pending))
        return -1;
    const int id = dm_.GetNextID(ParameterTable, IdColumn);
    if (id <= 0) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
        return -1;
    }
    const int row = parameters_.appendRow();
    parameters_.setValue(row, IdColumn, id);
    dm_.SetCreationFields(parameters_, row);
    // Unlike the other inserts this one is written at once, still without a name. ChooseParameter
    // looks a parameter up in the table, so it could not find one that exists only in the list.
    // Rows that stay unnamed and unused are removed by CloseForm.
    if (SaveAtOnce(dm_, parameters_, ParameterTable, {IdColumn}))
        return row;
    // Takes the refused row off the list again, so that it does not stay pending.
    parameters_.cancelUpdates();
    return -1;
}

bool TElevBaseInfoData::PostParameter(int row)
{
    return PostRow(parameters_, row, ParameterTable);
}

bool TElevBaseInfoData::DeleteParameter(int row)
{
    if (!canEdit_ || row < 0 || row >= parameters_.rowCount())
        return false;
    // Another pending parameter is written before anything is deleted, and its refusal stops the
    // deletion.
    if (const int pending = PendingRow(parameters_); pending >= 0 && pending != row && !PostParameter(pending))
        return false;
    const int id = parameters_.value(row, IdColumn).toInt();
    if (id > 0 && parameters_.rowState(row) != db::DataSet::RowState::Inserted) {
        // A parameter that a component of any type refers to stays, whether or not that type is
        // the current one.
        const int deleted = DeleteUnlessUsed(
            ParameterTable, id, QStringLiteral("EXISTS (SELECT 1 FROM Elev_type_Item c WHERE c.ParameterID = ?)"));
        if (deleted < 0)
            return false;
        if (deleted == 0) {
            dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG04"));
            return false;
        }
    }
    parameters_.deleteRow(row);
    parameters_.mergeChangeLog();
    return true;
}

void TElevBaseInfoData::CancelParameterEdits()
{
    parameters_.cancelUpdates();
}

// --- Choices ---------------------------------------------------------------------------------

bool TElevBaseInfoData::ChooseItem(db::DataSet& rows, int row, int itemId, const QString& table)
{
    if (!canEdit_ || row < 0 || row >= rows.rowCount())
        return false;
    // The test for a positive id matters because a row without an item reads as 0 and would
    // otherwise match a choice of 0. Leaving here also keeps quantities and coefficients the
    // operator has changed, which the code below would reset.
    if (rows.value(row, QStringLiteral("INV_ITEM_ID")).toInt() == itemId && itemId > 0)
        return true; // no new choice: the row stays as it is
    db::Query q = dm_.Data_01().query(
        QStringLiteral("SELECT ID, CODE, NAME, SPECIFICATION, MAP_NO, UNIT_OF_ISSUE FROM inv_items WHERE ID = ?"), {itemId});
    // An item that is not in the table leaves the row untouched.
    if (!q.next())
        return false;
    rows.setValue(row, QStringLiteral("INV_ITEM_ID"), itemId);
    rows.setValue(row, QStringLiteral("INV_ITEM_CODE"), q.value(1));
    rows.setValue(row, QStringLiteral("INV_ITEM_NAME"), q.value(2));
    rows.setValue(row, QStringLiteral("UNIT_CODE"), q.value(5));
    // A blank drawing number or specification of the item does not overwrite what the row already
    // has, whereas code, name and unit are replaced in every case.
    if (!IsBlank(q.value(4)))
        rows.setValue(row, QStringLiteral("MAP_NO"), q.value(4));
    if (!IsBlank(q.value(3)))
        rows.setValue(row, QStringLiteral("SPECIFICATION"), q.value(3));
    // The two tables differ in their number columns. A box item starts with quantity 1, a
    // component with coefficients 1 and 0, also when the row had other figures for the item chosen
    // before.
    if (table == ElevItemTable) {
        rows.setValue(row, QStringLiteral("QUANTITY_NEED"), 1.0);
    } else {
        rows.setValue(row, QStringLiteral("Coefficient1"), 1.0);
        rows.setValue(row, QStringLiteral("Coefficient2"), 0.0);
    }
    return PostRow(rows, row, table);
}

bool TElevBaseInfoData::ChooseBoxItem(int row, int itemId)
{
    return ChooseItem(items_, row, itemId, ElevItemTable);
}

bool TElevBaseInfoData::ChooseComponentItem(int row, int itemId)
{
    return ChooseItem(components_, row, itemId, ComponentTable);
}

bool TElevBaseInfoData::ChooseParameter(int row, int parameterId)
{
    if (!canEdit_ || row < 0 || row >= components_.rowCount())
        return false;
    // The name is read from the table, not from the parameter list, so a name still pending in the
    // list is not the one taken over.
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT NAME FROM Elev_Parameter WHERE ID = ?"), {parameterId});
    if (!q.next())
        return false;
    components_.setValue(row, QStringLiteral("ParameterID"), parameterId);
    // The component keeps its own copy of the name beside the id, so nothing here changes it when
    // the parameter is renamed later.
    components_.setValue(row, QStringLiteral("Parametername"), q.value(0));
    return PostComponent(row);
}

// --- Copy and delete of a type ---------------------------------------------------------------

bool TElevBaseInfoData::btnCopyClick()
{
    if (!canEdit_)
        return false;
    const QString section = QString::fromLatin1(Section);
    if (typeRow_ < 0) {
        dm_.ShowMsg(section, QStringLiteral("MSG05"));
        return false;
    }
    if (!dm_.Op().confirm(dm_.GetMsg(section, QStringLiteral("MSG06")), TdmUpdata::ProgramTitle()))
        return false;
    // The copy reads what is written: the pending rows first.
    if (!PostType(typeRow_) || !PostPendingChildren())
        return false;
    const int sourceId = TypeID(typeRow_);
    const QString suffix = QStringLiteral("_New");
    const QString code = types_.value(typeRow_, QStringLiteral("type_CODE")).toString() + suffix;
    const QString name = types_.value(typeRow_, QStringLiteral("type_NAME")).toString() + suffix;
    // The suffix adds four characters to both texts, so they are measured before any key is
    // reserved or any row written.
    if (!CheckFieldSizes(dm_, ElevTypeTable, {{QStringLiteral("type_CODE"), code}, {QStringLiteral("type_NAME"), name}}, ElevCaptions))
        return false;

    db::Connection& conn = dm_.Data_01();
    // Taken once, so all rows of the copy carry the same time, user and login.
    const QVariant now = dm_.SessionNow();
    const QVariant user = dm_.GlobalParams().GetUserID();
    const QVariant login = dm_.GlobalParams().GetLoginLogID();
    int newId = 0;
    try {
        db::Transaction tx(conn);
        const auto reserve = [&](const QString& table, int count) {
            // Reserves count consecutive keys and returns the first; the statements below add the
            // row number less one to it. A failure is thrown as a database error, so it reaches
            // the same handler as a failed insert and the commit is not reached.
            const int first = ReserveKeyBlock(conn, table, IdColumn, count);
            if (first <= 0)
                throw db::DbError(QStringLiteral("no keys of %1").arg(table));
            return first;
        };
        newId = reserve(ElevTypeTable, 1);
        conn.exec(QStringLiteral("INSERT INTO Elev_type (ID, type_CODE, type_NAME, COMMENT, CREATION_DATE, CREATED_BY, "
                                 "LAST_LOGIN_ID) SELECT ?, ?, ?, COMMENT, ?, ?, ? FROM Elev_type WHERE ID = ?"),
                  {newId, code, name, now, user, login, sourceId});
        // The boxes keep their order; each new box is found by the rank of its source box.
        const QString boxMap = QStringLiteral("WITH m AS (SELECT ID AS oid, ? + ROW_NUMBER() OVER (ORDER BY ID) - 1 AS nid "
                                              "FROM Elev_PKG WHERE TYPE_ID = ?) ");
        const int boxes = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Elev_PKG WHERE TYPE_ID = ?"), {sourceId}).toInt();
        if (boxes > 0) {
            // If the source boxes are 12, 15 and 40 and the block starts at 100, boxMap pairs them
            // with 100, 101 and 102. Both statements using it bind the same firstBox and sourceId,
            // so the copied items point at the keys that the copied boxes receive.
            const int firstBox = reserve(BoxTable, boxes);
            const int items = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Elev_PKG_Detail d JOIN Elev_PKG p "
                                                         "ON p.ID = d.MainID WHERE p.TYPE_ID = ?"),
                                          {sourceId})
                                  .toInt();
            if (items > 0) {
                const int firstItem = reserve(ElevItemTable, items);
                // The map is worked out from the source boxes alone, so the items can be written
                // before their new boxes. The values for boxMap are bound first because its text
                // stands at the front. Item keys run on across all boxes in the order of the
                // source keys.
                conn.exec(boxMap + QStringLiteral("INSERT INTO Elev_PKG_Detail (ID, MainID, CREATION_DATE, CREATED_BY, "
                                                  "LAST_LOGIN_ID, ")
                              + ItemColumns
                              + QStringLiteral(") SELECT ? + ROW_NUMBER() OVER (ORDER BY d.ID) - 1, m.nid, ?, ?, ?, ")
                              + AliasedColumns(ItemColumns, QStringLiteral("d"))
                              + QStringLiteral(" FROM Elev_PKG_Detail d JOIN m ON m.oid = d.MainID"),
                          {firstBox, sourceId, firstItem, now, user, login});
            }
            conn.exec(boxMap + QStringLiteral("INSERT INTO Elev_PKG (ID, TYPE_ID, PKG_CODE, PKG_NAME, COMMENT, "
                                              "CREATION_DATE, CREATED_BY, LAST_LOGIN_ID) SELECT m.nid, ?, p.PKG_CODE, "
                                              "p.PKG_NAME, p.COMMENT, ?, ?, ? FROM Elev_PKG p JOIN m ON m.oid = p.ID"),
                      {firstBox, sourceId, newId, now, user, login});
        }
        const int components =
            conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Elev_type_Item WHERE TYPE_ID = ?"), {sourceId}).toInt();
        if (components > 0) {
            const int firstComponent = reserve(ComponentTable, components);
            // Components hang directly on the type, so they need no map: each one gets the next
            // key of the block and newId as its type. The parameter references are kept and not
            // copied.
            conn.exec(QStringLiteral("INSERT INTO Elev_type_Item (ID, TYPE_ID, CREATION_DATE, CREATED_BY, LAST_LOGIN_ID, ")
                          + ElevComponentColumns
                          + QStringLiteral(") SELECT ? + ROW_NUMBER() OVER (ORDER BY c.ID) - 1, ?, ?, ?, ?, ")
                          + AliasedColumns(ElevComponentColumns, QStringLiteral("c"))
                          + QStringLiteral(" FROM Elev_type_Item c WHERE c.TYPE_ID = ?"),
                      {firstComponent, newId, now, user, login, sourceId});
        }
        tx.commit();
    } catch (const db::DbError& e) {
        ShowWriteFailed(dm_, ElevTypeTable, e.message());
        return false;
    }
    // Reads everything from the database again and makes the copy the current type.
    LoadTypes(newId);
    dm_.ShowMsg(section, QStringLiteral("MSG07"));
    return true;
}

bool TElevBaseInfoData::btnDeleteClick()
{
    if (!canEdit_)
        return false;
    const QString section = QString::fromLatin1(Section);
    if (typeRow_ < 0) {
        dm_.ShowMsg(section, QStringLiteral("MSG08"));
        return false;
    }
    if (!dm_.Op().confirm(dm_.GetMsg(section, QStringLiteral("MSG09")), TdmUpdata::ProgramTitle()))
        return false;
    // A refused row stops the deletion here, before the transaction begins.
    if (!PostType(typeRow_) || !PostPendingChildren())
        return false;
    const int id = TypeID(typeRow_);
    const int row = typeRow_;
    db::Connection& conn = dm_.Data_01();
    bool last = false;
    try {
        db::Transaction tx(conn);
        // The last remaining type is kept. In that case the transaction ends without a commit and
        // without having deleted anything, and the message follows after it.
        last = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Elev_type")).toInt() <= 1;
        if (!last) {
            conn.exec(QStringLiteral("DELETE FROM Elev_type WHERE ID = ?"), {id});
            // With it whatever has lost its type or box, also from earlier deletes.
            conn.exec(QStringLiteral("DELETE FROM Elev_type_Item WHERE NOT EXISTS "
                                     "(SELECT 1 FROM Elev_type t WHERE t.ID = Elev_type_Item.TYPE_ID)"));
            conn.exec(QStringLiteral("DELETE FROM Elev_PKG WHERE NOT EXISTS "
                                     "(SELECT 1 FROM Elev_type t WHERE t.ID = Elev_PKG.TYPE_ID)"));
            // Has to come after the boxes are deleted: it finds items by their missing box, and
            // those of the deleted type still have one until then.
            conn.exec(QStringLiteral("DELETE FROM Elev_PKG_Detail WHERE NOT EXISTS "
                                     "(SELECT 1 FROM Elev_PKG p WHERE p.ID = Elev_PKG_Detail.MainID)"));
            tx.commit();
        }
    } catch (const db::DbError& e) {
        ShowWriteFailed(dm_, ElevTypeTable, e.message());
        return false;
    }
    if (last) {
        dm_.ShowMsg(section, QStringLiteral("MSG10"));
        return false;
    }
    // The list in memory still contains the deleted type at this point, so the neighbour's id can
    // be read from it: the next row, or the previous one if the last was deleted.
    LoadTypes(TypeID(row + 1 < types_.rowCount() ? row + 1 : row - 1));
    return true;
}

// --- Closing ---------------------------------------------------------------------------------

void TElevBaseInfoData::CloseForm()
{
    if (!canEdit_)
        return; // nothing is written without the edit right
    {
        // Writes one pending row after another until none is left. The first refusal discards the
        // remaining changes of that list, since the form is closing and nobody can correct them;
        // the other lists still get their turn.
        const auto post = [](db::DataSet& rows, const std::function<bool(int)>& write) {
            for (int pending = PendingRow(rows); pending >= 0; pending = PendingRow(rows))
                if (!write(pending)) {
                    rows.cancelUpdates();
                    return;
                }
        };
        // The items go first so that a box whose item was still pending has it in the table when
        // empty boxes are deleted below.
        post(items_, [this](int row) { return PostBoxItem(row); });
        post(boxes_, [this](int row) { return PostBox(row); });
        post(components_, [this](int row) { return PostComponent(row); });
        post(types_, [this](int row) { return PostType(row); });
        post(parameters_, [this](int row) { return PostParameter(row); });
    }
    db::Connection& conn = dm_.Data_01();
    try {
        db::Transaction tx(conn);
        // Removes parameters whose name is null or blank, but only if no component refers to them.
        conn.exec(QStringLiteral("DELETE FROM Elev_Parameter WHERE TRIM(COALESCE(NAME, '')) = '' AND NOT EXISTS "
                                 "(SELECT 1 FROM Elev_type_Item c WHERE c.ParameterID = Elev_Parameter.ID)"));
        // This covers the boxes of all types, not just the current one: any box without an item is
        // gone once the form has closed.
        conn.exec(QStringLiteral("DELETE FROM Elev_PKG WHERE NOT EXISTS "
                                 "(SELECT 1 FROM Elev_PKG_Detail d WHERE d.MainID = Elev_PKG.ID)"));
        tx.commit();
    } catch (const db::DbError& e) {
        // Only logged: this is mere tidying, the posted rows are not part of this transaction, and
        // the next closing tries again.
        qCWarning(lcElev) << "empty elevator parameters and boxes were not deleted:" << e.message();
    }
}

} // namespace tarn::basedata
