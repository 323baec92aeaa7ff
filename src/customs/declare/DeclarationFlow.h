// The states of a stored declaration, without widgets: preparation ('1') submits to filing
// ('3') or deletes, filing marks filed ('5') or sends back, filed finishes ('6', adding the
// declared quantities to the register DeclItem) or goes back to filing. Every move changes
// only a declaration still in the state it starts from, in one transaction; a finish adds
// once however often it is asked for.
#pragma once
#include "platform/ui/DocumentData.h"
#include <QDate>

namespace tarn { class TdmUpdata; }

namespace tarn::customs {

namespace DeclState {
inline constexpr char Prepared[] = "1";
inline constexpr char ToFile[] = "3";
inline constexpr char Filed[] = "5";
inline constexpr char Finished[] = "6";
} // namespace DeclState

// A declaration in preparation of one type ('I' or 'O'), edited on the maintenance page:
// the navigator walks the prepared declarations of that type; a new one is made by hand
// (empty SOURCE_TYPE) and a line needs a stored or new header with a positive ID.
class PreparedDeclaration : public ui::TableDocument {
public:
    PreparedDeclaration(TdmUpdata& dm, const QString& customType);
    const QString& customType() const { return type_; }
    int appendLine() override;
    // Stores the edits of a declaration still in preparation (another operator may have
    // passed it on meanwhile: refused, db::DbError).
    void save() override;
    // Stores the lines, then the header in '3', in one transaction; throws db::DbError and
    // then nothing is stored and the declaration keeps state and changes.
    void SubmitPrepared();

protected:
    void initHeader(int row) override;
    void initLine(int row) override;

private:
    TdmUpdata& dm_;
    QString type_;
};

class DeclarationFlow {
public:
    explicit DeclarationFlow(TdmUpdata& dm);

    // Deletes a prepared declaration with its lines. One generated from an order gives its
    // quantities back to the order lines and reopens the order when that makes it no longer
    // fully declared (an order closed by hand stays closed). False when it is no longer in
    // preparation; throws db::DbError (nothing changed).
    bool Delete(int id);
    // "报关已处理" 3 → 5, "返回修改" 3 → 1, "返回重新报关" 5 → 3: false when the declaration
    // is no longer in the state the move starts from.
    bool MarkFiled(int id);
    bool SendBack(int id);
    bool BackToFiling(int id);
    // "报关结束" 5 → 6: import lines add Quantity to InQty of their item; export lines add it
    // to OutQty and, per component of their sales line, Quantity × TatalNdQty_cst / the
    // line's ORDER_QUANTITY to the component's UsedQty (nothing when that is not positive).
    // Items without a register row gain nothing. One transaction; false when it is no longer
    // filed; throws db::DbError (nothing changed).
    bool Finish(int id);

    // The purchased components of an item's product BOM, per unit of their own parent (CODE,
    // NAME, SPECIFICATION, UNIT_OF_ISSUE, ndQty, ITEM_SOURCE_TYPE); false when the item has no
    // product BOM (bom_id 0), and then no row.
    bool PurchasedComponents(int itemId, db::DataSet& rows);

private:
    bool move(int id, const char* from, const char* to);
    void dropStrayTransaction(const char* what);

    TdmUpdata& dm_;
};

} // namespace tarn::customs
