/*
 * Takes fault reports, repair orders and accidents from entry to handling on one code path,
 * steered by the RecordKindInfo of the kind. MaintenanceRecord holds a single row in memory:
 * Create makes it, then Submit moves its state from "NEW" to "1" or Cancel lets it go.
 * RecordMonitor builds the list queries and sends a handling or a request through RecordEdits,
 * which writes single columns by ID and sets state "2" along with a handling type. Submit recounts
 * the kind's work lists itself, while the monitor does so in Close, which has to be called once
 * the handling is done.
 */
#include "quality/maintenance/MaintenanceRecords.h"
#include "basedata/MasterRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "platform/ui/BoundConditions.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmUpdata.h"

namespace tarn::quality {

namespace {

const QString MaintRecordKey = QStringLiteral("ID");

QString MaintRecordText(const db::DataSet& rows, int row, const char* column)
{
    return rows.value(row, QString::fromLatin1(column)).toString();
}

// The initialisers go by position, so their order must follow the fields of RecordKindInfo.
// validate() tests the required pairs from the top, which makes their order the order of the
// messages: with both PartOfTrouble and TroubleInfo empty, MSG07 is shown.
RecordKindInfo MaintTroubleKind()
{
    return {RecordKind::Trouble,
            "ResourceTrouble",
            "CODE_Trouble",
            1502,
            "frmRS_CheckInput",
            "MSG06",
            {{"PartOfTrouble", "MSG07"},
             {"TroubleInfo", "MSG08"},
             {"TroubleReason", "MSG09"},
             {"TroubleMeasure", "MSG10"},
             {"treat_with_people", "MSG11"}},
            "RS1020",
            "MN7020",
            false,
            {QStringLiteral("DutyMoniType"), QStringLiteral("DutyMoniComment"), QStringLiteral("TroubleReason"),
             QStringLiteral("TroubleMeasure"), QStringLiteral("treat_with_method_comment"), QStringLiteral("treat_with_people"),
             QStringLiteral("alarm_level_code"), QStringLiteral("alarm_comment")},
            {QStringLiteral("AuditAskType"), QStringLiteral("AuditAskComment")}};
}

// The one kind stored at creation, and the one whose duty columns hold cur_state but no
// DutyMoniType. RecordMonitor::Mark therefore turns down a handling for it, and the state is
// written as a plain column instead. MaintainInfo and COMMENT are open to both roles, so the later
// write stands.
RecordKindInfo MaintRepairKind()
{
    return {RecordKind::Maintain,
            "ResourceMaintain",
            "CODE_Maintain",
            1504,
            "frmRS_Maintain",
            "MSG01",
            {{"PartOfMaintain", "MSG02"},
             {"MaintainInfo", "MSG03"},
             {"MaintainReason", "MSG04"},
             {"MaintainMeasure", "MSG05"},
             {"treat_with_people", "MSG06"}},
            "RS1030",
            "MN7030",
            true,
            // The repair-order list is its own monitor: the state and the texts.
            {QStringLiteral("cur_state"), QStringLiteral("PartOfMaintain"), QStringLiteral("MaintainInfo"),
             QStringLiteral("MaintainReason"), QStringLiteral("MaintainMeasure"), QStringLiteral("treat_with_people"),
             QStringLiteral("COMMENT")},
            {QStringLiteral("AuditAskType"), QStringLiteral("AuditAskComment"), QStringLiteral("MaintainInfo"),
             QStringLiteral("COMMENT")}};
}

// The accident table keeps its measures in TroubleMeasure, a column name it shares with the fault
// reports. The required list and the duty columns both name it and have to stay in step.
RecordKindInfo MaintAccidentKind()
{
    return {RecordKind::Accident,
            "ResourceAccident",
            "CODE_Accident",
            1503,
            "frmRS_AccidentNew",
            "MSG01",
            {{"AccidentInfo", "MSG02"}, {"AccidentReason", "MSG03"}, {"TroubleMeasure", "MSG04"}},
            "RS1040",
            "MN7040",
            false,
            {QStringLiteral("DutyMoniType"), QStringLiteral("DutyMoniComment"), QStringLiteral("AccidentInfo"),
             QStringLiteral("AccidentReason"), QStringLiteral("TroubleMeasure"), QStringLiteral("treat_with_method"),
             QStringLiteral("alarm_level_code"), QStringLiteral("alarm_comment"), QStringLiteral("COMMENT")},
            {QStringLiteral("AuditAskType"), QStringLiteral("AuditAskComment")}};
}

} // namespace

// The three descriptions are built on the first call and live until the program ends.
// MaintenanceRecord, RecordEdits and RecordMonitor keep a reference to the result, so it must
// never become a temporary.
const RecordKindInfo& KindInfo(RecordKind kind)
{
    static const RecordKindInfo trouble = MaintTroubleKind();
    static const RecordKindInfo maintain = MaintRepairKind();
    static const RecordKindInfo accident = MaintAccidentKind();
    switch (kind) {
    case RecordKind::Trouble: return trouble;
    case RecordKind::Maintain: return maintain;
    case RecordKind::Accident: break;
    }
    return accident;
}

// Create writes "NEW", Submit writes "1", and a handling type written through RecordEdits sets
// "2". The list is also the check for a state chosen by hand: writeValue refuses a code that is
// not in it.
QList<QPair<QString, QString>> RecordStates()
{
    return {{QStringLiteral("NEW"), QStringLiteral("新建")}, {QStringLiteral("1"), QStringLiteral("在处理")},
            {QStringLiteral("2"), QStringLiteral("已处理")}};
}

// These codes go into DutyMoniType and are apart from the record states. Choosing "1" here still
// sets cur_state to "2", because writing any handling type does.
QList<QPair<QString, QString>> HandlingChoices()
{
    return {{QStringLiteral("1"), QStringLiteral("在修理")}, {QStringLiteral("2"), QStringLiteral("已修理")},
            {QStringLiteral("3"), QStringLiteral("暂停使用")}};
}

// The same code reads differently by kind: "2" is a pause for a repair order but a call for early
// maintenance for a fault or accident. A stored AuditAskType can only be shown together with its
// kind.
QList<QPair<QString, QString>> RequestChoices(RecordKind kind)
{
    if (kind == RecordKind::Maintain)
        return {{QStringLiteral("1"), QStringLiteral("尽快处理")}, {QStringLiteral("2"), QStringLiteral("暂停维修")}};
    return {{QStringLiteral("1"), QStringLiteral("查明原因")}, {QStringLiteral("2"), QStringLiteral("尽快维护")}};
}

// --- The record being entered -------------------------------------------------------------

MaintenanceRecord::MaintenanceRecord(TdmUpdata& dm, RecordKind kind) : dm_(dm), info_(KindInfo(kind)), service_(dm) {}

bool MaintenanceRecord::Create(int resourceId)
{
    // Checked before a key or a document code is drawn, so a refused call uses up neither.
    if (resourceId <= 0) {
        service_.Show(info_.section, info_.noResourceKey);
        return false;
    }
    const QString table = QString::fromLatin1(info_.table);
    const int id = dm_.GetNextID(table, QStringLiteral("id"));
    if (id <= 0)
        return false;
    // The condition matches no row: the load only brings the table's columns, into which the new
    // row is then appended.
    record_.load(dm_.Data_01(), QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
    const int row = record_.appendRow();
    record_.setValue(row, MaintRecordKey, id);
    record_.setValue(row, QStringLiteral("Resource_id"), resourceId);
    record_.setValue(row, QString::fromLatin1(info_.codeColumn), dm_.NextDocCode(info_.codeKind));
    record_.setValue(row, QStringLiteral("cur_state"), QStringLiteral("NEW"));
    record_.setValue(row, QStringLiteral("CREATION_DATE"), dm_.SessionNow());
    record_.setValue(row, QStringLiteral("CREATED_BY"), dm_.GlobalParams().GetUserID());
    // A repair order must be in the table before entry goes on. When that first write fails the
    // row is dropped by setting the columns anew, and open_ stays false, so Submit refuses.
    if (info_.storedAtCreate && !Write()) {
        record_.setColumns(record_.columns());
        return false;
    }
    open_ = true;
    return true;
}

bool MaintenanceRecord::Write()
{
    return basedata::SaveAtOnce(dm_, record_, QString::fromLatin1(info_.table), {MaintRecordKey});
}

// An empty result also comes back when there is no row at all, so it does not prove that a record
// exists. Submit tests the row count first for that reason. Text of blanks only counts as missing.
QString MaintenanceRecord::validate() const
{
    if (record_.rowCount() == 0)
        return {};
    for (const auto& r : info_.required)
        if (MaintRecordText(record_, 0, r.column).trimmed().isEmpty())
            return service_.Msg(info_.section, r.key);
    return {};
}

bool MaintenanceRecord::Submit()
{
    if (!open_ || record_.rowCount() == 0)
        return false;
    if (const QString why = validate(); !why.isEmpty()) {
        service_.ShowText(why);
        return false;
    }
    // The old state is kept because the new one has to be in the row before the write. If the
    // write fails it is put back, and the row does not pass for submitted.
    const QVariant before = record_.value(0, QStringLiteral("cur_state"));
    record_.setValue(0, QStringLiteral("cur_state"), QStringLiteral("1"));
    if (!Write()) {
        // Nothing stored: the record stays as entered, to be submitted again.
        record_.setValue(0, QStringLiteral("cur_state"), before);
        return false;
    }
    open_ = false;
    record_.setColumns(record_.columns());
    // Both lists are recounted after the write, since only then does the table hold the new state.
    dm_.RecountWorkNum(QString::fromLatin1(info_.monitorCode));
    dm_.RecountWorkNum(QString::fromLatin1(info_.managerCode));
    return true;
}

void MaintenanceRecord::Cancel()
{
    // Only a repair order with unsaved changes is written again. A fault or accident was never
    // stored, so dropping the row below is all it takes.
    if (open_ && info_.storedAtCreate && record_.hasChanges()) {
        // The order was stored when made: what was typed stays with it, still "NEW".
        record_.setValue(0, QStringLiteral("cur_state"), QStringLiteral("NEW"));
        Write();
    }
    open_ = false;
    record_.setColumns(record_.columns());
}

// --- The writes of the grids --------------------------------------------------------------

RecordEdits::RecordEdits(TdmUpdata& dm, RecordKind kind, MonitorKind role) : dm_(dm), info_(KindInfo(kind)), role_(role) {}

QString RecordEdits::table() const
{
    return QString::fromLatin1(info_.table);
}

QStringList RecordEdits::Fields() const
{
    return role_ == MonitorKind::Duty ? info_.dutyColumns : info_.managerColumns;
}

// The field is looked up among the columns of the kind and role without regard to case, and the
// listed spelling is what goes into the SQL, not the caller's. A name outside the list throws
// before anything is written.
void RecordEdits::writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value)
{
    QString column;
    for (const QString& f : Fields())
        if (f.compare(field, Qt::CaseInsensitive) == 0)
            column = f;
    if (column.isEmpty())
        throw db::DbError(QStringLiteral("The %1 list does not write %2").arg(table(), field));
    const QString t = table();
    if (column == QStringLiteral("DutyMoniType")) {
        conn.exec(QStringLiteral("UPDATE %1 SET DutyMoniType = ?, cur_state = '2', DutyMoniOp = ?, DutyMoniTime = ? WHERE ID = ?").arg(t),
                  {value, dm_.GlobalParams().GetUserName(), dm_.SessionNow(), key});
        return;
    }
    if (column == QStringLiteral("AuditAskType")) {
        conn.exec(QStringLiteral("UPDATE %1 SET AuditAskType = ?, AuditAskOp = ?, AuditAskTime = ? WHERE ID = ?").arg(t),
                  {value, dm_.GlobalParams().GetUserName(), dm_.SessionNow(), key});
        return;
    }
    // Reached by repair orders in the duty role only, as no other column list holds cur_state.
    if (column == QStringLiteral("cur_state")) {
        bool known = false;
        for (const auto& s : RecordStates())
            known = known || s.first == value.toString().trimmed();
        if (!known)
            throw db::DbError(QStringLiteral("No record state %1").arg(value.toString()));
    }
    conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(t, column), {value, key});
}

