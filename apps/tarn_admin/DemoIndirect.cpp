/*
 * Fills the demo database with requests for indirect materials and with change requests on goods
 * already held, then leaves them standing at different stages. Documents are entered through
 * DemoIndirectSteps, which returns their ids; the IndRequest objects then submit, audit, forward
 * or approve them, and IndHoldings finishes one transfer and one scrap. Audit, approval and scrap
 * agreement take no ids, so the opState ticks set just before each call choose what it works on.
 * All of it runs on one TdmUpdata under one user.
 */
#include "DemoIndirect.h"
#include "DemoDay.h"
#include "DemoModule.h"
#include "inventory/indirect/IndEntryDoc.h"
#include "inventory/indirect/IndHoldings.h"
#include "inventory/indirect/IndNames.h"
#include "inventory/indirect/IndRequest.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "shared/StockDocs.h"
#include "shared/TdmSchdule.h"
#include <QDir>
#include <stdexcept>

namespace tarn {

namespace {

using namespace tarn::inventory;

// The auditor every demo document names at entry, and the approver the audit forwards to.
const QString DemoIndAuditor = QStringLiteral("lisi");
const QString DemoIndApprover = QStringLiteral("wangwu");

// Plays the operator's part in entry. It keeps only a reference to the TdmUpdata, which must
// outlive it, and numbers persons by their row in the loaded persons set, not by database ID.
class DemoIndirectSteps {
public:
    explicit DemoIndirectSteps(TdmUpdata& dm) : dm_(dm) {}

    // A request of the person with the items and quantities, borrowed or not.
    int Request(const db::DataSet& persons, int person, const QList<QPair<int, double>>& items, bool borrowed,
                const QString& comment)
    {
        IndEntryDoc doc(dm_, IndSide::Request);
        doc.createNew();
        Header(doc, persons, person, comment);
        db::DataSet item;
        // Each item becomes one line. The descriptive columns are copied from the item master row,
        // with the line's column first in each pair and the master's column second, as in
        // UNIT_CODE from UNIT_OF_ISSUE.
        for (const auto& [itemId, quantity] : items) {
            item.load(dm_.Data_01(), QStringLiteral("SELECT * FROM inv_items WHERE ID = ?"), {itemId});
            const int r = doc.appendLine();
            SetCell(doc.lines(), r, "ITEM_ID", itemId);
            for (const auto& [to, from] : {std::pair{"ITEM_CODE", "CODE"}, std::pair{"ITEM_NAME", "NAME"},
                                           std::pair{"UNIT_CODE", "UNIT_OF_ISSUE"}, std::pair{"SPECIFICATION", "SPECIFICATION"},
                                           std::pair{"ITEM_DESCRIPTION", "DESCRIPTION"}})
                SetCell(doc.lines(), r, to, item.value(0, QString::fromLatin1(from)));
            SetCell(doc.lines(), r, "QUANTITY", quantity);
            SetCell(doc.lines(), r, "USE_TYPE", borrowed ? IndBorrowed : IndConsumed);
        }
        doc.save();
        return doc.Id();
    }
    // A change request of the person on one holding.
    int Change(const QString& type, const db::DataSet& persons, int person, int holdingId, double quantity,
               const QString& moveTo, const QString& comment)
    {
        IndEntryDoc doc(dm_, IndSide::Change);
        doc.createNew();
        Header(doc, persons, person, comment);
        SetCell(doc.header(), 0, "Transaction_type", type);
        // Only a transfer names a receiver; returns and scraps pass an empty moveTo and leave both
        // columns untouched. The department is looked up from the receiver's code, so the two
        // belong together.
        if (!moveTo.isEmpty()) {
            SetCell(doc.header(), 0, "MoveToCode", moveTo);
            SetCell(doc.header(), 0, "MoveToDept", doc.Request().ControlledDept(moveTo));
        }
        const int r = doc.appendLine();
        // The line takes its contents from the holding. A failure throws before save() is reached.
        if (!doc.Request().FillLineFromHolding(doc.lines(), r, holdingId))
            throw std::runtime_error("demo indirect: a holding to change is missing");
        // Written after the line is filled, so the quantity asked for is what stays, whatever the
        // filling put there. A change uses this column where a request uses QUANTITY.
        SetCell(doc.lines(), r, "QUANTITY_COMMITTED", quantity);
        doc.save();
        return doc.Id();
    }
    // The operator ticks exactly these documents.
    void Tick(const QList<int>& ids)
    {
        // Clearing the ticks of the whole table first is what makes the choice exact: documents
        // ticked for an earlier step would otherwise be processed again. An empty list therefore
        // just clears all ticks.
        dm_.Data_01().exec(QStringLiteral("UPDATE person_item_transactions_main SET opState = 'N'"));
        for (int id : ids)
            dm_.Data_01().exec(QStringLiteral("UPDATE person_item_transactions_main SET opState = 'Y' WHERE ID = ?"), {id});
    }

private:
    // Puts the auditor and the person in need into the header. The persons set must carry ID, CODE
    // and NAME, which is what the query in AddDemoIndirect selects.
    void Header(IndEntryDoc& doc, const db::DataSet& persons, int person, const QString& comment)
    {
        db::DataSet& h = doc.header();
        SetCell(h, 0, "APPROVE1CODE", DemoIndAuditor);
        SetCell(h, 0, "APPROVE1NAME", QStringLiteral("李四"));
        SetCell(h, 0, "Need_byID", persons.value(person, QStringLiteral("ID")));
        SetCell(h, 0, "Need_byCode", persons.value(person, QStringLiteral("CODE")));
        SetCell(h, 0, "Need_byName", persons.value(person, QStringLiteral("NAME")));
        SetCell(h, 0, "COMMENT", comment);
    }

