// Inspection of a submitted completion report: its characteristics, the reading rows made when
// collection starts and written as each sample is taken, re-inspection, and the save that
// checks the quantities and samples, closes the report (non-conforming when a sample is out of
// its limits) and rolls it up into the ticket line, the routing line and the order's flow.
#pragma once
#include "platform/ui/ListEdits.h"
#include "quality/readings/ReadingCollector.h"
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace tarn {
class TdmUpdata;
}

namespace tarn::quality {

struct OperationCharacteristic {
    int id = 0;
    QString code, name, description;
    bool measured = false;
    double stdValue = 0, left = 0, right = 0;
    int askChkNum = 0;
    int imageId = 0;
    double stdMax() const { return stdValue + right; }
    double stdMin() const { return stdValue - left < 0 ? 0 : stdValue - left; }
};

// The quantities of a report the inspector may change.
struct ReportQuantities {
    double finished = 0, passed = 0, concession = 0, rework = 0, workScrap = 0, materialScrap = 0, other = 0;
    double operatorScrap = 0, sentToCheck = 0; // not edited here, part of the checks
};

class OperationInspection {
public:
    explicit OperationInspection(TdmUpdata& dm) : dm_(dm) {}

    // The characteristics of the routing line's step in the item's product routing.
    std::vector<OperationCharacteristic> Characteristics(int wipLineId);
    // The report's reading rows, by characteristic (ids in `rowIds`, same order).
    std::vector<ReadingRow> Readings(int reportId, std::vector<int>* rowIds = nullptr);

    // Makes the missing reading rows of the report; the refusal text, empty when started.
    QString StartCollection(int reportId);
    // Writes a row's samples onto the stored row of its key, only adding samples: false when
    // nothing was written, and `refusal` then says why: the row was removed or made anew by a
    // re-inspection meanwhile, or the report is inspected (ReadingsGoneText); another
    // collection took this sample first (SamplesTakenText).
    bool WriteReading(int reportId, const ReadingRow& row, QString* refusal = nullptr);
    // Removes every reading of the report; false, and nothing removed, when the report is
    // inspected (its result stands on them) or gone.
    bool Reinspect(int reportId);

    // Sample numbers with a value out of its characteristic's limits (a limit itself is out),
    // counted up to the first number no row holds a value for.
    int BadSamples(int reportId);

    // The report's quantities as stored.
    ReportQuantities Quantities(int reportId);
    // Checks a change of the report's quantities from `before` and writes it with its offcut
    // weight (RemderAsk) and its log entry, then rolls the report up as the completion
    // reporting does: false (nothing written) when refused, with the message shown when there
    // is one.
    // A report without inspection may not lower passed + concession: those two are put back
    // with a message and the rest of the change goes on.
    bool Edit(int reportId, const ReportQuantities& before, ReportQuantities after);

    enum class Saved { Done, Refused };
    // Checks and closes the report (messages and questions through the operator).
    Saved Save(int reportId);

    static QString BalanceText() { return QStringLiteral("加工数量应等于后面 7 项之和！"); }
    // A sample not stored, or readings removed under a save, by another client's re-inspection.
    static QString ReadingsGoneText() { return QStringLiteral("该记录的检验值已被重检或已检验完毕，本次检验值没有保存，请重新查询后再检测！"); }
    // A sample not stored, or readings changed under a save, because another client's
    // collection took samples of the same rows first (frm_TECHFNSHCK, MSG01).
    QString SamplesTakenText() const;
    static QString InspectedText() { return QStringLiteral("该记录已检验完毕，不能重检！"); }

private:
    // Holds the report's row (in the caller's transaction) while it is not inspected: false when
    // it is inspected or gone.
    bool HoldOpenReport(int reportId);
    // The report's reading rows as stored: key -> samples taken.
    std::map<int, int> StoredSamples(int reportId);
    TdmUpdata& dm_;
};

// What the inspector notes on a report not yet inspected (a fine with its reason, a remark, the
// inspector's name), each value written at once; a report inspected meanwhile is left as it is.
class InspectionNotes : public ui::ListEdits {
public:
    explicit InspectionNotes(TdmUpdata& dm) : dm_(dm) {}
    static const QStringList& Fields();
    QString table() const override { return QStringLiteral("WIP_TECH_OPOR_Detail"); }
    // A fine that is no number or below 0, or a report already inspected, is refused (db::DbError).
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    int writeAll(db::Connection&, const ui::ListSelection&, const QString&, const QVariant&) override { return 0; }

private:
    TdmUpdata& dm_;
};

} // namespace tarn::quality
