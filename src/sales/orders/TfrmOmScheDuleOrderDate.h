// The promise-date estimate of one order line (交期预估), a class without window: the line's
// process load is booked with planning from today plus the longest lead time of its bought
// components, and the day the load is finished plus the buffer days (parameter 201001)
// becomes the line's PROMISE_DATE and REQUESTED_DATE_CUR. A line is estimated once: its
// marker in MPS_CRPCALID is inserted first, in the same transaction as the booking.
#pragma once
#include <QDate>
#include <QString>
#include <optional>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }

namespace tarn::sales {

class SoPlanningHooks;

class TfrmOmScheDuleOrderDate {
public:
    static constexpr const char* ClassName = "TfrmOmScheDuleOrderDate";
    static constexpr const char* Section = "frmOmScheDuleOrderDate";

    TfrmOmScheDuleOrderDate(TdmUpdata& dm, db::Connection& conn, SoPlanningHooks& planning);

    // The line handed over by the entry form.
    void SetLine(const QString& itemCode, const QString& quantityText, int itemId, int lineId);
    // "包含采购件的货期（选）": the load starts after the bought components' lead time (on), else
    // tomorrow.
    bool includePurchaseLeadTime = true;

    // Runs the estimate: the promise date written to the line, or nothing after its message
    // (nothing changed then).
    std::optional<QDate> Calculate();

    // The longest FULL_LEAD_TIME of the bought components (PO or no type) under the bill node.
    int PurchaseLeadDays(int bomId);

private:
    void show(const char* section, const char* key);

    TdmUpdata& dm_;
    db::Connection& conn_;
    SoPlanningHooks& planning_;
    QString itemCode_;
    QString quantityText_;
    int itemId_ = 0;
    int lineId_ = 0;
};

} // namespace tarn::sales
