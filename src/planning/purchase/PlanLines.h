// Requirement lines a planner adds to the latest run: a hand line entered in the dialog, and
// the reorder-point lines of the purchased items whose stock is below their safety stock.
#pragma once
#include "planning/purchase/PlanGeneration.h"
#include <QDateTime>
#include <QString>

namespace tarn::planning {

constexpr int PlanCodeKind = 201; // numbering of the plan codes
constexpr int LineAddedLog = 10003;

// Who adds, and when.
struct LineStamp {
    int userId = 0;
    QString userName;
    QDateTime sessionNow;
};

// A hand line as the dialog holds it.
struct HandLine {
    int id = 0;
    int runId = 0;
    QString planCode;
    QString sourceType = QStringLiteral("HAND");
    int itemId = 0;
    QString itemCode;
    QString itemName;
    QString mapNo;
    QString itemSpec;
    double planPor = 0;
    QDateTime planDate;
    QDateTime receiveDate;
    QString engComment;
};

// The message key (of section frmPlanPRHand) that refuses the line, empty when it may be
// saved: MSG01 without item name or with a quantity below 0.00001, MSG04 without item.
QString CheckHandLine(const HandLine& line);
// Inserts a checked line: a plan date before the session date becomes the next day, the
// period date is the session date; 'HAND' main type, open and selected, stamped. The log
// entry (`log`) is written in the same transaction.
void SaveHandLine(db::Connection& conn, const PlanKind& kind, HandLine line, const LineStamp& stamp,
                  const std::function<void(db::Connection&)>& log = {});

// The ROP lines of the run not taken up yet are deleted; the count.
int DeleteUntakenRop(db::Connection& conn, const PlanKind& kind, int runId);

// One candidate of the reorder point.
struct RopCandidate {
    int itemId = 0;
    QString code, name, mapNo, itemSpec;
    double safety = 0;
    double onHand = 0;
};
// Items of the kind's source type with safety stock above what their locations hold and no
// line in any run, by code.
std::vector<RopCandidate> RopCandidates(db::Connection& conn, const PlanKind& kind);

// The reorder-point step in one transaction: the untaken ROP lines deleted, then a line per
// candidate (PLAN_POR = safety - on hand, planned `now`, received 20 days later, period the
// run's first line's or `now`), each with a new key, a plan code (`nextCode`) and a log entry
// (`log` of the code). Returns the lines added; a code refused ("error") throws.
struct RopHooks {
    std::function<int(db::Connection&, int count)> reserveKeys; // first of `count` keys
    std::function<QString(db::Connection&)> nextCode;
    std::function<void(db::Connection&, const QString& code)> log;
};
int AddReorderPointLines(db::Connection& conn, const PlanKind& kind, int runId, const LineStamp& stamp,
                         const QDateTime& now, const RopHooks& hooks, ui::RunContext* ctx = nullptr);

} // namespace tarn::planning
