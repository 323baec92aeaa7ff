// The rows a scheduling run leaves: proposal work orders (state '01'), their planned operation
// lines and the ties those lines book. They are appended to the run's buffers with keys from
// blocks the run reserves, booked into the run's plant at once (so later choices see them), and
// written by the run in its one transaction (Write).
#pragma once
#include "planning/scheduling/ApsChoice.h"
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace tarn::db { class Connection; }

namespace tarn::planning {

// One row to insert: columns and their values in order.
struct ApsRow {
    std::vector<std::pair<QString, QVariant>> cells;
    void Set(const QString& column, const QVariant& value) { cells.emplace_back(column, value); }
    QVariant Get(const QString& column) const;
    // Replaces the value of a column already set (else sets it).
    void Put(const QString& column, const QVariant& value);
};

struct ApsItemInfo {
    int id = 0;
    QString code, name, itemSpec, mapNo;
    int remainderId = 0;
    QString remainderCode, remainderUnit;
};

struct ApsWorkOrderIn {
    int requisitionId = 0;
    QString sourceType;
    ApsItemInfo item;
    double quantity = 0;
    double requestedStart = 0;      // day numbers
    double planStart = 0, planEnd = 0;
    int soLineId = 0;
    QString soLineIds;
    QString cstAddedInfo, soDescription;   // of the chosen sales-order line
};

// A routing row (BOM_PDT_items_Technics) as the operation line copies it.
struct ApsRoutingRow {
    int id = 0, itemId = 0;
    QString code, name, unitName, description, barCodeOk, checkFirst, ndTechCheck, outMes;
    int snNum = 0, snBefore = 0, snAfter = 0, workerNum = 0, snInProduct = 0;
    double scrapRate = 0, singleCompensate = 0, remainder = 0, weight = 0, unitPrice = 0, makePrice = 0;
};

struct ApsLineIn {
    enum class Kind { Equipment, Outsourced, NoEquipment };
    Kind kind = Kind::Equipment;
    int mainId = 0;
    QString wipCode;
    ApsRoutingRow routing;
    ApsItemInfo item;               // from the item cache; id 0: not there
    double quantity = 0;
    double stdHours = 0;
    double earliestStart = 0;
    ApsSlot slot;                   // the equipment's slot; for the others start, end (and hours)
    QString vendorCode, vendorName; // outsourced
    double outDoHours = 0;          // outsourced: its hours
};

class ApsProposals {
public:
    // nextWipCode / nextLineCode: the run's code rules (kinds 1 and 6) and counters.
    ApsProposals(db::Connection& conn, ApsPlant& plant, std::function<QString()> nextWipCode,
                 std::function<QString()> nextLineCode);

    // Reserves key blocks of WIP_Main and WIP_LINES for about this many rows; more are reserved
    // when they run out. false when none could be reserved.
    bool ReserveKeys(int workOrders, int lines);

    // Appends a proposal work order; its id (0 when no key could be reserved).
    int CreateWorkOrder(const ApsWorkOrderIn& in);
    // The planned start and end of a buffered work order, once its operations are placed.
    void SetWorkOrderPlan(int id, double start, double end);
    // Appends a planned operation line, books its span on the equipment and copies its ties;
    // its id (0 when no key could be reserved).
    int WriteWipLine(const ApsLineIn& in);
    // One WIP_LINES_TIE_ADD row per tie of the routing operation, booked over the line's span.
    void WriteLineTies(int routingTechId, int lineId, double start, double end);

    // Inserts every buffered row (inside the caller's transaction) and empties the buffers.
    void Write(db::Connection& conn);
    // Statements Write issued (multi-row inserts).
    long Statements() const { return statements_; }

    const std::vector<ApsRow>& WorkOrders() const { return mains_; }
    const std::vector<ApsRow>& Lines() const { return lines_; }
    const std::vector<ApsRow>& Ties() const { return ties_; }

private:
    struct Block {
        int next = 0, last = -1;
    };
    int Take(Block& b, const QString& table, const QString& key, int size);

    db::Connection& conn_;
    ApsPlant& plant_;
    std::function<QString()> nextWipCode_, nextLineCode_;
    Block wipKeys_, lineKeys_;
    int wipBlock_ = 50, lineBlock_ = 300;
    std::vector<ApsRow> mains_, lines_, ties_;
    long statements_ = 0;
};

} // namespace tarn::planning
