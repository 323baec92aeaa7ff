// The confirmations of a return receipt (the SORPASSINV stock document a return's disposition
// makes, its quantities negative): the sales department confirms the ticked receipts in '4'
// and passes them to finance ('5', work list FINORRDADT); finance agrees to the ticked
// receipts in '5': positive quantities become negative, the lines are marked confirmed
// (opState 'Y') and the receipt goes to '6' with its tick cleared.
#pragma once
#include <QString>
#include <QVariantList>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }

namespace tarn::sales {

inline constexpr char ReceiptDeptCode[] = "OMRINVINDA";
inline constexpr char ReceiptDeptClass[] = "TfrmOrderR_DeptEAudit";
inline constexpr char ReceiptDeptMessages[] = "frmOrderR_DeptEAudit";
inline constexpr char ReceiptFinCode[] = "FINORRDADT";
inline constexpr char ReceiptFinClass[] = "TfrmOrderR_FinEAudit";
inline constexpr char ReceiptAtDept[] = "4";
inline constexpr char ReceiptAtFinance[] = "5";
inline constexpr char ReceiptConfirmed[] = "6";

// The return receipts in a state, as a condition on the header table under `alias`, the
// state bound to its '?'.
QString ReturnReceiptsIn(const QString& alias);

// The list of the receipts in a state ('?': the state) with their tick and the return's code.
QString ReturnReceiptListSelect();
// The lines of a receipt ('?': its key).
QString ReturnReceiptLinesSelect();

// "提交财务": every ticked receipt in '4' goes to '5' (the tick stays) and FINORRDADT is raised;
// the receipts moved (0: none was ticked, nothing changed).
int ConfirmReceiptsByDept(TdmUpdata& dm);
// "同意退货并汇总": the ticked receipts in '5', read once, in one transaction: their positive
// quantities (Trans_QUANTITY, QTY_DEPT_AFFIRM, QTY_FIN_AFFIRM) negated, their lines marked
// 'Y', the receipts to '6' with the tick 'N'. A failed statement, or a receipt that left '5'
// meanwhile, rolls everything back (db::DbError). Returns the receipts confirmed.
int ConfirmReceiptsByFinance(db::Connection& conn);

} // namespace tarn::sales
