/*
 * Edits the system parameters, code rules, address costs and report descriptions, and runs the
 * maintenance actions on the database. Open comes first: it takes the edit right and borrows the
 * rule and address tables from TdmUpdata. The post methods share one path: Unwritable sorts out
 * rows with nothing to write and a missing right, the method checks its own fields, and Write
 * stamps and stores the row. Close gives the tables back, reloads the parameters and writes
 * description edits still pending. Run takes an action through the right and its questions, then
 * carries it out at once or on a LongRun worker.
 */
#include "shell/TSysSetup.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/os/FiniteNumber.h"
#include "platform/os/Operator.h"
#include "platform/report/TemplateStore.h"
#include "platform/ui/LongRun.h"
#include "shared/TdmUpdata.h"
#include "shared/SetupRuns.h"
#include "shared/TGlobalParams.h"
#include "shared/SetupTables.h"
#include "shell/TPrintControl.h"
#include <QFileInfo>
#include <functional>
#include <optional>

namespace tarn {

namespace {

const QString ParamTable = QStringLiteral("syscode_publish");
const QString RuleTable = QStringLiteral("tblcode_publish");
const QString AddressTable = QStringLiteral("BAS_ADDRESS_COST");
const QString AddressStart = QStringLiteral("ADDRESS_START");
const QString AddressEnd = QStringLiteral("ADDRESS_END");

// A number of a grid cell within its bounds; an empty cell is refused as well.
bool InRange(const QVariant& value, double low, double high)
{
    bool ok = false;
    const double v = os::ReadFiniteNumber(value, &ok);
    return !value.isNull() && ok && v >= low && v <= high;
}

// The cast drops the fraction: 4.5 becomes 4 and differs, 4.0 stays equal. PostRule tests the
// range first, which keeps the value within what the cast can hold.
bool IsWholeNumber(const QVariant& value)
{
    bool ok = false;
    const double v = os::ReadFiniteNumber(value, &ok);
    return ok && v == double(qint64(v));
}

// A long maintenance action on the run's worker: every step in one transaction, a cancel or a
// failure rolls all of it back; a failure is said as RunSetupAction says it (MSG12).
bool StartSetupRun(ui::LongRun& run, const QString& caption, const SetupRun& setup, const QString& failed)
{
    // The work captures setup and failed by copy, so it does not depend on this call's arguments
    // staying alive while the worker runs.
    return run.start<bool>(
        caption, ui::RunAccess::Write,
        [setup, failed](ui::RunContext& ctx) {
            // Handed to setup.work, which calls it with the number of steps done. A cancel takes
            // effect here by a throw, which leaves the transaction's scope before the commit.
            const auto step = [&ctx, steps = setup.steps](int done) {
                ctx.progress(done, steps);
                ctx.throwIfCancelled();
            };
            try {
                db::Transaction tx(ctx.conn());
                setup.work(ctx.conn(), step);
                tx.commit();
            } catch (const db::DbError& e) {
                // A cancel can also surface as a DbError. It is passed on unchanged, so that it
                // does not carry the text of a failure.
                if (ctx.cancelled())
                    throw;
                throw db::DbError(failed + e.message());
            }
            ctx.progress(setup.steps, setup.steps);
            return true;
        },
        {});
}

} // namespace

TSysSetup::TSysSetup(TdmUpdata& dm)
    : dm_(dm), params_(std::make_unique<db::DataSet>()), templates_(std::make_unique<db::DataSet>())
{
}

// Defaulted here, where DataSet.h makes the type complete, as deleting the two data sets requires.
TSysSetup::~TSysSetup() = default;

QString TSysSetup::Msg(const char* key) const
{
    return dm_.GetMsg(QString::fromLatin1(Section), QString::fromLatin1(key));
}

// The result is turned round: true means stop, and the operator has already been told why.
bool TSysSetup::Refused(bool allowed)
{
    if (!allowed)
        dm_.Op().showError(Msg("MSG11"));
    return !allowed;
}

void TSysSetup::Open()
{
    // The right is read once per Open; a change of it in TGlobalParams has no effect on this
    // object until the next one.
    canEdit_ = dm_.GlobalParams().GetCanEdit();
    userId_ = dm_.GlobalParams().GetUserID();
    TdmUpdata::SetupTables& tables = dm_.OpenSetupTables();
    // Both pointers lead into tables TdmUpdata owns and are valid only until Close.
    rules_ = &tables.tblBmgz;
    addresses_ = &tables.tblAddress_Cost;
    open_ = true;
    LoadParams();
    places_.clear();
    // The places PostAddress accepts, read once per Open.
    dm_.ListStdItems42(places_);
}

void TSysSetup::LoadParams()
{
    params_->load(dm_.Data_01(), QStringLiteral("SELECT * FROM syscode_publish ORDER BY id"));
}

void TSysSetup::Close()
{
    // Makes a second Close, or one without an Open, do nothing.
    if (!open_)
        return;
    open_ = false;
    // Each step catches its own error, so a failure in closing the tables does not keep the
    // parameters from being reloaded.
    const auto step = [this](const std::function<void()>& body) {
        try {
            body();
        } catch (const db::DbError& e) {
            dm_.Op().showError(Msg("MSG23") + e.message());
        }
    };
    // Cleared before the tables close, so that no pointer to them is left behind even when closing
    // fails.
    rules_ = addresses_ = nullptr;
    step([this] { dm_.CloseSetupTables(); });
    step([this] { dm_.LoadSysParams(); });
    WriteTemplateDescriptions();
}

void TSysSetup::Stamp(db::DataSet& rows, int row)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    rows.setValue(row, QStringLiteral("LAST_UPDATE_DATE"), dm_.SessionNow());
    rows.setValue(row, QStringLiteral("LAST_UPDATED_BY"), gp.GetUserID());
    rows.setValue(row, QStringLiteral("LAST_LOGIN_ID"), gp.GetLoginLogID());
}

