// Work orders open for material issue on the reference company: firmed orders ('5') of one
// issuing department whose component lines ask for the items with the most stock, unposted
// issue documents of some of them (one line per component, each from its item's first lot),
// and the accounts of the issue voucher mapped.
#pragma once
#include <QList>
#include <QString>

namespace tarn::db { class Connection; }

namespace tarn::bench {

struct RefWipIssue {
    QList<int> orders;     // WIP_Main ids of the kit orders
    QList<int> posting;    // WIP_Main ids of the orders with an unposted document
    QList<int> documents;  // their documents, in the same order
    QList<int> items;      // the component items, most stock first
};

// The accounts of the work-order stock vouchers (material stock 10, made 20, subcontracted 25,
// work in process 230): rows accountBase + role named code + role, mapped in FnAcFetch.
void MapWipVoucherAccounts(db::Connection& conn, int accountBase, const QString& code, const QString& name);

// `orders` kit orders of `perOrder` component lines of `need` each, and `posting` orders of
// `lines` component lines of `take` each with their unposted documents, over the `hotItems`
// items with the most stock; the mapping rows 10, 20, 25 and 230. One transaction.
RefWipIssue AddWipIssueOrders(db::Connection& conn, int orders, int perOrder, double need, int posting, int lines, double take,
                              int hotItems);

} // namespace tarn::bench
