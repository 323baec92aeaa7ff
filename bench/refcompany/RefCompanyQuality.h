// The reference company's quality records, a further part of the generator: receipt
// inspections of the three types spread over two years before a day, each with its readings
// and its received line and document, work orders of a few departments, and operation reports
// on ticket lines of a few operations over the same years, written set-based.
#pragma once
#include <QDate>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefQualitySize {
    int months = 24;
    int inspectionsPerMonth = 5000;   // 120,000 inspections
    int readingsPerInspection = 2;
    int workOrders = 2000;
    int ticketLines = 2000;
    int operationCodes = 20;
    int operationReports = 1000000;
};

struct RefQualityFacts {
    int inspections = 0;
    int readings = 0;
    int reports = 0;
    QDate lastDay; // everything lies in the months up to this day
};

RefQualityFacts GenerateRefQuality(db::Connection& conn, const QDate& lastDay, const RefQualitySize& size = RefQualitySize());

} // namespace tarn::bench
