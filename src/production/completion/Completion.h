// Shop-floor completion reporting: the open work-ticket lines with what may still be
// processed, completion records (drafts until submitted) with their worker hours, the submit
// that checks every draft of a line on running sums before one transaction marks them and
// rolls the accepted quantities up into the ticket, the operation line and the order, the
// cancelling of lines whose order was closed, and the rescheduling of the work that follows a
// late operation. Refusals name a message key of section frmMESWKFNSHIN and write nothing.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }

namespace tarn::production {

struct CompletionSearch {
    QString equipCode;                         // the combo text before "__"
    QString techCode;
    QString column = QStringLiteral("INV_ITEN_CODE"); // INV_ITEN_CODE, INV_ITEM_NAME, WIP_CODE, MAP_NO, NamePy
    QString text;
    int oporId = 0;                            // only this ticket line
};

// What the submit needs answered; both default to yes.
struct CompletionQuestions {
    std::function<bool(const QString& key)> ask; // MSG06, MSG13 (finish total 0)
};

class Completion {
public:
    static constexpr const char* Section = "frmMESWKFNSHIN";
    static constexpr const char* MenuCode = "MESWKFNSHIN";
    static constexpr double Tolerance = 0.5;
    static constexpr double LateDays = 1.2;

    explicit Completion(TdmUpdata& dm) : dm_(dm) {}

    // The open ticket lines of open tickets of orders not in state 7 or 8: routed orders by
    // their routing step, repair ('HAND') and extra-material ('ADD') orders without it; each
    // row with CanDoQty and chkBaseNum (column names in lower case). Search texts are bound.
    QList<QVariantMap> ListTicketLines(const CompletionSearch& search);
    QVariantMap TicketLine(int oporId);
    // Equipment entries (code "__" name) and operation codes of the open ticket lines.
    QStringList EquipmentEntries();
    QStringList OperationCodes();

    QList<QVariantMap> Records(int oporId, int wipLineId);
    // A draft for the line: 0 with `refusal` (MSG01, MSG11) when there is no line or its latest
    // record is still a draft.
    int NewRecord(int oporId, QString* refusal = nullptr);
    // ActUsedHour and RemderAsk of a record of the listed line.
    static void Recalc(QVariantMap& record, const QVariantMap& line);
    // RemderAsk, the offcut weight expected back: the per-piece remainder of each good piece
    // (finished less rework) and the operation's whole weight of each failed piece (own check,
    // work and material scrap, other causes).
    static double OffcutAsked(double finished, double rework, double failed, double techWeight, double singleRemder);
    // Writes the operator's columns of a draft (recalculated); false with `refusal` for a
    // submitted or missing record (MSG39) or a start or end typed that is no day and time (MSG40,
    // the text in MessageArgs). A stored time that is no date and comes back unchanged is left
    // as it is and the other columns are written. Worker rows follow a changed whole-number
    // quantity.
    bool SaveRecord(const QVariantMap& record, QString* refusal = nullptr);
    // A draft with its product barcodes; false when submitted or missing.
    bool DeleteRecord(int recordId);

    // Worker hours (parameter 513065).
    static double StdWorkHours(const QVariantMap& line, double finish);
    bool AddWorker(int recordId, int operatorId, const QString& code, const QString& name);
    // Sets a worker's hours, clipped to the allowance (then `clipped` and MSG15).
    double SetWorkHours(int recordId, int operatorId, double hours, bool* clipped = nullptr);
    QList<QVariantMap> Workers(int recordId);

    enum class Submit { Posted, Refused, FirstArticle, Stopped };
    // Every check and question first; then one transaction marks the drafts, writes the
    // cancel log line of a zero finish and runs the roll-ups. `message`: the refusal's key.
    Submit SubmitLine(int oporId, const CompletionQuestions& q, QString* message = nullptr);

    // The listed lines whose order is now closed ('8') are closed with their log line; the
    // number closed.
    int CancelTickets(const QList<QVariantMap>& listed);
    static QString CancelLogText(const QVariantMap& line);

    // The operator's own drafts without quantity (closing the form).
    int PurgeEmptyDrafts(int userId);
    // With 513060 on, at opening: planning proposals (state 00, 01) and operation lines whose
    // order is gone, in one transaction. The number of rows removed.
    int RemoveProposals();

    // What the pages beside the records show: the order's component lines with needed, issued
    // and added quantities; the customer's requirement for the item of the order's sales line;
    // the inspection results of a record.
    QList<QVariantMap> Materials(int wipId);
    QString Requirement(int sourceLineId, int itemId);
    QList<QVariantMap> CheckResults(int recordId);
    // The working operators of an equipment (id, code, name).
    QList<QVariantMap> Operators(int equipId);

    // Whether the line's planned end lies more than 1.2 days before `now`.
    static bool IsLate(const QDateTime& planEnd, const QDateTime& now);

    // The span of `hours` working hours of an equipment from a time; false when none.
    using SpanFn = std::function<bool(int equipId, double hours, const QDateTime& from, QDateTime& start,
                                      QDateTime& end)>;
    // The later operations of the line's order and the lines queued behind it on its
    // equipment, transitively, each moved once (order successors first, depth first) on an
    // explicit worklist, written in one transaction. The number of lines moved.
    static int RescheduleFollowingOps(db::Connection& conn, int wipLineId, const QDateTime& sessionTime,
                                      const SpanFn& span);
    // The calendars of the scheduler, each equipment's loaded once per call.
    static SpanFn CalendarSpans(TdmUpdata& dm);

    // The values of the last refusal that names some: the earlier operations' passed quantity
    // and this operation's submitted quantity (MSG19), the time that is no date (MSG40).
    QStringList MessageArgs() const { return args_; }
    // The processed quantity of the drafts the last posted submit took (what decides whether
    // the work that follows is moved).
    double SubmittedFinish() const { return submittedFinish_; }

private:
    double CanDoQty(const QVariantMap& row);
    double ChkBaseNum(int pdtTechId);
    TdmUpdata& dm_;
    QStringList args_;
    double submittedFinish_ = 0;
};

} // namespace tarn::production
