// What the production views of work orders read: the orders in production with their kit from
// stock, their operation lines with the routing's prices, their component lines (never a
// subcontract line's material), the item's and the operation's inspection characteristics, the
// rows of the process and material prints, and the production progress of released sales-order
// lines. Read-only; every searched text is bound and searched as a case-insensitive part.
#pragma once
#include "planning/inquiry/ItemInquiry.h"

namespace tarn { class TdmUpdata; }

namespace tarn::production {

using planning::BoundQuery;

class WipQuery {
public:
    static constexpr const char* Section = "frmWip_Make_qry";
    static constexpr const char* ProcessTemplate = "Wip_jiagonggongyibiao.rmf";
    static constexpr const char* MaterialTemplate = "wip_queliaobiao.rmf";

    // The column a title click chooses and its label's text.
    struct SearchColumn {
        QString field;
        QString label;
    };

    // Orders in '5', '6', '7' whose `column` holds the text (all for a blank text), with
    // CanOutQty: the whole sets the stock covers of the open component lines whose item has
    // stock (0 with none), with the item's specification (key id).
    static BoundQuery Orders(TdmUpdata& dm, const QString& text, const QString& column = QStringLiteral("INV_ITEN_CODE"));
    // The process-flow print's title clicks: name, specification, order code; any other item code.
    static SearchColumn OfTitle(const QString& field);
    // Operation lines of an order ('?' = the order's id) with the routing's MAKE_PRICE,
    // UNIT_PRICE, TechFlowMinite and QUANTITY, matched by code and step number, by step (key ID).
    static QString OperationLines();
    // Component lines of an order ('?' = its id), subcontract lines left out, with NeedQty.
    static QString Components();
    // Inspection characteristics of an item ('?' = the item) and of an item's operation
    // ('?' = the item, the operation's code).
    static QString ItemCharacteristics();
    static QString OperationCharacteristics();
    // The print rows of an order: its operation lines with the order's columns and the
    // routing's, by step; its component lines with the order's item (Wip_ItemCOde ...).
    static BoundQuery ProcessPrintRows(int wipId);
    static BoundQuery ComponentPrintRows(int wipId);

    // --- Production progress of sales-order lines ----------------------------------------------
    // The order-line grid's title clicks: name (frmInv_In_Po MSG26), order code (frmPlan_Wipqry
    // MSG02), any other the item code (frmMrp_Plan MSG38); `section` and `key` of the label.
    struct ProgressColumn {
        QString field;
        QString section;
        QString key;
    };
    static ProgressColumn OfProgressTitle(const QString& field);
    // Lines of sales orders in '4' or '5' with the header's code and customer, whose column holds
    // the text and whose customer is the one given (each when given); LateLine 1 where the line
    // is requested before its planned or actual end (key id).
    static BoundQuery ProgressLines(const db::Dialect& dialect, const QString& text, const QString& column, const QString& customer);
    // Distinct customers of all sales-order headers, as "code name" by code.
    static BoundQuery Customers();
    // Work orders made for an order line ('?'), by planned start; the operation lines of an
    // order ('?'), by planned start; the completion records of an operation line ('?').
    static QString OrdersOfLine();
    static QString LinesOfOrder();
    static QString RecordsOfLine();
};

} // namespace tarn::production