    TdmUpdata& dm_;
};

// Finds the person's lowest holding id of the item with a quantity left. MIN over no rows is NULL,
// which toInt() turns into 0, so callers read 0 as no holding.
int HoldingOf(db::Connection& c, const QVariant& person, const QString& itemCode)
{
    return c.scalar(QStringLiteral("SELECT MIN(id) FROM person_item_contents WHERE empID = ? AND ITEM_CODE = ? AND "
                                   "QUANTITY_CUR > 0"),
                    {person, itemCode})
        .toInt();
}

} // namespace

void AddDemoIndirect(db::Connection& conn)
{
    // One request document with this code prefix is enough to skip the whole step, so a second run
    // adds nothing.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM person_item_transactions_main WHERE OPERATE_DOC_CODE LIKE 'NP%'"))
            .toInt()
        > 0)
        return;
    const DemoDays days(conn);
    DemoYesOperator yes;
    TdmUpdata dm(yes, QDir::tempPath());
    AttachDemoModule(dm, conn, days.at(-1, 9));
    dm.LoadSysParams();
    dm.SetSchdule(std::make_shared<TdmSchdule>(dm));
    TGlobalParams& gp = dm.GlobalParams();
    // This user enters, audits and approves; the auditor and approver constants are only written
    // into documents or passed to Forward.
    gp.SetUserID(2);
    gp.SetUserCode(QStringLiteral("zhangsan"));
    gp.SetUserName(QStringLiteral("张三"));
    gp.SetDeptCode(QStringLiteral("101"));
    gp.SetCanEdit(true);
    gp.SetCanAdd(true);
    db::Connection& c = dm.Data_01();

    db::DataSet persons;
    // Sorting by code keeps the row numbers used below the same from run to run.
    persons.load(c, QStringLiteral("SELECT ID, CODE, NAME FROM HR_Personal WHERE Job_state = '1' ORDER BY CODE"));
    db::DataSet items;
    items.load(c, QStringLiteral("SELECT ID, CODE FROM inv_items WHERE CODE LIKE 'FZ-%' ORDER BY CODE"));
    // Gives the row of the first such person in code order, or -1 when nobody holds the gloves.
    const int holder = [&] {
        // The person who holds the flows' gloves (E0010 in the demo).
        for (int p = 0; p < persons.rowCount(); ++p)
            if (HoldingOf(c, persons.value(p, QStringLiteral("ID")), QStringLiteral("FZ-0001")) > 0)
                return p;
        return -1;
    }();
    // Three persons are needed for three distinct roles, and three items because rows 0 to 2 are
    // used below.
    if (persons.rowCount() < 3 || items.rowCount() < 3 || holder < 0)
        throw std::runtime_error("demo indirect: no persons, indirect items or holdings");
    // Picks two further rows that differ from the holder and from each other: holder 0 gives 1 and
    // 2, holder 1 gives 2 and 0, holder 2 gives 1 and 0, and a later holder gives 1 and 2.
    const int other = holder == 1 ? 2 : 1;
    const int third = holder == 2 || other == 2 ? 0 : 2;
    DemoIndirectSteps steps(dm);
    const auto item = [&](int i) { return items.value(i, QStringLiteral("ID")).toInt(); };

