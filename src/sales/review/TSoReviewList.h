// What the planning review and the engineering comment windows share: the orders of their
// step's state with the tick written at once, the lines of the current order under them
// (read-only), a search of the list by order code while it is typed, the action buttons, and
// the recount of the step's work list when the window closes.
#pragma once
#include "platform/ui/ListEdits.h"
#include "platform/ui/ListForm.h"
#include "sales/review/TSoReview.h"

class QLineEdit;

namespace tarn {
class TdmUpdata;
}

namespace tarn::sales {

class TSoReviewList : public ui::ListForm {
    Q_OBJECT
public:
    // `menuCode`: the step's work list; `lineColumns`: the columns of the lines grid (their
    // fields are columns of OM_So_Lines).
    TSoReviewList(TdmUpdata& dm, const QString& state, char16_t letter, const QString& menuCode,
                  QList<ui::GridColumn> lineColumns, QWidget* parent);

    // The columns of the lines both windows show: item, drawing, unit, quantities, the date asked.
    static QList<ui::GridColumn> LineColumns();

    QLineEdit* searchBox() const { return search_; }
    // Makes the first order whose code starts with the text (regardless of case) current.
    bool findOrder(const QString& code);
    // The current order's key and code, the current line's row of the lines grid (-1: none)
    // and a value of it.
    QVariant currentOrderId() const;
    int currentLine() const;
    QVariant lineValue(const QString& field) const;

protected:
    // Runs an action of the step on the ticked orders: nothing ticked shows `emptyKey` of
    // section frmPlanOrderAudit; the log text is `logKey` of that section followed by the
    // current order's code. The list is read again and closes when it is empty.
    void runStep(const QString& emptyKey, const QString& logKey, bool passOn);
    // The current line of the current order changed (-1: none).
    virtual void lineChanged(int row) { (void)row; }
    void closeEvent(QCloseEvent* event) override;

    TdmUpdata& dm_;
    TSoReview review_;

private:
    ui::TableListEdits ticks_{QStringLiteral("OM_So_Headers"), QStringLiteral("ID")};
    QString menuCode_;
    QLineEdit* search_ = nullptr;
    bool recounted_ = false;
};

} // namespace tarn::sales
