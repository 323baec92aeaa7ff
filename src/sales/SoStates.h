// The vocabulary of sales orders, in one place for every sales form and service: the states of
// an order (OM_So_Headers.CURRENT_STATE), the letters of its approval flow, the codes of the
// work lists that hold it in each state, its types, and the states of its lines.
#pragma once
#include <QString>
#include <QStringList>

namespace tarn::sales {

// OM_So_Headers.CURRENT_STATE.
inline const QString SoStateNew = QStringLiteral("NEW");          // being entered
inline const QString SoStateReedit = QStringLiteral("REEDIT");    // returned to the salesman for editing
inline const QString SoStateAudit = QStringLiteral("2");          // waiting for audit
inline const QString SoStatePlanReview = QStringLiteral("21");    // waiting for planning review
inline const QString SoStateTechComment = QStringLiteral("22");   // waiting for engineering comment
inline const QString SoStateApprove = QStringLiteral("3");        // waiting for approval
inline const QString SoStatePriceHeld = QStringLiteral("31");     // held: a price is too low against cost
inline const QString SoStateApproved = QStringLiteral("4");       // approved, waiting for release
inline const QString SoStateReleased = QStringLiteral("5");       // released to the warehouse
inline const QString SoStateFinished = QStringLiteral("6");       // nothing left to deliver
inline const QString SoStateClosed = QStringLiteral("9");         // closed by hand
// What the closed-order query counts as closed ('7' and '8' are set by no sales operation).
inline const QStringList SoClosedStates{SoStateFinished, QStringLiteral("7"), QStringLiteral("8"), SoStateClosed};
// The states in which the salesman edits the order.
inline const QStringList SoEditStates{SoStateNew, SoStateReedit};
// Every state an order passes through, in the order of the flow.
inline const QStringList SoFlowStates{SoStateNew,     SoStateReedit,    SoStateAudit,    SoStatePlanReview,
                                      SoStateTechComment, SoStateApprove, SoStatePriceHeld, SoStateApproved,
                                      SoStateReleased, SoStateFinished,  SoStateClosed};

// The letter each flow step asks the configured flow (parameter 201020) to follow.
inline constexpr char16_t SoLetterSubmit = u'A';
inline constexpr char16_t SoLetterAudit = u'B';
inline constexpr char16_t SoLetterPlanReview = u'C';
inline constexpr char16_t SoLetterTechComment = u'D';

// The function codes the flow hands to the next step, as the flow spells them: the work lists
// are keyed by the menu codes (ORDERAUDIT, ORDERAPROVE), so a counter compares them without
// regard to case (SameFunctionCode).
inline const QString SoFunctionAudit = QStringLiteral("OrderAudit");
inline const QString SoFunctionPlanReview = QStringLiteral("PLANSOADT");
inline const QString SoFunctionTechComment = QStringLiteral("TECHOMCMT");
inline const QString SoFunctionPlanning = QStringLiteral("OMPLAN");
inline const QString SoFunctionApprove = QStringLiteral("OrderAprove");
// The menu codes of the work lists of the other states.
inline const QString SoMenuInput = QStringLiteral("ORDERINPUT");         // 'NEW', 'REEDIT'
inline const QString SoMenuAudit = QStringLiteral("ORDERAUDIT");         // '2'
inline const QString SoMenuApprove = QStringLiteral("ORDERAPROVE");      // '3'
inline const QString SoMenuPriceHold = QStringLiteral("CTRLSOPRICE");    // '31'
inline const QString SoMenuRelease = QStringLiteral("ORDERSEND");        // '4'
inline const QString SoMenuDelivery = QStringLiteral("INVOUTSLOR");      // '5'

// A function code and a menu code name the same work list: compared trimmed and without
// regard to case.
inline bool SameFunctionCode(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// OM_So_Headers.ORDER_TYPE (and OM_So_Lines.ORDER_TYPE where it is carried).
inline constexpr int SoTypeStandard = 1;            // "标准订单"
inline constexpr int SoTypeForecast = 10;           // "销售预测"
inline constexpr int SoTypeIndependentDemand = 2;   // written by planning

// OM_So_Headers.opState: ticked in a work list for the next batch action, or not.
inline const QString SoTicked = QStringLiteral("Y");
inline const QString SoUnticked = QStringLiteral("N");

// OM_So_Lines.CUR_STATE: 'NEW' when inserted, 'PLAN' once planning took the line; planning
// skips lines in 'CLOSED' or 'STOP'.
inline const QString SoLineNew = QStringLiteral("NEW");
inline const QString SoLinePlanned = QStringLiteral("PLAN");
inline const QString SoLineClosed = QStringLiteral("CLOSED");
inline const QString SoLineStopped = QStringLiteral("STOP");
// OM_So_Lines.OP_STATE: 'NEW' while the order is in entry (the entry forms show only these),
// 'OM_PLAN' once planning has taken the line.
inline const QString SoLineOpNew = QStringLiteral("NEW");
inline const QString SoLineOpPlanned = QStringLiteral("OM_PLAN");
// OM_So_Lines.ScheduleState written by planning; 'FIRMED' and 'OUTML' get no new promise date.
inline const QString SoScheduled = QStringLiteral("SCHEDULED");
inline const QString SoFirmed = QStringLiteral("FIRMED");
inline const QString SoOutMl = QStringLiteral("OUTML");

// OM_So_Lines_Item_Changes.USE_STATE: chosen, or used by the firming of work orders.
inline const QString SoChangeChosen = QStringLiteral("N");
inline const QString SoChangeUsed = QStringLiteral("Y");

} // namespace tarn::sales
