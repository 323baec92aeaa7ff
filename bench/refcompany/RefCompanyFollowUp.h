// The reference company as the follow-up monitors find it: 3,000 open lines of approved orders
// of customers of class 'Z' due over the next days, 6,000 purchase lines and 1,200 subcontract
// lines raised for them (item codes and vendor codes starting "FUP" and "FUV", half not received
// yet), and 1,500 work orders of "FUP" items with three operations each. Keys from FollowUpBase.
#pragma once
#include <QDate>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefFollowUpSize {
    int soLines = 3000;
    int poLines = 6000;
    int scLines = 1200;
    int workOrders = 1500;
    int operationsPerOrder = 3;
};

constexpr int FollowUpBase = 5000000;

// One transaction; `today` is the session day the lines fall due from.
void AddFollowUp(db::Connection& conn, const QDate& today, RefFollowUpSize size = {});

} // namespace tarn::bench
