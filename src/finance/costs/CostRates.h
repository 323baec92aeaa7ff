// The rate rows of vendors (Vendor_Cost, Venid 0 the template) and of equipment processes
// (WIP_EQUIPMENT_Technics): which rows exist, a vendor's row copied from the template, and
// one process's rates pasted onto another.
#pragma once
#include <QStringList>

namespace tarn {
class TdmUpdata;
}

namespace tarn::finance {

class CostRates {
public:
    explicit CostRates(TdmUpdata& dm) : dm_(dm) {}

    // The ten rate-carrying elements as laid out in the two rate grids, with their captions.
    struct Element {
        const char* stem;
        const char* caption;
    };
    static QList<Element> FirstGrid();
    static QList<Element> SecondGrid();
    // The columns a vendor row carries: the ten rates, then the ten types.
    static QStringList VendorColumns();
    // The columns a process paste copies: labour and overhead rates, the nine overhead rates,
    // the process and labour types and the nine overhead types.
    static QStringList ProcessColumns();

    // A LIKE pattern (escaped by a backslash) that finds `text` anywhere, its wildcards taken literally.
    static QString ContainsPattern(const QString& text);

    bool HasVendorRates(int vendorId);
    // Writes the vendor's row as a copy of the template; false when the vendor has a row
    // already or there is no template.
    bool CopyTemplate(int vendorId);
    // Copies process row `from`'s rates onto row `to`; false when either is missing.
    bool PasteProcessRates(int from, int to);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::finance
