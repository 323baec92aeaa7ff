// The incoming-quality monitors of purchase, subcontract and production receipts and their
// managers' variants: which inspections they list (the worst pass rate first), the filters,
// the handling and demand codes shown by name, the colour of a row, the edits they write and
// the trend of one characteristic's readings.
#pragma once
#include "planning/monitor/FollowUpCodes.h"
#include "platform/ui/ListEdits.h"
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

namespace tarn { class TSysParams; }
namespace tarn::db { class Connection; }

namespace tarn::quality {

using planning::CodeTexts;

enum class ReceiptKind { Purchase, Subcontract, Production };

// One member of the family: a receipt type, and the department's or the manager's desk.
struct MonitorVariant {
    ReceiptKind kind = ReceiptKind::Purchase;
    bool manager = false;

    static QList<MonitorVariant> All();
    QString menuCode() const;   // QINPOCTRL, QINPOCTRLA, ...
    QString parentCode() const; // the department's code, whose counter closing recounts
    QString className() const;  // TfrmQINPOCTRL, TfrmQINPOCTRL_A, ...
    QString title() const;
    QString checkType() const;  // "PO", "SC", "WIP"
    // The pass rate is rounded to two decimals (the purchase monitor only).
    bool roundsRate() const { return kind == ReceiptKind::Purchase; }
    QString listCaption() const;
    QString trendCaption() const;
    QString sourceCaption() const;
    // The pass-rate limit L, a whole-number percent (613030, 613035, 613040).
    int limit(const TSysParams& params) const;
    // The columns the desk edits and the code list of its type column.
    QString typeField() const { return manager ? QStringLiteral("AuditAskType") : QStringLiteral("DutyMoniType"); }
    QString commentField() const { return manager ? QStringLiteral("AuditAskComment") : QStringLiteral("DutyMoniComment"); }
};

// "DutyMoniType" codes (stored as the number text) and "AuditAskType" codes of a monitor.
CodeTexts HandlingCodes(ReceiptKind kind);
CodeTexts DemandCodes(ReceiptKind kind);

// What "查询" lists: the inspections of the type in the period (start 00:00 to the end
// date's last moment), of a deliverer (an entry "code__name" or a typed code), whose search
// column holds the text, of an item (production); no ORDER BY (the list sorts by PassNum).
struct MonitorFilter {
    QDate from{};
    QDate to{};
    QString deliverer{};
    QString searchColumn = QStringLiteral("INV_ITEM_CODE");
    QString searchText{};
    QString itemCode{};
};
struct MonitorStatement {
    QString select;
    QVariantList values;
};
// The columns searched by a title click; any other column searches the item code.
QString MonitorSearchColumnOf(const QString& clicked);
// Throws db::DbError for a search column the monitors do not search.
MonitorStatement MonitorList(db::Connection& conn, const MonitorVariant& variant, const MonitorFilter& filter);
// The conditions of MonitorList after the joins (inspections c, documents a, lines b).
MonitorStatement MonitorConditions(db::Connection& conn, const MonitorVariant& variant, const MonitorFilter& filter);

// Red: below the limit without a handling type; blue: below it with one; else none.
QColor MonitorRowColour(double passRate, int limit, const QString& handlingType);

// The deliverers of the type's receipt documents ("code__name"), by code; the production
// monitor lists the responsible codes alone. Its items: "code__name" of its inspections.
QStringList MonitorDeliverers(db::Connection& conn, const MonitorVariant& variant);
QStringList MonitorItems(db::Connection& conn, const MonitorVariant& variant);

// The readings of an inspection and the source order of its receipt (one '?' each: the
// inspection's ID, or its stock line's SOURCE_LINE_ID for the source).
QString ReadingsOfInspection();
QString SourceOfInspection(ReceiptKind kind);

// The desk's edits: the type and comment columns of Qlt_Check_inWH by ID, stamped with the
// operator and the server's time; a manager's demand empties the handling type.
class MonitorEdits : public ui::ListEdits {
public:
    MonitorEdits(MonitorVariant variant, QString operatorName);
    QString table() const override { return QStringLiteral("Qlt_Check_inWH"); }
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    int writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value) override;

private:
    QString stamp(db::Connection& conn) const;
    void check(db::Connection& conn, const QString& field, const QVariant& value) const;
    MonitorVariant variant_;
    QString operator_;
};

// One point of the trend of a characteristic: its code, the day and the mean of the readings.
struct ReadingPoint {
    QString code;
    QDate day;
    double mean = 0;
};
// The readings of characteristic `code` over the monitor's filter, per calendar day of the
// inspection time: the sum of the non-null, non-zero VALUE1..VALUE5 over their number.
QList<ReadingPoint> MonitorTrend(db::Connection& conn, const MonitorVariant& variant, const MonitorFilter& filter,
                               const QString& code);

} // namespace tarn::quality
