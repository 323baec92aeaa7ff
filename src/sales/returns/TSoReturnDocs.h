// The data work of the return entry (TfrmOrderR_New) without a widget: the orders it searches,
// their lines and deliveries, making a return from an order, and the returns in entry (state
// 'NEW') with their lines as a document: zero all, submit to audit and cancel.
//
// The documents are the operator's returns in 'NEW' (every operator's with the advanced right).
// Submit and cancel act on exactly the ticked returns of that list, read once inside one
// transaction (locked on PostgreSQL); every statement after keeps to those ids and to 'NEW'.
// The work-list counters follow the commit. Messages go to the operator of the data module.
#pragma once
#include "platform/db/DataSet.h"
#include "platform/ui/DocumentData.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace tarn { class TdmUpdata; }

namespace tarn::sales {

class TSoReturnDocs : public ui::TableDocument {
public:
    // Works on `conn`, which must be the connection dm's services use (Data_01): the key and
    // code claims share the return's transaction there. Neither is owned. The rights are read
    // from the session now.
    TSoReturnDocs(TdmUpdata& dm, db::Connection& conn);

    bool CanEdit() const { return canEdit_; }
    bool SeesAll() const { return seesAll_; }

    // --- The order page ----------------------------------------------------------------------
    // The column a click on an order-grid title searches, and the message key of its label
    // (frmOrderR_New); any other title searches ORDER_CODE.
    struct SearchColumn {
        QString column;
        QString label;
    };
    static SearchColumn OrderSearchColumnOf(const QString& title);
    // The orders past entry (neither 'NEW' nor 'REEDIT'; the operator's own without the
    // advanced right) ordered on the days from..to whose search column contains the trimmed
    // text (bound; blank: every order of the days).
    void OrdersStatement(const QDate& from, const QDate& to, const QString& column, const QString& text,
                         QString* select, QVariantList* values) const;
    // The first of `orderIds` with a line of this item code (regardless of case); null when
    // none. An empty code says MSG18 and gives null.
    QVariant FindItemOrder(const QVariantList& orderIds, const QString& itemCode);
    // The sales stock-outs of the order, one row per document and order line: the document's
    // code, date and comment, the item, the contract quantity and the delivered quantity
    // (QTY_NEEDED, summed).
    db::DataSet Deliveries(const QVariant& orderId);

    // --- Making a return ---------------------------------------------------------------------
    enum class Made {
        Done,            // the return is saved and shown
        NoOrder,         // MSG01
        NothingShipped,  // MSG02
        InProgress,      // MSG03: the order has a return in 'NEW', '2', '3' or '4'
        Refused,         // no edit right
    };
    // "生成退库单": a header from the order and a line for each order line with shipped −
    // cancelled − returned > 0, in one transaction; then the return is shown.
    Made MakeReturn(const QVariant& orderId);

    // --- The return page ---------------------------------------------------------------------
    // BACK_QUANTITY_NEED × UNIT_PRICE.
    static double MoneyOf(double need, double unitPrice) { return need * unitPrice; }
    // Money_Of_quit of a line of lines() follows its asked quantity.
    void ApplyNeed(int row);
    // "全清零": every line of the return shown asks 0 (money 0), saved at once.
    bool ZeroAll();
    // The tick of the return shown ('Y' / 'N'), written at once.
    void SetTicked(bool ticked);
    bool IsTicked() const;
    // The title of the exported lines: MSG09 + order code + MSG10 + creation date.
    QString ExportTitle();

    enum class Outcome {
        Done,
        Refused,        // no edit right, or a line asks more than it may (MSG17)
        NothingTicked,  // MSG11 (submit)
        NoReturn,       // MSG12 (cancel): no return in the list
    };
    // "提交审批": the ticked returns of the list. A line asking more than its returnable
    // quantity refuses the whole submit (MSG17); lines asking 0 and returns left without lines
    // are deleted; the rest go to '2' unticked and raise OMRAUDIT.
    Outcome SubmitTicked();
    // "取消退货": deletes the ticked returns of the list with their lines, and gives back the
    // code of the latest of them when it is still the last issued.
    Outcome CancelTicked();
    int LastMoved() const { return moved_; }

    // --- TableDocument -----------------------------------------------------------------------
    QString validate() override;
    void save() override;
    void submit() override;

private:
    QString Msg(const char* key) const;
    void Say(const char* key);
    // The ticked returns of the list, in ascending id (locked on PostgreSQL).
    QList<int> TickedReturns();

    TdmUpdata& dm_;
    bool canEdit_ = false;
    bool seesAll_ = false;
    int userId_ = 0;
    int moved_ = 0;
};

} // namespace tarn::sales
