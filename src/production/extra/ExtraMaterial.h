// Extra material for firmed work orders: a request names one order, the quantities to add to
// its component lines and the rework operations to add to its routing; it passes three audit
// steps, and the final approval raises the order's extra quantities, reopens it for issue and
// turns the operations into operation lines. The supplying departments then answer each item
// line. Every step moves a request only from the state it expects, in one transaction, so a
// second click or a stale list changes nothing. Database errors reach the caller as
// db::DbError with nothing of the step stored.
#pragma once
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tarn { class TdmUpdata; }

namespace tarn::production {

struct ExtraItemLine {
    int itemId = 0;
    QString itemCode, itemName, unit;
    double quantity = 0;
};

struct ExtraOperation {
    QString techCode, techName, techUnit, description, wipTechCode;
    double hours = 0;   // TIME_NEED_IN_HOUR
    double quantity = 0; // QTY_PLAN
};

struct ExtraRequest {
    int id = 0;          // 0: not stored yet
    QString code;        // OPERATE_DOC_CODE
    int wipId = 0;
    QString wipCode, itemCode, itemName;
    double planPor = 0;
    int needById = 0;
    QString needByCode, needByName;
    QString comment;
    QList<ExtraItemLine> items;
    QList<ExtraOperation> operations;
};

class ExtraMaterial {
public:
    static constexpr const char* ListSection = "frmWipItemAddList";
    static constexpr const char* InputSection = "frmWipItemAddInput";
    static constexpr const char* ApproveSection = "frmWipItemAddAudit3";

    explicit ExtraMaterial(TdmUpdata& dm) : dm_(dm) {}

    // The headers of a state, oldest first.
    static QPair<QString, QVariantList> ListQuery(const QString& state);

    // Reads a stored request with its lines (id 0 in the result when there is none).
    ExtraRequest Read(int id);
    // The order chosen: its code, item and planned quantity (false when it is not in 5 or 6).
    bool ChooseOrder(ExtraRequest& request, int wipId);
    // The checks of saving: empty when accepted, else the key of (frmWipItemAddInput): MSG02
    // item, order or reason blank; MSG03 a negative item quantity; MSG04 an operation whose
    // quantity or hours are not above 0. Operations without a process are dropped first.
    static QString CheckInput(ExtraRequest& request);
    // Stores a checked request as a draft in one transaction: a new one gets its key, code
    // (kind 5310), document name and the server's time; a stored one only while it is still a
    // draft (false otherwise, nothing changed). Its lines replace the stored ones. Item lines
    // of items that are not component lines of the order are refused (false).
    bool SaveRequest(ExtraRequest& request);

    // "提交审批": a draft to 2, WIPITMADAD1 raised.
    bool Submit(int id);
    // "删除": a draft with its lines; false when it is no draft (any more).
    bool Delete(int id);
    // First audit: 2 to 3 when the first item line's quantity is above 0, else to 4; the
    // approver stamped, the next counter raised. The state reached, or empty when the request
    // was not in 2.
    QString Audit1(int id);
    // Second audit: 3 to 4, stamped, WIPITMADAD3 raised.
    bool Audit2(int id);
    // "返回修改": 2, 3 or 4 back to a draft; WIPITEMADD recounted.
    bool ReturnForChanges(int id);

    enum class Approval { Approved, NoOrder, NotWaiting };
    // Final approval of a request in 4: Qty_add raised on the order's component lines by the
    // item lines, the order back to 5 when a line is positive, one operation line per added
    // operation (kind 6015, working date and the day after), the request to 6 with the
    // approver's stamp, the reply counters raised by its lines of their kinds. Issue and
    // dispatch are recounted afterwards when the order came back or got operations.
    Approval Approve(int id);

    // Replies: which lines each form lists.
    enum class ReplyKind { Purchase, Production, Subcontract, All };
    // The condition of a kind over the reply list (aliases b: line, c: item).
    static QString ReplyFilter(ReplyKind kind);
    static const char* ReplyCounter(ReplyKind kind);
    // Unanswered lines of approved requests of the kind, one row per request and line (keyed by
    // LINE_ID, without order).
    static QString ReplyListQuery(ReplyKind kind);
    // The lines of approved requests created between the two dates (inclusive), answered or
    // not when `unansweredOnly` is off; else narrowed by the kind (keyed by LINE_ID, without order).
    static QPair<QString, QVariantList> QueryList(const QDate& from, const QDate& to, bool unansweredOnly,
                                                  ReplyKind kind);
    // The reply to an item line of an approved request, stamped with the operator's name
    // (a blank reply clears the name too); false when the line is not waiting for a reply
    // or the text is longer than the column.
    bool SaveReply(int lineId, const QString& reply);
    static constexpr int ReplyWidth = 200;
    // The unanswered lines of a kind (the counter's own count).
    int UnansweredCount(ReplyKind kind);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::production
