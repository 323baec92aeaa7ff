// The sales orders not yet through their audit and approval steps, searched by a column the
// operator chooses with a click on its title.
#pragma once
#include "planning/inquiry/ItemInquiry.h"

namespace tarn::planning {

class TNoAuditOrders {
public:
    // The column searched when the operator has chosen none, or one outside the map.
    static QString DefaultColumn() { return QStringLiteral("CUSTOMER_CODE"); }
    // The column a title click chooses and the (section, key) of the label's text.
    struct SearchColumn {
        QString field;
        QString section;
        QString key;
    };
    static SearchColumn OfTitle(const QString& field);

    // The orders are numbered in their order (RN, the list's key); the statements have no
    // ORDER BY of their own.
    // At opening: orders in '2' and '3', by order date.
    static BoundQuery Opening();
    // "检索": orders in '2', '21', '22' and '3' whose column holds the text as typed (case
    // ignored, taken literally); a blank text lists them all; ordered by the column.
    static BoundQuery Search(const QString& text, const QString& column);
    // The lines of an order.
    static BoundQuery Lines(const QVariant& orderId);
};

} // namespace tarn::planning
