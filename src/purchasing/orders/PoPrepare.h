// The data work of order preparation: the orders listed (in preparation or without a state,
// of the latest run or entered by hand, in the operator's department where 400001 asks), the
// line totals, the ordered quantity of a line, and "继续采购流程处理", which passes the ticked
// orders on to the next state of the approval flow.
#pragma once
#include "platform/ui/ListEdits.h"
#include <QString>
#include <QVariantList>

namespace tarn { class TdmUpdata; }
namespace tarn::db { class Connection; }

namespace tarn::purchasing {

// Refuses (a DbError of frmPO_Prepare MSG08 naming the order) when one of the orders `ids` of the
// header table `headers` holds a line of `lines` ordered below zero: an order an earlier version
// stored, where the entries took such a quantity, is passed on by no step.
void RefuseNegativeLines(db::Connection& conn, TdmUpdata& dm, const char* headers, const char* lines,
                         const QList<int>& ids);

class PoPrepare {
public:
    static constexpr const char* Section = "frmPO_Prepare";

    explicit PoPrepare(TdmUpdata& dm) : dm_(dm) {}

    // The header list: one SELECT of PO_HEADERS_ALL (alias h) and its bound values.
    // `deptScoped` false: every department's orders (the quantity control).
    QPair<QString, QVariantList> ListQuery(db::Connection& conn, const QStringList& states, bool deptScoped = true) const;

    struct Totals {
        double untaxed = 0; // sum of Ven_Unit_Qty x Ven_Unit_PRICE_Notax
        double taxed = 0;   // sum of Ven_Unit_Qty x Ven_Unit_PRICE
    };
    Totals LineTotals(db::Connection& conn, int headerId) const;

    // Moves the orders ticked in PREPARE (of the run scope, in the operator's department when
    // 400001 is on and the operator has one) to the flow's next state in one transaction: an
    // order is taken only while it is still ticked in PREPARE, locked while it moves. Each
    // moved order gets the operator as BuyerName; log 10006; orders without lines are deleted.
    // Returns the orders moved. Throws db::DbError with nothing changed; so when a ticked order
    // has a line ordered below zero (MSG08, naming the order).
    int Continue(db::Connection& conn);

    // The editable cells of the lines of an order in preparation (purchase or subcontract): an
    // ordered quantity below zero is refused with the text given (db::DbError), nothing written;
    // zero stays allowed (such a line is dropped when the order is confirmed).
    class OrderLineEdits : public ui::TableListEdits {
    public:
        explicit OrderLineEdits(const QString& table) : ui::TableListEdits(table, QStringLiteral("ID")) {}
        void setNegativeRefusal(const QString& text) { negativeRefusal_ = text; }
        void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;

    protected:
        void checkQuantity(const QString& field, const QVariant& value) const;

    private:
        QString negativeRefusal_;
    };
    // The purchase lines; the ordered quantity also sets the vendor-unit quantity.
    class LineEdits : public OrderLineEdits {
    public:
        LineEdits() : OrderLineEdits(QStringLiteral("PO_LINE_ALL")) {}
        void writeValue(db::Connection& conn, const QVariant& key, const QString& field, const QVariant& value) override;
    };
    // The headers' editable cells (the tick and the free fields).
    class HeaderEdits : public ui::TableListEdits {
    public:
        HeaderEdits() : ui::TableListEdits(QStringLiteral("PO_HEADERS_ALL"), QStringLiteral("ID")) {}
    };

private:
    TdmUpdata& dm_;
};

} // namespace tarn::purchasing
