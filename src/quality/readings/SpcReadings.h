// The reading rows the trend report and its control charts use: inspected reports of
// operations that require inspection, inside the date window, narrowed by the pickers, with
// the limits of their characteristic.
#pragma once
#include "quality/readings/SpcStatistics.h"
#include <QDate>
#include <QString>
#include <QVariantList>

namespace tarn::db {
class Connection;
class Dialect;
}

namespace tarn::quality {

struct SpcFilter {
    QDate from, to;      // whole days, both included
    QString itemCode, techCode, equipCode, operatorCode;
    int specId = 0;      // the characteristic (BOM_PDT_items_Technics_special.id)
    bool operator==(const SpcFilter&) const = default;
};

struct SpcSelection {
    std::vector<SpcSubgroup> rows; // samples of each reading row, in report order
    int askChkNum = 0;             // of the first row
    int type = -1;                 // BAS_Check_special.TYPE of the first row's characteristic, -1 when none
    double usl = 0, lsl = 0, design = 0;
};

class SpcReadings {
public:
    // The selected reading rows in report order (a report whose time is a text an older version
    // kept lies in no window) (as the charts read them); every value bound.
    static QString ListSql(const db::Dialect& dialect, const SpcFilter& f, QVariantList& values);
    // The list of the first tab: the rows of ListSql with each row's smallest, mean and largest
    // sample (chkMin, chkaverage, chkMax) taken from its samples X1 .. X<chkNum>; empty for a
    // counted characteristic's row (its samples are pass/fail codes).
    static QString ListWithFiguresSql(const db::Dialect& dialect, const SpcFilter& f, QVariantList& values);
    static SpcSelection Load(db::Connection& c, const SpcFilter& f);
};

} // namespace tarn::quality
