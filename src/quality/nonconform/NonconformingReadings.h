// The readings of a report on a resolution desk, corrected in place: a sample already taken
// (X1..X25 up to the samples counted) or the next one. Each change is written at once with the
// row's count, extremes and sum worked out again from its samples, under the row's lock, and
// only while the report still waits on the desk and the operator has the edit right.
#pragma once
#include "platform/ui/ListEdits.h"
#include "quality/nonconform/NonconformingReports.h"

namespace tarn::quality {

class NonconformingReadings : public ui::ListEdits {
public:
    explicit NonconformingReadings(const NonconformingReports& desk) : desk_(desk) {}

    // The readings of a report with the limits of their characteristic and "NG" where a
    // sample lies outside them; one '?', the report.
    static QString Select();
    // The sample columns the desk edits.
    static QStringList SampleFields();

    QString table() const override { return QStringLiteral("WipLineTechChkValues"); }
    // One sample of a reading row (db::DbError with the message's text when refused: another
    // column, no edit right, a report gone from the desk, a sample past the next one, no
    // number, a negative one, or a sample of a counted characteristic other than 1 (conforming) or 2).
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    int writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value) override;

private:
    const NonconformingReports& desk_;
};

} // namespace tarn::quality
