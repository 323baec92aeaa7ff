// Import declarations from purchase orders ("POTODECL") and export declarations from
// registered sales orders ("SOTODECL"), without widgets. Generate builds one declaration of
// an order in memory (a header from the declaration defaults, one line per order line with
// the quantity not yet declared); nothing is stored before Submit, which adds each line's
// quantity to its order line, stores the declaration in '3' and closes the orders whose lines
// are fully declared, all in one transaction. CloseOrder ends the customs of an order by hand.
#pragma once
#include "platform/ui/DocumentData.h"

namespace tarn { class TdmUpdata; }

namespace tarn::customs {

// Where an order of one direction lives and how its lines become declaration lines.
struct OrderSource {
    QString customType;   // CUSTOM_type: 'I' or 'O'
    QString sourceType;   // SOURCE_TYPE: empty or 'SO'
    QString headerTable;  // PO_HEADERS_ALL / OM_So_Headers
    QString linesTable;   // PO_LINE_ALL / OM_So_Lines
    QString itemId, itemCode, itemName; // the lines' item columns
    QString quantity;     // QUANTITY_COMMITTED / ORDER_QUANTITY
    bool idStrFromLine = false; // SOLine_IDStr: the purchase line's own text, else the line's ID
    QString section;      // message section
};
const OrderSource& ImportSource();
const OrderSource& ExportSource();

class DeclarationFromOrder : public ui::TableDocument {
public:
    static constexpr char OrderState[] = "1";      // orders waiting for declarations
    static constexpr char DeclaredState[] = "2";   // fully declared or closed by hand
    static constexpr char PreparedState[] = "1";   // a declaration being prepared
    static constexpr char SubmittedState[] = "3";  // waiting for filing

    DeclarationFromOrder(TdmUpdata& dm, const OrderSource& source);

    const OrderSource& source() const { return source_; }

    // Builds the declaration of the order in memory; false when there is no order (MSG01).
    // Throws db::DbError.
    bool Generate(const QVariant& orderId);
    // The same in two steps, for a form whose "new document" builds it: the order chosen
    // (false: none), then createNew() builds its declaration.
    bool Prepare(const QVariant& orderId);
    bool Ready() const { return generating_; }
    // A declaration waits for its submit.
    bool HasDeclaration() { return header().rowCount() > 0 && key().isNull(); }
    // "提交报关处理": one transaction (a savepoint inside a caller's); throws db::DbError and
    // then nothing is stored and the declaration stays as it was, to be submitted again.
    void Submit();
    // "结束报关处理": the order leaves the list whatever its lines' declared quantities.
    void CloseOrder(const QVariant& orderId);
    // Drops the declaration held (nothing of it was stored).
    void Drop();

    // Only a generated declaration is created; a header or line by hand is refused.
    void createNew() override;
    int appendLine() override;
    void save() override;

private:
    void fillHeader();
    void addLines();

    TdmUpdata& dm_;
    OrderSource source_;
    QVariant order_;
    bool generating_ = false;
    int nextLineKey_ = 0;  // the block of line keys being used
    int lineKeysLeft_ = 0;
};

} // namespace tarn::customs
