// The stop of a subcontract order closed while material was still at the subcontractor
// (state '11'): purchasing records per material row (dept_id -9) the normal loss and so what
// must come back, and hands the order to the warehouse ('12') for the material return.
#pragma once
#include "platform/ui/ListEdits.h"
#include <QString>
#include <QVariantList>

namespace tarn {
class TdmUpdata;
}

namespace tarn::purchasing {

class ScStop : public ui::ListEdits {
public:
    static constexpr const char* Section = "frmPOSTOPSC";

    explicit ScStop(TdmUpdata& dm);

    // The orders in '11' (key id), the lines of one ('?' = the order) and the material rows of
    // a line ('?' = the line); statements without ORDER BY.
    static QString Orders();
    static QString Lines();
    static QString MaterialRows();

    // Rows of the line that have no return quantity yet get sent + extra - used - loss; the
    // rows changed.
    int FillNdBack(int lineId);
    // The same for every line of an order, in one statement (the order shown).
    int FillNdBackOfOrder(int orderId);
    // The normal loss of a material row of an order in '11': accepted when what is left stays
    // at 0 or above (the return quantity follows); otherwise MSG10 (frmFNRT01OUT), the loss
    // becomes 0 and the return quantity stays. A negative loss is refused with nothing changed.
    // False when the loss entered was not taken.
    bool SetLoss(int rowId, double loss);
    // "转相关处理": after MSG01 every line's rows get their return quantity, the order goes to
    // '12' and the warehouse's counter INVSCIN rises, in one transaction. False when declined
    // or the order is no longer in '11'.
    bool HandOver(int orderId);

    // The material rows' normal loss edited in a list: SetLoss (its message said, the row read
    // back as it was left); no other column, nor every row at once.
    QString table() const override { return QStringLiteral("WIP_SubItems_ALL"); }
    void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    int writeAll(db::Connection& conn, const ui::ListSelection& rows, const QString& field, const QVariant& value) override;

private:
    TdmUpdata& dm_;
};

} // namespace tarn::purchasing