// Writes nothing and reports zero rows, whatever the selection.
int RecordEdits::writeAll(db::Connection&, const ui::ListSelection&, const QString&, const QVariant&)
{
    return 0;
}

// --- The monitor --------------------------------------------------------------------------

RecordMonitor::RecordMonitor(TdmUpdata& dm, RecordKind kind, MonitorKind role)
    : dm_(dm), info_(KindInfo(kind)), role_(role), edits_(dm, kind, role)
{
}

QString RecordMonitor::Code() const
{
    return QString::fromLatin1(role_ == MonitorKind::Duty ? info_.monitorCode : info_.managerCode);
}

// Relies on the alias b that SearchQuery and HistoryQuery give the record table. The ID settles
// the order of records created at the same moment.
QString RecordMonitor::NewestFirst()
{
    return QStringLiteral(" ORDER BY b.CREATION_DATE DESC, b.ID DESC");
}

RecordMonitor::Query RecordMonitor::SearchQuery(const QDate& from, const QDate& to, const QString& text) const
{
    // The end day is whole: up to its last millisecond.
    Query q{QStringLiteral("SELECT a.CODE, a.NAME, b.* FROM TECHRESOURCE a JOIN %1 b ON a.ID = b.Resource_id "
                           "WHERE b.CREATION_DATE > ? AND b.CREATION_DATE <= ?")
                .arg(QString::fromLatin1(info_.table)),
            {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59, 999))}};
    if (!text.isEmpty()) {
        // A position above 0 means that the resource code contains the text anywhere. Its
        // placeholder comes after the two dates, so the text has to be the third value.
        q.select += QStringLiteral(" AND ") + dm_.Data_01().dialect().textPosition(QStringLiteral("a.CODE"), QStringLiteral("?"))
            + QStringLiteral(" > 0");
        q.values << text;
    }
    return q;
}

