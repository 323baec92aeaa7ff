// The workbook import of a vendor's price list (TfrmVenItemLoadIn) without a widget. Rows 2
// to N of the first worksheet: A the item code, B and C the name and 规格 (the item master
// supplies them), D the vendor's item code, E the vendor lot, F the price (untaxed or taxed,
// as chosen). The rows are checked on the window's thread (N, a blank item code anywhere
// stops the import before anything is written) and written on a long run's worker in one
// transaction: a pair the vendor has, or a code the item master lacks, is skipped and listed
// with its reason; an error or a cancel writes nothing.
#pragma once
#include "purchasing/vendors/prices/VendorPriceList.h"
#include <QString>
#include <optional>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::sheet { class Sheet; }

namespace tarn::purchasing {

class VenItemImport {
public:
    static constexpr const char* Section = "frmVenItemLoadIn";

    struct Plan {
        VendorFacts vendor;
        int priceFactor = 0; // of parameter 401010
        bool taxed = false;  // F is the taxed vendor price
        QString login;
        int loginId = 0;
        struct Row {
            int sheetRow = 0;
            QString itemCode, vendorItemCode, lot, price;
        };
        std::vector<Row> rows;
        QString skipExists, skipUnknown, noKeys; // the reasons and the error, in the session's language
    };
    // One line of the result list.
    struct Line {
        int sheetRow = 0;
        QString itemCode;
        bool imported = false;
        QString reason; // why a row was skipped
    };
    struct Result {
        std::vector<Line> lines;
        int imported = 0;
        QString error; // nothing was written when set
    };

    explicit VenItemImport(TdmUpdata& dm) : dm_(dm) {}

    // The rows 2 to the last row typed, checked; nothing with Error() set when the last row is
    // not a number or below 3, the vendor is unknown, a row has no item code or a vendor's item
    // code longer than its column.
    std::optional<Plan> Prepare(const sheet::Sheet& sheet, int vendorId, const QString& lastRow, bool taxed);
    // The write on `conn` in one transaction; an error is in the result after the rollback. A
    // cancel (ctx) throws and writes nothing.
    static Result Write(db::Connection& conn, const Plan& plan, ui::RunContext* ctx = nullptr);
    // Prepare and Write in place; the result, or nothing with Error() set.
    std::optional<Result> Import(const sheet::Sheet& sheet, int vendorId, const QString& lastRow, bool taxed);

    const QString& Error() const { return error_; }

private:
    TdmUpdata& dm_;
    QString error_;
};

} // namespace tarn::purchasing
