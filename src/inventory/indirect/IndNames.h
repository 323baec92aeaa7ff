// The vocabulary of indirect materials (person_item_transactions_main / _detail and the
// holdings person_item_contents): document kinds and states, the forms and their menu codes,
// the work lists raised and the message sections.
#pragma once
#include <QString>

namespace tarn::inventory {

// person_item_transactions_main.Transaction_type.
inline const QString IndTypeRequest = QStringLiteral("O");   // request for issue
inline const QString IndTypeReturn = QStringLiteral("I");    // return to stock
inline const QString IndTypeTransfer = QStringLiteral("M");  // transfer to another person
inline const QString IndTypeScrap = QStringLiteral("S");     // scrap
// person_item_transactions_main.CUR_STATE (there is no 5).
inline const QString IndStateDraft = QStringLiteral("1");
inline const QString IndStateSubmitted = QStringLiteral("2");
inline const QString IndStateForwarded = QStringLiteral("3");
inline const QString IndStateApproved = QStringLiteral("4");
inline const QString IndStateDone = QStringLiteral("6");
// The stored tick of the lists.
inline const QString IndTicked = QStringLiteral("Y");
inline const QString IndUnticked = QStringLiteral("N");
// USE_TYPE of a borrowed request line.
inline const QString IndBorrowed = QStringLiteral("0");
inline const QString IndConsumed = QStringLiteral("1");

// Document-code kinds of requests and of change requests.
inline constexpr int IndRequestCodeKind = 5301;
inline constexpr int IndChangeCodeKind = 5302;
// The name of a change request (a request's name is MSG01 of its list's section).
inline const QString IndChangeDocName = QStringLiteral("非生物料变动单");

// The forms: menu code and class.
inline constexpr char IndApplyListCode[] = "INDAPPLY";
inline constexpr char IndApplyListClass[] = "TfrmIndApplyList";
inline constexpr char IndApplyInputClass[] = "TfrmIndApplyInput";
inline constexpr char IndApplyAuditCode[] = "INDAAUDIT1";
inline constexpr char IndApplyAuditClass[] = "TfrmIndApplyAudit";
inline constexpr char IndApplyAudit2Code[] = "INDAAUDIT2";
inline constexpr char IndApplyAudit2Class[] = "TfrmIndApplyAudit2";
inline constexpr char IndReturnListCode[] = "INDRETRUN";
inline constexpr char IndReturnListClass[] = "TfrmIndReturnList";
inline constexpr char IndReturnInputClass[] = "TfrmIndReturnInput";
inline constexpr char IndReturnAuditCode[] = "INDRAUDIT1";
inline constexpr char IndReturnAuditClass[] = "TfrmIndReturnAudit";
inline constexpr char IndReturnApproveCode[] = "INDRAUDIT2";
inline constexpr char IndReturnApproveClass[] = "TfrmIndReturnApprove";
inline constexpr char IndInceptCode[] = "INDRINCEPT";
inline constexpr char IndInceptClass[] = "TfrmIndRIncept";
inline constexpr char IndScrapCode[] = "INVFEIBF";
inline constexpr char IndScrapClass[] = "TfrmInvRScrap";
// The warehouse's work lists (issue, receipt of returns, scrap), raised in mixed case as the
// database compares codes without regard to case.
inline const QString IndRaiseIssue = QStringLiteral("InvOutFei");
inline const QString IndRaiseReceipt = QStringLiteral("InvInFei");
inline const QString IndRaiseScrap = QStringLiteral("InvFeiBF");
inline const QString IndRaiseIncept = QStringLiteral("INDRINCEPT");

// Message sections.
inline const QString IndApplyListSection = QStringLiteral("frmIndApplyList");
inline const QString IndApplyInputSection = QStringLiteral("frmIndApplyInput");
inline const QString IndApplyAuditSection = QStringLiteral("frmIndApplyAudit");
inline const QString IndReturnListSection = QStringLiteral("frmIndReturnList");
inline const QString IndReturnInputSection = QStringLiteral("frmIndReturnInput");
inline const QString IndReturnAuditSection = QStringLiteral("frmIndReturnAudit");
inline const QString IndInceptSection = QStringLiteral("frmIndRIncept");
inline const QString IndScrapSection = QStringLiteral("frmInvRScrap");

} // namespace tarn::inventory
