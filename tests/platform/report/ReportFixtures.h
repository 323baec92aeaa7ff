// Small templates and data shared by the report tests.
#pragma once
#include "platform/report/DataSource.h"
#include "platform/report/Engine.h"
#include "platform/report/Template.h"
#include <memory>

namespace tarn::report::fixtures {

ReportObject TextObject(const QString& text, double x = 0, double w = 40, double h = 5);
ReportObject FieldObject(const QString& expr, double x = 0, double w = 30, double h = 5);
Band MakeBand(BandType type, double height, std::vector<ReportObject> objects = {}, const QString& dataset = {});

// "Lines": n rows (no, cat, qty, price) where cat cycles in runs of `runLength` ("A", "B" ...),
// qty = no, price = 1.5.
std::shared_ptr<TableData> LinesData(int n, int runLength = 1000000);

// Texts of the text and field items of a page, in paint order.
QStringList PageTexts(const PreparedPage& page);
// Every text of the report, page after page.
QStringList AllTexts(const PreparedReport& report);

} // namespace tarn::report::fixtures
