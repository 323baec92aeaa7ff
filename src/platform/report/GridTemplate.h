// A plain table over one dataset (the grid layout of a report): title, column captions on
// every page, one row per record, page numbers in the footer.
#pragma once
#include "platform/report/Template.h"
#include <vector>

namespace tarn::report {

class Dataset;

struct GridColumn {
    QString field;
    QString caption;    // the field name when empty
    double width = 0;   // mm; 0 shares the width left over
    QString format;
    HAlign align = HAlign::Left;
};

// Columns wider than the page in total are narrowed in proportion.
Template MakeGridTemplate(const QString& title, const QString& dataset, const std::vector<GridColumn>& columns,
                          const PageSetup& page = {});
// Every column of a dataset; numeric columns (by their first non-empty value) align right.
std::vector<GridColumn> GridColumnsOf(const Dataset& data);

} // namespace tarn::report
