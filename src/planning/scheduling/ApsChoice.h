// Equipment choice and slot fitting for one in-house operation of a work order being scheduled:
// the candidates of its process, the passes with their start formulas, the slot test against
// the plant's booked spans and the equipment's calendar, the tooling check and, for urgent
// orders, the split of the quantity over several equipments. Works on the run's ApsPlant
// only: no statement per try.
#pragma once
#include "planning/scheduling/ApsPlant.h"
#include <QSet>
#include <functional>

namespace tarn::planning {

// Where a chosen operation runs.
struct ApsSlot {
    int equipId = 0;
    QString equipCode, equipName, deptPlace, productLine;
    int deptId = 0, mngId = 0;
    int opId = 0;
    QString opCode, opName;
    double start = 0, end = 0, hours = 0;   // day numbers; working hours of the slot
};

// The operation being placed.
struct ApsOperation {
    QString techCode, unitName;
    double secondsPerPiece = 0;     // routing time in seconds per piece
    double quantity = 0;
    double flowDays = 0;            // routing TechFlowMinite / 1440
    double predStart = 0, predEnd = 0;
    double earliestStart = 0;
    QString productLine;            // fixed for the work order (may be blank); set by an 'F' item's choice
    bool flowItem = false;          // ItemWipType 'F'
    bool urgent = false;
    double batch = 0;               // the item's MPS_BEST_NUM
    double unplaced = 0;            // urgent: what the split had not placed when it reached the horizon

    double TotalSeconds() const { return quantity * secondsPerPiece; }
    ApsSlot slot;                   // filled on success
};

// The routing time per piece in seconds from its unit.
double SecondsPerPiece(double routingQuantity, const QString& unitName);

struct ApsChoiceSettings {
    double now = 0;                 // the session date-time
    double dayHours = 8;            // standard day hours (8 when not above 0)
    bool sys302601 = true;
};

// What the choice reports: MSG24 (no candidate, detail the process; a second local entry
// "当前流水线: " + line for a flow-line item) and MSG27 (coefficient not above 0, log 10112).
struct ApsChoiceReport {
    std::function<void(const QString& key, const QString& detail, int logCode)> message;
    std::function<void(const QString& text)> localLog;
};

// One urgent part placed: the caller writes its operation row at once.
using ApsPartWriter = std::function<void(const ApsSlot& slot, double portion, double stdHours)>;

class ApsSlotFinder {
public:
    static constexpr double Step = 1.0 / 48;           // 30 minutes
    static constexpr double FirstRealDay = 40000;      // 2009-07-06: a walk before it is no slot

    ApsSlotFinder(ApsPlant& plant, ApsChoiceSettings settings, ApsChoiceReport report);

    // The equipment and slot of the operation; on success op.slot is filled (and, for an 'F'
    // item, op.productLine). Urgent: the parts go to writePart as they are placed; a split that
    // reaches the horizon before the whole quantity is placed is not found, its parts stay
    // written and op.unplaced holds the rest.
    bool ChooseEquipment(ApsOperation& op, const ApsPartWriter& writePart = {});
    // Fits the slot on the candidate's calendar and tests it against the booked spans.
    bool TryEquipSlot(const PlantTech& tech, double start, double quantity, double secondsPerPiece, ApsSlot& slot);
    // Hours of the slot (set-up + run at the coefficient) walked on the equipment's calendar
    // from `start`; false when the coefficient is not above 0 (MSG27), the walk fails, starts
    // before day 40000 or ends after the horizon.
    bool FitOnCalendar(const PlantTech& tech, double start, double quantity, double secondsPerPiece, ApsSlot& slot);
    // Every tie of the routing operation has enough tools left over [start, end).
    bool CheckTieCapacity(int routingTechId, double start, double end) const;

    int Tries() const { return tries_; }

private:
    std::vector<const PlantTech*> Candidates(const ApsOperation& op) const;
    bool Urgent(ApsOperation& op, const std::vector<const PlantTech*>& cands, const ApsPartWriter& writePart);
    double OpenStart(const ApsOperation& op, double ps, double pe, double coefficient, double offset) const;
    double WorkingDays(const ApsOperation& op, double coefficient) const;
    void Fill(const PlantTech& tech, ApsSlot& slot) const;

    ApsPlant& plant_;
    ApsChoiceSettings settings_;
    ApsChoiceReport report_;
    QSet<int> noCoefficient_;       // equipment reported for a coefficient of 0 in this choice
    int tries_ = 0;
};

} // namespace tarn::planning
