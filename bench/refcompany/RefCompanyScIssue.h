// Subcontract lines open for material issue on the reference company: firmed orders ('5') of
// one subcontractor, one line each, whose material rows (dept_id -9) ask for the items with the
// most stock in lots, and the accounts of the issue voucher mapped.
#pragma once
#include <QList>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefScIssue {
    QList<int> lines;  // SC_LINE_ALL ids, each of its own order
    QList<int> items;  // the material items, most stock first
    int materialRows = 0;
};

// `lines` orders of one line each (keys from 3100001 / 31000001), `perLine` material rows of
// `need` each over the `hotItems` items with the most stock; the mapping rows 10, 20, 25, 35
// and 210. One transaction.
RefScIssue AddScIssueLines(db::Connection& conn, int lines, int perLine, int hotItems, double need);

} // namespace tarn::bench
