// Approval flows and document states: the next step of the configurable sales, purchase,
// subcontract and work-order flows, the small state setters several forms share, and the
// numbered system states of Tarnsys_state.
#include "shared/TdmUpdata.h"
#include "shared/DmSection.h"
#include "shared/SubItemKinds.h"
#include "shared/TGlobalParams.h"
#include "platform/db/Connection.h"

namespace tarn {

namespace {

// One of the configurable flows of purchase, subcontract and work orders.
struct FlowKind {
    QString defaultFlow;   // used when the parameter is blank
    QString letters;       // the letters the flow knows
    QString fallback;      // the step taken when the next letter is not one of them
    QString errorKey;      // shown before falling back
};

const FlowKind PoFlow{QStringLiteral("ABCD"), QStringLiteral("ABCD"), QStringLiteral("C"), QStringLiteral("err019")};
const FlowKind ScFlow{QStringLiteral("ABD"), QStringLiteral("ABD"), QStringLiteral("B"), QStringLiteral("err020")};
const FlowKind WipFlow{QStringLiteral("ACD"), QStringLiteral("ACD"), QStringLiteral("C"), QStringLiteral("err021")};

// The letter after the completed one: the first step when none was completed or the
// completed letter is not in the flow, empty after the last step.
QString LetterAfter(const QString& flow, const QString& doneLetter)
{
    const int p = doneLetter.isEmpty() ? 0 : int(flow.indexOf(doneLetter)) + 1;
    return p < flow.size() ? flow.mid(p, 1).toUpper() : QString();
}

// The next letter of a purchase, subcontract or work-order flow, after the fallback.
QString NextLetter(TdmUpdata& dm, const FlowKind& kind, const QString& stored, const QString& doneLetter)
{
    const QString flow = stored.trimmed().isEmpty() ? kind.defaultFlow : stored;
    QString next = LetterAfter(flow, doneLetter);
    if (next.isEmpty() || !kind.letters.contains(next)) {
        dm.ShowMsg(DmSection(), kind.errorKey);
        next = kind.fallback;
    }
    return next;
}

TdmUpdata::FlowStep Step(const QString& letter, const char* code, const char* state)
{
    return {letter, QString::fromLatin1(code), QString::fromLatin1(state), {}};
}

} // namespace

TdmUpdata::FlowStep TdmUpdata::NextPoState(const QString& doneLetter)
{
    const QString next = NextLetter(*this, PoFlow, GlobalParams().GetSys401020Text(), doneLetter);
    if (next == u"A")
        return Step(next, "401020", "PREPARE");
    if (next == u"B")
        return Step(next, "401030", "2");
    if (next == u"D")
        return Step(next, "401050", "4");
    return Step(next, "401040", "3");
}

TdmUpdata::FlowStep TdmUpdata::NextScState(const QString& doneLetter)
{
    const QString next = NextLetter(*this, ScFlow, GlobalParams().GetSys402001Text(), doneLetter);
    if (next == u"A")
        return Step(next, "403020", "PREPARE");
    if (next == u"D")
        return Step(next, "403040", "4");
    return Step(next, "403030", "2");
}

TdmUpdata::FlowStep TdmUpdata::NextWipState(const QString& doneLetter)
{
    const QString next = NextLetter(*this, WipFlow, GlobalParams().GetSys511005Text(), doneLetter);
    if (next == u"A")
        return Step(next, "WIPPrepare", "NEW");
    if (next == u"D")
        return Step(next, "WIPFirm", "4");
    return Step(next, "WIPApprove", "3");
}

TdmUpdata::FlowStep TdmUpdata::GetSoApprovalFlow(const QString& doneLetter)
{
    // Read at each call, so a changed flow applies at once; "-1" when the read failed,
    // which leads to the approval step like any unknown letter.
    QString flow;
    LookupFieldText(QStringLiteral("syscode_publish"), QStringLiteral("id"), flow, 2,
                    QStringLiteral("charField1"), 201020);

    const QString next = LetterAfter(flow, doneLetter);
    FlowStep step = next == u"B"                  ? Step(next, "OrderAudit", "2")
                    : next == u"C"                ? Step(next, "PLANSOADT", "21")
                    : next == u"D"                ? Step(next, "TECHOMCMT", "22")
                    : next == u"F" || next == u"G" ? Step(next, "OMPLAN", "4")
                                                  : Step(next, "OrderAprove", "3");
    QStringList optional;
    if (flow.contains(u'C'))
        optional << QStringLiteral("PLANSOADT");
    if (flow.contains(u'D'))
        optional << QStringLiteral("TECHOMCMT");
    if (flow.contains(u'E'))
        optional << QStringLiteral("OrderAprove");
    step.optionalSteps = optional.join(u',');
    return step;
}

QString TdmUpdata::GetWipState(int wipId)
{
    db::Query q = Data_01().query(QStringLiteral("SELECT CUR_State FROM WIP_Main WHERE id = ?"), {wipId});
    return q.next() ? q.text(QStringLiteral("CUR_State")) : QString();
}

void TdmUpdata::SetWipLinesState(int wipId, const QString& state)
{
    Data_01().exec(QStringLiteral("UPDATE WIP_LINES SET CUR_State = ? WHERE MAIN_ID = ?"), {state, wipId});
}

void TdmUpdata::SetWipBackState(int wipId, const QString& state)
{
    if (wipId == 0)
        return;
    Data_01().exec(QStringLiteral("UPDATE WIP_SubItems_ALL SET Back_state = ? WHERE ") + WipComponentRows()
                       + QStringLiteral(" AND WIP_ID = ?"),
                   {state, wipId});
}

void TdmUpdata::SetReturnApproval(int requestId, const QString& level, const QString& state)
{
    db::Connection& conn = Data_01();
    // Level n signs the approver columns of level n - 1.
    const int signLevel = level == u"2" ? 1 : level == u"3" ? 2 : level == u"4" ? 3 : 0;
    if (signLevel == 0) {
        conn.exec(QStringLiteral("UPDATE WIP_subitem_back_main SET CUR_STATE = ? WHERE id = ?"), {state, requestId});
        return;
    }
    const QString sql = QStringLiteral("UPDATE WIP_subitem_back_main SET CUR_STATE = ?, APPROVE%1CODE = ?, "
                                       "APPROVE%1NAME = ?, APPROVE%1DATE = %2 WHERE id = ?")
                            .arg(signLevel)
                            .arg(conn.dialect().now());
    conn.exec(sql, {state, GlobalParams().GetUserCode(), GlobalParams().GetUserName(), requestId});
}

int TdmUpdata::GetSysState(int id)
{
    return Data_01().scalar(QStringLiteral("SELECT curState FROM Tarnsys_state WHERE id = ?"), {id}).toInt();
}

void TdmUpdata::SetSysState(int id, int state)
{
    Data_01().exec(QStringLiteral("UPDATE Tarnsys_state SET curState = ? WHERE id = ?"), {state, id});
}

void TdmUpdata::SetPeriodDate(const QDateTime& date)
{
    // One statement: the stored date only ever moves back, also with two clients at once. A
    // missing row or an empty date stays as it is.
    Data_01().exec(QStringLiteral("UPDATE Tarnsys_state SET dateInfo = ? WHERE id = 2 AND dateInfo > ?"),
                   {date, date});
}

} // namespace tarn
