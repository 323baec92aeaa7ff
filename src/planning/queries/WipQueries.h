// What the planners' work-order queries read: the sales-order lines in production, the open
// work orders with the inspection results of their operations, the value of work in progress
// per product, the operation lines and the component lines of the orders planned to start in
// a period. Searches take a column chosen with a click on its title (the maps below; any
// other title falls back) and a typed text, always as a bound value.
#pragma once
#include "planning/inquiry/ItemInquiry.h"
#include <QDate>

namespace tarn::planning {

class TWipQueries {
public:
    // The column a title click chooses and the label's text (section, key).
    struct SearchColumn {
        QString field;
        QString section;
        QString key;
    };

    // --- 在制订单 / 在制任务令 (TfrmPlan_Wipqry) ----------------------------------------------
    // Titles of the work orders' and the value summary's grids.
    static SearchColumn OfWipTitle(const QString& field);
    // Titles of the sales-order lines' grid.
    static SearchColumn OfOrderLineTitle(const QString& field);
    // Sales-order lines that some work order in '5' or '6' is made for, by requested date and
    // priority (RN).
    static BoundQuery OrderLines();
    // Work orders in '4', '5' or '6' whose searched column holds the text; searching by
    // ORDER_CODE (a column of the sales-order lines) lists them all.
    static BoundQuery WorkOrders(const QString& text, const QString& column);
    // The operation lines of a work order, each once, numbered rec_No by planned start, with
    // the routing operation's flags, the tickets' finished quantity and the rejects
    // cal_QtyErrAll ('?' = the order's id).
    static BoundQuery OperationLines(const QVariant& workOrderId);
    // Per product of the work orders in '5' or '6': open quantity WipQty, the value of the
    // components allotted and not used (subcontract lists left out) subMMoney, and the value
    // of the operations' work beyond the received share TechMoney; products whose two sums
    // come to 0 or less are not listed (RN, by product code).
    static BoundQuery WipValue();

    // --- Operation lines (TfrmPlan_MoQry) ----------------------------------------------------
    static SearchColumn OfMoTitle(const QString& field);
    // Operation lines of work orders in any state planned to start within the days, by planned
    // start (RN). Column WIP_CODE is the first one searched.
    static BoundQuery MoLines(const QDate& from, const QDate& to, const QString& text, const QString& column);

    // --- Component lines (TfrmPlan_WipSubItemQry) ---------------------------------------------
    static SearchColumn OfSubItemTitle(const QString& field);
    // Component lines of work orders planned to start within the days (subcontract lists left
    // out), by the order's planned start (RN).
    static BoundQuery SubItems(const QDate& from, const QDate& to, const QString& text, const QString& column);
    // Of those, the lines with an addition, a return or more allotted than needed.
    static BoundQuery SubItemChanges(const QDate& from, const QDate& to, const QString& text, const QString& column);
};

} // namespace tarn::planning