bool TSysSetup::Write(db::DataSet& rows, const QString& table, const QStringList& keys, int row)
{
    try {
        // A negative row means there is none to stamp: a deletion, or description edits that may
        // lie in several rows.
        if (row >= 0)
            Stamp(rows, row);
        rows.applyUpdates(dm_.Data_01(), table, keys);
        // Runs only after the updates went through, so that changes already stored do not count as
        // pending at the next write. A failure cancels them instead, before the message is shown.
        rows.mergeChangeLog();
        return true;
    } catch (const db::DbError& e) {
        rows.cancelUpdates();
        dm_.Op().showError(Msg("MSG23") + e.message());
        return false;
    }
}

// Three outcomes: true when there is nothing to write (no such row, or an unchanged one), false
// when the right is missing and the edit was dropped, and no value when the caller should go on
// with its own checks. The row is tested first, so leaving an unchanged row without the right
// gives no message.
std::optional<bool> TSysSetup::Unwritable(db::DataSet& rows, int row)
{
    if (row < 0 || row >= rows.rowCount() || rows.rowState(row) == db::DataSet::RowState::Unchanged)
        return true;
    if (Refused(canEdit_)) {
        rows.cancelUpdates();
        return false;
    }
    return std::nullopt;
}

bool TSysSetup::PostParam(int row)
{
    db::DataSet& rows = *params_;
    if (const std::optional<bool> done = Unwritable(rows, row))
        return *done;
    if (!InRange(rows.value(row, QStringLiteral("float_value")), MinFloatValue, MaxFloatValue)) {
        rows.cancelUpdates();
        dm_.Op().showError(Msg("MSG20"));
        return false;
    }
    return Write(rows, ParamTable, {QStringLiteral("id")}, row);
}

bool TSysSetup::PostRule(int row)
{
    db::DataSet& rows = Rules();
    if (const std::optional<bool> done = Unwritable(rows, row))
        return *done;
    const QVariant len = rows.value(row, QStringLiteral("code_len"));
    if (!InRange(len, MinCodeLen, MaxCodeLen) || !IsWholeNumber(len)) {
        rows.cancelUpdates();
        dm_.Op().showError(Msg("MSG21"));
        return false;
    }
    return Write(rows, RuleTable, {QStringLiteral("id")}, row);
}

// The new row exists only in the data set, in state Inserted, until PostAddress finds both places
// filled. -1 means refused.
int TSysSetup::InsertAddress()
{
    if (Refused(canEdit_))
        return -1;
    db::DataSet& rows = Addresses();
    const int row = rows.appendRow();
    dm_.SetCreationFields(rows, row);
    return row;
}

