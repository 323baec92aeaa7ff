/*
 * Keeps the standard routings and the operations of the current one in two datasets, tied by
 * Main_id and written back as soon as a row is posted or deleted. routingRow_ picks the current
 * routing, and LoadOperations follows it, also setting the number from which new operations count
 * on. Before a search, a scroll or an insert replaces or extends a list, the pending row is
 * posted, and a refusal stops the move. Open has to run first, because the edit right is off until
 * then and inserts, posts and deletes are refused without it.
 */
#include "basedata/routings/TStdTechnicsData.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "platform/ui/BoundConditions.h"
#include "shared/FieldSizes.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::basedata {

namespace {

const QString RoutingTable = QStringLiteral("BAS_STD_Technics_Main");
const QString OperationTable = QStringLiteral("BAS_STD_Technics_DETAIL");
const QString StdCode = QStringLiteral("CODE");
const QString StdSerialNum = QStringLiteral("Serial_Num");

// Column titles handed to CheckFieldSizes, so a field added to the form needs its entry here or in
// the operation list below.
const auto RoutingCaption = CaptionsOf({{QStringLiteral("CODE"), QStringLiteral("标准代码")},
                                        {QStringLiteral("NAME"), QStringLiteral("标准名称")},
                                        {QStringLiteral("DESCRIPTION"), QStringLiteral("说明")}});
const auto OperationCaption = CaptionsOf({{QStringLiteral("CODE"), QStringLiteral("工序编码")},
                                          {QStringLiteral("NAME"), QStringLiteral("工序名称")},
                                          {QStringLiteral("UNIT_NAME"), QStringLiteral("单位")},
                                          {QStringLiteral("DESCRIPTION"), QStringLiteral("说明")},
                                          {QStringLiteral("TechType"), QStringLiteral("类别")}});

// What an operation copies of the process chosen for it.
const QStringList CopiedFromProcess = {
    QStringLiteral("NAME"),     QStringLiteral("DESCRIPTION"),    QStringLiteral("UNIT_NAME"),
    QStringLiteral("Man_PRICE"), QStringLiteral("MAKE_PRICE"),    QStringLiteral("BASE_NUM"),
    QStringLiteral("TechFlowMinite"), QStringLiteral("QUANTITY"), QStringLiteral("WIP_SameNum"),
    QStringLiteral("SecrecyTECH")};

} // namespace

TStdTechnicsData::TStdTechnicsData(TdmUpdata& dm) : dm_(dm) {}

void TStdTechnicsData::Open()
{
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    searchField_ = StdCode;
    processes_.load(dm_.Data_01(), QStringLiteral("SELECT CODE, NAME, Man_PRICE, MAKE_PRICE, DESCRIPTION, UNIT_NAME "
                                                  "FROM BAS_Technics ORDER BY CODE"));
    // Loading the routings also sets the cursor and reads the operations of the first one, so
    // nothing else has to be loaded here.
    LoadRoutings(QStringLiteral("SELECT * FROM BAS_STD_Technics_Main ORDER BY CODE"), {});
}

int TStdTechnicsData::RoutingID(int row) const
{
    return routings_.value(row, QStringLiteral("id")).toInt();
}

// Replaces the whole list and moves the cursor to the first row, or to -1 for an empty result. The
// search posts pending rows before it calls this; the reload after a delete does not come through
// here, since it keeps the cursor near its place.
void TStdTechnicsData::LoadRoutings(const QString& sql, const QVariantList& values)
{
    routings_.load(dm_.Data_01(), sql, values);
    routingRow_ = routings_.rowCount() > 0 ? 0 : -1;
    LoadOperations();
}

// Without a current routing the query runs with Main_id -1, which no key from InsertRouting can
// equal as keys of 0 or less are refused there, so the list comes back empty. Sorting by
// Serial_Num puts the highest number last: rows 10, 20, 30 give lastSerialNum_ 30, and an empty
// list gives 0, which InsertOperation takes as not known.
void TStdTechnicsData::LoadOperations()
{
    const int id = routingRow_ >= 0 ? RoutingID(routingRow_) : -1;
    operations_.load(dm_.Data_01(),
                     QStringLiteral("SELECT * FROM BAS_STD_Technics_DETAIL WHERE Main_id = ? ORDER BY Serial_Num, id"), {id});
    const int last = operations_.rowCount() - 1;
    lastSerialNum_ = last >= 0 ? operations_.value(last, StdSerialNum).toInt() : 0;
}

