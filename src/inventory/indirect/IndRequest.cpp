/*
 * Takes documents of person_item_transactions_main from draft through the first audit to approval.
 * The list reads, the ticked deletion and the audit statements share one condition, which Scope()
 * builds from the side, the step and the rights read at construction. The bulk actions add the
 * stored opState tick to it, so the rows in the database decide what moves. The submissions work
 * on one id instead: they check the stored document, then change its state with an UPDATE that
 * repeats the expected old state and count the rows it hit. Work lists are raised after that
 * change.
 */
#include "inventory/indirect/IndRequest.h"
#include "inventory/indirect/IndNames.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/Operator.h"
#include "shared/TGlobalParams.h"
#include "shared/TdmSchdule.h"
#include "shared/TdmUpdata.h"

namespace tarn::inventory {

namespace {

const QString IndMainTable = QStringLiteral("person_item_transactions_main");

// Null, empty and whitespace-only values all count as blank, since a null QVariant turns into an
// empty string; a stored 0 does not, as its text is "0".
bool IndBlank(const QVariant& value)
{
    return value.toString().trimmed().isEmpty();
}

} // namespace

// The session values are copied once, so a change of rights or department during the life of the
// object does not reach its scopes or stamps. The texts are trimmed here because they are later
// bound into comparisons and approval columns.
IndRequest::IndRequest(TdmUpdata& dm, IndSide side, IndStep step) : dm_(dm), side_(side), step_(step)
{
    const TGlobalParams& gp = dm_.GlobalParams();
    canEdit_ = gp.GetCanEdit();
    canAdd_ = gp.GetCanAdd();
    userId_ = gp.GetUserID();
    userCode_ = gp.GetUserCode().trimmed();
    userName_ = gp.GetUserName().trimmed();
    dept_ = gp.GetDeptCode().trimmed();
}

// Gives the state a document must have before the action of the step, not the one it gets: Audit
// reads '2' and Forward then writes '3'.
QString IndRequest::StepState() const
{
    switch (step_) {
    case IndStep::Draft: return IndStateDraft;
    case IndStep::Audit: return IndStateSubmitted;
    case IndStep::Approve: return IndStateForwarded;
    }
    return IndStateDraft;
}

// The kind is written into the text and not bound, which lets ScopeOfType find exactly this
// fragment and replace it.
QString IndRequest::TypeCondition() const
{
    return side_ == IndSide::Request ? QStringLiteral("Transaction_type = 'O'") : QStringLiteral("Transaction_type <> 'O'");
}

// The order of the values follows the placeholders: state first, then the operator's id or the
// department. An audit without the advanced right gives "CUR_STATE = ? AND Transaction_type = 'O'
// AND EditDept = ?" with '2' and the department. The conditions are joined by AND alone, so
// callers can append the text to a condition of their own without brackets.
IndScope IndRequest::Scope() const
{
    IndScope s{QStringLiteral("CUR_STATE = ? AND ") + TypeCondition(), {StepState()}};
    if (canAdd_)
        return s;
    if (step_ == IndStep::Draft) {
        s.where += QStringLiteral(" AND CREATED_BY = ?");
        s.values << userId_;
    } else {
        s.where += QStringLiteral(" AND EditDept = ?");
        s.values << dept_;
    }
    return s;
}

// Narrows the scope to one kind by turning the literal kind condition into a placeholder. That
// placeholder stands second in the text, so its value must go in at index 1: '2' and the
// department become '2', 'M' and the department. Moving the kind within Scope() means moving this
// index too.
IndScope IndRequest::ScopeOfType(const QString& type) const
{
    IndScope s = Scope();
    s.where.replace(TypeCondition(), QStringLiteral("Transaction_type = ?"));
    s.values.insert(1, type);
    return s;
}

// Must be run with ListValues(): both call Scope(), so the placeholders and the values agree in
// number and order.
QString IndRequest::ListSelect() const
{
    return QStringLiteral("SELECT * FROM person_item_transactions_main WHERE ") + Scope().where;
}

QVariantList IndRequest::ListValues() const
{
    return Scope().values;
}

QString IndRequest::ListSection() const
{
    return side_ == IndSide::Request ? IndApplyListSection : IndReturnListSection;
}

QString IndRequest::InputSection() const
{
    return side_ == IndSide::Request ? IndApplyInputSection : IndReturnInputSection;
}

QString IndRequest::AuditSection() const
{
    return side_ == IndSide::Request ? IndApplyAuditSection : IndReturnAuditSection;
}

// Inserts the row first and asks for a document code only when that worked. The later setValue
// calls override what the insertion put in, and the single Post at the end stores them together.
int IndRequest::NewDraft()
{
    db::Connection& conn = dm_.Data_01();
    TSchduleTable& main = dm_.Schdule().tblIndMain;
    const int row = main.Insert(conn);
    if (row < 0)
        return 0;
    const bool request = side_ == IndSide::Request;
    const QString code = dm_.NextDocCode(request ? IndRequestCodeKind : IndChangeCodeKind);
    if (code.isEmpty() || code == QStringLiteral("error")) {
        // Without a code the new row is taken out again, and the change log is merged so that the
        // abandoned insertion does not stay behind as a pending change.
        main.deleteRow(row);
        main.mergeChangeLog();
        return 0;
    }
    main.setValue(row, QStringLiteral("Transaction_type"), request ? IndTypeRequest : IndTypeReturn);
    main.setValue(row, QStringLiteral("OPERATE_DOC_NAME"),
                  request ? dm_.GetMsg(IndApplyListSection, QStringLiteral("MSG01")) : IndChangeDocName);
    main.setValue(row, QStringLiteral("OPERATE_DOC_CODE"), code);
    main.setValue(row, QStringLiteral("opState"), IndUnticked);
    main.Post(conn);
    // Read after the post, from the same row; a caller takes 0 as failure, so a real document has
    // an ID above it.
    return main.value(row, QStringLiteral("ID")).toInt();
}

// Does nothing without the edit right or outside the draft step, and asks before it builds any
// statement. The number returned counts documents, not their lines.
int IndRequest::DeleteTicked()
{
    if (!canEdit_ || step_ != IndStep::Draft)
        return 0;
    if (!dm_.Op().confirm(dm_.GetMsg(ListSection(), side_ == IndSide::Request ? QStringLiteral("MSG04")
                                                                                : QStringLiteral("MSG02"))))
        return 0;
    const IndScope s = Scope();
    // The tick is a literal in front of the scope, so the scope's values still fit both deletions
    // below unchanged.
    const QString ticked = QStringLiteral("opState = 'Y' AND ") + s.where;
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // The lines go first because they are found through their main rows; with the main rows gone
    // the subselect would find nothing and the lines would be orphaned.
    conn.exec(QStringLiteral("DELETE FROM person_item_transactions_detail WHERE HEADER_ID IN "
                             "(SELECT ID FROM person_item_transactions_main WHERE %1)")
                  .arg(ticked),
              s.values);
    const int deleted = conn.exec(QStringLiteral("DELETE FROM person_item_transactions_main WHERE ") + ticked, s.values);
    tx.commit();
    return deleted;
}

// The result tells whether the operator agreed. DeleteDraft reports no count, so true also comes
// back when the document was no longer a draft and stayed.
bool IndRequest::CancelDraft(int id)
{
    if (!dm_.Op().confirm(dm_.GetMsg(InputSection(), side_ == IndSide::Request ? QStringLiteral("MSG04")
                                                                                 : QStringLiteral("MSG08"))))
        return false;
    DeleteDraft(id);
    return true;
}

// Asks nothing, so callers that need a confirmation go through CancelDraft. Both statements repeat
// the draft state, so the lines of a submitted document are kept together with it.
void IndRequest::DeleteDraft(int id)
{
    db::Connection& conn = dm_.Data_01();
    db::Transaction tx(conn);
    // Only a draft goes: a document submitted meanwhile (by a second window) stays.
    conn.exec(QStringLiteral("DELETE FROM person_item_transactions_detail WHERE HEADER_ID IN "
                             "(SELECT ID FROM person_item_transactions_main WHERE ID = ? AND CUR_STATE = '1')"),
              {id});
    conn.exec(QStringLiteral("DELETE FROM person_item_transactions_main WHERE ID = ? AND CUR_STATE = '1'"), {id});
    tx.commit();
}

// Loads the document and its lines afresh, so edits not yet posted do not count. The line row that
// the check hands back is dropped here, as only the yes or no is wanted.
bool IndRequest::IsComplete(int id)
{
    db::Connection& conn = dm_.Data_01();
    db::DataSet main;
    db::DataSet lines;
    main.load(conn, QStringLiteral("SELECT * FROM person_item_transactions_main WHERE ID = ?"), {id});
    lines.load(conn, QStringLiteral("SELECT * FROM person_item_transactions_detail WHERE HEADER_ID = ? ORDER BY ID"), {id});
    int lineRow = 0;
    return dm_.CheckIndRequest(main, 0, lines, lineRow);
}

// A blank department means that nobody in particular is next, and the count is raised for the menu
// code alone.
void IndRequest::Raise(const QString& code, const QString& dept)
{
    if (dept.trimmed().isEmpty())
        dm_.IncMenuWorkNum(code);
    else
        dm_.IncDeptWorkNum(code, dept.trimmed());
}

// The checks run from the content to the state, and each failure shows its own message and leaves
// the document as it was. The one write is the UPDATE, so no transaction is opened.
bool IndRequest::SubmitRequest(int id)
{
    if (!IsComplete(id)) {
        dm_.ShowMsg(IndApplyInputSection, QStringLiteral("MSG01"));
        return false;
    }
    db::Connection& conn = dm_.Data_01();
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_detail WHERE HEADER_ID = ?"), {id})
            .toInt()
        == 0) {
        dm_.ShowMsg(IndApplyInputSection, QStringLiteral("MSG03"));
        return false;
    }
    // The department is needed only for raising the audit list; the UPDATE below leaves EditDept
    // alone.
    const QString dept = db::TrimmedText(
        conn.scalar(QStringLiteral("SELECT EditDept FROM person_item_transactions_main WHERE ID = ?"), {id}));
    // The old state and the kind in the condition make this the deciding check: if a second window
    // has submitted the document already, no row matches, MSG05 is shown and the audit list is not
    // raised a second time.
    if (conn.exec(QStringLiteral("UPDATE person_item_transactions_main SET CUR_STATE = '2' WHERE ID = ? AND "
                                 "CUR_STATE = '1' AND Transaction_type = 'O'"),
                  {id})
        != 1) {
        dm_.ShowMsg(IndApplyInputSection, QStringLiteral("MSG05"));
        return false;
    }
    Raise(QString::fromLatin1(IndApplyAuditCode), dept);
    return true;
}

