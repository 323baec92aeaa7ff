// The codes of the follow-up fields and the texts the monitors show for them (code-to-text
// columns): urgency, planning's reply, the supply side's replies, return handling, order
// types, supply order states and customer classes.
#pragma once
#include <QList>
#include <QPair>
#include <QString>

namespace tarn::planning {

using CodeTexts = QList<QPair<QString, QString>>;

// SOMoniType of order lines and PlanMoniType of purchase, subcontract and work-order rows.
CodeTexts UrgencyCodes();
// PlanMoniType of order lines: planning's reason category.
CodeTexts PlanReplyCodes();
// PoMoniType of purchase lines; of subcontract lines (the same and "待领料").
CodeTexts PurchaseReplyCodes();
CodeTexts SubcontractReplyCodes();
// MesMoniType of work orders: the work-order states.
CodeTexts WorkOrderStateCodes();
// OmMoniType of returned lines.
CodeTexts ReturnHandlingCodes();
// ORDER_TYPE of sales orders.
CodeTexts OrderTypeCodes();
// STATUS_CODE of purchase and subcontract orders.
CodeTexts SupplyStatusCodes();
// CONSUMER_Detail.ImportantLevel; the planning form names class B "比较重要客户".
CodeTexts CustomerClassCodes(bool planningForm = false);

// The code of a "code__name" choice: the text before "__", or the whole text.
QString CodeOfChoice(const QString& choice);

} // namespace tarn::planning
