// The vocabulary of sales returns (OM_So_QUIT_Headers / OM_So_QUIT_Lines): their states, the
// menu codes of the forms that hold them in each state, the message sections and the code
// kind of their numbers.
#pragma once
#include <QString>

namespace tarn::sales {

// OM_So_QUIT_Headers.CURRENT_STATE.
inline const QString SoReturnStateNew = QStringLiteral("NEW");      // in entry
inline const QString SoReturnStateAudit = QStringLiteral("2");      // awaiting audit
inline const QString SoReturnStateApprove = QStringLiteral("3");    // awaiting approval
inline const QString SoReturnStateApproved = QStringLiteral("4");   // awaiting disposition
inline const QString SoReturnStateDisposed = QStringLiteral("6");   // disposed of
// A return of a sales order: Transaction_type and OPERATE_TYPE of every return header.
inline const QString SoReturnTransType = QStringLiteral("I");
inline const QString SoReturnOperateType = QStringLiteral("SO");
// The tick of a return for the next bulk action.
inline const QString SoReturnTicked = QStringLiteral("Y");
inline const QString SoReturnUnticked = QStringLiteral("N");

// The forms and the work lists they hold.
inline constexpr char SoReturnEntryCode[] = "OMRINPUT";
inline constexpr char SoReturnEntryClass[] = "TfrmOrderR_New";
inline constexpr char SoReturnAuditCode[] = "OMRAUDIT";
inline constexpr char SoReturnAuditClass[] = "TfrmOrderR_Audit";
inline constexpr char SoReturnApproveCode[] = "OMRAPROVE";
inline constexpr char SoReturnApproveClass[] = "TfrmOrderR_Aprove";
// The disposition's work list (returns in '4').
inline constexpr char SoReturnDisposeCode[] = "CHKSOQUIT";
// The work lists as the actions raise them (codes compare without regard to case).
inline const QString SoReturnRaiseInput = QStringLiteral("OMRInput");
inline const QString SoReturnRaiseAudit = QStringLiteral("OMRAudit");
inline const QString SoReturnRaiseApprove = QStringLiteral("OMRAprove");

// Message sections of the three forms, and that of a failed line save.
inline constexpr char SoReturnEntrySection[] = "frmOrderR_New";
inline constexpr char SoReturnAuditSection[] = "frmOrderR_Audit";
inline constexpr char SoReturnApproveSection[] = "frmOrderR_Aprove";
inline constexpr char SoReturnInputRecSection[] = "frmInv_InputRec";

// Document-code kind of return codes (tblcode_publish).
inline constexpr int SoReturnCodeKind = 2010;

} // namespace tarn::sales