// The purge comes before the look at the id, so it also runs when nothing is selected. An id whose
// document is gone by then has no lines and ends at MSG03. The checks here use the messages of the
// list; SubmitRequest then repeats the line count with those of the dialog.
bool IndRequest::SubmitFromList(int id)
{
    dm_.PurgeEmptyPersonalDocs(userId_);
    if (id <= 0) {
        dm_.ShowMsg(IndApplyListSection, QStringLiteral("MSG02"));
        return false;
    }
    db::Connection& conn = dm_.Data_01();
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_detail WHERE HEADER_ID = ?"), {id})
            .toInt()
        == 0) {
        dm_.ShowMsg(IndApplyListSection, QStringLiteral("MSG03"));
        return false;
    }
    if (IndBlank(conn.scalar(QStringLiteral("SELECT OPERATE_DOC_CODE FROM person_item_transactions_main WHERE ID = ?"),
                             {id})))
        return false;
    return SubmitRequest(id);
}

// Checks the header, then the kind, then the quantities, and writes only when all of them pass.
// With 5 still held, a line of 5 passes, while 6 or -1 is refused with MSG09; a line of 0 or null
// is ignored by the checks and removed on submission. The holding is joined with LEFT JOIN so that
// a line whose holding no longer exists is refused too and does not slip out of the count.
bool IndRequest::SubmitChange(int id)
{
    db::Connection& conn = dm_.Data_01();
    db::DataSet main;
    main.load(conn, QStringLiteral("SELECT * FROM person_item_transactions_main WHERE ID = ?"), {id});
    const QString section = IndReturnInputSection;
    if (main.rowCount() == 0) {
        dm_.ShowMsg(section, QStringLiteral("MSG07"));
        return false;
    }
    const QString type = main.value(0, QStringLiteral("Transaction_type")).toString().trimmed();
    // A blank kind ends here with MSG04, so the next check only sees kinds that were filled in.
    if (type.isEmpty() || IndBlank(main.value(0, QStringLiteral("APPROVE1CODE")))
        || IndBlank(main.value(0, QStringLiteral("COMMENT")))) {
        dm_.ShowMsg(section, QStringLiteral("MSG04"));
        return false;
    }
    if (type == IndTypeRequest || (type != IndTypeReturn && type != IndTypeTransfer && type != IndTypeScrap)) {
        dm_.ShowMsg(section, QStringLiteral("MSG05"));
        return false;
    }
    if (type == IndTypeTransfer && IndBlank(main.value(0, QStringLiteral("MoveToCode")))) {
        dm_.ShowMsg(section, QStringLiteral("MSG06"));
        return false;
    }
    // Counts lines with any quantity but zero. A negative one gets past this point and is caught
    // by the following check.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_detail WHERE HEADER_ID = ? AND "
                                   "COALESCE(QUANTITY_COMMITTED, 0) <> 0"),
                    {id})
            .toInt()
        == 0) {
        dm_.ShowMsg(section, QStringLiteral("MSG07"));
        return false;
    }
    // A change never asks for less than nothing nor more than its holding still has.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_detail d LEFT JOIN "
                                   "person_item_contents h ON h.id = d.empContentsID WHERE d.HEADER_ID = ? AND "
                                   "COALESCE(d.QUANTITY_COMMITTED, 0) <> 0 AND (d.QUANTITY_COMMITTED < 0 OR h.id IS NULL "
                                   "OR d.QUANTITY_COMMITTED > COALESCE(h.QUANTITY_CUR, 0))"),
                    {id})
            .toInt()
        > 0) {
        dm_.ShowMsg(section, QStringLiteral("MSG09"));
        return false;
    }
    const QString dept = main.value(0, QStringLiteral("EditDept")).toString();
    {
        // The state is changed before the empty lines are dropped: when the UPDATE misses, the
        // document belongs to a later step and its lines must not be touched. Both changes become
        // visible together at the commit.
        db::Transaction tx(conn);
        if (conn.exec(QStringLiteral("UPDATE person_item_transactions_main SET CUR_STATE = '2' WHERE ID = ? AND "
                                     "CUR_STATE = '1' AND Transaction_type <> 'O'"),
                      {id})
            != 1) {
            tx.rollback();
            dm_.ShowMsg(section, QStringLiteral("MSG10"));
            return false;
        }
        conn.exec(QStringLiteral("DELETE FROM person_item_transactions_detail WHERE HEADER_ID = ? AND "
                                 "COALESCE(QUANTITY_COMMITTED, 0) = 0"),
                  {id});
        tx.commit();
    }
    // Raised after the commit, so the audit list is not announced for a submission that was rolled
    // back.
    Raise(QString::fromLatin1(IndReturnAuditCode), dept);
    return true;
}

