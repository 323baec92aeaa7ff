// Purchase orders from the vendors' suggested lines of an MRP run: one order in preparation
// per vendor, one line per open suggestion, priced from the vendor's price row. The whole
// generation is one transaction on the caller's connection (a worker of a long run): orders,
// lines, the suggestions taken and the purge of empty orders commit together, and a failing
// line or a cancel leaves everything as it was. Widget-free; the form says the messages.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace tarn {
class TdmUpdata;
namespace db { class Connection; }
namespace ui { class RunContext; }
} // namespace tarn

namespace tarn::purchasing {

class PoFromPlan {
public:
    struct Result {
        int orders = 0;
        int lines = 0;
        QStringList unknownVendors;    // vendor codes without a vendor row (their lines stay open)
        QStringList itemsWithoutPrice; // item codes priced 0 (no quota-and-price row)
        bool nothingOpen = false;      // the run had no open suggestion: nothing was done
    };

    // The session's values are taken here, on the window's thread.
    explicit PoFromPlan(TdmUpdata& dm);

    // Orders from the open suggestions of run `runId`. A suggestion claimed meanwhile by another
    // buyer is left out. Throws db::DbError (naming the item of a failing line) or
    // ui::RunCancelled with nothing written.
    Result Generate(db::Connection& conn, int runId, ui::RunContext* ctx = nullptr);

    // The messages of a result, in the order they are said after the commit: one per unknown
    // vendor and one per item without a price row (the section's MSG02 + code + MSG03).
    QStringList Messages(const Result& result) const;

private:
    TdmUpdata& dm_;
    int userId_ = 0;
    QDate today_;
    bool deptScope_ = false; // 400001
    int priceFactor_ = 0;    // 401010
    int tolerance_ = 0;      // 711045
    QString lineFailed_, lineFailedEnd_, codeMissing_, done_;
};

} // namespace tarn::purchasing