bool TSysSetup::AddressComplete(int row) const
{
    const db::DataSet& rows = Addresses();
    return !rows.value(row, AddressStart).toString().trimmed().isEmpty()
           && !rows.value(row, AddressEnd).toString().trimmed().isEmpty();
}

bool TSysSetup::PostAddress(int row)
{
    db::DataSet& rows = Addresses();
    if (const std::optional<bool> done = Unwritable(rows, row))
        return *done;
    // Only a new row may wait for its second place. A stored row with a place blanked out goes on
    // to the place test below.
    const bool inserted = rows.rowState(row) == db::DataSet::RowState::Inserted;
    if (inserted && !AddressComplete(row))
        return true; // the other place is still to come
    // Blanks at the ends and case do not count: " abc " matches a listed "ABC".
    const auto isPlace = [this](const QString& place) { return places_.contains(place.trimmed(), Qt::CaseInsensitive); };
    if (!isPlace(rows.value(row, AddressStart).toString()) || !isPlace(rows.value(row, AddressEnd).toString())) {
        rows.cancelUpdates();
        dm_.Op().showError(Msg("MSG22"));
        return false;
    }
    return Write(rows, AddressTable, {AddressStart, AddressEnd}, row);
}

// True only when a row was removed; a stored row, a complete one or a row number out of range is
// left alone.
bool TSysSetup::DropIncompleteAddress(int row)
{
    db::DataSet& rows = Addresses();
    if (row < 0 || row >= rows.rowCount() || rows.rowState(row) != db::DataSet::RowState::Inserted
        || AddressComplete(row))
        return false;
    // Read before deleteRow, while the values can still be reached. A row left wholly blank goes
    // silently, one with a single place typed brings the message.
    const bool typed = !rows.value(row, AddressStart).toString().trimmed().isEmpty()
                       || !rows.value(row, AddressEnd).toString().trimmed().isEmpty();
    rows.deleteRow(row);
    if (typed)
        dm_.Op().showError(Msg("MSG22"));
    return true;
}

bool TSysSetup::DeleteAddress(int row)
{
    db::DataSet& rows = Addresses();
    if (row < 0 || row >= rows.rowCount() || Refused(canEdit_))
        return false;
    // The state has to be read before the deletion. A row that was never stored is finished once
    // it leaves the data set; a stored one must also be deleted in the database, with -1 because
    // no row is left to stamp.
    const bool inserted = rows.rowState(row) == db::DataSet::RowState::Inserted;
    rows.deleteRow(row);
    return inserted || Write(rows, AddressTable, {AddressStart, AddressEnd}, -1);
}

bool TSysSetup::IsSecret(int row, const QString& column) const
{
    return row >= 0 && row < params_->rowCount()
           && TdmUpdata::IsSecretSysField(params_->value(row, QStringLiteral("id")).toInt(), column);
}

// The mask is the same whatever is stored, so it tells that a secret is set but not how long it
// is.
QString TSysSetup::ShownSecret(int row, const QString& column) const
{
    return params_->value(row, column).toString().isEmpty() ? QString() : QString::fromLatin1(SecretMask);
}

// Clearing stores a null, not the cipher of an empty text, so ShownSecret then shows an empty
// cell. The change stays in the data set until PostParam writes it.
void TSysSetup::SetSecret(int row, const QString& column, const QString& clear)
{
    params_->setValue(row, column, clear.isEmpty() ? QVariant() : QVariant(dm_.EncipherSysSecret(clear)));
}

bool TSysSetup::RestoreDefaults()
{
    if (Refused(canEdit_))
        return false;
    try {
        // The defaults are restored through TdmUpdata, past params_, so the parameters are loaded
        // again to show them.
        dm_.RestoreSysDefaults();
        LoadParams();
        return true;
    } catch (const db::DbError& e) {
        dm_.Op().showError(Msg("MSG23") + e.message());
        return false;
    }
}

void TSysSetup::LoadTemplates()
{
    // The flag is set after the call, so when filling the descriptions throws, the next load tries
    // again. Errors from here reach the caller.
    if (!templatesLoaded_) {
        dm_.FillReportDescriptions();
        templatesLoaded_ = true;
    }
    templates_->load(dm_.Data_01(),
                     QStringLiteral("SELECT ID, ReportName, COMMENTS, DESCRIPTION FROM PRT_Report ORDER BY ReportName"));
}