    // Requests: one in entry, one submitted, one forwarded, two approved for the warehouse.
    steps.Request(persons, third, {{item(0), 2}}, true, QStringLiteral("新员工劳保用品"));
    IndRequest requests(dm, IndSide::Request, IndStep::Draft);
    QList<int> sent;
    // Person and item are row numbers. The order matters, since the steps below pick the submitted
    // requests by position in sent.
    const struct { int person; int item; double quantity; bool borrowed; const char* why; } asked[] = {
        {other, 1, 1, true, "量具损坏更换"},
        {holder, 2, 5, false, "办公用品"},
        {third, 0, 4, true, "夏季防护手套"},
        {other, 2, 10, false, "打印耗材"},
    };
    for (const auto& a : asked) {
        const int id = steps.Request(persons, a.person, {{item(a.item), a.quantity}}, a.borrowed, QString::fromUtf8(a.why));
        if (!requests.SubmitRequest(id))
            throw std::runtime_error("demo indirect: a request was not submitted");
        sent << id;
    }
    IndRequest audit(dm, IndSide::Request, IndStep::Audit);
    // Requests 1 and 2 are forwarded and request 3 is approved at audit; request 0 stays
    // submitted.
    steps.Tick({sent.at(1), sent.at(2)});
    audit.Forward(DemoIndApprover);
    steps.Tick({sent.at(3)});
    audit.Approve();
    IndRequest approval(dm, IndSide::Request, IndStep::Approve);
    // Only request 2 passes the second approval, so request 1 remains forwarded.
    steps.Tick({sent.at(2)});
    approval.Approve();

    // Change requests on the holdings of the flows' persons.
    const QVariant holderId = persons.value(holder, QStringLiteral("ID"));
    const QString otherCode = CellText(persons, other, "CODE");
    const QString thirdCode = CellText(persons, third, "CODE");
    const int gloves = HoldingOf(c, holderId, QStringLiteral("FZ-0001"));
    const int second = HoldingOf(c, holderId, CellText(items, 1, "CODE"));
    IndRequest changes(dm, IndSide::Change, IndStep::Draft);
    // The id is dropped on purpose of the later loop: this return is not submitted and stays in
    // entry.
    steps.Change(IndTypeReturn, persons, holder, gloves, 1, {}, QStringLiteral("用不完，归还库房"));
    const int accepted = steps.Change(IndTypeTransfer, persons, holder, gloves, 1, thirdCode, QStringLiteral("调岗移交"));
    const int pendingTransfer =
        steps.Change(IndTypeTransfer, persons, holder, gloves, 1, otherCode, QStringLiteral("借给同事使用"));
    // Scraps the second item if the holder has one, otherwise falls back to the gloves.
    const int agreed = steps.Change(IndTypeScrap, persons, holder, second > 0 ? second : gloves, 1, {},
                                    QStringLiteral("已磨损，申请报废"));
    const int pendingScrap = steps.Change(IndTypeScrap, persons, holder, gloves, 1, {}, QStringLiteral("破损报废"));
    const int forwardedReturn = steps.Change(IndTypeReturn, persons, holder, gloves, 1, {}, QStringLiteral("项目结束归还"));
    const int submittedReturn = steps.Change(IndTypeReturn, persons, holder, gloves, 1, {}, QStringLiteral("多领归还"));
    for (int id : {accepted, pendingTransfer, agreed, pendingScrap, forwardedReturn, submittedReturn})
        if (!changes.SubmitChange(id))
            throw std::runtime_error("demo indirect: a change request was not submitted");
    IndRequest changeAudit(dm, IndSide::Change, IndStep::Audit);
    // These three pass at audit; submittedReturn is never ticked and stays submitted.
    steps.Tick({accepted, agreed, pendingScrap});
    changeAudit.Approve();
    steps.Tick({pendingTransfer, forwardedReturn});
    changeAudit.Forward(DemoIndApprover);
    IndRequest changeApproval(dm, IndSide::Change, IndStep::Approve);
    // The transfer gets its second approval but is not accepted below, while forwardedReturn keeps
    // waiting for the approver.
    steps.Tick({pendingTransfer});
    changeApproval.Approve();

    // The receiver takes the first transfer, the scrap of the second item is agreed.
    IndHoldings incept(dm, IndFinalStep::Incept);
    if (!incept.AcceptTransfer(accepted))
        throw std::runtime_error("demo indirect: the transfer was not accepted");
    IndHoldings scrap(dm, IndFinalStep::Scrap);
    // pendingScrap is approved too, so the tick has to single out the one scrap to agree; a count
    // other than 1 means the selection went wrong.
    steps.Tick({agreed});
    if (scrap.AgreeScraps() != 1)
        throw std::runtime_error("demo indirect: the scrap was not agreed");
    // Leaves no document ticked for whoever opens the lists next, then recounts the work numbers
    // once all states are final.
    steps.Tick({});
    for (const char* code : {IndApplyListCode, IndApplyAuditCode, IndApplyAudit2Code, IndReturnListCode, IndReturnAuditCode,
                             IndReturnApproveCode, IndInceptCode, IndScrapCode, "INVOUTFEI", "INVINFEI"})
        dm.RecountWorkNum(QString::fromLatin1(code));
}

} // namespace tarn
