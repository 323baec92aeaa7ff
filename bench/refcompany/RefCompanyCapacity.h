// The reference company as capacity planning and the scheduler find it: manufacturing
// requirements of the made items with their operation lines on the machines' processes, the
// work orders' operation lines planned on the machines with spans that follow one another
// (the existing three lines of every work order and more, up to the load's number of lines),
// and new processing demands of the made items waiting for a take-over.
#pragma once
#include <QDate>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefCapacitySize {
    int requirements = 1500;
    int linesPerRequirement = 6;
    int loadLines = 20000;   // work-order lines with a planned span on a machine
    int demands = 1500;
    int horizonDays = 60;
};

struct RefCapacityFacts {
    int requirements = 0;
    int lines = 0;
    int loadLines = 0;
    int demands = 0;
};

// Call after RefCompany::Generate (its made items, processes, machines and work orders);
// `today` is the first day of the horizon. One transaction.
RefCapacityFacts AddCapacity(db::Connection& conn, int items, int madeItems, const QDate& today,
                             RefCapacitySize size = {});

} // namespace tarn::bench