// searchField_ is only ever set to one of three fixed column names, never to the text passed in.
// The searches rely on this, because they join it into the ORDER BY clause, where a value cannot
// be bound.
QString TStdTechnicsData::Grid1TitleButtonClick(const QString& field)
{
    const QString section = QString::fromLatin1(Section);
    if (field.compare(QStringLiteral("NAME"), Qt::CaseInsensitive) == 0) {
        searchField_ = QStringLiteral("NAME");
        return dm_.GetMsg(section, QStringLiteral("MSG05"));
    }
    if (field.compare(QStringLiteral("DESCRIPTION"), Qt::CaseInsensitive) == 0) {
        searchField_ = QStringLiteral("DESCRIPTION");
        return dm_.GetMsg(section, QStringLiteral("MSG06"));
    }
    searchField_ = StdCode;
    return dm_.GetMsg(section, QStringLiteral("MSG07"));
}

// The operation is posted before the routing, and both before the load, which replaces the two
// lists. The id at the end of the ORDER BY gives routings with equal names or descriptions a fixed
// order.
bool TStdTechnicsData::BitBtn3Click(const QString& text)
{
    if (const int pending = PendingRow(operations_); pending >= 0 && !PostOperation(pending))
        return false;
    if (const int pending = PendingRow(routings_); pending >= 0 && !PostRouting(pending))
        return false;
    ui::BoundConditions where;
    where.contains({searchField_}, text);
    LoadRoutings(QStringLiteral("SELECT * FROM BAS_STD_Technics_Main") + where.where() + QStringLiteral(" ORDER BY ")
                     + searchField_ + QStringLiteral(", id"),
                 where.values());
    return true;
}

// The pending operation must be written while its routing is still current, because LoadOperations
// then replaces the list. A row outside the list counts as -1 and leaves the operations empty.
bool TStdTechnicsData::ScrollRouting(int row)
{
    if (const int pending = PendingRow(operations_); pending >= 0 && !PostOperation(pending))
        return false;
    routingRow_ = row >= 0 && row < routings_.rowCount() ? row : -1;
    LoadOperations();
    return true;
}

int TStdTechnicsData::InsertRouting()
{
    if (!canEdit_)
        return -1;
    if (const int pending = PendingRow(routings_); pending >= 0 && !PostRouting(pending))
        return -1;
    const int id = dm_.GetNextID(RoutingTable, QStringLiteral("id"));
    if (id <= 0) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
        return -1;
    }
    // Writes the pending operation of the old routing and empties the operation list, which also
    // puts lastSerialNum_ back to 0. The cursor is then set directly to the new row, as a routing
    // without operations needs no further read.
    if (!ScrollRouting(-1))
        return -1;
    const int row = routings_.appendRow();
    routings_.setValue(row, QStringLiteral("id"), id);
    routingRow_ = row;
    return row;
}

// A row without changes counts as success, so callers can post without testing first. A refused
// row stays pending with its edits. The size check and the save take the whole dataset, not just
// this row.
bool TStdTechnicsData::PostRouting(int row)
{
    if (!IsPending(routings_, row))
        return true;
    if (!canEdit_)
        return false;
    if (IsBlank(routings_.value(row, StdCode))) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG02"));
        return false;
    }
    if (!CheckFieldSizes(dm_, RoutingTable, routings_, RoutingCaption))
        return false;
    return SaveAtOnce(dm_, routings_, RoutingTable, {QStringLiteral("id")});
}

// Dropping a new row can leave the cursor past the end: with five rows left and the cursor on 5 it
// goes to 4, and with none left to -1.
void TStdTechnicsData::CancelRoutingEdits()
{
    routings_.cancelUpdates();
    if (routingRow_ >= routings_.rowCount())
        routingRow_ = routings_.rowCount() - 1;
}

