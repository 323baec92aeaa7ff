// Full-cost estimates of received purchase lines, subcontract lines and finished work orders:
// each estimate row is computed from the vendor's or the equipment process's rates, submitted
// in one transaction that spreads its totals onto the receipt stock lines by quantity and on to
// the lines that consumed those lots, and marks the line or order as costed.
#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <array>

namespace tarn {
class TdmUpdata;
namespace db {
class Connection;
}
} // namespace tarn

namespace tarn::finance {

class CostEstimate {
public:
    enum class Kind { Purchase, Subcontract, WorkOrder };

    struct Result {
        bool ok = true;
        QString message;   // what the operator is told when !ok
        QString rateCode;  // set when rates are missing: the vendor or equipment code to open the rate form on
        bool written = false; // an estimate row was written (false: there was one already)
    };
    struct BatchResult {
        int done = 0;  // lines or orders estimated or submitted
        Result failure; // the first failure, which stopped the batch (ok when none)
    };

    // On the window's connection (Data_01), or on a worker's of its own for the batches.
    explicit CostEstimate(TdmUpdata& dm);
    CostEstimate(TdmUpdata& dm, db::Connection& conn) : dm_(dm), conn_(conn) {}

    Result EstimatePoLine(int lineId);
    Result EstimateScLine(int lineId);
    Result EstimateWorkOrder(int wipId);
    Result SubmitPoLine(int lineId);
    Result SubmitScLine(int lineId);
    Result SubmitWorkOrder(int wipId);

    Result Estimate(Kind kind, int id);
    Result Submit(Kind kind, int id);
    // One line or order after the other, each on its own; stops at the first failure. The
    // estimate skips those already estimated or submitted, the submission those submitted.
    BatchResult EstimateAll(Kind kind, const QList<int>& ids);
    BatchResult SubmitAll(Kind kind, const QList<int>& ids);

    // The thirteen stock-line elements in Trans_Lines_Cost order: material, subcontract,
    // labour, overhead sum, then the nine overheads.
    using Amounts = std::array<double, 13>;
    static QStringList LineCostColumns();
    // The nine overheads in that order (column stems).
    static QStringList Overheads();
    // The sums of the issue lines' stock-line estimates of a subcontract line or work order.
    Amounts MaterialSums(Kind kind, int id);

    // The lists of the forms: the earliest date to list from, and the statement listing lines
    // (purchase, subcontract) or orders between two dates; `code` is a vendor or item code part.
    QDateTime DefaultStart(Kind kind);
    struct ListSql {
        QString sql;
        QVariantList values;
    };
    static ListSql ListQuery(Kind kind, const QDateTime& from, const QDateTime& to, const QString& code,
                             bool withSubmitted);
    // A work order's operations that have completion records, by line: id, TechCODE,
    // TechNAME, TechUNIT, Equip_CODE, Equip_NAME, QTY_CHECK_PASSED, TIME_NEED_IN_HOUR, the
    // summed ActFinishQty and ActUsedHour, and Estimated ('Y' once it has its estimate row).
    static ListSql OperationsQuery(int wipId);
    // The receipt stock lines of a line or order, with where they lie.
    static ListSql ReceiptQuery(Kind kind, int id);

    static const char* const Section; // message section

private:
    db::Connection& c();
    QString Msg(const char* key) const;
    Result Fail(const QString& message) const;
    // Spreads `amounts` onto the receipt lines of the kind's documents by t / q and on to their
    // consumers; inside the caller's transaction. Throws on a failed write.
    Result Spread(Kind kind, int sourceId, double accepted, const Amounts& amounts, const QString& label);
    bool MaterialsCosted(Kind kind, int id);

    TdmUpdata& dm_;
    db::Connection& conn_;
};

} // namespace tarn::finance
