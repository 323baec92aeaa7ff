// Registration of export orders with customs ("SOTOBEIAN"), without widgets: the purchased
// components of every order line with their consumption ("海关单耗", "海关总耗"), the part of
// it bought from customs vendors, and "2.备案完成", which adds the still unregistered
// quantities of the components and the products to the register DeclItem and moves the
// order from cstState '0' to '1' in one transaction.
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }

namespace tarn::customs {

// The customs fraction of a component's purchase: shares of customs vendors in percent
// (summing above 100 counts as 100) and their weighted price.
struct CustomsShare {
    double fraction = 0;  // f, 0..1
    double unitPrice = 0; // the customs vendors' average price
};
// proportionSum: the shares' sum in percent; weightedPrice: sum of share x PRICE1 / 100.
CustomsShare ShareOf(double proportionSum, double weightedPrice);

// Adds a registered quantity to an item of DeclItem in one statement (an upsert): a new row
// gets the code (and cstType, when given); an existing one gets the code only where its own
// is blank.
void AddToDeclItem(db::Connection& conn, const QVariant& itemId, double qty, const QString& code,
                   const QString& cstType = {});

class ExportRegistration {
public:
    static constexpr char Section[] = "frmDecl_BeiAn1";
    // Orders waiting for registration.
    static constexpr char WaitingState[] = "0";
    static constexpr char RegisteredState[] = "1";

    explicit ExportRegistration(TdmUpdata& dm);

    // Lines of the order whose customs code is blank take their item's DeclItem code (one
    // statement); the number of lines filled.
    int FillLineCodes(const QVariant& orderId);

    enum class Built { Existing, Built, NoBom };
    // The components of a line, built once from its product BOM: one row per purchased
    // component, with the quantity of its first occurrence. Throws db::DbError.
    Built BuildComponents(const QVariant& lineId);
    // Builds the components of every line of the order that has none; the item codes of the
    // lines without a product BOM, in line order (MSG01 each).
    QStringList BuildOrderComponents(const QVariant& orderId);

    // "1.计算海关单耗": every line's components, then their customs share, price and
    // quantities, and the code registered for their item. The lines without a product BOM.
    QStringList ComputeShares(const QVariant& orderId);

    enum class Registered {
        Done,
        MissingCode, // a line or a customs component without its code (MSG02): nothing written
        Gone,        // the order is no longer waiting (another operator registered it)
    };
    // "2.备案完成", one transaction. Throws db::DbError (and then nothing is written).
    Registered Register(const QVariant& orderId);

private:
    TdmUpdata& dm_;
};

} // namespace tarn::customs
