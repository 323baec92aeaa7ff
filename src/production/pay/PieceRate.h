// Piece-rate pay of the shop floor, read from the completion records of a period: per operator
// the quantities finished, passed and accepted by concession priced at the unit price recorded
// with each completion, and the compensation due where a record's loss exceeds the operation's
// allowed loss rate; the records themselves; and the work done on repair orders. Read-only.
// A record belongs to the period when its end lies from the start of the first day to before
// the start of the day after the last. Filter texts are bound.
#pragma once
#include "planning/inquiry/ItemInquiry.h"
#include <QDate>

namespace tarn::production {

using planning::BoundQuery;

struct PayFilter {
    QDate from;
    QDate to;
    QString operatorCode;   // a prefix of the operator's code (blank: every operator)
    QString operationCode;  // a part of the operation's code (blank: every operation)
};

class PieceRate {
public:
    static constexpr const char* MenuCode = "FCTPCSNUM";

    // Per operator (OperatorManCode, OperatorManName), by code: doall, AllMoney,
    // QTY_CHECK_PASSED, passMny, QTY_CONCESSION, ConPassMny, heErrQty, actErrQty, ndPay. Only the
    // period applies; records of lines that match no routing operation of their item's product
    // BOM take no part. The excess loss is judged per record.
    static BoundQuery Summary(const QDate& from, const QDate& to);
    // The records of the period with their work-order and ticket lines; techUnitPirce is the
    // line's current unit price and PriceChanged 1 where the recorded price differs (key id).
    static BoundQuery Records(const PayFilter& filter);
    // The records of the period on repair orders (source 'HAND'), without the line's prices.
    static BoundQuery Repairs(const PayFilter& filter);

    // Titles of the exports of the summary and of the records.
    static QString SummaryTitle(const QDate& from, const QDate& to);
    static QString RecordsTitle(const QDate& from, const QDate& to);
};

} // namespace tarn::production
