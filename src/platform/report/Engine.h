// Lays a template out over its data and evaluates every object: the prepared report.
//
// Page order: the title bands on the first page, then the page headers (on every page),
// then each master data band with its group headers and footers, then the summary bands;
// the page footers stand at the bottom of every page. A band that does not fit on the rest
// of a page starts a new one (a group header moves together with its first row). Band
// heights are fixed, so the layout is done first and [TOTALPAGES] is known when the
// objects are evaluated.
//
// Aggregates count the rows of the band's dataset in scope: a group's rows in its header
// and footer, the page's rows in page headers and footers, the rows so far in a data band
// (running totals), all rows in titles and summaries. A dataset other than the band's is
// taken whole.
#pragma once
#include "platform/report/PreparedReport.h"
#include <QString>
#include <vector>

namespace tarn::report {

class DataSource;

PreparedReport Prepare(const Template& tmpl, const DataSource& data);

struct Problem {
    int band = -1;   // index in the template, -1 for the template as a whole
    int object = -1; // index in the band, -1 for the band itself
    QString message;
    QString toString() const;
};

// What would print wrong or nothing: expressions that do not parse, names that mean nothing
// in the data, missing datasets, group bands without a partner, unknown barcode kinds.
std::vector<Problem> Validate(const Template& tmpl, const DataSource& data);

} // namespace tarn::report
