// The input a scheduling run loads once and the changes it works out in memory before its one
// write (internal to the run).
#pragma once
#include "planning/scheduling/ApsKit.h"
#include "planning/scheduling/ApsPlant.h"
#include "planning/scheduling/ApsProposals.h"
#include "planning/scheduling/Tdm_APS.h"
#include "shared/TdmUpdata.h"
#include <QHash>
#include <QSet>
#include <QStringList>
#include <vector>

namespace tarn::planning {

// Times below are day numbers (db/DayNumber.h); 0 stands for none.
struct RunReq {
    int id = 0, itemId = 0;
    double planPor = 0;
    double periodsDate = 0, periodsTime = 0, receiveTime = 0;
    QString sourceType, soLines;
    int sourceLine = 0;
    bool urgentNeed = false, kitted = false;
    double stdHours = 0;
};

struct RunReqLine {
    int sn = 0;
    bool sendOut = false;
    double outHours = 0;
};

struct RunDepend {
    int wipRID = 0, subWipRID = 0;
    double begin = 0, end = 0;
};

struct RunItem {
    ApsItemInfo info;
    QString unit, unitType, wipType, sourceType;
    int bomId = 0, lowLevel = 0, leadTime = 0;
    double bestNum = 0;
};

struct RunRouting {
    ApsRoutingRow row;
    QString techType, vendorCode, vendorName;
    double quantity = 0, flowMinutes = 0;
};

struct RunOpenSoLine {
    int id = 0, itemId = 0;
    double quantity = 0;
};

struct RunCalcRow {
    int id = 0, itemId = 0;
    QStringList soLines;
};

struct ApsRunInput {
    double now = 0, horizonEnd = 0, earliestDate = 0;
    QDate runDate;
    int maxLowLevel = 0;
    int mrpMainId = 0;
    bool mrpPlansMade = false;
    std::vector<RunReq> reqs;                           // in the order of the run
    QHash<int, std::vector<RunReqLine>> reqLines;       // by requisition
    std::vector<RunDepend> depends;
    QHash<int, RunItem> items;
    QHash<int, std::vector<RunRouting>> routings;       // by item: group, SN_NUM, id
    QSet<QPair<int, int>> wipDown;                      // (item, order line) with a work order in '5' to '7'
    QHash<int, QPair<QString, QString>> soLineText;     // order line: CstAddedInfo, DESCRIPTION
    QHash<int, QPair<double, double>> soLineSpan;       // order line: span of its other work orders
    std::vector<Tdm_APS::SolWipNeed> solNeeds;          // with 201040 on
    QHash<QPair<QString, QString>, double> unitChange;  // (unit type, unit): CHANGE_NUM
    std::vector<RunOpenSoLine> openSoLines;             // by item, requested date
    QStringList undatedSoLines;                         // their requested days that name none, named
    std::vector<RunCalcRow> calcRows;                   // need rows of the current MRP run
    TdmUpdata::WeekFlags stdFlags{};
    TdmUpdata::CalendarExceptions exceptions;
    ApsKit kit;
    ApsPlant plant;
};

struct RunSoMark {
    double start = 0, end = 0, quantity = 0;
};

struct ApsRunChanges {
    QHash<int, double> movedStart;                  // requisition: new Periods_Time / Periods_Date
    QSet<int> haveSet;                              // dependency rows of these waiting requisitions
    QHash<int, QPair<double, double>> actDates;     // awaited requisition: planned start, end
    QHash<int, RunSoMark> soMarks;                  // order line
    QHash<int, double> planDates;                   // order line: PLAN_DATE
    QHash<int, QPair<double, double>> needDates;    // MRP row: release date, need date
    std::vector<std::pair<int, QString>> opLogs;    // operation log: code, text
    QStringList localLog;                           // "caption\ttext"
    int scheduled = 0, skipped = 0, failed = 0;
};

} // namespace tarn::planning