// Expects the person's empID as its one value. The inner join leaves out holdings whose item is
// missing from inv_items, whereas FillLineFromHolding still accepts them.
QString IndRequest::HoldingsSelect()
{
    return QStringLiteral("SELECT a.*, b.MAP_NO, b.DESCRIPTION FROM person_item_contents a JOIN inv_items b ON "
                          "b.ID = a.ITEM_ID WHERE a.empID = ? AND a.QUANTITY_CUR > 0");
}

// The holding and the row index are both checked before the first setValue, so a false result
// leaves the line unchanged. Only the data set passed in is filled; posting it is left to the
// caller.
bool IndRequest::FillLineFromHolding(db::DataSet& lines, int row, int holdingId)
{
    db::DataSet h;
    h.load(dm_.Data_01(),
           QStringLiteral("SELECT a.*, b.MAP_NO, b.DESCRIPTION FROM person_item_contents a LEFT JOIN inv_items b ON "
                          "b.ID = a.ITEM_ID WHERE a.id = ?"),
           {holdingId});
    if (h.rowCount() == 0 || row < 0 || row >= lines.rowCount())
        return false;
    for (const char* field : {"ITEM_ID", "ITEM_CODE", "ITEM_NAME", "UNIT_CODE", "fromLineID", "SPECIFICATION", "empID",
                              "UNIT_PRICE"})
        lines.setValue(row, QString::fromLatin1(field), h.value(0, QString::fromLatin1(field)));
    // A drawing number already on the line survives when the item has none; the description below
    // is overwritten in either case.
    if (!IndBlank(h.value(0, QStringLiteral("MAP_NO"))))
        lines.setValue(row, QStringLiteral("MAP_NO"), h.value(0, QStringLiteral("MAP_NO")));
    lines.setValue(row, QStringLiteral("ITEM_DESCRIPTION"), h.value(0, QStringLiteral("DESCRIPTION")));
    lines.setValue(row, QStringLiteral("empContentsID"), holdingId);
    // The whole holding is proposed: with 12.5 held both quantities become 12.5. SubmitChange
    // later compares QUANTITY_COMMITTED with the holding as it stands then.
    const double held = h.value(0, QStringLiteral("QUANTITY_CUR")).toDouble();
    lines.setValue(row, QStringLiteral("QUANTITY"), held);
    lines.setValue(row, QStringLiteral("QUANTITY_COMMITTED"), held);
    return true;
}