bool TSysSetup::WriteTemplateDescriptions()
{
    if (!templates_->hasChanges())
        return true;
    return Write(*templates_, QStringLiteral("PRT_Report"), {QStringLiteral("ID")}, -1);
}

bool TSysSetup::RestoreTemplate(int row)
{
    if (row < 0 || row >= templates_->rowCount() || Refused(canEdit_))
        return false;
    if (!dm_.Op().confirm(QStringLiteral("所有的修改都会丢失，确认要从磁盘恢复此报表吗？")))
        return false;
    // The description edits go first: the list is read again afterwards.
    if (!WriteTemplateDescriptions())
        return false;
    // Both values are copied out now, because LoadTemplates replaces the rows they come from.
    const int id = templates_->value(row, QStringLiteral("ID")).toInt();
    const QString name = templates_->value(row, QStringLiteral("ReportName")).toString();
    if (!RestoreTemplateRow(id, name))
        return false;
    // The restore is already committed at this point, so a failure to read the list is shown but
    // the result stays true.
    try {
        LoadTemplates();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message());
    }
    dm_.Op().showMessage(QStringLiteral("已经恢复！"));
    return true;
}

bool TSysSetup::RestoreTemplateRow(int id, const QString& name)
{
    TPrintControl control(dm_);
    // Without its file the import would store an empty template in place of this one.
    const QString path = report::ReportFilePath(control.ReportDir(), name);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        dm_.Op().showError(Msg("MSG24") + name);
        return false;
    }
    // The file is imported as a new row first (a file the import refuses leaves the stored
    // template alone); the old row goes and the restore is logged in one transaction after.
    if (!control.ImportReportTemplate(name)) {
        dm_.Op().showError(Msg("MSG25") + name);
        return false;
    }
    db::Connection& conn = dm_.Data_01();
    int newId = 0;
    try {
        // After the import two rows carry the name; the new one is the highest ID apart from the
        // old. With the old row at 12 and the import at 57, this gives 57.
        newId = conn.scalar(QStringLiteral("SELECT MAX(ID) FROM PRT_Report WHERE ReportName = ? AND ID <> ?"), {name, id})
                    .toInt();
        db::Transaction tx(conn);
        conn.exec(QStringLiteral("DELETE FROM PRT_Report WHERE ID = ?"), {id});
        dm_.LogOperation(conn, 10005, QStringLiteral("从磁盘恢复报表 ") + name);
        tx.commit();
        return true;
    } catch (const db::DbError& e) {
        // Takes the import back. The transaction has ended without a commit by now, so the old row
        // is still there, and deleting the new one leaves the name with a single row. With newId
        // at 0 no new row is known and nothing is deleted.
        try {
            if (newId > 0)
                conn.exec(QStringLiteral("DELETE FROM PRT_Report WHERE ID = ?"), {newId});
        } catch (const db::DbError&) {
            // Shown below with the first failure.
        }
        dm_.Op().showError(Msg("MSG23") + e.message());
        return false;
    }
}

// These are the four actions Run passes to longAction; a new long action has to be added in both
// places.
bool TSysSetup::IsLong(Action action)
{
    return action == Action::UpdateNamePy || action == Action::DeleteItemOperators || action == Action::WipeBusinessData
           || action == Action::WipeAllData;
}

