// Workshop material returns: a request accounts for the unconsumed balance of one closed work
// order component by component (returned, over-used in process, work scrap, material scrap)
// and passes three approval levels before the warehouse receives it. The component lines'
// Back_state follows the request. Every step that changes more than one row runs in one
// transaction, and state moves name the state they expect, so a second operator or a stale
// list changes nothing. Database errors reach the caller as db::DbError with nothing stored.
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

namespace tarn { class TdmUpdata; }

namespace tarn::production {

struct ReturnDetail {
    int id = 0;
    int itemId = 0;
    QString itemCode;
    double need = 0;       // QTY_NEED, the balance
    double usedInWip = 0;  // QTY_USED_IN_WIP
    double scrap = 0;      // QTY_SCRAP
    double source = 0;     // QTY_SOURCE
    double back = 0;       // QTY_BACK
};

class WorkshopReturn {
public:
    static constexpr const char* AskSection = "frmWipSubItemBkAsk";
    static constexpr const char* InputSection = "frmWipSubItemBkInput";
    // The tolerance of a detail row's sum against its balance.
    static constexpr double Tolerance = 0.000001;

    explicit WorkshopReturn(TdmUpdata& dm) : dm_(dm) {}

    // Closed orders that still have a free component line with an unconsumed balance: ID,
    // WIP_CODE, INV_ITEN_CODE, INV_ITEM_NAME, UNIT_CODE; each order once.
    static QString CandidateQuery();

    // A new request in preparation ('1') with its one item row, the operator as requester and
    // the server's time; the header's ID.
    int Create();
    // The item row of a request (0 when there is none).
    int ItemRowOf(int requestId);
    // The remark ("退库说明") of a request in preparation; false when it is not.
    bool SetComment(int requestId, const QString& comment);
    // The requester: an operator of Detail by code; false when there is none.
    bool SetRequester(int requestId, const QString& operatorCode);

    // Puts the closed order on the request's item row in one transaction: the former order's
    // detail rows are removed and its lines freed ('0'), the order's values copied, one detail
    // row written per component line with a balance (302045 pre-fills the whole part as
    // returned and the rest, to 711901 decimals, as material scrap), its lines marked '1'.
    // False when the request is not in preparation or the order is no candidate.
    bool ChooseOrder(int requestId, int wipId);
    // Whether choosing another order would drop detail rows (the MSG09 question).
    bool HasDetails(int requestId);

    // QTY_BACK of a detail row: the balance less the other three, 0 below the tolerance.
    static double BackOf(double need, double usedInWip, double scrap, double source);
    // Stores the three typed quantities and the derived QTY_BACK of a detail row of a request
    // in preparation; negative quantities are refused (false, nothing stored).
    bool SetQuantities(int detailId, double usedInWip, double scrap, double source, const QString& comment = {});
    QList<ReturnDetail> Details(int requestId);

    enum class Submit { Submitted, DuplicateItem, Unbalanced, Negative, NotInPreparation, NoOrder };
    // "提交审批": every detail row must add up to its balance within the tolerance, without a
    // negative quantity; then the request goes to '2' and its order's lines to '2' in one
    // transaction and WIPITMBKAD1 is raised. Nothing changes on a refusal.
    Submit SubmitRequest(int requestId);

    // "取消退库" and "删除": a request in preparation with its rows; its order's lines cleared.
    bool Delete(int requestId);

    // Approvals: level 1 ('2' to '3', lines '3'), 2 ('3' to '4'), 3 ('4' to '5') with the
    // approver's stamp and the next counter; false when the request was not in the state.
    bool Approve(int requestId, int level);
    // "返回修改" from an approval level (1..3): back to '1', WIPITMBKASK raised.
    bool SendBack(int requestId, int level);
    static QString StateOfLevel(int level);
    static const char* CounterOfLevel(int level);
    static const char* MenuOfLevel(int level);

    // The list's close sweep: item rows without header (their orders cleared) and detail rows
    // without item row go; with no request in preparation, orders still marked '1' are freed.
    void Sweep();

    // Requests in state, oldest first.
    static QPair<QString, QVariantList> ListQuery(const QString& state);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::production
