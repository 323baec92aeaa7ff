// The disposition of approved sales returns (CHKSOQUIT): the returns in '4', their header
// instructions and per line the quantity received and its split into restock, degraded stock,
// rework and scrap. Disposing of a return writes, in one transaction, the return receipt for
// sales and finance (SORPASSINV), the stock-ins of the restocked, degraded and scrapped goods
// (SORINV, SORDEGREE, SORSCRAP), one rework order per line with a rework quantity, the
// returned quantities on the order lines and state '6' on the return.
#pragma once
#include "platform/ui/DocumentData.h"
#include <QString>

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

inline constexpr const char* ReturnDisposalCode = "CHKSOQUIT";
inline constexpr const char* ReturnDisposalClass = "TfrmChk_SO_QUIT";
inline constexpr const char* ReturnDisposalSection = "frmChk_SO_QUIT";
// Tarnsys_state row of the APS run lock: while it is 1 nothing is disposed of.
inline constexpr int ReturnApsLockRow = 5101;

// One line's received quantity and its split, as entered.
struct ReturnLineSplit {
    double received = 0; // BACK_QUANTITY_ACT
    double restock = 0;  // QTY_INV_DIRECT
    double degraded = 0; // QTY_INV_DEGREE
    double rework = 0;   // QTY_TO_WKSP
    double scrap = 0;    // QTY_SCRAP
};

enum class SplitFault { None, Negative, Mismatch };
// No quantity may be negative, and the four parts must add up to the received quantity
// within 0.0001.
SplitFault CheckSplit(const ReturnLineSplit& split);

// What a disposition made; `message` says why nothing was (empty when it was done).
struct DisposalOutcome {
    bool done = false;
    QString message;
    bool restocked = false; // a SORINV document
    bool degraded = false;  // a SORDEGREE document
    bool scrapped = false;  // a SORSCRAP document
    int reworkOrders = 0;
    QVariant receiptId; // the SORPASSINV document
};

class TSoReturnDisposal : public ui::TableDocument {
public:
    explicit TSoReturnDisposal(TdmUpdata& dm);

    // Why the return shown cannot be disposed of as entered (no return, a blank instruction,
    // a line's split); empty when it can. Reads the saved values shown.
    QString CheckDisposal();
    // Disposes of the return shown (btnSendClick after the question). Nothing stays when
    // anything fails; the return then stays in '4' with its entries. After the commit the
    // order goes to '4' with parameter 201055 and the work-list counters are raised.
    DisposalOutcome Dispose();
    // "返回修改": the return shown goes back to entry ('4' -> 'NEW', the tick kept) and the
    // OMRINPUT counter is raised; throws db::DbError when another operator moved it first.
    void ReturnToEntry();
    // The order line takes back `quantity` (BACK_QUANTITY += quantity; with 201055 TellSendQty
    // := ordered - cancelled - shipped + returned before + quantity), in one statement that
    // refuses to return more than shipped - cancelled - already returned. False when the line
    // is missing or the quantity is more than it may take back.
    bool AddBackToOrderLine(int orderLineId, double quantity);

    QString Msg(const char* key) const;

private:
    TdmUpdata& dm_;
};

} // namespace tarn::sales
