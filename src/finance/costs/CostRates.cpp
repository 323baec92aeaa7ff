/*
 * Names the rate and type columns of vendor and process costs and builds the statements that copy
 * them between rows. The stem list feeds both column lists, so a stem added there enters the
 * vendor copy and the process paste together, and both tables must have its _SE and _Type columns.
 * Column names are spliced into the SQL text, while ids are bound.
 */
#include "finance/costs/CostRates.h"
#include "platform/db/Connection.h"
#include "shared/TdmUpdata.h"

namespace tarn::finance {

namespace {
const char* const OverheadStems[] = {"Depreciation", "Repairs", "Premiums", "BusinessCost", "lightWater",
                                     "GasCost",      "RentCost", "transport", "OtherCost"};
}

// The two grids together cover ManPrice and the nine overhead stems, so a new stem also needs an
// entry in one of them.
QList<CostRates::Element> CostRates::FirstGrid()
{
    return {{"ManPrice", "人工费用"}, {"Premiums", "保险费"}, {"BusinessCost", "业务成本"},
            {"Depreciation", "设备折旧"}, {"Repairs", "维修费"}};
}

QList<CostRates::Element> CostRates::SecondGrid()
{
    return {{"transport", "运输费"}, {"RentCost", "租金"}, {"GasCost", "燃气费"}, {"lightWater", "水电费"},
            {"OtherCost", "其它费用"}};
}

QStringList CostRates::VendorColumns()
{
    QStringList rates{QStringLiteral("ManPrice_SE")}, types{QStringLiteral("ManPrice_Type")};
    for (const char* stem : OverheadStems) {
        rates << QLatin1String(stem) + QStringLiteral("_SE");
        types << QLatin1String(stem) + QStringLiteral("_Type");
    }
    return rates + types;
}

QStringList CostRates::ProcessColumns()
{
    QStringList rates{QStringLiteral("ManPrice_SE"), QStringLiteral("MakePrice_SE")};
    QStringList types{QStringLiteral("TechPrice_Type"), QStringLiteral("ManPrice_Type")};
    for (const char* stem : OverheadStems) {
        rates << QLatin1String(stem) + QStringLiteral("_SE");
        types << QLatin1String(stem) + QStringLiteral("_Type");
    }
    return rates + types;
}

QString CostRates::ContainsPattern(const QString& text)
{
    QString literal = text;
    // The backslash goes first, or those added for % and _ would be doubled. "5%" becomes "%5\%%",
    // which relies on LIKE taking backslash as its escape.
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + literal + QLatin1Char('%');
}

bool CostRates::HasVendorRates(int vendorId)
{
    return dm_.Data_01().scalar(QStringLiteral("SELECT 1 FROM Vendor_Cost WHERE Venid = ?"), {vendorId}).isValid();
}

// The row with Venid 0 is the template. NOT EXISTS leaves a vendor's existing rates alone, so
// false means either that or no template row.
bool CostRates::CopyTemplate(int vendorId)
{
    const QString columns = VendorColumns().join(QStringLiteral(", "));
    return dm_.Data_01().exec(QStringLiteral("INSERT INTO Vendor_Cost (Venid, %1) SELECT ?, %1 FROM Vendor_Cost t "
                                             "WHERE t.Venid = 0 AND NOT EXISTS (SELECT 1 FROM Vendor_Cost v "
                                             "WHERE v.Venid = ?)")
                                  .arg(columns),
                              {vendorId, vendorId})
        == 1;
}

bool CostRates::PasteProcessRates(int from, int to)
{
    QStringList sets;
    for (const QString& c : ProcessColumns())
        sets << QStringLiteral("%1 = s.%1").arg(c);
    return dm_.Data_01().exec(QStringLiteral("UPDATE WIP_EQUIPMENT_Technics SET %1 FROM WIP_EQUIPMENT_Technics s "
                                             "WHERE WIP_EQUIPMENT_Technics.id = ? AND s.id = ?")
                                  .arg(sets.join(QStringLiteral(", "))),
                              {to, from})
        == 1;
}

} // namespace tarn::finance