bool TSysSetup::Run(Action action, ui::LongRun* run)
{
    Operator& op = dm_.Op();
    // The long actions without UpdateNamePy. They need CanWipe on top of the edit right, and both
    // are tested before any question is asked.
    const bool wipe = action == Action::DeleteItemOperators || action == Action::WipeBusinessData
                      || action == Action::WipeAllData;
    if (Refused(canEdit_ && (!wipe || CanWipe())))
        return false;
    const QString backedUp = QStringLiteral("需要先备份数据!  你备份数据了吗？");
    const auto statement = [this](TdmUpdata::SetupStatement s) { return dm_.RunSetupStatement(canEdit_, s); };
    // The long ones: on the run when given, else here.
    const auto longAction = [&](const QString& caption, const SetupRun& setup, const std::function<bool()>& inPlace) {
        // With a run, the result is that of starting it, and the work goes on in the worker;
        // without one, the action is finished when this returns.
        return run ? StartSetupRun(*run, caption, setup, Msg("MSG12")) : inPlace();
    };
    // Shows the message only on success and hands the result through, so it can end a chain of
    // conditions.
    const auto then = [&op](bool done, const QString& message) {
        if (done)
            op.showMessage(message);
        return done;
    };
    switch (action) {
    case Action::ClearHistoryIds:
        // As in the other cases with a question, && stops at a "no": nothing is run and the result
        // is false.
        return op.confirm(Msg("MSG07")) && then(dm_.ClearHistoryIds(canEdit_), Msg("MSG08"));
    case Action::PurgeOrphanWip:
        // PurgeOrphanWip takes no right of its own, so it goes through RunSetupAction, which is
        // given canEdit_.
        return dm_.RunSetupAction(canEdit_, [this](db::Connection&) { dm_.PurgeOrphanWip(); });
    case Action::FreeMrpLock:
        return dm_.FreeMrpLock(canEdit_);
    case Action::ExtendVendorEndDates:
        return op.confirm(QStringLiteral("将所有采购供应商的截止日期延长一年吗?"))
               && statement(TdmUpdata::SetupStatement::ExtendVendorEndDates);
    case Action::CancelWipInCheck:
        return then(statement(TdmUpdata::SetupStatement::CancelWipInCheck),
                    QStringLiteral("已经取消，请在产品BOM中给要检验的工序定义特征值，并设置工序检验标志，"
                                   "若产品最后工序设置了检验标志，则只有该工序输入检验值后才可以入库！"));
    case Action::PauseClientUpgrade:
        return then(statement(TdmUpdata::SetupStatement::PauseClientUpgrade),
                    QStringLiteral("已暂停客户端的升级，这只适合重新安装客户端的情况，下次网上更新后将自动恢复！"));
    case Action::FreeDeletedBomIds:
        return statement(TdmUpdata::SetupStatement::FreeDeletedBomIds);
    case Action::SetWipScUnitPcs:
        return op.confirm(QStringLiteral("设置前请先备份数据库！确定要设置WIP，SC的单位为PCS?"))
               && statement(TdmUpdata::SetupStatement::SetWipScUnitPcs);
    case Action::FillPersonItemSpecs:
        return then(statement(TdmUpdata::SetupStatement::FillPersonItemSpecs), QStringLiteral("更新完毕！"));
    case Action::UpdateNamePy:
        return longAction(QStringLiteral("更新助记码"), UpdateNamePyRun(), [this] { return dm_.UpdateNamePy(canEdit_); });
    case Action::DeleteItemOperators:
        return op.confirm(QStringLiteral("要删除所有的操作员？此操作不可恢复！你确认要删除？")) && op.confirm(backedUp)
               && longAction(QStringLiteral("删除物料操作员！"), DeleteItemOperatorsRun(dm_),
                             [this] { return dm_.DeleteItemOperators(canEdit_); });
    case Action::WipeBusinessData:
        // Both questions need a "yes" before anything is deleted. The flag of WipeRun tells the
        // two wipes apart: false here, true for WipeAllData.
        return op.confirm(QStringLiteral("要删除所有运行数据（含销售订单）？此操作不可恢复！你确认要删除？"))
               && op.confirm(backedUp)
               && longAction(QStringLiteral("删除所有业务数据！"), WipeRun(dm_, false),
                             [this] { return dm_.WipeBusinessData(canEdit_); });
    case Action::WipeAllData:
        return op.confirm(QStringLiteral("要删除所有数据（包括物料、产品BOM等）？此操作不可恢复！你确认要删除？"))
               && op.confirm(backedUp)
               && longAction(QStringLiteral("删除所有数据！"), WipeRun(dm_, true), [this] { return dm_.WipeAllData(canEdit_); });
    case Action::RestoreSchedule:
        return dm_.RestoreSchedule(canEdit_);
    }
    // Reached only by a value outside the cases above, as each of them returns.
    return false;
}

// False can mean that the check itself said so or that the database failed; only the second shows
// an error here.
bool TSysSetup::CheckTechEquipment()
{
    try {
        return dm_.CheckTechEquipment();
    } catch (const db::DbError& e) {
        dm_.Op().showError(e.message());
        return false;
    }
}

} // namespace tarn