// The department comes back through the second argument, which starts empty, so an empty result
// makes Raise fall back to the menu code alone.
QString IndRequest::ControlledDept(const QString& code)
{
    QString dept;
    dm_.GetControlledDept(code.trimmed(), dept);
    return dept;
}

// Records the choice without moving the document: its state and EditDept stay as they are until
// Forward runs. The date is cut to the start of the day.
void IndRequest::SetApprover(int id, const QString& approverCode)
{
    db::Connection& conn = dm_.Data_01();
    const QString name = db::TrimmedText(
        conn.scalar(QStringLiteral("SELECT name FROM Detail WHERE code = ?"), {approverCode.trimmed()}));
    conn.exec(QStringLiteral("UPDATE person_item_transactions_main SET APPROVE2CODE = ?, APPROVE2NAME = ?, "
                             "APPROVE2DATE = ? WHERE ID = ?"),
              {approverCode.trimmed(), name, TdmUpdata::StartOfDay(dm_.SessionNow()), id});
}

// The two failures differ: 0 means that the right or the step does not fit, -1 that no approver
// was given and the operator has been told.
int IndRequest::Forward(const QString& approverCode)
{
    if (!canEdit_ || step_ != IndStep::Audit)
        return 0;
    if (approverCode.trimmed().isEmpty()) {
        dm_.ShowMsg(AuditSection(), QStringLiteral("MSG01"));
        return -1;
    }
    const QString approverDept = ControlledDept(approverCode);
    db::Connection& conn = dm_.Data_01();
    const IndScope s = Scope();
    // Four values for the SET part, then those of the scope, in the order of the placeholders. The
    // scope holds the old state '2', so a row that has moved on is not stamped again.
    QVariantList values{dept_, userName_, IndStateForwarded, approverDept};
    values << s.values;
    const int moved = conn.exec(QStringLiteral("UPDATE person_item_transactions_main SET APPROVE1CODE = ?, "
                                               "APPROVE1NAME = ?, APPROVE1DATE = %1, CUR_STATE = ?, EditDept = ? "
                                               "WHERE opState = 'Y' AND %2")
                                    .arg(conn.dialect().now(), s.where),
                                values);
    Raise(QString::fromLatin1(side_ == IndSide::Request ? IndApplyAudit2Code : IndReturnApproveCode), approverDept);
    return moved;
}

