// The customer, vendor and process import (TfrmCostom_Vendor_LoadIn) without a widget. Rows
// from 2 of the first worksheet, columns by position; a row with a blank code is skipped. An
// existing code (or, for processes, a name another process has, both in any letter case) is
// not imported but collected in Refused(). The whole import is one transaction: an error
// names its row and imports nothing; a text longer than its column is such an error, found
// before anything is written.
#pragma once
#include <QString>
#include <QStringList>

namespace tarn { class TdmUpdata; }
namespace tarn::sheet { class Sheet; }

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

    explicit TCostomVendorImport(TdmUpdata& dm);

    // Rows 2 to count + 1 into CONSUMER_Detail or VENDOR_Detail (no other table is taken):
    // code and name trimmed, id a new key, type_ID = typeId. The rows added, -1 on an error.
    int ImportCustomerVendor(const sheet::Sheet& sheet, const QString& table, int typeId, int count,
                             const PartnerColumns& columns);
    // Rows 2 to endRow into the process list, each new row through its defaults, checks and
    // log. The rows added, -1 on an error (the list is read again then).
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
