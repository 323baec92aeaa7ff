// The customer, vendor and process import (TfrmCostom_Vendor_LoadIn) without a widget. Rows
// from 2 of the first worksheet, columns by position; a row with a blank code is skipped. An
// existing code (or, for processes, a name another process has, both in any letter case) is
// not imported but collected in Refused(). The whole import is one transaction: an error
// names its row and imports nothing; a text longer than its column is such an error, found
// before anything is written. The rows are checked on the window's thread and written on a
// long run's worker (WritePartners, WriteTechnics): the codes stored read once, the keys as
// one block, multi-row statements.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }
namespace tarn::sheet { class Sheet; }
namespace tarn::ui { class RunContext; }

namespace tarn::basedata {

class TTechnicsData;

class TCostomVendorImport {
public:
    static constexpr const char* Section = "frmCostom_Vendor_LoadIn";

    // The optional columns of the customer and vendor layout: C SITE, D TELEPHONE, E FAX.
    struct PartnerColumns {
        bool site = false, phone = false, fax = false;
    };
    // The optional columns of the process layout: C set-up minutes, D processing time (in
    // minutes when minutes is set), E labour, F other cost, G reference cost for quotations.
    struct TechnicsColumns {
        bool prap = false, time = false, manPrice = false, makePrice = false, soPrice = false;
        bool minutes = false;
    };

    // The customer or vendor rows checked and ready for the write.
    struct PartnerPlan {
        QString table;
        QStringList columns; // id, CODE, name, type_ID, then the optional ones ticked
        struct Row {
            int sheetRow = 0;
            QVariantList values; // all but id
        };
        std::vector<Row> rows; // the rows with a code, in the order of the sheet
        QString noKeys;        // the message when no keys could be reserved
    };
    // What the write of customers or vendors came to.
    struct PartnerResult {
        int added = 0;
        QStringList refused;
        int errorRow = 0;
        QString error; // nothing was written when set
    };

    // The process rows with a code, ready for the write.
    struct TechnicsPlan {
        QStringList columns; // CODE, NAME, UNIT_NAME, WIP_SameNum, then the numbers ticked
        struct Row {
            int sheetRow = 0;
            QVariantList values; // one per column
        };
        std::vector<Row> rows;
        QString blankName;                              // (frmTechnics, MSG01)
        std::function<void(db::Connection&)> newRowLog; // the log of each process added
    };
    // What the write of processes came to; blankName: the error is a row without a name.
    struct TechnicsResult : PartnerResult {
        bool blankName = false;
    };

    explicit TCostomVendorImport(TdmUpdata& dm);

    // The checks of rows 2 to count + 1 (the table, the texts held to their columns); the plan,
    // or nothing with the error in ErrorRow() and Error().
    std::optional<PartnerPlan> PreparePartners(const sheet::Sheet& sheet, const QString& table, int typeId, int count,
                                               const PartnerColumns& columns);
    // The write on `conn` (a worker's) in one transaction; an error is in the result after the
    // rollback. A cancel (ctx) throws and writes nothing.
    static PartnerResult WritePartners(db::Connection& conn, const PartnerPlan& plan, ui::RunContext* ctx = nullptr);
    // Takes a result as this import's (Refused(), ErrorRow(), Error()); the rows added or -1.
    int TakeResult(const PartnerResult& result);

    // Rows 2 to count + 1 into CONSUMER_Detail or VENDOR_Detail (no other table is taken):
    // code and name trimmed, id a new key, type_ID = typeId. The rows added, -1 on an error.
    int ImportCustomerVendor(const sheet::Sheet& sheet, const QString& table, int typeId, int count,
                             const PartnerColumns& columns);
    // Rows 2 to endRow as new processes with the defaults of the process list (unit
    // "SEC/PCS", one piece at a time) and the numbers ticked; the plan, or nothing with the
    // error when a text is longer than its column.
    std::optional<TechnicsPlan> PrepareTechnics(const sheet::Sheet& sheet, int endRow, const TechnicsColumns& columns);
    // The write on `conn` (a worker's) in one transaction, in the order of the sheet: a code
    // or a name another process has (in any letter case, those added before included) is
    // refused, a blank name is an error, each process added is logged. An error is in the
    // result after the rollback; a cancel (ctx) throws and writes nothing.
    static TechnicsResult WriteTechnics(db::Connection& conn, const TechnicsPlan& plan, ui::RunContext* ctx = nullptr);
    // The three steps in place, the list read again: the rows added, -1 on an error.
    int ImportTechnics(const sheet::Sheet& sheet, TTechnicsData& list, int endRow, const TechnicsColumns& columns);

    const QStringList& Refused() const { return refused_; }
    // The refused codes as the import reports them: MSG01 followed by ",code" for each.
    QString RefusedText() const;
    // The sheet row of the last error and its text (0 and empty when none).
    int ErrorRow() const { return errorRow_; }
    const QString& Error() const { return error_; }

private:
    void Fail(int row, const QString& text);

    TdmUpdata& dm_;
    QStringList refused_;
    int errorRow_ = 0;
    QString error_;
};

} // namespace tarn::basedata
