// The plant as one scheduling run sees it, loaded once by a few set queries: per equipment its
// process rows, calendar and the spans already booked on it (ordered by start), per tie its
// stock and the intervals booked on it. Times are day numbers (db/DayNumber.h). Overlap tests
// and free-gap searches are ordered searches in memory; the run books its own slots here too.
#pragma once
#include "planning/scheduling/ApsCalendar.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace tarn::db { class Connection; }

namespace tarn::planning {

class Tdm_APS;

// One process row of an equipment (WIP_EQUIPMENT_Technics).
struct PlantTech {
    int equip = 0;              // index into ApsPlant::equips
    QString techCode;
    double quantity = 1;        // capacity coefficient
    double lotQty = 0;          // pieces handled together, counts above 1
    double prepareMinutes = 0;
    bool isDefault = false;
    int opId = 0;
    QString opCode, opName;
};

struct PlantSpan {
    double end = 0;
    QString techCode;
};

struct PlantEquip {
    int id = 0;
    QString code, name;
    QChar type = QLatin1Char('B');   // 'B' single machine, 'W' work centre
    QString productLine;
    int deptId = 0;
    QString deptPlace;
    int mngId = 0;
    ApsCalendar calendar;
    std::multimap<double, PlantSpan> spans;  // by start
    double longest = 0;                      // longest span: bounds the backward search

    // A booked span intersects [start - 0.01 day, end): existing start < end and existing end >
    // start - 0.01. On a work centre only spans of the same process count.
    bool Busy(const QString& techCode, double start, double end) const;
    // The earliest moment at or after `from` where [s, s + length) is free.
    double NextFreeGap(const QString& techCode, double from, double length) const;
    void Book(const QString& techCode, double start, double end);
};

struct PlantTieBooking {
    double start = 0, end = 0;
    int need = 0;
};

struct PlantTie {
    int stock = 0;                               // TECH_TIE_ADD.QUANTITY
    std::vector<PlantTieBooking> bookings;
    // Whole tools booked by intervals overlapping [start, end).
    int Booked(double start, double end) const;
};

// A tie of a routing operation (BOM_PDT_items_Technics_TIE_ADD).
struct RoutingTie {
    int tieId = 0;
    QString code, name, description;
    int need = 0;
};

struct ApsPlant {
    static constexpr double BusyLead = 0.01;    // a line ending this close before a start blocks it

    std::vector<PlantEquip> equips;
    QHash<int, int> equipById;                            // equipment id -> index
    QHash<QString, std::vector<PlantTech>> techs;         // process -> in-use rows, by equipment id
    QHash<int, PlantTie> ties;                            // tie id
    QHash<int, std::vector<RoutingTie>> routingTies;      // routing operation id
    double horizonEnd = 0;

    // qryEquipTechQty: number of in-use process rows and their summed coefficient.
    std::pair<int, double> TechQty(const QString& techCode) const;
    PlantEquip* Equip(int id);
};

// Loads the plant: in-use equipment with department and process rows, their calendars (through
// the module, cached on the equipment), the lines of work orders not in '7', '8', '00' that lie
// on an equipment, ties with stock and bookings, and the routing ties.
// withoutProposals: the lines of proposals ('01') are left out too (a run replaces them);
// problems: where the calendar messages go instead of being shown (a worker's run).
ApsPlant LoadPlant(Tdm_APS& aps, db::Connection& conn, double horizonEnd, bool withoutProposals = false,
                   QStringList* problems = nullptr);

} // namespace tarn::planning