// Approves the ticked rows in one statement; an empty type takes the whole scope. The number is
// pasted into three column names, so second = true writes APPROVE2CODE, APPROVE2NAME and
// APPROVE2DATE and leaves the first stamp as it was.
int IndRequest::Stamp(const QString& type, bool second)
{
    db::Connection& conn = dm_.Data_01();
    const IndScope s = type.isEmpty() ? Scope() : ScopeOfType(type);
    const QString n = second ? QStringLiteral("2") : QStringLiteral("1");
    QVariantList values{dept_, userName_, IndStateApproved};
    values << s.values;
    return conn.exec(QStringLiteral("UPDATE person_item_transactions_main SET APPROVE%1CODE = ?, APPROVE%1NAME = ?, "
                                    "APPROVE%1DATE = %2, CUR_STATE = ?, EditDept = '' WHERE opState = 'Y' AND %3")
                         .arg(n, conn.dialect().now(), s.where),
                     values);
}

// Requests go in one statement, as they share one stamp and one work list. Changes go kind by
// kind, because the stamp and the list raised depend on the kind. Two returns and one scrap ticked
// at the first audit give the returns APPROVE1 and raise InvInFei, give the scrap APPROVE2 and
// raise InvFeiBF, and return 3.
int IndRequest::Approve()
{
    if (!canEdit_ || step_ == IndStep::Draft)
        return 0;
    const bool approval = step_ == IndStep::Approve;
    if (side_ == IndSide::Request) {
        const int moved = Stamp({}, approval);
        dm_.IncMenuWorkNum(IndRaiseIssue);
        return moved;
    }
    const struct {
        QString type;
        QString raised;
    } kinds[] = {{IndTypeReturn, IndRaiseReceipt}, {IndTypeTransfer, IndRaiseIncept}, {IndTypeScrap, IndRaiseScrap}};
    db::Connection& conn = dm_.Data_01();
    int moved = 0;
    for (const auto& k : kinds) {
        const IndScope s = ScopeOfType(k.type);
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_main WHERE opState = 'Y' AND ")
                            + s.where,
                        s.values)
                .toInt()
            == 0)
            continue;
        // A scrap carries its approval in the second stamp also when the first audit approves it.
        const int kindMoved = Stamp(k.type, approval || k.type == IndTypeScrap);
        // The count above can be out of date by now: if another auditor moved the rows in between,
        // Stamp returns 0 and nothing is raised.
        if (kindMoved > 0)
            dm_.IncMenuWorkNum(k.raised);
        moved += kindMoved;
    }
    return moved;
}

// The scope carries the state of this step, so an audit takes back documents in '2' and an
// approval those in '3'.
int IndRequest::ReturnForEdit()
{
    if (!canEdit_ || step_ == IndStep::Draft)
        return 0;
    return IndBackToDraft(dm_, Scope());
}

// The condition is appended as it stands, so it must not be empty and an OR in it needs its own
// brackets, or the tick would no longer limit the rows. The approval columns are not cleared.
int IndBackToDraft(TdmUpdata& dm, const IndScope& scope)
{
    return dm.Data_01().exec(QStringLiteral("UPDATE person_item_transactions_main SET CUR_STATE = '1', EditDept = '' "
                                            "WHERE opState = 'Y' AND ")
                                 + scope.where,
                             scope.values);
}

} // namespace tarn::inventory