bool TStdTechnicsData::BitBtn1Click()
{
    if (!canEdit_ || routingRow_ < 0)
        return false;
    if (!dm_.Op().confirm(dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG01")), TdmUpdata::ProgramTitle()))
        return false;
    // A routing that was never posted has no row in the main table, so its own delete is left out
    // below. State and key are read now, before the list is reset.
    const bool saved = routings_.rowState(routingRow_) != db::DataSet::RowState::Inserted;
    const int id = RoutingID(routingRow_);
    db::Connection& conn = dm_.Data_01();
    try {
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("DELETE FROM BAS_STD_Technics_DETAIL WHERE Main_id = ?"), {id});
        if (saved)
            conn.exec(QStringLiteral("DELETE FROM BAS_STD_Technics_Main WHERE id = ?"), {id});
        // Operations without a process, and with them every routing left without an operation.
        conn.exec(QStringLiteral("DELETE FROM BAS_STD_Technics_DETAIL WHERE CODE IS NULL OR TRIM(CODE) = ''"));
        // Has to follow the delete of operations with a blank code: a routing whose single
        // operation had no code is left empty by that step and goes here. A posted routing that
        // has no operations yet goes too.
        conn.exec(QStringLiteral("DELETE FROM BAS_STD_Technics_Main WHERE NOT EXISTS "
                                 "(SELECT 1 FROM BAS_STD_Technics_DETAIL d WHERE d.Main_id = BAS_STD_Technics_Main.id)"));
        tx.commit();
    } catch (const db::DbError& e) {
        ShowWriteFailed(dm_, RoutingTable, e.message());
        return false;
    }
    // The list as it was searched, without what is gone; the cursor stays near the row.
    const int row = routingRow_;
    // Drops unwritten routing edits, then collects the keys still listed. Reading by these keys
    // instead of repeating the search keeps the same selection, and the deleted routings simply
    // find no row.
    routings_.cancelUpdates();
    QVariantList ids;
    for (int r = 0; r < routings_.rowCount(); ++r)
        ids << routings_.value(r, QStringLiteral("id"));
    ui::BoundConditions where;
    where.oneOf(QStringLiteral("id"), ids);
    routings_.load(conn, QStringLiteral("SELECT * FROM BAS_STD_Technics_Main") + where.where() + QStringLiteral(" ORDER BY ")
                             + searchField_ + QStringLiteral(", id"),
                   where.values());
    // With five rows and the last one (4) deleted, min(4, 3) moves to row 3; deleting row 1 stays
    // on 1, now the next routing. An empty list gives -1.
    routingRow_ = std::min(row, routings_.rowCount() - 1);
    LoadOperations();
    return true;
}

int TStdTechnicsData::InsertOperation()
{
    if (!canEdit_ || routingRow_ < 0)
        return -1;
    if (const int pending = PendingRow(operations_); pending >= 0 && !PostOperation(pending))
        return -1;
    // The routing must exist before its operations do.
    if (IsPending(routings_, routingRow_) && !PostRouting(routingRow_))
        return -1;
    const int id = dm_.GetNextID(OperationTable, QStringLiteral("id"));
    if (id <= 0) {
        dm_.ShowMsg(QStringLiteral("dmUpdata"), QStringLiteral("err009"));
        return -1;
    }
    const int mainId = RoutingID(routingRow_);
    // 0 means the loaded list gave no number, so the table is asked for its highest one; a routing
    // without operations yields 0 and its first operation gets 10.
    if (lastSerialNum_ == 0)
        lastSerialNum_ = dm_.Data_01()
                             .scalar(QStringLiteral("SELECT COALESCE(MAX(Serial_Num), 0) FROM BAS_STD_Technics_DETAIL "
                                                    "WHERE Main_id = ?"),
                                     {mainId})
                             .toInt();
    // The counter is not lowered when an operation is cancelled or deleted. After 30 a new row
    // gets 40, and if that is dropped the next gets 50, until LoadOperations reads the numbers
    // again.
    lastSerialNum_ += 10;
    const int row = operations_.appendRow();
    operations_.setValue(row, QStringLiteral("id"), id);
    operations_.setValue(row, QStringLiteral("Main_id"), mainId);
    operations_.setValue(row, StdSerialNum, lastSerialNum_);
    return row;
}

bool TStdTechnicsData::WriteOperations()
{
    return SaveAtOnce(dm_, operations_, OperationTable, {QStringLiteral("id")});
}

bool TStdTechnicsData::PostOperation(int row)
{
    if (!IsPending(operations_, row))
        return true;
    if (!canEdit_)
        return false;
    if (IsBlank(operations_.value(row, StdCode))) {
        dm_.ShowMsg(QString::fromLatin1(Section), QStringLiteral("MSG03"));
        return false;
    }
    if (!CheckFieldSizes(dm_, OperationTable, operations_, OperationCaption))
        return false;
    return WriteOperations();
}

bool TStdTechnicsData::DeleteOperation(int row)
{
    if (!canEdit_ || row < 0 || row >= operations_.rowCount())
        return false;
    // The state must be read before the row is removed. A row that was never written needs no
    // database delete; for a written one a failed save cancels all pending changes of the list,
    // which brings the row back.
    const bool saved = operations_.rowState(row) != db::DataSet::RowState::Inserted;
    operations_.deleteRow(row);
    if (!saved)
        return true;
    if (WriteOperations())
        return true;
    operations_.cancelUpdates();
    return false;
}

void TStdTechnicsData::CancelOperationEdits()
{
    operations_.cancelUpdates();
}

// Sets the code before the lookup, so an unknown code stays in the row. The row is only changed,
// not posted.
bool TStdTechnicsData::wwDBLookupCombo1Exit(int row, const QString& processCode)
{
    if (row < 0 || row >= operations_.rowCount())
        return false;
    operations_.setValue(row, StdCode, processCode);
    db::Query q = dm_.Data_01().query(QStringLiteral("SELECT NAME, DESCRIPTION, UNIT_NAME, Man_PRICE, MAKE_PRICE, BASE_NUM, "
                                                     "TechFlowMinite, QUANTITY, WIP_SameNum, SecrecyTECH "
                                                     "FROM BAS_Technics WHERE CODE = ?"),
                                      {processCode});
    if (!q.next())
        return false;
    // Values are matched by position, so the SELECT above and CopiedFromProcess must keep the same
    // order: value 0 is NAME, value 3 is Man_PRICE.
    for (int i = 0; i < CopiedFromProcess.size(); ++i)
        operations_.setValue(row, CopiedFromProcess.at(i), q.value(i));
    return true;
}

// Both prices start at 0 and only a positive result replaces the row's own. Labour 12.5 with
// making 0 sets Man_PRICE to 12.5 and leaves MAKE_PRICE as it was. Code and unit are read from the
// row, so the process has to be chosen first.
bool TStdTechnicsData::edtQtyExit(int row)
{
    if (row < 0 || row >= operations_.rowCount())
        return false;
    double labour = 0;
    double making = 0;
    dm_.GetTechnicsTime(operations_.value(row, StdCode).toString(), operations_.value(row, QStringLiteral("UNIT_NAME")).toString(),
                        operations_.value(row, QStringLiteral("QUANTITY")).toDouble(), labour, making);
    if (labour > 0)
        operations_.setValue(row, QStringLiteral("Man_PRICE"), labour);
    if (making > 0)
        operations_.setValue(row, QStringLiteral("MAKE_PRICE"), making);
    return PostOperation(row);
}

QString TStdTechnicsData::Grid2CellChanged(const QString& column) const
{
    if (column.compare(QStringLiteral("BASE_NUM"), Qt::CaseInsensitive) == 0)
        return dm_.GetMsg(QString::fromLatin1(Section), QStringLiteral("MSG04"));
    return {};
}

// Closing is not held up by a refused row: its edits are cancelled instead. Operations come first,
// as in the search.
void TStdTechnicsData::CloseForm()
{
    if (const int pending = PendingRow(operations_); pending >= 0 && !PostOperation(pending))
        operations_.cancelUpdates();
    if (const int pending = PendingRow(routings_); pending >= 0 && !PostRouting(pending))
        routings_.cancelUpdates();
}

} // namespace tarn::basedata