// The placeholder for the resource is left open: values comes back empty, and the caller has to
// supply the ID.
RecordMonitor::Query RecordMonitor::HistoryQuery() const
{
    return {QStringLiteral("SELECT a.CODE, a.NAME, b.* FROM TECHRESOURCE a JOIN %1 b ON a.ID = b.Resource_id WHERE b.Resource_id = ?")
                .arg(QString::fromLatin1(info_.table)),
            {}};
}

// The handling is looked at first, so a handled record is blue in any state. Without one, state
// "1" gives red, while "NEW" keeps the default colour.
RecordMonitor::Colour RecordMonitor::RowColour(const QString& state, const QString& handling)
{
    if (!handling.trimmed().isEmpty())
        return Colour::Blue;
    return state.trimmed() == QStringLiteral("1") ? Colour::Red : Colour::Default;
}

// Handle and Request both end here. A monitor of the other role, a blank type and a handling for a
// repair order are refused with false and no message; the last would otherwise throw in
// writeValue, as its columns lack DutyMoniType.
bool RecordMonitor::Mark(MonitorKind role, const QVariant& id, const QString& type, const QString& comment)
{
    if (role_ != role || (info_.kind == RecordKind::Maintain && role == MonitorKind::Duty) || type.trimmed().isEmpty())
        return false;
    const QString typeField = role == MonitorKind::Duty ? QStringLiteral("DutyMoniType") : QStringLiteral("AuditAskType");
    const QString commentField = role == MonitorKind::Duty ? QStringLiteral("DutyMoniComment") : QStringLiteral("AuditAskComment");
    db::Connection& conn = dm_.Data_01();
    // Type and comment are two updates of one record. The transaction keeps a type from being
    // stored without its comment when the second one throws.
    db::Transaction tx(conn);
    edits_.writeValue(conn, id, typeField, type);
    edits_.writeValue(conn, id, commentField, comment);
    tx.commit();
    return true;
}

bool RecordMonitor::Handle(const QVariant& id, const QString& type, const QString& comment)
{
    return Mark(MonitorKind::Duty, id, type, comment);
}

bool RecordMonitor::Request(const QVariant& id, const QString& type, const QString& comment)
{
    return Mark(MonitorKind::Manager, id, type, comment);
}

// Recounts both lists whatever the monitor's role, as a handling changes the state and not just
// the columns of one role.
void RecordMonitor::Close()
{
    dm_.RecountWorkNum(QString::fromLatin1(info_.monitorCode));
    dm_.RecountWorkNum(QString::fromLatin1(info_.managerCode));
}

} // namespace tarn::quality
