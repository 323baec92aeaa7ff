// A sales-order line's change of a BOM component: another item (New_Item_id), another
// quantity (NdChgeToNum in place of Need_QUANTITY), or both.
#pragma once

namespace tarn {

struct SoItemChange {
    int newItem = 0;     // New_Item_id; 0 or less keeps the component
    double need = 0;     // Need_QUANTITY, in the component's unit
    double changeTo = 0; // NdChgeToNum, in the new item's unit

    // A change without a quantity to convert from applies to nothing.
    bool usable() const { return need > 0; }
    int itemFor(int component) const { return newItem > 0 ? newItem : component; }
    // qty of the component in the new item's unit (usable changes only).
    double convert(double qty) const { return qty * changeTo / need; }

    // Applies the change to a component in place; an unusable change leaves both as they are.
    void apply(double& qty, int& itemId) const
    {
        if (!usable())
            return;
        itemId = itemFor(itemId);
        qty = convert(qty);
    }
};

} // namespace tarn
